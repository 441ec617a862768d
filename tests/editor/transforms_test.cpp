// Rotate, Stretch, Skew and Stroke through the right-button tool sequence (with a scripted
// dialog in the shell's place), the component matrices of composite glyphs, and the
// F2Dot14 limits.
#include <cmath>
#include <functional>
#include <numbers>

#include "editor/host.h"
#include "editor/transforms.h"
#include "glyphfixture.h"
#include "model/composites_expand.h"
#include "model/messagebox.h"
#include "model/outlinebuild.h"
#include "platform/ui/headless.h"
#include "tools_gesture.h"

namespace {

// The origin, used as the transform centre and as the expected offset in several cases.
constexpr TPoint Z{0, 0};

// The shell's place: the dialog sees transformparams and the centre marker, and answers.
class Dialoghost final : public Tquiethost {
 public:
  // A copy of transformparams from each dialog call, in call order; its size tells how many times
  // the tool opened the dialog.
  std::vector<ttraninfo> seen;
  // The value of showcentre while each dialog was open; the first test checks that it is back to 0
  // once the dialog returns.
  std::vector<std::uint8_t> centreshown;
  // Left empty, the dialog returns without touching transformparams, so apply stays as the tool
  // set it; the first test treats that as Cancel.
  std::function<void(ttraninfo &)> answer;

  // The copy is taken before answer runs, so seen holds what the tool offered, not what the answer
  // wrote back.
  void transformdialog(std::int32_t tool) override {
    seen.push_back(transformparams);
    centreshown.push_back(showcentre);
    EXPECT_EQ(transformparams.tool, tool);
    if (answer) answer(transformparams);
  }
};

// OK with these values (the origin stays as the tool gave it unless set).
std::function<void(ttraninfo &)> ok(double v1, double v2 = 0) {
  // Captures by value, so the closure stays valid after ok returns and can be stored in
  // host.answer.
  return [v1, v2](ttraninfo &p) {
    p.value1 = v1;
    p.value2 = v2;
    p.apply = true;
  };
}

// Glyph IDs of the fixture font.
enum : std::uint16_t {
  base = 1,       // an uneven quadrilateral
  composite = 2,  // base at (100, 50); base turned and halved at (-40, 300)
  glyphcount = 3,
};

// Its points are multiples of 4, so the second component's own matrix places them exactly.
const std::vector<TPoint> basepts{{0, 0}, {200, 0}, {200, 48}, {60, 300}};

// Each test gets a fresh fixture font holding the base and composite glyphs, with the Dialoghost
// installed as editor host.
class Transforms : public ToolGesture {
 protected:
  void SetUp() override {
    ToolGesture::SetUp();
    // The host is a member of the fixture, so TearDown clears the pointer before the fixture and
    // its host go away.
    seteditorhost(&host);
    startfixturefont(tree.path(), glyphcount);
    storesimpleglyph(base, {basepts});
    storecomposite();
  }
  // Static so a loop can store the composite afresh after a previous case committed a transformed
  // version (see the composite test). The matrix words are F2Dot14, where 0x4000 is 1.0.
  static void storecomposite() {
    storecompositeglyph(
        composite, {{base, 100, 50},
                    {base, -40, 300, compxy | comptwobytwo, {0x2000, 0x1000, -0x1000, 0x3000}}});
  }
  void TearDown() override {
    seteditorhost(nullptr);
    ToolGesture::TearDown();
  }
  // After clearundo there is no step, so a single transform later leaves undocount at 1.
  void load(std::uint16_t id) {
    curglyph = id + 1;
    selectglyph(curglyph);
    clearundo();
  }
  // A right press at a font position with the given tool.
  void rightclick(std::int32_t tool, int x, int y) {
    // The press and release happen at the same pixel, so there is no drag and the tool opens its
    // dialog once.
    curtool = tool;
    paint();
    hPanelMouseDown(ui::Mousebutton::right, ui::ssRight, px(x), py(y));
    hPanelMouseUp(ui::Mousebutton::right, 0, px(x), py(y));
  }

  TempTree tree;
  Dialoghost host;
  // Scratch record reused by the composite tests to hold the outline as it was before a transform.
  std::unique_ptr<Tnodes> before = newrecord();
};

// Converts degrees to radians, e.g. 30 gives pi/6.
double rad(double degrees) { return std::numbers::pi / 180 * degrees; }

}  // namespace

