// One input of the font-opening fuzz target, shared with the test that replays the seed corpus:
// the bytes are a font file ("in.ttf" in the folder given), opened as File > Open opens it (a
// file that starts with "ttcf" as font 1 to 4 of the collection, chosen by its last byte), its
// glyphs (the first 300) each shown and committed as the glyph view does, then saved as .ttf
// and as .otf and each saved file read again. The start-up steps the font commands rely on must
// have run (setup) and message boxes must be answered.
//
// Besides running without a fault, these promises are checked: showing and committing a glyph
// keeps the glyph count and the glyph store's record count, and so does a save, written or
// failed; a written file reads again with as many glyphs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/currentglyph.h"
#include "editor/undo.h"
#include "fontfiles/cffwriter.h"
#include "fontfiles/fontio.h"
#include "fontfiles/sfntreader.h"
#include "fontfiles/sfntwriter.h"
#include "fontfiles/tablewriters.h"
#include "model/binio.h"
#include "model/glyphstore.h"
#include "model/names.h"
#include "model/tables.h"

namespace openfontfuzz {

inline bool setup(const std::string &folder) {
  initlanguages();
  installcffwriter();
  return initglyphstore(folder);
}

// Saves as .ttf or .otf and reads the file again; the promise broken, or nullptr.
inline const char *saveandreread(const std::string &folder, bool cff) {
  const std::string out = folder + (cff ? "/out.otf" : "/out.ttf");
  std::remove(out.c_str());
  saveascff = cff ? 1 : 0;
  const std::uint32_t glyphs = numglyphs;
  const Tsaveresult r = savefont(out, false, false);
  if (numglyphs != glyphs || storerecordcount() != glyphs) return "a save changed the glyph count";
  if (r != Tsaveresult::written) return nullptr;
  // The saved file read into the model: the caller opens the input again before another save.
  bool read = false;
  std::uint32_t reread = 0;
  try {
    resetmodelstate();
    read = readfontfile(out, 0);
    reread = numglyphs;
  } catch (const IoError &) {
  }
  std::remove(out.c_str());
  if (!read) return "a saved font does not read again";
  if (reread != glyphs) return "a saved font reads with another glyph count";
  return nullptr;
}

// Runs one input written under folder; returns the promise broken, or nullptr.
inline const char *run(const std::string &folder, const std::uint8_t *data, std::size_t size) {
  const std::string path = folder + "/in.ttf";
  {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return nullptr;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  const bool collection = size >= 4 && std::memcmp(data, "ttcf", 4) == 0;
  const std::uint16_t number = collection ? std::uint16_t(1 + data[size - 1] % 4) : 0;
  setfontopen(false);
  curglyph = 0;
  resetmodelstate();
  const bool opened = openfont(path, number);
  const char *broken = nullptr;
  if (opened) {
    setfontopen(true);
    const std::uint32_t glyphs = numglyphs;
    const std::int32_t shown = std::int32_t(glyphs < 300 ? glyphs : 300);
    for (std::int32_t n = 1; n <= shown; ++n) {
      commitglyph(curglyph);
      curglyph = n;
      selectglyph(n);
      clearundo();
    }
    commitglyph(curglyph);
    curglyph = 0;
    if (numglyphs != glyphs || storerecordcount() != glyphs)
      broken = "showing glyphs changed the glyph count";
    if (!broken) broken = saveandreread(folder, false);
    // The first save's re-read replaced the model: open the font again for the CFF save.
    if (!broken) {
      resetmodelstate();
      if (openfont(path, number)) broken = saveandreread(folder, true);
    }
    setfontopen(false);
  }
  closesourcefile();
  if (!sourcefile.empty()) std::remove(sourcefile.c_str());
  return broken;
}

}  // namespace openfontfuzz
