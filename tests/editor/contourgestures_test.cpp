// Freehand, Knife and Glue played as mouse gestures on glyphs of real fonts (DejaVu Sans with
// quadratic outlines, Cantarell with cubic ones) and on small built outlines. What they make is
// judged by the fill: the outlines are rasterised here, by nonzero winding, from the curves the
// record describes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "editor/outlineops.h"
#include "fontfiles/fontio.h"
#include "glyphfixture.h"
#include "model/codemaps.h"
#include "model/encoding.h"
#include "model/glyphstore.h"
#include "model/messagebox.h"
#include "model/names.h"
#include "platform/ui/headless.h"
#include "shell/utilities.h"
#include "tools_gesture.h"

namespace {

using Draw = ToolGesture;

struct Fpt {
  double x, y;
};

// Every contour as a polygon: cubic segments from the handles, quadratic ones from the control
// points, each in 32 pieces (or as many as asked).
std::vector<std::vector<Fpt>> polygons(const Tnodes &o, int pieces = 32) {
  std::vector<std::vector<Fpt>> all;
  for (int c = 1; c <= o.ncontours; ++c) {
    std::vector<Fpt> poly;
    int first = o.cstart[c], last = first + o.ccount[c] - 1;
    poly.push_back({double(o.pt[first].x), double(o.pt[first].y)});
    for (int i = first; i < last; ++i) {
      Fpt p0{double(o.pt[i].x), double(o.pt[i].y)},
          p3{double(o.pt[i + 1].x), double(o.pt[i + 1].y)};
      Fpt p1 = p0, p2 = p3;
      if (o.pscurves) {
        p1 = {p0.x + o.pt2[i].x, p0.y + o.pt2[i].y};
        p2 = {p3.x + o.pt3[i + 1].x, p3.y + o.pt3[i + 1].y};
      } else if (o.pflag[i] & pfctrl) {
        Fpt q{double(o.pt4[i].x), double(o.pt4[i].y)};
        p1 = {p0.x + (q.x - p0.x) * 2 / 3, p0.y + (q.y - p0.y) * 2 / 3};
        p2 = {p3.x + (q.x - p3.x) * 2 / 3, p3.y + (q.y - p3.y) * 2 / 3};
      }
      for (int k = 1; k <= pieces; ++k) {
        double t = double(k) / pieces, s = 1 - t;
        poly.push_back(
            {s * s * s * p0.x + 3 * s * s * t * p1.x + 3 * s * t * t * p2.x + t * t * t * p3.x,
             s * s * s * p0.y + 3 * s * s * t * p1.y + 3 * s * t * t * p2.y + t * t * t * p3.y});
      }
    }
    all.push_back(poly);
  }
  return all;
}

// Where the row at y crosses the polygons, left to right, each with its winding step.
std::vector<std::pair<double, int>> rowcrossings(const std::vector<std::vector<Fpt>> &polys,
                                                 double y) {
  std::vector<std::pair<double, int>> xs;
  for (const auto &poly : polys)
    for (std::size_t k = 0; k + 1 < poly.size(); ++k) {
      Fpt a = poly[k], b = poly[k + 1];
      if ((a.y <= y) == (b.y <= y)) continue;
      xs.push_back({a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), a.y <= y ? 1 : -1});
    }
  std::sort(xs.begin(), xs.end());
  return xs;
}

// Samples of a grid over the box that two records fill differently (nonzero winding), the
// samples the first fills, and those that some single contour of the second fills although no
// single contour of the first does (cutting along a stretch outside keeps the sum of the
// windings, not the pieces within their contour).
struct Tfillcompare {
  int differ = 0, inside = 0, stray = 0;
};
// The winding of each polygon alone along a row, sample by sample.
struct Trowwalk {
  std::vector<std::vector<std::pair<double, int>>> rows;
  std::vector<std::size_t> at;
  std::vector<int> winding;
  Trowwalk(const std::vector<std::vector<Fpt>> &polys, double y) {
    for (const auto &poly : polys) rows.push_back(rowcrossings({poly}, y));
    at.assign(rows.size(), 0);
    winding.assign(rows.size(), 0);
  }
  // Some polygon alone winds round x (x growing from call to call).
  bool anyat(double x) {
    bool any = false;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      for (; at[k] < rows[k].size() && rows[k][at[k]].first < x; ++at[k])
        winding[k] += rows[k][at[k]].second;
      any |= winding[k] != 0;
    }
    return any;
  }
};
Tfillcompare comparefill(const Tnodes &a, const Tnodes &b, Trect box, int step) {
  auto pa = polygons(a), pb = polygons(b);
  Tfillcompare r;
  for (double y = box.ymin - 20 + 0.37; y < box.ymax + 20; y += step) {
    auto ca = rowcrossings(pa, y), cb = rowcrossings(pb, y);
    Trowwalk piecesb(pb, y), contoursa(pa, y);
    std::size_t ia = 0, ib = 0;
    int wa = 0, wb = 0;
    for (double x = box.xmin - 20 + 0.61; x < box.xmax + 20; x += step) {
      for (; ia < ca.size() && ca[ia].first < x; ++ia) wa += ca[ia].second;
      for (; ib < cb.size() && cb[ib].first < x; ++ib) wb += cb[ib].second;
      r.stray += piecesb.anyat(x) && !contoursa.anyat(x);
      r.inside += wa != 0;
      r.differ += (wa != 0) != (wb != 0);
    }
  }
  return r;
}

