/*
 * Carries out the Glyph, Contour and Global menu commands on the edit buffer (outline, glyphbuf)
 * and the open font. Edits follow one order: check fontopen and any selection, ask, call beginedit
 * for the undo step, change outline and set modified, then refreshafteredit. Commands that add or
 * delete glyphs commit the current glyph with commitglyph first, then reload through selectglyph
 * and clear the undo history. Range checks (movefits, rectfits) run before beginedit, so a refusal
 * leaves no undo step.
 */
#include "shell/glyphcommands.h"

#include <algorithm>

#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/outlineops.h"
#include "editor/paint.h"
#include "editor/toolstate.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "fontfiles/fontio.h"
#include "model/codec.h"
#include "model/codemaps.h"
#include "model/composites_expand.h"
#include "model/encoding.h"
#include "model/glyphnames.h"
#include "model/hints.h"
#include "model/kerning.h"
#include "model/messagebox.h"
#include "model/outlinebuild.h"
#include "model/tables.h"
#include "platform/ui/application.h"
#include "shell/cmapwnd.h"
#include "shell/dialogs/dlg_delete.h"
#include "shell/dialogs/dlg_gmetrics.h"
#include "shell/dialogs/dlg_info.h"
#include "shell/dialogs/exchange.h"
#include "shell/editcommands.h"
#include "shell/filecommands.h"
#include "shell/glyphranges.h"
#include "shell/kernwnd.h"
#include "shell/mapselection.h"
#include "shell/menustates.h"
#include "shell/toolbox.h"
#include "shell/settings.h"

const char *const deletequestion =
    "This operation cannot be reversed or undone.\r\nIt is recommended that you save the font as a "
    "backup first.\r\nDo you want to continue?";
const char *const convertquestion =
    "This operation cannot be reversed or undone.\r\nIt is recommended that you save the font as a "
    "backup first. Do you want to continue?";
const char *const monospacequestion =
    "This is a monospaced font. Do you want to alter the Advance Width for the entire font?";

namespace {

// Accepts both Yes and OK, so one test serves the Yes/No and the OK/Cancel boxes.
bool agreed(int answer) { return answer == idYes || answer == idOK; }

// The hover and measuring state of the view and the read-out mode, as a glyph change resets
// them.
void resettransientview() {
  hovering = false;
  measurestate = 0;
}

// The selected points, as the Contour commands need them: some contour holds a selected point
// in the current point mode.
bool contourselection() {
  if (nselected == 0) return false;
  for (int c = 1; c <= contourcount(outline); ++c)
    if (contourselected(outline, c, pointmode)) return true;
  return false;
}

// Rebuilds the composite's displayed contours in outline from its components in glyphbuf. It is
// called after components are moved or deleted.
void reexpand() { expandcomponents(glyphbuf, outline, curglyph, allcomponents); }

std::string num(long v) { return std::to_string(v); }

}  // namespace

// ---- Glyph ----

bool addcurrentglyph() {
  // A false addglyph means the font is full and nothing was added; only the message follows.
  if (!addglyph()) {
    showmessagebox(fontfullmessage, "Error", mbOK | mbIconWarning);
    return false;
  }
  selectglyph(curglyph);
  showglyphstatus(curglyph);
  clearundo();
  return true;
}

void newglyphcommand() {
  if (!fontopen) return;
  // Stores the edits of the glyph being left before a new one becomes current.
  commitglyph(curglyph);
  resettransientview();
  if (!addcurrentglyph()) return;
  if (mapmode == 3 && mapblock == 1) rebuildcmap(false);
  refreshafteredit();
}

void selectallcommand() {
  if (!fontopen) return;
  selectwholeglyph();
  refreshafteredit();
}

void selectnonecommand() {
  if (!fontopen) return;
  nselected = 0;
  clearselection(outline);
  refreshafteredit();
}

void erasecommand() {
  if (!fontopen) return;
  if (!agreed(showmessagebox("Erase all contours?", "Clear glyph", mbOKCancel | mbIconQuestion)))
    return;
  beginedit();
  nocurrent();
  nselected = 0;
  outline.modified = true;
  outline.ncomponents = 0;
  // Zeroing the three counts empties the glyph; the point and contour arrays are not cleared.
  outline.ncontours = 0;
  outline.npoints = 0;
  refreshafteredit();
}

