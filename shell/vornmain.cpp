/*
 * Builds and runs the program's main window. The constructor builds the menus from menutree, the
 * tool bar from toolbuttons and a five-panel status bar, and wires form events to members.
 * FormCreate then sets the editor's defaults, creates the glyph view and three hidden floating
 * windows, publishes them through the global window pointers, loads the settings, places the
 * windows and may open a font named on the command line. Menu items and tool buttons reach their
 * command functions through member-pointer tables. CloseForm saves the settings and ends the
 * application. The destructor frees the floating windows it owns and clears the globals.
 */
#include "shell/vornmain.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <filesystem>
#include <system_error>

#include "editor/background.h"
#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/nodekinds.h"
#include "editor/paint.h"
#include "editor/toolstate.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "editor/viewcommands.h"
#include "model/bookmarks.h"
#include "model/messagebox.h"
#include "model/tables.h"
#include "platform/ui/application.h"
#include "shell/actioncommands.h"
#include "shell/backgroundcommands.h"
#include "shell/cmapwnd.h"
#include "shell/mapselection.h"
#include "shell/dialogs/dlg_about.h"
#include "shell/dialogs/dlg_save.h"
#include "shell/dialogs/exchange.h"
#include "shell/editcommands.h"
#include "shell/filecommands.h"
#include "shell/folders.h"
#include "shell/fontcommands.h"
#include "shell/glyphcommands.h"
#include "shell/importcommand.h"
#include "shell/keyboard.h"
#include "shell/kernwnd.h"
#include "shell/menustates.h"
#include "shell/newfontcommand.h"
#include "shell/panelmain.h"
#include "shell/settings.h"
#include "shell/toolbox.h"
#include "shell/tracecommand.h"
#include "shell/utilities.h"

// Global window references, set in FormCreate and cleared by the destructor (only for the window
// that set them) and by resetmainwindowstate; setPanel and paneltop do nothing or fall back while
// hwindow is null.
Thwindow *hwindow = nullptr;
Thcmapwnd *hcmapwnd = nullptr;
ThPanelMain *hPanelMain = nullptr;
Thtoolbox *htoolbox = nullptr;
Thkern *hkern = nullptr;
ui::MainMenu *hmMenu = nullptr;

// Filled from the first command-line argument just before opencommand runs at the end of
// FormCreate.
std::string startupfontpath;
// Set to the working directory at start-up; if that lookup fails, the error code is set and the
// folder is an empty string.
std::string lastfontfolder;

const char *const applicationtitle = "Vorn light";
const char *const versioncaption = "Vorn light 3.2";
const char *const designcaption = "Vorn3.2x";

namespace {

// Copied in by setcommandline; only its first entry is ever read, in FormCreate.
std::vector<std::string> commandline;

// Status bar panels 0..4: spacer, glyph, read-out, tool name, empty.
constexpr int panelwidths[] = {1, 200, 420, 150, 50};

}  // namespace

// Entries with a null name and image -1 are separators. Any other image number n becomes the file
// toolbarNN.png through toolbarimagefile.
const Ttoolbuttondef toolbuttons[] = {
    {"ButtonSave", "Save font (.otf, .ttf)", 0},
    {"ButtonSaveglyphs", "Save glyph (.gfs) data", 0},
    {"ButtonAddglyphs", "Add glyph (.gfs) data", 1},
    {nullptr, nullptr, -1},
    {"ButtonUndo", "Undo", 2},
    {"ButtonRedo", "Redo", 3},
    {nullptr, nullptr, -1},
    {"ButtonAdd", "Add new glyph", 4},
    {"ButtonErase", "Erase all contours", 5},
    {"ButtonDecompose", "Decompose composite glyph", 6},
    {nullptr, nullptr, -1},
    {"ButtonFirst", "First glyph", 6},
    {"ButtonPrevious", "Previous glyph", 7},
    {"ButtonFind", "Find glyph", 8},
    {"ButtonNext", "Next glyph", 9},
    {"ButtonLast", "Last glyph", 10},
    {nullptr, nullptr, -1},
    {"ButtonCenter", "Centre glyph view", 11},
    {"ButtonReduce", "Reduce glyph view", 12},
    {"ButtonMagnify", "Magnify glyph view", 13},
    {nullptr, nullptr, -1},
    {"ButtonTrace", "Trace graphic", 14},
    {"ButtonInfo", "Glyph information", 15},
    {"ButtonMap", "Change mapping window mode", 16},
    {"ButtonAction", "Run Action", 17},
    {nullptr, nullptr, -1},
};
// Counts the separators as well; every loop over toolbuttons skips them by their negative image.
const int toolbuttoncount = int(std::size(toolbuttons));

// %02d pads to two digits: image 5 gives "toolbar05.png" and image 14 gives "toolbar14.png", under
// datafolder's icons folder.
std::string toolbarimagefile(int image) {
  char name[32];
  std::snprintf(name, sizeof name, "toolbar%02d.png", image);
  return datafolder + "/icons/" + name;
}

