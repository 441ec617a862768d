/*
 * Keeps each glyph's own name in psnames, at slot glyph ID + 1, and derives other names from the
 * Unicode block tables or as "uni" plus hex. Every code-based lookup sets namesource and lastblock
 * to say where its answer came from, and reuses whichever block table loadblocknames loaded last.
 * The reverse lookups scan those slots. writeposttable names every glyph exactly once: first the
 * standard Macintosh names, then by character code in ascending order, then the glyphs no code
 * reaches.
 */
#include "model/glyphnames.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "model/binio.h"
#include "model/bytes.h"
#include "model/codemaps.h"
#include "model/encoding.h"
#include "model/tables.h"

tOTps psnames;
std::int32_t namesource = namefromblock;
std::uint16_t lastblock = 0;

void clearpsnames() { zerobytes(psnames); }

void clearglyphname(std::uint16_t glyphid) {
  // ID 65535 would index slot 65536, one past the array.
  if (glyphid < 65535) psnames.glyphNames[glyphid + 1].length = 0;
}

std::string glyphusername(std::uint16_t glyphid) {
  if (glyphid >= 65535) return {};
  const pstring &p = psnames.glyphNames[glyphid + 1];
  // The length byte may exceed 31 when it came from a file, so it is clamped.
  std::size_t n = p.length > maxglyphnamelength ? maxglyphnamelength : p.length;
  return std::string(p.chars, n);
}

void setglyphusername(std::uint16_t glyphid, std::string_view name) {
  if (glyphid >= 65535) return;
  pstring &p = psnames.glyphNames[glyphid + 1];
  std::size_t n = name.size() > std::size_t(maxglyphnamelength) ? maxglyphnamelength : name.size();
  // The whole slot is zeroed so no characters of a longer earlier name remain past the new length.
  zerobytes(p);
  p.length = static_cast<std::uint8_t>(n);
  if (n) std::memcpy(p.chars, name.data(), n);
}

bool derivedglyphname(std::string_view name) {
  // The four characters after "uni" are not checked for being hex digits.
  return name.starts_with("glyph") || (name.starts_with("uni") && name.size() == 7);
}

// Builds eight digits and then trims them: 0x41 gives "00000041" and then "0041"; 0x1F600 gives
// "0001F600" and then "1F600". Above U+FFFF some digit is non-zero, so find_first_not_of always
// finds one.
std::string codehex(std::uint32_t code) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (int shift = 28; shift >= 0; shift -= 4) s += digits[(code >> shift) & 0xF];
  if (code <= 0xFFFF) return s.substr(4);
  return s.substr(s.find_first_not_of('0'));
}

std::uint32_t unicodefromname(std::string_view name) {
  // Only upper-case digits are accepted, so "uni00e9" gives 0.
  if ((name.size() != 7 && name.size() != 8) || name.substr(0, 3) != "uni") return 0;
  std::uint32_t v = 0;
  for (char c : name.substr(3)) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return 0;
    v = v * 16 + std::uint32_t(d);
  }
  return v;
}

namespace {

bool namecharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_';
}

bool hasusername(std::uint16_t glyphid) {
  return glyphid < 65535 && psnames.glyphNames[glyphid + 1].length != 0;
}

bool sameusername(std::uint32_t number, std::string_view name) {
  const pstring &p = psnames.glyphNames[number];
  std::size_t n = p.length > maxglyphnamelength ? maxglyphnamelength : p.length;
  return n != 0 && name == std::string_view(p.chars, n);
}

}  // namespace

std::uint16_t blockofcode(std::uint16_t code) {
  if (scripts.nblocks == 0) return 0;
  std::uint16_t b = 1;
  while (b < scripts.nblocks && scripts.blocks[b].last < code) ++b;
  return b;
}

std::string blockglyphname(std::uint16_t code) {
  namesource = namefromblock;
  lastblock = 0;
  // Both globals are reset first, so code 0 and failed lookups report namefromblock with lastblock
  // 0.
  if (code == 0) return ".notdef";
  std::uint16_t b = blockofcode(code);
  if (b == 0 || !loadblocknames(b)) return {};
  const Tscript &blk = scripts.blocks[b];
  if (code < blk.first || code > blk.last) return {};
  lastblock = b;
  // For example, a block starting at U+0370 gives code U+0391 entry 0x22 = 34.
  std::uint32_t pos = std::uint32_t(code - blk.first) + 1;
  return pos <= maxblocknames ? blocktable.names[pos] : std::string();
}

