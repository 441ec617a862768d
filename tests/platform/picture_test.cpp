// Pictures from files: the four kinds, transparency over white, and files that must give
// nothing (damaged, empty, of another kind, or claiming a size beyond the limits or the file).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pictures.h"
#include "platform/draw/picture.h"
#include "testsupport.h"

using draw::Pixel;

namespace {

std::string picturefile(const std::string &name) { return testdatadir() + "/pictures/" + name; }

std::string filebytes(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

Pixel rgb(int r, int g, int b) { return Pixel{std::uint8_t(b), std::uint8_t(g), std::uint8_t(r), 255}; }

std::uint32_t crc32(const std::string &s, std::size_t from, std::size_t to) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = from; i < to; ++i) {
    c ^= std::uint8_t(s[i]);
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// A copy of a PNG whose header claims w x h, its checksum made right so the decoder believes it.
std::string pngclaiming(std::string png, std::uint32_t w, std::uint32_t h) {
  for (int k = 0; k < 4; ++k) {
    png[std::size_t(16 + k)] = char((w >> (24 - 8 * k)) & 0xFF);
    png[std::size_t(20 + k)] = char((h >> (24 - 8 * k)) & 0xFF);
  }
  std::uint32_t c = crc32(png, 12, 29);
  for (int k = 0; k < 4; ++k) png[std::size_t(29 + k)] = char((c >> (24 - 8 * k)) & 0xFF);
  return png;
}

}  // namespace

TEST(Picture, EachKindLoadsWithTransparencyOverWhite) {
  struct Case {
    const char *file;
    int w, h;
    std::vector<Pixel> pixels;  // row by row
  };
  const Pixel white = rgb(255, 255, 255);
  const Case cases[] = {
      // Half-transparent black keeps its grey: (255 * 127) / 255 and (255 * 191) / 255.
      {"alpha.png", 4, 2,
       {rgb(255, 0, 0), white, rgb(127, 127, 127), rgb(0, 0, 255), rgb(0, 255, 0), white,
        rgb(191, 191, 191), rgb(10, 20, 30)}},
      // Stored bottom-up: the first row read is the picture's top.
      {"rgb.bmp", 3, 2,
       {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(0, 0, 0), white, rgb(200, 100, 50)}},
      {"tiny.gif", 3, 2,
       {rgb(255, 0, 0), rgb(0, 255, 0), white, rgb(0, 0, 255), rgb(255, 0, 0), rgb(0, 255, 0)}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    auto pic = draw::loadpicture(picturefile(c.file));
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->width(), c.w);
    ASSERT_EQ(pic->height(), c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        EXPECT_EQ(pic->pixel(x, y), c.pixels[std::size_t(y * c.w + x)]) << x << "," << y;
  }

  // JPEG is lossy: away from the edge between the halves the colours hold.
  auto jpg = draw::loadpicture(picturefile("halves.jpg"));
  ASSERT_TRUE(jpg);
  ASSERT_EQ(jpg->width(), 16);
  ASSERT_EQ(jpg->height(), 16);
  for (int y = 0; y < 16; y += 5)
    for (int x : {0, 3, 12, 15}) {
      Pixel p = jpg->pixel(x, y);
      EXPECT_EQ(p.alpha, 255);
      EXPECT_NEAR(p.red, x < 8 ? 0 : 255, 8) << x << "," << y;
      EXPECT_NEAR(p.blue, x < 8 ? 0 : 255, 8) << x << "," << y;
    }
}

TEST(Picture, KindComesFromTheBytesNotTheName) {
  TempTree tree;
  tree.write("picture.bmp", filebytes(picturefile("alpha.png")));
  auto pic = draw::loadpicture(tree.file("picture.bmp"));
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->width(), 4);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORN_HAS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VORN_HAS_ASAN 1
#endif

#ifdef VORN_HAS_ASAN
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *,
                                                                  std::size_t),
                                                         void (*)(const volatile void *));
namespace {
std::size_t largestallocation = 0;
void notemalloc(const volatile void *, std::size_t size) {
  if (size > largestallocation) largestallocation = size;
}
void notefree(const volatile void *) {}
}  // namespace
#endif

