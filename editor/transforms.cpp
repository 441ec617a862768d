#include "editor/transforms.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/host.h"
#include "editor/outlineops.h"
#include "editor/paint.h"
#include "editor/stroke.h"
#include "editor/toolstate.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "model/composites_expand.h"
#include "model/messagebox.h"
#include "model/outlinebuild.h"

ttraninfo transformparams{};
Ttrans lastmatrix{1, 0, 0, 1};

namespace {

constexpr Ttrans identity{1, 0, 0, 1};

double radians(double degrees) { return std::numbers::pi / 180 * degrees; }

TPoint centreof(const ttraninfo &p) { return {p.originx, p.originy}; }

Ttrans transformselection(const Tnodes &src, Tnodes &dst, const Ttrans &m, const ttraninfo &p) {
  transformoutline(src, dst, m, centreof(p));
  // Implied points and the handles of a TrueType outline follow its control points.
  updateoutline(dst);
  return m;
}

bool storablef2dot14(double v) {
  if (!roundable(v * 16384)) return false;
  const std::int64_t w = roundhalfeven(v * 16384);
  return w >= -32768 && w <= 32767;
}

std::int16_t f2dot14word(double v) { return static_cast<std::int16_t>(realtof2dot14(v)); }

// The glyph goes back to what it was before the tool.
void restorebeforetool() {
  copynodes(outline, pendingoutline);
  curcontour = pendingcontour;
  curpoint = pendingpoint;
}

// The transform or stroke of the tool, unchecked.
bool applytransform(std::int32_t tool) {
  ttraninfo &p = transformparams;
  if (tool == toolstroke) {
    // A composite glyph is decomposed first, when the user agrees; a stroke that then changes
    // nothing leaves it as it was (its stored form is put back by the tool sequence).
    const bool composite = outline.ncomponents > 0;
    if (composite && !decomposeagreed()) return false;
    if (composite) decomposeglyph();
    if (!strokeselection(outline, cut16(roundhalfeven(p.value1)), pointmode)) {
      if (composite) restorebeforetool();
      return false;
    }
    editorhost().showglyphstatus(curglyph);
    editorhost().updateglyphmenus();
    editorhost().updatepointmenus();
    return true;
  }
  Ttrans m = identity;
  if (tool == toolrotate) m = rotateglyph(lastoutline, outline, p);
  if (tool == toolstretch) m = scaleglyph(lastoutline, outline, p);
  if (tool == toolskew) m = skewglyph(lastoutline, outline, p);
  lastmatrix = m;
  if (outline.ncomponents == 0) return true;
  if (transformcomposite(outline, glyphbuf, curglyph, lastoutline, m, centreof(p)) !=
      Tcompositetransform::cancelled)
    return true;
  // Declined: the glyph goes back to what it was before the tool.
  restorebeforetool();
  return false;
}

// The transform or stroke of the tool with the values the dialog left. False when nothing was
// changed (a stroke with nothing to stroke, a refused stroke, a declined decomposition, a result
// past the coordinate range, which is reported).
bool applytool(std::int32_t tool) {
  if (!applytransform(tool)) return false;
  if (outlinefits(outline)) return true;
  restorebeforetool();
  showmessagebox(outofrangemessage, "Error", mbOK | mbIconWarning);
  return false;
}

}  // namespace

// ---- The tool sequence ----

void transformtool(std::int32_t tool) {
  selectallcontours();
  // A pending snapshot: it becomes an undo step only when the tool changes the glyph.
  begindrag();
  transformparams = ttraninfo{};
  transformparams.tool = tool;
  if (tool != toolstroke) {
    transformparams.originx = downpos.x;
    transformparams.originy = downpos.y;
  }
  if (tool == toolstretch) transformparams.value1 = transformparams.value2 = 100;
  showcentre = tool != toolstroke ? 1 : 0;
  invalidateview();
  try {
    editorhost().transformdialog(tool);
  } catch (...) {
    showcentre = 0;
    canceldragsnapshot();
    throw;
  }
  showcentre = 0;
  const std::uint16_t components = glyphbuf.ncomponents;
  if (transformparams.apply && applytool(tool)) {
    commitdrag();
    outline.modified = true;
    editorhost().updateundomenus();
  } else {
    canceldragsnapshot();
    // A decomposition the tool then did not use is undone with the glyph.
    if (glyphbuf.ncomponents != components) {
      glyphbuf.ncomponents = components;
      editorhost().enablemenus();
    }
  }
  clearselection(outline);
  nselected = 0;
  invalidateview();
}

void movetransformcentre(std::int32_t x, std::int32_t y) {
  downpos = TPoint{x, y};
  invalidateview();
}

// ---- Operations ----

void selectallcontours() {
  if (anyselected(outline, pointmode)) return;
  selectwholeglyph();
  editorhost().updateglyphmenus();
  editorhost().updatepointmenus();
}

