/*
 * Integer Bézier arithmetic on TPoint: midpoints truncate, interpolation rounds half to even and
 * clamps to 32 bits, and distances use 16-bit-wrapped differences. The split and evaluate
 * functions are de Casteljau steps that also return the points needed to rebuild both halves.
 * quadfit and cubictoquads turn one cubic into quadratic pieces, choosing by how far apart
 * quadfit's two tangent candidates land.
 */
#include "editor/curves.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Two control points that carry a quadratic's single control point on the tangents of the
// cubic's ends: about (P0 + 3 P1) / 4 and (3 P2 + P3) / 4.
TPoint firstquarter(const Tcubic &c) { return midpoint(midpoint(c.p0, c.p1), c.p1); }
TPoint lastquarter(const Tcubic &c) { return midpoint(c.p2, midpoint(c.p2, c.p3)); }

// The tangent candidate end + round(1.5 (ctrl - end)), per coordinate.
TPoint tangentcandidate(TPoint end, TPoint ctrl) {
  auto one = [](std::int32_t e, std::int32_t k) {
    return clamp32(std::int64_t(e) + roundhalfeven(1.5 * double(std::int64_t(k) - e)));
  };
  return {one(end.x, ctrl.x), one(end.y, ctrl.y)};
}

// When the tangent candidates are closer than kfitthreshold, one quadratic control point is used.
// Below ksplitdistance, two control points are used. From there on, the cubic is halved first.
constexpr int kfitthreshold = 5;
constexpr int ksplitdistance = 50;

}  // namespace

// The sum is taken in 64 bits, so it cannot overflow. The division truncates, so the midpoint of
// -3 and 0 is -1.
TPoint midpoint(TPoint a, TPoint b) {
  return {static_cast<std::int32_t>((std::int64_t(a.x) + b.x) / 2),
          static_cast<std::int32_t>((std::int64_t(a.y) + b.y) / 2)};
}

TPoint lerppoint(TPoint a, TPoint b, double t) {
  auto one = [t](std::int32_t p, std::int32_t q) {
    return clamp32(roundhalfeven(double(p) + double(std::int64_t(q) - p) * t));
  };
  return {one(a.x, b.x), one(a.y, b.y)};
}

std::uint16_t nodedistance(TPoint a, TPoint b) {
  double dx = cut16(std::int64_t(a.x) - b.x);
  double dy = cut16(std::int64_t(a.y) - b.y);
  // Neither component exceeds 32768 in size after cut16, so the length stays below 46341 and fits
  // the 16-bit result.
  return static_cast<std::uint16_t>(roundhalfeven(std::sqrt(dx * dx + dy * dy)));
}

std::int32_t polylength(TPoint a, TPoint b, TPoint c, TPoint d) {
  return std::int32_t(nodedistance(a, b)) + nodedistance(b, c) + nodedistance(c, d);
}

void splitcubic(const Tcubic &c, Tcubic &first, Tcubic &second) {
  TPoint m01 = midpoint(c.p0, c.p1), m12 = midpoint(c.p1, c.p2), m23 = midpoint(c.p2, c.p3);
  TPoint a = midpoint(m01, m12), b = midpoint(m12, m23), s = midpoint(a, b);
  Tcubic p3 = c;  // c may be one of the outputs
  first = {p3.p0, m01, a, s};
  second = {s, b, m23, p3.p3};
}

TPoint evalcubic(const Tcubic &c, double t, Tsplitrecord &split) {
  TPoint a = lerppoint(c.p0, c.p1, t), b = lerppoint(c.p1, c.p2, t), cc = lerppoint(c.p2, c.p3, t);
  TPoint d = lerppoint(a, b, t), e = lerppoint(b, cc, t), f = lerppoint(d, e, t);
  // The first half is p0, a, d, f and the second is f, e, cc, p3.
  split = {a, d, e, cc};
  return f;
}

TPoint evalquad(TPoint p0, TPoint ctrl, TPoint p2, double t, Tsplitrecord &split) {
  TPoint a = lerppoint(p0, ctrl, t), b = lerppoint(ctrl, p2, t), f = lerppoint(a, b, t);
  split = {p0, a, b, p2};
  return f;
}

// Each end stretches its handle by half again, which is where a degree-raised quadratic keeps its
// control point; q averages the two. Example: p0 (0,0), p1 (20,20), p2 (40,20), p3 (60,0) give
// (30,30) from both ends, so d is 0 and q is (30,30).
Tquadfit quadfit(const Tcubic &c) {
  TPoint a = tangentcandidate(c.p0, c.p1);
  TPoint b = tangentcandidate(c.p3, c.p2);
  Tquadfit r;
  r.d = nodedistance(a, b);
  r.q = {clamp32(roundhalfeven(double(std::int64_t(a.x) + b.x) / 2.0)),
         clamp32(roundhalfeven(double(std::int64_t(a.y) + b.y) / 2.0))};
  return r;
}

Tquadlist cubictoquads(const Tcubic &c) {
  Tquadlist list{};
  Tquadfit whole = quadfit(c);
  if (whole.d < kfitthreshold) {
    list.pts[1] = c.p0;
    list.pts[2] = whole.q;
    list.pts[3] = c.p3;
    list.count = 3;
    return list;
  }
  if (whole.d < ksplitdistance) {
    list.pts[1] = c.p0;
    list.pts[2] = firstquarter(c);
    list.pts[3] = lastquarter(c);
    list.pts[4] = c.p3;
    list.count = 4;
    return list;
  }
  // The count comes out as 5 when the first half takes one control point and as 6 when it takes
  // two, so pts never passes index 6.
  Tcubic halves[2];
  splitcubic(c, halves[0], halves[1]);
  int u = 1;
  for (int h = 0; h < 2; ++h) {
    const Tcubic &half = halves[h];
    Tquadfit fit = quadfit(half);
    if (fit.d < kfitthreshold) {
      list.pts[u] = half.p0;
      list.pts[u + 1] = fit.q;
      list.pts[u + 2] = half.p3;
      u += 2;
    } else {
      // A second half of this kind writes over the join the first half left: the join then
      // is the implied point between two control points.
      if (h == 0) list.pts[u++] = half.p0;
      list.pts[u] = firstquarter(half);
      list.pts[u + 1] = lastquarter(half);
      u += 2;
      list.pts[u] = half.p3;
    }
  }
  ++u;
  list.count = u - 1;
  return list;
}

// Example: (1, 1) gives 45, (1, -1) gives 135, (-1, -1) gives 225 and (-1, 1) gives 315. A b of 0
// gives 90, or 270 for negative a, and (0, 0) gives 90.
int vectorangle(std::int16_t a, std::int16_t b) {
  int base = 90;
  if (b != 0) {
    double q = std::fabs(double(a) / double(b));
    base = static_cast<int>(roundhalfeven(180.0 / std::numbers::pi * std::atan(q)));
  }
  if (a >= 0 && b >= 0) return base;
  if (a >= 0) return 180 - base;
  if (b <= 0) return base + 180;
  return 360 - base;
}
