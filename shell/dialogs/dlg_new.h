// New font: the family, subfamily and full names, the copyright and the outline choice of the
// font File > New makes. There is no Cancel: the close box leaves the default names, an empty
// copyright and the outline choice the caller set. Results travel in fontnamefamily,
// fontnamesubfamily, fontnamefull, fontnamecopyright and newfontchoice; the dialog also sets
// the default names (defaultfamily, defaultstyle, defaultfullname) the Font names dialog falls
// back on.
#pragma once

#include "platform/ui/controls.h"

class Tform_new : public ui::Form {
 public:
  Tform_new();
  ui::Edit *D_name1, *D_name2, *D_name3;
  ui::Memo *d_namecr;
  ui::GroupBox *d_nmgroup;
  ui::RadioButton *d_nmps, *d_nmtt;
  ui::Image *d_picture;
  ui::Button *IDOk;
  void FormCreate(ui::Object &sender);
  void OKClicked(ui::Object &sender);
};

extern Tform_new *form_new;

// The copyright a new font is offered: "©", the current year, " Vorn light 3.2 user".
std::string newfontcopyright();

void shownewfontdialog();
