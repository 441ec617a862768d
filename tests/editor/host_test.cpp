// What the glyph view and its tools report to the program around them, seen through a recorder
// installed in the shell's place.
#include "tools_gesture.h"

#include <functional>
#include <string>
#include <vector>

#include "editor/host.h"

namespace {

// Stands in for the shell and turns each host callback into a short string appended to calls, so a
// test can compare the exact order and content of what the view reported.
class Recorder final : public Teditorhost {
 public:
  // Every report in call order; tests clear it before the action they check.
  std::vector<std::string> calls;

  void updatepointmenus() override { calls.push_back("point menus"); }
  void enablemenus() override { calls.push_back("enable menus"); }
  void updateglyphmenus() override { calls.push_back("glyph menus"); }
  void updateundomenus() override { calls.push_back("undo menus"); }
  // The line flag adds " line", so a read-out at (200, 100) with it set records "read-out 200 100
  // line".
  void showreadout(std::int16_t x, std::int16_t y, bool line) override {
    calls.push_back("read-out " + std::to_string(x) + " " + std::to_string(y) +
                    (line ? " line" : ""));
  }
  void showglyphstatus(std::int32_t n) override { calls.push_back("glyph " + std::to_string(n)); }
  void showpainttime(std::int64_t) override { calls.push_back("paint time"); }
  void setcursor(Tviewcursor cursor) override {
    // Indexed by the cursor's enum value, so this list must follow that enum's order: the arrow
    // cursor records "cursor arrow".
    static const char *const names[] = {"normal", "arrow", "size all", "over point"};
    calls.push_back(std::string("cursor ") + names[static_cast<int>(cursor)]);
  }
  void transformdialog(std::int32_t tool) override {
    calls.push_back("transform dialog " + std::to_string(tool));
  }
  void pointdialog() override { calls.push_back("point dialog"); }
  void movedialog() override { calls.push_back("move dialog"); }
  void aligndialog() override { calls.push_back("align dialog"); }
  void pointpopup() override { calls.push_back("point pop-up"); }
  void zonepopup(const Tzonemenu &) override { calls.push_back("zone pop-up"); }
  void storekernvalue(std::uint16_t left) override {
    calls.push_back("store kerning " + std::to_string(left));
  }
  void kernfollowed() override { calls.push_back("kerning followed"); }
  void kernvaluechanged() override { calls.push_back("kerning value"); }
};

class Host : public ToolGesture {
 protected:
  // The recorder is installed only after the base set-up, so nothing the base fixture triggers is
  // recorded.
  void SetUp() override {
    ToolGesture::SetUp();
    seteditorhost(&recorder);
  }
  void TearDown() override {
    // Uninstalled before the base tear-down, so the global host never points at this member once
    // the fixture is destroyed.
    seteditorhost(nullptr);
    ToolGesture::TearDown();
  }
  Recorder recorder;
};

using Calls = std::vector<std::string>;

// One paint reports its time first, then the menu refreshes, with the point menus refreshed twice.
TEST_F(Host, APaintReportsItsTimeThenRefreshesTheMenus) {
  paint();
  EXPECT_EQ(recorder.calls, (Calls{"paint time", "point menus", "enable menus", "glyph menus",
                                   "undo menus", "point menus"}));
  // Without a host the view still paints; nothing is reported.
  seteditorhost(nullptr);
  // Cleared after uninstalling, so an empty list proves the second paint reported nothing.
  recorder.calls.clear();
  paint();
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_FALSE(viewbitmap.empty());
}

TEST_F(Host, TheToolsReportTheReadOutThePointMenusAndTheCursor) {
  buildoutline(outline, {{node(100, 100), node(300, 100), node(300, 300)}}, true);
  // Tests give font units; px and py turn them into the pixel positions the mouse handlers take.
  auto leftdown = [](int x, int y) {
    hPanelMouseDown(ui::Mousebutton::left, ui::ssLeft, px(x), py(y));
  };
  auto leftup = [](int x, int y) { hPanelMouseUp(ui::Mousebutton::left, 0, px(x), py(y)); };
  auto rightdown = [](int x, int y) {
    hPanelMouseDown(ui::Mousebutton::right, ui::ssRight, px(x), py(y));
  };
  auto rightup = [](int x, int y) { hPanelMouseUp(ui::Mousebutton::right, 0, px(x), py(y)); };
  // In order, each after a paint of the view (whose reports are left out).
  const struct {
    const char *what;
    std::function<void()> act;
    // The reports expected from act alone, in order.
    Calls want;
  } steps[] = {
      {"the mouse comes over the drawn outline",
       [] { hovertest(px(200), py(100)); },
       {"cursor over point"}},
      {"and leaves it", [] { hovertest(px(600), py(600)); }, {"cursor arrow"}},
      {"Corner curve, a move without a gesture",
       [] {
         // With the corner-curve tool a plain move reports the read-out with its line flag.
         curtool = toolcorner;
         hPanelMouseMove(0, px(200), py(100));
       },
       {"cursor over point", "read-out 200 100 line"}},
      {"Select, a press on a point",
       [&] {
         curtool = toolselect;
         leftdown(300, 100);
       },
       {"cursor normal", "read-out 300 100"}},
      {"its release", [&] { leftup(300, 100); }, {"point menus", "read-out 300 100"}},
      {"a right press on a point",
       [&] { rightdown(100, 100); },
       {"cursor normal", "point menus", "read-out 100 100", "point pop-up"}},
      {"its release", [&] { rightup(100, 100); }, {"cursor normal", "cursor normal"}},
      {"a left click away from the points",
       [&] {
         leftdown(700, 700);
         leftup(700, 700);
       },
       {"cursor normal", "point menus", "read-out 700 700"}},
      {"a right press away from the points",
       [&] { rightdown(700, 700); },
       {"cursor normal", "cursor size all"}},
      {"its release", [&] { rightup(700, 700); }, {"cursor normal", "cursor normal"}},
  };
  // Each step runs on a freshly painted view, and clearing after the paint leaves only the step's
  // own reports to compare.
  for (const auto &step : steps) {
    paint();
    recorder.calls.clear();
    step.act();
    EXPECT_EQ(recorder.calls, step.want) << step.what;
  }
}

}  // namespace
