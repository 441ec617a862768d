/*
 * Grows the glyph store and its directory by empty glyphs, first lining the store's records up
 * with the glyph IDs they belong to.
 */
#include "fontfiles/fontglyphs.h"

#include "model/glyphstore.h"
#include "model/tables.h"

bool readystoreslot(std::uint16_t id) {
  // Records beyond the slot are dropped first, then empty records are added until slot id + 1 is
  // next.
  if (storerecordcount() > id) truncatestore(id);
  while (storerecordcount() < id) {
    if (beginrecord() == 0) return false;
    endrecord();
  }
  return true;
}

std::uint16_t appendemptyglyph() {
  const std::uint16_t advance = hmtx.hmetrics[0].advanceWidth;
  const std::uint16_t id = numglyphs;
  // At the limit, or when the store takes no record, nothing is added but glyph 0's advance is
  // still returned.
  if (id >= maxglyphs) return advance;
  if (!readystoreslot(id) || beginrecord() == 0) return advance;
  const std::uint8_t kind = 1;
  storewrite(&kind, 1);
  endrecord();

  Tglyphdata &entry = glyphentry(id);
  zerobytes(entry);
  entry.instructionlength = 0;
  entry.recordsize = 1;
  entry.decoded = -1;
  copybytes(hmtx.hmetrics[id], hmtx.hmetrics[0]);
  return advance;
}
