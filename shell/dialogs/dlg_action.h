// Edit Actions: lists the action files, shows the chosen one in a memo to edit, creates (New
// Action) and deletes them, and opens the actions folder. The shown action is written back when
// another one is chosen, before New, and on OK; the close box leaves the file as it was.
//
// A file is shown as it is and written back with the line ends it had (the first line end of the
// file sets the style, LF for a file without any), followed by one line end when the text does
// not already end in one; an empty text leaves an empty file. A file that cannot be read shows an
// empty memo and is never written; one that cannot be written keeps its old contents. Nothing is
// reported in either case.
#pragma once

#include <string>

#include "platform/ui/controls.h"

class TForm_action : public ui::Form {
 public:
  TForm_action();
  ui::ComboBox *d_Aactions;
  ui::Memo *d_Ascript;
  ui::Button *d_Anew, *d_Adelete, *d_Afiles, *IDOk;
  void FormCreate(ui::Object &sender);
  void d_AactionsChange(ui::Object &sender);
  void d_AnewClick(ui::Object &sender);
  void d_AdeleteClick(ui::Object &sender);
  void d_AfilesClick(ui::Object &sender);
  void IDOkClick(ui::Object &sender);

  // The action shown in the memo ("" when none) and the line end its file uses.
  std::string shownaction, lineend = "\n";

 private:
  void fillactionlist();
  // The remembered action when listed, else the second action (the first when only one is).
  void selectaction(const std::string &wanted);
  void loadactiontext();
  void saveactiontext();
};

extern TForm_action *Form_action;

// Global > Edit Actions.
void showactiondialog();
