#include "fontfiles/gfsfile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fontfiles/cmap.h"
#include "fontfiles/compositecheck.h"
#include "fontfiles/featurestore.h"
#include "fontfiles/fontglyphs.h"
#include "fontfiles/fontio.h"
#include "fontfiles/glyfreader.h"
#include "fontfiles/progress.h"
#include "fontfiles/sfntreader.h"
#include "fontfiles/sfntwriter.h"
#include "fontfiles/tablewriters.h"
#include "model/binio.h"
#include "model/codec.h"
#include "model/codemaps.h"
#include "model/glyphnames.h"
#include "model/glyphstore.h"
#include "model/hints.h"
#include "model/kerning.h"
#include "model/names.h"
#include "model/numbers.h"
#include "model/runfolder.h"

namespace {

constexpr char magictext[] = "KWXvorn2.0";

// The tables a complete file carries after its names, in the order they are written: copies of
// the source font's tables, and the font model's own data.
struct Tgfstable {
  const char *tag;
  bool copied;
};
constexpr Tgfstable gfstables[] = {
    {"cvt ", true},  {"EBDT", true},  {"EBLC", true},  {"EBSC", true},  {"fpgm", true},
    {"gasp", false}, {"kern", false}, {"LTSH", true},  {"prep", true},  {"PCLT", true},
    {"VDMX", true},  {"vhea", true},  {"vmtx", true},  {"KWXa", false}, {"KWXb", false},
    {"KWXc", false}, {"KWXd", false}, {"KWXf", false}, {"KWXe", true},  {"BASE", true},
    {"GDEF", true},  {"GPOS", true},  {"GSUB", true},  {"JSTF", true},  {"DSIG", true},
    {"CFF ", true},  {"VORG", true},
    // A font save carries these as it carries the layout tables, so a working copy keeps them.
    {"MATH", true},  {"COLR", true},  {"CPAL", true},  {"meta", true},
};

bool sametag(const char *a, const char *b) { return std::memcmp(a, b, 4) == 0; }

// A table whose record a complete file may hold: the name data, the tables above and KWXg, the
// list of the font's other tables the file holds (those a font save copies as they are,
// copiedasis); a file without KWXg holds none of those.
bool carried(const char *tag) {
  if (sametag(tag, "name") || sametag(tag, "KWXg")) return true;
  for (const Tgfstable &t : gfstables)
    if (sametag(tag, t.tag)) return true;
  return false;
}

// The bar moves in steps of 6 or more; a failure inside the progress window is no part of the
// file's reading or writing.
void progressstep(std::int32_t p) {
  if (p - lastprogress < 6) return;
  try {
    stepprogress(p);
  } catch (...) {
  }
  lastprogress = p;
}

// ---- Writing ---------------------------------------------------------------------------------

// The directory a complete file is written with: the source font's records, then the records
// of data the file holds that the source had none for.
struct Tgfsdirectory {
  Ttabledirectory records[maxtables];
  std::uint32_t count = 0;
  // The tags of the font's other tables this file holds (KWXg).
  std::vector<std::string> others;

  // 1-based index of the tag; 0 when absent.
  std::uint32_t find(const char *tag) const {
    for (std::uint32_t i = 0; i < count; ++i)
      if (sametag(records[i].tag, tag)) return i + 1;
    return 0;
  }
  // Records whose table the file does not hold (disabled ones).
  bool off[maxtables] = {};

