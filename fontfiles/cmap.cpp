#include "fontfiles/cmap.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "fontfiles/sfntreader.h"
#include "model/encoding.h"
#include "model/names.h"
#include "model/tables.h"

Ttablecmap cmapTable;
Tbyteencode cmap0;
Tbyteencode6 cmap6;
Tcmapdelta cmap4;
bool formatzero = false;
std::vector<Tvariationsequence> variationsequences;
std::vector<Tcmapnote> cmapnotes;

namespace {

// A run of codes to consecutive glyphs; codes are full code points (plane in bits 16 and up).
struct Span {
  std::uint32_t start;
  std::uint32_t end;
  std::uint32_t glyph;
};

constexpr std::uint32_t lastcodepoint = 0x10FFFF;

std::uint32_t fullstart(const Tcmap2 &map, std::uint32_t j, bool high) {
  return (high ? std::uint32_t(map.kind[j]) << 16 : 0) | map.start[j];
}
std::uint32_t fullend(const Tcmap2 &map, std::uint32_t j, bool high) {
  return (high ? std::uint32_t(map.kind[j]) << 16 : 0) | map.end[j];
}

// Adds the codes of `spans` that the map does not map yet, keeping the map sorted by code and
// free of overlaps (its segments from `first` on are taken to be so already; segment 1 of
// codeMap, the reserved one, stays where it is). Spans are cut at the map's limit.
void mergespans(Tcmap2 &map, std::uint32_t first, bool high, std::vector<Span> spans) {
  if (spans.empty()) return;
  const auto bystart = [](const Span &a, const Span &b) { return a.start < b.start; };
  if (!std::is_sorted(spans.begin(), spans.end(), bystart))
    std::stable_sort(spans.begin(), spans.end(), bystart);
  std::vector<Span> old;
  old.reserve(map.count >= first ? map.count - first + 1 : 0);
  for (std::uint32_t j = first; j <= map.count; ++j)
    old.push_back({fullstart(map, j, high), fullend(map, j, high), map.glyph[j]});

  // The pieces of each span that neither an existing segment nor an earlier span covers.
  std::vector<Span> added;
  std::size_t k = 0;
  std::uint64_t covered = 0;  // codes below this are taken by earlier spans
  for (const Span &s : spans) {
    std::uint64_t from = std::max<std::uint64_t>(s.start, covered);
    std::uint64_t to = s.end;
    if (from > to) continue;
    covered = to + 1;
    while (k < old.size() && old[k].end < from) ++k;
    std::size_t m = k;
    while (from <= to) {
      if (m < old.size() && old[m].start <= from) {
        from = std::uint64_t(old[m].end) + 1;
        ++m;
        continue;
      }
      std::uint64_t pieceend = to;
      if (m < old.size() && old[m].start <= to) pieceend = old[m].start - 1;
      added.push_back({std::uint32_t(from), std::uint32_t(pieceend), std::uint32_t(s.glyph + (from - s.start))});
      from = pieceend + 1;
    }
  }
  std::size_t room = maxsegments - (first - 1) - old.size();
  if (added.size() > room) added.resize(room);
  std::vector<Span> all;
  all.reserve(old.size() + added.size());
  std::merge(old.begin(), old.end(), added.begin(), added.end(), std::back_inserter(all), bystart);
  std::uint32_t j = first;
  for (const Span &s : all) {
    map.start[j] = std::uint16_t(s.start & 0xFFFF);
    map.end[j] = std::uint16_t(s.end & 0xFFFF);
    map.glyph[j] = std::uint16_t(s.glyph);
    map.kind[j] = high ? std::uint16_t(s.start >> 16) : 0;
    ++j;
  }
  map.count = std::uint16_t(j - 1);
  codemapedited(map);
}

// The bytes of a table from offset on (offset within the table), as a reader of their own.
ByteReader bytesfrom(ByteReader table, std::size_t offset) {
  table.seek(offset);
  return table.sub(table.remaining());
}

// The first n bytes of a subtable, or all of it when it holds fewer.
ByteReader firstbytes(ByteReader subtable, std::size_t n) {
  subtable.seek(0);
  return subtable.sub(std::min(n, subtable.size()));
}

// Codes and the glyphs a subtable maps them to: consecutive glyphs from `glyph` on, or with
// `same` (format 13) that one glyph for every code of the run.
struct Trun {
  std::uint32_t start;
  std::uint32_t end;
  std::uint32_t glyph;
  bool same;
};

// The glyph run r gives code c (one of its codes).
std::uint16_t runglyph(const Trun &r, std::uint32_t c) {
  return std::uint16_t(r.same ? r.glyph : r.glyph + (c - r.start));
}

// code to glyph (glyph 0 maps nothing), continuing the last run where it can.
void addmapping(std::vector<Trun> &runs, std::uint32_t code, std::uint32_t glyph) {
  if (glyph == 0 || code > lastcodepoint) return;
  if (!runs.empty()) {
    Trun &r = runs.back();
    if (!r.same && r.end + 1 == code && r.glyph + (code - r.start) == glyph) {
      r.end = code;
      return;
    }
  }
  runs.push_back({code, code, glyph, false});
}

// Runs in code order, each code in the first run that holds it: a damaged subtable maps no code
// twice, and no code costs more than once.
void normaliseruns(std::vector<Trun> &runs) {
  std::stable_sort(runs.begin(), runs.end(),
                   [](const Trun &a, const Trun &b) { return a.start < b.start; });
  std::vector<Trun> out;
  out.reserve(runs.size());
  for (Trun r : runs) {
    if (!out.empty() && r.start <= out.back().end) {
      if (r.end <= out.back().end) continue;
      const std::uint32_t from = out.back().end + 1;
      if (!r.same) r.glyph += from - r.start;
      r.start = from;
    }
    out.push_back(r);
  }
  runs.swap(out);
}

// Format 0: codes 0..255 to glyph bytes.
void readformat0(ByteReader sub, std::vector<Trun> &runs) {
  if (sub.size() < 6) return;
  sub.seek(6);
  for (std::uint32_t c = 0; c < 256 && sub.remaining() >= 1; ++c) addmapping(runs, c, sub.u8());
}

// Format 2: one-byte codes and two-byte codes by their high byte, each high byte through one of
// the subheaders that follow the 256 keys.
void readformat2(ByteReader sub, std::vector<Trun> &runs) {
  constexpr std::size_t keys = 6, headers = keys + 2 * 256;
  if (sub.size() < headers) return;
  // The glyph of low byte `low` through subheader k; 0 when it maps none.
  auto glyphof = [&sub](std::uint32_t k, std::uint32_t low) -> std::uint32_t {
    const std::size_t at = headers + 8 * std::size_t(k);
    if (at + 8 > sub.size()) return 0;
    ByteReader h = sub;
    h.seek(at);
    const std::uint32_t first = h.u16(), count = h.u16();
    const std::uint16_t delta = h.u16();
    const std::uint32_t rangeoffset = h.u16();
    if (low < first || low - first >= count) return 0;
    // idRangeOffset counts from its own field.
    const std::size_t entry = at + 6 + rangeoffset + 2 * std::size_t(low - first);
    if (entry + 2 > sub.size()) return 0;
    h.seek(entry);
    const std::uint16_t id = h.u16();
    return id == 0 ? 0 : std::uint16_t(id + delta);
  };
  ByteReader k = sub;
  k.seek(keys);
  for (std::uint32_t high = 0; high < 256; ++high) {
    const std::uint32_t header = k.u16() / 8;
    if (header == 0) {
      addmapping(runs, high, glyphof(0, high));
      continue;
    }
    for (std::uint32_t low = 0; low < 256; ++low)
      addmapping(runs, (high << 8) | low, glyphof(header, low));
  }
}

// Format 4, segment by segment: emit(first code, last code, glyph) for a run of consecutive
// glyphs, and once per code for a segment whose glyphs stand in glyphIdArray. Codes an earlier
// segment covered and codes of glyph 0 are left out; code 0xFFFF comes only with a glyph other
// than 0 (the end marker's usual one). False when the segment arrays are cut short or emit says
// stop.
template <class Emit>
bool visitformat4(const ByteReader &whole, Emit emit) {
  if (whole.size() < 14) return false;
  ByteReader r = whole;
  r.seek(6);
  std::uint32_t x2 = r.u16();
  // segCountX2 / 2, an odd value rounded half to even.
  std::uint32_t segcount = x2 / 2;
  if ((x2 & 1) && (segcount & 1)) ++segcount;
  // The four segment arrays: end codes after the 14-byte header, start codes after a pad word.
  const std::size_t column = 2 * std::size_t(segcount);
  ByteReader ends, starts, deltas, ranges;
  std::size_t rangeat = 0;
  try {
    r.seek(14);
    ends = r.sub(column);
    r.skip(2);
    starts = r.sub(column);
    deltas = r.sub(column);
    rangeat = r.pos();
    ranges = r.sub(column);
  } catch (const IoError &) {
    return false;
  }
  // Segments stand in ascending order; codes an earlier segment already covered are left to
  // it, so no code is read twice however a damaged subtable overlaps.
  std::uint32_t nextcode = 0;
  for (std::uint32_t i = 0; i < segcount; ++i) {
    std::uint32_t s = starts.u16();
    std::uint32_t e = ends.u16();
    std::uint16_t delta = deltas.u16();
    std::uint32_t rangeoffset = ranges.u16();
    if (e < s || e < nextcode) continue;
    std::uint32_t first = std::max(s, nextcode);
    nextcode = e + 1;
    if (rangeoffset == 0) {
      // Glyph IDs are code + idDelta modulo 65,536: where they pass 65,535 the code of glyph 0
      // maps nothing and the codes after it go on from glyph 1.
      const std::uint16_t glyph = std::uint16_t(first + delta);
      const std::uint32_t zero = first + (std::uint32_t(0x10000 - glyph) & 0xFFFF);
      if (zero > e) {
        if (!emit(first, e, glyph)) return false;
        continue;
      }
      if (zero > first && !emit(first, zero - 1, glyph)) return false;
      if (zero < e && !emit(zero + 1, e, 1)) return false;
      continue;
    }
    // glyphIdArray entries are counted from this segment's own idRangeOffset word; past the
    // subtable there is no glyph, for this code nor any later one of the segment.
    std::size_t entry =
        rangeat + 2 * std::size_t(i) + 2 * std::size_t(rangeoffset / 2 + (first - s));
    if (entry > whole.size()) continue;
    ByteReader ids = bytesfrom(whole, entry);
    for (std::uint32_t c = first; c <= e && ids.remaining() >= 2; ++c) {
      std::uint16_t id = ids.u16();
      if (id == 0) continue;
      std::uint16_t g = static_cast<std::uint16_t>(id + delta);
      if (g == 0) continue;
      if (!emit(c, c, g)) return false;
    }
  }
  return true;
}

// The bytes of a subtable its 16-bit length field names (format 4), or up to the table's end
// when that comes first.
ByteReader bytesoflength16(ByteReader sub) {
  sub.seek(std::min<std::size_t>(2, sub.size()));
  const std::size_t length = sub.remaining() >= 2 ? sub.u16() : 0;
  return firstbytes(sub, length);
}

void readformat4(ByteReader sub, std::vector<Trun> &runs) {
  visitformat4(bytesoflength16(sub), [&runs](std::uint32_t s, std::uint32_t e, std::uint32_t g) {
    runs.push_back({s, e, g, false});
    return true;
  });
}

// Format 6: entryCount codes from firstCode on.
void readformat6(ByteReader sub, std::vector<Trun> &runs) {
  if (sub.size() < 10) return;
  sub.seek(6);
  const std::uint32_t first = sub.u16(), count = sub.u16();
  for (std::uint32_t j = 0; j < count && first + j <= 0xFFFF && sub.remaining() >= 2; ++j)
    addmapping(runs, first + j, sub.u16());
}

// Format 10: numChars codes from startCharCode on.
void readformat10(ByteReader sub, std::vector<Trun> &runs) {
  if (sub.size() < 20) return;
  sub.seek(12);
  const std::uint64_t first = sub.u32(), count = sub.u32();
  for (std::uint64_t j = 0; j < count && first + j <= lastcodepoint && sub.remaining() >= 2; ++j)
    addmapping(runs, std::uint32_t(first + j), sub.u16());
}

// Formats 12 and 13: groups of codes to consecutive glyphs (12), or all to one glyph (13), cut
// where their glyphs would pass 65,535 or their codes the last code point. The groups the
// subtable's bytes do not hold are not read.
void readgroups(ByteReader sub, bool same, std::vector<Trun> &runs) {
  if (sub.size() < 16) return;
  sub.seek(4);
  const std::uint64_t length = sub.u32();
  ByteReader body = firstbytes(sub, std::size_t(std::min<std::uint64_t>(length, sub.size())));
  if (body.size() < 16) return;
  body.seek(12);
  const std::uint64_t groups = body.u32();
  for (std::uint64_t i = 0; i < groups && body.remaining() >= 12; ++i) {
    std::uint32_t s = body.u32(), e = body.u32(), g = body.u32();
    if (e < s || s > lastcodepoint || g > 0xFFFF) continue;
    e = std::min(e, lastcodepoint);
    if (same) {
      if (g != 0) runs.push_back({s, e, g, true});
      continue;
    }
    e = std::uint32_t(std::min<std::uint64_t>(e, std::uint64_t(s) + (0xFFFF - g)));
    runs.push_back({s, e, g, false});
  }
}

// The sequences of one selector as a format 14 subtable holds them: default runs (first code,
// further codes 0..255) and codes with a glyph of their own, each ascending without overlaps.
struct Tselectorsequences {
  std::uint32_t selector;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> glyphs;
};

// variationsequences as the writer puts them: by ascending selector, runs merged and cut to
// 256 codes, the first glyph of a repeated code kept, glyphs beyond the font left out, and
// selectors that keep nothing left out.
std::vector<Tselectorsequences> sortedsequences() {
  std::vector<Tvariationsequence> all = variationsequences;
  std::stable_sort(all.begin(), all.end(),
                   [](const Tvariationsequence &a, const Tvariationsequence &b) {
                     return a.selector != b.selector ? a.selector < b.selector : a.code < b.code;
                   });
  std::vector<Tselectorsequences> out;
  for (std::size_t i = 0; i < all.size();) {
    Tselectorsequences sel{all[i].selector, {}, {}};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;  // first, last
    for (; i < all.size() && all[i].selector == sel.selector; ++i) {
      const Tvariationsequence &v = all[i];
      if (v.glyph == defaultglyph) {
        spans.push_back({v.code, v.code + v.count});
      } else if (v.glyph >= 0 && std::uint32_t(v.glyph) < numglyphs &&
                 (sel.glyphs.empty() || sel.glyphs.back().first != v.code)) {
        sel.glyphs.push_back({v.code, std::uint32_t(v.glyph)});
      }
    }
    // Spans come sorted by their first code: merge those that overlap or touch.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> merged;
    for (const auto &sp : spans) {
      if (!merged.empty() && sp.first <= merged.back().second + 1)
        merged.back().second = std::max(merged.back().second, sp.second);
      else
        merged.push_back(sp);
    }
    for (const auto &[first, last] : merged)
      for (std::uint64_t c = first; c <= last; c += 256)
        sel.runs.push_back(
            {std::uint32_t(c), std::uint32_t(std::min<std::uint64_t>(last - c, 255))});
    if (!sel.runs.empty() || !sel.glyphs.empty()) out.push_back(std::move(sel));
  }
  return out;
}

std::uint32_t u24(ByteReader &r) {
  const std::uint32_t high = r.u8();
  return (high << 16) | r.u16();
}

}  // namespace

