/*
 * Reads and writes fixture files, splits an sfnt into (tag, bytes) pairs, builds one back with a
 * computed directory, and provides the big-endian readers and writers both directions use.
 * parsesfnt and buildsfnt meet in Sfnttables, so a test can parse a real font, change a table with
 * set or remove, and rebuild it. File errors throw std::runtime_error, and the getbe and putbe
 * helpers use std::string::at, so an out-of-range position throws std::out_of_range.
 */
#include "sfntbuild.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

std::string fixturepath(const std::string &name) {
  const char *data = std::getenv("VORN_TEST_DATA");
  // When the variable is unset, the path falls back to "tests/data" relative to the current
  // directory.
  return std::string(data ? data : "tests/data") + "/fonts/" + name;
}

std::string readbytes(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void writebytes(const std::string &path, const std::string &bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
  // The stream is checked after writing, so a failure either to open or to write throws.
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string be16s(std::uint32_t v) { return {char((v >> 8) & 0xFF), char(v & 0xFF)}; }
std::string be32s(std::uint32_t v) { return be16s(v >> 16) + be16s(v & 0xFFFF); }

std::uint16_t getbe16(const std::string &s, std::size_t at) {
  return std::uint16_t((std::uint8_t(s.at(at)) << 8) | std::uint8_t(s.at(at + 1)));
}
std::uint32_t getbe32(const std::string &s, std::size_t at) {
  return (std::uint32_t(getbe16(s, at)) << 16) | getbe16(s, at + 2);
}
void putbe16(std::string &s, std::size_t at, std::uint32_t v) {
  s.at(at) = char((v >> 8) & 0xFF);
  s.at(at + 1) = char(v & 0xFF);
}
void putbe32(std::string &s, std::size_t at, std::uint32_t v) {
  putbe16(s, at, v >> 16);
  putbe16(s, at + 2, v & 0xFFFF);
}

std::string Sfnttables::get(const std::string &tag) const {
  for (const auto &t : tables)
    if (t.first == tag) return t.second;
  return "";
}

void Sfnttables::set(const std::string &tag, const std::string &bytes) {
  for (auto &t : tables)
    if (t.first == tag) {
      t.second = bytes;
      return;
    }
  tables.emplace_back(tag, bytes);
  // Only adding a new tag sorts the list. Replacing an existing table leaves the order unchanged.
  std::sort(tables.begin(), tables.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
}

void Sfnttables::remove(const std::string &tag) {
  // Removes every entry with that tag.
  std::erase_if(tables, [&](const auto &t) { return t.first == tag; });
}

Sfnttables parsesfnt(const std::string &file, std::size_t at) {
  Sfnttables font;
  font.version = getbe32(file, at);
  std::uint16_t n = getbe16(file, at + 4);
  for (std::uint16_t i = 0; i < n; ++i) {
    std::size_t rec = at + 12 + 16 * std::size_t(i);
    std::string tag = file.substr(rec, 4);
    std::uint32_t off = getbe32(file, rec + 8), len = getbe32(file, rec + 12);
    // substr clips a length that runs past the end of the file, and throws if the offset lies past
    // it. Checksums in the directory are not read.
    font.tables.emplace_back(tag, file.substr(off, len));
  }
  return font;
}

std::string buildsfnt(const Sfnttables &font) {
  std::size_t n = font.tables.size();
  std::uint32_t q = 1, log = 0;
  // q becomes the largest power of two no greater than n, and log becomes its exponent. With 5
  // tables, searchRange is 64, entrySelector is 2, and rangeShift is 80 - 64 = 16.
  while (q * 2 <= n) {
    q *= 2;
    ++log;
  }
  std::string out = be32s(font.version) + be16s(std::uint32_t(n)) + be16s(16 * q) + be16s(log) +
                    be16s(std::uint32_t(16 * n - 16 * q));
  std::string data;
  // Table data begins right after the 12-byte header and the n 16-byte directory entries.
  std::size_t base = 12 + 16 * n;
  for (const auto &[tag, bytes] : font.tables) {
    std::uint32_t sum = 0;
    std::string padded = bytes;
    while (padded.size() % 4) padded += '\0';
    // The checksum is taken over the padded bytes, while the directory's length field keeps the
    // unpadded size.
    for (std::size_t i = 0; i < padded.size(); i += 4) sum += getbe32(padded, i);
    out += tag.substr(0, 4) + be32s(sum) + be32s(std::uint32_t(base + data.size())) + be32s(std::uint32_t(bytes.size()));
    data += padded;
  }
  return out + data;
}

std::string hexbytes(const std::string &bytes) {
  static const char *digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    // Writes the high nibble first, then the low one.
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}