Trect boxof(const Tnodes &o) {
  Tbound b = outlinebounds(o);
  return Trect{b.left, b.bottom, b.right, b.top};
}

// Distance from m to the polygon's edges.
double distanceto(const std::vector<Fpt> &poly, Fpt m) {
  double best = 1e18;
  for (std::size_t k = 0; k + 1 < poly.size(); ++k) {
    Fpt a = poly[k], b = poly[k + 1];
    double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? std::clamp(((m.x - a.x) * dx + (m.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(a.x + t * dx - m.x, a.y + t * dy - m.y));
  }
  return best;
}

// The gestures at a view of a quarter pixel per unit: font (0, 0) at pixel (100, 800).
class Gesture : public ToolGesture {
 protected:
  void SetUp() override {
    ToolGesture::SetUp();
    zoom = 0.25;
    viewx = 100;
    vieworiginy = 1000;
    viewy = 200;
  }
  static int sx(int x) { return screenx(x); }
  static int sy(int y) { return screeny(y); }
  // Press, moves and release at pixel positions.
  static void stroke(const std::vector<Fpt> &pixels) {
    paint();
    hPanelMouseDown(ui::Mousebutton::left, ui::ssLeft, int(pixels[0].x), int(pixels[0].y));
    for (std::size_t k = 1; k < pixels.size(); ++k)
      hPanelMouseMove(ui::ssLeft, int(std::lround(pixels[k].x)), int(std::lround(pixels[k].y)));
    hPanelMouseUp(ui::Mousebutton::left, 0, int(std::lround(pixels.back().x)),
                  int(std::lround(pixels.back().y)));
  }
  // A straight drag between two font positions.
  static void knife(TPoint a, TPoint b) {
    std::vector<Fpt> line;
    for (int k = 0; k <= 8; ++k)
      line.push_back(
          {sx(a.x) + (sx(b.x) - sx(a.x)) * k / 8.0, sy(a.y) + (sy(b.y) - sy(a.y)) * k / 8.0});
    curtool = toolknife;
    stroke(line);
  }
};

class RealGlyph : public Gesture {
 protected:
  void open(const char *path) {
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
    setencodingdatafolder(sourcedir() + "/data");
    initencodingtables();
    initlanguages();
    ASSERT_TRUE(initglyphstore(tree.path()));
    ASSERT_TRUE(openfont(path, 0));
    setfontopen(true);
  }
  void load(std::uint32_t code) {
    std::uint16_t id = glyphforcode(code);
    ASSERT_NE(id, 0);
    curglyph = id + 1;
    selectglyph(curglyph);
    clearundo();
  }
  TempTree tree;
};

const char *const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char *const cantarell = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";

// Every point of contour c, the closing repeat of a closed contour included.
std::vector<TPoint> pointsof(int c) {
  std::vector<TPoint> v;
  for (int i = outline.cstart[c]; i < outline.cstart[c] + outline.ccount[c]; ++i)
    v.push_back(outline.pt[i]);
  return v;
}

// A closed contour: its last point lies on its first.
bool allclosed(const Tnodes &o) {
  for (int c = 1; c <= o.ncontours; ++c)
    if (o.ccount[c] < 3 || !contourclosed(o, c)) return false;
  return true;
}

class OnTheO : public RealGlyph, public ::testing::WithParamInterface<const char *> {};

// A slanted cut straight across an O: each of its two contours falls in two, the four pieces
// closed along the cut fill what the O filled; one undo step gives the O back.
TEST_P(OnTheO, CutsBothContoursInTwoAndKeepsTheFill) {
  open(GetParam());
  load('O');
  ASSERT_EQ(outline.ncontours, 2);
  std::unique_ptr<Tnodes> before = newrecord();
  copynodes(*before, outline);
  const bool cubic = outline.pscurves;
  Trect box = boxof(outline);
  int mid = (box.ymin + box.ymax) / 2;
  knife({box.xmin - 100, mid - 60}, {box.xmax + 100, mid + 70});
  ASSERT_EQ(outline.ncontours, 4);
  EXPECT_TRUE(allclosed(outline));
  EXPECT_EQ(outline.pscurves, cubic);
  EXPECT_TRUE(outlineok(outline));
  EXPECT_TRUE(outline.modified);
  Tfillcompare f = comparefill(*before, outline, box, 4);
  EXPECT_GT(f.inside, 3000);
  EXPECT_LE(f.differ, f.inside / 500) << f.differ << " of " << f.inside;
  EXPECT_LE(f.stray, f.inside / 500) << f.stray << " of " << f.inside;
  // Each piece lies on one side of the cut (the line from the press to the release as the view
  // has them in font units).
  const TPoint a = downpos;
  const TPoint b{fontx(sx(box.xmax + 100)), fonty(sy(mid + 70))};
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  for (int c = 1; c <= 4; ++c) {
    int above = 0, below = 0;
    for (int i = outline.cstart[c]; i < outline.cstart[c] + outline.ccount[c]; ++i) {
      double side = (double(outline.pt[i].y - a.y) * (b.x - a.x) -
                     double(outline.pt[i].x - a.x) * (b.y - a.y)) /
                    len;
      above += side > 1;
      below += side < -1;
    }
    EXPECT_TRUE(above == 0 || below == 0) << c;
  }
  // Saved as the font it came from, the file passes ots-sanitize, and the O read by fontTools
  // has the four contours and the area it had.
  if (!cubic) {
    commitglyph(curglyph);
    ASSERT_EQ(savefont(tree.file("cut.ttf"), false, false), Tsaveresult::written);
    std::ofstream(tree.file("judge.py")) << R"(import sys
from fontTools.ttLib import TTFont
from fontTools.pens.areaPen import AreaPen
def area(path):
    font = TTFont(path)
    pen = AreaPen(font.getGlyphSet())
    font.getGlyphSet()["O"].draw(pen)
    return font["glyf"]["O"].numberOfContours, pen.value
n0, a0 = area(sys.argv[1])
n1, a1 = area(sys.argv[2])
print(n0, a0, n1, a1)
sys.exit(0 if n1 == 4 and abs(a1 - a0) <= abs(a0) / 1000 else 1)
)";
    std::string cmd =
        "/usr/bin/python3 " + tree.file("judge.py") + " " + dejavu + " " + tree.file("cut.ttf");
    EXPECT_EQ(std::system(cmd.c_str()), 0)
        << "fontTools (python3-fonttools) is needed for this check";
  }
  EXPECT_EQ(undocount(), 1);
  undoedit();
  EXPECT_TRUE(samecontent(*before, outline));
}

INSTANTIATE_TEST_SUITE_P(Fonts, OnTheO, ::testing::Values(dejavu, cantarell));

// Knives at several angles across glyphs whose contours the line crosses many times, some
// contours more than twice: every piece closed, the fill as it was, one step each.
TEST_F(RealGlyph, KnivesAcrossManyContoursKeepTheFill) {
  struct Case {
    const char *font;
    char glyph;
    int slope;  // rise of the line across the glyph's width, in font units
    double at;  // height of the line's middle within the glyph's box
  } cases[] = {
      {dejavu, 'B', 0, 0.5},      {dejavu, '@', 300, 0.45}, {dejavu, '%', -500, 0.5},
      {dejavu, 'g', 100, 0.3},    {dejavu, '8', 40, 0.52},  {cantarell, '@', -200, 0.4},
      {cantarell, 'S', 700, 0.5}, {cantarell, 'm', 0, 0.5},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(std::string(k.font) + " " + k.glyph);
    resetallstate();
    SetUp();
    open(k.font);
    load(std::uint8_t(k.glyph));
    std::unique_ptr<Tnodes> before = newrecord();
    copynodes(*before, outline);
    Trect box = boxof(outline);
    int y = box.ymin + int((box.ymax - box.ymin) * k.at);
    knife({box.xmin - 100, y - k.slope / 2}, {box.xmax + 100, y + k.slope / 2});
    EXPECT_GT(outline.ncontours, before->ncontours);
    EXPECT_TRUE(allclosed(outline));
    EXPECT_TRUE(outlineok(outline));
    Tfillcompare f = comparefill(*before, outline, box, 8);
    EXPECT_LE(f.differ, f.inside / 500 + 2) << f.differ << " of " << f.inside;
    EXPECT_LE(f.stray, f.inside / 500 + 2) << f.stray << " of " << f.inside;
    EXPECT_EQ(undocount(), 1);
  }
}

// A knife that starts inside a contour cuts along the stretches between its crossings that run
// inside, never along those outside: from within the top stroke of an S down through it, the
// middle and the bottom strokes are cut, the top one is not.
TEST_F(RealGlyph, AKnifeStartingInsideCutsOnlyAlongStretchesInside) {
  open(dejavu);
  load('S');
  ASSERT_EQ(outline.ncontours, 1);
  std::unique_ptr<Tnodes> before = newrecord();
  copynodes(*before, outline);
  Trect box = boxof(outline);
  int x = (box.xmin + box.xmax) / 2;
  knife({x, box.ymax - 60}, {x, box.ymin - 100});
  EXPECT_EQ(outline.ncontours, 3);
  EXPECT_TRUE(allclosed(outline));
  Tfillcompare f = comparefill(*before, outline, box, 4);
  EXPECT_LE(f.differ, f.inside / 500) << f.differ << " of " << f.inside;
  EXPECT_LE(f.stray, f.inside / 500) << f.stray << " of " << f.inside;
}

TEST_F(RealGlyph, AKnifeThatCutsNothingChangesNothing) {
  open(dejavu);
  load('O');
  Trect box = boxof(outline);
  keep();
  knife({box.xmin - 200, box.ymax + 50}, {box.xmax + 200, box.ymax + 80});  // above the O
  EXPECT_TRUE(unchanged());
  int mid = (box.ymin + box.ymax) / 2;
  knife({box.xmin + 20, mid}, {box.xmin + 60, mid});  // from inside the stem, crossing once
  EXPECT_TRUE(unchanged());
  EXPECT_FALSE(outline.modified);
}

// Every tool that adds to or changes contours asks before it touches a composite glyph (the O
// with dieresis of DejaVu Sans, two components): Cancel leaves the glyph and the history as they
// were; OK decomposes it and makes the edit, both in one undo step, whose Undo gives the
// composite back.
TEST_F(RealGlyph, ToolsOnACompositeAskBeforeDecomposing) {
  struct Case {
    const char *what;
    int tool;
    int added;  // contours the edit adds (Knife: pieces more than before)
  } cases[] = {
      {"Knife", toolknife, 2},
      {"Freehand", toolfreehand, 1},
      {"Pen", toolpen, 1},
      {"Corner curve", toolcorner, 1},
      {"Smooth curve", toolsmooth, 1},
      {"On curve", toolon, 1},
      {"Off curve", tooloff, 1},
      {"Line", toolline, 1},
      {"Rectangle", toolrectangle, 1},
      {"Ellipse", toolellipse, 1},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    resetallstate();
    SetUp();
    open(dejavu);
    load(0xD6);
    ASSERT_GT(outline.ncomponents, 0);
    std::unique_ptr<Tnodes> composite = newrecord();
    copynodes(*composite, outline);
    const int contours = outline.ncontours;
    const Trect box = boxof(outline);
    // The gesture: a cut across the glyph for the Knife; a circle, a click or a drag beside it
    // for the others.
    const int y = box.ymin + 300, cx = sx(box.xmax + 400), cy = sy(y);
    auto gesture = [&] {
      curtool = k.tool;
      if (k.tool == toolknife) {
        knife({box.xmin - 100, y}, {box.xmax + 100, y});
      } else if (k.tool == toolfreehand) {
        std::vector<Fpt> circle;
        for (int a = 0; a <= 120; ++a)
          circle.push_back({std::round(cx + 40 * std::cos(a * M_PI / 60)),
                            std::round(cy - 40 * std::sin(a * M_PI / 60))});
        stroke(circle);
      } else if (k.tool >= toolpen && k.tool <= tooloff) {
        stroke({{double(cx), double(cy)}});
      } else {
        stroke({{double(cx), double(cy)}, {cx + 30.0, cy + 20.0}, {cx + 60.0, cy + 40.0}});
      }
    };
    keep();
    ui::headless::queueanswer(idCancel);
    gesture();
    ASSERT_EQ(ui::headless::messages().size(), 1u);
    EXPECT_EQ(ui::headless::messages()[0].text, "Decompose composite glyph?");
    EXPECT_TRUE(unchanged());
    EXPECT_GT(outline.ncomponents, 0);
    ui::headless::queueanswer(idOK);
    gesture();
    EXPECT_EQ(ui::headless::messages().size(), 2u);
    EXPECT_EQ(outline.ncomponents, 0);
    EXPECT_EQ(glyphbuf.ncomponents, 0);
    EXPECT_EQ(outline.ncontours, contours + k.added);
    EXPECT_TRUE(outline.modified);
    EXPECT_TRUE(outlineok(outline));
    EXPECT_EQ(undocount(), 1);
    undoedit();
    EXPECT_TRUE(samecontent(*composite, outline));
  }
}

// A knife across open contours, cubic and quadratic: two open pieces each, the curve split
// exactly where the line crosses it.
TEST_F(Gesture, AnOpenContourCrossedFallsInTwoOpenContours) {
  for (bool cubic : {true, false}) {
    SCOPED_TRACE(cubic);
    resetallstate();
    SetUp();
    // A curve from (0, 0) over (400, 800) to (800, 0).
    if (cubic) {
      buildoutline(outline, {{node(0, 0, {}, {0, 533}), node(800, 0, {0, 533}, {})}}, true);
    } else {
      buildoutline(outline,
                   {{Pt{0, 0, std::uint8_t(pfnode | pfctrl), {}, {}, {400, 800}}, Pt{800, 0}}},
                   false);
      updateoutline(outline);
    }
    std::unique_ptr<Tnodes> before = newrecord();
    copynodes(*before, outline);
    knife({200, -100}, {200, 900});
    ASSERT_EQ(outline.ncontours, 2);
    EXPECT_EQ(outline.ccount[1], 2);
    EXPECT_EQ(outline.ccount[2], 2);
    EXPECT_FALSE(contourclosed(outline, 1));
    EXPECT_EQ(at(1, 1), (TPoint{0, 0}));
    EXPECT_EQ(at(2, 2), (TPoint{800, 0}));
    EXPECT_EQ(at(1, 2), at(2, 1));
    EXPECT_NEAR(at(1, 2).x, 200, 1);
    // The pieces lie on the curve: every point of them within a unit of it.
    auto whole = polygons(*before)[0];
    for (const auto &poly : polygons(outline))
      for (const Fpt &p : poly) ASSERT_LT(distanceto(whole, p), 1.0) << p.x << "," << p.y;
    EXPECT_EQ(undocount(), 1);
  }
}

// The stroke of a circle drawn with the mouse (whole pixels) becomes one closed contour of few
// nodes within a pixel and a half of it, added to what the glyph had, in one undo step; in a
// TrueType outline it is made of quadratic pieces.
TEST_P(OnTheO, FreehandCircleIsOneClosedContourOfFewNodesNearIt) {
  open(GetParam());
  load('O');
  const int contours = outline.ncontours;
  const double r = 120, cx = 500, cy = 500;
  std::vector<Fpt> circle;
  for (int k = 0; k <= 760; ++k)
    circle.push_back({std::round(cx + r * std::cos(k * M_PI / 380)),
                      std::round(cy - r * std::sin(k * M_PI / 380))});
  curtool = toolfreehand;
  stroke(circle);
  ASSERT_EQ(outline.ncontours, contours + 1);
  const int c = outline.ncontours;
  EXPECT_TRUE(contourclosed(outline, c));
  EXPECT_TRUE(outlineok(outline));
  EXPECT_EQ(undocount(), 1);
  std::vector<Fpt> drawn = polygons(outline, 256)[std::size_t(c - 1)];
  if (outline.pscurves) {
    EXPECT_LE(outline.ccount[c] - 1, 8);
  } else {
    int nodes = 0, off = 0;
    for (const Tttpoint &p : ttpoints(outline, c)) (p.on ? nodes : off)++;
    EXPECT_GT(off, 0);
    EXPECT_LE(nodes, 8 + off);  // implied joins between control points are no nodes of the fit
  }
  // Within a pixel and a half both ways: the stroke from the contour and the contour from the
  // stroke.
  std::vector<Fpt> strokefont;
  for (const Fpt &p : circle)
    strokefont.push_back({double(fontx(int(p.x))), double(fonty(int(p.y)))});
  // The quadratic pieces of a TrueType outline add the conversion's own small error.
  const double within = outline.pscurves ? 1.5 : 1.75;
  for (const Fpt &p : strokefont) ASSERT_LT(distanceto(drawn, p) * zoom, within);
  for (const Fpt &p : drawn) ASSERT_LT(distanceto(strokefont, p) * zoom, within);
}

// How the hand shakes as it draws: not at all, a pixel (the mouse reports any whole pixel within
// a pixel of the path), or more (a pixel either way in x and in y, at every step).
enum class Shake { none, pixel, more };

// A closed shape traced as the mouse reports it: a move every one to three pixels along the
// path (as a hand's speed varies), each at a whole pixel, shaken as asked. The pseudo-random
// sequence is fixed, so every run draws the same stroke.
std::vector<Fpt> mousetrace(const std::vector<Fpt> &path, Shake shake, std::uint32_t seed) {
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) & 0xffff) / 65535.0;
  };
  auto pixelstep = [&next] { return std::floor(3 * next()) - 1; };
  std::vector<Fpt> out;
  double along = 0, step = 0;
  for (std::size_t k = 0; k + 1 < path.size(); ++k) {
    Fpt a = path[k], b = path[k + 1];
    double l = std::hypot(b.x - a.x, b.y - a.y);
    for (; along < l; along += step) {
      Fpt p{a.x + (b.x - a.x) * along / l, a.y + (b.y - a.y) * along / l};
      Fpt q{std::round(p.x), std::round(p.y)};
      if (shake == Shake::more) {
        q = {q.x + pixelstep(), q.y + pixelstep()};
      } else if (shake == Shake::pixel) {
        for (;;) {
          Fpt r{q.x + pixelstep(), q.y + pixelstep()};
          if (std::hypot(r.x - p.x, r.y - p.y) <= 1) {
            q = r;
            break;
          }
        }
      }
      if (out.empty() || q.x != out.back().x || q.y != out.back().y) out.push_back(q);
      step = 1 + 2 * next();
    }
    along -= l;
  }
  out.push_back(out.front());
  return out;
}

