#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/outlineops.h"
#include "model/codec.h"
#include "model/glyphstore.h"
#include "model/hints.h"
#include "model/messagebox.h"
#include "model/outline.h"
#include "model/outlinebuild.h"
#include "model/tables.h"
#include "platform/ui/headless.h"
#include "testsupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string hex(const Bytes &b) {
  static const char *d = "0123456789abcdef";
  std::string s;
  for (std::uint8_t v : b) {
    s += d[v >> 4];
    s += d[v & 15];
  }
  return s;
}

// Record bytes, written field by field.
struct Rec {
  Bytes b;
  Rec &u8(std::uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Rec &le16(std::uint16_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
    return *this;
  }
  Rec &le32(std::int32_t sv) {
    auto v = std::uint32_t(sv);
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
    return *this;
  }
  Rec &be16(std::uint16_t v) {
    b.push_back(std::uint8_t(v >> 8));
    b.push_back(std::uint8_t(v));
    return *this;
  }
  Rec &raw(const Bytes &v) {
    b.insert(b.end(), v.begin(), v.end());
    return *this;
  }
};

// One store entry of a kind-1 record: on-curve or not, and its position.
struct E {
  int on;
  std::int32_t x, y;
};
using Contours = std::vector<std::vector<E>>;

// A kind-1 record laid out as the store holds it (written independently of the encoder).
Bytes kind1(const Contours &cs, const Bytes &instructions = {}) {
  Rec r;
  r.u8(1).raw(instructions);
  for (const auto &c : cs) {
    r.le16(std::uint16_t(c.size()));
    for (const E &e : c) r.u8(std::uint8_t(e.on));
  }
  for (const auto &c : cs)
    for (const E &e : c) r.le32(e.x).le32(e.y);
  return r.b;
}

std::size_t entrycount(const Contours &cs) {
  std::size_t n = 0;
  for (const auto &c : cs) n += c.size();
  return n;
}

// A point of an outline under construction.
struct P {
  std::int32_t x, y;
  std::uint8_t flag = pfnode;
  std::int32_t cx = 0, cy = 0;            // control point (pt4)
  std::int32_t ix = 0, iy = 0, ox = 0, oy = 0;  // handles
};

void addcontour(Tnodes &r, const std::vector<P> &pts) {
  const std::uint16_t start = r.ncontours ? std::uint16_t(r.cstart[r.ncontours] + r.ccount[r.ncontours]) : 1;
  ++r.ncontours;
  r.cstart[r.ncontours] = start;
  r.ccount[r.ncontours] = std::uint16_t(pts.size());
  for (std::size_t k = 0; k < pts.size(); ++k) {
    const std::uint32_t i = start + std::uint32_t(k);
    r.pt[i] = {pts[k].x, pts[k].y};
    r.pt4[i] = {pts[k].cx, pts[k].cy};
    r.pt3[i] = {pts[k].ix, pts[k].iy};
    r.pt2[i] = {pts[k].ox, pts[k].oy};
    r.pflag[i] = pts[k].flag;
  }
  r.npoints = std::uint16_t(start + pts.size() - 1);
}

TNcomp component(std::uint16_t flags, std::uint16_t glyph, std::int16_t dx, std::int16_t dy) {
  TNcomp c;
  zerobytes(c);
  c.flags = flags;
  c.glyph = glyph;
  c.dx = dx;
  c.dy = dy;
  c.xscale = 0x4000;
  c.yscale = 0x4000;
  return c;
}

Bytes compbytes(const TNcomp &c) {
  auto p = reinterpret_cast<const std::uint8_t *>(&c);
  return Bytes(p, p + sizeof c);
}

class Codec : public StoreTest {
 protected:

  // Appends a record as the next glyph ID and fills its directory entry.
  std::uint32_t add(const Bytes &bytes, std::int16_t contours, std::uint16_t L = 0, std::uint16_t comps = 0,
                    std::uint16_t points = 0) {
    std::uint16_t slot = beginrecord();
    if (!bytes.empty()) storewrite(bytes.data(), std::uint32_t(bytes.size()));
    endrecord();
    Tglyphdata &e = glyphentry(slot - 1u);
    zerobytes(e);
    e.glyf.numberOfContours = contours;
    e.instructionlength = L;
    e.componentcount = comps;
    e.pointcount = points;
    e.recordsize = std::uint32_t(bytes.size());
    e.decoded = -1;
    numglyphs = slot;
    return slot - 1u;
  }
  std::uint32_t addsimple(const Contours &cs, const Bytes &instructions = {}) {
    return add(kind1(cs, instructions), std::int16_t(cs.size()), std::uint16_t(instructions.size()), 0,
               std::uint16_t(entrycount(cs)));
  }
  std::uint32_t addempty() { return add({1}, 0); }

  static Bytes record(std::uint32_t id) {
    selectrecord(id + 1);
    Bytes b(recordsize());
    if (!b.empty()) storeread(b.data(), std::uint32_t(b.size()));
    return b;
  }

