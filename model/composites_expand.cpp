#include "model/composites_expand.h"

#include <algorithm>
#include <array>
#include <memory>

#include "model/binio.h"
#include "model/codec.h"
#include "model/outlinebuild.h"
#include "model/tables.h"

namespace {

// Work records of each nesting level: level d loads the components of the record it expands
// into its own pair. Half a megabyte each, so they live on the heap, made on first use and
// kept for the run; loadglyph clears only the slots in use.
struct Tworklevel {
  std::unique_ptr<Tnodes> rec;
  std::unique_ptr<Tempglyph> stored;
};
std::array<Tworklevel, maxcomponentdepth> levels;

// Glyph IDs of the records being expanded, outermost first (-1: no glyph of the font).
std::array<std::int32_t, maxcomponentdepth + 1> enclosing;
std::uint32_t loadsleft = 0;
std::uint32_t lastloads = 0;

// The kept records of the run under way (none outside a run).
const std::unordered_map<std::uint32_t, Tstartrecords::Trecord> *startrecords = nullptr;

// Component glyph g into rec: from its kept record when a run has stored it since it began.
void loadcomponent(std::uint16_t g, Tnodes &rec, Tempglyph &stored) {
  if (startrecords) {
    const auto kept = startrecords->find(g);
    if (kept != startrecords->end()) {
      static std::vector<std::uint8_t> converted;
      const Tstartrecords::Trecord &r = kept->second;
      decoderecord(r.bytes.data(), r.bytes.size(), r.entry, rec, stored, &converted);
      return;
    }
  }
  loadglyph(rec, stored, g, false);
}

// A kept glyph's xMin and metrics as the run found them.
bool startmetrics(std::uint32_t glyphid, std::int16_t &xmin, TlongHorMetric &metric) {
  if (!startrecords) return false;
  const auto kept = startrecords->find(glyphid);
  if (kept == startrecords->end()) return false;
  xmin = kept->second.entry.glyf.xMin;
  metric = kept->second.metric;
  return true;
}

Tworklevel &worklevel(int depth) {
  Tworklevel &w = levels[static_cast<std::size_t>(depth)];
  if (!w.rec) {
    w.rec = std::make_unique<Tnodes>();  // value-initialised: all zero
    w.stored = std::make_unique<Tempglyph>();
  }
  return w;
}

Texpandresult worse(Texpandresult a, Texpandresult b) {
  return static_cast<int>(a) >= static_cast<int>(b) ? a : b;
}

bool isenclosing(std::int32_t glyphid, int depth) {
  for (int d = 0; d <= depth; ++d)
    if (enclosing[static_cast<std::size_t>(d)] == glyphid) return true;
  return false;
}

// What a record being expanded may still take: at most what the record it goes into (the
// outermost one at last) has room for, so a nested expansion stops where its result could no
// longer be placed.
struct Troom {
  std::uint32_t points;
  std::uint32_t contours;
};

// Appends the contours of `src` to `rec` as contours of component i. False when the room
// stopped it (the contours that fit stay).
bool appendcontours(Tnodes &rec, std::uint32_t &nextfree, const Tnodes &src, std::uint16_t i,
                    const Troom &room) {
  const int n = std::min<int>(src.ncontours, maxcontours);
  for (int k = 1; k <= n; ++k) {
    const std::uint32_t from = src.cstart[k];
    const std::uint32_t count = src.ccount[k];
    if (count == 0) continue;
    if (from < 1 || from + count - 1 > pointslots) continue;  // not a contour of the record
    if (std::uint32_t(rec.ncontours) >= room.contours || nextfree + count - 1 > room.points)
      return false;
    const int j = ++rec.ncontours;
    rec.cstart[j] = static_cast<std::uint16_t>(nextfree);
    rec.ccount[j] = static_cast<std::uint16_t>(count);
    rec.cword[j] = i;
    std::copy_n(src.pt.cspan(from), count, rec.pt.span(nextfree, count));
    std::copy_n(src.pt2.cspan(from), count, rec.pt2.span(nextfree, count));
    std::copy_n(src.pt3.cspan(from), count, rec.pt3.span(nextfree, count));
    std::copy_n(src.pt4.cspan(from), count, rec.pt4.span(nextfree, count));
    std::copy_n(src.pflag.cspan(from), count, rec.pflag.span(nextfree, count));
    nextfree += count;
    placecomponentcontour(rec, j);
  }
  return true;
}

Texpandresult expandat(Tempglyph &stored, Tnodes &rec, Tcomponentrange range, int depth,
                       const Troom &room) {
  Texpandresult result = Texpandresult::ok;
  const int count = std::min<int>(rec.ncomponents, componentslots);
  clearcontours(rec);
  std::uint32_t nextfree = 1;
  for (int i = 1; i <= count; ++i) {
    if (i < range.first || i > range.last) continue;
    const std::uint16_t g = rec.comp[i].glyph;
    if (g >= numglyphs) continue;  // no such glyph: adds nothing
    if (isenclosing(g, depth)) {
      result = worse(result, Texpandresult::cycle);
      continue;
    }
    if (loadsleft == 0) {
      result = worse(result, Texpandresult::overflow);
      break;
    }
    --loadsleft;
    Tworklevel &w = worklevel(depth);
    Tnodes &local = *w.rec;
    Tempglyph &localstored = *w.stored;
    loadcomponent(g, local, localstored);
    if (local.pscurves) rec.pscurves = true;
    bool full = false;
    if (local.ncomponents > 0) {
      if (depth + 1 >= maxcomponentdepth) {
        result = worse(result, Texpandresult::cycle);
        continue;
      }
      enclosing[static_cast<std::size_t>(depth + 1)] = g;
      // The nested glyph gets only the room left here: past it, its contours could not be
      // placed, and expanding them would cost time for nothing.
      const Troom left{room.points - (nextfree - 1), room.contours - std::uint32_t(rec.ncontours)};
      const Texpandresult nested = expandat(localstored, local, allcomponents, depth + 1, left);
      full = nested == Texpandresult::overflow;
      result = worse(result, nested);
    }
    if (!appendcontours(rec, nextfree, local, static_cast<std::uint16_t>(i), room) || full) {
      result = worse(result, Texpandresult::overflow);
      break;
    }
  }
  rec.npoints = static_cast<std::uint16_t>(nextfree - 1);
  stored.ncontours = static_cast<std::int16_t>(rec.ncontours);
  clearselection(rec);
  return result;
}

}  // namespace

