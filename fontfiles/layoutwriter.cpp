#include "fontfiles/layoutwriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>
#include <vector>

#include "fontfiles/featurestore.h"
#include "fontfiles/sfntwriter.h"
#include "fontfiles/words.h"
#include "model/binio.h"
#include "model/kerning.h"

namespace {

constexpr std::uint64_t maxoffset16 = 0xFFFF;
// The 16-bit counts of a subtable.
constexpr std::size_t maxsubtableitems = 0xFFFF;

// An offset of the table-level structures that 16 bits cannot hold: the table cannot be written.
struct Toffsetoverflow {};

std::uint16_t offset16(std::uint64_t from, std::uint64_t to) {
  if (to < from || to - from > maxoffset16) throw Toffsetoverflow{};
  return static_cast<std::uint16_t>(to - from);
}

void patch16(OutputFile &file, std::uint64_t at, std::uint16_t v) {
  const std::uint64_t back = file.pos();
  file.seek(at);
  file.u16(v);
  file.seek(back);
}

void patch32(OutputFile &file, std::uint64_t at, std::uint32_t v) {
  const std::uint64_t back = file.pos();
  file.seek(at);
  file.u32(v);
  file.seek(back);
}

void writetag(OutputFile &file, const Ttag &tag) { file.write(tag.data(), tag.size()); }

// ---- Resolved entries ---------------------------------------------------------------------------

using Tvalues = std::array<std::int16_t, 4>;  // XPlacement, YPlacement, XAdvance, YAdvance

std::size_t groupcount(const std::string &entry) { return entry.size() / 4; }

// Group n (1-based) of 4 hex digits; 0 when the entry is shorter or the group is not hex.
std::uint16_t hexgroup(const std::string &entry, std::size_t n) {
  if (n == 0 || entry.size() < 4 * n) return 0;
  return hexword(std::string_view(entry).substr(4 * (n - 1), 4));
}

Tvalues hexvalues(const std::string &entry, std::size_t n) {
  Tvalues v;
  for (std::size_t k = 0; k < 4; ++k) v[k] = static_cast<std::int16_t>(hexgroup(entry, n + k));
  return v;
}

// ---- Work list ----------------------------------------------------------------------------------

enum class Tkind { none, singlesubst, sequencesubst, ligaturesubst, singlepos, pairpos };

Tkind kindof(int table, std::uint16_t lookuptype) {
  if (table == gsubtable) {
    switch (lookuptype) {
      case gsubsingle:
        return Tkind::singlesubst;
      case gsubmultiple:
      case gsubalternate:
        return Tkind::sequencesubst;
      case gsubligature:
        return Tkind::ligaturesubst;
    }
  } else if (table == gpostable) {
    switch (lookuptype) {
      case gpossingle:
        return Tkind::singlepos;
      case gpospair:
        return Tkind::pairpos;
    }
  }
  return Tkind::none;
}

// Ligature and pair subtables hold one set per first glyph; the others one record per item.
bool setkind(Tkind k) { return k == Tkind::ligaturesubst || k == Tkind::pairpos; }

constexpr std::uint32_t noentry = 0xFFFFFFFF;

struct Titem {
  std::uint16_t key = 0;     // the first glyph: the one the Coverage lists
  std::uint16_t second = 0;  // single substitution: the substitute; pair: the second glyph
  std::uint16_t count = 0;   // sequence: output glyphs; ligature: components after the first
  Tvalues values{};
  std::uint32_t entry = noentry;  // the block entry whose groups the item reads; none for kerning
};

struct Tworklist {
  Tkind kind = Tkind::none;
  const t3lookup *block = nullptr;
  std::vector<Titem> items;
  std::uint16_t valueformat = 0;  // bit 1 XPlacement, 2 YPlacement, 4 XAdvance, 8 YAdvance

