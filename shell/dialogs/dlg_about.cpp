/*
 * Builds the About box and fills it at creation: the picture comes from the icons in the data
 * folder and the memo from abouttext, which composeabouttext makes from a build text followed by
 * fixed lines. OK closes the box, and showaboutdialog passes the global form pointer to
 * launchdialog.
 */
#include "shell/dialogs/dlg_about.h"

#include "shell/dialogs/launch.h"
#include "shell/folders.h"

Tform_about *form_about = nullptr;
std::string abouttext;

Tform_about::Tform_about() {
  name = "form_about";
  setcaption("About");
  d_picture = new ui::Image(this);
  d_picture->name = "d_picture";
  d_picture->setbounds(12, 12, 64, 64);
  Memo1 = new ui::Memo(this);
  Memo1->name = "Memo1";
  Memo1->setreadonly(true);
  Memo1->setbounds(88, 12, 360, 168);
  // OK is also what Escape presses: the box has nothing to cancel.
  IDOK = addbutton(this, "IDOK", "OK", 368, 192, 80, true, true);
  IDOK->onclick = [this](ui::Object &s) { OKClicked(s); };
  setupdialogform(*this, 460, 228);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

// The build text comes first as given, then a blank line; all line breaks are CR LF.
std::string composeabouttext(const std::string &build) {
  return build +
         "\r\n\r\n"
         "Vorn light 3.2\r\n"
         "A font editor for TrueType and OpenType fonts.\r\n"
         "\r\n"
         "Windows by GTK+, drawing by Cairo and Pango,\r\n"
         "pictures read by gdk-pixbuf, tracing by Potrace.";
}

// The memo takes abouttext as it is when the form is created, not when it is constructed.
void Tform_about::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  d_picture->setimagefile(datafolder + "/icons/about.png");
  Memo1->settext(abouttext);
}

void Tform_about::OKClicked(ui::Object &) { close(); }

void showaboutdialog() { launchdialog(form_about); }
