/*
 * Gives each test a started main window whose folders lie in a temporary tree, and builds and
 * opens a fixture font inside it. A test calls startfont, may store glyphs, and then calls
 * openfont, which makes glyph 1 current with empty undo and refreshed menus. TearDown puts back
 * the working directory saved in SetUp, and global state is reset at both ends.
 */
#include "mainwindowfixture.h"

#include <filesystem>

#include "editor/currentglyph.h"
#include "editor/undo.h"
#include "glyphfixture.h"
#include "model/tables.h"
#include "platform/ui/controls.h"
#include "shell/folders.h"
#include "shell/menustates.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/vornmain.h"

void MainWindowFixture::SetUp() {
  resetallstate();
  cwd_ = std::filesystem::current_path();  // a successful Save as moves it into the tree
  // This must run before startprogram, so that the program finds its folders inside the tree.
  setfolderrootfortests(tree.path());
  std::filesystem::create_directories(tree.file("etc/opt/rudorodev"));
  std::filesystem::create_directories(tree.file("store"));
  startprogram({});
  ASSERT_NE(hwindow, nullptr);
}

void MainWindowFixture::TearDown() {
  std::filesystem::current_path(cwd_);
  resetallstate();
}

void MainWindowFixture::startfont(std::uint16_t count) {
  // The store goes in the tree's "store" folder created in SetUp.
  startfixturefont(tree.file("store"), count);
  fontInfo.usWinAscent = 800;
  fontInfo.usWinDescent = 200;
  fontInfo.unitsperem = 1000;
}

void MainWindowFixture::openfont() {
  pasteascontours = 0;
  setfontopen(true);
  curglyph = 1;
  selectglyph(1);
  // Undo is cleared after selecting the glyph, so a test starts with no history.
  clearundo();
  enablemenus();
  showglyphstatus(curglyph);
}

ui::MenuItem *MainWindowFixture::item(const std::string &name) {
  return hwindow->findas<ui::MenuItem>(name);
}
