/*
 * Draws onto a Bitmap along two routes that share its memory. Exact pixels, thin antialiased lines
 * and strokepath write the surface's memory directly, while other strokes, fills, ellipses, text
 * and images go through a Cairo context kept for the canvas's lifetime. Impl records which route
 * wrote last; topixels or tolibrary runs before each kind of access so Cairo's view and the raw
 * memory agree, and the destructor settles the final state. Antialiased polylines of one colour,
 * width and style are queued in a single Cairo path and stroked together when something else needs
 * the context. All drawing is cut to clip_, and the path canvas records commands that strokepath
 * and fillpath replay later.
 */
#include "platform/draw/canvas.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <numbers>

namespace draw {
namespace {

// The 2D library keeps coordinates in 24.8 fixed point; geometry is kept well inside that.
constexpr double coordlimit = double(1 << 22);

// Keeps library coordinates within plus or minus 4194304, half the fixed-point range, so far-off
// points cannot overflow it.
double clampcoord(double v) { return std::clamp(v, -coordlimit, coordlimit); }

bool finite(double v) { return std::isfinite(v); }

// An opaque colour as a premultiplied ARGB32 word.
std::uint32_t pixelword(ui::Colour c, int alpha) {
  // Rounds each channel times alpha over 255 to the nearest value: channel 255 at alpha 128 gives
  // (32640 + 127) / 255 = 128.
  alpha = std::clamp(alpha, 0, 255);
  auto pre = [alpha](int v) { return std::uint32_t((v * alpha + 127) / 255); };
  return (std::uint32_t(alpha) << 24) | (pre(ui::redof(c)) << 16) | (pre(ui::greenof(c)) << 8) |
         pre(ui::blueof(c));
}

// src (premultiplied, with its own alpha) drawn over *p.
void blendover(std::uint32_t *p, std::uint32_t src) {
  // A fully opaque source hides the destination, so it is stored without blending.
  std::uint32_t sa = src >> 24;
  if (sa == 255) {
    *p = src;
    return;
  }
  // Porter-Duff over on premultiplied bytes, alpha included: opaque white under half red
  // 0x80800000 gives inv 127, so the result is 0xFFFF7F7F.
  std::uint32_t d = *p, inv = 255 - sa, out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    std::uint32_t dc = (d >> shift) & 0xFF, sc = (src >> shift) & 0xFF;
    std::uint32_t v = sc + (dc * inv + 127) / 255;
    out |= std::min<std::uint32_t>(v, 255) << shift;
  }
  *p = out;
}

void setsource(cairo_t *cr, ui::Colour c) {
  cairo_set_source_rgb(cr, ui::redof(c) / 255.0, ui::greenof(c) / 255.0, ui::blueof(c) / 255.0);
}

// Liang-Barsky: cuts the segment to the box; false when nothing of it lies inside.
bool clipsegment(double &x1, double &y1, double &x2, double &y2, double l, double t, double r,
                 double b) {
  double t0 = 0, t1 = 1, dx = x2 - x1, dy = y2 - y1;
  auto edge = [&](double p, double q) {
    // A segment parallel to this edge is inside exactly when q is not negative.
    if (p == 0) return q >= 0;
    double u = q / p;
    // A negative p enters the box across this edge and raises t0; a positive p leaves it and
    // lowers t1; once t0 passes t1, nothing remains.
    if (p < 0) {
      if (u > t1) return false;
      t0 = std::max(t0, u);
    } else {
      if (u < t0) return false;
      t1 = std::min(t1, u);
    }
    return true;
  };
  if (!edge(-dx, x1 - l) || !edge(dx, r - x1) || !edge(-dy, y1 - t) || !edge(dy, b - y1))
    return false;
  // The new ends are computed from the old x1 and y1 before either is overwritten.
  double nx1 = x1 + t0 * dx, ny1 = y1 + t0 * dy, nx2 = x1 + t1 * dx, ny2 = y1 + t1 * dy;
  x1 = nx1;
  y1 = ny1;
  x2 = nx2;
  y2 = ny2;
  return true;
}

// Move and line use p[0]; curve holds two control points in p[0] and p[1] and its end in p[2];
// close uses none.
struct Pathcmd {
  enum Kind { move, line, curve, close } kind;
  Pointf p[3];
};

}  // namespace

// Owns the context and the text layout; the surface and its memory belong to the bitmap.
struct Canvas::Impl {
  cairo_surface_t *surface = nullptr;
  cairo_t *cr = nullptr;
  // Pixel memory and row stride of the surface, read once in the constructor.
  unsigned char *data = nullptr;
  int stride = 0;
  bool librarydrew = false;  // the library drew since the last flush of the surface
  bool pixelsdirty = false;  // pixels were written since the library last looked
  // The antialiased lines waiting to be stroked together.
  bool strokepending = false;
  // Colour, width and style of the queued path; a different one strokes the queue first.
  ui::Colour strokecolour = 0;
  double strokewidth = 1;
  Penstyle strokestyle = Penstyle::solid;
  // Text.
  PangoLayout *layout = nullptr;
  // The font the cached layout was last set up for; havefont is false until the layout has one.
  Font lastfont;
  bool havefont = false;
  // Path canvas.
  std::vector<Pathcmd> path;
  std::vector<std::uint8_t> mask;  // coverage of a stroke, one byte per pixel of the clip

