// For window tests under a real X server only: what a window manager or the user would do to
// a window, done through the toolkit itself.
#pragma once

#include <functional>
#include <string>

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

}  // namespace ui::gtktesting
