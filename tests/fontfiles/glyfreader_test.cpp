// The TrueType glyph reader: the store records and directory entries of the glyph cases,
// damaged loca offsets, and the progress steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <stdexcept>

#include "fontfiles/glyfreader.h"
#include "fontfiles/progress.h"
#include "fontfiles/sfntreader.h"
#include "fontreadtest.h"
#include "model/outline.h"
#include "model/tables.h"

namespace {

using GlyfReader = FontReadTest;

// Glyph IDs of glyphs.ttf.
enum : std::uint32_t {
  gnotdef, gpoint, grepeat, gbytes, gtwobytwo, gmany, ghinted, gpointnum, gemptycontour, gdecreasing,
  gnocomponent, gbigprogram, gbase, galloff, gtoomanycontours, gtoomanypoints, gselfloop, gloopa, gloopb
};

Quadglyph quad(std::uint32_t id) {
  const Tglyphdata &e = glyphentry(id);
  return decodequadrecord(storedrecord(id), std::uint32_t(std::max<int>(0, e.glyf.numberOfContours.get())),
                          e.instructionlength);
}

TNcomp component(std::uint32_t id, std::uint32_t k) {
  std::string r = storedrecord(id);
  TNcomp c;
  std::size_t at = 1 + glyphentry(id).instructionlength + 18 * std::size_t(k - 1);
  EXPECT_LE(at + 18, r.size());
  std::memcpy(&c, r.data() + at, 18);
  return c;
}

// A glyph stored empty because it is beyond a limit: an empty glyph (the kind byte only, which
// every writer takes), an entry that says nothing but its bounds, and the glyph named as not
// kept.
void expectoverflowed(std::uint32_t id) {
  const Tglyphdata &e = glyphentry(id);
  EXPECT_EQ(storedrecord(id), std::string(1, '\1')) << id;
  EXPECT_EQ(e.recordsize, 1u) << id;
  EXPECT_EQ(e.glyf.numberOfContours, 0) << id;
  EXPECT_EQ(e.componentcount, 0) << id;
  EXPECT_EQ(e.instructionlength, 0) << id;
  EXPECT_EQ(e.pointcount, 0) << id;
  EXPECT_EQ(std::count(droppedglyphs.begin(), droppedglyphs.end(), id), 1) << id;
}

TEST_F(GlyfReader, SimpleGlyphsAreStoredAsTheirFlagsAndPoints) {
  ASSERT_TRUE(readfixture("glyphs.ttf"));
  ASSERT_EQ(numglyphs, 19);

  // An empty glyph: the kind byte only, and a clear header.
  EXPECT_EQ(storedrecord(gnotdef), std::string(1, '\1'));
  EXPECT_EQ(glyphentry(gnotdef).pointcount, 0);
  EXPECT_EQ(glyphentry(gnotdef).glyf.numberOfContours, 0);
  EXPECT_EQ(glyphentry(gnotdef).glyf.xMax, 0);
  EXPECT_EQ(glyphentry(gnotdef).decoded, -1);

  // Flags 0x37 and one point at (5, 7).
  Quadglyph g = quad(gpoint);
  ASSERT_TRUE(g.ok);
  ASSERT_EQ(g.flags.size(), 1u);
  EXPECT_EQ(g.flags[0], std::vector<std::uint8_t>{0x37});
  EXPECT_EQ(g.points[0][0], std::make_pair(5, 7));
  EXPECT_EQ(glyphentry(gpoint).pointcount, 1);
  EXPECT_EQ(glyphentry(gpoint).recordsize, 1u + 2 + 9);
  EXPECT_EQ(glyphentry(gpoint).glyf.xMax, 5);

  // A repeated flag stands for four points.
  g = quad(grepeat);
  ASSERT_TRUE(g.ok);
  EXPECT_EQ(g.flags[0], std::vector<std::uint8_t>(4, 0x3F));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g.points[0][i], std::make_pair(i + 1, i + 1));

  // A contour ending where the one before ended is dropped.
  g = quad(gemptycontour);
  ASSERT_TRUE(g.ok);
  EXPECT_EQ(glyphentry(gemptycontour).glyf.numberOfContours, 2);
  ASSERT_EQ(g.flags.size(), 2u);
  EXPECT_EQ(g.flags[0].size(), 2u);
  EXPECT_EQ(g.flags[1].size(), 1u);
  EXPECT_EQ(g.points[1][0], std::make_pair(30, 30));

  // Off-curve points only.
  g = quad(galloff);
  ASSERT_TRUE(g.ok);
  ASSERT_EQ(g.flags[0].size(), 4u);
  for (std::uint8_t f : g.flags[0]) EXPECT_EQ(f & 1, 0);
}

