// The sfnt writer: which tables a font gets, the directory and data order, the copies from the
// source font (tables it does not know among them, and what it names when it leaves them out),
// a kern table beyond plain pairs and an .otf's vertical origins on fonts opened from files,
// the recomputed metrics, and what a failed save leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "fontfiles/cffwriter.h"
#include "fontfiles/fontglyphs.h"
#include "fontfiles/fontio.h"
#include "fontfiles/sfntreader.h"
#include "fontfiles/sfntwriter.h"
#include "glyphfixture.h"
#include "model/codec.h"
#include "model/encoding.h"
#include "model/glyphstore.h"
#include "model/kerning.h"
#include "model/names.h"
#include "model/outline.h"
#include "model/tables.h"
#include "savedfont.h"
#include "sfntbuild.h"
#include "testsupport.h"

namespace {

namespace fs = std::filesystem;

const std::set<std::string> basetables = {"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"};

class SfntWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    setencodingdatafolder(sourcedir() + "/data");
    initencodingtables();
    initlanguages();
    ASSERT_TRUE(initglyphstore(tree.path()));
    fs::create_directories(tree.file("out"));
  }

  // A new four-glyph font whose source (the file it was "opened" from) holds every table the
  // writer may copy, each with contents of its own.
  void fontwithsource() {
    newfont(1000);
    fontformat = 0;
    Sfnttables t;
    for (const char *tag : {"BASE", "EBDT", "EBLC", "EBSC", "GDEF", "GPOS", "GSUB", "JSTF", "PCLT", "VDMX",
                            "VORG", "cvt ", "fpgm", "hdmx", "prep"})
      t.set(tag, std::string("contents of ") + tag + std::string(std::size_t(tag[0]) % 7, '!'));
    t.set("LTSH", be16s(0) + be16s(4) + "\x01\x02\x03\x04");
    std::string vmtx;
    for (int i = 0; i < 4; ++i) vmtx += be16s(1000) + be16s(std::uint32_t(100 + i));
    t.set("vmtx", vmtx);
    t.set("vhea", be32s(0x00011000) + std::string(30, '\0') + be16s(4));
    setsourcefont(tree.file("source.ttf"), t);
    setsourcecountword(4);
    intactglyphs = 4;
    nvmetrics = 4;
  }

  // The model started afresh with fontwithsource's font; its source's tables, to add to.
  Sfnttables restartwithsource() {
    resetallstate();
    EXPECT_TRUE(initglyphstore(tree.path()));
    fontwithsource();
    return parsesfnt(readbytes(tree.file("source.ttf")));
  }

  void keepeverything() {
    for (int i = 0; i <= keepvertical; ++i) fontInfo.tableKeepFlags[i] = keepall;
    fontInfo.layoutkeep = keepall;
    fontInfo.hdmxkeep = keepall;
    Tkernpair p{3, 3, -20};
    addkernpair(p);
  }

  std::set<std::string> chosentags() {
    choosetables();
    std::set<std::string> s;
    for (std::uint32_t i = 1; i <= dircount; ++i) s.insert(std::string(tabledir[i].tag, 4));
    return s;
  }

  void openfixture(const std::string &path) { ASSERT_TRUE(openfont(path, 0)) << "stage " << stage; }

  Tsavedfont save(const std::string &name = "out/font.ttf") {
    EXPECT_EQ(savefont(tree.file(name), false, false), Tsaveresult::written) << "stage " << stage;
    Tsavedfont f = readsavedfont(tree.file(name));
    expectsfntinvariants(f);
    return f;
  }

  // The files in the output folder.
  std::vector<std::string> outfiles() {
    std::vector<std::string> v;
    for (const auto &e : fs::directory_iterator(tree.file("out"))) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
  }

  TempTree tree;
};

std::set<std::string> with(std::set<std::string> s, std::initializer_list<const char *> add,
                           std::initializer_list<const char *> drop = {}) {
  for (const char *t : add) s.insert(t);
  for (const char *t : drop) s.erase(t);
  return s;
}

std::uint32_t gsubcount() { return 2; }
std::uint32_t nocount() { return 0; }
bool classes() { return true; }