TEST_F(Transforms, TheToolAsksItsDialogAboutThePressAndCancelChangesNothing) {
  buildoutline(outline, {{node(0, 0), node(100, 0), node(100, 100), node(0, 0)}}, true);
  // Cleared so the test can show that Cancel leaves the flag alone while an applied transform sets
  // it.
  outline.modified = false;
  // An earlier edit in the history, with a step to redo.
  beginedit();
  // Two edits and one undo leave one step to undo and one to redo, so the test can show that
  // Cancel keeps the redo side too.
  beginedit();
  undoedit();
  keep();
  const int redos = redocount();
  // Rotate, stretch and skew offer the click as origin and show the centre marker; stroke offers
  // (0, 0) and no marker. Stretch starts at 100 and 100 percent, which leaves the shape as it is.
  struct Case {
    std::int32_t tool;
    TPoint origin;
    double v1, v2;
    std::uint8_t centre;
  } cases[] = {
      {toolrotate, {300, 200}, 0, 0, 1},
      {toolstretch, {300, 200}, 100, 100, 1},
      {toolskew, {300, 200}, 0, 0, 1},
      {toolstroke, {0, 0}, 0, 0, 0},
  };
  for (const Case &c : cases) {
    host.seen.clear();
    host.centreshown.clear();
    rightclick(c.tool, 300, 200);
    ASSERT_EQ(host.seen.size(), 1u) << c.tool;
    const ttraninfo &p = host.seen[0];
    EXPECT_FALSE(p.apply);
    EXPECT_EQ(p.originx, c.origin.x) << c.tool;
    EXPECT_EQ(p.originy, c.origin.y) << c.tool;
    EXPECT_EQ(p.value1, c.v1) << c.tool;
    EXPECT_EQ(p.value2, c.v2) << c.tool;
    EXPECT_EQ(host.centreshown[0], c.centre) << c.tool;
    // The centre marker is hidden again once the dialog has returned.
    EXPECT_EQ(showcentre, 0);
    EXPECT_EQ(curtool, c.tool);  // the tool stays
    // Cancel: the outline, its modified flag and both histories as they were.
    clearselection(*saved);
    EXPECT_TRUE(unchanged()) << c.tool;
    EXPECT_FALSE(outline.modified);
    EXPECT_EQ(redocount(), redos);
    // No drag snapshot is left waiting after a Cancel.
    EXPECT_FALSE(pendingundo);
    EXPECT_FALSE(anyselected(outline, 2));
    EXPECT_EQ(nselected, 0);
  }
  // A typed origin moves the centre marker, and the transform turns about it.
  host.answer = [](ttraninfo &p) {
    movetransformcentre(10, 20);
    EXPECT_EQ(downpos, (TPoint{10, 20}));
    p.originx = 10;
    p.originy = 20;
    p.value1 = 180;
    p.apply = true;
  };
  rightclick(toolrotate, 300, 200);
  EXPECT_EQ(at(1, 2), (TPoint{-80, 40}));
  EXPECT_TRUE(outline.modified);
  // One new step after the kept ones, and the new edit empties the redo history.
  EXPECT_EQ(undocount(), savedundo + 1);
  EXPECT_EQ(redocount(), 0);
  undoedit();
  EXPECT_EQ(at(1, 2), (TPoint{100, 0}));
  // Undo restores the modified flag along with the point.
  EXPECT_FALSE(outline.modified);
}

