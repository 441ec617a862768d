// The CFF reader: the "CFF " table of an opened .otf font into the font model. Every Type 2
// charstring becomes a cubic outline with its PostScript hints (stems, hint and counter masks,
// flex places), stored as a kind-7 record in a new glyph store; the Private DICT fills
// psprivate; the charset (format 0, 1 or 2) names glyphs from the custom strings. A glyph's
// origin is its charstring's, where renderers put it: its left side bearing becomes the xMin of
// its outline (the box of its curves as drawn).
//
// Only non-CID fonts are read: a Top DICT with ROS fails the read. Every refusal fails the whole
// read rather than storing a glyph other than the font's: an INDEX cut short or broken, a
// subroutine number its INDEX does not hold, a glyph past the outline limits, a glyph that runs
// more than charstringbudget operators (a subroutine that calls itself cannot hang the open),
// more than 250 operands on the stack. Calls nested deeper than 255 are ignored. When the hint
// store refuses a stem, mask or hint record, the glyph keeps its outline without hints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/binio.h"
#include "model/outline.h"

// Operators one glyph may run, subroutine calls and returns included.
constexpr std::uint32_t charstringbudget = 200000;

// Reads the whole table of the font `file` holds (the caller has read the glyph count, metrics,
// names and maps). False when a step fails; IoError for a read the table cannot satisfy.
bool readcfftable(const ByteReader &file);

// The String INDEX just read: up to 65,535 texts, each cut to 254 bytes.
std::uint32_t readcffstrings(ByteReader &cff, std::vector<std::string> &strings);

// A charset at the reader's position: 1 after a charset of format 0, 1 or 2 (glyph names from
// the custom strings; one cut short names the glyphs it reaches), 2 for any other format
// (nothing read).
int readcffcharset(ByteReader &cff, const std::vector<std::string> &strings);

// Interprets one charstring of length bytes at the reader's position into rec and the hint
// store. haswidth and width tell a width operand found before the first moveto. False when the
// glyph is refused.
bool readcharstring(ByteReader &cff, std::int32_t &width, bool &haswidth, std::uint32_t length, Tnodes &rec);

// The once-per-run "Not implemented" message may show again (tests).
void resetcffreaderstate();
