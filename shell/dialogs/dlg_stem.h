// Stem widths: the font's standard stem widths and stem snap lists, horizontal and vertical,
// each typed as one line (the standard width first, then the others, single blanks between),
// and the force-bold flag. OK writes psprivate only when both lines are valid.
#pragma once

#include <cstdint>
#include <string>

#include "model/tables.h"
#include "platform/ui/controls.h"

// The standard width followed by every width of the list that differs from it, each after one
// blank ("80 70 85").
std::string showstemlist(std::int32_t standard, const tdeltastore &list);
// Reads a line: at most 12 decimal integers in 0..2023 with single blanks between them. The
// first is the standard width; the list holds the widths in increasing order without
// duplicates, the standard width among them (none when that leaves only 0). False (nothing
// written) for an empty text, two blanks in a row, a token that is no such number or a
// thirteenth token.
bool parsestemlist(const std::string &text, std::int32_t &standard, tdeltastore &list);

class TForm_stem : public ui::Form {
 public:
  TForm_stem();
  ui::Edit *d_hstem, *d_vstem;
  ui::Label *d_hint;
  ui::CheckBox *d_forcebold;
  ui::Button *IDOk, *IDCancel;
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
};

extern TForm_stem *Form_stem;

void showstemdialog();
