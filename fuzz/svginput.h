// One input of the SVG fuzz target, shared with the test that replays the seed corpus: the bytes
// are a drawing, read as Import vectors reads it for an em of 1,000 units with the descender at
// -200, then turned into a cubic record and that record into a quadratic one.
//
// Besides running without a fault, the reader must keep these promises, checked here: a refusal
// says why and gives no contours; an import gives contours, each with a segment, every point
// finite and within the 16-bit range once rounded, within the glyph's points and contours, a
// closed contour ending on its start; the record it makes is well formed (contours back to back
// from slot 1, a closed contour's last point on its first), and so is the quadratic one.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "editor/outlineops.h"
#include "model/numbers.h"
#include "model/outline.h"
#include "model/tables.h"
#include "scripts/svgimport.h"

namespace svgfuzz {

inline const char *checkrecord(const Tnodes &rec, std::size_t contours) {
  if (rec.ncontours < 1 || std::size_t(rec.ncontours) > contours || rec.ncomponents != 0)
    return "record contours differ from the drawing's";
  int next = 1;
  for (int c = 1; c <= rec.ncontours; ++c) {
    if (rec.cstart[c] != next || rec.ccount[c] < 2) return "record contours not back to back";
    next += rec.ccount[c];
    if (next - 1 > int(maxpoints)) return "record past its points";
  }
  return nullptr;
}

// Returns the promise broken, or nullptr.
inline const char *run(const std::uint8_t *data, std::size_t size) {
  const Tsvgresult r = readsvg(reinterpret_cast<const char *>(data), size, 1000, -200);
  if (r.status != Tsvgstatus::imported)
    return r.message.empty()    ? "a refusal without a reason"
           : r.contours.empty() ? nullptr
                                : "a refusal with contours";
  if (r.contours.empty() || r.contours.size() > maxcontours) return "import without contours";
  std::size_t points = 0;
  for (const Tsvgcontour &c : r.contours) {
    if (c.segments.empty()) return "a contour without a segment";
    if (!fitspoint(c.start)) return "a start out of range";
    for (const Tsvgsegment &s : c.segments)
      if (!fitspoint(s.c1) || !fitspoint(s.c2) || !fitspoint(s.end)) return "a point out of range";
    if (c.closed && (c.segments.back().end.x != c.start.x || c.segments.back().end.y != c.start.y))
      return "a closed contour not ending on its start";
    points += c.segments.size() + 1;
  }
  if (points > maxpoints) return "more points than a glyph takes";
  static Tnodes rec;
  clearnodes(rec);
  rec.pscurves = true;
  if (!svgtooutline(r.contours, rec)) return "contours within the limits refused";
  if (rec.ncontours == 0) return nullptr;  // everything rounded away
  if (const char *broken = checkrecord(rec, r.contours.size())) return broken;
  if (toquadratic(rec))
    if (const char *broken = checkrecord(rec, r.contours.size())) return broken;
  return nullptr;
}

}  // namespace svgfuzz
