// The CFF writer, judged from outside: fonts saved as .otf must pass ots-sanitize, and what
// fontTools decompiles from them (tests/fontfiles/cffdump.py) must be the charstrings, names,
// Top DICT and Private DICT values the font model asks for. A TrueType font saved as .otf must
// draw like the .ttf under FreeType.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "editor/currentglyph.h"
#include "fontfiles/cff.h"
#include "fontfiles/cffwriter.h"
#include "fontfiles/fontglyphs.h"
#include "fontfiles/fontio.h"
#include "fontfiles/sfntreader.h"
#include "fontfiles/sfntwriter.h"
#include "fontreadtest.h"
#include "model/codec.h"
#include "model/codemaps.h"
#include "model/composites_expand.h"
#include "model/encoding.h"
#include "model/glyphnames.h"
#include "model/glyphstore.h"
#include "model/names.h"
#include "model/outline.h"
#include "model/tables.h"
#include "outlinefixture.h"
#include "platform/ui/headless.h"
#include "savedfont.h"
#include "testsupport.h"

namespace {

namespace fs = std::filesystem;

// What fontTools reads from the CFF table.
struct Cffdump {
  bool ok = false;
  std::string fontname;
  std::map<std::string, std::string> top, priv;
  std::map<std::uint32_t, std::string> names, widths, glyphs;
};

Cffdump dumpcff(const std::string &path) {
  Cffdump d;
  int status = 0;
  std::string out = runcommand("/usr/bin/python3 '" + sourcedir() + "/tests/fontfiles/cffdump.py' '" + path + "' 2>&1", status);
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string kind, key;
    l >> kind >> key;
    std::string rest;
    std::getline(l, rest);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    if (kind == "fontname") d.fontname = key;
    else if (kind == "top") d.top[key] = rest;
    else if (kind == "private") d.priv[key] = rest;
    else if (kind == "name") d.names[std::uint32_t(std::stoul(key))] = rest;
    else if (kind == "width") d.widths[std::uint32_t(std::stoul(key))] = rest;
    else if (kind == "glyph") d.glyphs[std::uint32_t(std::stoul(key))] = rest;
  }
  d.ok = status == 0 && !d.glyphs.empty();
  if (!d.ok) ADD_FAILURE() << "cffdump.py: " << out;
  return d;
}

class CffWriter : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    usesourceencodingdata();
    // The cases' font shows "Not implemented" once while it is read.
    ui::headless::setmessagehandler([](const ui::headless::Shownmessage &) { return 1; });
  }

  // Saves the font as .otf and has ots-sanitize judge it.
  std::string saveotf(const std::string &name) {
    const std::string path = tree.file(name);
    saveascff = 1;
    EXPECT_EQ(savefont(path, false, false), Tsaveresult::written) << "stage " << stage;
    EXPECT_TRUE(otsclean(path));
    expectsfntinvariants(readsavedfont(path));
    return path;
  }

  // A new font of four glyphs and n more, named.
  void newfontwith(std::uint16_t upem, int more) {
    newfont(upem);
    fontformat = 1;
    for (int i = 0; i < more; ++i) {
      appendemptyglyph();
      ++numglyphs;
    }
    setfontnames(u"Vorn Test", u"Regular", u"Vorn Test Regular", false);
  }
};