  const std::string &resolved(const Titem &item) const {
    return block->entries[item.entry].resolved;
  }
};

// The font's kerning pairs of two glyphs below the layout glyph count, XAdvance := the value.
void importkerning(std::vector<Titem> &items) {
  for (std::uint32_t i = 1; i <= nkernpairs; ++i) {
    const Tkern &k = kernPairs[i];
    const std::uint16_t left = k.left.get(), right = k.right.get();
    if (left == 0 || right == 0 || left >= layoutglyphcount || right >= layoutglyphcount) continue;
    Titem item;
    item.key = left;
    item.second = right;
    item.values = {0, 0, k.value.get(), 0};
    items.push_back(item);
  }
}

// The components of a ligature item after its first glyph, as the digits of its entry.
std::string_view components(const Tworklist &list, const Titem &item) {
  return std::string_view(list.resolved(item)).substr(4, 4 * std::size_t(item.count));
}

// Drops the items that repeat what an earlier item of the same first glyph already says.
void dropduplicates(Tworklist &list) {
  std::vector<Titem> &v = list.items;
  if (list.kind == Tkind::pairpos) {
    v.erase(std::unique(v.begin(), v.end(),
                        [](const Titem &a, const Titem &b) {
                          return a.key == b.key && a.second == b.second;
                        }),
            v.end());
    return;
  }
  if (list.kind != Tkind::ligaturesubst) {
    v.erase(std::unique(v.begin(), v.end(),
                        [](const Titem &a, const Titem &b) { return a.key == b.key; }),
            v.end());
    return;
  }
  // Ligatures: a component sequence already given for this first glyph is dropped.
  std::vector<Titem> out;
  out.reserve(v.size());
  std::size_t run = 0;  // where the kept items of the current first glyph start
  for (const Titem &item : v) {
    if (!out.empty() && out.back().key != item.key) run = out.size();
    bool repeated = false;
    for (std::size_t j = run; j < out.size() && !repeated; ++j)
      repeated = components(list, out[j]) == components(list, item);
    if (!repeated) out.push_back(item);
  }
  v.swap(out);
}

// Fills the work list of a block from its usable entries, sorted and without repeats.
void fillworklist(int table, const t3lookup &block, Tworklist &list) {
  list.kind = kindof(table, block.lookuptype);
  list.block = &block;
  list.items.clear();
  list.valueformat = 0;
  bool kerningimported = false;
  for (std::size_t i = 0; i < block.entries.size(); ++i) {
    const t3entry &e = block.entries[i];
    if (e.state == entrydropped) continue;
    if (e.state == entrykerning) {
      // Importing the pairs again would only repeat them.
      if (list.kind == Tkind::pairpos && !kerningimported) importkerning(list.items);
      kerningimported = true;
      continue;
    }
    const std::string &r = e.resolved;
    const std::size_t groups = groupcount(r);
    Titem item;
    item.key = hexgroup(r, 1);
    item.entry = static_cast<std::uint32_t>(i);
    switch (list.kind) {
      case Tkind::singlesubst:
        if (groups < 2) continue;
        item.second = hexgroup(r, 2);
        break;
      case Tkind::sequencesubst:
        if (groups < 2) continue;
        item.count = static_cast<std::uint16_t>(groups - 1);
        break;
      case Tkind::ligaturesubst:
        if (groups < 3) continue;
        item.count = static_cast<std::uint16_t>(groups - 2);
        break;
      case Tkind::singlepos:
        if (groups < 5) continue;
        item.values = hexvalues(r, 2);
        break;
      case Tkind::pairpos:
        if (groups < 6) continue;
        item.second = hexgroup(r, 2);
        item.values = hexvalues(r, 3);
        break;
      case Tkind::none:
        continue;
    }
    list.items.push_back(item);
  }
  if (list.kind == Tkind::pairpos)
    std::stable_sort(list.items.begin(), list.items.end(), [](const Titem &a, const Titem &b) {
      return a.key != b.key ? a.key < b.key : a.second < b.second;
    });
  else
    std::stable_sort(list.items.begin(), list.items.end(),
                     [](const Titem &a, const Titem &b) { return a.key < b.key; });
  dropduplicates(list);
  if (list.kind == Tkind::singlepos || list.kind == Tkind::pairpos)
    for (const Titem &item : list.items)
      for (std::size_t k = 0; k < 4; ++k)
        if (item.values[k] != 0)
          list.valueformat = static_cast<std::uint16_t>(list.valueformat | (1u << k));
}

// ---- Subtable sizes -----------------------------------------------------------------------------

std::uint32_t valuesize(std::uint16_t format) {
  return 2 * std::uint32_t(std::popcount(unsigned(format & 15)));
}

std::uint32_t headersize(Tkind kind) {
  switch (kind) {
    case Tkind::singlepos:
      return 8;  // PosFormat, Coverage, ValueFormat, ValueCount
    case Tkind::pairpos:
      return 10;  // PosFormat, Coverage, ValueFormat1, ValueFormat2, PairSetCount
    default:
      return 6;  // SubstFormat, Coverage, count
  }
}

// Bytes an item adds to its subtable, besides its set's own (setkind) or with its offset.
std::uint32_t itemsize(const Tworklist &list, const Titem &item) {
  switch (list.kind) {
    case Tkind::singlesubst:
      return 2;  // Substitute
    case Tkind::sequencesubst:
      return 2 + 2 + 2 * std::uint32_t(item.count);  // offset, Sequence
    case Tkind::ligaturesubst:
      return 2 + 4 + 2 * std::uint32_t(item.count);  // offset, Ligature
    case Tkind::singlepos:
      return valuesize(list.valueformat);
    case Tkind::pairpos:
      return 2 + valuesize(list.valueformat);  // SecondGlyph, Value1
    case Tkind::none:
      break;
  }
  return 0;
}

// A set's offset in the subtable and its count.
constexpr std::uint32_t setoverhead = 4;

// One subtable: items [begin, end) of the work list.
struct Tchunk {
  std::size_t begin = 0, end = 0;
};

// The end of the run of items with the first glyph of item i (within [i, end)).
std::size_t keyrun(const std::vector<Titem> &items, std::size_t i, std::size_t end) {
  std::size_t j = i + 1;
  while (j < end && items[j].key == items[i].key) ++j;
  return j;
}

// Splits the work list into subtables whose bytes before the Coverage (so every offset of the
// subtable) stay within 16 bits: whole first glyphs while they fit, one glyph's items over
// several subtables only when they would not fit one of their own.
std::vector<Tchunk> splitworklist(const Tworklist &list) {
  std::vector<Tchunk> chunks;
  const std::vector<Titem> &v = list.items;
  const bool sets = setkind(list.kind);
  const std::uint32_t header = headersize(list.kind);
  Tchunk cur;
  std::uint64_t size = header;
  auto close = [&](std::size_t at) {
    if (cur.end > cur.begin) chunks.push_back(cur);
    cur.begin = cur.end = at;
    size = header;
  };
  for (std::size_t i = 0; i < v.size();) {
    const std::size_t j = sets ? keyrun(v, i, v.size()) : i + 1;
    std::uint64_t group = sets ? setoverhead : 0;
    for (std::size_t k = i; k < j; ++k) group += itemsize(list, v[k]);
    auto fits = [&](std::uint64_t bytes, std::size_t items) {
      return size + bytes <= maxoffset16 && (cur.end - cur.begin) + items <= maxsubtableitems;
    };
    if (!fits(group, j - i)) close(i);
    if (fits(group, j - i)) {
      size += group;
      cur.end = j;
      i = j;
      continue;
    }
    // One first glyph with more than a subtable holds: each piece a set of its own.
    size += setoverhead;
    for (; i < j; ++i) {
      const std::uint32_t bytes = itemsize(list, v[i]);
      if (cur.end > cur.begin && !fits(bytes, 1)) {
        close(i);
        size += setoverhead;
      }
      size += bytes;
      cur.end = i + 1;
    }
  }
  close(v.size());
  return chunks;
}

// The distinct first glyphs of a chunk and the ranges of consecutive IDs they form.
struct Tcoverage {
  std::uint32_t glyphs = 0, ranges = 0;
};

Tcoverage coverageof(const std::vector<Titem> &v, const Tchunk &c) {
  Tcoverage cov;
  for (std::size_t i = c.begin; i < c.end; ++i) {
    if (i > c.begin && v[i].key == v[i - 1].key) continue;
    if (i == c.begin || v[i].key != v[i - 1].key + 1) ++cov.ranges;
    ++cov.glyphs;
  }
  return cov;
}

// The chunk's bytes before its Coverage, and in all.
std::uint32_t bodysize(const Tworklist &list, const Tchunk &c) {
  std::uint32_t size = headersize(list.kind);
  if (setkind(list.kind)) size += setoverhead * coverageof(list.items, c).glyphs;
  for (std::size_t i = c.begin; i < c.end; ++i) size += itemsize(list, list.items[i]);
  return size;
}
std::uint32_t chunksize(const Tworklist &list, const Tchunk &c) {
  return bodysize(list, c) + 4 + 6 * coverageof(list.items, c).ranges;
}

// ---- Subtable writers ---------------------------------------------------------------------------

void writevaluerecord(OutputFile &file, const Tvalues &v, std::uint16_t format) {
  for (std::size_t k = 0; k < 4; ++k)
    if (format & (1u << k)) file.s16(v[k]);
}

// Coverage format 2 of the chunk's distinct first glyphs.
void writecoverage(OutputFile &file, const std::vector<Titem> &v, const Tchunk &c) {
  file.u16(2);
  file.u16(static_cast<std::uint16_t>(coverageof(v, c).ranges));
  std::uint32_t index = 0;
  for (std::size_t i = c.begin; i < c.end;) {
    std::size_t j = i;
    std::uint32_t glyphs = 1;
    // The range runs while the next distinct glyph is the next ID.
    for (std::size_t k = i + 1; k < c.end; ++k) {
      if (v[k].key == v[j].key) {
        j = k;
        continue;
      }
      if (v[k].key != v[j].key + 1) break;
      j = k;
      ++glyphs;
    }
    file.u16(v[i].key);
    file.u16(v[j].key);
    file.u16(static_cast<std::uint16_t>(index));
    index += glyphs;
    i = j + 1;
  }
}

// Writes the items' output glyphs, groups first .. first + count - 1 of their entries.
void writegroups(OutputFile &file, const std::string &entry, std::size_t first, std::size_t count) {
  for (std::size_t g = first; g < first + count; ++g) file.u16(hexgroup(entry, g));
}

void writesinglesubst(OutputFile &file, const Tworklist &list, const Tchunk &c) {
  const std::uint32_t n = std::uint32_t(c.end - c.begin);
  file.u16(2);
  file.u16(static_cast<std::uint16_t>(bodysize(list, c)));
  file.u16(static_cast<std::uint16_t>(n));
  for (std::size_t i = c.begin; i < c.end; ++i) file.u16(list.items[i].second);
}

// Multiple and alternate substitution share their layout: a Sequence or AlternateSet per item.
void writesequencesubst(OutputFile &file, const Tworklist &list, const Tchunk &c) {
  const std::uint32_t n = std::uint32_t(c.end - c.begin);
  file.u16(1);
  file.u16(static_cast<std::uint16_t>(bodysize(list, c)));
  file.u16(static_cast<std::uint16_t>(n));
  std::uint32_t at = headersize(list.kind) + 2 * n;
  for (std::size_t i = c.begin; i < c.end; ++i) {
    file.u16(static_cast<std::uint16_t>(at));
    at += 2 + 2 * std::uint32_t(list.items[i].count);
  }
  for (std::size_t i = c.begin; i < c.end; ++i) {
    const Titem &item = list.items[i];
    file.u16(item.count);
    writegroups(file, list.resolved(item), 2, item.count);
  }
}

void writeligaturesubst(OutputFile &file, const Tworklist &list, const Tchunk &c) {
  const std::vector<Titem> &v = list.items;
  const std::uint32_t sets = coverageof(v, c).glyphs;
  file.u16(1);
  file.u16(static_cast<std::uint16_t>(bodysize(list, c)));
  file.u16(static_cast<std::uint16_t>(sets));
  std::uint32_t at = headersize(list.kind) + 2 * sets;
  for (std::size_t i = c.begin; i < c.end;) {
    const std::size_t j = keyrun(v, i, c.end);
    file.u16(static_cast<std::uint16_t>(at));
    at += 2;
    for (std::size_t k = i; k < j; ++k) at += itemsize(list, v[k]);
    i = j;
  }
  for (std::size_t i = c.begin; i < c.end;) {
    const std::size_t j = keyrun(v, i, c.end);
    file.u16(static_cast<std::uint16_t>(j - i));
    std::uint32_t lig = 2 + 2 * std::uint32_t(j - i);  // relative to the LigatureSet
    for (std::size_t k = i; k < j; ++k) {
      file.u16(static_cast<std::uint16_t>(lig));
      lig += 4 + 2 * std::uint32_t(v[k].count);
    }
    for (std::size_t k = i; k < j; ++k) {
      const std::string &entry = list.resolved(v[k]);
      file.u16(hexgroup(entry, std::size_t(v[k].count) + 2));  // the ligature glyph, last
      file.u16(static_cast<std::uint16_t>(v[k].count + 1));
      writegroups(file, entry, 2, v[k].count);
    }
    i = j;
  }
}

void writesinglepos(OutputFile &file, const Tworklist &list, const Tchunk &c) {
  file.u16(2);
  file.u16(static_cast<std::uint16_t>(bodysize(list, c)));
  file.u16(list.valueformat);
  file.u16(static_cast<std::uint16_t>(c.end - c.begin));
  for (std::size_t i = c.begin; i < c.end; ++i)
    writevaluerecord(file, list.items[i].values, list.valueformat);
}

void writepairpos(OutputFile &file, const Tworklist &list, const Tchunk &c) {
  const std::vector<Titem> &v = list.items;
  const std::uint32_t sets = coverageof(v, c).glyphs;
  file.u16(1);
  file.u16(static_cast<std::uint16_t>(bodysize(list, c)));
  file.u16(list.valueformat);
  file.u16(0);
  file.u16(static_cast<std::uint16_t>(sets));
  std::uint32_t at = headersize(list.kind) + 2 * sets;
  for (std::size_t i = c.begin; i < c.end;) {
    const std::size_t j = keyrun(v, i, c.end);
    file.u16(static_cast<std::uint16_t>(at));
    at += 2 + std::uint32_t(j - i) * itemsize(list, v[i]);
    i = j;
  }
  for (std::size_t i = c.begin; i < c.end;) {
    const std::size_t j = keyrun(v, i, c.end);
    file.u16(static_cast<std::uint16_t>(j - i));
    for (std::size_t k = i; k < j; ++k) {
      file.u16(v[k].second);
      writevaluerecord(file, v[k].values, list.valueformat);
    }
    i = j;
  }
}

// One subtable: its data, then its Coverage. Returns its length.
std::uint32_t writesubtable(OutputFile &file, const Tworklist &list, const Tchunk &c) {
  const std::uint64_t start = file.pos();
  switch (list.kind) {
    case Tkind::singlesubst:
      writesinglesubst(file, list, c);
      break;
    case Tkind::sequencesubst:
      writesequencesubst(file, list, c);
      break;
    case Tkind::ligaturesubst:
      writeligaturesubst(file, list, c);
      break;
    case Tkind::singlepos:
      writesinglepos(file, list, c);
      break;
    case Tkind::pairpos:
      writepairpos(file, list, c);
      break;
    case Tkind::none:
      break;
  }
  // Every offset above was computed from the sizes: the Coverage must start where they said.
  if (file.pos() - start != bodysize(list, c)) throw Toffsetoverflow{};
  writecoverage(file, list.items, c);
  return std::uint32_t(file.pos() - start);
}

// ---- Lookup list --------------------------------------------------------------------------------

// What the lookup list needs to know of a block before anything is written.
struct Tlookupplan {
  std::vector<Tchunk> chunks;
  std::vector<std::uint32_t> sizes;
  bool extension = false;
};

std::uint32_t lookupheadersize(const Tlookupplan &p) {
  const std::uint32_t n = std::uint32_t(p.chunks.size());
  return 6 + 2 * n + (p.extension ? 8 * n : 0);
}

// Subtables of every block and which lookups must be extension lookups: a lookup becomes one
// when some subtable of it would lie past a 16-bit offset from its Lookup table. Making one an
// extension lookup moves every subtable on, so the test repeats until nothing changes.
std::vector<Tlookupplan> planlookups(int table) {
  const std::vector<t3lookup> &blocks = lookups[table].blocks;
  std::vector<Tlookupplan> plans(blocks.size());
  Tworklist list;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    fillworklist(table, blocks[b], list);
    plans[b].chunks = splitworklist(list);
    for (const Tchunk &c : plans[b].chunks) plans[b].sizes.push_back(chunksize(list, c));
  }
  for (bool changed = true; changed;) {
    changed = false;
    std::uint64_t headers = 2 + 2 * std::uint64_t(plans.size());
    std::vector<std::uint64_t> at(plans.size());
    for (std::size_t b = 0; b < plans.size(); ++b) {
      at[b] = headers;
      headers += lookupheadersize(plans[b]);
    }
    std::uint64_t sub = headers;
    for (std::size_t b = 0; b < plans.size(); ++b) {
      for (std::uint32_t size : plans[b].sizes) {
        if (!plans[b].extension && sub - at[b] > maxoffset16) {
          plans[b].extension = true;
          changed = true;
        }
        sub += size;
      }
    }
  }
  return plans;
}

