// Alignment zone: the top and bottom edges of one alignment zone. The caller fills
// alignzonestate (zone number, top, bottom; zone 1 is the baseline zone); once the dialog has
// shown them both edges read `zonecancelled` until OK finds two numbers in -32766..32766.
#pragma once

#include "platform/ui/controls.h"

class TForm_Align : public ui::Form {
 public:
  TForm_Align();
  ui::Edit *d_top, *d_bottom;
  ui::Button *IDOk, *IDCancel;
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
};

extern TForm_Align *Form_Align;

void showaligndialog();
