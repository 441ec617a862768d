#include "fontfiles/sfntreader.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "fontfiles/cff.h"
#include "fontfiles/cffreader.h"
#include "fontfiles/cmap.h"
#include "fontfiles/glyfreader.h"
#include "fontfiles/sfntwriter.h"
#include "fontfiles/tablewriters.h"
#include "model/codemaps.h"
#include "model/glyphnames.h"
#include "model/kerning.h"
#include "model/names.h"

std::int32_t stage = 0;
std::string failcause;

std::int32_t stageglyphid(std::int32_t at) {
  return at > writingglyph ? at - writingglyph - 1 : -1;
}

std::string stagewords(std::int32_t at) {
  if (stageglyphid(at) >= 0) return "glyph " + std::to_string(stageglyphid(at));
  if (at == writingglyph) return "glyph outlines (glyf table)";
  if (at >= stageexception && at != copyfailed) at -= stageexception;
  switch (at) {
    case readingdirectory:
      return "table directory";
    case readingnames:
      return "names (name table)";
    case readingcmap:
      return "character map (cmap table)";
    case readingmetrics:
      return "metrics (hhea and maxp tables)";
    case readinghinting:
      return "hinting tables";
    case readinghmtx:
      return "horizontal metrics (hmtx and head tables)";
    case findingos2:
    case readingos2:
      return "OS/2 table";
    case readingpost:
      return "glyph names (post table)";
    case readinghdmx:
      return "hdmx table";
    case readingtables:
      return "glyph locations and the tables kept (gasp, loca, kern, vhea, vmtx)";
    case readingglyf:
      return "glyph outlines (glyf table)";
    case readingcff:
    case cffreadfailed:
    case cffreadraised:
      return "glyph outlines (CFF table)";
    default:
      return "data";
  }
}

std::string savestagewords(std::int32_t at) {
  if (stageglyphid(at) >= 0) return "glyph " + std::to_string(stageglyphid(at));
  if (at == writingglyph) return "glyph outlines (glyf table)";
  switch (at) {
    case savingfile:
      return "file";
    case writingos2:
      return "OS/2 table";
    case writingpost:
      return "post, fpgm, prep, cvt, hhea and maxp tables";
    case writingglyf:
      return "glyph outlines (glyf table)";
    case writingloca:
      return "loca and LTSH tables";
    case writinghead:
      return "head, hmtx and gasp tables";
    case writingbitmaps:
      return "bitmaps and the hdmx table";
    case writingkern:
      return "kerning (kern table)";
    case writingcopies:
      return "PCLT, VDMX, BASE, CFF and DSIG tables";
    case writinggdef:
      return "GDEF table";
    case writinggpos:
      return "GPOS table";
    case writinggsub:
      return "GSUB table";
    case writingvertical:
      return "JSTF, VORG, vhea and vmtx tables";
    case writingforeign:
      return "tables copied from the font opened";
    case writingname:
      return "names (name table)";
    case writingcmap:
      return "character map (cmap table)";
    case writingchecksums:
      return "checksums";
    default:
      return "file";
  }
}
Tttcheader ttcheader;
Toffsettable sourceoffsettable;
std::uint16_t dircount = 0;
std::uint32_t tableoffset = 0;
std::uint16_t nhmetrics = 0;
std::uint16_t nextralsb = 0;
std::uint16_t nvmetrics = 0;
Tkernheader kernHeader;
std::uint16_t sourcekernkinds = 0;
std::vector<std::string> sourceunkept;
Ttablevhea vheaTable;
Tloca loca;
std::uint32_t locacutat = 0;
Tttcdata ttcfonts;

std::uint32_t locaoffset(std::uint32_t glyphid) {
  if (glyphid > maxglyphs) return 0;
  if (loca.format == 0) return 2u * loca.shortoffsets[glyphid];
  return loca.longoffsets[glyphid];
}

std::uint32_t findtable(const char *tag) {
  std::uint32_t n = std::min<std::uint32_t>(dircount, maxtables);
  for (std::uint32_t i = 1; i <= n; ++i)
    if (std::memcmp(tabledir[i].tag, tag, 4) == 0) return i;
  return 0;
}

bool tableview(const ByteReader &file, std::uint32_t index, ByteReader &view) {
  if (index < 1 || index > std::min<std::uint32_t>(dircount, maxtables)) return false;
  std::uint64_t off = tabledir[index].offset, len = tabledir[index].length;
  std::uint64_t size = file.size();
  std::uint64_t begin = std::min(off, size), end = std::min(off + len, size);
  view = ByteReader(file.data() + begin, std::size_t(end - begin));
  return true;
}

