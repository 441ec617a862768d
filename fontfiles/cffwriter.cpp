#include "fontfiles/cffwriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <unordered_set>

#include "fontfiles/cff.h"
#include "fontfiles/flatten.h"
#include "fontfiles/progress.h"
#include "fontfiles/sfntreader.h"
#include "fontfiles/sfntwriter.h"
#include "model/binio.h"
#include "model/codec.h"
#include "model/codemaps.h"
#include "model/encoding.h"
#include "model/glyphnames.h"
#include "model/hints.h"
#include "model/names.h"
#include "model/numbers.h"
#include "model/tables.h"

const char *const cffstandardstrings[cffstandardcount] = {
    ".notdef", "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quoteright",
    "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash", "zero", "one", "two",
    "three", "four", "five", "six", "seven", "eight", "nine", "colon", "semicolon", "less", "equal", "greater",
    "question", "at", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z", "bracketleft", "backslash", "bracketright", "asciicircum", "underscore",
    "quoteleft", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t",
    "u", "v", "w", "x", "y", "z", "braceleft", "bar", "braceright", "asciitilde", "exclamdown", "cent", "sterling",
    "fraction", "yen", "florin", "section", "currency", "quotesingle", "quotedblleft", "guillemotleft",
    "guilsinglleft", "guilsinglright", "fi", "fl", "endash", "dagger", "daggerdbl", "periodcentered", "paragraph",
    "bullet", "quotesinglbase", "quotedblbase", "quotedblright", "guillemotright", "ellipsis", "perthousand",
    "questiondown", "grave", "acute", "circumflex", "tilde", "macron", "breve", "dotaccent", "dieresis", "ring",
    "cedilla", "hungarumlaut", "ogonek", "caron", "emdash", "AE", "ordfeminine", "Lslash", "Oslash", "OE",
    "ordmasculine", "ae", "dotlessi", "lslash", "oslash", "oe", "germandbls", "onesuperior", "logicalnot", "mu",
    "trademark", "Eth", "onehalf", "plusminus", "Thorn", "onequarter", "divide", "brokenbar", "degree", "thorn",
    "threequarters", "twosuperior", "registered", "minus", "eth", "multiply", "threesuperior", "copyright",
    "Aacute", "Acircumflex", "Adieresis", "Agrave", "Aring", "Atilde", "Ccedilla", "Eacute", "Ecircumflex",
    "Edieresis", "Egrave", "Iacute", "Icircumflex", "Idieresis", "Igrave", "Ntilde", "Oacute", "Ocircumflex",
    "Odieresis", "Ograve", "Otilde", "Scaron", "Uacute", "Ucircumflex", "Udieresis", "Ugrave", "Yacute",
    "Ydieresis", "Zcaron", "aacute", "acircumflex", "adieresis", "agrave", "aring", "atilde", "ccedilla", "eacute",
    "ecircumflex", "edieresis", "egrave", "iacute", "icircumflex", "idieresis", "igrave", "ntilde", "oacute",
    "ocircumflex", "odieresis", "ograve", "otilde", "scaron", "uacute", "ucircumflex", "udieresis", "ugrave",
    "yacute", "ydieresis", "zcaron", "exclamsmall", "Hungarumlautsmall", "dollaroldstyle", "dollarsuperior",
    "ampersandsmall", "Acutesmall", "parenleftsuperior", "parenrightsuperior", "twodotenleader", "onedotenleader",
    "zerooldstyle", "oneoldstyle", "twooldstyle", "threeoldstyle", "fouroldstyle", "fiveoldstyle", "sixoldstyle",
    "sevenoldstyle", "eightoldstyle", "nineoldstyle", "commasuperior", "threequartersemdash", "periodsuperior",
    "questionsmall", "asuperior", "bsuperior", "centsuperior", "dsuperior", "esuperior", "isuperior", "lsuperior",
    "msuperior", "nsuperior", "osuperior", "rsuperior", "ssuperior", "tsuperior", "ff", "ffi", "ffl",
    "parenleftinferior", "parenrightinferior", "Circumflexsmall", "hyphensuperior", "Gravesmall", "Asmall",
    "Bsmall", "Csmall", "Dsmall", "Esmall", "Fsmall", "Gsmall", "Hsmall", "Ismall", "Jsmall", "Ksmall", "Lsmall",
    "Msmall", "Nsmall", "Osmall", "Psmall", "Qsmall", "Rsmall", "Ssmall", "Tsmall", "Usmall", "Vsmall", "Wsmall",
    "Xsmall", "Ysmall", "Zsmall", "colonmonetary", "onefitted", "rupiah", "Tildesmall", "exclamdownsmall",
    "centoldstyle", "Lslashsmall", "Scaronsmall", "Zcaronsmall", "Dieresissmall", "Brevesmall", "Caronsmall",
    "Dotaccentsmall", "Macronsmall", "figuredash", "hypheninferior", "Ogoneksmall", "Ringsmall", "Cedillasmall",
    "questiondownsmall", "oneeighth", "threeeighths", "fiveeighths", "seveneighths", "onethird", "twothirds",
    "zerosuperior", "foursuperior", "fivesuperior", "sixsuperior", "sevensuperior", "eightsuperior",
    "ninesuperior", "zeroinferior", "oneinferior", "twoinferior", "threeinferior", "fourinferior", "fiveinferior",
    "sixinferior", "seveninferior", "eightinferior", "nineinferior", "centinferior", "dollarinferior",
    "periodinferior", "commainferior", "Agravesmall", "Aacutesmall", "Acircumflexsmall", "Atildesmall",
    "Adieresissmall", "Aringsmall", "AEsmall", "Ccedillasmall", "Egravesmall", "Eacutesmall", "Ecircumflexsmall",
    "Edieresissmall", "Igravesmall", "Iacutesmall", "Icircumflexsmall", "Idieresissmall", "Ethsmall",
    "Ntildesmall", "Ogravesmall", "Oacutesmall", "Ocircumflexsmall", "Otildesmall", "Odieresissmall", "OEsmall",
    "Oslashsmall", "Ugravesmall", "Uacutesmall", "Ucircumflexsmall", "Udieresissmall", "Yacutesmall",
    "Thornsmall", "Ydieresissmall", "001.000", "001.001", "001.002", "001.003", "Black", "Bold", "Book", "Light",
    "Medium", "Regular", "Roman", "Semibold",
};

