// The drawing tools as gesture scripts: Pen, Corner curve, On and Off curve, Line, Rectangle,
// Ellipse and Ruler; the state the other gestures keep for the paint; the limits.
#include "tools_gesture.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "glyphfixture.h"
#include "model/messagebox.h"
#include "platform/ui/headless.h"

namespace {

using Draw = ToolGesture;

// TrueType points as text: "on(0,0) off(100,200) ...".
std::string text(const std::vector<Tttpoint> &pts) {
  std::string t;
  for (const Tttpoint &p : pts)
    t += std::string(t.empty() ? "" : " ") + (p.on ? "on(" : "off(") + std::to_string(p.x) + "," +
         std::to_string(p.y) + ")";
  return t;
}
bool has(const std::vector<Tttpoint> &pts, Tttpoint q) {
  auto same = [&](const Tttpoint &p) { return p.on == q.on && p.x == q.x && p.y == q.y; };
  return std::find_if(pts.begin(), pts.end(), same) != pts.end();
}

TEST_F(Draw, APenSequenceGivesItsFlagsAndHandlesAndClosesOnPointOne) {
  outline.pscurves = true;
  curtool = toolpen;
  click(100, 100);
  EXPECT_EQ(flagof(1, 1), pfnewcontour);
  EXPECT_EQ(dragmode, dmouthandle);
  dragto(300, 100, 350, 150);  // a smooth point: the in-handle mirrors the out-handle
  EXPECT_EQ(outof(1, 2), (TPoint{50, 50}));
  EXPECT_EQ(inof(1, 2), (TPoint{-50, -50}));
  EXPECT_EQ(flagof(1, 2), pfctrl);
  dragto(300, 300, 300, 380, ui::ssShift);  // Shift: a corner, the in-handle stays
  EXPECT_EQ(outof(1, 3), (TPoint{0, 80}));
  EXPECT_EQ(inof(1, 3), (TPoint{0, 0}));
  EXPECT_EQ(flagof(1, 3), pfnode | pfctrl);
  click(500, 300);
  click(500, 500);
  // Two points without out-handles: the last gets 0xC0, the one before 0x80.
  EXPECT_EQ(flagof(1, 5), pfnode | pfctrl);
  EXPECT_EQ(flagof(1, 4), pfnode);
  click(102, 98);  // point 1: the contour closes
  ASSERT_EQ(outline.ccount[1], 6);
  EXPECT_EQ(at(1, 6), (TPoint{100, 100}));
  EXPECT_EQ(flagof(1, 6), pfnewcontour);
  EXPECT_EQ(flagof(1, 5), pfnode);  // lost 0x40: no out-handle
  EXPECT_EQ(curpoint, 0);
  EXPECT_EQ(dragmode, dmidle);
  EXPECT_EQ(undocount(), 6);
  EXPECT_TRUE(outline.modified);
  EXPECT_TRUE(outlineok(outline));
  // A new press starts a new contour.
  click(700, 700);
  EXPECT_EQ(outline.ncontours, 2);
}

TEST_F(Draw, ThePenContinuesAnOpenEnd) {
  buildoutline(outline, {{node(100, 100), node(300, 100)}}, true);
  curtool = toolpen;
  click(300, 100);
  EXPECT_EQ(dragmode, dmpencontinue);
  EXPECT_EQ(curpoint, 2);
  click(300, 300);
  EXPECT_EQ(outline.ncontours, 1);
  EXPECT_EQ(outline.ccount[1], 3);
  EXPECT_EQ(at(1, 3), (TPoint{300, 300}));
}

TEST_F(Draw, ThePenConvertsItsCurvesInATrueTypeOutline) {
  pointmode = 2;
  curtool = toolpen;
  click(100, 100);
  dragto(400, 100, 500, 300);
  click(101, 101);
  ASSERT_EQ(outline.ncontours, 1);
  EXPECT_TRUE(contourclosed(outline, 1));
  EXPECT_TRUE(outlineok(outline));
  std::vector<Tttpoint> pts = ttpoints(outline, 1);
  int off = 0;
  for (const Tttpoint &p : pts) off += !p.on;
  EXPECT_GE(off, 1);
  EXPECT_TRUE(pts.front().on && pts.front().x == 100 && pts.front().y == 100) << text(pts);
  EXPECT_TRUE(has(pts, Tttpoint{true, 400, 100})) << text(pts);
}

TEST_F(Draw, AShiftRectangleIsASquareOfFivePoints) {
  outline.pscurves = true;
  curtool = toolrectangle;
  dragto(100, 100, 300, 160, ui::ssShift);
  ASSERT_EQ(outline.ncontours, 1);
  EXPECT_EQ(contoursof(outline)[0], (Contour{node(100, 300), node(300, 300), node(300, 100), node(100, 100),
                                             node(100, 300)}));
  EXPECT_EQ(undocount(), 1);
  EXPECT_TRUE(outline.modified);
  // Without Shift the rectangle follows the mouse; a click draws nothing.
  dragto(400, 100, 500, 160);
  EXPECT_EQ(at(2, 2), (TPoint{500, 160}));
  click(700, 700);
  EXPECT_EQ(outline.ncontours, 2);
  EXPECT_EQ(undocount(), 2);
}

TEST_F(Draw, TheEllipseHasItsFivePointsAndQuarterWidthHandles) {
  outline.pscurves = true;
  curtool = toolellipse;
  dragto(100, 100, 300, 200);
  // hx = 200 / 4 = 50; hy = round(100 * 0.551784 / 2) = 28; centre (200, 150).
  const std::uint8_t smooth = pfnode | pfctrl | pfsmooth;
  Contour want{Pt{200, 200, smooth, {-50, 0}, {50, 0}, {}}, Pt{300, 150, smooth, {0, 28}, {0, -28}, {}},
               Pt{200, 100, smooth, {50, 0}, {-50, 0}, {}}, Pt{100, 150, smooth, {0, -28}, {0, 28}, {}},
               Pt{200, 200, pfnode | pfctrl, {-50, 0}, {50, 0}, {}}};
  std::vector<Contour> got = contoursof(outline);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ((TPoint{got[0][k].x, got[0][k].y}), (TPoint{want[k].x, want[k].y})) << k;
    EXPECT_EQ(got[0][k].in, want[k].in) << k;
    EXPECT_EQ(got[0][k].out, want[k].out) << k;
    EXPECT_EQ(got[0][k].flag, want[k].flag) << k;
  }
  EXPECT_EQ(undocount(), 1);
}

