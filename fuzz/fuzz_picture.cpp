// libFuzzer target: picture files through the picture loader, the two-colour conversion and the
// tracer (see pictureinput.h).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/pictureinput.h"
#include "platform/ui/headless.h"

namespace {
std::string folder;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  folder =
      std::filesystem::temp_directory_path().string() + "/fuzz_picture." + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  ui::headless::setmessagehandler([](const ui::headless::Shownmessage &) { return 1; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (const char *broken = picturefuzz::run(folder, data, size)) {
    std::fprintf(stderr, "picture: %s\n", broken);
    std::abort();
  }
  return 0;
}
