// The touch-up operations: smooth gives the selected nodes handles that follow their neighbours,
// straighten turns the segments between selected nodes into lines (in TrueType points mode the
// selected control points into on-curve points), connect joins open contours whose ends lie close
// together. The palette's Touch-up button and the SMOOTH and STRAIGHTEN actions call them on the
// record they work on.
//
// mode: 1 nodes, 2 TrueType points. all: every point counts as selected. Smooth tests a point's
// bit 0x02, straighten bit 0x01 in node mode and 0x02 in TrueType points mode, connect bit 0x01.
//
// Limits: straighten checks the 16,000 points before it adds any and then does all or nothing;
// connect never needs more room than the record has (a join removes one point and one contour).
#pragma once

#include <cstdint>

#include "model/outline.h"

// Smooths the selected nodes; the record becomes a cubic outline.
void smoothoutline(Tnodes &rec, int mode, bool all);
// False (record unchanged) when the on-curve points TrueType points mode adds would pass the
// point limit.
bool straightenoutline(Tnodes &rec, int mode, bool all);
// Joins every open contour whose last point is selected to the first open contour whose
// selected first point lies nearer than tolerance (the contour's own first point closes it).
// True when anything was joined.
bool connectcontours(Tnodes &rec, int tolerance);

// The handles of node b between the points a and c: parallel to a-c, about 3/8 of the chord
// split by the lengths of the two segments; (0, 0) when a, b and c coincide.
void smoothhandles(TPoint a, TPoint b, TPoint c, TPoint &in, TPoint &out);
// Joins contour c to the first contour matching the end position p; the contour c stands at
// afterwards (it moves down when an earlier contour went), 0 when nothing matched.
int connectend(Tnodes &rec, int c, TPoint p, int tolerance);
// Appends contour k to contour c (k's first point lands on c's last), or closes c when k = c.
// Returns the number contour c has afterwards.
int joincontours(Tnodes &rec, int c, int k);
// nodedistance(a, b) below the tolerance.
bool nearpoint(TPoint a, TPoint b, int tolerance);

// ---- The palette's Touch-up command ----

// Sub-modes of the command (`touchupmode`).
enum : std::int32_t { touchupsmooth = 1, touchupstraighten = 2, touchupconnect = 3 };
// The tolerance of connect at the view's zoom: round(8 / zoom) + 2 font units.
int touchuptolerance();
// Smooths, straightens or connects the selected points of the edit buffer (in the current point
// mode) as one undo step; then the selection is cleared. A composite glyph is refused ("Cannot
// touch-up composite glyphs - decompose first."), no selection is told ("No points selected.");
// neither, nor an operation that changed nothing, takes a step or marks the glyph modified. A
// result past the coordinate range is refused with outofrangemessage and changes nothing.
void touchupcommand(std::int32_t mode);