// Fine polygons of the shapes drawn, in pixels.
std::vector<Fpt> circlepath(Fpt c, double r) {
  std::vector<Fpt> v;
  for (int k = 0; k <= 2000; ++k)
    v.push_back({c.x + r * std::cos(k * M_PI / 1000), c.y - r * std::sin(k * M_PI / 1000)});
  return v;
}

// Circles and a triangle drawn as the mouse reports them, clean and shaken, at a far zoom, one
// pixel per unit and a close zoom (1.7 pixels per unit, where a unit holds several mouse
// positions), in a cubic and in a quadratic (TrueType) outline, each from several fixed
// sequences: few points on the curve (at most 8 for a circle, 5 for the triangle: in a quadratic
// outline every node and every implied point between two control points counts), every point
// drawn within a pixel and a half of the curve and the curve as near the shape meant (plus the
// rounding of nodes and control points to whole units), the triangle's corners corner nodes near
// its true corners. A hand that shakes by more than a pixel is followed within its shake.
TEST_F(Gesture, FreehandFitsMouseStrokesInFewNodes) {
  struct Case {
    const char *shape;
    int maxnodes;
  };
  const Case shapes[] = {{"circle", 8}, {"small circle", 8}, {"triangle", 5}};
  const std::vector<Fpt> corners = {{300, 600}, {500, 250}, {680, 620}};
  const char *const shakes[] = {"clean", "jittered", "shaken"};
  for (const Case &k : shapes) {
    const std::string shape = k.shape;
    const std::vector<Fpt> truth =
        shape == "triangle" ? std::vector<Fpt>{corners[0], corners[1], corners[2], corners[0]}
                            : circlepath({480, 450}, shape == "circle" ? 120 : 40);
    for (Shake shake : {Shake::none, Shake::pixel, Shake::more})
      for (bool cubic : {true, false})
        for (double z : {0.25, 1.0, 1.7})
          for (std::uint32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(shape + ", " + shakes[int(shake)] + (cubic ? ", cubic" : ", quadratic") +
                         ", zoom " + std::to_string(z) + ", sequence " + std::to_string(seed));
            resetallstate();
            SetUp();
            zoom = z;
            outline.pscurves = cubic;
            pointmode = cubic ? 1 : 2;
            const std::vector<Fpt> drawn = mousetrace(truth, shake, seed);
            curtool = toolfreehand;
            stroke(drawn);
            ASSERT_EQ(outline.ncontours, 1);
            EXPECT_TRUE(outlineok(outline));
            EXPECT_LE(outline.ccount[1] - 1, k.maxnodes);
            // The curve in pixels.
            std::vector<Fpt> fitted = polygons(outline, 256)[0];
            for (Fpt &p : fitted) p = {screenx(0) + p.x * zoom, screeny(0) - p.y * zoom};
            const double units = std::sqrt(0.5) * zoom;
            const bool more = shake == Shake::more;
            double drawnoff = 0, shapeoff = 0;
            for (const Fpt &p : drawn) drawnoff = std::max(drawnoff, distanceto(fitted, p));
            for (const Fpt &p : fitted) shapeoff = std::max(shapeoff, distanceto(truth, p));
            EXPECT_LE(drawnoff, (more ? 3 : 1.5) + units);
            EXPECT_LE(shapeoff, (more ? 2.5 : 1.5) + units);
            if (shape != "triangle") continue;
            for (const Fpt &c : corners) {
              bool found = false;
              for (int n = 1; n < outline.ccount[1]; ++n) {
                const TPoint q = at(1, n);
                found |= std::hypot(screenx(q.x) - c.x, screeny(q.y) - c.y) <= (more ? 3 : 2) &&
                         (flagof(1, n) & pfnode) && !(flagof(1, n) & pfsmooth);
              }
              EXPECT_TRUE(found) << "no corner node at " << c.x << "," << c.y;
            }
          }
  }
}

