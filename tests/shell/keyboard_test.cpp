// The main window's keys, glyph navigation, the map window's mode and glyph centring. Headless.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "editor/background.h"
#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/nodekinds.h"
#include "editor/outlineops.h"
#include "editor/toolstate.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "glyphfixture.h"
#include "mainwindowfixture.h"
#include "model/messagebox.h"
#include "model/outline.h"
#include "model/tables.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/headless.h"
#include "shell/backgroundcommands.h"
#include "shell/cmapwnd.h"
#include "shell/dialogs/exchange.h"
#include "shell/filecommands.h"
#include "shell/keyboard.h"
#include "shell/menustates.h"
#include "shell/panelmain.h"
#include "shell/settings.h"
#include "shell/vornmain.h"

namespace {

using C = Tkeycommand;

class Keys : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    startfont(4);
    storesimpleglyph(0, {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}});
    storesimpleglyph(1, {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}});
    openfont();
    // A control of the window with the focus: it counts the keys that reach it.
    hPanelMain->onkeydown = [this](ui::Object &, int &, ui::Shiftstate) { ++reached; };
  }
  // A key pressed while the glyph view has the focus; the key left afterwards.
  int press(int key, ui::Shiftstate s = 0) { return hPanelMain->keydown(key, s); }
  int reached = 0;
};

std::vector<C> commands(int key, ui::Shiftstate s) {
  Tkeymatches m = matchkey(key, s);
  return std::vector<C>(m.commands, m.commands + m.count);
}

}  // namespace

TEST(KeyTable, KeysAndModifiers) {
  struct Case {
    int key;
    ui::Shiftstate shift;
    std::vector<C> want;
  } cases[] = {
      {ui::VK_HOME, 0, {C::firstglyph}},
      {ui::VK_HOME, ui::ssCtrl | ui::ssShift, {C::firstglyph}},
      {ui::VK_END, 0, {C::lastglyph}},
      {ui::VK_NEXT, 0, {C::nextglyph}},
      {ui::VK_PRIOR, 0, {C::previousglyph}},
      {'F', ui::ssCtrl, {C::findglyph}},
      {'F', 0, {}},
      {'Y', ui::ssCtrl, {C::mapmode}},
      {'T', ui::ssCtrl | ui::ssShift, {C::togglepointmode}},
      {'T', ui::ssShift, {}},
      {ui::VK_ESCAPE, 0, {C::escape}},
      {ui::VK_RETURN, 0, {C::escape}},
      {ui::VK_LEFT, ui::ssShift, {C::nudgeleft}},
      {ui::VK_ADD, 0, {C::magnify}},
      {ui::VK_SUBTRACT, 0, {C::reduce}},
      {ui::VK_OEM_PLUS, 0, {}},  // only the keypad's plus zooms
      {ui::VK_OEM_PERIOD, 0, {C::thresholdup}},
      {ui::VK_OEM_COMMA, 0, {C::thresholddown}},
      {ui::VK_F1 + 3, 0, {C::actionkey}},
      {'8', 0, {}},  // a Point menu shortcut
  };
  for (const Case &c : cases) EXPECT_EQ(commands(c.key, c.shift), c.want) << c.key;
}

TEST(KeyTable, NudgeStep) {
  struct Case {
    double zoom;
    int plain, shifted;
  } cases[] = {{0.2, 5, 50}, {0.1, 10, 100}, {4, 1, 10}, {1.0 / 24, 24, 240}, {0.4, 2, 20}};
  for (const Case &c : cases) {
    zoom = c.zoom;
    EXPECT_EQ(nudgestep(false), c.plain) << c.zoom;
    EXPECT_EQ(nudgestep(true), c.shifted) << c.zoom;
  }
  resetviewstate();
}

TEST_F(Keys, OneActionPerPress) {
  EXPECT_EQ(press(ui::VK_NEXT), 0);  // used up by the main window
  EXPECT_EQ(curglyph, 2);
  EXPECT_EQ(reached, 0);
  // A key the main window leaves alone goes on to the focused control.
  EXPECT_EQ(press('Q'), 'Q');
  EXPECT_EQ(reached, 1);
  // Without a font the keys pass through untouched.
  setfontopen(false);
  EXPECT_EQ(press(ui::VK_PRIOR), ui::VK_PRIOR);
  EXPECT_EQ(curglyph, 2);
  EXPECT_EQ(reached, 2);
}