TEST_F(GlyfReader, InstructionsAreStoredAndKeepTheHintingTables) {
  ASSERT_TRUE(readfixture("glyphs.ttf"));
  EXPECT_EQ(findtable("prep") + findtable("fpgm") + findtable("cvt "), 0u);
  EXPECT_EQ(glyphentry(ghinted).instructionlength, 3);
  EXPECT_EQ(quad(ghinted).instructions, std::string("\xb0\x01\x4b", 3));
  EXPECT_EQ(fontInfo.tableKeepFlags[keephinting], keepall);
}

TEST_F(GlyfReader, CompositesKeepTheirComponents) {
  ASSERT_TRUE(readfixture("glyphs.ttf"));

  // Byte offsets with their sign.
  EXPECT_EQ(glyphentry(gbytes).componentcount, 1);
  EXPECT_EQ(glyphentry(gbytes).glyf.numberOfContours, -1);
  EXPECT_EQ(glyphentry(gbytes).recordsize, 1u + 18);
  TNcomp c = component(gbytes, 1);
  EXPECT_EQ(c.glyph, gbase);
  EXPECT_EQ(c.dx, -10);
  EXPECT_EQ(c.dy, 10);
  EXPECT_EQ(c.xscale, 0x4000);
  EXPECT_EQ(c.yscale, 0x4000);

  // A 2x2 transform 1.0, 0.5, -0.5, 1.0 in file order is held row by row.
  c = component(gtwobytwo, 1);
  EXPECT_EQ(c.xscale, 0x4000);
  EXPECT_EQ(c.scale10, -0x2000);
  EXPECT_EQ(c.scale01, 0x2000);
  EXPECT_EQ(c.yscale, 0x4000);
  EXPECT_EQ(c.dx, 3);
  EXPECT_EQ(c.dy, 4);
  std::uint8_t raw[18];
  std::memcpy(raw, &c, 18);
  EXPECT_EQ(raw[12], 0xE0);  // the second transform word, big-endian
  EXPECT_EQ(raw[14], 0x20);

  // Point numbers (no x and y flag) are unsigned.
  c = component(gpointnum, 1);
  EXPECT_EQ(c.dx, 200);
  EXPECT_EQ(c.dy, 3);

  // A component glyph of 0xFFFF empties the glyph, which is still decoded.
  expectoverflowed(gnocomponent);
  EXPECT_EQ(glyphentry(gnocomponent).decoded, -1);
}

TEST_F(GlyfReader, GlyphsBeyondALimitAreStoredEmptyAndNamed) {
  ASSERT_TRUE(readfixture("glyphs.ttf"));
  for (std::uint32_t id :
       {gnocomponent, gbigprogram, gdecreasing, gtoomanycontours, gtoomanypoints})
    expectoverflowed(id);
  // With the three composites that lead back to themselves.
  EXPECT_EQ(droppedglyphs.size(), 8u);
  // The bounds stay as read.
  EXPECT_EQ(glyphentry(gtoomanycontours).glyf.xMax, 0);
  EXPECT_EQ(glyphentry(gdecreasing).glyf.xMax, 30);
  // Reading went on with the next glyph.
  EXPECT_TRUE(quad(gbase).ok);
}

TEST_F(GlyfReader, CompositesOfMoreComponentsThanARecordKeepsBecomeTheirContours) {
  // 21 components, each the base square moved right by its number: set aside empty while the
  // font is read, then the 21 squares as a simple glyph.
  ASSERT_TRUE(readfixture("glyphs.ttf"));
  EXPECT_EQ(storedrecord(gmany), std::string(1, '\1'));
  EXPECT_TRUE(flattenedglyphs.empty());
  for (std::uint32_t id : {gselfloop, gloopa, gloopb}) expectoverflowed(id);
  keepwidecomposites();
  EXPECT_EQ(flattenedglyphs, std::vector<std::uint16_t>{gmany});
  // Those that lead back to themselves are left empty as the font is read, and are named.
  EXPECT_EQ(droppedglyphs.size(), 8u);
  for (std::uint32_t id : {gselfloop, gloopa, gloopb}) expectoverflowed(id);
  const Tglyphdata &e = glyphentry(gmany);
  EXPECT_EQ(e.componentcount, 0);
  ASSERT_EQ(e.glyf.numberOfContours, 21);
  EXPECT_EQ(e.instructionlength, 0);
  EXPECT_EQ(e.glyf.xMin, 0);
  EXPECT_EQ(e.glyf.xMax, 220);
  EXPECT_EQ(e.glyf.yMax, 300);
  Quadglyph g = quad(gmany);
  ASSERT_TRUE(g.ok);
  for (int i = 0; i < 21; ++i) {
    ASSERT_EQ(g.points[std::size_t(i)].size(), 4u);
    std::vector<int> xs;
    for (const auto &p : g.points[std::size_t(i)]) xs.push_back(p.first);
    EXPECT_EQ(*std::min_element(xs.begin(), xs.end()), i) << i;
    EXPECT_EQ(*std::max_element(xs.begin(), xs.end()), 200 + i) << i;
  }
}