TEST_F(Gesture, FreehandKeepsTheCornersOfADrawnSquareAndAClickAddsNothing) {
  outline.pscurves = true;
  std::vector<Fpt> square;
  for (int k = 0; k < 200; ++k) square.push_back({300.0 + k, 300});
  for (int k = 0; k < 200; ++k) square.push_back({500, 300.0 + k});
  for (int k = 0; k < 200; ++k) square.push_back({500.0 - k, 500});
  for (int k = 0; k <= 200; ++k) square.push_back({300, 500.0 - k});
  curtool = toolfreehand;
  stroke(square);
  ASSERT_EQ(outline.ncontours, 1);
  // A node on each corner, with straight sides between.
  for (Fpt corner : std::vector<Fpt>{{300, 300}, {500, 300}, {500, 500}, {300, 500}}) {
    TPoint f{fontx(int(corner.x)), fonty(int(corner.y))};
    bool found = false;
    for (int n = 1; n < outline.ccount[1]; ++n)
      found |= std::abs(at(1, n).x - f.x) <= 4 && std::abs(at(1, n).y - f.y) <= 4;
    EXPECT_TRUE(found) << f.x << "," << f.y;
  }
  EXPECT_LE(outline.ccount[1] - 1, 8);
  keep();
  stroke({{600, 600}, {600, 600}});
  stroke({{600, 600}, {700, 600}, {600, 600}});  // a line there and back encloses nothing
  EXPECT_TRUE(unchanged());
}

