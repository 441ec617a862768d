// Font names: the family, subfamily, full name and copyright (name IDs 1, 2, 4 and 0) of one
// language at a time, with per ID the "English (US)" box that makes the language follow the
// English (US) text, the box that takes the language into the font or out of it, and the
// advanced page (Tform_advname, the other IDs) behind "Advanced".
//
// There is no Cancel: the language shown is stored whenever another is chosen and whenever
// the window closes, by OK or otherwise. The boxes act on the names at once.
#pragma once

#include <cstdint>

#include "platform/ui/controls.h"

class Tform_names : public ui::Form {
 public:
  Tform_names();
  ui::ComboBox *d_namelist;
  ui::CheckBox *d_len;
  ui::Edit *D_name1, *D_name2, *D_name3;
  ui::Memo *d_namecr;
  ui::CheckBox *d_n1, *d_n2, *d_n3, *d_n4;
  ui::Button *n_adv, *IDOk;
  void FormCreate(ui::Object &sender);
  void FormClose(ui::Object &sender, ui::Closeaction &action);
  void IDOkClick(ui::Object &sender);
  void n_advClick(ui::Object &sender);
  void d_namelistChange(ui::Object &sender);
  void d_lenClick(ui::Object &sender);
  void d_nClick(int field);

  // Shows language namelanguage; stores the fields into it.
  void showlanguage();
  void storelanguage();

 private:
  ui::Control *fields_[4];
  ui::CheckBox *boxes_[4];
  bool filling_ = false;
};

extern Tform_names *form_names;

// The name ID of each field: family, subfamily, full name, copyright.
constexpr std::uint16_t namesfieldids[4] = {1, 2, 4, 0};

// Font > Names: writes languages directly.
void shownamesdialog();
