#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>

#include "editor/curves.h"
#include "editor/outlineops.h"
#include "model/codec.h"
#include "model/outlinebuild.h"
#include "outlinefixture.h"
#include "testsupport.h"

namespace {

constexpr TPoint Z{0, 0};

// A closed square, corner nodes only.
Contour square(int x, int y, int s) { return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}, {x, y}}; }

// Points with a given flag.
Pt P(int x, int y, std::uint8_t f = pfnode) { return {x, y, f}; }
Pt Pc(int x, int y, std::uint8_t f, TPoint ctrl) { return {x, y, f, Z, Z, ctrl}; }
Pt Ph(int x, int y, TPoint in, TPoint out, std::uint8_t f = pfnode) { return {x, y, f, in, out, Z}; }

// A record filled to the point limit: one contour of `points` points and, when asked, more
// contours of one point each up to `contours`.
void fillrecord(Tnodes &rec, int points, int contours = 1) {
  std::vector<Contour> cs;
  Contour big;
  for (int i = 0; i < points - (contours - 1); ++i) big.push_back(P(i % 1000, i / 1000));
  cs.push_back(big);
  for (int k = 1; k < contours; ++k) cs.push_back({P(k, -k)});
  buildoutline(rec, cs);
}

class OutlineOps : public RecordTest {};

}  // namespace

// ---- Indices and stepping ----

TEST_F(OutlineOps, SteppingStaysInsideItsContour) {
  // Contour 1: a closed triangle; 2: open, three points; 3: one point (the pen's fresh contour);
  // 4: a closed square.
  buildoutline(r, {{P(0, 0), P(10, 0), P(5, 9), P(0, 0)}, {P(20, 0), P(30, 0), P(40, 5)}, {P(50, 50, pfnewcontour)},
                   square(100, 100, 10)});
  ASSERT_TRUE(outlineok(r));
  struct Case {
    int c, n, prev, next, nextindex;
  } cases[] = {
      {1, 1, 3, 2, 2},  {1, 3, 2, 1, 4},  {1, 4, 3, 1, 2},   // closed: point 1 and the closing point are one node
      {2, 1, 6, 6, 6},  {2, 2, 5, 5, 7},  {2, 3, 6, 5, 7},   // open: the last point stays
      {3, 1, 8, 8, 8},                                        // one point: never the contour before
      {4, 1, 12, 10, 10}, {4, 4, 11, 9, 13}, {4, 5, 12, 9, 10},
  };
  for (auto &k : cases) {
    EXPECT_EQ(prevpoint(r, k.c, k.n), k.prev) << k.c << "/" << k.n;
    EXPECT_EQ(nextpoint(r, k.c, k.n), k.next) << k.c << "/" << k.n;
    EXPECT_EQ(nextpointindex(r, k.c, k.n), k.nextindex) << k.c << "/" << k.n;
  }
  EXPECT_EQ(pointindex(r, 4, 2), 10);
  EXPECT_EQ(pointindex(r, 2, 3), 7);
  EXPECT_EQ(prevpoint(r, 0, 1), 0);
  EXPECT_EQ(nextpoint(r, 5, 1), 0);
  EXPECT_TRUE(contourclosed(r, 1));
  EXPECT_FALSE(contourclosed(r, 2));
  EXPECT_TRUE(contourclosed(r, 3));
  EXPECT_FALSE(contourclosed(r, 9));
}

TEST_F(OutlineOps, FlagTestsAndSelectionQueries) {
  buildoutline(r, {{P(0, 0, pfnode | pfsmooth), Pc(1, 1, pfctrl | pfctrlselected, {5, 5}), P(2, 2)},
                   {P(10, 10), P(11, 11, pfnode | pfselected)}});
  EXPECT_TRUE(issmooth(r, 1));
  EXPECT_TRUE(hasctrlpoint(r, 2));
  EXPECT_FALSE(isnode(r, 2));
  EXPECT_FALSE(isnode(r, 0));
  EXPECT_FALSE(contourselected(r, 1, selpoints));
  EXPECT_TRUE(contourselected(r, 1, selpointsandctrl));
  EXPECT_TRUE(contourselected(r, 2, selpoints));
  EXPECT_TRUE(anyselected(r, selpoints));
  clearselection(r);
  EXPECT_FALSE(anyselected(r, selpointsandctrl));
  EXPECT_EQ(r.pflag[1], pfnode | pfsmooth);  // keeps the node, control and smooth bits
  EXPECT_EQ(r.pflag[2], pfctrl);
}

// ---- Rectangles and bounds ----

TEST_F(OutlineOps, Rectangles) {
  Trect a{0, 0, 0, 0}, b{-5, 2, 10, 20};
  EXPECT_TRUE(rectempty(a));
  EXPECT_EQ(unionrect(a, b).xmin, -5);
  Trect u = unionrect(b, a);  // an all-zero rectangle adds nothing on either side
  EXPECT_EQ(u.xmin, -5);
  EXPECT_EQ(u.ymin, 2);
  u = unionrect(b, Trect{20, -3, 25, 4});
  EXPECT_EQ(u.xmax, 25);
  EXPECT_EQ(u.ymin, -3);
  Trect p = pointrect({3, 4});
  extendrect(p, {-1, 10});
  EXPECT_EQ(p.xmin, -1);
  EXPECT_EQ(p.ymax, 10);
  EXPECT_TRUE(rectsoverlap(b, Trect{10, 20, 30, 30}));  // closed: a shared corner counts
  EXPECT_FALSE(rectsoverlap(b, Trect{11, 20, 30, 30}));
  EXPECT_TRUE(pointinrect({10, 20}, b));
  EXPECT_FALSE(pointinrect({10, 21}, b));
  Trect g = inflaterect(b, 2);
  EXPECT_EQ(g.xmin, -7);
  EXPECT_EQ(g.ymax, 22);
}

TEST_F(OutlineOps, BoundsRulesQuadraticAndCubic) {
  // Quadratic: node (0,0) with control point (50,200), implied point far out at (300,-300)
  // with control point (100,100), node (200,0).
  buildoutline(r, {{Pc(0, 0, pfnode | pfctrl, {50, 200}), Pc(300, -300, pfctrl, {100, 100}), P(200, 0)}});
  Trect all = contourbounds(r, 1);
  EXPECT_EQ(all.xmax, 300);  // every point counts here
  EXPECT_EQ(all.ymin, -300);
  Trect nodes = contourboundsnoimplied(r, 1);
  EXPECT_EQ(nodes.xmax, 200);  // implied points do not count, control points do
  EXPECT_EQ(nodes.ymin, 0);
  EXPECT_EQ(nodes.ymax, 200);
  Tbound b = outlinebounds(r);
  EXPECT_EQ(b.top, 200);
  EXPECT_EQ(b.bottom, 0);
  EXPECT_EQ(b.right, 200);
  EXPECT_EQ(b.left, 0);

  // Cubic: the absolute handle ends count; a contour bounded by exactly (0,0,0,0) adds nothing.
  buildoutline(r, {{Ph(10, 10, {-30, 0}, {0, 50}), Ph(100, 10, {0, 0}, {5, 0})}, {P(0, 0)}}, true);
  b = outlinebounds(r);
  EXPECT_EQ(b.left, -20);
  EXPECT_EQ(b.top, 60);
  EXPECT_EQ(b.right, 105);
  EXPECT_EQ(b.bottom, 10);
  // What a save writes: the handle ends of the segment drawn (the first node's out-handle up to
  // y = 60, the second node's in-handle at the node), the lone point not at all; the first node's
  // in-handle and the last one's out-handle draw nothing.
  b = savedbounds(r, true);
  EXPECT_EQ(b.left, 10);
  EXPECT_EQ(b.top, 60);
  EXPECT_EQ(b.right, 100);
  EXPECT_EQ(b.bottom, 10);
  // A closed contour of two (one point drawn twice) is not kept either, whatever its handles.
  buildoutline(
      r, {square(0, 0, 10), {Ph(500, 500, {0, 0}, {0, 0}), Ph(500, 500, {0, 0}, {-900, 0})}}, true);
  b = savedbounds(r, true);
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.right, 10);
  r.pscurves = false;
  b = savedbounds(r, false);
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.top, 10);

  buildoutline(r, {});
  EXPECT_EQ(savedbounds(r, true).left | savedbounds(r, false).top, 0);
  b = outlinebounds(r);
  EXPECT_EQ(b.top | b.bottom | b.left | b.right, 0);

  // Sides beyond 16 bits are cut.
  buildoutline(r, {{P(40000, 0), P(40001, 1)}});
  EXPECT_EQ(outlinebounds(r).right, cut16(40001));
}

