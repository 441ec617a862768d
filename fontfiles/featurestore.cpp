/*
 * Holds the global state the feature compiler fills and the save reads: the feature-file list,
 * each table's lookup blocks of raw entries, each table's script list, the GDEF classes and the
 * error text. A script list has four levels (scripts, languages, features, links), and each
 * element points at its parent by 1-based index; the first three levels are kept sorted by tag.
 * Entries and class items stay as raw five-character items until resolveentry,
 * renumberlookupglyphs or resolvegdefclasses turns them into glyph IDs for a given glyph count.
 */
#include "fontfiles/featurestore.h"

#include <algorithm>
#include <cstring>

#include "fontfiles/words.h"
#include "model/bytes.h"
#include "model/codemaps.h"
#include "model/tables.h"

tOTrecord otsettings;
std::uint16_t gsublookupcount = 0;
std::uint16_t gposlookupcount = 0;
std::uint16_t gdefclassflag = 0;
std::uint16_t layoutglyphcount = 0;
Arr1<t3lookuparray, 2> lookups;
Arr1<ttable, 2> scriptlists;
Tgdefclasses gdefclasses;
std::string featureerrors;

namespace {

const char *const hexdigits = "0123456789ABCDEF";

void puthex4(std::string &out, std::uint16_t v) {
  for (int shift = 12; shift >= 0; shift -= 4) out += hexdigits[(v >> shift) & 15];
}

// The glyph ID an item names, or 0 when it names none below the glyph count.
std::uint16_t itemglyph(char kind, std::uint16_t digits, std::uint32_t glyphcount) {
  std::uint16_t id = kind == 'u' ? glyphforcode(digits) : digits;
  // Glyph 0 also comes out as 0, so an item naming it counts as naming none.
  return id < glyphcount ? id : 0;
}

// The first element of a sorted level whose tag is not less than tag.
template <class V>
auto firstnotless(V &v, const Ttag &tag) {
  return std::lower_bound(v.begin(), v.end(), tag, [](const telement &e, const Ttag &t) { return tagless(e.tag, t); });
}

}  // namespace

// ---- Feature-file list --------------------------------------------------------------------------

std::size_t featurefilecount() {
  // A count in the settings outside 0..maxfeaturefiles is clamped to that range.
  return static_cast<std::size_t>(std::clamp<std::int32_t>(otsettings.count, 0, maxfeaturefiles));
}

std::string_view featurefilename(std::size_t i) {
  if (i < 1 || i > maxfeaturefiles) return {};
  const char *s = otsettings.otname[i];
  // strnlen stops at the slot size, so a name with no terminating zero still ends inside its slot.
  return std::string_view(s, strnlen(s, featurenameslot));
}

void clearfeaturefiles() { zerobytes(otsettings); }

std::string featurefilepath(const std::string &folder, std::string_view name) {
  // The name must leave room for a terminating zero in its slot. ".", ".." and any slash are
  // refused, so the name cannot reach another folder.
  if (name.empty() || name.size() >= featurenameslot || name == "." || name == "..") return {};
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (c == '/' || u < 0x20 || u == 0x7F) return {};
  }
  return folder + "/opentype/" + std::string(name) + ".feax";
}

// ---- Counters -----------------------------------------------------------------------------------

void resetcounters() {
  gsublookupcount = gposlookupcount = gdefclassflag = 0;
  layoutglyphcount = numglyphs;
}

// ---- Script lists -------------------------------------------------------------------------------

Ttag tagof(std::string_view word, char fill) {
  Ttag t;
  t.fill(fill);
  for (std::size_t i = 0; i < 4 && i < word.size(); ++i) t[i] = word[i];
  return t;
}

bool tagless(const Ttag &a, const Ttag &b) { return std::memcmp(a.data(), b.data(), 4) < 0; }

