// The cmap reader and writer: the platform choice and subtable formats of the fixtures, damaged
// subtables, and written subtables decoded by a decoder of this test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>

#include "fontfiles/cmap.h"
#include "fontfiles/sfntreader.h"
#include "fontreadtest.h"
#include "model/codemaps.h"
#include "model/encoding.h"
#include "model/names.h"
#include "model/tables.h"

namespace {


// Reads a cmap table given as bytes, as the sfnt reader does at its stage 2 (no glyph count
// yet, so nothing is trimmed).
void readcmapbytes(const std::string &cmap) {
  // The directory gets a count of 1, and its entry 1 describes a cmap at offset 0 that spans the
  // whole string, so each offset in an encoding record is taken as an offset into these bytes.
  dircount = 1;
  std::memcpy(tabledir[1].tag, "cmap", 4);
  tabledir[1].offset = 0;
  tabledir[1].length = std::uint32_t(cmap.size());
  // Records of an earlier read would otherwise stay in cmapTable past the new count.
  zerobytes(cmapTable);
  // The record count is the least of three: the header's count, maxcmaprecords, and the whole
  // 8-byte records the bytes hold after the 4-byte header. A 20-byte string that claims 5 records
  // gives (20 - 4) / 8 = 2.
  std::uint32_t n = std::min<std::uint32_t>({getbe16(cmap, 2), maxcmaprecords, std::uint32_t((cmap.size() - 4) / 8)});
  cmapTable.numTables = std::uint16_t(n);
  // The records are copied as they stand, in file byte order, into entry 1 on, and readcmaptable
  // then works from them.
  std::memcpy(&cmapTable.records[1], cmap.data() + 4, 8 * n);
  // The reader gets the whole table, so it reaches each subtable through the offsets in the copied
  // records.
  ByteReader file(reinterpret_cast<const std::uint8_t *>(cmap.data()), cmap.size());
  readcmaptable(file);
}

// Builds a cmap table of version 0 from (platform, encoding, subtable bytes) triples, in the order
// given, with the subtables laid end to end after the records.
std::string cmapof(const std::vector<std::tuple<int, int, std::string>> &subtables) {
  std::string out = be16s(0) + be16s(std::uint32_t(subtables.size()));
  std::string body;
  // The first subtable starts right after the 4-byte header and the 8-byte records, and each later
  // one starts where the bodies so far end: two subtables of 262 and 34 bytes get offsets 20 and
  // 282.
  std::size_t base = 4 + 8 * subtables.size();
  for (const auto &[p, e, data] : subtables) {
    out += be16s(p) + be16s(e) + be32s(std::uint32_t(base + body.size()));
    body += data;
  }
  return out + body;
}

std::string format12(const std::vector<std::array<std::uint32_t, 3>> &groups) {
  // A 16-byte header (format, reserved, length, language 0, group count) and 12 bytes per (start,
  // end, first glyph) group, so one group gives a length of 28.
  std::string s = be16s(12) + be16s(0) + be32s(16 + 12 * std::uint32_t(groups.size())) + be32s(0) +
                  be32s(std::uint32_t(groups.size()));
  for (const auto &g : groups) s += be32s(g[0]) + be32s(g[1]) + be32s(g[2]);
  return s;
}

// Format 4 of (start, end, delta) segments without glyphIdArray; the end segment is added.
std::string format4(std::vector<std::array<std::uint32_t, 3>> segs) {
  // The end segment maps U+FFFF with delta 1, which wraps to glyph 0 (0xFFFF + 1 modulo 65,536),
  // as the last segment of a format 4 subtable must.
  segs.push_back({0xFFFF, 0xFFFF, 1});
  std::uint32_t n = std::uint32_t(segs.size());
  // The length is the 14 header bytes, the 2-byte reservedPad and four arrays of 2n bytes;
  // searchRange, entrySelector and rangeShift are left 0.
  std::string s = be16s(4) + be16s(16 + 8 * n) + be16s(0) + be16s(2 * n) + be16s(0) + be16s(0) + be16s(0);
  // End codes come first, then reservedPad, then the start codes, the deltas and the
  // idRangeOffsets.
  for (auto &g : segs) s += be16s(g[1]);
  s += be16s(0);
  for (auto &g : segs) s += be16s(g[0]);
  for (auto &g : segs) s += be16s(g[2]);
  // Every idRangeOffset is 0, so each code reaches glyph (code + delta) modulo 65,536. Callers
  // pass the delta as (glyph - start) & 0xFFFF, so 0x41..0x42 with (1 - 0x41) & 0xFFFF reaches
  // glyphs 1 and 2.
  for (std::uint32_t i = 0; i < n; ++i) s += be16s(0);
  return s;
}

// Lists a code map's segments 1 to count as (start, end, glyph, kind), so vector index i is
// segment i + 1. For codeMapHigh the kind is the plane that the 16-bit start and end lie in, as
// expectedcodes combines them.
std::vector<std::array<std::uint32_t, 4>> segments(const Tcmap2 &map) {
  std::vector<std::array<std::uint32_t, 4>> out;
  for (std::uint32_t j = 1; j <= map.count; ++j) out.push_back({map.start[j], map.end[j], map.glyph[j], map.kind[j]});
  return out;
}

// ---- Reading -------------------------------------------------------------------------------

class CmapTest : public FontReadTest {
 protected:
  // Reads the cmap bytes as the open does (ten glyphs), then checks the glyph each code reaches
  // and the words naming what the maps cannot keep (none when text is empty).
  void expectread(const std::string &cmap,
                  const std::vector<std::pair<std::uint32_t, std::uint32_t>> &codes,
                  const std::string &text) {
    // Called again so that each case in a loop starts from the fixture's fresh state.
    SetUp();
    readcmapbytes(cmap);
    // The glyph count is set only after the read, so readcmapbytes trims nothing, and it is set
    // before the symbol decision.
    numglyphs = 10;
    decidesymbolfont();
    for (const auto &[code, glyph] : codes)
      EXPECT_EQ(glyphforanycode(code), glyph) << std::hex << code;
    // An empty expected text means no note at all; otherwise the fixed heading is put before the
    // expected lines, each of which begins with a line break.
    EXPECT_EQ(cmapnotkepttext(),
              text.empty() ? text
                           : "The font's character map (cmap) has codes a save does not keep:" + text);
  }
};

TEST_F(CmapTest, WindowsFormat4GivesTheBmpSegmentsAndFormat12TheRest) {
  // The fixture has Windows subtables in format 4 and format 12, the latter also holding
  // supplementary codes, and a Macintosh subtable.
  ASSERT_TRUE(readfixture("cmap_windows.ttf"));
  EXPECT_EQ(glyphforcode(0x41), 1);
  EXPECT_EQ(glyphforcode(0x42), 2);
  EXPECT_EQ(glyphforcode(0x20), 3);
  EXPECT_EQ(glyphforcode(0x43), 4);  // only in the format 12 subtable
  EXPECT_EQ(glyphforhighcode(0x1F600), 6);
  EXPECT_EQ(glyphforhighcode(0x1F601), 7);
  // U+1F600 and U+1F601 reach the consecutive glyphs 6 and 7, so they share one segment of the
  // supplementary map.
  EXPECT_EQ(codeMapHigh.count, 1);
  // The Macintosh subtable adds the control code the Windows one leaves out.
  EXPECT_EQ(glyphforcode(0x08), 5);
  // cmap0 holds the Macintosh format 0 subtable as read, indexed by Macintosh code.
  EXPECT_EQ(cmap0.glyphs[0x41], 1);
  // The Unicode platform flag stays clear for this fixture, unlike the one in the next test.
  EXPECT_FALSE(languages.used[langunicode]);
}

TEST_F(CmapTest, UnicodeFormat12AddsTheCodesFormat4LeftOutInOrder) {
  ASSERT_TRUE(readfixture("cmap_unicode.ttf"));
  EXPECT_TRUE(languages.used[langunicode]);
  EXPECT_EQ(glyphforcode(0x30), 3);
  // The full Unicode subtable (0,4) goes before the BMP one (0,3), as text engines take it.
  EXPECT_EQ(glyphforcode(0x41), 7);
  // The first note counts one code that a subtable maps otherwise than the kept map does, as
  // happens with A.
  ASSERT_EQ(cmapnotes.size(), 2u);
  EXPECT_EQ(cmapnotes[0].otherwise, 1u);
  EXPECT_EQ(glyphforcode(0x43), 4);
  EXPECT_EQ(glyphforcode(0x44), 5);
  EXPECT_EQ(glyphforhighcode(0x10400), 6);
  // The map stays sorted, so a save writes a valid format 4 subtable.
  auto segs = segments(codeMap);
  // The comparison starts at index 2 and so leaves out the first segment of codeMap, the one kept
  // for U+0000; each later segment must start past the end of the one before it.
  for (std::size_t i = 2; i < segs.size(); ++i) EXPECT_GT(segs[i][0], segs[i - 1][1]) << i;
}

TEST_F(CmapTest, AMacintoshOnlyFontMapsEveryCodeThroughTheCharacterSet) {
  ASSERT_TRUE(readfixture("cmap_mac.ttf"));
  EXPECT_EQ(glyphforcode(0x41), 1);
  // Macintosh code 0x8A reaches glyph 2 through its Unicode value, which macpage gives.
  EXPECT_EQ(glyphforcode(macpage[0x8A]), 2);
  EXPECT_EQ(macpage[0x8A], 0xE4);
  // Control code 13 comes from the Macintosh subtable, the only subtable in this fixture.
  EXPECT_EQ(glyphforcode(0x0D), 3);
  EXPECT_EQ(glyphforcode(macpage[0xA5]), 4);
}

TEST_F(CmapTest, WithAWindowsSubtableOnlyUnmappedControlCodesComeFromTheMacintoshOne) {
  ASSERT_TRUE(readfixture("cmap_macwin.ttf"));
  // A control code the Windows subtable maps keeps its glyph, a control code it leaves free takes
  // the Macintosh one, and a letter it lacks (B) is not taken from the Macintosh subtable.
  EXPECT_EQ(glyphforcode(0x08), 1);
  EXPECT_EQ(glyphforcode(0x0D), 6);
  EXPECT_EQ(glyphforcode(0x1D), 3);
  EXPECT_EQ(glyphforcode(0x41), 7);
  EXPECT_EQ(glyphforcode(0x42), 0);
}

TEST_F(CmapTest, Format6EntriesPastTheMacintoshCodesAreSkipped) {
  ASSERT_TRUE(readfixture("cmap_mac6.ttf"));
  // The subtable claims ten entries. As the loop below shows, they start at code 250, so only 250
  // to 255 are Macintosh codes; the four entries past 255 are skipped.
  EXPECT_EQ(cmap6.entryCount, 10);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(glyphforcode(macpage[250 + i]), i + 1) << i;
}

TEST_F(CmapTest, MapsAreTrimmedToTheGlyphCountAndClearedForTheNextFont) {
  // The fixture has 8 glyphs, so the maps lose every glyph number of 8 and up that the new cmap
  // gives.
  Sfnttables font = parsesfnt(readbytes(fixturepath("cmap_windows.ttf")));  // 8 glyphs
  // The format 4 segment maps 0x41..0x50 to glyphs 1..16, and the format 12 group maps
  // 0x1F000..0x1F010 to glyphs 1..17.
  font.set("cmap", cmapof({{3, 1, format4({{0x41, 0x50, std::uint32_t(1 - 0x41) & 0xFFFF}})},
                           {3, 10, format12({{0x1F000, 0x1F010, 1}})}}));
  ASSERT_TRUE(readfontbytes(buildsfnt(font)));
  // 0x47 reaches glyph 0x47 - 0x41 + 1 = 7, the last one below 8; 0x48 would reach glyph 8 and is
  // cut.
  EXPECT_EQ(glyphforcode(0x47), 7);
  EXPECT_EQ(glyphforcode(0x48), 0);
  // Likewise, 0x1F006 reaches glyph 7 and 0x1F007 would reach glyph 8, which is cut.
  EXPECT_EQ(glyphforhighcode(0x1F006), 7);
  EXPECT_EQ(glyphforhighcode(0x1F007), 0);
  ASSERT_EQ(codeMapHigh.count, 1);

  // The next font has no supplementary codes: nothing of these stays.
  ASSERT_TRUE(readfixture("basic.ttf"));
  EXPECT_EQ(codeMapHigh.count, 0);
  EXPECT_EQ(glyphforhighcode(0x1F001), 0);
}

TEST_F(CmapTest, Format12GroupsAreSplitAtPlanesAndCutAtTheLimits) {
  readcmapbytes(cmapof({{3, 10, format12({
                                    {0xFFF0, 0x10010, 100},   // crosses U+FFFF
                                    {0x1FFFE, 0x20001, 200},  // crosses a plane boundary
                                    {0x20, 0x30, 0xFFF8},     // glyphs would pass 65,535
                                    {0x110000, 0x110005, 5},  // beyond the last code point
                                    {0x60, 0x50, 7},          // end below start
                                    {0x70, 0x70, 0x10000},    // glyph beyond 16 bits
                                })}}));
  // In the first group, U+FFF0..U+FFFE reach glyphs 100..114 in the BMP map, U+FFFF (glyph 115) is
  // dropped, and U+10000..U+10010 go to the supplementary map as 100 + 16 = 116 up to 132.
  EXPECT_EQ(glyphforcode(0xFFF0), 100);
  // U+FFFF is the code of a format 4 subtable's end marker: no saved subtable could hold it.
  EXPECT_EQ(glyphforcode(0xFFFF), 0);
  // endmarker flags the dropped U+FFFF, and nofit counts nothing, so that one code is named only
  // as the end marker.
  EXPECT_TRUE(cmapnotes[0].endmarker);
  EXPECT_EQ(cmapnotes[0].nofit, 0u);
  EXPECT_EQ(glyphforhighcode(0x10000), 116);
  EXPECT_EQ(glyphforhighcode(0x10010), 132);
  // The second group splits at U+20000: U+1FFFF is 200 + 1 in plane 1, and U+20000 is 200 + 2 in
  // plane 2.
  EXPECT_EQ(glyphforhighcode(0x1FFFF), 201);
  EXPECT_EQ(glyphforhighcode(0x20000), 202);
  // The third group, starting at glyph 0xFFF8, reaches 0xFFFE at U+0026 and 0xFFFF at U+0027;
  // U+0028 would need glyph 0x10000, so the group stops there.
  EXPECT_EQ(glyphforcode(0x26), 0xFFFE);
  auto bmp = segments(codeMap);
  ASSERT_GE(bmp.size(), 2u);
  // Index 1 is the map's second segment, since the first holds U+0000: glyph 0xFFF8 at start 0x20
  // with the cut gives the run 0x20..0x27.
  EXPECT_EQ(bmp[1], (std::array<std::uint32_t, 4>{0x20, 0x27, 0xFFF8, 0}));
  // The group whose end is below its start adds nothing, and neither does the group whose glyph
  // passes 16 bits or the group past U+10FFFF.
  EXPECT_EQ(glyphforcode(0x50), 0);
  EXPECT_EQ(glyphforcode(0x70), 0);
  auto high = segments(codeMapHigh);
  ASSERT_EQ(high.size(), 3u);
  // There are three segments: U+10000..U+10010 and U+1FFFF in plane 1, apart because their codes
  // do not continue, and U+20000..U+20001 in plane 2.
  EXPECT_EQ(high[1][3], 1u);
  EXPECT_EQ(high[2][3], 2u);
}

TEST_F(CmapTest, EveryFormatIsReadIntoTheCodeMaps) {
  // The fixtures' subtables: formats 0, 2 and 6 under (3,1), 10 and 13 under (3,10) beside a
  // format 4, a Macintosh subtable in the Turkish character set (its language field 18).
  const struct Case {
    const char *fixture;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> codes;
  } cases[] = {
      {"cmap_format0.ttf", {{0x20, 1}, {0x41, 2}, {0xE9, 4}, {0xFF, 5}, {0x43, 0}}},
      {"cmap_format2.ttf",
       {{0x41, 2}, {0x42, 3}, {0x3042, 4}, {0x3044, 5}, {0x4E01, 7}, {0x3043, 0}}},
      {"cmap_format6.ttf", {{0x41, 2}, {0x42, 3}, {0x43, 0}, {0x44, 5}, {0x45, 4}}},
      {"cmap_format10.ttf", {{0x41, 2}, {0x1F600, 6}, {0x1F601, 7}, {0x1F602, 0}, {0x1F603, 8}}},
      {"cmap_format13.ttf",
       {{0x20, 1}, {0x41, 2}, {0x5A, 2}, {0x61, 3}, {0x1F3FF, 4}, {0x2A6DF, 5}, {0x2A6E0, 0}}},
      // Glyph numbers modulo 65,536: @ reaches glyph 0, a and b glyphs past the font, c glyph 0.
      {"cmap_wrap.ttf",
       {{0x20, 11}, {0x40, 0}, {0x41, 1}, {0x45, 5}, {0x61, 0}, {0x62, 0}, {0x63, 0}, {0x64, 1},
        {0x6A, 7}, {0x6B, 0}}},
      {"cmap_macturkish.ttf",
       {{0x41, 2},
        {0x11E, 3},
        {0x11F, 4},
        {0x130, 5},
        {0x131, 6},
        {0x15E, 7},
        {0x15F, 8},
        {0xC4, 9},
        {0x2044, 0}}},
  };
  // Each fixture is read from fresh state, and none of them may leave a note.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fixture);
    SetUp();
    ASSERT_TRUE(readfixture(c.fixture));
    for (const auto &[code, glyph] : c.codes)
      EXPECT_EQ(glyphforanycode(code), glyph) << std::hex << code;
    EXPECT_EQ(cmapnotkepttext(), "");
  }
}

