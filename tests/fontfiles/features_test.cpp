// The feature-file compiler: statements, glyph references, letter ranges, whole files into the
// store with their error texts, the script lists, resolving to glyph IDs, GDEF classes, the
// feature-file list's names, and the save's hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fontfiles/featurecompiler.h"
#include "fontfiles/featurestore.h"
#include "fontfiles/fontglyphs.h"
#include "fontfiles/fontio.h"
#include "fontfiles/sfntreader.h"
#include "fontfiles/sfntwriter.h"
#include "model/codemaps.h"
#include "model/encoding.h"
#include "model/glyphnames.h"
#include "model/names.h"
#include "model/tables.h"
#include "savedfont.h"
#include "shell/folders.h"
#include "testsupport.h"

namespace {

constexpr std::uint16_t glyphs = 20;

// Glyph IDs of the fixture font of 20 glyphs: codes A 1, V 2, a 3, b 4, c 5, f 6, i 7, l 8, fi 9,
// and past the glyph count x 20, z 25; own names a.sc 10, b.sc 11, c.sc 12.
class Features : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The glyph list lets plain names such as "a" and "fi" resolve to codes (u0061, uFB01) through
    // glyphref, which the cases below rely on.
    setencodingdatafolder(sourcedir() + "/data");  // the real glyph list
    // Codes 'x' and 'z' go to glyph IDs 20 and 25, at or past the count of 20. The resolving tests
    // can then show a code that is mapped but still dropped. Code 0xFB01 gives "fi" glyph 9.
    const std::pair<std::uint16_t, std::uint32_t> codes[] = {{1, 'A'}, {2, 'V'},      {3, 'a'},   {4, 'b'},
                                                             {5, 'c'}, {6, 'f'},      {7, 'i'},   {8, 'l'},
                                                             {9, 0xFB01}, {20, 'x'}, {25, 'z'}};
    for (auto [g, c] : codes) ASSERT_TRUE(assigncode(g, c));
    // User names give a.sc, b.sc and c.sc glyph IDs 10 to 12, so glyphref turns them into g000A to
    // g000C.
    setglyphusername(10, "a.sc");
    setglyphusername(11, "b.sc");
    setglyphusername(12, "c.sc");
  }

  // Writes name.feax into the temp tree's opentype folder, which is the folder featurefilepath
  // builds paths into.
  void feax(const std::string &name, const std::string &text) { tree.write("opentype/" + name + ".feax", text); }

  // Compiles one file into an empty store; its error text.
  std::string compile(const std::string &text) {
    // Emptying the store first means blocks() and scripttree() afterwards see only this one file's
    // output.
    clearfeaturestore();
    feax("t", text);
    return compilefeaturefile(tree.path(), "t", glyphs);
  }

  // Slots are filled from index 1 because count is raised before each copy. A name is cut at 64
  // bytes, so a 64-character name fills its slot with no terminating zero, which
  // ListNamesAreFileNamesOnly relies on.
  void setlist(std::initializer_list<std::string> names) {
    clearfeaturefiles();
    for (const std::string &n : names) {
      ++otsettings.count;
      std::memcpy(otsettings.otname[std::size_t(otsettings.count)], n.data(), std::min<std::size_t>(n.size(), 64));
    }
  }
};

// "type/flags: raw raw | type/flags: ..." for the blocks of a table.
std::string blocks(int table) {
  std::string s;
  for (const t3lookup &b : lookups[table].blocks) {
    if (!s.empty()) s += " | ";
    // Type and flags print as decimal numbers. For example, ignoremarks plus righttoleft after the
    // first rule shows as "1/9".
    s += std::to_string(b.lookuptype) + "/" + std::to_string(b.lookupflags) + ":";
    for (const t3entry &e : b.entries) s += " " + e.raw;
  }
  return s;
}

// All four bytes are copied. Zero bytes print as '0', so an unset tag reads "0000", while blank
// padding stays visible as spaces, as in "ss1 ".
std::string tagtext(const Ttag &t) {
  std::string s(t.data(), 4);
  for (char &c : s)
    if (c == 0) c = '0';
  return s;
}

