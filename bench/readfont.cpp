// Reading a large TrueType collection font (wqy-zenhei, about 45,000 glyphs) into the model,
// against the decoding of its points alone (every simple glyph's flags and coordinates through
// the same decoder, nothing else). The font path can be given as the first argument after the
// benchmark options: bench_readfont [options] [font.ttc [font number]].
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fontfiles/sfntreader.h"
#include "model/binio.h"
#include "model/glyfpoints.h"
#include "model/glyphstore.h"
#include "model/names.h"
#include "model/outline.h"
#include "model/tables.h"

namespace {

std::string fontpath = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
std::uint16_t fontnumber = 1;

double peakmegabytes() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

void BM_ReadCollectionFont(benchmark::State &state) {
  std::uint64_t points = 0;
  for (auto _ : state) {
    if (!readfontfile(fontpath, fontnumber)) {
      state.SkipWithError("the font cannot be read");
      return;
    }
    points = 0;
    for (std::uint32_t id = 0; id < numglyphs; ++id) points += glyphentry(id).pointcount;
  }
  state.counters["glyphs"] = numglyphs;
  state.counters["points"] = double(points);
  state.counters["ns_per_point"] =
      benchmark::Counter(double(points), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["peak_MB"] = peakmegabytes();
}

// The points alone: the glyph data taken straight from glyf and loca (as read by the reader
// above), decoded into one buffer.
void BM_DecodePointsOnly(benchmark::State &state) {
  if (!readfontfile(fontpath, fontnumber)) {
    state.SkipWithError("the font cannot be read");
    return;
  }
  InputFile file;
  file.open(fontpath);
  ByteReader glyf;
  tableview(file, findtable("glyf"), glyf);
  static Tempglyph work;
  std::vector<std::uint8_t> out;
  std::uint64_t points = 0;
  for (auto _ : state) {
    points = 0;
    for (std::uint32_t id = 0; id < numglyphs; ++id) {
      std::uint32_t start = locaoffset(id), next = locaoffset(id + 1);
      if (next <= start || next > glyf.size()) continue;
      const std::uint8_t *g = glyf.data() + start;
      std::int16_t n = std::int16_t((g[0] << 8) | g[1]);
      if (n <= 0) continue;
      const std::uint8_t *ends = g + 10;
      std::uint32_t count = ((ends[2 * (n - 1)] << 8) | ends[2 * (n - 1) + 1]) + 1u;
      std::uint32_t length = (ends[2 * n] << 8) | ends[2 * n + 1];
      std::size_t at = 10 + 2 * std::size_t(n) + 2 + length;
      if (at > next - start) continue;
      work.ncontours = n;
      out.clear();
      unpackglyfpoints(g + at, next - start - at, ends, work, count, out);
      points += count;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["points"] = double(points);
  state.counters["ns_per_point"] =
      benchmark::Counter(double(points), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ReadCollectionFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePointsOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (argc > 1) fontpath = argv[1];
  if (argc > 2) fontnumber = std::uint16_t(std::atoi(argv[2]));
  if (!std::filesystem::exists(fontpath)) {
    std::fprintf(stderr, "%s is not installed (package fonts-wqy-zenhei)\n", fontpath.c_str());
    return 1;
  }
  initglyphstore(std::filesystem::temp_directory_path().string());
  resetnamesstate();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
