// A small font built in the glyph store for tests of composites and of the current glyph:
// glyphs are written through the record codec, so they load as the editor would see them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/outline.h"

// Starts a quadratic font of `count` empty glyphs (advance 600) in a glyph store under folder.
void startfixturefont(const std::string &folder, std::uint16_t count);

// Stores glyph ID id as closed contours of on-curve points (a cubic record with cubic set).
void storesimpleglyph(std::uint16_t id, const std::vector<std::vector<TPoint>> &contours,
                      bool cubic = false);

struct Tfixturecomponent {
  std::uint16_t glyph;
  std::int16_t dx = 0;
  std::int16_t dy = 0;
  std::uint16_t flags = 0x0002;
  std::array<std::int16_t, 4> matrix{0x4000, 0, 0, 0x4000};  // row by row, F2Dot14
};

// Stores glyph ID id as a composite of the given components.
void storecompositeglyph(std::uint16_t id, const std::vector<Tfixturecomponent> &components);

// Positions of contour c of a record, its closing repeat left out.
std::vector<TPoint> contourpoints(const Tnodes &rec, int c);
// Twice the signed area of the polygon of contour c's points: positive when it runs
// anticlockwise (y up), negative clockwise.
std::int64_t contourarea2(const Tnodes &rec, int c);

// The contour as TrueType points: nodes (and an explicit start) on-curve, control points
// off-curve, the closing repeat left out.
struct Tttpoint {
  bool on;
  std::int32_t x, y;
};
std::vector<Tttpoint> ttpoints(const Tnodes &rec, int c);

// The stored record bytes of glyph ID id.
std::string glyphrecordbytes(std::uint16_t id);