// The first and last nodes both stand at (100, 0) with handles 10 below and above, so the last
// node must move exactly as the first does.
TEST_F(Transforms, RotateStretchAndSkewTheSelectionOrEverything) {
  const std::vector<Contour> shape{{node(100, 0, {0, -10}, {0, 10}), node(100, 100), node(0, 0),
                                    node(100, 0, {0, -10}, {0, 10})}};
  struct Case {
    std::int32_t tool;
    double v1, v2;
    TPoint centre;
    // Skew traced: 85 becomes 80, tan 80 is about 5.671, so point 2 (100, 100) goes to 100 + 100 *
    // 5.671 = 667 and the handle's 10 up gives 57 across. Skew 0 and 45 moves y by -x: (100, 0)
    // goes to (100, -100).
    TPoint p1, out1, p2;  // point 1, its out-handle, point 2 after
    double backv1;        // the first value as the tool leaves it
  } cases[] = {
      // 90 degrees clockwise about (0, 0): (100, 0) goes to (0, -100).
      {toolrotate, 90, 0, Z, {0, -100}, {10, 0}, {100, -100}, 90},
      {toolrotate, -90, 0, Z, {0, 100}, {-10, 0}, {-100, 100}, -90},
      // 200 and 100 percent about (50, 0) double x distances and leave y.
      {toolstretch, 200, 100, {50, 0}, {150, 0}, {0, 10}, {150, 100}, 200},
      {toolstretch, -100, 50, {0, 0}, {-100, 0}, {0, 5}, {-100, 50}, -100},
      // 85 degrees is taken as 80.
      {toolskew, 85, 0, Z, {100, 0}, {57, 10}, {667, 100}, 80},
      {toolskew, 0, 45, Z, {100, -100}, {0, 10}, {100, 0}, 0},
  };
  for (const Case &c : cases) {
    buildoutline(outline, shape, true);
    // Captures c by reference; this is safe here because rightclick runs inside the same loop
    // iteration.
    host.answer = [&c](ttraninfo &p) {
      p.originx = c.centre.x;
      p.originy = c.centre.y;
      ok(c.v1, c.v2)(p);
    };
    rightclick(c.tool, 500, 500);
    EXPECT_EQ(at(1, 1), c.p1) << c.tool << " " << c.v1;
    EXPECT_EQ(outof(1, 1), c.out1) << c.tool << " " << c.v1;
    EXPECT_EQ(at(1, 2), c.p2) << c.tool << " " << c.v1;
    EXPECT_EQ(at(1, 4), c.p1) << c.tool << " " << c.v1;
    // The tool writes the value it actually used back into transformparams, as the 85 to 80 skew
    // case shows.
    EXPECT_EQ(transformparams.value1, c.backv1);
  }
  // With some points selected only they move, their handles turning with them.
  buildoutline(outline, shape, true);
  // Only the twin end nodes, with their control points, are selected, so point 2 stays at (100,
  // 100) while they turn.
  outline.pflag[1] |= pfselected | pfctrlselected;
  outline.pflag[4] |= pfselected | pfctrlselected;
  host.answer = ok(90);
  rightclick(toolrotate, 0, 0);
  EXPECT_EQ(at(1, 1), (TPoint{0, -100}));
  EXPECT_EQ(outof(1, 1), (TPoint{10, 0}));
  EXPECT_EQ(at(1, 2), (TPoint{100, 100}));
  // For 90 degrees the stored matrix has m1 = 1, matching the {cos, sin, -sin, cos} layout of the
  // composite test.
  EXPECT_DOUBLE_EQ(lastmatrix.m1, 1.0);
}

TEST_F(Transforms, TheStrokeToolStrokesTheWholeGlyphOrNothing) {
  buildoutline(outline, {{node(0, 0), node(100, 0)}}, true);
  outline.modified = false;
  keep();
  host.answer = ok(20);
  rightclick(toolstroke, 500, 500);
  // Stroking the open two-point line with width 20 gives a five-entry contour whose first point
  // lies 10, half the width, above (0, 0).
  EXPECT_EQ(outline.ccount[1], 5);
  EXPECT_EQ(at(1, 1), (TPoint{0, 10}));
  EXPECT_TRUE(outline.modified);
  EXPECT_EQ(undocount(), 1);
}

// On a composite glyph the stroke asks first: Cancel changes nothing (no step, nothing modified,
// the stored form still composite); OK decomposes the glyph and strokes it in one step, whose
// Undo gives the composite back.
TEST_F(Transforms, TheStrokeToolAsksBeforeDecomposingAComposite) {
  load(composite);
  ASSERT_EQ(outline.ncomponents, 2);
  const int contours = outline.ncontours;
  // A local record that shadows the fixture's member.
  std::unique_ptr<Tnodes> before = newrecord();
  copynodes(*before, outline);
  outline.modified = false;
  keep();
  host.answer = ok(20);
  // The queued answer is used by the message box the stroke shows before it decomposes.
  ui::headless::queueanswer(idCancel);
  rightclick(toolstroke, 500, 500);
  ASSERT_EQ(ui::headless::messages().size(), 1u);
  EXPECT_EQ(ui::headless::messages()[0].text, "Decompose composite glyph?");
  clearselection(*saved);
  EXPECT_TRUE(unchanged());
  EXPECT_FALSE(outline.modified);
  // glyphbuf still has both components, so the stored form of the glyph is still composite.
  EXPECT_EQ(glyphbuf.ncomponents, 2);
  ui::headless::queueanswer(idOK);
  rightclick(toolstroke, 500, 500);
  EXPECT_EQ(ui::headless::messages().size(), 2u);
  EXPECT_EQ(outline.ncomponents, 0);
  EXPECT_EQ(glyphbuf.ncomponents, 0);
  EXPECT_EQ(outline.ncontours, contours);
  EXPECT_NE(at(1, 1), before->pt[before->cstart[1]]);
  EXPECT_TRUE(outline.modified);
  EXPECT_EQ(undocount(), 1);
  // Decomposition and stroke form one step, so a single undo brings both components back.
  undoedit();
  EXPECT_EQ(outline.ncomponents, 2);
}

