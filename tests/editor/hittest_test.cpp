// Hit tests and node geometry at a fixed view (one pixel per font unit, font y 0 at pixel row
// 1000): points, control points, handles, open ends, segments, the hover test on a painted
// bitmap, stepping, dirty rectangles and the handle alignment rules.
#include <gtest/gtest.h>

#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/paint.h"
#include "editor/view.h"
#include "editor/viewsettings.h"
#include "outlinefixture.h"
#include "testsupport.h"

namespace {

class HitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    zoom = 1;
    viewsize = Tviewsize{1000, 1000};
    vieworiginx = 0;
    viewx = 0;
    vieworiginy = 1000;
    viewy = 0;
    pointmode = 1;
  }
  void TearDown() override { resetallstate(); }
};

int sy(int y) { return 1000 - y; }

Pt node(int x, int y, TPoint in = {0, 0}, TPoint out = {0, 0}) { return Pt{x, y, pfnode, in, out, {0, 0}}; }

}  // namespace

TEST_F(HitTest, HandlesOfZeroLengthAreNeverHit) {
  buildoutline(outline, {{node(100, 100, {0, 0}, {50, 0}), node(300, 100), node(100, 100)}}, true);
  curcontour = 1;
  curpoint = 1;
  // The in-handle end lies on the node, but the handle has no length.
  EXPECT_EQ(hithandle(100, sy(100), 5), 0);
  EXPECT_EQ(hithandle(152, sy(103), 5), 3);
  EXPECT_EQ(hithandle(156, sy(100), 5), 0);
  outline.pt3[1] = TPoint{-30, 0};
  EXPECT_EQ(hithandle(70, sy(100), 5), 2);
  // Only in node mode, and only for a current point.
  pointmode = 2;
  EXPECT_EQ(hithandle(70, sy(100), 5), 0);
  pointmode = 1;
  curpoint = 0;
  EXPECT_EQ(hithandle(70, sy(100), 5), 0);
}

TEST_F(HitTest, ImpliedPointsAreHitOnlyThroughTheirControlPoint) {
  // Point 2 is implied (not on-curve) and carries a control point at (150, 100).
  buildoutline(outline, {{Pt{0, 0, pfnode | pfctrl, {}, {}, {50, 100}},
                          Pt{100, 50, pfctrl, {}, {}, {150, 100}}, Pt{200, 0, pfnode},
                          Pt{0, 0, pfnode}}});
  int c = 0, n = 0;
  bool isnode = true;
  pointmode = 2;
  EXPECT_FALSE(hittestpoint(100, sy(50), 5, c, n, isnode));
  ASSERT_TRUE(hittestpoint(152, sy(98), 5, c, n, isnode));
  EXPECT_EQ(c, 1);
  EXPECT_EQ(n, 2);
  EXPECT_FALSE(isnode);
  ASSERT_TRUE(hittestpoint(200, sy(0), 5, c, n, isnode));
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(isnode);
  // In node mode every position counts and control points do not.
  pointmode = 1;
  ASSERT_TRUE(hittestpoint(100, sy(50), 5, c, n, isnode));
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(isnode);
  EXPECT_FALSE(hittestpoint(150, sy(100), 5, c, n, isnode));
  // hitpointorctrl picks the position or the control point by mode.
  EXPECT_TRUE(hitpointorctrl(100, sy(50), 2, false, 1, 2));
  pointmode = 2;
  EXPECT_FALSE(hitpointorctrl(100, sy(50), 2, false, 1, 2));
  EXPECT_TRUE(hitpointorctrl(150, sy(100), 2, false, 1, 2));
  EXPECT_TRUE(hitpointorctrl(100, sy(50), 2, true, 1, 2));
}

