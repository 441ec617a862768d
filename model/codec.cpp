#include "model/codec.h"

#include <algorithm>
#include <cstring>

#include "model/binio.h"
#include "model/glyfpoints.h"
#include "model/glyphstore.h"
#include "model/hints.h"
#include "model/messagebox.h"

namespace {

// ---- Little-endian fields of the records ----

inline void put16(std::vector<std::uint8_t> &o, std::uint16_t v) {
  o.push_back(std::uint8_t(v));
  o.push_back(std::uint8_t(v >> 8));
}
inline void put32(std::uint8_t *o, std::int32_t sv) {
  auto v = static_cast<std::uint32_t>(sv);
  o[0] = std::uint8_t(v);
  o[1] = std::uint8_t(v >> 8);
  o[2] = std::uint8_t(v >> 16);
  o[3] = std::uint8_t(v >> 24);
}

// Positions are 32-bit in records; differences of two of them are taken in 64 bits and kept as
// their low 32 bits, so hostile values wrap instead of overflowing.
inline std::int32_t wrap32(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}
inline TPoint diff(TPoint a, TPoint b) {
  return {wrap32(std::int64_t(a.x) - b.x), wrap32(std::int64_t(a.y) - b.y)};
}

// A record that breaks a limit or its own length.
struct BadRecord {};

// The entry's overlap mark from the record's.
void putoverlap(Tglyphdata &entry, bool overlap) {
  entry.glyphflags = (entry.glyphflags & ~glyphoverlap) | (overlap ? glyphoverlap : 0u);
}

// ---- Kind 1 ----

// The last point slot a quadratic load fills: the slot after it stays free for the cubic form,
// which counts one slot past the last contour.
constexpr std::uint32_t lastquadraticslot = pointslots - 1;

// The quadratic walk over the entries of n contours. r stands after the instructions. False
// when the point slots could not hold every point the entries make (the rest is dropped).
bool decodequadratic(ByteReader r, int n, Tnodes &rec, Tempglyph &stored) {
  static std::vector<std::uint16_t> counts;
  static std::vector<ByteReader> flagblocks;
  counts.resize(std::size_t(n));
  flagblocks.resize(std::size_t(n));
  std::uint64_t total = 0;
  for (int c = 0; c < n; ++c) {
    counts[std::size_t(c)] = r.le16();
    flagblocks[std::size_t(c)] = r.sub(counts[std::size_t(c)]);
    total += counts[std::size_t(c)];
  }
  if (total * 8 > r.remaining()) throw BadRecord{};
  for (int c = 0; c < n; ++c) stored.contours[std::size_t(c) + 1].entries = counts[std::size_t(c)];
  // The glyph's first entry byte holds the glyf flag as read (or as the encoder wrote it).
  for (int c = 0; c < n; ++c)
    if (counts[std::size_t(c)]) {
      if (flagblocks[std::size_t(c)].u8at(0) & glyfoverlapsimple) rec.overlap = true;
      break;
    }

  // Slot s of each point array is element s - 1 here. Every slot below u gets each array
  // written (or read for writing), so the high-water marks are raised to u - 1 at the end, as
  // element-by-element access would leave them.
  TPoint *pt = rec.pt.unmarkedspan(1);
  TPoint *pt2 = rec.pt2.unmarkedspan(1);
  TPoint *pt3 = rec.pt3.unmarkedspan(1);
  TPoint *pt4 = rec.pt4.unmarkedspan(1);
  std::uint8_t *pflag = rec.pflag.unmarkedspan(1);
  std::uint32_t u = 1;  // next slot
  int made = 0;         // contours produced
  bool whole = true;
  for (int c = 0; c < n; ++c) {
    const std::uint32_t m = counts[std::size_t(c)];
    ByteReader positions = r.sub(8 * std::size_t(m));
    // A contour without entries has nothing to draw; once the walk reached the last slot the
    // rest of the glyph is dropped.
    if (m == 0) continue;
    if (u > lastquadraticslot) {
      whole = false;
      continue;
    }
    // The walk visits the entries rotated: their flags and positions are read where they stand.
    const ByteReader &flags = flagblocks[std::size_t(c)];
    auto on = [&flags](std::uint32_t i) { return (flags.u8at(i) & 1) != 0; };
    auto position = [&positions](std::uint32_t i) {
      return TPoint{static_cast<std::int32_t>(positions.le32at(8 * std::size_t(i))),
                    static_cast<std::int32_t>(positions.le32at(8 * std::size_t(i) + 4))};
    };

    // A contour that starts off-curve begins at its first on-curve entry k instead. Entry j of
    // the walk is entry (k + j) mod m; the walk ends with the closing entry j = m.
    bool alloff = false;
    std::uint32_t k = 0;
    if (!on(0)) {
      k = 1;
      while (k < m && !on(k)) ++k;
      if (k == m) {
        alloff = true;
        k = 0;
      }
    }
    auto entryat = [&](std::uint32_t j) {
      std::uint32_t i = k + j;
      if (i >= m) i -= m;
      return i;
    };

    const std::uint32_t start = u;
    bool prevon = false;
    TPoint prevp{};
    std::uint32_t j = 0;
    for (; j <= m && u <= lastquadraticslot; ++j) {
      if (alloff && j == 0) {
        pflag[u - 1] = pfnode;  // the start node, placed when the contour is done
        ++u;
      }
      const std::uint32_t i = entryat(j);
      const bool oncurve = on(i);
      const TPoint p = position(i);
      if (oncurve) {
        pt[u - 1] = p;
        pt4[u - 1] = p;
        pflag[u - 1] = pfnode;
        if (j > 0 && !prevon) pt3[u - 1] = diff(prevp, p);
        ++u;
      } else if (j == 0 || prevon) {
        const std::uint32_t q = u - 1;  // the point before carries it
        pt4[q - 1] = p;
        pflag[q - 1] = std::uint8_t(pflag[q - 1] | pfctrl);
        pt2[q - 1] = diff(p, pt[q - 1]);
      } else {
        const TPoint a = prevp;
        const TPoint mid = {wrap32(a.x + (std::int64_t(p.x) - a.x) / 2), wrap32(a.y + (std::int64_t(p.y) - a.y) / 2)};
        pt[u - 1] = mid;
        pt4[u - 1] = p;
        pflag[u - 1] = pfctrl;
        const TPoint out = diff(p, mid);
        pt2[u - 1] = out;
        pt3[u - 1] = {wrap32(-std::int64_t(out.x)), wrap32(-std::int64_t(out.y))};
        ++u;
      }
      prevon = oncurve;
      prevp = p;
    }
    if (j <= m) whole = false;
    const std::uint32_t count = u - start;
    if (count == 0) continue;

    if (alloff) {
      const std::uint32_t last = u - 1;
      pt[start - 1] = pt[last - 1];
      pt2[start - 1] = diff(pt4[last - 1], pt[start - 1]);
      pflag[last - 1] = pfnode;
      if (count > 2) {
        const TPoint ctrl = pt4[last - 2];
        pt3[last - 1] = diff(ctrl, pt[last - 1]);
        pt3[start - 1] = diff(ctrl, pt[start - 1]);
      }
    } else if (count >= 2 && !on(entryat(m - 1))) {
      pt3[start - 1] = diff(pt4[start + count - 3], pt[start - 1]);
    }
    ++made;
    rec.cstart[std::size_t(made)] = std::uint16_t(start);
    rec.ccount[std::size_t(made)] = std::uint16_t(count);
  }
  rec.ncontours = std::uint16_t(made);
  rec.npoints = std::uint16_t(u - 1);
  rec.pt.markused(u - 1);
  rec.pt2.markused(u - 1);
  rec.pt3.markused(u - 1);
  rec.pt4.markused(u - 1);
  rec.pflag.markused(u - 1);

  // Cubic handles from the quadratic ones: the smallest integer not below 2v/3.
  for (std::uint32_t i = 0; i + 1 < u; ++i) {
    TPoint &h2 = pt2[i];
    if (h2.x | h2.y) h2 = {wrap32(twothirdsup(h2.x)), wrap32(twothirdsup(h2.y))};
    TPoint &h3 = pt3[i];
    if (h3.x | h3.y) h3 = {wrap32(twothirdsup(h3.x)), wrap32(twothirdsup(h3.y))};
  }
  return whole;
}

// ---- Kind 7 ----

void decodecubicglyph(ByteReader r, int n, Tnodes &rec) {
  std::uint32_t b;
  if (n == 0) {
    // No contour to size the arrays: the record's length does.
    b = std::uint32_t(r.remaining() / 24);
    if (b > pointslots) throw BadRecord{};
  } else {
    std::uint32_t lastend = 0;  // last slot of the contour before
    for (int c = 1; c <= n; ++c) rec.cstart[std::size_t(c)] = r.le16();
    for (int c = 1; c <= n; ++c) {
      rec.ccount[std::size_t(c)] = r.le16();
      const std::uint32_t s = rec.cstart[std::size_t(c)];
      if (s < 1 || s <= lastend) throw BadRecord{};
      lastend = s + rec.ccount[std::size_t(c)] - 1;
      if (lastend + 2 > pointslots) throw BadRecord{};
    }
    b = lastend + 2;
    if (std::uint64_t(b) * 24 > r.remaining()) throw BadRecord{};
  }
  if (b) {
    static std::vector<std::int32_t> xy;
    xy.resize(2 * std::size_t(b));
    for (auto *arr : {&rec.pt, &rec.pt3, &rec.pt2}) {
      r.le32s(xy.data(), xy.size());
      TPoint *o = arr->span(1, b);
      for (std::uint32_t i = 0; i < b; ++i) o[i] = {xy[2 * std::size_t(i)], xy[2 * std::size_t(i) + 1]};
    }
  }
  rec.ncontours = std::uint16_t(n);
  rec.npoints = std::uint16_t(n ? b : 0);
  flagsfromhandles(rec);
  rec.pscurves = true;
}

// ---- Encoding ----

void putbounds(Tglyphdata &entry, const Tbound &b) {
  entry.glyf.xMin = b.left;
  entry.glyf.yMin = b.bottom;
  entry.glyf.xMax = b.right;
  entry.glyf.yMax = b.top;
}

bool encodecubicbody(const Tnodes &rec, Tglyphdata &entry, std::vector<std::uint8_t> &out) {
  const int n = std::min<int>(rec.ncontours, maxcontours);
  // An outline without contours keeps the one slot its record always had.
  const std::uint32_t b = n ? std::uint32_t(rec.cstart[std::size_t(n)]) + rec.ccount[std::size_t(n)] + 1 : 1;
  if (b > pointslots) return false;
  const std::size_t base = out.size();
  out.reserve(base + 4 * std::size_t(n) + 24 * std::size_t(b));
  for (int c = 1; c <= n; ++c) put16(out, rec.cstart[std::size_t(c)]);
  for (int c = 1; c <= n; ++c) put16(out, rec.ccount[std::size_t(c)]);
  std::size_t at = out.size();
  out.resize(at + 24 * std::size_t(b));
  std::uint8_t *o = out.data() + at;
  for (const auto *arr : {&rec.pt, &rec.pt3, &rec.pt2}) {
    const TPoint *s = arr->cspan(1);
    for (std::uint32_t i = 0; i < b; ++i, o += 8) {
      put32(o, s[i].x);
      put32(o + 4, s[i].y);
    }
  }
  entry.recordsize = 4 * std::uint32_t(n) + 24 * b + 1;
  putbounds(entry, rec.bounds);
  putoverlap(entry, rec.overlap);
  entry.componentcount = 0;
  entry.pointcount = std::uint16_t(b);
  entry.glyf.numberOfContours = std::int16_t(n);
  return true;
}

bool encodequadraticbody(const Tnodes &rec, Tglyphdata &entry, std::vector<std::uint8_t> &out) {
  const int n = std::min<int>(rec.ncontours, maxcontours);
  for (int c = 1; c <= n; ++c)
    if (std::uint32_t(rec.cstart[std::size_t(c)]) + rec.ccount[std::size_t(c)] > pointslots + 1 ||
        (rec.ccount[std::size_t(c)] && rec.cstart[std::size_t(c)] < 1))
      return false;
  // Each contour writes its count and at most two entries a point: size the output once.
  std::size_t bound = 0;
  for (int c = 1; c <= n; ++c) bound += 2 + 2 * std::size_t(rec.ccount[std::size_t(c)]);
  static std::vector<TPoint> positions;
  positions.resize(bound);
  TPoint *pos = positions.data();
  const std::size_t base = out.size();
  out.resize(base + bound);
  std::uint8_t *o = out.data() + base;
  const TPoint *pt = rec.pt.cspan(1);
  const TPoint *pt4 = rec.pt4.cspan(1);
  const std::uint8_t *pflag = rec.pflag.cspan(1);
  // The glyph's first entry carries the overlap mark, as a glyf flag byte would.
  std::uint8_t firston = rec.overlap ? std::uint8_t(1 | glyfoverlapsimple) : std::uint8_t(1);
  for (int c = 1; c <= n; ++c) {
    const std::uint32_t first = rec.cstart[std::size_t(c)];
    const std::uint32_t cnt = rec.ccount[std::size_t(c)];
    std::uint32_t m = cnt;
    if (cnt && pt[first - 1].x == pt[first + cnt - 2].x && pt[first - 1].y == pt[first + cnt - 2].y)
      m = cnt - 1;  // a closed contour is stored without its closing point
    std::uint8_t *countat = o;
    o += 2;
    const TPoint *before = pos;
    for (std::uint32_t i = 0; i < m; ++i) {
      const std::uint32_t p = first + i - 1;
      const std::uint8_t f = pflag[p];
      if ((f & pfnode) || i == 0) {
        *o++ = firston;
        firston = 1;
        *pos++ = pt[p];
      }
      if (f & pfctrl) {
        *o++ = 0;
        *pos++ = pt4[p];
      }
    }
    const auto entries = std::uint32_t(pos - before);
    countat[0] = std::uint8_t(entries);
    countat[1] = std::uint8_t(entries >> 8);
  }
  positions.resize(std::size_t(pos - positions.data()));
  out.resize(std::size_t(o - out.data()));
  const std::size_t at = out.size();
  out.resize(at + 8 * positions.size());
  o = out.data() + at;
  for (const TPoint &p : positions) {
    put32(o, p.x);
    put32(o + 4, p.y);
    o += 8;
  }
  const std::uint32_t e = std::uint32_t(positions.size());
  entry.recordsize = 1 + 2 * std::uint32_t(n) + 9 * e;
  putbounds(entry, rec.bounds);
  putoverlap(entry, rec.overlap);
  entry.componentcount = 0;
  entry.pointcount = std::uint16_t(e);
  entry.glyf.numberOfContours = std::int16_t(n);
  return true;
}

// ---- Store access ----

void reportstorefailure() { showmessagebox("error", "", 0); }

}  // namespace

