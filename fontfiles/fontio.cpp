/*
 * Opens a font file and saves the open font. openfont copies the user's file into the run folder,
 * reads the copy and moves the head, hhea, OS/2, post and maxp values into fontInfo through
 * unpackfontinfo. savefont compiles the layout tables when asked, derives metrics and style bits
 * in preparemetrics, writes fontInfo back into the table records through packfontinfo and then
 * writes the file. samefields lists the fields both directions share, so reading and writing stay
 * in step. The stage and failcause globals record where an open or a save stopped, and the text
 * functions turn them, and a save's leftout record, into messages.
 */
#include "fontfiles/fontio.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include "fontfiles/cmap.h"
#include "fontfiles/fontglyphs.h"
#include "fontfiles/glyfreader.h"
#include "fontfiles/sfntreader.h"
#include "fontfiles/sfntwriter.h"
#include "model/codemaps.h"
#include "model/encoding.h"
#include "model/glyphnames.h"
#include "model/glyphstore.h"
#include "model/hints.h"
#include "model/kerning.h"
#include "model/names.h"
#include "model/outline.h"
#include "model/runfolder.h"
#include "model/tables.h"

// Numbers the temporary copies; it is raised before each copy, so every copy of a run gets a new
// name.
std::uint16_t tempcounter = 0;
std::string savepath;
// The advance the fixed-pitch glyphs shared when the font was last opened or prepared, or -1 for a
// proportional font; preparemetrics moves exactly the glyphs with this advance to monoadvance.
std::int32_t fixedpitchadvance = -1;

namespace {

// The folder of temporary copies when no run folder is open yet.
constexpr const char *defaulttempfolder = "/tmp";

// Rounds in the current rounding mode; under the default mode ties go to the even neighbour, so
// 2.5 gives 2 and 3.5 gives 4.
std::int32_t nearest(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

// Copies the user's file into a new file of the run folder, created exclusively.
bool copytorunfolder(const std::string &from, const std::string &to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    failcause = from + ": " + std::strerror(errno);
    return false;
  }
  int out = createrunfile(to);
  if (out < 0) {
    failcause = "The temporary copy cannot be made: " + std::string(std::strerror(errno));
    ::close(in);
    return false;
  }
  // Copies in 64 KiB blocks; a read or write interrupted by a signal is retried, and a write that
  // takes no bytes is reported as ENOSPC.
  std::vector<char> block(1 << 16);
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failcause = from + ": " + std::strerror(errno);
      ok = false;
      break;
    }
    if (n == 0) break;
    // A write may take only part of a block, so the loop resumes at the first byte not yet
    // written.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, block.data() + done, std::size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        failcause = "The temporary copy cannot be made: " +
                    std::string(std::strerror(w < 0 ? errno : ENOSPC));
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  ::close(in);
  // A failing close of the copy fails the whole copy, and any failure removes the partial file.
  if (::close(out) != 0) ok = false;
  if (!ok) ::unlink(to.c_str());
  return ok;
}

// The advance most glyphs of a fixed-pitch font share (glyph ID 1, the null glyph, aside);
// the reader's choice when no glyph has an advance.
std::uint16_t commonadvance() {
  std::vector<std::uint16_t> advances;
  advances.reserve(numglyphs);
  for (std::uint32_t id = 0; id < numglyphs; ++id) {
    std::uint16_t a = hmtx.hmetrics[id].advanceWidth.get();
    // Zero advances are left out, so zero-width marks do not count towards the common advance.
    if (id != 1 && a != 0) advances.push_back(a);
  }
  if (advances.empty()) return monoadvance;
  std::sort(advances.begin(), advances.end());
  std::uint16_t best = monoadvance;
  std::size_t bestcount = 0;
  // Counts runs of equal values in the sorted list. A longer run wins, and a tie goes to the
  // current monoadvance or else stays with the smaller value found first. Example: advances 500,
  // 500, 600, 600 give 600 when monoadvance is 600 and 500 when it is 550.
  for (std::size_t i = 0; i < advances.size();) {
    std::size_t j = i;
    while (j < advances.size() && advances[j] == advances[i]) ++j;
    if (j - i > bestcount || (j - i == bestcount && advances[i] == monoadvance)) {
      best = advances[i];
      bestcount = j - i;
    }
    i = j;
  }
  return best;
}

// As many long metrics as the advances need: the trailing glyphs that share the last advance
// need none of their own.
std::uint16_t neededlongmetrics() {
  // Walks back from the end while a glyph's advance equals the one before it. Example: advances
  // 500, 600, 600, 600 give 2; one glyph gives 1, and no glyphs give 0.
  std::uint32_t k = numglyphs;
  while (k > 1 && hmtx.hmetrics[k - 1].advanceWidth.get() == hmtx.hmetrics[k - 2].advanceWidth.get()) --k;
  return static_cast<std::uint16_t>(k);
}

// An OS/2 table of version 4 or later keeps version 4 (as long as version 3, which a TrueType
// save writes otherwise, and 2 for CFF outlines) and its fsSelection bits 7 to 9.
bool keepsos2version4() { return os2Table.version.get() >= 4; }
constexpr std::uint16_t fsselectionversion4 = 0x0380;  // typographic metrics, WWS, oblique

