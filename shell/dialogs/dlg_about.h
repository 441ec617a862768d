// The About box: a picture, the About text in a read-only memo and OK.
#pragma once

#include <string>

#include "platform/ui/controls.h"

class Tform_about : public ui::Form {
 public:
  Tform_about();
  ui::Image *d_picture;
  ui::Memo *Memo1;
  ui::Button *IDOK;
  void FormCreate(ui::Object &sender);
  void OKClicked(ui::Object &sender);
};

extern Tform_about *form_about;

// The About text: the build text, then what the program is (composed when the main window is
// created).
extern std::string abouttext;
std::string composeabouttext(const std::string &build);

void showaboutdialog();
