// The open font's fixed tables: glyph directory, horizontal metrics, the sfnt header records,
// the font-wide values, the PostScript private values, the gasp record, the counters and the
// limits. Everything here is static and lives for the whole run.
//
// Byte order: records that mirror an sfnt structure hold their fields big-endian exactly as in
// the font file (be16/bes16/be32/bes32 fields swap on every access). fontInfo, psprivate and
// the editor's own fields of a directory entry are in machine order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "model/array1.h"
#include "model/bytes.h"

// ---- Limits ---------------------------------------------------------------------------------

constexpr std::uint32_t maxglyphs = 65535;          // glyph IDs 0..65,534, glyph numbers 1..65,535
constexpr std::uint32_t maxpoints = 16000;          // points of one glyph
constexpr std::uint32_t pointslots = maxpoints + 2; // a cubic load uses two slots past the last point
constexpr std::uint32_t maxcontours = 1000;
constexpr std::uint32_t maxinstructions = 4000;     // TrueType instruction bytes of one glyph
constexpr std::uint32_t maxcomponents = 20;         // components the store keeps for one glyph
constexpr std::uint32_t componentslots = 200;       // components the outline records hold
constexpr std::uint32_t maxkernpairs = 65535;
constexpr std::uint32_t maxsegments = 65535;        // segments of each character map
// Name records of one name table: its string storage starts at a 16-bit offset after the
// 6-byte header and the 12-byte records, so no table can hold more.
constexpr std::uint32_t maxnamerecords = (0xFFFF - 6) / 12;
constexpr std::uint32_t maxlanguages = 135;
constexpr std::uint32_t languagenameids = 23;       // name IDs 0..22 per language
constexpr std::uint32_t maxgaspranges = 255;
constexpr std::uint32_t maxtables = 50;             // records of one sfnt directory
constexpr std::uint32_t maxalignzones = 12;         // alignment zones of the editor (zone set 5)
constexpr std::uint32_t maxstemsnaps = 50;          // stem snap values per direction
constexpr std::uint32_t maxstems = 1000;            // stems of one glyph, both directions
constexpr std::uint32_t maxhints = 1000;            // hint entries of one glyph
constexpr std::uint32_t maxglyphname = 31;          // characters of a glyph name
constexpr std::uint32_t glyphstorearea = 65536000;  // bytes of glyph records kept in memory

// ---- Counters and switches ------------------------------------------------------------------

extern std::uint16_t numglyphs;   // glyphs in the open font (at most 65,535)
extern std::int32_t fontformat;   // the outline format of the open font (below)
// Values of fontformat (the numbers are those of the settings file's Startup key too).
enum : std::int32_t {
  formattruetype = 0,  // quadratic outlines, glyf
  formatcff = 1,       // cubic outlines, CFF
};
extern std::uint16_t monoadvance; // common advance of a monospaced font

// ---- Glyph directory ------------------------------------------------------------------------

// The glyf glyph header, big-endian as in the glyf table.
struct Ttableglyf {
  bes16 numberOfContours;  // -1 composite, 0 empty
  bes16 xMin, yMin, xMax, yMax;
};
static_assert(sizeof(Ttableglyf) == 10);