std::string repeated(const std::string &s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(CffWriter, CharstringsAsFontToolsDecompilesThem) {
  ASSERT_TRUE(openfont(fixturepath("cff_cases.otf"), 0)) << stage;
  // 22 straight segments after the moveto (the closing one included): a zigzag.
  std::vector<Tentry> zigzag;
  for (int i = 0; i < 22; ++i) zigzag.push_back({10 * i, 10 * (i % 2)});
  putquadglyph(std::uint16_t(cffcaseglyph("named")), {zigzag});
  // 8 curves: quadratic arcs whose cubic handles are two thirds of theirs (exact for offsets
  // of 30), the last one closing back to the start.
  std::vector<Tentry> arcs;
  for (int i = 0; i < 8; ++i) {
    arcs.push_back({60 * i, 0, 1});
    arcs.push_back({60 * i + 30, 30, 0});
  }
  putquadglyph(std::uint16_t(cffcaseglyph("uniname")), {arcs});

  Cffdump d = dumpcff(saveotf("cases.otf"));
  ASSERT_TRUE(d.ok);
  std::string lines;
  for (int i = 0; i < 21; ++i) lines += i % 2 ? " 10 -10" : " 10 10";
  const std::pair<const char *, std::string> cases[] = {
      // An empty glyph is its width and endchar.
      {".notdef", "500 endchar"},
      // A mask at the first node takes the vertical stems: their operator is left out.
      {"implicitvstem", "500 10 20 hstemhm 5 15 hintmask <c0> 0 0 rmoveto 10 0 -10 0 rlineto endchar"},
      // Masks end the run before them, between the nodes they apply to.
      {"hints", "500 10 20 50 30 hstemhm 5 15 100 25 hintmask <a0> 0 0 rmoveto 100 0 rlineto hintmask <50> "
                "0 100 -100 0 rlineto cntrmask <f0> 0 -100 rlineto endchar"},
      // Flex places come back as flex, with their depth (50 for the forms that have none).
      {"flex", "500 0 0 rmoveto 10 0 20 5 20 0 20 0 20 -5 10 0 30 flex 0 100 -100 -100 rlineto endchar"},
      {"hflex", "500 0 0 rmoveto 10 0 20 5 20 0 20 0 20 -5 10 0 50 flex 0 100 -100 -100 rlineto endchar"},
      // Runs end at 42 operands: 21 lines, then the closing one.
      {"named", "500 0 0 rmoveto" + lines + " rlineto -210 -10 rlineto endchar"},
      // 7 curves, then the closing one.
      {"uniname", "500 0 0 rmoveto" + repeated(" 20 20 20 0 20 -20", 7) + " rrcurveto 20 20 -140 0 -300 -20 rrcurveto endchar"},
      // Whole units read from 16.16 operands.
      {"fixedrun", "500 0 0 rmoveto 10 0 10 0 11 0 10 0 rlineto 1 0 8 10 1 10 rrcurveto -51 -20 rlineto endchar"},
      // 30 stems on two operators of 23 and 7 (each starting afresh at its first stem).
      {"manystems", "500" + repeated(" 5 10", 23) + " hstem 350 10" + repeated(" 5 10", 6) +
                        " hstem 0 0 rmoveto 10 0 -10 0 rlineto endchar"},
      // Masks between contours go back before the moveto of the contour they switch.
      {"maskbetween",
       "500 10 20 50 30 hstemhm hintmask <80> 0 0 rmoveto 100 0 0 100 -100 -100 rlineto "
       "hintmask <40> 200 0 rmoveto 100 0 0 100 -100 -100 rlineto "
       "hintmask <c0> 100 200 rmoveto 10 0 rlineto hintmask <80> -10 0 rlineto endchar"},
      // More stems than a charstring may declare: the glyph goes without hints.
      {"toomanystems", "500 0 0 rmoveto 10 0 -10 0 rlineto endchar"},
  };
  for (const auto &[name, program] : cases) EXPECT_EQ(d.glyphs[cffcaseglyph(name)], program) << name;
  for (const auto &[gid, width] : d.widths) EXPECT_EQ(width, "500") << gid;

  // The alignment zones as blue values and other blues; the Private values as read.
  const std::pair<const char *, const char *> privatevalues[] = {
      {"BlueValues", "-15 0 500 515"}, {"OtherBlues", "-250 -240"}, {"StdHW", "50"}, {"StdVW", "60"},
      {"StemSnapH", "50 55"}, {"StemSnapV", "60 65"}, {"BlueScale", "0.05"}, {"BlueShift", "9"},
  };
  for (const auto &[key, value] : privatevalues) EXPECT_EQ(d.priv[key], value) << key;
  EXPECT_FALSE(d.priv.contains("nominalWidthX"));
  EXPECT_FALSE(d.priv.contains("BlueFuzz"));
}

TEST_F(CffWriter, BlueShiftIsLeftOutOnlyAtItsDefault) {
  const std::pair<std::int32_t, const char *> cases[] = {{7, nullptr}, {0, "0"},  {6, "6"},
                                                         {8, "8"},     {9, "9"}, {20, "20"}};
  for (const auto &[shift, written] : cases) {
    newfontwith(1000, 0);
    psprivate.BlueShift = shift;
    Cffdump d = dumpcff(saveotf("blueshift.otf"));
    ASSERT_TRUE(d.ok) << shift;
    if (written)
      EXPECT_EQ(d.priv["BlueShift"], written) << shift;
    else
      EXPECT_FALSE(d.priv.contains("BlueShift")) << shift;
  }
}

TEST_F(CffWriter, TopDictValues) {
  struct Case {
    const char *what;
    std::uint16_t upem, weight;
    std::int32_t italic;  // 16.16
    std::uint32_t revision;
    std::map<std::string, std::string> expect;
    std::u16string family = u"Vorn Test";
    const char *fontname = "VornTest-Regular";
  } cases[] = {
      {"a weight class of 650, a slant of -12.5 degrees", 1000, 650, -12 * 65536 - 32768, 0x00018000,
       {{"Weight", "Semi-bold"}, {"ItalicAngle", "-12.5"}, {"version", "1.500"}, {"FontMatrix", ""}}},
      // The scale of an em of 2048 is exactly 1 / 2048.
      {"an em of 2048, a slant of -12 degrees", 2048, 1000, -12 * 65536, 0x00010000,
       {{"Weight", "Normal"}, {"ItalicAngle", "-12"}, {"version", "1.000"},
        {"FontMatrix", "0.00048828125 0 0 0.00048828125 0 0"}}},
      {"an upright font, revision 1.9999", 1000, 300, 0, 0x0001FFFF,
       {{"Weight", "Light"}, {"ItalicAngle", "0"}, {"version", "2.000"}}},
      // Names of 60 characters of three UTF-8 bytes each: counted in characters the strings
      // would fit offsets of one byte, their bytes need two.
      {"names far longer in bytes than in characters", 1000, 400, 0, 0x00010000,
       {{"FamilyName", repeated("\xe4\xb8\xad", 60)}}, std::u16string(60, u'\u4e2d'), "-Regular"},
  };
  for (const Case &c : cases) {
    newfontwith(c.upem, 0);
    setfontnames(c.family, u"Regular", c.family + u" Regular", false);
    fontInfo.usWeightClass = c.weight;
    fontInfo.italicAngle = c.italic;
    fontInfo.fontRevision = c.revision;
    Cffdump d = dumpcff(saveotf("top.otf"));
    ASSERT_TRUE(d.ok) << c.what;
    for (const auto &[key, value] : c.expect) EXPECT_EQ(d.top[key], value) << c.what << ": " << key;
    EXPECT_EQ(d.fontname, c.fontname) << c.what;
    EXPECT_EQ(d.top["FullName"], utf8fromutf16(c.family + u" Regular")) << c.what;
    EXPECT_EQ(d.top["FamilyName"], utf8fromutf16(c.family)) << c.what;
    EXPECT_EQ(d.names[3], "space") << c.what;
    // The bounding box is head's, recomputed for the save.
    EXPECT_EQ(d.top["FontBBox"], std::to_string(headTable.xMin.get()) + " " + std::to_string(headTable.yMin.get()) +
                                     " " + std::to_string(headTable.xMax.get()) + " " +
                                     std::to_string(headTable.yMax.get()))
        << c.what;
  }
}

TEST_F(CffWriter, WeightTexts) {
  newfontwith(1000, 0);
  const std::pair<std::uint16_t, const char *> cases[] = {
      {0, "Normal"}, {100, "Thin"}, {250, "Extra-light"}, {300, "Light"}, {399, "Light"}, {400, "Normal"},
      {500, "Medium"}, {650, "Semi-bold"}, {700, "Bold"}, {800, "Extra-Bold"}, {950, "Black"}, {1000, "Normal"},
  };
  for (const auto &[weight, text] : cases) {
    fontInfo.usWeightClass = weight;
    writecfftopdict();
    EXPECT_EQ(cffnames.weight, text) << weight;
  }
}

TEST_F(CffWriter, NoTwoGlyphsShareAName) {
  newfontwith(1000, 13);
  struct Glyph {
    std::uint32_t code;  // 0: none
    const char *own;     // its own name, "" none
    const char *expect;  // as fontTools reads the charset
  } glyphs[] = {
      {0x0027, "", "quotesingle"},
      {0x0060, "", "grave"},
      {0x2019, "", "quoteright"},
      {0x2018, "", "quoteleft"},
      {0x0041, "", "A"},
      // A code whose block has no name for it takes the glyph's own name, unless it is taken.
      {0x00AD, "mu", "mu"},
      {0x00B5, "", "uni00B5"},
      {0, "A", "glyph11"},
      {0, "quoteright", "glyph12"},
      {0, "alpha.alt", "alpha.alt"},
      {0, "alpha.alt", "glyph14"},
      {0, "", "glyph15"},
      {0, "glyph15", "glyph16"},
  };
  for (std::uint32_t i = 0; i < std::size(glyphs); ++i)
    if (glyphs[i].code) {
      ASSERT_TRUE(assigncode(std::uint16_t(4 + i), glyphs[i].code));
    }
  for (std::uint32_t i = 0; i < std::size(glyphs); ++i) setglyphusername(std::uint16_t(4 + i), glyphs[i].own);

  Cffdump d = dumpcff(saveotf("names.otf"));
  ASSERT_TRUE(d.ok);
  for (std::uint32_t i = 0; i < std::size(glyphs); ++i) EXPECT_EQ(d.names[4 + i], glyphs[i].expect) << 4 + i;
}

TEST_F(CffWriter, WidthsBeyondTheOperandRangeComeFromANominalWidth) {
  newfontwith(1000, 2);
  hmtx.hmetrics[4].advanceWidth = 40000;
  hmtx.hmetrics[5].advanceWidth = 65535;
  Cffdump d = dumpcff(saveotf("wide.otf"));
  ASSERT_TRUE(d.ok);
  // The advances run from 0 to 65,535: the nominal width sits in the middle.
  EXPECT_EQ(d.priv["nominalWidthX"], "32768");
  for (std::uint32_t id = 0; id < numglyphs; ++id)
    EXPECT_EQ(d.widths[id], std::to_string(hmtx.hmetrics[id].advanceWidth.get())) << id;
}

TEST_F(CffWriter, FontsTheTableCannotHoldFailTheSave) {
  // Each refusal names the glyph by its ID (glyph ID 4 here) and says why.
  struct Case {
    const char *what;
    std::function<void()> setup;
    const char *cause;
  } cases[] = {
      {"a step past the 16-bit operands",
       [] {
         putquadglyph(4, {{{-20000, 0}, {20000, 0}, {0, 100}}});
       },
       "Glyph 4 has a step between two points too long for a CFF outline."},
      {"a composite that contains itself",
       [] { putcompositerecord(4, {makecomponent(4, 0, 0, compxy)}); },
       "Glyph 4: its components cannot be turned into contours, as CFF outlines must be."},
      {"a record cut short",
       [] {
         putquadglyph(4, {{{0, 0}, {100, 0}, {0, 100}}});
         putrecordbytes(4, std::string("\x01\x03\x00", 3));
       },
       "Glyph 4 cannot be read."},
      {"a glyph whose cubic form passes the outline's points",
       [] {
         std::vector<Tentry> points;
         for (int i = 0; i < 16100; ++i) points.push_back({i, (i % 2) * 10});
         putquadglyph(4, {points});
       },
       "Glyph 4 has more points than the editor holds."},
      {"a charstring longer than 65,535 bytes",
       [] {
         // 15,000 steps of three-byte operands.
         std::vector<Tentry> points;
         for (int i = 0; i < 15000; ++i) points.push_back({(i % 2) * 2000, (i % 2) * 2000});
         putquadglyph(4, {points});
       },
       "Glyph 4 is too complex for a CFF outline (more than 65,535 bytes)."},
      {"more glyph names than string IDs",
       [] {
         while (numglyphs < maxglyphs) {
           appendemptyglyph();
           ++numglyphs;
         }
       },
       "The glyph names need more names than a CFF table holds."},
      // Readers refuse CFF outlines of one glyph.
      {"one glyph", [] { setglyphcount(1); },
       "An .otf font needs at least two glyphs: add a glyph, or save as .ttf."},
  };
  for (const Case &c : cases) {
    newfontwith(1000, 1);
    c.setup();
    const std::string path = tree.file("refused.otf");
    fs::remove(path);
    saveascff = 1;
    EXPECT_EQ(savefont(path, false, false), Tsaveresult::failed) << c.what;
    EXPECT_EQ(stage, 56) << c.what;
    EXPECT_EQ(savefailuretext(), c.cause) << c.what;
    EXPECT_FALSE(fs::exists(path)) << c.what;
  }
}

TEST_F(CffWriter, ACoordinatePastSixteenBitsFailsTheSaveAtItsGlyph) {
  // Glyph ID 4 reaches past 16 bits: a point, or a TrueType control point (glyf stores it as a
  // point). The save refuses it at the glyph's stage and writes nothing, where the edges
  // themselves save and ots-sanitize accepts them.
  struct Case {
    const char *what;
    std::vector<std::vector<Tentry>> contours;
    bool fits;
    std::vector<int> formats;  // 1 .otf, 0 .ttf
  } cases[] = {
      {"a point", {{{0, 0}, {32768, 0}, {0, 100}}}, false, {1, 0}},
      {"a control point", {{{0, 0}, {100, -32769, 0}, {200, 0}}}, false, {0}},
      {"the edges",
       {{{-1, -16000}, {-32768, -16000}, {-1, 16000}}, {{0, 0}, {32767, 0}, {32767, 32767}}},
       true,
       {1, 0}},
  };
  for (const Case &c : cases) {
    for (int cff : c.formats) {
      SCOPED_TRACE(std::string(c.what) + (cff ? " .otf" : " .ttf"));
      newfontwith(1000, 1);
      fontformat = cff;
      putquadglyph(4, c.contours);
      // The origin line stands at x = 0, where the glyph is written from.
      hmtx.hmetrics[4].lsb = glyphentry(4).glyf.xMin;
      const std::string path = tree.file(cff ? "far.otf" : "far.ttf");
      fs::remove(path);
      saveascff = cff;
      if (c.fits) {
        EXPECT_EQ(savefont(path, false, false), Tsaveresult::written) << "stage " << stage;
        EXPECT_TRUE(otsclean(path));
        continue;
      }
      EXPECT_EQ(savefont(path, false, false), Tsaveresult::failed);
      EXPECT_EQ(stage, writingglyph + 5);
      EXPECT_FALSE(fs::exists(path));
    }
  }
}

TEST_F(CffWriter, AlignmentZonesSplitIntoBlueValuesAndOtherBlues) {
  using Zones = std::vector<std::pair<int, int>>;  // (lower, upper)
  struct Case {
    const char *what;
    Zones editor, blue, other;
  } cases[] = {
      {"none", {}, {}, {}},
      {"the baseline zone, the x-height and a descender", {{-15, 0}, {500, 515}, {-250, -240}},
       {{-15, 0}, {500, 515}}, {{-250, -240}}},
      {"zones out of order", {{-15, 0}, {690, 700}, {500, 515}, {-250, -240}, {-310, -300}},
       {{-15, 0}, {500, 515}, {690, 700}}, {{-310, -300}, {-250, -240}}},
      // A zone reaching into the first one's is a blue value; at most 7 and 5 are kept.
      {"more than the arrays hold",
       {{0, 10}, {-5, 5}, {100, 110}, {200, 210}, {300, 310}, {400, 410}, {500, 510}, {600, 610}, {-100, -90},
        {-200, -190}, {-300, -290}, {-400, -390}},
       {{-5, 5}, {0, 10}, {100, 110}, {200, 210}, {300, 310}, {400, 410}, {500, 510}},
       {{-400, -390}, {-300, -290}, {-200, -190}, {-100, -90}}},
  };
  auto zonesof = [](const tbluevalue &set) {
    Zones z;
    for (int i = 1; i <= set.count; ++i) z.push_back({set.lower[std::size_t(i)], set.upper[std::size_t(i)]});
    return z;
  };
  for (const Case &c : cases) {
    clearpsprivate();
    tbluevalue &editor = psprivate.zones[zoneEditor];
    editor.count = std::int16_t(c.editor.size());
    for (std::size_t i = 0; i < c.editor.size(); ++i) {
      editor.lower[i + 1] = std::int16_t(c.editor[i].first);
      editor.upper[i + 1] = std::int16_t(c.editor[i].second);
    }
    psprivate.zones[zoneBlueValues].count = 3;  // rebuilt, not added to
    splitzones();
    EXPECT_EQ(zonesof(psprivate.zones[zoneBlueValues]), c.blue) << c.what;
    EXPECT_EQ(zonesof(psprivate.zones[zoneOtherBlues]), c.other) << c.what;
  }
}

TEST_F(CffWriter, StandardStringsAreFontToolss) {
  int status = 0;
  std::string out = runcommand("/usr/bin/python3 -c 'from fontTools.cffLib import cffStandardStrings as s; "
                        "print(\"\\n\".join(s))' 2>&1",
                        status);
  if (status != 0) GTEST_SKIP() << "fontTools is not available";
  std::istringstream in(out);
  std::string line;
  std::uint32_t sid = 0;
  while (std::getline(in, line)) {
    ASSERT_LT(sid, cffstandardcount);
    EXPECT_EQ(line, cffstandardstrings[sid]) << sid;
    ++sid;
  }
  EXPECT_EQ(sid, cffstandardcount);
}

// Masks as fontTools runs them, with the contour each switches (tests/fontfiles/cffmasks.py).
std::string fonttoolsmasks(const std::string &path) {
  int status = 0;
  std::string out = runcommand(
      "/usr/bin/python3 '" + sourcedir() + "/tests/fontfiles/cffmasks.py' '" + path + "' 2>&1", status);
  EXPECT_EQ(status, 0) << out;
  return out;
}

TEST_F(CffWriter, APlainOpenAndSaveKeepsEveryHintMask) {
  // Hint masks between contours (20 of them), and hint and counter masks at one node.
  const char *otf = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";
  if (!fs::exists(otf)) GTEST_SKIP() << otf << " is not installed";
  ASSERT_TRUE(openfont(otf, 0)) << stage;
  const std::string source = fonttoolsmasks(otf);
  EXPECT_GT(std::count(source.begin(), source.end(), '\n'), 2000);
  const std::string saved = fonttoolsmasks(saveotf("cantarell.otf"));
  EXPECT_TRUE(source == saved) << "the saved font's masks differ from the source's";
}

// A glyph rendered by FreeType: its bitmap and where it stands.
struct Rendered {
  int left = 0, top = 0, width = 0, rows = 0;
  std::vector<std::uint8_t> pixels;
  int at(int x, int y) const {  // x right, y down, in the glyph's coordinates
    const int c = x - left, r = top - y;
    if (c < 0 || r < 0 || c >= width || r >= rows) return 0;
    return pixels[std::size_t(r) * std::size_t(width) + std::size_t(c)];
  }
};

Rendered render(FT_Face face, std::uint32_t id) {
  Rendered g;
  EXPECT_EQ(FT_Load_Glyph(face, id, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER), 0) << id;
  const FT_Bitmap &b = face->glyph->bitmap;
  g.left = face->glyph->bitmap_left;
  g.top = face->glyph->bitmap_top;
  g.width = int(b.width);
  g.rows = int(b.rows);
  for (unsigned r = 0; r < b.rows; ++r)
    for (unsigned c = 0; c < b.width; ++c) g.pixels.push_back(b.buffer[int(r) * b.pitch + int(c)]);
  return g;
}

// Every pixel a inks at least half lies within one pixel of one b inks at all.
bool withinapixel(const Rendered &a, const Rendered &b) {
  for (int r = 0; r < a.rows; ++r)
    for (int c = 0; c < a.width; ++c) {
      const int x = a.left + c, y = a.top - r;
      if (a.at(x, y) < 128) continue;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) found = b.at(x + dx, y + dy) > 0;
      if (!found) return false;
    }
  return true;
}

