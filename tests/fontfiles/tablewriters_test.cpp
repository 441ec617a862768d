// The table writers: glyf and loca from store records (byte-exact cases, composites, raw glyf
// records, damaged records), kern subtables, name strings, vmtx after glyphs were added or cut,
// and copies from the source font.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "fontfiles/glyfwriter.h"
#include "fontfiles/sfntreader.h"
#include "fontfiles/sfntwriter.h"
#include "fontfiles/tablewriters.h"
#include "glyphfixture.h"
#include "model/binio.h"
#include "model/kerning.h"
#include "model/names.h"
#include "model/tables.h"
#include "savedfont.h"
#include "sfntbuild.h"
#include "testsupport.h"

namespace {

std::string hex(const std::string &s) { return hexbytes(s); }

// Each value becomes one char, so expected tables can be written as plain byte numbers; values
// above 0x7F still give the same byte.
std::string bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s += char(b);
  return s;
}

class TableWriters : public ::testing::Test {
 protected:
  // The writers read and write shared global tables (loca, tabledir, nameTable, kern pairs), so
  // every test starts from reset state.
  void SetUp() override { resetallstate(); }

  // An output directory holding these tags only.
  void directory(std::initializer_list<const char *> tags) {
    // Directory entries are numbered from 1, so entry 0 is left alone and only 1..maxtables are
    // cleared.
    for (std::uint32_t i = 1; i <= maxtables; ++i) zerobytes(tabledir[i]);
    dircount = 0;
    // Pre-increment puts the first tag in entry 1; each tag is copied as exactly four bytes with
    // no terminator.
    for (const char *t : tags) std::memcpy(tabledir[++dircount].tag, t, 4);
  }

  // Runs a writer on a new file and gives back what it wrote.
  template <class F>
  std::string run(F writer) {
    std::string path = tree.file("out.bin");
    OutputFile f;
    f.create(path);
    writer(f);
    f.close();
    // The bytes are read back only after close, so the returned string holds everything the writer
    // put out.
    return readbytes(path);
  }

  // Writes the glyf table with glyf as the only directory entry; the writer's return value is the
  // table length, passed back through `length` when it is given.
  std::string glyf(std::uint32_t *length = nullptr) {
    directory({"glyf"});
    std::uint32_t n = 0;
    std::string out = run([&](OutputFile &f) { n = writeglyftable(f); });
    if (length) *length = n;
    return out;
  }

  // A source font file of these tables, as the writer's copies see it.
  void source(const Sfnttables &tables) { setsourcefont(tree.file("source.ttf"), tables); }

  TempTree tree;
};

// Three points whose deltas are x 0, +100, 0 and y 0, 0, +300, so they exercise the
// same-as-previous, short positive and word forms.
std::vector<Tentry> triangle() { return {{0, 0}, {100, 0}, {100, 300}}; }

TEST_F(TableWriters, SimpleGlyphPacksEveryPointWithItsOwnFlag) {
  startfixturefont(tree.path(), 1);
  putquadglyph(0, {triangle()});
  std::uint32_t length = 0;
  // Trace: point 0 has x and y the same, so its flag is 0x01|0x10|0x20 = 0x31; point 1 has x +100
  // short positive, so 0x33; point 2 has y +300 as a word, so 0x11; 10 + 2 + 2 + 3 + 1 + 2 = 20
  // bytes.
  std::string out = glyf(&length);
  // Header, end point 2, no instructions, flags 31 33 11, x 100, y 300.
  EXPECT_EQ(hex(out), hex(bytes({0, 1, 0, 0, 0, 0, 0, 0x64, 1, 0x2C, 0, 2, 0, 0, 0x31, 0x33, 0x11, 0x64, 1, 0x2C})));
  EXPECT_EQ(length, 20u);
  // Format 1 means long offsets, so loca.longoffsets holds the glyph starts, with one more entry
  // closing the last glyph.
  EXPECT_EQ(loca.format, 1);
  EXPECT_EQ(loca.longoffsets[0], 0u);
  EXPECT_EQ(loca.longoffsets[1], 20u);
}

