// The glyph view's commands with a scripted host in the shell's place: the zone strip's rows and
// the zone commands, the arrow-key nudges, Delete following the current point, Select contour,
// Touch-up, the point properties and Move dialogs' results applied, and the double click on the
// background picture.
#include <functional>
#include <string>
#include <vector>

#include "editor/background.h"
#include "editor/host.h"
#include "editor/nodekinds.h"
#include "editor/toolstate.h"
#include "editor/touchup.h"
#include "editor/viewcommands.h"
#include "glyphfixture.h"
#include "model/messagebox.h"
#include "model/outlinebuild.h"
#include "model/tables.h"
#include "platform/ui/headless.h"
#include "tools_gesture.h"

using ui::headless::messages;

namespace {

// The shell's place: each dialog answers through its script (none: as Cancel would).
class Viewhost final : public Tquiethost {
 public:
  std::function<void()> pointanswer, moveanswer, alignanswer;
  std::vector<std::string> calls;

  void pointdialog() override {
    calls.push_back("point dialog");
    EXPECT_EQ(panelmode, 1);
    if (pointanswer) pointanswer();
  }
  void movedialog() override {
    calls.push_back("move dialog");
    if (moveanswer) moveanswer();
  }
  void aligndialog() override {
    calls.push_back("align dialog");
    if (alignanswer)
      alignanswer();
    else
      Tquiethost::aligndialog();
  }
  void pointpopup() override { calls.push_back("point pop-up"); }
  void zonepopup(const Tzonemenu &) override { calls.push_back("zone pop-up"); }
};

tbluevalue &zoneset() { return psprivate.zones[zoneEditor]; }

void setzones(const std::vector<std::pair<std::int16_t, std::int16_t>> &edges) {
  zoneset() = tbluevalue{};
  zoneset().count = std::int16_t(edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    zoneset().upper[i + 1] = edges[i].first;
    zoneset().lower[i + 1] = edges[i].second;
  }
}

std::vector<std::pair<std::int16_t, std::int16_t>> storedzones() {
  std::vector<std::pair<std::int16_t, std::int16_t>> z;
  for (int i = 1; i <= zoneset().count; ++i)
    z.emplace_back(zoneset().upper[std::size_t(i)], zoneset().lower[std::size_t(i)]);
  return z;
}

using Zones = std::vector<std::pair<std::int16_t, std::int16_t>>;

class ViewCommands : public ToolGesture {
 protected:
  void SetUp() override {
    ToolGesture::SetUp();
    seteditorhost(&host);
  }
  void TearDown() override {
    seteditorhost(nullptr);
    ToolGesture::TearDown();
  }
  static void current(int c, int n) {
    curcontour = std::uint16_t(c);
    curpoint = std::uint16_t(n);
  }
  static void select(int c, std::initializer_list<int> points, std::uint8_t bits = pfselection) {
    for (int n : points) outline.pflag[pointindex(outline, c, n)] |= bits;
    nselected = std::uint16_t(nselected + points.size());
  }
  // Every point of contour c, an open contour's last one included.
  static std::vector<TPoint> positions(int c) {
    std::vector<TPoint> v;
    for (int n = 1; n <= countof(outline, c); ++n) v.push_back(at(c, n));
    return v;
  }
  Viewhost host;
};

}  // namespace

