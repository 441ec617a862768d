// Glyph data files: whole fonts through a .gfs save exactly as they save directly, glyph sets
// added to open fonts, the file's layout cases, the directory's limits, and damaged files.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "fontfiles/cffwriter.h"
#include "fontfiles/featurestore.h"
#include "fontfiles/fontglyphs.h"
#include "fontfiles/fontio.h"
#include "fontfiles/gfsfile.h"
#include "fontfiles/glyfreader.h"
#include "fontfiles/sfntreader.h"
#include "fontfiles/sfntwriter.h"
#include "fontreadtest.h"
#include "model/binio.h"
#include "model/codec.h"
#include "model/codemaps.h"
#include "model/composites_expand.h"
#include "model/encoding.h"
#include "model/glyphnames.h"
#include "model/glyphstore.h"
#include "model/kerning.h"
#include "model/names.h"
#include "model/outline.h"
#include "model/tables.h"
#include "platform/ui/headless.h"
#include "savedfont.h"
#include "sfntbuild.h"
#include "testsupport.h"

namespace {

namespace fs = std::filesystem;

// Little-endian pieces of the file.
std::uint32_t le32at(const std::string &s, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}
std::uint16_t le16at(const std::string &s, std::size_t at) {
  std::uint16_t v;
  std::memcpy(&v, s.data() + at, 2);
  return v;
}
void putle32(std::string &s, std::size_t at, std::uint32_t v) { std::memcpy(s.data() + at, &v, 4); }
void putle16(std::string &s, std::size_t at, std::uint16_t v) { std::memcpy(s.data() + at, &v, 2); }

// The directory records of a complete file: tag, offset, length.
struct Trecord {
  std::string tag;
  std::uint32_t offset, length;
};
std::vector<Trecord> gfsdirectory(const std::string &file) {
  std::vector<Trecord> out;
  for (std::uint32_t i = 0; i < le16at(file, 42); ++i) {
    std::size_t at = 44 + 16 * i;
    out.push_back({file.substr(at, 4), getbe32(file, at + 8), getbe32(file, at + 12)});
  }
  return out;
}
const Trecord *gfsrecord(const std::vector<Trecord> &dir, const std::string &tag) {
  for (const Trecord &r : dir)
    if (r.tag == tag) return &r;
  return nullptr;
}

class Gfs : public FontReadTest {
 protected:
  void SetUp() override {
    FontReadTest::SetUp();
    initlanguages();
    installcffwriter();
    // The CFF reader names an operator it does not run in a message box.
    ui::headless::setmessagehandler([](const ui::headless::Shownmessage &) { return 1; });
    ASSERT_TRUE(initglyphstore(tree.path()));
  }
  void TearDown() override { resetallstate(); }

