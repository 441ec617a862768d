// What the Freehand, Knife and Glue tools do to an outline record: fit curves to a drawn stroke,
// cut contours along a line, join open contour ends.
//
// Knife and Glue work on the record they are given (the tools give the edit buffer) and are all
// or nothing: when it would change nothing, or the result would pass 16,000 points or 1,000
// contours, the record stays as it was and the operation returns false. Positions are font units.
// A quadratic record keeps its quadratic form: cut curves are split at the crossing as the
// curves they are.
#pragma once

#include <cstdint>
#include <vector>

#include "model/outline.h"

// ---- Freehand ----

// A position of the stroke in font units, as exact as the mouse gave it (not rounded to units).
struct Tfreehandpoint {
  double x, y;
};
// A node of a fitted contour with its handles (offsets from the node) and, for a quadratic
// outline, the control points of the segment from it to the next node (none: a straight line;
// two control points in a row have an implied on-curve point between them).
struct Tfreehandnode {
  TPoint p, in, out;
  std::vector<TPoint> ctrl = {};
};
// A closed contour fitted to the stroke (count points; it closes from its last point back to its
// first): nodes only where the fit needs them, the curves fitted to the stroke smoothed, no
// farther than about `tolerance` from it and from any point of it as drawn, with nodes and
// control points on whole units as they are stored. A hand that shook more than a mouse's jitter
// of a pixel is smoothed over a longer stretch, and the points it gave may stay farther from the
// curve, more as it shook more (by how far they stray from the smoothed stroke). Corners where the
// stroke turns by more than 60 degrees within `cornerspan` of its length and within twice that,
// each moved towards where the sides meet. Cubic curves, or for `quadratic` quadratic pieces:
// from corner to corner (round the loop when there is none) as few as keep as near, else as few
// for each cubic. A side between two corners that a straight line follows as near is straight.
// The nodes in order, the last repeating the first; none when the stroke encloses next to
// nothing. The record is not touched: the tool adds the contour as its other new contours are
// added.
std::vector<Tfreehandnode> fitfreehand(const Tfreehandpoint *stroke, int count, double tolerance,
                                       double cornerspan, bool quadratic);

// ---- Knife ----

// The line from a to b would cut some contour of rec.
bool knifewouldcut(const Tnodes &rec, TPoint a, TPoint b);
// Cuts every contour the line from a to b crosses. A closed contour falls apart along every
// stretch of the line that runs inside it, each piece closed by a straight line along the cut;
// an open contour falls apart into open pieces at every crossing. The pieces take the cut
// contour's place, in its direction. Components are left alone: the caller decomposes first.
bool cutoutline(Tnodes &rec, TPoint a, TPoint b);

// ---- Glue ----

// Point n of contour c is the first or the last point of an open contour of two points or more.
bool openendpoint(const Tnodes &rec, int c, int n);
// The end (c1, n1) can be joined onto the end (c2, n2): ends of two open contours, or the two
// ends of one open contour of three points or more.
bool canglue(const Tnodes &rec, int c1, int n1, int c2, int n2);
// Joins the end (c1, n1) onto the end (c2, n2), which keeps its place: the two become one node.
// Two contours become one (in the place of the lower-numbered one), the two ends of one contour
// close it. `joined` is the resulting contour.
bool glueends(Tnodes &rec, int c1, int n1, int c2, int n2, int &joined);
