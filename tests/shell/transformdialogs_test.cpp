// The Stretch (and Skew), Rotate and Stroke dialogs, run through the shell's editor host the way
// the transform tools run them: what they show, the ranges OK accepts, the origin typed before
// OK, Cancel and the title bar, and their place by the main window. Headless.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/currentglyph.h"
#include "editor/host.h"
#include "editor/outlineops.h"
#include "editor/paint.h"
#include "editor/toolstate.h"
#include "editor/transforms.h"
#include "editor/undo.h"
#include "glyphfixture.h"
#include "mainwindowfixture.h"
#include "model/messagebox.h"
#include "platform/ui/headless.h"
#include "shell/dialogs/dlg_rotate.h"
#include "shell/dialogs/dlg_stretch.h"
#include "shell/dialogs/dlg_stroke.h"
#include "shell/vornmain.h"

using ui::headless::messages;

namespace {

bool samepos(TPoint a, TPoint b) { return a.x == b.x && a.y == b.y; }

class TransformDialogs : public MainWindowFixture {
 protected:
  // Glyph 0 gets a three-point outline at (0,0), (100,0) and (100,100). The rotate test further
  // down checks this outline's points.
  void SetUp() override {
    MainWindowFixture::SetUp();
    startfont(3);
    storesimpleglyph(0, {{{0, 0}, {100, 0}, {100, 100}}});
    openfont();
  }

  // Opens the tool's dialog as the tool does (starting values, origin) and lets the script act
  // on it.
  void run(std::int32_t tool, const std::function<void(Ttransformform &)> &script) {
    transformparams = ttraninfo{};
    transformparams.tool = tool;
    transformparams.originx = 40;
    transformparams.originy = -7;
    if (tool == toolstretch) transformparams.value1 = transformparams.value2 = 100;
    // The script is queued before the dialog opens because the dialog runs modally and blocks. The
    // headless layer hands the shown form to the script, which treats it as a Ttransformform.
    ui::headless::queuemodal([&](ui::Form &f) { script(static_cast<Ttransformform &>(f)); });
    editorhost().transformdialog(tool);
  }

  // Setting the widget text fires the edit's change handling, as typing would. The origin test
  // relies on this.
  static void type(ui::Control *edit, const std::string &text) { edit->widgettext(text); }
};

}  // namespace

// The script never presses OK or Cancel. Each dialog therefore ends through the title bar.
TEST_F(TransformDialogs, EachShowsItsValuesAndSitsByTheMainWindow) {
  struct Case {
    std::int32_t tool;
    const char *caption, *label;
    std::vector<const char *> edits;
    std::vector<const char *> shown;
  } cases[] = {
      {toolstretch,
       "Stretch",
       "Stretch (x,y)%",
       {"d_x1", "d_y1", "d_x2", "d_y2"},
       {"40", "-7", "100", "100"}},
      {toolskew,
       "Skew",
       "Skew (x,y)angle",
       {"d_x1", "d_y1", "d_x2", "d_y2"},
       {"40", "-7", "0", "0"}},
      {toolrotate, "Rotate", "Rotate angle", {"d_x1", "d_y1", "d_x2"}, {"40", "-7", "0"}},
      {toolstroke, "Stroke", "Stroke (units)", {"d_x2"}, {"0"}},
  };
  for (const Case &c : cases) {
    bool ran = false;
    run(c.tool, [&](Ttransformform &f) {
      ran = true;
      EXPECT_EQ(f.caption(), c.caption);
      EXPECT_EQ(f.find("d_x2_label")->caption(), c.label);
      for (std::size_t i = 0; i < c.edits.size(); ++i)
        EXPECT_EQ(f.find(c.edits[i])->text(), c.shown[i]) << c.caption << " " << c.edits[i];
      // Stroke has only the value edit, so finding d_x1 on it gives nullptr.
      EXPECT_EQ(f.find("d_x1") != nullptr, c.tool != toolstroke);
      // Every dialog is placed 80 to the right of and 160 below the main window's top-left corner.
      EXPECT_EQ(f.left(), hwindow->left() + 80) << c.caption;
      EXPECT_EQ(f.top(), hwindow->top() + 160) << c.caption;
      EXPECT_EQ(f.formstyle(), ui::Formstyle::stayontop);
      EXPECT_EQ(f.IDOk->height(), 23);
      EXPECT_TRUE(f.IDOk->isdefault());
      EXPECT_TRUE(f.IDCancel->iscancel());
    });
    EXPECT_TRUE(ran) << c.caption;
    EXPECT_FALSE(transformparams.apply);  // closed by the title bar
  }
  // Values are shown whole, rounded.
  transformparams = ttraninfo{};
  transformparams.tool = toolstroke;
  transformparams.value1 = 12.5;
  // 12.5 appears as "12", not "13".
  ui::headless::queuemodal([](ui::Form &f) { EXPECT_EQ(f.find("d_x2")->text(), "12"); });
  showstrokedialog();
}

