/*
 * Edits metric values kept in fontInfo: the hhea and typo ascender, descender and line gap, the
 * lowest PPEM, superscript, subscript, strikeout, caret and font direction hint. FormCreate copies
 * fontInfo into the fields. OK reads every field into a copy and stores the copy only when all of
 * them pass, so a bad entry leaves fontInfo unchanged and the dialog open. The automatic box
 * writes automaticmetrics[0] at once and disables the value controls while it is checked.
 * caretangle turns the caret slope into tenths of a degree for the angle field, and caretslope
 * turns it back on OK.
 */
#include "shell/dialogs/dlg_advm.h"

#include <cmath>

#include "model/encoding.h"
#include "model/tables.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"

Tform_advm *form_advm = nullptr;

namespace {

// Vertical step between the left column's fields: field k sits at y = 12 + k * rowstep.
constexpr int rowstep = 30;

}  // namespace

// A rise of 0 is a horizontal caret: 900 when run is 0 or negative, -900 otherwise. Otherwise the
// result is atan(-run / rise) in tenths of a degree, rounded. For example, rise 1000 and run -200
// give atan(0.2) ≈ 11.31°, so 113; rise 1 and run 0 give 0.
std::int16_t caretangle(std::int16_t rise, std::int16_t run) {
  if (rise == 0) return run < 1 ? 900 : -900;
  const double pi = 3.14159265358979323846;
  double degrees = std::atan(-double(run) / double(rise)) * 180.0 / pi;
  return static_cast<std::int16_t>(std::nearbyint(degrees * 10.0));
}

Tform_advm::Tform_advm() {
  name = "form_advm";
  setcaption("Font metrics - advanced");
  d_as2 = addfield(this, "d_as2", "Hhea ascender:", 12, 12, 120, 70);
  d_des2 = addfield(this, "d_des2", "Hhea descender:", 12, 12 + rowstep, 120, 70);
  d_as3 = addfield(this, "d_as3", "Typo ascender:", 12, 12 + 2 * rowstep, 120, 70);
  d_des3 = addfield(this, "d_des3", "Typo descender:", 12, 12 + 3 * rowstep, 120, 70);
  d_gap1 = addfield(this, "d_gap1", "Line gap:", 12, 12 + 4 * rowstep, 120, 70);
  d_gap2 = addfield(this, "d_gap2", "Typo line gap:", 12, 12 + 5 * rowstep, 120, 70);
  d_nlowppem = addfield(this, "d_nlowppem", "Lowest PPEM:", 12, 12 + 6 * rowstep, 120, 70);

  ui::GroupBox *sup = addgroup(this, "d_gsuper", "Superscript", 222, 8, 172, 136);
  d_spXsize = addfield(sup, "d_spXsize", "X size:", 8, 4, 70, 80);
  d_spYsize = addfield(sup, "d_spYsize", "Y size:", 8, 31, 70, 80);
  d_spXoff = addfield(sup, "d_spXoff", "X offset:", 8, 58, 70, 80);
  d_spYoff = addfield(sup, "d_spYoff", "Y offset:", 8, 85, 70, 80);
  ui::GroupBox *sub = addgroup(this, "d_gsub", "Subscript", 406, 8, 172, 136);
  d_sbXsize = addfield(sub, "d_sbXsize", "X size:", 8, 4, 70, 80);
  d_sbYsize = addfield(sub, "d_sbYsize", "Y size:", 8, 31, 70, 80);
  d_sbXoff = addfield(sub, "d_sbXoff", "X offset:", 8, 58, 70, 80);
  d_sbYoff = addfield(sub, "d_sbYoff", "Y offset:", 8, 85, 70, 80);
  ui::GroupBox *strike = addgroup(this, "d_gstrike", "Strikeout", 222, 152, 172, 82);
  d_nstrksize = addfield(strike, "d_nstrksize", "Size:", 8, 4, 70, 80);
  d_nstrkpos = addfield(strike, "d_nstrkpos", "Position:", 8, 31, 70, 80);
  ui::GroupBox *caret = addgroup(this, "d_gcaret", "Caret (cursor)", 406, 152, 172, 82);
  d_carangle = addfield(caret, "d_carangle", "Angle:", 8, 4, 70, 80);
  d_ncaroff = addfield(caret, "d_ncaroff", "Offset:", 8, 31, 70, 80);

  addlabel(this, "d_nfdirect_label", "Font direction hint:", 12, 252, 134);
  d_nfdirect = addlist(this, "d_nfdirect",
                       {"Strong right to left & neutrals [-2]", "Strong right to left [-1]",
                        "Mixed directional glyphs [0]", "Strong left to right [1]",
                        "Strong left to right & neutrals [2]"},
                       146, 247, 260);
  // The controls the automatic box disables: every value field, including those inside the four
  // groups, plus the direction list, but not the check box or the buttons.
  values_ = {d_as2,    d_des2,    d_as3,       d_des3,    d_gap1,    d_gap2,     d_spXsize,
             d_spYsize, d_spXoff,  d_spYoff,    d_sbXsize, d_sbYsize, d_sbXoff,   d_sbYoff,
             d_nlowppem, d_nstrksize, d_nstrkpos, d_carangle, d_ncaroff, d_nfdirect};
  d_auto = addcheckbox(this, "d_auto", "Calculate automatically", 12, 288, 200);
  d_auto->onchange = [this](ui::Object &s) { d_autoClick(s); };
  IDOk = addbutton(this, "IDOk", "OK", 410, 284, 80, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 498, 284, 80, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 590, 320);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void Tform_advm::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  const Tmetrics &f = fontInfo;
  setintfield(*d_as2, f.ascender);
  setintfield(*d_des2, f.descender);
  setintfield(*d_as3, f.sTypoAscender);
  setintfield(*d_des3, f.sTypoDescender);
  setintfield(*d_gap1, f.lineGap);
  setintfield(*d_gap2, f.sTypoLineGap);
  setintfield(*d_spXsize, f.ySuperscriptXSize);
  setintfield(*d_spYsize, f.ySuperscriptYSize);
  setintfield(*d_spXoff, f.ySuperscriptXOffset);
  setintfield(*d_spYoff, f.ySuperscriptYOffset);
  setintfield(*d_sbXsize, f.ySubscriptXSize);
  setintfield(*d_sbYsize, f.ySubscriptYSize);
  setintfield(*d_sbXoff, f.ySubscriptXOffset);
  setintfield(*d_sbYoff, f.ySubscriptYOffset);
  setwordfield(*d_nlowppem, f.lowestRecPPEM);
  setintfield(*d_nstrksize, f.yStrikeoutSize);
  setintfield(*d_nstrkpos, f.yStrikeoutPosition);
  setrealfield(*d_carangle, caretangle(f.caretSlopeRise, f.caretSlopeRun));
  setintfield(*d_ncaroff, f.caretOffset);
  // Hints -2..2 map to items 0..4, so a hint of 1 shows item 3; a hint outside that range shows
  // item 0.
  int direction = f.fontDirectionHint + 2;
  d_nfdirect->setitemindex(direction >= 0 && direction <= 4 ? direction : 0);
  // While filling_ is set, d_autoClick returns at once, so setting the box here writes nothing
  // back to automaticmetrics.
  filling_ = true;
  d_auto->setchecked(automaticmetrics[0] != 0);
  filling_ = false;
  enablevalues();
}