TEST_F(OutlineOps, SelectionBounds) {
  buildoutline(r, {square(0, 0, 10), square(100, 100, 10), {Pc(-50, -50, pfnode | pfctrl | pfctrlselected, {-60, -70})}});
  EXPECT_TRUE(rectempty(selectionbounds(r)) == false);  // contour 3's control point is selected
  Trect s = selectionbounds(r);
  EXPECT_EQ(s.xmin, -60);
  EXPECT_EQ(s.ymin, -70);
  EXPECT_EQ(s.xmax, -50);
  selectcontour(r, 2);
  s = selectionbounds(r);
  EXPECT_EQ(s.xmax, 110);
  clearselection(r);
  EXPECT_TRUE(rectempty(selectionbounds(r)));
}

// ---- Moving and transforming ----

TEST_F(OutlineOps, MoveSelectedAndWhole) {
  buildoutline(r, {{Pc(0, 0, pfnode | pfselected | pfctrl, {5, 5}), Pc(10, 0, pfnode | pfctrl | pfctrlselected, {15, 5}),
                    P(20, 0)}},
               true);
  moveselected(r, 3, -4);
  EXPECT_EQ(r.pt[1], (TPoint{3, -4}));
  EXPECT_EQ(r.pt4[1], (TPoint{5, 5}));
  EXPECT_EQ(r.pt[2], (TPoint{10, 0}));
  EXPECT_EQ(r.pt4[2], (TPoint{18, 1}));
  moveoutline(r, 1, 1);
  EXPECT_EQ(r.pt[3], (TPoint{21, 1}));
  EXPECT_EQ(r.pt4[1], (TPoint{6, 6}));
  EXPECT_TRUE(outlineok(r));

  // A composite moves its components' offsets (big-endian words), selected ones only.
  r.ncomponents = 2;
  r.comp[1].dx = 100;
  r.comp[1].dy = -5;
  r.comp[2].dx = 7;
  r.compflag[2] = 1;
  moveselected(r, 10, 20);
  EXPECT_EQ(int(r.comp[1].dx), 100);
  EXPECT_EQ(int(r.comp[2].dx), 17);
  EXPECT_EQ(int(r.comp[2].dy), 20);
  EXPECT_EQ(r.pt[3], (TPoint{21, 1}));  // the points stay
  EXPECT_TRUE(moveoutline(r, -100, 32742));
  EXPECT_EQ(int(r.comp[1].dx), 0);
  EXPECT_EQ(int(r.comp[1].dy), 32737);
  EXPECT_EQ(int(r.comp[2].dy), 32762);
}

TEST_F(OutlineOps, MovesPastTheCoordinateRangeAreRefusedWhole) {
  // Quadratic: a node at 32000 and a control point beyond it at 32700; cubic: a handle end.
  auto quadratic = [&] {
    buildoutline(r, {{Pc(0, 0, pfnode | pfctrl, {100, 50}),
                      Pc(32000, 0, pfnode | pfctrl | pfselected, {32700, 0}), P(0, 0)}});
  };
  auto cubic = [&] {
    buildoutline(r, {{Ph(0, 0, Z, Z), Ph(32000, 32000, {0, 700}, Z, pfnode | pfselected), P(0, 0)}},
                 true);
  };
  struct Case {
    const char *what;
    std::function<void()> build;
    bool selected;
    std::int32_t dx, dy;
    bool fits;
  };
  const Case cases[] = {
      {"quadratic, to the edge", quadratic, false, 67, 0, true},
      {"quadratic, its control point past it", quadratic, false, 68, 0, false},
      {"quadratic, far the other way", quadratic, false, -40000, 0, false},
      {"quadratic, selected node only", quadratic, true, 767, 0, true},
      {"quadratic, selected node past it", quadratic, true, 768, 0, false},
      {"cubic, the handle end past it", cubic, true, 0, 68, false},
      {"cubic, the handle end to the edge", cubic, true, 0, 67, true},
      {"cubic, down is fine", cubic, true, 0, -32, true},
      {"cubic, whole outline", cubic, false, 0, 32767, false},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    k.build();
    auto was = newrecord();
    copynodes(*was, r);
    const bool moved = k.selected ? moveselected(r, k.dx, k.dy) : moveoutline(r, k.dx, k.dy);
    EXPECT_EQ(moved, k.fits);
    EXPECT_EQ(movefits(*was, k.dx, k.dy, k.selected), k.fits);
    if (!k.fits) {
      EXPECT_TRUE(sameglyphoutline(r, *was));
    }
    EXPECT_TRUE(outlinefits(r));
  }

  // Component offsets: the selected ones, or all of them, and nothing when one would leave.
  buildoutline(r, {});
  r.ncomponents = 2;
  r.comp[1].dx = 32000;
  r.comp[2].dx = -100;
  r.compflag[2] = 1;
  EXPECT_TRUE(moveselected(r, 800, 0));
  EXPECT_EQ(int(r.comp[2].dx), 700);
  EXPECT_FALSE(moveoutline(r, 800, 0));
  EXPECT_EQ(int(r.comp[1].dx), 32000);
  EXPECT_EQ(int(r.comp[2].dx), 700);
  EXPECT_FALSE(moveselected(r, 0, -32769));
  EXPECT_EQ(int(r.comp[2].dy), 0);
}

