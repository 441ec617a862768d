// Encoding tables: the data-file readers on small fixture folders, the compiled-in tables,
// the OS/2 bits, the caret slope and accented names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/encoding.h"
#include "model/names.h"
#include "model/tables.h"
#include "testsupport.h"

namespace {

// The source tree: from the test environment, else from where this file was compiled.
std::filesystem::path sourceroot() {
  // Tests may be run from any directory, so the data folder comes from the test environment first;
  // otherwise three parent steps from this file's path (file, model, tests) reach the source root.
  if (const char *src = std::getenv("VORN_SOURCE_DIR")) return src;
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

// Every test starts from reset global state, with the encoding readers pointed at a fresh
// temporary tree. The readers therefore see only the files that the test itself writes.
class Encoding : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    setencodingdatafolder(tree.path());
  }
  // The reset is repeated after each test so the tables these tests load never reach the plain
  // TEST cases further down.
  void TearDown() override { resetallstate(); }
  // Data files go under enc/ in the temporary tree, the folder the readers look in below the one
  // set in SetUp.
  void write(const std::string &name, const std::string &text) { tree.write("enc/" + name, text); }
  TempTree tree;
};

TEST_F(Encoding, UnicodeBlocksFileFieldsDefaultsAndDamage) {
  // Each line holds a 3-digit OS/2 bit, a 3-character tag, and the first and last codes as 4 hex
  // digits, then a name ending at a dot. For example "000 001 0000 007F Basic Latin." gives bit 0,
  // tag 001 and codes 0 to 0x7F.
  write("UENC.dat",
        "0000010000007FBasic Latin.\n"
        "999002008000FFNo bit. trailing text\n"
        "xyz0030100017FBad bit text\n"   // a bit that is not a number: none
        "004004GGGG02AFbad first code\n"  // a block without codes
        "005005030002FFlast before first\n"  // the same
        "\n"                               // and an empty one: one block a line
        "006006A000A4CFNo dot at all");
  loadunicodeblocks();
  // There are seven lines, counting the blank one, so there are seven blocks. Tables are 1-based.
  ASSERT_EQ(scripts.nblocks, 7);
  EXPECT_EQ(scripts.blocks[1].name, "Basic Latin");
  EXPECT_EQ(scripts.blocks[1].os2bit, 0);
  // The count is last - first + 1, here 0x7F - 0 + 1 = 128.
  EXPECT_EQ(scripts.blocks[1].count, 128);
  EXPECT_EQ(std::string(scripts.blocks[1].tag), "001");
  EXPECT_EQ(scripts.blocks[2].name, "No bit");
  EXPECT_EQ(scripts.blocks[2].os2bit, noos2bit);
  EXPECT_EQ(scripts.blocks[3].os2bit, noos2bit);
  EXPECT_EQ(scripts.blocks[3].name, "Bad bit text");
  // A range that cannot be read, or that ends before it starts, leaves count, first and last all
  // at zero rather than dropping the line.
  for (int b : {4, 5, 6}) {
    EXPECT_EQ(scripts.blocks[b].count, 0) << b;
    EXPECT_EQ(scripts.blocks[b].first, 0) << b;
    EXPECT_EQ(scripts.blocks[b].last, 0) << b;
  }
  EXPECT_EQ(scripts.blocks[4].name, "bad first code");
  EXPECT_EQ(scripts.blocks[6].name, "");
  EXPECT_EQ(scripts.blocks[7].name, "No dot at all");
  EXPECT_EQ(scripts.blocks[7].first, 0xA000);
  EXPECT_EQ(scripts.blocks[7].last, 0xA4CF);
  EXPECT_EQ(std::string(scripts.blocks[7].tag), "006");
}

