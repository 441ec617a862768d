// For window tests under a real X server only: what a window manager or the user would do to
// a window, done through the toolkit itself.
#pragma once

#include "platform/ui/controls.h"

namespace ui::gtktesting {

// Queues a delete event for the form's window, as its close box sends; it is delivered by the
// event loop. False when the form has no window on screen.
bool senddelete(Form &form);
// True when the form's window is on screen.
bool ismapped(Form &form);

}  // namespace ui::gtktesting