bool readtable(ByteReader &file, void *destination, std::uint32_t count, const char *tag) {
  std::uint32_t i = findtable(tag);
  if (!i) return false;
  std::uint64_t off = tabledir[i].offset;
  tableoffset = tabledir[i].offset;
  // A table that starts where the file has already ended belongs to a file cut short: nothing of
  // it can be read, and a required table read as zeros would open as an empty font (no glyphs,
  // no em) that no save can write. It counts as absent, so the read ends at its step.
  if (off >= file.size() && count > 0) {
    file.seek(file.size());
    return false;
  }
  file.seek(std::size_t(off));
  std::uint64_t limit = std::min<std::uint64_t>(off + tabledir[i].length, file.size());
  file.readclamped(destination, count, std::size_t(limit));
  return true;
}

namespace {

bool hastable(const char *tag) { return findtable(tag) != 0; }

// The view of a table that findtable knows (empty when it is absent).
ByteReader tablebytes(const ByteReader &file, const char *tag) {
  ByteReader view;
  tableview(file, findtable(tag), view);
  return view;
}

// The reader looks the table up, or the writer makes or copies it by a rule of its own.
bool modeltable(const char *tag) {
  return writertable(tag) || std::memcmp(tag, "fvar", 4) == 0 || std::memcmp(tag, "CFF2", 4) == 0;
}

// Offset table and directory of the font at the file's position (font number n > 0: font n
// of the collection). False when the font number is not in the collection. A directory of more
// records than the model keeps keeps every table the reader or the writer knows, then the
// others in the file's order; the tags of those beyond go to sourceunkept, for the save to name.
bool readdirectory(ByteReader &file, std::uint16_t fontnumber) {
  file.seek(0);
  sourceunkept.clear();
  if (fontnumber > 0) {
    file.readrecord(ttcheader);
    if (fontnumber > ttcheader.numFonts) return false;
    file.seek(12 + 4 * std::size_t(fontnumber - 1));
    file.seek(file.u32());
  }
  file.readrecord(offsettable);
  dircount = 0;
  const std::uint32_t n = offsettable.numTables;
  for (std::uint32_t i = 1; i <= maxtables; ++i) zerobytes(tabledir[i]);
  if (n <= maxtables) {
    for (std::uint32_t i = 1; i <= n; ++i) file.readrecord(tabledir[i]);
  } else {
    if (16 * std::uint64_t(n) > file.remaining()) return false;
    std::vector<Ttabledirectory> records(n);
    for (Ttabledirectory &r : records) file.readrecord(r);
    std::vector<bool> kept(n, false);
    std::uint32_t k = 0;
    for (int pass = 0; pass < 2; ++pass)
      for (std::uint32_t i = 0; i < n && k < maxtables; ++i)
        if (!kept[i] && (pass == 1 || modeltable(records[i].tag))) {
          kept[i] = true;
          copybytes(tabledir[++k], records[i]);
        }
    for (std::uint32_t i = 0; i < n; ++i)
      if (!kept[i]) sourceunkept.emplace_back(records[i].tag, 4);
    offsettable.numTables = static_cast<std::uint16_t>(maxtables);
  }
  copybytes(sourceoffsettable, offsettable);
  dircount = offsettable.numTables;
  for (std::uint32_t i = 1; i <= maxtables; ++i) copybytes(sourceDirectory(i), tabledir[i]);
  return true;
}

// A name record's text as the reader keeps it: 2-byte units (UTF-16 big-endian) for Unicode
// and Windows records and for every encoding but 0, else one character per byte. The text is
// read while the 1-based unit position does not pass the record's length, so an odd length in
// 2-byte units takes one byte more; it stops at the end of the name table.
std::u16string nametext(const ByteReader &names, std::uint32_t stringstart, const Ttablename &rec) {
  const std::uint32_t width = namebytesperunit(rec);
  std::uint64_t at = std::uint64_t(stringstart) + rec.offset;
  // The whole units of the record: a UTF-16 text of odd length leaves its last byte, which
  // belongs to no character.
  const std::uint32_t units = rec.length / width;
  std::u16string text;
  if (at > names.size()) return text;
  ByteReader r = names;
  r.seek(std::size_t(at));
  for (std::uint32_t k = 0; k < units && r.remaining() >= width; ++k)
    text += width == 2 ? char16_t(r.u16()) : char16_t(r.u8());
  return text;
}

// Name header, the language tags of a format 1 table and the records (stage 1).
bool readnames(ByteReader &file) {
  zerobytes(nameTable.header);
  if (!readtable(file, &nameTable.header, sizeof(Tnameheader), "name")) return false;
  ByteReader names = tablebytes(file, "name");
  std::uint32_t stringstart = nameTable.header.stringOffset;
  tableoffset += stringstart;
  std::uint32_t room = names.size() >= 6 ? std::uint32_t((names.size() - 6) / 12) : 0;
  std::uint32_t count = std::min<std::uint32_t>(nameTable.header.count, room);
  nameTable.langtags.clear();
  const std::size_t tagsat = 6 + 12 * std::size_t(count);
  if (nameTable.header.format == 1 && names.size() >= tagsat + 2) {
    ByteReader tags = names;
    tags.seek(tagsat);
    const std::uint32_t n =
        std::min<std::uint32_t>(tags.u16(), std::uint32_t(tags.remaining() / 4));
    // Tags that share a string are read once; the tags stop where their strings would pass
    // what a save can store (a record of such a tag names no language a save could write).
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::u16string> read;
    std::uint64_t stored = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
      Ttablename tag;  // a tag as a Unicode record: UTF-16 big-endian
      zerobytes(tag);
      tag.length = tags.u16();
      tag.offset = tags.u16();
      auto at = read.find({tag.offset, tag.length});
      if (at == read.end()) {
        if (stored + tag.length > namestoragereach) break;
        stored += tag.length;
        at = read.emplace(std::make_pair(tag.offset.get(), tag.length.get()),
                          nametext(names, stringstart, tag))
                 .first;
      }
      nameTable.langtags.push_back(at->second);
    }
  }
  readnamerecords(names, 6, count, stringstart);
  return true;
}

