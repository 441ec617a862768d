/*
 * Edits one alignment zone through the shared alignzonestate array: slot 0 picks the caption, and
 * slots 1 and 2 carry the edges in and out.
 */
#include "shell/dialogs/dlg_align.h"

#include "editor/viewcommands.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"

TForm_Align *Form_Align = nullptr;

namespace {

// 32767 is the cancel value: an edge goes up to 32766.
constexpr std::int16_t edgemin = -32766, edgemax = 32766;

// Marks both edges cancelled; this is the default result, so every way of closing other than a
// passing OK reports cancelled.
void cancelzone() { alignzonestate[1] = alignzonestate[2] = zonecancelled; }

}  // namespace

TForm_Align::TForm_Align() {
  name = "Form_Align";
  setcaption("Alignment zone");
  d_top = addfield(this, "d_top", "Top:", 12, 12, 60, 80);
  d_bottom = addfield(this, "d_bottom", "Bottom:", 12, 44, 60, 80);
  // Wide enough for "Baseline alignment zone" in a window manager's title bar beside its buttons.
  IDOk = addbutton(this, "IDOk", "OK", 97, 80, 75, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 177, 80, 75, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 264, 116);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void TForm_Align::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  if (alignzonestate[0] == 1) setcaption("Baseline alignment zone");
  setintfield(*d_top, alignzonestate[1]);
  setintfield(*d_bottom, alignzonestate[2]);
  cancelzone();
}

void TForm_Align::IDOkClick(ui::Object &) {
  bool ok = true;
  std::int16_t top = 0, bottom = 0;
  getintfield(*d_top, edgemin, edgemax, ok, top);
  getintfield(*d_bottom, edgemin, edgemax, ok, bottom);
  // One bad edge, such as 40000, fails both: the edges stay cancelled and the dialog stays open
  // for correction.
  if (!ok) {
    cancelzone();
    return;
  }
  alignzonestate[1] = top;
  alignzonestate[2] = bottom;
  close();
}

void TForm_Align::IDCancelClick(ui::Object &) {
  cancelzone();
  close();
}

void showaligndialog() { launchdialog(Form_Align); }
