#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <tuple>
#include <vector>

#include "fontfiles/cmap.h"
#include "model/codemaps.h"
#include "model/glyphnames.h"
#include "testsupport.h"

namespace {

using Seg = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;  // start, end, glyph, kind

std::vector<Seg> segs(const Tcmap2 &m) {
  std::vector<Seg> v;
  for (std::uint32_t j = 1; j <= m.count; ++j) v.emplace_back(m.start[j], m.end[j], m.glyph[j], m.kind[j]);
  return v;
}

// Writes a map directly, as a file reader does.
void setmap(Tcmap2 &m, const std::vector<Seg> &v) {
  m.count = static_cast<std::uint16_t>(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    auto [s, e, g, k] = v[i];
    m.start[i + 1] = std::uint16_t(s);
    m.end[i + 1] = std::uint16_t(e);
    m.glyph[i + 1] = std::uint16_t(g);
    m.kind[i + 1] = std::uint16_t(k);
  }
  codemapedited(m);
}

class CodeMaps : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    resetcodemap();
  }
};

std::string testdata(const std::string &name) {
  const char *dir = std::getenv("VORN_TEST_DATA");
  std::string data = dir ? dir : std::filesystem::path(__FILE__).parent_path().parent_path().string() + "/data";
  return data + "/codemaps/" + name;
}

std::vector<std::uint8_t> readbytes(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::map<std::uint32_t, std::uint16_t> readmapping(const std::string &path) {
  std::map<std::uint32_t, std::uint16_t> m;
  std::ifstream f(path);
  std::string hex;
  unsigned g;
  while (f >> hex >> g) m[std::stoul(hex, nullptr, 16)] = std::uint16_t(g);
  return m;
}

}  // namespace

TEST_F(CodeMaps, AssignExamples) {
  EXPECT_EQ(codeMap.count, 1);
  ASSERT_TRUE(assigncode(36, 0x41));
  EXPECT_EQ(segs(codeMap), (std::vector<Seg>{{0, 0, 0, 0}, {0x41, 0x41, 36, 0}}));
  ASSERT_TRUE(assigncode(37, 0x42));
  EXPECT_EQ(segs(codeMap), (std::vector<Seg>{{0, 0, 0, 0}, {0x41, 0x42, 36, 0}}));

  setmap(codeMap, {{0, 0, 0, 0}, {0x41, 0x43, 36, 0}});
  ASSERT_TRUE(assigncode(50, 0x42));
  EXPECT_EQ(segs(codeMap),
            (std::vector<Seg>{{0, 0, 0, 0}, {0x41, 0x41, 36, 0}, {0x42, 0x42, 50, 0}, {0x43, 0x43, 38, 0}}));
  // Giving 0x42 its old glyph back merges all three again.
  ASSERT_TRUE(assigncode(37, 0x42));
  EXPECT_EQ(segs(codeMap), (std::vector<Seg>{{0, 0, 0, 0}, {0x41, 0x43, 36, 0}}));

  // A code that already maps to the glyph changes nothing.
  auto before = segs(codeMap);
  std::uint64_t edition = codeMap.edition;
  ASSERT_TRUE(assigncode(38, 0x43));
  EXPECT_EQ(segs(codeMap), before);
  EXPECT_EQ(codeMap.edition, edition);

  // Splits at either end of a segment make only the parts that are not empty.
  ASSERT_TRUE(assigncode(90, 0x41));
  EXPECT_EQ(segs(codeMap), (std::vector<Seg>{{0, 0, 0, 0}, {0x41, 0x41, 90, 0}, {0x42, 0x43, 37, 0}}));
  ASSERT_TRUE(assigncode(91, 0x43));
  EXPECT_EQ(segs(codeMap),
            (std::vector<Seg>{{0, 0, 0, 0}, {0x41, 0x41, 90, 0}, {0x42, 0x42, 37, 0}, {0x43, 0x43, 91, 0}}));
}

