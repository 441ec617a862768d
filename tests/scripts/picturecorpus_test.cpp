// Replays the picture fuzz target's seed corpus (fuzz/corpus/picture) through the same input
// driver, so the normal test build checks every seed against the loader's and tracer's promises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/pictureinput.h"
#include "platform/ui/headless.h"
#include "sfntbuild.h"
#include "testsupport.h"

namespace {

TEST(PictureCorpus, EverySeedKeepsTheLoadersPromises) {
  resetallstate();
  TempTree tree;
  ui::headless::setmessagehandler([](const ui::headless::Shownmessage &) { return 1; });
  const std::vector<std::string> seeds = corpusseeds("picture");
  ASSERT_GE(seeds.size(), 6u);
  for (const std::string &p : seeds) {
    SCOPED_TRACE(p);
    const std::string bytes = readbytes(p);
    const char *broken = picturefuzz::run(
        tree.path(), reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    EXPECT_EQ(broken, nullptr) << broken;
  }
  resetallstate();
}

}  // namespace
