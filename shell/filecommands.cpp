/*
 * Runs the File menu's open, save, close and glyph-data commands around the font readers and
 * writers. Each file dialog goes through askforfile, whose Asking guard hides the toolbox and map
 * window and raises msgshowing while the dialog is open. Open asks for a path (or takes the
 * command-line path once), lets the user pick a font from a collection, reads it under a Working
 * bar and reports what the reader changed or dropped. Save commits the current glyph, clears undo,
 * chooses the written name and format, refuses PostScript curves in a TrueType save and reports
 * failures by stage.
 */
#include "shell/filecommands.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "editor/background.h"
#include "editor/currentglyph.h"
#include "editor/paint.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "fontfiles/cmap.h"
#include "fontfiles/gfsfile.h"
#include "fontfiles/glyfreader.h"
#include "fontfiles/sfntreader.h"
#include "fontfiles/sfntwriter.h"
#include "model/bookmarks.h"
#include "model/bytes.h"
#include "model/codec.h"
#include "model/codemaps.h"
#include "model/encoding.h"
#include "model/glyphnames.h"
#include "model/messagebox.h"
#include "model/tables.h"
#include "platform/ui/application.h"
#include "shell/cmapwnd.h"
#include "shell/dialogs/dlg_gasp.h"
#include "shell/dialogs/dlg_ttc.h"
#include "shell/dialogs/exchange.h"
#include "shell/kernwnd.h"
#include "shell/keyboard.h"
#include "shell/mapselection.h"
#include "shell/menustates.h"
#include "shell/panelmain.h"
#include "shell/settings.h"
#include "shell/toolbox.h"
#include "shell/utilities.h"
#include "shell/vornmain.h"
#include "shell/working.h"

// The file last opened or saved, cut to 255 characters by setfontpath; the save dialog takes its
// folder and name from it.
std::string fontpath;
ui::FileDialog OpenDialog1(ui::FileDialog::Mode::open);
ui::FileDialog SaveDialog1(ui::FileDialog::Mode::save);

namespace {

namespace fs = std::filesystem;

std::string stagetext() { return inttext(stage); }

std::string folderof(const std::string &path) {
  return fs::path(path).parent_path().string();
}

// The file name without its folder and extension.
std::string barename(const std::string &path) { return fs::path(path).stem().string(); }

// Asking (the file dialog): the floating windows stay hidden and the activation handlers keep
// away from them until the dialog is over, on every way out.
class Asking {
 public:
  Asking() {
    msgshowing = 1;
    if (htoolbox) htoolbox->hide();
    if (hcmapwnd) hcmapwnd->hide();
  }
  ~Asking() {
    // Each window goes back to its setting, not to how it was before, so a window the user hid
    // stays hidden.
    if (htoolbox) htoolbox->setvisible(showtools);
    if (hcmapwnd) hcmapwnd->setvisible(showmap);
    msgshowing = 0;
  }
  Asking(const Asking &) = delete;
  Asking &operator=(const Asking &) = delete;
};

// The save dialog starts in the folder of the file last opened or saved (the last Open folder
// when that one is gone) with its name.
void setupsavedialog(ui::FileDialog &dialog, const char *filter, int filterindex) {
  std::string folder = folderof(fontpath);
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) folder = lastfontfolder;
  dialog.initialdir = folder;
  dialog.title = "Save";
  dialog.filename = barename(fontpath);
  dialog.pathmustexist = true;
  dialog.filemustexist = false;
  dialog.hidereadonly = true;
  // Off because savefontas asks itself, about the file that is actually written.
  dialog.overwriteprompt = false;
  dialog.filter = filter;
  dialog.filterindex = filterindex;
}