// cmap header, encoding records (as many as the table and the record list hold) and the
// subtables (stage 2).
bool readcmap(ByteReader &file) {
  zerobytes(cmapTable);
  if (!readtable(file, &cmapTable, 4, "cmap")) return false;
  ByteReader view = tablebytes(file, "cmap");
  std::uint32_t room = view.size() >= 4 ? std::uint32_t((view.size() - 4) / 8) : 0;
  std::uint32_t n = std::min<std::uint32_t>({cmapTable.numTables, maxcmaprecords, room});
  cmapTable.numTables = static_cast<std::uint16_t>(n);
  view.seek(std::min<std::size_t>(4, view.size()));
  for (std::uint32_t i = 1; i <= n; ++i) view.readrecord(cmapTable.records[i]);
  readcmaptable(file);
  return true;
}

// hmtx: the long metrics, then the bearings of the glyphs that have no advance of their own,
// which take the last long metric's advance (stage 6). What the table does not hold reads as 0.
bool readhmtx(ByteReader &file) {
  for (std::uint32_t i = 0; i < numglyphs; ++i) {
    zerobytes(hmtx.hmetrics[i]);
    zerobytes(hmtx.leftSideBearing[i]);
  }
  if (!readtable(file, hmtx.hmetrics, 4u * nhmetrics, "hmtx")) return false;
  std::uint16_t lastadvance = nhmetrics > 0 ? hmtx.hmetrics[nhmetrics - 1].advanceWidth.get() : 0;
  monoadvance = lastadvance;
  if (nextralsb > 0) {
    ByteReader view = tablebytes(file, "hmtx");
    view.seek(std::min(4 * std::size_t(nhmetrics), view.size()));
    view.readclamped(hmtx.leftSideBearing, 2 * std::size_t(nextralsb), view.size());
    for (std::uint32_t i = 0; i < nextralsb; ++i) {
      TlongHorMetric &m = hmtx.hmetrics[nhmetrics + i];
      m.advanceWidth = lastadvance;
      m.lsb = hmtx.leftSideBearing[i].get();
    }
  }
  nhmetrics = numglyphs;
  nextralsb = 0;
  return true;
}

// An OS/2 record made from hhea for a font that has none.
void os2fromhhea() {
  zerobytes(os2Table);
  std::int32_t descent = hheaTable.descender;
  if (descent < 0) descent = -descent;
  os2Table.sTypoAscender = hheaTable.ascender.get();
  os2Table.sTypoDescender = static_cast<std::int16_t>(-descent);
  os2Table.sTypoLineGap = hheaTable.lineGap.get();
  os2Table.usWinAscent = static_cast<std::uint16_t>(hheaTable.ascender.get());
  os2Table.usWinDescent = static_cast<std::uint16_t>(descent);
}

