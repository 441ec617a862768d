// Integer curve geometry shared by the outline operations, the hit tests, the stroke and the
// smoothing: midpoints, interpolation, splitting and evaluating segments, distances, angles,
// and the rule that turns one cubic segment into quadratic pieces.
#pragma once

#include <array>
#include <cstdint>

#include "model/outline.h"

// roundhalfeven, roundable, cut16, clamp32 and addp come with model/outline.h.

// A cubic segment: start, first control, second control, end.
struct Tcubic {
  TPoint p0, p1, p2, p3;
};

// What splitting a segment at a parameter leaves to rebuild the two halves: for a cubic
// (A, D, E, C), for a quadratic (P0, A, B, P2).
using Tsplitrecord = std::array<TPoint, 4>;

// A quadratic point list, 1-based: pts[1..count], count 3 to 6. The first and last are
// on-curve, the others control points; two control points in a row imply an on-curve point
// at their midpoint.
struct Tquadlist {
  TPoint pts[7];
  int count;
};

// A single quadratic control point fitted to a cubic, and how far apart the two tangent
// candidates were.
struct Tquadfit {
  std::uint16_t d;
  TPoint q;
};

// ((ax + bx) / 2, (ay + by) / 2), the halves truncated towards zero.
TPoint midpoint(TPoint a, TPoint b);
// The point at t on the line from a to b, rounded.
TPoint lerppoint(TPoint a, TPoint b, double t);
// Rounded length of the vector between two points, on wrapped 16-bit differences.
std::uint16_t nodedistance(TPoint a, TPoint b);
// The length of the control polygon a-b-c-d.
std::int32_t polylength(TPoint a, TPoint b, TPoint c, TPoint d);
// The two halves at t = 1/2.
void splitcubic(const Tcubic &c, Tcubic &first, Tcubic &second);
// The point at t and the split record (A, D, E, C).
TPoint evalcubic(const Tcubic &c, double t, Tsplitrecord &split);
// The point at t of the quadratic p0, ctrl, p2 and the split record (P0, A, B, P2).
TPoint evalquad(TPoint p0, TPoint ctrl, TPoint p2, double t, Tsplitrecord &split);
Tquadfit quadfit(const Tcubic &c);
Tquadlist cubictoquads(const Tcubic &c);
// Direction of the vector (a, b) in whole degrees, 0 to 360, from the b axis towards the a axis.
int vectorangle(std::int16_t a, std::int16_t b);