// The path of the Open dialog, or the command-line path once.
bool askopenpath(ui::FileDialog &dialog, const char *filter, std::string &path) {
  if (!startupfontpath.empty()) {
    path = startupfontpath;
    // Cleared so that the next Open shows the dialog.
    startupfontpath.clear();
    return true;
  }
  dialog.initialdir = lastfontfolder;
  dialog.title = "Open";
  dialog.filename.clear();
  dialog.filemustexist = true;
  dialog.pathmustexist = false;
  dialog.hidereadonly = true;
  dialog.overwriteprompt = false;
  dialog.filter = filter;
  dialog.filterindex = 1;
  if (!askforfile(dialog)) return false;
  // The chosen file's folder becomes where the next Open starts.
  lastfontfolder = folderof(dialog.filename);
  path = dialog.filename;
  return true;
}

void clearcollection() {
  // Without this, a plain font opened after a collection would keep the old count with chosenfont
  // 0 and be refused by openfontdialog.
  ttcfonts.fontcount = 0;
  for (std::string &n : ttcfonts.fontnames) n.clear();
  ttcfonts.chosenfont = 0;
}

// The extension of the path's name (from its last ".", not a leading one) is ext, a..z case
// aside.
bool hasextension(const std::string &path, std::string_view ext) {
  const std::string e = fs::path(path).extension().string();
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
  // Only a to z are folded, and the lengths must match; "Font.TTC" gives ".TTC", which equals
  // ".ttc".
  return std::equal(e.begin(), e.end(), ext.begin(), ext.end(),
                    [&](char a, char b) { return upper(a) == upper(b); });
}

bool iscollectionpath(const std::string &path) {
  return path.size() > 3 && hasextension(path, ".ttc");
}

// The toolkit's usual question before a file is replaced, naming the file.
bool askreplace(const std::string &path) {
  const std::string name = fs::path(path).filename().string();
  // folder is only the last part of the parent path, as the question names it.
  const std::string folder = fs::path(path).parent_path().filename().string();
  return showmessagebox("A file named \"" + name +
                            "\" already exists.  Do you want to replace it?\r\n" +
                            "The file already exists in \"" + folder +
                            "\".  Replacing it will overwrite its contents.",
                        "Save", mbYesNo | mbIconQuestion) == idYes;
}

}  // namespace

std::string companionfolder(const std::string &lastfolder) {
  std::error_code ec;
  // The first existing folder of the three wins. With none, the process's current folder is used,
  // which is empty if it cannot be read.
  for (const std::string &folder : {lastfolder, folderof(fontpath), lastfontfolder})
    if (!folder.empty() && fs::is_directory(folder, ec)) return folder;
  return fs::current_path(ec).string();
}

bool askforfile(ui::FileDialog &dialog) {
  // The guard lives through the whole dialog, so the windows come back even if execute throws.
  Asking a;
  return dialog.execute();
}

void reloadmaptable() {
  // Map mode 2 loads a block table, mode 1 loads block names, and other modes load nothing; the
  // values are clamped into 16 bits first.
  if (mapmode == 2)
    loadblocktable(std::uint16_t(std::clamp(mapblock, 0, 0xFFFF)),
                   std::uint16_t(std::clamp(mapblockkind, 0, 0xFFFF)));
  else if (mapmode == 1)
    loadblocknames(std::uint16_t(std::clamp(mapblock, 0, 0xFFFF)));
}

void setfontpath(const std::string &path) { fontpath = path.substr(0, 255); }

int fontkindofpath(const std::string &path) {
  // The first letter after the last dot decides: 'o' or 'O' gives 2, and anything else, no dot or
  // a trailing dot gives 1. Callers subtract 1 for filekind.
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot + 1 >= path.size()) return 1;
  char c = path[dot + 1];
  return c == 'o' || c == 'O' ? 2 : 1;
}

Savetarget savetarget(const std::string &chosen, int filterindex) {
  // A typed .otf or .ttf decides the format whatever the filter; otherwise filter 2 means CFF. The
  // last extension is removed, a name still holding a dot is kept, and any other name gets the
  // filter's extension. Examples: "a" with filter 2 gives "a.otf"; "a.b.c" with filter 1 gives
  // "a.b" as TrueType; "dir.x/a" gives "dir.x/a.ttf", since dots before the name are ignored.
  std::size_t slash = chosen.rfind('/');
  std::size_t namestart = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = chosen.rfind('.');
  if (hasextension(chosen, ".otf")) return {chosen, true};
  if (hasextension(chosen, ".ttf")) return {chosen, false};
  const bool cff = filterindex == 2;
  std::string remains = chosen;
  if (dot != std::string::npos && dot >= namestart) remains = chosen.substr(0, dot);
  // A name that still has an extension is written as it is.
  if (remains.find('.', namestart) != std::string::npos) return {remains, cff};
  return {remains + (cff ? ".otf" : ".ttf"), cff};
}

