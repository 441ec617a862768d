// Off-screen bitmaps: pixels, fills, aliased lines, text and copies, with no display.
#include <gtest/gtest.h>

#include "platform/draw/bitmap.h"

using draw::Bitmap;
using draw::Pixel;

namespace {
// Pixel members run blue, green, red, alpha, as the red case below shows. A fresh bitmap reads as
// opaque white.
const Pixel white{255, 255, 255, 255};
const Pixel black{0, 0, 0, 255};
}  // namespace

TEST(Bitmap, StartsWhiteAndKeepsWritesInside) {
  Bitmap b(4, 3);
  EXPECT_EQ(b.pixel(0, 0), white);
  EXPECT_EQ(b.pixel(3, 2), white);
  // Outside reads as transparent and writes are dropped.
  for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, 3}, {0, -1}}) {
    // Pixel{} is all zero, the transparent value returned outside the bitmap.
    EXPECT_EQ(b.pixel(x, y), Pixel{}) << x << "," << y;
    b.setpixel(x, y, black);
  }
  b.setpixel(1, 1, Pixel{1, 2, 3, 255});
  EXPECT_EQ(b.pixel(1, 1), (Pixel{1, 2, 3, 255}));
}

TEST(Bitmap, EmptyAndOversizedBitmapsDrawNothing) {
  // Zero, negative and very large sizes all give an empty bitmap, on which every drawing call is
  // ignored.
  for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-5, 3}, {40000, 2}}) {
    Bitmap b(w, h);
    EXPECT_TRUE(b.empty()) << w << "x" << h;
    b.fill(0);
    b.line(0, 0, 5, 5, 0);
    b.textout(0, 0, "x", draw::Font{}, 0);
    EXPECT_EQ(b.pixel(0, 0), Pixel{});
  }
}

TEST(Bitmap, FillsAndAliasedLinesHitWholePixels) {
  Bitmap b(10, 10);
  // Rect excludes its right and bottom edges, so {2,2,5,4} covers x 2..4 and y 2..3. rgbcolour
  // takes red first, so red 0 and blue 255 land in Pixel's third and first members.
  b.fillrect(ui::Rect{2, 2, 5, 4}, ui::rgbcolour(0, 200, 255));
  EXPECT_EQ(b.pixel(2, 2), (Pixel{255, 200, 0, 255}));
  EXPECT_EQ(b.pixel(4, 3), (Pixel{255, 200, 0, 255}));
  EXPECT_EQ(b.pixel(5, 3), white);
  EXPECT_EQ(b.pixel(4, 4), white);

  Bitmap l(10, 10);
  // Both end points are drawn, x 1 through 8, and neither neighbouring row is touched.
  l.line(1, 7, 8, 7, 0);
  for (int x = 1; x <= 8; ++x) EXPECT_EQ(l.pixel(x, 7), black) << x;
  EXPECT_EQ(l.pixel(1, 6), white);
  EXPECT_EQ(l.pixel(1, 8), white);
  EXPECT_EQ(draw::greyvalue(l.pixel(3, 7)), 0);
  EXPECT_EQ(draw::colourtopixel(0x808080), (Pixel{128, 128, 128, 255}));
}

TEST(Bitmap, GreyMeasuresLightAndRowsHoldThePixels) {
  // Linear light weighted 306, 601, 117 over 1024.
  const struct {
    Pixel p;
    int grey;
  } cases[] = {{black, 0},
               {white, 255},
               {Pixel{128, 128, 128, 255}, 55},
               {Pixel{0, 0, 255, 255}, 76},  // red
               {Pixel{0, 255, 0, 255}, 149},
               {Pixel{255, 0, 0, 255}, 29},
               {Pixel{200, 200, 200, 255}, 147}};
  for (const auto &c : cases) EXPECT_EQ(draw::greyvalue(c.p), c.grey) << int(c.p.red);

  Bitmap b(3, 2);
  // Rect{1,1,3,2} fills row 1 at x 1 and 2, and row(1)[2] is the packed word of the second of
  // these.
  b.fillrect(ui::Rect{1, 1, 3, 2}, ui::rgbcolour(10, 20, 30));
  ASSERT_TRUE(b.row(1));
  EXPECT_EQ(draw::wordpixel(b.row(1)[2]), (Pixel{30, 20, 10, 255}));
  // This write goes straight into the packed row word, and changed() is called before the pixel is
  // read back.
  b.row(0)[0] = draw::pixelword(black);
  b.changed();
  EXPECT_EQ(b.pixel(0, 0), black);
  // Rows outside 0..height-1, and any row of a default bitmap, give null.
  EXPECT_FALSE(b.row(2));
  EXPECT_FALSE(b.row(-1));
  EXPECT_FALSE(Bitmap().row(0));
}

TEST(Bitmap, TextLeavesInkAndCopiesAreOpaque) {
  Bitmap t(60, 30);
  t.textout(2, 2, "Wg", draw::Font{"Sans", 20, true, false}, 0);
  int dark = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x)
      if (t.pixel(x, y) == black) ++dark;
  // Bold 20-point text must leave more than 20 fully black pixels in the box.
  EXPECT_GT(dark, 20);
  // Text that is not UTF-8 is taken as Latin-1 and still drawn.
  Bitmap u(60, 30);
  u.textout(2, 2, "\xE9t\xE9", draw::Font{"Sans", 20, false, false}, 0);
  bool any = false;
  for (int y = 0; y < 30 && !any; ++y)
    for (int x = 0; x < 60 && !any; ++x) any = u.pixel(x, y) != white;
  EXPECT_TRUE(any);

  Bitmap dst(8, 8);
  Bitmap src(3, 3);
  src.setpixel(0, 0, Pixel{0, 0, 0, 0});  // transparent in the source replaces, not blends
  src.fillrect(ui::Rect{1, 1, 3, 3}, 0);
  // Only the top-left 2×2 of src lands, at 6..7. Its transparent corner replaces the white at
  // (6,6), and its black (1,1) lands at (7,7).
  dst.draw(6, 6, src);  // clipped at the edge
  EXPECT_EQ(dst.pixel(6, 6), Pixel{});
  EXPECT_EQ(dst.pixel(7, 7), black);
  EXPECT_EQ(dst.pixel(5, 5), white);

  // Moving transfers the pixels and leaves the source empty.
  Bitmap moved = std::move(dst);
  EXPECT_EQ(moved.width(), 8);
  EXPECT_TRUE(dst.empty());  // NOLINT(bugprone-use-after-move): moved-from is empty
}
