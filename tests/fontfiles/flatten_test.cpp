/*
 * These tests check that composite glyphs are flattened correctly. First, decomposecomposite
 * expands composites built in a fixture font, and the resulting contours are compared with their
 * expected offset and mirrored points, including a glyph that names itself. Second, every
 * composite of installed real fonts is expanded and compared with point lists that a fontTools
 * script writes, each contour matched as a cyclic sequence. Both tests reuse the file-scope rec
 * and stored buffers and call resetallstate at start and end, so no test sees another's glyphs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fontfiles/flatten.h"
#include "fontfiles/sfntreader.h"
#include "glyphfixture.h"
#include "model/codec.h"
#include "model/glyphstore.h"
#include "model/tables.h"
#include "testsupport.h"

namespace {

Tnodes rec;  // static: half a megabyte
Tempglyph stored;

TEST(Flatten, SameAsTheExpansion) {
  resetallstate();
  TempTree tree;
  startfixturefont(tree.path(), 5);
  storesimpleglyph(1, {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}});
  storesimpleglyph(2, {{{0, 0}, {50, 80}, {100, 0}}});
  // A at (0,0) with an accent at (300,500), and the accent mirrored then moved right by 500.
  storecompositeglyph(3, {{1}, {2, 300, 500}, {2, 500, 0, 0x0082, {-0x4000, 0, 0, 0x4000}}});
  // Glyph 4 names itself as its first component, so its expansion can never complete.
  storecompositeglyph(4, {{4}, {1}});

  loadglyph(rec, stored, 3, true);
  // The third argument is the glyph ID plus one, here and in the oracle test.
  EXPECT_EQ(decomposecomposite(stored, rec, 4, allcomponents), Texpandresult::ok);
  ASSERT_EQ(rec.ncontours, 3);
  EXPECT_EQ(stored.ncontours, 3);
  EXPECT_EQ(rec.ncomponents, 3);
  auto pts = [](int c) {
    std::string s;
    for (const TPoint &p : contourpoints(rec, c)) s += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
    return s;
  };
  EXPECT_EQ(pts(1), "0,0 0,100 100,100 100,0 ");
  // The accent is offset by (300,500), so its point (50,80) lands at (350,580).
  EXPECT_EQ(pts(2), "300,500 350,580 400,500 ");
  // 0x4000 is 1.0 in the 2.14 format, so the matrix negates x. The accent becomes
  // (0,0),(-50,80),(-100,0), then moves by 500 to (500,0),(450,80),(400,0).
  EXPECT_EQ(pts(3), "500,0 450,80 400,0 ");

  // A self-referencing glyph is flattened as far as it can be and reported.
  loadglyph(rec, stored, 4, false);
  // The self-reference is skipped and reported as a cycle, so only glyph 1's contour is placed.
  EXPECT_EQ(decomposecomposite(stored, rec, 5, allcomponents), Texpandresult::cycle);
  EXPECT_EQ(rec.ncontours, 1);

  // Every point of contour 1 moves by (5,-5).
  offsetcontour(rec, 1, 5, -5);
  EXPECT_EQ(pts(1), "5,-5 5,95 105,95 105,-5 ");
  resetallstate();
}

// ---- Real fonts against fontTools ----

struct Oraclepoint {
  bool on;
  double x, y;
};
struct Oracleglyph {
  std::uint16_t id;
  bool transformed;
  std::vector<std::vector<Oraclepoint>> contours;
};

// A "G id t" line starts a glyph and a "C on,x,y …" line adds a contour to the latest glyph. A C
// line before any G, and any other tag, is ignored. An item sscanf cannot read keeps the zeros of
// its initialisation.
std::vector<Oracleglyph> readoracle(const std::string &path) {
  std::vector<Oracleglyph> glyphs;
  std::ifstream f(path);
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream in(line);
    std::string tag;
    in >> tag;
    if (tag == "G") {
      int id = 0, t = 0;
      in >> id >> t;
      glyphs.push_back({static_cast<std::uint16_t>(id), t != 0, {}});
    } else if (tag == "C" && !glyphs.empty()) {
      std::vector<Oraclepoint> c;
      std::string item;
      while (in >> item) {
        Oraclepoint p{};
        int on = 0;
        std::sscanf(item.c_str(), "%d,%lf,%lf", &on, &p.x, &p.y);
        p.on = on != 0;
        c.push_back(p);
      }
      glyphs.back().contours.push_back(c);
    }
  }
  return glyphs;
}

// Our contour as TrueType points equals theirs as a cyclic sequence. The buffer gives an
// all-off-curve contour an explicit on-curve start, which the file does not have.
bool samecontour(std::vector<Tttpoint> ours, const std::vector<Oraclepoint> &theirs, double tolerance) {
  bool anyon = false;
  for (const auto &p : theirs) anyon = anyon || p.on;
  if (!anyon) std::erase_if(ours, [](const Tttpoint &p) { return p.on; });
  const std::size_t n = theirs.size();
  if (ours.size() != n) return false;
  // Each rotation r is tried. For n = 3 and r = 1, ours[0] meets theirs[1], ours[1] meets
  // theirs[2], and ours[2] meets theirs[0].
  for (std::size_t r = 0; r < n; ++r) {
    bool same = true;
    for (std::size_t k = 0; k < n && same; ++k) {
      const Oraclepoint &t = theirs[(k + r) % n];
      same = ours[k].on == t.on && std::fabs(ours[k].x - t.x) <= tolerance && std::fabs(ours[k].y - t.y) <= tolerance;
    }
    if (same) return true;
  }
  // Two empty contours match; otherwise no rotation matched.
  return n == 0;
}

std::string describe(const std::vector<Tttpoint> &ours) {
  std::string s;
  for (const auto &p : ours) s += (p.on ? "on " : "off ") + std::to_string(p.x) + "," + std::to_string(p.y) + " ";
  return s;
}

class FlattenOracle : public ::testing::TestWithParam<std::tuple<const char *, int, const char *>> {};

TEST_P(FlattenOracle, ExpandedPointsEqualFontTools) {
  // Font numbers count from 1 within a collection and 0 means a single font, so the script gets 0
  // for both 0 and 1.
  const auto [fontpath, fontnumber, mode] = GetParam();
  if (!std::filesystem::exists(fontpath)) GTEST_SKIP() << "font not installed: " << fontpath;
  if (std::system("/usr/bin/python3 -c 'import fontTools' 2>/dev/null") != 0) GTEST_SKIP() << "no fontTools";
  const std::string data = testdatadir();
  TempTree tree;
  const std::string out = tree.file("oracle.txt");
  const std::string cmd = "/usr/bin/python3 '" + data + "/composites_oracle.py' '" + fontpath + "' " +
                          std::to_string(fontnumber > 0 ? fontnumber - 1 : 0) + " " + mode + " '" + out + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const std::vector<Oracleglyph> expected = readoracle(out);
  // Requiring more than 100 composites keeps a font with few or none from passing trivially.
  ASSERT_GT(expected.size(), 100u);

  resetallstate();
  ASSERT_TRUE(initglyphstore(tree.path()));
  ASSERT_TRUE(readfontfile(fontpath, static_cast<std::uint16_t>(fontnumber))) << "stage " << stage;

  int transformed = 0, failures = 0;
  for (const Oracleglyph &g : expected) {
    ASSERT_LT(g.id, numglyphs);
    ASSERT_TRUE(iscompositeglyph(g.id)) << g.id;
    loadglyph(rec, stored, g.id, false);
    ASSERT_EQ(decomposecomposite(stored, rec, g.id + 1, allcomponents), Texpandresult::ok) << g.id;
    transformed += g.transformed;
    // Glyphs with transformed components may differ by one unit per coordinate; all others must
    // match exactly.
    const double tolerance = g.transformed ? 1.0 : 0.0;
    bool ok = rec.ncontours == g.contours.size();
    for (std::size_t c = 0; ok && c < g.contours.size(); ++c)
      ok = samecontour(ttpoints(rec, int(c) + 1), g.contours[c], tolerance);
    // Every mismatch counts, but only the first five are described, each with at most three of its
    // contours.
    if (!ok && ++failures <= 5) {
      std::string msg = "glyph " + std::to_string(g.id) + ": " + std::to_string(rec.ncontours) + " contours, expected " +
                        std::to_string(g.contours.size());
      for (int c = 1; c <= rec.ncontours && c <= 3; ++c) msg += "\n  " + describe(ttpoints(rec, c));
      ADD_FAILURE() << msg;
    }
  }
  EXPECT_EQ(failures, 0);
  // In transformed mode, more than 100 of the compared glyphs must have carried a transform.
  if (std::string(mode) == "transformed") {
    EXPECT_GT(transformed, 100);
  }
  resetallstate();
}

INSTANTIATE_TEST_SUITE_P(
    RealFonts, FlattenOracle,
    ::testing::Values(std::make_tuple("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, "all"),
                      std::make_tuple("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", 0, "all"),
                      std::make_tuple("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 0, "all"),
                      // Many scaled and transformed components, font 1 of a collection.
                      std::make_tuple("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 1, "transformed")));

}  // namespace
