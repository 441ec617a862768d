// Opening, creating, cutting and saving fonts: the temporary copy, the values unpacked and the
// derived fixes, the blank font, fixed-pitch advances, glyph cuts against the copied tables,
// names, symbol fonts, and the save protocol around the feature compiler.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <tuple>

#include "fontfiles/cffwriter.h"
#include "fontfiles/fontglyphs.h"
#include "fontfiles/fontio.h"
#include "fontfiles/gfsfile.h"
#include "fontfiles/sfntreader.h"
#include "fontfiles/sfntwriter.h"
#include "model/binio.h"
#include "model/codemaps.h"
#include "model/encoding.h"
#include "model/glyphnames.h"
#include "model/glyphstore.h"
#include "model/kerning.h"
#include "model/names.h"
#include "model/runfolder.h"
#include "model/tables.h"
#include "savedfont.h"
#include "sfntbuild.h"
#include "testsupport.h"

namespace {

namespace fs = std::filesystem;

const char *dejavusans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontIo : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    setencodingdatafolder(sourcedir() + "/data");
    initencodingtables();
    initlanguages();
    ASSERT_TRUE(initglyphstore(tree.path()));
  }

  std::string path(const std::string &name) { return tree.file(name); }

  Tsavedfont save(const std::string &name) {
    EXPECT_EQ(savefont(path(name), false, false), Tsaveresult::written) << "stage " << stage;
    Tsavedfont f = readsavedfont(path(name));
    expectsfntinvariants(f);
    return f;
  }

  void reopen(const std::string &name) {
    ASSERT_TRUE(openfont(path(name), 0)) << "stage " << stage;
  }

  // Rewrites one table of a saved file (checksums are not the reader's business).
  void patch(const std::string &name, const std::string &tag, std::size_t at, const std::string &bytes) {
    Sfnttables t = parsesfnt(readbytes(path(name)));
    std::string table = t.get(tag);
    ASSERT_LE(at + bytes.size(), table.size());
    table.replace(at, bytes.size(), bytes);
    t.set(tag, table);
    writebytes(path(name), buildsfnt(t));
  }

  void appendglyphs(int n) {
    for (int i = 0; i < n; ++i) {
      appendemptyglyph();
      ++numglyphs;
    }
  }

  std::vector<std::uint16_t> advances() {
    std::vector<std::uint16_t> v;
    for (std::uint32_t i = 0; i < numglyphs; ++i) v.push_back(hmtx.hmetrics[i].advanceWidth);
    return v;
  }

  TempTree tree;
};

bool sanitized(const std::string &file) {
  std::string cmd = "ots-sanitize '" + file + "' /dev/null > /dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

TEST(FontIoValues, ScaleFrom2048AndItalicTenths) {
  resetallstate();
  struct Case {
    std::uint16_t em;
    std::int16_t v, expect;
  } scales[] = {{1000, 1972, 963}, {2048, 1972, 1972}, {1000, -483, -236}, {1000, 1240, 605},
                {1000, 600, 293}, {1000, 1024, 500}, {4096, 3, 6}};
  for (const Case &c : scales) {
    fontInfo.unitsperem = c.em;
    EXPECT_EQ(scalefrom2048(c.v), c.expect) << c.em << " " << c.v;
  }
  EXPECT_EQ(italictenths(std::int32_t(0xFFF40000u)), -120);
  EXPECT_EQ(italictenths(0x00018000), 16);
  EXPECT_EQ(italictenths(0), 0);
}

TEST_F(FontIo, ANewFontHasTheBlankFontsValues) {
  newfont(1000);
  EXPECT_EQ(numglyphs, 4);
  EXPECT_EQ(fontInfo.lowestRecPPEM, 3);
  EXPECT_EQ(fontInfo.ascender, 963);
  EXPECT_EQ(fontInfo.descender, -236);
  EXPECT_EQ(fontInfo.usWinDescent, 236);
  EXPECT_EQ(advances(), (std::vector<std::uint16_t>{605, 0, 293, 293}));
  EXPECT_EQ(glyphforcode(32), 3);
  EXPECT_EQ(glyphforcode(13), 2);
  EXPECT_EQ(glyphforcode(9), 2);
  EXPECT_EQ(glyphforcode(29), 1);
  EXPECT_EQ(glyphforcode(8), 1);
  EXPECT_EQ(std::string(fontInfo.achVendID, 4), "    ");
  newfont(2048);
  EXPECT_EQ(fontInfo.ascender, 1972);
  EXPECT_EQ(fontInfo.lowestRecPPEM, 8);
  EXPECT_EQ(advances(), (std::vector<std::uint16_t>{1240, 0, 600, 600}));
}

TEST_F(FontIo, ANewFontSavesAsAFontOthersRead) {
  newfont(1000);
  Tsavedfont f = save("new.ttf");
  EXPECT_TRUE(sanitized(path("new.ttf")));
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, path("new.ttf").c_str(), 0, &face), 0);
  EXPECT_EQ(face->num_glyphs, 4);
  EXPECT_EQ(face->units_per_EM, 1000);
  EXPECT_EQ(FT_Get_Char_Index(face, 32), 3u);
  ASSERT_EQ(FT_Load_Glyph(face, 3, FT_LOAD_NO_SCALE), 0);
  EXPECT_EQ(face->glyph->advance.x, 293);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  // post 2.0 names the glyphs; no instructions, so no hinting flags in head.
  EXPECT_EQ(getbe32(f.table("post"), 0), 0x00020000u);
  EXPECT_EQ(getbe16(f.table("head"), 16) & 0x0014, 0);
}

