// Replays the picture fuzz target's seed corpus (fuzz/corpus/picture) through the same input
// driver, so the normal test build checks every seed against the loader's and tracer's promises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/pictureinput.h"
#include "platform/ui/headless.h"
#include "testsupport.h"

namespace {

TEST(PictureCorpus, EverySeedKeepsTheLoadersPromises) {
  resetallstate();
  TempTree tree;
  ui::headless::setmessagehandler([](const ui::headless::Shownmessage &) { return 1; });
  const std::vector<std::string> seeds = corpusseeds("picture");
  ASSERT_GE(seeds.size(), 6u);
  expectseedskeeppromises(seeds, [&](const std::uint8_t *d, std::size_t n) {
    return picturefuzz::run(tree.path(), d, n);
  });
  resetallstate();
}

}  // namespace
