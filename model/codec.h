// The glyph record codec: a glyph's record in the glyph store and its editable outline.
//
// Record of slot n (glyph ID n - 1); L is the directory's instruction length, n its contour
// count; counts and positions are little-endian (the records go byte for byte into glyph data
// files):
//
//   kind 1, quadratic or composite: the kind byte 1; L bytes of TrueType instructions; then a
//     composite's k components (18 bytes each, TNcomp, big-endian), or for each contour its
//     entry count (16-bit) and entry bytes (bit 0 set: on-curve; bit 6 on the glyph's first
//     entry: its contours overlap), then every contour's entry positions (x, y, signed 32-bit).
//     A closed contour is stored without its closing point.
//   kind 7, cubic: the kind byte 7; the L-byte PostScript hint block; cstart[1..n],
//     ccount[1..n] (16-bit); pt, pt3, pt2 [1..b] (x, y, signed 32-bit) with
//     b = cstart[n] + ccount[n] + 1, or b = 1 for a glyph without contours.
//   kind 0x80, raw glyf: the kind byte; L instruction bytes; the endPtsOfContours (big-endian);
//     the packed flags and coordinates as in the glyf table. Turned into kind 1 on first load.
//
// The directory entry's overlap mark (glyphoverlap) goes with a simple glyph of any kind; a
// kind-1 record also carries it in its first entry byte.
//
// Every field of a record is checked against the limits and the record's length before it is
// used; a record that fails loads as an empty glyph and is never rewritten by a load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/outline.h"
#include "model/tables.h"

// Record kinds (the first byte of a store record).
enum : std::uint8_t {
  recordquadratic = 1,
  recordcubic = 7,
  recordrawglyf = 0x80,
};

// What decoding one record found.
struct Tdecodeinfo {
  int kind = -1;          // the kind byte, -1 for an empty record
  bool valid = true;      // false: the record broke a limit or its own length; loaded empty
  bool raw = false;       // a raw glyf record to convert (simple, with contours)
  bool converted = false; // it was turned into kind 1 (bytes in the converted buffer)
  bool truncated = false; // its points fill more slots than an outline has: the rest was dropped
};

// ---- The store-level operations ----

// Decodes glyph ID glyphid into rec and its stored form, and sets the origin and advance lines
// (from a component's metrics when one carries use-my-metrics; hmtx is not touched).
// With full, the glyph's PostScript hints are read into the hint store and linked to the points.
// An ID at or beyond numglyphs clears both records. False when the record could not be read
// (the glyph loads empty) or its conversion could not be written back. With info, what decoding
// the record found (a record that could not be read at all counts as not valid).
bool loadglyph(Tnodes &rec, Tempglyph &stored, std::uint32_t glyphid, bool full, Tdecodeinfo *info = nullptr);

// Stores rec as glyph ID glyphid and updates the directory, hmtx and monoadvance. An unmodified
// record that still holds exactly what the stored record decodes to keeps that record byte for
// byte; with its metric lines where a load puts them nothing changes at all, else only the
// directory's bounds, hmtx and monoadvance do. The bounds are rec's; those of a simple record,
// and of a cubic record with contours (a composite's expanded ones), are first set to the box of
// what a save writes of it (savedbounds), and the left side bearing is its xMin less originx.
// False (and "error" shown) when the record could not be read or resized; false (and a message
// shown) for a change to a glyph whose points a load could not all place. Nothing changed then.
bool storeglyph(Tnodes &rec, std::uint32_t glyphid);

// The whole record of glyph number slot (glyph ID + 1) as the store holds it; empty for a slot
// the store has not begun.
void readrecord(std::uint32_t slot, std::vector<std::uint8_t> &bytes);
// Puts back a record readrecord gave: the whole record of glyph number slot becomes bytes.
// False when the store could not take them; the record is then as it was.
bool putrecord(std::uint32_t slot, const std::vector<std::uint8_t> &bytes);

