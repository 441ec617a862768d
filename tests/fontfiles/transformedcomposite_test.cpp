// A composite glyph rotated, stretched and skewed with the transform tools keeps its components,
// and the font saved as .ttf draws it, in FreeType, where the editor drew its contours
// transformed directly; ots-sanitize accepts the file.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "editor/currentglyph.h"
#include "editor/host.h"
#include "editor/paint.h"
#include "editor/toolstate.h"
#include "editor/transforms.h"
#include "fontfiles/fontglyphs.h"
#include "fontfiles/fontio.h"
#include "fontfiles/sfntreader.h"
#include "glyphfixture.h"
#include "model/encoding.h"
#include "model/glyphstore.h"
#include "model/names.h"
#include "model/outlinebuild.h"
#include "model/tables.h"
#include "testsupport.h"

namespace {

// The dialog in the shell's place: OK with the values of the case.
class Okhost final : public Tquiethost {
 public:
  double v1 = 0, v2 = 0;
  void transformdialog(std::int32_t) override {
    transformparams.value1 = v1;
    transformparams.value2 = v2;
    transformparams.apply = true;
  }
};

// Glyph IDs after the four of a new font.
enum : std::uint16_t { base = 4, composite = 5 };

double rad(double degrees) { return std::numbers::pi / 180 * degrees; }

Tnodes before;  // half a megabyte: static

}  // namespace

TEST(TransformedComposite, FreeTypeDrawsItWhereTheEditorDid) {
  const TPoint centre{250, 120};
  struct Case {
    std::int32_t tool;
    double v1, v2;
    Ttrans m;  // the transform, as x' = m0 x + m1 y, y' = m2 x + m3 y about the centre
  } cases[] = {
      {toolrotate,
       30,
       0,
       {std::cos(rad(30)), std::sin(rad(30)), -std::sin(rad(30)), std::cos(rad(30))}},
      {toolstretch, 150, 70, {1.5, 0, 0, 0.7}},
      {toolskew, 20, -10, {1, std::tan(rad(20)), std::tan(rad(10)), 1}},
  };
  for (const Case &k : cases) {
    resetallstate();
    TempTree tree;
    setencodingdatafolder(sourcedir() + "/data");
    initencodingtables();
    initlanguages();
    ASSERT_TRUE(initglyphstore(tree.path()));
    newfont(1000);
    for (int i = 0; i < 2; ++i) {
      appendemptyglyph();
      ++numglyphs;
    }
    storesimpleglyph(base, {{{0, 0}, {200, 0}, {200, 48}, {60, 300}}});
    storecompositeglyph(
        composite, {{base, 100, 50},
                    {base, -40, 300, compxy | comptwobytwo, {0x2000, 0x1000, -0x1000, 0x3000}}});
    Okhost host;
    host.v1 = k.v1;
    host.v2 = k.v2;
    seteditorhost(&host);
    setfontopen(true);
    curglyph = composite + 1;
    selectglyph(curglyph);
    copynodes(before, outline);
    downpos = centre;
    transformtool(k.tool);
    seteditorhost(nullptr);
    ASSERT_EQ(outline.ncomponents, 2);
    commitglyph(curglyph);
    const std::string file = tree.file("out.ttf");
    ASSERT_EQ(savefont(file, false, false), Tsaveresult::written) << "stage " << stage;
    const std::string ots = "ots-sanitize '" + file + "' /dev/null > /dev/null 2>&1";
    EXPECT_EQ(std::system(ots.c_str()), 0) << k.tool;

    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, file.c_str(), 0, &face), 0);
    ASSERT_EQ(FT_Load_Glyph(face, composite, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    const FT_Outline &o = face->glyph->outline;
    ASSERT_EQ(o.n_contours, 2);
    int p = 0;
    for (int c = 1; c <= 2; ++c) {
      for (TPoint q : contourpoints(before, c)) {
        ASSERT_LT(p, o.n_points);
        const TPoint want = transformpoint(q, k.m, centre);
        EXPECT_LE(std::abs(o.points[p].x - want.x), 1) << k.tool << " point " << p;
        EXPECT_LE(std::abs(o.points[p].y - want.y), 1) << k.tool << " point " << p;
        ++p;
      }
    }
    EXPECT_EQ(p, o.n_points);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
  resetallstate();
}
