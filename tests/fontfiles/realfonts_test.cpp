// Real fonts from Debian's font packages, judged by tools no one here wrote: every stored
// outline against FreeType's unscaled outline (and every composite against FreeType's
// component list), advances, the character map and the kept glyph names against fontTools.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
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
  // CFF fonts that draw with 16.16 operands: how far, in font units, a stored position may lie
  // from FreeType's (which cuts each position down where the reader rounds to the nearest).
  std::int32_t tolerance = 0;
};

const Realfont realfonts[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 0},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 0},
    {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", 0},
    {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 2},
    // CFF outlines: global subroutines and a format-2 charset; local subroutines of both
    // biases and format-0 charsets; the largest plain (not CID-keyed) CFF font.
    {"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", 0},
    {"/usr/share/fonts/opentype/stix/STIXGeneral-Regular.otf", 0},
    {"/usr/share/fonts/opentype/freefont/FreeSerif.otf", 0},
    // A third of its glyphs draw with fractional operands, in long runs of them.
    {"/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf", 0, 1},
};

class RealFonts : public FontReadTest, public ::testing::WithParamInterface<Realfont> {};

std::string fontname(const ::testing::TestParamInfo<Realfont> &info) {
  std::string s = std::filesystem::path(info.param.path).stem().string() + std::to_string(info.param.number);
  std::erase_if(s, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
  return s;
}

// A point of FreeType's outline: position and whether it lies on the curve.
struct Ftpoint {
  std::int32_t x, y;
  bool on;
  bool operator==(const Ftpoint &) const = default;
};
void PrintTo(const Ftpoint &p, std::ostream *os) { *os << "(" << p.x << "," << p.y << (p.on ? "" : " off") << ")"; }

// A stored cubic glyph as FreeType draws it: per contour its nodes, with the two control points
// of every curved segment between them. The closing node (the repeat of the first) and
// contours of one node (a moveto with nothing drawn) have no counterpart in FreeType's outline,
// nor have lines of no length, which FreeType leaves out, nor contours of nothing else.
std::vector<std::vector<Ftpoint>> asfreetypedraws(const Cubicglyph &g) {
  std::vector<std::vector<Ftpoint>> out;
  for (const auto &c : g.contours) {
    if (c.size() < 2) continue;
    std::vector<Ftpoint> pts;
    std::size_t a = 0;
    pts.push_back({c[0].x, c[0].y, true});
    for (std::size_t i = 1; i < c.size(); ++i) {
      const Cubicnode &p = c[a], &q = c[i];
      bool curved = p.outx || p.outy || q.inx || q.iny;
      if (!curved && p.x == q.x && p.y == q.y) continue;
      if (curved) {
        pts.push_back({p.x + p.outx, p.y + p.outy, false});
        pts.push_back({q.x + q.inx, q.y + q.iny, false});
      }
      pts.push_back({q.x, q.y, true});
      a = i;
    }
    pts.pop_back();  // the closing node
    if (!pts.empty()) out.push_back(std::move(pts));
  }
  return out;
}

// FreeType's contour, with every curve whose control points lie on its ends taken as the line
// it draws (the outline model keeps such a segment as a line: both handles zero).
std::vector<Ftpoint> freetypecontour(const FT_Outline &o, std::int32_t first, std::int32_t last) {
  std::vector<Ftpoint> pts;
  for (std::int32_t p = first; p <= last; ++p)
    pts.push_back({std::int32_t(o.points[p].x), std::int32_t(o.points[p].y), (o.tags[p] & 3) == FT_CURVE_TAG_ON});
  std::vector<Ftpoint> out;
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!pts[i].on && i + 1 < n + 1 && !pts[(i + 1) % n].on) {
      const Ftpoint &from = out.empty() ? pts[n - 1] : out.back();
      const Ftpoint &to = pts[(i + 2) % n];
      Ftpoint c1 = pts[i], c2 = pts[(i + 1) % n];
      if (c1.x == from.x && c1.y == from.y && c2.x == to.x && c2.y == to.y) {
        ++i;
        continue;
      }
      out.push_back(c1);
      out.push_back(c2);
      ++i;
      continue;
    }
    out.push_back(pts[i]);
  }
  return out;
}