TEST_F(GlyfReader, CompositesNoSaveCouldWriteAreLeftEmptyAndNamed) {
  // composites_damaged.ttf: a composite holding itself, a pair and a ring of three leading
  // back to each other (of 2 and 3 components), a component past the last glyph, a composite
  // of only a ring glyph and a wide one of only ring glyphs (nothing left to draw), beside a
  // composite and a wide one that use a pair glyph among others (kept without it).
  enum : std::uint16_t {
    base = 1,
    accent,
    selfref,
    pairA,
    pairB,
    triA,
    triB,
    triC,
    user,
    onlyloop,
    past,
    wideloop,
    widemix
  };
  ASSERT_TRUE(readfixture("composites_damaged.ttf"));
  keepwidecomposites();
  const std::vector<std::uint16_t> empty{selfref, pairA,    pairB, triA,    triB,
                                         triC,    onlyloop, past,  wideloop};
  EXPECT_EQ(droppedglyphs, empty);
  for (std::uint32_t id : empty) expectoverflowed(id);
  EXPECT_EQ(flattenedglyphs, std::vector<std::uint16_t>{widemix});
  EXPECT_EQ(glyphentry(widemix).glyf.numberOfContours, 20);  // the squares, not the pair
  ASSERT_EQ(glyphentry(user).componentcount, 2);
  EXPECT_EQ(component(user, 1).glyph, accent);
  EXPECT_EQ(component(user, 2).glyph, pairA);
  EXPECT_TRUE(quad(base).ok);

  // composites_doubling.ttf: level j of the chain (glyph ID j + 2) holds level j - 1 twice
  // and draws 4 x 2^j points; "exact" draws 65,535 from levels 13 down to 1, the square and
  // the triangle. From level 14 on (65,536 points) they are left empty, and so is every level
  // above, which holds nothing else.
  resetallstate();
  ASSERT_TRUE(readfixture("composites_doubling.ttf"));
  keepwidecomposites();
  std::vector<std::uint16_t> passed;
  for (std::uint16_t level = 14; level <= 24; ++level) passed.push_back(std::uint16_t(level + 2));
  EXPECT_EQ(droppedglyphs, passed);
  for (std::uint32_t id : passed) expectoverflowed(id);
  EXPECT_EQ(glyphentry(13 + 2).componentcount, 2);
  EXPECT_EQ(glyphentry(27).componentcount, 15);
  EXPECT_TRUE(flattenedglyphs.empty());
}

// composites_damaged.ttf with the given glyf records (each of an even length) in place of its
// glyphs: long loca offsets, a post table without names, one long metric.
std::string withglyphs(const std::vector<std::string> &glyphs) {
  Sfnttables font = parsesfnt(readbytes(fixturepath("composites_damaged.ttf")));
  std::string glyf, loca = be32s(0);
  for (const std::string &g : glyphs) {
    glyf += g;
    loca += be32s(std::uint32_t(glyf.size()));
  }
  std::string head = font.get("head"), maxp = font.get("maxp"), hhea = font.get("hhea");
  putbe16(head, 50, 1);
  putbe16(maxp, 4, std::uint32_t(glyphs.size()));
  putbe16(hhea, 34, 1);
  font.set("head", head);
  font.set("maxp", maxp);
  font.set("hhea", hhea);
  font.set("glyf", glyf);
  font.set("loca", loca);
  font.set("hmtx", be16s(500) + std::string(2 * glyphs.size(), '\0'));
  font.set("post", be32s(0x00030000) + std::string(28, '\0'));
  return buildsfnt(font);
}

// A composite header of the given components (byte offsets of 0), MORE_COMPONENTS on all but
// the last.
std::string compositeglyph(const std::vector<std::uint16_t> &components) {
  std::string g = be16s(0xFFFF) + std::string(8, '\0');
  for (std::size_t i = 0; i < components.size(); ++i)
    g += be16s(i + 1 < components.size() ? 0x0022 : 0x0002) + be16s(components[i]) +
         std::string(2, '\0');
  return g;
}

