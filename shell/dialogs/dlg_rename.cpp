/*
 * Collects new family, subfamily and full names and the treatment of other languages for the
 * rename command. FormCreate sets renamemode to -1 and fills the edits from the English entries of
 * the default language. IDOkClick refuses if any field is blank after trimming, and otherwise
 * stores the mode and the three names, converted to UTF-16.
 */
#include "shell/dialogs/dlg_rename.h"

#include "fontfiles/words.h"
#include "model/messagebox.h"
#include "model/names.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/launch.h"

Tform_rename *form_rename = nullptr;

Tform_rename::Tform_rename() {
  name = "form_rename";
  setcaption("Rename font");
  dt_neremove = addradio(this, "dt_neremove", "Remove all non-english entries", 12, 12, 320);
  dt_nerename = addradio(this, "dt_nerename", "Apply changes to non-english entries", 12, 36, 320);
  D_name1 = addfield(this, "D_name1", "Family name:", 12, 72, 96, 194);
  addlabel(this, "D_name1_example", "(eg Arial)", 312, 75, 110);
  D_name2 = addfield(this, "D_name2", "Sub family:", 12, 104, 96, 194);
  addlabel(this, "D_name2_example", "(Bold)", 312, 107, 110);
  D_name3 = addfield(this, "D_name3", "Full name:", 12, 136, 96, 194);
  addlabel(this, "D_name3_example", "(Arial Bold)", 312, 139, 110);
  IDOk = addbutton(this, "IDOk", "Rename", 254, 176, 80, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 342, 176, 80, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 434, 212);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void Tform_rename::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  // Setting -1 at open means that closing by the title bar also counts as cancelled.
  renamemode = -1;
  // The indexes 1, 2 and 4 are the name IDs for family, subfamily and full name.
  const lname &english = languages.names[langdefault];
  fontnamefamily = english.name[1];
  fontnamesubfamily = english.name[2];
  fontnamefull = english.name[4];
  D_name1->settext(utf8fromutf16(fontnamefamily));
  D_name2->settext(utf8fromutf16(fontnamesubfamily));
  D_name3->settext(utf8fromutf16(fontnamefull));
  // Removing the other languages' entries is the default choice.
  dt_neremove->setchecked(true);
}

void Tform_rename::IDOkClick(ui::Object &) {
  for (ui::Edit *e : {D_name1, D_name2, D_name3}) {
    if (trimmedtext(e->text()).empty()) {
      showmessagebox("Fill Blank Fields", "Error", mbOK | mbIconWarning);
      return;
    }
  }
  renamemode = dt_neremove->checked() ? 0 : 1;
  // The trim is used only for the blank check; the stored names are the text exactly as typed.
  fontnamefamily = utf16fromutf8(D_name1->text());
  fontnamesubfamily = utf16fromutf8(D_name2->text());
  fontnamefull = utf16fromutf8(D_name3->text());
  close();
}

void Tform_rename::IDCancelClick(ui::Object &) {
  renamemode = -1;
  close();
}

void showrenamedialog() { launchdialog(form_rename); }