void readrecord(std::uint32_t slot, std::vector<std::uint8_t> &bytes) {
  if (!selectrecord(slot)) {
    bytes.clear();
    return;
  }
  // Every byte is read over: resizing in place spares zeroing the buffer first.
  bytes.resize(recordsize());
  if (!bytes.empty()) storeread(bytes.data(), std::uint32_t(bytes.size()));
}

namespace {

// Replaces the record of slot n by bytes. On a failed write the old record is put back as far as
// the store allows. False when the record could not be replaced.
bool rewriterecord(std::uint32_t slot, const std::vector<std::uint8_t> &bytes, const std::vector<std::uint8_t> &old) {
  try {
    if (!selectrecord(slot) || !resizerecord(std::uint32_t(bytes.size()))) return false;
    if (!bytes.empty()) storewrite(bytes.data(), std::uint32_t(bytes.size()));
    return true;
  } catch (const IoError &) {
  }
  try {
    if (selectrecord(slot) && resizerecord(std::uint32_t(old.size())) && !old.empty())
      storewrite(old.data(), std::uint32_t(old.size()));
  } catch (const IoError &) {
  }
  return false;
}

}  // namespace

bool putrecord(std::uint32_t slot, const std::vector<std::uint8_t> &bytes) {
  std::vector<std::uint8_t> old;
  try {
    readrecord(slot, old);
  } catch (const IoError &) {
    return false;
  }
  return rewriterecord(slot, bytes, old);
}

