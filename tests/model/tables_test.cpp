/*
 * Pins the in-memory byte layout of the font record types. Each test fills a zeroed record, builds
 * the expected bytes separately with Golden, and compares both as hex strings so a mismatch shows
 * where the bytes differ. The global psprivate record and the glyph directory are checked the same
 * way after resetallstate, which also sets the defaults the tests expect. The outline tests drive
 * Tnodes, whose point arrays are indexed from 1, against a plain 0-based mirror using a seeded
 * random sequence, and check what copynodes carries and clearnodes removes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/outline.h"
#include "model/tables.h"
#include "testsupport.h"

namespace {

// Renders n bytes in memory order as lowercase hex, high nibble first, two characters per byte, so
// byte k of a record is characters 2k and 2k+1 of the string.
std::string hexof(const void *p, std::size_t n) {
  static const char *d = "0123456789abcdef";
  std::string s;
  auto b = static_cast<const std::uint8_t *>(p);
  for (std::size_t i = 0; i < n; ++i) {
    s += d[b[i] >> 4];
    s += d[b[i] & 15];
  }
  return s;
}

// Expected record bytes: zeros with little-endian values written at the given offsets.
struct Golden {
  std::vector<std::uint8_t> b;
  explicit Golden(std::size_t n) : b(n, 0) {}
  // Writes the low width bytes of v least significant first, so le(50, 2048, 2) stores 0x00 at 50
  // and 0x08 at 51. Callers keep off + width within the size given to the constructor, since b is
  // indexed without a check.
  void le(std::size_t off, std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) b[off + i] = std::uint8_t(v >> (8 * i));
  }
};

}  // namespace

TEST(Tables, FontInfoGoldenBytes) {
  Tmetrics m;
  // Every byte not set below is expected to stay zero, padding included.
  zerobytes(m);
  m.tableKeepFlags[0] = 3;
  m.tableKeepFlags[6] = 2;
  // Signed values are expected in two's complement: -1 in the 4-byte hdmxmarker becomes ff ff ff
  // ff, and xMax -300 becomes d4 fe.
  m.hdmxmarker = -1;
  m.symbolfont = 1;
  m.fontRevision = 0x00018000;
  m.unitsperem = 2048;
  m.created = 0x0102030405060708LL;
  m.modified = -2;
  m.xMax = -300;
  m.sFamilyClass = 0x0801;
  m.panose.bXHeight = 9;
  m.ulUnicodeRange4 = 0xA1B2C3D4;
  std::memcpy(m.achVendID, "ABCD", 4);
  m.sCapHeight = 700;
  m.italicAngle = -0x000C8000;
  m.isFixedPitch = 0x11223344;
  m.maxStackElements = 512;
  m.hdmxkeep = 2;
  m.versioninname = 1;
  m.usMaxContext = 3;
  m.filekind = 1;
  m.commonadvance = 1229;
  m.featureoption = 7;
  m.os2version = 4;
  m.cutsourceglyphs = 0x0102;
  m.spare250[6] = 0xBEEF;

  // The hex strings only match if sizeof(Tmetrics) is exactly 264, so any field that moves or
  // changes size fails here.
  Golden g(264);
  g.le(0, 3, 1);
  g.le(6, 2, 1);
  g.le(8, 0xFFFFFFFF, 4);
  g.le(32, 1, 4);
  g.le(44, 0x00018000, 4);
  g.le(50, 2048, 2);
  g.le(52, 0x0102030405060708ULL, 8);
  g.le(60, std::uint64_t(-2), 8);
  g.le(78, std::uint16_t(-300), 2);
  g.le(124, 0x0801, 2);
  g.le(135, 9, 1);
  g.le(148, 0xA1B2C3D4, 4);
  std::memcpy(&g.b[152], "ABCD", 4);
  g.le(178, 700, 2);
  // os2version sits at 180, between sCapHeight and italicAngle, although it is set much later
  // above.
  g.le(180, 4, 2);
  g.le(186, std::uint32_t(-0x000C8000), 4);
  g.le(194, 0x11223344, 4);
  g.le(222, 512, 2);
  g.le(228, 2, 1);
  g.le(230, 1, 1);
  g.le(236, 3, 2);
  g.le(240, 1, 1);
  g.le(244, 1229, 2);
  g.le(246, 7, 1);
  g.le(248, 0x0102, 2);
  g.le(262, 0xBEEF, 2);
  EXPECT_EQ(hexof(&m, sizeof m), hexof(g.b.data(), g.b.size()));
}

TEST(Tables, PsPrivateGoldenBytes) {
  resetallstate();
  // A cleared record carries BlueShift 7 and BlueFuzz 1.
  Golden g(768);
  g.le(752, 7, 4);
  g.le(756, 1, 4);
  EXPECT_EQ(hexof(&psprivate, sizeof psprivate), hexof(g.b.data(), g.b.size()));

  // These fields are written on top of the cleared record, and g keeps the BlueShift and BlueFuzz
  // bytes from the first check.
  psprivate.size = 768;
  psprivate.zones[zoneEditor].count = 2;
  psprivate.zones[zoneEditor].upper[1] = 10;
  psprivate.zones[zoneEditor].lower[1] = -15;
  psprivate.zones[zoneEditor].lower[13] = 99;
  psprivate.StdVW = 88;
  psprivate.StemSnapH.count = 1;
  psprivate.StemSnapH.values[50] = -5;
  psprivate.BlueScale = 0.039625;
  psprivate.ForceBold = 1;
  g.le(0, 768, 4);
  // The size field takes 4 bytes, and each zone takes 54: a 2-byte count, then 13 upper and 13
  // lower 2-byte values. The test places zoneEditor fifth, at 4 + 4 × 54 = 220.
  std::size_t zone5 = 4 + 4 * 54;
  g.le(zone5, 2, 2);
  // upper[1] lands at +2 and lower[13] at +28 + 24 = +52, the zone's last slot, so both arrays are
  // indexed from 1.
  g.le(zone5 + 2, 10, 2);
  g.le(zone5 + 28, std::uint16_t(-15), 2);
  g.le(zone5 + 28 + 24, 99, 2);
  g.le(332, 88, 4);
  g.le(540, 1, 2);
  // The StemSnapH values start 4 bytes after its count and are 4 bytes each from index 1, so
  // values[50] is 49 slots in.
  g.le(540 + 4 + 49 * 4, std::uint32_t(-5), 4);
  double bs = 0.039625;
  std::uint64_t bits;
  // BlueScale is expected as its raw double bits, copied out with memcpy.
  std::memcpy(&bits, &bs, 8);
  g.le(744, bits, 8);
  g.le(760, 1, 4);
  EXPECT_EQ(hexof(&psprivate, sizeof psprivate), hexof(g.b.data(), g.b.size()));
}

TEST(Tables, SfntRecordsHoldFileBytes) {
  Tglyphdata e;
  zerobytes(e);
  e.glyf.numberOfContours = -1;
  e.glyf.xMax = 0x1234;
  e.instructionlength = 0x0102;
  e.codehigh = 1;
  e.codelow = 0xF000;
  e.pointcount = 16000;
  e.recordsize = 0x00ABCDEF;
  e.componentcount = 20;
  e.decoded = -1;
  // Contour count and bounds (0x1234 as 12 34) and the instruction length are held big-endian as
  // in the file. Later fields are native little-endian: pointcount 16000 = 0x3e80 shows as 80 3e,
  // and recordsize shows as ef cd ab 00.
  EXPECT_EQ(hexof(&e, sizeof e),
            "ffff000000001234000001020100"
            "00f0803eefcdab001400ffffffff00000000");

  TNcomp c;
  zerobytes(c);
  c.flags = 0x0223;
  c.glyph = 7;
  c.dx = -2;
  c.xscale = 0x4000;
  c.scale10 = 1;
  // Component entries are big-endian throughout: flags 0x0223 as 02 23, and dx -2 as ff fe.
  EXPECT_EQ(hexof(&c, sizeof c), "02230007fffe000000004000000100000000");
  EXPECT_TRUE(compflagset(c, compmore | compmetrics));
  EXPECT_FALSE(compflagset(c, compscale));

  Ttablehead h;
  zerobytes(h);
  h.created = 0x00000000DEADBEEFLL;
  // created is held as an 8-byte big-endian value.
  EXPECT_EQ(hexof(&h.created, 8), "00000000deadbeef");
}

TEST(Tables, DirectoryEntriesByGlyphId) {
  resetallstate();
  glyphentry(0).componentcount = 3;
  // Glyph 65534, the highest ID used here, lands in raw[65535].
  glyphentry(65534).componentcount = 5;
  // Slot 0 of the directory is the header, entry of glyph ID g is the (g + 1)-th record.
  auto raw = reinterpret_cast<const Tglyphdata *>(&glyphHeaders);
  EXPECT_EQ(raw[1].componentcount, 3);
  EXPECT_EQ(raw[65535].componentcount, 5);
  EXPECT_EQ(raw[0].componentcount, 0);
  EXPECT_EQ(glyphcomponentcount(0), 3);
  EXPECT_EQ(glyphcomponentcount(65534), 5);
  // Nothing was stored for glyph 65535, so its count reads 0.
  EXPECT_EQ(glyphcomponentcount(65535), 0);

  setsourcecountword(0xABCD);
  EXPECT_EQ(sourcecountword(), 0xABCD);
  std::uint16_t at28;
  // The source count word is stored at byte 28 of the header in native order, while the header's
  // first word stays zero.
  std::memcpy(&at28, reinterpret_cast<const std::uint8_t *>(&glyphHeaders.header) + 28, 2);
  EXPECT_EQ(at28, 0xABCD);
  std::uint32_t firstword;
  std::memcpy(&firstword, &glyphHeaders.header, 4);
  EXPECT_EQ(firstword, 0u);

  // resetallstate clears the directory and header again but puts back the psprivate defaults.
  resetallstate();
  EXPECT_EQ(sourcecountword(), 0);
  EXPECT_EQ(glyphcomponentcount(0), 0);
  EXPECT_EQ(psprivate.BlueShift, 7);
}

// Clearing and copying outline records through their high-water marks gives the same bytes as
// whole clears and copies.
TEST(Outline, MarkedClearAndCopyMatchWholeRecords) {
  // Reference copy with ordinary 0-based arrays: Tnodes slot s matches Plain index s - 1.
  struct Plain {
    TPoint pt[pointslots], pt4[pointslots];
    std::uint8_t pflag[pointslots];
    std::uint16_t phint[pointslots];
  };
  auto a = std::make_unique<Tnodes>();
  auto b = std::make_unique<Tnodes>();
  auto ra = std::make_unique<Plain>();
  auto rb = std::make_unique<Plain>();
  std::memset(ra.get(), 0, sizeof(Plain));
  std::memset(rb.get(), 0, sizeof(Plain));
  // The seed is fixed, so a failing step number reproduces the same sequence.
  std::mt19937 rng(7);
  auto same = [&](const Tnodes &n, const Plain &p) {
    return std::memcmp(n.pt.v, p.pt, sizeof p.pt) == 0 && std::memcmp(n.pt4.v, p.pt4, sizeof p.pt4) == 0 &&
           std::memcmp(n.pflag.v, p.pflag, sizeof p.pflag) == 0 &&
           std::memcmp(n.phint.v, p.phint, sizeof p.phint) == 0;
  };
  for (int step = 0; step < 3000; ++step) {
    bool ona = rng() % 2;
    Tnodes &n = ona ? *a : *b;
    Plain &p = ona ? *ra : *rb;
    switch (rng() % 8) {
      case 0:
        clearnodes(n);
        std::memset(&p, 0, sizeof p);
        break;
      case 1:
        // copynodes takes the destination first, and the mirror copies the other Plain in the same
        // direction.
        copynodes(ona ? *a : *b, ona ? *b : *a);
        std::memcpy(&p, ona ? rb.get() : ra.get(), sizeof p);
        break;
      case 2: {  // a run of points written through a span
        // first runs 1..pointslots, and count stays below 50 and at most pointslots - first, so
        // the span never passes the last slot. count may be 0.
        std::uint32_t first = 1 + rng() % pointslots;
        std::uint32_t count = rng() % std::min<std::uint32_t>(50, pointslots - first + 1);
        TPoint *s = n.pt.span(first, count);
        for (std::uint32_t i = 0; i < count; ++i) {
          s[i] = TPoint{int(rng()), int(rng())};
          p.pt[first - 1 + i] = s[i];
        }
        break;
      }
      default: {
        // Three times in four the slot is in 1..300, keeping the marks low. Otherwise it can be
        // anywhere up to pointslots, so clears and copies must also cover far marks.
        std::uint32_t slot = 1 + (rng() % 4 == 0 ? rng() % pointslots : rng() % 300);
        TPoint v{int(rng() % 1000), -int(rng() % 1000)};
        n.pt[slot] = v;
        p.pt[slot - 1] = v;
        n.pt4[slot] = v;
        p.pt4[slot - 1] = v;
        n.pflag[slot] = std::uint8_t(rng());
        p.pflag[slot - 1] = n.pflag[slot];
        n.phint[slot] = std::uint16_t(rng());
        p.phint[slot - 1] = n.phint[slot];
      }
    }
    ASSERT_TRUE(same(*a, *ra)) << step;
    ASSERT_TRUE(same(*b, *rb)) << step;
  }
}

TEST(Outline, CopyKeepsScalarsAndComponents) {
  auto a = std::make_unique<Tnodes>();
  auto b = std::make_unique<Tnodes>();
  a->ncontours = 1;
  a->cstart[1] = 1;
  a->ccount[1] = 4;
  a->npoints = 4;
  a->comp[200].glyph = 9;
  a->compflag[200] = 1;
  a->cword[1000] = 2;
  a->bounds = Tbound{10, -10, 20, -20};
  a->pscurves = true;
  a->modified = true;
  a->originx = -5;
  a->advancex = 600;
  a->pflag[4] = pfnode | pfctrl;
  // copynodes(*b, *a) copies a into b.
  copynodes(*b, *a);
  EXPECT_EQ(b->ccount[1], 4);
  EXPECT_EQ(b->comp[200].glyph.get(), 9);
  EXPECT_EQ(b->cword[1000], 2);
  // The fourth initializer of Tbound, -20, lands in left.
  EXPECT_EQ(b->bounds.left, -20);
  EXPECT_TRUE(b->pscurves && b->modified);
  EXPECT_EQ(b->advancex, 600);
  EXPECT_TRUE(pointisnode(*b, 4) && pointhasctrl(*b, 4));
  clearnodes(*b);
  EXPECT_FALSE(pointisnode(*b, 4));
  // Clearing also resets the flags' high-water mark to 0, not only their values.
  EXPECT_EQ(b->pflag.highwater(), 0u);
  EXPECT_EQ(b->comp[200].glyph.get(), 0);
  EXPECT_FALSE(b->pscurves);
}
