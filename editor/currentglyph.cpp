#include "editor/currentglyph.h"

std::int32_t curglyph = 0;
std::uint16_t curcontour = 0;
std::uint16_t curpoint = 0;
std::uint16_t nselected = 0;
std::int16_t dragmode = 0;
std::uint8_t fontopen = 0;

Tkernglyphs kernglyphs{3, 0};
std::uint8_t kernmode = 0;
std::uint8_t kernrepaint = 0;
bool kernhadpairs = false;
std::uint32_t kernfirstpair = 0;

void setfontopen(bool open) { fontopen = open ? 1 : 0; }

void resetcurrentglyphstate() {
  curglyph = 0;
  curcontour = curpoint = nselected = 0;
  dragmode = 0;
  fontopen = 0;
  kernglyphs = {3, 0};
  kernmode = 0;
  kernrepaint = 0;
  kernhadpairs = false;
  kernfirstpair = 0;
}