// Every data-file line is one entry, readable or not: a damaged line never renumbers the entries
// after it (page 4 stays the Macintosh character set, sample font 3 stays the third line).
TEST_F(Encoding, DamagedLinesKeepTheirEntries) {
  write("PAGE.dat", "000P01Latin 1.\n\n\x01\x02\x03\n029P04Macintosh.\n");
  // Page table lines hold a 3-digit class, a 3-digit decimal code, a 4-hex-digit Unicode value and
  // a name. "0001280000" maps code 128 to 0, and the "Broken" line becomes an entry with no code.
  write("P04.spt", "01\n0001280000\n00012900C4Adieresis.\nxxxyyyzzzzBroken.\n00013100C9Eacute.\n");
  // Sample-font lines hold a 2-digit number, a 3-digit size and names ending at dots.
  write("ufonts.dat", "01090First.\n\n03012Third.\n");
  // Page 4 of the page list is what fills macpage, as the checks below show.
  initencodingtables();
  ASSERT_EQ(scripts.npages, 4);
  EXPECT_EQ(scripts.pages[4].name, "Macintosh");
  EXPECT_EQ(scripts.pages[2].name, "");
  EXPECT_EQ(macpage[129], 0x00C4);
  EXPECT_EQ(macpage[131], 0x00C9);
  EXPECT_EQ(macpage[128], 0);
  ASSERT_TRUE(loadblocktable(4, 0));
  EXPECT_EQ(blocktable.count, 4);
  // Code 131 lands on entry 4 because the broken line before it still used entry 3.
  EXPECT_EQ(blocktable.codeentry[131], 4);
  EXPECT_EQ(blocktable.names[3], "Broken");
  EXPECT_EQ(blocktable.unicodes[3], 0);
  loadblockfonts();
  ASSERT_EQ(ufonts.count, 3);
  EXPECT_EQ(ufonts.name1[3], "Third");
  // A blank line gives size 90, the same default an unreadable size gets in SampleFontsFile.
  EXPECT_EQ(ufonts.size[2], 90);
}

// Each file gets 200 readable lines, so every reader reaches its cap. Lines past the cap must be
// ignored, not written past the table.
TEST_F(Encoding, ReadersStopAtTheirCaps) {
  std::string blocks, pages, fonts;
  for (int i = 0; i < 200; ++i) {
    blocks += "999001" + std::string("00000001") + "B.\n";
    pages += "999P01Page.\n";
    fonts += "01012Font.\n";
  }
  write("UENC.dat", blocks);
  write("PAGE.dat", pages);
  write("ufonts.dat", fonts);
  loadunicodeblocks();
  loadcodepages();
  loadblockfonts();
  EXPECT_EQ(scripts.nblocks, maxblocks);
  EXPECT_EQ(scripts.npages, maxcodepages);
  // The sample-font table stops at 99 entries.
  EXPECT_EQ(ufonts.count, 99);
}

// With no data files at all, every table stays empty and every lookup fails. The one exception is
// the sample fonts, which fall back to a single built-in entry.
TEST_F(Encoding, MissingFilesLeaveEmptyTables) {
  loadunicodeblocks();
  loadcodepages();
  EXPECT_EQ(scripts.nblocks, 0);
  EXPECT_EQ(scripts.npages, 0);
  EXPECT_FALSE(loadblocknames(1));
  EXPECT_FALSE(loadblocktable(1, 0));
  EXPECT_EQ(codefromglyphlist("A"), 0);
  loadblockfonts();
  ASSERT_EQ(ufonts.count, 1);
  EXPECT_EQ(ufonts.name1[1], "Times New Roman");
  EXPECT_EQ(ufonts.size[1], 90);
}

TEST_F(Encoding, SampleFontsFile) {
  write("ufonts.dat", "01090DejaVu Sans.FreeSans.\n02xxxNoto Sans.\n03012\n");
  loadblockfonts();
  ASSERT_EQ(ufonts.count, 3);
  EXPECT_EQ(ufonts.name1[1], "DejaVu Sans");
  EXPECT_EQ(ufonts.name2[1], "FreeSans");
  EXPECT_EQ(ufonts.size[1], 90);
  EXPECT_EQ(ufonts.name1[2], "Noto Sans");
  EXPECT_EQ(ufonts.name2[2], "");
  EXPECT_EQ(ufonts.size[2], 90);  // not a number
  EXPECT_EQ(ufonts.size[3], 12);
  EXPECT_EQ(ufonts.name1[3], "");
}

