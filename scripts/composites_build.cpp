#include "scripts/composites_build.h"

#include "editor/currentglyph.h"
#include "editor/host.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "fontfiles/fontglyphs.h"
#include "fontfiles/words.h"
#include "model/codec.h"
#include "model/codemaps.h"
#include "model/composites_expand.h"
#include "model/numbers.h"
#include "model/tables.h"

namespace {

// Where the mark goes across: centres aligned, left edges, right edges, or beside the base on
// the left (the mark's right edge on the base's left edge) or on the right.
enum class Tacross { centre, left, right, before, after };
// And up: on top of the base, under it, on the x-height, tops, centres or bottoms aligned, or
// at the mark's own height.
enum class Tupdown { above, below, xheight, top, middle, bottom, own };

struct Tplacement {
  const char *text;
  Tacross across;
  Tupdown updown;
  std::int8_t xdirection;  // the gap's direction; -1 also moves the origin line, +1 the advance
  std::int8_t ydirection;
};

// Codes 1..15 in their order.
constexpr Tplacement placements[positioncodes] = {
    {"[OC]", Tacross::centre, Tupdown::above, 0, +1},
    {"[UC]", Tacross::centre, Tupdown::below, 0, -1},
    {"[XC]", Tacross::centre, Tupdown::xheight, 0, +1},
    {"[OL]", Tacross::left, Tupdown::above, 0, +1},
    {"[UL]", Tacross::left, Tupdown::below, 0, -1},
    {"[TL]", Tacross::before, Tupdown::top, -1, 0},
    {"[CL]", Tacross::before, Tupdown::middle, -1, 0},
    {"[BL]", Tacross::before, Tupdown::bottom, -1, 0},
    {"[OR]", Tacross::right, Tupdown::above, 0, +1},
    {"[UR]", Tacross::right, Tupdown::below, 0, -1},
    {"[TR]", Tacross::after, Tupdown::top, +1, 0},
    {"[CR]", Tacross::after, Tupdown::middle, +1, 0},
    {"[BR]", Tacross::after, Tupdown::bottom, +1, 0},
    {"[ZL]", Tacross::before, Tupdown::own, -1, 0},
    {"[ZR]", Tacross::after, Tupdown::own, +1, 0},
};

const Tplacement *placement(std::int32_t code) {
  return code >= 1 && code <= positioncodes ? &placements[code - 1] : nullptr;
}

// Work records: half a megabyte each, never on the stack.
Tnodes work;            // the glyph being made
Tempglyph workstored;
Tnodes inner;           // a component glyph being flattened
Tempglyph innerstored;
TNcomp flat[componentslots + 1];

// lo + round((hi - lo) / 2), halves to even.
std::int32_t centre(std::int32_t lo, std::int32_t hi) {
  return lo + std::int32_t(roundhalfeven((hi - lo) / 2.0));
}

std::int32_t across(Tacross a, const Tbound &b, const Tbound &m) {
  switch (a) {
    case Tacross::centre: return centre(b.left, b.right) - centre(m.left, m.right);
    case Tacross::left: return b.left - m.left;
    case Tacross::right: return b.right - m.right;
    case Tacross::before: return b.left - m.right;
    case Tacross::after: return b.right - m.left;
  }
  return 0;
}

std::int32_t updown(Tupdown u, const Tbound &b, const Tbound &m) {
  switch (u) {
    case Tupdown::above: return b.top - m.bottom;
    case Tupdown::below: return b.bottom - m.top;
    case Tupdown::xheight: return fontInfo.sxHeight - m.bottom;
    case Tupdown::top: return b.top - m.top;
    case Tupdown::middle: return centre(b.bottom, b.top) - centre(m.bottom, m.top);
    case Tupdown::bottom: return b.bottom - m.bottom;
    case Tupdown::own: return 0;
  }
  return 0;
}

// A component of glyph ID g at (dx, dy): word arguments that are offsets, the unit matrix.
void setcomponent(TNcomp &c, std::uint16_t g, std::int16_t dx, std::int16_t dy) {
  c.flags = compwords | compxy;
  c.glyph = g;
  c.dx = dx;
  c.dy = dy;
  c.spare[0] = c.spare[1] = 0;
  c.xscale = 0x4000;
  c.scale10 = 0;
  c.scale01 = 0;
  c.yscale = 0x4000;
}

}  // namespace

std::string_view positiontext(std::int32_t code) {
  const Tplacement *p = placement(code);
  return p ? p->text : "";
}

