// Painting of the glyph view, checked with pixel probes on glyphs of a real font (DejaVu Sans,
// opened with openfont) and on small built outlines: the grey view without a font, node,
// selected, current and control-point markers at their screen positions, the direction arrow,
// the filled preview, partial repaints, zones, the grid, the axes, the advance and origin lines
// with their handles, the kerning partner and the paint time.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <string>

#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/nodekinds.h"
#include "editor/outlineops.h"
#include "editor/paint.h"
#include "editor/toolstate.h"
#include "editor/view.h"
#include "editor/viewsettings.h"
#include "fontfiles/fontio.h"
#include "model/codec.h"
#include "model/codemaps.h"
#include "model/encoding.h"
#include "model/glyphstore.h"
#include "model/names.h"
#include "model/tables.h"
#include "outlinefixture.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/viewwidget.h"
#include "shell/utilities.h"
#include "testsupport.h"

namespace {

const char *const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using draw::Pixel;
constexpr Pixel white{255, 255, 255, 255};
constexpr Pixel black{0, 0, 0, 255};
constexpr Pixel grey{128, 128, 128, 255};
constexpr Pixel marker{255, 128, 80, 255};  // (80,128,255) as blue, green, red
constexpr Pixel fill{64, 64, 64, 255};
constexpr Pixel ctrlblue{255, 0, 0, 255};
constexpr Pixel zoneband{198, 182, 166, 255};

Pixel at(int x, int y) { return viewbitmap.pixel(x, y); }

// A fixed view of 600 by 600 pixels at a quarter pixel per unit: font (0, 0) at pixel
// (50, 500).
void fixedview() {
  viewsize = Tviewsize{600, 600};
  zoom = 0.25;
  vieworiginx = 0;
  viewx = 50;
  vieworiginy = 600;
  viewy = 100;
}

class PaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    fixedview();
    showlines = 0;
  }
  void TearDown() override { resetallstate(); }
};

class RealFontPaint : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    if (!std::filesystem::exists(dejavu)) GTEST_SKIP() << "DejaVu Sans is not installed";
    setencodingdatafolder(sourcedir() + "/data");
    initencodingtables();
    initlanguages();
    ASSERT_TRUE(initglyphstore(tree.path()));
    ASSERT_TRUE(openfont(dejavu, 0));
    setfontopen(true);
    fixedview();
  }
  // Makes the glyph of the character current; its glyph ID.
  std::uint16_t load(char ch) {
    std::uint16_t id = glyphforcode(std::uint8_t(ch));
    EXPECT_NE(id, 0) << ch;
    curglyph = id + 1;
    selectglyph(curglyph);
    return id;
  }
  TempTree tree;
};

}  // namespace

TEST_F(PaintTest, WithoutAFontTheViewIsGreyAndTheScrollBarsHide) {
  showrulers = 0;
  auto *form = new ui::Form(nullptr);
  form->setbounds(0, 0, 400, 300);
  form->show();
  attachglyphview(*form);
  fontopen = 0;
  ui::application.processmessages();
  const draw::Bitmap &shown = ui::headless::lastpaint(*glyphview.panel);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.pixel(10, 10), grey);
  EXPECT_EQ(shown.pixel(shown.width() - 1, shown.height() - 1), grey);
  EXPECT_FALSE(glyphview.scrollh->visible());
  EXPECT_FALSE(glyphview.scrollv->visible());
  EXPECT_TRUE(viewbitmap.empty());  // nothing was drawn into the bitmap

  // A font opens: the scroll bars come back and the view is drawn.
  fontopen = 1;
  repaintview();
  EXPECT_TRUE(glyphview.scrollh->visible());
  EXPECT_TRUE(glyphview.scrollv->visible());
  EXPECT_EQ(form->colour(), ui::clDefault);
  EXPECT_EQ(ui::headless::lastpaint(*glyphview.panel).pixel(200, 10), white);
  delete form;
}