TEST_F(Keys, NavigationBounds) {
  beginedit();
  press(ui::VK_PRIOR);  // on glyph 1: nothing
  EXPECT_EQ(curglyph, 1);
  EXPECT_EQ(undocount(), 1);
  press(ui::VK_HOME);  // reloads glyph 1 and drops its history
  EXPECT_EQ(curglyph, 1);
  EXPECT_EQ(undocount(), 0);
  press(ui::VK_END);
  EXPECT_EQ(curglyph, 4);
  EXPECT_EQ(paneltext(1), "Glyph #: 3    TT");
  press(ui::VK_NEXT);  // on the last glyph: nothing
  EXPECT_EQ(curglyph, 4);
  press(ui::VK_PRIOR);
  EXPECT_EQ(curglyph, 3);
  // The tool buttons go the same way.
  hwindow->findas<ui::ToolButton>("ButtonFirst")->click();
  EXPECT_EQ(curglyph, 1);
  hwindow->findas<ui::ToolButton>("ButtonNext")->click();
  EXPECT_EQ(curglyph, 2);
  // An edit is committed before the glyph changes.
  outline.originx = -7;
  outline.modified = true;
  press(ui::VK_HOME);
  press(ui::VK_NEXT);
  EXPECT_EQ(outline.originx, -7);
}

TEST_F(Keys, EscapeDropsThePointTheSelectionAndTheGesture) {
  curcontour = 1;
  curpoint = 2;
  dragmode = dmpencontinue;
  selectcontour(outline, 1);
  nselected = 4;
  EXPECT_EQ(press(ui::VK_ESCAPE), 0);
  EXPECT_EQ(curcontour, 0);
  EXPECT_EQ(curpoint, 0);
  EXPECT_EQ(dragmode, dmidle);
  EXPECT_EQ(nselected, 0);
  EXPECT_FALSE(anyselected(outline, selpointsandctrl));
  EXPECT_FALSE(menustate[miProperties].enabled);
  // A gesture that is no continuation stays.
  curcontour = 1;
  curpoint = 2;
  dragmode = dmmovepoint;
  press(ui::VK_RETURN);
  EXPECT_EQ(dragmode, dmmovepoint);
  EXPECT_EQ(curpoint, 0);
}

TEST_F(Keys, PointModeToggle) {
  ASSERT_EQ(pointmode, 2);
  press('T', ui::ssCtrl);
  EXPECT_EQ(pointmode, 1);
  EXPECT_TRUE(menustate[miNodes].checked);
  press('T', ui::ssCtrl);
  EXPECT_EQ(pointmode, 2);
  EXPECT_EQ(menustate[miSmooth].caption, "Off curve");
}

TEST_F(Keys, MapWindowMode) {
  hcmapwnd->hide();
  showmap = 0;
  mapmode = 3;
  press('Y', ui::ssCtrl);
  EXPECT_TRUE(hcmapwnd->visible());
  EXPECT_EQ(showmap, 1);
  EXPECT_TRUE(menustate[miMapping].checked);
  EXPECT_EQ(mapmode, 3);
  press('Y', ui::ssCtrl);
  EXPECT_EQ(mapmode, 1);
  // The tool button works without a font.
  setfontopen(false);
  hwindow->findas<ui::ToolButton>("ButtonMap")->click();
  EXPECT_EQ(mapmode, 2);
  // Shown by Ctrl+Y, it stays shown across deactivation.
  ui::application.setactive(false);
  ui::application.setactive(true);
  EXPECT_TRUE(hcmapwnd->visible());
}

TEST_F(Keys, GreyThreshold) {
  // The keys convert the picture again from its file.
  tbmp.filename = testdatadir() + "/pictures/rgb.bmp";
  ASSERT_TRUE(loadbackground(tbmp));
  tbmp.shown = true;
  tbmp.threshold = 250;
  EXPECT_EQ(press(ui::VK_OEM_PERIOD), ui::VK_OEM_PERIOD);  // not in reposition mode
  EXPECT_EQ(tbmp.threshold, 250);
  tbmp.reposition = true;
  EXPECT_EQ(press(ui::VK_OEM_PERIOD), 0);
  EXPECT_EQ(tbmp.threshold, 250);
  tbmp.threshold = 245;
  press(ui::VK_OEM_PERIOD);
  EXPECT_EQ(tbmp.threshold, 250);
  EXPECT_EQ(paneltext(2), "Grey threshold: 250 (< and > to adjust)");
  tbmp.threshold = 5;
  press(ui::VK_OEM_COMMA);
  EXPECT_EQ(tbmp.threshold, 5);
  tbmp.threshold = 10;
  press(ui::VK_OEM_COMMA);
  EXPECT_EQ(tbmp.threshold, 5);
}