TEST_F(HitTest, LowestContourThenLowestPointWins) {
  buildoutline(outline, {{node(10, 10), node(300, 300), node(12, 12)}, {node(11, 11)}});
  int c = 0, n = 0;
  bool isnode = false;
  ASSERT_TRUE(hittestpoint(11, sy(11), 5, c, n, isnode));
  EXPECT_EQ(c, 1);
  EXPECT_EQ(n, 1);
  // Point 1 out of reach: point 3 of contour 1 comes before contour 2.
  ASSERT_TRUE(hittestpoint(15, sy(15), 3, c, n, isnode));
  EXPECT_EQ(c, 1);
  EXPECT_EQ(n, 3);
  // Bounds of the box are included.
  EXPECT_TRUE(hitnode(15, sy(15), 5, 1, 1));
  EXPECT_FALSE(hitnode(16, sy(15), 5, 1, 1));
}

TEST_F(HitTest, SelectedPointsOnlyForTheSelectionTest) {
  buildoutline(outline, {{node(0, 0), Pt{5, 0, pfnode | pfselected},
                          Pt{100, 0, pfnode | pfctrl | pfctrlselected, {}, {}, {8, 3}}}});
  int c = 0, n = 0;
  bool isnode = false;
  ASSERT_TRUE(hittestpoint(2, sy(0), 5, c, n, isnode));
  EXPECT_EQ(n, 1);
  ASSERT_TRUE(hittestttpoint(2, sy(0), 5, c, n, isnode));
  EXPECT_EQ(n, 2);
  // TrueType points: a selected control point is found, an unselected node is not.
  pointmode = 2;
  outline.pflag[2] = pfnode;
  ASSERT_TRUE(hittestttpoint(6, sy(2), 5, c, n, isnode));
  EXPECT_EQ(n, 3);
  EXPECT_FALSE(isnode);
}

TEST_F(HitTest, OpenEndsOfOpenContoursOnly) {
  buildoutline(outline, {{node(0, 0), node(100, 0), node(0, 0)},
                         {node(0, 500), node(100, 500)},
                         {node(0, 700), Pt{100, 700, pfnode | pfctrl, {}, {}, {150, 750}}}});
  EXPECT_EQ(hitopenend(0, sy(0), 3), 0);  // the closed contour's last point
  EXPECT_EQ(hitopenend(102, sy(501), 3), 2);
  EXPECT_EQ(hitopenend(100, sy(700), 3), 3);
  pointmode = 2;  // the control point of a last point stands for it
  EXPECT_EQ(hitopenend(100, sy(700), 3), 0);
  EXPECT_EQ(hitopenend(150, sy(750), 3), 3);
}

TEST_F(HitTest, SteppingWrapsWithinItsContour) {
  buildoutline(outline, {{node(0, 0), node(1, 1)},
                         {node(5, 5), node(6, 6), node(5, 5)},
                         {node(10, 10), node(20, 10), node(20, 20), node(10, 10)}});
  // Contour 3 starts at slot 6: point 3 (ccount - 1) is followed by its own point 1.
  EXPECT_EQ(nextindex(3, 3), 6);
  EXPECT_EQ(previndex(3, 1), 8);
  EXPECT_EQ(nextindex(3, 1), 7);
  int c = 3, n = 3;
  EXPECT_EQ(stepnextpoint(c, n), 6);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(stepprevpoint(c, n), 8);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(c, 3);
}

