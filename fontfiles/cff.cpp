/*
 * Reads and writes the pieces of a CFF table: INDEX structures, DICT data, and the operand
 * encodings of DICTs and charstrings. Writing an INDEX goes beginindex, one addindexitem per
 * element, then endindex; the offsets are first written as zero placeholders and patched in place
 * through the module record `writing`, so one INDEX is written at a time. readindex leaves what it
 * read in cffindex, which indexitem, seekindexitem and skipindex use and which readglobalsubrs and
 * readlocalsubrs copy into gsubrs and lsubrs. One operand stack serves DICTs and charstrings
 * alike, read from the top (pops) or from the bottom (resetargs, nextarg), and callsubr and
 * leavesubr keep the return positions of nested subroutine calls.
 */
#include "fontfiles/cff.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "model/messagebox.h"
#include "model/numbers.h"

tccd cffnames;
Tcffindex cffindex;
Tcffindex gsubrs;
Tcffindex lsubrs;

namespace {

// ---- Module state ----

// The INDEX being written.
struct {
  // Elements announced by beginindex; endindex patches the offset after the last of them.
  std::uint16_t count;
  std::uint8_t offsize;
  std::uint64_t offsetarray;  // file position of offset 1
  std::uint64_t database;     // the position offset 1 points after
  std::uint32_t nextslot;     // next offset slot to fill, from 0
} writing;

// One value per slot in parallel arrays: kind tells whether intval or realval holds it. depth is
// the top slot, 0 when empty; cursor is the next slot read from the bottom, 0 until resetargs.
struct {
  Arr1<std::int32_t, cffstackslots> intval;
  Arr1<double, cffstackslots> realval;
  Arr1<std::uint8_t, cffstackslots> kind;
  std::uint32_t depth;
  std::uint32_t cursor;
} stack;

constexpr std::uint32_t callstackslots = 255;
// The caller's position and end saved for each nested subroutine call; depth counts the calls
// open.
struct {
  Arr1<std::uint32_t, callstackslots> position;
  Arr1<std::uint32_t, callstackslots> end;
  std::uint32_t depth;
} calls;

constexpr int kindint = 1;

// Keeps the low 16 bits as signed: 70000 becomes 4464.
std::int16_t low16(std::int32_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

// Nearest integer, halves to even, held within 32 bits.
std::int32_t roundreal(double d) { return clamp32(roundhalfeven(d)); }


// ---- Operator tables ----

struct Topname {
  const char *name;
  std::uint8_t code;     // the byte, or the byte after escape 12
  bool escaped;
};

// Codes are single bytes unless escaped, which means the byte 12 followed by the code.
constexpr Topname dictops[] = {
    {"version", 0, false}, {"Notice", 1, false}, {"FullName", 2, false}, {"FamilyName", 3, false},
    {"Weight", 4, false}, {"FontBBox", 5, false}, {"BlueValues", 6, false}, {"OtherBlues", 7, false},
    {"FamilyBlues", 8, false}, {"FamilyOtherBlues", 9, false}, {"StdHW", 10, false}, {"StdVW", 11, false},
    {"escape", 12, false}, {"UniqueID", 13, false}, {"XUID", 14, false}, {"charset", 15, false},
    {"Encoding", 16, false}, {"CharStrings", 17, false}, {"Private", 18, false}, {"Subrs", 19, false},
    {"defaultWidthX", 20, false}, {"nominalWidthX", 21, false}, {"shortint", 28, false},
    {"longint", 29, false}, {"BCD", 30, false},
    {"Copyright", 0, true}, {"isFixedPitch", 1, true}, {"ItalicAngle", 2, true},
    {"UnderlinePosition", 3, true}, {"UnderlineThickness", 4, true}, {"PaintType", 5, true},
    {"CharstringType", 6, true}, {"FontMatrix", 7, true}, {"StrokeWidth", 8, true},
    {"BlueScale", 9, true}, {"BlueShift", 10, true}, {"BlueFuzz", 11, true}, {"StemSnapH", 12, true},
    {"StemSnapV", 13, true}, {"ForceBold", 14, true}, {"LanguageGroup", 17, true},
    {"ExpansionFactor", 18, true}, {"initialRandomSeed", 19, true}, {"SyntheticBase", 20, true},
    {"PostScript", 21, true}, {"BaseFontName", 22, true}, {"BaseFontBlend", 23, true}, {"ROS", 30, true},
    {"CIDFontVersion", 31, true}, {"CIDFontRevision", 32, true}, {"CIDFontType", 33, true},
    {"CIDCount", 34, true}, {"UIDBase", 35, true}, {"FDArray", 36, true}, {"FDSelect", 37, true},
    {"FontName", 38, true},
};

constexpr Topname charops[] = {
    {"hstem", 1, false}, {"vstem", 3, false}, {"vmoveto", 4, false}, {"rlineto", 5, false},
    {"hlineto", 6, false}, {"vlineto", 7, false}, {"rrcurveto", 8, false}, {"callsubr", 10, false},
    {"return", 11, false}, {"escape", 12, false}, {"endchar", 14, false}, {"hstemhm", 18, false},
    {"hintmask", 19, false}, {"cntrmask", 20, false}, {"rmoveto", 21, false}, {"hmoveto", 22, false},
    {"vstemhm", 23, false}, {"rcurveline", 24, false}, {"rlinecurve", 25, false}, {"vvcurveto", 26, false},
    {"hhcurveto", 27, false}, {"shortint", 28, false}, {"callgsubr", 29, false}, {"vhcurveto", 30, false},
    {"hvcurveto", 31, false},
    {"and", 3, true}, {"or", 4, true}, {"not", 5, true}, {"abs", 9, true}, {"add", 10, true},
    {"sub", 11, true}, {"div", 12, true}, {"neg", 14, true}, {"eq", 15, true}, {"drop", 18, true},
    {"put", 20, true}, {"get", 21, true}, {"ifelse", 22, true}, {"random", 23, true}, {"mul", 24, true},
    {"sqrt", 26, true}, {"dup", 27, true}, {"exch", 28, true}, {"index", 29, true}, {"roll", 30, true},
    {"hflex", 34, true}, {"flex", 35, true}, {"hflex1", 36, true}, {"flex1", 37, true},
};

template <std::size_t N>
int opcode(const Topname (&table)[N], std::string_view name, std::uint8_t bytes[2]) {
  for (const Topname &op : table) {
    if (name != op.name) continue;
    if (!op.escaped) {
      bytes[0] = op.code;
      return 1;
    }
    bytes[0] = 12;
    bytes[1] = op.code;
    return 2;
  }
  showmessagebox("error", "", mbOK);
  return 0;
}

void writeop(OutputFile &file, std::uint32_t &counter, int n, const std::uint8_t bytes[2]) {
  if (n == 0) return;
  file.write(bytes, std::size_t(n));
  counter += std::uint32_t(n);
}

// ---- Reading helpers ----

// A real operand's nibbles after the prefix, as decimal text, converted.
int readreal(ByteReader &file, double &realval) {
  // One entry per nibble value: digits, then decimal point, exponent, negative exponent, minus; a
  // nibble of 15 ends the number.
  static const char *const digits[16] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                         "8", "9", ".", "E", "E-", "", "-", ""};
  std::string text;
  for (;;) {
    std::uint8_t b = file.u8();
    std::uint8_t hi = b >> 4, lo = b & 0x0F;
    text += digits[hi];
    // Reading stops at the first nibble 15, whether it is the high or the low half of a byte.
    if (hi == 0x0F) break;
    text += digits[lo];
    if (lo == 0x0F) break;
  }
  realval = 0;
  const char *first = text.data(), *last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(first, last, realval);
  // Text that does not parse whole, or gives an infinite value, is read as 0 and reported as
  // operandfixed, not as a real.
  if (ec != std::errc() || ptr != last || !std::isfinite(realval)) {
    realval = 0;
    return operandfixed;
  }
  return operandreal;
}

}  // namespace

