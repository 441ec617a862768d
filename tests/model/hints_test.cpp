/*
 * Tests the glyph hint store: stems, masks and switch records are added under fixed limits, linked
 * to outline points by linkhintpoints, and saved to or read from a glyph store record as a byte
 * block. The hint tables are global state that every call below reads or changes, so each test
 * starts from resetallstate and a fresh glyph store in a temporary tree. Blocks pass through a
 * real store record: storeblock and readblock open a record, fill it, close it and select it again
 * before reading, in the order these store calls need. The block tests pin the exact byte layout
 * and check that damaged or random blocks are refused or leave bounded state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/binio.h"
#include "model/glyphstore.h"
#include "model/hints.h"
#include "model/outline.h"
#include "testsupport.h"

namespace {

// Resets all shared state before and after each test and opens a glyph store in its own temporary
// tree, so the record helpers below have a store to write into.
class HintStore : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    ASSERT_TRUE(initglyphstore(tree.path()));
  }
  void TearDown() override { resetallstate(); }
  TempTree tree;
};

// Builds a switch record whose two trailing words are zero, matching the six words per record in
// the expected block (contour, point, kind, value, 0, 0).
tOhint rec(std::uint16_t contour, std::uint16_t point, std::uint16_t kind, std::uint16_t value) {
  return tOhint{contour, point, kind, value, 0, 0};
}

// The current hint store as a block in a new store record; returns its bytes.
std::string storeblock() {
  std::uint16_t slot = beginrecord();
  writehints();
  endrecord();
  selectrecord(slot);
  // The buffer is as long as the whole record, so the returned bytes are exactly what writehints
  // put there.
  std::string s(recordsize(), '\0');
  storeread(s.data(), std::uint32_t(s.size()));
  return s;
}

// Puts bytes into a new record and reads them as a hint block of the given length.
bool readblock(const std::string &bytes, std::uint16_t length) {
  std::uint16_t slot = beginrecord();
  storewrite(bytes.data(), std::uint32_t(bytes.size()));
  endrecord();
  selectrecord(slot);
  return readhints(length);
}

// Appends a 16-bit word low byte first, the byte order the expected blocks use.
void putle16(std::string &s, std::uint16_t v) {
  s += char(v & 0xFF);
  s += char(v >> 8);
}

// Two relative horizontal stems, one absolute vertical stem, two one-byte masks and three switch
// records: a hint mask and a counter mask on point 1, a flex on point 3, and glyph number 7.
void fillsample() {
  clearhints();
  addhstem(10, 20, false);
  addhstem(15, 30, false);
  addvstem(100, 40, true);
  std::uint8_t m1[1] = {0xA0}, m2[1] = {0x60};
  addhintmask(m1, 1);
  addhintmask(m2, 1);
  addhintswitch(rec(1, 1, hintmaskkind, 1));
  addhintswitch(rec(1, 1, hintcountermask, 2));
  addhintswitch(rec(1, 3, hintflex, 50));
  hinthead.glyph = 7;
}

}  // namespace

TEST_F(HintStore, PartCases) {
  EXPECT_EQ(hintsize(), 0);
  // Relative stems run on from the end of the last one.
  ASSERT_TRUE(addhstem(10, 20, false));
  ASSERT_TRUE(addhstem(15, 30, false));
  EXPECT_EQ(hintstems[1].position, 10);
  EXPECT_EQ(hintstems[1].width, 20);
  // The second stem starts after the first one ends: 10 + 20 + 15 = 45.
  EXPECT_EQ(hintstems[2].position, 45);
  EXPECT_EQ(hintstems[2].width, 30);
  // The eight header words take 16 bytes, and each stem adds a position and a width, 4 bytes.
  EXPECT_EQ(hintsize(), 16 + 8);

  // A hint mask and a counter mask on one point merge into one record of kind 13.
  fillsample();
  // One contour of four points starting at point slot 1, so point p of contour 1 is slot p.
  auto r = std::make_unique<Tnodes>();
  r->ncontours = 1;
  r->cstart[1] = 1;
  r->ccount[1] = 4;
  linkhintpoints(*r);
  std::uint16_t m = r->phint[1];
  EXPECT_EQ(m, 4);
  // The merged record goes into slot 4, after the three added ones, while the flex on point 3
  // keeps slot 3; 13 is 5 | 9, the values the block writes for the two kinds.
  EXPECT_EQ(hints[m].kind, 13);
  EXPECT_EQ(hints[m].hintmask, 1);
  EXPECT_EQ(hints[m].countermask, 2);
  EXPECT_EQ(r->phint[3], 3);
  EXPECT_EQ(hinthead.nhints, 3);  // merged records are not counted
  // nextfree moves past the merged slot, while nhints counts only the records that were added.
  EXPECT_EQ(hinthead.nextfree, 5);
  EXPECT_EQ(hinthead.nflex, 1);
}

TEST_F(HintStore, HorizontalStemAfterVerticalOnes) {
  // Absolute stems (true) keep their positions as given, and the horizontal stem is still stored
  // before the two vertical ones.
  addvstem(5, 10, true);
  addvstem(30, 10, true);
  addhstem(-20, 20, true);
  ASSERT_EQ(hinthead.nhstems, 1);
  ASSERT_EQ(hinthead.nvstems, 2);
  EXPECT_EQ(hintstems[1].position, -20);
  EXPECT_EQ(hintstems[2].position, 5);
  EXPECT_EQ(hintstems[3].position, 30);
}

TEST_F(HintStore, Limits) {
  // Horizontal and vertical stems share one limit of 1000; after it, a stem of either kind fails.
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(i % 2 ? addvstem(1, 1, false) : addhstem(1, 1, false)) << i;
  EXPECT_FALSE(addhstem(1, 1, false));
  EXPECT_FALSE(addvstem(1, 1, false));

  clearhints();
  std::uint8_t mask[100] = {};
  int added = 0;
  while (addhintmask(mask, 100)) ++added;
  EXPECT_EQ(added, 9);  // a tenth: 900 + 1 + 100 > 999
  EXPECT_FALSE(addhintmask(mask, 50));  // one glyph, one mask size

  clearhints();
  // 1000 switch records are the limit, and flex1 records are counted in nflex as flex records are.
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(addhintswitch(rec(1, 1, hintflex1, 50)));
  EXPECT_FALSE(addhintswitch(rec(1, 1, hintflex1, 50)));
  EXPECT_EQ(hinthead.nflex, 1000);
}

TEST_F(HintStore, MergingStopsWhenTheTableIsFull) {
  auto r = std::make_unique<Tnodes>();
  r->ncontours = 1;
  r->cstart[1] = 1;
  r->ccount[1] = 2;
  std::uint8_t mask[1] = {0x80};
  addhintmask(mask, 1);
  // Points 1 and 2 get 350 records each, two in three of them hint masks and the rest counter
  // masks, which leaves only 300 free slots for the records that linking merges.
  for (int i = 0; i < 700; ++i) addhintswitch(rec(1, 1 + i % 2, i % 3 ? hintmaskkind : hintcountermask, 1));
  linkhintpoints(*r);
  // nextfree stops at 1001 once every slot is taken, and no point is linked past the table.
  EXPECT_EQ(hinthead.nextfree, 1001);
  EXPECT_GE(r->phint[1], 1);
  EXPECT_LE(r->phint[1], 1000);
  EXPECT_LE(r->phint[2], 1000);
}

TEST_F(HintStore, BlockRoundTripIsByteExact) {
  fillsample();
  std::string block = storeblock();
  // The block is as long as hintsize reports.
  ASSERT_EQ(block.size(), hintsize());
  std::string expect;
  // Header words, then the three stems with the relative one already resolved to 45, then the two
  // mask bytes, then three six-word records with kinds written as 5, 9 and 4.
  for (std::uint16_t w : {2, 1, 2, 1, 3, 7, 1, 0}) putle16(expect, w);
  for (std::int16_t w : {10, 20, 45, 30, 100, 40}) putle16(expect, std::uint16_t(w));
  expect += char(0xA0);
  expect += char(0x60);
  for (std::uint16_t w : {1, 1, 5, 1, 0, 0, 1, 1, 9, 2, 0, 0, 1, 3, 4, 50, 0, 0}) putle16(expect, w);
  EXPECT_EQ(block, expect);

  // Reading the block back and writing it again gives the same bytes.
  ASSERT_TRUE(readblock(block, std::uint16_t(block.size())));
  EXPECT_EQ(hinthead.glyph, 7);
  EXPECT_EQ(hintstems[3].position, 100);
  EXPECT_EQ(hints[3].value, 50);
  EXPECT_EQ(storeblock(), block);
}

TEST_F(HintStore, HostileBlocks) {
  fillsample();
  std::string good = storeblock();
  // Copies the good block with header word `word` replaced by v, written low byte first.
  auto header = [&](int word, std::uint16_t v) {
    std::string s = good;
    s[2 * word] = char(v & 0xFF);
    s[2 * word + 1] = char(v >> 8);
    return s;
  };
  // A length other than the block's own is refused, and a refused read leaves the store empty.
  EXPECT_FALSE(readblock(good, std::uint16_t(good.size() - 1)));  // size differs from the directory's
  EXPECT_EQ(hintsize(), 0);
  EXPECT_FALSE(readblock(good + "xx", std::uint16_t(good.size() + 2)));
  EXPECT_FALSE(readblock(good.substr(0, 10), 10));
  // Word 0 set to 999, word 4 (the 3 records) set to 1001 and word 3 set to 0xFFFF each make the
  // read fail.
  EXPECT_FALSE(readblock(header(0, 999), std::uint16_t(good.size())));
  EXPECT_FALSE(readblock(header(4, 1001), std::uint16_t(good.size())));
  EXPECT_FALSE(readblock(header(3, 0xFFFF), std::uint16_t(good.size())));
  // A block of over-limit counts whose size formula still matches is refused as well.
  std::string big;
  // 1001 in word 0 with 4 bytes appended per count keeps the length consistent with the header, so
  // the read can fail only on the count limit.
  for (std::uint16_t w : {1001, 0, 0, 0, 0, 0, 0, 0}) putle16(big, w);
  big += std::string(4 * 1001, '\0');
  EXPECT_FALSE(readblock(big, std::uint16_t(big.size())));

  // Records of unknown kinds, or naming a missing mask, are dropped.
  std::string s = good;
  // Offsets are 16 header bytes, 12 stem bytes and 2 mask bytes, then 12-byte records; byte 4 of a
  // record is its kind and byte 6 its value.
  s[16 + 12 + 2 + 4] = 6;             // record 1: kind 6
  s[16 + 12 + 2 + 12 + 6] = 9;        // record 2: counter mask number 9 of 2 masks
  ASSERT_TRUE(readblock(s, std::uint16_t(s.size())));
  // Only the flex record is kept, and it moves to slot 1.
  EXPECT_EQ(hinthead.nhints, 1);
  EXPECT_EQ(hints[1].kind, hintflex);
  EXPECT_EQ(hinthead.nflex, 1);

  // Records naming contours or points the outline lacks are not linked.
  clearhints();
  addhintswitch(rec(0, 1, hintflex, 50));
  addhintswitch(rec(2, 1, hintflex, 50));
  addhintswitch(rec(1, 0, hintflex, 50));
  addhintswitch(rec(1, 5, hintflex, 50));
  addhintswitch(rec(1, 4, hintflex, 50));  // slot 16,003: past the point slots
  addhintswitch(rec(1, 3, hintflex, 50));
  auto r = std::make_unique<Tnodes>();
  r->ncontours = 1;
  // The contour starts at slot 16000, so point p sits in slot 15999 + p and point 3 is slot 16002.
  r->cstart[1] = 16000;
  r->ccount[1] = 4;
  linkhintpoints(*r);
  // Only the sixth record is linked; contours 0 and 2, points 0 and 5, and the slot past the table
  // are all skipped.
  EXPECT_EQ(r->phint[16002], 6);
  for (std::uint32_t i = 1; i < 16002; ++i) ASSERT_EQ(r->phint[i], 0) << i;
}

TEST_F(HintStore, RandomBlocksNeverBreakTheStore) {
  fillsample();
  std::string good = storeblock();
  std::mt19937 rng(5);
  auto r = std::make_unique<Tnodes>();
  r->ncontours = 2;
  r->cstart[1] = 1;
  r->ccount[1] = 3;
  r->cstart[2] = 4;
  r->ccount[2] = 3;
  for (int i = 0; i < 3000; ++i) {
    std::string s = good;
    // A third of the blocks are up to 199 random bytes, mostly small values; the rest are the good
    // block with one to four bytes changed.
    if (i % 3 == 0) {
      s.resize(rng() % 200);
      for (auto &c : s) c = char(rng() % 4 ? rng() % 4 : rng());
    } else {
      for (int k = 0; k < 1 + int(rng() % 4); ++k) s[rng() % s.size()] = char(rng());
    }
    // One length in five is random and is padded with zeros when it exceeds the bytes, so the
    // given length and the block often disagree.
    std::uint16_t len = std::uint16_t(i % 5 ? s.size() : rng() % 300);
    if (len > s.size()) s.resize(len, '\0');
    bool ok = readblock(s, len);
    std::uint16_t size = hintsize();
    if (ok) {
      // A successful read never holds more bytes than it was given.
      EXPECT_LE(size, len);
    }
    linkhintpoints(*r);
    // Whatever was read, linking leaves each of the seven point slots within the hint table.
    for (std::uint32_t p = 1; p <= 7; ++p) ASSERT_LE(r->phint[p], maxhints);
    if (i % 200 == 0) {
      // Every 200 rounds, all state is reset and a fresh store is opened.
      resetallstate();
      ASSERT_TRUE(initglyphstore(tree.path()));
    }
  }
}
