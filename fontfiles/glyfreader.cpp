#include "fontfiles/glyfreader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "fontfiles/compositecheck.h"
#include "fontfiles/progress.h"
#include "fontfiles/sfntreader.h"
#include "model/codec.h"
#include "model/composites_expand.h"
#include "model/glyfpoints.h"
#include "model/glyphstore.h"
#include "model/outline.h"
#include "model/runfolder.h"
#include "model/tables.h"

std::uint16_t failglyph = 0;
std::uint32_t openoverflow = 0;
std::uint32_t cutglyphs = 0;
std::vector<std::uint16_t> flattenedglyphs;
std::vector<std::uint16_t> droppedglyphs;

namespace {

// Composite component flags as the glyf table has them.
enum : std::uint16_t {
  glyfwords = 0x0001,
  glyfxy = 0x0002,
  glyfscale = 0x0008,
  glyfmore = 0x0020,
  glyfxyscale = 0x0040,
  glyftwobytwo = 0x0080,
  glyfinstructions = 0x0100,
};

constexpr std::uint8_t kindquadratic = 1;

// The glyf table's bytes. Glyph data is read tolerantly: a glyph that loca places past the
// table, or that runs past it, reads zero bytes there.
struct Glyfdata {
  const std::uint8_t *p = nullptr;
  std::size_t size = 0;

