// File > New: offers to save the open font and closes it, asks for the new font's names and
// outline choice (the New font dialog, which has no Cancel), then makes the four-glyph font
// with its names, dates and defaults, draws the .notdef box and shows glyph 4.
//
// PostScript: cubic outlines, 1000 units per em, saved as .otf by default. TrueType:
// quadratic outlines, 2048 units per em. The choice is kept in the "Startup" setting
// (newfontformat), which is also what the dialog offers and what a dialog closed by its close
// box makes.
#pragma once

void newfontcommand();

// The .notdef box of a new font: two closed contours of five on-curve points (the fifth
// repeats the first), for the outline choice (newfontps or newfonttt), in font units.
struct Tnotdefbox {
  int outer[5][2];
  int inner[5][2];
};
const Tnotdefbox &notdefbox(int choice);
