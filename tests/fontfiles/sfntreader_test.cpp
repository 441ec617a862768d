// The sfnt reader: the model it fills from small fixtures, the stages at which it stops, and
// damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "fontfiles/cmap.h"
#include "fontfiles/glyfreader.h"
#include "fontfiles/sfntreader.h"
#include "fontfiles/sfntwriter.h"
#include "fontreadtest.h"
#include "model/codemaps.h"
#include "model/glyphnames.h"
#include "model/kerning.h"
#include "model/names.h"
#include "model/tables.h"

namespace {

using SfntReader = FontReadTest;

// Bytes of the basic.ttf fixture. Most tests parse them with parsesfnt, change single tables,
// rebuild with buildsfnt and read the result through readfontbytes.
std::string basicfont() { return readbytes(fixturepath("basic.ttf")); }

TEST_F(SfntReader, ReadsAPlainFontIntoTheModel) {
  ASSERT_TRUE(readfixture("basic.ttf"));
  // A full read of this fixture ends at stage 12. Tests of failing reads check the earlier stage
  // at which they stop.
  EXPECT_EQ(stage, 12);
  EXPECT_EQ(fontformat, 0);
  EXPECT_EQ(numglyphs, 8);
  EXPECT_EQ(sourceglyphcount(), 8);
  EXPECT_EQ(headTable.unitsPerEm, 1000);
  EXPECT_EQ(maxpTable.numGlyphs, 8);
  EXPECT_EQ(os2Table.version, 4);
  EXPECT_EQ(postTable.version, 0x00020000u);

  // The directory, and its copy for later saves.
  EXPECT_EQ(dircount, offsettable.numTables.get());
  // The saved offset table must match the one read byte for byte, so a later save can write the
  // same header.
  EXPECT_EQ(std::memcmp(&sourceoffsettable, &offsettable, sizeof offsettable), 0);
  ASSERT_NE(findtable("glyf"), 0u);
  // Directory entries count from 1, and findtable gives 0 for a tag that is absent (as the zzzz
  // check shows). A nonzero result can therefore index tabledir directly.
  EXPECT_EQ(std::memcmp(tabledir[findtable("glyf")].tag, "glyf", 4), 0);
  // Every slot up to maxtables is compared, not only the ones dircount uses, so the saved
  // directory must also agree in its unused slots.
  for (std::uint32_t i = 1; i <= maxtables; ++i)
    EXPECT_EQ(std::memcmp(&sourceDirectory(i), &tabledir[i], sizeof(Ttabledirectory)), 0);
  EXPECT_EQ(findtable("zzzz"), 0u);

  // Names, metrics, the map and the kerning pairs.
  EXPECT_EQ(languages.names[langdefault].name[1], u"Vorn Test");
  EXPECT_EQ(languages.names[langdefault].name[2], u"Regular");
  EXPECT_EQ(hmtx.hmetrics[3].advanceWidth, 500);
  EXPECT_EQ(hmtx.hmetrics[5].advanceWidth, 600);
  EXPECT_EQ(hmtx.hmetrics[2].advanceWidth, 250);
  // Each glyph gets its own metric entry. With no extra bearings, nextralsb stays 0.
  EXPECT_EQ(nhmetrics, numglyphs);
  EXPECT_EQ(nextralsb, 0);
  EXPECT_EQ(glyphforcode(0x41), 3);
  EXPECT_EQ(glyphforcode(0xC5), 6);
  EXPECT_TRUE(languages.used[langunicode]);  // the font has a (0,3) subtable
  ASSERT_EQ(nkernpairs, 3);
  Tkernpair p;
  // getkernpair counts from 1. The fixture's first pair is glyphs 3 and 4 at -40, a negative value
  // read back as signed.
  getkernpair(1, p);
  EXPECT_EQ(p.left, 3);
  EXPECT_EQ(p.right, 4);
  EXPECT_EQ(p.value, -40);
  // A kern table in the directory marks kerning to be kept whole.
  EXPECT_EQ(fontInfo.tableKeepFlags[keepkerning], keepall);
  EXPECT_EQ(kernHeader.nPairs, 3);

  // gasp, and the user name of the glyph post names A.alt.
  EXPECT_EQ(gaspTable.numRanges, 2);
  // gasp ranges count from 1, so ranges[2] is the second and last of the two, the one closing at
  // 0xFFFF ppem.
  EXPECT_EQ(gaspTable.ranges[2].rangeMaxPPEM, 0xFFFF);
  // With gasp read, the first marker is -1. A font without gasp leaves it at 0, as
  // KeepFlagsFollowTheDirectory checks.
  EXPECT_EQ(fontInfo.gaspmarkers[0], -1);
  EXPECT_EQ(fontInfo.tableKeepFlags[keepgasp], keepall);
  // Only post names outside the standard Macintosh set become user names, so glyph 3, which uses a
  // standard one, reads empty.
  EXPECT_EQ(glyphusername(7), "A.alt");
  EXPECT_EQ(glyphusername(3), "");  // a standard Macintosh name
}

TEST_F(SfntReader, GlyphsWithoutLongMetricsTakeTheLastAdvance) {
  ASSERT_TRUE(readfixture("hmetrics.ttf"));
  // With 3 long metrics for 100 glyphs, glyphs 0 to 2 carry their own advance and glyphs 3 to 99
  // carry only a bearing.
  ASSERT_EQ(numglyphs, 100);
  EXPECT_EQ(hheaTable.numberOfHMetrics, 3);
  EXPECT_EQ(nhmetrics, 100);
  EXPECT_EQ(nextralsb, 0);
  // monoadvance is the last long advance, 700, and every glyph past the long metrics takes it as
  // its own.
  EXPECT_EQ(monoadvance, 700);
  EXPECT_EQ(hmtx.hmetrics[0].advanceWidth, 500);
  EXPECT_EQ(hmtx.hmetrics[1].advanceWidth, 600);
  for (std::uint32_t id = 2; id < 100; ++id) {
    EXPECT_EQ(hmtx.hmetrics[id].advanceWidth, 700) << id;
    // The fixture gives glyph id the bearing id, so each bearing shows it was read from that
    // glyph's own place.
    EXPECT_EQ(hmtx.hmetrics[id].lsb, std::int16_t(id)) << id;
  }
}

TEST_F(SfntReader, NumberOfHMetricsIsBoundedByTheGlyphCount) {
  Sfnttables font = parsesfnt(readbytes(fixturepath("hmetrics.ttf")));
  std::string hhea = font.get("hhea");
  // Above the glyph count: only the glyphs' own metrics are read.
  putbe16(hhea, 34, 500);
  // Byte 34 of hhea holds numberOfHMetrics, set to 500 while maxp still counts 100 glyphs.
  font.set("hhea", hhea);
  std::string longmetrics;
  // 500 long metrics of 4 bytes each, with advance 1000+i and bearing i. A read that went on past
  // glyph 99 would show in entry 100.
  for (int i = 0; i < 500; ++i) longmetrics += be16s(1000 + i) + be16s(i);
  font.set("hmtx", longmetrics);
  ASSERT_TRUE(readfontbytes(buildsfnt(font)));
  // Reading stops at the glyph count. Glyph 99 gets 1000+99 = 1099, which also becomes
  // monoadvance, and entry 100 stays 0.
  EXPECT_EQ(nhmetrics, 100);
  EXPECT_EQ(hmtx.hmetrics[99].advanceWidth, 1099);
  EXPECT_EQ(monoadvance, 1099);
  EXPECT_EQ(hmtx.hmetrics[100].advanceWidth, 0);

  // Zero long metrics: every glyph has only a bearing and no advance.
  putbe16(hhea, 34, 0);
  // The table now holds 100 bare bearings, glyph i having i+1, and no advances at all.
  font.set("hhea", hhea);
  std::string lsbs;
  for (int i = 0; i < 100; ++i) lsbs += be16s(i + 1);
  font.set("hmtx", lsbs);
  // The model is shared state, so it is cleared before each further read within a test.
  resetallstate();
  ASSERT_TRUE(readfontbytes(buildsfnt(font)));
  // With no long metric there is no last advance to repeat, so monoadvance and every advance are
  // 0. Bearings are still read: glyph 99's is 100.
  EXPECT_EQ(monoadvance, 0);
  EXPECT_EQ(hmtx.hmetrics[0].advanceWidth, 0);
  EXPECT_EQ(hmtx.hmetrics[99].lsb, 100);

  // Bearings the table does not hold (the last 75, and half of one) read as 0.
  font.set("hmtx", lsbs.substr(0, 51));
  // The 51 bytes hold 25 whole 2-byte bearings plus one byte of the 26th. Glyphs 0 to 24 read 1 to
  // 25. Glyph 25, whose value is cut in half, and every later glyph read 0.
  resetallstate();
  ASSERT_TRUE(readfontbytes(buildsfnt(font))) << stage;
  EXPECT_EQ(hmtx.hmetrics[24].lsb, 25);
  EXPECT_EQ(hmtx.hmetrics[25].lsb, 0);
  EXPECT_EQ(hmtx.hmetrics[99].lsb, 0);
}

TEST_F(SfntReader, MakesOS2FromHheaWhenTheFontHasNone) {
  ASSERT_TRUE(readfixture("noos2.ttf"));
  // Without OS/2, a version 0 table is made from hhea. The typographic ascender, descender and
  // line gap copy hhea's values. The Windows ascent is the ascender and the Windows descent is the
  // descender's size (200 from -200). Fields that hhea gives no value for stay 0.
  EXPECT_EQ(os2Table.version, 0);
  EXPECT_EQ(os2Table.sTypoAscender, 750);
  EXPECT_EQ(os2Table.sTypoDescender, -200);
  EXPECT_EQ(os2Table.sTypoLineGap, 90);
  EXPECT_EQ(os2Table.usWinAscent, 750);
  EXPECT_EQ(os2Table.usWinDescent, 200);
  EXPECT_EQ(os2Table.usWeightClass, 0);
  EXPECT_EQ(os2Table.ulCodePageRange1, 0u);
}

TEST_F(SfntReader, AShortOS2TableFillsOnlyItsBytes) {
  ASSERT_TRUE(readfixture("os2v0.ttf"));
  // The fixture's OS/2 table is 78 bytes long.
  ASSERT_EQ(tabledir[findtable("OS/2")].length, 78u);
  EXPECT_EQ(os2Table.version, 0);
  EXPECT_EQ(os2Table.usWinAscent, 800);  // bytes 74..75, inside the 78
  // Fields that lie past byte 78 keep the 0 they had before the read.
  EXPECT_EQ(os2Table.ulCodePageRange1, 0u);
  EXPECT_EQ(os2Table.sxHeight, 0);
  EXPECT_EQ(os2Table.usMaxContext, 0);
}

using Kernpairs = std::vector<std::array<int, 3>>;

// Collects every pair in the model, 1 through nkernpairs, as triples that EXPECT_EQ can compare
// against a case's expected list.
Kernpairs kernpairlist() {
  Kernpairs pairs;
  for (std::uint32_t i = 1; i <= nkernpairs; ++i) {
    Tkernpair p;
    getkernpair(i, p);
    pairs.push_back({p.left, p.right, p.value});
  }
  return pairs;
}

// Each pair is written as three big-endian 16-bit words, 6 bytes in all. The value goes through
// uint16_t, so -10 is written as 0xFFF6.
std::string kernpairbytes(const Kernpairs &pairs) {
  std::string b;
  for (const auto &p : pairs)
    b += be16s(std::uint32_t(p[0])) + be16s(std::uint32_t(p[1])) + be16s(std::uint16_t(p[2]));
  return b;
}

// Format 0 subtables: of version 0 (coverage: format in the high byte, flags in the low) and of
// version 1.0 (flags in the high byte); npairs -1 counts the pairs given.
std::string kern0sub(std::uint16_t coverage, const Kernpairs &pairs, int npairs = -1) {
  // The format 0 header is the pair count, then searchRange 6, entrySelector 0 and rangeShift 0
  // whatever the count. The reader is thus fed these three fields at fixed values regardless of
  // the pair count.
  std::string body = be16s(npairs < 0 ? std::uint32_t(pairs.size()) : std::uint32_t(npairs)) +
                     be16s(6) + be16s(0) + be16s(0) + kernpairbytes(pairs);
  // Version 0 header: version 0, a 16-bit length that counts its own 6 bytes, then coverage. For
  // example, two pairs give a body of 8+12 = 20 bytes and a length of 26.
  return be16s(0) + be16s(std::uint32_t(6 + body.size())) + be16s(coverage) + body;
}
// A version 1.0 length may count bytes of padding (pad zero bytes after the pairs).
std::string kern1sub(std::uint16_t coverage, const Kernpairs &pairs, std::size_t pad = 0) {
  // The same body as version 0, followed by pad zero bytes that the length counts but no pair
  // fills.
  std::string body = be16s(std::uint32_t(pairs.size())) + be16s(6) + be16s(0) + be16s(0) +
                     kernpairbytes(pairs) + std::string(pad, '\0');
  // Version 1.0 header: a 32-bit length that counts its own 8 bytes, coverage, then a zero tuple
  // index. Two pairs give 8+8+12 = 28.
  return be32s(std::uint32_t(8 + body.size())) + be16s(coverage) + be16s(0) + body;
}
// A version 1.0 subtable given another length.
std::string kern1length(const std::string &sub, std::uint32_t length) {
  // Replaces the first four bytes, the 32-bit length, and leaves coverage and body as they were
  // built.
  return be32s(length) + sub.substr(4);
}
// A subtable of another format with a body of `size` bytes (its length may be given wrong).
std::string kern0other(std::uint16_t format, std::size_t size, int length = -1) {
  // The coverage puts the format in the high byte and sets the low bit, so the subtable is
  // horizontal and only its format keeps it from giving pairs. The body is filler bytes of 0x07.
  return be16s(0) + be16s(length < 0 ? std::uint32_t(6 + size) : std::uint32_t(length)) +
         be16s(std::uint32_t(format << 8 | 1)) + std::string(size, '\x07');
}
std::string kern1other(std::uint16_t format, std::size_t size, int length = -1) {
  // In version 1.0 the format goes in the low byte of coverage with no flag bit set, the same
  // coverage kern1sub uses for horizontal pairs. The body is again 0x07 filler.
  return be32s(length < 0 ? std::uint32_t(8 + size) : std::uint32_t(length)) + be16s(format) +
         be16s(0) + std::string(size, '\x07');
}
std::string kern0table(const std::vector<std::string> &subs) {
  // Version 0 table header is a 16-bit version 0 and a 16-bit subtable count, followed by the
  // subtables back to back.
  std::string t = be16s(0) + be16s(std::uint32_t(subs.size()));
  for (const std::string &s : subs) t += s;
  return t;
}
std::string kern1table(const std::vector<std::string> &subs, std::uint32_t count = 0) {
  // Version 1.0 table header is a 32-bit version 0x00010000 and a 32-bit count. A count of 0 means
  // the number of subtables given; any other value is written as it stands, so a header can claim
  // more subtables than it holds.
  std::string t = be32s(0x00010000) + be32s(count ? count : std::uint32_t(subs.size()));
  for (const std::string &s : subs) t += s;
  return t;
}

// The plain pairs of a kern table are the horizontal format 0 subtables' of either version, a
// pair's values in several subtables adding up (an override subtable replacing them), as text
// engines apply them; every other kind of kerning gives no pairs and is noted, and damaged
// tables give the pairs read before the damage. basic.ttf has 8 glyphs.
TEST_F(SfntReader, KernPairsAreTheHorizontalFormat0SubtablesOfEitherVersion) {
  // The two pairs most cases expect: glyphs 1,2 at -10 and glyphs 3,4 at 20, both within the
  // font's 8 glyphs.
  const Kernpairs ab = {{1, 2, -10}, {3, 4, 20}};
  // Each case holds its trace label, the kern table bytes, the pairs expected in the model, and
  // the sourcekernkinds bits expected for kinds of kerning that are read but give no pairs.
  const struct {
    const char *what;
    std::string kern;
    Kernpairs pairs;
    std::uint16_t beyond;
  } cases[] = {
      {"version 0, horizontal", kern0table({kern0sub(0x0001, ab)}), ab, 0},
      {"version 0, vertical", kern0table({kern0sub(0x0000, ab)}), {}, kernkindvertical},
      {"version 0, cross-stream", kern0table({kern0sub(0x0005, ab)}), {}, kernkindcrossstream},
      {"version 0, minimum", kern0table({kern0sub(0x0003, ab)}), {}, kernkindminimum},
      {"version 0, vertical cross-stream",
       kern0table({kern0sub(0x0004, ab)}),
       {},
       kernkindvertical | kernkindcrossstream},
      {"version 0, horizontal beside vertical",
       kern0table({kern0sub(0x0000, {{1, 2, -99}, {5, 6, 7}}), kern0sub(0x0001, ab)}), ab,
       kernkindvertical},
      {"version 0, values of a pair added over subtables, the first within one",
       kern0table({kern0sub(0x0001, {{1, 2, -10}, {1, 2, -99}}),
                   kern0sub(0x0001, {{1, 2, -20}, {3, 4, 20}})}),
       {{1, 2, -30}, {3, 4, 20}},
       0},
      {"version 0, an override subtable replaces what came before",
       kern0table(
           {kern0sub(0x0001, ab), kern0sub(0x0009, {{1, 2, -30}}), kern0sub(0x0001, {{1, 2, 5}})}),
       {{1, 2, -25}, {3, 4, 20}},
       0},
      {"version 0, a pair over many subtables, overrides among them, taken in table order",
       [] {
         // Enough entries of one pair that a sort not keeping their order mixes them up.
         std::vector<std::string> subs;
         // Subtables run from t = 0 to 24. Those with t%3 == 2 are overrides that set 100*t; the
         // others add t+1. Each also repeats the pair at -999, which counts for nothing as a
         // second listing. The last override is t = 23, setting 2300, and only t = 24 adds after
         // it, giving 2300 + 25.
         for (int t = 0; t < 25; ++t)
           subs.push_back(kern0sub(t % 3 == 2 ? 0x0009 : 0x0001,
                                   {{1, 2, t % 3 == 2 ? 100 * t : t + 1}, {1, 2, -999}}));
         return kern0table(subs);
       }(),
       {{1, 2, 2300 + 25}},
       0},
      {"version 0, pairs listed many times in one subtable: the first of each counts",
       [] {
         Kernpairs listed;
         // 40 rounds give 80 entries: pair (1,2) listed with values 1 to 40 and pair (3,4) with -1
         // to -40. Only the first of each, 1 and -1, is taken.
         for (int i = 1; i <= 40; ++i) listed.insert(listed.end(), {{1, 2, i}, {3, 4, -i}});
         return kern0table({kern0sub(0x0001, listed)});
       }(),
       {{1, 2, 1}, {3, 4, -1}},
       0},
      {"version 0, sums held to 16 bits",
       kern0table({kern0sub(0x0001, {{1, 2, 30000}, {3, 4, -30000}}),
                   kern0sub(0x0001, {{1, 2, 30000}, {3, 4, -30000}})}),
       {{1, 2, 32767}, {3, 4, -32768}},
       0},
      {"version 0, classes, state, format 3 and unknown formats skipped by their length",
       kern0table({kern0other(2, 10), kern0other(1, 4), kern0other(3, 0), kern0other(9, 2),
                   kern0sub(0x0001, ab)}),
       ab, kernkindclasses | kernkindstate | kernkindunknown},
      {"version 0, pairs of glyphs beyond the font dropped",
       kern0table({kern0sub(0x0001, {{1, 2, -10}, {1, 8, 5}, {3, 4, 20}, {8, 1, 5}})}), ab, 0},
      {"version 0, a pair count beyond the table", kern0table({kern0sub(0x0001, ab, 5000)}), ab, 0},
      {"version 0, a length too short to pass",
       kern0table({kern0sub(0x0001, ab), kern0other(2, 8, 3), kern0sub(0x0001, {{5, 6, 1}})}), ab,
       kernkindclasses},
      {"version 0, a length beyond the table",
       kern0table({kern0sub(0x0001, ab), kern0other(2, 8, 4000), kern0sub(0x0001, {{5, 6, 1}})}),
       ab, kernkindclasses},
      {"version 0, more subtables counted than held", be16s(0) + be16s(9) + kern0sub(0x0001, ab),
       ab, 0},
      {"version 1.0, horizontal", kern1table({kern1sub(0x0000, ab)}), ab, kernkindappleform},
      {"version 1.0, vertical",
       kern1table({kern1sub(0x8000, ab)}),
       {},
       kernkindappleform | kernkindvertical},
      {"version 1.0, cross-stream",
       kern1table({kern1sub(0x4000, ab)}),
       {},
       kernkindappleform | kernkindcrossstream},
      {"version 1.0, variation",
       kern1table({kern1sub(0x2000, ab)}),
       {},
       kernkindappleform | kernkindvariation},
      {"version 1.0, classes and state skipped, pairs added over subtables",
       kern1table({kern1other(2, 10), kern1sub(0x0000, {{1, 2, -4}}), kern1other(1, 6),
                   kern1sub(0x0000, ab), kern1other(3, 2)}),
       {{1, 2, -14}, {3, 4, 20}},
       kernkindappleform | kernkindclasses | kernkindstate},
      {"version 1.0, a length too short to pass",
       kern1table({kern1sub(0x0000, ab), kern1other(2, 8, 7), kern1sub(0x0000, {{5, 6, 1}})}), ab,
       kernkindappleform | kernkindclasses},
      {"version 1.0, a length beyond the table",
       kern1table(
           {kern1sub(0x0000, ab), kern1other(2, 8, 0x7FFFFFFF), kern1sub(0x0000, {{5, 6, 1}})}),
       ab, kernkindappleform | kernkindclasses},
      {"version 1.0, four billion subtables counted",
       kern1table({kern1sub(0x0000, ab)}, 0xFFFFFFFF), ab, kernkindappleform},
      {"version 1.0, four billion subtables counted, one of length 0",
       kern1table({kern1sub(0x0000, ab), kern1other(2, 8, 0)}, 0xFFFFFFFF), ab,
       kernkindappleform | kernkindclasses},
      {"version 1.0, a length counting padding after the pairs",
       kern1table({kern1sub(0x0000, ab, 2), kern1sub(0x0000, {{5, 6, 1}})}),
       {{1, 2, -10}, {3, 4, 20}, {5, 6, 1}},
       kernkindappleform},
      {"version 1.0, a length short of the pairs: those past it are read as a subtable",
       kern1table({kern1length(kern1sub(0x0000, ab), 8 + 8 + 6), kern1sub(0x0000, {{5, 6, 1}})}),
       {{1, 2, -10}},
       kernkindappleform | kernkindunknown},
      {"version 1.0, pairs of a length too short to pass",
       kern1table({kern1sub(0x0000, ab), kern1length(kern1sub(0x0000, {{5, 6, 1}}), 7),
                   kern1sub(0x0000, {{7, 1, 3}})}),
       ab, kernkindappleform},
      {"version 1.0, pairs of a length beyond the table",
       kern1table({kern1sub(0x0000, ab), kern1length(kern1sub(0x0000, {{5, 6, 1}}), 0xFFFFFFF0),
                   kern1sub(0x0000, {{7, 1, 3}})}),
       {{1, 2, -10}, {3, 4, 20}, {5, 6, 1}},
       kernkindappleform},
      {"version 1.0, four billion subtables counted, pairs of length 0",
       kern1table({kern1sub(0x0000, ab), kern1length(kern1sub(0x0000, {{5, 6, 1}}), 0)},
                  0xFFFFFFFF),
       ab, kernkindappleform},
      {"version 1.0, cut in its header", be32s(0x00010000) + be16s(1), {}, kernkindunknown},
      {"version 2", be16s(2) + be16s(1) + kern0sub(0x0001, ab), {}, kernkindunknown},
      {"version 1.1", be16s(1) + be16s(1) + be32s(1) + kern1sub(0x0000, ab), {}, kernkindunknown},
  };
  // Each case puts its kern table into a fresh copy of basic.ttf. Sums saturate: in the 16-bit
  // case, 30000 twice is 60000, held to 32767, and -60000 is held to -32768.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    resetallstate();
    Sfnttables font = parsesfnt(basicfont());
    font.set("kern", c.kern);
    ASSERT_TRUE(readfontbytes(buildsfnt(font)));
    EXPECT_EQ(kernpairlist(), c.pairs);
    EXPECT_EQ(sourcekernkinds, c.beyond);
    // The kern table is marked to be kept whole whatever it held, including when it gave no pairs
    // or only kinds the reader skips.
    EXPECT_EQ(fontInfo.tableKeepFlags[keepkerning], keepall);
  }

