// Undo and redo of the glyph in the edit buffer: up to nine steps each way, each a whole copy
// of the outline with the current contour and point at the time.
//
// A command takes its step with beginedit before it changes `outline`. A mouse drag takes a
// pending snapshot at mouse-down (begindrag) that becomes a step only at the first real
// movement (commitdrag), so a plain click leaves no step; canceldragsnapshot drops it. The
// history belongs to one glyph: clearundo drops it on every glyph change, new glyph, open, new
// font, close and save.
//
// Rings: slots 1..10 each; at most nine hold usable steps, so a push at depth 9 drops the
// oldest step. The snapshots are static records (copied with copynodes, which touches only
// the slots in use).
#pragma once

#include <cstdint>

#include "model/outline.h"

// Editor steps.
void beginedit();
void begindrag();
void commitdrag();
void canceldragsnapshot();
void undoedit();
void redoedit();
void clearundo();
int undocount();
int redocount();

// Ring operations.
void pushundo(const Tnodes &rec, std::uint16_t contour, std::uint16_t point);
void popundo(Tnodes &rec, std::uint16_t &contour, std::uint16_t &point);
void pushredo(const Tnodes &rec, std::uint16_t contour, std::uint16_t point);
void popredo(Tnodes &rec, std::uint16_t &contour, std::uint16_t &point);
void savedragsnapshot(const Tnodes &rec, std::uint16_t contour, std::uint16_t point);
// Pushes the pending snapshot; true when one was pending.
bool commitdragsnapshot();
// Empties both rings and the pending snapshot.
void clearrings();
// Empties the redo ring and the pending snapshot.
void clearredo();

// State the editor reads: set by beginedit, cleared by clearundo and undoedit.
extern bool canundo;
// The pending drag snapshot is waiting to become a step.
extern bool pendingundo;
// Current contour and point before the latest edit or mouse-down (with `lastoutline`).
extern std::uint16_t lastcontour, lastpoint;
extern std::uint16_t pendingcontour, pendingpoint;

// Start-up state of this module (tests).
void resetundostate();
