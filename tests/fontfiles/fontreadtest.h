// Shared set-up of the font-reader tests: a clean model with the encoding tables loaded (the
// Macintosh character set comes from them), and helpers to read fixtures and stored glyphs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sfntbuild.h"
#include "testsupport.h"

class FontReadTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Reads a fixture of tests/data/fonts.
  bool readfixture(const std::string &name, std::uint16_t fontnumber = 0);
  // Writes the bytes to a file of the temporary tree and reads it.
  bool readfontbytes(const std::string &bytes, std::uint16_t fontnumber = 0);

  TempTree tree;
};

// A glyph's store record, by glyph ID.
std::string storedrecord(std::uint32_t glyphid);

// A kind-1 record taken apart: instructions, per contour its flag bytes, and the positions.
struct Quadglyph {
  bool ok = false;
  std::string instructions;
  std::vector<std::vector<std::uint8_t>> flags;
  std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> points;
};
// ncontours and ninstructions as the glyph directory says.
Quadglyph decodequadrecord(const std::string &record, std::uint32_t ncontours, std::uint32_t ninstructions);

// A kind-7 record taken apart: per contour its nodes with their handles (offsets from the node).
struct Cubicnode {
  std::int32_t x, y, inx, iny, outx, outy;
};
struct Cubicglyph {
  bool ok = false;
  std::string hints;
  std::vector<std::vector<Cubicnode>> contours;
};
// ncontours and the hint block's size as the glyph directory says.
Cubicglyph decodecubicrecord(const std::string &record, std::uint32_t ncontours, std::uint32_t nhints);

// The glyph ID of a glyph of cff_cases.otf by the name tools/make-fixtures.py gives it (a test
// failure for a name it lacks).
std::uint32_t cffcaseglyph(const char *name);
