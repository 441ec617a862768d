// The character map window `Thcmapwnd`: a floating tool window beside the main window. Empty
// for now, and kept off the screen until its list, chooser and buttons are here.
#pragma once

#include "platform/ui/controls.h"

class Thcmapwnd : public ui::Form {
 public:
  explicit Thcmapwnd(ui::Form *owner);
};