namespace {

Tkeptmetrics keptmetrics = nullptr;

std::uint16_t hadvance(std::uint32_t glyphid) { return hmtx.hmetrics[glyphid].advanceWidth; }
std::int16_t hlsb(std::uint32_t glyphid) { return hmtx.hmetrics[glyphid].lsb; }

// The glyph whose metrics a load gives glyph ID glyphid, whose components 1..k `comp` returns:
// the last one that lends its metrics (use my metrics), else glyphid itself. A component outside
// the font lends nothing.
template <class Component>
std::uint32_t metricsglyph(std::uint32_t glyphid, std::uint32_t k, Component comp) {
  std::uint32_t m = glyphid;
  for (std::uint32_t c = 1; c <= k; ++c) {
    const TNcomp &t = comp(c);
    if (compflagset(t, compmetrics) && t.glyph.get() < numglyphs) m = t.glyph.get();
  }
  return m;
}

// The origin and advance lines of glyph ID glyphid from the metrics of glyph m (metricsglyph).
// Nothing is written: the glyph's own metrics change only when an edit of it is stored.
// A lending component's origin is its own, not moved by its offset: renderers place the glyph
// so, and the store gives the flag back to a component whose bearing plus offset is the
// glyph's bearing. Moving the origin by the offset would shift the glyph by it at each edit.
void linesfrommetrics(std::uint32_t m, std::uint32_t glyphid, std::int16_t &originx,
                      std::int16_t &advancex) {
  std::int16_t xmin = glyphentry(m).glyf.xMin;
  TlongHorMetric metric = hmtx.hmetrics[m];
  if (keptmetrics) keptmetrics(m, xmin, metric);
  std::int32_t advance = metric.advanceWidth;
  originx = cut16(std::int32_t(xmin) - metric.lsb);
  if (fontInfo.monospaced && glyphid != 1) advance = monoadvance;
  advancex = cut16(std::int32_t(originx) + advance);
}

// The origin and advance lines a load gives glyph ID glyphid, whose first ncomponents
// components rec holds: from the glyph's own metrics, or from those of a component that lends
// its metrics (the last such one).
void loadedlines(const Tnodes &rec, std::uint32_t ncomponents, std::uint32_t glyphid,
                 std::int16_t &originx, std::int16_t &advancex) {
  const std::uint32_t m = metricsglyph(
      glyphid, ncomponents, [&](std::uint32_t c) -> const TNcomp & { return rec.comp[c]; });
  linesfrommetrics(m, glyphid, originx, advancex);
}

// A quadratic record whose contours may make more points than a load can place: each contour
// makes at most one point more than it has entries.
bool mayoverfill(const std::vector<std::uint8_t> &bytes, const Tglyphdata &entry) {
  const std::int32_t n = entry.glyf.numberOfContours;
  if (bytes.empty() || bytes[0] != recordquadratic || entry.componentcount > 0 || n <= 0) return false;
  try {
    ByteReader r(bytes.data(), bytes.size());
    r.skip(1 + std::size_t(entry.instructionlength));
    std::uint32_t points = 0;
    for (std::int32_t c = 0; c < n && c < std::int32_t(maxcontours); ++c) {
      const std::uint32_t m = r.le16();
      r.skip(m);
      if (m) points += m + 1;
    }
    return points > lastquadraticslot;
  } catch (const IoError &) {
    return false;  // a record that cannot be read loads empty, wholly
  }
}

// Scratch records of storeglyph (static: a Tnodes is half a megabyte).
Tnodes storedoutline;
Tempglyph storedform;

}  // namespace

