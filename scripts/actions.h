// Action scripts: "<name>.atn" text files in the "actions" folder of the shared data folder,
// one command a line, run on the edit buffer (and the glyph clipboard) of one glyph.
//
// A run reads the file line by line (LF, CR LF or CR), splits each line into words
// (fontfiles/words.h), skips empty lines and lines whose first word starts with "#", and runs
// the command named by the first word (case ignored). Parameters are whole numbers, variable
// names or bracketed expressions (scripts/expressions.h), read by getactionparam. A rejected
// line stops the run: its code and message (naming the line and the script) are the result,
// and whatever the lines before it did stays in the record; the callers undo the run.
//
// Commands act on the target chosen by USE: the whole outline (ALL, the start), its selected
// points (SELECT) or the glyph clipboard `clipoutline` (CLIPBOARD). A run changes only the
// record it is given, the clipboard and the action state below; nothing reaches the font store
// until the caller commits the glyph. DO runs another script nested (at most four levels below
// a run started by the user); target, centre, matrix and variables carry over both ways.
//
// Files are found inside the actions folder only: a script name or a LOAD file may name a
// sub-folder, but an absolute path or a ".." component is refused (as a file that cannot be
// opened). The process's current folder is never changed.
//
// The callers set actiondatafolder, actionselection and fontInfo.commonadvance (the common
// advance of a monospaced font) before each run, and copy clipboardused into the clipboard
// kind afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/outline.h"
#include "scripts/expressions.h"

// What the commands act on.
enum Tactiontarget : std::uint16_t {
  targetoutline = 0,    // every point of the outline
  targetselected = 1,   // the selected points of the outline
  targetclipboard = 2,  // the glyph clipboard
};

// Results of a run.
enum : std::int32_t {
  actiondone = 0,
  actionnofile = 1,     // the script cannot be opened
  actionnesting = 2,    // DO nested too deep
  actionrejected = 10,  // a rejected line of most commands, a failed LOAD or PASTE
  actionunknown = 11,   // an unknown command, a rejected STROKE or USE line
  actionbaddo = 18,     // a DO line with a wrong word count
};

extern std::string actionmessage;      // "OK", or why the last run stopped
// Why a line that would carry coordinates past 16 bits stopped a script; the line number follows.
extern const char outofrangeline[];
extern std::uint16_t actiondepth;      // nesting levels left
extern std::uint16_t actiontarget;     // Tactiontarget
extern std::uint16_t actionselection;  // point mode at the start: 1 nodes, 2 TrueType points
extern TPoint actionorigin;            // centre of STRETCH, ROTATE, SKEWX and SKEWY
extern Ttrans actionmatrix;            // the last transform
extern std::string actiondatafolder;   // the shared data folder holding "actions"
extern std::uint16_t clipboardused;    // the clipboard holds contours after the run

// Runs the script name on rec (the edit buffer); toplevel 1 for a run the user started, 0 for a
// nested DO. 0 on success ("OK"), otherwise the code of the line that stopped it.
std::int32_t runaction(Tnodes &rec, std::string_view name, int toplevel);

// Every variable 0, GAP := gap, em, xheight and caps from the font.
void initactionvars(std::int16_t gap);
// The bounds, origin and advance lines of rec and the font's em, x height and cap height.
void updateactionvars(const Tnodes &rec);
// The matrix about the centre on the current target (rec is the target's record): every point
// (targets 0 and 2) or the selected ones (target 1). The record becomes cubic and loses its
// components; its bounds and the variables follow.
void transformtarget(Tnodes &rec, const Ttrans &m, TPoint centre);
// Reverses the contours of rec (target 1: those holding a selected point); no components after.
void reversetarget(Tnodes &rec);
// A parameter word: a bracketed expression, a whole number (taken modulo 65,536) or a variable
// name. 0 when it gave a value (stored in value), non-zero when it did not.
int getactionparam(std::string_view word, std::int16_t &value);
// SET name value on rec: 0 set, 1 set and rec moved (its bounds are then stale), 2 unknown
// name.
int setactionvar(Tnodes &rec, std::string_view name, std::int16_t value);

// The file of a script: datafolder + "/actions/" + name + ".atn". False for a name that would
// leave the actions folder (absolute, or a ".." component) or a path past 255 characters.
bool actionfilepath(const std::string &datafolder, std::string_view name, std::string &path);
// A relative path that stays inside the folder it is joined to: not empty, not absolute, no
// ".." component.
bool staysinside(std::string_view relative);

// Start-up state of the action interpreter (tests).
void resetactionstate();
