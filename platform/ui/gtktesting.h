// For window tests under a real X server only: what a window manager or the user would do to
// a window, done through the toolkit itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls.h"

namespace ui::gtktesting {

// Queues a delete event for the form's window, as its close box sends; it is delivered by the
// event loop. False when the form has no window on screen.
bool senddelete(Form &form);
// True when the form's window is on screen.
bool ismapped(Form &form);
// The X window of the form's toplevel window (0 when it has none yet), for the X tools.
unsigned long windowid(Form &form);

// Where the toolkit put a control: on screen or not, and its rectangle within the client area
// of the window it stands in (below the menu bar, where the form's own coordinates start).
struct Controlview {
  bool found = false, mapped = false;
  Rect bounds{};
};
Controlview describecontrol(Control &control);
// The control's rectangle on the screen (empty when it is not on screen), to aim the X tools'
// real mouse input at.
Rect screenrect(Control &control);

// What the toolkit shows of a control's values, for checking that its peer mirrors them. Each
// kind of control fills the fields it has.
struct Valueview {
  bool found = false, sensitive = false, visible = false, canfocus = false;
  int index = -1;                         // chosen line, selected row, page shown
  int position = 0, min = 0, max = 0;     // a slider
  bool checked = false;                   // a radio button
  bool editable = false;                  // an edit or a drop-down's text box
  bool bold = false, fixedpitch = false;  // the font of a label, button or list
  bool checkboxes = false;                // a list view shows its check boxes
  Colour textcolour = 0;                  // an edit's text
  int imagewidth = 0, imageheight = 0;    // a picture (0 x 0: none shown)
  int textwidth = 0;                      // the width a label's text asks for
  std::string text;                       // an edit's, a drop-down's, a caption
  std::vector<std::string> lines;         // the lines, rows' captions or tabs
  std::vector<std::string> headers;       // a list view's column headers
  std::vector<bool> checks;               // a list view's check marks
  // Where the rows' first cells or the tabs stand, in the control's coordinates.
  std::vector<Rect> places;
};
Valueview describevalue(Control &control);

// The size of the picture the last picture-open dialog showed in its preview (0 x 0: none).
Rect lastpicturepreview();

// Calls tick from the event loop every ms milliseconds (also inside a modal run) until it
// returns false.
void every(int ms, std::function<bool()> tick);

// What the toolkit shows for a menu item: its label, its accelerator as the menu displays it,
// and whether it is sensitive, visible and a check item (with its mark).
struct Menuitemview {
  bool found = false, separator = false, sensitive = false, visible = false, checkitem = false,
       active = false;
  std::string label, accel;
};
Menuitemview describemenuitem(MenuItem &item);
// The accelerator text the toolkit displays for a shortcut ("" for none).
std::string shortcutlabel(Shortcut s);

// What the toolkit shows for a tool button.
struct Toolbuttonview {
  bool found = false, visible = false, hasimage = false;
  std::string tooltip;
};
Toolbuttonview describetoolbutton(ToolButton &button);

// The message box on screen, as the user sees it (found is false when none is up), and the press
// of its button for a result (idOK, idYes, ...; false when no box is up).
struct Messageview {
  bool found = false;
  std::string title, text;
};
Messageview describemessagebox();
bool answermessagebox(int result);

}  // namespace ui::gtktesting