TEST_F(RealFontPaint, NodeMarkersStandOnTheirPoints) {
  load('l');
  ASSERT_GE(outline.ncontours, 1);
  pointmode = 1;
  hPanelPaint(nullptr);
  const Tnodes &o = outline;
  for (int i = o.cstart[1]; i < o.cstart[1] + o.ccount[1]; ++i) {
    int x = screenx(o.pt[i].x), y = screeny(o.pt[i].y);
    SCOPED_TRACE(i);
    EXPECT_EQ(at(x, y), white);           // the fill
    EXPECT_EQ(at(x - 2, y - 2), black);   // the border
    EXPECT_EQ(at(x + 2, y + 2), black);
  }
}

TEST_F(RealFontPaint, SelectedCurrentAndControlPointMarkers) {
  load('O');
  pointmode = 1;
  curtool = 1;
  curcontour = 1;
  curpoint = 2;
  nselected = 0;
  const Tnodes &o = outline;
  ASSERT_GE(o.ccount[1], 4);
  int sel = o.cstart[1] + 2;
  outline.pflag[sel] |= pfselected | pfctrlselected;
  hPanelPaint(nullptr);
  EXPECT_EQ(at(screenx(o.pt[sel].x), screeny(o.pt[sel].y)), marker);
  EXPECT_EQ(at(screenx(o.pt[sel].x) + 2, screeny(o.pt[sel].y) - 2), marker);
  int cur = o.cstart[1] + 1, x = screenx(o.pt[cur].x), y = screeny(o.pt[cur].y);
  EXPECT_EQ(at(x - 2, y - 2), marker);
  EXPECT_EQ(at(x + 3, y + 3), marker);
  EXPECT_EQ(at(x, y), white);
  EXPECT_EQ(at(x + 2, y + 2), white);

  // TrueType points: control points filled blue; a current control point is a 7x7 square.
  pointmode = 2;
  outline.pflag[sel] &= std::uint8_t(~(pfselected | pfctrlselected));
  int withctrl = 0;
  for (int i = o.cstart[1]; i < o.cstart[1] + o.ccount[1]; ++i)
    if (o.pflag[i] & pfctrl) withctrl = i;
  ASSERT_NE(withctrl, 0);
  curpoint = std::uint16_t(withctrl - o.cstart[1] + 1);
  curisnode = 1;
  hPanelPaint(nullptr);
  int kx = screenx(o.pt4[withctrl].x), ky = screeny(o.pt4[withctrl].y);
  EXPECT_EQ(at(kx, ky), ctrlblue);
  curisnode = 0;
  curtool = 2;  // no control lines over the marker
  hPanelPaint(nullptr);
  EXPECT_EQ(at(kx, ky), marker);
  EXPECT_EQ(at(kx - 3, ky - 3), marker);
  EXPECT_EQ(at(kx + 3, ky + 3), marker);
}

TEST_F(RealFontPaint, FilledPreviewFillsInsideAndLeavesTheCounterOpen) {
  load('O');
  previewfill = 1;
  hPanelPaint(nullptr);
  const Tbound b = outlinebounds(outline);
  int midy = screeny((b.top + b.bottom) / 2);
  EXPECT_EQ(at(screenx((b.left + b.right) / 2), midy), white);  // the counter
  EXPECT_EQ(at(screenx(b.left + 60), midy), fill);               // the ring
  EXPECT_EQ(at(screenx(b.left) - 10, midy), white);              // outside
  previewfill = 0;
  hPanelPaint(nullptr);
  EXPECT_EQ(at(screenx(b.left + 60), midy), white);
}

TEST_F(RealFontPaint, PartialRepaintKeepsWhatLiesOutsideItsClip) {
  load('l');
  pointmode = 1;
  hPanelPaint(nullptr);
  const Tnodes &o = outline;
  int x = screenx(o.pt[o.cstart[1]].x), y = screeny(o.pt[o.cstart[1]].y);
  ASSERT_EQ(at(x - 2, y - 2), black);
  viewbitmap.setpixel(20, 300, black);
  viewbitmap.setpixel(400, 300, black);
  // The glyph moves away; only a strip at the left is repainted.
  moveoutline(outline, 1000, 0);
  InvalidateRect(ui::Rect{10, 10, 40, 590});
  ASSERT_TRUE(pendingrepaint);
  hPanelPaint(nullptr);
  EXPECT_FALSE(pendingrepaint);
  EXPECT_EQ(at(20, 300), white);       // inside: repainted
  EXPECT_EQ(at(400, 300), black);      // outside: as it was
  EXPECT_EQ(at(x - 2, y - 2), black);  // the old marker stays until its area is repainted
  hPanelPaint(nullptr);
  EXPECT_EQ(at(x - 2, y - 2), white);
}

