// The geometry of the glyph view: font units to view pixels and back, the zoom steps about the
// view's centre, the scroll bars over the font's 0..65535 space, snapping to the grid, the
// rulers, the pending partial repaint, and the small conversions of the preview strips of the
// kerning and character map windows and of F2Dot14 values.
//
// The view's controls (drawing area, scroll bars, rulers) stand in the glyph view form; they
// are created there by attachglyphview. Everything else here is arithmetic on the module
// variables below, so it works the same with no controls at all (tests, benchmarks).
//
// Rounding: round() is to the nearest integer with halves to even; div truncates toward zero.
#pragma once

#include <cstdint>

#include "editor/outlineops.h"
#include "platform/ui/types.h"

namespace ui {
class Form;
class PaintBox;
class ViewBox;
class ViewScrollBar;
class Canvas;
}  // namespace ui
namespace draw {
class Bitmap;
}

// ---- View state (static, for the whole run) ----

extern double zoom;                              // pixels per font unit
extern std::int32_t vieworiginx, vieworiginy;    // pixel of the font origin before panning
extern std::int32_t viewx, viewy;                // pan offsets in pixels
struct Tviewsize {
  std::int32_t width, height;
};
extern Tviewsize viewsize;                       // the drawing area
extern std::int32_t hscrollpos, vscrollpos;
extern std::int32_t rulersize;                   // 20 with rulers, else 0
extern std::uint16_t rulerlabelwidth;            // pixel width of the widest label; 10 = unmeasured
extern std::uint16_t rulertick;                  // font units between labelled ticks
extern std::uint8_t snaptogrid;
// The preview strips of the kerning and character map windows. The origins are signed: a glyph
// wider than its column starts left of the picture, and must not wrap round to its far right.
struct Tstripview {
  std::int32_t originy, originx;
  double scale;
};
extern Tstripview stripview;
// The kerning window's start of the right glyph of the row it draws (its own strips).
extern std::int32_t pairoffset;

// The scroll bars' values. The bars on screen mirror them; they exist without controls too.
struct Tscrollbar {
  std::int32_t min, max, pagesize, position, smallchange, largechange;
};
extern Tscrollbar scrollbarh, scrollbarv;

// The pending partial repaint (InvalidateRect): the paint limits itself to it.
extern bool pendingrepaint;
extern ui::Rect pendingrect;

// The view's controls, once attachglyphview made them (all nullptr before).
struct Tglyphview {
  ui::Form *form;               // the glyph view form
  ui::ViewBox *panel;           // hPanel, the drawing area
  ui::ViewScrollBar *scrollh;   // ScrollBarH
  ui::ViewScrollBar *scrollv;   // ScrollBarV
  ui::PaintBox *rulerx;         // prulerx, above
  ui::PaintBox *rulery;         // prulery, at the left
};
extern Tglyphview glyphview;

// ---- Coordinates ----

std::int32_t screenx(std::int32_t x);
std::int32_t screeny(std::int32_t y);
std::int32_t fontx(std::int32_t px);
std::int32_t fonty(std::int32_t py);
// The font position of a pixel before it is rounded to whole units.
double exactfontx(std::int32_t px);
double exactfonty(std::int32_t py);
// Font rectangle (xmin = left, ymin = bottom, xmax = right, ymax = top) to pixels.
ui::Rect screenrect(const Trect &r);
// Grid snapping of a font coordinate while snaptogrid is on, kept within the visible range.
std::int16_t snapx(std::int16_t v);
std::int16_t snapy(std::int16_t v);

std::int32_t stripx(std::int32_t x);
std::int32_t stripy(std::int32_t y);
std::int32_t kernstripx(std::int32_t x);
std::int32_t kernstripy(std::int32_t y);
// The kerning partner in the glyph view: after the current glyph's advance, moved by the
// kerning value shown.
std::int32_t kernglyphx(std::int32_t x);
std::int32_t kernglyphy(std::int32_t y);

// A real as an F2Dot14 word: the integer part in the top two bits, the fraction rounded to
// 1/16384 (which may carry into them). Its inverse, f2dot14toreal, stands with the composite
// expansion (model/composites_expand.h).
std::uint16_t realtof2dot14(double d);

// ---- View operations ----

// Size, origin and pan from the drawing area.
void getpanelsize();
// Lays the controls out in the form, then refreshes the size, drops the view bitmap, adjusts
// the rulers and scroll bars and invalidates the view.
void createpanel();
void PanelMagnify();
void PanelReduce();
// Ends by adjusting the rulers to the new pan.
void doscrolls(bool keep);
void dothumbs();
void rulerstep();
// The rulers are drawn again at their next paint (with a font open, at the new tick step);
// without a font they are cleared.
void adjustrulers();
void drawrulerx(draw::Bitmap &bitmap);
void drawrulery(draw::Bitmap &bitmap);

// Repaints the pixel rectangle at once (a zero-height rectangle: the whole view, later).
void InvalidateRect(const ui::Rect &r);
// The whole view, at the toolkit's next paint / now.
void invalidateview();
void repaintview();
// The rectangle the paint covers for a pending rectangle: grown by the ruler size (left and
// top by 2 more), cut to the view.
ui::Rect pendingpaintrect(const ui::Rect &r);

// ---- Event handlers of the view form ----

void ScrollBarHChange();
void ScrollBarVChange();
// '+' zooms in, '-' zooms out.
void handlekeypress(char key);
void MouseWheelUp();
void MouseWheelDown();
void PanelResize();
void RulerXPaint(ui::Canvas &canvas);
void RulerYPaint(ui::Canvas &canvas);

// Creates the view's controls in the glyph view form and connects their events (the form's
// create handler): the form turns grey, the drawing area paints through hPanelPaint. The
// drawing area's mouse events are left to the mouse tools.
void attachglyphview(ui::Form &form);
// Releases the view bitmap (the form's free).
void freeglyphview();

// Start-up state of this module (tests): view variables as at start, no controls.
void resetviewstate();
