// Glyph data files (.gfs), the system's own file: a complete font (every glyph record as the
// glyph store holds it, the metrics, both code maps, the names, the font-wide values and the
// private tables KWXa to KWXf, with copies of the source font's tables) or a glyph set (a range
// of glyphs, composites left out, TrueType instructions stripped) to add to another font.
//
// Layout, little-endian except where a field is said to be big-endian; no checksums, no padding:
//   header (848 bytes, Tgfsheader); one entry per glyph written: its 32-byte directory entry,
//   its store record, left side bearing and advance (big-endian); then, for a complete font,
//   fontInfo, the BMP code map (start codes, end codes, first glyphs), the name records and their
//   strings, and the tables, each where the header's directory says.
//
// A complete file never refers to a table it does not hold: a record whose table is not written
// (hdmx, an empty gasp or kern, a table the source file does not hold) has its tag's first byte
// changed to "x"; on reading, only the records of tables the writer carries count.
// A complete file written after glyphs were cut records how many of the source's glyphs were no
// longer its own (fontInfo.cutsourceglyphs), so the tables that refer to glyph IDs (layout,
// bitmaps, LTSH, vmtx) do not count as intact again when it is opened.
//
// Every count and size read is checked against its field and against the file: a file that
// breaks one raises IoError, as a read past its end does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/bytes.h"
#include "model/tables.h"

constexpr std::uint32_t gfsheadersize = 848;
constexpr std::uint32_t gfsinfosize = 264;

// The header, 848 bytes.
struct Tgfsheader {
  std::uint32_t headersize;     // 0   where the first entry begins; below 848: an older file
  std::uint8_t magic[11];       // 4   length byte 10 and "KWXvorn2.0"; readers compare bytes 5..7
  std::uint8_t zero;            // 15
  std::uint16_t entries;        // 16  glyph entries
  std::uint16_t sourceglyphs;   // 18  the source font's glyph count; 0 in a glyph set
  std::uint16_t kind;           // 20  1, or 2 with CFF outlines or a cubic record; readers refuse above 3
  nes32 complete;               // 22  0 a complete font, -1 a glyph set
  ne32 infooffset;              // 26  fontInfo (0 in a glyph set)
  ne32 infosize;                // 30  264
  ne32 mapoffset;               // 34  the BMP code map
  std::uint16_t mapsegments;    // 38
  std::uint16_t names;          // 40  name records
  std::uint16_t tables;         // 42  directory records
  Ttabledirectory directory[maxtables];  // 44 big-endian; the copied tables' records point here
  ne32 outlineformat;           // 844 fontformat; 0 in a glyph set
};
static_assert(sizeof(Tgfsheader) == gfsheadersize && std::is_trivially_copyable_v<Tgfsheader>);
static_assert(offsetof(Tgfsheader, magic) == 4 && offsetof(Tgfsheader, entries) == 16 &&
              offsetof(Tgfsheader, kind) == 20 && offsetof(Tgfsheader, complete) == 22 &&
              offsetof(Tgfsheader, infooffset) == 26 && offsetof(Tgfsheader, mapoffset) == 34 &&
              offsetof(Tgfsheader, mapsegments) == 38 && offsetof(Tgfsheader, tables) == 42 &&
              offsetof(Tgfsheader, directory) == 44 && offsetof(Tgfsheader, outlineformat) == 844);

// The magic's three characters a reader compares (bytes 5 to 7).
bool gfsmagic(const std::uint8_t *headerbytes, std::size_t size);

// Writes glyph IDs first..last (a complete font: every glyph; a glyph set: the range) to path.
// The file is written under a new name beside the target and put in place once complete, so a
// failed write leaves an existing file as it was. False when the file cannot be created;
// IoError for a later input/output error. What a complete file does not hold of the font
// opened is named in leftout (savenoticetext): the kinds of kerning beyond the pairs, hdmx, the
// tables no save carries, tables without room in its directory, name records a name table has
// no room for and the records of a format 1 table's language tags, which the file has no place
// for. A glyph set carries no tables by design and names nothing.
bool writegfsfile(const std::string &path, std::uint32_t first, std::uint32_t last, bool complete);

// What readgfsfile did.
enum class Tgfsread : int {
  done = 0,
  cannotopen = 1,  // the file cannot be copied or opened, or it is no glyph data file
  wrongkind = 2,   // a glyph set given to open, or a complete font given to add
};

// Open mode (add false): the file becomes the font, as opening a font does (its copy in the run
// folder is the source of later saves). Add mode: its glyphs are appended to the open font; a
// component names a glyph by its ID in the font the glyphs join. Either way the file's
// composites that no save could write as they stand are stored empty and listed in
// droppedglyphs, as the open of a font leaves them (compositecheck.h); the font's own glyphs
// stay as they are.
// IoError for a file that cannot be read as it says; the font model is then left without the
// file's glyphs (add mode keeps the font as it was; open mode leaves no glyphs).
Tgfsread readgfsfile(bool add, const std::string &path);
