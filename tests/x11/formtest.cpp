// Every form of the program on the real GTK widget set, one after the other, each opened the
// way the program opens it (a dialog through its launcher, modally): the X server is asked
// (xwininfo) for the window's size and title, which must be the form's designed client size
// and caption; every named control must be on screen where the form put it; a screenshot of
// the window is kept in <artefacts>/<name>.png; then the window is closed through its close box.
// Runs under Xvfb (x11/forms.sh); prints "N passed, N failed" and exits 0 on success.
//
// A new dialog joins by one more row in formcases below.
//
// Arguments: the Xvfb screen file (-fbdir), the folder for the screenshots, the screen tool
// (xwdtool.py).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "demoform.h"
#include "editor/toolstate.h"
#include "editor/transforms.h"
#include "fontfiles/featurestore.h"
#include "fontfiles/sfntreader.h"
#include "model/names.h"
#include "model/tables.h"
#include "scripts/composites_wizard.h"
#include "platform/ui/application.h"
#include "platform/ui/gtktesting.h"
#include "scripts/tracer.h"
#include "shell/dialogs/dlg_about.h"
#include "shell/dialogs/dlg_action.h"
#include "shell/dialogs/dlg_advm.h"
#include "shell/dialogs/dlg_advname.h"
#include "shell/dialogs/dlg_akeys.h"
#include "shell/dialogs/dlg_cgw.h"
#include "shell/dialogs/dlg_comp.h"
#include "shell/dialogs/dlg_align.h"
#include "shell/dialogs/dlg_dadvance.h"
#include "shell/dialogs/dlg_delete.h"
#include "shell/dialogs/dlg_desc.h"
#include "shell/dialogs/dlg_error.h"
#include "shell/dialogs/dlg_find.h"
#include "shell/dialogs/dlg_fontoptions.h"
#include "shell/dialogs/dlg_gasp.h"
#include "shell/dialogs/dlg_gmetrics.h"
#include "shell/dialogs/dlg_grid.h"
#include "shell/dialogs/dlg_info.h"
#include "shell/dialogs/dlg_kern.h"
#include "shell/dialogs/dlg_map.h"
#include "shell/dialogs/dlg_metrics.h"
#include "shell/dialogs/dlg_names.h"
#include "shell/dialogs/dlg_new.h"
#include "shell/dialogs/dlg_newaction.h"
#include "shell/dialogs/dlg_node.h"
#include "shell/dialogs/dlg_opentype.h"
#include "shell/dialogs/dlg_pmove.h"
#include "shell/dialogs/dlg_point.h"
#include "shell/dialogs/dlg_preferences.h"
#include "shell/dialogs/dlg_psname.h"
#include "shell/dialogs/dlg_rename.h"
#include "shell/dialogs/dlg_rotate.h"
#include "shell/dialogs/dlg_run.h"
#include "shell/dialogs/dlg_save.h"
#include "shell/dialogs/dlg_stem.h"
#include "shell/dialogs/dlg_stretch.h"
#include "shell/dialogs/dlg_stroke.h"
#include "shell/dialogs/dlg_tracer.h"
#include "shell/dialogs/dlg_ttc.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/launch.h"
#include "editor/currentglyph.h"
#include "model/codemaps.h"
#include "model/glyphstore.h"
#include "shell/filecommands.h"
#include "shell/folders.h"
#include "model/encoding.h"
#include "model/glyphnames.h"
#include "model/messagebox.h"
#include "shell/cmapcommands.h"
#include "shell/kernwnd.h"
#include "shell/mapselection.h"
#include "shell/settings.h"
#include "shell/progress.h"
#include "shell/toolbox.h"
#include "shell/vornmain.h"
#include "tally.h"
#include "xwindow.h"

