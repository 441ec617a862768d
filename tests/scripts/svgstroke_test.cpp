// Strokes as filled outlines, judged by their fill: the contours are flattened finely and filled
// here by the nonzero rule. Areas against the exact ones for lines, caps, joins, rings and a
// curve tighter than the width; the winding over a grid against the distance to the path for
// round strokes of awkward paths (sharp turns, short segments, a cusp, tight bends, a circle
// smaller than the width, random paths with zero-length steps and reversals), and against the
// rectangles and join shapes of random polylines for the other caps and joins, never negative;
// the size of the outlines; and the degenerate inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "scripts/svgstroke.h"

namespace {

using P = Tsvgpoint;
constexpr double pi = std::numbers::pi;

P bezier(P p0, const Tsvgsegment &s, double t) {
  const double u = 1 - t, a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p0.x + b * s.c1.x + c * s.c2.x + d * s.end.x,
          a * p0.y + b * s.c1.y + c * s.c2.y + d * s.end.y};
}

// A contour as a polygon, each curve in `steps` straight pieces.
std::vector<P> flatten(const Tsvgcontour &c, int steps) {
  std::vector<P> poly{c.start};
  P from = c.start;
  for (const Tsvgsegment &s : c.segments) {
    const int n = s.curve ? steps : 1;
    for (int k = 1; k <= n; ++k) poly.push_back(bezier(from, s, double(k) / n));
    from = s.end;
  }
  if (c.closed) poly.push_back(c.start);
  return poly;
}

struct Shape {
  std::vector<std::vector<P>> polys;
  double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
};

Shape shapeof(const std::vector<Tsvgcontour> &contours) {
  Shape s;
  for (const Tsvgcontour &c : contours) {
    s.polys.push_back(flatten(c, 64));
    for (P p : s.polys.back()) {
      s.lo[0] = std::min(s.lo[0], p.x), s.hi[0] = std::max(s.hi[0], p.x);
      s.lo[1] = std::min(s.lo[1], p.y), s.hi[1] = std::max(s.hi[1], p.y);
    }
  }
  return s;
}

// Where the row at y crosses the shape's edges, left to right, with the change of winding
// from left to right of each.
std::vector<std::pair<double, int>> crossings(const Shape &s, double y) {
  std::vector<std::pair<double, int>> xs;
  for (const std::vector<P> &poly : s.polys)
    for (std::size_t k = 0; k + 1 < poly.size(); ++k) {
      const P a = poly[k], b = poly[k + 1];
      if ((a.y <= y) == (b.y <= y)) continue;
      xs.push_back({a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), a.y <= y ? -1 : 1});
    }
  std::sort(xs.begin(), xs.end());
  return xs;
}

// The filled length of the row at y, and whether any of it winds negatively (a stretch too short
// to hold a point aside).
double rowfill(const Shape &s, double y, bool &negative) {
  double filled = 0;
  int w = 0;
  double from = 0;
  for (const auto &[x, step] : crossings(s, y)) {
    if (w != 0) filled += x - from;
    negative |= w < 0 && x - from > 1e-9;
    w += step;
    from = x;
  }
  return filled;
}

// The nonzero area: strips between the rows of the polygons' vertices, each measured at a few
// rows (the filled length is straight between vertices but where edges cross).
double area(const std::vector<Tsvgcontour> &contours, bool &negative) {
  const Shape s = shapeof(contours);
  std::vector<double> ys;
  for (const std::vector<P> &poly : s.polys)
    for (P p : poly) ys.push_back(p.y);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  double total = 0;
  negative = false;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    const double h = (ys[i + 1] - ys[i]) / 4;
    for (int k = 0; k < 4; ++k) total += h * rowfill(s, ys[i] + (k + 0.5) * h, negative);
  }
  return total;
}

Tsvgcontour polyline(std::vector<P> pts, bool closed = false) {
  Tsvgcontour c{pts[0], {}, closed};
  for (std::size_t i = 1; i < pts.size(); ++i)
    c.segments.push_back({false, pts[i], pts[i], pts[i]});
  if (closed) c.segments.push_back({false, pts[0], pts[0], pts[0]});
  return c;
}

Tsvgcontour curve(P a, P b, P c, P d) { return {a, {{true, b, c, d}}, false}; }