TEST_F(CodeMaps, RemoveExamples) {
  setmap(codeMap, {{0, 0, 0, 0}, {0x30, 0x30, 7, 0}, {0x41, 0x43, 36, 0}});
  ASSERT_TRUE(assigncode(0, 0x30));
  EXPECT_EQ(segs(codeMap), (std::vector<Seg>{{0, 0, 0, 0}, {0x41, 0x43, 36, 0}}));
  ASSERT_TRUE(assigncode(0, 0x42));
  EXPECT_EQ(segs(codeMap), (std::vector<Seg>{{0, 0, 0, 0}, {0x41, 0x41, 36, 0}, {0x43, 0x43, 38, 0}}));
  setmap(codeMap, {{0, 0, 0, 0}, {0x41, 0x44, 36, 0}});
  ASSERT_TRUE(assigncode(0, 0x41));
  ASSERT_TRUE(assigncode(0, 0x44));
  EXPECT_EQ(segs(codeMap), (std::vector<Seg>{{0, 0, 0, 0}, {0x42, 0x43, 37, 0}}));
  // Removing a code nothing maps changes nothing.
  ASSERT_TRUE(assigncode(0, 0x50));
  EXPECT_EQ(segs(codeMap), (std::vector<Seg>{{0, 0, 0, 0}, {0x42, 0x43, 37, 0}}));
  // The reserved segment is never deleted.
  setmap(codeMap, {{0, 0, 0, 0}});
  ASSERT_TRUE(assigncode(0, 0));
  EXPECT_EQ(segs(codeMap), (std::vector<Seg>{{0, 0, 0, 0}}));
}

TEST_F(CodeMaps, CodeZeroLivesInTheReservedSegment) {
  ASSERT_TRUE(assigncode(6, 1));
  ASSERT_TRUE(assigncode(5, 0));
  // Contiguous with (1, 1, 6), yet a real segment is never merged into segment 1.
  EXPECT_EQ(segs(codeMap), (std::vector<Seg>{{0, 0, 5, 0}, {1, 1, 6, 0}}));
  EXPECT_EQ(glyphforcode(0), 0);
  EXPECT_EQ(codeforglyph(0), 0);
  // The first code in map order is code 0.
  EXPECT_EQ(codeforglyph(5), 0);
  ASSERT_TRUE(assigncode(4, 2));
  EXPECT_EQ(segs(codeMap), (std::vector<Seg>{{0, 0, 5, 0}, {1, 1, 6, 0}, {2, 2, 4, 0}}));
  ASSERT_TRUE(assigncode(0, 0));
  EXPECT_EQ(segs(codeMap), (std::vector<Seg>{{0, 0, 0, 0}, {1, 1, 6, 0}, {2, 2, 4, 0}}));

  // A map left empty by clearcodemap gets its reserved segment on the first assignment.
  clearcodemap();
  EXPECT_EQ(codeMap.count, 0);
  EXPECT_EQ(glyphforcode(0x41), 0);
  ASSERT_TRUE(assigncode(9, 0x41));
  EXPECT_EQ(segs(codeMap), (std::vector<Seg>{{0, 0, 0, 0}, {0x41, 0x41, 9, 0}}));
}

TEST_F(CodeMaps, PlanesStaySeparate) {
  ASSERT_TRUE(assignanycode(40, 0x1F600));
  ASSERT_TRUE(assignanycode(41, 0x2F600));
  EXPECT_EQ(segs(codeMapHigh), (std::vector<Seg>{{0xF600, 0xF600, 40, 1}, {0xF600, 0xF600, 41, 2}}));
  EXPECT_EQ(glyphforanycode(0x1F600), 40);
  EXPECT_EQ(glyphforanycode(0x2F600), 41);
  EXPECT_EQ(glyphforanycode(0xF600), 0);
  EXPECT_EQ(anycodeforglyph(41), 0x2F600u);

  // The last code of one plane and the first of the next are not contiguous.
  ASSERT_TRUE(assignanycode(50, 0x1FFFF));
  ASSERT_TRUE(assignanycode(51, 0x20000));
  EXPECT_EQ(segs(codeMapHigh), (std::vector<Seg>{{0xF600, 0xF600, 40, 1},
                                                  {0xFFFF, 0xFFFF, 50, 1},
                                                  {0x0000, 0x0000, 51, 2},
                                                  {0xF600, 0xF600, 41, 2}}));
  // A code before the first segment gets a new first segment.
  ASSERT_TRUE(assignanycode(39, 0x1F5FF));
  EXPECT_EQ(segs(codeMapHigh)[0], (Seg{0xF5FF, 0xF600, 39, 1}));
  // U+FFFF is a BMP code, U+10000 a supplementary one.
  ASSERT_TRUE(assignanycode(60, 0xFFFF));
  ASSERT_TRUE(assignanycode(61, 0x10000));
  EXPECT_EQ(glyphforcode(0xFFFF), 60);
  EXPECT_EQ(glyphforhighcode(0x10000), 61);
  EXPECT_EQ(codeMap.end[codeMap.count], 0xFFFF);
  EXPECT_FALSE(assignhighcode(5, 0xFFFF));
  EXPECT_FALSE(assigncode(5, 0x10000));
  ASSERT_TRUE(assignanycode(0, 0x1F600));
  EXPECT_EQ(glyphforanycode(0x1F600), 0);
  EXPECT_EQ(glyphforanycode(0x1F5FF), 39);
}

