// The character map window's five bookmarks: places in its lists the user keeps for the run.
// Plain data here, so that filling the encoding tables can drop them; the window adds, finds
// and goes to them (shell/cmapcommands.h).
#pragma once

#include <cstdint>
#include <string>

#include "model/array1.h"

constexpr std::int32_t maxbookmarks = 5;

struct Tbookmark {
  std::int32_t mode = 0;      // map mode: 1 Unicode blocks, 2 code pages, 3 glyph lists
  std::int32_t block = 0;     // the list chooser's entry, from 1
  std::int32_t leaditem = 0;  // the lead-byte list's item, 0 = none
  std::int32_t toprow = 0;    // scroll position div (row adjustment + 50)
  std::string caption;        // the options menu's caption
  std::string listname;       // an external glyph list's name
  bool inuse = false;
};

extern Arr1<Tbookmark, maxbookmarks> bookmarks;
extern std::int32_t nbookmarks;  // in use, 0..5

// Every slot free.
void clearbookmarks();
// Frees slot n (1..5) and lowers the count; a free slot or one outside changes nothing.
void removebookmark(std::int32_t n);
// Removes every bookmark of glyph-list mode (they name glyphs of the font that was open).
void clearglyphbookmarks();
