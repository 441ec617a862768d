// OpenType: which feature files (.feax in the shared data folder's "opentype" folder) are
// compiled into the font when it is saved, or whether the source font's layout tables go into
// it instead. The files assigned to the font are listed first, ticked, in their order; the
// folder's other files follow. OK writes otsettings, featureoption and layoutkeep; closing the
// window otherwise changes nothing.
#pragma once

#include "platform/ui/controls.h"

class TForm_opentype : public ui::Form {
 public:
  TForm_opentype();
  ui::ListView *D_features;
  ui::RadioButton *D_otretain, *D_otselected;
  ui::Button *D_snone, *D_sfiles, *D_sdetails, *IDOk;
  void FormCreate(ui::Object &sender);
  void D_snoneClick(ui::Object &sender);
  void D_sfilesClick(ui::Object &sender);
  void D_sdetailsClick(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
};

extern TForm_opentype *Form_opentype;

// Font > OpenType features.
void showopentypedialog();