  // The surface is not destroyed here, since the bitmap owns it.
  ~Impl() {
    if (layout) g_object_unref(layout);
    if (cr) cairo_destroy(cr);
  }
};

// An empty bitmap leaves the context and memory null, and every drawing call returns on that.
Canvas::Canvas(Bitmap &bitmap) : bitmap_(bitmap), impl_(std::make_unique<Impl>()) {
  clip_ = ui::Rect{0, 0, bitmap_.width(), bitmap_.height()};
  if (!bitmap_.surfacehandle()) return;
  impl_->surface = static_cast<cairo_surface_t *>(bitmap_.surfacehandle());
  impl_->cr = cairo_create(impl_->surface);
  if (cairo_status(impl_->cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(impl_->cr);
    impl_->cr = nullptr;
    throw std::bad_alloc();
  }
  // Canvas-wide stroke defaults: butt caps, bevel joins and curves flattened to within half a
  // pixel.
  cairo_set_line_cap(impl_->cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(impl_->cr, CAIRO_LINE_JOIN_BEVEL);
  cairo_set_tolerance(impl_->cr, 0.5);
  // Flushed before the memory is read, so the pixels hold everything drawn earlier.
  cairo_surface_flush(impl_->surface);
  impl_->data = cairo_image_surface_get_data(impl_->surface);
  impl_->stride = cairo_image_surface_get_stride(impl_->surface);
}

// Strokes the queue, then marks pixel writes dirty and flushes, so the bitmap's own calls find a
// settled surface.
Canvas::~Canvas() {
  if (!impl_->cr) return;
  flushstroke();
  if (impl_->pixelsdirty) cairo_surface_mark_dirty(impl_->surface);
  cairo_surface_flush(impl_->surface);
}

void Canvas::topixels() {
  // The queued strokes go first, so lines queued earlier cannot land on top of newer pixel writes.
  flushstroke();
  if (impl_->librarydrew) {
    cairo_surface_flush(impl_->surface);
    impl_->librarydrew = false;
  }
  impl_->pixelsdirty = true;
}

// Marks the surface dirty after direct writes so Cairo drops any cached view of the pixels before
// drawing.
void Canvas::tolibrary() {
  if (impl_->pixelsdirty) {
    cairo_surface_mark_dirty(impl_->surface);
    impl_->pixelsdirty = false;
  }
  impl_->librarydrew = true;
}

// Public way to stroke the queued lines now.
void Canvas::flush() {
  if (impl_->cr) flushstroke();
}

void Canvas::setclip(const ui::Rect &r) {
  // The clip is cut to the bitmap; an empty result becomes the empty default rect.
  ui::Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width()),
             std::min(r.bottom, height())};
  if (c.empty()) c = ui::Rect{};
  clip_ = c;
  if (!impl_->cr) return;
  // The queued path is stroked under the old clip before the new one applies.
  flushstroke();
  cairo_reset_clip(impl_->cr);
  cairo_rectangle(impl_->cr, c.left, c.top, c.width(), c.height());
  cairo_clip(impl_->cr);
}

// ---- Exact pixels ----------------------------------------------------------------------------

void Canvas::setpixel(int x, int y, ui::Colour c) {
  // Writes an opaque word straight into memory, with no blending.
  if (!impl_->data || x < clip_.left || x >= clip_.right || y < clip_.top || y >= clip_.bottom)
    return;
  topixels();
  reinterpret_cast<std::uint32_t *>(impl_->data + std::size_t(y) * impl_->stride)[x] =
      pixelword(c, 255);
}

void Canvas::fillrect(const ui::Rect &r, ui::Colour c, Drawmode mode, int alpha) {
  if (!impl_->data) return;
  // Reversed edges are swapped first: left 10 and right 2 fill columns 2 to 9.
  int l = std::max(std::min(r.left, r.right), clip_.left);
  int rr = std::min(std::max(r.left, r.right), clip_.right);
  int t = std::max(std::min(r.top, r.bottom), clip_.top);
  int b = std::min(std::max(r.top, r.bottom), clip_.bottom);
  if (l >= rr || t >= b) return;
  topixels();
  std::uint32_t w = pixelword(c, alpha);
  // Blending is needed only for a translucent word; replace mode stores a translucent word as it
  // is.
  bool over = mode == Drawmode::blend && (w >> 24) != 255;
  if (mode == Drawmode::blend && (w >> 24) == 0) return;
  for (int y = t; y < b; ++y) {
    auto *row = reinterpret_cast<std::uint32_t *>(impl_->data + std::size_t(y) * impl_->stride);
    if (over)
      for (int x = l; x < rr; ++x) blendover(row + x, w);
    else
      std::fill(row + l, row + rr, w);
  }
}