// A cut that would pass 1,000 contours is refused: the outline and the history as they were.
TEST_F(Gesture, AKnifeBeyondTheContourLimitChangesNothing) {
  std::vector<Contour> squares;
  for (int k = 0; k < 600; ++k) {
    int x = 100 + 6 * k;
    squares.push_back({node(x, 0), node(x + 4, 0), node(x + 4, 400), node(x, 400), node(x, 0)});
  }
  buildoutline(outline, squares, true);
  keep();
  knife({-50, 200}, {3800, 200});
  EXPECT_TRUE(unchanged());
  EXPECT_FALSE(outline.modified);
  // Half of them are cut.
  knife({-50, 200}, {1900, 200});
  EXPECT_EQ(outline.ncontours, 600 + 300);
  EXPECT_TRUE(allclosed(outline));
}

// A long scribble back and forth over one place and across the view (2,000 mouse positions)
// is fitted in reasonable time and leaves a sound outline, cubic or quadratic.
TEST_F(Gesture, AScribbleIsFittedAndLeavesASoundOutline) {
  for (bool cubic : {true, false}) {
    SCOPED_TRACE(cubic ? "cubic" : "quadratic");
    resetallstate();
    SetUp();
    outline.pscurves = cubic;
    std::vector<Fpt> scribble;
    std::uint32_t seed = 12345;
    auto next = [&](int range) {
      seed = seed * 1103515245u + 12345u;
      return int((seed >> 16) % std::uint32_t(range));
    };
    for (int k = 0; k < 1000; ++k) scribble.push_back({500.0 + next(12), 500.0 + next(12)});
    for (int k = 0; k < 1000; ++k) scribble.push_back({100.0 + next(800), 100.0 + next(800)});
    curtool = toolfreehand;
    stroke(scribble);
    EXPECT_TRUE(outlineok(outline));
    EXPECT_LE(outline.ncontours, 1);
  }
}

