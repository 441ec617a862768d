// Composite building and the composite wizard on a small new font: the fifteen position codes
// with odd widths and heights (rounding of the centres), the side codes' metric lines, glyphs
// kept as components or decomposed, flattening, the counters, the undo history, .cwz scripts,
// and the two built-in sets against the lists their descriptions give.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>
#include <vector>

#include "editor/currentglyph.h"
#include "editor/outlineops.h"
#include "editor/undo.h"
#include "fontfiles/fontglyphs.h"
#include "fontfiles/fontio.h"
#include "glyphfixture.h"
#include "outlinefixture.h"
#include "model/codec.h"
#include "model/codemaps.h"
#include "model/composites_expand.h"
#include "model/encoding.h"
#include "model/glyphstore.h"
#include "model/messagebox.h"
#include "model/names.h"
#include "model/tables.h"
#include "platform/ui/headless.h"
#include "scripts/actions.h"
#include "scripts/composites_build.h"
#include "scripts/composites_wizard.h"
#include "testsupport.h"

namespace {

using Pts = std::vector<TPoint>;

Pts box(int l, int b, int r, int t) { return {{l, b}, {l, t}, {r, t}, {r, b}}; }

// Half a megabyte each: static.
Tnodes rec;
Tempglyph stored;

struct Tbox {
  int l, b, r, t;
  bool operator==(const Tbox &) const = default;
};

std::ostream &operator<<(std::ostream &o, const Tbox &x) {
  return o << "(" << x.l << "," << x.b << ")-(" << x.r << "," << x.t << ")";
}

class CompositeBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    usesourceencodingdata();
    ASSERT_TRUE(initglyphstore(tree.path()));
    newfont(1000);
    fontInfo.sxHeight = 500;
    setfontopen(true);
    curglyph = 1;
    selectglyph(curglyph);
  }
  void TearDown() override {
    EXPECT_TRUE(ui::headless::exceptions().empty());
    resetallstate();
  }
  // A new glyph of these contours (origin 0, advance 600) mapped to code; its glyph ID.
  std::uint16_t glyph(std::uint32_t code, const std::vector<Pts> &contours) {
    return append(code, [&contours](std::uint16_t id) { storesimpleglyph(id, contours); });
  }
  std::uint16_t composite(std::uint32_t code, const std::vector<Tfixturecomponent> &components) {
    return append(code, [&components](std::uint16_t id) { storecompositeglyph(id, components); });
  }
  template <typename Store>
  static std::uint16_t append(std::uint32_t code, Store store) {
    const std::uint16_t id = numglyphs;
    appendemptyglyph();
    ++numglyphs;
    store(id);
    if (code) assigncode(id, code);
    return id;
  }
  static Tbox bounds(std::uint16_t id) {
    Tbound b{};
    glyphbounds(id, b);
    return {b.left, b.bottom, b.right, b.top};
  }
  // The glyph as stored: its components (left in rec) and, expanded, its contours.
  static void load(std::uint16_t id) {
    ASSERT_TRUE(loadglyph(rec, stored, id, false));
  }
  void writescript(const std::string &name, const std::string &text) {
    std::filesystem::create_directories(tree.file("composites"));
    tree.write("composites/" + name + ".cwz", text);
  }
  TempTree tree;
};

