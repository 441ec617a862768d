// The Select tool as gesture scripts: clicks, point drags with snapping, closing a contour,
// handle pulls, the marquee, the selection move, the metric lines, and component moves.
#include "tools_gesture.h"

#include "glyphfixture.h"
#include "model/composites_expand.h"
#include "model/tables.h"

namespace {

using Select = ToolGesture;

std::vector<Contour> square(int x, int y, int size) {
  return {{node(x, y), node(x, y + size), node(x + size, y + size), node(x + size, y), node(x, y)}};
}

TEST_F(Select, HandleTests) {
  struct Case {
    TPoint in, out;
    bool hasin, hasout, both, symmetric;
  } cases[] = {
      {{0, 0}, {0, 0}, false, false, false, false},
      {{-5, 0}, {0, 0}, true, false, false, false},
      {{0, 0}, {0, 7}, false, true, false, false},
      {{-5, 3}, {5, -3}, true, true, true, true},
      {{-5, 0}, {5, 0}, true, true, true, false},  // a zero component is never symmetric
      {{-5, 3}, {6, -3}, true, true, true, false},
  };
  for (bool cubic : {true, false}) {
    for (const Case &c : cases) {
      buildoutline(outline, {{node(0, 0), node(100, 0, c.in, c.out), node(200, 0)}}, cubic);
      const int i = pointindex(outline, 1, 2);
      EXPECT_EQ(hasinhandle(outline, i), c.hasin);
      EXPECT_EQ(hasouthandle(outline, i), c.hasout);
      EXPECT_EQ(hasbothhandles(outline, i), c.both);
      EXPECT_EQ(symmetrichandles(outline, i), c.symmetric);
      EXPECT_EQ(lackshandle(outline, i), cubic && !c.both);
    }
  }
}

TEST_F(Select, AClickWithoutMovementLeavesNoUndoStep) {
  buildoutline(outline, square(100, 100, 200), true);
  pushredo(outline, 0, 0);  // a redo step that a click must leave alone
  keep();
  click(300, 300);
  EXPECT_TRUE(unchanged());
  EXPECT_EQ(redocount(), 1);
  EXPECT_FALSE(outline.modified);
  EXPECT_EQ(curcontour, 1);
  EXPECT_EQ(curpoint, 3);
  EXPECT_EQ(dragging, 0);
}

TEST_F(Select, ADragSnapsToTheGridAndPointOneTakesTheClosingPointAlong) {
  buildoutline(outline, square(100, 100, 200), true);
  snaptogrid = 1;
  gridspacing = 50;
  keep();
  // 178 / 50 = 3.56 and 31 / 50 = 0.62: the point lands on (200, 50).
  dragto(100, 100, 178, 31);
  EXPECT_EQ(at(1, 1), (TPoint{200, 50}));
  EXPECT_EQ(at(1, 5), (TPoint{200, 50}));
  EXPECT_EQ(at(1, 2), (TPoint{100, 300}));
  EXPECT_TRUE(outline.modified);
  EXPECT_EQ(undocount(), savedundo + 1);
  EXPECT_TRUE(outlineok(outline));
  undoedit();
  EXPECT_TRUE(samecontent(*saved, outline));
}

TEST_F(Select, ADragInTrueTypePointsModeMovesTheCurrentControlPoint) {
  pointmode = 2;
  // A quadratic contour: (0,0) on, control (100,200), (200,0) on, closed.
  buildoutline(outline, {{Pt{0, 0, pfnode | pfctrl, {}, {}, {100, 200}}, node(200, 0), node(0, 0)}});
  updateoutline(outline);
  dragto(100, 200, 100, 260);
  EXPECT_EQ(curisnode, 0);
  EXPECT_EQ(outline.pt4[1], (TPoint{100, 260}));
  EXPECT_EQ(at(1, 1), (TPoint{0, 0}));
  // The cubic handles follow the control point (two thirds of the way).
  EXPECT_EQ(outof(1, 1), (TPoint{67, 173}));
}

TEST_F(Select, ReleasingTheLastPointOnTheFirstClosesTheContour) {
  buildoutline(outline, {{node(100, 100, {}, {0, 40}), node(300, 100), node(300, 300, {20, 0}, {})}}, true);
  dragto(300, 300, 103, 98);
  EXPECT_TRUE(contourclosed(outline, 1));
  EXPECT_EQ(at(1, 3), (TPoint{100, 100}));
  // Point 1 takes the last point's in-handle; the last point point 1's out-handle and flag.
  EXPECT_EQ(inof(1, 1), (TPoint{20, 0}));
  EXPECT_EQ(outof(1, 3), (TPoint{0, 40}));
  EXPECT_EQ(flagof(1, 3), flagof(1, 1));
  EXPECT_EQ(curpoint, 0);
  EXPECT_EQ(dragmode, dmidle);
  EXPECT_EQ(undocount(), 1);
}

TEST_F(Select, AShiftDragPullsTheHandleOnTheSideOfTheMouse) {
  struct Case {
    int tox, toy;
    TPoint in, out;
  } cases[] = {
      {250, 120, {-50, 20}, {0, 0}},  // back towards the previous point: the in-handle
      {360, 80, {0, 0}, {60, -20}},   // on towards the next point: the out-handle
  };
  for (const Case &k : cases) {
    buildoutline(outline, {{node(100, 100), node(300, 100), node(500, 100)}}, true);
    clearundo();
    nselected = 0;
    dragto(300, 100, k.tox, k.toy, ui::ssShift);
    EXPECT_EQ(inof(1, 2), k.in) << k.tox;
    EXPECT_EQ(outof(1, 2), k.out) << k.tox;
    EXPECT_TRUE(flagof(1, 2) & pfnode);
    EXPECT_EQ(undocount(), 1);
  }
}

TEST_F(Select, PullingAHandleOfASmoothNodeTurnsTheOtherAndReleasingOnTheNodeRemovesIt) {
  // A symmetric node (0x80 clear) with handles (-50, 0) and (50, 0).
  buildoutline(outline, {{node(100, 100), Pt{300, 100, pfctrl, {-50, 0}, {50, 0}, {}}, node(500, 100)}}, true);
  click(300, 100);
  ASSERT_EQ(curpoint, 2);
  // Pull the out-handle: the in-handle stays its exact opposite.
  dragto(350, 100, 330, 140);
  EXPECT_EQ(outof(1, 2), (TPoint{30, 40}));
  EXPECT_EQ(inof(1, 2), (TPoint{-30, -40}));
  // Pulled back onto the node: both symmetric handles go and the point becomes a node.
  dragto(330, 140, 301, 101);
  EXPECT_EQ(outof(1, 2), (TPoint{0, 0}));
  EXPECT_EQ(inof(1, 2), (TPoint{0, 0}));
  EXPECT_TRUE(flagof(1, 2) & pfnode);
  EXPECT_EQ(dragmode, dmmovepoint);
}

TEST_F(Select, AMarqueeSelectsWhatLiesInsideAndWithCtrlWholeContours) {
  std::vector<Contour> two = square(100, 100, 100);
  two.push_back(square(400, 100, 100)[0]);
  for (bool ctrl : {false, true}) {
    buildoutline(outline, two, true);
    nselected = 0;
    // Around the corner (200, 200) of the first square only.
    dragto(180, 220, 220, 180, ctrl ? ui::Shiftstate(ui::ssCtrl) : 0u);
    int selected1 = 0, selected2 = 0;
    for (int n = 1; n <= 5; ++n) {
      selected1 += (flagof(1, n) & (pfselected | pfctrlselected)) != 0;
      selected2 += (flagof(2, n) & (pfselected | pfctrlselected)) != 0;
    }
    EXPECT_EQ(selected1, ctrl ? 5 : 1) << ctrl;
    EXPECT_EQ(selected2, 0) << ctrl;
    EXPECT_EQ(nselected, ctrl ? 5 : 1) << ctrl;
    EXPECT_EQ(dragmode, dmidle);
    EXPECT_EQ(undocount(), 0);
  }
}

TEST_F(Select, ShiftClickAddsAPointAndPointOneBringsTheClosingPoint) {
  buildoutline(outline, square(100, 100, 100), true);
  dragto(180, 220, 220, 180);  // selects (200, 200)
  ASSERT_EQ(nselected, 1);
  click(100, 100, ui::ssShift);
  EXPECT_EQ(nselected, 2);
  EXPECT_EQ(flagof(1, 1) & 3, 3);
  EXPECT_EQ(flagof(1, 5) & 3, 3);
  EXPECT_EQ(curpoint, 0);
}

TEST_F(Select, DraggingASelectedPointMovesTheWholeSelectionInOneStep) {
  snaptogrid = 1;
  gridspacing = 10;
  std::vector<Contour> two = square(100, 100, 100);
  two.push_back(square(400, 100, 100)[0]);
  buildoutline(outline, two, true);
  click(100, 100, ui::ssCtrl);  // the first square
  ASSERT_EQ(nselected, 5);
  keep();
  dragto(200, 200, 233, 238);  // snapped: (230, 240), so the move is (30, 40)
  EXPECT_EQ(at(1, 1), (TPoint{130, 140}));
  EXPECT_EQ(at(1, 3), (TPoint{230, 240}));
  EXPECT_EQ(at(2, 1), (TPoint{400, 100}));
  EXPECT_EQ(undocount(), savedundo + 1);
  undoedit();
  EXPECT_TRUE(samecontent(*saved, outline));
}

TEST_F(Select, OriginAndAdvanceLinesDragWithTheirHandles) {
  buildoutline(outline, square(100, 100, 100), true);
  outline.originx = 0;
  outline.advancex = 500;
  // The origin pushed past the advance line takes it along.
  dragto(0, 995, 600, 995);
  EXPECT_EQ(outline.originx, 600);
  EXPECT_EQ(outline.advancex, 600);
  EXPECT_EQ(dragmode, dmidle);
  EXPECT_EQ(undocount(), 1);
  // The advance pulled left of the origin takes the origin along.
  outline.originx = 100;
  outline.advancex = 600;
  dragto(600, 995, 20, 995);
  EXPECT_EQ(outline.advancex, 20);
  EXPECT_EQ(outline.originx, 20);
  // A monospaced font keeps the common advance from the origin, except for glyph ID 1.
  fontInfo.monospaced = 1;
  monoadvance = 450;
  outline.advancex = 300;
  curglyph = 5;
  dragto(20, 995, 100, 995);
  EXPECT_EQ(outline.originx, 100);
  EXPECT_EQ(outline.advancex, 550);
  curglyph = 2;
  dragto(100, 995, 50, 995);
  EXPECT_EQ(outline.originx, 50);
  EXPECT_EQ(outline.advancex, 550);
  // A click on a line leaves no step.
  int steps = undocount();
  click(50, 995);
  EXPECT_EQ(undocount(), steps);
  EXPECT_EQ(outline.originx, 50);
}

// Component moves need a font in the glyph store: glyph ID 3 is a composite of a square
// (ID 1) at (0, 0) and a triangle (ID 2) at (300, 500); glyph ID 4 the same with the
// triangle's arguments as point numbers.
class SelectComponents : public ToolGesture {
 protected:
  void SetUp() override {
    ToolGesture::SetUp();
    startfixturefont(tree.path(), 6);
    storesimpleglyph(1, {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}});
    storesimpleglyph(2, {{{0, 0}, {50, 80}, {100, 0}}});
    storecompositeglyph(3, {{1}, {2, 300, 500}});
    storecompositeglyph(4, {{1}, {2, 0, 0, 0x0000}});
    setfontopen(true);
  }
  void load(int id) {
    curglyph = id + 1;
    selectglyph(curglyph);
    clearundo();
  }
  TempTree tree;
};