TEST_F(GlyfReader, ManyWideCompositesBesideManyGlyphsLeftEmptyReadInLinearTime) {
  // 20,000 composites left empty (a component of glyph ID 65,535), then 1,000 of 200
  // components each of the empty glyph 1, which draw nothing: each is asked whether it uses a
  // glyph left empty, which once cost a search of all 20,000 (a minute here, against a second).
  constexpr std::uint16_t dropped = 20000, wide = 1000;
  std::vector<std::string> glyphs(2, std::string());
  for (std::uint16_t i = 0; i < dropped; ++i) glyphs.push_back(compositeglyph({0xFFFF}));
  const std::string record = compositeglyph(std::vector<std::uint16_t>(200, 1));
  for (std::uint16_t i = 0; i < wide; ++i) glyphs.push_back(record);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(readfontbytes(withglyphs(glyphs)));
  keepwidecomposites();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(5))
      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  // None of them uses a glyph left empty: each becomes a glyph of no contours.
  EXPECT_EQ(droppedglyphs.size(), std::size_t(dropped));
  EXPECT_EQ(flattenedglyphs.size(), std::size_t(wide));
  EXPECT_EQ(glyphentry(2u + dropped + wide - 1).glyf.numberOfContours, 0);
}

// A simple glyph of `contours` triangles, each point a unit up and right of the one before.
std::string triangles(std::uint32_t contours) {
  std::string g = be16s(contours) + std::string(8, '\0');
  for (std::uint32_t c = 1; c <= contours; ++c) g += be16s(3 * c - 1);
  const std::size_t points = 3 * std::size_t(contours);
  g += be16s(0) + std::string(points, '\x37') + std::string(2 * points, '\x01');
  if (g.size() % 2) g += '\0';
  return g;
}

TEST_F(GlyfReader, AWideCompositeLeftEmptyWhileFlatteningIsNamedAsEmptyNotAsContours) {
  // The triangles glyph times 21 passes the contour limit when flattened: that composite is
  // left empty then, and so is one of 21 of it, which draws nothing for that; one holding it
  // among 20 squares keeps the squares, as one of 21 squares keeps them all.
  constexpr std::uint16_t square = 1, dense = 2, overlimit = 3, ofempty = 4, mixed = 5, squares = 6;
  const std::uint32_t each = maxcontours / 21 + 1;
  std::vector<std::uint16_t> withsquares(20, square);
  withsquares.insert(withsquares.begin() + 7, overlimit);
  ASSERT_TRUE(readfontbytes(withglyphs({
      std::string(),
      // (0,0) (100,0) (100,100) (0,100): flags, then the x and the y bytes.
      be16s(1) + std::string(8, '\0') + be16s(3) + be16s(0) + "\x31\x33\x35\x23" + "dd" + "d" +
          std::string(1, '\0'),
      triangles(each),
      compositeglyph(std::vector<std::uint16_t>(21, dense)),
      compositeglyph(std::vector<std::uint16_t>(21, overlimit)),
      compositeglyph(withsquares),
      compositeglyph(std::vector<std::uint16_t>(21, square)),
  })));
  ASSERT_EQ(glyphentry(square).glyf.numberOfContours, 1);
  ASSERT_EQ(glyphentry(dense).glyf.numberOfContours, std::int16_t(each));
  EXPECT_TRUE(droppedglyphs.empty());
  keepwidecomposites();
  EXPECT_EQ(droppedglyphs, (std::vector<std::uint16_t>{overlimit, ofempty}));
  for (std::uint32_t id : {overlimit, ofempty}) expectoverflowed(id);
  EXPECT_EQ(flattenedglyphs, (std::vector<std::uint16_t>{mixed, squares}));
  EXPECT_EQ(glyphentry(mixed).glyf.numberOfContours, 20);
  EXPECT_EQ(glyphentry(squares).glyf.numberOfContours, 21);
}

// The font with long loca offsets.
Sfnttables withlongloca(Sfnttables font) {
  std::string head = font.get("head");
  if (getbe16(head, 50) == 0) {
    std::string loca = font.get("loca"), longloca;
    for (std::size_t i = 0; i + 1 < loca.size(); i += 2) longloca += be32s(2u * getbe16(loca, i));
    putbe16(head, 50, 1);
    font.set("head", head);
    font.set("loca", longloca);
  }
  return font;
}

