// The character map window's menus: the five bookmarks of places in its lists, the glyph menu of
// the font's own glyph list (copy to the clipboard, duplicate, PostScript name with sequence
// naming), the external glyph lists (add, remove) and the menu of an external list (copy,
// transfers). Each needs an open font; the row commands work on the selection cut to the rows
// the list has, and do nothing without one.
#pragma once

#include <cstdint>
#include <string>

// Add bookmark: the last free slot of 1..5 keeps the list and the top row shown; the slot
// number, 0 when five are in use.
std::int32_t addbookmark();
// The bookmark of the list shown whose top row is nearest the view's top (the first of equals);
// 0 when there is none.
std::int32_t nearestbookmark();
// Bmk n: the bookmark's list shown at its top row. A bookmark of an external list that was
// removed is dropped, and the font's own list is shown.
void gotobookmark(std::int32_t n);

// How a sequence of names went on at a glyph.
enum class Tsequencestop {
  named,        // the glyph got the next name
  ended,        // the name has no next one
  inuse,        // another glyph bears the next name
  followscode,  // the glyph's name follows its character code: it takes no name of its own
};
// The next name of a sequence after name ("a.sc" -> "b.sc", "zero.alt" -> "one.alt"; the suffix
// from the first "." kept), stored as the own name of glyph number glyphnumber. Empty, and
// nothing stored, when the name has no "." or its base no successor, when another glyph already
// bears the next name, or when the glyph's name follows its character code; stop says which.
std::string namedcharacter(std::int32_t glyphnumber, const std::string &name,
                           Tsequencestop *stop = nullptr);
// PostScript name…: the Rename glyph dialog for the first selected glyph, then the next names
// of the sequence for the others. A glyph whose name follows its character code (a code the
// block tables name) takes no name of its own: the user is told and nothing is stored. A
// sequence stopped by a name in use or by such a glyph says at which glyph and why.
void renameglyph();
// The glyph menu's Copy to clipboard: the right-clicked glyph as a whole glyph of this font.
void copyglyphtoclipboard();
// Duplicate: after the question, unmapped copies of the selected glyphs appended.
void duplicateglyphs();

// Add external font: a glyph data file chosen and listed as the next external glyph list.
void addexternalfont();
// Remove external font: the external list shown is removed.
void removeexternalfont();
// The external list's Copy to clipboard: the first selected entry's contours; the clipboard
// then belongs to no open font, so Paste never turns it into components.
void copyexternaltoclipboard();
// Transfer (batchtransfer), Transfer and map, Transfer and merge (batchtransfermap with merge
// 0 or 1) of the selected entries of the external list shown.
void transferglyphs(std::uint8_t merge, std::int32_t operation, const std::string &statustext);