  std::string path(const std::string &name) { return tree.file(name); }
  void open(const std::string &fixture) { ASSERT_TRUE(openfont(fixturepath(fixture), 0)) << "stage " << stage; }
  void save(const std::string &name) {
    saveascff = name.ends_with(".otf") ? 1 : 0;
    ASSERT_EQ(savefont(path(name), false, false), Tsaveresult::written) << "stage " << stage;
  }
  std::string writegfs(const std::string &name, bool complete, std::uint32_t first = 0, std::uint32_t last = 65534) {
    EXPECT_TRUE(writegfsfile(path(name), first, last, complete));
    return readbytes(path(name));
  }
  // Opened as Open (.gfs) data does with no font open.
  void opengfs(const std::string &name) {
    numglyphs = 0;
    ASSERT_EQ(readgfsfile(false, path(name)), Tgfsread::done);
  }
};

// Two saved fonts equal but for the save's time, the checksums and post's memory fields (a
// direct save keeps those from the source; a glyph data file does not carry them).
void expectsamesave(const Tsavedfont &a, const Tsavedfont &b) {
  ASSERT_EQ(a.tags(), b.tags());
  for (const Tsavedtable &t : a.tables) {
    std::string x = a.table(t.tag), y = b.table(t.tag);
    if (t.tag == "head" && x.size() >= 54 && y.size() >= 54) {
      for (std::string *s : {&x, &y}) {
        s->replace(8, 4, 4, '\0');   // checkSumAdjustment
        s->replace(28, 8, 8, '\0');  // modified
      }
    }
    if (t.tag == "post" && x.size() >= 32 && y.size() >= 32) {
      for (std::string *s : {&x, &y}) s->replace(16, 16, 16, '\0');
    }
    EXPECT_EQ(hexbytes(x), hexbytes(y)) << t.tag;
  }
}

TEST_F(Gfs, FontsSaveThroughAGlyphDataFileAsTheySaveDirectly) {
  struct Case {
    const char *fixture, *out;
  } cases[] = {
      // vhea/vmtx, kern, gasp, names in three languages and one of ID 256, glyph names, a
      // supplementary-plane code, instructions with their tables, GSUB, OS/2 version 4
      {"gfs_full.ttf", "font.ttf"},
      // fixed pitch with a zero-width mark and a double-width glyph
      {"gfs_mono.ttf", "font.ttf"},
      // CFF outlines with hints, masks and flex
      {"cff_cases.otf", "font.otf"},
      // tables the editor does not know (STAT naming its axis by ID 256, morx, kerx, SVG, FFTM)
      {"keep_tables.ttf", "font.ttf"},
      {"vorg.otf", "font.otf"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fixture);
    resetallstate();
    SetUp();
    open(c.fixture);
    save(std::string("direct.") + c.out);
    writegfs("font.gfs", true);
    resetallstate();
    SetUp();
    opengfs("font.gfs");
    save(std::string("through.") + c.out);
    Tsavedfont direct = readsavedfont(path(std::string("direct.") + c.out));
    Tsavedfont through = readsavedfont(path(std::string("through.") + c.out));
    expectsfntinvariants(through);
    expectsamesave(direct, through);
    // The fixture's memory fields are not 0: the mask hides a real difference.
    if (std::string(c.fixture) == "gfs_full.ttf") {
      EXPECT_NE(direct.table("post").substr(16, 16), std::string(16, '\0'));
    }
  }
}

// A complete file carries the kerning pairs read from a kern table of either version: those of
// its plain pairs subtables, not its classes.
TEST_F(Gfs, ACompleteFileKeepsTheKerningPairsOfEitherKernVersion) {
  for (const char *fixture : {"kern_mixed.ttf", "kern_apple_mixed.ttf", "kern_apple_pairs.ttf"}) {
    SCOPED_TRACE(fixture);
    resetallstate();
    SetUp();
    open(fixture);
    std::vector<std::array<int, 3>> read;
    for (std::uint32_t i = 1; i <= nkernpairs; ++i) {
      Tkernpair p;
      getkernpair(i, p);
      read.push_back({p.left, p.right, p.value});
    }
    ASSERT_GE(read.size(), 2u);
    writegfs("font.gfs", true);
    resetallstate();
    SetUp();
    opengfs("font.gfs");
    std::vector<std::array<int, 3>> back;
    for (std::uint32_t i = 1; i <= nkernpairs; ++i) {
      Tkernpair p;
      getkernpair(i, p);
      back.push_back({p.left, p.right, p.value});
    }
    EXPECT_EQ(back, read);
  }
}

// A version 1.0 kern table of plain pairs (B before C), the same pairs as cross-stream kerning,
// and a state-table subtable.
std::string kernwithcrossstreamandstate() {
  auto pairs = [](std::uint16_t coverage) {
    return be32s(8 + 8 + 6) + be16s(coverage) + be16s(0) + be16s(1) + be16s(6) + be16s(0) +
           be16s(0) + be16s(3) + be16s(4) + be16s(std::uint16_t(-40));
  };
  return be32s(0x00010000) + be32s(3) + pairs(0x0000) + pairs(0x4000) + be32s(8 + 6) +
         be16s(0x0001) + be16s(0) + std::string(6, '\0');
}

// A complete file names what it does not hold of the font opened, as a font save does; the
// font saved from it later has nothing more to name.
TEST_F(Gfs, ACompleteFileNamesWhatItDoesNotCarry) {
  const std::string pairsonly = ": a glyph data file keeps kerning pairs only.";
  struct Case {
    const char *what;
    const char *fixture;
    std::vector<std::pair<const char *, std::string>> tables;  // set in the fixture
    std::function<void()> change;
    bool complete;
    std::string notice;
  } cases[] = {
      {"version 0 with classes",
       "kern_mixed.ttf",
       {},
       [] {},
       true,
       "The class kerning of the font opened (in its kern table) was left out" + pairsonly +
           " Its kerning pairs are saved."},
      {"version 1.0 with cross-stream and state-table kerning",
       "kern_apple_pairs.ttf",
       {{"kern", kernwithcrossstreamandstate()}},
       [] {},
       true,
       "The state-table kerning and cross-stream kerning of the font opened (in its kern table) "
       "were left out" +
           pairsonly + " Its kerning pairs are saved."},
      {"version 1.0 with classes only",
       "kern_classes.ttf",
       {},
       [] {},
       true,
       "The class kerning of the font opened (in its kern table) was left out" + pairsonly},
      {"version 1.0 of plain pairs", "kern_apple_pairs.ttf", {}, [] {}, true, ""},
      {"a glyph set of a font with classes", "kern_mixed.ttf", {}, [] {}, false, ""},
      {"hdmx, as opened (left out in Font options)", "gfs_full.ttf", {}, [] {}, true, ""},
      {"hdmx kept in Font options",
       "gfs_full.ttf",
       {},
       [] { fontInfo.hdmxkeep = keepall; },
       true,
       "A glyph data file does not carry the table hdmx of the font opened: it was left out."},
      {"a table beyond the end of the file opened",
       "keep_tables.ttf",
       {},
       [] { sourceDirectory(findsourcetable("FFTM")).offset = 1u << 30; },
       true,
       "The table FFTM of the font opened lies beyond the end of its file and was left out."},
      {"variation tables",
       "keep_tables.ttf",
       {{"HVAR", "contents of HVAR"}, {"avar", "contents of avar"}},
       [] {},
       true,
       "The tables HVAR and avar of the font opened describe outlines or metrics the editor "
       "rewrites and were left out."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    resetallstate();
    SetUp();
    Sfnttables font = parsesfnt(readbytes(fixturepath(c.fixture)));
    for (const auto &[tag, bytes] : c.tables) font.set(tag, bytes);
    tree.write("source.ttf", buildsfnt(font));
    ASSERT_TRUE(openfont(path("source.ttf"), 0)) << "stage " << stage;
    c.change();
    const std::uint16_t pairs = nkernpairs;
    writegfs("font.gfs", c.complete);
    EXPECT_EQ(savenoticetext(), c.notice);
    if (!c.complete) continue;

    // A font saved from the file keeps the pairs, and has nothing left to name.
    resetallstate();
    SetUp();
    opengfs("font.gfs");
    EXPECT_EQ(nkernpairs, pairs);
    save("through.ttf");
    EXPECT_EQ(savenoticetext(), "");
    const std::string kern = readsavedfont(path("through.ttf")).table("kern");
    if (pairs > 0) {
      ASSERT_GE(kern.size(), 12u);
      EXPECT_EQ(getbe16(kern, 0), 0) << "version 0";
      EXPECT_EQ(getbe16(kern, 10), pairs);
    }
  }
}

TEST_F(Gfs, ASaveOntoALinkWritesWhereItLeadsAlsoToAFileNotThereYet) {
  open("gfs_full.ttf");
  fs::create_directories(path("saved"));
  fs::create_symlink("saved/data.gfs", path("data.gfs"));
  const std::string bytes = writegfs("data.gfs", true);
  EXPECT_TRUE(fs::is_symlink(path("data.gfs")));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path("saved/data.gfs"))));
  EXPECT_EQ(readbytes(path("saved/data.gfs")), bytes);
  EXPECT_GT(bytes.size(), 44u);
  // A link that leads back to itself is refused in words, and stays.
  fs::create_symlink("loop.gfs", path("loop.gfs"));
  failcause.clear();
  EXPECT_FALSE(writegfsfile(path("loop.gfs"), 0, 65534, true));
  EXPECT_EQ(failcause, path("loop.gfs") + ": Too many levels of symbolic links");
  EXPECT_TRUE(fs::is_symlink(path("loop.gfs")));
}