std::string format0(std::uint16_t language, const std::map<std::uint32_t, std::uint8_t> &glyphs) {
  // Six header bytes (format, length 262, language) and then one glyph byte per code from 0 to
  // 255; codes not listed reach glyph 0, and each listed code must be below 256.
  std::string s = be16s(0) + be16s(262) + be16s(language) + std::string(256, '\0');
  for (const auto &[code, glyph] : glyphs) s[6 + code] = char(glyph);
  return s;
}

std::string format6(std::uint16_t first, const std::vector<std::uint16_t> &glyphs) {
  // A 10-byte header holding firstCode and entryCount, then one 16-bit glyph per code from
  // firstCode on; one glyph gives a length of 12.
  std::string s = be16s(6) + be16s(10 + 2 * std::uint32_t(glyphs.size())) + be16s(0) +
                  be16s(first) + be16s(std::uint32_t(glyphs.size()));
  for (std::uint16_t g : glyphs) s += be16s(g);
  return s;
}

std::string format13(const std::vector<std::array<std::uint32_t, 3>> &groups) {
  std::string s = format12(groups);
  // Format 13 has the layout of format 12, so only the format word changes; in format 13 every
  // code of a group reaches the group's single glyph.
  putbe16(s, 0, 13);
  return s;
}

TEST_F(CmapTest, TheCodesTheMapsCannotKeepAreNamed) {
  // A Windows format 4 map of A and B to glyphs 1 and 2, shared by several cases.
  const std::string a = format4({{0x41, 0x42, std::uint32_t(1 - 0x41) & 0xFFFF}});
  const struct Case {
    const char *what;
    std::string cmap;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> codes;
    std::string text;
  } cases[] = {
      {"a Big5 subtable beside the Unicode one",
       cmapof({{3, 1, a}, {3, 4, format4({{0xA4A4, 0xA4A5, std::uint32_t(7 - 0xA4A4) & 0xFFFF}})}}),
       {{0x41, 1}, {0x42, 2}, {0xA4A4, 0}},
       "\r\nSubtable (3,4), format 4: 2 code(s) of an encoding the editor does not read."},
      {"a BMP subtable that disagrees with the full one",
       cmapof({{3, 1, a}, {3, 10, format12({{0x41, 0x41, 5}, {0x43, 0x43, 6}})}}),
       {{0x41, 5}, {0x42, 2}, {0x43, 6}},
       "\r\nSubtable (3,1), format 4: 1 code(s) that the kept character map maps otherwise."},
      {"a Macintosh Croatian subtable alone: its ASCII half",
       cmapof({{1, 0, format0(19, {{0x41, 3}, {0xE9, 4}})}}),
       {{0x41, 3}, {0xC8, 0}, {0xE9, 0}},
       "\r\nSubtable (1,0), format 0: 1 code(s) of an encoding the editor does not read."},
      {"format 8",
       cmapof({{3, 1, a}, {3, 10, be16s(8) + be16s(0) + be32s(16) + be32s(0) + be32s(0)}}),
       {{0x41, 1}},
       "\r\nSubtable (3,10), format 8: a format the editor does not read here."},
      {"a subtable past the table",
       [&a] {
         std::string t = cmapof({{3, 1, a}});
         // Byte 8 is the first record's offset field (after 4 header bytes, then platform and
         // encoding); pointing it at the table's last byte leaves no room for the subtable.
         putbe32(t, 8, std::uint32_t(t.size()) - 1);
         return t;
       }(),
       {{0x41, 0}},
       "\r\nSubtable (3,1): lies outside the table and is not read."},
      {"U+FFFF in the Windows map",
       cmapof({{3, 1,
                format4({{0x41, 0x42, std::uint32_t(1 - 0x41) & 0xFFFF},
                         {0xFFFF, 0xFFFF, std::uint32_t(3 - 0xFFFF) & 0xFFFF}})}}),
       {{0x41, 1}, {0x42, 2}, {0xFFFF, 0}},
       "\r\nSubtable (3,1), format 4: U+FFFF, the code of a format 4 subtable's end marker, "
       "which a save cannot write."},
      {"U+FFFF in two maps: named where it is met first",
       cmapof({{3, 1, format4({{0x41, 0x41, std::uint32_t(1 - 0x41) & 0xFFFF}})},
               {3, 10, format12({{0xFFFE, 0xFFFF, 2}})}}),
       {{0x41, 1}, {0xFFFE, 2}, {0xFFFF, 0}},
       "\r\nSubtable (3,10), format 12: U+FFFF, the code of a format 4 subtable's end marker, "
       "which a save cannot write."},
      {"every code point on one glyph",
       cmapof({{3, 10, format13({{0, 0x10FFFF, 1}})}}),
       {{0x41, 1}, {0x7000, 1}, {0xFFFE, 0}, {0x10000, 1}, {0x1FFFE, 1}, {0x10FFFF, 0}},
       "\r\nSubtable (3,10), format 13: 1015825 code(s) between U+7FEF and U+10FFFF beyond what "
       "the editor's character maps hold.\r\nSubtable (3,10), format 13: U+FFFF, the code of a "
       "format 4 subtable's end marker, which a save cannot write."},
      {"one code past the segments of codeMapHigh",
       [] {
         std::vector<std::array<std::uint32_t, 3>> groups;
         // This makes maxsegments + 1 groups of single codes two apart, so no two merge into one
         // segment. The last group, at 0x10000 + 2 * maxsegments, finds no segment free, which the
         // expected U+2FFFE shows.
         for (std::uint32_t k = 0; k <= maxsegments; ++k)
           groups.push_back({0x10000 + 2 * k, 0x10000 + 2 * k, 1});
         return cmapof({{3, 10, format12(groups)}});
       }(),
       {{0x10000, 1}, {0x2FFFC, 1}, {0x2FFFE, 0}},
       "\r\nSubtable (3,10), format 12: U+2FFFE, beyond what the editor's character maps hold."},
      {"codes of a last-resort font that other subtables map otherwise",
       cmapof({{3, 10, format13({{0, 0x10FFFF, 1}})},
               {0, 3, format6(0x41, {2})},
               {0, 1, format6(0x9000, {3})}}),
       {{0x41, 1}, {0x9000, 0}},
       "\r\nSubtable (3,10), format 13: 1015825 code(s) between U+7FEF and U+10FFFF beyond what "
       "the editor's character maps hold.\r\nSubtable (3,10), format 13: U+FFFF, the code of a "
       "format 4 subtable's end marker, which a save cannot write.\r\nSubtable (0,3), format 6: 1 "
       "code(s) that the kept character map maps otherwise.\r\nSubtable (0,1), format 6: 1 code(s) "
       "not in the kept character map."},
      {"more encoding records than the editor holds",
       cmapof(std::vector<std::tuple<int, int, std::string>>(maxcmaprecords + 1, {3, 1, a})),
       {{0x41, 1}, {0x42, 2}},
       "\r\n1 encoding record(s) past the editor's 100, whose subtables are not read."},
      {"a Macintosh subtable with a letter the Windows map lacks",
       cmapof({{3, 1, a}, {1, 0, format0(0, {{0x41, 1}, {0x43, 4}})}}),
       {{0x41, 1}, {0x43, 0}},
       "\r\nSubtable (1,0), format 0: 1 code(s) not in the kept character map."},
      {"a Macintosh subtable that maps a letter otherwise and one the Windows map lacks",
       cmapof({{3, 1, a}, {1, 0, format0(0, {{0x41, 3}, {0x42, 2}, {0x43, 4}})}}),
       {{0x41, 1}, {0x42, 2}, {0x43, 0}},
       "\r\nSubtable (1,0), format 0: 1 code(s) that the kept character map maps otherwise."
       "\r\nSubtable (1,0), format 0: 1 code(s) not in the kept character map."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case goes through the same read, glyph count and symbol decision as the open.
    expectread(c.cmap, c.codes, c.text);
    // What is kept can be saved.
    EXPECT_TRUE(buildcmap4(codeMap, true));
  }
}

// The Macintosh subtables in their character sets, and the codes they give beside a Windows map.
TEST_F(CmapTest, MacintoshSubtablesGiveWhatTheirCharacterSetsSay) {
  // Control codes 8, 13 and 31, space and A in a Macintosh subtable, beside a Windows map of 8
  // and A: only the control codes the Windows map leaves free come from it.
  const std::string windows = format4({{0x08, 0x08, std::uint32_t(2 - 0x08) & 0xFFFF},
                                       {0x41, 0x41, std::uint32_t(3 - 0x41) & 0xFFFF}});
  // A format 6 subtable from code 0 with 0x42 entries, one for each code from 0 to 0x41; its
  // length is 10 + 2 * 0x42 = 142.
  std::string six = be16s(6) + be16s(10 + 2 * 0x42) + be16s(0) + be16s(0) + be16s(0x42);
  for (std::uint32_t c = 0; c < 0x41; ++c)
    six += be16s(c == 0x08 ? 5 : c == 0x0D ? 6 : c == 0x1F ? 7 : c == 0x20 ? 8 : 0);
  six += be16s(9);  // 0x41
  // Format 6 from code 10 on: entry i is code 10 + i.
  const std::string sixfrom10 =
      be16s(6) + be16s(18) + be16s(0) + be16s(10) + be16s(4) + be16s(6) + be16s(7) + be16s(0) + be16s(8);
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> beside = {
      {0x08, 2}, {0x0D, 6}, {0x1F, 7}, {0x20, 0}, {0x41, 3}};
  // Of space and A, the Windows map lacks the one and maps the other otherwise.
  const std::string otherwise =
      "\r\nSubtable (1,0), format %: 1 code(s) that the kept character map maps otherwise."
      "\r\nSubtable (1,0), format %: 1 code(s) not in the kept character map.";
  // Puts the format number in place of each % in a text; the loop ends because the number holds no
  // %.
  auto named = [](std::string text, const char *format) {
    for (std::size_t at; (at = text.find('%')) != std::string::npos;) text.replace(at, 1, format);
    return text;
  };
  const std::string script =
      ", format 0: a Macintosh script a save does not write; it writes Macintosh Roman (1,0) in its place.";
  const struct Case {
    const char *what;
    std::string cmap;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> codes;
    std::string text;
  } cases[] = {
      {"format 6 beside a Windows map", cmapof({{3, 1, windows}, {1, 0, six}}), beside,
       named(otherwise, "6")},
      {"format 6 before the Windows map", cmapof({{1, 0, six}, {3, 1, windows}}), beside,
       named(otherwise, "6")},
      {"format 0 beside a Windows map",
       cmapof({{3, 1, windows},
               {1, 0, format0(0, {{0x08, 5}, {0x0D, 6}, {0x1F, 7}, {0x20, 8}, {0x41, 9}})}}),
       beside, named(otherwise, "0")},
      {"format 6 from code 10 on",
       cmapof({{3, 1, windows}, {1, 0, sixfrom10}}),
       {{0x09, 0}, {0x0A, 6}, {0x0B, 7}, {0x0C, 0}, {0x0D, 8}, {0x0E, 0}},
       ""},
      // Codes of the Greek and Cyrillic sets (as Python's mac_greek and mac_cyrillic give them).
      {"Greek (1,6) alone",
       cmapof({{1, 6, format0(0, {{0x41, 1}, {0x80, 2}, {0xA1, 3}, {0xC1, 4}, {0xE1, 5}})}}),
       {{0x41, 1}, {0xC4, 2}, {0x393, 3}, {0x39D, 4}, {0x3B1, 5}},
       std::string("\r\nSubtable (1,6)") + script},
      {"Cyrillic (1,7) alone",
       cmapof({{1, 7, format0(0, {{0x41, 1}, {0x80, 2}, {0xA1, 3}, {0xC1, 4}, {0xE1, 5}})}}),
       {{0x41, 1}, {0x410, 2}, {0xB0, 3}, {0x405, 4}, {0x431, 5}},
       std::string("\r\nSubtable (1,7)") + script},
      {"Central European (1,29) alone",
       cmapof({{1, 29, format0(0, {{0x41, 1}, {0x80, 2}, {0x81, 3}, {0xC1, 4}, {0xE1, 5}})}}),
       {{0x41, 1}, {0xC4, 2}, {0x100, 3}, {0x143, 4}, {0x160, 5}},
       std::string("\r\nSubtable (1,29)") + script},
      {"Greek beside a Windows map that agrees",
       cmapof({{3, 1, format4({{0x3B1, 0x3B1, std::uint32_t(5 - 0x3B1) & 0xFFFF}})},
               {1, 6, format0(0, {{0xE1, 5}})}}),
       {{0x3B1, 5}},
       std::string("\r\nSubtable (1,6)") + script},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    expectread(c.cmap, c.codes, c.text);
  }
}

// Where subtables disagree, the one text engines take first decides, whatever the record order.
TEST_F(CmapTest, SubtablesTakePrecedenceInTheOrderOfTextEngines) {
  // The subtable of rank k maps A..A+k to glyph 10 + k: code A+m shows the glyph of rank m.
  const std::pair<int, int> order[] = {{3, 10}, {0, 6}, {0, 4}, {3, 1}, {0, 3},
                                       {0, 2},  {0, 1}, {0, 0}, {3, 0}, {1, 0}};
  // The subtables are built from rank 0, the highest precedence, to rank 9.
  std::vector<std::tuple<int, int, std::string>> subtables;
  for (int k = 0; k < int(std::size(order)); ++k) {
    const auto [p, e] = order[k];
    const std::uint32_t last = 0x41 + std::uint32_t(k), glyph = 10 + std::uint32_t(k);
    std::string sub;
    // The Macintosh subtable is format 0 and the (3,10) one a single format 12 group. Every other
    // is format 4 with one-code segments, each delta chosen so that the code reaches glyph 10 + k.
    if (p == 1) {
      std::map<std::uint32_t, std::uint8_t> codes;
      for (std::uint32_t c = 0x41; c <= last; ++c) codes[c] = std::uint8_t(glyph);
      sub = format0(0, codes);
    } else if (p == 3 && e == 10) {
      sub = format12({{0x41, last, glyph}});
    } else {
      std::vector<std::array<std::uint32_t, 3>> segs;
      for (std::uint32_t c = 0x41; c <= last; ++c) segs.push_back({c, c, (glyph - c) & 0xFFFF});
      sub = format4(segs);
    }
    // Each new subtable goes to the front, so the list ends with rank 0.
    subtables.insert(subtables.begin(), {p, e, sub});  // lowest precedence first
  }
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "records in precedence order" : "records in reverse order");
    // The second pass reverses the list in place, which puts the records in precedence order.
    if (reversed) std::reverse(subtables.begin(), subtables.end());
    SetUp();
    readcmapbytes(cmapof(subtables));
    // The Macintosh subtable gives no letter beside the others.
    for (std::uint32_t m = 0; m < std::size(order); ++m)
      EXPECT_EQ(glyphforcode(0x41 + m), m + 1 < std::size(order) ? 10 + m : 0) << m;
  }
}