  // The fixtures: kern_multi.ttf of version 0 (a pair repeated with another value, a vertical and
  // a minimum subtable, a pair beyond the font); kern_apple.ttf of version 1.0 with a vertical
  // subtable only; kern_apple_mixed.ttf with pairs and classes; kern_apple_padded.ttf with pairs
  // in two subtables, the first's length counting padding.
  const struct {
    const char *fixture;
    Kernpairs pairs;
    std::uint16_t beyond;
  } fixtures[] = {
      {"kern_multi.ttf",
       {{1, 2, -87}, {2, 4, 15}, {3, 1, -30}},
       kernkindvertical | kernkindminimum},
      {"kern_apple.ttf", {}, kernkindappleform | kernkindvertical},
      {"kern_apple_mixed.ttf",
       {{2, 3, -15}, {3, 4, -40}, {5, 2, -20}},
       kernkindappleform | kernkindclasses},
      {"kern_apple_padded.ttf",
       {{2, 3, -15}, {2, 5, 30}, {3, 4, -50}, {4, 2, -25}, {5, 2, -20}},
       kernkindappleform},
  };
  // Each fixture is read as it stands on disk. The expected lists are compared whole, so both the
  // pairs and their order must match.
  for (const auto &c : fixtures) {
    SCOPED_TRACE(c.fixture);
    resetallstate();
    ASSERT_TRUE(readfixture(c.fixture));
    EXPECT_EQ(kernpairlist(), c.pairs);
    EXPECT_EQ(sourcekernkinds, c.beyond);
  }
}

