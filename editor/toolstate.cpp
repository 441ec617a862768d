/*
 * Defines the mouse tools' gesture state with its start-up values; resettoolstate writes the same
 * values back, so both lists must change together when a field is added.
 */
#include "editor/toolstate.h"

#include "editor/currentglyph.h"

std::int32_t curtool = toolselect;
std::uint8_t dragging = 0;
std::uint8_t curisnode = 1;
TPoint downpos{0, 0};
Tpoint16 dragpos{0, 0};
ui::Rect marquee{};
std::uint8_t marqueecontours = 0;
std::int16_t hoverend = 0;
std::int32_t measurestate = 0;
std::uint16_t shiftheld = 0;
Tpoint16 lastmousepos{0, 0};
std::uint8_t nudging = 0;
std::uint8_t popupopened = 0;

Arr1<Tpoint16, maxfreehandpoints> freehandstroke{};
std::int32_t freehandcount = 0;
std::uint8_t knifecut = 0;

Tpanstate panstate{};
Tkerndrag kerndrag{};
Tframedrag framedrag{};

void resettoolstate() {
  curtool = toolselect;
  dragging = 0;
  curisnode = 1;
  downpos = {0, 0};
  dragpos = {0, 0};
  marquee = {};
  marqueecontours = 0;
  hoverend = 0;
  measurestate = 0;
  shiftheld = 0;
  lastmousepos = {0, 0};
  nudging = 0;
  popupopened = 0;
  // Only the count is cleared; the stroke's stored points stay, beyond the count.
  freehandcount = 0;
  knifecut = 0;
  panstate = {};
  kerndrag = {};
  framedrag = {};
}
