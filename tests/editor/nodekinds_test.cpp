// Node kinds: one table of node set-ups against the handles and flags each command leaves, and
// the TrueType points mode and undo rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/nodekinds.h"
#include "editor/undo.h"
#include "outlinefixture.h"
#include "testsupport.h"

namespace {

class NodeKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    pointmode = 1;
  }
  void TearDown() override { resetallstate(); }
};

Pt node(int x, int y, std::uint8_t flag = pfnode, TPoint in = {0, 0}, TPoint out = {0, 0}) {
  return Pt{x, y, flag, in, out, {0, 0}};
}

}  // namespace

TEST_F(NodeKinds, CubicNodeSetUps) {
  // A closed square; the command works on point 2 at (100, 0). Point 1 carries an out-handle
  // (0, 40) and point 3 an in-handle (0, -20), towards which handles are made.
  struct Case {
    std::string what;
    std::uint8_t flag;
    TPoint in, out;
    std::function<void()> command;
    std::uint8_t wantflag;
    TPoint wantin, wantout;
  };
  const Case cases[] = {
      {"corner on a smooth node keeps its handles", pfnode | pfsmooth, {-20, 0}, {0, 30}, makecorner,
       pfnode, {-20, 0}, {0, 30}},
      {"corner on a symmetric node", 0, {-20, 0}, {20, 0}, makecorner, pfnode, {-20, 0}, {20, 0}},
      {"smooth on opposite handles keeps them", pfnode, {-20, 0}, {40, 0}, makesmooth,
       pfnode | pfsmooth, {-20, 0}, {40, 0}},
      {"smooth puts both handles on one line", pfnode, {0, -40}, {30, 0}, makesmooth,
       pfnode | pfsmooth, {-24, -32}, {18, 24}},
      {"smooth turns a single handle away from the missing side", pfnode, {0, 0}, {0, 30},
       makesmooth, pfnode, {0, 0}, {28, -11}},
      {"smooth makes handles towards the neighbours' handle ends", pfnode, {0, 0}, {0, 0},
       makesmooth, pfnode | pfsmooth, {-50, -20}, {37, 15}},
      {"smooth on a symmetric node only flags it", 0, {-20, 0}, {20, 0}, makesmooth,
       pfnode | pfsmooth, {-20, 0}, {20, 0}},
      {"symmetric from a corner without handles", pfnode, {0, 0}, {0, 0}, makesymmetric, 0,
       {-25, -10}, {25, 10}},
      {"symmetric from uneven handles", pfnode | pfsmooth, {-10, 3}, {20, 7}, makesymmetric,
       pfsmooth, {-15, -2}, {15, 2}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    resetallstate();
    pointmode = 1;
    buildoutline(outline,
                 {{node(0, 0, pfnode, {}, {0, 40}), node(100, 0, k.flag, k.in, k.out),
                   node(100, 100, pfnode, {0, -20}), node(0, 100), node(0, 0, pfnode, {}, {0, 40})}},
                 true);
    curcontour = 1;
    curpoint = 2;
    k.command();
    EXPECT_EQ(int(outline.pflag[2]), int(k.wantflag));
    EXPECT_EQ(outline.pt3[2], k.wantin);
    EXPECT_EQ(outline.pt2[2], k.wantout);
    EXPECT_TRUE(outline.modified);
    EXPECT_EQ(undocount(), 1);
    EXPECT_TRUE(outlineok(outline));
  }
}

TEST_F(NodeKinds, SymmetricOnPointOneReachesTheClosingPoint) {
  buildoutline(outline, {{node(0, 0), node(100, 0), node(100, 100), node(0, 0)}}, true);
  curcontour = 1;
  curpoint = 1;
  makesymmetric();
  EXPECT_NE(outline.pt3[1], (TPoint{0, 0}));
  EXPECT_EQ(outline.pt3[4], outline.pt3[1]);
  EXPECT_EQ(outline.pt2[1].x, -outline.pt3[1].x);
  EXPECT_EQ(outline.pt2[1].y, -outline.pt3[1].y);
}

TEST_F(NodeKinds, SymmetricKeepsPointOneOfAQuadraticContourOnCurve) {
  // A TrueType contour starts at an on-curve point: Symmetric curve gives point 1 equal and
  // opposite handles but keeps it a node; point 2 becomes a symmetric (off-node) point.
  const struct {
    int point;
    bool quadratic;
    bool node;
  } cases[] = {{1, true, true}, {2, true, false}, {1, false, false}};
  for (const auto &k : cases) {
    SCOPED_TRACE(std::to_string(k.point) + (k.quadratic ? " quadratic" : " cubic"));
    resetallstate();
    pointmode = 1;
    buildoutline(outline, {{node(0, 0), node(100, 0), node(100, 100), node(0, 100), node(0, 0)}},
                 !k.quadratic);
    curcontour = 1;
    curpoint = std::uint16_t(k.point);
    makesymmetric();
    const int i = k.point;
    EXPECT_EQ((outline.pflag[i] & pfnode) != 0, k.node);
    EXPECT_NE(outline.pt2[i], (TPoint{0, 0}));
    EXPECT_EQ(outline.pt2[i].x, -outline.pt3[i].x);
    EXPECT_EQ(outline.pt2[i].y, -outline.pt3[i].y);
  }
}

TEST_F(NodeKinds, NothingWithoutACurrentPointAndNoStepWhileDragging) {
  buildoutline(outline, {{node(0, 0), node(100, 0, pfnode, {0, -40}, {30, 0}), node(0, 0)}}, true);
  curcontour = 0;
  curpoint = 0;
  makesmooth();
  makecorner();
  makesymmetric();
  EXPECT_FALSE(outline.modified);
  EXPECT_EQ(undocount(), 0);
  // During a gesture the gesture's own step stands for the command.
  curcontour = 1;
  curpoint = 2;
  dragging = 1;
  makesmooth();
  EXPECT_EQ(int(outline.pflag[2]), int(pfnode | pfsmooth));
  EXPECT_EQ(undocount(), 0);
  dragging = 0;
  makecorner();
  EXPECT_EQ(int(outline.pflag[2]), int(pfnode));
  EXPECT_EQ(undocount(), 1);
}

TEST_F(NodeKinds, TrueTypePointsTurnBetweenOnAndOffCurve) {
  pointmode = 2;
  // A closed quadratic triangle; point 1 carries the control point (50, -50).
  buildoutline(outline, {{Pt{0, 0, pfnode | pfctrl, {}, {}, {50, -50}}, Pt{100, 0, pfnode},
                          Pt{50, 100, pfnode}, Pt{0, 0, pfnode}}});
  updateoutline(outline);
  // Smooth curve on the closing point does nothing.
  curcontour = 1;
  curpoint = 4;
  curisnode = 1;
  makesmooth();
  EXPECT_EQ(undocount(), 0);
  EXPECT_FALSE(outline.modified);
  // Unlinked corner on the control point makes it an on-curve point.
  curpoint = 1;
  curisnode = 0;
  makecorner();
  EXPECT_EQ(undocount(), 1);
  EXPECT_EQ(curisnode, 1);
  EXPECT_EQ(outline.ccount[1], 5);
  int on = 0;
  for (int i = 1; i <= outline.ccount[1]; ++i)
    on += outline.pt[i].x == 50 && outline.pt[i].y == -50 && (outline.pflag[i] & pfnode);
  EXPECT_EQ(on, 1);
  EXPECT_TRUE(outlineok(outline));
  // Smooth curve turns an on-curve point (not point 1) back into a control point.
  std::uint16_t count = outline.ccount[1];
  curcontour = 1;
  curpoint = 2;
  curisnode = 1;
  makesmooth();
  EXPECT_EQ(undocount(), 2);
  EXPECT_EQ(outline.ccount[1], count - 1);
  EXPECT_EQ(curisnode, 0);
  EXPECT_TRUE(outlineok(outline));
  // Symmetric curve is for nodes only.
  makesymmetric();
  EXPECT_EQ(undocount(), 2);
}