TEST_F(TableWriters, CoordinateDeltasTakeTheirShortestForm) {
  startfixturefont(tree.path(), 1);
  // Off-curve flags stay off-curve; stored flag bits other than on-curve are dropped.
  putquadglyph(0, {{{-255, 0, 0x37}, {-255, -256, 0x00}, {1000, -1, 0xF1}}});
  hmtx.hmetrics[0].lsb = -255;  // its origin line at x = 0
  std::string out = glyf();
  // Skips the 10-byte header, the end-point word and the instruction-length word.
  std::string points = out.substr(14);
  // x: -255 short negative, 0 same, +1255 word; y: 0 same, -256 word, +255 short positive.
  EXPECT_EQ(hex(points), hex(bytes({0x23, 0x10, 0x25, 0xFF, 0x04, 0xE7, 0xFF, 0x00, 0xFF, 0})));
}

TEST_F(TableWriters, LocaIsLongAndEmptyGlyphsHaveNoBytes) {
  startfixturefont(tree.path(), 3);
  putquadglyph(0, {triangle()});
  putquadglyph(2, {triangle(), {{5, 5}, {6, 7}}});
  // Starts as short format, so the check below shows the writer itself switches to long offsets.
  loca.format = 0;
  std::uint32_t length = 0;
  glyf(&length);
  EXPECT_EQ(loca.format, 1);
  EXPECT_EQ(loca.longoffsets[0], 0u);
  EXPECT_EQ(loca.longoffsets[1], 20u);
  // Glyph 1 has no outline, so its start equals the next glyph's start and it takes no bytes.
  EXPECT_EQ(loca.longoffsets[2], 20u);
  EXPECT_EQ(loca.longoffsets[3], length);
  // Glyph 2 is padded, so the table length stays a multiple of four.
  EXPECT_EQ(length % 4, 0u);
}

TEST_F(TableWriters, InstructionsAreWrittenOnlyWhileKept) {
  startfixturefont(tree.path(), 1);
  putquadglyph(0, {triangle()}, "\xAA\xBB");
  std::string dropped = glyf();
  // Offset 12 is the instruction length, after the 10-byte header and the one end-point word; it
  // is zero while hinting is not kept.
  EXPECT_EQ(hex(dropped.substr(12, 2)), "00 00");
  fontInfo.tableKeepFlags[keephinting] = keepall;
  std::string kept = glyf();
  // With hinting kept, the length 2 and the two bytes come first and the flags move from offset 14
  // to 16.
  EXPECT_EQ(hex(kept.substr(12, 4)), "00 02 AA BB");
  EXPECT_EQ(hex(kept.substr(16, 3)), "31 33 11");
}

TEST_F(TableWriters, ContoursWithoutEntriesAreLeftOut) {
  startfixturefont(tree.path(), 2);
  putquadglyph(0, {{}, triangle(), {}});
  putquadglyph(1, {{}});
  std::string out = glyf();
  // numberOfContours counts only the one non-empty contour, and its end point is 2.
  EXPECT_EQ(hex(out.substr(0, 2)), "00 01");
  EXPECT_EQ(hex(out.substr(10, 2)), "00 02");
  EXPECT_EQ(loca.longoffsets[1], loca.longoffsets[2]) << "a glyph of empty contours is empty";
}

TEST_F(TableWriters, CompositesAreWrittenInTheirSmallestConsistentForm) {
  startfixturefont(tree.path(), 4);
  putquadglyph(0, {triangle()});
  putquadglyph(1, {triangle()});
  fontInfo.tableKeepFlags[keephinting] = keepall;
  // MORE_COMPONENTS stored on the last component and missing on the first; an offset that no
  // longer fits a byte; stray bits outside the component flags.
  putcompositerecord(2, {makecomponent(0, 10, 20, 0x0002 | 0x4000), makecomponent(1, 300, -400, 0x0002 | 0x0020)},
                     "\x01\x02\x03\x04");
  // Three transform flags at once: the matrix wins, in the glyf order xscale, scale01, scale10,
  // yscale. Point-number arguments in bytes.
  putcompositerecord(3, {makecomponent(0, 0, 0, 0x0002 | 0x0080 | 0x0040 | 0x0008, 0x4000, 0x1000, 0x2000, 0x3000),
                         makecomponent(1, -56, 3, 0x0040, 0x2000, 0, 0, 0x6000)});
  std::string out = glyf();
  std::string c2 = out.substr(loca.longoffsets[2], loca.longoffsets[3] - loca.longoffsets[2]);
  // FF FF is numberOfContours -1, the composite marker.
  EXPECT_EQ(hex(c2.substr(0, 2)), "FF FF");
  // The component flags are rebuilt: 0x0020 goes on every component but the last, 0x0001 is set
  // only where an argument needs a word (300 and -400 do), 0x0100 goes on the last component while
  // hinting is kept, and 0x4000 is dropped. 10 + 6 + 8 + 6 = 30 bytes, padded to 32.
  EXPECT_EQ(hex(c2.substr(10)),
            hex(bytes({0x00, 0x22, 0, 0, 10, 20,                     // MORE_COMPONENTS, byte arguments
                       0x01, 0x03, 0, 1, 0x01, 0x2C, 0xFE, 0x70,     // words, WE_HAVE_INSTRUCTIONS
                       0, 4, 1, 2, 3, 4, 0, 0})));                   // instructions, padding
  std::string c3 = out.substr(loca.longoffsets[3], loca.longoffsets[4] - loca.longoffsets[3]);
  // 0x00A2 keeps only 0x0080 of the three transform bits; the four values come out as 0x4000,
  // 0x2000, 0x1000, 0x3000. The second component has no 0x0002, so -56 and 3 go out as bytes C8
  // 03, followed by its x and y scales. 10 + 14 + 10 = 34 bytes, padded to 36.
  EXPECT_EQ(hex(c3.substr(10)),
            hex(bytes({0x00, 0xA2, 0, 0, 0, 0, 0x40, 0, 0x20, 0, 0x10, 0, 0x30, 0,  // 2x2 only
                       0x00, 0x40, 0, 1, 0xC8, 3, 0x20, 0, 0x60, 0, 0, 0})));      // x and y scale
}

