// A started main window on the headless widget set, with every folder inside a temporary tree,
// and a small quadratic font in the glyph store that counts as open.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "testsupport.h"

namespace ui {
class MenuItem;
}

class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts a font of `count` glyphs (each empty unless stored before openfont) and makes glyph
  // number 1 current, as opening a font does.
  void startfont(std::uint16_t count);
  void openfont();
  // The main menu's item of that component name.
  ui::MenuItem *item(const std::string &name);

  TempTree tree;

 private:
  std::filesystem::path cwd_;
};
