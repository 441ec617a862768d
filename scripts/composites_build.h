// Composite building: a new glyph for a target character code, made of the glyph of a base code
// and the glyph of a mark code placed against it at one of fifteen position codes, appended to
// the font and mapped to the target.
//
// Position codes (B = the base's bounds, M = the mark's, from the glyph directory; cx and cy
// are centres, xmin + round((xmax - xmin) / 2) with halves to even; g = compositegap()):
//   [OC] [UC] [XC]  above, below, or on the font's x-height, centres aligned
//   [OL] [UL]       above or below, left edges aligned
//   [OR] [UR]       above or below, right edges aligned
//   [TL] [CL] [BL]  left of the base, tops, centres or bottoms aligned
//   [TR] [CR] [BR]  right of the base, likewise
//   [ZL] [ZR]       left or right of the base at the mark's own height
// Marks above and below keep a gap g from the base, marks beside it a gap g as well; a mark set
// on the left moves the origin line left, one on the right moves the advance line right, each
// by the mark's width + g. All offsets are signed 16-bit values.
//
// The new glyph keeps two components (base at (0, 0), mark at its offset) unless it is
// decomposed into contours. Components that are composites themselves are replaced by their
// own components (one level); when that would pass the 20 components the store keeps, the
// glyph is decomposed instead. A glyph kept as components is stored with the bounds of its
// expanded contours, so a later request that uses it as a base places its mark correctly.
//
// Building makes the new glyph the current glyph: the edit buffer is committed first, the new
// glyph loaded, and the undo history dropped (it belonged to the glyph left).
#pragma once

#include <cstdint>
#include <string_view>

#include "model/outline.h"

// One glyph to make.
struct Tcomps {
  std::uint16_t base;      // character code of the base glyph
  std::uint16_t mark;      // character code of the mark glyph
  std::int32_t position;   // position code 1..15
  std::int32_t factor;     // gap factor; building sets it to 1
  std::uint16_t target;    // character code of the glyph to make
  bool valid;              // the request is complete
};

// The tallies of one run, kept by the caller.
struct Tcompositecounters {
  std::uint16_t total;    // requests handled
  std::uint16_t made;     // glyphs made
  std::uint16_t present;  // the target had a glyph already
  std::uint16_t missing;  // the base or the mark had none
};

constexpr std::int32_t positioncodes = 15;
// The texts "[OC]" .. "[ZR]" of the codes 1..15; "" for any other code.
std::string_view positiontext(std::int32_t code);
// The code of a position text (keyword compare: case and surrounding blanks ignored); 0 when
// the text is none of the fifteen.
std::int32_t positioncode(std::string_view text);

// round(unitsPerEm x 0.05), halves to even: 50 for 1,000 units per em, 102 for 2,048.
std::int16_t compositegap();

// Makes one composite glyph (see above). An invalid request, a position code outside 1..15 or a
// font of 65,535 glyphs changes nothing, counters included. False, with nothing made or stored
// (the request counted in the total alone), when the mark's offset, the advance or the origin
// line would leave -32,768..32,767.
bool buildcomposite(Tcomps &request, Tcompositecounters &counters, bool decompose);

// Replaces each component of rec that is a composite by that glyph's own components, their
// offsets added to the outer one (the outer matrix is not applied; components nested deeper
// stay composite). False, and rec unchanged, when the result would hold more than the 20
// components the store keeps.
bool flattencomponents(Tnodes &rec);

// Work records of the builder (tests).
void resetcompositebuildstate();