TEST_F(ViewCommands, TheZoneStripFindsTheZoneUnderARowAndEnablesTheItems) {
  // One pixel per unit, font y 0 at pixel row 1000: zone 1 covers rows 1000 to 1015, zone 2 lies
  // on one row (500) and is hit from 3 rows above to 1 below, zones 3 and 4 overlap on screen.
  setzones({{0, -15}, {500, 500}, {700, 690}, {705, 695}});
  const struct {
    int y, zone;
    bool add, edit, remove, removeall;
  } cases[] = {
      {1000, 1, false, true, true, false}, {1015, 1, false, true, true, false},
      {1016, 0, true, false, false, true}, {497, 2, false, true, true, true},
      {496, 0, true, false, false, true},  {501, 2, false, true, true, true},
      {502, 0, true, false, false, true},  {302, 4, false, true, true, true},
      {308, 3, false, true, true, true},
  };
  for (const auto &c : cases) {
    Tzonemenu m = zonemenustate(c.y);
    EXPECT_EQ(m.zone, c.zone) << c.y;
    EXPECT_EQ(zoneunderclick, c.zone) << c.y;
    EXPECT_EQ(m.add, c.add) << c.y;
    EXPECT_EQ(m.edit, c.edit) << c.y;
    EXPECT_EQ(m.remove, c.remove) << c.y;
    EXPECT_EQ(m.removeall, c.removeall) << c.y;
  }
  // A stored count above 12 stands for 12, as in the paint: zone 13 is never hit.
  setzones({{0, -15}});
  zoneset().count = 15;
  zoneset().upper[13] = 300;
  zoneset().lower[13] = 290;
  EXPECT_EQ(zonemenustate(705).zone, 0);
  setzones({});
  EXPECT_FALSE(zonemenustate(500).removeall);
  // The right button in the strip (zones shown) opens the zone pop-up.
  showzones = 1;
  hPanelMouseDown(ui::Mousebutton::right, ui::ssRight, 995, 500);
  EXPECT_EQ(host.calls, std::vector<std::string>{"zone pop-up"});
}

