// TrueType glyph reading: the glyf table of an opened font into glyph store records (kind 1)
// and the glyph directory.
#pragma once

#include <cstdint>

#include "model/binio.h"

// Glyph number being read; the Open command shows it after a failure.
extern std::uint16_t failglyph;
// Glyphs of the last read whose data the file or its glyf table ended before (read as far as
// the bytes go); the Open command tells the user how many.
extern std::uint32_t cutglyphs;
// Bit 0x80: the work buffer of a glyph could not be obtained ("Buffer overflow").
extern std::uint32_t openoverflow;

// Reads every glyph of the font (glyf located through the directory, loca, numglyphs) into a
// new glyph store. Glyphs beyond a limit are stored empty and reading goes on; reads past the
// glyf data give zero bytes. True when every glyph was read.
bool readglyftable(const ByteReader &file);