// Codes that only one subtable maps are kept whatever its precedence, and the maps stay sorted,
// however the subtables' codes interleave.
TEST_F(CmapTest, EachSubtableAddsTheCodesOnlyItMaps) {
  // A format 4 subtable of single codes, each to its own glyph.
  auto codes = [](const std::vector<std::pair<std::uint32_t, std::uint32_t>> &map) {
    std::vector<std::array<std::uint32_t, 3>> segs;
    for (const auto &[c, g] : map) segs.push_back({c, c, (g - c) & 0xFFFF});
    return format4(segs);
  };
  // A format 12 subtable of one-code groups, each on its own glyph.
  auto groups = [](const std::vector<std::pair<std::uint32_t, std::uint32_t>> &map) {
    std::vector<std::array<std::uint32_t, 3>> out;
    for (const auto &[c, g] : map) out.push_back({c, c, g});
    return format12(out);
  };
  const struct Case {
    const char *what;
    std::string cmap;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> codes;
  } cases[] = {
      {"each later one in precedence maps higher codes",
       cmapof({{3, 10, groups({{0x100, 2}})},
               {3, 1, codes({{0x41, 1}})},
               {0, 3, codes({{0x300, 3}})}}),
       {{0x41, 1}, {0x100, 2}, {0x300, 3}}},
      {"each later one in precedence maps lower codes",
       cmapof({{3, 10, groups({{0x300, 3}})},
               {3, 1, codes({{0x41, 1}})},
               {0, 3, codes({{0x100, 2}})}}),
       {{0x41, 1}, {0x100, 2}, {0x300, 3}}},
      {"their codes interleave",
       cmapof({{0, 3, codes({{0x43, 3}, {0x45, 5}})},
               {3, 1, codes({{0x41, 1}})},
               {3, 10, groups({{0x42, 2}, {0x44, 4}})}}),
       {{0x41, 1}, {0x42, 2}, {0x43, 3}, {0x44, 4}, {0x45, 5}}},
      {"no format 4 subtable",
       cmapof({{0, 4, groups({{0x41, 1}})},
               {3, 10, groups({{0x300, 3}, {0x20000, 6}})},
               {0, 3, format6(0x100, {2})}}),
       {{0x41, 1}, {0x100, 2}, {0x300, 3}, {0x20000, 6}}},
      {"above U+FFFF, the later one lower",
       cmapof({{0, 4, groups({{0x10000, 5}, {0x30000, 7}})},
               {3, 10, groups({{0x20000, 6}})},
               {3, 1, codes({{0x41, 1}})}}),
       {{0x41, 1}, {0x10000, 5}, {0x20000, 6}, {0x30000, 7}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    expectread(c.cmap, c.codes, "");
    for (const Tcmap2 *map : {&codeMap, &codeMapHigh}) {
      const auto segs = segments(*map);
      const bool high = map == &codeMapHigh;
      // codeMap is checked from index 2 on, past its segment for U+0000; codeMapHigh is checked
      // from index 1.
      for (std::size_t i = high ? 1 : 2; i < segs.size(); ++i)
        EXPECT_GT((segs[i][3] << 16) | segs[i][0], (segs[i - 1][3] << 16) | segs[i - 1][1]) << i;
    }
  }
}

// A symbol font by its cmap and its OS/2 fields, whichever way a condition could go wrong.
TEST_F(CmapTest, TheSymbolFontDecision) {
  // Builds a format 4 subtable of one-code segments, each reaching glyph 5.
  auto sub = [](std::vector<std::uint32_t> codes) {
    std::vector<std::array<std::uint32_t, 3>> segs;
    for (std::uint32_t c : codes) segs.push_back({c, c, (5 - c) & 0xFFFF});
    return format4(segs);
  };
  const std::string symbolarea = sub({0xF020, 0xF041}), ascii = sub({0x20, 0x41});
  const struct Case {
    const char *what;
    std::string cmap;
    std::uint32_t codepages;
    std::uint16_t first, last;
    bool symbol;
  } cases[] = {
      {"(3,0) alone, bit 31 clear", cmapof({{3, 0, symbolarea}}), 1, 0x20, 0x7E, true},
      {"(3,0) beside a Unicode (0,3) map of ASCII", cmapof({{0, 3, ascii}, {3, 0, symbolarea}}), 1,
       0x20, 0x7E, true},
      {"(3,0) beside (3,1) of ASCII", cmapof({{3, 0, symbolarea}, {3, 1, ascii}}), 1, 0x20, 0x7E,
       false},
      {"(3,0) beside (3,1) of the symbol area", cmapof({{3, 0, symbolarea}, {3, 1, symbolarea}}), 1,
       0x20, 0x7E, false},
      {"(3,1) of the symbol area, bit 31 set", cmapof({{3, 1, symbolarea}}), 0x80000000u, 0x20,
       0x7E, true},
      {"(3,1) of the symbol area, bit 31 clear", cmapof({{3, 1, symbolarea}}), 1, 0x20, 0x7E,
       false},
      {"(3,1) of the symbol area, character range in it", cmapof({{3, 1, symbolarea}}), 1, 0xF020,
       0xF0FF, true},
      {"(3,1) of ASCII, bit 31 set", cmapof({{3, 1, ascii}}), 0x80000000u, 0x20, 0x7E, false},
      {"(3,1) of the symbol area and one letter, bit 31 set", cmapof({{3, 1, sub({0x41, 0xF020})}}),
       0x80000000u, 0x20, 0x7E, false},
      {"(3,1) of control codes only, bit 31 set", cmapof({{3, 1, sub({0x01, 0x1B})}}), 0x80000000u,
       1, 0x1B, false},
      {"(3,1) of U+0000 and the symbol area, bit 31 set", cmapof({{3, 1, sub({0x00, 0xF020})}}),
       0x80000000u, 0x20, 0x7E, true},
      // The symbol area's edges: a run of all of it, runs that pass it by one code, a run from
      // U+0000 on that reaches a control code.
      {"(3,1) of U+F000..U+F0FF, bit 31 set", cmapof({{3, 1, format4({{0xF000, 0xF0FF, 0x1001}})}}),
       0x80000000u, 0x20, 0x7E, true},
      {"(3,1) of U+F020..U+F100, bit 31 set", cmapof({{3, 1, format4({{0xF020, 0xF100, 0x0FE1}})}}),
       0x80000000u, 0x20, 0x7E, false},
      {"(3,1) of U+EFFF..U+F020, bit 31 set", cmapof({{3, 1, format4({{0xEFFF, 0xF020, 0x1002}})}}),
       0x80000000u, 0x20, 0x7E, false},
      {"(3,1) of U+0000..U+0001 and the symbol area, bit 31 set",
       cmapof({{3, 1, format4({{0x00, 0x01, 5}, {0xF020, 0xF041, 0x0FE6}})}}), 0x80000000u, 0x20,
       0x7E, false},
      {"Macintosh ASCII alone, bit 31 set", cmapof({{1, 0, format0(0, {{0x41, 5}})}}), 0x80000000u,
       0x20, 0x7E, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    readcmapbytes(c.cmap);
    numglyphs = 10;
    // The OS/2 fields are set after the read and before the decision, which weighs them beside the
    // cmap.
    fontInfo.ulCodePageRange1 = c.codepages;
    fontInfo.usFirstCharIndex = c.first;
    fontInfo.usLastCharIndex = c.last;
    decidesymbolfont();
    // The decision also sets or clears bit 31 of the code page range to match itself: in the ASCII
    // case with bit 31 set, the bit ends up clear.
    EXPECT_EQ(fontInfo.symbolfont != 0, c.symbol);
    EXPECT_EQ((fontInfo.ulCodePageRange1 & 0x80000000u) != 0, c.symbol);
  }
}

TEST_F(CmapTest, DamagedSubtablesReadOnlyWhatTheyHold) {
  // A format 4 subtable whose length runs past the table, subtables past the table's end, a
  // format 12 group count far beyond its bytes.
  std::string f4 = format4({{0x41, 0x42, std::uint32_t(5 - 0x41) & 0xFFFF}});
  std::string longf4 = f4;
  // Offset 2 of a format 4 subtable is its length.
  putbe16(longf4, 2, 0xFFF0);
  std::string f12 = format12({{0x10000, 0x10001, 3}});
  // Offset 12 of a format 12 subtable is its group count.
  putbe32(f12, 12, 0x7FFFFFFF);
  // The Macintosh subtable holds only its 2-byte format word, 0.
  std::string cmap = cmapof({{3, 1, longf4}, {3, 10, f12}, {1, 0, std::string("\0\0", 2)}});
  // Two extra bytes end the table after the last subtable.
  cmap += be16s(0);
  std::string withfar = cmap;
  readcmapbytes(withfar);
  // The segments of the long format 4 subtable lie within the bytes, so A still reaches glyph 5
  // through the delta 5 - 0x41.
  EXPECT_EQ(glyphforcode(0x41), 5);
  // The one group of the format 12 subtable is read, so U+10001 reaches 3 + 1.
  EXPECT_EQ(glyphforhighcode(0x10001), 4);
  // A record whose offset points past the table.
  putbe32(withfar, 4 + 4, 0xFFFFFFF0);
  readcmapbytes(withfar);
  // With the Windows format 4 subtable out of reach, A is left unmapped.
  EXPECT_EQ(glyphforcode(0x41), 0);

  // A fixed seed gives the same damaged inputs on every run.
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    std::string bad = cmap;
    // Six random bytes are written anywhere past the 4-byte header. These rounds assert nothing
    // and pass when each read returns.
    for (int h = 0; h < 6; ++h) bad[4 + rng() % (bad.size() - 4)] = char(rng());
    readcmapbytes(bad);
  }
  // Every format read, damaged and cut anywhere: what is read stays within the maps.
  std::vector<std::string> formats;
  for (const char *fixture : {"cmap_format0.ttf", "cmap_format2.ttf", "cmap_format6.ttf",
                              "cmap_format10.ttf", "cmap_format13.ttf", "cmap_macturkish.ttf"})
    formats.push_back(parsesfnt(readbytes(fixturepath(fixture))).get("cmap"));
  for (int round = 0; round < 600; ++round) {
    std::string bad = formats[std::size_t(round) % formats.size()];
    // The bytes before offset 12, the header and the first encoding record, stay as they are, so
    // the first subtable is always looked for.
    for (int h = 0; h < 4; ++h) bad[12 + rng() % (bad.size() - 12)] = char(rng());
    // The table is cut to a length between 12 and its full size: for 100 bytes, 12 + (0..88).
    bad.resize(12 + rng() % (bad.size() - 11));
    readcmapbytes(bad);
    // numglyphs is set after the read, as expectread does.
    numglyphs = 20;
    decidesymbolfont();
    EXPECT_LE(codeMap.count, maxsegments);
    // Whatever was read must still build a format 4 subtable.
    EXPECT_TRUE(buildcmap4(codeMap, true)) << round;
  }
}

// A format 14 subtable: per selector its default runs (code, further codes) and its own glyphs
// (code, glyph), tables in the order given.
struct Tselector {
  std::uint32_t selector;
  // Each run is (start code, count of further codes), and each glyph entry is (code, glyph).
  std::vector<std::pair<std::uint32_t, std::uint32_t>> runs, glyphs;
};
// The three big-endian bytes of a 24-bit value; any bits above 24 are cut.
std::string be24s(std::uint32_t v) { return std::string(1, char(v >> 16)) + be16s(v & 0xFFFF); }
// Builds a format 14 subtable: a 10-byte header (format, 32-bit length, record count), then an
// 11-byte record per selector (24-bit selector, default table offset, glyph table offset), then
// the tables in record order.
std::string format14(const std::vector<Tselector> &selectors) {
  std::string records, tables;
  // The first table starts past the header and the records: two selectors give 10 + 22 = 32.
  const std::size_t base = 10 + 11 * selectors.size();
  for (const Tselector &sel : selectors) {
    std::uint32_t runs = 0, glyphs = 0;
    // A missing table has offset 0.
    if (!sel.runs.empty()) {
      runs = std::uint32_t(base + tables.size());
      tables += be32s(std::uint32_t(sel.runs.size()));
      // A default run is a 24-bit start code followed by an 8-bit count of further codes.
      for (auto [c, n] : sel.runs) tables += be24s(c) + char(n);
    }
    if (!sel.glyphs.empty()) {
      glyphs = std::uint32_t(base + tables.size());
      tables += be32s(std::uint32_t(sel.glyphs.size()));
      // A glyph entry is a 24-bit code followed by a 16-bit glyph.
      for (auto [c, g] : sel.glyphs) tables += be24s(c) + be16s(g);
    }
    records += be24s(sel.selector) + be32s(runs) + be32s(glyphs);
  }
  return be16s(14) + be32s(std::uint32_t(base + tables.size())) +
         be32s(std::uint32_t(selectors.size())) + records + tables;
}

void readformat14bytes(const std::string &bytes) {
  // readcmap14 reads the bytes as a whole subtable, with its offsets relative to the first byte.
  readcmap14(ByteReader(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
}

TEST_F(CmapTest, VariationSequencesAreReadFromTheUnicodePlatformsSubtable) {
  ASSERT_TRUE(readfixture("cmap14.ttf"));
  std::vector<std::array<std::int64_t, 4>> read;
  // Each sequence is taken as (selector, code, count of further codes, glyph), where defaultglyph
  // marks an entry of a default table.
  for (const Tvariationsequence &v : variationsequences)
    read.push_back({v.selector, v.code, v.count, v.glyph});
  EXPECT_EQ(read, (std::vector<std::array<std::int64_t, 4>>{{0xFE00, 0x41, 0, 5},
                                                            {0xE0100, 0x845B, 0, defaultglyph},
                                                            {0xE0101, 0x845B, 0, 3}}));
  // The sequences are no Unicode character map: the font's Unicode platform comes from (0,3).
  EXPECT_TRUE(languages.used[langunicode]);
  // The sequences are cleared by the reset, so the next font starts with none.
  resetallstate();
  ASSERT_TRUE(readfixture("basic.ttf"));
  EXPECT_TRUE(variationsequences.empty());
}

TEST_F(CmapTest, DamagedVariationSequencesReadOnlyWhatTheirBytesHold) {
  const std::string good =
      format14({{0xFE00, {{0x41, 2}}, {{0x42, 7}}}, {0xE0100, {}, {{0x4E00, 3}}}});
  // The last 5-byte glyph entry loses three bytes and is dropped, leaving two sequences.
  std::string cut = good.substr(0, good.size() - 3);  // the last table cut short
  std::string longer = good;
  // Offset 2 of the subtable is its length.
  putbe32(longer, 2, 0xFFFFFFFF);  // a length past the bytes
  std::string manyrecords = good;
  // Offset 6 is the record count; the reader keeps to the records the bytes hold.
  putbe32(manyrecords, 6, 0xFFFFFFFF);  // records past the bytes
  std::string offsets = good;
  // Offset 13 is the first record's default table offset (after 10 header bytes and the 3-byte
  // selector), so that run is lost.
  putbe32(offsets, 13, 0xFFFFFFF0);  // a default table past the bytes
  std::string beyond =
      format14({{0x110000, {{0x41, 0}}, {}}, {0xFE00, {{0x10FFFF, 255}, {0, 0}}, {{0x110000, 1}}}});
  // Records that all point at the same large table: no more entries than the bytes hold once.
  std::string shared = be16s(14) + be32s(0) + be32s(200);
  // Every record's default table offset points at the one table right after the 200 records, at 10
  // + 11 * 200 = 2210.
  for (int i = 0; i < 200; ++i) shared += be24s(0xFE00 + i) + be32s(10 + 11 * 200) + be32s(0);
  shared += be32s(500);
  // 500 runs of one code each, two apart.
  for (int i = 0; i < 500; ++i) shared += be24s(0x1000 + 2 * i) + char(0);
  // The length is written once the bytes are complete: 2210 + 4 + 500 * 4 = 4214.
  putbe32(shared, 2, std::uint32_t(shared.size()));
  const struct Case {
    const char *what;
    std::string bytes;
    std::size_t sequences;
  } cases[] = {
      {"whole", good, 3},
      {"cut", cut, 2},
      {"length", longer, 3},
      {"records", manyrecords, 3},
      {"offsets", offsets, 2},
      {"beyond", beyond, 1},
      {"shared", shared, shared.size() / 4},
      {"empty", "", 0},
      {"header only", good.substr(0, 10), 0},
  };
  for (const Case &c : cases) {
    readformat14bytes(c.bytes);
    EXPECT_EQ(variationsequences.size(), c.sequences) << c.what;
    for (const Tvariationsequence &v : variationsequences) {
      EXPECT_LE(v.selector, 0x10FFFFu) << c.what;
      // The bounds hold for every kept sequence: the selector and the last code of each run stay
      // within Unicode.
      EXPECT_LE(v.code + v.count, 0x10FFFFu) << c.what;
    }
  }
  // Random damage to a real subtable never reads past it.
  std::mt19937 rng(14);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes = good;
    // Four random bytes are changed, then the subtable is cut to a length from 0 to its full size.
    for (int k = 0; k < 4; ++k) bytes[rng() % bytes.size()] = char(rng());
    bytes.resize(rng() % (bytes.size() + 1));
    readformat14bytes(bytes);
    // Each entry takes at least 4 bytes, so the bytes bound the count.
    EXPECT_LE(variationsequences.size(), bytes.size() / 4 + 1);
  }
}

// ---- Writing -------------------------------------------------------------------------------

// A decoder of this test's own for the subtables the writer makes.
struct Decoded {
  std::map<std::uint32_t, std::uint32_t> codes;  // code -> glyph (glyph 0 left out)
  // The format 12 groups as read, in order.
  std::vector<std::array<std::uint32_t, 3>> groups;
  // Empty when every check passed; otherwise the name of the last check that failed.
  std::string error;
};

Decoded decodeformat4(const std::string &s) {
  Decoded d;
  if (getbe16(s, 0) != 4) d.error = "format";
  std::uint32_t length = getbe16(s, 2);
  // The length must match the bytes exactly, as subtableof cuts a subtable to its length field.
  if (length != s.size()) d.error = "length";
  std::uint32_t n = getbe16(s, 6) / 2;
  // q is the largest power of two not above the segment count, and log is its base-2 logarithm.
  // Ten segments give q = 8 and log = 3, so searchRange 16, entrySelector 3 and rangeShift 20 - 16
  // = 4.
  std::uint32_t q = 1, log = 0;
  while (q * 2 <= n) q *= 2, ++log;
  if (getbe16(s, 8) != 2 * q || getbe16(s, 10) != log || getbe16(s, 12) != 2 * n - 2 * q) d.error = "search fields";
  // The arrays' offsets: endCode from 14, then the 2-byte reservedPad, then startCode, idDelta and
  // idRangeOffset at 2n bytes each.
  std::size_t ends = 14, starts = 16 + 2 * n, deltas = starts + 2 * n, ranges = deltas + 2 * n;
  if (getbe16(s, ends + 2 * (n - 1)) != 0xFFFF) d.error = "end marker";
  std::int64_t prev = -1;
  for (std::uint32_t k = 0; k < n; ++k) {
    std::uint32_t e = getbe16(s, ends + 2 * k), st = getbe16(s, starts + 2 * k);
    std::uint16_t delta = getbe16(s, deltas + 2 * k), ro = getbe16(s, ranges + 2 * k);
    // Segments must rise: each start past the previous end, and each end at or past its own start.
    if (std::int64_t(st) <= prev || e < st) d.error = "segment order";
    prev = e;
    // The end segment is checked for order but not decoded.
    if (k == n - 1) break;
    for (std::uint32_t c = st; c <= e; ++c) {
      std::uint32_t g;
      if (ro == 0) {
        // With no range offset, the glyph is the code plus the delta, modulo 65,536.
        g = (c + delta) & 0xFFFF;
      } else {
        // The offset counts from the segment's own idRangeOffset word into the glyphIdArray, one
        // word for each code past the start.
        std::size_t at = ranges + 2 * k + ro + 2 * (c - st);
        // An entry past the bytes ends the decoding.
        if (at + 2 > s.size()) {
          d.error = "glyphIdArray";
          return d;
        }
        g = getbe16(s, at);
        // A glyphIdArray entry of 0 stays 0; any other entry gets the delta added.
        if (g) g = (g + delta) & 0xFFFF;
      }
      if (g) d.codes[c] = g;
    }
  }
  return d;
}

Decoded decodeformat12(const std::string &s) {
  Decoded d;
  // The format must be 12, and its 32-bit length at offset 4 must equal the bytes.
  if (getbe16(s, 0) != 12 || getbe32(s, 4) != s.size()) d.error = "header";
  std::uint32_t n = getbe32(s, 12);
  // The group count at offset 12 must account for the whole length, at 12 bytes per group.
  if (16 + 12 * std::size_t(n) != s.size()) d.error = "group count";
  std::int64_t prev = -1;
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t st = getbe32(s, 16 + 12 * i), e = getbe32(s, 20 + 12 * i), g = getbe32(s, 24 + 12 * i);
    // Groups must rise, as segments do.
    if (std::int64_t(st) <= prev || e < st) d.error = "group order";
    prev = e;
    d.groups.push_back({st, e, g});
    for (std::uint32_t c = st; c <= e; ++c)
      if (g + (c - st)) d.codes[c] = g + (c - st);
  }
  return d;
}

// What a subtable must map: every code of the maps on a glyph of the font.
std::map<std::uint32_t, std::uint32_t> expectedcodes(bool bmp, bool high, bool controls, bool zero) {
  std::map<std::uint32_t, std::uint32_t> out;
  if (bmp)
    for (std::uint32_t c = zero ? 0 : 1; c <= (zero ? 0xFFFFu : 0xFFFEu); ++c) {
      if (!controls && c < 32) continue;
      // The glyph for U+0000 is the one in codeMap's first segment, which is kept for that code.
      std::uint32_t g = c == 0 ? codeMap.glyph[1] : glyphforcode(c);
      // Glyphs at or past numglyphs are not written, so they are left out here too.
      if (g && g < numglyphs) out[c] = g;
    }
  if (high)
    for (std::uint32_t j = 1; j <= codeMapHigh.count; ++j)
      for (std::uint32_t c = codeMapHigh.start[j]; c <= codeMapHigh.end[j]; ++c) {
        // A segment's 16-bit codes are combined with its plane (kind) to give the full code.
        std::uint32_t code = (std::uint32_t(codeMapHigh.kind[j]) << 16) | c;
        std::uint32_t g = glyphforhighcode(code);
        if (g && g < numglyphs) out[code] = g;
      }
  return out;
}

class CmapWriter : public FontReadTest {
 protected:
  // Writes one subtable with the given writer into a file in the test tree and returns its bytes.
  std::string written(std::uint32_t (*write)(OutputFile &)) {
    OutputFile f;
    f.create(tree.file("sub.bin"));
    write(f);
    f.close();
    return readbytes(tree.file("sub.bin"));
  }
  // The whole table as the sfnt writer writes it.
  std::string writetable() {
    // The records are built first, since their count decides how much room the header takes.
    buildcmaprecords();
    OutputFile f;
    f.create(tree.file("cmap.bin"));
    // Offsets are counted from the start of this file.
    tableoffset = 0;
    std::uint32_t n = cmapTable.numTables;
    // The header and records are written once to take their room. The two zero bytes after them
    // put the first subtable at 4 + 8n + 2, which is offset 22 for two records, as the byte test
    // below shows.
    f.write(&cmapTable, 4 + 8 * n);
    f.u16(0);
    writecmaptable(f);
    // The position past the last subtable is kept so the file can return to it.
    std::uint64_t end = f.pos();
    f.seek(0);
    // The header and records are written again over the first copy, now holding what
    // writecmaptable put into them.
    f.write(&cmapTable, 4 + 8 * n);
    f.seek(end);
    f.close();
    return readbytes(tree.file("cmap.bin"));
  }
  std::string subtableof(const std::string &cmap, int platform, int encoding) {
    // Finds the first record with this platform and encoding and cuts out its subtable; returns an
    // empty string when there is none.
    std::uint16_t n = getbe16(cmap, 2);
    for (std::uint16_t i = 0; i < n; ++i)
      if (getbe16(cmap, 4 + 8 * i) == platform && getbe16(cmap, 6 + 8 * i) == encoding) {
        std::uint32_t off = getbe32(cmap, 8 + 8 * i);
        std::uint16_t format = getbe16(cmap, off);
        // Format 12 keeps a 32-bit length at offset 4; the other formats read here keep a 16-bit
        // length at offset 2.
        std::uint32_t len = format == 12 ? getbe32(cmap, off + 4) : getbe16(cmap, off + 2);
        return cmap.substr(off, len);
      }
    return "";
  }
};

// These wrappers give each writer the signature that written takes; the flag of writecmap12 says
// whether control codes are written.
std::uint32_t write4(OutputFile &f) { return writecmap4(f); }
std::uint32_t write12(OutputFile &f) { return writecmap12(f, false); }
std::uint32_t write12controls(OutputFile &f) { return writecmap12(f, true); }

TEST_F(CmapWriter, RandomMapsComeBackCodeForCode) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 12; ++round) {
    // Each round starts from empty maps.
    resetallstate();
    clearcodemap();
    resetcodemap();
    // Between 500 and 3499 glyphs.
    numglyphs = std::uint16_t(500 + rng() % 3000);
    int n = 50 + int(rng() % 2000);
    for (int i = 0; i < n; ++i) {
      // A quarter of the codes fall below 64, so control codes and U+0000 are hit often.
      std::uint32_t c = rng() % 4 == 0 ? rng() % 64 : rng() % 0x10000;
      // A tenth of the glyphs lie past the font, for the writer to leave out.
      std::uint32_t g = rng() % 10 == 0 ? numglyphs + rng() % 50 : 1 + rng() % (numglyphs - 1);
      // Runs of consecutive codes and glyphs, as real fonts have.
      std::uint32_t run = rng() % 3 == 0 ? 1 + rng() % 40 : 1;
      // A run reaches consecutive glyphs from g and stops at U+FFFF.
      for (std::uint32_t k = 0; k < run && c + k <= 0xFFFF; ++k) assigncode(std::uint16_t(g + k), c + k);
      // One time in five, a supplementary code from U+10000 to U+2FFFF is also put on a glyph.
      if (rng() % 5 == 0) assignanycode(std::uint16_t(1 + rng() % (numglyphs - 1)), 0x10000 + rng() % 0x20000);
    }
    if (round % 3 == 0) assigncode(1, 0);  // U+0000 on a real glyph
    // Rounds alternate between writing the control codes and leaving them out.
    bool controls = round % 2 == 0;

    // buildcmap4 fills cmap4, which write4 then writes.
    ASSERT_TRUE(buildcmap4(codeMap, controls));
    Decoded d4 = decodeformat4(written(write4));
    EXPECT_EQ(d4.error, "") << round;
    EXPECT_EQ(d4.codes, expectedcodes(true, false, controls, false)) << round;

    // Format 12 maps every BMP code format 4 maps, and only those (U+FFFF aside, which format 4
    // cannot hold), whichever way the control codes went.
    Decoded d12 = decodeformat12(written(controls ? write12controls : write12));
    EXPECT_EQ(d12.error, "") << round;
    d12.codes.erase(0xFFFF);
    EXPECT_EQ(d12.codes, [&] {
      // With only the high flag, expectedcodes gives the supplementary codes; the decoded format 4
      // codes add the BMP ones.
      auto all = expectedcodes(false, true, true, true);
      all.insert(d4.codes.begin(), d4.codes.end());
      return all;
    }()) << round;
  }
}