void readgasp(ByteReader &file) {
  zerobytes(gaspTable);
  readtable(file, &gaspTable, 4, "gasp");
  ByteReader view = tablebytes(file, "gasp");
  std::uint32_t room = view.size() >= 4 ? std::uint32_t((view.size() - 4) / 4) : 0;
  std::uint32_t n = std::min<std::uint32_t>({gaspTable.numRanges, maxgaspranges, room});
  gaspTable.numRanges = static_cast<std::uint16_t>(n);
  view.seek(std::min<std::size_t>(4, view.size()));
  for (std::uint32_t i = 1; i <= n; ++i) view.readrecord(gaspTable.ranges[i]);
  fontInfo.gaspmarkers[0] = fontInfo.gaspmarkers[1] = -1;
  fontInfo.tableKeepFlags[keepgasp] = keepall;
}

// loca: numglyphs + 1 offsets. Offsets a table cut short does not hold are the end of the glyf
// data, so the glyphs past its end are empty and the last one it starts ends with glyf. Where
// the file ended before the offsets the table holds, glyphs from the first one without its end
// offset on are counted cut short.
void readloca(const ByteReader &file) {
  ByteReader view = tablebytes(file, "loca");
  const std::uint64_t glyfend = tablebytes(file, "glyf").size();
  const std::uint64_t declared = tabledir[findtable("loca")].length;
  const std::uint32_t width = loca.format == 0 ? 2 : 4;
  std::uint32_t n = std::uint32_t(numglyphs) + 1;
  if (loca.format == 0) {
    const auto end = static_cast<std::uint16_t>(std::min<std::uint64_t>((glyfend + 1) / 2, 0xFFFF));
    for (std::uint32_t i = 0; i < n; ++i) loca.shortoffsets[i] = view.remaining() >= 2 ? view.u16() : end;
  } else {
    const auto end = static_cast<std::uint32_t>(std::min<std::uint64_t>(glyfend, 0xFFFFFFFF));
    for (std::uint32_t i = 0; i < n; ++i) loca.longoffsets[i] = view.remaining() >= 4 ? view.u32() : end;
  }
  const std::uint64_t held = view.size() / width;
  locacutat = n;
  if (declared > view.size() && held < n) locacutat = std::uint32_t(held);
}

void clearloca() {
  std::uint32_t n = std::uint32_t(numglyphs) + 1;
  std::memset(loca.shortoffsets, 0, n * sizeof loca.shortoffsets[0]);
  std::memset(loca.longoffsets, 0, n * sizeof loca.longoffsets[0]);
  locacutat = n;
}

// The bytes of a table the directory lists lie in the file, at least in part (a table of no
// bytes counts as there).
bool tableinfile(const ByteReader &file, const char *tag) {
  std::uint32_t i = findtable(tag);
  return i != 0 && (tabledir[i].length == 0 || tabledir[i].offset < file.size());
}