// The first character of the BMP map at 32 or above (0 when none) and the last mapped code;
// 0xFFFF when some code above U+FFFF is mapped, as the field cannot hold it.
void charindexes(std::uint16_t &first, std::uint16_t &last) {
  std::uint32_t v = 0;
  // Scans the ranges in order until one reaches 32: a range spanning 32 gives 32, any other range
  // gives its start. Example: ranges [0,0], [13,13], [32,126] give first = 32; if every range lies
  // below 32, first and last both stay 0.
  for (std::uint32_t s = 1; s <= codeMap.count && v < 32; ++s) {
    std::uint32_t start = codeMap.start[s], end = codeMap.end[s];
    v = (start < 32 && end >= 32) ? 32 : start;
  }
  first = v < 32 ? 0 : static_cast<std::uint16_t>(v);
  last = (first != 0 && codeMap.count > 0) ? codeMap.end[codeMap.count] : 0;
  // Any code of the high map that has a nonzero glyph forces the last index to 0xFFFF.
  for (std::uint32_t s = 1; s <= codeMapHigh.count; ++s)
    if (codeMapHigh.glyph[s] != 0) last = 0xFFFF;
}

// dst := src, a wrapped field (BE, NE) through its value, an array byte for byte.
template <class D, class S>
void copyfield(D &dst, const S &src) {
  // Array fields such as the vendor ID are copied as raw bytes; the static_assert rejects a size
  // mismatch at compile time.
  if constexpr (std::is_array_v<D>) {
    static_assert(sizeof dst == sizeof src);
    std::memcpy(dst, src, sizeof dst);
  } else {
    dst = src;
  }
}

// The values fontInfo holds as head, hhea, OS/2 and post have them: the reader copies each in
// (unpackfontinfo) and a save copies it back out (packfontinfo), so a field added here goes
// both ways. copy(table field, fontInfo field). What either direction works out for itself
// (versions, flags, code ranges, character indexes, pitch) stays with that direction.
template <class Copy>
void samefields(Copy copy) {
  // The two callers' lambdas swap which side is the source, so each pair must name the table field
  // first and the fontInfo field second.
  Tmetrics &f = fontInfo;
  Ttablehead &h = headTable;
  Ttablehhea &hh = hheaTable;
  Ttableos2 &o = os2Table;
  Ttablepost &p = postTable;

  copy(h.fontRevision, f.fontRevision);
  copy(h.unitsPerEm, f.unitsperem);
  copy(h.created, f.created);
  copy(h.modified, f.modified);
  copy(h.macStyle, f.macStyle);
  copy(h.fontDirectionHint, f.fontDirectionHint);

  copy(hh.ascender, f.ascender);
  copy(hh.descender, f.descender);
  copy(hh.lineGap, f.lineGap);
  copy(hh.caretSlopeRise, f.caretSlopeRise);
  copy(hh.caretSlopeRun, f.caretSlopeRun);
  copy(hh.caretOffset, f.caretOffset);

  copy(o.usWeightClass, f.usWeightClass);
  copy(o.usWidthClass, f.usWidthClass);
  copy(o.fsType, f.fsType);
  copy(o.ySubscriptXSize, f.ySubscriptXSize);
  copy(o.ySubscriptYSize, f.ySubscriptYSize);
  copy(o.ySubscriptXOffset, f.ySubscriptXOffset);
  copy(o.ySubscriptYOffset, f.ySubscriptYOffset);
  copy(o.ySuperscriptXSize, f.ySuperscriptXSize);
  copy(o.ySuperscriptYSize, f.ySuperscriptYSize);
  copy(o.ySuperscriptXOffset, f.ySuperscriptXOffset);
  copy(o.ySuperscriptYOffset, f.ySuperscriptYOffset);
  copy(o.yStrikeoutSize, f.yStrikeoutSize);
  copy(o.yStrikeoutPosition, f.yStrikeoutPosition);
  copy(o.sFamilyClass, f.sFamilyClass);
  copy(o.panose, f.panose);
  copy(o.achVendID, f.achVendID);
  copy(o.fsSelection, f.fsSelection);
  copy(o.sTypoAscender, f.sTypoAscender);
  copy(o.sTypoDescender, f.sTypoDescender);
  copy(o.sTypoLineGap, f.sTypoLineGap);
  copy(o.usWinAscent, f.usWinAscent);
  copy(o.usWinDescent, f.usWinDescent);
  copy(o.sxHeight, f.sxHeight);
  copy(o.sCapHeight, f.sCapHeight);
  copy(o.usDefaultChar, f.usDefaultChar);
  copy(o.usBreakChar, f.usBreakChar);

  copy(p.italicAngle, f.italicAngle);
  copy(p.underlinePosition, f.underlinePosition);
  copy(p.underlineThickness, f.underlineThickness);
}

}  // namespace

void clearfontrecords() {
  // Zeroes the table records a read fills and clears the hints, so a read starts from empty
  // records.
  zerobytes(os2Table);
  zerobytes(postTable);
  zerobytes(maxpTable);
  zerobytes(headTable);
  zerobytes(hheaTable);
  zerobytes(gaspTable);
  clearhints();
}

bool copysourcefile(const std::string &path, const char *extension) {
  // The counter rises even when the copy then fails, so the next attempt gets a new name.
  ++tempcounter;
  // Without a run folder one is opened in /tmp; if that fails too, the copy is refused with its
  // own message.
  if (runfolder().empty()) openrunfolder(defaulttempfolder);
  if (runfolder().empty()) {
    failcause = "No temporary folder can be made in " + std::string(defaulttempfolder) + ".";
    return false;
  }
  // The name is tmp, the counter, the run tag and the extension, inside the run folder.
  sourcefile = tidypath(runfolder() + "/tmp" + std::to_string(tempcounter) + runtag + extension);
  return copytorunfolder(path, sourcefile);
}

std::int16_t scalefrom2048(std::int16_t v) {
  // Computes em × v / 2048, rounded. Example: 1972 at 1,000 units per em gives 962.89, so 963; at
  // 2,048 units the value is returned unchanged.
  std::uint32_t em = fontInfo.unitsperem;
  if (em == 2048) return v;
  return static_cast<std::int16_t>(nearest(double(em) * double(v) / 2048.0));
}

