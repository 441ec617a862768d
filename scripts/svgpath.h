// The drawing's attribute text as numbers and shapes: the SVG number grammar, lengths with units,
// transform lists, viewBox and its fitting into a viewport, path data and points lists, and the
// subpaths of rectangles, ellipses and arcs as cubic segments.
//
// Numbers follow the SVG grammar whatever the locale: sign? (digits ("." digits?)? | "." digits)
// (("e" | "E") sign? digits)?, finite; "1em" is the number 1 before a unit. Characters are
// classed as ASCII: white space is space, tab, CR, LF and form feed. Lengths take px (or no
// unit), in, cm, mm, pt and pc at 96 px to the inch, and % of a viewport that has a size: of its
// width for x, its height for y, otherwise of its diagonal over the square root of 2.
//
// The readers return false on text that does not parse, the caller naming the attribute in its
// refusal; they never throw. Path data starts with a move, takes every command absolute and
// relative (numbers after a move draw lines; a quadratic becomes the cubic it is); an arc is
// drawn as the endpoint form says, radii too small to reach scaled up until they do, a radius of
// 0 a line, in cubic pieces of at most a quarter turn each, the last ending exactly where the
// data says.
//
// A shape builder counts its segments against the points the drawing's contours take already:
// each segment is at least one point of the record, so once they reach the glyph's limit the
// builder is full, takes no more segments, and the readers stop at the command they are in; the
// caller refuses the drawing as having too many points.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/svggeometry.h"

// White space and digits as the drawing's grammars have them, whatever the locale.
inline bool svgspace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}
inline bool svgdigit(char c) { return c >= '0' && c <= '9'; }
// The text with A..Z lowered (names and keywords of the drawing are ASCII).
std::string svglowered(std::string_view s);

// A cursor over attribute text, reading the SVG number grammar.
struct Tsvgscanner {
  std::string_view s;
  std::size_t i = 0;

  bool atend() const { return i >= s.size(); }
  char peek() const { return atend() ? '\0' : s[i]; }
  void skipspace() {
    while (!atend() && svgspace(s[i])) ++i;
  }
  // White space with at most one comma in it.
  void skipseparator() {
    skipspace();
    if (peek() == ',') {
      ++i;
      skipspace();
    }
  }
  // A number after white space and at most one comma; false when none stands there.
  bool number(double &v);
  // An arc flag: a single 0 or 1, which needs no separator after it.
  bool flag(bool &f);
};

// A number alone, or a percentage of 1 ("50%" is 0.5): opacities.
bool svgfraction(std::string_view text, double &v);

enum class Tsvgaxis { x, y, other };
// The size percentages refer to; 0 by 0 where there is none (a percentage does not parse).
struct Tsvgviewport {
  double w = 0, h = 0;
};

// A length in user units: a number with an absolute unit, or a percentage of the viewport.
bool svglength(std::string_view text, Tsvgaxis axis, Tsvgviewport viewport, double &v);

// A transform list (matrix, translate, scale, rotate, skewX, skewY) as one matrix; an empty
// list is the identity.
bool readtransform(std::string_view text, Tsvgmatrix &m);

// A viewBox: four numbers, x, y, width and height.
bool readviewbox(std::string_view text, double box[4]);

// The viewBox box (of a width and height above zero) fitted into the viewport at x, y of w by h
// as preserveAspectRatio says: none stretches it; otherwise its align (xMinYMin to xMaxYMax, any
// other taken as xMidYMid) with meet or slice, a leading defer passed over.
Tsvgmatrix fittedviewbox(const double box[4], std::string_view preserveaspectratio, double x,
                         double y, double w, double h);

// Collects the subpaths of one shape in its own coordinates.
class Tsvgshape {
 public:
  // taken: the points the drawing's contours take already; limit: the most they may take.
  Tsvgshape(long taken, std::size_t limit) : taken_(taken), limit_(limit) {}

  std::vector<Tsvgcontour> subpaths;
  Tsvgpoint current() const { return cur_; }
  // More segments than the glyph's limit leaves room for were drawn (the last not taken).
  bool full() const { return full_; }

  void moveto(Tsvgpoint p);
  void lineto(Tsvgpoint p) { segment(Tsvgsegment{false, cur_, p, p}); }
  void curveto(Tsvgpoint c1, Tsvgpoint c2, Tsvgpoint p) { segment(Tsvgsegment{true, c1, c2, p}); }
  // Arc from the current point, as the path data gives it.
  void arcto(double rx, double ry, double angle, bool large, bool sweep, Tsvgpoint p);
  // A subpath closed where it starts (one without a segment gets one of no length: a stroke's
  // caps may paint it).
  void close();
  // Ends the subpath in hand (a subpath without a segment draws nothing).
  void finish();

 private:
  void segment(const Tsvgsegment &s);

  const long taken_;
  const std::size_t limit_;
  Tsvgcontour c_;
  Tsvgpoint start_, cur_;
  bool open_ = false, full_ = false;
  std::size_t segments_ = 0;
};

// The path data d drawn into s.
bool readpathdata(std::string_view d, Tsvgshape &s);
// A points list drawn into s as a polyline, closed for a polygon.
bool readpoints(std::string_view text, bool closed, Tsvgshape &s);

// The ellipse about cx, cy in four quarter arcs, closed.
void addellipse(double cx, double cy, double rx, double ry, Tsvgshape &s);
// The rectangle (of a width and height above zero) with corners rounded by rx and ry: a radius
// below zero (one absent) takes the other's value, each is held to half the side along it, and
// a radius of 0 leaves the corners square.
void addrect(double x, double y, double w, double h, double rx, double ry, Tsvgshape &s);
