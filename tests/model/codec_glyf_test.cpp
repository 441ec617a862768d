// The packed glyf decoder, and the codec over every glyph of a real hinted font. The font's
// glyf data is turned into store records here, the way the TrueType reader stores them (kind 1
// with the flag bytes as they stand, composites as their components), through the same
// unpackglyfpoints the reader uses; the test does not depend on the reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/outlineops.h"
#include "fontfiles/sfntreader.h"
#include "model/binio.h"
#include "model/codec.h"
#include "model/glyfpoints.h"
#include "model/glyphstore.h"
#include "model/outline.h"
#include "model/outlinebuild.h"
#include "model/runfolder.h"
#include "model/tables.h"
#include "platform/ui/headless.h"
#include "testsupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// SetUp asserts that this file opens, so the RealFont and ReaderFont tests need it at this path.
const char *const realfont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Store records hold counts and coordinates little-endian, unlike the font's big-endian data;
// these read the output side.
std::uint16_t rdle16(const Bytes &b, std::size_t at) { return std::uint16_t(b[at] | (b[at + 1] << 8)); }
std::int32_t rdle32(const Bytes &b, std::size_t at) {
  return std::int32_t(std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
                      (std::uint32_t(b[at + 3]) << 24));
}

// ---- unpackglyfpoints ----

struct Unpacked {
  Tglyfresult r;
  Bytes out;
  Tempglyph work;
};

// Packs each end point as two big-endian bytes, as in glyf, then decodes into an empty u.out with
// the contour count set in the zeroed work glyph.
Unpacked unpack(const Bytes &packed, const std::vector<std::uint16_t> &ends, std::uint32_t points) {
  Unpacked u;
  zerobytes(u.work);
  u.work.ncontours = std::int16_t(ends.size());
  Bytes endpts;
  for (std::uint16_t e : ends) {
    endpts.push_back(std::uint8_t(e >> 8));
    endpts.push_back(std::uint8_t(e));
  }
  u.r = unpackglyfpoints(packed.data(), packed.size(), endpts.data(), u.work, points, u.out);
  return u;
}

TEST(GlyfPoints, OnePointShortPositive) {
  // Flag 0x37 is on-curve with one-byte positive x and y. The output is the little-endian count 1,
  // the flag byte, then x = 5 and y = 7 as 32-bit little-endian values.
  Unpacked u = unpack({0x37, 5, 7}, {0}, 1);
  ASSERT_EQ(u.r.status, Tglyfunpack::ok);
  EXPECT_FALSE(u.r.shortdata);
  EXPECT_EQ(u.out, (Bytes{1, 0, 0x37, 5, 0, 0, 0, 7, 0, 0, 0}));
  EXPECT_EQ(u.work.contours[1].entries, 1);
}

TEST(GlyfPoints, RepeatWordsAndSixteenBitRunningSums) {
  // 0x09 repeated 3 more times (on-curve, words for both), then 0x33 (x short positive, y same).
  Bytes packed = {0x09, 3, 0x33};
  // The x deltas 32767, 1, -2, 0, then short +10, are summed with 16-bit wraparound: 32767,
  // -32768, 32766, 32766, -32760. The y deltas -1, -32768, 2, 3, then none, give -1, 32767,
  // -32767, -32764, -32764.
  for (std::uint16_t x : {0x7FFF, 0x0001, 0xFFFE, 0x0000}) packed.insert(packed.end(), {std::uint8_t(x >> 8), std::uint8_t(x)});
  packed.push_back(10);
  for (std::uint16_t y : {0xFFFF, 0x8000, 0x0002, 0x0003}) packed.insert(packed.end(), {std::uint8_t(y >> 8), std::uint8_t(y)});
  Unpacked u = unpack(packed, {1, 4}, 5);
  ASSERT_EQ(u.r.status, Tglyfunpack::ok);
  EXPECT_FALSE(u.r.shortdata);
  EXPECT_EQ(u.r.used, packed.size());
  // Blocks: 2 + [09 09], 3 + [09 09 33].
  ASSERT_EQ(u.out.size(), 2u * 2 + 5 + 5 * 8);
  // Contour 1 holds points 0–1 and contour 2 points 2–4, so the second block's flags start at 6
  // with 0x33 last at 8; the coordinates follow from 9 in steps of 8.
  EXPECT_EQ(rdle16(u.out, 0), 2);
  EXPECT_EQ(u.out[2], 0x09);
  EXPECT_EQ(rdle16(u.out, 4), 3);
  EXPECT_EQ(u.out[8], 0x33);
  const std::int32_t want[5][2] = {{32767, -1}, {-32768, 32767}, {32766, -32767}, {32766, -32764}, {-32760, -32764}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(rdle32(u.out, 9 + 8 * i), want[i][0]) << i;
    EXPECT_EQ(rdle32(u.out, 13 + 8 * i), want[i][1]) << i;
  }
}

