#include "fontfiles/gfsglyphs.h"

#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <vector>

#include "fontfiles/compositecheck.h"
#include "fontfiles/gfsfile.h"
#include "model/binio.h"
#include "model/codec.h"
#include "model/composites_expand.h"
#include "model/encoding.h"
#include "model/messagebox.h"
#include "model/names.h"
#include "model/outlinebuild.h"
#include "platform/ui/filedialog.h"

namespace {

std::uint32_t lastcode = 0;

// The entries of one glyph data file, found by walking from the first as far as a read needs:
// entry i starts where entry i - 1's record and metrics end.
class Tentrywalk {
 public:
  Tentrywalk(const ByteReader &file, std::uint32_t first, std::uint32_t count)
      : file_(file), count_(count) {
    offsets_.push_back(first);
  }
  std::uint32_t count() const { return count_; }
  // The file offset of entry n (below count), whose record and metrics lie within the file;
  // IoError when the walk leaves the file.
  std::size_t at(std::uint32_t n) {
    while (offsets_.size() <= std::size_t(n) + 1) {
      const std::size_t e = offsets_.back();
      const std::uint64_t next = std::uint64_t(e) + sizeof(Tglyphdata) + entry(e).recordsize + 4;
      if (next > file_.size()) throw IoError("glyph entry past the end of the file");
      offsets_.push_back(std::size_t(next));
    }
    return offsets_[n];
  }
  Tglyphdata entry(std::size_t offset) const {
    Tglyphdata e;
    ByteReader r = file_;
    r.seek(offset);
    r.readrecord(e);
    return e;
  }
  const ByteReader &file() const { return file_; }

 private:
  const ByteReader &file_;
  std::uint32_t count_;
  std::vector<std::size_t> offsets_;
};

// The work records of the nesting levels (level 0 the glyph asked for), on the heap and kept for
// the run: half a megabyte each.
std::vector<std::unique_ptr<Tnodes>> levels;
std::unique_ptr<Tempglyph> scratch;

Tnodes &level(int depth) {
  while (levels.size() <= std::size_t(depth)) levels.push_back(std::make_unique<Tnodes>());
  return *levels[std::size_t(depth)];
}

Tempglyph &scratchglyph() {
  if (!scratch) scratch = std::make_unique<Tempglyph>();
  return *scratch;
}

// One composite read: the file's composites as judged, and the reads left.
struct Tcompositeread {
  const Tcompositecheck &check;
  std::uint32_t readsleft = maxcomponentloads;
};

// A component's outline placed: moved by its offset (always taken as one) and transformed by
// its matrix about that offset; handles are relative and only transformed.
void addcomponentoutline(Tnodes &rec, const TNcomp &comp) {
  const std::int32_t dx = comp.dx.get(), dy = comp.dy.get();
  const Ttrans m = componentmatrix(comp);
  for (int c = 1; c <= int(rec.ncontours); ++c) {
    shiftcontour(rec, c, dx, dy);
    transformcontour(rec, rec, c, m, TPoint{dx, dy});
  }
}

// Entry n into rec (its metric lines not set). False when the glyph is refused.
bool readgfsglyph(Tentrywalk &walk, std::uint32_t n, Tnodes &rec, int depth, Tcompositeread &read) {
  clearnodes(rec);
  const std::size_t at = walk.at(n);
  const Tglyphdata entry = walk.entry(at);
  const std::uint32_t size = entry.recordsize;
  if (size == 0) return true;  // an empty record: no kind byte, no contours
  const std::uint8_t *data = walk.file().data() + at + sizeof(Tglyphdata);
  const std::uint8_t kind = data[0];
  if (kind != recordquadratic && kind != recordcubic && kind != recordrawglyf) return true;
  const Tdecodeinfo info = decoderecord(data, size, entry, rec, scratchglyph());
  if (!info.valid || info.truncated) return false;
  if (rec.ncomponents == 0) return true;

  const std::uint32_t k = rec.ncomponents;
  for (std::uint32_t c = 1; c <= k; ++c) {
    const TNcomp comp = rec.comp[c];
    const std::uint32_t g = comp.glyph.get();
    // A glyph the check left empty (in a composite that draws something besides) adds nothing.
    if (read.check.isempty(g)) continue;
    if (depth + 1 >= maxcomponentdepth || read.readsleft == 0) return false;
    --read.readsleft;
    Tnodes &part = level(depth + 1);
    if (!readgfsglyph(walk, g, part, depth + 1, read)) return false;
    part.pscurves = true;
    addcomponentoutline(part, comp);
    mergeoutline(rec, part);
  }
  rec.ncomponents = 0;
  return true;
}

// The name of a path without its folder.
std::string filenameof(const std::string &path) { return std::filesystem::path(path).filename().string(); }

// Equal without regard to case, by the rules of the process's locale.
bool samename(const std::string &a, const std::string &b) {
  const std::u16string x = utf16fromutf8(a), y = utf16fromutf8(b);
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (std::towlower(wint_t(x[i])) != std::towlower(wint_t(y[i]))) return false;
  return true;
}

// The first bytes of a file (at most n); empty when it cannot be read.
std::vector<std::uint8_t> filehead(const std::string &path, std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  bytes.resize(std::fread(bytes.data(), 1, n, f));
  std::fclose(f);
  return bytes;
}

}  // namespace

