// Font options: which optional table groups of the source font go into the saved font. One box
// per keep flag: disabled when the source has no such group, ticked when it is written. OK
// writes 3 (present and written) for a ticked box and keeps only the "present" bit for an
// unticked one, so ticking it again later restores it.
#pragma once

#include "platform/ui/controls.h"

class Tform_fontoptions : public ui::Form {
 public:
  Tform_fontoptions();
  ui::CheckBox *d_Rhint, *d_Rgasp, *d_Rbits, *d_Rkern, *d_Rpcl, *d_Rvdmx, *d_Rvert, *d_Rhmet,
      *d_Ropen;
  ui::Button *IDOk, *IDCancel;
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);

 private:
  ui::CheckBox *tableboxes_[8];  // the boxes of the first eight flags, in the table below
};

extern Tform_fontoptions *form_fontoptions;

// Font > Font Options: writes the keep flags on OK.
void showfontoptionsdialog();
