// The GDEF, GSUB and GPOS writers, judged from outside: fonts saved with feature files assigned
// must pass ots-sanitize, and what fontTools reads back (tests/fontfiles/layoutdump.py) must be
// the scripts, features, lookups and rules the files ask for: sorted, without repeats, split and
// moved to extension lookups where 16-bit offsets would not reach.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fontfiles/featurestore.h"
#include "fontfiles/fontglyphs.h"
#include "fontfiles/fontio.h"
#include "fontfiles/layoutwriter.h"
#include "fontfiles/sfntreader.h"
#include "fontfiles/sfntwriter.h"
#include "model/binio.h"
#include "model/codemaps.h"
#include "model/encoding.h"
#include "model/kerning.h"
#include "model/names.h"
#include "model/tables.h"
#include "savedfont.h"
#include "shell/folders.h"
#include "testsupport.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

std::string hex(const std::string &bytes) {
  static const char *digits = "0123456789ABCDEF";
  std::string s;
  for (unsigned char c : bytes) {
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}

// The rules of every subtable of lookup i of the dump, in order (value formats left out).
std::vector<std::string> lookupitems(const std::vector<std::string> &dump, const std::string &table,
                                     int i) {
  std::vector<std::string> items;
  const std::string prefix = table + " subtable " + std::to_string(i) + ".";
  for (const std::string &line : dump) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    std::istringstream in(line);
    std::string word;
    for (int k = 0; k < 7 && in >> word;) ++k;  // TAG subtable I.J KIND FORMAT cov N
    while (in >> word) {
      if (word == "vf") {
        in >> word;
        continue;
      }
      items.push_back(word);
    }
  }
  return items;
}

std::size_t count(const std::vector<std::string> &dump, const std::string &prefix) {
  std::size_t n = 0;
  for (const std::string &line : dump) n += line.compare(0, prefix.size(), prefix) == 0;
  return n;
}

// A new 1000-unit font of `glyphs` glyphs with these codes: A 1, V 2, a 3, b 4, c 5, f 6, i 7,
// l 8, fi 9, fl 10, T 11, o 12, period 13, onehalf 14, one 15, fraction 16, two 17, acutecomb 18.
class LayoutWriter : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    usesourceencodingdata();
    settingsfolder = tree.path();
    // Files with errors are saved all the same here; the dialog has its own tests.
    layoutcompiler.continueaftererrors = [] { return true; };
  }

  void newfontof(std::uint16_t glyphs) {
    newfont(1000);
    while (numglyphs < glyphs) {
      appendemptyglyph();
      ++numglyphs;
    }
    const std::uint32_t codes[] = {'A',    'V', 'a', 'b', 'c',  'f', 'i',    'l', 0xFB01,
                                   0xFB02, 'T', 'o', '.', 0xBD, '1', 0x2044, '2', 0x301};
    for (std::uint16_t g = 1; g <= std::size(codes); ++g) ASSERT_TRUE(assigncode(g, codes[g - 1]));
    setfontnames(u"Vorn Layout", u"Regular", u"Vorn Layout Regular", false);
    fontInfo.featureoption = 1;
    fontInfo.layoutkeep = keepall;
  }

  // Assigns the files (name, text) in order and saves; the saved font's path.
  std::string save(const std::vector<std::pair<std::string, std::string>> &files,
                   Tsaveresult expect = Tsaveresult::written) {
    clearfeaturefiles();
    for (const auto &[name, text] : files) {
      tree.write("opentype/" + name + ".feax", text);
      ++otsettings.count;
      std::memcpy(otsettings.otname[std::size_t(otsettings.count)], name.data(), name.size());
    }
    const std::string path = tree.file("font.ttf");
    fs::remove(path);
    EXPECT_EQ(savefont(path, false, false), expect) << "stage " << stage;
    return path;
  }

  // ots-sanitize and the sfnt rules, then what fontTools reads.
  std::vector<std::string> dump(const std::string &path) {
    EXPECT_TRUE(otsclean(path));
    expectsfntinvariants(readsavedfont(path));
    int status = 0;
    std::string out = runcommand(
        "/usr/bin/python3 '" + sourcedir() + "/tests/fontfiles/layoutdump.py' '" + path + "' 2>&1",
        status);
    EXPECT_EQ(status, 0) << out;
    return lines(out);
  }
};

