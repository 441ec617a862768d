// Stroke: the width of the Stroke tool in font units (negative: the other side).
#pragma once

#include "shell/dialogs/transformform.h"

class TForm_Stroke : public Ttransformform {
 public:
  TForm_Stroke();
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender) override;
};

extern TForm_Stroke *Form_Stroke;

// The launcher; the caller fills transformparams (tool 18) first.
void showstrokedialog();
