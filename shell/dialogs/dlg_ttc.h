// Select font: chooses one font of a collection for File > Open.
#pragma once

#include "platform/ui/controls.h"

class TForm_ttc : public ui::Form {
 public:
  TForm_ttc();
  ui::ListBox *d_ttclist;
  ui::Button *IDOk;
  ui::Button *IDCancel;
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
};

extern TForm_ttc *Form_ttc;

// The launcher: lists the names of ttcfonts and leaves the chosen font number (from 1) in
// ttcfonts.chosenfont, or 0 when none was chosen.
void showttcdialog();