std::int16_t italictenths(std::int32_t angle) {
  // The angle is 16.16 fixed point: h is the signed integer part, and l is the fraction, turned
  // into ten-thousandths by dividing by 6.5536 (65536 / 10000). The result is the angle in tenths
  // plus 0.5, rounded: 11.25 degrees (0x000B4000) gives h = 11, t = 2500 and 112.5 + 0.5 = 113.
  auto h = static_cast<std::int16_t>(static_cast<std::uint32_t>(angle) >> 16);
  std::uint16_t l = static_cast<std::uint16_t>(static_cast<std::uint32_t>(angle) & 0xFFFF);
  std::int32_t t = nearest(double(l) / 6.5536);
  return static_cast<std::int16_t>(nearest((double(h) + double(t) / 10000.0) * 10.0 + 0.5));
}

void unpackfontinfo() {
  samefields([](const auto &table, auto &info) { copyfield(info, table); });

  // The fields below go one way only, from table to fontInfo; packfontinfo works out its own
  // values for them.
  Tmetrics &f = fontInfo;
  const Ttablehead &h = headTable;
  f.headflags = h.flags;
  f.lowestRecPPEM = h.lowestRecPPEM;
  f.xMin = h.xMin;
  f.yMin = h.yMin;
  f.xMax = h.xMax;
  f.yMax = h.yMax;
  f.indexToLocFormat = h.indexToLocFormat;
  f.glyphDataFormat = h.glyphDataFormat;

  const Ttableos2 &o = os2Table;
  f.os2version = o.version;
  f.ulUnicodeRange1 = o.ulUnicodeRange1;
  f.ulUnicodeRange2 = o.ulUnicodeRange2;
  f.ulUnicodeRange3 = o.ulUnicodeRange3;
  f.ulUnicodeRange4 = o.ulUnicodeRange4;
  f.usFirstCharIndex = o.usFirstCharIndex;
  f.usLastCharIndex = o.usLastCharIndex;
  f.ulCodePageRange1 = o.ulCodePageRange1;
  f.ulCodePageRange2 = o.ulCodePageRange2;
  f.usMaxContext = o.usMaxContext;

  f.isFixedPitch = postTable.isFixedPitch.get();

  const Ttablemaxp &m = maxpTable;
  f.maxPoints = m.maxPoints;
  f.maxContours = m.maxContours;
  f.maxCompositePoints = m.maxCompositePoints;
  f.maxCompositeContours = m.maxCompositeContours;
  f.maxZones = m.maxZones;
  f.maxTwilightPoints = m.maxTwilightPoints;
  f.maxStorage = m.maxStorage;
  f.maxFunctionDefs = m.maxFunctionDefs;
  f.maxInstructionDefs = m.maxInstructionDefs;
  f.maxStackElements = m.maxStackElements;
  f.maxSizeOfInstructions = m.maxSizeOfInstructions;
  f.maxComponentElements = m.maxComponentElements;
  f.maxComponentDepth = m.maxComponentDepth;

  // checkSumAdjustment is computed over a whole font file, so the value read is cleared rather
  // than kept.
  headTable.checkSumAdjustment = 0;
}

void packfontinfo() {
  samefields([](auto &table, const auto &info) { copyfield(table, info); });

  const Tmetrics &f = fontInfo;
  const bool cff = saveascff != 0;

  Ttablehead &h = headTable;
  h.version = 0x00010000;
  // A CFF save writes 3 as the lowest recommended PPEM; a TrueType save writes fontInfo's value.
  h.lowestRecPPEM = cff ? std::uint16_t(3) : f.lowestRecPPEM;
  std::uint16_t flags = f.headflags;
  // Head flag bits 0x0014 are dropped unless hinting is kept whole. Bit 0x0010 is then set when
  // hdmx is kept whole, and because this test comes second it decides that bit.
  if (f.tableKeepFlags[keephinting] != keepall) flags = static_cast<std::uint16_t>(flags & ~0x0014u);
  if (f.hdmxkeep == keepall) flags = static_cast<std::uint16_t>(flags | 0x0010u);
  h.flags = flags;

  // The depth is 0 without composite contours and at least 1 with them, before the maximum below
  // is taken.
  std::uint16_t depth = f.maxComponentDepth;
  if (maxpTable.maxCompositeContours.get() == 0)
    depth = 0;
  else if (depth == 0)
    depth = 1;
  // Never less than the nesting the glyphs have (worked out by recomputefontmetrics): readers
  // refuse or repair a font whose composites nest deeper than its maxp says.
  maxpTable.maxComponentDepth = std::max(depth, maxpTable.maxComponentDepth.get());

  Ttableos2 &o = os2Table;
  // Example: an OS/2 record read at version 5 is written as 4, while one read at version 0 or 3 is
  // written as 2 for CFF and 3 for TrueType.
  o.version = keepsos2version4() ? 4 : cff ? 2 : 3;
  // usMaxContext is written only when the layout tables are kept whole; otherwise it is 0.
  o.usMaxContext = f.layoutkeep == keepall ? f.usMaxContext : std::uint16_t(0);

  std::uint32_t unicode1 = f.ulUnicodeRange1, unicode2 = f.ulUnicodeRange2;
  std::uint32_t page1 = f.ulCodePageRange1, page2 = f.ulCodePageRange2;
  if (f.symbolfont) {
    unicode2 |= 1u << 28;  // Private Use Area
    page1 = 0x80000000u;
    page2 = 0;
  }
  // Each of the next three steps starts again from fontInfo's own range rather than from the value
  // worked out before it, so a later step replaces an earlier one. The two bit-0 steps tie code
  // page bit 0 and Unicode range bit 0 together in both directions.
  if (cff) page1 = f.ulCodePageRange1 & 0x7FE5FFFFu;
  if (unicode1 & 1u) page1 = f.ulCodePageRange1 | 1u;
  if (page1 & 1u) unicode1 = f.ulUnicodeRange1 | 1u;
  // Bit 31 says "symbol font" exactly when the save writes a (3,0) map (buildcmaprecords), which
  // the adjustments above would otherwise lose or leave standing.
  if (f.symbolfont)
    page1 |= 0x80000000u;
  else
    page1 &= ~0x80000000u;
  o.ulUnicodeRange1 = unicode1;
  o.ulUnicodeRange2 = unicode2;
  o.ulUnicodeRange3 = f.ulUnicodeRange3;
  o.ulUnicodeRange4 = f.ulUnicodeRange4;
  o.ulCodePageRange1 = page1;
  o.ulCodePageRange2 = page2;

  std::uint16_t first, last;
  charindexes(first, last);
  // A symbol font's first index is U+F020, the code savefont maps to the space glyph.
  if (f.symbolfont) first = 0xF020;
  o.usFirstCharIndex = first;
  o.usLastCharIndex = last;

  Ttablepost &p = postTable;
  // The post version is 3 for CFF and 2 for TrueType.
  p.version = cff ? 0x00030000u : 0x00020000u;
  p.isFixedPitch = f.isFixedPitch.get() << 16;
}

