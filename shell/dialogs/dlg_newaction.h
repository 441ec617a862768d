// New Action: creates an empty action file under the name typed. The name must be a plain file
// name (no "/", not starting with ".", no control characters) whose file can be created in the
// actions folder; otherwise "Invalid name". An existing action is overwritten only after the
// user agrees. On success the name becomes the current action of Edit Actions and
// newactioncreated is set.
#pragma once

#include <string_view>

#include "platform/ui/controls.h"

class TForm_newaction : public ui::Form {
 public:
  TForm_newaction();
  ui::Edit *d_Aname;
  ui::Button *IDOk, *IDCancel;
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
};

extern TForm_newaction *Form_newaction;
// Set when the last New Action created its file.
extern bool newactioncreated;

// A name New Action accepts: not empty, no "/", no leading ".", no control characters.
bool plainactionname(std::string_view name);

// Edit Actions > New.
void shownewactiondialog();