namespace {

// The processor the program was built for, as the About text names it.
constexpr const char *buildprocessor() {
#if defined(__x86_64__)
  // Chosen at compile time from the compiler's predefined architecture macros; any other target
  // reads "unknown".
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__i386__)
  return "i386";
#else
  return "unknown";
#endif
}

}  // namespace

std::string buildtext() {
  // On x86_64 this gives "Build: 3.2.007x   Linux x86_64", with three spaces before Linux because
  // the two literals each add space.
  return std::string("Build: 3.2.007x") + "  " + " Linux " + buildprocessor();
}

// Must run before FormCreate for a command-line font to open at start-up.
void setcommandline(const std::vector<std::string> &arguments) { commandline = arguments; }

// Builds the menus before reading headings.front() and menuitems[miExit], so menutree must yield
// at least one heading and the Exit item. The event lambdas capture this, so FormCreate and the
// others run on this window.
Thwindow::Thwindow() {
  name = "hwindow";
  setcaption(designcaption);
  setbounds(0, 0, 801, 451);
  setcolour(0xDCDCDC);
  keypreview = true;

  buildmenus();
  hmFile = headings.front();
  hmExit_1006 = menuitems[miExit];
  buildtoolbar();

  hStatusBar = new ui::StatusBar(this);
  hStatusBar->name = "hStatusBar";
  hStatusBar->setheight(23);
  // Five panels, with the widths in panelwidths.
  for (int w : panelwidths) hStatusBar->addpanel(w);

  oncreate = [this](ui::Object &s) { FormCreate(s); };
  onclose = [this](ui::Object &s, ui::Closeaction &a) { CloseForm(s, a); };
  onwindowstatechange = [this](ui::Object &s) { StateChange(s); };
  onactivate = [this](ui::Object &s) { FormActivate(s); };
  onresize = [this](ui::Object &s) { mainResize(s); };
  onkeydown = [this](ui::Object &s, int &key, ui::Shiftstate shift) { FormKeyDown(s, key, shift); };
}

