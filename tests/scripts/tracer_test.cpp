// The tracing engine without the tracing library: packing the kit bitmap, crop and resample
// sizes, the view's zoom, pan and crop, thresholds, kit coordinates, the conversion of
// hand-built path lists, failed traces, loading, and the three views.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/outlineops.h"
#include "model/messagebox.h"
#include "model/outline.h"
#include "glyphfixture.h"
#include "pictures.h"
#include "platform/draw/bitmap.h"
#include "platform/ui/headless.h"
#include "scripts/tracer.h"
#include "testsupport.h"

using draw::Pixel;
using tracekit::Path;
using tracekit::Point;
using tracekit::Segment;

namespace {

Tnodes rec;  // static: half a megabyte

constexpr Pixel whitepx{255, 255, 255, 255};
constexpr Pixel blackpx{0, 0, 0, 255};

class TracerTest : public ::testing::Test {
 protected:
  void SetUp() override { resetallstate(); }
  void TearDown() override { resetallstate(); }

  // The engine with a w x h picture whose pixel (x, y) is colour(x, y) (0xRRGGBB).
  Ttracer &withpicture(int w, int h, const std::function<std::uint32_t(int, int)> &colour) {
    tree.write("picture.bmp", bmpbytes(w, h, colour));
    Ttracer &t = newtracer();
    t.filename = tree.file("picture.bmp");
    EXPECT_EQ(t.settracerimage(), Tloadresult::loaded);
    return t;
  }
  Ttracer &withpicture(int w, int h) {
    return withpicture(w, h, [](int x, int y) { return (x / 7 + y / 5) % 2 ? 0x000000u : 0xFFFFFFu; });
  }

  TempTree tree;
};

// What a view handed to its paint box.
class Capture : public ui::Canvas {
 public:
  void draw(int x, int y, const draw::Bitmap &b) override {
    if (got.empty()) got.setsize(b.width(), b.height());
    got.draw(x, y, b);
  }
  void fillrect(const ui::Rect &, ui::Colour) override {}
  ui::Rect cliprect() const override { return ui::Rect{0, 0, 400, 400}; }
  draw::Bitmap got;
};

Segment corner(Point vertex, Point end) { return Segment{tracekit::tagcorner, {{}, vertex, end}}; }
Segment curve(Point c0, Point c1, Point end) { return Segment{tracekit::tagcurve, {c0, c1, end}}; }

// A closed path of corners through the given vertices (each corner's end is half way on).
Path cornerpath(const std::vector<Point> &v) {
  Path p;
  for (std::size_t i = 0; i < v.size(); ++i) {
    Point a = v[i], b = v[(i + 1) % v.size()];
    p.segments.push_back(corner(a, Point{(a.x + b.x) / 2, (a.y + b.y) / 2}));
  }
  return p;
}

}  // namespace

TEST_F(TracerTest, KitBitmapUsesTheLibrarysWordsBottomRowFirst) {
  ASSERT_EQ(tracekit::wordbits, 64);
  const struct {
    int w, dy;
  } widths[] = {{1, 1}, {63, 1}, {64, 1}, {65, 2}, {100, 2}, {128, 2}, {129, 3}};
  for (auto c : widths) EXPECT_EQ(tracekit::wordsperrow(c.w), c.dy) << c.w;

  // 100 pixels: the second word of a row holds the last 36 in its top bits.
  Ttracejob job;
  job.work.setsize(100, 3);
  for (int x = 64; x < 100; ++x) job.work.setpixel(x, 0, blackpx);  // top row: the last 36
  job.work.setpixel(0, 2, blackpx);                                 // bottom row: the first
  job.work.setpixel(99, 1, Pixel{0, 0, 127, 255});                  // red 127 is black
  job.work.setpixel(98, 1, Pixel{0, 0, 128, 255});                  // red 128 is white
  makekitbitmap(job);
  const tracekit::Bitmap &bm = job.kitbitmap;
  ASSERT_EQ(bm.w, 100);
  ASSERT_EQ(bm.h, 3);
  ASSERT_EQ(bm.dy, 2);
  ASSERT_EQ(bm.map.size(), 6u);
  const tracekit::Word top36 = ~tracekit::Word(0) << 28;
  EXPECT_EQ(bm.map[0], tracekit::Word(1) << 63);  // kit row 0 is the picture's bottom row
  EXPECT_EQ(bm.map[1], 0u);
  EXPECT_EQ(bm.map[2], 0u);
  EXPECT_EQ(bm.map[3], tracekit::Word(1) << 28);  // pixel 99: the lowest bit in use
  EXPECT_EQ(bm.map[4], 0u);
  EXPECT_EQ(bm.map[5], top36);
}

