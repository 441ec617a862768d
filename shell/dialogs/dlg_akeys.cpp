/*
 * Lets the user pick, for each of seven keys, an .atn file from the actions folder, and stores the
 * names in actiondata.keyactions only on OK.
 */
#include "shell/dialogs/dlg_akeys.h"

#include <string>

#include "fontfiles/words.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"
#include "shell/folders.h"

TForm_akeys *Form_akeys = nullptr;
const char *const notassigned = "NOT ASSIGNED";

TForm_akeys::TForm_akeys() {
  name = "Form_akeys";
  setcaption("Action shortcuts");
  for (int k = 0; k < 7; ++k) {
    const std::string n = std::to_string(k + 1);
    const int top = 12 + 32 * k;
    addlabel(this, ("d_ak" + n + "_label").c_str(), ("Key " + n + ":").c_str(), 12, top + 5, 48);
    d_ak[k] = addlist(this, ("d_ak" + n).c_str(), {}, 64, top, 220);
  }
  addlabel(this, "d_akkeys", "Keys 1 to 7 are F2 to F8.", 12, 244, 180);
  IDOk = addbutton(this, "IDOk", "OK", 206, 240, 78, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  setupdialogform(*this, 296, 276);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void TForm_akeys::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  // The folder is read once per opening and shared by all seven lists, each of which starts with
  // notassigned at index 0.
  const std::vector<std::string> actions = folderfilenames(settingsfolder + "/actions", ".atn");
  for (int k = 0; k < 7; ++k) {
    ui::ComboBox *list = d_ak[k];
    list->clearitems();
    list->additem(notassigned);
    for (const std::string &a : actions) list->additem(a);
    // Trimmed, so a name made only of blanks counts as unassigned.
    const std::string_view name = trimmedtext(actiondata.keyactions[k]);
    // An assigned action that is gone selects nothing.
    list->setitemindex(name.empty() ? 0 : list->indexof(std::string(name)));
  }
}

void TForm_akeys::IDOkClick(ui::Object &) {
  for (int k = 0; k < 7; ++k) {
    const ui::ComboBox *list = d_ak[k];
    // Index 0 (NOT ASSIGNED) and -1 (no selection) both store an empty name; any other line stores
    // its text, so a list on its third line stores that action's file name.
    actiondata.keyactions[k] = list->itemindex() <= 0 ? std::string() : list->text();
  }
  close();
}

void showakeysdialog() { launchdialog(Form_akeys); }
