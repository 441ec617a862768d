// Reading SVG drawings into contours: placement on the em from the descender, every path
// command absolute and relative (checked against the same outline written another way), arcs
// against the ellipses they lie on, the shapes, nested transforms, what is left out; a table of
// small drawings (tests/data/svg/table, also rendered by the judge) with the contours, the area
// the glyph's nonzero fill covers and where its ink lies against the drawing's own shapes; painting
// properties from attributes, style and style sheets; the refusals of damaged and hostile drawings,
// each with its message; and the contours as a glyph record.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "model/outline.h"
#include "model/outlinebuild.h"
#include "model/tables.h"
#include "scripts/svgimport.h"
#include "testsupport.h"

namespace {

Tsvgresult readtext(const std::string &svg, std::int32_t upem = 1000, std::int32_t desc = 0) {
  return readsvg(svg.data(), svg.size(), upem, desc);
}

// A drawing of 1000 x 1000 user units on an em of 1000 with the descender at 0: a user point
// (x, y) lands on (x, 1000 - y).
Tsvgresult drawing(const std::string &body) {
  return readtext(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1000 1000">)" + body +
                  "</svg>");
}

Tsvgresult path(const std::string &d) { return drawing(R"(<path d=")" + d + R"("/>)"); }

bool near(Tsvgpoint a, Tsvgpoint b, double tol = 1e-6) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

// The same outline: contours, segments, kinds and points within tol.
::testing::AssertionResult sameoutline(const Tsvgresult &a, const Tsvgresult &b,
                                       double tol = 1e-6) {
  if (a.status != Tsvgstatus::imported || b.status != Tsvgstatus::imported)
    return ::testing::AssertionFailure() << "not imported: " << a.message << b.message;
  if (a.contours.size() != b.contours.size())
    return ::testing::AssertionFailure()
           << a.contours.size() << " contours against " << b.contours.size();
  for (std::size_t c = 0; c < a.contours.size(); ++c) {
    const Tsvgcontour &p = a.contours[c], &q = b.contours[c];
    if (p.closed != q.closed || p.segments.size() != q.segments.size() ||
        !near(p.start, q.start, tol))
      return ::testing::AssertionFailure() << "contour " << c << " differs";
    for (std::size_t s = 0; s < p.segments.size(); ++s) {
      const Tsvgsegment &u = p.segments[s], &v = q.segments[s];
      if (u.curve != v.curve || !near(u.c1, v.c1, tol) || !near(u.c2, v.c2, tol) ||
          !near(u.end, v.end, tol))
        return ::testing::AssertionFailure() << "contour " << c << " segment " << s << " differs";
    }
  }
  return ::testing::AssertionSuccess();
}

std::vector<Tsvgpoint> ends(const Tsvgcontour &c) {
  std::vector<Tsvgpoint> r{c.start};
  for (const Tsvgsegment &s : c.segments) r.push_back(s.end);
  return r;
}

Tsvgpoint bezier(Tsvgpoint p0, const Tsvgsegment &s, double t) {
  const double u = 1 - t, a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p0.x + b * s.c1.x + c * s.c2.x + d * s.end.x,
          a * p0.y + b * s.c1.y + c * s.c2.y + d * s.end.y};
}

// The largest distance from the ellipse (x - cx)²/rx² + (y - cy)²/ry² = 1, in units along
// the radius, over points sampled along every segment.
double offellipse(const Tsvgcontour &c, double cx, double cy, double rx, double ry) {
  double worst = 0;
  Tsvgpoint p0 = c.start;
  for (const Tsvgsegment &s : c.segments) {
    // The line a fill closes an arc with is its chord.
    for (int k = 0; k <= 16 && s.curve; ++k) {
      const Tsvgpoint p = bezier(p0, s, k / 16.0);
      const double r = std::hypot((p.x - cx) / rx, (p.y - cy) / ry);
      worst = std::max(worst, std::fabs(r - 1) * std::min(rx, ry));
    }
    p0 = s.end;
  }
  return worst;
}

TEST(SvgImport, TheDrawingsHeightSpansTheEmFromTheDescender) {
  // The rect turned to run counter-clockwise, as every painted area does.
  const std::vector<Tsvgpoint> corners{{0, 800}, {0, -200}, {500, -200}, {500, 800}, {0, 800}};
  struct Case {
    const char *svg;
  } cases[] = {
      // The viewBox's origin is the drawing's top-left corner.
      {R"(<svg viewBox="10 20 200 100" width="5cm" height="1in"><rect x="10" y="20" width="50" height="100"/></svg>)"},
      // No viewBox: width and height in their units, shapes in pixels (96 to the inch).
      {R"(<svg width="100mm" height="0.5in"><rect width="24" height="48"/></svg>)"},
      {R"(<svg width="20pt" height="36pt"><rect width="24" height="48"/></svg>)"},
      // Percentages of the drawing, nested in a group.
      {R"(<svg viewBox="0 0 200 100"><g><rect width="25%" height="100%"/></g></svg>)"},
  };
  for (const Case &c : cases) {
    const Tsvgresult r = readtext(c.svg, 1000, -200);
    ASSERT_EQ(r.status, Tsvgstatus::imported) << c.svg << r.message;
    ASSERT_EQ(r.contours.size(), 1u) << c.svg;
    EXPECT_TRUE(r.contours[0].closed);
    const std::vector<Tsvgpoint> got = ends(r.contours[0]);
    ASSERT_EQ(got.size(), corners.size()) << c.svg;
    for (std::size_t k = 0; k < got.size(); ++k)
      EXPECT_TRUE(near(got[k], corners[k], 1e-9))
          << c.svg << " point " << k << ": " << got[k].x << ", " << got[k].y;
  }
}

TEST(SvgImport, EveryCommandDrawsWhatItsOtherFormsDraw) {
  // Each row: the same outline written in several ways.
  const std::vector<std::vector<const char *>> rows = {
      {"M10 10 L100 10 H200 V100 Z", "m10 10 l90 0 h100 v90 z", "M10,10,100,10,200,10,200,100z"},
      {"M0 0 C10 20 30 40 50 50 S90 70 100 100", "m0 0 c10 20 30 40 50 50 s40 20 50 50",
       "M0 0 C10 20 30 40 50 50 C70 60 90 70 100 100"},
      // S after something else than a curve takes the current point as its first control.
      {"M0 0 L50 50 S90 70 100 100", "M0 0 L50 50 C50 50 90 70 100 100"},
      {"M0 0 Q50 100 100 0 T200 0 L0 300", "m0 0 q50 100 100 0 t100 0 l-200 300",
       "M0 0 Q50 100 100 0 Q150 -100 200 0 L0 300",
       // A quadratic as its cubic: controls two thirds of the way to the quadratic control.
       "M0 0 C33.333333333333336 66.66666666666667 66.66666666666667 66.66666666666667 100 0 "
       "C133.33333333333334 -66.66666666666667 166.66666666666669 -66.66666666666667 200 0 "
       "L0 300"},
      {"M0 0 T100 0 L50 80", "M0 0 Q0 0 100 0 L50 80"},
      {"M0 0 A50 50 0 0 1 100 0", "m0 0 a50 50 0 0 1 100 0", "M0,0A50,50,0,0,1,100,0",
       "M0 0A50 50 0 01100 0"},
      // A subpath drawing on after Z starts where the closed one started.
      {"M10 10 h10 v10 z l5 5 h5 z", "M10 10 H20 V20 Z M10 10 L15 15 H20 Z"},
      {"M.5.5 1e1-2E0 .5e+1 3", "M0.5 0.5 L10 -2 L5 3", "m+.5+.5 9.5-2.5-5,5"},
      // A move alone draws nothing; the next move starts the drawn subpath.
      {"M5 5 M10 10 L20 20 L10 30", "M10 10 L20 20 L10 30"},
      // A fill closes an open subpath.
      {"M10 10 L20 20 L10 30", "M10 10 L20 20 L10 30 Z"},
  };
  for (const auto &row : rows)
    for (std::size_t k = 1; k < row.size(); ++k)
      EXPECT_TRUE(sameoutline(path(row[0]), path(row[k]), 1e-9)) << row[0] << " | " << row[k];
}

