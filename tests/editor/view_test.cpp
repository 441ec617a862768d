// The view transform: zoom steps about the centre, scroll bars over the 0..65535 space, grid
// snapping, ruler steps and drawing, F2Dot14, the pending repaint, and the view's controls on
// the headless widget set.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "editor/currentglyph.h"
#include "editor/curves.h"
#include "editor/paint.h"
#include "editor/view.h"
#include "editor/viewsettings.h"
#include "model/composites_expand.h"
#include "platform/draw/bitmap.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/viewwidget.h"
#include "testsupport.h"

namespace {

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    fontopen = 1;
    viewsize = Tviewsize{800, 600};
    getpanelsize();
    zoom = 0.2;
  }
  void TearDown() override { resetallstate(); }
};

std::int32_t half(std::int32_t v) { return std::int32_t(roundhalfeven(v / 2.0)); }

}  // namespace

TEST_F(ViewTest, ZoomStepsStopAtTheirLimits) {
  zoom = 3.9;
  PanelMagnify();
  EXPECT_DOUBLE_EQ(zoom, 4.875);
  PanelMagnify();
  EXPECT_DOUBLE_EQ(zoom, 4.875);
  PanelReduce();
  EXPECT_DOUBLE_EQ(zoom, 3.9);

  zoom = 0.045;
  PanelReduce();
  EXPECT_DOUBLE_EQ(zoom, 0.036);
  PanelReduce();
  EXPECT_DOUBLE_EQ(zoom, 0.036);

  // Without a font nothing zooms.
  fontopen = 0;
  zoom = 1;
  PanelMagnify();
  PanelReduce();
  EXPECT_EQ(zoom, 1);
}

TEST_F(ViewTest, TheCentreStaysToThePixel) {
  // Odd sizes and pans in several places; steps in and out across the whole range.
  for (auto [w, h, px, py] : {std::array{800, 600, 400, 300}, std::array{801, 599, -3000, 1700},
                              std::array{333, 777, 2500, -4100}}) {
    viewsize = Tviewsize{w, h};
    getpanelsize();
    zoom = 0.2;
    viewx += px;
    viewy += py;
    doscrolls(false);
    for (int step = 0; step < 30; ++step) {
      bool in = step < 15;
      std::int32_t cx = fontx(half(w)), cy = fonty(half(h));
      if (in)
        PanelMagnify();
      else
        PanelReduce();
      EXPECT_EQ(screenx(cx), half(w)) << w << " step " << step;
      EXPECT_EQ(screeny(cy), half(h)) << h << " step " << step;
    }
  }
}

TEST_F(ViewTest, SnapRoundsHalvesToEvenAndStaysInSight) {
  viewsize = Tviewsize{800, 600};
  zoom = 1;
  vieworiginx = 0;
  vieworiginy = 600;
  viewx = 100;  // font x from -100 to 700
  viewy = 100;  // font y from -100 to 500
  gridspacing = 50;
  EXPECT_EQ(snapx(74), 74);  // snapping off
  snaptogrid = 1;
  struct Case {
    std::int16_t in, x, y;
  };
  for (Case c : {Case{74, 50, 50}, Case{75, 100, 100}, Case{125, 100, 100}, Case{-25, 0, 0},
                 Case{-75, -100, -100}, Case{0, 0, 0}, Case{690, 700, 500},
                 Case{-130, -100, -100}, Case{32767, 700, 500}, Case{-32768, -100, -100}}) {
    EXPECT_EQ(snapx(c.in), c.x) << c.in;
    EXPECT_EQ(snapy(c.in), c.y) << c.in;
  }
  // A grid size that cannot divide leaves the value alone.
  gridspacing = 0;
  EXPECT_EQ(snapx(74), 74);
}

