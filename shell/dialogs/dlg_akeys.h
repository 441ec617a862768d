// Action shortcuts: which action each of the seven action keys (F2 to F8) runs. Each list holds
// "NOT ASSIGNED" and the actions of the actions folder; OK stores the choices (NOT ASSIGNED as
// an empty name) in actiondata.keyactions, the close box changes nothing. The assignments last
// for the run.
#pragma once

#include "platform/ui/controls.h"

class TForm_akeys : public ui::Form {
 public:
  TForm_akeys();
  ui::ComboBox *d_ak[7];  // d_ak1 .. d_ak7
  ui::Button *IDOk;
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
};

extern TForm_akeys *Form_akeys;

// The first line of every key's list.
extern const char *const notassigned;

// Global > Assign shortcut keys.
void showakeysdialog();