void writelookuplist(OutputFile &file, int table) {
  const std::vector<t3lookup> &blocks = lookups[table].blocks;
  const std::vector<Tlookupplan> plans = planlookups(table);
  const std::uint16_t extensiontype = table == gsubtable ? 7 : 9;

  const std::uint64_t list = file.pos();
  file.u16(static_cast<std::uint16_t>(blocks.size()));
  file.zeros(2 * blocks.size());
  // Where each subtable's offset goes: the Lookup table's 16-bit one, or its extension record's.
  std::vector<std::vector<std::uint64_t>> slots(blocks.size());
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    t3lookup &block = lookups[table].blocks[b];
    const Tlookupplan &p = plans[b];
    const std::uint64_t at = file.pos();
    block.fileposition = static_cast<std::uint32_t>(at);
    patch16(file, list + 2 + 2 * b, offset16(list, at));
    const std::uint16_t n = static_cast<std::uint16_t>(p.chunks.size());
    file.u16(p.extension ? extensiontype : block.lookuptype);
    file.u16(block.lookupflags);
    file.u16(n);
    if (!p.extension) {
      for (std::uint16_t j = 0; j < n; ++j) {
        slots[b].push_back(file.pos());
        file.u16(0);
      }
      continue;
    }
    const std::uint64_t records = at + 6 + 2 * std::uint64_t(n);
    for (std::uint16_t j = 0; j < n; ++j) file.u16(offset16(at, records + 8 * std::uint64_t(j)));
    for (std::uint16_t j = 0; j < n; ++j) {
      slots[b].push_back(file.pos());
      file.u16(1);  // ExtensionSubstFormat1 / ExtensionPosFormat1
      file.u16(block.lookuptype);
      file.u32(0);
    }
  }
  Tworklist work;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const Tlookupplan &p = plans[b];
    if (p.chunks.empty()) continue;
    fillworklist(table, blocks[b], work);
    const std::uint64_t lookup = blocks[b].fileposition;
    for (std::size_t j = 0; j < p.chunks.size(); ++j) {
      const std::uint64_t at = file.pos();
      const std::uint64_t slot = slots[b][j];
      if (p.extension) {
        // The record's offset is relative to the record itself, 32 bits.
        if (at - slot > 0xFFFFFFFFu) throw Toffsetoverflow{};
        patch32(file, slot + 4, static_cast<std::uint32_t>(at - slot));
      } else {
        patch16(file, slot, offset16(lookup, at));
      }
      writesubtable(file, work, p.chunks[j]);
    }
  }
}

