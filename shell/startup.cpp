#include "shell/startup.h"

#include <cstdio>
#include <exception>

#include "fontfiles/cffwriter.h"
#include "fontfiles/featurecompiler.h"
#include "fontfiles/layoutwriter.h"
#include "fontfiles/sfntwriter.h"
#include "model/encoding.h"
#include "model/glyphstore.h"
#include "model/messagebox.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "shell/backgroundcommands.h"
#include "shell/cmapwnd.h"
#include "shell/dialogs/dlg_error.h"
#include "shell/dialogs/exchange.h"
#include "shell/editorhost.h"
#include "shell/folders.h"
#include "shell/glyphranges.h"
#include "shell/importcommand.h"
#include "shell/kernwnd.h"
#include "shell/mapselection.h"
#include "shell/settings.h"
#include "shell/toolbox.h"
#include "shell/utilities.h"
#include "shell/vornmain.h"

namespace {

// The save compiles the font's feature files from the "opentype" folder of the shared data folder.
std::int32_t compilefontfeatures(std::uint16_t glyphcount) { return compilefeatures(glyphcount, settingsfolder); }

// After feature-file errors the save goes on only when the user chooses Ignore.
bool continueafterfeatureerrors() {
  featureerrortext = featureerrors + "\r\n" + "Ignore and continue saving?";
  showerrordialog();
  return featureerrorresult == 0;
}

// Connects the font-file steps that live above the sfnt writer (the CFF writer, the feature
// compiler and its layout writers, the error dialog); a reset of the writer drops them.
void installfontfilesteps() {
  installcffwriter();
  installfeaturecompiler(compilefontfeatures);
  installlayoutwriters();
  layoutcompiler.continueaftererrors = continueafterfeatureerrors;
}

}  // namespace

void startprogram(const std::vector<std::string> &arguments) {
  installeditorhost();
  ui::application.title = applicationtitle;
  datafolder = installfolder(1);
  workfolder = tempfolder();
  try {
    settingsfolder = settingsfolderpath(1);
  } catch (...) {
    // The shared data folder is only named here; nothing about it may stop the start.
  }
  installfontfilesteps();
  setencodingdatafolder(datafolder);
  loadblockfonts();
  initglyphstore(workfolder);
  initencodingtables();
  ui::application.initialize();
  setcommandline(arguments);

  msgshowing = 1;
  auto *w = new Thwindow();
  ui::application.setmainform(w);
  try {
    w->docreate();
  } catch (...) {
    msgshowing = 0;
    throw;
  }
  msgshowing = 0;

  htoolbox->setvisible(showtools);
  hcmapwnd->setvisible(showmap);
  hwindow->bringtofront();
}

int programstart(const std::vector<std::string> &arguments) {
  try {
    startprogram(arguments);
  } catch (...) {
    // Without its main window the program cannot go on: report and end.
    ui::application.handleexception(std::current_exception());
    ui::application.destroyforms();
    return 1;
  }
  ui::application.run();
  ui::application.destroyforms();
  return 0;
}

void resetshellstate() {
  installeditorhost();
  ui::headless::reset();
  resetmainwindowstate();
  resetsettingsstate();
  resetfolderstate();
  resetutilitiesstate();
  resetbackgroundcommandstate();
  resetimportcommandstate();
  resetmapselection();
  resetkernstate();
  resetglyphrangestate();
  msgshowing = 0;
  installfontfilesteps();
}
