// The process's peak resident memory, for benchmarks that report how much a step needs.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// Peak resident memory (VmHWM) in MB.
inline double peakmb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}
// Puts the peak back to the present size.
inline void resetpeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
