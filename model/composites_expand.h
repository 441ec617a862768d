// Composite expansion: the components of a composite glyph become contours of the record that
// holds it, so the glyph can be shown and edited (and written as plain contours where the
// output format has no composites).
//
// Each component glyph is loaded from the glyph store (without the editor set-up, so the hint
// store is untouched; during a run over a range, as the run found it: Tstartrecords below),
// nested composites are expanded first, and each contour is appended, moved by the component's
// offset and transformed by its matrix. cword[j] records the component contour j came from; the
// component list itself stays.
//
// Matrix: the four F2Dot14 words of a TNcomp, row by row, are applied whenever the component
// has a scale (0x0008), an x and y scale (0x0040) or a 2x2 matrix (0x0080); the glyf reader
// fills all four words in each case. With 0x0002 the contour is moved by (dx, dy) first and
// transformed about (dx, dy), so the component's own coordinates are transformed and then
// moved; without it (the arguments are point numbers) the contour is not moved and is
// transformed about (0, 0). Every coordinate is rounded (halves to even) and cut to 16 bits at
// every nesting level.
//
// Guards: component glyph IDs at or beyond the glyph count add nothing; a component that refers
// back to a glyph being expanded (itself or an enclosing composite) adds nothing, and nesting
// stops at 16 levels; the expansion stops at the record's limits (1,000 contours, 16,000
// points), a nested level already where its contours would pass them, and after a bounded
// number of component loads. Each of these is reported in the result, so a writer can refuse
// the glyph instead of writing it cut short.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/outline.h"
#include "model/tables.h"

// Components first..last (numbered from 1) of a record. Named fields, so the two ends cannot
// be swapped: Tcomponentrange{.first = 2, .last = 2}.
struct Tcomponentrange {
  std::uint16_t first;
  std::uint16_t last;
};
inline constexpr Tcomponentrange allcomponents{0, 9999};

enum class Texpandresult : int {
  ok = 0,
  cycle = 1,     // a component referred back to an enclosing glyph, or nesting passed 16 levels
  overflow = 2,  // the contour or point limit (or the load budget) stopped the expansion
};

constexpr int maxcomponentdepth = 16;
// Component glyphs loaded by one expansion at most (nested loads included): one for each point
// a glyph holds. Real composites need far fewer; the budget ends damaged ones whose nesting
// multiplies glyphs that draw nothing.
constexpr std::uint32_t maxcomponentloads = maxpoints;

// F2Dot14 word as a real number: (v and 0x3FFF) / 16384 + (v shr 14, signed).
double f2dot14toreal(std::uint16_t v);
// The component carries a transform (0x0008, 0x0040 or 0x0080).
bool componenthasmatrix(const TNcomp &comp);
// The component's four matrix words as m0..m3 (row by row).
Ttrans componentmatrix(const TNcomp &comp);

// Replaces the record's contours by those of its components within the range; a nested
// composite is expanded only as far as its contours still fit the record, so the work stays in
// proportion to what the record keeps. `glyphnumber`
// is the record's own glyph number (glyph ID + 1; 0 when it is no glyph of the font), so a
// component referring to it is recognised as a cycle. The stored form's contour count becomes
// the new contour count; every point and component selection is cleared.
Texpandresult expandcomponents(Tempglyph &stored, Tnodes &rec, std::int32_t glyphnumber,
                               Tcomponentrange range);
// Moves and transforms contour j by the component cword[j].
void placecomponentcontour(Tnodes &rec, int j);
// Adds (dx, dy) to the position and the control point of every point of contour c (the
// closing point included); handles are relative and stay.
void shiftcontour(Tnodes &rec, int c, std::int32_t dx, std::int32_t dy);

// The records glyphs had when a run over a range of glyphs began. While an object lives,
// composites expand from these in place of the store's records of the glyphs it has kept: a
// run that stores each glyph in turn keeps the glyph's record just before storing it, so a
// composite later in the range is drawn from its components as they were, and takes the metric
// lines a component lends it from the component's metrics as they were, not from what the run
// made of them (which would apply the run to them twice). A run that stops puts them all back.
// One object at a time.
class Tstartrecords {
 public:
  Tstartrecords();
  ~Tstartrecords();
  Tstartrecords(const Tstartrecords &) = delete;
  Tstartrecords &operator=(const Tstartrecords &) = delete;
  // Glyph ID glyphid's record, directory entry and metrics as the font holds them now, unless
  // kept already. False when the record could not be read (it is not kept then, and the caller
  // must not store the glyph: restore could not undo it).
  bool keep(std::uint32_t glyphid);
  // Every kept glyph back as it was kept (record, directory entry, metrics), and the common
  // advance of a monospaced font as it was when the object was made. False when the store
  // could not take some record back.
  bool restore();

  struct Trecord {
    Tglyphdata entry;
    TlongHorMetric metric;
    std::vector<std::uint8_t> bytes;
  };

 private:
  std::unordered_map<std::uint32_t, Trecord> kept_;
  std::uint16_t monoadvance_;
};

// Component glyphs the last expansion loaded (tests).
std::uint32_t lastexpansionloads();

// Releases the work records of the nesting levels (tests).
void resetcompositestate();