// Rounds a 16.16 number to the nearest integer, halves to even: 0x18000 (1.5) gives 2, 0x28000
// (2.5) gives 2, and -0x8000 (-0.5) gives 0. The shift floors negative values before the rounding
// step.
std::int64_t fixedtoint(std::int64_t v) {
  std::int64_t q = v >> 16;  // floor
  const std::int64_t r = v & 0xFFFF;
  if (r > 0x8000 || (r == 0x8000 && (q & 1))) ++q;
  return q;
}

void clearcffnames() {
  cffnames = tccd{};
  // These two are not zero by default in the CFF format, so a DICT that omits them still reads the
  // right values.
  cffnames.BlueShift = 7;
  cffnames.BlueFuzz = 1;
}

// ---- INDEX writing ----

std::uint8_t offsizefor(std::uint32_t n) {
  // The smallest offset size whose bytes can hold n.
  if (n <= 254) return 1;
  if (n <= 65534) return 2;
  if (n <= 16777214) return 3;
  return 4;
}

std::uint32_t writecffheader(OutputFile &file, std::uint8_t offsize) {
  // Version 1.0, a header of 4 bytes, then the offset size.
  const std::uint8_t header[4] = {1, 0, 4, offsize};
  file.write(header, 4);
  return 4;
}

std::uint32_t writeoffset(OutputFile &file, std::uint32_t value, std::uint32_t size) {
  if (size > 4) size = 4;
  std::uint8_t b[4];
  // Big-endian, in the given number of bytes (at most 4); higher bytes of the value are dropped.
  for (std::uint32_t i = 0; i < size; ++i) b[i] = std::uint8_t(value >> (8 * (size - 1 - i)));
  file.write(b, size);
  return size;
}

