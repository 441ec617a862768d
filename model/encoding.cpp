/*
 * Loads the encoding data files under the data folder's enc subfolder into shared tables: Unicode
 * blocks and code pages (one per line), sample fonts, one block's or page's name table in
 * blocktable, the glyph list, and the Macintosh character sets taken from their page tables. Each
 * file is read through Datafile and cut into fixed 1-based columns, or into a text field that ends
 * at a dot. blocktable holds one table at a time, and tablekey remembers which, so asking again
 * for the same block or page reads nothing. initencodingtables reads the block and page lists
 * before the Macintosh sets, because those sets come from page tables found through the page list.
 * Code pages and blocks are also mapped to the OS/2 range bits of fontInfo.
 */
#include "model/encoding.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "model/bookmarks.h"
#include "model/names.h"
#include "model/tables.h"

Tscripts scripts;
Tblocktable blocktable;
Tufonts ufonts;
// Copied from kmacorder by setconstants, so it is filled again after every reset.
std::uint16_t macglyphorder[258];
// Accent definitions numbered from 1 up to naccents, copied from accentdefs; parseaccentedname
// searches them.
Arr1<Tcmb, 20> accents;
std::uint16_t naccents = 0;
// Pairs of code and string ID numbered from 1, copied from kadobepairs; cffstringid searches them.
Arr1<Tadobepair, adobepairs> adobe;
// Filled by initencodingtables with the Unicode value of each Macintosh Roman code, 0 where the
// page table gives none, and codes 0..126 mapped to themselves.
std::uint16_t macpage[256];

