// Building an outline record (Tnodes) from parts: the room a record has left, new contours and
// points appended, the contours of one record pasted after another's, a contour moved through a
// matrix, the selection cleared. The font readers build their records with these and the
// composite expansion places component contours with them; the editing operations
// (editor/outlineops.h) build on them.
//
// Limits: an addition that would pass 16,000 points (counted up to the last slot in use) or
// 1,000 contours is refused and leaves the record as it was.
//
// Numbering: c is a contour number (1-based), i a slot index into the point arrays.
#pragma once

#include <cstdint>

#include "model/outline.h"

// Both coordinates 0: a handle that is not there, the centre handles turn about.
constexpr TPoint zeropoint{0, 0};

// A whole record of working storage for the operations that rebuild a record from a copy of
// itself. Half a megabyte, so it lives on the heap, allocated once.
Tnodes &scratchrecord();

// ---- Limits ----

// True when addpoints more points and addcontours more contours fit within the limits.
bool roomfor(const Tnodes &rec, int addpoints, int addcontours);

// ---- Appending ----

// A new contour of dst holding nothing yet, after dst's last one (the caller has asked roomfor).
void begincontour(Tnodes &dst);
// Slot di of dst takes slot si of src: position, handles, control point and flags.
void copypoint(Tnodes &dst, int di, const Tnodes &src, int si);
// Appends a point to contour c, or starts contour ncontours + 1 when c is past the last one.
bool addpoint(Tnodes &rec, int c, std::int32_t x, std::int32_t y, TPoint in, TPoint out);
// Appends every contour of src to dst; the number of points added (0 when refused by a limit).
int pasteoutline(Tnodes &dst, const Tnodes &src);
// As pasteoutline, refused (0) at 1,000 contours together or when the two records' slot ends
// sum to 15,801 or more.
int mergeoutline(Tnodes &dst, const Tnodes &src);

// ---- Transforming ----

// centre + M (p - centre), each coordinate rounded (halves to even) and kept within 32 bits: a
// result past the 16-bit range stays visible to outlinefits.
TPoint transformpoint(TPoint p, const Ttrans &m, TPoint centre);
// Every point of contour c: positions and control points about the centre, handles about (0, 0);
// read from src, written to dst (usually the same record).
void transformcontour(const Tnodes &src, Tnodes &dst, int c, const Ttrans &m, TPoint centre);

// ---- Selection ----

// Clears the selection bits of every point and every component's mark.
void clearselection(Tnodes &rec);
