/*
 * Passes progress positions to the handler that setprogresshandler installed; readingprogress
 * turns glyph g of n into a rounded percentage plus 1, shown only once it passes lastprogress by
 * more than 10.
 */
#include "fontfiles/progress.h"

std::int32_t lastprogress = 0;

namespace {
Tprogresshandler progresshandler = nullptr;
}

void setprogresshandler(Tprogresshandler handler) { progresshandler = handler; }

void stepprogress(std::int32_t position) {
  if (progresshandler) progresshandler(position);
}

void readingprogress(std::uint32_t g, std::uint32_t n) {
  if (n == 0) return;
  std::uint64_t num = std::uint64_t(g) * 100, q = num / n, r = num % n;
  // Rounds half to even: g=1, n=8 gives 100/8 = 12 remainder 4, an exact half, so q stays 12 and p
  // is 13.
  if (2 * r > n || (2 * r == n && (q & 1))) ++q;
  std::int32_t p = std::int32_t(q) + 1;
  if (p - lastprogress <= 10) return;
  try {
    stepprogress(p);
  } catch (...) {
  }
  lastprogress = p;
}