void readcmap14(const ByteReader &subtable) {
  variationsequences.clear();
  if (subtable.size() < 10) return;
  ByteReader head = subtable;
  head.seek(2);
  const std::uint64_t length = head.u32();
  const ByteReader body =
      firstbytes(subtable, std::size_t(std::min<std::uint64_t>(length, subtable.size())));
  if (body.size() < 10) return;
  std::uint64_t records = head.u32();
  records = std::min<std::uint64_t>(records, (body.size() - 10) / 11);
  // Every sequence takes 4 bytes or more of a table of its own: no more can be honest, however
  // often the records point at the same tables.
  std::uint64_t room = body.size() / 4;
  auto tableat = [&body](std::uint64_t offset, std::uint32_t entrysize, ByteReader &entries) {
    if (offset == 0 || offset + 4 > body.size()) return std::uint64_t(0);
    entries = bytesfrom(body, std::size_t(offset));
    const std::uint64_t n = entries.u32();
    return std::min<std::uint64_t>(n, entries.remaining() / entrysize);
  };
  ByteReader r = body;
  r.seek(10);
  for (std::uint64_t i = 0; i < records && room > 0; ++i) {
    const std::uint32_t selector = u24(r);
    const std::uint32_t defaults = r.u32(), own = r.u32();
    if (selector > lastcodepoint) continue;
    ByteReader entries;
    const std::uint64_t runs = tableat(defaults, 4, entries);
    for (std::uint64_t k = 0; k < runs && room > 0; ++k, --room) {
      std::uint32_t code = u24(entries), count = entries.u8();
      // U+0000 is no base character; a run stops at the last code point.
      if (code == 0) {
        if (count == 0) continue;
        code = 1;
        --count;
      }
      if (code > lastcodepoint) continue;
      count = std::min(count, lastcodepoint - code);
      variationsequences.push_back({selector, code, count, defaultglyph});
    }
    const std::uint64_t glyphs = tableat(own, 5, entries);
    for (std::uint64_t k = 0; k < glyphs && room > 0; ++k, --room) {
      const std::uint32_t code = u24(entries);
      const std::uint16_t glyph = entries.u16();
      if (code == 0 || code > lastcodepoint) continue;
      variationsequences.push_back({selector, code, 0, glyph});
    }
  }
}