TEST_F(TracerTest, CropAndResampleSizes) {
  const struct {
    const char *name;
    int w, h;
    bool resample;
    bool crop;
    ui::Rect view;  // crop drawn in the view at zoom 1
    double s;
    int fw, fh;  // filtered
    int ww, wh;  // work
  } cases[] = {
      {"wide, scale 1", 3000, 1000, false, false, {}, 1.0, 3000, 1000, 2000, 667},
      {"high: resampled to 400", 1000, 3000, false, false, {}, 1.0, 133, 400, 133, 400},
      {"small, resample on", 50, 20, true, false, {}, 0.69, 1000, 400, 690, 276},
      {"cropped", 400, 300, false, true, {10, 20, 210, 170}, 1.0, 200, 150, 200, 150},
      {"crop drawn backwards", 400, 300, false, true, {210, 170, 10, 20}, 0.5, 200, 150, 100, 75},
      {"one pixel stays one", 1, 1, false, false, {}, 0.29, 1, 1, 1, 1},
      {"a line keeps a row", 2500, 1, false, false, {}, 1.0, 2500, 1, 2000, 1},
      {"a column keeps a column", 1, 1500, false, false, {}, 0.29, 1, 400, 1, 116},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    resettracerstate();
    Ttracer &t = withpicture(c.w, c.h);
    t.setresample(c.resample);
    if (c.crop) t.setcropfromview(c.view);
    t.filterimage();
    EXPECT_EQ(t.filteredbitmap().width(), c.fw);
    EXPECT_EQ(t.filteredbitmap().height(), c.fh);
    ASSERT_TRUE(t.preparetrace(c.s));
    EXPECT_EQ(t.job.workwidth, c.ww);
    EXPECT_EQ(t.job.workheight, c.wh);
    EXPECT_EQ(t.job.work.width(), c.ww);
    EXPECT_EQ(t.job.work.height(), c.wh);
    EXPECT_EQ(t.job.target, c.wh);
    EXPECT_EQ(t.job.scalerequest, 0);
    EXPECT_DOUBLE_EQ(t.job.inputscale, double(c.wh) / t.cropheight());
  }
}