TEST_F(Encoding, BlockNamesPositionsCapsAndDamage) {
  // Block 2 is larger than the 1,300 names a table holds.
  write("UENC.dat", "000001004100FFSmall.\n999002400049FFLarge.\n");
  // Positions are code - first + 1, so 0x41 to 0x43 fill positions 1 to 3. Codes 0x30 and 0x100
  // fall outside 0x41..0xFF and are skipped, as is the unreadable code "XYZW".
  write("001.spt",
        "07\n"
        "0000041A.\n"
        "0030042B.ignored\n"
        "0000030before the block.\n"   // a code before the block: skipped
        "zzz0043C\n"                   // class not a number: 0; name to the line's end
        "0000100past the block.\n"
        "000XYZWbad code.\n");
  // The unreadable header "xx" comes back as 1 in the check at 562.
  std::string large = "xx\n";
  for (unsigned code = 0x4000; code <= 0x49FF; code += 0x100) {
    char line[32];
    // One name every 0x100 codes gives positions 1, 0x101, 0x201 and so on. Only the first six, up
    // to 0x501 = 1281, are within the 1,300 cap.
    std::snprintf(line, sizeof line, "000%04Xn%04X.\n", code, code);
    large += line;
  }
  write("002.spt", large);
  loadunicodeblocks();
  ASSERT_TRUE(loadblocknames(1));
  EXPECT_EQ(blocktable.header, 7);
  EXPECT_EQ(blocktable.names[1], "A");
  EXPECT_EQ(blocktable.names[2], "B");
  EXPECT_EQ(blocktable.classes[2], 3);
  EXPECT_EQ(blocktable.names[3], "C");
  EXPECT_EQ(blocktable.classes[3], 0);
  ASSERT_TRUE(loadblocknames(2));
  EXPECT_EQ(blocktable.header, 1);
  EXPECT_EQ(blocktable.names[1], "n4000");
  EXPECT_EQ(blocktable.names[0x401], "n4400");  // position 1,025
  EXPECT_EQ(blocktable.names[1], "n4000");
  // Positions above 1,300 (0x4514 on) are not read; nothing of block 1 is left over.
  for (std::uint32_t i = 2; i <= maxblocknames; ++i)
    if (i != 0x101 && i != 0x201 && i != 0x301 && i != 0x401 && i != 0x501) {
      EXPECT_EQ(blocktable.names[i], "") << i;
    }
}

// Asking for the table that is already loaded reads nothing. Removing its file proves this: the
// second load of block 1 still succeeds.
TEST_F(Encoding, LoadedTableIsKeptUntilAnotherIsAsked) {
  write("UENC.dat", "000001004100FFOne.\n000002010001FFTwo.\n");
  write("001.spt", "01\n0000041A.\n");
  write("002.spt", "01\n0000100Amacron.\n");
  loadunicodeblocks();
  ASSERT_TRUE(loadblocknames(1));
  std::filesystem::remove(tree.file("enc/001.spt"));
  ASSERT_TRUE(loadblocknames(1));  // the same table: nothing read
  EXPECT_EQ(blocktable.names[1], "A");
  ASSERT_TRUE(loadblocknames(2));
  EXPECT_EQ(blocktable.names[1], "Amacron");
  // After block 2 was loaded, block 1 is read again. Its file is gone now, so the load fails and
  // the names are cleared, not left from block 2.
  EXPECT_FALSE(loadblocknames(1));  // asked again after another: read again, now missing
  EXPECT_EQ(blocktable.names[1], "");
  EXPECT_FALSE(loadblocknames(1));
  // A code page load is another table too.
  write("PAGE.dat", "000P01Page.\n");
  write("P01.spt", "01\n0000650041A.\n");
  loadcodepages();
  ASSERT_TRUE(loadblocktable(1, 0));
  EXPECT_EQ(blocktable.names[1], "A");
}

TEST_F(Encoding, CodePageTablesAndSubTables) {
  write("PAGE.dat", "000P01Latin 1.\n999P02Double.\n");
  // Code 260 is above the 8-bit range, so its entry keeps a name but gets no code. The code " 66",
  // with a leading space, still reads as 66.
  write("P01.spt",
        "03\n"
        "0000650041A.\n"
        "0002600042too high.\n"  // an 8-bit code above 259: an entry without a code
        "000 660043C.\n"
        "00112820ACEuro.\n");
  write("P02.spt", "01\n0000650041A.\n");
  // Sub-tables for a double-byte page live under tbp/, named by page tag plus the lead byte in
  // hex. Here P02 and 0x81 give P0281.spt.
  write("tbp/P0281.spt", "02\n0000644E02.\n0000654E04.\n");
  loadcodepages();
  ASSERT_EQ(scripts.npages, 2);
  EXPECT_EQ(scripts.pages[1].name, "Latin 1");
  EXPECT_EQ(scripts.pages[2].os2bit, noos2bit);
  ASSERT_TRUE(loadblocktable(1, 0));
  EXPECT_EQ(blocktable.header, 3);
  ASSERT_EQ(blocktable.count, 4);
  // Loading a table also writes its entry count back into the page record.
  EXPECT_EQ(scripts.pages[1].count, 4);
  EXPECT_EQ(blocktable.codeentry[65], 1);
  EXPECT_EQ(blocktable.names[2], "too high");
  EXPECT_EQ(blocktable.codeentry[66], 3);
  EXPECT_EQ(blocktable.codeentry[128], 4);
  EXPECT_EQ(blocktable.unicodes[4], 0x20AC);
  EXPECT_EQ(blocktable.names[4], "Euro");
  EXPECT_EQ(blocktable.classes[4], 1);

  EXPECT_TRUE(blocktableexists(2, 0));
  EXPECT_TRUE(blocktableexists(2, 0x81));
  EXPECT_FALSE(blocktableexists(2, 0x82));
  ASSERT_TRUE(loadblocktable(2, 0x81));
  EXPECT_EQ(blocktable.header, 2);
  EXPECT_EQ(blocktable.count, 2);
  EXPECT_EQ(scripts.pages[2].count, 2);
  EXPECT_EQ(blocktable.unicodes[blocktable.codeentry[64]], 0x4E02);
  // A lead byte without a sub-table falls back to the main table.
  ASSERT_TRUE(loadblocktable(2, 0x82));
  EXPECT_EQ(blocktable.count, 1);
  EXPECT_EQ(blocktable.names[1], "A");
}