// Random assignments and removals against a plain code-to-glyph container. After every step the
// maps must be sorted, non-overlapping and maximally merged, keep the reserved segment, and
// give the container's answers both ways.
TEST_F(CodeMaps, RandomAgainstOracle) {
  struct Window {
    std::uint32_t lo, hi;
  };
  const Window windows[] = {{1, 0x60},           {0x7FF0, 0x8010},     {0xFFE0, 0xFFFF},
                            {0x10000, 0x10020},  {0x1FFF0, 0x20010},   {0x10FFE0, 0x10FFFF}};
  for (unsigned seed : {1u, 2u, 3u}) {
    resetallstate();
    resetcodemap();
    std::mt19937 rnd(seed);
    std::map<std::uint32_t, std::uint16_t> want;  // every mapped code but code 0
    std::uint16_t zero = 0;                       // glyph of the reserved segment
    auto pick = [&](std::uint32_t n) { return std::uint32_t(rnd() % n); };

    for (int step = 0; step < 4000; ++step) {
      std::uint32_t c;
      if (pick(200) == 0) {
        c = 0;
      } else {
        const Window &w = windows[pick(6)];
        c = w.lo + pick(w.hi - w.lo + 1);
      }
      std::uint16_t g;
      std::uint32_t how = pick(10);
      if (how < 4) {
        g = 0;
      } else if (how < 7 && want.count(c - 1) && want[c - 1] < 65534) {
        g = std::uint16_t(want[c - 1] + 1);  // likely to merge with the code before
      } else if (how < 8 && want.count(c + 1) && want[c + 1] > 1) {
        g = std::uint16_t(want[c + 1] - 1);
      } else if (how < 9) {
        g = std::uint16_t(1 + pick(30));
      } else {
        g = std::uint16_t(65500 + pick(35));
      }
      ASSERT_TRUE(assignanycode(g, c)) << seed << " " << step;
      if (c == 0) zero = g;
      else if (g) want[c] = g;
      else want.erase(c);

      // Structure of codeMap.
      ASSERT_GE(codeMap.count, 1);
      ASSERT_EQ((Seg{codeMap.start[1], codeMap.end[1], codeMap.glyph[1], 0}), (Seg{0, 0, zero, 0}));
      std::map<std::uint32_t, std::uint16_t> got;
      for (std::uint32_t j = 2; j <= codeMap.count; ++j) {
        ASSERT_LE(codeMap.start[j], codeMap.end[j]);
        ASSERT_GE(codeMap.start[j], 1);
        if (j > 2) {
          ASSERT_GT(codeMap.start[j], codeMap.end[j - 1]);
          bool mergeable = codeMap.end[j - 1] + 1u == codeMap.start[j] &&
                           codeMap.glyph[j - 1] + (codeMap.end[j - 1] - codeMap.start[j - 1]) + 1u == codeMap.glyph[j];
          ASSERT_FALSE(mergeable) << "segments " << j - 1 << " and " << j;
        }
        for (std::uint32_t k = codeMap.start[j]; k <= codeMap.end[j]; ++k)
          got[k] = std::uint16_t(codeMap.glyph[j] + (k - codeMap.start[j]));
      }
      // Structure of codeMapHigh.
      for (std::uint32_t j = 1; j <= codeMapHigh.count; ++j) {
        ASSERT_LE(codeMapHigh.start[j], codeMapHigh.end[j]);
        ASSERT_GE(codeMapHigh.kind[j], 1);
        ASSERT_LE(codeMapHigh.kind[j], 16);
        auto full = [&](std::uint32_t i, bool last) {
          return (std::uint32_t(codeMapHigh.kind[i]) << 16) | (last ? codeMapHigh.end[i] : codeMapHigh.start[i]);
        };
        if (j > 1) {
          ASSERT_GT(full(j, false), full(j - 1, true));
          bool mergeable = codeMapHigh.kind[j] == codeMapHigh.kind[j - 1] &&
                           codeMapHigh.end[j - 1] + 1u == codeMapHigh.start[j] &&
                           codeMapHigh.glyph[j - 1] + (codeMapHigh.end[j - 1] - codeMapHigh.start[j - 1]) + 1u ==
                               codeMapHigh.glyph[j];
          ASSERT_FALSE(mergeable);
        }
        for (std::uint32_t k = codeMapHigh.start[j]; k <= codeMapHigh.end[j]; ++k)
          got[(std::uint32_t(codeMapHigh.kind[j]) << 16) | k] =
              std::uint16_t(codeMapHigh.glyph[j] + (k - codeMapHigh.start[j]));
      }
      ASSERT_EQ(got, want) << seed << " " << step;

      // Lookups both ways around the code just changed, and for the glyphs involved.
      for (std::uint32_t k = c > 2 ? c - 2 : 0; k <= c + 2; ++k) {
        auto it = want.find(k);
        ASSERT_EQ(glyphforanycode(k), it == want.end() ? 0 : it->second) << std::hex << k;
      }
      for (std::uint16_t h : {g, std::uint16_t(g + 1), std::uint16_t(1 + pick(30))}) {
        if (h == 0) continue;
        std::vector<std::uint32_t> codes;
        for (auto &[k, v] : want)
          if (v == h) codes.push_back(k);
        std::uint32_t firstbmp = 0, firsthigh = 0;
        for (std::uint32_t k : codes) {
          if (k <= 0xFFFF && !firstbmp) firstbmp = k;
          if (k > 0xFFFF && !firsthigh) firsthigh = k;
        }
        ASSERT_EQ(codeforglyph(h), zero == h ? 0 : firstbmp);
        ASSERT_EQ(highcodeforglyph(h), firsthigh);
        std::vector<std::uint32_t> listed;
        std::uint32_t pos = 1, phase = 0;
        for (std::uint32_t k; (k = nextcodeforglyph(h, pos, phase)) != 0;) listed.push_back(k);
        ASSERT_EQ(listed, codes) << h;
      }
    }
  }
}