namespace {
// A figure of this process's memory from /proc/self/status, in kB (-1 when missing).
long statuskb(const char *field) {
  std::FILE *f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  const std::size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') kb = std::atol(line + n + 1);
  std::fclose(f);
  return kb;
}

// The most address space, in bytes, loading the file reserved at once on top of what the process
// held: loaded in a child, whose peak starts at its size when it is forked. Reserved, not
// touched: a decoder making room for gigabytes it never fills shows here, with or without a
// sanitizer. -1 when it cannot be measured.
long long reservedwhileloading(const std::string &path) {
  int pipefd[2];
  if (::pipe(pipefd) != 0) return -1;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::close(pipefd[0]);
    const long before = statuskb("VmSize");
    draw::loadpicture(path);
    const long long grew = (statuskb("VmPeak") - before) * 1024LL;
    const bool wrote = ::write(pipefd[1], &grew, sizeof grew) == ssize_t(sizeof grew);
    ::_exit(wrote && before > 0 ? 0 : 1);
  }
  ::close(pipefd[1]);
  long long grew = -1;
  if (::read(pipefd[0], &grew, sizeof grew) != ssize_t(sizeof grew)) grew = -1;
  ::close(pipefd[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? grew : -1;
}

// The file gives no picture, and loading it reserves no more memory than a small file could
// fill (where the sanitizer lets us watch the allocator, no request for more either).
void expectrefused(const std::string &path, const std::string &name) {
#ifdef VORN_HAS_ASAN
  largestallocation = 0;
  __sanitizer_install_malloc_and_free_hooks(notemalloc, notefree);
#endif
  EXPECT_FALSE(draw::loadpicture(path)) << name;
#ifdef VORN_HAS_ASAN
  __sanitizer_install_malloc_and_free_hooks(nullptr, nullptr);
  EXPECT_LT(largestallocation, std::size_t(4) << 20) << name;
#endif
  const long long reserved = reservedwhileloading(path);
  EXPECT_GE(reserved, 0) << name << ": not measured";
  EXPECT_LT(reserved, 64LL << 20) << name;
}
}  // namespace

TEST(Picture, DamagedEmptyOrOversizedFilesGiveNothing) {
  const std::string png = filebytes(picturefile("alpha.png"));
  ASSERT_GT(png.size(), 40u);
  std::string gifhuge = "GIF89a";
  gifhuge += std::string("\x30\x75\x30\x75\x00\x00\x00", 7);  // 30000 x 30000 screen
  gifhuge += std::string("\x2C\x00\x00\x00\x00\x30\x75\x30\x75\x00\x02\x02\x44\x01\x00\x3B", 16);
  const struct {
    const char *name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "not a picture at all"},
      {"bmp header only", "BM"},
      {"bmp of zero width", bmpbytes(0, 2, [](int, int) { return 0u; })},
      {"bmp of zero height", bmpbytes(3, 0, [](int, int) { return 0u; })},
      {"bmp cut short", bmpbytes(40, 40, [](int, int) { return 0u; }).substr(0, 300)},
      {"png cut short", png.substr(0, 40)},
      {"png claiming 30000 x 30000", pngclaiming(png, 30000, 30000)},
      {"png claiming 40000 x 1", pngclaiming(png, 40000, 1)},
      {"gif claiming 30000 x 30000", gifhuge},
      {"jpeg start only", "\xFF\xD8\xFF"},
  };
  TempTree tree;
  for (const auto &c : cases) {
    tree.write("p", c.bytes);
    expectrefused(tree.file("p"), c.name);
  }
  EXPECT_FALSE(draw::loadpicture(tree.file("missing.png")));
  EXPECT_FALSE(draw::loadpicture(tree.path()));  // a folder
}