TEST_F(Gfs, WhatACompleteFileHolds) {
  open("gfs_full.ttf");
  ASSERT_EQ(numglyphs, 9);
  ASSERT_EQ(glyphusername(6), "A.alt");
  const std::uint16_t vmetrics = nvmetrics;
  ASSERT_GT(vmetrics, 0);
  std::string file = writegfs("font.gfs", true);
  EXPECT_EQ(le32at(file, 0), 848u);
  EXPECT_EQ(file.substr(4, 11), std::string("\x0aKWXvorn2.0", 11));
  EXPECT_EQ(le16at(file, 16), 9);      // entries
  EXPECT_EQ(le16at(file, 18), 9);      // the source's glyph count
  EXPECT_EQ(le16at(file, 20), 1);      // kind
  EXPECT_EQ(le32at(file, 22), 0u);     // complete
  EXPECT_EQ(le32at(file, 30), 264u);   // font info size
  // The font info follows the last entry's advance.
  std::size_t at = 848;
  for (int i = 0; i < 9; ++i) at += 32 + le32at(file, at + 18) + 4;
  EXPECT_EQ(le32at(file, 26), at);
  // The code map follows the font info: the reserved segment first.
  EXPECT_EQ(le32at(file, 34), at + 264);
  EXPECT_EQ(le16at(file, 38), codeMap.count);

  const std::vector<Trecord> dir = gfsdirectory(file);
  // The source's hdmx is never carried: its record is disabled. Records of tables the file
  // writes point into it; the others keep the source's places and count as absent.
  EXPECT_NE(gfsrecord(dir, "xdmx"), nullptr);
  EXPECT_EQ(gfsrecord(dir, "hdmx"), nullptr);
  for (const char *tag : {"name", "gasp", "kern", "vhea", "vmtx", "LTSH", "GSUB", "fpgm", "prep", "cvt ", "KWXa",
                          "KWXb", "KWXc", "KWXd"}) {
    const Trecord *r = gfsrecord(dir, tag);
    ASSERT_NE(r, nullptr) << tag;
    EXPECT_LE(std::uint64_t(r->offset) + r->length, file.size()) << tag;
    EXPECT_GT(r->offset, at) << tag;
  }
  // KWXb holds the glyph names: item size 0, then a length byte and the name per glyph.
  const Trecord *names = gfsrecord(dir, "KWXb");
  EXPECT_EQ(le32at(file, names->offset), 0u);
  EXPECT_NE(file.substr(names->offset, names->length).find("\x05" "A.alt"), std::string::npos);
  // KWXd: one supplementary segment, U+1F600 on glyph 7.
  const Trecord *high = gfsrecord(dir, "KWXd");
  ASSERT_EQ(high->length, 2u + 8u);
  EXPECT_EQ(le16at(file, high->offset), 1);
  EXPECT_EQ(le16at(file, high->offset + 2), 0xF600);
  EXPECT_EQ(le16at(file, high->offset + 6), 7);
  EXPECT_EQ(le16at(file, high->offset + 8), 1);

  // Opened again: names, kerning, gasp, the code maps and the vertical metrics are back.
  opengfs("font.gfs");
  EXPECT_EQ(numglyphs, 9);
  EXPECT_EQ(glyphusername(6), "A.alt");
  EXPECT_EQ(glyphforanycode(0x1F600), 7);
  EXPECT_EQ(glyphforcode(0xC5), 5);
  EXPECT_EQ(nkernpairs, 3);
  EXPECT_EQ(gaspTable.numRanges.get(), 2);
  EXPECT_EQ(nvmetrics, vmetrics);
  EXPECT_EQ(keptnames.count, 1);
  EXPECT_EQ(intactglyphs, 9);
  EXPECT_EQ(os2Table.version.get(), 4);
  EXPECT_EQ(sourcefile.substr(sourcefile.size() - 4), ".gfs");
}