// One drawn segment: a line to `to`, or a curve through c1 and c2 to `to`.
struct Ftsegment {
  bool curve;
  Ftpoint c1, c2, to;
};

bool near(const Ftpoint &a, const Ftpoint &b, std::int32_t t) { return std::abs(a.x - b.x) <= t && std::abs(a.y - b.y) <= t; }

// A contour as FreeType draws it (points from its start, closed back to the start) as segments.
std::vector<Ftsegment> segmentsof(const std::vector<Ftpoint> &pts) {
  std::vector<Ftsegment> out;
  const std::size_t n = pts.size();
  for (std::size_t i = 1; i <= n; ++i) {
    const Ftpoint &p = pts[i % n];
    if (p.on || i == n) {
      out.push_back({false, {}, {}, pts[i % n]});
      if (!p.on) out.back().to = pts[0];
      continue;
    }
    out.push_back({true, pts[i % n], pts[(i + 1) % n], pts[(i + 2) % n]});
    i += 2;
  }
  return out;
}

// Segment lists that draw the same path to within t units: matching segments pair up (a curve
// whose control points lie within t of its ends counts as the line it nearly is), and a segment
// no longer than t on one side only is passed over (a short line that rounds to no length).
bool samepathwithin(const std::vector<Ftsegment> &a, const std::vector<Ftsegment> &b, const Ftpoint &start,
                    std::int32_t t) {
  auto flat = [t](const Ftsegment &s, const Ftpoint &from) { return !s.curve || (near(s.c1, from, t) && near(s.c2, s.to, t)); };
  auto same = [&](const Ftsegment &x, const Ftpoint &xfrom, const Ftsegment &y, const Ftpoint &yfrom) {
    if (!near(x.to, y.to, t)) return false;
    if (x.curve && y.curve) return near(x.c1, y.c1, t) && near(x.c2, y.c2, t);
    return flat(x, xfrom) && flat(y, yfrom);
  };
  auto tiny = [&](const Ftsegment &s, const Ftpoint &from) {
    return near(s.to, from, t) && (!s.curve || (near(s.c1, from, t) && near(s.c2, from, t)));
  };
  std::size_t i = 0, j = 0;
  Ftpoint af = start, bf = start;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && same(a[i], af, b[j], bf)) {
      af = a[i++].to;
      bf = b[j++].to;
    } else if (i < a.size() && tiny(a[i], af)) {
      af = a[i++].to;
    } else if (j < b.size() && tiny(b[j], bf)) {
      bf = b[j++].to;
    } else {
      return false;
    }
  }
  return true;
}

// Our contour (nodes, the closing node included) as segments.
std::vector<Ftsegment> segmentsof(const std::vector<Cubicnode> &c) {
  std::vector<Ftsegment> out;
  for (std::size_t i = 1; i < c.size(); ++i) {
    const Cubicnode &p = c[i - 1], &q = c[i];
    bool curved = p.outx || p.outy || q.inx || q.iny;
    out.push_back({curved, {p.x + p.outx, p.y + p.outy, false}, {q.x + q.inx, q.y + q.iny, false}, {q.x, q.y, true}});
  }
  return out;
}

