// Replays the glyph data files' fuzz target seed corpus (fuzz/corpus/gfs) through the same input
// driver, so the normal test build checks every seed against the readers' promises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/gfsinput.h"
#include "model/encoding.h"
#include "model/names.h"
#include "platform/ui/headless.h"
#include "sfntbuild.h"
#include "testsupport.h"

namespace {

using GfsCorpus = StoreTest;

TEST_F(GfsCorpus, EverySeedKeepsTheReadersPromises) {
  initlanguages();
  ui::headless::setmessagehandler([](const ui::headless::Shownmessage &) { return 1; });
  const std::vector<std::string> seeds = corpusseeds("gfs");
  ASSERT_GE(seeds.size(), 6u);
  for (const std::string &p : seeds) {
    SCOPED_TRACE(p);
    const std::string bytes = readbytes(p);
    const char *broken = gfsfuzz::run(tree.file("input.gfs"), reinterpret_cast<const std::uint8_t *>(bytes.data()),
                                      bytes.size());
    EXPECT_EQ(broken, nullptr) << broken;
  }
}

}  // namespace
