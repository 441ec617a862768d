/*
 * This base form serves the transform dialogs: an origin row with x and y edits, one value row and
 * OK/Cancel buttons. startform must run from the creation handler after these rows exist. It
 * clears transformparams.apply, moves the form relative to the main window and fills the origin
 * edits. Typing in an origin edit reads it silently into transformparams and moves the transform
 * centre.
 */
#include "shell/dialogs/transformform.h"

#include "editor/transforms.h"
#include "model/numbers.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"

namespace {

constexpr std::int32_t originmin = -32766, originmax = 32767;
constexpr int rowleft = 12, originrow = 12, editgap = 8;

}  // namespace

void Ttransformform::addoriginrow() {
  d_x1 = addfield(this, "d_x1", "Origin (x,y)", rowleft, originrow, labelwidth, editwidth);
  // The y edit sits right of the x edit, editgap pixels after it.
  d_y1 = addedit(this, "d_y1", d_x1->left() + editwidth + editgap, originrow, editwidth);
  d_x1->onchange = [this](ui::Object &) { origintyped(*d_x1, transformparams.originx); };
  d_y1->onchange = [this](ui::Object &) { origintyped(*d_y1, transformparams.originy); };
}

void Ttransformform::addvaluerow(int top, const char *label) {
  d_x2 = addfield(this, "d_x2", label, rowleft, top, labelwidth, editwidth);
}

void Ttransformform::addbuttons(int buttontop) {
  // The right edge is the end of the y edit. Cancel ends there, and OK ends 5 pixels to its left.
  const int right = rowleft + labelwidth + 4 + 2 * editwidth + editgap;
  IDCancel = addbutton(this, "IDCancel", "Cancel", right - 75, buttontop, 75, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  IDOk = addbutton(this, "IDOk", "OK", right - 155, buttontop, 75, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
}

void Ttransformform::startform(bool withorigin) {
  setbuttonheights(*this);
  // apply is cleared first, so closing by the title bar applies nothing.
  transformparams.apply = false;
  if (ui::Form *main = ui::application.mainform()) {
    setposition(ui::Position::designed);
    setbounds(main->left() + 80, main->top() + 160, width(), height());
  }
  if (!withorigin) return;
  // filling stops the onchange handlers from treating these programmatic writes as typing.
  filling = true;
  setlongfield(*d_x1, transformparams.originx);
  setlongfield(*d_y1, transformparams.originy);
  filling = false;
}

std::int32_t Ttransformform::shown(double v) { return clamp32(roundhalfeven(v)); }

void Ttransformform::readorigin(bool &ok, std::int32_t &x, std::int32_t &y) {
  getlongfield(*d_x1, originmin, originmax, ok, x);
  getlongfield(*d_y1, originmin, originmax, ok, y);
}

void Ttransformform::IDCancelClick(ui::Object &) {
  transformparams.apply = false;
  close();
}

void Ttransformform::origintyped(ui::Edit &edit, std::int32_t &coordinate) {
  if (filling) return;
  // The flag starts false, so the read is silent. An invalid text leaves the coordinate as it was,
  // but the centre is still moved to the current values.
  bool quiet = false;
  getlongfield(edit, originmin, originmax, quiet, coordinate);
  movetransformcentre(transformparams.originx, transformparams.originy);
}