TEST_F(OutlineOps, Transforms) {
  // Rotating by 90 degrees (t = pi/180 (360 - 90)) moves (100, 0) about (0, 0) to (0, -100).
  double t = std::numbers::pi / 180.0 * 270.0;
  Ttrans rot{std::cos(t), -std::sin(t), std::sin(t), std::cos(t)};
  EXPECT_EQ(transformpoint({100, 0}, rot, Z), (TPoint{0, -100}));
  Ttrans half{0.5, 0, 0, 0.5};
  EXPECT_EQ(transformpoint({3, 5}, half, Z), (TPoint{2, 2}));    // 1.5 -> 2, 2.5 -> 2
  EXPECT_EQ(transformpoint({13, 5}, half, {10, 0}), (TPoint{12, 2}));
  Ttrans big{3, 0, 0, 1};
  // Kept in 32 bits, so the caller's range check sees it.
  EXPECT_EQ(transformpoint({20000, 0}, big, Z), (TPoint{60000, 0}));
  EXPECT_FALSE(rectfits(pointrect(transformpoint({20000, 0}, big, Z)), 0, 0));

  buildoutline(r, {{{10, 10, pfnode | pfselected, {-2, 0}, {4, 2}, {20, 20}}, {30, 10, pfnode, {1, 1}, {1, 1}, {40, 40}},
                    {10, 10, pfnode | pfctrlselected, Z, Z, {50, 50}}}});
  auto src = newrecord();
  copynodes(*src, r);
  Ttrans dbl{2, 0, 0, 2};
  transformoutline(*src, r, dbl, {10, 10});
  EXPECT_EQ(r.pt[1], (TPoint{10, 10}));
  EXPECT_EQ(r.pt2[1], (TPoint{8, 4}));   // handles about (0, 0)
  EXPECT_EQ(r.pt3[1], (TPoint{-4, 0}));
  EXPECT_EQ(r.pt4[1], (TPoint{20, 20}));  // control point not selected
  EXPECT_EQ(r.pt[2], (TPoint{30, 10}));   // not selected
  EXPECT_EQ(r.pt4[3], (TPoint{90, 90}));
  transformcontour(*src, r, 1, dbl, Z);
  EXPECT_EQ(r.pt[2], (TPoint{60, 20}));
  EXPECT_EQ(r.pt4[2], (TPoint{80, 80}));
  EXPECT_EQ(r.pt3[2], (TPoint{2, 2}));
  EXPECT_TRUE(outlineok(r));
}

// ---- Handles and the quadratic model ----

TEST_F(OutlineOps, HandlesAndControlPoints) {
  buildoutline(r, {{Ph(10, 10, {30, 40}, {13, -3}), P(20, 20), P(10, 10)}});
  relativeinhandle(r, 1);
  EXPECT_EQ(r.pt3[1], (TPoint{20, 30}));
  setouthandle(r, 2, {25, 10});
  EXPECT_EQ(r.pt2[2], (TPoint{5, -10}));
  setinhandle(r, 2, {0, 0});
  EXPECT_EQ(r.pt3[2], (TPoint{-20, -20}));
  relativeouthandle(r, 3);
  EXPECT_EQ(r.pt2[3], (TPoint{-10, -10}));

  // pt + round(pt2 * 3 / 2): 13 -> 19.5 -> 20, -3 -> -4.5 -> -4.
  ctrlfromhandle(r, 1, 1);
  EXPECT_EQ(r.pt4[1], (TPoint{30, 6}));
  // Point 1 of a closed contour: the control point before it is that of point ccount - 1.
  r.pt3[1] = {-3, 5};  // -4.5 -> -4, 7.5 -> 8
  ctrlfromprevhandle(r, 1, 1);
  EXPECT_EQ(r.pt4[2], (TPoint{6, 18}));
  // Cubic mode: the closing point takes point 1's in-handle instead.
  r.pscurves = true;
  ctrlfromhandle(r, 1, 1);
  EXPECT_EQ(r.pt4[1], (TPoint{30, 6}));
  ctrlfromprevhandle(r, 1, 1);
  EXPECT_EQ(r.pt3[3], (TPoint{-3, 5}));

  // A contour of one point has no point before it: nothing outside it changes.
  buildoutline(r, {square(0, 0, 10), {Ph(50, 50, {9, 9}, Z)}});
  snapshot();
  ctrlfromprevhandle(r, 2, 1);
  EXPECT_TRUE(unchanged());
}

TEST_F(OutlineOps, UpdateContourRebuildsImpliedPointsAndHandles) {
  // on (0,0) ctrl (30,90); implied, ctrl (90,90); on (120,0) ctrl (150,-60); closing (0,0).
  buildoutline(r, {{Pc(0, 0, pfnode | pfctrl, {30, 90}), Pc(999, 999, pfctrl, {90, 90}),
                    Pc(120, 0, pfnode | pfctrl, {150, -61}), P(0, 0)}});
  updatecontour(r, 1);
  ASSERT_TRUE(outlineok(r));
  EXPECT_EQ(r.pt[2], (TPoint{60, 90}));  // halfway between the two control points
  // Handles: 2/3 of the way to the control points, rounded.
  EXPECT_EQ(r.pt2[1], (TPoint{20, 60}));
  EXPECT_EQ(r.pt3[2], (TPoint{-20, 0}));
  EXPECT_EQ(r.pt2[2], (TPoint{20, 0}));
  EXPECT_EQ(r.pt3[3], (TPoint{-20, 60}));
  EXPECT_EQ(r.pt2[3], (TPoint{20, -41}));  // 2/3 of -61 = -40.67
  EXPECT_EQ(r.pt3[4], (TPoint{100, -41}));  // (150 - 0) * 2 / 3, (-61) * 2 / 3
  // Closed, and the point before the closing point carries a control point: point 1's
  // in-handle points at it.
  EXPECT_EQ(r.pt3[1], (TPoint{100, -41}));

  // Cubic outlines are left alone.
  buildoutline(r, {{Ph(0, 0, Z, {5, 5}), P(10, 0)}}, true);
  snapshot();
  updateoutline(r);
  EXPECT_TRUE(unchanged());
}

TEST_F(OutlineOps, UpdateContourNeverReachesOutsideTheContour) {
  // An implied first point of a closed contour takes the control point before its closing point.
  buildoutline(r, {square(500, 500, 10),
                   {Pc(0, 0, pfctrl, {-20, 0}), Pc(50, 0, pfnode | pfctrl, {100, 20}), Pc(100, 50, pfctrl, {20, 100}),
                    Pc(0, 0, pfctrl, {-20, 0})}});
  updatecontour(r, 2);
  EXPECT_EQ(r.pt[6], (TPoint{-20 + (20 - -20) / 2, 0 + (100 - 0) / 2}));
  // One point: nothing of the contour before it is read or written.
  buildoutline(r, {square(0, 0, 10), {Pc(77, 77, pfctrl, {7, 7})}});
  auto other = newrecord();
  copynodes(*other, r);
  updatecontour(r, 2);
  EXPECT_EQ(r.pt[6], (TPoint{77, 77}));
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(r.pt2[i], other->pt2[i]) << i;
  EXPECT_TRUE(outlineok(r));
}

TEST_F(OutlineOps, UpdateImpliedRun) {
  // node, implied, implied, node: the first implied point was dragged.
  buildoutline(r, {{Pc(0, 0, pfnode | pfctrl, {0, 90}), Pc(40, 100, pfctrl, {80, 110}), Pc(110, 100, pfctrl, {140, 90}),
                    P(200, 0)}});
  r.pt2[2] = {30, 6};
  updateimpliedrun(r, 1, 2);
  EXPECT_EQ(r.pt3[2], (TPoint{-30, -6}));
  EXPECT_EQ(r.pt4[1], (TPoint{40 - 45, 100 - 9}));  // ctrlfromprevhandle: 40 + round(-45), 100 + round(-9)
  EXPECT_EQ(r.pt2[1], (TPoint{-3, 61}));  // round(2 (ctrl - pt) / 3)
  // Forward: point 2 again, then point 3 from the control point of point 2.
  EXPECT_EQ(r.pt4[2], (TPoint{40 + 45, 100 + 9}));
  EXPECT_EQ(r.pt3[3], (TPoint{-17, 6}));  // 2 (85 - 110) / 3, 2 (109 - 100) / 3
  EXPECT_EQ(r.pt2[3], (TPoint{-r.pt3[3].x, -r.pt3[3].y}));
  EXPECT_TRUE(outlineok(r));
}

// ---- Adding and inserting ----

