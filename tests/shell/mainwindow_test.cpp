// Start-up, window placement, the activation rules of the floating windows and the close
// sequence, on the headless widget set with every folder inside a temporary tree.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/currentglyph.h"
#include "model/messagebox.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "shell/cmapwnd.h"
#include "shell/folders.h"
#include "shell/kernwnd.h"
#include "shell/panelmain.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/toolbox.h"
#include "shell/vornmain.h"
#include "testsupport.h"

using ui::headless::messages;
using ui::headless::queueanswer;

namespace {

const char *const settingsfile = "etc/opt/rudorodev/vornconfig.ini";

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    setfolderrootfortests(tree.path());
    std::filesystem::create_directories(tree.file("etc/opt/rudorodev"));
  }
  void TearDown() override { resetallstate(); }

  void start(const std::string &settings = "", std::vector<std::string> args = {}) {
    if (!settings.empty()) tree.write(settingsfile, "[PREFERENCES]\r\n" + settings);
    startprogram(args);
    ASSERT_NE(hwindow, nullptr);
  }
  bool written() { return std::filesystem::exists(tree.file(settingsfile)); }
  std::string file() { return tree.read(settingsfile); }

  TempTree tree;
};

// Two window rectangles overlap, with room for a window manager's frame (4 pixels) between.
bool intersects(const ui::Rect &a, const ui::Rect &b) {
  return a.left < b.right + 4 && b.left < a.right + 4 && a.top < b.bottom + 4 &&
         b.top < a.bottom + 4;
}

}  // namespace

TEST_F(MainWindow, StartsWithItsFoldersWindowsAndCaption) {
  auto *plain = new Thwindow();
  EXPECT_EQ(plain->caption(), "Vorn3.2x");  // until the window is first activated
  delete plain;

  start("", {"", "second"});
  EXPECT_EQ(ui::application.title, "Vorn light");
  EXPECT_EQ(datafolder, tree.path() + "/opt/rudorodev");
  EXPECT_EQ(workfolder, tree.path() + "/tmp");
  EXPECT_EQ(settingsfolder, tree.path() + "/var/opt/Vorn32");
  EXPECT_FALSE(std::filesystem::exists(settingsfolder));
  EXPECT_EQ(ui::application.mainform(), hwindow);
  EXPECT_TRUE(hwindow->active());
  EXPECT_EQ(hwindow->caption(), "Vorn light 3.2");
  EXPECT_EQ(msgshowing, 0);
  EXPECT_EQ(hPanelMain->parent(), hwindow);
  EXPECT_TRUE(hPanelMain->visible());
  EXPECT_EQ(htoolbox->owner(), hwindow);
  EXPECT_FALSE(hkern->visible());
  EXPECT_EQ(fontopen, 0);
  EXPECT_EQ(kernglyphs.partner, 3);
  EXPECT_EQ(startupfontpath, "");  // an empty first argument names no font
  EXPECT_EQ(lastfontfolder, std::filesystem::current_path().string());
  EXPECT_EQ(hwindow->hStatusBar->panelcount(), 5);
  EXPECT_EQ(buildtext().rfind("Build: 3.2.007x   Linux ", 0), 0u);
  EXPECT_TRUE(messages().empty());
}

TEST_F(MainWindow, CommandLineFontIsOpenedAtStartUp) {
  // The Open command takes the path without a dialog; a file that is not there is reported.
  queueanswer(ui::IDOK);
  start("", {"/fonts/a b.ttf"});
  EXPECT_EQ(startupfontpath, "");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "Could not open file\r\n/fonts/a b.ttf: No such file or directory");
  EXPECT_EQ(fontopen, 0);
  EXPECT_EQ(msgshowing, 0);
}

