// Smooth, straighten and connect on the records they are given.
#include <gtest/gtest.h>

#include "editor/outlineops.h"
#include "editor/touchup.h"
#include "outlinefixture.h"
#include "testsupport.h"

namespace {

constexpr TPoint Z{0, 0};
constexpr std::uint8_t both = pfselected | pfctrlselected;

Pt S(int x, int y, TPoint in = Z, TPoint out = Z) {
  return {x, y, std::uint8_t(pfnode | both), in, out, Z};
}
Pt U(int x, int y, TPoint in = Z, TPoint out = Z) { return {x, y, pfnode, in, out, Z}; }

class Touchup : public RecordTest {
 protected:
  int at(int c, int n) { return pointindex(r, c, n); }
};

}  // namespace

TEST_F(Touchup, SmoothHandles) {
  struct Case {
    TPoint a, b, c, in, out;
  } cases[] = {
      {{0, 0}, {100, 0}, {200, 0}, {-38, 0}, {38, 0}},      // 37.5 rounds to 38
      {{0, 0}, {100, 0}, {100, 300}, {-9, -28}, {28, 84}},  // split by the segment lengths
      {{5, 5}, {5, 5}, {5, 5}, Z, Z},                       // nothing to follow
  };
  for (const Case &c : cases) {
    TPoint in{1, 1}, out{1, 1};
    smoothhandles(c.a, c.b, c.c, in, out);
    EXPECT_EQ(in, c.in) << c.b.x << "," << c.b.y;
    EXPECT_EQ(out, c.out) << c.b.x << "," << c.b.y;
  }
}

TEST_F(Touchup, SmoothTheSelectedNodes) {
  // Open: the two ends are never smoothed.
  buildoutline(r, {{S(0, 0), S(100, 0), S(200, 0)}});
  smoothoutline(r, 1, false);
  EXPECT_EQ(r.pt3[2], (TPoint{-38, 0}));
  EXPECT_EQ(r.pt2[2], (TPoint{38, 0}));
  EXPECT_TRUE(r.pflag[2] & pfsmooth);
  EXPECT_EQ(r.pt2[1], Z);
  EXPECT_EQ(r.pt3[3], Z);
  EXPECT_FALSE(r.pflag[1] & pfsmooth);
  EXPECT_TRUE(r.pscurves);

  // A node whose previous point is not selected gets only its out-handle and no smooth flag.
  buildoutline(r, {{U(0, 0), S(100, 0), S(200, 0), S(300, 0)}});
  smoothoutline(r, 1, false);
  EXPECT_EQ(r.pt3[2], Z);
  EXPECT_EQ(r.pt2[2], (TPoint{38, 0}));
  EXPECT_FALSE(r.pflag[2] & pfsmooth);

  // Closed: point 1 is smoothed too and the closing point takes its handles; `all` needs no
  // selection.
  buildoutline(r, {{U(0, 0), U(100, 0), U(100, 100), U(0, 100), U(0, 0)}});
  smoothoutline(r, 1, true);
  EXPECT_EQ(r.pt2[1], (TPoint{19, -19}));
  EXPECT_EQ(r.pt3[1], (TPoint{-19, 19}));
  EXPECT_EQ(r.pt2[5], r.pt2[1]);
  EXPECT_EQ(r.pt3[5], r.pt3[1]);
  EXPECT_TRUE(r.pflag[3] & pfsmooth);
}

TEST_F(Touchup, StraightenNodes) {
  const TPoint h{30, 30};
  // Two selected neighbours: the segment between them becomes a line; a selected node next to
  // an unselected one keeps that segment.
  buildoutline(r, {{S(0, 0, Z, h), S(100, 0, h, h), U(200, 0, h, h), U(300, 0, h, Z)}}, true);
  r.pflag[1] |= pfctrl;
  r.pflag[2] |= pfctrl;
  ASSERT_TRUE(straightenoutline(r, 1, false));
  EXPECT_EQ(r.pt2[1], Z);
  EXPECT_EQ(r.pt3[2], Z);
  EXPECT_EQ(r.pflag[1] & (pfnode | pfctrl), pfnode);
  EXPECT_EQ(r.pt2[2], h);  // towards the unselected node
  EXPECT_EQ(r.pt3[3], h);
  EXPECT_TRUE(r.pflag[2] & pfnode);
}