namespace {

using Handler = void (Thwindow::*)(ui::Object &);
// Pairs a menu id with the member that handles its click.
struct Thandler {
  int id;
  Handler handler;
};

// Every item's command.
constexpr Thandler menuhandlers[] = {
    {miNew, &Thwindow::NewClicked},
    {miOpen, &Thwindow::OpenClicked},
    {miSaveas, &Thwindow::SaveasClicked},
    {miClose, &Thwindow::CloseClicked},
    {miSaveglyps, &Thwindow::hmSaveglyps_1004Click},
    {miAddglyps, &Thwindow::hmAddglyps_1005Click},
    {miExit, &Thwindow::ExitClicked},
    {miUndo, &Thwindow::hmUndo_1199Click},
    {miRedo, &Thwindow::hmRedo_1200Click},
    {miCopy, &Thwindow::hmCopy_1201Click},
    {miCopyglyph, &Thwindow::hmCopyglyph_1202Click},
    {miPaste, &Thwindow::hmPaste_1203Click},
    {miPastemetrics, &Thwindow::hmPastemetrics_1204Click},
    {miClearclipboard, &Thwindow::hmClearclipboard_1205Click},
    {miTools, &Thwindow::hmTools_1499Click},
    {miMapping, &Thwindow::hmMapping_1500Click},
    {miKern, &Thwindow::hmKern_1501Click},
    {miNodes, &Thwindow::hmNodes_1502Click},
    {miTTpoints, &Thwindow::hmTTpoints_1503Click},
    {miShowgrid, &Thwindow::hmShowgrid_1505Click},
    {miGridsize, &Thwindow::hmGridsize_1504Click},
    {miSnaptogrid, &Thwindow::hmSnaptogrid_1506Click},
    {miPreviewfill, &Thwindow::hmPreviewfill_1507Click},
    {miBginsert, &Thwindow::hmInsert_1700Click},
    {miBgshow, &Thwindow::hmShow_1701Click},
    {miBgreposition, &Thwindow::hmReposition_1702Click},
    {miPref, &Thwindow::hmPref_1509Click},
    {miNames, &Thwindow::hmNames_2000Click},
    {miDescription, &Thwindow::hmDescription_2001Click},
    {miMetrics, &Thwindow::hmMetrics_2002Click},
    {miGasp, &Thwindow::hmGasp_2003Click},
    {miAlign, &Thwindow::hmAlign_2004Click},
    {miComposite, &Thwindow::hmComposite_2005Click},
    {miOpenType, &Thwindow::hmOpenType_2006Click},
    {miOptions, &Thwindow::hmOptions_2007Click},
    {miRename, &Thwindow::hmRename_2009Click},
    {miNewglyph, &Thwindow::hmNewglyph_2500Click},
    {miSelectall, &Thwindow::hmSelectall_2501Click},
    {miSelectnone, &Thwindow::hmSelectnone_2502Click},
    {miClearglyph, &Thwindow::hmClearglyph_2503Click},
    {miRestore, &Thwindow::hmRestore_2504Click},
    {miDecomp, &Thwindow::hmDecomp_2511Click},
    {miDeleteglyphs, &Thwindow::hmDelete_2505Click},
    {miTopostscript, &Thwindow::hmTopostscript_2506Click},
    {miGlyphmetrics, &Thwindow::hmGlyphmetrics_2507Click},
    {miInfo, &Thwindow::hmInfo_2508Click},
    {miImport, &Thwindow::hmImport_2509Click},
    {miTrace, &Thwindow::hmTrace_2510Click},
    {miReverse, &Thwindow::hmReverse_3000Click},
    {miHflip, &Thwindow::hm_Hflip_3001Click},
    {miVflip, &Thwindow::hm_Vflip_3002Click},
    {miDeletecontour, &Thwindow::hmDeletecontour_3003Click},
    {miProperties, &Thwindow::hmProperties_3499Click},
    {miDelete, &Thwindow::hmDelete_3500Click},
    {miUnlinked, &Thwindow::hmUnlinked_3501Click},
    {miSmooth, &Thwindow::hmSmooth_3502Click},
    {miSymmetric, &Thwindow::hmSymmetric_3503Click},
    {miSelectcontour, &Thwindow::hmSelectcontour_3504Click},
    {miMove, &Thwindow::hmMove_3505Click},
    {miEditaction, &Thwindow::hmEditaction_4302Click},
    {miShortcuts, &Thwindow::hmShortcuts_4303Click},
    {miRun, &Thwindow::hmRun_4304Click},
    {miConverttt, &Thwindow::hmConverttt_4300Click},
    {miConvertps, &Thwindow::hmConvertps_4301Click},
    {miManual, &Thwindow::hmManualClick},
    {miAbout, &Thwindow::AboutClicked},
};

// Pairs a tool button name with its member; each named entry of toolbuttons has a match here.
struct Tbuttonhandler {
  const char *name;
  Handler handler;
};
constexpr Tbuttonhandler buttonhandlers[] = {
    {"ButtonSave", &Thwindow::SaveasClicked},
    {"ButtonSaveglyphs", &Thwindow::hmSaveglyps_1004Click},
    {"ButtonAddglyphs", &Thwindow::hmAddglyps_1005Click},
    {"ButtonUndo", &Thwindow::hmUndo_1199Click},
    {"ButtonRedo", &Thwindow::hmRedo_1200Click},
    {"ButtonAdd", &Thwindow::hmNewglyph_2500Click},
    {"ButtonErase", &Thwindow::hmClearglyph_2503Click},
    {"ButtonDecompose", &Thwindow::hmDecomp_2511Click},
    {"ButtonFirst", &Thwindow::ButtonFirstClick},
    {"ButtonPrevious", &Thwindow::ButtonPreviousClick},
    {"ButtonFind", &Thwindow::ButtonFindClick},
    {"ButtonNext", &Thwindow::ButtonNextClick},
    {"ButtonLast", &Thwindow::ButtonLastClick},
    {"ButtonCenter", &Thwindow::ButtonCenterClick},
    {"ButtonReduce", &Thwindow::ButtonReduceClick},
    {"ButtonMagnify", &Thwindow::ButtonMagnifyClick},
    {"ButtonInfo", &Thwindow::hmInfo_2508Click},
    {"ButtonTrace", &Thwindow::ButtonTraceClick},
    {"ButtonMap", &Thwindow::ButtonMapClick},
    {"ButtonAction", &Thwindow::ButtonActionClick},
};

}  // namespace

// Walks menutree as a flat list. A heading starts a top-level menu and closes any open submenu. A
// submenu entry becomes the parent of the items after it until an endsubmenu entry or the next
// heading. Separators are "-" items that are not recorded in menuitems. Each id listed in
// menuhandlers must have been created here, since its item is dereferenced without a check.
void Thwindow::buildmenus() {
  hmMenu = new ui::MainMenu(this);
  hmMenu->name = "hmMenu";
  ui::MenuItem *menu = nullptr;     // the top-level menu being filled
  ui::MenuItem *submenu = nullptr;  // the nested menu being filled, if any
  for (int i = 0; i < menutreesize; ++i) {
    const Tmenuentry &e = menutree[i];
    if (e.kind == Tmenukind::heading) {
      menu = new ui::MenuItem(hmMenu);
      menu->name = e.name;
      menu->setcaption(e.caption);
      headings.push_back(menu);
      submenu = nullptr;
      continue;
    }
    if (e.kind == Tmenukind::endsubmenu) {
      submenu = nullptr;
      continue;
    }
    // The first item needs a heading before it; otherwise menu is still null here.
    auto *m = new ui::MenuItem(submenu ? submenu : menu);
    if (e.kind == Tmenukind::separator) {
      m->setcaption("-");
      continue;
    }
    m->name = e.name;
    m->setcaption(e.caption);
    m->setshortcut(e.shortcut);
    menuitems[e.id] = m;
    // The submenu item is recorded like any other, then takes the items that follow.
    if (e.kind == Tmenukind::submenu) submenu = m;
  }
  for (const Thandler &h : menuhandlers) {
    Handler f = h.handler;
    // The member pointer is captured by value, so each item calls its own handler on this window.
    menuitems[h.id]->onclick = [this, f](ui::Object &s) { (this->*f)(s); };
  }
  // Registers each created item for the shared menu state code; the destructor undoes this for
  // items still registered to this window.
  for (int id = 0; id < menuidcount; ++id)
    if (menuitems[id]) setmenucontrol(id, menuitems[id]);
}

