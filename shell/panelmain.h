// The glyph view form `ThPanelMain`: it fills the main window between tool bar and status bar.
// For now an empty grey form; the view itself (rulers, scroll bars, drawing area) lives here.
#pragma once

#include "platform/ui/controls.h"

class ThPanelMain : public ui::Form {
 public:
  explicit ThPanelMain(ui::Control *parent);
};
