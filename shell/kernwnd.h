// The kerning window `Thkern`, shown only in kerning mode. Empty for now; its pair list and
// buttons belong here.
#pragma once

#include "platform/ui/controls.h"

class Thkern : public ui::Form {
 public:
  explicit Thkern(ui::Form *owner);
};
