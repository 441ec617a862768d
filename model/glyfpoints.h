// The packed points of a simple TrueType glyph (the flags and coordinates that follow its
// instructions in the glyf table), unpacked into the contour blocks of a quadratic store record:
// for each contour its entry count (16-bit) and its flag bytes as they stand, then for each
// contour its points as x, y pairs of signed 32-bit integers. Counts and positions are in the
// record's machine order, little-endian. The TrueType reader and the conversion of a raw glyf
// record share this one decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/outline.h"

// The glyf flag of a simple glyph's first point that marks its contours as overlapping. The
// flag bytes go into a record as they stand, so a record's first entry byte keeps it.
constexpr std::uint8_t glyfoverlapsimple = 0x40;

// Why a glyph cannot be stored as decoded.
enum class Tglyfunpack : int {
  ok = 0,
  overflow,  // a contour (or the glyph) holds more than 16,000 points, or above 1,000 contours
  bad,       // contour end points that do not ascend, or a point count that disagrees with them
};

struct Tglyfresult {
  Tglyfunpack status = Tglyfunpack::ok;
  // The packed data ended before every flag and coordinate was read; the missing bytes were
  // taken as 0. A font's loca may say too little; a stored record must not.
  bool shortdata = false;
  // Bytes of the packed data actually used.
  std::size_t used = 0;
};

// Decodes the packed data (size bytes) of a glyph with work.ncontours contours whose end points
// endpts holds in file order (2 bytes each, big-endian), with pointcount points (the last end
// point + 1). Appends the contour blocks to out and sets work.contours[c].entries. On any status
// but ok, out is left as it was. Reads never go past size.
Tglyfresult unpackglyfpoints(const std::uint8_t *packed, std::size_t size, const std::uint8_t *endpts,
                             Tempglyph &work, std::uint32_t pointcount, std::vector<std::uint8_t> &out);

// The same, writing the contour blocks at the glyph store's cursor. Returns true when the glyph
// cannot be stored (status not ok): the caller then empties it. Store failures raise IoError.
bool unpackglyfpoints(const std::uint8_t *packed, std::size_t size, const std::uint8_t *endpts, Tempglyph &work,
                      std::uint32_t pointcount, Tglyfresult *result = nullptr);