TEST_F(FontIo, OpeningReadsAPrivateCopyOfTheFile) {
  newfont(1000);
  save("a.ttf");
  ASSERT_TRUE(openfont(path("a.ttf"), 0));
  EXPECT_EQ(sourcefile, runfolder() + "/tmp1" + runtag + ".ttf");
  EXPECT_EQ(readbytes(sourcefile), readbytes(path("a.ttf")));
  struct stat st {};
  ASSERT_EQ(::stat(sourcefile.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_TRUE(openfont(path("a.ttf"), 0));
  EXPECT_EQ(sourcefile, runfolder() + "/tmp2" + runtag + ".ttf");

  // A file already standing at the next name is never reused or written through.
  std::string planted = runfolder() + "/tmp3" + runtag + ".ttf";
  writebytes(planted, "planted");
  EXPECT_FALSE(openfont(path("a.ttf"), 0));
  EXPECT_EQ(stage, 9999);
  EXPECT_EQ(readbytes(planted), "planted");

  EXPECT_FALSE(openfont(path("missing.ttf"), 0));
  EXPECT_EQ(stage, 9999);

  // The copies go with the run folder.
  std::string copy = runfolder() + "/tmp2" + runtag + ".ttf";
  closerunfolder();
  EXPECT_FALSE(fs::exists(copy));
}

TEST_F(FontIo, SavesCopyTablesFromTheSourceBytesTheOpenKeptForThatSourceOnly) {
  ASSERT_TRUE(openfont(dejavusans, 0)) << "stage " << stage;
  save("a.ttf");  // takes the bytes the open read
  save("b.ttf");  // reads the source file again
  Sfnttables font = parsesfnt(readbytes(dejavusans));
  Sfnttables a = parsesfnt(readbytes(path("a.ttf"))), b = parsesfnt(readbytes(path("b.ttf")));
  for (const char *tag : {"fpgm", "prep", "cvt ", "GPOS", "GSUB"}) {
    ASSERT_FALSE(font.get(tag).empty()) << tag;
    EXPECT_EQ(a.get(tag), font.get(tag)) << tag;
    EXPECT_EQ(b.get(tag), font.get(tag)) << tag;
  }
  // The kept bytes stand for the file they were read from, never for another source.
  ASSERT_TRUE(openfont(dejavusans, 0)) << "stage " << stage;
  sourcefile = path("gone.ttf");
  EXPECT_NE(savefont(path("c.ttf"), false, false), Tsaveresult::written);
}

TEST_F(FontIo, DamagedFilesFailWithTheirStage) {
  newfont(1000);
  save("good.ttf");
  std::string good = readbytes(path("good.ttf"));
  struct Case {
    const char *what;
    std::string bytes;
    std::int32_t stage;
  } cases[] = {
      {"empty", "", 1000},
      {"offset table only", good.substr(0, 12), 1000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    writebytes(path("bad.ttf"), c.bytes);
    EXPECT_FALSE(openfont(path("bad.ttf"), 0));
    EXPECT_EQ(stage, c.stage);
  }
}

TEST_F(FontIo, OpeningUnpacksTheFontWideValues) {
  ASSERT_TRUE(fs::exists(dejavusans));
  ASSERT_TRUE(openfont(dejavusans, 0)) << "stage " << stage;
  Sfnttables t = parsesfnt(readbytes(dejavusans));
  std::string head = t.get("head"), os2 = t.get("OS/2"), hhea = t.get("hhea"), post = t.get("post"),
              maxp = t.get("maxp");
  EXPECT_EQ(fontInfo.unitsperem, getbe16(head, 18));
  EXPECT_EQ(fontInfo.fontRevision, getbe32(head, 4));
  EXPECT_EQ(fontInfo.ascender, std::int16_t(getbe16(hhea, 4)));
  EXPECT_EQ(fontInfo.usWeightClass, getbe16(os2, 4));
  EXPECT_EQ(fontInfo.sTypoAscender, std::int16_t(getbe16(os2, 68)));
  EXPECT_EQ(fontInfo.ulCodePageRange1, getbe32(os2, 78));
  EXPECT_EQ(std::string(fontInfo.achVendID, 4), os2.substr(58, 4));
  EXPECT_EQ(std::int32_t(fontInfo.italicAngle), std::int32_t(getbe32(post, 4)));
  EXPECT_EQ(fontInfo.maxStackElements, getbe16(maxp, 24));
  EXPECT_EQ(headTable.checkSumAdjustment, 0u);
  EXPECT_EQ(fontInfo.tableKeepFlags[keephinting], keepall);
  EXPECT_EQ(fontInfo.tableKeepFlags[keepkerning], keepall);
  EXPECT_EQ(fontInfo.layoutkeep, keepall);
  EXPECT_FALSE(fontInfo.monospaced);
  EXPECT_FALSE(fontInfo.symbolfont);
  EXPECT_EQ(fontInfo.cffwriterbyte, 3);
  EXPECT_EQ(intactglyphs, numglyphs);
}

TEST_F(FontIo, UnitsPerEmFrom16To16384Open) {
  newfont(1000);
  save("em.ttf");
  struct Case {
    std::uint16_t em;
    bool opens;
  } cases[] = {{15, false}, {16, true}, {16384, true}, {16385, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.em);
    patch("em.ttf", "head", 18, be16s(c.em));
    if (c.opens) {
      ASSERT_TRUE(openfont(path("em.ttf"), 0)) << openfailuretext();
      EXPECT_EQ(fontInfo.unitsperem, c.em);
    } else {
      EXPECT_FALSE(openfont(path("em.ttf"), 0));
      EXPECT_EQ(openfailuretext(), "The font's units per em (head table) are " +
                                       std::to_string(c.em) + ", not within 16 to 16384.");
    }
  }
}

TEST_F(FontIo, SymbolFontsAreRecognisedAndSavedAsSymbolFonts) {
  // A font whose only printable codes lie in the symbol area, its code page bit clear.
  newfont(1000);
  assigncode(0, 32);
  assigncode(3, 0xF020);
  assigncode(2, 0xF041);
  save("sym.ttf");
  patch("sym.ttf", "OS/2", 64, be16s(0xF020) + be16s(0xF0FF));
  patch("sym.ttf", "OS/2", 78, be32s(1));
  reopen("sym.ttf");
  EXPECT_TRUE(fontInfo.symbolfont);
  EXPECT_TRUE(fontInfo.ulCodePageRange1 & 0x80000000u);

  // The same ranges over a font of Latin capitals are no symbol font.
  newfont(1000);
  for (std::uint32_t c = 0x41; c <= 0x5A; ++c) assigncode(3, c);
  save("latin.ttf");
  patch("latin.ttf", "OS/2", 64, be16s(0xF020) + be16s(0xF0FF));
  reopen("latin.ttf");
  EXPECT_FALSE(fontInfo.symbolfont);
  EXPECT_FALSE(fontInfo.ulCodePageRange1 & 0x80000000u);

  // Saving a symbol font maps the space to 0xF020 as well and starts its range there.
  newfont(1000);
  fontInfo.ulCodePageRange1 |= 0x80000000u;
  Tsavedfont f = save("sym2.ttf");
  EXPECT_EQ(glyphforcode(0xF020), 3);
  EXPECT_EQ(getbe16(f.table("OS/2"), 64), 0xF020);
  EXPECT_TRUE(getbe32(f.table("OS/2"), 78) & 0x80000000u);
  EXPECT_TRUE(sanitized(path("sym2.ttf")));
  reopen("sym2.ttf");
  EXPECT_TRUE(fontInfo.symbolfont);
  EXPECT_EQ(glyphforcode(0xF020), 3);
}

TEST_F(FontIo, TheFontsOwnCharacterMapDecidesWhetherItIsASymbolFont) {
  // The (platform, encoding) pairs of a saved cmap's encoding records.
  auto records = [](const Tsavedfont &f) {
    const std::string cmap = f.table("cmap");
    std::vector<std::pair<int, int>> out;
    for (std::uint16_t i = 0; i < getbe16(cmap, 2); ++i)
      out.push_back({getbe16(cmap, 4 + 8 * i), getbe16(cmap, 6 + 8 * i)});
    return out;
  };
  const struct Case {
    const char *fixture;
    bool symbol;
    std::vector<std::pair<int, int>> subtables;
    std::vector<std::pair<std::uint32_t, std::uint16_t>> codes;
  } cases[] = {
      // Icons in the Private Use Area under (3,1), the symbol code page bit set: a Unicode font.
      {"cmap_pua_symbolbit.ttf", false, {{1, 0}, {3, 1}}, {{0xE000, 1}, {0xE004, 5}}},
      // Control codes only under (3,1), the bit set: a Unicode font that writes them.
      {"cmap_controlonly_symbolbit.ttf", false, {{1, 0}, {3, 1}}, {{0x01, 1}, {0x02, 2}, {0x1B, 3}}},
      // A (3,0) map alone with codes past U+F0FF, the bit clear: a symbol font with them all.
      {"cmap_symbol_wide.ttf",
       true,
       {{1, 0}, {3, 0}},
       {{0xF020, 1}, {0xF021, 2}, {0xF041, 3}, {0xF100, 4}, {0xF101, 5}, {0xF2A0, 6}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fixture);
    ASSERT_TRUE(openfont(fixturepath(c.fixture), 0)) << "stage " << stage;
    EXPECT_EQ(fontInfo.symbolfont != 0, c.symbol);
    EXPECT_EQ((fontInfo.ulCodePageRange1 & 0x80000000u) != 0, c.symbol);
    for (const std::string name : {"out.ttf", "out.otf"}) {
      saveascff = name == "out.otf";
      const Tsavedfont saved = save(name);
      EXPECT_EQ(records(saved), c.subtables);
      // The symbol code page bit says what the Windows map says, in either outline format.
      EXPECT_EQ((getbe32(saved.table("OS/2"), 78) & 0x80000000u) != 0, c.symbol) << name;
      EXPECT_TRUE(otsclean(path(name)));
    }
    saveascff = 0;
    reopen("out.ttf");
    EXPECT_EQ(fontInfo.symbolfont != 0, c.symbol);
    for (const auto &[code, glyph] : c.codes)
      EXPECT_EQ(glyphforcode(code), glyph) << std::hex << code;
  }
}

TEST_F(FontIo, TheLastCharIndexIsFFFFOnceACodeAboveTheBmpIsMapped) {
  // fontTools reads the field as the saved file has it, in either outline format.
  if (std::system("/usr/bin/python3 -c 'import fontTools' 2>/dev/null") != 0)
    GTEST_SKIP() << "no fontTools";
  auto last = [&](const std::string &name) {
    const std::string cmd =
        "/usr/bin/python3 -c \"import sys; from fontTools.ttLib import TTFont; "
        "print(TTFont(sys.argv[1])['OS/2'].usLastCharIndex)\" '" +
        path(name) + "' > '" + path("last.txt") + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return std::stoi(readbytes(path("last.txt")));
  };
  newfont(1000);
  assigncode(3, 0x41);
  save("bmp.ttf");
  EXPECT_EQ(last("bmp.ttf"), 0x41);
  assignanycode(2, 0x1F600);
  save("smp.ttf");
  EXPECT_EQ(last("smp.ttf"), 0xFFFF);
  installcffwriter();
  ASSERT_EQ(savefont(path("smp.otf"), false, false), Tsaveresult::written) << "stage " << stage;
  EXPECT_EQ(last("smp.otf"), 0xFFFF);
}

TEST_F(FontIo, GlyphNamesAreSavedUniqueAndPortable) {
  // Names that clash once cut to 31 characters, that hold characters a name may not, that start
  // with a digit or a period, and one that is the standard name another glyph is given by
  // number: fontTools reads every saved name as written (it marks a repeated one with "#"), each
  // of A-Z a-z 0-9 . _ only, within 31 characters, and not starting with a digit or a period
  // (".null", the second glyph's standard name, aside).
  if (std::system("/usr/bin/python3 -c 'import fontTools' 2>/dev/null") != 0)
    GTEST_SKIP() << "no fontTools";
  installcffwriter();
  newfont(1000);
  for (int i = 0; i < 8; ++i) appendglyphs(1);
  const std::string longname = "a_very_long_ligature_name_that_runs_on_";
  setglyphusername(4, longname + "one");
  setglyphusername(5, longname + "two");
  setglyphusername(6, "half-width");
  setglyphusername(7, "2nd");
  setglyphusername(8, ".hidden");
  setglyphusername(9, "A");
  setglyphusername(10, "caf\xc3\xa9");
  assigncode(11, 0x41);
  const std::string script =
      "import re, sys\n"
      "from fontTools.ttLib import TTFont\n"
      "from fontTools.ttLib.standardGlyphOrder import standardGlyphOrder\n"
      "order = TTFont(sys.argv[1]).getGlyphOrder()\n"
      "bad = [n for n in order[1:]\n"
      "       if n != '.null' and not re.fullmatch(r'[A-Za-z_][A-Za-z0-9._]{0,30}', n)]\n"
      "print(' '.join(order))\n"
      "print(len(set(order)) == len(order) and not bad, bad)\n"
      "print(' '.join(standardGlyphOrder))\n";
  tree.write("names.py", script);
  for (const char *name : {"names.ttf", "names.otf"}) {
    SCOPED_TRACE(name);
    saveascff = name[6] == 'o' ? 1 : 0;
    ASSERT_EQ(savefont(path(name), false, false), Tsaveresult::written) << "stage " << stage;
    const std::string cmd = "/usr/bin/python3 '" + path("names.py") + "' '" + path(name) + "' > '" +
                            path("order.txt") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::istringstream lines(readbytes(path("order.txt")));
    std::string order, verdict, standard;
    std::getline(lines, order);
    std::getline(lines, verdict);
    std::getline(lines, standard);
    EXPECT_EQ(verdict, "True []") << order;
    // The first of two names that clash keeps it, the second is named from its glyph ID; the
    // others keep what they can.
    EXPECT_NE(order.find(" " + longname.substr(0, 31) + " glyph5 "), std::string::npos) << order;
    EXPECT_NE(order.find(" half_width "), std::string::npos) << order;
    EXPECT_NE(order.find(" _2nd "), std::string::npos) << order;
    EXPECT_NE(order.find(" _hidden "), std::string::npos) << order;
    EXPECT_NE(order.find(" glyph9 "), std::string::npos) << order;
    // The standard names the post table gives by number are this table's.
    std::istringstream words(standard);
    std::string word;
    for (std::uint32_t i = 0; words >> word; ++i) EXPECT_EQ(macstandardname(i), word) << i;
  }
}

TEST_F(FontIo, MissingHeightsComeFromTheGlyphsOfXAndH) {
  newfont(1000);
  appendglyphs(2);
  putquadglyph(4, {{{0, 0}, {100, 0}, {100, 480}}});
  putquadglyph(5, {{{0, 0}, {100, 0}, {100, 700}}});
  assigncode(4, 'x');
  assigncode(5, 'H');
  fontInfo.sxHeight = 0;
  fontInfo.sCapHeight = 0;
  save("heights.ttf");
  reopen("heights.ttf");
  EXPECT_EQ(fontInfo.sxHeight, 480);
  EXPECT_EQ(fontInfo.sCapHeight, 700);
}

TEST_F(FontIo, TheNameRecordsBuiltForASaveAreWrittenWithTheirStrings) {
  newfont(1000);
  setfontnames(u"Testfamily", u"Regular", u"Testfamily Regular", false);
  Tsavedfont f = save("named.ttf");
  std::string name = f.table("name");
  ASSERT_GE(name.size(), 6u);
  EXPECT_GT(getbe16(name, 2), 0);
  EXPECT_NE(name.find(std::string("\0T\0e\0s\0t\0f\0a\0m\0i\0l\0y", 20)), std::string::npos);
  reopen("named.ttf");
  EXPECT_EQ(languages.names[langdefault].name[1], u"Testfamily");
  EXPECT_EQ(languages.names[langdefault].name[4], u"Testfamily Regular");
}

TEST_F(FontIo, FixedPitchFontsKeepEveryAdvance) {
  // Made fixed-pitch in the editor: every glyph but the null glyph takes the common advance,
  // written with three long metrics.
  newfont(1000);
  appendglyphs(3);
  fontInfo.monospaced = -1;
  monoadvance = 600;
  Tsavedfont f = save("mono.ttf");
  EXPECT_EQ(getbe32(f.table("post"), 12), 0x00010000u);
  EXPECT_EQ(getbe16(f.table("hhea"), 34), 3);
  EXPECT_EQ(f.table("hmtx").size(), 3u * 4u + 4u * 2u);
  reopen("mono.ttf");
  EXPECT_EQ(advances(), (std::vector<std::uint16_t>{600, 0, 600, 600, 600, 600, 600}));

  // Opened fixed-pitch with a zero-width mark and a double-width glyph: nothing changes.
  newfont(1000);
  appendglyphs(3);
  const std::vector<std::uint16_t> mixed{600, 0, 600, 600, 0, 1200, 600};
  for (std::uint32_t i = 0; i < mixed.size(); ++i) hmtx.hmetrics[i].advanceWidth = mixed[i];
  save("mixed.ttf");
  patch("mixed.ttf", "post", 12, be32s(0x00010000));
  reopen("mixed.ttf");
  EXPECT_TRUE(fontInfo.monospaced);
  EXPECT_EQ(monoadvance, 600);
  f = save("mixed2.ttf");
  EXPECT_EQ(getbe16(f.table("hhea"), 34), 7);
  EXPECT_EQ(getbe32(f.table("post"), 12), 0x00010000u);
  reopen("mixed2.ttf");
  EXPECT_EQ(advances(), mixed);

  // A new common advance reaches the glyphs that had the old one.
  monoadvance = 650;
  save("mixed3.ttf");
  reopen("mixed3.ttf");
  EXPECT_EQ(advances(), (std::vector<std::uint16_t>{650, 0, 650, 650, 0, 1200, 650}));

  // Cut to two glyphs: never more long metrics than glyphs.
  setglyphcount(2);
  f = save("two.ttf");
  EXPECT_EQ(getbe16(f.table("hhea"), 34), 2);
  EXPECT_EQ(f.table("hmtx").size(), 8u);
  EXPECT_TRUE(sanitized(path("two.ttf")));
}

TEST_F(FontIo, CuttingGlyphsStopsTheCopiesOfTablesThatNameGlyphs) {
  ASSERT_TRUE(openfont(dejavusans, 0)) << "stage " << stage;
  const std::uint16_t count = numglyphs;
  Tsavedfont whole = save("whole.ttf");
  for (const char *tag : {"GDEF", "GPOS", "GSUB"}) EXPECT_NE(whole.find(tag), nullptr) << tag;

  setglyphcount(static_cast<std::uint16_t>(count - 1));
  EXPECT_EQ(sourceglyphcount(), count);
  Tsavedfont cut = save("cut.ttf");
  for (const char *tag : {"GDEF", "GPOS", "GSUB"}) EXPECT_EQ(cut.find(tag), nullptr) << tag;
  EXPECT_TRUE(sanitized(path("cut.ttf")));

  appendglyphs(1);
  Tsavedfont again = save("again.ttf");
  for (const char *tag : {"GDEF", "GPOS", "GSUB"}) EXPECT_EQ(again.find(tag), nullptr) << tag;
  EXPECT_TRUE(sanitized(path("again.ttf")));
}

// A name record of a test font: platform, encoding, language, name ID and its text (ASCII).
struct Tnamerec {
  std::uint16_t platform, encoding, language, id;
  std::string text;
};

// A name table of the records, in the order given (two bytes a character but on the Macintosh
// platform), each distinct string stored once; format 1 with the language tags when there are
// any.
std::string nametable(const std::vector<Tnamerec> &records, const std::vector<std::string> &tags = {}) {
  const std::uint32_t n = std::uint32_t(records.size());
  const std::uint32_t tagbytes = tags.empty() ? 0 : 2 + 4 * std::uint32_t(tags.size());
  std::string head = be16s(tags.empty() ? 0 : 1) + be16s(n) + be16s(6 + 12 * n + tagbytes);
  std::string strings;
  auto store = [&](const std::string &text) {
    std::size_t at = strings.find(text);
    if (at == std::string::npos || text.empty()) {
      at = strings.size();
      strings += text;
    }
    return be16s(std::uint32_t(text.size())) + be16s(std::uint32_t(at));
  };
  std::map<std::string, std::string> widened;
  auto wide = [&](const std::string &ascii) -> const std::string & {
    auto [at, added] = widened.emplace(ascii, std::string());
    if (added) {
      at->second.reserve(2 * ascii.size());
      for (char c : ascii) at->second += {'\0', c};
    }
    return at->second;
  };
  for (const Tnamerec &r : records)
    head += be16s(r.platform) + be16s(r.encoding) + be16s(r.language) + be16s(r.id) +
            store(r.platform == 1 ? r.text : wide(r.text));
  if (!tags.empty()) {
    head += be16s(std::uint32_t(tags.size()));
    for (const std::string &tag : tags) head += store(wide(tag));
  }
  return head + strings;
}

// The records of a name table, texts read back as ASCII.
std::vector<Tnamerec> namerecords(const std::string &name) {
  std::vector<Tnamerec> out;
  const std::uint16_t count = getbe16(name, 2), strings = getbe16(name, 4);
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::size_t at = 6 + 12 * std::size_t(i);
    Tnamerec r{getbe16(name, at), getbe16(name, at + 2), getbe16(name, at + 4), getbe16(name, at + 6), ""};
    const std::string bytes = name.substr(strings + getbe16(name, at + 10), getbe16(name, at + 8));
    for (std::size_t k = r.platform == 1 ? 0 : 1; k < bytes.size(); k += r.platform == 1 ? 1 : 2) r.text += bytes[k];
    out.push_back(r);
  }
  return out;
}

bool operator==(const Tnamerec &a, const Tnamerec &b) {
  return a.platform == b.platform && a.encoding == b.encoding && a.language == b.language && a.id == b.id &&
         a.text == b.text;
}

// What the editor does not model but a font may hold and nothing edited invalidates: the math
// layout, colour and metadata tables (copied whole while the glyphs are intact), the name
// records of IDs 256 and above (kept while a table that may refer to them is copied), and an
// OS/2 table of version 4 with its fsSelection bits 7 to 9.
TEST_F(FontIo, TablesNamesAndOS2BitsAFontCarriesSurviveTheSave) {
  newfont(1000);
  save("base.ttf");
  const Sfnttables base = parsesfnt(readbytes(path("base.ttf")));
  const std::vector<Tnamerec> names = {{1, 0, 0, 1, "Carried"},
                                       {1, 0, 0, 260, "Mac feature"},
                                       {3, 1, 0x409, 1, "Carried"},
                                       {3, 1, 0x409, 2, "Regular"},
                                       {3, 1, 0x409, 256, "Stylistic one"},
                                       {3, 1, 0x409, 300, "Palette"},
                                       {3, 1, 0x407, 256, "Stilvariante"},
                                       {3, 1, 0x409, 60, "Always"}};
  const std::vector<Tnamerec> kept = {names[1], names[4], names[5], names[6]};
  const struct {
    const char *what;
    std::vector<const char *> tables;
    bool names;
  } cases[] = {
      {"substitutions", {"GSUB", "MATH", "meta"}, true},
      {"positions", {"GPOS"}, true},
      {"palettes", {"COLR", "CPAL"}, true},
      {"math only", {"MATH"}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Sfnttables source = base;
    for (const char *tag : c.tables) source.set(tag, std::string(tag) + " table bytes, copied whole");
    source.set("name", nametable(names));
    std::string os2 = source.get("OS/2");
    putbe16(os2, 0, 4);
    putbe16(os2, 62, 0x00C0);  // typographic metrics, regular
    source.set("OS/2", os2);
    writebytes(path("source.ttf"), buildsfnt(source));
    reopen("source.ttf");

    Tsavedfont saved = save("saved.ttf");
    for (const char *tag : c.tables) EXPECT_EQ(saved.table(tag), source.get(tag)) << tag;
    std::vector<Tnamerec> written = namerecords(saved.table("name")), high;
    for (const Tnamerec &r : written)
      if (r.id >= 256) high.push_back(r);
    EXPECT_EQ(high.size(), c.names ? kept.size() : 0u);
    if (c.names) {
      for (const Tnamerec &r : kept) EXPECT_NE(std::find(high.begin(), high.end(), r), high.end()) << r.text;
    }
    for (std::size_t i = 1; i < written.size(); ++i) {
      auto key = [](const Tnamerec &r) { return std::make_tuple(r.platform, r.encoding, r.language, r.id); };
      EXPECT_LT(key(written[i - 1]), key(written[i])) << i;
    }
    EXPECT_EQ(getbe16(saved.table("OS/2"), 0), 4);
    EXPECT_EQ(getbe16(saved.table("OS/2"), 62), 0x00C0);

    // Once glyphs are gone, the tables that name them go, and the names with them; meta, which
    // refers to no glyph, stays.
    setglyphcount(static_cast<std::uint16_t>(numglyphs - 1));
    saved = save("cut.ttf");
    for (const char *tag : c.tables)
      EXPECT_EQ(saved.find(tag) != nullptr, std::string(tag) == "meta") << tag;
    for (const Tnamerec &r : namerecords(saved.table("name"))) EXPECT_LT(r.id, 256) << r.text;
  }
}

TEST_F(FontIo, TooManyGlyphNamesForPostTwoGiveAPostWithoutNames) {
  newfont(1000);
  appendglyphs(65535 - 4);
  ASSERT_EQ(numglyphs, 65535);
  Tsavedfont f = save("full.ttf");
  EXPECT_EQ(f.table("post").size(), 32u);
  EXPECT_EQ(getbe32(f.table("post"), 0), 0x00030000u);
  EXPECT_EQ(getbe16(f.table("maxp"), 4), 65535);
  EXPECT_TRUE(sanitized(path("full.ttf")));
}

// ---- What other tools' fonts hold beyond the languages and the code maps -------------------

// A name record with its string's bytes as they stand.
using Trawname = std::tuple<int, int, int, int, std::string>;
std::vector<Trawname> rawnames(const std::string &name) {
  std::vector<Trawname> out;
  const std::uint16_t count = getbe16(name, 2), strings = getbe16(name, 4);
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::size_t at = 6 + 12 * std::size_t(i);
    out.push_back({getbe16(name, at), getbe16(name, at + 2), getbe16(name, at + 4),
                   getbe16(name, at + 6),
                   name.substr(strings + getbe16(name, at + 10), getbe16(name, at + 8))});
  }
  return out;
}

TEST_F(FontIo, NamesTheLanguagesCannotHoldGoBackIntoEverySave) {
  // Hong Kong, Macao, name ID 25, Macintosh German and Japanese, an ISO name: as they were,
  // after a rename that changes every language's names.
  std::vector<Trawname> kept;
  for (const Trawname &r :
       rawnames(parsesfnt(readbytes(fixturepath("names_kept.ttf"))).get("name"))) {
    const auto &[platform, encoding, language, id, bytes] = r;
    if (platform == 2 || (platform == 1 && language != 0) || language == 0xC04 ||
        language == 0x1404 || id == 25)
      kept.push_back(r);
  }
  ASSERT_EQ(kept.size(), 6u);
  ASSERT_TRUE(openfont(fixturepath("names_kept.ttf"), 0)) << "stage " << stage;
  setfontnames(u"Renamed", u"Bold", u"Renamed Bold", true);
  auto expectkept = [&](const std::string &file) {
    SCOPED_TRACE(file);
    const std::vector<Trawname> written = rawnames(readsavedfont(path(file)).table("name"));
    for (const Trawname &r : kept)
      EXPECT_NE(std::find(written.begin(), written.end(), r), written.end()) << std::get<3>(r);
    for (std::size_t i = 1; i < written.size(); ++i) {
      auto key = [](const Trawname &r) {
        return std::make_tuple(std::get<0>(r), std::get<1>(r), std::get<2>(r), std::get<3>(r));
      };
      EXPECT_LT(key(written[i - 1]), key(written[i])) << i;
    }
    EXPECT_TRUE(otsclean(path(file)));
  };
  save("renamed.ttf");
  expectkept("renamed.ttf");
  EXPECT_EQ(languages.names[langdefault].name[1], u"Renamed");

  // Through a complete glyph data file.
  ASSERT_TRUE(writegfsfile(path("kept.gfs"), 0, 65534, true));
  numglyphs = 0;
  ASSERT_EQ(readgfsfile(false, path("kept.gfs")), Tgfsread::done);
  save("fromgfs.ttf");
  expectkept("fromgfs.ttf");
}

TEST_F(FontIo, NameRecordsTheDialogsDoNotEditGoBackByteForByte) {
  // Every platform and encoding, odd and even lengths: a Korean Macintosh feature name of odd
  // length ("Open four" gained a byte on every save), UTF-16 records of odd length, a Big5
  // record of Chinese (Taiwan), which the Chinese (Traditional) entry must not take.
  const std::vector<Trawname> source =
      rawnames(parsesfnt(readbytes(fixturepath("names_bytes.ttf"))).get("name"));
  ASSERT_TRUE(openfont(fixturepath("names_bytes.ttf"), 0)) << "stage " << stage;
  EXPECT_EQ(languages.names[languageslot(0x0404)].name[1], u"");
  auto expectkept = [&](const std::string &file) {
    SCOPED_TRACE(file);
    const std::vector<Trawname> written = rawnames(readsavedfont(path(file)).table("name"));
    std::size_t checked = 0;
    for (const Trawname &r : source) {
      const auto &[platform, encoding, language, id, bytes] = r;
      const bool edited = id < 23 && ((platform == 1 && encoding == 0 && language == 0) ||
                                      (platform == 3 && encoding == 1));
      if (edited) continue;
      ++checked;
      EXPECT_NE(std::find(written.begin(), written.end(), r), written.end())
          << platform << "," << encoding << "," << language << "," << id;
    }
    EXPECT_EQ(checked, 12u);
    EXPECT_TRUE(otsclean(path(file)));
  };
  for (const std::string name : {"bytes.ttf", "bytes.otf"}) {
    saveascff = name == "bytes.otf";
    save(name);
    expectkept(name);
  }
  saveascff = 0;
  // Through a complete glyph data file and a second save.
  ASSERT_TRUE(writegfsfile(path("bytes.gfs"), 0, 65534, true));
  numglyphs = 0;
  ASSERT_EQ(readgfsfile(false, path("bytes.gfs")), Tgfsread::done);
  save("fromgfs.ttf");
  expectkept("fromgfs.ttf");
  reopen("fromgfs.ttf");
  save("again.ttf");
  expectkept("again.ttf");
}

TEST_F(FontIo, NameRecordsGoBackAsFarAsANameTableReaches) {
  newfont(1000);
  save("base.ttf");
  Sfnttables source = parsesfnt(readbytes(path("base.ttf")));
  // Nine languages of 22 names each, then 100 names of IDs the languages do not hold.
  std::vector<Tnamerec> names;
  for (std::uint16_t language :
       {0x0409, 0x0407, 0x040C, 0x0410, 0x0413, 0x0416, 0x0419, 0x041D, 0x0C0A})
    for (std::uint16_t id = 0; id < 22; ++id)
      names.push_back({3, 1, language, id, "N" + std::to_string(id) + "-" + std::to_string(language)});
  for (std::uint16_t id = 30; id < 130; ++id)
    names.push_back({3, 1, 0x0409, id, "K" + std::to_string(id)});
  source.set("name", nametable(names));
  writebytes(path("many.ttf"), buildsfnt(source));
  reopen("many.ttf");
  EXPECT_EQ(keptnames.count, 100);
  Tsavedfont saved = save("many-saved.ttf");
  std::vector<Tnamerec> written = namerecords(saved.table("name"));
  for (const Tnamerec &r : names)
    EXPECT_NE(std::find(written.begin(), written.end(), r), written.end())
        << r.language << " " << r.id << " " << r.text;
  EXPECT_EQ(savenoticetext(), "");
  EXPECT_TRUE(otsclean(path("many-saved.ttf")));

  // Kept names of 1,000 characters each: 2,000 bytes of UTF-16, 200,000 in all. Those the
  // string storage's 16-bit offsets cannot reach are left out, and the notice says so.
  for (std::uint16_t id = 30; id < 130; ++id)
    names[198 + id - 30].text =
        std::to_string(id) + std::string(1000 - std::to_string(id).size(), 'k');
  source.set("name", nametable(names));
  writebytes(path("long.ttf"), buildsfnt(source));
  reopen("long.ttf");
  saved = save("long-saved.ttf");
  written = namerecords(saved.table("name"));
  std::size_t kept = 0;
  for (const Tnamerec &r : names)
    kept += std::find(written.begin(), written.end(), r) != written.end();
  EXPECT_GT(kept, 198u + 20u);
  EXPECT_LT(kept, names.size());
  EXPECT_EQ(leftout.names.size(), names.size() - kept);
  EXPECT_NE(savenoticetext().find(std::to_string(names.size() - kept) +
                                  " name records of the font opened (name IDs "),
            std::string::npos)
      << savenoticetext();
  EXPECT_TRUE(otsclean(path("long-saved.ttf")));
}

TEST_F(FontIo, RecordsOfOneDialogSlotKeepTheirOwnTexts) {
  // (3,1) and (3,10) of one language, (0,3) and (0,4), (3,0) beside (3,1) in a font that is not
  // a symbol font: each its own text.
  const std::vector<Trawname> source =
      rawnames(parsesfnt(readbytes(fixturepath("names_sameslot.ttf"))).get("name"));
  ASSERT_TRUE(openfont(fixturepath("names_sameslot.ttf"), 0)) << "stage " << stage;
  // The dialogs show the records a save writes of their own: Windows 1 and Unicode 3.
  EXPECT_EQ(languages.names[langdefault].name[1], u"Vorn Slot");
  EXPECT_EQ(languages.names[langdefault].name[4], u"Vorn Slot Regular");
  EXPECT_EQ(languages.names[langunicode].name[1], u"Uni Three");
  auto bytes = [](std::u16string_view text) {
    std::string b;
    for (char16_t c : text) b += std::string{char(c >> 8), char(c & 0xFF)};
    return b;
  };
  auto expectrecords = [&](const std::string &file, const std::vector<Trawname> &records) {
    SCOPED_TRACE(file);
    const std::vector<Trawname> written = rawnames(readsavedfont(path(file)).table("name"));
    for (const Trawname &r : records)
      EXPECT_NE(std::find(written.begin(), written.end(), r), written.end())
          << std::get<0>(r) << "," << std::get<1>(r) << "," << std::get<2>(r) << "," << std::get<3>(r);
    EXPECT_TRUE(otsclean(path(file)));
  };
  save("slot.ttf");
  expectrecords("slot.ttf", source);

  // An edit of the family reaches the records that held the family shown (the Macintosh one
  // links to it); the wide record of another text stays.
  languages.names[langdefault].name[1] = u"Edited";
  std::vector<Trawname> edited;
  for (Trawname r : source) {
    if (std::get<3>(r) == 1 && std::get<0>(r) == 3 && std::get<1>(r) == 1) std::get<4>(r) = bytes(u"Edited");
    if (std::get<3>(r) == 1 && std::get<0>(r) == 1) std::get<4>(r) = "Edited";
    edited.push_back(r);
  }
  save("edited.ttf");
  expectrecords("edited.ttf", edited);
  // Through a complete glyph data file.
  ASSERT_TRUE(writegfsfile(path("slot.gfs"), 0, 65534, true));
  numglyphs = 0;
  ASSERT_EQ(readgfsfile(false, path("slot.gfs")), Tgfsread::done);
  save("fromgfs.ttf");
  expectrecords("fromgfs.ttf", edited);
}

TEST_F(FontIo, WindowsEnglishNamesWithoutAFamilyStayBesideTheMacintoshOnes) {
  const std::vector<Trawname> source =
      rawnames(parsesfnt(readbytes(fixturepath("names_nowinfamily.ttf"))).get("name"));
  ASSERT_TRUE(openfont(fixturepath("names_nowinfamily.ttf"), 0)) << "stage " << stage;
  EXPECT_EQ(languages.names[langdefault].name[1], u"Vorn Mac");
  EXPECT_EQ(languages.names[langdefault].name[14], u"https://example.org/licence");
  const std::vector<Trawname> written = rawnames(save("mac.ttf").table("name"));
  for (const Trawname &r : source)
    EXPECT_NE(std::find(written.begin(), written.end(), r), written.end()) << std::get<3>(r);
  const std::string family("\0V\0o\0r\0n\0 \0M\0a\0c", 16);
  EXPECT_NE(std::find(written.begin(), written.end(), Trawname{3, 1, 0x409, 1, family}), written.end());
  EXPECT_TRUE(otsclean(path("mac.ttf")));
}

// What fontTools reads from a font's name table (tests/fontfiles/namedump.py): "name P E L ID
// HEX" a record, "tag I TEXT" a language tag; empty when it cannot run.
std::vector<std::string> fonttoolsnames(const std::string &font) {
  int status = 0;
  const std::string out = runcommand("/usr/bin/python3 '" + sourcedir() +
                                         "/tests/fontfiles/namedump.py' '" + font + "' 2>/dev/null",
                                     status);
  std::vector<std::string> lines;
  if (status != 0) return lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The line namedump.py gives a record of a test font.
std::string dumpline(const Tnamerec &r) {
  static std::map<std::pair<bool, std::string>, std::string> made;
  const std::string head = "name " + std::to_string(r.platform) + " " + std::to_string(r.encoding) +
                           " " + std::to_string(r.language) + " " + std::to_string(r.id) + " ";
  if (auto at = made.find({r.platform == 1, r.text}); at != made.end()) return head + at->second;
  std::string bytes;
  for (char c : r.text) bytes += r.platform == 1 ? std::string(1, c) : std::string(1, '\0') + c;
  char text[32];
  if (bytes.size() > 64) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
      crc ^= b;
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    std::snprintf(text, sizeof text, "%zu:%08x", bytes.size(), crc ^ 0xFFFFFFFFu);
  }
  std::string hex;
  for (unsigned char b : bytes.size() > 64 ? std::string() : bytes) {
    static const char digits[] = "0123456789abcdef";
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  const std::string &shown = made[{r.platform == 1, r.text}] =
      bytes.size() > 64 ? std::string(text) : hex.empty() ? "-" : hex;
  return head + shown;
}

bool fonttoolsready() { return std::system("/usr/bin/python3 -c 'import fontTools' 2>/dev/null") == 0; }

TEST_F(FontIo, ALicenceSharedByFourteenLanguagesIsSavedWhole) {
  if (!fonttoolsready()) GTEST_SKIP() << "fontTools is not available";
  newfont(1000);
  save("base.ttf");
  const Sfnttables base = parsesfnt(readbytes(path("base.ttf")));
  // 14 languages of one licence, stored once as fontTools stores it (and once more as the
  // Macintosh record's bytes). Of 6,000 characters it takes 168,000 bytes were it stored for
  // each record; OTS refuses such a table whoever wrote
  // it (it stores each record's text anew), fontTools' own among them, so only the table of a
  // licence of 2,000 characters (56,000 bytes for each record) goes to OTS.
  for (std::size_t length : {2000u, 6000u}) {
    SCOPED_TRACE(length);
    std::string licence;
    for (int i = 0; licence.size() < length; ++i) licence += "Clause " + std::to_string(i) + ". ";
    licence.resize(length);
    std::vector<Tnamerec> names = {{1, 0, 0, 1, "Shared"}, {1, 0, 0, 13, licence}};
    for (std::uint16_t language : {0x0401, 0x0405, 0x0406, 0x0407, 0x0408, 0x0409, 0x040A,
                                   0x040B, 0x040C, 0x040E, 0x0410, 0x0413, 0x0415, 0x0419})
      for (std::uint16_t id : {1, 2, 4, 13, 14})
        names.push_back({3, 1, language, id,
                         id == 13   ? licence
                         : id == 14 ? "https://example.org/licence"
                         : id == 2  ? "Regular"
                                    : "Shared"});
    Sfnttables source = base;
    source.set("name", nametable(names));
    ASSERT_LT(source.get("name").size(), 3 * length + 3000);
    writebytes(path("licence.ttf"), buildsfnt(source));
    reopen("licence.ttf");
    for (const char *file : {"licence-saved.ttf", "licence-again.ttf"}) {
      SCOPED_TRACE(file);
      Tsavedfont saved = save(file);
      EXPECT_EQ(savenoticetext(), "");
      EXPECT_LT(saved.table("name").size(), 3 * length + 3000);
      const std::vector<std::string> judged = fonttoolsnames(path(file));
      ASSERT_FALSE(judged.empty());
      for (const Tnamerec &r : names)
        EXPECT_NE(std::find(judged.begin(), judged.end(), dumpline(r)), judged.end())
            << r.platform << " " << r.language << " " << r.id;
      if (length == 2000) {
        EXPECT_TRUE(otsclean(path(file)));
      }
      reopen(file);
    }
  }
}

TEST_F(FontIo, FiveThousandRecordsOfOneStringAreReadOnce) {
  if (!fonttoolsready()) GTEST_SKIP() << "fontTools is not available";
  newfont(1000);
  save("base.ttf");
  Sfnttables source = parsesfnt(readbytes(path("base.ttf")));
  // Windows English IDs 0 to 249, then the same IDs of 19 languages of no entry (0x2001 and
  // on), every record pointing at one 65,000-byte string.
  const std::string text(32500, 'w');
  std::vector<Tnamerec> names;
  for (std::uint32_t i = 0; i < 5000; ++i)
    names.push_back({3, 1, std::uint16_t(i < 250 ? 0x409 : 0x2000 + i / 250), std::uint16_t(i % 250), text});
  source.set("name", nametable(names));
  ASSERT_LT(source.get("name").size(), 130000u);
  writebytes(path("one.ttf"), buildsfnt(source));
  const auto began = std::chrono::steady_clock::now();
  ASSERT_TRUE(openfont(path("one.ttf"), 0)) << "stage " << stage << " " << openfailuretext();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  EXPECT_LT(seconds, 5.0);
  // One text for all: the records share the string read (the kept ones as its bytes).
  ASSERT_EQ(keptnames.count, 5000 - 23);
  EXPECT_TRUE(keptnames.beyond.empty());
  for (std::uint32_t i = 1; i <= keptnames.count; ++i)
    ASSERT_EQ(keptnames.strings[i].identity(), keptnames.strings[1].identity()) << i;
  for (std::uint32_t i = 1; i <= nnames; ++i)
    ASSERT_EQ(nameTable.strings[i].identity(), nameTable.strings[1].identity()) << i;
  // The PostScript name is no PostScript name and gets one made from the family; every other
  // record goes back with the one string.
  Tsavedfont saved = save("one-saved.ttf");
  EXPECT_LT(saved.table("name").size(), 130000u);
  const std::vector<std::string> judged = fonttoolsnames(path("one-saved.ttf"));
  std::size_t found = 0;
  for (const Tnamerec &r : names)
    found += std::find(judged.begin(), judged.end(), dumpline(r)) != judged.end();
  EXPECT_EQ(found, names.size() - 1);
  // OTS refuses the table (it would store the string 5,000 times), as it refuses fontTools'.
}

TEST_F(FontIo, AFormatOneTableKeepsItsLanguageTags) {
  if (!fonttoolsready()) GTEST_SKIP() << "fontTools is not available";
  newfont(1000);
  save("base.ttf");
  Sfnttables source = parsesfnt(readbytes(path("base.ttf")));
  const std::vector<std::string> tags = {"fr-CA", "de-CH", "sr-Latn"};
  const std::vector<Tnamerec> names = {{1, 0, 0, 1, "Tagged"},        {3, 1, 0x409, 1, "Tagged"},
                                       {3, 1, 0x409, 2, "Regular"},   {3, 1, 0x409, 4, "Tagged Regular"},
                                       {3, 1, 0x8000, 1, "Etiquete"}, {3, 1, 0x8001, 1, "Markiert"},
                                       {3, 1, 0x8002, 4, "Oznaceno"}, {0, 4, 0x8001, 2, "Normal"}};
  source.set("name", nametable(names, tags));
  writebytes(path("tags.ttf"), buildsfnt(source));
  reopen("tags.ttf");
  auto judge = [&](const std::string &file, bool withtags) {
    SCOPED_TRACE(file);
    const std::vector<std::string> judged = fonttoolsnames(path(file));
    ASSERT_FALSE(judged.empty());
    std::vector<std::string> tagsread;
    for (const std::string &line : judged)
      if (line.rfind("tag ", 0) == 0) tagsread.push_back(line);
    std::vector<std::string> expected;
    if (withtags)
      for (std::size_t i = 0; i < tags.size(); ++i)
        expected.push_back("tag " + std::to_string(i) + " " + tags[i]);
    EXPECT_EQ(tagsread, expected);
    for (const Tnamerec &r : names) {
      const bool there = std::find(judged.begin(), judged.end(), dumpline(r)) != judged.end();
      EXPECT_EQ(there, withtags || r.language < 0x8000) << dumpline(r);
    }
    EXPECT_TRUE(otsclean(path(file)));
  };
  save("tags-saved.ttf");
  judge("tags-saved.ttf", true);
  reopen("tags-saved.ttf");
  save("tags-again.ttf");
  judge("tags-again.ttf", true);
  // A glyph data file holds no tags: the records that stand on them are left out, and named.
  ASSERT_TRUE(writegfsfile(path("tags.gfs"), 0, 65534, true));
  EXPECT_NE(savenoticetext().find("holds no language tags of a name table: 4 name records of the "
                                  "font opened in tagged languages (name IDs 1, 2 and 4)"),
            std::string::npos)
      << savenoticetext();
  numglyphs = 0;
  ASSERT_EQ(readgfsfile(false, path("tags.gfs")), Tgfsread::done);
  save("fromgfs.ttf");
  judge("fromgfs.ttf", false);
}

// The names the font has stay its own: generated names fill only the IDs it has no name of, and
// Windows English lacking a family and full name takes those two alone.
TEST_F(FontIo, GeneratedNamesFillOnlyWhatTheFontLacks) {
  newfont(1000);
  save("base.ttf");
  const Sfnttables base = parsesfnt(readbytes(path("base.ttf")));
  const std::vector<Tnamerec> mac = {{1, 0, 0, 0, "Mac (c)"},     {1, 0, 0, 1, "Fix"},
                                     {1, 0, 0, 2, "Regular"},     {1, 0, 0, 3, "MacOwn3"},
                                     {1, 0, 0, 4, "Fix Regular"}, {1, 0, 0, 5, "Version 2"},
                                     {1, 0, 0, 6, "MacOwn6"}};
  const struct {
    const char *what;
    std::vector<Tnamerec> windows;
    std::vector<Tnamerec> added;  // the Windows English records the save adds
  } cases[] = {
      {"Windows English without IDs 3 and 6",
       {{3, 1, 0x409, 1, "Fix"}, {3, 1, 0x409, 2, "Regular"}, {3, 1, 0x409, 4, "Fix Regular"}},
       {}},
      {"Windows English without IDs 1 and 4",
       {{3, 1, 0x409, 2, "Regular"}},
       {{3, 1, 0x409, 1, "Fix"}, {3, 1, 0x409, 4, "Fix Regular"}}},
      {"no Windows English", {}, {{3, 1, 0x409, 1, "Fix"}, {3, 1, 0x409, 4, "Fix Regular"}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Tnamerec> names = mac;
    names.insert(names.end(), c.windows.begin(), c.windows.end());
    Sfnttables source = base;
    source.set("name", nametable(names));
    writebytes(path("source.ttf"), buildsfnt(source));
    reopen("source.ttf");
    const std::vector<Tnamerec> written = namerecords(save("saved.ttf").table("name"));
    std::vector<Tnamerec> expected = names;
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    auto key = [](const Tnamerec &r) { return std::make_tuple(r.platform, r.encoding, r.language, r.id); };
    std::sort(expected.begin(), expected.end(), [&](const Tnamerec &a, const Tnamerec &b) { return key(a) < key(b); });
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t i = 0; i < written.size(); ++i)
      EXPECT_TRUE(written[i] == expected[i]) << dumpline(written[i]) << " against " << dumpline(expected[i]);
    EXPECT_TRUE(otsclean(path("saved.ttf")));
  }
}

// The limit of a name table's records: 5,460 records end their list at byte 65,526, within the
// 16-bit string offset; 5,461 would not. A font of 5,460 records keeps them all: the records
// the save would add of its own (the names the font lacks, a name typed in) give way. OTS adds
// the names a font lacks (and finds no room), so only fonts with their own go to it.
TEST_F(FontIo, ANameTableHoldsFiveThousandFourHundredSixtyRecords) {
  if (!fonttoolsready()) GTEST_SKIP() << "fontTools is not available";
  newfont(1000);
  save("base.ttf");
  const Sfnttables base = parsesfnt(readbytes(path("base.ttf")));
  const std::vector<Tnamerec> own = {
      {1, 0, 0, 1, "Lim"},     {1, 0, 0, 2, "Regular"},     {1, 0, 0, 3, "Lim-1"},
      {1, 0, 0, 4, "Lim"},     {1, 0, 0, 5, "1.0"},         {1, 0, 0, 6, "Lim-Regular"},
      {3, 1, 0x409, 1, "Lim"}, {3, 1, 0x409, 2, "Regular"}, {3, 1, 0x409, 3, "Lim-1"},
      {3, 1, 0x409, 4, "Lim"}, {3, 1, 0x409, 5, "1.0"},     {3, 1, 0x409, 6, "Lim-Regular"}};
  const struct {
    const char *what;
    bool ownnames;
    bool typed;  // a German family typed in: a record of the save's own
  } cases[] = {{"its own names", true, false},
               {"a name typed in", true, true},
               {"no names of its own", false, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Records of IDs 23 to 255 in as many languages as it takes, each its own text.
    std::vector<Tnamerec> names;
    if (c.ownnames) names = own;
    for (std::uint32_t i = 0; names.size() < 5460; ++i)
      names.push_back({3, 1, std::uint16_t(0x0401 + i / 233), std::uint16_t(23 + i % 233),
                       "r" + std::to_string(i)});
    Sfnttables source = base;
    source.set("name", nametable(names));
    writebytes(path("limit.ttf"), buildsfnt(source));
    reopen("limit.ttf");
    if (c.typed) {
      const std::uint16_t german = languageslot(0x0407);
      languages.used[german] = true;
      languages.names[german].name[1] = u"Grenze";
    }
    const std::string name = save("limit-saved.ttf").table("name");
    EXPECT_EQ(getbe16(name, 2), 5460);
    EXPECT_EQ(getbe16(name, 4), 6 + 12 * 5460);
    const std::vector<std::string> judged = fonttoolsnames(path("limit-saved.ttf"));
    std::size_t found = 0;
    for (const Tnamerec &r : names)
      found += std::find(judged.begin(), judged.end(), dumpline(r)) != judged.end();
    EXPECT_EQ(found, 5460u);
    EXPECT_EQ(judged.size(), 5460u);
    EXPECT_TRUE(leftout.names.empty());
    EXPECT_EQ(leftout.namesadded.empty(), c.ownnames && !c.typed);
    if (c.typed) {
      EXPECT_EQ(leftout.namesadded, std::vector<std::uint16_t>{1});
      EXPECT_NE(savenoticetext().find("1 name record the save would have added to the font's "
                                      "(name ID 1) was left out."),
                std::string::npos)
          << savenoticetext();
    }
    if (c.ownnames) {
      EXPECT_TRUE(otsclean(path("limit-saved.ttf")));
    }
  }
  // Three language tags leave room for 5,459 records: a table that holds 5,460 beside them
  // (its string offset past 16 bits) is saved with one record fewer, named. The records are
  // Unicode ones of the names the dialogs show, which the save writes before any other.
  std::vector<Tnamerec> names = own;
  for (std::uint32_t i = 0; names.size() < 5460; ++i)
    names.push_back({0, 3, std::uint16_t(i / 23), std::uint16_t(i % 23), "t"});
  Sfnttables source = base;
  source.set("name", nametable(names, {"fr-CA", "de-CH", "it-CH"}));
  writebytes(path("tagged.ttf"), buildsfnt(source));
  reopen("tagged.ttf");
  const std::string name = save("tagged-saved.ttf").table("name");
  EXPECT_EQ(getbe16(name, 0), 1);
  EXPECT_EQ(getbe16(name, 2), 5459);
  EXPECT_EQ(getbe16(name, 4), 6 + 12 * 5459 + 2 + 4 * 3);
  EXPECT_EQ(leftout.names.size(), 1u);
  EXPECT_TRUE(otsclean(path("tagged-saved.ttf")));
}

// The notice counts name records, one per record, and lists each name ID once.
TEST_F(FontIo, TheNoticeCountsTheNameRecordsLeftOut) {
  const struct {
    std::vector<std::uint16_t> names, added, tagged;
    std::uint32_t layout;
    const char *line;
  } cases[] = {
      {{13, 13, 13},
       {},
       {},
       0,
       "A name table holds at most 5460 records and 65535 bytes of text: 3 name records of the "
       "font opened (name ID 13) were left out."},
      {{300},
       {},
       {},
       0,
       "A name table holds at most 5460 records and 65535 bytes of text: 1 name record of the "
       "font opened (name ID 300) was left out."},
      {{},
       {4, 1, 4},
       {},
       0,
       "A name table holds at most 5460 records and 65535 bytes of text: 3 name records the save "
       "would have added to the font's (name IDs 1 and 4) were left out."},
      {{},
       {},
       {},
       142,
       "The name records of IDs 256 and up of the font opened (142, names of features, palettes "
       "and the like) were left out with the tables that use them."},
      {{},
       {},
       {1, 1},
       0,
       "A glyph data file holds no language tags of a name table: 2 name records of the font "
       "opened in tagged languages (name ID 1) were left out."},
  };
  for (const auto &c : cases) {
    leftout = Tleftout{};
    leftout.names = c.names;
    leftout.namesadded = c.added;
    leftout.namestagged = c.tagged;
    leftout.layoutnames = c.layout;
    EXPECT_EQ(savenoticetext(), c.line);
  }
  leftout = Tleftout{};
}

TEST_F(FontIo, TheLayoutNamesLeftOutWithTheLayoutTablesAreCounted) {
  const char *gentium = "/usr/share/fonts/truetype/gentiumplus/GentiumPlus-Regular.ttf";
  if (!fs::exists(gentium)) GTEST_SKIP() << "Gentium Plus is not installed";
  std::size_t layoutnames = 0;
  for (const Trawname &r : rawnames(parsesfnt(readbytes(gentium)).get("name")))
    layoutnames += std::get<3>(r) >= 256;
  ASSERT_GT(layoutnames, 0u);
  ASSERT_TRUE(openfont(gentium, 0)) << "stage " << stage;
  save("gentium.ttf");
  EXPECT_EQ(leftout.layoutnames, 0u);
  appendglyphs(1);
  const std::string name = save("gentium-added.ttf").table("name");
  for (const Trawname &r : rawnames(name)) EXPECT_LT(std::get<3>(r), 256);
  EXPECT_EQ(leftout.layoutnames, layoutnames);
  EXPECT_NE(savenoticetext().find("The name records of IDs 256 and up of the font opened (" +
                                  std::to_string(layoutnames) + ", names of features"),
            std::string::npos)
      << savenoticetext();
}

// The glyph IDs hb-shape gives the text in the font (empty when it cannot run).
std::vector<int> shapedglyphs(const std::string &font, const std::string &text) {
  int status = 0;
  const std::string out =
      runcommand("hb-shape --no-glyph-names '" + font + "' '" + text + "' 2>&1", status);
  std::vector<int> ids;
  if (status != 0) return ids;
  for (std::size_t at = 0; (at = out.find_first_of("[|", at)) != std::string::npos; ++at)
    ids.push_back(std::atoi(out.c_str() + at + 1));
  return ids;
}

TEST_F(FontIo, VariationSequencesGoIntoEverySave) {
  if (std::system("command -v hb-shape > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "hb-shape is not installed";
  installcffwriter();
  // U+845B with U+E0100 (its default glyph 2), with U+E0101 (glyph 3), A with U+FE00 (glyph 5).
  const std::string text = "\u845B\U000E0100\u845B\U000E0101A\uFE00";
  const std::string source = fixturepath("cmap14.ttf");
  ASSERT_EQ(shapedglyphs(source, text), (std::vector<int>{2, 3, 5}));
  ASSERT_TRUE(openfont(source, 0)) << "stage " << stage;
  auto judge = [&](const std::string &file, const std::vector<int> &expected) {
    SCOPED_TRACE(file);
    EXPECT_EQ(shapedglyphs(path(file), text), expected);
    EXPECT_TRUE(otsclean(path(file)));
    // The encoding records stand in the order of platform and encoding.
    const std::string cmap = readsavedfont(path(file)).table("cmap");
    std::vector<std::uint32_t> records;
    for (std::uint32_t i = 0; i < getbe16(cmap, 2); ++i)
      records.push_back(getbe32(cmap, 4 + 8 * i));
    EXPECT_TRUE(std::is_sorted(records.begin(), records.end()));
    EXPECT_NE(std::find(records.begin(), records.end(), 0x00000005u), records.end());
  };
  save("saved.ttf");
  judge("saved.ttf", {2, 3, 5});
  saveascff = 1;
  save("saved.otf");
  saveascff = 0;
  judge("saved.otf", {2, 3, 5});
  ASSERT_TRUE(writegfsfile(path("font.gfs"), 0, 65534, true));
  numglyphs = 0;
  ASSERT_EQ(readgfsfile(false, path("font.gfs")), Tgfsread::done);
  save("fromgfs.ttf");
  judge("fromgfs.ttf", {2, 3, 5});

  // Without its last glyph the font keeps the other sequences; a glyph appended later takes
  // the cut glyph's ID but none of its sequences.
  setglyphcount(5);
  appendglyphs(1);
  save("cut.ttf");
  const std::vector<int> cut = shapedglyphs(path("cut.ttf"), text);
  ASSERT_GE(cut.size(), 3u);
  EXPECT_EQ(std::vector<int>(cut.begin(), cut.begin() + 3), (std::vector<int>{2, 3, 4}));
  EXPECT_TRUE(otsclean(path("cut.ttf")));
}

// A feature compiler that finds errors in the font's feature files.
bool userwantsto = false;
std::int32_t compileerrors = 0;
std::uint32_t one() { return 1; }
std::uint32_t none() { return 0; }
std::uint32_t writefour(OutputFile &f, int) {
  f.write("GSUB", 4);
  return 4;
}
std::uint32_t writenothing(OutputFile &) { return 0; }

void installcompiler() {
  layoutcompiler.clearfeaturefiles = [] {};
  layoutcompiler.hasfeaturefiles = [] { return true; };
  layoutcompiler.resetcounters = [] {};
  layoutcompiler.compilefeatures = [](std::uint16_t) { return compileerrors; };
  layoutcompiler.renumberlookupglyphs = [](int) {};
  layoutcompiler.hasgdefclasses = [] { return false; };
  layoutcompiler.renumberclasses = [] {};
  layoutcompiler.continueaftererrors = [] { return userwantsto; };
  layoutcompiler.gsublookups = one;
  layoutcompiler.gposlookups = none;
  layoutcompiler.writegdef = writenothing;
  layoutcompiler.writelayout = writefour;
}

TEST_F(FontIo, ASaveDeclinedAfterFeatureErrorsWritesNothing) {
  newfont(1000);
  installcompiler();
  fontInfo.featureoption = 1;
  fontInfo.layoutkeep = keepall;
  compileerrors = 2;
  userwantsto = false;
  EXPECT_EQ(savefont(path("declined.ttf"), false, false), Tsaveresult::declined);
  EXPECT_FALSE(fs::exists(path("declined.ttf")));

  userwantsto = true;
  Tsavedfont f = save("anyway.ttf");
  EXPECT_EQ(f.table("GSUB"), "GSUB");
  EXPECT_EQ(f.find("GPOS"), nullptr);
}

}  // namespace