  // The tag's record, added when absent: appended while there is room, else in place of a
  // record of a table the file does not hold, and only when there is none in place of a copy of
  // one of the font's other tables (which is then left out). 0 when the directory holds only
  // carried tables.
  std::uint32_t recordfor(const char *tag) {
    if (std::uint32_t i = find(tag)) return i;
    std::uint32_t slot = 0;
    if (count < maxtables) {
      slot = ++count;
    } else {
      // A record repeating an earlier one's tag counts for nothing.
      auto held = [&](std::uint32_t i) {
        return !off[i] && find(records[i].tag) == i + 1 &&
               (carried(records[i].tag) || copiedasis(records[i].tag));
      };
      for (std::uint32_t i = 0; i < count && slot == 0; ++i)
        if (!held(i)) slot = i + 1;
      for (std::uint32_t i = 0; i < count && slot == 0; ++i)
        if (!carried(records[i].tag)) slot = i + 1;
      if (slot == 0) return 0;
      const std::string evicted(records[slot - 1].tag, 4);
      others.erase(std::remove(others.begin(), others.end(), evicted), others.end());
    }
    Ttabledirectory &r = records[slot - 1];
    zerobytes(r);
    std::memcpy(r.tag, tag, 4);
    off[slot - 1] = false;
    return slot;
  }
  // Readers no longer find a record whose tag begins with "x".
  void disable(const char *tag) {
    if (std::uint32_t i = find(tag)) {
      records[i - 1].tag[0] = 'x';
      off[i - 1] = true;
    }
  }
  void place(std::uint32_t i, std::uint64_t offset, std::uint64_t length, bool ownchecksum) {
    Ttabledirectory &r = records[i - 1];
    r.offset = static_cast<std::uint32_t>(offset);
    r.length = static_cast<std::uint32_t>(length);
    if (!ownchecksum) r.checkSum = 0;
  }
};

// Copies of the source's tables read the source file once for the whole write.
struct Tsourcehold {
  Tsourcehold() { opensourcefile(); }
  ~Tsourcehold() { closesourcefile(); }
  Tsourcehold(const Tsourcehold &) = delete;
  Tsourcehold &operator=(const Tsourcehold &) = delete;
};

void checkedoffset(std::uint64_t pos) {
  if (pos > 0xFFFFFFFFu) throw IoError("glyph data file larger than 4 GiB");
}

// A table the source holds, whole; the record keeps the source's length and checksum. A table
// the source file does not hold whole is not written and its record is disabled.
void copygfstable(OutputFile &file, Tgfsdirectory &dir, const char *tag) {
  std::uint32_t s = findsourcetable(tag);
  std::uint32_t i = dir.find(tag);
  if (s == 0 || i == 0) return;
  std::uint64_t start = file.pos();
  std::uint32_t length = 0;
  if (!copysourcetablepart(file, 0, sourceDirectory(s).length.get(), length, tag)) {
    dir.disable(tag);
    leftout.unreadable.push_back(tagtext(tag));
    return;
  }
  checkedoffset(start);
  dir.place(i, start, length, true);
}

// A table written from memory: its record (added when absent) gets the place and no checksum.
template <class Write>
void writeowntable(OutputFile &file, Tgfsdirectory &dir, const char *tag, Write write) {
  std::uint32_t i = dir.recordfor(tag);
  if (i == 0) return;
  std::uint64_t start = file.pos();
  checkedoffset(start);
  write();
  dir.place(i, start, file.pos() - start, false);
}

void writegfsgasp(OutputFile &file, Tgfsdirectory &dir) {
  std::uint32_t n = std::min<std::uint32_t>(gaspTable.numRanges.get(), maxgaspranges);
  if (n == 0) {
    dir.disable("gasp");
    return;
  }
  writeowntable(file, dir, "gasp", [&] {
    file.u16(gaspTable.version.get());
    file.u16(static_cast<std::uint16_t>(n));
    file.write(&gaspTable.ranges[1], 4 * std::size_t(n));
  });
}

// KWXf: the variation sequences as a cmap format 14 subtable holds them. None: as for gasp.
void writegfsvariations(OutputFile &file, Tgfsdirectory &dir) {
  if (variationsequences.empty()) {
    dir.disable("KWXf");
    return;
  }
  writeowntable(file, dir, "KWXf", [&] { writecmap14(file); });
}

// The font's other tables (those a save copies as they are) as copies, then KWXg: their tags,
// 4 bytes each. Without room for KWXg the copies count for nothing.
void writegfsothers(OutputFile &file, Tgfsdirectory &dir) {
  // The source's own tags: a record this file disabled no longer bears its table's.
  const std::uint32_t n = std::min<std::uint32_t>(sourceoffsettable.numTables.get(), maxtables);
  for (std::uint32_t i = 1; i <= n; ++i) {
    const std::string tag(sourceDirectory(i).tag, 4);
    if (!copiedasis(tag.c_str()) || findsourcetable(tag.c_str()) != i || dir.find(tag.c_str()) == 0)
      continue;
    copygfstable(file, dir, tag.c_str());
    if (dir.find(tag.c_str()) != 0) dir.others.push_back(tag);
  }
  if (dir.others.empty()) {
    dir.disable("KWXg");
    return;
  }
  writeowntable(file, dir, "KWXg", [&] {
    for (const std::string &tag : dir.others) file.write(tag.data(), 4);
  });
  if (dir.find("KWXg") == 0) dir.others.clear();
}

// What of the font opened the file does not hold, for the save's notice: the kinds of kerning
// beyond the pairs, hdmx, the tables no save carries, and those without a record (the source's
// beyond the 50 the model keeps, those a record of the file's own data took the place of).
void noteleftout(const Tgfsdirectory &dir) {
  if (findsourcetable("kern")) leftout.kernlost = kernkindsbeyondpairs();
  const std::uint32_t n = std::min<std::uint32_t>(sourceoffsettable.numTables.get(), maxtables);
  for (std::uint32_t i = 1; i <= n; ++i) {
    const char *tag = sourceDirectory(i).tag;
    const std::string text = tagtext(tag);
    if (findsourcetable(tag) != i) continue;
    if (rewrittentable(tag)) {
      leftout.rewritten.push_back(text);
    } else if (sametag(tag, "hdmx")) {
      // Left out in Font options, it is no loss.
      if (fontInfo.hdmxkeep == keepall) leftout.notcarried.push_back(text);
    } else if (copiedasis(tag) &&
               std::find(dir.others.begin(), dir.others.end(), std::string(tag, 4)) ==
                   dir.others.end() &&
               std::find(leftout.unreadable.begin(), leftout.unreadable.end(), text) ==
                   leftout.unreadable.end()) {
      leftout.directoryfull.push_back(text);
    }
  }
  // The file carries the glyphs whatever became of them: only room or rewriting leaves these out.
  noteunkepttables(true);
}

void writegfskern(OutputFile &file, Tgfsdirectory &dir) {
  if (nkernpairs == 0) {
    dir.disable("kern");
    return;
  }
  writeowntable(file, dir, "kern", [&] {
    Tkernheader h;
    copybytes(h, kernHeader);
    h.nPairs = nkernpairs;
    file.writerecord(h);
    file.write(&kernPairs[1], sizeof(Tkern) * std::size_t(nkernpairs));
  });
}

void writegfshints(OutputFile &file) {
  tccdstore p;
  copybytes(p, psprivate);
  p.size = sizeof(tccdstore);
  file.writerecord(p);
}

void writegfsnames(OutputFile &file) {
  file.le32(0);  // the item size of the glyphs' words: none is stored
  std::vector<std::uint8_t> out;
  out.reserve(std::size_t(numglyphs) * 8);
  for (std::uint32_t g = 1; g <= numglyphs; ++g) {
    const pstring &p = psnames.glyphNames[g];
    std::uint8_t n = std::min<std::uint8_t>(p.length, maxglyphnamelength);
    out.push_back(n);
    out.insert(out.end(), p.chars, p.chars + n);
  }
  file.write(out.data(), out.size());
}

void writegfsfeatures(OutputFile &file) {
  const std::size_t count = featurefilecount();
  file.le32(static_cast<std::uint32_t>(count));
  file.le32(1);  // item size: the parameter byte
  for (std::size_t i = 1; i <= count; ++i) {
    std::string_view name = featurefilename(i);
    std::size_t n = std::min(name.size(), featurenameslot - 1);
    file.u8(otsettings.otparam[i]);
    file.u8(static_cast<std::uint8_t>(n));
    file.write(name.data(), n);
  }
}

void writecolumns(OutputFile &file, const Tcmap2 &map, bool planes) {
  const std::uint32_t n = map.count;
  std::vector<std::uint8_t> out;
  out.reserve((planes ? 8 : 6) * std::size_t(n));
  auto column = [&](const Arr1<std::uint16_t, maxsegments> &c) {
    for (std::uint32_t s = 1; s <= n; ++s) {
      out.push_back(lobyte(c[s]));
      out.push_back(hibyte(c[s]));
    }
  };
  column(map.start);
  column(map.end);
  column(map.glyph);
  if (planes) column(map.kind);
  file.write(out.data(), out.size());
}

void writegfshighmap(OutputFile &file) {
  file.le16(codeMapHigh.count);
  writecolumns(file, codeMapHigh, true);
}

// The name records (as in the name table, without its header) and their strings; the records
// are written again once the strings have given them their offsets.
std::uint32_t writegfsnamedata(OutputFile &file) {
  buildnamerecords();
  // Every kept name goes along (those the layout tables refer to as well), for the saves made
  // from the file later.
  const Tnamesleft left = addkeptnamerecords(true);
  leftout.names = left.font;
  leftout.namesadded = left.added;
  // The file has no place for a format 1 table's language tags: the records that stand on them
  // (language IDs 0x8000 and up) would name no language and are left out.
  if (!nameTable.langtags.empty()) {
    std::uint16_t kept = 0;
    for (std::uint32_t i = 1; i <= nnames; ++i) {
      if (nameTable.records[i].languageID >= 0x8000) {
        leftout.namestagged.push_back(nameTable.records[i].nameID);
        continue;
      }
      ++kept;
      copybytes(nameTable.records[kept], nameTable.records[i]);
      nameTable.strings[kept] = nameTable.strings[i];
    }
    nnames = kept;
  }
  const std::uint64_t start = file.pos();
  auto records = [&] {
    for (std::uint32_t i = 1; i <= nnames; ++i) file.writerecord(nameTable.records[i]);
  };
  records();
  writenamestrings(file);
  const std::uint64_t end = file.pos();
  file.seek(start);
  records();
  file.seek(end);
  return static_cast<std::uint32_t>(end - start);
}

// Writes one glyph's entry, record and metrics; false when a glyph set leaves it out.
bool writegfsglyph(OutputFile &file, std::uint32_t id, bool complete, std::vector<std::uint8_t> &record,
                   std::uint16_t &kind) {
  Tglyphdata e;
  copybytes(e, glyphentry(id));
  std::uint32_t size = 0;
  record.clear();
  if (selectrecord(id + 1)) {
    size = recordsize();
    record.resize(size);
    if (size > 0 && !storeread(record.data(), size)) throw IoError("glyph record cannot be read");
  }
  const int recordkind = size > 0 ? record[0] : -1;
  if (recordkind == recordcubic) kind = 2;
  if (!complete && (e.componentcount != 0 || e.glyf.numberOfContours.get() < 0)) return false;

  e.recordsize = size;
  std::size_t skip = 0;  // instruction bytes left out after the kind byte
  const std::uint32_t L = e.instructionlength.get();
  if (!complete && recordkind != recordcubic && L > 0 && size >= 1 + L) {
    skip = L;
    e.instructionlength = 0;
    e.recordsize = size - L;
  }
  // The overlap mark goes with the entry; the field's other bits are written 0.
  e.glyphflags &= glyphoverlap;
  const std::uint32_t code = anycodeforglyph(static_cast<std::uint16_t>(id));
  e.codehigh = hiword(code);
  e.codelow = loword(code);
  file.writerecord(e);
  if (size > 0) {
    file.u8(record[0]);
    file.write(record.data() + 1 + skip, size - 1 - skip);
  }
  file.s16(hmtx.hmetrics[id].lsb.get());
  file.u16(hmtx.hmetrics[id].advanceWidth.get());
  return true;
}

// ---- Reading ---------------------------------------------------------------------------------

[[noreturn]] void damaged(const char *what) { throw IoError(std::string("glyph data file: ") + what); }

// The file's bytes of a directory record, checked against the file.
ByteReader tablereader(const ByteReader &file, const Ttabledirectory &rec) {
  std::uint64_t off = rec.offset.get(), len = rec.length.get();
  if (off > file.size() || len > file.size() - off) damaged("a table lies beyond the file");
  return ByteReader(file.data() + off, std::size_t(len));
}

const Ttabledirectory *gfsrecord(const char *tag) {
  std::uint32_t i = findsourcetable(tag);
  return i ? &sourceDirectory(i) : nullptr;
}

// The source directory of an opened file: the records of the tables the writer carries, each
// lying within the file; other records (tables a file never holds, disabled ones) count as
// absent.
void readgfsdirectory(const ByteReader &file, const Tgfsheader &h) {
  if (h.tables > maxtables) damaged("more directory records than the directory holds");
  for (std::uint32_t i = 1; i <= maxtables; ++i) zerobytes(sourceDirectory(i));
  sourceunkept.clear();
  // The font's other tables the file holds, as KWXg lists them.
  std::vector<std::string> others;
  for (std::uint32_t i = 0; i < h.tables; ++i)
    if (sametag(h.directory[i].tag, "KWXg")) {
      ByteReader list = tablereader(file, h.directory[i]);
      while (list.remaining() >= 4) {
        char tag[4];
        list.read(tag, 4);
        if (copiedasis(tag)) others.emplace_back(tag, 4);
      }
      break;
    }
  std::uint32_t n = 0;
  for (std::uint32_t i = 0; i < h.tables; ++i) {
    const Ttabledirectory &rec = h.directory[i];
    if (!carried(rec.tag) &&
        std::find(others.begin(), others.end(), std::string(rec.tag, 4)) == others.end())
      continue;
    tablereader(file, rec);
    copybytes(sourceDirectory(++n), rec);
  }
  zerobytes(sourceoffsettable);
  sourceoffsettable.numTables = static_cast<std::uint16_t>(n);
  for (std::uint32_t i = 1; i <= maxtables; ++i) copybytes(tabledir[i], sourceDirectory(i));
  dircount = static_cast<std::uint16_t>(n);
}

void readgfscodemap(const ByteReader &file, const Tgfsheader &h) {
  if (h.mapoffset.get() > file.size()) damaged("the code map lies beyond the file");
  ByteReader r = file;
  r.seek(h.mapoffset.get());
  const std::uint32_t n = h.mapsegments;
  clearcodemap();
  if (std::size_t(n) * 6 > r.remaining()) damaged("the code map runs past the file");
  for (std::uint32_t s = 1; s <= n; ++s) codeMap.start[s] = r.le16();
  for (std::uint32_t s = 1; s <= n; ++s) codeMap.end[s] = r.le16();
  for (std::uint32_t s = 1; s <= n; ++s) codeMap.glyph[s] = r.le16();
  codeMap.count = static_cast<std::uint16_t>(n);
  if (n == 0) resetcodemap();
  codemapedited(codeMap);
}

void readgfsnametable(const ByteReader &file, const Tgfsheader &h) {
  nnames = 0;
  clearkeptnames();
  const Ttabledirectory *rec = gfsrecord("name");
  if (!rec) {
    decodenamerecords();
    return;
  }
  ByteReader t = tablereader(file, *rec);
  const std::uint32_t n = h.names;
  if (n > maxnamerecords) damaged("more name records than the name table holds");
  if (std::size_t(n) * sizeof(Ttablename) > t.size()) damaged("the name records run past their table");
  readnamerecords(t, 0, n, static_cast<std::uint32_t>(n * sizeof(Ttablename)));
}

void readgfskern(const ByteReader &file) {
  const Ttabledirectory *rec = gfsrecord("kern");
  if (!rec) return;
  ByteReader t = tablereader(file, *rec);
  t.readrecord(kernHeader);
  const std::uint32_t n = kernHeader.nPairs.get();
  if (std::size_t(n) * sizeof(Tkern) > t.remaining()) damaged("the kerning pairs run past their table");
  for (std::uint32_t i = 0; i < n; ++i) {
    Tkernpair p;
    p.left = t.u16();
    p.right = t.u16();
    p.value = t.s16();
    addkernpair(p);
  }
}

void readgfsgasp(const ByteReader &file) {
  const Ttabledirectory *rec = gfsrecord("gasp");
  if (!rec) return;
  ByteReader t = tablereader(file, *rec);
  zerobytes(gaspTable);
  gaspTable.version = t.u16();
  const std::uint32_t n = t.u16();
  if (n > maxgaspranges) damaged("more gasp ranges than the table holds");
  gaspTable.numRanges = static_cast<std::uint16_t>(n);
  for (std::uint32_t i = 1; i <= n; ++i) t.readrecord(gaspTable.ranges[i]);
  fontInfo.gaspmarkers[0] = fontInfo.gaspmarkers[1] = -1;
  fontInfo.tableKeepFlags[keepgasp] = keepall;
}

void readgfshints(const ByteReader &file) {
  const Ttabledirectory *rec = gfsrecord("KWXa");
  if (!rec) return;
  ByteReader t = tablereader(file, *rec);
  std::uint32_t size = t.le32();
  if (size < 4) damaged("a hint settings size below its own field");
  size = std::min<std::uint32_t>(size, sizeof(tccdstore));
  psprivate.size = size;
  t.read(reinterpret_cast<std::uint8_t *>(&psprivate) + 4, size - 4);
}

void readgfsnames(const ByteReader &file) {
  const Ttabledirectory *rec = gfsrecord("KWXb");
  if (!rec) return;
  ByteReader t = tablereader(file, *rec);
  const std::uint32_t s = t.le32();
  if (s > sizeof(tOTpsglyph)) damaged("a glyph word larger than its field");
  for (std::uint32_t g = 1; g <= numglyphs; ++g) {
    tOTpsglyph word = 0;
    t.read(&word, s);
    psnames.glyphwords[g] = word;
    const std::uint32_t length = t.u8();
    char name[255];
    t.read(name, length);
    setglyphusername(static_cast<std::uint16_t>(g - 1), std::string_view(name, length));
  }
}

void readgfsfeatures(const ByteReader &file) {
  const Ttabledirectory *rec = gfsrecord("KWXc");
  if (!rec) return;
  ByteReader t = tablereader(file, *rec);
  const std::uint32_t count = t.le32();
  const std::uint32_t s = t.le32();
  if (count > maxfeaturefiles) damaged("more feature files than the list holds");
  if (s > sizeof otsettings.otparam[1]) damaged("a feature parameter larger than its field");
  otsettings.count = static_cast<std::int32_t>(count);
  otsettings.value = static_cast<std::int32_t>(s);
  for (std::uint32_t i = 1; i <= count; ++i) {
    std::uint8_t param = 0;
    t.read(&param, s);
    otsettings.otparam[i] = param;
    const std::uint32_t length = t.u8();
    char name[255];
    t.read(name, length);
    // A name too long for its slot fills it without a terminating zero, which no feature-file
    // path accepts.
    std::memset(otsettings.otname[i], 0, featurenameslot);
    std::memcpy(otsettings.otname[i], name, std::min<std::size_t>(length, featurenameslot));
  }
}

void readgfshighmap(const ByteReader &file) {
  const Ttabledirectory *rec = gfsrecord("KWXd");
  if (!rec) return;
  ByteReader t = tablereader(file, *rec);
  const std::uint32_t n = t.le16();
  if (std::size_t(n) * 8 > t.remaining()) damaged("the supplementary code map runs past its table");
  for (std::uint32_t s = 1; s <= n; ++s) codeMapHigh.start[s] = t.le16();
  for (std::uint32_t s = 1; s <= n; ++s) codeMapHigh.end[s] = t.le16();
  for (std::uint32_t s = 1; s <= n; ++s) codeMapHigh.glyph[s] = t.le16();
  for (std::uint32_t s = 1; s <= n; ++s) codeMapHigh.kind[s] = t.le16();
  codeMapHigh.count = static_cast<std::uint16_t>(n);
  codemapedited(codeMapHigh);
}

void readgfsvariations(const ByteReader &file) {
  variationsequences.clear();
  if (const Ttabledirectory *rec = gfsrecord("KWXf")) readcmap14(tablereader(file, *rec));
}

void readgfsvertical(const ByteReader &file) {
  zerobytes(vheaTable);
  nvmetrics = 0;
  const Ttabledirectory *rec = gfsrecord("vhea");
  if (!rec) return;
  ByteReader t = tablereader(file, *rec);
  t.readclamped(&vheaTable, sizeof vheaTable, t.size());
  nvmetrics = vheaTable.numOfLongVerMetrics;
}

// Reads the glyph entries at the file's position into glyph IDs numglyphs, numglyphs + 1, ...
// and returns how many were taken. Entries that would reach glyph number 65,535 are left.
std::uint32_t readgfsentries(ByteReader &r, std::uint32_t entries) {
  std::uint32_t taken = 0;
  lastprogress = 0;
  for (std::uint32_t k = 1; k <= entries; ++k) {
    progressstep(std::int32_t(roundhalfeven(double(k) * 100.0 / double(entries))));
    if (std::uint32_t(numglyphs) + taken + 1 >= maxglyphs) break;
    Tglyphdata e;
    r.readrecord(e);
    const std::uint32_t size = e.recordsize;
    if (size > r.remaining() || r.remaining() - size < 4) damaged("a glyph entry runs past the file");
    const std::uint8_t *bytes = r.data() + r.pos();
    r.skip(size);
    const std::uint32_t id = std::uint32_t(numglyphs) + taken;
    if (!readystoreslot(static_cast<std::uint16_t>(id)) || beginrecord() != id + 1)
      damaged("the glyph store does not take the glyph");
    if (size > 0 && !storewrite(bytes, size)) throw IoError("glyph record cannot be stored");
    endrecord();
    e.decoded = -1;
    e.glyphflags &= glyphoverlap;
    copybytes(glyphentry(id), e);
    hmtx.hmetrics[id].lsb = r.s16();
    hmtx.hmetrics[id].advanceWidth = r.u16();
    if (e.instructionlength.get() != 0 && fontInfo.tableKeepFlags[keephinting] == 0)
      fontInfo.tableKeepFlags[keephinting] = keepall;
    ++taken;
  }
  return taken;
}

Tgfsheader readheader(const ByteReader &file) {
  Tgfsheader h;
  zerobytes(h);
  ByteReader r = file;
  r.readclamped(&h, sizeof h, r.size());
  return h;
}

// The model cleared as the open of a font clears it, before the file is read.
void clearforopen() {
  openoverflow = 0;
  zerobytes(glyphHeaders);
  numglyphs = 0;
  clearfontrecords();
  zerobytes(kernHeader);
  sourcekernkinds = 0;
  clearpsnames();
  clearkernpairs();
  clearkeptnames();
  clearcodemap();
  resetcodemap();
  variationsequences.clear();
  nnames = 0;
  zerobytes(hmtx);
}

// Open mode after the entries: the font-wide data of a complete file.
void readgfsfont(const ByteReader &file, const Tgfsheader &h) {
  zerobytes(gaspTable);
  nkernpairs = 0;
  fontformat = h.headersize < gfsheadersize ? formattruetype : static_cast<std::int32_t>(h.outlineformat.get());
  if (fontformat != formattruetype && fontformat != formatcff) damaged("an unknown outline format");
  setsourcecountword(h.sourceglyphs);

  zerobytes(fontInfo);
  clearpsprivate();
  clearfeaturefiles();
  const std::uint64_t infoat = h.infooffset.get();
  const std::uint32_t infosize = std::min<std::uint32_t>(h.infosize.get(), gfsinfosize);
  if (infoat > file.size() || infosize > file.size() - infoat) damaged("the font info lies beyond the file");
  copybytes(&fontInfo, file.data() + infoat, infosize);

  readgfscodemap(file, h);
  readgfsdirectory(file, h);
  readgfsnametable(file, h);
  readgfskern(file);
  readgfsgasp(file);
  readgfshints(file);
  readgfsnames(file);
  readgfsfeatures(file);
  readgfshighmap(file);
  readgfsvariations(file);
  readgfsvertical(file);
  // Mappings to glyphs the file did not bring are dropped, as the font reader drops them.
  truncatecodemaps(std::int32_t(numglyphs) - 1);
  truncatevariationsequences(numglyphs);
}

// What opening a font also sets beyond the file's own data.
void settleopenedfont() {
  monoadvance = fontInfo.commonadvance;
  fixedpitchadvance = fontInfo.monospaced ? std::int32_t(monoadvance) : -1;
  nhmetrics = numglyphs;
  nextralsb = 0;
  os2Table.version = fontInfo.os2version;
  const std::uint16_t source = sourceglyphcount();
  intactglyphs = static_cast<std::uint16_t>(source - std::min(fontInfo.cutsourceglyphs, source));
  intactglyphs = std::min(intactglyphs, numglyphs);
  if (fontInfo.unicodeplatform) languages.used[langunicode] = true;
}

}  // namespace