  void read(std::uint64_t at, void *dst, std::size_t n) const {
    auto *o = static_cast<std::uint8_t *>(dst);
    std::size_t k = at < size ? std::size_t(std::min<std::uint64_t>(n, size - at)) : 0;
    if (k) std::memcpy(o, p + at, k);
    if (k < n) std::memset(o + k, 0, n - k);
  }
  std::uint8_t u8(std::uint64_t at) const { return at < size ? p[at] : 0; }
  std::uint16_t u16(std::uint64_t at) const { return std::uint16_t((u8(at) << 8) | u8(at + 1)); }
  std::int16_t s16(std::uint64_t at) const { return static_cast<std::int16_t>(u16(at)); }
  // count bytes at `at` into the store (zeros past the table).
  void tostore(std::uint64_t at, std::uint32_t count) const {
    std::uint8_t block[1024];
    while (count) {
      std::uint32_t k = std::min<std::uint32_t>(count, sizeof block);
      read(at, block, k);
      storewrite(block, k);
      at += k;
      count -= k;
    }
  }
};

// The glyph's stored form while it is read: contour entries and components.
Tempglyph work;

// A simple glyph of n contours whose header stands at `at`. Returns its point count; sets
// overflow when it cannot be stored.
std::uint32_t readsimple(const Glyfdata &glyf, std::uint64_t at, std::uint64_t next, std::uint64_t dataend,
                         std::int32_t n, Tglyphdata &entry, bool &overflow) {
  if (n > std::int32_t(maxcontours)) {
    overflow = true;
    return 0;
  }
  static std::uint8_t endpts[2 * maxcontours];
  glyf.read(at + 10, endpts, 2 * std::size_t(n));
  std::uint64_t pos = at + 10 + 2 * std::uint64_t(n);
  std::uint16_t length = glyf.u16(pos);
  pos += 2;
  entry.instructionlength = length;
  if (length > 0) {
    glyf.tostore(pos, length);
    fontInfo.tableKeepFlags[keephinting] = keepall;
  }
  pos += length;
  std::uint32_t pointcount = std::uint32_t((endpts[2 * (n - 1)] << 8) | endpts[2 * (n - 1) + 1]) + 1;

  // The packed flags and coordinates fill the rest of the glyph. When loca leaves too little
  // room for the header and instructions, allow 5 bytes a point, within the glyf data.
  std::int64_t packed = std::int64_t(next) - std::int64_t(pos);
  if (next < at || packed < 0) {
    std::uint64_t limit = dataend > pos ? dataend - pos : 0;
    packed = std::int64_t(std::min<std::uint64_t>(5 * std::uint64_t(pointcount), limit));
  }
  // Empty contours (ending on the point the one before ended on) are dropped.
  std::int32_t kept = 0;
  for (std::int32_t c = 0; c < n; ++c) {
    if (c > 0 && endpts[2 * c] == endpts[2 * (c - 1)] && endpts[2 * c + 1] == endpts[2 * (c - 1) + 1]) continue;
    endpts[2 * kept] = endpts[2 * c];
    endpts[2 * kept + 1] = endpts[2 * c + 1];
    ++kept;
  }
  entry.glyf.numberOfContours = static_cast<std::int16_t>(kept);
  work.ncontours = static_cast<std::int16_t>(kept);
  const std::uint8_t *data = pos < glyf.size ? glyf.p + pos : nullptr;
  std::size_t size = data ? std::size_t(std::min<std::uint64_t>(std::uint64_t(packed), glyf.size - pos)) : 0;
  if (unpackglyfpoints(data, size, endpts, work, pointcount)) overflow = true;
  return pointcount;
}

// Components a composite is kept with at most: as many as an outline record holds, so that
// flattening one costs what expanding any composite does.
constexpr std::size_t maxreadcomponents = componentslots;

// The components of composites with more than a record keeps, by glyph ID: keepwidecomposites
// turns them into contours once every glyph is read.
std::vector<std::pair<std::uint16_t, std::vector<TNcomp>>> widecomposites;

// A composite glyph whose header stands at `at` and whose data ends at `end`: at most 20
// components are stored, after the instructions of the last one. A longer list is kept aside in
// widecomposites (its instructions are dropped: they belong to the composite's points) and the
// glyph is stored empty until then.
void readcomposite(const Glyfdata &glyf, std::uint64_t at, std::uint64_t end, std::uint16_t glyphid,
                   Tglyphdata &entry, bool &overflow) {
  std::uint64_t pos = at + 10;
  static std::vector<TNcomp> comps;
  comps.clear();
  bool emptied = false;
  std::uint16_t flags = 0;
  for (;;) {
    // Past what a record keeps, a component must lie within the glyph's own data.
    if (comps.size() >= maxcomponents && (pos + 4 > end || comps.size() >= maxreadcomponents)) {
      overflow = true;
      return;
    }
    flags = glyf.u16(pos);
    std::uint16_t glyph = glyf.u16(pos + 2);
    pos += 4;
    if (glyph == 0xFFFF) emptied = true;
    TNcomp c;
    zerobytes(c);
    c.flags = flags;
    c.glyph = glyph;
    if (flags & glyfwords) {
      c.dx = glyf.s16(pos);
      c.dy = glyf.s16(pos + 2);
      pos += 4;
    } else {
      // Offsets are signed bytes; point numbers (no x and y flag) are not.
      std::uint8_t a = glyf.u8(pos), b = glyf.u8(pos + 1);
      if (flags & glyfxy) {
        c.dx = static_cast<std::int8_t>(a);
        c.dy = static_cast<std::int8_t>(b);
      } else {
        c.dx = a;
        c.dy = b;
      }
      pos += 2;
    }
    c.xscale = 0x4000;
    c.scale10 = 0;
    c.scale01 = 0;
    c.yscale = 0x4000;
    if (flags & glyfscale) {
      c.xscale = glyf.s16(pos);
      c.yscale = glyf.s16(pos);
      pos += 2;
    } else if (flags & glyfxyscale) {
      c.xscale = glyf.s16(pos);
      c.yscale = glyf.s16(pos + 2);
      pos += 4;
    } else if (flags & glyftwobytwo) {
      // The file's order is xscale, scale01, scale10, yscale; the record's is row by row.
      c.xscale = glyf.s16(pos);
      c.scale01 = glyf.s16(pos + 2);
      c.scale10 = glyf.s16(pos + 4);
      c.yscale = glyf.s16(pos + 6);
      pos += 8;
    }
    comps.push_back(c);
    if (!(flags & glyfmore)) break;
  }
  if (emptied) {
    overflow = true;
    return;
  }
  if (comps.size() > maxcomponents) {
    entry.glyf.numberOfContours = 0;
    widecomposites.emplace_back(glyphid, comps);
    return;
  }
  if (flags & glyfinstructions) {
    std::uint16_t length = glyf.u16(pos);
    pos += 2;
    if (length > maxinstructions) {
      entry.instructionlength = 0;
      overflow = true;
      return;
    }
    entry.instructionlength = length;
    if (length > 0) {
      glyf.tostore(pos, length);
      fontInfo.tableKeepFlags[keephinting] = keepall;
    }
  }
  for (const TNcomp &c : comps) storewrite(&c, sizeof(TNcomp));
  entry.componentcount = static_cast<std::uint16_t>(comps.size());
}

// Leaves empty, and names, the composites no save could write as they stand. A set-aside
// composite is stored empty for now: the check is told of its components.
void checkcomposites() {
  std::unordered_map<std::uint16_t, const std::vector<TNcomp> *> wide;
  for (const auto &[glyphid, comps] : widecomposites) wide[glyphid] = &comps;
  const std::vector<std::uint16_t> emptied = emptybrokencomposites(
      0,
      [&](std::uint32_t id, Tcheckedglyph &glyph) {
        const auto w = wide.find(static_cast<std::uint16_t>(id));
        if (w == wide.end()) return describestoreglyph(id, glyph);
        for (const TNcomp &c : *w->second) glyph.components.push_back(c.glyph.get());
      },
      droppedglyphs);
  if (emptied.empty()) return;
  const std::unordered_set<std::uint16_t> gone(emptied.begin(), emptied.end());
  // An emptied set-aside composite is no longer flattened.
  widecomposites.erase(std::remove_if(widecomposites.begin(), widecomposites.end(),
                                      [&](const auto &w) { return gone.count(w.first) > 0; }),
                       widecomposites.end());
  droppedglyphs.insert(droppedglyphs.end(), emptied.begin(), emptied.end());
  std::sort(droppedglyphs.begin(), droppedglyphs.end());
}

}  // namespace