TEST(SvgImport, ArcsLieOnTheirEllipses) {
  struct Case {
    const char *d;
    double cx, cy, rx, ry;  // the ellipse, in drawing units
    std::size_t segments;
  } cases[] = {
      {"M100 0 A100 100 0 0 1 0 100", 0, 0, 100, 100, 1},
      {"M100 0 A100 100 0 1 1 0 100", 100, 100, 100, 100, 3},
      {"M100 0 A100 100 0 0 0 0 100", 100, 100, 100, 100, 1},
      {"M100 0 A100 100 0 1 0 0 100", 0, 0, 100, 100, 3},
      // Radii too small to reach grow until they just do: a half circle.
      {"M0 0 A1 1 0 0 1 100 0", 50, 0, 50, 50, 2},
      // Turned a quarter: rx lies along y.
      {"M0 0 A100 50 90 0 1 0 200", 0, 100, 50, 100, 2},
  };
  for (const Case &c : cases) {
    const Tsvgresult r = path(c.d);
    ASSERT_EQ(r.status, Tsvgstatus::imported) << c.d;
    ASSERT_EQ(r.contours.size(), 1u);
    const Tsvgcontour &k = r.contours[0];
    std::size_t curves = 0;
    for (const Tsvgsegment &s : k.segments) curves += s.curve;
    EXPECT_EQ(curves, c.segments) << c.d;
    EXPECT_LT(offellipse(k, c.cx, 1000 - c.cy, c.rx, c.ry), 0.05) << c.d;
  }
  // A zero radius draws a line; an arc to where it starts draws nothing.
  EXPECT_TRUE(sameoutline(path("M0 0 A0 10 0 0 1 100 0 L50 50"), path("M0 0 L100 0 L50 50")));
  EXPECT_EQ(path("M0 0 A10 10 0 0 1 0 0").status, Tsvgstatus::noshapes);
}

TEST(SvgImport, ShapesAsTheirOutlines) {
  // Circle and ellipse: four quarters, closed, on the curve.
  Tsvgresult r =
      drawing(R"(<circle cx="500" cy="500" r="100"/><ellipse cx="200" cy="300" rx="50" ry="20"/>)");
  ASSERT_EQ(r.contours.size(), 2u);
  for (int k = 0; k < 2; ++k) {
    EXPECT_TRUE(r.contours[std::size_t(k)].closed);
    EXPECT_EQ(r.contours[std::size_t(k)].segments.size(), 4u);
  }
  EXPECT_LT(offellipse(r.contours[0], 500, 500, 100, 100), 0.05);
  EXPECT_LT(offellipse(r.contours[1], 200, 700, 50, 20), 0.05);

  struct Same {
    const char *shape, *d;
  } same[] = {
      {R"(<rect x="10" y="20" width="30" height="40"/>)", "M10 20 H40 V60 H10 Z"},
      // Rounded: the radius given alone serves both ways, and a radius is at most half a side.
      {R"(<rect x="0" y="0" width="100" height="50" rx="10"/>)",
       "M10 0 H90 A10 10 0 0 1 100 10 V40 A10 10 0 0 1 90 50 H10 A10 10 0 0 1 0 40 V10 "
       "A10 10 0 0 1 10 0 Z"},
      {R"(<rect width="100" height="50" rx="80" ry="10"/>)",
       "M50 0 H50 A50 10 0 0 1 100 10 V40 A50 10 0 0 1 50 50 H50 A50 10 0 0 1 0 40 V10 "
       "A50 10 0 0 1 50 0 Z"},
      {R"(<polyline points="0,0 10,0 10,10"/>)", "M0 0 L10 0 L10 10"},
      {R"(<polygon points="0,0 10,0 10,10"/>)", "M0 0 L10 0 L10 10 Z"},
  };
  for (const Same &s : same) EXPECT_TRUE(sameoutline(drawing(s.shape), path(s.d), 1e-9)) << s.shape;

  // Shapes without area draw nothing; nor does a line without a stroke, which has no fill.
  for (const char *empty :
       {R"(<rect width="0" height="10"/>)", R"(<circle r="0"/>)", R"(<ellipse rx="10"/>)",
        R"(<path/>)", R"(<polygon points=""/>)", R"(<line x1="1" y1="2" x2="30" y2="40"/>)",
        R"(<polyline points="0,0 10,10 20,20"/>)"})
    EXPECT_EQ(drawing(empty).status, Tsvgstatus::noshapes) << empty;
}

TEST(SvgImport, TransformsOfNestedGroupsApplyInnermostFirst) {
  struct Case {
    const char *transform;
    Tsvgpoint from, to;  // drawing units
  } cases[] = {
      {"translate(100)", {10, 10}, {110, 10}},
      {"translate(100,-5)", {10, 10}, {110, 5}},
      {"scale(2)", {10, 20}, {20, 40}},
      {"scale(2 3)", {10, 20}, {20, 60}},
      {"rotate(90)", {10, 0}, {0, 10}},
      {"rotate(90 50 50)", {60, 50}, {50, 60}},
      {"skewX(45)", {0, 10}, {10, 10}},
      {"skewY(45)", {10, 0}, {10, 10}},
      {"matrix(1 2 3 4 5 6)", {1, 1}, {9, 12}},
      // A list applies its last transform first.
      {"translate(10,0) scale(2)", {1, 0}, {12, 0}},
      {" scale(2),translate(10) ", {1, 0}, {22, 0}},
      {"", {3, 4}, {3, 4}},
  };
  for (const Case &c : cases) {
    const std::string body = std::string(R"(<g transform=")") + c.transform +
                             R"("><polygon points=")" + std::to_string(c.from.x) + "," +
                             std::to_string(c.from.y) + R"( 0,0 3,7"/></g>)";
    const Tsvgresult r = drawing(body);
    ASSERT_EQ(r.status, Tsvgstatus::imported) << c.transform << r.message;
    EXPECT_TRUE(near(r.contours[0].start, {c.to.x, 1000 - c.to.y}, 1e-9))
        << c.transform << ": " << r.contours[0].start.x << ", " << r.contours[0].start.y;
  }
  // Groups within groups, and the shape's own transform last of all.
  const Tsvgresult r =
      drawing(R"~(<g transform="translate(100 0)"><g transform="scale(2)">)~"
              R"~(<path transform="translate(1 1)" d="M10 10 L20 10 L20 0 Z"/></g></g>)~");
  ASSERT_EQ(r.status, Tsvgstatus::imported);
  EXPECT_TRUE(near(r.contours[0].start, {122, 1000 - 22}));
  EXPECT_TRUE(near(r.contours[0].segments[0].end, {142, 1000 - 22}));
  // A nested drawing: placed at x, y, its viewBox fitted into its size.
  const Tsvgresult n = drawing(
      R"(<svg x="100" y="200" width="50" height="50" viewBox="0 0 10 10"><path d="M2 0 L2 10 L4 10 Z"/></svg>)");
  ASSERT_EQ(n.status, Tsvgstatus::imported);
  EXPECT_TRUE(near(n.contours[0].start, {110, 800}));
  EXPECT_TRUE(near(n.contours[0].segments[0].end, {110, 750}));
}

TEST(SvgImport, WhatIsNeverDrawnAndOtherProgramsNotesAreLeftOut) {
  const Tsvgresult r = drawing(
      R"(<defs><path id="p" d="M0 0 L1 1"/></defs><clipPath><rect width="9" height="9"/></clipPath>)"
      R"(<symbol><circle r="5"/></symbol><mask><rect width="9" height="9"/></mask>)"
      R"(<text x="5" y="5">A</text><title>t</title>)"
      R"(<a><circle xmlns:s="urn:x" s:cx="300" cx="100" cy="100" r="10" style="stroke:none"/></a>)");
  ASSERT_EQ(r.status, Tsvgstatus::imported) << r.message;
  ASSERT_EQ(r.contours.size(), 1u);
  EXPECT_LT(offellipse(r.contours[0], 100, 900, 10, 10), 0.05);
}