// Both ends are inclusive: x1 = 3 and x2 = 5 fill a rect from 3 to 6, three pixels.
void Canvas::hline(int x1, int x2, int y, ui::Colour c) {
  if (x1 > x2) std::swap(x1, x2);
  fillrect(ui::Rect{x1, y, x2 + 1, y + 1}, c);
}

void Canvas::vline(int x, int y1, int y2, ui::Colour c) {
  if (y1 > y2) std::swap(y1, y2);
  fillrect(ui::Rect{x, y1, x + 1, y2 + 1}, c);
}

// Steps along the longer axis and rounds the offset across; (0, 0) to (4, 1) gives pixels (0, 0),
// (1, 0), (2, 1), (3, 1) and, with lastpixel, (4, 1).
void Canvas::line(int x1, int y1, int x2, int y2, ui::Colour c, bool lastpixel) {
  if (!impl_->data || clip_.empty()) return;
  // 64-bit differences, since subtracting two ints near opposite ends overflows 32 bits.
  std::int64_t dx = std::int64_t(x2) - x1, dy = std::int64_t(y2) - y1;
  std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  bool xmajor = adx >= ady;
  std::int64_t n = xmajor ? adx : ady;           // steps along the longer axis
  std::int64_t across = xmajor ? ady : adx;
  int sa = xmajor ? (dx < 0 ? -1 : 1) : (dy < 0 ? -1 : 1);
  int sb = xmajor ? (dy < 0 ? -1 : 1) : (dx < 0 ? -1 : 1);
  std::int64_t a0 = xmajor ? x1 : y1, b0 = xmajor ? y1 : x1;
  std::int64_t kmax = lastpixel ? n : n - 1;
  // A zero-length line drawn without its last pixel has no steps at all.
  if (kmax < 0) return;
  // Only the steps whose position along the longer axis falls inside the clip.
  std::int64_t lo = xmajor ? clip_.left : clip_.top, hi = (xmajor ? clip_.right : clip_.bottom) - 1;
  std::int64_t k0, k1;
  // Inverting the position along the longer axis gives the range of k inside the clip, so a line
  // with far-off ends costs only as many steps as the clip is long.
  if (sa > 0) {
    k0 = lo - a0;
    k1 = hi - a0;
  } else {
    k0 = a0 - hi;
    k1 = a0 - lo;
  }
  k0 = std::max<std::int64_t>(k0, 0);
  k1 = std::min(k1, kmax);
  if (k0 > k1) return;
  // The position across is still checked pixel by pixel below.
  topixels();
  std::uint32_t w = pixelword(c, 255);
  for (std::int64_t k = k0; k <= k1; ++k) {
    std::int64_t a = a0 + sa * k;
    // 128 bits: with coordinates near the 32-bit ends the product passes 64 bits.
    std::int64_t off =
        n == 0 ? 0 : std::int64_t((__int128(2) * k * across + n) / (__int128(2) * n));
    std::int64_t b = b0 + sb * off;
    std::int64_t x = xmajor ? a : b, y = xmajor ? b : a;
    if (x < clip_.left || x >= clip_.right || y < clip_.top || y >= clip_.bottom) continue;
    reinterpret_cast<std::uint32_t *>(impl_->data + std::size_t(y) * impl_->stride)[x] = w;
  }
}

// ---- Antialiased ----------------------------------------------------------------------------

void Canvas::setpenstyle(Penstyle s) {
  // A change of style strokes whatever is queued first.
  if (s == penstyle_) return;
  flush();
  penstyle_ = s;
}

// The pending path stays in the context until this call, and cairo_stroke consumes it.
void Canvas::flushstroke() {
  if (!impl_->strokepending) return;
  impl_->strokepending = false;
  cairo_t *cr = impl_->cr;
  setsource(cr, impl_->strokecolour);
  cairo_set_line_width(cr, impl_->strokewidth);
  if (impl_->strokestyle == Penstyle::dash) {
    // Dashes scale with the pen: 5 widths drawn, 3 left blank.
    const double dashes[] = {5.0 * impl_->strokewidth, 3.0 * impl_->strokewidth};
    cairo_set_dash(cr, dashes, 2, 0);
  }
  cairo_stroke(cr);
  // The dash pattern is cleared again so ellipses and later queued strokes are solid.
  if (impl_->strokestyle == Penstyle::dash) cairo_set_dash(cr, nullptr, 0, 0);
}

void Canvas::aaline(double x1, double y1, double x2, double y2, ui::Colour c, double width) {
  Pointf p[2] = {{x1, y1}, {x2, y2}};
  aapolyline(p, 2, c, width, false);
}

