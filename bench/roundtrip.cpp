// roundtrip IN [OUT] [--font N] [--view] [--edit]
//
// Opens IN as the Open command does; with --view selects every glyph in turn as paging through
// the font does (each loaded and committed as it stands); with --edit loads every glyph into
// the edit buffer, marks it modified and commits it as an edit would; then saves OUT as the
// Save as command does (.otf by its extension, else .ttf); without OUT it only opens. Prints the
// time of each phase. Exit 0 on success; otherwise non-zero with the stage where the work
// stopped.
//
// N is the 0-based face index of a collection (as other font tools count); it is ignored for a
// single-font file.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/currentglyph.h"
#include "editor/undo.h"
#include "fontfiles/cffwriter.h"
#include "fontfiles/fontio.h"
#include "fontfiles/sfntreader.h"
#include "fontfiles/sfntwriter.h"
#include "model/encoding.h"
#include "model/glyphstore.h"
#include "model/names.h"
#include "model/outline.h"
#include "model/tables.h"
#include "shell/utilities.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

bool iscollection(const std::string &path) {
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char tag[4] = {};
  bool ttc = std::fread(tag, 1, 4, f) == 4 && std::memcmp(tag, "ttcf", 4) == 0;
  std::fclose(f);
  return ttc;
}

bool endswithotf(const std::string &path) {
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot + 1 >= path.size()) return false;
  char c = path[dot + 1];
  return c == 'o' || c == 'O';
}

int usage() {
  std::fprintf(stderr, "usage: roundtrip IN [OUT] [--font N] [--view] [--edit]\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  std::string in, out;
  long face = 0;
  bool edit = false, view = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--edit") {
      edit = true;
    } else if (a == "--view") {
      view = true;
    } else if (a == "--font" && i + 1 < argc) {
      char *end = nullptr;
      face = std::strtol(argv[++i], &end, 10);
      if (!end || *end || face < 0 || face > 65534) return usage();
    } else if (in.empty()) {
      in = a;
    } else if (out.empty()) {
      out = a;
    } else {
      return usage();
    }
  }
  if (in.empty()) return usage();

  // The start-up steps the font commands rely on.
  setencodingdatafolder(VORN_DATA_FOLDER);
  initencodingtables();
  initlanguages();
  installcffwriter();
  if (!initglyphstore("/tmp")) {
    std::fprintf(stderr, "roundtrip: the glyph store could not be created\n");
    return 1;
  }

  auto t = Clock::now();
  std::uint16_t number = iscollection(in) ? static_cast<std::uint16_t>(face + 1) : 0;
  if (!openfont(in, number)) {
    std::fprintf(stderr, "roundtrip: open failed, stage %d\n", int(stage));
    return 1;
  }
  setfontopen(true);
  std::printf("open   %9.1f ms  %u glyphs\n", since(t), unsigned(numglyphs));

  if (view) {
    t = Clock::now();
    for (std::int32_t n = 1; n <= numglyphs; ++n) {
      commitglyph(curglyph);
      curglyph = n;
      selectglyph(n);
      clearundo();
    }
    commitglyph(curglyph);
    curglyph = 0;
    std::printf("view   %9.1f ms\n", since(t));
  }

  if (edit) {
    t = Clock::now();
    for (std::int32_t n = 1; n <= numglyphs; ++n) {
      curglyph = n;
      selectglyph(n);
      outline.modified = true;
      commitglyph(n);
    }
    std::printf("edit   %9.1f ms\n", since(t));
  }

  if (out.empty()) return 0;
  t = Clock::now();
  saveascff = endswithotf(out) ? 1 : 0;
  fontInfo.modified = secondssince1904();
  Tsaveresult r = savefont(out, false, false);
  if (r != Tsaveresult::written) {
    std::fprintf(stderr, "roundtrip: save failed, stage %d\n", int(stage));
    return 1;
  }
  std::printf("save   %9.1f ms\n", since(t));
  return 0;
}