// Adds one button per toolbuttons entry, with the second argument true for separators, which get
// no name, hint or handler. The images are set later, in FormCreate, through settoolbarimages.
void Thwindow::buildtoolbar() {
  hToolBar = new ui::ToolBar(this);
  hToolBar->name = "hToolBar";
  hToolBar->setheight(38);
  hToolBar->setbuttonsize(32, 32);
  hToolBar->setborder(4);
  for (int i = 0; i < toolbuttoncount; ++i) {
    const Ttoolbuttondef &d = toolbuttons[i];
    auto *b = new ui::ToolButton(hToolBar, d.image < 0);
    if (d.image < 0) continue;
    b->name = d.name;
    b->sethint(d.hint);
    for (const Tbuttonhandler &h : buttonhandlers) {
      // string_view compares the characters, not the pointers, so the names in the two tables only
      // need the same text.
      if (std::string_view(h.name) != d.name) continue;
      Handler f = h.handler;
      b->onclick = [this, f](ui::Object &s) { (this->*f)(s); };
    }
  }
  // The Decompose button stays hidden: the Glyph menu's item does its work.
  if (auto *b = hToolBar->findas<ui::ToolButton>("ButtonDecompose")) b->hide();
}

// The pictures come from the install folder, which start-up has fixed by now.
static void settoolbarimages(ui::ToolBar *bar) {
  // Buttons are found again by name; a name the bar does not hold is skipped.
  for (int i = 0; i < toolbuttoncount; ++i) {
    const Ttoolbuttondef &d = toolbuttons[i];
    if (d.image < 0) continue;
    if (auto *b = bar->findas<ui::ToolButton>(d.name)) b->setimagefile(toolbarimagefile(d.image));
  }
}

// Clears the application's activate hooks first, because their lambdas capture this and would
// otherwise call into a destroyed window.
Thwindow::~Thwindow() {
  ui::application.onactivate = nullptr;
  ui::application.ondeactivate = nullptr;
  const auto &forms = ui::application.forms();
  // A floating window is deleted only if it is still in the application's form list and this
  // window owns it, so a window already freed elsewhere, such as the map window freed in
  // CloseForm, is not deleted twice.
  for (ui::Form *f : {static_cast<ui::Form *>(htoolbox), static_cast<ui::Form *>(hcmapwnd),
                      static_cast<ui::Form *>(hkern)}) {
    // Only a window that is still there is looked at (the application may have freed it).
    if (f && std::find(forms.begin(), forms.end(), f) != forms.end() && f->owner() == this)
      delete f;
  }
  // Only the window published in FormCreate clears the globals; another Thwindow leaves them
  // alone.
  if (hwindow == this) {
    hwindow = nullptr;
    hcmapwnd = nullptr;
    hPanelMain = nullptr;
    htoolbox = nullptr;
    hkern = nullptr;
    ::hmMenu = nullptr;
  }
  // The items' controls go with the menu.
  for (int id = 0; id < menuidcount; ++id)
    if (menucontrol(id) == menuitems[id]) setmenucontrol(id, nullptr);
}

