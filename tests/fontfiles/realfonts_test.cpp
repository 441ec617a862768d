// Real fonts from Debian's font packages, judged by tools no one here wrote: every stored
// outline against FreeType's unscaled outline (and every composite against FreeType's
// component list), advances, the character map and the kept glyph names against fontTools.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "fontfiles/sfntreader.h"
#include "fontreadtest.h"
#include "model/codemaps.h"
#include "model/glyphnames.h"
#include "model/outline.h"
#include "model/tables.h"

namespace {

struct Realfont {
  const char *path;
  std::uint16_t number;  // font number of a collection, 0 for a single font
};

const Realfont realfonts[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 0},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 0},
    {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", 0},
    {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 2},
};

class RealFonts : public FontReadTest, public ::testing::WithParamInterface<Realfont> {};

std::string fontname(const ::testing::TestParamInfo<Realfont> &info) {
  std::string s = std::filesystem::path(info.param.path).stem().string() + std::to_string(info.param.number);
  std::erase_if(s, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
  return s;
}

TEST_P(RealFonts, OutlinesEqualFreeTypes) {
  const Realfont &font = GetParam();
  if (!std::filesystem::exists(font.path)) GTEST_SKIP() << font.path << " is not installed";
  ASSERT_TRUE(readfontfile(font.path, font.number)) << stage;

  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, font.path, font.number ? font.number - 1 : 0, &face), 0);
  ASSERT_EQ(std::uint32_t(face->num_glyphs), numglyphs);

  std::uint32_t simple = 0, composite = 0, skipped = 0;
  for (std::uint32_t id = 0; id < numglyphs; ++id) {
    const Tglyphdata &e = glyphentry(id);
    if (!e.decoded) {  // beyond a limit: stored empty
      ++skipped;
      continue;
    }
    ASSERT_EQ(FT_Load_Glyph(face, id, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_NO_RECURSE), 0) << id;
    FT_GlyphSlot slot = face->glyph;
    std::int16_t n = e.glyf.numberOfContours;
    if (e.componentcount > 0) {
      ++composite;
      ASSERT_EQ(slot->format, FT_GLYPH_FORMAT_COMPOSITE) << id;
      ASSERT_EQ(slot->num_subglyphs, e.componentcount) << id;
      std::string rec = storedrecord(id);
      for (std::uint32_t k = 0; k < e.componentcount; ++k) {
        FT_Int index, arg1, arg2;
        FT_UInt flags;
        FT_Matrix m;
        ASSERT_EQ(FT_Get_SubGlyph_Info(slot, k, &index, &flags, &arg1, &arg2, &m), 0);
        TNcomp c;
        std::memcpy(&c, rec.data() + 1 + e.instructionlength + 18 * k, 18);
        EXPECT_EQ(c.glyph, index) << id;
        EXPECT_EQ(c.flags & 0x03FF, flags & 0x03FF) << id;
        EXPECT_EQ(c.dx, arg1) << id;
        EXPECT_EQ(c.dy, arg2) << id;
        EXPECT_EQ(std::int32_t(c.xscale) * 4, m.xx) << id;
        EXPECT_EQ(std::int32_t(c.scale10) * 4, m.xy) << id;
        EXPECT_EQ(std::int32_t(c.scale01) * 4, m.yx) << id;
        EXPECT_EQ(std::int32_t(c.yscale) * 4, m.yy) << id;
      }
      continue;
    }
    const FT_Outline &o = slot->outline;
    if (n <= 0) {
      EXPECT_EQ(o.n_points, 0) << id;
      continue;
    }
    ++simple;
    Quadglyph g = decodequadrecord(storedrecord(id), std::uint32_t(n), e.instructionlength);
    ASSERT_TRUE(g.ok) << id;
    ASSERT_EQ(o.n_contours, n) << id;
    ASSERT_EQ(o.n_points, e.pointcount) << id;
    // FreeType moves an outline whose xMin is not its left side bearing onto the bearing.
    std::int32_t shift = std::int32_t(hmtx.hmetrics[id].lsb) - e.glyf.xMin;
    std::uint32_t p = 0;
    for (std::int32_t c = 0; c < n; ++c) {
      ASSERT_EQ(std::int32_t(o.contours[c]) + 1, std::int32_t(p + g.points[c].size())) << id << " contour " << c;
      for (std::size_t i = 0; i < g.points[c].size(); ++i, ++p) {
        ASSERT_EQ(g.points[c][i].first + shift, o.points[p].x) << id << " point " << p;
        ASSERT_EQ(g.points[c][i].second, o.points[p].y) << id << " point " << p;
        ASSERT_EQ(g.flags[c][i] & 1, o.tags[p] & 1) << id << " point " << p;
      }
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  EXPECT_GT(simple, numglyphs / 2);
  std::printf("%u simple, %u composite, %u stored empty\n", simple, composite, skipped);
}

// fontTools' reading of the font, through tests/fontfiles/oracle.py.
struct Oracle {
  std::map<std::uint32_t, std::uint32_t> advances, cmap;
  std::map<std::uint32_t, std::string> names;
};

bool runoracle(const Realfont &font, Oracle &out) {
  const char *src = std::getenv("VORN_SOURCE_DIR");
  std::string cmd = "/usr/bin/python3 " + std::string(src ? src : ".") + "/tests/fontfiles/oracle.py '" + font.path + "' " +
                    std::to_string(font.number) + " 2>/dev/null";
  FILE *pipe = popen(cmd.c_str(), "r");
  if (!pipe) return false;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream in(line);
    std::string kind;
    std::uint32_t a = 0;
    in >> kind >> a;
    if (kind == "adv") in >> out.advances[a];
    else if (kind == "cmap") in >> out.cmap[a];
    else if (kind == "name") in >> out.names[a];
  }
  return pclose(pipe) == 0 && !out.advances.empty();
}

