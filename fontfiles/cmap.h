// The cmap table: reading its subtables into the code maps (model/codemaps.h) when a font is
// opened, and writing them from the code maps when it is saved. The two 8-bit Macintosh
// subtables are kept in records of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/array1.h"
#include "model/binio.h"
#include "model/bytes.h"
#include "model/codemaps.h"

// ---- Records -------------------------------------------------------------------------------

struct Tcmaprecord {
  be16 platformID;
  be16 encodingID;
  be32 offset;  // from the start of the cmap table
};
static_assert(sizeof(Tcmaprecord) == 8);

constexpr std::uint32_t maxcmaprecords = 100;

// The cmap header and encoding records 1..numTables.
struct Ttablecmap {
  be16 version;
  be16 numTables;
  Arr1<Tcmaprecord, maxcmaprecords> records;
};
static_assert(sizeof(Ttablecmap) == 4 + 8 * maxcmaprecords);
extern Ttablecmap cmapTable;

// A format 0 subtable.
struct Tbyteencode {
  be16 format;
  be16 length;
  be16 language;
  std::uint8_t glyphs[256];
};
static_assert(sizeof(Tbyteencode) == 262);

// A format 6 subtable of up to 256 entries.
struct Tbyteencode6 {
  be16 format;
  be16 length;
  be16 language;
  be16 firstCode;
  be16 entryCount;
  be16 glyphs[256];
};
static_assert(sizeof(Tbyteencode6) == 522);

extern Tbyteencode cmap0;
extern Tbyteencode6 cmap6;

// The format 4 work area. The segment columns stand in file order, segment k at index k
// (0-based), as the subtable numbers them; glyphIdArray holds glyphIdCount entries.
struct Tcmapdelta {
  be16 format;
  be16 length;
  be16 language;
  be16 segCountX2;
  be16 searchRange;
  be16 entrySelector;
  be16 rangeShift;
  std::uint32_t segcount;
  be16 endCode[maxsegments];
  be16 reservedPad;
  be16 startCode[maxsegments];
  be16 idDelta[maxsegments];
  be16 idRangeOffset[maxsegments];
  std::uint32_t glyphIdCount;
  be16 glyphIdArray[65536];
};
static_assert(offsetof(Tcmapdelta, rangeShift) == 12);  // the 14-byte header is written whole
extern Tcmapdelta cmap4;

// Every Macintosh code maps to a glyph below 256 and below numglyphs: the Macintosh subtable
// can be written as format 0.
extern bool formatzero;

// Unicode variation sequences (a format 14 subtable, platform 0 encoding 5): a base character
// followed by a variation selector. A sequence either shows the base character's own glyph as
// the code maps give it (count further base characters follow the first, up to 255) or a glyph
// of its own.
struct Tvariationsequence {
  std::uint32_t selector;
  std::uint32_t code;   // base character (the first of a run of default sequences)
  std::uint32_t count;  // default sequences: the further base characters of the run
  std::int32_t glyph;   // a glyph of its own; defaultglyph for the code maps' glyph
};
constexpr std::int32_t defaultglyph = -1;
// In the order read or set; the writer sorts.
extern std::vector<Tvariationsequence> variationsequences;

// ---- Reading -------------------------------------------------------------------------------

// Reads the subtables named by the encoding records in cmapTable (numTables of them, already
// read) from the font's cmap table into codeMap, codeMapHigh, cmap0 and cmap6, and notes in
// cmapnotes what the code maps do not keep.
//
// Subtables of formats 0, 2, 4, 6, 10, 12 and 13 are read. Those of the Unicode platform and the
// Windows Unicode and symbol encodings give their codes as they stand; each code shows the glyph
// of the first of them in this precedence: (3,10), (0,6), (0,4), (3,1), (0,3), (0,2), (0,1),
// (0,0), (3,0). The BMP map keeps the segments of the first format 4 subtable among them. A
// Macintosh subtable (format 0 or 6) is read in the character set of its script and language
// and gives every code when no other subtable is read, else only control codes not yet mapped.
// A code of the format 4 subtable's glyph arithmetic that reaches glyph 0 (modulo 65,536) maps
// nothing; the codes after it continue from glyph 1.
// Codes beyond the code maps' segments, or beyond what a format 4 subtable of the BMP map can
// hold, are not kept; neither are the codes of other encodings and formats.
void readcmaptable(const ByteReader &file);