TEST_F(ViewCommands, ZonesOverlapWhenTheyShareAnyRowTouchingIncluded) {
  setzones({{0, -15}, {500, 480}});
  const struct {
    std::int16_t e1, e2;
    int skip;
    bool overlaps;
  } cases[] = {
      {-15, -30, 0, true}, {-16, -30, 0, false}, {10, 1, 0, false},   {0, 5, 0, true},
      {5, 0, 0, true},     {490, 485, 0, true},  {600, 400, 0, true}, {490, 485, 2, false},
      {-20, 600, 0, true}, {479, 470, 0, false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(zonesoverlap(c.e1, c.e2, c.skip), c.overlaps) << c.e1 << " " << c.e2 << " " << c.skip;
  setzones({});
  EXPECT_FALSE(zonesoverlap(0, 0, 0));
}

TEST_F(ViewCommands, TheZoneCommandsAddEditAndDelete) {
  auto answer = [&](std::int16_t top, std::int16_t bottom) {
    host.alignanswer = [top, bottom] {
      alignzonestate[1] = top;
      alignzonestate[2] = bottom;
    };
  };
  setzones({{0, -15}});
  // Add: the dialog sees the next number and edges 0, 0; the larger edge is stored first.
  std::vector<std::int16_t> seen;
  host.alignanswer = [&] {
    seen.assign(alignzonestate, alignzonestate + 3);
    alignzonestate[1] = 480;
    alignzonestate[2] = 500;
  };
  zoneadd();
  EXPECT_EQ(seen, (std::vector<std::int16_t>{2, 0, 0}));
  EXPECT_EQ(storedzones(), (Zones{{0, -15}, {500, 480}}));
  // Touching zone 1 is an overlap; Cancel adds nothing.
  answer(-30, -15);
  ui::headless::queueanswer(idOK);
  zoneadd();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "Alignment zones overlap.");
  EXPECT_EQ(messages()[0].caption, "Error");
  host.alignanswer = nullptr;
  zoneadd();
  EXPECT_EQ(storedzones(), (Zones{{0, -15}, {500, 480}}));
  // Edit: zone 2 may move within its own rows but not onto zone 1.
  zonemenustate(1000 - 490);
  answer(470, 510);
  zoneedit();
  EXPECT_EQ(storedzones(), (Zones{{0, -15}, {510, 470}}));
  answer(0, 10);
  ui::headless::queueanswer(idOK);
  zoneedit();
  EXPECT_EQ(storedzones(), (Zones{{0, -15}, {510, 470}}));
  // Twelve zones: the thirteenth is refused before the dialog opens.
  Zones twelve;
  for (int i = 0; i < 12; ++i)
    twelve.emplace_back(std::int16_t(100 * i + 10), std::int16_t(100 * i));
  setzones(twelve);
  host.calls.clear();
  ui::headless::queueanswer(idOK);
  zoneadd();
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(messages().back().text, "Too many alignment zones.");
  // A stored count above 12 counts as 12 too.
  zoneset().count = 15;
  ui::headless::queueanswer(idOK);
  zoneadd();
  EXPECT_EQ(messages().back().text, "Too many alignment zones.");
  EXPECT_EQ(zoneset().count, 15);
}

TEST_F(ViewCommands, DeletingAZoneKeepsTheBaselineZone) {
  const Zones three{{0, -15}, {500, 480}, {700, 690}};
  setzones(three);
  // Zone 1 is asked about and stays.
  zonemenustate(1005);
  ui::headless::queueanswer(idYes);
  zonedelete();
  EXPECT_EQ(messages().back().text, "Delete zone?");
  EXPECT_EQ(messages().back().caption, "Delete zone");
  EXPECT_EQ(storedzones(), three);
  // No keeps zone 2; Yes takes it out and zone 3 moves down.
  zonemenustate(1000 - 490);
  ui::headless::queueanswer(idNo);
  zonedelete();
  EXPECT_EQ(storedzones(), three);
  zonemenustate(1000 - 490);
  ui::headless::queueanswer(idYes);
  zonedelete();
  EXPECT_EQ(storedzones(), (Zones{{0, -15}, {700, 690}}));
  EXPECT_EQ(zoneset().upper[3], 0);
  // Delete all asks, and empties both edge lists.
  ui::headless::queueanswer(idYes);
  zonedeleteall();
  EXPECT_EQ(messages().back().text, "Delete all alignment zones?");
  EXPECT_EQ(zoneset().count, 0);
  EXPECT_EQ(zoneset().upper[1], 0);
  EXPECT_EQ(zoneset().lower[2], 0);
}

TEST_F(ViewCommands, ArrowNudgesAreOneUndoStepUntilTheNextPress) {
  buildoutline(outline, {{node(100, 100), node(200, 100), node(200, 200), node(100, 100)}}, true);
  select(1, {2, 3});
  EXPECT_TRUE(moveselection(10, 0));
  EXPECT_TRUE(moveselection(10, 0));
  EXPECT_TRUE(moveselection(0, -5));
  EXPECT_EQ(undocount(), 1);
  EXPECT_EQ(at(1, 2), (TPoint{220, 95}));
  EXPECT_EQ(at(1, 3), (TPoint{220, 195}));
  EXPECT_EQ(at(1, 1), (TPoint{100, 100}));
  EXPECT_TRUE(outline.modified);
  // A press in the view starts a new series.
  click(900, 900);
  select(1, {2});
  EXPECT_TRUE(moveselection(1, 1));
  EXPECT_EQ(undocount(), 2);
  undoedit();
  undoedit();
  EXPECT_EQ(at(1, 2), (TPoint{200, 100}));
  // Without a selection the current point moves; point 1 of a closed contour takes the closing
  // point along.
  clearselection(outline);
  nselected = 0;
  current(1, 1);
  nudging = 0;
  EXPECT_TRUE(moveselection(-3, 4));
  EXPECT_EQ(at(1, 1), (TPoint{97, 104}));
  EXPECT_EQ(at(1, 4), (TPoint{97, 104}));
  // Nothing to move: the key is left alone.
  current(0, 0);
  EXPECT_FALSE(moveselection(1, 0));
}

TEST_F(ViewCommands, NudgingAControlPointInTrueTypePointsMode) {
  pointmode = 2;
  buildoutline(outline, {{node(0, 0), Pt{100, 0, pfnode | pfctrl, {}, {}, {150, 50}},
                          node(200, 100), node(0, 0)}});
  updateoutline(outline);
  current(1, 2);
  curisnode = 0;
  EXPECT_TRUE(moveselection(0, 10));
  EXPECT_EQ(outline.pt4[pointindex(outline, 1, 2)], (TPoint{150, 60}));
  EXPECT_EQ(at(1, 2), (TPoint{100, 0}));
  // The cubic handles follow the control point.
  EXPECT_EQ(outof(1, 2), (TPoint{33, 40}));
}

TEST_F(ViewCommands, DeleteFollowsTheCurrentPointThroughTheSelection) {
  // An open contour of six points, points 3 and 4 selected; the current point before, inside
  // and after the selection.
  const Contour six{node(0, 0), node(10, 0), node(20, 0), node(30, 0), node(40, 0), node(50, 0)};
  const struct {
    int current;
    std::vector<int> left;  // x of the points left, over 10
  } cases[] = {
      {0, {0, 1, 4, 5}},
      {2, {0, 4, 5}},     // point 2 goes after the selection
      {3, {0, 1, 4, 5}},  // went with the selection: nothing more
      {5, {0, 1, 5}},     // point 5 is point 3 now: that one goes
  };
  for (const auto &c : cases) {
    buildoutline(outline, {six}, true);
    clearundo();
    nselected = 0;
    select(1, {3, 4});
    current(c.current ? 1 : 0, c.current);
    ui::headless::queueanswer(idOK);
    deletepoints();
    std::vector<int> left;
    for (TPoint p : positions(1)) left.push_back(p.x / 10);
    EXPECT_EQ(left, c.left) << c.current;
    EXPECT_EQ(nselected, 0) << c.current;
    EXPECT_EQ(messages().back().text, "Delete all selected points?");
    EXPECT_EQ(messages().back().caption, "Delete");
    EXPECT_TRUE(outlineok(outline)) << c.current;
  }
  // Without a selection the current point goes without a question; Cancel changes nothing.
  buildoutline(outline, {six}, true);
  current(1, 6);
  const std::size_t asked = messages().size();
  deletepoints();
  EXPECT_EQ(messages().size(), asked);
  EXPECT_EQ(positions(1).size(), 5u);
  EXPECT_EQ(curpoint, 5);
  select(1, {1});
  keep();
  ui::headless::queueanswer(idCancel);
  deletepoints();
  EXPECT_TRUE(unchanged());
  EXPECT_EQ(curpoint, 5);
}

TEST_F(ViewCommands, DeleteInTrueTypePointsModeTakesSelectedNodesAndControlPoints) {
  pointmode = 2;
  // A closed contour: nodes at (0,0), (100,0), (100,100), (0,100); the first two carry control
  // points below and to the right.
  auto quad = [] {
    buildoutline(outline, {{Pt{0, 0, pfnode | pfctrl, {}, {}, {50, -50}},
                            Pt{100, 0, pfnode | pfctrl, {}, {}, {150, 50}}, node(100, 100),
                            node(0, 100), node(0, 0)}});
    updateoutline(outline);
    nselected = 0;
  };
  auto ctrls = [] {
    std::vector<TPoint> c;
    for (const Tttpoint &p : ttpoints(outline, 1))
      if (!p.on) c.push_back(TPoint{p.x, p.y});
    return c;
  };
  // The control point of point 2 only.
  quad();
  select(1, {2}, pfctrlselected);
  ui::headless::queueanswer(idOK);
  deletepoints();
  EXPECT_EQ(ctrls(), (std::vector<TPoint>{{50, -50}}));
  EXPECT_EQ(positions(1).size(), 5u);
  // Node 3 with the control point of node 2 (before it).
  quad();
  select(1, {3}, pfselected);
  select(1, {2}, pfctrlselected);
  ui::headless::queueanswer(idOK);
  deletepoints();
  EXPECT_EQ(positions(1), (std::vector<TPoint>{{0, 0}, {100, 0}, {0, 100}, {0, 0}}));
  EXPECT_EQ(ctrls(), (std::vector<TPoint>{{50, -50}}));
  EXPECT_TRUE(outlineok(outline));
}

TEST_F(ViewCommands, SelectContourSelectsWithoutMarkingTheGlyphModified) {
  buildoutline(outline, {{node(0, 0), node(10, 0), node(0, 0)}, {node(50, 50), node(60, 50)}},
               true);
  outline.modified = false;
  current(2, 1);
  selectcurrentcontour();
  EXPECT_FALSE(outline.modified);
  EXPECT_EQ(nselected, 2);
  EXPECT_EQ(curpoint, 0);
  EXPECT_TRUE(contourselected(outline, 2, selpoints));
  EXPECT_FALSE(contourselected(outline, 1, selpoints));
  // Without a current point: nothing.
  clearselection(outline);
  selectcurrentcontour();
  EXPECT_FALSE(anyselected(outline, selpoints));
}

TEST_F(ViewCommands, SelectPointsInRectTakesThePointsStrictlyInside) {
  buildoutline(outline, {{node(0, 0), node(10, 10), node(20, 20), node(30, 30)}}, true);
  selectpointsinrect(outline, 20, 20, 0, 0);
  std::vector<std::uint8_t> bits;
  for (int n = 1; n <= 4; ++n) bits.push_back(flagof(1, n) & pfselection);
  EXPECT_EQ(bits, (std::vector<std::uint8_t>{0, pfselection, 0, 0}));
}

TEST_F(ViewCommands, TouchUpTellsWhatItCannotDoAndTakesOneStepWhenItChangesTheGlyph) {
  buildoutline(outline, {{node(0, 0), node(100, 0), node(100, 100), node(0, 0)}}, true);
  outline.modified = false;
  // Nothing selected: told, the glyph left alone.
  ui::headless::queueanswer(idOK);
  touchupcommand(touchupsmooth);
  EXPECT_EQ(messages().back().text, "No points selected.");
  EXPECT_EQ(messages().back().caption, "Error");
  EXPECT_FALSE(outline.modified);
  EXPECT_EQ(undocount(), 0);
  // Smoothing the corner between its selected neighbours: one step, the selection gone.
  select(1, {1, 2, 3});
  touchupcommand(touchupsmooth);
  EXPECT_TRUE(outline.modified);
  EXPECT_EQ(undocount(), 1);
  EXPECT_FALSE(iszero(outof(1, 2)));
  EXPECT_EQ(nselected, 0);
  EXPECT_FALSE(anyselected(outline, selpointsandctrl));
  // Connect that finds nothing near changes nothing.
  outline.modified = false;
  select(1, {1});
  touchupcommand(touchupconnect);
  EXPECT_FALSE(outline.modified);
  EXPECT_EQ(undocount(), 1);
}

TEST_F(ViewCommands, TouchUpRefusesAHandlePastTheCoordinateRange) {
  // Smoothing the corner (x, 0) gives it handles of thousands of units toward its neighbours.
  const struct {
    TPoint a, b, c;
    bool refused;
  } cases[] = {
      {{0, 0}, {32700, 0}, {32700, 30000}, true},
      {{0, 0}, {-32700, 0}, {-32700, -30000}, true},
      {{0, 0}, {0, 32700}, {30000, 32700}, true},
      {{0, 0}, {20000, 0}, {20000, 20000}, false},
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(std::to_string(k.b.x) + "," + std::to_string(k.b.y));
    clearundo();
    buildoutline(outline,
                 {{node(k.a.x, k.a.y), node(k.b.x, k.b.y), node(k.c.x, k.c.y), node(k.a.x, k.a.y)}},
                 true);
    outline.modified = false;
    select(1, {1, 2, 3});
    current(1, 2);
    const std::size_t shown = messages().size();
    if (k.refused) ui::headless::queueanswer(idOK);
    touchupcommand(touchupsmooth);
    EXPECT_EQ(outline.modified, !k.refused);
    EXPECT_EQ(undocount(), k.refused ? 0 : 1);
    EXPECT_EQ(iszero(outof(1, 2)) && iszero(inof(1, 2)), k.refused);
    EXPECT_TRUE(outlinefits(outline));
    if (k.refused) {
      ASSERT_EQ(messages().size(), shown + 1);
      EXPECT_EQ(messages().back().text, outofrangemessage);
      // The selection and the current point stay for another try.
      EXPECT_TRUE(anyselected(outline, selpointsandctrl));
      EXPECT_EQ(curpoint, 2);
    }
  }
}

TEST_F(ViewCommands, TouchUpConnectsEndsWithinTheZoomsTolerance) {
  const struct {
    double zoom;
    int tolerance;
  } tolerances[] = {{2, 6}, {0.5, 18}, {1, 10}, {4, 4}};
  for (const auto &t : tolerances) {
    zoom = t.zoom;
    EXPECT_EQ(touchuptolerance(), t.tolerance) << t.zoom;
  }
  // Two open contours whose ends are 5 units apart: joined at zoom 2 (6 units), not at zoom 4.
  for (double z : {2.0, 4.0}) {
    zoom = z;
    buildoutline(outline, {{node(0, 0), node(100, 0)}, {node(105, 0), node(200, 0)}}, true);
    clearundo();
    select(1, {2});
    select(2, {1});
    touchupcommand(touchupconnect);
    EXPECT_EQ(outline.ncontours, z == 2 ? 1 : 2) << z;
    EXPECT_EQ(undocount(), z == 2 ? 1 : 0) << z;
  }
  // A composite is refused.
  outline.ncomponents = 1;
  select(1, {1});
  ui::headless::queueanswer(idOK);
  touchupcommand(touchupsmooth);
  EXPECT_EQ(messages().back().text, "Cannot touch-up composite glyphs - decompose first.");
}

TEST_F(ViewCommands, NodePropertiesProposeMissingHandlesAndApplyTheResult) {
  // A cubic corner at (100, 0) between (0, 0) and (100, 100), with an in-handle only.
  buildoutline(outline, {{node(0, 0), node(100, 0, {-30, 0}), node(100, 100)}}, true);
  current(1, 2);
  host.pointanswer = [] {
    const tinfo &p = pointdlgparams;
    EXPECT_EQ(p.mode, 1);
    EXPECT_TRUE(p.hasc1);
    EXPECT_FALSE(p.hasc2);
    EXPECT_EQ(TPoint(p.c1x, p.c1y), (TPoint{-30, 0}));
    // The missing out-handle points half way to the next point.
    EXPECT_EQ(TPoint(p.c2x, p.c2y), (TPoint{0, 50}));
    pointdlgresult.x = 110;
    pointdlgresult.hasc2 = true;
    pointdlgresult.c2x = 0;
    pointdlgresult.c2y = 40;
    pointdlgresult.changed = true;
  };
  pointproperties();
  EXPECT_EQ(panelmode, 0);
  EXPECT_EQ(at(1, 2), (TPoint{110, 0}));
  EXPECT_EQ(inof(1, 2), (TPoint{-30, 0}));
  EXPECT_EQ(outof(1, 2), (TPoint{0, 40}));
  EXPECT_EQ(flagof(1, 2) & (pfnode | pfctrl), pfnode | pfctrl);
  EXPECT_EQ(undocount(), 1);
  // A dialog that found nothing changed leaves everything.
  keep();
  host.pointanswer = nullptr;
  pointproperties();
  EXPECT_TRUE(unchanged());
}

TEST_F(ViewCommands, PointPropertiesTurnATrueTypePointOffTheCurve) {
  pointmode = 2;
  buildoutline(outline, {{node(0, 0), node(100, 0), node(100, 100), node(0, 100), node(0, 0)}});
  updateoutline(outline);
  current(1, 2);
  curisnode = 1;
  host.pointanswer = [] {
    const tinfo &p = pointdlgparams;
    EXPECT_EQ(p.mode, 2);
    EXPECT_TRUE(p.oncurve);
    EXPECT_FALSE(p.keeponcurve);
    EXPECT_EQ(p.number, 2);
    pointdlgresult.oncurve = false;
    pointdlgresult.y = -20;
    pointdlgresult.changed = true;
  };
  pointproperties();
  const std::vector<Tttpoint> want{
      {true, 0, 0}, {false, 100, -20}, {true, 100, 100}, {true, 0, 100}};
  const std::vector<Tttpoint> got = ttpoints(outline, 1);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(got[k].on, want[k].on) << k;
    EXPECT_EQ(TPoint(got[k].x, got[k].y), TPoint(want[k].x, want[k].y)) << k;
  }
  // The first point of a closed contour, its node current, must stay on the curve.
  current(1, 1);
  curisnode = 1;
  host.pointanswer = [] { EXPECT_TRUE(pointdlgparams.keeponcurve); };
  pointproperties();
}