TEST_F(CompositeBuild, PositionCodesPlaceTheMark) {
  // Base 515 x 707 and mark 181 x 151: the centres round half a unit to even, up for the base
  // (257.5 -> 258, 353.5 -> 354) and down for the mark (90.5 -> 90), up again for its height
  // (75.5 -> 76). Gap 50, x-height 500, mark width + gap 231.
  const std::uint16_t base = glyph(0x0041, {box(13, -7, 528, 700)});
  const std::uint16_t mark = glyph(0x0300, {box(101, 481, 282, 632)});
  EXPECT_EQ(compositegap(), 50);
  struct Case {
    const char *text;
    int dx, dy;
    int advance, lsb;
  } cases[] = {
      {"[OC]", 80, 269, 600, 13},     {"[UC]", 80, -689, 600, 13},
      {"[XC]", 80, 69, 600, 13},      {"[OL]", -88, 269, 600, 13},
      {"[UL]", -88, -689, 600, 13},   {"[TL]", -319, 68, 831, 13},
      {"[CL]", -319, -210, 831, 13},  {"[BL]", -319, -488, 831, 13},
      {"[OR]", 246, 269, 600, 13},    {"[UR]", 246, -689, 600, 13},
      {"[TR]", 477, 68, 831, 13},     {"[CR]", 477, -210, 831, 13},
      {"[BR]", 477, -488, 831, 13},   {"[ZL]", -319, 0, 831, 13},
      {"[ZR]", 477, 0, 831, 13},
  };
  std::int32_t code = 0;
  for (const Case &k : cases) {
    ++code;
    SCOPED_TRACE(k.text);
    EXPECT_EQ(positioncode(k.text), code);
    EXPECT_EQ(positiontext(code), k.text);
    Tcompositecounters counts{};
    Tcomps request{0x0041, 0x0300, code, 0, std::uint16_t(0xE000 + code), true};
    buildcomposite(request, counts, false);
    EXPECT_EQ(request.factor, 1);
    const std::uint16_t id = numglyphs - 1;
    EXPECT_EQ(glyphforcode(0xE000 + code), id);
    EXPECT_EQ(curglyph, id + 1);
    load(id);
    ASSERT_EQ(rec.ncomponents, 2);
    EXPECT_EQ(rec.comp[1].glyph, base);
    EXPECT_EQ(rec.comp[1].dx, 0);
    EXPECT_EQ(rec.comp[1].dy, 0);
    EXPECT_EQ(rec.comp[2].glyph, mark);
    EXPECT_EQ(rec.comp[2].flags & (compwords | compxy), compwords | compxy);
    EXPECT_EQ(rec.comp[2].dx, k.dx);
    EXPECT_EQ(rec.comp[2].dy, k.dy);
    EXPECT_EQ(hmtx.hmetrics[id].advanceWidth, k.advance);
    EXPECT_EQ(hmtx.hmetrics[id].lsb, k.lsb);
    // The directory holds the real bounds of base and mark together.
    const Tbox want{std::min(13, 101 + k.dx), std::min(-7, 481 + k.dy), std::max(528, 282 + k.dx),
                    std::max(700, 632 + k.dy)};
    EXPECT_EQ(bounds(id), want);
  }
  EXPECT_EQ(positioncode(" [zr] "), 15);
  EXPECT_EQ(positioncode("[OX]"), 0);
  EXPECT_EQ(positioncode("OC"), 0);
  EXPECT_EQ(positiontext(0), "");
  EXPECT_EQ(positiontext(16), "");
}

TEST_F(CompositeBuild, GapFollowsTheEmSize) {
  const struct {
    std::uint16_t em;
    std::int16_t gap;
  } cases[] = {{1000, 50}, {2048, 102}, {10, 0}, {30, 2}, {1, 0}, {65535, 3277}};
  for (const auto &k : cases) {
    fontInfo.unitsperem = k.em;
    EXPECT_EQ(compositegap(), k.gap) << k.em;
  }
}

