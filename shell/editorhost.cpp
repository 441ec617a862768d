/*
 * Implements the editor's host interface by forwarding each call to the shell. Menu updates go to
 * the menu-state functions, readouts and glyph status go to the status bar, cursor kinds go to the
 * cursor setters, and dialog requests go to the matching dialog, shown through withbusycursor. One
 * instance lives for the whole program, and installeditorhost hands its address to seteditorhost.
 */
#include "shell/editorhost.h"

#include <string>

#include "editor/host.h"
#include "editor/toolstate.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "shell/dialogs/dlg_align.h"
#include "shell/dialogs/dlg_node.h"
#include "shell/dialogs/dlg_pmove.h"
#include "shell/dialogs/dlg_point.h"
#include "shell/dialogs/dlg_rotate.h"
#include "shell/dialogs/dlg_stretch.h"
#include "shell/dialogs/dlg_stroke.h"
#include "shell/kernwnd.h"
#include "shell/menustates.h"
#include "shell/panelmain.h"
#include "shell/utilities.h"
#include "shell/vornmain.h"

namespace {

class Tshellhost final : public Teditorhost {
 public:
  void updatepointmenus() override { ::updatepointmenus(); }
  void enablemenus() override { ::enablemenus(); }
  void updateglyphmenus() override { ::updateglyphmenus(); }
  void updateundomenus() override { ::updateundomenus(); }
  void showreadout(std::int16_t x, std::int16_t y, bool line) override {
    ::showreadout(x, y, line);
  }
  void showglyphstatus(std::int32_t n) override { ::showglyphstatus(n); }
  // The first panel, the 1-pixel spacer, holds the paint time.
  void showpainttime(std::int64_t milliseconds) override {
    // Nothing is written when keptstatusbar gives no bar.
    if (ui::StatusBar *bar = keptstatusbar()) bar->setpaneltext(0, std::to_string(milliseconds));
  }
  void setcursor(Tviewcursor cursor) override {
    switch (cursor) {
      case Tviewcursor::normal:
        normalcursor();
        break;
      case Tviewcursor::arrow:
        cursorarrow();
        break;
      case Tviewcursor::sizeall:
        cursorsizeall();
        break;
      case Tviewcursor::overpoint:
        cursoroverpoint();
        break;
    }
  }
  void transformdialog(std::int32_t tool) override {
    // Stretch and Skew share one dialog; any other tool opens nothing.
    withbusycursor([tool] {
      if (tool == toolrotate) showrotatedialog();
      if (tool == toolstretch || tool == toolskew) showstretchdialog();
      if (tool == toolstroke) showstrokedialog();
    });
  }
  void pointdialog() override {
    // Point dialog mode 1 opens the node dialog, and any other mode opens the point dialog.
    withbusycursor(pointdlgparams.mode == 1 ? shownodedialog : showpointdialog);
  }
  void movedialog() override { withbusycursor(showmovedialog); }
  void aligndialog() override { withbusycursor(showaligndialog); }
  void pointpopup() override {
    // Both popups need the main panel and do nothing without it; the menu states are applied first
    // so the items are current.
    if (!hPanelMain) return;
    applymenustates();
    const ui::Point at = ui::cursorpos();
    hPanelMain->hPointPopupMenu->popup(at.x, at.y);
  }
  void zonepopup(const Tzonemenu &items) override {
    if (!hPanelMain) return;
    ThPanelMain &p = *hPanelMain;
    // Each zone menu item is enabled from the caller's Tzonemenu, then the menu opens at the
    // mouse.
    p.hmAdd_30->setenabled(items.add);
    p.hmEdit_31->setenabled(items.edit);
    p.hmDelete_32->setenabled(items.remove);
    p.hmDeleteall_33->setenabled(items.removeall);
    const ui::Point at = ui::cursorpos();
    p.hHintPopupMenu->popup(at.x, at.y);
  }
  void storekernvalue(std::uint16_t left) override { ::storekernvalue(left); }
  void kernfollowed() override { ::kernfollowed(); }
  void kernvaluechanged() override { ::kernvaluechanged(); }
};

// Static storage, so the pointer handed to seteditorhost stays valid for the whole program.
Tshellhost shellhost;

}  // namespace

void installeditorhost() { seteditorhost(&shellhost); }