// The script list as a tree, children found through their parents: "scrp{lang{feat[1,2]}} ".
// Also checks that levels 1-3 are sorted and that every parent exists.
std::string scripttree(int table) {
  const ttable &t = scriptlists[table];
  // Each element's parent is a 1-based index into the level above it. Scripts have the single root
  // 1 as their only allowed parent.
  for (std::size_t l = levelscripts; l <= levellinks; ++l) {
    const auto &v = t.level[l];
    for (std::size_t i = 0; i < v.size(); ++i) {
      std::size_t parents = l == levelscripts ? 1 : t.level[l - 1].size();
      EXPECT_TRUE(v[i].parent >= 1 && v[i].parent <= parents) << "level " << l << " element " << i + 1;
      // The link level is left out of the order check; only its parents are checked.
      if (l != levellinks && i > 0) {
        EXPECT_FALSE(tagless(v[i].tag, v[i - 1].tag)) << "level " << l << " unsorted";
      }
    }
  }
  std::string out;
  // A linear scan that hands each child its 1-based index, the same numbering the next level's
  // parent fields use. Children are therefore listed in stored order.
  auto children = [&t](std::size_t level, std::size_t parent, auto each) {
    const auto &v = t.level[level];
    for (std::size_t i = 0; i < v.size(); ++i)
      if (v[i].parent == parent) each(i + 1, v[i]);
  };
  // For example, two language systems that each carry liga linked to blocks 1 and 2 print as
  // "DFLT{dflt{liga[1,2]}} latn{dflt{liga[1,2]}} ".
  for (std::size_t s = 1; s <= t.level[levelscripts].size(); ++s) {
    out += tagtext(t.level[levelscripts][s - 1].tag) + "{";
    children(levellanguages, s, [&](std::size_t l, const telement &lang) {
      out += tagtext(lang.tag) + "{";
      children(levelfeatures, l, [&](std::size_t f, const telement &feat) {
        out += tagtext(feat.tag) + "[";
        std::string links;
        children(levellinks, f, [&](std::size_t, const telement &link) {
          // A link's value is a block number in the table's lookup list, counted from 1.
          links += (links.empty() ? "" : ",") + std::to_string(link.value);
        });
        out += links + "]";
      });
      out += "}";
    });
    out += "} ";
  }
  return out;
}

// The returned code sorts each line. 101 to 104 are substitutions and 201 and 202 are
// positionings; their last digit matches the lookup type blocks() prints later. 30x is an include,
// 40x a lookupflag, 0 a line that adds no rule, and 999 an invalid command. A value of 70000 keeps
// only its low 16 bits: 70000 minus 65536 gives 4464.
TEST(FeatureCommand, Lines) {
  using V = Tvaluerecord;
  struct Case {
    const char *line;
    int code;
    V value;
  } cases[] = {
      {"sub a by b", 101, {}},
      {"SUBSTITUTE a BY b;", 101, {}},
      {"sub a by b c", 102, {}},
      {"sub a by b ;", 102, {}},  // the lone ";" is an empty fifth word
      {"sub a from b c", 103, {}},
      {"sub a from b", 103, {}},
      {"sub a b by c", 104, {}},
      {"sub a b c by fi", 104, {}},
      {"sub a by", 999, {}},
      {"sub a b c", 999, {}},
      {"pos A V -80", 202, {0, 0, -80, 0}},
      {"position A -80;", 201, {0, 0, -80, 0}},
      {"pos A x", 201, {0, 0, 0, 0}},
      {"pos A 70000", 201, {0, 0, 4464, 0}},
      {"pos A 1 2 3", 999, {}},
      {"pos A <1 2 3 4>", 201, {1, 2, 3, 4}},
      {"pos A V < 1 -2 3 4 >", 202, {1, -2, 3, 4}},
      {"pos A V 1 2 3 4", 202, {1, 2, 3, 4}},
      {"pos A V W 1 2 3 4", 0, {}},  // three glyphs: silently nothing
      {"pos 1 2 3 4 >", 0, {}},
      {"pos A", 999, {}},
      {"pos", 999, {}},
      {"lookupflag RightToLeft;", 401, {}},
      {"lookupflag ignorebaseglyphs", 402, {}},
      {"lookupflag ignoreligatures", 403, {}},
      {"lookupflag ignoremarks", 404, {}},
      {"lookupflag ignoremarks x", 999, {}},
      {"lookupflag", 999, {}},
      {"include (kern);", 302, {}},
      {"include (features.kerning)", 302, {}},
      {"include (other)", 999, {}},
      {"include (kern) x", 999, {}},
      {"# comment", 0, {}},
      {"} liga;", 0, {}},
      {"languagesystem DFLT dflt;", 0, {}},
      {"feature liga {", 0, {}},
      {"gdef", 0, {}},
      {"marks a b", 0, {}},
      {"ignore Marks", 0, {}},
      {"ignore kerning", 999, {}},
      {"script latn;", 999, {}},
      {";", 999, {}},
  };
  for (const Case &c : cases) {
    Ttokens t;
    splitline(c.line, t);
    // The value starts as all nines, so an expected {0,0,-80,0} proves featurecommand wrote every
    // field. It is only compared for the two positioning codes.
    Tvaluerecord value{9, 9, 9, 9};
    EXPECT_EQ(featurecommand(t, value), c.code) << c.line;
    if (c.code == 201 || c.code == 202) {
      EXPECT_EQ(value, c.value) << c.line;
    }
  }
}