TEST_F(CompositeBuild, CountersAndRefusals) {
  glyph(0x0041, {box(0, 0, 500, 700)});
  glyph(0x0300, {box(200, 500, 300, 600)});
  glyph(0x00C0, {box(0, 0, 10, 10)});  // already there
  const std::uint16_t before = numglyphs;
  struct Case {
    const char *what;
    Tcomps request;
    Tcompositecounters after;  // total, made, present, missing
  } cases[] = {
      {"target present", {0x0041, 0x0300, 1, 0, 0x00C0, true}, {1, 0, 1, 0}},
      {"base missing", {0x0042, 0x0300, 1, 0, 0x00C1, true}, {1, 0, 0, 1}},
      {"mark missing", {0x0041, 0x0301, 1, 0, 0x00C1, true}, {1, 0, 0, 1}},
      {"code 0 is no glyph", {0x0000, 0x0300, 1, 0, 0x00C1, true}, {1, 0, 0, 1}},
      {"not valid", {0x0041, 0x0300, 1, 0, 0x00C1, false}, {0, 0, 0, 0}},
      {"position 0", {0x0041, 0x0300, 0, 0, 0x00C1, true}, {0, 0, 0, 0}},
      {"position 16", {0x0041, 0x0300, 16, 0, 0x00C1, true}, {0, 0, 0, 0}},
  };
  for (Case &k : cases) {
    Tcompositecounters counts{};
    buildcomposite(k.request, counts, false);
    EXPECT_EQ(counts.total, k.after.total) << k.what;
    EXPECT_EQ(counts.made, k.after.made) << k.what;
    EXPECT_EQ(counts.present, k.after.present) << k.what;
    EXPECT_EQ(counts.missing, k.after.missing) << k.what;
    EXPECT_EQ(numglyphs, before) << k.what;
  }
  // A font of 65,535 glyphs takes none more and counts nothing.
  Tcompositecounters counts{};
  Tcomps request{0x0041, 0x0300, 1, 0, 0x00C1, true};
  numglyphs = maxglyphs;
  buildcomposite(request, counts, false);
  numglyphs = before;
  EXPECT_EQ(counts.total, 0);
  EXPECT_EQ(glyphforcode(0x00C1), 0);
  // Counters add up over a run.
  buildcomposite(request, counts, false);
  buildcomposite(request, counts, false);
  EXPECT_EQ(counts.total, 2);
  EXPECT_EQ(counts.made, 1);
  EXPECT_EQ(counts.present, 1);
  EXPECT_EQ(numglyphs, before + 1);
}

TEST_F(CompositeBuild, DecomposedAndKeptGlyphsLookTheSame) {
  glyph(0x0041, {box(0, 0, 500, 700), box(100, 100, 400, 300)});
  glyph(0x0301, {box(301, 480, 401, 581)});
  Tcompositecounters counts{};
  Tcomps kept{0x0041, 0x0301, 1, 0, 0x00C1, true};
  buildcomposite(kept, counts, false);
  Tcomps flat{0x0041, 0x0301, 1, 0, 0xE001, true};
  buildcomposite(flat, counts, true);
  const std::uint16_t k = glyphforcode(0x00C1), d = glyphforcode(0xE001);
  EXPECT_TRUE(iscompositeglyph(k));
  EXPECT_FALSE(iscompositeglyph(d));
  EXPECT_EQ(glyphcomponentcount(d), 0);
  EXPECT_EQ(bounds(k), bounds(d));
  EXPECT_EQ(bounds(d), (Tbox{0, 0, 500, 700 + 50 + 101}));
  EXPECT_EQ(hmtx.hmetrics[k].advanceWidth, hmtx.hmetrics[d].advanceWidth);
  EXPECT_EQ(hmtx.hmetrics[k].lsb, hmtx.hmetrics[d].lsb);
  // Centres: base 250, mark 301 + round(50) = 351, so the mark moves 101 left; its bottom stands
  // 50 above the base's top.
  load(d);
  ASSERT_EQ(rec.ncontours, 3);
  EXPECT_EQ(contourpoints(rec, 3), box(200, 750, 300, 851));
  std::vector<std::vector<TPoint>> decomposed;
  for (int c = 1; c <= rec.ncontours; ++c) decomposed.push_back(contourpoints(rec, c));
  load(k);
  expandcomponents(stored, rec, k + 1, allcomponents);
  ASSERT_EQ(rec.ncontours, 3);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(contourpoints(rec, c), decomposed[c - 1]) << c;
}