Ttrans rotateglyph(const Tnodes &src, Tnodes &dst, ttraninfo &params) {
  // Turned by 360 - a: a positive angle turns the glyph clockwise.
  const double t = radians(360 - params.value1);
  return transformselection(src, dst, {std::cos(t), -std::sin(t), std::sin(t), std::cos(t)},
                            params);
}

Ttrans scaleglyph(const Tnodes &src, Tnodes &dst, ttraninfo &params) {
  return transformselection(src, dst, {params.value1 / 100, 0, 0, params.value2 / 100}, params);
}

Ttrans skewglyph(const Tnodes &src, Tnodes &dst, ttraninfo &params) {
  params.value1 = std::clamp(params.value1, -80.0, 80.0);
  params.value2 = std::clamp(params.value2, -80.0, 80.0);
  double m1 = -std::tan(radians(360 - params.value1));
  double m2 = std::tan(radians(360 - params.value2));
  if (!std::isfinite(m1)) m1 = 0;
  if (!std::isfinite(m2)) m2 = 0;
  return transformselection(src, dst, {1, m1, m2, 1}, params);
}

Ttrans matrixproduct(const Ttrans &p, const Ttrans &q) {
  return {p.m0 * q.m0 + p.m1 * q.m2, p.m0 * q.m1 + p.m1 * q.m3, p.m2 * q.m0 + p.m3 * q.m2,
          p.m2 * q.m1 + p.m3 * q.m3};
}

bool clampmatrix(Ttrans &m) {
  bool outside = false;
  for (double *v : {&m.m0, &m.m1, &m.m2, &m.m3}) {
    if (!std::isfinite(*v)) {
      *v = 0;
      outside = true;
    } else if (*v > 2.0 || *v < -2.0) {
      *v = std::clamp(*v, -2.0, 2.0);
      outside = true;
    }
  }
  return outside;
}

bool f2dot14matrix(const Ttrans &m) {
  return storablef2dot14(m.m0) && storablef2dot14(m.m1) && storablef2dot14(m.m2) &&
         storablef2dot14(m.m3);
}

bool transformcomponent(Tnodes &rec, int i, const Ttrans &m, TPoint centre) {
  if (i < 1 || i > std::min<int>(rec.ncomponents, componentslots)) return false;
  TNcomp &comp = rec.comp[i];
  Ttrans limited = m;
  if (clampmatrix(limited)) return false;
  const Ttrans r = matrixproduct(m, componenthasmatrix(comp) ? componentmatrix(comp) : identity);
  if (!f2dot14matrix(r)) return false;
  // Point-number arguments stay: the expansion places such a component at (0, 0).
  if (compflagset(comp, compxy)) {
    const TPoint d = transformpoint({comp.dx.get(), comp.dy.get()}, m, centre);
    if (!fits16(d.x) || !fits16(d.y)) return false;
    comp.dx = static_cast<std::int16_t>(d.x);
    comp.dy = static_cast<std::int16_t>(d.y);
  }
  comp.xscale = f2dot14word(r.m0);
  comp.scale10 = f2dot14word(r.m1);
  comp.scale01 = f2dot14word(r.m2);
  comp.yscale = f2dot14word(r.m3);
  // One transform form, the full matrix. The offset now stands as the expansion applies it,
  // unscaled, so a flag asking to scale it would move the component in the saved font.
  const std::uint16_t f = comp.flags.get();
  comp.flags = static_cast<std::uint16_t>((f & ~(compscale | compxyscale | compscaledoffset)) |
                                          comptwobytwo);
  return true;
}

Tcompositetransform transformcomposite(Tnodes &rec, Tempglyph &stored, std::int32_t glyphnumber,
                                       const Tnodes &before, const Ttrans &m, TPoint centre) {
  const int nc = std::min<int>(rec.ncomponents, componentslots);
  for (int k = 1; k <= nc; ++k) {
    if (!rec.compflag[k] || transformcomponent(rec, k, m, centre)) continue;
    const int answer = showmessagebox(
        "Cannot transform composite glyphs to this extent.\n\rDecompose glyph? Press No to cancel.",
        "Warning", mbYesNo | mbIconQuestion);
    if (answer != idYes) return Tcompositetransform::cancelled;
    keepcontoursonly(rec);
    rec.compflag.clear();
    return Tcompositetransform::decomposed;
  }
  expandcomponents(stored, rec, glyphnumber, allcomponents);
  for (int k = 1; k <= nc; ++k) rec.compflag[k] = before.compflag[k];
  // The same components expand into the same slots: the selection comes back point by point.
  if (rec.ncontours == before.ncontours && lastslot(rec) == lastslot(before))
    for (int i = 1; i <= lastslot(rec); ++i) rec.pflag[i] = before.pflag[i];
  return Tcompositetransform::transformed;
}

void resettransformstate() {
  transformparams = ttraninfo{};
  lastmatrix = identity;
}
