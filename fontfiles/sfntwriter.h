// The sfnt writer: a .ttf (TrueType outlines) or .otf (CFF outlines) from the font model.
//
// It chooses the tables from the keep flags, writes the directory in tag order and the table
// data in an order of its own, each table padded to 4 bytes, copies byte for byte from the
// source font the tables the system does not regenerate, and fixes every checksum and head
// checkSumAdjustment. The file is written under a new name in the target's folder and put in
// place only when it is complete: a failed save leaves the user's file as it was.
//
// Failures are reported through false and `stage` (fontfiles/sfntreader.h); nothing here shows
// a message. Input/output errors raise IoError, which the caller (savefont) turns into false.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/binio.h"
#include "model/outline.h"
#include "model/tables.h"

// ---- State of the save and of the source font ------------------------------------------------

// Path of the temporary copy of the font last opened: the source of every table copied.
extern std::string sourcefile;
// 1 writes CFF outlines (.otf), 0 TrueType outlines (.ttf).
extern std::int32_t saveascff;
// How many of the source font's first glyphs are still the source's own: the source glyph
// count when a font is opened, lowered whenever the font is cut below it. Tables that refer to
// glyph IDs (hdmx, layout tables, bitmaps) are copied only while every source glyph is intact
// and the glyph count is the source's; per-glyph copies (LTSH, vmtx) take only intact glyphs.
extern std::uint16_t intactglyphs;

// The source font's glyph count as read, still present and unchanged.
bool sourceglyphsintact();

// The kind of file a save wrote: the notice words a reason by it.
enum class Tsavedfile : std::uint8_t { font, glyphdata };

// A table that serves only another one of the font opened (its feature names or settings):
// left out with it.
struct Tservingtable {
  std::string tag;
  std::string served;
};

// What the last save left out of the font opened although the user kept it (tables by tag, as
// text), and why; the save itself went on. choosetables fills it, writegfsfile for a glyph
// data file.
struct Tleftout {
  Tsavedfile file = Tsavedfile::font;
  // Glyphs were added or removed: tables known to refer to glyphs by number, and tables the
  // editor does not know, which may.
  std::vector<std::string> glyphschanged;
  std::vector<std::string> unknownglyphs;
  std::vector<Tservingtable> serving;      // Feat, Sill and feat, with the Silf or morx they serve
  std::vector<std::string> directoryfull;  // beyond the 50 records of a directory
  std::vector<std::string> rewritten;      // they describe outlines or metrics the editor rewrites
  std::vector<std::string> unreadable;     // the file opened does not hold them whole
  std::vector<std::string> notcarried;     // a glyph data file has no place for them (hdmx)
  // LTSH, cvt, fpgm, prep: they serve TrueType instructions the font no longer has, or never had
  std::vector<std::string> instructions;
  bool palettes = false;     // CPAL, left out with the COLR whose palettes it holds
  std::uint16_t kernlost = 0;  // the kern table's kinds of kerning beyond its pairs (Tkernkind)
  std::vector<std::uint16_t> names;  // name IDs of the name records a name table had no room for
  std::vector<std::uint16_t> namesadded;  // name IDs of records the save would have added itself
  std::uint32_t layoutnames = 0;  // name records of IDs 256 and up left out with the layout tables
  // name IDs of the records of language tags a glyph data file leaves out (it holds no tags)
  std::vector<std::uint16_t> namestagged;
};
extern Tleftout leftout;

// The tables the writer makes, or copies by a rule of its own (the keep flags, the glyph
// count); every other table of the font opened is copied as it is while it may be.
bool writertable(const char *tag);
// A table of the font opened that a save copies as it is while it may (one the writer does not
// know, that no edit makes wrong; not a glyph data file's own table).
bool copiedasis(const char *tag);
// A table of the font opened that describes outlines or metrics the editor rewrites (the
// variations, the bitmap header): no save carries it.
bool rewrittentable(const char *tag);
// The kinds of the source's kern table that a table written from the pairs loses.
std::uint16_t kernkindsbeyondpairs();
// A tag in a message: as printable text, the blanks that pad it left off.
std::string tagtext(const char *tag);
// Names in leftout the source's tables past the 50 records the model keeps (sourceunkept), each
// for the reason that applies: rewritten, gone with the glyphs (unless intact), else the
// directory's room.
void noteunkepttables(bool intact);

// ---- Steps other modules supply ------------------------------------------------------------------
//
// Each is a function pointer that stays null until the module that provides it installs it. A
// null step is not available: a save that needs it fails at the stage of its table.

class OutputFile;

// Writes the CFF table at the file's position and returns its length (0 = failure).
using Tcffwriter = std::uint32_t (*)(OutputFile &file);
extern Tcffwriter cffwriter;

