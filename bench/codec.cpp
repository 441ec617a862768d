// Glyph record codec timings over 10,000 realistic quadratic glyphs (three contours, a few
// hundred points in all, mixed on-curve and off-curve entries with runs of off-curve ones, some
// contours starting off-curve): decoding alone, encoding alone, a whole edit commit (load, then
// store as a modified outline, which re-encodes and rewrites the record), and viewing (load,
// then commit unchanged, which decodes the stored record again to compare).
// Times are reported per decoded point.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "editor/outlineops.h"
#include "model/codec.h"
#include "model/glyphstore.h"
#include "model/outline.h"
#include "model/runfolder.h"
#include "model/tables.h"

namespace {

// Every benchmark loops over this many glyphs, and report divides the point total by it to get
// points_per_glyph.
constexpr std::uint32_t glyphs = 10000;

// Builds one record of three contours with 60 to 179 entries each: a leading byte 1, then for each
// contour its count as a little-endian 16-bit value followed by its flags, then every position as
// a little-endian 32-bit x and y. Flag 0x01 is on-curve and 0x00 off-curve; a contour starts
// off-curve one time in four, and later entries are on-curve one time in three, which gives runs
// of off-curve entries. x falls in -200..1799 and y in -400..1599; entries receives the total.
std::vector<std::uint8_t> makeglyph(std::mt19937 &rng, std::uint32_t &entries) {
  std::vector<std::uint8_t> flags, pos;
  std::vector<std::uint16_t> counts;
  // Writes the lowest byte first; for example, -200 is 0xFFFFFF38 and becomes 38 FF FF FF.
  auto le32 = [&](std::int32_t v) {
    for (int i = 0; i < 4; ++i) pos.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
  };
  entries = 0;
  for (int c = 0; c < 3; ++c) {
    std::uint16_t m = std::uint16_t(60 + rng() % 120);
    counts.push_back(m);
    const bool offstart = rng() % 4 == 0;
    for (std::uint16_t j = 0; j < m; ++j) {
      bool on = (j == 0) ? !offstart : (rng() % 3 == 0);
      flags.push_back(on ? 0x01 : 0x00);
      le32(std::int32_t(rng() % 2000) - 200);
      le32(std::int32_t(rng() % 2000) - 400);
    }
    entries += m;
  }
  // Flags and positions are gathered in separate vectors in the first pass because the record puts
  // each count right before its own flags and all the positions after the last contour.
  std::vector<std::uint8_t> rec{1};
  std::size_t f = 0;
  for (std::uint16_t m : counts) {
    rec.push_back(std::uint8_t(m));
    rec.push_back(std::uint8_t(m >> 8));
    rec.insert(rec.end(), flags.begin() + std::ptrdiff_t(f), flags.begin() + std::ptrdiff_t(f + m));
    f += m;
  }
  rec.insert(rec.end(), pos.begin(), pos.end());
  return rec;
}

// records[g] holds the encoded bytes of glyph ID g.
struct Font {
  std::vector<std::vector<std::uint8_t>> records;
  std::uint64_t points = 0;  // decoded points of all glyphs
};

// Builds everything on the first call only; later calls return the cached font. The fixed seed
// 1234 gives every run the same records. Each record is written to the store and its entry filled,
// and then every record is decoded once. The point total therefore counts what the decoder yields
// (outline.npoints), not the generated entries.
Font &font() {
  static Font f;
  if (!f.records.empty()) return f;
  static const std::string folder = [] {
    std::string t = (std::filesystem::temp_directory_path() / "vornbench.XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place; if it fails, only an error is printed and the
    // unchanged pattern is used.
    if (!mkdtemp(t.data())) std::perror("mkdtemp");
    return t;
  }();
  initglyphstore(folder);
  std::mt19937 rng(1234);
  numglyphs = std::uint16_t(glyphs);
  for (std::uint32_t g = 0; g < glyphs; ++g) {
    std::uint32_t entries;
    f.records.push_back(makeglyph(rng, entries));
    const auto &rec = f.records.back();
    beginrecord();
    storewrite(rec.data(), std::uint32_t(rec.size()));
    endrecord();
    Tglyphdata &e = glyphentry(g);
    zerobytes(e);
    e.glyf.numberOfContours = 3;
    e.pointcount = std::uint16_t(entries);
    e.recordsize = std::uint32_t(rec.size());
    e.decoded = -1;
  }
  for (std::uint32_t g = 0; g < glyphs; ++g) {
    decoderecord(f.records[g].data(), f.records[g].size(), glyphentry(g), outline, glyphbuf);
    f.points += outline.npoints;
  }
  return f;
}

// Time per decoded point (shown in seconds with an SI prefix: "45n" is 45 ns).
void report(benchmark::State &state, std::uint64_t points) {
  // kIsIterationInvariantRate multiplies points by the iteration count and divides by the time;
  // kInvert turns that rate into seconds per point.
  state.counters["per_point"] =
      benchmark::Counter(double(points), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["points_per_glyph"] = double(points) / glyphs;
}

void BM_Decode(benchmark::State &state) {
  Font &f = font();
  for (auto _ : state)
    for (std::uint32_t g = 0; g < glyphs; ++g)
      decoderecord(f.records[g].data(), f.records[g].size(), glyphentry(g), outline, glyphbuf);
  report(state, f.points);
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

void BM_Encode(benchmark::State &state) {
  Font &f = font();
  // The outlines are decoded once, on the first run, and kept in a static so the timed loop
  // measures encoding alone; they are never freed.
  static std::vector<Tnodes *> loaded;
  if (loaded.empty()) {
    for (std::uint32_t g = 0; g < glyphs; ++g) {
      Tnodes *r = new Tnodes();
      clearnodes(*r);
      decoderecord(f.records[g].data(), f.records[g].size(), glyphentry(g), *r, glyphbuf);
      // Gives each outline its bounds, as the other benchmarks do before a store.
      r->bounds = outlinebounds(*r);
      loaded.push_back(r);
    }
  }
  std::vector<std::uint8_t> out;
  Tglyphdata entry;
  for (auto _ : state)
    for (std::uint32_t g = 0; g < glyphs; ++g) {
      // Clearing out keeps its capacity, so later glyphs reuse the same storage; DoNotOptimize
      // keeps the encoded bytes from being discarded.
      out.clear();
      encodesimplebody(*loaded[g], entry, out);
      benchmark::DoNotOptimize(out.data());
    }
  report(state, f.points);
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);

void BM_LoadAndStoreModified(benchmark::State &state) {
  Font &f = font();
  for (auto _ : state)
    for (std::uint32_t g = 0; g < glyphs; ++g) {
      loadglyph(outline, glyphbuf, g, true);
      // Setting this flag is the only difference from the loop in BM_ViewAndCommit.
      outline.modified = true;
      outline.bounds = outlinebounds(outline);
      storeglyph(outline, g);
    }
  report(state, f.points);
}
BENCHMARK(BM_LoadAndStoreModified)->Unit(benchmark::kMillisecond);

void BM_ViewAndCommit(benchmark::State &state) {
  Font &f = font();
  for (auto _ : state)
    for (std::uint32_t g = 0; g < glyphs; ++g) {
      loadglyph(outline, glyphbuf, g, true);
      outline.bounds = outlinebounds(outline);
      storeglyph(outline, g);
    }
  report(state, f.points);
}
BENCHMARK(BM_ViewAndCommit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