TEST_F(Keys, KeypadZoom) {
  zoom = 0.2;
  EXPECT_EQ(press(ui::VK_ADD), 0);
  EXPECT_DOUBLE_EQ(zoom, 0.25);
  press(ui::VK_SUBTRACT);
  EXPECT_DOUBLE_EQ(zoom, 0.2);
}

TEST_F(Keys, CentreAWideAndATallGlyph) {
  // E = 800 + 200 = 1000.
  struct Case {
    std::int16_t origin, advance;
    double zoom;
  } cases[] = {
      {0, 3000, 0.8 * 600 / 3000},   // wider than high: the advance fills 80 % of the width
      {-100, 500, 0.8 * 400 / 1000}, // the font's height fills 80 % of the height
  };
  for (const Case &c : cases) {
    outline.originx = c.origin;
    outline.advancex = c.advance;
    Tcentreview v = centreview(600, 400);
    EXPECT_DOUBLE_EQ(v.zoom, c.zoom);
    EXPECT_EQ(v.vieworiginy, 400);
    // The middle of the advance width sits in the middle of the view.
    double mid = c.advance - std::nearbyint((c.advance - c.origin) / 2.0);
    EXPECT_NEAR(v.viewx + mid * v.zoom, 300, 1);
    // The box from descent to ascent is centred vertically: its top and bottom pixels.
    double top = v.vieworiginy - v.viewy - 800 * v.zoom;
    double bottom = v.vieworiginy - v.viewy + 200 * v.zoom;
    EXPECT_NEAR(top, 400 - bottom, 1.5);
  }
}

TEST_F(Keys, CentreWithNothingToFitFallsBackToTheEm) {
  outline.originx = 0;
  outline.advancex = 0;
  fontInfo.usWinAscent = 0;
  fontInfo.usWinDescent = 0;
  Tcentreview v = centreview(600, 400);
  EXPECT_DOUBLE_EQ(v.zoom, 0.8 * 400 / 1000);
  // A negative width with no em: a zoom the view can show.
  outline.advancex = -50;
  fontInfo.unitsperem = 0;
  v = centreview(600, 400);
  EXPECT_TRUE(v.zoom >= 1.0 / 24 && v.zoom <= 4.0);
  // A small em may legitimately pass a zoom of 4.
  outline.advancex = 10;
  fontInfo.usWinAscent = 16;
  v = centreview(600, 400);
  EXPECT_DOUBLE_EQ(v.zoom, 0.8 * 400 / 16);
  // The command applies it to the view.
  viewsize = Tviewsize{600, 400};
  hwindow->findas<ui::ToolButton>("ButtonCenter")->click();
  EXPECT_DOUBLE_EQ(zoom, 20);
  EXPECT_EQ(vieworiginy, 400);
}

// A glyph centred before the window took its size (a font opened at start-up, the window then
// maximised) is centred again for the view's new size, until the user zooms or scrolls.
TEST_F(Keys, ACentredGlyphStaysCentredWhenTheWindowGrows) {
  hwindow->setbounds(hwindow->left(), hwindow->top(), 800, 480);
  centerglyph();
  auto expectcentred = [](const char *when) {
    const Tcentreview v = centreview(viewsize.width, viewsize.height);
    EXPECT_DOUBLE_EQ(zoom, v.zoom) << when;
    EXPECT_EQ(viewx, v.viewx) << when;
    EXPECT_EQ(viewy, v.viewy) << when;
  };
  const Tviewsize small = viewsize;
  // Another glyph shown, the window laid out again at the same size: the view stays.
  outline.advancex = std::int16_t(outline.advancex + 400);
  const double z0 = zoom;
  const std::int32_t x0 = viewx;
  setPanel();
  EXPECT_DOUBLE_EQ(zoom, z0);
  EXPECT_EQ(viewx, x0);
  hwindow->setbounds(hwindow->left(), hwindow->top(), 1280, 960);
  ASSERT_GT(viewsize.width, small.width);
  expectcentred("grown");
  hwindow->setbounds(hwindow->left(), hwindow->top(), 900, 500);
  expectcentred("shrunk");

  // Once zoomed, a new size keeps the user's view.
  press(ui::VK_ADD);
  const double zoomed = zoom;
  const std::int32_t x = viewx;
  hwindow->setbounds(hwindow->left(), hwindow->top(), 1280, 960);
  EXPECT_DOUBLE_EQ(zoom, zoomed);
  EXPECT_EQ(viewx, x);
}