namespace {

using tally::check;

// main fills these from its three arguments. inspect uses them to take each window's screenshot.
std::string screenfile, artefacts, screentool;

// One form: how the program opens it, where its form variable is, how it is ended when the
// close box leaves it up (nullptr: the close box ends it), and what it must look like.
struct Formcase {
  const char *name;
  // run calls this after its poller is set up. For a modal dialog it returns only once the dialog
  // has ended; for a plain form it returns at once.
  std::function<void()> open;
  // Polled every 50 ms by run. It may return nullptr until the form has been created.
  std::function<ui::Form *()> form;
  // Called by run after the inspection in place of the close box. Rows that create their own form
  // free it here; the escape rows press Escape here.
  std::function<void()> end;
  int width, height;  // designed client size
  // Compared exactly with the title the X server reports. The progress and palette rows expect an
  // empty title.
  const char *title;
  // Each name is looked up with find; each control found must be mapped, at its designed place and
  // inside the window.
  std::vector<const char *> controls;
};

// Created by the open step of their rows and deleted by the end step, which also sets them back to
// nullptr.
Thtoolbox *palette = nullptr;
Demoform *demo = nullptr;

// transformparams as the transform tool leaves it before its dialog runs.
void transformstart(std::int32_t tool) {
  // The parameters are reset before each transform row, so nothing is carried over from the row
  // before; only stretch gets the two values of 100.
  transformparams = ttraninfo{};
  transformparams.tool = tool;
  transformparams.originx = 250;
  transformparams.originy = -120;
  if (tool == toolstretch) transformparams.value1 = transformparams.value2 = 100;
}

std::string sourcedata() {
  // When VORN_SOURCE_DIR is unset, the data folder is taken as ./data below the working directory.
  const char *src = std::getenv("VORN_SOURCE_DIR");
  return std::string(src ? src : ".") + "/data";
}

// A point as the point commands leave it before their dialogs run.
tinfo samplepoint(std::uint16_t mode) {
  // The point row passes mode 2 and the node rows pass mode 1. The nodeescape row checks that x =
  // 120 survives Escape.
  tinfo p{};
  p.mode = mode;
  p.x = 120;
  p.y = -45;
  p.c1x = -60;
  p.c1y = 0;
  p.c2x = 40;
  p.c2y = 25;
  p.hasc1 = true;
  p.oncurve = true;
  p.number = 3;
  return p;
}

std::string demopicture() { return sourcedata() + "/icons/toolbar01.png"; }

// Font-wide values as a real font has them, so the font dialogs show what they would.
void samplefont() {
  // The dialogs read these values, so they are set once in main before any row runs.
  Tmetrics &f = fontInfo;
  f.usWinAscent = 1901;
  f.usWinDescent = 483;
  f.unitsperem = 2048;
  f.italicAngle = static_cast<std::int32_t>(0xFFF40000u);  // -12
  f.sCapHeight = 1493;
  f.sxHeight = 1120;
  f.underlinePosition = -175;
  f.underlineThickness = 90;
  f.ascender = 1901;
  f.descender = -483;
  f.sTypoAscender = 1556;
  f.sTypoDescender = -492;
  f.caretSlopeRise = 1000;
  f.caretSlopeRun = 212;
  f.lowestRecPPEM = 8;
  f.ySuperscriptXSize = f.ySuperscriptYSize = f.ySubscriptXSize = f.ySubscriptYSize = 1331;
  f.ySuperscriptYOffset = 977;
  f.ySubscriptYOffset = 286;
  f.yStrikeoutSize = 102;
  f.yStrikeoutPosition = 530;
  f.fontDirectionHint = 2;
  f.usWidthClass = 5;
  f.usWeightClass = 600;
  f.fontRevision = 0x00028000;
  f.macStyle = 1;
  f.fsType = 0x0108;
  f.fsSelection = 0x02;
  f.sFamilyClass = 0x0805;
  const std::uint8_t panose[10] = {2, 11, 7, 3, 3, 8, 4, 2, 2, 4};
  std::memcpy(&f.panose, panose, sizeof panose);
  // The vendor tag is exactly four bytes, with no terminating zero copied.
  std::memcpy(f.achVendID, "VORN", 4);
  f.tableKeepFlags[keephinting] = 3;
  f.tableKeepFlags[keepgasp] = 3;
  f.tableKeepFlags[keepkerning] = 2;
  f.hdmxkeep = 2;
  f.layoutkeep = 3;
  // The gasp ranges are stored from slot 1, so the loop reads ranges[i - 1]. For i = 1, slot 1
  // gets max PPEM 8 with behaviour 2.
  gaspTable.numRanges = 3;
  const std::uint16_t ranges[3][2] = {{8, 2}, {16, 1}, {65535, 15}};
  for (std::size_t i = 1; i <= 3; ++i) {
    gaspTable.ranges[i].rangeMaxPPEM = ranges[i - 1][0];
    gaspTable.ranges[i].rangeGaspBehavior = ranges[i - 1][1];
  }
  // Name IDs 0, 1, 2, 4, 5 and 6 of the default language are filled; both the default and the
  // Macintosh language are marked as used.
  lname &english = languages.names[langdefault];
  english.name[0] = u"Copyright (c) 2024 The Sample Project";
  english.name[1] = u"Sample Sans";
  english.name[2] = u"Semibold";
  english.name[4] = u"Sample Sans Semibold";
  english.name[5] = u"Version 2.500";
  english.name[6] = u"SampleSans-Semibold";
  languages.used[langdefault] = true;
  languages.used[langmacintosh] = true;
  namelanguage = langdefault;
}

// Two feature files in a temporary shared data folder for the OpenType dialog.
void samplefeatures(const std::string &folder) {
  std::filesystem::create_directories(folder + "/opentype");
  std::ofstream(folder + "/opentype/ligatures.feax")
      << "# Standard ligatures\nlanguagesystem latn dflt\nfeature liga\nsub f i by fi\n";
  std::ofstream(folder + "/opentype/smallcaps.feax")
      << "# Small capitals\nfeature smcp\nsub a by a.sc\n";
  // settingsfolder now points at the temporary folder, and clearfeaturefiles is called after that
  // change. actionfile and the composite wizard also read from this folder.
  settingsfolder = folder;
  clearfeaturefiles();
  // "ligatures" is nine letters, so 10 bytes include its terminating zero. With count 1, slot 1 is
  // the only file assigned, which the opentypeescape row checks after Escape.
  std::memcpy(otsettings.otname[1], "ligatures", 10);
  otsettings.count = 1;
}

// Three action scripts in the same folder for the action dialogs, one of them assigned to a key.
void sampleactions(const std::string &folder) {
  // This writes below the same folder that samplefeatures made settingsfolder, so actionfile finds
  // these scripts.
  std::filesystem::create_directories(folder + "/actions");
  std::ofstream(folder + "/actions/bolder.atn") << "# Heavier stems\nSTROKE 20\n";
  std::ofstream(folder + "/actions/centre.atn")
      << "# Centre the glyph between its metric lines\nSET F0 [aw-xmax+xmin]\nSET LSB [f0/2]\n";
  std::ofstream(folder + "/actions/slant.atn") << "ORIGIN 0 0\nSKEWX 12\n";
  // The actionsescape row reads centre.atn before and after its dialog. The file must therefore
  // exist and be non-empty.
  actiondata.lastaction = "centre";
  actiondata.currentaction = "centre";
  actiondata.mode = 2;
  actiondata.rangefrom = 33;
  actiondata.rangeto = 126;
  actiondata.rangelimit = 250;
  // Key 0 is left empty and key 1 runs slant; the akeysescape row checks that both survive Escape.
  actiondata.keyactions[1] = "slant";
}

// A real font with kerning open in kerning mode at the glyph "A", for the kerning window (a
// temporary glyph store in the form test's folder). Last in the table: it replaces the
// font-wide values the dialogs before it show.
std::string kernfolder;
// workfolder is set before initglyphstore is called with the same folder.
void openkerningfont() {
  workfolder = kernfolder;
  initglyphstore(kernfolder);
  // If the DejaVu font is missing, the Liberation font is tried. A failed open is recorded by
  // check, and the row goes on.
  const char *path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(path)) path = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
  check(doopenfont(path), std::string("kerning: ") + path + " opens");
  setfontopen(true);
  // curglyph and the selection below take the glyph index plus one.
  curglyph = glyphforcode('A') + 1;
  selectglyph(curglyph);
  // The window has no owner; the kerning row's end step closes it, deletes it and clears hkern.
  hkern = ui::createform<Thkern>(nullptr);
  viewkernmode();
}