TEST(SvgImport, DamagedAndHostileDrawingsAreRefusedWithAReason) {
  const std::string deep = "<svg viewBox='0 0 9 9'>" + [] {
    std::string g;
    for (int k = 0; k < 150; ++k) g += "<g>";
    g += "<path d='M0 0 L1 1'/>";
    for (int k = 0; k < 150; ++k) g += "</g>";
    return g;
  }() + "</svg>";
  std::string manypoints = "<svg viewBox='0 0 9 9'><path d='M0 0";
  for (int k = 0; k < 16001; ++k) manypoints += "l1 0";
  manypoints += "'/></svg>";
  std::string manycontours = "<svg viewBox='0 0 9 9'><path d='";
  // Apart from one another: copies of one contour would count once. Tenths written out.
  auto tenths = [](int t) { return std::to_string(t / 10) + "." + std::to_string(t % 10); };
  for (int k = 0; k < 1001; ++k)
    manycontours += "M" + tenths(k % 40 * 2) + " " + tenths(k / 40 * 2) + "l.1 0l0 .1z";
  manycontours += "'/></svg>";
  std::string verydeep = "<svg viewBox='0 0 9 9'>";
  for (int k = 0; k < 10000; ++k) verydeep += "<g>";
  for (int k = 0; k < 10000; ++k) verydeep += "</g>";
  verydeep += "</svg>";
  // Entities nested within one another: referred to in an attribute, the library would look
  // through 20^6 copies of the first. Declaring them is enough to refuse the drawing: referred
  // to only in a title, or not at all, they are refused as well.
  const std::string entities = R"(<?xml version="1.0"?>
<!DOCTYPE svg [
<!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
<!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
<!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">
<!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;">
<!ENTITY g "&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;">
]><svg viewBox="0 0 9 9"><path d="M0 0 L1 1 L0 1 Z" id="&g;"/></svg>)";
  const std::string loop = R"(<?xml version="1.0"?>
<!DOCTYPE svg [
<!ENTITY a "x&b;">
<!ENTITY b "y&a;">
]><svg viewBox="0 0 9 9"><desc>&a;</desc><path d="M0 0 L1 1 L0 1 Z"/></svg>)";
  auto withbody = [](const std::string &svg, const std::string &body) {
    return svg.substr(0, svg.find("]>") + 2) + "<svg viewBox='0 0 9 9'>" + body +
           "<path d='M0 0 L1 1 L0 1 Z'/></svg>";
  };
  std::string manyuses = "<svg viewBox='0 0 9 9'><defs><g id='u0'><rect width='0' height='1'/></g>";
  for (int k = 1; k <= 10; ++k)
    manyuses += "<g id='u" + std::to_string(k) + "'>" + [&] {
      std::string u;
      for (int j = 0; j < 10; ++j) u += "<use href='#u" + std::to_string(k - 1) + "'/>";
      return u;
    }() + "</g>";
  manyuses += "</defs><use href='#u10'/></svg>";
  std::string chain = "<svg viewBox='0 0 9 9'><defs><rect id='c0' width='1' height='1'/>";
  for (int k = 1; k <= 300; ++k)
    chain += "<use id='c" + std::to_string(k) + "' href='#c" + std::to_string(k - 1) + "'/>";
  chain += "</defs><use href='#c300'/></svg>";
  struct Case {
    std::string svg;
    Tsvgstatus status;
    const char *says;
  } cases[] = {
      {"", Tsvgstatus::notxml, "empty"},
      {" \n\t", Tsvgstatus::notxml, "empty"},
      {"GIF89a\x01\x00", Tsvgstatus::notxml, "not a readable SVG drawing"},
      // A truncated file names the element left open and its line, once.
      {"<svg viewBox='0 0 9 9'>\n<path d='M0 0 L1 1'/>", Tsvgstatus::notxml,
       "ends before the drawing does: the <svg> element begun on line 1"},
      {"<svg viewBox='0 0 9 9'><g></svg>", Tsvgstatus::notxml, "mismatch"},
      {entities, Tsvgstatus::notxml,
       "entities nested within one another that would make more "
       "than 1 MB"},
      {withbody(entities, "<title>&g;</title>"), Tsvgstatus::notxml, "more than 1 MB"},
      {withbody(entities, ""), Tsvgstatus::notxml, "more than 1 MB"},
      {loop, Tsvgstatus::notxml, "entities that refer to one another in a loop"},
      {withbody(loop, ""), Tsvgstatus::notxml, "entities that refer to one another in a loop"},
      {deep, Tsvgstatus::notxml, "too deeply (more than 100 levels)"},
      {verydeep, Tsvgstatus::notxml, "too deeply (more than 100 levels)"},
      {"<html><svg viewBox='0 0 9 9'><path d='M0 0 L1 1'/></svg></html>", Tsvgstatus::notsvg,
       "no SVG drawing"},
      {"<svg><path d='M0 0 L1 1'/></svg>", Tsvgstatus::noheight, "no viewBox and no height"},
      {"<svg width='10' height='100%'><path d='M0 0 L1 1'/></svg>", Tsvgstatus::noheight,
       "no height in absolute units"},
      {"<svg width='10' height='-5'><path d='M0 0 L1 1'/></svg>", Tsvgstatus::noheight,
       "height is zero or less"},
      {"<svg viewBox='0 0 9 0'><path d='M0 0 L1 1'/></svg>", Tsvgstatus::noheight,
       "viewBox has a width below zero or a height of zero or less"},
      {"<svg viewBox='0 0 10 -10'><path d='M0 0 L1 1'/></svg>", Tsvgstatus::noheight,
       "viewBox has a width below zero or a height of zero or less"},
      {"<svg viewBox='0 0 9'><path d='M0 0 L1 1'/></svg>", Tsvgstatus::baddata, "viewBox"},
      {"<svg viewBox='0 0 9 9'><g/></svg>", Tsvgstatus::noshapes, "holds no shapes"},
      {"<svg viewBox='0 0 9 9'><rect width='9' height='9' fill='none'/><line x2='9' y2='9'/>"
       "<path d='M0 0 L5 5' stroke='#000' stroke-opacity='0'/></svg>",
       Tsvgstatus::noshapes, "paints nothing"},
      // Shapes hidden or of opacity 0, some only through a use, are shapes painting nothing.
      {"<svg viewBox='0 0 9 9'><rect width='9' height='9' opacity='0'/>"
       "<g display='none'><g><path d='M0 0 L5 5 L0 5 Z'/></g></g></svg>",
       Tsvgstatus::noshapes, "paints nothing"},
      {"<svg viewBox='0 0 9 9'><defs><symbol id='s' opacity='0'><circle r='4'/></symbol></defs>"
       "<use href='#s'/></svg>",
       Tsvgstatus::noshapes, "paints nothing"},
      {"<svg viewBox='0 0 9 9'><g display='none'><g/></g></svg>", Tsvgstatus::noshapes,
       "holds no shapes"},
      {"<svg viewBox='0 0 100000 100000'><rect width='10' height='10'/></svg>",
       Tsvgstatus::toosmall, "all round to nothing"},
      {manypoints, Tsvgstatus::toomany, "more points"},
      {manycontours, Tsvgstatus::toomany, "more points"},
      {"<svg viewBox='0 0 9 9'><g id='a'><use href='#b'/></g><g id='b'><use href='#a'/></g>"
       "</svg>",
       Tsvgstatus::badrefs, "refer to one another in a loop"},
      {"<svg viewBox='0 0 9 9'><g id='a'><rect width='1' height='1'/><use href='#a'/></g></svg>",
       Tsvgstatus::badrefs, "loop"},
      {manyuses, Tsvgstatus::badrefs, "more than 1,000,000 elements"},
      {chain, Tsvgstatus::badrefs, "more than 200 deep"},
      {"<svg viewBox='0 0 9 9'><path d='M0 0 L100000 0 L0 1'/></svg>", Tsvgstatus::outofrange,
       "beyond"},
      {"<svg viewBox='0 0 9 1e-300'><path d='M0 0 L1 1 L0 1'/></svg>", Tsvgstatus::outofrange, ""},
      {"<svg viewBox='0 0 9 9'><path d='M0 0 L1e300 1 L0 1'/></svg>", Tsvgstatus::outofrange, ""},
      {"<svg viewBox='0 0 9 9'><g transform='scale(1e308)'><path transform='scale(1e308)' "
       "d='M0 0 L1 1 L0 1'/></g></svg>",
       Tsvgstatus::outofrange, ""},
  };
  for (const Case &c : cases) {
    const Tsvgresult r = readtext(c.svg);
    EXPECT_EQ(r.status, c.status) << c.svg.substr(0, 80) << ": " << r.message;
    EXPECT_TRUE(r.contours.empty());
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
    // One line number at most.
    EXPECT_EQ(r.message.find("line", r.message.find("line") + 1), std::string::npos) << r.message;
  }
  // Malformed numbers, path data, points and transforms.
  for (const char *d :
       {"L0 0", "0 0", "M0", "M0 0 L1", "M0 0 Lx 1", "M0 0 L1e400 0", "M0 0 Linf 0", "M0 0 LNaN 0",
        "M0 0 L1,,2", "M0 0 A5 5 0 2 1 9 9", "M0 0 B1 1", "M0 0 L0x10 1", "M0 0 z 5 5"})
    EXPECT_EQ(path(d).status, Tsvgstatus::baddata) << d;
  for (const char *shape :
       {R"(<polygon points="0 0 1"/>)", R"~(<g transform="rotate(1 2)"><circle r="1"/></g>)~",
        R"~(<g transform="skew(1)"><circle r="1"/></g>)~",
        R"(<g transform="scale(1"><circle r="1"/></g>)", R"(<circle r="1em"/>)",
        R"(<rect width="1e999" height="1"/>)"}) {
    const Tsvgresult r = drawing(shape);
    EXPECT_EQ(r.status, Tsvgstatus::baddata) << shape;
    EXPECT_NE(r.message.find("malformed"), std::string::npos) << r.message;
  }
}

