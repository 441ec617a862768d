// Rename glyph: the PostScript name of one glyph. The caller sets psname (the name shown),
// psdefaultname (the glyph's default name) and pseditable; afterwards psname holds the result:
// the starting name for Cancel or the title bar, empty for Default (the glyph takes its default
// name), otherwise the name typed. OK refuses an invalid name, a standard glyph-list name of
// another character and a name another glyph bears, each with its message, and stays open.
#pragma once

#include <string_view>

#include "platform/ui/controls.h"

class TForm_PSname : public ui::Form {
 public:
  TForm_PSname();
  ui::Label *d_pslabel;
  ui::Edit *d_psrename;
  ui::Button *d_psdefault, *IDOk, *IDCancel;
  void FormCreate(ui::Object &sender);
  void d_psdefaultClick(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
};

extern TForm_PSname *Form_PSname;

extern const char *const invalidglyphnamemessage;

// 1 to 31 characters of A-Z, a-z, 0-9, "." and "_", the first neither ".", "_" nor a digit.
bool validglyphname(std::string_view name);

void showpsnamedialog();
