#include "model/codemaps.h"

#include <algorithm>
#include <cstring>

#include "model/glyphnames.h"

Tcmap2 codeMap;
Tcmap2 codeMapHigh;

namespace {

std::uint64_t editions = 0;

void touch(Tcmap2 &map) { map.edition = ++editions; }

// Full code of a segment's first and last code: BMP codes as they are, codeMapHigh codes with
// their plane on top.
std::uint32_t firstcode(const Tcmap2 &map, std::uint32_t j, bool high) {
  return high ? (std::uint32_t(map.kind[j]) << 16) | map.start[j] : map.start[j];
}
std::uint32_t lastcode(const Tcmap2 &map, std::uint32_t j, bool high) {
  return high ? (std::uint32_t(map.kind[j]) << 16) | map.end[j] : map.end[j];
}

void setsegment(Tcmap2 &map, std::uint32_t j, std::uint16_t s, std::uint16_t e, std::uint16_t g,
                std::uint16_t k) {
  map.start[j] = s;
  map.end[j] = e;
  map.glyph[j] = g;
  map.kind[j] = k;
}

// Moves segments from..count by `by` places (by = +1 opens a gap at `from`, -1 closes the one
// before `from`).
void shiftsegments(Tcmap2 &map, std::uint32_t from, int by) {
  std::uint32_t n = map.count >= from ? map.count - from + 1 : 0;
  if (!n) return;
  std::uint32_t to = from + by;
  for (auto *col : {&map.start, &map.end, &map.glyph, &map.kind})
    std::memmove(&col->v[to - 1], &col->v[from - 1], n * sizeof(std::uint16_t));
}

// A new segment at position p (1..count + 1); false when the map is full.
bool insertnew(Tcmap2 &map, std::uint32_t p, std::uint16_t s, std::uint16_t e, std::uint16_t g,
               std::uint16_t k) {
  if (map.count >= maxsegments || p < 1 || p > std::uint32_t(map.count) + 1) return false;
  shiftsegments(map, p, +1);
  ++map.count;
  setsegment(map, p, s, e, g, k);
  touch(map);
  return true;
}

bool contiguous(const Tcmap2 &map, std::uint32_t a, std::uint32_t b) {
  if (map.kind[a] != map.kind[b]) return false;
  if (map.end[a] < map.start[a] || map.end[b] < map.start[b]) return false;
  return std::uint32_t(map.end[a]) + 1 == map.start[b] &&
         std::uint32_t(map.glyph[a]) + (map.end[a] - map.start[a]) + 1 == map.glyph[b];
}

// ---- Lookup indexes -------------------------------------------------------------------------
//
// Both are rebuilt lazily when the map's edition or count differs from the one they were built
// for. `sorted` tells whether the real segments (from segment 2 in codeMap, from 1 in
// codeMapHigh) are in ascending, non-overlapping order, so bisection finds the same segment as
// a walk from the start. `firstsegment[g]` is the first segment in map order whose glyph run
// holds g (0 when none).

struct Lookupindex {
  bool ordervalid;
  std::uint64_t orderedition;
  std::uint16_t ordercount;
  bool sorted;

