/*
 * Edits a node's point and, in mode 1, its two control points. The caller supplies pointdlgparams.
 * shownodevalues fills the edits and boxes from it and resets pointdlgresult to a copy of it, and
 * Restore repeats that. A box click toggles the control point's flag in pointdlgresult and enables
 * or blanks its edits. OK reads two or six edits, by mode, into pointdlgresult and sets changed by
 * comparing it with pointdlgparams.
 */
#include "shell/dialogs/dlg_node.h"

#include "editor/viewcommands.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"

Tform_node *Form_node = nullptr;

namespace {

// Coordinate range accepted by OK for every edit.
constexpr std::int32_t coordmin = -32766, coordmax = 32767;
constexpr int editleft = 140, editwidth = 64, secondleft = 212;

}  // namespace

Tform_node::Tform_node() {
  name = "Form_node";
  setcaption("Node properties");
  d_x1 = addfield(this, "d_x1", "Point (x,y)", 12, 12, 124, editwidth);
  d_y1 = addedit(this, "d_y1", secondleft, 12, editwidth);
  // The boxes name their rows.
  D_b1 = addcheckbox(this, "D_b1", "Control point 1", 12, 46, 124);
  d_x2 = addedit(this, "d_x2", editleft, 44, editwidth);
  d_y2 = addedit(this, "d_y2", secondleft, 44, editwidth);
  D_b2 = addcheckbox(this, "D_b2", "Control point 2", 12, 78, 124);
  d_x3 = addedit(this, "d_x3", editleft, 76, editwidth);
  d_y3 = addedit(this, "d_y3", secondleft, 76, editwidth);
  D_b1->onchange = [this](ui::Object &s) { D_b1Click(s); };
  D_b2->onchange = [this](ui::Object &s) { D_b2Click(s); };
  d_restore = addbutton(this, "d_restore", "Restore", 121, 112, 75, false, false);
  d_restore->onclick = [this](ui::Object &) { shownodevalues(); };
  IDOk = addbutton(this, "IDOk", "OK", 201, 112, 75, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  setupdialogform(*this, 288, 148);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void Tform_node::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  shownodevalues();
}

// A control point the node lacks shows 0, 0 in disabled edits.
void Tform_node::showcontrol(ui::Edit &x, ui::Edit &y, bool has, std::int32_t cx, std::int32_t cy) {
  setlongfield(x, has ? cx : 0);
  setlongfield(y, has ? cy : 0);
  x.setenabled(has);
  y.setenabled(has);
}

void Tform_node::shownodevalues() {
  const tinfo &p = pointdlgparams;
  // filling keeps the box handlers from treating these setchecked calls as clicks.
  filling = true;
  D_b1->setchecked(false);
  D_b2->setchecked(false);
  setlongfield(*d_x1, p.x);
  setlongfield(*d_y1, p.y);
  // In other modes only the point's edits are refilled; the control-point edits are left as they
  // were.
  if (p.mode == 1) {
    showcontrol(*d_x2, *d_y2, p.hasc1, p.c1x, p.c1y);
    showcontrol(*d_x3, *d_y3, p.hasc2, p.c2x, p.c2y);
    D_b1->setchecked(p.hasc1);
    D_b2->setchecked(p.hasc2);
  }
  filling = false;
  pointdlgparams.changed = false;
  // The result starts as a copy of the parameters, so the box toggles begin from the node's own
  // flags.
  pointdlgresult = pointdlgparams;
}

void Tform_node::boxchanged(ui::CheckBox &box, bool &has, ui::Edit &x, ui::Edit &y, std::int32_t cx,
                            std::int32_t cy) {
  // Ignores the program's own box changes and any click outside mode 1.
  if (filling || pointdlgparams.mode != 1) return;
  // Toggles the stored flag rather than reading the box, then sets the box to match it.
  has = !has;
  // Turning a control point on shows the coordinates from pointdlgparams, not what was typed
  // before.
  showcontrol(x, y, has, cx, cy);
  filling = true;
  box.setchecked(has);
  filling = false;
}

void Tform_node::D_b1Click(ui::Object &) {
  boxchanged(*D_b1, pointdlgresult.hasc1, *d_x2, *d_y2, pointdlgparams.c1x, pointdlgparams.c1y);
}

void Tform_node::D_b2Click(ui::Object &) {
  boxchanged(*D_b2, pointdlgresult.hasc2, *d_x3, *d_y3, pointdlgparams.c2x, pointdlgparams.c2y);
}

void Tform_node::IDOkClick(ui::Object &) {
  const tinfo &p = pointdlgparams;
  bool ok = true;
  std::int32_t v[6] = {};
  ui::Edit *edits[6] = {d_x1, d_y1, d_x2, d_y2, d_x3, d_y3};
  // Outside mode 1 only the point's x and y are read and checked.
  const int count = p.mode == 1 ? 6 : 2;
  for (int k = 0; k < count; ++k) getlongfield(*edits[k], coordmin, coordmax, ok, v[k]);
  // Any value outside -32766..32767 keeps the dialog open and leaves pointdlgresult unchanged.
  if (!ok) return;
  tinfo &r = pointdlgresult;
  r.x = v[0];
  r.y = v[1];
  if (p.mode == 1) {
    r.c1x = v[2];
    r.c1y = v[3];
    r.c2x = v[4];
    r.c2y = v[5];
  }
  r.hasc1 = D_b1->checked();
  r.hasc2 = D_b2->checked();
  // A control point the node lacks (and still lacks) shows 0, 0 in place of the proposal it was
  // given: only the values of the control points it has count.
  const bool moved = r.x != p.x || r.y != p.y;
  // Example: a node with hasc1 at (10, 20) whose edits still read 10, 20 gives first = false;
  // unticking the box gives first = true whatever the edits show.
  const bool first = r.hasc1 != p.hasc1 || (r.hasc1 && (r.c1x != p.c1x || r.c1y != p.c1y));
  const bool second = r.hasc2 != p.hasc2 || (r.hasc2 && (r.c2x != p.c2x || r.c2y != p.c2y));
  r.changed = moved || first || second;
  close();
}

void shownodedialog() { launchdialog(Form_node); }
