/*
 * Mouse hit tests and repaint areas for the glyph in the edit buffer, in screen pixels mapped
 * through screenx and screeny. pointmode decides what a hit can land on. In mode 1 that is the
 * stored positions and the handle ends pt + pt2 and pt + pt3; in other modes it is nodes and, for
 * points flagged as controls, their pt4. findsegment samples segments in font units and returns
 * the split record at the point found. The helpers at the end rewrite handles and controls of
 * `outline`, one of them measured against `lastoutline`.
 */
#include "editor/hittest.h"

#include <algorithm>
#include <cmath>

#include "editor/currentglyph.h"
#include "editor/host.h"
#include "editor/paint.h"
#include "editor/view.h"
#include "editor/viewsettings.h"

// Mode 1 shows handles, and any other value shows pt4 control points; the start-up value is 2.
std::uint8_t pointmode = 2;
// This holds the last result of hovertest, so the cursor is set only when the result changes.
bool hovering = false;

namespace {

bool hitat(int x, int y, int s, TPoint p) { return hitnear(x, y, screenx(p.x), screeny(p.y), s); }

bool inrect(std::int64_t x, std::int64_t y, std::int64_t l, std::int64_t b, std::int64_t r,
            std::int64_t t) {
  return x >= l && x <= r && y >= b && y <= t;
}

}  // namespace

// The test uses a square of half-side s with its edges included. The bounds are widened to 64 bits
// so that px + s cannot overflow.
bool hitnear(int x, int y, int px, int py, int s) {
  return std::int64_t(px) - s <= x && x <= std::int64_t(px) + s && std::int64_t(py) - s <= y &&
         y <= std::int64_t(py) + s;
}

bool hitnode(int x, int y, int s, int c, int n) {
  const Tnodes &o = outline;
  if (!validpoint(o, c, n)) return false;
  return hitat(x, y, s, o.pt[pointindex(o, c, n)]);
}

bool hitpointorctrl(int x, int y, int s, bool usenode, int c, int n) {
  const Tnodes &o = outline;
  if (!validpoint(o, c, n)) return false;
  int i = pointindex(o, c, n);
  return hitat(x, y, s, usenode || pointmode == 1 ? o.pt[i] : o.pt4[i]);
}

int hithandle(int x, int y, int s) {
  const Tnodes &o = outline;
  if (pointmode != 1 || !validpoint(o, curcontour, curpoint)) return 0;
  int i = pointindex(o, curcontour, curpoint);
  // This returns 2 for the end at pt + pt3 and 3 for pt + pt2. They are tried in that order, so
  // where both ends meet, 2 wins. A zero handle lies on the node and is never taken.
  if (hitat(x, y, s, addp(o.pt[i], o.pt3[i])) && !iszero(o.pt3[i])) return 2;
  if (hitat(x, y, s, addp(o.pt[i], o.pt2[i])) && !iszero(o.pt2[i])) return 3;
  return 0;
}

int hitopenend(int x, int y, int s) {
  const Tnodes &o = outline;
  for (int c = 1; c <= o.ncontours; ++c) {
    // Only the last point of each open contour is tested, and the lowest-numbered contour hit is
    // returned.
    if (o.ccount[c] < 1 || contourclosed(o, c)) continue;
    int i = pointindex(o, c, o.ccount[c]);
    TPoint p = pointmode != 1 && (o.pflag[i] & pfctrl) ? o.pt4[i] : o.pt[i];
    if (hitat(x, y, s, p)) return c;
  }
  return 0;
}

