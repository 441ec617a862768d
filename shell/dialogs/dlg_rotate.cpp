/*
 * Asks for the Rotate tool's origin and angle, using the row and button helpers of the shared
 * transform form. IDOkClick reads both origin coordinates and an angle from -360 to 360, and
 * writes transformparams and sets apply only when all of them are valid.
 */
#include "shell/dialogs/dlg_rotate.h"

#include "editor/transforms.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"

Tform_rotate *Form_rotate = nullptr;

Tform_rotate::Tform_rotate() {
  name = "Form_rotate";
  setcaption("Rotate");
  addoriginrow();
  addvaluerow(44, "Rotate angle");
  addbuttons(84);
  setupdialogform(*this, clientwidth, 120);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void Tform_rotate::FormCreate(ui::Object &) {
  startform(true);
  // The edit shows the stored angle as given by shown, after startform has filled the origin row.
  setlongfield(*d_x2, shown(transformparams.value1));
}

void Tform_rotate::IDOkClick(ui::Object &) {
  bool ok = true;
  std::int32_t x = 0, y = 0;
  std::int16_t angle = 0;
  readorigin(ok, x, y);
  getintfield(*d_x2, -360, 360, ok, angle);
  if (!ok) return;
  transformparams.originx = x;
  transformparams.originy = y;
  transformparams.value1 = angle;
  // Only OK sets apply, so any other way of closing leaves the transform unapplied.
  transformparams.apply = true;
  close();
}

void showrotatedialog() { launchdialog(Form_rotate); }