// kern: pairs come from the format 0 subtables of plain horizontal pairs, in a table of
// version 0 or of Apple's version 1.0 (other subtables hold something else than pair
// adjustments: classes, state tables, vertical, cross-stream, minimum or variation kerning).
// Every such subtable is read: large kerning is split over several, and a save writes the kern
// table from the list. A pair repeated in a later subtable adds its value to the earlier ones,
// or replaces them when that subtable says override (version 0), as text engines apply them;
// within one subtable its first value counts. Pairs of glyphs beyond the font are dropped. What
// the pairs do not hold is noted (sourcekernkinds), so a save can keep the table as it is.
void readkernpairs(ByteReader &file) {
  ByteReader view = tablebytes(file, "kern");
  if (view.size() < 4) return;
  bool apple = false;
  std::uint32_t ntables = 0;
  const std::uint16_t major = view.u16();
  if (major == 0) {
    ntables = view.u16();
  } else if (major == 1 && view.u16() == 0 && view.remaining() >= 4) {
    apple = true;
    sourcekernkinds |= kernkindappleform;
    ntables = view.u32();
  } else {
    sourcekernkinds |= kernkindunknown;
    return;
  }
  // Subtable header: version 0 has version, length and coverage (format in the high byte);
  // version 1.0 a 32-bit length, coverage (format in the low byte) and a tuple index.
  const std::size_t header = apple ? 8 : 6;
  struct Entry {
    std::uint32_t key;
    std::uint32_t subtable;
    std::int16_t value;
    bool override;
  };
  std::vector<Entry> entries;
  try {
    for (std::uint32_t t = 0; t < ntables && view.remaining() >= header; ++t) {
      const std::size_t start = view.pos();
      std::uint32_t length = 0;
      std::uint16_t format = 0, kinds = 0;
      bool override = false;
      if (apple) {
        length = view.u32();
        const std::uint16_t coverage = view.u16();
        view.skip(2);  // tuple index
        format = coverage & 0x00FF;
        if (coverage & 0x8000) kinds |= kernkindvertical;
        if (coverage & 0x4000) kinds |= kernkindcrossstream;
        if (coverage & 0x2000) kinds |= kernkindvariation;
      } else {
        view.skip(2);  // subtable version
        length = view.u16();
        const std::uint16_t coverage = view.u16();
        format = coverage >> 8;
        if (!(coverage & 0x0001)) kinds |= kernkindvertical;
        if (coverage & 0x0002) kinds |= kernkindminimum;
        if (coverage & 0x0004) kinds |= kernkindcrossstream;
        override = (coverage & 0x0008) != 0;
      }
      // The length gives the next subtable, but for the pairs of version 0, whose 16-bit length
      // large subtables overflow: their count gives it. A version 1.0 length may count padding
      // after the pairs. One that cannot pass the header leaves no way on, nor one past the
      // table (whose pairs are read as far as it holds them).
      const bool bylength = apple || format != 0;
      const std::uint64_t end = std::uint64_t(start) + length;
      if (format != 0) {
        sourcekernkinds |= format == 1   ? kernkindstate
                           : format <= 3 ? kernkindclasses
                                         : kernkindunknown;
        if (length < header || end > view.size()) break;
        view.seek(std::size_t(end));
        continue;
      }
      sourcekernkinds |= kinds;
      if (bylength && length < header) break;
      std::uint32_t npairs = view.u16();
      view.skip(6);  // searchRange, entrySelector, rangeShift
      const std::size_t first = view.pos();
      // Pairs past a version 1.0 length are the next subtable's bytes.
      if (apple)
        npairs =
            std::uint32_t(std::min<std::uint64_t>(npairs, end > first ? (end - first) / 6 : 0));
      for (std::uint32_t i = 0; kinds == 0 && i < npairs && view.remaining() >= 6; ++i) {
        std::uint16_t left = view.u16(), right = view.u16();
        std::int16_t value = view.s16();
        if (left >= numglyphs || right >= numglyphs) continue;
        entries.push_back({(std::uint32_t(left) << 16) | right, t, value, override});
      }
      const std::uint64_t next = bylength ? end : first + 6 * std::uint64_t(npairs);
      if (next > view.size()) break;
      view.seek(std::size_t(next));
    }
  } catch (const IoError &) {
    // A subtable that runs past the table ends the reading; the pairs read so far stay.
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
    return a.key != b.key ? a.key < b.key : a.subtable < b.subtable;
  });
  // Sorted, every pair is appended once, its subtables' values taken in table order.
  for (std::size_t i = 0; i < entries.size();) {
    std::int64_t value = 0;
    std::size_t j = i;
    for (; j < entries.size() && entries[j].key == entries[i].key; ++j) {
      if (j > i && entries[j].subtable == entries[j - 1].subtable) continue;
      value = entries[j].override ? entries[j].value : value + entries[j].value;
    }
    if (nkernpairs >= maxkernpairs) {
      sourcekernkinds |= kernkindoverflow;
      break;
    }
    Tkernpair p{std::uint16_t(entries[i].key >> 16), std::uint16_t(entries[i].key & 0xFFFF),
                static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32768, 32767))};
    addkernpair(p);
    i = j;
  }
}

void readkern(ByteReader &file) {
  zerobytes(kernHeader);
  readtable(file, &kernHeader, sizeof kernHeader, "kern");
  fontInfo.tableKeepFlags[keepkerning] = keepall;
  sourcekernkinds = 0;
  readkernpairs(file);
  markkernpairsunchanged();
}

bool readvhea(ByteReader &file) {
  zerobytes(vheaTable);
  if (!readtable(file, &vheaTable, sizeof vheaTable, "vhea")) return false;
  nvmetrics = vheaTable.numOfLongVerMetrics;
  if (hastable("vmtx")) fontInfo.tableKeepFlags[keepvertical] = keepall;
  return true;
}

// A Mac resource file whose resource map lists 'sfnt' resources (a .dfont).
bool macresourcefont(const ByteReader &file) {
  try {
    ByteReader r = file;
    r.seek(0);
    const std::uint32_t dataat = r.u32(), mapat = r.u32(), datalength = r.u32(),
                        maplength = r.u32();
    if (dataat != 256 || std::uint64_t(dataat) + datalength > mapat ||
        std::uint64_t(mapat) + maplength > file.size() || maplength < 30)
      return false;
    r.seek(std::size_t(mapat) + 24);
    const std::size_t typelist = std::size_t(mapat) + r.u16();
    r.seek(typelist);
    const std::uint32_t types = std::uint32_t(r.u16()) + 1;
    for (std::uint32_t t = 0; t < types; ++t) {
      char tag[4];
      r.read(tag, 4);
      r.skip(4);
      if (std::memcmp(tag, "sfnt", 4) == 0) return true;
    }
  } catch (const IoError &) {
  }
  return false;
}