TEST_F(OutlineOps, AddPoint) {
  EXPECT_TRUE(addpoint(r, 1, 10, 20, Z, Z));  // past the last contour: a new one at slot 1
  EXPECT_EQ(r.ncontours, 1);
  EXPECT_EQ(r.pflag[1], pfnode);
  EXPECT_TRUE(addpoint(r, 1, 30, 20, {-5, 0}, {5, 0}));
  EXPECT_EQ(r.pflag[2], pfnewcontour);  // an out-handle makes it 0xC0
  EXPECT_EQ(r.pflag[1], pfnewcontour);  // an in-handle makes the point before 0xC0
  EXPECT_TRUE(addpoint(r, 9, 0, 0, {1, 1}, Z));  // a second contour: no flags beyond 0x80
  EXPECT_EQ(r.cstart[2], 3);
  EXPECT_EQ(r.pflag[3], pfnode);
  EXPECT_EQ(r.pt3[3], (TPoint{1, 1}));
  // Appending to contour 1 moves contour 2 up.
  EXPECT_TRUE(addpoint(r, 1, 40, 40, Z, Z));
  EXPECT_EQ(r.cstart[2], 4);
  EXPECT_EQ(r.pt[4], (TPoint{0, 0}));
  EXPECT_EQ(r.pt[3], (TPoint{40, 40}));
  EXPECT_EQ(r.npoints, 4);
  EXPECT_FALSE(addpoint(r, 0, 1, 1, Z, Z));
  EXPECT_TRUE(outlineok(r));

  // After a cubic load npoints counts two more slots; they move with the contours.
  buildoutline(r, {square(0, 0, 10), square(50, 50, 10)}, true, 2);
  r.pt[11] = {7, 7};
  EXPECT_TRUE(addpoint(r, 1, 5, 5, Z, Z));
  EXPECT_EQ(r.npoints, 13);
  EXPECT_EQ(r.pt[12], (TPoint{7, 7}));
  EXPECT_TRUE(outlineok(r));
}

TEST_F(OutlineOps, InsertAndGrow) {
  buildoutline(r, {{P(0, 0), P(10, 0), P(20, 0)}, {P(100, 100), P(110, 100)}});
  EXPECT_TRUE(insertpoint(r, 1, 1, 5, 5, {1, 1}, {2, 2}));
  EXPECT_EQ(contoursof(r)[0],
            (Contour{P(0, 0), {5, 5, pfnewcontour, {1, 1}, {2, 2}, Z}, P(10, 0), P(20, 0)}));
  EXPECT_EQ(r.cstart[2], 5);
  EXPECT_TRUE(insertpoint(r, 1, 4, 30, 0, Z, Z));  // after the last point: appended
  EXPECT_EQ(r.ccount[1], 5);
  EXPECT_EQ(r.pt[5], (TPoint{30, 0}));
  EXPECT_TRUE(insertpoint(r, 1, 0, -10, 0, Z, Z));  // before point 1
  EXPECT_EQ(r.pt[1], (TPoint{-10, 0}));
  EXPECT_TRUE(insertpoint(r, 7, 3, 1, 1, Z, Z));  // past the last contour: a new contour
  EXPECT_EQ(r.ncontours, 3);
  EXPECT_TRUE(outlineok(r));

  // Grown slots keep what they held.
  buildoutline(r, {{P(0, 0), P(1, 1)}, {P(5, 5)}});
  EXPECT_TRUE(growcontour(r, 1, 2));
  EXPECT_EQ(r.ccount[1], 4);
  EXPECT_EQ(r.cstart[2], 5);
  EXPECT_EQ(r.pt[5], (TPoint{5, 5}));
  EXPECT_EQ(r.pt[3], (TPoint{5, 5}));  // what the move left there
  EXPECT_FALSE(growcontour(r, 3, 1));
  EXPECT_TRUE(outlineok(r));
}

TEST_F(OutlineOps, AddCtrlPoint) {
  buildoutline(r, {{P(0, 0), P(100, 0)}});
  EXPECT_TRUE(addctrlpoint(r, 1, 150, 50));
  EXPECT_EQ(r.pflag[2], pfnode | pfctrl);
  EXPECT_EQ(r.pt4[2], (TPoint{150, 50}));
  EXPECT_TRUE(addctrlpoint(r, 1, 150, 150));  // the last point has one: an implied point carries it
  EXPECT_EQ(r.ccount[1], 3);
  EXPECT_EQ(r.pflag[3], pfctrl);
  EXPECT_EQ(r.pt4[3], (TPoint{150, 150}));
  EXPECT_EQ(r.pt[3], (TPoint{150, 100}));  // placed by updatecontour
  EXPECT_TRUE(outlineok(r));
}

// ---- Limits ----

TEST_F(OutlineOps, AdditionsPastTheLimitsAreRefused) {
  fillrecord(r, maxpoints);
  r.pflag[maxpoints] |= pfctrl;  // so that a new control point needs a point of its own
  snapshot();
  EXPECT_FALSE(addpoint(r, 1, 1, 1, Z, Z));
  EXPECT_FALSE(addpoint(r, 2, 1, 1, Z, Z));
  EXPECT_FALSE(insertpoint(r, 1, 3, 1, 1, Z, Z));
  EXPECT_FALSE(growcontour(r, 1, 1));
  EXPECT_FALSE(addctrlpoint(r, 1, 5, 5));
  EXPECT_FALSE(appendreversed(r, 1));
  auto one = newrecord();
  buildoutline(*one, {{P(0, 0)}});
  EXPECT_EQ(pasteoutline(r, *one), 0);
  EXPECT_TRUE(unchanged());

  fillrecord(r, 2000, maxcontours);
  snapshot();
  EXPECT_FALSE(addpoint(r, maxcontours + 1, 1, 1, Z, Z));
  EXPECT_EQ(pasteoutline(r, *one), 0);
  EXPECT_TRUE(addpoint(r, 3, 1, 1, Z, Z));  // points still fit in an existing contour

  fillrecord(r, maxpoints - 1);
  EXPECT_TRUE(addpoint(r, 1, 1, 1, Z, Z));
  EXPECT_EQ(lastslot(r), int(maxpoints));
  EXPECT_TRUE(outlineok(r));
  EXPECT_TRUE(roomfor(r, 0, 0));
  EXPECT_FALSE(roomfor(r, 1, 0));
  EXPECT_FALSE(roomfor(r, -1, 0));
}

TEST_F(OutlineOps, PenStepsAtTheLimitAreRefused) {
  fillrecord(r, maxpoints);
  r.pflag[maxpoints] = pfnode | pfctrl;
  snapshot();
  int c = 1, n = maxpoints;
  bool after = true;
  EXPECT_FALSE(penaddctrl(r, c, n, after, 5, 5));
  EXPECT_FALSE(penaddnode(r, c, n, after, 5, 5));
  EXPECT_FALSE(togglepointkind(r, c, n, after, false));
  EXPECT_TRUE(unchanged());
  EXPECT_EQ(n, int(maxpoints));
  EXPECT_TRUE(after);
}

TEST_F(OutlineOps, MergeLimits) {
  auto src = newrecord();
  buildoutline(*src, {square(0, 0, 10)});
  fillrecord(r, 15000, 1000);
  snapshot();
  EXPECT_EQ(mergeoutline(r, *src), 0);  // 1,001 contours
  EXPECT_TRUE(unchanged());
  // Slot ends: (15,795 + 1) + (5 + 1) = 15,802 refused; one point fewer (15,801) refused too.
  fillrecord(r, 15795);
  EXPECT_EQ(mergeoutline(r, *src), 0);
  fillrecord(r, 15794);
  EXPECT_EQ(mergeoutline(r, *src), 0);
  fillrecord(r, 15793);
  EXPECT_EQ(mergeoutline(r, *src), 5);
  EXPECT_TRUE(outlineok(r));
  // A record without contours counts its npoints.
  buildoutline(r, {});
  r.npoints = 15796;
  EXPECT_EQ(mergeoutline(r, *src), 0);
  r.npoints = 0;
  EXPECT_EQ(mergeoutline(r, *src), 5);
}

