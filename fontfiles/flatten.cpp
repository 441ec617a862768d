/*
 * Gives the output writers their own names for the composite expansion and contour shift, passing
 * every argument straight through.
 */
#include "fontfiles/flatten.h"

Texpandresult decomposecomposite(Tempglyph &stored, Tnodes &rec, std::int32_t glyphnumber,
                                 Tcomponentrange range) {
  return expandcomponents(stored, rec, glyphnumber, range);
}

void offsetcontour(Tnodes &rec, int c, std::int32_t dx, std::int32_t dy) { shiftcontour(rec, c, dx, dy); }