TEST_F(SfntWriter, TableChoiceFollowsKeepFlagsSourceAndGlyphCount) {
  struct Case {
    const char *what;
    std::function<void()> setup;
    std::set<std::string> expect;
  } cases[] = {
      {"nothing kept", [] {}, basetables},
      {"hinting", [] { fontInfo.tableKeepFlags[keephinting] = keepall; },
       with(basetables, {"LTSH", "cvt ", "fpgm", "prep"})},
      {"hinting, CFF outlines", [] { fontInfo.tableKeepFlags[keephinting] = keepall; saveascff = 1; },
       with(basetables, {"LTSH", "CFF "}, {"glyf", "loca"})},
      {"layout", [] { fontInfo.layoutkeep = keepall; },
       with(basetables, {"BASE", "DSIG", "GDEF", "GPOS", "GSUB", "JSTF", "VORG"})},
      {"layout, features compiled to nothing", [] { fontInfo.layoutkeep = keepall; fontInfo.featureoption = 1; },
       with(basetables, {"DSIG", "VORG"})},
      {"layout, features compiled", [] {
         fontInfo.layoutkeep = keepall;
         fontInfo.featureoption = 1;
         layoutcompiler.gsublookups = gsubcount;
         layoutcompiler.gposlookups = nocount;
         layoutcompiler.hasgdefclasses = classes;
       }, with(basetables, {"DSIG", "VORG", "GDEF", "GSUB"})},
      {"layout, a glyph appended", [] { fontInfo.layoutkeep = keepall; appendemptyglyph(); ++numglyphs; },
       with(basetables, {"DSIG"})},
      {"bitmaps", [] { fontInfo.tableKeepFlags[keepbitmaps] = keepall; },
       with(basetables, {"EBDT", "EBLC", "EBSC"})},
      {"bitmaps, a glyph appended", [] {
         fontInfo.tableKeepFlags[keepbitmaps] = keepall;
         appendemptyglyph();
         ++numglyphs;
       }, with(basetables, {"EBDT", "EBLC", "EBSC"})},
      {"bitmaps, cut and appended again", [] {
         setglyphcount(3);
         appendemptyglyph();
         ++numglyphs;
         fontInfo.tableKeepFlags[keepbitmaps] = keepall;
       }, basetables},
      {"hdmx present only", [] { fontInfo.hdmxkeep = keeppresent; }, basetables},
      {"hdmx", [] { fontInfo.hdmxkeep = keepall; }, with(basetables, {"hdmx"})},
      {"hdmx, cut and appended again", [] {
         fontInfo.hdmxkeep = keepall;
         setglyphcount(3);
         appendemptyglyph();
         ++numglyphs;
       }, basetables},
      {"PCLT and VDMX", [] {
         fontInfo.tableKeepFlags[keeppcl] = keepall;
         fontInfo.tableKeepFlags[keepvdmx] = keepall;
       }, with(basetables, {"PCLT", "VDMX"})},
      {"vertical", [] { fontInfo.tableKeepFlags[keepvertical] = keepall; }, with(basetables, {"vhea", "vmtx"})},
      {"vertical without long metrics", [] { fontInfo.tableKeepFlags[keepvertical] = keepall; nvmetrics = 0; },
       basetables},
      {"kern without pairs", [] { fontInfo.tableKeepFlags[keepkerning] = keepall; }, basetables},
      {"kern", [] {
         fontInfo.tableKeepFlags[keepkerning] = keepall;
         Tkernpair p{1, 2, 3};
         addkernpair(p);
       }, with(basetables, {"kern"})},
      {"gasp", [] { fontInfo.tableKeepFlags[keepgasp] = keepall; }, with(basetables, {"gasp"})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    resetallstate();
    ASSERT_TRUE(initglyphstore(tree.path()));
    fontwithsource();
    c.setup();
    EXPECT_EQ(chosentags(), c.expect);
    resetallstate();
  }
}

TEST_F(SfntWriter, ANewFontHasTenTablesInTagOrder) {
  newfont(1000);
  Tsavedfont f = save();
  EXPECT_EQ(f.version, 0x00010000u);
  ASSERT_EQ(f.numtables, 10);
  EXPECT_EQ(f.searchrange, 128);
  EXPECT_EQ(f.entryselector, 3);
  EXPECT_EQ(f.rangeshift, 32);
  std::vector<std::string> list = f.tags();
  std::set<std::string> tags(list.begin(), list.end());
  EXPECT_EQ(tags, basetables);
  // head is 54 bytes long and followed by two zero bytes of padding.
  const Tsavedtable *head = f.find("head");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->length, 54u);
  EXPECT_EQ(getbe32(f.bytes, head->offset + 12), 0x5F0F3CF5u);
  EXPECT_EQ(f.bytes.substr(head->offset + 54, 2), std::string(2, '\0'));
  // A font without outlines: bounds 0, a glyf of one byte that no glyph uses.
  EXPECT_EQ(f.table("head").substr(36, 8), std::string(8, '\0'));
  EXPECT_EQ(f.table("glyf"), std::string(1, '\0'));
  EXPECT_EQ(f.table("loca"), std::string(20, '\0'));
  // The average of the non-zero advances 605, 293, 293.
  EXPECT_EQ(std::int16_t(getbe16(f.table("OS/2"), 2)), 397);
}

TEST_F(SfntWriter, CopiedTablesAreByteForByteAndDataComesInTheWritersOrder) {
  fontwithsource();
  keepeverything();
  Tsavedfont f = save();
  ASSERT_EQ(f.numtables, 31);
  EXPECT_EQ(f.searchrange, 256);
  EXPECT_EQ(f.entryselector, 4);
  EXPECT_EQ(f.rangeshift, 16 * 31 - 256);

  Sfnttables src = parsesfnt(readbytes(tree.file("source.ttf")));
  for (const char *tag : {"BASE", "EBDT", "EBLC", "EBSC", "GDEF", "GPOS", "GSUB", "JSTF", "PCLT", "VDMX", "VORG",
                          "cvt ", "fpgm", "hdmx", "prep", "vmtx"})
    EXPECT_EQ(f.table(tag), src.get(tag)) << tag;
  EXPECT_EQ(f.table("LTSH"), src.get("LTSH"));
  EXPECT_EQ(f.table("DSIG"), be32s(1) + be16s(0) + be16s(0));

  std::vector<Tsavedtable> byoffset = f.tables;
  std::sort(byoffset.begin(), byoffset.end(), [](auto &a, auto &b) { return a.offset < b.offset; });
  std::vector<std::string> order;
  for (const auto &t : byoffset) order.push_back(t.tag);
  EXPECT_EQ(order, (std::vector<std::string>{"OS/2", "post", "fpgm", "prep", "cvt ", "hhea", "maxp", "glyf", "loca",
                                             "LTSH", "head", "hmtx", "gasp", "EBDT", "EBLC", "EBSC", "hdmx", "kern",
                                             "PCLT", "VDMX", "BASE", "DSIG", "GDEF", "GPOS", "GSUB", "JSTF", "VORG",
                                             "vhea", "vmtx", "name", "cmap"}));
  EXPECT_EQ(byoffset.front().offset, 12u + 16u * 31u);
}

// Tables of the source the writer does not know: AAT and colour glyph tables, tables that
// refer to no glyph (STAT, FFTM), private ones; variation tables; a glyph data file's own.
const char *const othertags[] = {"FFTM", "STAT", "SVG ", "TSI1", "morx", "zzzz"};

void addothertables(Sfnttables &t) {
  for (const char *tag : othertags)
    t.set(tag, std::string("other table ") + tag + std::string(std::size_t(tag[1]) % 5, '*'));
  for (const char *tag : {"HVAR", "gvar", "KWXa"}) t.set(tag, "never copied");
}