// ---- Deleting ----

TEST_F(OutlineOps, DeletePoint) {
  struct Case {
    const char *what;
    bool quadratic;
    std::vector<Contour> in;
    int c, n;
    std::vector<Contour> out;
    int wantc, wantn;
  } cases[] = {
      {"point 1 of a closed contour removes the closing point", false, {square(0, 0, 10)}, 1, 1,
       {{P(0, 0), P(10, 0), P(10, 10), P(0, 10)}}, 1, 4},
      {"the only point removes the contour", false, {square(0, 0, 10), {P(5, 5)}}, 2, 1, {square(0, 0, 10)}, 0, 0},
      {"a middle point", false, {{P(0, 0), P(1, 0), P(2, 0)}, {P(9, 9), P(8, 8)}}, 1, 2,
       {{P(0, 0), P(2, 0)}, {P(9, 9), P(8, 8)}}, 1, 1},
      {"quadratic point 1 with a control point stays", true, {{Pc(0, 0, pfnode | pfctrl, {5, 5}), P(9, 0)}}, 1, 1,
       {{Pc(0, 0, pfnode | pfctrl, {5, 5}), P(9, 0)}}, 1, 1},
      {"point 1 of an open contour", false, {{P(0, 0), P(1, 0), P(2, 0)}}, 1, 1, {{P(1, 0), P(2, 0)}}, 1, 0},
  };
  for (auto &k : cases) {
    buildoutline(r, k.in, !k.quadratic);
    int c = k.c, n = k.n;
    deletepoint(r, c, n);
    EXPECT_EQ(contoursof(r), k.out) << k.what;
    EXPECT_EQ(c, k.wantc) << k.what;
    EXPECT_EQ(n, k.wantn) << k.what;
    EXPECT_TRUE(outlineok(r)) << k.what;
  }
}

TEST_F(OutlineOps, DeleteContour) {
  // One contour: the record empties whatever the number.
  buildoutline(r, {square(0, 0, 10)});
  deletecontour(r, 7);
  EXPECT_EQ(r.ncontours, 0);
  EXPECT_EQ(r.npoints, 0);

  // The last contour goes: the contour count shrinks too.
  buildoutline(r, {square(0, 0, 10), {P(1, 1), P(2, 2)}});
  deletecontour(r, 2);
  EXPECT_EQ(r.ncontours, 1);
  EXPECT_EQ(r.npoints, 5);
  EXPECT_TRUE(outlineok(r));

  // A middle contour: later starts, counts and component numbers move down.
  buildoutline(r, {{P(0, 0), P(1, 0)}, square(10, 10, 5), {P(7, 7), P(8, 8), P(9, 9)}});
  r.cword[1] = 1;
  r.cword[2] = 2;
  r.cword[3] = 3;
  deletecontour(r, 2);
  EXPECT_EQ(r.ncontours, 2);
  EXPECT_EQ(r.cstart[2], 3);
  EXPECT_EQ(r.ccount[2], 3);
  EXPECT_EQ(r.cword[2], 3);
  EXPECT_EQ(r.cword[3], 0);
  EXPECT_EQ(contoursof(r)[1], (Contour{P(7, 7), P(8, 8), P(9, 9)}));
  EXPECT_TRUE(outlineok(r));

  // After a cubic load the two extra slots stay counted.
  buildoutline(r, {square(0, 0, 10), square(50, 50, 10), square(90, 90, 1)}, true, 2);
  deletecontour(r, 1);
  EXPECT_EQ(r.npoints, 12);
  EXPECT_TRUE(outlineok(r));
}

TEST_F(OutlineOps, RemoveEmptyContours) {
  buildoutline(r, {{P(1, 1)}, {P(0, 0), P(0, 0)}, {P(0, 0), P(5, 5)}, {P(3, 3)}, square(0, 0, 2)});
  EXPECT_TRUE(removeemptycontours(r));
  ASSERT_EQ(r.ncontours, 2);
  EXPECT_EQ(contoursof(r)[0], (Contour{P(0, 0), P(5, 5)}));  // an open two-point contour stays
  EXPECT_FALSE(removeemptycontours(r));
  EXPECT_TRUE(outlineok(r));
}

TEST_F(OutlineOps, DeleteSelection) {
  buildoutline(r, {{P(0, 0, pfnode | pfselected), P(10, 0, pfnode | pfselected)},
                   {P(0, 0), P(1, 0, pfnode | pfselected), P(2, 0), P(3, 0, pfnode | pfctrlselected)},
                   square(50, 50, 5)},
               true);
  EXPECT_TRUE(deleteselection(r));
  ASSERT_EQ(r.ncontours, 2);
  EXPECT_EQ(contoursof(r)[0], (Contour{P(0, 0), P(2, 0)}));
  EXPECT_EQ(contoursof(r)[1], square(50, 50, 5));
  EXPECT_FALSE(deleteselection(r));
  EXPECT_TRUE(outlineok(r));
}

TEST_F(OutlineOps, DeleteComponent) {
  r.ncomponents = 3;
  for (int k = 1; k <= 3; ++k) r.comp[k].glyph = static_cast<std::uint16_t>(10 * k);
  r.compflag[3] = 1;
  deletecomponent(r, 1);
  EXPECT_EQ(r.ncomponents, 2);
  EXPECT_EQ(int(r.comp[1].glyph), 20);
  EXPECT_EQ(int(r.comp[2].glyph), 30);
  EXPECT_EQ(r.compflag[2], 1);
  EXPECT_EQ(r.compflag[3], 0);
  deletecomponent(r, 5);
  EXPECT_EQ(r.ncomponents, 2);
}

// ---- Pen steps ----

TEST_F(OutlineOps, PenStepsBuildAQuadraticContour) {
  // The pen's fresh contour: one node with 0xC0 after an on-curve step.
  buildoutline(r, {{P(0, 0, pfnewcontour)}});
  int c = 1, n = 1;
  bool after = true;
  r.pflag[1] = pfnode;
  ASSERT_TRUE(penaddctrl(r, c, n, after, 100, 100));  // the node takes the control point
  EXPECT_FALSE(after);
  EXPECT_EQ(n, 1);
  ASSERT_TRUE(penaddctrl(r, c, n, after, 200, 100));  // a second one: an implied point
  EXPECT_EQ(n, 2);
  ASSERT_TRUE(penaddnode(r, c, n, after, 300, 0));
  EXPECT_TRUE(after);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(contoursof(r)[0],
            (Contour{{0, 0, pfnode | pfctrl, Z, {67, 67}, {100, 100}},
                     {150, 100, pfctrl, {-33, 0}, {33, 0}, {200, 100}},
                     {300, 0, pfnode, {-67, 67}, Z, Z}}));
  EXPECT_TRUE(outlineok(r));

  // The end node turns into a control point and back.
  ASSERT_TRUE(togglepointkind(r, c, n, after, false));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(r.pflag[3], pfctrl);
  EXPECT_EQ(r.pt4[3], (TPoint{300, 0}));
  EXPECT_EQ(r.pt[3], (TPoint{250, 50}));
  ASSERT_TRUE(togglepointkind(r, c, n, after, true));
  EXPECT_EQ(r.ccount[1], 3);
  EXPECT_EQ(r.pflag[3], pfnode);
  EXPECT_EQ(r.pt[3], (TPoint{300, 0}));
  EXPECT_TRUE(outlineok(r));
}

