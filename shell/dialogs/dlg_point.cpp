/*
 * Edits one TrueType point's position and whether it lies on the curve. showpointvalues copies
 * pointdlgparams into the edits and radio buttons, and also into pointdlgresult, so the result
 * starts out equal to the input with changed clear; the Restore button runs it again. IDOkClick
 * reads both coordinates and writes them into pointdlgresult only when both are valid.
 */
#include "shell/dialogs/dlg_point.h"

#include "editor/viewcommands.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"

Tform_point *Form_point = nullptr;

namespace {

constexpr std::int32_t coordmin = -32766, coordmax = 32767;

}  // namespace

Tform_point::Tform_point() {
  name = "Form_point";
  setcaption("Point properties");
  d_x1 = addfield(this, "d_x1", "Point (x,y)", 12, 12, 124, 64);
  d_y1 = addedit(this, "d_y1", 212, 12, 64);
  D_b1 = addradio(this, "D_b1", "On curve", 16, 46, 110);
  D_b2 = addradio(this, "D_b2", "Off curve", 140, 46, 110);
  d_restore = addbutton(this, "d_restore", "Restore", 121, 80, 75, false, false);
  d_restore->onclick = [this](ui::Object &) { showpointvalues(); };
  IDOk = addbutton(this, "IDOk", "OK", 201, 80, 75, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  setupdialogform(*this, 288, 116);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void Tform_point::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  showpointvalues();
}

void Tform_point::showpointvalues() {
  // Both radio buttons are cleared first, so outside mode 2 neither is ticked.
  D_b1->setchecked(false);
  D_b2->setchecked(false);
  setlongfield(*d_x1, pointdlgparams.x);
  setlongfield(*d_y1, pointdlgparams.y);
  if (pointdlgparams.mode == 2) {
    // When keeponcurve is set, Off curve is greyed out and the point cannot be moved off the
    // curve.
    D_b2->setenabled(!pointdlgparams.keeponcurve);
    (pointdlgparams.oncurve ? D_b1 : D_b2)->setchecked(true);
  }
  // Restore also resets the result, throwing away edits made before it was pressed.
  pointdlgparams.changed = false;
  pointdlgresult = pointdlgparams;
}

void Tform_point::IDOkClick(ui::Object &) {
  bool ok = true;
  std::int32_t x = 0, y = 0;
  getlongfield(*d_x1, coordmin, coordmax, ok, x);
  getlongfield(*d_y1, coordmin, coordmax, ok, y);
  // If either field is invalid, the dialog stays open and pointdlgresult keeps its earlier values.
  if (!ok) return;
  tinfo &r = pointdlgresult;
  r.x = x;
  r.y = y;
  r.oncurve = D_b1->checked();
  // The changed flag is only ever set in mode 2; it compares the edited values with the opening
  // values.
  r.changed = pointdlgparams.mode == 2 && (x != pointdlgparams.x || y != pointdlgparams.y ||
                                           r.oncurve != pointdlgparams.oncurve);
  close();
}

void showpointdialog() { launchdialog(Form_point); }
