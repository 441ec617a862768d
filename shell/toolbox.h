// The tool palette `Thtoolbox` (`htoolbox`): a floating tool window above the main window with
// eighteen 32 x 32 tool buttons. A button sets the current tool `curtool` that the glyph view's
// mouse tools obey and shows its hint in the status bar; the Touch-up button instead runs the
// touch-up command on the selection at once, in the sub-mode its own menu chooses (right button,
// or Ctrl, on the button). Every button but Select first leaves the background picture's
// reposition mode (endthresholdmode).
//
// Buttons are numbered 1 to 18 (their positions in the button table); the bar shows them in two
// rows of nine, or two columns of nine when the palette stands vertically. Every button has a
// normal picture (index below 26) and a pressed one (index + 26); the pressed button shows the
// pressed one.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/ui/controls.h"

// One palette button: its component name, the tool a click chooses and its normal picture.
struct Tpalettebutton {
  const char *name;
  std::int32_t tool;
  int image;
};
// Indexed by position - 1.
extern const Tpalettebutton palettebuttons[18];
// The position of the button of a tool (0: none).
int paletteposition(std::int32_t tool);
// "<install folder>/icons/palette<NN>.png".
std::string paletteimagefile(int image);

class Thtoolbox : public ui::Form {
 public:
  explicit Thtoolbox(ui::Form *owner);

  ui::ToolBar *ToolBoxBar;
  ui::PopupMenu *hmTup;
  ui::MenuItem *TUsmooth, *TUstraighten, *TUconnect;

  // The button at a position (1..18).
  ui::ToolButton *button(int position) const { return buttons_[std::size_t(position)]; }
  // The picture a position shows now, and the position pressed (0: none).
  int image(int position) const { return images_[std::size_t(position)]; }
  int pressed() const { return pressed_; }

  // Presses the button at position n and releases every other one; n = 1 also makes Select the
  // current tool. Then the tool panel shows the current tool's hint and the read-out clears.
  void Select(int n);
  // Touch-up sub-mode m (1 smooth, 2 straighten, 3 connect): its menu item checked, the button's
  // picture and hint, `touchupmode`.
  void SelectTouchup(int m);
  // The layout for the orientation: two rows of nine buttons (horizontal) or two columns.
  void setsize(bool horizontal);
  // The point-mode buttons take their pictures from `pointmodeimages` and On curve its hint from
  // `toolhints` (setpointmode writes both).
  void showpointmode();
  // At start-up, after the settings: the layout and the Touch-up sub-mode they hold (a stored
  // mode other than 1 to 3 becomes 1).
  void applysettings();

  void FormCreate(ui::Object &sender);
  void ToolSelectClick(ui::Object &sender);
  void ToolDrawClick(ui::Object &sender);
  void ToolCornerClick(ui::Object &sender);
  void ToolSmoothClick(ui::Object &sender);
  void ToolStraightClick(ui::Object &sender);
  void ToolOffcurveClick(ui::Object &sender);
  // Line, Rectangle, Ellipse, Ruler, Freehand, Knife, Glue, Rotate, Stretch, Skew and Stroke:
  // the button's own tool.
  void ToolClick(ui::Object &sender);
  void ToolTouchupClick(ui::Object &sender);
  void ToolTouchupChange(ui::Object &sender, ui::Mousebutton button, ui::Shiftstate shift);
  void TUsmoothClick(ui::Object &sender);
  void TUstraightenClick(ui::Object &sender);
  void TUconnectClick(ui::Object &sender);
  void Enter(ui::Object &sender);
  void FormClose(ui::Object &sender, ui::Closeaction &action);

 private:
  void setimage(int position, int image);
  void showtouchupmode(int m, int image);
  std::array<ui::ToolButton *, 19> buttons_{};
  std::array<int, 19> images_{};
  int pressed_ = 0;
  // The last press on the Touch-up button opened its menu: the click that follows it is no
  // command.
  bool touchupmenuopened_ = false;
};

// Chooses tool n: its button pressed (when the palette exists) and `curtool` := n.
void settool(std::int32_t n);