// glyphref makes "gXXXX" items from glyph IDs and "uXXXX" items from codes, in upper-case hex.
// glyph70000 wraps to 0x1170 and glyph-1 to FFFF. Anything it cannot read, including a range word,
// becomes g0000.
TEST_F(Features, GlyphReferencesValuesAndNumbers) {
  struct Ref {
    const char *word, *item;
  } refs[] = {
      {"", "g0000"},        {"glyph12", "g000C"}, {"glyph70000", "g1170"}, {"glyph-1", "gFFFF"},
      {"glyphx", "g0000"},  {"Glyph12", "g0000"}, {"uni00E9", "u00E9"},    {"uni00e9", "u00E9"},
      {"uniZZZZ", "u0000"}, {"uni00E9x", "g0000"}, {"a", "u0061"},         {"fi", "uFB01"},
      {"a.sc", "g000A"},    {"c.sc", "g000C"},    {"nothing", "g0000"},    {"[a b]", "g0000"},
  };
  for (const Ref &r : refs) EXPECT_EQ(glyphref(r.word, glyphs), r.item) << r.word;
  EXPECT_EQ(glyphref("c.sc", 12), "g0000") << "only the first glyphcount glyphs' names are searched";

  // Each of the four fields becomes "v" plus four hex digits in 16-bit two's complement, so -50
  // prints as FFCE.
  EXPECT_EQ(valuetext({0, 0, -50, 0}), "v0000v0000vFFCEv0000");
  EXPECT_EQ(valuetext({1, -1, 32767, -32768}), "v0001vFFFFv7FFFv8000");

  struct Number {
    const char *word;
    std::int16_t value;
  } numbers[] = {{"<-20", -20}, {"20>", 20},  {"<5>", 5},         {" +7 ", 7},   {"65535", -1},
                 {"x", 0},      {"", 0},      {"<<5", 0},         {"5>>", 0},    {"4294967296", 0},
                 {"1.5", 0},    {"0x10", 0}};
  // One angle bracket on either side and surrounding blanks are accepted; doubled brackets,
  // decimals and hex give 0. 65535 comes back as -1, its 16-bit signed reading.
  for (const Number &n : numbers) EXPECT_EQ(featurevalue(n.word), n.value) << n.word;
}

