// Glyph outline records: the editable outline Tnodes, its stored form Tempglyph, composite
// components, bounds, transforms and the point flags.
//
// Tnodes is about half a megabyte. Records live in static storage (or are allocated once);
// they cannot be copied by assignment: clear them with clearnodes and copy them with copynodes,
// which touch only the point, contour and component slots in use (see HwArray) and give the
// same bytes as a whole clear or copy would.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "model/array1.h"
#include "model/bytes.h"
#include "model/numbers.h"
#include "model/tables.h"

// A position in font units, y growing upwards.
struct TPoint {
  std::int32_t x;
  std::int32_t y;
};

// Both coordinates 0 (a handle that is not there).
constexpr bool iszero(TPoint p) { return p.x == 0 && p.y == 0; }
// a + b per coordinate, saturating: a handle's end from its point and offset.
constexpr TPoint addp(TPoint a, TPoint b) {
  return {clamp32(std::int64_t(a.x) + b.x), clamp32(std::int64_t(a.y) + b.y)};
}


// A composite component as a TrueType composite glyph holds it in its widest form, 18 bytes,
// every field big-endian. The transform stands row by row: x' = xscale x + scale10 y,
// y' = scale01 x + yscale y (F2Dot14, 0x4000 is 1.0). The glyf table's own order is xscale,
// scale01, scale10, yscale; its reader and writer exchange the middle two.
struct TNcomp {
  be16 flags;
  be16 glyph;     // glyph ID of the component glyph
  bes16 dx;       // x offset, or a point number when flag 0x0002 is clear
  bes16 dy;
  std::uint8_t spare[2];
  bes16 xscale;
  bes16 scale10;
  bes16 scale01;
  bes16 yscale;
};
static_assert(sizeof(TNcomp) == 18 && alignof(TNcomp) == 1 && std::is_trivially_copyable_v<TNcomp>);
static_assert(offsetof(TNcomp, glyph) == 2 && offsetof(TNcomp, dx) == 4 && offsetof(TNcomp, dy) == 6 &&
              offsetof(TNcomp, spare) == 8 && offsetof(TNcomp, xscale) == 10 &&
              offsetof(TNcomp, scale10) == 12 && offsetof(TNcomp, scale01) == 14 &&
              offsetof(TNcomp, yscale) == 16);
using Tcomp = TNcomp;

// TrueType component flags the system acts on.
enum : std::uint16_t {
  compwords = 0x0001,      // arguments are words in the glyf table
  compxy = 0x0002,         // arguments are x and y offsets (else point numbers)
  compscale = 0x0008,      // one scale
  compmore = 0x0020,       // more components follow
  compxyscale = 0x0040,    // separate x and y scales
  comptwobytwo = 0x0080,   // a 2x2 matrix
  compmetrics = 0x0200,    // use this component's metrics
  compoverlap = 0x0400,    // the component overlaps others
  compscaledoffset = 0x0800,    // the offset is scaled with the component
  compunscaledoffset = 0x1000,  // the offset is not scaled
};
// What storing a composite keeps of each component's flags (use my metrics is set anew): the
// argument, transform and rounding bits, and the overlap and offset-scaling bits, without which
// a scaled component would move.
constexpr std::uint16_t compstoredflags = 0x01FF | compoverlap | compscaledoffset | compunscaledoffset;

// Bounding box, machine order, in this order.
struct Tbound {
  std::int16_t top;     // yMax
  std::int16_t bottom;  // yMin
  std::int16_t right;   // xMax
  std::int16_t left;    // xMin
};

// A 2x2 matrix: (x, y) relative to a centre becomes (m0 x + m1 y, m2 x + m3 y).
struct Ttrans {
  double m0, m1, m2, m3;
};

// Point flags (pflag).
enum : std::uint8_t {
  pfnode = 0x80,          // quadratic: a real on-curve point; cubic: every node but a symmetric one
  pfctrl = 0x40,          // carries a TrueType control point in pt4 (cubic: the next segment is curved)
  pfsmooth = 0x08,        // smooth node
  pfctrlselected = 0x02,  // the point's control point is selected
  pfselected = 0x01,      // the point is selected
  pfselection = 0x03,     // both selection bits
  pfnewcontour = 0xC0,    // a point the pen tool adds as the start of a new contour
};

