// Point properties: the position of a TrueType point (on-curve point or control point) and
// whether it lies on the curve. The caller fills pointdlgparams (mode 2); the dialog copies it
// into pointdlgresult when it shows it, and OK writes the edited values there, with the changed
// flag set when they differ. It has no Cancel button: closing it by its title bar leaves the
// changed flag clear.
#pragma once

#include "platform/ui/controls.h"

class Tform_point : public ui::Form {
 public:
  Tform_point();
  ui::Edit *d_x1, *d_y1;
  ui::RadioButton *D_b1, *D_b2;
  ui::Button *d_restore, *IDOk;
  void FormCreate(ui::Object &sender);
  // Shows the values of pointdlgparams again (also the Restore button).
  void showpointvalues();
  void IDOkClick(ui::Object &sender);
};

extern Tform_point *Form_point;

void showpointdialog();