TEST_F(TracerTest, ZoomPanAndCropKeepTheirBounds) {
  Ttracer &t = withpicture(1600, 800);
  // Out: a quarter at a time down to 400 / 1600.
  std::vector<double> outs;
  for (int i = 0; i < 7; ++i) outs.push_back(t.zoomtracerout());
  const std::vector<double> wantout{0.75, 0.5625, 0.421875, 0.31640625, 0.25, 0.25, 0.25};
  EXPECT_EQ(outs, wantout);
  // In: while below 2.
  double z = 0;
  for (int i = 0; i < 12; ++i) z = t.zoomtracerin();
  EXPECT_GE(z, 2.0);
  EXPECT_LT(z, 2.5);
  EXPECT_EQ(t.zoomedwidth(), std::int32_t(std::nearbyint(1600 * z)));

  // The offset keeps its picture position, within the zoomed size before the step.
  t.setviewoffset(1000, 300);
  EXPECT_EQ(t.offsetx(), 1000);
  double before = t.zoom();
  double after = t.zoomtracerout();
  EXPECT_EQ(t.offsetx(), std::nearbyint(std::nearbyint(1000 / before) * after));
  t.setviewoffset(-50, 1 << 30);
  EXPECT_EQ(t.offsetx(), 0);
  EXPECT_EQ(t.offsety(), t.zoomedheight() - 200);

  // A crop at zoom 0.5 from offset (20, 10): view pixels become picture pixels.
  resettracerstate();
  Ttracer &u = withpicture(1600, 800);
  u.zoomtracerout();
  u.zoomtracerout();  // 0.5625
  while (u.zoom() > 0.5) u.zoomtracerout();
  ASSERT_EQ(u.zoom(), 0.421875);
  u.setviewoffset(20, 10);
  u.setcropfromview(ui::Rect{100, 50, 300, 250});
  ASSERT_TRUE(u.hascrop());
  // left round(120 / z) = 284, top round(60 / z) = 142, sizes round(200 / z) = 474.
  EXPECT_EQ(u.croprect(), (ui::Rect{284, 142, 284 + 474, 142 + 474}));
  // Past the picture's edge the crop stops at it; a thin one is no crop at all.
  u.setcropfromview(ui::Rect{600, 300, 700, 399});
  ASSERT_TRUE(u.hascrop());
  EXPECT_EQ(u.croprect().right, 1600);
  u.setcropfromview(ui::Rect{50, 50, 50, 300});
  EXPECT_FALSE(u.hascrop());

  // A picture smaller than the view: zoom out stays at 1, pan and crop clamps stay valid.
  resettracerstate();
  Ttracer &s = withpicture(30, 20);
  EXPECT_EQ(s.zoomtracerout(), 1.0);
  s.setviewoffset(500, 500);
  EXPECT_EQ(s.offsetx(), 0);
  EXPECT_EQ(s.offsety(), 0);
  s.setcropfromview(ui::Rect{100, 100, 300, 300});  // wholly past the picture
  EXPECT_FALSE(s.hascrop());
  s.setcropfromview(ui::Rect{5, 5, 300, 300});
  EXPECT_EQ(s.croprect(), (ui::Rect{5, 5, 30, 20}));

  // No picture: zoom is 1 and nothing crops.
  resettracerstate();
  Ttracer &none = newtracer();
  EXPECT_EQ(none.zoomtracerin(), 1.0);
  EXPECT_EQ(none.zoomtracerout(), 1.0);
  none.setcropfromview(ui::Rect{1, 1, 100, 100});
  EXPECT_FALSE(none.hascrop());
  EXPECT_FALSE(none.preparetrace(1.0));
}

TEST_F(TracerTest, SettersDropOnlyTheCachesTheyFeed) {
  Ttracer &t = withpicture(40, 30);
  t.filterimage();
  ASSERT_FALSE(t.croppedbitmap().empty());
  t.setthreshold(90);
  EXPECT_TRUE(t.filteredbitmap().empty());
  EXPECT_FALSE(t.croppedbitmap().empty());
  t.filterimage();
  t.setinvert(true);
  EXPECT_TRUE(t.filteredbitmap().empty());
  EXPECT_FALSE(t.croppedbitmap().empty());
  t.filterimage();
  t.setresample(true);
  EXPECT_TRUE(t.filteredbitmap().empty());
  EXPECT_TRUE(t.croppedbitmap().empty());
  t.filterimage();
  t.setcropfromview(ui::Rect{1, 1, 20, 20});
  EXPECT_TRUE(t.filteredbitmap().empty());
  EXPECT_TRUE(t.croppedbitmap().empty());
  t.setthreshold(0);
  EXPECT_EQ(t.threshold(), 1);
  t.setthreshold(999);
  EXPECT_EQ(t.threshold(), 254);
}

