/*
 * Shows the composite wizard's three report texts from compositereport in fixed labels, with the
 * fourth label finishing the third's sentence; OK only closes it.
 */
#include "shell/dialogs/dlg_comp.h"

#include "scripts/composites_wizard.h"
#include "shell/dialogs/launch.h"

TForm_comp *Form_comp = nullptr;

TForm_comp::TForm_comp() {
  name = "Form_comp";
  setcaption("Wizard complete");
  d_made = addlabel(this, "d_made", "", 16, 14, 256);
  d_present = addlabel(this, "d_present", "", 16, 36, 256);
  d_missing = addlabel(this, "d_missing", "", 16, 58, 256);
  d_missing2 = addlabel(this, "d_missing2", "to missing components.", 16, 76, 256);
  IDOk = addbutton(this, "IDOk", "OK", 101, 108, 78, true, true);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  setupdialogform(*this, 280, 143);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void TForm_comp::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  // Read on each opening, so the labels show compositereport as it stands then.
  d_made->setcaption(compositereport[0]);
  d_present->setcaption(compositereport[1]);
  d_missing->setcaption(compositereport[2]);
}

void TForm_comp::IDOkClick(ui::Object &) { close(); }

void showcompdialog() { launchdialog(Form_comp); }