TEST_F(CmapWriter, MacintoshSubtableIsFormat0UnlessAGlyphIsAbove255) {
  // 400 glyphs, so a glyph above 255 is possible.
  numglyphs = 400;
  assigncode(3, 0x41);
  assigncode(4, 0xE4);  // Macintosh code 0x8A
  buildcmaprecords();
  std::string cmap = writetable();
  std::string mac = subtableof(cmap, 1, 0);
  // The format 0 subtable is 6 header bytes and 256 glyph bytes.
  ASSERT_EQ(mac.size(), 262u);
  EXPECT_EQ(getbe16(mac, 0), 0);
  EXPECT_EQ(std::uint8_t(mac[6 + 0x41]), 3);
  // U+00E4 is written at its Macintosh code, 0x8A.
  EXPECT_EQ(std::uint8_t(mac[6 + 0x8A]), 4);
  EXPECT_EQ(std::uint8_t(mac[6 + 0]), 1);  // code 0 shows the null glyph

  // Glyph 300 does not fit in a byte, so the subtable turns to format 6.
  assigncode(300, 0x42);
  cmap = writetable();
  mac = subtableof(cmap, 1, 0);
  // Format 6 from code 0 is a 10-byte header and 256 words: 10 + 512 = 522 bytes.
  ASSERT_EQ(mac.size(), 522u);
  EXPECT_EQ(getbe16(mac, 0), 6);
  // Offset 8 holds the entry count, and entry i sits at 10 + 2i.
  EXPECT_EQ(getbe16(mac, 8), 256);
  EXPECT_EQ(getbe16(mac, 10 + 2 * 0x42), 300);
}

