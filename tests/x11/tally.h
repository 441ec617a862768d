// The window test programs' tally: check() counts a pass or tells a failure; finish() prints
// "N passed, N failed" (what the x11 scripts look for) and gives the exit code.
#pragma once

#include <cstdio>
#include <string>

namespace tally {

inline int passed = 0, failed = 0;

inline void check(bool ok, const std::string &what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
  }
}

inline int finish() {
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

}  // namespace tally
