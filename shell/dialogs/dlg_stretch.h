// Stretch: the origin and the horizontal and vertical percentages of the Stretch tool. The Skew
// tool uses it too, captioned "Skew", for its two angles.
#pragma once

#include "shell/dialogs/transformform.h"

class TForm_Stretch : public Ttransformform {
 public:
  TForm_Stretch();
  ui::Edit *d_y2;
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender) override;
};

extern TForm_Stretch *Form_Stretch;

// The launcher; the caller fills transformparams (tool 13 or 14) first.
void showstretchdialog();
