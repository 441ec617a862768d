/*
 * Finds composite glyphs that cannot be drawn and empties them. Tcompositecheck describes each
 * glyph lazily through the Tdescribeglyph callback, then walks the component graph with an
 * iterative Tarjan search. Glyphs on a cycle are dropped. Every other composite is settled once
 * its components are, summing their points. emptybrokencomposites runs the check over
 * first..numglyphs-1 and rewrites each emptied glyph's entry and record as an empty glyph.
 */
#include "fontfiles/compositecheck.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "model/binio.h"
#include "model/codec.h"
#include "model/outline.h"

namespace {

// Points one composite may draw at most: TrueType numbers a composite's points in 16 bits.
constexpr std::uint32_t maxcompositepoints = 65535;

constexpr std::uint8_t kindquadratic = 1;

// A component count above maxcomponents is not treated as composite, so the glyph counts as
// simple.
bool hascomponents(const Tglyphdata &entry) {
  return entry.componentcount > 0 && entry.componentcount <= maxcomponents;
}

}  // namespace

void describerecord(const Tglyphdata &entry, const std::uint8_t *record, std::size_t size,
                    Tcheckedglyph &glyph) {
  if (!hascomponents(entry)) {
    glyph.points = entry.pointcount;
    return;
  }
  // Component entries start after one leading byte and the instructions.
  const std::size_t at = 1 + std::size_t(entry.instructionlength.get());
  const std::size_t k = entry.componentcount;
  // Dividing rather than multiplying keeps k * sizeof(TNcomp) from overflowing. A record too short
  // for all k entries marks the glyph damaged.
  if (size < at || (size - at) / sizeof(TNcomp) < k) {
    glyph.damaged = true;
    return;
  }
  for (std::size_t c = 0; c < k; ++c) {
    TNcomp t;
    std::memcpy(&t, record + at + c * sizeof(TNcomp), sizeof t);
    glyph.components.push_back(t.glyph.get());
  }
}

void describestoreglyph(std::uint32_t id, Tcheckedglyph &glyph) {
  const Tglyphdata &entry = glyphentry(id);
  std::vector<std::uint8_t> bytes;
  if (hascomponents(entry)) {
    try {
      // Store records are numbered from 1, hence id + 1. A failed read leaves no bytes, which
      // describerecord reports as damaged because at is at least 1.
      readrecord(id + 1, bytes);
    } catch (const IoError &) {
      bytes.clear();
    }
  }
  describerecord(entry, bytes.data(), bytes.size(), glyph);
}

Tcompositecheck::Tcompositecheck(std::uint32_t count, Tdescribeglyph describe,
                                 const std::vector<std::uint16_t> &empty)
    : describe_(std::move(describe)), slot_(count, 0), empty_(count, false) {
  for (std::uint16_t id : empty)
    if (id < count) empty_[id] = true;
}

Tcompositecheck::Tnode &Tcompositecheck::reach(std::uint32_t id) {
  // A slot of 0 means not yet described; otherwise it holds the node's position in nodes_ plus
  // one.
  if (slot_[id] == 0) {
    Tcheckedglyph glyph;
    describe_(id, glyph);
    Tnode n;
    n.components = std::move(glyph.components);
    n.points = glyph.points;
    n.damaged = glyph.damaged;
    nodes_.push_back(std::move(n));
    slot_[id] = static_cast<std::uint32_t>(nodes_.size());
  }
  return at(id);
}

bool Tcompositecheck::isempty(std::uint32_t id) const { return id >= empty_.size() || empty_[id]; }

