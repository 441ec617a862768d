// Traces through the real tracing library: contour directions of a square and a ring, curves
// of a disk, the direction of the final trace at any scale, the kit parameters reaching the
// library, and the paths of a picture against the library's own command-line tracer.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/outlineops.h"
#include "glyphfixture.h"
#include "pictures.h"
#include "scripts/tracer.h"
#include "testsupport.h"

namespace {

Tnodes rec;  // static: half a megabyte

bool insquare(int x, int y, int l, int t, int size) { return x >= l && x < l + size && y >= t && y < t + size; }
double dist(int x, int y, double cx, double cy) { return std::hypot(x + 0.5 - cx, y + 0.5 - cy); }

// Black where inside(x, y), white elsewhere.
std::function<std::uint32_t(int, int)> shape(std::function<bool(int, int)> inside) {
  return [inside](int x, int y) { return inside(x, y) ? 0x000000u : 0xFFFFFFu; };
}

class TracerKitTest : public ::testing::Test {
 protected:
  void SetUp() override { resetallstate(); }
  void TearDown() override { resetallstate(); }

  // Loads the picture and prepares a trace at input scale 1 (work bitmap = picture).
  Ttracer &prepared(int w, int h, const std::function<bool(int, int)> &inside) {
    tree.write("picture.bmp", bmpbytes(w, h, shape(inside)));
    Ttracer &t = newtracer();
    t.filename = tree.file("picture.bmp");
    EXPECT_EQ(t.settracerimage(), Tloadresult::loaded);
    EXPECT_TRUE(t.preparetrace(1.0));
    EXPECT_EQ(t.job.workwidth, w);
    return t;
  }

  TempTree tree;
};

int width(const Tnodes &r, int c) { return contourbounds(r, c).xmax - contourbounds(r, c).xmin; }

bool hashandles(const Tnodes &r, int c) {
  for (int i = r.cstart[c]; i < r.cstart[c] + r.ccount[c]; ++i)
    if (r.pt2[i].x || r.pt2[i].y || r.pt3[i].x || r.pt3[i].y) return true;
  return false;
}

struct Box {
  double xmin, ymin, xmax, ymax;
};

// Every subpath of the library's SVG output: the box of its points and controls, in pixels
// (the file's numbers are tenths, y up from the bottom as the kit gives them).
std::vector<Box> svgboxes(const std::string &svg) {
  std::vector<Box> boxes;
  std::size_t at = 0;
  while ((at = svg.find(" d=\"", at)) != std::string::npos) {
    at += 4;
    std::size_t end = svg.find('"', at);
    const std::string d = svg.substr(at, end - at);
    at = end;
    char cmd = 0;
    double cx = 0, cy = 0, sx = 0, sy = 0;
    std::vector<double> args;
    auto add = [&](double x, double y) {
      Box &b = boxes.back();
      b = Box{std::min(b.xmin, x), std::min(b.ymin, y), std::max(b.xmax, x), std::max(b.ymax, y)};
    };
    auto run = [&]() {
      // Applies the pending arguments of cmd in groups.
      std::size_t n = cmd == 'c' ? 6 : cmd == 'z' ? 0 : 2;
      if (n == 0) {
        cx = sx;
        cy = sy;
        return;
      }
      for (std::size_t k = 0; k + n <= args.size(); k += n) {
        if (cmd == 'M' || cmd == 'm') {
          cx = cmd == 'M' ? args[k] : cx + args[k];
          cy = cmd == 'M' ? args[k + 1] : cy + args[k + 1];
          sx = cx;
          sy = cy;
          boxes.push_back(Box{cx, cy, cx, cy});
        } else if (cmd == 'l') {
          cx += args[k];
          cy += args[k + 1];
          add(cx, cy);
        } else if (cmd == 'c') {
          add(cx + args[k], cy + args[k + 1]);
          add(cx + args[k + 2], cy + args[k + 3]);
          cx += args[k + 4];
          cy += args[k + 5];
          add(cx, cy);
        }
      }
      args.clear();
    };
    for (std::size_t i = 0; i < d.size();) {
      char ch = d[i];
      if (std::isalpha(static_cast<unsigned char>(ch))) {
        run();
        cmd = ch;
        ++i;
        if (cmd == 'z') run();
      } else if (ch == '-' || std::isdigit(static_cast<unsigned char>(ch))) {
        double v = 0;
        auto r = std::from_chars(d.data() + i, d.data() + d.size(), v);
        args.push_back(v);
        i = std::size_t(r.ptr - d.data());
      } else {
        ++i;
      }
    }
    run();
  }
  for (Box &b : boxes) b = Box{b.xmin / 10, b.ymin / 10, b.xmax / 10, b.ymax / 10};
  return boxes;
}

// Boxes moved so that together they start at (0, 0), in a fixed order.
std::vector<Box> normalised(std::vector<Box> v) {
  double x0 = 1e9, y0 = 1e9;
  for (const Box &b : v) {
    x0 = std::min(x0, b.xmin);
    y0 = std::min(y0, b.ymin);
  }
  for (Box &b : v) b = Box{b.xmin - x0, b.ymin - y0, b.xmax - x0, b.ymax - y0};
  std::sort(v.begin(), v.end(), [](const Box &a, const Box &b) {
    return std::round(a.xmin) != std::round(b.xmin) ? a.xmin < b.xmin : a.ymin < b.ymin;
  });
  return v;
}

}  // namespace

