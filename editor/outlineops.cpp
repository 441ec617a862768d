/*
 * Editing operations on a Tnodes record, addressed by contour c, point number n and slot i:
 * stepping round contours, moving and transforming, adding, inserting and deleting points, the pen
 * tool's steps, reversing contours, cubic-to-quadratic conversion, selection and the clipboard
 * copy. A point holds a position pt, an out-handle pt2 and an in-handle pt3 as offsets from it,
 * and on quadratic outlines (pscurves false) a control point pt4. On quadratic records the control
 * points lead: updatecontour derives the implied points' positions and all handles from them, and
 * ctrlfromhandle and ctrlfromprevhandle carry an edited handle back. Changes that could overflow
 * 16 bits or the point limits are checked first with movefits or roomfor.
 */
#include "editor/outlineops.h"

#include <algorithm>
#include <cstring>

#include "editor/curves.h"
#include "model/outlinebuild.h"

namespace {

// The conversion of one cubic segment writes no control point past this slot.
constexpr int lastconvertslot = 15984;

TPoint subp(TPoint a, TPoint b) {
  return {clamp32(std::int64_t(a.x) - b.x), clamp32(std::int64_t(a.y) - b.y)};
}
TPoint negp(TPoint a) { return {clamp32(-std::int64_t(a.x)), clamp32(-std::int64_t(a.y))}; }
TPoint cutp(TPoint a) { return {cut16(a.x), cut16(a.y)}; }

// round(v * 2 / 3) per coordinate: a control point offset turned into a cubic handle.
TPoint twothirds(TPoint v) {
  // Example: (3, -4) gives (2, -3), as 2 and -8/3 round to 2 and -3.
  return {clamp32(roundhalfeven(double(v.x) * 2.0 / 3.0)), clamp32(roundhalfeven(double(v.y) * 2.0 / 3.0))};
}
// p + round(h * 3 / 2) per coordinate, cut to 16 bits: a control point from a handle.
TPoint ctrlfrom(TPoint p, TPoint h) {
  // Example: p = (100, 0) and h = (3, 5) give (104, 8), as 4.5 rounds to 4 and 7.5 to 8.
  return {cut16(std::int64_t(p.x) + roundhalfeven(double(h.x) * 3.0 / 2.0)),
          cut16(std::int64_t(p.y) + roundhalfeven(double(h.y) * 3.0 / 2.0))};
}

// 10 a / b rounded to the nearest whole number, halves to even, b not 0; a and b are 16-bit.
// Exact in integers: the quotient in doubles, rounded the same way, gives the same number, as
// no quotient of 16-bit values lies close enough to a half for the division to cross it.
int tenthsratio(int a, int b) {
  int n = 10 * a, d = b;
  if (d < 0) {
    n = -n;
    d = -d;
  }
  // Example: a = 3, b = 4 give q = 7, rem = 2; twice equals d and q is odd, so the result is 8.
  // With a = -1, b = 4, q = -2 and rem = -2 become q = -3 and rem = 2; -3 is odd, so the result is
  // -2.
  int q = n / d, rem = n % d;
  if (rem < 0) {  // floor division
    --q;
    rem += d;
  }
  int twice = 2 * rem;
  if (twice > d || (twice == d && (q & 1))) ++q;
  return q;
}

// The caller has checked the new offset with movefits.
void movecomponent(TNcomp &comp, std::int32_t dx, std::int32_t dy) {
  comp.dx = cut16(std::int64_t(comp.dx.get()) + dx);
  comp.dy = cut16(std::int64_t(comp.dy.get()) + dy);
}

// cubictoquad with the reason it did nothing: a limit (refused) or the segment itself.
int converttoquad(Tnodes &r, int c, int n, bool &refused) {
  refused = false;
  // Only a quadratic record's last segment, from point n - 1 to point n = count, is converted; if
  // both of its handles are zero, the segment is straight and stays as it is.
  if (r.pscurves || !validcontour(r, c) || n < 2 || n != countof(r, c)) return 0;
  int start = slotof(r, c, n - 1), end = start + 1;
  const Tnodes &k0 = r;  // reads that must not count as writes (a refusal leaves the record as it was)
  if (iszero(k0.pt2[start]) && iszero(k0.pt3[end])) return 0;
  Tcubic cubic{k0.pt[start], addp(k0.pt[start], k0.pt2[start]), addp(k0.pt[end], k0.pt3[end]), k0.pt[end]};
  Tquadlist list = cubictoquads(cubic);
  // e[1] and e[k] are the segment's ends and e[2..k-1] its quadratic control points; a control
  // point equal to an end is dropped below.
  TPoint *e = list.pts;  // 1-based
  int k = list.count;
  if (k >= 2 && samepoint(e[1], e[2])) {
    for (int j = 1; j < k; ++j) e[j] = e[j + 1];
    --k;
  }
  if (k > 1 && samepoint(e[k], e[k - 1])) --k;
  if (k < 2) return 0;
  // Both limits are checked before anything changes.
  if (k >= 3 && start + k - 3 > lastconvertslot) {
    refused = true;
    return 0;
  }
  // The k - 2 control points take slots start to start + k - 3, and the far end one slot more.
  // That is k - 1 slots where there were two, so k - 3 new slots are needed.
  if (k > 3 && !roomfor(r, k - 3, 0)) {
    refused = true;
    return 0;
  }
  TPoint oldout = k0.pt2[end];
  if (k == 2) {
    // The control point fell on an end: the segment is a straight line between two nodes.
    r.pt[start] = e[1];
    r.pflag[start] = pfnode;
    r.pt[end] = e[2];
    r.pflag[end] = pfnode;
    r.pt2[end] = oldout;
    return 1;
  }
  // The first slot keeps the start and the first control point. Each later slot holds a control
  // point and an implied point between it and the control point before. The last slot holds the
  // far end with its old out-handle.
  r.pt[start] = e[1];
  r.pflag[start] = pfnewcontour;
  if (k > 3) growcontour(r, c, k - 3);
  for (int j = 1; j <= k - 2; ++j) {
    int i = start + j - 1;
    r.pt4[i] = cutp(e[j + 1]);
    if (j == 1) {
      r.pflag[i] = pfnewcontour;
    } else {
      auto half = [](std::int32_t a, std::int32_t b) {
        std::int16_t a16 = cut16(a), b16 = cut16(b);
        // Example: 10 and 15 give 12, and 10 and 5 give 8, with the half truncated towards zero on
        // 16-bit values.
        return cut16(a16 + (b16 - a16) / 2);
      };
      r.pt[i] = {half(e[j].x, e[j + 1].x), half(e[j].y, e[j + 1].y)};
      r.pflag[i] = pfctrl;
    }
  }
  int last = start + k - 2;
  r.pt[last] = e[k];
  r.pflag[last] = pfnode;
  r.pt2[last] = oldout;
  return k - 1;
}

}  // namespace