// A font of another kind, which the user converts to .ttf or .otf first: in words, or empty.
std::string otherfontkind(const ByteReader &file) {
  char tag[4] = {};
  if (file.size() >= 4) std::memcpy(tag, file.data(), 4);
  if (std::memcmp(tag, "wOFF", 4) == 0) return "a WOFF web font";
  if (std::memcmp(tag, "wOF2", 4) == 0) return "a WOFF2 web font";
  if (macresourcefont(file)) return "a Mac resource font (.dfont)";
  return "";
}

// False with the cause in words when the font has no table `tag`, which every font needs.
bool required(const char *tag) {
  if (hastable(tag)) return true;
  failcause = "The font has no " + std::string(tag) + " table, which every font needs.";
  return false;
}

// Units per em a font may have (head unitsPerEm): the range the OpenType format allows.
constexpr std::uint16_t leastunitsperem = 16;
constexpr std::uint16_t mostunitsperem = 16384;

bool readfont(ByteReader &file, std::uint16_t fontnumber) {
  stage = readingdirectory;
  if (const std::string kind = otherfontkind(file); !kind.empty()) {
    failcause = "This is " + kind + ". Convert it to .ttf or .otf first.";
    return false;
  }
  if (!readdirectory(file, fontnumber)) {
    failcause = "This is not a TrueType or OpenType font, or its table directory is damaged.";
    return false;
  }
  // The editor edits static fonts: a variable one would lose its variations, or (CFF2) every
  // outline, on the first save.
  if (hastable("fvar") || hastable("CFF2")) {
    stage = variablefont;
    failcause = "This is a variable font. Only static fonts can be opened.";
    return false;
  }

  stage = readingnames;
  if (!required("name") || !readnames(file)) return false;

  stage = readingcmap;
  if (!required("cmap") || !readcmap(file)) return false;

  // Tables read tolerantly keep zeros where they are short.
  zerobytes(hheaTable);
  zerobytes(maxpTable);
  zerobytes(headTable);
  zerobytes(os2Table);
  zerobytes(postTable);

  stage = readingmetrics;
  if (!required("hhea") || !readtable(file, &hheaTable, sizeof hheaTable, "hhea")) return false;
  if (!required("maxp") ||
      !readtable(file, &maxpTable, hastable("CFF ") ? 6 : sizeof maxpTable, "maxp"))
    return false;
  numglyphs = maxpTable.numGlyphs;
  setsourcecountword(numglyphs);
  // numberOfHMetrics beyond the glyph count describes metrics no glyph has.
  nhmetrics = std::min(hheaTable.numberOfHMetrics.get(), numglyphs);
  nextralsb = static_cast<std::uint16_t>(numglyphs - nhmetrics);
  // The maps were read before the glyph count was known.
  truncatecodemaps(std::int32_t(numglyphs) - 1);
  truncatevariationsequences(numglyphs);

  stage = readinghinting;
  if (hastable("prep") || hastable("fpgm") || hastable("cvt ")) fontInfo.tableKeepFlags[keephinting] = keepall;

  stage = readinghmtx;
  if (!required("hmtx") || !readhmtx(file)) return false;
  if (!required("head") || !readtable(file, &headTable, sizeof headTable, "head")) return false;
  const std::uint16_t em = headTable.unitsPerEm;
  if (em < leastunitsperem || em > mostunitsperem) {
    failcause = "The font's units per em (head table) are " + std::to_string(em) + ", not within " +
                std::to_string(leastunitsperem) + " to " + std::to_string(mostunitsperem) + ".";
    return false;
  }
  loca.format = headTable.indexToLocFormat;

  stage = findingos2;
  std::uint32_t os2 = findtable("OS/2");
  stage = readingos2;
  if (os2) {
    std::uint32_t n = std::min<std::uint32_t>(tabledir[os2].length, sizeof os2Table);
    if (!readtable(file, &os2Table, n, "OS/2")) return false;
  } else {
    os2fromhhea();
  }

  stage = readingpost;
  if (hastable("post")) {
    if (!readtable(file, &postTable, sizeof postTable, "post")) return false;
    readpostnames(file);
  }

  stage = readinghdmx;
  if (hastable("hdmx")) {
    fontInfo.hdmxkeep = keeppresent;
    fontInfo.hdmxmarker = -1;
  }

  stage = readingtables;
  if (hastable("gasp")) {
    readgasp(file);
  } else {
    fontInfo.gaspmarkers[0] = fontInfo.gaspmarkers[1] = 0;
  }
  // TrueType outlines need both glyph tables: without them every glyph would open empty.
  const bool truetype = !hastable("CFF ");
  if (truetype && !tableinfile(file, "loca")) {
    failcause = "The font has no glyph locations (loca table) in the file.";
    return false;
  }
  if (hastable("loca"))
    readloca(file);
  else
    clearloca();
  // VORG is of the group too: a font whose only such table it is keeps it.
  for (const char *tag :
       {"BASE", "GDEF", "GPOS", "GSUB", "JSTF", "DSIG", "VORG", "MATH", "COLR", "CPAL", "meta"})
    if (hastable(tag)) fontInfo.layoutkeep = keepall;
  for (const char *tag : {"EBDT", "EBLC", "EBSC"})
    if (hastable(tag)) fontInfo.tableKeepFlags[keepbitmaps] = keepall;
  if (hastable("kern")) readkern(file);
  if (hastable("PCLT")) fontInfo.tableKeepFlags[keeppcl] = keepall;
  if (hastable("VDMX")) fontInfo.tableKeepFlags[keepvdmx] = keepall;
  if (hastable("vhea") && !readvhea(file)) return false;

  stage = readingglyf;
  if (truetype && !tableinfile(file, "glyf")) {
    failcause = "The font has no glyph outlines (glyf or CFF table) in the file.";
    return false;
  }
  if (hastable("glyf") && !readglyftable(file)) return false;

  stage = readingcff;
  if (hastable("CFF ")) {
    bool read;
    try {
      read = readcfftable(file);
    } catch (const std::exception &) {
      stage = cffreadraised;
      return false;
    }
    if (!read) {
      stage = cffreadfailed;
      if (cffnames.cidkeyed)
        failcause = "This is a CID-keyed font. Only name-keyed CFF fonts can be opened.";
      return false;
    }
  }

  stage = readcomplete;
  return true;
}

}  // namespace

