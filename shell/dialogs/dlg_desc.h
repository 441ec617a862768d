// Font description: width and weight classes, version, bold and italic, fixed pitch and the
// version text in the name table, with the advanced page (Tform_dadvance) behind "Advanced".
// OK commits the whole copy of fontInfo or nothing.
#pragma once

#include <cstdint>

#include "platform/ui/controls.h"

class Tform_desc : public ui::Form {
 public:
  Tform_desc();
  ui::ComboBox *d_lwidth, *d_lweight;
  ui::Edit *d_weight, *d_version;
  ui::CheckBox *d_bold, *d_italic, *d_mono, *d_vername;
  ui::Button *IDOk, *IDCancel, *d_advanced;
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
  void AdvancedClick(ui::Object &sender);
  void d_lweightChange(ui::Object &sender);
};

extern Tform_desc *form_desc;

// The weight list's line for a weight class: round(weight / 100) - 1 taken as an unsigned
// 16-bit number, the last line ("Black") for anything above 8.
int weightlistindex(std::uint16_t weightclass);

// Font > Description: writes fontInfo on OK.
void showdescdialog();