void comparecubicoutlines(FT_Face face, std::int32_t tolerance) {
  std::uint32_t drawn = 0;
  for (std::uint32_t id = 0; id < numglyphs; ++id) {
    const Tglyphdata &e = glyphentry(id);
    ASSERT_EQ(FT_Load_Glyph(face, id, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0) << id;
    const FT_Outline &o = face->glyph->outline;
    Cubicglyph g = decodecubicrecord(storedrecord(id), std::uint32_t(e.glyf.numberOfContours.get()),
                                     e.instructionlength);
    ASSERT_TRUE(g.ok) << id;
    // The glyph's box is the one FreeType reports for it (its glyph metrics are the box of the
    // outline's points and handles), which the font's side bearings are measured from; a unit
    // more for rounded positions. Lone points (a moveto closed at once) draw nothing.
    FT_BBox box;
    FT_Outline_Get_CBox(&o, &box);
    const bool lonepoints = std::any_of(g.contours.begin(), g.contours.end(),
                                        [](const auto &c) { return c.size() < 3; });
    if (o.n_points && !lonepoints) {
      const std::int32_t slack = tolerance + 1;
      EXPECT_NEAR(e.glyf.xMin.get(), box.xMin, slack) << id;
      EXPECT_NEAR(e.glyf.yMin.get(), box.yMin, slack) << id;
      EXPECT_NEAR(e.glyf.xMax.get(), box.xMax, slack) << id;
      EXPECT_NEAR(e.glyf.yMax.get(), box.yMax, slack) << id;
    }
    std::vector<std::vector<Ftpoint>> ours = asfreetypedraws(g);
    ASSERT_EQ(std::size_t(o.n_contours), ours.size()) << id;
    std::int32_t p = 0;
    if (tolerance > 0) {
      std::size_t c = 0;
      for (const auto &nodes : g.contours) {
        Cubicglyph one;
        one.contours.push_back(nodes);
        if (asfreetypedraws(one).empty()) continue;
        std::vector<Ftpoint> theirs;
        for (std::int32_t k = p; k <= o.contours[c]; ++k)
          theirs.push_back({std::int32_t(o.points[k].x), std::int32_t(o.points[k].y), (o.tags[k] & 3) == FT_CURVE_TAG_ON});
        p = o.contours[c] + 1;
        ASSERT_TRUE(near(theirs[0], {nodes[0].x, nodes[0].y, true}, tolerance)) << id << " contour " << c;
        ASSERT_TRUE(samepathwithin(segmentsof(nodes), segmentsof(theirs), theirs[0], tolerance))
            << id << " contour " << c;
        ++c;
      }
      if (o.n_points) ++drawn;
      continue;
    }
    for (std::size_t c = 0; c < ours.size(); ++c) {
      std::vector<Ftpoint> theirs = freetypecontour(o, p, o.contours[c]);
      p = o.contours[c] + 1;
      ASSERT_EQ(ours[c], theirs) << id << " contour " << c;
    }
    if (o.n_points) ++drawn;
  }
  EXPECT_GT(drawn, numglyphs / 2);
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
  if (fontformat == 1) {
    comparecubicoutlines(face, font.tolerance);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return;
  }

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
  std::map<std::uint32_t, std::string> names, cffnames;
};

bool runoracle(const Realfont &font, Oracle &out) {
  const char *src = std::getenv("VORN_SOURCE_DIR");
  std::string cmd = "/usr/bin/python3 " + std::string(src ? src : ".") + "/tests/fontfiles/oracle.py '" + font.path + "' " +
                    std::to_string(font.number);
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
    else if (kind == "cffname") in >> out.cffnames[a];
  }
  return pclose(pipe) == 0 && !out.advances.empty();
}

TEST_P(RealFonts, MetricsMapAndNamesEqualFontToolss) {
  const Realfont &font = GetParam();
  if (!std::filesystem::exists(font.path)) GTEST_SKIP() << font.path << " is not installed";
  // The set-up installs fontTools: a helper that fails is a failure, never a reason to skip.
  Oracle oracle;
  ASSERT_TRUE(runoracle(font, oracle)) << "tests/fontfiles/oracle.py (fontTools) failed on " << font.path;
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

  // The names the reader keeps: custom ones, except those the editor derives itself ("glyph..."
  // and "uni" with four characters, in post and charset alike: "universal" and "union" of
  // FreeSerif and Linux Libertine are names of their own). A charset's name takes the place of a
  // post table's.
  auto derived = [](const std::string &name) {
    return name.starts_with("glyph") || (name.starts_with("uni") && name.size() == 7);
  };
  for (std::uint32_t id = 1; id < numglyphs; ++id) {
    std::string expected;
    if (auto it = oracle.names.find(id); it != oracle.names.end())
      expected = derived(it->second) ? "" : it->second.substr(0, 31);
    if (auto it = oracle.cffnames.find(id); it != oracle.cffnames.end() && !derived(it->second))
      expected = it->second.substr(0, 31);
    ASSERT_EQ(glyphusername(std::uint16_t(id)), expected) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(Debian, RealFonts, ::testing::ValuesIn(realfonts), fontname);

}  // namespace
