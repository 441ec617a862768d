// The font's OpenType feature-file list and the store the feature compiler fills for the GDEF,
// GSUB and GPOS writers (fontfiles/featurecompiler.h compiles; the writers walk what is here).
//
// The store is rebuilt by every compile and stays valid until the next one:
// - `lookups`: per layout table (1 GSUB, 2 GPOS) its feature blocks, each written as one
//   lookup. Block number b is blocks[b - 1]. A block holds its rules as raw entries (a run of
//   5-character items: "g" + 4 upper-case hex digits a glyph ID, "u" + 4 a Unicode value,
//   "v" + 4 a signed 16-bit value as its two's-complement word, "k0000" the font's kerning
//   pairs) and, once `renumberlookupglyphs` has run, the same entries resolved: 4 hex digits
//   per item, in the same order, "g" and "u" items now glyph IDs, with a state each.
// - `scriptlists`: per layout table four levels: 1 scripts (parent 1), 2 language systems
//   (parent = script index), 3 features (parent = language-system index), 4 feature-to-block
//   links (parent = feature index, value = block number). Indexes are 1-based: element i of a
//   level is level[l][i - 1]. Levels 1-3 are sorted by tag (bytes unsigned, in order); level 4
//   keeps insertion order. Children are found by scanning the next level for their parent.
// - `gdefclasses`: the glyph classes the files named and, after `resolvegdefclasses`, a class
//   byte per glyph number.
//
// Limits: 255 blocks per table, 255 entries per block, 2,000 elements per script-list level,
// 65,535 class entries; the compiler refuses more with an error text and never stores past them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/array1.h"

// ---- The font's feature-file list --------------------------------------------------------------

constexpr std::size_t maxfeaturefiles = 100;
// A name slot holds the name zero-terminated: at most 63 characters.
constexpr std::size_t featurenameslot = 64;

struct tOTrecord {
  std::int32_t count;  // 0..100; anything else read from a file counts as the nearest of these
  std::int32_t value;  // kept for the features dialog and the glyph data file
  Arr1<char[featurenameslot], maxfeaturefiles> otname;  // without folder and ".feax"
  Arr1<std::uint8_t, maxfeaturefiles> otparam;
};
extern tOTrecord otsettings;

// The list's count clamped to 0..100.
std::size_t featurefilecount();
// Name i (1-based) as it stands in its slot: up to its first zero byte.
std::string_view featurefilename(std::size_t i);
// Empties the list (every slot cleared).
void clearfeaturefiles();

// The path of a feature file: folder + "/opentype/" + name + ".feax"; empty when the name is
// not a plain file name (empty, "." or "..", a "/", a control character, more than 63
// characters). Names come from glyph data files and the dialog: nothing else may reach a path.
std::string featurefilepath(const std::string &folder, std::string_view name);

// ---- Counters the save reads -------------------------------------------------------------------

// Blocks compiled into GSUB and GPOS, and 1 when some file named glyph classes.
extern std::uint16_t gsublookupcount;
extern std::uint16_t gposlookupcount;
extern std::uint16_t gdefclassflag;
// The glyph count the store was compiled and resolved for (the writers' glyph count).
extern std::uint16_t layoutglyphcount;

// The three counters := 0; layout glyph count := numglyphs (every save starts so).
void resetcounters();

// ---- Feature store -----------------------------------------------------------------------------

constexpr int gsubtable = 1;
constexpr int gpostable = 2;

constexpr std::size_t maxlookupblocks = 255;
constexpr std::size_t maxblockentries = 255;

// GSUB lookup types of the blocks (single, multiple, alternate, ligature); GPOS single and pair.
enum : std::uint16_t {
  gsubsingle = 1,
  gsubmultiple = 2,
  gsubalternate = 3,
  gsubligature = 4,
  gpossingle = 1,
  gpospair = 2,
};

