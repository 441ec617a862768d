#include "model/glyfpoints.h"

#include "model/glyphstore.h"
#include "model/tables.h"

namespace {

// glyf flag bits.
enum : std::uint8_t {
  glyfxshort = 0x02,
  glyfyshort = 0x04,
  glyfrepeat = 0x08,
  glyfxsame = 0x10,  // with X_SHORT: the byte is positive; without: x repeats
  glyfysame = 0x20,
};

// The packed bytes, read forward; past the end every byte reads as 0 and the shortfall is noted.
struct Packed {
  const std::uint8_t *p;
  std::size_t size;
  std::size_t pos = 0;
  bool isshort = false;

  std::uint8_t byte() {
    if (pos < size) return p[pos++];
    isshort = true;
    return 0;
  }
  std::int16_t word() {
    std::uint16_t hi = byte();
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((hi << 8) | byte()));
  }
};

// One coordinate pass: the running value starts at 0 for the glyph and is cut to 16 bits at
// every point.
void coordinates(Packed &src, const std::uint8_t *flags, std::uint32_t count, std::uint8_t shortbit,
                 std::uint8_t samebit, std::int32_t *dst) {
  std::int32_t v = 0;
  std::uint32_t i = 0;
  // While two bytes are left no point can run short: no check per byte, and the four kinds of
  // delta are chosen by table rather than by branches (the flags follow no pattern).
  static constexpr std::uint8_t widths[4] = {2, 0, 1, 1};
  if (src.pos < src.size) {
    const std::uint8_t *b = src.p + src.pos;
    const std::uint8_t *const from = b;
    const std::uint8_t *const end = src.p + src.size;
    for (; i < count && end - b >= 2; ++i) {
      const std::uint8_t f = flags[i];
      const unsigned kind = ((f & shortbit) ? 2u : 0u) | ((f & samebit) ? 1u : 0u);
      const std::int32_t d = b[0];
      const std::int32_t deltas[4] = {static_cast<std::int16_t>(static_cast<std::uint16_t>((d << 8) | b[1])), 0, -d, d};
      v += deltas[kind];
      b += widths[kind];
      v = static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF));
      dst[i] = v;
    }
    src.pos += std::size_t(b - from);
  }
  for (; i < count; ++i) {
    std::uint8_t f = flags[i];
    if (f & shortbit) {
      std::int32_t d = src.byte();
      v += (f & samebit) ? d : -d;
    } else if (!(f & samebit)) {
      v += src.word();
    }
    v = static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF));
    dst[i] = v;
  }
}

void putle16(std::uint8_t *&o, std::uint16_t v) {
  o[0] = std::uint8_t(v);
  o[1] = std::uint8_t(v >> 8);
  o += 2;
}

void putle32(std::uint8_t *&o, std::int32_t sv) {
  auto v = static_cast<std::uint32_t>(sv);
  o[0] = std::uint8_t(v);
  o[1] = std::uint8_t(v >> 8);
  o[2] = std::uint8_t(v >> 16);
  o[3] = std::uint8_t(v >> 24);
  o += 4;
}

}  // namespace

Tglyfresult unpackglyfpoints(const std::uint8_t *packed, std::size_t size, const std::uint8_t *endpts,
                             Tempglyph &work, std::uint32_t pointcount, std::vector<std::uint8_t> &out) {
  Tglyfresult r;
  const int n = work.ncontours;
  if (n <= 0) {
    if (pointcount != 0) r.status = Tglyfunpack::bad;
    return r;
  }
  if (n > int(maxcontours)) {
    r.status = Tglyfunpack::overflow;
    return r;
  }

  // End points: each contour ends after the one before; no contour (and no glyph) above the
  // point limit.
  std::uint32_t ends[maxcontours];
  std::int64_t prev = -1;
  for (int c = 0; c < n; ++c) {
    std::uint32_t e = (std::uint32_t(endpts[2 * c]) << 8) | endpts[2 * c + 1];
    if (std::int64_t(e) <= prev) {
      r.status = Tglyfunpack::bad;
      return r;
    }
    if (std::int64_t(e) - prev > std::int64_t(maxpoints)) {
      r.status = Tglyfunpack::overflow;
      return r;
    }
    ends[c] = e;
    prev = e;
  }
  if (std::uint64_t(ends[n - 1]) + 1 != pointcount) {
    r.status = Tglyfunpack::bad;
    return r;
  }
  if (pointcount > maxpoints) {
    r.status = Tglyfunpack::overflow;
    return r;
  }

  // One work area sized for the limits, reused for every glyph.
  static std::uint8_t flags[maxpoints];
  static std::int32_t xs[maxpoints];
  static std::int32_t ys[maxpoints];

  Packed src{packed, size};
  for (std::uint32_t i = 0; i < pointcount;) {
    std::uint8_t f = src.byte();
    flags[i++] = f;
    if (f & glyfrepeat) {
      std::uint32_t repeat = src.byte();
      while (repeat-- && i < pointcount) flags[i++] = f;
    }
  }
  coordinates(src, flags, pointcount, glyfxshort, glyfxsame, xs);
  coordinates(src, flags, pointcount, glyfyshort, glyfysame, ys);
  r.shortdata = src.isshort;
  r.used = src.pos;

  const std::size_t base = out.size();
  out.resize(base + 2 * std::size_t(n) + 9 * std::size_t(pointcount));
  std::uint8_t *o = out.data() + base;
  std::uint32_t first = 0;
  for (int c = 0; c < n; ++c) {
    std::uint32_t count = ends[c] + 1 - first;
    putle16(o, std::uint16_t(count));
    for (std::uint32_t i = 0; i < count; ++i) *o++ = flags[first + i];
    work.contours[c + 1].entries = std::uint16_t(count);
    first = ends[c] + 1;
  }
  for (std::uint32_t i = 0; i < pointcount; ++i) {
    putle32(o, xs[i]);
    putle32(o, ys[i]);
  }
  return r;
}

bool unpackglyfpoints(const std::uint8_t *packed, std::size_t size, const std::uint8_t *endpts, Tempglyph &work,
                      std::uint32_t pointcount, Tglyfresult *result) {
  static std::vector<std::uint8_t> blocks;
  blocks.clear();
  Tglyfresult r = unpackglyfpoints(packed, size, endpts, work, pointcount, blocks);
  if (result) *result = r;
  if (r.status != Tglyfunpack::ok) return true;
  storewrite(blocks.data(), std::uint32_t(blocks.size()));
  return false;
}
