// Drawing on an off-screen bitmap: everything the views draw, in one object that lives for one
// paint. Two kinds of operation share the bitmap:
//   - exact-pixel operations (rectangle fills, aliased lines, single pixels), written straight
//     into the bitmap's memory by our own code, so their pixels are known to the pixel;
//   - antialiased operations (lines of any width, dashed lines, polylines, polygons, ellipses,
//     the path canvas, text, image copies), drawn through the 2D library.
// Every operation is cut to the clip rectangle. Coordinates are whole pixels: pixel (x, y) is
// the square from (x, y) to (x + 1, y + 1), and antialiased geometry runs through pixel centres.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/draw/bitmap.h"
#include "platform/ui/types.h"

namespace draw {

struct Pointf {
  double x = 0, y = 0;
};

// How a filled rectangle or a copied image meets what is already there: replace writes the
// colour (and its opacity) as it is; blend draws it over the pixels with its opacity.
enum class Drawmode { replace, blend };

// Pen style of the antialiased lines.
enum class Penstyle { solid, dash };

// Resampling of a picture: simple stretch takes the nearest pixel, spline filters smoothly.
enum class Resample { simplestretch, spline };

class Canvas {
 public:
  explicit Canvas(Bitmap &bitmap);
  ~Canvas();
  Canvas(const Canvas &) = delete;
  Canvas &operator=(const Canvas &) = delete;

  Bitmap &bitmap() { return bitmap_; }
  int width() const { return bitmap_.width(); }
  int height() const { return bitmap_.height(); }

  // Every later operation is cut to r (right and bottom excluded), itself cut to the bitmap.
  void setclip(const ui::Rect &r);
  const ui::Rect &clip() const { return clip_; }

  // ---- Exact pixels ----

  void setpixel(int x, int y, ui::Colour c);
  // Pixels left..right-1 by top..bottom-1; alpha 0..255 is the colour's opacity.
  void fillrect(const ui::Rect &r, ui::Colour c, Drawmode mode = Drawmode::replace, int alpha = 255);
  // Horizontal and vertical runs, both ends included.
  void hline(int x1, int x2, int y, ui::Colour c);
  void vline(int x, int y1, int y2, ui::Colour c);
  // An aliased 1-pixel line from (x1, y1) to (x2, y2); the end pixel only when lastpixel.
  // Pixel k of the n + 1 along the longer axis lies at round(k * shorter / longer) across,
  // halves away from the start; the line is the same pixels whatever the clip.
  void line(int x1, int y1, int x2, int y2, ui::Colour c, bool lastpixel);

  // ---- Antialiased ----

  void setpenstyle(Penstyle s);
  Penstyle penstyle() const { return penstyle_; }
  // A line from pixel centre to pixel centre, width in pixels, in the current pen style.
  void aaline(double x1, double y1, double x2, double y2, ui::Colour c, double width);
  // Consecutive points joined; closed joins the last point back to the first.
  void aapolyline(const Pointf *points, int count, ui::Colour c, double width, bool closed = false);
  void aapolyline(const std::vector<Pointf> &points, ui::Colour c, double width, bool closed = false) {
    aapolyline(points.data(), int(points.size()), c, width, closed);
  }
  // The filled inside of the polygon (non-zero winding).
  void fillpolygon(const Pointf *points, int count, ui::Colour c);
  // The outline of the ellipse about (cx, cy) with radii rx and ry.
  void ellipse(double cx, double cy, double rx, double ry, ui::Colour c, double width);

  // ---- Text ----

  // The text's top-left corner at (x, y). rotated turns it by 90 degrees counter-clockwise
  // about that corner: it then reads upwards and lies to the right of x, above y.
  void textout(int x, int y, const std::string &text, const Font &font, ui::Colour c,
               bool rotated = false);
  // Pixel width of the text as textout draws it (unrotated).
  int textwidth(const std::string &text, const Font &font);

  // ---- Images ----

  // src with its top-left corner at (x, y); opacity 0..255.
  void putimage(int x, int y, const Bitmap &src, Drawmode mode, int opacity = 255);

  // ---- Path canvas ----
  // One path built by moves, lines and cubic curves, then stroked or filled (non-zero winding)
  // with the path's own line width and colours: 1 pixel and black until changed.

  void beginpath();
  void moveto(Pointf p);
  void lineto(Pointf p);
  void curveto(Pointf c1, Pointf c2, Pointf p);
  void closepath();
  void setpathwidth(double w) { pathwidth_ = w; }
  void setpathstroke(ui::Colour c) { pathstroke_ = c; }
  void setpathfill(ui::Colour c) { pathfill_ = c; }
  double pathwidth() const { return pathwidth_; }
  ui::Colour pathstrokecolour() const { return pathstroke_; }
  ui::Colour pathfillcolour() const { return pathfill_; }
  void strokepath();
  void fillpath();

  // Draws whatever the canvas still holds back (antialiased lines are joined into one stroke
  // while nothing else is drawn in between). Every other operation, and the destructor, does it.
  void flush();

 private:
  struct Impl;
  void topixels();    // before direct pixel access
  void tolibrary();   // before library drawing
  void flushstroke();
  void thinline(Pointf a, Pointf b, ui::Colour colour);

  Bitmap &bitmap_;
  std::unique_ptr<Impl> impl_;
  ui::Rect clip_;
  Penstyle penstyle_ = Penstyle::solid;
  double pathwidth_ = 1.0;
  ui::Colour pathstroke_ = 0, pathfill_ = 0;
};

// Points along the cubic curve p0, p1, p2, p3 (p0 first, p3 last) close enough that the
// polyline stays within a quarter pixel of the curve. out is replaced.
void flattencubic(Pointf p0, Pointf p1, Pointf p2, Pointf p3, std::vector<Pointf> &out);

// A copy of src scaled to width by height (an empty bitmap for sizes below 1).
Bitmap resample(const Bitmap &src, int width, int height, Resample mode);
// The part (in pixels of the scaled copy) of src scaled to width by height, made without the
// whole scaled copy: the same pixels as that part of resample's result, so a view of a large
// picture at a high zoom costs no more than the view. Pixels of the part outside the scaled
// picture are white; the result is part's size (empty when part is empty).
Bitmap resamplepart(const Bitmap &src, int width, int height, const ui::Rect &part, Resample mode);

}  // namespace draw