// Glue: an open end dragged onto an end of another open contour joins the two there; onto the
// other end of its own contour it closes it; anywhere else nothing happens.
TEST_F(Draw, GlueJoinsTwoOpenContoursAndClosesOne) {
  for (bool cubic : {true, false}) {
    SCOPED_TRACE(cubic);
    resetallstate();
    SetUp();
    pointmode = cubic ? 1 : 2;
    // A curve from (100, 100) to (300, 100), and lines from (310, 105) up and to the left.
    Contour lines{node(310, 105), node(310, 300), node(150, 300)};
    if (cubic)
      buildoutline(outline, {{node(100, 100, {}, {0, 100}), node(300, 100, {0, 100}, {})}, lines},
                   true);
    else
      buildoutline(
          outline,
          {{Pt{100, 100, std::uint8_t(pfnode | pfctrl), {}, {}, {200, 250}}, Pt{300, 100}}, lines},
          false);
    updateoutline(outline);
    curtool = toolglue;
    keep();
    dragto(300, 100, 200, 400);  // released on nothing
    dragto(300, 100, 310, 300);  // released on a point that is no open end
    EXPECT_TRUE(unchanged());
    dragto(300, 100, 311, 104);  // onto the start of the lines, which keeps its place
    ASSERT_EQ(outline.ncontours, 1);
    EXPECT_EQ(pointsof(1), (std::vector<TPoint>{{100, 100}, {310, 105}, {310, 300}, {150, 300}}));
    EXPECT_FALSE(contourclosed(outline, 1));
    EXPECT_EQ(undocount(), 1);
    EXPECT_TRUE(outlineok(outline));
    if (!cubic) {
      EXPECT_EQ(outline.pt4[pointindex(outline, 1, 1)], (TPoint{200, 250}));  // the curve as it was
    }
    // The last end onto the first: closed there.
    dragto(150, 300, 102, 99);
    ASSERT_EQ(outline.ncontours, 1);
    EXPECT_TRUE(contourclosed(outline, 1));
    EXPECT_EQ(pointsof(1), (std::vector<TPoint>{{100, 100}, {310, 105}, {310, 300}, {100, 100}}));
    EXPECT_EQ(undocount(), 2);
    EXPECT_TRUE(outlineok(outline));
  }
}