// ---- Script and feature lists ------------------------------------------------------------------

bool isdflt(const Ttag &tag) { return tag == Ttag{'d', 'f', 'l', 't'}; }

// LookupOrder, ReqFeatureIndex and the 0-based indexes of the language system's features.
void writelangsys(OutputFile &file, const ttable &t, std::size_t langsys) {
  const std::vector<telement> &features = t.level[levelfeatures];
  std::uint32_t n = 0;
  for (const telement &f : features) n += f.parent == langsys;
  file.u16(0);
  file.u16(0xFFFF);
  file.u16(static_cast<std::uint16_t>(n));
  for (std::size_t i = 0; i < features.size(); ++i)
    if (features[i].parent == langsys) file.u16(static_cast<std::uint16_t>(i));
}

// A ScriptList's or FeatureList's count and records (tag, offset to be patched); its start.
std::uint64_t writerecordlist(OutputFile &file, const std::vector<telement> &elements) {
  const std::uint64_t list = file.pos();
  file.u16(static_cast<std::uint16_t>(elements.size()));
  for (const telement &e : elements) {
    writetag(file, e.tag);
    file.u16(0);
  }
  return list;
}

// Record i (1-based) of the list points at the file's position.
void patchrecord(OutputFile &file, std::uint64_t list, std::size_t i) {
  patch16(file, list + 2 + 6 * (i - 1) + 4, offset16(list, file.pos()));
}

