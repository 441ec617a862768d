// Replays the font-opening fuzz target's inputs through the same input driver: the sfnt reader's
// seed corpus (fuzz/corpus/readfont) and the inputs kept for this target (fuzz/corpus/openfont),
// so the normal test build checks each against the open, view and save promises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/openfontinput.h"
#include "platform/ui/headless.h"
#include "testsupport.h"

namespace {

TEST(OpenFontCorpus, EverySeedKeepsTheOpenAndSavePromises) {
  resetallstate();
  TempTree tree;
  ui::headless::setmessagehandler([](const ui::headless::Shownmessage &) { return 1; });
  ASSERT_TRUE(openfontfuzz::setup(tree.path()));
  std::vector<std::string> seeds = corpusseeds("readfont");
  const std::vector<std::string> own = corpusseeds("openfont");
  seeds.insert(seeds.end(), own.begin(), own.end());
  ASSERT_GE(seeds.size(), 20u);
  expectseedskeeppromises(seeds, [&](const std::uint8_t *d, std::size_t n) {
    return openfontfuzz::run(tree.path(), d, n);
  });
  resetallstate();
}

}  // namespace