std::uint32_t beginindex(OutputFile &file, std::uint16_t count, std::uint8_t offsize) {
  writing.count = count;
  writing.offsize = offsize;
  writing.nextslot = 0;
  file.u16(count);
  // An empty INDEX is just its count: no offset size and no offsets.
  if (count == 0) return 2;
  file.u8(offsize);
  writing.offsetarray = file.pos();
  // The first offset is 1 and the count offsets after it start as zero placeholders; n is 3 +
  // (count + 1) x offsize.
  std::uint32_t n = 3 + writeoffset(file, 1, offsize);
  for (std::uint32_t i = 0; i < count; ++i) n += writeoffset(file, 0, offsize);
  // One byte before the data, so offset 1 names the first data byte.
  writing.database = file.pos() - 1;
  return n;
}

void closeindexitem(OutputFile &file) {
  std::uint64_t here = file.pos();
  std::uint32_t size = writing.offsize > 4 ? 4 : writing.offsize;
  // Patches the slot nextslot with the current position as an offset, then returns to where
  // writing stopped.
  file.seek(writing.offsetarray + std::uint64_t(writing.nextslot) * size);
  writeoffset(file, std::uint32_t(here - writing.database), size);
  ++writing.nextslot;
  file.seek(here);
}

std::uint32_t addindexitem(OutputFile &file, std::string_view text) {
  // Closing first records where this element starts (the end of the one before); the first call
  // writes 1 to the slot that already holds it.
  closeindexitem(file);
  // An empty element is written as one space, so every element has at least one byte.
  if (text.empty()) text = " ";
  file.write(text.data(), text.size());
  return std::uint32_t(text.size());
}

void endindex(OutputFile &file) {
  if (writing.count == 0) return;
  // The slot after the last element gets the end of the data.
  writing.nextslot = writing.count;
  closeindexitem(file);
}

// ---- INDEX reading ----

bool readindex(ByteReader &file) {
  Tcffindex &x = cffindex;
  std::memset(&x.offsets, 0, sizeof x.offsets);
  x.count = 0;
  x.offsize = 0;
  // Set before any check, so a failed read still leaves a defined data base.
  x.database = std::uint32_t(file.pos()) + 1;
  if (file.remaining() < 2) return false;
  x.count = file.u16();
  if (x.count == 0) {
    // For an empty INDEX the base is one byte before the end of the count, so skipindex at base +
    // 1 lands just after it.
    x.database = std::uint32_t(file.pos()) - 1;
    return true;
  }
  if (file.remaining() < 1) return false;
  x.offsize = file.u8();
  if (x.offsize < 1 || x.offsize > 4) return false;
  std::uint32_t n = std::uint32_t(x.count) + 1;
  if (file.remaining() < std::size_t(n) * x.offsize) return false;
  // A copy reads the offsets; the file moves past them only after every one has passed.
  ByteReader offsets = file;  // the file moves past the offsets only once they are all good
  std::uint32_t previous = 1;
  for (std::uint32_t i = 1; i <= n; ++i) {
    std::uint32_t v = 0;
    for (std::uint32_t k = 0; k < x.offsize; ++k) v = (v << 8) | offsets.u8();
    // Offsets must never decrease and start at 1 or more: previous begins at 1.
    if (v < previous) return false;
    x.offsets[i] = v;
    previous = v;
  }
  file.skip(std::size_t(n) * x.offsize);
  x.database = std::uint32_t(file.pos()) - 1;
  // Every element lies within the table.
  return std::uint64_t(x.database) + x.offsets[n] <= file.size();
}

