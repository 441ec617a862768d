// Gasp hinting: the font's gasp ranges, edited in a working copy (gaspcopy) that OK copies
// over gaspTable. Each range is an upper size (rangeMaxPPEM) and its behaviour: bits 0-1 from
// the first list (gridfit, grayscale), bits 2-3 from the second (symmetric gridfit, symmetric
// smoothing). After every add and delete the ranges are sorted by their upper size and ranges
// of one size are merged. OK ends the table at 65535 and writes no gasp table when there was
// no range at all.
#pragma once

#include <cstdint>
#include <string>

#include "model/tables.h"
#include "platform/ui/controls.h"

class Tform_gasp : public ui::Form {
 public:
  Tform_gasp();
  ui::ListBox *d_gasp;
  ui::ComboBox *d_gsentry, *d_gsrange;
  ui::Edit *d_gsppem;
  ui::Button *d_gsadd, *d_gsdelete, *IDOk, *IDCancel;
  void FormCreate(ui::Object &sender);
  void d_gsaddClick(ui::Object &sender);
  void d_gsdeleteClick(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
  void fillranges();
};

extern Tform_gasp *form_gasp;
extern Tgasp gaspcopy;
// The row the range list selects when the dialog opens (-1: none); opening a font sets -1.
extern int gaspselectedrow;

// The list's row for a range from low to high with that behaviour.
std::string gasprowtext(int low, int high, std::uint16_t behaviour);
// Every earlier range with the last range's upper size takes the last range's behaviour; then
// the ranges are ordered by upper size (0 after all others) and ranges of equal upper size
// become one with the OR of their behaviours.
void sortgaspranges(Tgasp &gasp);

// Font > Gasp hinting: writes gaspTable and the gasp keep flag on OK.
void showgaspdialog();
