// Run Action: which action to run (the .atn files of the actions folder) and on which glyphs:
// the current glyph, all glyphs or a range of glyph IDs. Ticking a mode takes effect at once;
// Run checks the range, clears Decomp and takes the chosen action into lastaction and the run
// flag; Cancel (or the close box) puts back the mode the dialog opened with and clears the
// range limit. The caller sets the range limit and clears the run flag before it opens the
// dialog.
#pragma once

#include "platform/ui/controls.h"

class TForm_run : public ui::Form {
 public:
  TForm_run();
  ui::ComboBox *d_Aactions;
  ui::RadioButton *d_Rcurrent, *d_Rall, *d_Rrange;
  ui::Edit *D_from, *D_to;
  ui::Button *IDOk, *IDCancel;
  void FormCreate(ui::Object &sender);
  void ModeChange(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
  void FormClose(ui::Object &sender, ui::Closeaction &action);

 private:
  void fillrunlist();
  void enablerange();
};

extern TForm_run *Form_run;

// Global > Run Action, before the run.
void showrundialog();
