/*
 * Offers the two built-in glyph sets and the .cwz scripts of the composites folder and reports the
 * choice through cgwset and cgwtext; cgwdetails reads a set's description file for the Details
 * button.
 */
#include "shell/dialogs/dlg_cgw.h"

#include "fontfiles/words.h"
#include "model/binio.h"
#include "scripts/actions.h"
#include "shell/dialogs/dlg_info.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"
#include "shell/folders.h"

TForm_cgw *Form_cgw = nullptr;

namespace {

// The two built-in sets stand first in the list; their descriptions are .dat files.
constexpr int builtinsets = 2;

}  // namespace

TForm_cgw::TForm_cgw() {
  name = "Form_cgw";
  setcaption("Composite glyph wizard");
  addlabel(this, "d_cgall_label", "Select glyph set:", 12, 17, 120);
  d_cgall = addlist(this, "d_cgall", {}, 136, 12, 212);
  d_sdetails = addbutton(this, "d_sdetails", "Details", 12, 60, 78, false, false);
  d_sdetails->onclick = [this](ui::Object &s) { d_sdetailsClick(s); };
  IDOk = addbutton(this, "IDOk", "Create Glyphs", 154, 60, 110, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 270, 60, 78, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 360, 96);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void TForm_cgw::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  d_cgall->clearitems();
  d_cgall->additem("ANSI glyphs");
  d_cgall->additem("All Latin glyphs");
  listfiles(*d_cgall, settingsfolder + "/composites", ".cwz");
  d_cgall->setitemindex(0);
  // Set to -1 on each opening, so closing the window without Create Glyphs reports no choice.
  cgwset = -1;
}

std::string cgwdetails(int index, const std::string &text) {
  const char *none = "No info available";
  // The first two list lines are the built-ins, so index 0 "ANSI glyphs" reads "ANSI glyphs.dat"
  // and index 2 reads a script's "<name>.cwz".
  const std::string file = std::string(text) + (index < builtinsets ? ".dat" : ".cwz");
  InputFile in;
  // A name that staysinside rejects, or a file that fails to open, gives the none text.
  if (!staysinside(file) || !in.open(settingsfolder + "/composites/" + file)) return none;
  const std::string_view contents(reinterpret_cast<const char *>(in.data()), in.size());
  std::string details;
  for (std::string_view line : textlines(contents)) {
    const std::string_view t = trimmedtext(line);
    // A lone "#" is too short and is skipped.
    if (t.size() > 1 && t.front() == '#') details.append(t).append("\r\n");
  }
  return details.empty() ? none : details;
}

void TForm_cgw::d_sdetailsClick(ui::Object &) {
  const int i = d_cgall->itemindex();
  if (i < 0) return;
  // The item's caption serves as the viewer's title and as the stem of the description file name.
  const std::string item = d_cgall->items()[std::size_t(i)];
  infotext = cgwdetails(i, item);
  showdetailsdialog(item, true);
}

void TForm_cgw::IDOkClick(ui::Object &) {
  const int i = d_cgall->itemindex();
  if (i < 0) return;
  cgwtext = d_cgall->items()[std::size_t(i)];
  // The first script, at index 2, gives cgwset 3; the two built-ins map to 2 and 1 in swapped
  // order.
  cgwset = i == 0 ? 2 : i == 1 ? 1 : i + 1;
  close();
}

void TForm_cgw::IDCancelClick(ui::Object &) {
  cgwset = -1;
  close();
}

void showcgwdialog() { launchdialog(Form_cgw); }