// ---- Indices and stepping ----

int pointindex(const Tnodes &rec, int c, int n) {
  if (c < 1 || c > int(maxcontours)) return 0;
  return rec.cstart[c] + n - 1;
}

int prevnumber(const Tnodes &rec, int c, int n) {
  if (!validcontour(rec, c)) return 0;
  int cnt = countof(rec, c);
  if (cnt < 2) return 1;
  // The closing point stands for point 1, so stepping back from it or from point 1 goes to count -
  // 1. With count 5, n = 1 gives 4 and n = 3 gives 2.
  if (n < 2) return cnt - 1;
  return std::min(n, cnt) - 1;
}

int nextnumber(const Tnodes &rec, int c, int n) {
  if (!validcontour(rec, c)) return 0;
  int cnt = countof(rec, c);
  // With count 5, n = 3 gives 4, while n = 4 and n = 5 give 1; like prevnumber, this wraps whether
  // or not the contour is closed.
  if (n < 1 || n >= cnt - 1) return 1;
  return n + 1;
}

int prevpoint(const Tnodes &rec, int c, int n) {
  int k = prevnumber(rec, c, n);
  return k ? slotof(rec, c, k) : 0;
}

int nextpoint(const Tnodes &rec, int c, int n) {
  int k = nextnumber(rec, c, n);
  return k ? slotof(rec, c, k) : 0;
}

int nextpointindex(const Tnodes &rec, int c, int n) {
  if (!validcontour(rec, c)) return 0;
  int cnt = countof(rec, c);
  if (cnt < 2) return firstslot(rec, c);
  if (n < 1) return firstslot(rec, c);
  if (n < cnt) return slotof(rec, c, n + 1);
  // Past the last point, an open contour stays on it and a closed one goes to point 2, as the
  // closing point and point 1 are one node.
  return contourclosed(rec, c) ? slotof(rec, c, 2) : slotof(rec, c, cnt);
}

bool contourselected(const Tnodes &rec, int c, int mode) {
  if (!validcontour(rec, c)) return false;
  std::uint8_t mask = std::uint8_t(mode == selpointsandctrl ? pfselection : pfselected);
  int first = firstslot(rec, c);
  for (int i = first; i < first + countof(rec, c); ++i)
    if (rec.pflag[i] & mask) return true;
  return false;
}

bool anyselected(const Tnodes &rec, int mode) {
  for (int c = 1; c <= contourcount(rec); ++c)
    if (contourselected(rec, c, mode)) return true;
  return false;
}

// ---- Rectangles and bounds ----

Trect selectionbounds(const Tnodes &rec) {
  Trect u{0, 0, 0, 0};
  for (int c = 1; c <= contourcount(rec); ++c)
    if (contourselected(rec, c, selpointsandctrl)) u = unionrect(u, contourbounds(rec, c));
  return u;
}

// ---- Moving and transforming ----

bool slotmovefits(const Tnodes &rec, int i, std::int32_t dx, std::int32_t dy, bool node) {
  if (!validslot(i)) return true;
  // A control point is tested alone. A node is tested with its handle ends on a cubic outline
  // only, as quadratic handles are rebuilt from control points.
  if (!node) return rectfits(pointrect(rec.pt4[i]), dx, dy);
  Trect r = pointrect(rec.pt[i]);
  if (rec.pscurves) {
    extendrect(r, addp(rec.pt[i], rec.pt2[i]));
    extendrect(r, addp(rec.pt[i], rec.pt3[i]));
  }
  return rectfits(r, dx, dy);
}

