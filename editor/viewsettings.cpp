/*
 * Holds the view preferences with their start-up defaults, which resetviewsettings restores.
 */
#include "editor/viewsettings.h"

std::uint8_t showgrid = 0;
std::int32_t gridspacing = 100;
std::uint8_t showlines = 1;
std::uint8_t showrulers = 1;
std::int32_t sensitivity = 5;
std::uint8_t smoothcontours = 0;

void resetviewsettings() {
  showgrid = 0;
  gridspacing = 100;
  showlines = 1;
  showrulers = 1;
  sensitivity = 5;
  smoothcontours = 0;
}