TEST_F(TableWriters, CompositeInstructionsFollowTheLastComponentOnly) {
  startfixturefont(tree.path(), 2);
  putquadglyph(0, {triangle()});
  putcompositerecord(1, {makecomponent(0, 0, 0, 0x0002), makecomponent(0, 5, 5, 0x0002)}, "\x01\x02\x03\x04");
  std::string dropped = glyf();
  std::string c = dropped.substr(loca.longoffsets[1]);
  // The first component keeps its arguments in bytes and gets MORE_COMPONENTS.
  EXPECT_EQ(hex(c.substr(10, 2)), "00 22");
  EXPECT_EQ(hex(c.substr(16, 2)), "00 02") << "no instructions unless they are kept";
  // 10 + 6 + 6 = 22 bytes with no instructions, padded to 24.
  EXPECT_EQ(loca.longoffsets[2] - loca.longoffsets[1], 24u);
}

TEST_F(TableWriters, RawGlyfRecordsAreDecodedBeforeTheyAreWritten) {
  startfixturefont(tree.path(), 1);
  // Kind 0x80: end points, then packed points with a repeated flag and a same-x run.
  putrecordbytes(0, bytes({0x80, 0, 2, 0x31, 0x3B, 1, 0x64, 0x64}));
  Tglyphdata &e = glyphentry(0);
  // These entry fields are set to match what the record holds: one contour, three points, x
  // reaching 200.
  e.glyf.numberOfContours = 1;
  e.glyf.xMax = 200;
  e.pointcount = 3;
  std::string out = glyf();
  // Points (0,0), (100,0), (200,0): written again one flag per point.
  EXPECT_EQ(hex(out.substr(10)), hex(bytes({0, 2, 0, 0, 0x31, 0x33, 0x33, 0x64, 0x64, 0})));
}

TEST_F(TableWriters, AnEmptyRecordIsAnEmptyGlyphWhateverItsEntrySays) {
  startfixturefont(tree.path(), 2);
  putquadglyph(1, {triangle()});
  putrecordbytes(0, "");
  // The entry claims three contours, but the empty record decides, so glyph 0 takes no bytes.
  glyphentry(0).glyf.numberOfContours = 3;
  glyf();
  EXPECT_EQ(loca.longoffsets[0], 0u);
  EXPECT_EQ(loca.longoffsets[1], 0u);
  EXPECT_EQ(loca.longoffsets[2], 20u);
}