TEST_F(CompositeBuild, CompositeBasesAndMarksAreFlattened) {
  const std::uint16_t s = glyph(0, {box(0, 0, 100, 100)});
  const std::uint16_t t = glyph(0, {box(0, 0, 50, 20)});
  const std::uint16_t p = composite(0x0050, {{s}, {t, 300, 500}});
  const std::uint16_t q = composite(0x0051, {{t, 7, 9}});
  composite(0x0052, {{p, 1, 1}});  // two levels deep
  std::vector<Tfixturecomponent> twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back({s, std::int16_t(110 * i), 0});
  composite(0x0057, twenty);
  // Composites stored by the fixture have no bounds: give them theirs, as the editor stores them.
  for (std::uint16_t id : {p, q, glyphforcode(0x0052), glyphforcode(0x0057)}) {
    load(id);
    expandcomponents(stored, rec, id + 1, allcomponents);
    rec.modified = true;
    commitoutline(rec, id + 1);
  }

  Tcompositecounters counts{};
  Tcomps pq{0x0050, 0x0051, 1, 0, 0xE001, true};
  buildcomposite(pq, counts, false);
  load(glyphforcode(0xE001));
  // P's two components, then Q's one at Q's offset plus its own.
  ASSERT_EQ(rec.ncomponents, 3);
  EXPECT_EQ(rec.comp[1].glyph, s);
  EXPECT_EQ(rec.comp[2].glyph, t);
  EXPECT_EQ(rec.comp[2].dx, 300);
  EXPECT_EQ(rec.comp[2].dy, 500);
  EXPECT_EQ(rec.comp[3].glyph, t);
  // Q (7,9)-(57,29) above P (0,0)-(350,520): centres 175 and 32, bottom 9 to 570.
  EXPECT_EQ(rec.comp[3].dx, 143 + 7);
  EXPECT_EQ(rec.comp[3].dy, 561 + 9);

  Tcomps rq{0x0052, 0x0051, 1, 0, 0xE002, true};
  buildcomposite(rq, counts, false);
  load(glyphforcode(0xE002));
  ASSERT_EQ(rec.ncomponents, 2);
  EXPECT_EQ(rec.comp[1].glyph, p);  // nested two levels: stays composite
  EXPECT_EQ(rec.comp[1].dx, 1);

  // Twenty components and one more would pass what the store keeps: decomposed instead.
  Tcomps wq{0x0057, 0x0051, 1, 0, 0xE003, true};
  buildcomposite(wq, counts, false);
  const std::uint16_t w = glyphforcode(0xE003);
  EXPECT_FALSE(iscompositeglyph(w));
  load(w);
  EXPECT_EQ(rec.ncontours, 21);
  EXPECT_EQ(bounds(w).r, 110 * 19 + 100);

  // flattencomponents on its own leaves a record it cannot flatten as it was.
  clearnodes(rec);
  rec.ncomponents = 2;
  rec.comp[1].glyph = glyphforcode(0x0057);
  rec.comp[2].glyph = t;
  EXPECT_FALSE(flattencomponents(rec));
  EXPECT_EQ(rec.ncomponents, 2);
  EXPECT_EQ(rec.comp[1].glyph, glyphforcode(0x0057));
}

TEST_F(CompositeBuild, TheNewGlyphIsCurrentWithoutTheOldHistory) {
  const std::uint16_t a = glyph(0x0041, {box(0, 0, 500, 700)});
  glyph(0x0300, {box(200, 500, 300, 600)});
  curglyph = a + 1;
  selectglyph(curglyph);
  beginedit();
  moveoutline(outline, 10, 0);
  outline.modified = true;
  ASSERT_EQ(undocount(), 1);
  Tcompositecounters counts{};
  Tcomps request{0x0041, 0x0300, 1, 0, 0x00C0, true};
  buildcomposite(request, counts, false);
  const std::uint16_t id = glyphforcode(0x00C0);
  EXPECT_EQ(curglyph, id + 1);
  EXPECT_EQ(undocount(), 0);
  EXPECT_EQ(outline.ncomponents, 2);
  // The edit of A was stored when the glyph changed (after the mark was placed against A's
  // stored bounds).
  EXPECT_EQ(bounds(a), (Tbox{10, 0, 510, 700}));
  undoedit();
  EXPECT_EQ(outline.ncomponents, 2);
  EXPECT_EQ(curglyph, id + 1);
}

