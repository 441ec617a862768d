// Replays the codec fuzz target's seed corpus (fuzz/corpus/codec) through the same input driver,
// so the normal test build checks every seed against the codec's promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/codecinput.h"
#include "platform/ui/headless.h"
#include "testsupport.h"

namespace {

namespace fs = std::filesystem;

class CodecCorpus : public StoreTest {};

TEST_F(CodecCorpus, EverySeedKeepsTheCodecsPromises) {
  const char *source = std::getenv("VORN_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const fs::path dir = fs::path(source) / "fuzz" / "corpus" / "codec";
  std::vector<fs::path> seeds;
  for (const auto &f : fs::directory_iterator(dir))
    if (f.is_regular_file()) seeds.push_back(f.path());
  std::sort(seeds.begin(), seeds.end());
  ASSERT_GE(seeds.size(), 20u) << dir;
  for (const fs::path &p : seeds) {
    SCOPED_TRACE(p.filename().string());
    std::ifstream in(p, std::ios::binary);
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char *broken = codecfuzz::run(data.data(), data.size());
    EXPECT_EQ(broken, nullptr) << broken;
  }
  EXPECT_TRUE(ui::headless::messages().empty());
}

}  // namespace
