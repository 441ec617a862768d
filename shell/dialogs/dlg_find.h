// Find glyph: what to look for, by glyph index, character, Unicode code or PostScript name.
#pragma once

#include "platform/ui/controls.h"

class Tform_find : public ui::Form {
 public:
  Tform_find();
  ui::ComboBox *D_encoding;
  ui::Edit *d_add;
  ui::Button *IDOk;
  ui::Button *IDCancel;
  void FormCreate(ui::Object &sender);
  void D_encodingChange(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
};

extern Tform_find *form_find;

// The launcher. The dialog shows the search kind findkind (1..4, kept between uses) and leaves
// in dlgvalue -2 for Cancel or the title bar, -1 for a text it cannot use, 0 for a PostScript
// name (in findname), else the number, also in findnumber (the character's code for kind 2). It
// never refuses a text.
void showfinddialog();