TEST_F(ViewTest, ScrollPositionsAreClampedAndThePanFollows) {
  zoom = 0.5;
  viewsize = Tviewsize{800, 600};
  doscrolls(true);
  EXPECT_EQ(scrollbarh.pagesize, 1600);
  EXPECT_EQ(scrollbarv.pagesize, 1200);
  EXPECT_EQ(scrollbarh.max, 65535 - 1600);
  EXPECT_EQ(scrollbarv.max, 65535 - 1200);
  EXPECT_EQ(scrollbarh.largechange, 100);
  EXPECT_EQ(scrollbarv.smallchange, 100);

  // Panned far beyond the left end of the font space: pulled back to position 0.
  viewx = 40000;
  doscrolls(false);
  EXPECT_EQ(hscrollpos, 0);
  EXPECT_EQ(viewx, 16384);
  // Beyond the other end: to the last position, and the pan recomputed from it.
  viewx = -40000;
  doscrolls(false);
  EXPECT_EQ(hscrollpos, scrollbarh.max);
  EXPECT_EQ(viewx, std::int32_t(roundhalfeven((32768.0 - scrollbarh.max) * 0.5)));
  // Inside the range the pan is kept unless asked to.
  viewx = 1001;
  doscrolls(false);
  EXPECT_EQ(viewx, 1001);
  EXPECT_EQ(hscrollpos, 32768 - 2002);
  doscrolls(true);
  EXPECT_EQ(viewx, std::int32_t(roundhalfeven((32768.0 - hscrollpos) * 0.5)));

  // The vertical bar alike, and dothumbs is its inverse.
  vscrollpos = 30000;
  hscrollpos = 31000;
  dothumbs();
  doscrolls(false);
  EXPECT_EQ(vscrollpos, 30000);
  EXPECT_EQ(hscrollpos, 31000);
}

TEST_F(ViewTest, ScrollArithmeticSurvivesZeroZoomAndWideViews) {
  zoom = 0;
  doscrolls(false);
  EXPECT_EQ(zoom, 1);
  // A view wider than the font space at the smallest zoom: the page is the whole space.
  zoom = 0.036;
  viewsize = Tviewsize{4000, 3000};
  doscrolls(false);
  EXPECT_EQ(scrollbarh.pagesize, 65535);
  EXPECT_EQ(scrollbarh.max, 0);
  EXPECT_EQ(scrollbarv.pagesize, 65535);
  EXPECT_EQ(hscrollpos, 0);
  EXPECT_EQ(vscrollpos, 0);
}

TEST_F(ViewTest, RulerStepFollowsTheLabelWidthInFontUnits) {
  struct Case {
    std::uint16_t width;
    double zoom;
    std::uint16_t tick;
  };
  for (Case c : {Case{40, 4.875, 10}, Case{40, 4.0, 100}, Case{40, 1.0, 100}, Case{40, 0.2, 1000},
                 Case{40, 0.05, 1000}, Case{40, 0.036, 10000}, Case{9, 1.0, 10}, Case{10, 1.0, 100},
                 Case{99, 1.0, 100}, Case{100, 1.0, 1000}, Case{999, 1.0, 1000},
                 Case{1000, 1.0, 10000}, Case{60000, 1.0, 10000}}) {
    rulerlabelwidth = c.width;
    zoom = c.zoom;
    rulerstep();
    EXPECT_EQ(rulertick, c.tick) << c.width << " at " << c.zoom;
  }
}

TEST(F2Dot14, EverySixteenBitValueRoundTrips) {
  for (std::uint32_t v = 0; v <= 0xFFFF; ++v) {
    double d = f2dot14toreal(std::uint16_t(v));
    ASSERT_GE(d, -2.0);
    ASSERT_LT(d, 2.0);
    ASSERT_EQ(realtof2dot14(d), v) << std::hex << v;
  }
  EXPECT_EQ(realtof2dot14(-1.0), 0xC000);
  EXPECT_EQ(realtof2dot14(-0.5), 0xE000);
  EXPECT_EQ(realtof2dot14(1.5), 0x6000);
  EXPECT_EQ(realtof2dot14(1.0), 0x4000);
  EXPECT_EQ(f2dot14toreal(0x4000), 1.0);
  EXPECT_EQ(f2dot14toreal(0xC000), -1.0);
  // Values no caller should pass still give a value, never a hang.
  EXPECT_EQ(realtof2dot14(NAN), 0);
  realtof2dot14(1e300);
  realtof2dot14(-1e300);
}