TEST_F(Features, FilesCompileIntoBlocks) {
  // The one error text shared by every case whose block gets a line that does not fit its first
  // rule, a lookupflag before any rule included.
  const std::string only = "Only one lookup type per feature block allowed\r\n";
  struct Case {
    const char *what;
    std::string text, errors, gsub, gpos;
  } cases[] = {
      {"single substitutions", "feature smcp {\n  sub a by a.sc;\n  sub b by b.sc;\n} smcp;\n", "",
       "1/0: u0061g000A u0062g000B", ""},
      {"a lone semicolon only ends the line", "feature ccmp {\nsub a by b ;\nsub c by a ;;\n}\n", "",
       "1/0: u0061u0062 u0063u0061", ""},
      {"alternates", "feature salt {\nsub a from b c;\n}", "", "3/0: u0061u0062u0063", ""},
      {"ligatures, one naming a glyph the font lacks", "feature liga {\nsub f i by fi;\nsub f l by fl;\n}",
       "Glyph not in font: sub f l by fl;\r\n", "4/0: u0066u0069uFB01 u0066u006CuFB02", ""},
      {"a ligature in a single-substitution block", "feature liga {\nsub a by b;\nsub f i by fi;\nsub f l by fl;\n}",
       only, "1/0: u0061u0062", ""},
      {"lookupflag before the first rule", "feature liga {\nlookupflag ignoremarks;\nsub a by b;\n}", only, "1/0: u0061u0062",
       ""},
      {"lookupflags after the first rule", "feature liga {\nsub a by b;\nlookupflag ignoremarks;\nLOOKUPFLAG righttoleft;\n}",
       "", "1/9: u0061u0062", ""},
      {"a pair", "feature kern {\npos A V -80;\n}", "", "", "2/0: u0041u0056v0000v0000vFFB0v0000"},
      {"single positions", "feature cpsp {\npos A <1 2 3 4>;\npos V 5;\n}", "", "",
       "1/0: u0041v0001v0002v0003v0004 u0056v0000v0000v0005v0000"},
      {"an invalid line", "feature kern {\n   pos A 1 2 3;  \n\tbogus\n}", "Invalid command: pos A 1 2 3;\r\nInvalid command: bogus\r\n",
       "", ""},
      {"kerning import and pairs share a block and are reported", "feature kern {\ninclude (kern);\npos A V -80;\n}", only, "",
       "2/0: k0000 u0041u0056v0000v0000vFFB0v0000"},
      {"rules before the first feature line", "sub a by b;\nfeature liga {\nsub c by a;\n}", only, "1/0: u0063u0061", ""},
      {"a rule after } starts a new block", "feature liga {\nsub a by b;\n}\nsub c by a;\n", "", "1/0: u0061u0062 | 1/0: u0063u0061",
       ""},
      {"a gdef line starts a file too, but its rules need a tag", "gdef\nsub a by b;\n",
       "Rules without a feature tag (no \"feature\" line)\r\n", "1/0: u0061u0062", ""},
      {"both tables from one file", "feature test {\nsub a by b;\n}\npos A -5;\n", "", "1/0: u0061u0062",
       "1/0: u0041v0000v0000vFFFBv0000"},
      {"a rule of the other table inside a block", "feature test {\nsub a by b;\npos A -5;\n}", only, "1/0: u0061u0062", ""},
      {"letter ranges", "feature smcp {\nsub [a-c] by [a.sc-c.sc]\n}", "", "1/0: u0061g000A u0062g000B u0063g000C", ""},
      {"letter ranges of two cases", "feature c2sc {\nsub [a-c] by [A-C]\n}", "", "1/0: u0061u0041 u0062u0042 u0063u0043", ""},
      {"the first range decides the runs", "feature test {\nsub [a-c] by [A-B]\n}", "",
       "1/0: u0061u0041 u0062u0042 u0063u0043", ""},
      {"words that are no ranges name no glyph", "feature test {\nsub [a-a] by [c-a]\nsub [a.sc-b.xx] by b;\n}",
       "Glyph not in font: sub [a-a] by [c-a]\r\nGlyph not in font: sub [a.sc-b.xx] by b;\r\n",
       "1/0: g0000g0000 g0000u0062", ""},
      {"CR and CR LF line ends", "feature liga {\rsub a by b;\r\nsub b by c;\r}", "", "1/0: u0061u0062 u0062u0063", ""},
      {"comments and blank lines", "# about\n\nfeature liga { # open\n  # inside\nsub a by \"b\"# trailing words\n}", "",
       "1/0: u0061u0062", ""},
      // A ";" right after a "]" splits off as a word of its own: it ends the line all the same.
      {"a semicolon after a range word", "feature c2sc {\nsub [a-b] by [A-B];\n}", "", "1/0: u0061u0041 u0062u0042", ""},
      {"a range of which some letters resolve", "feature smcp {\nsub [a-e] by [a.sc-e.sc]\n}", "",
       "1/0: u0061g000A u0062g000B u0063g000C u0064g0000 u0065g0000", ""},
      {"a range of which none resolves", "feature c2sc {\nsub [x-z] by [X-Z] ;\n}", "Glyph not in font: sub [x-z] by [X-Z] ;\r\n",
       "1/0: u0078u0058 u0079u0059 u007Au005A", ""},
  };
  // Every case compiles through compile(), which empties the store first, so the GSUB and GPOS
  // strings hold only that case's blocks. The errors are CR LF lines in file order.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(compile(c.text), c.errors);
    EXPECT_EQ(blocks(gsubtable), c.gsub);
    EXPECT_EQ(blocks(gpostable), c.gpos);
  }
}

TEST_F(Features, FileLimitsAreReportedOnce) {
  std::string blocks256 = "feature test {\n";
  // Each pair of "rule" and "}" lines ends a block, so the loop makes 256 blocks, one more than
  // the limit.
  for (int i = 0; i < 256; ++i) blocks256 += "sub a by b;\n}\n";
  EXPECT_EQ(compile(blocks256), "Too many GSUB features (255 max)\r\n");
  EXPECT_EQ(lookups[gsubtable].blocks.size(), 255u);

  std::string pos256 = "feature test {\n";
  for (int i = 0; i < 256; ++i) pos256 += "pos A -1;\n}\n";
  EXPECT_EQ(compile(pos256), "Too many GPOS features (255 max)\r\n");
  EXPECT_EQ(lookups[gpostable].blocks.size(), 255u);

  // Ten ranges of 26 letters: 260 rules into one block.
  std::string entries = "feature test {\n";
  for (int i = 0; i < 10; ++i) entries += "sub [a-z] by b;\n";
  EXPECT_EQ(compile(entries), "Feature block has too many entries (255 max)\r\n");
  ASSERT_EQ(lookups[gsubtable].blocks.size(), 1u);
  EXPECT_EQ(lookups[gsubtable].blocks[0].entries.size(), 255u);
  // Entry 26 is the first rule of the second range line, "a by b", showing that ranges expand in
  // order before the cut at 255.
  EXPECT_EQ(lookups[gsubtable].blocks[0].entries[26].raw, "u0061u0062");

  // Two lines clash with the block's first rule, but the mixing error appears only once; the bad
  // lookupflag still gets its own line.
  EXPECT_EQ(compile("feature a {\nsub a by b;\nsub a b by c;\nsub a from b;\nlookupflag ignoremarks x;\n"),
            "Only one lookup type per feature block allowed\r\nInvalid command: lookupflag ignoremarks x;\r\n");
  // An unreadable file, whether missing or a folder named like one, gives "Could not open" as the
  // whole result, with no line end.
  EXPECT_EQ(compilefeaturefile(tree.path(), "missing", glyphs), "Could not open");
  tree.write("opentype/folder.feax/x", "");
  EXPECT_EQ(compilefeaturefile(tree.path(), "folder", glyphs), "Could not open");
}

