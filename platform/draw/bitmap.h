// Off-screen 32-bit drawing bitmaps. Every view the editor draws itself is drawn into one of
// these and then copied opaquely onto its control (ui::Canvas::draw). No display is needed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/types.h"

namespace draw {

// One pixel as it stands in memory: blue, green, red, alpha (premultiplied by alpha).
struct Pixel {
  std::uint8_t blue = 0, green = 0, red = 0, alpha = 0;
  friend constexpr bool operator==(const Pixel &, const Pixel &) = default;
};
static_assert(sizeof(Pixel) == 4);

// A system colour (0x00BBGGRR) as an opaque pixel.
constexpr Pixel colourtopixel(ui::Colour c) {
  return Pixel{std::uint8_t(ui::blueof(c)), std::uint8_t(ui::greenof(c)),
               std::uint8_t(ui::redof(c)), 255};
}
// The grey level of a pixel (the mean of its three channels, rounded down).
constexpr int greyvalue(Pixel p) { return (p.red + p.green + p.blue) / 3; }

struct Font {
  std::string name = "Sans";
  int height = 12;  // pixels
  bool bold = false;
  bool antialias = true;
};

class Bitmap {
 public:
  Bitmap();
  Bitmap(int width, int height);  // cleared to opaque white
  ~Bitmap();
  Bitmap(Bitmap &&) noexcept;
  Bitmap &operator=(Bitmap &&) noexcept;
  Bitmap(const Bitmap &) = delete;
  Bitmap &operator=(const Bitmap &) = delete;

  // Sizes below 1 leave an empty bitmap; every drawing call on an empty bitmap does nothing.
  void setsize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }

  // Pixels outside the bitmap read as fully transparent and are never written.
  Pixel pixel(int x, int y) const;
  void setpixel(int x, int y, Pixel p);

  void fill(ui::Colour c);
  void fillrect(const ui::Rect &r, ui::Colour c);
  // A 1-pixel line from (x1, y1) to (x2, y2); aliased lines hit whole pixels.
  void line(int x1, int y1, int x2, int y2, ui::Colour c, bool antialias = false);
  void textout(int x, int y, const std::string &text, const Font &font, ui::Colour c);
  // Copies src with its top-left corner at (x, y), opaquely.
  void draw(int x, int y, const Bitmap &src);

  // For the window layer: the image surface behind the bitmap (nullptr when empty).
  void *surfacehandle() const { return surface_; }

 private:
  void release();
  void *surface_ = nullptr;  // cairo_surface_t
  int width_ = 0, height_ = 0;
};

}  // namespace draw
