// The stroke: the offset geometry, open paths and closed contours stroked to a width, cut
// spikes, the point limit (all or nothing) and the clean-up of near points.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/curves.h"
#include "editor/outlineops.h"
#include "editor/stroke.h"
#include "glyphfixture.h"
#include "outlinefixture.h"
#include "testsupport.h"

namespace {

constexpr std::uint8_t sel = pfnode | pfselected | pfctrlselected;

Pt S(int x, int y) { return {x, y, sel}; }
Pt U(int x, int y) { return {x, y, pfnode}; }

class Stroke : public RecordTest {
 protected:
  std::vector<TPoint> points(int c) {
    std::vector<TPoint> v;
    for (int n = 1; n <= r.ccount[c]; ++n) v.push_back(r.pt[pointindex(r, c, n)]);
    return v;
  }
};

using Pts = std::vector<TPoint>;

}  // namespace

TEST_F(Stroke, OffsetGeometry) {
  Tsegmentoffset o;
  ASSERT_TRUE(offsetsegment({0, 0}, {100, 0}, 20, o));
  // The left side of the direction of travel is +n; the width's sign does not change n.
  EXPECT_EQ(roundpoint(o.pplus), (TPoint{0, 10}));
  EXPECT_EQ(roundpoint(o.qminus), (TPoint{100, -10}));
  ASSERT_TRUE(offsetsegment({0, 0}, {0, 100}, -20, o));
  EXPECT_EQ(roundpoint(o.pplus), (TPoint{-10, 0}));
  EXPECT_FALSE(offsetsegment({5, 5}, {5, 5}, 20, o));
  EXPECT_EQ(roundpoint(o.pplus), (TPoint{5, 5}));

  struct Case {
    Trealpoint a1, a2, b1, b2;
    TPoint want;
  } cases[] = {
      {{0, 10}, {100, 10}, {90, 0}, {90, 100}, {90, 10}},     // a mitre
      {{0, 10}, {100, 10}, {100, 10}, {200, 10}, {100, 10}},  // collinear: the middle
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, {5, 5}},           // crossing
      {{0, 0}, {0, 10}, {5, 0}, {5, 10}, {2, 5}},             // both vertical: the middle
      {{0, 0}, {100, 1}, {0, 2}, {100, 3}, {50, 2}},          // parallel: the middle
      {{0, 0}, {100, 1}, {0, 1}, {100, 1.999}, {50, 1}},      // meeting beyond 32,000
  };
  for (const Case &c : cases) {
    TPoint p = lineintersect(c.a1, c.a2, c.b1, c.b2);
    EXPECT_EQ(p, c.want) << c.a1.x << "," << c.a1.y << " " << c.b2.x << "," << c.b2.y;
  }

  EXPECT_LT(turncross({0, 0}, {100, 0}, {100, 100}, {100, 0}), 0);  // a left turn
  EXPECT_GT(turncross({0, 0}, {100, 0}, {100, -100}, {100, 0}), 0);
  EXPECT_EQ(extendpoint({0, 0}, {10, 0}, 28), (TPoint{38, 0}));
  EXPECT_EQ(extendpoint({0, 0}, {30, 40}, 10), (TPoint{36, 48}));
  // No direction to extend along: the end point itself, not a division by zero.
  EXPECT_EQ(extendpoint({7, 9}, {7, 9}, 28), (TPoint{7, 9}));
}

TEST_F(Stroke, AnOpenLineBecomesARectangleAroundIt) {
  buildoutline(r, {{S(0, 0), S(100, 0)}}, true);
  ASSERT_TRUE(strokeselection(r, 20, 1));
  EXPECT_EQ(points(1), (Pts{{0, 10}, {100, 10}, {100, -10}, {0, -10}, {0, 10}}));
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(r.pflag[i], sel) << i;
  EXPECT_TRUE(r.pscurves);
  EXPECT_EQ(std::llabs(contourarea2(r, 1)), 2 * 100 * 20);

  // Width 0 only doubles the path back on itself.
  buildoutline(r, {{S(0, 0), S(100, 0), S(100, 50)}});
  ASSERT_TRUE(strokeselection(r, 0, 1));
  EXPECT_EQ(points(1), (Pts{{0, 0}, {100, 0}, {100, 50}, {100, 50}, {100, 0}, {0, 0}, {0, 0}}));
}

TEST_F(Stroke, ASquareGrowsOrShrinksByHalfTheWidth) {
  // Anticlockwise: the left of the direction of travel is the inside.
  const Contour square{S(0, 0), S(100, 0), S(100, 100), S(0, 100), S(0, 0)};
  struct Case {
    std::int16_t w;
    Pts want;
  } cases[] = {
      {20, {{10, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10}}},
      {-20, {{-10, -10}, {110, -10}, {110, 110}, {-10, 110}, {-10, -10}}},
      {-2, {{-1, -1}, {101, -1}, {101, 101}, {-1, 101}, {-1, -1}}},
  };
  for (const Case &c : cases) {
    buildoutline(r, {square});
    ASSERT_TRUE(strokeselection(r, c.w, 1)) << c.w;
    EXPECT_EQ(points(1), c.want) << c.w;
  }
}

