// Painting of the glyph view at a normal window size (1000 by 700 pixels): a typical glyph of a
// real font (DejaVu Sans "S" when it is installed, else a built glyph of the same size), and a
// glyph of 16,000 points (200 contours of 80 curved points). Outline, antialiased and filled.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/outlineops.h"
#include "editor/paint.h"
#include "editor/view.h"
#include "fontfiles/fontio.h"
#include "model/codemaps.h"
#include "model/glyphstore.h"
#include "model/outline.h"
#include "shell/editorhost.h"
#include "shell/settings.h"

namespace {

const char *const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void setview() {
  installeditorhost();  // every paint refreshes the menu states, as in the program
  fontopen = 1;
  viewsize = Tviewsize{1000, 700};
  zoom = 0.3;
  vieworiginx = 0;
  viewx = 200;
  vieworiginy = 700;
  viewy = 120;
  pointmode = 1;
  showlines = 1;
  freeviewbitmap();
}

// n points on an ellipse about (cx, cy), as a closed cubic contour with smooth handles.
void addellipse(Tnodes &rec, int c, int cx, int cy, int rx, int ry, int n) {
  const double k = 4.0 / 3.0 * std::tan(std::numbers::pi / (2.0 * n));
  rec.cstart[c] = std::uint16_t(c == 1 ? 1 : rec.cstart[c - 1] + rec.ccount[c - 1]);
  rec.ccount[c] = std::uint16_t(n + 1);
  for (int j = 0; j <= n; ++j) {
    double a = 2 * std::numbers::pi * (j % n) / n;
    int i = rec.cstart[c] + j;
    rec.pt[i] = TPoint{cx + int(std::lround(rx * std::cos(a))), cy + int(std::lround(ry * std::sin(a)))};
    TPoint tangent{int(std::lround(-rx * std::sin(a) * k)), int(std::lround(ry * std::cos(a) * k))};
    rec.pt2[i] = tangent;
    rec.pt3[i] = TPoint{-tangent.x, -tangent.y};
    rec.pflag[i] = pfnode | pfctrl | pfsmooth;
  }
}

void buildtypical() {
  clearnodes(outline);
  outline.pscurves = true;
  outline.ncontours = 2;
  addellipse(outline, 1, 600, 700, 560, 740, 24);
  addellipse(outline, 2, 600, 700, 380, 560, 16);
  outline.npoints = std::uint16_t(lastslot(outline));
  outline.advancex = 1200;
}

bool loadtypical() {
  static int state = 0;  // 0 untried, 1 font open, 2 not available
  if (state == 0) {
    state = 2;
    if (std::filesystem::exists(dejavu) && initglyphstore("/tmp") && openfont(dejavu, 0)) {
      setfontopen(true);
      state = 1;
    }
  }
  if (state != 1) return false;
  std::uint16_t id = glyphforcode('S');
  if (id == 0) return false;
  curglyph = id + 1;
  selectglyph(curglyph);
  return true;
}

void builddense() {
  clearnodes(outline);
  outline.pscurves = true;
  outline.ncontours = 200;
  // 20 by 10 rings across the view, 80 points each: 16,000 slots.
  for (int c = 1; c <= 200; ++c) {
    int col = (c - 1) % 20, row = (c - 1) / 20;
    addellipse(outline, c, -500 + col * 160, -300 + row * 210, 70, 95, 79);
  }
  outline.npoints = std::uint16_t(lastslot(outline));
  outline.advancex = 2600;
}

void run(benchmark::State &state, bool dense, int mode) {
  setview();
  if (dense) {
    builddense();
  } else if (!loadtypical()) {
    buildtypical();
  }
  setview();
  smoothcontours = mode == 1;
  previewfill = mode == 2;
  curcontour = 1;
  curpoint = 3;
  nselected = 0;
  for (auto _ : state) {
    hPanelPaint(nullptr);
    benchmark::DoNotOptimize(viewbitmap.pixel(500, 350));
  }
  state.counters["points"] = lastslot(outline);
  smoothcontours = 0;
  previewfill = 0;
}

}  // namespace

static void BM_TypicalGlyph(benchmark::State &state) { run(state, false, int(state.range(0))); }
static void BM_Glyph16000Points(benchmark::State &state) { run(state, true, int(state.range(0))); }

// Argument: 0 outline, 1 antialiased outline, 2 filled preview.
BENCHMARK(BM_TypicalGlyph)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Glyph16000Points)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