TEST_F(CodeMaps, AssigningAndRemovingClearUserNames) {
  setglyphusername(36, "alpha");
  setglyphusername(37, "beta");
  setglyphusername(40, "gamma");
  setglyphusername(41, "delta");
  ASSERT_TRUE(assigncode(36, 0x41));
  EXPECT_EQ(glyphusername(36), "");
  EXPECT_EQ(glyphusername(37), "beta");
  setmap(codeMap, {{0, 0, 0, 0}, {0x41, 0x43, 36, 0}});
  ASSERT_TRUE(assigncode(0, 0x42));  // 0x42 mapped to glyph 37
  EXPECT_EQ(glyphusername(37), "");
  ASSERT_TRUE(assignanycode(40, 0x1F600));
  EXPECT_EQ(glyphusername(40), "");
  setglyphusername(40, "gamma");
  ASSERT_TRUE(assignanycode(0, 0x1F600));
  EXPECT_EQ(glyphusername(40), "");
  EXPECT_EQ(glyphusername(41), "delta");
}

TEST_F(CodeMaps, FullMapsRefuseToGrow) {
  // codeMap: the reserved segment, a two-code segment and one segment for each further code.
  ASSERT_TRUE(appendcodesegment(codeMap, 1, 2, 100));
  for (std::uint32_t c = 3; c <= 0xFFFF; ++c)
    ASSERT_TRUE(appendcodesegment(codeMap, std::uint16_t(c), std::uint16_t(c), std::uint16_t(c % 2 ? 1 : 3)));
  ASSERT_EQ(codeMap.count, maxsegments);
  auto before = segs(codeMap);
  EXPECT_FALSE(assigncode(500, 1));  // would split (1, 2, 100)
  EXPECT_FALSE(appendcodesegment(codeMap, 5, 5, 5));
  EXPECT_FALSE(insertcodesegment(codeMap, 2));
  EXPECT_EQ(segs(codeMap), before);
  EXPECT_EQ(glyphforcode(1), 100);
  // Changes that need no new segment still work: code 3 on glyph 2 merges with (4, 4, 3).
  EXPECT_TRUE(assigncode(2, 3));
  EXPECT_EQ(codeMap.count, maxsegments - 1);
  EXPECT_EQ(glyphforcode(3), 2);
  EXPECT_EQ(glyphforcode(4), 3);
  // The reverse index over a full map answers quickly for every glyph.
  EXPECT_EQ(codeforglyph(100), 1);
  EXPECT_EQ(codeforglyph(101), 2);
  EXPECT_EQ(codeforglyph(2), 3);
  EXPECT_EQ(codeforglyph(1), 5);
  EXPECT_EQ(codeforglyph(4), 0);

  // codeMapHigh: a three-code segment whose middle code cannot be removed once the map is full.
  ASSERT_TRUE(appendcodesegment(codeMapHigh, 0, 2, 10, 1));
  for (std::uint32_t i = 1; codeMapHigh.count < maxsegments; ++i)
    ASSERT_TRUE(appendcodesegment(codeMapHigh, std::uint16_t(i), std::uint16_t(i), 7, 2));
  auto highbefore = segs(codeMapHigh);
  EXPECT_FALSE(removehighcode(0x10001));
  EXPECT_FALSE(assignhighcode(9, 0x30000));
  EXPECT_EQ(segs(codeMapHigh), highbefore);
  EXPECT_TRUE(removehighcode(0x10002));
  EXPECT_EQ(glyphforhighcode(0x10002), 0);
  EXPECT_EQ(glyphforhighcode(0x10001), 11);
}