TEST_F(HitTest, FindSegmentTakesItsSamplesFromTheZoom) {
  buildoutline(outline, {{node(0, 0), node(400, 0)}, {node(0, 300), node(40, 300)}}, true);
  std::int32_t x = 123, y = 1;
  Tsplitrecord split{};
  bool half = false;
  int n = 0, c = 0;
  // One pixel per unit: at least a sample every unit; the first within a unit of the
  // position is taken at once.
  ASSERT_TRUE(findsegment(x, y, split, half, n, c, 1.0));
  EXPECT_NEAR(x, 123, 1);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(half);
  // Five units off: out of reach at zoom 1 (three pixels) ...
  x = 123;
  y = 5;
  EXPECT_FALSE(findsegment(x, y, split, half, n, c, 1.0));
  // ... but not at zoom 1/4, where three pixels are 12 units and a sample within 6 counts.
  ASSERT_TRUE(findsegment(x, y, split, half, n, c, 0.25));
  EXPECT_NEAR(x, 123, 6);
  EXPECT_EQ(y, 0);
  // A segment shorter than half a pixel has no samples at all.
  x = 20;
  y = 300;
  EXPECT_FALSE(findsegment(x, y, split, half, n, c, 0.01));
  x = 20;
  y = 300;
  ASSERT_TRUE(findsegment(x, y, split, half, n, c, 1.0));
  EXPECT_EQ(c, 2);
  EXPECT_NEAR(x, 20, 1);
  // A zoom that is no scale finds nothing.
  EXPECT_FALSE(findsegment(x, y, split, half, n, c, 0.0));
}

TEST_F(HitTest, FindSegmentOnAQuadraticTellsWhichHalf) {
  buildoutline(outline, {{Pt{0, 0, pfnode | pfctrl, {}, {}, {100, 200}}, node(200, 0)}});
  Tsplitrecord split{};
  bool half = true;
  int n = 0, c = 0;
  std::int32_t x = 150, y = 75;  // t = 0.75
  ASSERT_TRUE(findsegment(x, y, split, half, n, c, 1.0));
  EXPECT_FALSE(half);
  EXPECT_NEAR(x, 150, 1);
  EXPECT_NEAR(y, 75, 1);
  EXPECT_EQ(split[0], (TPoint{0, 0}));
  EXPECT_EQ(split[3], (TPoint{200, 0}));
  x = 50;
  y = 75;  // t = 0.25
  ASSERT_TRUE(findsegment(x, y, split, half, n, c, 1.0));
  EXPECT_TRUE(half);
}

namespace {

// A painted view of 200 by 200 pixels with font y 0 at row 150.
void paintsmallview() {
  fontopen = 1;
  viewsize = Tviewsize{200, 200};
  vieworiginy = 200;
  viewy = 50;
  showlines = 0;
  hPanelPaint(nullptr);
}

}  // namespace

TEST_F(HitTest, HoverFindsOutlinePixelsButNotPointsOrEdges) {
  buildoutline(outline, {{node(20, 100), node(180, 100)}});  // row 50
  paintsmallview();
  ASSERT_FALSE(viewbitmap.empty());
  EXPECT_TRUE(hovertest(100, 52));
  EXPECT_TRUE(hovering);
  EXPECT_FALSE(hovertest(100, 53));
  EXPECT_FALSE(hovering);
  EXPECT_FALSE(hovertest(23, 50));   // over a point
  EXPECT_TRUE(hovertest(30, 50));
  // Within 2 pixels of the edge it is never over anything.
  buildoutline(outline, {{node(0, 149), node(260, 149)}});  // row 1
  paintsmallview();
  EXPECT_FALSE(hovertest(100, 2));
  EXPECT_TRUE(hovertest(100, 3));
  EXPECT_FALSE(hovertest(100, -1));
  EXPECT_FALSE(hovertest(197, 3));
  EXPECT_TRUE(hovertest(196, 3));
}

