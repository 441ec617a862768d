/*
 * Shows and edits the font metrics held in fontInfo. FormCreate loads every field from fontInfo.
 * OK parses every field into a copy, with each get*field call sharing one ok flag, and writes the
 * copy back and closes only when the flag is still set. A single bad value therefore leaves
 * fontInfo untouched and the dialog open. Advanced opens the advanced metrics dialog on top of
 * this one.
 */
#include "shell/dialogs/dlg_metrics.h"

#include "model/tables.h"
#include "shell/dialogs/dlg_advm.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"

Tform_metrics *form_metrics = nullptr;

namespace {

// Row i sits at rowtop + i * rowstep; row 7 is at 12 + 210 = 222, where the Advanced button is
// placed to line up with the last row.
constexpr int rowtop = 12, rowstep = 30, editleft = 150, buttonleft = 256;

ui::Edit *row(ui::Form *form, int i, const char *name, const char *label) {
  // The label gets editleft - 16 = 134 pixels, so every edit starts at x = 150.
  return addfield(form, name, label, 12, rowtop + i * rowstep, editleft - 16, 90);
}

}  // namespace

Tform_metrics::Tform_metrics() {
  name = "form_metrics";
  setcaption("Font metrics");
  d_as1 = row(this, 0, "d_as1", "WinAscent:");
  d_des1 = row(this, 1, "d_des1", "WinDescent:");
  d_emu = row(this, 2, "d_emu", "EM Unit size:");
  d_iangle = row(this, 3, "d_iangle", "Italic Angle:");
  d_caps = row(this, 4, "d_caps", "Caps Height:");
  d_x = row(this, 5, "d_x", "'x' Height:");
  d_ulpos = row(this, 6, "d_ulpos", "Underline Position:");
  d_ulwidth = row(this, 7, "d_ulwidth", "Underline Width:");
  IDOk = addbutton(this, "IDOk", "OK", buttonleft, rowtop, 80, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", buttonleft, rowtop + rowstep, 80, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  d_advanced = addbutton(this, "d_advanced", "Advanced", buttonleft, rowtop + 7 * rowstep, 80,
                         false, false);
  d_advanced->onclick = [this](ui::Object &s) { AdvancedClicked(s); };
  setupdialogform(*this, 348, 264);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void Tform_metrics::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  // The unsigned value is reinterpreted as signed for display: 65535 shows as -1.
  setintfield(*d_as1, static_cast<std::int16_t>(fontInfo.usWinAscent));
  setintfield(*d_des1, static_cast<std::int16_t>(fontInfo.usWinDescent));
  setwordfield(*d_emu, fontInfo.unitsperem);
  setfixedfield(*d_iangle, fontInfo.italicAngle);
  setintfield(*d_caps, fontInfo.sCapHeight);
  setintfield(*d_x, fontInfo.sxHeight);
  setintfield(*d_ulpos, fontInfo.underlinePosition);
  setintfield(*d_ulwidth, fontInfo.underlineThickness);
}

void Tform_metrics::IDOkClick(ui::Object &) {
  Tmetrics work = fontInfo;
  bool ok = true;
  // The Windows metrics are unsigned in the font but shown and read as signed.
  std::int16_t ascent = static_cast<std::int16_t>(work.usWinAscent);
  std::int16_t descent = static_cast<std::int16_t>(work.usWinDescent);
  // The same ok flag is passed through every read, and the code checks it only once, after the
  // last field.
  getintfield(*d_as1, -32766, 32767, ok, ascent);
  getintfield(*d_des1, -32766, 32767, ok, descent);
  // The signed entry is stored back as its unsigned bit pattern: -1 becomes 65535.
  work.usWinAscent = static_cast<std::uint16_t>(ascent);
  work.usWinDescent = static_cast<std::uint16_t>(descent);
  getwordfield(*d_emu, 16, 16384, ok, work.unitsperem);
  // getfixedfield writes a std::int32_t, so the angle passes through one.
  std::int32_t angle = work.italicAngle;
  getfixedfield(*d_iangle, -90, 90, ok, angle);
  work.italicAngle = angle;
  getintfield(*d_caps, -32766, 32767, ok, work.sCapHeight);
  getintfield(*d_x, -32766, 32767, ok, work.sxHeight);
  getintfield(*d_ulpos, -32766, 32767, ok, work.underlinePosition);
  getintfield(*d_ulwidth, 0, 32767, ok, work.underlineThickness);
  // On any failed field nothing is written to fontInfo and the window stays open.
  if (!ok) return;
  fontInfo = work;
  close();
}

void Tform_metrics::IDCancelClick(ui::Object &) { close(); }

// Opened from inside this dialog; nothing here reads what it changes.
void Tform_metrics::AdvancedClicked(ui::Object &) { launchdialog(form_advm); }

void showmetricsdialog() { launchdialog(form_metrics); }
