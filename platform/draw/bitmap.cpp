/*
 * Wraps a Cairo ARGB32 image surface as a bitmap that can be moved but not copied; setsize frees
 * any old surface, makes a new one and clears it to opaque white. Each drawing call (fillrect,
 * line, textout, draw) opens a short-lived Cairo context on the surface and destroys it on return,
 * so no context outlives a call. Direct access goes through row(), which flushes the surface
 * before handing out its memory. Writers then mark the surface dirty, as setpixel does itself, so
 * later Cairo drawing sees the new pixels. An empty bitmap holds a null surface and zero size, and
 * every drawing call returns at once on it.
 */
#include "platform/draw/bitmap.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <utility>

namespace draw {
namespace {

// Turns the opaque handle kept in the header back into the Cairo surface type.
cairo_surface_t *surf(void *s) { return static_cast<cairo_surface_t *>(s); }

// Scales each 0..255 channel to Cairo's 0..1 range with full alpha, so red 255 becomes 1.0.
void setsource(cairo_t *cr, ui::Colour c) {
  cairo_set_source_rgb(cr, ui::redof(c) / 255.0, ui::greenof(c) / 255.0, ui::blueof(c) / 255.0);
}

// A drawing context over the bitmap. Direct pixel access flushes the surface before reading
// and marks it dirty after writing, so it and Cairo drawing see each other's work.
class Context {
 public:
  // Each caller here checks surface_ first, so a context is only ever made on a real surface.
  explicit Context(void *s) : cr_(cairo_create(surf(s))) {}
  ~Context() { cairo_destroy(cr_); }
  Context(const Context &) = delete;
  Context &operator=(const Context &) = delete;
  cairo_t *get() const { return cr_; }

 private:
  // Owned by this object: made in the constructor and destroyed in the destructor, which is why
  // copying is deleted.
  cairo_t *cr_;
};

}  // namespace

Bitmap::Bitmap() = default;

Bitmap::Bitmap(int width, int height) { setsize(width, height); }

Bitmap::~Bitmap() { release(); }

// The moved-from bitmap is left empty with a null surface, so its destructor frees nothing.
Bitmap::Bitmap(Bitmap &&o) noexcept
    : surface_(std::exchange(o.surface_, nullptr)),
      width_(std::exchange(o.width_, 0)),
      height_(std::exchange(o.height_, 0)) {}

Bitmap &Bitmap::operator=(Bitmap &&o) noexcept {
  // Without the self check, release() would destroy the surface and then take back the null it had
  // just stored.
  if (this != &o) {
    release();
    surface_ = std::exchange(o.surface_, nullptr);
    width_ = std::exchange(o.width_, 0);
    height_ = std::exchange(o.height_, 0);
  }
  return *this;
}

// Size is zeroed together with the surface so empty() and the surface checks in the drawing calls
// agree.
void Bitmap::release() {
  if (surface_) cairo_surface_destroy(surf(surface_));
  surface_ = nullptr;
  width_ = height_ = 0;
}

void Bitmap::setsize(int width, int height) {
  // Releasing first means a rejected or failed size leaves an empty bitmap rather than the old
  // one.
  release();
  // Cairo refuses image surfaces above 32767 pixels a side.
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return;
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Cairo reports failure through an error surface that must still be destroyed; the bitmap is
  // already empty when bad_alloc is thrown.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    throw std::bad_alloc();
  }
  surface_ = s;
  width_ = width;
  height_ = height;
  // fill uses the SOURCE operator with an opaque colour, so alpha becomes 255 everywhere as well.
  fill(0xFFFFFF);
}

// ARGB32 rows are native-endian 32-bit words, each row starting 4-byte aligned.
const std::uint32_t *Bitmap::row(int y) const {
  // Only y is checked here; callers that index the row check x themselves.
  if (!surface_ || y < 0 || y >= height_) return nullptr;
  // Pending Cairo drawing has to reach memory before the caller reads it.
  cairo_surface_flush(surf(surface_));
  const unsigned char *data = cairo_image_surface_get_data(surf(surface_));
  int stride = cairo_image_surface_get_stride(surf(surface_));
  // The stride can exceed width * 4, and the size_t product avoids int overflow: row 30000 at
  // stride 131068 is past 3.9 billion bytes.
  return reinterpret_cast<const std::uint32_t *>(data + std::size_t(y) * std::size_t(stride));
}

std::uint32_t *Bitmap::row(int y) {
  // The non-const form hands out the same memory for writing; the caller must call changed()
  // afterwards.
  return const_cast<std::uint32_t *>(std::as_const(*this).row(y));
}

void Bitmap::changed() {
  if (surface_) cairo_surface_mark_dirty(surf(surface_));
}

Pixel Bitmap::pixel(int x, int y) const {
  // row() checks y, so only x is tested here.
  if (x < 0 || x >= width_) return Pixel{};
  const std::uint32_t *r = row(y);
  return r ? wordpixel(r[x]) : Pixel{};
}