// A circle as four quarter arcs, counter-clockwise.
Tsvgcontour circle(P m, double r) {
  const double k = 0.5522847498 * r;
  Tsvgcontour c{{m.x + r, m.y}, {}, true};
  c.segments = {{true, {m.x + r, m.y + k}, {m.x + k, m.y + r}, {m.x, m.y + r}},
                {true, {m.x - k, m.y + r}, {m.x - r, m.y + k}, {m.x - r, m.y}},
                {true, {m.x - r, m.y - k}, {m.x - k, m.y - r}, {m.x, m.y - r}},
                {true, {m.x + k, m.y - r}, {m.x + r, m.y - k}, {m.x + r, m.y}}};
  return c;
}

Tsvgstroke stroke(double width, Tsvgcap cap, Tsvgjoin join = Tsvgjoin::miter, double limit = 4) {
  return {width, cap, join, limit};
}

TEST(SvgStroke, AreasOfLinesCapsJoinsAndRings) {
  const Tsvgcontour line = polyline({{0, 0}, {100, 0}});
  const Tsvgcontour slanted = polyline({{10, 20}, {70, 100}});  // also 100 long
  const Tsvgcontour corner = polyline({{0, 0}, {100, 0}, {100, 100}});
  const Tsvgcontour backwards = polyline({{100, 100}, {100, 0}, {0, 0}});
  const double corners = 2000 - 25;  // two legs 100 x 10, the square they share once
  // A dash going on round a corner past its start or its end: the miter there, the cap facing
  // the way the path goes on.
  Tsvgcontour entered = line, left = line;
  entered.enter = {0, 1};
  left.leave = {0, -1};
  struct Case {
    const char *name;
    Tsvgcontour path;
    Tsvgstroke style;
    double expected;
    std::size_t contours;
  } cases[] = {
      {"butt line", line, stroke(10, Tsvgcap::butt), 1000, 1},
      {"round line", line, stroke(10, Tsvgcap::round), 1000 + 25 * pi, 1},
      {"square line", line, stroke(10, Tsvgcap::square), 1100, 1},
      {"slanted square line", slanted, stroke(10, Tsvgcap::square), 1100, 1},
      {"ring", circle({0, 0}, 50), stroke(10, Tsvgcap::butt), 2 * pi * 50 * 10, 2},
      {"miter corner", corner, stroke(10, Tsvgcap::butt, Tsvgjoin::miter), corners + 25, 1},
      {"right-turning miter corner", backwards, stroke(10, Tsvgcap::butt), corners + 25, 1},
      {"corner past the miter limit", corner, stroke(10, Tsvgcap::butt, Tsvgjoin::miter, 1.4),
       corners + 12.5, 1},
      {"bevel corner", corner, stroke(10, Tsvgcap::butt, Tsvgjoin::bevel), corners + 12.5, 1},
      {"round corner", corner, stroke(10, Tsvgcap::butt, Tsvgjoin::round), corners + 25 * pi / 4,
       1},
      {"closed square, miter", polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true),
       stroke(10, Tsvgcap::round), 110 * 110 - 90 * 90, 2},
      {"closed square, round", polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true),
       stroke(10, Tsvgcap::butt, Tsvgjoin::round), 110 * 110 - 90 * 90 - 100 + 25 * pi, 2},
      {"line entered round a corner", entered, stroke(10, Tsvgcap::butt), 1025, 1},
      {"line leaving round a corner", left, stroke(10, Tsvgcap::butt), 1025, 1},
      {"square line entered round a corner", entered, stroke(10, Tsvgcap::square), 1100, 1},
      {"dot", polyline({{5, 5}, {5, 5}}), stroke(10, Tsvgcap::round), 25 * pi, 1},
      {"square dot", {{5, 5}, {}, true}, stroke(10, Tsvgcap::square), 100, 1},
      {"butt dot", polyline({{5, 5}, {5, 5}}), stroke(10, Tsvgcap::butt), 0, 0},
  };
  for (const Case &c : cases) {
    const std::vector<Tsvgcontour> out = strokepath({c.path}, c.style, 0.01);
    bool negative = false;
    EXPECT_NEAR(area(out, negative), c.expected, 1e-3 * c.expected + 0.01) << c.name;
    EXPECT_FALSE(negative) << c.name;
    EXPECT_EQ(out.size(), c.contours) << c.name;
  }
}

// The distance from p to the segment a-b.
double segmentdistance(P p, P a, P b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
  const double t = l > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l, 0.0, 1.0) : 0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

