// Arrays counted from 1, as the font model numbers points, contours, components, stems, zones
// and ranges. The storage is exactly N elements (element i lives at v[i - 1]), so an Arr1 inside
// a record stored in a file keeps the record's byte layout.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

template <class T, std::size_t N>
struct Arr1 {
  T v[N];

  T &operator[](std::size_t i) {
    assert(i >= 1 && i <= N);
    return v[i - 1];
  }
  const T &operator[](std::size_t i) const {
    assert(i >= 1 && i <= N);
    return v[i - 1];
  }
  static constexpr std::size_t size() { return N; }
  T *begin() { return v; }
  T *end() { return v + N; }
  const T *begin() const { return v; }
  const T *end() const { return v + N; }
};

// A 1-based array that remembers the highest element ever handed out for writing since it was
// last cleared (its high-water mark). Every element above the mark is zero bytes, so clearing
// zeroes up to the mark only, and copying copies up to the larger of the two marks: the result
// is byte for byte what a whole clear or whole copy gives, at the cost of the part in use.
// Writes through a pointer (span) raise the mark for the whole span first.
template <class T, std::size_t N>
struct HwArray {
  static_assert(std::is_trivially_copyable_v<T>);
  T v[N];
  std::uint32_t hi;  // elements 1..hi may be non-zero

  T &operator[](std::size_t i) {
    assert(i >= 1 && i <= N);
    if (i > hi) hi = static_cast<std::uint32_t>(i);
    return v[i - 1];
  }
  const T &operator[](std::size_t i) const {
    assert(i >= 1 && i <= N);
    return v[i - 1];
  }
  // Elements first..first+count-1 for writing in one go.
  T *span(std::size_t first, std::size_t count) {
    assert(first >= 1 && (count == 0 || first + count - 1 <= N));
    if (count && first + count - 1 > hi) hi = static_cast<std::uint32_t>(first + count - 1);
    return v + (first - 1);
  }
  const T *cspan(std::size_t first) const {
    assert(first >= 1 && first <= N);
    return v + (first - 1);
  }
  // Elements from first on for a writer that learns only as it goes how far it writes: the mark
  // does not move. The writer calls markused with the last element it wrote before anything
  // else touches the array.
  T *unmarkedspan(std::size_t first) {
    assert(first >= 1 && first <= N);
    return v + (first - 1);
  }
  // Elements 1..last may be non-zero now: the mark rises to last (it never falls here).
  void markused(std::size_t last) {
    assert(last <= N);
    if (last > hi) hi = static_cast<std::uint32_t>(last);
  }
  static constexpr std::size_t size() { return N; }
  std::uint32_t highwater() const { return hi; }

  void clear() {
    if (hi) std::memset(static_cast<void *>(v), 0, sizeof(T) * hi);
    hi = 0;
  }
  void copyfrom(const HwArray &src) {
    if (&src == this) return;
    if (src.hi) std::memcpy(static_cast<void *>(v), static_cast<const void *>(src.v), sizeof(T) * src.hi);
    if (hi > src.hi) std::memset(static_cast<void *>(v + src.hi), 0, sizeof(T) * (hi - src.hi));
    hi = src.hi;
  }
};
