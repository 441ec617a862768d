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
// The grey level of a pixel, 0..255: its channels taken to linear light (the sRGB curve) and
// weighted 306, 601 and 117 (red, green, blue) over 1024, rounded down. A mid grey
// (128, 128, 128) is 55: the level measures light, not the channel values.
int greyvalue(Pixel p);

// A pixel as the 32-bit word the bitmap's rows hold (0xAARRGGBB in machine order) and back.
constexpr std::uint32_t pixelword(Pixel p) {
  return std::uint32_t(p.blue) | (std::uint32_t(p.green) << 8) | (std::uint32_t(p.red) << 16) |
         (std::uint32_t(p.alpha) << 24);
}
constexpr Pixel wordpixel(std::uint32_t w) {
  return Pixel{std::uint8_t(w), std::uint8_t(w >> 8), std::uint8_t(w >> 16), std::uint8_t(w >> 24)};
}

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

  // Whole rows, for work over every pixel: row y holds width() words as pixelword gives them
  // (colour premultiplied by alpha); nullptr for a row outside or an empty bitmap. Reading
  // first lets pending library drawing finish; after writing through row(), call changed()
  // so later library drawing sees the new pixels.
  const std::uint32_t *row(int y) const;
  std::uint32_t *row(int y);
  void changed();

  // For the window layer: the image surface behind the bitmap (nullptr when empty).
  void *surfacehandle() const { return surface_; }

 private:
  void release();
  void *surface_ = nullptr;  // cairo_surface_t
  int width_ = 0, height_ = 0;
};

}  // namespace draw
