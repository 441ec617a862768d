/*
 * Lets the user rename one glyph's PostScript name, and passes the result back through psname.
 * FormCreate remembers the opening name in startname. IDOkClick writes the typed text into psname
 * before it checks it, and restores startname whenever it refuses, so psname never holds a refused
 * name. Default empties psname and closes without any checks.
 */
#include "shell/dialogs/dlg_psname.h"

#include <string>

#include "model/encoding.h"
#include "model/glyphnames.h"
#include "model/messagebox.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/launch.h"

TForm_PSname *Form_PSname = nullptr;
const char *const invalidglyphnamemessage =
    "Invalid glyph name:\n\rAlpha, numeric .(period) and _(underscore) only.\n\rFirst character "
    "must be alpha. Maximum 31 characters. ";

namespace {

// The name the dialog opened with: what Cancel and every refusal give back.
std::string startname;

}  // namespace

bool validglyphname(std::string_view name) {
  // A name every reader takes, starting with a letter.
  return portableglyphname(name) && name[0] != '_' && name[0] != '.';
}

TForm_PSname::TForm_PSname() {
  name = "Form_PSname";
  setcaption("Rename glyph");
  d_pslabel = addlabel(this, "d_pslabel", "Glyph name:", 12, 15, 92);
  d_psrename = addedit(this, "d_psrename", 108, 12, 168);
  d_psdefault = addbutton(this, "d_psdefault", "Default", 12, 50, 80, false, false);
  d_psdefault->onclick = [this](ui::Object &s) { d_psdefaultClick(s); };
  IDOk = addbutton(this, "IDOk", "OK", 116, 50, 76, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 200, 50, 76, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 288, 86);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void TForm_PSname::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  startname = psname;
  d_psrename->settext(psname);
  // For a glyph that may not be renamed, the edit is only a display.
  d_psrename->setenabled(pseditable != 0);
}

void TForm_PSname::d_psdefaultClick(ui::Object &) {
  psname.clear();
  close();
}

void TForm_PSname::IDOkClick(ui::Object &) {
  // When the name is not editable, OK closes and leaves psname as it was.
  if (pseditable == 0) {
    close();
    return;
  }
  psname = d_psrename->text();
  const char *refusal = nullptr;
  if (!validglyphname(psname))
    refusal = invalidglyphnamemessage;
  else if (codefromglyphlist(psname) != 0 && psname != psdefaultname)
    refusal = "That is a standard PostScript name for different character.";
  else if (glyphbyname(psname) != 0 && psname != psdefaultname && psname != startname)
    refusal = "That PostScript name is already in use.";
  if (refusal) {
    showmessagebox(refusal, "Error", mbOK | mbIconWarning);
    psname = startname;
    return;
  }
  close();
}

void TForm_PSname::IDCancelClick(ui::Object &) {
  psname = startname;
  close();
}

void showpsnamedialog() { launchdialog(Form_PSname); }