// The list holds 65,535 pairs: a table with more keeps them, and says so.
TEST_F(SfntReader, KernPairsBeyondTheListAreNoted) {
  // Byte 4 of maxp is numGlyphs, raised to 300 so that glyphs up to 299 are in range.
  Sfnttables font = parsesfnt(basicfont());
  std::string maxp = font.get("maxp");
  putbe16(maxp, 4, 300);
  font.set("maxp", maxp);
  Kernpairs first, second;
  // Fills the first subtable left glyph by left glyph until it holds 65535 pairs. Since 65535 =
  // 218*300 + 135, left glyphs 0 to 217 take all 300 rights and glyph 218 takes rights 0 to 134.
  for (int l = 0; l < 300 && first.size() < 65535; ++l)
    for (int r = 0; r < 300 && first.size() < 65535; ++r) first.push_back({l, r, -1});
  // The second subtable's pairs are not in the list yet, so they find no room left and set
  // kernkindoverflow.
  second = {{299, 298, -2}, {299, 299, -3}};
  font.set("kern", kern0table({kern0sub(0x0001, first), kern0sub(0x0001, second)}));
  ASSERT_TRUE(readfontbytes(buildsfnt(font)));
  ASSERT_EQ(numglyphs, 300);
  EXPECT_EQ(nkernpairs, 65535);
  EXPECT_EQ(sourcekernkinds, kernkindoverflow);
  Tkernpair p;
  getkernpair(65535, p);
  // Pair 65535 has left glyph 218, the last left glyph the first subtable filled.
  EXPECT_EQ(p.left, 218);
}