void Bitmap::setpixel(int x, int y, Pixel p) {
  if (x < 0 || x >= width_) return;
  std::uint32_t *r = row(y);
  if (!r) return;
  r[x] = pixelword(p);
  // Marks just this one pixel dirty rather than the whole surface.
  cairo_surface_mark_dirty_rectangle(surf(surface_), x, y, 1, 1);
}

// Weights add to 1024, so white (255, 255, 255) gives 255, and pure red gives 306 * 255 / 1024 =
// 76.
int greyvalue(Pixel p) {
  // The sRGB curve, once: channel value to linear light on the same 0..255 scale.
  static const std::array<int, 256> linear = [] {
    std::array<int, 256> t{};
    for (int v = 0; v < 256; ++v) {
      double c = v / 255.0;
      // Values up to 0.04045 lie on the straight segment of the sRGB curve; those above it lie on
      // the power segment.
      double l = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
      t[std::size_t(v)] = int(std::lround(l * 255.0));
    }
    return t;
  }();
  // Integer division rounds down; the table is filled once, on the first call.
  return (306 * linear[p.red] + 601 * linear[p.green] + 117 * linear[p.blue]) / 1024;
}

void Bitmap::fill(ui::Colour c) { fillrect(ui::Rect{0, 0, width_, height_}, c); }

void Bitmap::fillrect(const ui::Rect &r, ui::Colour c) {
  if (!surface_ || r.empty()) return;
  Context cr(surface_);
  // SOURCE replaces the pixels, alpha included, instead of blending over them.
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  setsource(cr.get(), c);
  cairo_rectangle(cr.get(), r.left, r.top, r.width(), r.height());
  cairo_fill(cr.get());
}

void Bitmap::line(int x1, int y1, int x2, int y2, ui::Colour c, bool antialias) {
  if (!surface_) return;
  Context cr(surface_);
  // With NONE, a line hits only whole pixels; DEFAULT lets Cairo shade the edge pixels.
  cairo_set_antialias(cr.get(), antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  setsource(cr.get(), c);
  cairo_set_line_width(cr.get(), 1.0);
  // Square caps extend each end by half a pixel, so after the centre shift the line from (0, 0) to
  // (3, 0) covers x 0 to 4, pixels 0 to 3.
  cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_SQUARE);
  // Pixel centres, so a 1-pixel line covers whole pixels.
  cairo_move_to(cr.get(), x1 + 0.5, y1 + 0.5);
  cairo_line_to(cr.get(), x2 + 0.5, y2 + 0.5);
  cairo_stroke(cr.get());
}

void Bitmap::textout(int x, int y, const std::string &text, const Font &font, ui::Colour c) {
  if (!surface_ || text.empty()) return;
  Context cr(surface_);
  PangoLayout *layout = pango_cairo_create_layout(cr.get());
  PangoFontDescription *desc = pango_font_description_new();
  pango_font_description_set_family(desc, font.name.c_str());
  // Heights below 1 are raised to 1; Pango takes absolute sizes in its own units, PANGO_SCALE per
  // pixel.
  pango_font_description_set_absolute_size(desc, std::max(1, font.height) * PANGO_SCALE);
  pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, desc);
  cairo_font_options_t *opts = cairo_font_options_create();
  cairo_font_options_set_antialias(opts, font.antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), opts);
  // Needed after changing the font options so the layout is measured again with them.
  pango_layout_context_changed(layout);
  // Text that is not valid UTF-8 is shown as Latin-1.
  if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) {
    pango_layout_set_text(layout, text.data(), int(text.size()));
  } else {
    gchar *u = g_convert(text.data(), gssize(text.size()), "UTF-8", "ISO-8859-1", nullptr,
                         nullptr, nullptr);
    // If conversion fails, no text is set and the layout draws nothing.
    if (u) pango_layout_set_text(layout, u, -1);
    g_free(u);
  }
  setsource(cr.get(), c);
  // The current point becomes the top-left corner of the layout as Pango draws it.
  cairo_move_to(cr.get(), x, y);
  pango_cairo_show_layout(cr.get(), layout);
  cairo_font_options_destroy(opts);
  pango_font_description_free(desc);
  g_object_unref(layout);
}

void Bitmap::draw(int x, int y, const Bitmap &src) {
  // Drawing a bitmap onto itself is refused, since the surface would be both source and target.
  if (!surface_ || !src.surface_ || &src == this) return;
  Context cr(surface_);
  // SOURCE copies src's alpha as well; the rectangle limits the copy to src's own area.
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr.get(), surf(src.surface_), x, y);
  cairo_rectangle(cr.get(), x, y, src.width_, src.height_);
  cairo_fill(cr.get());
}

}  // namespace draw