bool movefits(const Tnodes &rec, std::int32_t dx, std::int32_t dy, bool selectedonly) {
  // A composite moves its components' offsets, each of which must stay within 16 bits; its
  // contours are not tested.
  if (rec.ncomponents > 0) {
    const int nc = std::min<int>(rec.ncomponents, componentslots);
    for (int k = 1; k <= nc; ++k)
      if ((!selectedonly || rec.compflag[k]) && !(fits16(std::int64_t(rec.comp[k].dx.get()) + dx) &&
                                                  fits16(std::int64_t(rec.comp[k].dy.get()) + dy)))
        return false;
    return true;
  }
  // What moves: the points with their handles (which are relative), and the control points.
  for (int c = 1; c <= contourcount(rec); ++c) {
    if (!validcontour(rec, c)) continue;
    // Moving everything tests each contour's bounds; moving the selection tests the selected
    // points and, on quadratic outlines, the selected control points.
    if (!selectedonly) {
      if (!rectfits(contourbounds(rec, c), dx, dy)) return false;
      continue;
    }
    const int first = firstslot(rec, c);
    for (int i = first; i < first + countof(rec, c); ++i) {
      if ((rec.pflag[i] & pfselected) && !slotmovefits(rec, i, dx, dy, true)) return false;
      if (!rec.pscurves && (rec.pflag[i] & pfctrlselected) && !slotmovefits(rec, i, dx, dy, false))
        return false;
    }
  }
  return true;
}

bool moveselected(Tnodes &rec, std::int32_t dx, std::int32_t dy) {
  if (!movefits(rec, dx, dy, true)) return false;
  TPoint d{dx, dy};
  if (rec.ncomponents > 0) {
    int nc = std::min<int>(rec.ncomponents, componentslots);
    for (int k = 1; k <= nc; ++k)
      if (rec.compflag[k]) movecomponent(rec.comp[k], dx, dy);
  } else {
    for (int c = 1; c <= contourcount(rec); ++c) {
      if (!validcontour(rec, c)) continue;
      int first = firstslot(rec, c);
      for (int i = first; i < first + countof(rec, c); ++i) {
        if (rec.pflag[i] & pfselected) rec.pt[i] = addp(rec.pt[i], d);
        if (rec.pflag[i] & pfctrlselected) rec.pt4[i] = addp(rec.pt4[i], d);
      }
    }
  }
  updateoutline(rec);
  return true;
}

bool moveoutline(Tnodes &rec, std::int32_t dx, std::int32_t dy) {
  if (!movefits(rec, dx, dy, false)) return false;
  TPoint d{dx, dy};
  if (rec.ncomponents > 0) {
    int nc = std::min<int>(rec.ncomponents, componentslots);
    for (int k = 1; k <= nc; ++k) movecomponent(rec.comp[k], dx, dy);
    return true;
  }
  // Positions and control points shift together, so the relative handles stay as they are and no
  // updateoutline is run.
  for (int c = 1; c <= contourcount(rec); ++c) {
    if (!validcontour(rec, c)) continue;
    int first = firstslot(rec, c);
    for (int i = first; i < first + countof(rec, c); ++i) {
      rec.pt[i] = addp(rec.pt[i], d);
      rec.pt4[i] = addp(rec.pt4[i], d);
    }
  }
  return true;
}

void transformoutline(const Tnodes &src, Tnodes &dst, const Ttrans &m, TPoint centre) {
  // Walks dst's contours and reads src slot by slot, so the two must share one layout. Positions
  // and control points turn about centre; handles, being offsets, turn about (0, 0). Nothing is
  // rebuilt afterwards.
  for (int c = 1; c <= contourcount(dst); ++c) {
    if (!validcontour(dst, c)) continue;
    int first = firstslot(dst, c);
    for (int i = first; i < first + countof(dst, c); ++i) {
      std::uint8_t f = src.pflag[i];
      if (f & pfselected) {
        TPoint p = src.pt[i], h2 = src.pt2[i], h3 = src.pt3[i];
        dst.pt[i] = transformpoint(p, m, centre);
        dst.pt2[i] = transformpoint(h2, m, zeropoint);
        dst.pt3[i] = transformpoint(h3, m, zeropoint);
      }
      if (f & pfctrlselected) dst.pt4[i] = transformpoint(src.pt4[i], m, centre);
    }
  }
}

// ---- Handles and control points ----

void relativeinhandle(Tnodes &rec, int i) {
  if (validslot(i)) rec.pt3[i] = subp(rec.pt3[i], rec.pt[i]);
}
void relativeouthandle(Tnodes &rec, int i) {
  if (validslot(i)) rec.pt2[i] = subp(rec.pt2[i], rec.pt[i]);
}
void setinhandle(Tnodes &rec, int i, TPoint position) {
  if (validslot(i)) rec.pt3[i] = subp(position, rec.pt[i]);
}
void setouthandle(Tnodes &rec, int i, TPoint position) {
  if (validslot(i)) rec.pt2[i] = subp(position, rec.pt[i]);
}