void Canvas::aapolyline(const Pointf *points, int count, ui::Colour c, double width, bool closed) {
  // The negated comparison also rejects a NaN width.
  if (!impl_->cr || count < 2 || clip_.empty() || !(width > 0) || !finite(width)) return;
  // Skip what cannot reach the clip.
  double margin = width + 2;
  double l = clip_.left - margin, t = clip_.top - margin, r = clip_.right + margin,
         b = clip_.bottom + margin;
  double minx = points[0].x, maxx = minx, miny = points[0].y, maxy = miny;
  for (int i = 0; i < count; ++i) {
    if (!finite(points[i].x) || !finite(points[i].y)) return;
    // Points are shifted half a pixel so that integer coordinates fall on pixel centres in the
    // library.
    minx = std::min(minx, points[i].x + 0.5);
    maxx = std::max(maxx, points[i].x + 0.5);
    miny = std::min(miny, points[i].y + 0.5);
    maxy = std::max(maxy, points[i].y + 0.5);
  }
  if (maxx < l || minx > r || maxy < t || miny > b) return;
  // Exactly 1 and solid takes the direct route; topixels strokes any queue first, keeping the
  // order of drawing.
  if (width == 1 && penstyle_ == Penstyle::solid) {
    // Thin solid lines are drawn straight into the pixels: the 2D library's stroker is slow on
    // the many short segments of a flattened outline.
    topixels();
    for (int i = 1; i < count; ++i) thinline(points[i - 1], points[i], c);
    if (closed && count > 2) thinline(points[count - 1], points[0], c);
    return;
  }
  // Only lines of the same colour, width and style join the queue; a different line strokes it
  // first.
  if (impl_->strokepending &&
      (impl_->strokecolour != c || impl_->strokewidth != width || impl_->strokestyle != penstyle_))
    flushstroke();
  tolibrary();
  cairo_t *cr = impl_->cr;
  if (count == 2) {
    // A single line is cut to the clip first, so far-off ends never reach the library.
    double x1 = points[0].x + 0.5, y1 = points[0].y + 0.5, x2 = points[1].x + 0.5,
           y2 = points[1].y + 0.5;
    // A zero-length segment skips clipping and is added as it is.
    bool degenerate = x1 == x2 && y1 == y2;
    if (!degenerate && !clipsegment(x1, y1, x2, y2, l, t, r, b)) return;
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
  } else {
    // Longer polylines are not clipped; their points are clamped to the coordinate limit instead.
    cairo_move_to(cr, clampcoord(points[0].x + 0.5), clampcoord(points[0].y + 0.5));
    for (int i = 1; i < count; ++i)
      cairo_line_to(cr, clampcoord(points[i].x + 0.5), clampcoord(points[i].y + 0.5));
    if (closed) cairo_close_path(cr);
  }
  // The path is left in the context; flushstroke strokes it later with these settings.
  impl_->strokepending = true;
  impl_->strokecolour = c;
  impl_->strokewidth = width;
  impl_->strokestyle = penstyle_;
}

// An antialiased line of one pixel's width through pixel centres (Xiaolin Wu's method: along
// the longer axis, each step covers the two pixels across that the line passes between, in
// proportion to its distance from them; the end pixels by the part of them the line reaches).
void Canvas::thinline(Pointf a, Pointf b, ui::Colour colour) {
  // Points arrive unshifted here, so an integer coordinate is a pixel's centre.
  double x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
  // Cut to the clip (with a margin the end pixels' coverage needs).
  if (!clipsegment(x0, y0, x1, y1, clip_.left - 2.0, clip_.top - 2.0, clip_.right + 1.0,
                   clip_.bottom + 1.0))
    return;
  // Swapping for steep lines lets the loop run along the longer axis, and the next swap makes it
  // run upwards.
  const bool steep = std::fabs(y1 - y0) > std::fabs(x1 - x0);
  if (steep) {
    std::swap(x0, y0);
    std::swap(x1, y1);
  }
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  // dx is zero only when both ends are the same point, since the longer axis has been made x.
  const double dx = x1 - x0, gradient = dx == 0 ? 1.0 : (y1 - y0) / dx;
  auto plot = [&](double along, double across, double coverage) {
    long u = long(along), v = long(across);
    long x = steep ? v : u, y = steep ? u : v;
    if (x < clip_.left || x >= clip_.right || y < clip_.top || y >= clip_.bottom) return;
    // Coverage becomes alpha rounded to the nearest value; pixels that round to zero are skipped.
    int k = int(coverage * 255 + 0.5);
    if (k <= 0) return;
    blendover(reinterpret_cast<std::uint32_t *>(impl_->data + std::size_t(y) * impl_->stride) + x,
              pixelword(colour, k));
  };
  auto frac = [](double v) { return v - std::floor(v); };
  // The two ends.
  double xend = std::round(x0), yend = y0 + gradient * (xend - x0);
  // An end at a pixel centre reaches half of it: from (0, 0) to (4, 0), pixels 0 and 4 get alpha
  // 128 and pixels 1 to 3 are full.
  double gap = 1 - frac(x0 + 0.5);
  plot(xend, std::floor(yend), (1 - frac(yend)) * gap);
  plot(xend, std::floor(yend) + 1, frac(yend) * gap);
  const double xfirst = xend, yfirst = yend;
  xend = std::round(x1);
  yend = y1 + gradient * (xend - x1);
  gap = frac(x1 + 0.5);
  plot(xend, std::floor(yend), (1 - frac(yend)) * gap);
  plot(xend, std::floor(yend) + 1, frac(yend) * gap);
  // The steps between them.
  for (double x = xfirst + 1; x < xend; ++x) {
    double y = yfirst + gradient * (x - xfirst);
    plot(x, std::floor(y), 1 - frac(y));
    plot(x, std::floor(y) + 1, frac(y));
  }
}