TEST(SvgImport, NumbersReadTheSameInADecimalCommaLocale) {
  DecimalCommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale";
  const Tsvgresult r = path("M0.5 1.25 L10,20 L20,0");
  ASSERT_EQ(r.status, Tsvgstatus::imported) << r.message;
  EXPECT_TRUE(near(r.contours[0].start, {0.5, 998.75}));
  EXPECT_TRUE(near(r.contours[0].segments[0].end, {10, 980}));
}

TEST(SvgImport, ContoursBecomeARecordsContours) {
  static Tnodes rec;
  clearnodes(rec);
  rec.pscurves = true;
  // A closed curve, a triangle, and what rounding shrinks to nothing.
  const Tsvgresult r = path(
      "M100 100 C100 200 300 200 300 100 L300 100.2 Z M10 10 L20.4 10 L10 0 M0 0 L0.4 0.2 "
      "L0 0.4 Z");
  ASSERT_EQ(r.status, Tsvgstatus::imported) << r.message;
  ASSERT_EQ(r.contours.size(), 3u);
  ASSERT_TRUE(svgtooutline(r.contours, rec));
  ASSERT_EQ(rec.ncontours, 2);
  // Closed: the curve, the line back, a closing repeat of the first point.
  ASSERT_EQ(rec.ccount[1], 3);
  const int f = rec.cstart[1];
  EXPECT_TRUE(samepoint(rec.pt[f], TPoint{100, 900}));
  EXPECT_TRUE(samepoint(rec.pt2[f], TPoint{0, -100}));
  EXPECT_TRUE(samepoint(rec.pt[f + 1], TPoint{300, 900}));
  EXPECT_TRUE(samepoint(rec.pt3[f + 1], TPoint{0, -100}));
  EXPECT_TRUE(iszero(rec.pt2[f + 1]));
  EXPECT_TRUE(samepoint(rec.pt[f + 2], rec.pt[f]));
  EXPECT_TRUE(samepoint(rec.pt2[f + 2], rec.pt2[f]));
  EXPECT_TRUE(contourclosed(rec, 1));
  ASSERT_EQ(rec.ccount[2], 4);
  EXPECT_TRUE(contourclosed(rec, 2));
  // Counter-clockwise as read; clockwise, the TrueType way, when asked.
  EXPECT_GT(contourarea(r.contours[1]), 0);
  clearnodes(rec);
  rec.pscurves = true;
  ASSERT_TRUE(svgtooutline(r.contours, rec, true));
  EXPECT_TRUE(samepoint(rec.pt[rec.cstart[1]], TPoint{100, 900}));
  EXPECT_TRUE(samepoint(rec.pt[rec.cstart[1] + 1], TPoint{300, 900}));
  EXPECT_TRUE(samepoint(rec.pt2[rec.cstart[1]], TPoint{0, 0}));
  EXPECT_TRUE(samepoint(rec.pt3[rec.cstart[1] + 1], TPoint{0, 0}));
  EXPECT_TRUE(samepoint(rec.pt2[rec.cstart[1] + 1], TPoint{0, -100}));

  // No room: the record stays as it was.
  clearnodes(rec);
  rec.pscurves = true;
  for (int k = 0; k < int(maxpoints) - 2; ++k) ASSERT_TRUE(addpoint(rec, 1, k, 0, {}, {}));
  const int before = rec.npoints;
  EXPECT_FALSE(svgtooutline(r.contours, rec));
  EXPECT_EQ(rec.ncontours, 1);
  EXPECT_EQ(int(rec.npoints), before);
}

// ---- What the glyph covers ----

// The nonzero fill of contours in font units, sampled every step units over the em (1000 high
// on the descender 0, as wide as given): the area it covers and the lowest winding met.
struct Coverage {
  double area = 0;
  int lowest = 0;
};

Coverage coverage(const std::vector<Tsvgcontour> &contours, double width = 1000, double step = 2) {
  std::vector<std::vector<Tsvgpoint>> polys;
  for (const Tsvgcontour &c : contours) {
    std::vector<Tsvgpoint> poly;
    Tsvgpoint p0 = c.start;
    for (const Tsvgsegment &s : c.segments) {
      for (int k = 1; k <= (s.curve ? 32 : 1); ++k)
        poly.push_back(bezier(p0, s, k / (s.curve ? 32.0 : 1.0)));
      p0 = s.end;
    }
    polys.push_back(poly);
  }
  Coverage cov;
  for (double y = step / 2; y < 1000; y += step) {
    // Where the row crosses the edges, each upward edge winding the points left of it once.
    std::vector<std::pair<double, int>> xs;
    int right = 0;  // the winding left of every crossing
    for (const std::vector<Tsvgpoint> &poly : polys)
      for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
        const Tsvgpoint a = poly[i], b = poly[(i + 1) % n];
        if ((a.y <= y) == (b.y <= y)) continue;
        const int up = a.y <= y ? 1 : -1;
        xs.push_back({a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), up});
        right += up;
      }
    std::sort(xs.begin(), xs.end());
    std::size_t k = 0;
    int w = right;
    for (double x = step / 2; x < width; x += step) {
      for (; k < xs.size() && xs[k].first <= x; ++k) w -= xs[k].second;
      cov.lowest = std::min(cov.lowest, w);
      if (w != 0) cov.area += step * step;
    }
  }
  return cov;
}

std::string readfile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// ---- Where the ink lies ----
//
// What a drawing of the table paints, as a renderer fills it, written down here independently
// of the reader: regions in drawing units (100 x 100, y down), each its polygons filled by the
// nonzero or the even-odd rule, the ink their union. The glyph's contours and that ink are
// sampled on the same grid and must agree everywhere but within a hair of the ink's edges.

using Poly = std::vector<Tsvgpoint>;

struct Region {
  std::vector<Poly> polys;
  bool evenodd = false;
};
using Ink = std::vector<Region>;

Region rect(double x, double y, double w, double h) {
  return {{{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}}};
}

Region disc(double cx, double cy, double r) {
  Poly p;
  for (int k = 0; k < 360; ++k)
    p.push_back({cx + r * std::cos(k * std::numbers::pi / 180),
                 cy + r * std::sin(k * std::numbers::pi / 180)});
  return {{p}};
}

Region polygon(std::vector<Tsvgpoint> points) { return {{std::move(points)}}; }

// The regions' polygons together, filled by the even-odd rule.
Region evenodd(std::initializer_list<Region> parts) {
  Region r{{}, true};
  for (const Region &p : parts) r.polys.insert(r.polys.end(), p.polys.begin(), p.polys.end());
  return r;
}

