/*
 * Tests the kerning pair list: a 1-based array kept sorted by left glyph, then right glyph, with
 * adds, single edits, deletes, cuts by glyph number, and loading of preset text files. Tests read
 * the list through getkernpair and the global count nkernpairs, and they also check the stored
 * entries directly in their big-endian form. The list, its keep flag and the code-to-glyph map
 * that presets read are shared globals, so each test resets all state and the code map first. A
 * random test checks every step against a std::map keyed by left << 16 | right, whose order is the
 * list's order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "model/codemaps.h"
#include "model/kerning.h"
#include "model/tables.h"
#include "testsupport.h"

namespace {

using Pair = std::tuple<int, int, int>;  // left, right, value

// Copies the whole list out in list order through getkernpair, so tests can compare it with a
// vector.
std::vector<Pair> pairs() {
  std::vector<Pair> v;
  for (std::uint32_t i = 1; i <= nkernpairs; ++i) {
    Tkernpair p;
    getkernpair(i, p);
    v.emplace_back(p.left, p.right, p.value);
  }
  return v;
}

// Adds a pair and returns its 1-based index, or 0 when it cannot be added, as the full-list test
// shows; any value the call writes back into p is discarded.
std::uint32_t add(int left, int right, int value = 0) {
  Tkernpair p{std::uint16_t(left), std::uint16_t(right), std::int16_t(value)};
  return addkernpair(p);
}

class Kerning : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    resetcodemap();
  }
};

}  // namespace

TEST_F(Kerning, AddFindsTheSortedPlaceAndKeepsStoredValues) {
  // Pairs added out of order are stored sorted by left glyph, then right glyph.
  add(5, 3, -10);
  add(6, 1, 20);
  add(5, 9, -30);
  EXPECT_EQ(pairs(), (std::vector<Pair>{{5, 3, -10}, {5, 9, -30}, {6, 1, 20}}));
  // A new pair between 5 3 and 5 9 takes index 2 and shifts the later pairs up.
  EXPECT_EQ(add(5, 7, -40), 2u);
  Tkernpair again{5, 7, 99};
  // Adding an existing pair returns its index without adding it, and writes the stored -40 back
  // into the argument instead of storing 99.
  EXPECT_EQ(addkernpair(again), 2u);
  EXPECT_EQ(again.value, -40);
  EXPECT_EQ(nkernpairs, 4);

  std::uint32_t first = 9, last = 9;
  // kernpairrange returns how many pairs have the given left glyph and sets first and last to
  // their indices; when there are none, both become 0.
  EXPECT_EQ(kernpairrange(5, first, last), 3u);
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(last, 3u);
  EXPECT_EQ(kernpairrange(6, first, last), 1u);
  EXPECT_EQ(first, 4u);
  EXPECT_EQ(last, 4u);
  EXPECT_EQ(kernpairrange(4, first, last), 0u);
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(last, 0u);
  EXPECT_EQ(kernpairrange(7, first, last), 0u);

  // The list is big-endian as a kern table holds it.
  EXPECT_EQ(kernPairs[1].left.b[0], 0);
  EXPECT_EQ(kernPairs[1].left.b[1], 5);
  // -10 as a big-endian 16-bit value is the bytes FF F6.
  EXPECT_EQ(kernPairs[1].value.b[0], 0xFF);
  EXPECT_EQ(kernPairs[1].value.b[1], 0xF6);
}

TEST_F(Kerning, KeepFlagFollowsTheList) {
  EXPECT_EQ(fontInfo.tableKeepFlags[keepkerning], 0);
  add(1, 2);
  // The first pair added to an empty list sets the kerning keep flag to keepall.
  EXPECT_EQ(fontInfo.tableKeepFlags[keepkerning], keepall);
  // Only the first pair of an empty list sets it; the user may have switched it off since.
  fontInfo.tableKeepFlags[keepkerning] = 2;
  add(1, 3);
  EXPECT_EQ(fontInfo.tableKeepFlags[keepkerning], 2);
  // Clearing zeroes the count, the keep flag and the vacated first entry.
  clearkernpairs();
  EXPECT_EQ(nkernpairs, 0);
  EXPECT_EQ(fontInfo.tableKeepFlags[keepkerning], 0);
  EXPECT_EQ(kernPairs[1].left, 0);
}

TEST_F(Kerning, SingleEntryOperations) {
  add(1, 2, 3);
  add(4, 5, 6);
  Tkernpair p{9, 9, 9};
  // Index 0 and an index past the count both read as an all-zero pair.
  getkernpair(0, p);
  EXPECT_EQ(std::make_tuple(p.left, p.right, p.value), std::make_tuple(0, 0, 0));
  p = {9, 9, 9};
  getkernpair(3, p);
  EXPECT_EQ(std::make_tuple(p.left, p.right, p.value), std::make_tuple(0, 0, 0));

  setkernpair(2, Tkernpair{4, 5, -7});
  // Indices out of range, including one past 16 bits, change nothing.
  setkernpair(0, Tkernpair{8, 8, 8});
  setkernpair(70000, Tkernpair{8, 8, 8});
  EXPECT_EQ(pairs(), (std::vector<Pair>{{1, 2, 3}, {4, 5, -7}}));

  // Deleting at 0 or past the count does nothing; deleting pair 1 moves pair 2 down.
  deletekernpair(0);
  deletekernpair(3);
  EXPECT_EQ(nkernpairs, 2);
  deletekernpair(1);
  EXPECT_EQ(pairs(), (std::vector<Pair>{{4, 5, -7}}));
  EXPECT_EQ(kernPairs[2].left, 0);  // the slot left behind is cleared
}

TEST_F(Kerning, DeletePairsFromAGlyphOn) {
  for (auto [l, r] : std::vector<std::pair<int, int>>{{1, 2}, {1, 9}, {3, 4}, {9, 1}, {10, 12}, {8, 8}, {2, 11}})
    add(l, r);
  // Every pair with either glyph at 9 or above is removed: 1 9, 9 1, 10 12 and 2 11.
  deletekernpairsfrom(9);
  EXPECT_EQ(pairs(), (std::vector<Pair>{{1, 2, 0}, {3, 4, 0}, {8, 8, 0}}));
  // A cut from 0 removes every pair.
  deletekernpairsfrom(0);
  EXPECT_EQ(nkernpairs, 0);
}

// The list as a font file gave it stays so until an operation changes a pair.
TEST_F(Kerning, TheListKnowsWhetherItChangedSinceItWasRead) {
  // Each case starts from the same two pairs, marks the list unchanged, runs one operation and
  // checks the flag; only operations that leave the pairs exactly as they were keep it set.
  struct Case {
    const char *what;
    std::function<void()> operation;
    bool unchanged;
  } cases[] = {
      {"nothing", [] {}, true},
      {"a pair given its own value",
       [] {
         setkernpair(1, Tkernpair{1, 2, 3});
       },
       true},
      {"a pair that exists added again", [] { add(4, 5, 99); }, true},
      {"a cut that removes nothing", [] { deletekernpairsfrom(9); }, true},
      {"a pair given another value",
       [] {
         setkernpair(2, Tkernpair{4, 5, 7});
       },
       false},
      {"a pair added", [] { add(2, 3); }, false},
      {"a pair deleted", [] { deletekernpair(1); }, false},
      {"a cut that removes a pair", [] { deletekernpairsfrom(4); }, false},
      {"the list cleared", [] { clearkernpairs(); }, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    clearkernpairs();
    add(1, 2, 3);
    add(4, 5, 6);
    // The adds that follow a clear already count as a change.
    EXPECT_FALSE(kernpairsunchanged());
    markkernpairsunchanged();
    c.operation();
    EXPECT_EQ(kernpairsunchanged(), c.unchanged);
  }
}

// Random adds, deletes, value changes and cuts against a sorted container.
TEST_F(Kerning, RandomAgainstOracle) {
  std::mt19937 rnd(7);
  std::map<std::uint32_t, std::int16_t> want;
  for (int step = 0; step < 6000; ++step) {
    // Of 20 outcomes, 12 add, 3 delete and 2 change a value; a cut needs 19 and also a 1-in-20
    // chance, and the rest do nothing.
    std::uint32_t what = rnd() % 20;
    if (what < 12) {
      Tkernpair p{std::uint16_t(rnd() % 40), std::uint16_t(rnd() % 40), std::int16_t(int(rnd() % 2001) - 1000)};
      if (rnd() % 50 == 0) p.left = std::uint16_t(65534 - rnd() % 3);  // keys above 0x7FFF'FFFF
      // Keys order by left glyph, then right glyph, so map order is list order; with a left glyph
      // near 65535, the key uses the top bit, which only an unsigned comparison orders this way.
      std::uint32_t key = (std::uint32_t(p.left) << 16) | p.right;
      bool existed = want.count(key) != 0;
      std::int16_t asked = p.value;
      std::uint32_t i = addkernpair(p);
      if (existed) {
        ASSERT_EQ(p.value, want[key]);
      } else {
        ASSERT_EQ(p.value, asked);
        want[key] = asked;
      }
      // The returned index is the key's 1-based position in the map.
      ASSERT_EQ(i, std::uint32_t(std::distance(want.begin(), want.find(key))) + 1);
    } else if (what < 17 && !want.empty()) {
      // A random existing index; the map entry at the same position is the same pair.
      std::uint32_t i = 1 + rnd() % want.size();
      auto it = std::next(want.begin(), i - 1);
      if (what < 15) {
        want.erase(it);
        deletekernpair(i);
      } else {
        it->second = std::int16_t(int(rnd() % 2001) - 1000);
        setkernpair(i, Tkernpair{std::uint16_t(it->first >> 16), std::uint16_t(it->first), it->second});
      }
    } else if (what == 19 && rnd() % 20 == 0) {
      // Cut glyphs start at 20, so pairs between low glyphs survive, while the rare pairs with a
      // left glyph near 65535 always go.
      std::uint16_t g = std::uint16_t(20 + rnd() % 20);
      for (auto it = want.begin(); it != want.end();)
        it = (it->first >> 16) >= g || (it->first & 0xFFFF) >= g ? want.erase(it) : std::next(it);
      deletekernpairsfrom(g);
    }

    std::vector<Pair> expect;
    for (auto &[k, v] : want) expect.emplace_back(k >> 16, k & 0xFFFF, v);
    ASSERT_EQ(pairs(), expect) << step;
    // Glyphs up to 41 include left glyphs no pair uses, so empty ranges, which report 0 and 0, are
    // checked too.
    std::uint16_t g = std::uint16_t(rnd() % 42);
    std::uint32_t first = 0, last = 0, n = kernpairrange(g, first, last);
    // The map keys from g << 16 up to (g + 1) << 16 are exactly the pairs whose left glyph is g.
    auto lo = want.lower_bound(std::uint32_t(g) << 16), hi = want.lower_bound((std::uint32_t(g) + 1) << 16);
    std::uint32_t count = std::uint32_t(std::distance(lo, hi));
    ASSERT_EQ(n, count);
    if (count) {
      ASSERT_EQ(first, std::uint32_t(std::distance(want.begin(), lo)) + 1);
      ASSERT_EQ(last, first + count - 1);
    } else {
      ASSERT_EQ(first + last, 0u);
    }
  }
}

// A full list: filled in key order, where each add is an append found by bisection.
TEST_F(Kerning, FullListOf65535Pairs) {
  // Key k has left glyph k / 300 and right glyph 2 * (k % 300), so keys rise with k and each add
  // lands at the end, at index k + 1.
  for (std::uint32_t k = 0; k < maxkernpairs; ++k)
    ASSERT_EQ(add(int(k / 300), int(k % 300) * 2, int(k % 100)), k + 1);
  ASSERT_EQ(nkernpairs, maxkernpairs);

  // Once the list holds maxkernpairs, a new pair is refused with 0.
  EXPECT_EQ(add(0, 1), 0u);  // a new pair no longer fits
  EXPECT_EQ(nkernpairs, maxkernpairs);
  Tkernpair known{10, 4, 555};
  // Pair 10 4 is k = 10 * 300 + 2 = 3002, at index 3003, with value 3002 % 100 = 2.
  EXPECT_EQ(addkernpair(known), 10u * 300 + 2 + 1);  // an existing pair is still found
  EXPECT_EQ(known.value, (10 * 300 + 2) % 100);
  Tkernpair p;
  getkernpair(maxkernpairs, p);
  // The last k, 65534, is 218 * 300 + 134, giving left glyph 218 and right glyph 268.
  EXPECT_EQ(std::make_tuple(p.left, p.right), std::make_tuple(std::uint16_t(65534 / 300), std::uint16_t((65534 % 300) * 2)));

  std::uint32_t first, last;
  // Left glyph 218 holds k from 65400 to 65534, which is 135 pairs ending at the last index.
  EXPECT_EQ(kernpairrange(218, first, last), 135u);  // the last left glyph's partial run
  EXPECT_EQ(last, maxkernpairs);

  deletekernpair(1);
  // With pair 0 0 gone, 0 1 sorts before 0 2 and takes index 1, filling the list again.
  EXPECT_EQ(add(0, 1), 1u);
  EXPECT_EQ(nkernpairs, maxkernpairs);
  deletekernpairsfrom(100);
  EXPECT_EQ(nkernpairs, 100u * 50);  // left glyphs 0..99 with the right glyphs below 100
}

namespace {

// Reads the text as the preset file "test.dat" into the list of a font that maps
// A 0x41 -> 36, V 0x56 -> 57, T 0x54 -> 55, o 0x6F -> 82, e-acute 0xE9 -> 120, space -> 3.
int preset(const std::string &text, std::uint16_t filter = 0, bool write = true) {
  TempTree t;
  // The file goes into a kerning subfolder of the temporary tree, while the loader is given the
  // tree and the bare file name; when write is false, no file exists.
  if (write) t.write("kerning/test.dat", text);
  return loadkerningpreset(filter, t.path(), "test.dat");
}

// Maps only the six codes listed above on a fresh code map; every other code has no glyph.
void latinmap() {
  resetcodemap();
  assigncode(36, 0x41);
  assigncode(57, 0x56);
  assigncode(55, 0x54);
  assigncode(82, 0x6F);
  assigncode(120, 0xE9);
  assigncode(3, 0x20);
}

}  // namespace

TEST_F(Kerning, PresetFiles) {
  // Each case gives the file text, the left-glyph filter (0 for none), the expected return and the
  // pairs the list holds afterwards. A line is a four-column left field, ':' in column 5, a
  // four-column right field and '.' in column 10; a field is four hex digits or one character
  // padded with blanks, a blank field is the space character, and text after the dot is ignored.
  struct Case {
    const char *what;
    std::string text;
    std::uint16_t filter;
    int result;
    std::vector<Pair> pairs;
  } cases[] = {
      {"character form", "A   :V   .\n", 0, 0, {{36, 57, 0}}},
      {"hex form, either case", "0041:0056.\n0054:006f. T o\n", 0, 0, {{36, 57, 0}, {55, 82, 0}}},
      {"mixed forms, text after the dot", "A   :0056. A V\n0054:o   .whatever\n", 0, 0, {{36, 57, 0}, {55, 82, 0}}},
      {"byte characters and blanks", "\xE9   :A   .\n    :T   .\n", 0, 0, {{3, 55, 0}, {120, 36, 0}}},
      {"CR LF lines", "A   :V   .\r\nT   :o   .\r\n", 0, 0, {{36, 57, 0}, {55, 82, 0}}},
      {"last line without a line end", "A   :V   .\nT   :o   .", 0, 0, {{36, 57, 0}, {55, 82, 0}}},
      {"unmapped codes are skipped", "B   :V   .\nA   :0416.\nT   :o   .\n", 0, 0, {{55, 82, 0}}},
      {"left-glyph filter", "A   :V   .\nT   :o   .\nT   :A   .\n", 55, 0, {{55, 36, 0}, {55, 82, 0}}},
      {"empty file", "", 0, 0, {}},
      {"bad separator keeps earlier pairs", "A   :V   .\nT   ;o   .\nT   :A   .\n", 0, 2, {{36, 57, 0}}},
      {"no dot in column 10", "A   :V    \n", 0, 2, {}},
      {"bad hex", "A   :V   .\n00G1:0056.\n", 0, 2, {{36, 57, 0}}},
      {"hex with a sign", "-041:0056.\n", 0, 2, {}},
      {"short line", "A   :V   .\nA :V\n", 0, 2, {{36, 57, 0}}},
      {"blank line", "A   :V   .\n\nT   :o   .\n", 0, 2, {{36, 57, 0}}},
      {"CR alone", "A   :V   .\n\r\n", 0, 2, {{36, 57, 0}}},
  };
  for (auto &k : cases) {
    clearkernpairs();
    latinmap();
    // Return 0 is success, and 2 is a malformed line, which stops the load but keeps the pairs
    // already added; loaded pairs have value 0.
    EXPECT_EQ(preset(k.text, k.filter), k.result) << k.what;
    EXPECT_EQ(pairs(), k.pairs) << k.what;
  }

  clearkernpairs();
  latinmap();
  // A missing file returns 1.
  EXPECT_EQ(preset("", 0, false), 1);  // no such file

  // Pairs the font already has keep their values.
  add(36, 57, -80);
  // A V, already in the list, keeps -80, while A T is added with 0.
  EXPECT_EQ(preset("A   :V   .\nA   :T   .\n"), 0);
  EXPECT_EQ(pairs(), (std::vector<Pair>{{36, 55, 0}, {36, 57, -80}}));
}

TEST_F(Kerning, ShippedStandardPresetReads) {
  const char *env = std::getenv("VORN_SOURCE_DIR");
  // Without VORN_SOURCE_DIR, the source root is taken as three directory levels above this file.
  std::string src = env ? env : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
  resetcodemap();
  // Latin 1 mapped one code to one glyph, as a plain font does.
  for (std::uint32_t c = 0x20; c <= 0xFF; ++c) assigncode(std::uint16_t(c), c);
  // The right single and double quotation marks go to glyphs 0x100 and 0x101.
  assigncode(0x100, 0x2019);
  assigncode(0x101, 0x201D);
  EXPECT_EQ(loadkerningpreset(0, src + "/data", "standard.dat"), 0);
  EXPECT_GT(nkernpairs, 200);
  // Glyph numbers equal character codes here, so 0x41 and 0x56 are A and V.
  Tkernpair av{0x41, 0x56, 5};
  EXPECT_NE(addkernpair(av), 0u);
  EXPECT_EQ(av.value, 0);  // A V is a standard pair

  clearkernpairs();
  // With filter 0x54, only pairs whose left glyph is T load, so T's range covers the whole list.
  EXPECT_EQ(loadkerningpreset(0x54, src + "/data", "standard.dat"), 0);
  std::uint32_t first, last;
  EXPECT_EQ(kernpairrange(0x54, first, last), nkernpairs);
  EXPECT_GT(nkernpairs, 10);
}
