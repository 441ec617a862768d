// Replays the action interpreter fuzz target's seed corpus (fuzz/corpus/actions) through the same
// input driver, so the normal test build checks every seed against the interpreter's promises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/actioninput.h"
#include "sfntbuild.h"
#include "testsupport.h"

namespace {

TEST(ActionCorpus, EverySeedKeepsTheInterpretersPromises) {
  resetallstate();
  TempTree tree;
  actionfuzz::setup(tree.path());
  const std::vector<std::string> seeds = corpusseeds("actions");
  ASSERT_GE(seeds.size(), 8u);
  for (const std::string &p : seeds) {
    SCOPED_TRACE(p);
    const std::string bytes = readbytes(p);
    const char *broken = actionfuzz::run(
        tree.path(), reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    EXPECT_EQ(broken, nullptr) << broken;
  }
  resetallstate();
}

}  // namespace
