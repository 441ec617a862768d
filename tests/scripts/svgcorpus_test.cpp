// Replays the SVG fuzz target's seed corpus (fuzz/corpus/svg) through the same input driver, so
// the normal test build checks every seed against the reader's promises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/svginput.h"
#include "testsupport.h"

namespace {

TEST(SvgCorpus, EverySeedKeepsTheReadersPromises) {
  const std::vector<std::string> seeds = corpusseeds("svg");
  ASSERT_GE(seeds.size(), 10u);
  expectseedskeeppromises(seeds,
                          [](const std::uint8_t *d, std::size_t n) { return svgfuzz::run(d, n); });
}

}  // namespace