// Quadratic only: the point's control point comes from its out-handle, as pt + 3/2 pt2.
void ctrlfromhandle(Tnodes &rec, int c, int n) {
  if (rec.pscurves || !validpoint(rec, c, n)) return;
  int i = slotof(rec, c, n);
  rec.pt4[i] = ctrlfrom(rec.pt[i], rec.pt2[i]);
}

void ctrlfromprevhandle(Tnodes &rec, int c, int n) {
  // A single point has no point before it.
  if (!validpoint(rec, c, n) || countof(rec, c) < 2) return;
  int i = slotof(rec, c, n);
  // Quadratic: the point before gets its control point from point n's in-handle. Cubic: on a
  // closed contour, point 1's in-handle is copied to the closing point, which is the same node.
  if (!rec.pscurves) {
    rec.pt4[prevpoint(rec, c, n)] = ctrlfrom(rec.pt[i], rec.pt3[i]);
  } else if (n == 1 && contourclosed(rec, c)) {
    rec.pt3[slotof(rec, c, countof(rec, c))] = rec.pt3[i];
  }
}

// Computes own + (before - own) / 2 in 16 bits with the half truncated: own 10 and before 15 give
// 12; own 15 and before 10 give 13.
TPoint impliedpoint(TPoint before, TPoint own) {
  auto half = [](std::int32_t mine, std::int32_t other) {
    std::int16_t a = cut16(mine), b = cut16(other);
    return cut16(a + (b - a) / 2);
  };
  return {half(own.x, before.x), half(own.y, before.y)};
}

void updatecontour(Tnodes &rec, int c) {
  if (rec.pscurves || !validcontour(rec, c)) return;
  int first = firstslot(rec, c), cnt = countof(rec, c), last = first + cnt - 1;
  // All handles start at zero, so a side with no control point stays straight.
  for (int i = first; i <= last; ++i) {
    rec.pt2[i] = zeropoint;
    rec.pt3[i] = zeropoint;
  }
  // Implied points sit halfway between their neighbouring control points (16-bit arithmetic,
  // the half truncated). Point 1 takes the control point before the closing point; a lone
  // point has no neighbour.
  for (int i = first; i <= last; ++i) {
    if (rec.pflag[i] & pfnode) continue;
    if (i == first && cnt < 2) continue;
    int p = i == first ? prevpoint(rec, c, 1) : i - 1;
    rec.pt[i] = impliedpoint(rec.pt4[p], rec.pt4[i]);
  }
  for (int i = first; i <= last; ++i) {
    // Slot i's control point gives slot i's out-handle and slot i + 1's in-handle, both still
    // unscaled; the last slot's control point has no slot after it here.
    if (!(rec.pflag[i] & pfctrl)) continue;
    rec.pt2[i] = subp(rec.pt4[i], rec.pt[i]);
    if (i < last) rec.pt3[i + 1] = subp(rec.pt4[i], rec.pt[i + 1]);
  }
  if (cnt >= 2 && contourclosed(rec, c)) {
    // A closed contour's point 1 takes its in-handle from the control point of point count - 1,
    // which starts the segment ending at the closing point.
    int q = last - 1;
    if (rec.pflag[q] & pfctrl) rec.pt3[first] = subp(rec.pt4[q], rec.pt[first]);
  }
  // Degree elevation: a point at (0, 0) with control point (30, 60) gets out-handle (20, 40).
  for (int i = first; i <= last; ++i) {
    rec.pt2[i] = twothirds(rec.pt2[i]);
    rec.pt3[i] = twothirds(rec.pt3[i]);
  }
}

void updateoutline(Tnodes &rec) {
  for (int c = 1; c <= contourcount(rec); ++c) updatecontour(rec, c);
}

void updateimpliedrun(Tnodes &rec, int c, int n) {
  if (rec.pscurves || !validpoint(rec, c, n)) return;
  int cnt = countof(rec, c);
  // Implied points (no pfnode) keep opposite handles. Walking back from n, each in-handle is set
  // opposite the out-handle and the control point before is rederived. Walking forward, each
  // in-handle comes from the control point before, and the out-handle is set opposite it.
  for (int m = n; m > 1 && !(rec.pflag[slotof(rec, c, m)] & pfnode); --m) {
    int i = slotof(rec, c, m);
    rec.pt3[i] = negp(rec.pt2[i]);
    ctrlfromprevhandle(rec, c, m);
    int p = i - 1;
    rec.pt2[p] = twothirds(subp(rec.pt4[p], rec.pt[p]));
  }
  for (int m = n; m < cnt && !(rec.pflag[slotof(rec, c, m)] & pfnode); ++m) {
    int i = slotof(rec, c, m);
    int p = prevpoint(rec, c, m);
    rec.pt3[i] = twothirds(subp(rec.pt4[p], rec.pt[i]));
    rec.pt2[i] = negp(rec.pt3[i]);
    ctrlfromhandle(rec, c, m);
  }
}

// ---- Adding, inserting, deleting ----

