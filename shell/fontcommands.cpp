#include "shell/fontcommands.h"

#include "editor/currentglyph.h"
#include "editor/view.h"
#include "model/messagebox.h"
#include "model/names.h"
#include "scripts/composites_wizard.h"
#include "shell/cmapwnd.h"
#include "shell/dialogs/dlg_cgw.h"
#include "shell/dialogs/dlg_comp.h"
#include "shell/dialogs/dlg_desc.h"
#include "shell/dialogs/dlg_fontoptions.h"
#include "shell/dialogs/dlg_gasp.h"
#include "shell/dialogs/dlg_metrics.h"
#include "shell/dialogs/dlg_names.h"
#include "shell/dialogs/dlg_opentype.h"
#include "shell/dialogs/dlg_rename.h"
#include "shell/dialogs/exchange.h"
#include "shell/filecommands.h"
#include "shell/folders.h"
#include "shell/mapselection.h"
#include "shell/menustates.h"
#include "shell/settings.h"
#include "shell/vornmain.h"

const char *const renamequestion =
    "This operation cannot be reversed or undone.\r\nIt is recommended that you save the font as a "
    "backup first.\r\nDo you want to continue?";

namespace {

// The dialog between the busy and normal cursors; false without an open font.
bool rundialog(void (*launcher)()) {
  if (!fontopen) return false;
  busycursor();
  launcher();
  normalcursor();
  return true;
}

}  // namespace

void fontnames() {
  if (!rundialog(shownamesdialog)) return;
  setcaption();
  repaintview();
}

void fontdescription() { rundialog(showdescdialog); }

void fontmetrics() {
  if (rundialog(showmetricsdialog)) repaintview();
}

void fontgasp() {
  if (rundialog(showgaspdialog)) repaintview();
}

void fontoptions() { rundialog(showfontoptionsdialog); }

void fontopentype() { rundialog(showopentypedialog); }

void fontcompositewizard() {
  if (!fontopen) return;
  curcontour = 0;
  curpoint = 0;
  repaintview();
  cgwset = -1;
  rundialog(showcgwdialog);
  if (cgwset == -1) return;
  if (hwindow) hwindow->update();
  // Every glyph change commits the edit buffer first: bases and marks edited a moment ago are
  // then placed by the bounds they have now.
  commitglyph(curglyph);
  statusmessage("Creating glyphs . . .");
  createcomposites(cgwset, cgwtext, settingsfolder);
  // The built-in sets load name tables in place of the map window's.
  reloadmaptable();
  if (mapmode == 3 && mapblock == 1) rebuildcmap(false);
  clearreadout();
  showcompdialog();
  showglyphstatus(curglyph);
  enablemenus();
  repaintview();
}

void fontrename() {
  if (!rundialog(showrenamedialog)) return;
  if (renamemode >= 0 && showmessagebox(renamequestion, "Attention", mbYesNo) == idYes) {
    setfontnames(fontnamefamily, fontnamesubfamily, fontnamefull, renamemode == 1);
    setcaption();
  }
  repaintview();
}
