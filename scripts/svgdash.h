// Dashes of a stroke: the subpaths of a dashed stroke cut into the dashes the pattern draws,
// each an open subpath of its own for the stroke outliner (scripts/svgstroke.h) to outline.
//
// The pattern (on and off lengths, an even count, summing to more than 0) runs on along each
// subpath from the offset, starting again at each subpath and running on across its segments
// and corners (a dash round a corner stays one subpath); a closed subpath's dashes end where it
// does, except that its last dash, when it runs to the end (ending there exactly too), goes on
// into the first, when that starts at the start, so they meet in the subpath's corner (a dash
// that runs all round leaves the subpath closed). A subpath without length is kept as it is
// where the pattern is on at its start. Lengths along curves are measured within the
// tolerance, shared among a subpath's segments by their reach so that the error along a
// subpath stays within it; lengths within a billionth of the pattern's are equal.
//
// Where a dash boundary falls exactly on a corner (between two segments, or at a closed
// subpath's start), the dash carries the way the path runs past it (Tsvgcontour's enter and
// leave), so that the stroke turns the corner with its join as a stroke that runs on does: a
// dash starting on a corner always (a closed subpath's first dash too, when the pattern turns
// on exactly at the end), a dash ending on one when corners are joined. A dash of no length is
// kept as a point turned the way the path runs (the caps may paint it): one the pattern starts
// with where the offset lands on it, one met along the way, and one where the pattern turns on
// exactly at a subpath's end (unless a closed subpath's first dash goes on from there).
#pragma once

#include <cstddef>
#include <vector>

#include "scripts/svggeometry.h"

// What a dash ending exactly on a corner does: ends there, its cap across it, or turns the
// corner by no length with the join (as shapes running only along the axes are drawn).
enum class Tsvgcornerend { capped, joined };

// The dashes of the subpaths, in order, into out; false when there are more than maxdashes
// (out then holds those found so far).
bool dashedpath(const std::vector<Tsvgcontour> &subpaths, const std::vector<double> &pattern,
                double offset, double tolerance, std::size_t maxdashes, Tsvgcornerend corners,
                std::vector<Tsvgcontour> &out);