TEST_F(CmapWriter, ControlCodesOfANewFontAreLeftOut) {
  numglyphs = 10;
  // Glyph 1 goes on U+0000, 8 and 29, and glyph 2 on 9 and 13: this set does not make
  // controlcodesmapped true.
  for (std::uint32_t c : {0u, 8u, 29u}) assigncode(1, c);
  for (std::uint32_t c : {9u, 13u}) assigncode(2, c);
  assigncode(3, 32);
  EXPECT_FALSE(controlcodesmapped());
  std::string cmap = writetable();
  Decoded d = decodeformat4(subtableof(cmap, 3, 1));
  EXPECT_EQ(d.error, "");
  // Only space is written; none of these control codes is, nor U+0000.
  EXPECT_EQ(d.codes, (std::map<std::uint32_t, std::uint32_t>{{32, 3}}));

  // Code 1, outside that set, makes the control codes count, and then all of them but U+0000 are
  // written.
  assigncode(5, 1);
  EXPECT_TRUE(controlcodesmapped());
  d = decodeformat4(subtableof(writetable(), 3, 1));
  EXPECT_EQ(d.codes, (std::map<std::uint32_t, std::uint32_t>{{1, 5}, {8, 1}, {9, 2}, {13, 2}, {29, 1}, {32, 3}}));
}

