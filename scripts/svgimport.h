// Import vectors: what an SVG drawing paints, as glyph contours whose nonzero fill covers it.
//
// The glyph has one colour, so the drawing's silhouette is imported: every colour counts as ink,
// and the contours are made so that the font's nonzero fill covers exactly what the drawing
// paints (within the rounding to whole units).
//
// Shapes: path (every command of its data, absolute and relative, arcs included), rect (rounded
// by rx and ry), circle, ellipse, line, polyline and polygon, inside svg, g, a and switch (its
// first child whose conditions hold: requiredExtensions never does; systemLanguage does when one
// of its comma-separated tags is English, "en" or "en-" and a region, the program's language,
// and never with an empty tag) elements, and use (of an element with an id, in or out of defs; of a
// symbol or svg fitted into the use's width and height by its viewBox and preserveAspectRatio;
// placed at the use's x and y). Each is under the transforms of its ancestors and its own (matrix,
// translate, scale, rotate, skewX, skewY). Never drawn by themselves: what defs, symbol, clipPath,
// mask, marker and pattern hold; text and image are no outlines. Clipping, masks and markers are
// not applied: a shape under a mask or clip path (its own, or one of an element around it, that
// names an element of the drawing) comes in whole, and the result's notice says how many did.
// Attributes in a namespace are another program's notes.
//
// Painting properties come from presentation attributes, the style attribute and <style> rules
// (element, class, id and universal selectors, compound and joined by descendant or child
// combinators; !important and the usual precedence), inherited through groups and through use:
// fill, stroke, stroke-width, stroke-linecap, stroke-linejoin, stroke-miterlimit,
// stroke-dasharray, stroke-dashoffset, fill-rule, display, visibility, opacity, fill-opacity,
// stroke-opacity and color, and mask and clip-path as far as whether they apply. A value that does
// not parse is left out, as a browser leaves it. A shape paints its fill when fill is a colour or a
// paint server (not none, transparent or a colour of alpha 0, nor fill-opacity 0; currentColor is
// the shape's own color, so none when that is transparent or of alpha 0) and its stroke when stroke
// is one and stroke-width and stroke-opacity are above 0; display:none, visibility hidden or
// collapse, and opacity 0 on the shape or a group around it paint nothing. Any other opacity counts
// as ink. A line has no fill. A shape that paints nothing is left out.
//
// The fill of a shape: each subpath closed (as a fill closes it); copies of a contour taken out
// as its fill rule counts them (scripts/svgcross.h); where its contours cross
// themselves or one another (within a thousandth of a font unit, a point of one on another's
// edge counting), they are cut there and joined again into loops that cross neither themselves
// nor one another, each piece arriving at a crossing going on along the other strand's piece,
// which leaves the winding of every area as it was (contours that only touch stay as drawn);
// loops (and contours) without area left out; each
// loop turned so that the shape's own fill rule is met under nonzero winding with every painted
// area winding positively (counter-clockwise, y up): for even-odd, a loop inside an odd number
// of the shape's other loops is a hole and the others are outer; for nonzero, a loop runs
// positively where its inside winds more (in magnitude) than its outside, the winding of the
// others taken at a few points of each loop, the most voting. A shape whose contours cross at
// more than 1,000 points (or take too long to search) is not cut and its contours are turned as
// wholes, unless edges of them lie over one another (the drawing is then refused as too
// intricate: turned as wholes they would paint what the rule leaves out); so are a shape's contours
// when its loops would pass a glyph's limits, and a whole drawing's when cutting made it pass them.
// The stroke of a shape: strokepath (scripts/svgstroke.h) with the shape's width, caps, joins and
// miter limit, in the shape's own coordinates within a tolerance of 0.2 font units (a dashed
// stroke: of each dash, the pattern running on along each subpath from the offset, its lengths
// measured within the same tolerance; a dash of no length where the pattern starts is drawn too; a
// dash ending exactly on a corner turns it when the stroke runs only along the axes once placed,
// with miter joins reaching a right angle's miter and caps that are not round, as renderers draw
// such strokes: scripts/svgdash.h), then transformed (and reversed when the transform mirrors).
// Shapes then add: where they overlap the winding only grows. Overlapping contours stay separate
// contours.
//
// Placement: the drawing's height (its viewBox, else its height attribute) spans the font's em;
// its bottom-left corner lands on the descender at x = 0, y upwards. Every segment becomes one
// or more cubic segments (an arc one per quarter turn at most); every contour is closed.
// Positions and handles are rounded to whole units, halves to even, when they go into a record.
//
// Numbers follow the SVG number grammar whatever the locale. A drawing is refused as a whole,
// with one message naming the cause (and the limit passed) and no contours, when it is not XML
// or damaged, is larger than 16 MB, holds no svg root, nests deeper than 100 elements, declares
// entities (used or not) in a loop or nesting into more than 1 MB of text, has no usable height (no
// viewBox and no absolute height, or a viewBox or height of zero or less), holds malformed path
// data, transforms or coordinates, has use references in a loop, nested more than 200 deep or
// multiplying into more than 1,000,000 elements, reaches outside -32768..32767 once placed, or
// has more points or contours than a glyph takes. A drawing without a shape, one whose shapes
// paint nothing and one whose shapes all round to nothing are refused too, each saying so, and
// one that is too intricate (above).
//
// This file's reader is the walk over the drawn tree, which places each shape and keeps its
// contours within the limits; its parts have their own files: scripts/svgpath.h reads numbers,
// lengths, transforms, path data and shapes, scripts/svgstyle.h computes painting properties,
// scripts/svgcross.h cuts and turns a shape's fill, scripts/svgdash.h and scripts/svgstroke.h
// outline its stroke, and scripts/svggeometry.h holds the points, contours and matrices they
// share (with contourarea, reversedcontour and fitspoint, which callers use too).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/outline.h"
#include "scripts/svggeometry.h"