// Maps as a file may hold them: unsorted, overlapping, reversed segments. The lookups give the
// answer of the first segment in map order, as a plain walk does.
TEST_F(CodeMaps, LookupsOnUnsortedMapsFollowMapOrder) {
  std::mt19937 rnd(11);
  for (int round = 0; round < 200; ++round) {
    std::vector<Seg> v{{0, 0, 0, 0}};
    int n = 1 + int(rnd() % 40);
    bool sorted = round % 2 == 0;
    std::uint32_t next = 1;
    for (int i = 0; i < n; ++i) {
      std::uint32_t s = sorted ? next + rnd() % 5 : rnd() % 200;
      std::uint32_t e = s + rnd() % 6;
      if (!sorted && rnd() % 10 == 0) std::swap(s, e);
      next = e + 1;
      v.emplace_back(s, e, 1 + rnd() % 100, 0);
    }
    setmap(codeMap, v);
    for (std::uint32_t c = 1; c < 260; ++c) {
      std::uint16_t want = 0;
      for (auto &[s, e, g, k] : v)
        if (s <= c && c <= e) {
          want = std::uint16_t(g + (c - s));
          break;
        }
      ASSERT_EQ(glyphforcode(c), want) << round << " " << c;
    }
    for (std::uint16_t g = 1; g < 120; ++g) {
      std::uint16_t want = 0;
      for (auto &[s, e, gl, k] : v)
        if (s <= e && gl <= g && g <= gl + (e - s)) {
          want = std::uint16_t(s + (g - gl));
          break;
        }
      ASSERT_EQ(codeforglyph(g), want) << round << " " << g;
    }
  }
}