struct Coverage {
  int wrong = 0, negative = 0, inside = 0;
};

// The winding of the round stroke of path over an n x n grid against the distance to the path,
// points within a small margin of the stroke's edge left out.
Coverage coverage(const std::vector<Tsvgcontour> &path, double width, int n) {
  const Tsvgstroke style = stroke(width, Tsvgcap::round, Tsvgjoin::round);
  const Shape s = shapeof(strokepath(path, style, 0.02));
  std::vector<std::vector<P>> flat;
  for (const Tsvgcontour &k : path) flat.push_back(flatten(k, 128));
  const double r = width / 2, margin = 0.1;
  Coverage c;
  for (int row = 0; row < n; ++row) {
    const double y = s.lo[1] - 1 + (s.hi[1] - s.lo[1] + 2) * (row + 0.5) / n;
    const auto xs = crossings(s, y);
    // The pieces of the path that can come within the width of the row.
    std::vector<std::pair<P, P>> near;
    for (const std::vector<P> &poly : flat)
      for (std::size_t k = 0; k + 1 < poly.size(); ++k)
        if (std::min(poly[k].y, poly[k + 1].y) <= y + width &&
            std::max(poly[k].y, poly[k + 1].y) >= y - width)
          near.push_back({poly[k], poly[k + 1]});
    std::size_t next = 0;
    int w = 0;
    for (int col = 0; col < n; ++col) {
      const double x = s.lo[0] - 1 + (s.hi[0] - s.lo[0] + 2) * (col + 0.5) / n;
      while (next < xs.size() && xs[next].first < x) w += xs[next++].second;
      if (w < 0) ++c.negative;
      double d = HUGE_VAL;
      for (const auto &[a, b] : near) d = std::min(d, segmentdistance({x, y}, a, b));
      if (std::fabs(d - r) < margin) continue;
      c.inside += d < r;
      if ((w > 0) != (d < r)) ++c.wrong;
    }
  }
  return c;
}

TEST(SvgStroke, RoundStrokesCoverExactlyThePointsNearThePath) {
  struct Case {
    const char *name;
    std::vector<Tsvgcontour> path;
    double width;
  } cases[] = {
      {"line", {polyline({{0, 0}, {80, 30}})}, 12},
      {"zigzag",
       {polyline({{0, 0},
                  {60, 0},
                  {5, 4},
                  {8, -3},
                  {70, 30},
                  {69, 31},
                  {40, 50},
                  {90, 50},
                  {60, 50},
                  {61, 50.5}})},
       10},
      {"S curve", {curve({0, 0}, {90, 0}, {-30, 60}, {60, 60})}, 14},
      {"cusp", {curve({0, 0}, {60, 40}, {0, 40}, {60, 0})}, 10},
      {"tight bend", {curve({0, 0}, {40, 0}, {40, 6}, {0, 6})}, 16},
      {"loop", {curve({0, 0}, {90, 60}, {-30, 60}, {60, 0})}, 8},
      {"closed square", {polyline({{0, 0}, {40, 0}, {40, 40}, {0, 40}}, true)}, 10},
      {"circle smaller than the width", {circle({0, 0}, 3)}, 20},
      {"tight quarter turn between lines",
       {{{-40, 0},
         {{false, {0, 0}, {0, 0}, {0, 0}},
          {true, {2.2, 0}, {4, 1.8}, {4, 4}},
          {false, {4, 44}, {4, 44}, {4, 44}}}}},
       20},
      {"tight half turn", {curve({0, 0}, {4, 0}, {4, 3}, {0, 3})}, 20},
      {"curve then sharp line",
       {{{0, 0}, {{true, {30, 40}, {50, 40}, {60, 0}}, {false, {20, 2}, {20, 2}, {20, 2}}}}},
       12},
  };
  for (const Case &c : cases) {
    const Coverage k = coverage(c.path, c.width, 160);
    EXPECT_EQ(k.wrong, 0) << c.name;
    EXPECT_EQ(k.negative, 0) << c.name;
    EXPECT_GT(k.inside, 100) << c.name;
  }
  // Random paths of lines and curves, each step from nothing to a few widths long, in any
  // direction.
  unsigned seed = 12345;
  auto next = [&seed](double range) {
    seed = seed * 1103515245u + 12345u;
    return range * double((seed >> 8) & 0xffff) / 65535.0;
  };
  for (int k = 0; k < 60; ++k) {
    const double width = 4 + next(12);
    P at{0, 0};
    // Some steps go nowhere or straight back the way they came.
    P back{0, 0};
    auto step = [&]() {
      const double a = next(2 * pi), l = next(1) * next(1) * 3 * width, kind = next(8);
      const P from = at;
      if (kind >= 7)
        at = {at.x + back.x, at.y + back.y};
      else if (kind >= 6)
        return at;
      else
        at = {at.x + l * std::cos(a), at.y + l * std::sin(a)};
      back = {from.x - at.x, from.y - at.y};
      return at;
    };
    Tsvgcontour path{at, {}, k % 5 == 4};
    const int n = 2 + k % 7;
    for (int j = 0; j < n; ++j) {
      if (k % 3 == 1) {
        const P a = step(), b = step(), e = step();
        path.segments.push_back({true, a, b, e});
      } else {
        const P e = step();
        path.segments.push_back({false, e, e, e});
      }
    }
    if (path.closed) path.segments.push_back({false, path.start, path.start, path.start});
    const Coverage c = coverage({path}, width, 64);
    EXPECT_EQ(c.wrong, 0) << "random path " << k;
    EXPECT_EQ(c.negative, 0) << "random path " << k;
    // With the other caps and joins the winding is never negative either.
    const Tsvgstroke sharp = stroke(width, Tsvgcap(k % 2 ? 0 : 2), Tsvgjoin(k % 2 ? 0 : 2), 10);
    const Shape other = shapeof(strokepath({path}, sharp, 0.02));
    bool negative = false;
    for (int row = 0; row < 200; ++row)
      rowfill(other, other.lo[1] + (other.hi[1] - other.lo[1]) * (row + 0.5) / 200, negative);
    EXPECT_FALSE(negative) << "random path " << k;
  }
}

