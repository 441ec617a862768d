#include "fontfiles/glyfwriter.h"

#include <cmath>
#include <cstring>

#include "fontfiles/progress.h"
#include "fontfiles/sfntreader.h"
#include "fontfiles/sfntwriter.h"
#include "model/binio.h"
#include "model/codec.h"
#include "model/glyfpoints.h"
#include "model/glyphstore.h"
#include "model/outline.h"
#include "model/tables.h"

namespace {

// Record kinds of the glyph store (the first byte of a record).
constexpr std::uint8_t kindquadratic = 1;
constexpr std::uint8_t kindrawglyf = 0x80;

// TrueType component flags handled here besides those of model/outline.h.
constexpr std::uint16_t compinstructions = 0x0100;
// What a component keeps of its stored flags: the argument, transform and rounding bits, use my
// metrics, and the overlap and offset-scaling bits (dropping the last two would move a scaled
// component).
constexpr std::uint16_t compkeptflags = 0x02FF | 0x0400 | 0x0800 | 0x1000;
constexpr std::uint16_t comptransforms = compscale | compxyscale | comptwobytwo;

// Work buffers reused from glyph to glyph, so a large font costs no allocation per glyph.
std::vector<std::uint8_t> recordbytes;  // the store record
std::vector<std::uint8_t> converted;    // a raw glyf record's contour blocks
std::vector<std::uint8_t> flagbytes, xbytes, ybytes, endpoints;
std::vector<std::int32_t> xy;  // the positions of a simple glyph, x and y of each point
std::vector<std::uint8_t> glyphout;
Tempglyph workglyph;

void put16(std::vector<std::uint8_t> &v, std::uint16_t x) {
  v.push_back(std::uint8_t(x >> 8));
  v.push_back(std::uint8_t(x));
}

bool instructionskept() { return fontInfo.tableKeepFlags[keephinting] == keepall; }

// The glyph's record from the store into recordbytes.
void readstorerecord(std::uint32_t glyphid) {
  if (!selectrecord(glyphid + 1)) throw IoError("no store record for the glyph");
  std::uint32_t n = recordsize();
  recordbytes.resize(n);
  if (n) storeread(recordbytes.data(), n);
}

// An x coordinate moved from the editor's to the written glyph's, whose origin line is x = 0.
std::int16_t fromorigin(std::int64_t x, std::int32_t origin) {
  const std::int64_t v = x - origin;
  if (!fits16(v)) throw IoError("a coordinate beyond 16 bits from the glyph's origin");
  return static_cast<std::int16_t>(v);
}

// The 10-byte glyph header: the contour count given, the bounding box from the directory, drawn
// from the origin line.
void putheader(std::vector<std::uint8_t> &out, const Tglyphdata &entry, std::int16_t contours,
               std::int32_t origin) {
  put16(out, static_cast<std::uint16_t>(contours));
  put16(out, static_cast<std::uint16_t>(fromorigin(entry.glyf.xMin.get(), origin)));
  put16(out, static_cast<std::uint16_t>(entry.glyf.yMin.get()));
  put16(out, static_cast<std::uint16_t>(fromorigin(entry.glyf.xMax.get(), origin)));
  put16(out, static_cast<std::uint16_t>(entry.glyf.yMax.get()));
}

// One coordinate delta in the packed form: the flag bits it sets and its bytes at out (which
// moves past them). Both bytes are always stored (out has room for two): the deltas follow no
// pattern, so choosing by selects beats branching.
inline void packdelta(std::int32_t from, std::int32_t to, std::uint8_t &flag, std::uint8_t same, std::uint8_t shortbit,
                      std::uint8_t *&out) {
  const auto d = static_cast<std::int16_t>(static_cast<std::uint16_t>(to - from));
  const std::int32_t a = d < 0 ? -std::int32_t(d) : std::int32_t(d);
  const bool zero = d == 0;
  const bool small = !zero && a <= 255;
  const std::uint8_t bits = small ? std::uint8_t(shortbit | (d > 0 ? same : 0)) : 0;
  flag = std::uint8_t(flag | (zero ? same : bits));
  out[0] = small ? std::uint8_t(a) : std::uint8_t(std::uint16_t(d) >> 8);
  out[1] = std::uint8_t(d);
  out += zero ? 0 : (small ? 1 : 2);
}

// A simple glyph of `contours` contour blocks (entry counts and entry bytes, then the positions,
// all machine order) in body. Every point gets its own flag byte, reduced to its on-curve bit
// plus the packing bits; the first point also keeps the overlap mark, which the glyph's first
// entry byte or its directory entry carries. Contours without entries are left out (their end
// point would repeat the one before); a glyph left with none is empty.
void putsimple(std::vector<std::uint8_t> &out, const Tglyphdata &entry, std::int32_t origin,
               std::uint32_t contours, const std::uint8_t *instr, std::uint32_t instrlength,
               const std::uint8_t *body, std::size_t size) {
  ByteReader blocks(body, size);
  flagbytes.clear();
  endpoints.clear();
  std::uint32_t kept = 0, total = 0;
  bool overlap = (entry.glyphflags & glyphoverlap) != 0;
  for (std::uint32_t c = 0; c < contours; ++c) {
    std::uint32_t m = blocks.le16();
    if (m == 0) continue;
    if (m > blocks.remaining()) throw IoError("contour flags past the record");
    std::size_t at = flagbytes.size();
    flagbytes.resize(at + m);
    std::uint8_t *d = flagbytes.data() + at;
    blocks.read(d, m);
    if (at == 0 && (d[0] & glyfoverlapsimple)) overlap = true;
    for (std::uint32_t i = 0; i < m; ++i) d[i] = std::uint8_t(d[i] & 1);
    total += m;
    if (total > 0xFFFF) throw IoError("too many points for glyf");
    put16(endpoints, static_cast<std::uint16_t>(total - 1));
    ++kept;
  }
  if (kept == 0) return;
  if (overlap) flagbytes[0] = std::uint8_t(flagbytes[0] | glyfoverlapsimple);
  if (std::size_t(total) * 8 > blocks.remaining()) throw IoError("positions past the record");
  xy.resize(2 * std::size_t(total));
  blocks.le32s(xy.data(), xy.size());
  // glyf holds 16-bit coordinates, x drawn from the origin line: one past them fails the save
  // at this glyph, never wraps.
  for (std::size_t i = 0; i < xy.size(); i += 2) {
    xy[i] = fromorigin(xy[i], origin);
    if (!fits16(xy[i + 1])) throw IoError("a coordinate outside -32768..32767");
  }

  // At most two bytes per coordinate.
  xbytes.resize(2 * std::size_t(total));
  ybytes.resize(2 * std::size_t(total));
  std::uint8_t *xo = xbytes.data(), *yo = ybytes.data();
  std::int32_t px = 0, py = 0;
  for (std::uint32_t i = 0; i < total; ++i) {
    std::int32_t x = xy[2 * std::size_t(i)], y = xy[2 * std::size_t(i) + 1];
    std::uint8_t &flag = flagbytes[i];
    packdelta(px, x, flag, 0x10, 0x02, xo);
    packdelta(py, y, flag, 0x20, 0x04, yo);
    px = x;
    py = y;
  }
  xbytes.resize(std::size_t(xo - xbytes.data()));
  ybytes.resize(std::size_t(yo - ybytes.data()));

  putheader(out, entry, static_cast<std::int16_t>(kept), origin);
  out.insert(out.end(), endpoints.begin(), endpoints.end());
  if (instrlength != 0 && instructionskept()) {
    put16(out, static_cast<std::uint16_t>(instrlength));
    out.insert(out.end(), instr, instr + instrlength);
  } else {
    put16(out, 0);
  }
  out.insert(out.end(), flagbytes.begin(), flagbytes.end());
  out.insert(out.end(), xbytes.begin(), xbytes.end());
  out.insert(out.end(), ybytes.begin(), ybytes.end());
}

double f2dot14(std::int16_t v) { return v / 16384.0; }

// The offset of a component placed by x and y once the composite is drawn from its origin line
// `origin` and the component glyph from its own, `own`: where the editor's offsets put the
// component's drawing. A transform turns the component's move; a scaled offset is turned too.
void offsetfromorigins(TNcomp &c, std::uint16_t flags, std::int32_t origin, std::int32_t own) {
  if (origin == 0 && own == 0) return;
  double a = 1, b = 0, cc = 0, d = 1;  // x' = a x + cc y, y' = b x + d y
  switch (flags & comptransforms) {
    case compscale:
      a = d = f2dot14(c.xscale.get());
      break;
    case compxyscale:
      a = f2dot14(c.xscale.get());
      d = f2dot14(c.yscale.get());
      break;
    case comptwobytwo:
      a = f2dot14(c.xscale.get());
      b = f2dot14(c.scale01.get());
      cc = f2dot14(c.scale10.get());
      d = f2dot14(c.yscale.get());
      break;
    default:
      break;
  }
  double dx = c.dx.get(), dy = c.dy.get();
  const double det = a * d - b * cc;
  if ((flags & compscaledoffset) && (flags & comptransforms) && det != 0) {
    // The drawing lands at T(p + offset): the offset takes the composite's move back through T.
    dx += own - d * origin / det;
    dy += b * origin / det;
  } else {
    dx += a * own - origin;
    dy += b * own;
  }
  c.dx = fromorigin(std::llround(dx), 0);
  c.dy = fromorigin(std::llround(dy), 0);
}

// A composite glyph of k components (TNcomp, 18 bytes each) in comps, drawn from its origin line.
// Each component is written in the smallest form that holds it: word arguments whenever an
// argument is outside a byte, exactly one transform form, MORE_COMPONENTS on all but the last.
void putcomposite(std::vector<std::uint8_t> &out, const Tglyphdata &entry, std::int32_t origin,
                  std::uint32_t k, const std::uint8_t *instr, std::uint32_t instrlength,
                  ByteReader comps) {
  bool withinstructions = instrlength != 0 && instructionskept();
  putheader(out, entry, -1, origin);
  for (std::uint32_t i = 0; i < k; ++i) {
    TNcomp c;
    comps.readrecord(c);
    std::uint16_t flags = c.flags.get() & compkeptflags;
    // Point-matched components follow the points they are matched to.
    if (flags & compxy) {
      const std::uint16_t g = c.glyph.get();
      offsetfromorigins(c, flags, origin, g < numglyphs ? glyphoriginx(g) : 0);
    }
    flags &= std::uint16_t(~compmore);
    if (i + 1 < k) flags |= compmore;
    if (i + 1 == k && withinstructions) flags |= compinstructions;
    std::int16_t a1 = c.dx.get(), a2 = c.dy.get();
    if (a1 < -128 || a1 > 127 || a2 < -128 || a2 > 127) flags |= compwords;
    if (flags & comptwobytwo)
      flags &= std::uint16_t(~(compxyscale | compscale));
    else if (flags & compxyscale)
      flags &= std::uint16_t(~compscale);
    put16(out, flags);
    put16(out, c.glyph.get());
    if (flags & compwords) {
      put16(out, static_cast<std::uint16_t>(a1));
      put16(out, static_cast<std::uint16_t>(a2));
    } else {
      out.push_back(std::uint8_t(a1));
      out.push_back(std::uint8_t(a2));
    }
    switch (flags & comptransforms) {
      case compscale:
        put16(out, static_cast<std::uint16_t>(c.xscale.get()));
        break;
      case compxyscale:
        put16(out, static_cast<std::uint16_t>(c.xscale.get()));
        put16(out, static_cast<std::uint16_t>(c.yscale.get()));
        break;
      case comptwobytwo:
        // The glyf order is xscale, scale01, scale10, yscale.
        put16(out, static_cast<std::uint16_t>(c.xscale.get()));
        put16(out, static_cast<std::uint16_t>(c.scale01.get()));
        put16(out, static_cast<std::uint16_t>(c.scale10.get()));
        put16(out, static_cast<std::uint16_t>(c.yscale.get()));
        break;
      default:
        break;
    }
  }
  if (withinstructions) {
    put16(out, static_cast<std::uint16_t>(instrlength));
    out.insert(out.end(), instr, instr + instrlength);
  }
}

}  // namespace