// Filled with the nonzero winding rule; a single non-finite point drops the whole polygon.
void Canvas::fillpolygon(const Pointf *points, int count, ui::Colour c) {
  if (!impl_->cr || count < 3 || clip_.empty()) return;
  for (int i = 0; i < count; ++i)
    if (!finite(points[i].x) || !finite(points[i].y)) return;
  flushstroke();
  tolibrary();
  cairo_t *cr = impl_->cr;
  cairo_new_path(cr);
  cairo_move_to(cr, clampcoord(points[0].x + 0.5), clampcoord(points[0].y + 0.5));
  for (int i = 1; i < count; ++i)
    cairo_line_to(cr, clampcoord(points[i].x + 0.5), clampcoord(points[i].y + 0.5));
  cairo_close_path(cr);
  // Winding rather than even-odd, so overlapping parts of a self-crossing outline stay filled.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  setsource(cr, c);
  cairo_fill(cr);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, ui::Colour c, double width) {
  if (!impl_->cr || clip_.empty()) return;
  if (!finite(cx) || !finite(cy) || !finite(rx) || !finite(ry) || !finite(width)) return;
  if (!(rx > 0) || !(ry > 0) || !(width > 0)) return;
  flushstroke();
  tolibrary();
  cairo_t *cr = impl_->cr;
  // Without it, cairo_arc would draw a line from any current point to the start of the arc.
  cairo_new_path(cr);
  cairo_save(cr);
  // The centre is shifted to pixel centres and each radius is capped at the coordinate limit.
  cairo_translate(cr, clampcoord(cx + 0.5), clampcoord(cy + 0.5));
  cairo_scale(cr, std::min(rx, coordlimit), std::min(ry, coordlimit));
  cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_restore(cr);  // the pen is not scaled
  setsource(cr, c);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// ---- Text ------------------------------------------------------------------------------------

namespace {

// The cached layout is reused, so a failed conversion sets empty text rather than leaving the
// previous string.
void settext(PangoLayout *layout, const std::string &text) {
  // Text that is not valid UTF-8 is shown as Latin-1.
  if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) {
    pango_layout_set_text(layout, text.data(), int(text.size()));
    return;
  }
  gchar *u = g_convert(text.data(), gssize(text.size()), "UTF-8", "ISO-8859-1", nullptr, nullptr,
                       nullptr);
  pango_layout_set_text(layout, u ? u : "", -1);
  g_free(u);
}

}  // namespace

// One layout per canvas, created on first use; the font description is rebuilt only when some Font
// field differs from lastfont.
static PangoLayout *layoutfor(cairo_t *cr, PangoLayout *&layout, Font &last, bool &have,
                              const Font &font) {
  if (!layout) {
    layout = pango_cairo_create_layout(cr);
    have = false;
  }
  if (!have || last.name != font.name || last.height != font.height || last.bold != font.bold ||
      last.antialias != font.antialias) {
    PangoFontDescription *desc = pango_font_description_new();
    pango_font_description_set_family(desc, font.name.c_str());
    // Pixel heights are held between 1 and 1000.
    pango_font_description_set_absolute_size(desc, std::clamp(font.height, 1, 1000) * PANGO_SCALE);
    pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    cairo_font_options_t *opts = cairo_font_options_create();
    cairo_font_options_set_antialias(opts, font.antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), opts);
    cairo_font_options_destroy(opts);
    pango_layout_context_changed(layout);
    last = font;
    have = true;
  }
  return layout;
}

void Canvas::textout(int x, int y, const std::string &text, const Font &font, ui::Colour c,
                     bool rotated) {
  if (!impl_->cr || text.empty() || clip_.empty()) return;
  flushstroke();
  tolibrary();
  cairo_t *cr = impl_->cr;
  // Clears any path left in the context so it cannot join the text's drawing.
  cairo_new_path(cr);
  PangoLayout *layout = layoutfor(cr, impl_->layout, impl_->lastfont, impl_->havefont, font);
  settext(layout, text);
  cairo_save(cr);
  cairo_translate(cr, clampcoord(x), clampcoord(y));
  // Turning -90 degrees about (x, y) makes the text read upwards.
  if (rotated) cairo_rotate(cr, -std::numbers::pi / 2);
  // Updated after changing the matrix so Pango lays out for it, and again after restore so
  // textwidth measures with the unrotated matrix.
  pango_cairo_update_layout(cr, layout);
  setsource(cr, c);
  cairo_move_to(cr, 0, 0);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  pango_cairo_update_layout(cr, layout);
}

// Shares the cached layout, so it may reset the font used by the next textout.
int Canvas::textwidth(const std::string &text, const Font &font) {
  if (!impl_->cr || text.empty()) return 0;
  PangoLayout *layout = layoutfor(impl_->cr, impl_->layout, impl_->lastfont, impl_->havefont, font);
  settext(layout, text);
  int w = 0, h = 0;
  // Only the width of the layout's logical extent, in whole pixels, is returned.
  pango_layout_get_pixel_size(layout, &w, &h);
  return w;
}