// One directory entry, 32 bytes; stored byte for byte in glyph data files.
struct Tglyphdata {
  Ttableglyf glyf;                 // 0  BE
  be16 instructionlength;          // 10 BE: instruction bytes (kind 1) or hint block size (kind 7)
  std::uint16_t codehigh;          // 12 machine: character code, high 16 bits (glyph data files)
  std::uint16_t codelow;           // 14 machine: character code, low 16 bits
  std::uint16_t pointcount;        // 16 points (kind 1: entries; kind 7: stored positions)
  ne32 recordsize;                 // 18 bytes of the glyph's store record
  std::uint16_t componentcount;    // 22 composite components, 0 for a simple glyph
  std::int32_t decoded;            // 24 -1: the store record is known to be in the system's form
  std::uint32_t glyphflags;        // 28 glyphoverlap or 0 (files of older versions hold 0)
};
static_assert(sizeof(Tglyphdata) == 32 && std::is_trivially_copyable_v<Tglyphdata>);
static_assert(offsetof(Tglyphdata, instructionlength) == 10 &&
              offsetof(Tglyphdata, codehigh) == 12 && offsetof(Tglyphdata, codelow) == 14 &&
              offsetof(Tglyphdata, pointcount) == 16 && offsetof(Tglyphdata, recordsize) == 18 &&
              offsetof(Tglyphdata, componentcount) == 22 && offsetof(Tglyphdata, decoded) == 24 &&
              offsetof(Tglyphdata, glyphflags) == 28);

// glyphflags: the glyph's contours overlap (the glyf table's OVERLAP_SIMPLE on its first point).
// The entry carries it for every record kind, so a cubic record keeps it too.
constexpr std::uint32_t glyphoverlap = 0x0001;

// The directory: one header slot that is no glyph, then one entry per glyph ID. Reach entries
// through entry(glyph ID) (or glyphentry) so the header is never taken for glyph 0.
//
// Header slot: its first 32-bit word would hold the store area's address; an address does not
// fit and nothing reads it, so it stays 0. The source font's glyph count (maxp numGlyphs as
// read) is the 16-bit machine-order word at byte 28 of the header (sourcecountword); the rest
// of the header is working storage of the font-file readers and writers.
struct Tglyphdirectory {
  Tglyphdata header;
  Tglyphdata entries[maxglyphs];

  Tglyphdata &entry(std::uint32_t glyphid) {
    assert(glyphid < maxglyphs);
    return entries[glyphid];
  }
  const Tglyphdata &entry(std::uint32_t glyphid) const {
    assert(glyphid < maxglyphs);
    return entries[glyphid];
  }
};
static_assert(sizeof(Tglyphdirectory) == 32u * 65536u);

extern Tglyphdirectory glyphHeaders;

// Directory entry of a glyph ID (0..65,534).
inline Tglyphdata &glyphentry(std::uint32_t glyphid) { return glyphHeaders.entry(glyphid); }

// The source font's glyph count kept in the directory header at byte 28.
std::uint16_t sourcecountword();
void setsourcecountword(std::uint16_t count);

// Component count recorded in a glyph's directory entry (0 for a simple glyph or an ID
// outside the directory).
std::uint16_t glyphcomponentcount(std::uint32_t glyphid);

// ---- Horizontal metrics ---------------------------------------------------------------------

struct TlongHorMetric {
  be16 advanceWidth;
  bes16 lsb;
};
static_assert(sizeof(TlongHorMetric) == 4);

// Indexed by glyph ID. Every glyph has its own entry in hmetrics; leftSideBearing receives the
// trailing bearing array of an hmtx table as read, before it is spread into hmetrics.
struct Ttablehmtx {
  TlongHorMetric hmetrics[maxglyphs];
  bes16 leftSideBearing[maxglyphs];
};
static_assert(sizeof(Ttablehmtx) == 6u * maxglyphs);

extern Ttablehmtx hmtx;

// ---- sfnt header records (all big-endian, the published layouts) ----------------------------

struct Ttablehead {
  be32 version;
  be32 fontRevision;
  be32 checkSumAdjustment;
  be32 magicNumber;
  be16 flags;
  be16 unitsPerEm;
  bes64 created;   // seconds since 1904-01-01 00:00
  bes64 modified;
  bes16 xMin, yMin, xMax, yMax;
  be16 macStyle;
  be16 lowestRecPPEM;
  bes16 fontDirectionHint;
  bes16 indexToLocFormat;
  bes16 glyphDataFormat;
};
static_assert(sizeof(Ttablehead) == 54 && offsetof(Ttablehead, created) == 20 &&
              offsetof(Ttablehead, xMin) == 36 && offsetof(Ttablehead, indexToLocFormat) == 50);