TEST_F(CodeMaps, LookupsNeverGiveAGlyphPastTheTables) {
  setmap(codeMap, {{0, 0, 0, 0}, {0x41, 0x43, 65533, 0}});
  EXPECT_EQ(glyphforcode(0x41), 65533);
  EXPECT_EQ(glyphforcode(0x42), 65534);
  EXPECT_EQ(glyphforcode(0x43), 0);
  setmap(codeMapHigh, {{0x0100, 0x0100, 65535, 3}});
  EXPECT_EQ(glyphforhighcode(0x30100), 0);
}

TEST_F(CodeMaps, DirectEditsReachTheLookups) {
  ASSERT_TRUE(assigncode(36, 0x41));
  EXPECT_EQ(codeforglyph(36), 0x41);
  EXPECT_EQ(glyphforcode(0x41), 36);
  codeMap.start[2] = codeMap.end[2] = 0x61;
  codemapedited(codeMap);
  EXPECT_EQ(codeforglyph(36), 0x61);
  EXPECT_EQ(glyphforcode(0x41), 0);
  // A changed count alone is noticed too.
  codeMap.count = 1;
  EXPECT_EQ(codeforglyph(36), 0);
  EXPECT_EQ(glyphforcode(0x61), 0);
}

TEST_F(CodeMaps, NextCodeForGlyphListsOneCodePerSegment) {
  setmap(codeMap, {{0, 0, 7, 0}, {0x20, 0x20, 7, 0}, {0x41, 0x43, 6, 0}, {0xA0, 0xA0, 7, 0}});
  setmap(codeMapHigh, {{0x0100, 0x0101, 6, 1}, {0x0200, 0x0200, 5, 2}});
  std::uint32_t pos = 1, phase = 0;
  std::vector<std::uint32_t> got;
  for (std::uint32_t c; (c = nextcodeforglyph(7, pos, phase)) != 0;) got.push_back(c);
  // Code 0 would end the list early; the glyph's other codes are listed.
  EXPECT_EQ(got, (std::vector<std::uint32_t>{0x20, 0x42, 0xA0, 0x10101}));
  EXPECT_EQ(phase, 1u);
  pos = 7, phase = 0;
  EXPECT_EQ(nextcodeforglyph(0, pos, phase), 0u);
  EXPECT_EQ(pos, 5u);
}

TEST_F(CodeMaps, CodeRangeUsed) {
  setmap(codeMap, {{0, 0, 0, 0}, {0x41, 0x5A, 36, 0}, {0xF041, 0xF041, 3, 0}});
  struct Case {
    std::uint32_t a, b;
    bool used;
  } cases[] = {{0xF021, 0xF0FF, true}, {0xF042, 0xF0FF, false}, {32, 127, true}, {0x5B, 0x60, false},
               {0x30, 0x41, true},     {0x40, 0x60, true},      {0, 0, true},    {1, 0x40, false}};
  for (auto &k : cases) EXPECT_EQ(coderangeused(k.a, k.b), k.used) << std::hex << k.a << " " << k.b;
}

TEST_F(CodeMaps, Truncation) {
  struct Case {
    std::int32_t last;
    std::vector<Seg> bmp, bmpwant, high, highwant;
  } cases[] = {
      {99, {{0, 0, 0, 0}, {0x41, 0x5A, 90, 0}, {0x61, 0x61, 100, 0}}, {{0, 0, 0, 0}, {0x41, 0x4A, 90, 0}},
       {{0, 5, 97, 1}, {9, 9, 120, 2}}, {{0, 2, 97, 1}}},
      // A font of one glyph keeps only mappings to glyph 0; of none, nothing but segment 1.
      {0, {{0, 0, 1, 0}, {0x20, 0x20, 0, 0}, {0x41, 0x42, 1, 0}}, {{0, 0, 0, 0}, {0x20, 0x20, 0, 0}},
       {{0, 0, 1, 1}}, {}},
      {-1, {{0, 0, 3, 0}, {0x20, 0x20, 0, 0}}, {{0, 0, 0, 0}}, {{0, 0, 0, 1}}, {}},
      // Segment 1 is kept whatever it held.
      {5, {{0, 3, 4, 0}, {0x41, 0x41, 5, 0}}, {{0, 1, 4, 0}, {0x41, 0x41, 5, 0}}, {}, {}},
      {2, {{0, 3, 4, 0}}, {{0, 0, 0, 0}}, {}, {}},
  };
  for (auto &k : cases) {
    setmap(codeMap, k.bmp);
    setmap(codeMapHigh, k.high);
    truncatecodemaps(k.last);
    EXPECT_EQ(segs(codeMap), k.bmpwant) << k.last;
    EXPECT_EQ(segs(codeMapHigh), k.highwant) << k.last;
  }
  // Lookups after a cut never reach past it.
  setmap(codeMap, {{0, 0, 0, 0}, {0x20, 0x7E, 3, 0}});
  truncatecodemaps(50);
  EXPECT_EQ(glyphforcode(0x4F), 50);
  EXPECT_EQ(glyphforcode(0x50), 0);
  EXPECT_EQ(codeforglyph(51), 0);
}