// One glyph outline. Arrays are 1-based. Point n of contour c sits in slot cstart[c] + n - 1;
// a closed contour repeats its first point as its last. Point slots run to 16,002 because a
// cubic load also counts the two slots after the last contour's last point.
struct Tnodes {
  std::uint16_t ncontours;                        // 0..1,000
  std::uint16_t ncomponents;                      // 0..200
  std::uint16_t npoints;                          // slots in use
  HwArray<std::uint16_t, maxcontours> cstart;     // first slot of each contour
  HwArray<std::uint16_t, maxcontours> ccount;     // points of each contour, closing point included
  HwArray<TPoint, pointslots> pt;                 // positions
  HwArray<TPoint, pointslots> pt2;                // out-handles, relative to pt
  HwArray<TPoint, pointslots> pt3;                // in-handles, relative to pt
  HwArray<TPoint, pointslots> pt4;                // TrueType control point after the point, absolute
  HwArray<std::uint8_t, pointslots> pflag;        // point flags
  HwArray<std::uint16_t, pointslots> phint;       // hint entry of the point, 0 none
  HwArray<std::uint16_t, maxcontours> cword;      // component a contour was expanded from, 0 own
  HwArray<TNcomp, componentslots> comp;           // composite components
  HwArray<std::uint8_t, componentslots> compflag; // selection mark of each component
  std::int16_t originx;                           // origin line: xMin - left side bearing
  std::int16_t advancex;                          // advance line: originx + advance width
  bool modified;                                  // changed since it was loaded
  Tbound bounds;
  bool pscurves;                                  // cubic (PostScript) outline
  bool overlap;                                   // the contours overlap (glyf's OVERLAP_SIMPLE)

  Tnodes() = default;
  Tnodes(const Tnodes &) = delete;             // half a megabyte: use copynodes
  Tnodes &operator=(const Tnodes &) = delete;
};

// Every field of the record zero (as a whole clear would leave it).
void clearnodes(Tnodes &rec);
// Empties the record's contours and point slots; components, metric lines and flags stay.
void clearcontours(Tnodes &rec);
// dst becomes byte for byte what a whole copy of src would make it.
void copynodes(Tnodes &dst, const Tnodes &src);

// Per-contour entry of the stored form: the contour's entry count in the store record.
struct Tcont {
  std::uint16_t entries;
};

// A glyph in its stored form, filled by loadglyph next to its Tnodes record.
struct Tempglyph {
  std::int16_t ncontours;          // from the directory; composite and above 1,000 held as 0
  std::uint16_t ncomponents;       // from the directory; above 20 held as 0
  std::uint16_t instructionlength; // instruction bytes (cubic: the hint block's size)
  Arr1<Tcont, maxcontours> contours;
  Arr1<Tcomp, componentslots> components;  // filled by the TrueType reader's work glyph only
  bool decoded;                    // the directory's decoded mark is set after the load
};
static_assert(std::is_trivially_copyable_v<Tempglyph>);

// Flag tests.
inline bool pointisnode(const Tnodes &rec, std::uint32_t slot) { return (rec.pflag[slot] & pfnode) != 0; }
inline bool pointhasctrl(const Tnodes &rec, std::uint32_t slot) { return (rec.pflag[slot] & pfctrl) != 0; }
inline bool compflagset(const TNcomp &c, std::uint16_t mask) { return (c.flags.get() & mask) == mask; }
inline bool componenthasflag(const Tnodes &rec, std::uint32_t component, std::uint16_t mask) {
  return compflagset(rec.comp[component], mask);
}
inline bool storedcomponenthasflag(const Tempglyph &g, std::uint32_t component, std::uint16_t mask) {
  return compflagset(g.components[component], mask);
}

// ---- The record's structure ----
//
// Numbering: c a contour number (1-based), n a point number within its contour (1-based), i a
// slot index into the point arrays (point n of contour c is slot cstart[c] + n - 1). These keep
// a record's slots and flags in order; the codec uses them when it loads and stores a glyph, the
// operations that build and edit records (model/outlinebuild.h, editor/outlineops.h) build on
// them.

// The contour count as far as the arrays reach (a count taken from a file may say more).
inline int contourcount(const Tnodes &r) { return std::min<int>(r.ncontours, maxcontours); }
inline int firstslot(const Tnodes &r, int c) { return r.cstart[c]; }
inline int countof(const Tnodes &r, int c) { return r.ccount[c]; }
inline int slotof(const Tnodes &r, int c, int n) { return r.cstart[c] + n - 1; }
inline bool validslot(int i) { return i >= 1 && i <= int(pointslots); }

// Slot of the last point of the last contour; 0 for a record without contours.
int lastslot(const Tnodes &rec);
// c names an existing contour of rec.
bool validcontour(const Tnodes &rec, int c);
// n names a point of contour c of rec.
bool validpoint(const Tnodes &rec, int c, int n);

