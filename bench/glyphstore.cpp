// Glyph store timings: a font of 65,535 glyphs of about 200 bytes kept in memory, and a font of
// large glyphs (several kilobytes, as a large CJK font has) that spills into the overflow file.
// Each phase runs once over the whole store and reports its time per record or per resize.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "model/glyphstore.h"
#include "model/runfolder.h"

namespace {

using clk = std::chrono::steady_clock;

// Returns n sizes drawn evenly from lo..hi inclusive; for example, lo 100 and hi 300 give 201
// possible values. A fixed seed makes every run build the same store.
std::vector<std::uint32_t> sizes(std::uint32_t n, std::uint32_t lo, std::uint32_t hi, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint32_t> v(n);
  for (auto &s : v) s = lo + rng() % (hi - lo + 1);
  return v;
}

// Starts a new store and appends one record per size. The bytes come from a buffer of 0x5A sized
// to the largest record, so each storewrite stays within it. beginrecord opens each record, and
// endrecord is called once, after the last record.
void appendall(const std::vector<std::uint32_t> &sz) {
  std::vector<std::uint8_t> buf(*std::max_element(sz.begin(), sz.end()), 0x5A);
  newglyphstore(runtag);
  for (std::uint32_t s : sz) {
    beginrecord();
    storewrite(buf.data(), s);
  }
  endrecord();
}

// Slots are 1-based. Each record is read whole into buf, so buf must be at least as large as the
// largest record: 400 bytes for records up to 300, and 7000 for records up to 6000. The first
// bytes are summed so that the reads have a result to keep.
std::uint64_t readall(const std::vector<std::uint32_t> &order, std::vector<std::uint8_t> &buf) {
  std::uint64_t sum = 0;
  for (std::uint32_t slot : order) {
    selectrecord(slot);
    std::uint32_t n = recordsize();
    storeread(buf.data(), n);
    sum += buf[0];
  }
  return sum;
}


double seconds(clk::time_point a, clk::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_InMemory(benchmark::State &state) {
  const std::uint32_t n = 65535;
  auto sz = sizes(n, 100, 300, 1);
  std::vector<std::uint8_t> buf(400);
  std::vector<std::uint32_t> inorder(n), random(n);
  // Both orders hold slots 1..n; random is then shuffled with a fixed seed.
  for (std::uint32_t i = 0; i < n; ++i) inorder[i] = random[i] = i + 1;
  std::shuffle(random.begin(), random.end(), std::mt19937(2));
  for (auto _ : state) {
    auto t0 = clk::now();
    appendall(sz);
    auto t1 = clk::now();
    benchmark::DoNotOptimize(readall(inorder, buf));
    auto t2 = clk::now();
    benchmark::DoNotOptimize(readall(random, buf));
    auto t3 = clk::now();
    // Resizes n / 10 = 6553 random slots to new sizes of 100..300 bytes each.
    std::mt19937 rng(3);
    for (std::uint32_t i = 0; i < n / 10; ++i) {
      selectrecord(1 + rng() % n);
      resizerecord(100 + rng() % 201);
    }
    auto t4 = clk::now();
    // Microseconds per record; with a single iteration, these are the figures of that one pass.
    state.counters["append_us_per_record"] = seconds(t0, t1) * 1e6 / n;
    state.counters["read_in_order_us_per_record"] = seconds(t1, t2) * 1e6 / n;
    state.counters["read_random_us_per_record"] = seconds(t2, t3) * 1e6 / n;
    state.counters["resize_us_each"] = seconds(t3, t4) * 1e6 / (n / 10);
  }
}

void BM_Spilling(benchmark::State &state) {
  const std::uint32_t n = 40000;
  auto sz = sizes(n, 2000, 6000, 4);  // about 160 MB: 95 MB beyond the memory area
  std::vector<std::uint8_t> buf(7000);
  std::vector<std::uint32_t> inorder(n), random(n);
  for (std::uint32_t i = 0; i < n; ++i) inorder[i] = random[i] = i + 1;
  std::shuffle(random.begin(), random.end(), std::mt19937(5));
  for (auto _ : state) {
    auto t0 = clk::now();
    appendall(sz);
    auto t1 = clk::now();
    benchmark::DoNotOptimize(readall(inorder, buf));
    auto t2 = clk::now();
    benchmark::DoNotOptimize(readall(random, buf));
    auto t3 = clk::now();
    std::uint32_t cap;
    // used is the store's total size in bytes; cap is filled in by the call but not used here.
    std::uint64_t used = storeused(cap);
    // 50 resizes at slots spread over the font: each moves the tail after it.
    double tailmb = 0;
    for (std::uint32_t i = 0; i < 50; ++i) {
      // Spreads the slots over the font: i = 0 gives slot 1, i = 1 gives 798, and i = 49 gives
      // 39054.
      std::uint32_t slot = 1 + (i * 797) % n;
      selectrecord(slot);
      // After selectrecord, the cursor is the record's start, so used - start is the size of the
      // tail behind it.
      std::uint64_t start = storecursor();
      tailmb += double(used - start) / 1e6;
      // Even i shrinks a record by 16 bytes and odd i grows one by 16, so the store's total size
      // ends where it began.
      resizerecord(recordsize() + ((i % 2) ? 16 : -16));
    }
    auto t4 = clk::now();
    state.counters["store_MB"] = double(used) / 1e6;
    state.counters["append_us_per_record"] = seconds(t0, t1) * 1e6 / n;
    state.counters["read_in_order_us_per_record"] = seconds(t1, t2) * 1e6 / n;
    state.counters["read_random_us_per_record"] = seconds(t2, t3) * 1e6 / n;
    state.counters["resize_ms_each"] = seconds(t3, t4) * 1e3 / 50;
    state.counters["mean_tail_MB"] = tailmb / 50;
    // Normalises the resize time by the total tail size, so resizes at different slots can be
    // compared.
    state.counters["resize_ms_per_tail_MB"] = seconds(t3, t4) * 1e3 / tailmb;
  }
}

}  // namespace

// One iteration each: a single pass builds and measures the whole store.
BENCHMARK(BM_InMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Spilling)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  std::string base = std::filesystem::temp_directory_path().string();
  // The overflow file has to exist under the temporary folder before any benchmark runs; without
  // it, the program exits with status 1.
  if (!initglyphstore(base)) {
    std::fprintf(stderr, "cannot make the glyph store's overflow file under %s\n", base.c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Runs after Shutdown, once every benchmark has finished with the store.
  closerunfolder();
  return 0;
}
