// Painting one screen of the character map window's glyph list of a large font: face 0 of
// WenQuanYi Zen Hei (44,960 glyphs; package fonts-wqy-zenhei) in a window of the design size
// (about nine rows of 51 pixels), each screen at another place in the list, so every row is
// loaded, its composites expanded and drawn anew. Only the rows in view may cost anything: the
// time must not grow with the length of the list.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "editor/currentglyph.h"
#include "fontfiles/fontio.h"
#include "model/glyphstore.h"
#include "model/names.h"
#include "model/tables.h"
#include "platform/draw/bitmap.h"
#include "platform/ui/headless.h"
#include "platform/ui/viewwidget.h"
#include "shell/cmapwnd.h"
#include "shell/mapselection.h"
#include "shell/settings.h"
#include "shell/vornmain.h"

namespace {

std::string fontpath = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

void BM_GlyphListScreen(benchmark::State &state) {
  Thcmapwnd &w = *hcmapwnd;
  const int rows = shownrowcount();
  std::int64_t painted = 0;
  int row = 1;
  for (auto _ : state) {
    w.hcScrollBar->setposition((row - 1) * maprowheight());
    w.InvalidateRect(ui::Rect{});
    row = (row + 4999) % rows + 1;
    ++painted;
  }
  state.counters["rows"] = rows;
  state.counters["screens"] = double(painted);
}

BENCHMARK(BM_GlyphListScreen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (argc > 1) fontpath = argv[1];
  if (!std::filesystem::exists(fontpath)) {
    std::fprintf(stderr, "%s is not installed (package fonts-wqy-zenhei)\n", fontpath.c_str());
    return 0;
  }
  initglyphstore(std::filesystem::temp_directory_path().string());
  resetnamesstate();
  if (!openfont(fontpath, 1)) {
    std::fprintf(stderr, "%s could not be read\n", fontpath.c_str());
    return 1;
  }
  fontopen = 1;
  showmap = 1;
  mapmode = 3;
  hcmapwnd = new Thcmapwnd(nullptr);
  hcmapwnd->show();
  initcmap(*hcmapwnd);
  // The screen is really drawn: the pictures of the rows at glyph 20,000 have ink.
  hcmapwnd->hcScrollBar->setposition(20000 * maprowheight());
  hcmapwnd->InvalidateRect(ui::Rect{});
  const draw::Bitmap &list = ui::headless::lastpaint(*hcmapwnd->hclist);
  int ink = 0;
  for (int y = 1; y < list.height(); ++y)
    for (int x = 1; x < mapcolumnwidth(); ++x) ink += list.pixel(x, y).red < 128 ? 1 : 0;
  std::printf("glyph list: %d glyphs, list %d x %d pixels, %d inked picture pixels on a screen\n",
              shownrowcount(), list.width(), list.height(), ink);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete hcmapwnd;
  hcmapwnd = nullptr;
  return 0;
}