// OpenType LookupFlag bits.
enum : std::uint16_t {
  flagrighttoleft = 1,
  flagignorebaseglyphs = 2,
  flagignoreligatures = 4,
  flagignoremarks = 8,
};

// Entry states after resolving.
enum : std::uint8_t {
  entrydropped = 0,  // names a glyph the font does not have: the writers skip it
  entryusable = 1,
  entrykerning = 2,  // imports the font's kerning pairs
};

struct t3entry {
  std::string raw;       // 5-character items
  std::string resolved;  // 4 digits per item
  std::uint8_t state = entryusable;
};

// One feature block: one lookup.
struct t3lookup {
  std::uint16_t lookuptype = 0;
  std::uint16_t lookupflags = 0;
  std::uint32_t fileposition = 0;  // of its Lookup table, kept by the lookup writer
  std::vector<t3entry> entries;    // at most 255
};

struct t3lookuparray {
  std::vector<t3lookup> blocks;  // at most 255
};

// [1] GSUB, [2] GPOS.
extern Arr1<t3lookuparray, 2> lookups;

// ---- Script lists ------------------------------------------------------------------------------

using Ttag = std::array<char, 4>;

constexpr std::size_t maxlevelelements = 2000;
enum : std::size_t { levelscripts = 1, levellanguages = 2, levelfeatures = 3, levellinks = 4 };

struct telement {
  std::uint16_t parent = 0;
  Ttag tag{};
  std::uint16_t value = 0;
};

struct ttable {
  Arr1<std::vector<telement>, 4> level;  // each at most 2,000
};

// [1] GSUB, [2] GPOS.
extern Arr1<ttable, 2> scriptlists;

// The tag from the first 4 characters of a word, the rest filled with `fill`.
Ttag tagof(std::string_view word, char fill);
// a before b, bytes compared unsigned in order.
bool tagless(const Ttag &a, const Ttag &b);

// The 1-based index of the element of the level with this tag and parent; 0 when none.
std::size_t findelement(const ttable &table, std::size_t level, const Ttag &tag, std::uint16_t parent);
// Inserts before the first element whose tag is not less (level 4: appends) and moves the
// parents of the next level at or after the new index on by one. Returns the new index, or 0
// when the level is full (nothing changes).
std::size_t insertelement(ttable &table, std::size_t level, const telement &element);

// ---- GDEF glyph classes ------------------------------------------------------------------------

constexpr std::uint8_t noclass = 255;
constexpr std::size_t maxclassentries = 65535;

struct Tclassentry {
  std::uint8_t glyphclass;  // 1 base glyph, 2 ligature, 3 mark, 4 component
  std::string item;         // one glyph reference item
};

struct Tgdefclasses {
  std::uint8_t defaultclass = noclass;
  std::vector<Tclassentry> entries;  // at most 65,535
  // By glyph number (glyph ID + 1), filled by resolvegdefclasses; 0 = no class.
  Arr1<std::uint8_t, 65535> glyphclass;
};
extern Tgdefclasses gdefclasses;

// ---- Compile state -----------------------------------------------------------------------------

// The error texts of the last compile, file by file.
extern std::string featureerrors;

// Empties the store, the script lists, the GDEF classes and the error text.
void clearfeaturestore();

// ---- Resolving ---------------------------------------------------------------------------------

// Resolves the raw entries of GSUB (table 1) or GPOS (table 2) for a font of glyphcount glyphs:
// a "g" or "u" item that names no glyph below the glyph count gives "0000" and drops its
// entry; "k" marks the entry as a kerning import; "v" items stay as they are.
void renumberlookupglyphs(int table, std::uint32_t glyphcount);
// The same for one entry: its resolved items and its state from its raw entry.
void resolveentry(t3entry &e, std::uint32_t glyphcount);
// Fills the class byte of every glyph: the default class, then each entry's class for its glyph
// (entries naming no glyph below the glyph count are skipped).
void resolvegdefclasses(std::uint32_t glyphcount);

// Start-up state of the list, the counters and the store (tests).
void resetfeaturestate();