std::string cubicrefusaltext(std::int32_t glyphid) {
  return "This font contains glyph(s) with PostScript curves.\r\nTo save as a TrueType font you "
         "must first convert all glyphs to TrueType curves.\r\nUse \"Convert to TT curves\" from "
         "the \"Global\" menu.\r\nThe first is glyph " +
         inttext(glyphid) + " (" + glyphlabel(std::uint16_t(glyphid)) + ").";
}

Tsaveresult dosavefont(const std::string &path) {
  // The modification time is stamped just before writing; the two automatic metrics settings go to
  // savefont as flags.
  fontInfo.modified = secondssince1904();
  return savefont(path, automaticmetrics[0] != 0, automaticmetrics[1] != 0);
}

bool doopenfont(const std::string &path) {
  // mapblock goes back to 1 whether or not the open succeeded.
  bool ok = openfont(path, ttcfonts.chosenfont);
  mapblock = 1;
  return ok;
}

bool savefontas(ui::FileDialog &dialog) {
  // Records that a message box has already told the user, so the catch blocks do not add a second
  // one.
  bool shown = false;
  try {
    clearundo();
    curcontour = 0;
    curpoint = 0;
    updatepointmenus();

    // The filter index follows the font's file kind: kind 0 preselects the first filter and kind 1
    // the .otf one.
    setupsavedialog(dialog,
                    fontInfo.layoutkeep == 3
                        ? "OpenType TT font (*.ttf)|*.ttf|OpenType PS font (*.otf)|*.otf"
                        : "TrueType font (*.ttf)|*.ttf|OpenType PS font (*.otf)|*.otf",
                    fontInfo.filekind + 1);
    // The file really written (the extension typed, else the filter's, decides it) is replaced
    // only when the user says so; otherwise the box comes back with the name typed.
    Savetarget target;
    for (;;) {
      if (!askforfile(dialog)) return false;
      target = savetarget(dialog.filename, dialog.filterindex);
      std::error_code eec;
      if (!fs::exists(target.path, eec) || askreplace(target.path)) break;
    }
    const std::string &path = target.path;

    saveascff = target.cff ? 1 : 0;
    fontInfo.modified = secondssince1904();

    // Only a TrueType save looks for cubic glyphs; the first one found refuses the save before
    // anything is written.
    if (const std::int32_t cubic = saveascff == 0 ? firstcubicglyph() : -1; cubic >= 0) {
      shown = true;
      showmessagebox(cubicrefusaltext(cubic), "Attention", mbOK | mbIconWarning);
      return false;
    }

    Tsaveresult result;
    {
      // The bar is finished only when dosavefont returns; an exception leaves the block and lands
      // in the catch below.
      Working work("Saving . . .");
      result = dosavefont(path);
      work.finish();
    }

    if (result == Tsaveresult::declined) return false;  // the user chose not to save
    if (result != Tsaveresult::written) {
      shown = true;
      // The cause follows in words: a stage number alone tells the user nothing.
      showmessagebox(
          std::string(stage == savingfile ? "Could not save file here. Try a different directory."
                                          : "Could not save file.") +
              "\r\n" + savefailuretext(),
          "Error " + stagetext(), mbOK | mbIconWarning);
      return false;
    }

    // Only after a written save do the file kind, path and current folder follow the new file; a
    // failure to change folder is ignored through cec.
    fontInfo.filekind = std::uint8_t(fontkindofpath(path) - 1);
    setfontpath(path);
    std::error_code cec;
    fs::current_path(folderof(path), cec);
    // The file is saved; what it could not keep of the font opened is said after.
    const std::string notice = savenoticetext();
    if (!notice.empty()) {
      shown = true;
      showmessagebox(notice, "Attention", mbOK | mbIconWarning);
    }
    return true;
  } catch (const std::exception &e) {
    // A message already shown is not repeated; the title carries the stage.
    if (!shown)
      showmessagebox("Unable to save\r\n" + std::string(e.what()), "Error" + stagetext(),
                     mbOK | mbIconWarning);
    return false;
  } catch (...) {
    if (!shown) showmessagebox("Unable to save", "Error" + stagetext(), mbOK | mbIconWarning);
    return false;
  }
}