TEST_F(Draw, ATrueTypeEllipseIsMadeOfQuadraticPieces) {
  pointmode = 2;
  curtool = toolellipse;
  dragto(100, 100, 300, 200);
  ASSERT_EQ(outline.ncontours, 1);
  EXPECT_TRUE(contourclosed(outline, 1));
  EXPECT_TRUE(outlineok(outline));
  std::vector<Tttpoint> pts = ttpoints(outline, 1);
  for (Tttpoint extreme : {Tttpoint{true, 200, 200}, Tttpoint{true, 300, 150}, Tttpoint{true, 200, 100},
                           Tttpoint{true, 100, 150}})
    EXPECT_TRUE(has(pts, extreme)) << extreme.x << "," << extreme.y << ": " << text(pts);
  int off = 0;
  for (const Tttpoint &p : pts) off += !p.on;
  EXPECT_GE(off, 4);
}

TEST_F(Draw, TheLineDrawsAContourAndClosesAnOpenEndOnItsStart) {
  outline.pscurves = true;
  curtool = toolline;
  dragto(100, 100, 300, 200);
  ASSERT_EQ(outline.ncontours, 1);
  EXPECT_EQ(contoursof(outline)[0], (Contour{node(100, 100), node(300, 200)}));
  EXPECT_EQ(hoverend, 1);
  dragto(300, 200, 300, 400);
  dragto(300, 400, 103, 98);  // ends on point 1: snaps onto it
  ASSERT_EQ(outline.ccount[1], 4);
  EXPECT_EQ(at(1, 4), (TPoint{100, 100}));
  EXPECT_TRUE(contourclosed(outline, 1));
  EXPECT_EQ(flagof(1, 3), pfnode);
  EXPECT_EQ(undocount(), 3);
  // A click draws no line and takes no step: what was undone can still be redone.
  undoedit();
  ASSERT_EQ(redocount(), 1);
  keep();
  click(600, 600);
  click(103, 98);  // on a point
  EXPECT_TRUE(unchanged());
  EXPECT_EQ(redocount(), 1);
}

TEST_F(Draw, CornerCurveSplitsASegmentAndTheNewNodeFollowsTheMouse) {
  // A hump from (100, 100) to (300, 100); its middle is at (200, 175).
  buildoutline(outline, {{node(100, 100, {}, {0, 100}), node(300, 100, {0, 100}, {})}}, true);
  curtool = toolcorner;
  down(200, 175);
  ASSERT_EQ(outline.ccount[1], 3);
  EXPECT_EQ(dragmode, dmcornerinsert);
  EXPECT_EQ(curpoint, 2);
  TPoint mid = at(1, 2);
  EXPECT_LE(std::abs(mid.x - 200), 1);
  EXPECT_LE(std::abs(mid.y - 175), 1);
  // The neighbours' handles are shortened to the split.
  EXPECT_EQ(outof(1, 1).x, 0);
  EXPECT_LE(std::abs(outof(1, 1).y - 50), 1);
  EXPECT_LE(std::abs(inof(1, 3).y - 50), 1);
  EXPECT_FALSE(flagof(1, 2) & pfsmooth);
  move(210, 185);
  move(220, 190);
  up(220, 190);
  EXPECT_EQ(at(1, 2), (TPoint{220, 190}));
  EXPECT_EQ(dragmode, dmidle);
  EXPECT_EQ(undocount(), 1);
}

