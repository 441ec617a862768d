// Small operations the shell's commands, windows and dialogs share.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/controls.h"

// Today's local date as year:month:day, without leading zeros ("2014:3:5").
std::string datestamp();
// Whole seconds from 1904-01-01 00:00:00 to the current local date and time (head dates).
std::int64_t secondssince1904();
// Repaints the whole control (the rectangle is not used).
void redrawcontrol(ui::Control &control, const ui::Rect &rect);
// Keeps the status bar (with its main window and glyph view) for the status operations.
void setstatusbar(ui::Form *mainwindow, ui::Form *glyphview, ui::StatusBar *statusbar);
ui::StatusBar *keptstatusbar();
// Shows a folder in the desktop's file manager; the result is not used by any caller.
bool openfolder(const std::string &path);

// The entries the character map window lists for table n of a kind: 1 the characters of Unicode
// block n, 2 the entries of code page n (known once its table was loaded), 3 glyphlistsize(n).
// 0 for a table or kind that does not exist.
std::int32_t mapentrycount(std::int32_t n, std::int32_t kind);
// Glyph list n: 1 the font's own glyphs (its glyph count), n > 1 the entries of external glyph
// list n - 1; 0 for a list that does not exist.
std::int32_t glyphlistsize(std::int32_t n);

// Start-up state (no status bar kept).
void resetutilitiesstate();