TEST_F(Encoding, CodePageTableStopsAt260Entries) {
  write("PAGE.dat", "000P01Long.\n");
  std::string table = "01\n";
  // 400 lines that only ever use codes 1 and 2 still take an entry each, so the count stops at
  // maxpagenames, not at two.
  for (int i = 0; i < 400; ++i) table += "000" + std::string(i % 2 ? "001" : "002") + "0041x.\n";
  write("P01.spt", table);
  loadcodepages();
  ASSERT_TRUE(loadblocktable(1, 0));
  EXPECT_EQ(blocktable.count, maxpagenames);
}

TEST_F(Encoding, GlyphListLookups) {
  // Glyph-list lines hold 4 hex digits, a name and a dot. Lookups match the name exactly and
  // case-sensitively, and a line with no dot or with text after it never matches.
  write("glyphlist.dat", "0041A.\n0042B.x\n00C1Aacute.\n0043A.\nZZZZbad.\n0044\n");
  EXPECT_EQ(codefromglyphlist("A"), 0x41);  // the first line wins
  EXPECT_EQ(codefromglyphlist("B"), 0);     // something after the "."
  EXPECT_EQ(codefromglyphlist("Aacute"), 0xC1);
  EXPECT_EQ(codefromglyphlist("bad"), 0);
  EXPECT_EQ(codefromglyphlist(""), 0);
  EXPECT_EQ(codefromglyphlist("a"), 0);
}

TEST_F(Encoding, DamagedBytesNeverOverrun) {
  std::string junk;
  // The junk bytes come from stepping by a prime modulo 256, so every byte value appears. The
  // 100,000-character line is longer than any reader's field.
  for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 7919) % 256);
  std::string longline(100000, '7');
  for (const char *f : {"UENC.dat", "PAGE.dat", "ufonts.dat", "glyphlist.dat"}) write(f, junk + "\n" + longline);
  write("UENC.dat", "000001000000FFAll.\n" + junk);
  write("PAGE.dat", "000P01All.\n" + junk);
  write("001.spt", junk + "\n" + longline + "\n" + junk);
  write("P01.spt", junk + "\n" + longline + "\n" + junk);
  loadunicodeblocks();
  loadcodepages();
  loadblockfonts();
  EXPECT_LE(scripts.nblocks, maxblocks);
  loadblocknames(1);
  loadblocktable(1, 0);
  EXPECT_LE(blocktable.count, maxpagenames);
  // Only bounds are checked here. The junk never yields a usable glyph-list line.
  EXPECT_EQ(codefromglyphlist("A"), 0);
}

