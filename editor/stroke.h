// The stroke: contours turned into outlines of a given width. An open contour is doubled back on
// itself into a closed loop, then the whole loop is offset to one side by half the width, which
// gives both sides of the path with flat ends; a closed contour is offset to one side, so it grows
// or shrinks. The offset works node by node on the cubic handles: each node moves to where the
// offset lines of its incoming and outgoing tangents meet, spikes on the outer side of sharp
// corners are cut, and the handles follow the change of chord length. The result replaces the
// contour and the record becomes a cubic outline.
//
// Width w: signed font units. The offset is |w| / 2 to the left of the direction of travel
// (the tangent turned by +90 degrees, y up) for w >= 0, to the right for w < 0.
//
// Limits: the stroke checks the 16,000 points before it grows a contour. A stroke of several
// contours is all or nothing: when one of them does not fit, the record is left exactly as it was.
// A record with components is not stroked (its contours are only the components' expansion).
#pragma once

#include <cstdint>
#include <vector>

#include "model/outline.h"

// A position on an offset line, kept real until it is rounded into a contour.
struct Trealpoint {
  double x, y;
};

// Stroke tool: every contour with a selected point (contourselected with mode) and more than one
// point is stroked; the smooth flags are rebuilt from the handles. True when the record changed.
bool strokeselection(Tnodes &rec, std::int16_t w, int mode);
// STROKE action: near points of the selected contours are merged first, then the selected
// contours (every contour when all is set) of at least two points are stroked. True when the
// record changed.
bool strokeoutline(Tnodes &rec, std::int16_t w, int mode, bool all);
// Replaces contour c by its offset contour; closed tells whether the contour was closed before
// it was doubled back. False (record unchanged) when the result would pass the point limit.
bool strokecontour(Tnodes &rec, int c, std::int16_t w, bool closed);

// One point of a contour being built: position and the two handles (relative).
struct Tstrokepoint {
  TPoint pos, out, in;
};
// Puts the list in place of contour c: the later contours move, every point is flagged 0x83
// (node, selected, control point selected) without a control point. False (record unchanged)
// when the list does not fit within the point limit.
bool replacecontour(Tnodes &rec, int c, const std::vector<Tstrokepoint> &list);

// The contour clean-up: points closer than 3 units to their successor are merged, on contours of
// more than four points, in every contour with a selected point (mergenearselected) or in
// contour c. True when a point went.
bool mergenearselected(Tnodes &rec, int mode);
bool mergenearpoints(Tnodes &rec, int c);

// ---- Geometry of the offset ----

// The segment p->q moved by |w| / 2 to both sides: p - n, p + n, q - n, q + n, with
// n = (-(qy - py), qx - px) * |w| / (2 |pq|). False (n = (0, 0)) when |pq| rounds to 0.
struct Tsegmentoffset {
  Trealpoint pminus, pplus, qminus, qplus;
};
bool offsetsegment(TPoint p, TPoint q, std::int16_t w, Tsegmentoffset &out);
// Where the lines a1-a2 and b1-b2 meet, rounded; parallel lines, a point beyond +-32,000 or a
// failed computation give the midpoint of a2 and b1.
TPoint lineintersect(Trealpoint a1, Trealpoint a2, Trealpoint b1, Trealpoint b2);
// (b - a) x (d - c) on 16-bit coordinates.
std::int64_t turncross(TPoint a, TPoint b, TPoint c, TPoint d);
// The point beyond b on the line from a through b, length units from b; b itself when a and b
// coincide.
TPoint extendpoint(TPoint a, TPoint b, double length);
TPoint roundpoint(Trealpoint p);