TEST(GlyfPoints, Failures) {
  // End points that do not rise, or a last end point that disagrees with the point count, give
  // bad. 16,001 points, in one contour or summed, give overflow. Too few packed bytes still give
  // ok but set shortdata, and a repeat running past the last point is accepted without it.
  const struct {
    const char *name;
    Bytes packed;
    std::vector<std::uint16_t> ends;
    std::uint32_t points;
    Tglyfunpack status;
    bool shortdata;
  } cases[] = {
      {"end points equal", Bytes(12, 0x37), {1, 1}, 2, Tglyfunpack::bad, false},
      {"end points descend", Bytes(12, 0x37), {3, 1}, 2, Tglyfunpack::bad, false},
      {"point count disagrees", Bytes(12, 0x37), {1}, 5, Tglyfunpack::bad, false},
      {"contour above 16,000", Bytes(12, 0x37), {16000}, 16001, Tglyfunpack::overflow, false},
      {"glyph above 16,000", Bytes(12, 0x37), {8000, 16000}, 16001, Tglyfunpack::overflow, false},
      {"packed data short", Bytes{0x37, 0x37}, {3}, 4, Tglyfunpack::ok, true},
      {"repeat past the last point", Bytes{0x3F, 200, 1, 1, 1, 1}, {1}, 2, Tglyfunpack::ok, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Unpacked u = unpack(c.packed, c.ends, c.points);
    EXPECT_EQ(u.r.status, c.status);
    EXPECT_EQ(u.r.shortdata, c.shortdata);
    // Only the failing cases promise an empty output.
    if (c.status != Tglyfunpack::ok) {
      EXPECT_TRUE(u.out.empty());
    }
  }
  Tempglyph work;
  zerobytes(work);
  // 1001 contours give overflow from the count alone, with null, empty packed data.
  work.ncontours = 1001;
  Bytes out;
  const std::uint8_t ends[2] = {0, 0};
  EXPECT_EQ(unpackglyfpoints(nullptr, 0, ends, work, 1, out).status, Tglyfunpack::overflow);
}

// ---- A real font's glyf data as store records ----

struct Table {
  // Offset and length of one table, as the font's table directory gives them.
  std::size_t at = 0, size = 0;
};

class RealFont : public ::testing::Test {
 protected:
  // Each test gets reset global state, a glyph store in its own temporary folder, and every glyph
  // of the font turned into store records.
  void SetUp() override {
    resetallstate();
    ui::headless::reset();
    ASSERT_TRUE(initglyphstore(tree.path()));
    ASSERT_TRUE(file.open(realfont)) << realfont;
    readglyphs();
  }
  void TearDown() override {
    resetallstate();
    ui::headless::reset();
  }

  // Scans the sfnt table directory: the table count is at offset 4, and 16-byte entries start at
  // 12, each holding a tag, a skipped checksum, an offset and a length. A missing tag records a
  // failure and yields a zero table.
  Table table(const char *tag) {
    ByteReader r(file.data(), file.size());
    r.seek(4);
    std::uint16_t n = r.u16();
    for (std::uint16_t i = 0; i < n; ++i) {
      r.seek(12 + 16u * i);
      char t[4];
      r.read(t, 4);
      r.skip(4);
      Table tb;
      tb.at = r.u32();
      tb.size = r.u32();
      if (std::memcmp(t, tag, 4) == 0) return tb;
    }
    ADD_FAILURE() << "no table " << tag;
    return {};
  }

  ByteReader at(std::size_t pos) {
    ByteReader r(file.data(), file.size());
    r.seek(pos);
    return r;
  }

  // Writes one record per glyph in glyph order, so glyph g is record g + 1, and fills the glyph
  // entries and metrics beside them.
  void readglyphs() {
    const Table head = table("head"), maxp = table("maxp"), hhea = table("hhea"), hmtxt = table("hmtx"),
                loca = table("loca"), glyf = table("glyf");
    // head's indexToLocFormat sits at 50 (1 means long loca), maxp's glyph count at 4, and hhea's
    // numberOfHMetrics at 34.
    const bool longloca = at(head.at + 50).s16() == 1;
    const std::uint16_t count = at(maxp.at + 4).u16();
    const std::uint16_t hmetrics = at(hhea.at + 34).u16();
    numglyphs = count;
    newglyphstore(runtag);
    for (std::uint32_t g = 0; g < count; ++g) {
      ByteReader lr = at(loca.at + (longloca ? 4 : 2) * g);
      // Short loca entries hold half the offset. A glyph's data runs from its entry to the next
      // one.
      std::uint32_t start = longloca ? lr.u32() : 2u * lr.u16();
      std::uint32_t next = longloca ? lr.u32() : 2u * lr.u16();
      // Glyphs past the last long metric reuse its advance width and take their left side bearing
      // from the array after the long metrics.
      ByteReader hr = at(hmtxt.at + 4 * std::min<std::uint32_t>(g, hmetrics - 1u));
      hmtx.hmetrics[g].advanceWidth = hr.u16();
      hmtx.hmetrics[g].lsb = g < hmetrics ? hr.s16() : at(hmtxt.at + 4u * hmetrics + 2 * (g - hmetrics)).s16();

      Tglyphdata &e = glyphentry(g);
      zerobytes(e);
      e.decoded = -1;
      // Every record starts with kind byte 1; a glyph with no data keeps only that byte.
      Bytes rec{1};
      if (next > start) {
        ByteReader gr = at(glyf.at + start);
        gr.read(&e.glyf, sizeof e.glyf);
        const std::int16_t n = e.glyf.numberOfContours;
        if (n > 0) {
          Bytes endpts(2 * std::size_t(n));
          gr.read(endpts.data(), endpts.size());
          // The instructions go right after the kind byte, and unpackglyfpoints appends the
          // contour blocks behind them, which is where entriesof looks for them, at 1 + L.
          std::uint16_t L = gr.u16();
          e.instructionlength = L;
          rec.resize(1 + L);
          gr.read(rec.data() + 1, L);
          // The point count is the last end point plus one, read big-endian from the final two
          // bytes.
          const std::uint32_t points = ((endpts[endpts.size() - 2] << 8) | endpts.back()) + 1u;
          Tempglyph work;
          zerobytes(work);
          work.ncontours = n;
          // What is left of this glyph's data after the header, end points and instructions: next
          // - start minus the bytes already read.
          const std::size_t packed = glyf.at + next - (glyf.at + start) - (gr.pos() - (glyf.at + start));
          Tglyfresult r = unpackglyfpoints(file.data() + gr.pos(), packed, endpts.data(), work, points, rec);
          ASSERT_EQ(r.status, Tglyfunpack::ok) << g;
          ASSERT_FALSE(r.shortdata) << g;
          e.pointcount = std::uint16_t(points);
        } else if (n < 0) {
          std::uint16_t flags;
          std::uint16_t k = 0;
          Bytes comps;
          // Each component is kept as raw TNcomp bytes, with scales defaulting to 0x4000 (1.0 in
          // 2.14). A single scale serves both axes, and a two-by-two matrix is read in file order.
          do {
            TNcomp c;
            zerobytes(c);
            flags = gr.u16();
            c.flags = flags;
            c.glyph = gr.u16();
            if (flags & compwords) {
              c.dx = gr.s16();
              c.dy = gr.s16();
            } else {
              c.dx = std::int8_t(gr.u8());
              c.dy = std::int8_t(gr.u8());
            }
            c.xscale = 0x4000;
            c.yscale = 0x4000;
            if (flags & compscale) {
              c.xscale = gr.s16();
              c.yscale = c.xscale.get();
            } else if (flags & compxyscale) {
              c.xscale = gr.s16();
              c.yscale = gr.s16();
            } else if (flags & comptwobytwo) {
              c.xscale = gr.s16();
              c.scale01 = gr.s16();
              c.scale10 = gr.s16();
              c.yscale = gr.s16();
            }
            auto p = reinterpret_cast<const std::uint8_t *>(&c);
            comps.insert(comps.end(), p, p + sizeof c);
            ++k;
          } while ((flags & compmore) && k < maxcomponents);
          ASSERT_FALSE(flags & compmore) << g;
          // Flag 0x0100 on the last component marks instructions after the components; in the
          // record they go before the component bytes.
          if (flags & 0x0100) {
            std::uint16_t L = gr.u16();
            e.instructionlength = L;
            rec.resize(1 + L);
            gr.read(rec.data() + 1, L);
          }
          rec.insert(rec.end(), comps.begin(), comps.end());
          e.componentcount = k;
          ++composites;
        }
      }
      beginrecord();
      storewrite(rec.data(), std::uint32_t(rec.size()));
      endrecord();
      e.recordsize = std::uint32_t(rec.size());
    }
  }

public:
  // Reads record id + 1 whole. It is static so that ReaderFont can use it too.
  static Bytes record(std::uint32_t id) {
    selectrecord(id + 1);
    Bytes b(recordsize());
    if (!b.empty()) storeread(b.data(), std::uint32_t(b.size()));
    return b;
  }

 protected:
  TempTree tree;
  InputFile file;
  int composites = 0;
};

// The entries of a kind-1 record, per contour.
struct Entry {
  bool on;
  std::int32_t x, y;
  bool operator==(const Entry &o) const { return on == o.on && x == o.x && y == o.y; }
};
using Contours = std::vector<std::vector<Entry>>;

// After the kind byte and the L instruction bytes, each contour has a little-endian 16-bit count
// followed by that many flag bytes. Then come all contours' coordinates as 32-bit x, y pairs. Flag
// bit 0 means on-curve, and a composite's negative count gives no contours.
Contours entriesof(const Bytes &rec, std::uint32_t L, std::int16_t n) {
  Contours cs(std::size_t(std::max<int>(n, 0)));
  std::size_t at = 1 + L;
  std::vector<std::size_t> flags;
  for (auto &c : cs) {
    c.resize(rdle16(rec, at));
    flags.push_back(at + 2);
    at += 2 + c.size();
  }
  for (std::size_t k = 0; k < cs.size(); ++k)
    for (std::size_t j = 0; j < cs[k].size(); ++j, at += 8)
      cs[k][j] = {(rec[flags[k] + j] & 1) != 0, rdle32(rec, at), rdle32(rec, at + 4)};
  return cs;
}

// The extent of every entry, on-curve or not (what a glyf bounding box covers).
Tbound extents(const Contours &cs) {
  // Each side starts at the far end of the 16-bit range, so the first entry sets it; with no
  // entries the box stays inverted.
  Tbound b{-32768, 32767, -32768, 32767};
  for (const auto &c : cs)
    for (const Entry &e : c) {
      b.top = std::int16_t(std::max<std::int32_t>(b.top, e.y));
      b.bottom = std::int16_t(std::min<std::int32_t>(b.bottom, e.y));
      b.right = std::int16_t(std::max<std::int32_t>(b.right, e.x));
      b.left = std::int16_t(std::min<std::int32_t>(b.left, e.x));
    }
  return b;
}

// With no edit, loading and committing every glyph must leave each record, directory entry and
// metric byte for byte as it was. The counts check that the expected large font was read.
TEST_F(RealFont, ViewingAndCommittingEveryGlyphKeepsEveryRecord) {
  ASSERT_GT(numglyphs, 6000);
  ASSERT_GT(composites, 2000);
  std::vector<Bytes> before(numglyphs);
  std::vector<Tglyphdata> entries(numglyphs);
  for (std::uint32_t g = 0; g < numglyphs; ++g) {
    before[g] = record(g);
    copybytes(entries[g], glyphentry(g));
  }
  const std::vector<TlongHorMetric> metrics(hmtx.hmetrics, hmtx.hmetrics + numglyphs);
  int simple = 0;
  for (std::uint32_t g = 0; g < numglyphs; ++g) {
    // What a glyph change does to the edit buffer, then its commit.
    loadglyph(outline, glyphbuf, g, true);
    marksmooth(outline);
    clearselection(outline);
    outline.bounds = outlinebounds(outline);
    // Only simple glyphs have point entries to compare bounds with.
    if (entries[g].glyf.numberOfContours.get() > 0) {
      // The decoded outline's bounds are those of the glyph's points (the font's own boxes are
      // off by one in a few glyphs).
      ++simple;
      const Tbound want = extents(entriesof(before[g], entries[g].instructionlength, entries[g].glyf.numberOfContours));
      EXPECT_EQ(std::memcmp(&want, &outline.bounds, sizeof want), 0) << g;
    }
    ASSERT_TRUE(storeglyph(outline, g)) << g;
  }
  // Nothing was edited: records, directory entries and metrics are as they were.
  for (std::uint32_t g = 0; g < numglyphs; ++g) {
    SCOPED_TRACE(g);
    ASSERT_EQ(record(g), before[g]);
    EXPECT_EQ(std::memcmp(&glyphentry(g), &entries[g], sizeof(Tglyphdata)), 0);
    EXPECT_EQ(std::memcmp(&hmtx.hmetrics[g], &metrics[g], sizeof(TlongHorMetric)), 0);
  }
  EXPECT_GT(simple, 3000);
  EXPECT_TRUE(ui::headless::messages().empty());
}

TEST_F(RealFont, ReencodingEveryGlyphKeepsItsPoints) {
  int rotated = 0, explicitstarts = 0, dropped = 0, checked = 0;
  for (std::uint32_t g = 0; g < numglyphs; ++g) {
    const std::int16_t n = glyphentry(g).glyf.numberOfContours;
    if (n <= 0) continue;
    SCOPED_TRACE(g);
    const Contours old = entriesof(record(g), glyphentry(g).instructionlength, n);
    const Tbound pointbounds = extents(old);

    loadglyph(outline, glyphbuf, g, true);
    copynodes(clipoutline, outline);
    // Once marked modified, the outline is encoded anew, and the instructions are dropped, as the
    // next check expects.
    outline.modified = true;
    outline.bounds = outlinebounds(outline);
    EXPECT_EQ(std::memcmp(&pointbounds, &outline.bounds, sizeof pointbounds), 0);
    ASSERT_TRUE(storeglyph(outline, g));
    EXPECT_EQ(glyphentry(g).instructionlength.get(), 0);

    // Every contour comes back as a rotation that starts on-curve; an all-off-curve one gains
    // an explicit start; a contour that decodes to a closed pair of points is removed.
    const Contours now = entriesof(record(g), 0, glyphentry(g).glyf.numberOfContours);
    std::size_t k = 0;
    bool samestructure = true;
    for (const auto &c : old) {
      std::size_t first = 0;
      while (first < c.size() && !c[first].on) ++first;
      const bool alloff = first == c.size();
      // Points the walk makes: the start and one per off-curve entry when all are off-curve;
      // else every on-curve entry (the closing one too) and every off-curve entry after another.
      std::size_t points = c.size() + 1;
      if (!alloff) {
        points = 0;
        // The walk goes one past the end to come back to the first on-curve entry. On, off, on,
        // off counts 3 and stays. A lone on-curve entry counts only its start and close, 2, and is
        // dropped.
        for (std::size_t j = 0; j <= c.size(); ++j) {
          const Entry &e = c[(first + j) % c.size()];
          const Entry &before = c[(first + j + c.size() - 1) % c.size()];
          if (e.on || (j > 0 && !before.on)) ++points;
        }
      }
      if (points <= 2) {
        ++dropped;
        samestructure = false;
        continue;
      }
      ASSERT_LT(k, now.size());
      const auto &d = now[k++];
      if (alloff) {
        ++explicitstarts;
        samestructure = false;
        ASSERT_EQ(d.size(), c.size() + 1);
        EXPECT_TRUE(d[0].on);
        for (std::size_t j = 0; j < c.size(); ++j) EXPECT_EQ(d[j + 1], c[j]);
        continue;
      }
      // first is the first on-curve entry; the stored contour must be the old one rotated to start
      // there.
      if (first) ++rotated;
      ASSERT_EQ(d.size(), c.size());
      for (std::size_t j = 0; j < c.size(); ++j) ASSERT_EQ(d[j], c[(first + j) % c.size()]) << j;
    }
    EXPECT_EQ(k, now.size());

    // Decoding what was encoded gives the outline back.
    if (samestructure) {
      loadglyph(outline, glyphbuf, g, false);
      EXPECT_TRUE(sameglyphoutline(outline, clipoutline));
      ++checked;
    }
  }
  // The lower bounds make sure that rotations and explicit starts really occurred in this font.
  EXPECT_GT(rotated, 450);
  EXPECT_GT(explicitstarts, 50);
  EXPECT_GT(checked, 3000);
  (void)dropped;
}

}  // namespace

// The same promise over the records the TrueType reader itself writes.
class ReaderFont : public StoreTest {};

// Here readfontfile writes the records, not RealFont's own conversion, and they must survive the
// same view and commit unchanged.
TEST_F(ReaderFont, ViewingAndCommittingEveryGlyphKeepsEveryRecord) {
  ASSERT_TRUE(readfontfile(realfont, 0));
  ASSERT_GT(numglyphs, 6000);
  std::vector<Bytes> before(numglyphs);
  for (std::uint32_t g = 0; g < numglyphs; ++g) before[g] = RealFont::record(g);
  for (std::uint32_t g = 0; g < numglyphs; ++g) {
    loadglyph(outline, glyphbuf, g, true);
    marksmooth(outline);
    clearselection(outline);
    outline.bounds = outlinebounds(outline);
    ASSERT_TRUE(storeglyph(outline, g)) << g;
  }
  for (std::uint32_t g = 0; g < numglyphs; ++g) ASSERT_EQ(RealFont::record(g), before[g]) << g;
  EXPECT_TRUE(ui::headless::messages().empty());
}
