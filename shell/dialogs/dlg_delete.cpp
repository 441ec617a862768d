/*
 * Asks for the first glyph to delete, with the range always running to the last glyph, and reports
 * it in dlgvalue, using -1 for no deletion.
 */
#include "shell/dialogs/dlg_delete.h"

#include <algorithm>

#include "shell/dialogs/exchange.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"

Tform_delete *form_delete = nullptr;

namespace {

// The first four glyphs (IDs 0 to 3) always stay.
constexpr std::uint32_t firstdeletable = 4;

}  // namespace

Tform_delete::Tform_delete() {
  name = "form_delete";
  setcaption("Delete glyphs");
  d_rangelabel = addlabel(this, "d_rangelabel", "Delete glyphs in range", 16, 14, 268);
  D_from = addfield(this, "D_from", "From", 16, 42, 40, 80);
  D_to = addfield(this, "D_to", "to", 152, 42, 20, 80);
  D_to->setenabled(false);
  d_endnote = addlabel(this, "d_endnote", "(only from the end of glyph list)", 16, 74, 268);
  IDOk = addbutton(this, "IDOk", "OK", 116, 104, 80, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 204, 104, 80, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 300, 140);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void Tform_delete::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  // Preset so that closing by the title bar reports -1.
  dlgvalue = -1;
  setlongfield(*D_from, rangefrom);
  // D_to is disabled, so the end of the range is only shown.
  setlongfield(*D_to, rangeto);
}

void Tform_delete::IDOkClick(ui::Object &) {
  bool ok = true;
  std::uint32_t from = 0;
  // Accepts 4..rangeto: with rangeto 100, a From of 3 or 101 fails, and a negative rangeto makes
  // the upper bound 0.
  getlongwordfield(*D_from, firstdeletable, std::uint32_t(std::max<std::int32_t>(rangeto, 0)), ok,
                   from);
  // A failed number reports -1 but keeps the dialog open for another try.
  if (!ok) {
    dlgvalue = -1;
    return;
  }
  dlgvalue = std::int32_t(from);
  close();
}

void Tform_delete::IDCancelClick(ui::Object &) {
  dlgvalue = -1;
  close();
}

void showdeletedialog() { launchdialog(form_delete); }
