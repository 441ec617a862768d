#include "fontfiles/sfntwriter.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "fontfiles/cmap.h"
#include "fontfiles/compositecheck.h"
#include "fontfiles/glyfwriter.h"
#include "fontfiles/sfntreader.h"
#include "fontfiles/tablewriters.h"
#include "model/glyphnames.h"
#include "model/glyphstore.h"
#include "model/kerning.h"
#include "model/names.h"
#include "model/outline.h"

std::string sourcefile;
std::int32_t saveascff = 0;
std::uint16_t intactglyphs = 0;
Tcffwriter cffwriter = nullptr;
Tcffprepare cffprepare = nullptr;
std::vector<Twrittenbox> cffglyphboxes;
Tlayoutcompiler layoutcompiler;
Tleftout leftout;

namespace {

constexpr std::uint32_t sfntversiontruetype = 0x00010000;
constexpr std::uint32_t sfntversioncff = 0x4F54544F;  // "OTTO"
constexpr std::uint32_t headmagic = 0x5F0F3CF5;
constexpr std::uint32_t checksummagic = 0xB1B0AFBA;

// Every tag the writer may put in a file, in ascending byte order: the directory order.
constexpr const char *alltags[] = {"BASE", "CFF ", "COLR", "CPAL", "DSIG", "EBDT", "EBLC", "EBSC",
                                   "GDEF", "GPOS", "GSUB", "JSTF", "LTSH", "MATH", "OS/2", "PCLT",
                                   "VDMX", "VORG", "cmap", "cvt ", "fpgm", "gasp", "glyf", "hdmx",
                                   "head", "hhea", "hmtx", "kern", "loca", "maxp", "meta", "name",
                                   "post", "prep", "vhea", "vmtx"};

// Tables copied whole by the rule of the layout tables that refer only to glyph IDs: math
// layout and colour layers. The variation tables are not among them: an edited outline would
// no longer match its variations.
constexpr const char *glyphlayouttags[] = {"COLR", "MATH"};
// Every table copied whole under the OpenType box: those above, the palettes (which go with the
// colour layers that use them) and the metadata (which refers to no glyph).
constexpr const char *copiedlayouttags[] = {"COLR", "CPAL", "MATH", "meta"};
// The tables of TrueType instructions.
constexpr const char *instructiontags[] = {"LTSH", "cvt ", "fpgm", "prep"};
constexpr const char *bitmaptags[] = {"EBDT", "EBLC", "EBSC"};

// Every other table of the font opened is copied byte for byte while its glyphs are all still
// there (AAT and Graphite shaping, SVG and bitmap colour glyphs, private tables alike), but
// these, which describe outlines or metrics the editor rewrites: the variations and the bitmap
// header with its checksum adjustment.
constexpr const char *rewrittentags[] = {"CFF2", "HVAR", "MVAR", "VVAR", "avar",
                                         "bhed", "cvar", "fvar", "gvar"};
// Tables of the font opened that refer to no glyph: copied whatever became of the glyphs.
constexpr const char *glyphfreetags[] = {"FFTM", "STAT", "ltag", "trak"};
// Tables the writer does not make that are known to refer to glyphs by number: AAT shaping and
// metrics, Graphite, colour and bitmap glyphs. A table the editor does not know may refer to
// them as well; once glyphs were added or removed neither is copied.
constexpr const char *glyphboundtags[] = {
    "CBDT", "CBLC", "Glat", "Gloc", "SVG ", "Silf", "Zapf", "acnt", "ankr", "bdat", "bloc",
    "bsln", "fmtx", "gcid", "just", "kerx", "lcar", "morx", "mort", "opbd", "prop", "sbix"};
// Tables that refer to no glyph but serve only another table that does: Graphite's feature
// names and language settings serve its Silf, AAT's feature names its morx (or the older mort).
// They go with the table they serve; without it they are copied as the glyph-free ones are.
struct Tservingtags {
  const char *tag;
  const char *served[2];
};
constexpr Tservingtags servingtags[] = {
    {"Feat", {"Silf", nullptr}}, {"Sill", {"Silf", nullptr}}, {"feat", {"morx", "mort"}}};
// A glyph data file's own tables: a font opened from one has them among its source's records,
// but they belong to no font.
constexpr const char *glyphdatatags[] = {"KWXa", "KWXb", "KWXc", "KWXd", "KWXe", "KWXf", "KWXg"};

template <std::size_t N>
bool among(const char *tag, const char *const (&list)[N]) {
  for (const char *t : list)
    if (std::memcmp(tag, t, 4) == 0) return true;
  return false;
}

bool source(const char *tag) { return findsourcetable(tag) != 0; }

// The source's kern table goes into the file as it is: it is more than a version 0 table of the
// pairs (kerning they do not hold, or the version 1.0 form), and neither the pairs nor the
// glyphs changed since it was read.
bool sourcekernkept() {
  return source("kern") && sourcekernkinds != 0 && kernpairsunchanged() && sourceglyphsintact();
}

bool instructionskept() { return fontInfo.tableKeepFlags[keephinting] == keepall; }

std::uint32_t compiled(std::uint32_t (*count)()) { return count ? count() : 0; }

// vmtx is written: the source has it, the vertical keep flag is set and at least one long
// vertical metric of a glyph is still there (with every source glyph there: any long metric).
bool verticalmetrics(bool intact = false) {
  const std::uint32_t longs =
      intact ? std::min<std::uint32_t>(nvmetrics, sourceglyphcount()) : vmtxlongmetrics();
  return fontInfo.tableKeepFlags[keepvertical] == keepall && source("vmtx") && longs > 0;
}

// Whether the current font model writes the table; with intact, whether it would were the
// glyphs still those of the source font.
bool chosen(const char *t, bool intact = false) {
  auto is = [t](const char *tag) { return std::memcmp(t, tag, 4) == 0; };
  const bool n = intact || sourceglyphsintact();
  const bool features = fontInfo.featureoption != 0;
  const bool layout = fontInfo.layoutkeep == keepall;
  const bool compiling = features && (fontInfo.layoutkeep & keepwrite);
  const bool cff = saveascff != 0;
  const std::uint8_t *keep = fontInfo.tableKeepFlags;
  if (is("BASE") || is("JSTF")) return source(t) && n && !features && layout;
  for (const char *tag : glyphlayouttags)
    if (is(tag)) return source(t) && n && layout;
  if (is("CPAL")) return source(t) && layout && (!source("COLR") || chosen("COLR", intact));
  if (is("meta")) return source(t) && layout;
  if (is("CFF ")) return cff;
  if (is("DSIG")) return layout;
  if (is("EBDT") || is("EBLC") || is("EBSC"))
    return source(t) &&
           (intact || (numglyphs >= sourceglyphcount() && intactglyphs >= sourceglyphcount())) &&
           keep[keepbitmaps] == keepall;
  if (is("GDEF") || is("GPOS") || is("GSUB")) {
    if (source(t) && n && layout && !features) return true;
    if (!compiling) return false;
    std::uint32_t gsub = compiled(layoutcompiler.gsublookups), gpos = compiled(layoutcompiler.gposlookups);
    if (is("GSUB")) return gsub > 0;
    if (is("GPOS")) return gpos > 0;
    return (gsub > 0 || gpos > 0) && layoutcompiler.hasgdefclasses && layoutcompiler.hasgdefclasses();
  }
  if (is("LTSH")) return source(t) && instructionskept();
  if (is("OS/2") || is("cmap") || is("head") || is("hhea") || is("hmtx") || is("maxp") || is("name") ||
      is("post"))
    return true;
  if (is("PCLT")) return source(t) && keep[keeppcl] == keepall;
  if (is("VDMX")) return source(t) && keep[keepvdmx] == keepall;
  // An .otf with vertical metrics needs its glyphs' vertical origins, which a TrueType glyph's
  // top and top side bearing give.
  if (is("VORG")) return (source(t) && n && layout) || (cff && verticalmetrics(intact));
  if (is("cvt ") || is("fpgm") || is("prep")) return source(t) && !cff && instructionskept();
  if (is("gasp")) return keep[keepgasp] == keepall;
  if (is("glyf") || is("loca")) return !cff;
  if (is("hdmx")) return source(t) && n && fontInfo.hdmxkeep == keepall;
  if (is("kern")) return keep[keepkerning] == keepall && (nkernpairs > 0 || sourcekernkept());
  // vhea and vmtx need at least one long vertical metric of a glyph still there.
  if (is("vhea")) return verticalmetrics(intact) && source(t);
  if (is("vmtx")) return verticalmetrics(intact);
  return false;
}

// What becomes of a table of the font opened that the writer neither makes nor rewrites.
enum class Tsourcefate : std::uint8_t { copied, glyphbound, unknown, serving };

// The table of the font opened a serving table serves (empty: it serves none there).
std::string servedtable(const char *tag) {
  for (const Tservingtags &s : servingtags)
    if (std::memcmp(tag, s.tag, 4) == 0)
      for (const char *served : s.served)
        if (served && (source(served) || std::find(sourceunkept.begin(), sourceunkept.end(),
                                                   std::string(served, 4)) != sourceunkept.end()))
          return tagtext(served);
  return {};
}

Tsourcefate sourcefate(const char *tag, bool intact) {
  if (intact || among(tag, glyphfreetags)) return Tsourcefate::copied;
  for (const Tservingtags &s : servingtags)
    if (std::memcmp(tag, s.tag, 4) == 0)
      return servedtable(tag).empty() ? Tsourcefate::copied : Tsourcefate::serving;
  return among(tag, glyphboundtags) ? Tsourcefate::glyphbound : Tsourcefate::unknown;
}

// Names a table the glyphs changed took out, for its reason; false for one copied.
bool noteglyphchange(const char *tag, bool intact) {
  switch (sourcefate(tag, intact)) {
    case Tsourcefate::copied:
      return false;
    case Tsourcefate::glyphbound:
      leftout.glyphschanged.push_back(tagtext(tag));
      break;
    case Tsourcefate::unknown:
      leftout.unknownglyphs.push_back(tagtext(tag));
      break;
    case Tsourcefate::serving:
      leftout.serving.push_back({tagtext(tag), servedtable(tag)});
      break;
  }
  return true;
}

void writedirectory(OutputFile &file) {
  file.seek(12);
  for (std::uint32_t i = 1; i <= dircount; ++i) file.writerecord(tabledir[i]);
}

// A table the source font holds, copied whole when the directory has it.
bool copytable(OutputFile &file, const char *tag) {
  if (!findoutputtable(tag)) return true;
  std::uint32_t length = 0;
  if (!copysourcetable(file, length, tag)) return false;
  endtable(file, length, tag);
  return true;
}

// A fixed record, when the directory has it.
void recordtable(OutputFile &file, const char *tag, const void *data, std::uint32_t count) {
  if (!findoutputtable(tag)) return;
  writetable(file, data, count, tag);
  endtable(file, count, tag);
}

bool writepost(OutputFile &file) {
  if (!starttable(file, "post")) return true;
  std::uint64_t start = file.pos();
  file.writerecord(postTable);
  std::uint32_t length = sizeof postTable;
  if (!saveascff) {
    std::uint32_t names = writeposttable(file);
    if (names == postnamestoomany) {
      // More custom names than 16-bit indexes reach: a post table without glyph names.
      postTable.version = 0x00030000;
      std::uint64_t end = file.pos();
      file.seek(start);
      file.writerecord(postTable);
      file.seek(end);
    }
    length += names;
  }
  endtable(file, length, "post");
  return true;
}

void writeloca(OutputFile &file) {
  if (!starttable(file, "loca")) return;
  std::uint32_t count = std::uint32_t(numglyphs) + 1;
  std::vector<std::uint8_t> bytes;
  if (loca.format == 0) {
    bytes.resize(2 * std::size_t(count));
    for (std::uint32_t i = 0; i < count; ++i) {
      bytes[2 * i] = std::uint8_t(loca.shortoffsets[i] >> 8);
      bytes[2 * i + 1] = std::uint8_t(loca.shortoffsets[i]);
    }
  } else {
    bytes.resize(4 * std::size_t(count));
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint32_t v = loca.longoffsets[i];
      bytes[4 * i] = std::uint8_t(v >> 24);
      bytes[4 * i + 1] = std::uint8_t(v >> 16);
      bytes[4 * i + 2] = std::uint8_t(v >> 8);
      bytes[4 * i + 3] = std::uint8_t(v);
    }
  }
  file.write(bytes.data(), bytes.size());
  endtable(file, std::uint32_t(bytes.size()), "loca");
}

