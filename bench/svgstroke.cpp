// Stroke outlines of a busy drawing: 3,000 stroked shapes on an em of 1000 units (circles,
// polylines of eight points with sharp and shallow corners, rounded rectangles, S curves), all
// cap and join kinds, at the tolerance of a fifth of a unit. Reported with the contours and points
// they make.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "scripts/svgstroke.h"

namespace {

using P = Tsvgpoint;

struct Stroked {
  std::vector<Tsvgcontour> path;
  Tsvgstroke style;
};

// A straight segment: the curve flag is off and both control points sit on the end point p.
Tsvgsegment line(P p) { return {false, p, p, p}; }

std::vector<Stroked> drawing() {
  // The fixed seed gives the same drawing on every run.
  std::mt19937 rng(7);
  auto uniform = [&rng](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
  };
  std::vector<Stroked> shapes;
  for (int i = 0; i < 3000; ++i) {
    const P m{uniform(50, 950), uniform(50, 950)};
    // Widths run from 4 to 60. The cap follows i % 3 and the join (i / 3) % 3, so every nine
    // shapes in a row hold all nine pairs of cap and join.
    Tsvgstroke style{uniform(4, 60), Tsvgcap(i % 3), Tsvgjoin((i / 3) % 3), 4};
    // The default contour is open and starts at m; the circle and rectangle cases replace it with
    // a closed one.
    Tsvgcontour c{m, {}, false};
    switch (i % 4) {
      case 0: {  // a circle
        // 0.5522847498 * r is the handle length of a cubic quarter circle; the four quarters start
        // and end at (m.x + r, m.y).
        const double r = uniform(5, 120), k = 0.5522847498 * r;
        c = {{m.x + r, m.y}, {}, true};
        c.segments = {{true, {m.x + r, m.y + k}, {m.x + k, m.y + r}, {m.x, m.y + r}},
                      {true, {m.x - k, m.y + r}, {m.x - r, m.y + k}, {m.x - r, m.y}},
                      {true, {m.x - r, m.y - k}, {m.x - k, m.y - r}, {m.x, m.y - r}},
                      {true, {m.x + k, m.y - r}, {m.x + r, m.y - k}, {m.x + r, m.y}}};
        break;
      }
      case 1: {  // a polyline
        P p = m;
        for (int j = 0; j < 7; ++j) {
          // Seven steps in random directions, each 5 to 150 units long, give eight points with
          // corners of any sharpness.
          const double a = uniform(0, 2 * std::numbers::pi), l = uniform(5, 150);
          p = {p.x + l * std::cos(a), p.y + l * std::sin(a)};
          c.segments.push_back(line(p));
        }
        break;
      }
      case 2: {  // a rounded rectangle
        const double w = uniform(40, 300), h = uniform(40, 300), r = uniform(2, 30),
                     k = 0.5522847498 * r;
        const double x0 = m.x, y0 = m.y, x1 = m.x + w, y1 = m.y + h;
        c = {{x0 + r, y0}, {}, true};
        // Four straight sides alternate with four quarter-circle corners of radius r, built with
        // the same handle factor as the circle.
        c.segments = {line({x1 - r, y0}), {true, {x1 - r + k, y0}, {x1, y0 + r - k}, {x1, y0 + r}},
                      line({x1, y1 - r}), {true, {x1, y1 - r + k}, {x1 - r + k, y1}, {x1 - r, y1}},
                      line({x0 + r, y1}), {true, {x0 + r - k, y1}, {x0, y1 - r + k}, {x0, y1 - r}},
                      line({x0, y0 + r}), {true, {x0, y0 + r - k}, {x0 + r - k, y0}, {x0 + r, y0}}};
        break;
      }
      default: {  // an S curve and a tail
        const double s = uniform(20, 200);
        // Two cubics and a straight tail, left open, so the shape gets caps as well as joins.
        c.segments = {{true, {m.x + s, m.y}, {m.x - s / 2, m.y + s}, {m.x + s / 2, m.y + s}},
                      {true, {m.x + s, m.y + s}, {m.x + s, m.y + 1.5 * s}, {m.x, m.y + 2 * s}},
                      line({m.x - s / 3, m.y + 1.5 * s})};
        break;
      }
    }
    shapes.push_back({{c}, style});
  }
  return shapes;
}

void BM_StrokeDrawing(benchmark::State &state) {
  const std::vector<Stroked> shapes = drawing();
  std::size_t contours = 0, points = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counters report the contours and points of one pass over the
    // drawing.
    contours = points = 0;
    for (const Stroked &s : shapes) {
      const std::vector<Tsvgcontour> out = strokepath(s.path, s.style, 0.2);
      contours += out.size();
      for (const Tsvgcontour &c : out)
        for (const Tsvgsegment &g : c.segments) points += g.curve ? 3 : 1;
      // Keeps the result in use, so the stroking cannot be optimised away.
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.counters["contours"] = double(contours);
  state.counters["points"] = double(points);
}
BENCHMARK(BM_StrokeDrawing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
