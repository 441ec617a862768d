// The background picture in the glyph view: its size and place on screen for a height in font
// units and a zoom, the part of a large picture made instead of the whole, the pixels the view
// paints, refitting after a zoom step, dropping it and leaving reposition mode.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "editor/background.h"
#include "editor/currentglyph.h"
#include "editor/paint.h"
#include "editor/toolstate.h"
#include "editor/view.h"
#include "editor/viewsettings.h"
#include "model/numbers.h"
#include "platform/draw/canvas.h"
#include "testsupport.h"

namespace {

using draw::Pixel;

// A source picture of w x h: 8 x 8 checks of black and white, so any misplaced part shows.
std::unique_ptr<draw::Bitmap> checks(int w, int h) {
  auto b = std::make_unique<draw::Bitmap>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x / 8 + y / 8) % 2) b->setpixel(x, y, Pixel{0, 0, 0, 255});
  return b;
}

void withsource(int w, int h) {
  tbmp.source = checks(w, h);
  tbmp.sourcewidth = std::uint16_t(w);
  tbmp.sourceheight = std::uint16_t(h);
  tbmp.loaded = true;
  tbmp.shown = true;
}

void fit() { fitbackground(fonty(0), fontx(0), tbmp, zoom); }

class Background : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    // 600 x 600 pixels; font (0, 0) at pixel (50, 500) before the zoom changes it.
    viewsize = Tviewsize{600, 600};
    zoom = 0.2;
    vieworiginx = 0;
    viewx = 50;
    vieworiginy = 600;
    viewy = 100;
    showlines = 0;
    setfontopen(true);
  }
  void TearDown() override { resetallstate(); }
};

TEST_F(Background, SizeOnScreenFollowsTheHeightInFontUnitsAndTheSourceProportion) {
  struct Case {
    int sourcew, sourceh;
    std::uint16_t height;
    double zoom;
    std::int32_t width, screenheight;
  } cases[] = {
      {200, 100, 1000, 0.2, 400, 200},   // the Part's example: aspect kept
      {100, 200, 1000, 0.5, 250, 500},
      {3, 7, 1000, 0.001, 0, 1},         // a width that rounds to 0: nothing to draw
      {5, 5, 0, 1.0, 0, 0},              // no height: nothing, and nothing divides by it
      {5, 5, 1000, std::nan(""), 1000, 1000},  // an unsound zoom is taken as 1
      // Beyond 16 bits on screen, and a side cut at the limit.
      {32767, 1, 65535, 4.77, maxbackgroundside, 312602},
  };
  for (const Case &c : cases) {
    resetbackgroundstate();
    withsource(c.sourcew, c.sourceh);
    tbmp.height = c.height;
    zoom = c.zoom;
    fitbackground(fonty(0), fontx(0), tbmp, c.zoom);
    SCOPED_TRACE(c.sourcew);
    EXPECT_EQ(tbmp.screenwidth, c.width);
    EXPECT_EQ(tbmp.screenheight, c.screenheight);
    const bool drawable = c.width > 0 && c.screenheight > 0;
    EXPECT_EQ(tbmp.scaled != nullptr, drawable);
    if (std::isfinite(c.zoom)) hPanelPaint(nullptr);  // nothing to draw must not divide or fail
  }
}

TEST_F(Background, ThePlaceOnScreenIsTheFontPositionThroughTheView) {
  withsource(20, 10);
  tbmp.x = 100;
  tbmp.y = 500;
  fit();
  // Pixel (0, 0) shows font (-250, 2500) at zoom 0.2.
  EXPECT_EQ(fontx(0), -250);
  EXPECT_EQ(fonty(0), 2500);
  EXPECT_EQ(tbmp.screenx, 70);   // round(0.2 * (100 + 250))
  EXPECT_EQ(tbmp.screeny, 400);  // -round(0.2 * (500 - 2500))
  EXPECT_EQ(backgroundrect(tbmp), (ui::Rect{70, 400, 470, 600}));
}