TEST_F(MainWindow, WindowPlacementFromTheSettings) {
  struct Case {
    int screenw, screenh;
    const char *settings;
    bool maximised;
    ui::Rect main, map;
  };
  const Case cases[] = {
      // No sizes: maximised; the map window against the right edge.
      {1280, 1024, "", true, {0, 0, 1280, 1024}, {930, 120, 1190, 640}},
      {1280, 1024, "Winwidth=200\r\nWinheight=500\r\n", true, {0, 0, 1280, 1024},
       {930, 120, 1190, 640}},
      {1280, 1024, "Winwidth=201\r\nWinheight=201\r\n", false, {40, 40, 241, 241},
       {251, 120, 511, 640}},
      // Map sizes of 10 or less leave its design size.
      {1280, 1024, "Winwidth=801\r\nWinheight=451\r\nMapwidth=11\r\nMapheight=10\r\n", false,
       {40, 40, 841, 491}, {851, 120, 1111, 640}},
      // Too narrow for both plus 100 pixels: against the right edge, 90 plus its width.
      {1024, 768, "Winwidth=900\r\nWinheight=600\r\nMapwidth=300\r\nMapheight=400\r\n", false,
       {40, 40, 940, 640}, {634, 120, 934, 520}},
      // A vertical palette.
      {1280, 1024, "Toolhoriz=0\r\nWinwidth=801\r\nWinheight=451\r\n", false,
       {40, 40, 841, 491}, {851, 120, 1111, 640}},
      // Sizes beyond the screen are cut to it.
      {1024, 768, "Winwidth=5000\r\nWinheight=4000\r\n", false, {40, 40, 1064, 808},
       {674, 120, 934, 640}},
  };

  for (const Case &c : cases) {
    resetallstate();
    setfolderrootfortests(tree.path());
    std::filesystem::remove(tree.file(settingsfile));
    ui::headless::setscreensize(c.screenw, c.screenh);
    start(c.settings);
    SCOPED_TRACE(c.settings);
    EXPECT_EQ(hwindow->windowstate() == ui::Windowstate::maximized, c.maximised);
    EXPECT_EQ(hwindow->boundsrect(), c.main);
    EXPECT_EQ(hcmapwnd->boundsrect(), c.map);
    // The floating windows open clear of each other and of the main window's menus, tool bar
    // and rulers (a window manager's title bar and a menu bar take up to 30 and 26 pixels above
    // the client area), the palette above the status bar and beside the map window where the
    // main window has the room (kerning mode hides the palette: it and the kerning window are
    // never shown together).
    const ui::Rect palette = htoolbox->boundsrect(), kern = hkern->boundsrect();
    const int clienttop = c.main.top + 30 + 26;
    EXPECT_GE(palette.top, clienttop + hPanelMain->top() + 20);
    EXPECT_GE(palette.left, c.main.left + 20);
    if (c.main.bottom - c.main.top >= 451) {
      EXPECT_LE(palette.bottom + 30, clienttop + hwindow->hStatusBar->top());
      EXPECT_FALSE(intersects(palette, c.map));
    }
    EXPECT_FALSE(intersects(kern, c.map));
    EXPECT_EQ(kern.top, c.map.top);
  }
}

TEST_F(MainWindow, GlyphViewFillsTheSpaceAboveTheStatusBar) {
  start("Winwidth=801\r\nWinheight=451\r\n");
  // Below the tool bar (38 pixels and a 2-pixel gap).
  EXPECT_EQ(hwindow->hToolBar->boundsrect(), (ui::Rect{0, 0, 801, 38}));
  EXPECT_EQ(hPanelMain->boundsrect(), (ui::Rect{0, 40, 801, 428}));
  hwindow->setbounds(40, 40, 600, 300);
  EXPECT_EQ(hPanelMain->boundsrect(), (ui::Rect{0, 40, 600, 277}));
  EXPECT_EQ(hwindow->hStatusBar->boundsrect(), (ui::Rect{0, 277, 600, 300}));
}