// Tarjan pops strongly connected groups in reverse dependency order, so every component a glyph
// uses is dropped or settled before the glyph itself is.
void Tcompositecheck::run(std::uint32_t first, std::uint32_t last) {
  const std::uint32_t n = static_cast<std::uint32_t>(slot_.size());
  first_ = first;
  last_ = last;
  if (first <= last && first < n)
    nodes_.reserve(nodes_.size() + (std::min(last, n - 1) - first + 1));
  std::vector<std::uint32_t> stack;
  struct Tframe {
    std::uint32_t glyph;
    std::size_t next;
  };
  std::vector<Tframe> frames;
  std::int32_t counter = 0;
  auto enter = [&](std::uint32_t g) {
    Tnode &e = at(g);
    e.index = e.low = counter++;
    stack.push_back(g);
    e.onstack = true;
    frames.push_back({g, 0});
  };
  for (std::uint32_t root = first; root <= last && root < n; ++root) {
    const Tnode &r = reach(root);
    // Simple, undamaged roots already have their final points from describe and need no walk.
    if (r.index >= 0 || (r.components.empty() && !r.damaged)) continue;
    enter(root);
    while (!frames.empty()) {
      Tframe &f = frames.back();
      const std::uint32_t v = f.glyph;
      if (f.next < at(v).components.size()) {
        const std::uint32_t w = at(v).components[f.next++];
        // Out-of-range components are not followed; settle drops the glyph that names them.
        if (w >= n) continue;
        const std::int32_t index = reach(w).index;
        if (index < 0) {
          enter(w);
        } else if (at(w).onstack) {
          at(v).low = std::min(at(v).low, index);
        }
        continue;
      }
      frames.pop_back();
      if (!frames.empty()) {
        Tnode &up = at(frames.back().glyph);
        up.low = std::min(up.low, at(v).low);
      }
      // Only the root of a strongly connected group has low equal to index; it pops its whole
      // group off the stack.
      if (at(v).low != at(v).index) continue;
      std::vector<std::uint32_t> component;
      std::uint32_t w;
      do {
        w = stack.back();
        stack.pop_back();
        at(w).onstack = false;
        component.push_back(w);
      } while (w != v);
      const std::vector<std::uint32_t> &uses = at(v).components;
      // A glyph that names itself forms a one-member group but is still a cycle.
      const bool selfloop = std::find(uses.begin(), uses.end(), v) != uses.end();
      if (component.size() > 1 || selfloop) {
        for (std::uint32_t g : component) drop(g);
      } else {
        settle(v);
      }
    }
  }
}

void Tcompositecheck::drop(std::uint32_t id) {
  at(id).points = 0;
  if (empty_[id]) return;
  empty_[id] = true;
  // Only glyphs inside the checked range are reported, although any dropped glyph is marked empty.
  if (id >= first_ && id <= last_) emptied_.push_back(static_cast<std::uint16_t>(id));
}

// A glyph off every cycle, whose components are settled.
void Tcompositecheck::settle(std::uint32_t id) {
  Tnode &n = at(id);
  if (n.damaged) {
    drop(id);
    return;
  }
  if (n.components.empty()) return;
  std::uint32_t total = 0;
  bool usesempty = false;
  for (std::uint32_t c : n.components) {
    if (c >= slot_.size()) {
      drop(id);
      return;
    }
    usesempty = usesempty || empty_[c];
    // The cap keeps the sum bounded. For example, 40000 plus 30000 becomes 65536, which exceeds
    // maxcompositepoints and drops the glyph.
    total = std::min(total + at(c).points, maxcompositepoints + 1);
  }
  // A zero total is dropped only when some component is empty, since a composite of genuinely
  // empty glyphs stays valid.
  if (total > maxcompositepoints || (total == 0 && usesempty))
    drop(id);
  else
    n.points = total;
}

std::vector<std::uint16_t> emptybrokencomposites(std::uint32_t first,
                                                 const Tdescribeglyph &describe,
                                                 const std::vector<std::uint16_t> &empty) {
  if (first >= numglyphs) return {};
  Tcompositecheck check(numglyphs, describe, empty);
  check.run(first, numglyphs - 1u);
  std::vector<std::uint16_t> emptied = check.emptied();
  std::sort(emptied.begin(), emptied.end());
  const std::vector<std::uint8_t> record{kindquadratic};
  for (std::uint16_t id : emptied) {
    Tglyphdata &entry = glyphentry(id);
    // Only composites get the one-byte quadratic record. The entry fields are then reset so that
    // the glyph reads as empty with a record size of 1.
    if (entry.componentcount > 0) putrecord(id + 1u, record);
    entry.componentcount = 0;
    entry.glyf.numberOfContours = 0;
    entry.instructionlength = 0;
    entry.pointcount = 0;
    entry.recordsize = 1;
  }
  return emptied;
}
