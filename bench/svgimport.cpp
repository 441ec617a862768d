// Import vectors: reading a large drawing into contours (XML, styles, fills turned to their
// fill rule, strokes outlined), on its own: no font is opened or saved. The drawing is a grid
// of 40 x 30 cells as icon sets draw them: in each a stroked circle, a stroked open path with
// round caps and joins and a curve, an even-odd shape with a hole, and every tenth cell a use of
// a stroked symbol, with classes from a style sheet; 3,720 shapes. Its contours pass a
// glyph's limits many times over, so they are lifted here: what is timed is the reading, up to
// the contours a glyph would take (the glyph's limits refuse it at once, as the second case
// shows).
#include <benchmark/benchmark.h>

#include <string>

#include "scripts/svgimport.h"

namespace {

std::string largedrawing() {
  std::string s = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 800 600">)"
                  R"(<style>.line{fill:none;stroke:#000;stroke-width:2;stroke-linecap:round;)"
                  R"(stroke-linejoin:round} .ring{fill:none;stroke:#333;stroke-width:1.5}</style>)"
                  R"(<defs><symbol id="tick" viewBox="0 0 24 24"><path class="line" )"
                  R"(d="M5 12l5 5L20 7"/></symbol></defs>)";
  for (int row = 0; row < 30; ++row)
    for (int col = 0; col < 40; ++col) {
      const std::string at = std::to_string(col * 20) + " " + std::to_string(row * 20);
      s += "<g transform=\"translate(" + at + ")\">";
      s += R"(<circle class="ring" cx="10" cy="10" r="7"/>)";
      s += R"(<path class="line" d="M4 14 L8 9 Q10 6 12 9 T16 6"/>)";
      s += R"(<path fill-rule="evenodd" d="M7 7h6v6H7z M9 9h2v2H9z"/>)";
      if ((row * 40 + col) % 10 == 0) s += R"(<use href="#tick" width="20" height="20"/>)";
      s += "</g>";
    }
  return s + "</svg>";
}

void BM_ReadLargeDrawing(benchmark::State &state) {
  const std::string svg = largedrawing();
  Tsvglimits limits;
  if (state.range(0) == 0) limits = Tsvglimits{std::size_t(1) << 30, std::size_t(1) << 30};
  std::size_t contours = 0, points = 0;
  for (auto _ : state) {
    const Tsvgresult r = readsvg(svg.data(), svg.size(), 1000, -200, limits);
    if (state.range(0) == 0 && r.status != Tsvgstatus::imported) {
      state.SkipWithError(r.message.c_str());
      return;
    }
    contours = r.contours.size();
    points = 0;
    for (const Tsvgcontour &c : r.contours) points += c.segments.size() + 1;
  }
  state.counters["shapes"] = 30 * 40 * 3 + 120;
  state.counters["contours"] = double(contours);
  state.counters["points"] = double(points);
  state.counters["bytes"] = double(svg.size());
  state.SetLabel(state.range(0) == 0 ? "limits lifted" : "a glyph's limits");
}
BENCHMARK(BM_ReadLargeDrawing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