bool readglyftable(const ByteReader &file) {
  newglyphstore(runtag);
  ByteReader view;
  tableview(file, findtable("glyf"), view);
  Glyfdata glyf{view.data(), view.size()};
  const std::uint64_t dataend = locaoffset(numglyphs);
  lastprogress = 0;
  cutglyphs = 0;
  flattenedglyphs.clear();
  droppedglyphs.clear();
  widecomposites.clear();
  for (std::uint32_t g = 1; g <= numglyphs; ++g) {
    std::uint32_t id = g - 1;
    failglyph = static_cast<std::uint16_t>(g);
    Tglyphdata &entry = glyphentry(id);
    zerobytes(entry);
    work.ncontours = 0;
    work.ncomponents = 0;
    work.instructionlength = 0;

    readingprogress(g, numglyphs);

    beginrecord();
    entry.decoded = -1;
    bool overflow = false;
    std::uint32_t pointcount = 0;
    std::uint64_t start = locaoffset(id), next = locaoffset(id + 1);
    // Data the file ended before: loca's own end, or glyph bytes past what glyf holds.
    if (id + 1 >= locacutat || (start != next && std::max(start, next) > glyf.size)) ++cutglyphs;
    if (start != next) glyf.read(start, &entry.glyf, sizeof(Ttableglyf));
    storewrite(&kindquadratic, 1);
    std::int32_t n = start != next ? entry.glyf.numberOfContours.get() : 0;
    if (n > 0)
      pointcount = readsimple(glyf, start, next, dataend, n, entry, overflow);
    else if (n < 0)
      readcomposite(glyf, start, std::max(start, next), static_cast<std::uint16_t>(id), entry,
                    overflow);

    if (overflow) {
      // An empty glyph, which every writer takes as such; the open names it.
      recordstart();
      storewrite(&kindquadratic, 1);
      entry.componentcount = 0;
      entry.glyf.numberOfContours = 0;
      entry.instructionlength = 0;
      pointcount = 0;
      droppedglyphs.push_back(static_cast<std::uint16_t>(id));
    }
    entry.pointcount = static_cast<std::uint16_t>(std::min<std::uint32_t>(pointcount, maxpoints));
    endrecord();
    entry.recordsize = recordsize();
  }
  checkcomposites();
  return true;
}

namespace {

// The flattening of the set-aside composites, nested ones first.
class Twideflattener {
 public:
  Twideflattener()
      : flat_(std::make_unique<Tnodes>()),
        flatstored_(std::make_unique<Tempglyph>()),
        dropped_(numglyphs, false) {
    for (std::size_t k = 0; k < widecomposites.size(); ++k) pending_[widecomposites[k].first] = k;
    for (std::uint16_t g : droppedglyphs)
      if (g < dropped_.size()) dropped_[g] = true;
  }