bool growcontour(Tnodes &rec, int c, int n) {
  // Appends n slots, not filled in, after contour c's last point; later contours' points move up
  // by n and their starts follow. n = 0 succeeds with no change.
  if (!validcontour(rec, c) || n < 0 || !roomfor(rec, n, 0)) return false;
  if (n == 0) return true;
  int i = firstslot(rec, c) + countof(rec, c);
  if (c < int(rec.ncontours)) {
    movepoints(rec, i, topslot(rec, n), n);
    for (int k = c + 1; k <= contourcount(rec); ++k) rec.cstart[k] = static_cast<std::uint16_t>(rec.cstart[k] + n);
  }
  rec.ccount[c] = static_cast<std::uint16_t>(rec.ccount[c] + n);
  setnpoints(rec, long(rec.npoints) + n);
  return true;
}

bool insertpoint(Tnodes &rec, int c, int n, std::int32_t x, std::int32_t y, TPoint in, TPoint out) {
  if (n < 0) return false;
  // For n < count, the new point takes slot first + n and becomes number n + 1, with the old
  // points from there on moving up one; n = 0 puts it before point 1. Otherwise addpoint appends
  // it.
  if (validcontour(rec, c) && n < countof(rec, c)) {
    if (!growcontour(rec, c, 1)) return false;
    int first = firstslot(rec, c);
    int oldlast = first + countof(rec, c) - 2;
    int i = first + n;
    movepoints(rec, i, oldlast, 1);
    rec.pflag[i] = iszero(out) ? pfnode : pfnewcontour;
    rec.pt[i] = {x, y};
    rec.pt3[i] = in;
    rec.pt2[i] = out;
    return true;
  }
  return addpoint(rec, c, x, y, in, out);
}

bool addctrlpoint(Tnodes &rec, int c, std::int32_t x, std::int32_t y) {
  if (!validcontour(rec, c) || countof(rec, c) < 1) return false;
  int last = slotof(rec, c, countof(rec, c));
  // When the last point already has a control point, a new implied point (pfctrl without pfnode)
  // holds the new one, and updatecontour then places it.
  if (rec.pflag[last] & pfctrl) {
    if (!addpoint(rec, c, x, y, zeropoint, zeropoint)) return false;
    int i = slotof(rec, c, countof(rec, c));
    rec.pflag[i] = pfctrl;
    rec.pt4[i] = {x, y};
  } else {
    rec.pt4[last] = {x, y};
    rec.pflag[last] |= pfctrl;
  }
  updatecontour(rec, c);
  return true;
}

// Pen tool: the cursor is on point n's node when afternode is set, else on its control point; it
// ends on the new node.
bool penaddnode(Tnodes &rec, int &c, int &n, bool &afternode, std::int32_t x, std::int32_t y) {
  if (!validpoint(rec, c, n)) return false;
  int i = slotof(rec, c, n);
  // An implied current point with the cursor on it becomes a node at (x, y). With the cursor past
  // a control point, an implied next point becomes that node and the cursor moves on. Otherwise a
  // node is inserted after n.
  if (!(rec.pflag[i] & pfnode) && afternode) {
    rec.pflag[i] |= pfnode;
    rec.pt[i] = {x, y};
  } else if ((rec.pflag[i] & pfctrl) && !afternode && n < countof(rec, c) && !(rec.pflag[i + 1] & pfnode)) {
    rec.pflag[i + 1] |= pfnode;
    rec.pt[i + 1] = {x, y};
    ++n;
  } else {
    if (!insertpoint(rec, c, n, x, y, zeropoint, zeropoint)) return false;
    int j = i + 1;
    // A node inserted between point n and its control point takes that control point, as a
    // segment's control point belongs to the point that starts it.
    if (afternode) {
      rec.pt4[j] = rec.pt4[i];
      rec.pflag[j] = static_cast<std::uint8_t>((rec.pflag[j] & ~pfctrl) | (rec.pflag[i] & pfctrl));
      rec.pflag[i] &= static_cast<std::uint8_t>(~pfctrl);
    }
    updatecontour(rec, c);
    ++n;
  }
  afternode = true;
  return true;
}

bool penaddctrl(Tnodes &rec, int &c, int &n, bool &afternode, std::int32_t x, std::int32_t y) {
  if (!validpoint(rec, c, n)) return false;
  int i = slotof(rec, c, n);
  // A node without a control point takes (x, y) as one. Otherwise an implied point is inserted
  // after n. With the cursor past a control point, the new point holds (x, y) and becomes current.
  // With the cursor on a node that has a control point, the new point takes that old one and the
  // node gets (x, y), giving the order node, (x, y), old.
  if (afternode && !(rec.pflag[i] & pfctrl)) {
    rec.pt4[i] = {x, y};
    rec.pflag[i] |= pfctrl;
  } else {
    if (!insertpoint(rec, c, n, x, y, zeropoint, zeropoint)) return false;
    int j = i + 1;
    rec.pflag[j] = pfctrl;
    if (!afternode) {
      rec.pt4[j] = {x, y};
      ++n;
    } else {
      rec.pt4[j] = rec.pt4[i];
      rec.pt4[i] = {x, y};
    }
  }
  updatecontour(rec, c);
  afternode = false;
  return true;
}

