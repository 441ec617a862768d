// Font names - advanced: name IDs 3, 5 to 14 and 16 to 22 of the language the Font names dialog
// shows (namelanguage); ID 15 is reserved and has no field. One "Copy English (US)" box covers
// IDs 3 and 5 to 22: its state lives in the follow flag of ID 3 and is copied to the others when
// the page opens; the box acts on all of them at once, OK stores the texts of the IDs that do not
// follow, Cancel stores nothing further.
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
                                               13, 14, 16, 17, 18, 19, 20, 21, 22};
// The IDs the page's follow flag covers: 3 and these.
constexpr std::uint16_t advancedfirstfollow = 5, advancedlastfollow = 22;
