// libFuzzer target: glyph store records of every kind through the codec (see codecinput.h).
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "fuzz/codecinput.h"
#include "platform/ui/headless.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  initglyphstore(std::filesystem::temp_directory_path().string());
  ui::headless::setmessagehandler([](const ui::headless::Shownmessage &) { return 1; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (const char *broken = codecfuzz::run(data, size)) {
    std::fprintf(stderr, "codec: %s\n", broken);
    std::abort();
  }
  return 0;
}