// Whether x lies in the convex polygon (counter-clockwise).
bool inconvex(P x, const std::vector<P> &poly) {
  for (std::size_t k = 0; k < poly.size(); ++k) {
    const P a = poly[k], b = poly[(k + 1) % poly.size()];
    if ((b.x - a.x) * (x.y - a.y) - (b.y - a.y) * (x.x - a.x) < 0) return false;
  }
  return true;
}

// The stroke of an open polyline by its definition: a rectangle along each segment (longer by
// half the width at the ends with square caps) and the join's shape on the outer side of each
// corner.
bool instroke(P x, const std::vector<P> &pts, const Tsvgstroke &style) {
  const double r = style.width / 2;
  const std::size_t last = pts.size() - 2;
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    const P a = pts[i], b = pts[i + 1];
    const double l = std::hypot(b.x - a.x, b.y - a.y), dx = (b.x - a.x) / l, dy = (b.y - a.y) / l;
    const double e0 = i == 0 && style.cap == Tsvgcap::square ? r : 0;
    const double e1 = i == last && style.cap == Tsvgcap::square ? r : 0;
    const double t = (x.x - a.x) * dx + (x.y - a.y) * dy, n = (x.y - a.y) * dx - (x.x - a.x) * dy;
    if (t >= -e0 && t <= l + e1 && std::fabs(n) <= r) return true;
    if (i == 0) continue;
    const P p = pts[i - 1];
    const double l0 = std::hypot(a.x - p.x, a.y - p.y), ux = (a.x - p.x) / l0,
                 uy = (a.y - p.y) / l0;
    const double turn = std::atan2(ux * dy - uy * dx, ux * dx + uy * dy);
    const double s = turn > 0 ? -r : r;  // the outer side's offset along the left normal
    const P from{a.x - s * uy, a.y + s * ux}, to{a.x - s * dy, a.y + s * dx};
    std::vector<P> shape{a, from, to};
    const double halfcos = std::cos(turn / 2);
    if (style.join == Tsvgjoin::miter && halfcos * style.miterlimit >= 1) {
      const double k = s / (1 + ux * dx + uy * dy);
      shape = {a, from, {a.x - k * (uy + dy), a.y + k * (ux + dx)}, to};
    }
    if (turn < 0) std::reverse(shape.begin(), shape.end());
    if (inconvex(x, shape)) return true;
  }
  return false;
}