TEST_F(SfntReader, NameRecordsAreKeptReadAndDecodedAsTheirPlatformSays) {
  ASSERT_TRUE(readfixture("names.ttf"));
  // Six records; those of name IDs 256 and 50 are kept aside, as they were: byte by byte.
  ASSERT_EQ(nnames, 4);
  ASSERT_EQ(keptnames.count, 2);
  EXPECT_EQ(keptnames.records[1].nameID, 256);
  EXPECT_EQ(keptnames.records[1].languageID, 0x409);
  // Kept strings hold one raw byte per 16-bit unit, so a 7-character big-endian UTF-16 string
  // comes back as 14 units, zero bytes and letters alternating.
  EXPECT_EQ(keptnames.strings[1], std::u16string(u"\0D\0r\0o\0p\0p\0e\0d", 14));
  EXPECT_EQ(keptnames.records[2].nameID, 50);
  EXPECT_EQ(keptnames.strings[2], std::u16string(u"\0K\0e\0p\0t", 8));
  EXPECT_EQ(nameTable.records[1].platformID, 1);
  // The Macintosh record byte by byte, without code-page translation.
  EXPECT_EQ(nameTable.strings[1], u"Mac Full \u00A5");
  EXPECT_EQ(nameTable.strings[2], u"Vorn Names");
  // A Windows record of length 5 reads its two whole 2-byte units.
  EXPECT_EQ(nameTable.records[4].nameID, 5);
  // The fifth, odd byte is dropped.
  EXPECT_EQ(nameTable.strings[4], u"Ve");
  // Held names also fill the language entries: the Windows name ID 1 goes to the default entry and
  // the Macintosh full name to the Macintosh entry.
  EXPECT_EQ(languages.names[langdefault].name[1], u"Vorn Names");
  EXPECT_EQ(languages.names[langmacintosh].name[4], u"Mac Full \u00A5");
}

