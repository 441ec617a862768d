// Replays the composite script fuzz target's seed corpus (fuzz/corpus/composites) through the
// same input driver, so the normal test build checks every seed against the builder's promises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/compositeinput.h"
#include "sfntbuild.h"
#include "testsupport.h"

namespace {

TEST(CompositeCorpus, EverySeedKeepsTheBuildersPromises) {
  resetallstate();
  TempTree tree;
  ASSERT_TRUE(compositefuzz::setup(tree.path()));
  const std::vector<std::string> seeds = corpusseeds("composites");
  ASSERT_GE(seeds.size(), 6u);
  for (const std::string &p : seeds) {
    SCOPED_TRACE(p);
    const std::string bytes = readbytes(p);
    const char *broken = compositefuzz::run(
        tree.path(), reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    EXPECT_EQ(broken, nullptr) << broken;
  }
  resetallstate();
}

}  // namespace