namespace {

// A real font opened through File > Open: glyph names and character maps as read.
class Find : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    std::filesystem::create_directories(tree.file("tmp"));
    ui::headless::queuefiledialog([](ui::FileDialog &d) {
      d.filename = testdatadir() + "/fonts/basic.ttf";
      return true;
    });
    opencommand();
    ASSERT_EQ(fontopen, 1);
    ASSERT_EQ(numglyphs, 8);
  }
  // Runs a search as the dialog would leave it; the messages shown.
  std::vector<std::string> find(int kind, std::int32_t value, const std::string &name = "") {
    findkind = kind;
    dlgvalue = value;
    findname = name;
    findnumber = name.empty() ? value : 0;
    std::size_t before = ui::headless::messages().size();
    ui::headless::setmessagehandler([](const ui::headless::Shownmessage &) { return idOK; });
    findglyphresult();
    std::vector<std::string> shown;
    for (std::size_t i = before; i < ui::headless::messages().size(); ++i)
      shown.push_back(ui::headless::messages()[i].text);
    return shown;
  }
};

}  // namespace

TEST_F(Find, ByIndexCharacterCodeAndName) {
  using V = std::vector<std::string>;
  struct Case {
    const char *what;
    int kind;
    std::int32_t value;
    const char *name;
    std::int32_t glyph;  // current glyph number afterwards
    V messages;
  } cases[] = {
      {"glyph index", 1, 4, "", 5, {}},
      {"index equal to the glyph count", 1, 8, "", 5, {"Out of range"}},
      {"invalid index", 1, -1, "", 5, {"Out of range"}},
      {"character", 2, 'B', "", 5, {}},
      {"Unicode code", 3, 0xC5, "", 7, {}},
      {"a glyph's own name", 4, 0, "A.alt", 8, {}},
      {"a uni name of a mapped character", 4, 0, "uni0043", 6, {}},
      {"a uni name of an unmapped character", 4, 0, "uni0416", 6,
       {"No glyph mapped to that character."}},
      {"a name that means nothing", 4, 0, "nothing.here", 6, {"Glyph not found."}},
      {"an unmapped character", 2, 'Z', "", 6, {"Glyph not found."}},
      {"cancelled", 1, -2, "", 6, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(find(c.kind, c.value, c.name), c.messages);
    EXPECT_EQ(curglyph, c.glyph);
    if (!c.messages.empty()) {
      EXPECT_EQ(dlgvalue, curglyph - 1);
    }
  }
  EXPECT_EQ(dlgvalue, 0);  // a cancelled search leaves 0
}

TEST_F(Keys, ArrowsNudgeTheSelectionByTheZoomStepAsOneSeries) {
  // Nothing to move: the arrow goes on to the focused control.
  EXPECT_EQ(press(ui::VK_RIGHT), ui::VK_RIGHT);
  nselected = std::uint16_t(selectcontour(outline, 1));
  const struct {
    double zoom;
    int key;
    ui::Shiftstate shift;
    std::int32_t dx, dy;
  } cases[] = {
      {0.1, ui::VK_RIGHT, 0, 10, 0},         {0.1, ui::VK_RIGHT, ui::ssShift, 100, 0},
      {4, ui::VK_UP, 0, 0, 1},               {4, ui::VK_LEFT, ui::ssShift, -10, 0},
      {1, ui::VK_DOWN, 0, 0, -1},
  };
  for (const auto &c : cases) {
    const TPoint before = outline.pt[2];
    zoom = c.zoom;
    EXPECT_EQ(press(c.key, c.shift), 0) << c.key;
    EXPECT_EQ(outline.pt[2].x, before.x + c.dx) << c.zoom << " " << c.key;
    EXPECT_EQ(outline.pt[2].y, before.y + c.dy) << c.zoom << " " << c.key;
  }
  EXPECT_EQ(undocount(), 1);
  EXPECT_EQ(reached, 1);
}