bool writeltsh(OutputFile &file) {
  if (!starttable(file, "LTSH")) return true;
  headTable.flags = static_cast<std::uint16_t>(headTable.flags.get() | 0x0020);
  file.u16(0);
  file.u16(numglyphs);
  std::uint32_t length = 4;
  // yPels of the source's intact glyphs; 1 (no threshold) for glyphs added since.
  std::uint32_t src = std::min<std::uint32_t>(intactglyphs, sourceglyphcount());
  if (src < numglyphs) {
    if (!copysourcetablepart(file, 4, src, length, "LTSH")) return false;
    std::vector<std::uint8_t> ones(numglyphs - src, 1);
    file.write(ones.data(), ones.size());
    length += std::uint32_t(ones.size());
  } else {
    if (!copysourcetablepart(file, 4, numglyphs, length, "LTSH")) return false;
  }
  endtable(file, length, "LTSH");
  return true;
}

// The box glyph ID id has in the file being written, from its origin line: as the .otf's
// charstrings draw it when a CFF save prepared them, else the directory's box placed at the
// glyph's left side bearing (the glyf writer moves every glyph to its origin line). False for a
// glyph that draws nothing.
bool writtenbox(std::uint32_t id, Tbound &box) {
  if (cffglyphboxes.size() == numglyphs) {
    if (!cffglyphboxes[id].drawn) return false;
    box = cffglyphboxes[id].box;
    return true;
  }
  const Tglyphdata &e = glyphentry(id);
  if (e.glyf.numberOfContours.get() == 0) return false;
  const std::int32_t lsb = hmtx.hmetrics[id].lsb.get();
  box.left = static_cast<std::int16_t>(lsb);
  box.right = cut16(lsb + std::int32_t(e.glyf.xMax.get()) - e.glyf.xMin.get());
  box.bottom = e.glyf.yMin.get();
  box.top = e.glyf.yMax.get();
  return true;
}