  // View and commit, as the editor does on a glyph change.
  void view(std::uint32_t id) {
    loadglyph(outline, glyphbuf, id, true);
    marksmooth(outline);
    clearselection(outline);
  }
  bool commit(Tnodes &r, std::uint32_t id) {
    r.bounds = outlinebounds(r);
    return storeglyph(r, id);
  }
};

// ---- Store, then load: golden record bytes ----

TEST_F(Codec, ClosedTriangleGoldenBytesAndReload) {
  std::uint32_t id = addempty();
  addcontour(outline, {{0, 0}, {100, 0}, {50, 80}, {0, 0}});
  outline.modified = true;
  ASSERT_TRUE(commit(outline, id));
  EXPECT_EQ(hex(record(id)), "01" "0300" "010101" "0000000000000000" "6400000000000000" "3200000050000000");
  const Tglyphdata &e = glyphentry(id);
  EXPECT_EQ(e.glyf.numberOfContours.get(), 1);
  EXPECT_EQ(e.pointcount, 3);
  EXPECT_EQ(e.recordsize.get(), 30u);
  EXPECT_EQ(e.glyf.xMax.get(), 100);
  EXPECT_EQ(e.glyf.yMax.get(), 80);

  loadglyph(outline, glyphbuf, id, true);
  ASSERT_EQ(outline.ncontours, 1);
  EXPECT_EQ(outline.ccount[1], 4);
  EXPECT_EQ(outline.npoints, 4);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(outline.pflag[i], pfnode) << i;
  EXPECT_EQ(outline.pt[3].x, 50);
  EXPECT_EQ(outline.pt[4].x, 0);
  EXPECT_EQ(glyphbuf.contours[1].entries, 3);
  EXPECT_FALSE(outline.modified);
}

TEST_F(Codec, OpenContourComesBackClosed) {
  std::uint32_t id = addempty();
  addcontour(outline, {{0, 0}, {100, 0}, {100, 100}});
  outline.modified = true;
  ASSERT_TRUE(commit(outline, id));
  EXPECT_EQ(record(id), kind1({{{1, 0, 0}, {1, 100, 0}, {1, 100, 100}}}));
  loadglyph(outline, glyphbuf, id, false);
  ASSERT_EQ(outline.ccount[1], 4);
  EXPECT_EQ(outline.pt[4].x, 0);
  EXPECT_EQ(outline.pt[4].y, 0);
}

TEST_F(Codec, OffOnOffOffRotatesAndImpliesAMidpoint) {
  std::uint32_t id = addsimple({{{0, 0, 100}, {1, 0, 0}, {0, 100, 0}, {0, 100, 100}}});
  loadglyph(outline, glyphbuf, id, false);
  ASSERT_EQ(outline.ncontours, 1);
  ASSERT_EQ(outline.ccount[1], 4);
  // Starts at the on-curve entry; (100,0) is its control point, (100,50) and (50,100) implied.
  struct Want {
    std::int32_t x, y;
    std::uint8_t flag;
    std::int32_t cx, cy, ix, iy, ox, oy;
  };
  const Want want[] = {
      {0, 0, 0xC0, 100, 0, 0, 67, 67, 0},
      {100, 50, 0x40, 100, 100, 0, -33, 0, 34},
      {50, 100, 0x40, 0, 100, 34, 0, -33, 0},
      {0, 0, 0x80, 0, 0, 0, 67, 0, 0},
  };
  for (int k = 0; k < 4; ++k) {
    const int i = k + 1;
    SCOPED_TRACE(i);
    EXPECT_EQ(outline.pt[i].x, want[k].x);
    EXPECT_EQ(outline.pt[i].y, want[k].y);
    EXPECT_EQ(outline.pflag[i], want[k].flag);
    if (want[k].flag & pfctrl) {
      EXPECT_EQ(outline.pt4[i].x, want[k].cx);
      EXPECT_EQ(outline.pt4[i].y, want[k].cy);
    }
    EXPECT_EQ(outline.pt3[i].x, want[k].ix);
    EXPECT_EQ(outline.pt3[i].y, want[k].iy);
    EXPECT_EQ(outline.pt2[i].x, want[k].ox);
    EXPECT_EQ(outline.pt2[i].y, want[k].oy);
  }

  // A changed buffer is stored as the system writes it: explicit on-curve start, entries 1 and 0.
  outline.modified = true;
  ASSERT_TRUE(commit(outline, id));
  EXPECT_EQ(record(id), kind1({{{1, 0, 0}, {0, 100, 0}, {0, 100, 100}, {0, 0, 100}}}));
}

TEST_F(Codec, NegativeImpliedMidpointTruncatesTowardZero) {
  std::uint32_t id = addsimple({{{1, 10, 0}, {0, 0, 0}, {0, -5, -5}}});
  loadglyph(outline, glyphbuf, id, false);
  ASSERT_EQ(outline.ccount[1], 3);
  EXPECT_EQ(outline.pt[2].x, -2);  // 0 + (-5)/2, not -3
  EXPECT_EQ(outline.pt[2].y, -2);
  EXPECT_EQ(outline.pflag[2], pfctrl);
  EXPECT_EQ(outline.pt2[1].x, -6);  // ceil(2 * -10 / 3)
  EXPECT_EQ(outline.pt3[3].x, -10);
  EXPECT_EQ(outline.pt3[3].y, -3);
  EXPECT_EQ(outline.pt3[1].x, -10);  // the first point's in-handle from the last control point
}

TEST_F(Codec, AllOffCurveContourGetsAnExplicitStart) {
  std::uint32_t id = addsimple({{{0, 0, 0}, {0, 100, 0}, {0, 100, 100}, {0, 0, 100}}});
  loadglyph(outline, glyphbuf, id, false);
  ASSERT_EQ(outline.ccount[1], 5);
  EXPECT_EQ(outline.pflag[1], 0xC0);
  EXPECT_EQ(outline.pt[1].x, 0);
  EXPECT_EQ(outline.pt[1].y, 50);
  EXPECT_EQ(outline.pt4[1].y, 0);
  EXPECT_EQ(outline.pt2[1].y, -33);
  EXPECT_EQ(outline.pt3[1].y, 34);
  EXPECT_EQ(outline.pflag[5], pfnode);
  EXPECT_EQ(outline.pt[5].y, 50);
  EXPECT_EQ(outline.pt3[5].y, 34);
  EXPECT_EQ(outline.pt[2].x, 50);
  EXPECT_EQ(outline.pt[2].y, 0);

  outline.modified = true;
  ASSERT_TRUE(commit(outline, id));
  EXPECT_EQ(record(id), kind1({{{1, 0, 50}, {0, 0, 0}, {0, 100, 0}, {0, 100, 100}, {0, 0, 100}}}));
}

TEST_F(Codec, OnePointContourRemovedWhenModifiedKeptWhenViewed) {
  const Contours cs = {{{1, 0, 0}, {1, 100, 0}, {1, 50, 80}}, {{1, -50, -60}}};
  const Bytes instr = {0xB0, 0x01, 0x2C};
  std::uint32_t id = addsimple(cs, instr);
  const Bytes before = record(id);

  view(id);
  ASSERT_EQ(outline.ncontours, 2);
  EXPECT_EQ(outline.ccount[2], 2);
  ASSERT_TRUE(commit(outline, id));
  EXPECT_EQ(record(id), before);
  EXPECT_EQ(glyphentry(id).instructionlength.get(), 3);

  view(id);
  outline.modified = true;
  ASSERT_TRUE(commit(outline, id));
  EXPECT_EQ(outline.ncontours, 1);
  EXPECT_EQ(record(id), kind1({cs[0]}));
  EXPECT_EQ(glyphentry(id).instructionlength.get(), 0);
  // The box and the bearing are those of what was stored, not of the dropped point.
  Tbound b;
  glyphbounds(id, b);
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.bottom, 0);
  EXPECT_EQ(b.right, 100);
  EXPECT_EQ(b.top, 80);
  EXPECT_EQ(hmtx.hmetrics[id].lsb.get(), 0 - outline.originx);
}

TEST_F(Codec, SeveralContoursRoundTrip) {
  std::uint32_t id = addempty();
  addcontour(outline, {{0, 0}, {100, 0}, {50, 80}, {0, 0}});
  addcontour(outline, {{200, 0, pfnode | pfctrl, 250, -40}, {300, 0}, {200, 0}});
  addcontour(outline, {{-7, -9}, {-1, -2}, {-7, -9}});
  outline.modified = true;
  ASSERT_TRUE(commit(outline, id));
  EXPECT_EQ(record(id), kind1({{{1, 0, 0}, {1, 100, 0}, {1, 50, 80}},
                               {{1, 200, 0}, {0, 250, -40}, {1, 300, 0}},
                               {{1, -7, -9}, {1, -1, -2}}}));
  EXPECT_EQ(glyphentry(id).pointcount, 8);
  EXPECT_EQ(glyphentry(id).glyf.numberOfContours.get(), 3);
  loadglyph(clipoutline, glyphbuf, id, false);
  EXPECT_EQ(clipoutline.ncontours, 3);
  EXPECT_EQ(clipoutline.cstart[2], 5);
  EXPECT_EQ(clipoutline.ccount[2], 3);
  EXPECT_EQ(clipoutline.cstart[3], 8);
  EXPECT_EQ(clipoutline.npoints, 10);
  // The stored record decodes back to what was loaded: storing it unchanged keeps it.
  const Bytes stored = record(id);
  ASSERT_TRUE(commit(clipoutline, id));
  EXPECT_EQ(record(id), stored);
}