void truncatevariationsequences(std::uint32_t n) {
  std::erase_if(variationsequences, [n](const Tvariationsequence &v) {
    return v.glyph != defaultglyph && (v.glyph < 0 || std::uint32_t(v.glyph) >= n);
  });
}

namespace {

// The precedence of the subtables whose codes are read (lower first), the order in which text
// engines choose among them: the full Unicode ones, the BMP ones, the symbol map, the Macintosh
// subtables; -1 for an encoding that is not read.
int subtablerank(std::uint16_t platform, std::uint16_t encoding) {
  static constexpr std::pair<std::uint16_t, std::uint16_t> order[] = {
      {3, 10}, {0, 6}, {0, 4}, {3, 1}, {0, 3}, {0, 2}, {0, 1}, {0, 0}, {3, 0}};
  for (int k = 0; k < int(std::size(order)); ++k)
    if (order[k] == std::pair(platform, encoding)) return k;
  return platform == 1 ? int(std::size(order)) : -1;
}

// A subtable whose codes go into the code maps.
struct Tsource {
  std::uint32_t note;  // its entry in cmapnotes
  int rank;
  std::uint32_t offset;
  std::uint16_t format;
  std::vector<Trun> runs;
};

// A Macintosh character set: the Unicode value of each code, and whether the codes from 128 on
// are known (a Roman variant without a table of its own shares only the ASCII half).
struct Tmacset {
  const std::uint16_t *set;
  bool upper;
  std::uint32_t unicode(std::uint32_t code) const {
    return set && code < 256 && (code < 128 || upper) ? set[code] : 0;
  }
};

// The character set of a Macintosh subtable: its encoding names the script; for Roman its
// language field (the Macintosh language + 1) names the variant.
Tmacset macsetof(std::uint16_t encoding, std::uint16_t language) {
  switch (encoding) {
    case 0:
      break;
    case 6:
      return {maccharacterset(macgreekpage), true};
    case 7:
      return {maccharacterset(maccyrillicpage), true};
    case 29:
      return {maccharacterset(maccentraleuropeanpage), true};
    default:
      return {nullptr, false};
  }
  switch (language > 0 ? language - 1 : -1) {
    case 15:  // Icelandic
    case 30:  // Faroese
      return {maccharacterset(macicelandicpage), true};
    case 17:  // Turkish
      return {maccharacterset(macturkishpage), true};
    case 18:   // Croatian
    case 40:   // Slovenian
    case 37:   // Romanian
    case 128:  // Welsh
    case 142:  // Breton
    case 144:  // Scottish Gaelic
    case 145:  // Manx Gaelic
    case 146:  // Irish Gaelic
      return {macpage, false};
    default:
      return {macpage, true};
  }
}

// The Macintosh subtables read (formats 0 and 6), for the codes a save keeps of them.
struct Tmacsubtable {
  std::uint32_t note;
  std::uint16_t glyphs[256];
  Tmacset set;
};
std::vector<Tmacsubtable> macsubtables;
// The character set cmap0 and cmap6 are read in.
Tmacset heldmacset{nullptr, true};

// What the open found, for the symbol-font decision.
// A Unicode subtable that maps a code but U+0000 outside U+F000..U+F0FF.
bool readunicodeoutside = false;
bool readwindowsunicodemap = false;  // a (3,1) or (3,10) subtable
bool readsymbolmap = false;          // a (3,0) subtable
// Encoding records of the table read past the maxcmaprecords that cmapTable holds: not read.
std::uint32_t recordsbeyond = 0;

// The codes of a subtable of a format the reader reads; false for any other format.
bool readruns(std::uint16_t format, const ByteReader &sub, std::vector<Trun> &runs) {
  using Treader = void (*)(ByteReader, std::vector<Trun> &);
  static constexpr std::pair<std::uint16_t, Treader> readers[] = {
      {0, readformat0},
      {2, readformat2},
      {4, readformat4},
      {6, readformat6},
      {10, readformat10},
      {12, [](ByteReader sub, std::vector<Trun> &runs) { readgroups(sub, false, runs); }},
      {13, [](ByteReader sub, std::vector<Trun> &runs) { readgroups(sub, true, runs); }},
  };
  const auto *reader = std::find_if(std::begin(readers), std::end(readers),
                                    [format](const auto &r) { return r.first == format; });
  if (reader == std::end(readers)) return false;
  try {
    reader->second(sub, runs);
  } catch (const IoError &) {
    // A subtable cut short gives the codes read so far.
  }
  normaliseruns(runs);
  return true;
}

std::uint64_t codecount(const std::vector<Trun> &runs) {
  std::uint64_t n = 0;
  for (const Trun &r : runs) n += std::uint64_t(r.end) - r.start + 1;
  return n;
}

// count codes from first to last (all of them unless told) that the maps do not keep.
void notenofit(Tcmapnote &note, std::uint32_t first, std::uint32_t last, std::uint64_t count = 0) {
  if (note.nofit == 0 || first < note.firstnofit) note.firstnofit = first;
  if (note.nofit == 0 || last > note.lastnofit) note.lastnofit = last;
  note.nofit += count != 0 ? count : std::uint64_t(last) - first + 1;
}

// Codes a subtable adds to a code map, and the subtable's note.
struct Tpiece {
  std::uint32_t start;
  std::uint32_t end;
  std::uint32_t glyph;
  std::uint32_t note;
};

// code to glyph, continuing the last piece where it can; false, and nothing added, when a new
// piece would be the (room + 1)th: a map of room free segments could not take it.
bool addpiece(std::vector<Tpiece> &pieces, std::size_t room, std::uint32_t code,
              std::uint16_t glyph, std::uint32_t note) {
  if (!pieces.empty()) {
    Tpiece &p = pieces.back();
    // A segment of codeMapHigh lies within one plane.
    if (p.note == note && p.end + 1 == code && (code & 0xFFFF) != 0 &&
        std::uint16_t(p.glyph + (code - p.start)) == glyph) {
      p.end = code;
      return true;
    }
  }
  if (pieces.size() >= room) return false;
  pieces.push_back({code, code, glyph, note});
  return true;
}


std::vector<Span> spansof(const std::vector<Tpiece> &pieces, std::size_t n) {
  std::vector<Span> spans;
  spans.reserve(n);
  for (std::size_t k = 0; k < n; ++k)
    spans.push_back({pieces[k].start, pieces[k].end, pieces[k].glyph});
  return spans;
}

// The BMP map can be written as a format 4 subtable, whatever the font's glyph count and
// control codes turn out to be.
bool format4fits(Tcmap2 &map) {
  const std::uint16_t glyphs = numglyphs;
  numglyphs = std::uint16_t(maxglyphs);
  const bool fits = buildcmap4(map, true);
  numglyphs = glyphs;
  return fits;
}

// Adds the pieces, in their order, as far as the map has room and, for the BMP map, as far as
// its format 4 subtable stays within its 16-bit length; the rest are noted as not kept.
void addpieces(Tcmap2 &map, bool high, const std::vector<Tpiece> &pieces) {
  if (pieces.empty()) return;
  const std::uint32_t first = high ? 1 : 2;
  std::size_t keep = std::min<std::size_t>(pieces.size(), maxsegments - map.count);
  if (high) {
    mergespans(map, first, true, spansof(pieces, keep));
  } else {
    const std::unique_ptr<Tcmap2> before = std::make_unique<Tcmap2>(map);
    auto fits = [&](std::size_t n) {
      map = *before;
      codemapedited(map);
      mergespans(map, first, false, spansof(pieces, n));
      return format4fits(map);
    };
    if (!fits(keep)) {
      // When the map does not fit even without the pieces, they are all kept: leaving them out
      // would not make it fit.
      if (fits(0)) {
        std::size_t fitting = 0, failing = keep;
        while (failing - fitting > 1) {
          const std::size_t mid = fitting + (failing - fitting) / 2;
          (fits(mid) ? fitting : failing) = mid;
        }
        keep = fitting;
      }
      fits(keep);
    }
  }
  for (std::size_t k = keep; k < pieces.size(); ++k)
    notenofit(cmapnotes[pieces[k].note], pieces[k].start, pieces[k].end);
}

// The glyph a symbol font's Macintosh subtable gives code c (32 and up): that of U+F000 + c, or
// when none, that of c itself.
std::uint16_t symbolmacglyph(std::uint32_t c) {
  const std::uint16_t g = glyphforcode(0xF000 + c);
  return g != 0 ? g : glyphforcode(c);
}

// The encoding records cmapTable holds.
std::uint32_t cmaprecordcount() {
  return std::min<std::uint32_t>(cmapTable.numTables, maxcmaprecords);
}

// The encoding records a cmap table holds past those cmapTable has room for.
std::uint32_t recordspastroom(ByteReader cmap) {
  if (cmap.size() < 4) return 0;
  cmap.seek(2);
  const std::uint32_t held =
      std::min<std::uint32_t>(cmap.u16(), std::uint32_t((cmap.size() - 4) / 8));
  return held > maxcmaprecords ? held - maxcmaprecords : 0;
}

// Empty code maps and nothing noted; the font has Apple Unicode subtables when a record of the
// Unicode platform names a character map (not the variation sequences' subtable).
void beginread() {
  zerobytes(cmap0);
  zerobytes(cmap6);
  cmapnotes.clear();
  macsubtables.clear();
  heldmacset = {macpage, true};
  readunicodeoutside = readwindowsunicodemap = readsymbolmap = false;
  variationsequences.clear();
  clearcodemap();
  resetcodemap();
  for (std::uint32_t i = 1; i <= cmaprecordcount(); ++i)
    if (cmapTable.records[i].platformID == 0 && cmapTable.records[i].encodingID != 5)
      languages.used[langunicode] = true;
}

// A Macintosh subtable of format 0 or 6 into cmap0 or cmap6, as far as its bytes go.
void holdmacsubtable(ByteReader sub, std::uint16_t format) {
  zerobytes(cmap0);
  zerobytes(cmap6);
  sub.seek(0);
  if (format == 0) {
    sub.readclamped(&cmap0, sizeof cmap0, sub.size());
    return;
  }
  sub.readclamped(&cmap6, 10, sub.size());
  std::uint32_t entries = std::min<std::uint32_t>(cmap6.entryCount, 256);
  entries = std::min<std::uint32_t>(entries, std::uint32_t(sub.remaining() / 2));
  cmap6.entryCount = std::uint16_t(entries);
  sub.read(cmap6.glyphs, 2 * std::size_t(entries));
}

// A Macintosh subtable (the one of note k, its codes in runs): its codes 0..255 in the character
// set of its script and language go to macsubtables; the best suited one so far (heldsuits says
// how well the one held suits, -1 for none) to cmap0 or cmap6, which the code maps take their
// Macintosh codes from.
void readmacsubtable(ByteReader sub, std::uint32_t k, std::uint16_t encoding,
                     const std::vector<Trun> &runs, int &heldsuits) {
  Tcmapnote &note = cmapnotes[k];
  sub.seek(std::min<std::size_t>(4, sub.size()));
  const std::uint16_t language = sub.remaining() >= 2 ? sub.u16() : 0;
  const Tmacset set = macsetof(encoding, language);
  if (!set.set) {
    note.unread = codecount(runs);
    return;
  }
  if (note.format != 0 && note.format != 6) {
    note.unreadformat = true;
    return;
  }
  // A save writes its Macintosh codes in Roman (1,0) only.
  note.otherscript = encoding != 0;
  Tmacsubtable &mac = macsubtables.emplace_back();
  mac.note = k;
  mac.set = set;
  std::fill(std::begin(mac.glyphs), std::end(mac.glyphs), std::uint16_t(0));
  for (const Trun &r : runs)
    for (std::uint32_t c = r.start; c <= r.end && c < 256; ++c) mac.glyphs[c] = runglyph(r, c);
  // Roman for every language suits best, then Roman of a language, then another script; the
  // first of equals.
  const int suits = encoding == 0 ? (language == 0 ? 2 : 1) : 0;
  if (suits <= heldsuits) return;
  heldsuits = suits;
  heldmacset = set;
  holdmacsubtable(sub, note.format);
}

// The subtable of encoding record rec: a new entry of cmapnotes, and its codes in sources when
// they go into the code maps (a Macintosh subtable's through readmacsubtable).
void readrecord(const ByteReader &cmap, const Tcmaprecord &rec, std::vector<Tsource> &sources,
                int &heldsuits) {
  const std::uint16_t platform = rec.platformID, encoding = rec.encodingID;
  const std::uint32_t k = std::uint32_t(cmapnotes.size());
  Tcmapnote &note = cmapnotes.emplace_back(Tcmapnote{platform, encoding});
  // A subtable runs from its offset to the table's end at most; one without even its format
  // word inside the table cannot be read.
  if (std::uint64_t(rec.offset) + 2 > cmap.size()) {
    note.outside = true;
    return;
  }
  ByteReader sub = bytesfrom(cmap, rec.offset);
  note.format = sub.u16();
  // (0,5) is the variation sequences' record: no character map.
  const bool sequences = platform == 0 && encoding == 5;
  if (sequences && note.format == 14) {
    readcmap14(sub);
    return;
  }
  std::vector<Trun> runs;
  if (!readruns(note.format, sub, runs)) {
    note.unreadformat = true;
    return;
  }
  const int rank = sequences ? -1 : subtablerank(platform, encoding);
  if (rank < 0) {
    note.unread = codecount(runs);
    return;
  }
  if (platform == 1) {
    readmacsubtable(sub, k, encoding, runs, heldsuits);
    return;
  }
  const bool symbol = platform == 3 && encoding == 0;
  if (!symbol)
    for (const Trun &r : runs)
      readunicodeoutside |= r.end > 0 && (r.start < 0xF000 || r.end > 0xF0FF);
  readwindowsunicodemap |= platform == 3 && !symbol;
  readsymbolmap |= symbol;
  sources.push_back({k, rank, rec.offset, note.format, std::move(runs)});
}

// The glyph each code shows so far as the subtables are merged, and the BMP codes that stand as
// the first format 4 subtable gave them.
struct Tshown {
  std::vector<std::uint16_t> bmp = std::vector<std::uint16_t>(0x10000, 0);
  std::vector<bool> frombase = std::vector<bool>(0x10000, false);
  std::vector<std::uint16_t> high;  // filled once a code above U+FFFF is met
  std::uint16_t &operator[](std::uint32_t c) {
    if (c <= 0xFFFF) return bmp[c];
    if (high.empty()) high.assign(lastcodepoint - 0xFFFF, 0);
    return high[c - 0x10000];
  }
};

// codeMap from the first format 4 subtable in precedence, its segments as they stand, so that a
// save writes it as the font had it.
void loadbase(const ByteReader &cmap, const Tsource &base, Tshown &shown) {
  const ByteReader body = bytesoflength16(bytesfrom(cmap, base.offset));
  codemapfromformat4(body.data(), body.size());
  for (std::uint32_t j = 2; j <= codeMap.count; ++j)
    for (std::uint32_t c = codeMap.start[j]; c <= codeMap.end[j]; ++c) {
      shown.bmp[c] = std::uint16_t(codeMap.glyph[j] + (c - codeMap.start[j]));
      shown.frombase[c] = true;
    }
  // U+FFFF, which the map leaves out, is named.
  if (!base.runs.empty() && base.runs.back().end == 0xFFFF) {
    shown.bmp[0xFFFF] = runglyph(base.runs.back(), 0xFFFF);
    cmapnotes[base.note].endmarker = true;
  }
}

// What the merge adds to the code maps beside the first format 4 subtable.
struct Tadditions {
  std::vector<Tpiece> bmp;
  std::vector<Tpiece> high;
  std::size_t bmproom;
  std::size_t highroom;
  struct Toverride {
    std::uint32_t code;
    std::uint16_t glyph;
    std::uint32_t note;
  };
  std::vector<Toverride> overrides;  // BMP codes of the base that a subtable before it maps
};

// Once codeMapHigh is full, the codes of run r from c on (c counted) that no subtable showed yet
// are noted as not kept, all at once.
void notehighrest(const Trun &r, std::uint32_t c, Tshown &shown, Tcmapnote &note) {
  std::uint64_t count = 1;
  std::uint32_t last = c;
  for (std::uint32_t d = c + 1; d <= r.end; ++d) {
    const std::uint16_t g = runglyph(r, d);
    std::uint16_t &was = shown[d];
    if (g == 0 || was != 0) continue;
    was = g;
    ++count;
    last = d;
  }
  notenofit(note, c, last, count);
}

// The codes of subtable s that no subtable before it in precedence shows become pieces of the
// code maps, as far as they have room; where s goes before the base, its glyph replaces the
// base's.
void addsourcecodes(const Tsource &s, const Tsource *base, Tshown &shown, Tadditions &add) {
  Tcmapnote &note = cmapnotes[s.note];
  for (const Trun &r : s.runs) {
    for (std::uint32_t c = r.start;; ++c) {
      const std::uint16_t g = runglyph(r, c);
      std::uint16_t &was = shown[c];
      if (g != 0 && was == 0) {
        was = g;
        if (c == 0xFFFF) {
          // The code of a format 4 subtable's end marker: no subtable a save writes holds it.
          note.endmarker = true;
        } else if (c < 0xFFFF) {
          if (!addpiece(add.bmp, add.bmproom, c, g, s.note)) notenofit(note, c, c);
        } else if (!addpiece(add.high, add.highroom, c, g, s.note)) {
          // A last-resort font maps a million codes: the rest of the run is counted at once.
          notehighrest(r, c, shown, note);
          break;
        }
      } else if (g != 0 && was != g && c < 0xFFFF && shown.frombase[c] && s.rank < base->rank) {
        add.overrides.push_back({c, g, s.note});
        was = g;
        shown.frombase[c] = false;
      }
      if (c == r.end) break;
    }
  }
}

// The codes of subtable s that the kept code maps show otherwise or not at all, where s differs
// from the subtable that decided them; the codes it decided itself are named where the maps
// could not keep them.
void notedisagreements(const Tsource &s, Tshown &shown) {
  Tcmapnote &note = cmapnotes[s.note];
  for (const Trun &r : s.runs) {
    for (std::uint32_t c = r.start;; ++c) {
      const std::uint16_t g = runglyph(r, c);
      if (g != 0 && c != 0xFFFF && g != shown[c]) {
        // The lookups give no glyph for code 0, which the maps keep in a segment of its own.
        const std::uint16_t kept = c == 0 ? shown.bmp[0] : glyphforanycode(c);
        if (kept == 0)
          ++note.missing;
        else if (kept != g)
          ++note.otherwise;
      }
      if (c == r.end) break;
    }
  }
}

// Each code shows the glyph of the first subtable in precedence that maps it. The BMP map keeps
// the segments of the first format 4 subtable as they stand. Records that share a subtable read
// it once.
void mergesources(const ByteReader &cmap, std::vector<Tsource> &sources) {
  std::stable_sort(sources.begin(), sources.end(),
                   [](const Tsource &a, const Tsource &b) { return a.rank < b.rank; });
  std::vector<const Tsource *> distinct;
  std::set<std::uint32_t> offsets;
  for (const Tsource &s : sources)
    if (offsets.insert(s.offset).second) distinct.push_back(&s);
  const auto firstformat4 = std::find_if(distinct.begin(), distinct.end(),
                                         [](const Tsource *s) { return s->format == 4; });
  const Tsource *base = firstformat4 != distinct.end() ? *firstformat4 : nullptr;
  Tshown shown;
  if (base) loadbase(cmap, *base, shown);
  // Once the pieces fill what the maps have room for, the codes beyond are counted as they come.
  // Every BMP piece takes 2 bytes or more of the format 4 subtable's 65,535, after its header and
  // end marker.
  Tadditions add;
  add.bmproom = std::min<std::size_t>(maxsegments - codeMap.count, (0xFFFF - 16 - 8) / 2);
  add.highroom = maxsegments - codeMapHigh.count;
  for (const Tsource *s : distinct)
    if (s != base) addsourcecodes(*s, base, shown, add);
  for (const Tadditions::Toverride &o : add.overrides)
    if (!assigncode(o.glyph, o.code)) notenofit(cmapnotes[o.note], o.code, o.code);
  addpieces(codeMap, false, add.bmp);
  addpieces(codeMapHigh, true, add.high);
  for (const Tsource *s : distinct) notedisagreements(*s, shown);
}

}  // namespace