TEST_F(TracerKitTest, SquareAndRingContoursRunOppositeWaysAroundHoles) {
  Ttracer &t = prepared(120, 80, [](int x, int y) {
    double r = dist(x, y, 85, 40);
    return insquare(x, y, 10, 20, 30) || (r <= 25 && r >= 12);
  });
  ASSERT_EQ(runtrace(t.job, rec), Ttraceoutcome::traced);
  ASSERT_EQ(rec.ncontours, 3);
  EXPECT_FALSE(rec.modified);
  // Tell the three apart by width: square 30, ring 50, hole 24.
  int square = 0, outer = 0, hole = 0;
  for (int c = 1; c <= 3; ++c) {
    int w = width(rec, c);
    (w < 28 ? hole : w < 40 ? square : outer) = c;
  }
  ASSERT_TRUE(square && outer && hole);
  EXPECT_FALSE(hashandles(rec, square)) << "a square is corners only";
  EXPECT_EQ(rec.ccount[square], 9);  // four corners, each with its vertex and end, closed
  EXPECT_GT(contourarea2(rec, square) * contourarea2(rec, outer), 0);
  EXPECT_LT(contourarea2(rec, outer) * contourarea2(rec, hole), 0);
  // Preview: in work pixels, starting at (0, 0), advance at the right edge.
  EXPECT_EQ(rec.bounds.left, 0);
  EXPECT_EQ(rec.bounds.bottom, 0);
  EXPECT_GE(rec.bounds.right, 100);  // the ring's right edge, its handles reaching beyond
  EXPECT_EQ(rec.advancex, rec.bounds.right);
}

TEST_F(TracerKitTest, DiskGivesCurvesAndTheFinalTraceKeepsOneDirection) {
  Ttracer &t = prepared(100, 100, [](int x, int y) { return dist(x, y, 50, 50) <= 35; });
  ASSERT_EQ(runtrace(t.job, rec), Ttraceoutcome::traced);
  ASSERT_EQ(rec.ncontours, 1);
  EXPECT_TRUE(hashandles(rec, 1));
  EXPECT_LE(rec.ccount[1], 12) << "a disk needs only a few curved segments";
  EXPECT_NEAR(rec.bounds.top - rec.bounds.bottom, 70, 10);
  const std::int64_t preview = contourarea2(rec, 1);

  // Final traces: scaled to 1000 units, and at exactly the work height (no scaling). Both are
  // reversed from the preview.
  for (std::int32_t target : {1000, 100}) {
    ASSERT_TRUE(t.preparetrace(1.0));
    t.job.target = target;
    t.job.finaltrace = true;
    ASSERT_EQ(runtrace(t.job, rec), Ttraceoutcome::traced);
    ASSERT_EQ(rec.ncontours, 1);
    EXPECT_LT(contourarea2(rec, 1) * preview, 0) << "target " << target;
    EXPECT_LT(contourarea2(rec, 1), 0) << "an outer contour runs clockwise, as in TrueType glyphs";
    EXPECT_TRUE(rec.pflag[rec.cstart[1]] & pfnode);
    if (target == 1000) {
      EXPECT_EQ(rec.bounds.top - rec.bounds.bottom, 1000);
      EXPECT_GT(t.job.scalerequest, 1.0);
    }
  }
}

