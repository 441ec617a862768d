// Replays the feature compiler fuzz target's seed corpus (fuzz/corpus/features) through the same
// input driver, so the normal test build checks every seed against the store's promises.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/featureinput.h"
#include "sfntbuild.h"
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
  for (const std::string &p : seeds) {
    SCOPED_TRACE(p);
    const std::string bytes = readbytes(p);
    const char *broken = featurefuzz::run(tree.path(), reinterpret_cast<const std::uint8_t *>(bytes.data()),
                                          bytes.size());
    EXPECT_EQ(broken, nullptr) << broken;
  }
  resetallstate();
}

}  // namespace