TEST_F(OutlineOps, PenDelete) {
  // Without afternode, on a node followed by an implied point: the implied point goes and its
  // control point passes to the node.
  buildoutline(r, {{Pc(0, 0, pfnode | pfctrl, {10, 10}), Pc(15, 10, pfctrl, {20, 10}), P(30, 0)}});
  int c = 1, n = 1;
  bool after = false;
  pendeletepoint(r, c, n, after);
  EXPECT_TRUE(after);
  EXPECT_EQ(r.ccount[1], 2);
  EXPECT_EQ(r.pflag[1], pfnode | pfctrl);
  EXPECT_EQ(r.pt4[1], (TPoint{20, 10}));

  // With afternode, a node carrying a control point after one that carries one: it becomes implied.
  buildoutline(r, {{Pc(0, 0, pfnode | pfctrl, {10, 10}), Pc(20, 0, pfnode | pfctrl, {30, 10}), P(40, 0)}});
  c = 1, n = 2, after = true;
  pendeletepoint(r, c, n, after);
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(after);
  EXPECT_EQ(r.pflag[2], pfctrl);

  // With afternode, a node with a control point: deleted, the control point passes back.
  buildoutline(r, {{P(0, 0), Pc(20, 0, pfnode | pfctrl, {30, 10}), P(40, 0)}});
  c = 1, n = 2, after = true;
  pendeletepoint(r, c, n, after);
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(after);
  EXPECT_EQ(r.pflag[1], pfnode | pfctrl);
  EXPECT_EQ(r.pt4[1], (TPoint{30, 10}));
  EXPECT_TRUE(outlineok(r));
}

// ---- Conversion of cubic segments ----

TEST_F(OutlineOps, CubicToQuadWritesTheList) {
  // The d = 50 cubic of the conversion rule: six entries, five points.
  buildoutline(r, {square(1000, 1000, 5), {Ph(0, 0, Z, {100, 100}), Ph(300, 0, {-68, 109}, {7, 7})}});
  EXPECT_EQ(cubictoquad(r, 2, 2), 5);
  // Handles stay as the slots held them (updatecontour rebuilds them); the end keeps its
  // out-handle.
  EXPECT_EQ(contoursof(r)[1], (Contour{{0, 0, pfnewcontour, Z, {100, 100}, {37, 37}},
                                       {79, 57, pfctrl, {-68, 109}, {7, 7}, {121, 77}},
                                       {161, 77, pfctrl, Z, Z, {202, 78}},
                                       {238, 59, pfctrl, Z, Z, {274, 40}},
                                       {300, 0, pfnode, Z, {7, 7}, Z}}));
  EXPECT_EQ(contoursof(r)[0], square(1000, 1000, 5));
  EXPECT_TRUE(outlineok(r));

  // A degree-raised quadratic: one control point, two points.
  buildoutline(r, {{Ph(0, 0, Z, {100, 200}), Ph(300, 0, {-100, 200}, Z)}});
  EXPECT_EQ(cubictoquad(r, 1, 2), 2);
  EXPECT_EQ(contoursof(r)[0],
            (Contour{{0, 0, pfnewcontour, Z, {100, 200}, {150, 300}}, {300, 0, pfnode, {-100, 200}, Z, Z}}));
}

TEST_F(OutlineOps, CubicToQuadDoesNothing) {
  struct Case {
    const char *what;
    bool cubic;
    Contour k;
    int n;
  } cases[] = {
      {"straight segment", false, {P(0, 0), P(100, 0)}, 2},
      {"cubic mode", true, {Ph(0, 0, Z, {10, 10}), P(100, 0)}, 2},
      {"point 1", false, {Ph(0, 0, Z, {10, 10}), P(100, 0)}, 1},
      {"not the last point", false, {Ph(0, 0, Z, {10, 10}), P(100, 0), P(200, 0)}, 2},
  };
  for (auto &k : cases) {
    buildoutline(r, {k.k}, k.cubic);
    snapshot();
    EXPECT_EQ(cubictoquad(r, 1, k.n), 0) << k.what;
    EXPECT_TRUE(unchanged()) << k.what;
  }
}

TEST_F(OutlineOps, CubicToQuadControlOnAnEndGivesALine) {
  // Out-handle zero, in-handle two thirds of the way back: the fitted control point falls on
  // the start, the list shrinks to its two ends, and both stay where they were.
  buildoutline(r, {{P(0, 0), Ph(300, 0, {-200, 0}, {5, 5})}});
  EXPECT_EQ(cubictoquad(r, 1, 2), 1);
  EXPECT_EQ(contoursof(r)[0], (Contour{P(0, 0), {300, 0, pfnode, {-200, 0}, {5, 5}, Z}}));
}

TEST_F(OutlineOps, CubicToQuadLimitsCheckedFirst) {
  // The six-entry list needs three more points; with fewer left the segment is refused whole.
  fillrecord(r, maxpoints - 2);
  int last = maxpoints - 2;
  r.pt[last] = {300, 0};
  r.pt3[last] = {-68, 109};
  r.pt[last - 1] = {0, 0};
  r.pt2[last - 1] = {100, 100};
  snapshot();
  EXPECT_EQ(cubictoquad(r, 1, last), 0);
  EXPECT_TRUE(unchanged());
  // Index 15,984 is the last control point the conversion writes.
  fillrecord(r, 15984);
  last = 15984;
  r.pt[last] = {300, 0};
  r.pt3[last] = {-68, 109};
  r.pt[last - 1] = {0, 0};
  r.pt2[last - 1] = {100, 100};
  snapshot();
  EXPECT_EQ(cubictoquad(r, 1, last), 0);  // would write control points up to 15,986
  EXPECT_TRUE(unchanged());
  fillrecord(r, 15981);
  last = 15981;
  r.pt[last] = {300, 0};
  r.pt3[last] = {-68, 109};
  r.pt[last - 1] = {0, 0};
  r.pt2[last - 1] = {100, 100};
  EXPECT_EQ(cubictoquad(r, 1, last), 5);
  EXPECT_TRUE(outlineok(r));
}

TEST_F(OutlineOps, ToQuadratic) {
  // A cubic circle-like closed contour, a straight triangle, and a component.
  buildoutline(r, {{Ph(0, 100, {-55, 0}, {55, 0}), Ph(100, 0, {0, 55}, {0, -55}), Ph(0, -100, {55, 0}, {-55, 0}),
                    Ph(-100, 0, {0, -55}, {0, 55}), Ph(0, 100, {-55, 0}, {55, 0})},
                   {P(500, 0), P(600, 0), P(550, 80), P(500, 0)}},
               true);
  r.originx = -120;
  r.advancex = 700;
  r.bounds = {100, -100, 600, -100};
  r.ncomponents = 1;
  r.comp[1].glyph = 42;
  r.cword[2] = 1;
  ASSERT_TRUE(toquadratic(r));
  EXPECT_FALSE(r.pscurves);
  EXPECT_TRUE(r.modified);
  EXPECT_EQ(r.originx, -120);
  EXPECT_EQ(r.advancex, 700);
  EXPECT_EQ(r.bounds.right, 600);
  EXPECT_EQ(r.ncomponents, 1);  // a composite stays a composite
  EXPECT_EQ(int(r.comp[1].glyph), 42);
  EXPECT_EQ(r.cword[2], 1);
  ASSERT_EQ(r.ncontours, 2);
  EXPECT_TRUE(contourclosed(r, 1));
  EXPECT_EQ(contoursof(r)[1], (Contour{P(500, 0), P(600, 0), P(550, 80), P(500, 0)}));
  // Each quarter becomes nodes with control points; every node lies where it was.
  int nodes = 0;
  for (int i = r.cstart[1]; i < r.cstart[1] + r.ccount[1]; ++i)
    if (r.pflag[i] & pfnode) ++nodes;
  EXPECT_GE(nodes, 5);
  for (int i = r.cstart[1]; i < r.cstart[1] + r.ccount[1] - 1; ++i)
    EXPECT_TRUE(r.pflag[i] & pfctrl) << "slot " << i;
  EXPECT_TRUE(outlineok(r));
}

