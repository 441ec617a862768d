/*
 * Takes a saved sfnt apart and checks its file-level rules, and writes glyph store records byte by
 * byte with their directory entries so a test decides exactly what the writer reads. readsavedfont
 * parses the offset table and directory, which find, table and tags then search.
 * expectsfntinvariants checks the checksums, alignment, padding, order, overlaps and search
 * fields. putquadglyph and putcompositerecord build records and store them through putrecordbytes.
 * setsourcefont writes a built file and loads its offset table and directory into the source
 * globals.
 */
#include "savedfont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "fontfiles/sfntreader.h"
#include "fontfiles/sfntwriter.h"
#include "model/glyphstore.h"
#include "model/tables.h"
#include "sfntbuild.h"

namespace {

// Sums big-endian 32-bit words, and the unsigned sum wraps modulo 2^32. Bytes past n or past the
// string's end count as zero, so 5 bytes give two words, the second being the fifth byte shifted
// left 24.
std::uint32_t sumwords(const std::string &s, std::size_t at, std::size_t n) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < n; i += 4) {
    std::uint32_t w = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      std::size_t p = at + i + k;
      w = (w << 8) | (p < at + n && p < s.size() ? std::uint8_t(s[p]) : 0u);
    }
    sum += w;
  }
  return sum;
}

// The record fields written here are little-endian, unlike the big-endian helpers in sfntbuild.
void le16(std::string &s, std::uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}

void le32(std::string &s, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) s += char((v >> (8 * k)) & 0xFF);
}

}  // namespace

const Tsavedtable *Tsavedfont::find(const std::string &tag) const {
  for (const auto &t : tables)
    if (t.tag == tag) return &t;
  return nullptr;
}

std::string Tsavedfont::table(const std::string &tag) const {
  const Tsavedtable *t = find(tag);
  // An entry that runs past the end of the file gives "", just as if it were absent. The size_t
  // cast keeps offset plus length from wrapping.
  if (!t || std::size_t(t->offset) + t->length > bytes.size()) return "";
  return bytes.substr(t->offset, t->length);
}

std::vector<std::string> Tsavedfont::tags() const {
  std::vector<std::string> v;
  for (const auto &t : tables) v.push_back(t.tag);
  return v;
}

Tsavedfont readsavedfont(const std::string &path) {
  Tsavedfont f;
  f.bytes = readbytes(path);
  EXPECT_GE(f.bytes.size(), 12u) << path;
  if (f.bytes.size() < 12) return Tsavedfont{};
  f.version = getbe32(f.bytes, 0);
  f.numtables = getbe16(f.bytes, 4);
  f.searchrange = getbe16(f.bytes, 6);
  f.entryselector = getbe16(f.bytes, 8);
  f.rangeshift = getbe16(f.bytes, 10);
  EXPECT_GE(f.bytes.size(), 12u + 16u * f.numtables);
  // The directory holds numtables 16-byte entries after the 12-byte header, and all of them must
  // fit.
  if (f.bytes.size() < 12u + 16u * f.numtables) return Tsavedfont{};
  for (std::uint32_t i = 0; i < f.numtables; ++i) {
    std::size_t at = 12 + 16 * std::size_t(i);
    // Each entry holds the tag, checksum, offset and length, in that order.
    f.tables.push_back({f.bytes.substr(at, 4), getbe32(f.bytes, at + 4), getbe32(f.bytes, at + 8),
                        getbe32(f.bytes, at + 12)});
  }
  return f;
}

void expectsfntinvariants(const Tsavedfont &font) {
  const std::string &b = font.bytes;
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(b.size() % 4, 0u);
  EXPECT_EQ(sumwords(b, 0, b.size()), 0xB1B0AFBAu) << "whole-file checksum";

  // p becomes the largest power of two no greater than numtables, and e becomes its exponent. For
  // 11 tables, p is 8 and e is 3, so searchrange must be 128 and rangeshift must be 176 - 128 =
  // 48.
  std::uint32_t p = 1, e = 0;
  while (p * 2 <= font.numtables) {
    p *= 2;
    ++e;
  }
  EXPECT_EQ(font.searchrange, 16 * p);
  EXPECT_EQ(font.entryselector, e);
  EXPECT_EQ(font.rangeshift, 16 * font.numtables - 16 * p);

  std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
  for (std::size_t i = 0; i < font.tables.size(); ++i) {
    const Tsavedtable &t = font.tables[i];
    // Tags are compared as strings and must strictly ascend.
    if (i > 0) EXPECT_LT(font.tables[i - 1].tag, t.tag) << "directory order";
    EXPECT_EQ(t.offset % 4, 0u) << t.tag;
    std::uint32_t padded = (t.length + 3) & ~3u;
    ASSERT_LE(std::size_t(t.offset) + padded, b.size()) << t.tag;
    // Every byte from the table's length up to its padded end must be zero.
    for (std::uint32_t k = t.length; k < padded; ++k) EXPECT_EQ(b[t.offset + k], 0) << t.tag << " padding";
    std::string body = b.substr(t.offset, padded);
    if (t.tag == "head") {
      EXPECT_EQ(t.length, 54u);
      // Bytes 8 to 11 of head hold checkSumAdjustment. The sfnt format leaves them out of head's
      // own checksum, so they are zeroed before summing.
      body.replace(8, 4, std::string(4, '\0'));
    }
    EXPECT_EQ(sumwords(body, 0, body.size()), t.checksum) << t.tag << " checksum";
    spans.push_back({t.offset, padded});
  }
  // Sorted by offset, each padded span must end at or before the next one starts.
  std::sort(spans.begin(), spans.end());
  for (std::size_t i = 1; i < spans.size(); ++i)
    EXPECT_LE(spans[i - 1].first + spans[i - 1].second, spans[i].first) << "tables overlap";
}

