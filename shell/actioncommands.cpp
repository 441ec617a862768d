#include "shell/actioncommands.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "fontfiles/progress.h"
#include "fontfiles/words.h"
#include "model/composites_expand.h"
#include "model/messagebox.h"
#include "model/tables.h"
#include "platform/ui/application.h"
#include "scripts/actions.h"
#include "shell/cmapwnd.h"
#include "shell/dialogs/dlg_action.h"
#include "shell/dialogs/dlg_akeys.h"
#include "shell/dialogs/dlg_run.h"
#include "shell/dialogs/exchange.h"
#include "shell/editcommands.h"
#include "shell/folders.h"
#include "shell/glyphranges.h"
#include "shell/mapselection.h"
#include "shell/menustates.h"
#include "shell/progress.h"
#include "shell/settings.h"
#include "shell/toolbox.h"
#include "shell/vornmain.h"
#include "shell/working.h"

namespace {

const char *const rangequestion =
    "This operation cannot be reversed or undone.\r\nIt is recommended that you save the entire "
    "font as a .gfs file first.\r\nDo you want to continue?";

// What every run of a script needs from the program around it.
void prepareaction() {
  actiondatafolder = settingsfolder;
  actionselection = pointmode;
  fontInfo.commonadvance = monoadvance;
}

// Said after the message of a run that stopped and was undone.
const char *const undonetext = "\r\nThe action was undone: nothing was changed.";
// Said instead when the glyph store could not take every glyph back.
const char *const notundonetext =
    "\r\nThe glyph store failed: the action could not be undone everywhere.";

// The glyph clipboard as a run found it: a run that stops leaves it so too.
class Tclipboardkeep {
 public:
  Tclipboardkeep() : rec_(std::make_unique<Tnodes>()), kind_(clipkind) {
    copynodes(*rec_, clipoutline);
  }
  void restore() {
    copynodes(clipoutline, *rec_);
    clipkind = kind_;
  }

 private:
  std::unique_ptr<Tnodes> rec_;  // half a megabyte: on the heap
  std::uint8_t kind_;
};

// The action on the edit buffer as one undo step; a failure is shown and undone.
void runoncurrentglyph(const std::string &name) {
  beginedit();
  Tclipboardkeep clipboard;
  actiondata.rangefrom = actiondata.rangeto = static_cast<std::uint16_t>(curglyph - 1);
  outline.modified = true;
  prepareaction();
  if (runaction(outline, name, 1) != actiondone) {
    showmessagebox(actionmessage + undonetext, "Error", mbOK | mbIconWarning);
    undoedit();
    clipboard.restore();
  } else {
    clipkind = static_cast<std::uint8_t>(clipboardused);
  }
  refreshafteredit();
}

// The current glyph loaded again with the status bar, view and Glyph menu up to date.
void reloadcurrent() {
  selectglyph(curglyph);
  showglyphstatus(curglyph);
  invalidateview();
  updateglyphmenus();
}

}  // namespace

std::int32_t runactionrange(std::uint16_t first, std::uint16_t last,
                            const std::string &statustext) {
  commitglyph(curglyph);
  actiondatafolder = settingsfolder;
  Working work("Running Action . . .", statustext, 0);
  lastprogress = 0;
  // The history belongs to the glyph it was taken on: it goes whenever the run moves to
  // another glyph, so an undo never puts one glyph's outline into another.
  if (first != last || first != curglyph) clearundo();
  // The script applies once to every glyph: a composite expands from its components as they
  // were before the run, whichever of them the run has stored already. The same records put the
  // font back when a glyph fails.
  std::optional<Tstartrecords> start(std::in_place);
  Tclipboardkeep clipboard;
  const std::uint16_t commonadvance = fontInfo.commonadvance;
  for (std::uint32_t g = first; g <= last; ++g) {
    selectglyph(std::int32_t(g));
    work.setposition(last <= first
                         ? 100
                         : int(roundhalfeven(double(g - first) * 100.0 / (last - first))));
    disablemenus();
    ui::application.processmessages();
    curglyph = std::int32_t(g);
    if (g != first) clearundo();
    beginedit();
    actionselection = pointmode;
    fontInfo.commonadvance = monoadvance;
    std::int32_t result = runaction(outline, actiondata.lastaction, 1);
    clipkind = static_cast<std::uint8_t>(clipboardused);
    // A glyph whose record cannot be kept is not stored: the run could not be undone then.
    if (result == actiondone && !start->keep(g - 1)) {
      result = actionrejected;
      actionmessage = "The glyph store could not be read at glyph " + std::to_string(g - 1) + ".";
    }
    if (result != actiondone) {
      // Nothing of the run stays: every glyph it stored goes back as it was.
      undoedit();
      const bool restored = start->restore();
      start.reset();
      clipboard.restore();
      fontInfo.commonadvance = commonadvance;
      work.finish();
      statusmessage(" ");
      showmessagebox(actionmessage + (restored ? undonetext : notundonetext), "Error",
                     mbOK | mbIconWarning);
      reloadcurrent();
      return result;
    }
    commitglyph(curglyph);
    if (progresscancelled()) break;
  }
  start.reset();
  work.finish();
  statusmessage(" ");
  reloadcurrent();
  return actiondone;
}

void runactioncommand() {
  if (!fontopen) return;
  tactiondata &a = actiondata;
  a.run = 0;
  const std::uint16_t highest = static_cast<std::uint16_t>(numglyphs - 1);
  a.rangelimit = highest;
  // The map window's selection of the font's own glyphs becomes the range.
  std::int32_t first, last;
  if (mapmode == 3 && mapblock == 1 && selectedrows(first, last)) {
    a.rangefrom = std::uint16_t(first - 1);
    a.rangeto = std::uint16_t(last - 1);
  }
  if (a.rangeto > highest) a.rangeto = highest;
  if (a.rangefrom > a.rangeto) a.rangefrom = a.rangeto;
  prepareaction();
  busycursor();
  showrundialog();
  normalcursor();
  if (a.run != 1) return;
  if (a.mode == 0) {
    runoncurrentglyph(a.lastaction);
    return;
  }
  if (a.mode == 1) {
    a.rangefrom = 0;
    a.rangeto = highest;
  }
  if (a.rangeto > a.rangefrom && showmessagebox(rangequestion, "Attention", mbYesNo) == idNo)
    return;
  commitglyph(curglyph);
  beginedit();
  const std::string text = "Running " + a.lastaction + "....";
  statusmessage(text);
  actionselection = 1;
  batchglyphs(batchaction, text);
  refreshafteredit();
}

void editactionscommand() {
  if (!fontopen) return;
  busycursor();
  showactiondialog();
  normalcursor();
}

void shortcutscommand() {
  if (!fontopen) return;
  busycursor();
  showakeysdialog();
  normalcursor();
}

void runkeyaction(int n) {
  if (!fontopen || n < 1 || n > 7) return;
  const std::string name(trimmedtext(actiondata.keyactions[n - 1]));
  if (name.empty()) return;
  runoncurrentglyph(name);
}
