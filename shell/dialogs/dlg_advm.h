// Font metrics - advanced: the hhea and typographic vertical metrics, the superscript,
// subscript and strikeout metrics, the lowest readable size, the caret and the font direction
// hint. "Calculate automatically" sets the first automaticmetrics byte the moment it is
// changed (the saver then derives the vertical metrics and the value fields are disabled);
// everything else is committed by OK as a whole or not at all.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/controls.h"

class Tform_advm : public ui::Form {
 public:
  Tform_advm();
  ui::Edit *d_as2, *d_des2, *d_as3, *d_des3, *d_gap1, *d_gap2;
  ui::Edit *d_spXsize, *d_spYsize, *d_spXoff, *d_spYoff;
  ui::Edit *d_sbXsize, *d_sbYsize, *d_sbXoff, *d_sbYoff;
  ui::Edit *d_nlowppem, *d_nstrksize, *d_nstrkpos, *d_carangle, *d_ncaroff;
  ui::ComboBox *d_nfdirect;
  ui::CheckBox *d_auto;
  ui::Button *IDOk, *IDCancel;
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
  void d_autoClick(ui::Object &sender);

 private:
  void enablevalues();
  std::vector<ui::Control *> values_;  // what "Calculate automatically" disables
  bool filling_ = false;
};

extern Tform_advm *form_advm;

// The caret angle the page shows for a caret slope, in tenths of a degree: the slope's angle
// from the vertical (positive leaning left), or 90.0 / -90.0 for a flat caret.
std::int16_t caretangle(std::int16_t rise, std::int16_t run);