// The steps run in a fixed order. The glyph view exists before setstatusbar and getpanelsize;
// hwindow is set before setPanel, which does nothing while hwindow is null. The settings load
// before the geometry uses them, and a command-line font opens last, once everything it touches
// exists.
void Thwindow::FormCreate(ui::Object &) {
  // 1.
  clearbookmarks();

  // 2. Editor defaults.
  std::error_code ec;
  // On failure current_path returns an empty path, so the folder becomes "".
  lastfontfolder = std::filesystem::current_path(ec).string();
  fontopen = 0;
  numglyphs = 0;
  dragmode = dmidle;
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
  menustate[miAbout].caption = "About Vorn light…";
  snaptogrid = 0;
  showzones = 0;
  measurestate = 0;
  previewfill = 0;
  pointmode = 2;
  curtool = toolselect;
  dropbackground(tbmp);
  findkind = 1;
  kernstate.allpairs = 1;
  // The glyph view's own defaults join these as it grows: the view's pop-up enabled, zoom 0.2
  // with its ruler step, rulers width 0, and the view's colours and marker colours.

  // 3.-6. The glyph view inside the window, the floating windows hidden above it (the
  // palette's point-mode buttons show point mode 2, the editor's mode at start-up).
  hPanelMain = new ThPanelMain(this);
  hPanelMain->show();
  htoolbox = ui::createform<Thtoolbox>(this);
  htoolbox->hide();
  hcmapwnd = new Thcmapwnd(this);
  hcmapwnd->hide();
  hkern = ui::createform<Thkern>(this);
  hkern->hide();
  kernmode = 0;

  // 7. The status bar goes to the status operations; the glyph view sizes its drawing area.
  setstatusbar(this, hPanelMain, hStatusBar);
  getpanelsize();

  // 8. View > Tools and View > TT points; the palette's Select tool is pressed; the map window
  // takes map mode 2 with block 1 (the settings may choose another mode).
  menustate[miTools].checked = showtools != 0;
  // The palette is told the position of the Select tool, matching curtool.
  htoolbox->Select(paletteposition(toolselect));
  mapmode = 2;
  mapblock = 1;
  menustate[miTTpoints].checked = true;
  menustate[miNodes].checked = false;

  // 9. Window references.
  hwindow = this;
  ::hmMenu = hmMenu;

  // 10. The settings.
  loadprefs(1);
  // Read after loadprefs, so the sizes are the saved ones.
  Twindowprefs sizes = readpreferences();

  // 11. Window geometry.
  setleft(40);
  settop(40);
  // Both saved sizes must exceed 200: 900 by 600 opens at 40,40 with that size, while 150 by 600
  // opens maximized.
  if (sizes.winwidth > 200 && sizes.winheight > 200)
    setbounds(40, 40, sizes.winwidth, sizes.winheight);
  else
    setwindowstate(ui::Windowstate::maximized);
  // The saved map window size is used only if both sides exceed 10.
  if (sizes.mapwidth > 10 && sizes.mapheight > 10)
    hcmapwnd->setbounds(hcmapwnd->left(), hcmapwnd->top(), sizes.mapwidth, sizes.mapheight);
  int screenw = ui::screenwidth();
  // With screen width 1920, main width 801 and map width 300, 1119 > 400 and the map goes to left
  // 851; when maximized it goes to 1920 - 390 = 1530.
  if (screenw - width() > hcmapwnd->width() + 100 &&
      windowstate() != ui::Windowstate::maximized)
    hcmapwnd->setleft(width() + 50);
  else
    hcmapwnd->setleft(screenw - (hcmapwnd->width() + 90));
  // The palette's layout and Touch-up sub-mode follow the settings; the floating windows open
  // where they cover neither each other nor the main window's controls.
  htoolbox->applysettings();
  // Runs after the map window has its place, because the kerning window is placed relative to it.
  placefloatingwindows();

  // 12.-13. View > Show grid and Snap to grid take their checks; the About text.
  menustate[miShowgrid].checked = showgrid != 0;
  menustate[miSnaptogrid].checked = snaptogrid != 0;
  abouttext = composeabouttext(buildtext());
  // The images are set here because toolbarimagefile uses datafolder, which start-up has fixed by
  // this point.
  settoolbarimages(hToolBar);
  updateundomenus();
  updatepointmenus();
  showglyphstatus(curglyph);
  showtoolname();

  // 14.-15.
  setPanel();
  // Hooked only now, so activation before the floating windows exist calls nothing.
  ui::application.onactivate = [this](ui::Object &s) { AppActivate(s); };
  ui::application.ondeactivate = [this](ui::Object &s) { AppDeactivate(s); };

  // 16.
  if (showmap) {
    menustate[miMapping].checked = true;
    applymenustates();
    initcmap(*hcmapwnd);
    resetcmap(*hcmapwnd);
  } else {
    hcmapwnd->hide();
  }

  // 17. A font named on the command line.
  if (!commandline.empty() && !commandline.front().empty()) {
    startupfontpath = commandline.front();
    opencommand();  // takes the path instead of asking for a file
  }
}

namespace {

// The glyph view's top in the client area: below the tool bar while it is shown.
int paneltop() {
  // With a 38-pixel tool bar shown this gives 40; -1 while the tool bar is hidden or the window is
  // not yet published.
  return hwindow && hwindow->hToolBar && hwindow->hToolBar->visible()
             ? hwindow->hToolBar->height() + 2
             : -1;
}

}  // namespace

// Fills the client area from paneltop down to the status bar: top 40, client height 600 and status
// bar height 23 give a panel height of 537. The view size is compared before and after setbounds,
// and the glyph is recentred only if the view was centred and its size changed.
void setPanel() {
  if (!hwindow || !hPanelMain) return;
  int top = paneltop();
  int statush = hwindow->hStatusBar && hwindow->hStatusBar->visible()
                    ? hwindow->hStatusBar->height()
                    : 0;
  const bool centred = viewascentred();
  const Tviewsize was = viewsize;
  hPanelMain->setbounds(0, top, hwindow->clientwidth(), hwindow->clientheight() - statush - top);
  if (centred && (viewsize.width != was.width || viewsize.height != was.height)) centerglyph();
}

// Room a window manager's title bar and the menu bar take above the main window's client area,
// which the form's own coordinates leave out, and a floating window's frame around it.
constexpr int captionroom = 56, frameroom = 24;

