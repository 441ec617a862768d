// Operations over ranges of glyphs: one per-glyph step applied to a range of the open font while
// the progress window shows how far it has come, and its close box stops the run after the
// glyph under way.
//
// The run commits the edit buffer first and drops the undo history unless the range is one
// glyph (the transfers always drop it). Each glyph is loaded, stepped and, when the step changed
// it, committed; afterwards the current glyph is loaded again with the status bar, the view and
// the Glyph menu up to date. Glyphs done before a cancel keep their change; the rest stay as
// they were stored.
#pragma once

#include <cstdint>
#include <string>

// Operation codes.
enum Tbatchop : std::int32_t {
  batchtocubic = 0,       // every glyph stored again with cubic curves
  batchtoquadratic = 1,   // every glyph with cubic curves and no components made quadratic
  batchaction = 12,       // the action script on the action data's range of glyph IDs
  batchduplicate = 15,    // an unmapped copy of each glyph of the action data's range, appended
  batchtransfer = 18,     // each selected glyph of the external list shown, appended
  batchtransfermap = 19,  // the same, mapped to its code, or into the glyph that has that code
};

// Set by the caller of batchtransfermap: 1 merges the transferred contours into the glyph that
// has the code, 0 replaces its outline.
extern std::uint8_t mergetransfer;

// The message of an append that finds the font full (New glyph too).
extern const char *const fontfullmessage;

// Runs the operation with statustext in the status bar. Ranges: every glyph for 0 and 1; the
// glyph IDs actiondata.rangefrom..rangeto for 12 and 15; the selected rows of the external list
// shown in the map window (selstart..selend, mapblock) for 18 and 19. A transfer skips entries
// past the list's entry count and entries that cannot be read; an append into a full font stops
// the run with fontfullmessage. Nothing without an open font.
void batchglyphs(std::int32_t operation, const std::string &statustext);

// Start-up state (tests).
void resetglyphrangestate();