struct Ttablehhea {
  be32 version;
  bes16 ascender, descender, lineGap;
  be16 advanceWidthMax;
  bes16 minLeftSideBearing, minRightSideBearing, xMaxExtent;
  bes16 caretSlopeRise, caretSlopeRun, caretOffset;
  bes16 reserved[4];
  bes16 metricDataFormat;
  be16 numberOfHMetrics;
};
static_assert(sizeof(Ttablehhea) == 36 && offsetof(Ttablehhea, numberOfHMetrics) == 34);

struct Ttablemaxp {
  be32 version;
  be16 numGlyphs;
  be16 maxPoints, maxContours, maxCompositePoints, maxCompositeContours;
  be16 maxZones, maxTwilightPoints, maxStorage, maxFunctionDefs, maxInstructionDefs;
  be16 maxStackElements, maxSizeOfInstructions, maxComponentElements, maxComponentDepth;
};
static_assert(sizeof(Ttablemaxp) == 32 && offsetof(Ttablemaxp, maxComponentDepth) == 30);

// PANOSE classification, ten bytes (in OS/2 and in fontInfo).
struct Tpanose {
  std::uint8_t bFamilyType, bSerifStyle, bWeight, bProportion, bContrast;
  std::uint8_t bStrokeVariation, bArmStyle, bLetterform, bMidline, bXHeight;
};
static_assert(sizeof(Tpanose) == 10);

// OS/2 through usMaxContext (version 2 to 4 layout).
struct Ttableos2 {
  be16 version;
  bes16 xAvgCharWidth;
  be16 usWeightClass, usWidthClass;
  be16 fsType;
  bes16 ySubscriptXSize, ySubscriptYSize, ySubscriptXOffset, ySubscriptYOffset;
  bes16 ySuperscriptXSize, ySuperscriptYSize, ySuperscriptXOffset, ySuperscriptYOffset;
  bes16 yStrikeoutSize, yStrikeoutPosition;
  bes16 sFamilyClass;
  Tpanose panose;
  be32 ulUnicodeRange1, ulUnicodeRange2, ulUnicodeRange3, ulUnicodeRange4;
  char achVendID[4];
  be16 fsSelection;
  be16 usFirstCharIndex, usLastCharIndex;
  bes16 sTypoAscender, sTypoDescender, sTypoLineGap;
  be16 usWinAscent, usWinDescent;
  be32 ulCodePageRange1, ulCodePageRange2;
  bes16 sxHeight, sCapHeight;
  be16 usDefaultChar, usBreakChar, usMaxContext;
};
static_assert(sizeof(Ttableos2) == 96 && offsetof(Ttableos2, panose) == 32 &&
              offsetof(Ttableos2, ulUnicodeRange1) == 42 && offsetof(Ttableos2, achVendID) == 58 &&
              offsetof(Ttableos2, ulCodePageRange1) == 78 && offsetof(Ttableos2, sxHeight) == 86 &&
              offsetof(Ttableos2, usMaxContext) == 94);

// The post table header (version through maxMemType1).
struct Ttablepost {
  be32 version;
  bes32 italicAngle;  // 16.16 fixed
  bes16 underlinePosition, underlineThickness;
  be32 isFixedPitch;
  be32 minMemType42, maxMemType42, minMemType1, maxMemType1;
};
static_assert(sizeof(Ttablepost) == 32 && offsetof(Ttablepost, isFixedPitch) == 12);

struct Toffsettable {
  be32 sfntVersion;  // 0x00010000 TrueType outlines, "OTTO" CFF outlines
  be16 numTables, searchRange, entrySelector, rangeShift;
};
static_assert(sizeof(Toffsettable) == 12);

struct Ttabledirectory {
  char tag[4];
  be32 checkSum;
  be32 offset;
  be32 length;
};
static_assert(sizeof(Ttabledirectory) == 16);