void Tform_advm::enablevalues() {
  bool manual = !d_auto->checked();
  for (ui::Control *c : values_) c->setenabled(manual);
}

void Tform_advm::d_autoClick(ui::Object &) {
  if (filling_) return;
  // Acts at once: Cancel does not take it back.
  automaticmetrics[0] = d_auto->checked() ? 1 : 0;
  enablevalues();
}

void Tform_advm::IDOkClick(ui::Object &) {
  // Starts as a copy of fontInfo, so any member not read from a field keeps its value.
  Tmetrics work = fontInfo;
  bool ok = true;
  // Each getter takes ok by reference, and the reads go on after a failure; fontInfo is replaced
  // only if ok is still true after the last field.
  getintfield(*d_as2, -32766, 32767, ok, work.ascender);
  getintfield(*d_des2, -32766, 32767, ok, work.descender);
  getintfield(*d_as3, -32766, 32767, ok, work.sTypoAscender);
  getintfield(*d_des3, -32766, 32767, ok, work.sTypoDescender);
  getintfield(*d_gap1, -32766, 32767, ok, work.lineGap);
  getintfield(*d_gap2, -32766, 32767, ok, work.sTypoLineGap);
  getintfield(*d_spXsize, -32766, 32767, ok, work.ySuperscriptXSize);
  getintfield(*d_spYsize, -32766, 32767, ok, work.ySuperscriptYSize);
  getintfield(*d_spXoff, -32766, 32767, ok, work.ySuperscriptXOffset);
  getintfield(*d_spYoff, -32766, 32767, ok, work.ySuperscriptYOffset);
  getintfield(*d_sbXsize, -32766, 32767, ok, work.ySubscriptXSize);
  getintfield(*d_sbYsize, -32766, 32767, ok, work.ySubscriptYSize);
  getintfield(*d_sbXoff, -32766, 32767, ok, work.ySubscriptXOffset);
  getintfield(*d_sbYoff, -32766, 32767, ok, work.ySubscriptYOffset);
  // The lowest PPEM and the strikeout size and position accept only 0..32767; the other values
  // accept -32766..32767.
  getwordfield(*d_nlowppem, 0, 32767, ok, work.lowestRecPPEM);
  getintfield(*d_nstrksize, 0, 32767, ok, work.yStrikeoutSize);
  getintfield(*d_nstrkpos, 0, 32767, ok, work.yStrikeoutPosition);
  std::int16_t angle = 0;
  // Read in tenths of a degree within -900..900. caretslope runs only when every field read so far
  // passed, so a rejected angle never reaches the slope.
  getrealfield(*d_carangle, -900, 900, ok, angle);
  if (ok) caretslope(angle, work.caretSlopeRise, work.caretSlopeRun);
  getintfield(*d_ncaroff, -32766, 32767, ok, work.caretOffset);
  if (!ok) return;
  // The inverse of the mapping in FormCreate: item 0 stores -2 and item 4 stores 2.
  work.fontDirectionHint = static_cast<std::int16_t>(d_nfdirect->itemindex() - 2);
  automaticmetrics[0] = d_auto->checked() ? 1 : 0;
  fontInfo = work;
  close();
}

// fontInfo stays as it was when the dialog opened.
void Tform_advm::IDCancelClick(ui::Object &) { close(); }