Tsvgpoint unit(Tsvgpoint d) { return (1 / std::hypot(d.x, d.y)) * d; }
Tsvgpoint normal(Tsvgpoint d) { return Tsvgpoint{-d.y, d.x}; }

// The stroke of the line from a to b with butt ends, width w.
Region leg(Tsvgpoint a, Tsvgpoint b, double w) {
  const Tsvgpoint n = (w / 2) * normal(unit(b - a));
  return polygon({a + n, b + n, b - n, a - n});
}

// The join at v of the lines from a and to b, width w: the bevel's triangle, or with the miter's
// tip.
Region join(Tsvgpoint a, Tsvgpoint v, Tsvgpoint b, double w, bool mitered) {
  const Tsvgpoint u1 = unit(v - a), u2 = unit(b - v);
  // The outer side: where the path turns away from.
  const double side = (u1.x * u2.y - u1.y * u2.x) > 0 ? -1 : 1;
  const Tsvgpoint p1 = v + (side * w / 2) * normal(u1), p2 = v + (side * w / 2) * normal(u2);
  if (!mitered) return polygon({v, p1, p2});
  // The tip: where the outer edges meet.
  const double t = ((p2.x - p1.x) * u2.y - (p2.y - p1.y) * u2.x) / (u1.x * u2.y - u1.y * u2.x);
  return polygon({v, p1, p1 + t * u1, p2});
}

// A cubic path: its start, then the two controls and the end of each segment, as points
// closely spaced along it with the length run at each.
struct Along {
  Poly points;
  std::vector<double> run;
};

Along along(const std::vector<double> &xy) {
  Along a{{{xy[0], xy[1]}}, {0}};
  for (std::size_t k = 2; k + 5 < xy.size(); k += 6) {
    const Tsvgpoint p0 = a.points.back();
    const Tsvgsegment s{true, {xy[k], xy[k + 1]}, {xy[k + 2], xy[k + 3]}, {xy[k + 4], xy[k + 5]}};
    for (int j = 1; j <= 20000; ++j) {
      const Tsvgpoint q = bezier(p0, s, j / 20000.0), last = a.points.back();
      a.run.push_back(a.run.back() + std::hypot(q.x - last.x, q.y - last.y));
      a.points.push_back(q);
    }
  }
  return a;
}

// The path as one polygon, filled by the nonzero rule (a fill closes it).
Region filled(const std::vector<double> &xy) { return {{along(xy).points}}; }

// The butt-ended stroke of width w of the dashes of a cubic path (the pattern from its start;
// none: the whole path), as the area the path's normals sweep, a thin piece at a time.
Ink dashed(const std::vector<double> &xy, double w, const std::vector<double> &pattern = {}) {
  const Along a = along(xy);
  auto on = [&](double at) {
    if (pattern.empty()) return true;
    double total = 0;
    for (double d : pattern) total += d;
    at = std::fmod(at, total);
    for (std::size_t k = 0;; k = (k + 1) % pattern.size()) {
      if (at < pattern[k]) return k % 2 == 0;
      at -= pattern[k];
    }
  };
  // The normal at each point, shared by the pieces either side so that none leaves a gap.
  const std::size_t n = a.points.size();
  auto offset = [&](std::size_t k) {
    return (w / 2) * normal(unit(a.points[std::min(k + 1, n - 1)] - a.points[k ? k - 1 : 0]));
  };
  Ink ink;
  for (std::size_t k = 0; k + 1 < n; k += 4) {
    const std::size_t j = std::min(k + 4, n - 1);
    if (!on(0.5 * (a.run[k] + a.run[j]))) continue;
    const Tsvgpoint n0 = offset(k), n1 = offset(j);
    ink.push_back(
        polygon({a.points[k] + n0, a.points[j] + n1, a.points[j] - n1, a.points[k] - n0}));
  }
  return ink;
}

// Where the row at y crosses the polygons' edges, and the spans the rule fills.
std::vector<std::pair<double, double>> spans(const std::vector<Poly> &polys, bool evenodd,
                                             double y) {
  std::vector<std::pair<double, int>> xs;
  for (const Poly &poly : polys)
    for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
      const Tsvgpoint a = poly[i], b = poly[(i + 1) % n];
      if ((a.y <= y) == (b.y <= y)) continue;
      xs.push_back({a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), a.y <= y ? 1 : -1});
    }
  std::sort(xs.begin(), xs.end());
  std::vector<std::pair<double, double>> out;
  int w = 0;
  for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
    w += xs[k].second;
    if (evenodd ? w % 2 != 0 : w != 0) out.push_back({xs[k].first, xs[k + 1].first});
  }
  return out;
}

// Samples over the drawing, a side of `side`, each at the centre of its square.
constexpr int side = 400;
constexpr double pitch = 100.0 / side;

void mark(std::vector<char> &raster, int row, double from, double to) {
  const int a = std::max(0, int(std::ceil(from / pitch - 0.5)));
  const int b = std::min(side, int(std::ceil(to / pitch - 0.5)));
  for (int i = a; i < b; ++i) raster[std::size_t(row * side + i)] = 1;
}

std::vector<char> raster(const Ink &ink) {
  std::vector<char> r(side * side, 0);
  for (const Region &g : ink) {
    // Only the rows the region reaches.
    double top = HUGE_VAL, bottom = -HUGE_VAL;
    for (const Poly &p : g.polys)
      for (const Tsvgpoint &q : p) top = std::min(top, q.y), bottom = std::max(bottom, q.y);
    const int from = std::max(0, int(top / pitch - 1)),
              to = std::min(side, int(bottom / pitch + 1));
    for (int j = from; j < to; ++j)
      for (const auto &[a, b] : spans(g.polys, g.evenodd, (j + 0.5) * pitch)) mark(r, j, a, b);
  }
  return r;
}

// The glyph's nonzero fill, its contours placed back on the drawing (an em of 1000 spans 100).
std::vector<char> raster(const std::vector<Tsvgcontour> &contours) {
  std::vector<Poly> polys;
  for (const Tsvgcontour &c : contours) {
    Poly poly;
    Tsvgpoint p0 = c.start;
    for (const Tsvgsegment &s : c.segments) {
      for (int k = 1; k <= (s.curve ? 32 : 1); ++k) {
        const Tsvgpoint q = bezier(p0, s, k / (s.curve ? 32.0 : 1.0));
        poly.push_back({q.x / 10, (1000 - q.y) / 10});
      }
      p0 = s.end;
    }
    polys.push_back(poly);
  }
  std::vector<char> r(side * side, 0);
  for (int j = 0; j < side; ++j)
    for (const auto &[a, b] : spans(polys, false, (j + 0.5) * pitch)) mark(r, j, a, b);
  return r;
}

// The samples where the glyph's ink and the drawing's differ farther than `slack` samples from
// the drawing's edges, and the first of them.
::testing::AssertionResult inkwhere(const std::vector<char> &got, const std::vector<char> &want,
                                    int slack) {
  int wrong = 0;
  Tsvgpoint first;
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      const char w = want[std::size_t(j * side + i)];
      if (got[std::size_t(j * side + i)] == w) continue;
      bool edge = false;
      for (int dj = -slack; dj <= slack && !edge; ++dj)
        for (int di = -slack; di <= slack && !edge; ++di) {
          const int y = j + dj, x = i + di;
          edge = x >= 0 && y >= 0 && x < side && y < side && want[std::size_t(y * side + x)] != w;
        }
      if (edge) continue;
      if (wrong++ == 0) first = {(i + 0.5) * pitch, (j + 0.5) * pitch};
    }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << wrong << " samples misplaced, the first at " << first.x << ", " << first.y;
}