void readcmaptable(const ByteReader &file) {
  beginread();
  ByteReader cmap;
  tableview(file, findtable("cmap"), cmap);
  recordsbeyond = recordspastroom(cmap);
  std::vector<Tsource> sources;
  int heldsuits = -1;
  for (std::uint32_t i = 1; i <= cmaprecordcount(); ++i)
    readrecord(cmap, cmapTable.records[i], sources, heldsuits);
  mergesources(cmap, sources);
  mapmactable(sources.empty());
}

void mapmactable(bool allcodes) {
  const Tmacset set = heldmacset.set ? heldmacset : Tmacset{macpage, true};
  std::uint32_t entries = std::min<std::uint32_t>(cmap6.entryCount, 256);
  if (entries > 0) {
    std::uint32_t first = cmap6.firstCode;
    for (std::uint32_t i = 0; i < entries; ++i) {
      if (first + i > 255) break;  // not a Macintosh code
      const std::uint32_t code = set.unicode(first + i);
      if (code == 0 && first + i != 0) continue;  // a code the set lacks
      if (allcodes || (code < 32 && glyphforcode(code) == 0)) assigncode(cmap6.glyphs[i], code);
    }
    return;
  }
  for (std::uint32_t j = 0; j < 256; ++j) {
    const std::uint32_t code = set.unicode(j);
    if (code == 0 && j != 0) continue;
    if (allcodes || (code < 32 && glyphforcode(code) == 0)) assigncode(cmap0.glyphs[j], code);
  }
}

