// Byte helpers and the big-endian field types every sfnt-shaped record uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

// Whole-record helpers. They only make sense on records that are plain bytes.
template <class T>
inline void zerobytes(T &rec) {
  static_assert(std::is_trivially_copyable_v<T>, "zerobytes on a record that is not plain bytes");
  std::memset(static_cast<void *>(&rec), 0, sizeof(T));
}
template <class T>
inline void copybytes(T &dst, const T &src) {
  static_assert(std::is_trivially_copyable_v<T>, "copybytes on a record that is not plain bytes");
  std::memmove(static_cast<void *>(&dst), static_cast<const void *>(&src), sizeof(T));
}

// Raw forms (overlapping ranges copy as if through a temporary).
void copybytes(void *dst, const void *src, std::size_t count);
void fillbytes(void *dst, std::size_t count, std::uint8_t value);
void zerobytes(void *dst, std::size_t count);

constexpr std::uint16_t makeword(std::uint32_t lo, std::uint32_t hi) {
  return static_cast<std::uint16_t>(((hi & 0xFF) << 8) | (lo & 0xFF));
}
constexpr std::uint8_t hibyte(std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); }
constexpr std::uint8_t lobyte(std::uint16_t v) { return static_cast<std::uint8_t>(v & 0xFF); }
constexpr std::uint32_t makelong(std::uint32_t lo, std::uint32_t hi) {
  return ((hi & 0xFFFFu) << 16) | (lo & 0xFFFFu);
}
constexpr std::uint16_t hiword(std::uint32_t v) { return static_cast<std::uint16_t>(v >> 16); }
constexpr std::uint16_t loword(std::uint32_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); }
constexpr std::uint16_t swapword(std::uint16_t v) { return makeword(hibyte(v), lobyte(v)); }
constexpr std::uint32_t swaplong(std::uint32_t v) {
  return makelong(swapword(hiword(v)), swapword(loword(v)));
}

// A field stored big-endian, as it stands in a font file. Reads and writes swap, so no code
// handles the raw bytes and no swap can be forgotten or done twice. Byte arrays keep the
// record's alignment at 1, so layouts match the file exactly.
template <class T>
struct BE {
  static_assert(std::is_integral_v<T> && (sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8));
  std::uint8_t b[sizeof(T)];

  constexpr T get() const {
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) u = static_cast<U>((u << 8) | b[i]);
    return static_cast<T>(u);
  }
  constexpr void set(T v) {
    auto u = static_cast<std::make_unsigned_t<T>>(v);
    for (std::size_t i = 0; i < sizeof(T); ++i) b[i] = std::uint8_t(u >> (8 * (sizeof(T) - 1 - i)));
  }
  constexpr operator T() const { return get(); }
  constexpr BE &operator=(T v) { set(v); return *this; }
};
using be16 = BE<std::uint16_t>;
using bes16 = BE<std::int16_t>;
using be32 = BE<std::uint32_t>;
using bes32 = BE<std::int32_t>;
using be64 = BE<std::uint64_t>;   // head dates (LONGDATETIME)
using bes64 = BE<std::int64_t>;
static_assert(sizeof(be16) == 2 && alignof(be16) == 1 && std::is_trivially_copyable_v<be16>);
static_assert(sizeof(be32) == 4 && alignof(be32) == 1 && std::is_trivially_copyable_v<be32>);
static_assert(sizeof(bes64) == 8 && alignof(bes64) == 1);

// A machine-order field at an offset its type's alignment does not allow. Records stored byte
// for byte in the system's own files (fontInfo, the glyph directory) have a few of these; the
// wrapper keeps the record free of compiler padding without packing the whole record.
template <class T>
struct NE {
  static_assert(std::is_trivially_copyable_v<T>);
  std::uint8_t b[sizeof(T)];

  T get() const {
    T v;
    std::memcpy(&v, b, sizeof v);
    return v;
  }
  void set(T v) { std::memcpy(b, &v, sizeof v); }
  operator T() const { return get(); }
  NE &operator=(T v) { set(v); return *this; }
};
using ne32 = NE<std::uint32_t>;
using nes32 = NE<std::int32_t>;
using nes64 = NE<std::int64_t>;
static_assert(sizeof(ne32) == 4 && alignof(ne32) == 1);

// Decimal text of a signed integer, locale-independent.
std::string inttext(std::int64_t v);
// Upper-case hexadecimal text of a character code, at least four digits ("004F", "1F600").
std::string codehextext(std::uint32_t code);

// Copies a file byte for byte in 1024-byte blocks; false (and no message) on any failure.
bool copyfile(const std::string &source, const std::string &destination);

// Local date and time.
struct Tdatetime {
  std::uint16_t year, month, dayofweek, day, hour, minute, second, milliseconds;
};
void getdatetime(Tdatetime &dt);

// Test clock: when set, getdatetime reports this moment instead of the system's.
void setclockfortests(const Tdatetime *fixed);
