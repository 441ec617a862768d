// The main window `Thwindow` (`hwindow`): its creation (editor defaults, the menus, the tool
// bar, the floating windows, the settings, window placement), the activation rules of the
// floating windows, the layout of the glyph view, the command handlers of the menus and tool
// buttons, the keys, and the close sequence that writes the settings back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "shell/menustates.h"

class ThPanelMain;
class Thtoolbox;
class Thcmapwnd;
class Thkern;

// One tool button of the main window's tool bar; a separator has no name.
struct Ttoolbuttondef {
  const char *name;
  const char *hint;
  int image;  // index into the tool bar's pictures; -1 for a separator
};
extern const Ttoolbuttondef toolbuttons[];
extern const int toolbuttoncount;
// The picture file of a tool bar image: "<install folder>/icons/toolbar<NN>.png".
std::string toolbarimagefile(int image);

class Thwindow : public ui::Form {
 public:
  Thwindow();
  // Frees the floating windows it owns and forgets the window references.
  ~Thwindow() override;

  ui::MainMenu *hmMenu;
  ui::MenuItem *hmFile;
  ui::MenuItem *hmExit_1006;
  ui::StatusBar *hStatusBar;
  ui::ToolBar *hToolBar;
  // Every item of the menu tree by its id, and the headings by their names.
  ui::MenuItem *menuitems[menuidcount] = {};
  std::vector<ui::MenuItem *> headings;

  void FormCreate(ui::Object &sender);
  void CloseForm(ui::Object &sender, ui::Closeaction &action);
  // Places the palette and the kerning window for the first start: the palette on the glyph
  // view, clear of the menus, tool bar, rulers and status bar; the kerning window beside the
  // map window.
  void placefloatingwindows();
  void AppActivate(ui::Object &sender);
  void AppDeactivate(ui::Object &sender);
  void StateChange(ui::Object &sender);
  void FormActivate(ui::Object &sender);
  void mainResize(ui::Object &sender);
  void FormKeyDown(ui::Object &sender, int &key, ui::Shiftstate shift);