bool codemapfromformat4(const std::uint8_t *subtable, std::size_t size) {
  resetcodemap();
  if (!subtable || size < 14) return false;
  return visitformat4(
      ByteReader(subtable, size), [](std::uint32_t s, std::uint32_t e, std::uint32_t g) {
        // U+FFFF is the code of the end marker a saved format 4 subtable must end with.
        if (s > 0xFFFE) return true;
        e = std::min<std::uint32_t>(e, 0xFFFE);
        return appendcodesegment(codeMap, std::uint16_t(s), std::uint16_t(e), std::uint16_t(g));
      });
}

void decidesymbolfont() {
  Tmetrics &f = fontInfo;
  bool symbol = (f.ulCodePageRange1 & 0x80000000u) != 0;
  if (!symbol && f.usFirstCharIndex >= 0xF000 && f.usLastCharIndex <= 0xF0FF) symbol = true;
  if (symbol && !coderangeused(0xF021, 0xF0FF) && coderangeused(32, 127)) symbol = false;
  // The font's own character map decides where it can: a symbol map as its only Windows map
  // makes a symbol font, a Unicode map with codes outside the symbol area none (a symbol map
  // would not show those codes as the font does, control codes among them: its subtable holds
  // none).
  if (readsymbolmap && !readwindowsunicodemap)
    symbol = true;
  else if (readunicodeoutside)
    symbol = false;
  f.symbolfont = symbol ? -1 : 0;
  if (symbol)
    f.ulCodePageRange1 |= 0x80000000u;
  else
    f.ulCodePageRange1 &= ~0x80000000u;

  // The Macintosh subtables' codes from 32 on that the save's Macintosh subtable, built from the
  // code map, does not show alike.
  for (const Tmacsubtable &mac : macsubtables) {
    Tcmapnote &note = cmapnotes[mac.note];
    for (std::uint32_t c = 32; c < 256; ++c) {
      const std::uint16_t g = mac.glyphs[c];
      if (g == 0 || g >= numglyphs) continue;
      const std::uint32_t u = mac.set.unicode(c);
      if (!symbol && u == 0) {
        // The upper half of a Roman variant without a table of its own; a code a set lacks maps
        // no character.
        if (c >= 128 && !mac.set.upper) ++note.unread;
        continue;
      }
      const std::uint16_t kept = symbol ? symbolmacglyph(c) : glyphforcode(u);
      if (kept == 0)
        ++note.missing;
      else if (kept != g)
        ++note.otherwise;
    }
  }
}

