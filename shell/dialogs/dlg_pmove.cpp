/*
 * Moves the current point or the selection, either to an absolute position or by a relative
 * offset. FormCreate clears the OK flag and copies movedlgparams into the working copy
 * movedlgwork, which is all that typing changes. Every keystroke in the focused edit goes through
 * typed, which updates its own value and, when there is an absolute position, the coupled value,
 * and then showvalues redraws the other edits. The filling flag keeps showvalues' own settext
 * calls from running typed again.
 */
#include "shell/dialogs/dlg_pmove.h"

#include <limits>

#include "editor/viewcommands.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"

Tform_move *Form_move = nullptr;

namespace {

constexpr std::int32_t coordmin = -32766, coordmax = 32767;
constexpr int editwidth = 64;

// The test takes 64-bit values, so a start position plus an offset is checked without overflowing
// first.
bool inrange(std::int64_t v) { return v >= coordmin && v <= coordmax; }

}  // namespace

Tform_move::Tform_move() {
  name = "Form_move";
  setcaption("Move points");
  d_x1 = addfield(this, "d_x1", "Absolute (x,y)", 12, 12, 124, editwidth);
  d_y1 = addedit(this, "d_y1", 212, 12, editwidth);
  d_x2 = addfield(this, "d_x2", "Relative (x,y)", 12, 44, 124, editwidth);
  d_y2 = addedit(this, "d_y2", 212, 44, editwidth);
  // Every edit reports to the same handler, which works out from the pointer which value and axis
  // were typed.
  for (ui::Edit *e : {d_x1, d_y1, d_x2, d_y2}) e->onchange = [this, e](ui::Object &) { typed(*e); };
  IDOk = addbutton(this, "IDOk", "OK", 121, 80, 75, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 201, 80, 75, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 288, 116);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void Tform_move::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  // The flag is cleared before the working copy is taken, so movedlgwork never carries a stale OK,
  // and closing by any route other than OK leaves it false.
  movedlgparams.ok = false;
  movedlgwork = movedlgparams;
  showvalues(nullptr);
  if (!movedlgwork.hasabsolute) {
    d_x1->setenabled(false);
    d_y1->setenabled(false);
  }
}

void Tform_move::showvalues(const ui::Edit *except) {
  filling = true;
  const tpmove &w = movedlgwork;
  const std::pair<ui::Edit *, std::int16_t> fields[] = {
      {d_x1, w.absx}, {d_y1, w.absy}, {d_x2, w.relx}, {d_y2, w.rely}};
  for (const auto &[edit, value] : fields) {
    // The edit being typed in is skipped so that its text and caret are not overwritten while the
    // user types.
    if (edit == except) continue;
    // Without a single point the absolute position means nothing: a blank.
    if ((edit == d_x1 || edit == d_y1) && !w.hasabsolute)
      edit->settext(" ");
    else
      setintfield(*edit, value);
  }
  filling = false;
}

void Tform_move::typed(ui::Edit &edit) {
  // Only the user's typing in the focused edit drives the others.
  if (filling || !edit.focused()) return;
  bool quiet = false;
  // The minimum int32 serves as a sentinel: if it is still there after the read, the text gave no
  // usable number and nothing changes.
  std::int32_t v = std::numeric_limits<std::int32_t>::min();
  getlongfield(edit, coordmin, coordmax, quiet, v);
  if (v == std::numeric_limits<std::int32_t>::min()) return;
  tpmove &w = movedlgwork;
  const tpmove &start = movedlgparams;
  const bool absolute = &edit == d_x1 || &edit == d_y1;
  const bool xaxis = &edit == d_x1 || &edit == d_x2;
  std::int16_t &own = absolute ? (xaxis ? w.absx : w.absy) : (xaxis ? w.relx : w.rely);
  if (w.hasabsolute) {
    // The coupled value always starts from the opening position in movedlgparams. For example,
    // with a start x of 100, typing absolute x 150 gives relative x 50, and typing relative x -20
    // gives absolute x 80.
    const std::int64_t origin = xaxis ? start.absx : start.absy;
    const std::int64_t other = absolute ? v - origin : origin + v;
    if (!inrange(other)) return;
    std::int16_t &coupled = absolute ? (xaxis ? w.relx : w.rely) : (xaxis ? w.absx : w.absy);
    coupled = std::int16_t(other);
  }
  // The typed value is stored only after the coupled value has passed the range check, so the two
  // values in a pair always agree.
  own = std::int16_t(v);
  showvalues(&edit);
}

void Tform_move::IDOkClick(ui::Object &) {
  movedlgparams.ok = true;
  close();
}

void Tform_move::IDCancelClick(ui::Object &) { close(); }

void showmovedialog() { launchdialog(Form_move); }