// Returns the element's 1-based index, or 0 when no element has both the tag and the parent. The
// unsorted links level is scanned whole.
std::size_t findelement(const ttable &table, std::size_t level, const Ttag &tag, std::uint16_t parent) {
  const std::vector<telement> &v = table.level[level];
  // Levels 1-3 are sorted by tag: only the run of equal tags can hold it.
  std::size_t i = level == levellinks ? 0 : std::size_t(firstnotless(v, tag) - v.begin());
  for (; i < v.size() && (level == levellinks || v[i].tag == tag); ++i)
    if (v[i].tag == tag && v[i].parent == parent) return i + 1;
  return 0;
}

std::size_t insertelement(ttable &table, std::size_t level, const telement &element) {
  std::vector<telement> &v = table.level[level];
  if (v.size() >= maxlevelelements) return 0;
  if (level == levellinks) {
    v.push_back(element);
    return v.size();
  }
  // The new element goes before any equal tags. Every next-level element whose parent sat at or
  // after the new index moves up by one, so inserting at 2 turns a child's parent 2 into 3.
  auto at = v.insert(firstnotless(v, element.tag), element);
  const std::size_t index = std::size_t(at - v.begin()) + 1;
  for (telement &child : table.level[level + 1])
    if (child.parent >= index) ++child.parent;
  return index;
}

// ---- Store --------------------------------------------------------------------------------------

void clearfeaturestore() {
  for (int t = gsubtable; t <= gpostable; ++t) {
    lookups[t].blocks.clear();
    for (std::size_t l = levelscripts; l <= levellinks; ++l) scriptlists[t].level[l].clear();
  }
  gdefclasses.defaultclass = noclass;
  gdefclasses.entries.clear();
  zerobytes(gdefclasses.glyphclass);
  featureerrors.clear();
}

void resolveentry(t3entry &e, std::uint32_t glyphcount) {
  e.resolved.clear();
  e.state = entryusable;
  // Writes 4 hex digits per complete 5-character item, without the kind letters. "g" and "u" items
  // become glyph IDs, where 0 marks the entry dropped; other items keep their digits. With
  // glyphcount 8, "g0005g0009" resolves to "00050000" and is dropped.
  for (std::size_t at = 0; at + 5 <= e.raw.size(); at += 5) {
    const char kind = e.raw[at];
    std::uint16_t digits = hexword(std::string_view(e.raw).substr(at + 1, 4));
    if (kind == 'g' || kind == 'u') {
      digits = itemglyph(kind, digits, glyphcount);
      if (digits == 0) e.state = entrydropped;
    } else if (kind == 'k') {
      e.state = entrykerning;
    }
    puthex4(e.resolved, digits);
  }
}

void renumberlookupglyphs(int table, std::uint32_t glyphcount) {
  if (table != gsubtable && table != gpostable) return;
  for (t3lookup &block : lookups[table].blocks)
    for (t3entry &e : block.entries) resolveentry(e, glyphcount);
}

void resolvegdefclasses(std::uint32_t glyphcount) {
  // The class array is 1-based: glyph ID id lands at id + 1. The default fills every glyph first,
  // then entries override it in order.
  const std::uint32_t glyphs = std::min<std::uint32_t>(glyphcount, gdefclasses.glyphclass.size());
  zerobytes(gdefclasses.glyphclass);
  if (gdefclasses.defaultclass != noclass)
    for (std::uint32_t number = 1; number <= glyphs; ++number) gdefclasses.glyphclass[number] = gdefclasses.defaultclass;
  for (const Tclassentry &e : gdefclasses.entries) {
    if (e.item.size() < 5) continue;
    std::uint16_t id = itemglyph(e.item[0], hexword(std::string_view(e.item).substr(1, 4)), glyphs);
    if (id != 0) gdefclasses.glyphclass[std::uint32_t(id) + 1] = e.glyphclass;
  }
}

void resetfeaturestate() {
  clearfeaturefiles();
  gsublookupcount = gposlookupcount = gdefclassflag = 0;
  layoutglyphcount = 0;
  clearfeaturestore();
  for (int t = gsubtable; t <= gpostable; ++t) {
    // Clearing keeps capacity; shrinking also releases it.
    lookups[t].blocks.shrink_to_fit();
    for (std::size_t l = levelscripts; l <= levellinks; ++l) scriptlists[t].level[l].shrink_to_fit();
  }
  gdefclasses.entries.shrink_to_fit();
}