std::string cmapnotkepttext() {
  std::string lines;
  auto line = [&lines](const Tcmapnote &n, const std::string &what) {
    lines += "\r\nSubtable (" + inttext(n.platform) + "," + inttext(n.encoding) + ")";
    if (!n.outside) lines += ", format " + inttext(n.format);
    lines += ": " + what;
  };
  auto code = [](std::uint32_t c) {
    char t[12];
    std::snprintf(t, sizeof t, "U+%04X", unsigned(c));
    return std::string(t);
  };
  for (const Tcmapnote &n : cmapnotes) {
    if (n.outside) line(n, "lies outside the table and is not read.");
    if (n.unreadformat) line(n, "a format the editor does not read here.");
    if (n.otherscript)
      line(n,
           "a Macintosh script a save does not write; it writes Macintosh Roman (1,0) in its "
           "place.");
    if (n.unread > 0)
      line(n,
           inttext(std::int64_t(n.unread)) + " code(s) of an encoding the editor does not read.");
    if (n.nofit > 0) {
      const std::string which = n.firstnofit == n.lastnofit
                                    ? code(n.firstnofit) + ","
                                    : inttext(std::int64_t(n.nofit)) + " code(s) between " +
                                          code(n.firstnofit) + " and " + code(n.lastnofit);
      line(n, which + " beyond what the editor's character maps hold.");
    }
    if (n.endmarker)
      line(n, "U+FFFF, the code of a format 4 subtable's end marker, which a save cannot write.");
    if (n.otherwise > 0)
      line(n, inttext(std::int64_t(n.otherwise)) +
                  " code(s) that the kept character map maps otherwise.");
    if (n.missing > 0)
      line(n, inttext(std::int64_t(n.missing)) + " code(s) not in the kept character map.");
  }
  if (recordsbeyond > 0)
    lines += "\r\n" + inttext(recordsbeyond) + " encoding record(s) past the editor's " +
             inttext(maxcmaprecords) + ", whose subtables are not read.";
  if (lines.empty()) return lines;
  return "The font's character map (cmap) has codes a save does not keep:" + lines;
}