// The edit of the advanced names page whose label the toolkit shows as label (nullptr: none).
ui::Edit *advancednamefield(const std::string &label) {
  // The page's edits are D_aname1 to D_aname18, each with a label named by adding _label. The
  // first edit whose label shows the text is returned.
  for (int i = 1; i <= 18; ++i) {
    const std::string name = "D_aname" + std::to_string(i);
    ui::Control *l = form_advname->find(name + "_label");
    if (l && ui::gtktesting::describevalue(*l).text == label)
      return form_advname->findas<ui::Edit>(name);
  }
  return nullptr;
}

// The IDs the advanced names page's fields name, each with a text of its own.
const struct {
  // The label text exactly as the page shows it, with its colon.
  const char *label;
  std::uint16_t id;
} advancedlabels[] = {{"Preferred family:", 16}, {"Preferred subfamily:", 17}, {"Mac name:", 18},
                      {"Sample text:", 19},      {"PS findfont name::", 20},   {"WWS family:", 21},
                      {"WWS subfamily:", 22}};

// Answers the next message box with OK and keeps what it showed (found false when none came up
// within 20 seconds).
ui::gtktesting::Messageview lastmessagebox;
// The poller runs every 50 ms for as long as its callback returns true. It stops either after
// answering one box or once 20 seconds have passed. Call this before the step that raises the box,
// since that box blocks the caller.
void answernextmessagebox() {
  lastmessagebox = {};
  const auto started = std::chrono::steady_clock::now();
  ui::gtktesting::every(50, [started] {
    ui::gtktesting::Messageview m = ui::gtktesting::describemessagebox();
    // Polling continues while no box is up and under 20 seconds have passed; after that,
    // lastmessagebox stays empty with found false.
    if (!m.found) return std::chrono::steady_clock::now() - started < std::chrono::seconds(20);
    lastmessagebox = m;
    ui::gtktesting::answermessagebox(idOK);
    return false;
  });
}

// What Information shows for a glyph of a real font.
const char *const sampleinfo =
    "Glyph index: 36\r\nType: TrueType\r\nContours: 2\r\nTotal nodes: 12\r\n\r\n"
    "TrueType hinting: 112 bytes\r\n\r\nP1 (magenta): 0\r\nP2 (green): 1401\r\n"
    "Advance width: 1401\r\nLeft side bearing: 16\r\nRight side bearing: 16\r\n"
    "X minimum: 16\r\nX maximum: 1385\r\nY minimum: 0\r\nY maximum: 1493\r\n\r\n"
    "Mapping to unicode: \r\n0041   A  (Basic Latin)\r\n";

// A composite script for the wizard's list and a run's report for Wizard complete.
void samplecomposites(const std::string &folder) {
  std::filesystem::create_directories(folder + "/composites");
  std::ofstream(folder + "/composites/accents.cwz") << "# Grave and acute\n00C0 = 0041 0300\n";
  // These are the three report lines the Wizard complete dialog shows.
  compositereport[0] = "12 out of 15 glyphs made.";
  compositereport[1] = "2 already present.";
  compositereport[2] = "1 unable to be created due";
}

