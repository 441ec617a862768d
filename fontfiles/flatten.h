// Composite flattening for output formats without composite glyphs: a writer loads a glyph
// into a work outline and, when it has components, replaces its contours by the placed and
// transformed contours of its components. The font itself is not changed.
//
// These are the output side's names for the composite expansion (model/composites_expand.h),
// which does the work: the same placement, guards and results.
#pragma once

#include "model/composites_expand.h"

// Replaces the outline's contours by the flattened contours of its components within the
// range (a writer passes allcomponents). Anything but Texpandresult::ok means the glyph could
// not be flattened whole: a writer fails its save instead of writing it cut short.
Texpandresult decomposecomposite(Tempglyph &stored, Tnodes &rec, std::int32_t glyphnumber,
                                 Tcomponentrange range);
// Adds (dx, dy) to the position and control point of every point of contour c.
void offsetcontour(Tnodes &rec, int c, std::int32_t dx, std::int32_t dy);