TEST_F(Features, ScriptListsKeepTheirOrderAndParents) {
  // Two language systems and two blocks: both language systems list the feature with both.
  EXPECT_EQ(compile("languagesystem DFLT dflt;\nlanguagesystem latn dflt;\nfeature liga {\nsub a by b;\n}\n"
                    "sub f i by fi;\n"),
            "");
  // The rule after "}" starts block 2 with no feature line of its own, yet it is still linked
  // under liga next to block 1.
  EXPECT_EQ(scripttree(gsubtable), "DFLT{dflt{liga[1,2]}} latn{dflt{liga[1,2]}} ");
  EXPECT_EQ(scripttree(gpostable), "");

  // Later files insert before earlier elements, so parents below them move on.
  feax("one", "languagesystem latn dflt\nlanguagesystem latn TRK\nfeature liga {\nsub f i by fi;\n}\n");
  feax("two", "languagesystem DFLT dflt\nlanguagesystem cyrl dflt\nfeature calt {\nsub a by b;\n}\npos A -5;\n");
  feax("three", "languagesystem latn dflt\nfeature liga {\nsub c by a;\n}\n");
  feax("four", "languagesystem latn ab\nfeature aalt {\nsub a by c;\n}\n");
  feax("five", "feature nols {\nsub a by c;\n}\n");
  setlist({"one", "two", "three", "four", "five"});
  // compilefeatures returns how many files reported errors: none here, while the later tests see
  // 1, 2 and 99.
  EXPECT_EQ(compilefeatures(glyphs, tree.path()), 0);
  EXPECT_EQ(featureerrors, "");
  // Block numbers run across files: liga in "one" is 1, calt in "two" is 2, liga in "three" is 3
  // and aalt in "four" is 4. "five" has no language system, so its block 5 counts toward
  // gsublookupcount but appears in no script. Language tags sort in byte order, so "TRK " comes
  // before "ab  " and "dflt".
  EXPECT_EQ(scripttree(gsubtable), "DFLT{dflt{calt[2]}} cyrl{dflt{calt[2]}} latn{TRK {liga[1]}ab  {aalt[4]}dflt{liga[1,3]}} ");
  // The lone "pos A -5" in "two" is GPOS block 1, and it falls under that file's calt tag.
  EXPECT_EQ(scripttree(gpostable), "DFLT{dflt{calt[1]}} cyrl{dflt{calt[1]}} ");
  EXPECT_EQ(gsublookupcount, 5);
  EXPECT_EQ(gposlookupcount, 1);

  // Tags are padded with blanks. A file started by "gdef" takes the tag of its later feature
  // line; one with no tag at all links its blocks to no feature and says so.
  EXPECT_EQ(compile("languagesystem DFLT dflt\nlanguagesystem latn TR\ngdef\nmarks c\nfeature ss1 {\nsub a by b;\n}\n"), "");
  EXPECT_EQ(scripttree(gsubtable), "DFLT{dflt{ss1 [1]}} latn{TR  {ss1 [1]}} ");
  // A bare "feature" line gives no tag. The block is still compiled, but nothing is linked, so the
  // tree comes out empty.
  EXPECT_EQ(compile("languagesystem latn dflt\ngdef\nsub a by b;\nfeature\n"),
            "Rules without a feature tag (no \"feature\" line)\r\n");
  EXPECT_EQ(scripttree(gsubtable), "");
}