// ---- The record layer ----

Tdecodeinfo decoderecord(const std::uint8_t *data, std::size_t size, const Tglyphdata &entry, Tnodes &rec,
                         Tempglyph &stored, std::vector<std::uint8_t> *converted) {
  Tdecodeinfo info;
  clearnodes(rec);
  zerobytes(stored);
  if (size > 0) info.kind = data[0];

  std::int32_t n = entry.glyf.numberOfContours;
  if (n < 0 || n > std::int32_t(maxcontours)) n = 0;
  const std::uint16_t k = entry.componentcount;
  const std::uint32_t L = entry.instructionlength;
  stored.ncontours = std::int16_t(n);
  stored.ncomponents = k;
  stored.instructionlength = std::uint16_t(L);

  static std::vector<std::uint8_t> localconv;
  bool quadratic = false;  // a quadratic outline was decoded
  try {
    if (size < 1 + std::size_t(L)) throw BadRecord{};
    ByteReader r(data, size);
    r.skip(1 + L);

    if (info.kind == recordrawglyf && k == 0 && n > 0) {
      info.raw = true;
      // The endPtsOfContours and the packed points, as the glyf table holds them, become the
      // contour blocks of a kind-1 record.
      if (r.remaining() < 2 * std::size_t(n)) throw BadRecord{};
      const std::uint8_t *endpts = data + r.pos();
      const std::size_t packedat = r.pos() + 2 * std::size_t(n);
      std::vector<std::uint8_t> &conv = converted ? *converted : localconv;
      conv.clear();
      conv.push_back(recordquadratic);
      conv.insert(conv.end(), data + 1, data + 1 + L);
      Tglyfresult res = unpackglyfpoints(data + packedat, size - packedat, endpts, stored, entry.pointcount, conv);
      if (res.status != Tglyfunpack::ok || res.shortdata) throw BadRecord{};
      info.converted = true;
      ByteReader cr(conv.data(), conv.size());
      cr.skip(1 + L);
      info.truncated = !decodequadratic(cr, n, rec, stored);
      quadratic = true;
    } else if (k > 0) {
      // A composite: its components go into the outline record. More than 20 read as none.
      stored.ncontours = 0;
      if (k > maxcomponents) stored.ncomponents = 0;
      const std::uint32_t kk = stored.ncomponents;
      if (std::size_t(kk) * sizeof(TNcomp) > r.remaining()) throw BadRecord{};
      for (std::uint32_t c = 1; c <= kk; ++c) r.readrecord(rec.comp[c]);
      rec.ncomponents = std::uint16_t(kk);
    } else if (info.kind == recordcubic) {
      decodecubicglyph(r, n, rec);
    } else {
      info.truncated = !decodequadratic(r, n, rec, stored);
      quadratic = true;
    }
  } catch (const BadRecord &) {
    info.valid = false;
  } catch (const IoError &) {
    info.valid = false;
  }
  // The entry keeps the mark for every record kind; a composite has none of its own.
  if (info.valid && rec.ncomponents == 0 && (entry.glyphflags & glyphoverlap)) rec.overlap = true;
  if (!info.valid) {
    info.converted = false;
    info.truncated = false;
    clearnodes(rec);
    stored.ncontours = 0;
    stored.ncomponents = 0;
    zerobytes(stored.contours);
  }
  // A CFF font edits its quadratic outlines as cubic curves; composites and records that could
  // not be read stay as they are.
  if (info.valid && quadratic && fontformat == formatcff) rec.pscurves = true;
  return info;
}

