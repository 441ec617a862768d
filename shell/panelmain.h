// The glyph view form `ThPanelMain`: it fills the main window between tool bar and status bar.
// It holds the view itself: rulers, scroll bars and the drawing area.
#pragma once

#include "platform/ui/controls.h"

class ThPanelMain : public ui::Form {
 public:
  explicit ThPanelMain(ui::Control *parent);
};