struct Tgasprange {
  be16 rangeMaxPPEM;
  be16 rangeGaspBehavior;
};
struct Tgasp {
  be16 version;
  be16 numRanges;
  Arr1<Tgasprange, maxgaspranges> ranges;
};
static_assert(sizeof(Tgasp) == 1024 && offsetof(Tgasp, ranges) == 4);

extern Ttablehead headTable;
extern Ttablehhea hheaTable;
extern Ttablemaxp maxpTable;
extern Ttableos2 os2Table;
extern Ttablepost postTable;
extern Toffsettable offsettable;
// Entries 1..50: the directory being read or written; 51..100: the source font's directory.
extern Arr1<Ttabledirectory, 2 * maxtables> tabledir;
extern Tgasp gaspTable;

// ---- Font-wide values -----------------------------------------------------------------------

// Keep flags: bit 1 (2) the source font holds the group, bit 0 (1) it is written when saving.
enum : std::uint8_t { keeppresent = 2, keepwrite = 1, keepall = 3 };
// tableKeepFlags entries.
enum : int {
  keephinting = 0,   // prep, fpgm, cvt, LTSH
  keepgasp = 1,
  keepbitmaps = 2,   // EBDT, EBLC, EBSC
  keepkerning = 3,
  keeppcl = 4,
  keepvdmx = 5,
  keepvertical = 6,  // vhea, vmtx
};