namespace {

// The Macintosh sets besides Roman, in the order of their pages 45..49.
constexpr std::uint16_t firstmacset = maccentraleuropeanpage;
constexpr std::uint16_t lastmacset = macicelandicpage;
// One 256-entry set per page from firstmacset to lastmacset, indexed by the page minus
// firstmacset; maccharacterset hands them out.
std::uint16_t macsets[lastmacset - firstmacset + 1][256];

#include "model/encodingtables.inc"

// setconstants copies exactly adobepairs entries out of kadobepairs, so the two sizes must agree.
static_assert(std::size(kadobepairs) == adobepairs);

// Root of every path encodingfile builds; changing it drops the cached table and the glyph list.
std::string datafolder;

// What blocktable holds, so that asking for the same table again reads nothing. The glyph
// namer and the post writer ask once per code.
enum class Tablekind { none, block, page };
struct Tablekey {
  Tablekind kind = Tablekind::none;
  std::uint16_t number = 0;
  std::uint16_t subtable = 0;
  // Whether the last attempt at this table succeeded; a remembered failure is returned again
  // without a new attempt until the key is reset.
  bool loaded = false;
};
Tablekey tablekey;
// Entries 1..filled of blocktable may be non-empty.
std::uint32_t filled = 0;

// glyphlist.dat as a map from name to code, read at the first lookup.
bool glyphlistread = false;
// emplace keeps the first code of a name that appears twice.
std::unordered_map<std::string, std::uint16_t> glyphlist;

constexpr std::size_t maxlinelength = 255;

// A text file read line by line; every line is cut to 255 columns and loses its line end.
class Datafile {
 public:
  explicit Datafile(const std::string &path) : f_(std::fopen(path.c_str(), "rb")) {}
  ~Datafile() {
    if (f_) std::fclose(f_);
  }
  Datafile(const Datafile &) = delete;
  Datafile &operator=(const Datafile &) = delete;
  bool isopen() const { return f_ != nullptr; }
  // Returns false only at end of file with nothing read, so an empty line in the middle still
  // counts and the last line needs no line end. Characters past column 255 are read and dropped,
  // so an over-long line never spills into the next one.
  bool next(std::string &line) {
    line.clear();
    if (!f_) return false;
    int c;
    bool any = false;
    while ((c = std::fgetc(f_)) != EOF) {
      any = true;
      if (c == '\n') break;
      if (line.size() < maxlinelength) line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
  }

 private:
  std::FILE *f_;
};

// Columns first..last (1-based) of a line, as far as the line reaches.
std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
  // Columns start at 1; a start past the line's end gives an empty field and substr clamps the
  // end, so "ABC" with columns 2..5 gives "BC".
  if (first > line.size()) return {};
  return line.substr(first - 1, last - first + 1);
}

// A text field from a column on: up to the first "." of the line after it, or the line's end.
std::string_view textfield(std::string_view line, std::size_t first) {
  if (first > line.size()) return {};
  std::string_view rest = line.substr(first - 1);
  std::size_t dot = rest.find('.');
  // Example: "Latin Extended.x" from column 1 gives "Latin Extended"; with no dot the field runs
  // to the line's end.
  return dot == std::string_view::npos ? rest : rest.substr(0, dot);
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A whole field as a number, or false.
bool number(std::string_view s, int base, std::uint32_t &v) {
  s = trimmed(s);
  if (s.empty()) return false;
  // from_chars takes no sign or base prefix and the whole trimmed field must be used, so " 1A " in
  // base 16 gives 26 while "1A2x" fails; values beyond 32 bits fail too.
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::uint32_t numberor(std::string_view s, int base, std::uint32_t fallback) {
  std::uint32_t v;
  return number(s, base, v) ? v : fallback;
}

std::uint8_t os2bitfield(std::string_view s) {
  std::uint32_t v;
  // noos2bit doubles as the mark for an unreadable or out-of-range bit number.
  if (!number(s, 10, v) || v >= noos2bit) return noos2bit;
  return static_cast<std::uint8_t>(v);
}

void settag(char (&tag)[4], std::string_view s) {
  std::memset(tag, 0, sizeof tag);
  // A tag holds at most three characters and always ends with a zero byte; tagtext reads at most
  // three.
  for (std::size_t i = 0; i < 3 && i < s.size(); ++i) tag[i] = s[i];
}

std::string tagtext(const char (&tag)[4]) { return std::string(tag, strnlen(tag, 3)); }

void forgettables() {
  tablekey = Tablekey{};
  glyphlistread = false;
  glyphlist.clear();
}

void clearblocktable(std::uint32_t upto) {
  // Entries up to filled may still hold the previous table even when upto is smaller, so the
  // clearing always reaches at least that far.
  if (filled > upto) upto = filled;
  if (upto > maxblocknames) upto = maxblocknames;
  for (std::uint32_t i = 1; i <= upto; ++i) {
    blocktable.names[i].clear();
    blocktable.classes[i] = 0;
    blocktable.codes[i] = 0;
    blocktable.unicodes[i] = 0;
  }
  // The code index is cleared whole, since any code of the previous page may be set.
  std::memset(blocktable.codeentry, 0, sizeof blocktable.codeentry);
  blocktable.count = 0;
  blocktable.header = 1;
  filled = 0;
}

// Line 1 of a table file: the header number (1 when not a number).
void readheader(Datafile &f) {
  std::string line;
  // An unreadable header field gives 1; a missing first line leaves the 1 that clearblocktable
  // set.
  if (f.next(line)) blocktable.header = static_cast<std::int32_t>(numberor(columns(line, 1, 2), 10, 1));
}

// parseaccentedname matches these names against a glyph name after its first letter and takes the
// mark and position from the matching entry.
const Tcmb accentdefs[] = {
    {"grave", 0x0300, 0x0060, accentabove, 0},      {"acute", 0x0301, 0x00B4, accentabove, 0},
    {"circumflex", 0x0302, 0x02C6, accentabove, 0}, {"tilde", 0x0303, 0x02DC, accentabove, 0},
    {"macron", 0x0304, 0x02C9, accentabove, 0},     {"breve", 0x0306, 0x02D8, accentabove, 0},
    {"dotabove", 0x0307, 0x02D9, accentabove, 0},   {"dieresis", 0x0308, 0x00A8, accentabove, 0},
    {"ring", 0x030A, 0x02DA, accentabove, 0},       {"dblacute", 0x030B, 0x02DD, accentabove, 0},
    {"caron", 0x030C, 0x02C7, accentabove, 0},      {"dblgrave", 0x030F, 0, accentabove, 0},
    {"breveinverted", 0x0311, 0, accentabove, 0},   {"horn", 0x031B, 0, accentabove, 0},
    {"commabelow", 0x0326, 0, accentbelow, 0},      {"cedilla", 0x0327, 0x00B8, accentbelow, 0},
    {"ogonek", 0x0328, 0x02DB, accentbelow, 0},
};

void setconstants() {
  std::memcpy(macglyphorder, kmacorder, sizeof macglyphorder);
  naccents = 0;
  // accents is numbered from 1, so naccents ends at the number of definitions.
  for (const Tcmb &a : accentdefs) accents[++naccents] = a;
  for (std::uint32_t i = 1; i <= adobepairs; ++i) adobe[i] = kadobepairs[i - 1];
}

// The font's bit k of a range made of 32-bit words (bit 0 = bit 0 of the first word).
bool rangebit(const std::uint32_t *const words[], std::uint32_t count, std::uint32_t k) {
  // Bit k lives in word k/32 at position k%32: k = 33 is bit 1 of the second word. A bit past the
  // given words reads as off, and setrangebit leaves it alone.
  if (k >= 32 * count) return false;
  return (*words[k / 32] >> (k % 32)) & 1u;
}
void setrangebit(std::uint32_t *const words[], std::uint32_t count, std::uint32_t k, bool on) {
  if (k >= 32 * count) return;
  std::uint32_t mask = 1u << (k % 32);
  if (on) *words[k / 32] |= mask;
  else *words[k / 32] &= ~mask;
}

}  // namespace

void setencodingdatafolder(const std::string &folder) {
  datafolder = folder;
  forgettables();
}

const std::string &encodingdatafolder() { return datafolder; }

std::string_view macstandardname(std::uint32_t index) {
  return index < 258 ? kmacnames[index] : "";
}

std::string encodingfile(std::string_view name) {
  std::string path = datafolder + "/enc/" + std::string(name);
  std::string tidy;
  for (char c : path)
    if (!(c == '/' && !tidy.empty() && tidy.back() == '/')) tidy += c;
  return tidy;
}

void loadblockfonts() {
  ufonts.count = 0;
  for (std::uint32_t i = 1; i <= maxsamplefonts; ++i) {
    ufonts.name1[i].clear();
    ufonts.name2[i].clear();
    ufonts.size[i] = 0;
    ufonts.flag[i] = false;
  }
  Datafile f(encodingfile("ufonts.dat"));
  if (!f.isopen()) {
    // Without the file there is one sample font, Times New Roman at size 90.
    ufonts.count = 1;
    ufonts.name1[1] = "Times New Roman";
    ufonts.size[1] = 90;
    return;
  }
  // One entry a line, readable or not: the blocks refer to the entries by their numbers.
  std::string line;
  while (ufonts.count < std::int32_t(maxsamplefonts) && f.next(line)) {
    std::int32_t n = ++ufonts.count;
    // Columns 3..5 give the size (90 when unreadable); the first name runs from column 6 to a dot
    // and the second from just after it: "xx 72Arial.Tahoma" gives 72, "Arial" and "Tahoma".
    ufonts.size[n] = static_cast<std::int32_t>(numberor(columns(line, 3, 5), 10, 90));
    std::string_view first = textfield(line, 6);
    ufonts.name1[n] = std::string(first);
    ufonts.name2[n] = std::string(textfield(line, 6 + first.size() + 1));
  }
}

void loadunicodeblocks() {
  tablekey = Tablekey{};
  scripts.nblocks = 0;
  Datafile f(encodingfile("UENC.dat"));
  // One block a line, readable or not: a block's number names its table file and bookmarks. A
  // block whose codes cannot be read (or run backwards) has none.
  std::string line;
  while (scripts.nblocks < maxblocks && f.next(line)) {
    std::uint32_t first, last;
    // Columns 1..3 give the OS/2 bit, 4..6 the tag naming the block's table file, 7..10 and 11..14
    // the first and last code in hexadecimal, 15 on the name; codes 0370 and 03FF give a count of
    // 144.
    const bool codes = number(columns(line, 7, 10), 16, first) && number(columns(line, 11, 14), 16, last) &&
                       first <= last && last <= 0xFFFF;
    Tscript &b = scripts.blocks[++scripts.nblocks];
    b.name = std::string(textfield(line, 15));
    b.first = codes ? static_cast<std::uint16_t>(first) : 0;
    b.last = codes ? static_cast<std::uint16_t>(last) : 0;
    b.count = codes ? static_cast<std::uint16_t>(last - first + 1) : 0;
    settag(b.tag, columns(line, 4, 6));
    b.spare = 0;
    b.os2bit = os2bitfield(columns(line, 1, 3));
  }
}

void loadcodepages() {
  tablekey = Tablekey{};
  scripts.npages = 0;
  Datafile f(encodingfile("PAGE.dat"));
  // One code page a line, readable or not: page 4 is the Macintosh character set.
  std::string line;
  // Same layout without codes, the name starting at column 7; the page's count is set only when
  // loadblocktable reads its table.
  while (scripts.npages < maxcodepages && f.next(line)) {
    Tspage &p = scripts.pages[++scripts.npages];
    p.name = std::string(textfield(line, 7));
    p.count = 0;
    settag(p.tag, columns(line, 4, 6));
    p.spare = 0;
    p.os2bit = os2bitfield(columns(line, 1, 3));
  }
}

bool loadblocknames(std::uint16_t block) {
  if (tablekey.kind == Tablekind::block && tablekey.number == block) return tablekey.loaded;
  // The key is set before anything is read, so a failure is remembered too, and asking again
  // returns false without touching the file.
  tablekey = Tablekey{Tablekind::block, block, 0, false};
  if (block < 1 || block > scripts.nblocks) {
    clearblocktable(0);
    return false;
  }
  const Tscript &b = scripts.blocks[block];
  // Positions count from 1 at the block's first code, at most maxblocknames of them.
  std::uint32_t positions = b.count < maxblocknames ? b.count : maxblocknames;
  clearblocktable(positions);
  Datafile f(encodingfile(tagtext(b.tag) + ".spt"));
  if (!f.isopen()) return false;
  readheader(f);
  std::string line;
  while (f.next(line)) {
    std::uint32_t code;
    if (!number(columns(line, 4, 7), 16, code) || code < b.first) continue;
    // Example: in a block starting at 0x0370, code 0x0386 goes to position 23. Codes outside the
    // block are skipped; count, codes and unicodes stay 0 for a block table.
    std::uint32_t pos = code - b.first + 1;
    if (pos > positions) continue;
    blocktable.classes[pos] =
        static_cast<std::uint8_t>(std::min<std::uint32_t>(numberor(columns(line, 1, 3), 10, 0), 255));
    blocktable.names[pos] = std::string(textfield(line, 8));
    if (pos > filled) filled = pos;
  }
  tablekey.loaded = true;
  return true;
}

bool blocktableexists(std::uint16_t page, std::uint16_t subtable) {
  // Subtable 0 is the page's main table, which needs no separate file.
  if (subtable == 0) return true;
  if (page < 1 || page > scripts.npages) return false;
  char hex[3];
  // Only the low byte names the file, as two upper-case hex digits: subtable 0x1A looks for
  // tbp/<tag>1A.spt.
  std::snprintf(hex, sizeof hex, "%02X", subtable & 0xFF);
  std::FILE *f = std::fopen(encodingfile("tbp/" + tagtext(scripts.pages[page].tag) + hex + ".spt").c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool loadblocktable(std::uint16_t page, std::uint16_t subtable) {
  if (tablekey.kind == Tablekind::page && tablekey.number == page && tablekey.subtable == subtable)
    return tablekey.loaded;
  tablekey = Tablekey{Tablekind::page, page, subtable, false};
  // Cleared before the page is checked, so an invalid page leaves an empty table.
  clearblocktable(maxpagenames);
  if (page < 1 || page > scripts.npages) return false;
  Tspage &p = scripts.pages[page];
  std::string file = tagtext(p.tag) + ".spt";
  // A missing subtable file falls back to the page's main table, which is then cached under the
  // subtable asked for.
  if (subtable != 0 && blocktableexists(page, subtable)) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", subtable & 0xFF);
    file = "tbp/" + tagtext(p.tag) + hex + ".spt";
  }
  Datafile f(encodingfile(file));
  if (!f.isopen()) return false;
  readheader(f);
  // Line i is entry i, readable or not; a code that cannot be read maps nothing to it, a
  // Unicode value that cannot be read is 0.
  std::string line;
  while (blocktable.count < maxpagenames && f.next(line)) {
    std::uint16_t i = ++blocktable.count;
    std::uint32_t code, unicode;
    // Columns 1..3 hold the class (capped at 255), 4..6 the code in decimal, 7..10 the Unicode
    // value in hexadecimal, 11 on the name.
    const bool hascode = number(columns(line, 4, 6), 10, code) && code < pagecodes;
    if (!number(columns(line, 7, 10), 16, unicode) || unicode > 0xFFFF) unicode = 0;
    blocktable.classes[i] =
        static_cast<std::uint8_t>(std::min<std::uint32_t>(numberor(columns(line, 1, 3), 10, 0), 255));
    blocktable.codes[i] = hascode ? static_cast<std::uint16_t>(code) : 0;
    blocktable.unicodes[i] = static_cast<std::uint16_t>(unicode);
    blocktable.names[i] = std::string(textfield(line, 11));
    // When two lines give the same code, the later line's entry wins in codeentry.
    if (hascode) blocktable.codeentry[code] = i;
  }
  filled = blocktable.count;
  // The count includes lines whose code could not be read.
  p.count = blocktable.count;
  tablekey.loaded = true;
  return true;
}

std::uint16_t codefromglyphlist(std::string_view name) {
  if (!glyphlistread) {
    // Set before reading, so a missing file is not looked for again until forgettables runs.
    glyphlistread = true;
    Datafile f(encodingfile("glyphlist.dat"));
    std::string line;
    while (f.next(line)) {
      // The name runs from column 5 to a "." that ends the line.
      if (line.size() < 6 || line.back() != '.') continue;
      // The line "0041A." gives the key "A" with code 0x41; a line without a final dot is skipped,
      // and an unreadable code becomes 0.
      std::string key = line.substr(4, line.size() - 5);
      glyphlist.emplace(std::move(key), static_cast<std::uint16_t>(numberor(columns(line, 1, 4), 16, 0)));
    }
  }
  auto it = glyphlist.find(std::string(name));
  return it == glyphlist.end() ? 0 : it->second;
}

std::uint16_t cffstringid(std::uint32_t code, std::uint32_t first, std::uint32_t last) {
  if (first < 1) first = 1;
  if (last > adobepairs) last = adobepairs;
  // The range is clamped to 1..adobepairs and the first matching pair wins; 0 means no pair
  // matched.
  for (std::uint32_t i = first; i <= last; ++i)
    if (adobe[i].code == code) return adobe[i].sid;
  return 0;
}

bool codepagebit(std::uint16_t page) {
  if (page < 1 || page > scripts.npages) return false;
  const std::uint32_t *const words[] = {&fontInfo.ulCodePageRange1, &fontInfo.ulCodePageRange2};
  // The page's os2bit counts across ulCodePageRange1 and then ulCodePageRange2.
  return rangebit(words, 2, scripts.pages[page].os2bit);
}

void setcodepagebit(std::uint16_t page, bool on) {
  if (page < 1 || page > scripts.npages) return;
  std::uint32_t *const words[] = {&fontInfo.ulCodePageRange1, &fontInfo.ulCodePageRange2};
  setrangebit(words, 2, scripts.pages[page].os2bit, on);
}

bool unicoderangebit(std::uint16_t block) {
  if (block < 1 || block > scripts.nblocks) return false;
  const std::uint32_t *const words[] = {&fontInfo.ulUnicodeRange1, &fontInfo.ulUnicodeRange2,
                                        &fontInfo.ulUnicodeRange3, &fontInfo.ulUnicodeRange4};
  // The block's os2bit counts across the four Unicode range words, bit 0 being in ulUnicodeRange1.
  return rangebit(words, 4, scripts.blocks[block].os2bit);
}

void setunicoderangebit(std::uint16_t block, bool on) {
  if (block < 1 || block > scripts.nblocks) return;
  std::uint32_t *const words[] = {&fontInfo.ulUnicodeRange1, &fontInfo.ulUnicodeRange2,
                                  &fontInfo.ulUnicodeRange3, &fontInfo.ulUnicodeRange4};
  setrangebit(words, 4, scripts.blocks[block].os2bit, on);
}

// The angle is in tenths of a degree; 0 and anything beyond 89.5 degrees either way give fixed
// slopes.
void caretslope(std::int16_t angle, std::int16_t &rise, std::int16_t &run) {
  if (angle == 0) {
    rise = 1;
    run = 0;
    return;
  }
  if (angle > 895) {
    rise = 0;
    run = -1;
    return;
  }
  if (angle < -895) {
    rise = 0;
    run = 1;
    return;
  }
  const double pi = 3.14159265358979323846;
  // Otherwise rise is round(-cos/sin times 100) over a run of 100: angle 120 (12 degrees) gives
  // rise -470 and run 100.
  double t = angle / 10.0 * pi / 180.0;
  double c = -std::cos(t), s = std::sin(t);
  if (c == 0) {
    rise = 0;
    run = 1;
    return;
  }
  if (s == 0) {
    rise = 1;
    run = 0;
    return;
  }
  // nearbyint rounds to the nearest integer, halves to even.
  double r = std::nearbyint(c * 100 / s);
  if (std::fabs(r) <= 32767) {
    rise = static_cast<std::int16_t>(r);
    run = 100;
    return;
  }
  // Nearly upright: the rise would leave the field; scale both down and keep the slope's sign.
  rise = r < 0 ? -32767 : 32767;
  // Example: angle 1 gives a ratio of about -57296, so rise becomes -32767 and run round(57.19) =
  // 57.
  run = static_cast<std::int16_t>(std::nearbyint(100 * 32767 / std::fabs(r)));
}

void parseaccentedname(std::string_view name, Taccentedname &result) {
  result = Taccentedname{0, 0, 0, false};
  // The name is one base letter followed by an accent name: "eacute" gives base 0x65 with mark
  // 0x0301 above. Three letters or fewer never match.
  if (name.size() <= 3) return;
  std::string_view rest = name.substr(1);
  for (std::uint16_t i = 1; i <= naccents; ++i) {
    if (accents[i].name == rest) {
      // A leading "i" gives dotless i (0x0131) as the base; any other letter gives its own byte.
      result.base = name[0] == 'i' ? 0x0131 : static_cast<std::uint8_t>(name[0]);
      result.mark = accents[i].mark;
      result.position = accents[i].position;
      result.found = true;
      return;
    }
  }
}

namespace {

// The Unicode values of a Macintosh set from its code page table; codes 0..126 are ASCII.
void loadmacset(std::uint16_t page, std::uint16_t (&set)[256]) {
  std::memset(set, 0, sizeof set);
  // This reads the page's main table into blocktable, so the cached table changes as a side
  // effect.
  if (loadblocktable(page, 0)) {
    for (std::uint32_t code = 0; code < 256; ++code)
      if (blocktable.codeentry[code]) set[code] = blocktable.unicodes[blocktable.codeentry[code]];
  }
  // ASCII overrides whatever the table gave for codes 0..126.
  for (std::uint16_t code = 0; code <= 126; ++code) set[code] = code;
}

}  // namespace

void initencodingtables() {
  forgettables();
  setconstants();
  loadunicodeblocks();
  // Pages must be loaded before the Macintosh sets below, which find their tables through
  // scripts.pages.
  loadcodepages();
  initlanguages();
  clearbookmarks();
  clearfontnames();
  clearblocktable(maxblocknames);
  // Reset again because clearblocktable just emptied the table the key may describe.
  tablekey = Tablekey{};
  for (std::uint16_t page = firstmacset; page <= lastmacset; ++page)
    loadmacset(page, macsets[page - firstmacset]);
  // Roman last: the table loaded last stays loaded, as it always did.
  loadmacset(macromanpage, macpage);
}

const std::uint16_t *maccharacterset(std::uint16_t page) {
  // Each returned array has 256 entries; any other page gives nullptr.
  if (page == macromanpage) return macpage;
  if (page >= firstmacset && page <= lastmacset) return macsets[page - firstmacset];
  return nullptr;
}

void resetencodingstate() {
  datafolder.clear();
  clearbookmarks();
  forgettables();
  scripts.nblocks = 0;
  scripts.npages = 0;
  scripts.nglyphlists = 0;
  for (auto &b : scripts.blocks) b = Tscript{};
  for (auto &p : scripts.pages) p = Tspage{};
  for (auto &g : scripts.glyphlists) g = Tsglyphlist{};
  clearblocktable(maxblocknames);
  ufonts.count = 0;
  for (std::uint32_t i = 1; i <= maxsamplefonts; ++i) {
    ufonts.name1[i].clear();
    ufonts.name2[i].clear();
    ufonts.size[i] = 0;
    ufonts.flag[i] = false;
  }
  std::memset(macpage, 0, sizeof macpage);
  std::memset(macsets, 0, sizeof macsets);
  // The constants come back after the reset, so the built-in tables stay usable without a data
  // folder.
  setconstants();
}