bool gfsmagic(const std::uint8_t *headerbytes, std::size_t size) {
  return size >= 8 && std::memcmp(headerbytes + 5, magictext, 3) == 0;
}

bool writegfsfile(const std::string &path, std::uint32_t first, std::uint32_t last, bool complete) {
  leftout = Tleftout{};
  leftout.file = Tsavedfile::glyphdata;
  fontInfo.commonadvance = monoadvance;
  Tgfsheader h;
  zerobytes(h);
  h.headersize = gfsheadersize;
  h.magic[0] = 10;
  std::memcpy(h.magic + 1, magictext, 10);
  h.kind = fontformat == formatcff ? 2 : 1;
  h.complete = complete ? 0 : -1;
  h.infosize = gfsinfosize;

  Tgfsdirectory dir;
  if (complete) {
    dir.count = std::min<std::uint32_t>(sourceoffsettable.numTables.get(), maxtables);
    for (std::uint32_t i = 1; i <= dir.count; ++i) copybytes(dir.records[i - 1], sourceDirectory(i));
    // The source's hdmx is never carried: its record must not point into this file.
    dir.disable("hdmx");
  }

  Tsavefile target;
  OutputFile file;
  if (!createsavefile(target, path, file)) return false;
  file.writerecord(h);

  if (complete) preparemetrics(false, false);
  std::uint32_t written = 0;
  if (numglyphs > 0 && first < numglyphs) {
    last = std::min<std::uint32_t>(last, numglyphs - 1u);
    const std::uint32_t total = last >= first ? last - first + 1 : 0;
    std::vector<std::uint8_t> record;
    lastprogress = 0;
    for (std::uint32_t k = 0; k < total; ++k) {
      progressstep(std::int32_t(roundhalfeven(double(k + 1) * 100.0 / double(total))));
      if (writegfsglyph(file, first + k, complete, record, h.kind)) ++written;
    }
  }
  h.entries = static_cast<std::uint16_t>(written);

  if (complete) {
    Tsourcehold hold;
    h.outlineformat = static_cast<std::uint32_t>(fontformat);
    h.sourceglyphs = sourceglyphcount();
    const std::uint16_t source = sourceglyphcount();
    fontInfo.cutsourceglyphs = static_cast<std::uint16_t>(source - std::min(intactglyphs, source));
    // A Unicode-platform cmap subtable is written while the language stands used, which the
    // names alone do not tell when the font has none of its names.
    fontInfo.unicodeplatform = languages.used[langunicode] ? 1 : 0;

    checkedoffset(file.pos());
    h.infooffset = static_cast<std::uint32_t>(file.pos());
    file.writerecord(fontInfo);

    checkedoffset(file.pos());
    h.mapoffset = static_cast<std::uint32_t>(file.pos());
    h.mapsegments = codeMap.count;
    writecolumns(file, codeMap, false);

    writeowntable(file, dir, "name", [&] { writegfsnamedata(file); });
    h.names = nnames;

    for (const Tgfstable &t : gfstables) {
      if (t.copied) {
        copygfstable(file, dir, t.tag);
      } else if (sametag(t.tag, "gasp")) {
        writegfsgasp(file, dir);
      } else if (sametag(t.tag, "kern")) {
        writegfskern(file, dir);
      } else if (sametag(t.tag, "KWXf")) {
        writegfsvariations(file, dir);
      } else {
        writeowntable(file, dir, t.tag, [&] {
          if (sametag(t.tag, "KWXa")) writegfshints(file);
          if (sametag(t.tag, "KWXb")) writegfsnames(file);
          if (sametag(t.tag, "KWXc")) writegfsfeatures(file);
          if (sametag(t.tag, "KWXd")) writegfshighmap(file);
        });
      }
    }
    writegfsothers(file, dir);
    noteleftout(dir);
    checkedoffset(file.pos());
    h.tables = static_cast<std::uint16_t>(dir.count);
    for (std::uint32_t i = 0; i < dir.count; ++i) copybytes(h.directory[i], dir.records[i]);
  }

  file.seek(0);
  file.writerecord(h);
  file.close();
  if (!placesavefile(target)) throw IoError(failcause);
  return true;
}