// Subtables compiled by fontTools, and the one DejaVu Sans carries, against the mapping
// fontTools reads from them.
TEST_F(CodeMaps, Format4FromFontTools) {
  for (const char *name : {"dejavusans", "dejavusans-font", "scattered", "synthetic"}) {
    SCOPED_TRACE(name);
    auto bytes = readbytes(testdata(std::string(name) + ".cmap4"));
    auto want = readmapping(testdata(std::string(name) + ".map"));
    ASSERT_FALSE(bytes.empty());
    ASSERT_FALSE(want.empty());
    resetcodemap();
    ASSERT_TRUE(codemapfromformat4(bytes.data(), bytes.size()));
    EXPECT_EQ((Seg{codeMap.start[1], codeMap.end[1], codeMap.glyph[1], 0}), (Seg{0, 0, 0, 0}));
    for (std::uint32_t c = 1; c <= 0xFFFF; ++c) {
      auto it = want.find(c);
      ASSERT_EQ(glyphforcode(c), it == want.end() ? 0 : it->second) << std::hex << c;
    }
    // The reverse lookup gives each glyph's lowest code.
    std::map<std::uint16_t, std::uint32_t> lowest;
    for (auto &[c, g] : want)
      if (c != 0 && !lowest.count(g)) lowest[g] = c;
    for (auto &[g, c] : lowest) ASSERT_EQ(codeforglyph(g), want.count(0) && want[0] == g ? 0 : c) << g;
  }
}

TEST_F(CodeMaps, Format4KeepsASegmentForCodeZero) {
  auto bytes = readbytes(testdata("synthetic.cmap4"));
  ASSERT_TRUE(codemapfromformat4(bytes.data(), bytes.size()));
  EXPECT_EQ((Seg{codeMap.start[2], codeMap.end[2], codeMap.glyph[2], 0}), (Seg{0, 0, 3, 0}));
  EXPECT_EQ(glyphforcode(0), 0);
  EXPECT_EQ(glyphforcode(0x20), 4);
}

namespace {

// A format-4 subtable from segments (start, end, delta, rangeoffset) and a glyphIdArray.
std::vector<std::uint8_t> format4(const std::vector<std::tuple<int, int, int, int>> &s,
                                  const std::vector<std::uint16_t> &ids, int segx2 = -1) {
  std::vector<std::uint8_t> b;
  auto w = [&](int v) {
    b.push_back(std::uint8_t(v >> 8));
    b.push_back(std::uint8_t(v));
  };
  w(4);
  w(0);
  w(0);
  w(segx2 < 0 ? int(s.size() * 2) : segx2);
  w(0), w(0), w(0);
  for (auto &x : s) w(std::get<1>(x));
  w(0);
  for (auto &x : s) w(std::get<0>(x));
  for (auto &x : s) w(std::get<2>(x));
  for (auto &x : s) w(std::get<3>(x));
  for (auto id : ids) w(id);
  std::size_t len = b.size();
  b[2] = std::uint8_t(len >> 8);
  b[3] = std::uint8_t(len);
  return b;
}

}  // namespace

