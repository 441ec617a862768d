// The map window's glyph pictures judged by FreeType: a fixture font saved as .ttf and drawn
// unhinted at 50 pixels per em has the same ink box, within a pixel, as the rows of the glyph
// list, each picture centred by the glyph's advance for every column width and row height; a
// font without units per em draws no pictures. Headless.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/currentglyph.h"
#include "glyphfixture.h"
#include "mainwindowfixture.h"
#include "model/tables.h"
#include "platform/draw/bitmap.h"
#include "platform/ui/headless.h"
#include "platform/ui/viewwidget.h"
#include "shell/cmapwnd.h"
#include "shell/filecommands.h"
#include "shell/mapselection.h"
#include "shell/settings.h"
#include "shell/vornmain.h"

namespace {

// An ink box in pixels: the first and last inked column and row (empty: right < left).
struct Inkbox {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool empty() const { return right < left; }
  void add(int x, int y) {
    if (empty()) {
      left = right = x;
      top = bottom = y;
      return;
    }
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
};

// The dark pixels of the row picture of glyph ID id (the list's grey border left out), in the
// picture's own pixels.
Inkbox pictureink(unsigned id, int width, int height) {
  const draw::Bitmap &b = ui::headless::lastpaint(*hcmapwnd->hclist);
  const int top = int(id) * maprowheight() - hcmapwnd->hcScrollBar->position();
  Inkbox box;
  for (int y = std::max(1 - top, 0); y < height; ++y)
    for (int x = 1; x < width; ++x)
      if (b.pixel(x, top + y).red < 128) box.add(x, y);
  return box;
}

class MapPaint : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    std::filesystem::create_directories(tree.file("tmp"));
    rowresize = 0;
  }
};

}  // namespace

TEST_F(MapPaint, PicturesMatchFreeTypeAndAreCentredByTheAdvance) {
  startfont(8);
  // A triangle below the baseline and above the caps, a bar wider than the advance on both
  // sides, and a composite moving the triangle right.
  storesimpleglyph(4, {{{100, -60}, {310, 730}, {520, -60}}});
  storesimpleglyph(5, {{{-90, 0}, {-90, 210}, {690, 210}, {690, 0}}});
  storecompositeglyph(6, {{4, 140, 40}});
  openfont();
  const std::string saved = tree.file("map.ttf");
  ui::headless::queuefiledialog([saved](ui::FileDialog &d) {
    d.filename = saved;
    d.filterindex = 1;
    return true;
  });
  ASSERT_TRUE(savecommand());

  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, saved.c_str(), 0, &face), 0);
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 50), 0);

  setmapmode(3);
  Thcmapwnd &w = *hcmapwnd;
  for (int adjust : {0, 20}) {
    cmxadjust = adjust;
    cmyadjust = adjust / 2;
    w.free();
    const int column = 50 + cmxadjust, band = 50 + cmyadjust, baseline = (cmyadjust + 93) / 2;
    setmapscrollrange(w);
    for (unsigned id : {4u, 5u, 6u}) {
      w.InvalidateRect(ui::Rect{});
      const Inkbox ours = pictureink(id, column, band);

      ASSERT_EQ(FT_Load_Glyph(face, id, FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0);
      const FT_GlyphSlot g = face->glyph;
      const double advance = double(g->linearHoriAdvance) / 65536.0;
      const int origin = (column - int(std::lround(advance))) / 2;
      Inkbox theirs;
      for (unsigned r = 0; r < g->bitmap.rows; ++r)
        for (unsigned c = 0; c < g->bitmap.width; ++c)
          if (g->bitmap.buffer[r * unsigned(g->bitmap.pitch) + c] >= 128)
            theirs.add(origin + g->bitmap_left + int(c), baseline - g->bitmap_top + int(r));
      ASSERT_FALSE(theirs.empty()) << id;
      ASSERT_FALSE(ours.empty()) << id;
      const std::string where = "glyph " + std::to_string(id) + ", column " + std::to_string(column);
      EXPECT_NEAR(ours.left, theirs.left, 1) << where;
      EXPECT_NEAR(ours.right, theirs.right, 1) << where;
      EXPECT_NEAR(ours.top, theirs.top, 1) << where;
      EXPECT_NEAR(ours.bottom, theirs.bottom, 1) << where;
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

TEST_F(MapPaint, NoUnitsPerEmDrawsNoPictures) {
  startfont(8);
  storesimpleglyph(4, {{{100, 0}, {100, 500}, {500, 500}, {500, 0}}});
  openfont();
  setmapmode(3);
  Thcmapwnd &w = *hcmapwnd;
  w.InvalidateRect(ui::Rect{});
  EXPECT_FALSE(pictureink(4, 50, 50).empty());
  fontInfo.unitsperem = 0;
  w.InvalidateRect(ui::Rect{});
  EXPECT_TRUE(pictureink(4, 50, 50).empty());
  // The row's text is still there.
  EXPECT_FALSE(pictureink(4, w.hclist->width(), 50).empty());
}

namespace {

// The relative luminance of a colour and the contrast ratio of two, as the accessibility
// guidelines define them.
double luminance(const draw::Pixel &p) {
  auto linear = [](int c) {
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(p.red) + 0.7152 * linear(p.green) + 0.0722 * linear(p.blue);
}
double contrast(const draw::Pixel &a, const draw::Pixel &b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The lowest contrast between the text of row r's first line ("Glyph: N") and the row's band.
double firstlinecontrast(int r) {
  const draw::Bitmap &b = ui::headless::lastpaint(*hcmapwnd->hclist);
  const int top = (r - 1) * maprowheight() - hcmapwnd->hcScrollBar->position();
  const draw::Pixel back = b.pixel(b.width() - 2, top + 5);
  double lowest = 0;
  for (int y = top + 1; y < top + 12; ++y)
    for (int x = mapcolumnwidth(); x < b.width() - 1; ++x) {
      const draw::Pixel p = b.pixel(x, y);
      if (p == back) continue;
      const double c = contrast(p, back);
      if (lowest == 0 || c < lowest) lowest = c;
    }
  return lowest;
}

}  // namespace

// An unmapped glyph's grey "Glyph: N" line stays as readable on a selected row as on a plain
// one.
TEST_F(MapPaint, GreyLineOfASelectedRowIsReadable) {
  startfont(8);
  openfont();
  setmapmode(3);
  selstart = selend = 3;
  hcmapwnd->InvalidateRect(ui::Rect{});
  const double plain = firstlinecontrast(2), selected = firstlinecontrast(3);
  ASSERT_GT(plain, 1.0) << "no text on the plain row";
  EXPECT_GE(selected, plain) << "plain row " << plain << ":1, selected row " << selected << ":1";
}