std::uint16_t indexcount() { return cffindex.count; }

bool indexitem(const Tcffindex &index, std::uint32_t n, std::uint32_t &start, std::uint32_t &length) {
  if (n < 1 || n > index.count) return false;
  // Offsets count from the byte before the data: offset 1 is the first data byte, at database + 1.
  start = index.database + index.offsets[n];
  // The next offset closes the element; for the last element it is the one past the count.
  length = index.offsets[n + 1] - index.offsets[n];
  return true;
}

bool seekindexitem(ByteReader &file, std::uint32_t n, std::uint32_t &length) {
  std::uint32_t start;
  if (!indexitem(cffindex, n, start, length)) return false;
  file.seek(start);
  return true;
}

void skipindex(ByteReader &file) {
  // After an empty INDEX the data base stands just before the end of its count.
  if (cffindex.count == 0)
    file.seek(std::size_t(cffindex.database) + 1);
  else
    file.seek(std::size_t(cffindex.database) + cffindex.offsets[std::uint32_t(cffindex.count) + 1]);
}

namespace {
void copyindex(Tcffindex &to) {
  to.count = cffindex.count;
  to.offsize = cffindex.offsize;
  to.database = cffindex.database;
  // Only the count + 1 offsets in use are copied, from slot 1.
  std::memcpy(&to.offsets[1], &cffindex.offsets[1], sizeof(std::uint32_t) * (std::size_t(cffindex.count) + 1));
}
}  // namespace

bool readglobalsubrs(ByteReader &file) {
  // A new global set clears any local subroutines left from before.
  lsubrs.count = 0;
  bool ok = readindex(file);
  // Copied whether or not the read succeeded.
  copyindex(gsubrs);
  return ok;
}

bool readlocalsubrs(ByteReader &file) {
  bool ok = readindex(file);
  copyindex(lsubrs);
  return ok;
}

bool readcffheader(ByteReader &file) {
  if (file.remaining() < 4) return false;
  std::size_t start = file.pos();
  std::uint8_t header[4];
  file.read(header, 4);
  // header[2] is the header size; the read moves to the first byte after the header, refusing a
  // header size past the end.
  if (start + header[2] > file.size()) return false;
  file.seek(start + header[2]);
  return true;
}

// ---- Operands ----

Tcffbytes encodeint(std::int32_t v) {
  Tcffbytes o{};
  // Examples: 0 is byte 139; 1000 is 250, 124; -200 is 251, 92; 2000 is 28, 0x07, 0xD0; 100000
  // takes the five-byte 29 form.
  if (v >= -107 && v <= 107) {
    o.bytes[0] = std::uint8_t(v + 139);
    o.count = 1;
  } else if (v >= 108 && v <= 1131) {
    o.bytes[0] = std::uint8_t(247 + (v - 108) / 256);
    o.bytes[1] = std::uint8_t((v - 108) % 256);
    o.count = 2;
  } else if (v >= -1131 && v <= -108) {
    o.bytes[0] = std::uint8_t(251 + (-v - 108) / 256);
    o.bytes[1] = std::uint8_t((-v - 108) % 256);
    o.count = 2;
  } else if (v >= -32768 && v <= 32767) {
    auto u = static_cast<std::uint16_t>(v);
    o.bytes[0] = 28;
    o.bytes[1] = std::uint8_t(u >> 8);
    o.bytes[2] = std::uint8_t(u);
    o.count = 3;
  } else {
    auto u = static_cast<std::uint32_t>(v);
    o.bytes[0] = 29;
    for (int i = 0; i < 4; ++i) o.bytes[1 + i] = std::uint8_t(u >> (24 - 8 * i));
    o.count = 5;
  }
  return o;
}