TEST_P(RealFonts, MetricsMapAndNamesEqualFontToolss) {
  const Realfont &font = GetParam();
  if (!std::filesystem::exists(font.path)) GTEST_SKIP() << font.path << " is not installed";
  Oracle oracle;
  if (!runoracle(font, oracle)) GTEST_SKIP() << "fontTools is not available";
  ASSERT_TRUE(readfontfile(font.path, font.number)) << stage;

  ASSERT_EQ(oracle.advances.size(), numglyphs);
  for (auto [id, advance] : oracle.advances) ASSERT_EQ(hmtx.hmetrics[id].advanceWidth, advance) << id;

  // Every code from 32 on, in both directions.
  for (auto [code, glyph] : oracle.cmap) ASSERT_EQ(glyphforanycode(code), glyph) << std::hex << code;
  std::size_t ours = 0;
  for (std::uint32_t j = 2; j <= codeMap.count; ++j)
    for (std::uint32_t c = std::max<std::uint32_t>(codeMap.start[j], 32); c <= codeMap.end[j]; ++c)
      if (glyphforcode(c)) ++ours;
  for (std::uint32_t j = 1; j <= codeMapHigh.count; ++j) ours += codeMapHigh.end[j] - codeMapHigh.start[j] + 1u;
  EXPECT_EQ(ours, oracle.cmap.size());

  // The names the reader keeps: custom ones, except those the editor derives itself.
  for (std::uint32_t id = 1; id < numglyphs; ++id) {
    std::string expected;
    auto it = oracle.names.find(id);
    if (it != oracle.names.end()) {
      const std::string &name = it->second;
      bool derived = name.starts_with("glyph") || (name.starts_with("uni") && name.size() == 7);
      expected = derived ? "" : name.substr(0, 31);
    }
    ASSERT_EQ(glyphusername(std::uint16_t(id)), expected) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(Debian, RealFonts, ::testing::ValuesIn(realfonts), fontname);

}  // namespace
