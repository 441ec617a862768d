// The tool palette on the started main window: its buttons, the tools and point modes they
// choose, the status bar's tool name, the Touch-up command and its sub-mode menu, the layout, and
// the View commands that press the Select tool. Headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/background.h"
#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/outlineops.h"
#include "editor/paint.h"
#include "editor/toolstate.h"
#include "editor/undo.h"
#include "glyphfixture.h"
#include "mainwindowfixture.h"
#include "model/messagebox.h"
#include "platform/ui/headless.h"
#include "shell/editcommands.h"
#include "shell/keyboard.h"
#include "shell/menustates.h"
#include "shell/settings.h"
#include "shell/toolbox.h"
#include "shell/vornmain.h"

using ui::headless::messages;

namespace {

class Palette : public MainWindowFixture {
 protected:
  // Glyph ID 0 a quadratic square, 1 a cubic one.
  void openfontwithsquares() {
    startfont(2);
    storesimpleglyph(0, {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}});
    storesimpleglyph(1, {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}}, true);
    openfont();
  }
  static ui::ToolButton *button(const char *name) {
    return htoolbox->ToolBoxBar->findas<ui::ToolButton>(name);
  }
  // The picture indices of every position, as file names show them.
  static std::string imageof(int position) { return htoolbox->button(position)->imagefile(); }
  std::string picture(int image) const {
    return tree.path() + "/opt/rudorodev/icons/palette" + (image < 10 ? "0" : "") +
           std::to_string(image) + ".png";
  }
};

}  // namespace

TEST_F(Palette, EighteenButtonsInTwoRowsWithTheirHintsAndPictures) {
  ASSERT_NE(htoolbox, nullptr);
  EXPECT_EQ(htoolbox->width(), 9 * 32 + 4);
  EXPECT_EQ(htoolbox->height(), 2 * 32 + 4);
  EXPECT_EQ(htoolbox->borderstyle(), ui::Borderstyle::toolwindow);
  EXPECT_EQ(htoolbox->formstyle(), ui::Formstyle::stayontop);
  const std::vector<std::string> order{
      "Select", "Pen",       "Corner curve", "Smooth curve", "On curve",         "Off curve",
      "Line",   "Rectangle", "Ellipse",       "Ruler",        "Freehand",         "Knife",
      "Glue",   "Rotate",    "Stretch",      "Skew",         "Touch-up: smooth", "Stroke"};
  std::vector<std::string> hints;
  int k = 0;
  for (ui::Control *c : htoolbox->ToolBoxBar->children()) {
    auto *b = dynamic_cast<ui::ToolButton *>(c);
    ASSERT_NE(b, nullptr);
    hints.push_back(b->hint());
    EXPECT_EQ(b->boundsrect(),
              (ui::Rect{2 + 32 * (k % 9), 2 + 32 * (k / 9), 34 + 32 * (k % 9), 34 + 32 * (k / 9)}))
        << b->name;
    ++k;
  }
  EXPECT_EQ(hints, order);
  // The Select tool is pressed at start-up; the point-mode buttons show TrueType points mode.
  EXPECT_EQ(htoolbox->pressed(), 1);
  EXPECT_EQ(imageof(1), picture(27));
  EXPECT_EQ(imageof(paletteposition(toolcorner)), picture(23));
  EXPECT_EQ(imageof(paletteposition(tooloff)), picture(8));
  EXPECT_EQ(imageof(paletteposition(tooltouchup)), picture(20));
  EXPECT_TRUE(htoolbox->TUsmooth->checked());
  // Standing vertically: two columns of nine.
  htoolbox->setsize(false);
  EXPECT_EQ(htoolbox->width(), 2 * 32 + 4);
  EXPECT_EQ(htoolbox->height(), 9 * 32 + 4);
  EXPECT_EQ(button("ToolStroke")->boundsrect(), (ui::Rect{34, 258, 66, 290}));
  EXPECT_EQ(htoolbox->borderstyle(), ui::Borderstyle::single);
}

