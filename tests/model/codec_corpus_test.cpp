// Replays the codec fuzz target's seed corpus (fuzz/corpus/codec) through the same input driver,
// so the normal test build checks every seed against the codec's promises.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/codecinput.h"
#include "platform/ui/headless.h"
#include "testsupport.h"

namespace {

class CodecCorpus : public StoreTest {};

TEST_F(CodecCorpus, EverySeedKeepsTheCodecsPromises) {
  const std::vector<std::string> seeds = corpusseeds("codec");
  ASSERT_GE(seeds.size(), 20u);
  expectseedskeeppromises(
      seeds, [](const std::uint8_t *d, std::size_t n) { return codecfuzz::run(d, n); });
  EXPECT_TRUE(ui::headless::messages().empty());
}

}  // namespace