void putrecordbytes(std::uint16_t id, const std::string &bytes) {
  ASSERT_TRUE(selectrecord(std::uint32_t(id) + 1));
  ASSERT_TRUE(resizerecord(std::uint32_t(bytes.size())));
  // An empty record is resized to zero and nothing is written to it.
  if (!bytes.empty()) ASSERT_TRUE(storewrite(bytes.data(), std::uint32_t(bytes.size())));
}

void putquadglyph(std::uint16_t id, const std::vector<std::vector<Tentry>> &contours,
                  const std::string &instructions) {
  // The record is the kind byte 1, then the instructions, then each contour's little-endian 16-bit
  // count followed by its flag bytes, then each point's 32-bit x and y. One 3-point contour with
  // no instructions gives 1 + 2 + 3 + 24 = 30 bytes.
  std::string rec(1, char(1));
  rec += instructions;
  std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool first = true;
  std::uint32_t points = 0;
  for (const auto &c : contours) {
    le16(rec, std::uint32_t(c.size()));
    for (const Tentry &p : c) rec += char(p.flag);
  }
  for (const auto &c : contours) {
    for (const Tentry &p : c) {
      le32(rec, std::uint32_t(p.x));
      le32(rec, std::uint32_t(p.y));
      // The bounds start at the first point and then widen. With no points they stay at zero.
      x0 = first ? p.x : std::min(x0, p.x);
      y0 = first ? p.y : std::min(y0, p.y);
      x1 = first ? p.x : std::max(x1, p.x);
      y1 = first ? p.y : std::max(y1, p.y);
      first = false;
      ++points;
    }
  }
  putrecordbytes(id, rec);
  Tglyphdata &e = glyphentry(id);
  // The contour count and the bounds are truncated to 16 bits.
  e.glyf.numberOfContours = static_cast<std::int16_t>(contours.size());
  e.glyf.xMin = static_cast<std::int16_t>(x0);
  e.glyf.yMin = static_cast<std::int16_t>(y0);
  e.glyf.xMax = static_cast<std::int16_t>(x1);
  e.glyf.yMax = static_cast<std::int16_t>(y1);
  e.instructionlength = static_cast<std::uint16_t>(instructions.size());
  e.pointcount = static_cast<std::uint16_t>(points);
  e.recordsize = std::uint32_t(rec.size());
  e.componentcount = 0;
  e.decoded = -1;
}

void putcompositerecord(std::uint16_t id, const std::vector<TNcomp> &components, const std::string &instructions) {
  std::string rec(1, char(1));
  rec += instructions;
  // Each component is appended as its raw in-memory bytes, with no byte-order conversion.
  for (const TNcomp &c : components) rec.append(reinterpret_cast<const char *>(&c), sizeof c);
  putrecordbytes(id, rec);
  Tglyphdata &e = glyphentry(id);
  // A contour count of -1 marks a composite glyph, as in TrueType glyf.
  e.glyf.numberOfContours = -1;
  e.instructionlength = static_cast<std::uint16_t>(instructions.size());
  e.pointcount = 0;
  e.recordsize = std::uint32_t(rec.size());
  e.componentcount = static_cast<std::uint16_t>(components.size());
  e.decoded = -1;
}

TNcomp makecomponent(std::uint16_t g, std::int16_t dx, std::int16_t dy, std::uint16_t flags, std::int16_t xscale,
                     std::int16_t scale10, std::int16_t scale01, std::int16_t yscale) {
  TNcomp c;
  // Zeroing every byte, padding included, means the raw copies made by putcompositerecord contain
  // no stray bytes.
  std::memset(&c, 0, sizeof c);
  c.flags = flags;
  c.glyph = g;
  c.dx = dx;
  c.dy = dy;
  c.xscale = xscale;
  c.scale10 = scale10;
  c.scale01 = scale01;
  c.yscale = yscale;
  return c;
}

void setsourcefont(const std::string &path, const Sfnttables &tables) {
  std::string file = buildsfnt(tables);
  writebytes(path, file);
  sourcefile = path;
  // Copies the file's leading bytes as they stand, with no byte-order conversion.
  std::memcpy(&sourceoffsettable, file.data(), sizeof sourceoffsettable);
  // Clears all maxtables entries, which are numbered from 1, so no entry from an earlier source
  // outlives the new font's count.
  for (std::uint32_t i = 1; i <= maxtables; ++i) zerobytes(sourceDirectory(i));
  for (std::uint32_t i = 1; i <= sourceoffsettable.numTables; ++i)
    std::memcpy(&sourceDirectory(i), file.data() + 12 + 16 * (i - 1), 16);
}
