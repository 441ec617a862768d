// Replays the glyph data files' fuzz target seed corpus (fuzz/corpus/gfs) through the same input
// driver, so the normal test build checks every seed against the readers' promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "fuzz/gfsinput.h"
#include "model/encoding.h"
#include "model/names.h"
#include "platform/ui/headless.h"
#include "sfntbuild.h"
#include "testsupport.h"

namespace {

namespace fs = std::filesystem;

using GfsCorpus = StoreTest;

TEST_F(GfsCorpus, EverySeedKeepsTheReadersPromises) {
  initlanguages();
  ui::headless::setmessagehandler([](const ui::headless::Shownmessage &) { return 1; });
  const fs::path dir = fs::path(sourcedir()) / "fuzz" / "corpus" / "gfs";
  std::vector<fs::path> seeds;
  for (const auto &f : fs::directory_iterator(dir))
    if (f.is_regular_file()) seeds.push_back(f.path());
  std::sort(seeds.begin(), seeds.end());
  ASSERT_GE(seeds.size(), 6u) << dir;
  for (const fs::path &p : seeds) {
    SCOPED_TRACE(p.filename().string());
    const std::string bytes = readbytes(p.string());
    const char *broken = gfsfuzz::run(tree.file("input.gfs"), reinterpret_cast<const std::uint8_t *>(bytes.data()),
                                      bytes.size());
    EXPECT_EQ(broken, nullptr) << broken;
  }
}

}  // namespace
