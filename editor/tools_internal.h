// Shared pieces of the mouse tools' modules (tools.cpp, tools_select.cpp, tools_draw.cpp).
#pragma once

#include <cstdint>

#include "editor/tools.h"

namespace tools {

// The press of the gesture in progress, in pixels, and whether the mouse has left it since.
struct Tgesture {
  int pressx = 0, pressy = 0;
  bool moved = false;
};
extern Tgesture gesture;

// The quadratic pen steps' flag: the last step placed an on-curve point.
extern bool afternode;

inline ui::Rect wholeview() { return ui::Rect{}; }
ui::Rect unite(const ui::Rect &a, const ui::Rect &b);

// Room in `outline` for the points and contours a gesture adds, and for `conversions` new
// segments turned into quadratic pieces in a TrueType outline (each may grow by 3 points).
bool toolroom(int points, int contours, int conversions);
// A refused press or release: the continuation state ends, nothing else changes.
ui::Rect refuse();
// The mouse's font position, cut to 16 bits, snapped or not.
std::int16_t mousefx(int x);
std::int16_t mousefy(int y);
std::int16_t snappedfx(int x);
std::int16_t snappedfy(int y);
// Appends a node to contour c (a new contour when c is past the last one) and returns its
// slot, 0 when refused. Its control point starts on the point itself.
int appendnode(int c, std::int32_t x, std::int32_t y, TPoint in, TPoint out);
// Appends a copy of point 1 of contour c (position, handles, control point and flag).
int appendfirstcopy(int c);

// Select (tool 1).
ui::Rect selectdown(int x, int y, ui::Shiftstate shift);
ui::Rect selectdrag(int x, int y, ui::Shiftstate shift);
ui::Rect selectup(int x, int y);
// Moves the selected components by the gesture's displacement and expands them again.
void movecomponents(std::int32_t dx, std::int32_t dy);

// The drawing tools (2 to 6, 8 to 11) and the gestures of tools 7, 12 to 16 and 18.
ui::Rect drawdown(int x, int y, ui::Shiftstate shift);
ui::Rect drawdrag(int x, int y, ui::Shiftstate shift);
ui::Rect drawup(int x, int y);

}  // namespace tools
