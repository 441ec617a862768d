// Replays the data files' fuzz target seed corpus (fuzz/corpus/datafiles) through the same input
// driver, so the normal test build checks every seed against the readers' promises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/datafileinput.h"
#include "testsupport.h"

namespace {

TEST(DatafileCorpus, EverySeedKeepsTheReadersPromises) {
  resetallstate();
  TempTree tree;
  datafilefuzz::setup(tree.path());
  const std::vector<std::string> seeds = corpusseeds("datafiles");
  ASSERT_GE(seeds.size(), 12u);
  expectseedskeeppromises(seeds, [&](const std::uint8_t *d, std::size_t n) {
    return datafilefuzz::run(tree.path(), d, n);
  });
  resetallstate();
}

}  // namespace