bool openfont(const std::string &path, std::uint16_t fontnumber) {
  stage = readingdirectory;
  failcause.clear();
  // State that the read does not overwrite is reset before the copy, so even a failed open leaves
  // no feature files, glyph headers, PostScript names or kerning pairs from the previous font.
  fontInfo.featureoption = 0;
  if (layoutcompiler.clearfeaturefiles) layoutcompiler.clearfeaturefiles();
  zerobytes(glyphHeaders);
  clearpsnames();
  codeMap.count = 1;
  codemapedited(codeMap);
  nkernpairs = 0;

  // The read works on the copy in the run folder, never on the user's file; a failed copy ends the
  // open with stage copyfailed.
  if (!copysourcefile(path, ".ttf")) {
    stage = copyfailed;
    return false;
  }

  openoverflow = 0;
  zerobytes(fontInfo);
  clearpsprivate();
  fontInfo.cffwriterbyte = 3;
  clearfontrecords();

  bool result;
  // An exception from the reader ends the open here: the glyphs read so far still count as intact,
  // and the stage is offset by stageexception for openfailuretext.
  try {
    result = readfontfile(sourcefile, fontnumber);
  } catch (const std::exception &) {
    intactglyphs = sourceglyphcount();
    stage += stageexception;
    return false;
  }

  intactglyphs = sourceglyphcount();
  // Every record is as the file gave it until something changes it.
  markrecordsunchanged();
  // A version 0 OS/2 record with no code pages set gets code page bit 0, so the font has some code
  // page to save.
  if (os2Table.version.get() == 0 && os2Table.ulCodePageRange1.get() == 0 && os2Table.ulCodePageRange2.get() == 0)
    os2Table.ulCodePageRange1 = 1;  // Latin 1
  unpackfontinfo();

  // A fixed-pitch font starts with at most 3 long metrics until preparemetrics works out how many
  // it needs. Example: 200 glyphs give nhmetrics 3 and nextralsb 197.
  if (fontInfo.isFixedPitch.get() != 0) {
    fontInfo.monospaced = -1;
    monoadvance = commonadvance();
    fixedpitchadvance = monoadvance;
    nhmetrics = std::min<std::uint16_t>(3, numglyphs);
  } else {
    fontInfo.monospaced = 0;
    fixedpitchadvance = -1;
    nhmetrics = numglyphs;
  }
  nextralsb = static_cast<std::uint16_t>(numglyphs - nhmetrics);
  // With the metrics in place, the composites a record cannot hold become contours.
  if (result) keepwidecomposites();

  decidesymbolfont();

  // The bold (0x20) and italic (0x01) bits of fsSelection are added to macStyle; no bit is cleared
  // here.
  if (fontInfo.fsSelection & 0x0020) fontInfo.macStyle |= 0x0001;
  if (fontInfo.fsSelection & 0x0001) fontInfo.macStyle |= 0x0002;

  // A zero x-height or cap height is taken from the top of the glyph mapped to 'x' (U+0078) or 'H'
  // (U+0048). Glyph ID 0, or an ID at or beyond the glyph count, counts as unmapped.
  if (fontInfo.sxHeight == 0) {
    std::uint16_t g = glyphforcode(0x78);
    if (g != 0 && g < numglyphs) fontInfo.sxHeight = glyphentry(g).glyf.yMax.get();
  }
  if (fontInfo.sCapHeight == 0) {
    std::uint16_t g = glyphforcode(0x48);
    if (g != 0 && g < numglyphs) fontInfo.sCapHeight = glyphentry(g).glyf.yMax.get();
  }
  return result;
}