TEST(SvgImport, TheGlyphCoversWhatTheDrawingPaints) {
  constexpr double pi = std::numbers::pi;
  // The chevrons of the join drawings: legs of width 16 meeting at 15.3 degrees either side of
  // the upright, so the miter reaches 3.8 half widths from the corner.
  const Tsvgpoint l0{12, 95}, l1{27, 40}, l2{42, 95}, r0{58, 95}, r1{73, 40}, r2{88, 95};
  auto chevron = [](Tsvgpoint a, Tsvgpoint v, Tsvgpoint b, bool mitered) {
    return Ink{leg(a, v, 16), leg(v, b, 16), join(a, v, b, 16, mitered)};
  };
  auto both = [](Ink a, const Ink &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  Ink dots;
  for (double y : {30, 70})
    for (double x = 10; x <= 90; x += 20) dots.push_back(disc(x, y, 5));
  Ink diamonds;
  for (int k = 0; k < 6; ++k) {
    const double c = 10 + k * 20 / std::numbers::sqrt2, h = 5 * std::numbers::sqrt2;
    diamonds.push_back(polygon({{c, c - h}, {c + h, c}, {c, c + h}, {c - h, c}}));
  }
  const Tsvgpoint star[5] = {
      {50, 5}, {76.4503, 86.4058}, {7.2025, 36.0942}, {92.7975, 36.0942}, {23.5497, 86.4058}};
  const Region pentagram = polygon({star[0], star[1], star[2], star[3], star[4]});
  // The path of stroke-dash-curve.svg, its S commands written out.
  const std::vector<double> wave = {5,  50, 23, -8, 5,   108, 23,  50,  41, -8, 41,
                                    -8, 41, 50, 41, 108, 59,  108, 59,  50, 59, -8,
                                    77, -8, 77, 50, 77,  108, 95,  108, 95, 50};
  // Each drawing 100 x 100 on an em of 1000: areas in drawing units (x 100 in font units); -1
  // where only the ink is measured.
  struct Case {
    const char *name;
    int contours;
    double area;
    Ink ink;
  } cases[] = {
      {"frame", 1, 60 * 60, {rect(20, 20, 60, 60)}},
      {"evenodd-same",
       2,
       80 * 80 - 40 * 40,
       {evenodd({rect(10, 10, 80, 80), rect(30, 30, 40, 40)})}},
      {"evenodd-nested",
       3,
       80 * 80 - 50 * 50 + 20 * 20,
       {evenodd({rect(10, 10, 80, 80), rect(25, 25, 50, 50), rect(40, 40, 20, 20)})}},
      {"cross", 2, 100 * 100, {rect(0, 0, 100, 100)}},
      {"overlap", 2, 2936.149, {disc(40, 50, 25), disc(60, 50, 25)}},
      {"nonzero-disjoint",
       3,
       2 * 30 * 30 + 60 * 10 - 2 * 20 * 10,
       {rect(10, 10, 30, 30), rect(60, 10, 30, 30), rect(20, 20, 60, 10)}},
      {"use-defs", 2, 2 * 30 * 30, {rect(10, 10, 30, 30), rect(60, 60, 30, 30)}},
      {"symbol", 1, 20 * 40, {rect(10, 10, 20, 40)}},
      {"hidden", 1, 20 * 20, {rect(10, 10, 20, 20)}},
      {"switch", 1, 30 * 30, {rect(10, 10, 30, 30)}},
      {"stroke-line", 1, 60 * 10, {rect(20, 45, 60, 10)}},
      {"stroke-round",
       1,
       60 * 10 + pi * 5 * 5,
       {rect(20, 45, 60, 10), disc(20, 50, 5), disc(80, 50, 5)}},
      {"stroke-circle",
       2,
       pi * (35 * 35 - 25 * 25),
       {evenodd({disc(50, 50, 35), disc(50, 50, 25)})}},
      {"fill-and-stroke", 3, 60 * 60, {rect(20, 20, 60, 60)}},
      {"stroke-mirrored", 2, 2 * 60 * 10, {rect(20, 45, 60, 10), rect(20, 15, 60, 10)}},
      {"stroke-dashed",
       7,
       2 * 30 * 10,
       {rect(20, 25, 10, 10), rect(40, 25, 10, 10), rect(60, 25, 10, 10), rect(20, 65, 5, 10),
        rect(35, 65, 10, 10), rect(55, 65, 10, 10), rect(75, 65, 5, 10)}},
      {"styles",
       3,
       70 * 70 - 50 * 50 + pi * 10 * 10,
       {evenodd({rect(15, 15, 70, 70), rect(25, 25, 50, 50)}), disc(50, 50, 10)}},
      // Contours that cross themselves or one another, cut into loops that do not.
      {"bowtie", 2, 2 * 80 * 40 / 2, {polygon({{10, 10}, {90, 90}, {90, 10}, {10, 90}})}},
      {"pentagram-nonzero", 2, 2273.204, {pentagram}},             // the star
      {"pentagram-evenodd", 2, 1570.745, {evenodd({pentagram})}},  // less its inner pentagon
      {"saltire", 5, 100 * 100, {rect(0, 0, 100, 100)}},
      {"disc-across", 3, 100 * 100, {rect(0, 0, 100, 100)}},
      {"crossing-loop", -1, -1, {filled({17, 93, 79, 37, 26, 94, 68, 28, 6, 28, 71, 28, 70, 28})}},
      // Discs that only touch stay discs.
      {"discs-touching",
       4,
       4 * pi * 20 * 20,
       {disc(30, 25, 20), disc(70, 25, 20), disc(30, 75, 20), disc(70, 75, 20)}},
      {"nonzero-holes",
       -1,
       2 * (40 * 40 - 20 * 20) + 40 * 40,
       {evenodd({rect(5, 5, 40, 40), rect(15, 15, 20, 20)}),
        evenodd({rect(55, 5, 40, 40), rect(65, 15, 20, 20)}), rect(30, 55, 40, 40)}},
      // Pieces drawn over one another: a hole sharing edges with its outer contour, contours
      // drawn twice, lines and arcs alike, as the fill rule counts them.
      {"evenodd-shared",
       1,
       80 * 80 - 40 * 40,
       {evenodd({rect(10, 10, 80, 80), rect(50, 10, 40, 40)})}},
      {"drawn-twice", 2, 30 * 30 + pi * 7 * 7, {rect(60, 10, 30, 30), disc(75, 75, 7)}},
      {"shared-edges",
       -1,
       4 * 10 * 10 + 10 * 40 + 40 * 40 - 20 * 20 + 40 * 40,
       {rect(15, 5, 10, 10), rect(5, 15, 10, 10), rect(25, 15, 10, 10), rect(15, 25, 10, 10),
        rect(70, 5, 10, 40), evenodd({rect(5, 55, 40, 40), rect(25, 55, 20, 20)}),
        rect(55, 55, 40, 40)}},
      // Caps, joins, miter limits and dashes.
      {"stroke-square", -1, -1, {rect(20, 20, 20, 70), rect(20, 20, 70, 20)}},
      {"stroke-joins", -1, -1, both(chevron(l0, l1, l2, false), chevron(r0, r1, r2, true))},
      {"stroke-miterlimit", -1, -1, both(chevron(l0, l1, l2, false), chevron(r0, r1, r2, true))},
      {"stroke-dash-odd",
       -1,
       -1,
       {rect(5, 40, 20, 20), rect(35, 40, 5, 20), rect(60, 40, 10, 20), rect(75, 40, 20, 20)}},
      {"stroke-dots", 10, 10 * pi * 5 * 5, dots},
      {"stroke-dash-curve", -1, -1, dashed(wave, 4, {12, 8})},
      // The first and last dashes of closed shapes meet in the corner at the start, as the
      // others do; a closed subpath without length is a dot where the pattern starts on.
      {"stroke-dash-closed",
       -1,
       -1,
       {rect(7, 7, 13, 6), rect(7, 7, 6, 13), rect(40, 7, 13, 6), rect(47, 7, 6, 13),
        rect(47, 40, 6, 13), rect(40, 47, 13, 6), rect(7, 47, 13, 6), rect(7, 40, 6, 13),
        leg({63, 14}, {60, 10}, 4), leg({60, 10}, {60, 15}, 4),
        join({63, 14}, {60, 10}, {60, 15}, 4, true), rect(75, 48, 10, 4)}},
      {"stroke-dash-dot", 1, pi * 5 * 5, {disc(30, 50, 5)}},
      // Dash boundaries exactly on corners: along the axes, a dash ending on a corner or
      // starting on one turns it with the miter, and the last dash ending at the start meets the
      // first; slanted, one ending on a corner ends there, one starting on a corner turns it.
      {"stroke-dash-corners",
       -1,
       -1,
       {rect(6, 6, 24, 8), rect(6, 10, 8, 20), rect(40, 6, 20, 8), rect(70, 6, 20, 8),
        rect(90, 6, 4, 4), rect(86, 20, 8, 20), rect(86, 50, 8, 20), rect(86, 80, 8, 14),
        rect(80, 86, 14, 8), rect(50, 86, 20, 8), rect(20, 86, 20, 8), rect(6, 70, 8, 20),
        rect(6, 90, 4, 4), rect(6, 40, 8, 20)}},
      {"stroke-dash-start",
       -1,
       -1,
       {rect(6, 1, 24, 8), rect(6, 5, 8, 20), rect(40, 1, 20, 8), rect(70, 1, 19, 8),
        rect(81, 5, 8, 5), rect(81, 20, 8, 20), rect(81, 50, 8, 20), rect(81, 80, 8, 14),
        rect(75, 86, 14, 8), rect(45, 86, 20, 8), rect(15, 86, 20, 8), rect(6, 65, 8, 20),
        rect(6, 35, 8, 20)}},
      {"stroke-dash-triangle",
       -1,
       -1,
       {leg({10, 90}, {50, 90}, 6), leg({90, 70}, {90, 30}, 6), leg({42, 66}, {10, 90}, 6),
        join({42, 66}, {10, 90}, {50, 90}, 6, true)}},
      {"stroke-dash-polygon",
       -1,
       -1,
       {leg({10, 90}, {40, 90}, 4), leg({50, 90}, {68, 66}, 4),
        join({10, 90}, {50, 90}, {74, 58}, 4, true), leg({74, 58}, {74, 28}, 4),
        join({50, 90}, {74, 58}, {74, 18}, 4, true), leg({74, 18}, {50, 36}, 4),
        join({74, 58}, {74, 18}, {10, 66}, 4, true), leg({42, 42}, {18, 60}, 4),
        leg({10, 66}, {10, 90}, 4), join({74, 18}, {10, 66}, {10, 90}, 4, true),
        join({10, 66}, {10, 90}, {50, 90}, 4, true)}},
      {"stroke-dash-polygon-ends",
       -1,
       -1,
       {leg({22.8, 43.6}, {10, 34}, 4), join({22.8, 43.6}, {10, 34}, {10, 10}, 4, true),
        leg({10, 34}, {10, 10}, 4), join({10, 34}, {10, 10}, {50, 10}, 4, true),
        leg({10, 10}, {50, 10}, 4), leg({74, 54}, {74, 82}, 4),
        join({74, 54}, {74, 82}, {10, 34}, 4, true), leg({74, 82}, {64.4, 74.8}, 4)}},
      // Square caps on dashes of no length turn with the line: diamonds.
      {"stroke-dash-squares", 6, 6 * 10 * 10, diamonds},
      // Copies of one square past the crossing search's bound: an even number cancel.
      {"fill-copies", 1, 30 * 30, {rect(60, 60, 30, 30)}},
      {"stroke-scaled", -1, -1, dashed({10, 47, 65, 47, 65, 53, 10, 53}, 40)},
      // Painting: hidden strokes, currentColor, a switch's languages; use and symbols placed.
      {"stroke-hidden", -1, -1, {rect(10, 10, 30, 30)}},
      {"current-color", -1, -1, {rect(10, 60, 30, 30), rect(60, 60, 30, 30)}},
      {"switch-language", -1, -1, {rect(10, 60, 30, 30)}},
      {"use-place", -1, -1, {rect(10, 60, 20, 20), rect(70, 20, 20, 20)}},
      {"use-fit", -1, -1, {rect(15, 10, 10, 20), rect(60, 0, 20, 40)}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = testdatadir() + "/svg/table/" + c.name + ".svg";
    const std::string svg = readfile(file);
    ASSERT_FALSE(svg.empty()) << file;
    const Tsvgresult r = readtext(svg);
    ASSERT_EQ(r.status, Tsvgstatus::imported) << r.message;
    if (c.contours >= 0) {
      EXPECT_EQ(r.contours.size(), std::size_t(c.contours));
    }
    for (const Tsvgcontour &k : r.contours) {
      EXPECT_TRUE(k.closed);
      // Every contour ends on its start.
      EXPECT_TRUE(near(k.segments.back().end, k.start, 0));
    }
    const Coverage cov = coverage(r.contours);
    if (c.area >= 0) {
      EXPECT_NEAR(cov.area / 100, c.area, c.area * 0.01);
    }
    // Every painted area winds the same way: nothing cancels.
    EXPECT_EQ(cov.lowest, 0);
    // The ink lies where the drawing puts it, within half a drawing unit of its edges.
    EXPECT_TRUE(inkwhere(raster(r.contours), raster(c.ink), 1));
  }
}

TEST(SvgImport, PastTheCrossingSearchsBoundTheFillRuleStillHolds) {
  // Contours in one path, more meeting points among them than the search follows.
  auto repeated = [](const std::string &d, int n) {
    std::string all;
    for (int k = 0; k < n; ++k) all += d;
    return all;
  };
  std::string sharing, lattice;
  for (int k = 0; k < 18; ++k) sharing += "M0 0h" + std::to_string(100 + 10 * k) + "v100H0z";
  for (int k = 0; k < 40; ++k) {
    const std::string at = std::to_string(100 + 20 * k);
    lattice += "M100 " + at + "h800v10h-800z M" + std::to_string(105 + 20 * k) + " 50h10v900h-10z";
  }
  const std::string square = "M100 100h300v300h-300z", back = "M100 100v300h300v-300z";
  struct Case {
    std::string path;
    Tsvgstatus status;
    std::size_t contours;
    const char *says;
  } cases[] = {
      // Copies cancel in pairs under even-odd, one each way round under nonzero.
      {"fill-rule=\"evenodd\" d=\"" + repeated(square, 18), Tsvgstatus::noshapes, 0,
       "paints nothing"},
      {"fill-rule=\"evenodd\" d=\"" + repeated(square, 17), Tsvgstatus::imported, 1, ""},
      {"d=\"" + repeated(square + back, 9), Tsvgstatus::noshapes, 0, "paints nothing"},
      {"d=\"" + repeated(square, 18), Tsvgstatus::imported, 1, ""},
      // Edges over one another that are not copies: turned as wholes they would paint
      // stripes the rule leaves out.
      {"fill-rule=\"evenodd\" d=\"" + sharing, Tsvgstatus::toointricate, 0, "too intricate"},
      // Crossings alone are turned as wholes, as before.
      {"d=\"" + lattice, Tsvgstatus::imported, 80, ""},
  };
  for (const Case &c : cases) {
    const Tsvgresult r = drawing("<path " + c.path + "\"/>");
    EXPECT_EQ(r.status, c.status) << c.path.substr(0, 60) << ": " << r.message;
    EXPECT_EQ(r.contours.size(), c.contours) << c.path.substr(0, 60);
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
  }
}

TEST(SvgImport, ShapesUnderMasksAndClipPathsComeInWholeWithAWord) {
  const std::string defs = R"~(<defs><mask id="m"><rect width="5" height="5" fill="#fff"/></mask>)~"
                           R"~(<clipPath id="c"><rect width="5" height="5"/></clipPath></defs>)~";
  struct Case {
    const char *body, *notice;
  } cases[] = {
      {R"~(<path d="M0 0h24v24H0z" mask="url(#m)"/>)~",
       "The drawing's masks are not applied: 1 shape under a mask came in whole, unmasked and "
       "unclipped."},
      {R"~(<g clip-path="url(#c)"><rect width="9" height="9"/><circle r="3" cx="50" cy="50"/></g>)~",
       "The drawing's clip paths are not applied: 2 shapes under a clip path came in whole"},
      {R"~(<style>.k{mask:url(#m)}</style><rect class="k" width="9" height="9"/>)~"
       R"~(<rect style="clip-path: url('#c')" x="20" width="9" height="9"/>)~",
       "masks and clip paths are not applied: 2 shapes under them came in whole"},
      {R"~(<rect clip-path="circle(5px)" width="9" height="9"/>)~", "1 shape under a clip path"},
      // A mask of no element of the drawing, none, and a masked shape that paints nothing.
      {R"~(<rect mask="url(#nowhere)" width="9" height="9"/>)~", ""},
      {R"~(<g mask="none"><rect clip-path="none" width="9" height="9"/></g>)~", ""},
      {R"~(<rect mask="url(#m)" fill="none" width="9" height="9"/><rect width="9" height="9"/>)~",
       ""},
  };
  for (const Case &c : cases) {
    const Tsvgresult r = drawing(defs + c.body);
    ASSERT_EQ(r.status, Tsvgstatus::imported) << c.body << r.message;
    EXPECT_FALSE(r.contours.empty());
    if (*c.notice == 0)
      EXPECT_EQ(r.notice, "") << c.body;
    else
      EXPECT_NE(r.notice.find(c.notice), std::string::npos) << c.body << ": " << r.notice;
  }
}

TEST(SvgImport, ADrawingThatFitsAGlyphOnlyUncutIsReadUncut) {
  // Pentagrams under nonzero: cut, each is its outline and its inner pentagon; as drawn, one
  // contour. 600 take 1,200 contours cut, more than a glyph holds.
  auto stars = [](int n) {
    std::string body;
    for (int i = 0; i < n; ++i)
      body += "<path d=\"M" + std::to_string((i % 30) * 33 + 16) + " " +
              std::to_string((i / 30) * 33 + 1) + " l10 30 l-25 -19 h30 l-25 19 z\"/>";
    return drawing(body);
  };
  const Tsvgresult few = stars(100), many = stars(600);
  ASSERT_EQ(few.status, Tsvgstatus::imported) << few.message;
  EXPECT_EQ(few.contours.size(), 200u);
  ASSERT_EQ(many.status, Tsvgstatus::imported) << many.message;
  EXPECT_EQ(many.contours.size(), 600u);
}

TEST(SvgImport, PaintingPropertiesCascadeAndInherit) {
  // Each drawing paints the square 0..10 or nothing.
  struct Case {
    const char *body;
    bool paints;
  } cases[] = {
      {R"~(<rect width="10" height="10"/>)~", true},
      {R"~(<rect width="10" height="10" fill="none"/>)~", false},
      {R"~(<g fill="none"><rect width="10" height="10"/></g>)~", false},
      {R"~(<g fill="none"><rect width="10" height="10" fill="red"/></g>)~", true},
      {R"~(<g style="fill:none"><rect width="10" height="10" fill="inherit"/></g>)~", false},
      // The style attribute over a presentation attribute, !important over both.
      {R"~(<rect width="10" height="10" fill="none" style="fill:#123"/>)~", true},
      {R"~(<style>rect{fill:none}</style><rect width="10" height="10" fill="red"/>)~", false},
      {R"~(<style>rect{fill:none}</style><rect width="10" height="10" style="fill:red"/>)~", true},
      {R"~(<style>rect{fill:none!important}</style><rect width="10" height="10" style="fill:red"/>)~",
       false},
      // Specificity: id over class over type, later over earlier.
      {R"~(<style>#r{fill:red} .c{fill:none} rect{fill:none}</style>)~"
       R"~(<rect id="r" class="c" width="10" height="10"/>)~",
       true},
      {R"~(<style>.c{fill:none} rect{fill:red}</style><rect class="x c" width="10" height="10"/>)~",
       false},
      {R"~(<style>.c{fill:red} .c{fill:none}</style><rect class="c" width="10" height="10"/>)~",
       false},
      {R"~(<style>g .c{fill:none}</style><g><g><rect class="c" width="10" height="10"/></g></g>)~",
       false},
      {R"~(<style>svg > .c{fill:none}</style><g><rect class="c" width="10" height="10"/></g>)~",
       true},
      {R"~(<style>/* rect{fill:red} */ @media print { rect{fill:red} } *{fill:none}</style>)~"
       R"~(<rect width="10" height="10"/>)~",
       false},
      {R"~(<style><![CDATA[ .c > x, .c { fill: none } ]]></style><rect class="c" width="10" height="10"/>)~",
       false},
      // Selectors of other kinds are left out; a value that does not parse too.
      {R"~(<style>rect:hover{fill:none} rect[x]{fill:none}</style><rect width="10" height="10"/>)~",
       true},
      {R"~(<g fill="none"><rect width="10" height="10" fill-opacity="x" fill="1"/></g>)~", true},
      // Colours, paint servers and opacities.
      {R"~(<rect width="10" height="10" fill="rgba(0,0,0,0)"/>)~", false},
      {R"~(<rect width="10" height="10" fill="#0000"/>)~", false},
      {R"~(<rect width="10" height="10" fill="rgb(0 0 0 / 0%)"/>)~", false},
      {R"~(<rect width="10" height="10" fill="rgba(0,0,0,0.01)"/>)~", true},
      {R"~(<rect width="10" height="10" fill="currentColor"/>)~", true},
      // currentColor is the color where it is used.
      {R"~(<rect width="10" height="10" fill="currentColor" color="transparent"/>)~", false},
      {R"~(<g color="#0000"><rect width="10" height="10" fill="currentColor"/></g>)~", false},
      {R"~(<g fill="currentColor" color="transparent"><rect width="10" height="10" color="red"/></g>)~",
       true},
      {R"~(<rect width="10" height="10" fill="url(#missing) currentColor" color="transparent"/>)~",
       false},
      {R"~(<rect width="10" height="10" fill="none" stroke="currentColor" color="rgba(0,0,0,0)"/>)~",
       false},
      // A switch's child naming languages counts when English is among them.
      {R"~(<switch><rect width="10" height="10" systemLanguage="fr"/></switch>)~", false},
      {R"~(<switch><rect width="10" height="10" systemLanguage=""/></switch>)~", false},
      {R"~(<switch><rect width="10" height="10" systemLanguage="en,"/></switch>)~", false},
      {R"~(<switch><rect width="10" height="10" systemLanguage="english"/></switch>)~", false},
      {R"~(<switch><rect width="10" height="10" systemLanguage="fr, EN-us"/></switch>)~", true},
      {R"~(<switch><rect width="10" height="10" systemLanguage=" en "/></switch>)~", true},
      {R"~(<linearGradient id="g"/><rect width="10" height="10" fill="url(#g)"/>)~", true},
      {R"~(<rect width="10" height="10" fill="url(#missing)"/>)~", false},
      {R"~(<rect width="10" height="10" fill="url(#missing) red"/>)~", true},
      {R"~(<rect width="10" height="10" opacity="0.2" fill-opacity="50%"/>)~", true},
      {R"~(<rect width="10" height="10" style="opacity:0"/>)~", false},
      {R"~(<g visibility="hidden"><rect width="10" height="10" visibility="visible"/></g>)~", true},
      {R"~(<g visibility="hidden"><rect width="10" height="10"/></g>)~", false},
      {R"~(<g display="none"><rect width="10" height="10" display="inline"/></g>)~", false},
      // A use takes its properties to what it draws; display:none there hides it.
      {R"~(<defs><rect id="r" width="10" height="10"/></defs><use href="#r" fill="none"/>)~",
       false},
      {R"~(<defs><rect id="r" width="10" height="10" display="none"/></defs><use href="#r"/>)~",
       false},
      {R"~(<defs><rect id="r" width="10" height="10"/></defs><use href="other.svg#r"/>)~", false},
  };
  for (const Case &c : cases) {
    const Tsvgresult r = drawing(c.body);
    if (c.paints) {
      EXPECT_EQ(r.status, Tsvgstatus::imported) << c.body << ": " << r.message;
      EXPECT_EQ(r.contours.size(), 1u) << c.body;
    } else {
      EXPECT_EQ(r.status, Tsvgstatus::noshapes) << c.body;
    }
  }
}

TEST(SvgImport, AnAttributeOfSeveralMegabytesIsRead) {
  // An embedded picture as large as the reader takes, in one attribute.
  std::string svg = R"(<svg viewBox="0 0 10 10"><image href="data:image/png;base64,)";
  svg += std::string(11 << 20, 'A');
  svg += R"("/><rect width="5" height="5"/></svg>)";
  const Tsvgresult r = readtext(svg);
  EXPECT_EQ(r.status, Tsvgstatus::imported) << r.message;
  EXPECT_EQ(r.contours.size(), 1u);
}

}  // namespace
