// Grid size: the spacing of the glyph view's grid, in font units.
#pragma once

#include "platform/ui/controls.h"

class Tform_grid : public ui::Form {
 public:
  Tform_grid();
  ui::Edit *D_grid;
  ui::Button *IDOk;
  ui::Button *IDCancel;
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
};

extern Tform_grid *form_grid;

// The launcher. The caller puts the current grid size into dlggridsize; OK leaves a size of 1 to
// the em size there (a refused number keeps the dialog open), Cancel leaves the caller's value.
void showgriddialog();
