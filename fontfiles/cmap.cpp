#include "fontfiles/cmap.h"

#include <algorithm>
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
  std::stable_sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.start < b.start; });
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
  std::merge(old.begin(), old.end(), added.begin(), added.end(), std::back_inserter(all),
             [](const Span &a, const Span &b) { return a.start < b.start; });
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

// A format 12 subtable's groups, split where they cross U+FFFF or a plane boundary and cut
// where their glyphs would pass 65,535 or their codes the last code point. The groups the
// subtable's bytes do not hold are not read.
void readformat12(ByteReader sub, std::vector<Span> &bmp, std::vector<Span> &high) {
  if (sub.size() < 16) return;
  sub.seek(12);
  std::uint64_t groups = sub.u32();
  for (std::uint64_t i = 0; i < groups && sub.remaining() >= 12; ++i) {
    std::uint32_t s = sub.u32(), e = sub.u32(), g = sub.u32();
    if (e < s || s > lastcodepoint || g > 0xFFFF) continue;
    e = std::min(e, lastcodepoint);
    e = std::uint32_t(std::min<std::uint64_t>(e, std::uint64_t(s) + (0xFFFF - g)));
    for (std::uint32_t plane = s >> 16; plane <= (e >> 16); ++plane) {
      std::uint32_t ps = std::max(s, plane << 16), pe = std::min(e, (plane << 16) | 0xFFFF);
      Span piece{ps, pe, g + (ps - s)};
      (plane == 0 ? bmp : high).push_back(piece);
      if (bmp.size() + high.size() > 2 * std::size_t(maxsegments)) return;
    }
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

void readcmaptable(const ByteReader &file) {
  zerobytes(cmap0);
  zerobytes(cmap6);
  std::uint32_t n = std::min<std::uint32_t>(cmapTable.numTables, maxcmaprecords);

  // The platform: Windows, else Unicode, else Macintosh.
  int chosen = -1;
  for (std::uint32_t i = 1; i <= n; ++i) {
    std::uint16_t p = cmapTable.records[i].platformID;
    if (p == 3) chosen = 3;
    else if (p == 0 && (chosen == -1 || chosen == 1)) chosen = 0;
    else if (p == 1 && chosen == -1) chosen = 1;
    // The variation sequences' subtable is no character map of that platform.
    if (p == 0 && cmapTable.records[i].encodingID != 5) languages.used[langunicode] = true;
  }
  variationsequences.clear();
  clearcodemap();
  resetcodemap();

  ByteReader cmap;
  tableview(file, findtable("cmap"), cmap);
  bool windowsread = false;  // a format 4 or 12 subtable was read
  for (std::uint32_t i = 1; i <= n; ++i) {
    const Tcmaprecord &rec = cmapTable.records[i];
    // A subtable runs from its offset to the table's end at most; one without even its format
    // word inside the table is ignored.
    if (std::uint64_t(rec.offset) + 2 > cmap.size()) continue;
    ByteReader sub = bytesfrom(cmap, rec.offset);
    std::uint16_t format = sub.u16();
    std::uint16_t platform = rec.platformID, encoding = rec.encodingID;
    if (format == 14 && platform == 0 && encoding == 5) {
      readcmap14(sub);
    } else if (format == 0 && platform == 1 && encoding == 0) {
      sub.seek(0);
      sub.readclamped(&cmap0, sizeof cmap0, sub.size());
    } else if (format == 6 && platform == 1 && encoding == 0) {
      sub.seek(0);
      sub.readclamped(&cmap6, 10, sub.size());
      std::uint32_t entries = std::min<std::uint32_t>(cmap6.entryCount, 256);
      entries = std::min<std::uint32_t>(entries, std::uint32_t(sub.remaining() / 2));
      cmap6.entryCount = std::uint16_t(entries);
      sub.read(cmap6.glyphs, 2 * std::size_t(entries));
    } else if (format == 4 && int(platform) == chosen) {
      std::size_t length = sub.remaining() >= 2 ? sub.u16() : 0;
      ByteReader body = firstbytes(sub, length);
      codemapfromformat4(body.data(), body.size());
      windowsread = true;
    } else if (format == 12 && int(platform) == chosen) {
      std::size_t length = 0;
      if (sub.remaining() >= 6) {
        sub.skip(2);  // reserved
        length = sub.u32();
      }
      std::vector<Span> bmp, high;
      readformat12(firstbytes(sub, length), bmp, high);
      // On the Windows platform the format 4 subtable is the BMP map. Elsewhere BMP groups
      // are added for the codes not mapped yet, in order, so the map stays sorted.
      if (!(chosen == 3 && windowsread)) mergespans(codeMap, 2, false, std::move(bmp));
      mergespans(codeMapHigh, 1, true, std::move(high));
      windowsread = true;
    }
  }
  mapmactable(chosen == 1);
}

void mapmactable(bool allcodes) {
  std::uint32_t entries = std::min<std::uint32_t>(cmap6.entryCount, 256);
  if (entries > 0) {
    std::uint32_t first = cmap6.firstCode;
    for (std::uint32_t i = 0; i < entries; ++i) {
      if (first + i > 255) break;  // not a Macintosh code
      std::uint16_t code = macpage[first + i];
      if (allcodes || code < 32) assigncode(cmap6.glyphs[i], code);
    }
    return;
  }
  for (std::uint32_t j = 0; j < 256; ++j) {
    std::uint16_t code = macpage[j];
    if (allcodes || (code < 32 && glyphforcode(code) == 0)) assigncode(cmap0.glyphs[j], code);
  }
}

bool codemapfromformat4(const std::uint8_t *subtable, std::size_t size) {
  resetcodemap();
  if (!subtable || size < 14) return false;
  const ByteReader whole(subtable, size);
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
    // Code 0xFFFF belongs to the subtable's end marker and is never mapped.
    if (e == 0xFFFF) e = 0xFFFE;
    if (e < s || e < nextcode) continue;
    std::uint32_t first = std::max(s, nextcode);
    nextcode = e + 1;
    if (rangeoffset == 0) {
      if (!appendcodesegment(codeMap, std::uint16_t(first), std::uint16_t(e),
                             std::uint16_t(first + delta)))
        return false;
      continue;
    }
    // glyphIdArray entries are counted from this segment's own idRangeOffset word; past the
    // subtable there is no glyph, for this code nor any later one of the segment.
    std::size_t entry = rangeat + 2 * std::size_t(i) + 2 * std::size_t(rangeoffset / 2 + (first - s));
    if (entry > whole.size()) continue;
    ByteReader ids = bytesfrom(whole, entry);
    for (std::uint32_t c = first; c <= e && ids.remaining() >= 2; ++c) {
      std::uint16_t id = ids.u16();
      if (id == 0) continue;
      std::uint16_t g = static_cast<std::uint16_t>(id + delta);
      if (g == 0) continue;
      if (!appendcodesegment(codeMap, std::uint16_t(c), std::uint16_t(c), g)) return false;
    }
  }
  return true;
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
    std::uint32_t code;
    if (fontInfo.symbolfont) code = i < 32 ? i : 0xF000 + i;
    else code = macpage[i];
    std::uint16_t g = glyphforcode(code);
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
  // Only the symbol area is written in a symbol font's (3,0) subtable.
  static Tcmap2 symbolmap;
  symbolmap.count = 0;
  auto insymbolarea = [](std::uint32_t c) { return c >= 0xF000 && c <= 0xF0FF; };
  for (std::uint32_t j = 1; j <= codeMap.count; ++j) {
    if (j > 1 && !insymbolarea(codeMap.start[j]) && !insymbolarea(codeMap.end[j])) continue;
    ++symbolmap.count;
    symbolmap.start[symbolmap.count] = codeMap.start[j];
    symbolmap.end[symbolmap.count] = codeMap.end[j];
    symbolmap.glyph[symbolmap.count] = codeMap.glyph[j];
    symbolmap.kind[symbolmap.count] = 0;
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
  std::vector<Span> groups;
  auto add = [&groups](std::uint32_t s, std::uint32_t e, std::uint32_t g) {
    if (!groups.empty() && groups.back().end + 1 == s &&
        groups.back().glyph + (s - groups.back().start) == g)
      groups.back().end = e;
    else
      groups.push_back({s, e, g});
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
    groups.push_back({s, e, g});
  }
  std::stable_sort(groups.begin(), groups.end(), [](const Span &a, const Span &b) { return a.start < b.start; });
  std::vector<Span> out;
  out.reserve(groups.size());
  for (Span s : groups) {
    if (!out.empty() && s.start <= out.back().end) {
      if (s.end <= out.back().end) continue;
      std::uint32_t from = out.back().end + 1;
      s.glyph += from - s.start;
      s.start = from;
    }
    out.push_back(s);
  }
  std::uint32_t length = 16 + 12 * std::uint32_t(out.size());
  file.u16(12);
  file.u16(0);
  file.u32(length);
  file.u32(0);
  file.u32(std::uint32_t(out.size()));
  for (const Span &s : out) {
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
  std::uint32_t n = std::min<std::uint32_t>(cmapTable.numTables, maxcmaprecords);
  for (std::uint32_t i = 1; i <= n; ++i) {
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
}