// ---- Images ----------------------------------------------------------------------------------

void Canvas::putimage(int x, int y, const Bitmap &src, Drawmode mode, int opacity) {
  // Drawing the target bitmap onto itself is refused.
  if (!impl_->cr || !src.surfacehandle() || &src == &bitmap_ || clip_.empty()) return;
  opacity = std::clamp(opacity, 0, 255);
  // Only blend mode skips a zero opacity; replace mode goes on.
  if (mode == Drawmode::blend && opacity == 0) return;
  flushstroke();
  tolibrary();
  cairo_t *cr = impl_->cr;
  cairo_new_path(cr);
  // The clip to src's rectangle is undone by restore, leaving the canvas clip as it was.
  cairo_save(cr);
  cairo_rectangle(cr, clampcoord(x), clampcoord(y), src.width(), src.height());
  cairo_clip(cr);
  // Replace copies src's alpha as well; blend draws it over what is there.
  cairo_set_operator(cr, mode == Drawmode::replace ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
  cairo_set_source_surface(cr, static_cast<cairo_surface_t *>(src.surfacehandle()),
                           clampcoord(x), clampcoord(y));
  if (opacity == 255)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, opacity / 255.0);
  cairo_restore(cr);
}

// ---- Path canvas -----------------------------------------------------------------------------

void Canvas::beginpath() { impl_->path.clear(); }

// Commands pile up in Impl::path until beginpath clears them; strokepath and fillpath leave the
// path in place, so one path can be filled and then stroked.
void Canvas::moveto(Pointf p) { impl_->path.push_back({Pathcmd::move, {p, {}, {}}}); }

void Canvas::lineto(Pointf p) { impl_->path.push_back({Pathcmd::line, {p, {}, {}}}); }

void Canvas::curveto(Pointf c1, Pointf c2, Pointf p) {
  impl_->path.push_back({Pathcmd::curve, {c1, c2, p}});
}

void Canvas::closepath() { impl_->path.push_back({Pathcmd::close, {}}); }

namespace {

// Replays the recorded path into the context; false when it holds nothing drawable.
bool buildpath(cairo_t *cr, const std::vector<Pathcmd> &path) {
  cairo_new_path(cr);
  // any becomes true only on a line or curve, so a path of moves alone fills nothing.
  bool any = false, open = false;
  auto ok = [](Pointf p) { return finite(p.x) && finite(p.y); };
  for (const Pathcmd &c : path) {
    switch (c.kind) {
      case Pathcmd::move:
        if (!ok(c.p[0])) return false;
        cairo_move_to(cr, clampcoord(c.p[0].x + 0.5), clampcoord(c.p[0].y + 0.5));
        open = true;
        break;
      case Pathcmd::line:
        if (!ok(c.p[0])) return false;
        if (!open) return false;
        cairo_line_to(cr, clampcoord(c.p[0].x + 0.5), clampcoord(c.p[0].y + 0.5));
        any = true;
        break;
      case Pathcmd::curve:
        if (!ok(c.p[0]) || !ok(c.p[1]) || !ok(c.p[2])) return false;
        if (!open) return false;
        cairo_curve_to(cr, clampcoord(c.p[0].x + 0.5), clampcoord(c.p[0].y + 0.5),
                       clampcoord(c.p[1].x + 0.5), clampcoord(c.p[1].y + 0.5),
                       clampcoord(c.p[2].x + 0.5), clampcoord(c.p[2].y + 0.5));
        any = true;
        break;
      case Pathcmd::close:
        // A close with no subpath open is ignored.
        if (open) cairo_close_path(cr);
        break;
    }
  }
  return any;
}

}  // namespace