TEST_F(TracerTest, ThresholdWithAndWithoutInvert) {
  // Greys 0, 55 (mid grey), 128 (channels 188), just above 128 (189), 255.
  const std::uint8_t channel[] = {0, 128, 188, 189, 255};
  draw::Bitmap src(5, 1);
  for (int x = 0; x < 5; ++x) src.setpixel(x, 0, Pixel{channel[x], channel[x], channel[x], 255});
  ASSERT_EQ(draw::greyvalue(src.pixel(2, 0)), 128);
  ASSERT_GT(draw::greyvalue(src.pixel(3, 0)), 128);
  const Pixel dark187{187, 185, 187, 255};
  const struct {
    int level, grey;
    bool invert;
    std::vector<bool> dark;
  } cases[] = {
      {128, 0, false, {true, true, true, false, false}},
      {128, 0, true, {false, false, false, true, true}},
      {54, 187, false, {true, false, false, false, false}},
      {254, 187, false, {true, true, true, true, false}},
      {1, 0, true, {false, true, true, true, true}},
  };
  for (const auto &c : cases) {
    draw::Bitmap out = thresholdbitmap(src, c.level, c.grey, c.invert);
    const Pixel darkpx = c.grey ? dark187 : blackpx;
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(out.pixel(x, 0), c.dark[std::size_t(x)] ? darkpx : whitepx)
          << "level " << c.level << " invert " << c.invert << " pixel " << x;
  }
  draw::Bitmap plain = thresholdbitmapplain(src, 128, 0);
  EXPECT_EQ(plain.pixel(2, 0), blackpx);

  tree.write("p.bmp", bmpbytes(2, 1, [](int x, int) { return x ? 0xFFFFFFu : 0x404040u; }));
  auto two = loadtwotoneimage(tree.file("p.bmp"), 128);
  ASSERT_TRUE(two);
  EXPECT_EQ(two->pixel(0, 0), dark187);
  EXPECT_EQ(two->pixel(1, 0), whitepx);
  tree.write("bad.bmp", "BM nothing");
  EXPECT_FALSE(loadtwotoneimage(tree.file("bad.bmp"), 128));
}

TEST_F(TracerTest, KitCoordinatesRoundAfterAddingAHalf) {
  const struct {
    double v;
    std::int32_t want;
  } cases[] = {{2.0, 2}, {3.0, 4}, {2.4, 3}, {0.0, 0}, {-1.0, 0}, {-2.0, -2}, {2.6, 3},
               {1999.5, 2000}, {NAN, 0}, {1e300, INT32_MAX}, {-1e300, INT32_MIN}};
  for (auto c : cases) EXPECT_EQ(kitcoord(c.v), c.want) << c.v;
}