std::int32_t positioncode(std::string_view text) {
  for (std::int32_t code = 1; code <= positioncodes; ++code)
    if (sameword(text, placements[code - 1].text)) return code;
  return 0;
}

std::int16_t compositegap() { return cut16(roundhalfeven(fontInfo.unitsperem / 20.0)); }

bool flattencomponents(Tnodes &rec) {
  const std::uint32_t count = std::min<std::uint32_t>(rec.ncomponents, componentslots);
  std::uint32_t n = 0;
  for (std::uint32_t i = 1; i <= count; ++i) {
    const TNcomp &outer = rec.comp[i];
    const std::uint16_t g = outer.glyph;
    std::uint32_t k = 0;
    // The directory says which glyphs are composites; the record says what they hold (a count
    // the store does not keep reads as none, and the component then stays as it is).
    if (glyphcomponentcount(g) > 0) {
      loadglyph(inner, innerstored, g, false);
      k = inner.ncomponents;
    }
    if (n + (k == 0 ? 1 : k) > maxcomponents) return false;
    if (k == 0) {
      flat[++n] = outer;
      continue;
    }
    for (std::uint32_t j = 1; j <= k; ++j) {
      TNcomp c = inner.comp[j];
      c.dx = cut16(std::int32_t(outer.dx) + c.dx);
      c.dy = cut16(std::int32_t(outer.dy) + c.dy);
      flat[++n] = c;
    }
  }
  for (std::uint32_t i = 1; i <= n; ++i) rec.comp[i] = flat[i];
  rec.ncomponents = std::uint16_t(n);
  return true;
}

bool buildcomposite(Tcomps &request, Tcompositecounters &counters, bool decompose) {
  const Tplacement *p = placement(request.position);
  if (!request.valid || !p || numglyphs >= maxglyphs) return true;
  const std::int32_t g = compositegap();
  ++counters.total;
  if (glyphforcode(request.target) != 0) {
    ++counters.present;
    return true;
  }
  const std::uint16_t base = glyphforcode(request.base);
  const std::uint16_t mark = glyphforcode(request.mark);
  if (base == 0 || mark == 0) {
    ++counters.missing;
    return true;
  }

  clearnodes(work);
  work.ncomponents = 2;
  setcomponent(work.comp[1], base, 0, 0);
  setmetriclines(work, base);
  Tbound b{}, m{};
  glyphbounds(base, b);
  glyphbounds(mark, m);
  request.factor = 1;
  const std::int32_t gap = g * request.factor;
  const std::int32_t dx = across(p->across, b, m) + p->xdirection * gap;
  const std::int32_t dy = updown(p->updown, b, m) + p->ydirection * gap;
  // A mark beside the base widens the glyph on that side by the mark's width and the gap.
  const std::int32_t widening = std::int32_t(m.right) - m.left + g;
  const std::int32_t advance = work.advancex + (p->xdirection > 0 ? widening : 0);
  const std::int32_t origin = work.originx - (p->xdirection < 0 ? widening : 0);
  if (!fits16(dx) || !fits16(dy) || !fits16(advance) || !fits16(origin)) return false;
  ++counters.made;
  setcomponent(work.comp[2], mark, std::int16_t(dx), std::int16_t(dy));
  work.advancex = std::int16_t(advance);

  const std::uint16_t id = numglyphs;
  appendemptyglyph();
  ++numglyphs;
  assigncode(id, request.target);
  const std::int32_t number = std::int32_t(id) + 1;

  // Kept as components, the glyph still gets its contours here: the stored bounds (and the left
  // side bearing) are those of its expanded outline, as when an edited composite is stored.
  if (!decompose && !flattencomponents(work)) decompose = true;
  // Contours cut short by the limits (or a component cycle) never become the glyph: it then
  // stays made of its components.
  const bool whole = expandcomponents(workstored, work, number, allcomponents) == Texpandresult::ok;
  if (decompose && whole) work.ncomponents = 0;
  work.originx = std::int16_t(origin);
  work.modified = true;

  commitoutline(work, number);
  commitglyph(curglyph);
  curglyph = number;
  selectglyph(curglyph);
  // The history belonged to the glyph left: Undo must never write it into the new glyph.
  clearundo();
  editorhost().showglyphstatus(curglyph);
  invalidateview();
  return true;
}

void resetcompositebuildstate() {
  clearnodes(work);
  clearnodes(inner);
}
