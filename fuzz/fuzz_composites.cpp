// libFuzzer target: composite wizard scripts through the script reader and the builder (see
// compositeinput.h).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/compositeinput.h"

namespace {
std::string folder;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  folder = std::filesystem::temp_directory_path().string() + "/fuzz_composites." +
           std::to_string(getpid());
  if (!compositefuzz::setup(folder)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (const char *broken = compositefuzz::run(folder, data, size)) {
    std::fprintf(stderr, "composites: %s\n", broken);
    std::abort();
  }
  return 0;
}