// The stroke is the union of round-ended pieces of the given width along the flattened path,
// each pixel covered by its distance from the nearest piece. Coverage is gathered in a mask
// first (the greatest per pixel), so pieces that meet do not darken each other.
void Canvas::strokepath() {
  // The negated test rejects NaN widths; the stroke writes pixels directly, so it needs memory,
  // not the context.
  if (!impl_->data || clip_.empty() || !(pathwidth_ > 0) || !finite(pathwidth_)) return;
  // Widths are capped at 1000, so half is at most 500.
  const double half = std::min(pathwidth_, 1000.0) / 2;
  const int mw = clip_.width(), mh = clip_.height();
  std::vector<std::uint8_t> &mask = impl_->mask;
  // The mask covers only the clip and is reused between calls to save allocation.
  mask.assign(std::size_t(mw) * std::size_t(mh), 0);
  int bx0 = mw, by0 = mh, bx1 = -1, by1 = -1;  // what the pieces touched, in mask pixels

  // Pixels nearer than inner are covered whole, those at outer or beyond not at all.
  const double outer = half + 0.5, inner = std::max(half - 0.5, 0.0);
  // Coverage ramps linearly between inner and outer: at width 2 the ramp runs from 0.5 to 1.5, and
  // a pixel 1 away gets alpha 128.
  const double outer2 = outer * outer, inner2 = inner * inner;
  // Each piece is a capsule: the distance to the segment is measured with the foot of the
  // perpendicular clamped to its ends.
  auto piece = [&](Pointf a, Pointf b) {
    double l = std::min(a.x, b.x) - outer, r = std::max(a.x, b.x) + outer;
    double t = std::min(a.y, b.y) - outer, btm = std::max(a.y, b.y) + outer;
    // Pieces whose padded box misses the clip are skipped whole.
    if (r < clip_.left || l >= clip_.right || btm < clip_.top || t >= clip_.bottom) return;
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const bool xmajor = std::fabs(dx) >= std::fabs(dy);
    // Across the longer axis the piece reaches outer / cos of its slope.
    const double slope = xmajor ? (dx == 0 ? 0 : dy / dx) : dy == 0 ? 0 : dx / dy;
    // At 45 degrees the slope is 1, so the span across reaches outer times the square root of 2.
    const double reach = outer * std::sqrt(1 + slope * slope);
    const long lo = long(std::ceil(xmajor ? l : t)), hi = long(std::floor(xmajor ? r : btm));
    const long amin = xmajor ? clip_.left : clip_.top, amax = (xmajor ? clip_.right : clip_.bottom) - 1;
    const long cmin = xmajor ? clip_.top : clip_.left, cmax = (xmajor ? clip_.bottom : clip_.right) - 1;
    // A zero-length piece gets inv = 0, so every distance is taken from a and the piece becomes a
    // round dot.
    const double inv = len2 > 0 ? 1 / len2 : 0;
    // Only rows or columns inside both the piece's box and the clip are scanned.
    for (long u = std::max(lo, amin); u <= std::min(hi, amax); ++u) {
      // Where the piece's centre line crosses this row or column, kept within the piece.
      double centre;
      // Past the piece's ends the centre stays at the nearer end point, so the span scanned there
      // still covers the round cap.
      if (xmajor)
        centre = dx == 0 ? a.y : a.y + std::clamp((u - a.x) / dx, 0.0, 1.0) * dy;
      else
        centre = dy == 0 ? a.x : a.x + std::clamp((u - a.y) / dy, 0.0, 1.0) * dx;
      // The span across is cut to the clip before any pixel is tested.
      long v0 = std::max(long(std::ceil(centre - reach)), cmin);
      long v1 = std::min(long(std::floor(centre + reach)), cmax);
      if (v0 > v1) continue;
      for (long v = v0; v <= v1; ++v) {
        double px = xmajor ? u : v, py = xmajor ? v : u;
        double tt = std::clamp(((px - a.x) * dx + (py - a.y) * dy) * inv, 0.0, 1.0);
        double ex = px - (a.x + tt * dx), ey = py - (a.y + tt * dy);
        double d2 = ex * ex + ey * ey;
        if (d2 >= outer2) continue;
        // Pixels within inner are full; the rest fall off with distance, and the next lines keep
        // the value within 1 to 255.
        int k = d2 <= inner2 ? 255 : int((outer - std::sqrt(d2)) * 255 + 0.5);
        if (k <= 0) continue;
        if (k > 255) k = 255;
        int mx = int((xmajor ? u : v) - clip_.left), my = int((xmajor ? v : u) - clip_.top);
        std::uint8_t &m = mask[std::size_t(my) * std::size_t(mw) + std::size_t(mx)];
        if (k > m) m = std::uint8_t(k);
      }
      // Grows the box of mask pixels scanned, so the blending pass below visits only that area.
      int c0 = int(v0 - (xmajor ? clip_.top : clip_.left)), c1 = int(v1 - (xmajor ? clip_.top : clip_.left));
      int along = int(u - (xmajor ? clip_.left : clip_.top));
      if (xmajor) {
        bx0 = std::min(bx0, along);
        bx1 = std::max(bx1, along);
        by0 = std::min(by0, c0);
        by1 = std::max(by1, c1);
      } else {
        by0 = std::min(by0, along);
        by1 = std::max(by1, along);
        bx0 = std::min(bx0, c0);
        bx1 = std::max(bx1, c1);
      }
    }
  };

  // The path, flattened; each subpath's pieces from its own points.
  std::vector<Pointf> flat;
  Pointf start{}, at{};
  bool open = false;
  for (const Pathcmd &cmd : impl_->path) {
    switch (cmd.kind) {
      case Pathcmd::move:
        start = at = cmd.p[0];
        // A move to a non-finite point leaves the subpath closed until the next move.
        open = finite(at.x) && finite(at.y);
        break;
      case Pathcmd::line:
        // A non-finite line point is skipped and the current point stays where it was.
        if (!open || !finite(cmd.p[0].x) || !finite(cmd.p[0].y)) break;
        piece(at, cmd.p[0]);
        at = cmd.p[0];
        break;
      case Pathcmd::curve: {
        if (!open) break;
        bool ok = true;
        for (const Pointf &q : cmd.p) ok = ok && finite(q.x) && finite(q.y);
        if (!ok) break;
        // Curves are flattened from the current point and stroked as a chain of pieces.
        flattencubic(at, cmd.p[0], cmd.p[1], cmd.p[2], flat);
        for (std::size_t k = 1; k < flat.size(); ++k) piece(flat[k - 1], flat[k]);
        at = cmd.p[2];
        break;
      }
      case Pathcmd::close:
        // Closing adds a piece back to the subpath's start, which becomes the current point.
        if (open) piece(at, start);
        at = start;
        break;
    }
  }
  // Nothing was scanned, so the pixels are left untouched and topixels is not called.
  if (bx1 < 0) return;
  topixels();
  for (int y = by0; y <= by1; ++y) {
    auto *row = reinterpret_cast<std::uint32_t *>(impl_->data + std::size_t(y + clip_.top) * impl_->stride) +
                clip_.left;
    const std::uint8_t *mrow = mask.data() + std::size_t(y) * std::size_t(mw);
    // Each covered mask value becomes the alpha of the stroke colour, blended over the pixel.
    for (int x = bx0; x <= bx1; ++x)
      if (mrow[x]) blendover(row + x, pixelword(pathstroke_, mrow[x]));
  }
}

