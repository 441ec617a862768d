// Dashes of a stroke: the subpaths of a dashed stroke cut into the dashes the pattern draws,
// each an open subpath of its own for the stroke outliner (scripts/svgstroke.h) to outline.
//
// The pattern (on and off lengths, an even count, summing to more than 0) runs on along each
// subpath from the offset, starting again at each subpath and running on across its segments
// and corners (a dash round a corner stays one subpath); a closed subpath's dashes end where it
// does, except that its last dash, when it runs to the end, goes on into the first, when that
// starts at the start, so they meet in the subpath's corner (a dash that runs all round leaves
// the subpath closed). A subpath without length is kept as it is where the pattern is on at
// its start. Lengths along curves are measured within the tolerance, shared among a subpath's
// segments by their reach so that the error along a subpath stays within it. A dash of no
// length is kept as a point (the caps may paint it): one the pattern starts with where the
// offset lands on it, and one met along the way.
#pragma once

#include <cstddef>
#include <vector>

#include "scripts/svggeometry.h"

// The dashes of the subpaths, in order, into out; false when there are more than maxdashes
// (out then holds those found so far).
bool dashedpath(const std::vector<Tsvgcontour> &subpaths, const std::vector<double> &pattern,
                double offset, double tolerance, std::size_t maxdashes,
                std::vector<Tsvgcontour> &out);
