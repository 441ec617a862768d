/*
 * Builds the read-only information window that shows infotext, and lets the same form serve as a
 * details viewer. showinfodialog opens it unchanged. showdetailsdialog first stores the item and
 * the View files choice in this file's variables. It then hands launchdialog a step that
 * recaptions the form and sets that button's visibility from them. FormCreate fills the memo and
 * hides the button.
 */
#include "shell/dialogs/dlg_info.h"

#include "shell/dialogs/exchange.h"
#include "shell/dialogs/launch.h"
#include "shell/folders.h"
#include "shell/utilities.h"

Tform_info *form_info = nullptr;

Tform_info::Tform_info() {
  name = "form_info";
  setcaption("Glyph information");
  D_info = new ui::Memo(this);
  D_info->name = "D_info";
  D_info->setreadonly(true);
  D_info->setbounds(12, 12, 396, 424);
  hview = addbutton(this, "hview", "View files", 12, 448, 96, false, false);
  hview->onclick = [this](ui::Object &s) { hviewClick(s); };
  IDOk = addbutton(this, "IDOk", "OK", 328, 448, 80, true, true);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  setupdialogform(*this, 420, 484);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void Tform_info::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  D_info->setcaption(infotext);
  hview->hide();
}

// Opens the composites folder inside settingsfolder.
void Tform_info::hviewClick(ui::Object &) { openfolder(settingsfolder + "/" + "composites"); }

void Tform_info::IDOkClick(ui::Object &) { close(); }

void showinfodialog() { launchdialog(form_info); }

namespace {

// What the Details opener asks of the viewer it creates.
std::string detailsitem;
bool detailsviewfiles = false;

}  // namespace

void showdetailsdialog(const std::string &item, bool viewfiles) {
  // The launch step captures nothing, so the item and the choice reach it through these variables.
  detailsitem = item;
  detailsviewfiles = viewfiles;
  launchdialog(form_info, [](Tform_info &f) {
    f.setcaption("View details for: " + detailsitem);
    f.hview->setvisible(detailsviewfiles);
  });
}
