// Kerning pairs: the font's one list of glyph pairs with a horizontal adjustment each, and the
// preset files that add sets of standard pairs.
//
// The list is kept in ascending order of the key left x 65,536 + right with no key twice, so
// the pairs of one left glyph lie together; every operation here relies on that order. A
// reader that fills the list from a file should add its pairs with `addkernpair`, which keeps
// the order and costs little for pairs that arrive sorted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/array1.h"
#include "model/bytes.h"
#include "model/tables.h"

// One pair as a kern table format 0 holds it, big-endian.
struct Tkern {
  be16 left;    // glyph ID
  be16 right;   // glyph ID
  bes16 value;  // font units
};
static_assert(sizeof(Tkern) == 6 && offsetof(Tkern, right) == 2 && offsetof(Tkern, value) == 4);

// A pair in machine order, as the operations take and give it.
struct Tkernpair {
  std::uint16_t left;
  std::uint16_t right;
  std::int16_t value;
};

// Pairs 1..nkernpairs.
extern Arr1<Tkern, maxkernpairs + 1> kernPairs;
extern std::uint16_t nkernpairs;

// Empties the list (every entry cleared) and clears the kerning keep flag.
void clearkernpairs();

// The list as a font file gave it: markkernpairsunchanged notes it, and kernpairsunchanged holds
// until a pair is added, deleted or given another value (or the list is cleared).
void markkernpairsunchanged();
bool kernpairsunchanged();
// All state of this module back to start-up (tests).
void resetkerningstate();

// The pairs whose left glyph is g: first and last index (both 0 when none); returns how many.
std::uint32_t kernpairrange(std::uint16_t g, std::uint32_t &first, std::uint32_t &last);
// Overwrites pair i (nothing for index 0 or past the table).
void setkernpair(std::uint32_t i, const Tkernpair &pair);
// Pair i, or a zero pair for index 0 or past the count.
void getkernpair(std::uint32_t i, Tkernpair &pair);
// Deletes pair i (1..count); later pairs move down.
void deletekernpair(std::uint32_t i);
// Deletes every pair whose left or right glyph is g or above.
void deletekernpairsfrom(std::uint16_t g);
// Inserts the pair at its place and returns its index. A pair with the same glyphs that
// already exists is left as it is: its index is returned and its value handed back in `pair`.
// A full list adds nothing and returns 0.
std::uint32_t addkernpair(Tkernpair &pair);

// Reads the preset file `name` in the "kerning" folder of `installfolder` and adds its pairs
// with value 0 (pairs that exist keep theirs); with a left-glyph filter other than 0 only the
// pairs of that left glyph. Returns 0 on success, 1 when the file cannot be opened, 2 at the
// first bad line (the pairs of the lines before it stay added).
int loadkerningpreset(std::uint16_t filter, const std::string &installfolder, const std::string &name);