TEST_F(Transforms, AResultPastTheCoordinateRangeIsRefusedAndChangesNothing) {
  // Stretch, rotate and stroke a glyph whose right side stands at 20,000.
  struct Case {
    std::int32_t tool;
    double v1, v2;
  } cases[] = {{toolstretch, 200, 100}, {toolrotate, 45, 0}, {toolstroke, -30000, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.tool);
    buildoutline(outline, {{node(0, 0), node(20000, 0), node(20000, 32700), node(0, 0)}}, true);
    outline.modified = false;
    keep();
    const std::size_t shown = ui::headless::messages().size();
    // Dismisses the out-of-range message the refused transform shows.
    ui::headless::queueanswer(idOK);
    host.answer = [&c](ttraninfo &p) {
      p.originx = p.originy = 0;
      ok(c.v1, c.v2)(p);
    };
    rightclick(c.tool, 0, 0);
    clearselection(*saved);
    EXPECT_TRUE(unchanged());
    EXPECT_FALSE(outline.modified);
    ASSERT_EQ(ui::headless::messages().size(), shown + 1);
    EXPECT_EQ(ui::headless::messages().back().text, outofrangemessage);
  }
  // Within the range the same stretch is done.
  buildoutline(outline, {{node(0, 0), node(10000, 0), node(10000, 100), node(0, 0)}}, true);
  keep();
  host.answer = [](ttraninfo &p) {
    p.originx = p.originy = 0;
    ok(200, 100)(p);
  };
  rightclick(toolstretch, 0, 0);
  EXPECT_EQ(at(1, 2), (TPoint{20000, 0}));
  EXPECT_EQ(undocount(), savedundo + 1);
}

TEST_F(Transforms, ATransformedCompositeReexpandsIntoItsContoursTransformedDirectly) {
  // The click position; the dialog leaves the origin as the tool set it, so transforms turn about
  // this point.
  const TPoint c{250, 120};
  struct Case {
    std::int32_t tool;
    double v1, v2;
    Ttrans m;
  } cases[] = {
      {toolrotate,
       30,
       0,
       {std::cos(rad(30)), std::sin(rad(30)), -std::sin(rad(30)), std::cos(rad(30))}},
      {toolrotate,
       -135,
       0,
       {std::cos(rad(-135)), std::sin(rad(-135)), -std::sin(rad(-135)), std::cos(rad(-135))}},
      {toolstretch, 150, 70, {1.5, 0, 0, 0.7}},
      {toolstretch, -100, 180, {-1, 0, 0, 1.8}},
      {toolskew, 20, 10, {1, std::tan(rad(20)), -std::tan(rad(10)), 1}},
  };
  for (const Case &k : cases) {
    // Stored again each case because commitglyph below saved the transformed composite.
    storecomposite();
    load(composite);
    copynodes(*before, outline);
    host.answer = ok(k.v1, k.v2);
    rightclick(k.tool, c.x, c.y);
    ASSERT_EQ(outline.ncomponents, 2) << k.tool << " " << k.v1;
    ASSERT_EQ(outline.ncontours, before->ncontours);
    // Component matrices and offsets are rounded to whole words, so each point may differ by 1
    // unit from the original point transformed directly.
    for (int i = 1; i <= lastslot(*before); ++i) {
      const TPoint direct = transformpoint(before->pt[i], k.m, c);
      EXPECT_LE(std::abs(outline.pt[i].x - direct.x), 1) << k.tool << " " << k.v1 << " slot " << i;
      EXPECT_LE(std::abs(outline.pt[i].y - direct.y), 1) << k.tool << " " << k.v1 << " slot " << i;
    }
    // Whatever form a component had, it comes out as an offset plus a two-by-two matrix.
    constexpr std::uint16_t forms = compxy | compscale | compxyscale | comptwobytwo;
    for (int n = 1; n <= 2; ++n)
      EXPECT_EQ(outline.comp[n].flags.get() & forms, compxy | comptwobytwo);
    // Committed and loaded again, the glyph is the same.
    commitglyph(curglyph);
    copynodes(*before, outline);
    selectglyph(curglyph);
    EXPECT_TRUE(samepoint(outline.pt[3], before->pt[3]));
  }
}