TEST(LayoutTables, GdefClassRanges) {
  resetallstate();
  // Classes 1, 1, 1 for glyphs 5 to 7 and 3 for glyph 9: two ranges, 28 bytes.
  for (std::uint16_t id : {5, 6, 7}) gdefclasses.glyphclass[id + 1u] = 1;
  gdefclasses.glyphclass[9 + 1] = 3;
  TempTree tree;
  {
    OutputFile f;
    f.create(tree.file("gdef"));
    EXPECT_EQ(writegdef(f, 12), 28u);
    f.close();
  }
  EXPECT_EQ(hex(tree.read("gdef")),
            "00010000000C000000000000"  // version, GlyphClassDef 12, no other lists
            "00020002"                  // ClassFormat 2, two ranges
            "000500070001"
            "000900090003");
  // The last glyph's class is written; a class past the glyph count is not.
  zerobytes(gdefclasses.glyphclass);
  gdefclasses.glyphclass[1] = 2;
  gdefclasses.glyphclass[12] = 4;
  gdefclasses.glyphclass[13] = 4;
  {
    OutputFile f;
    f.create(tree.file("gdef"));
    EXPECT_EQ(writegdef(f, 12), 28u);
    f.close();
  }
  EXPECT_EQ(hex(tree.read("gdef")).substr(24), "00020002000000000002000B000B0004");
  resetallstate();
}

TEST_F(LayoutWriter, LigatureExampleByteForByte) {
  newfontof(20);
  const std::string path = save(
      {{"liga", "languagesystem DFLT dflt\nfeature liga {\nsub f i by fi\nsub f l by fl\n}\n"}});
  // One LigatureSet (f) with its two ligatures in file order, a Coverage of one glyph.
  const std::vector<std::string> expect = {
      "GSUB script DFLT default 0",
      "GSUB feature 0 liga 0",
      "GSUB lookup 0 type 4 flag 0 subtables 1",
      "GSUB subtable 0.0 ligature 1/2 cov 1 6+7>9 6+8>10",
  };
  EXPECT_EQ(dump(path), expect);
  EXPECT_EQ(hex(readsavedfont(path).table("GSUB")),
            "00010000000A001E002C"      // header: ScriptList, FeatureList, LookupList
            "000144464C540008"          // ScriptList: DFLT
            "00040000"                  // its Script: DefaultLangSys at 4
            "0000FFFF00010000"          // LangSys: feature 0
            "00016C6967610008"          // FeatureList: liga
            "000000010000"              // Feature: lookup 0
            "00010004"                  // LookupList
            "0004000000010008"          // Lookup: type 4, one subtable
            "0001001A00010008"          // LigatureSubst: Coverage at 26, the set at 8
            "00020006000C"              // LigatureSet: two ligatures
            "000900020007000A00020008"  // fi = f i, fl = f l
            "00020001000600060000");    // Coverage format 2: glyph 6
  EXPECT_EQ(readsavedfont(path).find("GPOS"), nullptr);
  EXPECT_EQ(readsavedfont(path).find("GDEF"), nullptr);
}

