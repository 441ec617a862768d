// Font-level glyph operations on the open font.
#pragma once

#include <cstdint>

// Adds an empty glyph with glyph ID `numglyphs`: a one-byte store record holding the kind byte
// 1 (an empty quadratic glyph, as the font reader stores empty glyphs), a cleared directory
// entry marked decoded, and glyph 0's advance and left side bearing. Returns glyph 0's advance;
// the caller then raises `numglyphs` by one. At 65,535 glyphs nothing is added (callers test
// the limit first).
std::uint16_t appendemptyglyph();

// Makes slot id + 1 the glyph store's next record: records left beyond glyph ID id - 1 are
// dropped and any glyph below it without a record gets an empty one. False when the store
// cannot take another record.
bool readystoreslot(std::uint16_t id);
