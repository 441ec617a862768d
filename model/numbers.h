// The whole-number arithmetic every computed coordinate and metric goes through: reals round to
// the nearest integer with halves to even, coordinates stored in a record are cut to 16 bits or
// kept within 32.
#pragma once

#include <cstdint>

// Nearest integer with halves to even. Values beyond the 64-bit range saturate; NaN gives 0.
std::int64_t roundhalfeven(double v);
// True when v is finite and inside the range roundhalfeven represents exactly; callers whose
// computation "fails" on infinities or overflow ask this first.
bool roundable(double v);
// A computed coordinate cut to a signed 16-bit value: the low 16 bits, so it wraps.
constexpr std::int16_t cut16(std::int64_t v) {
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<std::uint64_t>(v) & 0xFFFFu));
}
// v lies in the 16-bit range every coordinate of a saved font takes.
constexpr bool fits16(std::int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }
// A computed value brought into the 16-bit range of a saved coordinate (saturating).
constexpr std::int16_t clamp16(std::int64_t v) {
  return v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : static_cast<std::int16_t>(v);
}
// A computed value brought into the 32-bit range of a record coordinate (saturating).
constexpr std::int32_t clamp32(std::int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(v);
}