TEST_F(Background, ALargePictureIsMadeOnlyWhereTheViewShowsIt) {
  // 2100 x 2100 on screen is past the whole-copy limit: the part in view (and a margin) is made,
  // with the same pixels the whole scaled copy has there.
  withsource(64, 64);
  tbmp.height = 2100;
  zoom = 1;
  fit();
  ASSERT_GT(std::int64_t(tbmp.screenwidth) * tbmp.screenheight, maxscaledpixels);
  const draw::Bitmap whole =
      draw::resample(*tbmp.source, 2100, 2100, draw::Resample::simplestretch);
  auto expectsameaswhole = [&](const char *what) {
    SCOPED_TRACE(what);
    hPanelPaint(nullptr);
    ASSERT_NE(tbmp.scaled, nullptr);
    EXPECT_LE(tbmp.scaled->width(), 600 + 2 * 256);
    EXPECT_LE(tbmp.scaled->height(), 600 + 2 * 256);
    const ui::Rect r = backgroundrect(tbmp);
    int compared = 0;
    for (int y = 0; y < 600; y += 7)
      for (int x = 0; x < 600; x += 7) {
        const int px = x - r.left, py = y - r.top;
        if (px < 0 || py < 0 || px >= 2100 || py >= 2100) continue;
        ASSERT_EQ(viewbitmap.pixel(x, y), whole.pixel(px, py)) << x << "," << y;
        ++compared;
      }
    EXPECT_GT(compared, 1000);
  };
  expectsameaswhole("at the top-left corner");
  // Scrolled far beyond the part made: the paint makes the new part.
  const ui::Rect before = tbmp.scaledpart;
  viewx -= 1200;
  viewy += 900;
  expectsameaswhole("scrolled into the middle");
  EXPECT_NE(tbmp.scaledpart, before);
  // A short scroll stays within the margin: nothing is made again.
  const draw::Bitmap *part = tbmp.scaled.get();
  viewx -= 100;
  expectsameaswhole("a short scroll");
  EXPECT_EQ(tbmp.scaled.get(), part);
}

TEST_F(Background, AHugePictureAtTheHighestZoomCostsNoMoreThanTheView) {
  withsource(600, 600);
  tbmp.height = 65535;
  zoom = 4.547;
  fit();
  EXPECT_EQ(tbmp.screenheight, 297988);
  ASSERT_NE(tbmp.scaled, nullptr);
  EXPECT_LE(std::int64_t(tbmp.scaled->width()) * tbmp.scaled->height(),
            std::int64_t(600 + 2 * 256) * (600 + 2 * 256));
  // Out of view: no part, and nothing drawn.
  tbmp.x = 30000;
  fit();
  EXPECT_EQ(tbmp.scaled, nullptr);
  EXPECT_FALSE(backgroundinview(tbmp, 600, 600));
}

TEST_F(Background, AZoomStepRefitsTheShownPictureOnly) {
  withsource(200, 100);
  tbmp.x = 500;
  fit();
  ASSERT_EQ(tbmp.screenheight, 200);
  PanelMagnify();
  EXPECT_EQ(tbmp.screenheight, 250);
  EXPECT_EQ(tbmp.screenwidth, 500);
  // The picture is drawn where its font position now is.
  hPanelPaint(nullptr);
  const ui::Rect r = backgroundrect(tbmp);
  ASSERT_GE(r.left, 0);
  // Source (4, 4) is white, (12, 4) black: 2.5 pixels each.
  EXPECT_EQ(viewbitmap.pixel(r.left + 10, r.top + 10), (Pixel{255, 255, 255, 255}));
  EXPECT_EQ(viewbitmap.pixel(r.left + 30, r.top + 10), (Pixel{0, 0, 0, 255}));
  tbmp.shown = false;
  PanelReduce();
  EXPECT_EQ(tbmp.screenheight, 250);
}

TEST_F(Background, DropFreesBothPicturesAndEveryMode) {
  withsource(20, 20);
  fit();
  tbmp.reposition = true;
  tbmp.height = 0;
  tbmp.filename = "/some/picture.png";
  framedrag.mode = 3;
  dropbackground(tbmp);
  EXPECT_FALSE(tbmp.loaded || tbmp.shown || tbmp.reposition);
  EXPECT_EQ(tbmp.source, nullptr);
  EXPECT_EQ(tbmp.scaled, nullptr);
  EXPECT_EQ(framedrag.mode, 0);
  EXPECT_EQ(tbmp.height, 1000);
  EXPECT_TRUE(tbmp.filename.empty());
  tbmp.height = 700;
  dropbackground(tbmp);
  EXPECT_EQ(tbmp.height, 700);
}

TEST_F(Background, LeavingRepositionModeNeedsAShownLoadedPicture) {
  withsource(20, 20);
  tbmp.reposition = true;
  tbmp.shown = false;
  endthresholdmode();
  EXPECT_TRUE(tbmp.reposition);
  tbmp.shown = true;
  endthresholdmode();
  EXPECT_FALSE(tbmp.reposition);
}

}  // namespace