Tgfsread readgfsfile(bool add, const std::string &path) {
  InputFile local;
  const ByteReader *file = nullptr;
  if (!add) {
    closesourcefile();
    if (!copysourcefile(path, ".gfs")) return Tgfsread::cannotopen;
    file = keepsourcefile();
  } else if (local.open(path)) {
    file = &local;
  }
  if (!file) return Tgfsread::cannotopen;

  const Tgfsheader h = readheader(*file);
  if (!gfsmagic(file->data(), file->size()) || h.kind > 3) return Tgfsread::cannotopen;
  const bool complete = h.complete.get() == 0;
  if (complete == add) return Tgfsread::wrongkind;

  if (!add) {
    clearforopen();
    newglyphstore(runtag);
  }
  flattenedglyphs.clear();
  droppedglyphs.clear();
  const std::uint16_t before = numglyphs;
  try {
    if (h.headersize > file->size()) damaged("the first entry lies beyond the file");
    ByteReader r = *file;
    r.seek(h.headersize);
    const std::uint32_t taken = readgfsentries(r, h.entries);
    numglyphs = static_cast<std::uint16_t>(numglyphs + taken);
    if (!add) {
      readgfsfont(*file, h);
      settleopenedfont();
    }
    // The file's composites as the open of a font judges them. Added ones use glyphs by their
    // glyph ID in the font they join, its own glyphs as well: those are judged with them but
    // stay as they are.
    droppedglyphs = emptybrokencomposites(before);
  } catch (...) {
    // No glyph the file brought stays: the added ones go, an opened font keeps none.
    const std::uint16_t keep = add ? before : 0;
    truncatestore(keep);
    for (std::uint32_t id = keep; id < maxglyphs && id < std::uint32_t(before) + h.entries; ++id)
      zerobytes(glyphentry(id));
    numglyphs = keep;
    throw;
  }
  return Tgfsread::done;
}