TEST_F(TableWriters, ARecordThatDisagreesWithItsEntryStopsTheSaveAtItsGlyph) {
  struct Case {
    const char *what;
    std::function<void()> damage;
  } cases[] = {
      {"more contours than the record holds", [] { glyphentry(1).glyf.numberOfContours = 2; }},
      {"instructions past the record", [] { glyphentry(1).instructionlength = 500; }},
      {"components past the record", [] { glyphentry(1).componentcount = 3; }},
      {"cubic record", [] { putrecordbytes(1, bytes({7, 0, 0})); }},
      {"raw record cut short", [] {
         putrecordbytes(1, bytes({0x80, 0, 5, 0x01}));
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from reset state, so damage from an earlier case cannot carry over.
    resetallstate();
    startfixturefont(tree.path(), 2);
    putquadglyph(1, {triangle()});
    c.damage();
    // In every case the writer throws IoError and leaves stage at the same value, as checked on
    // the next line.
    EXPECT_THROW(glyf(), IoError);
    EXPECT_EQ(stage, 2002);
  }
}

TEST_F(TableWriters, AFontWithoutOutlinesGetsOneZeroByteOfGlyf) {
  startfixturefont(tree.path(), 4);
  std::uint32_t length = 0;
  std::string out = glyf(&length);
  // With no glyph bytes at all, the table still gets one zero byte, while every loca offset stays
  // 0.
  EXPECT_EQ(length, 1u);
  EXPECT_EQ(out, std::string(1, '\0'));
  for (std::uint32_t i = 0; i <= 4; ++i) EXPECT_EQ(loca.longoffsets[i], 0u);
}

TEST_F(TableWriters, KernSubtableSearchFields) {
  startfixturefont(tree.path(), 20);
  for (std::uint16_t i = 0; i < 10; ++i) {
    Tkernpair p{i, std::uint16_t(i + 1), std::int16_t(-10 * i)};
    addkernpair(p);
  }
  // Right glyph 25 is past the font's 20 glyphs.
  Tkernpair beyond{5, 25, 7};
  addkernpair(beyond);
  directory({"kern"});
  std::uint32_t length = 0;
  std::string out = run([&](OutputFile &f) { EXPECT_TRUE(writekerntable(f, length)); });
  // A 4-byte table header, a 14-byte subtable header and 10 pairs of 6 bytes each.
  ASSERT_EQ(length, 4u + 14u + 60u) << "the pair past the glyphs is not written";
  // Table version 0 and one subtable, then subtable version 0, length 74, coverage 1, nPairs 10,
  // searchRange 48 (6 × 8), entrySelector 3 and rangeShift 12 (60 − 48).
  EXPECT_EQ(hex(out.substr(0, 18)), hex(bytes({0, 0, 0, 1, 0, 0, 0, 74, 0, 1, 0, 10, 0, 48, 0, 3, 0, 12})));
  // The first pair is left 0, right 1, value 0.
  EXPECT_EQ(hex(out.substr(18, 6)), hex(bytes({0, 0, 0, 1, 0, 0})));
  EXPECT_EQ(kernHeader.nPairs, 10);
}

TEST_F(TableWriters, KernSplitsLargeListsIntoSubtablesTheirLengthsHold) {
  startfixturefont(tree.path(), 200);
  for (std::uint16_t l = 0; l < 125; ++l)
    for (std::uint16_t r = 0; r < 200; ++r) {
      Tkernpair p{l, r, std::int16_t(l - r)};
      addkernpair(p);
    }
  // 125 × 200 pairs, added in left-then-right order.
  ASSERT_EQ(nkernpairs, 25000);
  directory({"kern"});
  std::uint32_t length = 0;
  std::string out = run([&](OutputFile &f) { EXPECT_TRUE(writekerntable(f, length)); });
  ASSERT_EQ(out.size(), length);
  EXPECT_EQ(getbe16(out, 2), 3);
  std::size_t at = 4;
  std::uint32_t total = 0;
  // A subtable length is a 16-bit field: 14 + 6 × 10920 = 65534 fits, and one more pair would need
  // 65540. So 25000 pairs split as 10920, 10920 and 3160.
  for (std::uint32_t n : {10920u, 10920u, 3160u}) {
    EXPECT_EQ(getbe16(out, at + 2), 14 + 6 * n);
    EXPECT_EQ(getbe16(out, at + 6), n);
    std::uint32_t p = 1, e = 0;
    // p is the largest power of two not above n; for 10920 that is 8192 with e = 13, so
    // searchRange is 49152 and rangeShift is 65520 − 49152 = 16368.
    while (p * 2 <= n) {
      p *= 2;
      ++e;
    }
    EXPECT_EQ(getbe16(out, at + 8), 6 * p);
    EXPECT_EQ(getbe16(out, at + 10), e);
    EXPECT_EQ(getbe16(out, at + 12), 6 * n - 6 * p);
    // The pairs go on in order across the subtables.
    std::uint32_t first = getbe16(out, at + 14) * 200u + getbe16(out, at + 16);
    EXPECT_EQ(first, total);
    total += n;
    at += 14 + 6 * std::size_t(n);
  }
  EXPECT_EQ(at, out.size());
}

TEST_F(TableWriters, NameStringsByPlatformWidth) {
  // Records are numbered from 1, like the table directory.
  nnames = 3;
  zerobytes(nameTable.records[1]);
  nameTable.records[1].platformID = 3;
  nameTable.records[1].encodingID = 1;
  nameTable.records[1].languageID = 0x409;
  nameTable.strings[1] = u"Ab";
  zerobytes(nameTable.records[2]);
  nameTable.records[2].platformID = 1;
  nameTable.strings[2] = u"Ab";
  // A Macintosh string keeps its bytes, whatever they are.
  zerobytes(nameTable.records[3]);
  nameTable.records[3].platformID = 1;
  nameTable.strings[3] = std::u16string{u'\u00E9', u'\u00A9', u'x'};
  std::uint32_t n = 0;
  std::string out = run([&](OutputFile &f) { n = writenamestrings(f); });
  // The platform 3 string is written as UTF-16 big-endian (4 bytes); each platform 1 character is
  // written as its low byte only (1 byte each).
  EXPECT_EQ(hex(out), "00 41 00 62 41 62 E9 A9 78");
  EXPECT_EQ(n, 9u);
  // Offsets run on in storage order: 0, then 4, then 6, for 9 bytes in all.
  EXPECT_EQ(nameTable.records[1].offset, 0);
  EXPECT_EQ(nameTable.records[1].length, 4);
  EXPECT_EQ(nameTable.records[2].offset, 4);
  EXPECT_EQ(nameTable.records[2].length, 2);
  EXPECT_EQ(nameTable.records[3].offset, 6);
  EXPECT_EQ(nameTable.records[3].length, 3);
}

TEST_F(TableWriters, NameStringsAreStoredOnceEachAndTheRecordsBeyondTheOffsetsAreNamed) {
  // Four records of one 30,000-character text and one of another: stored once each.
  nnames = 5;
  for (std::uint32_t i = 1; i <= 5; ++i) {
    zerobytes(nameTable.records[i]);
    nameTable.records[i].platformID = 3;
    nameTable.records[i].encodingID = 1;
    nameTable.records[i].languageID = std::uint16_t(0x409 + i);
    nameTable.records[i].nameID = 13;
    nameTable.strings[i] = std::u16string(30000, i == 3 ? u'y' : u'x');
  }
  std::uint32_t n = 0;
  run([&](OutputFile &f) { n = writenamestrings(f); });
  // Each 30,000-character string is 60,000 UTF-16 bytes; the four x strings share offset 0 and the
  // y string starts at 60,000, so 120,000 bytes in all.
  EXPECT_EQ(n, 120000u);
  for (std::uint32_t i = 1; i <= 5; ++i) {
    EXPECT_EQ(nameTable.records[i].offset, i == 3 ? 60000 : 0) << i;
    EXPECT_EQ(nameTable.records[i].length, 60000) << i;
  }
  // A third text would start 120,000 bytes into the storage: the save fails and says which
  // records, not where the offset wrapped.
  nameTable.strings[4] = std::u16string(30000, u'z');
  // Only record 4 gets name ID 0, so the message below can show that this record alone is blamed.
  nameTable.records[4].nameID = 0;
  try {
    run([&](OutputFile &f) { writenamestrings(f); });
    ADD_FAILURE() << "no error";
  } catch (const IoError &e) {
    // Language 0x409 + 4 is 0x040D, which picks out record 4.
    EXPECT_NE(std::string(e.what()).find("name ID 0 (platform 3 encoding 1 language 0x040D)"),
              std::string::npos)
        << e.what();
    EXPECT_EQ(std::string(e.what()).find("name ID 13"), std::string::npos) << e.what();
  }
}

// A source whose vmtx has `longs` long metrics (advance 1000 + i, bearing i) and bearings
// 100 + i for the rest of `glyphs` glyphs.
void vmtxsource(Sfnttables &t, std::uint32_t glyphs, std::uint32_t longs) {
  std::string v;
  // Long metrics are 4 bytes each and the bearings after them 2 bytes each, all big-endian.
  for (std::uint32_t i = 0; i < longs; ++i) v += be16s(1000 + i) + be16s(i);
  for (std::uint32_t i = longs; i < glyphs; ++i) v += be16s(100 + i);
  t.set("vmtx", v);
  // The vmtx has a vhea beside it, here all zero bytes.
  t.set("vhea", std::string(36, '\0'));
}

TEST_F(TableWriters, VmtxTakesOnlyTheSourceGlyphsStillThere) {
  struct Case {
    const char *what;
    std::uint32_t longs, glyphsnow, intact;
    std::string expect;
  } cases[] = {
      {"glyphs added", 2, 7, 5,
       be16s(1000) + be16s(0) + be16s(1001) + be16s(1) + be16s(102) + be16s(103) + be16s(104) + be16s(800) +
           be16s(800)},
      {"glyphs cut: no bearings of glyphs that are gone", 2, 3, 3,
       be16s(1000) + be16s(0) + be16s(1001) + be16s(1) + be16s(102)},
      {"cut and added again: the new glyphs get bearings of their own", 2, 5, 3,
       be16s(1000) + be16s(0) + be16s(1001) + be16s(1) + be16s(102) + be16s(800) + be16s(800)},
      {"all long metrics, glyphs cut", 5, 4, 4,
       be16s(1000) + be16s(0) + be16s(1001) + be16s(1) + be16s(1002) + be16s(2) + be16s(1003) + be16s(3)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    resetallstate();
    Sfnttables t;
    vmtxsource(t, 5, c.longs);
    source(t);
    // numglyphs is the count now, while the source vmtx still describes 5 glyphs.
    numglyphs = static_cast<std::uint16_t>(c.glyphsnow);
    setsourcecountword(5);
    intactglyphs = static_cast<std::uint16_t>(c.intact);
    nvmetrics = static_cast<std::uint16_t>(c.longs);
    fontInfo.usWinAscent = 900;
    for (std::uint32_t i = 0; i < c.glyphsnow; ++i) glyphentry(i).glyf.yMax = 100;
    std::uint32_t length = 0;
    std::string out = run([&](OutputFile &f) { EXPECT_TRUE(writevmtxtable(f, length)); });
    EXPECT_EQ(hex(out), hex(c.expect));
    EXPECT_EQ(length, out.size());
    // The count of long metrics never exceeds the glyphs now in the font: 5 long metrics with 4
    // glyphs give 4.
    EXPECT_EQ(vmtxlongmetrics(), std::min(c.longs, c.glyphsnow));
  }
}

TEST_F(TableWriters, CopiesTakeTheSourceTableWholeOrFail) {
  Sfnttables t;
  t.set("PCLT", "0123456789");
  t.set("VDMX", "abcd");
  source(t);
  directory({"PCLT", "hdmx"});
  std::uint32_t length = 0;
  std::string out = run([&](OutputFile &f) {
    // Four leading bytes, so the recorded offset shows it comes from the file position and not
    // from zero.
    f.zeros(4);
    EXPECT_TRUE(copysourcetable(f, length, "PCLT"));
    // A copy needs the tag both in the source and in the output directory; hdmx and VDMX each lack
    // one of these.
    EXPECT_FALSE(copysourcetable(f, length, "hdmx")) << "not in the source";
    EXPECT_FALSE(copysourcetable(f, length, "VDMX")) << "not in the output directory";
  });
  EXPECT_EQ(out.substr(4), "0123456789");
  EXPECT_EQ(length, 10u);
  // The copy fills in its own directory entry, PCLT in entry 1.
  EXPECT_EQ(tabledir[1].offset, 4u);
  EXPECT_EQ(tabledir[1].length, 10u);

  std::uint32_t running = 5;
  std::string part = run([&](OutputFile &f) {
    // Bytes 2..4 of the table are copied and running grows by the 3 bytes written; the second call
    // reaches byte 11 of a 10-byte table, so it fails and running stays 8.
    EXPECT_TRUE(copysourcetablepart(f, 2, 3, running, "PCLT"));
    EXPECT_FALSE(copysourcetablepart(f, 8, 3, running, "PCLT")) << "past the table";
  });
  EXPECT_EQ(part, "234");
  EXPECT_EQ(running, 8u);

  // A directory record that points past the end of the source file.
  sourceDirectory(1).length = 100000;
  EXPECT_FALSE(copysourcetablepart(*std::make_unique<OutputFile>(), 0, 50000, running, "PCLT"));
  // No source file at all.
  sourcefile = tree.file("gone.ttf");
  EXPECT_FALSE(copysourcetablepart(*std::make_unique<OutputFile>(), 0, 1, running, "VDMX"));
}

}  // namespace
