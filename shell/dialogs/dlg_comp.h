// Wizard complete: what the composite wizard did, its three report texts and the end of the
// third one's sentence.
#pragma once

#include "platform/ui/controls.h"

class TForm_comp : public ui::Form {
 public:
  TForm_comp();
  ui::Label *d_made, *d_present, *d_missing, *d_missing2;
  ui::Button *IDOk;
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
};

extern TForm_comp *Form_comp;

// Font > Composite wizard, after the build.
void showcompdialog();
