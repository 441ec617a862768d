// Glyph names: derivation from codes and block tables, reverse lookups, and the post 2.0 name
// data read back from the written bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/binio.h"
#include "model/codemaps.h"
#include "model/encoding.h"
#include "model/glyphnames.h"
#include "model/tables.h"
#include "testsupport.h"

namespace {

// Block 1 names A and B; block 2's table is missing; block 3 names amacron only.
class GlyphNames : public ::testing::Test {
 protected:
  // Clears global state first, then writes a block list and two name tables, then points the
  // encoding code at the folder. The blocks are loaded only after the folder is set, so the name
  // lookups below read these files.
  void SetUp() override {
    resetallstate();
    tree.write("enc/UENC.dat",
               "0000010000007FBasic Latin.\n"
               "001002008000FFLatin-1 Supplement.\n"
               "0020030100017FLatin Extended-A.\n");
    tree.write("enc/001.spt", "01\n0000041A.\n0000042B.\n");
    tree.write("enc/003.spt", "01\n0000101amacron.\n");
    setencodingdatafolder(tree.path());
    loadunicodeblocks();
    resetcodemap();
  }
  void TearDown() override { resetallstate(); }
  TempTree tree;
};

// The parsed name data: a count, one 16-bit index per glyph, then the custom names. size is the
// total byte count, which is compared with what writeposttable returns.
struct Post {
  std::vector<std::uint16_t> index;
  std::vector<std::string> names;
  std::size_t size = 0;
};

// Reads a u16 count n and n u16 indices, then strings made of one length byte and that many bytes,
// until the input ends.
Post readpost(const std::string &bytes) {
  Post p;
  p.size = bytes.size();
  ByteReader r(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
  std::uint16_t n = r.u16();
  for (std::uint16_t i = 0; i < n; ++i) p.index.push_back(r.u16());
  while (!r.atend()) {
    std::uint8_t len = r.u8();
    std::string s(len, '\0');
    r.read(s.data(), len);
    p.names.push_back(s);
  }
  return p;
}

TEST_F(GlyphNames, CodeHexAndUniNames) {
  EXPECT_EQ(codehex(0x41), "0041");
  EXPECT_EQ(codehex(0), "0000");
  EXPECT_EQ(codehex(0xFFFF), "FFFF");
  EXPECT_EQ(codehex(0x10000), "10000");
  EXPECT_EQ(codehex(0x1F600), "1F600");
  EXPECT_EQ(codehex(0x10FFFF), "10FFFF");
  struct Case {
    const char *name;
    std::uint32_t code;
  } cases[] = {{"uni00E9", 0xE9},  {"uni00e9", 0},   {"uni1F600", 0x1F600}, {"uni00E", 0},
               {"uni00E9A", 0xE9A}, {"uniABCDEF", 0}, {"Uni00E9", 0},        {"uni00G9", 0},
               {"u00E9", 0}};
  // Zero marks a rejected name. Lowercase hex, three or six digits, a wrong prefix case and
  // non-hex digits all give 0. "uni00E9A" reads all five digits as 0xE9A.
  for (const Case &c : cases) EXPECT_EQ(unicodefromname(c.name), c.code) << c.name;
}

TEST_F(GlyphNames, UserNamesAndLookups) {
  numglyphs = 20;
  setglyphusername(3, "alpha");
  setglyphusername(5, "alpha");
  // A 40-character name is stored cut to 31 characters.
  setglyphusername(7, std::string(40, 'n'));
  EXPECT_EQ(glyphusername(7), std::string(31, 'n'));
  // psnames.glyphNames is indexed by glyph number, which is the glyph ID plus one.
  EXPECT_EQ(psnames.glyphNames[4].length, 5);  // glyph ID 3 is glyph number 4
  EXPECT_EQ(glyphbyname("alpha"), 3);
  EXPECT_EQ(findnamedglyph("alpha", 20), 3);
  EXPECT_EQ(findnamedglyph("alpha", 3), 0);  // glyph numbers 1..3 only
  EXPECT_EQ(findnamedglyph("alph", 20), 0);
  struct Case {
    const char *name;
    std::uint16_t id;
  } cases[] = {{"glyph12", 12}, {"glyph0", 0}, {"glyph", 0},   {"glyph19", 19}, {"glyph20", 0},
               {"glyph1x", 0},  {"glyph-1", 0}, {"glyph+1", 0}, {"nothing", 0}};
  // "glyphN" resolves only for plain decimal N below numglyphs (20). So glyph19 gives 19 and
  // glyph20 gives 0. A sign or a trailing letter also gives 0.
  for (const Case &c : cases) EXPECT_EQ(glyphbyname(c.name), c.id) << c.name;
  clearglyphname(3);
  // With the duplicate name cleared from ID 3, the other glyph that holds "alpha" is found.
  EXPECT_EQ(glyphbyname("alpha"), 5);
  // Mapping a code to a glyph takes its own name away.
  assigncode(5, 0x61);
  EXPECT_EQ(glyphusername(5), "");
}

TEST_F(GlyphNames, NamesFromBlocksUsersAndCodes) {
  numglyphs = 10;
  assigncode(2, 0x43);
  setglyphusername(2, "Cee");
  assigncode(3, 0x44);
  setglyphusername(4, "four");

  EXPECT_EQ(blockglyphname(0), ".notdef");
  EXPECT_EQ(blockglyphname(0x41), "A");
  // namesource records which rule produced the last name.
  EXPECT_EQ(namesource, namefromblock);
  // lastblock is the block the last code fell in. It is 0 when that block has no table or the code
  // lies outside every block.
  EXPECT_EQ(lastblock, 1);
  EXPECT_EQ(blockglyphname(0x101), "amacron");
  EXPECT_EQ(lastblock, 3);
  EXPECT_EQ(blockglyphname(0xC9), "");  // block 2 has no table
  EXPECT_EQ(lastblock, 0);
  EXPECT_EQ(blockglyphname(0x4E00), "");  // past the last block
  EXPECT_EQ(lastblock, 0);

  EXPECT_EQ(bmpglyphname(0x41), "A");
  EXPECT_EQ(namesource, namefromblock);
  // A block table name comes first. Code 0x43 has none, so the user name of its mapped glyph is
  // used. Glyph 3 (code 0x44) has no user name and falls to uni0044.
  EXPECT_EQ(bmpglyphname(0x43), "Cee");
  EXPECT_EQ(namesource, namefromuser);
  EXPECT_EQ(bmpglyphname(0x44), "uni0044");
  EXPECT_EQ(namesource, namefromcode);
  EXPECT_EQ(bmpglyphname(0x45), "uni0045");  // unmapped
  // An unmapped code is not glyph 0, whatever glyph 0 is called.
  setglyphusername(0, "zero");
  EXPECT_EQ(bmpglyphname(0x45), "uni0045");
  EXPECT_EQ(namesource, namefromcode);

  // glyphname prefers the glyph's user name. Glyph 0 and glyph 3 have none, so both fall back to a
  // name from the code, here five hex digits.
  EXPECT_EQ(glyphname(4, 0x1F600), "four");
  EXPECT_EQ(namesource, namefromuser);
  EXPECT_EQ(glyphname(0, 0x1F600), "uni1F600");
  EXPECT_EQ(glyphname(3, 0x1F600), "uni1F600");
  EXPECT_EQ(namesource, namefromcode);
  EXPECT_EQ(glyphname(2, 0x43), "Cee");

  EXPECT_EQ(codeglyphname(0x41), "A");
  // codeglyphname reports namefromcode even when the name came from a block table.
  EXPECT_EQ(namesource, namefromcode);
  EXPECT_EQ(codeglyphname(0x2F600), "uni2F600");
  // A code with no table name gives an empty string here, while a code beyond the BMP still gets a
  // uni name.
  EXPECT_EQ(codeglyphname(0x7F), "");
}

TEST_F(GlyphNames, PostTableNames) {
  numglyphs = 10;
  assigncode(1, 0x41);                      // standard name A
  assigncode(2, 0x42);
  setglyphusername(2, "Bee");               // has a user name: the block table's B
  assigncode(3, 0x43);
  setglyphusername(3, "Cee");               // no table name: its user name
  assigncode(4, 0x7F);                      // neither: uni007F
  assigncode(5, 0x80);                      // its block table is missing: named later
  setglyphusername(6, "myname");            // unmapped
  assigncode(8, 0x101);                     // two codes: named by the lower one
  assigncode(8, 0x100);
  assigncode(9, 0xE000);                    // in no block
  // IDs run 0..9, so glyph 10 lies outside the font.
  assigncode(10, 0x45);                     // past the font's glyphs: ignored

  OutputFile f;
  f.create(tree.file("post.bin"));
  std::uint32_t len = writeposttable(f);
  f.close();
  Post p = readpost(tree.read("post.bin"));
  ASSERT_EQ(len, p.size);
  // Glyph 0 is index 0 and A is standard index 36. Custom names start at 258 in the order they are
  // made: the mapped glyphs 2, 3, 4, 8 and 9 take 258..262. Glyphs 5, 6 and 7 are named in a later
  // pass and take 263..265.
  std::vector<std::uint16_t> index = {0, 36, 258, 259, 260, 263, 264, 265, 261, 262};
  std::vector<std::string> names = {"B",      "Cee",    "uni007F", "uni0100",
                                    "uniE000", "glyph5", "myname",  "glyph7"};
  EXPECT_EQ(p.index, index);
  EXPECT_EQ(p.names, names);
  // The two-byte count, two bytes per glyph, then one length byte plus the text for each name.
  // Here that is 22 + 8 + 43 = 73.
  std::size_t bytes = 2 + 2 * 10;
  for (const std::string &n : names) bytes += 1 + n.size();
  EXPECT_EQ(len, bytes);
}

TEST_F(GlyphNames, PostTableAtTheIndexLimit) {
  // Unmapped glyphs all need custom names: 258 + (n - 2) is the last index.
  for (std::uint16_t n : {std::uint16_t(65279), std::uint16_t(65280), std::uint16_t(65535)}) {
    numglyphs = n;
    OutputFile f;
    f.create(tree.file("post.bin"));
    std::uint32_t len = writeposttable(f);
    f.close();
    std::string bytes = tree.read("post.bin");
    // 65279 is the largest count whose last index, 258 + 65277 = 65535, fits in 16 bits. 65280
    // would need index 65536.
    if (n == 65279) {
      ASSERT_EQ(len, bytes.size());
      Post p = readpost(bytes);
      EXPECT_EQ(p.index.back(), 65535);
      EXPECT_EQ(p.names.back(), "glyph65278");
    } else {
      EXPECT_EQ(len, postnamestoomany) << n;
      // On refusal nothing is written, so the file stays empty.
      EXPECT_TRUE(bytes.empty()) << n;
    }
  }
}

TEST_F(GlyphNames, SavedNamesArePortableAndUnique) {
  const struct {
    const char *name, *portable;
  } cases[] = {
      {"a.sc", "a.sc"},
      {"f_f_i", "f_f_i"},
      {".notdef", ".notdef"},
      {"half-width", "half_width"},
      {"a--b", "a_b"},
      {"caf\xc3\xa9", "caf_"},
      {"2nd", "_2nd"},
      {".null", ".null"},
      {".nul", "_nul"},
      {"..x", "_x"},
      {"_x", "_x"},
      {"", ""},
      {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz01234"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(portablename(c.name), c.portable) << c.name;
    // A name counts as portable only when it is non-empty and portablename leaves it unchanged.
    EXPECT_EQ(portableglyphname(c.name), *c.name && std::string(c.name) == c.portable) << c.name;
  }
  // claim returns false for a name already held. take returns the first free candidate, otherwise
  // adds ".1", ".2" and so on. An empty or .notdef candidate becomes "glyphN", which is
  // deduplicated the same way.
  Tglyphnameset set;
  EXPECT_TRUE(set.claim("A"));
  EXPECT_FALSE(set.claim("A"));
  EXPECT_EQ(set.take(5, {"A"}), "A.1");
  EXPECT_EQ(set.take(6, {"A"}), "A.2");
  EXPECT_EQ(set.take(7, {".null", "uni0008"}), ".null");
  EXPECT_EQ(set.take(8, {".null", "uni0008"}), "uni0008");
  EXPECT_EQ(set.take(9, {""}), "glyph9");
  EXPECT_EQ(set.take(10, {"glyph9"}), "glyph9.1");
  EXPECT_EQ(set.take(11, {".notdef"}), "glyph11");
  const std::string longname(31, 'x');
  EXPECT_EQ(set.take(12, {longname}), longname);
  // The 32-character candidate is cut to 31 x's, which are already taken. The name is cut to 29 so
  // that ".1" keeps it at 31.
  EXPECT_EQ(set.take(13, {longname + "y"}), std::string(29, 'x') + ".1");
}

TEST_F(GlyphNames, ClearedRecord) {
  setglyphusername(0, "x");
  psnames.header = 7;
  psnames.glyphwords[9] = 3;
  // Clears user names as well as the header and per-glyph words.
  clearpsnames();
  EXPECT_EQ(glyphusername(0), "");
  EXPECT_EQ(psnames.header, 0u);
  EXPECT_EQ(psnames.glyphwords[9], 0);
  // ID 65535 would be glyph number 65536, past the table.
  clearglyphname(65535);  // past the table: nothing
  EXPECT_EQ(glyphusername(65535), "");
}

}  // namespace