// Files larger than this are not read.
constexpr std::size_t maxsvgbytes = std::size_t(16) << 20;
// The deepest element nesting read (the root at depth 0).
constexpr int maxsvgdepth = 100;
// The deepest nesting of elements through use references, and the most elements drawn.
constexpr int maxsvgusedepth = 200;
constexpr long maxsvgdrawn = 1000000;
// How far, in font units, curves of strokes may lie from the true offsets.
constexpr double svgstroketolerance = 0.2;

enum class Tsvgstatus {
  imported,
  notxml,        // empty, not XML, too large or too deep, entities in a loop or too large
  notsvg,        // no svg root
  noheight,      // no viewBox and no usable height, or one of zero or less
  baddata,       // malformed path data, transform, number or viewBox
  outofrange,    // a coordinate outside the 16-bit range once placed
  toomany,       // more points or contours than a glyph takes
  noshapes,      // no shape, or shapes that paint nothing
  badrefs,       // use references in a loop, nested too deep or multiplying too far
  toosmall,      // painted shapes that all round to nothing
  toointricate,  // a shape past the crossing search's bounds draws edges over one another
};

// The most points and contours the contours may take (closing points included); a drawing
// taking more is refused as toomany. A glyph's limits unless a caller (a benchmark) lifts them.
struct Tsvglimits {
  std::size_t points = 16000;
  std::size_t contours = 1000;
};

// The messages of noshapes (no shape at all) and toomany, which callers converting the contours
// give too.
extern const char *const svgnoshapesmessage;
extern const char *const svgtoomanymessage;

struct Tsvgresult {
  Tsvgstatus status = Tsvgstatus::noshapes;
  std::string message;  // the reason, for the user; empty when imported
  // When imported: what the drawing holds that was not applied (masks and clip paths, and how
  // many shapes painted under them came in whole), for the user; empty when nothing.
  std::string notice;
  std::vector<Tsvgcontour> contours;
};

// The drawing in bytes as contours in font units for an em of unitsperem, the bottom-left
// corner at (0, descender).
Tsvgresult readsvg(const char *data, std::size_t size, std::int32_t unitsperem,
                   std::int32_t descender, const Tsvglimits &limits = Tsvglimits());

// The same for the file at path; a file that cannot be read gives notxml with its message.
Tsvgresult readsvgfile(const std::string &path, std::int32_t unitsperem, std::int32_t descender);

// Appends the contours to rec as cubic contours (rec.pscurves is left as it is; the caller
// converts): positions and handles rounded, each closed contour ending on a copy of its first
// point, smooth flags from the handles; clockwise turns each contour round (the TrueType way
// of winding a filled area). false, rec as it was, when they do not fit.
bool svgtooutline(const std::vector<Tsvgcontour> &contours, Tnodes &rec, bool clockwise = false);