namespace {

// ---- Limits of Type 2 charstrings ----

// A charstring operand is a 16-bit integer (the 5-byte form is an operator there).
constexpr std::int64_t operandmin = -32768, operandmax = 32767;
// Stems a charstring may declare.
constexpr std::uint32_t maxcharstems = 96;
// Stem pairs per stem operator: with the width ahead of them they stay within the 48 operands
// one operator may take.
constexpr std::uint32_t stempairsperop = 23;
// A run of lines or curves is ended before it passes 42 operands (21 lines, 7 curves).
constexpr std::uint32_t runlimit = 41;
// The longest charstring readers take.
constexpr std::size_t maxcharstringbytes = 65535;

bool fitsoperand(std::int64_t v) { return v >= operandmin && v <= operandmax; }

// ---- Operators, looked up by name once ----

struct Tcharop {
  std::uint8_t bytes[2];
  std::uint8_t count;
};

enum Topindex { rmoveto, rlineto, rrcurveto, hstem, hstemhm, vstem, vstemhm, hintmask, cntrmask, endchar, flex,
                opcount };

const Tcharop &charop(Topindex i) {
  static const auto table = [] {
    static const char *const names[opcount] = {"rmoveto", "rlineto", "rrcurveto", "hstem", "hstemhm", "vstem",
                                               "vstemhm", "hintmask", "cntrmask", "endchar", "flex"};
    std::array<Tcharop, opcount> t{};
    for (int k = 0; k < opcount; ++k) t[k].count = std::uint8_t(charopcode(names[k], t[k].bytes));
    return t;
  }();
  return table[i];
}

// ---- One glyph's charstring ----

enum class Trun { none, curves, lines };

// The hint and counter masks a hint entry switches to (0: none). A record merged from several at
// one node keeps its mask numbers in its own fields; a plain one in its value.
struct Tmasknumbers {
  std::uint16_t hint, counter;
};
Tmasknumbers masknumbers(const tOhint &e) {
  auto valid = [](std::uint16_t n) { return n >= 1 && n <= hinthead.nmasks ? n : std::uint16_t(0); };
  Tmasknumbers m{0, 0};
  if ((e.kind & hintmaskkind) == hintmaskkind) m.hint = valid(e.hintmask ? e.hintmask : e.value);
  if ((e.kind & hintcountermask) == hintcountermask) m.counter = valid(e.countermask ? e.countermask : e.value);
  return m;
}

// The hint entry a point names, or none.
const tOhint *hintat(const Tnodes &rec, std::uint32_t slot) {
  const std::uint16_t h = rec.phint[slot];
  return h >= 1 && h <= maxhints ? &hints[h] : nullptr;
}

class Charencoder {
 public:
  // The pen starts on the origin line: the charstring's x = 0 is the record's originx.
  Charencoder(std::vector<std::uint8_t> &out, const Tnodes &rec, bool hinted)
      : out_(out), rec_(rec), hinted_(hinted), x_(rec.originx) {}
  bool glyph(std::int32_t width);

 private:
  void num(std::int64_t v);
  void op(Topindex i) {
    const Tcharop &o = charop(i);
    out_.insert(out_.end(), o.bytes, o.bytes + o.count);
  }
  bool hintsusable() const;
  void stems();
  void stemrun(std::uint32_t first, std::uint32_t last, std::int64_t origin);
  void flush();
  std::uint16_t masks(std::uint32_t slot);
  void mask(Topindex which, std::uint16_t number);
  bool curved(std::uint32_t from, std::uint32_t to) const {
    const TPoint o = rec_.pt2[from], i = rec_.pt3[to];
    return o.x || o.y || i.x || i.y;
  }
  void curve(std::uint32_t from, std::uint32_t to);