TEST_F(CodeMaps, Format4HostileInput) {
  // Cut short at every length: never a read past the bytes; what was complete is kept.
  auto good = readbytes(testdata("synthetic.cmap4"));
  for (std::size_t n = 0; n < good.size(); ++n) {
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + n);
    codemapfromformat4(cut.data(), cut.size());
    ASSERT_GE(codeMap.count, 1);
    ASSERT_EQ(codeMap.start[1], 0);
  }
  EXPECT_FALSE(codemapfromformat4(good.data(), 13));
  EXPECT_EQ(codeMap.count, 1);
  EXPECT_FALSE(codemapfromformat4(good.data(), 100));  // the segment arrays do not fit
  EXPECT_FALSE(codemapfromformat4(nullptr, 0));

  // Random damage.
  std::mt19937 rnd(5);
  for (int round = 0; round < 3000; ++round) {
    auto bad = good;
    int flips = 1 + int(rnd() % 8);
    for (int i = 0; i < flips; ++i) bad[rnd() % bad.size()] = std::uint8_t(rnd());
    if (round % 3 == 0) bad[6 + rnd() % 2] = std::uint8_t(rnd());  // segCountX2
    codemapfromformat4(bad.data(), bad.size());
    for (std::uint32_t c = 0; c <= 0xFFFF; c += 97) ASSERT_LT(glyphforcode(c), 65535);
  }

  // idRangeOffset is unsigned: 0x8000 and beyond reach forward, not back.
  std::vector<std::uint16_t> ids(0x4002, 0);
  ids[0x4000] = 77;
  auto far = format4({{0x41, 0x41, 0, 0x8004}, {0xFFFF, 0xFFFF, 1, 0}}, ids);
  ASSERT_TRUE(codemapfromformat4(far.data(), far.size()));
  EXPECT_EQ(glyphforcode(0x41), 77);

  // Entries past the subtable give no glyph.
  auto past = format4({{0x41, 0x45, 0, 4}, {0xFFFF, 0xFFFF, 1, 0}}, {10, 11});
  ASSERT_TRUE(codemapfromformat4(past.data(), past.size()));
  EXPECT_EQ(glyphforcode(0x41), 10);
  EXPECT_EQ(glyphforcode(0x42), 11);
  EXPECT_EQ(glyphforcode(0x43), 0);
  EXPECT_EQ(codeMap.count, 3);

  // Zero entries map nothing; idDelta applies to the others, modulo 65,536 (U+FFF0 + 0x10 is
  // glyph 0, so the run starts at U+FFF1 on glyph 1), and code 0xFFFF is never mapped.
  auto deltas = format4({{0x41, 0x43, 5, 4}, {0xFFF0, 0xFFFF, 0x10, 0}}, {10, 0, 12});
  ASSERT_TRUE(codemapfromformat4(deltas.data(), deltas.size()));
  EXPECT_EQ(segs(codeMap), (std::vector<Seg>{{0, 0, 0, 0}, {0x41, 0x41, 15, 0}, {0x43, 0x43, 17, 0},
                                              {0xFFF1, 0xFFFE, 1, 0}}));

  // Many overlapping segments over the whole plane finish at once and map each code once.
  std::vector<std::tuple<int, int, int, int>> huge;
  for (int i = 0; i < 8000; ++i) huge.emplace_back(1, 0xFFFE, 0, i == 0 ? 0 : 2 * (8000 - i));
  huge.emplace_back(0xFFFF, 0xFFFF, 1, 0);
  auto overlap = format4(huge, std::vector<std::uint16_t>(70000, 9));
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(codemapfromformat4(overlap.data(), overlap.size()));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  EXPECT_EQ(segs(codeMap), (std::vector<Seg>{{0, 0, 0, 0}, {1, 0xFFFE, 1, 0}}));

  // More codes than a map holds: it fills and reports it.
  auto many = format4({{0, 0xFFFE, 0, 4}, {0xFFFF, 0xFFFF, 1, 0}}, std::vector<std::uint16_t>(0xFFFF, 3));
  EXPECT_FALSE(codemapfromformat4(many.data(), many.size()));
  EXPECT_EQ(codeMap.count, maxsegments);

  // An odd segCountX2 is rounded half to even (3 -> 2 segments).
  auto odd = format4({{0x41, 0x41, 1, 0}, {0xFFFF, 0xFFFF, 1, 0}}, {}, 3);
  EXPECT_TRUE(codemapfromformat4(odd.data(), odd.size()));
  EXPECT_EQ(glyphforcode(0x41), 0x42);
}