// Long horizontal metrics written: never more than the glyphs, never none while there are glyphs.
std::uint16_t longhmetrics() {
  std::uint16_t longs = std::min(nhmetrics, numglyphs);
  if (longs == 0 && numglyphs > 0) longs = 1;
  return longs;
}

void writehmtx(OutputFile &file) {
  if (!starttable(file, "hmtx")) return;
  std::uint32_t longs = longhmetrics();
  nextralsb = static_cast<std::uint16_t>(numglyphs - longs);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(4 * std::size_t(longs) + 2 * std::size_t(nextralsb));
  for (std::uint32_t i = 0; i < numglyphs; ++i) {
    const TlongHorMetric &m = hmtx.hmetrics[i];
    if (i < longs) bytes.insert(bytes.end(), m.advanceWidth.b, m.advanceWidth.b + 2);
    // The bearing is the xMin of the outline as written.
    bes16 lsb = m.lsb;
    Tbound box;
    if (writtenbox(i, box)) lsb = box.left;
    bytes.insert(bytes.end(), lsb.b, lsb.b + 2);
  }
  file.write(bytes.data(), bytes.size());
  endtable(file, std::uint32_t(bytes.size()), "hmtx");
}

void writegasp(OutputFile &file) {
  if (!starttable(file, "gasp")) return;
  gaspTable.version = 1;
  if (gaspTable.numRanges.get() > maxgaspranges) gaspTable.numRanges = static_cast<std::uint16_t>(maxgaspranges);
  std::uint32_t length = 4 + 4 * std::uint32_t(gaspTable.numRanges.get());
  file.write(&gaspTable, length);
  endtable(file, length, "gasp");
}

bool writekern(OutputFile &file) {
  if (!findoutputtable("kern")) return true;
  if (sourcekernkept()) return copytable(file, "kern");
  std::uint32_t length = 0;
  if (!writekerntable(file, length)) return false;
  endtable(file, length, "kern");
  return true;
}

bool writecff(OutputFile &file) {
  if (!starttable(file, "CFF ")) return true;
  // Without the CFF writer an .otf cannot be made.
  if (!cffwriter) return false;
  std::uint32_t length = cffwriter(file);
  if (length == 0) return false;
  endtable(file, length, "CFF ");
  return true;
}

// GDEF (table 0), GSUB (1), GPOS (2): compiled from the feature files, or copied.
bool writelayouttable(OutputFile &file, const char *tag, int table) {
  if (!findoutputtable(tag)) return true;
  if (fontInfo.featureoption == 0) return copytable(file, tag);
  if (!starttable(file, tag)) return false;
  std::uint32_t length = 0;
  if (table == 0 && layoutcompiler.writegdef) length = layoutcompiler.writegdef(file);
  if (table != 0 && layoutcompiler.writelayout) length = layoutcompiler.writelayout(file, table);
  if (length == 0) return false;
  endtable(file, length, tag);
  return true;
}