// Uses screen coordinates made from the form's own by adding captionroom and frameroom. With the
// main window at 40,40 and a 38-pixel tool bar, the palette goes to left 84 and top 40 + 56 + 40 +
// 20 + 24 = 180.
void Thwindow::placefloatingwindows() {
  // The palette stands on the glyph view below the tool bar and the x ruler, right of the y
  // ruler; the glyph view's top is known before the view has laid out its rulers.
  const int ruler = 20;
  htoolbox->setleft(left() + ruler + frameroom);
  htoolbox->settop(top() + captionroom + std::max(paneltop(), 0) + ruler + frameroom);
  // The kerning window stands left of the map window at its height, or right of it where the
  // screen has no room on the left.
  hkern->settop(hcmapwnd->top());
  const int leftofmap = hcmapwnd->left() - hkern->width() - frameroom;
  const int rightofmap = hcmapwnd->left() + hcmapwnd->width() + frameroom;
  // Left of the map window whenever that fits or the right side would run off the screen, clamped
  // to 0: map left 851 and kerning width 300 give 527. With map left 100, leftofmap is -224, so
  // the window goes right of the map unless that overflows too, in which case it goes to 0.
  hkern->setleft(leftofmap >= 0 || rightofmap + hkern->width() > ui::screenwidth()
                     ? std::max(leftofmap, 0)
                     : rightofmap);
}

void Thwindow::AppActivate(ui::Object &) {
  // While a message box is showing, switching applications leaves the floating windows as they
  // are.
  if (msgshowing) return;
  // Kerning mode keeps the palette hidden (its tools do not work on a pair).
  htoolbox->setvisible(showtools && !kernmode);
  hcmapwnd->setvisible(showmap);
}

void Thwindow::AppDeactivate(ui::Object &) {
  if (msgshowing) return;
  htoolbox->hide();
  hcmapwnd->hide();
}

// Minimising hides the floating windows even while a message box shows; any other state restores
// them from showmap and showtools unless one does.
void Thwindow::StateChange(ui::Object &) {
  if (windowstate() == ui::Windowstate::minimized) {
    htoolbox->hide();
    hcmapwnd->hide();
    return;
  }
  if (msgshowing) return;
  hcmapwnd->setvisible(showmap);
  htoolbox->setvisible(showtools && !kernmode);
}

// Menu enabling is refreshed each time the main window becomes active.
void Thwindow::FormActivate(ui::Object &) { enablemenus(); }

// Each resize lays out the glyph view again.
void Thwindow::mainResize(ui::Object &) { setPanel(); }

// close() goes through CloseForm, which may keep the window open.
void Thwindow::ExitClicked(ui::Object &) { close(); }

void Thwindow::FormKeyDown(ui::Object &, int &key, ui::Shiftstate shift) { KeyDown(key, shift); }

// ---- File ----

void Thwindow::NewClicked(ui::Object &) { newfontcommand(); }

// A new font serial is issued when the open flag or the path changed, or no font is open
// afterwards; reopening the same path while it stays open keeps the serial.
void Thwindow::OpenClicked(ui::Object &) {
  const std::uint8_t wasopen = fontopen;
  const std::string waspath = fontpath;
  opencommand();
  // Another font (or none): the clipboard's components no longer name its glyphs.
  if (fontopen != wasopen || fontpath != waspath || !fontopen) newfontserial();
}

void Thwindow::SaveasClicked(ui::Object &) { savecommand(); }

void Thwindow::CloseClicked(ui::Object &) {
  if (fontopen) {
    if (!savebeforeclosing()) return;
    closefont();
    // The clipboard stays, but its components no longer name glyphs of an open font.
    newfontserial();
  }
  if (hPanelMain) hPanelMain->setcolour(0x808080);
  repaintview();
}

void Thwindow::hmSaveglyps_1004Click(ui::Object &) {
  if (!fontopen) return;
  // The undo history is cleared before the dialog, so it is gone even if nothing is saved.
  clearundo();
  saveentire = 1;
  rangefrom = -1;
  rangeto = std::int32_t(numglyphs) - 1;
  savewholefont = 1;
  saveconfirmed = 1;
  showsaveglyphsdialog();
  // Writing happens only if saveconfirmed is still set once the dialog returns.
  if (saveconfirmed) {
    // The status bar says "Saving . . ." once the file is chosen, while it is written.
    saveglyphdata(SaveDialog1);
    selectglyph(curglyph);
  }
  clearreadout();
}

// With a font open, the current glyph is committed first and new glyphs are appended; with none,
// numglyphs starts at 0 so any glyph read makes a new open font. A read that adds nothing changes
// only the read-out.
void Thwindow::hmAddglyps_1005Click(ui::Object &) {
  const bool wasopen = fontopen != 0;
  const std::uint16_t before = numglyphs;
  if (wasopen)
    commitglyph(curglyph);
  else
    numglyphs = 0;
  statusmessage("Opening . . .");
  const bool read = openglyphdata(OpenDialog1);
  if (read && wasopen && numglyphs > before) {
    // Glyphs are numbered from 1 here, so numglyphs is the last glyph, the last one added.
    curglyph = numglyphs;
    selectglyph(curglyph);
    showglyphstatus(curglyph);
    rebuildcmap(false);
    repaintview();
  } else if (read && !wasopen && numglyphs > 0) {
    saveentire = 1;
    setfontopen(true);
    // The caption names the font only once it counts as open.
    ::setcaption();
    // The clipboard's components named glyphs of no font, or of the font closed before.
    newfontserial();
    enablemenus();
    measurestate = 0;
    curglyph = 1;
    selectglyph(curglyph);
    automaticmetrics[0] = 0;
    automaticmetrics[1] = 0;
    showglyphstatus(curglyph);
    if (hPanelMain) hPanelMain->setcolour(ui::clDefault);
    rebuildcmap(true);
    repaintview();
    curcontour = 0;
    curpoint = 0;
    updatepointmenus();
    updateglyphmenus();
  }
  clearreadout();
}

