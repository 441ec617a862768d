// The Select tool: metric lines, points, handles, the selection and the marquee; and the
// component move that ends a gesture on a selection of a composite glyph.
#include <algorithm>
#include <cstdlib>

#include "editor/currentglyph.h"
#include "editor/curves.h"
#include "editor/hittest.h"
#include "editor/host.h"
#include "editor/outlineops.h"
#include "editor/tools_internal.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "editor/viewsettings.h"
#include "model/composites_expand.h"
#include "model/outlinebuild.h"
#include "model/tables.h"

namespace tools {

namespace {


void addselected(int count) { nselected = std::uint16_t(std::clamp<long>(long(nselected) + count, 0, 65535)); }

// Point c's contour and, through it, its components become the selection.
void selectwithcomponents(int c) {
  selectcontour(outline, c);
  markcomponents(outline);
  nselected = std::uint16_t(std::min(selectcomponents(outline), 65535));
}

// A vertical line's repaint: `half` pixels either side, the full height.
ui::Rect linerect(std::int32_t x, int half) {
  int sx = screenx(x);
  return ui::Rect{sx - half, 0, sx + half, viewsize.height};
}

ui::Rect metricrect() { return unite(linerect(outline.originx, 8), linerect(outline.advancex, 6)); }

void startmarquee(int x, int y, ui::Shiftstate shift) {
  if (!(shift & ui::ssShift)) {
    clearselection(outline);
    nselected = 0;
  }
  marqueecontours = (shift & ui::ssCtrl) ? 1 : 0;
  marquee = ui::Rect{x, y, x, y};
  dragmode = dmmarquee;
  dragging = 1;
}

TPoint movedby(TPoint p, std::int32_t dx, std::int32_t dy) {
  return TPoint{cut16(std::int64_t(p.x) + dx), cut16(std::int64_t(p.y) + dy)};
}

// Mode 2 or 3: the pulled handle follows the mouse.
ui::Rect pullhandle(int x, int y) {
  Tnodes &o = outline;
  const int c = curcontour, n = curpoint, i = pointindex(o, c, n);
  const bool inhandle = dragmode == dminhandle;
  const bool closed = n == 1 && o.ccount[c] > 1 && contourclosed(o, c);
  ui::Rect old = pointdirtyrect(c, n);
  TPoint h{cut16(std::int64_t(fontx(x)) - o.pt[i].x), cut16(std::int64_t(fonty(y)) - o.pt[i].y)};
  if (inhandle) {
    o.pt3[i] = h;
    ctrlfromprevhandle(o, c, n);
  } else {
    o.pt2[i] = h;
    ctrlfromhandle(o, c, n);
  }
  std::uint8_t f = o.pflag[i];
  if ((f & pfnode) && (f & pfsmooth)) {
    if (inhandle)
      alignfirsthandle(i);
    else
      alignsecondhandle(i);
  } else if (!(f & pfnode)) {
    TPoint m{cut16(-std::int64_t(h.x)), cut16(-std::int64_t(h.y))};
    if (inhandle)
      o.pt2[i] = m;
    else
      o.pt3[i] = m;
  }
  if (closed) {
    int last = pointindex(o, c, o.ccount[c]);
    o.pt3[last] = o.pt3[i];
    o.pt2[last] = o.pt2[i];
  }
  if (inhandle)
    ctrlfromhandle(o, c, n);
  else
    ctrlfromprevhandle(o, c, n);
  updateimpliedrun(o, c, n);
  updatecontour(o, c);
  o.modified = true;
  return widenrect(unite(old, pointdirtyrect(c, n)));
}

// Mode 1: the current point (or its control point) follows the snapped mouse.
ui::Rect movepoint(int x, int y) {
  Tnodes &o = outline;
  const int c = curcontour, n = curpoint, i = pointindex(o, c, n);
  ui::Rect old = pointdirtyrect(c, n);
  TPoint p{snappedfx(x), snappedfy(y)};
  if (pointmode == 1 || curisnode) {
    bool closed = n == 1 && o.ccount[c] > 1 && contourclosed(o, c);
    o.pt[i] = p;
    if (closed) o.pt[pointindex(o, c, o.ccount[c])] = p;
    if (pointmode == 1 && hasbothhandles(o, i)) movectrlwithnode(c, n);
  } else {
    o.pt4[i] = p;
  }
  updatecontour(o, c);
  o.modified = true;
  return widenrect(unite(old, pointdirtyrect(c, n)));
}

// Mode 5: the selection, as it was at the press, moved by the snapped displacement.
ui::Rect moveselection(int x, int y) {
  Tnodes &o = outline;
  const Tnodes &was = lastoutline;
  nocurrent();
  std::int32_t dx = std::int32_t(snappedfx(x)) - downpos.x, dy = std::int32_t(snappedfy(y)) - downpos.y;
  // A displacement that would carry a point past the coordinate range is not followed: the
  // selection stays where the last one put it.
  if (!movefits(was, dx, dy, true)) return norepaint;
  for (int c = 1; c <= o.ncontours; ++c) {
    int first = pointindex(o, c, 1);
    for (int i = first; i < first + o.ccount[c]; ++i) {
      if (o.pflag[i] & pfselected) o.pt[i] = movedby(was.pt[i], dx, dy);
      if (o.pflag[i] & pfctrlselected) o.pt4[i] = movedby(was.pt4[i], dx, dy);
    }
  }
  updateoutline(o);
  o.modified = true;
  return widenrect(unite(screenrect(selectionbounds(was)), screenrect(selectionbounds(o))));
}

// Mode 301 or 302: the origin or the advance line follows the snapped mouse.
ui::Rect movemetricline(int x) {
  Tnodes &o = outline;
  ui::Rect old = metricrect();
  std::int16_t v = snappedfx(x);
  if (dragmode == dmorigin) {
    o.originx = v;
    if (o.advancex < o.originx) o.advancex = o.originx;
    if (fontInfo.monospaced && curglyph != 2) o.advancex = cut16(std::int64_t(o.originx) + monoadvance);
  } else {
    o.advancex = v;
    if (o.originx > o.advancex) o.originx = o.advancex;
  }
  return unite(old, metricrect());
}

// Mode 4 released: every point strictly inside the marquee is selected.
void marqueeselect() {
  Tnodes &o = outline;
  const std::int32_t l = fontx(marquee.left), r = fontx(marquee.right);
  const std::int32_t t = fonty(marquee.top), b = fonty(marquee.bottom);
  auto inside = [&](TPoint p) { return l < p.x && p.x < r && b < p.y && p.y < t; };
  int count = 0;
  for (int c = 1; c <= o.ncontours; ++c) {
    int first = pointindex(o, c, 1);
    for (int i = first; i < first + o.ccount[c]; ++i) {
      std::uint8_t bits = 0;
      if (pointmode == 1) {
        if (inside(o.pt[i])) bits = pfselection;
      } else {
        if ((o.pflag[i] & pfnode) && inside(o.pt[i])) bits |= pfselected;
        if ((o.pflag[i] & pfctrl) && inside(o.pt4[i])) bits |= pfctrlselected;
      }
      if (!bits) continue;
      if (marqueecontours) {
        // Ctrl: the first point found takes its whole contour.
        count += selectcontour(o, c);
        break;
      }
      o.pflag[i] |= bits;
      count += (bits & pfselected ? 1 : 0) + (bits & pfctrlselected && pointmode != 1 ? 1 : 0);
    }
  }
  addselected(count);
  if (o.ncomponents > 0 && nselected > 0) {
    markcomponents(o);
    nselected = std::uint16_t(std::min(selectcomponents(o), 65535));
  }
  if (nselected > 0) nocurrent();
  // `lastoutline` takes the new selection (a snapshot taken and dropped).
  begindrag();
  canceldragsnapshot();
  dragmode = dmidle;
}

// Mode 1 released on point 1: the current last point closes its contour.
void closecontour() {
  Tnodes &o = outline;
  int c = curcontour, n = curpoint;
  // Turning a control point into a node may take a slot of its own.
  if (pointmode == 2 && !curisnode && !roomfor(o, 1, 0)) return;
  if (!gesture.moved) {
    // A click without movement took no step; closing is an edit of its own.
    beginedit();
  }
  o.modified = true;
  if (pointmode == 2) {
    if (!curisnode) {
      bool after = false;
      if (!togglepointkind(o, c, n, after, true)) return;  // refused by the limits
      updatecontour(o, c);
      curisnode = 1;
    }
    int i = pointindex(o, c, o.ccount[c]);
    o.pflag[i] &= std::uint8_t(~pfctrl);
  }
  int first = pointindex(o, c, 1), last = pointindex(o, c, o.ccount[c]);
  o.pt[last] = o.pt[first];
  if (pointmode == 1) {
    o.pt3[first] = o.pt3[last];
    o.pt2[last] = o.pt2[first];
    o.pflag[last] = o.pflag[first];
  }
  updatecontour(o, c);
  nocurrent();
  dragmode = dmidle;
}

}  // namespace

void movecomponents(std::int32_t dx, std::int32_t dy) {
  Tnodes &o = outline;
  markcomponents(o);
  int nc = std::min<int>(o.ncomponents, componentslots);
  for (int k = 1; k <= nc; ++k) {
    TNcomp &comp = o.comp[k];
    // Arguments that are point numbers are not offsets: they stay.
    if (!o.compflag[k] || !compflagset(comp, compxy)) continue;
    std::int64_t ndx = std::clamp<std::int64_t>(std::int64_t(comp.dx.get()) + dx, -32768, 32767);
    std::int64_t ndy = std::clamp<std::int64_t>(std::int64_t(comp.dy.get()) + dy, -32768, 32767);
    comp.dx = std::int16_t(ndx);
    comp.dy = std::int16_t(ndy);
    // Offsets beyond a byte need word arguments in the glyf table.
    if (ndx < -128 || ndx > 127 || ndy < -128 || ndy > 127) comp.flags = std::uint16_t(comp.flags.get() | compwords);
  }
  o.modified = true;
  expandcomponents(glyphbuf, o, curglyph, allcomponents);
  // The selection comes back from before the move.
  const Tnodes &was = lastoutline;
  for (int k = 1; k <= nc; ++k) o.compflag[k] = was.compflag[k];
  if (o.ncontours == was.ncontours && lastslot(o) == lastslot(was)) {
    for (int i = 1; i <= lastslot(o); ++i)
      o.pflag[i] = std::uint8_t((o.pflag[i] & ~pfselection) | (was.pflag[i] & pfselection));
  }
}

ui::Rect selectdown(int x, int y, ui::Shiftstate shift) {
  Tnodes &o = outline;
  const int s = sensitivity;
  const bool ctrlkey = (shift & ui::ssCtrl) != 0, shiftkey = (shift & ui::ssShift) != 0;

  // 1. The origin and advance lines, grabbed by their handles at the top.
  if (y < 2 * s) {
    const std::pair<std::int16_t, std::int32_t> lines[] = {{dmorigin, o.originx}, {dmadvance, o.advancex}};
    for (const auto &[mode, lx] : lines) {
      if (std::llabs(std::int64_t(x) - screenx(lx)) < 2 * s) {
        dragging = 1;
        nocurrent();
        dragmode = mode;
        o.bounds = outlinebounds(o);
        begindrag();
        editorhost().showreadout(mousefx(x), mousefy(y), false);
        return metricrect();
      }
    }
  }

  int c = 0, n = 0;
  bool isnode = true;
  // 2. Ctrl: the whole contour of the point hit (Shift: instead of the selection).
  if (ctrlkey && hittestpoint(x, y, s, c, n, isnode)) {
    if (shiftkey) {
      clearselection(o);
      nselected = 0;
    }
    nselected = std::uint16_t(std::min(selectcontour(o, c), 65535));
    if (o.ncomponents > 0) {
      markcomponents(o);
      nselected = std::uint16_t(std::min(selectcomponents(o), 65535));
    }
    nocurrent();
    return wholeview();
  }
  // 3. Shift on a selection: the point hit joins it.
  if (shiftkey && nselected > 0 && hittestpoint(x, y, s, c, n, isnode)) {
    if (o.ncomponents > 0) {
      selectwithcomponents(c);
    } else {
      int i = pointindex(o, c, n);
      std::uint8_t bits = std::uint8_t(pointmode == 1 ? pfselection : (isnode ? pfselected : pfctrlselected));
      if (!(o.pflag[i] & bits)) {
        o.pflag[i] |= bits;
        selectcontourends(o, c);
        addselected(1);
      }
    }
    nocurrent();
    return wholeview();
  }

  if (nselected == 0) {
    // 4. Nothing selected: a handle of the current point, a point, or the marquee.
    int kind = currentvalid() ? hithandle(x, y, s) : 0;
    if (kind) {
      beginedit();
      dragmode = std::int16_t(kind);
      dragging = 1;
    } else if (hittestpoint(x, y, s, c, n, isnode)) {
      if (o.ncomponents > 0) {
        selectwithcomponents(c);
        dragmode = dmidle;
        nocurrent();
        dragging = 0;
      } else {
        curcontour = std::uint16_t(c);
        curpoint = std::uint16_t(n);
        curisnode = isnode ? 1 : 0;
        dragmode = dmmovepoint;
        dragging = 1;
        begindrag();
        editorhost().showreadout(mousefx(x), mousefy(y), false);
        if (pointmode == 1 && shiftkey) dragmode = lackshandle(o, pointindex(o, c, n)) ? dmpullhandle : dmidle;
      }
    } else {
      clearselection(o);
      nselected = 0;
      startmarquee(x, y, shift);
    }
  } else if (hittestttpoint(x, y, s + 2, c, n, isnode)) {
    // 5. A selected point: the selection moves with it.
    int i = pointindex(o, c, n);
    dragmode = dmmoveselection;
    downpos = pointmode == 1 || isnode ? o.pt[i] : o.pt4[i];
    begindrag();
    dragging = 1;
  } else {
    startmarquee(x, y, shift);
  }

  // 6. A current point away from the mouse stops being current.
  if (currentvalid() && !hitpointorctrl(x, y, s + 5, curisnode != 0, curcontour, curpoint) &&
      hithandle(x, y, s + 5) == 0)
    nocurrent();
  return wholeview();
}

ui::Rect selectdrag(int x, int y, ui::Shiftstate) {
  // Only a gesture that has left its press changes anything (a click leaves no step).
  if (!dragging || !gesture.moved) return norepaint;
  if (dragmode != dmmarquee) commitdrag();
  Tnodes &o = outline;
  if (dragmode == dmpullhandle) {
    std::int64_t dx = x - gesture.pressx, dy = y - gesture.pressy;
    if (dx * dx + dy * dy <= 25 || !currentvalid()) return norepaint;
    dragmode = std::int16_t(pickhandle(o, curcontour, curpoint, fontx(x), fonty(y)));
    int i = pointindex(o, curcontour, curpoint);
    nselected = 0;
    o.pflag[i] = std::uint8_t((o.pflag[i] & ~pfsmooth) | pfnode);
  }
  // The read-out follows what the drag moves: the point, the handle end or the metric line.
  auto shown = [x, y](ui::Rect r) {
    editorhost().showreadout(mousefx(x), mousefy(y), false);
    return r;
  };
  switch (dragmode) {
    case dmorigin:
    case dmadvance:
      return shown(movemetricline(x));
    case dmmovepoint:
      if (o.ncomponents == 0 && currentvalid()) return shown(movepoint(x, y));
      return norepaint;
    case dminhandle:
    case dmouthandle:
      if (pointmode == 1 && o.ncomponents == 0 && currentvalid()) return shown(pullhandle(x, y));
      return norepaint;
    case dmmarquee: {
      ui::Rect old = marquee;
      int sx = screenx(downpos.x), sy = screeny(downpos.y);
      marquee = ui::Rect{std::min(sx, x), std::min(sy, y), std::max(sx, x), std::max(sy, y)};
      ui::Rect u = unite(old, marquee);
      return ui::Rect{u.left - 2, u.top - 2, u.right + 2, u.bottom + 2};
    }
    case dmmoveselection:
      if (nselected > 0) return moveselection(x, y);
      return norepaint;
    default:
      return norepaint;
  }
}

ui::Rect selectup(int x, int y) {
  Tnodes &o = outline;
  const int s = sensitivity;
  // A release whose press went elsewhere ends nothing here.
  if (!dragging) return widenrect(marquee);
  if (dragmode == dmmoveselection && o.ncomponents > 0 && nselected > 0) {
    // The components follow the drag. A click moves nothing: only the displacement the drag
    // showed is applied.
    if (gesture.moved) {
      nocurrent();
      movecomponents(std::int32_t(snappedfx(x)) - downpos.x, std::int32_t(snappedfy(y)) - downpos.y);
    }
  } else if (dragmode == dmmovepoint && currentvalid() && curpoint == o.ccount[curcontour] && curpoint > 1 &&
             o.ncomponents == 0 && hitnode(x, y, s + 2, curcontour, 1)) {
    closecontour();
  } else if ((dragmode == dminhandle || dragmode == dmouthandle) && currentvalid()) {
    if (o.pscurves && hitnode(x, y, s, curcontour, curpoint)) {
      // Released on the node: the pulled handle goes (both when they were symmetric).
      int c = curcontour, n = curpoint, i = pointindex(o, c, n);
      bool symmetric = symmetrichandles(o, i);
      if (dragmode == dminhandle || symmetric) o.pt3[i] = TPoint{0, 0};
      if (dragmode == dmouthandle || symmetric) o.pt2[i] = TPoint{0, 0};
      if (symmetric) o.pflag[i] |= pfnode;
      o.pflag[i] &= std::uint8_t(~pfsmooth);
      if (n == 1 && o.ccount[c] > 1 && contourclosed(o, c)) {
        int last = pointindex(o, c, o.ccount[c]);
        o.pt3[last] = o.pt3[i];
        o.pt2[last] = o.pt2[i];
      }
      o.modified = true;
      dragmode = dmmovepoint;
    } else {
      dragmode = dmidle;
    }
  } else if (dragmode == dmmarquee) {
    marqueeselect();
  }
  return widenrect(marquee);
}

}  // namespace tools
