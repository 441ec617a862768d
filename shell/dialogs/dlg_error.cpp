/*
 * Shows the feature compiler's error text and asks whether to ignore it. The answer travels
 * through globals: showerrordialog copies featureerrortext into errordialogtext, runs the form and
 * copies errordialogresult back into featureerrorresult. The result is preset to 1 (Cancel) before
 * the run and again in FormCreate, so only the Ignore button yields 0.
 */
#include "shell/dialogs/dlg_error.h"

#include "shell/dialogs/exchange.h"
#include "shell/dialogs/launch.h"

TForm_error *Form_error = nullptr;
std::string errordialogtext;
std::uint16_t errordialogresult = 1;

TForm_error::TForm_error() {
  name = "Form_error";
  setcaption("OpenType feature error");
  D_info = new ui::Memo(this);
  D_info->name = "D_info";
  D_info->setreadonly(true);
  D_info->setbounds(12, 12, 416, 150);
  IDOk = addbutton(this, "IDOk", "Ignore", 256, 172, 80, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 348, 172, 80, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 440, 208);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void TForm_error::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  D_info->setcaption(errordialogtext);
  // Closing by the title bar calls neither button handler, so the result stays 1 and counts as
  // Cancel.
  errordialogresult = 1;
}

void TForm_error::IDOkClick(ui::Object &) {
  errordialogresult = 0;
  close();
}

void TForm_error::IDCancelClick(ui::Object &) {
  errordialogresult = 1;
  close();
}

void showerrordialog() {
  // featureerrorresult is set to 1 first, so it reads as Cancel while the dialog runs.
  featureerrorresult = 1;
  errordialogtext = featureerrortext;
  errordialogresult = 1;
  launchdialog(Form_error);
  featureerrorresult = errordialogresult;
}
