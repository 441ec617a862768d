// Composites no save could write as they stand: one whose components lead back to itself at any
// depth, one using a glyph past the last, one whose record does not hold the components its
// entry counts, one drawing more than 65,535 points (TrueType numbers a composite's points in 16
// bits); and composites left with nothing to draw because all they use was left empty. A
// composite using such a glyph among others keeps the rest.
//
// One check judges the glyphs of an opened font, of an opened or added glyph data file, and a
// glyph read from a glyph data file: each tells it of its glyphs as they reach it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/tables.h"

// What the check is told of one glyph.
struct Tcheckedglyph {
  std::vector<std::uint32_t> components;  // their glyph IDs, in order; none for a simple glyph
  std::uint32_t points = 0;               // the points a simple glyph draws
  bool damaged = false;                   // a composite whose record lacks its components
};

// Tells the check of glyph ID id (below the count the check was given); asked once per glyph,
// when the check first reaches it.
using Tdescribeglyph = std::function<void(std::uint32_t id, Tcheckedglyph &glyph)>;

// A glyph as the glyph store and glyph data files hold it: the directory entry, and the record
// (the kind byte, the entry's instruction length of instructions or hints, then the 18-byte
// components of a composite). More components than a record keeps read as none, as a load and a
// save read them.
void describerecord(const Tglyphdata &entry, const std::uint8_t *record, std::size_t size,
                    Tcheckedglyph &glyph);
// Glyph ID id of the glyph store.
void describestoreglyph(std::uint32_t id, Tcheckedglyph &glyph);

class Tcompositecheck {
 public:
  // count glyphs; empty: glyphs left empty already, which draw nothing.
  Tcompositecheck(std::uint32_t count, Tdescribeglyph describe,
                  const std::vector<std::uint16_t> &empty = {});

  // Judges glyphs first..last and every glyph they lead to. Components are visited in the order
  // of Tarjan's strongly connected components, which finishes every glyph a composite uses
  // before the composite itself; no glyph is judged twice.
  void run(std::uint32_t first, std::uint32_t last);

  // Glyph id draws nothing the check lets through: judged to be left empty, given as empty, or
  // past the last glyph.
  bool isempty(std::uint32_t id) const;
  // The glyphs of first..last that run() judged to be left empty, by glyph ID in the order found.
  const std::vector<std::uint16_t> &emptied() const { return emptied_; }

 private:
  // A glyph the check has reached.
  struct Tnode {
    std::int32_t index = -1, low = 0;
    std::uint32_t points = 0;
    bool onstack = false, damaged = false;
    std::vector<std::uint32_t> components;
  };
  // Glyph id's node, made (and the glyph described) when the check first reaches it. Making one
  // may move the others.
  Tnode &reach(std::uint32_t id);
  Tnode &at(std::uint32_t id) { return nodes_[slot_[id] - 1]; }
  void drop(std::uint32_t id);
  void settle(std::uint32_t id);

  Tdescribeglyph describe_;
  // By glyph ID: 1 + the place of its node, 0 while unreached; whether it is left empty. Nodes
  // are made for the glyphs reached only, so judging one glyph costs what it leads to.
  std::vector<std::uint32_t> slot_;
  std::vector<bool> empty_;
  std::vector<Tnode> nodes_;
  std::uint32_t first_ = 0, last_ = 0;
  std::vector<std::uint16_t> emptied_;
};

// Judges the glyph store's glyphs first..numglyphs - 1, with every glyph they use whatever its
// ID, and stores those to be left empty as empty glyphs (no contours, components or
// instructions). describe tells the check of a glyph (describestoreglyph, or one that knows of
// composites the store holds empty for now); empty as for Tcompositecheck. Returns the glyphs
// stored empty, by glyph ID in ascending order.
std::vector<std::uint16_t> emptybrokencomposites(
    std::uint32_t first, const Tdescribeglyph &describe = describestoreglyph,
    const std::vector<std::uint16_t> &empty = {});
