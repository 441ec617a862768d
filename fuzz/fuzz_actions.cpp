// libFuzzer target: action scripts through the interpreter (see actioninput.h).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/actioninput.h"

namespace {
std::string folder;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The process id in the name gives each fuzzing process its own folder, so parallel jobs do not
  // share files.
  folder =
      std::filesystem::temp_directory_path().string() + "/fuzz_actions." + std::to_string(getpid());
  actionfuzz::setup(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // A non-null result names the broken promise; aborting makes libFuzzer keep this input as a
  // crash.
  if (const char *broken = actionfuzz::run(folder, data, size)) {
    std::fprintf(stderr, "actions: %s\n", broken);
    std::abort();
  }
  return 0;
}
