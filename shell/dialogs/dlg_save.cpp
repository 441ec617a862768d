/*
 * Chooses between saving the whole font as a working copy and saving a range of glyph IDs.
 * FormCreate clears saveconfirmed, shows the range 0 to rangeto, and ticks the whole-font option
 * when saveentire is set. The two radio handlers keep saveentire and the enabled state of the
 * range fields in step. IDOkClick checks the range, publishes rangefrom, rangeto, savewholefont
 * and saveconfirmed, and then closes.
 */
#include "shell/dialogs/dlg_save.h"

#include <algorithm>

#include "shell/dialogs/exchange.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"

TForm_Save *Form_Save = nullptr;

namespace {

// The highest glyph ID the fields accept.
std::uint32_t lastoffered() { return std::uint32_t(std::max<std::int32_t>(rangeto, 0)); }

}  // namespace

TForm_Save::TForm_Save() {
  name = "Form_Save";
  setcaption("Save glyph data (.gfs)");
  d_all = addradio(this, "d_all", "Save a working copy of entire font", 16, 14, 300);
  d_allnote = addlabel(this, "d_allnote", "(for opening later or for backup)", 36, 35, 280);
  d_range = addradio(this, "d_range", "Save glyphs", 16, 66, 106);
  D_from = addedit(this, "D_from", 126, 64, 60);
  d_tolabel = addlabel(this, "d_tolabel", "to", 193, 67, 18);
  D_to = addedit(this, "D_to", 214, 64, 60);
  d_onlylabel = addlabel(this, "d_onlylabel", "only", 281, 67, 36);
  d_rangenote = addlabel(this, "d_rangenote", "(to add to another font later)", 36, 91, 280);
  d_all->onclick = [this](ui::Object &s) { d_allClick(s); };
  d_range->onclick = [this](ui::Object &s) { d_rangeClick(s); };
  IDOk = addbutton(this, "IDOk", "OK", 144, 124, 80, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 236, 124, 80, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 328, 160);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void TForm_Save::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  // Closing the window by its title bar saves nothing.
  saveconfirmed = 0;
  setlongfield(*D_from, 0);
  setlongfield(*D_to, rangeto);
  if (saveentire) {
    d_all->setchecked(true);
    D_from->setenabled(false);
    D_to->setenabled(false);
  }
}

void TForm_Save::d_allClick(ui::Object &) {
  // Choosing the whole font resets the fields to the full range 0 to rangeto.
  setlongfield(*D_from, 0);
  setlongfield(*D_to, rangeto);
  D_from->setenabled(false);
  D_to->setenabled(false);
  saveentire = 1;
}

void TForm_Save::d_rangeClick(ui::Object &) {
  D_from->setenabled(true);
  D_to->setenabled(true);
  saveentire = 0;
}

void TForm_Save::IDOkClick(ui::Object &) {
  const bool whole = d_all->checked();
  std::uint32_t from = 0, to = 0;
  if (!whole) {
    bool ok = true;
    getlongwordfield(*D_from, 0, lastoffered(), ok, from);
    // The end field's lower bound is the start, so a range such as 10 to 5 is refused.
    getlongwordfield(*D_to, from, lastoffered(), ok, to);
    if (!ok) return;
    // rangeto changes only for a range; for a whole-font save it keeps its value, and rangefrom
    // below is 0.
    rangeto = std::int32_t(to);
  }
  rangefrom = std::int32_t(from);
  savewholefont = whole ? 1 : 0;
  // Setting this only here means that Cancel and the title bar both leave saveconfirmed at 0.
  saveconfirmed = 1;
  close();
}

void TForm_Save::IDCancelClick(ui::Object &) {
  saveconfirmed = 0;
  close();
}

void showsaveglyphsdialog() { launchdialog(Form_Save); }