TEST_F(HitTest, HoverReadsAntialiasedGreysAsOutline) {
  buildoutline(outline, {{node(20, 20), node(180, 130)}});
  smoothcontours = 0;
  paintsmallview();
  EXPECT_TRUE(hovertest(100, 75));
  EXPECT_FALSE(hovertest(100, 150));  // the axis (grey 187) is not an outline
  smoothcontours = 1;
  paintsmallview();
  // An antialiased line may have no pure black pixel at all; its greys count.
  int greys = 0;
  for (int x = 60; x < 140; ++x)
    for (int y = 20; y < 130; ++y) {
      draw::Pixel p = viewbitmap.pixel(x, y);
      if (p.red == p.green && p.green == p.blue && p.red > 0 && p.red < 230) ++greys;
    }
  EXPECT_GT(greys, 0);
  EXPECT_TRUE(hovertest(100, 75));
  EXPECT_FALSE(hovertest(100, 150));
  EXPECT_EQ(pixelat(viewbitmap, 100, 150), (draw::Pixel{187, 187, 187, 255}));
  draw::Bitmap b(3, 1);
  b.setpixel(0, 0, draw::Pixel{100, 100, 100, 255});
  b.setpixel(1, 0, draw::Pixel{35, 35, 35, 255});
  b.setpixel(2, 0, draw::Pixel{100, 100, 101, 255});
  EXPECT_EQ(pixelat(b, 0, 0), (draw::Pixel{0, 0, 0, 255}));
  EXPECT_EQ(pixelat(b, 1, 0), (draw::Pixel{35, 35, 35, 255}));
  EXPECT_EQ(pixelat(b, 2, 0), (draw::Pixel{100, 100, 101, 255}));
  smoothcontours = 0;
  EXPECT_EQ(pixelat(b, 0, 0), (draw::Pixel{100, 100, 100, 255}));
}

TEST_F(HitTest, DirtyRectangleTakesInTheNeighbours) {
  auto contains = [](const ui::Rect &r, int x, int y) {
    return x - 4 >= r.left && x + 4 <= r.right && y - 4 >= r.top && y + 4 <= r.bottom;
  };
  buildoutline(outline, {{node(0, 0, {0, 0}, {0, 40}), node(100, 0, {-30, -30}, {10, 20}),
                          node(200, 200, {0, -50}, {}), node(0, 0)}},
                true);
  ui::Rect r = pointdirtyrect(1, 2);
  EXPECT_TRUE(contains(r, 100, sy(0)));
  EXPECT_TRUE(contains(r, 0, sy(0)));       // the point before
  EXPECT_TRUE(contains(r, 0, sy(40)));      // and its out-handle end
  EXPECT_TRUE(contains(r, 70, sy(-30)));    // own in-handle end
  EXPECT_TRUE(contains(r, 110, sy(20)));    // own out-handle end
  EXPECT_TRUE(contains(r, 200, sy(200)));   // the point after
  EXPECT_TRUE(contains(r, 200, sy(150)));   // and its in-handle end
  EXPECT_EQ(pointdirtyrect(0, 2), ui::Rect{});
  EXPECT_EQ(pointbox(1, 0), ui::Rect{});
  EXPECT_EQ(pointbox(1, 2), (ui::Rect{96, 996, 104, 1004}));
  EXPECT_EQ(widenrect(ui::Rect{10, 10, 20, 20}), (ui::Rect{4, 4, 26, 26}));

  // TrueType points: a run of implied points is walked to the next on-curve point.
  pointmode = 2;
  buildoutline(outline, {{Pt{0, 0, pfnode | pfctrl, {}, {}, {0, 100}},
                          Pt{50, 150, pfctrl, {}, {}, {100, 200}},
                          Pt{150, 200, pfctrl, {}, {}, {200, 200}}, Pt{300, 100, pfnode},
                          Pt{0, 0, pfnode}}});
  r = pointdirtyrect(1, 1);
  EXPECT_TRUE(contains(r, 0, sy(100)));
  EXPECT_TRUE(contains(r, 100, sy(200)));
  EXPECT_TRUE(contains(r, 200, sy(200)));
  EXPECT_TRUE(contains(r, 300, sy(100)));
}