TEST(SvgStroke, SharpStrokesOfPolylinesCoverTheirRectanglesAndJoins) {
  unsigned seed = 777;
  auto next = [&seed](double range) {
    seed = seed * 1103515245u + 12345u;
    return range * double((seed >> 8) & 0xffff) / 65535.0;
  };
  for (int k = 0; k < 60; ++k) {
    const Tsvgstroke style = stroke(4 + next(12), k % 2 ? Tsvgcap::square : Tsvgcap::butt,
                                    k % 3 ? Tsvgjoin::miter : Tsvgjoin::bevel, 1 + next(4));
    std::vector<P> pts{{0, 0}};
    for (int j = 0; j < 2 + k % 7; ++j) {
      const double a = next(2 * pi), l = 0.2 + next(1) * next(1) * 3 * style.width;
      pts.push_back({pts.back().x + l * std::cos(a), pts.back().y + l * std::sin(a)});
    }
    const Shape s = shapeof(strokepath({polyline(pts)}, style, 0.02));
    const int n = 80;
    const double margin = 0.05;
    int wrong = 0, negative = 0;
    for (int row = 0; row < n; ++row) {
      const double y = s.lo[1] - 1 + (s.hi[1] - s.lo[1] + 2) * (row + 0.5) / n;
      const auto xs = crossings(s, y);
      std::size_t at = 0;
      int w = 0;
      for (int col = 0; col < n; ++col) {
        const double x = s.lo[0] - 1 + (s.hi[0] - s.lo[0] + 2) * (col + 0.5) / n;
        while (at < xs.size() && xs[at].first < x) w += xs[at++].second;
        if (w < 0) ++negative;
        const bool in = instroke({x, y}, pts, style);
        if ((w > 0) == in) continue;
        bool edge = false;  // near the edge: left out
        for (int d = 0; d < 8 && !edge; ++d)
          edge = instroke({x + margin * std::cos(d * pi / 4), y + margin * std::sin(d * pi / 4)},
                          pts, style) != in;
        wrong += !edge;
      }
    }
    EXPECT_EQ(wrong, 0) << "random polyline " << k;
    EXPECT_EQ(negative, 0) << "random polyline " << k;
  }
}

TEST(SvgStroke, CurvesTighterThanTheWidthNeverWindNegatively) {
  // A quarter circle of radius 3, 20 wide, butt ends: the stroke sweeps the annulus sector from
  // 3 to 13 on the outer side, and on the inner side the sector to the centre and the one
  // opposite it, 7 deep, where an offset curve would fold back over itself.
  const double k = 0.5522847498 * 3;
  const Tsvgcontour arc = curve({3, 0}, {3, k}, {k, 3}, {0, 3});
  bool negative = false;
  const double swept = pi / 4 * (13 * 13 - 3 * 3) + pi / 4 * 3 * 3 + pi / 4 * 7 * 7;
  EXPECT_NEAR(area(strokepath({arc}, stroke(20, Tsvgcap::butt), 0.01), negative), swept,
              0.01 * swept);
  EXPECT_FALSE(negative);
}

std::size_t points(const std::vector<Tsvgcontour> &out) {
  std::size_t n = 0;
  for (const Tsvgcontour &c : out)
    for (const Tsvgsegment &s : c.segments) n += s.curve ? 3 : 1;
  return n;
}

