// The kerning window `Thkern` (`hkern`), the floating tool window of kerning mode, and kerning
// mode itself (View > Kerning mode, Closekern).
//
// The window lists the font's kerning pairs, all of them or only those whose left glyph is the
// current glyph; each row shows the two glyphs set with the pair's value and four lines of text.
// A click makes a pair the one shown in the glyph view: its left glyph becomes the current glyph
// and its right glyph the partner drawn after it. The value shown (`kernglyphs`,
// editor/currentglyph.h) is changed by "-" and "+", the value box or a drag of the partner, and
// reaches the pair list only through storekernvalue: into the selected pair, and only when that
// pair is the one shown (its left glyph the current glyph, or the glyph a glyph change leaves,
// and its right glyph the partner). Add runs the kerning dialog; Delete (and Escape) removes the
// selected pair.
//
// The state lives in `kernstate` for the whole run; the operations work on it with or without
// the window (the list's scroll position is the window's and reads 0 without one).
#pragma once

#include <cstdint>

#include "model/kerning.h"
#include "model/outline.h"
#include "platform/draw/bitmap.h"
#include "platform/ui/controls.h"

namespace ui {
class ViewScrollBar;
}

struct Tkernstate {
  // The pair last read: the selected pair after a click, otherwise the pair of the row drawn
  // last.
  Tkernpair pair{0, 0, 0};
  // Index in the pair list of the first and the last listed pair; firstpair 0: nothing listed.
  std::uint16_t firstpair = 0, lastpair = 0;
  // The selected row, from 1 (row r shows pair firstpair + r - 1); 0: none.
  std::uint16_t selrow = 0;
  // 1: all pairs are listed; 0: only the current glyph's ("Current glyph" checked).
  std::uint8_t allpairs = 1;
};
extern Tkernstate kernstate;

class Thkern : public ui::Form {
 public:
  explicit Thkern(ui::Form *owner);

  ui::SpeedButton *d_neg;
  ui::Edit *heditk;
  ui::SpeedButton *d_plus;
  ui::CheckBox *hcheckK;
  ui::Button *hb2K;
  ui::Button *hb1K;
  ui::PaintBox *hclistK;
  ui::ViewScrollBar *hcScrollBar;

  // The list bitmap (the size of the list) and the pair picture; made at the next paint when
  // empty, dropped by a resize.
  draw::Bitmap listbitmap, pairpicture;

  void FormCreate(ui::Object &sender);
  void FormClose(ui::Object &sender, ui::Closeaction &action);
  void FormResize(ui::Object &sender);
  void ListPaint(ui::Object &sender, ui::Canvas &canvas);
  void ListMouseDown(ui::Object &sender, ui::Mousebutton button, ui::Shiftstate shift, int x,
                     int y);
  void Scroll(ui::Object &sender);
  void WheelDown();
  void WheelUp();
  void d_negClick(ui::Object &sender);
  void d_plusClick(ui::Object &sender);
  void hb1KClick(ui::Object &sender);
  void hb2KClick(ui::Object &sender);
  void hcheckKChange(ui::Object &sender);
  void heditkChange(ui::Object &sender);
};

// A row's height in the list: a picture band of cmyadjust + 50 pixels and a 1-pixel line.
int kernrowheight();
// Rows listed (0 when nothing is listed).
int kernrowcount();
// The row under list pixel y at the current scroll position, lowered to the last row.
int kernrowat(int y);

// The listed range for `allpairs` and the current glyph, the scroll range, the check box and the
// value box (the value shown); the list repaints unless a paint runs it.
void initkern();
// Leaves kerning mode (the window's close box does the same): the value shown is stored, the
// window hidden, the palette shown again when `showtools` is set, `kernmode` := 0, the glyph
// items refreshed and the glyph view repainted. Nothing when kerning mode is off.
void Closekern();
// Stores the value shown into the selected pair when that pair is (current glyph, partner).
void storekernvalue();
// The same test against glyph ID left (the glyph a glyph change leaves).
void storekernvalue(std::uint16_t left);
// Scrolls the list so that the selected row is the second visible row (the first for row 1).
void showkernselection();
// Reports the result of loadkerningpreset (1: cannot open, 2: a bad line) and refreshes.
void kernpresetresult(int result);

// The left and the right glyph of a row into the pair picture: 50 pixels per em, the left glyph
// centred by its advance in a column cmxadjust + 50 pixels wide, the right glyph after it at the
// left glyph's advance plus the pair's value (`pairoffset`). Nothing for a font whose units per
// em is 0.
void drawkernleft(draw::Bitmap &picture, const Tnodes &o, const Tempglyph &stored);
void drawkernright(draw::Bitmap &picture, const Tnodes &o, const Tempglyph &stored);

// View > Kerning mode: enters kerning mode with all pairs listed and the first pair's right
// glyph as the partner; chosen while kerning mode is on, it leaves it (Closekern).
void viewkernmode();
// The editor's reports in kerning mode (editor/host.h): the kerning view followed a glyph
// change (the window follows the new pair shown), and the drag changed the value shown.
void kernfollowed();
void kernvaluechanged();

// Start-up state (tests).
void resetkernstate();
