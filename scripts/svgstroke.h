// Strokes of an SVG drawing as filled outlines.
//
// A stroke paints every point within width / 2 of its path, with the drawing's caps on the ends
// of open subpaths and its joins where segments meet. strokepath returns closed contours whose
// nonzero fill is that area: every contour runs so that the painted area has a positive winding
// number (counter-clockwise when y points up, a positive shoelace sum in the coordinates given),
// so a stroke added to other painted areas running the same way adds to them, never cancels.
// Overlapping contours may stay separate: the fill is what counts, not the contours' count.
//
// It works in the shape's own coordinates, before the shape's transform: the caller transforms
// the contours (and reverses them all when the transform mirrors). Curves and arcs come out as
// cubic segments within tolerance of the true offset, in the same units.
//
// An open subpath gives one contour (one side forward, the end cap, the other side back, the
// start cap), a closed one two (its two sides, the inner one running backwards), or its outer
// side alone when it is convex and small enough that its stroke has no hole. Where segments
// of the drawing meet, the drawing's join; inside a curve, at a cusp, a round one. On the inner
// side of a curve bending tighter than the half width, the area its normals sweep, past the
// centre of curvature too. Lengths below about a billionth of the drawing's extent count as
// none: such segments give no direction.
//
// An open subpath that carries the way its path runs past an end (a dash's enter or leave,
// scripts/svggeometry.h) turns that corner with the drawing's join, and its cap there faces
// the way the path goes on.
//
// Zero-length subpaths: with round or square caps they paint a dot or a square turned to the
// subpath's direction: the way its path runs there when it carries one, else that of the
// farthest point it reaches (none: unturned); with butt caps nothing. A width <= 0 or not finite
// paints nothing; a subpath with a coordinate that is not finite is left out. A tolerance that is
// not a positive number means a sixteenth of the half width; one beyond the half width counts as
// the half width, one below about a millionth of the drawing's extent as that.
#pragma once

#include <vector>

#include "scripts/svggeometry.h"

enum class Tsvgcap { butt, round, square };
enum class Tsvgjoin { miter, round, bevel };  // miter beyond the miter limit falls back to bevel

struct Tsvgstroke {
  double width = 1;
  Tsvgcap cap = Tsvgcap::butt;
  Tsvgjoin join = Tsvgjoin::miter;
  double miterlimit = 4;
};

// The outline of the stroke of the subpaths in path (open or closed, as Tsvgcontour holds
// them), with the offset curves within tolerance (> 0) of the true ones.
std::vector<Tsvgcontour> strokepath(const std::vector<Tsvgcontour> &path, const Tsvgstroke &style,
                                    double tolerance);