TEST_F(ViewTest, InvalidateRectKeepsOnePendingRectangle) {
  InvalidateRect(ui::Rect{10, 20, 30, 40});
  ASSERT_TRUE(pendingrepaint);
  EXPECT_EQ(pendingrect, (ui::Rect{10, 20, 30, 40}));
  // A second one is united with it.
  InvalidateRect(ui::Rect{50, 5, 60, 25});
  EXPECT_EQ(pendingrect, (ui::Rect{10, 5, 60, 40}));
  // Zero width and non-zero height: nothing new.
  InvalidateRect(ui::Rect{70, 5, 70, 80});
  EXPECT_EQ(pendingrect, (ui::Rect{10, 5, 70, 80}));
  // Zero height (the all-zero rectangle among them): the whole view, nothing pending.
  InvalidateRect(ui::Rect{});
  EXPECT_FALSE(pendingrepaint);
  InvalidateRect(ui::Rect{0, 0, 5, 0});
  EXPECT_FALSE(pendingrepaint);
  InvalidateRect(ui::Rect{3, 3, 3, 9});
  EXPECT_FALSE(pendingrepaint);
  // The paint covers the rectangle grown by the rulers, within the view.
  rulersize = 20;
  EXPECT_EQ(pendingpaintrect(ui::Rect{100, 100, 110, 120}), (ui::Rect{78, 78, 130, 140}));
  EXPECT_EQ(pendingpaintrect(ui::Rect{5, 5, 790, 590}), (ui::Rect{0, 0, 800, 600}));
}

TEST_F(ViewTest, HorizontalRulerTicksStandAtTheirScreenPositions) {
  zoom = 1;
  vieworiginx = 0;
  viewx = 37;  // font 0 at pixel 37
  rulertick = 100;
  draw::Bitmap b(400, 20);
  drawrulerx(b);
  EXPECT_GT(rulerlabelwidth, 10);  // measured on the first paint
  const draw::Pixel black{0, 0, 0, 255}, white{255, 255, 255, 255};
  for (int y = 1; y <= 19; ++y) EXPECT_EQ(b.pixel(37, y), black) << y;     // the tick of 0
  for (int y = 1; y <= 19; ++y) EXPECT_EQ(b.pixel(137, y), black) << y;    // of 100
  EXPECT_EQ(b.pixel(87, 19), black);   // half-way tick, 6 long
  EXPECT_EQ(b.pixel(87, 13), black);
  EXPECT_EQ(b.pixel(87, 12), white);
  EXPECT_EQ(b.pixel(47, 16), black);   // the other minor ticks are 3 long
  EXPECT_EQ(b.pixel(47, 15), white);
  // The label of 100 leaves ink just right of its tick.
  int ink = 0;
  for (int y = 2; y < 14; ++y)
    for (int x = 139; x < 160; ++x) ink += b.pixel(x, y) != white;
  EXPECT_GT(ink, 5);
}

TEST_F(ViewTest, FirstRulerPaintTakesTheStepForTheMeasuredLabels) {
  // The step computed before any ruler was drawn used the starting label width of 10 pixels:
  // at zoom 0.2 that is a label every 20 pixels, narrower than the labels themselves.
  zoom = 0.2;
  vieworiginx = 0;
  viewx = 0;
  rulerstep();
  EXPECT_EQ(rulertick, 100);
  draw::Bitmap b(400, 20);
  drawrulerx(b);
  EXPECT_EQ(rulertick, 1000);
  const draw::Pixel black{0, 0, 0, 255};
  EXPECT_EQ(b.pixel(200, 10), black);  // the tick of 1000, full height
  EXPECT_NE(b.pixel(20, 10), black);   // 100 is a minor tick now, 3 pixels long
}

