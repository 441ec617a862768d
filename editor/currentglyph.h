// The glyph in the edit buffer: loading a glyph into `outline` (with its stored form
// `glyphbuf`), committing the buffer back into the glyph store, appending a new glyph, and
// the clean-up of composites before glyphs are deleted from the end of the font.
//
// A glyph change always runs the same protocol: commitglyph(curglyph); curglyph := n;
// selectglyph(n); the glyph status panel; clearundo(); repaint. selectglyph itself leaves the
// undo history alone. Between two commits every edit changes only `outline`.
//
// Glyph numbers here are glyph IDs + 1; 0 means no glyph.
#pragma once

#include <cstdint>

#include "model/outline.h"

// ---- Editor state (static, for the whole run) ----

extern std::int32_t curglyph;     // glyph number in the editor; 0 = none
extern std::uint16_t curcontour;  // current contour; 0 = none
extern std::uint16_t curpoint;    // current point; 0 = none
extern std::uint16_t nselected;   // selected points
extern std::int16_t dragmode;     // gesture in progress; 0 = idle
extern std::uint8_t fontopen;     // a font is open

// ---- Kerning view ----
//
// In kerning mode the glyph view draws the partner glyph (`kernoutline`) after the current
// glyph, moved by the kerning value shown.

struct Tkernglyphs {
  std::uint16_t partner;  // glyph ID of the partner (the right glyph of the pair shown)
  std::int16_t value;     // kerning value shown
};
extern Tkernglyphs kernglyphs;
extern std::uint8_t kernmode;     // kerning mode is on
extern std::uint8_t kernrepaint;  // the kerning list must recompute its range before painting

// Loads the partner (kernglyphs.partner) into `kernoutline` and `kernglyphbuf`, its components
// expanded; a partner beyond the font gives an empty record.
void loadkernpartner();

// ---- Operations ----

// curcontour and curpoint name a point of `outline`.
bool currentvalid();
// The slot of the current point in `outline`, 0 when there is none.
int currentslot();
// No current point.
void nocurrent();
void setfontopen(bool open);
// Stores `outline` as glyph n. Nothing without a current glyph (n outside 1..numglyphs).
void commitglyph(std::int32_t n);
// Stores the given record as glyph n (its bounds recomputed first).
void commitoutline(Tnodes &rec, std::int32_t n);
// Loads glyph n into the edit buffer, expands its components and clears the selection and the
// current point. In kerning mode the kerning view follows: the value shown is first stored
// back into the pair shown with the glyph the buffer held (through the host), then the first
// pair of glyph n becomes the pair shown (a glyph without pairs keeps the partner and value).
void selectglyph(std::int32_t n);
// Every contour of the edit buffer selected, and every component's mark set; no current point.
// nselected becomes the number of points selected.
void selectwholeglyph();
// Appends an empty glyph, makes it current and stores it. False (nothing changed) when the
// font already has 65,535 glyphs: the caller stops then.
bool addglyph();
// Before glyphs from ID n to the end are deleted: every composite below n that refers to one
// of them becomes a simple glyph holding the contours of all its components. Loads through
// selectglyph, so the caller commits the current glyph before and reloads it after.
void dropcomponentrefs(std::uint16_t n);

// Before an edit that adds to or changes the contours of a composite glyph: asks "Decompose
// composite glyph?" (OK and Cancel). True when the glyph in the edit buffer is no composite or
// the user agreed.
bool decomposeagreed();
// The glyph in the edit buffer and its stored form lose their components: the expanded contours
// become the glyph's own, the buffer is modified and the menus follow (through the host). Called
// inside the undo step of the edit that needs it.
void decomposeglyph();

// Start-up state of this module (tests).
void resetcurrentglyphstate();