bool encodesimplebody(const Tnodes &rec, Tglyphdata &entry, std::vector<std::uint8_t> &out) {
  return rec.pscurves ? encodecubicbody(rec, entry, out) : encodequadraticbody(rec, entry, out);
}

bool sameglyphoutline(const Tnodes &a, const Tnodes &b) {
  if (a.ncomponents || b.ncomponents) {
    if (a.ncomponents != b.ncomponents || a.ncomponents > componentslots) return false;
    return std::memcmp(&a.comp[1], &b.comp[1], sizeof(TNcomp) * a.ncomponents) == 0;
  }
  if (a.pscurves != b.pscurves || a.overlap != b.overlap || a.ncontours != b.ncontours ||
      a.npoints != b.npoints)
    return false;
  const int n = std::min<int>(a.ncontours, maxcontours);
  std::uint32_t top = a.npoints;
  for (int c = 1; c <= n; ++c) {
    if (a.cstart[std::size_t(c)] != b.cstart[std::size_t(c)] || a.ccount[std::size_t(c)] != b.ccount[std::size_t(c)])
      return false;
    top = std::max<std::uint32_t>(top, std::uint32_t(a.cstart[std::size_t(c)]) + a.ccount[std::size_t(c)]);
  }
  top = std::min<std::uint32_t>(top, pointslots);
  for (std::uint32_t i = 1; i <= top; ++i) {
    const TPoint *pa[4] = {&a.pt[i], &a.pt2[i], &a.pt3[i], &a.pt4[i]};
    const TPoint *pb[4] = {&b.pt[i], &b.pt2[i], &b.pt3[i], &b.pt4[i]};
    for (int f = 0; f < 4; ++f)
      if (pa[f]->x != pb[f]->x || pa[f]->y != pb[f]->y) return false;
    // Selection and smooth bits are the editor's; the store never sees them.
    if ((a.pflag[i] & (pfnode | pfctrl)) != (b.pflag[i] & (pfnode | pfctrl))) return false;
  }
  return true;
}