TEST_F(ViewTest, VerticalRulerTicksAndRotatedLabels) {
  zoom = 0.5;
  vieworiginy = 600;
  viewy = 100;  // font 0 at pixel 500
  rulertick = 100;
  draw::Bitmap b(20, 600);
  drawrulery(b);
  const draw::Pixel black{0, 0, 0, 255}, white{255, 255, 255, 255};
  for (int x = 0; x <= 19; ++x) EXPECT_EQ(b.pixel(x, 500), black) << x;  // 0
  for (int x = 0; x <= 19; ++x) EXPECT_EQ(b.pixel(x, 450), black) << x;  // 100
  // The label of 100 reads upwards from its tick.
  int above = 0, below = 0;
  for (int x = 0; x < 12; ++x) {
    for (int y = 430; y < 449; ++y) above += b.pixel(x, y) != white;
    for (int y = 451; y < 460; ++y) below += b.pixel(x, y) != white;
  }
  EXPECT_GT(above, 5);
  EXPECT_EQ(below, 0);
}

// ---- The view's controls on the headless widget set ---------------------------------------------

namespace {

class ViewControlsTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    showrulers = 0;
    form = new ui::Form(nullptr);
    form->setbounds(0, 0, 600, 350);
    form->show();
    attachglyphview(*form);
  }
  void TearDown() override {
    delete form;
    ViewTest::TearDown();
  }
  ui::Form *form = nullptr;
};

}  // namespace

TEST_F(ViewControlsTest, LayoutFollowsTheRulers) {
  ASSERT_NE(glyphview.panel, nullptr);
  int sbw = glyphview.scrollv->width(), sbh = glyphview.scrollh->height();
  EXPECT_EQ(form->colour(), ui::Colour(0x808080));
  EXPECT_EQ(glyphview.panel->boundsrect(), (ui::Rect{0, 0, 600 - sbw, 350 - sbh}));
  EXPECT_EQ(viewsize.width, 600 - sbw);
  EXPECT_EQ(viewsize.height, 350 - sbh);

  showrulers = 1;
  createpanel();
  EXPECT_EQ(rulersize, 20);
  const ui::ViewBox &p = *glyphview.panel;
  EXPECT_EQ(p.boundsrect(), (ui::Rect{20, 20, 20 + 600 - sbw - 20, 20 + 350 - sbh - 20}));
  EXPECT_EQ(glyphview.rulerx->boundsrect(), (ui::Rect{20, 0, 620, 20}));
  EXPECT_EQ(glyphview.rulery->boundsrect(), (ui::Rect{0, 20, 20, 370}));
  EXPECT_EQ(glyphview.scrollh->boundsrect(),
            (ui::Rect{20, p.height() + 20, 20 + p.width() - 20, p.height() + 20 + sbh}));
  EXPECT_EQ(glyphview.scrollv->boundsrect(),
            (ui::Rect{p.width() + 20, 20, p.width() + 20 + sbw, 20 + p.height() - 20}));

  // A resize of the form lays it out again.
  form->setbounds(0, 0, 700, 400);
  EXPECT_EQ(viewsize.width, 700 - sbw - 20);
  EXPECT_EQ(viewsize.height, 400 - sbh - 20);

  // Deleting the form forgets the controls.
  delete form;
  form = nullptr;
  EXPECT_EQ(glyphview.panel, nullptr);
  EXPECT_EQ(glyphview.scrollh, nullptr);
  createpanel();
  InvalidateRect(ui::Rect{1, 1, 5, 5});
}