void newfont(std::uint16_t unitsperem) {
  openoverflow = 0;
  clearpsnames();
  clearkernpairs();
  zerobytes(sourceoffsettable);
  zerobytes(os2Table);
  zerobytes(postTable);
  zerobytes(maxpTable);
  zerobytes(headTable);
  zerobytes(hheaTable);
  zerobytes(fontInfo);
  clearpsprivate();
  zerobytes(glyphHeaders);
  clearhints();
  clearfontnames();
  clearkeptnames();
  variationsequences.clear();
  if (layoutcompiler.clearfeaturefiles) layoutcompiler.clearfeaturefiles();
  fontInfo.featureoption = 0;
  intactglyphs = 0;
  fixedpitchadvance = -1;

  Tmetrics &f = fontInfo;
  f.fontRevision = 0x00010000;
  f.headflags = 1;
  f.unitsperem = unitsperem;
  f.symbolfont = 0;
  f.macStyle = 0;
  f.lowestRecPPEM = unitsperem == 1000 ? 3 : 8;
  f.fontDirectionHint = 0;
  // Defaults are given for 2,048 units per em and scaled: at 1,000 units the ascender 1972 becomes
  // 963 and the descender -483 becomes -236.
  f.ascender = scalefrom2048(1972);
  f.descender = scalefrom2048(-483);
  f.lineGap = 0;
  f.caretSlopeRise = 1;
  f.caretSlopeRun = 0;
  f.usWeightClass = 400;
  f.usWidthClass = 5;
  f.ySubscriptXSize = scalefrom2048(1351);
  f.ySubscriptYSize = scalefrom2048(1351);
  f.ySubscriptXOffset = 0;
  f.ySubscriptYOffset = scalefrom2048(220);
  f.ySuperscriptXSize = scalefrom2048(1351);
  f.ySuperscriptYSize = scalefrom2048(1351);
  f.ySuperscriptXOffset = 0;
  f.ySuperscriptYOffset = scalefrom2048(565);
  f.yStrikeoutSize = scalefrom2048(100);
  f.yStrikeoutPosition = scalefrom2048(500);
  f.sFamilyClass = 0;
  f.ulUnicodeRange1 = 1;
  f.ulUnicodeRange2 = f.ulUnicodeRange3 = f.ulUnicodeRange4 = 0;
  std::memcpy(f.achVendID, "    ", 4);
  f.fsSelection = 0;
  f.sTypoAscender = scalefrom2048(1556);
  f.sTypoDescender = scalefrom2048(-492);
  f.sTypoLineGap = 0;
  f.usWinAscent = static_cast<std::uint16_t>(scalefrom2048(1972));
  f.usWinDescent = static_cast<std::uint16_t>(scalefrom2048(483));
  f.ulCodePageRange1 = 1;
  f.ulCodePageRange2 = 0;
  f.sxHeight = scalefrom2048(1008);
  f.sCapHeight = scalefrom2048(1455);
  f.italicAngle = 0;
  f.underlinePosition = scalefrom2048(-221);
  f.underlineThickness = scalefrom2048(109);
  f.isFixedPitch = 0;
  f.maxZones = f.maxTwilightPoints = f.maxStorage = f.maxFunctionDefs = f.maxInstructionDefs = 0;
  f.maxStackElements = 0;
  f.maxComponentDepth = 1;

  clearcodemap();
  resetcodemap();
  zerobytes(hmtx);
  // The glyph store is opened for this run before any glyph is appended to it.
  newglyphstore(runtag);
  clearnodes(outline);

  // appendemptyglyph adds at ID numglyphs, so the count is raised after each call, giving empty
  // glyphs with IDs 0 to 3.
  numglyphs = 0;
  for (int i = 0; i < 4; ++i) {
    appendemptyglyph();
    ++numglyphs;
  }
  // Advances from 2,048-unit values: at 1,000 units, 1240, 0, 600 and 600 become 605, 0, 293 and
  // 293.
  const std::int16_t advances[4] = {scalefrom2048(1240), 0, scalefrom2048(600), scalefrom2048(600)};
  for (std::uint32_t id = 0; id < 4; ++id) {
    hmtx.hmetrics[id].advanceWidth = static_cast<std::uint16_t>(advances[id]);
    hmtx.hmetrics[id].lsb = 0;
  }
  nhmetrics = numglyphs;
  nextralsb = 0;

  assigncode(3, 32);
  assigncode(2, 13);
  assigncode(2, 9);
  assigncode(1, 0);
  assigncode(1, 29);
  assigncode(1, 8);

  zerobytes(gaspTable);
}

void setglyphcount(std::uint16_t n) {
  // Only shrinks the font: a count above the current one changes nothing.
  if (n > numglyphs) return;
  truncatestore(n);
  // The code maps keep IDs up to n - 1, the last glyph kept; n = 0 passes -1.
  truncatecodemaps(std::int32_t(n) - 1);
  // A glyph appended later takes a cut glyph's ID, not its sequences.
  truncatevariationsequences(n);
  numglyphs = n;
  // The source's glyph count stays: the copies of tables that refer to glyph IDs test it
  // together with the glyphs still intact.
  intactglyphs = std::min(intactglyphs, n);
  // Directory entries from n to the last slot are zeroed, so a glyph appended later starts from a
  // clear entry.
  for (std::uint32_t id = n; id < maxglyphs; ++id) zerobytes(glyphentry(id));
  fontInfo.tableKeepFlags[keepbitmaps] = 0;
}