TEST_F(CffWriter, ATrueTypeFontSavedAsOtfDrawsLikeTheTtf) {
  const char *ttf = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
  if (!fs::exists(ttf)) GTEST_SKIP() << ttf << " is not installed";
  ASSERT_TRUE(openfont(ttf, 0)) << stage;
  const std::string otf = saveotf("liberation.otf");

  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face a, b;
  ASSERT_EQ(FT_New_Face(lib, ttf, 0, &a), 0);
  ASSERT_EQ(FT_New_Face(lib, otf.c_str(), 0, &b), 0);
  EXPECT_EQ(b->units_per_EM, a->units_per_EM);
  ASSERT_EQ(b->num_glyphs, a->num_glyphs);
  ASSERT_EQ(FT_Set_Pixel_Sizes(a, 0, 50), 0);
  ASSERT_EQ(FT_Set_Pixel_Sizes(b, 0, 50), 0);
  std::uint32_t inked = 0;
  for (std::uint32_t id = 0; id < std::uint32_t(a->num_glyphs); ++id) {
    Rendered ra = render(a, id), rb = render(b, id);
    EXPECT_TRUE(withinapixel(ra, rb) && withinapixel(rb, ra)) << "glyph " << id;
    if (ra.rows) ++inked;
  }
  EXPECT_GT(inked, std::uint32_t(a->num_glyphs) / 2);
  FT_Done_Face(a);
  FT_Done_Face(b);
  FT_Done_FreeType(lib);
}

