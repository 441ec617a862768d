// The character map window's current list and selection, as the operations over glyph ranges
// read them (the transfers take their entries from the external list shown). Kept apart from
// the window so that the operations work, and are tested, whether the window exists or not.
#pragma once

#include <cstdint>

// The chosen entry of the window's list chooser, from 1: the block, code page or glyph list
// (in glyph-list mode 1 is the font's own glyphs, n >= 2 external glyph list n - 1).
extern std::int32_t mapblock;
// First and last selected row, from 1; 0 = no selection.
extern std::int32_t selstart, selend;

// Start-up state: list 1, nothing selected.
void resetmapselection();
