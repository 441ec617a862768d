// Rename font: new family, subfamily and full names for the rename command, and whether the
// other languages' names are removed or made to follow the new English (US) names. The
// result travels in renamemode (-1 cancelled, 0 remove, 1 apply) and fontnamefamily,
// fontnamesubfamily and fontnamefull.
#pragma once

#include "platform/ui/controls.h"

class Tform_rename : public ui::Form {
 public:
  Tform_rename();
  ui::RadioButton *dt_neremove, *dt_nerename;
  ui::Edit *D_name1, *D_name2, *D_name3;
  ui::Button *IDOk, *IDCancel;
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
};

extern Tform_rename *form_rename;

void showrenamedialog();