  // File
  void NewClicked(ui::Object &sender);
  void OpenClicked(ui::Object &sender);
  void SaveasClicked(ui::Object &sender);
  void CloseClicked(ui::Object &sender);
  void hmSaveglyps_1004Click(ui::Object &sender);
  void hmAddglyps_1005Click(ui::Object &sender);
  void ExitClicked(ui::Object &sender);
  // Edit
  void hmUndo_1199Click(ui::Object &sender);
  void hmRedo_1200Click(ui::Object &sender);
  void hmCopy_1201Click(ui::Object &sender);
  void hmCopyglyph_1202Click(ui::Object &sender);
  void hmPaste_1203Click(ui::Object &sender);
  void hmPastemetrics_1204Click(ui::Object &sender);
  void hmClearclipboard_1205Click(ui::Object &sender);
  // View
  void hmTools_1499Click(ui::Object &sender);
  void hmMapping_1500Click(ui::Object &sender);
  void hmKern_1501Click(ui::Object &sender);
  void hmNodes_1502Click(ui::Object &sender);
  void hmTTpoints_1503Click(ui::Object &sender);
  void hmShowgrid_1505Click(ui::Object &sender);
  void hmSnaptogrid_1506Click(ui::Object &sender);
  void hmGridsize_1504Click(ui::Object &sender);
  void hmPreviewfill_1507Click(ui::Object &sender);
  void hmInsert_1700Click(ui::Object &sender);
  void hmShow_1701Click(ui::Object &sender);
  void hmReposition_1702Click(ui::Object &sender);
  void hmPref_1509Click(ui::Object &sender);
  // Font
  void hmNames_2000Click(ui::Object &sender);
  void hmDescription_2001Click(ui::Object &sender);
  void hmMetrics_2002Click(ui::Object &sender);
  void hmGasp_2003Click(ui::Object &sender);
  void hmAlign_2004Click(ui::Object &sender);
  void hmComposite_2005Click(ui::Object &sender);
  void hmOpenType_2006Click(ui::Object &sender);
  void hmOptions_2007Click(ui::Object &sender);
  void hmRename_2009Click(ui::Object &sender);
  // Glyph
  void hmNewglyph_2500Click(ui::Object &sender);
  void hmSelectall_2501Click(ui::Object &sender);
  void hmSelectnone_2502Click(ui::Object &sender);
  void hmClearglyph_2503Click(ui::Object &sender);
  void hmRestore_2504Click(ui::Object &sender);
  void hmDelete_2505Click(ui::Object &sender);
  void hmTopostscript_2506Click(ui::Object &sender);
  void hmGlyphmetrics_2507Click(ui::Object &sender);
  void hmInfo_2508Click(ui::Object &sender);
  void hmImport_2509Click(ui::Object &sender);
  void hmTrace_2510Click(ui::Object &sender);
  void hmDecomp_2511Click(ui::Object &sender);
  // Contour
  void hmReverse_3000Click(ui::Object &sender);
  void hm_Hflip_3001Click(ui::Object &sender);
  void hm_Vflip_3002Click(ui::Object &sender);
  void hmDeletecontour_3003Click(ui::Object &sender);
  // Point
  void hmProperties_3499Click(ui::Object &sender);
  void hmDelete_3500Click(ui::Object &sender);
  void hmUnlinked_3501Click(ui::Object &sender);
  void hmSmooth_3502Click(ui::Object &sender);
  void hmSymmetric_3503Click(ui::Object &sender);
  void hmSelectcontour_3504Click(ui::Object &sender);
  void hmMove_3505Click(ui::Object &sender);
  // Global
  void hmEditaction_4302Click(ui::Object &sender);
  void hmShortcuts_4303Click(ui::Object &sender);
  void hmRun_4304Click(ui::Object &sender);
  void hmConverttt_4300Click(ui::Object &sender);
  void hmConvertps_4301Click(ui::Object &sender);
  // Help
  void hmManualClick(ui::Object &sender);
  void AboutClicked(ui::Object &sender);
  // Tool buttons
  void ButtonFirstClick(ui::Object &sender);
  void ButtonPreviousClick(ui::Object &sender);
  void ButtonFindClick(ui::Object &sender);
  void ButtonNextClick(ui::Object &sender);
  void ButtonLastClick(ui::Object &sender);
  void ButtonCenterClick(ui::Object &sender);
  void ButtonReduceClick(ui::Object &sender);
  void ButtonMagnifyClick(ui::Object &sender);
  void ButtonMapClick(ui::Object &sender);
  void ButtonActionClick(ui::Object &sender);
  void ButtonTraceClick(ui::Object &sender);

 private:
  void buildmenus();
  void buildtoolbar();
};

// Window references, kept for the whole run by FormCreate.
extern Thwindow *hwindow;
extern Thcmapwnd *hcmapwnd;
extern ThPanelMain *hPanelMain;
extern Thtoolbox *htoolbox;
extern Thkern *hkern;
extern ui::MainMenu *hmMenu;

extern std::string startupfontpath;  // the font named on the command line; empty when none
extern std::string lastfontfolder;   // where the Open dialog starts

// "Vorn light": the application title.
extern const char *const applicationtitle;
// The version caption of the main window ("Vorn light 3.2").
extern const char *const versioncaption;
// The form's design caption, shown until the window is first activated.
extern const char *const designcaption;
// "Build: 3.2.007x", two blanks, " Linux " and the processor of the build ("x86_64", "i386").
std::string buildtext();

// The command line's arguments after the program name (start-up sets them).
void setcommandline(const std::vector<std::string> &arguments);

// Lays out the glyph view inside the main window.
void setPanel();

// Start-up state: no windows, no command line, paths empty.
void resetmainwindowstate();
