/*
 * The Select font dialog lists the names in ttcfonts.fontnames from index 1, up to
 * maxcollectionfonts of them, with the first row preselected. OK writes the selected row plus one
 * into ttcfonts.chosenfont and Cancel writes 0. The creation handler writes 0 before anything
 * else, so every way of closing leaves a defined result.
 */
#include "shell/dialogs/dlg_ttc.h"

#include <algorithm>

#include "fontfiles/sfntreader.h"
#include "shell/dialogs/launch.h"

TForm_ttc *Form_ttc = nullptr;

TForm_ttc::TForm_ttc() {
  name = "Form_ttc";
  setcaption("Select font");
  d_ttclist = new ui::ListBox(this);
  d_ttclist->name = "d_ttclist";
  d_ttclist->showhint = true;
  d_ttclist->setbounds(12, 12, 296, 180);
  IDOk = addbutton(this, "IDOk", "OK", 136, 204, 80, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 228, 204, 80, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 320, 240);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void TForm_ttc::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  // Closing the window by its title bar chooses nothing.
  ttcfonts.chosenfont = 0;
  // The count is capped so a collection that claims more fonts than the name table holds never
  // reads past it.
  std::uint32_t n = std::min<std::uint32_t>(ttcfonts.fontcount, maxcollectionfonts);
  for (std::uint32_t i = 1; i <= n; ++i) d_ttclist->additem(ttcfonts.fontnames[i]);
  if (n > 0) d_ttclist->setitemindex(0);
}

void TForm_ttc::IDOkClick(ui::Object &) {
  int i = d_ttclist->itemindex();
  // Row 0 is font 1. With no selection (-1) the result is 0, the same as Cancel.
  ttcfonts.chosenfont = std::uint16_t(i < 0 ? 0 : i + 1);
  close();
}

void TForm_ttc::IDCancelClick(ui::Object &) {
  ttcfonts.chosenfont = 0;
  close();
}

void showttcdialog() { launchdialog(Form_ttc); }