std::string bmpglyphname(std::uint16_t code) {
  std::string name = blockglyphname(code);
  if (!name.empty()) return name;
  std::uint16_t g = glyphforcode(code);
  // Glyph 0 never gives a user name here.
  if (g != 0 && hasusername(g)) {
    namesource = namefromuser;
    return glyphusername(g);
  }
  namesource = namefromcode;
  return "uni" + codehex(code);
}

std::string glyphname(std::uint16_t glyphid, std::uint32_t code) {
  if (code > 0xFFFF) {
    if (glyphid != 0 && hasusername(glyphid)) {
      namesource = namefromuser;
      return glyphusername(glyphid);
    }
    namesource = namefromcode;
    return "uni" + codehex(code);
  }
  return bmpglyphname(static_cast<std::uint16_t>(code));
}

std::string codeglyphname(std::uint32_t code) {
  // namesource is namefromcode even when the block table supplied the name.
  std::string name = code > 0xFFFF ? "uni" + codehex(code) : blockglyphname(static_cast<std::uint16_t>(code));
  namesource = namefromcode;
  return name;
}

std::string glyphlabel(std::uint16_t glyphid) {
  if (hasusername(glyphid)) return glyphusername(glyphid);
  if (const std::uint32_t code = anycodeforglyph(glyphid)) return glyphname(glyphid, code);
  return glyphid == 0 ? ".notdef" : "glyph" + std::to_string(glyphid);
}

std::uint16_t glyphbyname(std::string_view name) {
  // A glyph's own name wins over the "glyph<ID>" form.
  std::uint16_t found = findnamedglyph(name, numglyphs);
  if (found != 0) return found;
  if (name.size() > 5 && name.substr(0, 5) == "glyph") {
    std::string_view digits = name.substr(5);
    std::uint32_t v = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, 10);
    // "glyph0" is refused (v >= 1) and the ID must be below numglyphs; trailing characters after
    // the digits are also refused.
    if (r.ec == std::errc() && r.ptr == digits.data() + digits.size() && v >= 1 && v + 1 <= numglyphs)
      return static_cast<std::uint16_t>(v);
  }
  return 0;
}

std::uint16_t findnamedglyph(std::string_view name, std::uint32_t n) {
  if (n > maxglyphs) n = maxglyphs;
  for (std::uint32_t number = 1; number <= n; ++number)
    if (sameusername(number, name)) return static_cast<std::uint16_t>(number - 1);
  return 0;
}

bool portableglyphname(std::string_view name) {
  if (name == ".notdef" || name == ".null") return true;
  if (name.empty() || name.size() > std::size_t(maxglyphnamelength)) return false;
  if (name[0] == '.' || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name)
    if (!namecharacter(c)) return false;
  return true;
}

std::string portablename(std::string_view name) {
  if (portableglyphname(name)) return std::string(name);
  std::string out;
  for (char c : name) {
    // Periods that would start the name count among the characters a name may not have.
    const bool keep =
        namecharacter(c) && !(c == '.' && out.find_first_not_of('_') == std::string::npos);
    if (keep)
      out += c;
    else if (out.empty() || out.back() != '_')
      out += '_';
  }
  // "1abc" becomes "_1abc" before the cut to 31 characters.
  if (!out.empty() && out[0] >= '0' && out[0] <= '9') out.insert(0, 1, '_');
  if (out.size() > std::size_t(maxglyphnamelength)) out.resize(std::size_t(maxglyphnamelength));
  return out;
}

bool Tglyphnameset::claim(std::string_view name) { return given_.emplace(name).second; }

