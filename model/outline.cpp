/*
 * Defines the editor's static outline records and the routines that keep a record's contour and
 * slot structure consistent, measure it and check it against the 16-bit range. Contour c is
 * located through cstart[c] and ccount[c], and every structural edit keeps those tables and the
 * point arrays in step: deletecontour shifts the later points and contour entries down together,
 * and removeemptycontours repeats it through keptcontour. Bounds come from boundsrule, or from the
 * segment walk in savedbounds. Contour rectangles are joined by unionrect, which treats an
 * all-zero rectangle as empty, and are cut to 16 bits only at the end.
 */
#include "model/outline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

Tnodes outline;
Tnodes lastoutline;
Tnodes clipoutline;
Tnodes pendingoutline;
Tnodes kernoutline;
Tnodes mapoutline;
Tempglyph glyphbuf;
Tempglyph kernglyphbuf;
Tempglyph mapglyphbuf;

void clearcontours(Tnodes &rec) {
  rec.ncontours = 0;
  rec.npoints = 0;
  rec.cstart.clear();
  rec.ccount.clear();
  rec.cword.clear();
  rec.pt.clear();
  rec.pt2.clear();
  rec.pt3.clear();
  rec.pt4.clear();
  rec.pflag.clear();
  rec.phint.clear();
}

void clearnodes(Tnodes &rec) {
  clearcontours(rec);
  rec.ncomponents = 0;
  rec.comp.clear();
  rec.compflag.clear();
  rec.originx = 0;
  rec.advancex = 0;
  rec.modified = false;
  zerobytes(rec.bounds);
  rec.pscurves = false;
  rec.overlap = false;
}

// Copying a record onto itself returns at once and leaves it untouched.
void copynodes(Tnodes &dst, const Tnodes &src) {
  if (&dst == &src) return;
  dst.ncontours = src.ncontours;
  dst.ncomponents = src.ncomponents;
  dst.npoints = src.npoints;
  dst.cstart.copyfrom(src.cstart);
  dst.ccount.copyfrom(src.ccount);
  dst.pt.copyfrom(src.pt);
  dst.pt2.copyfrom(src.pt2);
  dst.pt3.copyfrom(src.pt3);
  dst.pt4.copyfrom(src.pt4);
  dst.pflag.copyfrom(src.pflag);
  dst.phint.copyfrom(src.phint);
  dst.cword.copyfrom(src.cword);
  dst.comp.copyfrom(src.comp);
  dst.compflag.copyfrom(src.compflag);
  dst.originx = src.originx;
  dst.advancex = src.advancex;
  dst.modified = src.modified;
  dst.bounds = src.bounds;
  dst.pscurves = src.pscurves;
  dst.overlap = src.overlap;
}

void resetoutlinestate() {
  for (Tnodes *r : {&outline, &lastoutline, &clipoutline, &pendingoutline, &kernoutline, &mapoutline})
    clearnodes(*r);
  zerobytes(glyphbuf);
  zerobytes(kernglyphbuf);
  zerobytes(mapglyphbuf);
}

// ---- The record's structure ----

namespace {

// memmove, because the source and destination ranges overlap whenever |delta| < count: first 10,
// count 5, delta -2 copies slots 10..14 onto 8..12.
template <class T, std::size_t N>
void moveslots(HwArray<T, N> &a, int first, int count, int delta) {
  std::memmove(static_cast<void *>(a.span(first + delta, count)), static_cast<const void *>(a.cspan(first)),
               sizeof(T) * count);
}

// Bounds collector: the rectangle of the points taken, all zero when none was.
struct Boundsacc {
  // Starting inverted lets the first take set all four sides; with no take xmin stays above xmax,
  // and rect() then reports all zero.
  std::int32_t xmin = INT32_MAX, ymin = INT32_MAX, xmax = INT32_MIN, ymax = INT32_MIN;
  void take(TPoint p) {
    xmin = std::min(xmin, p.x);
    ymin = std::min(ymin, p.y);
    xmax = std::max(xmax, p.x);
    ymax = std::max(ymax, p.y);
  }
  // A single point at the origin also gives {0,0,0,0}, which unionrect treats as empty.
  Trect rect() const { return xmin > xmax ? Trect{0, 0, 0, 0} : Trect{xmin, ymin, xmax, ymax}; }
};

// Cubic records count every point and both handle ends whatever onlynodes says; quadratic ones let
// onlynodes drop points without pfnode, but always count a pfctrl point's control point in pt4.
Trect boundsrule(const Tnodes &r, int c, bool onlynodes) {
  Boundsacc acc;
  if (!validcontour(r, c)) return acc.rect();
  const int first = firstslot(r, c), end = first + countof(r, c);
  // A contour with a count of 0 gives the all-zero rectangle.
  if (end <= first) return acc.rect();
  const TPoint *pt = r.pt.cspan(first);
  const std::uint8_t *flag = r.pflag.cspan(first);
  const int n = end - first;
  if (r.pscurves) {
    const TPoint *out = r.pt2.cspan(first), *in = r.pt3.cspan(first);
    for (int k = 0; k < n; ++k) {
      acc.take(pt[k]);
      acc.take(addp(pt[k], out[k]));
      acc.take(addp(pt[k], in[k]));
    }
  } else {
    const TPoint *ctrl = r.pt4.cspan(first);
    for (int k = 0; k < n; ++k) {
      if (!onlynodes || (flag[k] & pfnode)) acc.take(pt[k]);
      if (flag[k] & pfctrl) acc.take(ctrl[k]);
    }
  }
  return acc.rect();
}

}  // namespace

