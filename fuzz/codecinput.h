// One input of the glyph record codec's fuzz target, shared with the test that replays the seed
// corpus. The glyph store must exist (initglyphstore) and message boxes must be answered.
//
// Input layout:
//   byte 0     switches: 0x01 load with the full set-up (hints), 0x02 edit the loaded outline
//              and store it modified, 0x04 a CFF font (fontformat 1), 0x08 monospaced
//   bytes 1-8  the directory entry: numberOfContours, component count, instruction length,
//              point count (big-endian 16-bit each)
//   the rest   the store record of glyph ID 0 (its first byte is its kind)
//
// Besides running without a fault, the codec must keep these promises, checked here:
//   - what the encoder writes, the decoder reads back (and encodes to the same bytes again);
//   - viewing a glyph and committing it leaves its record byte for byte;
//   - storing never touches the next record;
//   - a stored edit can be loaded, and committing it unchanged keeps it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "editor/outlineops.h"
#include "model/codec.h"
#include "model/glyphstore.h"
#include "model/hints.h"
#include "model/outline.h"
#include "model/outlinebuild.h"
#include "model/tables.h"

namespace codecfuzz {

inline std::vector<std::uint8_t> storedrecord(std::uint32_t slot) {
  selectrecord(slot);
  std::vector<std::uint8_t> b(recordsize());
  if (!b.empty()) storeread(b.data(), std::uint32_t(b.size()));
  return b;
}

inline void putrecord(const std::uint8_t *data, std::size_t size) {
  beginrecord();
  if (size) storewrite(data, std::uint32_t(size));
  endrecord();
}

// Runs one input; returns the promise that was broken, or nullptr.
inline const char *run(const std::uint8_t *data, std::size_t size) {
  if (size < 9) return nullptr;
  const std::uint8_t switches = data[0];
  auto word = [&](std::size_t at) { return std::uint16_t((data[at] << 8) | data[at + 1]); };
  const std::uint8_t *rec = data + 9;
  const std::size_t recsize = size - 9;

  fontformat = (switches & 0x04) ? formatcff : formattruetype;
  fontInfo.monospaced = (switches & 0x08) ? 1 : 0;
  numglyphs = 2;
  for (std::uint32_t g = 0; g < 2; ++g) zerobytes(glyphentry(g));
  Tglyphdata &entry = glyphentry(0);
  entry.glyf.numberOfContours = std::int16_t(word(1));
  entry.componentcount = word(3);
  entry.instructionlength = word(5);
  entry.pointcount = word(7);
  entry.recordsize = std::uint32_t(recsize);
  static const std::uint8_t neighbour[] = {1, 2, 0, 1, 1, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0};
  glyphentry(1).glyf.numberOfContours = 1;
  glyphentry(1).pointcount = 2;
  truncatestore(0);
  putrecord(rec, recsize);
  putrecord(neighbour, sizeof neighbour);

  // The record layer alone, and the encoder's promise. A composite record (its components
  // dropped past the store's 20 read as an empty outline) is no contour record to re-encode: in
  // a CFF font its empty outline stays quadratic, which a kind-1 record would not.
  Tdecodeinfo info = decoderecord(rec, recsize, entry, clipoutline, kernglyphbuf);
  if (info.valid && entry.componentcount == 0 && clipoutline.npoints < 15000) {
    static std::vector<std::uint8_t> once, twice;
    Tglyphdata e1, e2;
    zerobytes(e1);
    zerobytes(e2);
    once.assign(1, clipoutline.pscurves ? recordcubic : recordquadratic);
    if (!encodesimplebody(clipoutline, e1, once)) return "a decoded outline could not be encoded";
    if (!decoderecord(once.data(), once.size(), e1, mapoutline, mapglyphbuf).valid)
      return "an encoded record does not decode";
    twice.assign(1, once[0]);
    if (!encodesimplebody(mapoutline, e2, twice) || twice != once) return "encoding is not stable";
  }

  // View and commit.
  loadglyph(outline, glyphbuf, 0, (switches & 0x01) != 0);
  marksmooth(outline);
  clearselection(outline);
  outline.bounds = outlinebounds(outline);
  const std::vector<std::uint8_t> loaded = storedrecord(1);
  if (!storeglyph(outline, 0)) return "committing a viewed glyph failed";
  if (storedrecord(1) != loaded) return "viewing changed the record";

  if (switches & 0x02) {
    if (outline.ncomponents) {
      outline.comp[1].dx = std::int16_t(outline.comp[1].dx.get() + 1);
    } else if (outline.ncontours && outline.ccount[1]) {
      TPoint &p = outline.pt[outline.cstart[1]];
      p.x = std::int32_t(std::uint32_t(p.x) + 1u);
    }
    outline.modified = true;
    outline.bounds = outlinebounds(outline);
    if (!storeglyph(outline, 0)) return "storing an edit failed";
    loadglyph(outline, glyphbuf, 0, (switches & 0x01) != 0);
    outline.bounds = outlinebounds(outline);
    const std::vector<std::uint8_t> edited = storedrecord(1);
    if (!storeglyph(outline, 0)) return "committing a stored edit failed";
    if (storedrecord(1) != edited) return "committing a stored edit unchanged changed it";
  }
  const std::vector<std::uint8_t> next = storedrecord(2);
  if (next.size() != sizeof neighbour || !std::equal(next.begin(), next.end(), neighbour))
    return "the next record was touched";
  return nullptr;
}

}  // namespace codecfuzz