std::string encodereal(std::string_view text) {
  // Nibbles as hexadecimal text, starting with the byte 30 that opens a real operand.
  std::string nibbles = "1E";
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Only a 0 in the first place is dropped: "0.5" gives 1E A5 FF.
    if (i == 0 && c == '0') continue;  // 0.5 is written .5
    if (c >= '0' && c <= '9') {
      nibbles += c;
    } else if (c == '.' || c == ',') {
      nibbles += 'A';
    } else if (c == 'e' || c == 'E') {
      if (i + 1 < text.size() && text[i + 1] == '-') {
        nibbles += 'C';
        ++i;
      } else {
        nibbles += 'B';
      }
    } else if (c == '-') {
      nibbles += 'E';
    }
  }
  nibbles += 'F';
  // The end nibble is padded with a second one to fill the last byte.
  if (nibbles.size() % 2) nibbles += 'F';
  auto value = [](char h) { return h <= '9' ? h - '0' : h - 'A' + 10; };
  std::string out;
  for (std::size_t i = 0; i < nibbles.size(); i += 2)
    out += char((value(nibbles[i]) << 4) | value(nibbles[i + 1]));
  return out;
}

void writeintop(OutputFile &file, std::uint32_t &counter, std::int32_t v) {
  Tcffbytes b = encodeint(v);
  file.write(b.bytes, b.count);
  counter += b.count;
}

std::uint32_t writelongop(OutputFile &file, std::int32_t v) {
  file.u8(29);
  // Always five bytes whatever the value, so the length does not depend on v.
  file.u32(static_cast<std::uint32_t>(v));
  return 5;
}

void writerealop(OutputFile &file, std::uint32_t &counter, std::string_view text) {
  std::string bytes = encodereal(text);
  file.write(bytes.data(), bytes.size());
  counter += std::uint32_t(bytes.size());
}

// The result gives the operand's byte count for integers, operandfixed or operandreal for the
// other numbers, or operatorbase plus the byte for an operator.
int readoperand(ByteReader &file, std::int32_t &intval, double &realval, bool charstringmode) {
  intval = 0;
  realval = 0;
  std::uint8_t b0 = file.u8();
  if (b0 >= 32 && b0 <= 246) {
    intval = b0 - 139;
    return 1;
  }
  if (b0 >= 247 && b0 <= 250) {
    intval = (b0 - 247) * 256 + file.u8() + 108;
    return 2;
  }
  if (b0 >= 251 && b0 <= 254) {
    intval = -(b0 - 251) * 256 - file.u8() - 108;
    return 2;
  }
  if (b0 == 28) {
    intval = file.s16();
    return 3;
  }
  // Read as a 16.16 number in both modes; intval gets it rounded by fixedtoint.
  if (b0 == 255) {
    const std::int32_t raw = file.s32();
    intval = std::int32_t(fixedtoint(raw));
    realval = raw / 65536.0;  // exact
    return operandfixed;
  }
  // In charstrings bytes 29 and 30 are operators, so they fall through to the operator return.
  if (!charstringmode) {
    if (b0 == 29) {
      intval = file.s32();
      return 5;
    }
    if (b0 == 30) return readreal(file, realval);
  }
  return operatorbase + b0;
}

// ---- Operators ----

int dictopcode(std::string_view name, std::uint8_t bytes[2]) { return opcode(dictops, name, bytes); }
int charopcode(std::string_view name, std::uint8_t bytes[2]) { return opcode(charops, name, bytes); }

void writedictop(OutputFile &file, std::uint32_t &counter, std::string_view name) {
  std::uint8_t b[2];
  writeop(file, counter, dictopcode(name, b), b);
}

void writecharop(OutputFile &file, std::uint32_t &counter, std::string_view name) {
  std::uint8_t b[2];
  writeop(file, counter, charopcode(name, b), b);
}

// ---- The operand stack ----

void clearstack() {
  stack.depth = 0;
  stack.cursor = 0;
}

bool pushint(std::int32_t v) {
  // A full stack refuses the value and stays as it was.
  if (stack.depth >= cffstackslots) return false;
  ++stack.depth;
  stack.intval[stack.depth] = v;
  stack.realval[stack.depth] = 0;
  stack.kind[stack.depth] = kindint;
  return true;
}

bool pushreal(double d) {
  if (stack.depth >= cffstackslots) return false;
  ++stack.depth;
  stack.intval[stack.depth] = 0;
  stack.realval[stack.depth] = d;
  stack.kind[stack.depth] = operandreal;
  return true;
}

Tcffvalue popvalue() {
  // An empty stack gives an all-zero value.
  if (stack.depth == 0) return {0, 0, 0};
  Tcffvalue v{stack.kind[stack.depth], stack.intval[stack.depth], stack.realval[stack.depth]};
  --stack.depth;
  return v;
}