TEST_F(SfntReader, NamesTheLanguagesCannotHoldAreKeptAside) {
  ASSERT_TRUE(readfixture("names_kept.ttf"));
  // Keys a record by platform, encoding, language and name ID, so records of both lists compare as
  // plain arrays.
  auto key = [](const Ttablename &r) {
    return std::array<int, 4>{r.platformID.get(), r.encodingID.get(), r.languageID.get(),
                              r.nameID.get()};
  };
  std::vector<std::array<int, 4>> held, kept;
  for (std::uint32_t i = 1; i <= nnames; ++i) held.push_back(key(nameTable.records[i]));
  for (std::uint32_t i = 1; i <= keptnames.count; ++i) kept.push_back(key(keptnames.records[i]));
  EXPECT_EQ(held, (std::vector<std::array<int, 4>>{
                      {1, 0, 0, 1}, {3, 1, 0x404, 1}, {3, 1, 0x409, 1}, {3, 1, 0x409, 2}}));
  // A Macintosh language but the first, another Macintosh encoding, another platform, name ID
  // 25, and languages of the table's Chinese (Traditional) entry that are not its own.
  EXPECT_EQ(kept, (std::vector<std::array<int, 4>>{{1, 0, 2, 1},
                                                   {1, 1, 11, 1},
                                                   {2, 1, 0, 1},
                                                   {3, 1, 0x409, 25},
                                                   {3, 1, 0xC04, 1},
                                                   {3, 1, 0x1404, 4}}));
  // The Windows 0xC04 record, fifth in the kept list, keeps its string as raw bytes, one per unit,
  // like the kept records in the previous test.
  EXPECT_EQ(keptnames.strings[5], (std::u16string{0x99, 0x99, 0x6e, 0x2f}));
  // The Taiwan name stays in its own entry; Hong Kong's does not take it over.
  const std::uint16_t traditional = languageslot(0x0404);
  EXPECT_EQ(languages.names[traditional].name[1], u"\u4fdd\u7559");
  EXPECT_EQ(languages.names[langmacintosh].name[1], u"");
  // The Macintosh name 1 record is held, so the entry marks it present even though its text is
  // empty. The present flag is what tells an empty name from a missing one.
  EXPECT_TRUE(languages.names[langmacintosh].present[1]);
}

TEST_F(SfntReader, PostNamesSkipTheOnesTheEditorDerives) {
  ASSERT_TRUE(readfixture("postnames.ttf"));
  // The empty entries are glyphs whose post names do not become user names. Glyphs 4 to 7 keep the
  // names stored in post.
  const char *expected[] = {"", "", "", "", "uni0041.sc", "f_f", "uni00411", "an_extraordinarily_long_glyph_n", ""};
  for (std::uint16_t id = 0; id < 9; ++id) EXPECT_EQ(glyphusername(id), expected[id]) << id;
  // Pins the longest expected name at 31 characters.
  EXPECT_EQ(std::strlen(expected[7]), 31u);
}

TEST_F(SfntReader, ACutPostTableKeepsTheNamesReadSoFar) {
  Sfnttables font = parsesfnt(readbytes(fixturepath("postnames.ttf")));
  std::string post = font.get("post");
  // Cut inside the name strings: the names before the cut stay.
  std::size_t cut = post.find("f_f") + 3;
  // Post format 2 names are Pascal strings (a length byte, then the characters). The two bytes
  // past f_f are therefore the next name's length and only its first character, so glyph 6's name
  // is cut short.
  font.set("post", post.substr(0, cut + 2));
  ASSERT_TRUE(readfontbytes(buildsfnt(font)));
  EXPECT_EQ(glyphusername(4), "uni0041.sc");
  EXPECT_EQ(glyphusername(5), "f_f");
  EXPECT_EQ(glyphusername(6), "");
}

TEST_F(SfntReader, KeepFlagsFollowTheDirectory) {
  // Without gasp and kern, neither table sets its flags or markers in the cases below.
  Sfnttables base = parsesfnt(basicfont());
  base.remove("gasp");
  base.remove("kern");
  struct Case {
    std::vector<std::string> tags;
    int entry;  // tableKeepFlags entry, or -1 layoutkeep, -2 hdmxkeep
    std::uint8_t value;
  };
  const Case cases[] = {
      {{"prep"}, keephinting, keepall},
      {{"cvt "}, keephinting, keepall},
      {{"hdmx"}, -2, keeppresent},
      {{"GSUB"}, -1, keepall},
      {{"DSIG"}, -1, keepall},
      {{"EBLC"}, keepbitmaps, keepall},
      {{"PCLT"}, keeppcl, keepall},
      {{"VDMX"}, keepvdmx, keepall},
      {{"vhea", "vmtx"}, keepvertical, keepall},
      {{"vhea"}, keepvertical, 0},
  };
  for (const Case &c : cases) {
    resetallstate();
    Sfnttables font = base;
    // Each listed table is added as 36 zero bytes, and the flags then follow from which tags the
    // directory holds.
    for (const std::string &tag : c.tags) font.set(tag, std::string(36, '\0'));
    ASSERT_TRUE(readfontbytes(buildsfnt(font))) << c.tags[0];
    // Reads the field the case names: entry -1 is layoutkeep, -2 is hdmxkeep, and any other value
    // is that tableKeepFlags slot. A vhea without vmtx leaves keepvertical at 0, and hdmx is
    // marked keeppresent rather than keepall.
    std::uint8_t got = c.entry == -1 ? fontInfo.layoutkeep : c.entry == -2 ? fontInfo.hdmxkeep : fontInfo.tableKeepFlags[c.entry];
    EXPECT_EQ(got, c.value) << c.tags[0];
    // Nothing else is marked (the glyph table has no instructions).
    for (int e = 0; e < 8; ++e)
      if (e != c.entry) {
        // For the layout and hdmx cases, whose entries are negative, all eight slots must stay 0.
        EXPECT_EQ(fontInfo.tableKeepFlags[e], 0) << c.tags[0] << " entry " << e;
      }
  }
  resetallstate();
  ASSERT_TRUE(readfontbytes(buildsfnt(base)));
  // With no gasp, hdmx or kern table, the markers stay 0 and no pairs are read.
  EXPECT_EQ(fontInfo.gaspmarkers[0], 0);
  EXPECT_EQ(fontInfo.hdmxmarker, 0);
  EXPECT_EQ(nkernpairs, 0);
}

TEST_F(SfntReader, VheaGivesTheVerticalMetricCount) {
  Sfnttables font = parsesfnt(basicfont());
  std::string vhea(36, '\0');
  // Byte 34 of vhea holds the long vertical metric count, set to 6 here.
  putbe16(vhea, 34, 6);
  font.set("vhea", vhea);
  ASSERT_TRUE(readfontbytes(buildsfnt(font)));
  EXPECT_EQ(nvmetrics, 6);
}

TEST_F(SfntReader, EachRequiredTableEndsTheReadAtItsStage) {
  // Each required table is paired with the stage at which a read missing it ends. hhea and maxp
  // share stage 3; hmtx and head share stage 6.
  const std::pair<const char *, int> cases[] = {{"name", 1}, {"cmap", 2}, {"hhea", 3}, {"maxp", 3}, {"hmtx", 6}, {"head", 6}};
  for (auto [tag, expected] : cases) {
    resetallstate();
    Sfnttables font = parsesfnt(basicfont());
    font.remove(tag);
    // The read fails rather than going on to an empty font, and stage records how far it got.
    EXPECT_FALSE(readfontbytes(buildsfnt(font))) << tag;
    EXPECT_EQ(stage, expected) << tag;
  }
}

TEST_F(SfntReader, AFileThatCannotBeOpenedLeavesTheStage) {
  // A marker stage: a file that cannot be opened must fail before the stage is touched.
  stage = 77;
  EXPECT_FALSE(readfontfile(tree.file("missing.ttf"), 0));
  EXPECT_EQ(stage, 77);
}