TEST_F(TransformDialogs, OkAcceptsTheRangesAndRefusesTheRest) {
  struct Case {
    std::int32_t tool;
    const char *edit, *text;
    bool accepted;
  } cases[] = {
      {toolstretch, "d_x2", "1001", false}, {toolstretch, "d_x2", "-1000", true},
      {toolstretch, "d_y2", "1000", true},  {toolstretch, "d_y2", "-1001", false},
      {toolstretch, "d_x2", "1.5", false},  {toolstretch, "d_x1", "-32767", false},
      {toolstretch, "d_x1", "32767", true}, {toolstretch, "d_y1", "-32766", true},
      {toolstretch, "d_y1", "abc", false},  {toolskew, "d_x2", "-360", true},
      {toolskew, "d_y2", "361", false},     {toolskew, "d_x2", "1000", false},
      {toolrotate, "d_x2", "360", true},    {toolrotate, "d_x2", "-361", false},
      {toolrotate, "d_y1", "32768", false}, {toolstroke, "d_x2", "-500", true},
      {toolstroke, "d_x2", "500", true},    {toolstroke, "d_x2", "501", false},
  };
  for (const Case &c : cases) {
    // Labels each failure with the tool number, edit name and typed text.
    const std::string what = std::to_string(c.tool) + " " + c.edit + " " + c.text;
    const std::size_t shown = messages().size();
    // A refusal shows a message box. The answer is queued first so that the box closes without
    // blocking.
    if (!c.accepted) ui::headless::queueanswer(idOK);
    run(c.tool, [&](Ttransformform &f) {
      type(f.find(c.edit), c.text);
      f.IDOk->click();
      // A refusal keeps the dialog open with the bad field focused; Cancel then closes it.
      EXPECT_EQ(f.inmodal(), !c.accepted) << what;
      if (!c.accepted) {
        EXPECT_TRUE(f.find(c.edit)->focused()) << what;
        f.IDCancel->click();
      }
    });
    EXPECT_EQ(transformparams.apply, c.accepted) << what;
    EXPECT_TRUE(ui::headless::exceptions().empty()) << what;
    ASSERT_EQ(messages().size(), shown + (c.accepted ? 0 : 1)) << what;
    if (!c.accepted) {
      EXPECT_EQ(messages().back().text, "Number out of range");
      EXPECT_EQ(messages().back().caption, "Error");
      continue;
    }
    // An accepted value is stored unchanged in the field that matches its edit: d_x1 to originx,
    // d_y1 to originy, d_x2 to value1 and d_y2 to value2.
    const double typed = std::stod(c.text);
    const std::string e = c.edit;
    const double stored = e == "d_x1"   ? transformparams.originx
                          : e == "d_y1" ? transformparams.originy
                          : e == "d_x2" ? transformparams.value1
                                        : transformparams.value2;
    EXPECT_EQ(stored, typed) << what;
  }
}

TEST_F(TransformDialogs, ATypedOriginMovesTheCentreMarkerBeforeOk) {
  for (std::int32_t tool : {toolrotate, toolstretch}) {
    // downpos starts at the same origin that run sets, so any change comes from the typing alone.
    downpos = TPoint{40, -7};
    run(tool, [&](Ttransformform &f) {
      type(f.d_x1, "250");
      EXPECT_TRUE(samepos(downpos, {250, -7}));
      type(f.d_y1, "-12");
      EXPECT_TRUE(samepos(downpos, {250, -12}));
      EXPECT_EQ(transformparams.originy, -12);
      // Typing that is no number yet (or out of range) is read silently and changes nothing.
      type(f.d_y1, "-");
      type(f.d_x1, "99999");
      EXPECT_TRUE(samepos(downpos, {250, -12}));
      f.IDCancel->click();
    });
    // No error box appears even for out-of-range typing; only OK reports errors.
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(transformparams.apply);
  }
}

TEST_F(TransformDialogs, TheRotateToolRunsItsDialogAndCancelLeavesTheGlyphAlone) {
  // These baselines show whether Cancel or OK changed the glyph and its undo history.
  outline.modified = false;
  const int steps = undocount();
  curtool = toolrotate;
  // downpos serves as the rotation centre.
  downpos = TPoint{0, 0};
  ui::headless::queuemodal([](ui::Form &f) {
    // The centre marker is shown only while the dialog is open. It is back to 0 after OK.
    EXPECT_EQ(showcentre, 1);
    static_cast<Ttransformform &>(f).IDCancel->click();
  });
  transformtool(toolrotate);
  EXPECT_FALSE(outline.modified);
  EXPECT_EQ(undocount(), steps);
  EXPECT_TRUE(samepos(outline.pt[2], {100, 0}));

  ui::headless::queuemodal([](ui::Form &f) {
    auto &d = static_cast<Ttransformform &>(f);
    d.d_x2->widgettext("90");
    d.IDOk->click();
  });
  transformtool(toolrotate);
  // A 90-degree turn about (0,0) takes (100,0) to (0,-100). It adds exactly one undo step.
  EXPECT_TRUE(samepos(outline.pt[2], {0, -100}));
  EXPECT_TRUE(outline.modified);
  EXPECT_EQ(undocount(), steps + 1);
  EXPECT_EQ(showcentre, 0);
}