TEST_F(Gfs, AFontWithoutPairsOrRangesDisablesTheSourcesRecords) {
  open("gfs_full.ttf");
  clearkernpairs();
  zerobytes(gaspTable);
  const std::vector<Trecord> dir = gfsdirectory(writegfs("font.gfs", true));
  EXPECT_NE(gfsrecord(dir, "xern"), nullptr);
  EXPECT_NE(gfsrecord(dir, "xasp"), nullptr);
  EXPECT_EQ(gfsrecord(dir, "kern"), nullptr);
  opengfs("font.gfs");
  EXPECT_EQ(nkernpairs, 0);
  EXPECT_EQ(findsourcetable("xern"), 0u);
}

TEST_F(Gfs, CutGlyphsDoNotBecomeIntactAgain) {
  open("gfs_full.ttf");
  setglyphcount(5);
  for (int i = 0; i < 4; ++i) {
    appendemptyglyph();
    ++numglyphs;
  }
  save("direct.ttf");
  ASSERT_EQ(readsavedfont(path("direct.ttf")).find("GSUB"), nullptr);
  writegfs("font.gfs", true);
  resetallstate();
  SetUp();
  opengfs("font.gfs");
  EXPECT_EQ(intactglyphs, 5);
  save("through.ttf");
  expectsamesave(readsavedfont(path("direct.ttf")), readsavedfont(path("through.ttf")));
}

