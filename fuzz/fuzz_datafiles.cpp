// libFuzzer target: the program's data files and settings file through their readers (see
// datafileinput.h).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/datafileinput.h"

namespace {
std::string folder;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  folder = std::filesystem::temp_directory_path().string() + "/fuzz_datafiles." +
           std::to_string(getpid());
  datafilefuzz::setup(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (const char *broken = datafilefuzz::run(folder, data, size)) {
    std::fprintf(stderr, "datafiles: %s\n", broken);
    std::abort();
  }
  return 0;
}
