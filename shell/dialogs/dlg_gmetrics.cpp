/*
 * Edits a glyph's horizontal metrics through six linked number fields. The caller fills
 * gmetricsorig and reads the outcome from gmetricswork. Every keystroke goes through typed, which
 * parses the field and applies recalcglyphmetrics to a copy of gmetricswork. The copy is kept only
 * if every value stays in range, and showvalues then redraws the fields. The filling flag stops
 * those redraws from re-entering typed. The result word in gmetricswork tells the caller how the
 * dialog closed.
 */
#include "shell/dialogs/dlg_gmetrics.h"

#include "model/messagebox.h"

#include "shell/dialogs/exchange.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"
#include "shell/folders.h"

Tform_gmetrics *Form_gmetrics = nullptr;

namespace {

// The lower limit is -32766, not -32768.
constexpr std::int32_t coordmin = -32766, coordmax = 32767;
// The result word the caller reads as Cancel.
constexpr std::uint16_t cancelled = 2;

// The value of field f (AW unsigned).
std::int32_t fieldvalue(const tgmetrics &m, int f) {
  switch (f) {
    case gmxmin:
      return m.xmin;
    case gmorigin:
      return m.origin;
    case gmadvance:
      return m.advance;
    case gmlsb:
      return m.lsb;
    case gmrsb:
      return m.rsb;
    default:
      return m.width;
  }
}

}  // namespace

// Example for Xmin: changing 50 to 60 gives d = 10, and xmax, the origin and the advance each move
// by +10.
bool recalcglyphmetrics(tgmetrics &m, int f, std::int32_t value) {
  const std::int32_t d = value - fieldvalue(m, f);
  std::int32_t xmin = m.xmin, xmax = m.xmax, origin = m.origin, advance = m.advance;
  std::int32_t lsb = m.lsb, rsb = m.rsb, width = m.width;
  switch (f) {
    case gmxmin:
      xmin = value;
      xmax += d;
      origin += d;
      advance += d;
      break;
    case gmorigin:
      origin = value;
      advance += d;
      lsb -= d;
      rsb += d;
      break;
    case gmadvance:
      advance = value;
      rsb += d;
      width += d;
      break;
    case gmlsb:
      lsb = value;
      origin -= d;
      width += d;
      break;
    case gmrsb:
      rsb = value;
      advance += d;
      width += d;
      break;
    case gmwidth:
      width = value;
      advance += d;
      rsb += d;
      break;
    default:
      return false;
  }
  // The checks use 32-bit values before narrowing, so a result such as 32767 + 10 is refused
  // rather than wrapped.
  for (std::int32_t v : {xmin, xmax, origin, advance, lsb, rsb})
    if (v < coordmin || v > coordmax) return false;
  if (width < 0 || width > coordmax) return false;
  m.xmin = std::int16_t(xmin);
  m.xmax = std::int16_t(xmax);
  m.origin = std::int16_t(origin);
  m.advance = std::int16_t(advance);
  m.lsb = std::int16_t(lsb);
  m.rsb = std::int16_t(rsb);
  m.width = std::uint16_t(width);
  return true;
}

Tform_gmetrics::Tform_gmetrics() {
  name = "Form_gmetrics";
  setcaption("Glyph metrics");
  d_picture = new ui::Image(this);
  d_picture->name = "d_picture";
  d_picture->setbounds(12, 12, 192, 160);
  // Each row binds a reference to one of the named member pointers, so the loop below assigns
  // D_GMxmin and the others as well as fields_.
  const struct {
    ui::Edit *&edit;
    const char *name, *label;
  } rows[gmfieldcount] = {
      {D_GMxmin, "D_GMxmin", "Xmin:"}, {D_GMp1, "D_GMp1", "p1 at x="},
      {D_GMp2, "D_GMp2", "p2 at x="},  {D_GMlsb, "D_GMlsb", "LSB:"},
      {D_GMrsb, "D_GMrsb", "RSB:"},    {D_GMaw, "D_GMaw", "AW:"},
  };
  for (int f = 0; f < gmfieldcount; ++f) {
    rows[f].edit = addfield(this, rows[f].name, rows[f].label, 216, 12 + 28 * f, 60, 64);
    fields_[f] = rows[f].edit;
    // f is captured by value, so each field's handler knows its own index.
    rows[f].edit->onchange = [this, f](ui::Object &) { typed(f); };
  }
  d_reset = addbutton(this, "d_reset", "Reset", 12, 188, 75, false, false);
  d_reset->onclick = [this](ui::Object &s) { d_resetClick(s); };
  IDOk = addbutton(this, "IDOk", "OK", 189, 188, 75, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 269, 188, 75, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 356, 224);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void Tform_gmetrics::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  d_picture->setimagefile(datafolder + "/icons/gmetrics.png");
  gmetricswork = gmetricsorig;
  // Closing by the title bar cancels: only OK takes the edited values.
  gmetricswork.result = cancelled;
  showvalues(-1);
}

void Tform_gmetrics::showvalues(int except) {
  // The programmatic text changes below fire onchange. The flag makes typed ignore them.
  filling = true;
  for (int f = 0; f < gmfieldcount; ++f) {
    if (f == except) continue;
    if (f == gmwidth)
      setwordfield(*fields_[f], gmetricswork.width);
    else
      setintfield(*fields_[f], std::int16_t(fieldvalue(gmetricswork, f)));
  }
  filling = false;
}

void Tform_gmetrics::typed(int f) {
  ui::Edit &edit = *fields_[f];
  // Only text the user types into the focused field counts. An emptied field is left alone until
  // it gets a value.
  if (filling || !edit.focused() || edit.text().empty()) return;
  bool ok = true;
  std::int32_t v = 0;
  if (f == gmwidth) {
    std::uint16_t w = 0;
    getwordfield(edit, 0, coordmax, ok, w);
    v = w;
  } else {
    std::int16_t s = 0;
    getintfield(edit, coordmin, coordmax, ok, s);
    v = s;
  }
  // A bad entry stands for the field's starting value.
  if (!ok) v = fieldvalue(gmetricsorig, f);
  tgmetrics m = gmetricswork;
  if (recalcglyphmetrics(m, f, v)) {
    gmetricswork = m;
    // The typed field is skipped so its text and caret stay put. After a bad entry, every field is
    // redrawn, including that one, which then shows the starting value.
    showvalues(ok ? f : -1);
    return;
  }
  // What the value moves would leave a range: the fields stay as they were.
  if (ok) {
    edit.setfocus();
    showmessagebox("Number out of range", "Error", mbOK | mbIconWarning);
  }
  showvalues(-1);
}

void Tform_gmetrics::d_resetClick(ui::Object &) {
  // Reset restores the values but not the result word, which is still 2 until OK.
  const std::uint16_t result = gmetricswork.result;
  gmetricswork = gmetricsorig;
  gmetricswork.result = result;
  showvalues(-1);
}

void Tform_gmetrics::IDOkClick(ui::Object &) {
  // OK hands back the caller's own result word, 0 by the caller's convention.
  gmetricswork.result = gmetricsorig.result;
  close();
}

void Tform_gmetrics::IDCancelClick(ui::Object &) {
  gmetricswork = gmetricsorig;
  gmetricswork.result = cancelled;
  close();
}

void showgmetricsdialog() { launchdialog(Form_gmetrics); }
