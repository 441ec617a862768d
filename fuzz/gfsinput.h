// One input of the glyph data files' fuzz target, shared with the test that replays the seed
// corpus: the bytes are a .gfs file, opened as the font (no font open), added to a small open
// font, and read glyph by glyph as an external glyph list. The glyph store must exist
// (initglyphstore), the encoding tables and languages set up, and message boxes answered.
//
// Besides running without a fault, the readers must keep these promises, checked here:
//   - a read either completes or raises IoError; a refused read leaves the font as it was (add:
//     the open font's glyphs, open: none), and the glyph store holds a record per glyph;
//   - everything read stays within its table: at most 255 name records, 255 gasp ranges, 100
//     feature files, 50 source directory records, none of them past the file;
//   - a glyph read from the file stays within the outline's limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fontfiles/featurestore.h"
#include "fontfiles/fontglyphs.h"
#include "fontfiles/fontio.h"
#include "fontfiles/gfsfile.h"
#include "fontfiles/gfsglyphs.h"
#include "fontfiles/sfntreader.h"
#include "model/binio.h"
#include "model/glyphstore.h"
#include "model/names.h"
#include "model/outline.h"
#include "model/tables.h"

namespace gfsfuzz {

inline const char *checkfont(std::size_t filesize) {
  if (storerecordcount() != numglyphs) return "glyph store and glyph count disagree";
  if (nnames > maxnamerecords) return "too many name records";
  if (gaspTable.numRanges.get() > maxgaspranges) return "too many gasp ranges";
  if (otsettings.count < 0 || otsettings.count > std::int32_t(maxfeaturefiles)) return "feature list past its limit";
  const std::uint32_t tables = sourceoffsettable.numTables.get();
  if (tables > maxtables) return "source directory past its limit";
  for (std::uint32_t i = 1; i <= tables; ++i) {
    const Ttabledirectory &r = sourceDirectory(i);
    if (std::uint64_t(r.offset.get()) + r.length.get() > filesize) return "a source table past the file";
  }
  return nullptr;
}

inline const char *checkoutline(const Tnodes &rec) {
  if (rec.ncontours > maxcontours || rec.npoints > pointslots) return "outline past its limits";
  if (rec.ncomponents != 0) return "components left in a read glyph";
  return nullptr;
}

// Runs one input written to path; returns the promise broken, or nullptr.
inline const char *run(const std::string &path, const std::uint8_t *data, std::size_t size) {
  {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return nullptr;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  // Opened with no font open.
  numglyphs = 0;
  try {
    if (readgfsfile(false, path) == Tgfsread::done) {
      if (const char *broken = checkfont(size)) return broken;
    }
  } catch (const IoError &) {
    if (numglyphs != 0 || storerecordcount() != 0) return "a refused open left glyphs";
  }
  // Added to a font of four glyphs.
  newfont(1000);
  try {
    if (readgfsfile(true, path) == Tgfsread::done && storerecordcount() != numglyphs)
      return "glyph store and glyph count disagree after adding";
  } catch (const IoError &) {
    if (numglyphs != 4 || storerecordcount() != 4) return "a refused add changed the font";
  }
  // Read as an external glyph list: the first entries and the last one.
  static Tnodes rec;
  for (std::uint16_t n : {0, 1, 2, 3, 65534}) {
    std::uint16_t code = 0;
    clearnodes(rec);
    if (loadgfsglyph(rec, code, path, n) == 0) {
      if (const char *broken = checkoutline(rec)) return broken;
    }
  }
  return nullptr;
}

}  // namespace gfsfuzz