TEST_F(Touchup, StraightenControlPoints) {
  // TrueType points: an implied point moves onto its control point; an on-curve point with a
  // selected control point gains an on-curve point there.
  Pt implied{50, 50, std::uint8_t(pfctrl | pfctrlselected), Z, Z, {40, 90}};
  Pt oncurve{100, 0, std::uint8_t(pfnode | pfctrl | pfctrlselected), Z, Z, {150, 60}};
  buildoutline(r, {{Pt{0, 0, std::uint8_t(pfnode | pfctrl), Z, Z, {20, 80}}, implied, oncurve,
                    U(200, 0), U(0, 0)}});
  ASSERT_TRUE(straightenoutline(r, 2, false));
  ASSERT_EQ(r.ccount[1], 6);
  EXPECT_EQ(r.pt[2], (TPoint{40, 90}));
  EXPECT_EQ(r.pflag[2] & (pfnode | pfctrl), pfnode);
  EXPECT_EQ(r.pflag[3] & (pfnode | pfctrl), pfnode);
  EXPECT_EQ(r.pt[4], (TPoint{150, 60}));
  EXPECT_TRUE(r.pflag[4] & pfnode);
  EXPECT_EQ(r.pt[5], (TPoint{200, 0}));

  // At the point limit nothing is added and nothing changes.
  std::vector<Contour> full{
      {Pt{0, 0, std::uint8_t(pfnode | pfctrl | pfctrlselected), Z, Z, {5, 5}}}};
  Contour rest;
  for (int i = 0; i < 15999; ++i) rest.push_back(U(i % 1000, i / 1000 + 10));
  full.push_back(rest);
  buildoutline(r, full);
  snapshot();
  EXPECT_FALSE(straightenoutline(r, 2, false));
  EXPECT_TRUE(unchanged());
}

TEST_F(Touchup, Connect) {
  // The last point 3 units from its own first point closes the contour when the tolerance is
  // above 3.
  const Contour open{S(0, 0), S(100, 0), S(100, 100), S(3, 0)};
  buildoutline(r, {open});
  EXPECT_FALSE(connectcontours(r, 3));
  EXPECT_TRUE(connectcontours(r, 4));
  EXPECT_TRUE(contourclosed(r, 1));
  EXPECT_EQ(r.ccount[1], 4);

  // Two open contours whose end and start lie within the tolerance become one with m - 1 more
  // points; the joined contour keeps its old last point's in-handle, the rest comes from the
  // other contour. An earlier contour joined to a later one: the numbers follow.
  buildoutline(r,
               {{U(500, 500), U(600, 500)},
                {S(200, 0, Z, {1, 1}), S(300, 0), S(300, 100)},
                {S(0, 0, {7, 7}), S(100, 0), S(198, 2, {9, 9}, {2, 2})}},
               true);
  EXPECT_TRUE(connectcontours(r, 6));
  ASSERT_EQ(r.ncontours, 2);
  EXPECT_EQ(r.ccount[2], 5);
  EXPECT_EQ(r.pt[at(2, 3)], (TPoint{200, 0}));
  EXPECT_EQ(r.pt3[at(2, 3)], (TPoint{9, 9}));
  EXPECT_EQ(r.pt2[at(2, 3)], (TPoint{1, 1}));
  EXPECT_EQ(r.pt[at(2, 5)], (TPoint{300, 100}));
  EXPECT_EQ(r.ccount[1], 2);

  // A closed contour has no end to continue from; unselected ends are left alone.
  buildoutline(r, {{S(0, 0), S(100, 0)},
                   {S(101, 0), S(200, 0), S(200, 100), S(101, 0)},
                   {U(300, 0), U(400, 0)},
                   {U(402, 0), U(500, 0)}});
  snapshot();
  EXPECT_FALSE(connectcontours(r, 6));
  EXPECT_TRUE(unchanged());
}