  std::vector<std::uint8_t> &out_;
  const Tnodes &rec_;
  const bool hinted_;
  bool stemsok_ = false;
  bool ok_ = true;
  std::int64_t x_, y_ = 0;
  Trun run_ = Trun::none;
  std::uint32_t pending_ = 0;
};

void Charencoder::num(std::int64_t v) {
  if (!fitsoperand(v)) {
    ok_ = false;
    return;
  }
  const Tcffbytes b = encodeint(static_cast<std::int32_t>(v));
  out_.insert(out_.end(), b.bytes, b.bytes + b.count);
}

// The glyph's stems and masks can be written as Type 2 takes them.
bool Charencoder::hintsusable() const {
  const std::uint32_t nh = hinthead.nhstems, nv = hinthead.nvstems;
  if (nh + nv > maxcharstems) return false;
  if (hinthead.nmasks > 0 && hinthead.masksize != (nh + nv + 7) / 8) return false;
  for (std::uint32_t k = nh + 1; k <= nh + nv; ++k)
    if (!fitsoperand(std::int64_t(hintstems[k].position) - rec_.originx)) return false;
  for (std::uint32_t k = 1; k <= nh + nv; ++k) {
    // Each stem after the first of its direction is written from the end of the one before.
    if (k == 1 || k == nh + 1) continue;
    const tstem &a = hintstems[k - 1], &b = hintstems[k];
    if (!fitsoperand(std::int64_t(b.position) - a.position - a.width)) return false;
  }
  return true;
}

// Stems i..j in delta form: the first at its position from the origin, each later one from the
// end (position + width) of the one before, each followed by its width.
void Charencoder::stemrun(std::uint32_t first, std::uint32_t last, std::int64_t origin) {
  for (std::uint32_t k = first; k <= last; ++k) {
    const tstem &s = hintstems[k];
    num(k == first ? s.position - origin
                   : std::int64_t(s.position) - hintstems[k - 1].position - hintstems[k - 1].width);
    num(s.width);
  }
}

void Charencoder::stems() {
  const std::uint32_t nh = hinthead.nhstems, nv = hinthead.nvstems;
  const bool masked = hinthead.nmasks > 0;
  // Every operator starts its stems afresh, so a long list is split into several.
  // Vertical stems stand at x positions, which count from the origin line.
  auto write = [&](std::uint32_t first, std::uint32_t last, Topindex plain, Topindex withmasks,
                   bool taken) {
    const std::int64_t origin = first > nh ? rec_.originx : 0;
    for (std::uint32_t k = first; k <= last; k += stempairsperop) {
      const std::uint32_t end = std::min(last, k + stempairsperop - 1);
      stemrun(k, end, origin);
      if (end < last || !taken) op(masked ? withmasks : plain);
    }
  };
  if (nh) write(1, nh, hstem, hstemhm, false);
  if (nv) {
    // A mask at the first node takes pending vertical stems itself.
    bool taken = false;
    if (masked && nv <= stempairsperop && rec_.ncontours > 0 && rec_.ccount[1] > 0) {
      const tOhint *e = hintat(rec_, rec_.cstart[1]);
      if (e && !(e->kind >= hintflex1 && e->kind <= hintflex)) {
        const Tmasknumbers m = masknumbers(*e);
        taken = m.hint || m.counter;
      }
    }
    write(nh + 1, nh + nv, vstem, vstemhm, taken);
  }
}

void Charencoder::flush() {
  if (run_ == Trun::none) return;
  op(run_ == Trun::curves ? rrcurveto : rlineto);
  run_ = Trun::none;
  pending_ = 0;
}

void Charencoder::mask(Topindex which, std::uint16_t number) {
  flush();
  op(which);
  const std::uint32_t size = hinthead.masksize;
  const std::uint8_t *bytes = &hintmasks[(std::uint32_t(number) - 1) * size + 1];
  out_.insert(out_.end(), bytes, bytes + size);
}

// The masks at a node; the flex depth when the node starts a flex, else 0.
std::uint16_t Charencoder::masks(std::uint32_t slot) {
  const tOhint *entry = hinted_ ? hintat(rec_, slot) : nullptr;
  if (!entry) return 0;
  const tOhint &e = *entry;
  if (e.kind >= hintflex1 && e.kind <= hintflex) {
    flush();
    return e.value;
  }
  if (!stemsok_) return 0;
  Tmasknumbers m = masknumbers(e);
  if (m.hint) mask(hintmask, m.hint);
  if (m.counter) mask(cntrmask, m.counter);
  return 0;
}

// The curve from node `from` to node `to`: first control point from the pen, second from the
// first, node from the second.
void Charencoder::curve(std::uint32_t from, std::uint32_t to) {
  const TPoint a = rec_.pt[from], b = rec_.pt[to];
  const std::int64_t c1x = std::int64_t(a.x) + rec_.pt2[from].x, c1y = std::int64_t(a.y) + rec_.pt2[from].y;
  const std::int64_t c2x = std::int64_t(b.x) + rec_.pt3[to].x, c2y = std::int64_t(b.y) + rec_.pt3[to].y;
  num(c1x - x_);
  num(c1y - y_);
  num(c2x - c1x);
  num(c2y - c1y);
  num(b.x - c2x);
  num(b.y - c2y);
  x_ = b.x;
  y_ = b.y;
}

bool Charencoder::glyph(std::int32_t width) {
  num(width);
  stemsok_ = hinted_ && hintsusable();
  if (stemsok_) stems();
  for (std::uint32_t c = 1; c <= rec_.ncontours; ++c) {
    const std::uint32_t n = rec_.ccount[c], first = rec_.cstart[c];
    if (n == 0) continue;
    masks(first);
    num(rec_.pt[first].x - x_);
    num(rec_.pt[first].y - y_);
    op(rmoveto);
    x_ = rec_.pt[first].x;
    y_ = rec_.pt[first].y;
    // The last node repeats the first, so the closing segment is written too.
    for (std::uint32_t i = 1; i < n; ++i) {
      const std::uint32_t s = first + i;
      if (!curved(s - 1, s)) {
        masks(s);
        if (run_ != Trun::lines || pending_ >= runlimit) flush();
        run_ = Trun::lines;
        num(rec_.pt[s].x - x_);
        num(rec_.pt[s].y - y_);
        x_ = rec_.pt[s].x;
        y_ = rec_.pt[s].y;
        pending_ += 2;
        continue;
      }
      const std::uint16_t depth = masks(s);
      if (run_ != Trun::curves || pending_ >= runlimit) flush();
      run_ = Trun::curves;
      curve(s - 1, s);
      pending_ += 6;
      // A flex joins this curve and the next, when the next is a curve that switches no hints.
      if (depth != 0 && fitsoperand(depth) && i + 1 < n && curved(s, s + 1) && rec_.phint[s + 1] == 0) {
        curve(s, s + 1);
        num(depth);
        op(flex);
        run_ = Trun::none;
        ++i;
      }
    }
    flush();
  }
  op(endchar);
  return ok_;
}

// ---- Top DICT values ----

const char *weighttext(std::uint16_t weightclass) {
  switch (weightclass / 100) {
    case 1: return "Thin";
    case 2: return "Extra-light";
    case 3: return "Light";
    case 5: return "Medium";
    case 6: return "Semi-bold";
    case 7: return "Bold";
    case 8: return "Extra-Bold";
    case 9: return "Black";
    default: return "Normal";
  }
}

// head's fontRevision as text with three decimals ("1.000", "1.500").
std::string versiontext(std::uint32_t revision) {
  const std::uint64_t thousandths =
      std::uint64_t(revision >> 16) * 1000 + std::uint64_t(roundhalfeven(double(revision & 0xFFFFu) / 65.536));
  std::string fraction = std::to_string(thousandths % 1000);
  return std::to_string(thousandths / 1000) + "." + std::string(3 - fraction.size(), '0') + fraction;
}

// Real-number text in the general format with 15 significant digits ("." separator).
std::string realtext(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  return std::string(buf, r.ptr);
}

std::string nametext(std::uint32_t id) { return utf8fromutf16(languages.names[langdefault].name[id]); }

// The bytes a string takes in an INDEX: an empty one is written as one blank.
std::uint32_t indexbytes(const std::string &s) { return s.empty() ? 1 : std::uint32_t(s.size()); }

// ---- Glyph names ----

// The standard string of a character code, 0 when none. The apostrophe and the grave accent
// have names of their own: quoteright and quoteleft are the typographic quotes'.
std::uint16_t standardsid(std::uint32_t c) {
  if (c == 0x27) return 104;  // quotesingle
  if (c == 0x60) return 124;  // grave
  if (c >= 32 && c <= 126) return static_cast<std::uint16_t>(c - 31);
  if (c >= 161 && c <= 400) return cffstringid(c, 1, 105);
  if (c >= 710 && c <= 733) return cffstringid(c, 106, 113);
  if (c >= 8210 && c <= 8722) return cffstringid(c, 114, 161);
  if (c >= 64256 && c <= 64260) return cffstringid(c, 162, 166);
  return 0;
}

// ---- Writing ----

// An INDEX of `ends.size()` elements whose data is held in one block: element i ends at
// ends[i] (offsets within the data, from 0).
std::uint32_t writeindexblock(OutputFile &file, std::uint8_t offsize, const std::vector<std::uint32_t> &ends,
                              const std::vector<std::uint8_t> &data) {
  const std::uint32_t count = std::uint32_t(ends.size());
  file.u16(static_cast<std::uint16_t>(count));
  if (count == 0) return 2;
  file.u8(offsize);
  std::vector<std::uint8_t> offsets;
  offsets.reserve(std::size_t(count + 1) * offsize);
  auto put = [&](std::uint32_t v) {
    for (std::uint32_t i = 0; i < offsize; ++i) offsets.push_back(std::uint8_t(v >> (8 * (offsize - 1 - i))));
  };
  put(1);
  for (std::uint32_t e : ends) put(e + 1);
  file.write(offsets.data(), offsets.size());
  file.write(data.data(), data.size());
  return 3 + std::uint32_t(offsets.size() + data.size());
}

void writeintops(OutputFile &file, std::uint32_t &counter, std::initializer_list<std::int32_t> values) {
  for (std::int32_t v : values) writeintop(file, counter, v);
}

// A zone set as DICT operands: lower1 upper1 lower2 upper2 ..., the first as it is and every
// later one from the one before.
void writezones(OutputFile &file, std::uint32_t &counter, const tbluevalue &set, const char *name) {
  std::int32_t previous = 0;
  for (std::int32_t i = 1; i <= set.count; ++i) {
    for (std::int32_t v : {std::int32_t(set.lower[std::size_t(i)]), std::int32_t(set.upper[std::size_t(i)])}) {
      writeintop(file, counter, v - previous);
      previous = v;
    }
  }
  writedictop(file, counter, name);
}

void writesnaps(OutputFile &file, std::uint32_t &counter, const tdeltastore &list, const char *name) {
  const std::uint32_t n = std::min<std::uint32_t>(list.count, maxstemsnaps);
  std::int32_t previous = 0;
  for (std::uint32_t i = 1; i <= n; ++i) {
    writeintop(file, counter, list.values[i] - previous);
    previous = list.values[i];
  }
  writedictop(file, counter, name);
}

std::uint32_t writeprivate(OutputFile &file, bool nominal, std::int32_t nominalwidth) {
  std::uint32_t n = 0;
  splitzones();
  const tccdstore &p = psprivate;
  if (p.zones[zoneBlueValues].count > 0) {
    writezones(file, n, p.zones[zoneBlueValues], "BlueValues");
  } else {
    writeintops(file, n, {0, 0});
    writedictop(file, n, "BlueValues");
  }
  if (p.zones[zoneOtherBlues].count > 0) writezones(file, n, p.zones[zoneOtherBlues], "OtherBlues");
  if (p.zones[zoneFamilyBlues].count > 0) writezones(file, n, p.zones[zoneFamilyBlues], "FamilyBlues");
  if (p.zones[zoneFamilyOtherBlues].count > 0)
    writezones(file, n, p.zones[zoneFamilyOtherBlues], "FamilyOtherBlues");
  if (p.BlueScale > 0.000001) {
    writerealop(file, n, realtext(p.BlueScale));
    writedictop(file, n, "BlueScale");
  }
  auto value = [&](std::int32_t v, bool when, const char *name) {
    if (!when) return;
    writeintop(file, n, v);
    writedictop(file, n, name);
  };
  value(p.BlueShift, p.BlueShift != 7, "BlueShift");
  value(p.BlueFuzz, p.BlueFuzz != 1, "BlueFuzz");
  value(p.StdHW, p.StdHW != 0, "StdHW");
  value(p.StdVW, p.StdVW != 0, "StdVW");
  if (p.StemSnapV.count != 0) writesnaps(file, n, p.StemSnapV, "StemSnapV");
  if (p.StemSnapH.count != 0) writesnaps(file, n, p.StemSnapH, "StemSnapH");
  value(p.ForceBold, p.ForceBold != 0, "ForceBold");
  value(nominalwidth, nominal, "nominalWidthX");
  return n;
}

// Work records of the glyph being encoded (static: an outline record is half a megabyte).
Tnodes workoutline;
Tempglyph workstored;

// Every glyph's charstring into data, element g - 1 ending at ends[g - 1], and its box as drawn
// from its origin line into boxes. False when a glyph cannot be written.
bool encodeglyphs(std::vector<std::uint8_t> &data, std::vector<std::uint32_t> &ends,
                  std::vector<Twrittenbox> &boxes, std::int32_t nominalwidth) {
  const std::uint32_t count = numglyphs;
  const bool hinted = fontInfo.tableKeepFlags[keephinting] == keepall;
  data.clear();
  ends.clear();
  boxes.assign(count, Twrittenbox{});
  data.reserve(std::size_t(count) * 64);
  ends.reserve(count);
  lastprogress = 0;
  for (std::uint32_t g = 1; g <= count; ++g) {
    const auto p = static_cast<std::int32_t>(roundhalfeven(double(g) * 100.0 / double(count)));
    if (p - lastprogress >= 6) {
      try {
        stepprogress(p);
      } catch (...) {
        // The bar is a courtesy; the save goes on without it.
      }
      lastprogress = p;
    }
    const std::uint32_t id = g - 1;
    const std::int32_t width = std::int32_t(hmtx.hmetrics[id].advanceWidth.get()) - nominalwidth;
    // A record that cannot be read is no empty glyph, nor is one loaded in part the glyph: the
    // save fails rather than write either.
    const std::string glyph = "Glyph " + std::to_string(id);
    Tdecodeinfo info;
    loadglyph(workoutline, workstored, id, true, &info);
    if (!info.valid || info.truncated) {
      failcause =
          glyph + (info.valid ? " has more points than the editor holds." : " cannot be read.");
      return false;
    }
    if (workoutline.ncomponents > 0 && decomposecomposite(workstored, workoutline, std::int32_t(g),
                                                          allcomponents) != Texpandresult::ok) {
      failcause =
          glyph + ": its components cannot be turned into contours, as CFF outlines must be.";
      return false;
    }
    // A coordinate past 16 bits is not written: the save fails at this glyph's stage.
    if (!outlinefits(workoutline)) {
      stage = std::int32_t(writingglyph + g);
      failcause = glyph + " has a point outside the coordinate range.";
      return false;
    }
    linkhintpoints(workoutline);
    // The box of the charstring as written: its kept contours, and the lone points of a glyph
    // as read (the store drops them from an edited one), which FreeType and fontTools count too.
    Twrittenbox &written = boxes[id];
    Trect r{0, 0, 0, 0};
    auto take = [&](const Trect &k) {
      r = written.drawn ? Trect{std::min(r.xmin, k.xmin), std::min(r.ymin, k.ymin),
                                std::max(r.xmax, k.xmax), std::max(r.ymax, k.ymax)}
                        : k;
      written.drawn = true;
    };
    bool kept = false;
    for (int c = 1; c <= contourcount(workoutline); ++c) {
      if (!validcontour(workoutline, c) || countof(workoutline, c) == 0) continue;
      if (keptcontour(workoutline, c))
        kept = true;
      else
        take(pointrect(workoutline.pt[firstslot(workoutline, c)]));
    }
    if (kept) {
      const Tbound b = savedbounds(workoutline, true);
      take(Trect{b.left, b.bottom, b.right, b.top});
    }
    if (written.drawn) {
      const std::int32_t origin = workoutline.originx;
      written.box =
          Tbound{cut16(r.ymax), cut16(r.ymin), cut16(r.xmax - origin), cut16(r.xmin - origin)};
    }
    const std::size_t start = data.size();
    if (!writecharstring(data, workoutline, width, hinted)) {
      failcause = glyph + " has a step between two points too long for a CFF outline.";
      return false;
    }
    if (data.size() - start > maxcharstringbytes || data.size() > 0xFFFFFFF0u) {
      failcause = glyph + " is too complex for a CFF outline (more than 65,535 bytes).";
      return false;
    }
    ends.push_back(std::uint32_t(data.size()));
  }
  return true;
}

// The charstrings of every glyph and the nominal width they count from, kept from the moment
// a save prepares them until its CFF table is written.
struct Tencodedfont {
  bool ready = false;
  bool nominal = false;
  std::int32_t nominalwidth = 0;
  std::vector<std::uint8_t> charstrings;
  std::vector<std::uint32_t> ends;
  std::vector<Twrittenbox> boxes;
};
Tencodedfont prepared;

// Every glyph encoded into prepared, the glyph boxes into boxes. False when the font cannot be
// written as CFF.
bool encodefont(std::vector<Twrittenbox> &boxes) {
  prepared.ready = false;
  // A width is an operand too: only when some advance passes the operand range, the widths are
  // written from a nominal width in the middle of the font's advances.
  std::uint32_t least = 0xFFFF, most = 0;
  for (std::uint32_t id = 0; id < numglyphs; ++id) {
    const std::uint32_t a = hmtx.hmetrics[id].advanceWidth.get();
    least = std::min(least, a);
    most = std::max(most, a);
  }
  prepared.nominal = most > operandmax;
  prepared.nominalwidth = prepared.nominal ? std::int32_t((least + most + 1) / 2) : 0;
  return encodeglyphs(prepared.charstrings, prepared.ends, boxes, prepared.nominalwidth);
}

bool preparecffglyphs() {
  cffglyphboxes.clear();
  // Font readers refuse CFF outlines of a single glyph (OTS, and the browsers that run it,
  // reject such a table whatever it holds).
  if (numglyphs < 2) {
    failcause = "An .otf font needs at least two glyphs: add a glyph, or save as .ttf.";
    return false;
  }
  if (!encodefont(cffglyphboxes)) {
    cffglyphboxes.clear();
    return false;
  }
  prepared.ready = true;
  return true;
}

}  // namespace