TEST_F(TracerTest, PathsBecomeClosedContoursAtTheOrigin) {
  // A square of corners, from (10, 20) to (50, 60).
  Path square = cornerpath({{9.5, 19.5}, {49.5, 19.5}, {49.5, 59.5}, {9.5, 59.5}});
  // A curve-first path: a lens from (100, 20) to (140, 20) and back.
  Path lens;
  lens.segments = {curve({110, 40}, {130, 40}, {139.5, 19.5}), curve({130, 0}, {110, 0}, {99.5, 19.5})};
  double scale = 0;
  Tconversion conv = pathstooutline({square, Path{}, lens}, rec, 100, 100, scale, 7);
  EXPECT_EQ(conv.overflow, Toverflow::none);
  EXPECT_FALSE(conv.scaled);
  EXPECT_FALSE(rec.modified);
  EXPECT_TRUE(rec.pscurves);
  ASSERT_EQ(rec.ncontours, 2);  // the path without segments adds nothing

  // Corners: vertex and midpoint nodes, closed by a copy of the first; moved so the outline
  // (its handles too) starts at (0, 0).
  // (the lens's handles reach down to y = 0, 20 below the square).
  const std::vector<TPoint> want{{0, 20}, {20, 20}, {40, 20}, {40, 40},
                                 {40, 60}, {20, 60}, {0, 60},  {0, 40}};
  ASSERT_TRUE(contourclosed(rec, 1));
  const std::vector<TPoint> got = contourpoints(rec, 1);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(got[k].x, want[k].x) << k;
    EXPECT_EQ(got[k].y, want[k].y) << k;
  }
  for (int i = rec.cstart[1]; i < rec.cstart[1] + rec.ccount[1]; ++i) {
    EXPECT_EQ(rec.pflag[i], pfnode | pfselected | pfctrlselected) << i;
    EXPECT_EQ(rec.pt2[i].x, 0);
    EXPECT_EQ(rec.pt3[i].y, 0);
  }
  // The lens: end points with the handles of their segments; the first segment's start is
  // the last point, whose out-handle points at the first control; a copy of the first closes.
  ASSERT_EQ(rec.ccount[2], 3);
  int f = rec.cstart[2];
  TPoint p1 = rec.pt[f], p2 = rec.pt[f + 1], p3 = rec.pt[f + 2];
  EXPECT_EQ(p1.x, 130);  // 140 less the outline's left edge, 10
  EXPECT_EQ(p1.y, 20);   // 20 less the lens's lowest handle, 0
  EXPECT_EQ(p2.x, 90);
  EXPECT_EQ(p3.x, p1.x);
  EXPECT_EQ(p3.y, p1.y);
  EXPECT_EQ(rec.pt3[f].x, -10);  // towards (130, 40)
  EXPECT_EQ(rec.pt3[f].y, 20);
  EXPECT_EQ(rec.pt2[f + 1].x, 10);  // towards the first control (110, 40)
  EXPECT_EQ(rec.pt2[f + 1].y, 20);
  EXPECT_EQ(rec.pt3[f + 2].x, rec.pt3[f].x);
  EXPECT_EQ(rec.pt2[f].x, -10);  // towards the second segment's first control (130, 0)
  EXPECT_EQ(rec.pt2[f].y, -20);
  EXPECT_EQ(rec.bounds.left, 0);
  EXPECT_EQ(rec.bounds.bottom, 0);
  EXPECT_EQ(rec.advancex, rec.bounds.right + 7);

  // Nothing to convert: an empty record with advance 0.
  conv = pathstooutline({}, rec, 500, 100, scale, 0);
  EXPECT_EQ(rec.ncontours, 0);
  EXPECT_EQ(rec.advancex, 0);
  EXPECT_FALSE(rec.modified);
}

