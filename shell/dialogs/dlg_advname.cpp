/*
 * Builds and runs the advanced name page for the language the name dialog has chosen, editing
 * languages.names in place. FormCreate first folds the follow flags of IDs 3 and 5 to 22 into one.
 * showpage then fills the 18 edits from either the English (US) texts or the language's own. The
 * copy box rewrites flags and texts at once, and OK writes back the edited texts of the names that
 * do not follow. Changes made by the copy box stay even when the page is then cancelled.
 */
#include "shell/dialogs/dlg_advname.h"

#include <string>

#include "model/names.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/launch.h"

Tform_advname *form_advname = nullptr;

namespace {

// Entry i of editnames and of labels belongs to the name ID advancednameids[i].
const char *const editnames[18] = {"D_aname1",  "D_aname2",  "D_aname3",  "D_aname4",  "D_aname5",
                                   "D_aname6",  "D_aname7",  "D_aname8",  "D_aname9",  "D_aname10",
                                   "D_aname11", "D_aname12", "D_aname13", "D_aname14", "D_aname15",
                                   "D_aname16", "D_aname17", "D_aname18"};
const char *const labels[18] = {
    "Unique ID:",   "Version:",         "PS name:",             "Trademark:",
    "Manufacturer:", "Designer:",       "Description:",         "URL vendor:",
    "URL designer:", "License:",        "License URL:",         "Preferred family:",
    "Preferred subfamily:", "Mac name:", "Sample text:",        "PS findfont name::",
    "WWS family:",  "WWS subfamily:"};

// Nine fields per column: field i sits in column i / 9 and row i % 9, so field 10 lands at x 360
// (12 + 348) and y 78 (48 + 30).
constexpr int labelwidth = 148, editwidth = 170, columnstep = 348, rowstep = 30, firstrow = 48;

lname &current() { return languages.names[namelanguage]; }
const lname &english() { return languages.names[langdefault]; }

}  // namespace

Tform_advname::Tform_advname() {
  name = "form_advname";
  setcaption("Font names - advanced");
  d_anlan = addfield(this, "d_anlan", "Language:", 12, 12, labelwidth, editwidth);
  d_anlan->setenabled(false);
  d_na = addcheckbox(this, "d_na", "Copy English (US)", 12 + columnstep, 14, 200);
  d_na->onchange = [this](ui::Object &s) { d_naClick(s); };
  for (int i = 0; i < 18; ++i)
    D_aname[i] = addfield(this, editnames[i], labels[i], 12 + (i / 9) * columnstep,
                          firstrow + (i % 9) * rowstep, labelwidth, editwidth);
  // Two columns of 148 + 4 + 170 pixels; the buttons end where the second column does.
  IDOk = addbutton(this, "IDOk", "OK", 526, 324, 80, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 614, 324, 80, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 706, 360);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void Tform_advname::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  d_anlan->settext(languages.langname[namelanguage]);
  lname &names = current();
  // The page follows English (US) when all its IDs do; from now on they all say so alike.
  bool follows = names.present[3];
  for (std::uint16_t id = advancedfirstfollow; id <= advancedlastfollow; ++id)
    follows = follows && names.present[id];
  names.present[3] = follows;
  for (std::uint16_t id = advancedfirstfollow; id <= advancedlastfollow; ++id)
    names.present[id] = follows;
  showpage();
  // English (US) cannot copy itself, so its page keeps the box disabled.
  if (namelanguage == langdefault) d_na->setenabled(false);
}

void Tform_advname::showpage() {
  const lname &names = current();
  const bool follows = names.present[3];
  // The flag keeps setchecked from running d_naClick through the box's onchange handler.
  filling_ = true;
  d_na->setchecked(follows);
  filling_ = false;
  for (int i = 0; i < 18; ++i) {
    const std::uint16_t id = advancednameids[i];
    // A following name shows the English (US) text, read-only.
    D_aname[i]->settext(utf8fromutf16(follows ? english().name[id] : names.name[id]));
    D_aname[i]->setenabled(!follows);
  }
}

void Tform_advname::d_naClick(ui::Object &) {
  if (filling_) return;
  lname &names = current();
  const bool follows = d_na->checked();
  // Covers ID 3 and every ID from 5 to 22, the same set that FormCreate folded.
  for (std::uint16_t id = 3; id <= advancedlastfollow; ++id) {
    if (id == 4) continue;
    names.present[id] = follows;
    // Following English (US) leaves nothing of the language's own; leaving it starts from the
    // English (US) text.
    names.name[id] = follows ? std::u16string() : english().name[id];
  }
  // Redraws so the edits show the new texts and enable state.
  showpage();
}

void Tform_advname::IDOkClick(ui::Object &) {
  lname &names = current();
  // A name that follows English (US) keeps no text of its own.
  for (int i = 0; i < 18; ++i) {
    const std::uint16_t id = advancednameids[i];
    if (!names.present[id]) names.name[id] = utf16fromutf8(D_aname[i]->text());
  }
  close();
}

// Cancel writes no edit text, but the follow flags and texts set by FormCreate or the copy box are
// already stored.
void Tform_advname::IDCancelClick(ui::Object &) { close(); }
