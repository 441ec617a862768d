// glyf and loca of a saved font, from the glyph store's records.
#pragma once

#include <cstdint>
#include <vector>

class OutputFile;

// Writes glyf at the file's position from the records of glyph numbers 1..numglyphs and fills
// loca (long format, offsets from the table's start). Returns the table's length (0 when glyf is
// not in the output directory). A font without any outline gets a glyf of one zero byte that no
// glyph refers to. `stage` is writingglyph + the glyph number while a glyph is written; a record
// that does not hold what its directory entry says raises IoError there. Every glyph is drawn
// from its origin line (glyphoriginx), so its stored outline and its left side bearing agree;
// a composite's offsets are moved for its own origin and its components' (IoError for a
// coordinate or offset that leaves 16 bits so).
std::uint32_t writeglyftable(OutputFile &file);

// Appends the glyf bytes of one glyph ID, from its store record, to out (nothing for an empty
// glyph), unpadded. Raises IoError for a record that cannot be written.
void glyfbytes(std::uint32_t glyphid, std::vector<std::uint8_t> &out);