namespace {

// A few glyphs by name, and how many more there are.
std::string glyphlist(const std::vector<std::uint16_t> &ids) {
  // Example: seven IDs give five labels, then " and 2 more".
  constexpr std::size_t named = 5;
  std::string t;
  for (std::size_t k = 0; k < ids.size() && k < named; ++k)
    t += (k ? ", " : "") + glyphlabel(ids[k]);
  if (ids.size() > named) t += " and " + inttext(std::int64_t(ids.size() - named)) + " more";
  return t;
}

}  // namespace

std::string changedglyphstext() {
  std::string t;
  if (!flattenedglyphs.empty())
    t += inttext(std::int64_t(flattenedglyphs.size())) +
         " glyph(s) had more than 20 components and were turned into contours, which draw the "
         "same: " +
         glyphlist(flattenedglyphs) + ".";
  // The two notes are joined by a line break only when both are present.
  if (!droppedglyphs.empty())
    t += std::string(t.empty() ? "" : "\r\n") + inttext(std::int64_t(droppedglyphs.size())) +
         " glyph(s) are damaged or beyond the editor's limits and are left empty: " +
         glyphlist(droppedglyphs) + ".";
  return t;
}

namespace {

// The open's word on the glyphs it did not take as the file has them.
void tellchangedglyphs() {
  if (!flattenedglyphs.empty() || !droppedglyphs.empty())
    showmessagebox(changedglyphstext(), "Attention", mbOK | mbIconWarning);
}

}  // namespace

bool openfontdialog(ui::FileDialog &dialog) {
  try {
    // Cleared before the path is asked for, so a cancelled Open also leaves them empty.
    clearcollection();
    clearundo();

    std::string path;
    if (!askopenpath(
            dialog,
            "TrueType or OpenType fonts (*.ttf *.otf *.ttc)|*.ttf;*.otf;*.ttc|TrueType or "
            "OpenType TT fonts (*.ttf *.ttc)|*.ttf;*.ttc|OpenType PS fonts (*.otf)|*.otf",
            path))
      return false;

    if (iscollectionpath(path)) {
      if (!listcollectionfonts(path)) {
        showmessagebox("Unable to open TrueType font collection.", "Error" + stagetext(),
                       mbOK | mbIconWarning);
        return false;
      }
      // msgshowing is raised during the collection dialog and put back to its earlier value on
      // every way out; a throw then passes to the catch below.
      std::uint8_t before = msgshowing;
      msgshowing = 1;
      try {
        showttcdialog();
      } catch (...) {
        msgshowing = before;
        throw;
      }
      msgshowing = before;
    }
    // A collection with no font chosen cancels the open.
    if (ttcfonts.fontcount > 0 && ttcfonts.chosenfont == 0) return false;

    bool ok;
    {
      Working work("Opening . . .");
      ok = doopenfont(path);
      work.finish();
    }
    if (!ok) {
      // A variable-font refusal shows only its own text; every other failure is prefixed with
      // "Could not open file".
      showmessagebox(
          stage == variablefont ? openfailuretext() : "Could not open file\r\n" + openfailuretext(),
          "Error #" + stagetext(), mbOK | mbIconWarning);
      return false;
    }

    fontInfo.filekind = std::uint8_t(fontkindofpath(path) - 1);
    setfontpath(path);
    curglyph = 4;
    // The reader's overflow flag makes the open fail even after doopenfont returned true.
    if (openoverflow != 0) {
      showmessagebox("Buffer overflow - unable to open", "Error", mbOK | mbIconWarning);
      return false;
    }
    // A file cut short inside the glyph data only warns, and the open goes on.
    if (cutglyphs != 0)
      showmessagebox("The file ends inside the glyph data.\r\n" + inttext(cutglyphs) +
                         " glyph(s) were cut short.",
                     "Attention", mbOK | mbIconWarning);
    tellchangedglyphs();
    if (const std::string notes = cmapnotkepttext(); !notes.empty())
      showmessagebox(notes, "Attention", mbOK | mbIconWarning);
    invalidateview();
    setcaption();
    return true;
  } catch (...) {
    // The glyph being read, by glyph ID as the windows name it (none before the glyphs).
    showmessagebox(
        failglyph > 0 ? "Unable to open " + inttext(failglyph - 1) : std::string("Unable to open"),
        "Error" + stagetext(), mbOK | mbIconWarning);
    return false;
  }
}

