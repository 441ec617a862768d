/*
 * Defines the font-wide tables and counters and resets them. The source glyph count is kept as a
 * 16-bit word at byte 28 of the directory header and is read and written through memcpy.
 * resetmodelstate zeros every table here and then resets the outline, hint and glyph stores.
 */
#include "model/tables.h"

#include <cstring>

#include "model/glyphstore.h"
#include "model/hints.h"
#include "model/outline.h"

std::uint16_t numglyphs = 0;
std::int32_t fontformat = formattruetype;
std::uint16_t monoadvance = 0;

Tglyphdirectory glyphHeaders;
Ttablehmtx hmtx;
Ttablehead headTable;
Ttablehhea hheaTable;
Ttablemaxp maxpTable;
Ttableos2 os2Table;
Ttablepost postTable;
Toffsettable offsettable;
Arr1<Ttabledirectory, 2 * maxtables> tabledir;
Tgasp gaspTable;
Tmetrics fontInfo;
tccdstore psprivate;

namespace {
constexpr std::size_t sourcecountoffset = 28;
}

std::uint16_t sourcecountword() {
  std::uint16_t v;
  // memcpy avoids an unaligned or type-punned access; the word stays in machine order.
  std::memcpy(&v, reinterpret_cast<const std::uint8_t *>(&glyphHeaders.header) + sourcecountoffset, 2);
  return v;
}

void setsourcecountword(std::uint16_t count) {
  std::memcpy(reinterpret_cast<std::uint8_t *>(&glyphHeaders.header) + sourcecountoffset, &count, 2);
}

std::uint16_t glyphcomponentcount(std::uint32_t glyphid) {
  // An ID past the directory gives 0 instead of reaching the entry assertion.
  if (glyphid >= maxglyphs) return 0;
  return glyphHeaders.entries[glyphid].componentcount;
}

void clearpsprivate() {
  // After zeroing, BlueShift and BlueFuzz are the only values that are not zero.
  zerobytes(psprivate);
  psprivate.BlueShift = 7;
  psprivate.BlueFuzz = 1;
}

void resetmodelstate() {
  numglyphs = 0;
  fontformat = formattruetype;
  monoadvance = 0;
  zerobytes(glyphHeaders);
  zerobytes(hmtx);
  zerobytes(headTable);
  zerobytes(hheaTable);
  zerobytes(maxpTable);
  zerobytes(os2Table);
  zerobytes(postTable);
  zerobytes(offsettable);
  zerobytes(tabledir);
  zerobytes(gaspTable);
  zerobytes(fontInfo);
  clearpsprivate();
  resetoutlinestate();
  clearhints();
  resetglyphstore();
}
