// libFuzzer target: feature files through the compiler, the resolving of their references and the
// description the features dialog reads (see featureinput.h).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/featureinput.h"

namespace {
std::string folder;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  folder = std::filesystem::temp_directory_path().string() + "/fuzz_features." + std::to_string(getpid());
  std::filesystem::create_directories(folder + "/opentype");
  featurefuzz::setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (const char *broken = featurefuzz::run(folder, data, size)) {
    std::fprintf(stderr, "features: %s\n", broken);
    std::abort();
  }
  return 0;
}