void glyfbytes(std::uint32_t glyphid, std::vector<std::uint8_t> &out) {
  const Tglyphdata &entry = glyphentry(glyphid);
  readstorerecord(glyphid);
  // An empty record is an empty glyph; its kind byte is not read.
  if (recordbytes.empty()) return;
  const std::uint8_t *rec = recordbytes.data();
  const std::size_t size = recordbytes.size();
  ByteReader record(rec, size);
  const std::uint8_t kind = record.u8();
  const std::uint32_t instrlength = entry.instructionlength;
  if (kind != kindquadratic && kind != kindrawglyf) {
    // A cubic glyph without contours has no curves to convert: it is an empty glyph.
    if (entry.componentcount == 0 && entry.glyf.numberOfContours.get() <= 0) return;
    throw IoError("a glyph with cubic curves cannot be written as glyf");
  }
  if (1 + std::size_t(instrlength) > size) throw IoError("instructions past the record");
  const std::uint8_t *instr = rec + 1;
  const std::uint8_t *after = instr + instrlength;
  const std::size_t rest = size - 1 - instrlength;

  std::uint32_t k = entry.componentcount;
  if (k > 0) {
    // A stored count above the component limit reads as none: nothing to write.
    if (k > maxcomponents) return;
    if (std::size_t(k) * 18 > rest) throw IoError("components past the record");
    record.skip(instrlength);
    putcomposite(out, entry, glyphoriginx(glyphid), k, instr, instrlength,
                 record.sub(std::size_t(k) * 18));
    return;
  }
  std::int16_t n = entry.glyf.numberOfContours.get();
  if (n <= 0) return;
  if (std::uint32_t(n) > maxcontours) throw IoError("too many contours");
  const std::int32_t origin = glyphoriginx(glyphid);
  if (kind == kindquadratic) {
    putsimple(out, entry, origin, std::uint32_t(n), instr, instrlength, after, rest);
    return;
  }
  // A raw glyf record (end points, then the packed points) is unpacked into contour blocks
  // first: its flags and coordinates are written again from the decoded points.
  if (std::size_t(n) * 2 > rest) throw IoError("end points past the record");
  const std::uint8_t *endpts = after;
  record.skip(instrlength + 2 * std::size_t(n - 1));
  std::uint32_t lastend = record.u16();
  std::memset(static_cast<void *>(&workglyph), 0, sizeof workglyph);
  workglyph.ncontours = n;
  converted.clear();
  Tglyfresult r = unpackglyfpoints(after + 2 * std::size_t(n), rest - 2 * std::size_t(n), endpts, workglyph,
                                   lastend + 1, converted);
  if (r.status != Tglyfunpack::ok || r.shortdata) throw IoError("raw glyf record that cannot be decoded");
  putsimple(out, entry, origin, std::uint32_t(n), instr, instrlength, converted.data(),
            converted.size());
}

