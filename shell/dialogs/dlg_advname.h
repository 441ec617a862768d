// Font names - advanced: name IDs 3 and 5 to 21 of the language the Font names dialog shows
// (namelanguage). One "Copy English (US)" box covers them all: its state lives in the follow
// flag of ID 3 and is copied to IDs 5 to 21 when the page opens; the box acts on the names of
// all 18 IDs at once, OK stores the texts of the IDs that do not follow, Cancel stores nothing
// further.
#pragma once

#include <cstdint>

#include "platform/ui/controls.h"

class Tform_advname : public ui::Form {
 public:
  Tform_advname();
  ui::Edit *d_anlan;
  ui::CheckBox *d_na;
  ui::Edit *D_aname[18];  // D_aname1..D_aname18
  ui::Button *IDOk, *IDCancel;
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
  void d_naClick(ui::Object &sender);
  void showpage();

 private:
  bool filling_ = false;
};

extern Tform_advname *form_advname;

// The name ID of each edit.
constexpr std::uint16_t advancednameids[18] = {3,  5,  6,  7,  8,  9,  10, 11, 12,
                                               13, 14, 15, 16, 17, 18, 19, 20, 21};