TEST_F(TracerTest, ScaledConversionReversesAndScalesToTheTarget) {
  const Path square = cornerpath({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
  double scale = 0;
  pathstooutline({square}, rec, 50, 50, scale, 0);
  const std::int64_t unscaled = contourarea2(rec, 1);
  ASSERT_NE(unscaled, 0);

  const struct {
    std::int32_t target;
    double request, used;
    int height;
  } cases[] = {{500, 0, 10.0, 500}, {25, 0, 0.5, 25}, {999, 2.0, 2.0, 100}};
  for (auto c : cases) {
    scale = c.request;
    Tconversion conv = pathstooutline({square}, rec, c.target, 50, scale, 0);
    EXPECT_TRUE(conv.scaled);
    EXPECT_DOUBLE_EQ(scale, c.used);
    EXPECT_EQ(rec.bounds.top - rec.bounds.bottom, c.height);
    EXPECT_EQ(rec.bounds.bottom, 0);
    EXPECT_LT(contourarea2(rec, 1) * unscaled, 0) << "reversed";
    EXPECT_TRUE(rec.pflag[rec.cstart[1]] & pfnode);
  }
  // A flat result cannot be scaled to a height: it keeps its size, no division by zero.
  const Path flat = cornerpath({{0, 10}, {80, 10}});
  scale = 0;
  pathstooutline({flat}, rec, 500, 50, scale, 0);
  EXPECT_EQ(scale, 1.0);
  EXPECT_EQ(rec.bounds.right, 80);
  EXPECT_EQ(rec.bounds.top, 0);
}

TEST_F(TracerTest, ConversionLimitsMarkTheRecord) {
  const Path tiny = cornerpath({{0, 0}, {2, 0}, {2, 2}});
  const struct {
    const char *name;
    std::vector<Path> paths;
    Toverflow overflow;
    int contours;
  } cases[] = {
      {"998 paths", std::vector<Path>(998, tiny), Toverflow::none, 998},
      {"999 paths", std::vector<Path>(999, tiny), Toverflow::contours, 999},
      {"1500 paths", std::vector<Path>(1500, tiny), Toverflow::contours, 999},
      {"5000 segments", {cornerpath(std::vector<Point>(5000, Point{1, 1}))}, Toverflow::points, 1},
      {"4999 segments", {cornerpath(std::vector<Point>(4999, Point{1, 1}))}, Toverflow::none, 1},
  };
  for (const auto &c : cases) {
    double scale = 0;
    Tconversion conv = pathstooutline(c.paths, rec, 10, 10, scale, 0);
    EXPECT_EQ(conv.overflow, c.overflow) << c.name;
    EXPECT_EQ(rec.modified, c.overflow != Toverflow::none) << c.name;
    EXPECT_EQ(rec.ncontours, c.contours) << c.name;
    EXPECT_TRUE(contourclosed(rec, rec.ncontours)) << c.name;
  }
  // 10,000 curve segments or more: cut, and always marked.
  Path longpath;
  for (int i = 0; i < 12000; ++i) longpath.segments.push_back(curve({1, 1}, {2, 2}, {double(i % 50), 3}));
  double scale = 0;
  Tconversion conv = pathstooutline({longpath}, rec, 10, 10, scale, 0);
  EXPECT_GE(conv.overflow, Toverflow::segments);
  EXPECT_TRUE(rec.modified);
  EXPECT_LE(lastslot(rec), maxtracepoints + 2);
}

TEST_F(TracerTest, FailedTraceAddsNothingAndSaysSo) {
  ui::headless::queueanswer(idOK);
  Ttracejob job;  // no work bitmap: nothing the kit can trace
  rec.ncontours = 0;
  double scale = 0;
  pathstooutline({cornerpath({{0, 0}, {9, 0}, {9, 9}})}, rec, 9, 9, scale, 0);
  ASSERT_EQ(rec.ncontours, 1);
  EXPECT_EQ(runtrace(job, rec), Ttraceoutcome::failed);
  EXPECT_EQ(rec.ncontours, 0);
  ASSERT_EQ(ui::headless::messages().size(), 1u);
  EXPECT_EQ(ui::headless::messages()[0].text, "X3");
  EXPECT_EQ(ui::headless::messages()[0].caption, "");
}

TEST_F(TracerTest, LoadingAPictureThroughTheOpenBox) {
  tree.write("a.bmp", bmpbytes(30, 20, [](int, int) { return 0u; }));
  tree.write("broken.png", "\x89PNG\r\n\x1A\n broken");
  Ttracer &t = newtracer();
  t.zoomtracerin();
  ui::headless::queuefiledialog([](ui::FileDialog &) { return false; });
  ui::FileDialog cancelled(ui::FileDialog::Mode::open);
  EXPECT_EQ(t.loadtracerimage(cancelled), Tloadresult::cancelled);
  EXPECT_FALSE(t.haspicture());

  ui::FileDialog dlg(ui::FileDialog::Mode::open);
  ui::headless::queuefiledialog([&](ui::FileDialog &d) {
    d.filename = tree.file("a.bmp");
    return true;
  });
  EXPECT_EQ(t.loadtracerimage(dlg), Tloadresult::loaded);
  const ui::FileDialog &shown = ui::headless::filedialogs().back();
  EXPECT_TRUE(shown.picturepreview);
  ASSERT_GE(shown.filterentries().size(), 6u);
  EXPECT_EQ(shown.filterentries()[0].description, "Graphic (*.bmp;*.png;*.jpg;*.jpeg;*.gif)");
  EXPECT_EQ(shown.filterentries()[5].description, "All files (*.*)");
  EXPECT_EQ(dlg.initialdir, tree.path());
  EXPECT_EQ(t.filename, tree.file("a.bmp"));
  EXPECT_EQ(t.sourcewidth(), 30);
  EXPECT_EQ(t.zoom(), 1.0);

  // Freed and loaded again from the file: the crop goes, zoom and offset stay.
  t.setcropfromview(ui::Rect{2, 2, 20, 15});
  t.freebitmaps();
  EXPECT_FALSE(t.haspicture());
  EXPECT_EQ(t.settracerimage(), Tloadresult::loaded);
  EXPECT_FALSE(t.hascrop());

  ui::headless::queuefiledialog([&](ui::FileDialog &d) {
    d.filename = tree.file("broken.png");
    return true;
  });
  EXPECT_EQ(t.loadtracerimage(dlg), Tloadresult::failed);
  EXPECT_FALSE(t.haspicture());
  EXPECT_FALSE(t.preparetrace(1.0));
}

TEST_F(TracerTest, ViewsPaintPictureFrameAndTrace) {
  const Pixel gold{51, 215, 255, 255}, greyedge{107, 107, 107, 255};
  Ttracer &none = newtracer();
  Capture empty;
  none.paintcropview(empty, false, {});
  ASSERT_EQ(empty.got.width(), 400);
  EXPECT_EQ(empty.got.pixel(0, 0), greyedge);
  EXPECT_EQ(empty.got.pixel(399, 200), greyedge);
  int notice = 0;
  for (int y = 10; y < 40; ++y)
    for (int x = 10; x < 200; ++x) notice += empty.got.pixel(x, y).blue > empty.got.pixel(x, y).red + 60;
  EXPECT_GT(notice, 20) << "No image loaded";

  // A picture black on its left half, at zoom 1.25 from offset (10, 0), with a crop.
  resettracerstate();
  Ttracer &t = withpicture(300, 200, [](int x, int) { return x < 150 ? 0u : 0xFFFFFFu; });
  t.zoomtracerin();
  t.setviewoffset(10, 0);
  t.setcropfromview(ui::Rect{40, 40, 120, 100});
  Capture crop;
  t.paintcropview(crop, true, ui::Rect{300, 300, 250, 250});
  EXPECT_EQ(crop.got.pixel(100, 5), blackpx);
  EXPECT_EQ(crop.got.pixel(300, 5), whitepx);   // beyond 150 * 1.25 - 10
  EXPECT_EQ(crop.got.pixel(350, 350), whitepx);  // below the picture (250 rows)
  EXPECT_EQ(crop.got.pixel(40, 60), gold);       // the crop frame
  EXPECT_EQ(crop.got.pixel(250, 280), gold);     // the rectangle being dragged
  EXPECT_EQ(crop.got.pixel(249, 280), whitepx);  // and its white outer line

  Capture filter;
  t.paintfilterview(filter);
  // The 64 x 48 crop (mostly black) fitted: 400 wide, 300 high.
  EXPECT_EQ(filter.got.pixel(100, 100), blackpx);
  EXPECT_EQ(filter.got.pixel(100, 350), whitepx);

  // A preview record: a square; nodes in blue when asked; the overflow notice.
  double scale = 0;
  pathstooutline({cornerpath({{0, 0}, {10, 0}, {10, 10}, {0, 10}})}, rec, 10, 10, scale, 0);
  Capture trace;
  t.painttraceview(trace, rec, false);
  EXPECT_EQ(trace.got.pixel(200, 200), blackpx);
  EXPECT_EQ(trace.got.pixel(399, 200), greyedge);
  Capture nodes;
  t.painttraceview(nodes, rec, true);
  EXPECT_EQ(nodes.got.pixel(240, 1), (Pixel{255, 127, 80, 255}));  // the node at (6, 10)
  rec.modified = true;
  Capture marked;
  t.painttraceview(marked, rec, false);
  int bluish = 0;
  for (int y = 10; y < 40; ++y)
    for (int x = 10; x < 300; ++x) bluish += marked.got.pixel(x, y).blue > marked.got.pixel(x, y).red + 60;
  EXPECT_GT(bluish, 50) << "TOO MANY NODES - PREVIEW INCOMPLETE";
  // A result of a single point: drawn, not divided by its zero size.
  pathstooutline({Path{0, true, {corner({3, 3}, {3, 3})}}}, rec, 10, 10, scale, 0);
  Capture dot;
  t.painttraceview(dot, rec, true);
  EXPECT_EQ(dot.got.width(), 400);
}
