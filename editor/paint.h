// Painting of the glyph view: the whole view is drawn into the persistent view bitmap (or only
// the pending rectangle of a partial repaint), then copied opaquely onto the drawing area. In
// order: background, alignment zones, grid, metric lines, axes, origin and advance lines with
// their handles, the transform centre, the contours (outlines with direction arrows, or filled),
// node and handle markers, TrueType control lines, hover and closing hints, the rubber bands of
// the gesture in progress, and in kerning mode the kerning partner.
#pragma once

#include <cstdint>

#include "model/array1.h"
#include "model/outline.h"
#include "platform/draw/bitmap.h"
#include "platform/draw/canvas.h"
#include "platform/ui/types.h"

namespace ui {
class Canvas;
}

// ---- Display switches (View menu) ----

extern std::uint8_t previewfill;  // filled preview instead of outlines
extern std::uint8_t showzones;    // alignment zones
extern std::uint8_t showcentre;   // the transform centre while a transform dialog is open
extern std::uint8_t panelmode;    // non-zero: handle labels "1" and "2"

// ---- Gesture state: written by the mouse tools, read by the paint ----

extern std::int32_t curtool;  // palette tool, 1 Select .. 18 Stroke
struct Tsmallpoint {
  std::int16_t x, y;
};
extern TPoint downpos;             // font position where the gesture started
extern Tsmallpoint dragpos;        // font position of the mouse during the gesture
extern ui::Rect marquee;           // pixel rectangle of the marquee, rectangle or ellipse
extern Tsmallpoint lastmouse;      // pixels of the last mouse move
extern std::int16_t hoverend;      // contour whose open end is highlighted once; -1 consumed
extern std::int32_t measurestate;  // 1 while the closing hint is shown
extern std::int32_t arrowwidth;    // line width of the direction arrows
// The freehand stroke (font units), up to 2,000 points, and the knife's cut flag.
constexpr int maxfreehandpoints = 2000;
extern Arr1<TPoint, maxfreehandpoints> freehandstroke;
extern std::int32_t freehandcount;
extern std::uint8_t knifecut;

// ---- Bitmap, clip and colours ----

// The view bitmap: made by the paint when there is none, dropped by createpanel and free.
extern draw::Bitmap viewbitmap;
void freeviewbitmap();
// The area being repainted (right and bottom excluded).
extern ui::Rect paintclip;
// The colour the guide, marker, arrow and dimension lines draw in.
extern ui::Colour guidecolour;

struct Tviewcolours {
  ui::Colour background, zonestrip, zone, grid, metric, axis, advance, origin, crosshair,
      rubberband, contour, compcontour, fill, compfill, marker, nodefill, ctrlfill, nodeborder,
      compborder;
};
extern Tviewcolours viewcolours;
// The marker, advance, origin, composite-border and crosshair colours.
void setmarkercolours();

// ---- Line operations (guide colour; nothing outside paintclip) ----

void guidehline(draw::Canvas &c, int y);
void guidevline(draw::Canvas &c, int x);
void markerhline(draw::Canvas &c, int y);
void arrowhead(draw::Canvas &c, int x1, int y1, int x2, int y2);
void arrowline(draw::Canvas &c, int x1, int y1, int x2, int y2);
void dimensionline(draw::Canvas &c, int x1, int y1, int x2, int y2);

// ---- Markers ----

void drawnodemark(draw::Canvas &c, int x, int y, ui::Colour fill);
void drawcompnodemark(draw::Canvas &c, int x, int y, ui::Colour fill);
void drawselectedmark(draw::Canvas &c, int x, int y);
void drawcurrentmark(draw::Canvas &c, int x, int y);
void drawhandlemark(draw::Canvas &c, int x, int y);
void drawctrlmark(draw::Canvas &c, int x, int y);
void drawadvancehandle(draw::Canvas &c, int x, int y, bool dragged);
void draworiginhandle(draw::Canvas &c, int x, int y, bool dragged);
void drawsmallcross(draw::Canvas &c, int x, int y);
void drawcross(draw::Canvas &c, int x, int y);
void drawcrosshair(draw::Canvas &c, int x, int y);
void drawimageframe(draw::Canvas &c, const ui::Rect &r, ui::Colour colour);

// An outline as one path, stroked and then filled with the path canvas's current width and
// colours: every contour of more than two points is a sub-path of cubic curves (the point plus
// its out-handle, the next point plus its in-handle, the next point), each position mapped to
// pixels by topixel. The glyph view's kerning partner, the character map's row pictures and the
// kerning window's pairs all draw through it, each with its own mapping.
void drawoutlinepath(draw::Canvas &c, const Tnodes &o, draw::Pointf (*topixel)(TPoint p));

// The kerning partner as one filled path, with the path canvas's current width and colours.
void drawkernpartner(draw::Canvas &c, const Tnodes &partner, const Tempglyph &stored);

// ---- The paint ----

// The paint event of the drawing area: draws the view into the view bitmap and copies it onto
// target (nullptr: the bitmap only), writes the paint time into the status bar's first panel
// and refreshes the menu states.
void hPanelPaint(ui::Canvas *target);
// How long the last paint took, in milliseconds.
extern std::int64_t lastpainttime;

// Start-up state of this module (tests).
void resetpaintstate();