void pendeletepoint(Tnodes &rec, int &c, int &n, bool &afternode) {
  if (!validpoint(rec, c, n)) return;
  int i = slotof(rec, c, n);
  // Cursor on a node between two control points: the node only loses pfnode and the cursor moves
  // back. Otherwise the point goes and the point before becomes current; unless point 1 went, that
  // point takes the deleted point's control point.
  if (afternode) {
    if (n > 1 && (rec.pflag[i] & pfctrl) && (rec.pflag[i - 1] & pfctrl)) {
      rec.pflag[i] &= static_cast<std::uint8_t>(~pfnode);
      --n;
      afternode = false;
      return;
    }
    bool hadctrl = (rec.pflag[i] & pfctrl) != 0;
    TPoint ctrl = rec.pt4[i];
    int oldn = n;
    deletepoint(rec, c, n);
    if (!validpoint(rec, c, n)) return;
    int j = slotof(rec, c, n);
    if (rec.pflag[j] & pfctrl) afternode = false;
    if (hadctrl && oldn != 1) {
      rec.pflag[j] |= pfctrl;
      rec.pt4[j] = ctrl;
      afternode = true;
    }
    return;
  }
  // Cursor on a control point: an implied point is deleted. A node drops its control point; when
  // an implied point follows, the node takes that point's control point and flag as that point is
  // deleted.
  if (!(rec.pflag[i] & pfnode)) {
    deletepoint(rec, c, n);
    return;
  }
  rec.pflag[i] &= static_cast<std::uint8_t>(~pfctrl);
  afternode = true;
  if (n < countof(rec, c) && !(rec.pflag[i + 1] & pfnode)) {
    std::uint8_t bit = rec.pflag[i + 1] & pfctrl;
    TPoint ctrl = rec.pt4[i + 1];
    int cc = c, nn = n + 1;
    deletepoint(rec, cc, nn);
    rec.pflag[i] |= bit;
    rec.pt4[i] = ctrl;
  }
}

bool togglepointkind(Tnodes &rec, int &c, int &n, bool &afternode, bool newafternode) {
  if (!validpoint(rec, c, n)) return false;
  // The new point may take a slot of its own: refuse before anything is deleted.
  if (!roomfor(rec, 1, 0)) return false;
  int i = slotof(rec, c, n);
  // The pen steps remove the point and re-add it at the same place as the other kind; the
  // afternode they leave is then overridden.
  if (afternode) {
    TPoint pos = rec.pt[i];
    pendeletepoint(rec, c, n, afternode);
    penaddctrl(rec, c, n, afternode, pos.x, pos.y);
  } else {
    TPoint ctrl = rec.pt4[i];
    pendeletepoint(rec, c, n, afternode);
    penaddnode(rec, c, n, afternode, ctrl.x, ctrl.y);
  }
  afternode = newafternode;
  return true;
}

void deletepoint(Tnodes &rec, int &c, int &n) {
  if (!validpoint(rec, c, n)) return;
  int cnt = countof(rec, c), first = firstslot(rec, c);
  // Point 1 of a closed contour removes the closing point instead, as they are the same node. On a
  // quadratic outline, an open contour's point 1 that has a control point stays.
  if (n == 1 && contourclosed(rec, c)) n = cnt;
  if (!rec.pscurves && n == 1 && (rec.pflag[first] & pfctrl) && cnt > 1) return;
  if (cnt == 1) {
    deletecontour(rec, c);
    c = 0;
    n = 0;
    return;
  }
  int i = first + n - 1;
  // Later slots move down one, and n becomes the number of the point before.
  movepoints(rec, i + 1, topslot(rec, 0), -1);
  --rec.ccount[c];
  setnpoints(rec, long(rec.npoints) - 1);
  --n;
  for (int k = c + 1; k <= contourcount(rec); ++k) --rec.cstart[k];
}

bool deleteselection(Tnodes &rec) {
  int before = rec.ncontours;
  int c = 1;
  // c advances only when no contour vanished, because the next contour then moves into c. Points
  // are taken from the end; a number past the shrunken count is skipped, since deletepoint may
  // have removed the closing point in place of point 1.
  while (c <= contourcount(rec)) {
    int count = rec.ncontours;
    bool gone = false;
    if (validcontour(rec, c)) {
      for (int n = countof(rec, c); n >= 1; --n) {
        if (n > countof(rec, c)) continue;
        if (!(rec.pflag[slotof(rec, c, n)] & pfselection)) continue;
        int cc = c, nn = n;
        deletepoint(rec, cc, nn);
        if (rec.ncontours < count) {
          gone = true;
          break;
        }
      }
    }
    if (!gone) ++c;
  }
  removeemptycontours(rec);
  return rec.ncontours < before;
}

void keepcontoursonly(Tnodes &rec) {
  rec.ncomponents = 0;
  // cword is read as a component number by selectcomponents and markcomponents; clearing it drops
  // that link.
  for (int c = 1; c <= contourcount(rec); ++c) rec.cword[c] = 0;
}

void deletecomponent(Tnodes &rec, int n) {
  int nc = std::min<int>(rec.ncomponents, componentslots);
  if (n < 1 || n > nc) return;
  for (int k = n; k < nc; ++k) {
    rec.comp[k] = rec.comp[k + 1];
    rec.compflag[k] = rec.compflag[k + 1];
  }
  zerobytes(rec.comp[nc]);
  rec.compflag[nc] = 0;
  --rec.ncomponents;
}