// VORG: the source's while it describes the glyphs (the layout rule), else made from vmtx.
bool writevorg(OutputFile &file) {
  if (!findoutputtable("VORG")) return true;
  if (source("VORG") && sourceglyphsintact() && fontInfo.layoutkeep == keepall)
    return copytable(file, "VORG");
  if (!starttable(file, "VORG")) return false;
  std::uint32_t length = 0;
  if (!writevorgtable(file, length)) return false;
  endtable(file, length, "VORG");
  return true;
}

bool writevertical(OutputFile &file) {
  if (findoutputtable("vhea")) {
    Ttablevhea vhea;
    copybytes(vhea, vheaTable);
    vhea.numOfLongVerMetrics = vmtxlongmetrics();
    recordtable(file, "vhea", &vhea, sizeof vhea);
  }
  if (!starttable(file, "vmtx")) return true;
  std::uint32_t length = 0;
  if (!writevmtxtable(file, length)) return false;
  endtable(file, length, "vmtx");
  return true;
}

// The kept name records of IDs 256 and above go back into the name table while a table that may
// refer to them is copied from the source: the layout tables, the palettes, and any table the
// writer does not know (STAT, feat and Feat name their axes and features by name ID).
bool carrieskeptnames() {
  if (fontInfo.featureoption == 0 && (findoutputtable("GSUB") || findoutputtable("GPOS"))) return true;
  for (std::uint32_t i = 1; i <= dircount; ++i)
    if (!writertable(tabledir[i].tag)) return true;
  return findoutputtable("CPAL") != 0;
}

void writenames(OutputFile &file) {
  if (!starttable(file, "name")) return;
  const Tnamesleft left = addkeptnamerecords(carrieskeptnames());
  leftout.names = left.font;
  leftout.namesadded = left.added;
  leftout.layoutnames = left.layout;
  std::uint64_t start = file.pos();
  // Format 1 carries the font's language tags, which its records of language IDs 0x8000 and
  // up stand for.
  const std::uint32_t ntags = std::uint32_t(nameTable.langtags.size());
  std::vector<Ttablename> tags(ntags);
  if (6 + 12 * std::uint64_t(nnames) + (ntags ? 2 + 4 * std::uint64_t(ntags) : 0) > 0xFFFF)
    throw IoError("The name table's records and language tags outgrow its 16-bit string offset.");
  nameTable.header.format = ntags ? 1 : 0;
  nameTable.header.count = nnames;
  nameTable.header.stringOffset =
      static_cast<std::uint16_t>(6 + 12 * std::uint32_t(nnames) + (ntags ? 2 + 4 * ntags : 0));
  auto records = [&]() {
    file.writerecord(nameTable.header);
    for (std::uint32_t i = 1; i <= nnames; ++i) file.writerecord(nameTable.records[i]);
    if (!ntags) return;
    file.u16(static_cast<std::uint16_t>(ntags));
    for (const Ttablename &tag : tags) {
      file.u16(tag.length);
      file.u16(tag.offset);
    }
  };
  records();
  writenamestrings(file, &tags);
  std::uint64_t end = file.pos();
  file.seek(start);
  records();
  file.seek(end);
  endtable(file, std::uint32_t(end - start), "name");
}

void writecmap(OutputFile &file) {
  if (!starttable(file, "cmap")) return;
  buildcmaprecords();
  std::uint64_t start = file.pos();
  tableoffset = std::uint32_t(start);
  std::uint32_t n = std::min<std::uint32_t>(cmapTable.numTables.get(), maxcmaprecords);
  auto records = [&]() {
    file.u16(cmapTable.version.get());
    file.u16(static_cast<std::uint16_t>(n));
    for (std::uint32_t i = 1; i <= n; ++i) file.writerecord(cmapTable.records[i]);
  };
  records();
  file.zeros(2);
  writecmaptable(file);
  std::uint64_t end = file.pos();
  file.seek(start);
  records();
  file.seek(end);
  endtable(file, std::uint32_t(end - start), "cmap");
}

std::uint32_t sumwords(const std::uint8_t *p, std::size_t n) {
  std::uint32_t sum = 0;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) sum += (std::uint32_t(p[i]) << 24) | (std::uint32_t(p[i + 1]) << 16) |
                                    (std::uint32_t(p[i + 2]) << 8) | std::uint32_t(p[i + 3]);
  if (i < n) {
    std::uint8_t last[4] = {0, 0, 0, 0};
    std::memcpy(last, p + i, n - i);
    sum += (std::uint32_t(last[0]) << 24) | (std::uint32_t(last[1]) << 16) | (std::uint32_t(last[2]) << 8) |
           std::uint32_t(last[3]);
  }
  return sum;
}

// Points and contours a composite glyph holds once every component, nested ones included, is
// placed.
struct Tcompositesize {
  std::uint32_t points = 0;
  std::uint32_t contours = 0;
  std::uint32_t levels = 0;  // 1 for a composite of simple glyphs, 1 more for each nesting
  std::uint8_t state = 0;    // 0 not yet, 1 being worked out, 2 known
};

// Sums that pass what any maxp field holds stop there.
std::uint32_t addcapped(std::uint32_t a, std::uint32_t b) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t(a) + b, 0xFFFFFFFFu));
}