TEST_F(OutlineOps, ToQuadraticStoppedByALimitRestoresTheRecord) {
  // Curves that each need more points than there is room for.
  std::vector<Contour> cs;
  Contour k;
  for (int i = 0; i < 5300; ++i) {
    k.push_back(Ph(0, 0, Z, {100, 100}));
    k.push_back(Ph(300, 0, {-68, 109}, Z));
  }
  cs.push_back(k);
  buildoutline(r, cs, true);
  r.originx = 5;
  snapshot();
  EXPECT_FALSE(toquadratic(r));
  EXPECT_TRUE(unchanged());
}

// ---- Reversing ----

TEST_F(OutlineOps, ReverseContour) {
  // Quadratic: node A ctrl a; implied B ctrl b; node C; closing A.
  buildoutline(r, {{Pc(0, 0, pfnode | pfctrl | pfselected, {1, 1}), {5, 5, pfctrl | pfctrlselected, {-1, 0}, {1, 0}, {2, 2}},
                    {10, 0, pfnode, {-3, 3}, {4, 4}, Z}, P(0, 0)}});
  auto orig = newrecord();
  copynodes(*orig, r);
  reversecontour(r, 1);
  // New point n is old point 5 - n with handles swapped; the control point and its bits come
  // from the old point before it (for the old first point: from the old last).
  EXPECT_EQ(contoursof(r)[0], (Contour{P(0, 0), {10, 0, pfnode | pfctrl | pfctrlselected, {4, 4}, {-3, 3}, {2, 2}},
                                       {5, 5, pfctrl, {1, 0}, {-1, 0}, {1, 1}},
                                       {0, 0, pfnode | pfselected, Z, Z, Z}}));
  reversecontour(r, 1);
  EXPECT_TRUE(samecontent(*orig, r));  // twice is the identity
}

TEST_F(OutlineOps, AppendReversed) {
  buildoutline(r, {{Ph(0, 0, {-1, -1}, {1, 0}), Ph(10, 0, {-2, 0}, {0, 3}), Ph(10, 10, {0, -4}, {5, 5})}, square(50, 50, 2)},
               true);
  ASSERT_TRUE(appendreversed(r, 1));
  EXPECT_EQ(contoursof(r)[0],
            (Contour{Ph(0, 0, Z, {1, 0}), Ph(10, 0, {-2, 0}, {0, 3}), Ph(10, 10, {0, -4}, {5, 5}),
                     {10, 10, 0x03, {5, 5}, {0, -4}, Z}, {10, 0, 0x03, {0, 3}, {-2, 0}, Z},
                     {0, 0, 0x03, {1, 0}, Z, Z}, {0, 0, 0x03, Z, {1, 0}, Z}}));
  EXPECT_EQ(contoursof(r)[1], square(50, 50, 2));
  EXPECT_TRUE(contourclosed(r, 1));
  EXPECT_TRUE(outlineok(r));
}

// ---- Selection and flags ----

TEST_F(OutlineOps, SelectionOfContoursAndComponents) {
  buildoutline(r, {square(0, 0, 5), {P(1, 1, pfnode | pfsmooth), P(2, 2)}, {P(3, 3), P(4, 4, pfnode | pfselected)}});
  r.ncomponents = 3;
  r.cword[1] = 1;
  r.cword[2] = 2;
  r.cword[3] = 2;
  EXPECT_EQ(selectcontour(r, 1), 5);
  EXPECT_EQ(r.pflag[3], pfnode | 0x03);
  markcomponents(r);
  EXPECT_EQ(r.compflag[1], 1);
  EXPECT_EQ(r.compflag[2], 1);  // contour 3 has a selected point
  EXPECT_EQ(r.compflag[3], 0);
  r.compflag[1] = 0;
  EXPECT_EQ(selectcomponents(r), 4);
  EXPECT_EQ(r.pflag[1], pfnode);  // contour 1 cleared
  EXPECT_EQ(r.pflag[6], pfnode | 0x03);  // smooth bit goes, selection set
  EXPECT_EQ(r.pflag[9], pfnode | 0x03);
  clearselection(r);
  EXPECT_EQ(r.compflag[2], 0);
  EXPECT_FALSE(anyselected(r, selpointsandctrl));
  EXPECT_EQ(selectcontour(r, 4), 0);
}

TEST_F(OutlineOps, FlagsFromHandles) {
  buildoutline(r, {{Ph(0, 0, Z, Z, 0x0B), Ph(10, 0, {-3, 4}, {3, -4}), Ph(20, 0, {-3, 4}, {3, 4}), Ph(30, 0, {1, 1}, {5, 5})},
                   {P(7, 7)}},
               true);
  EXPECT_TRUE(flagsfromhandles(r));
  EXPECT_EQ(r.pflag[1], 0);  // both handles zero: opposite
  EXPECT_EQ(r.pflag[2], 0);  // symmetric
  EXPECT_EQ(r.pflag[3], pfnode);
  EXPECT_EQ(r.pflag[4], 0);  // the last point keeps 0
  EXPECT_EQ(r.pflag[5], 0);  // a one-point contour is not visited
}

TEST_F(OutlineOps, MarkSmooth) {
  struct Case {
    const char *what;
    TPoint in, out;
    bool smooth;
  } cases[] = {
      {"vertical both", {0, -10}, {0, 30}, true},
      {"horizontal both", {-5, 0}, {7, 0}, true},
      {"opposite diagonal", {-10, -10}, {20, 20}, true},
      {"parallel, same way", {10, 10}, {20, 20}, true},
      {"corner", {-10, 0}, {0, 10}, false},
      {"no handles", {0, 0}, {0, 0}, false},
      {"one handle", {0, 0}, {10, 3}, false},
      {"ratios round alike", {-100, -33}, {100, 34}, true},
      {"a half ratio goes to the even tenth", {1, -4}, {-2, 10}, true},      // -2.5 and -2
      {"a half ratio goes to the even tenth, down", {3, -4}, {-8, 10}, true},  // -7.5 and -8
      {"a half and the tenth past it", {1, -4}, {-3, 10}, false},            // -2.5 and -3
  };
  for (auto &k : cases) {
    buildoutline(r, {{Ph(0, 0, k.in, k.out, pfnode), P(50, 50)}}, true);
    marksmooth(r);
    EXPECT_EQ((r.pflag[1] & pfsmooth) != 0, k.smooth) << k.what;
  }
  // Quadratic: nodes never carry the smooth bit, implied points do.
  buildoutline(r, {{Ph(0, 0, {0, -10}, {0, 30}, pfnode | pfsmooth), Ph(5, 5, {0, -10}, {0, 30}, pfctrl), P(9, 9)}});
  marksmooth(r);
  EXPECT_EQ(r.pflag[1], pfnode);
  EXPECT_EQ(r.pflag[2], pfctrl | pfsmooth);
}

// ---- Clipboard ----

