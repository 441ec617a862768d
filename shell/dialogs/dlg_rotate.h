// Rotate: the origin and the angle of the Rotate tool (degrees, clockwise).
#pragma once

#include "shell/dialogs/transformform.h"

class Tform_rotate : public Ttransformform {
 public:
  Tform_rotate();
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender) override;
};

extern Tform_rotate *Form_rotate;

// The launcher; the caller fills transformparams (tool 12) first.
void showrotatedialog();