TEST_F(Features, ScriptListLevelsNeverPassTheirLimit) {
  std::string text;
  for (int i = 0; i < 2001; ++i) {
    // Three base-26 letters give 2001 distinct tags. For example, i = 2000 gives 2000/676 = 2
    // ('c'), 76 % 26 = 24 ('y') and 2000 % 26 = 24 ('y'), making "scyy".
    const char tag[] = {char('a' + i / 676), char('a' + i / 26 % 26), char('a' + i % 26), 0};
    text += std::string("languagesystem s") + tag + " dflt\n";
  }
  text += "feature test {\nsub a by b;\n}\n";
  EXPECT_EQ(compile(text), "Too many scripts, languages or features (2000 max)\r\n");
  EXPECT_EQ(scriptlists[gsubtable].level[levelscripts].size(), 2000u);
  // With a single block, each kept language system links the feature once, so the link level also
  // stops at 2000.
  EXPECT_EQ(scriptlists[gsubtable].level[levellinks].size(), 2000u);
  // Run only for its parent and order checks on the capped levels.
  scripttree(gsubtable);
}

TEST_F(Features, ReferencesResolveToGlyphsBelowTheCount) {
  struct Case {
    const char *raw, *resolved;
    // Entries whose state matches entryusable, entrydropped or entrykerning.
    std::uint8_t state;
  } cases[] = {
      {"u0061u0062", "00030004", entryusable},
      {"g0013u0041", "00130001", entryusable},
      {"g0014u0041", "00000001", entrydropped},  // glyph ID 20 = the glyph count
      {"gFFFF", "0000", entrydropped},
      {"u00E9", "0000", entrydropped},  // unmapped
      {"u0078", "0000", entrydropped},  // mapped to glyph ID 20 = the glyph count
      {"u007A", "0000", entrydropped},
      {"g0000", "0000", entrydropped},
      {"k0000", "0000", entrykerning},
      {"u0041u0056v0000v0000vFFB0v0000", "0001000200000000FFB00000", entryusable},
      {"u0061u00", "0003", entryusable},  // an incomplete item is not read
  };
  for (int table : {gsubtable, gpostable}) {
    clearfeaturestore();
    t3lookup block;
    // Entries start with a stale resolved text and the kerning state, so every field checked must
    // have been rewritten.
    for (const Case &c : cases) block.entries.push_back({c.raw, "stale", entrykerning});
    lookups[table].blocks.push_back(block);
    // Each glyph item becomes a four-digit hex glyph ID. An item that is unmapped or not below the
    // count gives 0000 and drops the whole entry. Value items are copied as they are, and k items
    // mark kerning imports.
    renumberlookupglyphs(table, glyphs);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const t3entry &e = lookups[table].blocks[0].entries[i];
      EXPECT_EQ(e.resolved, cases[i].resolved) << cases[i].raw;
      EXPECT_EQ(e.state, cases[i].state) << cases[i].raw;
      EXPECT_EQ(e.raw, cases[i].raw);
    }
  }

  // A rule the font can do nothing with is named in the compile's list, under its file.
  feax("ok", "feature liga {\nsub f i by fi ;\n}\n");
  feax("lost", "feature smcp {\nsub a by a.sc\nsub a by a.zz\nsub [x-z] by [X-Z];\n}\n");
  setlist({"ok", "lost"});
  EXPECT_EQ(compilefeatures(glyphs, tree.path()), 1);
  // Each failing file is named, followed by a colon, its error lines and a blank line. "ok"
  // reports nothing, so the result is 1.
  EXPECT_EQ(featureerrors, "lost:\r\nGlyph not in font: sub a by a.zz\r\nGlyph not in font: sub [x-z] by [X-Z];\r\n\r\n");
  renumberlookupglyphs(gsubtable, glyphs);
  ASSERT_EQ(lookups[gsubtable].blocks.size(), 2u);
  // f, i and fi are glyphs 6, 7 and 9 in the fixture, giving 000600070009.
  EXPECT_EQ(lookups[gsubtable].blocks[0].entries[0].resolved, "000600070009");
  EXPECT_EQ(lookups[gsubtable].blocks[0].entries[0].state, entryusable);
}

