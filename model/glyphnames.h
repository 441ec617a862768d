// Glyph names: the names the user or the source font gave glyphs, the names derived from
// character codes, the reverse lookups, and the glyph-name data of the post table.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>

class OutputFile;

// A glyph's own name: a length byte and up to 31 characters (length 0 = no name of its own).
struct pstring {
  std::uint8_t length;
  char chars[31];
};
static_assert(sizeof(pstring) == 32);

using tOTpsglyph = std::uint16_t;

constexpr int maxglyphnamelength = 31;

// The glyph-name record. Both arrays are indexed by glyph number (glyph ID + 1), 1..65,535;
// index 0 is not used.
struct tOTps {
  std::uint32_t header;
  tOTpsglyph glyphwords[65536];  // carried in glyph data files; no naming rule uses them
  pstring glyphNames[65536];
};
extern tOTps psnames;

// Clears the whole record (fonts opened, created or read from a glyph data file).
void clearpsnames();

// Empties the name slot of one glyph (by glyph ID): a glyph that gets a character code loses
// its own name. IDs past the table are ignored.
void clearglyphname(std::uint16_t glyphid);
// The glyph's own name ("" when it has none), by glyph ID.
std::string glyphusername(std::uint16_t glyphid);
// Gives the glyph (by glyph ID) its own name, cut to 31 characters; "" empties the slot.
void setglyphusername(std::uint16_t glyphid, std::string_view name);
// A name the editor derives itself, which the font readers do not keep as a glyph's own:
// "glyph" and anything after it, or "uni" and four characters. "uni0041.sc" is a name of its own.
bool derivedglyphname(std::string_view name);

// Where the last name given by glyphname, blockglyphname or codeglyphname came from.
constexpr std::int32_t namefromblock = 0;
constexpr std::int32_t namefromcode = 1;
constexpr std::int32_t namefromuser = 2;
extern std::int32_t namesource;
// The Unicode block in which the last block-table lookup found its code (0 when none).
extern std::uint16_t lastblock;

// The block of a BMP code: the first block whose last code is not below it (the last block
// when none), so the code may still lie outside it; 0 without blocks.
std::uint16_t blockofcode(std::uint16_t code);

// Upper-case hex digits: 4 for a BMP code, else without leading zeros.
std::string codehex(std::uint32_t code);
// The code's name in the block name tables, or ""; ".notdef" for code 0.
std::string blockglyphname(std::uint16_t code);
// blockglyphname, else the user name of the glyph the code maps to, else "uni" + hex.
std::string bmpglyphname(std::uint16_t code);
// The name of a glyph for its code (any plane).
std::string glyphname(std::uint16_t glyphid, std::uint32_t code);
// A name from the code alone: "uni" + hex above U+FFFF, else blockglyphname.
std::string codeglyphname(std::uint32_t code);
// The name a glyph (by glyph ID) is known by: its own, else that of its first code, else
// ".notdef" for glyph 0 and "glyph" + its ID for any other.
std::string glyphlabel(std::uint16_t glyphid);

// Glyph ID of a name: the first glyph whose own name equals it, or "glyph<ID>" for a valid ID;
// 0 otherwise.
std::uint16_t glyphbyname(std::string_view name);
// The code of "uniXXXX" or "uniXXXXX" (upper-case hex); 0 otherwise.
std::uint32_t unicodefromname(std::string_view name);
// The ID of the first of glyph numbers 1..n whose own name equals the name; 0 when none.
std::uint16_t findnamedglyph(std::string_view name, std::uint32_t n);

// ---- The names a saved font gives its glyphs ----

// A name every reader takes as it stands: 1 to 31 characters of A-Z, a-z, 0-9, "." and "_",
// not starting with a digit or a period (".notdef" and ".null", the standard names of the first
// two glyphs, excepted).
bool portableglyphname(std::string_view name);
// The name made portable: each run of other characters (periods at its start among them)
// becomes one "_", a name starting with a digit gains a "_" in front, and the result is cut to
// 31 characters ("" stays "").
std::string portablename(std::string_view name);

// The names one save gives: no two glyphs share one and every one is portable.
class Tglyphnameset {
 public:
  // Takes name as given (a standard name the file gives by its number); false when it was
  // given already.
  bool claim(std::string_view name);
  // The first candidate that, made portable, is still free; when none is, the first non-empty
  // one made portable with ".1", ".2", ... (cut to leave room for it). Without a non-empty
  // candidate: "glyph" + glyphid, suffixed the same way when taken. ".notdef" is glyph 0's
  // alone.
  std::string take(std::uint16_t glyphid, std::initializer_list<std::string_view> candidates);

 private:
  std::unordered_set<std::string> given_;
};

// Result of writeposttable when the glyph name indexes would pass 65,535: nothing was written
// and the font must be saved with post format 3.0 (no glyph names).
constexpr std::uint32_t postnamestoomany = 0;
// Writes the post format 2.0 name data at the file's position (after the 32-byte post header)
// and returns its length in bytes, or postnamestoomany. Raises IoError when writing fails.
std::uint32_t writeposttable(OutputFile &f);

// Start-up state of this module.
void resetglyphnamesstate();
