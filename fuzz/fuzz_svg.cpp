// libFuzzer target: SVG drawings through the Import vectors reader and the conversion to glyph
// contours (see svginput.h).
#include <cstdio>
#include <cstdlib>

#include "fuzz/svginput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (const char *broken = svgfuzz::run(data, size)) {
    std::fprintf(stderr, "svg: %s\n", broken);
    std::abort();
  }
  return 0;
}