bool writecharstring(std::vector<std::uint8_t> &out, const Tnodes &rec, std::int32_t width, bool hinted) {
  Charencoder e(out, rec, hinted);
  return e.glyph(width);
}

void splitzones() {
  tbluevalue &blue = psprivate.zones[zoneBlueValues], &other = psprivate.zones[zoneOtherBlues];
  const tbluevalue &editor = psprivate.zones[zoneEditor];
  blue.count = 0;
  other.count = 0;
  const std::int32_t n = std::min<std::int32_t>(editor.count, maxalignzones);
  if (n <= 0) return;
  struct Tzone {
    std::int16_t lower, upper;
  };
  std::vector<Tzone> blues{{editor.lower[1], editor.upper[1]}}, others;
  for (std::int32_t i = 2; i <= n; ++i) {
    const Tzone z{editor.lower[std::size_t(i)], editor.upper[std::size_t(i)]};
    (z.upper < blues[0].lower ? others : blues).push_back(z);
  }
  // At most 7 blue zones and 5 other ones; the later zones are not written. Each set then goes
  // in ascending order, as the DICT arrays must.
  blues.resize(std::min<std::size_t>(blues.size(), 7));
  others.resize(std::min<std::size_t>(others.size(), 5));
  for (auto [zones, set] : {std::pair{&blues, &blue}, std::pair{&others, &other}}) {
    std::stable_sort(zones->begin(), zones->end(),
                     [](const Tzone &a, const Tzone &b) { return a.lower != b.lower ? a.lower < b.lower : a.upper < b.upper; });
    set->count = static_cast<std::int16_t>(zones->size());
    for (std::size_t i = 0; i < zones->size(); ++i) {
      set->lower[i + 1] = (*zones)[i].lower;
      set->upper[i + 1] = (*zones)[i].upper;
    }
  }
}