void restorecommand() {
  if (!fontopen) return;
  if (!agreed(showmessagebox("Restore Glyph?", "Restore", mbOKCancel | mbIconQuestion))) return;
  // The undo step is taken before selectglyph reloads the stored glyph over the buffer, so Undo
  // brings back the edits that Restore discarded.
  beginedit();
  nocurrent();
  nselected = 0;
  outline.modified = true;
  selectglyph(curglyph);
  refreshafteredit();
}

void decomposecommand() {
  // decomposeagreed is tested last, so no question is asked for a glyph without components.
  if (!fontopen || outline.ncomponents == 0 || !decomposeagreed()) return;
  beginedit();
  decomposeglyph();
  refreshafteredit();
}

void deleteglyphscommand() {
  if (!fontopen) return;
  // 1.-2.
  rangefrom = std::max<std::int32_t>(curglyph, 4);
  rangeto = numglyphs;
  busycursor();
  showdeletedialog();
  normalcursor();
  const std::int32_t f = dlgvalue;
  // Only a value in 4..numglyphs goes on. Anything else, including -1, ends the command with
  // nothing changed.
  if (f == -1 || f <= 3 || f > std::int32_t(numglyphs)) return;
  // 3.
  if (!agreed(showmessagebox(deletequestion, "Attention", mbYesNo))) return;
  // 4. Kerning mode is left before the pairs of the deleted glyphs go, while the pair shown
  // still stands where the window selected it (its value is stored on the way out).
  Closekern();
  commitglyph(curglyph);
  statusmessage("Deleting . . .");
  // Lets the status message paint before the deletion starts.
  ui::application.processmessages();
  const auto first = static_cast<std::uint16_t>(f);
  // Component references and kerning pairs are dropped while the glyphs still exist; only after
  // that is the glyph count cut.
  dropcomponentrefs(first);
  deletekernpairsfrom(first);
  setglyphcount(first);
  curglyph = f;
  selectglyph(curglyph);
  showglyphstatus(curglyph);
  clearreadout();
  // The history belongs to a glyph that may be gone.
  clearundo();
  // Rebuilt so the code maps lose the codes of the deleted glyphs.
  rebuildcmap(false);
  refreshafteredit();
}

void topostscriptcommand() {
  if (!fontopen) return;
  beginedit();
  outline.modified = true;
  outline.pscurves = true;
  setpointmode(1);
  settool(toolselect);
  refreshafteredit();
}

void fillglyphmetrics() {
  // Bounds are recomputed for the glyph's own curve kind, so xMin and xMax match what is saved.
  outline.bounds = savedbounds(outline, outline.pscurves);
  tgmetrics &m = gmetricsorig;
  m.xmin = outline.bounds.left;
  m.xmax = outline.bounds.right;
  m.origin = outline.originx;
  m.advance = outline.advancex;
  // Example: xmin 50, origin 10, advance 600, xmax 550 give lsb 40, rsb 50 and width 590.
  m.lsb = cut16(std::int32_t(m.xmin) - m.origin);
  m.rsb = cut16(std::int32_t(m.advance) - m.xmax);
  m.width = static_cast<std::uint16_t>(std::int32_t(m.advance) - m.origin);
  // The result word is reset so that a result left from an earlier dialog is not read.
  m.result = 0;
}

void glyphmetricscommand() {
  if (!fontopen) return;
  fillglyphmetrics();
  busycursor();
  showgmetricsdialog();
  normalcursor();
  applyglyphmetrics();
}

void applyglyphmetrics() {
  if (!fontopen) return;
  const tgmetrics &was = gmetricsorig, &now = gmetricswork;
  // 2.
  if (now.result == 2) return;
  // A new xMin that would carry the outline past the coordinate range changes nothing.
  if (now.xmin != was.xmin && !movefits(outline, std::int32_t(now.xmin) - was.xmin, 0, false)) {
    showmessagebox(outofrangemessage, "Error", mbOK | mbIconWarning);
    return;
  }
  // 3.
  beginedit();
  outline.modified = true;
  outline.originx = now.origin;
  outline.advancex = now.advance;
  // 4.
  const std::int32_t wasw = std::int32_t(was.advance) - was.origin;
  const std::int32_t noww = std::int32_t(now.advance) - now.origin;
  // When the width changes in a monospaced font and the user answers No, the advance is set back
  // to origin plus monoadvance. Example: origin 0, monoadvance 600 and an edited advance of 650
  // give an advance of 600.
  if (fontInfo.monospaced && noww != wasw &&
      !agreed(showmessagebox(monospacequestion, "Attention", mbYesNo)))
    outline.advancex = cut16(std::int32_t(outline.originx) + monoadvance);
  // 5.
  if (now.xmin != was.xmin) {
    moveoutline(outline, std::int32_t(now.xmin) - was.xmin, 0);
    // After the move, a composite's contours are rebuilt from its components.
    if (outline.ncomponents > 0) reexpand();
  }
  // 6.
  refreshafteredit();
}