// A font of n empty glyphs on a glyph store of its own.
void emptyfont(std::uint16_t n) {
  newfont(1000);
  while (numglyphs < n) {
    appendemptyglyph();
    ++numglyphs;
  }
}

TEST_F(Gfs, GlyphSetsLeaveOutCompositesAndInstructions) {
  emptyfont(21);
  putquadglyph(11, {{{0, 0}, {0, 100}, {100, 100}}}, std::string(40, '\x01'));
  putcompositerecord(12, {makecomponent(11, 10, 0, 0x0002)});
  hmtx.hmetrics[11].advanceWidth = 321;
  const std::uint32_t before = glyphentry(11).recordsize;
  std::string file = writegfs("set.gfs", false, 10, 20);
  EXPECT_EQ(le16at(file, 16), 10);       // glyph 12 left out
  EXPECT_EQ(le32at(file, 22), 0xFFFFFFFFu);  // a glyph set
  EXPECT_EQ(le32at(file, 26), 0u);
  EXPECT_EQ(le16at(file, 42), 0);        // and no tables
  // The second entry is glyph 11: instruction length 0, a record 40 bytes shorter.
  std::size_t at = 848 + 32 + le32at(file, 848 + 18) + 4;
  EXPECT_EQ(getbe16(file, at + 10), 0);
  EXPECT_EQ(le32at(file, at + 18), before - 40);
  EXPECT_EQ(std::uint8_t(file[at + 32]), 1);
  // The font's own entry is as it was.
  EXPECT_EQ(glyphentry(11).instructionlength.get(), 40);

  // Added to another font: ten glyphs more, with their outlines and metrics.
  emptyfont(5);
  ASSERT_EQ(readgfsfile(true, path("set.gfs")), Tgfsread::done);
  ASSERT_EQ(numglyphs, 15);
  EXPECT_EQ(hmtx.hmetrics[6].advanceWidth.get(), 321);
  Tnodes &rec = clipoutline;
  ASSERT_TRUE(loadglyph(rec, glyphbuf, 6, false));
  EXPECT_EQ(rec.ncontours, 1);
  EXPECT_EQ(glyphentry(6).instructionlength.get(), 0);
  EXPECT_EQ(glyphentry(6).decoded, -1);
}

TEST_F(Gfs, OverlapMarksGoThroughCompleteFilesAndGlyphSets) {
  // "cross" (ID 1) and "ring" (ID 2) carry the mark, "plain" (ID 3) not; cross is stored as
  // cubic curves first, so its record has no flag byte to keep it.
  open("overlap.ttf");
  Tnodes &rec = clipoutline;
  ASSERT_TRUE(loadglyph(rec, glyphbuf, 1, false));
  ASSERT_TRUE(rec.overlap);
  rec.pscurves = true;
  rec.modified = true;
  ASSERT_TRUE(storeglyph(rec, 1));
  writegfs("whole.gfs", true);
  writegfs("set.gfs", false, 1, 3);
  auto marks = [&](std::uint32_t first) {
    std::vector<bool> v;
    for (std::uint32_t id = first; id < first + 3; ++id) {
      EXPECT_TRUE(loadglyph(rec, glyphbuf, id, false));
      v.push_back(rec.overlap);
    }
    return v;
  };
  const std::vector<bool> want{true, true, false};
  opengfs("whole.gfs");
  EXPECT_EQ(marks(1), want);
  emptyfont(5);
  ASSERT_EQ(readgfsfile(true, path("set.gfs")), Tgfsread::done);
  EXPECT_EQ(marks(5), want);
}

TEST_F(Gfs, OpenAndAddTakeOnlyTheirKindOfFile) {
  emptyfont(6);
  std::string set = writegfs("set.gfs", false, 0, 5);
  std::string font = writegfs("font.gfs", true);
  std::string bad = set;
  bad[6] = 'Y';
  writebytes(path("bad.gfs"), bad);
  std::string kind = set;
  putle16(kind, 20, 4);
  writebytes(path("kind.gfs"), kind);
  struct Case {
    bool add;
    const char *file;
    Tgfsread result;
  } cases[] = {
      {false, "set.gfs", Tgfsread::wrongkind},   {true, "font.gfs", Tgfsread::wrongkind},
      {false, "bad.gfs", Tgfsread::cannotopen},  {true, "bad.gfs", Tgfsread::cannotopen},
      {true, "kind.gfs", Tgfsread::cannotopen},  {false, "none.gfs", Tgfsread::cannotopen},
      {true, "none.gfs", Tgfsread::cannotopen},  {true, "set.gfs", Tgfsread::done},
  };
  for (const Case &c : cases) {
    numglyphs = 6;
    EXPECT_EQ(readgfsfile(c.add, path(c.file)), c.result) << c.file << (c.add ? " added" : " opened");
  }
  EXPECT_EQ(numglyphs, 12);
}

