// The Global menu's action commands and the action keys: Run Action (on the current glyph, all
// glyphs or a range), Edit Actions, Assign shortcut keys, and the seven keys that run their
// assigned action on the current glyph.
//
// A run on the current glyph is one undo step: a failing script shows its message ("Error") and
// is undone. A run over several glyphs loads, runs and stores each glyph in turn behind the
// progress window; the first failure stops it with its message and puts the font back as the
// run found it: every glyph's record, directory entry and metrics, the common advance and the
// glyph clipboard. Either message then says that nothing was changed. A run the user stops
// with the progress window's close box keeps the glyphs done so far.
#pragma once

#include <cstdint>
#include <string>

// Global > Run Action and the tool button.
void runactioncommand();
// Global > Edit Actions and Assign shortcut keys.
void editactionscommand();
void shortcutscommand();
// Action key n (1..7): the action assigned to it on the current glyph; nothing without a font
// or an assignment.
void runkeyaction(int n);

// Runs lastaction on glyph numbers first..last (ascending) as the range operation does: the
// current glyph committed first, the undo history dropped unless the range is the current glyph
// alone, each glyph loaded, run as a top-level run on its own undo step and committed; the
// progress window's close box stops after the glyph under way. The script applies once to every
// glyph: a composite it decomposes is expanded from its components as they were when the run
// began, not as the run left the ones before it. The status bar shows statustext
// meanwhile. Afterwards the last glyph run is current. The result is the failing run's code (0
// when every glyph ran); a failing run leaves the font as it was before the run, the failing
// glyph current.
std::int32_t runactionrange(std::uint16_t first, std::uint16_t last, const std::string &statustext);