// Glyph id's size, with that of every glyph it leads to, however deep they nest. The walk keeps
// its own stack: a chain of composites may be as long as the font. A glyph that leads back to
// itself adds nothing the second time.
Tcompositesize compositesize(std::uint32_t id, std::vector<Tcompositesize> &sizes) {
  struct Tframe {
    std::uint32_t glyph;
    std::vector<std::uint32_t> components;
    std::size_t next = 0;
    Tcompositesize sum;
  };
  auto simple = [](std::uint32_t g) {
    Tcompositesize r;
    const Tglyphdata &e = glyphentry(g);
    const std::int32_t contours = e.glyf.numberOfContours.get();
    if (contours > 0) {
      r.points = e.pointcount;
      r.contours = std::uint32_t(contours);
    }
    r.state = 2;
    return r;
  };
  if (id >= numglyphs) return {};
  if (sizes[id].state != 0) return sizes[id].state == 2 ? sizes[id] : Tcompositesize{};
  std::vector<Tframe> frames;
  auto enter = [&](std::uint32_t g) {
    if (glyphentry(g).glyf.numberOfContours.get() >= 0) {
      sizes[g] = simple(g);
      return;
    }
    sizes[g].state = 1;
    Tcheckedglyph glyph;
    describestoreglyph(g, glyph);
    frames.push_back({g, std::move(glyph.components), 0, {}});
  };
  enter(id);
  while (!frames.empty()) {
    Tframe &f = frames.back();
    if (f.next < f.components.size()) {
      const std::uint32_t c = f.components[f.next++];
      if (c >= numglyphs || sizes[c].state == 1) continue;
      if (sizes[c].state == 0) {
        enter(c);
        if (sizes[c].state != 2) continue;
      }
      const Tcompositesize &part = sizes[c];
      f.sum.points = addcapped(f.sum.points, part.points);
      f.sum.contours = addcapped(f.sum.contours, part.contours);
      f.sum.levels = std::max(f.sum.levels, part.levels + 1);
      continue;
    }
    Tcompositesize done = f.sum;
    done.state = 2;
    const std::uint32_t g = f.glyph;
    sizes[g] = done;
    frames.pop_back();
    if (!frames.empty()) {
      Tcompositesize &up = frames.back().sum;
      up.points = addcapped(up.points, done.points);
      up.contours = addcapped(up.contours, done.contours);
      up.levels = std::max(up.levels, done.levels + 1);
    }
  }
  return sizes[id];
}

}  // namespace

