// The background picture: one zoom step of the glyph view onto the highest zoom with a
// 6000 x 6000 picture shown, the view painted after it, as the program does. The picture is
// 1000 font units high (as inserted) or 65,535 (as high as a frame drag can make it); the
// counters give the peak memory growth over the steps, the part of the scaled picture made and
// the size a whole scaled copy would have.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "editor/background.h"
#include "editor/currentglyph.h"
#include "editor/paint.h"
#include "editor/view.h"
#include "model/outline.h"
#include "peakmemory.h"
#include "pictures.h"
#include "scripts/tracer.h"
#include "shell/editorhost.h"
#include "testsupport.h"

namespace {


void BM_ZoomStepOntoTheHighestZoom(benchmark::State &state) {
  TempTree tree;
  tree.write("large.bmp", bmpbytes(6000, 6000, [](int x, int y) {
               return (x / 40 + y / 40) % 2 ? 0x000000u : 0xFFFFFFu;
             }));
  installeditorhost();
  fontopen = 1;
  clearnodes(outline);
  viewsize = Tviewsize{1000, 700};
  zoom = 0.2;
  vieworiginx = 0;
  viewx = 200;
  vieworiginy = 700;
  viewy = 120;
  freeviewbitmap();
  tbmp.source = loadtwotoneimage(tree.file("large.bmp"), 128);
  if (!tbmp.source) {
    state.SkipWithError("the picture did not load");
    return;
  }
  tbmp.sourcewidth = tbmp.sourceheight = 6000;
  tbmp.loaded = tbmp.shown = true;
  tbmp.height = std::uint16_t(state.range(0));
  // The view's centre (font (1500, 1150)) lies on the picture at every zoom.
  tbmp.x = 1000;
  tbmp.y = 1650;
  fitbackground(fonty(0), fontx(0), tbmp, zoom);
  while (zoom < 4.0) PanelMagnify();
  const double highest = zoom;
  hPanelPaint(nullptr);

  double growth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PanelReduce();
    hPanelPaint(nullptr);
    resetpeak();
    const double before = peakmb();
    state.ResumeTiming();
    PanelMagnify();
    hPanelPaint(nullptr);
    state.PauseTiming();
    growth = std::max(growth, peakmb() - before);
    state.ResumeTiming();
  }
  state.counters["highest_zoom"] = highest;
  state.counters["screen_side_px"] = tbmp.screenheight;
  state.counters["part_MB"] =
      tbmp.scaled ? 4.0 * tbmp.scaled->width() * tbmp.scaled->height() / (1 << 20) : 0;
  state.counters["whole_copy_MB"] = 4.0 * tbmp.screenwidth * tbmp.screenheight / (1 << 20);
  state.counters["peak_growth_MB"] = growth;
  resetbackgroundstate();
}
BENCHMARK(BM_ZoomStepOntoTheHighestZoom)
    ->Arg(1000)
    ->Arg(65535)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