TEST_F(Encoding, Os2BitsOfBlocksAndPages) {
  // Block bits 0 and 127 are the lowest and highest of the four Unicode range words. Bit 200 and
  // the unreadable 999 set nothing. Page bits 31 and 63 are the top of each code page word, and 64
  // is beyond both.
  write("UENC.dat", "0000010000007FA.\n999002008000FFNone.\n127003010001FFTop.\n200004018001FFHigh.\n");
  write("PAGE.dat", "000P01One.\n063P02Top.\n999P03None.\n064P04Beyond.\n031P05Symbol.\n");
  loadunicodeblocks();
  loadcodepages();
  setunicoderangebit(1, true);
  setunicoderangebit(3, true);
  EXPECT_EQ(fontInfo.ulUnicodeRange1, 1u);
  // Bit 127 is word 4, bit 31: 127 = 3·32 + 31.
  EXPECT_EQ(fontInfo.ulUnicodeRange4, 0x80000000u);
  EXPECT_TRUE(unicoderangebit(1));
  EXPECT_TRUE(unicoderangebit(3));
  setunicoderangebit(2, true);
  setunicoderangebit(4, true);
  EXPECT_FALSE(unicoderangebit(2));
  EXPECT_FALSE(unicoderangebit(4));
  EXPECT_EQ(fontInfo.ulUnicodeRange2 | fontInfo.ulUnicodeRange3, 0u);
  setunicoderangebit(1, false);
  EXPECT_EQ(fontInfo.ulUnicodeRange1, 0u);

  setcodepagebit(2, true);
  setcodepagebit(5, true);
  setcodepagebit(3, true);
  setcodepagebit(4, true);
  EXPECT_EQ(fontInfo.ulCodePageRange2, 0x80000000u);
  EXPECT_EQ(fontInfo.ulCodePageRange1, 0x80000000u);
  EXPECT_TRUE(codepagebit(2));
  EXPECT_FALSE(codepagebit(1));
  EXPECT_FALSE(codepagebit(3));
  EXPECT_FALSE(codepagebit(4));
  // A page index past npages reads as false instead of indexing past the table.
  EXPECT_FALSE(codepagebit(9));  // no such page
}

TEST(EncodingMath, CaretSlope) {
  // Angles are in tenths of a degree, and rise over run is the cotangent. For example -120 gives
  // 100 / tan 12° ≈ 470 over a run of 100. From ±896 on the rise rounds to 0 and the run becomes
  // ∓1.
  struct Case {
    std::int16_t angle, rise, run;
  } cases[] = {
      {0, 1, 0},         {-120, 470, 100},  {120, -470, 100}, {896, 0, -1},   {-896, 0, 1},
      {895, -1, 100},    {-450, 100, 100},  {2, -28648, 100}, {-2, 28648, 100},
      // Nearly upright: the rise would not fit 16 bits; both are scaled down, sign kept.
      {1, -32767, 57},   {-1, 32767, 57},
  };
  for (const Case &c : cases) {
    // Both outputs are preset to 99, so a case that writes neither would fail.
    std::int16_t rise = 99, run = 99;
    caretslope(c.angle, rise, run);
    EXPECT_EQ(rise, c.rise) << c.angle;
    EXPECT_EQ(run, c.run) << c.angle;
  }
}

TEST(EncodingMath, AccentedNames) {
  resetallstate();
  struct Case {
    const char *name;
    std::uint16_t base, mark;
    std::uint8_t position;
    bool found;
  } cases[] = {
      {"eacute", 0x65, 0x0301, accentabove, true},   {"idieresis", 0x0131, 0x0308, accentabove, true},
      {"Scedilla", 0x53, 0x0327, accentbelow, true}, {"acommabelow", 0x61, 0x0326, accentbelow, true},
      {"Ering", 0x45, 0x030A, accentabove, true},    {"eac", 0, 0, 0, false},
      {"eacutex", 0, 0, 0, false},                   {"eAcute", 0, 0, 0, false},
      {"", 0, 0, 0, false},
  };
  for (const Case &c : cases) {
    // r is preset to nonzero values and found = true. This checks that a failed parse clears every
    // field.
    Taccentedname r{1, 1, 1, true};
    parseaccentedname(c.name, r);
    EXPECT_EQ(r.found, c.found) << c.name;
    EXPECT_EQ(r.base, c.base) << c.name;
    EXPECT_EQ(r.mark, c.mark) << c.name;
    EXPECT_EQ(r.position, c.position) << c.name;
  }
}

