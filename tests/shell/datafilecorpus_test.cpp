// Replays the data files' fuzz target seed corpus (fuzz/corpus/datafiles) through the same input
// driver, so the normal test build checks every seed against the readers' promises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/datafileinput.h"
#include "sfntbuild.h"
#include "testsupport.h"

namespace {

TEST(DatafileCorpus, EverySeedKeepsTheReadersPromises) {
  resetallstate();
  TempTree tree;
  datafilefuzz::setup(tree.path());
  const std::vector<std::string> seeds = corpusseeds("datafiles");
  ASSERT_GE(seeds.size(), 12u);
  for (const std::string &p : seeds) {
    SCOPED_TRACE(p);
    const std::string bytes = readbytes(p);
    const char *broken = datafilefuzz::run(
        tree.path(), reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    EXPECT_EQ(broken, nullptr) << broken;
  }
  resetallstate();
}

}  // namespace