TEST_F(SfntWriter, TablesTheWriterDoesNotKnowAreCopiedWhileTheGlyphsAreTheSources) {
  const std::set<std::string> others(std::begin(othertags), std::end(othertags));
  // SVG and morx refer to glyphs by number; TSI1 and zzzz are tables the editor does not know.
  const std::vector<std::string> unknown = {"TSI1", "zzzz"};
  struct Case {
    const char *what;
    std::function<void()> setup;
    std::set<std::string> expect;
    std::vector<std::string> glyphschanged;  // the save's word
    std::vector<std::string> unknown;
  } cases[] = {
      {"as opened",
       [] {},
       with(basetables, {"FFTM", "STAT", "SVG ", "TSI1", "morx", "zzzz"}),
       {},
       {}},
      {"a glyph appended",
       [] {
         appendemptyglyph();
         ++numglyphs;
       },
       with(basetables, {"FFTM", "STAT"}),
       {"SVG", "morx"},
       unknown},
      {"cut",
       [] { setglyphcount(3); },
       with(basetables, {"FFTM", "STAT"}),
       {"EBDT", "EBLC", "EBSC", "SVG", "morx"},
       unknown},
      {"layout and bitmaps kept, cut",
       [] {
         fontInfo.layoutkeep = keepall;
         setglyphcount(3);
         fontInfo.tableKeepFlags[keepbitmaps] = keepall;
       },
       with(basetables, {"FFTM", "STAT", "DSIG"}),
       {"BASE", "EBDT", "EBLC", "EBSC", "GDEF", "GPOS", "GSUB", "JSTF", "SVG", "VORG", "morx"},
       unknown},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Sfnttables t = restartwithsource();
    addothertables(t);
    setsourcefont(tree.file("source.ttf"), t);
    c.setup();
    EXPECT_EQ(chosentags(), c.expect);
    EXPECT_EQ(leftout.glyphschanged, c.glyphschanged);
    EXPECT_EQ(leftout.unknownglyphs, c.unknown);
    EXPECT_EQ(leftout.rewritten, (std::vector<std::string>{"HVAR", "gvar"}));
    EXPECT_TRUE(leftout.directoryfull.empty());
    EXPECT_TRUE(leftout.unreadable.empty());
  }

  // Saved, each is the source's byte for byte, in a sorted directory with its own checksum.
  resetallstate();
  ASSERT_TRUE(initglyphstore(tree.path()));
  fontwithsource();
  keepeverything();
  Sfnttables t = parsesfnt(readbytes(tree.file("source.ttf")));
  addothertables(t);
  setsourcefont(tree.file("source.ttf"), t);
  Tsavedfont f = save();
  EXPECT_EQ(f.numtables, 31 + 6);
  for (const char *tag : othertags) EXPECT_EQ(f.table(tag), t.get(tag)) << tag;
  EXPECT_EQ(savenoticetext(),
            "The tables HVAR and gvar of the font opened describe outlines or metrics the editor "
            "rewrites and were "
            "left out.");
}

void appendglyph() {
  appendemptyglyph();
  ++numglyphs;
}

// What a save leaves out of the font opened, and its word: colour layers and math layout go
// when glyphs change (their palettes with the layers), metadata stays; bitmaps go with glyphs
// deleted; the tables of TrueType instructions go from a font that no longer has any.
TEST_F(SfntWriter, TheSaveNamesEachTableItLeavesOutWithItsReason) {
  struct Case {
    const char *what;
    bool colr;  // the source has COLR beside its CPAL
    std::function<void()> setup;
    std::set<std::string> kept;              // of COLR, CPAL, MATH, meta, the bitmaps, LTSH
    std::vector<std::string> glyphschanged;  // named for glyphs added or removed
    std::vector<std::string> instructions;   // named for instructions the font lacks
    bool palettes;                           // CPAL named as gone with COLR
  } cases[] = {
      {"as opened",
       true,
       [] {},
       {"COLR", "CPAL", "MATH", "meta", "EBDT", "EBLC", "EBSC", "LTSH"},
       {},
       {},
       false},
      {"a glyph appended",
       true,
       appendglyph,
       {"meta", "EBDT", "EBLC", "EBSC", "LTSH"},
       {"BASE", "COLR", "GDEF", "GPOS", "GSUB", "JSTF", "MATH", "VORG", "hdmx"},
       {},
       true},
      {"palettes without colour layers, a glyph appended",
       false,
       appendglyph,
       {"CPAL", "meta", "EBDT", "EBLC", "EBSC", "LTSH"},
       {"BASE", "GDEF", "GPOS", "GSUB", "JSTF", "MATH", "VORG", "hdmx"},
       {},
       false},
      {"glyphs deleted",
       true,
       [] { setglyphcount(3); },
       {"meta", "LTSH"},
       {"BASE", "COLR", "EBDT", "EBLC", "EBSC", "GDEF", "GPOS", "GSUB", "JSTF", "MATH", "VORG",
        "hdmx"},
       {},
       true},
      {"OpenType and Bitmaps switched off, a glyph appended",
       true,
       [] {
         fontInfo.layoutkeep = keeppresent;
         fontInfo.tableKeepFlags[keepbitmaps] = keeppresent;
         appendglyph();
       },
       {"LTSH"},
       {"hdmx"},
       {},
       false},
      {"saved as .otf",
       true,
       [] { saveascff = 1; },
       {"COLR", "CPAL", "MATH", "meta", "EBDT", "EBLC", "EBSC", "LTSH"},
       {},
       {},
       false},
      {"instructions dropped by a conversion, saved as .otf",
       true,
       [] {
         fontInfo.tableKeepFlags[keephinting] = 0;
         saveascff = 1;
       },
       {"COLR", "CPAL", "MATH", "meta", "EBDT", "EBLC", "EBSC"},
       {},
       {"LTSH", "cvt", "fpgm", "prep"},
       false},
      {"Hinting switched off, saved as .otf",
       true,
       [] {
         fontInfo.tableKeepFlags[keephinting] = keeppresent;
         saveascff = 1;
       },
       {"COLR", "CPAL", "MATH", "meta", "EBDT", "EBLC", "EBSC"},
       {},
       {},
       false},
  };
  const std::set<std::string> watched = {"COLR", "CPAL", "MATH", "meta",
                                         "EBDT", "EBLC", "EBSC", "LTSH"};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    resetallstate();
    ASSERT_TRUE(initglyphstore(tree.path()));
    fontwithsource();
    Sfnttables t = parsesfnt(readbytes(tree.file("source.ttf")));
    for (const char *tag : {"CPAL", "MATH", "meta"}) t.set(tag, std::string("contents of ") + tag);
    if (c.colr) t.set("COLR", "contents of COLR");
    setsourcefont(tree.file("source.ttf"), t);
    keepeverything();
    c.setup();
    std::set<std::string> kept;
    for (const std::string &tag : chosentags())
      if (watched.count(tag)) kept.insert(tag);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(leftout.glyphschanged, c.glyphschanged);
    EXPECT_EQ(leftout.instructions, c.instructions);
    EXPECT_EQ(leftout.palettes, c.palettes);
  }

  // In words.
  resetallstate();
  ASSERT_TRUE(initglyphstore(tree.path()));
  fontwithsource();
  Sfnttables t = parsesfnt(readbytes(tree.file("source.ttf")));
  for (const char *tag : {"COLR", "CPAL"}) t.set(tag, std::string("contents of ") + tag);
  setsourcefont(tree.file("source.ttf"), t);
  fontInfo.layoutkeep = keepall;
  fontInfo.tableKeepFlags[keepbitmaps] = keepall;
  setglyphcount(3);
  installcffwriter();
  saveascff = 1;
  save("out/font.otf");
  EXPECT_EQ(savenoticetext(),
            "Glyphs were added or removed since the font was opened: its tables BASE, COLR, EBDT, "
            "EBLC, EBSC, GDEF, GPOS, GSUB, JSTF and VORG, which refer to glyphs by number, were "
            "left out.\r\n"
            "The table CPAL of the font opened holds the palettes of its COLR table and was left "
            "out with it.\r\n"
            "The tables LTSH, cvt, fpgm and prep of the font opened serve TrueType instructions, "
            "which the file saved does not have, and were left out.");
}

