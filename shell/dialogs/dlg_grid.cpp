/*
 * Asks for the glyph view's grid size and exchanges it with the caller through the global
 * dlggridsize. OK accepts only a value from 1 to the font's units per em. Cancel and the title bar
 * leave the global untouched.
 */
#include "shell/dialogs/dlg_grid.h"

#include "model/tables.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"

Tform_grid *form_grid = nullptr;

Tform_grid::Tform_grid() {
  name = "form_grid";
  setcaption("Grid");
  D_grid = addfield(this, "D_grid", "Grid Size:", 16, 16, 70, 100);
  IDOk = addbutton(this, "IDOk", "OK", 36, 56, 80, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 124, 56, 80, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 220, 92);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void Tform_grid::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  setwordfield(*D_grid, dlggridsize);
}

void Tform_grid::IDOkClick(ui::Object &) {
  bool ok = true;
  // Starts from the current size so that a failed read leaves a defined value.
  std::uint16_t size = dlggridsize;
  // The upper limit follows fontInfo.unitsperem, so it changes with the font's em size.
  getwordfield(*D_grid, 1, fontInfo.unitsperem, ok, size);
  // A refused number keeps the dialog open, and dlggridsize is written only after a valid read.
  if (!ok) return;
  dlggridsize = size;
  close();
}

void Tform_grid::IDCancelClick(ui::Object &) { close(); }

void showgriddialog() { launchdialog(form_grid); }
