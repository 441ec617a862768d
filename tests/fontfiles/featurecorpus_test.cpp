// Replays the feature compiler fuzz target's seed corpus (fuzz/corpus/features) through the same
// input driver, so the normal test build checks every seed against the store's promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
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
  const fs::path dir = fs::path(sourcedir()) / "fuzz" / "corpus" / "features";
  std::vector<fs::path> seeds;
  for (const auto &f : fs::directory_iterator(dir))
    if (f.is_regular_file()) seeds.push_back(f.path());
  std::sort(seeds.begin(), seeds.end());
  ASSERT_GE(seeds.size(), 8u) << dir;
  for (const fs::path &p : seeds) {
    SCOPED_TRACE(p.filename().string());
    std::ifstream in(p, std::ios::binary);
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char *broken = featurefuzz::run(tree.path(), data.data(), data.size());
    EXPECT_EQ(broken, nullptr) << broken;
  }
  resetallstate();
}

}  // namespace
