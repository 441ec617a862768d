// libFuzzer target: whole font files through the sfnt reader (and collections through the
// collection listing). A file that starts with "ttcf" is read as a collection, as font 1 to 4
// chosen by its last byte. Any outcome but a crash, a hang or a sanitizer report is fine: a
// false result, or IoError for a read the file cannot satisfy.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "fontfiles/sfntreader.h"
#include "model/binio.h"
#include "model/codemaps.h"
#include "model/glyphnames.h"
#include "model/glyphstore.h"
#include "model/kerning.h"
#include "model/names.h"
#include "model/tables.h"
#include "platform/ui/headless.h"

namespace {
std::string inputpath;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  std::string tmp = std::filesystem::temp_directory_path().string();
  initglyphstore(tmp);
  resetnamesstate();
  inputpath = tmp + "/fuzz_readfont." + std::to_string(getpid()) + ".ttf";
  // The CFF reader names an operator it does not run in a message box; answer it.
  ui::headless::setmessagehandler([](const ui::headless::Shownmessage &) { return 1; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  FILE *f = std::fopen(inputpath.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  bool collection = size >= 4 && std::memcmp(data, "ttcf", 4) == 0;
  std::uint16_t number = collection ? std::uint16_t(1 + data[size - 1] % 4) : 0;
  resetmodelstate();
  try {
    if (collection) listcollectionfonts(inputpath);
    readfontfile(inputpath, number);
  } catch (const IoError &) {
  }
  return 0;
}
