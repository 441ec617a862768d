// The CFF reader on hand-written fonts (tools/make-fixtures.py): one glyph per outline or hint
// case, the Private DICT, the charset's names, subroutine biases, the refusals, and hostile
// tables, all read through the sfnt reader as Open reads them.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <vector>

#include "fontfiles/cffreader.h"
#include "fontfiles/sfntreader.h"
#include "fontreadtest.h"
#include "model/glyphnames.h"
#include "model/glyphstore.h"
#include "model/hints.h"
#include "model/tables.h"
#include "platform/ui/headless.h"

namespace {

using CffReader = FontReadTest;

struct Node {
  std::int32_t x, y, inx, iny, outx, outy;
  bool operator==(const Node &) const = default;
};
void PrintTo(const Node &n, std::ostream *os) {
  *os << "(" << n.x << "," << n.y << " in " << n.inx << "," << n.iny << " out " << n.outx << "," << n.outy << ")";
}

// The stored nodes of a one-contour glyph, and its hint block read back into the hint store.
std::vector<Node> storednodes(std::uint32_t id) {
  const Tglyphdata &e = glyphentry(id);
  Cubicglyph g = decodecubicrecord(storedrecord(id), std::uint32_t(e.glyf.numberOfContours.get()), e.instructionlength);
  EXPECT_TRUE(g.ok) << id;
  std::vector<Node> out;
  for (const auto &c : g.contours)
    for (const Cubicnode &n : c) out.push_back({n.x, n.y, n.inx, n.iny, n.outx, n.outy});
  return out;
}

// A glyph's hint block back in the hint store.
void loadstoredhints(std::uint32_t id) {
  clearhints();
  ASSERT_TRUE(selectrecord(id + 1));
  skipbytes(1);
  ASSERT_TRUE(readhints(glyphentry(id).instructionlength));
}

class CffCases : public CffReader {
 protected:
  void SetUp() override {
    CffReader::SetUp();
    ui::headless::setmessagehandler([](const ui::headless::Shownmessage &) { return 1; });
    ASSERT_TRUE(readfixture("cff_cases.otf")) << stage;
  }
  std::uint32_t id(const char *name) const { return cffcaseglyph(name); }
};

TEST_F(CffCases, EveryCharstringBecomesItsCubicOutline) {
  const std::vector<Node> flat = {{0, 0, 0, 0, 10, 0}, {50, 5, -20, 0, 20, 0}, {100, 0, -10, 0, 0, 0}, {100, 100, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
  const std::vector<Node> tilted = {{0, 0, 0, 0, 10, 2}, {50, 5, -20, 0, 20, 0}, {100, 0, -10, 1, 0, 0}, {100, 100, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
  const std::vector<Node> line = {{0, 0, 0, 0, 0, 0}, {10, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
  const std::pair<const char *, std::vector<Node>> cases[] = {
      {".notdef", {}},
      // The width before hmoveto is not a coordinate.
      {"hmoveto", {{100, 0, 0, 0, 0, 0}, {300, 0, 0, 0, 0, 0}, {300, 300, 0, 0, 0, 0}, {100, 300, 0, 0, 0, 0}, {100, 0, 0, 0, 0, 0}}},
      // Drawn back onto its start: no extra node; first and last node share the handles.
      {"closedcurve", {{0, 0, 0, 30, 0, 0}, {100, 0, 0, 0, 0, 50}, {0, 100, 100, 0, 0, -30}, {0, 0, 0, 30, 0, 0}}},
      // Ending elsewhere: a closing node at the start.
      {"opencurve", {{0, 0, 0, 0, 10, 20}, {90, 120, -50, -60, 0, 0}, {0, 0, 0, 0, 0, 0}}},
      // Five operands: the first is dy1; four: a flat start.
      {"hhcurveto", {{0, 0, 0, 0, 10, 7}, {70, 37, -40, 0, 10, 0}, {140, 67, -40, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
      // Nine operands: horizontal start, then vertical start taking the ninth as its last dy.
      {"hvcurveto", {{0, 0, 0, 0, 10, 0}, {30, 70, 0, -40, 0, 50}, {170, 280, -80, -90, 0, 0}, {0, 0, 0, 0, 0, 0}}},
      {"vhvvcurveto", {{0, 0, 0, 0, 0, 10}, {60, 40, -40, 0, 5, 10}, {85, 120, 0, -40, 0, 0}, {0, 0, 0, 0, 0, 0}}},
      {"curveline", {{0, 0, 0, 0, 10, 0}, {30, 40, 0, -30, 0, 0}, {70, 40, 0, 0, 0, 0}, {70, 50, 0, 0, 0, 20},
                     {110, 90, -30, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
      {"flex", flat},
      {"hflex", flat},
      {"hflex1", tilted},
      {"flex1", tilted},
      {"hints", {{0, 0, 0, 0, 0, 0}, {100, 0, 0, 0, 0, 0}, {100, 100, 0, 0, 0, 0}, {0, 100, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
      {"implicitvstem", line},
      // 16.16 operands: the pen at (11.5, -2.75) and (12, 97.25) is stored as (12, -3) and (12, 97).
      {"fixed", {{0, 0, 0, 0, 0, 0}, {12, -3, 0, 0, 0, 0}, {12, 97, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
      // Operands flow into subroutines (10 20 for a subroutine's rlineto) and out of them.
      {"subrs", {{0, 0, 0, 0, 0, 0}, {10, 20, 0, 0, 0, 0}, {40, 60, 0, 0, 0, 0}, {45, 55, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
      {"notimplemented", {{0, 0, 0, 0, 0, 0}, {50, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
      {"stemwidth", {{0, 0, 0, 0, 0, 0}, {10, 10, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
      {"named", line},
      {"nomoveto", {{0, 0, 0, 0, 0, 0}, {10, 20, 0, 0, 0, 0}, {40, 20, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
      // Steps of 10.25 add up exactly (10.25, 20.5, 30.75, 41 round to 10, 20, 31, 41); the curve's
      // control points (41.5, 0.5) and (50.5, 10) round where they lie.
      {"fixedrun", {{0, 0, 0, 0, 0, 0}, {10, 0, 0, 0, 0, 0}, {20, 0, 0, 0, 0, 0}, {31, 0, 0, 0, 0, 0},
                    {41, 0, 0, 0, 1, 0}, {51, 20, -1, -10, 0, 0}, {0, 0, 0, 0, 0, 0}}},
  };
  for (const auto &[name, nodes] : cases) {
    std::uint32_t g = id(name);
    EXPECT_EQ(storednodes(g), nodes) << name;
    const Tglyphdata &e = glyphentry(g);
    EXPECT_EQ(e.glyf.numberOfContours, nodes.empty() ? 0 : 1) << name;
    EXPECT_EQ(e.decoded, -1) << name;
    EXPECT_EQ(e.componentcount, 0) << name;
    EXPECT_EQ(e.recordsize, storedrecord(g).size()) << name;
  }
  // Bounds take in the handles.
  const Tglyphdata &e = glyphentry(id("opencurve"));
  EXPECT_EQ(e.glyf.xMax, 90);
  EXPECT_EQ(e.glyf.yMax, 120);
  EXPECT_EQ(fontformat, 1);
  EXPECT_EQ(stage, 12);
}

TEST_F(CffCases, HintsGoIntoTheGlyphRecords) {
  struct Hintcase {
    const char *name;
    std::vector<std::pair<int, int>> hstems, vstems;
    std::vector<std::uint8_t> masks;
    std::vector<std::array<std::uint16_t, 4>> records;  // contour, point, kind, value
  };
  const Hintcase cases[] = {
      // A mask before the first moveto applies to point 1 of contour 1; one between contours to
      // the node stored next.
      {"hints", {{10, 20}, {80, 30}}, {{5, 15}, {120, 25}}, {0xA0, 0x50, 0xF0},
       {{1, 1, hintmaskkind, 1}, {1, 3, hintmaskkind, 2}, {1, 5, hintcountermask, 3}}},
      // Stem pairs before a mask are vertical stems.
      {"implicitvstem", {{10, 20}}, {{5, 15}}, {0xC0}, {{1, 1, hintmaskkind, 1}}},
      {"flex", {}, {}, {}, {{1, 2, hintflex, 30}}},
      {"hflex", {}, {}, {}, {{1, 2, hinthflex, 50}}},
      {"hflex1", {}, {}, {}, {{1, 2, hinthflex1, 50}}},
      {"flex1", {}, {}, {}, {{1, 2, hintflex1, 50}}},
      // 16.16 stem values round to the nearest integer (10.5 to 10).
      {"fixed", {{10, 20}}, {}, {}, {}},
      // The odd operand below the stem pairs is a width.
      {"stemwidth", {{10, 20}}, {}, {}, {}},
      // A mask between two contours switches the hints of the next one, from its first node:
      // after a contour closed on its first point and after one that ends elsewhere. One before
      // endchar stays on the closing node.
      {"maskbetween", {{10, 20}, {80, 30}}, {}, {0x80, 0x40, 0xC0, 0x80},
       {{1, 1, hintmaskkind, 1},
        {2, 1, hintmaskkind, 2},
        {3, 1, hintmaskkind, 3},
        {3, 3, hintmaskkind, 4}}},
      // The 63rd mask passes the store's room: the glyph keeps its outline without hints.
      {"maskoverflow", {}, {}, {}, {}},
      {"named", {}, {}, {}, {}},
  };
  for (const Hintcase &c : cases) {
    std::uint32_t g = id(c.name);
    loadstoredhints(g);
    ASSERT_EQ(hinthead.nhstems, c.hstems.size()) << c.name;
    ASSERT_EQ(hinthead.nvstems, c.vstems.size()) << c.name;
    std::uint32_t k = 1;
    for (auto [position, width] : c.hstems) {
      EXPECT_EQ(hintstems[k].position, position) << c.name << " stem " << k;
      EXPECT_EQ(hintstems[k].width, width) << c.name << " stem " << k;
      ++k;
    }
    for (auto [position, width] : c.vstems) {
      EXPECT_EQ(hintstems[k].position, position) << c.name << " stem " << k;
      EXPECT_EQ(hintstems[k].width, width) << c.name << " stem " << k;
      ++k;
    }
    ASSERT_EQ(hinthead.nmasks, c.masks.size()) << c.name;
    for (std::uint32_t m = 1; m <= c.masks.size(); ++m) EXPECT_EQ(hintmasks[m], c.masks[m - 1]) << c.name;
    ASSERT_EQ(hinthead.nhints, c.records.size()) << c.name;
    for (std::uint32_t r = 1; r <= c.records.size(); ++r) {
      const tOhint &h = hints[r];
      EXPECT_EQ((std::array<std::uint16_t, 4>{h.contour, h.point, h.kind, h.value}), c.records[r - 1]) << c.name;
    }
    if (!c.hstems.empty() || !c.records.empty()) {
      EXPECT_EQ(hinthead.glyph, g + 1) << c.name;
    }
  }
  EXPECT_EQ(storednodes(id("maskoverflow")).size(), 65u);
  EXPECT_EQ(fontInfo.tableKeepFlags[keephinting], keepall);
}

TEST_F(CffCases, UnknownOperatorsAreReportedOncePerRun) {
  const auto &shown = ui::headless::messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "110");
  EXPECT_EQ(shown[0].caption, "Not implemented");
  ASSERT_TRUE(readfixture("cff_cases.otf"));
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(CffCases, PrivateValuesAndNames) {
  const tbluevalue &blue = psprivate.zones[zoneBlueValues], &other = psprivate.zones[zoneOtherBlues];
  const tbluevalue &editor = psprivate.zones[zoneEditor];
  ASSERT_EQ(blue.count, 2);
  EXPECT_EQ(blue.lower[1], -15);
  EXPECT_EQ(blue.upper[1], 0);
  EXPECT_EQ(blue.lower[2], 500);
  EXPECT_EQ(blue.upper[2], 515);
  ASSERT_EQ(other.count, 1);
  EXPECT_EQ(other.lower[1], -250);
  EXPECT_EQ(other.upper[1], -240);
  // The editor's zones: (upper, lower) (0, -15), (515, 500), (-240, -250).
  ASSERT_EQ(editor.count, 3);
  const std::pair<int, int> zones[] = {{0, -15}, {515, 500}, {-240, -250}};
  for (std::size_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(editor.upper[i], zones[i - 1].first) << i;
    EXPECT_EQ(editor.lower[i], zones[i - 1].second) << i;
  }
  EXPECT_EQ(psprivate.StdHW, 50);
  EXPECT_EQ(psprivate.StdVW, 60);
  ASSERT_EQ(psprivate.StemSnapH.count, 2);
  EXPECT_EQ(psprivate.StemSnapH.values[2], 55);
  ASSERT_EQ(psprivate.StemSnapV.count, 2);
  EXPECT_EQ(psprivate.StemSnapV.values[1], 60);
  EXPECT_DOUBLE_EQ(psprivate.BlueScale, 0.05);
  EXPECT_EQ(psprivate.BlueShift, 9);
  EXPECT_EQ(psprivate.BlueFuzz, 1);

  // Custom strings name glyphs, except the names the editor derives itself (a suffix makes
  // a name the glyph's own); standard strings and strings the String INDEX lacks name none.
  const std::pair<const char *, const char *> names[] = {{"named", "A.alt"},  {"uniname", ""},
                                                         {"glyphname", ""},   {"suffixedname", "uni0041.sc"},
                                                         {"nostring", ""},    {"hmoveto", ""}};
  for (auto [glyph, name] : names) EXPECT_EQ(glyphusername(std::uint16_t(id(glyph))), name) << glyph;
}

TEST_F(CffReader, CharsetsOfEveryFormatNameGlyphsUpToTheLast) {
  // Five custom strings for glyphs 1 to 5; the format-1 charset gives glyph 3 a standard string.
  const std::pair<const char *, std::vector<const char *>> cases[] = {
      {"cff_charset0.otf", {"one.alt", "two.alt", "three.alt", "four.alt", "five.alt"}},
      {"cff_charset1.otf", {"one.alt", "two.alt", "", "four.alt", "five.alt"}},
      // Its last range runs 65,535 glyphs past the font's six.
      {"cff_charset2.otf", {"one.alt", "two.alt", "three.alt", "four.alt", "five.alt"}},
  };
  for (const auto &[file, names] : cases) {
    resetallstate();
    ASSERT_TRUE(readfixture(file)) << file << " stage " << stage;
    ASSERT_EQ(numglyphs, 6u) << file;
    for (std::uint16_t g = 1; g <= 5; ++g)
      EXPECT_EQ(glyphusername(g), names[g - 1u]) << file << " glyph " << g;
  }
}

TEST_F(CffReader, SubroutinesOfBothBiases) {
  ASSERT_TRUE(readfixture("cff_subrs.otf")) << stage;
  // 1,300 local subroutines: -1131 and 168 reach the first and the last; 1,239 global ones:
  // -107 and 1131. Subroutine k leaves k + 1.
  EXPECT_EQ(storednodes(1), (std::vector<Node>{{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, {1301, 0, 0, 0, 0, 0},
                                               {1302, 0, 0, 0, 0, 0}, {2541, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}));
}

TEST_F(CffReader, RefusedAndHostileTables) {
  struct Case {
    const char *file;
    bool read;
    int stage;
  };
  const Case cases[] = {
      {"cff_cid.otf", false, 11},         // CID-keyed: not read as a plain font
      {"cff_offsize0.otf", false, 11},    // CharStrings INDEX with offSize 0
      {"cff_offsize5.otf", false, 11},    // and 5
      {"cff_badsubr.otf", false, 11},     // a subroutine number past its INDEX
      {"cff_selfcall.otf", false, 11},    // a subroutine calling itself twice: the work budget
      {"cff_manypoints.otf", false, 11},  // 20,016 points
      {"cff_short.otf", true, 12},        // two charstrings for four glyphs
      {"cff_blues40.otf", true, 12},      // 20 blue zones
  };
  for (const Case &c : cases) {
    resetallstate();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(readfixture(c.file), c.read) << c.file;
    EXPECT_EQ(stage, c.stage) << c.file;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.file;
  }

  // The glyphs CharStrings lacks are empty.
  resetallstate();
  ASSERT_TRUE(readfixture("cff_short.otf"));
  ASSERT_EQ(numglyphs, 4);
  EXPECT_EQ(storednodes(1).size(), 3u);
  for (std::uint32_t g : {2u, 3u}) {
    EXPECT_TRUE(storednodes(g).empty()) << g;
    EXPECT_EQ(glyphentry(g).recordsize, 1u + 24u) << g;
  }

  // Blue arrays are cut to the zone sets: 13 zones, the editor's 12.
  resetallstate();
  ASSERT_TRUE(readfixture("cff_blues40.otf"));
  EXPECT_EQ(psprivate.zones[zoneBlueValues].count, 13);
  EXPECT_EQ(psprivate.zones[zoneBlueValues].upper[13], 250);
  EXPECT_EQ(psprivate.zones[zoneOtherBlues].count, 2);
  EXPECT_EQ(psprivate.zones[zoneEditor].count, 12);
  EXPECT_EQ(psprivate.zones[zoneEditor].lower[12], 220);
}

TEST_F(CffReader, AnErrorInsideTheTableEndsTheReadAtItsOwnStage) {
  // The last charstring stands at the table's end: make its last byte an operand that runs
  // past it.
  Sfnttables font = parsesfnt(readbytes(fixturepath("cff_short.otf")));
  std::string cff = font.get("CFF ");
  ASSERT_EQ(cff.back(), '\x0e');
  cff.back() = '\x1c';
  font.set("CFF ", cff);
  EXPECT_FALSE(readfontbytes(buildsfnt(font)));
  EXPECT_EQ(stage, 14);
}

}  // namespace
