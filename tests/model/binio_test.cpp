/*
 * Checks the bounds-checked byte reader, the output file's writing, patching, padding and reading
 * back, the input file's open failures, and the text an IoError carries. Reads, seeks and
 * read-backs that would go out of range throw IoError.
 */
#include <gtest/gtest.h>

#include "model/binio.h"
#include "testsupport.h"

TEST(ByteReader, ChecksEveryRead) {
  // Big-endian: 12 34 reads as 0x1234, FF FE as the signed -2, and 00 00 01 00 as 0x100, which
  // uses up all eight bytes.
  const std::uint8_t d[] = {0x12, 0x34, 0xFF, 0xFE, 0, 0, 1, 0};
  ByteReader r(d, sizeof d);
  EXPECT_EQ(r.u16(), 0x1234);
  EXPECT_EQ(r.s16(), -2);
  EXPECT_EQ(r.u32(), 0x100u);
  EXPECT_TRUE(r.atend());
  EXPECT_THROW(r.u8(), IoError);
  EXPECT_THROW(r.seek(9), IoError);
  // From 6 only two bytes remain, so a four-byte read throws, and sub(3) from there does too.
  r.seek(6);
  EXPECT_THROW(r.u32(), IoError);
  EXPECT_EQ(r.pos(), 6u);  // a failed read moves nothing
  EXPECT_THROW(r.sub(3), IoError);
}

TEST(ByteReader, ClampedReadsStopAtLimitAndEnd) {
  const std::uint8_t d[] = {1, 2, 3, 4, 5};
  ByteReader r(d, sizeof d);
  std::uint8_t buf[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  r.seek(1);
  // The third argument is an end offset in the data, not a count: from 1 up to 3 only bytes 1 and
  // 2 are copied, though the buffer holds 8.
  EXPECT_EQ(r.readclamped(buf, 8, 3), 2u);  // table ends at 3
  EXPECT_EQ(buf[0], 2);
  EXPECT_EQ(buf[1], 3);
  EXPECT_EQ(buf[2], 9);  // untouched
  r.seek(4);
  EXPECT_EQ(r.readclamped(buf, 8, 100), 1u);  // file ends first
  r.seek(5);
  EXPECT_EQ(r.readclamped(buf, 8, 2), 0u);  // already past the limit
}

TEST(OutputFile, WritesPatchesAndPads) {
  TempTree t;
  OutputFile o;
  o.create(t.file("out.bin"));
  o.u32(0);
  o.u16(0xABCD);
  o.u8(7);
  // 4 + 2 + 1 = 7 bytes, so pad4 adds one zero to reach 8.
  o.pad4();
  EXPECT_EQ(o.pos(), 8u);
  o.seek(0);
  o.u32(0xDEADBEEF);
  EXPECT_THROW(o.seek(9), IoError);
  std::uint8_t back[2];
  o.readback(4, back, 2);
  EXPECT_EQ(back[0], 0xAB);
  // Two bytes from 7 would run past the written end at 8.
  EXPECT_THROW(o.readback(7, back, 2), IoError);
  o.close();
  EXPECT_EQ(t.read("out.bin"), std::string("\xDE\xAD\xBE\xEF\xAB\xCD\x07\x00", 8));

  InputFile in;
  ASSERT_TRUE(in.open(t.file("out.bin")));
  EXPECT_EQ(in.u32(), 0xDEADBEEFu);
  EXPECT_FALSE(in.open(t.file("missing")));
  EXPECT_FALSE(in.open(t.path())) << "a folder is no file";
  EXPECT_FALSE(in.isopen());
  EXPECT_THROW(o.create(t.file("no/such/dir")), IoError);
}

// A failed write names the file and the system's reason in words.
TEST(OutputFile, FailuresNameTheFileAndTheReason) {
  OutputFile o;
  // The writes and the close share one try, so the test passes whichever of them reports the full
  // device.
  o.create("/dev/full");
  const std::string block(1 << 16, 'x');
  try {
    for (int i = 0; i < 4; ++i) o.write(block.data(), block.size());
    o.close();
    ADD_FAILURE() << "writing to a full device succeeded";
  } catch (const IoError &e) {
    EXPECT_EQ(std::string(e.what()), "/dev/full: No space left on device");
  }
  TempTree t;
  try {
    o.create(t.file("no/such/dir"));
    ADD_FAILURE() << "a file was created in a missing folder";
  } catch (const IoError &e) {
    EXPECT_EQ(std::string(e.what()), t.file("no/such/dir") + ": No such file or directory");
  }
}
