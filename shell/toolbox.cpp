/*
 * Builds the floating tool palette from the 18-entry palettebuttons table, creating the buttons in
 * shownorder and tagging each with its table position. A click goes to the button's own handler
 * from ownhandlers or to ToolClick, which reads the tag. The pressed look is a picture index
 * raised by pressedoffset, tracked in images_ with pressed_. The Touch-up button's mouse-down
 * decides whether its sub-mode menu opens, and touchupmenuopened_ then makes the following click
 * do nothing. touchupmode and toolboxhorizontal are shared with the settings.
 */
#include "shell/toolbox.h"

#include <cstdio>

#include "editor/background.h"
#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/paint.h"
#include "editor/toolstate.h"
#include "editor/touchup.h"
#include "model/outline.h"
#include "platform/ui/application.h"
#include "shell/folders.h"
#include "shell/menustates.h"
#include "shell/settings.h"
#include "shell/vornmain.h"

// An entry's position is its index + 1. The Touch-up picture 20 equals 19 + 1, the smooth sub-mode
// picture that SelectTouchup computes as 19 + m.
const Tpalettebutton palettebuttons[18] = {
    {"ToolSelect", toolselect, 1},
    {"ToolDraw", toolpen, 6},
    {"ToolCorner", toolcorner, 4},
    {"ToolSmooth", toolsmooth, 5},
    {"ToolStraight", toolon, 7},
    {"ToolOffcurve", tooloff, 8},
    {"ToolFreehand", toolfreehand, 2},
    {"ToolKnife", toolknife, 17},
    {"ToolGlue", toolglue, 9},
    {"ToolLine", toolline, 10},
    {"ToolRectangle", toolrectangle, 11},
    {"ToolEllipse", toolellipse, 12},
    {"ToolRuler", toolruler, 13},
    {"ToolRotate", toolrotate, 14},
    {"ToolStretch", toolstretch, 15},
    {"ToolSkew", toolskew, 16},
    {"ToolTouchup", tooltouchup, 20},
    {"ToolStroke", toolstroke, 19},
};

namespace {

// The positions in the order the bar shows them.
constexpr int shownorder[18] = {1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 7, 8, 9, 14, 15, 16, 17, 18};
// The position of the "ToolTouchup" entry, the 17th in the table.
constexpr int touchupposition = 17;
constexpr int pressedoffset = 26;
// Buttons per row (horizontal) or column (vertical).
constexpr int buttonsperline = 9;

// Indexed by sub-mode 1 to 3; entry 0 is not used by showtouchupmode.
const char *const touchuphints[4] = {"", "Touch-up: smooth", "Touch-up: straighten",
                                     "Touch-up: connect"};

}  // namespace

int paletteposition(std::int32_t tool) {
  // The first entry with that tool wins.
  for (int p = 1; p <= 18; ++p)
    if (palettebuttons[p - 1].tool == tool) return p;
  return 0;
}

std::string paletteimagefile(int image) {
  char name[32];
  // %02d pads the index, so image 5 gives "palette05.png" and its pressed picture 31 gives
  // "palette31.png".
  std::snprintf(name, sizeof name, "palette%02d.png", image);
  return datafolder + "/icons/" + name;
}

namespace {

using Handler = void (Thtoolbox::*)(ui::Object &);
// The buttons with click handlers of their own; the others choose their tool (ToolClick).
const std::pair<std::int32_t, Handler> ownhandlers[] = {
    {toolselect, &Thtoolbox::ToolSelectClick},   {toolpen, &Thtoolbox::ToolDrawClick},
    {toolcorner, &Thtoolbox::ToolCornerClick},   {toolsmooth, &Thtoolbox::ToolSmoothClick},
    {toolon, &Thtoolbox::ToolStraightClick},     {tooloff, &Thtoolbox::ToolOffcurveClick},
    {tooltouchup, &Thtoolbox::ToolTouchupClick},
};

}  // namespace