TEST_F(Palette, EachButtonChoosesItsToolPressedAndNamed) {
  openfontwithsquares();
  const struct {
    const char *button;
    std::int32_t tool;
    const char *name;
    int mode;  // the point mode afterwards
  } cases[] = {
      {"ToolDraw", toolpen, "Pen", 2},
      {"ToolCorner", toolcorner, "Corner curve", 1},
      {"ToolStraight", toolon, "Straight corner", 1},
      {"ToolSmooth", toolsmooth, "Smooth curve", 1},
      {"ToolOffcurve", tooloff, "Off curve", 2},
      {"ToolStraight", toolon, "On curve", 2},
      {"ToolLine", toolline, "Line", 2},
      {"ToolRectangle", toolrectangle, "Rectangle", 2},
      {"ToolEllipse", toolellipse, "Ellipse", 2},
      {"ToolRuler", toolruler, "Ruler", 2},
      {"ToolFreehand", toolfreehand, "Freehand", 2},
      {"ToolKnife", toolknife, "Knife", 2},
      {"ToolGlue", toolglue, "Glue", 2},
      {"ToolRotate", toolrotate, "Rotate", 2},
      {"ToolStretch", toolstretch, "Stretch", 2},
      {"ToolSkew", toolskew, "Skew", 2},
      {"ToolStroke", toolstroke, "Stroke", 2},
      {"ToolSelect", toolselect, "Select", 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.button);
    button(c.button)->click();
    EXPECT_EQ(curtool, c.tool);
    EXPECT_EQ(pointmode, c.mode);
    EXPECT_EQ(paneltext(3), c.name);
    const int p = paletteposition(c.tool);
    EXPECT_EQ(htoolbox->pressed(), p);
    EXPECT_EQ(button(c.button)->hint(), c.name);
    // Only the pressed button shows a pressed picture.
    for (int q = 1; q <= 18; ++q) EXPECT_EQ(htoolbox->image(q) > 26, q == p) << q;
  }
  // In node mode the point-mode buttons show their node pictures (Off curve faint).
  button("ToolCorner")->click();
  EXPECT_EQ(imageof(paletteposition(toolcorner)), picture(4 + 26));
  EXPECT_EQ(imageof(paletteposition(toolsmooth)), picture(5));
  EXPECT_EQ(imageof(paletteposition(tooloff)), picture(25));
  // Off curve cannot be chosen on a cubic outline: tool and point mode stay.
  gotoglyph(2);
  ASSERT_TRUE(outline.pscurves);
  button("ToolOffcurve")->click();
  EXPECT_EQ(curtool, toolcorner);
  EXPECT_EQ(pointmode, 1);
}

TEST_F(Palette, TouchUpRunsOnceAndReturnsToSelect) {
  openfontwithsquares();
  gotoglyph(2);
  outline.modified = false;
  button("ToolLine")->click();
  // Nothing selected: told, and back on the Select tool, the glyph unchanged.
  ui::headless::queueanswer(idOK);
  button("ToolTouchup")->click();
  EXPECT_EQ(messages().back().text, "No points selected.");
  EXPECT_EQ(curtool, toolselect);
  EXPECT_EQ(htoolbox->pressed(), 1);
  EXPECT_EQ(paneltext(3), "Select");
  EXPECT_FALSE(outline.modified);
  // The whole square selected and smoothed: one step.
  nselected = std::uint16_t(selectcontour(outline, 1));
  button("ToolTouchup")->click();
  EXPECT_TRUE(outline.modified);
  EXPECT_EQ(undocount(), 1);
  EXPECT_EQ(curtool, toolselect);
  EXPECT_FALSE(anyselected(outline, selpointsandctrl));
}