TEST_F(Codec, CompositeFlagsAndMetricsComponent) {
  // Glyphs 0 and 1 are the parts; glyph 2 the composite.
  addsimple({{{1, 0, 0}, {1, 10, 0}, {1, 10, 10}}});
  addsimple({{{1, 0, 0}, {1, 20, 0}, {1, 20, 20}}});
  hmtx.hmetrics[0].advanceWidth = 500;
  hmtx.hmetrics[0].lsb = 40;
  hmtx.hmetrics[1].advanceWidth = 600;
  hmtx.hmetrics[1].lsb = 30;
  glyphentry(1).glyf.xMin = 30;
  std::uint32_t id = addempty();

  outline.ncomponents = 2;
  outline.comp[1] = component(compmore | compxy | 0x1000, 0, 0, 0);
  outline.comp[2] = component(compxy | compmetrics, 1, 20, 300);
  outline.originx = 0;
  outline.advancex = 600;
  outline.bounds = {80, 0, 300, 50};
  outline.modified = true;
  ASSERT_TRUE(storeglyph(outline, id));

  // First keeps 0x0020 and its 0x1000, the last loses 0x0020; glyph 1 has the same advance
  // (600) and the same origin (its xMin 30 less its bearing 30): it gets 0x0200.
  const Bytes want = Rec()
                         .u8(1)
                         .raw(compbytes(component(compmore | compxy | 0x1000, 0, 0, 0)))
                         .raw(compbytes(component(compxy | compmetrics, 1, 20, 300)))
                         .b;
  EXPECT_EQ(hex(record(id)), hex(want));
  EXPECT_EQ(glyphentry(id).glyf.numberOfContours.get(), -1);
  EXPECT_EQ(glyphentry(id).componentcount, 2);
  EXPECT_EQ(hmtx.hmetrics[id].lsb.get(), 50);
  EXPECT_EQ(outline.comp[2].flags.get(), compxy | compmetrics);

  loadglyph(outline, glyphbuf, id, false);
  EXPECT_EQ(outline.ncomponents, 2);
  EXPECT_EQ(outline.ncontours, 0);
  EXPECT_EQ(glyphbuf.ncontours, 0);
  EXPECT_EQ(glyphbuf.ncomponents, 2);
  // Use my metrics: the lines take glyph 1's advance and bearing, the origin its xMin (not
  // moved by the offset); the glyph's own metrics stay, also when it is committed as loaded.
  glyphentry(1).glyf.xMin = 5;
  hmtx.hmetrics[id].advanceWidth = 1;
  const Tglyphdata entry = glyphentry(id);
  loadglyph(outline, glyphbuf, id, false);
  EXPECT_EQ(outline.originx, 5 - 30);
  EXPECT_EQ(outline.advancex, outline.originx + 600);
  outline.bounds = {1, 2, 3, 4};
  ASSERT_TRUE(storeglyph(outline, id));
  EXPECT_EQ(hmtx.hmetrics[id].advanceWidth.get(), 1);
  EXPECT_EQ(hmtx.hmetrics[id].lsb.get(), 50);
  EXPECT_EQ(std::memcmp(&glyphentry(id), &entry, sizeof entry), 0);
  // Moving a line, or an edit, stores the lines: the component's advance.
  outline.advancex = std::int16_t(outline.advancex + 1);
  ASSERT_TRUE(storeglyph(outline, id));
  EXPECT_EQ(hmtx.hmetrics[id].advanceWidth.get(), 601);
  loadglyph(outline, glyphbuf, id, false);
  outline.modified = true;
  outline.bounds = {0, 0, 0, 1};
  ASSERT_TRUE(storeglyph(outline, id));
  EXPECT_EQ(hmtx.hmetrics[id].advanceWidth.get(), 600);
  EXPECT_EQ(hmtx.hmetrics[id].lsb.get(), 1 - outline.originx);
}

TEST_F(Codec, AComponentLendsItsMetricsOnlyWhereTheyAreTheGlyphs) {
  // An "I" (box from x = 100, bearing 40, advance 1000: origin 60) and a grave accent over it.
  // The flag goes to the I only where the composite's origin and advance are the I's: a
  // bearing of 40 measured from an accent that reaches further left is not the I's.
  addsimple({{{1, 100, 0}, {1, 200, 0}, {1, 200, 700}}});
  glyphentry(0).glyf.xMin = 100;
  hmtx.hmetrics[0].advanceWidth = 1000;
  hmtx.hmetrics[0].lsb = 40;
  addsimple({{{1, 0, 800}, {1, 100, 800}, {1, 50, 900}}});
  std::uint32_t id = addempty();
  const struct {
    std::int16_t originx, advancex, left;
    bool lends;
  } cases[] = {
      {60, 1060, 100, true},   // the I's lines
      {60, 1061, 100, false},  // another advance
      {10, 1010, 50, false},   // bearing 40 from the accent's left edge
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(k.originx);
    clearnodes(outline);
    outline.ncomponents = 2;
    outline.comp[1] = component(compmore | compxy, 0, 0, 0);
    outline.comp[2] = component(compxy, 1, 50, 0);
    outline.originx = k.originx;
    outline.advancex = k.advancex;
    outline.bounds = {900, 0, 200, k.left};
    outline.modified = true;
    ASSERT_TRUE(storeglyph(outline, id));
    EXPECT_EQ(outline.comp[1].flags.get() & compmetrics, k.lends ? compmetrics : 0);
    EXPECT_EQ(outline.comp[2].flags.get() & compmetrics, 0);
    EXPECT_EQ(hmtx.hmetrics[id].lsb.get(), 40);
    // Loaded again, the glyph stands where it was stored.
    loadglyph(outline, glyphbuf, id, false);
    EXPECT_EQ(outline.originx, k.originx);
    EXPECT_EQ(outline.advancex, k.advancex);
  }
}

TEST_F(Codec, AnEditLeavesAMetricsComponentWithAnOffsetWhereItWas) {
  // As fractions are built: the "1" (bearing 325, advance 1229) lends its metrics from 324
  // units left, so the composite's bearing is 325 - 324 = 1. Committing it as edited keeps the
  // glyph where renderers draw it: bearing 1, the component's advance, and the flag.
  addsimple({{{1, 325, 0}, {1, 500, 0}, {1, 500, 900}}});
  glyphentry(0).glyf.xMin = 325;
  hmtx.hmetrics[0].advanceWidth = 1229;
  hmtx.hmetrics[0].lsb = 325;
  std::uint32_t id =
      add(Rec().u8(1).raw(compbytes(component(compxy | compmetrics, 0, -324, 0))).b, -1, 0, 1);
  hmtx.hmetrics[id].advanceWidth = 1229;
  hmtx.hmetrics[id].lsb = 1;
  glyphentry(id).glyf.xMin = 1;
  glyphentry(id).glyf.xMax = 176;
  loadglyph(outline, glyphbuf, id, false);
  EXPECT_EQ(outline.originx, 0);
  EXPECT_EQ(outline.advancex, 1229);
  outline.bounds = {900, 0, 176, 1};
  outline.modified = true;
  ASSERT_TRUE(storeglyph(outline, id));
  EXPECT_EQ(hmtx.hmetrics[id].lsb.get(), 1);
  EXPECT_EQ(hmtx.hmetrics[id].advanceWidth.get(), 1229);
  EXPECT_EQ(outline.comp[1].flags.get(), compxy | compmetrics);
}