std::string Tglyphnameset::take(std::uint16_t glyphid,
                                std::initializer_list<std::string_view> candidates) {
  std::string first;
  for (std::string_view c : candidates) {
    // ".notdef" is skipped here, so only claim can give it.
    std::string name = c == ".notdef" ? std::string() : portablename(c);
    if (name.empty()) continue;
    if (given_.insert(name).second) return name;
    // The first non-empty candidate is kept even when it is taken, as the base for the numbered
    // forms.
    if (first.empty()) first = std::move(name);
  }
  if (first.empty()) {
    first = "glyph" + std::to_string(glyphid);
    if (given_.insert(first).second) return first;
  }
  for (std::uint32_t k = 1;; ++k) {
    const std::string suffix = "." + std::to_string(k);
    // The base is cut to leave room for the suffix: a 31-character name with ".1" keeps 29 of its
    // characters. The loop goes on until some suffix is free.
    std::string name = first.substr(0, std::size_t(maxglyphnamelength) - suffix.size()) + suffix;
    if (given_.insert(name).second) return name;
  }
}

std::uint32_t writeposttable(OutputFile &f) {
  const std::uint32_t count = numglyphs;
  std::vector<std::uint16_t> index(count, 0);
  std::vector<std::string> custom;
  // Custom names follow the 258 standard ones; an index is a 16-bit word.
  // Every name once, and one every reader takes: the standard ones given by index first.
  Tglyphnameset given;
  auto addcustom = [&](std::uint16_t g, std::initializer_list<std::string_view> candidates) {
    // Custom indexes start at 258 and must fit the 16-bit index word.
    if (258 + custom.size() > 0xFFFF) return false;
    index[g] = static_cast<std::uint16_t>(258 + custom.size());
    custom.push_back(given.take(g, candidates));
    return true;
  };

  for (std::uint16_t i = 0; i < 258; ++i) {
    std::uint16_t g = glyphforcode(macglyphorder[i]);
    // A glyph reached by a standard character's code takes that standard index unless it has its
    // own name. An index of 0 also means "unassigned", so entry 0 sets nothing here.
    if (g != 0 && g < count && !hasusername(g) && portableglyphname(macstandardname(i)))
      index[g] = i;
  }
  // ".notdef" is claimed first so that no custom name can take it.
  given.claim(macstandardname(0));
  for (std::uint32_t g = 1; g < count; ++g)
    if (index[g] != 0) given.claim(macstandardname(index[g]));
  // In code order, so a glyph reached by several codes is named by its lowest one.
  for (std::uint32_t s = 2; s <= codeMap.count; ++s) {
    for (std::uint32_t c = codeMap.start[s]; c <= codeMap.end[s]; ++c) {
      std::uint16_t code = static_cast<std::uint16_t>(c);
      std::uint16_t g = glyphforcode(code);
      if (g == 0 || g >= count || index[g] != 0) continue;
      std::string name;
      std::uint16_t b = blockofcode(code);
      if (b != 0 && code >= scripts.blocks[b].first && code <= scripts.blocks[b].last) {
        // When the block table fails to load, the code is skipped; the glyph may still be named
        // through another code or by the last loop.
        if (!loadblocknames(b)) continue;
        std::uint32_t pos = std::uint32_t(code - scripts.blocks[b].first) + 1;
        if (pos <= maxblocknames) name = blocktable.names[pos];
      }
      // The block name is the first candidate, then the glyph's own name; "uni" plus hex is the
      // fallback.
      if (name.empty()) name = glyphusername(g);
      if (!addcustom(g, {name, "uni" + codehex(code)})) return postnamestoomany;
    }
  }
  // Glyphs that no code reaches and no standard name covers.
  for (std::uint32_t g = 1; g < count; ++g) {
    if (index[g] != 0) continue;
    const auto id = static_cast<std::uint16_t>(g);
    if (!addcustom(id, {glyphusername(id), "glyph" + std::to_string(g)})) return postnamestoomany;
  }

  std::vector<std::uint8_t> out;
  out.reserve(2 + 2 * count + custom.size() * 8);
  auto word = [&](std::uint16_t v) {
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
  };
  // Output: the glyph count, one index word per glyph, then each custom name as a length byte and
  // its characters. Names are at most 31 characters long, so the length fits in its byte.
  word(static_cast<std::uint16_t>(count));
  for (std::uint16_t v : index) word(v);
  for (const std::string &name : custom) {
    out.push_back(static_cast<std::uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
  }
  f.write(out.data(), out.size());
  // At least two bytes are always written, so a real length never equals postnamestoomany.
  return static_cast<std::uint32_t>(out.size());
}

void resetglyphnamesstate() {
  clearpsnames();
  namesource = namefromblock;
  lastblock = 0;
}