TEST_F(Features, GlyphClasses) {
  EXPECT_EQ(compile("gdef\nbaseglyphs a b glyph19 glyph20\nmarks default\nligatures default\nmarks uni00E9 fi z\n"
                    "ignore marks\ncomponents [a-c]\nfeature liga {\nsub a by b;\nmarks c\n}\n"),
            "");
  // Any gdef line sets the flag. defaultclass keeps the first "default" seen, a mark line's 3, not
  // the later ligatures line.
  EXPECT_EQ(gdefclassflag, 1);
  EXPECT_EQ(gdefclasses.defaultclass, 3) << "the first default stands";
  std::string entries;
  for (const Tclassentry &e : gdefclasses.entries) entries += std::to_string(e.glyphclass) + e.item + " ";
  // The entries keep their file order. Base glyphs are class 1, marks 3 and components 4; "ignore
  // marks" adds nothing.
  EXPECT_EQ(entries, "1u0061 1u0062 1g0013 1g0014 3u00E9 3uFB01 3u007A 4u0061 4u0062 4u0063 ")
      << "a class line inside a block adds nothing";

  resolvegdefclasses(glyphs);
  std::string classes;
  // Slot numbers are glyph ID plus one. a, b and c end as components even though a and b were
  // listed as base glyphs first, and glyphs with no entry take the default class 3.
  for (std::uint32_t number = 1; number <= glyphs + 1; ++number) classes += char('0' + gdefclasses.glyphclass[number]);
  // Glyph numbers 1..20, then 21 (past the count): a b c by components, fi a mark, glyph 19 a
  // base glyph, glyph 20 and the unmapped or too high codes nowhere.
  EXPECT_EQ(classes, "333444333333333333310");

  // The last glyph of a full font is the table's last slot; a reference one past it is refused.
  EXPECT_EQ(compile("gdef\nmarks glyph65534 glyph65535\n"), "");
  // glyph65534 lands in slot 65535. glyph65535 would need slot 65536, and with no default line
  // slot 1 (glyph 0) stays 0.
  resolvegdefclasses(65535);
  EXPECT_EQ(gdefclasses.glyphclass[65535], 3);
  EXPECT_EQ(gdefclasses.glyphclass[1], 0);

  // Class entries stop at 65,535.
  std::string many = "gdef\n";
  std::string line = "marks";
  for (int i = 0; i < 254; ++i) line += " a";
  for (int i = 0; i < 259; ++i) many += line + "\n";  // 259 x 254 = 65,786 entries
  // 259 lines of 254 entries give 65,786, and the store keeps the first 65,535 with a single error
  // line.
  EXPECT_EQ(compile(many), "Too many glyph class entries (65535 max)\r\n");
  EXPECT_EQ(gdefclasses.entries.size(), 65535u);
}

// Only a bare file name of 1 to 63 bytes is accepted; UTF-8 letters and blanks are allowed. Dots
// alone, any slash, control bytes, DEL and newlines give an empty path.
TEST_F(Features, ListNamesAreFileNamesOnly) {
  struct Case {
    std::string name;
    bool accepted;
  } cases[] = {
      {"liga", true},         {"small caps", true},     {std::string(63, 'n'), true}, {"\xc3\xa9t\xc3\xa9", true},
      {"", false},            {".", false},             {"..", false},                {"../liga", false},
      {"sub/liga", false},    {"/etc/passwd", false},   {"a\x01", false},             {"a\x7f", false},
      {"a\nb", false},        {std::string(64, 'n'), false},
  };
  for (const Case &c : cases) {
    std::string path = featurefilepath("/data", c.name);
    EXPECT_EQ(path, c.accepted ? "/data/opentype/" + c.name + ".feax" : "") << c.name;
  }

  // A file outside the folder that a crafted name would reach is never read; a full slot
  // without its terminating zero is refused.
  tree.write("escaped.feax", "feature liga {\nsub a by b;\n}\n");
  feax(std::string(63, 'n'), "feature liga {\nsub a by b;\n}\n");
  setlist({"../escaped", std::string(63, 'n'), std::string(64, 'n')});
  // The third slot has no terminating zero, so its name reads as all 64 bytes and featurefilepath
  // refuses it.
  EXPECT_EQ(featurefilename(3).size(), 64u);
  EXPECT_EQ(compilefeatures(glyphs, tree.path()), 2);
  EXPECT_EQ(featureerrors, "../escaped:\r\nCould not open\r\n" + std::string(64, 'n') + ":\r\nCould not open\r\n");
  // Only the 63-character file compiles, giving one GSUB block.
  EXPECT_EQ(gsublookupcount, 1);

  // The count is clamped to the list's 100 slots.
  struct Count {
    std::int32_t stored;
    std::size_t used;
  } counts[] = {{0, 0}, {100, 100}, {101, 100}, {0x7FFFFFFF, 100}, {-1, 0}, {std::int32_t(0x80000000), 0}};
  for (const Count &c : counts) {
    otsettings.count = c.stored;
    // The stored count is clamped: below 0 gives 0, and above 100 gives 100.
    EXPECT_EQ(featurefilecount(), c.used) << c.stored;
  }
  otsettings.count = 1000;
  // Of 100 slots, "../escaped" fails, the second compiles, the 64-byte third fails and the 97
  // empty slots fail: 1 + 1 + 97 = 99.
  EXPECT_EQ(compilefeatures(glyphs, tree.path()), 99);  // the second file compiles, every other slot fails
}

