// Composite glyph wizard: the glyph set the wizard builds, "ANSI glyphs", "All Latin glyphs" or
// one of the composite scripts (.cwz) of the composites folder. Create Glyphs sets cgwset (2 for
// the first item, 1 for the second, a script's position in the list otherwise) and cgwtext (the
// item's text); Cancel and the close box leave -1. Details shows the description of the chosen
// set in the information viewer.
#pragma once

#include <string>

#include "platform/ui/controls.h"

class TForm_cgw : public ui::Form {
 public:
  TForm_cgw();
  ui::ComboBox *d_cgall;
  ui::Button *d_sdetails, *IDOk, *IDCancel;
  void FormCreate(ui::Object &sender);
  void d_sdetailsClick(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
};

extern TForm_cgw *Form_cgw;

// The description of list item index (text its caption): the lines of its file (the built-in
// sets' "<text>.dat", a script's "<text>.cwz", in the composites folder) that begin with "#"
// and, trimmed, are longer than one character, each trimmed and followed by CR LF; "No info
// available" when there are none or the file cannot be read.
std::string cgwdetails(int index, const std::string &text);

// Font > Composite wizard, before the build.
void showcgwdialog();
