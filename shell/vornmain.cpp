#include "shell/vornmain.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "editor/currentglyph.h"
#include "editor/undo.h"
#include "model/messagebox.h"
#include "model/tables.h"
#include "platform/ui/application.h"
#include "shell/cmapwnd.h"
#include "shell/filecommands.h"
#include "shell/kernwnd.h"
#include "shell/menustates.h"
#include "shell/panelmain.h"
#include "shell/settings.h"
#include "shell/toolbox.h"
#include "shell/utilities.h"

Thwindow *hwindow = nullptr;
Thcmapwnd *hcmapwnd = nullptr;
ThPanelMain *hPanelMain = nullptr;
Thtoolbox *htoolbox = nullptr;
Thkern *hkern = nullptr;
ui::MainMenu *hmMenu = nullptr;

std::string startupfontpath;
std::string lastfontfolder;

const char *const applicationtitle = "Vorn light";
const char *const versioncaption = "Vorn light 3.2";
const char *const designcaption = "Vorn3.2x";

namespace {

std::vector<std::string> commandline;

// Status bar panels 0..4: spacer, glyph, read-out, tool name, empty.
constexpr int panelwidths[] = {1, 200, 420, 150, 50};

}  // namespace

std::string buildtext() { return std::string("Build: 3.2.007x") + "  " + " Linux " + "i386"; }

void setcommandline(const std::vector<std::string> &arguments) { commandline = arguments; }

Thwindow::Thwindow() {
  name = "hwindow";
  setcaption(designcaption);
  setbounds(0, 0, 801, 451);
  setcolour(0xDCDCDC);
  keypreview = true;

  hmMenu = new ui::MainMenu(this);
  hmMenu->name = "hmMenu";
  hmFile = new ui::MenuItem(hmMenu);
  hmFile->name = "hmFile";
  hmFile->setcaption("File");
  hmExit_1006 = new ui::MenuItem(hmFile);
  hmExit_1006->name = "hmExit_1006";
  hmExit_1006->setcaption("Exit");
  hmExit_1006->onclick = [this](ui::Object &s) { ExitClicked(s); };

  hStatusBar = new ui::StatusBar(this);
  hStatusBar->name = "hStatusBar";
  hStatusBar->setheight(23);
  for (int w : panelwidths) hStatusBar->addpanel(w);

  oncreate = [this](ui::Object &s) { FormCreate(s); };
  onclose = [this](ui::Object &s, ui::Closeaction &a) { CloseForm(s, a); };
  onwindowstatechange = [this](ui::Object &s) { StateChange(s); };
  onactivate = [this](ui::Object &s) { FormActivate(s); };
  onresize = [this](ui::Object &s) { mainResize(s); };
}

Thwindow::~Thwindow() {
  ui::application.onactivate = nullptr;
  ui::application.ondeactivate = nullptr;
  const auto &forms = ui::application.forms();
  for (ui::Form *f : {static_cast<ui::Form *>(htoolbox), static_cast<ui::Form *>(hcmapwnd),
                      static_cast<ui::Form *>(hkern)}) {
    // Only a window that is still there is looked at (the application may have freed it).
    if (f && std::find(forms.begin(), forms.end(), f) != forms.end() && f->owner() == this)
      delete f;
  }
  if (hwindow == this) {
    hwindow = nullptr;
    hcmapwnd = nullptr;
    hPanelMain = nullptr;
    htoolbox = nullptr;
    hkern = nullptr;
    ::hmMenu = nullptr;
  }
}

