// Replays the feature compiler fuzz target's seed corpus (fuzz/corpus/features) through the same
// input driver, so the normal test build checks every seed against the store's promises.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/featureinput.h"
#include "testsupport.h"

namespace {

namespace fs = std::filesystem;

TEST(FeatureCorpus, EverySeedKeepsTheStoresPromises) {
  resetallstate();
  TempTree tree;
  fs::create_directories(tree.file("opentype"));
  featurefuzz::setup();
  const std::vector<std::string> seeds = corpusseeds("features");
  ASSERT_GE(seeds.size(), 8u);
  expectseedskeeppromises(seeds, [&](const std::uint8_t *d, std::size_t n) {
    return featurefuzz::run(tree.path(), d, n);
  });
  resetallstate();
}

}  // namespace
