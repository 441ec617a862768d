// Delete glyphs: from which glyph to the end of the glyph list.
#pragma once

#include "platform/ui/controls.h"

class Tform_delete : public ui::Form {
 public:
  Tform_delete();
  ui::Label *d_rangelabel;
  ui::Edit *D_from;
  ui::Edit *D_to;
  ui::Label *d_endnote;
  ui::Button *IDOk;
  ui::Button *IDCancel;
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
};

extern Tform_delete *form_delete;

// The launcher. The caller puts the proposed first glyph into rangefrom and the glyph count into
// rangeto; dlgvalue is the first glyph to delete (4..rangeto; a number outside keeps the dialog
// open), or -1 for Cancel and the title bar.
void showdeletedialog();