void preparemetrics(bool automaticvertical, bool automaticclassification) {
  Tmetrics &f = fontInfo;
  if (f.monospaced) {
    f.isFixedPitch = 1;
    // The common advance goes to every glyph that has it (all of them, in a font that has only
    // just been made fixed-pitch); zero-width marks and wider glyphs keep theirs. Glyph ID 1,
    // the null glyph, always keeps its own.
    for (std::uint32_t id = 0; id < numglyphs; ++id) {
      if (id == 1) continue;
      TlongHorMetric &m = hmtx.hmetrics[id];
      // Example: with fixedpitchadvance 600 and monoadvance 500, glyphs at 600 move to 500, while
      // a mark at 0 and a glyph at 1200 keep their advances.
      if (fixedpitchadvance < 0 || m.advanceWidth.get() == fixedpitchadvance) m.advanceWidth = monoadvance;
    }
    fixedpitchadvance = monoadvance;
    // The count is at least 3 long metrics (fewer when there are fewer glyphs), and more when the
    // advances need them.
    nhmetrics = std::max(neededlongmetrics(), std::min<std::uint16_t>(3, numglyphs));
  } else {
    f.isFixedPitch = 0;
    fixedpitchadvance = -1;
    nhmetrics = numglyphs;
  }
  nextralsb = static_cast<std::uint16_t>(numglyphs - nhmetrics);

  if (automaticvertical) {
    // Typo and hhea metrics come from the em and the win values: ascender = em - |winDescent|,
    // descender = -|winDescent|, line gap = winAscent + |winDescent| - em. Example: em 2048 with
    // win values 1972 and 483 gives 1565, -483 and 407.
    std::int32_t u = f.unitsperem;
    std::int32_t d = std::abs(std::int32_t(static_cast<std::int16_t>(f.usWinDescent)));
    f.sTypoAscender = static_cast<std::int16_t>(u - d);
    f.sTypoDescender = static_cast<std::int16_t>(-d);
    f.sTypoLineGap = static_cast<std::int16_t>(std::int32_t(f.usWinAscent) + d - u);
    f.ascender = f.sTypoAscender;
    f.descender = f.sTypoDescender;
    f.lineGap = f.sTypoLineGap;
    // The factors are newfont's 2,048-unit defaults as fractions of the em: 1351, 220 and 565 over
    // 2048.
    auto scaled = [u](double factor) { return static_cast<std::int16_t>(nearest(u * factor)); };
    f.ySubscriptXSize = f.ySubscriptYSize = f.ySuperscriptXSize = f.ySuperscriptYSize = scaled(0.65966796875);
    f.ySubscriptXOffset = f.ySuperscriptXOffset = 0;
    f.ySubscriptYOffset = scaled(0.107421875);
    f.ySuperscriptYOffset = scaled(0.27587890625);
    // Strikeout size and position come from the x-height: 1008 gives a size of 101 and a position
    // of 420.
    f.yStrikeoutSize = static_cast<std::int16_t>(nearest(f.sxHeight / 10.0));
    f.yStrikeoutPosition = static_cast<std::int16_t>(nearest(f.sxHeight / 2.4));
    f.lowestRecPPEM = 8;
    f.fontDirectionHint = 0;
    f.caretOffset = 0;
    caretslope(italictenths(f.italicAngle.get()), f.caretSlopeRise, f.caretSlopeRun);
  }

  Tpanose &p = f.panose;
  // A symbol font gets PANOSE family 5 with weight and contrast 1; a non-symbol font left at
  // family 5 is moved to family 2.
  if (f.symbolfont) {
    p.bFamilyType = 5;
    p.bWeight = 1;
    p.bContrast = 1;
  } else if (p.bFamilyType == 5) {
    p.bFamilyType = 2;
  }

  if (automaticclassification) {
    if (f.monospaced) {
      // A monospaced font gets proportion 3 in families 3 and 5 and 9 otherwise.
      p.bProportion = (p.bFamilyType == 3 || p.bFamilyType == 5) ? 3 : 9;
    } else {
      std::uint16_t w = f.usWidthClass;
      // Proportion by width class: below 3 gives 8, 3 to 4 gives 6, 5 gives 4, 6 to 7 gives 5, and
      // above 7 gives 7.
      p.bProportion = w < 3 ? 8 : w <= 4 ? 6 : w == 5 ? 4 : w <= 7 ? 5 : 7;
    }
    if (f.italicAngle.get() != 0) p.bLetterform = 9;
    if (f.symbolfont) p.bFamilyType = 5;
    // The high byte of sFamilyClass is tested: class 10 sets family 3, and class 8 sets serif
    // style 11.
    std::uint8_t familyclass = static_cast<std::uint8_t>(static_cast<std::uint16_t>(f.sFamilyClass) >> 8);
    if (familyclass == 10) p.bFamilyType = 3;
    if (familyclass == 8) p.bSerifStyle = 11;
    // Weight is round((weight class + 100) / 100), so 400 gives 5 and 700 gives 8; a result
    // outside 2 to 11 gives 0.
    std::int32_t weight = nearest((double(f.usWeightClass) + 100.0) / 100.0);
    p.bWeight = (weight < 2 || weight > 11) ? 0 : static_cast<std::uint8_t>(weight);
    // Runs only when both heights are positive, or bXHeight is left alone. Example: 1008 / 1455 ≈
    // 0.69 gives 4; a ratio below 0.5 gives 2, and anything else gives 3.
    if (f.sxHeight > 0 && f.sCapHeight > 0) {
      double r = double(f.sxHeight) / double(f.sCapHeight);
      p.bXHeight = r < 0.5 ? 2 : r > 0.66 ? 4 : 3;
    }
  }

  // The style bits are rebuilt. macStyle keeps only 0x0013 and fsSelection only 0x001E (plus the
  // version-4 bits when they are kept), so the width, underscore, outline, bold, italic and
  // regular bits come only from the steps below and no stale bit survives.
  f.macStyle &= 0x0013;
  f.fsSelection &= keepsos2version4() ? 0x001E | fsselectionversion4 : 0x001E;
  if (f.fsSelection & 0x0002) f.macStyle |= 0x0004;  // underscore
  if (f.fsSelection & 0x0008) f.macStyle |= 0x0008;  // outlined
  if (f.usWidthClass < 4) f.macStyle |= 0x0020;      // condensed
  if (f.usWidthClass > 6) f.macStyle |= 0x0040;      // extended
  if (f.macStyle & 0x0001) f.fsSelection |= 0x0020;  // bold
  if (f.macStyle & 0x0002) f.fsSelection |= 0x0001;  // italic
  // The regular bit is set only for a font that is neither bold nor italic, has width class 5 and
  // has weight class 400.
  if (!(f.macStyle & 0x0003) && f.usWidthClass == 5 && f.usWeightClass == 400) f.fsSelection |= 0x0040;
}