bool readfontfile(const std::string &path, std::uint16_t fontnumber) {
  fontformat = formattruetype;
  openoverflow = 0;
  cutglyphs = 0;
  flattenedglyphs.clear();
  droppedglyphs.clear();
  nnames = 0;
  clearkeptnames();
  clearkernpairs();
  sourcekernkinds = 0;
  // Both maps start empty: what the previous font mapped must not survive a failed read.
  clearcodemap();
  resetcodemap();
  // The source file is read once: its bytes stay for the save's copies.
  InputFile file;
  ByteReader *src = path == sourcefile ? keepsourcefile() : (file.open(path) ? &file : nullptr);
  if (!src) return false;
  return readfont(*src, fontnumber);
}

bool readpostnames(const ByteReader &file) {
  if (postTable.version != 0x00020000u) return true;
  ByteReader view = tablebytes(file, "post");
  std::vector<std::uint16_t> indices;
  std::vector<std::string> custom;
  try {
    view.seek(sizeof(Ttablepost));
    std::uint32_t n = view.u16();
    indices.reserve(n);
    std::uint32_t m = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
      indices.push_back(view.u16());
      m = std::max<std::uint32_t>(m, indices.back());
    }
    if (m >= 258) {
      custom.reserve(m - 257);
      for (std::uint32_t k = 258; k <= m; ++k) {
        std::uint32_t len = view.u8();
        std::string name(len, '\0');
        view.read(name.data(), len);
        custom.push_back(derivedglyphname(name) ? std::string() : std::move(name));
      }
    }
  } catch (const IoError &) {
    // A post table cut short gives the names read so far.
  }
  std::uint32_t last = std::min<std::uint32_t>(std::uint32_t(indices.size()), numglyphs);
  for (std::uint32_t id = 1; id < last; ++id) {
    std::uint32_t index = indices[id];
    if (index < 258 || index - 258 >= custom.size()) continue;
    setglyphusername(static_cast<std::uint16_t>(id), custom[index - 258]);
  }
  return true;
}

