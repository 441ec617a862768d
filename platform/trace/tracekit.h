// The tracing kit: turns a one-bit bitmap into closed curves, over the tracing library.
//
// The bitmap is handed over in the library's own layout: rows of the library's native word
// (64 bits on this machine), the leftmost pixel of a row in the most significant bit of its
// first word, a partly used last word kept, row 0 at the bottom. The parameter record is the
// library's own, filled from its defaults; the result state is the library's own too, read and
// released here, so nothing outside this layer depends on its size or layout.
//
// Curves come back in bitmap pixel units, the origin at the bitmap's bottom-left corner, y
// upwards. Each path is closed: its last segment ends where its first begins.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct potrace_param_s;

namespace tracekit {

// The library's word and its size in bits.
using Word = unsigned long;
constexpr int wordbits = int(sizeof(Word)) * 8;

// A one-bit picture in the library's layout: pixel (x, y) is set when bit
// wordbits - 1 - x % wordbits of map[y * dy + x / wordbits] is; y = 0 is the bottom row.
struct Bitmap {
  int w = 0, h = 0;
  int dy = 0;  // words a row
  std::vector<Word> map;
};
// Words a row for a width: every pixel of the row has its bit, the last word partly used.
constexpr int wordsperrow(int w) { return w <= 0 ? 0 : (w - 1) / wordbits + 1; }

// The tracing parameters, as the library's own record.
class Params {
 public:
  Params();  // the library's defaults
  ~Params();
  Params(const Params &);
  Params &operator=(const Params &);

  // Areas of this many pixels or fewer are dropped as specks.
  int turdsize() const;
  void setturdsize(int v);
  // How readily corners are rounded into curves: 0 gives only corners.
  double alphamax() const;
  void setalphamax(double v);

  const potrace_param_s &record() const { return *p_; }

 private:
  std::unique_ptr<potrace_param_s> p_;
};

// The library's defaults (a new record copied from the library's, which it then releases).
Params getkitdefaults();

struct Point {
  double x = 0, y = 0;
};

// Segment kinds, with the library's numbers.
enum : int { tagcurve = 1, tagcorner = 2 };

// One segment from the end of the one before it: a curve has controls c[0], c[1] and ends at
// c[2]; a corner runs straight to the vertex c[1] and on to c[2] (c[0] unused).
struct Segment {
  int tag = tagcorner;
  Point c[3];
};

struct Path {
  int area = 0;
  bool outer = true;  // an outer boundary; false for a hole
  std::vector<Segment> segments;
};

enum class Status {
  ok,
  incomplete,  // the library stopped part way; no paths are given
  failed,      // no result at all (out of memory, or a bitmap that does not hold its rows)
};

struct Result {
  Status status = Status::failed;
  std::vector<Path> paths;  // in the library's order
};

// Traces the bitmap. A bitmap whose map is shorter than dy * h words, whose dy is too small for
// w, or with a side below 1 fails without the library reading it.
Result trace(const Params &params, const Bitmap &bitmap);

// The library's version text.
std::string kitversion();

}  // namespace tracekit