// The path is replayed into the context, not stroked directly, so the fill is antialiased by
// Cairo.
void Canvas::fillpath() {
  if (!impl_->cr || clip_.empty()) return;
  flushstroke();
  tolibrary();
  cairo_t *cr = impl_->cr;
  if (buildpath(cr, impl_->path)) {
    setsource(cr, pathfill_);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
  }
  // Clears any partial path left by a failed build, which would otherwise be stroked with later
  // queued lines.
  cairo_new_path(cr);
}

// ---- Free functions --------------------------------------------------------------------------

void flattencubic(Pointf p0, Pointf p1, Pointf p2, Pointf p3, std::vector<Pointf> &out) {
  // The output vector is cleared first, so callers can reuse one buffer.
  out.clear();
  // Uniform steps deviate from the curve by at most 3/4 d / n^2, d being the larger second
  // difference of the control points; n keeps that within a quarter pixel.
  double d1 = std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y);
  double d2 = std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y);
  double d = std::max(d1, d2);
  int n = 1;
  // Needs n squared of at least 3d: d = 12 gives n = 6, and the deviation is 0.75 * 12 / 36 =
  // 0.25; a non-finite or zero d leaves a single straight chord.
  if (finite(d) && d > 0) n = int(std::clamp(std::ceil(std::sqrt(3.0 * d)), 1.0, 4096.0));
  out.reserve(std::size_t(n) + 1);
  out.push_back(p0);
  // Inner points come from the Bernstein form at even steps of t; the ends are pushed exactly,
  // giving n + 1 points.
  for (int k = 1; k < n; ++k) {
    double t = double(k) / n, u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
    out.push_back({a * p0.x + b * p1.x + c * p2.x + e * p3.x, a * p0.y + b * p1.y + c * p2.y + e * p3.y});
  }
  // The end point is pushed as given, so consecutive curves join without a gap.
  out.push_back(p3);
}

// The part covers the whole scaled size, so the result is the full scaled copy.
Bitmap resample(const Bitmap &src, int width, int height, Resample mode) {
  return resamplepart(src, width, height, ui::Rect{0, 0, width, height}, mode);
}

Bitmap resamplepart(const Bitmap &src, int width, int height, const ui::Rect &part, Resample mode) {
  // Created white and opaque, so any area the scaled copy does not reach stays white.
  Bitmap dst(part.width(), part.height());
  // Bad sizes or an empty source return the white bitmap, or an empty one when the part is empty.
  if (dst.empty() || src.empty() || width <= 0 || height <= 0) return dst;
  auto *target = static_cast<cairo_surface_t *>(dst.surfacehandle());
  cairo_t *cr = cairo_create(target);
  cairo_pattern_t *pat =
      cairo_pattern_create_for_surface(static_cast<cairo_surface_t *>(src.surfacehandle()));
  // Pixel (x, y) of the part is pixel (x + left, y + top) of the scaled copy.
  cairo_matrix_t m;
  // Translate applies before scale: with a source 100 wide scaled to 200 and a part starting at
  // left 50, pixel 0 samples source x 25.
  cairo_matrix_init_scale(&m, double(src.width()) / width, double(src.height()) / height);
  cairo_matrix_translate(&m, part.left, part.top);
  cairo_pattern_set_matrix(pat, &m);
  // Padding repeats edge pixels, so sampling at the border does not fade towards transparency.
  cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
  // Nearest-pixel sampling for simplestretch, Cairo's best filter otherwise.
  cairo_pattern_set_filter(pat, mode == Resample::simplestretch ? CAIRO_FILTER_NEAREST
                                                                : CAIRO_FILTER_BEST);
  cairo_set_source(cr, pat);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // The rectangle covers the whole scaled copy in target space; the target's bounds cut it to the
  // part.
  cairo_rectangle(cr, -part.left, -part.top, width, height);
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
  cairo_destroy(cr);
  // Flushed so the pixels are in memory before the bitmap is returned.
  cairo_surface_flush(target);
  return dst;
}

}  // namespace draw