// The box of a glyph in the file being written, from its origin line; drawn is false for a
// glyph that draws nothing.
struct Twrittenbox {
  bool drawn = false;
  Tbound box{0, 0, 0, 0};
};
// Encodes every glyph's charstring ahead of the tables that tell its box (head, hhea, hmtx):
// fills cffglyphboxes with the box of each charstring (the box renderers report, whose xMin is
// the glyph's left side bearing in an .otf) and keeps the charstrings for the CFF step of the
// same save. False, with nothing kept, when the font cannot be written as CFF.
using Tcffprepare = bool (*)();
extern Tcffprepare cffprepare;
// One box per glyph while a CFF save that prepared them is under way; else empty, and the
// boxes come from the glyph directory and the left side bearings.
extern std::vector<Twrittenbox> cffglyphboxes;

// The OpenType feature compiler and its GDEF, GSUB and GPOS writers.
struct Tlayoutcompiler {
  void (*clearfeaturefiles)() = nullptr;        // empties the font's feature-file list
  bool (*hasfeaturefiles)() = nullptr;          // the list is not empty
  void (*resetcounters)() = nullptr;            // lookup and class counts := 0, layout glyph count := numglyphs
  std::int32_t (*compilefeatures)(std::uint16_t glyphcount) = nullptr;  // files with errors
  void (*renumberlookupglyphs)(int table) = nullptr;  // 1 GSUB, 2 GPOS
  bool (*hasgdefclasses)() = nullptr;
  void (*renumberclasses)() = nullptr;
  // The error dialog after feature errors: true when the user goes on saving.
  bool (*continueaftererrors)() = nullptr;
  std::uint32_t (*gsublookups)() = nullptr;
  std::uint32_t (*gposlookups)() = nullptr;
  std::uint32_t (*writegdef)(OutputFile &file) = nullptr;             // length, 0 = failure
  std::uint32_t (*writelayout)(OutputFile &file, int table) = nullptr;  // 1 GSUB, 2 GPOS
};
extern Tlayoutcompiler layoutcompiler;

// The compiler's steps are all there.
bool layoutcompileravailable();

// ---- Operations ------------------------------------------------------------------------------

// A saved file is written under a new name in the target's folder (through a link: in the
// folder of the file it names, which a save onto a link to no file yet creates; the link
// stays) and put in place only when it is complete: a failed save leaves the user's file as it
// was. The new file is created exclusively, never through a link, and
// written through the descriptor that created it; it is put in place only while its name still
// holds that same file, so a link planted there in the meantime is never followed nor moved in.
// The new file is removed when the object goes before placing.
struct Tsavefile {
  std::string target;
  std::string temp;
  int fd = -1;
  bool placed = false;
  Tsavefile() = default;
  Tsavefile(const Tsavefile &) = delete;
  Tsavefile &operator=(const Tsavefile &) = delete;
  ~Tsavefile();
};
// Creates the new file beside the target with the mode a plain create would give it (an
// existing target's own mode) and makes file write into it. False, with failcause set, when it
// cannot be created (also for links that lead round in a loop).
bool createsavefile(Tsavefile &f, const std::string &path, OutputFile &file);
// Puts the complete file (closed) in place of the target, flushed to the disk first. False,
// with failcause set, when it cannot be, or when its name no longer holds the file written.
bool placesavefile(Tsavefile &f);

// Writes the whole font to path. True when the file is complete and in place.
bool writefontfile(const std::string &path);

// The glyph-derived values of head, hhea, maxp and OS/2 (bounds, extents, maxima, average
// advance) from the boxes the glyphs have in the file written (cffglyphboxes, else the glyph
// directory placed at each left side bearing), hmtx and the composite records. Clears head,
// hhea and maxp first; savefont packs the rest of fontInfo afterwards.
void recomputefontmetrics();

// 1-based index of the tag among the source font's directory records (at most 50 of them, as
// many as its offset table counts); 0 when absent.
std::uint32_t findsourcetable(const char *tag);

// 1-based index of the tag in the directory being written; 0 when absent.
std::uint32_t findoutputtable(const char *tag);

// Table framing: the tag's offset := the file position; false (or 0) when the tag is not in
// the directory. endtable sets the unpadded length and pads the file to 4 bytes.
std::uint32_t writetable(OutputFile &file, const void *data, std::uint32_t count, const char *tag);
bool starttable(OutputFile &file, const char *tag);
void endtable(OutputFile &file, std::uint32_t length, const char *tag);

// The checksum pass over the open output file: every record's checkSum and head
// checkSumAdjustment (into headTable), then the directory and head written again.
bool finishfontfile(OutputFile &file);

// Fills directory slots 1..50 with the tags the current font model gets, in tag order (offsets,
// lengths and checksums 0) and returns their number, which also goes into dircount.
std::uint16_t choosetables();

// Start-up state of this module (tests).
void resetsfntwriterstate();