TEST(SvgStroke, CurvesAndRoundsStayFewCubics) {
  // A ring: the two offset circles, each in a handful of cubics.
  const std::vector<Tsvgcontour> wide =
      strokepath({circle({0, 0}, 200)}, stroke(20, Tsvgcap::butt), 0.25);
  ASSERT_EQ(wide.size(), 2u);
  for (const Tsvgcontour &c : wide) {
    EXPECT_LE(c.segments.size(), 16u);
    for (const Tsvgsegment &s : c.segments) EXPECT_TRUE(s.curve);
  }
  // A dot drawn as a circle no larger than the half width: its stroke has no hole, one contour.
  const std::vector<Tsvgcontour> dot =
      strokepath({circle({0, 0}, 1)}, stroke(2, Tsvgcap::butt), 0.005);
  ASSERT_EQ(dot.size(), 1u);
  EXPECT_EQ(points(dot), 12u);
  bool negative = false;
  EXPECT_NEAR(area(dot, negative), 4 * pi, 0.01);
  // A little larger, it keeps its hole.
  const std::vector<Tsvgcontour> ring =
      strokepath({circle({0, 0}, 1.05)}, stroke(2, Tsvgcap::butt), 0.005);
  EXPECT_EQ(ring.size(), 2u);
  EXPECT_NEAR(area(ring, negative), pi * (2.05 * 2.05 - 0.05 * 0.05), 0.01);
  // A square with corners rounded to the half width: the inside corners sweep to a point, a few
  // lines each.
  const double k = 0.5522847498;
  Tsvgcontour square{{1, 0}, {}, true};
  for (int q = 0; q < 4; ++q) {
    // Each side, then its corner, turned a quarter at a time about (5, 5).
    const auto turned = [q](P p) {
      P r = p;
      for (int i = 0; i < q; ++i) r = {10 - r.y, r.x};
      return r;
    };
    const P e = turned({9, 0}), c1 = turned({9 + k, 0}), c2 = turned({10, 1 - k}),
            c = turned({10, 1});
    square.segments.push_back({false, e, e, e});
    square.segments.push_back({true, c1, c2, c});
  }
  const std::vector<Tsvgcontour> framed = strokepath({square}, stroke(2, Tsvgcap::butt), 0.005);
  ASSERT_EQ(framed.size(), 2u);
  EXPECT_LE(points(framed), 80u);
  EXPECT_NEAR(area(framed, negative), 12 * 12 - 4 * (4 - pi) - 8 * 8, 0.05);
  // A round-capped line: two lines and a half circle of two quarter arcs at each end.
  const std::vector<Tsvgcontour> line =
      strokepath({polyline({{0, 0}, {100, 0}})}, stroke(10, Tsvgcap::round), 0.25);
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(points(line), 2u + 4 * 3);
}

TEST(SvgStroke, DegenerateInputPaintsNothingOrStaysFinite) {
  const Tsvgcontour line = polyline({{0, 0}, {100, 0}});
  for (double w : {0.0, -3.0, std::nan(""), HUGE_VAL})
    EXPECT_TRUE(strokepath({line}, stroke(w, Tsvgcap::round), 0.1).empty()) << w;
  // A tolerance that is no tolerance still gives the stroke.
  for (double tol : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    bool negative = false;
    EXPECT_NEAR(area(strokepath({line}, stroke(10, Tsvgcap::butt), tol), negative), 1000, 1) << tol;
  }
  // A subpath with a point that is not a number is left out, the others are stroked.
  const Tsvgcontour bad = polyline({{0, 0}, {std::nan(""), 5}});
  EXPECT_EQ(strokepath({bad, line}, stroke(10, Tsvgcap::butt), 0.1).size(), 1u);
  // Huge coordinates and widths: finite, all of it.
  const std::vector<Tsvgcontour> huge = {polyline({{-1e307, 0}, {1e307, 1e306}, {0, 1e307}}),
                                         circle({1e300, -1e300}, 1e299),
                                         curve({0, 0}, {1e-300, 0}, {0, 1e-300}, {1e-300, 1e-300})};
  for (double w : {1e-300, 1.0, 1e300, 1e308}) {
    for (Tsvgjoin j : {Tsvgjoin::miter, Tsvgjoin::round, Tsvgjoin::bevel}) {
      const std::vector<Tsvgcontour> out = strokepath(huge, stroke(w, Tsvgcap::square, j), 1e-9);
      for (const Tsvgcontour &c : out)
        for (const Tsvgsegment &s : c.segments)
          for (P p : {s.c1, s.c2, s.end})
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << w;
    }
  }
  // Zero-length pieces inside a path change no direction: the corner stays a square corner.
  const Tsvgcontour repeats =
      polyline({{0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 0}, {100, 100}, {100, 100}});
  bool negative = false;
  EXPECT_NEAR(area(strokepath({repeats}, stroke(10, Tsvgcap::butt), 0.01), negative), 2000, 0.5);
  // A square dot turns to the direction the subpath reaches in.
  const Tsvgcontour tiny = {{0, 0}, {{true, {0, 0}, {0, 0}, {1e-12, 1e-12}}}, false};
  const std::vector<Tsvgcontour> dot = strokepath({tiny}, stroke(10, Tsvgcap::square), 0.01);
  ASSERT_EQ(dot.size(), 1u);
  double top = -HUGE_VAL;
  for (const Tsvgsegment &s : dot[0].segments) top = std::max(top, s.end.y);
  EXPECT_NEAR(top, 5 * std::sqrt(2.0), 1e-6);
}

}  // namespace