TEST_F(SelectComponents, DraggingASelectedComponentMovesItsOffsets) {
  load(3);
  ASSERT_EQ(outline.ncomponents, 2);
  click(300, 500);  // a point of the triangle: its contour and component are selected
  ASSERT_GT(nselected, 0);
  ASSERT_TRUE(outline.compflag[2]);
  EXPECT_FALSE(outline.compflag[1]);
  // A click on the selection moves nothing.
  keep();
  click(300, 500);
  EXPECT_TRUE(unchanged());
  dragto(300, 500, 500, 540);
  EXPECT_EQ(outline.comp[2].dx.get(), 500);
  EXPECT_EQ(outline.comp[2].dy.get(), 540);
  // 500 no longer fits a byte argument.
  EXPECT_TRUE(compflagset(outline.comp[2], compwords | compxy));
  EXPECT_EQ(outline.comp[1].dx.get(), 0);
  // The contours were expanded again and the selection came back.
  EXPECT_EQ(at(2, 1), (TPoint{500, 540}));
  EXPECT_TRUE(outline.compflag[2]);
  EXPECT_TRUE(flagof(2, 1) & pfselected);
  EXPECT_EQ(undocount(), savedundo + 1);
  EXPECT_TRUE(outline.modified);
}

TEST_F(SelectComponents, ArgumentsThatArePointNumbersAreNotMoved) {
  load(4);
  ASSERT_EQ(outline.ncomponents, 2);
  click(50, 80);  // the triangle's apex: component 2
  ASSERT_TRUE(outline.compflag[2]);
  dragto(50, 80, 150, 180);
  EXPECT_EQ(outline.comp[2].dx.get(), 0);
  EXPECT_EQ(outline.comp[2].dy.get(), 0);
  EXPECT_EQ(outline.comp[2].flags.get() & compwords, 0);
  EXPECT_EQ(at(2, 2), (TPoint{50, 80}));
}

}  // namespace
