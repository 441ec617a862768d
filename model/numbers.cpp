#include "model/numbers.h"

#include <cmath>

namespace {

// Below 2^62 every double that is a whole number or a half converts exactly.
constexpr double kroundlimit = 4.611686018427387904e18;

}  // namespace

bool roundable(double v) { return std::isfinite(v) && std::fabs(v) < kroundlimit; }

std::int64_t roundhalfeven(double v) {
  if (std::isnan(v)) return 0;
  if (v >= kroundlimit) return INT64_MAX;
  if (v <= -kroundlimit) return INT64_MIN;
  // Below 2^52 in magnitude, adding and taking away 2^52 (with v's sign) leaves the nearest
  // whole number, halves to even, under the default rounding mode; from 2^52 on every double is
  // whole already.
  if (std::fabs(v) < 0x1p52) {
    const double m = std::copysign(0x1p52, v);
    v = (v + m) - m;
  }
  return static_cast<std::int64_t>(v);
}