// The tables in the order given, the file cut at the first byte of table `at` (none: whole).
std::string laidout(Sfnttables font, const std::vector<std::string> &last,
                    const std::string &cutat = "") {
  // Moves each listed table to the end of the list, in the order given, so buildsfnt lays it out
  // last.
  for (const std::string &tag : last) {
    auto it = std::find_if(font.tables.begin(), font.tables.end(),
                           [&](const auto &t) { return t.first == tag; });
    auto moved = *it;
    font.tables.erase(it);
    font.tables.push_back(moved);
  }
  std::string file = buildsfnt(font);
  if (cutat.empty()) return file;
  // The directory follows the 12-byte header as 16-byte records, each with its offset at byte 8.
  // The file is cut at the named table's offset. A tag not in the directory leaves the file whole.
  for (std::uint32_t i = 0; i < getbe16(file, 4); ++i)
    if (file.substr(12 + 16 * i, 4) == cutat) return file.substr(0, getbe32(file, 12 + 16 * i + 8));
  return file;
}

TEST_F(SfntReader, GlyphTablesMissingFromTheFileEndTheReadAtTheirStage) {
  const Sfnttables base = parsesfnt(basicfont());
  // Builds the font with the given tables taken out.
  auto without = [&](std::initializer_list<const char *> tags) {
    Sfnttables font = base;
    for (const char *tag : tags) font.remove(tag);
    return buildsfnt(font);
  };
  // Each case holds a label, the file bytes, and the stage at which the read must stop. A missing
  // or cut-off loca stops the read at readingtables, before the glyf step.
  const struct Case {
    const char *what;
    std::string file;
    std::int32_t stage;
  } cases[] = {
      {"no glyf", without({"glyf"}), readingglyf},
      {"no loca", without({"loca"}), readingtables},
      {"neither", without({"glyf", "loca"}), readingtables},
      {"glyf past the end", laidout(base, {"glyf"}, "glyf"), readingglyf},
      {"loca past the end", laidout(base, {"glyf", "loca"}, "loca"), readingtables},
  };
  for (const Case &c : cases) {
    resetallstate();
    EXPECT_FALSE(readfontbytes(c.file)) << c.what;
    EXPECT_EQ(stage, c.stage) << c.what;
  }
}

TEST_F(SfntReader, GlyphsTheFileEndsInsideAreCounted) {
  // Glyph 4 of six is cut inside its data, glyph 5 lies wholly past the end.
  ASSERT_TRUE(readfixture("cut_glyf.ttf"));
  // Glyphs 4 and 5 each count as cut: one partly and one wholly past the end of the file.
  EXPECT_EQ(cutglyphs, 2u);
  EXPECT_EQ(numglyphs, 6);
  // Glyph 3 lies before the cut and is read whole: one contour of 4 points.
  EXPECT_EQ(glyphentry(3).glyf.numberOfContours, 1);
  EXPECT_EQ(glyphentry(3).pointcount, 4);

  // The file ends inside loca, which follows glyf: the glyphs from the first one whose end
  // offset is missing on.
  resetallstate();
  const Sfnttables whole = parsesfnt(readbytes(fixturepath("basic.ttf")));
  // glyf and then loca go at the end of the file, so a cut inside loca leaves glyf whole.
  std::string file = laidout(whole, {"glyf", "loca"});
  const std::uint32_t n = getbe16(file, 4);
  std::uint32_t locaat = 0;
  // Finds loca's offset from its directory record.
  for (std::uint32_t i = 0; i < n; ++i)
    if (file.substr(12 + 16 * i, 4) == "loca") locaat = getbe32(file, 12 + 16 * i + 8);
  // Byte 50 of head is indexToLocFormat: 0 means 2-byte loca offsets, and any other value means
  // 4-byte offsets.
  const std::uint32_t width = getbe16(whole.get("head"), 50) == 0 ? 2 : 4;
  // Cut after six loca offsets. The read still succeeds and counts the glyphs without an end
  // offset as cut.
  ASSERT_TRUE(readfontbytes(file.substr(0, locaat + 6 * width)));
  EXPECT_EQ(cutglyphs, 3u);  // offsets 0..5 held: glyphs 5, 6 and 7 lack their end

  resetallstate();
  ASSERT_TRUE(readfixture("basic.ttf"));
  // The whole fixture has no cut glyphs, so the count starts from 0 after each reset.
  EXPECT_EQ(cutglyphs, 0u);
}

TEST_F(SfntReader, ACffTableTheCffReaderRefusesEndsAtItsStage) {
  // With glyf and loca gone and a CFF table of 64 zero bytes, the font takes the sfnt version used
  // for CFF outlines.
  Sfnttables font = parsesfnt(basicfont());
  font.remove("glyf");
  font.remove("loca");
  font.set("CFF ", std::string(64, '\0'));
  font.version = 0x4F54544F;
  EXPECT_FALSE(readfontbytes(buildsfnt(font)));
  // The read reaches the CFF step, stage 11, and fails there after maxp has already given 8
  // glyphs. fontformat 1 marks the CFF form, against 0 for basic.ttf.
  EXPECT_EQ(stage, 11);
  EXPECT_EQ(numglyphs, 8);
  EXPECT_EQ(fontformat, 1);
}

TEST_F(SfntReader, VariableFontsAreRefusedBeforeAnythingIsRead) {
  // Faces count from 1. variable.ttc holds a variable face 2 and a static face 1.
  const struct Case {
    const char *fixture;
    std::uint16_t face;
    bool variable;
  } cases[] = {
      {"variable.ttf", 0, true},       // fvar and gvar
      {"variable_cff2.otf", 0, true},  // outlines in CFF2, no fvar
      {"variable.ttc", 2, true},
      {"variable.ttc", 1, false},  // the static face of the same collection
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " face " + std::to_string(c.face));
    resetallstate();
    EXPECT_EQ(readfixture(c.fixture, c.face), !c.variable);
    EXPECT_EQ(stage, c.variable ? variablefont : readcomplete);
    // A refused font leaves the glyph and name counts at 0.
    if (c.variable) {
      EXPECT_EQ(numglyphs, 0);
      EXPECT_EQ(nnames, 0);
    }
  }
}

// ---- Collections -------------------------------------------------------------------------

TEST_F(SfntReader, ListsTheFontsOfACollection) {
  // Listing fills ttcfonts with one display name per font, numbered from 1.
  ASSERT_TRUE(listcollectionfonts(fixturepath("collection.ttc")));
  ASSERT_EQ(ttcfonts.fontcount, 3);
  EXPECT_EQ(ttcfonts.fontnames[1], "Vorn One");
  EXPECT_EQ(ttcfonts.fontnames[2], "Font #2");
  EXPECT_EQ(ttcfonts.fontnames[3], "Three Mac");
  // A file that does not exist lists nothing.
  EXPECT_FALSE(listcollectionfonts(tree.file("none.ttc")));
}

TEST_F(SfntReader, ReadsTheChosenFontOfACollection) {
  for (std::uint16_t n = 1; n <= 3; ++n) {
    resetallstate();
    ASSERT_TRUE(readfixture("collection.ttc", n)) << n;
    // The collection's fonts hold 3, 4 and 5 glyphs, so the glyph count shows which font was read.
    EXPECT_EQ(numglyphs, 2 + n);
    // The offset table read is the one at font n's offset.
    std::string file = readbytes(fixturepath("collection.ttc"));
    // A collection header is 12 bytes, followed by one 32-bit offset per font. Font n's offset
    // sits at 12 + 4(n-1).
    std::uint32_t at = getbe32(file, 12 + 4 * (n - 1));
    // numTables sits at byte 4 of the font's own offset table.
    EXPECT_EQ(offsettable.numTables, getbe16(file, at + 4));
  }
  resetallstate();
  // There are 3 fonts, so asking for font 4 fails with the stage still at 0.
  EXPECT_FALSE(readfixture("collection.ttc", 4));
  EXPECT_EQ(stage, 0);
}