// A header whose sizes reach past the file is refused before the decoder makes room for what
// they claim: its pixels' start, its info header's length, its palette's colour count.
TEST(Picture, HeaderSizesPastTheFileReserveNothing) {
  auto setword = [](std::string &s, std::size_t at, std::uint32_t v, int bytes = 4) {
    for (int i = 0; i < bytes; ++i) s[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
  };
  const std::string good = bmpbytes(2, 2, [](int, int) { return 0u; });
  struct Case {
    const char *name;
    std::size_t at;
    std::uint32_t value;
    int bits = 24;
  };
  const Case cases[] = {
      {"info header of 3 GiB", 14, 0xC0000000u},
      {"info header of 2 GiB", 14, 0x80000000u},
      {"pixels 3 GiB on", 10, 0xC0000000u},
      {"pixels 4 GiB on", 10, 0xFFFFFFF0u},
      {"palette of 0xFFFE0000 colours", 46, 0xFFFE0000u, 8},
      {"palette of 0xFFFFFFFF colours", 46, 0xFFFFFFFFu, 4},
  };
  TempTree tree;
  for (const Case &c : cases) {
    std::string bytes = good;
    setword(bytes, c.at, c.value);
    setword(bytes, 28, std::uint32_t(c.bits), 2);
    tree.write("p.bmp", bytes);
    expectrefused(tree.file("p.bmp"), c.name);
  }
  // The header alone, as the picture fuzzer met it: 54 bytes, pixels at its end.
  std::string header = good.substr(0, 54);
  setword(header, 2, 54);
  setword(header, 28, 8, 2);
  setword(header, 46, 0xFFFE0000u);
  tree.write("p.bmp", header);
  expectrefused(tree.file("p.bmp"), "54-byte header");
}

// A palette the file holds is read: 8 bits a pixel with the colours counted, and 1 bit a pixel
// with as many as the depth indexes. After the old 12-byte header the palette has entries of 3
// bytes, always as many as the depth indexes; these files are too short for 4-byte entries (at 4
// and 8 bits) and hold palette bytes where the longer header keeps its colour count.
TEST(Picture, PalettedPicturesLoad) {
  // Pixel rows as palette indexes, one character each ('0' is 0).
  auto bmp = [](int header, int bits, int colours, const std::vector<std::uint32_t> &palette,
                const std::vector<std::string> &rows) {
    std::string s;
    auto put = [&](std::uint32_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
    };
    const int w = int(rows[0].size()), h = int(rows.size());
    const std::size_t rowbytes = ((std::size_t(w) * std::size_t(bits) + 31) / 32) * 4;
    const std::size_t entry = header == 12 ? 3 : 4;
    const std::size_t at = 14 + std::size_t(header) + entry * palette.size(),
                      size = at + rowbytes * std::size_t(h);
    s += "BM";
    put(std::uint32_t(size), 4);
    put(0, 4);
    put(std::uint32_t(at), 4);
    put(std::uint32_t(header), 4);
    if (header == 12) {
      for (int v : {w, h, 1, bits}) put(std::uint32_t(v), 2);
    } else {
      for (std::uint32_t v : {std::uint32_t(w), std::uint32_t(h), 1u}) put(v, v == 1u ? 2 : 4);
      put(std::uint32_t(bits), 2);
      for (std::uint32_t v :
           {0u, std::uint32_t(rowbytes * std::size_t(h)), 2835u, 2835u, std::uint32_t(colours), 0u})
        put(v, 4);
    }
    for (std::uint32_t c : palette) put(c, int(entry));
    for (int y = h - 1; y >= 0; --y) {  // bottom-up
      std::string row(rowbytes, '\0');
      for (int x = 0; x < w; ++x) {
        const int index = rows[std::size_t(y)][std::size_t(x)] - '0';
        const std::size_t bit = std::size_t(x) * std::size_t(bits);
        row[bit / 8] = char(row[bit / 8] | (index << (8 - bits - int(bit % 8))));
      }
      s += row;
    }
    return s;
  };
  // A palette of n colours, none black or white and each unlike its neighbours.
  auto spread = [](int n) {
    std::vector<std::uint32_t> p;
    for (std::uint32_t i = 0; i < std::uint32_t(n); ++i)
      p.push_back((((i * 37 + 11) & 0xFF) << 16) | (((i * 91 + 60) & 0xFF) << 8) |
                  ((200 - i * 13) & 0xFF));
    return p;
  };
  const std::vector<std::uint32_t> twocolours{0x00FF0000u, 0x00FFFFFFu};  // red, white
  struct Case {
    const char *name;
    int header, bits, colours;
    std::vector<std::uint32_t> palette;
    std::vector<std::string> rows;
  } cases[] = {
      {"8 bits, 2 colours counted", 40, 8, 2, twocolours, {"0110", "1001"}},
      {"1 bit, colours not counted", 40, 1, 0, twocolours, {"0110", "1001"}},
      {"1 bit, 12-byte header", 12, 1, 0, spread(2), {"0110", "1001"}},
      {"4 bits, 12-byte header", 12, 4, 0, spread(16), {"0?9;", "5?30"}},
      {"8 bits, 12-byte header", 12, 8, 0, spread(256), {"0o9;", "K?30"}},
  };
  TempTree tree;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tree.write("p.bmp", bmp(c.header, c.bits, c.colours, c.palette, c.rows));
    auto pic = draw::loadpicture(tree.file("p.bmp"));
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->width(), 4);
    ASSERT_EQ(pic->height(), 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        const std::uint32_t v =
            c.palette[std::size_t(c.rows[std::size_t(y)][std::size_t(x)] - '0')];
        EXPECT_EQ(pic->pixel(x, y), rgb(int(v >> 16), int((v >> 8) & 0xFF), int(v & 0xFF)))
            << x << "," << y;
      }
  }
}