std::string glyphinfotext() {
  const std::string nl = "\r\n";
  // curglyph counts from 1, so the shown glyph ID is one less: curglyph 5 is reported as "Glyph
  // index: 4".
  const auto id = static_cast<std::uint16_t>(curglyph - 1);
  const Tnodes &o = outline;
  std::string t;
  // 1.-3.
  t += "Glyph index: " + num(id) + nl;
  t += std::string("Type: ") +
       (o.ncomponents > 0 ? "composite" : o.pscurves ? "PostScript" : "TrueType") + nl;
  if (o.ncomponents > 0) {
    // No more than componentslots components are listed.
    const int nc = std::min<int>(o.ncomponents, componentslots);
    t += "Components: " + num(nc) + nl;
    for (int k = 1; k <= nc; ++k)
      t += num(k) + ". glyph index: " + num(o.comp[std::size_t(k)].glyph.get()) + nl;
  } else {
    t += "Contours: " + num(o.ncontours) + nl;
    t += "Total nodes: " + num(o.npoints) + nl;
  }
  // 4.-5.
  t += nl;
  // "none" means the glyph has no instructions, and "removed" means it was modified. An empty
  // result means the stored hints still apply, so a count is shown instead: 120 bytes unmodified
  // gives "TrueType hinting: 120 bytes".
  const std::string how = glyphbuf.instructionlength == 0 ? "none" : o.modified ? "removed" : "";
  if (o.pscurves) {
    std::string kinds = how;
    if (kinds.empty()) {
      bool masks = false;
      // A single hint-mask entry among the first maxhints switches the stem names to the hstemhm
      // and vstemhm forms.
      for (std::uint32_t r = 1; r <= std::min<std::uint32_t>(hinthead.nhints, maxhints); ++r)
        masks = masks || hints[r].kind == hintmaskkind;
      if (hinthead.nhstems > 0) kinds += masks ? "hstemhm " : "hstem ";
      if (hinthead.nvstems > 0) kinds += masks ? "vstemhm " : "vstem ";
      if (hinthead.nflex != 0) kinds += "flex ";
    }
    t += "PostScript hinting: " + kinds + nl;
  } else {
    t += "TrueType hinting: " + (how.empty() ? num(glyphbuf.instructionlength) + " bytes" : how) +
         nl;
  }
  // 6.
  const Tbound b = savedbounds(o, o.pscurves);
  const std::int32_t xmin = b.left, xmax = b.right;
  t += nl;
  t += "P1 (magenta): " + num(o.originx) + nl;
  t += "P2 (green): " + num(o.advancex) + nl;
  t += "Advance width: " + num(std::int32_t(o.advancex) - o.originx) + nl;
  t += "Left side bearing: " + num(xmin - o.originx) + nl;
  t += "Right side bearing: " + num(std::int32_t(o.advancex) - xmax) + nl;
  t += "X minimum: " + num(xmin) + nl;
  t += "X maximum: " + num(xmax) + nl;
  t += "Y minimum: " + num(b.bottom) + nl;
  t += "Y maximum: " + num(b.top) + nl;
  // 7.
  std::string codes;
  std::uint32_t position = 1, phase = 0;
  // The loop ends when nextcodeforglyph returns 0; position and phase carry its place between
  // calls.
  while (std::uint32_t code = nextcodeforglyph(id, position, phase)) {
    codes += nl + codehex(code) + "   " + glyphname(id, code);
    // Codes above the Basic Multilingual Plane report their plane, for example 0x1F600 gives plane
    // 1.
    if (code > 0xFFFF)
      codes += "  (Unicode plane " + num(long(code >> 16)) + ")";
    else if (lastblock >= 1 && lastblock <= scripts.nblocks)
      codes += "  (" + scripts.blocks[lastblock].name + ")";
  }
  t += nl;
  if (codes.empty()) {
    // The name the font is saved with: its own, or one made from its glyph ID.
    t += "Mapping: none" + nl + "PostScript name: " + glyphlabel(id);
  } else {
    t += "Mapping to unicode: " + codes;
  }
  // 8.
  return t + nl;
}