TEST_F(Transforms, AComponentTheTransformCannotKeepOffersToDecompose) {
  // 300 percent asks whatever the components' matrices are: 3.0 is beyond F2Dot14.
  for (int answer : {idNo, idYes}) {
    load(composite);
    outline.modified = false;
    keep();
    ui::headless::queueanswer(answer);
    host.answer = ok(300, 100);
    rightclick(toolstretch, 0, 0);
    ASSERT_FALSE(ui::headless::messages().empty());
    const ui::headless::Shownmessage &m = ui::headless::messages().back();
    EXPECT_EQ(m.text,
              "Cannot transform composite glyphs to this extent.\n\rDecompose glyph? Press No to "
              "cancel.");
    EXPECT_EQ(m.caption, "Warning");
    EXPECT_EQ(m.flags, mbYesNo | mbIconQuestion);
    if (answer == idNo) {
      clearselection(*saved);
      EXPECT_TRUE(unchanged());
      EXPECT_FALSE(outline.modified);
      continue;
    }
    // Yes: the transformed contours are the glyph now.
    EXPECT_EQ(outline.ncomponents, 0);
    // Component 1 sits at (100, 50), so base point 2 (200, 0) is at (300, 50), and tripling x
    // about (0, 0) gives (900, 50).
    EXPECT_EQ(at(1, 2), (TPoint{3 * (200 + 100), 50}));
    for (int k = 1; k <= outline.ncontours; ++k) EXPECT_EQ(outline.cword[k], 0);
    EXPECT_TRUE(outline.modified);
    EXPECT_EQ(undocount(), 1);
    // Once committed and reloaded, the glyph stays decomposed.
    commitglyph(curglyph);
    selectglyph(curglyph);
    EXPECT_EQ(outline.ncomponents, 0);
    EXPECT_EQ(at(1, 2), (TPoint{900, 50}));
  }
}

