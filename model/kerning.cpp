/*
 * Keeps the font's kerning pairs in kernPairs, entries 1..nkernpairs sorted by left glyph and then
 * right glyph, so one binary search serves both lookup and insertion. Every change sets a flag
 * that markkernpairsunchanged clears, and the kerning keep flag follows the list: it is set when
 * the first pair arrives and cleared with the list. Preset text files feed pairs through
 * addkernpair.
 */
#include "model/kerning.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "model/binio.h"
#include "model/codemaps.h"

Arr1<Tkern, maxkernpairs + 1> kernPairs;
std::uint16_t nkernpairs = 0;

namespace {
// The list changed since markkernpairsunchanged.
bool kernchanged = true;
}  // namespace

namespace {

std::uint32_t keyof(const Tkern &k) { return (std::uint32_t(k.left.get()) << 16) | k.right.get(); }

// Index of the first pair whose key is not below `key` (count + 1 when none).
std::uint32_t lowerbound(std::uint32_t key) {
  std::uint32_t lo = 1, hi = std::uint32_t(nkernpairs) + 1;
  while (lo < hi) {
    std::uint32_t mid = lo + (hi - lo) / 2;
    if (keyof(kernPairs[mid]) < key) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

void putpair(std::uint32_t i, const Tkernpair &p) {
  kernPairs[i].left = p.left;
  kernPairs[i].right = p.right;
  kernPairs[i].value = p.value;
}

// A preset field of 4 columns: one character and a blank, or 4 hexadecimal digits.
bool presetcode(std::string_view field, std::uint32_t &code) {
  // A blank in the second column makes the first byte itself the code, so "A " gives 65.
  if (field[1] == ' ') {
    code = static_cast<unsigned char>(field[0]);
    return true;
  }
  // Only hexadecimal digits pass, and the end check requires all four to be used.
  for (char ch : field)
    if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f')))
      return false;
  auto r = std::from_chars(field.data(), field.data() + field.size(), code, 16);
  return r.ec == std::errc() && r.ptr == field.data() + field.size();
}

}  // namespace

void clearkernpairs() {
  zerobytes(kernPairs);
  nkernpairs = 0;
  fontInfo.tableKeepFlags[keepkerning] = 0;
  kernchanged = true;
}

void resetkerningstate() { clearkernpairs(); }

void markkernpairsunchanged() { kernchanged = false; }

bool kernpairsunchanged() { return !kernchanged; }

std::uint32_t kernpairrange(std::uint16_t g, std::uint32_t &first, std::uint32_t &last) {
  first = last = 0;
  // Keys put the left glyph in the high 16 bits, so the pairs of g run up to the first key of g +
  // 1: with (3,5), (3,9), (4,1), g = 3 gives first 1, last 2 and count 2.
  std::uint32_t i = lowerbound(std::uint32_t(g) << 16);
  if (i > nkernpairs || kernPairs[i].left.get() != g) return 0;
  std::uint32_t j = lowerbound((std::uint32_t(g) + 1) << 16);
  first = i;
  last = j - 1;
  return last - first + 1;
}

void setkernpair(std::uint32_t i, const Tkernpair &pair) {
  // The bound is the array, not nkernpairs; the count is left alone and nothing is re-sorted,
  // while the searches rely on key order.
  if (i < 1 || i > kernPairs.size()) return;
  const Tkern &k = kernPairs[i];
  if (k.left.get() != pair.left || k.right.get() != pair.right || k.value.get() != pair.value)
    kernchanged = true;
  putpair(i, pair);
}

void getkernpair(std::uint32_t i, Tkernpair &pair) {
  if (i < 1 || i > nkernpairs) {
    pair = Tkernpair{0, 0, 0};
    return;
  }
  pair.left = kernPairs[i].left;
  pair.right = kernPairs[i].right;
  pair.value = kernPairs[i].value;
}

void deletekernpair(std::uint32_t i) {
  if (i < 1 || i > nkernpairs) return;
  kernchanged = true;
  std::memmove(&kernPairs[i], &kernPairs[i] + 1, (nkernpairs - i) * sizeof(Tkern));
  zerobytes(&kernPairs[nkernpairs], sizeof(Tkern));
  --nkernpairs;
}

void deletekernpairsfrom(std::uint16_t g) {
  std::uint32_t kept = 0;
  for (std::uint32_t i = 1; i <= nkernpairs; ++i) {
    // Only pairs with both glyphs below g stay, compacted in their order, so the list remains
    // sorted.
    if (kernPairs[i].left.get() < g && kernPairs[i].right.get() < g) {
      ++kept;
      if (kept != i) kernPairs[kept] = kernPairs[i];
    }
  }
  for (std::uint32_t i = kept + 1; i <= nkernpairs; ++i) zerobytes(&kernPairs[i], sizeof(Tkern));
  if (kept != nkernpairs) kernchanged = true;
  nkernpairs = static_cast<std::uint16_t>(kept);
}

std::uint32_t addkernpair(Tkernpair &pair) {
  std::uint32_t key = (std::uint32_t(pair.left) << 16) | pair.right;
  std::uint32_t b = lowerbound(key);
  // A pair already present is not overwritten: its stored value is handed back through pair, along
  // with its index.
  if (b <= nkernpairs && keyof(kernPairs[b]) == key) {
    pair.value = kernPairs[b].value;
    return b;
  }
  if (nkernpairs >= maxkernpairs) return 0;
  if (nkernpairs == 0) fontInfo.tableKeepFlags[keepkerning] = keepall;
  std::memmove(&kernPairs[b] + 1, &kernPairs[b], (nkernpairs - b + 1) * sizeof(Tkern));
  putpair(b, pair);
  ++nkernpairs;
  kernchanged = true;
  return b;
}

int loadkerningpreset(std::uint16_t filter, const std::string &installfolder, const std::string &name) {
  InputFile f;
  // Returns 1 when the file cannot be opened, 2 at the first malformed line (pairs from earlier
  // lines stay), 0 otherwise.
  if (!f.open(installfolder + "/kerning/" + name)) return 1;
  std::string_view text(reinterpret_cast<const char *>(f.data()), f.size());
  while (!text.empty()) {
    std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    // Columns 1-4 the left character, 5 ":", 6-9 the right character, 10 "."; the rest is
    // free text.
    if (line.size() < 10 || line[4] != ':' || line[9] != '.') return 2;
    std::uint32_t leftcode = 0, rightcode = 0;
    if (!presetcode(line.substr(0, 4), leftcode) || !presetcode(line.substr(5, 4), rightcode))
      return 2;
    // For example, "0041:0042." names codes 0x41 and 0x42. A pair is added only when both glyphs
    // are nonzero and the left one matches the filter (0 takes all); it gets value 0, and pairs
    // already listed keep theirs.
    Tkernpair pair{glyphforcode(leftcode), glyphforcode(rightcode), 0};
    if (pair.left != 0 && pair.right != 0 && (filter == 0 || filter == pair.left)) addkernpair(pair);
  }
  return 0;
}