void readnamerecords(const ByteReader &table, std::size_t recordsat, std::uint32_t count,
                     std::uint32_t stringstart) {
  ByteReader names = table;
  names.seek(std::min(recordsat, names.size()));
  nnames = 0;
  // Records that share a string share its text, read once. The distinct strings read stay
  // within what a save can store: a record whose string would pass that goes to beyond unread.
  // A string read as bytes and as UTF-16 (a kept record beside a held one) is stored once.
  std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, Tnametext> read;
  std::set<std::pair<std::uint32_t, std::uint32_t>> spans;
  std::uint64_t stored = 0;
  for (const std::u16string &tag : nameTable.langtags) stored += 2 * tag.size();
  for (std::uint32_t i = 0; i < count; ++i) {
    Ttablename rec;
    names.readrecord(rec);
    const bool held = namerecordheld(rec);
    if ((held ? nnames : keptnames.count) >= maxnamerecords) {
      keptnames.beyond.push_back(rec.nameID);
      continue;
    }
    const std::uint32_t width = namebytesperunit(rec);
    const auto key = std::make_tuple(std::uint32_t(rec.offset), rec.length / width, width);
    auto at = read.find(key);
    if (at == read.end()) {
      const std::pair<std::uint32_t, std::uint32_t> span(rec.offset, rec.length);
      if (!spans.count(span)) {
        if (stored + rec.length > namestoragereach) {
          keptnames.beyond.push_back(rec.nameID);
          continue;
        }
        spans.insert(span);
        stored += rec.length;
      }
      at = read.emplace(key, nametext(names, stringstart, rec)).first;
    }
    if (held) {
      ++nnames;
      copybytes(nameTable.records[nnames], rec);
      nameTable.strings[nnames] = at->second;
    } else {
      ++keptnames.count;
      copybytes(keptnames.records[keptnames.count], rec);
      keptnames.strings[keptnames.count] = at->second;
    }
  }
  decodenamerecords();
}

bool listcollectionfonts(const std::string &path) {
  InputFile file;
  if (!file.open(path)) return false;
  ttcfonts.fontcount = 0;
  try {
    file.readrecord(ttcheader);
    std::uint32_t count = std::min<std::uint32_t>(ttcheader.numFonts, maxcollectionfonts);
    for (std::uint32_t k = 1; k <= maxcollectionfonts; ++k) ttcfonts.fontnames[k].clear();
    ttcfonts.fontcount = static_cast<std::uint16_t>(count);
    for (std::uint32_t k = 1; k <= count; ++k) {
      zerobytes(nameTable.header);
      if (!readdirectory(file, static_cast<std::uint16_t>(k)) ||
          !readtable(file, &nameTable.header, sizeof(Tnameheader), "name")) {
        ttcfonts.fontcount = 0;
        return false;
      }
      ByteReader names = tablebytes(file, "name");
      std::uint32_t stringstart = nameTable.header.stringOffset;
      std::uint32_t room = names.size() >= 6 ? std::uint32_t((names.size() - 6) / 12) : 0;
      std::uint32_t n = std::min<std::uint32_t>(nameTable.header.count, room);
      names.seek(std::min<std::size_t>(6, names.size()));
      nnames = 0;
      for (std::uint32_t i = 0; i < n; ++i) {
        Ttablename rec;
        names.readrecord(rec);
        if (rec.nameID != 4) continue;
        if ((rec.platformID == 3 && rec.languageID == 0x0409) || (rec.platformID == 1 && rec.languageID == 0)) {
          nnames = 1;
          copybytes(nameTable.records[1], rec);
          nameTable.strings[1] = nametext(names, stringstart, rec);
          break;
        }
      }
      ttcfonts.fontnames[k] =
          nnames ? utf8fromutf16(nameTable.strings[1].text()) : "Font #" + inttext(k);
    }
  } catch (const IoError &) {
    // A collection that cannot be read to its end cannot be listed.
    ttcfonts.fontcount = 0;
    return false;
  }
  return true;
}

void resetfontreaderstate() {
  stage = readingdirectory;
  zerobytes(ttcheader);
  zerobytes(sourceoffsettable);
  dircount = 0;
  tableoffset = 0;
  nhmetrics = nextralsb = nvmetrics = 0;
  zerobytes(kernHeader);
  sourcekernkinds = 0;
  sourceunkept.clear();
  zerobytes(vheaTable);
  zerobytes(loca);
  locacutat = 0;
  ttcfonts.fontcount = 0;
  ttcfonts.chosenfont = 0;
  for (auto &name : ttcfonts.fontnames) name.clear();
  failglyph = 0;
  openoverflow = 0;
  cutglyphs = 0;
  flattenedglyphs.clear();
  droppedglyphs.clear();
  resetcmapstate();
  resetcffstate();
  resetcffreaderstate();
}
