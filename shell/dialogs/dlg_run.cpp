/*
 * Chooses an action file and the glyphs it runs on. FormCreate saves the incoming mode in
 * openingmode, limits it to the three choices and ticks the matching radio button, then preselects
 * the last action used. ModeChange writes the mode as soon as a button is ticked. IDOkClick checks
 * the range and sets run to 1, and FormClose, which runs on every close, uses the run flag to
 * decide whether to put the opening mode back.
 */
#include "shell/dialogs/dlg_run.h"

#include "fontfiles/words.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"
#include "shell/folders.h"

TForm_run *Form_run = nullptr;

TForm_run::TForm_run() {
  name = "Form_run";
  setcaption("Run Action");
  addlabel(this, "d_Aactions_label", "Action:", 12, 17, 56);
  d_Aactions = addlist(this, "d_Aactions", {}, 72, 12, 248);
  ui::GroupBox *group = addgroup(this, "d_Rgroup", "Run Action on:", 12, 52, 308, 104);
  d_Rcurrent = addradio(group, "d_Rcurrent", "Current glyph only", 10, 4, 200);
  d_Rall = addradio(group, "d_Rall", "All glyphs", 10, 28, 200);
  d_Rrange = addradio(group, "d_Rrange", "Glyph range:", 10, 54, 116);
  D_from = addedit(group, "D_from", 128, 52, 64);
  addlabel(group, "D_to_label", "to", 200, 55, 18);
  D_to = addedit(group, "D_to", 222, 52, 64);
  for (ui::RadioButton *r : {d_Rcurrent, d_Rall, d_Rrange})
    r->onchange = [this](ui::Object &s) { ModeChange(s); };
  IDOk = addbutton(this, "IDOk", "Run", 158, 168, 78, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 242, 168, 78, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 332, 204);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
  onclose = [this](ui::Object &s, ui::Closeaction &a) { FormClose(s, a); };
}

void TForm_run::fillrunlist() {
  d_Aactions->clearitems();
  listfiles(*d_Aactions, settingsfolder + "/actions", ".atn");
  // The first action file is preselected; FormCreate replaces it with the last action used when
  // that one is still listed.
  d_Aactions->setitemindex(0);
}

void TForm_run::enablerange() {
  const bool range = d_Rrange->checked();
  D_from->setenabled(range);
  D_to->setenabled(range);
}

void TForm_run::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  fillrunlist();
  tactiondata &a = actiondata;
  // The mode is saved before it is clamped, so Cancel puts back exactly the value it found, even
  // one outside 0 to 2.
  a.openingmode = a.mode;
  // A mode the settings file may hold beyond the three is the first one.
  if (a.mode > 2) a.mode = 0;
  ui::RadioButton *modes[] = {d_Rcurrent, d_Rall, d_Rrange};
  // After the clamp, the mode is a valid index: 0 for current glyph, 1 for all glyphs, 2 for a
  // range.
  modes[a.mode]->setchecked(true);
  enablerange();
  setwordfield(*D_from, a.rangefrom);
  setwordfield(*D_to, a.rangeto);
  const std::string_view last = trimmedtext(a.lastaction);
  if (!last.empty()) {
    const int i = d_Aactions->indexof(std::string(last));
    if (i >= 0) d_Aactions->setitemindex(i);
  }
}

void TForm_run::ModeChange(ui::Object &sender) {
  auto &r = static_cast<ui::RadioButton &>(sender);
  // Radio buttons also report when they become unticked; only the newly ticked one sets the mode.
  if (!r.checked()) return;
  actiondata.mode = &r == d_Rcurrent ? 0 : &r == d_Rall ? 1 : 2;
  enablerange();
}

void TForm_run::IDOkClick(ui::Object &) {
  tactiondata &a = actiondata;
  if (a.mode == 2) {
    bool ok = true;
    std::uint16_t from = a.rangefrom, to = a.rangeto;
    getwordfield(*D_from, 0, a.rangelimit, ok, from);
    // The lower bound of the end field is the start just read, so the end is never before the
    // start.
    getwordfield(*D_to, from, a.rangelimit, ok, to);
    if (!ok) return;
    a.rangefrom = from;
    a.rangeto = to;
  }
  a.decomp = 0;
  // The combo box text is kept, so the next opening preselects this action.
  a.lastaction = d_Aactions->text();
  a.run = 1;
  close();
}

void TForm_run::IDCancelClick(ui::Object &) { close(); }

void TForm_run::FormClose(ui::Object &, ui::Closeaction &) {
  // Cancel and the close box alike: the mode ticked meanwhile does not stay.
  if (actiondata.run == 1) return;
  actiondata.rangelimit = 0;
  actiondata.mode = actiondata.openingmode;
}

void showrundialog() { launchdialog(Form_run); }
