// Kerning: adds one pair of characters, or chooses a bulk action for the kerning window (the
// standard pairs, all of them or the current glyph's, or every pair removed).
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/controls.h"

class TForm_kern : public ui::Form {
 public:
  TForm_kern();
  ui::GroupBox *d_addgroup;
  ui::Edit *d_left;
  ui::Edit *d_right;
  ui::Label *d_hint1;
  ui::Label *d_hint2;
  ui::Button *d_add;
  ui::GroupBox *d_stdgroup;
  ui::Button *d_addall;
  ui::Button *d_addcur;
  ui::Button *d_kdelete;
  ui::Button *IDCancel;
  void FormCreate(ui::Object &sender);
  void d_addClick(ui::Object &sender);
  void d_addallClick(ui::Object &sender);
  void d_addcurClick(ui::Object &sender);
  void d_kdeleteClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
};

extern TForm_kern *form_kern;

// The launcher. The caller sets kernleft and kernright (character codes, 0 = none) and
// kernaction (1: the left character is fixed, its edit disabled; else 0). The dialog leaves in
// kernaction 0 (Cancel or the title bar), 1 (add the pair kernleft, kernright, read from the
// edits; an unreadable code reads as 0), 2 (add all standard pairs), 3 (the standard pairs of
// the current glyph) or 4 (remove all pairs).
void showkerndialog();

// What a code edit shows for a code: nothing for 0, the character itself for U+0021..U+007E,
// else four (or more) upper-case hexadecimal digits, so that readcodefield reads it back.
std::string codefieldtext(std::uint16_t code);
// A code edit's text, trimmed of blanks: one character gives its code (0 beyond U+FFFF); four
// characters are read as a hexadecimal number; anything else, or four characters that are not
// hexadecimal, gives 0.
std::uint16_t readcodefield(const std::string &text);
