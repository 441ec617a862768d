#include "editor/currentglyph.h"

#include <algorithm>

#include "editor/host.h"
#include "editor/outlineops.h"
#include "editor/toolstate.h"
#include "editor/undo.h"
#include "fontfiles/fontglyphs.h"
#include "model/codec.h"
#include "model/composites_expand.h"
#include "model/glyphnames.h"
#include "model/kerning.h"
#include "model/messagebox.h"
#include "model/tables.h"

std::int32_t curglyph = 0;
std::uint16_t curcontour = 0;
std::uint16_t curpoint = 0;
std::uint16_t nselected = 0;
std::int16_t dragmode = dmidle;
std::uint8_t fontopen = 0;

Tkernglyphs kernglyphs{3, 0};
std::uint8_t kernmode = 0;
std::uint8_t kernrepaint = 0;

namespace {

// The glyph number whose record the edit buffer holds (0: none yet): in kerning mode, the glyph
// a glyph change leaves.
std::int32_t bufferglyph = 0;

bool isglyphnumber(std::int32_t n) { return n >= 1 && n <= std::int32_t(numglyphs); }

// The kerning view follows the glyph n now loaded, leaving glyph number `leaving`.
void followkerning(std::int32_t n, std::int32_t leaving) {
  // The value shown goes back into the pair it was shown with before the view moves on, so a
  // value dragged or stepped on the glyph being left is kept (the glyph now loaded is no test
  // of that: it is the glyph left only when the same glyph is loaded again).
  if (isglyphnumber(leaving)) editorhost().storekernvalue(static_cast<std::uint16_t>(leaving - 1));
  Tkernpair pair{};
  std::uint32_t first = 0, last = 0;
  if (kernpairrange(static_cast<std::uint16_t>(n - 1), first, last) > 0) {
    getkernpair(first, pair);
    kernglyphs.partner = pair.right;
    kernglyphs.value = pair.value;
  }
  loadkernpartner();
  kernrepaint = 1;
  editorhost().kernfollowed();
  editorhost().showreadout(0, 0, false);
}

}  // namespace

bool currentvalid() { return validpoint(outline, curcontour, curpoint); }

int currentslot() { return currentvalid() ? pointindex(outline, curcontour, curpoint) : 0; }

void nocurrent() {
  curcontour = 0;
  curpoint = 0;
}

void setfontopen(bool open) { fontopen = open ? 1 : 0; }

void commitoutline(Tnodes &rec, std::int32_t n) {
  if (!isglyphnumber(n)) return;
  rec.bounds = savedbounds(rec, rec.pscurves);
  storeglyph(rec, static_cast<std::uint16_t>(n - 1));
}

void commitglyph(std::int32_t n) { commitoutline(outline, n); }

void loadkernpartner() {
  loadglyph(kernoutline, kernglyphbuf, kernglyphs.partner, false);
  if (kernoutline.ncomponents > 0)
    expandcomponents(kernglyphbuf, kernoutline, std::int32_t(kernglyphs.partner) + 1, allcomponents);
}

void selectglyph(std::int32_t n) {
  // Outside the font the buffer comes back empty, as for any glyph ID beyond the font.
  const std::uint32_t glyphid = isglyphnumber(n) ? std::uint32_t(n - 1) : std::uint32_t(numglyphs);
  loadglyph(outline, glyphbuf, glyphid, true);
  marksmooth(outline);
  if (fontformat == formatcff) outline.pscurves = true;
  curpoint = 0;
  curcontour = 0;
  nselected = 0;
  // The Point menu states are refreshed here by the main window.
  dragmode = dmidle;
  if (outline.ncomponents > 0) expandcomponents(glyphbuf, outline, n, allcomponents);
  editorhost().enablemenus();
  // The glyph view's menu checks, the Undo and Redo items and the Point menu are refreshed
  // here by the main window.
  const std::int32_t leaving = bufferglyph;
  bufferglyph = n;
  if (kernmode && isglyphnumber(n)) followkerning(n, leaving);
}

void selectwholeglyph() {
  curpoint = 0;
  curcontour = 0;
  long count = 0;
  for (int c = 1; c <= contourcount(outline); ++c) count += selectcontour(outline, c);
  nselected = static_cast<std::uint16_t>(std::min<long>(count, 65535));
  const int nc = std::min<int>(outline.ncomponents, componentslots);
  for (int k = 1; k <= nc; ++k) outline.compflag[k] = 1;
}

bool decomposeagreed() {
  return outline.ncomponents == 0 || showmessagebox("Decompose composite glyph?", "Decompose",
                                                    mbOKCancel | mbIconQuestion) == idOK;
}

void decomposeglyph() {
  glyphbuf.ncomponents = 0;
  keepcontoursonly(outline);
  outline.modified = true;
  editorhost().enablemenus();
}

bool addglyph() {
  if (numglyphs >= maxglyphs) return false;
  curglyph = std::int32_t(numglyphs) + 1;
  bufferglyph = curglyph;
  clearglyphname(numglyphs);
  clearnodes(outline);
  outline.advancex = static_cast<std::int16_t>(appendemptyglyph());
  ++numglyphs;
  clearundo();
  glyphbuf.ncontours = 0;
  glyphbuf.ncomponents = 0;
  outline.ncontours = 0;
  outline.npoints = 0;
  if (fontformat == formatcff) outline.pscurves = true;
  curcontour = 0;
  curpoint = 0;
  // The Point menu states are refreshed here by the main window.
  commitglyph(curglyph);
  // The glyph status panel, the glyph view's checks and the Point menu are refreshed and the
  // glyph view invalidated here by the main window.
  return true;
}

void dropcomponentrefs(std::uint16_t n) {
  // These loads are no glyph changes of the user's: the kerning view must not follow them (it
  // would store the value shown into the pairs of the glyphs passed through).
  struct Tkernpause {
    std::uint8_t was = kernmode;
    Tkernpause() { kernmode = 0; }
    ~Tkernpause() { kernmode = was; }
  } pause;
  const std::uint32_t end = std::min<std::uint32_t>(n, numglyphs);
  for (std::uint32_t g = 0; g < end; ++g) {
    if (!iscompositeglyph(static_cast<std::uint16_t>(g))) continue;
    selectglyph(std::int32_t(g) + 1);
    const int count = std::min<int>(outline.ncomponents, componentslots);
    bool refers = false;
    for (int i = 1; i <= count && !refers; ++i) refers = outline.comp[i].glyph >= n;
    if (!refers) continue;
    // The expanded contours stay: the glyph becomes a simple glyph holding them.
    outline.ncomponents = 0;
    commitglyph(std::int32_t(g) + 1);
  }
}

void resetcurrentglyphstate() {
  curglyph = 0;
  curcontour = curpoint = nselected = 0;
  dragmode = dmidle;
  fontopen = 0;
  kernglyphs = {3, 0};
  kernmode = 0;
  kernrepaint = 0;
  bufferglyph = 0;
}
