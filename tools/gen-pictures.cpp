// Writes the small pictures the picture-loader tests read (tests/data/pictures) into the folder
// given as the only argument. Built and run by tools/gen-pictures; the outputs are committed.
//
// alpha.png   4 x 2 RGBA: row 0 opaque red, fully transparent, half-transparent black
//             (alpha 128), opaque blue; row 1 opaque green, white at alpha 0, black at alpha
//             64, opaque (10, 20, 30).
// rgb.bmp     3 x 2, 24-bit: row 0 red, green, blue; row 1 black, white, (200, 100, 50).
// halves.jpg  16 x 16: the left half black, the right half white (quality 95).
// tiny.gif    3 x 2, four colours, index 3 transparent: row 0 red, green, transparent; row 1
//             blue, red, green.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void fail(const std::string &what) {
  std::fprintf(stderr, "gen-pictures: %s\n", what.c_str());
  std::exit(1);
}

void save(GdkPixbuf *pb, const std::string &path, const char *type, const char *key = nullptr,
          const char *value = nullptr) {
  GError *err = nullptr;
  if (!gdk_pixbuf_save(pb, path.c_str(), type, &err, key, value, nullptr))
    fail(path + ": " + (err ? err->message : "not saved"));
  g_object_unref(pb);
}

GdkPixbuf *picture(int w, int h, bool alpha, const std::vector<std::vector<int>> &px) {
  GdkPixbuf *pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, w, h);
  int n = alpha ? 4 : 3, stride = gdk_pixbuf_get_rowstride(pb);
  guchar *d = gdk_pixbuf_get_pixels(pb);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < n; ++k) d[y * stride + x * n + k] = guchar(px[std::size_t(y * w + x)][std::size_t(k)]);
  return pb;
}

// A GIF whose LZW stream is a clear code before every two pixels, so the code size stays at
// three bits and no table entry is ever used.
void writegif(const std::string &path) {
  std::vector<unsigned char> g = {'G', 'I', 'F', '8', '9', 'a', 3, 0, 2, 0, 0xF1, 0, 0,
                                  255, 0, 0,   0, 255, 0,   0, 0, 255,   0, 0, 0,
                                  0x21, 0xF9, 4, 0x01, 0, 0, 3, 0,
                                  0x2C, 0, 0, 0, 0, 3, 0, 2, 0, 0, 2};
  const int pixels[6] = {0, 1, 3, 2, 0, 1};
  std::vector<int> codes;
  for (int i = 0; i < 6; i += 2) {
    codes.push_back(4);
    codes.push_back(pixels[i]);
    codes.push_back(pixels[i + 1]);
  }
  codes.push_back(5);
  std::vector<unsigned char> data;
  unsigned bits = 0, nbits = 0;
  for (int c : codes) {
    bits |= unsigned(c) << nbits;
    nbits += 3;
    while (nbits >= 8) {
      data.push_back(static_cast<unsigned char>(bits & 0xFF));
      bits >>= 8;
      nbits -= 8;
    }
  }
  if (nbits) data.push_back(static_cast<unsigned char>(bits));
  g.push_back(static_cast<unsigned char>(data.size()));
  g.insert(g.end(), data.begin(), data.end());
  g.push_back(0);
  g.push_back(0x3B);
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(g.data(), 1, g.size(), f) != g.size() || std::fclose(f) != 0) fail(path);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) fail("usage: gen-pictures FOLDER");
  std::string dir = argv[1];
  save(picture(4, 2, true,
               {{255, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 0, 128}, {0, 0, 255, 255},
                {0, 255, 0, 255}, {255, 255, 255, 0}, {0, 0, 0, 64}, {10, 20, 30, 255}}),
       dir + "/alpha.png", "png");
  save(picture(3, 2, false,
               {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}, {255, 255, 255}, {200, 100, 50}}),
       dir + "/rgb.bmp", "bmp");
  std::vector<std::vector<int>> halves;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) halves.push_back(x < 8 ? std::vector<int>{0, 0, 0} : std::vector<int>{255, 255, 255});
  save(picture(16, 16, false, halves), dir + "/halves.jpg", "jpeg", "quality", "95");
  writegif(dir + "/tiny.gif");
  return 0;
}
