// Character maps: which glyph each character code shows.
//
// Two tables of segments. `codeMap` holds the codes U+0000..U+FFFF, `codeMapHigh` the codes
// above U+FFFF. A segment maps the codes start..end to the glyph IDs glyph, glyph + 1, ...
// (code c gives glyph + (c - start), cut to 16 bits), the shape of a cmap format-4 segment with
// a constant delta. Glyph 0 means "no glyph".
//
// Segment 1 of `codeMap` is reserved: it holds code 0 and is never merged with a real segment.
// Maps built by assigning and removing stay sorted, non-overlapping and maximally merged; maps
// filled by the font readers are taken as they come, and every lookup still gives the answer of
// the first segment in map order that holds the code or glyph.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/array1.h"
#include "model/tables.h"

// One code map. The columns are indexed by segment number 1..count (maxsegments at most).
//
// Code that writes the columns or the count directly (a file reader filling a map in bulk) must
// call `codemapedited` afterwards, so the lookup indexes are rebuilt.
struct Tcmap2 {
  std::uint16_t count;
  Arr1<std::uint16_t, maxsegments> start;  // first code (for codeMapHigh: its low 16 bits)
  Arr1<std::uint16_t, maxsegments> end;    // last code (low 16 bits)
  Arr1<std::uint16_t, maxsegments> glyph;  // glyph ID of the first code
  Arr1<std::uint16_t, maxsegments> kind;   // codeMapHigh: the plane (code bits 16 and up)
  std::uint64_t edition;                   // identifies the contents for the lookup indexes
};

extern Tcmap2 codeMap;
extern Tcmap2 codeMapHigh;

// Tells the lookups that a map was written directly.
void codemapedited(Tcmap2 &map);

// Segment primitives. Indices outside 1..count are ignored (false).
// Removes segment i; later segments move down.
bool deletecodesegment(Tcmap2 &map, std::uint32_t i);
// Inserts a copy of segment i before itself; false when the map is full.
bool insertcodesegment(Tcmap2 &map, std::uint32_t i);
// Appends a segment; false when the map is full.
bool appendcodesegment(Tcmap2 &map, std::uint16_t start, std::uint16_t end, std::uint16_t glyph,
                       std::uint16_t kind = 0);
// Merges segment i with its successor and then with its predecessor where they are contiguous in
// code and glyph (and plane). The predecessor is only merged when its number is at least
// `firstmergeable` (2 for codeMap, whose segment 1 is reserved; 1 for codeMapHigh). Returns the
// number the merged segment ends up with.
std::uint32_t mergecodesegment(Tcmap2 &map, std::uint32_t i, std::uint32_t firstmergeable);

// Both maps emptied (counts 0). Opening or creating a font then sets the reserved segment with
// `resetcodemap`.
void clearcodemap();
// codeMap holds only the reserved segment (0, 0, 0).
void resetcodemap();
// All state of this module back to start-up (tests).
void resetcodemapstate();

// Code to glyph. 0 for code 0, for an unmapped code and for a result past the glyph tables.
std::uint16_t glyphforcode(std::uint32_t code);
std::uint16_t glyphforhighcode(std::uint32_t code);
std::uint16_t glyphforanycode(std::uint32_t code);

// Glyph to code: the first code in map order that maps to the glyph; 0 for glyph 0 or none.
std::uint16_t codeforglyph(std::uint16_t g);
std::uint32_t highcodeforglyph(std::uint16_t g);
std::uint32_t anycodeforglyph(std::uint16_t g);

// Every code of a glyph, one per segment: start with position 1 and phase 0 and call until it
// gives 0. Phase 0 walks codeMap, phase 1 codeMapHigh; position is the next segment to look at.
std::uint32_t nextcodeforglyph(std::uint16_t g, std::uint32_t &position, std::uint32_t &phase);

// Some codeMap segment holds a or b, or lies within a..b.
bool coderangeused(std::uint32_t a, std::uint32_t b);

// Maps code c (U+0000..U+FFFF) to glyph g; g = 0 removes the code. Assigning clears the user
// name of g, removing that of the glyph the code mapped to. False when the map is full and the
// change needed another segment (the map is then unchanged).
bool assigncode(std::uint16_t g, std::uint32_t c);
// The same for codes above U+FFFF on codeMapHigh.
bool assignhighcode(std::uint16_t g, std::uint32_t c);
bool removehighcode(std::uint32_t c);
// Any code: above U+FFFF on codeMapHigh, else on codeMap.
bool assignanycode(std::uint16_t g, std::uint32_t c);

// Keeps only the mappings to glyphs 0..lastglyph; lastglyph -1 keeps none. Segments whose first
// glyph is past it are dropped, a segment that runs past it is cut. With `reserved`, segment 1
// is kept whatever it maps (its glyph becomes 0 when past lastglyph).
void trimcodesegments(Tcmap2 &map, std::int32_t lastglyph, bool reserved);
// Both maps cut to a font of lastglyph + 1 glyphs (lastglyph = glyph count - 1).
void truncatecodemaps(std::int32_t lastglyph);