// The clamp keeps a count read from a file inside the arrays: cstart 1 with ccount 0 gives 0, not
// -1.
int lastslot(const Tnodes &rec) {
  int nc = contourcount(rec);
  if (nc == 0) return 0;
  return std::clamp<int>(rec.cstart[nc] + rec.ccount[nc] - 1, 0, pointslots);
}

bool validcontour(const Tnodes &rec, int c) {
  if (c < 1 || c > contourcount(rec)) return false;
  int first = rec.cstart[c];
  // A contour of 0 points starting at slot 1 still passes (last slot 0).
  return first >= 1 && first + rec.ccount[c] - 1 <= int(pointslots);
}

bool validpoint(const Tnodes &rec, int c, int n) { return validcontour(rec, c) && n >= 1 && n <= rec.ccount[c]; }

bool contourclosed(const Tnodes &rec, int c) {
  if (!validcontour(rec, c) || countof(rec, c) < 1) return false;
  return samepoint(rec.pt[firstslot(rec, c)], rec.pt[slotof(rec, c, countof(rec, c))]);
}

void setnpoints(Tnodes &r, long v) { r.npoints = static_cast<std::uint16_t>(std::clamp<long>(v, 0, pointslots)); }

// Example: npoints 100, last slot 98, room 5 gives min(100, 16002 - 5) = 100.
int topslot(const Tnodes &r, int room) {
  return std::min<int>(std::max<int>(r.npoints, lastslot(r)), int(pointslots) - room);
}

void movepoints(Tnodes &r, int first, int last, int delta) {
  if (last < first) return;
  int count = last - first + 1;
  moveslots(r.pt, first, count, delta);
  moveslots(r.pt2, first, count, delta);
  moveslots(r.pt3, first, count, delta);
  moveslots(r.pt4, first, count, delta);
  moveslots(r.pflag, first, count, delta);
}

// With fewer than two contours the counts are zeroed whatever c is; the slot contents stay as they
// were.
void deletecontour(Tnodes &rec, int c) {
  if (rec.ncontours < 2) {
    rec.ncontours = 0;
    rec.npoints = 0;
    return;
  }
  if (!validcontour(rec, c)) return;
  int nc = contourcount(rec);
  int removed = countof(rec, c);
  // The later contours move down one entry and their points down by removed slots: starts 1, 6, 10
  // with counts 5, 4, 3, deleting contour 2 moves slots 10..12 to 6..8 and the third contour's
  // start to 6.
  if (c < nc) {
    int from = firstslot(rec, c) + removed;
    movepoints(rec, from, topslot(rec, 0), -removed);
    for (int k = c + 1; k <= nc; ++k) {
      rec.cstart[k - 1] = static_cast<std::uint16_t>(rec.cstart[k] - removed);
      rec.ccount[k - 1] = rec.ccount[k];
      rec.cword[k - 1] = rec.cword[k];
    }
  }
  // The freed top entry is zeroed so it holds no stale contour.
  rec.cstart[nc] = 0;
  rec.ccount[nc] = 0;
  rec.cword[nc] = 0;
  rec.ncontours = static_cast<std::uint16_t>(nc - 1);
  // setnpoints keeps the result at 0 or above.
  setnpoints(rec, long(rec.npoints) - removed);
}

bool keptcontour(const Tnodes &rec, int c) {
  if (!validcontour(rec, c)) return false;
  const int cnt = countof(rec, c);
  // Two closed points are one point drawn twice, so that contour is dropped.
  return cnt > 2 || (cnt == 2 && !contourclosed(rec, c));
}

bool removeemptycontours(Tnodes &rec) {
  bool removed = false;
  int c = 1;
  // After a deletion c is not advanced: the next contour has moved into number c.
  while (c <= contourcount(rec)) {
    if (validcontour(rec, c) && !keptcontour(rec, c)) {
      int before = rec.ncontours;
      deletecontour(rec, c);
      removed = true;
      if (rec.ncontours >= before) break;  // a contour that cannot be removed ends the walk
    } else {
      ++c;
    }
  }
  return removed;
}

