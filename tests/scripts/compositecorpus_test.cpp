// Replays the composite script fuzz target's seed corpus (fuzz/corpus/composites) through the
// same input driver, so the normal test build checks every seed against the builder's promises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/compositeinput.h"
#include "testsupport.h"

namespace {

TEST(CompositeCorpus, EverySeedKeepsTheBuildersPromises) {
  resetallstate();
  TempTree tree;
  ASSERT_TRUE(compositefuzz::setup(tree.path()));
  const std::vector<std::string> seeds = corpusseeds("composites");
  ASSERT_GE(seeds.size(), 6u);
  expectseedskeeppromises(seeds, [&](const std::uint8_t *d, std::size_t n) {
    return compositefuzz::run(tree.path(), d, n);
  });
  resetallstate();
}

}  // namespace
