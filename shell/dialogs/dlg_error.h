// The OpenType feature error dialog: shows the feature compiler's message and asks whether to
// ignore it and go on saving.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/controls.h"

class TForm_error : public ui::Form {
 public:
  TForm_error();
  ui::Memo *D_info;
  ui::Button *IDOk;
  ui::Button *IDCancel;
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
};

extern TForm_error *Form_error;
// The module's own copy of the text, and the dialog's result (0 Ignore, 1 Cancel).
extern std::string errordialogtext;
extern std::uint16_t errordialogresult;

// The launcher: featureerrorresult := 1, the text from featureerrortext, the dialog run, its
// result copied to featureerrorresult. Saving goes on only when the result is 0.
void showerrordialog();
