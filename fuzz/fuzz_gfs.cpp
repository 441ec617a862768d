// libFuzzer target: glyph data files opened as the font, added to an open font and read glyph by
// glyph as an external glyph list (see gfsinput.h).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/gfsinput.h"
#include "model/encoding.h"
#include "model/names.h"
#include "platform/ui/headless.h"

namespace {
std::string inputpath;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  std::string tmp = std::filesystem::temp_directory_path().string();
  initglyphstore(tmp);
  initlanguages();
  inputpath = tmp + "/fuzz_gfs." + std::to_string(getpid()) + ".gfs";
  ui::headless::setmessagehandler([](const ui::headless::Shownmessage &) { return 1; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (const char *broken = gfsfuzz::run(inputpath, data, size)) {
    std::fprintf(stderr, "gfs: %s\n", broken);
    std::abort();
  }
  return 0;
}