TEST_F(Gfs, AddingStopsBeforeGlyphNumber65535) {
  emptyfont(10);
  writegfs("set.gfs", false, 0, 9);
  emptyfont(65530);
  ASSERT_EQ(readgfsfile(true, path("set.gfs")), Tgfsread::done);
  EXPECT_EQ(numglyphs, 65534);
}

// basic.ttf (8 glyphs; 3 A, 4 B, 5 C, 6 Aring of A and B) with five composites more, as no
// save could write them: 8 and 9 lead back to each other (8 holds A besides), 10 uses B and a
// glyph past the last, 11 only 9; 12 uses C and 8.
void adddamagedcomposites() {
  for (int i = 0; i < 5; ++i) {
    appendemptyglyph();
    ++numglyphs;
  }
  putcompositerecord(8, {makecomponent(3, 0, 0, 0x0002), makecomponent(9, 0, 0, 0x0002)});
  putcompositerecord(9, {makecomponent(8, 0, 0, 0x0002)});
  putcompositerecord(10, {makecomponent(4, 0, 0, 0x0002), makecomponent(40, 0, 0, 0x0002)});
  putcompositerecord(11, {makecomponent(9, 0, 0, 0x0002)});
  putcompositerecord(12, {makecomponent(5, 0, 0, 0x0002), makecomponent(8, 0, 0, 0x0002)});
}

TEST_F(Gfs, CompositesNoSaveCouldWriteAreLeftEmptyAtOpenAndAdd) {
  open("basic.ttf");
  adddamagedcomposites();
  // The whole font, with Aring's entry counting three components where its record holds two.
  std::string font = writegfs("whole.gfs", true);
  std::size_t at = 848;
  for (int id = 0; id < 6; ++id) at += 32 + le32at(font, at + 18) + 4;
  ASSERT_EQ(le16at(font, at + 22), 2);
  putle16(font, at + 22, 3);
  writebytes(path("font.gfs"), font);
  // Glyphs 8 to 12 alone as a glyph set: added to basic.ttf they take the same glyph IDs, and
  // their components name glyphs of the font they join (A, B and C among them).
  std::string set = writegfs("range.gfs", true, 8, 12);
  putle32(set, 22, 0xFFFFFFFFu);
  writebytes(path("set.gfs"), set);

  // The glyphs named and left empty, the others as they were. The composite using a glyph of
  // the pair among others draws C alone. The saves pass ots-sanitize.
  auto expectjudged = [&](const std::vector<std::uint16_t> &empty, const char *out) {
    EXPECT_EQ(droppedglyphs, empty);
    for (std::uint16_t id : empty) {
      EXPECT_EQ(glyphentry(id).componentcount, 0) << id;
      EXPECT_EQ(glyphentry(id).glyf.numberOfContours.get(), 0) << id;
      EXPECT_EQ(storedrecord(id), std::string(1, '\1')) << id;
    }
    EXPECT_EQ(glyphentry(12).componentcount, 2);
    Tnodes &rec = clipoutline;
    ASSERT_TRUE(loadglyph(rec, glyphbuf, 5, false));
    const Tbound c = outlinebounds(rec);
    ASSERT_TRUE(loadglyph(rec, glyphbuf, 12, false));
    expandcomponents(glyphbuf, rec, 13, allcomponents);
    EXPECT_EQ(rec.ncontours, 1);
    const Tbound drawn = outlinebounds(rec);
    EXPECT_EQ(std::make_tuple(drawn.left, drawn.bottom, drawn.right, drawn.top),
              std::make_tuple(c.left, c.bottom, c.right, c.top));
    save(out);
    EXPECT_TRUE(otsclean(path(out)));
  };
  {
    SCOPED_TRACE("opened");
    opengfs("font.gfs");
    ASSERT_EQ(numglyphs, 13);
    expectjudged({6, 8, 9, 10, 11}, "opened.ttf");
    save("opened.otf");
    EXPECT_TRUE(otsclean(path("opened.otf")));
  }
  {
    SCOPED_TRACE("added");
    resetallstate();
    SetUp();
    open("basic.ttf");
    ASSERT_EQ(readgfsfile(true, path("set.gfs")), Tgfsread::done);
    ASSERT_EQ(numglyphs, 13);
    expectjudged({8, 9, 10, 11}, "added.ttf");
    EXPECT_EQ(glyphentry(6).componentcount, 2);
  }
}