// ---- The store-level operations ----

bool decodeglyph(Tnodes &rec, Tempglyph &stored, std::uint32_t glyphnumber, bool full, Tdecodeinfo *info) {
  if (full) clearhints();
  // decoderecord clears both records itself; only the failures before it clear them here.
  auto fail = [&] {
    clearnodes(rec);
    zerobytes(stored);
    if (info) info->valid = false;
    return false;
  };
  if (glyphnumber < 1 || glyphnumber > maxglyphs) return fail();
  Tglyphdata &entry = glyphentry(glyphnumber - 1);

  static std::vector<std::uint8_t> bytes, conv;
  try {
    readrecord(glyphnumber, bytes);
  } catch (const IoError &) {
    return fail();
  }
  Tdecodeinfo found = decoderecord(bytes.data(), bytes.size(), entry, rec, stored, &conv);
  if (info) *info = found;

  bool ok = true;
  if (found.converted) {
    // The kind-1 form replaces the raw record; the load that converts leaves the mark as it was.
    if (rewriterecord(glyphnumber, conv, bytes)) {
      entry.recordsize = std::uint32_t(conv.size());
    } else {
      ok = false;
      reportstorefailure();
    }
  } else if (!found.raw) {
    entry.decoded = -1;
  }

  if (full && found.kind == recordcubic) {
    const std::uint16_t L = entry.instructionlength;
    // The outline was read from 1 + L onward whatever the hint block holds.
    if (found.valid && L != 0) {
      try {
        selectrecord(glyphnumber);
        skipbytes(1);
        readhints(L);
      } catch (const IoError &) {
        clearhints();
      }
    }
    linkhintpoints(rec);
  }
  return ok;
}

bool loadglyph(Tnodes &rec, Tempglyph &stored, std::uint32_t glyphid, bool full, Tdecodeinfo *info) {
  if (glyphid >= numglyphs) {
    clearnodes(rec);
    zerobytes(stored);
    if (info) *info = Tdecodeinfo{};
    return true;
  }
  const bool ok = decodeglyph(rec, stored, glyphid + 1, full, info);
  rec.modified = false;
  const Tglyphdata &entry = glyphentry(glyphid);
  stored.decoded = entry.decoded != 0;

  loadedlines(rec, stored.ncomponents, glyphid, rec.originx, rec.advancex);
  return ok;
}