TEST_F(SfntReader, CollectionsOfManyFontsListTheFirstHundred) {
  // 150 entries that all point at the same font.
  std::string font = basicfont();
  // The collection header is the tag, version 1.0 and a count of 150; the offsets follow it.
  std::string header = "ttcf" + be32s(0x00010000) + be32s(150);
  // 12 + 4*150 = 612 bytes come before the font.
  std::size_t base = header.size() + 4 * 150;
  Sfnttables t = parsesfnt(font);
  std::string single = buildsfnt(t);
  // Offsets inside the font are relative to the file: rebuild the font at its new place.
  std::string moved = single;
  // Moves each directory record's offset field, at byte 8 of the record, up by 612.
  for (std::size_t i = 0; i < t.tables.size(); ++i) putbe32(moved, 12 + 16 * i + 8, getbe32(single, 12 + 16 * i + 8) + std::uint32_t(base));
  // All 150 offsets point at the same font.
  for (int i = 0; i < 150; ++i) header += be32s(std::uint32_t(base));
  tree.write("many.ttc", header + moved);
  ASSERT_TRUE(listcollectionfonts(tree.file("many.ttc")));
  // The list stops at 100 entries, yet a read can still reach entry 150, and entry 151 is past the
  // count.
  EXPECT_EQ(ttcfonts.fontcount, 100);
  EXPECT_EQ(ttcfonts.fontnames[100], "Font #100");
  ASSERT_TRUE(readfontfile(tree.file("many.ttc"), 150));
  EXPECT_EQ(numglyphs, 8);
  EXPECT_FALSE(readfontfile(tree.file("many.ttc"), 151));
  EXPECT_EQ(stage, 0);
}

TEST_F(SfntReader, ACollectionFontWithoutNamesCannotBeListed) {
  std::string file = readbytes(fixturepath("collection.ttc"));
  // Font 2's offset, the second one after the 12-byte header.
  std::uint32_t at = getbe32(file, 12 + 4);
  std::uint16_t n = getbe16(file, at + 4);
  for (std::uint16_t i = 0; i < n; ++i)
    if (file.compare(at + 12 + 16 * i, 4, "name") == 0) file.replace(at + 12 + 16 * i, 4, "nope");
  tree.write("c.ttc", file);
  EXPECT_FALSE(listcollectionfonts(tree.file("c.ttc")));
  // A file cut to 40 bytes also lists nothing.
  tree.write("short.ttc", file.substr(0, 40));
  EXPECT_FALSE(listcollectionfonts(tree.file("short.ttc")));
}

// ---- Damaged files -------------------------------------------------------------------------

TEST_F(SfntReader, MoreThanFiftyDirectoryRecordsKeepEveryTableTheEditorReads) {
  // Tables the editor does not know, listed before every table it reads.
  Sfnttables font = parsesfnt(basicfont());
  // The number of the font's own tables, all of which must survive the cap.
  const std::size_t own = font.tables.size();
  // Adds 4-byte tables tagged A100 upward until the directory holds 60 records.
  for (int i = 0; font.tables.size() < 60; ++i) font.set("A" + std::to_string(100 + i), "1234");
  // A100 is the first record, so the added tables come before every table the reader needs.
  ASSERT_EQ(font.tables.front().first, "A100");
  ASSERT_TRUE(readfontbytes(buildsfnt(font))) << "stage " << stage;
  EXPECT_EQ(stage, 12);
  // The directory is capped at maxtables records, and the saved offset table reports that count
  // too.
  EXPECT_EQ(dircount, maxtables);
  EXPECT_EQ(sourceoffsettable.numTables, maxtables);
  EXPECT_EQ(numglyphs, 8);
  EXPECT_EQ(nkernpairs, 3);
  for (const char *tag : {"cmap", "glyf", "head", "kern", "name"})
    EXPECT_NE(findsourcetable(tag), 0u) << tag;
  // The other tables fill the directory in the file's order; the rest are noted by tag.
  EXPECT_NE(findsourcetable("A100"), 0u);
  std::vector<std::string> unkept;
  // The font's own tables are all kept. The A tables fill the remaining maxtables - own slots in
  // the file's order, and those past that are listed in sourceunkept by tag.
  for (std::size_t i = maxtables - own; i < 60 - own; ++i)
    unkept.push_back("A" + std::to_string(100 + i));
  EXPECT_EQ(sourceunkept, unkept);
  EXPECT_EQ(findsourcetable(unkept.front().c_str()), 0u);

  // Exactly 50: every record is kept, and a table in the last record is found.
  font = parsesfnt(basicfont());
  // Pads the font to exactly maxtables records.
  for (int i = 0; font.tables.size() < maxtables; ++i)
    font.set("x" + std::to_string(100 + i), "1234");
  std::string last = font.tables.back().first;
  ASSERT_EQ(last[0], 'x');
  ASSERT_TRUE(readfontbytes(buildsfnt(font)));
  // The last record, number 50, is still found.
  EXPECT_EQ(findtable(last.c_str()), 50u);
  EXPECT_TRUE(sourceunkept.empty());

  // A record count the file cannot hold is no font.
  std::string bytes = buildsfnt(font);
  // numTables at byte 4 is set to 4000, a directory of 64000 bytes that the file cannot hold.
  putbe16(bytes, 4, 4000);
  EXPECT_FALSE(readfontbytes(bytes));
  EXPECT_EQ(stage, 0);
}

TEST_F(SfntReader, CountsInTableHeadersAreBoundedByTheTableAndTheModel) {
  Sfnttables font = parsesfnt(basicfont());
  // gasp: 300 ranges claimed, all present: the model keeps 255.
  std::string gasp = be16s(1) + be16s(300);
  for (int i = 0; i < 300; ++i) gasp += be16s(i + 1) + be16s(3);
  font.set("gasp", gasp);
  // cmap: many more encoding records claimed than the table holds.
  std::string cmap = font.get("cmap");
  // cmap's encoding record count, at byte 2, is set to 5000.
  putbe16(cmap, 2, 5000);
  font.set("cmap", cmap);
  // name: a count far beyond the records.
  std::string name = font.get("name");
  // The name record count, at byte 2, is set to 40000.
  putbe16(name, 2, 40000);
  font.set("name", name);
  ASSERT_TRUE(readfontbytes(buildsfnt(font)));
  // Only 255 ranges are kept, the 255th ending at ppem 255.
  EXPECT_EQ(gaspTable.numRanges, 255);
  EXPECT_EQ(gaspTable.ranges[255].rangeMaxPPEM, 255);
  // Both counts stay within the model's limits, however many records the header claims.
  EXPECT_LE(cmapTable.numTables, maxcmaprecords);
  EXPECT_LE(nnames, maxnamerecords);

  // gasp ranges claimed beyond the table.
  resetallstate();
  // Claims 10 ranges but holds one (ppem 8, behaviour 2), so only the one present is read.
  font.set("gasp", be16s(1) + be16s(10) + be16s(8) + be16s(2));
  ASSERT_TRUE(readfontbytes(buildsfnt(font)));
  EXPECT_EQ(gaspTable.numRanges, 1);
}

