#include "fontfiles/tablewriters.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include "fontfiles/sfntreader.h"
#include "fontfiles/sfntwriter.h"
#include "model/binio.h"
#include "model/glyphstore.h"
#include "model/kerning.h"
#include "model/names.h"
#include "model/numbers.h"
#include "model/tables.h"

namespace {

// The source file's bytes: mapped read-only (no copy, and no memory of its own), or read into
// memory where the file cannot be mapped.
struct Tsourcebytes {
  void *map = nullptr;
  std::size_t maplength = 0;
  InputFile file;
  ByteReader view;
  bool isopen = false;

  bool open(const std::string &path) {
    close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      struct stat st {};
      if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void *p = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
          map = p;
          maplength = std::size_t(st.st_size);
        }
      }
      ::close(fd);
    }
    if (map) {
      view = ByteReader(static_cast<const std::uint8_t *>(map), maplength);
    } else {
      if (!file.open(path)) return false;
      view = ByteReader(file.data(), file.size());
    }
    isopen = true;
    return true;
  }
  void close() {
    if (map) ::munmap(map, maplength);
    map = nullptr;
    maplength = 0;
    file.close();
    view = ByteReader();
    isopen = false;
  }
  ~Tsourcebytes() { close(); }
};

// The source file as the open read it (kept for the next save) or as a save opened it, and
// the path it was read from.
Tsourcebytes sourcebytes;
std::string sourcepath;
// A save holds the source for all its copies.
bool sourceheld = false;

// The source record of the tag and a reader over the source file; false when either is missing.
bool sourcetable(const char *tag, std::uint32_t &index, InputFile &local, const ByteReader *&file) {
  index = findsourcetable(tag);
  if (index == 0) return false;
  if (sourceheld) {
    file = &sourcebytes.view;
    return true;
  }
  if (!local.open(sourcefile)) return false;
  file = &local;
  return true;
}

// Copies count bytes of the source file from offset to the output; false when the file does
// not hold them.
bool copyrange(OutputFile &out, const ByteReader &src, std::uint64_t offset, std::uint64_t count) {
  if (offset > src.size() || count > src.size() - offset) return false;
  out.write(src.data() + offset, std::size_t(count));
  return true;
}

// A copy that failed, with its cause for the user.
bool refusedcopy(const char *tag) {
  failcause =
      "The " + std::string(tag, 4) + " table of the font opened cannot be read to be copied.";
  return false;
}

// Largest power of two not above n (n > 0) and its exponent.
std::uint32_t powerbelow(std::uint32_t n, std::uint16_t &exponent) {
  std::uint32_t p = 1;
  exponent = 0;
  while (p * 2 <= n) {
    p *= 2;
    ++exponent;
  }
  return p;
}

}  // namespace

bool opensourcefile() {
  sourceheld = false;
  if (!sourcebytes.isopen || sourcepath != sourcefile) {
    sourcepath.clear();
    if (!sourcebytes.open(sourcefile)) return false;
    sourcepath = sourcefile;
  }
  sourceheld = true;
  return true;
}

void closesourcefile() {
  sourcebytes.close();
  sourcepath.clear();
  sourceheld = false;
}

