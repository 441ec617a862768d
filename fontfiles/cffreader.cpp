#include "fontfiles/cffreader.h"

#include <algorithm>
#include <cstdlib>

#include "fontfiles/cff.h"
#include "fontfiles/glyfreader.h"
#include "fontfiles/progress.h"
#include "fontfiles/sfntreader.h"
#include "model/codec.h"
#include "model/glyphnames.h"
#include "model/glyphstore.h"
#include "model/hints.h"
#include "model/messagebox.h"
#include "model/outlinebuild.h"
#include "model/runfolder.h"
#include "model/tables.h"

namespace {

// Operator codes: the byte, or 100 + the byte after escape 12.
enum : int {
  ophstem = 1,
  opvstem = 3,
  opvmoveto = 4,
  oprlineto = 5,
  ophlineto = 6,
  opvlineto = 7,
  oprrcurveto = 8,
  opcallsubr = 10,
  opreturn = 11,
  opescape = 12,
  opendchar = 14,
  ophstemhm = 18,
  ophintmask = 19,
  opcntrmask = 20,
  oprmoveto = 21,
  ophmoveto = 22,
  opvstemhm = 23,
  oprcurveline = 24,
  oprlinecurve = 25,
  opvvcurveto = 26,
  ophhcurveto = 27,
  opcallgsubr = 29,
  opvhcurveto = 30,
  ophvcurveto = 31,
  ophflex = 134,
  opflex = 135,
  ophflex1 = 136,
  opflex1 = 137,
};

// The flex records' value for the three forms that carry no depth of their own.
constexpr std::uint16_t flexdefaultdepth = 50;

bool notimplementedshown = false;

// The pen moves in 16.16 units held in 64 bits, so fractional operands add up exactly (and no
// operand sequence the operator budget allows can overflow it). Each stored position is the
// pen rounded to the nearest unit; positions are 32-bit in the outline and wrap.
using Tfixed = std::int64_t;

std::int32_t wrap32(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

std::int32_t unit(Tfixed v) { return wrap32(fixedtoint(v)); }

// One glyph's interpretation.
class Charstring {
 public:
  Charstring(ByteReader &cff, Tnodes &rec) : cff_(cff), rec_(rec) {}

  bool run(std::uint32_t length, std::int32_t &width, bool &haswidth);
  bool hintsok() const { return hintsok_; }

 private:
  bool step(int code);
  bool drawop(int code);
  bool stems(bool horizontal);
  bool mask(bool counter);
  bool moveto(Tfixed dx, Tfixed dy);
  bool lineto(Tfixed dx, Tfixed dy);
  bool curveto(Tfixed dx1, Tfixed dy1, Tfixed dx2, Tfixed dy2, Tfixed dx3, Tfixed dy3);
  bool closecontour();
  bool ensurecontour();
  void hintswitch(std::uint16_t kind, std::uint16_t value);
  // Drawing operands in 16.16 units.
  Tfixed arg() {
    Tfixed v;
    nextfixed(v);
    return v;
  }
  Tfixed pop() {
    Tfixed v;
    popfixed(v);
    return v;
  }
  // Whole operands: subroutine numbers, widths, flex depths.
  std::int32_t popwhole() {
    std::int16_t v;
    popint(v);
    return v;
  }

  ByteReader &cff_;
  Tnodes &rec_;
  Tfixed x_ = 0, y_ = 0;
  std::uint32_t end_ = 0;
  std::uint16_t nstems_ = 0;
  std::uint16_t repeat_ = 0;
  std::uint32_t operators_ = 0;
  bool hintsok_ = true;
  std::int32_t width_ = 0;
  bool haswidth_ = false;
};

bool Charstring::run(std::uint32_t length, std::int32_t &width, bool &haswidth) {
  std::uint32_t position = std::uint32_t(cff_.pos());
  end_ = position + length;
  clearstack();
  clearcallstack();
  clearhints();
  while (cff_.pos() < end_) {
    if (stackdepth() > 250) return false;
    std::int32_t intval;
    double realval;
    int kind = readoperand(cff_, intval, realval, true);
    if (kind < operatorbase) {
      // A 16.16 number keeps its exact value for the pen.
      if (kind == operandfixed) pushreal(realval);
      else pushint(intval);
      continue;
    }
    int code = kind - operatorbase;
    if (code == opescape) code = 100 + cff_.u8();
    if (++operators_ > charstringbudget) return false;
    if (code == opendchar) {
      // Its operands (a width, or the parts of an accented character) are not kept.
      width = width_;
      haswidth = haswidth_;
      return closecontour();
    }
    if (!step(code)) return false;
  }
  width = width_;
  haswidth = haswidth_;
  return true;
}

// One operator: the ones that run once, or a drawing operator over all its operands.
bool Charstring::step(int code) {
  switch (code) {
    case oprmoveto: {
      Tfixed dy = pop(), dx = pop();
      return moveto(dx, dy);
    }
    case ophmoveto:
      return moveto(pop(), 0);
    case opvmoveto:
      return moveto(0, pop());
    case opcallsubr:
    case opcallgsubr: {
      // The operands below the number stay for the subroutine.
      std::int32_t index = popwhole();
      std::uint32_t position = std::uint32_t(cff_.pos());
      Tsubrcall r = callsubr(code == opcallsubr ? Tsubrkind::local : Tsubrkind::global, index, position, end_);
      if (r == Tsubrcall::refused) return false;
      cff_.seek(position);
      return true;
    }
    case opreturn: {
      std::uint32_t position;
      if (leavesubr(position, end_)) cff_.seek(position);
      return true;
    }
    case ophintmask:
    case opcntrmask:
      return mask(code == opcntrmask);
    case ophstem:
    case ophstemhm:
    case opvstem:
    case opvstemhm: {
      bool ok = stems(code == ophstem || code == ophstemhm);
      clearstack();
      return ok;
    }
    default:
      break;
  }
  resetargs();
  repeat_ = 1;
  while (argsleft() > 0) {
    const std::uint32_t cursor = argcursor(), depth = stackdepth();
    if (!drawop(code)) return false;
    ++repeat_;
    // An operator that took nothing would never end the loop.
    if (argcursor() == cursor && stackdepth() == depth) break;
  }
  clearstack();
  return true;
}

bool Charstring::drawop(int code) {
  const std::uint32_t left = argsleft();
  switch (code) {
    case oprlineto: {
      Tfixed dx = arg(), dy = arg();
      return lineto(dx, dy);
    }
    case ophlineto:
    case opvlineto: {
      bool horizontal = (repeat_ % 2 == 1) == (code == ophlineto);
      Tfixed d = arg();
      return horizontal ? lineto(d, 0) : lineto(0, d);
    }
    case oprrcurveto: {
      Tfixed a = arg(), b = arg(), c = arg(), d = arg(), e = arg(), f = arg();
      return curveto(a, b, c, d, e, f);
    }
    case oprcurveline: {
      Tfixed a = arg(), b = arg(), c = arg(), d = arg(), e = arg(), f = arg();
      if (!curveto(a, b, c, d, e, f)) return false;
      if (left >= 9) return true;
      Tfixed dx = arg(), dy = arg();
      return lineto(dx, dy);
    }
    case oprlinecurve: {
      Tfixed dx = arg(), dy = arg();
      if (!lineto(dx, dy)) return false;
      if (left >= 9) return true;
      Tfixed a = arg(), b = arg(), c = arg(), d = arg(), e = arg(), f = arg();
      return curveto(a, b, c, d, e, f);
    }
    case opvvcurveto:
    case ophhcurveto: {
      Tfixed first = (repeat_ == 1 && left % 2 == 1) ? arg() : 0;
      Tfixed a = arg(), b = arg(), c = arg(), d = arg();
      if (code == opvvcurveto) return curveto(first, a, b, c, 0, d);
      return curveto(a, first, b, c, d, 0);
    }
    case ophvcurveto:
    case opvhcurveto: {
      bool horizontal = (repeat_ % 2 == 1) == (code == ophvcurveto);
      Tfixed a = arg(), b = arg(), c = arg(), d = arg();
      Tfixed f = left == 5 ? arg() : 0;
      if (horizontal) return curveto(a, 0, b, c, f, d);
      return curveto(0, a, b, c, d, f);
    }
    case opflex: {
      Tfixed v[12];
      for (Tfixed &d : v) d = arg();
      hintswitch(hintflex, static_cast<std::uint16_t>(fixedtoint(arg())));
      return curveto(v[0], v[1], v[2], v[3], v[4], v[5]) && curveto(v[6], v[7], v[8], v[9], v[10], v[11]);
    }
    case ophflex: {
      Tfixed dx1 = arg(), dx2 = arg(), dy2 = arg(), dx3 = arg(), dx4 = arg(), dx5 = arg(), dx6 = arg();
      hintswitch(hinthflex, flexdefaultdepth);
      return curveto(dx1, 0, dx2, dy2, dx3, 0) && curveto(dx4, 0, dx5, -dy2, dx6, 0);
    }
    case ophflex1: {
      Tfixed dx1 = arg(), dy1 = arg(), dx2 = arg(), dy2 = arg(), dx3 = arg();
      Tfixed dx4 = arg(), dx5 = arg(), dy5 = arg(), dx6 = arg();
      hintswitch(hinthflex1, flexdefaultdepth);
      return curveto(dx1, dy1, dx2, dy2, dx3, 0) && curveto(dx4, 0, dx5, dy5, dx6, -(dy1 + dy2 + dy5));
    }
    case opflex1: {
      Tfixed v[10];
      for (Tfixed &d : v) d = arg();
      Tfixed d6 = arg();
      const Tfixed startx = x_, starty = y_;
      Tfixed dx = 0, dy = 0;
      for (int k = 0; k < 10; k += 2) {
        dx += v[k];
        dy += v[k + 1];
      }
      hintswitch(hintflex1, flexdefaultdepth);
      if (!curveto(v[0], v[1], v[2], v[3], v[4], v[5])) return false;
      // The last point lies on the start's level along the flex's longer extent.
      Tfixed lastx, lasty;
      if (std::abs(dx) > std::abs(dy)) {
        lastx = startx + dx + d6;
        lasty = starty;
      } else {
        lastx = startx;
        lasty = starty + dy + d6;
      }
      const Tfixed c2x = x_ + v[6] + v[8], c2y = y_ + v[7] + v[9];
      return curveto(v[6], v[7], v[8], v[9], lastx - c2x, lasty - c2y);
    }
    default:
      // Arithmetic, storage and reserved operators: their operands are dropped.
      if (!notimplementedshown) {
        notimplementedshown = true;
        showmessagebox(inttext(code), "Not implemented", mbOK);
      }
      clearstack();
      return true;
  }
}

// Stem pairs from the top; a single value below them (a width) stays.
bool Charstring::stems(bool horizontal) {
  std::uint32_t pairs = 0;
  while (stackdepth() > 1) {
    pop();
    pop();
    ++pairs;
  }
  nstems_ = static_cast<std::uint16_t>(nstems_ + pairs);
  for (std::uint32_t k = 1; k <= pairs; ++k) {
    std::int16_t position = peekarg(2 * k - 1), width = peekarg(2 * k);
    bool added = horizontal ? addhstem(position, width, k == 1) : addvstem(position, width, k == 1);
    if (!added) hintsok_ = false;
  }
  return true;
}

bool Charstring::mask(bool counter) {
  // Pairs before a mask are vertical stems.
  stems(false);
  clearstack();
  const std::uint32_t size = (std::uint32_t(nstems_) + 7) / 8;
  static std::vector<std::uint8_t> bytes;
  bytes.resize(size);
  cff_.read(bytes.data(), size);
  if (!addhintmask(bytes.data(), static_cast<std::uint16_t>(size))) {
    hintsok_ = false;
    return true;
  }
  hintswitch(counter ? hintcountermask : hintmaskkind, hinthead.nmasks);
  return true;
}

// A hint record for the node stored next.
void Charstring::hintswitch(std::uint16_t kind, std::uint16_t value) {
  tOhint h{};
  const std::uint32_t nc = rec_.ncontours;
  h.contour = static_cast<std::uint16_t>(nc ? nc : 1);
  h.point = static_cast<std::uint16_t>((nc ? rec_.ccount[nc] : 0) + 1);
  h.kind = kind;
  h.value = value;
  if (!addhintswitch(h)) hintsok_ = false;
}

bool Charstring::moveto(Tfixed dx, Tfixed dy) {
  // Masks that stand after a contour's last node switch the hints of the next contour: its
  // first node carries them, and the writer puts them back before that contour's moveto. Left
  // on the node after the last, they would name a node a contour closed on its first point
  // never has, or the closing segment of one that is not.
  const std::uint32_t nc = rec_.ncontours;
  if (nc > 0) {
    const std::uint32_t after = std::uint32_t(rec_.ccount[nc]) + 1;
    for (std::uint32_t i = hinthead.nhints; i >= 1; --i) {
      tOhint &h = hints[i];
      if (h.contour != nc || h.point != after) break;
      if (h.kind != hintmaskkind && h.kind != hintcountermask) continue;
      h.contour = static_cast<std::uint16_t>(nc + 1);
      h.point = 1;
    }
  }
  if (!closecontour()) return false;
  x_ += dx;
  y_ += dy;
  if (stackdepth() > 0) {
    width_ = popwhole();
    haswidth_ = true;
  }
  clearstack();
  return addpoint(rec_, rec_.ncontours + 1, unit(x_), unit(y_), {0, 0}, {0, 0});
}

// A drawing operator before any moveto draws from the pen, as if moved there.
bool Charstring::ensurecontour() {
  return rec_.ncontours > 0 || addpoint(rec_, 1, unit(x_), unit(y_), {0, 0}, {0, 0});
}

bool Charstring::lineto(Tfixed dx, Tfixed dy) {
  if (!ensurecontour()) return false;
  x_ += dx;
  y_ += dy;
  return addpoint(rec_, rec_.ncontours, unit(x_), unit(y_), {0, 0}, {0, 0});
}

// Control points are rounded where they lie, like the nodes: a handle is the rounded control
// point less the rounded node.
bool Charstring::curveto(Tfixed dx1, Tfixed dy1, Tfixed dx2, Tfixed dy2, Tfixed dx3, Tfixed dy3) {
  if (!ensurecontour() || !roomfor(rec_, 1, 0)) return false;
  const Tfixed c1x = x_ + dx1, c1y = y_ + dy1;
  const Tfixed c2x = c1x + dx2, c2y = c1y + dy2;
  x_ = c2x + dx3;
  y_ = c2y + dy3;
  const std::uint32_t nc = rec_.ncontours;
  const std::uint32_t previous = std::uint32_t(rec_.cstart[nc]) + rec_.ccount[nc] - 1;
  const TPoint from = rec_.pt[previous];
  const std::int32_t x = unit(x_), y = unit(y_);
  rec_.pt2[previous] = {wrap32(std::int64_t(unit(c1x)) - from.x), wrap32(std::int64_t(unit(c1y)) - from.y)};
  return addpoint(rec_, int(nc), x, y, {wrap32(std::int64_t(unit(c2x)) - x), wrap32(std::int64_t(unit(c2y)) - y)},
                  {0, 0});
}

// A contour that does not end on its first node gets a closing node there; one that does shares
// its handles with the first node.
bool Charstring::closecontour() {
  const std::uint32_t nc = rec_.ncontours;
  if (nc == 0 || rec_.ccount[nc] < 2) return true;
  const std::uint32_t first = rec_.cstart[nc], last = first + rec_.ccount[nc] - 1;
  const TPoint p = rec_.pt[first], q = rec_.pt[last];
  if (p.x != q.x || p.y != q.y) return addpoint(rec_, int(nc), p.x, p.y, {0, 0}, {0, 0});
  rec_.pt3[first] = rec_.pt3[last];
  rec_.pt2[last] = rec_.pt2[first];
  return true;
}

// A DICT blue array as zones (lower, upper pairs), at most `room` of them.
void zonesfrom(const tdelta &d, tbluevalue &z, std::uint32_t room) {
  const std::uint32_t n = std::min<std::uint32_t>(d.count / 2, room);
  z.count = static_cast<std::int16_t>(n);
  for (std::uint32_t i = 1; i <= n; ++i) {
    z.lower[i] = static_cast<std::int16_t>(d.values[2 * i - 1]);
    z.upper[i] = static_cast<std::int16_t>(d.values[2 * i]);
  }
}

void copysnaps(const tdelta &d, tdeltastore &s) {
  s.count = d.count;
  for (std::uint32_t i = 1; i <= maxstemsnaps; ++i) s.values[i] = d.values[i];
}

void privatevalues() {
  const tccd &d = cffnames;
  zonesfrom(d.BlueValues, psprivate.zones[zoneBlueValues], 13);
  zonesfrom(d.OtherBlues, psprivate.zones[zoneOtherBlues], 13);
  zonesfrom(d.FamilyBlues, psprivate.zones[zoneFamilyBlues], 13);
  zonesfrom(d.FamilyOtherBlues, psprivate.zones[zoneFamilyOtherBlues], 13);
  tbluevalue &blue = psprivate.zones[zoneBlueValues];
  if (blue.count == 1 && blue.lower[1] == 0 && blue.upper[1] == 0) blue.count = 0;
  // The editor's zones: the blue values, then the other blues, as far as its 12 zones go.
  tbluevalue &editor = psprivate.zones[zoneEditor];
  const tbluevalue &other = psprivate.zones[zoneOtherBlues];
  std::uint32_t n = 0;
  for (const tbluevalue *set : {static_cast<const tbluevalue *>(&blue), &other})
    for (std::int32_t i = 1; i <= set->count && n < maxalignzones; ++i) {
      ++n;
      editor.upper[n] = set->upper[std::size_t(i)];
      editor.lower[n] = set->lower[std::size_t(i)];
    }
  editor.count = static_cast<std::int16_t>(n);
  psprivate.StdHW = d.StdHW;
  psprivate.StdVW = d.StdVW;
  copysnaps(d.StemSnapV, psprivate.StemSnapV);
  copysnaps(d.StemSnapH, psprivate.StemSnapH);
  psprivate.BlueScale = d.BlueScale;
  psprivate.BlueShift = d.BlueShift;
  psprivate.BlueFuzz = d.BlueFuzz;
  psprivate.ForceBold = d.ForceBold;
}

// Positions the reader at an offset the table holds, with `length` bytes after it.
bool seekwithin(ByteReader &cff, std::int64_t offset, std::int64_t length = 0) {
  if (offset < 0 || length < 0 || offset + length > std::int64_t(cff.size())) return false;
  cff.seek(std::size_t(offset));
  return true;
}

}  // namespace

bool readcharstring(ByteReader &cff, std::int32_t &width, bool &haswidth, std::uint32_t length, Tnodes &rec) {
  Charstring cs(cff, rec);
  width = 0;
  haswidth = false;
  bool ok = cs.run(length, width, haswidth);
  // A glyph whose hints the store could not take whole keeps its outline without them.
  if (ok && !cs.hintsok()) clearhints();
  return ok;
}

namespace {

// Glyph number g from the charstring the CharStrings INDEX (cffindex) holds for it; a glyph
// the INDEX lacks is empty.
bool readglyph(ByteReader &cff, std::uint32_t g) {
  Tglyphdata &entry = glyphentry(g - 1);
  zerobytes(entry);
  clearnodes(outline);
  clearhints();
  std::uint32_t start, length;
  if (indexitem(cffindex, g, start, length)) {
    cff.seek(start);
    std::int32_t width;
    bool haswidth;
    if (!readcharstring(cff, width, haswidth, length, outline)) return false;
  }
  outline.pscurves = true;
  // The box renderers report for the charstring (its points and handle ends), which the left
  // side bearing is the xMin of.
  outline.bounds = savedbounds(outline, true);

  if (beginrecord() != g) return false;
  const std::uint16_t hints = hintsize();
  entry.instructionlength = hints;
  const std::uint8_t kind = recordcubic;
  storewrite(&kind, 1);
  if (hints) {
    fontInfo.tableKeepFlags[keephinting] = keepall;
    hinthead.glyph = static_cast<std::uint16_t>(g);
    writehints();
  }
  if (encodecubicglyph(outline, entry, true) == 0) return false;
  endrecord();
  entry.recordsize = recordsize();
  entry.componentcount = 0;
  entry.decoded = -1;
  // A CFF glyph's origin is its charstring's (0, 0), where every renderer puts it whatever hmtx
  // says: its left side bearing is the outline's xMin, so the origin line stands there too (a
  // source whose bearings were measured otherwise, or rounded from other points, would have the
  // glyph shown, and saved, off its place).
  if (outline.ncontours > 0) hmtx.hmetrics[g - 1].lsb = outline.bounds.left;
  return true;
}

}  // namespace

std::uint32_t readcffstrings(ByteReader &cff, std::vector<std::string> &strings) {
  (void)cff;
  strings.clear();
  const std::uint32_t n = indexcount();
  strings.reserve(n);
  for (std::uint32_t i = 1; i <= n; ++i) {
    std::uint32_t start, length;
    indexitem(cffindex, i, start, length);
    std::string text(std::min<std::uint32_t>(length, 254), '\0');
    ByteReader at = cff;
    at.seek(start);
    at.read(text.data(), text.size());
    strings.push_back(std::move(text));
  }
  return n;
}

int readcffcharset(ByteReader &cff, const std::vector<std::string> &strings) {
  // Glyph number g takes the custom string a SID names, unless the name is one the editor
  // derives itself ("uni0041.sc" is the glyph's own). Standard strings name no glyph; a SID
  // past the String INDEX names nothing.
  auto name = [&](std::uint32_t g, std::uint32_t sid) {
    if (sid < 391 || sid - 391 >= strings.size()) return;
    const std::string &text = strings[sid - 391];
    if (text.empty() || derivedglyphname(text)) return;
    setglyphusername(static_cast<std::uint16_t>(g - 1), text);
  };
  if (cff.remaining() < 1) return 2;
  const std::uint8_t format = cff.u8();
  // A charset cut short names the glyphs it reaches; glyph number 1 (.notdef) has no entry.
  switch (format) {
    case 0:
      for (std::uint32_t g = 2; g <= numglyphs && cff.remaining() >= 2; ++g) name(g, cff.u16());
      return 1;
    case 1:
    case 2: {
      // Ranges of consecutive SIDs: the first SID and how many glyphs follow it. Every range
      // names at least one glyph, so the walk ends with the glyphs or the bytes.
      const std::size_t rangesize = format == 1 ? 3 : 4;
      std::uint32_t g = 2;
      while (g <= numglyphs && cff.remaining() >= rangesize) {
        const std::uint32_t first = cff.u16();
        const std::uint32_t left = format == 1 ? cff.u8() : cff.u16();
        for (std::uint32_t k = 0; k <= left && g <= numglyphs; ++k, ++g) name(g, first + k);
      }
      return 1;
    }
    default:
      return 2;
  }
}

bool readcfftable(const ByteReader &file) {
  fontformat = formatcff;
  ByteReader cff;
  if (!tableview(file, findtable("CFF "), cff)) return false;
  clearcffnames();

  if (!readcffheader(cff)) return false;
  // Name INDEX.
  if (!readindex(cff)) return false;
  skipindex(cff);
  // Top DICT INDEX: its first DICT.
  if (!readindex(cff)) return false;
  std::uint32_t length;
  if (!seekindexitem(cff, 1, length) || !parsedict(cff, length)) return false;
  skipindex(cff);
  // A CID-keyed font is not read as a plain one.
  if (cffnames.cidkeyed) return false;
  // String INDEX and global subroutines.
  if (!readindex(cff)) return false;
  std::vector<std::string> strings;
  readcffstrings(cff, strings);
  skipindex(cff);
  if (!readglobalsubrs(cff)) return false;
  skipindex(cff);

  const std::int64_t privateoffset = cffnames.Privateoffset, privatesize = cffnames.Privatesize;
  const std::int64_t charset = cffnames.charset, charstrings = cffnames.CharStrings;
  if (privateoffset != 0) {
    if (!seekwithin(cff, privateoffset, privatesize) || !parsedict(cff, std::uint32_t(privatesize))) return false;
  }
  privatevalues();

  // Offsets 0 to 2 name the predefined charsets, whose standard strings name no glyph here.
  if (charset > 2) {
    if (!seekwithin(cff, charset)) return false;
    readcffcharset(cff, strings);
  }
  if (cffnames.Subrs != 0) {
    if (!seekwithin(cff, privateoffset + cffnames.Subrs) || !readlocalsubrs(cff)) return false;
  }
  if (charstrings <= 0 || !seekwithin(cff, charstrings) || !readindex(cff)) return false;

  newglyphstore(runtag);
  lastprogress = 0;
  for (std::uint32_t g = 1; g <= numglyphs; ++g) {
    failglyph = static_cast<std::uint16_t>(g);
    readingprogress(g, numglyphs);
    if (!readglyph(cff, g)) return false;
  }
  return true;
}

void resetcffreaderstate() { notimplementedshown = false; }