// ---- Writing -------------------------------------------------------------------------------

void buildcmaprecords() {
  zerobytes(cmapTable);
  std::uint32_t n = 0;
  auto add = [&n](std::uint16_t platform, std::uint16_t encoding) {
    ++n;
    cmapTable.records[n].platformID = platform;
    cmapTable.records[n].encodingID = encoding;
  };
  // The Unicode platform: the BMP (encoding 3, format 4), and with codes beyond it the whole map
  // as well (encoding 4, format 12: under encoding 3 a format 12 subtable is not taken).
  if (languages.used[langunicode]) {
    add(0, 3);
    if (codeMapHigh.count > 0) add(0, 4);
  }
  if (!sortedsequences().empty()) add(0, 5);
  add(1, 0);
  if (fontInfo.symbolfont) {
    add(3, 0);
  } else {
    add(3, 1);
    if (codeMapHigh.count > 0) add(3, 10);
  }
  cmapTable.version = 0;
  cmapTable.numTables = std::uint16_t(n);
}

bool controlcodesmapped() {
  for (std::uint32_t c = 1; c <= 31; ++c) {
    std::uint16_t g = glyphforcode(c);
    if (g > 3) return true;
    if (g != 0 && c != 8 && c != 9 && c != 13 && c != 29) return true;
  }
  return false;
}

void buildmactables() {
  formatzero = true;
  zerobytes(cmap0);
  zerobytes(cmap6);
  for (std::uint32_t i = 1; i <= 255; ++i) {
    std::uint16_t g;
    if (fontInfo.symbolfont)
      g = i < 32 ? glyphforcode(i) : symbolmacglyph(i);
    else
      g = glyphforcode(macpage[i]);
    cmap6.glyphs[i] = g;
    if (g < 256 && g < numglyphs) cmap0.glyphs[i] = std::uint8_t(g);
    else formatzero = false;
  }
  // Code 0 shows the null glyph, when the font has one.
  std::uint16_t null = numglyphs > 1 ? 1 : 0;
  cmap0.glyphs[0] = std::uint8_t(null);
  cmap6.glyphs[0] = null;
}

bool buildcmap4(Tcmap2 &map, bool includecontrolcodes) {
  // Segments whose end lies below their start map nothing: drop them (not the reserved one).
  std::uint32_t kept = std::min<std::uint32_t>(map.count, 1);
  for (std::uint32_t j = 2; j <= map.count; ++j) {
    if (map.end[j] < map.start[j]) continue;
    ++kept;
    if (kept != j) {
      map.start[kept] = map.start[j];
      map.end[kept] = map.end[j];
      map.glyph[kept] = map.glyph[j];
      map.kind[kept] = map.kind[j];
    }
  }
  if (kept != map.count) {
    map.count = std::uint16_t(kept);
    codemapedited(map);
  }

  cmap4.segcount = 0;
  cmap4.glyphIdCount = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;  // segment, first glyph position
  std::uint32_t nextfree = 0;  // segments stay ascending: codes below this are written
  auto addsegment = [](std::uint32_t s, std::uint32_t e, std::uint16_t delta) {
    std::uint32_t k = cmap4.segcount++;
    cmap4.startCode[k] = std::uint16_t(s);
    cmap4.endCode[k] = std::uint16_t(e);
    cmap4.idDelta[k] = delta;
    cmap4.idRangeOffset[k] = 0;
    return k;
  };
  const std::uint32_t lastcode = 0xFFFE;  // 0xFFFF is the end marker's
  std::uint32_t j = 2;
  while (j <= map.count) {
    std::uint32_t s = map.start[j], e = map.end[j], g = map.glyph[j];
    if (g == 0 || g >= numglyphs || (!includecontrolcodes && e <= 31)) {
      ++j;
      continue;
    }
    if (s == e) {
      // A run of one-code segments that continue code by code.
      if (s < nextfree || s > lastcode) {
        ++j;
        continue;
      }
      if (cmap4.segcount >= maxsegments - 1) return false;
      std::uint32_t k = addsegment(s, s, 0);
      runs.push_back({k, cmap4.glyphIdCount});
      std::uint32_t last = s;
      cmap4.glyphIdArray[cmap4.glyphIdCount++] = std::uint16_t(g);
      ++j;
      while (j <= map.count && map.start[j] == map.end[j] && map.start[j] == last + 1 && last + 1 <= lastcode &&
             map.glyph[j] < numglyphs) {
        if (cmap4.glyphIdCount >= 65536) return false;
        cmap4.glyphIdArray[cmap4.glyphIdCount++] = map.glyph[j];
        ++last;
        ++j;
      }
      cmap4.endCode[k] = std::uint16_t(last);
      nextfree = last + 1;
      continue;
    }
    // Consecutive codes to consecutive glyphs; the last glyph stays within the font.
    std::uint16_t delta = std::uint16_t(g - s);
    std::uint32_t from = s, to = std::min<std::uint32_t>(e, s + (numglyphs - 1 - g));
    if (!includecontrolcodes && from < 32) from = 32;
    from = std::max(from, nextfree);
    to = std::min(to, lastcode);
    ++j;
    if (from > to) continue;
    if (cmap4.segcount >= maxsegments - 1) return false;
    addsegment(from, to, delta);
    nextfree = to + 1;
  }
  addsegment(0xFFFF, 0xFFFF, 1);
  std::uint32_t segcount = cmap4.segcount;
  for (auto [k, p] : runs) {
    std::uint32_t offset = 2 * (segcount - k + p);
    if (offset > 0xFFFF) return false;
    cmap4.idRangeOffset[k] = std::uint16_t(offset);
  }
  std::uint32_t length = 16 + 8 * segcount + 2 * cmap4.glyphIdCount;
  if (length > 0xFFFF) return false;
  std::uint32_t q = 1;
  std::uint32_t log = 0;
  while (q * 2 <= segcount) {
    q *= 2;
    ++log;
  }
  cmap4.format = 4;
  cmap4.length = std::uint16_t(length);
  cmap4.language = 0;
  cmap4.segCountX2 = std::uint16_t(2 * segcount);
  cmap4.searchRange = std::uint16_t(2 * q);
  cmap4.entrySelector = std::uint16_t(log);
  cmap4.rangeShift = std::uint16_t(2 * segcount - 2 * q);
  cmap4.reservedPad = 0;
  return true;
}

bool buildsymbolcmap4() {
  static Tcmap2 symbolmap;
  symbolmap.count = 0;
  auto add = [](std::uint32_t s, std::uint32_t e, std::uint32_t g) {
    if (symbolmap.count >= maxsegments) return false;
    ++symbolmap.count;
    symbolmap.start[symbolmap.count] = std::uint16_t(s);
    symbolmap.end[symbolmap.count] = std::uint16_t(e);
    symbolmap.glyph[symbolmap.count] = std::uint16_t(g);
    symbolmap.kind[symbolmap.count] = 0;
    return true;
  };
  for (std::uint32_t j = 1; j <= codeMap.count; ++j) {
    const std::uint32_t s = codeMap.start[j], e = codeMap.end[j], g = codeMap.glyph[j];
    if (j == 1 || e < s) {
      if (!add(s, e, g)) return false;
      continue;
    }
    // The codes 0x20..0xFF one by one, the rest of the segment whole.
    std::uint32_t from = s;
    for (std::uint32_t c = std::max<std::uint32_t>(s, 0x20); c <= std::min<std::uint32_t>(e, 0xFF);
         ++c) {
      const std::uint16_t own = std::uint16_t(g + (c - s)), symbol = glyphforcode(0xF000 + c);
      if (symbol == 0 || symbol == own) continue;
      if (from < c && !add(from, c - 1, g + (from - s))) return false;
      from = c + 1;
    }
    if (from <= e && !add(from, e, g + (from - s))) return false;
  }
  codemapedited(symbolmap);
  return buildcmap4(symbolmap, false);
}

