// The building blocks of the "CFF " table, shared by its reader and its writer: the header,
// INDEX structures, DICT and charstring operands, the operator tables, the DICT parser that
// fills cffnames, the operand stack, and the subroutine tables with their call stack.
//
// Reading works on a checked reader over the table's bytes: positions are offsets from the
// table's start, and a read past the table raises IoError. An INDEX is checked whole when it is
// read (offSize 1..4, every offset within the table and none before the one ahead of it), so
// element positions and lengths taken from it later need no further check.
//
// Writing goes to the output file at its position; every writer returns the bytes it added,
// which the table writer sums into the table's size. Writers raise IoError as the file does.
//
// All of it is module state: one INDEX is written or read at a time, and each beginindex or
// readindex replaces the one before. The subroutine tables keep their contents until the next
// table is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/array1.h"
#include "model/binio.h"

// ---- The table's values ----------------------------------------------------------------------

constexpr std::uint32_t maxdeltavalues = 50;

// A DICT delta array turned into absolute values, entries 1..count.
struct tdelta {
  std::uint16_t count;
  Arr1<std::int32_t, maxdeltavalues> values;
};

// What a Top DICT and a Private DICT hold (read), or what the writer puts into them.
struct tccd {
  std::string fontname;  // the single entry of the Name INDEX
  std::string version, fullname, familyname, weight;
  std::int32_t isFixedPitch, ItalicAngle, UnderlinePosition, UnderlineThickness, PaintType, CharstringType;
  Arr1<std::int32_t, 4> FontBBox;  // xMin, yMin, xMax, yMax
  // Offsets from the table's start (Subrs: from the Private DICT's start) and the Private size.
  std::int64_t charset, Encoding, CharStrings, Privateoffset, Privatesize, Subrs;
  bool cidkeyed;             // the Top DICT has ROS: a CID-keyed font
  std::string cidfontname;   // prepared by the writer, never written to the table
  std::uint32_t stringbytes; // bytes of the strings the writer puts into the String INDEX
  std::int32_t defaultWidthX, nominalWidthX;
  tdelta BlueValues, OtherBlues, FamilyBlues, FamilyOtherBlues;
  std::int32_t StdHW, StdVW;
  tdelta StemSnapV, StemSnapH;
  double BlueScale;
  std::int32_t BlueShift, BlueFuzz, ForceBold;
};
extern tccd cffnames;

// Everything 0 or empty, BlueShift 7 and BlueFuzz 1.
void clearcffnames();

// ---- INDEX -----------------------------------------------------------------------------------

// The largest element count of an INDEX (its count is a 16-bit word).
constexpr std::uint32_t maxindexcount = 65535;

// An INDEX as read: offsets 1..count + 1 (element n runs from offset n to offset n + 1), and the
// data base, the position just before the first data byte (offsets count from 1).
struct Tcffindex {
  std::uint16_t count;
  std::uint8_t offsize;
  std::uint32_t database;
  Arr1<std::uint32_t, maxindexcount + 1> offsets;
};

extern Tcffindex cffindex;  // the INDEX last read
extern Tcffindex gsubrs;    // the global subroutines
extern Tcffindex lsubrs;    // the local subroutines of the Private DICT

// Writing. The offSize for a largest offset n: 1 up to 254, 2 up to 65,534, 3 up to 16,777,214,
// else 4.
std::uint8_t offsizefor(std::uint32_t n);
// The 4-byte header: version 1.0, header size 4, offSize.
std::uint32_t writecffheader(OutputFile &file, std::uint8_t offsize);
// The low `size` bytes of value, big-endian (a size above 4 counts as 4).
std::uint32_t writeoffset(OutputFile &file, std::uint32_t value, std::uint32_t size);
// Starts an INDEX: with count 0 its 2-byte count is the whole INDEX; otherwise the count,
// offSize, the first offset (1) and count placeholder offsets.
std::uint32_t beginindex(OutputFile &file, std::uint16_t count, std::uint8_t offsize);
// Records where the next element starts; called before the element's bytes are written.
void closeindexitem(OutputFile &file);
// closeindexitem, then the text; an empty text is written as one blank, so no element is empty.
std::uint32_t addindexitem(OutputFile &file, std::string_view text);
// Writes the final offset (nothing for a count of 0).
void endindex(OutputFile &file);

// Reading, from the reader's position. False when the INDEX is cut short or broken (offSize
// outside 1..4, an offset of 0, one before the offset ahead of it, or one past the table).
bool readindex(ByteReader &file);
std::uint16_t indexcount();
// Start and length of element n (1..count) of an INDEX; false for any other n.
bool indexitem(const Tcffindex &index, std::uint32_t n, std::uint32_t &start, std::uint32_t &length);
// Positions the reader at element n of the INDEX last read and gives its length; false (the
// position unchanged) when there is no element n.
bool seekindexitem(ByteReader &file, std::uint32_t n, std::uint32_t &length);
// Positions the reader just after the INDEX last read.
void skipindex(ByteReader &file);
// readindex into gsubrs or lsubrs. Reading the global table also empties the local one.
bool readglobalsubrs(ByteReader &file);
bool readlocalsubrs(ByteReader &file);