TEST_F(CompositeBuild, ScriptsBuildMapAndStop) {
  glyph(0x0041, {box(0, 0, 500, 700)});
  glyph(0x0061, {box(0, 0, 400, 500)});
  glyph(0x0300, {box(200, 500, 300, 600)});
  glyph(0x0302, {box(100, 500, 400, 650)});
  glyph(0x0327, {box(200, -150, 300, 0)});
  writescript("latin",
              "# Some Latin letters\r\n"
              "   # an indented comment\r\n"
              "\r\n"
              "SET F1 [gap*2]\r\n"
              "00C0 = 0041 0300\r\n"
              "00C2 = 0041 0302 [ol] words after the fifth\r\n"
              "DECOMPOSE on\r\n"
              "00E0 = 0061 0300\r\n"
              "decompose OFF\r\n"
              "0104 = 0041\r\n"
              "0105 = 0042\r\n"
              "0061 = 0041\r\n"
              "00C7 = 0041 0327 [UC]\r\n"
              "00C0 = 0041 0300\r\n"
              "00C8 = 0045 0300\r\n"
              "this line is no command\r\n"
              "00C9 0041 0300\r\n"
              "0000 = 0041 0300\r\n"
              "00CA = 0041 0302 [XX]\r\n"
              "00CB = 0041 0300\r\n");
  initactionvars(compositegap());
  const std::uint16_t a = glyphforcode(0x0061);
  Tcompositecounters counts{};
  ui::headless::queueanswer(idOK);
  EXPECT_TRUE(runcompositescript(tree.path(), "latin", counts));
  ASSERT_EQ(ui::headless::messages().size(), 1u);
  EXPECT_EQ(ui::headless::messages()[0].text, "Unknown composite position: line #19");
  EXPECT_EQ(ui::headless::messages()[0].caption, "Error");
  EXPECT_EQ(ui::headless::messages()[0].flags, mbOK | mbIconWarning);
  EXPECT_EQ(actionmessage, "Unknown composite position: line #19");
  EXPECT_EQ(actionvars.f[1], 100);
  // C0, C2, E0, C7 made; C0 again present; C8 missing; nothing after line 19.
  EXPECT_EQ(counts.total, 6);
  EXPECT_EQ(counts.made, 4);
  EXPECT_EQ(counts.present, 1);
  EXPECT_EQ(counts.missing, 1);
  EXPECT_TRUE(iscompositeglyph(glyphforcode(0x00C0)));
  EXPECT_FALSE(iscompositeglyph(glyphforcode(0x00E0)));  // decomposed
  EXPECT_TRUE(iscompositeglyph(glyphforcode(0x00C7)));   // decomposing was turned off again
  EXPECT_EQ(glyphforcode(0x0104), glyphforcode(0x0041));
  EXPECT_EQ(glyphforcode(0x0105), 0);
  EXPECT_EQ(glyphforcode(0x0061), a);  // it has a glyph of its own: not mapped to A's
  EXPECT_EQ(glyphforcode(0x00C9), 0);
  EXPECT_EQ(glyphforcode(0x00CA), 0);
  EXPECT_EQ(glyphforcode(0x00CB), 0);
  load(glyphforcode(0x00C2));
  EXPECT_EQ(rec.comp[2].dx, -100);  // [OL]: left edges
  load(glyphforcode(0x00C7));
  EXPECT_EQ(rec.comp[2].dy, -50);   // [UC]: under the base with the gap

  // Running it again counts every target made before as present.
  ui::headless::reset();
  ui::headless::queueanswer(idOK);
  counts = {};
  const std::uint16_t glyphs = numglyphs;
  EXPECT_TRUE(runcompositescript(tree.path(), "latin", counts));
  EXPECT_EQ(counts.present, 5);
  EXPECT_EQ(counts.made, 0);
  EXPECT_EQ(numglyphs, glyphs);
}