TEST_F(LayoutWriter, RulesAsFontToolsReadThem) {
  const std::string dfltliga = "languagesystem DFLT dflt\nfeature liga {\n";
  const std::string dfltkern = "languagesystem DFLT dflt\nfeature kern {\n";
  struct Case {
    const char *name;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<Tkernpair> kerning;
    std::vector<std::string> expect;
  } cases[] = {
      {"pair block importing the kerning: grouped by first glyph, sorted by second",
       {{"k", dfltkern + "include (kern)\npos A T -80\n}\n"}},
       {{11, 12, -60}, {1, 12, -20}, {1, 2, -70}},
       {"GPOS script DFLT default 0", "GPOS feature 0 kern 0",
        "GPOS lookup 0 type 2 flag 0 subtables 1",
        "GPOS subtable 0.0 pair 1/2 cov 2 vf 4 1+2:0,0,-70,0 1+11:0,0,-80,0 1+12:0,0,-20,0 "
        "11+12:0,0,-60,0"}},
      {"single positioning: the value format collected over the block",
       {{"d",
         "languagesystem DFLT dflt\nfeature dist {\npos period 100\npos A 30\n}\npos period "
         "100\npos A 0 5 30 0\n}\n"}},
       {},
       {"GPOS script DFLT default 0", "GPOS feature 0 dist 0,1",
        "GPOS lookup 0 type 1 flag 0 subtables 1",
        "GPOS subtable 0.0 singlepos 2/2 cov 2 vf 4 1:0,0,30,0 13:0,0,100,0",
        "GPOS lookup 1 type 1 flag 0 subtables 1",
        "GPOS subtable 1.0 singlepos 2/2 cov 2 vf 6 1:0,5,30,0 13:0,0,100,0"}},
      {"dflt is the script's DefaultLangSys, not a LangSysRecord",
       {{"l",
         "languagesystem latn dflt\nlanguagesystem latn TRK\nfeature liga {\nsub f i by fi\n}\n"}},
       {},
       {"GSUB script latn default 1 TRK :0", "GSUB feature 0 liga 0", "GSUB feature 1 liga 0",
        "GSUB lookup 0 type 4 flag 0 subtables 1", "GSUB subtable 0.0 ligature 1/2 cov 1 6+7>9"}},
      {"two files of one tag share a FeatureRecord",
       {{"one", dfltliga + "sub f i by fi\n}\n"}, {"two", dfltliga + "sub f l by fl\n}\n"}},
       {},
       {"GSUB script DFLT default 0", "GSUB feature 0 liga 0,1",
        "GSUB lookup 0 type 4 flag 0 subtables 1", "GSUB subtable 0.0 ligature 1/2 cov 1 6+7>9",
        "GSUB lookup 1 type 4 flag 0 subtables 1", "GSUB subtable 1.0 ligature 1/2 cov 1 6+8>10"}},
      {"repeated first glyphs keep their first rule",
       {{"s",
         "languagesystem DFLT dflt\nfeature ss01 {\nsub a by b\nsub c by a\nsub a by c\n}\n"
         "sub a by b c\nsub a by c b\n}\nsub a from b c\nsub a from c\n}\n"
         "sub onehalf by one fraction two\n}\n"},
        {"p", "languagesystem DFLT dflt\nfeature dist {\npos A 10\npos A 20\n}\n"}},
       {},
       {"GSUB script DFLT default 0", "GSUB feature 0 ss01 0,1,2,3",
        "GSUB lookup 0 type 1 flag 0 subtables 1", "GSUB subtable 0.0 single 2/2 cov 2 3>4 5>3",
        "GSUB lookup 1 type 2 flag 0 subtables 1", "GSUB subtable 1.0 multiple 1/2 cov 1 3>4,5",
        "GSUB lookup 2 type 3 flag 0 subtables 1", "GSUB subtable 2.0 alternate 1/2 cov 1 3>4,5",
        "GSUB lookup 3 type 2 flag 0 subtables 1",
        "GSUB subtable 3.0 multiple 1/2 cov 1 14>15,16,17", "GPOS script DFLT default 0",
        "GPOS feature 0 dist 0", "GPOS lookup 0 type 1 flag 0 subtables 1",
        "GPOS subtable 0.0 singlepos 2/2 cov 1 vf 4 1:0,0,10,0"}},
      {"ligatures and pairs drop only repeated sequences and pairs",
       {{"l",
         dfltliga +
             "sub f f i by fi\nsub f i by fi\nsub f l by fl\nsub f i by fl\nsub f f i by fl\n}\n"},
        {"k", dfltkern +
                  "pos A V -80\npos A V -40\npos V A -10\n}\npos A V -80\ninclude (kern)\n}\n"
                  "include (kern)\npos A V -80\n}\n"}},
       {{1, 2, -70}, {2, 1, -5}},
       {"GSUB script DFLT default 0", "GSUB feature 0 liga 0",
        "GSUB lookup 0 type 4 flag 0 subtables 1",
        "GSUB subtable 0.0 ligature 1/2 cov 1 6+6+7>9 6+7>9 6+8>10", "GPOS script DFLT default 0",
        "GPOS feature 0 kern 0,1,2", "GPOS lookup 0 type 2 flag 0 subtables 1",
        "GPOS subtable 0.0 pair 1/2 cov 2 vf 4 1+2:0,0,-80,0 2+1:0,0,-10,0",
        "GPOS lookup 1 type 2 flag 0 subtables 1",
        "GPOS subtable 1.0 pair 1/2 cov 2 vf 4 1+2:0,0,-80,0 2+1:0,0,-5,0",
        "GPOS lookup 2 type 2 flag 0 subtables 1",
        "GPOS subtable 2.0 pair 1/2 cov 2 vf 4 1+2:0,0,-70,0 2+1:0,0,-5,0"}},
      {"a block whose rules name no glyph keeps its lookup, without subtables; flags",
       {{"x", dfltliga + "sub x by a\n}\nsub f i by fi\nlookupflag ignoremarks\n}\n"},
        {"g", "gdef\nmarks acutecomb\nbaseglyphs a b c glyph99\nligatures fi fl\n"}},
       {},
       {"GDEF classdef 2 3:1 4:1 5:1 9:2 10:2 18:3", "GSUB script DFLT default 0",
        "GSUB feature 0 liga 0,1", "GSUB lookup 0 type 1 flag 0 subtables 0",
        "GSUB lookup 1 type 4 flag 8 subtables 1", "GSUB subtable 1.0 ligature 1/2 cov 1 6+7>9"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    newfontof(20);
    for (Tkernpair p : c.kerning) ASSERT_NE(addkernpair(p), 0u);
    EXPECT_EQ(dump(save(c.files)), c.expect);
  }
}

// "glyph<ID>" words for IDs first .. first + n - 1.
std::string glyphwords(std::uint32_t first, std::uint32_t n) {
  std::string s;
  for (std::uint32_t i = 0; i < n; ++i) s += " glyph" + std::to_string(first + i);
  return s;
}

TEST_F(LayoutWriter, LargeBlocksSplitAndBecomeExtensionLookups) {
  newfontof(700);
  // 20,000 kerning pairs: 200 first glyphs of 100 pairs, about 81 kB of pair records.
  std::vector<std::string> pairs;
  for (std::uint16_t l = 100; l < 300; ++l)
    for (std::uint16_t r = 300; r < 400; ++r) {
      Tkernpair p{l, r, static_cast<std::int16_t>(-1 - (l * 7 + r * 3) % 150)};
      ASSERT_NE(addkernpair(p), 0u);
      pairs.push_back(std::to_string(l) + "+" + std::to_string(r) + ":0,0," +
                      std::to_string(p.value) + ",0");
    }
  // 200 ligatures of 251 glyphs for one first glyph (about 101 kB): file order kept over the
  // subtables. 255 multiple substitutions of 250 glyphs each (about 128 kB).
  std::string ligatures = "languagesystem DFLT dflt\nfeature liga {\n",
              multiples = "languagesystem DFLT dflt\nfeature ccmp {\n";
  std::vector<std::string> ligitems, multitems;
  for (std::uint32_t k = 0; k < 200; ++k) {
    const std::uint32_t a = 400 + k % 20, b = 420 + k / 20;
    ligatures += "sub f glyph" + std::to_string(a) + " glyph" + std::to_string(b) +
                 glyphwords(440, 248) + " by fi\n";
    std::string item = "6+" + std::to_string(a) + "+" + std::to_string(b);
    for (std::uint32_t g = 440; g < 688; ++g) item += "+" + std::to_string(g);
    ligitems.push_back(item + ">9");
  }
  for (std::uint32_t k = 0; k < 255; ++k) {
    multiples += "sub glyph" + std::to_string(400 + k) + " by" + glyphwords(100, 250) + "\n";
    std::string item = std::to_string(400 + k) + ">100";
    for (std::uint32_t g = 101; g < 350; ++g) item += "," + std::to_string(g);
    multitems.push_back(item);
  }
  // Each table's second lookup starts past the first one's 80 to 100 kB: an extension lookup.
  // The first ones' second subtables still lie within reach of their Lookup tables.
  const std::vector<std::string> d =
      dump(save({{"kern", "languagesystem DFLT dflt\nfeature kern {\ninclude (kern)\n}\n"},
                 {"dist", "languagesystem DFLT dflt\nfeature dist {\ninclude (kern)\n}\n"},
                 {"liga", ligatures + "}\n"},
                 {"ccmp", multiples + "}\n"}}));
  ASSERT_EQ(count(d, "GPOS lookup 0 type 2 flag 0 subtables 2"), 1u);
  EXPECT_EQ(lookupitems(d, "GPOS", 0), pairs);
  ASSERT_EQ(count(d, "GPOS lookup 1 type 9 flag 0 subtables 2 ext"), 1u);
  EXPECT_EQ(lookupitems(d, "GPOS", 1), pairs);
  ASSERT_EQ(count(d, "GSUB lookup 0 type 4 flag 0 subtables 2"), 1u);
  EXPECT_EQ(count(d, "GSUB subtable 0.1 ligature 1/2 cov 1 "), 1u)
      << "one first glyph over two subtables";
  EXPECT_EQ(lookupitems(d, "GSUB", 0), ligitems);
  ASSERT_EQ(count(d, "GSUB lookup 1 type 7 flag 0 subtables 2 ext"), 1u);
  EXPECT_EQ(lookupitems(d, "GSUB", 1), multitems);
}

// Script tag number i: "S" and three letters.
std::string scripttag(std::uint32_t i) {
  return std::string("S") + char('a' + i / 676) + char('a' + i / 26 % 26) + char('a' + i % 26);
}

TEST_F(LayoutWriter, ListsPastTheOffsetsFailTheSave) {
  newfontof(20);
  // 2,000 scripts with a language system each and the feature under every one: with "dflt" the
  // lists take about 60 kB and the lookups stay within reach; with another language tag they
  // take about 72 kB and the LookupList offset would wrap.
  for (const char *language : {"dflt", "ENG"}) {
    SCOPED_TRACE(language);
    std::string text;
    for (std::uint32_t i = 0; i < 2000; ++i)
      text += "languagesystem " + scripttag(i) + " " + language + "\n";
    text += "feature liga {\nsub f i by fi\n}\n";
    const bool fits = std::string(language) == "dflt";
    const std::string path =
        save({{"many", text}}, fits ? Tsaveresult::written : Tsaveresult::failed);
    if (fits) {
      const std::vector<std::string> d = dump(path);
      EXPECT_EQ(count(d, "GSUB script "), 2000u);
      EXPECT_EQ(count(d, "GSUB subtable 0.0 ligature 1/2 cov 1 6+7>9"), 1u);
    } else {
      EXPECT_EQ(stage, writinggsub);
      EXPECT_FALSE(fs::exists(path));
    }
  }
}

}  // namespace