void writecfftopdict() {
  clearcffnames();
  tccd &d = cffnames;
  d.fontname = utf8fromutf16(fontpsname());
  d.fullname = nametext(4);
  d.familyname = nametext(1);
  d.cidfontname = nametext(20);
  d.CharstringType = 2;
  d.weight = weighttext(fontInfo.usWeightClass);
  d.version = versiontext(fontInfo.fontRevision);
  d.isFixedPitch = fontInfo.monospaced ? 1 : 0;
  d.ItalicAngle = fontInfo.italicAngle.get();  // 16.16, written in degrees
  d.UnderlinePosition = fontInfo.underlinePosition;
  d.UnderlineThickness = fontInfo.underlineThickness;
  d.FontBBox[1] = headTable.xMin.get();
  d.FontBBox[2] = headTable.yMin.get();
  d.FontBBox[3] = headTable.xMax.get();
  d.FontBBox[4] = headTable.yMax.get();
  // What the String INDEX holds of them, as written.
  d.stringbytes = indexbytes(d.fullname) + indexbytes(d.familyname) + indexbytes(d.weight) + indexbytes(d.version);
}

bool cffglyphnames(std::vector<std::uint16_t> &sids, std::vector<std::string> &strings) {
  const std::uint32_t count = numglyphs;
  sids.assign(count, 0);
  strings.clear();
  // Every name once, and one every reader takes.
  Tglyphnameset given;
  given.claim(cffstandardstrings[0]);
  std::uint32_t next = firstglyphsid;
  bool room = true;
  auto custom = [&](std::uint16_t g, std::initializer_list<std::string_view> candidates) {
    if (next > 0xFFFF) {
      room = false;
      return;
    }
    std::string name = given.take(g, candidates);
    sids[g] = static_cast<std::uint16_t>(next++);
    cffnames.stringbytes += std::uint32_t(name.size());
    strings.push_back(std::move(name));
  };

  for (std::uint32_t s = 2; s <= codeMap.count && room; ++s) {
    for (std::uint32_t c = codeMap.start[s]; c <= codeMap.end[s] && room; ++c) {
      const auto g = static_cast<std::uint16_t>(codeMap.glyph[s] + (c - codeMap.start[s]));
      if (g == 0 || g >= count || sids[g] != 0) continue;
      // Codes outside the Unicode blocks, or in a block whose names cannot be read, are named
      // with the glyphs no code reaches.
      const std::uint16_t b = blockofcode(static_cast<std::uint16_t>(c));
      if (b == 0 || c < scripts.blocks[b].first || c > scripts.blocks[b].last || !loadblocknames(b)) continue;
      const std::string uni = "uni" + codehex(c);
      if (const std::uint16_t sid = standardsid(c)) {
        if (given.claim(cffstandardstrings[sid])) {
          sids[g] = sid;
        } else {
          custom(g, {uni, "glyph" + std::to_string(g)});
        }
        continue;
      }
      const std::uint32_t pos = c - scripts.blocks[b].first + 1;
      const std::string blockname = pos <= maxblocknames ? blocktable.names[pos] : std::string();
      custom(g, {blockname.empty() ? glyphusername(g) : blockname, uni, "glyph" + std::to_string(g)});
    }
  }
  for (std::uint32_t g = 1; g < count && room; ++g)
    if (sids[g] == 0) custom(static_cast<std::uint16_t>(g), {glyphusername(static_cast<std::uint16_t>(g)), "glyph" + std::to_string(g)});
  return room;
}