  bool reversevalid;
  std::uint64_t reverseedition;
  std::uint16_t reversecount;
  std::uint32_t build;                  // entries of firstsegment stamped otherwise are 0
  std::uint16_t firstsegment[65536];
  std::uint32_t stamp[65536];
};

Lookupindex bmpindex;
Lookupindex highindex;

// Work area of the reverse index build: nextfree[g] leads to the first glyph at or after g
// that no segment has taken yet; entries not stamped with the current build point to
// themselves. Stamps spare clearing the arrays, so a build costs what the map holds.
std::uint32_t builds = 0;
std::uint32_t nextfree[65537];
std::uint32_t nextfreestamp[65537];

Lookupindex &indexof(const Tcmap2 &map) { return &map == &codeMapHigh ? highindex : bmpindex; }

bool issorted(const Tcmap2 &map, bool high) {
  Lookupindex &ix = indexof(map);
  if (!ix.ordervalid || ix.orderedition != map.edition || ix.ordercount != map.count) {
    std::uint32_t first = high ? 1 : 2;
    bool ok = true;
    for (std::uint32_t j = first; ok && j <= map.count; ++j) {
      if (map.end[j] < map.start[j]) ok = false;
      else if (j > first && firstcode(map, j, high) <= lastcode(map, j - 1, high)) ok = false;
    }
    ix.ordervalid = true;
    ix.orderedition = map.edition;
    ix.ordercount = map.count;
    ix.sorted = ok;
  }
  return ix.sorted;
}

// The segment that holds the full code c: the first one in map order, from segment `first` on.
std::uint32_t segmentforcode(const Tcmap2 &map, std::uint32_t c, bool high, std::uint32_t first) {
  if (map.count < first) return 0;
  if (issorted(map, high)) {
    // The last segment that starts at or before c, by bisection.
    std::uint32_t lo = first, hi = map.count, found = 0;
    while (lo <= hi) {
      std::uint32_t mid = lo + (hi - lo) / 2;
      if (firstcode(map, mid, high) <= c) {
        found = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    return found && c <= lastcode(map, found, high) ? found : 0;
  }
  for (std::uint32_t j = first; j <= map.count; ++j)
    if (map.end[j] >= map.start[j] && firstcode(map, j, high) <= c && c <= lastcode(map, j, high))
      return j;
  return 0;
}

std::uint32_t link(std::uint32_t g) { return nextfreestamp[g] == builds ? nextfree[g] : g; }

std::uint32_t findfree(std::uint32_t g) {
  std::uint32_t root = g;
  while (link(root) != root) root = link(root);
  while (link(g) != root) {
    std::uint32_t next = link(g);
    nextfree[g] = root;
    nextfreestamp[g] = builds;
    g = next;
  }
  return root;
}

void newbuild(Lookupindex &ix) {
  if (++builds == 0) {  // the stamps wrapped: start afresh
    std::memset(nextfreestamp, 0, sizeof nextfreestamp);
    std::memset(bmpindex.stamp, 0, sizeof bmpindex.stamp);
    std::memset(highindex.stamp, 0, sizeof highindex.stamp);
    bmpindex.reversevalid = highindex.reversevalid = false;
    builds = 1;
  }
  ix.build = builds;
}

// The first segment (in map order) whose glyph run holds g; 0 when none.
std::uint32_t firstsegmentforglyph(const Tcmap2 &map, std::uint16_t g) {
  Lookupindex &ix = indexof(map);
  if (!ix.reversevalid || ix.reverseedition != map.edition || ix.reversecount != map.count) {
    newbuild(ix);
    // Each glyph goes to the first segment that reaches it; glyphs already taken are skipped in
    // one step, so overlapping runs cost no more than the glyphs they hold.
    for (std::uint32_t j = 1; j <= map.count; ++j) {
      if (map.end[j] < map.start[j]) continue;
      std::uint32_t lo = map.glyph[j];
      std::uint32_t hi = std::min<std::uint32_t>(lo + (map.end[j] - map.start[j]), 65535);
      for (std::uint32_t k = findfree(lo); k <= hi; k = findfree(k)) {
        ix.firstsegment[k] = static_cast<std::uint16_t>(j);
        ix.stamp[k] = ix.build;
        nextfree[k] = k + 1;
        nextfreestamp[k] = builds;
      }
    }
    ix.reversevalid = true;
    ix.reverseedition = map.edition;
    ix.reversecount = map.count;
  }
  return ix.stamp[g] == ix.build ? ix.firstsegment[g] : 0;
}

// Glyph of code c in segment j, cut to 16 bits; glyph ID 65,535 lies past every glyph table.
std::uint16_t glyphinsegment(const Tcmap2 &map, std::uint32_t j, std::uint16_t low) {
  std::uint16_t g = static_cast<std::uint16_t>(map.glyph[j] + (low - map.start[j]));
  return g == 0xFFFF ? 0 : g;
}

bool segmentholdsglyph(const Tcmap2 &map, std::uint32_t j, std::uint16_t g) {
  return map.end[j] >= map.start[j] && map.glyph[j] <= g &&
         g <= std::uint32_t(map.glyph[j]) + (map.end[j] - map.start[j]);
}

// Assigning a code gives the glyph the name its new code derives, and removing one leaves the
// glyph that lost it to its derived name.
void clearusername(std::uint16_t glyphid) { clearglyphname(glyphid); }

// ---- Assign and remove ----------------------------------------------------------------------

// Maps full code c to glyph g (not 0) on the map. codeMap keeps segment 1 reserved.
bool assignon(Tcmap2 &map, bool high, std::uint16_t g, std::uint32_t c) {
  std::uint32_t firstmergeable = high ? 1 : 2;
  std::uint16_t low = static_cast<std::uint16_t>(c & 0xFFFF);
  std::uint16_t plane = high ? static_cast<std::uint16_t>(c >> 16) : 0;
  std::uint32_t n = map.count;
  std::uint32_t received = 0;

  if (n == 0 || c > lastcode(map, n, high)) {
    if (!insertnew(map, n + 1, low, low, g, plane)) return false;
    received = n + 1;
  } else if (high && c < firstcode(map, 1, high)) {
    if (!insertnew(map, 1, low, low, g, plane)) return false;
    received = 1;
  } else {
    for (std::uint32_t j = 1; j <= n && !received; ++j) {
      std::uint32_t s = firstcode(map, j, high), e = lastcode(map, j, high);
      if (map.end[j] >= map.start[j] && s <= c && c <= e) {
        if (s == e) {
          map.glyph[j] = g;
          touch(map);
          received = j;
        } else if (static_cast<std::uint16_t>(map.glyph[j] + (c - s)) == g) {
          return true;
        } else {
          // Split into the codes before c, c itself and the codes after c.
          bool lower = c > s, upper = c < e;
          if (std::uint32_t(map.count) + lower + upper > maxsegments) return false;
          std::uint16_t oldglyph = map.glyph[j], oldstart = map.start[j], oldend = map.end[j];
          std::uint32_t mid = j;
          if (lower) {
            insertcodesegment(map, j);
            map.end[j] = static_cast<std::uint16_t>(low - 1);
            mid = j + 1;
          }
          if (upper) {
            insertcodesegment(map, mid);
            setsegment(map, mid + 1, static_cast<std::uint16_t>(low + 1), oldend,
                       static_cast<std::uint16_t>(oldglyph + (low + 1 - oldstart)), plane);
          }
          setsegment(map, mid, low, low, g, plane);
          touch(map);
          received = mid;
        }
      } else if (j < n && e < c && c < firstcode(map, j + 1, high)) {
        if (!insertnew(map, j + 1, low, low, g, plane)) return false;
        received = j + 1;
      }
    }
    if (!received) return false;
  }
  if (!high && received == 1) return true;  // the reserved segment never merges
  mergecodesegment(map, received, firstmergeable);
  return true;
}

// Removes the mapping of full code c from the map.
bool removeon(Tcmap2 &map, bool high, std::uint32_t c) {
  std::uint32_t first = high ? 1 : 2;
  std::uint16_t low = static_cast<std::uint16_t>(c & 0xFFFF);
  std::uint32_t j = first;
  for (; j <= map.count; ++j) {
    if (firstcode(map, j, high) > c) return true;
    if (map.end[j] >= map.start[j] && c <= lastcode(map, j, high)) break;
  }
  if (j > map.count) return true;

  std::uint16_t s = map.start[j], e = map.end[j], gl = map.glyph[j];
  if (s == e) {
    clearusername(gl);
    deletecodesegment(map, j);
    if (j <= map.count) mergecodesegment(map, j, first);
  } else if (low > s && low < e) {
    if (map.count >= maxsegments) return false;
    clearusername(static_cast<std::uint16_t>(gl + (low - s)));
    insertcodesegment(map, j);
    map.end[j] = static_cast<std::uint16_t>(low - 1);
    map.start[j + 1] = static_cast<std::uint16_t>(low + 1);
    map.glyph[j + 1] = static_cast<std::uint16_t>(gl + (low + 1 - s));
  } else if (low == s) {
    clearusername(gl);
    map.start[j] = static_cast<std::uint16_t>(s + 1);
    map.glyph[j] = static_cast<std::uint16_t>(gl + 1);
  } else {
    clearusername(static_cast<std::uint16_t>(gl + (e - s)));
    map.end[j] = static_cast<std::uint16_t>(e - 1);
  }
  touch(map);
  return true;
}

}  // namespace

// ---- Primitives -----------------------------------------------------------------------------

void codemapedited(Tcmap2 &map) { touch(map); }

bool deletecodesegment(Tcmap2 &map, std::uint32_t i) {
  if (i < 1 || i > map.count) return false;
  shiftsegments(map, i + 1, -1);
  setsegment(map, map.count, 0, 0, 0, 0);
  --map.count;
  touch(map);
  return true;
}

bool insertcodesegment(Tcmap2 &map, std::uint32_t i) {
  if (i < 1 || i > map.count) return false;
  return insertnew(map, i, map.start[i], map.end[i], map.glyph[i], map.kind[i]);
}

bool appendcodesegment(Tcmap2 &map, std::uint16_t start, std::uint16_t end, std::uint16_t glyph,
                       std::uint16_t kind) {
  return insertnew(map, std::uint32_t(map.count) + 1, start, end, glyph, kind);
}

std::uint32_t mergecodesegment(Tcmap2 &map, std::uint32_t i, std::uint32_t firstmergeable) {
  if (i < 1 || i > map.count) return i;
  if (i + 1 <= map.count && contiguous(map, i, i + 1)) {
    map.end[i] = map.end[i + 1];
    deletecodesegment(map, i + 1);
  }
  if (i >= 2 && i - 1 >= firstmergeable && contiguous(map, i - 1, i)) {
    map.end[i - 1] = map.end[i];
    deletecodesegment(map, i);
    --i;
  }
  return i;
}

// ---- Whole maps -----------------------------------------------------------------------------

void clearcodemap() {
  zerobytes(codeMap);
  zerobytes(codeMapHigh);
  touch(codeMap);
  touch(codeMapHigh);
}

void resetcodemap() {
  setsegment(codeMap, 1, 0, 0, 0, 0);
  codeMap.count = 1;
  touch(codeMap);
}

void resetcodemapstate() {
  clearcodemap();
  bmpindex.ordervalid = bmpindex.reversevalid = false;
  highindex.ordervalid = highindex.reversevalid = false;
}

// ---- Lookups --------------------------------------------------------------------------------

std::uint16_t glyphforcode(std::uint32_t code) {
  if (code == 0 || code > 0xFFFF || codeMap.count == 0) return 0;
  // The reserved segment comes first in map order; the bisection covers the real segments.
  std::uint32_t j = 1;
  if (!(codeMap.end[1] >= codeMap.start[1] && codeMap.start[1] <= code && code <= codeMap.end[1]))
    j = segmentforcode(codeMap, code, false, 2);
  return j ? glyphinsegment(codeMap, j, static_cast<std::uint16_t>(code)) : 0;
}

std::uint16_t glyphforhighcode(std::uint32_t code) {
  if (code <= 0xFFFF) return 0;
  std::uint32_t j = segmentforcode(codeMapHigh, code, true, 1);
  return j ? glyphinsegment(codeMapHigh, j, static_cast<std::uint16_t>(code & 0xFFFF)) : 0;
}

std::uint16_t glyphforanycode(std::uint32_t code) {
  return code > 0xFFFF ? glyphforhighcode(code) : glyphforcode(code);
}

std::uint16_t codeforglyph(std::uint16_t g) {
  if (g == 0) return 0;
  std::uint32_t j = firstsegmentforglyph(codeMap, g);
  return j ? static_cast<std::uint16_t>(codeMap.start[j] + (g - codeMap.glyph[j])) : 0;
}

std::uint32_t highcodeforglyph(std::uint16_t g) {
  if (g == 0) return 0;
  std::uint32_t j = firstsegmentforglyph(codeMapHigh, g);
  if (!j) return 0;
  return (std::uint32_t(codeMapHigh.kind[j]) << 16) + codeMapHigh.start[j] + (g - codeMapHigh.glyph[j]);
}

std::uint32_t anycodeforglyph(std::uint16_t g) {
  std::uint32_t c = codeforglyph(g);
  return c ? c : highcodeforglyph(g);
}

std::uint32_t nextcodeforglyph(std::uint16_t g, std::uint32_t &position, std::uint32_t &phase) {
  if (g == 0) {
    position = std::uint32_t(codeMap.count) + 1;
    return 0;
  }
  if (position < 1) position = 1;
  if (phase == 0) {
    for (std::uint32_t j = position; j <= codeMap.count; ++j) {
      if (!segmentholdsglyph(codeMap, j, g)) continue;
      std::uint16_t c = static_cast<std::uint16_t>(codeMap.start[j] + (g - codeMap.glyph[j]));
      // Code 0 would read as the end of the list; the glyph's other codes still follow.
      if (c == 0) continue;
      position = j + 1;
      return c;
    }
    phase = 1;
    position = 1;
  }
  for (std::uint32_t j = position; j <= codeMapHigh.count; ++j) {
    if (!segmentholdsglyph(codeMapHigh, j, g)) continue;
    position = j + 1;
    return (std::uint32_t(codeMapHigh.kind[j]) << 16) + codeMapHigh.start[j] +
           (g - codeMapHigh.glyph[j]);
  }
  position = std::uint32_t(codeMapHigh.count) + 1;
  return 0;
}

bool coderangeused(std::uint32_t a, std::uint32_t b) {
  for (std::uint32_t j = 1; j <= codeMap.count; ++j) {
    std::uint32_t s = codeMap.start[j], e = codeMap.end[j];
    if ((s <= a && a <= e) || (s <= b && b <= e) || (a <= s && e <= b)) return true;
  }
  return false;
}

// ---- Assigning ------------------------------------------------------------------------------

bool assigncode(std::uint16_t g, std::uint32_t c) {
  if (c > 0xFFFF) return false;
  if (codeMap.count == 0) resetcodemap();
  if (g == 0) {
    if (c == 0 && codeMap.glyph[1] != 0) {
      clearusername(codeMap.glyph[1]);
      codeMap.glyph[1] = 0;
      touch(codeMap);
    }
    return removeon(codeMap, false, c);
  }
  clearusername(g);
  return assignon(codeMap, false, g, c);
}

bool assignhighcode(std::uint16_t g, std::uint32_t c) {
  if (c <= 0xFFFF) return false;
  if (g == 0) return removehighcode(c);
  clearusername(g);
  return assignon(codeMapHigh, true, g, c);
}

bool removehighcode(std::uint32_t c) {
  if (c <= 0xFFFF) return false;
  return removeon(codeMapHigh, true, c);
}

bool assignanycode(std::uint16_t g, std::uint32_t c) {
  return c > 0xFFFF ? assignhighcode(g, c) : assigncode(g, c);
}

// ---- Truncation -----------------------------------------------------------------------------

void trimcodesegments(Tcmap2 &map, std::int32_t lastglyph, bool reserved) {
  std::int64_t m = lastglyph;
  std::uint32_t kept = 0;
  for (std::uint32_t j = 1; j <= map.count; ++j) {
    std::int64_t g = map.glyph[j];
    std::int64_t lastg = g + (std::int64_t(map.end[j]) - map.start[j]);
    if (reserved && j == 1) {
      if (g > m) {
        map.glyph[j] = 0;
        map.end[j] = map.start[j];
      } else if (lastg > m) map.end[j] = static_cast<std::uint16_t>(map.start[j] + (m - g));
    } else if (g > m) {
      continue;
    } else if (lastg > m) {
      map.end[j] = static_cast<std::uint16_t>(map.start[j] + (m - g));
    }
    ++kept;
    if (kept != j)
      setsegment(map, kept, map.start[j], map.end[j], map.glyph[j], map.kind[j]);
  }
  for (std::uint32_t j = kept + 1; j <= map.count; ++j) setsegment(map, j, 0, 0, 0, 0);
  map.count = static_cast<std::uint16_t>(kept);
  touch(map);
}

void truncatecodemaps(std::int32_t lastglyph) {
  trimcodesegments(codeMap, lastglyph, true);
  trimcodesegments(codeMapHigh, lastglyph, false);
}
