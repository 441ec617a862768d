// The store under the access pattern of an edit pass: every record resized in order, then
// backwards, with growth well past what one move of the later records makes room for, mixed with
// appends, truncation and reads of every record. Checked against plain byte strings.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/glyphstore.h"
#include "testsupport.h"

namespace {

class GlyphStoreWalk : public ::testing::Test {
 protected:
  void SetUp() override { resetallstate(); }
  void TearDown() override { resetallstate(); }
  TempTree tree;
};

std::string recordbytes(std::uint32_t n) {
  selectrecord(n);
  std::string s(recordsize(), '\0');
  storeread(s.data(), std::uint32_t(s.size()));
  return s;
}

}  // namespace

TEST_F(GlyphStoreWalk, ResizesInOrderAndBackwards) {
  ASSERT_TRUE(initglyphstore(tree.path()));
  std::mt19937 rng(7);
  auto randombytes = [&](std::size_t n) {
    std::string s(n, '\0');
    for (auto &c : s) c = char(rng());
    return s;
  };
  std::vector<std::string> model;
  for (int i = 0; i < 3000; ++i) {
    model.push_back(randombytes(100 + rng() % 200));
    beginrecord();
    storewrite(model.back().data(), std::uint32_t(model.back().size()));
  }
  endrecord();
  auto verify = [&](const char *stage) {
    std::uint64_t total = 0;
    ASSERT_EQ(storerecordcount(), model.size()) << stage;
    for (std::size_t i = 0; i < model.size(); ++i) {
      ASSERT_EQ(recordbytes(std::uint32_t(i + 1)), model[i]) << stage << " record " << i + 1;
      total += model[i].size();
    }
    std::uint32_t cap;
    ASSERT_EQ(storeused(cap), total) << stage;
  };
  auto rewrite = [&](std::uint32_t k, std::size_t len) {
    selectrecord(k);
    ASSERT_TRUE(resizerecord(std::uint32_t(len)));
    model[k - 1].resize(len, '\0');
    ASSERT_EQ(recordbytes(k), model[k - 1]) << "kept bytes of " << k;
    if (k % 3) {
      model[k - 1] = randombytes(len);
      selectrecord(k);
      storewrite(model[k - 1].data(), std::uint32_t(len));
    }
  };
  // Growth of 1.5 MB in order, then shrinking backwards, then growth backwards.
  for (std::uint32_t k = 1; k <= model.size(); ++k) rewrite(k, model[k - 1].size() + 500);
  verify("grown in order");
  for (std::uint32_t k = std::uint32_t(model.size()); k >= 1; --k) rewrite(k, model[k - 1].size() / 3);
  verify("shrunk backwards");
  for (std::uint32_t k = std::uint32_t(model.size()); k >= 1; --k) rewrite(k, model[k - 1].size() + 700);
  verify("grown backwards");
  // Records appended and cut while the later records of a resize are still apart.
  for (int round = 0; round < 20; ++round) {
    rewrite(1 + rng() % std::uint32_t(model.size()), rng() % 2000);
    model.push_back(randombytes(rng() % 500));
    beginrecord();
    storewrite(model.back().data(), std::uint32_t(model.back().size()));
    endrecord();
    rewrite(1 + rng() % std::uint32_t(model.size()), rng() % 2000);
    std::size_t keep = model.size() - rng() % 3;
    truncatestore(std::uint32_t(keep));
    model.resize(keep);
    verify("appends and truncation");
    if (HasFatalFailure()) return;
  }
  // A record made by skipping alone, begun while the records after a shrink are still apart.
  selectrecord(1);
  ASSERT_TRUE(resizerecord(0));
  model[0].clear();
  beginrecord();
  skipbytes(5000);
  endrecord();
  model.push_back(recordbytes(std::uint32_t(model.size() + 1)));
  ASSERT_EQ(model.back().size(), 5000u);
  verify("a skipped record");
  // A new store starts empty: nothing of the old records is read back past its end.
  newglyphstore("walk");
  beginrecord();
  skipbytes(4000);
  endrecord();
  EXPECT_EQ(recordbytes(1), std::string(4000, '\0'));
}
