// The PostScript hint store: the stems, hint masks, counter masks and flex places of one glyph
// at a time, and their stored form, the hint block of a cubic glyph record (machine order,
// little-endian): the 16-byte header, the stems (4 bytes each), the masks, the hint records
// (12 bytes each).
#pragma once

#include <cstdint>

#include "model/array1.h"
#include "model/outline.h"
#include "model/tables.h"

struct tOhinthead {
  std::uint16_t nhstems;     // 1 horizontal stems
  std::uint16_t nvstems;     // 2 vertical stems
  std::uint16_t nmasks;      // 3 masks
  std::uint16_t masksize;    // 4 bytes per mask (every mask of a glyph has the same size)
  std::uint16_t nhints;      // 5 hint records (merged records not counted)
  std::uint16_t glyph;       // 6 glyph number the hints belong to
  std::uint16_t nflex;       // 7 flex records (kinds 1 to 4)
  std::uint16_t nextfree;    // 8 next record number for merged records
};
static_assert(sizeof(tOhinthead) == 16);

struct tstem {
  std::int16_t position;
  std::int16_t width;
};

struct tOhint {
  std::uint16_t contour;      // contour number
  std::uint16_t point;        // point number within the contour
  std::uint16_t kind;         // hintkind values; a merged record or-s two kinds
  std::uint16_t value;        // mask number (masks) or flex depth
  std::uint16_t hintmask;     // merged record: its hint mask number
  std::uint16_t countermask;  // merged record: its counter mask number
};
static_assert(sizeof(tOhint) == 12);

enum : std::uint16_t {
  hintflex1 = 1,
  hinthflex1 = 2,
  hinthflex = 3,
  hintflex = 4,
  hintmaskkind = 5,
  hintcountermask = 9,
};

constexpr std::uint32_t hintmaskarea = 1000;  // bytes of mask data

extern tOhinthead hinthead;
extern Arr1<tstem, maxstems> hintstems;          // horizontal 1..h, vertical h+1..h+v
extern Arr1<std::uint8_t, hintmaskarea> hintmasks;  // mask i: bytes (i-1)*size+1 .. i*size
extern Arr1<tOhint, maxhints> hints;
extern std::int16_t hstemend;                    // running ends for relative stem positions
extern std::int16_t vstemend;

void clearhints();
bool addhstem(std::int16_t position, std::int16_t width, bool absolute);
bool addvstem(std::int16_t position, std::int16_t width, bool absolute);
bool addhintmask(const std::uint8_t *bytes, std::uint16_t size);
bool addhintswitch(const tOhint &rec);

// Reads a hint block of `length` bytes at the glyph store's cursor (the directory's length of
// the block). A block whose counts break the limits or whose size is not `length` is rejected:
// the store stays clear and the result is false. Records of unknown kinds or naming a missing
// mask are dropped. The cursor ends after the block either way.
bool readhints(std::uint16_t length);
// Writes the stored form at the glyph store's cursor (nothing for an empty store).
void writehints();
// Size of the stored form, 0 for an empty store.
std::uint16_t hintsize();
// Points the phint word of the outline's points at the hint records; records naming a contour
// or point the outline lacks are not linked.
void linkhintpoints(Tnodes &rec);
