// The tracer: a trace of a 2000 x 2000 work bitmap (packing, the tracing library, conversion
// into contours), for a glyph-sized picture and a busy one; and zooming the crop view of a
// 6000 x 6000 picture from the whole picture to the highest zoom, painting the view at every
// step as the dialog does, with the growth of the peak memory over the zooming.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "editor/outlineops.h"
#include "peakmemory.h"
#include "pictures.h"
#include "scripts/tracer.h"
#include "testsupport.h"

namespace {

Tnodes result;

// The work bitmap: black where inside(x, y).
void drawwork(Ttracejob &job, bool (*inside)(int, int)) {
  job.work.setsize(maxworkside, maxworkside);
  const std::uint32_t black = draw::pixelword(draw::Pixel{0, 0, 0, 255});
  for (int y = 0; y < maxworkside; ++y) {
    std::uint32_t *row = job.work.row(y);
    for (int x = 0; x < maxworkside; ++x)
      if (inside(x, y)) row[x] = black;
  }
  job.work.changed();
  job.workwidth = job.workheight = maxworkside;
  job.target = maxworkside;
}

// One large letter-like shape: a thick ring with a bar through it and a tail.
bool glyphlike(int x, int y) {
  double r = std::hypot(x - 1000.0, y - 1000.0);
  return (r < 900 && r > 560) || (std::abs(y - 1000) < 120 && x > 300 && x < 1700) ||
         (x > 1500 && x < 1800 && y > 1500 && std::abs(x - 1650 - (y - 1500) / 4) < 150);
}

// 20 x 20 cells of disks and rings: 600 contours.
bool busy(int x, int y) {
  int cx = x / 100 * 100 + 50, cy = y / 100 * 100 + 50;
  double r = std::hypot(x - cx, y - cy);
  return ((x / 100 + y / 100) % 2 ? r < 35 : (r < 42 && r > 20));
}

void BM_TraceWork2000(benchmark::State &state) {
  Ttracejob job;
  drawwork(job, state.range(0) ? busy : glyphlike);
  int contours = 0, points = 0;
  for (auto _ : state) {
    runtrace(job, result);
    contours = result.ncontours;
    points = lastslot(result);
  }
  state.counters["contours"] = contours;
  state.counters["points"] = points;
  state.SetLabel(state.range(0) ? "busy" : "glyph-like");
}
BENCHMARK(BM_TraceWork2000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);


class Nocanvas : public ui::Canvas {
 public:
  void draw(int, int, const draw::Bitmap &) override {}
  void fillrect(const ui::Rect &, ui::Colour) override {}
  ui::Rect cliprect() const override { return ui::Rect{0, 0, 400, 400}; }
};

void BM_ZoomLargePicture(benchmark::State &state) {
  TempTree tree;
  tree.write("large.bmp", bmpbytes(6000, 6000, [](int x, int y) {
               return (x / 40 + y / 40) % 2 ? 0x000000u : 0xFFFFFFu;
             }));
  Ttracer tracer;
  tracer.filename = tree.file("large.bmp");
  if (tracer.settracerimage() != Tloadresult::loaded) {
    state.SkipWithError("the picture did not load");
    return;
  }
  Nocanvas view;
  double growth = 0, highest = 0;
  int steps = 0;
  for (auto _ : state) {
    while (tracer.zoom() > 400.0 / 6000) tracer.zoomtracerout();
    resetpeak();
    const double before = peakmb();
    steps = 0;
    while (tracer.zoom() < maxtracerzoom) {
      tracer.zoomtracerin();
      tracer.setviewoffset(tracer.zoomedwidth() / 2, tracer.zoomedheight() / 2);
      tracer.paintcropview(view, false, ui::Rect{});
      ++steps;
    }
    growth = std::max(growth, peakmb() - before);  // the first pass makes the view's bitmaps
    highest = tracer.zoom();
  }
  state.counters["steps"] = steps;
  state.counters["peak_growth_MB"] = growth;
  state.counters["zoomed_copy_MB"] = 4.0 * tracer.zoomedwidth() * tracer.zoomedheight() / (1 << 20);
  state.counters["highest_zoom"] = highest;
}
BENCHMARK(BM_ZoomLargePicture)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