void glyphinfo() {
  if (!fontopen) return;
  // Committed first so the text reflects the edits.
  commitglyph(curglyph);
  infotext = glyphinfotext();
  // The name look-ups load other blocks' tables in place of the map window's.
  reloadmaptable();
  busycursor();
  showinfodialog();
  normalcursor();
}

// ---- Contour ----

void reversecommand() {
  // Composites are excluded; the contour commands act only on plain outlines.
  if (!fontopen || outline.ncomponents > 0 || !contourselection()) return;
  beginedit();
  outline.modified = true;
  for (int c = 1; c <= contourcount(outline); ++c)
    if (contourselected(outline, c, pointmode)) reversecontour(outline, c);
  nocurrent();
  refreshafteredit();
}

void flipcommand(bool horizontal) {
  if (!fontopen || outline.ncomponents > 0 || !contourselection()) return;
  TPoint centre{0, 0};
  for (int c = 1; c <= contourcount(outline); ++c) {
    if (!contourselected(outline, c, pointmode)) continue;
    const Trect b = contourbounds(outline, c);
    // Halved with truncation toward zero.
    centre = TPoint{(b.xmin + b.xmax) / 2, (b.ymin + b.ymax) / 2};
    break;
  }
  // Every contour turns about that one centre: a far one can land past the coordinate range. Its
  // box mirrored is its box negated on the flipped axis and moved by twice the centre.
  for (int c = 1; c <= contourcount(outline); ++c) {
    if (!contourselected(outline, c, pointmode)) continue;
    const Trect b = contourbounds(outline, c);
    // Example: a horizontal flip about centre x 200 of a contour from x 100 to 300 mirrors it to
    // -300..-100, then shifts it by 400 to 100..300. The doubled centre is computed in 64 bits.
    const bool fits =
        horizontal
            ? rectfits(Trect{-b.xmax, b.ymin, -b.xmin, b.ymax}, 2 * std::int64_t(centre.x), 0)
            : rectfits(Trect{b.xmin, -b.ymax, b.xmax, -b.ymin}, 0, 2 * std::int64_t(centre.y));
    if (!fits) {
      showmessagebox(outofrangemessage, "Error", mbOK | mbIconWarning);
      return;
    }
  }
  beginedit();
  outline.modified = true;
  const Ttrans m = horizontal ? Ttrans{-1, 0, 0, 1} : Ttrans{1, 0, 0, -1};
  // Selection and source points come from lastoutline, and the turned points are written into
  // outline.
  for (int c = 1; c <= contourcount(outline); ++c)
    if (contourselected(lastoutline, c, pointmode))
      transformcontour(lastoutline, outline, c, m, centre);
  nocurrent();
  refreshafteredit();
}

void deletecontourcommand() {
  if (!fontopen || nselected == 0) return;
  beginedit();
  outline.modified = true;
  if (outline.ncomponents == 0) {
    // c advances only past a kept contour, because a deletion moves the next contour into index c.
    for (int c = 1; c <= contourcount(outline);) {
      if (contourselected(outline, c, pointmode))
        deletecontour(outline, c);  // the next contour moves into its place
      else
        ++c;
    }
  } else {
    // Components are walked from the last down, so a deletion never shifts one that is still to be
    // checked.
    for (int k = std::min<int>(outline.ncomponents, componentslots); k >= 1; --k)
      if (outline.compflag[std::size_t(k)]) deletecomponent(outline, k);
    reexpand();
  }
  nselected = 0;
  clearselection(outline);
  nocurrent();
  refreshafteredit();
}

// ---- Global ----

void convertcommand(bool quadratic) {
  if (!fontopen) return;
  if (!agreed(showmessagebox(convertquestion, "Attention", mbYesNo))) return;
  // The font format is set before the batch converts every glyph. After every conversion the
  // hinting keep flag is cleared, and a quadratic result also switches point mode to 2.
  fontformat = quadratic ? formattruetype : formatcff;
  batchglyphs(quadratic ? batchtoquadratic : batchtocubic, "Converting...");
  fontInfo.tableKeepFlags[keephinting] = 0;
  if (quadratic) setpointmode(2);
  settool(toolselect);
  refreshafteredit();
}