TEST_F(SfntReader, EveryNameRecordATableCanHoldIsRead) {
  Sfnttables font = parsesfnt(basicfont());
  // Builds a name table of count Windows Unicode English records, record i having name ID
  // nameid(i). Every record points at the same 2-byte string at offset 0 of the storage.
  auto table = [&](int count, auto nameid) {
    std::string recs;
    for (int i = 0; i < count; ++i)
      recs += be16s(3) + be16s(1) + be16s(0x409) + be16s(nameid(i)) + be16s(2) + be16s(0);
    // The string storage starts at 6 + 12*count, right after the header and records.
    font.set("name", be16s(0) + be16s(std::uint32_t(count)) + be16s(std::uint32_t(6 + 12 * count)) + recs +
                         std::string("\0N", 2));
    resetallstate();
    ASSERT_TRUE(readfontbytes(buildsfnt(font)));
  };
  table(300, [](int i) { return i % 23; });
  // Name IDs 0 to 22 are held: all 300 records are read despite the repeats, and record 300 has
  // its string.
  EXPECT_EQ(nnames, 300);
  EXPECT_EQ(nameTable.strings[300], u"N");
  EXPECT_EQ(keptnames.count, 0);
  // As many kept aside.
  table(300, [](int i) { return 23 + i % 200; });
  EXPECT_EQ(nnames, 0);
  EXPECT_EQ(keptnames.count, 300);
  EXPECT_EQ(keptnames.strings[300], std::u16string(u"\0N", 2));
  EXPECT_TRUE(keptnames.beyond.empty());
  // More than any name table can hold (its strings start at a 16-bit offset): the rest named.
  table(12000, [](int i) { return i < 6000 ? 1 : 300 + i % 7; });
  // 12000 records: the first 6000 of name ID 1, the rest of IDs 300 to 306. Each list takes
  // maxnamerecords, and every record past those is named in beyond: 12000 - 2*maxnamerecords =
  // 2*(6000 - maxnamerecords).
  EXPECT_EQ(nnames, maxnamerecords);
  EXPECT_EQ(keptnames.count, maxnamerecords);
  EXPECT_EQ(keptnames.beyond.size(), 2 * (6000 - maxnamerecords));
}

TEST_F(SfntReader, TablesPastTheEndOfTheFileReadNothing) {
  std::string file = basicfont();
  std::uint16_t n = getbe16(file, 4);
  for (std::uint16_t i = 0; i < n; ++i)
    if (file.compare(12 + 16 * i, 4, "gasp") == 0) putbe32(file, 12 + 16 * i + 8, 0x7FFFFFF0);
  // gasp's offset now lies far past the file's end, yet the read still succeeds.
  ASSERT_TRUE(readfontbytes(file));
  EXPECT_EQ(gaspTable.numRanges, 0);
  // No ranges are read, but gasp is in the directory, so it stays marked to keep.
  EXPECT_EQ(fontInfo.tableKeepFlags[keepgasp], keepall);
}

TEST_F(SfntReader, ARequiredTablePastTheEndOfACutFileEndsTheReadAtItsStage) {
  // Each required table moved to the end of the file, then the file cut just before it: the
  // read fails at the table's step instead of opening an empty font.
  const std::pair<const char *, int> cases[] = {{"name", 1}, {"cmap", 2}, {"hhea", 3},
                                                {"maxp", 3}, {"hmtx", 6}, {"head", 6}};
  // Each required table is paired with the stage at which the read stops without it.
  for (auto [tag, expected] : cases) {
    resetallstate();
    std::string file = basicfont();
    std::uint16_t n = getbe16(file, 4);
    std::uint32_t offset = 0;
    // Copies the table's bytes to the end of the file and points its record there, so a cut at
    // that offset removes only this table.
    for (std::uint16_t i = 0; i < n; ++i)
      if (file.compare(12 + 16 * i, 4, tag) == 0) {
        std::uint32_t at = getbe32(file, 12 + 16 * i + 8);
        std::uint32_t length = getbe32(file, 12 + 16 * i + 12);
        offset = std::uint32_t(file.size());
        file += file.substr(at, length);
        putbe32(file, 12 + 16 * i + 8, offset);
      }
    // An offset of 0 would mean the tag was not found.
    ASSERT_NE(offset, 0u) << tag;
    // The moved layout still reads, so the failure below comes from the cut alone.
    ASSERT_TRUE(readfontbytes(file)) << tag;
    resetallstate();
    EXPECT_FALSE(readfontbytes(file.substr(0, offset))) << tag;
    EXPECT_EQ(stage, expected) << tag;
  }
}

TEST_F(SfntReader, ReadtableStopsAtTheEndOfItsTable) {
  ASSERT_TRUE(readfixture("basic.ttf"));
  InputFile file;
  ASSERT_TRUE(file.open(fixturepath("basic.ttf")));
  std::uint32_t i = findtable("head");
  // 80 bytes, more than head holds, filled with 0xAB to show which bytes readtable writes.
  std::uint8_t buf[80];
  std::memset(buf, 0xAB, sizeof buf);
  // readtable copies the table's bytes into buf and records in tableoffset where the table starts.
  ASSERT_TRUE(readtable(file, buf, sizeof buf, "head"));
  EXPECT_EQ(tableoffset, tabledir[i].offset.get());
  // head is 54 bytes long: byte 53 holds table data and bytes 54 to 79 keep 0xAB. The copy stops
  // at the table's length, not the buffer's size.
  EXPECT_EQ(buf[53] == 0xAB, false);
  for (std::size_t k = 54; k < sizeof buf; ++k) EXPECT_EQ(buf[k], 0xAB) << k;
  // A tag the font lacks gives false.
  EXPECT_FALSE(readtable(file, buf, 4, "zzzz"));
}

TEST_F(SfntReader, TruncatedFilesFailWithoutHarm) {
  std::string file = basicfont();
  // Cuts the file at every 7th byte from 0. An IoError is allowed; any other exception or a crash
  // fails the test.
  for (std::size_t cut = 0; cut < file.size(); cut += 7) {
    resetallstate();
    try {
      readfontbytes(file.substr(0, cut));
    } catch (const IoError &) {
    }
  }
  // The same for the collection, cut at every 11th byte, both listing it and reading its second
  // font.
  std::string coll = readbytes(fixturepath("collection.ttc"));
  for (std::size_t cut = 0; cut < coll.size(); cut += 11) {
    resetallstate();
    tree.write("cut.ttc", coll.substr(0, cut));
    // The listing's result goes unchecked; it only has to return.
    listcollectionfonts(tree.file("cut.ttc"));
    try {
      readfontfile(tree.file("cut.ttc"), 2);
    } catch (const IoError &) {
    }
  }
}

TEST_F(SfntReader, RandomDamageNeverCrashes) {
  const char *fixtures[] = {"basic.ttf", "glyphs.ttf", "cmap_unicode.ttf", "kern_multi.ttf", "names.ttf", "postnames.ttf"};
  // A fixed seed makes the damage the same on every run.
  std::mt19937 rng(12345);
  for (const char *name : fixtures) {
    std::string good = readbytes(fixturepath(name));
    for (int round = 0; round < 60; ++round) {
      std::string bad = good;
      // Each of 60 rounds per fixture overwrites 1 to 8 bytes, each at a random place with a
      // random value.
      int hits = 1 + int(rng() % 8);
      for (int h = 0; h < hits; ++h) bad[rng() % bad.size()] = char(rng());
      resetallstate();
      try {
        readfontbytes(bad);
      } catch (const IoError &) {
      }
    }
  }
}

}  // namespace