TEST_F(Gfs, TheDirectoryNeverGrowsPastFiftyRecords) {
  open("basic.ttf");
  ASSERT_GT(nkernpairs, 0);
  // A source of 50 tables, none of them gasp, kern, name or the private ones.
  Sfnttables src;
  for (int i = 0; i < 50; ++i) src.set("z" + std::to_string(100 + i), "data");
  setsourcefont(path("source.ttf"), src);
  // And the font opened had more records than the model keeps.
  sourceunkept = {"Zzzz", "gvar"};
  std::string file = writegfs("font.gfs", true);
  const std::vector<Trecord> dir = gfsdirectory(file);
  EXPECT_EQ(dir.size(), 50u);
  for (const char *tag : {"name", "gasp", "kern", "KWXa", "KWXb", "KWXc", "KWXd", "KWXg"})
    EXPECT_NE(gfsrecord(dir, tag), nullptr) << tag;
  // The file's own data took the places of some of the copies, and the notice names them.
  std::vector<std::string> gone;
  for (int i = 0; i < 50; ++i)
    if (!gfsrecord(dir, "z" + std::to_string(100 + i)))
      gone.push_back("z" + std::to_string(100 + i));
  EXPECT_EQ(gone.size(), 8u);
  gone.push_back("Zzzz");
  EXPECT_EQ(leftout.directoryfull, gone);
  EXPECT_EQ(leftout.rewritten, std::vector<std::string>{"gvar"});
  EXPECT_EQ(savenoticetext().substr(0, 110),
            "The table gvar of the font opened describes outlines or metrics the editor rewrites "
            "and was left out.\r\nA glyph");
  EXPECT_NE(savenoticetext().find("A glyph data file holds at most 50 tables: the tables z100, "),
            std::string::npos);
  const std::uint16_t pairs = nkernpairs;
  opengfs("font.gfs");
  EXPECT_EQ(nkernpairs, pairs);
  // The copies that kept their places are there, as KWXg lists them.
  EXPECT_NE(findsourcetable("z149"), 0u);
  EXPECT_EQ(findsourcetable(gone.back().c_str()), 0u);
}