TEST_F(Codec, ComponentOutsideTheFontAddsNothing) {
  addsimple({{{1, 0, 0}, {1, 10, 0}, {1, 10, 10}}});
  hmtx.hmetrics[0].advanceWidth = 321;
  hmtx.hmetrics[0].lsb = 7;
  glyphentry(0).glyf.xMin = 7;
  std::uint32_t id = add(Rec().u8(1).raw(compbytes(component(compmetrics, 999, 0, 0))).b, -1, 0, 1);
  hmtx.hmetrics[id].advanceWidth = 321;
  hmtx.hmetrics[id].lsb = 7;
  glyphentry(id).glyf.xMin = 7;
  loadglyph(outline, glyphbuf, id, false);
  EXPECT_EQ(hmtx.hmetrics[id].advanceWidth.get(), 321);
  EXPECT_EQ(outline.originx, 0);

  // Stored changed: the far component never matches, a real one with the same metrics does.
  outline.comp[1] = component(0, 999, 0, 0);
  outline.ncomponents = 2;
  outline.comp[2] = component(0, 0, 0, 0);
  outline.advancex = 321;
  outline.bounds.left = 7;
  ASSERT_TRUE(storeglyph(outline, id));
  EXPECT_EQ(outline.comp[1].flags.get(), compmore);
  EXPECT_EQ(outline.comp[2].flags.get(), compmetrics);
}