// The first point of one contour onto the first of another: the dragged contour is turned
// round so that the joined contour runs through both.
TEST_F(Draw, GlueOfTwoStartsTurnsTheDraggedContour) {
  outline.pscurves = true;
  buildoutline(outline,
               {{node(100, 100), node(100, 300)}, {node(400, 100), node(400, 300), node(600, 300)}},
               true);
  curtool = toolglue;
  dragto(100, 100, 400, 100);
  ASSERT_EQ(outline.ncontours, 1);
  EXPECT_EQ(pointsof(1), (std::vector<TPoint>{{100, 300}, {400, 100}, {400, 300}, {600, 300}}));
}

// After Undo leaves a point of a closed contour current, the Pen starts a new contour instead
// of drawing on from it; a point in the middle of an open contour does the same.
TEST_F(Draw, ThePenDrawsOnOnlyFromAnOpenEnd) {
  struct Case {
    const char *what;
    std::vector<Contour> contours;
    int point;
  } cases[] = {
      {"closed", {{node(100, 100), node(300, 100), node(300, 300), node(100, 100)}}, 2},
      {"open, middle point", {{node(100, 100), node(300, 100), node(300, 300)}}, 2},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    resetallstate();
    SetUp();
    buildoutline(outline, k.contours, true);
    curtool = toolselect;
    dragto(300, 100, 320, 100);
    undoedit();
    ASSERT_EQ(curcontour, 1);
    ASSERT_EQ(curpoint, k.point);
    std::vector<TPoint> kept = pointsof(1);
    curtool = toolpen;
    click(700, 700);
    click(800, 700);
    ASSERT_EQ(outline.ncontours, 2);
    EXPECT_EQ(pointsof(1), kept);
    EXPECT_EQ(outline.ccount[2], 2);
  }
}

}  // namespace
