#include "platform/draw/picture.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstring>

namespace draw {
namespace {

// The decoder for the file's kind, from its first bytes; nullptr for any other kind.
const char *picturekind(const unsigned char *head, std::size_t n) {
  auto starts = [&](const char *magic, std::size_t len) {
    return n >= len && std::memcmp(head, magic, len) == 0;
  };
  if (starts("\x89PNG\r\n\x1A\n", 8)) return "png";
  if (starts("\xFF\xD8\xFF", 3)) return "jpeg";
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return "gif";
  if (starts("BM", 2)) return "bmp";
  return nullptr;
}

// A BMP's file header names where its pixels start, its info header how long it is and, for a
// picture of 8 bits or fewer a pixel, how many colours its palette holds; the decoder makes room
// for all three before it looks further. Sizes that reach past the file are damage, refused
// before the decoder reserves gigabytes for them.
constexpr std::size_t bmpheadbytes = 54;  // the file header and a 40-byte info header

bool bmpsizesfit(const unsigned char *head, std::size_t n, std::uint64_t filesize) {
  if (n < 18) return false;
  auto word = [&](std::size_t at) {
    return std::uint32_t(head[at]) | (std::uint32_t(head[at + 1]) << 8) |
           (std::uint32_t(head[at + 2]) << 16) | (std::uint32_t(head[at + 3]) << 24);
  };
  const std::uint64_t pixelsat = word(10), infosize = word(14);
  if (pixelsat > filesize || 14 + infosize > filesize) return false;
  // The palette follows the info header: entries of 3 bytes after the old 12-byte header, of 4
  // after the longer ones, as many as the colour count says (0: all the bit depth can index).
  std::uint64_t bits = 0, colours = 0, entry = 4;
  if (infosize == 12) {
    if (n < 26) return false;
    bits = std::uint64_t(head[24]) | (std::uint64_t(head[25]) << 8);
    entry = 3;
  } else {
    if (n < 30) return false;
    bits = std::uint64_t(head[28]) | (std::uint64_t(head[29]) << 8);
    if (infosize >= 36) {
      if (n < 50) return false;
      colours = word(46);
    }
  }
  if (bits > 8) return true;  // no palette (a colour count there is only advice)
  if (colours == 0) colours = std::uint64_t(1) << bits;
  return 14 + infosize + colours * entry <= filesize;
}

struct Sizecheck {
  bool refused = false;
  std::int64_t rowsdecoded = 0;  // sum of the heights of the areas the decoder reported done
};

// Called by the decoder with the header's size, before it makes room for the pixels: a size
// out of bounds is set to 0 by 0, which makes the decoder stop without decoding.
void onsizeprepared(GdkPixbufLoader *loader, int width, int height, gpointer data) {
  auto *check = static_cast<Sizecheck *>(data);
  if (width <= 0 || height <= 0 || width > maxpictureside || height > maxpictureside ||
      std::int64_t(width) * height > maxpicturepixels) {
    check->refused = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);
  }
}

void onareaupdated(GdkPixbufLoader *, int, int, int, int height, gpointer data) {
  static_cast<Sizecheck *>(data)->rowsdecoded += height;
}

struct Fileclose {
  void operator()(std::FILE *f) const { std::fclose(f); }
};

// Feeds the whole file to the loader; false when reading or decoding failed. The loader is
// closed in every case, as it must be before it goes.
bool decode(std::FILE *f, GdkPixbufLoader *loader, const unsigned char *head, std::size_t headlen,
            const Sizecheck &check) {
  bool ok = gdk_pixbuf_loader_write(loader, head, headlen, nullptr);
  std::array<unsigned char, 65536> buf;
  while (ok && !check.refused) {
    std::size_t n = std::fread(buf.data(), 1, buf.size(), f);
    if (n > 0) ok = gdk_pixbuf_loader_write(loader, buf.data(), n, nullptr);
    if (n < buf.size()) {
      ok = ok && !std::ferror(f);
      break;
    }
  }
  bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  return ok && closed && !check.refused;
}

// The decoded pixels over white into a new opaque bitmap; nullptr for a layout not expected.
std::unique_ptr<Bitmap> overwhite(GdkPixbuf *pb) {
  int w = gdk_pixbuf_get_width(pb), h = gdk_pixbuf_get_height(pb);
  int channels = gdk_pixbuf_get_n_channels(pb);
  bool alpha = gdk_pixbuf_get_has_alpha(pb);
  if (w <= 0 || h <= 0 || w > maxpictureside || h > maxpictureside ||
      std::int64_t(w) * h > maxpicturepixels ||
      gdk_pixbuf_get_colorspace(pb) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pb) != 8 || channels != (alpha ? 4 : 3))
    return nullptr;
  int stride = gdk_pixbuf_get_rowstride(pb);
  const guchar *pixels = gdk_pixbuf_read_pixels(pb);
  auto out = std::make_unique<Bitmap>(w, h);
  if (out->empty() || !pixels || stride < w * channels) return nullptr;
  for (int y = 0; y < h; ++y) {
    const guchar *s = pixels + std::size_t(y) * std::size_t(stride);
    std::uint32_t *d = out->row(y);
    for (int x = 0; x < w; ++x, s += channels) {
      int a = alpha ? s[3] : 255;
      auto over = [a](int c) { return std::uint8_t((c * a + 255 * (255 - a) + 127) / 255); };
      d[x] = pixelword(Pixel{over(s[2]), over(s[1]), over(s[0]), 255});
    }
  }
  out->changed();
  return out;
}

}  // namespace

std::unique_ptr<Bitmap> loadpicture(const std::string &path) {
  std::unique_ptr<std::FILE, Fileclose> f(std::fopen(path.c_str(), "rb"));
  if (!f) return nullptr;
  unsigned char head[bmpheadbytes];
  std::size_t headlen = std::fread(head, 1, sizeof head, f.get());
  const char *kind = picturekind(head, headlen);
  if (!kind) return nullptr;
  struct stat st {};
  if (::fstat(fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  if (std::strcmp(kind, "bmp") == 0 && !bmpsizesfit(head, headlen, std::uint64_t(st.st_size)))
    return nullptr;
  GdkPixbufLoader *loader = gdk_pixbuf_loader_new_with_type(kind, nullptr);
  if (!loader) return nullptr;
  Sizecheck check;
  g_signal_connect(loader, "size-prepared", G_CALLBACK(onsizeprepared), &check);
  g_signal_connect(loader, "area-updated", G_CALLBACK(onareaupdated), &check);
  std::unique_ptr<Bitmap> out;
  if (decode(f.get(), loader, head, headlen, check)) {
    GdkPixbuf *pb = gdk_pixbuf_loader_get_pixbuf(loader);
    // The BMP and JPEG decoders accept a file that ends early and leave the rows they never
    // reached black or grey; such a picture is refused like any other damaged one. (The PNG
    // and GIF decoders report it themselves, and a GIF frame may rightly cover less.)
    bool rowsmissing =
        pb && std::strcmp(kind, "gif") != 0 && check.rowsdecoded < gdk_pixbuf_get_height(pb);
    if (pb && !rowsmissing) out = overwhite(pb);
  }
  g_object_unref(loader);
  return out;
}

}  // namespace draw
