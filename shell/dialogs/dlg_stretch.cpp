/*
 * Collects the origin and two values for the Stretch and Skew tools into transformparams.
 * FormCreate relabels the form for Skew and loads the current values. IDOkClick checks every field
 * and stores them, setting apply, only when all are valid.
 */
#include "shell/dialogs/dlg_stretch.h"

#include "editor/toolstate.h"
#include "editor/transforms.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"

TForm_Stretch *Form_Stretch = nullptr;

TForm_Stretch::TForm_Stretch() {
  name = "Form_Stretch";
  setcaption("Stretch");
  addoriginrow();
  addvaluerow(44, "Stretch (x,y)%");
  // The second value edit sits in the same column as d_y1.
  d_y2 = addedit(this, "d_y2", d_y1->left(), 44, editwidth);
  addbuttons(84);
  setupdialogform(*this, clientwidth, 120);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void TForm_Stretch::FormCreate(ui::Object &) {
  if (transformparams.tool == toolskew) {
    setcaption("Skew");
    if (ui::Control *label = find("d_x2_label")) label->setcaption("Skew (x,y)angle");
  }
  startform(true);
  setlongfield(*d_x2, shown(transformparams.value1));
  setlongfield(*d_y2, shown(transformparams.value2));
}

void TForm_Stretch::IDOkClick(ui::Object &) {
  // Percentages for Stretch, angles for Skew.
  const std::int16_t limit = transformparams.tool == toolstretch ? 1000 : 360;
  // ok is shared by every read, so one bad field leaves transformparams unchanged and the form
  // open.
  bool ok = true;
  std::int32_t x = 0, y = 0;
  std::int16_t h = 0, v = 0;
  readorigin(ok, x, y);
  getintfield(*d_x2, std::int16_t(-limit), limit, ok, h);
  getintfield(*d_y2, std::int16_t(-limit), limit, ok, v);
  if (!ok) return;
  transformparams.originx = x;
  transformparams.originy = y;
  transformparams.value1 = h;
  transformparams.value2 = v;
  transformparams.apply = true;
  close();
}

void showstretchdialog() { launchdialog(Form_Stretch); }