TEST_F(Palette, TheTouchUpMenuChoosesTheSubMode) {
  openfontwithsquares();
  // A right press on the button opens the menu at the mouse pointer.
  ui::headless::setcursorpos(321, 123);
  button("ToolTouchup")->mousedown(ui::Mousebutton::right, ui::ssRight, 5, 5);
  EXPECT_EQ(htoolbox->hmTup->popupcount(), 1);
  EXPECT_EQ(htoolbox->hmTup->popupx(), 321);
  EXPECT_EQ(htoolbox->hmTup->popupy(), 123);
  const struct {
    ui::MenuItem *item;
    int mode, image;
    const char *hint;
  } cases[] = {
      {htoolbox->TUstraighten, 2, 47, "Touch-up: straighten"},
      {htoolbox->TUconnect, 3, 48, "Touch-up: connect"},
      {htoolbox->TUsmooth, 1, 46, "Touch-up: smooth"},
  };
  for (const auto &c : cases) {
    c.item->click();
    EXPECT_EQ(touchupmode, c.mode);
    EXPECT_EQ(imageof(paletteposition(tooltouchup)), picture(c.image));
    EXPECT_EQ(button("ToolTouchup")->hint(), c.hint);
    EXPECT_EQ(toolhints[tooltouchup], c.hint);
    for (ui::MenuItem *m : {htoolbox->TUsmooth, htoolbox->TUstraighten, htoolbox->TUconnect})
      EXPECT_EQ(m->checked(), m == c.item) << m->name;
  }
  // Ctrl on the left button opens the menu too, and that click runs no command (which would
  // ask about the missing selection).
  button("ToolTouchup")->mousedown(ui::Mousebutton::left, ui::ssLeft | ui::ssCtrl, 5, 5);
  button("ToolTouchup")->click();
  EXPECT_EQ(htoolbox->hmTup->popupcount(), 2);
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(ui::headless::exceptions().empty());
  // A plain click afterwards is the command again.
  ui::headless::queueanswer(idOK);
  button("ToolTouchup")->mousedown(ui::Mousebutton::left, ui::ssLeft, 5, 5);
  button("ToolTouchup")->click();
  EXPECT_EQ(messages().size(), 1u);
}

TEST_F(Palette, TheSettingsGiveTheLayoutAndSubModeAndClosingHidesIt) {
  const struct {
    std::uint8_t horizontal;
    std::int32_t stored, mode;
    const char *hint;
  } cases[] = {
      {0, 3, 3, "Touch-up: connect"},
      {1, 2, 2, "Touch-up: straighten"},
      {1, 7, 1, "Touch-up: smooth"},
  };
  for (const auto &c : cases) {
    toolboxhorizontal = c.horizontal;
    touchupmode = c.stored;
    htoolbox->applysettings();
    EXPECT_EQ(htoolbox->width(), c.horizontal ? 292 : 68) << c.stored;
    EXPECT_EQ(touchupmode, c.mode);
    EXPECT_EQ(button("ToolTouchup")->hint(), c.hint);
    // The start-up picture is the normal one: only the Select tool is pressed.
    EXPECT_EQ(imageof(paletteposition(tooltouchup)), picture(19 + c.mode));
  }
  showtools = 1;
  htoolbox->show();
  htoolbox->close();
  EXPECT_FALSE(htoolbox->visible());
  EXPECT_EQ(showtools, 0);
  EXPECT_FALSE(menustate[miTools].checked);
}

TEST_F(Palette, TheViewCommandsPressTheSelectTool) {
  openfontwithsquares();
  button("ToolOffcurve")->click();
  viewnodes();
  EXPECT_EQ(curtool, toolselect);
  EXPECT_EQ(htoolbox->pressed(), 1);
  for (const char *b : {"ToolDraw", "ToolGlue", "ToolLine"}) {
    button(b)->click();
    const std::int32_t chosen = curtool;
    viewttpoints();
    EXPECT_EQ(curtool, chosen == toolline ? toolline : toolselect) << b;
  }
  // View > Tools shows the palette with the Select tool pressed.
  button("ToolRuler")->click();
  htoolbox->hide();
  viewtools();
  EXPECT_TRUE(htoolbox->visible());
  EXPECT_EQ(curtool, toolselect);
  EXPECT_EQ(paneltext(3), "Select");
  settool(toolskew);
  EXPECT_EQ(htoolbox->pressed(), paletteposition(toolskew));
  EXPECT_EQ(paneltext(3), "Skew");
}

TEST_F(Palette, EveryToolButSelectLeavesTheBackgroundPicturesRepositionMode) {
  openfontwithsquares();
  for (const Tpalettebutton &b : palettebuttons) {
    tbmp.loaded = tbmp.shown = tbmp.reposition = true;
    if (b.tool == tooltouchup) ui::headless::queueanswer(idOK);  // nothing selected
    button(b.name)->click();
    EXPECT_EQ(tbmp.reposition, b.tool == toolselect) << b.name;
  }
  tbmp.reposition = true;
  button("ToolTouchup")->mousedown(ui::Mousebutton::right, ui::ssRight, 5, 5);
  EXPECT_FALSE(tbmp.reposition);
}