double f2dot14toreal(std::uint16_t v) {
  const int whole = static_cast<std::int16_t>(v) >> 14;  // arithmetic shift: -2..1
  return (v & 0x3FFF) / 16384.0 + whole;
}

bool componenthasmatrix(const TNcomp &comp) {
  return (comp.flags.get() & (compscale | compxyscale | comptwobytwo)) != 0;
}

Ttrans componentmatrix(const TNcomp &comp) {
  return {f2dot14toreal(static_cast<std::uint16_t>(comp.xscale.get())),
          f2dot14toreal(static_cast<std::uint16_t>(comp.scale10.get())),
          f2dot14toreal(static_cast<std::uint16_t>(comp.scale01.get())),
          f2dot14toreal(static_cast<std::uint16_t>(comp.yscale.get()))};
}

void shiftcontour(Tnodes &rec, int c, std::int32_t dx, std::int32_t dy) {
  if (!validcontour(rec, c)) return;
  const int first = rec.cstart[c];
  for (int i = first; i < first + rec.ccount[c]; ++i) {
    rec.pt[i] = {cut16(std::int64_t(rec.pt[i].x) + dx), cut16(std::int64_t(rec.pt[i].y) + dy)};
    rec.pt4[i] = {cut16(std::int64_t(rec.pt4[i].x) + dx), cut16(std::int64_t(rec.pt4[i].y) + dy)};
  }
}

void placecomponentcontour(Tnodes &rec, int j) {
  if (j < 1 || j > int(maxcontours)) return;
  const int k = rec.cword[j];
  if (k < 1 || k > int(componentslots)) return;
  const TNcomp &comp = rec.comp[k];
  const std::int32_t dx = comp.dx.get();
  const std::int32_t dy = comp.dy.get();
  const bool offset = compflagset(comp, compxy);
  if (offset) shiftcontour(rec, j, dx, dy);
  if (componenthasmatrix(comp)) {
    const TPoint centre = offset ? TPoint{dx, dy} : TPoint{0, 0};
    transformcontour(rec, rec, j, componentmatrix(comp), centre);
  }
}

Texpandresult expandcomponents(Tempglyph &stored, Tnodes &rec, std::int32_t glyphnumber,
                               Tcomponentrange range) {
  enclosing.fill(-1);
  enclosing[0] = (glyphnumber >= 1 && glyphnumber <= int(maxglyphs)) ? glyphnumber - 1 : -1;
  loadsleft = maxcomponentloads;
  const Texpandresult r = expandat(stored, rec, range, 0, Troom{maxpoints, maxcontours});
  lastloads = maxcomponentloads - loadsleft;
  return r;
}

std::uint32_t lastexpansionloads() { return lastloads; }

Tstartrecords::Tstartrecords() : monoadvance_(monoadvance) {
  startrecords = &kept_;
  setkeptmetrics(startmetrics);
}

Tstartrecords::~Tstartrecords() {
  setkeptmetrics(nullptr);
  startrecords = nullptr;
}

bool Tstartrecords::keep(std::uint32_t glyphid) {
  if (glyphid >= numglyphs) return false;
  if (kept_.count(glyphid)) return true;
  Trecord r;
  r.entry = glyphentry(glyphid);
  r.metric = hmtx.hmetrics[glyphid];
  try {
    readrecord(glyphid + 1, r.bytes);
  } catch (const IoError &) {
    return false;
  }
  kept_.emplace(glyphid, std::move(r));
  return true;
}

bool Tstartrecords::restore() {
  bool all = true;
  for (const auto &[glyphid, r] : kept_) {
    if (glyphid >= numglyphs) continue;
    if (!putrecord(glyphid + 1, r.bytes)) {
      all = false;
      continue;
    }
    glyphentry(glyphid) = r.entry;
    hmtx.hmetrics[glyphid] = r.metric;
  }
  monoadvance = monoadvance_;
  return all;
}

void resetcompositestate() {
  lastloads = 0;
  for (Tworklevel &w : levels) {
    w.rec.reset();
    w.stored.reset();
  }
}