Thtoolbox::Thtoolbox(ui::Form *owner) : ui::Form(nullptr, owner) {
  name = "htoolbox";
  setborderstyle(ui::Borderstyle::toolwindow);
  setformstyle(ui::Formstyle::stayontop);
  setcolour(ui::rgbcolour(255, 255, 255));
  keypreview = true;
  // 9 × 32 + 4 = 292 wide and 2 × 32 + 4 = 68 high: the buttons plus the bar's 2-pixel border on
  // each side.
  setbounds(50, 100, buttonsperline * 32 + 4, 2 * 32 + 4);
  ToolBoxBar = new ui::ToolBar(this);
  ToolBoxBar->name = "ToolBoxBar";
  ToolBoxBar->setalign(ui::Align::client);
  ToolBoxBar->setwrapping(true);
  ToolBoxBar->setbuttonsize(32, 32);
  ToolBoxBar->setborder(2);
  ToolBoxBar->onmouseenter = [this](ui::Object &s) { Enter(s); };
  for (int p : shownorder) {
    const Tpalettebutton &d = palettebuttons[p - 1];
    auto *b = new ui::ToolButton(ToolBoxBar);
    b->name = d.name;
    // ToolClick reads the tool's position back from this tag.
    b->tag = p;
    b->sethint(toolhints[std::size_t(d.tool)]);
    // Slots are indexed by position, so slot 0 of these arrays stays unused.
    buttons_[std::size_t(p)] = b;
    setimage(p, d.image);
    if (d.tool == tooltouchup)
      b->onmousedown = [this](ui::Object &s, ui::Mousebutton mb, ui::Shiftstate ss, int, int) {
        ToolTouchupChange(s, mb, ss);
      };
    Handler handler = &Thtoolbox::ToolClick;
    for (const auto &[tool, h] : ownhandlers)
      if (tool == d.tool) handler = h;
    b->onclick = [this, handler](ui::Object &s) { (this->*handler)(s); };
  }
  hmTup = new ui::PopupMenu(this);
  hmTup->name = "hmTup";
  const struct {
    // A reference, so the loop below assigns the TUsmooth, TUstraighten and TUconnect members
    // themselves.
    ui::MenuItem *&item;
    const char *name, *caption;
    Handler handler;
  } items[] = {
      {TUsmooth, "TUsmooth", "Smooth", &Thtoolbox::TUsmoothClick},
      {TUstraighten, "TUstraighten", "Straighten", &Thtoolbox::TUstraightenClick},
      {TUconnect, "TUconnect", "Connect", &Thtoolbox::TUconnectClick},
  };
  for (const auto &i : items) {
    i.item = new ui::MenuItem(hmTup);
    i.item->name = i.name;
    i.item->setcaption(i.caption);
    auto handler = i.handler;
    i.item->onclick = [this, handler](ui::Object &s) { (this->*handler)(s); };
  }
  // pressed_ is still 0 here, so all three point-mode buttons get their normal pictures.
  showpointmode();
  // ResizeA: at least one button and the border in each direction.
  setconstraints(ToolBoxBar->buttonwidth() + 4, ToolBoxBar->buttonwidth() + 4, 0, 0);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
  onclose = [this](ui::Object &s, ui::Closeaction &a) { FormClose(s, a); };
}

void Thtoolbox::FormCreate(ui::Object &) {
  // The settings are read by this time, so the stored orientation replaces the default layout.
  setsize(toolboxhorizontal != 0);
  TUsmooth->setchecked(true);
}

void Thtoolbox::setimage(int position, int image) {
  images_[std::size_t(position)] = image;
  buttons_[std::size_t(position)]->setimagefile(paletteimagefile(image));
}

void Thtoolbox::Select(int n) {
  for (int p = 1; p <= 18; ++p) {
    int img = images_[std::size_t(p)];
    // Selecting position 6 turns picture 8 into 34, and the previously pressed button's 34 goes
    // back to 8.
    if (p == n && img < pressedoffset) img += pressedoffset;
    if (p != n && img > pressedoffset) img -= pressedoffset;
    setimage(p, img);
  }
  pressed_ = n;
  // The other tools set curtool in their own handlers before calling this.
  if (n == 1) curtool = toolselect;
  showtoolname();
  clearreadout();
}

void Thtoolbox::showtouchupmode(int m, int image) {
  TUsmooth->setchecked(false);
  TUstraighten->setchecked(false);
  TUconnect->setchecked(false);
  // Every item is unchecked first; an m outside 1 to 3 leaves no item checked and changes nothing
  // else.
  if (m < 1 || m > 3) return;
  setimage(touchupposition, image);
  // The hint table is updated too, so later readers of toolhints see the sub-mode.
  toolhints[tooltouchup] = touchuphints[m];
  button(touchupposition)->sethint(touchuphints[m]);
  (m == 1 ? TUsmooth : m == 2 ? TUstraighten : TUconnect)->setchecked(true);
  // Stored here so that writepreferences saves the chosen sub-mode.
  touchupmode = m;
}

// Always the pressed picture: m = 2 gives 19 + 2 + 26 = 47.
void Thtoolbox::SelectTouchup(int m) { showtouchupmode(m, 19 + m + pressedoffset); }