TEST_F(ViewCommands, MovePointsMovesBytheRelativeOffsetAsOneStep) {
  buildoutline(outline, {{node(0, 0), node(100, 0), node(100, 100)}}, true);
  select(1, {2, 3});
  host.moveanswer = [] {
    EXPECT_EQ(movedlgparams.hasabsolute, 0);
    movedlgwork.relx = 25;
    movedlgwork.rely = -5;
    movedlgparams.ok = true;
  };
  movepoints();
  EXPECT_EQ(positions(1), (std::vector<TPoint>{{0, 0}, {125, -5}, {125, 95}}));
  EXPECT_EQ(undocount(), 1);
  EXPECT_EQ(nudging, 0);
  EXPECT_FALSE(movedlgparams.ok);
  // One current point: its position is proposed; Cancel changes nothing.
  clearselection(outline);
  current(1, 1);
  keep();
  host.moveanswer = [] {
    EXPECT_EQ(movedlgparams.hasabsolute, 1);
    EXPECT_EQ(movedlgparams.absx, 0);
  };
  movepoints();
  EXPECT_TRUE(unchanged());
}

TEST_F(ViewCommands, ADoubleClickInsideTheShownPictureSwitchesItsFrame) {
  tbmp.loaded = true;
  tbmp.shown = true;
  tbmp.x = 100;  // pixels 100 .. 300 across, 500 .. 600 down
  tbmp.y = 500;
  tbmp.screenwidth = 200;
  tbmp.screenheight = 100;
  const struct {
    int x, y;
    std::int32_t tool;
    bool switches;
  } cases[] = {
      {150, 550, toolselect, true},  {100, 550, toolselect, false}, {299, 599, toolselect, true},
      {300, 550, toolselect, false}, {150, 550, toolpen, false},
  };
  for (const auto &c : cases) {
    tbmp.reposition = false;
    curtool = c.tool;
    lastpress = TPoint{c.x, c.y};
    PanelDblClick();
    EXPECT_EQ(tbmp.reposition, c.switches) << c.x << "," << c.y;
  }
  tbmp.shown = false;
  curtool = toolselect;
  lastpress = TPoint{150, 550};
  PanelDblClick();
  EXPECT_FALSE(tbmp.reposition);
}

