// The tool palette `Thtoolbox`: a floating tool window above the main window. Empty for now;
// its eighteen tool buttons belong here (every one but Select first leaves the background
// picture's reposition mode: endthresholdmode).
#pragma once

#include "platform/ui/controls.h"

class Thtoolbox : public ui::Form {
 public:
  explicit Thtoolbox(ui::Form *owner);
};
