/*
 * Lets the user choose which feature files go into the font when it is saved, or whether the
 * source font's layout tables are kept instead. FormCreate fills the list with the font's assigned
 * files, ticked and in order, then appends the folder's other files, and picks the radio button
 * from featureoption and layoutkeep. The Details and View files buttons only show information.
 * IDOkClick checks the ticked names before it changes anything, then rewrites otsettings and
 * updates featureoption and layoutkeep, so a refused selection leaves the font's settings as they
 * were.
 */
#include "shell/dialogs/dlg_opentype.h"

#include <cstring>
#include <string>
#include <vector>

#include "fontfiles/featurestore.h"
#include "model/messagebox.h"
#include "model/tables.h"
#include "shell/dialogs/dlg_info.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"
#include "shell/folders.h"
#include "shell/utilities.h"

TForm_opentype *Form_opentype = nullptr;

TForm_opentype::TForm_opentype() {
  name = "Form_opentype";
  setcaption("OpenType");
  D_features = new ui::ListView(this);
  D_features->name = "D_features";
  D_features->setbounds(12, 12, 496, 220);
  D_features->setcheckboxes(true);
  D_features->addcolumn("Feature", 150);
  D_features->addcolumn("Type", 60);
  D_features->addcolumn("Description", 270);
  ui::GroupBox *group = addgroup(this, "D_otgroup", "Features", 12, 242, 250, 70);
  D_otretain = addradio(group, "D_otretain", "Retain original features", 8, 2, 234);
  D_otselected = addradio(group, "D_otselected", "Insert selected features", 8, 24, 234);
  auto *reminder = addlabel(this, "D_otreminder",
                            "Make sure that 'OpenType'\nis selected in 'Font options'\nbefore saving font.",
                            280, 246, 228);
  reminder->setheight(62);
  D_snone = addbutton(this, "D_snone", "Select none", 12, 326, 100, false, false);
  D_snone->onclick = [this](ui::Object &s) { D_snoneClick(s); };
  D_sfiles = addbutton(this, "D_sfiles", "View files", 120, 326, 100, false, false);
  D_sfiles->onclick = [this](ui::Object &s) { D_sfilesClick(s); };
  D_sdetails = addbutton(this, "D_sdetails", "Details", 228, 326, 100, false, false);
  D_sdetails->onclick = [this](ui::Object &s) { D_sdetailsClick(s); };
  IDOk = addbutton(this, "IDOk", "OK", 428, 326, 80, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  setupdialogform(*this, 520, 362);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void TForm_opentype::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  const std::size_t assigned = featurefilecount();
  // Feature file slots are numbered from 1, so the loop runs from 1 to the count inclusive; each
  // new row is the last one, which is why count() - 1 is the row that gets ticked.
  for (std::size_t i = 1; i <= assigned; ++i) {
    addfeatureitem(*D_features, std::string(featurefilename(i)));
    D_features->setchecked(D_features->count() - 1, true);
  }
  // The assigned count goes with the call, so the folder's files can be added after the rows
  // already listed.
  listfeaturefiles(*D_features, int(assigned));
  // Inserting selected features is the choice whenever featureoption is set or there is no layout
  // state at all; otherwise the original tables are retained.
  if (fontInfo.featureoption || fontInfo.layoutkeep == 0)
    D_otselected->setchecked(true);
  else
    D_otretain->setchecked(true);
  // Without layout tables in the source font there is nothing to retain.
  if (!(fontInfo.layoutkeep & keeppresent)) D_otretain->setenabled(false);
}

void TForm_opentype::D_snoneClick(ui::Object &) {
  for (int i = 0; i < D_features->count(); ++i) D_features->setchecked(i, false);
}

void TForm_opentype::D_sfilesClick(ui::Object &) { openfolder(settingsfolder + "/opentype"); }

void TForm_opentype::D_sdetailsClick(ui::Object &) {
  // Details works on the highlighted row, not on the ticked ones; -1 means no row is highlighted.
  int i = D_features->itemindex();
  if (i < 0) {
    showmessagebox("No feature selected.", "Error", mbOK | mbIconWarning);
    return;
  }
  const std::string caption = D_features->item(i).caption;
  std::string text;
  if (!loadfeaturetext(caption, text)) {
    showmessagebox("File not found.", "Error", mbOK | mbIconWarning);
    return;
  }
  // The file's text goes to the details dialog through the shared infotext.
  infotext = text;
  showdetailsdialog(caption, false);
}

void TForm_opentype::IDOkClick(ui::Object &) {
  std::vector<std::string> ticked;
  // Ticked rows are gathered in list order, so the assigned files keep their order and newly
  // ticked ones follow them.
  for (int i = 0; i < D_features->count(); ++i)
    if (D_features->checked(i)) ticked.push_back(D_features->item(i).caption);
  // The font holds 100 names of at most 63 characters: more is refused, not cut.
  if (ticked.size() > maxfeaturefiles) {
    showmessagebox("No more than " + std::to_string(maxfeaturefiles) +
                       " feature files can be selected.",
                   "Error", mbOK | mbIconWarning);
    return;
  }
  for (const std::string &n : ticked) {
    // A slot of featurenameslot bytes must also hold the terminating zero, so the longest name
    // allowed is featurenameslot - 1 characters.
    if (n.size() >= featurenameslot) {
      showmessagebox("Feature file name longer than " + std::to_string(featurenameslot - 1) +
                         " characters:\r\n" + n,
                     "Error", mbOK | mbIconWarning);
      return;
    }
  }
  // The count is read before the clear, because it decides below whether this is the font's first
  // feature assignment.
  const std::size_t oldcount = featurefilecount();
  clearfeaturefiles();
  for (const std::string &n : ticked) {
    // Each name goes into the slot after the current count (1, 2, …), and the count is raised
    // after each copy; the length checks above keep memcpy and the terminator inside the slot.
    std::size_t k = std::size_t(otsettings.count) + 1;
    std::memcpy(otsettings.otname[k], n.data(), n.size());
    otsettings.otname[k][n.size()] = 0;
    otsettings.count = std::int32_t(k);
  }
  fontInfo.featureoption = D_otselected->checked() ? 1 : 0;
  // Choosing inserted features with none ticked keeps only the keeppresent bit of layoutkeep.
  if (fontInfo.featureoption && ticked.empty()) fontInfo.layoutkeep &= keeppresent;
  // The keepwrite bit is set only when files are assigned to a font that had none before.
  if (fontInfo.featureoption && !ticked.empty() && oldcount == 0) fontInfo.layoutkeep |= keepwrite;
  close();
}

void showopentypedialog() { launchdialog(Form_opentype); }
