// The main window's keys and the navigation and view commands of the tool bar: first, previous,
// next and last glyph, the map window's mode, the point-mode toggle, dropping the current point
// and the selection, zooming, the background picture's grey threshold, and centring the glyph.
//
// The main window sees every key before the focused control. A key it acts on is used up
// there, so the glyph view's own key handling, a focused scroll bar or a menu shortcut never act
// on the same press again; a key it leaves alone goes on to them.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

// What a key press does, in the order the tests are made.
enum class Tkeycommand {
  firstglyph, lastglyph, nextglyph, previousglyph, findglyph, mapmode, togglepointmode,
  escape, nudgedown, nudgeup, nudgeleft, nudgeright, magnify, reduce, thresholdup,
  thresholddown, actionkey,
};

// One line of the key table: the key, the modifiers that must be held (any others may be held
// too) and the command.
struct Tkeybinding {
  int key;
  ui::Shiftstate needs;
  Tkeycommand command;
};
extern const Tkeybinding keytable[];
extern const int keytablesize;

// The commands a press of key with the shift state matches, in table order (at most 8).
struct Tkeymatches {
  Tkeycommand commands[8];
  int count = 0;
};
Tkeymatches matchkey(int key, ui::Shiftstate shift);

// The main window's key handler: runs the matching commands while a font is open and sets key
// to 0 when one of them acted.
void KeyDown(int &key, ui::Shiftstate shift);

// Glyph navigation (tool buttons and keys); nothing without a font.
void gotoglyph(std::int32_t n);
void firstglyph();
void previousglyph();
void nextglyph();
void lastglyph();
// Find: the find dialog and the search.
void findglyph();
// The search after the find dialog, from its exchange values (`dlgvalue`, `findkind`,
// `findname`, `findnumber`): goes to the glyph found, or tells "Out of range", "No glyph mapped
// to that character." or "Glyph not found." and leaves the current glyph.
void findglyphresult();
// The map window's mode button (also without a font).
void ButtonMapClick();
// Centres the glyph in the view and fits its advance width or the font's height.
void centerglyph();
// The view is as the last centring left it: neither zoomed, scrolled nor resized since. The
// main window centres such a view again for the size it gives the view, so a glyph centred
// before the window took its size (a font opened at start-up, the window then maximised) fills
// the view it gets.
bool viewascentred();
// The step of an arrow-key nudge in font units at the current zoom.
std::int32_t nudgestep(bool shift);

// The view values centerglyph computes, for the view's width and height in pixels.
struct Tcentreview {
  double zoom;
  std::int32_t viewx, viewy, vieworiginy;
};
Tcentreview centreview(std::int32_t width, std::int32_t height);