bool savecommand() {
  if (!fontopen) return false;
  // The kerning value shown belongs in the file as much as the edit buffer does.
  if (kernmode) storekernvalue();
  // The current glyph is committed and undo is cleared before the dialog; afterwards the glyph is
  // selected again, saved or not.
  commitglyph(curglyph);
  clearundo();
  bool saved = savefontas(SaveDialog1);
  selectglyph(curglyph);
  reloadmaptable();
  // If the glyph count is now below the current glyph, the last glyph becomes current, since
  // curglyph counts from 1.
  if (curglyph > numglyphs) {
    curglyph = numglyphs;
    selectglyph(curglyph);
    showglyphstatus(curglyph);
  }
  repaintview();
  clearreadout();
  return saved;
}

bool savebeforeclosing() {
  Closekern();
  int answer = showmessagebox("Save before closing?", "Close", mbYesNoCancel | mbIconQuestion);
  // No closes without saving; Cancel or any other answer keeps the font open.
  if (answer == idNo) return true;
  if (answer != idYes) return false;
  // Both whole-font flags are set before the save.
  saveentire = 1;
  savewholefont = 1;
  bool saved = savecommand();
  reloadmaptable();
  // A save that wrote nothing keeps the font open: nothing may be lost.
  return saved;
}

void closefont() {
  clearundo();
  clearcodemap();
  clearglyphbookmarks();
  showzones = 0;
  dropbackground(tbmp);
  setpointmode(1);
  updateglyphmenus();
  setfontopen(false);
  adjustrulers();  // the rulers go with the font
  enablemenus();
  // The New font dialog's default names are cleared. A blank each, never a NUL: whatever they
  // hold may become a name record (the Font names dialog's fallback for an emptied name).
  for (std::string *name : {&defaultfamily, &defaultstyle, &defaultfullname}) name->assign(1, ' ');
  numglyphs = 0;
  // Rebuilt once the glyph count is gone, so the glyph list has no rows left.
  rebuildcmap(true);
  // With no font, curglyph rests at 1 and the status shows it.
  curglyph = 1;
  showglyphstatus(curglyph);
  saveentire = 0;
  curcontour = 0;
  curpoint = 0;
  updatepointmenus();
  updateglyphmenus();
  repaintview();
}

void opencommand() {
  if (fontopen) {
    // An open font must be saved or discarded first; a Cancel keeps it and stops the command.
    if (!savebeforeclosing()) return;
    closefont();
  }
  if (openfontdialog(OpenDialog1)) {
    saveentire = 0;
    fontInfo.openedmark = 1;
    curpoint = 0;
    curcontour = 0;
    nselected = 0;
    setfontopen(true);
    gaspselectedrow = -1;
    enablemenus();
    if (hPanelMain) hPanelMain->setcolour(ui::clDefault);
    repaintview();
    // Whatever glyph openfontdialog left current, the first glyph is selected and centred, with
    // contour and point 1.
    curglyph = 1;
    selectglyph(curglyph);
    showglyphstatus(curglyph);
    setpointmode(1);
    curpoint = 1;
    curcontour = 1;
    centerglyph();
  }
  // The cmap rebuild and the resets of point, contour and automatic metrics run even when the open
  // failed or was cancelled.
  rebuildcmap(false);
  curcontour = 0;
  curpoint = 0;
  automaticmetrics[0] = 0;
  automaticmetrics[1] = 0;
  updatepointmenus();
  updateglyphmenus();
  clearreadout();
}

