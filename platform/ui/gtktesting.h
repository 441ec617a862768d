// For window tests under a real X server only: what a window manager or the user would do to
// a window, done through the toolkit itself.
#pragma once

#include <string>

#include "platform/ui/controls.h"

namespace ui::gtktesting {

// Queues a delete event for the form's window, as its close box sends; it is delivered by the
// event loop. False when the form has no window on screen.
bool senddelete(Form &form);
// True when the form's window is on screen.
bool ismapped(Form &form);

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