std::uint32_t writeglyftable(OutputFile &file) {
  stage = writingglyph;
  std::memset(loca.shortoffsets, 0, sizeof loca.shortoffsets);
  std::memset(loca.longoffsets, 0, sizeof loca.longoffsets);
  loca.format = 1;
  if (!starttable(file, "glyf")) return 0;
  const std::uint64_t start = file.pos();
  lastprogress = 0;
  const std::uint32_t count = numglyphs;
  for (std::uint32_t g = 1; g <= count; ++g) {
    stage = std::int32_t(writingglyph + g);
    auto p = static_cast<std::int32_t>(std::nearbyint(double(g) * 100.0 / double(count)));
    if (p - lastprogress > 5) {
      try {
        stepprogress(p);
      } catch (...) {
        // The bar is a courtesy; the save goes on without it.
      }
      lastprogress = p;
    }
    std::uint64_t at = file.pos() - start;
    if (at > 0xFFFFFFFFu) throw IoError("glyf larger than 4 GiB");
    loca.longoffsets[g - 1] = std::uint32_t(at);
    glyphout.clear();
    glyfbytes(g - 1, glyphout);
    if (!glyphout.empty()) {
      file.write(glyphout.data(), glyphout.size());
      file.pad4();
    }
  }
  std::uint64_t length = file.pos() - start;
  if (length > 0xFFFFFFFFu) throw IoError("glyf larger than 4 GiB");
  loca.longoffsets[count] = std::uint32_t(length);
  if (length == 0) {
    // No glyph has an outline. The smallest glyf that readers and sanitizers accept is one zero
    // byte that no glyph refers to (every loca offset stays 0).
    file.u8(0);
    length = 1;
  }
  return std::uint32_t(length);
}
