// Replays the action interpreter fuzz target's seed corpus (fuzz/corpus/actions) through the same
// input driver, so the normal test build checks every seed against the interpreter's promises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/actioninput.h"
#include "testsupport.h"

namespace {

TEST(ActionCorpus, EverySeedKeepsTheInterpretersPromises) {
  resetallstate();
  TempTree tree;
  actionfuzz::setup(tree.path());
  const std::vector<std::string> seeds = corpusseeds("actions");
  ASSERT_GE(seeds.size(), 8u);
  expectseedskeeppromises(seeds, [&](const std::uint8_t *d, std::size_t n) {
    return actionfuzz::run(tree.path(), d, n);
  });
  resetallstate();
}

}  // namespace