bool addglyphlist(ui::FileDialog &dialog) {
  if (scripts.nglyphlists >= maxglyphlists) return false;
  const std::uint32_t k = scripts.nglyphlists + 1u;
  Tsglyphlist &slot = scripts.glyphlists[k];
  slot.name.clear();
  dialog.title = "Open";
  dialog.hidereadonly = true;
  dialog.filemustexist = true;
  dialog.filter = "Glyph list (*.gfs)|*.gfs";
  dialog.filterindex = 1;
  const std::uint8_t before = msgshowing;
  msgshowing = 1;
  bool chosen;
  try {
    chosen = dialog.execute();
  } catch (...) {
    msgshowing = before;
    throw;
  }
  msgshowing = before;
  if (!chosen) return false;

  slot.filename = dialog.filename;
  std::FILE *f = std::fopen(slot.filename.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  const std::string name = filenameof(slot.filename);
  if (findglyphlist(name) != 0) {
    showmessagebox("A font with same name has already been loaded.", "Error", mbOK | mbIconWarning);
    return false;
  }
  std::uint16_t count = 0;
  if (!gfsentrycount(slot.filename, count)) return false;
  slot.name = name;
  slot.count = count;
  scripts.nglyphlists = static_cast<std::uint16_t>(k);
  dialog.initialdir = std::filesystem::path(slot.filename).parent_path().string();
  return true;
}

bool gfsentrycount(const std::string &path, std::uint16_t &count) {
  const std::vector<std::uint8_t> head = filehead(path, 18);
  if (head.size() < 18 || !gfsmagic(head.data(), head.size())) return false;
  count = static_cast<std::uint16_t>(head[16] | (head[17] << 8));
  return true;
}

void removeglyphlist(std::uint32_t k) {
  if (k < 1 || k > scripts.nglyphlists) return;
  for (std::uint32_t i = k; i < scripts.nglyphlists; ++i) scripts.glyphlists[i] = scripts.glyphlists[i + 1];
  scripts.glyphlists[scripts.nglyphlists] = Tsglyphlist{};
  --scripts.nglyphlists;
}

std::uint32_t findglyphlist(const std::string &name) {
  for (std::uint32_t i = 1; i <= scripts.nglyphlists; ++i)
    if (samename(scripts.glyphlists[i].name, name)) return i;
  return 0;
}

int loadgfsglyph(Tnodes &outline, std::uint16_t &code, const std::string &path, std::uint16_t n) {
  InputFile file;
  if (!file.open(path)) return 1;
  Tgfsheader h;
  zerobytes(h);
  ByteReader head = file;
  head.readclamped(&h, sizeof h, head.size());
  if (!gfsmagic(file.data(), file.size()) || file.size() < 18) return 1;
  if (n >= h.entries) return 0;
  try {
    if (h.headersize > file.size()) return 1;
    Tentrywalk walk(file, h.headersize, h.entries);
    const std::size_t at = walk.at(n);
    const Tglyphdata entry = walk.entry(at);
    // The metrics follow the record.
    ByteReader metrics = file;
    metrics.seek(at + sizeof(Tglyphdata) + entry.recordsize);
    const std::int16_t lsb = metrics.s16();
    const std::uint16_t advance = metrics.u16();

    // A composite no save could write as it stands is refused, as the open of the file would
    // leave it empty.
    Tcompositecheck check(walk.count(), [&walk](std::uint32_t g, Tcheckedglyph &glyph) {
      const std::size_t e = walk.at(g);
      const Tglyphdata described = walk.entry(e);
      describerecord(described, walk.file().data() + e + sizeof(Tglyphdata), described.recordsize,
                     glyph);
    });
    check.run(n, n);
    if (check.isempty(n)) return gfsbrokencomposite;

    code = entry.codelow;
    lastcode = (std::uint32_t(entry.codehigh) << 16) | entry.codelow;
    Tnodes &work = level(0);
    Tcompositeread read{check};
    if (!readgfsglyph(walk, n, work, 0, read)) clearnodes(work);
    work.originx = static_cast<std::int16_t>(entry.glyf.xMin.get() - lsb);
    work.advancex = static_cast<std::int16_t>(work.originx + advance);
    work.ncomponents = 0;
    copynodes(outline, work);
    outline.pscurves = true;
  } catch (const IoError &) {
    return 1;
  }
  return 0;
}

std::uint32_t lastgfscode() { return lastcode; }

void resetgfsglyphstate() {
  lastcode = 0;
  levels.clear();
  scratch.reset();
}
