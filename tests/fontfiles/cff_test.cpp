// The CFF building blocks: operand encoding and decoding, INDEX writing and reading, the operand
// stack, DICT parsing and the subroutine bias.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fontfiles/cff.h"
#include "model/binio.h"
#include "platform/ui/headless.h"
#include "sfntbuild.h"
#include "testsupport.h"

namespace {

class Cff : public ::testing::Test {
 protected:
  void SetUp() override { resetallstate(); }
  TempTree tree;
};

// Whatever fn writes to a fresh output file.
template <class F>
std::string written(const TempTree &tree, F fn) {
  std::string path = tree.file("out.cff");
  {
    OutputFile file;
    file.create(path);
    fn(file);
    file.close();
  }
  return readbytes(path);
}

// Bytes from hexadecimal pairs ("8B 1D 00").
std::string unhexbytes(const std::string &text) {
  std::string out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 3) out += char(std::stoi(text.substr(i, 2), nullptr, 16));
  return out;
}

ByteReader over(const std::string &bytes) {
  return ByteReader(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
}

TEST_F(Cff, IntegersTakeTheShortestForm) {
  const std::pair<std::int32_t, const char *> cases[] = {
      {0, "8B"},          {107, "F6"},          {-107, "20"},         {108, "F7 00"},
      {1131, "FA FF"},    {-108, "FB 00"},      {-1131, "FE FF"},     {1132, "1C 04 6C"},
      {-32768, "1C 80 00"}, {32768, "1D 00 00 80 00"}, {65535, "1D 00 00 FF FF"},
  };
  for (auto [v, expected] : cases) {
    Tcffbytes b = encodeint(v);
    std::string bytes(reinterpret_cast<const char *>(b.bytes), b.count);
    EXPECT_EQ(hexbytes(bytes), expected) << v;
    // Read back in DICT mode: the same value, the length as the kind.
    ByteReader r = over(bytes);
    std::int32_t i;
    double d;
    EXPECT_EQ(readoperand(r, i, d, false), int(b.count)) << v;
    EXPECT_EQ(i, v);
  }
  EXPECT_EQ(hexbytes(written(tree, [](OutputFile &f) { EXPECT_EQ(writelongop(f, 7), 5u); })), "1D 00 00 00 07");
}

TEST_F(Cff, OffsetSizesStopOneBelowEachByteRange) {
  const std::pair<std::uint32_t, int> cases[] = {{254, 1}, {255, 2}, {65534, 2}, {65535, 3}, {16777214, 3}, {16777215, 4}};
  for (auto [n, size] : cases) EXPECT_EQ(offsizefor(n), size) << n;
}

TEST_F(Cff, RealsAreWrittenAsNibblesAndReadBack) {
  const std::pair<const char *, const char *> cases[] = {
      {"0.5", "1E A5 FF"}, {"-2.25", "1E E2 A2 5F"}, {"1E-5", "1E 1C 5F"}, {"0.001", "1E A0 01 FF"}, {"2,5", "1E 2A 5F"},
  };
  for (auto [text, expected] : cases) {
    std::uint32_t counter = 0;
    std::string bytes = written(tree, [&](OutputFile &f) { writerealop(f, counter, text); });
    EXPECT_EQ(hexbytes(bytes), expected) << text;
    EXPECT_EQ(counter, bytes.size());
  }
  std::string encoded = encodereal("0.001");
  ByteReader r = over(encoded);
  std::int32_t i;
  double d;
  EXPECT_EQ(readoperand(r, i, d, false), operandreal);
  EXPECT_EQ(d, 0.001);
  // A real that does not convert reads as 0.
  const std::string bad = "\x1e\xaa\xff";
  r = over(bad);
  EXPECT_EQ(readoperand(r, i, d, false), operandfixed);
  EXPECT_EQ(d, 0);
}

TEST_F(Cff, OperandTokens) {
  struct Case {
    std::string bytes;
    bool charstring;
    int kind;
    std::int32_t value;
  };
  const Case cases[] = {
      {"\x8b", true, 1, 0},
      {std::string("\x1c\xff\xfe", 3), true, 3, -2},
      // 16.16 numbers round to the nearest integer, halves to even.
      {std::string("\xff\x00\x0a\x80\x00", 5), true, operandfixed, 10},
      {std::string("\xff\x00\x0b\x80\x00", 5), true, operandfixed, 12},
      {std::string("\xff\xff\xfd\x40\x00", 5), true, operandfixed, -3},
      {std::string("\xff\x00\x05\xae\x00", 5), true, operandfixed, 6},
      // 29 and 30 are operators in a charstring, numbers in a DICT.
      {std::string("\x1d\x00\x01\x00\x00", 5), false, 5, 65536},
      {"\x1d", true, operatorbase + 29, 0},
      {"\x1e", true, operatorbase + 30, 0},
      {"\x0c", false, operatorbase + 12, 0},
      {std::string("\x00", 1), true, operatorbase, 0},
  };
  for (const Case &c : cases) {
    ByteReader r = over(c.bytes);
    std::int32_t i;
    double d;
    EXPECT_EQ(readoperand(r, i, d, c.charstring), c.kind) << hexbytes(c.bytes);
    EXPECT_EQ(i, c.value) << hexbytes(c.bytes);
  }
}

TEST_F(Cff, IndexesAreWrittenWithTheirOffsets) {
  std::uint32_t size = 0;
  std::string bytes = written(tree, [&](OutputFile &f) {
    size += beginindex(f, 3, 1);
    for (const char *text : {"a", "", "bc"}) size += addindexitem(f, text);
    endindex(f);
  });
  EXPECT_EQ(hexbytes(bytes), "00 03 01 01 02 03 05 61 20 62 63");
  EXPECT_EQ(size, bytes.size());
  EXPECT_EQ(hexbytes(written(tree, [](OutputFile &f) {
              beginindex(f, 0, 1);
              endindex(f);
            })),
            "00 00");

  // Read back: elements by number, and the position after the INDEX.
  bytes += "\x77";
  ByteReader r = over(bytes);
  ASSERT_TRUE(readindex(r));
  EXPECT_EQ(indexcount(), 3);
  std::uint32_t length;
  ASSERT_TRUE(seekindexitem(r, 3, length));
  EXPECT_EQ(length, 2u);
  EXPECT_EQ(r.u8(), 'b');
  EXPECT_FALSE(seekindexitem(r, 0, length));
  EXPECT_FALSE(seekindexitem(r, 4, length));
  skipindex(r);
  EXPECT_EQ(r.u8(), 0x77);

  // An empty INDEX leaves the reader right after its count.
  const std::string empty("\x00\x00\x55", 3);
  ByteReader e = over(empty);
  ASSERT_TRUE(readindex(e));
  skipindex(e);
  EXPECT_EQ(e.pos(), 2u);
}

TEST_F(Cff, BrokenIndexesAreRefused) {
  const std::pair<const char *, std::string> cases[] = {
      {"offSize 0", std::string("\x00\x01\x00\x01\x02\x41", 6)},
      {"offSize 5", std::string("\x00\x01\x05\x00\x00\x00\x00\x01\x00\x00\x00\x00\x02\x41", 14)},
      {"offsets cut short", std::string("\x00\x02\x01\x01\x02", 5)},
      {"an element past the end", std::string("\x00\x01\x01\x01\x09\x41", 6)},
      {"offsets going back", std::string("\x00\x02\x01\x01\x03\x02\x41\x42", 8)},
      {"an offset of 0", std::string("\x00\x01\x01\x00\x01", 5)},
      {"no count", std::string("\x00", 1)},
  };
  for (const auto &[what, bytes] : cases) {
    ByteReader r = over(bytes);
    EXPECT_FALSE(readindex(r)) << what;
  }
}

TEST_F(Cff, OperatorsAreLookedUpByName) {
  const std::tuple<const char *, bool, int, int> cases[] = {
      {"Private", true, 1, 18}, {"BlueScale", true, 2, 9}, {"ROS", true, 2, 30},
      {"hintmask", false, 1, 19}, {"flex1", false, 2, 37}, {"callgsubr", false, 1, 29},
  };
  for (auto [name, dict, n, code] : cases) {
    std::uint8_t b[2] = {0, 0};
    ASSERT_EQ(dict ? dictopcode(name, b) : charopcode(name, b), n) << name;
    EXPECT_EQ(b[n - 1], code) << name;
    if (n == 2) {
      EXPECT_EQ(b[0], 12) << name;
    }
  }
  // An unknown name (names compare case and all) writes nothing and says so.
  ui::headless::queueanswer(1);
  std::uint32_t counter = 0;
  EXPECT_EQ(written(tree, [&](OutputFile &f) { writecharop(f, counter, "Endchar"); }), "");
  EXPECT_EQ(counter, 0u);
  ASSERT_EQ(ui::headless::messages().size(), 1u);
  EXPECT_EQ(ui::headless::messages()[0].text, "error");
  EXPECT_EQ(ui::headless::messages()[0].caption, "");
}

TEST_F(Cff, TheStackHoldsWholeAndRealValues) {
  clearstack();
  pushint(-20);
  pushint(0);
  pushreal(499.6);  // a real counts as its nearest integer
  pushint(20);
  tdelta d{};
  popdelta(d);
  ASSERT_EQ(d.count, 4);
  EXPECT_EQ(d.values[1], -20);
  EXPECT_EQ(d.values[2], -20);
  EXPECT_EQ(d.values[3], 480);
  EXPECT_EQ(d.values[4], 500);
  EXPECT_EQ(stackdepth(), 0u);

  // Only the top 50 of a longer array are kept.
  for (int i = 1; i <= 60; ++i) pushint(i);
  popdelta(d);
  EXPECT_EQ(d.count, 50);
  EXPECT_EQ(d.values[1], 11);
  EXPECT_EQ(stackdepth(), 0u);

  // Charstring reads are 16-bit; whole pops keep 32 bits.
  pushint(70000);
  pushint(70000);
  std::int16_t v;
  ASSERT_TRUE(popint(v));
  EXPECT_EQ(v, 70000 - 65536);
  EXPECT_EQ(popinteger(), 70000);
  EXPECT_FALSE(popint(v));
  EXPECT_EQ(popinteger(), 0);

  // Drawing operands in 16.16 units: an integer as its 16-bit value, a 16.16 number exactly.
  pushint(70000);
  pushreal(-10.25);
  std::int64_t f;
  resetargs();
  ASSERT_TRUE(nextfixed(f));
  EXPECT_EQ(f, std::int64_t(70000 - 65536) * 65536);
  ASSERT_TRUE(popfixed(f));
  EXPECT_EQ(f, -10 * 65536 - 16384);
  popfixed(f);
  EXPECT_FALSE(popfixed(f));
  EXPECT_FALSE(nextfixed(f));

  for (std::uint32_t i = 0; i < cffstackslots; ++i) ASSERT_TRUE(pushint(1));
  EXPECT_FALSE(pushint(1));
  EXPECT_FALSE(pushreal(1));
  EXPECT_TRUE(stackfull());

  clearstack();
  pushint(5);
  pushint(6);
  resetargs();
  EXPECT_EQ(argsleft(), 2u);
  ASSERT_TRUE(nextarg(v));
  EXPECT_EQ(v, 5);
  ASSERT_TRUE(nextarg(v));
  EXPECT_FALSE(nextarg(v));
  EXPECT_EQ(argsleft(), 0u);
}

TEST_F(Cff, DictsFillTheValues) {
  // Top DICT: offsets as full 32-bit values, Private (size, offset), charset, CharStrings; a
  // version operator that only pops.
  const std::string top = unhexbytes("8B 00 1D 00 01 00 00 0F 1D 00 02 00 00 11 A3 1D 00 03 00 00 12");
  ByteReader r = over(top);
  clearcffnames();
  ASSERT_TRUE(parsedict(r, std::uint32_t(top.size())));
  EXPECT_EQ(cffnames.charset, 65536);
  EXPECT_EQ(cffnames.CharStrings, 131072);
  EXPECT_EQ(cffnames.Privateoffset, 196608);
  EXPECT_EQ(cffnames.Privatesize, 24);
  EXPECT_FALSE(cffnames.cidkeyed);

  // Private DICT: blue arrays in delta form, a real StdVW and BlueScale, the Subrs offset.
  const std::string priv = unhexbytes("7C 8B F8 88 9A 06 1E 85 A5 FF 0B 1E A0 39 62 5F 0C 09 8F 0C 0B EF 13");
  r = over(priv);
  ASSERT_TRUE(parsedict(r, std::uint32_t(priv.size())));
  ASSERT_EQ(cffnames.BlueValues.count, 4);
  EXPECT_EQ(cffnames.BlueValues.values[1], -15);
  EXPECT_EQ(cffnames.BlueValues.values[2], -15);
  EXPECT_EQ(cffnames.BlueValues.values[3], 485);
  EXPECT_EQ(cffnames.BlueValues.values[4], 500);
  EXPECT_EQ(cffnames.StdVW, 86);  // 85.5, halves to even
  EXPECT_DOUBLE_EQ(cffnames.BlueScale, 0.039625);
  EXPECT_EQ(cffnames.BlueFuzz, 4);
  EXPECT_EQ(cffnames.BlueShift, 7);
  EXPECT_EQ(cffnames.Subrs, 100);

  // ROS marks a CID-keyed font; a DICT of more than 255 operands overflows the stack.
  const std::string ros = unhexbytes("8B 8B 8B 0C 1E");
  r = over(ros);
  ASSERT_TRUE(parsedict(r, std::uint32_t(ros.size())));
  EXPECT_TRUE(cffnames.cidkeyed);
  const std::string many(256, '\x8b');
  r = over(many);
  EXPECT_FALSE(parsedict(r, 256));
}

TEST_F(Cff, SubroutinesAreFoundThroughTheirBias) {
  const std::pair<std::uint32_t, std::int32_t> cases[] = {{0, 107}, {1239, 107}, {1240, 1131}, {33899, 1131}, {33900, 32768}};
  for (auto [count, bias] : cases) EXPECT_EQ(subrbias(count), bias) << count;

  // Three one-byte subroutines: numbers -107..-105 reach them; others are refused, never
  // wrapped round to another element.
  std::string index = std::string("\x00\x03\x01\x01\x02\x03\x04", 7) + "abc";
  ByteReader r = over(index);
  ASSERT_TRUE(readlocalsubrs(r));
  clearcallstack();
  std::uint32_t position = 100, end = 200;
  EXPECT_EQ(callsubr(Tsubrkind::local, -105, position, end), Tsubrcall::entered);
  EXPECT_EQ(position, 9u);
  EXPECT_EQ(end, 10u);
  for (std::int32_t bad : {-108, -104, 65429, -65643}) EXPECT_EQ(callsubr(Tsubrkind::local, bad, position, end), Tsubrcall::refused) << bad;
  EXPECT_EQ(callsubr(Tsubrkind::global, -107, position, end), Tsubrcall::refused);
  ASSERT_TRUE(leavesubr(position, end));
  EXPECT_EQ(position, 100u);
  EXPECT_EQ(end, 200u);
  EXPECT_FALSE(leavesubr(position, end));

  // 255 calls deep, the next call is ignored.
  for (int i = 0; i < 255; ++i) ASSERT_EQ(callsubr(Tsubrkind::local, -107, position, end), Tsubrcall::entered);
  std::uint32_t before = position;
  EXPECT_EQ(callsubr(Tsubrkind::local, -106, position, end), Tsubrcall::ignored);
  EXPECT_EQ(position, before);
}

}  // namespace
