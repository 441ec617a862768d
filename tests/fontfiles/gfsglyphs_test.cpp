// External glyph lists and single glyphs read from glyph data files: the list table's rules and
// glyphs decoded, composites decomposed from the same file, refused glyphs and damaged files.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/currentglyph.h"
#include "editor/outlineops.h"
#include "fontfiles/fontglyphs.h"
#include "fontfiles/fontio.h"
#include "fontfiles/gfsfile.h"
#include "fontfiles/gfsglyphs.h"
#include "model/codec.h"
#include "model/codemaps.h"
#include "model/composites_expand.h"
#include "model/encoding.h"
#include "model/glyphstore.h"
#include "model/messagebox.h"
#include "model/names.h"
#include "model/outline.h"
#include "model/tables.h"
#include "outlinefixture.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/headless.h"
#include "savedfont.h"
#include "sfntbuild.h"
#include "testsupport.h"

namespace {

namespace fs = std::filesystem;
using ui::headless::messages;
using ui::headless::queuefiledialog;

class GfsGlyphs : public StoreTest {
 protected:
  // A font of n glyphs: glyph 4 a triangle, glyph 5 a square (both quadratic).
  void font(std::uint16_t n) {
    newfont(1000);
    while (numglyphs < n) {
      appendemptyglyph();
      ++numglyphs;
    }
    putquadglyph(4, {{{0, 0}, {50, 100}, {100, 0}}});
    putquadglyph(5, {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}});
  }
  std::string write(const std::string &name) {
    EXPECT_TRUE(writegfsfile(tree.file(name), 0, numglyphs - 1u, true));
    return tree.file(name);
  }
  // The positions of the outline's points, contour by contour (closing points left out).
  using Contours = std::vector<std::vector<std::pair<int, int>>>;
  static Contours points(const Tnodes &rec) {
    Contours out;
    for (int c = 1; c <= rec.ncontours; ++c) {
      out.emplace_back();
      for (int i = rec.cstart[c]; i < rec.cstart[c] + rec.ccount[c] - 1; ++i)
        out.back().emplace_back(rec.pt[i].x, rec.pt[i].y);
    }
    return out;
  }
};

using Contours = std::vector<std::vector<std::pair<int, int>>>;