namespace {
// A real is rounded to the nearest integer, halves to even.
std::int32_t wholevalue(const Tcffvalue &v) { return v.kind == operandreal ? roundreal(v.realval) : v.intval; }

// A stack value in 16.16 units: an integer as its 16-bit value, a real exactly (a charstring's
// reals are 16.16 numbers).
std::int64_t fixedslot(std::uint32_t s) {
  // Example: the real 1.5 gives 98304; the integer 70000 is first cut to 16 bits, giving 4464 x
  // 65536.
  if (stack.kind[s] == operandreal) return clamp32(roundhalfeven(stack.realval[s] * 65536.0));
  return std::int64_t(low16(stack.intval[s])) * 65536;
}
}  // namespace

std::int32_t popinteger() { return wholevalue(popvalue()); }

bool popint(std::int16_t &v) {
  if (stack.depth == 0) {
    v = 0;
    return false;
  }
  // A real is rounded, then cut to 16 bits.
  v = low16(wholevalue(popvalue()));
  return true;
}

void popdelta(tdelta &array) {
  std::int32_t taken[maxdeltavalues];
  std::uint32_t n = 0;
  while (stack.depth > 0 && n < maxdeltavalues) taken[n++] = popinteger();
  clearstack();
  std::int64_t sum = 0;
  // Rebuilt in push order as running sums, wrapped to 32 bits: operands -15, 15 give -15, 0.
  for (std::uint32_t k = 1; k <= n; ++k) {
    sum += taken[n - k];
    array.values[k] = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(sum)));
  }
  array.count = std::uint16_t(n);
}

std::int16_t peekarg(std::uint32_t k) {
  // k counts from just above the top: slot depth + 1 is the value popped last, since pops leave
  // the arrays as they were.
  std::uint32_t slot = stack.depth + k;
  if (k < 1 || slot > cffstackslots) return 0;
  return low16(stack.kind[slot] == operandreal ? roundreal(stack.realval[slot]) : stack.intval[slot]);
}

bool popfixed(std::int64_t &v) {
  if (stack.depth == 0) {
    v = 0;
    return false;
  }
  // Takes the top value in 16.16 units, as fixedslot gives it.
  v = fixedslot(stack.depth--);
  return true;
}

// Arguments are read from the bottom of the stack, in the order they were pushed.
void resetargs() { stack.cursor = 1; }

bool nextarg(std::int16_t &v) {
  // A cursor of 0 (after clearstack) or past the top gives 0 and false.
  if (stack.cursor < 1 || stack.cursor > stack.depth) {
    v = 0;
    return false;
  }
  const std::uint32_t s = stack.cursor++;
  v = low16(stack.kind[s] == operandreal ? roundreal(stack.realval[s]) : stack.intval[s]);
  return true;
}

bool nextfixed(std::int64_t &v) {
  if (stack.cursor < 1 || stack.cursor > stack.depth) {
    v = 0;
    return false;
  }
  v = fixedslot(stack.cursor++);
  return true;
}

std::uint32_t argsleft() {
  if (stack.cursor == 0 || stack.cursor > stack.depth) return 0;
  // Example: depth 5 and cursor 4 leave 2 arguments.
  return stack.depth - stack.cursor + 1;
}

std::uint32_t argcursor() { return stack.cursor; }
std::uint32_t stackdepth() { return stack.depth; }
// True once more than 250 values are held.
bool stackfull() { return stack.depth > 250; }

// ---- DICT ----

