// Font metrics: the Windows ascent and descent, em size, italic angle, cap and x heights and
// the underline, with the advanced page (Tform_advm) behind "Advanced". OK reads every field
// into a copy of fontInfo and copies it back only when all passed; Cancel changes nothing (what
// the advanced page committed stays).
#pragma once

#include "platform/ui/controls.h"

class Tform_metrics : public ui::Form {
 public:
  Tform_metrics();
  ui::Edit *d_as1, *d_des1, *d_emu, *d_iangle, *d_caps, *d_x, *d_ulpos, *d_ulwidth;
  ui::Button *IDOk, *IDCancel, *d_advanced;
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
  void AdvancedClicked(ui::Object &sender);
};

extern Tform_metrics *form_metrics;

// Font > Metrics: writes fontInfo on OK.
void showmetricsdialog();