namespace {

// The first hit in contour and point order wins. Within one point, the position is tried before
// its pt4, so a node lying over its control is taken. With selectedonly, a position in mode 1
// counts when either selection flag is set; in other modes only pfselected counts for nodes and
// only pfctrlselected for controls.
bool searchpoints(int x, int y, int s, int &c, int &n, bool &isnode, bool selectedonly) {
  const Tnodes &o = outline;
  bool nodes = pointmode == 1;
  for (int cc = 1; cc <= o.ncontours; ++cc) {
    for (int nn = 1; nn <= o.ccount[cc]; ++nn) {
      int i = pointindex(o, cc, nn);
      std::uint8_t f = o.pflag[i];
      bool position;
      if (nodes)
        position = !selectedonly || (f & (pfselected | pfctrlselected));
      else
        position = (f & pfnode) && (!selectedonly || (f & pfselected));
      if (position && hitat(x, y, s, o.pt[i])) {
        c = cc;
        n = nn;
        isnode = true;
        return true;
      }
      if (!nodes && (f & pfctrl) && (!selectedonly || (f & pfctrlselected)) &&
          hitat(x, y, s, o.pt4[i])) {
        c = cc;
        n = nn;
        isnode = false;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool hittestpoint(int x, int y, int s, int &c, int &n, bool &isnode) {
  return searchpoints(x, y, s, c, n, isnode, false);
}

bool hittestttpoint(int x, int y, int s, int &c, int &n, bool &isnode) {
  return searchpoints(x, y, s, c, n, isnode, true);
}

bool findsegment(std::int32_t &x, std::int32_t &y, Tsplitrecord &split, bool &half, int &n,
                 int &c, double scale) {
  if (!(scale > 0) || !std::isfinite(scale)) return false;
  const Tnodes &o = outline;
  const bool cubic = o.pscurves;
  // Three screen pixels in font units.
  std::int64_t tol = roundhalfeven(3.0 / scale);
  // Example: at scale 1, tol is 3 and nearby is 1. At scale 0.25, tol is 12 and nearby is 6. At
  // scale 2, 1.5 rounds to 2 and nearby is 1.
  std::int64_t px = x, py = y, nearby = tol / 2;
  for (int cc = 1; cc <= o.ncontours; ++cc) {
    int cnt = o.ccount[cc];
    if (cnt <= 1) continue;
    for (int j = 1; j <= cnt - 1; ++j) {
      int i = pointindex(o, cc, j);
      TPoint p0 = o.pt[i], p3 = o.pt[i + 1];
      std::int64_t l = std::min(p0.x, p3.x), r = std::max(p0.x, p3.x);
      std::int64_t b = std::min(p0.y, p3.y), t = std::max(p0.y, p3.y);
      auto extend = [&](TPoint q) {
        l = std::min<std::int64_t>(l, q.x);
        r = std::max<std::int64_t>(r, q.x);
        b = std::min<std::int64_t>(b, q.y);
        t = std::max<std::int64_t>(t, q.y);
      };
      TPoint c1{}, c2{}, ctrl{};
      bool hasctrl = false;
      std::int32_t length;
      // A cubic segment takes the start's pt2 handle and the end's pt3 handle. A quadratic one
      // uses the start's pt4 when it is flagged as a control. Otherwise it is a straight line
      // written as a quadratic whose control sits on the end.
      if (cubic) {
        c1 = addp(p0, o.pt2[i]);
        c2 = addp(p3, o.pt3[i + 1]);
        extend(c1);
        extend(c2);
        length = polylength(p0, c1, c2, p3);
      } else if (o.pflag[i] & pfctrl) {
        ctrl = o.pt4[i];
        hasctrl = true;
        extend(ctrl);
        length = polylength(p0, ctrl, ctrl, p3);
      } else {
        length = polylength(p0, p3, p3, p3);
      }
      // The curve lies inside the box of its ends and controls, so a click more than tol outside
      // that box cannot be near it.
      if (!inrect(px, py, l - tol, b - tol, r + tol, t + tol)) continue;
      // This takes about one sample per screen pixel of control-polygon length. At scale 0.5, a
      // polygon 200 units long gives 100 samples at t = 0.01 up to 1. t = 0 is never sampled, and
      // a count of 0 samples nothing.
      std::int64_t count = roundhalfeven(scale * length);
      bool remembered = false;
      TPoint keep{};
      Tsplitrecord keepsplit{};
      double keept = 0;
      for (std::int64_t k = 1; k <= count; ++k) {
        double tt = double(k) / double(count);
        Tsplitrecord sp{};
        TPoint s = cubic     ? evalcubic(Tcubic{p0, c1, c2, p3}, tt, sp)
                   : hasctrl ? evalquad(p0, ctrl, p3, tt, sp)
                             : evalquad(p0, p3, p3, tt, sp);
        // A sample within one unit of the click ends the search; failing that, the last sample
        // within nearby is the one kept.
        if (inrect(s.x, s.y, px - 1, py - 1, px + 1, py + 1)) {
          remembered = true;
          keep = s;
          keepsplit = sp;
          keept = tt;
          break;
        }
        if (inrect(s.x, s.y, px - nearby, py - nearby, px + nearby, py + nearby)) {
          remembered = true;
          keep = s;
          keepsplit = sp;
          keept = tt;
        }
      }
      if (remembered) {
        x = keep.x;
        y = keep.y;
        split = keepsplit;
        half = cubic || keept <= 0.5;
        n = j;
        c = cc;
        return true;
      }
    }
  }
  return false;
}

draw::Pixel pixelat(const draw::Bitmap &bitmap, int x, int y) {
  draw::Pixel p = bitmap.pixel(x, y);
  const draw::Pixel white{255, 255, 255, 255};
  // With smoothcontours, any neutral grey darker than 230, apart from the two excluded levels,
  // counts as black ink. Every other pixel is returned as it is.
  if (smoothcontours && !(p == white) && p.red == p.green && p.green == p.blue && p.red < 230 &&
      p.red != 35 && p.red != 187)
    return draw::Pixel{0, 0, 0, 255};
  return p;
}

bool hovertest(int x, int y) {
  bool result = false;
  const draw::Bitmap &b = viewbitmap;
  if (x >= 3 && y >= 3 && x <= b.width() - 4 && y <= b.height() - 4) {
    // The result is true when black ink lies within two pixels of the cursor and no point is hit
    // there. Near the bitmap's edge it stays false.
    bool ink = false;
    const draw::Pixel black{0, 0, 0, 255};
    for (int dy = -2; dy <= 2 && !ink; ++dy)
      for (int dx = -2; dx <= 2 && !ink; ++dx) ink = pixelat(b, x + dx, y + dy) == black;
    int c = 0, n = 0;
    bool isnode = false;
    result = ink && !hittestpoint(x, y, sensitivity, c, n, isnode);
  }
  if (result != hovering) {
    if (result)
      editorhost().setcursor(Tviewcursor::overpoint);
    else
      editorhost().setcursor(Tviewcursor::arrow);
  }
  hovering = result;
  return result;
}

int previndex(int c, int n) { return prevpoint(outline, c, n); }

int nextindex(int c, int n) { return nextpoint(outline, c, n); }

// This moves n to the previous point number and returns its slot. When there is none, n is kept
// and 0 is returned; stepnextpoint does the same forwards.
int stepprevpoint(int &c, int &n) {
  int k = prevnumber(outline, c, n);
  if (k == 0) return 0;
  n = k;
  return pointindex(outline, c, n);
}

int stepnextpoint(int &c, int &n) {
  int k = nextnumber(outline, c, n);
  if (k == 0) return 0;
  n = k;
  return pointindex(outline, c, n);
}

ui::Rect pointbox(int c, int n) {
  const Tnodes &o = outline;
  if (c == 0 || n == 0 || !validpoint(o, c, n)) return ui::Rect{};
  TPoint p = o.pt[pointindex(o, c, n)];
  int sx = screenx(p.x), sy = screeny(p.y);
  return ui::Rect{sx - 4, sy - 4, sx + 4, sy + 4};
}

void extendscreenbox(ui::Rect &r, int x, int y) {
  r.left = std::min(r.left, x - 4);
  r.top = std::min(r.top, y - 4);
  r.right = std::max(r.right, x + 4);
  r.bottom = std::max(r.bottom, y + 4);
}

ui::Rect widenrect(const ui::Rect &r) {
  return ui::Rect{r.left - 6, r.top - 6, r.right + 6, r.bottom + 6};
}

// This gives the screen area to repaint when point (c, n) moves. It covers the point's box and
// every point, control and (in mode 1) handle end back to the node before and on to the node
// after, plus one point beyond each of those nodes.
ui::Rect pointdirtyrect(int c, int n) {
  const Tnodes &o = outline;
  if (c == 0 || n == 0 || !validpoint(o, c, n)) return ui::Rect{};
  ui::Rect r = pointbox(c, n);
  const bool nodes = pointmode == 1;
  const int cnt = o.ccount[c];
  auto ext = [&](TPoint p) { extendscreenbox(r, screenx(p.x), screeny(p.y)); };
  auto inend = [&](int i) { ext(addp(o.pt[i], o.pt3[i])); };
  auto outend = [&](int i) { ext(addp(o.pt[i], o.pt2[i])); };
  auto ctrl = [&](int i) {
    if (o.pflag[i] & pfctrl) ext(o.pt4[i]);
  };
  // The walks stop at the next node, and never go round the contour more than once.
  const int maxsteps = cnt;

  // Backwards, to the node before.
  int cc = c, nn = n;
  for (int steps = 0;;) {
    int i = pointindex(o, cc, nn);
    if (nodes) {
      inend(i);
      if (nn < cnt) outend(i);
    } else {
      ctrl(i);
    }
    int j = stepprevpoint(cc, nn);
    if (j == 0) break;
    ext(o.pt[j]);
    if (nodes) {
      outend(j);
      inend(j);
    } else {
      ctrl(j);
    }
    // The walk stops at a node, or after cnt steps when the contour has no node.
    if ((o.pflag[j] & pfnode) || ++steps >= maxsteps) break;
  }
  if (int k = previndex(cc, nn)) {
    ext(o.pt[k]);
    ctrl(k);
  }

  // Forwards, to the node after.
  cc = c;
  nn = n;
  for (int steps = 0;;) {
    int i = pointindex(o, cc, nn);
    ctrl(i);
    if (nodes) outend(i);
    int j = stepnextpoint(cc, nn);
    if (j == 0) break;
    ext(o.pt[j]);
    ctrl(j);
    if (nodes) {
      inend(j);
      outend(j);
    }
    if ((o.pflag[j] & pfnode) || ++steps >= maxsteps) break;
  }
  if (int k = nextindex(cc, nn)) {
    ext(o.pt[k]);
    ctrl(k);
  }
  if (nn == cnt - 1) {
    int last = pointindex(o, c, cnt);
    ext(o.pt[last]);
    ctrl(last);
  }

  // A filled open contour is closed from its last point to its first.
  if ((previewfill || kernmode) && !contourclosed(o, c)) {
    ext(o.pt[pointindex(o, c, 1)]);
    ext(o.pt[pointindex(o, c, cnt)]);
  }
  return r;
}

// This moves the controls of point n and of the point before it (prevpoint's slot when n is 1,
// skipped when that slot is 0) by how far the node has moved since lastoutline. Each control is
// rebuilt from lastoutline's pt4, so calling this again during one drag gives the same result.
void movectrlwithnode(int c, int n) {
  Tnodes &o = outline;
  const Tnodes &last = lastoutline;
  if (!validpoint(o, c, n)) return;
  int i = pointindex(o, c, n);
  int before = n == 1 ? prevpoint(o, c, 1) : i - 1;
  std::int64_t dx = cut16(std::int64_t(o.pt[i].x) - last.pt[i].x);
  std::int64_t dy = cut16(std::int64_t(o.pt[i].y) - last.pt[i].y);
  auto move = [&](int k) {
    if (k < 1) return;
    const TPoint was = last.pt4[k];
    o.pt4[k] = TPoint{cut16(was.x + dx), cut16(was.y + dy)};
  };
  move(i);
  if (before != i) move(before);
}

// This turns the handles onto one line through the node, each keeping its length. When both may
// change, the direction is the truncated half of out - in; a fixed in makes the direction -in, and
// a fixed out makes it out. Example: in (-10, 0) and out (0, 20) give direction (5, 10), so out
// becomes (9, 18) and in becomes (-4, -9).
void alignhandles(TPoint &in, TPoint &out, bool adjustin, bool adjustout) {
  std::int32_t ix = cut16(in.x), iy = cut16(in.y), ox = cut16(out.x), oy = cut16(out.y);
  double li = std::sqrt(double(ix) * ix + double(iy) * iy);
  double lo = std::sqrt(double(ox) * ox + double(oy) * oy);
  std::int32_t dx = (ox - ix) / 2, dy = (oy - iy) / 2;
  if (dx == 0 && dy == 0) return;
  if (!adjustin) {
    dx = -ix;
    dy = -iy;
  }
  if (!adjustout) {
    dx = ox;
    dy = oy;
  }
  double l = std::sqrt(double(dx) * dx + double(dy) * dy);
  // A direction without length leaves both handles as they are.
  if (!(l > 0)) return;
  if (adjustout)
    out = TPoint{cut16(roundhalfeven(lo / l * dx)), cut16(roundhalfeven(lo / l * dy))};
  if (adjustin)
    in = TPoint{cut16(-roundhalfeven(li / l * dx)), cut16(-roundhalfeven(li / l * dy))};
}

// Both handles become plus and minus the truncated half of out - in, so their lengths are not
// kept. Example: in (-10, 0) and out (0, 20) give out (5, 10) and in (-5, -10).
void equalizehandles(TPoint &in, TPoint &out) {
  std::int32_t dx = (cut16(out.x) - cut16(in.x)) / 2, dy = (cut16(out.y) - cut16(in.y)) / 2;
  if (dx == 0 && dy == 0) return;
  out = TPoint{cut16(dx), cut16(dy)};
  in = TPoint{cut16(-dx), cut16(-dy)};
}

namespace {

// This acts on the current point, with i as the slot whose handles are read and written, and does
// nothing when either handle is zero. second turns pt3 against pt2; otherwise pt2 is turned
// against pt3. The control on the turned side is then recomputed before updatecontour.
void alignhandleof(int i, bool second) {
  Tnodes &o = outline;
  int c = curcontour, n = curpoint;
  if (!validpoint(o, c, n) || i < 1 || i > int(o.pt.size())) return;
  if (iszero(o.pt3[i]) || iszero(o.pt2[i])) return;
  TPoint in = o.pt3[i], out = o.pt2[i];
  if (second) {
    alignhandles(in, out, true, false);
    o.pt3[i] = in;
    ctrlfromprevhandle(o, c, n);
  } else {
    alignhandles(in, out, false, true);
    o.pt2[i] = out;
    ctrlfromhandle(o, c, n);
  }
  updatecontour(o, c);
  // For the first point of a closed contour, the last point takes the same two handles.
  if (n == 1 && contourclosed(o, c)) {
    int last = pointindex(o, c, o.ccount[c]);
    o.pt3[last] = o.pt3[i];
    o.pt2[last] = o.pt2[i];
  }
}

}  // namespace

void alignsecondhandle(int i) { alignhandleof(i, true); }

void alignfirsthandle(int i) { alignhandleof(i, false); }

void resethitteststate() {
  pointmode = 2;
  hovering = false;
}