  void run() {
    for (std::size_t k = 0; k < widecomposites.size(); ++k) flatten(k, 0);
  }

 private:
  enum class Tstate { waiting, working, done };

  // Before glyph g is drawn from the store, the set-aside composites it leads to are flattened.
  void prepare(std::uint16_t g, int depth) {
    if (g >= numglyphs || depth >= maxcomponentdepth) return;
    const auto wide = pending_.find(g);
    if (wide != pending_.end()) {
      flatten(wide->second, depth);
      return;
    }
    if (!visited_.insert(g).second) return;
    Tcheckedglyph glyph;
    describestoreglyph(g, glyph);
    for (std::uint32_t c : glyph.components)
      if (c < numglyphs) prepare(static_cast<std::uint16_t>(c), depth + 1);
  }

  void flatten(std::size_t k, int depth) {
    if (state_.size() < widecomposites.size())
      state_.resize(widecomposites.size(), Tstate::waiting);
    if (state_[k] == Tstate::working) cycle_ = true;
    if (state_[k] != Tstate::waiting) return;
    state_[k] = Tstate::working;
    const auto &[glyphid, comps] = widecomposites[k];
    // A glyph that leads back to itself through others cannot be drawn whole, nor can those on
    // the way.
    const bool outer = cycle_;
    cycle_ = false;
    for (const TNcomp &c : comps) prepare(c.glyph.get(), depth + 1);
    const bool cyclic = cycle_;
    cycle_ = outer || cyclic;
    if (!cyclic && contoursof(glyphid, comps) && !(flat_->ncontours == 0 && usesdropped(comps))) {
      compositelines(glyphid, comps, flat_->originx, flat_->advancex);
      flat_->modified = true;
      flat_->bounds = outlinebounds(*flat_);
      const std::uint16_t mono = monoadvance;
      const bool stored = storeglyph(*flat_, glyphid);
      monoadvance = mono;
      if (stored)
        flattenedglyphs.push_back(glyphid);
      else
        drop(glyphid);
    } else {
      drop(glyphid);
    }
    state_[k] = Tstate::done;
  }

  // flat_ := the contours of every component. False when some component could not be drawn
  // whole or the contours pass the limits.
  bool contoursof(std::uint16_t glyphid, const std::vector<TNcomp> &comps) {
    clearnodes(*flat_);
    for (std::size_t i = 0; i < comps.size(); ++i) flat_->comp[int(i + 1)] = comps[i];
    flat_->ncomponents = static_cast<std::uint16_t>(comps.size());
    const Texpandresult r =
        expandcomponents(*flatstored_, *flat_, std::int32_t(glyphid) + 1, allcomponents);
    flat_->ncomponents = 0;
    return r == Texpandresult::ok;
  }

  // Some component is a glyph the open left empty (a composite drawing nothing for that is
  // left empty too, not turned into contours).
  bool usesdropped(const std::vector<TNcomp> &comps) const {
    return std::any_of(comps.begin(), comps.end(), [this](const TNcomp &c) {
      return c.glyph.get() < dropped_.size() && dropped_[c.glyph.get()];
    });
  }

  void drop(std::uint16_t g) {
    droppedglyphs.push_back(g);
    if (g < dropped_.size()) dropped_[g] = true;
  }

  std::unique_ptr<Tnodes> flat_;  // half a megabyte
  std::unique_ptr<Tempglyph> flatstored_;
  std::unordered_map<std::uint16_t, std::size_t> pending_;
  std::vector<Tstate> state_;
  std::unordered_set<std::uint16_t> visited_;
  // droppedglyphs by glyph ID, so that asking costs the same however many there are.
  std::vector<bool> dropped_;
  bool cycle_ = false;
};

}  // namespace

void keepwidecomposites() {
  if (widecomposites.empty()) return;
  Twideflattener().run();
  widecomposites.clear();
  std::sort(flattenedglyphs.begin(), flattenedglyphs.end());
  std::sort(droppedglyphs.begin(), droppedglyphs.end());
}