TEST_F(Draw, OnCurveSplitsAQuadraticSegmentWithoutChangingItsShape) {
  pointmode = 2;
  buildoutline(outline, {{Pt{0, 0, pfnode | pfctrl, {}, {}, {100, 200}}, node(200, 0), node(0, 0)}});
  updateoutline(outline);
  curtool = toolon;
  click(100, 100);
  std::vector<Tttpoint> pts = ttpoints(outline, 1);
  ASSERT_EQ(pts.size(), 5u);
  // On (0,0), off (50,100), on (100,100), off (150,100), on (200,0), within a unit.
  const Tttpoint want[5] = {{true, 0, 0}, {false, 50, 100}, {true, 100, 100}, {false, 150, 100}, {true, 200, 0}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(pts[k].on, want[k].on) << k;
    EXPECT_LE(std::abs(pts[k].x - want[k].x), 1) << k;
    EXPECT_LE(std::abs(pts[k].y - want[k].y), 1) << k;
  }
  EXPECT_EQ(dragmode, dmidle);
  EXPECT_TRUE(outlineok(outline));
}

TEST_F(Draw, OffCurveAddsControlPointsAndClosesOnPointOne) {
  pointmode = 2;
  curtool = tooloff;
  click(0, 0);
  click(100, 200);
  click(200, 200);
  click(300, 0);
  click(1, 1);
  ASSERT_EQ(outline.ncontours, 1);
  EXPECT_TRUE(contourclosed(outline, 1));
  EXPECT_EQ(text(ttpoints(outline, 1)), "on(0,0) off(100,200) off(200,200) off(300,0)");
  EXPECT_TRUE(outlineok(outline));
}

TEST_F(Draw, TheRulerMeasuresWithoutTouchingTheOutline) {
  buildoutline(outline, {{node(100, 100), node(400, 300)}}, true);
  curtool = toolruler;
  keep();
  down(101, 99);
  EXPECT_EQ(downpos, (TPoint{100, 100}));  // from the point under the press
  move(250, 250);
  move(398, 302);
  EXPECT_EQ(dragpos.x, 400);  // the end snaps onto the point under the mouse
  EXPECT_EQ(dragpos.y, 300);
  up(398, 302);
  EXPECT_TRUE(unchanged());
  EXPECT_EQ(dragmode, dmidle);
}

// The gestures keep their drag mode, positions, stroke and cut flag for the paint; those of the
// transform tools and Glue released on nothing leave the outline alone (Freehand and Knife, whose
// release changes it here, are played in contourgestures_test.cpp).
TEST_F(Draw, GesturesKeepTheirStateForThePaint) {
  buildoutline(outline, {{node(100, 500), node(900, 500)}}, true);
  for (std::int32_t tool : {toolglue, toolrotate, toolstretch, toolskew, toolfreehand, toolknife, toolstroke}) {
    curtool = tool;
    keep();
    down(200, 200);
    EXPECT_EQ(dragmode, tool);
    EXPECT_EQ(downpos, (TPoint{200, 200}));
    move(300, 500);  // over the line at y = 500
    move(400, 600);
    EXPECT_EQ(dragpos.x, 400);
    EXPECT_EQ(dragpos.y, 600);
    EXPECT_EQ(dragging, 1);
    if (tool == toolfreehand) {
      EXPECT_EQ(freehandcount, 3);
    }
    if (tool == toolknife) {
      EXPECT_EQ(knifecut, 1);
    }
    up(400, 600);
    EXPECT_EQ(dragmode, dmidle) << tool;
    if (tool != toolfreehand && tool != toolknife) {
      EXPECT_TRUE(unchanged()) << tool;
    }
    undoedit();
  }
  // The freehand stroke stops at 2,000 points.
  curtool = toolfreehand;
  down(0, 0);
  for (int k = 1; k <= 2100; ++k) move(k % 1000, k / 1000 + 1);
  EXPECT_EQ(freehandcount, 2000);
  up(0, 0);
}

TEST_F(Draw, GlueMakesThePressedPointCurrentAndFindsPointsOfOtherContours) {
  buildoutline(outline, {{node(100, 100), node(300, 100)}, {node(100, 300), node(300, 300)}}, true);
  curtool = toolglue;
  down(301, 99);
  EXPECT_EQ(curcontour, 1);
  EXPECT_EQ(curpoint, 2);
  EXPECT_EQ(downpos, (TPoint{300, 100}));
  int c = 0, n = 0;
  EXPECT_TRUE(gluetarget(px(102), py(302), c, n));
  EXPECT_EQ(c, 2);
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(gluetarget(px(100), py(100), c, n));  // the current contour's own point
  EXPECT_FALSE(gluetarget(px(200), py(200), c, n));
  up(301, 99);
}