namespace {

// The name holds the file open as fd (not a link, nor another file put there since).
bool holdsfile(const std::string &name, int fd) {
  struct stat mine {};
  struct stat named {};
  return ::fstat(fd, &mine) == 0 && ::lstat(name.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
         mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

}  // namespace

Tsavefile::~Tsavefile() {
  // Only the file this save made goes: whatever else was put under its name stays.
  if (!placed && !temp.empty() && fd >= 0 && holdsfile(temp, fd)) ::unlink(temp.c_str());
  if (fd >= 0) ::close(fd);
}

namespace {

// The file a save onto path writes: path itself, or for a symbolic link the file the link leads
// to, through a chain of links, also when that file does not exist yet (the save creates it
// there, as it replaces an existing one). False, with failcause set, for a chain of links that
// does not end or a link that cannot be read.
bool savetarget(const std::string &path, std::string &target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::vector<char> text(std::size_t(std::max<off_t>(st.st_size, 0)) + 256);
    const ssize_t n = ::readlink(target.c_str(), text.data(), text.size());
    if (n < 0 || std::size_t(n) >= text.size()) {
      failcause = path + ": " + std::strerror(n < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    const std::string link(text.data(), std::size_t(n));
    const std::size_t slash = target.rfind('/');
    if (link.empty() || link.front() == '/' || slash == std::string::npos)
      target = link;
    else
      target = target.substr(0, slash + 1) + link;
  }
  failcause = path + ": " + std::strerror(ELOOP);
  return false;
}

}  // namespace

bool createsavefile(Tsavefile &f, const std::string &path, OutputFile &file) {
  static unsigned counter = 0;
  struct stat st {};
  if (!savetarget(path, f.target)) return false;
  std::string folder, name;
  std::size_t slash = f.target.rfind('/');
  if (slash == std::string::npos) {
    folder = ".";
    name = f.target;
  } else {
    folder = slash == 0 ? "/" : f.target.substr(0, slash);
    name = f.target.substr(slash + 1);
  }
  if (name.empty()) {
    failcause = path + ": " + std::strerror(EISDIR);
    return false;
  }
  bool existing = ::stat(f.target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = folder + (folder == "/" ? "" : "/") + "." + name + "." +
                       std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".part";
    int fd = ::open(temp.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      failcause = path + ": " + std::strerror(errno);
      return false;
    }
    if (existing) (void)::fchmod(fd, st.st_mode & 0777);
    f.fd = fd;
    f.temp = temp;
    file.attach(::dup(fd), path);
    return true;
  }
  failcause = path + ": " + std::strerror(EEXIST);
  return false;
}

bool placesavefile(Tsavefile &f) {
  if (f.fd < 0) return false;
  if (::fsync(f.fd) != 0) {
    failcause = f.target + ": " + std::strerror(errno);
    return false;
  }
  // The name must still hold the file this save wrote: anything else put there is left alone.
  if (!holdsfile(f.temp, f.fd)) {
    failcause =
        f.target + ": the new file was replaced by another one before it could be put in place";
    return false;
  }
  if (::rename(f.temp.c_str(), f.target.c_str()) != 0) {
    failcause = f.target + ": " + std::strerror(errno);
    return false;
  }
  f.placed = true;
  return true;
}

bool sourceglyphsintact() {
  return numglyphs == sourceglyphcount() && intactglyphs >= sourceglyphcount();
}

bool layoutcompileravailable() {
  const Tlayoutcompiler &c = layoutcompiler;
  return c.clearfeaturefiles && c.hasfeaturefiles && c.resetcounters && c.compilefeatures &&
         c.renumberlookupglyphs && c.hasgdefclasses && c.renumberclasses && c.continueaftererrors &&
         c.gsublookups && c.gposlookups && c.writegdef && c.writelayout;
}

std::uint32_t findsourcetable(const char *tag) {
  std::uint32_t n = std::min<std::uint32_t>(sourceoffsettable.numTables.get(), maxtables);
  for (std::uint32_t i = 1; i <= n; ++i)
    if (std::memcmp(sourceDirectory(i).tag, tag, 4) == 0) return i;
  return 0;
}

std::uint32_t findoutputtable(const char *tag) {
  std::uint32_t n = std::min<std::uint32_t>(dircount, maxtables);
  for (std::uint32_t i = 1; i <= n; ++i)
    if (std::memcmp(tabledir[i].tag, tag, 4) == 0) return i;
  return 0;
}

bool writertable(const char *tag) { return among(tag, alltags); }

bool copiedasis(const char *tag) {
  return !writertable(tag) && !among(tag, rewrittentags) && !among(tag, glyphdatatags);
}

bool rewrittentable(const char *tag) { return among(tag, rewrittentags); }

std::uint16_t kernkindsbeyondpairs() { return sourcekernkinds & ~std::uint16_t(kernkindappleform); }

std::string tagtext(const char *tag) {
  std::string t;
  for (int i = 0; i < 4; ++i)
    t += (tag[i] >= 0x21 && tag[i] <= 0x7E) ? tag[i] : tag[i] == ' ' ? ' ' : '?';
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

void noteunkepttables(bool intact) {
  // Each goes for the reason that applies to it; the directory only when no other does.
  for (const std::string &tag : sourceunkept) {
    if (rewrittentable(tag.c_str()))
      leftout.rewritten.push_back(tagtext(tag.c_str()));
    else if (!noteglyphchange(tag.c_str(), intact))
      leftout.directoryfull.push_back(tagtext(tag.c_str()));
  }
}

std::uint16_t choosetables() {
  leftout = Tleftout{};
  std::vector<std::string> tags;
  for (const char *tag : alltags)
    if (chosen(tag)) tags.emplace_back(tag, 4);

  // The source's tables: those the writer left out because the glyphs changed, and the others,
  // copied when they may be.
  const bool intact = sourceglyphsintact();
  const std::uint64_t size = sourcefilesize();
  std::vector<std::string> copies;
  const std::uint32_t count = std::min<std::uint32_t>(sourceoffsettable.numTables.get(), maxtables);
  for (std::uint32_t i = 1; i <= count; ++i) {
    const Ttabledirectory &rec = sourceDirectory(i);
    const char *tag = rec.tag;
    if (findsourcetable(tag) != i) continue;  // a tag listed twice counts once
    if (among(tag, glyphdatatags)) continue;
    if (writertable(tag)) {
      // kern has its own word (leftout.kernlost).
      if (std::memcmp(tag, "kern", 4) == 0 || chosen(tag)) continue;
      const std::uint8_t hinting = fontInfo.tableKeepFlags[keephinting];
      if (std::memcmp(tag, "CPAL", 4) == 0 && chosen(tag, true)) {
        leftout.palettes = true;
      } else if (among(tag, instructiontags) && hinting == 0) {
        // No instructions left to serve: none read, or a conversion dropped them. (Hinting
        // switched off in Font options says nothing, nor does an .otf, which never holds them.)
        leftout.instructions.push_back(tagtext(tag));
      } else if (chosen(tag, true) ||
                 // Delete glyphs clears the bitmap keep flag: the bitmaps go because glyphs did.
                 (among(tag, bitmaptags) && intactglyphs < sourceglyphcount() &&
                  fontInfo.tableKeepFlags[keepbitmaps] == 0)) {
        leftout.glyphschanged.push_back(tagtext(tag));
      }
    } else if (among(tag, rewrittentags)) {
      leftout.rewritten.push_back(tagtext(tag));
    } else if (!noteglyphchange(tag, intact)) {
      if (std::uint64_t(rec.offset.get()) + rec.length.get() > size)
        leftout.unreadable.push_back(tagtext(tag));
      else
        copies.emplace_back(tag, 4);
    }
  }
  // A directory holds 50 records: the writer's own tables first, then the copies in tag order.
  std::sort(copies.begin(), copies.end());
  while (!copies.empty() && tags.size() + copies.size() > maxtables) {
    leftout.directoryfull.insert(leftout.directoryfull.begin(), tagtext(copies.back().c_str()));
    copies.pop_back();
  }
  noteunkepttables(intact);
  // Written from the pairs, the table keeps its pairs; the rest of it is lost.
  if (fontInfo.tableKeepFlags[keepkerning] == keepall && source("kern") && !sourcekernkept())
    leftout.kernlost = kernkindsbeyondpairs();

  tags.insert(tags.end(), copies.begin(), copies.end());
  std::sort(tags.begin(), tags.end());
  for (std::uint32_t i = 1; i <= maxtables; ++i) zerobytes(tabledir[i]);
  std::uint16_t n = 0;
  for (const std::string &tag : tags) std::memcpy(tabledir[++n].tag, tag.data(), 4);
  dircount = n;
  return n;
}

std::uint32_t writetable(OutputFile &file, const void *data, std::uint32_t count, const char *tag) {
  if (!starttable(file, tag)) return 0;
  file.write(data, count);
  return count;
}

bool starttable(OutputFile &file, const char *tag) {
  std::uint32_t i = findoutputtable(tag);
  if (!i) return false;
  tabledir[i].offset = std::uint32_t(file.pos());
  return true;
}

void endtable(OutputFile &file, std::uint32_t length, const char *tag) {
  std::uint32_t i = findoutputtable(tag);
  if (i) tabledir[i].length = length;
  file.pad4();
}

void recomputefontmetrics() {
  zerobytes(headTable);
  nextralsb = 0;
  zerobytes(hheaTable);
  hheaTable.version = 0x00010000;
  hheaTable.numberOfHMetrics = nhmetrics;
  zerobytes(maxpTable);
  maxpTable.version = saveascff ? 0x00005000u : 0x00010000u;
  maxpTable.numGlyphs = numglyphs;

  std::uint64_t sum = 0;
  std::uint32_t counted = 0, advancemax = 0;
  std::int32_t xmin = 16000, ymin = 16000, xmax = -16000, ymax = -16000;
  std::int32_t minlsb = 16000, minrsb = 16000, maxextent = -16000;
  bool outlines = false;
  std::uint32_t maxpoints = 0, maxcontours = 0, maxcomppoints = 0, maxcompcontours = 0,
                maxelements = 0, maxlevels = 0;
  std::vector<Tcompositesize> sizes(numglyphs);

  for (std::uint32_t id = 0; id < numglyphs; ++id) {
    const TlongHorMetric &m = hmtx.hmetrics[id];
    std::uint32_t advance = m.advanceWidth.get();
    std::int32_t lsb = m.lsb.get();
    if (advance != 0) {
      sum += advance;
      ++counted;
    }
    advancemax = std::max(advancemax, advance);
    const Tglyphdata &e = glyphentry(id);
    std::int32_t contours = e.glyf.numberOfContours.get();
    Tbound box;
    if (!writtenbox(id, box)) continue;
    lsb = box.left;
    std::int32_t gx0 = box.left, gy0 = box.bottom, gx1 = box.right, gy1 = box.top;
    outlines = true;
    xmin = std::min(xmin, gx0);
    ymin = std::min(ymin, gy0);
    xmax = std::max(xmax, gx1);
    ymax = std::max(ymax, gy1);
    minlsb = std::min(minlsb, lsb);
    minrsb = std::min(minrsb, std::int32_t(advance) - lsb - (gx1 - gx0));
    maxextent = std::max(maxextent, lsb + (gx1 - gx0));
    if (contours > 0) {
      maxpoints = std::max<std::uint32_t>(maxpoints, e.pointcount);
      maxcontours = std::max<std::uint32_t>(maxcontours, std::uint32_t(contours));
      continue;
    }
    std::uint32_t k = e.componentcount;
    if (k == 0 || k > maxcomponents) continue;
    maxelements = std::max(maxelements, k);
    Tcompositesize total = compositesize(id, sizes);
    maxcomppoints = std::max(maxcomppoints, total.points);
    maxcompcontours = std::max(maxcompcontours, total.contours);
    maxlevels = std::max(maxlevels, total.levels);
  }
  if (!outlines) xmin = ymin = xmax = ymax = minlsb = minrsb = maxextent = 0;

  headTable.xMin = static_cast<std::int16_t>(xmin);
  headTable.yMin = static_cast<std::int16_t>(ymin);
  headTable.xMax = static_cast<std::int16_t>(xmax);
  headTable.yMax = static_cast<std::int16_t>(ymax);
  hheaTable.advanceWidthMax = static_cast<std::uint16_t>(advancemax);
  hheaTable.minLeftSideBearing = static_cast<std::int16_t>(minlsb);
  hheaTable.minRightSideBearing = static_cast<std::int16_t>(minrsb);
  hheaTable.xMaxExtent = static_cast<std::int16_t>(maxextent);
  maxpTable.maxPoints = static_cast<std::uint16_t>(maxpoints);
  maxpTable.maxContours = static_cast<std::uint16_t>(maxcontours);
  maxpTable.maxCompositePoints = static_cast<std::uint16_t>(std::min<std::uint32_t>(maxcomppoints, 0xFFFF));
  maxpTable.maxCompositeContours = static_cast<std::uint16_t>(std::min<std::uint32_t>(maxcompcontours, 0xFFFF));
  maxpTable.maxComponentElements = static_cast<std::uint16_t>(maxelements);
  // The nesting the glyphs have, however deep (a chain is at most as long as the font); the
  // font's own value may only raise it (packfontinfo).
  maxpTable.maxComponentDepth =
      static_cast<std::uint16_t>(std::min<std::uint32_t>(maxlevels, 0xFFFF));

  // Every glyph is written from its origin line, so its left side bearing is its xMin.
  fontInfo.headflags = static_cast<std::uint16_t>(fontInfo.headflags | 0x0002u);

  if (counted > 0) {
    double average = double(sum) / double(counted);
    // Advances run to 65,535; the field is signed 16-bit, so an average past it is held at its
    // largest value.
    os2Table.xAvgCharWidth = static_cast<std::int16_t>(std::min(std::nearbyint(average + 0.5) - 1, 32767.0));
  }

  // A TrueType maxp has one or two zones; a font without instructions still has the glyph zone.
  maxpTable.maxZones = 1;
  if (instructionskept()) {
    maxpTable.maxSizeOfInstructions = fontInfo.maxSizeOfInstructions;
    if (fontInfo.maxZones != 0) maxpTable.maxZones = fontInfo.maxZones;
    maxpTable.maxTwilightPoints = fontInfo.maxTwilightPoints;
    maxpTable.maxStorage = fontInfo.maxStorage;
    maxpTable.maxFunctionDefs = fontInfo.maxFunctionDefs;
    maxpTable.maxInstructionDefs = fontInfo.maxInstructionDefs;
    maxpTable.maxStackElements = fontInfo.maxStackElements;
  }
}

bool finishfontfile(OutputFile &file) {
  const std::uint64_t size = file.size();
  std::uint32_t total = 0;
  std::vector<std::uint8_t> block(1 << 16);
  for (std::uint32_t i = 1; i <= dircount; ++i) {
    Ttabledirectory &rec = tabledir[i];
    std::uint64_t at = rec.offset.get();
    std::uint64_t left = (std::uint64_t(rec.length.get()) + 3) & ~std::uint64_t(3);
    if (at > size) return false;
    // Padding past the end of the file counts as the zero bytes it would be.
    left = std::min(left, size - at);
    std::uint32_t sum = 0;
    while (left > 0) {
      std::size_t n = std::size_t(std::min<std::uint64_t>(left, block.size()));
      file.readback(at, block.data(), n);
      sum += sumwords(block.data(), n);
      at += n;
      left -= n;
    }
    rec.checkSum = sum;
    total += sum;
  }
  total += sumwords(reinterpret_cast<const std::uint8_t *>(&offsettable), sizeof offsettable);
  for (std::uint32_t i = 1; i <= dircount; ++i)
    total += sumwords(reinterpret_cast<const std::uint8_t *>(&tabledir[i]), sizeof(Ttabledirectory));
  headTable.checkSumAdjustment = checksummagic - total;

  std::uint64_t end = file.pos();
  writedirectory(file);
  if (std::uint32_t head = findoutputtable("head")) {
    file.seek(tabledir[head].offset.get());
    file.writerecord(headTable);
  }
  file.seek(end);
  return true;
}

bool writefontfile(const std::string &path) {
  std::uint16_t n = choosetables();
  zerobytes(offsettable);
  offsettable.sfntVersion = saveascff ? sfntversioncff : sfntversiontruetype;
  offsettable.numTables = n;
  std::uint16_t range = 16, selector = 0;
  while (std::uint32_t(range) * 2 <= 16u * n) {
    range = static_cast<std::uint16_t>(range * 2);
    ++selector;
  }
  offsettable.searchRange = range;
  offsettable.entrySelector = selector;
  offsettable.rangeShift = static_cast<std::uint16_t>(16 * n - range);

  Tsavefile target;
  OutputFile file;
  if (!createsavefile(target, path, file)) return false;
  file.writerecord(offsettable);
  for (std::uint32_t i = 1; i <= n; ++i) file.writerecord(tabledir[i]);

  // Every copy of this save reads the source once; a save that copies nothing never reads it.
  bool copies = false;
  for (const char *tag : {"BASE", "EBDT", "EBLC", "EBSC", "GDEF", "GPOS", "GSUB", "JSTF", "LTSH", "PCLT", "VDMX",
                          "VORG", "cvt ", "fpgm", "hdmx", "prep", "vmtx"})
    copies = copies || findoutputtable(tag) != 0;
  copies = copies || (findoutputtable("kern") && sourcekernkept());
  for (const char *tag : copiedlayouttags) copies = copies || findoutputtable(tag) != 0;
  for (std::uint32_t i = 1; i <= n; ++i) copies = copies || !writertable(tabledir[i].tag);
  struct Tsourcehold {
    explicit Tsourcehold(bool open) {
      if (open) opensourcefile();
    }
    ~Tsourcehold() { closesourcefile(); }
  } hold(copies);

  stage = writingos2;
  recordtable(file, "OS/2", &os2Table, sizeof os2Table);
  stage = writingpost;
  if (!writepost(file)) return false;
  for (const char *tag : {"fpgm", "prep", "cvt "})
    if (!copytable(file, tag)) return false;
  hheaTable.numberOfHMetrics = longhmetrics();
  recordtable(file, "hhea", &hheaTable, sizeof hheaTable);
  recordtable(file, "maxp", &maxpTable, saveascff ? 6 : sizeof maxpTable);

  stage = writingglyf;
  if (findoutputtable("glyf")) {
    std::uint32_t length = writeglyftable(file);
    if (length == 0) return false;
    endtable(file, length, "glyf");
  }

  stage = writingloca;
  headTable.indexToLocFormat = loca.format;
  writeloca(file);
  if (!writeltsh(file)) return false;

  stage = writinghead;
  headTable.checkSumAdjustment = 0;
  headTable.magicNumber = headmagic;
  headTable.indexToLocFormat = loca.format;
  recordtable(file, "head", &headTable, sizeof headTable);
  writehmtx(file);
  writegasp(file);

  stage = writingbitmaps;
  for (const char *tag : {"EBDT", "EBLC", "EBSC", "hdmx"})
    if (!copytable(file, tag)) return false;

  stage = writingkern;
  if (!writekern(file)) return false;

  stage = writingcopies;
  for (const char *tag : {"PCLT", "VDMX", "BASE"})
    if (!copytable(file, tag)) return false;
  if (!writecff(file)) return false;
  if (starttable(file, "DSIG")) {
    file.u32(1);  // version
    file.u16(0);  // numSignatures
    file.u16(0);  // flags
    endtable(file, 8, "DSIG");
  }

  stage = writinggdef;
  if (!writelayouttable(file, "GDEF", 0)) return false;
  stage = writinggpos;
  if (!writelayouttable(file, "GPOS", 2)) return false;
  stage = writinggsub;
  if (!writelayouttable(file, "GSUB", 1)) return false;
  stage = writingvertical;
  if (!copytable(file, "JSTF") || !writevorg(file)) return false;
  for (const char *tag : copiedlayouttags)
    if (!copytable(file, tag)) return false;
  if (!writevertical(file)) return false;

  stage = writingforeign;
  for (std::uint32_t i = 1; i <= n; ++i)
    if (!writertable(tabledir[i].tag) && !copytable(file, tabledir[i].tag)) return false;

  stage = writingname;
  writenames(file);

  stage = writingcmap;
  writecmap(file);
  std::uint64_t end = file.pos();
  writedirectory(file);
  file.seek(end);

  stage = writingchecksums;
  if (!finishfontfile(file)) return false;
  file.close();
  if (!placesavefile(target)) return false;
  stage = savecomplete;
  return true;
}

void resetsfntwriterstate() {
  sourcefile.clear();
  saveascff = 0;
  intactglyphs = 0;
  cffwriter = nullptr;
  cffprepare = nullptr;
  cffglyphboxes.clear();
  layoutcompiler = Tlayoutcompiler{};
  leftout = Tleftout{};
  closesourcefile();
}