TEST_F(Transforms, ComponentMatricesAndTheirLimits) {
  auto comp = [](std::uint16_t flags, std::int16_t dx, std::int16_t dy,
                 std::array<std::int16_t, 4> w) {
    TNcomp c{};
    c.flags = flags;
    c.dx = dx;
    c.dy = dy;
    c.xscale = w[0];
    c.scale10 = w[1];
    c.scale01 = w[2];
    c.yscale = w[3];
    return c;
  };
  const Ttrans stretch2{2, 0, 0, 2}, turn90{0, 1, -1, 0};
  struct Case {
    const char *what;
    TNcomp in;
    Ttrans m;
    TPoint centre;
    bool ok;
    std::uint16_t flags;
    TPoint offset;
    std::array<std::int16_t, 4> words;
  } cases[] = {
      {"an offset at (0, 0) stays an offset",
       comp(compxy, 0, 0, {0, 0, 0, 0}),
       turn90,
       Z,
       true,
       compxy | comptwobytwo,
       Z,
       {0, 0x4000, -0x4000, 0}},
      {"a half scale stretched by 200 percent",
       comp(compxy | compscale, 10, 20, {0x2000, 0, 0, 0x2000}),
       stretch2,
       Z,
       true,
       compxy | comptwobytwo,
       {20, 40},
       {0x4000, 0, 0, 0x4000}},
      {"x and y scales turned, the offset about the centre",
       comp(compxy | compxyscale | compoverlap | compscaledoffset, 110, 0, {0x2000, 0, 0, 0x6000}),
       turn90,
       {100, 0},
       true,
       compxy | comptwobytwo | compoverlap,
       {100, -10},
       {0, 0x6000, -0x2000, 0}},
      {"point numbers stay, turned about (0, 0)",
       comp(compscale, 3, 7, {0x4000, 0, 0, 0x4000}),
       turn90,
       {500, 500},
       true,
       comptwobytwo,
       {3, 7},
       {0, 0x4000, -0x4000, 0}},
      {"2.0 is no F2Dot14 value",
       comp(compxy, 0, 0, {0x4000, 0, 0, 0x4000}),
       stretch2,
       Z,
       false,
       compxy,
       Z,
       {0x4000, 0, 0, 0x4000}},
      {"nor 1.99998",
       comp(compxy | compscale, 0, 0, {0x4000, 0, 0, 0x4000}),
       {1.99998, 0, 0, 1},
       Z,
       false,
       compxy | compscale,
       Z,
       {0x4000, 0, 0, 0x4000}},
      {"-2.0 is",
       comp(compxy, 0, 0, {0x4000, 0, 0, 0x4000}),
       {-2, 0, 0, 1},
       Z,
       true,
       compxy | comptwobytwo,
       Z,
       {-0x8000, 0, 0, 0x4000}},
      {"a transform beyond 2.0 is refused however small the product",
       comp(compxy | compscale, 0, 0, {0x1000, 0, 0, 0x1000}),
       {3, 0, 0, 1},
       Z,
       false,
       compxy | compscale,
       Z,
       {0x1000, 0, 0, 0x1000}},
  };
  for (const Case &c : cases) {
    outline.ncomponents = 1;
    outline.comp[1] = c.in;
    // Case 3 traced: the offset (110, 0) is 10 right of centre (100, 0); turn90 makes that 10
    // down, giving (100, -10). Scales 0.5 and 1.5 turn into the off-diagonal words 0x6000 and
    // -0x2000, compscaledoffset is dropped and compoverlap kept.
    EXPECT_EQ(transformcomponent(outline, 1, c.m, c.centre), c.ok) << c.what;
    const TNcomp &r = outline.comp[1];
    EXPECT_EQ(r.flags.get(), c.flags) << c.what;
    EXPECT_EQ(r.dx.get(), c.offset.x) << c.what;
    EXPECT_EQ(r.dy.get(), c.offset.y) << c.what;
    EXPECT_EQ((std::array<std::int16_t, 4>{r.xscale.get(), r.scale10.get(), r.scale01.get(),
                                           r.yscale.get()}),
              c.words)
        << c.what;
  }
  // Entries beyond plus or minus 2 are pulled to the limit and the call reports a change; a second
  // call finds nothing to change.
  Ttrans m{2.5, -2.0, 2.0, -3};
  EXPECT_TRUE(clampmatrix(m));
  EXPECT_EQ(m.m0, 2.0);
  EXPECT_EQ(m.m3, -2.0);
  EXPECT_FALSE(clampmatrix(m));
  // Row by column: 1*5 + 2*7 = 19, 1*6 + 2*8 = 22, 3*5 + 4*7 = 43 and 3*6 + 4*8 = 50.
  const Ttrans p = matrixproduct({1, 2, 3, 4}, {5, 6, 7, 8});
  EXPECT_EQ(p.m0, 19);
  EXPECT_EQ(p.m1, 22);
  EXPECT_EQ(p.m2, 43);
  EXPECT_EQ(p.m3, 50);
}

TEST_F(Transforms, ACompositeTransformKeepsTheSelectionAsItWas) {
  load(composite);
  // The second component's contour selected, the first not.
  outline.compflag[2] = 1;
  // Marks the points of the flagged component selected and counts them.
  nselected = static_cast<std::uint16_t>(selectcomponents(outline));
  copynodes(lastoutline, outline);
  copynodes(*before, outline);
  const Ttrans m{0.5, 0, 0, 0.5};
  // The points are transformed from lastoutline first; transformcomposite then brings the
  // component records into line with them.
  transformoutline(lastoutline, outline, m, Z);
  ASSERT_EQ(transformcomposite(outline, glyphbuf, curglyph, lastoutline, m, Z),
            Tcompositetransform::transformed);
  EXPECT_EQ(outline.compflag[1], 0);
  EXPECT_EQ(outline.compflag[2], 1);
  for (int i = 1; i <= lastslot(outline); ++i) EXPECT_EQ(outline.pflag[i], before->pflag[i]) << i;
  // Only the selected component took the transform.
  EXPECT_EQ(outline.comp[1].dx.get(), 100);
  // Halving the second component's offset (-40, 300) about (0, 0) gives (-20, 150), while the
  // unselected first component stays at 100.
  EXPECT_EQ(outline.comp[2].dx.get(), -20);
  EXPECT_EQ(outline.comp[2].dy.get(), 150);
}