TEST_F(Features, Descriptions) {
  struct Case {
    const char *what;
    std::string text;
    std::string tag, description;
  } cases[] = {
      {"comment and tag", "#  Small capitals\nfeature smcp {\n", "smcp", "Small capitals"},
      {"first of each", "#\n   # Two  words  \n# second\nlanguagesystem latn dflt\nFeature ab {\nfeature liga\n", "ab  ",
       "Two  words"},
      {"a long tag is cut", "feature abcdefg {", "abcd", ""},
      {"neither", "sub a by b\n", "0000", ""},
      {"a bare feature line", "feature\n", "0000", ""},
  };
  // featuredescription takes the first non-empty comment, trimmed at both ends, and the tag of the
  // first feature line, in any letter case, padded with blanks or cut to four bytes. Where neither
  // is found the tag is zeroed and the description emptied.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    feax("d", c.text);
    Ttag tag{'x', 'x', 'x', 'x'};
    std::string description = "stale";
    featuredescription(tree.path(), "d", tag, description);
    EXPECT_EQ(tagtext(tag), c.tag);
    EXPECT_EQ(description, c.description);
  }
  Ttag tag{'x', 'x', 'x', 'x'};
  std::string description;
  // A file that cannot be opened, or a refused name such as "../d", zeroes the tag and puts the
  // starred message in the description.
  featuredescription(tree.path(), "gone", tag, description);
  EXPECT_EQ(description, "*** gone.feax not found ***");
  EXPECT_EQ(tagtext(tag), "0000");
  featuredescription(tree.path(), "../d", tag, description);
  EXPECT_EQ(description, "*** ../d.feax not found ***");
}

// What the layout writers see when a save calls them: the resolved store.
std::uint32_t writeresolved(OutputFile &f, int table) {
  std::string s;
  for (const t3lookup &b : lookups[table].blocks)
    for (const t3entry &e : b.entries) s += e.resolved + char('0' + e.state);
  // Rounds up to a multiple of four with blanks. For example, 26 bytes becomes (26 + 3) & ~3 = 28.
  s.resize((s.size() + 3) & ~std::size_t(3), ' ');
  f.write(s.data(), s.size());
  return std::uint32_t(s.size());
}

TEST_F(Features, TheSaveCompilesFromTheSharedDataFolder) {
  // Open and new empty the list.
  setlist({"liga"});
  // newfont leaves the feature-file list empty, whatever was set before.
  newfont(1000);
  EXPECT_EQ(otsettings.count, 0);
  ASSERT_TRUE(layoutcompiler.compilefeatures) << "installed by the reset, as at start-up";

  // The save reads opentype/liga.feax from this folder.
  settingsfolder = tree.path();
  feax("liga", "languagesystem DFLT dflt\nfeature liga {\nsub f i by fi;\nsub a f by fi;\n}\n");
  initencodingtables();
  initlanguages();
  newfont(1000);
  // Six appended glyphs raise the new font to the 10 glyphs layoutglyphcount is checked against.
  for (int i = 0; i < 6; ++i) {  // 10 glyphs
    appendemptyglyph();
    ++numglyphs;
  }
  assigncode(6, 'f');
  assigncode(7, 'i');
  assigncode(9, 0xFB01);
  setlist({"liga"});
  fontInfo.featureoption = 1;
  fontInfo.layoutkeep = keepall;

  // Without the writers a save that asks for compiled features cannot be made.
  layoutcompiler.writegdef = nullptr;
  layoutcompiler.writelayout = nullptr;
  EXPECT_EQ(savefont(tree.file("nowriters.ttf"), false, false), Tsaveresult::failed);
  EXPECT_EQ(stage, writinggdef);

  // Lets the save go on after the compile reports errors, such as the rule that names the unmapped
  // a.
  layoutcompiler.continueaftererrors = [] { return true; };
  // Writes nothing and returns size 0, so the saved font carries no GDEF table.
  layoutcompiler.writegdef = [](OutputFile &) { return std::uint32_t(0); };
  layoutcompiler.writelayout = writeresolved;
  ASSERT_EQ(savefont(tree.file("font.ttf"), false, false), Tsaveresult::written) << "stage " << stage;
  Tsavedfont f = readsavedfont(tree.file("font.ttf"));
  expectsfntinvariants(f);
  // "f i by fi" resolves to 6, 7 and 9 and is usable. "a f by fi" has no glyph for a, gives 0000
  // and is dropped. The 26 bytes are padded to 28.
  EXPECT_EQ(f.table("GSUB"), "00060007000910000000600090  ") << "f i by fi usable, a f by fi dropped";
  // The file has no positioning rules, so no GPOS table is written.
  EXPECT_EQ(f.find("GPOS"), nullptr);
  EXPECT_EQ(f.find("GDEF"), nullptr);
  EXPECT_EQ(layoutglyphcount, 10);
}

}  // namespace