TEST_F(MainWindow, FloatingWindowsFollowTheSettingsAndActivation) {
  start("Tools=0\r\nMapping=1\r\n");
  EXPECT_FALSE(htoolbox->visible());
  EXPECT_TRUE(hcmapwnd->visible());
  hkern->show();

  ui::application.setactive(false);
  EXPECT_FALSE(hcmapwnd->visible());
  EXPECT_TRUE(hkern->visible());  // the kerning window is not theirs to touch
  ui::application.setactive(true);
  EXPECT_TRUE(hcmapwnd->visible());
  EXPECT_FALSE(htoolbox->visible());

  // While a message box is up the activation handlers leave the windows alone.
  msgshowing = 1;
  ui::application.setactive(false);
  EXPECT_TRUE(hcmapwnd->visible());
  ui::application.setactive(true);
  showtools = 1;
  // Minimising hides them even then; restoring shows them only without a box.
  hwindow->setwindowstate(ui::Windowstate::minimized);
  EXPECT_FALSE(hcmapwnd->visible());
  hwindow->setwindowstate(ui::Windowstate::normal);
  EXPECT_FALSE(hcmapwnd->visible());
  EXPECT_FALSE(htoolbox->visible());
  msgshowing = 0;
  hwindow->setwindowstate(ui::Windowstate::maximized);
  EXPECT_TRUE(hcmapwnd->visible());
  EXPECT_TRUE(htoolbox->visible());

  // Kerning mode hid the palette: coming back to the program or restoring the window leaves it
  // hidden; the map window returns as before.
  kernmode = 1;
  htoolbox->hide();
  ui::application.setactive(false);
  ui::application.setactive(true);
  EXPECT_FALSE(htoolbox->visible());
  EXPECT_TRUE(hcmapwnd->visible());
  hwindow->setwindowstate(ui::Windowstate::minimized);
  hwindow->setwindowstate(ui::Windowstate::normal);
  EXPECT_FALSE(htoolbox->visible());
  EXPECT_TRUE(hcmapwnd->visible());
}

TEST_F(MainWindow, ClosingWithoutFontWritesEverySetting) {
  start();
  hwindow->hmExit_1006->click();
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(ui::application.terminated());
  EXPECT_FALSE(hwindow->visible());
  EXPECT_EQ(file(),
            "[PREFERENCES]\r\n"
            "Rulers=1\r\nPastemode=1\r\nMapping=1\r\nTools=1\r\nMappingmode=2\r\nTouchup=1\r\n"
            "Grid=0\r\nGridsize=100\r\nLines=1\r\nSense=5\r\nLast=\r\nDecomp=1\r\nMode=0\r\n"
            "cmxadjust=0\r\ncmyadjust=0\r\ncmadjust=1\r\nStartup=1\r\nAntialias=0\r\n"
            "Toolhoriz=1\r\nWinwidth=0\r\nWinheight=0\r\nMapwidth=260\r\nMapheight=520\r\n"
            "\r\n");
}

TEST_F(MainWindow, ClosingKeepsMapSizeWhileTheMapIsHidden) {
  start("Mapping=0\r\nMapwidth=250\r\nMapheight=300\r\nWinwidth=640\r\nWinheight=480\r\n");
  hwindow->close();
  std::string out = file();
  EXPECT_NE(out.find("\r\nMapwidth=250\r\nMapheight=300\r\n"), std::string::npos);
  EXPECT_NE(out.find("\r\nWinwidth=640\r\nWinheight=480\r\n"), std::string::npos);
  EXPECT_NE(out.find("\r\nMapping=0\r\n"), std::string::npos);
}

TEST_F(MainWindow, CancelKeepsTheWindowAndWritesNothing) {
  start();
  fontopen = 1;
  queueanswer(idCancel);
  hwindow->close();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "Save before closing?");
  EXPECT_EQ(messages()[0].caption, "Close");
  EXPECT_EQ(messages()[0].flags, 0x23);
  EXPECT_FALSE(written());
  EXPECT_FALSE(ui::application.terminated());
  EXPECT_TRUE(hwindow->visible());
  EXPECT_EQ(fontopen, 1);

  // No goes on and closes.
  queueanswer(idNo);
  hwindow->close();
  EXPECT_TRUE(written());
  EXPECT_TRUE(ui::application.terminated());
  EXPECT_EQ(fontopen, 0);
}

TEST_F(MainWindow, FailedWriteIsReportedAndClosingGoesOn) {
  std::filesystem::remove_all(tree.file("etc"));
  start();
  queueanswer(idOK);
  hwindow->close();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "Unable to save preferences. Try re-installing.");
  EXPECT_EQ(messages()[0].caption, "Error");
  EXPECT_EQ(messages()[0].flags, 0x30);
  EXPECT_TRUE(ui::application.terminated());
}

TEST_F(MainWindow, ClosingEndsTheRunAndEveryWindowGoes) {
  start();
  hwindow->close();
  EXPECT_TRUE(ui::application.terminated());
  ui::application.destroyforms();
  EXPECT_EQ(hwindow, nullptr);
  EXPECT_EQ(htoolbox, nullptr);
  EXPECT_TRUE(ui::application.forms().empty());
}