// With a full directory the file's own data takes the places of the records of tables it does
// not hold (those it makes anew) before those of copies, which are left out only when nothing
// else is left.
TEST_F(Gfs, AFullDirectoryKeepsTheCopiesWhileOtherRecordsCanMakeRoom) {
  open("basic.ttf");
  Sfnttables src;
  src.set("FFTM", "time stamps");
  for (const char *tag : {"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "post"})
    src.set(tag, std::string("contents of ") + tag);
  for (int i = 0; i < 40; ++i) src.set("z" + std::to_string(100 + i), "data");
  setsourcefont(path("source.ttf"), src);
  const std::vector<Trecord> dir = gfsdirectory(writegfs("font.gfs", true));
  EXPECT_EQ(dir.size(), 50u);
  EXPECT_NE(gfsrecord(dir, "FFTM"), nullptr);
  for (int i = 0; i < 40; ++i)
    EXPECT_NE(gfsrecord(dir, "z" + std::to_string(100 + i)), nullptr) << i;
  EXPECT_EQ(savenoticetext(), "");
  opengfs("font.gfs");
  EXPECT_NE(findsourcetable("FFTM"), 0u);
}

// A complete file of basic.ttf with one change made to its bytes.
struct Damage {
  const char *what;
  std::function<void(std::string &)> change;
};

// Where the directory record of a tag stands in the file.
std::size_t recordat(const std::string &file, const char *tag) {
  for (std::uint32_t i = 0; i < le16at(file, 42); ++i)
    if (file.compare(44 + 16 * i, 4, tag) == 0) return 44 + 16 * i;
  ADD_FAILURE() << "no record " << tag;
  return 0;
}

// Where a table of the file starts.
std::uint32_t tableat(const std::string &file, const char *tag) {
  const std::vector<Trecord> dir = gfsdirectory(file);
  const Trecord *r = gfsrecord(dir, tag);
  return r ? r->offset : 0;
}

TEST_F(Gfs, DamagedFilesAreRefusedAndLeaveNoGlyphs) {
  open("basic.ttf");
  otsettings.count = 1;
  std::strcpy(otsettings.otname[1], "latin");
  const std::string good = writegfs("good.gfs", true);
  const Damage damages[] = {
      {"header size past the file", [](std::string &f) { putle32(f, 0, std::uint32_t(f.size() + 1)); }},
      {"first record past the file", [](std::string &f) { putle32(f, 848 + 18, 0x7FFFFFF0u); }},
      {"file cut short", [](std::string &f) { f.resize(f.size() / 2); }},
      {"font info past the file", [](std::string &f) { putle32(f, 26, std::uint32_t(f.size() - 10)); }},
      {"code map past the file", [](std::string &f) { putle16(f, 38, 65535); }},
      {"51 directory records", [](std::string &f) { putle16(f, 42, 51); }},
      {"a table past the file", [](std::string &f) { putbe32(f, recordat(f, "name") + 12, std::uint32_t(f.size())); }},
      {"256 name records", [](std::string &f) { putle16(f, 40, 256); }},
      {"more name records than the table", [](std::string &f) { putle16(f, 40, 200); }},
      {"hint settings below 4 bytes", [](std::string &f) { putle32(f, tableat(f, "KWXa"), 3); }},
      {"glyph words of 3 bytes", [](std::string &f) { putle32(f, tableat(f, "KWXb"), 3); }},
      {"101 feature files", [](std::string &f) { putle32(f, tableat(f, "KWXc"), 101); }},
      {"feature parameters of 2 bytes", [](std::string &f) { putle32(f, tableat(f, "KWXc") + 4, 2); }},
      {"supplementary segments past the table", [](std::string &f) { putle16(f, tableat(f, "KWXd"), 900); }},
      {"256 gasp ranges", [](std::string &f) { putbe16(f, tableat(f, "gasp") + 2, 256); }},
      {"kerning pairs past the table", [](std::string &f) { putbe16(f, tableat(f, "kern") + 10, 9000); }},
      {"an unknown outline format", [](std::string &f) { putle32(f, 844, 7); }},
  };
  for (const Damage &d : damages) {
    SCOPED_TRACE(d.what);
    std::string bad = good;
    d.change(bad);
    writebytes(path("bad.gfs"), bad);
    numglyphs = 0;
    EXPECT_THROW(readgfsfile(false, path("bad.gfs")), IoError);
    EXPECT_EQ(numglyphs, 0);
    EXPECT_EQ(storerecordcount(), 0);
  }
  // A glyph set whose last entry runs past the file adds nothing to the open font.
  emptyfont(4);
  std::string set = writegfs("set.gfs", false, 0, 3);
  set.resize(set.size() - 1);
  writebytes(path("bad.gfs"), set);
  EXPECT_THROW(readgfsfile(true, path("bad.gfs")), IoError);
  EXPECT_EQ(numglyphs, 4);
  EXPECT_EQ(storerecordcount(), 4);
}

TEST_F(Gfs, AHintSettingsSizeAboveTheRecordCountsAsTheRecords) {
  open("basic.ttf");
  psprivate.StdVW = 88;
  std::string file = writegfs("good.gfs", true);
  putle32(file, tableat(file, "KWXa"), 5000);
  writebytes(path("big.gfs"), file);
  opengfs("big.gfs");
  EXPECT_EQ(psprivate.size, 768u);
  EXPECT_EQ(psprivate.StdVW, 88);
}

TEST_F(Gfs, AFeatureFileNameLongerThanItsSlotIsNoPath) {
  open("basic.ttf");
  otsettings.count = 1;
  std::memset(otsettings.otname[1], 'f', 63);
  assignanycode(3, 0x1F600);  // KWXd, which follows, starts with a segment count of 1
  std::string file = writegfs("good.gfs", true);
  // The 63 characters become 64: the name takes the next byte of the file as well.
  const std::size_t record = recordat(file, "KWXc");
  putbe32(file, record + 12, getbe32(file, record + 12) + 1);
  file[tableat(file, "KWXc") + 9] = 64;
  writebytes(path("long.gfs"), file);
  opengfs("long.gfs");
  ASSERT_EQ(featurefilecount(), 1u);
  EXPECT_EQ(featurefilename(1).size(), 64u);
  EXPECT_EQ(featurefilepath(tree.path(), featurefilename(1)), "");
}

}  // namespace
