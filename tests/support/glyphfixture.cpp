/*
 * Builds a small font in the glyph store for tests, writes glyphs into it with storeglyph from one
 * shared work record, and reads records back as contour points, signed areas, TrueType-style point
 * lists or raw bytes. startfixturefont has to run first, because the store helpers write into the
 * store it creates. storesimpleglyph and storecompositeglyph both clear and refill the same
 * file-level record, so each call replaces what the previous one built.
 */
#include "glyphfixture.h"

#include <gtest/gtest.h>

#include "editor/outlineops.h"
#include "fontfiles/fontglyphs.h"
#include "model/codec.h"
#include "model/glyphstore.h"
#include "model/tables.h"

namespace {
// Shared by both store helpers, and each of them clears it before filling it.
Tnodes work;  // half a megabyte: static, never on the stack
}

void startfixturefont(const std::string &folder, std::uint16_t count) {
  ASSERT_TRUE(initglyphstore(folder));
  newglyphstore("fixture");
  // numglyphs starts at zero and grows by one for each appended glyph, so it ends equal to count.
  fontformat = 0;
  numglyphs = 0;
  hmtx.hmetrics[0].advanceWidth = 600;
  hmtx.hmetrics[0].lsb = 0;
  for (std::uint16_t i = 0; i < count; ++i) {
    appendemptyglyph();
    ++numglyphs;
  }
}

void storesimpleglyph(std::uint16_t id, const std::vector<std::vector<TPoint>> &contours, bool cubic) {
  clearnodes(work);
  // Slots are numbered from 1, and slot 0 is never written.
  std::uint16_t slot = 1;
  for (const auto &c : contours) {
    const int j = ++work.ncontours;
    work.cstart[j] = slot;
    // Each contour takes one slot more than it has points. The loop runs up to k == c.size(),
    // where k % c.size() wraps back to the first point, so the contour ends by repeating its
    // start. A 3-point triangle fills 4 slots, with slot 4 equal to slot 1. Every contour needs at
    // least one point, because k % c.size() divides by its size.
    work.ccount[j] = static_cast<std::uint16_t>(c.size() + 1);
    for (std::size_t k = 0; k <= c.size(); ++k) {
      const TPoint p = c[k % c.size()];
      work.pt[slot] = p;
      work.pt4[slot] = p;
      work.pflag[slot] = pfnode;
      ++slot;
    }
  }
  // npoints is the last slot used. For example, two triangles fill slots 1 to 8, which gives 8.
  work.npoints = static_cast<std::uint16_t>(slot - 1);
  work.pscurves = cubic;
  work.modified = true;
  work.advancex = 600;
  work.bounds = outlinebounds(work);
  // A failed ASSERT returns only from this helper, so the calling test goes on running.
  ASSERT_TRUE(storeglyph(work, id));
}

void storecompositeglyph(std::uint16_t id, const std::vector<Tfixturecomponent> &components) {
  clearnodes(work);
  for (const auto &f : components) {
    const int i = ++work.ncomponents;
    TNcomp &c = work.comp[i];
    c.flags = f.flags;
    c.glyph = f.glyph;
    c.dx = f.dx;
    c.dy = f.dy;
    // The matrix is read row by row: [0] xscale, [1] scale10, [2] scale01, [3] yscale.
    c.xscale = f.matrix[0];
    c.scale10 = f.matrix[1];
    c.scale01 = f.matrix[2];
    c.yscale = f.matrix[3];
  }
  work.modified = true;
  work.advancex = 600;
  ASSERT_TRUE(storeglyph(work, id));
}

std::vector<TPoint> contourpoints(const Tnodes &rec, int c) {
  std::vector<TPoint> v;
  // Stops one slot before the contour's end so the closing repeat written by storesimpleglyph is
  // left out. A triangle stored in 4 slots gives 3 points.
  for (int i = rec.cstart[c]; i < rec.cstart[c] + rec.ccount[c] - 1; ++i) v.push_back(rec.pt[i]);
  return v;
}

std::int64_t contourarea2(const Tnodes &rec, int c) {
  const std::vector<TPoint> v = contourpoints(rec, c);
  std::int64_t a = 0;
  // This is the shoelace sum. For the square (0,0) (10,0) (10,10) (0,10) the terms are 0, 100, 100
  // and 0, which gives 200, twice the area, positive because the square runs anticlockwise.
  for (std::size_t k = 0; k < v.size(); ++k) {
    const TPoint &p = v[k], &q = v[(k + 1) % v.size()];
    // Widening to 64 bits before multiplying keeps products of large coordinates from overflowing.
    a += std::int64_t(p.x) * q.y - std::int64_t(q.x) * p.y;
  }
  return a;
}

std::vector<Tttpoint> ttpoints(const Tnodes &rec, int c) {
  std::vector<Tttpoint> v;
  const int first = rec.cstart[c];
  for (int i = first; i < first + rec.ccount[c] - 1; ++i) {
    // The first slot is always emitted on-curve, even without pfnode. A slot flagged both ways
    // gives its node first and then its pt4 control point.
    if ((rec.pflag[i] & pfnode) || i == first) v.push_back({true, rec.pt[i].x, rec.pt[i].y});
    if (rec.pflag[i] & pfctrl) v.push_back({false, rec.pt4[i].x, rec.pt4[i].y});
  }
  return v;
}

std::string glyphrecordbytes(std::uint16_t id) {
  // Record numbers are glyph ID plus one, so glyph 0 is record 1.
  selectrecord(std::uint32_t(id) + 1);
  std::string s(recordsize(), '\0');
  storeread(s.data(), std::uint32_t(s.size()));
  return s;
}
