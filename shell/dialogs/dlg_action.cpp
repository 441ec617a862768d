/*
 * Implements the Edit Actions dialog over the .atn files in the actions folder under the settings
 * folder. Choosing a list item, New and OK each first write the memo back through saveactiontext.
 * Then loadactiontext reads the newly chosen file and records its name in shownaction and
 * actiondata.currentaction, and its line-end style in lineend. Delete and New refill the list from
 * the folder and choose an item again through selectaction. The two helpers in the anonymous
 * namespace carry the line-end rule from reading to writing.
 */
#include "shell/dialogs/dlg_action.h"

#include <cstdio>
#include <filesystem>

#include "fontfiles/sfntwriter.h"
#include "fontfiles/words.h"
#include "model/binio.h"
#include "model/messagebox.h"
#include "scripts/actions.h"
#include "shell/dialogs/dlg_newaction.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"
#include "shell/folders.h"
#include "shell/utilities.h"

TForm_action *Form_action = nullptr;

namespace {

// The folder the list is filled from and that Files opens.
std::string actionsfolder() { return settingsfolder + "/actions"; }

// The first line end of the text: CR LF, CR or LF; LF when there is none.
std::string lineendof(std::string_view text) {
  // For "a\r\nb", i is 1 and the next character is LF, giving CR LF. For "a\rb", or a text ending
  // in a lone CR (i + 1 equals the size), CR alone is used.
  const std::size_t i = text.find_first_of("\r\n");
  if (i == std::string_view::npos || text[i] == '\n') return "\n";
  return i + 1 < text.size() && text[i + 1] == '\n' ? "\r\n" : "\r";
}

// The text's lines, each followed by the line end; nothing for an empty text.
std::string withlineends(std::string_view text, const std::string &lineend) {
  // Each line from textlines gets the line end, so lines a and b with CR LF become "a\r\nb\r\n".
  std::string out;
  for (std::string_view line : textlines(text)) {
    out += line;
    out += lineend;
  }
  return out;
}

}  // namespace

TForm_action::TForm_action() {
  name = "Form_action";
  setcaption("Edit Actions");
  addlabel(this, "d_Aactions_label", "Action:", 12, 17, 56);
  d_Aactions = addlist(this, "d_Aactions", {}, 72, 12, 260);
  d_Aactions->onchange = [this](ui::Object &s) { d_AactionsChange(s); };
  d_Ascript = new ui::Memo(this);
  d_Ascript->name = "d_Ascript";
  d_Ascript->setbounds(12, 50, 456, 300);
  d_Ascript->setwordwrap(false);
  d_Anew = addbutton(this, "d_Anew", "New", 12, 362, 78, false, false);
  d_Anew->onclick = [this](ui::Object &s) { d_AnewClick(s); };
  d_Adelete = addbutton(this, "d_Adelete", "Delete", 96, 362, 78, false, false);
  d_Adelete->onclick = [this](ui::Object &s) { d_AdeleteClick(s); };
  d_Afiles = addbutton(this, "d_Afiles", "Files", 180, 362, 78, false, false);
  d_Afiles->onclick = [this](ui::Object &s) { d_AfilesClick(s); };
  IDOk = addbutton(this, "IDOk", "OK", 390, 362, 78, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  setupdialogform(*this, 480, 398);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void TForm_action::fillactionlist() {
  d_Aactions->clearitems();
  listfiles(*d_Aactions, actionsfolder(), ".atn");
}

void TForm_action::selectaction(const std::string &wanted) {
  const std::string_view w = trimmedtext(wanted);
  // A blank name never matches, so it takes the fallback: the second item, or the first when fewer
  // than two are listed.
  const int i = w.empty() ? -1 : d_Aactions->indexof(std::string(w));
  if (i >= 0)
    d_Aactions->setitemindex(i);
  else
    d_Aactions->setitemindex(d_Aactions->count() >= 2 ? 1 : 0);
}

void TForm_action::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  d_Ascript->settext("");
  fillactionlist();
  selectaction(actiondata.currentaction);
  loadactiontext();
}

void TForm_action::loadactiontext() {
  d_Ascript->settext("");
  // Nothing shown, nothing to write back: not even the action shown before (after a delete it
  // would come back as an empty file).
  shownaction.clear();
  // With nothing chosen, the memo stays empty and currentaction keeps its value.
  if (d_Aactions->itemindex() < 0) return;
  const std::string text = d_Aactions->text();
  // Cleared before the read, so a name that cannot be resolved or opened leaves no remembered
  // action.
  actiondata.currentaction.clear();
  const std::string name(trimmedtext(text));
  std::string path;
  InputFile file;
  // A refused name or a file that will not open returns with shownaction empty, so saveactiontext
  // later writes nothing.
  if (name.empty() || !actionfilepath(settingsfolder, name, path) || !file.open(path)) return;
  const std::string contents(reinterpret_cast<const char *>(file.data()), file.size());
  // Taken from the file's own text, so the write-back keeps that file's style.
  lineend = lineendof(contents);
  d_Ascript->settext(contents);
  shownaction = name;
  actiondata.currentaction = name;
}

void TForm_action::saveactiontext() {
  std::string path;
  // Writes the action that was loaded, under its own name, not the item now chosen in the list.
  // This is why d_AactionsChange saves before it loads.
  if (trimmedtext(shownaction).empty() || !actionfilepath(settingsfolder, shownaction, path))
    return;
  const std::string text = withlineends(d_Ascript->text(), lineend);
  // Written beside the file and put in its place, so a failed write keeps the old contents; the
  // new file never follows a link planted in the shared folder.
  try {
    Tsavefile target;
    OutputFile file;
    if (!createsavefile(target, path, file)) return;
    file.write(text.data(), text.size());
    file.close();
    placesavefile(target);
  } catch (const IoError &) {
    // The old contents stay.
  }
}

void TForm_action::d_AactionsChange(ui::Object &) {
  saveactiontext();
  loadactiontext();
}

void TForm_action::d_AdeleteClick(ui::Object &) {
  // currentaction takes the chosen name even when the delete is refused or declined.
  const std::string name(trimmedtext(d_Aactions->text()));
  actiondata.currentaction = name;
  std::string path;
  std::error_code ec;
  // Only a regular file is deleted; a missing path or a folder returns with nothing changed.
  if (name.empty() || !actionfilepath(settingsfolder, name, path) ||
      !std::filesystem::is_regular_file(path, ec))
    return;
  if (showmessagebox("Permanently delete this Action?", "Delete", mbYesNo | mbIconQuestion) == idNo)
    return;
  // A failed remove is swallowed through ec; the list is refilled from the folder in either case.
  std::filesystem::remove(path, ec);
  d_Ascript->settext("");
  fillactionlist();
  // A blank name makes selectaction choose the second item, or the first when only one is listed.
  selectaction("");
  loadactiontext();
}

void TForm_action::d_AfilesClick(ui::Object &) { openfolder(actionsfolder()); }

void TForm_action::d_AnewClick(ui::Object &) {
  // Saved before the New Action dialog runs, so edits in the memo are not lost when the list and
  // selection change.
  saveactiontext();
  shownewactiondialog();
  // When the New Action dialog created nothing, the list and memo stay as they were.
  if (!newactioncreated) return;
  fillactionlist();
  // Selected by actiondata.currentaction as it stands after the New Action dialog.
  selectaction(actiondata.currentaction);
  loadactiontext();
}

void TForm_action::IDOkClick(ui::Object &) {
  saveactiontext();
  close();
}

void showactiondialog() { launchdialog(Form_action); }
