// The view's mouse events beyond the tools: the right button (pan, point pop-up state), the
// kerning drag, the background frame drags, the nudge flag and gestures whose release was lost.
#include "tools_gesture.h"

#include "editor/background.h"

namespace {

using Mouse = ToolGesture;

void rightdown(int x, int y) { hPanelMouseDown(ui::Mousebutton::right, ui::ssRight, x, y); }
void rightmove(int x, int y) { hPanelMouseMove(ui::ssRight, x, y); }
void rightup(int x, int y) { hPanelMouseUp(ui::Mousebutton::right, 0, x, y); }

TEST_F(Mouse, TheRightButtonPansInThirtyTwoBits) {
  zoom = 4;
  viewx = 100000;  // beyond 16 bits at this zoom
  viewy = 0;
  doscrolls(false);
  const std::int32_t startx = viewx, starty = viewy;
  rightdown(500, 500);
  ASSERT_EQ(panstate.active, 1);
  rightmove(540, 470);
  EXPECT_EQ(viewx, startx + 40);
  EXPECT_EQ(viewy, starty + 30);
  rightup(540, 470);
  EXPECT_EQ(panstate.active, 0);
  EXPECT_EQ(viewx, startx + 40);
  // Leaving the drawing area ends the pan.
  rightdown(500, 500);
  rightmove(1200, 500);
  EXPECT_EQ(panstate.active, 0);
}

TEST_F(Mouse, ARightClickOnAPointMakesItCurrentForThePopUpInsteadOfPanning) {
  buildoutline(outline, {{node(100, 100), node(300, 100), node(300, 300)}}, true);
  nudging = 1;
  rightdown(px(300), py(100));
  EXPECT_EQ(nudging, 0);
  EXPECT_EQ(curpoint, 2);
  EXPECT_EQ(popupopened, 1);
  EXPECT_EQ(panstate.active, 0);
  // With a selection and no current point, a selected point leaves the pop-up to the selection
  // and an unselected one clears it.
  curpoint = curcontour = 0;
  outline.pflag[1] |= pfselected | pfctrlselected;
  nselected = 1;
  rightdown(px(100), py(100));
  EXPECT_EQ(curpoint, 0);
  EXPECT_EQ(nselected, 1);
  curpoint = curcontour = 0;
  rightdown(px(300), py(300));
  EXPECT_EQ(curpoint, 3);
  EXPECT_EQ(nselected, 0);
  EXPECT_EQ(outline.pflag[1] & pfselected, 0);
}

TEST_F(Mouse, EveryLeftPressEndsANudgeSeries) {
  nudging = 1;
  click(700, 700);
  EXPECT_EQ(nudging, 0);
}

TEST_F(Mouse, DraggingTheKerningPartnerChangesTheValueShown) {
  kernmode = 1;
  kernglyphs = Tkernglyphs{5, 10};
  zoom = 2;
  keep();
  hPanelMouseDown(ui::Mousebutton::left, ui::ssLeft, 100, 500);
  hPanelMouseMove(ui::ssLeft, 161, 500);
  EXPECT_EQ(kernglyphs.value, 10 + 30);  // round(61 / 2) = 30 (halves to even)
  hPanelMouseMove(ui::ssLeft, 40, 500);
  EXPECT_EQ(kernglyphs.value, 10 - 30);
  // Outside the drawing area the drag ends and the value stays.
  hPanelMouseMove(ui::ssLeft, 0, 500);
  hPanelMouseMove(ui::ssLeft, 300, 500);
  EXPECT_EQ(kernglyphs.value, -20);
  hPanelMouseUp(ui::Mousebutton::left, 0, 300, 500);
  EXPECT_TRUE(unchanged());
  // A long drag at a small zoom stops at the value box's limits instead of wrapping round.
  zoom = 0.01;
  hPanelMouseDown(ui::Mousebutton::left, ui::ssLeft, 100, 500);
  hPanelMouseMove(ui::ssLeft, 500, 500);  // 40,000 units
  EXPECT_EQ(kernglyphs.value, 32767);
  hPanelMouseMove(ui::ssLeft, 2, 500);
  EXPECT_EQ(kernglyphs.value, -20 - 9800);
  hPanelMouseUp(ui::Mousebutton::left, 0, 2, 500);
  kernglyphs.value = -32000;
  hPanelMouseDown(ui::Mousebutton::left, ui::ssLeft, 300, 500);
  hPanelMouseMove(ui::ssLeft, 200, 500);
  EXPECT_EQ(kernglyphs.value, -32767);
}

TEST_F(Mouse, TheBackgroundFrameMovesAndResizesFromItsHandles) {
  tbmp.loaded = tbmp.shown = tbmp.reposition = true;
  tbmp.source = std::make_unique<draw::Bitmap>(200, 100);
  tbmp.sourcewidth = 200;
  tbmp.sourceheight = 100;
  tbmp.x = 100;
  tbmp.y = 500;  // pixel (100, 500)
  tbmp.height = 100;
  fitbackground(fonty(0), fontx(0), tbmp, zoom);  // 200 x 100 pixels at zoom 1
  keep();
  // The centre mark at (200, 550): a move.
  hPanelMouseDown(ui::Mousebutton::left, ui::ssLeft, 200, 550);
  EXPECT_EQ(framedrag.mode, 1);
  hPanelMouseMove(ui::ssLeft, 250, 530);
  EXPECT_EQ(framedrag.current, (ui::Rect{150, 480, 350, 580}));
  hPanelMouseUp(ui::Mousebutton::left, 0, 250, 530);
  EXPECT_EQ(tbmp.x, 150);
  EXPECT_EQ(tbmp.y, 520);
  EXPECT_EQ(tbmp.height, 100);
  EXPECT_EQ(framedrag.mode, 0);
  // The bottom-right corner: a resize that sets the height in font units.
  tbmp.x = 100;
  tbmp.y = 500;
  hPanelMouseDown(ui::Mousebutton::left, ui::ssLeft, 302, 598);
  EXPECT_EQ(framedrag.mode, 4);
  hPanelMouseMove(ui::ssLeft, 250, 700);
  // A frame below 8 pixels is refused: the last one stays.
  hPanelMouseMove(ui::ssLeft, 105, 505);
  EXPECT_EQ(framedrag.current, (ui::Rect{100, 500, 248, 702}));
  hPanelMouseUp(ui::Mousebutton::left, 0, 105, 505);
  EXPECT_EQ(tbmp.x, 100);
  EXPECT_EQ(tbmp.y, 500);
  EXPECT_EQ(tbmp.height, 202);
  // The picture is fitted to its new height, in its own proportion.
  EXPECT_EQ(tbmp.screenheight, 202);
  EXPECT_EQ(tbmp.screenwidth, 404);
  EXPECT_EQ(backgroundrect(tbmp), (ui::Rect{100, 500, 504, 702}));
  EXPECT_TRUE(unchanged());
}

TEST_F(Mouse, AGestureWhoseReleaseWasLostEndsAtTheNextMove) {
  buildoutline(outline, {{node(100, 100), node(300, 100)}}, true);
  down(300, 100);
  ASSERT_EQ(dragging, 1);
  hPanelMouseMove(0, px(400), py(400));  // no button held
  EXPECT_EQ(dragging, 0);
  EXPECT_EQ(at(1, 2), (TPoint{300, 100}));
}

}  // namespace
