/*
 * Creates the empty file of a new action. OK trims the typed name and checks it with
 * plainactionname and actionfilepath. It asks before replacing an existing file, then creates and
 * closes an empty one. Only when that succeeds does it set the current action and newactioncreated
 * and close the window. Every failure shows a message and leaves the dialog open.
 */
#include "shell/dialogs/dlg_newaction.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "fontfiles/words.h"
#include "model/messagebox.h"
#include "scripts/actions.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/launch.h"
#include "shell/folders.h"

TForm_newaction *Form_newaction = nullptr;
bool newactioncreated = false;

TForm_newaction::TForm_newaction() {
  name = "Form_newaction";
  setcaption("New Action");
  d_Aname = addfield(this, "d_Aname", "Action name:", 12, 14, 96, 192);
  IDOk = addbutton(this, "IDOk", "OK", 140, 52, 78, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 224, 52, 78, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 314, 88);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

bool plainactionname(std::string_view name) {
  // A leading "." rejects "." and ".." as well as names beginning with a dot.
  if (name.empty() || name.front() == '.') return false;
  for (char c : name)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

void TForm_newaction::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  d_Aname->settext("");
  // Reset on each opening so that a cancelled dialog reports no new action.
  newactioncreated = false;
}

void TForm_newaction::IDOkClick(ui::Object &) {
  newactioncreated = false;
  const std::string name(trimmedtext(d_Aname->text()));
  std::string path;
  if (!plainactionname(name) || !actionfilepath(settingsfolder, name, path)) {
    showmessagebox("Invalid name", "Error", mbOK | mbIconWarning);
    return;
  }
  std::error_code ec;
  // Errors go to ec instead of throwing; an error while checking counts as the file not existing.
  if (std::filesystem::exists(path, ec)) {
    if (showmessagebox("Action already exists.\n\rOverwrite?", "Attention",
                       mbYesNo | mbIconQuestion) == idNo)
      return;
    std::filesystem::remove(path, ec);
  }
  // Mode "wb" creates the file, or empties an existing one, and nothing is written to it.
  std::FILE *f = std::fopen(path.c_str(), "wb");
  // A failed fclose counts as a failure too.
  if (!f || std::fclose(f) != 0) {
    showmessagebox("Invalid name", "Error", mbOK | mbIconWarning);
    return;
  }
  actiondata.currentaction = name;
  newactioncreated = true;
  close();
}

void TForm_newaction::IDCancelClick(ui::Object &) { close(); }

void shownewactiondialog() { launchdialog(Form_newaction); }