TEST_F(SfntWriter, ADirectoryHoldsFiftyTablesAndTheSaveNamesTheOthers) {
  fontwithsource();
  keepeverything();
  Sfnttables t = parsesfnt(readbytes(tree.file("source.ttf")));
  for (int i = 0; i < 25; ++i)
    t.set("Q" + std::to_string(100 + i), std::string(std::size_t(i + 1), char('a' + i)));
  setsourcefont(tree.file("source.ttf"), t);
  // The record of one lies beyond the end of the file.
  sourceDirectory(findsourcetable("Q100")).offset = 1u << 30;
  // And the font opened had more records than the model keeps.
  sourceunkept = {"Zzzz", "fvar"};
  Tsavedfont f = save();
  ASSERT_EQ(f.numtables, 50);
  EXPECT_EQ(f.searchrange, 512);
  EXPECT_EQ(f.entryselector, 5);
  EXPECT_EQ(f.rangeshift, 16 * 50 - 512);
  // The writer's 31 tables, then the copies in tag order as far as they go.
  for (int i = 1; i <= 19; ++i) {
    const std::string tag = "Q" + std::to_string(100 + i);
    EXPECT_EQ(f.table(tag), t.get(tag)) << tag;
  }
  EXPECT_EQ(leftout.directoryfull,
            (std::vector<std::string>{"Q120", "Q121", "Q122", "Q123", "Q124", "Zzzz"}));
  EXPECT_EQ(leftout.unreadable, std::vector<std::string>{"Q100"});
  EXPECT_EQ(leftout.rewritten, std::vector<std::string>{"fvar"});
  EXPECT_EQ(savenoticetext(),
            "The table fvar of the font opened describes outlines or metrics the editor rewrites "
            "and was left out.\r\n"
            "The editor writes at most 50 tables to a font file: the tables Q120, Q121, Q122, "
            "Q123, Q124 and Zzzz "
            "of the font "
            "opened were left out.\r\n"
            "The table Q100 of the font opened lies beyond the end of its file and was left out.");
}

