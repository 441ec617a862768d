/*
 * Holds the map window's list and selection state and resets it.
 */
#include "shell/mapselection.h"

std::int32_t mapblock = 1;
std::int32_t selstart = 0, selend = 0;

void resetmapselection() {
  mapblock = 1;
  selstart = 0;
  selend = 0;
}
