// The mouse tools of the glyph view. The drawing area's mouse events go to hPanelMouseDown,
// hPanelMouseMove and hPanelMouseUp, which hand the left button to the current palette tool
// (tooldown, tooldrag, toolup) and keep the right button for panning and the point pop-up.
// Every handler takes pixel positions of the drawing area and the shift state of the event,
// and works on the edit buffer `outline` and the gesture state (editor/toolstate.h), so a
// gesture can be played without a window.
//
// Undo: Select and Line drags take a pending snapshot at the press that becomes an undo step at
// the first real movement (a click leaves none, and the redo steps stay); handle pulls and the
// other drawing tools take their step at the press, Rectangle and Ellipse at the release, Glue,
// Freehand and Knife at the release and only when it changes the outline; the Ruler takes none.
//
// Limits: a press or release that would add points or contours beyond 16,000 points or 1,000
// contours (counting the growth of the quadratic conversion of the new segments in a TrueType
// outline) is refused before anything changes: no undo step, the outline and its modified flag
// as they were, and any continuation state ends.
#pragma once

#include <cstdint>

#include "editor/toolstate.h"
#include "model/outline.h"
#include "platform/ui/types.h"

namespace ui {
class Control;
}

// Returned when nothing needs repainting. A rectangle of all zeros repaints the whole view.
inline constexpr ui::Rect norepaint{0, 0, 0, 1};

// ---- Tool handlers ----

// Left press, move (also while no button is held: hover marks, pan) and release, each giving
// the pixel rectangle to repaint.
ui::Rect tooldown(int x, int y, ui::Shiftstate shift);
ui::Rect tooldrag(int x, int y, ui::Shiftstate shift);
ui::Rect toolup(int x, int y);

// ---- Mouse events of the drawing area ----

void hPanelMouseDown(ui::Mousebutton button, ui::Shiftstate shift, int x, int y);
void hPanelMouseMove(ui::Shiftstate shift, int x, int y);
void hPanelMouseUp(ui::Mousebutton button, ui::Shiftstate shift, int x, int y);
void hPanelRightMouseDown(ui::Shiftstate shift, int x, int y);
void hPanelRightMouseUp();
// Connects a drawing area's mouse events to the handlers above.
void attachmousetools(ui::Control &panel);
// Pixel position of the last press in the view (the double click tests it).
extern TPoint lastpress;

// ---- Handle tests ----

// The in-/out-handle of slot i is not (0, 0).
bool hasinhandle(const Tnodes &rec, int i);
bool hasouthandle(const Tnodes &rec, int i);
// Both handles of slot i are not (0, 0). (A shell utility by its use in the commands; it stands
// here, with the drag handler that calls it.)
bool hasbothhandles(const Tnodes &rec, int i);
// The out-handle is exactly minus the in-handle and both its components are non-zero.
bool symmetrichandles(const Tnodes &rec, int i);
// A cubic outline whose point i lacks at least one handle.
bool lackshandle(const Tnodes &rec, int i);
// Which handle a Shift-drag pulls out of point n of contour c towards the font position
// (x, y): 2 the in-handle, 3 the out-handle.
int pickhandle(const Tnodes &rec, int c, int n, std::int32_t x, std::int32_t y);
// When the first or the last point of contour c has both selection bits, both get them.
void selectcontourends(Tnodes &rec, int c);
// Glue: an open contour end within `sensitivity` of the mouse that the current point, an open
// end itself, can be joined onto (an end of another open contour, or the other end of its own).
bool gluetarget(int x, int y, int &c, int &n);