TEST_F(CompositeBuild, AGlyphPastTheCoordinateRangeStopsTheScriptAndIsNotMade) {
  // The mark's offset or the widened metric lines would need more than 16 bits.
  const struct {
    Pts base, mark;
    const char *script;
    const char *message;  // "" when the glyph is made
  } cases[] = {
      {box(0, 0, 500, 32700), box(200, -30000, 300, -29900), "00C0 = 0041 0300 [OC]",
       "Coordinates out of range: line #1"},
      {box(0, 0, 32700, 700), box(-30000, 500, -29900, 600), "# beside\n00C0 = 0041 0300 [ZR]",
       "Coordinates out of range: line #2"},
      {box(0, 0, 500, 700), box(-20000, 500, 20000, 600), "00C0 = 0041 0300 [ZL]",
       "Coordinates out of range: line #1"},
      {box(0, 0, 500, 700), box(-20000, 500, 20000, 600), "00C0 = 0041 0300 [ZR]",
       "Coordinates out of range: line #1"},
      {box(0, 0, 500, 30000), box(200, 500, 300, 600), "00C0 = 0041 0300 [OC]", ""},
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(k.script);
    SetUp();
    glyph(0x0041, {k.base});
    glyph(0x0300, {k.mark});
    writescript("far", std::string(k.script) + "\n00C1 = 0041");
    const std::uint16_t before = numglyphs;
    Tcompositecounters counts{};
    ui::headless::reset();
    ui::headless::queueanswer(idOK);
    EXPECT_TRUE(runcompositescript(tree.path(), "far", counts));
    const bool refused = *k.message != 0;
    EXPECT_EQ(actionmessage, refused ? k.message : "OK");
    EXPECT_EQ(ui::headless::messages().size(), refused ? 1u : 0u);
    EXPECT_EQ(counts.made, refused ? 0 : 1);
    EXPECT_EQ(numglyphs, before + (refused ? 0 : 1));
    EXPECT_EQ(glyphforcode(0x00C0) == 0, refused);
    // The script stopped there: the line after it is not run.
    EXPECT_EQ(glyphforcode(0x00C1) == 0, refused);
  }
}

TEST_F(CompositeBuild, ScriptErrorsAndFiles) {
  const struct {
    const char *script;
    const char *message;  // "" when the script runs to its end
    std::uint16_t made;
  } cases[] = {
      {"00C0 = 0041 0300\nSET F1\n00C1 = 0041 0300", "Invalid SET parameter: line #2", 1},
      {"SET F1 2 3", "Invalid SET parameter: line #1", 0},
      {"SET F1 [1/0]\n00C0 = 0041 0300", "Invalid SET parameter: line #1", 0},
      {"\n\nSET NOSUCH 4", "Unknown variable: line #3", 0},
      {"SET XMIN 5\nSET GAP [em/10]\nset p1 -3", "", 0},
      {"00C0 = 0041 0300 [OC]\r00C1 = 0041 0300 [ZR]", "", 2},
      {"00C0 = 0041 0300 [OC]\n00C1 = 0041 0300 OC", "Unknown composite position: line #2", 1},
      {"00c0 = 0041 0300 \"[OC]\"", "", 1},
      {"00C0 = 41 0300\n00C1 = 0041 0300 ;", "Unknown composite position: line #2", 0},
      {"# only comments\n#00C0 = 0041 0300", "", 0},
      {"DECOMPOSE\n00C0 = 0041 0300", "", 1},
  };
  for (const auto &k : cases) {
    SetUp();
    glyph(0x0041, {box(0, 0, 500, 700)});
    glyph(0x0300, {box(200, 500, 300, 600)});
    writescript("case", k.script);
    Tcompositecounters counts{};
    ui::headless::reset();
    ui::headless::queueanswer(idOK);
    EXPECT_TRUE(runcompositescript(tree.path(), "case", counts)) << k.script;
    const auto &shown = ui::headless::messages();
    if (*k.message) {
      ASSERT_EQ(shown.size(), 1u) << k.script;
      EXPECT_EQ(shown[0].text, k.message) << k.script;
    } else {
      EXPECT_TRUE(shown.empty()) << k.script;
      EXPECT_EQ(actionmessage, "OK") << k.script;
    }
    EXPECT_EQ(counts.made, k.made) << k.script;
  }
  // Files that cannot be read: nothing happens and no message.
  Tcompositecounters counts{};
  ui::headless::reset();
  for (const char *name : {"missing", "../composites/case", "/etc/passwd", ""})
    EXPECT_FALSE(runcompositescript(tree.path(), name, counts)) << name;
  EXPECT_FALSE(runcompositescript(tree.path(), std::string(300, 'x'), counts));
  EXPECT_TRUE(ui::headless::messages().empty());
  EXPECT_EQ(counts.total, 0);
}

