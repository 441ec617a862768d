#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "glyphfixture.h"
#include "model/codec.h"
#include "model/composites_expand.h"
#include "model/outline.h"
#include "model/tables.h"
#include "testsupport.h"

namespace {

// Glyph IDs of the fixture font.
enum : std::uint16_t {
  empty = 0,
  square = 1,      // (0,0) (0,100) (100,100) (100,0)
  triangle = 2,    // (0,0) (50,80) (100,0)
  pair = 3,        // square at (0,0), triangle at (300,500)
  nested = 4,      // pair at (10,20)
  mirrored = 5,    // triangle mirrored in x, at (500,0)
  rotated = 6,     // triangle turned 90 degrees, arguments are point numbers
  scaled = 7,      // square at half size, at (100,100)
  xyscaled = 8,    // square scaled 0.5 in x and 1.5 in y
  withempty = 9,   // the empty glyph, then the triangle
  three = 10,      // square, triangle, square at (200,0)
  cubic = 11,      // a cubic square
  oncubic = 12,    // composite of the cubic square
  selfref = 13,    // itself, then the triangle
  cyclea = 14,     // cycleb, then the square
  cycleb = 15,     // cyclea, then the triangle
  big = 16,        // one contour of 9,000 points
  twobig = 17,     // big twice
  beyond = 18,     // a glyph ID past the font, then the triangle
  many = 19,       // 600 small contours
  twomany = 20,    // many twice
  deepchain = 21,  // 21..38: nested single-component composites down to the triangle
  wide = 39,       // 39..47: 20 components each of the next, down to the empty glyph
  doubling = 48,   // 48..63: level k (from 1) holds level k - 1 twice, level 0 the square
  glyphcount = 64,
};

using Pts = std::vector<TPoint>;

std::string show(const Pts &v) {
  std::string s;
  for (const TPoint &p : v) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return s;
}

const Pts squarepts{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
const Pts trianglepts{{0, 0}, {50, 80}, {100, 0}};

Pts moved(const Pts &v, int dx, int dy) {
  Pts r;
  for (const TPoint &p : v) r.push_back({p.x + dx, p.y + dy});
  return r;
}

Tnodes rec;  // static: half a megabyte
Tempglyph stored;

class Composites : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {}
  void SetUp() override {
    resetallstate();
    startfixturefont(tree.path(), glyphcount);
    storesimpleglyph(square, {squarepts});
    storesimpleglyph(triangle, {trianglepts});
    storecompositeglyph(pair, {{square}, {triangle, 300, 500}});
    storecompositeglyph(nested, {{pair, 10, 20}});
    storecompositeglyph(mirrored, {{triangle, 500, 0, 0x0082, {-0x4000, 0, 0, 0x4000}}});
    storecompositeglyph(rotated, {{triangle, 1, 2, 0x0080, {0, -0x4000, 0x4000, 0}}});
    storecompositeglyph(scaled, {{square, 100, 100, 0x000A, {0x2000, 0, 0, 0x2000}}});
    storecompositeglyph(xyscaled, {{square, 0, 0, 0x0042, {0x2000, 0, 0, 0x6000}}});
    storecompositeglyph(withempty, {{empty}, {triangle}});
    storecompositeglyph(three, {{square}, {triangle}, {square, 200, 0}});
    storesimpleglyph(cubic, {squarepts}, true);
    storecompositeglyph(oncubic, {{cubic}});
    storecompositeglyph(selfref, {{selfref}, {triangle}});
    storecompositeglyph(cyclea, {{cycleb}, {square}});
    storecompositeglyph(cycleb, {{cyclea}, {triangle}});
    Pts bigpts;
    for (int i = 0; i < 9000; ++i) bigpts.push_back({i % 2000, i / 2000 + (i % 2) * 7});
    storesimpleglyph(big, {bigpts});
    storecompositeglyph(twobig, {{big}, {big}});
    storecompositeglyph(beyond, {{1000}, {triangle}});
    std::vector<Pts> small;
    for (int i = 0; i < 600; ++i) small.push_back(moved(trianglepts, i, 0));
    storesimpleglyph(many, small);
    storecompositeglyph(twomany, {{many}, {many}});
    for (std::uint16_t g = deepchain; g < deepchain + 17; ++g) storecompositeglyph(g, {{std::uint16_t(g + 1), 1, 1}});
    storecompositeglyph(deepchain + 17, {{triangle}});
    for (std::uint16_t g = doubling; g < glyphcount; ++g) {
      const std::uint16_t below = g == doubling ? std::uint16_t(square) : std::uint16_t(g - 1);
      const bool first = g == doubling;
      storecompositeglyph(
          g, {{below}, {below, std::int16_t(first ? 200 : 0), std::int16_t(first ? 0 : 1)}});
    }
    for (std::uint16_t g = wide; g < doubling; ++g) {
      const std::uint16_t below = g + 1 < doubling ? std::uint16_t(g + 1) : std::uint16_t(empty);
      std::vector<Tfixturecomponent> comps(20, Tfixturecomponent{below});
      storecompositeglyph(g, comps);
    }
  }
  void TearDown() override { resetallstate(); }

  // Loads glyph ID g as a view would and expands all its components.
  Texpandresult expand(std::uint16_t g, Tcomponentrange range = allcomponents) {
    loadglyph(rec, stored, g, false);
    return expandcomponents(stored, rec, g + 1, range);
  }
  Pts contour(int c) { return contourpoints(rec, c); }

  TempTree tree;
};

TEST_F(Composites, OffsetsPlaceEachComponent) {
  EXPECT_EQ(expand(pair), Texpandresult::ok);
  ASSERT_EQ(rec.ncontours, 2);
  EXPECT_EQ(show(contour(1)), show(squarepts));
  EXPECT_EQ(show(contour(2)), show(moved(trianglepts, 300, 500)));
  EXPECT_EQ(rec.cword[1], 1);
  EXPECT_EQ(rec.cword[2], 2);
  EXPECT_EQ(rec.ccount[1], 5);  // closing repeat copied with the contour
  EXPECT_EQ(rec.cstart[2], 6);
  EXPECT_EQ(rec.npoints, 9);
  EXPECT_EQ(stored.ncontours, 2);
  EXPECT_EQ(rec.ncomponents, 2);  // the component list stays
  // Control points move with their points.
  EXPECT_EQ(rec.pt4[6].x, 300);
  EXPECT_EQ(rec.pt4[6].y, 500);
}

TEST_F(Composites, NestedOffsetsAddUp) {
  EXPECT_EQ(expand(nested), Texpandresult::ok);
  ASSERT_EQ(rec.ncontours, 2);
  EXPECT_EQ(show(contour(1)), show(moved(squarepts, 10, 20)));
  EXPECT_EQ(show(contour(2)), show(moved(trianglepts, 310, 520)));
  // Both contours came from the outer glyph's only component.
  EXPECT_EQ(rec.cword[1], 1);
  EXPECT_EQ(rec.cword[2], 1);
}

TEST_F(Composites, Transforms) {
  struct Case {
    std::uint16_t glyph;
    Pts expected;
  } cases[] = {
      // Mirrored, then moved right by 500.
      {mirrored, {{500, 0}, {450, 80}, {400, 0}}},
      // Arguments that are point numbers: not moved, turned about (0,0): x' = -y, y' = x.
      {rotated, {{0, 0}, {-80, 50}, {0, 100}}},
      // A uniform scale is applied (the component is drawn at half size), about the offset.
      {scaled, {{100, 100}, {100, 150}, {150, 150}, {150, 100}}},
      {xyscaled, {{0, 0}, {0, 150}, {50, 150}, {50, 0}}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(expand(c.glyph), Texpandresult::ok) << c.glyph;
    ASSERT_EQ(rec.ncontours, 1) << c.glyph;
    EXPECT_EQ(show(contour(1)), show(c.expected)) << c.glyph;
  }
}

TEST_F(Composites, PlacingMovesPointsAndControlPointsAndTurnsHandles) {
  clearnodes(rec);
  rec.ncontours = 1;
  rec.cstart[1] = 1;
  rec.ccount[1] = 2;
  rec.npoints = 2;
  rec.pt[1] = {10, 20};
  rec.pt2[1] = {30, 40};
  rec.pt3[1] = {-5, 6};
  rec.pt4[1] = {12, 22};
  rec.pt[2] = {32000, 0};
  rec.pt4[2] = {32000, 0};
  rec.cword[1] = 1;
  rec.ncomponents = 1;
  rec.comp[1].flags = 0x0082;
  rec.comp[1].dx = 500;
  rec.comp[1].dy = 7;
  rec.comp[1].xscale = -0x4000;
  rec.comp[1].yscale = 0x4000;
  placecomponentcontour(rec, 1);
  EXPECT_EQ(show({rec.pt[1], rec.pt2[1], rec.pt3[1], rec.pt4[1]}), "(490,27)(-30,40)(5,6)(488,29)");
  EXPECT_EQ(rec.pt[2].x, -31500);  // 32000 mirrored, then moved by 500

  // A plain shift moves positions and control points and leaves handles; 16-bit wrap.
  shiftcontour(rec, 1, 1000, -1);
  EXPECT_EQ(show({rec.pt[1], rec.pt2[1], rec.pt4[1]}), "(1490,26)(-30,40)(1488,28)");
  rec.pt[2] = {32000, 0};
  shiftcontour(rec, 1, 1000, 0);
  EXPECT_EQ(rec.pt[2].x, -32536);
}

TEST_F(Composites, EmptyComponentAddsNothing) {
  EXPECT_EQ(expand(withempty), Texpandresult::ok);
  ASSERT_EQ(rec.ncontours, 1);
  EXPECT_EQ(rec.cword[1], 2);
  EXPECT_EQ(rec.ncomponents, 2);
  EXPECT_EQ(expand(beyond), Texpandresult::ok);  // a glyph ID past the font adds nothing
  ASSERT_EQ(rec.ncontours, 1);
  EXPECT_EQ(rec.cword[1], 2);
}

TEST_F(Composites, ComponentRange) {
  EXPECT_EQ(expand(three, Tcomponentrange{.first = 2, .last = 2}), Texpandresult::ok);
  ASSERT_EQ(rec.ncontours, 1);
  EXPECT_EQ(rec.cword[1], 2);
  EXPECT_EQ(show(contour(1)), show(trianglepts));
  expand(three, Tcomponentrange{.first = 3, .last = 9999});
  ASSERT_EQ(rec.ncontours, 1);
  EXPECT_EQ(rec.cword[1], 3);
  EXPECT_EQ(show(contour(1)), show(moved(squarepts, 200, 0)));
  expand(three, Tcomponentrange{.first = 3, .last = 2});
  EXPECT_EQ(rec.ncontours, 0);
}

TEST_F(Composites, CubicComponentMakesTheRecordCubic) {
  expand(pair);
  EXPECT_FALSE(rec.pscurves);
  expand(oncubic);
  EXPECT_TRUE(rec.pscurves);
  ASSERT_EQ(rec.ncontours, 1);
  EXPECT_EQ(show(contour(1)), show(squarepts));
}

TEST_F(Composites, ExpansionReplacesContoursAndClearsSelection) {
  expand(pair);
  rec.pflag[2] |= pfselected | pfctrlselected;
  rec.compflag[1] = 1;
  // Move component 2 and expand again: the old contours go, nothing stays selected.
  rec.comp[2].dx = 0;
  rec.comp[2].dy = 0;
  expandcomponents(stored, rec, pair + 1, allcomponents);
  ASSERT_EQ(rec.ncontours, 2);
  EXPECT_EQ(show(contour(2)), show(trianglepts));
  EXPECT_EQ(rec.pflag[2] & (pfselected | pfctrlselected), 0);
  EXPECT_EQ(rec.pflag[2] & pfnode, pfnode);
  EXPECT_EQ(rec.compflag[1], 0);
}

TEST_F(Composites, CyclesEnd) {
  EXPECT_EQ(expand(selfref), Texpandresult::cycle);
  ASSERT_EQ(rec.ncontours, 1);
  EXPECT_EQ(show(contour(1)), show(trianglepts));
  EXPECT_EQ(rec.cword[1], 2);

  EXPECT_EQ(expand(cyclea), Texpandresult::cycle);
  ASSERT_EQ(rec.ncontours, 2);
  EXPECT_EQ(show(contour(1)), show(trianglepts));  // cycleb without its reference back
  EXPECT_EQ(show(contour(2)), show(squarepts));

  // Expanding the other glyph of the cycle, as when it is the one opened.
  EXPECT_EQ(expand(cycleb), Texpandresult::cycle);
  ASSERT_EQ(rec.ncontours, 2);
  EXPECT_EQ(show(contour(1)), show(squarepts));
  EXPECT_EQ(show(contour(2)), show(trianglepts));
}

TEST_F(Composites, NestingStopsAtSixteenLevels) {
  // Glyphs 21..38 are composites, each holding the next at (1,1) (38: the triangle at 0,0).
  // Sixteen composite levels expand whole, every level's offset added.
  EXPECT_EQ(expand(deepchain + 2), Texpandresult::ok);
  ASSERT_EQ(rec.ncontours, 1);
  EXPECT_EQ(show(contour(1)), show(moved(trianglepts, 15, 15)));
  // Seventeen or more: the nesting limit stops the expansion, as it stops a cycle.
  EXPECT_EQ(expand(deepchain + 1), Texpandresult::cycle);
  EXPECT_EQ(rec.ncontours, 0);
  EXPECT_EQ(expand(deepchain), Texpandresult::cycle);
}

TEST_F(Composites, WideNestingIsBounded) {
  // 20 components on each of nine levels would be 20^9 loads: the load budget stops it, fast.
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(expand(wide), Texpandresult::overflow);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20));
  EXPECT_EQ(rec.ncontours, 0);
}