TEST_F(Stroke, ASharpCornerIsCutOnItsOuterSideOnly) {
  // A thin triangle, anticlockwise; its corner at (200, 20) is about 11 degrees.
  const Contour thin{S(0, 0), S(200, 20), S(0, 40), S(0, 0)};
  buildoutline(r, {thin});
  ASSERT_TRUE(strokeselection(r, -20, 1));  // outwards
  ASSERT_EQ(r.ccount[1], 5);
  // Two points stand for the corner, each on one offset line and about 28 along it.
  TPoint a = r.pt[2], b = r.pt[3];
  EXPECT_FALSE(samepoint(a, b));
  for (TPoint p : {a, b}) {
    EXPECT_GT(p.x, 200);
    EXPECT_LE(nodedistance(p, {200, 20}), 31);
    EXPECT_GE(nodedistance(p, {200, 20}), 28);
  }
  EXPECT_LT(a.y, 20);
  EXPECT_GT(b.y, 20);

  buildoutline(r, {thin});
  ASSERT_TRUE(strokeselection(r, 20, 1));  // inwards: one point, drawn in to 1.4 w
  ASSERT_EQ(r.ccount[1], 4);
  EXPECT_EQ(nodedistance(r.pt[2], {200, 20}), 28);
  EXPECT_LT(r.pt[2].x, 200);
}

TEST_F(Stroke, HandlesFollowTheChordLength) {
  // A circle-like closed contour of four nodes with handles: stroked outwards by 10 on a radius
  // of 100 the handles grow by about a tenth.
  auto h = [](int x, int y, TPoint in, TPoint out) { return Pt{x, y, sel, in, out, {0, 0}}; };
  buildoutline(
      r,
      {{h(100, 0, {0, -55}, {0, 55}), h(0, 100, {55, 0}, {-55, 0}), h(-100, 0, {0, 55}, {0, -55}),
        h(0, -100, {-55, 0}, {55, 0}), h(100, 0, {0, -55}, {0, 55})}},
      true);
  ASSERT_TRUE(strokeselection(r, -20, 1));
  ASSERT_EQ(r.ccount[1], 5);
  EXPECT_EQ(r.pt[1], (TPoint{110, 0}));
  EXPECT_EQ(r.pt[2], (TPoint{0, 110}));
  EXPECT_EQ(r.pt2[1], (TPoint{0, 61}));
  EXPECT_EQ(r.pt3[2], (TPoint{61, 0}));
  EXPECT_EQ(r.pt2[5], r.pt2[1]);  // the closing point takes the first point's out-handle
  EXPECT_TRUE(r.pflag[1] & pfsmooth);
}

TEST_F(Stroke, WhatIsNotStroked) {
  // One point; a contour without a selected point.
  buildoutline(r, {{S(5, 5)}, {U(0, 0), U(100, 0)}});
  snapshot();
  EXPECT_FALSE(strokeselection(r, 20, 1));
  EXPECT_TRUE(unchanged());
  // A composite: its contours are only the components' expansion, which the commit drops.
  buildoutline(r, {{S(0, 0), S(100, 0)}});
  r.ncomponents = 1;
  r.comp[1].flags = compxy;
  snapshot();
  EXPECT_FALSE(strokeselection(r, 20, 1));
  EXPECT_FALSE(strokeoutline(r, 20, 1, true));
  EXPECT_TRUE(unchanged());
}

TEST_F(Stroke, APathThatWouldPassThePointLimitLeavesEverythingAsItWas) {
  // The first path fits; the second (8,000 points, doubled back to 16,001) does not.
  Contour big;
  for (int i = 0; i < 8000; ++i) big.push_back(S((i % 500) * 5, (i / 500) * 5));
  buildoutline(r, {{S(0, -50), S(100, -50)}, big});
  snapshot();
  EXPECT_FALSE(strokeselection(r, 20, 1));
  EXPECT_TRUE(unchanged());
  EXPECT_FALSE(strokeoutline(r, 20, 1, true));
  EXPECT_TRUE(unchanged());
  // A sharp zigzag doubles back within the limit, but its cut corners would pass it.
  Contour zigzag;
  for (int i = 0; i < 6000; ++i) zigzag.push_back(S(i * 5 % 30000, (i % 2) * 200));
  buildoutline(r, {zigzag});
  snapshot();
  EXPECT_FALSE(strokeselection(r, 20, 1));
  EXPECT_TRUE(unchanged());
  // Without the second the first is stroked.
  buildoutline(r, {{S(0, -50), S(100, -50)}, big});
  for (int i = r.cstart[2]; i < r.cstart[2] + 8000; ++i) r.pflag[i] = pfnode;
  EXPECT_TRUE(strokeselection(r, 20, 1));
  EXPECT_EQ(r.ccount[1], 5);
}

TEST_F(Stroke, NearPointsAreMergedOnContoursOfMoreThanFourPoints) {
  buildoutline(r, {{S(0, 0), S(100, 0), S(102, 0), S(100, 100), S(0, 100), S(0, 0)},
                   {S(0, 200), S(2, 200), S(0, 300), S(0, 200)},
                   {U(0, 400), U(100, 400), U(101, 400), U(100, 500), U(0, 500), U(0, 400)}});
  EXPECT_TRUE(mergenearselected(r, 1));
  EXPECT_EQ(points(1), (Pts{{0, 0}, {101, 0}, {100, 100}, {0, 100}, {0, 0}}));
  EXPECT_EQ(r.ccount[2], 4);  // four points: both stay
  EXPECT_EQ(r.ccount[3], 6);  // nothing selected there

  // The last point merged into the closing one, the first point keeping its place, and the
  // merge stopping at four points.
  buildoutline(r, {{S(0, 0), S(1, 0), S(100, 0), S(100, 100), S(1, 1), S(0, 0)}});
  EXPECT_TRUE(mergenearpoints(r, 1));
  EXPECT_EQ(points(1), (Pts{{0, 0}, {100, 0}, {100, 100}, {0, 0}}));
  // The STROKE action merges first; a width of 0 on a closed contour changes nothing else.
  buildoutline(r, {{S(0, 0), S(100, 0), S(102, 0), S(100, 100), S(0, 100), S(0, 0)}});
  EXPECT_TRUE(strokeoutline(r, 0, 1, false));
  EXPECT_EQ(r.ccount[1], 5);
}