std::string hexbytes(const std::string &s) {
  // Writes the bytes as upper-case hexadecimal with a space after every two bytes, so each group
  // is one 16-bit word.
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i && i % 2 == 0) out += ' ';
    out += digits[std::uint8_t(s[i]) >> 4];
    out += digits[std::uint8_t(s[i]) & 15];
  }
  return out;
}

TEST_F(CmapWriter, SubtablesOfANewFontByteForByte) {
  // Four glyphs, so glyph 3 is the last one written.
  numglyphs = 4;
  for (std::uint32_t c : {0u, 8u, 29u}) assigncode(1, c);
  for (std::uint32_t c : {9u, 13u}) assigncode(2, c);
  assigncode(3, 32);
  std::string cmap = writetable();
  // (1,0) format 0, (3,1) format 4; no supplementary codes, no Unicode names.
  EXPECT_EQ(hexbytes(cmap.substr(0, 22)), "0000 0002 0001 0000 0000 0016 0003 0001 0000 011C 0000");
  std::string mac = subtableof(cmap, 1, 0);
  std::string expectedmac(262, '\0');
  // The format and language stay zero; only the length is set.
  putbe16(expectedmac, 2, 262);
  // Code 0 reaches glyph 1, the glyph put on U+0000.
  expectedmac[6 + 0] = 1;
  for (int c : {8, 29}) expectedmac[6 + c] = 1;
  for (int c : {9, 13}) expectedmac[6 + c] = 2;
  expectedmac[6 + 32] = 3;
  EXPECT_EQ(hexbytes(mac), hexbytes(expectedmac));
  // One run segment for U+0020 and the end segment.
  EXPECT_EQ(hexbytes(subtableof(cmap, 3, 1)),
            "0004 0022 0000 0004 0004 0001 0000 0020 FFFF 0000 0020 FFFF 0000 0001 0004 0000 0003");
  // The table is the 22-byte header, 262 bytes of format 0 and 34 bytes of format 4.
  EXPECT_EQ(cmap.size(), 22u + 262 + 34);
  // Format 12 of the same map holds what format 4 holds: U+0020 alone.
  EXPECT_EQ(hexbytes(written(write12)),
            "000C 0000 0000 001C 0000 0000 0000 0001 0000 0020 0000 0020 0000 0003");
}