TEST_F(Composites, DoublingNestingStopsAtTheGlyphLimits) {
  // Level k draws 2^k squares of 5 points (the closing one counted): level 9 expands whole;
  // from level 10 on the squares that fit come, in order, and the expansion stops at the
  // contour limit instead of going through the rest of the level (2^16 squares at the top).
  EXPECT_EQ(expand(doubling + 8), Texpandresult::ok);
  EXPECT_EQ(rec.ncontours, 512);
  EXPECT_EQ(rec.npoints, 2560);
  const auto t0 = std::chrono::steady_clock::now();
  for (std::uint16_t g = doubling; g < glyphcount; ++g) {
    const Texpandresult r = expand(g);
    if (g < doubling + 9) continue;
    EXPECT_EQ(r, Texpandresult::overflow) << g;
    ASSERT_EQ(rec.ncontours, 1000) << g;
    EXPECT_EQ(rec.npoints, 5000) << g;
    // Square 1000 is the second square of the 500th pair: moved by 200, and up by one for
    // each level whose second half it lies in (bits of 499 above the pair).
    const int up = __builtin_popcount(499);
    EXPECT_EQ(show(contour(1000)), show(moved(squarepts, 200, up))) << g;
    // Each square kept was loaded once, with the levels above it: about one composite load
    // for each pair of squares.
    EXPECT_LE(lastexpansionloads(), 2u * 1000 + 2 * maxcomponentdepth) << g;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
}

TEST_F(Composites, LimitsGiveOverflow) {
  EXPECT_EQ(expand(big), Texpandresult::ok);  // a simple glyph expands to nothing new
  EXPECT_EQ(expand(twobig), Texpandresult::overflow);
  ASSERT_EQ(rec.ncontours, 1);  // the second copy does not fit in 16,000 points
  EXPECT_EQ(rec.ccount[1], 9001);
  EXPECT_EQ(rec.npoints, 9001);

  EXPECT_EQ(expand(twomany), Texpandresult::overflow);
  EXPECT_EQ(rec.ncontours, 1000);  // stops at the contour limit
  EXPECT_EQ(rec.cword[600], 1);
  EXPECT_EQ(rec.cword[601], 2);
  EXPECT_EQ(rec.npoints, 4000);
  EXPECT_EQ(stored.ncontours, 1000);
}

TEST(F2Dot14, Values) {
  struct {
    std::uint16_t v;
    double r;
  } cases[] = {{0x4000, 1.0},   {0x0000, 0.0},        {0xC000, -1.0},        {0x2000, 0.5},
               {0x7FFF, 1.999938964843750}, {0x8000, -2.0}, {0xFFFF, -0.000061035156250}};
  for (auto c : cases) EXPECT_DOUBLE_EQ(f2dot14toreal(c.v), c.r) << c.v;
}

}  // namespace