bool storeglyph(Tnodes &rec, std::uint32_t glyphid) {
  if (glyphid >= numglyphs) return false;
  const std::uint32_t slot = glyphid + 1;
  Tglyphdata &entry = glyphentry(glyphid);

  static std::vector<std::uint8_t> old, out;
  try {
    readrecord(slot, old);
  } catch (const IoError &) {
    reportstorefailure();
    return false;
  }

  // The box, and with it the bearing, is that of what a save writes (savedbounds), as the CFF
  // reader gives it: contours too small to keep do not count. A cubic composite's is that of its
  // expanded contours, when it holds them.
  if (rec.ncomponents == 0 || (rec.pscurves && rec.ncontours > 0))
    rec.bounds = savedbounds(rec, rec.pscurves);
  // New metrics (applied only once the record is in place).
  std::int16_t lsb = cut16(std::int32_t(rec.bounds.left) - rec.originx);
  const std::uint16_t advance = std::uint16_t(std::int32_t(rec.advancex) - rec.originx);
  const bool ownadvance = !fontInfo.monospaced || glyphid == 1;
  auto applymetrics = [&](Tglyphdata &e) {
    putbounds(e, rec.bounds);
    hmtx.hmetrics[glyphid].lsb = lsb;
    if (glyphid != 1) monoadvance = advance;
    if (ownadvance) hmtx.hmetrics[glyphid].advanceWidth = advance;
  };

  // An unmodified buffer that still holds what its record decodes to keeps that record byte for
  // byte: a re-encoding would rewrite the flag bytes, rotate contours and renumber the points the
  // instructions refer to. The comparison, not the flag alone, decides: an operation may change
  // the buffer without setting modified. With its metric lines where a load puts them too,
  // nothing was changed at all, and the directory entry and the metrics stay as they are.
  static std::vector<std::uint8_t> scratch;
  bool partial = false;  // the stored glyph has more points than a load places
  if (!rec.modified) {
    partial = decoderecord(old.data(), old.size(), entry, storedoutline, storedform, &scratch).truncated;
    if (sameglyphoutline(rec, storedoutline)) {
      std::int16_t originx, advancex;
      loadedlines(storedoutline, storedform.ncomponents, glyphid, originx, advancex);
      if (rec.originx != originx || rec.advancex != advancex) {
        // The record stays byte for byte, lone points and all, and so does its box: only the
        // metric lines move.
        rec.bounds = Tbound{entry.glyf.yMax.get(), entry.glyf.yMin.get(), entry.glyf.xMax.get(),
                            entry.glyf.xMin.get()};
        lsb = cut16(std::int32_t(rec.bounds.left) - rec.originx);
        applymetrics(entry);
      }
      return true;
    }
  } else if (mayoverfill(old, entry)) {
    partial = decoderecord(old.data(), old.size(), entry, storedoutline, storedform, &scratch).truncated;
  }
  if (partial) {
    // The glyph was loaded in part: storing the edit would drop the rest for good.
    showmessagebox("This glyph has more points than the editor holds; the change to it was not stored.", "Error",
                   mbOK);
    return false;
  }

  // Contours too small to keep go; the box never counted them.
  if (rec.ncomponents == 0) removeemptycontours(rec);
  const bool composite = rec.ncomponents > 0;
  const std::uint8_t kind = (!composite && rec.pscurves) ? recordcubic : recordquadratic;
  const int oldkind = old.empty() ? -1 : old[0];
  std::uint32_t L = entry.instructionlength;
  // A modified outline drops its instructions and hints; neither block passes into the other kind.
  if (rec.modified) L = 0;
  if (kind == recordcubic && oldkind != recordcubic) L = 0;
  if (kind == recordquadratic && oldkind == recordcubic) L = 0;
  if (old.size() < 1 + std::size_t(L)) L = 0;

  out.clear();
  out.push_back(kind);
  if (L) out.insert(out.end(), old.begin() + 1, old.begin() + 1 + L);
  Tglyphdata newentry = entry;
  static TNcomp comps[componentslots + 1];
  std::uint32_t k = 0;
  if (composite) {
    k = std::min<std::uint32_t>(rec.ncomponents, componentslots);
    const std::int32_t advi = ownadvance ? advance : (hadvance(glyphid));
    bool metricsgiven = false;
    for (std::uint32_t c = 1; c <= k; ++c) {
      comps[c] = rec.comp[c];
      std::uint16_t f = comps[c].flags;
      f = c < k ? std::uint16_t(f | compmore) : std::uint16_t(f & ~compmore);
      f &= compstoredflags;
      const std::uint32_t g = comps[c].glyph;
      if (!metricsgiven && g < numglyphs) {
        // The flag has a load (and renderers) take the glyph's origin and advance from the
        // component, so it goes only where they are the glyph's own: the component's bearing
        // matching alone would move a glyph whose box reaches past the component's.
        const std::int32_t gadv = g == glyphid ? advi : (hadvance(g));
        const std::int32_t gorigin =
            g == glyphid ? rec.originx : std::int32_t(glyphentry(g).glyf.xMin) - hlsb(g);
        if (gadv == advi && gorigin == rec.originx) {
          f |= compmetrics;
          metricsgiven = true;
        }
      }
      comps[c].flags = f;
      const auto *p = reinterpret_cast<const std::uint8_t *>(&comps[c]);
      out.insert(out.end(), p, p + sizeof(TNcomp));
    }
    newentry.glyf.numberOfContours = -1;
    newentry.componentcount = std::uint16_t(k);
    putoverlap(newentry, false);
  } else if (!encodesimplebody(rec, newentry, out)) {
    reportstorefailure();
    return false;
  }
  newentry.instructionlength = std::uint16_t(L);
  newentry.recordsize = std::uint32_t(out.size());

  if (!rewriterecord(slot, out, old)) {
    reportstorefailure();
    return false;
  }
  for (std::uint32_t c = 1; c <= k; ++c) rec.comp[c] = comps[c];
  entry = newentry;
  applymetrics(entry);
  return true;
}