TEST_F(GfsGlyphs, GlyphsAndComposites) {
  font(20);
  const auto ident = 0x0002;
  putcompositerecord(6, {makecomponent(4, 100, 0, ident), makecomponent(5, 0, 0, ident)});
  putcompositerecord(7, {makecomponent(6, 0, 1000, ident)});          // nested
  putcompositerecord(8, {makecomponent(5, 20, 10, 0x0008, 0x2000, 0, 0, 0x2000)});  // half size
  std::vector<TNcomp> many;
  for (int i = 0; i < 21; ++i) many.push_back(makecomponent(4, i, 0, ident));
  putcompositerecord(9, many);                                          // more than 20
  putcompositerecord(10, {makecomponent(10, 0, 0, ident)});              // itself
  putcompositerecord(11, {makecomponent(12, 0, 0, ident)});              // through another
  putcompositerecord(12, {makecomponent(5, 0, 0, ident), makecomponent(11, 0, 0, ident)});
  putcompositerecord(13, {makecomponent(4, 0, 0, ident), makecomponent(500, 0, 0, ident)});  // past the file
  // One using a refused glyph among others, and one using only such a glyph.
  putcompositerecord(15, {makecomponent(4, 0, 0, ident), makecomponent(10, 0, 0, ident)});
  putcompositerecord(16, {makecomponent(11, 0, 0, ident)});
  // An empty record: no kind byte; its lines still come from the metrics after it.
  putrecordbytes(14, "");
  glyphentry(14).recordsize = 0;
  glyphentry(14).glyf.xMin = 30;
  hmtx.hmetrics[14].lsb = 10;
  hmtx.hmetrics[14].advanceWidth = 500;
  assignanycode(4, 0x1F600);
  const std::string path = write("g.gfs");

  const Contours triangle = {{{0, 0}, {50, 100}, {100, 0}}};
  const Contours square = {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}};
  auto moved = [](Contours c, int dx, int dy) {
    for (auto &k : c)
      for (auto &p : k) p = {p.first + dx, p.second + dy};
    return c;
  };
  Contours pair = moved(triangle, 100, 0);
  pair.push_back(square[0]);
  Contours nested = moved(pair, 0, 1000);
  // Composites the open of the file would leave empty are refused, the outline and code left
  // as they were (the square read before); a composite using one among others keeps the rest.
  const int refused = gfsbrokencomposite;
  struct Case {
    std::uint16_t n;
    int result;
    Contours contours;
  } cases[] = {
      {4, 0, triangle},
      {6, 0, pair},
      {7, 0, nested},
      {8, 0, {{{20, 10}, {20, 15}, {25, 15}, {25, 10}}}},
      {9, 0, {}},
      {10, refused, square},
      {11, refused, square},
      {12, refused, square},
      {13, refused, square},
      {14, 0, {}},
      {15, 0, triangle},
      {16, refused, square},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.n);
    std::uint16_t code = 0;
    ASSERT_EQ(loadgfsglyph(outline, code, path, 5), 0);
    code = 77;
    ASSERT_EQ(loadgfsglyph(outline, code, path, c.n), c.result);
    EXPECT_EQ(points(outline), c.contours);
    EXPECT_TRUE(outline.pscurves);  // even in a TrueType font
    EXPECT_EQ(outline.ncomponents, 0);
    if (c.result != 0) {
      EXPECT_EQ(code, 77);
    }
  }
  std::uint16_t code = 77;
  loadgfsglyph(outline, code, path, 14);
  EXPECT_EQ(outline.originx, 20);
  EXPECT_EQ(outline.advancex, 520);
  EXPECT_EQ(code, 0);
  loadgfsglyph(outline, code, path, 4);
  EXPECT_EQ(code, 0xF600);
  EXPECT_EQ(lastgfscode(), 0x1F600u);
}

TEST_F(GfsGlyphs, AnEntryTheFileLacksLeavesTheOutline) {
  font(6);
  const std::string path = write("g.gfs");
  std::uint16_t code = 0;
  ASSERT_EQ(loadgfsglyph(outline, code, path, 4), 0);
  const std::uint32_t last = lastgfscode();
  code = 55;
  EXPECT_EQ(loadgfsglyph(outline, code, path, 6), 0);
  EXPECT_EQ(code, 55);
  EXPECT_EQ(outline.ncontours, 1);
  EXPECT_EQ(lastgfscode(), last);
}

TEST_F(GfsGlyphs, FilesThatCannotBeReadGiveOne) {
  font(6);
  const std::string path = write("g.gfs");
  std::string bytes = readbytes(path);
  std::string badmagic = bytes;
  badmagic[7] = 'Z';
  writebytes(tree.file("magic.gfs"), badmagic);
  std::string cut = bytes.substr(0, 848 + 40);
  writebytes(tree.file("cut.gfs"), cut);
  std::string header = bytes;
  std::uint32_t big = 0x7FFFFFFF;
  std::memcpy(header.data(), &big, 4);
  writebytes(tree.file("header.gfs"), header);
  for (const char *name : {"magic.gfs", "cut.gfs", "header.gfs", "none.gfs"}) {
    std::uint16_t code = 9;
    EXPECT_EQ(loadgfsglyph(outline, code, tree.file(name), 4), 1) << name;
    EXPECT_EQ(code, 9) << name;
  }
}