// The decoder loadglyph uses, on glyph number g (glyph ID g - 1). Leaves rec's metric lines 0.
bool decodeglyph(Tnodes &rec, Tempglyph &stored, std::uint32_t glyphnumber, bool full,
                 Tdecodeinfo *info = nullptr);

// Writes rec's contours at the glyph store's cursor in kind-1 form (kind-7 form when rec is
// cubic; then the kind byte 7 goes to the record's start and the cursor returns to the end of
// what was written) and fills the entry's counts, bounds and record size (1 + body). Without
// write only the entry is filled. Returns the record size. Uses the store's marks.
std::uint32_t encodesimpleglyph(const Tnodes &rec, Tglyphdata &entry, bool write);
std::uint32_t encodecubicglyph(const Tnodes &rec, Tglyphdata &entry, bool write);

// The origin line a load gives glyph ID glyphid (its originx): its xMin less its left side
// bearing, or those of the last component that lends it its metrics (read from its record).
// The writers draw every glyph from it. 0 for an ID past the glyphs.
std::int16_t glyphoriginx(std::uint32_t glyphid);

// The origin and advance lines a load gives glyph ID glyphid as a composite of these
// components (in order): those of the last component that lends its metrics, else its own.
void compositelines(std::uint32_t glyphid, const std::vector<TNcomp> &components,
                    std::int16_t &originx, std::int16_t &advancex);

// Where loads take a glyph's xMin and metrics for its metric lines (its own, or those of the
// component that lends it its metrics): the directory and hmtx, unless a lookup is set and gives
// them (true). A run over a range of glyphs sets one that gives the glyphs it has changed as
// they were before it (model/composites_expand.h), so a composite later in the run does not
// take the change from its component and then get it again. nullptr: none.
using Tkeptmetrics = bool (*)(std::uint32_t glyphid, std::int16_t &xmin, TlongHorMetric &metric);
void setkeptmetrics(Tkeptmetrics lookup);

// originx := xMin - left side bearing; advancex := originx + the advance (monoadvance for every
// glyph but glyph ID 1 of a monospaced font).
void setmetriclines(Tnodes &rec, std::uint32_t glyphid);
// The glyph's bounding box from the directory.
void glyphbounds(std::uint32_t glyphid, Tbound &bounds);
// The directory's contour count, taken as signed, is negative.
bool iscompositeglyph(std::uint32_t glyphid);
// The first glyph ID whose record is of kind 7 and holds contours (an empty glyph has no curves
// to convert, whatever its kind); -1 when none.
std::int32_t firstcubicglyph();
// firstcubicglyph() finds one.
bool anycubicglyph();

std::uint16_t absword(std::uint16_t v);
std::int16_t signedword(std::uint16_t v);
bool hasbits(std::uint8_t value, std::uint8_t mask);

// ---- The record layer, over bytes (the store and glyph data files share it) ----

// Decodes one record (kind byte first) described by entry into rec and stored. Does not touch
// the hint store. A raw glyf record is converted: its kind-1 form goes to *converted (when given)
// and is what is decoded.
Tdecodeinfo decoderecord(const std::uint8_t *data, std::size_t size, const Tglyphdata &entry, Tnodes &rec,
                         Tempglyph &stored, std::vector<std::uint8_t> *converted = nullptr);

// Appends the body of rec's record (everything after the kind byte and the L-byte block) to out
// in kind-1 form, or kind-7 form when rec is cubic, and fills entry as encodesimpleglyph does.
// False (out as it was) when rec's contours run past the point slots.
bool encodesimplebody(const Tnodes &rec, Tglyphdata &entry, std::vector<std::uint8_t> &out);

// The 2/3 handle rule of a quadratic load: the smallest integer not below 2v/3.
constexpr std::int64_t twothirdsup(std::int64_t v) {
  std::int64_t t = 2 * v;
  std::int64_t q = t / 3;
  return (t % 3 > 0) ? q + 1 : q;
}

// rec holds what stored decodes to, as far as storing it would write: the components of a
// composite, else the contours and every point field but the selection and smooth bits.
bool sameglyphoutline(const Tnodes &rec, const Tnodes &stored);