// Flag tests of slot i; false for a slot outside the arrays.
inline bool hasctrlpoint(const Tnodes &rec, int i) { return validslot(i) && pointhasctrl(rec, std::uint32_t(i)); }
inline bool isnode(const Tnodes &rec, int i) { return validslot(i) && pointisnode(rec, std::uint32_t(i)); }
inline bool issmooth(const Tnodes &rec, int i) { return validslot(i) && (rec.pflag[i] & pfsmooth) != 0; }
constexpr bool samepoint(TPoint a, TPoint b) { return a.x == b.x && a.y == b.y; }
// First and last point of contour c lie on each other.
bool contourclosed(const Tnodes &rec, int c);

// npoints := v, kept within 0..16,002.
void setnpoints(Tnodes &r, long v);
// Highest slot a move of the point data reaches: npoints as the record counts it (which keeps the
// two slots after a cubic load with their contour), at least the last slot in use, and low
// enough that a move up by `room` slots stays inside the arrays.
int topslot(const Tnodes &r, int room);
// Moves the point data of slots first..last by delta slots. The hint indices stay where they
// are: they are rebuilt from the hint records whenever they matter.
void movepoints(Tnodes &r, int first, int last, int delta);

void deletecontour(Tnodes &rec, int c);
// A contour a store keeps, and so the only kind a save writes: two points or more, but not a
// closed contour of two (one point drawn twice).
bool keptcontour(const Tnodes &rec, int c);
// Removes the contours that are not kept; true when any went.
bool removeemptycontours(Tnodes &rec);
// Node flags from the handles: 0x80 on every point but a symmetric one and the last.
bool flagsfromhandles(Tnodes &rec);

// ---- Rectangles and bounds ----

// A rectangle of four 32-bit values. All four 0 counts as empty when two are joined.
struct Trect {
  std::int32_t xmin, ymin, xmax, ymax;
};

bool rectempty(const Trect &r);
Trect pointrect(TPoint p);
void extendrect(Trect &r, TPoint p);
// The smallest rectangle holding both; an empty one adds nothing.
Trect unionrect(const Trect &a, const Trect &b);
Trect inflaterect(const Trect &r, std::int32_t n);
bool rectsoverlap(const Trect &a, const Trect &b);
bool pointinrect(TPoint p, const Trect &r);

// Every point of contour c; cubic: also every absolute handle end; quadratic: also the control
// point of every point that carries one.
Trect contourbounds(const Tnodes &rec, int c);
// The same without the implied points: in quadratic mode only on-curve points count (implied
// points lie inside the control polygon).
Trect contourboundsnoimplied(const Tnodes &rec, int c);
// Union of contourboundsnoimplied over all contours, each side cut to 16 bits; all zero without contours.
Tbound outlinebounds(const Tnodes &rec);
// The box of what a save writes of rec, which is the box renderers report for it (and a font's
// left side bearings and bounding boxes must tell): of the kept contours only (keptcontour). In
// cubic form, as an .otf's charstrings draw any record: every point and the two handle ends of
// every curve, the control box, which a handle reaching past a curve's extreme widens. In
// quadratic form (cubic false; a quadratic record in glyf): its on-curve points and control
// points. Each side cut to 16 bits; all zero without kept contours.
Tbound savedbounds(const Tnodes &rec, bool cubic);

// ---- The coordinate range ----
//
// A font stores every coordinate in 16 bits. Records hold 32: an edit computes its result there
// and asks these, so that a result past the range is refused rather than wrapped.

// r moved by (dx, dy) lies within -32,768..32,767 on every side.
bool rectfits(const Trect &r, std::int64_t dx, std::int64_t dy);
// Every point of every contour, with its handle ends (cubic) or its control point (quadratic),
// lies within the range. Component offsets are 16-bit fields: they are checked where they move.
bool outlinefits(const Tnodes &rec);
// What an edit that would leave the range is refused with.
extern const char outofrangemessage[];

// The outline records of the editor and the views. Static, for the whole run.
extern Tnodes outline;          // the edit buffer
extern Tnodes lastoutline;      // state before the last edit
extern Tnodes clipoutline;      // glyph clipboard
extern Tnodes pendingoutline;   // snapshot taken at mouse-down, kept until the drag moves
extern Tnodes kernoutline;      // partner glyph of the kerning view
extern Tnodes mapoutline;       // glyph of a character map cell
extern Tempglyph glyphbuf;      // stored form of the glyph in the edit buffer
extern Tempglyph kernglyphbuf;
extern Tempglyph mapglyphbuf;

// Clears every outline record above (tests and start-up).
void resetoutlinestate();