// The origin line of glyph ID id moved by `by` as Glyph metrics does with a new left side
// bearing: the outline stays where it is, the advance line too. Unless edited, the glyph keeps
// its record (and its hints) and only its metrics change.
void moveorigin(std::uint32_t id, std::int16_t by, bool edited = true) {
  loadglyph(outline, glyphbuf, id, true);
  if (outline.ncomponents > 0)
    expandcomponents(glyphbuf, outline, std::int32_t(id) + 1, allcomponents);
  outline.originx = std::int16_t(outline.originx + by);
  outline.modified = edited;
  commitoutline(outline, std::int32_t(id) + 1);
}

// What outside readers make of glyph ID id: fontTools' left side bearing and the xMin and xMax
// of the outline as stored (the curves' box for CFF), FreeType's bearing and right edge in font
// units, and hb-shape's x bearing of `text` (its first glyph) through HarfBuzz's own and
// FreeType's functions.
struct Placed {
  int lsb = 0, xmin = 0, xmax = 0, freetype = 0, ftright = 0, hbot = 0, hbft = 0;
};
Placed placed(const std::string &path, std::uint32_t id, const std::string &text) {
  Placed p;
  int status = 0;
  std::string out = runcommand(
      "/usr/bin/python3 -c 'import sys, math\n"
      "from fontTools.ttLib import TTFont\nfrom fontTools.pens.boundsPen import BoundsPen\n"
      "f = TTFont(sys.argv[1]); name = f.getGlyphOrder()[int(sys.argv[2])]\n"
      "if \"glyf\" in f:\n  x, r = f[\"glyf\"][name].xMin, f[\"glyf\"][name].xMax\n"
      "else:\n  gs = f.getGlyphSet(); pen = BoundsPen(gs); gs[name].draw(pen)\n"
      "  x, r = math.floor(pen.bounds[0]), math.ceil(pen.bounds[2])\n"
      "print(f[\"hmtx\"][name][1], x, r)' '" +
          path + "' " + std::to_string(id) + " 2>/dev/null",
      status);
  EXPECT_EQ(status, 0) << out;
  std::istringstream(out) >> p.lsb >> p.xmin >> p.xmax;
  FT_Library lib;
  FT_Face face;
  EXPECT_EQ(FT_Init_FreeType(&lib), 0);
  EXPECT_EQ(FT_New_Face(lib, path.c_str(), 0, &face), 0);
  EXPECT_EQ(FT_Load_Glyph(face, id, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
  p.freetype = int(face->glyph->metrics.horiBearingX);
  p.ftright = int(face->glyph->metrics.horiBearingX + face->glyph->metrics.width);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  for (auto [funcs, into] : {std::pair{"ot", &p.hbot}, std::pair{"ft", &p.hbft}}) {
    out = runcommand(std::string("hb-shape --font-funcs=") + funcs +
                         " --no-glyph-names --show-extents '" + path + "' '" + text + "' 2>&1",
                     status);
    EXPECT_EQ(status, 0) << out;
    const std::size_t at = out.find('<');
    if (at != std::string::npos) *into = std::atoi(out.c_str() + at + 1);
  }
  return p;
}

TEST_F(CffWriter, GlyphsAreSavedFromTheirOriginLine) {
  // A simple glyph and a composite whose origin lines Glyph metrics moved 458 units left (a left
  // side bearing 458 larger), and one whose line a composite's left position code moved.
  ASSERT_TRUE(openfont(fixturepath("basic.ttf"), 0)) << stage;
  const std::uint32_t a = 3, aring = 6;
  moveorigin(a, -458);
  moveorigin(aring, -458);
  std::map<std::uint32_t, int> bearing, right;
  for (std::uint32_t id : {a, aring}) {
    Tbound box;
    glyphbounds(id, box);
    bearing[id] = box.left - glyphoriginx(id);
    right[id] = box.right - glyphoriginx(id);
    EXPECT_EQ(bearing[id], hmtx.hmetrics[id].lsb.get()) << id;
  }
  const std::string ttf = tree.file("origin.ttf");
  saveascff = 0;
  ASSERT_EQ(savefont(ttf, false, false), Tsaveresult::written) << "stage " << stage;
  EXPECT_TRUE(otsclean(ttf));
  const std::string otf = saveotf("origin.otf");
  for (const std::string &path : {ttf, otf})
    for (auto [id, text] : {std::pair{a, "A"}, std::pair{aring, "\u00c5"}}) {
      const Placed p = placed(path, id, text);
      const std::string what = path + " glyph " + std::to_string(id);
      EXPECT_EQ(p.lsb, bearing[id]) << what;
      EXPECT_EQ(p.xmin, bearing[id]) << what;
      EXPECT_EQ(p.freetype, bearing[id]) << what;
      EXPECT_EQ(p.hbot, bearing[id]) << what;
      EXPECT_EQ(p.hbft, bearing[id]) << what;
      // The right edge moves with the origin line as much as the left one.
      EXPECT_EQ(p.xmax, right[id]) << what;
      EXPECT_EQ(p.ftright, right[id]) << what;
    }
}

TEST_F(CffWriter, LonePointsCountInTheGlyphBox) {
  // lonepoint.ttf's glyph 1: a square (0, 0)-(100, 100) and, as read, a lone point at (-50, 900)
  // beyond every other glyph. Its charstring moves there and draws nothing, which readers still
  // count: in the glyph's box, its bearing and the font's box.
  ASSERT_TRUE(openfont(fixturepath("lonepoint.ttf"), 0)) << stage;
  const std::string path = saveotf("lonepoint.otf");
  EXPECT_TRUE(otsclean(path));
  int status = 0;
  const std::string box = runcommand(
      "/usr/bin/python3 -c 'import sys\nfrom fontTools.ttLib import TTFont\n"
      "from fontTools.pens.boundsPen import BoundsPen\n"
      "f = TTFont(sys.argv[1]); gs = f.getGlyphSet(); name = f.getGlyphOrder()[1]\n"
      "pen = BoundsPen(gs); gs[name].draw(pen); h = f[\"head\"]\n"
      "print(f[\"hmtx\"][name][1], *pen.bounds, h.xMin, h.yMin, h.xMax, h.yMax)' '" +
          path + "' 2>/dev/null",
      status);
  EXPECT_EQ(box, "-50 -50 0 100 900 -50 0 100 900\n");
}

TEST_F(CffWriter, AnEditedGlyphsBoxIsTheBoxRenderersReport) {
  // One curve whose handles reach 25 units above its top, closed by a line: the box of the
  // charstring's points and handles, as FreeType and HarfBuzz report it, reaches them too.
  newfontwith(1000, 1);
  loadglyph(outline, glyphbuf, 4, true);
  buildoutline(outline,
               {{{0, 0, pfnode, {0, 0}, {0, 100}}, {100, 0, pfnode, {0, 100}, {0, 0}}, {0, 0}}},
               true);
  outline.advancex = 500;
  outline.modified = true;
  commitoutline(outline, 5);
  const std::string path = saveotf("box.otf");
  Cffdump d = dumpcff(path);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.top["FontBBox"], "0 0 100 100");
  int status = 0;
  const std::string head = runcommand(
      "/usr/bin/python3 -c 'import sys\nfrom fontTools.ttLib import TTFont\n"
      "h = TTFont(sys.argv[1])[\"head\"]\nprint(h.xMin, h.yMin, h.xMax, h.yMax)' '" +
          path + "' 2>/dev/null",
      status);
  EXPECT_EQ(head, "0 0 100 100\n");
  EXPECT_EQ(hmtx.hmetrics[4].lsb, 0);
}

TEST_F(CffWriter, VerticalStemsCountFromTheOriginLine) {
  ASSERT_TRUE(openfont(fixturepath("cff_cases.otf"), 0)) << stage;
  const std::uint32_t id = cffcaseglyph("hints");
  moveorigin(id, -100, false);
  Cffdump d = dumpcff(saveotf("stems.otf"));
  ASSERT_TRUE(d.ok);
  // The outline and the vertical stems 100 units right of the line; the horizontal ones stay.
  EXPECT_EQ(d.glyphs[id],
            "600 10 20 50 30 hstemhm 105 15 100 25 hintmask <a0> 100 0 rmoveto 100 0 rlineto "
            "hintmask <50> 0 100 -100 0 rlineto cntrmask <f0> 0 -100 rlineto endchar");
}

}  // namespace