namespace {

void dictoperator(int code) {
  tccd &d = cffnames;
  switch (code) {
    // The escaped operators are coded as 100 plus the byte after 12.
    case 0: case 1: case 2: case 3: case 4: case 13: case 16:
    case 100: case 101: case 102: case 103: case 104: case 105: case 106: case 108:
    case 117: case 118: case 119: case 121: case 122:
      // Values the reader does not keep (the names come from the name table).
      popvalue();
      break;
    case 5:
      // Popped last first, so FontBBox[1] to [4] hold the operands in the order they were written.
      for (int i = 4; i >= 1; --i) d.FontBBox[std::size_t(i)] = popinteger();
      break;
    case 107:
      for (int i = 0; i < 6; ++i) popvalue();
      break;
    case 120:
      popvalue();
      popvalue();
      break;
    case 6: popdelta(d.BlueValues); break;
    case 7: popdelta(d.OtherBlues); break;
    case 8: popdelta(d.FamilyBlues); break;
    case 9: popdelta(d.FamilyOtherBlues); break;
    case 112: popdelta(d.StemSnapH); break;
    case 113: popdelta(d.StemSnapV); break;
    case 10: d.StdHW = popinteger(); break;
    case 11: d.StdVW = popinteger(); break;
    case 20: d.defaultWidthX = popinteger(); break;
    case 21: d.nominalWidthX = popinteger(); break;
    case 15: d.charset = popinteger(); break;
    case 17: d.CharStrings = popinteger(); break;
    case 110: d.BlueShift = popinteger(); break;
    case 111: d.BlueFuzz = popinteger(); break;
    case 114: d.ForceBold = popinteger(); break;
    case 109: {
      Tcffvalue v = popvalue();
      d.BlueScale = v.kind == operandreal ? v.realval : double(v.intval);
      break;
    }
    case 18:
      // The top operand is the offset, the one beneath it the size.
      d.Privateoffset = popinteger();
      d.Privatesize = popinteger();
      break;
    case 19:
      d.Subrs = popinteger();
      popvalue();
      break;
    case 14:
      // All operands of this operator are dropped at once.
      clearstack();
      break;
    case 130:
      // ROS: a CID-keyed font, which the reader refuses.
      d.cidkeyed = true;
      break;
    default:
      // Other operators (the CID ones among them) leave their operands on the stack.
      break;
  }
}

}  // namespace

bool parsedict(ByteReader &file, std::uint32_t length) {
  // The stack starts empty for each DICT and is not cleared between its operators.
  clearstack();
  const std::size_t end = file.pos() + length;
  while (file.pos() < end) {
    std::int32_t intval;
    double realval;
    int kind = readoperand(file, intval, realval, false);
    if (kind >= operatorbase) {
      int code = kind - operatorbase;
      // For byte 12 the next byte gives the escaped operator, coded as 100 plus it.
      if (code == 12) code = 100 + file.u8();
      dictoperator(code);
    } else if (kind == operandreal) {
      if (!pushreal(realval)) return false;
    } else if (!pushint(intval)) {
      return false;
    }
  }
  return true;
}

// ---- Subroutines ----

std::int32_t subrbias(std::uint32_t c) {
  // Example: with 100 subroutines the bias is 107, so index -107 calls element 1.
  if (c < 1240) return 107;
  if (c < 33900) return 1131;
  return 32768;
}

Tsubrcall callsubr(Tsubrkind kind, std::int32_t index, std::uint32_t &position, std::uint32_t &end) {
  const Tcffindex &table = kind == Tsubrkind::local ? lsubrs : gsubrs;
  // Element i + bias + 1, checked against the INDEX (never wrapped round to another element).
  std::int64_t n = std::int64_t(index) + subrbias(table.count) + 1;
  std::uint32_t start = 0, length = 0;
  // An index outside the INDEX is refused before the call stack is touched.
  if (n < 1 || !indexitem(table, std::uint32_t(n), start, length)) return Tsubrcall::refused;
  // A full call stack leaves the position and end as they were.
  if (calls.depth >= callstackslots) return Tsubrcall::ignored;
  ++calls.depth;
  calls.position[calls.depth] = position;
  calls.end[calls.depth] = end;
  // The reading moves to the subroutine's bytes; leavesubr restores the saved position and end.
  position = start;
  end = start + length;
  return Tsubrcall::entered;
}

bool leavesubr(std::uint32_t &position, std::uint32_t &end) {
  // With no call open there is nothing to return to, and the position stays.
  if (calls.depth == 0) return false;
  position = calls.position[calls.depth];
  end = calls.end[calls.depth];
  --calls.depth;
  return true;
}

void clearcallstack() { calls.depth = 0; }

void resetcffstate() {
  clearcffnames();
  zerobytes(writing);
  // Only the counts, sizes and bases are reset; the offset arrays keep their contents.
  cffindex.count = gsubrs.count = lsubrs.count = 0;
  cffindex.offsize = gsubrs.offsize = lsubrs.offsize = 0;
  cffindex.database = gsubrs.database = lsubrs.database = 0;
  clearstack();
  clearcallstack();
}