// ---- Edit ----

void Thwindow::hmUndo_1199Click(ui::Object &) { editundo(); }
// Each menu and button handler below only forwards to its command function; the commands do their
// own checks.
void Thwindow::hmRedo_1200Click(ui::Object &) { editredo(); }
void Thwindow::hmCopy_1201Click(ui::Object &) { editcopy(); }
void Thwindow::hmCopyglyph_1202Click(ui::Object &) { editcopyglyph(); }
void Thwindow::hmPaste_1203Click(ui::Object &) { editpaste(); }
void Thwindow::hmPastemetrics_1204Click(ui::Object &) { editpastemetrics(); }
void Thwindow::hmClearclipboard_1205Click(ui::Object &) { editclearclipboard(); }

// ---- View ----

void Thwindow::hmTools_1499Click(ui::Object &) { viewtools(); }
void Thwindow::hmMapping_1500Click(ui::Object &) { viewmapping(); }
void Thwindow::hmKern_1501Click(ui::Object &) { viewkernmode(); }
void Thwindow::hmNodes_1502Click(ui::Object &) { viewnodes(); }
void Thwindow::hmTTpoints_1503Click(ui::Object &) { viewttpoints(); }
void Thwindow::hmShowgrid_1505Click(ui::Object &) { viewshowgrid(); }
void Thwindow::hmSnaptogrid_1506Click(ui::Object &) { viewsnaptogrid(); }
void Thwindow::hmGridsize_1504Click(ui::Object &) { viewgridsize(); }
void Thwindow::hmPreviewfill_1507Click(ui::Object &) { viewpreviewfill(); }
void Thwindow::hmInsert_1700Click(ui::Object &) { viewbackgroundinsert(); }
void Thwindow::hmShow_1701Click(ui::Object &) { viewbackgroundshow(); }
void Thwindow::hmReposition_1702Click(ui::Object &) { viewbackgroundreposition(); }
void Thwindow::hmPref_1509Click(ui::Object &) { viewpreferences(); }

// ---- Font ----

void Thwindow::hmNames_2000Click(ui::Object &) { fontnames(); }
void Thwindow::hmDescription_2001Click(ui::Object &) { fontdescription(); }
void Thwindow::hmMetrics_2002Click(ui::Object &) { fontmetrics(); }
void Thwindow::hmGasp_2003Click(ui::Object &) { fontgasp(); }
void Thwindow::hmAlign_2004Click(ui::Object &) { fontalignmentzones(); }
void Thwindow::hmComposite_2005Click(ui::Object &) { fontcompositewizard(); }
void Thwindow::hmOpenType_2006Click(ui::Object &) { fontopentype(); }
void Thwindow::hmOptions_2007Click(ui::Object &) { fontoptions(); }
void Thwindow::hmRename_2009Click(ui::Object &) { fontrename(); }

// ---- Glyph ----

void Thwindow::hmNewglyph_2500Click(ui::Object &) { newglyphcommand(); }
void Thwindow::hmSelectall_2501Click(ui::Object &) { selectallcommand(); }
void Thwindow::hmSelectnone_2502Click(ui::Object &) { selectnonecommand(); }
void Thwindow::hmClearglyph_2503Click(ui::Object &) { erasecommand(); }
void Thwindow::hmRestore_2504Click(ui::Object &) { restorecommand(); }
void Thwindow::hmDelete_2505Click(ui::Object &) { deleteglyphscommand(); }
void Thwindow::hmTopostscript_2506Click(ui::Object &) { topostscriptcommand(); }
void Thwindow::hmGlyphmetrics_2507Click(ui::Object &) { glyphmetricscommand(); }
void Thwindow::hmInfo_2508Click(ui::Object &) { glyphinfo(); }
void Thwindow::hmImport_2509Click(ui::Object &) { importvectors(); }
// The Trace menu item and the Trace button both run tracecommand.
void Thwindow::hmTrace_2510Click(ui::Object &) { tracecommand(); }
void Thwindow::hmDecomp_2511Click(ui::Object &) { decomposecommand(); }

// ---- Contour ----

void Thwindow::hmReverse_3000Click(ui::Object &) { reversecommand(); }
// One flip command serves both items: true for the horizontal flip, false for the vertical.
void Thwindow::hm_Hflip_3001Click(ui::Object &) { flipcommand(true); }
void Thwindow::hm_Vflip_3002Click(ui::Object &) { flipcommand(false); }
void Thwindow::hmDeletecontour_3003Click(ui::Object &) { deletecontourcommand(); }

