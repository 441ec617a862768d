// Replays the action interpreter fuzz target's seed corpus (fuzz/corpus/actions) through the same
// input driver, so the normal test build checks every seed against the interpreter's promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/actioninput.h"
#include "testsupport.h"

namespace {

namespace fs = std::filesystem;

TEST(ActionCorpus, EverySeedKeepsTheInterpretersPromises) {
  resetallstate();
  TempTree tree;
  actionfuzz::setup(tree.path());
  const fs::path dir = fs::path(sourcedir()) / "fuzz" / "corpus" / "actions";
  std::vector<fs::path> seeds;
  for (const auto &f : fs::directory_iterator(dir))
    if (f.is_regular_file()) seeds.push_back(f.path());
  std::sort(seeds.begin(), seeds.end());
  ASSERT_GE(seeds.size(), 8u) << dir;
  for (const fs::path &p : seeds) {
    SCOPED_TRACE(p.filename().string());
    std::ifstream in(p, std::ios::binary);
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    const char *broken = actionfuzz::run(tree.path(), data.data(), data.size());
    EXPECT_EQ(broken, nullptr) << broken;
  }
  resetallstate();
}

}  // namespace