TEST_F(GlyfReader, DamagedLocaOffsetsStayInsideTheGlyphData) {
  Sfnttables font = withlongloca(parsesfnt(readbytes(fixturepath("glyphs.ttf"))));
  std::string loca = font.get("loca");
  std::string glyf = font.get("glyf");
  auto setoffset = [&](std::uint32_t id, std::uint32_t v) { putbe32(loca, 4 * id, v); };
  // The next glyph starts before this one: the point data is estimated, within the data.
  setoffset(grepeat, getbe32(loca, 4 * gpoint) - 2);
  // A span that ends after the flags: the coordinates it does not hold read as 0.
  std::uint32_t empty = getbe32(loca, 4 * gemptycontour);
  setoffset(gemptycontour + 1, empty + 10 + 6 + 2 + 3);
  // Glyphs placed past the end of the glyph data.
  setoffset(gbase, 0xFFFFFF00);
  setoffset(gbase + 1, 0xFFFFFFF0);
  font.set("loca", loca);
  ASSERT_TRUE(readfontbytes(buildsfnt(font)));
  Quadglyph g = quad(gpoint);
  ASSERT_TRUE(g.ok);
  EXPECT_EQ(g.points[0][0], std::make_pair(5, 7));
  g = quad(gemptycontour);
  ASSERT_TRUE(g.ok);
  EXPECT_EQ(g.points[1][0], std::make_pair(0, 0));
  EXPECT_EQ(storedrecord(gbase), std::string(1, '\1'));
  EXPECT_EQ(storedrecord(galloff), std::string(1, '\1'));

}

TEST_F(GlyfReader, OffsetsALocaTableLacksAreTheEndOfTheGlyphData) {
  // The glyph the cut table starts last runs to the end of glyf (its data reads as before);
  // the glyphs after it are empty.
  for (bool longoffsets : {false, true}) {
    SCOPED_TRACE(longoffsets);
    Sfnttables font = parsesfnt(readbytes(fixturepath("glyphs.ttf")));
    if (longoffsets) font = withlongloca(font);
    resetallstate();
    ASSERT_TRUE(readfontbytes(buildsfnt(font)));
    const std::uint32_t count = numglyphs;
    std::vector<std::string> whole;
    for (std::uint32_t id = 0; id < count; ++id) whole.push_back(storedrecord(id));
    for (std::uint32_t kept : {count, 5u}) {  // one offset short; most of them missing
      const std::string loca = font.get("loca");
      Sfnttables cut = font;
      cut.set("loca", loca.substr(0, (longoffsets ? 4 : 2) * std::size_t(kept)));
      resetallstate();
      ASSERT_TRUE(readfontbytes(buildsfnt(cut))) << stage;
      EXPECT_EQ(stage, 12);
      for (std::uint32_t id = 0; id < count; ++id)
        EXPECT_EQ(storedrecord(id), id < kept ? whole[id] : std::string(1, '\1')) << id;
    }
  }
}

TEST_F(GlyfReader, ShortAndLongLocaOffsetsGiveTheSameGlyphs) {
  std::string shortfont = readbytes(fixturepath("glyphs.ttf"));
  ASSERT_EQ(getbe16(parsesfnt(shortfont).get("head"), 50), 0);
  ASSERT_TRUE(readfontbytes(shortfont));
  EXPECT_EQ(::loca.format, 0);
  std::vector<std::string> records;
  for (std::uint32_t id = 0; id < numglyphs; ++id) records.push_back(storedrecord(id));
  resetallstate();
  ASSERT_TRUE(readfontbytes(buildsfnt(withlongloca(parsesfnt(shortfont)))));
  EXPECT_EQ(::loca.format, 1);
  for (std::uint32_t id = 0; id < numglyphs; ++id) EXPECT_EQ(storedrecord(id), records[id]) << id;
}

std::vector<std::int32_t> steps;
void recordstep(std::int32_t p) { steps.push_back(p); }
void failingstep(std::int32_t) { throw std::runtime_error("window gone"); }

TEST_F(GlyfReader, ProgressMovesInStepsOfMoreThanTen) {
  steps.clear();
  setprogresshandler(recordstep);
  ASSERT_TRUE(readfixture("hmetrics.ttf"));  // 100 glyphs
  setprogresshandler(nullptr);
  ASSERT_FALSE(steps.empty());
  std::int32_t last = 0;
  for (std::int32_t p : steps) {
    EXPECT_GT(p - last, 10);
    EXPECT_LE(p, 101);
    last = p;
  }
  EXPECT_EQ(steps.front(), 11);  // glyph 10: 10 + 1
  EXPECT_EQ(lastprogress, steps.back());

  // A failing progress window does not stop the read.
  setprogresshandler(failingstep);
  resetallstate();
  EXPECT_TRUE(readfixture("hmetrics.ttf"));
  setprogresshandler(nullptr);
}

}  // namespace
