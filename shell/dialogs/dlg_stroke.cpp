/*
 * Reads the Stroke tool's width into transformparams. The form shows value1 on opening. On OK it
 * stores a width within -500..500 and sets apply; an invalid entry keeps the form open with
 * transformparams untouched.
 */
#include "shell/dialogs/dlg_stroke.h"

#include "editor/transforms.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"

TForm_Stroke *Form_Stroke = nullptr;

TForm_Stroke::TForm_Stroke() {
  name = "Form_Stroke";
  setcaption("Stroke");
  addvaluerow(12, "Stroke (units)");
  addbuttons(52);
  setupdialogform(*this, clientwidth, 88);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void TForm_Stroke::FormCreate(ui::Object &) {
  startform(false);
  setlongfield(*d_x2, shown(transformparams.value1));
}

void TForm_Stroke::IDOkClick(ui::Object &) {
  bool ok = true;
  std::int16_t width = 0;
  getintfield(*d_x2, -500, 500, ok, width);
  if (!ok) return;
  transformparams.value1 = width;
  transformparams.apply = true;
  close();
}

void showstrokedialog() { launchdialog(Form_Stroke); }
