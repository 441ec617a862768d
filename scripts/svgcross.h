// The fill of one shape under nonzero winding: its closed contours cut where they cross into
// loops that do not, and each loop turned so that nonzero winding fills what the shape's own
// fill rule fills, every painted area winding positively (counter-clockwise, y up).
//
// A contour that crosses itself, or contours of one shape that cross one another, cannot be
// turned as wholes so that every painted area winds positively: some lobe is left winding the
// other way and cancels what lies under it. So they are cut where they cross (within a
// thousandth of a font unit, a point of one on another's edge counting) and the pieces joined
// again into loops, each piece arriving at a crossing going on along the other strand's piece.
// The winding of every area stays what it was, and the loops neither cross themselves nor one
// another, so each can be turned by itself. Contours that only touch stay as drawn.
//
// Pieces drawn over one another (a hole sharing edges with its outer contour, a contour drawn
// twice) add up or cancel as the fill rule says, which loops turned as wholes cannot show. The
// shape's contours then come out as the outline of what the rule fills instead: each distinct
// piece kept where the winding on its two sides (the pieces over it counted as often as drawn,
// those running the other way less) is filled on one and not the other, run with the filled
// side on its left, and the pieces kept joined into loops as above.
//
// Work is bounded: a shape's contours are not cut when they cross at more than maxcrossings
// points or the search for crossings takes more than maxcrosssteps steps, or more than the
// steps the drawing has left of maxdrawingcrosssteps; they are then turned as wholes, which
// shows the fill rule truly only where no edges lie over one another (the reader refuses the
// drawing as too intricate where some do). Copies of a contour are taken out first, however
// many, so that they cost no search.
//
// Turning: for even-odd, a loop inside an odd number of the shape's other loops is a hole and
// the others are outer; for nonzero, a loop runs positively where its inside winds more (in
// magnitude) than its outside, the winding of the others taken at a few points of each loop,
// the most voting.
#pragma once

#include <cstddef>
#include <vector>

#include "scripts/svggeometry.h"

// The most crossings one shape's contours are cut at, and the most steps spent looking for them
// in one shape and in the whole drawing.
constexpr std::size_t maxcrossings = 1000;
constexpr long maxcrosssteps = 200000;
constexpr long maxdrawingcrosssteps = 4000000;

// What uncrossed made of a shape's contours: loops; nothing, the contours to be turned as
// drawn (nothing crosses, contours only touch); or nothing, more crossings than are followed.
enum class Tsvguncrossed { loops, asdrawn, toomany };

// The closed contours cs cut where they cross and joined again into loops that cross neither
// themselves nor one another (where pieces lie over one another, the outline of what the fill
// rule fills, which may be no loop at all); loops untouched unless it says loops. budget: the
// steps left for the search, less those this one takes.
Tsvguncrossed uncrossed(const std::vector<Tsvgcontour> &cs, bool evenodd,
                        std::vector<Tsvgcontour> &loops, long &budget);

// Contours drawn again point for point (either way round, from the same start) taken out as the
// fill rule counts them: under even-odd two copies cancel; under nonzero a copy and one run the
// other way cancel, and copies running the same way count once (what a copy adds only matters
// where other contours wind against it as often).
void cancelcopies(std::vector<Tsvgcontour> &cs, bool evenodd);

// Whether two segments of the contours lie over one another along a stretch: lines on one line
// overlapping by more than a thousandth of a unit, curves between the same ends along the same
// course. Contours turned as wholes cannot show what the fill rule makes of such edges.
bool drawnover(const std::vector<Tsvgcontour> &cs);

// The closed contours of one shape's fill, those without area (a thousandth of a square unit or
// less) left out, each run the way that makes nonzero winding fill what the shape's rule fills.
std::vector<Tsvgcontour> turnedloops(std::vector<Tsvgcontour> cs, bool evenodd);
