// The sfnt reader: fills the font model from one TrueType or OpenType font, a .ttf or .otf
// file or one font of a .ttc collection, and lists the fonts of a collection.
//
// Every read goes through the checked reader (model/binio.h) and is bounded by the table it
// belongs to and by the file. Where the read is tolerant (readtable, the name texts, the glyph
// data) the bytes a table or the file does not hold are simply not read; elsewhere a read past
// the table raises IoError, which leaves readfontfile as an exception (its caller adds 1000 to
// the stage). A false result with `stage` set is the other way a read fails; no reader shows a
// message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/array1.h"
#include "model/binio.h"
#include "model/bytes.h"
#include "model/tables.h"

// Where the last read or write of a font file stopped: one of the stages below (the number the
// file commands show after "Error"), a read stage + stageexception when the read raised an error,
// or, while a save writes glyf, writingglyph + the glyph number.
extern std::int32_t stage;
// The cause of the last failure of a read or write in words, for the user ("font.otf: No space
// left on device", "This is a CID-keyed font."); empty when only the stage tells it.
extern std::string failcause;
// What a read stage (stageexception added or not) or a save stage was at, in words: "character
// map (cmap table)", "glyph 12" (by glyph ID, as the windows name glyphs).
std::string stagewords(std::int32_t at);
std::string savestagewords(std::int32_t at);
// The glyph ID a save stage names (writingglyph + the glyph number); -1 when it names none.
std::int32_t stageglyphid(std::int32_t at);

// Stages of reading a font.
enum Treadstage : std::int32_t {
  readingdirectory = 0,  // collection header, font offset, offset table and table directory
  readingnames = 1,
  readingcmap = 2,
  readingmetrics = 3,  // hhea and maxp
  readinghinting = 4,  // presence of the instruction tables
  readinghmtx = 6,     // hmtx and head
  findingos2 = 70,
  readingos2 = 71,    // read, or made from hhea
  readingpost = 72,   // post header and glyph names
  readinghdmx = 73,   // presence of hdmx
  readingtables = 8,  // gasp, loca (absent or past the end of the file: the read ends here),
                      // the tables carried along, kern, PCLT, VDMX, vhea, vmtx
  readingglyf = 9,    // glyf (absent from a TrueType font or past the end: the read ends here)
  readingcff = 10,
  cffreadfailed = 11,  // the CFF reader reported failure
  readcomplete = 12,
  cffreadraised = 14,     // the CFF reader raised an error
  variablefont = 15,      // the font has fvar or CFF2: variable fonts are not opened
  stageexception = 1000,  // added to the stage at which an error left the reader
  copyfailed = 9999,      // the temporary copy of the file could not be made
};

// Stages of saving a font.
enum Tsavestage : std::int32_t {
  savingfile = 0,        // creating the file; after ignored feature errors, their file count
  writingos2 = 1,
  writingpost = 15,      // post, fpgm, prep, cvt, hhea, maxp
  writingglyf = 2,
  writingloca = 3,       // loca, LTSH
  writinghead = 4,       // head, hmtx, gasp
  writingbitmaps = 5,    // EBDT, EBLC, EBSC, hdmx
  writingkern = 55,
  writingcopies = 56,    // PCLT, VDMX, BASE, CFF, DSIG
  writinggdef = 57,
  writinggpos = 58,
  writinggsub = 59,
  writingvertical = 60,  // JSTF, VORG, vhea, vmtx
  writingforeign = 61,   // the other tables copied from the font opened
  writingname = 7,
  writingcmap = 8,       // cmap, then the directory again
  writingchecksums = 9,
  savecomplete = 10,
  writingglyph = 2000,   // + the glyph number while that glyph is written
};

// ---- File structures -----------------------------------------------------------------------

// The head of a .ttc file; the font offsets (numFonts of 4 bytes) follow it.
struct Tttcheader {
  be32 tag;
  be32 version;
  be32 numFonts;
};
static_assert(sizeof(Tttcheader) == 12);

extern Tttcheader ttcheader;
// The second copy of the offset table, taken as it is read; with sourceDirectory it keeps
// describing the source font for later saves.
extern Toffsettable sourceoffsettable;
// Records in slots 1..50 of tabledir.
extern std::uint16_t dircount;
// Tags of the source font's directory records beyond the 50 the model keeps (a font of more
// tables than a directory of the model holds), in the file's order; no save carries them.
extern std::vector<std::string> sourceunkept;
// File offset of the table last looked up by readtable; while the names are read, the start of
// their strings.
extern std::uint32_t tableoffset;
// Long horizontal metrics, glyphs with only a left side bearing, long vertical metrics.
extern std::uint16_t nhmetrics;
extern std::uint16_t nextralsb;
extern std::uint16_t nvmetrics;

// Entry i (1..50) of the source font's directory: slots 51..100 of tabledir.
inline Ttabledirectory &sourceDirectory(std::uint32_t i) { return tabledir[maxtables + i]; }

// The source font's glyph count is kept in the glyph directory's header (sourcecountword,
// model/tables.h).
inline std::uint16_t sourceglyphcount() { return sourcecountword(); }

// The kern table header and its first subtable's header, as read (18 bytes, big-endian).
struct Tkernheader {
  be16 version;
  be16 nTables;
  be16 subversion;
  be16 length;
  be16 coverage;
  be16 nPairs;
  be16 searchRange;
  be16 entrySelector;
  be16 rangeShift;
};
static_assert(sizeof(Tkernheader) == 18 && offsetof(Tkernheader, coverage) == 8 &&
              offsetof(Tkernheader, nPairs) == 10);
