/*
 * Gives the font-reader tests a fresh model with its encoding tables loaded, and helpers that read
 * fonts from fixtures or from bytes written to the temporary tree. Every read goes through
 * readfontfile. Other helpers pull a glyph's raw record out of the glyph store and split kind-1
 * (quadratic) and kind-7 (cubic) records into plain structs. The decoders set ok only when the
 * record's layout holds all the way through.
 */
#include "fontreadtest.h"

#include <cstdlib>

#include "fontfiles/sfntreader.h"
#include "model/encoding.h"
#include "model/glyphstore.h"

void FontReadTest::SetUp() {
  // State is reset before the data folder is set, and the folder is set before initencodingtables,
  // so the tables load from the chosen folder.
  resetallstate();
  // With VORN_SOURCE_DIR unset the data folder is "./data", relative to the working directory.
  const char *src = std::getenv("VORN_SOURCE_DIR");
  setencodingdatafolder(std::string(src ? src : ".") + "/data");
  initencodingtables();
}

bool FontReadTest::readfixture(const std::string &name, std::uint16_t fontnumber) {
  return readfontfile(fixturepath(name), fontnumber);
}

bool FontReadTest::readfontbytes(const std::string &bytes, std::uint16_t fontnumber) {
  tree.write("font.ttf", bytes);
  return readfontfile(tree.file("font.ttf"), fontnumber);
}

std::string storedrecord(std::uint32_t glyphid) {
  // Store records count from 1, so glyph 0 is record 1; if the selection fails the result is an
  // empty string.
  if (!selectrecord(glyphid + 1)) return "";
  std::string bytes(recordsize(), '\0');
  storeread(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

Quadglyph decodequadrecord(const std::string &record, std::uint32_t ncontours, std::uint32_t ninstructions) {
  Quadglyph g;
  std::size_t at = 0;
  // Checks that n more bytes remain from the current position.
  auto need = [&](std::size_t n) { return at + n <= record.size(); };
  auto le16 = [&]() {
    std::uint16_t v = std::uint16_t(std::uint8_t(record[at]) | (std::uint8_t(record[at + 1]) << 8));
    at += 2;
    return v;
  };
  auto le32 = [&]() {
    std::uint32_t v = 0;
    // Builds the value from byte at+3 down to at, so bytes 01 00 00 00 give 1; the cast makes FF
    // FF FF FF give -1.
    for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(record[at + i]);
    at += 4;
    return std::int32_t(v);
  };
  // The record must start with kind byte 1, or the result stays ok false.
  if (!need(1) || record[0] != 1) return g;
  at = 1;
  if (!need(ninstructions)) return g;
  g.instructions = record.substr(at, ninstructions);
  at += ninstructions;
  // Each contour's flag bytes carry a 16-bit length prefix, and each flag byte stands for one
  // point.
  for (std::uint32_t c = 0; c < ncontours; ++c) {
    if (!need(2)) return g;
    std::uint16_t n = le16();
    if (!need(n)) return g;
    g.flags.emplace_back(record.begin() + long(at), record.begin() + long(at + n));
    at += n;
  }
  for (std::uint32_t c = 0; c < ncontours; ++c) {
    g.points.emplace_back();
    for (std::size_t i = 0; i < g.flags[c].size(); ++i) {
      if (!need(8)) return g;
      std::int32_t x = le32();
      std::int32_t y = le32();
      g.points.back().emplace_back(x, y);
    }
  }
  // A record with bytes left over fails.
  g.ok = at == record.size();
  return g;
}

Cubicglyph decodecubicrecord(const std::string &record, std::uint32_t ncontours, std::uint32_t nhints) {
  Cubicglyph g;
  auto byte = [&](std::size_t at) { return std::uint32_t(std::uint8_t(record[at])); };
  auto le16 = [&](std::size_t at) { return byte(at) | (byte(at + 1) << 8); };
  auto le32 = [&](std::size_t at) {
    return std::int32_t(byte(at) | (byte(at + 1) << 8) | (byte(at + 2) << 16) | (byte(at + 3) << 24));
  };
  // The size must at least cover the kind byte, the hint block and two 16-bit tables per contour.
  if (record.empty() || record[0] != 7 || record.size() < 1 + nhints + 4 * std::size_t(ncontours)) return g;
  g.hints = record.substr(1, nhints);
  std::size_t at = 1 + nhints;
  std::vector<std::uint32_t> starts, counts;
  for (std::uint32_t c = 0; c < ncontours; ++c) starts.push_back(le16(at + 2 * c));
  for (std::uint32_t c = 0; c < ncontours; ++c) counts.push_back(le16(at + 2 * (ncontours + c)));
  at += 4 * std::size_t(ncontours);
  // The per-node arrays hold b slots. For one contour with start 1 and 3 nodes, b = 5 and the
  // record must end at + 120.
  std::size_t b = ncontours ? starts.back() + counts.back() + 1 : 1;
  // There are three arrays of b x,y pairs of 8 bytes each (nodes, in-handles, out-handles), hence
  // 24 * b.
  if (record.size() != at + 24 * b) return g;
  for (std::uint32_t c = 0; c < ncontours; ++c) {
    g.contours.emplace_back();
    for (std::uint32_t i = 0; i < counts[c]; ++i) {
      // Starts count from 1. A start of 0 wraps to a huge index and is refused by the check below.
      std::size_t s = starts[c] + i - 1;
      if (s >= b) return g;
      std::size_t pt = at + 8 * s, in = at + 8 * (b + s), out = at + 8 * (2 * b + s);
      g.contours.back().push_back({le32(pt), le32(pt + 4), le32(in), le32(in + 4), le32(out), le32(out + 4)});
    }
  }
  g.ok = true;
  return g;
}

std::uint32_t cffcaseglyph(const char *name) {
  // A name's position in this list is its glyph ID.
  static const char *const order[] = {".notdef", "hmoveto", "closedcurve", "opencurve", "hhcurveto", "hvcurveto",
                                      "vhvvcurveto", "curveline", "flex", "hflex", "hflex1", "flex1", "hints",
                                      "implicitvstem", "fixed", "subrs", "notimplemented", "stemwidth",
                                      "maskoverflow", "named", "uniname", "glyphname", "suffixedname", "nostring", "nomoveto",
                                      "fixedrun", "manystems", "toomanystems", "maskbetween"};
  for (std::uint32_t i = 0; i < std::size(order); ++i)
    if (std::string(order[i]) == name) return i;
  // An unknown name fails the test and yields glyph 0.
  ADD_FAILURE() << name;
  return 0;
}