std::uint32_t encodesimpleglyph(const Tnodes &rec, Tglyphdata &entry, bool write) {
  static std::vector<std::uint8_t> out;
  out.clear();
  if (!encodesimplebody(rec, entry, out)) return 0;
  if (write && !out.empty()) {
    storewrite(out.data(), std::uint32_t(out.size()));
    if (rec.pscurves) {
      const std::uint8_t k = recordcubic;
      markpos(2);
      recordstart();
      storewrite(&k, 1);
      gotomark(2);
    }
  }
  return entry.recordsize;
}

std::uint32_t encodecubicglyph(const Tnodes &rec, Tglyphdata &entry, bool write) {
  static std::vector<std::uint8_t> out;
  out.clear();
  if (!encodecubicbody(rec, entry, out)) return 0;
  if (write) {
    storewrite(out.data(), std::uint32_t(out.size()));
    const std::uint8_t k = recordcubic;
    markpos(2);
    recordstart();
    storewrite(&k, 1);
    gotomark(2);
  }
  return entry.recordsize;
}

void setkeptmetrics(Tkeptmetrics lookup) { keptmetrics = lookup; }

std::int16_t glyphoriginx(std::uint32_t glyphid) {
  if (glyphid >= numglyphs) return 0;
  const Tglyphdata &e = glyphentry(glyphid);
  std::uint32_t m = glyphid;
  const std::uint32_t k = e.componentcount;
  if (k > 0 && k <= maxcomponents) {
    static std::vector<std::uint8_t> bytes;
    try {
      readrecord(glyphid + 1, bytes);
    } catch (const IoError &) {
      bytes.clear();
    }
    const std::size_t at = 1 + std::size_t(e.instructionlength);
    if (bytes.size() >= at + std::size_t(k) * sizeof(TNcomp)) {
      TNcomp t;
      m = metricsglyph(glyphid, k, [&](std::uint32_t c) -> const TNcomp & {
        std::memcpy(&t, bytes.data() + at + std::size_t(c - 1) * sizeof(TNcomp), sizeof(TNcomp));
        return t;
      });
    }
  }
  return cut16(std::int32_t(glyphentry(m).glyf.xMin) - hlsb(m));
}

void compositelines(std::uint32_t glyphid, const std::vector<TNcomp> &components,
                    std::int16_t &originx, std::int16_t &advancex) {
  const std::uint32_t m =
      metricsglyph(glyphid, std::uint32_t(components.size()),
                   [&](std::uint32_t c) -> const TNcomp & { return components[c - 1]; });
  linesfrommetrics(m, glyphid, originx, advancex);
}

void setmetriclines(Tnodes &rec, std::uint32_t glyphid) {
  if (glyphid >= maxglyphs) return;
  rec.originx = cut16(std::int32_t(glyphentry(glyphid).glyf.xMin) - hlsb(glyphid));
  const std::int32_t adv = (fontInfo.monospaced && glyphid != 1) ? monoadvance : (hadvance(glyphid));
  rec.advancex = cut16(std::int32_t(rec.originx) + adv);
}

void glyphbounds(std::uint32_t glyphid, Tbound &bounds) {
  zerobytes(bounds);
  if (glyphid >= maxglyphs) return;
  const Ttableglyf &g = glyphentry(glyphid).glyf;
  bounds.top = g.yMax;
  bounds.bottom = g.yMin;
  bounds.right = g.xMax;
  bounds.left = g.xMin;
}

bool iscompositeglyph(std::uint32_t glyphid) {
  return glyphid < maxglyphs && glyphentry(glyphid).glyf.numberOfContours < 0;
}

std::int32_t firstcubicglyph() {
  for (std::uint32_t g = 1; g <= numglyphs; ++g) {
    if (glyphentry(g - 1).glyf.numberOfContours.get() <= 0) continue;
    try {
      if (!selectrecord(g) || recordsize() < 1) continue;
      std::uint8_t kind = 0;
      storeread(&kind, 1);
      if (kind == recordcubic) return std::int32_t(g - 1);
    } catch (const IoError &) {
    }
  }
  return -1;
}

bool anycubicglyph() { return firstcubicglyph() >= 0; }

std::uint16_t absword(std::uint16_t v) { return (v & 0x8000) ? std::uint16_t(0u - v) : v; }
std::int16_t signedword(std::uint16_t v) { return static_cast<std::int16_t>(v); }
bool hasbits(std::uint8_t value, std::uint8_t mask) { return (value & mask) == mask; }