TEST_F(HitTest, ControlPointsMoveWithTheirNode) {
  buildoutline(outline, {{Pt{0, 0, pfnode | pfctrl, {}, {}, {10, 50}},
                          Pt{100, 0, pfnode | pfctrl, {}, {}, {150, 50}}, Pt{200, 100, pfnode},
                          Pt{0, 0, pfnode, {}, {}, {}}}});
  outline.pflag[3] |= pfctrl;
  outline.pt4[3] = TPoint{60, 70};
  copynodes(lastoutline, outline);
  outline.pt[2] = TPoint{110, -4};
  movectrlwithnode(1, 2);
  EXPECT_EQ(outline.pt4[2], (TPoint{160, 46}));
  EXPECT_EQ(outline.pt4[1], (TPoint{20, 46}));
  EXPECT_EQ(outline.pt4[3], (TPoint{60, 70}));
  // Point 1: the control point before it is the one before the closing point.
  copynodes(lastoutline, outline);
  outline.pt[1] = TPoint{-5, 5};
  movectrlwithnode(1, 1);
  EXPECT_EQ(outline.pt4[1], (TPoint{15, 51}));
  EXPECT_EQ(outline.pt4[3], (TPoint{55, 75}));
}

TEST(HandleAlignment, AlignAndEqualize) {
  struct Case {
    TPoint in, out;
    bool adjin, adjout;
    TPoint wantin, wantout;
  };
  for (const Case &k : {
           Case{{0, 0}, {0, 0}, true, true, {0, 0}, {0, 0}},            // both absent
           Case{{-30, 0}, {60, 0}, true, true, {-30, 0}, {60, 0}},      // already opposite
           Case{{0, -40}, {30, 0}, true, true, {-24, -32}, {18, 24}},   // both turn
           Case{{0, -40}, {30, 0}, true, false, {-40, 0}, {30, 0}},     // in turns opposite out
           Case{{0, -40}, {30, 0}, false, true, {0, -40}, {0, 30}},     // out turns opposite in
           Case{{0, 0}, {30, 0}, false, true, {0, 0}, {30, 0}},         // no direction: unchanged
       }) {
    TPoint in = k.in, out = k.out;
    alignhandles(in, out, k.adjin, k.adjout);
    EXPECT_EQ(in, k.wantin) << k.in.x << "," << k.in.y << " " << k.out.x << "," << k.out.y;
    EXPECT_EQ(out, k.wantout) << k.in.x << "," << k.in.y << " " << k.out.x << "," << k.out.y;
  }
  TPoint in{-10, 3}, out{20, 7};
  equalizehandles(in, out);
  EXPECT_EQ(in, (TPoint{-15, -2}));
  EXPECT_EQ(out, (TPoint{15, 2}));
  in = TPoint{-1, 0};
  out = TPoint{0, 1};
  equalizehandles(in, out);  // half of (1, 1) truncates to nothing
  EXPECT_EQ(in, (TPoint{-1, 0}));
  EXPECT_EQ(out, (TPoint{0, 1}));
}

TEST_F(HitTest, DraggedHandleTurnsTheOtherOne) {
  buildoutline(outline, {{Pt{0, 0, pfnode | pfsmooth, {0, -40}, {30, 0}}, node(100, 100),
                          Pt{0, 0, pfnode, {0, -40}, {30, 0}}}},
               true);
  curcontour = 1;
  curpoint = 1;
  alignsecondhandle(1);  // the out-handle moved: the in-handle follows
  EXPECT_EQ(outline.pt3[1], (TPoint{-40, 0}));
  EXPECT_EQ(outline.pt2[1], (TPoint{30, 0}));
  EXPECT_EQ(outline.pt3[3], (TPoint{-40, 0}));  // the closing point of a closed contour
  outline.pt3[1] = TPoint{0, -40};
  alignfirsthandle(1);
  EXPECT_EQ(outline.pt2[1], (TPoint{0, 30}));
  EXPECT_EQ(outline.pt2[3], (TPoint{0, 30}));
  // Nothing while a handle is absent.
  outline.pt3[1] = TPoint{0, 0};
  alignfirsthandle(1);
  EXPECT_EQ(outline.pt2[1], (TPoint{0, 30}));
}