TEST_F(CompositeBuild, AScriptBuildsOnAGlyphItMadeBefore) {
  // Â, then (a line later) Ầ with the grave at Â's upper right: Â kept as components must
  // carry its real top, the circumflex's, for the grave to clear it.
  glyph(0x0041, {box(0, 0, 500, 700)});
  glyph(0x0300, {box(0, 500, 100, 600)});
  glyph(0x0302, {box(100, 500, 400, 650)});
  writescript("stack", "00C2 = 0041 0302\n# then\n1EA6 = 00C2 0300 [OR]\n");
  Tcompositecounters counts{};
  EXPECT_TRUE(runcompositescript(tree.path(), "stack", counts));
  EXPECT_EQ(counts.made, 2);
  const std::uint16_t hat = glyphforcode(0x00C2);
  EXPECT_TRUE(iscompositeglyph(hat));
  EXPECT_EQ(bounds(hat), (Tbox{0, 0, 500, 700 + 50 + 150}));
  load(glyphforcode(0x1EA6));
  ASSERT_EQ(rec.ncomponents, 3);  // A, circumflex, grave
  EXPECT_EQ(rec.comp[3].dx, 500 - 100);
  EXPECT_EQ(rec.comp[3].dy, 900 - 500 + 50);
  expandcomponents(stored, rec, 0, allcomponents);
  EXPECT_EQ(outlinebounds(rec).top, 900 + 50 + 100);
}

// The glyphs a built-in set's description lists: target -> (base, mark).
std::map<std::uint16_t, std::pair<std::uint16_t, std::uint16_t>> listedglyphs(const std::string &set) {
  std::ifstream f(sourcedir() + "/data/composites/" + set + ".dat");
  std::map<std::uint16_t, std::pair<std::uint16_t, std::uint16_t>> out;
  std::string line;
  while (std::getline(f, line)) {
    // "# 00C0 À  Agrave = 0041 A + 0300 grave above"
    const std::size_t eq = line.find(" = "), plus = line.find(" + ");
    if (line.rfind("# ", 0) != 0 || eq == std::string::npos || plus == std::string::npos) continue;
    out[std::uint16_t(std::stoul(line.substr(2, 4), nullptr, 16))] = {
        std::uint16_t(std::stoul(line.substr(eq + 3, 4), nullptr, 16)),
        std::uint16_t(std::stoul(line.substr(plus + 3, 4), nullptr, 16))};
  }
  return out;
}