TEST_F(CmapWriter, SearchFieldsOfTenSegments) {
  numglyphs = 100;
  // Codes 0x41, 0x43, ..., 0x51 go to glyphs 10, 12, ..., 26; neither the codes nor the glyphs are
  // consecutive.
  for (std::uint32_t k = 0; k < 9; ++k) assigncode(std::uint16_t(10 + 2 * k), 0x41 + 2 * k);
  ASSERT_TRUE(buildcmap4(codeMap, false));
  // Nine one-code segments that do not continue one another, and the end segment.
  EXPECT_EQ(cmap4.segcount, 10u);
  // For 10 segments, the largest power of two not above the count is 8: searchRange 2 * 8 = 16,
  // entrySelector 3, rangeShift 2 * 10 - 16 = 4.
  EXPECT_EQ(cmap4.searchRange, 16);
  EXPECT_EQ(cmap4.entrySelector, 3);
  EXPECT_EQ(cmap4.rangeShift, 4);
}

TEST_F(CmapWriter, RunsOfSingleCodesShareOneSegment) {
  numglyphs = 100;
  // 0x41..0x43 are consecutive codes on unrelated glyphs 50, 20 and 70, so they form one segment
  // through the glyphIdArray.
  assigncode(50, 0x41);
  assigncode(20, 0x42);
  assigncode(70, 0x43);
  // 0x61 and 0x62 reach the consecutive glyphs 10 and 11, so they form one segment through a
  // delta.
  assigncode(10, 0x61);
  assigncode(11, 0x62);
  ASSERT_TRUE(buildcmap4(codeMap, false));
  ASSERT_EQ(cmap4.segcount, 3u);
  EXPECT_EQ(cmap4.startCode[0], 0x41);
  EXPECT_EQ(cmap4.endCode[0], 0x43);
  // Segment 0's range offset counts from its own word past the 3 idRangeOffset words to
  // glyphIdArray entry 0: 2 * (segcount - 0 + 0).
  EXPECT_EQ(cmap4.idRangeOffset[0], 2 * (3 - 0 + 0));
  EXPECT_EQ(cmap4.glyphIdCount, 3u);
  EXPECT_EQ(cmap4.startCode[1], 0x61);
  EXPECT_EQ(cmap4.idRangeOffset[1], 0);
  // The delta is 10 - 0x61, modulo 65,536.
  EXPECT_EQ(cmap4.idDelta[1], std::uint16_t(10 - 0x61));
}

TEST_F(CmapWriter, ASegmentEndingAtFFFFStopsBelowTheEndMarker) {
  numglyphs = 100;
  // U+FFF0..U+FFFF go to glyphs 20 to 35.
  for (std::uint32_t c = 0xFFF0; c <= 0xFFFF; ++c) assigncode(std::uint16_t(20 + c - 0xFFF0), c);
  ASSERT_TRUE(buildcmap4(codeMap, false));
  ASSERT_EQ(cmap4.segcount, 2u);
  // The run stops at U+FFFE, since U+FFFF is where the end segment starts.
  EXPECT_EQ(cmap4.endCode[0], 0xFFFE);
  EXPECT_EQ(cmap4.startCode[1], 0xFFFF);
  Decoded d = decodeformat4(written(write4));
  EXPECT_EQ(d.error, "");
  // U+FFF0 to U+FFFE make 15 codes.
  EXPECT_EQ(d.codes.size(), 15u);
}

TEST_F(CmapWriter, AFormat4SubtableBeyond16BitsFailsTheSave) {
  numglyphs = 60000;
  // Alternate codes to alternate glyphs: one segment each, far more than 16-bit lengths hold.
  for (std::uint32_t c = 0x100; c < 0x100 + 2 * 9000; c += 2) assigncode(std::uint16_t(c), c);
  EXPECT_FALSE(buildcmap4(codeMap, false));
  buildcmaprecords();
  OutputFile f;
  f.create(tree.file("x.bin"));
  tableoffset = 0;
  // Writing the table anyway throws IoError.
  EXPECT_THROW(writecmaptable(f), IoError);
}

TEST_F(CmapWriter, SymbolFontsWriteTheSymbolAreaAndTheCodesItDoesNotHide) {
  numglyphs = 100;
  fontInfo.symbolfont = 1;
  assigncode(3, 0x20);
  assigncode(5, 0xF020);
  assigncode(6, 0xF041);
  assigncode(7, 0xF042);
  assigncode(8, 0x41);  // hidden: a symbol font shows U+F041's glyph for it
  assigncode(7, 0x42);  // the glyph U+F042 shows
  assigncode(9, 0x43);  // U+F043 shows nothing
  assigncode(10, 0x2022);
  assigncode(11, 0xF100);
  assigncode(12, 0x0D);  // no control code is written
  std::string cmap = writetable();
  // The two records are (1,0) and (3,0); record 2 is the symbol one.
  EXPECT_EQ(cmapTable.numTables, 2);
  EXPECT_EQ(cmapTable.records[2].encodingID, 0);
  Decoded d = decodeformat4(subtableof(cmap, 3, 0));
  EXPECT_EQ(d.error, "");
  // Space and A are left out, because their U+F0xx counterparts map other glyphs. B stays because
  // U+F042 shows the same glyph 7, and C stays because U+F043 is unmapped.
  EXPECT_EQ(d.codes, (std::map<std::uint32_t, std::uint32_t>{{0x42, 7},
                                                             {0x43, 9},
                                                             {0x2022, 10},
                                                             {0xF020, 5},
                                                             {0xF041, 6},
                                                             {0xF042, 7},
                                                             {0xF100, 11}}));
  // The Macintosh subtable maps code 65 through 0xF041, and 67 through itself.
  std::string mac = subtableof(cmap, 1, 0);
  EXPECT_EQ(std::uint8_t(mac[6 + 65]), 6);
  // Macintosh code 32 takes U+F020's glyph 5, not space's glyph 3.
  EXPECT_EQ(std::uint8_t(mac[6 + 32]), 5);
  EXPECT_EQ(std::uint8_t(mac[6 + 67]), 9);
}

TEST_F(CmapWriter, EncodingRecordsFollowTheFont) {
  numglyphs = 10;
  // A font with no codes gets a Macintosh record first and a second record with encoding 1.
  buildcmaprecords();
  ASSERT_EQ(cmapTable.numTables, 2);
  EXPECT_EQ(cmapTable.records[1].platformID, 1);
  EXPECT_EQ(cmapTable.records[2].encodingID, 1);
  languages.used[langunicode] = true;
  assignanycode(3, 0x1F600);
  buildcmaprecords();
  // With the Unicode platform flag and a supplementary code there are five records: (0,3) and
  // (0,4) first, (3,10) last.
  ASSERT_EQ(cmapTable.numTables, 5);
  EXPECT_EQ(cmapTable.records[1].platformID, 0);
  EXPECT_EQ(cmapTable.records[1].encodingID, 3);
  EXPECT_EQ(cmapTable.records[2].platformID, 0);
  EXPECT_EQ(cmapTable.records[2].encodingID, 4);
  EXPECT_EQ(cmapTable.records[5].platformID, 3);
  EXPECT_EQ(cmapTable.records[5].encodingID, 10);
}