TEST_F(ViewCommands, NodePropertiesAtAnOpenContoursEndLeaveItsOtherEndAlone) {
  // Point 1 of an open contour has no point before it (stepping back as in a closed contour
  // would give point 2): no in-handle is proposed, and point 2 keeps its flags, the curved
  // segment after it included, when the dialog's values are applied.
  buildoutline(
      outline,
      {{node(0, 0), Pt{100, 0, pfnode | pfctrl, {0, 0}, {30, 30}}, node(200, 100, {-40, 0})}},
      true);
  current(1, 1);
  const std::uint8_t farflag = flagof(1, 2);
  host.pointanswer = [] {
    EXPECT_FALSE(pointdlgparams.hasc1);
    EXPECT_EQ(TPoint(pointdlgparams.c1x, pointdlgparams.c1y), (TPoint{0, 0}));
    EXPECT_EQ(TPoint(pointdlgparams.c2x, pointdlgparams.c2y), (TPoint{50, 0}));
    pointdlgresult.hasc2 = true;
    pointdlgresult.changed = true;
  };
  pointproperties();
  EXPECT_EQ(outof(1, 1), (TPoint{50, 0}));
  EXPECT_EQ(flagof(1, 2), farflag);
  EXPECT_EQ(inof(1, 3), (TPoint{-40, 0}));
}