TEST_F(RealFontPaint, PaintTimeGoesToTheFirstPanel) {
  load('a');
  auto *form = new ui::Form(nullptr);
  auto *bar = new ui::StatusBar(form);
  for (int w : {1, 200, 420, 150, 50}) bar->addpanel(w);
  setstatusbar(nullptr, nullptr, bar);
  hPanelPaint(nullptr);
  const std::string &t = bar->paneltext(0);
  int ms = -1;
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(std::from_chars(t.data(), t.data() + t.size(), ms).ec, std::errc());
  EXPECT_EQ(ms, lastpainttime);
  EXPECT_GE(ms, 0);
  setstatusbar(nullptr, nullptr, nullptr);
  delete form;
}

TEST_F(RealFontPaint, KerningPartnerIsDrawnFilledAfterTheGlyph) {
  load('l');
  std::uint16_t partner = glyphforcode('l');
  ASSERT_TRUE(loadglyph(kernoutline, kernglyphbuf, partner, false));
  kernmode = 1;
  kernglyphs.partner = partner;
  kernglyphs.value = -50;
  hPanelPaint(nullptr);
  const Tbound b = outlinebounds(kernoutline);
  int y = screeny((b.top + b.bottom) / 2);
  EXPECT_EQ(at(kernglyphx((b.left + b.right) / 2), y), fill);
  EXPECT_EQ(at(screenx((b.left + b.right) / 2), y), fill);  // the glyph itself, filled too
  // No partner: only the glyph itself.
  kernglyphs.partner = 0;
  hPanelPaint(nullptr);
  EXPECT_EQ(at(kernglyphx((b.left + b.right) / 2), y), white);
}

TEST_F(PaintTest, DirectionArrowAtTheEndOfTheFirstSegment) {
  fontopen = 1;
  // A two-point contour from (200, 400) to (1000, 400): pixels (100, 400) to (300, 400).
  buildoutline(outline, {{Pt{200, 400}, Pt{1000, 400}}}, true);
  hPanelPaint(nullptr);
  auto greyish = [](Pixel p) {
    return p.red == p.green && p.green == p.blue && p.red >= 100 && p.red < 250;
  };
  auto nearby = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (greyish(at(x + dx, y + dy))) return true;
    return false;
  };
  // The wings run back 10 pixels and out 4 from the tip.
  EXPECT_TRUE(nearby(290, 396));
  EXPECT_TRUE(nearby(290, 404));
  EXPECT_FALSE(nearby(110, 396));
  EXPECT_EQ(at(200, 400), black);  // the segment itself
  // The filled view leaves a two-point contour out.
  previewfill = 1;
  hPanelPaint(nullptr);
  EXPECT_EQ(at(200, 400), white);
}

TEST_F(PaintTest, ZoneBandsAreAtLeastTwoRowsAndTheirCountIsClamped) {
  fontopen = 1;
  buildoutline(outline, {});
  showzones = 1;
  tbluevalue &z = psprivate.zones[zoneEditor];
  z.count = 40;  // as a damaged file may give it
  for (int i = 1; i <= 13; ++i) z.upper[i] = z.lower[i] = -4000;
  z.upper[1] = z.lower[1] = 1000;  // one row: pixel 250
  z.upper[2] = 600;
  z.lower[2] = 400;  // rows 350 to 400
  hPanelPaint(nullptr);
  EXPECT_EQ(at(300, 249), white);
  EXPECT_EQ(at(300, 250), zoneband);
  EXPECT_EQ(at(300, 251), zoneband);
  EXPECT_EQ(at(300, 252), white);
  EXPECT_EQ(at(300, 350), zoneband);
  EXPECT_EQ(at(300, 399), zoneband);
  EXPECT_EQ(at(300, 400), white);
  EXPECT_EQ(at(595, 100), (Pixel{187, 187, 187, 255}));  // the strip at the right edge
  EXPECT_EQ(at(586, 100), white);
}