// A press that would pass 16,000 points or 1,000 contours is refused: the record, its modified
// flag and the history stay as they were, and no gesture or continuation remains.
TEST_F(Draw, PressesBeyondTheLimitsAreRefused) {
  struct Case {
    const char *what;
    std::int32_t tool;
    bool cubic;
    int slots;      // points in use (one open contour zigzagging along y = 950)
    int contours;   // when above 1: that many two-point contours instead
    bool refused;
  } cases[] = {
      {"pen, TrueType: 1 point + 3 of conversion", toolpen, false, 15997, 1, true},
      {"pen, TrueType, fits", toolpen, false, 15981, 1, false},
      {"pen, cubic", toolpen, true, 15997, 1, false},
      {"pen at the point limit", toolpen, true, 16000, 1, true},
      {"rectangle", toolrectangle, true, 15996, 1, true},
      {"rectangle that fits", toolrectangle, true, 15995, 1, false},
      {"ellipse, TrueType: 5 + 4 x 3", toolellipse, false, 15969, 1, true},
      {"ellipse, TrueType, fits", toolellipse, false, 15968, 1, false},
      {"ellipse, cubic", toolellipse, true, 15984, 1, false},
      {"line: a new contour at 1,000 contours", toolline, true, 0, 1000, true},
      {"line: two points", toolline, true, 15999, 1, true},
      {"corner curve on a segment", toolcorner, true, 16000, 1, true},
      {"on curve on a segment", toolon, true, 16000, 1, true},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<Contour> contours;
    if (k.contours > 1) {
      for (int c = 0; c < k.contours; ++c) {
        int x = 10 * (c % 90), y = 990 - c / 90;
        contours.push_back({node(x, y), node(x + 5, y)});
      }
    } else {
      Contour one;
      for (int n = 0; n < k.slots; ++n) one.push_back(node(n % 2 ? 600 : 400, 950));
      contours.push_back(one);
    }
    buildoutline(outline, contours, k.cubic);
    clearundo();
    curcontour = curpoint = 0;
    dragmode = dmidle;
    curtool = k.tool;
    pointmode = k.cubic ? 1 : 2;
    keep();
    bool onsegment = k.tool == toolcorner || k.tool == toolon;
    if (onsegment)
      click(500, 950);
    else
      dragto(200, 200, 300, 300);
    if (k.refused) {
      EXPECT_TRUE(unchanged());
      EXPECT_FALSE(outline.modified);
      EXPECT_EQ(dragmode, dmidle);
      EXPECT_EQ(dragging, 0);
    } else {
      EXPECT_FALSE(samecontent(*saved, outline));
      EXPECT_TRUE(outlineok(outline));
    }
  }
}

TEST_F(Draw, APressPastTheCoordinateRangeIsRefused) {
  // The view scrolled so that its pixels lie past the range: a press there adds no point.
  const struct {
    std::int32_t tool;
    std::int32_t scrollx, scrolly;
  } cases[] = {
      {toolline, -40000, 0},
      {toolpen, 0, 40000},
      {toolon, -40000, 0},
      {toolrectangle, 40000, 0},
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(k.tool);
    clearnodes(outline);
    clearundo();
    viewx = k.scrollx;
    viewy = k.scrolly;
    curtool = k.tool;
    keep();
    const std::size_t shown = ui::headless::messages().size();
    ui::headless::queueanswer(idOK);
    dragto(100, 100, 300, 200);
    EXPECT_TRUE(unchanged());
    ASSERT_EQ(ui::headless::messages().size(), shown + 1);
    EXPECT_EQ(ui::headless::messages().back().text, outofrangemessage);
  }
}

TEST_F(Draw, ADragPastTheCoordinateRangeStopsAtItsEdge) {
  // A line pressed inside the range and released far past it ends at the range's edge, never
  // wrapped to the other side.
  for (int dir : {1, -1}) {
    SCOPED_TRACE(dir);
    clearnodes(outline);
    clearundo();
    viewx = viewy = 0;
    curtool = toolline;
    dragto(100, 100, 100 + dir * 200000, 100);
    ASSERT_EQ(outline.ncontours, 1);
    EXPECT_TRUE(outlinefits(outline));
    std::int32_t far = 0;
    for (int i = 1; i <= outline.ccount[1]; ++i) {
      const TPoint p = outline.pt[pointindex(outline, 1, i)];
      if (std::abs(p.x) > std::abs(far)) far = p.x;
    }
    EXPECT_EQ(far, dir > 0 ? 32767 : -32768);
  }
}

}  // namespace
