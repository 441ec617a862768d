/*
 * Checks the byte-swapping and word-splitting helpers, the big-endian field types, integer-to-text
 * conversion and file copying.
 */
#include <gtest/gtest.h>

#include "model/bytes.h"
#include "testsupport.h"

#include <filesystem>

TEST(Bytes, WordAndLongHelpers) {
  EXPECT_EQ(swapword(0x1234), 0x3412);
  EXPECT_EQ(swaplong(0x12345678u), 0x78563412u);
  // makeword keeps only the low byte of each argument, the first as low and the second as high:
  // 0x134 and 0x256 give 0x5634. makelong does the same with low words.
  EXPECT_EQ(makeword(0x134, 0x256), 0x5634);
  EXPECT_EQ(makelong(0x11112222, 0x33334444), 0x44442222u);
  EXPECT_EQ(hibyte(0xABCD), 0xAB);
  EXPECT_EQ(lobyte(0xABCD), 0xCD);
  EXPECT_EQ(hiword(0xDEADBEEF), 0xDEAD);
  EXPECT_EQ(loword(0xDEADBEEF), 0xBEEF);
}

TEST(Bytes, BigEndianFieldsHoldFileBytes) {
  bes16 s;
  std::uint8_t ff[2] = {0xFF, 0xFF};
  // Raw bytes copied in are read big-endian: FF FF is -1, and -300 (0xFED4) is stored as FE D4.
  std::memcpy(&s, ff, 2);
  EXPECT_EQ(s.get(), -1);
  be32 l;
  l = 0x12345678u;
  EXPECT_EQ(l.b[0], 0x12);
  EXPECT_EQ(l.b[3], 0x78);
  EXPECT_EQ(std::uint32_t(l), 0x12345678u);
  bes16 n;
  n = -300;
  EXPECT_EQ(n.b[0], 0xFE);
  EXPECT_EQ(n.b[1], 0xD4);
  EXPECT_EQ(int(n), -300);
}

TEST(Bytes, Inttext) {
  EXPECT_EQ(inttext(-5), "-5");
  EXPECT_EQ(inttext(0), "0");
  EXPECT_EQ(inttext(2147483647), "2147483647");
  EXPECT_EQ(inttext(-2147483648LL), "-2147483648");
}

TEST(Bytes, CopyfileSizes) {
  TempTree t;
  // Empty, one byte, and sizes on either side of 1024 and at 2048; the i*7+3 pattern makes a
  // shifted or dropped byte show.
  for (std::size_t n : {0u, 1u, 1023u, 1024u, 1025u, 2048u}) {
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i) bytes[i] = char(i * 7 + 3);
    t.write("src", bytes);
    ASSERT_TRUE(copyfile(t.file("src"), t.file("dst"))) << n;
    EXPECT_EQ(t.read("dst"), bytes) << n;
  }
}

TEST(Bytes, CopyfileMissingSourceCreatesNothing) {
  TempTree t;
  EXPECT_FALSE(copyfile(t.file("missing"), t.file("dst")));
  EXPECT_FALSE(std::filesystem::exists(t.file("dst")));
  t.write("src", "abc");
  EXPECT_FALSE(copyfile(t.file("src"), t.file("nofolder/dst")));
}