bool appendreversed(Tnodes &rec, int c) {
  // Example with points A B C: the contour becomes A B C C B A A, the copy having swapped handles,
  // no control points and pfselection. The copy of A before the last loses its out-handle, the
  // final A takes point 1's out-handle, and point 1 loses its in-handle.
  if (!validcontour(rec, c) || countof(rec, c) < 1) return false;
  int k = countof(rec, c);
  if (!growcontour(rec, c, k + 1)) return false;
  int first = firstslot(rec, c);
  for (int i = 0; i < k; ++i) {
    int d = first + k + i, s = first + k - i - 1;
    rec.pt[d] = rec.pt[s];
    rec.pt3[d] = rec.pt2[s];
    rec.pt2[d] = rec.pt3[s];
    rec.pt4[d] = zeropoint;
    rec.pflag[d] = pfselection;
  }
  int f = first + 2 * k;
  rec.pt[f] = rec.pt[first];
  rec.pt3[f] = zeropoint;
  rec.pt4[f] = zeropoint;
  rec.pt2[f] = rec.pt2[first];
  rec.pflag[f] = pfselection;
  rec.pt2[f - 1] = zeropoint;
  rec.pt3[first] = zeropoint;
  return true;
}

void reversecontour(Tnodes &rec, int c) {
  if (!validcontour(rec, c) || countof(rec, c) < 1) return;
  int first = firstslot(rec, c), last = first + countof(rec, c) - 1;
  for (int a = first, b = last; a < b; ++a, --b) {
    std::swap(rec.pt[a], rec.pt[b]);
    std::swap(rec.pt2[a], rec.pt2[b]);
    std::swap(rec.pt3[a], rec.pt3[b]);
    std::swap(rec.pt4[a], rec.pt4[b]);
    std::swap(rec.pflag[a], rec.pflag[b]);
  }
  for (int i = first; i <= last; ++i) std::swap(rec.pt2[i], rec.pt3[i]);
  // The control point of a segment belongs to the point that starts it: in the new order that
  // is the old point after, now one place further on.
  constexpr std::uint8_t moving = pfctrl | pfctrlselected;
  std::uint8_t firstbits = rec.pflag[first] & moving;
  TPoint firstctrl = rec.pt4[first];
  // Example: A(q) B(r) C becomes C B A with q at A and r at B. After the shift, C holds r for C to
  // B, B holds q for B to A, and A gets C's old bits.
  for (int i = first; i < last; ++i) {
    rec.pflag[i] = static_cast<std::uint8_t>((rec.pflag[i] & ~moving) | (rec.pflag[i + 1] & moving));
    rec.pt4[i] = rec.pt4[i + 1];
  }
  rec.pflag[last] = static_cast<std::uint8_t>((rec.pflag[last] & ~moving) | firstbits);
  rec.pt4[last] = firstctrl;
}

int cubictoquad(Tnodes &rec, int c, int n) {
  bool refused;
  return converttoquad(rec, c, n, refused);
}

bool toquadratic(Tnodes &rec) {
  // Rebuilds the outline point by point in the emptied record, converting each segment once its
  // end is added, as converttoquad works only on a contour's last segment. On a refusal the saved
  // copy is put back; pscurves is cleared only on success.
  Tnodes &copy = scratchrecord();
  copynodes(copy, rec);
  clearnodes(rec);
  rec.originx = copy.originx;
  rec.advancex = copy.advancex;
  rec.bounds = copy.bounds;
  rec.overlap = copy.overlap;
  rec.modified = true;
  // The components stay: changing the curve kind does not decompose a composite.
  rec.ncomponents = copy.ncomponents;
  for (int k = 1; k <= int(componentslots); ++k) {
    rec.comp[k] = copy.comp[k];
    rec.compflag[k] = copy.compflag[k];
  }
  bool ok = true;
  for (int c = 1; ok && c <= contourcount(copy); ++c) {
    if (!validcontour(copy, c)) continue;
    int first = firstslot(copy, c);
    for (int k = 1; ok && k <= countof(copy, c); ++k) {
      int i = first + k - 1;
      int target = k == 1 ? rec.ncontours + 1 : rec.ncontours;
      if (!addpoint(rec, target, copy.pt[i].x, copy.pt[i].y, copy.pt3[i], copy.pt2[i])) {
        ok = false;
        break;
      }
      if (k == 1) rec.cword[target] = copy.cword[c];
      bool refused = false;
      if (k > 1) converttoquad(rec, target, countof(rec, target), refused);
      if (refused) ok = false;
    }
  }
  if (!ok) {
    copynodes(rec, copy);
    return false;
  }
  rec.pscurves = false;
  return true;
}

// ---- Selection ----

int selectcontour(Tnodes &rec, int c) {
  if (!validcontour(rec, c)) return 0;
  int first = firstslot(rec, c);
  for (int i = first; i < first + countof(rec, c); ++i) rec.pflag[i] |= pfselection;
  return countof(rec, c);
}

int selectcomponents(Tnodes &rec) {
  // Clears every flag but pfnode and pfctrl, then selects each contour whose cword names a flagged
  // component; returns the number of points selected.
  for (std::uint32_t i = 1; i <= rec.pflag.highwater(); ++i) rec.pflag[i] &= pfnode | pfctrl;
  int flagged = 0;
  for (int c = 1; c <= contourcount(rec); ++c) {
    int w = rec.cword[c];
    if (w >= 1 && w <= int(componentslots) && rec.compflag[w]) flagged += selectcontour(rec, c);
  }
  return flagged;
}

