/*
 * Edits the font's description held in the global fontInfo: width and weight classes, revision,
 * the bold and italic bits of macStyle, fixed pitch and the version-in-name flag. FormCreate
 * copies fontInfo into the controls each time the form is created. The weight list and the weight
 * edit are linked one way: choosing a line writes its weight into the edit, while a typed weight
 * only picks the line the next time the form opens. IDOkClick rebuilds the values in a copy and
 * assigns it to fontInfo only after both numeric fields have been read without error.
 */
#include "shell/dialogs/dlg_desc.h"

#include <cmath>

#include "model/tables.h"
#include "shell/dialogs/dlg_dadvance.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"

Tform_desc *form_desc = nullptr;

// Worked examples: weight 400 gives nearbyint(4.0) - 1 = 3 ("Normal"). Weight 0 gives -1, which
// wraps to 65535 in the unsigned cast and is clamped to 8. Weight 1000 gives 9, also clamped to 8.
int weightlistindex(std::uint16_t weightclass) {
  // nearbyint rounds in the current rounding mode, which by default sends halves to the even
  // number. So 250 gives 2 and 350 gives 4.
  auto index = static_cast<std::uint16_t>(static_cast<int>(std::nearbyint(weightclass / 100.0)) - 1);
  return index > 8 ? 8 : index;
}

Tform_desc::Tform_desc() {
  name = "form_desc";
  setcaption("Font description");
  addlabel(this, "d_lwidth_label", "Width:", 12, 17, 70);
  d_lwidth = addlist(this, "d_lwidth",
                     {"Ultra-condensed", "Extra-condensed", "Condensed", "Semi-condensed", "Medium",
                      "Semi-expanded", "Expanded", "Extra-expanded", "Ultra-expanded"},
                     86, 12, 160);
  addlabel(this, "d_lweight_label", "Weight:", 12, 53, 70);
  // Weight 300 is "Light" (the CFF writer's Weight string says the same).
  d_lweight = addlist(this, "d_lweight",
                      {"Thin", "Extra-light", "Light", "Normal", "Medium", "Semi-bold", "Bold",
                       "Extra-Bold", "Black"},
                      86, 48, 160);
  // Only the list drives the edit. Typing a weight does not move the list until the form is
  // created again.
  d_lweight->onchange = [this](ui::Object &s) { d_lweightChange(s); };
  d_weight = addedit(this, "d_weight", 254, 50, 60);
  d_version = addfield(this, "d_version", "Version:", 12, 86, 70, 80);
  d_vername = addcheckbox(this, "d_vername", "Use in name table", 178, 88, 170);
  d_bold = addcheckbox(this, "d_bold", "Bold", 12, 124, 70);
  d_italic = addcheckbox(this, "d_italic", "Italic", 86, 124, 80);
  d_mono = addcheckbox(this, "d_mono", "Mono spaced", 178, 124, 130);
  d_advanced = addbutton(this, "d_advanced", "Advanced", 12, 160, 80, false, false);
  d_advanced->onclick = [this](ui::Object &s) { AdvancedClick(s); };
  IDOk = addbutton(this, "IDOk", "OK", 180, 160, 80, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 268, 160, 80, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 360, 195);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void Tform_desc::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  // A width class outside 1..9 selects nothing, and OK then keeps it.
  d_lwidth->setitemindex(int(fontInfo.usWidthClass) - 1);
  // The weight class is rounded to the nearest list line, but the exact value goes into d_weight
  // below. A weight such as 450 is therefore kept unless the list is changed.
  d_lweight->setitemindex(weightlistindex(fontInfo.usWeightClass));
  setwordfield(*d_weight, fontInfo.usWeightClass);
  setfixedfield(*d_version, static_cast<std::int32_t>(fontInfo.fontRevision));
  // macStyle bit 0 is bold and bit 1 is italic.
  d_bold->setchecked((fontInfo.macStyle & 1) != 0);
  d_italic->setchecked((fontInfo.macStyle & 2) != 0);
  d_mono->setchecked(fontInfo.monospaced != 0);
  d_vername->setchecked(fontInfo.versioninname != 0);
}

void Tform_desc::d_lweightChange(ui::Object &) {
  int i = d_lweight->itemindex();
  if (i >= 0) setwordfield(*d_weight, static_cast<std::uint16_t>((i + 1) * 100));
}

void Tform_desc::IDOkClick(ui::Object &) {
  // Everything is built in a copy, so an unreadable field leaves fontInfo untouched.
  Tmetrics work = fontInfo;
  bool ok = true;
  // Both reads share ok, so a failure in either one stops the commit below.
  getwordfield(*d_weight, 0, 1000, ok, work.usWeightClass);
  std::int32_t revision = static_cast<std::int32_t>(work.fontRevision);
  getfixedfield(*d_version, 0, 100, ok, revision);
  // On a refused number the dialog stays open and nothing is written.
  if (!ok) return;
  work.fontRevision = static_cast<std::uint32_t>(revision);
  if (d_lwidth->itemindex() >= 0) work.usWidthClass = static_cast<std::uint16_t>(d_lwidth->itemindex() + 1);
  // Only bits 0 and 1 of macStyle are replaced. All higher bits are carried over from fontInfo.
  work.macStyle = static_cast<std::uint16_t>((work.macStyle & ~3u) | (d_bold->checked() ? 1u : 0u) |
                                             (d_italic->checked() ? 2u : 0u));
  // A ticked box stores -1, not 1. FormCreate treats any nonzero value as ticked.
  work.monospaced = d_mono->checked() ? -1 : 0;
  work.versioninname = d_vername->checked() ? 1 : 0;
  fontInfo = work;
  close();
}

void Tform_desc::IDCancelClick(ui::Object &) { close(); }

void Tform_desc::AdvancedClick(ui::Object &) { launchdialog(form_dadvance); }

void showdescdialog() { launchdialog(form_desc); }
