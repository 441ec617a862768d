/*
 * Evaluates cubics and segments, splits them, takes end directions, flattens contours for signed
 * areas, reverses contours and checks that points fit a glyph. segmentpoint and segmentpart rest
 * on cubicpoint and splitcubic, with lines handled by plain interpolation. contourarea flattens
 * first and then sums with polygonarea.
 */
#include "scripts/svggeometry.h"

#include "model/numbers.h"

Tsvgpoint cubicpoint(const Tsvgpoint p[4], double t) {
  const double u = 1 - t;
  // Bernstein weights: t = 0 gives p[0] and t = 1 gives p[3], so the curve passes through its ends
  // but not its controls.
  return (u * u * u) * p[0] + (3 * u * u * t) * p[1] + (3 * u * t * t) * p[2] + (t * t * t) * p[3];
}

void splitcubic(const Tsvgpoint p[4], double t, Tsvgpoint left[4], Tsvgpoint right[4]) {
  // (1 - t) a + t b: exact halves at t = 1/2.
  const auto mix = [t](Tsvgpoint a, Tsvgpoint b) { return (1 - t) * a + t * b; };
  const Tsvgpoint m01 = mix(p[0], p[1]), m12 = mix(p[1], p[2]), m23 = mix(p[2], p[3]);
  const Tsvgpoint m012 = mix(m01, m12), m123 = mix(m12, m23), mid = mix(m012, m123);
  // Both halves share mid, so they join with no gap.
  left[0] = p[0], left[1] = m01, left[2] = m012, left[3] = mid;
  right[0] = mid, right[1] = m123, right[2] = m23, right[3] = p[3];
}

Tsvgpoint segmentpoint(Tsvgpoint p0, const Tsvgsegment &s, double t) {
  if (!s.curve) return p0 + t * (s.end - p0);
  const Tsvgpoint c[4] = {p0, s.c1, s.c2, s.end};
  return cubicpoint(c, t);
}

Tsvgsegment segmentpart(Tsvgpoint p0, const Tsvgsegment &s, double t0, double t1) {
  if (!s.curve) {
    const Tsvgpoint a = segmentpoint(p0, s, t0), b = segmentpoint(p0, s, t1);
    return Tsvgsegment{false, a, b, b};
  }
  // Split at t1, then the first part at t0 / t1.
  const Tsvgpoint c[4] = {p0, s.c1, s.c2, s.end};
  Tsvgpoint left[4], rest[4], before[4], piece[4];
  splitcubic(c, t1, left, rest);
  // The left part covers [0, t1] rescaled to [0, 1], so t0 maps to t0 / t1; for t0 = 0.2 and t1 =
  // 0.8 it is split at 0.25. When t1 is 0 the left part is a point, and 0 avoids dividing by zero.
  splitcubic(left, t1 > 0 ? t0 / t1 : 0, before, piece);
  // The piece's start is not stored; the caller takes it as the point at t0.
  return Tsvgsegment{true, piece[1], piece[2], piece[3]};
}

namespace {

// The unit vector of the first of the points farther than least from o, pointing away from o
// (away: true) or towards it.
bool firstapart(Tsvgpoint o, std::initializer_list<Tsvgpoint> points, double least, bool away,
                Tsvgpoint &d) {
  for (const Tsvgpoint &q : points) {
    const Tsvgpoint v = away ? q - o : o - q;
    const double l = std::hypot(v.x, v.y);
    // Points within least of o are skipped, so a control lying on the end (as in a line) falls
    // through to the next point.
    if (l > least) return d = (1 / l) * v, true;
  }
  return false;
}

}  // namespace

bool leavingdirection(Tsvgpoint p0, const Tsvgsegment &s, double least, Tsvgpoint &d) {
  return firstapart(p0, {s.c1, s.c2, s.end}, least, true, d);
}

bool arrivingdirection(Tsvgpoint p0, const Tsvgsegment &s, double least, Tsvgpoint &d) {
  // Looks back from the end through c2, c1 and p0, with the vector taken from the point towards
  // the end.
  return firstapart(s.end, {s.c2, s.c1, p0}, least, false, d);
}

std::vector<Tsvgpoint> flattened(const Tsvgcontour &c) {
  std::vector<Tsvgpoint> poly{c.start};
  Tsvgpoint p0 = c.start;
  for (const Tsvgsegment &s : c.segments) {
    if (s.curve) {
      const double len = std::hypot(s.c1.x - p0.x, s.c1.y - p0.y) +
                         std::hypot(s.c2.x - s.c1.x, s.c2.y - s.c1.y) +
                         std::hypot(s.end.x - s.c2.x, s.end.y - s.c2.y);
      // The control polygon's length bounds the curve's; a length of 30 gives ceil(7.5) = 8
      // pieces, hence 7 inner points.
      const int n = std::clamp(int(std::ceil(len / 4)), 1, 24);
      for (int k = 1; k < n; ++k) {
        const double t = double(k) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, cc = 3 * u * t * t, d = t * t * t;
        poly.push_back({a * p0.x + b * s.c1.x + cc * s.c2.x + d * s.end.x,
                        a * p0.y + b * s.c1.y + cc * s.c2.y + d * s.end.y});
      }
    }
    poly.push_back(s.end);
    p0 = s.end;
  }
  // polygonarea closes the polygon itself, so a closed contour's repeated start is dropped.
  if (poly.size() > 1 && poly.back() == poly.front()) poly.pop_back();
  return poly;
}

double polygonarea(const std::vector<Tsvgpoint> &poly) {
  double sum = 0;
  for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
    const Tsvgpoint a = poly[i], b = poly[(i + 1) % n];
    // Shoelace sum; the square (0,0), (1,0), (1,1), (0,1) gives 2, an area of 1, positive
    // counter-clockwise.
    sum += a.x * b.y - b.x * a.y;
  }
  return sum / 2;
}

Tsvgcontour reversedcontour(const Tsvgcontour &c) {
  Tsvgcontour r;
  r.closed = c.closed;
  // Running backwards, the way in becomes the reversed way out and vice versa.
  r.enter = -1 * c.leave;
  r.leave = -1 * c.enter;
  r.start = c.segments.empty() ? c.start : c.segments.back().end;
  r.segments.reserve(c.segments.size());
  for (std::size_t k = c.segments.size(); k-- > 0;) {
    const Tsvgsegment &s = c.segments[k];
    const Tsvgpoint from = k == 0 ? c.start : c.segments[k - 1].end;
    r.segments.push_back(s.curve ? Tsvgsegment{true, s.c2, s.c1, from}
                                 : Tsvgsegment{false, s.end, from, from});
  }
  return r;
}

double contourarea(const Tsvgcontour &c) { return polygonarea(flattened(c)); }

bool fitspoint(Tsvgpoint p) {
  // The rounded value, not the raw one, must fit 16 bits.
  return roundable(p.x) && roundable(p.y) && fits16(roundhalfeven(p.x)) &&
         fits16(roundhalfeven(p.y));
}
