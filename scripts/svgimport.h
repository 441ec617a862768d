// Import vectors: the shapes of an SVG drawing as glyph contours.
//
// Read: path (every command of its data, absolute and relative, arcs included), rect (rounded
// by rx and ry), circle, ellipse, line, polyline and polygon, inside svg, g and a elements,
// each under the transforms of its ancestors and its own (matrix, translate, scale, rotate,
// skewX, skewY). Everything else is left out: what defs, symbol, clipPath, mask, marker and
// pattern hold is never drawn by itself, text is no outline, and fills, strokes, styles and the
// fill rule do not change the contours. Attributes in a namespace are another program's notes.
//
// Placement: the drawing's height (its viewBox, else its height attribute) spans the font's em;
// its bottom-left corner lands on the descender at x = 0, y upwards. Every segment becomes one
// or more cubic segments (an arc one per quarter turn at most); a subpath closed by Z, and every
// rect, circle, ellipse and polygon, becomes a closed contour; the others stay open. Positions
// and handles are rounded to whole units, halves to even.
//
// Numbers follow the SVG number grammar whatever the locale. A drawing is refused as a whole,
// with a message and no contours, when it is not XML, holds no svg root, nests deeper than the
// reader allows, has no usable height, holds malformed path data, transforms or coordinates,
// reaches outside -32768..32767 once placed, or has more points or contours than a glyph takes.
// A drawing without a shape is refused too: there is nothing to import.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/outline.h"

// Files larger than this are not read.
constexpr std::size_t maxsvgbytes = std::size_t(16) << 20;
// The deepest element nesting read (the root at depth 0).
constexpr int maxsvgdepth = 100;

struct Tsvgpoint {
  double x = 0, y = 0;
};
// The point rounds (halves to even) to whole coordinates a glyph can hold (16 bits).
bool fitspoint(Tsvgpoint p);

// One cubic segment from the end of the one before it; a line has curve false and its controls
// on its ends.
struct Tsvgsegment {
  bool curve = false;
  Tsvgpoint c1, c2, end;
};

// A contour in font units: its start point and its segments. A closed contour's last segment
// ends on its start.
struct Tsvgcontour {
  Tsvgpoint start;
  std::vector<Tsvgsegment> segments;
  bool closed = false;
};

enum class Tsvgstatus {
  imported,
  notxml,      // empty, not XML, too large or too deep
  notsvg,      // no svg root
  noheight,    // no viewBox and no usable height
  baddata,     // malformed path data, transform, number or viewBox
  outofrange,  // a coordinate outside the 16-bit range once placed
  toomany,     // more points or contours than a glyph takes
  noshapes,    // nothing to import
};

// The messages of noshapes and toomany, which callers converting the contours give too.
extern const char *const svgnoshapesmessage;
extern const char *const svgtoomanymessage;

struct Tsvgresult {
  Tsvgstatus status = Tsvgstatus::noshapes;
  std::string message;  // the reason, for the user; empty when imported
  std::vector<Tsvgcontour> contours;
};

// The drawing in bytes as contours in font units for an em of unitsperem, the bottom-left
// corner at (0, descender).
Tsvgresult readsvg(const char *data, std::size_t size, std::int32_t unitsperem,
                   std::int32_t descender);

// The same for the file at path; a file that cannot be read gives notxml with its message.
Tsvgresult readsvgfile(const std::string &path, std::int32_t unitsperem, std::int32_t descender);

// Appends the contours to rec as cubic contours (rec.pscurves is left as it is; the caller
// converts): positions and handles rounded, each closed contour ending on a copy of its first
// point, smooth flags from the handles. false, rec as it was, when they do not fit.
bool svgtooutline(const std::vector<Tsvgcontour> &contours, Tnodes &rec);