TEST_F(CmapWriter, EveryUnicodeSubtableMapsTheSameCodes) {
  // Each map is saved with a supplementary code, so that both formats are written; the format 4
  // and format 12 subtables of both platforms must map the same BMP codes.
  using Codes = std::map<std::uint32_t, std::uint32_t>;
  struct Case {
    const char *what;
    std::function<void()> setup;
    Codes bmp;
  } cases[] = {
      // Read from a Macintosh subtable only (as DejaVu Sans has them): not in the Unicode ones.
      {"control codes of a new font",
       [] {
         for (std::uint32_t c : {0u, 8u, 29u}) assigncode(1, c);
         for (std::uint32_t c : {9u, 13u}) assigncode(2, c);
         assigncode(4, 0x41);
       },
       Codes{{0x41, 4}}},
      {"a control code mapped beyond them",
       [] {
         for (std::uint32_t c : {8u, 29u}) assigncode(1, c);
         assigncode(5, 1);
         assigncode(4, 0x41);
       },
       Codes{{1, 5}, {8, 1}, {29, 1}, {0x41, 4}}},
      // U+0000 in the reserved segment belongs to the Macintosh subtable.
      {"U+0000 on a glyph",
       [] {
         assigncode(1, 0);
         assigncode(5, 1);
         assigncode(4, 0x41);
       },
       Codes{{1, 5}, {0x41, 4}}},
      {"U+0000 from a Windows subtable",
       [] {
         // One segment puts U+0000 and U+0001 on glyphs 2 and 3.
         appendcodesegment(codeMap, 0, 1, 2);
         // The map is edited directly, so codemapedited follows the edit.
         codemapedited(codeMap);
         assigncode(4, 0x41);
       },
       Codes{{0, 2}, {1, 3}, {0x41, 4}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    resetallstate();
    clearcodemap();
    resetcodemap();
    numglyphs = 10;
    languages.used[langunicode] = true;
    c.setup();
    // Every case gets a supplementary code, so both formats are written on both platforms.
    assignanycode(6, 0x1F600);
    std::string cmap = writetable();
    for (auto [platform, encoding] : {std::pair{0, 3}, {3, 1}}) {
      Decoded d = decodeformat4(subtableof(cmap, platform, encoding));
      EXPECT_EQ(d.error, "");
      EXPECT_EQ(d.codes, c.bmp) << platform;
    }
    Codes all = c.bmp;
    // The format 12 subtables hold the BMP codes and the supplementary one.
    all[0x1F600] = 6;
    for (auto [platform, encoding] : {std::pair{0, 4}, {3, 10}}) {
      Decoded d = decodeformat12(subtableof(cmap, platform, encoding));
      EXPECT_EQ(d.error, "");
      EXPECT_EQ(d.codes, all) << platform;
    }
  }
}

std::uint32_t write14(OutputFile &f) { return writecmap14(f); }

TEST_F(CmapWriter, VariationSequencesAreWrittenSortedAndWithinTheFont) {
  numglyphs = 10;
  // Each entry is (selector, code, count of further codes, glyph).
  variationsequences = {
      {0xFE01, 0x41, 0, 3},
      {0xFE00, 0x42, 0, 4},
      {0xFE00, 0x41, 0, 12},  // past the font
      {0xFE00, 0x41, 0, 5},
      {0xFE00, 0x41, 0, 6},  // the same sequence again: the first stays
      {0xE0100, 0x4E01, 300, defaultglyph},
      {0xE0100, 0x4E00, 2, defaultglyph},
      {0xFE02, 0x43, 0, 11},  // nothing left of this selector
  };
  // Selectors come out in rising order, with codes rising under each. The sequence on glyph 12 and
  // the later duplicate are gone. The runs U+4E00 +2 and U+4E01 +300 merge into U+4E00..U+4F2D,
  // split at 255 further codes into U+4E00 +255 and U+4F00 +45. U+FE02 keeps nothing and gets no
  // record.
  EXPECT_EQ(hexbytes(written(write14)), hexbytes(format14({
                                            {0xFE00, {}, {{0x41, 5}, {0x42, 4}}},
                                            {0xFE01, {}, {{0x41, 3}}},
                                            {0xE0100, {{0x4E00, 255}, {0x4F00, 45}}, {}},
                                        })));
  buildcmaprecords();
  // A third record, (0,5), comes first.
  ASSERT_EQ(cmapTable.numTables, 3);
  EXPECT_EQ(cmapTable.records[1].platformID, 0);
  EXPECT_EQ(cmapTable.records[1].encodingID, 5);

  // Sequences only for glyphs the font no longer has: no subtable.
  variationsequences = {{0xFE00, 0x41, 0, 12}};
  // With no sequence left, the writer writes no bytes and no record is made for it.
  EXPECT_EQ(written(write14), "");
  buildcmaprecords();
  EXPECT_EQ(cmapTable.numTables, 2);
  variationsequences = {{0xFE00, 0x41, 0, 9}};
  // Sequences on glyphs at or past the new count are dropped: here glyph 9, with 9 glyphs.
  truncatevariationsequences(9);
  EXPECT_TRUE(variationsequences.empty());
}

// The Windows subtable a save writes of fixtures with edge cases maps what the open read: format
// 4 glyph numbers that wrapped modulo 65,536, a (3,1) map of control codes only in a font with
// the symbol code page bit (a Unicode font, so its control codes are written).
TEST_F(CmapWriter, TheWindowsSubtableOfEdgeCasesComesBackCodeForCode) {
  for (const char *fixture : {"cmap_wrap.ttf", "cmap_controlonly_symbolbit.ttf"}) {
    SCOPED_TRACE(fixture);
    SetUp();
    ASSERT_TRUE(readfixture(fixture));
    decidesymbolfont();
    // Whether control codes are written follows what was read from the font.
    const bool controls = controlcodesmapped();
    const auto bmp = expectedcodes(true, false, controls, false);
    ASSERT_GE(bmp.size(), 3u);
    // Only the written (3,1) subtable is read back, on its own.
    const std::string windows = subtableof(writetable(), 3, 1);
    ASSERT_FALSE(windows.empty());
    readcmapbytes(cmapof({{3, 1, windows}}));
    // The map read back must give the same codes on the font's glyphs.
    EXPECT_EQ(expectedcodes(true, false, controls, false), bmp);
  }
}

TEST_F(CmapWriter, AWrittenTableReadsBackAsTheSameMaps) {
  numglyphs = 300;
  std::mt19937 rng(99);
  // 400 BMP codes from U+0020 to U+301F go on glyphs 1 to 299.
  for (int i = 0; i < 400; ++i) assigncode(std::uint16_t(1 + rng() % 299), 32 + rng() % 0x3000);
  // 40 codes from U+10000 to U+3FFFF.
  for (int i = 0; i < 40; ++i) assignanycode(std::uint16_t(1 + rng() % 299), 0x10000 + rng() % 0x30000);
  languages.used[langunicode] = true;
  auto bmp = expectedcodes(true, false, false, false);
  auto high = expectedcodes(false, true, false, false);
  std::string cmap = writetable();
  // The whole written table is read back over the maps.
  readcmapbytes(cmap);
  EXPECT_EQ(expectedcodes(true, false, false, false), bmp);
  EXPECT_EQ(expectedcodes(false, true, false, false), high);
}

// The outside judge: a font whose cmap this writer made passes the sanitizer, which keeps every
// subtable it takes (it drops the others without a word). Of the subtables the writer makes it
// takes all but the Unicode platform's format 12, which it drops from every font.
TEST_F(CmapWriter, WrittenTablesPassTheSanitizerWhole) {
  // The test is skipped when the sanitizer command is not found.
  if (std::system("command -v ots-sanitize > /dev/null 2>&1") != 0) GTEST_SKIP() << "ots-sanitize is not installed";
  ASSERT_TRUE(readfixture("basic.ttf"));
  // U+0000 goes on glyph 1, so the segment kept for it holds a glyph.
  assigncode(1, 0);
  // Lists a table's records as (platform, encoding) pairs, in order.
  auto records = [](const std::string &cmap) {
    std::vector<std::pair<int, int>> r;
    for (std::uint16_t i = 0; i < getbe16(cmap, 2); ++i) r.emplace_back(getbe16(cmap, 4 + 8 * i), getbe16(cmap, 6 + 8 * i));
    return r;
  };
  for (bool high : {false, true}) {
    // The supplementary code stays for the later passes, since the state is not reset between
    // them.
    if (high) assignanycode(7, 0x1F600);
    for (bool unicode : {false, true}) {
      SCOPED_TRACE(std::to_string(high) + std::to_string(unicode));
      languages.used[langunicode] = unicode;
      // The fixture's tables, with the written cmap in place of its own.
      Sfnttables font = parsesfnt(readbytes(fixturepath("basic.ttf")));
      const std::string cmap = writetable();
      font.set("cmap", cmap);
      tree.write("judged.ttf", buildsfnt(font));
      std::string cmd = "ots-sanitize " + tree.file("judged.ttf") + " " + tree.file("out.ttf") + " > " +
                        tree.file("ots.txt") + " 2>&1";
      // The sanitizer must accept the font; its output is shown when it does not.
      ASSERT_EQ(std::system(cmd.c_str()), 0) << tree.read("ots.txt");
      const std::string kept = parsesfnt(tree.read("out.ttf")).get("cmap");
      auto expected = records(cmap);
      // Every record but (0,4) must be kept.
      std::erase(expected, std::make_pair(0, 4));
      EXPECT_EQ(records(kept), expected);
      if (unicode) {
        // The kept (0,3) subtable must map what the written (3,1) subtable maps.
        EXPECT_EQ(decodeformat4(subtableof(kept, 0, 3)).codes, decodeformat4(subtableof(cmap, 3, 1)).codes);
        if (high) {
          // The writer gives the (0,4) and (3,10) subtables the same bytes.
          EXPECT_EQ(subtableof(cmap, 0, 4), subtableof(cmap, 3, 10));
        }
      }
    }
  }
}

}  // namespace
