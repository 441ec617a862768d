// What the editor knows about characters: the Unicode blocks and code pages with their OS/2
// bits and glyph-name tables, the sample fonts of the character map, the glyph list, the
// standard Macintosh glyph order, the accents of accented glyph names, the CFF standard string
// IDs and the Macintosh character set. Filled once at start-up, partly from the data files in
// the "enc" folder of the data folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/array1.h"

constexpr std::uint32_t maxblocks = 150;
constexpr std::uint32_t maxcodepages = 50;
constexpr std::uint32_t maxglyphlists = 50;
constexpr std::uint32_t maxblocknames = 1300;   // names a block table holds
constexpr std::uint32_t maxpagenames = 260;     // entries a code page table holds
constexpr std::uint32_t pagecodes = 260;        // 8-bit codes 0..259 of the code-to-entry map
constexpr std::uint32_t maxsamplefonts = 99;
constexpr std::uint8_t noos2bit = 255;

// The data folder under which "enc" lies (the install folder; start-up sets it). Setting it
// forgets every cached table.
void setencodingdatafolder(const std::string &folder);
const std::string &encodingdatafolder();
// The path of a file of the "enc" folder.
std::string encodingfile(std::string_view name);

// One Unicode block.
struct Tscript {
  std::string name;
  std::uint16_t first, last;
  std::uint16_t count;      // last - first + 1
  char tag[4];              // the table file's tag: three characters and a spare one
  std::uint8_t spare;
  std::uint8_t os2bit;      // OS/2 ulUnicodeRange bit; noos2bit = none
};

// One code page.
struct Tspage {
  std::string name;
  std::uint16_t count;      // entries of its table once loaded
  char tag[4];
  std::uint8_t spare;
  std::uint8_t os2bit;      // OS/2 ulCodePageRange bit; noos2bit = none
};

// One external glyph list (filled by the glyph-list commands).
struct Tsglyphlist {
  std::string name;
  std::int32_t count;
  std::string filename;
};

struct Tscripts {
  std::uint16_t nblocks;
  std::uint16_t npages;
  Arr1<Tscript, maxblocks> blocks;
  Arr1<Tspage, maxcodepages> pages;
  std::uint16_t nglyphlists;
  Arr1<Tsglyphlist, maxglyphlists> glyphlists;
};
extern Tscripts scripts;

// The glyph names of the block or code page loaded last. Entries are numbered from 1; for a
// block, entry i is the code first + i - 1. For a code page, entry i is line i + 1 of its table
// and codeentry maps an 8-bit code to its entry (0 = none).
struct Tblocktable {
  std::int32_t header;                          // line 1: the sample font of the table
  Arr1<std::string, maxblocknames> names;
  Arr1<std::uint8_t, maxblocknames> classes;    // first column: the row's sample font (0 = the table's)
  Arr1<std::uint16_t, maxblocknames> codes;     // code pages: the 8-bit code
  Arr1<std::uint16_t, maxblocknames> unicodes;  // code pages: the Unicode value
  std::uint16_t codeentry[pagecodes];
  std::uint16_t count;                          // code pages: entries read
};
extern Tblocktable blocktable;

// Sample fonts of the character map, entries 1..count.
struct Tufonts {
  std::int32_t count;
  Arr1<std::string, maxsamplefonts> name1;
  Arr1<std::string, maxsamplefonts> name2;
  Arr1<std::int32_t, maxsamplefonts> size;
  Arr1<bool, maxsamplefonts> flag;
};
extern Tufonts ufonts;

// The Unicode value of each entry 0..257 of the standard Macintosh glyph order.
extern std::uint16_t macglyphorder[258];
// The name of entry index of the standard Macintosh glyph order (what a post table gives by
// that index); "" past it.
std::string_view macstandardname(std::uint32_t index);

// The accents of accented glyph names ("eacute" = e + acute), 1..naccents.
struct Tcmb {
  std::string name;
  std::uint16_t mark;       // combining mark
  std::uint16_t spacing;    // spacing accent, 0 when none
  std::uint8_t position;    // 1 above, 2 below
  std::uint16_t spare;
};
constexpr std::uint8_t accentabove = 1;
constexpr std::uint8_t accentbelow = 2;
extern Arr1<Tcmb, 20> accents;
extern std::uint16_t naccents;

// (Unicode value, CFF standard string ID) for the standard strings that name characters
// outside ASCII, entries 1..166 in four runs by code: 1..105 U+00A1..U+0192, 106..113
// U+02C6..U+02DD, 114..161 U+2012..U+2212, 162..166 U+FB00..U+FB04.
struct Tadobepair {
  std::uint16_t code;
  std::uint16_t sid;
};
constexpr std::uint32_t adobepairs = 166;
extern Arr1<Tadobepair, adobepairs> adobe;

// Unicode value of each code of the Macintosh 8-bit character set.
extern std::uint16_t macpage[256];

// The Macintosh 8-bit character sets the code page tables hold, by page number: Roman (macpage)
// and the sets the cmap reader reads Macintosh subtables in besides it.
constexpr std::uint16_t macromanpage = 4;
constexpr std::uint16_t maccentraleuropeanpage = 45;
constexpr std::uint16_t maccyrillicpage = 46;
constexpr std::uint16_t macgreekpage = 47;
constexpr std::uint16_t macturkishpage = 48;
constexpr std::uint16_t macicelandicpage = 49;
// The Unicode value of each code 0..255 of the Macintosh set of such a page (0 for a code the
// set lacks; codes 0..126 are ASCII in every set); nullptr for any other page.
const std::uint16_t *maccharacterset(std::uint16_t page);

// Start-up: every table above (the data folder must be set first).
void initencodingtables();
// Reads "ufonts.dat"; without it one entry "Times New Roman", size 90.
void loadblockfonts();
// Read "UENC.dat" and "PAGE.dat" into scripts.
void loadunicodeblocks();
void loadcodepages();
// Loads the names of a block into blocktable; false when the block or its table is missing.
// The table loaded last is kept: asking again for it reads nothing.
bool loadblocknames(std::uint16_t block);
// Loads a code page table (sub-table = lead byte, 0 = the page's main table) into blocktable;
// false when it is missing.
bool loadblocktable(std::uint16_t page, std::uint16_t subtable);
// The sub-table file exists; always true for sub-table 0.
bool blocktableexists(std::uint16_t page, std::uint16_t subtable);
// The Unicode value of a glyph name in "glyphlist.dat"; 0 when none.
std::uint16_t codefromglyphlist(std::string_view name);
// The CFF string ID of the first adobe entry first..last with this Unicode value; 0 when none.
std::uint16_t cffstringid(std::uint32_t code, std::uint32_t first, std::uint32_t last);

// The font's OS/2 bit of a code page or block (pages and blocks without a bit test false and
// are left alone).
bool codepagebit(std::uint16_t page);
void setcodepagebit(std::uint16_t page, bool on);
bool unicoderangebit(std::uint16_t block);
void setunicoderangebit(std::uint16_t block, bool on);

// hhea caret slope from the italic angle in tenths of a degree.
void caretslope(std::int16_t angle, std::int16_t &rise, std::int16_t &run);

struct Taccentedname {
  std::uint16_t base;       // the base letter; "i" gives the dotless i
  std::uint16_t mark;       // the accent's combining mark
  std::uint8_t position;    // accentabove or accentbelow
  bool found;
};
// Splits "eacute" into base and accent; found is false (and the rest 0) otherwise.
void parseaccentedname(std::string_view name, Taccentedname &result);

// Start-up state of this module: no data read, compiled-in tables set, no data folder.
void resetencodingstate();
