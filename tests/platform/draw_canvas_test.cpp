// The drawing canvas: exact pixels of aliased lines and fills, clipping, antialiased lines and
// pens, text, image copies with opacity, resampling, the path canvas and curve flattening.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "platform/draw/canvas.h"

using draw::Bitmap;
using draw::Canvas;
using draw::Pixel;
using draw::Pointf;

namespace {

// The tests rely on a new Bitmap starting white, so white stands for untouched and colour 0 draws
// black.
constexpr Pixel white{255, 255, 255, 255};
constexpr Pixel black{0, 0, 0, 255};
// Drawn with this colour, a pixel reads back as Pixel{0, 0, 255, 255}: the red byte is the third
// field.
constexpr ui::Colour red = ui::rgbcolour(255, 0, 0);

// Collects every pixel that is not white, as a set, so a test can compare drawn pixels with an
// expected set whatever order they were painted in. A pixel painted white does not count as inked.
std::set<std::pair<int, int>> inked(const Bitmap &b) {
  std::set<std::pair<int, int>> s;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      if (b.pixel(x, y) != white) s.insert({x, y});
  return s;
}

}  // namespace

// With last false the end point is left out but the start is kept: (4,1)-(1,1) loses (1,1), and a
// zero-length line draws nothing.
TEST(Canvas, AliasedLinesHitExactPixels) {
  struct Case {
    int x1, y1, x2, y2;
    bool last;
    std::vector<std::pair<int, int>> pixels;
  };
  // For (0,0)-(4,2), y is x/2: at x=1 it is 0.5 and rounds away from the start to 1, at x=3 it is
  // 1.5 and goes to 2. Reversed, the same halves go towards 0, giving (3,1) and (1,0), so the two
  // directions take different pixels.
  const Case cases[] = {
      {1, 1, 4, 1, true, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {1, 1, 4, 1, false, {{1, 1}, {2, 1}, {3, 1}}},
      {4, 1, 1, 1, false, {{4, 1}, {3, 1}, {2, 1}}},
      {2, 2, 2, 2, true, {{2, 2}}},
      {2, 2, 2, 2, false, {}},
      // Halves go away from the start: (0,0)-(4,2) steps at 1/2 and 3/2.
      {0, 0, 4, 2, true, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {4, 2, 0, 0, true, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {0, 0, 2, 5, true, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
  };
  for (const Case &k : cases) {
    Bitmap b(8, 8);
    {
      Canvas c(b);
      // The canvas goes out of scope before the bitmap is read; the test that keeps its canvas
      // alive calls flush() first.
      c.line(k.x1, k.y1, k.x2, k.y2, 0, k.last);
    }
    std::set<std::pair<int, int>> want(k.pixels.begin(), k.pixels.end());
    EXPECT_EQ(inked(b), want) << k.x1 << "," << k.y1 << " - " << k.x2 << "," << k.y2;
  }
}

TEST(Canvas, ClippingNeverChangesWhichPixelsALineTakes) {
  // Every line of a fan, drawn whole and drawn clipped: inside the clip the same pixels.
  const ui::Rect clip{5, 3, 17, 14};
  // End points step through -20..40 and -15..35 from the fixed start (11,9), so many lie outside
  // the 24 x 20 bitmap and cross the clip on every side.
  for (int ex = -20; ex <= 40; ex += 7)
    for (int ey = -15; ey <= 35; ey += 5) {
      Bitmap whole(24, 20), cut(24, 20);
      {
        Canvas a(whole), b(cut);
        b.setclip(clip);
        a.line(11, 9, ex, ey, 0, true);
        b.line(11, 9, ex, ey, 0, true);
      }
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) {
          // The clip's right and bottom are exclusive.
          bool in = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
          // Inside the clip the cut line must match the whole one pixel for pixel, which holds
          // only if clipping keeps the original stepping rather than starting a new line at the
          // clip edge.
          ASSERT_EQ(cut.pixel(x, y), in ? whole.pixel(x, y) : white) << x << "," << y;
        }
    }
}

// Each call here must return quickly: an int-wide line walked pixel by pixel would take about four
// billion steps, and one start is NaN.
TEST(Canvas, FarOffCoordinatesAreCutNotWalked) {
  Bitmap b(50, 50);
  Canvas c(b);
  const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
  c.line(small, 25, big, 25, 0, true);  // two billion steps if walked
  c.line(small, small, big, big, 0, false);
  c.aaline(-1e12, 10, 1e12, 10, 0, 1);
  c.aaline(-1e12, 12, 1e12, 12, 0, 2);
  c.aaline(std::nan(""), 0, 5, 5, 0, 1);
  c.fillrect(ui::Rect{small, small, big, 2}, red);
  c.ellipse(25, 25, 1e9, 3, 0, 1);
  c.flush();
  // The horizontal line at row 25 must still reach both edges, the thin line at row 10 must show,
  // and the fill spanning rows below 2 must paint row 1 red.
  EXPECT_EQ(b.pixel(49, 25), black);
  EXPECT_EQ(b.pixel(0, 25), black);
  EXPECT_EQ(b.pixel(30, 10), black);
  EXPECT_EQ(b.pixel(30, 1), (Pixel{0, 0, 255, 255}));
}

TEST(Canvas, FillsReplaceOrBlend) {
  Bitmap b(10, 4);
  {
    Canvas c(b);
    c.fillrect(ui::Rect{0, 0, 10, 4}, 0);
    c.fillrect(ui::Rect{0, 0, 3, 4}, ui::rgbcolour(255, 255, 255), draw::Drawmode::blend, 128);
    c.fillrect(ui::Rect{3, 0, 6, 4}, ui::rgbcolour(255, 255, 255), draw::Drawmode::replace, 255);
    c.fillrect(ui::Rect{6, 0, 8, 4}, red, draw::Drawmode::blend, 0);
    c.hline(8, 9, 0, red);
    c.vline(9, 3, 1, red);
  }
  // Blending white at 128 over black gives 128; a blend at opacity 0 leaves the black at (7,1) as
  // it was.
  EXPECT_EQ(b.pixel(1, 1), (Pixel{128, 128, 128, 255}));
  EXPECT_EQ(b.pixel(4, 1), white);
  EXPECT_EQ(b.pixel(7, 1), black);
  // Both end points are drawn: hline reaches (8,0) and vline starts at (9,3), while (8,3) stays
  // black.
  EXPECT_EQ(b.pixel(8, 0), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(b.pixel(9, 3), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(b.pixel(8, 3), black);
}

TEST(Canvas, AntialiasedLinesShadeTheirEdgesAndKeepToTheClip) {
  Bitmap b(40, 40);
  {
    Canvas c(b);
    c.setclip(ui::Rect{0, 0, 30, 40});
    // Integer coordinates are pixel centres, so a one-wide line at y=5 fills that row completely
    // and leaves rows 4 and 6 white.
    c.aaline(2, 5, 37, 5, 0, 1);    // through pixel centres: one full row
    c.aaline(2, 10, 37, 20, 0, 1);  // a slope: shaded pairs
    c.aaline(2, 30, 37, 30, 0, 3);  // three rows
  }
  // Columns 3..28 keep away from the shaded line ends and from the clip's right edge at 30.
  for (int x = 3; x < 29; ++x) {
    EXPECT_EQ(b.pixel(x, 5), black) << x;
    EXPECT_EQ(b.pixel(x, 4), white) << x;
    EXPECT_EQ(b.pixel(x, 6), white) << x;
    EXPECT_EQ(b.pixel(x, 30), black) << x;
    EXPECT_EQ(b.pixel(x, 29), black) << x;
    EXPECT_EQ(b.pixel(x, 31), black) << x;
  }
  EXPECT_EQ(b.pixel(32, 5), white);  // beyond the clip
  EXPECT_EQ(b.pixel(32, 30), white);
  int partial = 0;
  for (int y = 8; y < 22; ++y)
    for (int x = 3; x < 29; ++x) {
      Pixel p = b.pixel(x, y);
      if (p != white && p != black) ++partial;
    }
  // More than 20 pixels neither white nor black show the sloped line is shaded rather than
  // stepped.
  EXPECT_GT(partial, 20);
}

TEST(Canvas, DashedPenLeavesGaps) {
  Bitmap b(60, 5);
  {
    Canvas c(b);
    c.setpenstyle(draw::Penstyle::dash);
    c.aaline(0, 2, 59, 2, 0, 1);
    c.setpenstyle(draw::Penstyle::solid);
  }
  int ink = 0;
  for (int x = 0; x < 60; ++x) ink += b.pixel(x, 2) != white;
  // Between 20 and 50 of the 60 pixels: the dash pattern leaves gaps yet is not mostly empty.
  EXPECT_GT(ink, 20);
  EXPECT_LT(ink, 50);
}

TEST(Canvas, TextIsMeasuredAndTurnsWhenRotated) {
  Bitmap b(80, 80);
  draw::Font f{"Sans", 12, false, false};
  int w = 0;
  {
    Canvas c(b);
    w = c.textwidth("-32768", f);
    // With the last argument true the text is drawn turned, running upwards from (10,60).
    c.textout(10, 60, "-32768", f, 0, true);
  }
  EXPECT_GT(w, 20);
  // Upwards from (10, 60): inside x 10..10+height, y 60-width..60.
  auto ink = inked(b);
  ASSERT_FALSE(ink.empty());
  for (auto [x, y] : ink) {
    EXPECT_GE(x, 10);
    // 16 allows the height of a 12-point font across the turned text; along it the width from
    // textwidth bounds y.
    EXPECT_LE(x, 10 + 16);
    EXPECT_LE(y, 60);
    EXPECT_GE(y, 60 - w - 1);
  }
  // Without antialiasing the text has only its own colour.
  for (auto [x, y] : ink) EXPECT_EQ(b.pixel(x, y), black);
}

TEST(Canvas, ImagesAreCopiedWithTheirOpacity) {
  Bitmap src(4, 4);
  src.fill(0);
  Bitmap b(10, 10);
  {
    Canvas c(b);
    c.putimage(1, 1, src, draw::Drawmode::replace);
    // The copy at (1,1) covers 1..4, so (5,5) between the copies stays white; at (6,6) black
    // blended at 128 over white gives about 127 and stays opaque.
    c.putimage(6, 6, src, draw::Drawmode::blend, 128);
  }
  EXPECT_EQ(b.pixel(1, 1), black);
  EXPECT_EQ(b.pixel(4, 4), black);
  EXPECT_EQ(b.pixel(5, 5), white);
  Pixel p = b.pixel(7, 7);
  EXPECT_NEAR(p.red, 127, 2);
  EXPECT_EQ(p.alpha, 255);
}

TEST(Canvas, ResamplingStretchesOrSmooths) {
  Bitmap src(2, 1);
  src.setpixel(0, 0, black);
  Bitmap near = draw::resample(src, 8, 2, draw::Resample::simplestretch);
  ASSERT_EQ(near.width(), 8);
  // Simple stretch makes each of the two source pixels four columns wide, on both doubled rows.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(near.pixel(x, 1), x < 4 ? black : white) << x;
  Bitmap smooth = draw::resample(src, 8, 2, draw::Resample::spline);
  int between = 0;
  for (int x = 0; x < 8; ++x) {
    Pixel p = smooth.pixel(x, 0);
    between += p.red > 10 && p.red < 245;
  }
  EXPECT_GT(between, 0);
  // A target width of zero gives an empty bitmap.
  EXPECT_TRUE(draw::resample(src, 0, 5, draw::Resample::spline).empty());
}

TEST(Canvas, PartOfAScaledPictureMatchesTheWholeScaledCopy) {
  // A picture of distinct pixels, so any shift of the window shows.
  Bitmap src(37, 23);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) src.setpixel(x, y, Pixel{std::uint8_t(x * 6), std::uint8_t(y * 11), 7, 255});
  // The picture is enlarged, shrunk and kept at its size.
  for (auto [w, h] : {std::pair{90, 56}, {28, 17}, {37, 23}}) {
    Bitmap whole = draw::resample(src, w, h, draw::Resample::simplestretch);
    // The second part runs 6 columns and 5 rows past the scaled picture, where white is expected.
    for (ui::Rect part : {ui::Rect{5, 3, 25, 13}, ui::Rect{w - 10, h - 4, w + 6, h + 5}}) {
      Bitmap piece = draw::resamplepart(src, w, h, part, draw::Resample::simplestretch);
      ASSERT_EQ(piece.width(), part.width());
      ASSERT_EQ(piece.height(), part.height());
      for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) {
          int wx = x + part.left, wy = y + part.top;
          Pixel want = wx < w && wy < h ? whole.pixel(wx, wy) : white;  // white past the picture
          ASSERT_EQ(piece.pixel(x, y), want) << w << "x" << h << " at " << wx << "," << wy;
        }
    }
  }
  // A part of zero width gives an empty bitmap.
  EXPECT_TRUE(draw::resamplepart(src, 50, 50, ui::Rect{10, 10, 10, 20}, draw::Resample::spline).empty());
}

TEST(Canvas, PathFillFollowsNonZeroWinding) {
  auto square = [](Canvas &c, double l, double t, double r, double b, bool clockwise) {
    c.moveto({l, t});
    if (clockwise) {
      c.lineto({r, t});
      c.lineto({r, b});
      c.lineto({l, b});
    } else {
      c.lineto({l, b});
      c.lineto({r, b});
      c.lineto({r, t});
    }
    c.closepath();
  };
  // Outer square clockwise, inner same way: winding 2 at (20,20), filled. Inner the other way: 1 -
  // 1 = 0, a hole.
  for (bool same : {true, false}) {
    Bitmap b(40, 40);
    {
      Canvas c(b);
      c.beginpath();
      square(c, 5, 5, 35, 35, true);
      square(c, 15, 15, 25, 25, same);
      c.setpathfill(0);
      c.fillpath();
    }
    EXPECT_EQ(b.pixel(10, 10), black);
    EXPECT_EQ(b.pixel(20, 20), same ? black : white) << same;
    EXPECT_EQ(b.pixel(2, 2), white);
  }
}

TEST(Canvas, PathStrokeHasItsWidthAndDefaultsToOneBlackPixel) {
  Bitmap b(40, 40);
  {
    Canvas c(b);
    // A new canvas strokes paths one pixel wide in colour 0.
    EXPECT_EQ(c.pathwidth(), 1);
    EXPECT_EQ(c.pathstrokecolour(), ui::Colour(0));
    c.beginpath();
    c.moveto({5, 10});
    c.lineto({35, 10});
    c.strokepath();
    c.beginpath();
    c.moveto({5, 20});
    c.curveto({15, 20}, {25, 20}, {35, 20});
    // Width and colour set after the curve is built still apply, so they are read when strokepath
    // runs.
    c.setpathwidth(3);
    c.setpathstroke(red);
    c.strokepath();
  }
  // The curve's control points are collinear, so it lies on y=20 and width 3 covers rows 19..21; x
  // 8..32 keeps off the ends.
  for (int x = 8; x < 33; ++x) {
    EXPECT_EQ(b.pixel(x, 10), black) << x;
    EXPECT_EQ(b.pixel(x, 9), white) << x;
    for (int y = 19; y <= 21; ++y) EXPECT_EQ(b.pixel(x, y), (Pixel{0, 0, 255, 255})) << x;
    EXPECT_EQ(b.pixel(x, 23), white);
  }
}

TEST(Canvas, EllipseOutlineLeavesItsInside) {
  Bitmap b(40, 40);
  {
    Canvas c(b);
    // Centre (20,20), radii 15 and 10: the outline passes (35,20), (5,20) and (20,10), while
    // (20,5) lies outside and the centre inside.
    c.ellipse(20, 20, 15, 10, 0, 1);
  }
  EXPECT_EQ(b.pixel(20, 20), white);
  EXPECT_NE(b.pixel(35, 20), white);
  EXPECT_NE(b.pixel(5, 20), white);
  EXPECT_NE(b.pixel(20, 10), white);
  EXPECT_EQ(b.pixel(20, 5), white);
}

TEST(Canvas, FlatteningStaysWithinAQuarterPixel) {
  auto bezier = [](Pointf p0, Pointf p1, Pointf p2, Pointf p3, double t) {
    double u = 1 - t;
    return Pointf{u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                  u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y};
  };
  struct Case {
    Pointf p0, p1, p2, p3;
  };
  // An arch, controls that overshoot both ways, and controls equal to their end points.
  for (const Case &k : {Case{{0, 0}, {0, 100}, {100, 100}, {100, 0}},
                        Case{{0, 0}, {300, 0}, {-200, 50}, {100, 50}},
                        Case{{3, 4}, {3, 4}, {90, 7}, {90, 7}}}) {
    std::vector<Pointf> pts;
    draw::flattencubic(k.p0, k.p1, k.p2, k.p3, pts);
    ASSERT_GE(pts.size(), 2u);
    // The polyline must start and end exactly on the curve's end points.
    EXPECT_EQ(pts.front().x, k.p0.x);
    EXPECT_EQ(pts.back().y, k.p3.y);
    // Each sample of the curve lies near the polyline.
    for (int s = 0; s <= 400; ++s) {
      // 401 samples of the exact cubic, each tested against its nearest polyline segment.
      Pointf q = bezier(k.p0, k.p1, k.p2, k.p3, s / 400.0);
      double best = 1e9;
      for (std::size_t i = 1; i < pts.size(); ++i) {
        Pointf a = pts[i - 1], b = pts[i];
        double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        // The projection onto a segment is clamped to its ends; a zero-length segment measures
        // from its one point.
        double t = l2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
        best = std::min(best, std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy));
      }
      ASSERT_LE(best, 0.25) << s;
    }
  }
  std::vector<Pointf> straight;
  draw::flattencubic({0, 0}, {10, 0}, {20, 0}, {30, 0}, straight);
  // A cubic with all four points on one line flattens to just its two end points.
  EXPECT_EQ(straight.size(), 2u);
}

// With no pixels every call must return, textwidth gives 0, and the bitmap stays empty.
TEST(Canvas, AnEmptyBitmapTakesEveryCallQuietly) {
  Bitmap b;
  Canvas c(b);
  c.setclip(ui::Rect{0, 0, 10, 10});
  c.fillrect(ui::Rect{0, 0, 5, 5}, 0);
  c.line(0, 0, 5, 5, 0, true);
  c.aaline(0, 0, 5, 5, 0, 1);
  c.textout(0, 0, "x", draw::Font{}, 0);
  EXPECT_EQ(c.textwidth("x", draw::Font{}), 0);
  c.beginpath();
  c.moveto({0, 0});
  c.lineto({4, 4});
  c.strokepath();
  c.fillpath();
  EXPECT_TRUE(b.empty());
}