std::string gfstargetpath(const std::string &chosen) {
  // Adds .gfs unless the name already ends in it, case aside: "a.GFS" stays, and "a.txt" becomes
  // "a.txt.gfs".
  return hasextension(chosen, ".gfs") ? chosen : chosen + ".gfs";
}

bool saveglyphdata(ui::FileDialog &dialog) {
  if (kernmode) storekernvalue();
  commitglyph(curglyph);
  clearundo();
  setupsavedialog(dialog, "Glyph data (*.gfs)|*.gfs", 1);
  if (!askforfile(dialog)) return false;
  const std::string path = gfstargetpath(dialog.filename);

  bool ok;
  {
    Working work("Saving . . .");
    failcause.clear();
    try {
      // Negative range ends are raised to 0 before the unsigned conversion.
      ok = writegfsfile(path, std::uint32_t(std::max<std::int32_t>(rangefrom, 0)),
                        std::uint32_t(std::max<std::int32_t>(rangeto, 0)), savewholefont != 0);
    } catch (const std::exception &e) {
      // A cause already set by the writer is kept over the exception's text.
      if (failcause.empty()) failcause = e.what();
      ok = false;
    }
    work.finish();
  }
  if (!ok) {
    showmessagebox("Could not save file" + (failcause.empty() ? std::string() : "\r\n" + failcause),
                   "Error", mbOK | mbIconWarning);
    return false;
  }
  setfontpath(path);
  std::error_code ec;
  fs::current_path(folderof(path), ec);
  const std::string notice = savenoticetext();
  if (!notice.empty()) showmessagebox(notice, "Attention", mbOK | mbIconWarning);
  return true;
}

bool openglyphdata(ui::FileDialog &dialog) {
  clearundo();
  std::string path;
  if (!askopenpath(dialog, "Glyph data (*.gfs)|*.gfs", path)) return false;

  int code;
  {
    Working work("Opening . . .");
    failcause.clear();
    try {
      // Code 0 means the file was read, 1 gets the not-a-glyph-data message, and 2 gets the
      // message about the font being open or not. Exceptions here become 100, shown as Exception.
      code = int(readgfsfile(fontopen != 0, path));
    } catch (const std::exception &e) {
      failcause = e.what();
      code = 100;
    } catch (...) {
      code = 100;
    }
    // The bar is shown full only when the file was read.
    if (code == 0) work.finish();
  }
  std::string message;
  switch (code) {
    case 0:
      break;
    case 1:
      message = "Could not open file\r\n" +
                (failcause.empty() ? std::string("It is not a glyph data file, or it is damaged.")
                                   : failcause);
      break;
    case 2:
      message = fontopen ? "This .gfs file contains a complete font.\n\rClose the current font before opening."
                         : "This .gfs file contains a partial font.\n\rThis can only be added to an open font.";
      break;
    default:
      message = "Exception" + (failcause.empty() ? std::string() : "\r\n" + failcause);
      break;
  }
  if (!message.empty()) {
    showmessagebox(message, "Error", mbOK | mbIconWarning);
    return false;
  }
  // Only a successful read reports the flattened or dropped glyphs and takes the file as fontpath.
  tellchangedglyphs();
  setfontpath(path);
  setcaption();
  return true;
}

void resetfilecommandstate() {
  fontpath.clear();
  // Rebuilt, so no folder, filter or name from earlier use remains.
  OpenDialog1 = ui::FileDialog(ui::FileDialog::Mode::open);
  SaveDialog1 = ui::FileDialog(ui::FileDialog::Mode::save);
}