// The header at the reader's position; the reader ends at the header's start + its size byte.
// The version bytes are not checked.
bool readcffheader(ByteReader &file);

// ---- Operands --------------------------------------------------------------------------------

// Kinds of a token read by readoperand.
enum : int {
  operandfixed = 0,  // a 16.16 number (prefix 255), or a real that did not convert
  operandreal = 6,
  operatorbase = 100,  // 100 + b for an operator byte b (escape: 112)
};

// The bytes of an integer operand.
struct Tcffbytes {
  std::uint8_t bytes[5];
  std::uint8_t count;
};

// The shortest integer operand: 1 byte for -107..107, 2 for -1131..1131, 3 (prefix 28) for the
// rest of the 16-bit range, else 5 (prefix 29). Charstrings take the forms of 1 to 3 bytes.
Tcffbytes encodeint(std::int32_t v);
// A real operand (prefix 30 and packed nibbles) from its decimal text ("." or "," as separator).
std::string encodereal(std::string_view text);

void writeintop(OutputFile &file, std::uint32_t &counter, std::int32_t v);
// Always the 5-byte form: for offsets patched into space reserved by writing 65,535.
std::uint32_t writelongop(OutputFile &file, std::int32_t v);
void writerealop(OutputFile &file, std::uint32_t &counter, std::string_view text);

// Reads one token: an integer operand gives its length in bytes (1, 2, 3 or 5) with intval; a
// real (DICT mode) gives operandreal with realval; a 16.16 number gives operandfixed with intval
// its value rounded to the nearest integer (halves to even) and realval its exact value; an
// operator byte b gives 100 + b. In charstring mode bytes 29 and 30 are the operators they are
// there.
int readoperand(ByteReader &file, std::int32_t &intval, double &realval, bool charstringmode);

// A 16.16 value rounded to the nearest integer, halves to even.
std::int64_t fixedtoint(std::int64_t v);

// ---- Operators -------------------------------------------------------------------------------

// The bytes of a DICT or charstring operator by name (exact, case-sensitive): 1 or 2 (escape
// 12 and the second byte), or 0 for an unknown name, which shows "error".
int dictopcode(std::string_view name, std::uint8_t bytes[2]);
int charopcode(std::string_view name, std::uint8_t bytes[2]);
// Look the name up and write its bytes; an unknown name writes nothing.
void writedictop(OutputFile &file, std::uint32_t &counter, std::string_view name);
void writecharop(OutputFile &file, std::uint32_t &counter, std::string_view name);

// ---- The operand stack -----------------------------------------------------------------------

constexpr std::uint32_t cffstackslots = 255;

struct Tcffvalue {
  int kind;  // 1 integer, 6 real; 0 from an empty stack
  std::int32_t intval;
  double realval;
};

void clearstack();
// False when 255 values are on the stack already.
bool pushint(std::int32_t v);
bool pushreal(double d);
Tcffvalue popvalue();
// The top value whole (a real rounded to the nearest integer); 0 from an empty stack.
std::int32_t popinteger();
// The top value as a signed 16-bit number (its low 16 bits); false and 0 from an empty stack.
bool popint(std::int16_t &v);
// Pops every value, keeping the top 50, and stores them in push order as running sums.
void popdelta(tdelta &array);
// The value in slot depth + k as a signed 16-bit number (operands popped a moment ago).
std::int16_t peekarg(std::uint32_t k);
// The top value in 16.16 units (an integer as its 16-bit value, a real exactly); false and 0
// from an empty stack.
bool popfixed(std::int64_t &v);
// The argument cursor walks the stack from the bottom.
void resetargs();
// The value under the cursor as a signed 16-bit number, then the cursor advances; false and 0
// when the cursor stands above the depth.
bool nextarg(std::int16_t &v);
// nextarg in 16.16 units, as popfixed.
bool nextfixed(std::int64_t &v);
std::uint32_t argsleft();
std::uint32_t argcursor();
std::uint32_t stackdepth();
bool stackfull();  // above 250 values

// ---- DICT ------------------------------------------------------------------------------------

// Parses a Top or Private DICT of length bytes at the reader's position into cffnames. False
// when the operand stack overflows.
bool parsedict(ByteReader &file, std::uint32_t length);

// ---- Subroutines -----------------------------------------------------------------------------

enum class Tsubrkind { local, global };

// The bias of a subroutine INDEX of c elements: 107 below 1,240, 1,131 below 33,900, else 32,768.
std::int32_t subrbias(std::uint32_t c);

enum class Tsubrcall {
  entered,  // position and end now describe the subroutine
  ignored,  // the call stack is full: nothing changed
  refused,  // the INDEX has no such subroutine
};

// Pushes (position, end) and replaces them with the start and end of subroutine `index` (before
// the bias) of the local or global table.
Tsubrcall callsubr(Tsubrkind kind, std::int32_t index, std::uint32_t &position, std::uint32_t &end);
// Pops the last pair; false when the call stack is empty.
bool leavesubr(std::uint32_t &position, std::uint32_t &end);
void clearcallstack();

// All state of this module back to start-up (tests).
void resetcffstate();
