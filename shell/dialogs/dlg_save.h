// Save glyph data: whether a glyph data file holds the whole font or a range of glyph IDs.
#pragma once

#include "platform/ui/controls.h"

class TForm_Save : public ui::Form {
 public:
  TForm_Save();
  ui::RadioButton *d_all;
  ui::Label *d_allnote;
  ui::RadioButton *d_range;
  ui::Edit *D_from;
  ui::Label *d_tolabel;
  ui::Edit *D_to;
  ui::Label *d_onlylabel;
  ui::Label *d_rangenote;
  ui::Button *IDOk;
  ui::Button *IDCancel;
  void FormCreate(ui::Object &sender);
  void d_allClick(ui::Object &sender);
  void d_rangeClick(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
};

extern TForm_Save *Form_Save;

// The launcher. The caller sets rangeto to the highest glyph ID offered and saveentire to the
// remembered choice; afterwards saveconfirmed is 1 when OK passed, savewholefont tells the
// whole font from the range rangefrom..rangeto.
void showsaveglyphsdialog();
