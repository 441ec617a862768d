// The tool palette `Thtoolbox`: a floating tool window above the main window. Empty for now;
// its eighteen tool buttons belong here.
#pragma once

#include "platform/ui/controls.h"

class Thtoolbox : public ui::Form {
 public:
  explicit Thtoolbox(ui::Form *owner);
};