extern Tkernheader kernHeader;
// What the source's kern table is besides a version 0 table of the pairs read from it, a bit
// each: its version 1.0 form, and each kind of kerning the pairs do not hold (0: a version 0
// table the pairs are all of). While the pairs and the glyphs are unchanged a save copies a
// table of any bit as it is; written from the pairs, it loses the kinds of kerning, while the
// form costs nothing.
enum Tkernkind : std::uint16_t {
  kernkindappleform = 0x001,    // a version 1.0 table, whose pairs are read as those of version 0
  kernkindstate = 0x002,        // format 1 subtables: state-table kerning
  kernkindclasses = 0x004,      // format 2 and 3 subtables: class kerning
  kernkindvertical = 0x008,     // format 0 subtables of vertical kerning
  kernkindcrossstream = 0x010,  // of cross-stream kerning
  kernkindminimum = 0x020,      // of minimum values (version 0)
  kernkindvariation = 0x040,    // of variation kerning (version 1.0)
  kernkindunknown = 0x080,      // subtables of other formats, tables of other versions
  kernkindoverflow = 0x100,     // pairs beyond the list's 65,535
};
extern std::uint16_t sourcekernkinds;

struct Ttablevhea {
  be32 version;
  bes16 vertTypoAscender, vertTypoDescender, vertTypoLineGap;
  be16 advanceHeightMax;
  bes16 minTopSideBearing, minBottomSideBearing, yMaxExtent;
  bes16 caretSlopeRise, caretSlopeRun, caretOffset;
  bes16 reserved[4];
  bes16 metricDataFormat;
  be16 numOfLongVerMetrics;
};
static_assert(sizeof(Ttablevhea) == 36 && offsetof(Ttablevhea, numOfLongVerMetrics) == 34);
extern Ttablevhea vheaTable;

// The loca offsets, machine order, indexed by glyph ID 0..numglyphs (one past the last glyph).
// Format 0 keeps half the byte offset in shortoffsets, format 1 the byte offset in longoffsets.
struct Tloca {
  std::int16_t format;  // head indexToLocFormat: 0 short offsets, otherwise long ones
  std::uint16_t shortoffsets[maxglyphs + 1];
  std::uint32_t longoffsets[maxglyphs + 1];
};
extern Tloca loca;
// The first loca index (0..numglyphs) the file ended before although the table holds it;
// numglyphs + 1 when the file holds the whole table.
extern std::uint32_t locacutat;

// Byte offset into glyf of a glyph ID (0..65,535) in the record's own format.
std::uint32_t locaoffset(std::uint32_t glyphid);

// ---- Collections ---------------------------------------------------------------------------

constexpr std::uint32_t maxcollectionfonts = 100;

// The fonts of a collection for the Open command: names 1..fontcount and the font the user
// chose (1-based; 0 = none).
struct Tttcdata {
  std::uint16_t fontcount;
  Arr1<std::string, maxcollectionfonts> fontnames;
  std::uint16_t chosenfont;
};
extern Tttcdata ttcfonts;

// ---- Operations ----------------------------------------------------------------------------

// Reads the font at path into the font model: font number 0 a single-font file, n > 0 font n
// (1-based) of a collection. The caller has cleared the model. True when every step succeeded;
// false with `stage` telling the step; IoError for a read the file or table cannot satisfy.
bool readfontfile(const std::string &path, std::uint16_t fontnumber);

// 1-based index of the first directory record (of slots 1..dircount) with the tag; 0 when none.
std::uint32_t findtable(const char *tag);

// Looks the tag up, sets tableoffset to the table's offset and reads count bytes of it into the
// destination, positioning the file there. Bytes beyond the table or the file are not read and
// the destination keeps them; false when the tag is absent or the table starts at or past the
// end of the file (a file cut short).
bool readtable(ByteReader &file, void *destination, std::uint32_t count, const char *tag);

// The bytes of directory record index (1..dircount) as a reader of their own, cut at the end
// of the file; a table that starts past the end is empty. False for an index out of range.
bool tableview(const ByteReader &file, std::uint32_t index, ByteReader &view);

// Name records 1..count standing at recordsat in the name table's bytes, their strings counted
// from stringstart: records the languages hold (namerecordheld) go into nameTable (nnames), the
// others aside into keptnames as they are, each as many as a name table can hold (the name IDs
// of the rest go to keptnames.beyond); then the languages are decoded from nameTable. Records
// of one string share its text, read once; the distinct strings read stay within
// namestoragereach bytes (with the language tags read before), the records of strings beyond
// go to keptnames.beyond unread. A string stops at the table's end;
// IoError when the records themselves do not fit the table.
void readnamerecords(const ByteReader &table, std::size_t recordsat, std::uint32_t count,
                     std::uint32_t stringstart);

// The glyph names of a post table of version 2.0 into the glyph-name slots; always true (a
// table cut short gives the names read so far).
bool readpostnames(const ByteReader &file);

// Fills ttcfonts with the fonts of the collection at path (at most 100 are listed). False when
// the file cannot be opened or read, or a font in it has no name table.
bool listcollectionfonts(const std::string &path);

// All state of the font-file readers back to start-up (tests).
void resetfontreaderstate();