TEST_F(ViewControlsTest, ScrollBarsDriveThePanAndMirrorIt) {
  zoom = 0.5;
  doscrolls(true);
  ui::ViewScrollBar &h = *glyphview.scrollh;
  EXPECT_EQ(h.max(), scrollbarh.max);
  EXPECT_EQ(h.pagesize(), scrollbarh.pagesize);
  EXPECT_EQ(h.position(), hscrollpos);
  int before = h.position();
  // A page of the trough: the pan follows the bar.
  h.mousedown(ui::Mousebutton::left, 0, h.width() - h.buttonlength() - 2, 5);
  EXPECT_EQ(h.position(), before + scrollbarh.largechange);
  EXPECT_EQ(hscrollpos, h.position());
  EXPECT_EQ(viewx, std::int32_t(roundhalfeven((32768.0 - hscrollpos) * zoom)));
  // An arrow: a small step back.
  h.mousedown(ui::Mousebutton::left, 0, 1, 5);
  EXPECT_EQ(h.position(), before + scrollbarh.largechange - scrollbarh.smallchange);
  // Setting the position from the program does not call back.
  int pan = viewx;
  h.setposition(100);
  EXPECT_EQ(viewx, pan);
  // The thumb dragged to the far end.
  h.setposition(h.min());
  int grab = h.thumbstart() + 1;
  h.mousedown(ui::Mousebutton::left, 0, grab, 5);
  h.mousemove(0, grab + h.width(), 5);
  h.mouseup(ui::Mousebutton::left, 0, grab + h.width(), 5);
  EXPECT_EQ(h.position(), h.max());
  EXPECT_EQ(hscrollpos, h.max());
}

TEST_F(ViewControlsTest, WheelZoomsAboutTheCentre) {
  zoom = 1;
  std::int32_t cx = fontx(half(viewsize.width));
  EXPECT_TRUE(glyphview.panel->mousewheel(0, 120, 5, 5));
  EXPECT_DOUBLE_EQ(zoom, 1.25);
  EXPECT_EQ(screenx(cx), half(viewsize.width));
  glyphview.panel->mousewheel(0, -120, 5, 5);
  EXPECT_DOUBLE_EQ(zoom, 1.0);
}

TEST_F(ViewControlsTest, ARepaintAskedForWhilePaintingIsQueued) {
  // A stand-in paint that asks for another repaint, as the menu refresh at its end may.
  int paints = 0;
  glyphview.panel->ondraw = [&](ui::Object &, ui::Canvas &) {
    ++paints;
    repaintview();
    InvalidateRect(ui::Rect{1, 1, 9, 9});
  };
  repaintview();
  EXPECT_EQ(paints, 1);  // not entered again from inside
  ui::application.processmessages();
  EXPECT_EQ(paints, 2);  // the queued one, later
  EXPECT_TRUE(ui::headless::exceptions().empty());
}

TEST_F(ViewControlsTest, RulersFollowEveryPanAndShowNothingWithoutAFont) {
  showrulers = 1;
  zoom = 0.5;
  createpanel();
  ui::PaintBox &rx = *glyphview.rulerx, &ry = *glyphview.rulery;
  const draw::Pixel black{0, 0, 0, 255};
  // The tick of 0 runs the ruler's depth at the origin's pixel.
  auto zeroticks = [&] {
    rx.update();
    ry.update();
    const draw::Bitmap &bx = ui::headless::lastpaint(rx), &by = ui::headless::lastpaint(ry);
    int sx = screenx(0), sy = screeny(0), runx = 0, runy = 0;
    for (int y = 1; y < bx.height() - 1; ++y) runx += bx.pixel(sx, y) == black;
    for (int x = 0; x < by.width() - 1; ++x) runy += by.pixel(x, sy) == black;
    return runx == bx.height() - 2 && runy == by.width() - 1;
  };
  rx.repaint();
  ry.repaint();
  EXPECT_TRUE(zeroticks());
  // A pan the program sets (centring, opening, a right-button drag) ends in doscrolls.
  for (auto [dx, dy] : {std::pair{57, 75}, std::pair{-120, -31}}) {
    viewx += dx;
    viewy += dy;
    doscrolls(false);
    EXPECT_TRUE(zeroticks()) << dx << "," << dy;
  }
  // The font closed: both rulers show the form's grey and nothing else.
  fontopen = 0;
  adjustrulers();
  rx.update();
  const draw::Bitmap &bx = ui::headless::lastpaint(rx);
  int other = 0;
  for (int y = 0; y < bx.height(); ++y)
    for (int x = 0; x < bx.width(); ++x) other += bx.pixel(x, y) != draw::colourtopixel(0x808080);
  EXPECT_EQ(other, 0);
}
