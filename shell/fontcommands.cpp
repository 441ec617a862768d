#include "shell/fontcommands.h"

#include "editor/currentglyph.h"
#include "editor/view.h"
#include "model/messagebox.h"
#include "model/names.h"
#include "shell/dialogs/dlg_desc.h"
#include "shell/dialogs/dlg_fontoptions.h"
#include "shell/dialogs/dlg_gasp.h"
#include "shell/dialogs/dlg_metrics.h"
#include "shell/dialogs/dlg_names.h"
#include "shell/dialogs/dlg_opentype.h"
#include "shell/dialogs/dlg_rename.h"
#include "shell/dialogs/exchange.h"
#include "shell/menustates.h"

const char *const renamequestion =
    "This operation cannot be reversed or undone.\r\nIt is recommmended that you save the font as a "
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

void fontrename() {
  if (!rundialog(showrenamedialog)) return;
  if (renamemode >= 0 && showmessagebox(renamequestion, "Attention", mbYesNo) == idYes) {
    setfontnames(fontnamefamily, fontnamesubfamily, fontnamefull, renamemode == 1);
    setcaption();
  }
  repaintview();
}