void writescriptlist(OutputFile &file, const ttable &t) {
  const std::vector<telement> &scripts = t.level[levelscripts];
  const std::vector<telement> &languages = t.level[levellanguages];
  const std::uint64_t list = writerecordlist(file, scripts);
  for (std::size_t si = 1; si <= scripts.size(); ++si) {
    const std::uint64_t script = file.pos();
    patchrecord(file, list, si);
    std::vector<std::size_t> own;
    for (std::size_t li = 1; li <= languages.size(); ++li)
      if (languages[li - 1].parent == si) own.push_back(li);
    file.u16(0);  // DefaultLangSys
    file.u16(0);  // LangSysCount
    std::uint16_t records = 0;
    for (std::size_t li : own) {
      if (isdflt(languages[li - 1].tag)) continue;
      writetag(file, languages[li - 1].tag);
      file.u16(0);
      ++records;
    }
    patch16(file, script + 2, records);
    std::uint16_t record = 0;
    for (std::size_t li : own) {
      const std::uint16_t offset = offset16(script, file.pos());
      if (isdflt(languages[li - 1].tag))
        patch16(file, script, offset);
      else
        patch16(file, script + 4 + 6 * std::uint64_t(record++) + 4, offset);
      writelangsys(file, t, li);
    }
  }
}

