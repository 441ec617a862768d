// Test fixtures for outline records: a builder from literal point lists, an invariant checker,
// and content comparisons.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/outline.h"
#include "testsupport.h"

// One point of a literal contour. The flag defaults to an on-curve point.
struct Pt {
  std::int32_t x = 0, y = 0;
  std::uint8_t flag = pfnode;
  TPoint in{0, 0};    // in-handle, relative
  TPoint out{0, 0};   // out-handle, relative
  TPoint ctrl{0, 0};  // control point, absolute
};
using Contour = std::vector<Pt>;

// A zeroed record on the heap (records are too big for the stack).
std::unique_ptr<Tnodes> newrecord();

// rec becomes exactly the given contours, laid out back to back from slot 1. extraslots (0 or 2)
// mimics the two slots a cubic load counts after the last contour.
void buildoutline(Tnodes &rec, const std::vector<Contour> &contours, bool cubic = false, int extraslots = 0);

// Structural rules every operation keeps: contours contiguous from slot 1, each of at least one
// point, npoints the last slot (or two past it after a cubic load), the limits, only defined flag
// bits, and every array zero above its high-water mark.
testing::AssertionResult outlineok(const Tnodes &rec);

// The contours as lists of points, for comparisons.
std::vector<Contour> contoursof(const Tnodes &rec);
bool operator==(const Pt &a, const Pt &b);
void PrintTo(const Pt &p, std::ostream *os);
inline bool operator==(TPoint a, TPoint b) { return a.x == b.x && a.y == b.y; }
void PrintTo(const TPoint &p, std::ostream *os);

// Every field and every array element equal (the high-water marks aside).
bool samecontent(const Tnodes &a, const Tnodes &b);

// A test of operations on a record of its own, `r`, with a copy kept to prove that a refusal
// changed nothing. Every state starts as at start-up, and the record ends well formed.
class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override { resetallstate(); }
  void TearDown() override { EXPECT_TRUE(outlineok(r)); }
  std::unique_ptr<Tnodes> rec = newrecord();
  std::unique_ptr<Tnodes> before = newrecord();
  Tnodes &r = *rec;
  void snapshot() { copynodes(*before, r); }
  bool unchanged() { return samecontent(*before, r); }
};