Tsaveresult savefont(const std::string &path, bool automaticvertical, bool automaticclassification) {
  fontInfo.reserved238[0] = fontInfo.reserved238[1] = 0;
  stage = savingfile;
  failcause.clear();
  leftout = Tleftout{};
  // numglyphs is restored from this copy at the end, whatever the writers do with it.
  const std::uint16_t glyphs = numglyphs;

  if (layoutcompiler.resetcounters) layoutcompiler.resetcounters();
  // Layout tables are compiled only when the font asks for them and its layout keep flags include
  // keepwrite; with no compiler the save fails at stage writinggdef.
  if (fontInfo.featureoption != 0 && (fontInfo.layoutkeep & keepwrite)) {
    // The font asks for its layout tables to be compiled: without the compiler they cannot be.
    if (!layoutcompileravailable()) {
      stage = writinggdef;
      return Tsaveresult::failed;
    }
    if (layoutcompiler.hasfeaturefiles()) {
      // The compile's result becomes the stage. Both tables are renumbered before the check, and a
      // positive result ends the save as declined unless the compiler's continueaftererrors agrees
      // to go on.
      stage = layoutcompiler.compilefeatures(numglyphs);
      layoutcompiler.renumberlookupglyphs(1);
      layoutcompiler.renumberlookupglyphs(2);
      if (stage > 0 && !layoutcompiler.continueaftererrors()) return Tsaveresult::declined;
      if (layoutcompiler.hasgdefclasses()) layoutcompiler.renumberclasses();
    }
  }

  // Whether the font is a symbol font comes from code page bit 31; -1 means it is.
  fontInfo.symbolfont = (fontInfo.ulCodePageRange1 & 0x80000000u) ? -1 : 0;
  // A symbol font with no glyph at U+F020 gets the space glyph mapped there, when space has a
  // glyph.
  if (fontInfo.symbolfont && glyphforcode(0xF020) == 0) {
    std::uint16_t space = glyphforcode(32);
    if (space != 0) assigncode(space, 0xF020);
  }
  // A break character of U+F020 is cleared first, so it follows the font's current symbol state:
  // 0xF020 for a symbol font, 32 otherwise.
  if (fontInfo.usBreakChar == 0xF020) fontInfo.usBreakChar = 0;
  if (fontInfo.usBreakChar == 0) fontInfo.usBreakChar = fontInfo.symbolfont ? 0xF020 : 32;

  buildnamerecords();
  preparemetrics(automaticvertical, automaticclassification);

  // The name records just built are what the name table gets.
  openoverflow = 0;
  fontInfo.openedmark = 1;
  savepath = path;
  bool ok = true;
  try {
    // An .otf's glyph boxes, and with them its bearings and the font's extents, are those its
    // charstrings draw, known once they are encoded.
    cffglyphboxes.clear();
    if (saveascff && cffprepare) {
      stage = writingcopies;
      ok = cffprepare();
    }
    if (ok) {
      stage = savingfile;
      // recomputefontmetrics runs before packfontinfo, which reads the composite counts it leaves
      // in maxp.
      recomputefontmetrics();
      packfontinfo();
      ok = writefontfile(path);
    }
  } catch (const std::exception &e) {
    // An earlier, more specific failcause is kept; otherwise the exception's text is used,
    // prefixed with the glyph when the stage names one.
    if (failcause.empty())
      failcause = (stageglyphid(stage) >= 0
                       ? "Glyph " + std::to_string(stageglyphid(stage)) + " could not be written: "
                       : std::string()) +
                  e.what();
    ok = false;
  }
  // The boxes are cleared and the glyph count restored on every path, whether or not the file was
  // written.
  cffglyphboxes.clear();
  numglyphs = glyphs;
  return ok ? Tsaveresult::written : Tsaveresult::failed;
}

std::string openfailuretext() {
  // A recorded cause comes first; otherwise the stage names the part of the file that failed.
  if (!failcause.empty()) return failcause;
  return "The file is damaged where its " + stagewords(stage) + " should be.";
}

std::string savefailuretext() {
  if (!failcause.empty()) return failcause;
  if (stageglyphid(stage) >= 0)
    return "Glyph " + std::to_string(stageglyphid(stage)) + " could not be written.";
  return "The save stopped while writing the " + savestagewords(stage) + ".";
}

namespace {

// The tags as a list: "A, B and C".
std::string taglist(const std::vector<std::string> &tags) {
  // Example: {"A"} gives "A", {"A", "B", "C"} gives "A, B and C", and an empty list gives an empty
  // text.
  std::string t;
  for (std::size_t i = 0; i < tags.size(); ++i)
    t += (i == 0 ? "" : i + 1 == tags.size() ? " and " : ", ") + tags[i];
  return t;
}

}  // namespace

