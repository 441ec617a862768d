// Gesture state of the glyph view's mouse tools beyond what the paint reads: the marquee's
// contour flag, the Shift flag of the last move, the nudge and pop-up flags, the pan, the
// kerning drag and the background frame drag; and the numbers of the tools and drag modes.
//
// `dragmode` itself, `curcontour` and `curpoint` live with the current glyph
// (editor/currentglyph.h).
#pragma once

#include <cstdint>

#include "editor/nodekinds.h"
#include "editor/paint.h"
#include "model/outline.h"
#include "platform/ui/types.h"

// Palette tools (`curtool`).
enum : std::int32_t {
  toolselect = 1,
  toolpen = 2,
  toolcorner = 3,
  toolsmooth = 4,
  toolon = 5,
  tooloff = 6,
  toolglue = 7,
  toolline = 8,
  toolrectangle = 9,
  toolellipse = 10,
  toolruler = 11,
  toolrotate = 12,
  toolstretch = 13,
  toolskew = 14,
  toolfreehand = 15,
  toolknife = 16,
  tooltouchup = 17,
  toolstroke = 18,
};

// Drag modes (`dragmode`); the tools' own gestures use their tool number (7 to 18).
enum : std::int16_t {
  dmidle = 0,
  dmmovepoint = 1,       // Select: the current point follows the mouse
  dminhandle = 2,        // Select: pull the in-handle
  dmouthandle = 3,       // Select: pull the out-handle; Pen: the handles of the point just placed
  dmmarquee = 4,
  dmmoveselection = 5,   // Select: move the selection; On curve: an open end is continued
  dmoffcontinue = 6,     // Off curve: an open end is continued
  dmpullhandle = 22,     // Select with Shift: pull a handle out of a node that lacks one
  dmpencontinue = 102,   // Pen: an open end is selected for continuing
  dmcornerinsert = 203,  // a node just inserted on a segment follows the mouse (Corner curve)
  dmsmoothinsert = 204,  // the same for Smooth curve
  dmctrlinsert = 206,    // a control point just inserted on a segment follows the mouse
  dmorigin = 301,
  dmadvance = 302,
  dmcornercontinue = 303,
  dmsmoothcontinue = 304,
  dmcornerhandles = 403,  // the handles of the end point just added follow the mouse
  dmsmoothhandles = 404,
};

// Shared with the paint, which reads them: `curtool`, `downpos`, `dragpos`, `marquee`,
// `lastmouse`, `hoverend`, `measurestate`, the freehand stroke and the knife's cut flag
// (editor/paint.h); `dragging` and `curisnode` (editor/nodekinds.h).

extern std::uint8_t marqueecontours;  // Ctrl was held when the marquee started
extern std::uint16_t shiftheld;       // 1 while Shift is held during a mouse move
extern std::uint8_t nudging;          // an arrow-key nudge series is running; every mouse press ends it
extern std::uint8_t popupopened;      // the point pop-up was opened by this press (no pan starts)

// Right-button pan.
struct Tpanstate {
  std::uint8_t active;
  std::int32_t viewx, viewy;  // pan at the press (32-bit: at high zoom it passes the 16-bit range)
  std::int32_t pressx, pressy;
};
extern Tpanstate panstate;

// Kerning drag: the partner glyph follows the mouse.
struct Tkerndrag {
  std::uint8_t active;
  std::int16_t value;  // kerning value at the press
};
extern Tkerndrag kerndrag;

// Background frame drag: 0 none, 1 move, 2 to 5 resize from the top-left, top-right,
// bottom-right or bottom-left corner.
struct Tframedrag {
  std::int32_t mode;
  ui::Rect saved;    // frame rectangle at the press
  ui::Rect current;  // frame rectangle being dragged
  std::int32_t pressx, pressy;
};
extern Tframedrag framedrag;

// Start-up state of the gesture state (tests).
void resettoolstate();