TEST_F(CompositeBuild, BuiltInSetsMakeWhatTheirDescriptionsList) {
  for (const auto &[set, file, listed] : {std::tuple{setalllatin, "All Latin glyphs", 142},
                                          std::tuple{setansi, "ANSI glyphs", 58}}) {
    SCOPED_TRACE(file);
    SetUp();
    // Letters, the grave, circumflex, dieresis and cedilla as combining marks, the acute only as
    // a spacing accent, the horn, and a double grave (it has no spacing form).
    std::map<std::uint16_t, std::uint16_t> have;
    for (std::uint16_t c : {0x41, 0x43, 0x45, 0x49, 0x4F, 0x55, 0x61, 0x63, 0x65, 0x6F, 0x75,
                            0x131, 0x54, 0x74})
      have[c] = glyph(c, {box(0, 0, 500, c < 0x60 ? 700 : 500)});
    for (std::uint16_t c : {0x300, 0x302, 0x308, 0x31B, 0x30F})
      have[c] = glyph(c, {box(150, 520, 350, 640)});
    have[0x327] = glyph(0x327, {box(200, -150, 300, -10)});
    have[0xB4] = glyph(0xB4, {box(150, 520, 350, 640)});
    glyph(0x00C5, {box(0, 0, 500, 900)});  // Aring is there already
    const std::uint16_t notdefcodes = codeforglyph(1);
    ui::headless::reset();

    createcomposites(set, "", tree.path());
    EXPECT_TRUE(ui::headless::messages().empty());

    const auto glyphs = listedglyphs(file);
    ASSERT_EQ(int(glyphs.size()), listed);
    int made = 0, present = 0, missing = 0;
    for (const auto &[target, parts] : glyphs) {
      SCOPED_TRACE(target);
      const std::uint16_t mark = parts.second == 0x301 ? 0xB4 : parts.second;  // paired
      if (target == 0x00C5) {
        ++present;
      } else if (have.count(parts.first) && have.count(mark)) {
        ++made;
        const std::uint16_t id = glyphforcode(target);
        ASSERT_NE(id, 0);
        load(id);
        ASSERT_EQ(rec.ncomponents, 2);
        EXPECT_EQ(rec.comp[1].glyph, have[parts.first]);
        EXPECT_EQ(rec.comp[2].glyph, have[mark]);
        // Above (y offset up) or below.
        EXPECT_EQ(rec.comp[2].dy > 0, mark != 0x327);
      } else {
        ++missing;
        EXPECT_EQ(glyphforcode(target), 0);
      }
    }
    EXPECT_GT(made, 20);
    EXPECT_EQ(compositereport[0], std::to_string(made) + " out of " + std::to_string(listed) +
                                      " glyphs made.");
    EXPECT_EQ(compositereport[1], std::to_string(present) + " already present.");
    EXPECT_EQ(compositereport[2], std::to_string(missing) + " unable to be created due");
    // The acute's combining mark took the spacing accent's glyph; the double grave, without a
    // spacing form, gave its glyph to no U+0000; a thorn is no T with a horn.
    EXPECT_EQ(glyphforcode(0x0301), have[0xB4]);
    EXPECT_EQ(codeforglyph(1), notdefcodes);
    std::uint32_t position = 1, phase = 0;
    EXPECT_EQ(nextcodeforglyph(have[0x30F], position, phase), 0x30Fu);
    EXPECT_EQ(nextcodeforglyph(have[0x30F], position, phase), 0u);
    EXPECT_EQ(glyphforcode(0x00DE), 0);
    EXPECT_EQ(glyphforcode(0x00FE), 0);
    // The dotless i is the base of the i's.
    load(glyphforcode(0x00EC));
    EXPECT_EQ(rec.comp[1].glyph, have[0x131]);
  }
}

TEST_F(CompositeBuild, WizardReportsAndScriptsItCannotRead) {
  glyph(0x0041, {box(0, 0, 500, 700)});
  glyph(0x0300, {box(200, 500, 300, 600)});
  writescript("one", "00C0 = 0041 0300\n00C1 = 0041 0301\n0041 = 0041 0300\n");
  createcomposites(3, "one", tree.path());
  EXPECT_EQ(compositereport[0], "1 out of 3 glyphs made.");
  EXPECT_EQ(compositereport[1], "1 already present.");
  EXPECT_EQ(compositereport[2], "1 unable to be created due");
  EXPECT_EQ(actionvars.gap, 50);

  ui::headless::queueanswer(idOK);
  createcomposites(4, "gone", tree.path());
  ASSERT_EQ(ui::headless::messages().size(), 1u);
  EXPECT_EQ(ui::headless::messages()[0].text, "Could not read .cwz file.");
  EXPECT_EQ(ui::headless::messages()[0].caption, "Error");
  EXPECT_EQ(compositereport[0], "0 out of 0 glyphs made.");
  EXPECT_EQ(compositereport[1], "0 already present.");
  EXPECT_EQ(compositereport[2], "0 unable to create due to missing components.");
}

}  // namespace