TEST_F(TracerKitTest, KitParametersReachTheLibrary) {
  // A 3 x 3 speck beside a square: despeckling at 25 pixels drops it, at 2 it stays.
  Ttracer &t = prepared(60, 40, [](int x, int y) { return insquare(x, y, 5, 5, 20) || insquare(x, y, 40, 10, 3); });
  EXPECT_EQ(t.job.params.turdsize(), tracekit::getkitdefaults().turdsize());
  const struct {
    int turdsize;
    double alphamax;
    int contours;
  } cases[] = {{2, 1.0, 2}, {25, 1.0, 1}, {25, 0.0, 1}};
  for (auto c : cases) {
    t.params.setturdsize(c.turdsize);
    t.params.setalphamax(c.alphamax);
    ASSERT_TRUE(t.preparetrace(1.0));
    ASSERT_EQ(runtrace(t.job, rec), Ttraceoutcome::traced);
    EXPECT_EQ(rec.ncontours, c.contours) << c.turdsize;
  }
  EXPECT_FALSE(tracekit::kitversion().empty());
}

TEST_F(TracerKitTest, PathsMatchTheLibrarysCommandLineTracer) {
  // Shapes of every kind: a ring, a square, a disk, a triangle, a comb, a thin slanted bar,
  // a tilted ellipse and a speck below the despeckle size.
  auto inside = [](int x, int y) {
    double r = dist(x, y, 45, 50);
    double ex = (x - 250) * 0.8 + (y - 140) * 0.6, ey = -(x - 250) * 0.6 + (y - 140) * 0.8;
    return (r <= 32 && r >= 14) || insquare(x, y, 95, 20, 40) || dist(x, y, 180, 50) <= 28 ||
           (y >= 110 && y < 180 && std::abs(x - 45) * 2 <= y - 110) ||
           (x >= 90 && x < 160 && y >= 110 && y < 180 && (x < 102 || (y - 110) % 24 < 9)) ||
           (std::abs((x - 220) - (y - 20) / 3) <= 2 && y >= 20 && y < 90) ||
           (ex * ex / 1600 + ey * ey / 400 <= 1) || insquare(x, y, 300, 190, 3);
  };
  Ttracer &t = prepared(320, 200, inside);
  t.params.setturdsize(25);
  t.params.setalphamax(0.68);
  ASSERT_TRUE(t.preparetrace(1.0));
  ASSERT_EQ(runtrace(t.job, rec), Ttraceoutcome::traced);
  std::vector<Box> ours;
  for (int c = 1; c <= rec.ncontours; ++c) {
    Trect r = contourbounds(rec, c);
    ours.push_back(Box{double(r.xmin), double(r.ymin), double(r.xmax), double(r.ymax)});
  }

  const std::string cmd = "potrace -b svg -t 25 -a 0.68 -o " + tree.file("out.svg") + " " +
                          tree.file("picture.bmp");
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "the potrace package (tools/install-deps) is needed";
  std::vector<Box> theirs = svgboxes(tree.read("out.svg"));
  ASSERT_GE(theirs.size(), 8u);
  ASSERT_EQ(ours.size(), theirs.size());
  ours = normalised(ours);
  theirs = normalised(theirs);
  // Our positions are whole units (rounded after adding a half), theirs tenths.
  for (std::size_t k = 0; k < ours.size(); ++k) {
    SCOPED_TRACE("path " + std::to_string(k));
    EXPECT_NEAR(ours[k].xmin, theirs[k].xmin, 1.05);
    EXPECT_NEAR(ours[k].ymin, theirs[k].ymin, 1.05);
    EXPECT_NEAR(ours[k].xmax, theirs[k].xmax, 1.05);
    EXPECT_NEAR(ours[k].ymax, theirs[k].ymax, 1.05);
  }
}
