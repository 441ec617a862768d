// libFuzzer target: font files opened, shown glyph by glyph and saved again (see
// openfontinput.h).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/openfontinput.h"
#include "platform/ui/headless.h"

namespace {
std::string folder;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  folder = std::filesystem::temp_directory_path().string() + "/fuzz_openfont." +
           std::to_string(getpid());
  // The folder is created here, before setup is handed it.
  std::filesystem::create_directories(folder);
  // Every message box shown during setup or a run is answered with 1 at once.
  ui::headless::setmessagehandler([](const ui::headless::Shownmessage &) { return 1; });
  // A false setup stops the target before any input is run.
  if (!openfontfuzz::setup(folder)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // A non-null result names the broken promise, printed before aborting so the crash report shows
  // it.
  if (const char *broken = openfontfuzz::run(folder, data, size)) {
    std::fprintf(stderr, "openfont: %s\n", broken);
    std::abort();
  }
  return 0;
}