std::uint32_t writecfftable(OutputFile &file) {
  if (!starttable(file, "CFF ")) return 0;
  writecfftopdict();
  std::vector<std::uint16_t> sids;
  std::vector<std::string> custom;
  if (!cffglyphnames(sids, custom)) {
    failcause = "The glyph names need more names than a CFF table holds.";
    return 0;
  }

  // The charstrings a CFF save prepared, or made now.
  if (!(prepared.ready && cffglyphboxes.size() == numglyphs && prepared.ends.size() == numglyphs) &&
      !encodefont(prepared.boxes))
    return 0;
  prepared.ready = false;
  const bool nominal = prepared.nominal;
  const std::int32_t nominalwidth = prepared.nominalwidth;
  cffnames.nominalWidthX = nominalwidth;
  const std::vector<std::uint8_t> &charstrings = prepared.charstrings;
  const std::vector<std::uint32_t> &ends = prepared.ends;

  const std::uint64_t start = file.pos();
  auto here = [&] { return std::int32_t(file.pos() - start); };
  writecffheader(file, 4);

  // Name INDEX.
  beginindex(file, 1, offsizefor(indexbytes(cffnames.fontname) + 1));
  addindexitem(file, cffnames.fontname);
  endindex(file);

  // Top DICT INDEX; the offsets not known yet are 5-byte placeholders patched at the end.
  beginindex(file, 1, 2);
  closeindexitem(file);
  std::uint32_t dict = 0;
  writeintop(file, dict, 394);
  writedictop(file, dict, "version");
  writeintop(file, dict, 391);
  writedictop(file, dict, "FullName");
  writeintop(file, dict, 392);
  writedictop(file, dict, "FamilyName");
  writeintop(file, dict, 393);
  writedictop(file, dict, "Weight");
  writeintop(file, dict, cffnames.isFixedPitch);
  writedictop(file, dict, "isFixedPitch");
  if ((cffnames.ItalicAngle & 0xFFFF) == 0)
    writeintop(file, dict, cffnames.ItalicAngle / 65536);
  else
    writerealop(file, dict, realtext(cffnames.ItalicAngle / 65536.0));
  writedictop(file, dict, "ItalicAngle");
  writeintop(file, dict, cffnames.UnderlinePosition);
  writedictop(file, dict, "UnderlinePosition");
  writeintop(file, dict, cffnames.UnderlineThickness);
  writedictop(file, dict, "UnderlineThickness");
  const std::uint32_t upem = fontInfo.unitsperem;
  if (upem != 1000 && upem >= 2) {
    // The exact scale 1 / units per em, in the shortest text that reads back as it: a scale
    // cut to seven decimals drew a 2048-unit font 0.017% small.
    const double scale = 1.0 / double(upem);
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, scale);
    const std::string s(buf, r.ptr);
    writerealop(file, dict, s);
    writeintops(file, dict, {0, 0});
    writerealop(file, dict, s);
    writeintops(file, dict, {0, 0});
    writedictop(file, dict, "FontMatrix");
  }
  writeintops(file, dict, {cffnames.FontBBox[1], cffnames.FontBBox[2], cffnames.FontBBox[3], cffnames.FontBBox[4]});
  writedictop(file, dict, "FontBBox");
  constexpr std::int32_t placeholder = 65535;
  const std::uint64_t charsetat = file.pos();
  writeintop(file, dict, placeholder);
  writedictop(file, dict, "charset");
  const std::uint64_t privateat = file.pos();
  writeintops(file, dict, {placeholder, placeholder});
  writedictop(file, dict, "Private");
  const std::uint64_t charstringsat = file.pos();
  writeintop(file, dict, placeholder);
  writedictop(file, dict, "CharStrings");
  endindex(file);

  // String INDEX: the Top DICT's strings (SIDs 391 to 394), then the glyph names.
  std::vector<std::uint8_t> stringdata;
  std::vector<std::uint32_t> stringends;
  stringdata.reserve(cffnames.stringbytes);
  for (const std::string *s : {&cffnames.fullname, &cffnames.familyname, &cffnames.weight, &cffnames.version}) {
    if (s->empty()) stringdata.push_back(' ');
    stringdata.insert(stringdata.end(), s->begin(), s->end());
    stringends.push_back(std::uint32_t(stringdata.size()));
  }
  for (const std::string &s : custom) {
    stringdata.insert(stringdata.end(), s.begin(), s.end());
    stringends.push_back(std::uint32_t(stringdata.size()));
  }
  writeindexblock(file, offsizefor(cffnames.stringbytes + 20), stringends, stringdata);

  // No global subroutines.
  beginindex(file, 0, 0);

  const std::int32_t charset = here();
  std::vector<std::uint8_t> sidbytes;
  sidbytes.reserve(1 + 2 * std::size_t(sids.size()));
  sidbytes.push_back(0);  // format 0
  for (std::size_t g = 1; g < sids.size(); ++g) {
    sidbytes.push_back(std::uint8_t(sids[g] >> 8));
    sidbytes.push_back(std::uint8_t(sids[g]));
  }
  file.write(sidbytes.data(), sidbytes.size());

  const std::int32_t charstringsoffset = here();
  writeindexblock(file, 4, ends, charstrings);

  const std::int32_t privateoffset = here();
  const std::uint32_t privatesize = writeprivate(file, nominal, nominalwidth);
  beginindex(file, 0, 0);

  const std::uint64_t end = file.pos();
  file.seek(charsetat);
  writelongop(file, charset);
  file.seek(privateat);
  writelongop(file, std::int32_t(privatesize));
  writelongop(file, privateoffset);
  file.seek(charstringsat);
  writelongop(file, charstringsoffset);
  file.seek(end);
  fontInfo.cffwriterbyte = 0;
  return std::uint32_t(end - start);
}

void installcffwriter() {
  cffwriter = writecfftable;
  cffprepare = preparecffglyphs;
}