std::uint32_t writecmap14(OutputFile &file) {
  const std::vector<Tselectorsequences> sorted = sortedsequences();
  if (sorted.empty()) return 0;
  std::uint64_t length = 10 + 11 * std::uint64_t(sorted.size());
  std::vector<std::pair<std::uint32_t, std::uint32_t>> offsets;  // default table, own glyphs table
  for (const Tselectorsequences &sel : sorted) {
    std::pair<std::uint32_t, std::uint32_t> at{0, 0};
    if (!sel.runs.empty()) {
      at.first = std::uint32_t(length);
      length += 4 + 4 * std::uint64_t(sel.runs.size());
    }
    if (!sel.glyphs.empty()) {
      at.second = std::uint32_t(length);
      length += 4 + 5 * std::uint64_t(sel.glyphs.size());
    }
    if (length > 0xFFFFFFFFu) throw IoError("cmap format 14 subtable too large");
    offsets.push_back(at);
  }
  auto put24 = [&file](std::uint32_t v) {
    file.u8(std::uint8_t(v >> 16));
    file.u16(std::uint16_t(v));
  };
  file.u16(14);
  file.u32(std::uint32_t(length));
  file.u32(std::uint32_t(sorted.size()));
  for (std::size_t k = 0; k < sorted.size(); ++k) {
    put24(sorted[k].selector);
    file.u32(offsets[k].first);
    file.u32(offsets[k].second);
  }
  for (const Tselectorsequences &sel : sorted) {
    if (!sel.runs.empty()) {
      file.u32(std::uint32_t(sel.runs.size()));
      for (const auto &[code, count] : sel.runs) {
        put24(code);
        file.u8(std::uint8_t(count));
      }
    }
    if (!sel.glyphs.empty()) {
      file.u32(std::uint32_t(sel.glyphs.size()));
      for (const auto &[code, glyph] : sel.glyphs) {
        put24(code);
        file.u16(std::uint16_t(glyph));
      }
    }
  }
  return std::uint32_t(length);
}

std::uint32_t writecmap4(OutputFile &file) {
  std::uint32_t n = cmap4.segcount;
  file.write(&cmap4.format, 14);
  file.write(cmap4.endCode, 2 * n);
  file.write(&cmap4.reservedPad, 2);
  file.write(cmap4.startCode, 2 * n);
  file.write(cmap4.idDelta, 2 * n);
  file.write(cmap4.idRangeOffset, 2 * n);
  file.write(cmap4.glyphIdArray, 2 * std::size_t(cmap4.glyphIdCount));
  return 16 + 8 * n + 2 * cmap4.glyphIdCount;
}

std::uint32_t writecmap12(OutputFile &file, bool includecontrolcodes) {
  // The BMP codes are those of the format 4 subtable, so that every Unicode subtable maps a
  // code alike; then the supplementary planes. Groups strictly ascending, each within the
  // glyphs of the font, as the format requires.
  if (!buildcmap4(codeMap, includecontrolcodes)) throw IoError("cmap format 4 subtable too large");
  std::vector<Trun> groups;
  auto add = [&groups](std::uint32_t s, std::uint32_t e, std::uint32_t g) {
    if (!groups.empty() && groups.back().end + 1 == s &&
        groups.back().glyph + (s - groups.back().start) == g)
      groups.back().end = e;
    else
      groups.push_back({s, e, g, false});
  };
  const std::uint32_t segcount = cmap4.segcount;
  for (std::uint32_t k = 0; k + 1 < segcount; ++k) {  // the last one is the end marker
    const std::uint32_t s = cmap4.startCode[k], e = cmap4.endCode[k];
    const std::uint16_t delta = cmap4.idDelta[k];
    const std::uint32_t range = cmap4.idRangeOffset[k];
    if (range == 0) {
      add(s, e, std::uint16_t(s + delta));
      continue;
    }
    // The run's glyphs stand in glyphIdArray, counted from this segment's idRangeOffset word.
    const std::uint32_t first = range / 2 + k - segcount;
    for (std::uint32_t c = s; c <= e; ++c) {
      const std::uint16_t id = cmap4.glyphIdArray[first + (c - s)];
      if (id != 0) add(c, c, std::uint16_t(id + delta));
    }
  }
  for (std::uint32_t j = 1; j <= codeMapHigh.count; ++j) {
    std::uint32_t s = fullstart(codeMapHigh, j, true), e = fullend(codeMapHigh, j, true),
                  g = codeMapHigh.glyph[j];
    if (e < s || g == 0 || g >= numglyphs) continue;
    e = std::min<std::uint32_t>(e, s + (numglyphs - 1 - g));
    groups.push_back({s, e, g, false});
  }
  normaliseruns(groups);
  std::uint32_t length = 16 + 12 * std::uint32_t(groups.size());
  file.u16(12);
  file.u16(0);
  file.u32(length);
  file.u32(0);
  file.u32(std::uint32_t(groups.size()));
  for (const Trun &s : groups) {
    file.u32(s.start);
    file.u32(s.end);
    file.u32(s.glyph);
  }
  return length;
}

std::uint32_t writecmaptable(OutputFile &file) {
  bool include = controlcodesmapped();
  buildmactables();
  std::uint64_t begin = file.pos();
  for (std::uint32_t i = 1; i <= cmaprecordcount(); ++i) {
    Tcmaprecord &rec = cmapTable.records[i];
    std::uint16_t platform = rec.platformID, encoding = rec.encodingID;
    rec.offset = std::uint32_t(file.pos() - tableoffset);
    if (platform == 1 && encoding == 0) {
      if (formatzero) {
        cmap0.format = 0;
        cmap0.length = 262;
        cmap0.language = 0;
        file.writerecord(cmap0);
      } else {
        cmap6.format = 6;
        cmap6.length = 522;
        cmap6.language = 0;
        cmap6.firstCode = 0;
        cmap6.entryCount = 256;
        file.writerecord(cmap6);
      }
    } else if (platform == 0 && encoding == 5) {
      writecmap14(file);
    } else if ((platform == 3 && encoding == 10) || (platform == 0 && encoding == 4)) {
      writecmap12(file, include);
    } else if (platform == 3 && encoding == 0) {
      if (!buildsymbolcmap4()) throw IoError("cmap format 4 subtable too large");
      writecmap4(file);
    } else if ((platform == 3 && encoding == 1) || platform == 0) {
      if (!buildcmap4(codeMap, include)) throw IoError("cmap format 4 subtable too large");
      writecmap4(file);
    }
  }
  return std::uint32_t(file.pos() - begin);
}

void resetcmapstate() {
  zerobytes(cmapTable);
  zerobytes(cmap0);
  zerobytes(cmap6);
  cmap4.segcount = 0;
  cmap4.glyphIdCount = 0;
  formatzero = false;
  variationsequences.clear();
  cmapnotes.clear();
  macsubtables.clear();
  heldmacset = {nullptr, true};
  readunicodeoutside = readwindowsunicodemap = readsymbolmap = false;
  recordsbeyond = 0;
}