// What the open could not keep of one encoding record's subtable.
struct Tcmapnote {
  std::uint16_t platform = 0;
  std::uint16_t encoding = 0;
  std::uint16_t format = 0;
  bool outside = false;       // the subtable lies outside the table
  bool unreadformat = false;  // a format not read for its platform: its codes are not kept
  bool otherscript = false;   // a Macintosh script other than Roman, which a save does not write
  std::uint64_t unread = 0;   // codes of an encoding, or a character set, that is not read
  std::uint64_t nofit = 0;    // codes beyond what the code maps hold, firstnofit..lastnofit
  std::uint32_t firstnofit = 0;
  std::uint32_t lastnofit = 0;
  bool endmarker = false;  // maps U+FFFF, a format 4 subtable's end marker, before any other does
  // Codes the kept code maps do not show as this subtable does (beyond those counted above):
  std::uint64_t otherwise = 0;  // they show another glyph
  std::uint64_t missing = 0;    // they hold no glyph for the code
};
// One per encoding record of the last cmap read, in record order.
extern std::vector<Tcmapnote> cmapnotes;

// The open's decision whether the font is a symbol font, once the whole font is read: the OS/2 code
// page bit 31, or usFirstCharIndex and usLastCharIndex within U+F000..U+F0FF; not when no code of
// U+F021..U+F0FF is mapped but some of 32..127 is. Where the font's cmap says otherwise, it
// decides: a (3,0) subtable as its only Windows one makes a symbol font, a Unicode subtable with a
// code but U+0000 outside U+F000..U+F0FF (a control code too) makes none. Sets fontInfo.symbolfont
// and bit 31 of ulCodePageRange1 to agree, and notes the Macintosh subtables' codes that a save,
// which builds its Macintosh subtable from the code map, shows otherwise.
void decidesymbolfont();

// The open's message on what the last cmap read does not keep: what cmapnotes says, and the
// encoding records past the maxcmaprecords that cmapTable holds. Empty when everything is kept.
std::string cmapnotkepttext();

// The sequences of a format 14 subtable (its bytes from the format field on) into
// variationsequences, replacing what it held. What lies outside the bytes, a code beyond
// U+10FFFF and more entries than the bytes could hold once each are not read.
void readcmap14(const ByteReader &subtable);
// Drops the sequences whose own glyph is not below n (the font cut to n glyphs).
void truncatevariationsequences(std::uint32_t n);

// Merges the Macintosh subtable in cmap0 or cmap6 into codeMap, through the character set it was
// read in (Roman after a reset): every code, or only the control codes below 32.
void mapmactable(bool allcodes);

// Rebuilds codeMap from a cmap format-4 subtable: its bytes from the format field on, `size`
// of them (the subtable's length, or what lies before the cmap table's end when that is less).
// Segments with an idRangeOffset become one segment per mapped code; codes whose glyph is 0,
// and code 0xFFFF (the subtable's end marker), are not mapped. A code 0 in the subtable gets a
// segment of its own after the reserved one. False when the segment arrays are cut short or the
// codes need more segments than a map holds; codeMap then keeps what was read.
bool codemapfromformat4(const std::uint8_t *subtable, std::size_t size);

// ---- Writing -------------------------------------------------------------------------------

// The encoding records for a save: (0,3) when the font has Apple Unicode names or subtables
// (and (0,4) when codeMapHigh is not empty), (0,5) when it has variation sequences for glyphs
// of the font, (1,0), then (3,0) for a symbol font, else (3,1) and (3,10) when codeMapHigh is
// not empty.
void buildcmaprecords();

// Writes one subtable per encoding record of cmapTable and fills the records' offsets, counted
// from tableoffset (the start of the cmap table being written). The file stands after the
// header, the records and 2 further bytes. Returns the bytes written. Raises IoError when a
// format 4 subtable would not fit its 16-bit lengths and offsets.
std::uint32_t writecmaptable(OutputFile &file);

// Fills cmap4 from a code map (segments whose end lies below their start are deleted from it
// first). False when the subtable's length or an idRangeOffset would exceed 16 bits.
bool buildcmap4(Tcmap2 &map, bool includecontrolcodes);
// Fills cmap0, cmap6 and formatzero from codeMap.
void buildmactables();
// Fills cmap4 with the codes of codeMap from U+0020 on for a symbol font's (3,0) subtable: the
// symbol area U+F000..U+F0FF and every other code, but a code of 0x20..0xFF whose code in the
// symbol area (U+F000 + code) shows another glyph, as that is the glyph such a code shows in a
// symbol font.
bool buildsymbolcmap4();
// Some control code is mapped beyond what a new font maps (8, 9, 13 and 29 on glyphs 0..3).
bool controlcodesmapped();
// A format 12 subtable from both code maps: the BMP codes the format 4 subtable of the same
// control-code choice holds, and the supplementary ones. Returns the bytes written; raises
// IoError where the format 4 subtable could not be built (uses cmap4).
std::uint32_t writecmap12(OutputFile &file, bool includecontrolcodes);
// A format 14 subtable of variationsequences at the file's position, sorted as the format
// requires, without the sequences whose glyph is not a glyph of the font; nothing when none is
// left. Returns the bytes written.
std::uint32_t writecmap14(OutputFile &file);
// The format 4 subtable in cmap4 at the file's position; returns the bytes written.
std::uint32_t writecmap4(OutputFile &file);

// All state of this module back to start-up (tests).
void resetcmapstate();