void markcomponents(Tnodes &rec) {
  rec.compflag.clear();
  for (int c = 1; c <= contourcount(rec); ++c) {
    int w = rec.cword[c];
    // A component is flagged when a contour linked to it has a selected point or control point.
    if (w >= 1 && w <= int(componentslots) && contourselected(rec, c, selpointsandctrl)) rec.compflag[w] = 1;
  }
}

void marksmooth(Tnodes &rec) {
  for (int c = 1; c <= contourcount(rec); ++c) {
    if (!validcontour(rec, c) || countof(rec, c) < 2) continue;
    const int first = firstslot(rec, c), n = countof(rec, c) - 1;
    // The handles are only read; the flags are written, so their mark covers the contour.
    const TPoint *in = rec.pt3.cspan(first), *out = rec.pt2.cspan(first);
    std::uint8_t *flag = rec.pflag.span(first, n);
    for (int k = 0; k < n; ++k) {
      int ix = cut16(in[k].x), iy = cut16(in[k].y);
      int ox = cut16(out[k].x), oy = cut16(out[k].y);
      bool smooth;
      // Handles that are both vertical or both horizontal count as smooth. Otherwise x/y or y/x,
      // chosen by iy < ix, are compared in tenths. Example: in (-20, -10) and out (40, 20) both
      // give 5, so the point is smooth. On quadratic outlines only implied points are marked.
      if ((ix == 0 && ox == 0 && iy != 0 && oy != 0) || (iy == 0 && oy == 0 && ix != 0 && ox != 0)) {
        smooth = true;
      } else if (iy < ix) {
        smooth = iy != 0 && oy != 0 && tenthsratio(ix, iy) == tenthsratio(ox, oy);
      } else {
        smooth = ix != 0 && ox != 0 && tenthsratio(iy, ix) == tenthsratio(oy, ox);
      }
      if (smooth && (rec.pscurves || !(flag[k] & pfnode)))
        flag[k] |= pfsmooth;
      else
        flag[k] &= static_cast<std::uint8_t>(~pfsmooth);
    }
  }
}

// ---- Clipboard ----

bool copyselection(Tnodes &dst, const Tnodes &src) {
  const Tnodes *s = &src;
  if (&dst == &src) {
    copynodes(scratchrecord(), src);
    s = &scratchrecord();
  }
  clearnodes(dst);
  dst.pscurves = s->pscurves;
  auto fail = [&] {
    clearnodes(dst);
    dst.pscurves = s->pscurves;
    return false;
  };
  int copied = 0;
  for (int c = 1; c <= contourcount(*s); ++c) {
    if (!validcontour(*s, c) || countof(*s, c) < 1) continue;
    int first = firstslot(*s, c), cnt = countof(*s, c);
    auto selected = [&](int k) { return (s->pflag[first + k - 1] & pfselection) != 0; };
    bool closed = contourclosed(*s, c);
    int start = 1;
    // A closed contour selected across its closing point starts at its first unselected point, so
    // the run through the closing point and point 1 becomes one contour.
    if (closed && cnt >= 2 && selected(1) && selected(cnt)) {
      for (int k = 2; k < cnt; ++k)
        if (!selected(k)) {
          start = k;
          break;
        }
    }
    // The visiting order: once round, a closed contour's closing point standing for point 1.
    int visits = start > 1 ? cnt - 1 : cnt;
    bool inrun = false;
    int runc = 0;
    auto endrun = [&] {
      if (!inrun) return;
      int i = slotof(dst, runc, countof(dst, runc));
      dst.pt2[i] = zeropoint;
      dst.pflag[i] |= pfnode;
      inrun = false;
    };
    for (int v = 0; v < visits; ++v) {
      int k = start + v;
      if (k > cnt) k = k - cnt + 1;  // past the closing point the walk goes on at point 2
      if (!selected(k)) {
        endrun();
        continue;
      }
      if (!inrun) {
        // Each run opens a contour; when there is no room, dst is emptied and false returned.
        if (!roomfor(dst, 1, 1)) return fail();
        begincontour(dst);
        runc = dst.ncontours;
      } else if (!roomfor(dst, 1, 0)) {
        return fail();
      }
      int d = firstslot(dst, runc) + countof(dst, runc);
      copypoint(dst, d, *s, first + k - 1);
      // The closing point takes point 1's out-handle, control point and flags, which belong to the
      // segment leaving that node.
      if (closed && k == cnt && cnt >= 2) {
        dst.pt2[d] = s->pt2[first];
        dst.pt4[d] = s->pt4[first];
        dst.pflag[d] = s->pflag[first];
      }
      if (!inrun) {
        // A run's first point loses its in-handle, and its last point loses its out-handle in
        // endrun; both become nodes.
        dst.pt3[d] = zeropoint;
        dst.pflag[d] |= pfnode;
        inrun = true;
      }
      ++dst.ccount[runc];
      ++copied;
    }
    endrun();
  }
  setnpoints(dst, copied);
  return true;
}