void writefeaturelist(OutputFile &file, const ttable &t, std::size_t blockcount) {
  const std::vector<telement> &features = t.level[levelfeatures];
  const std::vector<telement> &links = t.level[levellinks];
  const std::uint64_t list = writerecordlist(file, features);
  auto linked = [blockcount](const telement &l) { return l.value >= 1 && l.value <= blockcount; };
  for (std::size_t fi = 1; fi <= features.size(); ++fi) {
    patchrecord(file, list, fi);
    std::uint32_t n = 0;
    for (const telement &l : links) n += l.parent == fi && linked(l);
    file.u16(0);  // FeatureParams
    file.u16(static_cast<std::uint16_t>(n));
    for (const telement &l : links)
      if (l.parent == fi && linked(l)) file.u16(static_cast<std::uint16_t>(l.value - 1));
  }
}

}  // namespace

std::uint32_t writegdef(OutputFile &file, std::uint32_t glyphcount) {
  const std::uint64_t start = file.pos();
  const std::uint32_t glyphs = std::min<std::uint32_t>(glyphcount, gdefclasses.glyphclass.size());
  file.u32(0x00010000);
  file.u16(12);  // GlyphClassDef
  file.u16(0);   // AttachList
  file.u16(0);   // LigCaretList
  file.u16(0);   // MarkAttachClassDef
  file.u16(2);   // ClassFormat
  file.u16(0);   // ClassRangeCount
  std::uint16_t ranges = 0;
  for (std::uint32_t number = 1; number <= glyphs;) {
    const std::uint8_t c = gdefclasses.glyphclass[number];
    std::uint32_t last = number;
    while (last < glyphs && gdefclasses.glyphclass[last + 1] == c) ++last;
    if (c != 0) {
      file.u16(static_cast<std::uint16_t>(number - 1));
      file.u16(static_cast<std::uint16_t>(last - 1));
      file.u16(c);
      ++ranges;
    }
    number = last + 1;
  }
  patch16(file, start + 14, ranges);
  return static_cast<std::uint32_t>(file.pos() - start);
}

std::uint32_t writelayout(OutputFile &file, int table) {
  if (table != gsubtable && table != gpostable) return 0;
  const ttable &t = scriptlists[table];
  const std::uint64_t start = file.pos();
  try {
    file.u32(0x00010000);
    file.zeros(6);
    patch16(file, start + 4, offset16(start, file.pos()));
    writescriptlist(file, t);
    patch16(file, start + 6, offset16(start, file.pos()));
    writefeaturelist(file, t, lookups[table].blocks.size());
    patch16(file, start + 8, offset16(start, file.pos()));
    writelookuplist(file, table);
  } catch (const Toffsetoverflow &) {
    return 0;
  }
  const std::uint64_t length = file.pos() - start;
  return length > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(length);
}

void installlayoutwriters() {
  layoutcompiler.writegdef = [](OutputFile &file) { return writegdef(file, layoutglyphcount); };
  layoutcompiler.writelayout = writelayout;
}
