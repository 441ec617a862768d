// TrueType glyph reading: the glyf table of an opened font into glyph store records (kind 1)
// and the glyph directory.
#pragma once

#include <cstdint>
#include <vector>

#include "model/binio.h"

// Glyph number being read; the Open command shows it after a failure.
extern std::uint16_t failglyph;
// Glyphs of the last read whose data the file or its glyf table ended before (read as far as
// the bytes go); the Open command tells the user how many.
extern std::uint32_t cutglyphs;
// Bit 0x80: the work buffer of a glyph could not be obtained ("Buffer overflow").
extern std::uint32_t openoverflow;
// Glyph IDs of the last read that are not as the file has them: composites with more
// components than a record keeps, turned into contours by keepwidecomposites (drawn the same,
// their instructions dropped); and glyphs stored empty because they passed a limit (contours,
// points, instructions of a composite, more than 200 components, a component 0xFFFF, contours
// that would not fit once flattened) or are composites no save could write as they stand (one
// leading back to itself through its components, one using a glyph past the last, one drawing
// more than 65,535 points, and one drawing nothing because all it uses was left empty). The
// Open command names them; each is in one list once, in order. Opening or adding a glyph data
// file sets them too (its composites no save could write; none turned into contours).
extern std::vector<std::uint16_t> flattenedglyphs;
extern std::vector<std::uint16_t> droppedglyphs;

// Reads every glyph of the font (glyf located through the directory, loca, numglyphs) into a
// new glyph store. Glyphs beyond a limit are stored empty and reading goes on; reads past the
// glyf data give zero bytes. Once every glyph is read, the composites no save could write are
// stored empty (droppedglyphs). True when every glyph was read.
bool readglyftable(const ByteReader &file);

// The composites the last readglyftable set aside become simple glyphs holding the placed and
// transformed contours of all their components, as the editor draws them, with the origin and
// advance a load of the composite gives. Needs the metrics, so it runs once the whole font is
// read. Nested ones are flattened before the glyphs that use them; one that cannot be
// (nesting past 16 levels, more than 1,000 contours or 16,000 points), or that draws nothing
// because what it uses was left empty, stays empty and moves to droppedglyphs.
void keepwidecomposites();