// Ends a dialog with the Escape key, pressed on the real keyboard (xdotool) in its window, and
// checks that the dialog closed; one that stays up is closed by its close box so the run goes
// on. change, done first, is what the user typed or chose, which Escape must not keep.
std::function<void()> escapekey(const char *name, std::function<ui::Form *()> form,
                                std::function<void()> change) {
  // The returned function serves as a row's end step, so run calls it from its poller after the
  // dialog has been inspected.
  return [name, form, change] {
    ui::Form *f = form();
    if (change) change();
    const std::string id = std::to_string(ui::gtktesting::windowid(*f));
    // std::system returns 0 only when the shell command exits with status 0. windowfocus --sync
    // waits until the window has the focus before the key is sent.
    check(std::system(
              ("xdotool windowfocus --sync " + id + " key Escape >/dev/null 2>&1").c_str()) == 0,
          std::string(name) + ": xdotool presses Escape");
    // Events are handed out for up to 150 rounds of 20 ms, about 3 seconds, or until the dialog
    // leaves its modal loop.
    for (int i = 0; i < 150 && f->inmodal(); ++i) {
      ui::application.processmessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    check(!f->inmodal(), std::string(name) + ": Escape closes the dialog");
    // Without this, a dialog Escape failed to close would keep open() from returning, and the row
    // would stall.
    if (f->inmodal()) ui::gtktesting::senddelete(*f);
  };
}

std::string actionfile(const char *action) {
  // A missing file yields an empty string, so the actionsescape check, which requires a non-empty
  // script, fails.
  std::ifstream in(settingsfolder + "/actions/" + action + ".atn", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// main runs the rows in this order. The order matters: kerning opens a real font that replaces the
// sample font values, and the two rows after it use that font.
const std::vector<Formcase> formcases = {
    {"ttc",
     [] {
       // The TTC data is reset, then two font names are filled, starting at slot 1.
       ttcfonts = Tttcdata{};
       ttcfonts.fontcount = 2;
       ttcfonts.fontnames[1] = "First Font Regular";
       ttcfonts.fontnames[2] = "Second Font Bold";
       showttcdialog();
     },
     [] { return static_cast<ui::Form *>(Form_ttc); }, nullptr, 320, 240, "Select font",
     {"d_ttclist", "IDOk", "IDCancel"}},
    {"error",
     [] {
       featureerrortext = "Line 3: unknown keyword\r\nIgnore and continue saving?";
       showerrordialog();
     },
     [] { return static_cast<ui::Form *>(Form_error); }, nullptr, 440, 208,
     "OpenType feature error", {"D_info", "IDOk", "IDCancel"}},
    {"savegfs",
     [] {
       saveentire = 0;
       rangeto = 2047;
       showsaveglyphsdialog();
     },
     [] { return static_cast<ui::Form *>(Form_Save); }, nullptr, 328, 160, "Save glyph data (.gfs)",
     {"d_all", "d_allnote", "d_range", "D_from", "d_tolabel", "D_to", "d_onlylabel", "d_rangenote", "IDOk",
      "IDCancel"}},
    {"stretch",
     [] {
       transformstart(toolstretch);
       showstretchdialog();
     },
     [] { return static_cast<ui::Form *>(Form_Stretch); }, nullptr, 280, 120, "Stretch",
     {"d_x1_label", "d_x1", "d_y1", "d_x2_label", "d_x2", "d_y2", "IDOk", "IDCancel"}},
    {"skew",
     [] {
       transformstart(toolskew);
       showstretchdialog();
     },
     [] { return static_cast<ui::Form *>(Form_Stretch); }, nullptr, 280, 120, "Skew",
     {"d_x1_label", "d_x1", "d_y1", "d_x2_label", "d_x2", "d_y2", "IDOk", "IDCancel"}},
    {"rotate",
     [] {
       transformstart(toolrotate);
       showrotatedialog();
     },
     [] { return static_cast<ui::Form *>(Form_rotate); }, nullptr, 280, 120, "Rotate",
     {"d_x1_label", "d_x1", "d_y1", "d_x2_label", "d_x2", "IDOk", "IDCancel"}},
    {"stroke",
     [] {
       transformstart(toolstroke);
       showstrokedialog();
     },
     [] { return static_cast<ui::Form *>(Form_Stroke); }, nullptr, 280, 88, "Stroke",
     {"d_x2_label", "d_x2", "IDOk", "IDCancel"}},
    {"progress", [] { createprogress(); }, [] { return static_cast<ui::Form *>(Thprogress); },
     [] { freeprogress(); }, 313, 49, "", {"hProgressBar"}},
    {"palette",
     [] {
       // The palette is not modal: it is selected and shown, so open returns at once. The row's
       // end step frees it.
       palette = ui::createform<Thtoolbox>(nullptr);
       palette->Select(paletteposition(toolselect));
       palette->show();
     },
     [] { return static_cast<ui::Form *>(palette); },
     [] {
       delete palette;
       palette = nullptr;
     },
     9 * 32 + 4, 2 * 32 + 4, "",
     {"ToolBoxBar", "ToolSelect", "ToolDraw", "ToolCorner", "ToolSmooth", "ToolStraight",
      "ToolOffcurve", "ToolLine", "ToolRectangle", "ToolEllipse", "ToolRuler", "ToolFreehand",
      "ToolKnife", "ToolGlue", "ToolRotate", "ToolStretch", "ToolSkew", "ToolTouchup",
      "ToolStroke"}},
    {"point",
     [] {
       // Mode 2 opens the point dialog with the sample values.
       pointdlgparams = samplepoint(2);
       showpointdialog();
     },
     [] { return static_cast<ui::Form *>(Form_point); }, nullptr, 288, 116, "Point properties",
     {"d_x1_label", "d_x1", "d_y1", "D_b1", "D_b2", "d_restore", "IDOk"}},
    {"node",
     [] {
       pointdlgparams = samplepoint(1);
       shownodedialog();
     },
     [] { return static_cast<ui::Form *>(Form_node); }, nullptr, 288, 148, "Node properties",
     {"d_x1_label", "d_x1", "d_y1", "D_b1", "d_x2", "d_y2", "D_b2", "d_x3", "d_y3", "d_restore",
      "IDOk"}},
    {"move",
     [] {
       // The same x and y as samplepoint, given positionally to tpmove.
       movedlgparams = tpmove{120, -45, 0, 0, 1, false};
       showmovedialog();
     },
     [] { return static_cast<ui::Form *>(Form_move); }, nullptr, 288, 116, "Move points",
     {"d_x1_label", "d_x1", "d_y1", "d_x2_label", "d_x2", "d_y2", "IDOk", "IDCancel"}},
    {"gmetrics",
     [] {
       gmetricsorig = tgmetrics{50, 450, 0, 500, 50, 50, 500, 0};
       showgmetricsdialog();
     },
     [] { return static_cast<ui::Form *>(Form_gmetrics); }, nullptr, 356, 224, "Glyph metrics",
     {"d_picture", "D_GMxmin_label", "D_GMxmin", "D_GMp1", "D_GMp2", "D_GMlsb", "D_GMrsb",
      "D_GMaw_label", "D_GMaw", "d_reset", "IDOk", "IDCancel"}},
    {"align",
     [] {
       // The three values are placed straight into the zone state the dialog reads.
       alignzonestate[0] = 1;
       alignzonestate[1] = 0;
       alignzonestate[2] = -15;
       showaligndialog();
     },
     [] { return static_cast<ui::Form *>(Form_Align); }, nullptr, 264, 116,
     "Baseline alignment zone", {"d_top_label", "d_top", "d_bottom_label", "d_bottom", "IDOk",
                                 "IDCancel"}},
    {"stem",
     [] {
       // StemSnapH is filled from slot 1, with count 3.
       psprivate.StdHW = 80;
       psprivate.StemSnapH.count = 3;
       psprivate.StemSnapH.values[1] = 70;
       psprivate.StemSnapH.values[2] = 80;
       psprivate.StemSnapH.values[3] = 92;
       psprivate.StdVW = 96;
       showstemdialog();
     },
     [] { return static_cast<ui::Form *>(Form_stem); }, nullptr, 450, 168, "Stem widths",
     {"d_hstem_label", "d_hstem", "d_vstem_label", "d_vstem", "d_hint", "d_forcebold", "IDOk",
      "IDCancel"}},
    {"controls",
     [] {
       // The demo form is shown without a modal loop; its expected size and caption come from
       // Demoform itself.
       demo = ui::createform<Demoform>(demopicture());
       demo->show();
     },
     [] { return static_cast<ui::Form *>(demo); },
     [] {
       delete demo;
       demo = nullptr;
     },
     Demoform::clientwidth, Demoform::clientheight, "Controls",
     {"dm_caption", "dm_list", "dm_typed", "dm_group", "dm_current", "dm_all", "dm_range",
      "dm_ps", "dm_tt", "dm_slider", "dm_white", "dm_black", "dm_minus", "dm_value", "dm_plus",
      "dm_nodes", "dm_gasp", "dm_tabs", "dm_picture", "dm_load", "dm_features", "IDOk",
      "IDCancel"}},
    {"metrics", [] { showmetricsdialog(); }, [] { return static_cast<ui::Form *>(form_metrics); },
     nullptr, 348, 264, "Font metrics",
     {"d_as1", "d_des1", "d_emu", "d_iangle", "d_caps", "d_x", "d_ulpos", "d_ulwidth", "IDOk",
      "IDCancel", "d_advanced"}},
    {"advancedmetrics", [] { launchdialog(form_advm); },
     [] { return static_cast<ui::Form *>(form_advm); }, nullptr, 590, 320,
     "Font metrics - advanced",
     {"d_as2", "d_des2", "d_as3", "d_des3", "d_gap1", "d_gap2", "d_nlowppem", "d_spXsize",
      "d_spYsize", "d_spXoff", "d_spYoff", "d_sbXsize", "d_sbYsize", "d_sbXoff", "d_sbYoff",
      "d_nstrksize", "d_nstrkpos", "d_carangle", "d_ncaroff", "d_nfdirect", "d_auto", "IDOk",
      "IDCancel"}},
    {"description", [] { showdescdialog(); }, [] { return static_cast<ui::Form *>(form_desc); },
     nullptr, 360, 195, "Font description",
     {"d_lwidth", "d_lweight", "d_weight", "d_version", "d_vername", "d_bold", "d_italic",
      "d_mono", "d_advanced", "IDOk", "IDCancel"}},
    {"advanceddescription", [] { launchdialog(form_dadvance); },
     [] { return static_cast<ui::Form *>(form_dadvance); }, nullptr, 500, 396,
     "Font description - advanced",
     {"D_pan1", "D_pan10", "d_auto", "d_nvendor", "d_nembed", "d_nembedns", "d_nembedbo",
      "d_nunder", "d_nneg", "d_nout", "d_nstrike", "d_nshadow", "d_nibmclass", "d_nibmsub",
      "IDOk", "IDCancel"}},
    {"names", [] { shownamesdialog(); }, [] { return static_cast<ui::Form *>(form_names); },
     nullptr, 504, 280, "Font names",
     {"d_namelist", "d_len", "D_name1", "D_name2", "D_name3", "d_namecr", "d_n1", "d_n2", "d_n3",
      "d_n4", "n_adv", "IDOk"}},
    {"advancednames", [] { launchdialog(form_advname); },
     [] { return static_cast<ui::Form *>(form_advname); }, nullptr, 706, 360,
     "Font names - advanced",
     {"d_anlan", "d_na", "D_aname1", "D_aname9", "D_aname10", "D_aname18", "IDOk", "IDCancel"}},
    {"rename", [] { showrenamedialog(); }, [] { return static_cast<ui::Form *>(form_rename); },
     nullptr, 434, 212, "Rename font",
     {"dt_neremove", "dt_nerename", "D_name1", "D_name2", "D_name3", "IDOk", "IDCancel"}},
    {"gasp", [] { showgaspdialog(); }, [] { return static_cast<ui::Form *>(form_gasp); }, nullptr,
     436, 330, "Gasp hinting",
     {"d_gasp", "d_gsppem", "d_gsadd", "d_gsdelete", "d_gsentry", "d_gsrange", "IDOk",
      "IDCancel"}},
    {"fontoptions", [] { showfontoptionsdialog(); },
     [] { return static_cast<ui::Form *>(form_fontoptions); }, nullptr, 340, 194, "Font options",
     {"d_Rhint", "d_Rgasp", "d_Rbits", "d_Rkern", "d_Rpcl", "d_Rvdmx", "d_Rvert", "d_Rhmet",
      "d_Ropen", "IDOk", "IDCancel"}},
    {"newfont", [] { shownewfontdialog(); }, [] { return static_cast<ui::Form *>(form_new); },
     nullptr, 458, 292, "New font",
     {"d_picture", "D_name1", "D_name2", "D_name3", "d_namecr", "d_nmgroup", "d_nmps", "d_nmtt",
      "IDOk"}},
    {"about",
     [] {
       abouttext = composeabouttext(buildtext());
       showaboutdialog();
     },
     [] { return static_cast<ui::Form *>(form_about); }, nullptr, 460, 228, "About",
     {"d_picture", "Memo1", "IDOK"}},
    {"trace",
     [] {
       // The tracer's picture is set on the new instance before the dialog opens.
       newtracer().filename = sourcedata() + "/icons/about.png";
       opentracer(500, 700, 1000);
     },
     [] { return static_cast<ui::Form *>(Form_Tracer); }, nullptr, 709, 529, "Trace graphic",
     {"dt_tabs", "PaintBox1", "dt_step1", "dt_load", "dt_scale_label", "dt_scale",
      "dt_zoom_label", "dt_minus", "dt_zoom", "dt_plus", "dt_previous", "dt_next", "IDCancel",
      "dt_trace"}},
    {"tracefilter",
     [] { launchdialog(Form_Tracer, [](TForm_Tracer &f) { f.dt_nextClick(f); }); },
     [] { return static_cast<ui::Form *>(Form_Tracer); }, nullptr, 709, 529, "Trace graphic",
     {"PaintBox2", "dt_step2", "dt_threshold_label", "dt_threshold", "dt_threshold_low",
      "dt_threshold_high", "dt_resample", "dt_invert"}},
    {"tracepreview",
     [] {
       // Two clicks on Next reach the third step; then Show nodes is checked and a preview is made
       // before the window is inspected.
       launchdialog(Form_Tracer, [](TForm_Tracer &f) {
         f.dt_nextClick(f);
         f.dt_nextClick(f);
         f.dt_shownodes->setchecked(true);
         f.dopreview();
       });
     },
     [] { return static_cast<ui::Form *>(Form_Tracer); }, nullptr, 709, 529, "Trace graphic",
     {"PaintBox3", "dt_step3", "dt_nodes_label", "dt_nodes", "dt_rescale_label", "dt_rescale",
      "dt_rescale_low", "dt_rescale_high", "dt_alpha_label", "dt_alpha", "dt_alpha_low",
      "dt_alpha_high", "dt_turd_label", "dt_turd", "dt_turd_low", "dt_turd_high", "dt_shownodes",
      "dt_autopreview", "dt_preview"}},
    {"opentype", [] { showopentypedialog(); },
     [] { return static_cast<ui::Form *>(Form_opentype); }, nullptr, 520, 362, "OpenType",
     {"D_features", "D_otretain", "D_otselected", "D_otreminder", "D_snone", "D_sfiles",
      "D_sdetails", "IDOk"}},
    {"run", [] { showrundialog(); }, [] { return static_cast<ui::Form *>(Form_run); }, nullptr,
     332, 204, "Run Action",
     {"d_Aactions", "d_Rgroup", "d_Rcurrent", "d_Rall", "d_Rrange", "D_from", "D_to", "IDOk",
      "IDCancel"}},
    {"actions", [] { showactiondialog(); }, [] { return static_cast<ui::Form *>(Form_action); },
     nullptr, 480, 398, "Edit Actions",
     {"d_Aactions", "d_Ascript", "d_Anew", "d_Adelete", "d_Afiles", "IDOk"}},
    {"newaction", [] { shownewactiondialog(); },
     [] { return static_cast<ui::Form *>(Form_newaction); }, nullptr, 314, 88, "New Action",
     {"d_Aname", "IDOk", "IDCancel"}},
    {"akeys", [] { showakeysdialog(); }, [] { return static_cast<ui::Form *>(Form_akeys); },
     nullptr, 296, 276, "Action shortcuts",
     {"d_ak1", "d_ak2", "d_ak3", "d_ak4", "d_ak5", "d_ak6", "d_ak7", "d_akkeys", "IDOk"}},
    // Dialogs without a Cancel button: Escape closes them as their close box does. Font names
    // stores the language shown however it is closed; the others keep nothing of what was
    // changed.
    {"namesescape",
     [] {
       // The family name is reset here. The change step types "Typed Family" before Escape, and
       // the check after the dialog expects that text, because this dialog stores the names on any
       // close.
       languages.names[langdefault].name[1] = u"Sample Sans";
       shownamesdialog();
       check(languages.names[langdefault].name[1] == u"Typed Family",
             "namesescape: closed by Escape, the names are stored as by any close");
     },
     [] { return static_cast<ui::Form *>(form_names); },
     escapekey("namesescape", [] { return static_cast<ui::Form *>(form_names); },
               [] { form_names->D_name1->settext("Typed Family"); }),
     504, 280, "Font names", {"D_name1", "IDOk"}},
    {"opentypeescape",
     [] {
       // The change step clicks D_snone before Escape. The check expects the single assigned file
       // to be untouched.
       showopentypedialog();
       check(otsettings.count == 1 && std::string(otsettings.otname[1]) == "ligatures",
             "opentypeescape: the assigned feature files are as they were");
     },
     [] { return static_cast<ui::Form *>(Form_opentype); },
     escapekey("opentypeescape", [] { return static_cast<ui::Form *>(Form_opentype); },
               [] { Form_opentype->D_snone->click(); }),
     520, 362, "OpenType", {"D_features", "IDOk"}},
    {"actionsescape",
     [] {
       // The script on disk is read before the dialog. The change step replaces the shown text,
       // and after Escape the file must read exactly as before.
       const std::string before = actionfile("centre");
       showactiondialog();
       check(!before.empty() && actionfile("centre") == before,
             "actionsescape: the script shown is as it was on disk");
     },
     [] { return static_cast<ui::Form *>(Form_action); },
     escapekey("actionsescape", [] { return static_cast<ui::Form *>(Form_action); },
               [] { Form_action->d_Ascript->settext("MOVE 1 1\n"); }),
     480, 398, "Edit Actions", {"d_Ascript", "IDOk"}},
    {"akeysescape",
     [] {
       // The change step swaps the choices of the first two keys. After Escape, key 0 must still
       // be empty and key 1 must still run slant.
       showakeysdialog();
       check(actiondata.keyactions[0].empty() && actiondata.keyactions[1] == "slant",
             "akeysescape: the keys keep their actions");
     },
     [] { return static_cast<ui::Form *>(Form_akeys); },
     escapekey("akeysescape", [] { return static_cast<ui::Form *>(Form_akeys); },
               [] {
                 // Item 1 goes into the first key's list and item 0 into the second.
                 Form_akeys->d_ak[0]->setitemindex(1);
                 Form_akeys->d_ak[1]->setitemindex(0);
               }),
     296, 276, "Action shortcuts", {"d_ak1", "IDOk"}},
    {"nodeescape",
     [] {
       // The change step types 999 into x. After Escape, the result must report no change and keep
       // x at 120.
       pointdlgparams = samplepoint(1);
       shownodedialog();
       check(!pointdlgresult.changed && pointdlgresult.x == 120,
             "nodeescape: nothing changed, as by the close box");
     },
     [] { return static_cast<ui::Form *>(Form_node); },
     escapekey("nodeescape", [] { return static_cast<ui::Form *>(Form_node); },
               [] { Form_node->d_x1->settext("999"); }),
     288, 148, "Node properties", {"d_x1", "IDOk"}},
    {"grid",
     [] {
       dlggridsize = 100;
       showgriddialog();
     },
     [] { return static_cast<ui::Form *>(form_grid); }, nullptr, 220, 92, "Grid",
     {"D_grid_label", "D_grid", "IDOk", "IDCancel"}},
    {"map",
     [] {
       // The glyph range packed from 7 to 7 is the code the map dialog opens with.
       dlgmapcode = packglyphrange(7, 7);
       showmapdialog();
     },
     [] { return static_cast<ui::Form *>(form_map); }, nullptr, 260, 122, "Map glyph",
     {"maptext", "maptext1", "D_mapping", "IDOk", "IDCancel"}},
    {"psname",
     [] {
       // The renamecodename row reuses this dialog later and then checks that a.sc stays free.
       psname = "a.sc";
       psdefaultname = "uni0061";
       pseditable = 1;
       showpsnamedialog();
     },
     [] { return static_cast<ui::Form *>(Form_PSname); }, nullptr, 288, 86, "Rename glyph",
     {"d_pslabel", "d_psrename", "d_psdefault", "IDOk", "IDCancel"}},
    {"find",
     [] {
       findkind = 3;
       showfinddialog();
     },
     [] { return static_cast<ui::Form *>(form_find); }, nullptr, 268, 128, "Find glyph",
     {"D_encoding", "d_add_label", "d_add", "IDOk", "IDCancel"}},
    {"delete",
     [] {
       // The range is from 12 to 2047.
       rangefrom = 12;
       rangeto = 2047;
       showdeletedialog();
     },
     [] { return static_cast<ui::Form *>(form_delete); }, nullptr, 300, 140, "Delete glyphs",
     {"d_rangelabel", "D_from_label", "D_from", "D_to_label", "D_to", "d_endnote", "IDOk",
      "IDCancel"}},
    {"info",
     [] {
       infotext = sampleinfo;
       showinfodialog();
     },
     [] { return static_cast<ui::Form *>(form_info); }, nullptr, 420, 484, "Glyph information",
     {"D_info", "IDOk"}},
    {"details",
     [] {
       infotext = "# Standard ligatures\r\nlanguagesystem latn dflt\r\nfeature liga\r\n";
       // The details view reuses the information form, with the file name in its title.
       showdetailsdialog("ligatures", true);
     },
     [] { return static_cast<ui::Form *>(form_info); }, nullptr, 420, 484,
     "View details for: ligatures", {"D_info", "hview", "IDOk"}},
    {"preferences", [] { showpreferencesdialog(); },
     [] { return static_cast<ui::Form *>(form_preferences); }, nullptr, 360, 338, "Preferences",
     {"d_editgroup", "d_senslabel", "d_senslow", "d_sens", "d_senshigh", "d_rulers", "d_lines",
      "d_antialias", "d_pastemode", "d_mapgroup", "d_enresize", "d_toolgroup", "d_enhoriz", "IDOk",
      "IDCancel"}},
    {"cgw", [] { showcgwdialog(); }, [] { return static_cast<ui::Form *>(Form_cgw); }, nullptr,
     360, 96, "Composite glyph wizard",
     {"d_cgall_label", "d_cgall", "d_sdetails", "IDOk", "IDCancel"}},
    {"comp", [] { showcompdialog(); }, [] { return static_cast<ui::Form *>(Form_comp); }, nullptr,
     280, 143, "Wizard complete", {"d_made", "d_present", "d_missing", "d_missing2", "IDOk"}},
    {"kerndialog",
     [] {
       kernleft = 'A';
       kernright = 0x56;
       kernaction = 0;
       showkerndialog();
     },
     [] { return static_cast<ui::Form *>(form_kern); }, nullptr, 320, 222, "Kerning",
     {"d_addgroup", "d_left_label", "d_left", "d_right_label", "d_right", "d_hint1", "d_hint2",
      "d_add", "d_stdgroup", "d_addall", "d_addcur", "d_kdelete", "IDCancel"}},
    {"kerning", [] { openkerningfont(); }, [] { return static_cast<ui::Form *>(hkern); },
     [] {
       // Closekern runs before the form is deleted, and hkern is cleared after it.
       Closekern();
       delete hkern;
       hkern = nullptr;
     },
     248, 447, "Kerning",
     {"d_neg", "heditk", "d_plus", "hcheckK", "hb2K", "hb1K", "hclistK", "hcScrollBar"}},
    // The real font "kerning" opened: the names of IDs 16 to 22 shown and edited by the fields
    // their labels name.
    {"advancednameids",
     [] {
       // IDs 16 to 22 each get a text naming their own ID, for example "name 17", and ID 15 is
       // cleared.
       lname &english = languages.names[langdefault];
       for (const auto &a : advancedlabels)
         english.name[a.id] = u"name " + utf16fromutf8(std::to_string(a.id));
       english.name[15].clear();
       namelanguage = langdefault;
       launchdialog(form_advname);
       // These checks run once the dialog has ended, that is, after the end step below has typed
       // into the field and pressed OK.
       check(english.name[17] == u"Typed subfamily",
             "advancednameids: Preferred subfamily stored as ID 17");
       check(english.name[16] == u"name 16" && english.name[15].empty(),
             "advancednameids: IDs 15 and 16 left as they were");
     },
     [] { return static_cast<ui::Form *>(form_advname); },
     [] {
       // Each label from advancedlabels must find its edit, and that edit must show its own ID's
       // text. A missing field is reported as "(no field)".
       for (const auto &a : advancedlabels) {
         ui::Edit *e = advancednamefield(a.label);
         const std::string shown = e ? ui::gtktesting::describevalue(*e).text : "(no field)";
         check(shown == "name " + std::to_string(a.id),
               std::string("advancednameids: ") + a.label + " shows '" + shown + "'");
       }
       // If the field is not found, nothing is typed, and the check for ID 17 in the open step
       // fails.
       if (ui::Edit *e = advancednamefield("Preferred subfamily:")) e->settext("Typed subfamily");
       form_advname->IDOk->click();
     },
     706, 360, "Font names - advanced", {"d_anlan", "d_na", "D_aname12", "D_aname18", "IDOk"}},
    // Renaming quotesingle of the same font: the user is told that its name follows its
    // character code, and the name typed stays free.
    {"renamecodename",
     [] {
       setencodingdatafolder(sourcedata());  // the block tables that name the codes
       // The tables are built after the data folder is set, since they are read from it.
       initencodingtables();
       mapmode = 3;
       mapblock = 1;
       const std::uint16_t g = glyphforcode(0x27);
       // The selection takes the glyph index plus one, as curglyph does in openkerningfont.
       selstart = selend = g + 1;
       // The poller is started before renameglyph, because the box comes up while renameglyph is
       // still running; the 20 seconds count from here, across the rename dialog as well.
       answernextmessagebox();
       renameglyph();
       check(lastmessagebox.found && lastmessagebox.title == "Rename glyph" &&
                 lastmessagebox.text.find("follows its character code: quotesingle") !=
                     std::string::npos,
             "renamecodename: told '" + lastmessagebox.text + "'");
       // The name typed must not have been stored: glyph g must not be called a.sc, and no glyph
       // may carry that name.
       check(g != 0 && glyphusername(g) != "a.sc" && glyphbyname("a.sc") == 0,
             "renamecodename: nothing stored, a.sc still free");
     },
     [] { return static_cast<ui::Form *>(Form_PSname); },
     [] {
       // The dialog must offer the name that follows the code. Typing a.sc and pressing OK is what
       // makes the message box appear.
       const std::string shown = ui::gtktesting::describevalue(*Form_PSname->d_psrename).text;
       check(shown == "quotesingle", "renamecodename: the dialog shows '" + shown + "'");
       Form_PSname->d_psrename->settext("a.sc");
       Form_PSname->IDOk->click();
     },
     288, 86, "Rename glyph", {"d_pslabel", "d_psrename", "d_psdefault", "IDOk", "IDCancel"}},
};

// Where the form put a control, in the coordinates of the window's client area: its bounds
// moved by the client origins of the controls it stands in.
ui::Rect designedplace(ui::Control &control) {
  // boundsrect is relative to the direct parent.
  ui::Rect r = control.boundsrect();
  // The loop stops at the top-level form, whose parent is null, so the form's own screen position
  // is never added. Example: a radio at (8, 2) in a group at (12, 104) ends up at 8 + 12 + the
  // group's client left, and 2 + 104 + its client top.
  for (ui::Control *p = control.parent(); p && p->parent(); p = p->parent()) {
    int dx = p->left() + p->clientleft(), dy = p->top() + p->clienttop();
    r = ui::Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  }
  return r;
}

void inspect(const Formcase &c, ui::Form &form) {
  std::string name = c.name;
  Xwindow w;
  // The size is read once the window has settled (a resize may follow the mapping).
  for (int i = 0; i < 40; ++i) {
    ui::application.processmessages();
    w = xwininfo(ui::gtktesting::windowid(form));
    if (w.found && w.width == c.width && w.height == c.height) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  check(w.found, name + ": the X server knows the window");
  check(w.width == c.width && w.height == c.height,
        name + ": mapped at " + std::to_string(w.width) + " x " + std::to_string(w.height) +
            ", designed " + std::to_string(c.width) + " x " + std::to_string(c.height));
  check(w.title == c.title, name + ": title '" + w.title + "', expected '" + c.title + "'");
  for (const char *cn : c.controls) {
    ui::Control *control = form.find(cn);
    check(control != nullptr, name + ": has " + cn);
    if (!control) continue;
    ui::gtktesting::Controlview v = ui::gtktesting::describecontrol(*control);
    // The toolkit's actual rectangle is compared with the designed one; the failure message gives
    // both.
    ui::Rect r = v.bounds, d = designedplace(*control);
    check(v.found && v.mapped, name + ": " + cn + " is on screen");
    check(r == d, name + ": " + cn + " at (" + std::to_string(r.left) + "," +
                      std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
                      std::to_string(r.bottom) + "), designed (" + std::to_string(d.left) +
                      "," + std::to_string(d.top) + ")-(" + std::to_string(d.right) + "," +
                      std::to_string(d.bottom) + ")");
    // The control must lie within the designed client size, not just within the measured window.
    check(r.left >= 0 && r.top >= 0 && r.right <= c.width && r.bottom <= c.height,
          name + ": " + cn + " lies inside the window");
  }
  // Every label shown has room for its text.
  std::function<void(ui::Control &)> labelsfit = [&](ui::Control &parent) {
    for (ui::Control *k : parent.children()) {
      if (!k->visible()) continue;
      if (dynamic_cast<ui::Label *>(k)) {
        const ui::gtktesting::Valueview v = ui::gtktesting::describevalue(*k);
        check(v.textwidth <= k->width(), name + ": label " + k->name + " '" + v.text + "' needs " +
                                             std::to_string(v.textwidth) + " pixels, has " +
                                             std::to_string(k->width()));
      }
      labelsfit(*k);
    }
  };
  labelsfit(form);
  // The screen file is written by the server as it draws; give it a moment.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ui::application.processmessages();
  std::string shot = artefacts + "/" + name + ".png";
  // The capture uses the last window reading from xwininfo.
  check(screenshot(screentool, screenfile, w, shot), name + ": screenshot " + shot);
}

// The poller is set up before open because a modal open does not return until the dialog is ended.
// Inside the poller, the form is inspected and then ended, and done is set.
void run(const Formcase &c) {
  bool done = false;
  auto started = std::chrono::steady_clock::now();
  ui::gtktesting::every(50, [&c, &done, started] {
    ui::Form *f = c.form();
    // After 20 seconds without a mapped window, the row counts as failed but is still ended, so a
    // modal open can return.
    bool late = std::chrono::steady_clock::now() - started > std::chrono::seconds(20);
    if (!f || !ui::gtktesting::ismapped(*f)) {
      if (!late) return true;
      check(false, std::string(c.name) + ": the window came up");
    } else {
      inspect(c, *f);
    }
    done = true;
    // A form that exists but never got mapped is still ended, either by its end step or by the
    // close box.
    if (f) {
      if (c.end)
        c.end();
      else
        check(ui::gtktesting::senddelete(*f), std::string(c.name) + ": close box");
    }
    return false;
  });
  c.open();  // a modal dialog returns once its close box ended it
  // Non-modal rows return from open at once, so events are handed out here for up to 30 seconds
  // until the poller has run.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    ui::application.processmessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  check(done, std::string(c.name) + ": the check ran");
  // A released dialog is freed by the event loop.
  for (int i = 0; i < 10; ++i) ui::application.processmessages();
}

}  // namespace

int main(int argc, char **argv) {
  // SIGALRM ends the whole process after 100 seconds if a row hangs.
  alarm(100);
  // All three arguments are required; without them the program exits with 2, as it also does when
  // it cannot open the display.
  if (argc < 4) {
    std::fprintf(stderr, "usage: vorn_formtest SCREENFILE ARTEFACTS XWDTOOL\n");
    return 2;
  }
  screenfile = argv[1];
  artefacts = argv[2];
  screentool = argv[3];
  if (!ui::initgtk(argc, argv)) {
    std::fprintf(stderr, "formtest: cannot open the display\n");
    return 2;
  }
  ui::application.initialize();
  // samplefont writes into languages.names, and that happens after initlanguages has run.
  initlanguages();
  samplefont();
  // mkdtemp replaces the XXXXXX in place, so the template must be a writable array.
  char folder[] = "/tmp/vorn-formtest-XXXXXX";
  if (!mkdtemp(folder)) return 2;
  // samplefeatures sets settingsfolder to this folder. sampleactions and samplecomposites write
  // below the same folder, where the dialogs and actionfile read.
  samplefeatures(folder);
  datafolder = sourcedata();  // the pictures of the palette and the dialogs
  sampleactions(folder);
  samplecomposites(folder);
  kernfolder = std::string(folder) + "/kerning";
  std::filesystem::create_directories(kernfolder);
  // The rows run one after the other, in table order.
  for (const Formcase &c : formcases) run(c);
  // The error_code overload lets a failed cleanup pass without throwing.
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  ui::application.destroyforms();
  // tally::finish supplies the exit code, which is 0 on success.
  return tally::finish();
}
