// The drawing tools: Pen (2), Corner and Smooth curve (3, 4), On and Off curve (5, 6), Line (8),
// Rectangle and Ellipse (9, 10) and Ruler (11); Glue (7), Freehand (15) and Knife (16), whose
// release joins two open ends, adds the fitted stroke or cuts along the line (editor/
// contourgestures.h), each in one undo step and only when it changes something; and the gestures
// of Rotate, Stretch and Skew (12 to 14) and Stroke (18), which keep their drag mode and positions
// for the paint and change the outline only where a selection of a composite glyph is moved. A
// tool that would add to or change the contours of a composite glyph first asks whether to
// decompose it (at the press for the tools 2 to 6, whose press adds a point; at the release for
// the others) and does nothing unless the user agrees; the decomposition is part of the edit's
// undo step.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "editor/contourgestures.h"
#include "editor/currentglyph.h"
#include "editor/curves.h"
#include "editor/hittest.h"
#include "editor/host.h"
#include "editor/outlineops.h"
#include "editor/tools_internal.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "editor/viewsettings.h"
#include "model/messagebox.h"
#include "model/outlinebuild.h"

namespace tools {

namespace {

constexpr TPoint zero{0, 0};

TPoint minus(TPoint a, TPoint b) { return TPoint{cut16(std::int64_t(a.x) - b.x), cut16(std::int64_t(a.y) - b.y)}; }
TPoint negate(TPoint a) { return TPoint{cut16(-std::int64_t(a.x)), cut16(-std::int64_t(a.y))}; }
TPoint cutpoint(TPoint a) { return TPoint{cut16(a.x), cut16(a.y)}; }


// The pixel box of a line between two font positions.
ui::Rect linebox(TPoint a, TPoint b) {
  int ax = screenx(a.x), ay = screeny(a.y), bx = screenx(b.x), by = screeny(b.y);
  return ui::Rect{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

TPoint dragpoint() { return TPoint{dragpos.x, dragpos.y}; }
void setdragpos(TPoint p) { dragpos = Tsmallpoint{cut16(p.x), cut16(p.y)}; }

// A press of Pen, Corner or Smooth curve, On or Off curve on a composite glyph that the user
// agreed to decompose: the decomposition took the press's undo step, which the press's edit
// joins.
bool decomposedatpress = false;

// The undo step of a press's edit, unless the decomposition at the press took it.
void takepressstep() {
  if (decomposedatpress)
    decomposedatpress = false;
  else
    beginedit();
}

// An edit a press makes: its undo step, the gesture and the modified flag.
void beginpressedit() {
  takepressstep();
  dragging = 1;
  outline.modified = true;
}

// The undo step of an edit made on release; a composite glyph (which the user agreed to
// decompose) is decomposed within it.
void beginreleaseedit() {
  beginedit();
  if (outline.ncomponents > 0) decomposeglyph();
}

bool incontinuation(std::int16_t a, std::int16_t b, std::int16_t c = -1, std::int16_t d = -1) {
  return dragmode == a || dragmode == b || dragmode == c || dragmode == d;
}

// The last point (number 2 or more) of a contour under the mouse.
bool hitlastpoint(int x, int y, int s, int &c, int &n, bool &isnode) {
  return hittestpoint(x, y, s, c, n, isnode) && n >= 2 && n == outline.ccount[c];
}

// A node at F splits segment j of contour c (the split record of findsegment). A cubic outline
// gives the new node and its neighbours the handles of the split; a quadratic one gives them
// the control points of the split and makes both neighbours real nodes, so the curve keeps its
// shape. With keepstraight a straight segment stays straight: no handles appear. Returns the
// new node's slot (point j + 1).
int insertonsegment(int c, int j, TPoint f, const Tsplitrecord &split, bool keepstraight) {
  Tnodes &o = outline;
  const int i0 = pointindex(o, c, j);
  f = cutpoint(f);
  if (o.pscurves) {
    const TPoint p0 = o.pt[i0], p3 = o.pt[i0 + 1];
    const bool hadout = hasouthandle(o, i0), hadin = hasinhandle(o, i0 + 1);
    if (keepstraight && !hadout && !hadin) {
      insertpoint(o, c, j, f.x, f.y, zero, zero);
      return i0 + 1;
    }
    insertpoint(o, c, j, f.x, f.y, minus(split[1], f), minus(split[2], f));
    if (!keepstraight || hadout) {
      o.pt2[i0] = minus(split[0], p0);
      o.pflag[i0] |= pfnode | pfctrl;
    }
    if (!keepstraight || hadin) {
      o.pt3[i0 + 2] = minus(split[3], p3);
      o.pflag[i0 + 2] |= pfnode;
    }
    return i0 + 1;
  }
  const bool curved = (o.pflag[i0] & pfctrl) != 0;
  insertpoint(o, c, j, f.x, f.y, zero, zero);
  const int k = i0 + 1;
  o.pt4[k] = o.pt[k];
  if (curved) {
    o.pt4[i0] = cutpoint(split[1]);
    o.pflag[i0] |= pfnode | pfctrl;
    o.pt4[k] = cutpoint(split[2]);
    o.pflag[k] = pfnode | pfctrl;
    o.pflag[k + 1] |= pfnode;
  } else {
    o.pflag[i0] |= pfnode;
    o.pflag[k] = pfnode;
  }
  updatecontour(o, c);
  return k;
}

// The current point, or its control point, at the font position p.
void placecurrent(TPoint p, bool node) {
  Tnodes &o = outline;
  int i = pointindex(o, curcontour, curpoint);
  if (node)
    o.pt[i] = cutpoint(p);
  else
    o.pt4[i] = cutpoint(p);
  updatecontour(o, curcontour);
}

// ---- Pen ----

ui::Rect pendown(int x, int y) {
  Tnodes &o = outline;
  const int s = sensitivity;
  const int c = curcontour;
  // Drawing goes on only from the end of an open contour: a current point elsewhere (a closed
  // contour's, as Undo may leave one) starts a new contour.
  const bool current =
      currentvalid() && curpoint == o.ccount[c] && (curpoint == 1 || !contourclosed(o, c));
  // 1. Point 1 of the contour being drawn: it closes.
  if (current && o.ccount[c] >= 2 && hitnode(x, y, s + 2, c, 1)) {
    if (!toolroom(1, 0, 1)) return refuse();
    beginpressedit();
    const int first = pointindex(o, c, 1);
    const TPoint p = o.pt[first], in = o.pt3[first], ctrl = o.pt4[first];
    const std::uint8_t flag = o.pflag[first];
    int i = appendnode(c, p.x, p.y, in, zero);
    if (!hasouthandle(o, i - 1)) o.pflag[i - 1] &= std::uint8_t(~pfctrl);
    o.pflag[i] = flag;
    o.pt4[i] = ctrl;
    cubictoquad(o, c, o.ccount[c]);
    updatecontour(o, c);
    nocurrent();
    dragmode = dmidle;
    return wholeview();
  }
  // 2. The open end of a contour: drawing goes on from it.
  int hc = 0, hn = 0;
  bool isnode = true;
  if (dragmode != dmpencontinue && dragmode != dmouthandle && hitlastpoint(x, y, s, hc, hn, isnode)) {
    takepressstep();
    dragging = 1;
    curcontour = std::uint16_t(hc);
    curpoint = std::uint16_t(hn);
    curisnode = isnode ? 1 : 0;
    dragmode = dmpencontinue;
    return wholeview();
  }
  // 3. A new point at the press, after the current one or starting a contour.
  if (!toolroom(1, current ? 0 : 1, 1)) return refuse();
  beginpressedit();
  const TPoint p = cutpoint(downpos);
  if (current) {
    appendnode(c, p.x, p.y, zero, zero);
    curpoint = o.ccount[c];
  } else {
    int i = appendnode(o.ncontours + 1, p.x, p.y, zero, zero);
    o.pflag[i] = pfnewcontour;
    o.pt4[i] = p;  // its control point starts on it until the handles are pulled
    curcontour = o.ncontours;
    curpoint = 1;
  }
  curisnode = 1;
  afternode = true;
  dragmode = dmouthandle;
  return wholeview();
}

ui::Rect pendrag(int x, int y, ui::Shiftstate shift) {
  Tnodes &o = outline;
  if (dragmode != dmouthandle || !dragging || !gesture.moved || !currentvalid()) return norepaint;
  const int c = curcontour, n = curpoint, i = pointindex(o, c, n);
  ui::Rect old = pointdirtyrect(c, n);
  TPoint out = minus(TPoint{fontx(x), fonty(y)}, o.pt[i]);
  o.pt2[i] = out;
  if (shift & ui::ssShift) {
    o.pflag[i] = pfnode | pfctrl;  // stays a corner: the in-handle keeps its value
  } else {
    o.pt3[i] = negate(out);
    o.pflag[i] = pfctrl;
  }
  ctrlfromhandle(o, c, n);
  ctrlfromprevhandle(o, c, n);
  int len = int(std::min<std::int64_t>(
      roundhalfeven(std::sqrt(double(out.x) * out.x + double(out.y) * out.y) * zoom), 100000));
  return ui::inflated(unite(old, pointdirtyrect(c, n)), len + 4);
}

void penup(int, int) {
  Tnodes &o = outline;
  if ((dragmode != dminhandle && dragmode != dmouthandle) || !currentvalid() || curpoint < 2) return;
  const int c = curcontour;
  int n = curpoint;
  int i = pointindex(o, c, n);
  if (!hasouthandle(o, i) && !hasouthandle(o, i - 1)) {
    o.pflag[i] = pfnode | pfctrl;
    o.pflag[i - 1] = pfnode;
  } else if (n == o.ccount[c]) {
    // The segment before the point becomes quadratic pieces (a TrueType outline only); the
    // point stays the contour's last.
    if (cubictoquad(o, c, n)) curpoint = o.ccount[c];
    updatecontour(o, c);
  }
  n = curpoint;
  if (n >= 3) {
    int k = pointindex(o, c, n - 2);
    if (symmetrichandles(o, k)) o.pflag[k] = pfctrl;
  }
}

// ---- Corner curve and Smooth curve ----

ui::Rect curvedown(int x, int y) {
  Tnodes &o = outline;
  const bool smooth = curtool == toolsmooth;
  const int s = sensitivity;
  const bool continuing = incontinuation(dmcornercontinue, dmsmoothcontinue, dmcornerhandles, dmsmoothhandles);
  std::int32_t fx = downpos.x, fy = downpos.y;
  Tsplitrecord split{};
  bool half = false;
  int sn = 0, sc = 0;
  // 1. On a drawn segment: a node is inserted there.
  if (hovertest(x, y) && findsegment(fx, fy, split, half, sn, sc, zoom)) {
    if (!toolroom(1, 0, 0)) return refuse();
    beginpressedit();
    insertonsegment(sc, sn, TPoint{fx, fy}, split, false);
    curcontour = std::uint16_t(sc);
    curpoint = std::uint16_t(sn + 1);
    curisnode = 1;
    if (smooth) {
      dragmode = dmsmoothinsert;
      equalhandles();
      makesmooth();
    } else {
      dragmode = dmcornerinsert;
      makecorner();
    }
    begindrag();
    return wholeview();
  }
  // 2. Point 1 while continuing closes the contour; an open end starts a continuation.
  int hc = 0, hn = 0;
  bool isnode = true;
  if (continuing && currentvalid() && o.ccount[curcontour] >= 2 && hitnode(x, y, s + 2, curcontour, 1)) {
    if (!toolroom(1, 0, 0)) return refuse();
    beginpressedit();
    appendfirstcopy(curcontour);
    nocurrent();
    dragmode = dmidle;
    return wholeview();
  }
  if (!continuing && hitlastpoint(x, y, s, hc, hn, isnode)) {
    takepressstep();
    dragging = 1;
    curcontour = std::uint16_t(hc);
    curpoint = std::uint16_t(hn);
    curisnode = 1;
    dragmode = smooth ? dmsmoothcontinue : dmcornercontinue;
    return wholeview();
  }
  // 3. A new end point, after the current end or starting a contour.
  const bool extend = continuing && currentvalid();
  if (!toolroom(1, extend ? 0 : 1, 0)) return refuse();
  beginpressedit();
  const TPoint p = cutpoint(downpos);
  if (extend) {
    const int c = curcontour;
    ctrlfromhandle(o, c, curpoint);
    int i = appendnode(c, p.x, p.y, zero, zero);
    if (smooth) {
      o.pflag[i] |= pfctrl;
      o.pt4[i] = p;
    } else {
      o.pflag[i - 1] &= std::uint8_t(~pfctrl);
      o.pt2[i - 1] = zero;
    }
    curpoint = o.ccount[c];
  } else {
    int i = appendnode(o.ncontours + 1, p.x, p.y, zero, zero);
    if (smooth) {
      o.pflag[i] = pfnewcontour;
      o.pt4[i] = p;
    }
    curcontour = o.ncontours;
    curpoint = 1;
  }
  curisnode = 1;
  dragmode = smooth ? dmsmoothhandles : dmcornerhandles;
  return wholeview();
}

ui::Rect curvedrag(int x, int y, ui::Shiftstate) {
  Tnodes &o = outline;
  if (!dragging) {
    bool line = hovertest(x, y);
    editorhost().showreadout(mousefx(x), mousefy(y), line);
    return norepaint;
  }
  if (!gesture.moved || !currentvalid()) return norepaint;
  const int c = curcontour, n = curpoint, i = pointindex(o, c, n);
  ui::Rect old = pointdirtyrect(c, n);
  if (dragmode == dmcornerinsert || dragmode == dmsmoothinsert) {
    o.pt[i] = TPoint{mousefx(x), mousefy(y)};
    movectrlwithnode(c, n);
    updatecontour(o, c);
  } else if (dragmode == dmcornerhandles || dragmode == dmsmoothhandles) {
    TPoint out = minus(TPoint{fontx(x), fonty(y)}, o.pt[i]);
    o.pt2[i] = out;
    o.pt3[i] = negate(out);
    o.pflag[i] = dragmode == dmcornerhandles ? (pfnode | pfctrl) : pfctrl;
    ctrlfromhandle(o, c, n);
    ctrlfromprevhandle(o, c, n);
  } else {
    return norepaint;
  }
  return widenrect(unite(old, pointdirtyrect(c, n)));
}

// ---- On curve and Off curve ----

ui::Rect ondown(int x, int y) {
  Tnodes &o = outline;
  const bool off = curtool == tooloff;
  const int s = sensitivity;
  const std::int16_t contmode = off ? dmoffcontinue : dmmoveselection;
  const bool continuing = dragmode == contmode;
  std::int32_t fx = downpos.x, fy = downpos.y;
  Tsplitrecord split{};
  bool half = false;
  int sn = 0, sc = 0;
  // On a drawn segment: a point is inserted there and follows the mouse.
  if (hovertest(x, y) && findsegment(fx, fy, split, half, sn, sc, zoom)) {
    if (!toolroom(1, 0, 0)) return refuse();
    beginpressedit();
    curcontour = std::uint16_t(sc);
    if (off) {
      int c = sc, n = sn;
      bool after = isnode(o, pointindex(o, c, n));
      penaddctrl(o, c, n, after, cut16(fx), cut16(fy));
      curcontour = std::uint16_t(c);
      curpoint = std::uint16_t(n);
      curisnode = 0;
      afternode = after;
      dragmode = dmctrlinsert;
    } else {
      insertonsegment(sc, sn, TPoint{fx, fy}, split, true);
      curpoint = std::uint16_t(sn + 1);
      curisnode = 1;
      afternode = true;
      dragmode = pointmode == 2 ? dmctrlinsert : dmcornerinsert;
    }
    begindrag();
    return wholeview();
  }
  const int radius = off ? s : s + 2;
  int hc = 0, hn = 0;
  bool isnode = true;
  if (continuing && currentvalid() && o.ccount[curcontour] >= 2 && hitnode(x, y, radius, curcontour, 1)) {
    if (!toolroom(1, 0, 0)) return refuse();
    beginpressedit();
    appendfirstcopy(curcontour);
    updatecontour(o, curcontour);
    nocurrent();
    dragmode = dmidle;
    return wholeview();
  }
  if (!continuing && hitlastpoint(x, y, radius, hc, hn, isnode)) {
    takepressstep();
    dragging = 1;
    curcontour = std::uint16_t(hc);
    curpoint = std::uint16_t(hn);
    curisnode = isnode ? 1 : 0;
    dragmode = contmode;
    return wholeview();
  }
  const bool extend = continuing && currentvalid();
  if (!toolroom(1, extend ? 0 : 1, 0)) return refuse();
  beginpressedit();
  const TPoint p = cutpoint(downpos);
  if (extend) {
    const int c = curcontour;
    if (off) {
      addctrlpoint(o, c, p.x, p.y);
      curisnode = 0;
      afternode = false;
    } else {
      appendnode(c, p.x, p.y, zero, zero);
      updatecontour(o, c);
      curisnode = 1;
      afternode = true;
    }
    curpoint = o.ccount[c];
  } else {
    appendnode(o.ncontours + 1, p.x, p.y, zero, zero);
    curcontour = o.ncontours;
    curpoint = 1;
    curisnode = 1;
    afternode = true;
  }
  dragmode = contmode;
  return wholeview();
}

ui::Rect ondrag(int x, int y, ui::Shiftstate) {
  if (!dragging) {
    bool line = hovertest(x, y);
    editorhost().showreadout(mousefx(x), mousefy(y), line);
    return norepaint;
  }
  if (!gesture.moved || !currentvalid()) return norepaint;
  const bool ownmode = dragmode == dmmoveselection || dragmode == dmoffcontinue ||
                       dragmode == dmctrlinsert || dragmode == dmcornerinsert;
  if (!ownmode) return norepaint;
  const int c = curcontour, n = curpoint;
  ui::Rect old = pointdirtyrect(c, n);
  TPoint m{mousefx(x), mousefy(y)};
  if (dragmode == dmcornerinsert) {
    Tnodes &o = outline;
    o.pt[pointindex(o, c, n)] = m;
    movectrlwithnode(c, n);
    updatecontour(o, c);
  } else {
    // 5 moves the current node; 6 and an inserted control point move the control point.
    bool node = dragmode == dmmoveselection || curisnode;
    placecurrent(m, node);
  }
  return widenrect(unite(old, pointdirtyrect(c, n)));
}

// ---- Line ----

bool openend(int c, int n) {
  const Tnodes &o = outline;
  return validcontour(o, c) && n == o.ccount[c] && n >= 2 && !contourclosed(o, c);
}

ui::Rect linedown(int x, int y) {
  int hc = 0, hn = 0;
  bool isnode = true;
  bool hit = hittestpoint(x, y, sensitivity, hc, hn, isnode);
  bool extend = hit && openend(hc, hn);
  if (!toolroom(extend ? 1 : 2, extend ? 0 : 1, 0)) return refuse();
  // A click draws no line, so it takes no step: the snapshot becomes one once the mouse moves.
  // On a composite glyph the step waits for the release, where the user is asked first.
  if (outline.ncomponents == 0) begindrag();
  downpos = TPoint{snapx(cut16(downpos.x)), snapy(cut16(downpos.y))};
  setdragpos(downpos);
  dragmode = toolline;
  dragging = 1;
  if (hit) {
    curcontour = std::uint16_t(hc);
    curpoint = std::uint16_t(hn);
    curisnode = isnode ? 1 : 0;
  } else {
    nocurrent();
  }
  return wholeview();
}

ui::Rect linedrag(int x, int y, ui::Shiftstate) {
  if (dragmode != toolline || !dragging) return norepaint;
  if (gesture.moved) commitdrag();
  ui::Rect old = linebox(downpos, dragpoint());
  setdragpos(TPoint{snappedfx(x), snappedfy(y)});
  return ui::inflated(unite(old, linebox(downpos, dragpoint())), 4);
}

void lineup(int x, int y) {
  Tnodes &o = outline;
  if (dragmode != toolline) return;
  dragmode = dmidle;
  setdragpos(TPoint{mousefx(x), mousefy(y)});
  TPoint end = dragpoint();
  // A click draws no line.
  if (end.x == downpos.x && end.y == downpos.y) return;
  if (o.ncomponents > 0) {
    if (!decomposeagreed()) return;
    beginreleaseedit();
  }
  o.modified = true;
  if (currentvalid() && openend(curcontour, curpoint)) {
    const int c = curcontour;
    if (hitnode(x, y, sensitivity, c, 1)) {
      end = o.pt[pointindex(o, c, 1)];
      setdragpos(end);
    }
    int oldend = pointindex(o, c, o.ccount[c]);
    if (!appendnode(c, end.x, end.y, zero, zero)) return;
    o.pflag[oldend] = pfnode;
    o.pt2[oldend] = zero;
    hoverend = std::int16_t(c);
  } else {
    if (!appendnode(o.ncontours + 1, downpos.x, downpos.y, zero, zero)) return;
    appendnode(o.ncontours, end.x, end.y, zero, zero);
    hoverend = std::int16_t(o.ncontours);
  }
}

// ---- Rectangle and Ellipse ----

ui::Rect shapedown(int x, int y) {
  (void)x;
  (void)y;
  Tnodes &o = outline;
  const bool ellipse = curtool == toolellipse;
  if (!toolroom(5, 1, ellipse ? 4 : 0)) return refuse();
  dragmode = std::int16_t(curtool);
  // A composite glyph stays untouched until the user agrees to decompose it, at the release.
  if (o.ncomponents == 0) o.modified = true;
  downpos = TPoint{snapx(cut16(downpos.x)), snapy(cut16(downpos.y))};
  int sx = screenx(downpos.x), sy = screeny(downpos.y);
  marquee = ui::Rect{sx, sy, sx, sy};
  dragging = 1;
  return norepaint;
}

ui::Rect shapedrag(int x, int y, ui::Shiftstate shift) {
  if ((dragmode != toolrectangle && dragmode != toolellipse) || !dragging) return norepaint;
  ui::Rect old = marquee;
  const int sx = screenx(downpos.x), sy = screeny(downpos.y);
  int mx = screenx(snappedfx(x)), my = screeny(snappedfy(y));
  if (shift & ui::ssShift) {
    // A square (a circle): the shorter side grows to the longer, away from the start corner.
    int w = std::abs(mx - sx), h = std::abs(my - sy);
    if (w < h) mx = mx >= sx ? sx + h : sx - h;
    if (h < w) my = my >= sy ? sy + w : sy - w;
  }
  marquee = ui::Rect{std::min(sx, mx), std::min(sy, my), std::max(sx, mx), std::max(sy, my)};
  editorhost().showreadout(cut16(marquee.width()), cut16(marquee.height()), false);
  return ui::inflated(unite(old, marquee), 2);
}

void rectangleup() {
  Tnodes &o = outline;
  const ui::Rect &m = marquee;
  const std::int16_t l = snapx(cut16(fontx(m.left))), r = snapx(cut16(fontx(m.right)));
  const std::int16_t t = snapy(cut16(fonty(m.top))), b = snapy(cut16(fonty(m.bottom)));
  const TPoint corners[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
  int c = o.ncontours + 1;
  for (const TPoint &p : corners) {
    appendnode(c, p.x, p.y, zero, zero);
    c = o.ncontours;
  }
}

// A new closed contour through the nodes (the last repeating the first), as the drawing tools
// add one: node after node, each new segment turned quadratic in a TrueType outline.
void addcurvecontour(const std::vector<Tfreehandnode> &nodes) {
  Tnodes &o = outline;
  int c = o.ncontours + 1;
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    const Tfreehandnode &nd = nodes[k];
    appendnode(c, nd.p.x, nd.p.y, cutpoint(nd.in), cutpoint(nd.out));
    c = o.ncontours;
    if (k > 0) cubictoquad(o, c, o.ccount[c]);
  }
  int first = pointindex(o, c, 1), last = pointindex(o, c, o.ccount[c]);
  o.pt3[first] = o.pt3[last];
  o.pt2[last] = o.pt2[first];
  updatecontour(o, c);
  marksmooth(o);
}

void ellipseup() {
  const ui::Rect &m = marquee;
  const std::int32_t hx = clamp32(roundhalfeven(double(std::int64_t(fontx(m.right)) - fontx(m.left)) / 4.0));
  const std::int32_t hy =
      clamp32(roundhalfeven(double(std::int64_t(fonty(m.top)) - fonty(m.bottom)) * 0.551784 / 2.0));
  const std::int32_t cx = std::int32_t(m.left + roundhalfeven((m.right - m.left) / 2.0));
  const std::int32_t cy = std::int32_t(m.top + roundhalfeven((m.bottom - m.top) / 2.0));
  const TPoint top{cut16(fontx(cx)), snapy(cut16(fonty(m.top)))};
  addcurvecontour({
      {top, {-hx, 0}, {hx, 0}},
      {{snapx(cut16(fontx(m.right))), cut16(fonty(cy))}, {0, hy}, {0, -hy}},
      {{cut16(fontx(cx)), snapy(cut16(fonty(m.bottom)))}, {hx, 0}, {-hx, 0}},
      {{snapx(cut16(fontx(m.left))), cut16(fonty(cy))}, {0, -hy}, {0, hy}},
      {top, {-hx, 0}, {hx, 0}},
  });
}

void shapeup(int, int) {
  if (dragmode != toolrectangle && dragmode != toolellipse) return;
  const bool ellipse = dragmode == toolellipse;
  dragmode = dmidle;
  // A click draws nothing.
  if (marquee.width() == 0 && marquee.height() == 0) return;
  // The room was checked at the press; the outline may have changed since only through this
  // gesture, which adds nothing before here.
  if (!toolroom(5, 1, ellipse ? 4 : 0) || !decomposeagreed()) return;
  beginreleaseedit();
  outline.modified = true;
  if (ellipse)
    ellipseup();
  else
    rectangleup();
}

// ---- Ruler ----

ui::Rect rulerdown(int x, int y) {
  dragmode = toolruler;
  dragging = 1;
  setdragpos(downpos);
  int hc = 0, hn = 0;
  bool isnode = true;
  if (hittestpoint(x, y, sensitivity, hc, hn, isnode)) {
    curcontour = std::uint16_t(hc);
    curpoint = std::uint16_t(hn);
    curisnode = isnode ? 1 : 0;
    int i = pointindex(outline, hc, hn);
    downpos = isnode ? outline.pt[i] : outline.pt4[i];
  }
  return wholeview();
}

ui::Rect rulerdrag(int x, int y, ui::Shiftstate) {
  if (dragmode != toolruler || !dragging) return norepaint;
  ui::Rect old = linebox(downpos, dragpoint());
  TPoint end{fontx(x), fonty(y)};
  int hc = 0, hn = 0;
  bool isnode = true;
  if (hittestpoint(x, y, sensitivity, hc, hn, isnode)) {
    int i = pointindex(outline, hc, hn);
    end = isnode ? outline.pt[i] : outline.pt4[i];
  }
  setdragpos(end);
  editorhost().showreadout(dragpos.x, dragpos.y, false);
  return ui::inflated(unite(old, linebox(downpos, dragpoint())), 8);
}

// ---- Glue, Rotate, Stretch, Skew, Freehand, Knife, Stroke ----

// The Freehand stroke as exactly as the mouse gave it (font units before rounding), beside the
// rounded one that the paint draws, and the last pixel the mouse reported.
std::vector<Tfreehandpoint> freehandexact;
ui::Point freehandlast{0, 0};

// The font position of a pixel, unrounded but kept within 16 bits as every stored one is.
Tfreehandpoint exactposition(int x, int y) {
  return {std::clamp(exactfontx(x), -32768.0, 32767.0),
          std::clamp(exactfonty(y), -32768.0, 32767.0)};
}

ui::Rect gesturedown(int x, int y) {
  dragmode = std::int16_t(curtool);
  dragging = 1;
  setdragpos(downpos);
  if (curtool == toolglue) {
    int hc = 0, hn = 0;
    bool isnode = true;
    if (hittestpoint(x, y, sensitivity, hc, hn, isnode)) {
      curcontour = std::uint16_t(hc);
      curpoint = std::uint16_t(hn);
      curisnode = isnode ? 1 : 0;
      int i = pointindex(outline, hc, hn);
      downpos = isnode ? outline.pt[i] : outline.pt4[i];
    }
  } else if (curtool == toolfreehand) {
    freehandcount = 1;
    freehandstroke[1] = cutpoint(downpos);
    freehandexact.assign(1, exactposition(x, y));
    freehandlast = {x, y};
  } else if (curtool == toolknife) {
    knifecut = 0;
  }
  return wholeview();
}

ui::Rect gesturedrag(int x, int y, ui::Shiftstate) {
  if (dragmode != curtool || !dragging) return norepaint;
  TPoint m{mousefx(x), mousefy(y)};
  setdragpos(m);
  if (curtool == toolfreehand && freehandcount < maxfreehandpoints) {
    // Every pixel the mouse reports counts, also where a unit holds several of them.
    if (freehandcount == 0 || freehandlast.x != x || freehandlast.y != y) {
      freehandstroke[++freehandcount] = m;
      freehandexact.resize(std::size_t(freehandcount - 1));
      freehandexact.push_back(exactposition(x, y));
      freehandlast = {x, y};
    }
  } else if (curtool == toolknife && !knifecut && hovertest(x, y)) {
    // The knife has crossed the drawn outline.
    knifecut = 1;
  }
  return wholeview();
}

// After Glue, Freehand or Knife changed the outline: its points are numbered anew.
void contourschanged() {
  outline.modified = true;
  clearselection(outline);
  nselected = 0;
  nocurrent();
}

// Glue: the pressed open end, released on an open end it can join, joins it there.
void glueup(int x, int y) {
  Tnodes &o = outline;
  int c = 0, n = 0, joined = 0;
  if (!gesture.moved || !gluetarget(x, y, c, n) || !decomposeagreed()) return;
  beginreleaseedit();
  glueends(o, curcontour, curpoint, c, n, joined);
  contourschanged();
}

// A new closed contour of quadratic pieces: each node carries the control points of the pieces
// to the next, with an implied point between two of them.
void addquadraticcontour(const std::vector<Tfreehandnode> &nodes) {
  Tnodes &o = outline;
  int c = o.ncontours + 1;
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    const Tfreehandnode &nd = nodes[k];
    const bool closing = k + 1 == nodes.size();
    for (std::size_t j = 0; j < (closing ? 1 : std::max<std::size_t>(nd.ctrl.size(), 1)); ++j) {
      int i = appendnode(c, nd.p.x, nd.p.y, zero, zero);
      c = o.ncontours;
      if (!i) return;
      const bool ctrl = !closing && j < nd.ctrl.size();
      o.pflag[i] = std::uint8_t((j == 0 ? pfnode : 0) | (ctrl ? pfctrl : 0));
      o.pt4[i] = ctrl ? cutpoint(nd.ctrl[j]) : zero;
    }
  }
  updatecontour(o, c);
  marksmooth(o);
}

// The points a fitted contour takes in the outline.
int freehandpoints(const std::vector<Tfreehandnode> &nodes) {
  int points = 0;
  for (const Tfreehandnode &nd : nodes) points += std::max<int>(int(nd.ctrl.size()), 1);
  return points;
}

// Freehand: the stroke, as exactly as the mouse gave it, becomes a closed contour fitted within
// about a pixel and a half of it (the mouse reports whole pixels and jitters by one: a closer fit
// would take that for the shape), of TrueType pieces in a quadratic outline; a composite glyph
// is decomposed first when the user agrees.
void freehandup() {
  if (zoom <= 0) return;
  const int count = std::min<int>(int(freehandexact.size()), maxfreehandpoints);
  const bool quadratic = !outline.pscurves;
  // Corners are turns made within a few pixels.
  std::vector<Tfreehandnode> nodes =
      fitfreehand(freehandexact.data(), count, 1.5 / zoom, 6 / zoom, quadratic);
  const int k = int(nodes.size()), points = freehandpoints(nodes);
  if (points < 3) return;
  if (quadratic ? !toolroom(points, 1, 0) : !toolroom(k, 1, k - 1)) return;
  if (!decomposeagreed()) return;
  beginreleaseedit();
  if (quadratic)
    addquadraticcontour(nodes);
  else
    addcurvecontour(nodes);
  contourschanged();
}

// Knife: the line from the press to the release cuts what it crosses; a composite glyph is
// decomposed first when the user agrees.
void knifeup(int x, int y) {
  Tnodes &o = outline;
  const TPoint a = downpos, b{mousefx(x), mousefy(y)};
  if (!knifewouldcut(o, a, b) || !decomposeagreed()) return;
  // The step is taken only when the cut is made: a limit may still refuse it.
  begindrag();
  if (!cutoutline(o, a, b)) {
    canceldragsnapshot();
    return;
  }
  if (o.ncomponents > 0) decomposeglyph();
  commitdrag();
  contourschanged();
}

void gestureup(int x, int y) {
  const bool transform = curtool == toolrotate || curtool == toolstretch || curtool == toolskew;
  if (transform && dragmode == curtool && outline.ncomponents > 0 && nselected > 0 && gesture.moved) {
    // A selection of a composite glyph: its components move by the gesture.
    beginedit();
    nocurrent();
    movecomponents(fontx(x) - downpos.x, fonty(y) - downpos.y);
  }
  if (dragmode == curtool) {
    if (curtool == toolglue) glueup(x, y);
    if (curtool == toolfreehand) freehandup();
    if (curtool == toolknife) knifeup(x, y);
  }
  if (dragmode == curtool) dragmode = dmidle;
}

void rulerup(int, int) {
  if (dragmode == toolruler) dragmode = dmidle;
}

// Each drawing tool's handlers for the three phases of a gesture. `placespoint`: the press puts a
// point where the mouse goes down, so a place the font cannot hold is refused rather than
// wrapped to the other side. `addsatpress`: the press adds to the outline, so a composite glyph
// is decomposed first, when the user agrees, in the step the press's edit joins.
struct Tdrawtool {
  std::int32_t tool;
  ui::Rect (*down)(int x, int y);
  ui::Rect (*drag)(int x, int y, ui::Shiftstate shift);
  void (*up)(int x, int y);
  bool placespoint;
  bool addsatpress;
};

constexpr Tdrawtool drawtools[] = {
    {toolpen, pendown, pendrag, penup, true, true},
    {toolcorner, curvedown, curvedrag, nullptr, true, true},
    {toolsmooth, curvedown, curvedrag, nullptr, true, true},
    {toolon, ondown, ondrag, nullptr, true, true},
    {tooloff, ondown, ondrag, nullptr, true, true},
    {toolline, linedown, linedrag, lineup, true, false},
    {toolrectangle, shapedown, shapedrag, shapeup, true, false},
    {toolellipse, shapedown, shapedrag, shapeup, true, false},
    {toolruler, rulerdown, rulerdrag, rulerup, false, false},
    {toolglue, gesturedown, gesturedrag, gestureup, false, false},
    {toolrotate, gesturedown, gesturedrag, gestureup, false, false},
    {toolstretch, gesturedown, gesturedrag, gestureup, false, false},
    {toolskew, gesturedown, gesturedrag, gestureup, false, false},
    {toolfreehand, gesturedown, gesturedrag, gestureup, false, false},
    {toolknife, gesturedown, gesturedrag, gestureup, false, false},
    {toolstroke, gesturedown, gesturedrag, gestureup, false, false},
};

// The current tool's entry; none for Select and Touch-up, which are not drawing tools.
const Tdrawtool *currentdrawtool() {
  for (const Tdrawtool &t : drawtools)
    if (t.tool == curtool) return &t;
  return nullptr;
}

}  // namespace

ui::Rect drawdown(int x, int y, ui::Shiftstate) {
  const Tdrawtool *tool = currentdrawtool();
  if (!tool) return norepaint;
  if (tool->placespoint && !rectfits(pointrect(downpos), 0, 0)) {
    showmessagebox(outofrangemessage, "Error", mbOK | mbIconWarning);
    return refuse();
  }
  if (tool->addsatpress && outline.ncomponents > 0) {
    if (!decomposeagreed()) return refuse();
    beginedit();
    decomposeglyph();
    decomposedatpress = true;
  }
  const ui::Rect r = tool->down(x, y);
  decomposedatpress = false;
  return r;
}

ui::Rect drawdrag(int x, int y, ui::Shiftstate shift) {
  const Tdrawtool *tool = currentdrawtool();
  return tool ? tool->drag(x, y, shift) : norepaint;
}

ui::Rect drawup(int x, int y) {
  // A release whose press went elsewhere ends nothing here.
  if (!dragging) return widenrect(marquee);
  const Tdrawtool *tool = currentdrawtool();
  if (tool && tool->up) tool->up(x, y);
  if (curtool != toolpen && (dragmode == dminhandle || dragmode == dmouthandle)) dragmode = dmidle;
  if (dragmode >= dmcornerinsert && dragmode <= dmctrlinsert) {
    dragging = 0;
    dragmode = dmidle;
  }
  return widenrect(marquee);
}

}  // namespace tools