TEST_F(Codec, CubicWithAndWithoutHints) {
  // A cubic glyph as the CFF reader writes it: kind byte, hint block, arrays.
  clearhints();
  ASSERT_TRUE(addhstem(10, 20, true));
  ASSERT_TRUE(addvstem(15, 30, true));
  const std::uint8_t mask[1] = {0xC0};
  ASSERT_TRUE(addhintmask(mask, 1));
  tOhint h{1, 2, hintmaskkind, 1, 0, 0};
  ASSERT_TRUE(addhintswitch(h));
  const std::uint16_t L = hintsize();
  ASSERT_GT(L, 0);

  Tnodes &r = clipoutline;
  r.pscurves = true;
  addcontour(r, {{0, 0, 0x80, 0, 0, 0, 0, 30, 0}, {100, 0, 0x80, 0, 0, -30, 0, 0, 40}, {100, 100}, {0, 0}});
  r.bounds = outlinebounds(r);

  std::uint16_t slot = beginrecord();
  const std::uint8_t placeholder = 0;
  storewrite(&placeholder, 1);
  writehints();
  Tglyphdata &e = glyphentry(slot - 1u);
  zerobytes(e);
  e.instructionlength = L;
  std::uint32_t size = encodesimpleglyph(r, e, true);
  endrecord();
  numglyphs = slot;
  const std::uint32_t id = slot - 1u;
  EXPECT_EQ(size, 4u + 24u * 6u + 1u);
  EXPECT_EQ(recordsize(), L + size);

  const Bytes whole = record(id);
  const Bytes block(whole.begin() + 1, whole.begin() + 1 + L);
  Rec want;
  want.u8(7).raw(block).le16(1).le16(4);
  const std::int32_t pts[6][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 0}, {0, 0}, {0, 0}};
  const std::int32_t ins[6][2] = {{0, 0}, {-30, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
  const std::int32_t outs[6][2] = {{30, 0}, {0, 40}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
  for (auto *a : {pts, ins, outs})
    for (int i = 0; i < 6; ++i) want.le32(a[i][0]).le32(a[i][1]);
  EXPECT_EQ(hex(record(id)), hex(want.b));
  EXPECT_EQ(e.pointcount, 6);
  EXPECT_EQ(e.glyf.numberOfContours.get(), 1);

  // Loaded with the hints: linked to contour 1 point 2; viewing keeps every byte.
  clearhints();
  view(id);
  EXPECT_TRUE(outline.pscurves);
  EXPECT_EQ(outline.npoints, 6);
  EXPECT_EQ(hinthead.nhstems, 1);
  EXPECT_EQ(outline.phint[2], 1);
  EXPECT_EQ(outline.pflag[1], pfnode);  // handles not opposite
  EXPECT_EQ(outline.pflag[3], 0);       // both zero: symmetric
  const Bytes viewed = record(id);
  ASSERT_TRUE(commit(outline, id));
  EXPECT_EQ(record(id), viewed);

  // Changed without the modified flag keeps the block; modified drops it.
  outline.pt[3].x = 101;
  ASSERT_TRUE(commit(outline, id));
  EXPECT_EQ(glyphentry(id).instructionlength.get(), L);
  const Bytes kept = record(id);
  EXPECT_EQ(Bytes(kept.begin() + 1, kept.begin() + 1 + L), block);
  outline.pt[3].x = 102;
  outline.modified = true;
  ASSERT_TRUE(commit(outline, id));
  EXPECT_EQ(glyphentry(id).instructionlength.get(), 0);
  EXPECT_EQ(record(id).size(), 1u + 4u + 24u * 6u);
  EXPECT_EQ(record(id)[0], 7);
}

TEST_F(Codec, DecodingGoesOnAfterARejectedHintBlock) {
  // A 20-byte block whose counts claim more than it holds: the hints are rejected, the outline
  // is read from 1 + L all the same.
  Rec r;
  r.u8(7).le16(50).le16(0).le16(0).le16(0).le16(0).le16(0).le16(0).le16(0).le32(-1);
  r.le16(1).le16(2);
  for (int a = 0; a < 3; ++a)
    for (int i = 0; i < 4; ++i) r.le32(a == 0 ? 10 * i : 0).le32(a == 0 ? 5 : 0);
  std::uint32_t id = add(r.b, 1, 20, 0, 4);
  loadglyph(outline, glyphbuf, id, true);
  EXPECT_EQ(hinthead.nhstems, 0);
  ASSERT_EQ(outline.ncontours, 1);
  EXPECT_EQ(outline.ccount[1], 2);
  EXPECT_EQ(outline.pt[2].x, 10);
  EXPECT_EQ(outline.npoints, 4);
}

TEST_F(Codec, EmptyCubicGlyphKeepsItsOneSlotRecord) {
  std::uint32_t id = addempty();
  outline.pscurves = true;
  outline.modified = true;
  ASSERT_TRUE(commit(outline, id));
  Bytes want(25, 0);
  want[0] = 7;
  EXPECT_EQ(record(id), want);
  EXPECT_EQ(glyphentry(id).glyf.numberOfContours.get(), 0);
  EXPECT_EQ(glyphentry(id).pointcount, 1);

  // Read back: no contour 0 is touched, and a hint-carrying empty record reads by its length.
  loadglyph(outline, glyphbuf, id, true);
  EXPECT_EQ(outline.ncontours, 0);
  EXPECT_EQ(outline.npoints, 0);
  EXPECT_TRUE(outline.pscurves);
  Rec withblock;
  withblock.u8(7).raw(Bytes(5, 0xEE)).raw(Bytes(24, 0));
  std::uint32_t id2 = add(withblock.b, 0, 5);
  Tdecodeinfo info = decoderecord(withblock.b.data(), withblock.b.size(), glyphentry(id2), outline, glyphbuf);
  EXPECT_TRUE(info.valid);
  EXPECT_EQ(outline.ncontours, 0);
  // An empty quadratic glyph is its kind byte (and instructions).
  std::uint32_t id3 = addempty();
  clearnodes(outline);
  outline.modified = true;
  ASSERT_TRUE(commit(outline, id3));
  EXPECT_EQ(record(id3), Bytes{1});
}

TEST_F(Codec, SixteenThousandPoints) {
  // Cubic: one contour of 16,000 points fills the point slots exactly (b = 16,002).
  std::uint32_t id = addempty();
  Tnodes &r = clipoutline;
  r.pscurves = true;
  r.ncontours = 1;
  r.cstart[1] = 1;
  r.ccount[1] = std::uint16_t(maxpoints);
  for (std::uint32_t i = 1; i <= maxpoints; ++i) {
    r.pt[i] = {std::int32_t(i), -std::int32_t(i)};
    r.pt2[i] = {1, 2};
    r.pt3[i] = {-3, 4};
  }
  r.npoints = std::uint16_t(maxpoints);
  r.modified = true;
  ASSERT_TRUE(commit(r, id));
  EXPECT_EQ(record(id).size(), 1u + 4u + 24u * pointslots);
  loadglyph(outline, glyphbuf, id, false);
  EXPECT_EQ(outline.npoints, pointslots);
  EXPECT_EQ(outline.pt[maxpoints].x, std::int32_t(maxpoints));
  EXPECT_EQ(outline.pt3[maxpoints].y, 4);

  // Quadratic: a contour of 16,000 points loads whole (with its closing point, 16,001 slots),
  // and an edit stores every point.
  Contours big(1);
  for (std::uint32_t i = 0; i < maxpoints; ++i) big[0].push_back({1, std::int32_t(i), 0});
  std::uint32_t qid = addsimple(big);
  const Bytes before = record(qid);
  loadglyph(outline, glyphbuf, qid, false);
  EXPECT_EQ(outline.ncontours, 1);
  EXPECT_EQ(outline.ccount[1], maxpoints + 1);
  EXPECT_EQ(outline.npoints, maxpoints + 1);
  // Viewing it keeps the record; an edit that moves nothing stores the same entries.
  ASSERT_TRUE(commit(outline, qid));
  EXPECT_EQ(record(qid), before);
  outline.modified = true;
  ASSERT_TRUE(commit(outline, qid));
  EXPECT_EQ(record(qid), before);
  EXPECT_EQ(glyphentry(qid).pointcount, maxpoints);
  EXPECT_TRUE(ui::headless::messages().empty());

  // Two such contours of 8,000 points need 16,002 slots: the load holds all but the last
  // point, viewing keeps the record, and an edit is refused rather than stored short.
  Contours two(2);
  for (std::uint32_t i = 0; i < maxpoints; ++i) two[i / 8000].push_back({1, std::int32_t(i), 1});
  std::uint32_t tid = addsimple(two);
  const Bytes whole = record(tid);
  const Tglyphdata entry = glyphentry(tid);
  loadglyph(outline, glyphbuf, tid, false);
  EXPECT_EQ(outline.npoints, pointslots - 1);
  ASSERT_TRUE(commit(outline, tid));
  outline.modified = true;
  ui::headless::queueanswer(idOK);
  EXPECT_FALSE(commit(outline, tid));
  EXPECT_EQ(record(tid), whole);
  EXPECT_EQ(std::memcmp(&glyphentry(tid), &entry, sizeof entry), 0);
  ASSERT_EQ(ui::headless::messages().size(), 1u);
  EXPECT_NE(ui::headless::messages()[0].text.find("more points"), std::string::npos);
  // So is a change made without the modified mark.
  loadglyph(outline, glyphbuf, tid, false);
  outline.pt[1].x += 5;
  ui::headless::queueanswer(idOK);
  EXPECT_FALSE(commit(outline, tid));
  EXPECT_EQ(record(tid), whole);
  EXPECT_EQ(ui::headless::messages().size(), 2u);
}

TEST_F(Codec, CffFontsTakeOnlyQuadraticOutlinesAsCubic) {
  fontformat = 1;
  const struct {
    const char *what;
    Bytes bytes;
    std::int16_t contours;
    std::uint16_t comps;
    bool cubic;
  } cases[] = {
      {"simple", kind1({{{1, 0, 0}, {1, 10, 0}, {1, 10, 10}}}), 1, 0, true},
      {"empty", {1}, 0, 0, true},
      {"composite", Rec().u8(1).raw(compbytes(component(compxy, 0, 5, 5))).b, -1, 1, false},
      {"cut short", Rec().u8(1).le16(3).b, 1, 0, false},
  };
  for (const auto &c : cases) {
    Tglyphdata entry;
    zerobytes(entry);
    entry.glyf.numberOfContours = c.contours;
    entry.componentcount = c.comps;
    Tdecodeinfo info = decoderecord(c.bytes.data(), c.bytes.size(), entry, outline, glyphbuf);
    EXPECT_EQ(outline.pscurves, c.cubic) << c.what;
    EXPECT_EQ(info.valid, std::string(c.what) != "cut short") << c.what;
  }
}

// ---- Rules ----

TEST(CodecRules, HandleRoundingInIntegers) {
  const struct {
    std::int64_t v, want;
  } cases[] = {{3, 2}, {1, 1}, {-1, 0}, {-2, -1}, {0, 0}, {2, 2}, {-3, -2}, {4, 3}, {5, 4}, {-4, -2},
               {-5, -3}, {300, 200}, {-301, -200}, {2147483647, 1431655765}, {-2147483648LL, -1431655765}};
  for (const auto &c : cases) EXPECT_EQ(twothirdsup(c.v), c.want) << c.v;
  EXPECT_EQ(absword(0xFFFE), 2);
  EXPECT_EQ(absword(5), 5);
  EXPECT_EQ(signedword(0x8000), -32768);
  EXPECT_TRUE(hasbits(0xC0, 0x40));
  EXPECT_FALSE(hasbits(0x40, 0xC0));
}

TEST_F(Codec, HandleRoundingThroughALoad) {
  // Control point offsets 3, 1, -1, -2 from their nodes.
  std::uint32_t id = addsimple({{{1, 0, 0}, {0, 3, 1}, {1, 10, 10}, {0, 9, 8}}});
  loadglyph(outline, glyphbuf, id, false);
  EXPECT_EQ(outline.pt2[1].x, 2);
  EXPECT_EQ(outline.pt2[1].y, 1);
  EXPECT_EQ(outline.pt2[2].x, 0);
  EXPECT_EQ(outline.pt2[2].y, -1);
}

TEST_F(Codec, ModifiedDropsInstructionsUnmodifiedChangeKeepsThem) {
  const Bytes instr = {1, 2, 3, 4};
  std::uint32_t id = addsimple({{{1, 0, 0}, {1, 10, 0}, {1, 10, 10}}}, instr);
  view(id);
  outline.pt[2].x = 11;  // changed, not flagged
  ASSERT_TRUE(commit(outline, id));
  EXPECT_EQ(glyphentry(id).instructionlength.get(), 4);
  EXPECT_EQ(record(id), kind1({{{1, 0, 0}, {1, 11, 0}, {1, 10, 10}}}, instr));
  view(id);
  outline.pt[2].x = 12;
  outline.modified = true;
  ASSERT_TRUE(commit(outline, id));
  EXPECT_EQ(glyphentry(id).instructionlength.get(), 0);
  EXPECT_EQ(record(id), kind1({{{1, 0, 0}, {1, 12, 0}, {1, 10, 10}}}));
}

TEST_F(Codec, BlocksDoNotCrossBetweenKinds) {
  // Quadratic outline over a kind-7 record with a hint block, and cubic over instructions.
  Rec r7;
  r7.u8(7).raw(Bytes(16, 0)).le16(1).le16(3);
  for (int a = 0; a < 3; ++a)
    for (int i = 0; i < 5; ++i) r7.le32(a == 0 ? i * 7 : 0).le32(0);
  std::uint32_t cubic = add(r7.b, 1, 16, 0, 5);
  loadglyph(outline, glyphbuf, cubic, false);
  outline.pscurves = false;
  for (int i = 1; i <= 3; ++i) outline.pflag[i] = pfnode;
  ASSERT_TRUE(commit(outline, cubic));
  EXPECT_EQ(record(cubic)[0], 1);
  EXPECT_EQ(glyphentry(cubic).instructionlength.get(), 0);

  std::uint32_t quad = addsimple({{{1, 0, 0}, {1, 10, 0}, {1, 10, 10}}}, {9, 9, 9});
  loadglyph(outline, glyphbuf, quad, false);
  outline.pscurves = true;
  ASSERT_TRUE(commit(outline, quad));
  EXPECT_EQ(record(quad)[0], 7);
  EXPECT_EQ(glyphentry(quad).instructionlength.get(), 0);
}

TEST_F(Codec, MonoadvanceAndOwnAdvance) {
  for (int i = 0; i < 3; ++i) addempty();
  for (std::uint32_t id = 0; id < 3; ++id) hmtx.hmetrics[id].advanceWidth = 111;
  auto store = [&](std::uint32_t id, std::int16_t origin, std::int16_t advance) {
    clearnodes(outline);
    addcontour(outline, {{10, 0}, {20, 0}, {20, 20}, {10, 0}});
    outline.originx = origin;
    outline.advancex = advance;
    outline.modified = true;
    ASSERT_TRUE(commit(outline, id));
  };
  store(0, -5, 495);  // any glyph but ID 1 sets monoadvance
  EXPECT_EQ(monoadvance, 500);
  EXPECT_EQ(hmtx.hmetrics[0].advanceWidth.get(), 500);
  EXPECT_EQ(hmtx.hmetrics[0].lsb.get(), 15);
  store(1, 0, 700);  // glyph ID 1 keeps its own advance and leaves monoadvance
  EXPECT_EQ(monoadvance, 500);
  EXPECT_EQ(hmtx.hmetrics[1].advanceWidth.get(), 700);

  fontInfo.monospaced = 1;
  store(2, 0, 640);
  EXPECT_EQ(monoadvance, 640);
  EXPECT_EQ(hmtx.hmetrics[2].advanceWidth.get(), 111);  // a monospaced glyph's own entry stays
  store(1, 0, 800);
  EXPECT_EQ(hmtx.hmetrics[1].advanceWidth.get(), 800);
  EXPECT_EQ(monoadvance, 640);

  glyphentry(2).glyf.xMin = 10;
  hmtx.hmetrics[2].lsb = 10;
  loadglyph(outline, glyphbuf, 2, false);
  EXPECT_EQ(outline.originx, 0);
  EXPECT_EQ(outline.advancex, 640);
  loadglyph(outline, glyphbuf, 1, false);
  EXPECT_EQ(outline.advancex - outline.originx, 800);
  setmetriclines(outline, 2);
  EXPECT_EQ(outline.advancex - outline.originx, 640);
}

TEST_F(Codec, IdBeyondTheFontClearsBothRecords) {
  addempty();
  addcontour(outline, {{1, 2}, {3, 4}});
  glyphbuf.ncontours = 5;
  glyphbuf.instructionlength = 9;
  glyphbuf.contours[1].entries = 3;
  EXPECT_TRUE(loadglyph(outline, glyphbuf, numglyphs, true));
  EXPECT_EQ(outline.ncontours, 0);
  EXPECT_EQ(outline.npoints, 0);
  EXPECT_EQ(glyphbuf.ncontours, 0);
  EXPECT_EQ(glyphbuf.instructionlength, 0);
  EXPECT_EQ(glyphbuf.contours[1].entries, 0);
  EXPECT_FALSE(storeglyph(outline, numglyphs));
}

TEST_F(Codec, DirectoryHelpers) {
  std::uint32_t a = addempty();
  std::uint32_t b = add(Rec().u8(1).raw(compbytes(component(0, 0, 0, 0))).b, -1, 0, 1);
  glyphentry(a).glyf.xMin = -3;
  glyphentry(a).glyf.yMin = -4;
  glyphentry(a).glyf.xMax = 5;
  glyphentry(a).glyf.yMax = 6;
  Tbound bd;
  glyphbounds(a, bd);
  EXPECT_EQ(bd.left, -3);
  EXPECT_EQ(bd.bottom, -4);
  EXPECT_EQ(bd.right, 5);
  EXPECT_EQ(bd.top, 6);
  EXPECT_FALSE(iscompositeglyph(a));
  EXPECT_TRUE(iscompositeglyph(b));
  EXPECT_FALSE(anycubicglyph());
  // A cubic record without contours has nothing to convert; the first one holding contours is
  // named.
  add(Bytes{7}, 0);
  EXPECT_FALSE(anycubicglyph());
  EXPECT_EQ(firstcubicglyph(), -1);
  const std::uint32_t c = add(Bytes{7}, 1);
  add(Bytes{7}, 1);
  EXPECT_TRUE(anycubicglyph());
  EXPECT_EQ(firstcubicglyph(), std::int32_t(c));
}

// ---- Faults ----

TEST_F(Codec, HostileRecordsLoadEmptyAndStayAsTheyAre) {
  struct Case {
    const char *name;
    Bytes bytes;
    std::int16_t contours;
    std::uint16_t L, comps, points;
  };
  Rec cubicdown;  // contour starts that go backwards
  cubicdown.u8(7).le16(3).le16(1).le16(1).le16(1);
  cubicdown.raw(Bytes(24 * 5, 0));
  Rec cubicbig;  // b past the point slots
  cubicbig.u8(7).le16(1).le16(16001);
  Rec cubicshort;  // arrays shorter than b
  cubicshort.u8(7).le16(1).le16(3).raw(Bytes(24 * 4, 0));
  Rec cubiczero;  // a contour starting at slot 0
  cubiczero.u8(7).le16(0).le16(2).raw(Bytes(24 * 3, 0));
  const Case cases[] = {
      {"entry count past the record", Rec().u8(1).le16(500).u8(1).u8(1).b, 1, 0, 0, 2},
      {"positions missing", Rec().u8(1).le16(2).u8(1).u8(1).le32(5).le32(5).b, 1, 0, 0, 2},
      {"instructions past the record", Rec().u8(1).u8(0).b, 0, 40, 0, 0},
      {"contour counts missing", Bytes{1}, 3, 0, 0, 0},
      {"components missing", Rec().u8(1).raw(compbytes(component(0, 0, 1, 1))).b, -1, 0, 3, 0},
      {"cubic starts backwards", cubicdown.b, 3, 0, 0, 0},
      {"cubic past the slots", cubicbig.b, 1, 0, 0, 0},
      {"cubic arrays short", cubicshort.b, 1, 0, 0, 0},
      {"cubic contour at slot 0", cubiczero.b, 1, 0, 0, 0},
      {"raw end points missing", Rec().u8(0x80).u8(0).b, 2, 0, 0, 3},
      {"raw point count disagrees", Rec().u8(0x80).be16(2).u8(1).u8(1).u8(1).u8(1).u8(1).u8(1).b, 1, 0, 0, 7},
      {"raw end points descend", Rec().u8(0x80).be16(5).be16(2).raw(Bytes(30, 0x37)).b, 2, 0, 0, 3},
      {"raw packed data short", Rec().u8(0x80).be16(3).u8(0x01).u8(0x01).b, 1, 0, 0, 4},
      {"raw point beyond the limit", Rec().u8(0x80).be16(16000).raw(Bytes(40, 0)).b, 1, 0, 0, 16001},
      {"empty record with contours", Bytes{}, 2, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::uint32_t id = add(c.bytes, c.contours, c.L, c.comps, c.points);
    glyphentry(id).decoded = 0;
    view(id);
    EXPECT_EQ(outline.ncontours, 0);
    EXPECT_EQ(outline.ncomponents, 0);
    EXPECT_EQ(glyphbuf.ncontours, 0);
    ASSERT_TRUE(commit(outline, id));
    EXPECT_EQ(record(id), c.bytes);
    Tdecodeinfo info = decoderecord(c.bytes.data(), c.bytes.size(), glyphentry(id), clipoutline, kernglyphbuf);
    EXPECT_FALSE(info.valid);
  }
  EXPECT_TRUE(ui::headless::messages().empty());
}

TEST_F(Codec, ContourCountAboveTheLimitReadsAsNone) {
  std::uint32_t id = add(kind1({{{1, 0, 0}, {1, 1, 1}}}), 1001, 0, 0, 2);
  loadglyph(outline, glyphbuf, id, false);
  EXPECT_EQ(glyphbuf.ncontours, 0);
  EXPECT_EQ(outline.ncontours, 0);
  std::uint32_t comp = add(kind1({{{1, 0, 0}, {1, 1, 1}}}), -1, 0, 0, 2);
  loadglyph(outline, glyphbuf, comp, false);
  EXPECT_EQ(glyphbuf.ncontours, 0);
}

TEST_F(Codec, MoreThanTwentyComponentsLoadAsNoneAndViewingKeepsThem) {
  Rec r;
  r.u8(1);
  for (int i = 0; i < 21; ++i) r.raw(compbytes(component(std::uint16_t(i < 20 ? compmore : 0), 0, std::int16_t(i), 0)));
  std::uint32_t id = add(r.b, -1, 0, 21);
  view(id);
  EXPECT_EQ(outline.ncomponents, 0);
  EXPECT_EQ(glyphbuf.ncomponents, 0);
  ASSERT_TRUE(commit(outline, id));
  EXPECT_EQ(record(id), r.b);
  EXPECT_EQ(glyphentry(id).componentcount, 21);
}

TEST_F(Codec, ViewingKeepsAReaderRecordByteForByte) {
  // Flag bytes as the glyf table had them (0x37, 0x09 with a repeat bit), a contour that starts
  // off-curve and instructions that refer to point numbers.
  Rec r;
  r.u8(1).raw({0x40, 0x01, 0x02}).le16(4).u8(0x36).u8(0x37).u8(0x09).u8(0x08);
  for (std::int32_t v : {0, 100, 0, 0, 100, 0, 100, 100}) r.le32(v);
  std::uint32_t id = add(r.b, 1, 3, 0, 4);
  view(id);
  ASSERT_TRUE(commit(outline, id));
  EXPECT_EQ(record(id), r.b);
  EXPECT_EQ(glyphentry(id).instructionlength.get(), 3);
  // The same with the selection and smooth bits set by the editor.
  view(id);
  for (int i = 1; i <= outline.npoints; ++i) outline.pflag[i] = std::uint8_t(outline.pflag[i] | pfselected | pfsmooth);
  ASSERT_TRUE(commit(outline, id));
  EXPECT_EQ(record(id), r.b);
}

TEST_F(Codec, RawGlyfRecordIsConvertedOnFirstLoad) {
  // Two contours: a triangle with flags 0x37 (short, positive) and a repeated flag, and a point.
  Rec raw;
  raw.u8(0x80).raw({0xB0, 0x00}).be16(2).be16(3);
  raw.u8(0x37).u8(0x3F).u8(1).u8(0x01);                 // flags: 0x37, 0x3F and one repeat, 0x01
  raw.u8(5).u8(10).u8(20).be16(0xFFF6);                 // x: +5, +10, +20, -10 (word)
  raw.u8(7).u8(1).u8(2).be16(0x0064);                   // y: +7, +1, +2, +100
  raw.u8(0);                                            // padding as loca may leave it
  std::uint32_t id = add(raw.b, 2, 2, 0, 4);
  glyphentry(id).decoded = 0;

  ASSERT_TRUE(loadglyph(outline, glyphbuf, id, false));
  Rec want;
  want.u8(1).raw({0xB0, 0x00}).le16(3).u8(0x37).u8(0x3F).u8(0x3F).le16(1).u8(0x01);
  for (std::int32_t v : {5, 7, 15, 8, 35, 10, 25, 110}) want.le32(v);
  EXPECT_EQ(hex(record(id)), hex(want.b));
  EXPECT_EQ(glyphentry(id).recordsize.get(), want.b.size());
  EXPECT_EQ(glyphentry(id).decoded, 0);  // the converting load leaves the mark
  EXPECT_FALSE(glyphbuf.decoded);
  ASSERT_EQ(outline.ncontours, 2);
  EXPECT_EQ(outline.ccount[1], 4);
  EXPECT_EQ(outline.pt[3].x, 35);
  EXPECT_EQ(outline.pt[6].y, 110);
  loadglyph(outline, glyphbuf, id, false);
  EXPECT_EQ(glyphentry(id).decoded, -1);
  EXPECT_TRUE(glyphbuf.decoded);
  EXPECT_EQ(record(id), want.b);
}

TEST_F(Codec, OverlapMarkKeptThroughEditsAndBothRecordKinds) {
  // As the glyf reader stores a marked glyph: its first flag byte as read, 0x41.
  Rec marked;
  marked.u8(1).le16(3).u8(0x41).u8(0x01).u8(0x01);
  for (std::int32_t v : {0, 0, 100, 0, 100, 100}) marked.le32(v);
  const std::uint32_t id = add(marked.b, 1, 0, 0, 3);
  const std::uint32_t plain = addsimple({{{1, 0, 0}, {1, 10, 0}, {1, 10, 10}}});
  view(id);
  EXPECT_TRUE(outline.overlap);
  ASSERT_TRUE(commit(outline, id));
  EXPECT_EQ(record(id), marked.b);  // viewing keeps the record as read

  // An edit encodes the record again: the first entry and the directory entry carry the mark.
  view(id);
  outline.pt[2].x = 120;
  outline.modified = true;
  ASSERT_TRUE(commit(outline, id));
  Bytes b = record(id);
  ASSERT_GT(b.size(), 5u);
  EXPECT_EQ(b[3], 0x41);
  EXPECT_EQ(b[4], 0x01);
  EXPECT_EQ(glyphentry(id).glyphflags & glyphoverlap, glyphoverlap);

  // As cubic curves (a kind-7 record has no flag bytes: the entry holds the mark) and back.
  view(id);
  outline.pscurves = true;
  outline.modified = true;
  ASSERT_TRUE(commit(outline, id));
  EXPECT_EQ(record(id)[0], 7);
  view(id);
  EXPECT_TRUE(outline.overlap);
  ASSERT_TRUE(toquadratic(outline));
  EXPECT_TRUE(outline.overlap);
  ASSERT_TRUE(commit(outline, id));
  b = record(id);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[3], 0x41);
  view(id);
  EXPECT_TRUE(outline.overlap);

  // A glyph without the mark gains none; a composite stored in a marked glyph's place loses it.
  view(plain);
  EXPECT_FALSE(outline.overlap);
  outline.pt[2].x = 11;
  outline.modified = true;
  ASSERT_TRUE(commit(outline, plain));
  EXPECT_EQ(record(plain)[3], 0x01);
  EXPECT_EQ(glyphentry(plain).glyphflags, 0u);
  view(id);
  clearcontours(outline);
  outline.ncomponents = 1;
  outline.comp[1] = component(compxy, std::uint16_t(plain), 0, 0);
  outline.modified = true;
  ASSERT_TRUE(commit(outline, id));
  EXPECT_EQ(glyphentry(id).glyphflags, 0u);
  view(id);
  EXPECT_FALSE(outline.overlap);
}

class CodecSpilled : public Codec {
 protected:
  void SetUp() override {
    resetallstate();
    ui::headless::reset();
    setstorethresholdfortests(8);  // every record but the first bytes lives in the overflow file
    ASSERT_TRUE(initglyphstore(tree.path()));
  }
};

TEST_F(CodecSpilled, FailedResizeLeavesEverythingAsItWas) {
  std::uint32_t id = addsimple({{{1, 0, 0}, {1, 10, 0}, {1, 10, 10}}}, {7, 7});
  addsimple({{{1, 5, 5}, {1, 6, 6}}});
  hmtx.hmetrics[id].advanceWidth = 300;
  hmtx.hmetrics[id].lsb = 0;
  monoadvance = 77;
  const Bytes before = record(id), next = record(id + 1);
  Tglyphdata entry;
  copybytes(entry, glyphentry(id));

  view(id);
  outline.pt[2].x = 4000;
  addcontour(outline, {{1, 1}, {2, 2}, {3, 1}, {1, 1}});
  outline.advancex = 999;
  outline.modified = true;
  failstorewritefortests(1);
  ui::headless::queueanswer(idOK);
  EXPECT_FALSE(commit(outline, id));
  ASSERT_EQ(ui::headless::messages().size(), 1u);
  EXPECT_EQ(ui::headless::messages()[0].text, "error");
  EXPECT_EQ(ui::headless::messages()[0].caption, "");
  EXPECT_EQ(ui::headless::messages()[0].flags, 0);
  EXPECT_EQ(record(id), before);
  EXPECT_EQ(record(id + 1), next);
  EXPECT_EQ(std::memcmp(&entry, &glyphentry(id), sizeof entry), 0);
  EXPECT_EQ(hmtx.hmetrics[id].advanceWidth.get(), 300);
  EXPECT_EQ(monoadvance, 77);

  // The same store goes through once the file works again.
  EXPECT_TRUE(commit(outline, id));
  EXPECT_EQ(monoadvance, 999 - outline.originx);
  EXPECT_EQ(record(id + 1), next);
}

TEST_F(CodecSpilled, FailedConversionKeepsTheRawRecordAndItsMark) {
  Rec raw;
  raw.u8(0x80).be16(2).u8(0x37).u8(0x37).u8(0x37).u8(1).u8(1).u8(1).u8(2).u8(2).u8(2);
  std::uint32_t id = add(raw.b, 1, 0, 0, 3);
  add(kind1({{{1, 5, 5}, {1, 6, 6}}}), 1, 0, 0, 2);
  glyphentry(id).decoded = 0;
  failstorewritefortests(1);
  ui::headless::queueanswer(idOK);
  EXPECT_FALSE(loadglyph(outline, glyphbuf, id, false));
  ASSERT_EQ(ui::headless::messages().size(), 1u);
  EXPECT_EQ(ui::headless::messages()[0].text, "error");
  EXPECT_EQ(record(id), raw.b);
  EXPECT_EQ(glyphentry(id).decoded, 0);
  EXPECT_EQ(glyphentry(id).recordsize.get(), raw.b.size());
  // The glyph itself still loads; viewing it and storing it keeps the raw record.
  ASSERT_EQ(outline.ncontours, 1);
  EXPECT_EQ(outline.pt[3].x, 3);
  outline.bounds = outlinebounds(outline);
  EXPECT_TRUE(storeglyph(outline, id));
  EXPECT_EQ(record(id), raw.b);
  // Next time the conversion goes through.
  EXPECT_TRUE(loadglyph(outline, glyphbuf, id, false));
  EXPECT_EQ(record(id)[0], 1);
}

TEST_F(Codec, StoringAnotherRecordRemovesItsOwnEmptyContours) {
  std::uint32_t id = addempty();
  addcontour(outline, {{9, 9}});
  addcontour(outline, {{0, 0}, {5, 0}, {5, 5}, {0, 0}});
  addcontour(clipoutline, {{0, 0}, {10, 0}, {10, 10}, {0, 0}});
  addcontour(clipoutline, {{3, 3}});
  clipoutline.modified = true;
  ASSERT_TRUE(commit(clipoutline, id));
  EXPECT_EQ(clipoutline.ncontours, 1);
  EXPECT_EQ(outline.ncontours, 2);  // the edit buffer is not touched
  EXPECT_EQ(record(id), kind1({{{1, 0, 0}, {1, 10, 0}, {1, 10, 10}}}));
}

}  // namespace
