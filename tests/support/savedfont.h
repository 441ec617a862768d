// Test helpers for the font writer: a saved sfnt taken apart with its file-level rules checked,
// and glyph store records written byte by byte (so a test controls exactly what the writer
// reads).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/outline.h"
#include "sfntbuild.h"

struct Tsavedtable {
  std::string tag;
  std::uint32_t checksum = 0;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

struct Tsavedfont {
  std::string bytes;
  std::uint32_t version = 0;
  std::uint16_t numtables = 0, searchrange = 0, entryselector = 0, rangeshift = 0;
  std::vector<Tsavedtable> tables;  // in directory order

  const Tsavedtable *find(const std::string &tag) const;
  // The table's bytes (its unpadded length), "" when absent.
  std::string table(const std::string &tag) const;
  std::vector<std::string> tags() const;
};

// Reads the file; an unreadable file or directory fails the test and gives an empty font.
Tsavedfont readsavedfont(const std::string &path);

// Every rule a saved sfnt keeps: the whole-file sum 0xB1B0AFBA, every table's checksum, tables
// starting on 4-byte boundaries with unpadded lengths and zero padding, no overlaps, ascending
// tags, and the search fields of the offset table.
void expectsfntinvariants(const Tsavedfont &font);

// One entry of a stored quadratic contour: position and flag byte (bit 0 on-curve).
struct Tentry {
  std::int32_t x, y;
  std::uint8_t flag = 1;
};

// Replaces the store record of glyph ID id (the glyph must exist) by a kind-1 record of these
// contours and instructions, and sets its directory entry (contour count, bounds of the
// positions, instruction length, point count, record size, no components).
void putquadglyph(std::uint16_t id, const std::vector<std::vector<Tentry>> &contours,
                  const std::string &instructions = "");

// The same for a composite of these components (as they stand, big-endian TNcomp).
void putcompositerecord(std::uint16_t id, const std::vector<TNcomp> &components,
                        const std::string &instructions = "");

// Replaces the store record of glyph ID id by these bytes (the directory is left alone).
void putrecordbytes(std::uint16_t id, const std::string &bytes);

// A component of glyph g at (dx, dy) with these flags and transform (row by row, F2Dot14).
TNcomp makecomponent(std::uint16_t g, std::int16_t dx, std::int16_t dy, std::uint16_t flags,
                     std::int16_t xscale = 0x4000, std::int16_t scale10 = 0, std::int16_t scale01 = 0,
                     std::int16_t yscale = 0x4000);

// Writes the tables as a font file at path and makes it the source of the writer's copies (the
// source file, its offset table and directory), as opening it would.
void setsourcefont(const std::string &path, const Sfnttables &tables);
