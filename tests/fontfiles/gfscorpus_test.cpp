// Replays the glyph data files' fuzz target seed corpus (fuzz/corpus/gfs) through the same input
// driver, so the normal test build checks every seed against the readers' promises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/gfsinput.h"
#include "model/encoding.h"
#include "model/names.h"
#include "platform/ui/headless.h"
#include "testsupport.h"

namespace {

using GfsCorpus = StoreTest;

TEST_F(GfsCorpus, EverySeedKeepsTheReadersPromises) {
  initlanguages();
  ui::headless::setmessagehandler([](const ui::headless::Shownmessage &) { return 1; });
  const std::vector<std::string> seeds = corpusseeds("gfs");
  ASSERT_GE(seeds.size(), 6u);
  expectseedskeeppromises(seeds, [&](const std::uint8_t *d, std::size_t n) {
    return gfsfuzz::run(tree.file("input.gfs"), d, n);
  });
}

}  // namespace