// fontInfo: 264 bytes in machine order, stored byte for byte in glyph data files.
struct Tmetrics {
  std::uint8_t tableKeepFlags[8];   // 0
  std::int32_t hdmxmarker;          // 8   -1 when the source has hdmx; not consulted
  std::uint32_t spare12;            // 12
  std::int32_t gaspmarkers[2];      // 16  -1 when the source has gasp; not consulted
  std::uint32_t spare24;            // 24
  std::int32_t openedmark;          // 28  1 when opened or saved; not consulted
  std::int32_t symbolfont;          // 32  Boolean
  std::int32_t monospaced;          // 36  Boolean: advances come from monoadvance
  std::uint32_t spare40;            // 40
  std::uint32_t fontRevision;       // 44  16.16 fixed
  std::uint16_t headflags;          // 48
  std::uint16_t unitsperem;         // 50
  nes64 created;                    // 52  seconds since 1904-01-01 00:00
  nes64 modified;                   // 60
  std::uint16_t macStyle;           // 68
  std::uint16_t lowestRecPPEM;      // 70
  std::int16_t fontDirectionHint;   // 72
  std::int16_t xMin, yMin, xMax, yMax;  // 74 head bounds as read
  std::int16_t indexToLocFormat;    // 82
  std::int16_t glyphDataFormat;     // 84
  std::int16_t ascender, descender, lineGap;   // 86 hhea
  std::int16_t caretSlopeRise, caretSlopeRun;  // 92
  std::uint16_t usWeightClass, usWidthClass;   // 96
  std::uint16_t usFirstCharIndex, usLastCharIndex;  // 100
  std::int16_t ySubscriptXSize, ySubscriptYSize, ySubscriptXOffset, ySubscriptYOffset;  // 104
  std::int16_t ySuperscriptXSize, ySuperscriptYSize, ySuperscriptXOffset, ySuperscriptYOffset;
  std::int16_t yStrikeoutSize, yStrikeoutPosition, sFamilyClass;
  Tpanose panose;                   // 126
  std::uint32_t ulUnicodeRange1, ulUnicodeRange2, ulUnicodeRange3, ulUnicodeRange4;  // 136
  char achVendID[4];                // 152
  std::uint16_t fsSelection;        // 156
  std::int16_t sTypoAscender, sTypoDescender, sTypoLineGap;  // 158
  std::uint16_t usWinAscent, usWinDescent;                   // 164
  std::uint32_t ulCodePageRange1, ulCodePageRange2;          // 168
  std::int16_t sxHeight, sCapHeight;                         // 176
  std::uint16_t os2version;         // 180 OS/2 version as read (glyph data files keep it)
  std::uint16_t spare182[2];        // 182
  nes32 italicAngle;                // 186 16.16 fixed
  std::int16_t underlinePosition, underlineThickness;  // 190
  ne32 isFixedPitch;                // 194
  std::uint16_t maxPoints, maxContours, maxCompositePoints, maxCompositeContours;  // 198
  std::uint16_t maxComponentDepth, maxComponentElements, maxSizeOfInstructions;
  std::uint16_t maxZones, maxTwilightPoints, maxStorage, maxFunctionDefs, maxInstructionDefs;
  std::uint16_t maxStackElements;
  std::int16_t caretOffset;         // 224
  std::uint16_t fsType;             // 226
  std::uint8_t hdmxkeep;            // 228
  std::uint8_t layoutkeep;          // 229 BASE, GDEF, GPOS, GSUB, JSTF, DSIG, VORG, MATH, COLR, CPAL, meta
  std::uint8_t versioninname;       // 230
  std::uint8_t unicodeplatform;     // 231 glyph data files: Unicode-platform names or cmap subtables
  std::uint16_t usDefaultChar, usBreakChar, usMaxContext;  // 232
  std::uint8_t reserved238[2];      // 238 cleared at the start of every save
  std::uint8_t filekind;            // 240 0 .ttf, 1 .otf
  std::uint8_t cffwriterbyte;       // 241
  std::uint8_t spare242[2];         // 242
  std::uint16_t commonadvance;      // 244 copy of monoadvance in glyph data files
  std::uint8_t featureoption;       // 246
  std::uint8_t spare247;            // 247
  std::uint16_t cutsourceglyphs;    // 248 glyph data files: source glyphs no longer intact
  std::uint16_t spare250[7];        // 250
};
static_assert(sizeof(Tmetrics) == 264 && std::is_trivially_copyable_v<Tmetrics>);
static_assert(offsetof(Tmetrics, hdmxmarker) == 8 && offsetof(Tmetrics, gaspmarkers) == 16 &&
              offsetof(Tmetrics, openedmark) == 28 && offsetof(Tmetrics, symbolfont) == 32 &&
              offsetof(Tmetrics, monospaced) == 36 && offsetof(Tmetrics, fontRevision) == 44 &&
              offsetof(Tmetrics, headflags) == 48 && offsetof(Tmetrics, unitsperem) == 50 &&
              offsetof(Tmetrics, created) == 52 && offsetof(Tmetrics, modified) == 60 &&
              offsetof(Tmetrics, macStyle) == 68 && offsetof(Tmetrics, fontDirectionHint) == 72 &&
              offsetof(Tmetrics, xMin) == 74 && offsetof(Tmetrics, indexToLocFormat) == 82 &&
              offsetof(Tmetrics, ascender) == 86 && offsetof(Tmetrics, caretSlopeRise) == 92 &&
              offsetof(Tmetrics, usWeightClass) == 96 && offsetof(Tmetrics, usFirstCharIndex) == 100 &&
              offsetof(Tmetrics, ySubscriptXSize) == 104 && offsetof(Tmetrics, sFamilyClass) == 124 &&
              offsetof(Tmetrics, panose) == 126 && offsetof(Tmetrics, ulUnicodeRange1) == 136 &&
              offsetof(Tmetrics, achVendID) == 152 && offsetof(Tmetrics, fsSelection) == 156 &&
              offsetof(Tmetrics, sTypoAscender) == 158 && offsetof(Tmetrics, usWinAscent) == 164 &&
              offsetof(Tmetrics, ulCodePageRange1) == 168 && offsetof(Tmetrics, sxHeight) == 176 &&
              offsetof(Tmetrics, os2version) == 180 && offsetof(Tmetrics, italicAngle) == 186 &&
              offsetof(Tmetrics, underlinePosition) == 190 && offsetof(Tmetrics, isFixedPitch) == 194 &&
              offsetof(Tmetrics, maxPoints) == 198 && offsetof(Tmetrics, maxStackElements) == 222 &&
              offsetof(Tmetrics, caretOffset) == 224 && offsetof(Tmetrics, fsType) == 226 &&
              offsetof(Tmetrics, hdmxkeep) == 228 && offsetof(Tmetrics, layoutkeep) == 229 &&
              offsetof(Tmetrics, versioninname) == 230 &&
              offsetof(Tmetrics, unicodeplatform) == 231 && offsetof(Tmetrics, usDefaultChar) == 232 &&
              offsetof(Tmetrics, reserved238) == 238 && offsetof(Tmetrics, filekind) == 240 &&
              offsetof(Tmetrics, cffwriterbyte) == 241 && offsetof(Tmetrics, commonadvance) == 244 &&
              offsetof(Tmetrics, featureoption) == 246 && offsetof(Tmetrics, cutsourceglyphs) == 248 &&
              offsetof(Tmetrics, spare250) == 250);

