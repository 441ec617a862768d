/*
 * Turns the global fontInfo keep flags into checkboxes, one per optional table group, plus an
 * OpenType box for the layout tables. The first eight boxes are described by the keepboxes table.
 * keepflag maps each entry to a reference into fontInfo, so FormCreate and IDOkClick read and
 * write through the same entry. The hdmx flag lives in its own field, hence the -1 sentinel in
 * that table.
 */
#include "shell/dialogs/dlg_fontoptions.h"

#include <cstdint>

#include "fontfiles/featurestore.h"
#include "model/tables.h"
#include "shell/dialogs/launch.h"

Tform_fontoptions *form_fontoptions = nullptr;

namespace {

// A negative value that cannot be an index into tableKeepFlags. It marks the entry kept in
// fontInfo.hdmxkeep instead.
constexpr int hdmxflag = -1;

struct Tkeepbox {
  const char *name, *caption;
  int flag;  // the entry of tableKeepFlags, or hdmxflag
};

// The boxes of the table groups, in the order they stand in the dialog.
constexpr Tkeepbox keepboxes[8] = {
    {"d_Rhint", "Hinting", keephinting},       {"d_Rgasp", "GASP table", keepgasp},
    {"d_Rbits", "Bitmaps", keepbitmaps},       {"d_Rkern", "Kerning", keepkerning},
    {"d_Rpcl", "PCL table", keeppcl},          {"d_Rvdmx", "VDMX table", keepvdmx},
    {"d_Rvert", "Vertical metrics", keepvertical}, {"d_Rhmet", "Horizontal metrics", hdmxflag},
};

// Returns a reference, so assigning through the result changes fontInfo directly.
std::uint8_t &keepflag(const Tkeepbox &b) {
  return b.flag == hdmxflag ? fontInfo.hdmxkeep : fontInfo.tableKeepFlags[b.flag];
}

}  // namespace

Tform_fontoptions::Tform_fontoptions() {
  name = "form_fontoptions";
  setcaption("Font options");
  ui::GroupBox *include = addgroup(this, "d_ginclude", "Include", 12, 8, 316, 138);
  for (int i = 0; i < 8; ++i)
    tableboxes_[i] = addcheckbox(include, keepboxes[i].name, keepboxes[i].caption, 8 + (i / 5) * 150,
                                 4 + (i % 5) * 22, 146);
  d_Rhint = tableboxes_[0];
  d_Rgasp = tableboxes_[1];
  d_Rbits = tableboxes_[2];
  d_Rkern = tableboxes_[3];
  d_Rpcl = tableboxes_[4];
  d_Rvdmx = tableboxes_[5];
  d_Rvert = tableboxes_[6];
  d_Rhmet = tableboxes_[7];
  d_Ropen = addcheckbox(include, "d_Ropen", "OpenType", 158, 70, 146);
  IDOk = addbutton(this, "IDOk", "OK", 160, 158, 80, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 248, 158, 80, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 340, 194);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void Tform_fontoptions::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  for (int i = 0; i < 8; ++i) {
    std::uint8_t flag = keepflag(keepboxes[i]);
    // The box is ticked only when the flag equals keepall, and disabled when the flag is 0.
    tableboxes_[i]->setchecked(flag == keepall);
    tableboxes_[i]->setenabled(flag != 0);
  }
  d_Ropen->setchecked((fontInfo.layoutkeep & keepwrite) != 0);
  // Layout tables come from the source font, or from the feature files when those are
  // compiled: with no files assigned there is nothing to write.
  bool layout = fontInfo.layoutkeep != 0;
  // When feature files are in use, the layout box depends only on whether any feature files are
  // assigned. The source font's layoutkeep is then ignored.
  if (fontInfo.featureoption) layout = featurefilecount() > 0;
  d_Ropen->setenabled(layout);
  // Any value above 3 is reset to 0 whenever the form is created, whichever button closes it.
  if (fontInfo.cffwriterbyte > 3) fontInfo.cffwriterbyte = 0;
}

void Tform_fontoptions::IDOkClick(ui::Object &) {
  for (int i = 0; i < 8; ++i) {
    std::uint8_t &flag = keepflag(keepboxes[i]);
    // The "present" bit survives an untick, so a group the source font had stays enabled for the
    // next time.
    flag = tableboxes_[i]->checked() ? std::uint8_t(keepall) : std::uint8_t(flag & keeppresent);
  }
  if (d_Ropen->checked())
    fontInfo.layoutkeep |= keepwrite;
  else
    fontInfo.layoutkeep &= keeppresent;
  close();
}

void Tform_fontoptions::IDCancelClick(ui::Object &) { close(); }

void showfontoptionsdialog() { launchdialog(form_fontoptions); }