TEST(EncodingConstants, AsWritten) {
  resetallstate();
  // The accent table is 1-based with 17 entries. Entry 12 has no spacing form.
  ASSERT_EQ(naccents, 17);
  EXPECT_EQ(accents[5].name, "macron");
  EXPECT_EQ(accents[5].spacing, 0x02C9);
  EXPECT_EQ(accents[12].spacing, 0);
  EXPECT_EQ(accents[17].name, "ogonek");

  struct Entry {
    int index;
    std::uint16_t code;
  } order[] = {{0, 0x0000}, {1, 0x0008}, {2, 0x0009}, {3, 0x0020}, {36, 0x0041}, {151, 0x00B5},
               {155, 0x03C0}, {159, 0x03A9}, {168, 0x2206}, {172, 0x00A0}, {195, 0x00B7},
               {210, 0xF8FF}, {215, 0x0131}, {257, 0x0111}};
  for (const Entry &e : order) EXPECT_EQ(macglyphorder[e.index], e.code) << e.index;

  // The four runs of the standard strings, and their examples.
  EXPECT_EQ(adobe[1].code, 0x00A1);
  EXPECT_EQ(adobe[105].code, 0x0192);
  EXPECT_EQ(adobe[106].code, 0x02C6);
  EXPECT_EQ(adobe[113].code, 0x02DD);
  EXPECT_EQ(adobe[114].code, 0x2012);
  EXPECT_EQ(adobe[161].code, 0x2212);
  EXPECT_EQ(adobe[162].code, 0xFB00);
  EXPECT_EQ(adobe[166].code, 0xFB04);
  // The codes rise strictly across every entry, over all four runs.
  for (std::uint32_t i = 2; i <= adobepairs; ++i) EXPECT_LT(adobe[i - 1].code, adobe[i].code) << i;
  // cffstringid searches the entries between its two bounds. A code outside them gives 0, and
  // bounds wider than the table (0 to 9999) still find the code.
  EXPECT_EQ(cffstringid(0x00A9, 1, 105), 170);
  EXPECT_EQ(cffstringid(0x00AA, 1, 105), 139);
  EXPECT_EQ(cffstringid(0x00AB, 1, 105), 106);
  EXPECT_EQ(cffstringid(0xFB01, 162, 166), 109);
  EXPECT_EQ(cffstringid(0xFB01, 1, 105), 0);  // outside the range asked
  EXPECT_EQ(cffstringid(0x0041, 1, 166), 0);
  EXPECT_EQ(cffstringid(0x00A9, 0, 9999), 170);
}

TEST(EncodingInstalled, StartUpFromTheCommittedData) {
  resetallstate();
  // The installed data folder itself is used here, not a fixture. These counts therefore follow
  // the committed data files.
  setencodingdatafolder((sourceroot() / "data").string());
  loadblockfonts();
  initencodingtables();
  ASSERT_EQ(scripts.nblocks, 150);
  EXPECT_EQ(scripts.blocks[1].name, "Basic Latin");
  EXPECT_EQ(scripts.blocks[2].name, "Latin-1 Supplement");
  EXPECT_EQ(scripts.blocks[3].name, "Latin Extended-A");
  EXPECT_EQ(scripts.blocks[4].name, "Latin Extended-B");
  for (std::uint16_t b = 1; b <= scripts.nblocks; ++b) {
    EXPECT_TRUE(std::filesystem::exists(encodingfile(std::string(scripts.blocks[b].tag) + ".spt"))) << b;
    if (b > 1) {
      // Blocks must come in rising order with no overlap: each first code is past the previous
      // block's last.
      EXPECT_GT(scripts.blocks[b].first, scripts.blocks[b - 1].last) << b;
    }
  }
  EXPECT_EQ(scripts.pages[1].os2bit, 0);
  EXPECT_EQ(scripts.pages[3].os2bit, 31);
  EXPECT_EQ(scripts.pages[4].os2bit, 29);
  EXPECT_LE(scripts.npages, 50);
  EXPECT_GT(ufonts.count, 1);
  // The Macintosh character set from page 4.
  EXPECT_EQ(macpage[0x41], 0x41);
  EXPECT_EQ(macpage[0x80], 0x00C4);
  EXPECT_EQ(macpage[0xA5], 0x2022);
  EXPECT_EQ(macpage[0xF0], 0xF8FF);
  EXPECT_EQ(macpage[0xFF], 0x02C7);
  EXPECT_EQ(codefromglyphlist("Aacute"), 0x00C1);
  EXPECT_EQ(nlanguages, 135);
  // Double-byte pages have lead-byte tables.
  std::uint16_t jis = 0;
  // The loop keeps the last page whose OS/2 bit is 17.
  for (std::uint16_t p = 1; p <= scripts.npages; ++p)
    if (scripts.pages[p].os2bit == 17) jis = p;
  ASSERT_NE(jis, 0);
  // Lead byte 0x88 of that page has its own sub-table, and the sub-table holds more than 90
  // entries.
  EXPECT_TRUE(blocktableexists(jis, 0x88));
  ASSERT_TRUE(loadblocktable(jis, 0x88));
  EXPECT_GT(blocktable.count, 90);
}

}  // namespace