TEST_F(PaintTest, MetricLinesLeaveOutZeroHeights) {
  fontopen = 1;
  buildoutline(outline, {});
  showlines = 1;
  fontInfo.usWinAscent = 1200;   // row 200
  fontInfo.usWinDescent = 400;   // row 600: off the view
  fontInfo.sxHeight = 0;
  fontInfo.sCapHeight = 800;     // row 300
  auto inked = [](int y) {
    int n = 0;
    for (int x = 100; x < 500; ++x) n += at(x, y) != white;
    return n;
  };
  hPanelPaint(nullptr);
  EXPECT_GT(inked(200), 100);  // dashed: ink and gaps
  EXPECT_LT(inked(200), 400);
  EXPECT_GT(inked(300), 100);
  fontInfo.sCapHeight = 0;
  hPanelPaint(nullptr);
  EXPECT_EQ(inked(300), 0);
}

// The grid under everything, then the axes, the advance and the origin line over it, each in
// its colour across the whole view, and the two lines' handles at the top: white centres, filled
// while their line is dragged.
TEST_F(PaintTest, GridAxesAndMetricLinesWithTheirHandles) {
  constexpr Pixel grid{240, 230, 230, 255};  // the table's colours as blue, green, red
  constexpr Pixel axis{187, 187, 187, 255};
  constexpr Pixel advance{128, 255, 128, 255};
  constexpr Pixel origin{255, 128, 255, 255};
  fontopen = 1;
  buildoutline(outline, {});
  outline.originx = 200;    // pixel column 100
  outline.advancex = 1200;  // column 350
  showgrid = 1;
  gridspacing = 100;  // every 25 pixels: columns 50 + 25 k, rows 500 - 25 k
  hPanelPaint(nullptr);
  for (int y : {20, 300, 590}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(at(75, y), grid);
    EXPECT_EQ(at(525, y), grid);
    EXPECT_EQ(at(50, y), axis);
    EXPECT_EQ(at(100, y), origin);  // over the grid line of x = 200
    EXPECT_EQ(at(350, y), advance);
    EXPECT_EQ(at(87, y - 13), white);  // between grid lines
  }
  for (int x : {10, 210, 580}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(at(x, 475), grid);
    EXPECT_EQ(at(x, 500), axis);
    EXPECT_EQ(at(x, 513), white);
  }
  // The handles: 5 by 5 squares on the lines, 4 pixels down, with white centres.
  auto handle = [](int x, Pixel colour, bool filled) {
    for (int d : {-2, 2}) {
      EXPECT_EQ(at(x + d, 2), colour);
      EXPECT_EQ(at(x + d, 6), colour);
      EXPECT_EQ(at(x - 2, 4 + d), colour);
      EXPECT_EQ(at(x + 2, 4 + d), colour);
    }
    EXPECT_EQ(at(x, 4), filled ? colour : white);
    EXPECT_EQ(at(x + 1, 5), filled ? colour : white);
  };
  handle(350, advance, false);
  handle(100, origin, false);
  dragmode = dmadvance;
  hPanelPaint(nullptr);
  handle(350, advance, true);
  handle(100, origin, false);
  dragmode = dmorigin;
  hPanelPaint(nullptr);
  handle(350, advance, false);
  handle(100, origin, true);
  // Without the grid only the lines stay.
  dragmode = dmidle;
  showgrid = 0;
  hPanelPaint(nullptr);
  EXPECT_EQ(at(75, 300), white);
  EXPECT_EQ(at(200, 475), white);
  EXPECT_EQ(at(50, 300), axis);
  EXPECT_EQ(at(350, 300), advance);
}