TEST_F(OutlineOps, CopySelectionRuns) {
  auto clip = newrecord();
  // Open contour: two runs.
  buildoutline(r, {{Ph(0, 0, {1, 1}, {2, 2}, pfnode | 0x01), Ph(1, 0, {3, 3}, {4, 4}, 0x01), Ph(2, 0, Z, Z, pfnode),
                    Ph(3, 0, {5, 5}, {6, 6}, 0x03)}},
               true);
  ASSERT_TRUE(copyselection(*clip, r));
  EXPECT_TRUE(clip->pscurves);
  EXPECT_EQ(contoursof(*clip), (std::vector<Contour>{{Ph(0, 0, Z, {2, 2}, pfnode | 0x01), Ph(1, 0, {3, 3}, Z, pfnode | 0x01)},
                                                     {Ph(3, 0, Z, Z, pfnode | 0x03)}}));
  EXPECT_TRUE(outlineok(*clip));

  // Closed contour, selection across the closing point: one run starting after the gap,
  // through the closing point (taking point 1's out-handle and flag) and on at point 2.
  buildoutline(r, {{Ph(0, 0, {-1, 0}, {1, 0}, pfnode | 0x01), Ph(10, 0, Z, Z, pfnode | 0x01), Ph(10, 10, Z, Z, pfnode),
                    Ph(0, 10, {0, 2}, {0, -2}, pfnode | 0x01), Ph(0, 0, {-7, 0}, {9, 9}, pfnode | 0x01)}},
               true);
  ASSERT_TRUE(copyselection(*clip, r));
  EXPECT_EQ(contoursof(*clip), (std::vector<Contour>{{Ph(0, 10, Z, {0, -2}, pfnode | 0x01), Ph(0, 0, {-7, 0}, {1, 0}, pfnode | 0x01),
                                                      Ph(10, 0, Z, Z, pfnode | 0x01)}}));

  // Copying into the record itself works from a copy.
  buildoutline(r, {{P(0, 0, pfnode | 1), P(5, 5, pfnode | 1)}, {P(9, 9)}});
  ASSERT_TRUE(copyselection(r, r));
  EXPECT_EQ(r.ncontours, 1);
  EXPECT_EQ(r.npoints, 2);
}

TEST_F(OutlineOps, CopyAllThenPasteRoundTrip) {
  auto clip = newrecord();
  auto dst = newrecord();
  buildoutline(r, {{Pc(0, 0, pfnode | pfctrl, {5, 9}), Pc(10, 0, pfnode | pfctrl, {15, -9}), P(20, 0), P(0, 0)},
                   {P(100, 100), P(110, 100), P(100, 110)}});
  for (int c = 1; c <= 2; ++c) selectcontour(r, c);
  ASSERT_TRUE(copyselection(*clip, r));
  EXPECT_EQ(pasteoutline(*dst, *clip), 7);
  // The copy's closing point takes point 1's control point and flag.
  std::vector<Contour> want = contoursof(r);
  want[0][3].flag = want[0][0].flag;
  want[0][3].ctrl = want[0][0].ctrl;
  EXPECT_EQ(contoursof(*dst), want);
  EXPECT_TRUE(contourclosed(*dst, 1));
  EXPECT_TRUE(outlineok(*dst));
  // Pasting appends after what is there; the pasted contours are the glyph's own.
  dst->cword[1] = 3;
  EXPECT_EQ(pasteoutline(*dst, *clip), 7);
  EXPECT_EQ(dst->ncontours, 4);
  EXPECT_EQ(dst->cstart[3], 8);
  EXPECT_EQ(dst->cword[3], 0);
  EXPECT_EQ(pasteoutline(*dst, *dst), 14);
  EXPECT_EQ(dst->ncontours, 8);
  EXPECT_TRUE(outlineok(*dst));
}

TEST_F(OutlineOps, CopySelectionPastTheContourLimit) {
  // Alternating selection on a long open contour: more runs than contours allowed.
  Contour k;
  for (int i = 0; i < 2400; ++i) k.push_back(P(i, 0, std::uint8_t(pfnode | (i % 2 ? 0 : 1))));
  buildoutline(r, {k});
  auto clip = newrecord();
  buildoutline(*clip, {square(0, 0, 3)});
  EXPECT_FALSE(copyselection(*clip, r));
  EXPECT_EQ(clip->ncontours, 0);
  EXPECT_TRUE(outlineok(*clip));
}

// Random sequences of every editing operation, with contour and point numbers that are often
// out of range: the record stays well formed after each step and nothing reads or writes
// outside it (the sanitizers and the arrays' index checks watch).
TEST_F(OutlineOps, RandomOperationSequencesKeepTheRecordWellFormed) {
  std::mt19937 rng(4242);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto clip = newrecord();
  for (int round = 0; round < 40; ++round) {
    bool cubic = round % 2;
    buildoutline(r, {square(0, 0, 100), {Pc(10, 10, pfnode | pfctrl, {20, 30}), Pc(40, 40, pfctrl, {60, 20}), P(90, 0)},
                     {P(5, 5, pfnewcontour)}},
                 cubic, cubic ? 2 : 0);
    for (int step = 0; step < 150; ++step) {
      int c = pick(-1, r.ncontours + 2);
      int cnt = validcontour(r, c) ? r.ccount[c] : 3;
      int n = pick(-1, cnt + 2);
      TPoint a{pick(-300, 300), pick(-300, 300)}, h{pick(-3, 3) * 10, pick(-3, 3) * 10};
      bool after = pick(0, 1);
      int op = pick(0, 27);
      switch (op) {
        case 0: addpoint(r, c, a.x, a.y, h, Z); break;
        case 1: insertpoint(r, c, n, a.x, a.y, Z, h); break;
        case 2: growcontour(r, c, pick(0, 3)); break;
        case 3: addctrlpoint(r, c, a.x, a.y); break;
        case 4: penaddctrl(r, c, n, after, a.x, a.y); break;
        case 5: penaddnode(r, c, n, after, a.x, a.y); break;
        case 6: pendeletepoint(r, c, n, after); break;
        case 7: togglepointkind(r, c, n, after, !after); break;
        case 8: deletepoint(r, c, n); break;
        case 9: deletecontour(r, c); break;
        case 10: removeemptycontours(r); break;
        case 11: appendreversed(r, c); break;
        case 12: reversecontour(r, c); break;
        case 13: cubictoquad(r, c, n); break;
        case 14: updatecontour(r, c); break;
        case 15: updateimpliedrun(r, c, n); break;
        case 16: ctrlfromhandle(r, c, n); ctrlfromprevhandle(r, c, n); break;
        case 17: selectcontour(r, c); break;
        case 18: deleteselection(r); break;
        case 19: copyselection(*clip, r); break;
        case 20: pasteoutline(r, *clip); break;
        case 21: mergeoutline(r, *clip); break;
        case 22: moveselected(r, a.x, a.y); break;
        case 23: if (pick(0, 9) == 0) toquadratic(r); break;
        case 24: marksmooth(r); clearselection(r); break;
        case 25: r.pflag[pick(1, 30)] ^= pfselected; break;
        case 26: transformcontour(r, r, c, Ttrans{0.5, 1, -1, 0.5}, a); break;
        case 27: r.pscurves = !r.pscurves; break;
      }
      ASSERT_TRUE(outlineok(r)) << "round " << round << " step " << step << " op " << op;
      ASSERT_TRUE(outlineok(*clip));
      (void)prevpoint(r, c, n);
      (void)nextpointindex(r, c, n);
      (void)contourboundsnoimplied(r, c);
      (void)outlinebounds(r);
    }
  }
}
