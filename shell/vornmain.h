// The main window `Thwindow` (`hwindow`): its creation (editor defaults, the floating windows,
// the settings, window placement), the activation rules of the floating windows, the layout
// of the glyph view and the close sequence that writes the settings back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/controls.h"

class ThPanelMain;
class Thtoolbox;
class Thcmapwnd;
class Thkern;

class Thwindow : public ui::Form {
 public:
  Thwindow();
  // Frees the floating windows it owns and forgets the window references.
  ~Thwindow() override;

  ui::MainMenu *hmMenu;
  ui::MenuItem *hmFile;
  ui::MenuItem *hmExit_1006;
  ui::StatusBar *hStatusBar;
  // The tool bar arrives with the menus and commands; until then there is none.
  ui::Control *hToolBar = nullptr;

  void FormCreate(ui::Object &sender);
  void CloseForm(ui::Object &sender, ui::Closeaction &action);
  void AppActivate(ui::Object &sender);
  void AppDeactivate(ui::Object &sender);
  void StateChange(ui::Object &sender);
  void FormActivate(ui::Object &sender);
  void mainResize(ui::Object &sender);
  void ExitClicked(ui::Object &sender);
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
// "Build: 3.2.007x", two blanks, " Linux " and "i386".
std::string buildtext();

// The command line's arguments after the program name (start-up sets them).
void setcommandline(const std::vector<std::string> &arguments);

// Lays out the glyph view inside the main window.
void setPanel();

// Start-up state: no windows, no command line, paths empty.
void resetmainwindowstate();