extern Tmetrics fontInfo;

// ---- PostScript private values --------------------------------------------------------------

// One zone set: entries 1..count of upper and lower edges; zone i's edges share index i.
struct tbluevalue {
  std::int16_t count;
  Arr1<std::int16_t, 13> upper;
  Arr1<std::int16_t, 13> lower;
};
static_assert(sizeof(tbluevalue) == 54);

// Stem snap widths, entries 1..count.
struct tdeltastore {
  std::uint16_t count;
  std::uint16_t spare;
  Arr1<std::int32_t, maxstemsnaps> values;
};
static_assert(sizeof(tdeltastore) == 204);

// Zone sets of psprivate.zones.
enum : int {
  zoneBlueValues = 1,
  zoneOtherBlues = 2,
  zoneFamilyBlues = 3,
  zoneFamilyOtherBlues = 4,
  zoneEditor = 5,  // the editor's alignment zones, at most 12; zone 1 is the baseline zone
  zoneSpare = 6,
};

// psprivate: 768 bytes in machine order, stored whole as a private table of glyph data files.
struct tccdstore {
  std::uint32_t size;               // 0   byte size of the record as stored
  Arr1<tbluevalue, 6> zones;        // 4
  std::int32_t StdHW;               // 328
  std::int32_t StdVW;               // 332
  tdeltastore StemSnapV;            // 336
  tdeltastore StemSnapH;            // 540
  double BlueScale;                 // 744
  std::int32_t BlueShift;           // 752 7 in a cleared record
  std::int32_t BlueFuzz;            // 756 1 in a cleared record
  std::int32_t ForceBold;           // 760
  std::uint8_t tail[4];             // 764 the record's last bytes; whatever the file held
};
static_assert(sizeof(tccdstore) == 768 && std::is_trivially_copyable_v<tccdstore>);
static_assert(offsetof(tccdstore, zones) == 4 && offsetof(tccdstore, StdHW) == 328 &&
              offsetof(tccdstore, StdVW) == 332 && offsetof(tccdstore, StemSnapV) == 336 &&
              offsetof(tccdstore, StemSnapH) == 540 && offsetof(tccdstore, BlueScale) == 744 &&
              offsetof(tccdstore, BlueShift) == 752 && offsetof(tccdstore, BlueFuzz) == 756 &&
              offsetof(tccdstore, ForceBold) == 760 && offsetof(tccdstore, tail) == 764);

extern tccdstore psprivate;

// Clears psprivate as a new or opened font has it: all zero, BlueShift 7, BlueFuzz 1.
void clearpsprivate();

// ---- Whole model ----------------------------------------------------------------------------

// Puts every table this module and the glyph store, hint store and outline records own back as
// at start-up (tests; called from resetallstate).
void resetmodelstate();