std::string savenoticetext() {
  const Tleftout &l = leftout;
  // "the table X" or "the tables X and Y", and the verb that goes with it.
  auto tables = [](const std::vector<std::string> &tags) {
    return (tags.size() == 1 ? "table " : "tables ") + taglist(tags);
  };
  auto verb = [](const std::vector<std::string> &tags, const char *one, const char *many) {
    return std::string(tags.size() == 1 ? one : many);
  };
  // One sentence per kind of table or record the save left out; the text is empty when nothing was
  // left out.
  std::vector<std::string> lines;
  if (!l.glyphschanged.empty())
    lines.push_back("Glyphs were added or removed since the font was opened: its " +
                    tables(l.glyphschanged) + ", which " +
                    verb(l.glyphschanged, "refers", "refer") + " to glyphs by number, " +
                    verb(l.glyphschanged, "was", "were") + " left out.");
  if (!l.unknownglyphs.empty())
    lines.push_back("Glyphs were added or removed since the font was opened: its " +
                    tables(l.unknownglyphs) + ", which the editor does not know and which may " +
                    "refer to glyphs by number, " + verb(l.unknownglyphs, "was", "were") +
                    " left out.");
  // Those that serve one table, each group with the table it serves.
  std::vector<std::string> served;
  // Served tables are grouped in the order they first appear, each with every tag that serves it.
  for (const Tservingtable &s : l.serving)
    if (std::find(served.begin(), served.end(), s.served) == served.end())
      served.push_back(s.served);
  for (const std::string &table : served) {
    std::vector<std::string> tags;
    for (const Tservingtable &s : l.serving)
      if (s.served == table) tags.push_back(s.tag);
    lines.push_back("The " + tables(tags) + " of the font opened " + verb(tags, "serves", "serve") +
                    " only its table " + table + ", which was left out, and " +
                    verb(tags, "was", "were") + " left out with it.");
  }
  if (l.kernlost) {
    // The kinds the kern table was written without, as it held them.
    static const struct {
      std::uint16_t kind;
      const char *words;
    } kinds[] = {{kernkindclasses, "class kerning"},
                 {kernkindstate, "state-table kerning"},
                 {kernkindvertical, "vertical kerning"},
                 {kernkindcrossstream, "cross-stream kerning"},
                 {kernkindminimum, "minimum kerning values"},
                 {kernkindvariation, "variation kerning"},
                 {kernkindunknown, "kerning of kinds the editor does not read"},
                 {kernkindoverflow, "kerning pairs beyond the first 65,535"}};
    std::vector<std::string> lost;
    // Each set bit of kernlost adds its words, in the order of the table above.
    for (const auto &k : kinds)
      if (l.kernlost & k.kind) lost.emplace_back(k.words);
    lines.push_back("The " + taglist(lost) + " of the font opened (in its kern table) " +
                    (lost.size() == 1 ? "was" : "were") + " left out: " +
                    (l.file == Tsavedfile::glyphdata
                         ? "a glyph data file keeps kerning pairs only."
                         : "its kerning pairs or its glyphs changed since.") +
                    (nkernpairs > 0 ? " Its kerning pairs are saved." : ""));
  }
  if (l.palettes)
    lines.push_back(
        "The table CPAL of the font opened holds the palettes of its COLR table and "
        "was left out with it.");
  if (!l.instructions.empty())
    lines.push_back("The " + tables(l.instructions) + " of the font opened " +
                    verb(l.instructions, "serves", "serve") +
                    " TrueType instructions, which the file saved does not have, and " +
                    verb(l.instructions, "was", "were") + " left out.");
  if (!l.rewritten.empty())
    lines.push_back("The " + tables(l.rewritten) + " of the font opened " +
                    verb(l.rewritten, "describes", "describe") +
                    " outlines or metrics the editor rewrites and " +
                    verb(l.rewritten, "was", "were") + " left out.");
  if (!l.directoryfull.empty())
    lines.push_back(std::string(l.file == Tsavedfile::glyphdata
                                    ? "A glyph data file holds at most 50 tables: the "
                                    : "The editor writes at most 50 tables to a font file: the ") +
                    tables(l.directoryfull) + " of the font opened " +
                    verb(l.directoryfull, "was", "were") + " left out.");
  if (!l.notcarried.empty())
    lines.push_back("A glyph data file does not carry the " + tables(l.notcarried) +
                    " of the font opened: " + verb(l.notcarried, "it was", "they were") +
                    " left out.");
  if (!l.unreadable.empty())
    lines.push_back("The " + tables(l.unreadable) + " of the font opened " +
                    verb(l.unreadable, "lies", "lie") + " beyond the end of its file and " +
                    verb(l.unreadable, "was", "were") + " left out.");
  // "N name records ... (name ID 3)" or "(name IDs 1, 3 and 256)": one count per record, each ID
  // once, the first ten shown.
  auto records = [](const std::vector<std::uint16_t> &names, const std::string &which) {
    // The count covers every record, duplicates included, while the IDs are sorted and shown once
    // each. Example: IDs 3, 1, 3 give "3 name records … (name IDs 1 and 3) were left out."
    std::vector<std::uint16_t> ids = names;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < ids.size() && i < 10; ++i) shown.push_back(std::to_string(ids[i]));
    if (ids.size() > 10) shown.push_back("more");
    return std::to_string(names.size()) + " name " + (names.size() == 1 ? "record" : "records") +
           which + " (name " + (ids.size() == 1 ? "ID " : "IDs ") + taglist(shown) + ") " +
           (names.size() == 1 ? "was" : "were") + " left out.";
  };
  const std::string limits = "A name table holds at most " + std::to_string(maxnamerecords) +
                             " records and 65535 bytes of text: ";
  if (!l.names.empty()) lines.push_back(limits + records(l.names, " of the font opened"));
  if (!l.namesadded.empty())
    lines.push_back(limits + records(l.namesadded, " the save would have added to the font's"));
  if (!l.namestagged.empty())
    lines.push_back("A glyph data file holds no language tags of a name table: " +
                    records(l.namestagged, " of the font opened in tagged languages"));
  if (l.layoutnames)
    lines.push_back("The " + std::string(l.layoutnames == 1 ? "name record" : "name records") +
                    " of IDs 256 and up of the font opened (" + std::to_string(l.layoutnames) +
                    ", names of features, palettes and the like) " +
                    (l.layoutnames == 1 ? "was" : "were") +
                    " left out with the tables that use them.");
  std::string t;
  // The lines are joined by CR LF, with none before the first.
  for (const std::string &line : lines) t += (t.empty() ? "" : "\r\n") + line;
  return t;
}

void resetfontiostate() {
  // Returns the counter, the save path, the fixed-pitch advance and the file writer to their
  // start-up state.
  tempcounter = 0;
  savepath.clear();
  fixedpitchadvance = -1;
  resetsfntwriterstate();
}