// ---- Point ----

namespace {

// A command of the glyph view on the current point or the selection (the point kinds' shortcuts
// are the keys 8, 9 and 0).
void pointcommand(void (*command)()) {
  // Without an open font the command does not run; after it runs, the view and menus are refreshed
  // the same way for each point command.
  if (!fontopen) return;
  command();
  refreshafteredit();
}

}  // namespace

// Each Point menu item goes through pointcommand with its glyph view command.
void Thwindow::hmProperties_3499Click(ui::Object &) { pointcommand(pointproperties); }
void Thwindow::hmDelete_3500Click(ui::Object &) { pointcommand(deletepoints); }
void Thwindow::hmUnlinked_3501Click(ui::Object &) { pointcommand(makecorner); }
void Thwindow::hmSmooth_3502Click(ui::Object &) { pointcommand(makesmooth); }
void Thwindow::hmSymmetric_3503Click(ui::Object &) { pointcommand(makesymmetric); }
void Thwindow::hmSelectcontour_3504Click(ui::Object &) { pointcommand(selectcurrentcontour); }
void Thwindow::hmMove_3505Click(ui::Object &) { pointcommand(movepoints); }

// ---- Global ----

void Thwindow::hmEditaction_4302Click(ui::Object &) { editactionscommand(); }
void Thwindow::hmShortcuts_4303Click(ui::Object &) { shortcutscommand(); }
void Thwindow::hmRun_4304Click(ui::Object &) { runactioncommand(); }
// The two convert items share convertcommand: true for miConverttt, false for miConvertps.
void Thwindow::hmConverttt_4300Click(ui::Object &) { convertcommand(true); }
void Thwindow::hmConvertps_4301Click(ui::Object &) { convertcommand(false); }

// ---- Help ----

void Thwindow::hmManualClick(ui::Object &) { helpmanual(); }
void Thwindow::AboutClicked(ui::Object &) { helpabout(); }

// ---- Tool buttons ----

void Thwindow::ButtonFirstClick(ui::Object &) { firstglyph(); }
void Thwindow::ButtonPreviousClick(ui::Object &) { previousglyph(); }
void Thwindow::ButtonFindClick(ui::Object &) { findglyph(); }
void Thwindow::ButtonNextClick(ui::Object &) { nextglyph(); }
void Thwindow::ButtonLastClick(ui::Object &) { lastglyph(); }
void Thwindow::ButtonCenterClick(ui::Object &) { centerglyph(); }
// Reduce and magnify run only with a font open.
void Thwindow::ButtonReduceClick(ui::Object &) {
  if (fontopen) PanelReduce();
}
void Thwindow::ButtonMagnifyClick(ui::Object &) {
  if (fontopen) PanelMagnify();
}
// The scope operator calls the free ButtonMapClick; an unqualified call would reach this member
// again.
void Thwindow::ButtonMapClick(ui::Object &) { ::ButtonMapClick(); }
void Thwindow::ButtonActionClick(ui::Object &) { runactioncommand(); }
void Thwindow::ButtonTraceClick(ui::Object &) { tracecommand(); }

// If a font is open and savebeforeclosing returns false, the close is cancelled and nothing else
// runs. Otherwise the map, bookmarks, zones, undo history and background are cleared, the settings
// are written and the application ends.
void Thwindow::CloseForm(ui::Object &, ui::Closeaction &action) {
  if (fontopen) {
    // Cancel, or a save that wrote nothing, keeps the window open.
    if (!savebeforeclosing()) {
      action = ui::Closeaction::none;
      return;
    }
  }
  resetcmap(*hcmapwnd);
  clearglyphbookmarks();
  showzones = 0;
  clearundo();
  dropbackground(tbmp);

  // Written before the map window is freed, because its visibility and size are read from it.
  writepreferences(windowstate() == ui::Windowstate::maximized, width(), height(),
                   hcmapwnd->visible(), hcmapwnd->width(), hcmapwnd->height());
  // A failed settings save only warns; closing goes on.
  if (!saveprefs(1))
    showmessagebox("Unable to save preferences. Try re-installing.", "Error",
                   mbOK | mbIconWarning);

  action = ui::Closeaction::free;
  fontopen = 0;
  freeglyphview();
  // The map window is freed here, which is why the destructor checks the application's form list
  // before deleting anything.
  hcmapwnd->free();
  ui::application.terminate();
}

// Puts the window globals, the menu and edit command state, and the start-up strings back to their
// start-up values without deleting any window.
void resetmainwindowstate() {
  hwindow = nullptr;
  hcmapwnd = nullptr;
  hPanelMain = nullptr;
  htoolbox = nullptr;
  hkern = nullptr;
  hmMenu = nullptr;
  resetmenustates();
  reseteditcommandstate();
  startupfontpath.clear();
  lastfontfolder.clear();
  commandline.clear();
}