void Thtoolbox::setsize(bool horizontal) {
  // The border style is reset first because only the vertical layout switches it to single.
  setborderstyle(ui::Borderstyle::toolwindow);
  const int b = ToolBoxBar->buttonwidth();
  if (horizontal) {
    // The position is kept and only the size changes; with 32-pixel buttons this gives 292 × 68,
    // or 68 × 292 when vertical.
    setbounds(left(), top(), buttonsperline * b + 4, 2 * b + 4);
  } else {
    setbounds(left(), top(), 2 * b + 4, buttonsperline * b + 4);
    setborderstyle(ui::Borderstyle::single);
  }
}

void Thtoolbox::showpointmode() {
  const std::pair<int, int> images[] = {{paletteposition(toolcorner), pointmodeimages.corner},
                                        {paletteposition(toolsmooth), pointmodeimages.smooth},
                                        {paletteposition(tooloff), pointmodeimages.offcurve}};
  // The button currently pressed keeps its pressed picture after the point mode changes.
  for (const auto &[p, img] : images) setimage(p, p == pressed_ ? img + pressedoffset : img);
  button(paletteposition(toolon))->sethint(toolhints[toolon]);
}

void Thtoolbox::applysettings() {
  setsize(toolboxhorizontal != 0);
  const int m = touchupmode >= 1 && touchupmode <= 3 ? touchupmode : 1;
  // A stored mode of 5 becomes 1 and shows picture 20, or 46 if the Touch-up button is pressed.
  showtouchupmode(m, 19 + m + (pressed_ == touchupposition ? pressedoffset : 0));
}

// ---- Click handlers ----
//
// Every tool but Select first leaves the background picture's reposition mode.

void Thtoolbox::ToolSelectClick(ui::Object &) { Select(paletteposition(toolselect)); }

void Thtoolbox::ToolDrawClick(ui::Object &) {
  endthresholdmode();
  curtool = toolpen;
  Select(paletteposition(toolpen));
}

void Thtoolbox::ToolCornerClick(ui::Object &) {
  endthresholdmode();
  setpointmode(1);
  curtool = toolcorner;
  Select(paletteposition(toolcorner));
}

void Thtoolbox::ToolSmoothClick(ui::Object &) {
  endthresholdmode();
  setpointmode(1);
  curtool = toolsmooth;
  Select(paletteposition(toolsmooth));
}

void Thtoolbox::ToolStraightClick(ui::Object &) {
  endthresholdmode();
  curtool = toolon;
  Select(paletteposition(toolon));
}

void Thtoolbox::ToolOffcurveClick(ui::Object &) {
  endthresholdmode();
  // Off curve points exist only in a quadratic outline.
  if (outline.pscurves) return;
  setpointmode(2);
  curtool = tooloff;
  Select(paletteposition(tooloff));
}

void Thtoolbox::ToolClick(ui::Object &sender) {
  const int p = static_cast<ui::Control &>(sender).tag;
  // A tag outside 1 to 18 is ignored.
  if (p < 1 || p > 18) return;
  endthresholdmode();
  curtool = palettebuttons[p - 1].tool;
  Select(p);
}

void Thtoolbox::ToolTouchupClick(ui::Object &) {
  // The mouse-down that opened the menu comes before this click, so the click only clears the
  // flag.
  if (touchupmenuopened_) {
    touchupmenuopened_ = false;
    return;
  }
  endthresholdmode();
  curtool = tooltouchup;
  showtoolname();
  touchupcommand(touchupmode);
  // The touch-up acts at once, so the palette falls back to Select, which also sets curtool to
  // toolselect.
  Select(paletteposition(toolselect));
}

void Thtoolbox::ToolTouchupChange(ui::Object &, ui::Mousebutton button, ui::Shiftstate shift) {
  endthresholdmode();
  // A plain left press runs the command through the click instead.
  touchupmenuopened_ = button == ui::Mousebutton::right || (shift & ui::ssCtrl) != 0;
  if (!touchupmenuopened_) return;
  const ui::Point at = ui::cursorpos();
  hmTup->popup(at.x, at.y);
}

void Thtoolbox::TUsmoothClick(ui::Object &) { SelectTouchup(1); }
void Thtoolbox::TUstraightenClick(ui::Object &) { SelectTouchup(2); }
void Thtoolbox::TUconnectClick(ui::Object &) { SelectTouchup(3); }

// Focusing the palette when the mouse enters lets keypreview pass keys to it.
void Thtoolbox::Enter(ui::Object &) { setfocus(); }

void Thtoolbox::FormClose(ui::Object &, ui::Closeaction &) {
  // The palette counts as hidden, so the next save stores Tools=0.
  showtools = 0;
  enablemenus();
}

void settool(std::int32_t n) {
  curtool = n;
  const int p = paletteposition(n);
  // When there is no palette or the tool has no button, only the status line is refreshed; Select
  // would refresh it as well.
  if (htoolbox && p) {
    htoolbox->Select(p);
  } else {
    showtoolname();
    clearreadout();
  }
}