void Thwindow::FormCreate(ui::Object &) {
  // 1. The glyph bookmarks of the character map window are cleared here once they exist.

  // 2. Editor defaults.
  std::error_code ec;
  lastfontfolder = std::filesystem::current_path(ec).string();
  fontopen = 0;
  numglyphs = 0;
  dragmode = 0;
  curcontour = 0;
  curpoint = 0;
  gridspacing = 100;
  showgrid = 0;
  smoothcontours = 0;
  kernmode = 0;
  kernglyphs.partner = 3;
  kernglyphs.value = 0;
  showlines = 1;
  touchupmode = 1;
  sensitivity = 5;
  nselected = 0;
  cmxadjust = 0;
  cmyadjust = 0;
  // The glyph view's own defaults join these as it grows: Find search kind 1, the view's
  // pop-up enabled, the "About Vorn light…" item caption, zoom 0.2 with its ruler step, snap
  // off, alignment zones hidden, background picture cleared and hidden, rulers width 0,
  // measuring cleared, preview fill off, the kerning list showing all pairs, point mode 2,
  // current tool 1, and the view's colours and marker colours.

  // 3.-6. The glyph view inside the window, the floating windows hidden above it (the
  // palette's point-mode buttons are set for point mode 2 once it has them).
  hPanelMain = new ThPanelMain(this);
  hPanelMain->show();
  htoolbox = new Thtoolbox(this);
  htoolbox->hide();
  hcmapwnd = new Thcmapwnd(this);
  hcmapwnd->hide();
  hkern = new Thkern(this);
  hkern->hide();
  kernmode = 0;

  // 7. The status bar goes to the status operations; the glyph view sizes its drawing area
  // (getpanelsize) here once it has one.
  setstatusbar(this, hPanelMain, hStatusBar);

  // 8. View > Tools, the palette's Select tool, map mode 2 with block 1 and View > TT points
  // are set here once the menus, the palette and the map window exist.

  // 9. Window references.
  hwindow = this;
  ::hmMenu = hmMenu;

  // 10. The settings.
  loadprefs(1);
  Twindowprefs sizes = readpreferences();

  // 11. Window geometry.
  setleft(40);
  settop(40);
  if (sizes.winwidth > 200 && sizes.winheight > 200)
    setbounds(40, 40, sizes.winwidth, sizes.winheight);
  else
    setwindowstate(ui::Windowstate::maximized);
  if (sizes.mapwidth > 10 && sizes.mapheight > 10)
    hcmapwnd->setbounds(hcmapwnd->left(), hcmapwnd->top(), sizes.mapwidth, sizes.mapheight);
  int screenw = ui::screenwidth();
  if (screenw - width() > hcmapwnd->width() + 100 &&
      windowstate() != ui::Windowstate::maximized)
    hcmapwnd->setleft(width() + 50);
  else
    hcmapwnd->setleft(screenw - (hcmapwnd->width() + 90));
  htoolbox->setleft(50);
  htoolbox->settop(toolboxhorizontal ? hcmapwnd->top() - 40 : hcmapwnd->top() + 60);

  // 12.-13. View > Show grid and Snap to grid take their checks, and the About text is
  // composed, once the menus and the About box exist.

  // 14.-15.
  setPanel();
  ui::application.onactivate = [this](ui::Object &s) { AppActivate(s); };
  ui::application.ondeactivate = [this](ui::Object &s) { AppDeactivate(s); };

  // 16. The map window is built here when it is to be shown, once it has contents.
  if (!showmap) hcmapwnd->hide();

  // 17. A font named on the command line.
  if (!commandline.empty() && !commandline.front().empty()) {
    startupfontpath = commandline.front();
    opencommand();  // takes the path instead of asking for a file
  }
}

void setPanel() {
  if (!hwindow || !hPanelMain) return;
  int top = hwindow->hToolBar && hwindow->hToolBar->visible() ? hwindow->hToolBar->height() + 2
                                                              : -1;
  int statush = hwindow->hStatusBar && hwindow->hStatusBar->visible()
                    ? hwindow->hStatusBar->height()
                    : 0;
  hPanelMain->setbounds(0, top, hwindow->clientwidth(), hwindow->clientheight() - statush - top);
}

void Thwindow::AppActivate(ui::Object &) {
  if (msgshowing) return;
  htoolbox->setvisible(showtools);
  hcmapwnd->setvisible(showmap);
}

void Thwindow::AppDeactivate(ui::Object &) {
  if (msgshowing) return;
  htoolbox->hide();
  hcmapwnd->hide();
}

void Thwindow::StateChange(ui::Object &) {
  if (windowstate() == ui::Windowstate::minimized) {
    htoolbox->hide();
    hcmapwnd->hide();
    return;
  }
  if (msgshowing) return;
  hcmapwnd->setvisible(showmap);
  htoolbox->setvisible(showtools);
}

void Thwindow::FormActivate(ui::Object &) { enablemenus(); }

void Thwindow::mainResize(ui::Object &) { setPanel(); }

void Thwindow::ExitClicked(ui::Object &) { close(); }

void Thwindow::CloseForm(ui::Object &, ui::Closeaction &action) {
  if (fontopen) {
    // Cancel, or a save that wrote nothing, keeps the window open.
    if (!savebeforeclosing()) {
      action = ui::Closeaction::none;
      return;
    }
  }
  // The map window is reset, the glyph bookmarks cleared, the alignment zones hidden and the
  // background picture dropped here as those arrive.
  clearundo();

  writepreferences(windowstate() == ui::Windowstate::maximized, width(), height(),
                   hcmapwnd->visible(), hcmapwnd->width(), hcmapwnd->height());
  if (!saveprefs(1))
    showmessagebox("Unable to save preferences. Try re-installing.", "Error",
                   mbOK | mbIconWarning);

  action = ui::Closeaction::free;
  fontopen = 0;
  // The drawing bitmaps of the glyph view and the map window are freed here as they arrive.
  ui::application.terminate();
}

void resetmainwindowstate() {
  hwindow = nullptr;
  hcmapwnd = nullptr;
  hPanelMain = nullptr;
  htoolbox = nullptr;
  hkern = nullptr;
  hmMenu = nullptr;
  startupfontpath.clear();
  lastfontfolder.clear();
  commandline.clear();
}