TEST_F(GfsGlyphs, ComponentsFanningOutAreRefusedQuickly) {
  // Fifteen levels of composites, each of twenty components of the next: 20^15 reads unbounded.
  font(40);
  for (std::uint16_t g = 10; g < 25; ++g) putcompositerecord(g, std::vector<TNcomp>(20, makecomponent(g + 1, 0, 0, 2)));
  putrecordbytes(25, "");
  glyphentry(25).recordsize = 0;
  const std::string path = write("g.gfs");
  auto start = std::chrono::steady_clock::now();
  std::uint16_t code;
  EXPECT_EQ(loadgfsglyph(outline, code, path, 10), 0);
  EXPECT_EQ(outline.ncontours, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(GfsGlyphs, CompositesDecomposeAsTheirExpansionInTheFont) {
  // DejaVu Sans's accented letters: each read from the file equals the font's own expansion of
  // it (components placed by offsets, scaled ones included).
  setencodingdatafolder(sourcedir() + "/data");
  initencodingtables();
  initlanguages();
  ASSERT_TRUE(openfont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0));
  const std::string path = write("dejavu.gfs");
  int compared = 0;
  for (std::uint32_t id = 0; id < numglyphs && compared < 60; ++id) {
    if (!iscompositeglyph(id)) continue;
    ASSERT_TRUE(loadglyph(clipoutline, glyphbuf, id, false));
    bool offsets = true;
    for (int c = 1; c <= clipoutline.ncomponents; ++c) offsets = offsets && componenthasflag(clipoutline, c, compxy);
    if (!offsets) continue;
    ASSERT_EQ(expandcomponents(glyphbuf, clipoutline, std::int32_t(id) + 1, allcomponents), Texpandresult::ok);
    std::uint16_t code;
    ASSERT_EQ(loadgfsglyph(outline, code, path, std::uint16_t(id)), 0);
    EXPECT_EQ(points(outline), points(clipoutline)) << "glyph " << id;
    ++compared;
  }
  EXPECT_EQ(compared, 60);
}

// The contours with the point kinds the store keeps (the editor's selection and smooth marks
// left out).
std::vector<Contour> drawn(const Tnodes &rec) {
  std::vector<Contour> out = contoursof(rec);
  for (Contour &k : out)
    for (Pt &p : k) p.flag &= pfnode | pfctrl;
  return out;
}

TEST_F(GfsGlyphs, EachEntryAloneIsTheGlyphOfTheWholeFile) {
  // Files made from a TrueType and from a CFF font: each sampled entry read alone (while the
  // source font is open) has the contours, points, handles and metric lines the same glyph has
  // once the file is opened whole and the glyph shown. The CFF font gets two composites of its
  // own glyphs, one nested and one with a scaled component.
  setencodingdatafolder(sourcedir() + "/data");
  initencodingtables();
  initlanguages();
  const char *const fonts[] = {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                               "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf"};
  for (const char *font : fonts) {
    SCOPED_TRACE(font);
    ASSERT_TRUE(openfont(font, 0));
    const std::uint16_t last = std::uint16_t(numglyphs - 1);
    if (fontformat == formatcff) {
      putcompositerecord(last - 1,
                         {makecomponent(36, 100, 0, compxy),
                          makecomponent(37, 30, 500, compxy | compscale, 0x2000, 0, 0, 0x2000)});
      putcompositerecord(
          last, {makecomponent(last - 1, 0, -200, compxy), makecomponent(38, 7, 9, compxy)});
    }
    std::vector<std::uint16_t> sample;
    int composites = 0;
    for (std::uint16_t id = 0; id <= last; ++id) {
      const bool c = iscompositeglyph(id);
      if (id % 9 == 3 || (c && composites < 20)) {
        sample.push_back(id);
        composites += c;
      }
    }
    ASSERT_GE(composites, 2);
    const std::string path = write("whole.gfs");
    std::vector<std::vector<Contour>> alone;
    std::vector<std::pair<int, int>> lines;
    for (std::uint16_t id : sample) {
      std::uint16_t code;
      ASSERT_EQ(loadgfsglyph(clipoutline, code, path, id), 0) << id;
      alone.push_back(drawn(clipoutline));
      if (iscompositeglyph(id)) {
        EXPECT_FALSE(alone.back().empty()) << id;
      }
      lines.emplace_back(clipoutline.originx, clipoutline.advancex);
    }
    ASSERT_EQ(readgfsfile(false, path), Tgfsread::done);
    for (std::size_t k = 0; k < sample.size(); ++k) {
      SCOPED_TRACE("glyph " + std::to_string(sample[k]));
      selectglyph(std::int32_t(sample[k]) + 1);
      EXPECT_EQ(alone[k], drawn(outline));
      EXPECT_EQ(lines[k], std::make_pair(int(outline.originx), int(outline.advancex)));
    }
  }
}

// A file dialog script choosing path.
auto choose(const std::string &path) {
  return [path](ui::FileDialog &d) {
    d.filename = path;
    return true;
  };
}

TEST_F(GfsGlyphs, GlyphLists) {
  font(6);
  const std::string first = write("One.gfs");
  fs::create_directories(tree.file("other"));
  write("other/one.GFS");
  writebytes(tree.file("two.gfs"), "not a glyph data file at all");
  ui::FileDialog dialog(ui::FileDialog::Mode::open);

  queuefiledialog([&](ui::FileDialog &d) {
    EXPECT_EQ(msgshowing, 1);
    EXPECT_EQ(d.title, "Open");
    EXPECT_EQ(d.filter, "Glyph list (*.gfs)|*.gfs");
    EXPECT_TRUE(d.filemustexist && d.hidereadonly);
    return choose(first)(d);
  });
  ASSERT_TRUE(addglyphlist(dialog));
  EXPECT_EQ(msgshowing, 0);
  EXPECT_EQ(scripts.nglyphlists, 1);
  EXPECT_EQ(scripts.glyphlists[1].name, "One.gfs");
  EXPECT_EQ(scripts.glyphlists[1].count, 6);
  EXPECT_EQ(scripts.glyphlists[1].filename, first);
  EXPECT_EQ(dialog.initialdir, tree.path());

  // The same name in another folder, in other case: refused with the message.
  queuefiledialog(choose(tree.file("other/one.GFS")));
  ui::headless::queueanswer(idOK);
  EXPECT_FALSE(addglyphlist(dialog));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "A font with same name has already been loaded.");
  EXPECT_EQ(messages()[0].caption, "Error");
  EXPECT_EQ(messages()[0].flags, 48);
  // Not a glyph data file, a missing file, a cancelled dialog: refused without a message.
  queuefiledialog(choose(tree.file("two.gfs")));
  EXPECT_FALSE(addglyphlist(dialog));
  queuefiledialog(choose(tree.file("three.gfs")));
  EXPECT_FALSE(addglyphlist(dialog));
  queuefiledialog([](ui::FileDialog &) { return false; });
  EXPECT_FALSE(addglyphlist(dialog));
  EXPECT_EQ(messages().size(), 1u);
  EXPECT_EQ(scripts.nglyphlists, 1);
  EXPECT_EQ(findglyphlist("ONE.gfs"), 1u);
  EXPECT_EQ(findglyphlist("one"), 0u);

  // Fifty lists at most: the 51st is refused without asking.
  for (int k = 2; k <= 50; ++k) {
    const std::string p = write("l" + std::to_string(k) + ".gfs");
    queuefiledialog(choose(p));
    ASSERT_TRUE(addglyphlist(dialog)) << k;
  }
  EXPECT_FALSE(addglyphlist(dialog));  // no dialog script queued: it would throw if asked
  removeglyphlist(1);
  EXPECT_EQ(scripts.nglyphlists, 49);
  EXPECT_EQ(scripts.glyphlists[1].name, "l2.gfs");
  EXPECT_EQ(findglyphlist("l50.gfs"), 49u);
  removeglyphlist(50);
  EXPECT_EQ(scripts.nglyphlists, 49);
}

}  // namespace
