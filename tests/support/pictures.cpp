/*
 * Builds an uncompressed 24-bit BMP in a string: a 54-byte header of little-endian fields,
 * followed by pixel rows stored bottom-up, each padded to a multiple of 4 bytes.
 */
#include "pictures.h"

namespace {

void put(std::string &s, std::uint32_t v, int bytes) {
  // Writes little-endian, low byte first.
  for (int k = 0; k < bytes; ++k) s.push_back(char((v >> (8 * k)) & 0xFF));
}

}  // namespace

std::string bmpbytes(int w, int h, const std::function<std::uint32_t(int x, int y)> &colour) {
  // Rounds each row up to 4 bytes. For example, w = 5 gives 15 bytes, rounded to 16.
  const std::uint32_t rowbytes = (std::uint32_t(w) * 3 + 3) & ~3u;
  const std::uint32_t size = rowbytes * std::uint32_t(h);
  std::string s = "BM";
  put(s, 54 + size, 4);
  put(s, 0, 4);
  // The pixels start at byte 54, after the 14-byte file header and the 40-byte info header.
  put(s, 54, 4);
  put(s, 40, 4);
  put(s, std::uint32_t(w), 4);
  put(s, std::uint32_t(h), 4);
  put(s, 1, 2);
  put(s, 24, 2);
  put(s, 0, 4);
  put(s, size, 4);
  put(s, 2835, 4);
  put(s, 2835, 4);
  put(s, 0, 4);
  put(s, 0, 4);
  std::size_t at = s.size();
  s.resize(at + size, '\0');
  // The first stored row is y = h-1, so the picture's bottom row comes first in the file.
  for (int y = h - 1; y >= 0; --y, at += rowbytes)
    for (int x = 0; x < w; ++x) {
      std::uint32_t c = colour(x, y);
      s[at + std::size_t(x) * 3] = char(c & 0xFF);  // blue, green, red
      s[at + std::size_t(x) * 3 + 1] = char((c >> 8) & 0xFF);
      s[at + std::size_t(x) * 3 + 2] = char((c >> 16) & 0xFF);
    }
  return s;
}
