#include "fontreadtest.h"

#include <cstdlib>

#include "fontfiles/sfntreader.h"
#include "model/encoding.h"
#include "model/glyphstore.h"

void FontReadTest::SetUp() {
  resetallstate();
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
  if (!selectrecord(glyphid + 1)) return "";
  std::string bytes(recordsize(), '\0');
  storeread(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

Quadglyph decodequadrecord(const std::string &record, std::uint32_t ncontours, std::uint32_t ninstructions) {
  Quadglyph g;
  std::size_t at = 0;
  auto need = [&](std::size_t n) { return at + n <= record.size(); };
  auto le16 = [&]() {
    std::uint16_t v = std::uint16_t(std::uint8_t(record[at]) | (std::uint8_t(record[at + 1]) << 8));
    at += 2;
    return v;
  };
  auto le32 = [&]() {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(record[at + i]);
    at += 4;
    return std::int32_t(v);
  };
  if (!need(1) || record[0] != 1) return g;
  at = 1;
  if (!need(ninstructions)) return g;
  g.instructions = record.substr(at, ninstructions);
  at += ninstructions;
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
  g.ok = at == record.size();
  return g;
}