std::uint64_t sourcefilesize() {
  if (sourcebytes.isopen && sourcepath == sourcefile) return sourcebytes.view.size();
  struct stat st {};
  if (::stat(sourcefile.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return std::uint64_t(st.st_size);
}

ByteReader *keepsourcefile() {
  sourceheld = false;
  sourcepath.clear();
  if (!sourcebytes.open(sourcefile)) return nullptr;
  sourcepath = sourcefile;
  return &sourcebytes.view;
}

bool copysourcetable(OutputFile &file, std::uint32_t &length, const char *tag) {
  std::uint32_t index;
  InputFile local;
  const ByteReader *src = nullptr;
  if (!sourcetable(tag, index, local, src)) return refusedcopy(tag);
  std::uint32_t out = findoutputtable(tag);
  if (out == 0) return false;
  const Ttabledirectory &rec = sourceDirectory(index);
  Ttabledirectory &dst = tabledir[out];
  dst.offset = std::uint32_t(file.pos());
  dst.checkSum = rec.checkSum.get();
  dst.length = rec.length.get();
  if (!copyrange(file, *src, rec.offset, rec.length)) return refusedcopy(tag);
  length = rec.length;
  return true;
}

bool copysourcetablepart(OutputFile &file, std::uint32_t start, std::uint32_t count, std::uint32_t &length,
                         const char *tag) {
  std::uint32_t index;
  InputFile local;
  const ByteReader *src = nullptr;
  if (!sourcetable(tag, index, local, src)) return refusedcopy(tag);
  const Ttabledirectory &rec = sourceDirectory(index);
  // Only bytes of the table itself are taken, never what follows it in the file.
  if (std::uint64_t(start) + count > rec.length) return refusedcopy(tag);
  if (!copyrange(file, *src, std::uint64_t(rec.offset) + start, count)) return refusedcopy(tag);
  length += count;
  return true;
}

bool writekerntable(OutputFile &file, std::uint32_t &length) {
  // A format-0 subtable's length is 16-bit: 14 + 6 x 10,920 = 65,534 is the most it holds.
  constexpr std::uint32_t maxsubtablepairs = 10920;
  std::uint32_t kern = findoutputtable("kern");
  if (kern) tabledir[kern].offset = std::uint32_t(file.pos());
  std::vector<Tkern> pairs;
  pairs.reserve(nkernpairs);
  for (std::uint32_t i = 1; i <= nkernpairs; ++i) {
    const Tkern &k = kernPairs[i];
    if (k.left.get() < numglyphs && k.right.get() < numglyphs) pairs.push_back(k);
  }
  std::uint32_t subtables = std::max<std::uint32_t>(1, std::uint32_t((pairs.size() + maxsubtablepairs - 1) / maxsubtablepairs));
  zerobytes(kernHeader);
  kernHeader.version = 0;
  kernHeader.nTables = static_cast<std::uint16_t>(subtables);
  file.u16(0);
  file.u16(static_cast<std::uint16_t>(subtables));
  std::uint32_t written = 4;
  for (std::uint32_t t = 0; t < subtables; ++t) {
    std::size_t first = std::size_t(t) * maxsubtablepairs;
    std::uint32_t n = std::uint32_t(std::min<std::size_t>(maxsubtablepairs, pairs.size() - std::min(pairs.size(), first)));
    std::uint16_t selector = 0, range = 0, shift = 0;
    if (n > 0) {
      std::uint32_t p = powerbelow(n, selector);
      range = static_cast<std::uint16_t>(6 * p);
      shift = static_cast<std::uint16_t>(6 * n - 6 * p);
    }
    std::uint16_t sublength = static_cast<std::uint16_t>(14 + 6 * n);
    if (t == 0) {
      kernHeader.subversion = 0;
      kernHeader.length = sublength;
      kernHeader.coverage = 1;
      kernHeader.nPairs = static_cast<std::uint16_t>(n);
      kernHeader.searchRange = range;
      kernHeader.entrySelector = selector;
      kernHeader.rangeShift = shift;
    }
    file.u16(0);          // subtable version
    file.u16(sublength);
    file.u16(1);          // coverage: horizontal, format 0
    file.u16(static_cast<std::uint16_t>(n));
    file.u16(range);
    file.u16(selector);
    file.u16(shift);
    if (n > 0) file.write(pairs.data() + first, std::size_t(n) * sizeof(Tkern));
    written += 14 + 6 * n;
  }
  length += written;
  return true;
}

std::uint16_t vmtxlongmetrics() {
  std::uint16_t v = nvmetrics;
  v = std::min(v, intactglyphs);
  v = std::min(v, numglyphs);
  return v;
}

bool vmtxtopbearings(std::vector<std::int16_t> &tsb) {
  tsb.assign(numglyphs, 0);
  const std::uint32_t source = std::min<std::uint32_t>(intactglyphs, sourceglyphcount());
  const std::uint32_t v = vmtxlongmetrics(), copied = std::min<std::uint32_t>(source, numglyphs);
  std::uint32_t index;
  InputFile local;
  const ByteReader *src = nullptr;
  const bool held = sourcetable("vmtx", index, local, src);
  for (std::uint32_t id = 0; id < numglyphs; ++id) {
    if (v < numglyphs && id >= std::max(copied, v)) {
      tsb[id] = cut16(std::int32_t(fontInfo.usWinAscent) - glyphentry(id).glyf.yMax.get());
      continue;
    }
    // As writevmtxtable copies them: long metrics first, then the bearings alone.
    if (!held) return refusedcopy("vmtx");
    const Ttabledirectory &rec = sourceDirectory(index);
    const std::uint64_t at = id < v ? 4ull * id + 2 : 4ull * v + 2ull * (id - v);
    if (at + 2 > rec.length.get() || std::uint64_t(rec.offset.get()) + at + 2 > src->size())
      return false;
    const std::uint8_t *p = src->data() + rec.offset.get() + at;
    tsb[id] = static_cast<std::int16_t>((p[0] << 8) | p[1]);
  }
  return true;
}

bool sourcevorgorigins(std::vector<std::int16_t> &origin, std::uint32_t count) {
  std::uint32_t index;
  InputFile local;
  const ByteReader *src = nullptr;
  if (!sourcetable("VORG", index, local, src)) return false;
  const Ttabledirectory &rec = sourceDirectory(index);
  const std::uint64_t at = rec.offset.get(), length = rec.length.get();
  if (length < 8 || at > src->size() || length > src->size() - at) return false;
  ByteReader t(src->data() + at, std::size_t(length));
  if (t.u16() != 1) return false;  // majorVersion
  t.skip(2);
  origin.assign(count, t.s16());
  const std::uint32_t listed = t.u16();
  if (4 * std::uint64_t(listed) > t.remaining()) return false;
  for (std::uint32_t i = 0; i < listed; ++i) {
    const std::uint16_t glyph = t.u16();
    const std::int16_t y = t.s16();
    if (glyph < count) origin[glyph] = y;
  }
  return true;
}

bool writevorgtable(OutputFile &file, std::uint32_t &length) {
  std::vector<std::int16_t> origin;
  if (!vmtxtopbearings(origin)) return false;
  // A glyph of the source whose outline and vertical metrics are as read keeps the origin the
  // source gave it, unless the user left the source's VORG out; the others stand at their top
  // side bearing above their top.
  std::vector<std::int16_t> kept;
  const std::uint32_t sourceglyphs =
      std::min<std::uint32_t>({intactglyphs, sourceglyphcount(), numglyphs});
  const bool keep = fontInfo.layoutkeep == keepall && sourcevorgorigins(kept, sourceglyphs);
  for (std::uint32_t id = 0; id < numglyphs; ++id) {
    const Tglyphdata &e = glyphentry(id);
    // A composite's outline is its components', which may have changed.
    if (keep && id < sourceglyphs && recordunchanged(id + 1) && e.glyf.numberOfContours.get() >= 0)
      origin[id] = kept[id];
    else
      origin[id] = cut16(std::int32_t(origin[id]) + e.glyf.yMax.get());
  }
  // The commonest origin is the default (the lowest of equally common ones); the others are
  // listed by glyph ID.
  std::map<std::int16_t, std::uint32_t> counts;
  for (std::int16_t y : origin) ++counts[y];
  std::int16_t common = 0;
  std::uint32_t most = 0;
  for (const auto &[y, n] : counts)
    if (n > most) {
      common = y;
      most = n;
    }
  std::vector<std::uint8_t> bytes;
  std::uint32_t listed = 0;
  for (std::uint32_t id = 0; id < numglyphs; ++id) {
    if (origin[id] == common) continue;
    const std::uint16_t y = static_cast<std::uint16_t>(origin[id]);
    bytes.insert(bytes.end(),
                 {std::uint8_t(id >> 8), std::uint8_t(id), std::uint8_t(y >> 8), std::uint8_t(y)});
    ++listed;
  }
  file.u16(1);  // majorVersion
  file.u16(0);  // minorVersion
  file.s16(common);
  file.u16(static_cast<std::uint16_t>(listed));
  file.write(bytes.data(), bytes.size());
  length += 8 + std::uint32_t(bytes.size());
  return true;
}

bool writevmtxtable(OutputFile &file, std::uint32_t &length) {
  // The source's metrics describe its glyphs 0..intactglyphs - 1 only: glyphs added since (or
  // added back after a cut) get a top side bearing made from their bounds.
  std::uint32_t source = std::min<std::uint32_t>(intactglyphs, sourceglyphcount());
  std::uint32_t v = vmtxlongmetrics();
  std::uint32_t copied = std::min<std::uint32_t>(source, numglyphs);
  if (v < numglyphs) {
    if (!copysourcetablepart(file, 0, 4 * v, length, "vmtx")) return false;
    if (copied > v && !copysourcetablepart(file, 4 * v, 2 * (copied - v), length, "vmtx")) return false;
    for (std::uint32_t id = std::max(copied, v); id < numglyphs; ++id) {
      std::int32_t tsb = std::int32_t(fontInfo.usWinAscent) - glyphentry(id).glyf.yMax.get();
      file.s16(static_cast<std::int16_t>(tsb));
      length += 2;
    }
  } else {
    if (!copysourcetablepart(file, 0, 4 * std::uint32_t(numglyphs), length, "vmtx")) return false;
  }
  return true;
}

std::uint32_t writenamestrings(OutputFile &file, std::vector<Ttablename> *tags) {
  Tnamestorage storage;
  // The records whose texts start beyond the offsets' reach, by name ID and then by platform,
  // encoding and language, for the failure to name.
  std::map<std::uint16_t, std::set<std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>>> beyond;
  auto setplace = [&](Ttablename &rec, const Tnametext &text) {
    const Tnamestorage::Tplace p = storage.place(rec, text);
    if (p.offset > 0xFFFF || p.length > 0xFFFF) {
      beyond[rec.nameID].insert({rec.platformID, rec.encodingID, rec.languageID});
      return;
    }
    rec.offset = static_cast<std::uint16_t>(p.offset);
    rec.length = static_cast<std::uint16_t>(p.length);
  };
  for (std::uint32_t i = 1; i <= nnames; ++i) setplace(nameTable.records[i], nameTable.strings[i]);
  if (tags) {
    tags->clear();
    for (const std::u16string &tag : nameTable.langtags) {
      Ttablename rec;  // a tag is stored as a Unicode record's text is
      zerobytes(rec);
      setplace(rec, tag);
      tags->push_back(rec);
    }
  }
  if (!beyond.empty()) {
    std::string which;
    for (const auto &[id, keys] : beyond) {
      which += (which.empty() ? "" : "; ") + std::string("name ID ") + std::to_string(id) + " (";
      std::string list;
      for (const auto &[platform, encoding, language] : keys)
        list += (list.empty() ? "" : ", ") + std::string("platform ") + std::to_string(platform) +
                " encoding " + std::to_string(encoding) + " language 0x" + codehextext(language);
      which += list + ")";
    }
    throw IoError("The name table's 16-bit offsets do not reach the texts of these name records: " +
                  which + ". Shorten or remove their texts.");
  }
  file.write(storage.bytes().data(), storage.bytes().size());
  return std::uint32_t(storage.size());
}