// Each table is named for the reason that applies: after a glyph change, tables known to refer
// to glyphs, tables the editor does not know (which may), the feature names of Graphite and AAT
// (which refer to no glyph) with the table they serve; the glyph reason also for a table past
// the 50 records the model keeps.
TEST_F(SfntWriter, TheNoticeGivesEachTableTheReasonThatApplies) {
  const std::string glyphs = "Glyphs were added or removed since the font was opened: its ";
  struct Case {
    const char *what;
    std::vector<const char *> tables;  // the source's, beside fontwithsource's
    std::vector<std::string> unkept;   // its records past the model's 50
    bool append;                       // a glyph appended
    std::set<std::string> kept;        // of the tables above
    std::string notice;
  } cases[] = {
      {"Graphite and AAT, as opened",
       {"Feat", "Glat", "Gloc", "Silf", "Sill", "feat", "morx"},
       {},
       false,
       {"Feat", "Glat", "Gloc", "Silf", "Sill", "feat", "morx"},
       ""},
      {"Graphite, a glyph appended",
       {"Feat", "Glat", "Gloc", "Silf", "Sill"},
       {},
       true,
       {},
       glyphs + "tables Glat, Gloc and Silf, which refer to glyphs by number, were left out.\r\n"
                "The tables Feat and Sill of the font opened serve only its table Silf, which "
                "was left out, and were left out with it."},
      {"AAT, a glyph appended",
       {"feat", "morx"},
       {},
       true,
       {},
       glyphs + "table morx, which refers to glyphs by number, was left out.\r\n"
                "The table feat of the font opened serves only its table morx, which was left "
                "out, and was left out with it."},
      {"feature names with nothing to serve, a glyph appended",
       {"Feat", "Sill", "feat"},
       {},
       true,
       {"Feat", "Sill", "feat"},
       ""},
      {"private tables, a glyph appended",
       {"TSI1", "zzzz"},
       {},
       true,
       {},
       glyphs + "tables TSI1 and zzzz, which the editor does not know and which may refer to "
                "glyphs by number, were left out."},
      {"past the 50th, a glyph appended",
       {"Silf"},
       {"Zzzz", "morx", "Feat", "fvar"},
       true,
       {},
       glyphs + "tables Silf and morx, which refer to glyphs by number, were left out.\r\n" +
           glyphs +
           "table Zzzz, which the editor does not know and which may refer to glyphs by number, "
           "was left out.\r\n"
           "The table Feat of the font opened serves only its table Silf, which was left out, "
           "and was left out with it.\r\n"
           "The table fvar of the font opened describes outlines or metrics the editor rewrites "
           "and was left out."},
      {"past the 50th, as opened",
       {"Silf"},
       {"Zzzz", "morx"},
       false,
       {"Silf"},
       "The editor writes at most 50 tables to a font file: the tables Zzzz and morx of the "
       "font opened were left out."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Sfnttables t = restartwithsource();
    for (const char *tag : c.tables) t.set(tag, std::string("contents of ") + tag);
    setsourcefont(tree.file("source.ttf"), t);
    sourceunkept = c.unkept;
    fontInfo.tableKeepFlags[keephinting] = keeppresent;  // no word on the instructions' tables
    if (c.append) appendglyph();
    const Tsavedfont f = save();
    std::set<std::string> kept;
    for (const char *tag : c.tables)
      if (f.find(tag)) kept.insert(tag);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(savenoticetext(), c.notice);
  }
}

// ---- The source's kern table and the vertical origins of an .otf, on fonts opened from files

void setpair(std::uint32_t i, std::int16_t value) {
  Tkernpair p;
  getkernpair(i, p);
  p.value = value;
  setkernpair(i, p);
}

// kern_mixed.ttf: plain pairs (B C -40, D A -20) and a class subtable; kern_classes.ttf: a
// version 1 table of one class subtable, which gives no pairs; kern_apple_mixed.ttf: a version 1
// table of three plain pairs and classes; kern_apple_pairs.ttf: a version 1 table of plain pairs
// only (three, one of them over two subtables); kern_apple_padded.ttf: the same over two
// subtables, the first's length counting padding; kern_apple.ttf: a version 1 table of vertical
// kerning.
TEST_F(SfntWriter, TheSourceKernTableIsKeptWhileThePairsAndTheGlyphsAre) {
  const std::string classes =
      "The class kerning of the font opened (in its kern table) was left out: its kerning pairs or "
      "its glyphs changed since.";
  const std::string saved = " Its kerning pairs are saved.";
  struct Case {
    const char *what;
    const char *fixture;
    std::function<void()> change;
    bool kept;           // the source's kern table byte for byte
    std::string notice;  // the save's word
    int pairs;           // pairs of the kern table written from the list (-1: no kern table)
  } cases[] = {
      {"mixed, as opened", "kern_mixed.ttf", [] {}, true, "", 0},
      {"mixed, a pair given its own value", "kern_mixed.ttf", [] { setpair(1, -40); }, true, "", 0},
      {"mixed, a pair given another value", "kern_mixed.ttf", [] { setpair(1, -45); }, false,
       classes + saved, 2},
      {"mixed, a pair added", "kern_mixed.ttf",
       [] {
         Tkernpair p{2, 5, 10};
         addkernpair(p);
       },
       false, classes + saved, 3},
      {"mixed, a pair deleted", "kern_mixed.ttf", [] { deletekernpair(2); }, false, classes + saved,
       1},
      {"mixed, a glyph appended", "kern_mixed.ttf", appendglyph, false, classes + saved, 2},
      {"mixed, kerning left out in Font options", "kern_mixed.ttf",
       [] { fontInfo.tableKeepFlags[keepkerning] = keeppresent; }, false, "", -1},
      {"version 1, as opened", "kern_classes.ttf", [] {}, true, "", 0},
      {"version 1, a glyph appended", "kern_classes.ttf", appendglyph, false, classes, -1},
      {"version 1 mixed, as opened", "kern_apple_mixed.ttf", [] {}, true, "", 0},
      {"version 1 mixed, a glyph appended", "kern_apple_mixed.ttf", appendglyph, false,
       classes + saved, 3},
      {"version 1 mixed, a pair given another value", "kern_apple_mixed.ttf",
       [] { setpair(2, -45); }, false, classes + saved, 3},
      {"version 1 pairs, as opened", "kern_apple_pairs.ttf", [] {}, true, "", 0},
      {"version 1 pairs, a glyph appended", "kern_apple_pairs.ttf", appendglyph, false, "", 3},
      {"version 1 pairs, a pair deleted", "kern_apple_pairs.ttf", [] { deletekernpair(1); }, false,
       "", 2},
      {"version 1 padded, a glyph appended", "kern_apple_padded.ttf", appendglyph, false, "", 5},
      {"version 1 vertical, as opened", "kern_apple.ttf", [] {}, true, "", 0},
      {"version 1 vertical, a glyph appended", "kern_apple.ttf", appendglyph, false,
       "The vertical kerning of the font opened (in its kern table) was left out: its kerning "
       "pairs "
       "or its glyphs changed since.",
       -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    resetallstate();
    ASSERT_TRUE(initglyphstore(tree.path()));
    const std::string source = fixturepath(c.fixture);
    openfixture(source);
    EXPECT_TRUE(sourcekernkinds);
    c.change();
    Tsavedfont f = save("out/kern.ttf");
    const std::string kern = f.table("kern");
    EXPECT_EQ(kern == parsesfnt(readbytes(source)).get("kern"), c.kept);
    if (c.pairs >= 0 && !c.kept) {
      // Version 0, one format 0 subtable of the list's pairs.
      ASSERT_GE(kern.size(), 18u);
      EXPECT_EQ(hexbytes(kern.substr(0, 4)), "00 00 00 01");
      EXPECT_EQ(getbe16(kern, 8), 0x0001);
      EXPECT_EQ(getbe16(kern, 10), c.pairs);
    }
    EXPECT_EQ(c.pairs < 0, kern.empty());
    EXPECT_EQ(savenoticetext(), c.notice);
  }

  // A plain kern table holds nothing beyond its pairs.
  resetallstate();
  ASSERT_TRUE(initglyphstore(tree.path()));
  openfixture(fixturepath("basic.ttf"));
  EXPECT_FALSE(sourcekernkinds);
}

// VORG as fontTools reads it: every glyph's origin (the default for those not listed), the
// records checked for what renderers rely on (version 1.0, sorted by glyph, the default not
// listed again, the length they take).
std::vector<int> vorgorigins(const std::string &vorg, std::uint32_t glyphs) {
  std::vector<int> origins;
  if (vorg.size() < 8) {
    ADD_FAILURE() << "no VORG";
    return origins;
  }
  EXPECT_EQ(getbe32(vorg, 0), 0x00010000u);
  const int fallback = std::int16_t(getbe16(vorg, 4));
  const std::uint32_t n = getbe16(vorg, 6);
  EXPECT_EQ(vorg.size(), 8 + 4 * std::size_t(n));
  origins.assign(glyphs, fallback);
  int last = -1;
  for (std::uint32_t i = 0; i < n && 12 + 4 * i <= vorg.size(); ++i) {
    const int glyph = getbe16(vorg, 8 + 4 * i), y = std::int16_t(getbe16(vorg, 10 + 4 * i));
    EXPECT_GT(glyph, last) << "records sorted by glyph";
    EXPECT_NE(y, fallback) << "glyph " << glyph << " listed with the default";
    last = glyph;
    if (std::uint32_t(glyph) < glyphs) origins[std::size_t(glyph)] = y;
  }
  return origins;
}

// The commonest origin is the default.
int vorgdefault(const std::string &vorg) { return std::int16_t(getbe16(vorg, 4)); }

// vorg.otf: six glyphs (.notdef, space, A to D, A to D squares 600 to 750 units tall) whose top
// side bearings put every origin at 800, while its VORG puts them at 880 and B's at 900.
TEST_F(SfntWriter, AnOtfKeepsTheSourcesVerticalOriginsOfTheGlyphsAsRead) {
  const std::vector<int> source = {880, 880, 880, 900, 880, 880};
  const std::vector<int> frombearings = {800, 800, 800, 800, 920, 800, 800};
  static Tnodes rec;  // half a megabyte: never on the stack
  static Tempglyph stored;
  auto tallerC = [] { storesimpleglyph(4, {{{50, 0}, {50, 820}, {450, 820}, {450, 0}}}, true); };
  struct Case {
    const char *what;
    bool sourcevorg;  // the source has its VORG
    std::function<void()> change;
    std::vector<int> origins;
    int fallback;
  } cases[] = {
      {"every glyph viewed, one appended",
       true,
       [] {
         for (std::uint32_t id = 0; id < numglyphs; ++id) {
           ASSERT_TRUE(loadglyph(rec, stored, id, true));
           ASSERT_TRUE(storeglyph(rec, id));
         }
         appendglyph();
       },
       {880, 880, 880, 900, 880, 880, 800},
       880},
      // C, edited, stands at its top side bearing (100) above its top.
      {"C made taller, a glyph appended",
       true,
       [&] {
         tallerC();
         appendglyph();
       },
       {880, 880, 880, 900, 920, 880, 800},
       880},
      {"the source's VORG left out in Font options", true,
       [&] {
         fontInfo.layoutkeep = keeppresent;
         tallerC();
         appendglyph();
       },
       frombearings, 800},
      {"a source without VORG", false,
       [&] {
         tallerC();
         appendglyph();
       },
       frombearings, 800},
      {"glyphs cut and appended again",
       true,
       [] {
         setglyphcount(4);
         appendglyph();
         appendglyph();
       },
       {880, 880, 880, 900, 800, 800},
       880},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    resetallstate();
    installcffwriter();
    ASSERT_TRUE(initglyphstore(tree.path()));
    Sfnttables font = parsesfnt(readbytes(fixturepath("vorg.otf")));
    ASSERT_EQ(vorgorigins(font.get("VORG"), 6), source);
    if (!c.sourcevorg) font.remove("VORG");
    tree.write("source.otf", buildsfnt(font));
    openfixture(tree.file("source.otf"));
    c.change();
    saveascff = 1;
    const Tsavedfont f = save("out/vorg.otf");
    EXPECT_EQ(vorgorigins(f.table("VORG"), numglyphs), c.origins);
    EXPECT_EQ(vorgdefault(f.table("VORG")), c.fallback);
  }

  // As opened, the table is the source's byte for byte.
  resetallstate();
  installcffwriter();
  ASSERT_TRUE(initglyphstore(tree.path()));
  openfixture(fixturepath("vorg.otf"));
  saveascff = 1;
  EXPECT_EQ(save("out/same.otf").table("VORG"),
            parsesfnt(readbytes(fixturepath("vorg.otf"))).get("VORG"));
  EXPECT_EQ(savenoticetext(), "");

  // vorg_composite.ttf: A a square 600 tall, B a composite of A moved up 100; the VORG puts
  // them at 880 and B at 950, the top side bearings both at 800. A composite's outline is its
  // components', which may have changed: B stands at its top side bearing above its top.
  resetallstate();
  installcffwriter();
  ASSERT_TRUE(initglyphstore(tree.path()));
  openfixture(fixturepath("vorg_composite.ttf"));
  appendglyph();
  saveascff = 1;
  EXPECT_EQ(vorgorigins(save("out/composite.otf").table("VORG"), numglyphs),
            (std::vector<int>{880, 880, 800, 800}));
}

TEST_F(SfntWriter, LtshTakesTheSourceBytesThenOnesForNewGlyphs) {
  newfont(1000);
  Sfnttables t;
  t.set("LTSH", be16s(0) + be16s(8) + "\x09\x08\x07\x06\x05\x04\x03\x02");
  setsourcefont(tree.file("source.ttf"), t);
  for (int i = 0; i < 6; ++i) {
    appendemptyglyph();
    ++numglyphs;
  }
  setsourcecountword(8);
  intactglyphs = 8;
  fontInfo.tableKeepFlags[keephinting] = keepall;
  Tsavedfont f = save();
  EXPECT_EQ(f.table("LTSH"), be16s(0) + be16s(10) + "\x09\x08\x07\x06\x05\x04\x03\x02\x01\x01");
  EXPECT_TRUE(getbe16(f.table("head"), 16) & 0x0020);
}

TEST_F(SfntWriter, RecomputedMetrics) {
  newfont(1000);
  // Advances 500, 500, 501 and one of 0: the average of the non-zero ones, 500.33, gives 500.
  for (int i = 0; i < 4; ++i) hmtx.hmetrics[i].advanceWidth = static_cast<std::uint16_t>(i == 1 ? 0 : 500 + (i == 3));
  recomputefontmetrics();
  EXPECT_EQ(os2Table.xAvgCharWidth, 500);
  hmtx.hmetrics[3].advanceWidth = 500;
  recomputefontmetrics();
  EXPECT_EQ(os2Table.xAvgCharWidth, 499) << "an average of exactly 500";
  // Advances past the signed field: the average is held at its largest value.
  for (int i = 0; i < 4; ++i) hmtx.hmetrics[i].advanceWidth = 65279;
  recomputefontmetrics();
  EXPECT_EQ(os2Table.xAvgCharWidth, 32767);
  for (int i = 0; i < 4; ++i) hmtx.hmetrics[i].advanceWidth = static_cast<std::uint16_t>(i == 1 ? 0 : 500);
  recomputefontmetrics();
  EXPECT_EQ(hheaTable.advanceWidthMax, 500);
  EXPECT_EQ(headTable.xMin, 0);
  EXPECT_EQ(headTable.yMax, 0);

  // Glyph 0 a square of 4 points; 1 two of them; 2 glyph 1 and glyph 0 again, nested.
  for (int i = 0; i < 3; ++i) {
    appendemptyglyph();
    ++numglyphs;
  }
  putquadglyph(4, {{{10, 0}, {110, 0}, {110, 100}, {10, 100}}});
  putcompositerecord(5, {makecomponent(4, 0, 0, 0x0002), makecomponent(4, 200, 0, 0x0002)});
  putcompositerecord(6, {makecomponent(5, 0, 0, 0x0002), makecomponent(4, 0, 300, 0x0002)});
  for (std::uint16_t id : {5, 6}) {
    glyphentry(id).glyf.xMin = 10;
    glyphentry(id).glyf.xMax = 310;
    glyphentry(id).glyf.yMax = static_cast<std::int16_t>(id == 5 ? 100 : 400);
  }
  for (std::uint16_t id : {4, 5, 6}) hmtx.hmetrics[id].lsb = 10;
  recomputefontmetrics();
  EXPECT_EQ(maxpTable.maxPoints, 4);
  EXPECT_EQ(maxpTable.maxContours, 1);
  EXPECT_EQ(maxpTable.maxCompositePoints, 12);
  EXPECT_EQ(maxpTable.maxCompositeContours, 3);
  EXPECT_EQ(maxpTable.maxComponentElements, 2);
  EXPECT_EQ(maxpTable.maxZones, 1);
  EXPECT_EQ(headTable.xMin, 10);
  EXPECT_EQ(headTable.xMax, 310);
  EXPECT_EQ(headTable.yMax, 400);
  EXPECT_EQ(hheaTable.minLeftSideBearing, 10);
  EXPECT_EQ(hheaTable.xMaxExtent, 310);
  EXPECT_EQ(hheaTable.minRightSideBearing, 500 - 10 - 300);
  EXPECT_TRUE(fontInfo.headflags & 0x0002) << "every outline starts at its left side bearing";
  // A glyph whose origin line stands right of x = 0 is written from it: its box in the file
  // starts at its bearing, and the font's box follows.
  hmtx.hmetrics[6].lsb = 0;
  recomputefontmetrics();
  EXPECT_TRUE(fontInfo.headflags & 0x0002);
  EXPECT_EQ(headTable.xMin, 0);
  EXPECT_EQ(headTable.xMax, 310);
  EXPECT_EQ(hheaTable.minLeftSideBearing, 0);
  EXPECT_EQ(hheaTable.xMaxExtent, 310);

  // A composite that contains itself counts once, and the sum stops.
  putcompositerecord(5, {makecomponent(5, 0, 0, 0x0002), makecomponent(4, 0, 0, 0x0002)});
  recomputefontmetrics();
  EXPECT_EQ(maxpTable.maxCompositePoints, 8);
}

TEST_F(SfntWriter, MaxpGivesTheWholeDepthCompositesNest) {
  // Glyph 4 a square; 5 to 44 a chain, each holding the one after, 44 the square: glyph 5, the
  // first reached, nests 40 deep.
  newfont(1000);
  constexpr std::uint16_t chain = 40;
  for (int i = 0; i <= chain; ++i) {
    appendemptyglyph();
    ++numglyphs;
  }
  putquadglyph(4, {{{10, 0}, {110, 0}, {110, 100}, {10, 100}}});
  for (std::uint16_t i = 1; i <= chain; ++i) {
    const std::uint16_t id = static_cast<std::uint16_t>(4 + i);
    putcompositerecord(id, {makecomponent(i == chain ? 4 : std::uint16_t(id + 1), 0, 0, 0x0002)});
    glyphentry(id).glyf.xMax = 110;
    glyphentry(id).glyf.yMax = 100;
    hmtx.hmetrics[id].lsb = 10;
  }
  recomputefontmetrics();
  packfontinfo();
  EXPECT_EQ(maxpTable.maxComponentDepth, chain);
  EXPECT_EQ(maxpTable.maxCompositePoints, 4);
  EXPECT_EQ(maxpTable.maxCompositeContours, 1);
  // The font's own value may only raise it.
  fontInfo.maxComponentDepth = 60;
  recomputefontmetrics();
  packfontinfo();
  EXPECT_EQ(maxpTable.maxComponentDepth, 60);
}

TEST_F(SfntWriter, AFailedSaveLeavesTheTargetAsItWas) {
  struct Case {
    const char *what;
    std::function<void()> setup;
    std::int32_t stage;
    const char *cause;  // in words, for the user
  } cases[] = {
      {"an .otf without a CFF writer",
       [] {
         saveascff = 1;
         cffwriter = nullptr;
       },
       56, "The save stopped while writing the PCLT, VDMX, BASE, CFF and DSIG tables."},
      {"a source table too short to copy",
       [this] {
         Sfnttables t;
         t.set("LTSH", be16s(0) + be16s(8) + "\x01");
         setsourcefont(tree.file("source.ttf"), t);
         setsourcecountword(4);
         intactglyphs = 4;
         fontInfo.tableKeepFlags[keephinting] = keepall;
       },
       3, "The LTSH table of the font opened cannot be read to be copied."},
      {"a glyph record that cannot be written",
       [] {
         putrecordbytes(2, std::string(1, '\7'));
         glyphentry(2).glyf.numberOfContours = 1;
       },
       2003, "Glyph 2 could not be written: a glyph with cubic curves cannot be written as glyf"},
      {"features asked for without the layout writers",
       [] {
         fontInfo.featureoption = 1;
         fontInfo.layoutkeep = keepall;
         layoutcompiler.writelayout = nullptr;
       },
       57, "The save stopped while writing the GDEF table."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    resetallstate();
    ASSERT_TRUE(initglyphstore(tree.path()));
    newfont(1000);
    putquadglyph(2, {{{0, 0}, {10, 0}, {10, 10}}});
    c.setup();
    writebytes(tree.file("out/font.ttf"), "the user's file");
    EXPECT_EQ(savefont(tree.file("out/font.ttf"), false, false), Tsaveresult::failed);
    EXPECT_EQ(stage, c.stage);
    EXPECT_EQ(savefailuretext(), c.cause);
    EXPECT_EQ(readbytes(tree.file("out/font.ttf")), "the user's file");
    EXPECT_EQ(outfiles(), std::vector<std::string>{"font.ttf"}) << "no partial file is left";
  }
  // A folder that does not exist: nothing could be created.
  resetallstate();
  ASSERT_TRUE(initglyphstore(tree.path()));
  newfont(1000);
  EXPECT_EQ(savefont(tree.file("nowhere/font.ttf"), false, false), Tsaveresult::failed);
  EXPECT_EQ(stage, 0);
  EXPECT_EQ(savefailuretext(), tree.file("nowhere/font.ttf") + ": No such file or directory");
}

TEST_F(SfntWriter, ASavedFileGetsThePermissionsAPlainCreateWould) {
  newfont(1000);
  mode_t old = ::umask(022);
  save("out/new.ttf");
  writebytes(tree.file("out/private.ttf"), "old");
  ::chmod(tree.file("out/private.ttf").c_str(), 0600);
  save("out/private.ttf");
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat(tree.file("out/new.ttf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  ASSERT_EQ(::stat(tree.file("out/private.ttf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Saving through a link writes the file it names and keeps the link.
  fs::create_symlink(tree.file("out/new.ttf"), tree.file("out/link.ttf"));
  writebytes(tree.file("out/new.ttf"), "old");
  save("out/link.ttf");
  EXPECT_TRUE(fs::is_symlink(tree.file("out/link.ttf")));
  EXPECT_NE(readbytes(tree.file("out/new.ttf")), "old");
}

// A save onto a link writes the file the link leads to, whether or not that file is there yet,
// and keeps the link; links that lead nowhere a file can be made are refused in words.
TEST_F(SfntWriter, ASaveOntoALinkWritesWhereItLeadsAlsoToAFileNotThereYet) {
  struct Case {
    const char *what;
    std::vector<std::pair<const char *, std::string>> links;  // out/<name> -> text
    const char *written;  // the file the save makes, under out/; nullptr: refused
    const char *cause;    // the refusal, after the path
  } cases[] = {
      {"to a file not there yet", {{"link.ttf", "new.ttf"}}, "new.ttf", nullptr},
      {"by its whole path", {{"link.ttf", "@sub/new.ttf"}}, "sub/new.ttf", nullptr},
      {"into another folder", {{"link.ttf", "sub/new.ttf"}}, "sub/new.ttf", nullptr},
      {"through a chain of links",
       {{"link.ttf", "sub/second.ttf"}, {"sub/second.ttf", "../new.ttf"}},
       "new.ttf",
       nullptr},
      {"into a folder that is not there",
       {{"link.ttf", "none/new.ttf"}},
       nullptr,
       ": No such file or directory"},
      {"round in a loop",
       {{"link.ttf", "sub/second.ttf"}, {"sub/second.ttf", "../link.ttf"}},
       nullptr,
       ": Too many levels of symbolic links"},
  };
  newfont(1000);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(tree.file("out"));
    fs::create_directories(tree.file("out/sub"));
    for (const auto &[name, text] : c.links)
      fs::create_symlink(text[0] == '@' ? tree.file("out/" + text.substr(1)) : text,
                         tree.file(std::string("out/") + name));
    const std::string link = tree.file("out/link.ttf");
    if (c.written) {
      save("out/link.ttf");
      EXPECT_TRUE(
          fs::is_regular_file(fs::symlink_status(tree.file(std::string("out/") + c.written))));
      EXPECT_EQ(readbytes(link), readbytes(tree.file(std::string("out/") + c.written)));
    } else {
      EXPECT_EQ(savefont(link, false, false), Tsaveresult::failed);
      EXPECT_EQ(savefailuretext(), link + c.cause);
      EXPECT_FALSE(fs::exists(tree.file("out/none")));
    }
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    std::vector<std::string> files{"link.ttf", "sub"};
    if (c.written && std::string(c.written) == "new.ttf")
      files.insert(files.begin() + 1, "new.ttf");
    EXPECT_EQ(outfiles(), files) << "nothing else is left";
  }
}

// The new file is written through the descriptor that made it and put in place only while its
// name still holds it: a link planted in its place, or another file, is neither written
// through nor put in place of the target.
TEST_F(SfntWriter, TheNewFileNeverFollowsALinkPlantedInItsPlace) {
  const struct {
    const char *what;
    std::function<void(const std::string &temp)> swap;
  } cases[] = {
      {"a link to another file",
       [this](const std::string &temp) {
         ASSERT_EQ(::symlink(tree.file("victim").c_str(), temp.c_str()), 0);
       }},
      {"another file", [](const std::string &temp) { writebytes(temp, "someone else's bytes"); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    writebytes(tree.file("out/font.ttf"), "the user's file");
    writebytes(tree.file("victim"), "someone else's file");
    std::string temp;
    {
      Tsavefile f;
      OutputFile file;
      ASSERT_TRUE(createsavefile(f, tree.file("out/font.ttf"), file));
      temp = f.temp;
      ASSERT_EQ(::unlink(f.temp.c_str()), 0);
      c.swap(f.temp);
      file.write("new bytes", 9);
      file.close();
      failcause.clear();
      EXPECT_FALSE(placesavefile(f));
      EXPECT_NE(failcause.find("replaced by another one"), std::string::npos) << failcause;
    }
    EXPECT_EQ(readbytes(tree.file("victim")), "someone else's file");
    EXPECT_EQ(readbytes(tree.file("out/font.ttf")), "the user's file");
    EXPECT_FALSE(fs::is_symlink(tree.file("out/font.ttf")));
    // What was put under the new file's name is not this save's to remove.
    EXPECT_TRUE(fs::is_symlink(temp) || readbytes(temp) == "someone else's bytes");
    ::unlink(temp.c_str());
  }

  // Unswapped, the same steps put the new bytes in place.
  Tsavefile f;
  OutputFile file;
  ASSERT_TRUE(createsavefile(f, tree.file("out/font.ttf"), file));
  EXPECT_FALSE(fs::is_symlink(f.temp));
  file.write("new bytes", 9);
  file.close();
  EXPECT_TRUE(placesavefile(f));
  EXPECT_EQ(readbytes(tree.file("out/font.ttf")), "new bytes");
}

TEST_F(SfntWriter, SourceTablesAreFoundAmongEveryRecordRead) {
  Sfnttables t;
  const char *tags[] = {"AAA0", "AAA1", "AAA2", "AAA3", "AAA4", "AAA5", "AAA6", "AAA7", "AAA8", "AAA9",
                        "AAB0", "AAB1", "AAB2", "AAB3", "AAB4", "AAB5", "AAB6", "AAB7", "AAB8", "AAB9",
                        "AAC0", "AAC1", "AAC2", "AAC3", "AAC4", "AAC5", "AAC6", "AAC7", "AAC8", "AAC9",
                        "AAD0", "AAD1", "AAD2", "AAD3", "AAD4", "AAD5", "AAD6", "AAD7", "AAD8", "AAD9"};
  for (const char *tag : tags) t.set(tag, "x");
  t.set("prep", "y");
  setsourcefont(tree.file("source.ttf"), t);
  EXPECT_EQ(findsourcetable("prep"), 41u) << "the 41st record counts too";
  EXPECT_EQ(findsourcetable("AAA0"), 1u);
  EXPECT_EQ(findsourcetable("fpgm"), 0u);
}

}  // namespace