// Every flag is cleared first, selection bits included; only pfnode is set again, never on a
// contour's last point. The result is always true.
bool flagsfromhandles(Tnodes &rec) {
  rec.pflag.clear();
  for (int c = 1; c <= contourcount(rec); ++c) {
    if (!validcontour(rec, c) || countof(rec, c) < 2) continue;
    int first = firstslot(rec, c);
    for (int i = first; i < first + countof(rec, c) - 1; ++i) {
      TPoint in = rec.pt3[i], out = rec.pt2[i];
      // 64-bit negation, since negating INT32_MIN overflows in 32 bits.
      bool opposite = std::int64_t(out.x) == -std::int64_t(in.x) && std::int64_t(out.y) == -std::int64_t(in.y);
      if (!opposite) rec.pflag[i] = pfnode;
    }
  }
  return true;
}

// ---- Rectangles and bounds ----

bool rectempty(const Trect &r) { return r.xmin == 0 && r.ymin == 0 && r.xmax == 0 && r.ymax == 0; }
Trect pointrect(TPoint p) { return {p.x, p.y, p.x, p.y}; }

void extendrect(Trect &r, TPoint p) {
  r.xmin = std::min(r.xmin, p.x);
  r.ymin = std::min(r.ymin, p.y);
  r.xmax = std::max(r.xmax, p.x);
  r.ymax = std::max(r.ymax, p.y);
}

Trect unionrect(const Trect &a, const Trect &b) {
  if (rectempty(a)) return b;
  if (rectempty(b)) return a;
  return {std::min(a.xmin, b.xmin), std::min(a.ymin, b.ymin), std::max(a.xmax, b.xmax), std::max(a.ymax, b.ymax)};
}

// Sums are taken in 64 bits and saturate at the 32-bit limits.
Trect inflaterect(const Trect &r, std::int32_t n) {
  return {clamp32(std::int64_t(r.xmin) - n), clamp32(std::int64_t(r.ymin) - n), clamp32(std::int64_t(r.xmax) + n),
          clamp32(std::int64_t(r.ymax) + n)};
}

bool rectsoverlap(const Trect &a, const Trect &b) {
  return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

bool pointinrect(TPoint p, const Trect &r) { return p.x >= r.xmin && p.x <= r.xmax && p.y >= r.ymin && p.y <= r.ymax; }

// ---- The coordinate range ----

const char outofrangemessage[] = "Coordinates out of range (-32768 to 32767): nothing was changed.";

// dx and dy are added in 64 bits, so a huge shift is reported as out of range rather than
// wrapping.
bool rectfits(const Trect &r, std::int64_t dx, std::int64_t dy) {
  return fits16(r.xmin + dx) && fits16(r.xmax + dx) && fits16(r.ymin + dy) && fits16(r.ymax + dy);
}

// contourbounds includes handle ends and control points, so these must fit too, not just the
// nodes.
bool outlinefits(const Tnodes &rec) {
  for (int c = 1; c <= contourcount(rec); ++c)
    if (validcontour(rec, c) && !rectfits(contourbounds(rec, c), 0, 0)) return false;
  return true;
}

Trect contourbounds(const Tnodes &rec, int c) { return boundsrule(rec, c, false); }
Trect contourboundsnoimplied(const Tnodes &rec, int c) { return boundsrule(rec, c, true); }

Tbound savedbounds(const Tnodes &rec, bool cubic) {
  Trect u{0, 0, 0, 0};
  for (int c = 1; c <= contourcount(rec); ++c) {
    if (!keptcontour(rec, c)) continue;
    if (!cubic) {
      u = unionrect(u, contourboundsnoimplied(rec, c));
      continue;
    }
    // The charstring draws each segment from its node to the next; the first node's in-handle
    // and the last one's out-handle are not drawn.
    const int first = firstslot(rec, c), n = countof(rec, c);
    Trect r = pointrect(rec.pt[first]);
    // Each segment adds its end node, the start node's out-handle end and the end node's in-handle
    // end. Example: nodes (0,0) and (100,0), out-handle (30,80) of the first, in-handle (-30,80)
    // of the second, give the box 0..100 by 0..80.
    for (int i = first; i < first + n - 1; ++i) {
      const TPoint p0 = rec.pt[i], p3 = rec.pt[i + 1];
      extendrect(r, p3);
      extendrect(r, addp(p0, rec.pt2[i]));
      extendrect(r, addp(p3, rec.pt3[i + 1]));
    }
    u = unionrect(u, r);
  }
  // cut16 wraps instead of saturating; the field order is yMax, yMin, xMax, xMin, matching Tbound.
  return Tbound{cut16(u.ymax), cut16(u.ymin), cut16(u.xmax), cut16(u.xmin)};
}

// Unlike savedbounds, every contour counts here, kept or not; an invalid contour gives the empty
// rectangle and adds nothing.
Tbound outlinebounds(const Tnodes &rec) {
  Tbound b{0, 0, 0, 0};
  if (rec.ncontours == 0) return b;
  Trect u{0, 0, 0, 0};
  for (int c = 1; c <= contourcount(rec); ++c) u = unionrect(u, contourboundsnoimplied(rec, c));
  b.top = cut16(u.ymax);
  b.bottom = cut16(u.ymin);
  b.right = cut16(u.xmax);
  b.left = cut16(u.xmin);
  return b;
}
