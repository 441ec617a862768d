/*
 * Keeps a model of every menu item's caption, check mark, enabled and visible state in
 * `menustate`, apart from the toolkit items, and builds the main menu and the point pop-up from
 * the static entry tables. Toolkit items are registered per id through setmenucontrol; the rule
 * functions (undorules, pointrules, updateglyphmenus, setpointmode, enablemenus) first write the
 * model from the editor's state, and applymenustates then pushes it onto whatever items are
 * registered. With no item registered, applying does nothing, so the rules run the same with or
 * without a window. The same file builds the status bar texts (glyph number, readout, tool name),
 * the window caption and the cursor calls; resetmenustates runs during static initialisation, so
 * the model holds the design captions before anything else.
 */
#include "shell/menustates.h"

#include <cmath>
#include <cstdlib>

#include "editor/background.h"
#include "editor/currentglyph.h"
#include "editor/curves.h"
#include "editor/hittest.h"
#include "editor/paint.h"
#include "editor/toolstate.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "model/bytes.h"
#include "model/names.h"
#include "model/outline.h"
#include "model/outlinebuild.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "shell/cmapwnd.h"
#include "shell/kernwnd.h"
#include "shell/settings.h"
#include "shell/toolbox.h"
#include "shell/utilities.h"
#include "shell/editcommands.h"
#include "shell/vornmain.h"

namespace {

using K = Tmenukind;
constexpr ui::Shortcut none{};
constexpr ui::Shortcut ctrl(int key) { return ui::Shortcut{key, ui::ssCtrl}; }
constexpr ui::Shortcut ctrlshift(int key) { return ui::Shortcut{key, ui::ssCtrl | ui::ssShift}; }
constexpr ui::Shortcut plain(int key) { return ui::Shortcut{key, 0}; }
// Headings and separators carry id -1, so menuentry never finds them by id.
constexpr Tmenuentry heading(const char *name, const char *caption) {
  return Tmenuentry{K::heading, -1, name, caption, none};
}
constexpr Tmenuentry item(int id, const char *name, const char *caption,
                          ui::Shortcut s = ui::Shortcut{}) {
  return Tmenuentry{K::item, id, name, caption, s};
}
constexpr Tmenuentry separator{K::separator, -1, "", "-", ui::Shortcut{}};

}  // namespace

// Captions are UTF-8; "…" is the single ellipsis character.
const Tmenuentry menutree[] = {
    heading("hmFile", "File"),
    item(miNew, "hmNew_1000", "New…"),
    item(miOpen, "hmOpen_1001", "Open (.ttf .otf)", ctrl('O')),
    separator,
    item(miSaveas, "hmSaveas_1002", "Save as (.ttf .otf)", ctrlshift('S')),
    item(miClose, "hmClose_1003", "Close"),
    separator,
    item(miSaveglyps, "hmSaveglyps_1004", "Save (.gfs) data…"),
    item(miAddglyps, "hmAddglyps_1005", "Add (.gfs) data"),
    separator,
    item(miExit, "hmExit_1006", "Exit"),

    heading("hmEdit", "Edit"),
    item(miUndo, "hmUndo_1199", "Undo", ctrl('Z')),
    item(miRedo, "hmRedo_1200", "Redo", ctrlshift('Z')),
    separator,
    item(miCopy, "hmCopy_1201", "Copy", ctrl('C')),
    item(miCopyglyph, "hmCopyglyph_1202", "Copy glyph", ctrl('X')),
    item(miPaste, "hmPaste_1203", "Paste", ctrl('V')),
    item(miPastemetrics, "hmPastemetrics_1204", "Paste metrics", ctrlshift('V')),
    separator,
    item(miClearclipboard, "hmClearclipboard_1205", "Clear clipboard"),

    heading("hmView", "View"),
    item(miTools, "hmTools_1499", "Tools"),
    item(miMapping, "hmMapping_1500", "Mapping"),
    separator,
    item(miKern, "hmKern_1501", "Kerning mode"),
    separator,
    item(miNodes, "hmNodes_1502", "Nodes"),
    item(miTTpoints, "hmTTpoints_1503", "TT points"),
    separator,
    item(miGridsize, "hmGridsize_1504", "Grid size…"),
    item(miShowgrid, "hmShowgrid_1505", "Show grid", ctrl('U')),
    item(miSnaptogrid, "hmSnaptogrid_1506", "Snap to grid"),
    separator,
    item(miPreviewfill, "hmPreviewfill_1507", "Preview fill", ctrl('B')),
    Tmenuentry{K::submenu, miBackground, "hmBackground_1508", "Background image", none},
    item(miBginsert, "hmInsert_1700", "Insert"),
    item(miBgshow, "hmShow_1701", "Show"),
    item(miBgreposition, "hmReposition_1702", "Reposition"),
    Tmenuentry{K::endsubmenu, -1, "", "", none},
    separator,
    item(miPref, "hmPref_1509", "Preferences…"),

    heading("hmFont", "Font"),
    item(miNames, "hmNames_2000", "Names…"),
    item(miDescription, "hmDescription_2001", "Description…"),
    item(miMetrics, "hmMetrics_2002", "Metrics…"),
    separator,
    item(miGasp, "hmGasp_2003", "Gasp hinting…"),
    item(miAlign, "hmAlign_2004", "Alignment zones"),
    separator,
    item(miComposite, "hmComposite_2005", "Composite wizard…"),
    item(miOpenType, "hmOpenType_2006", "OpenType features…"),
    separator,
    item(miRename, "hmRename_2009", "Rename font…"),
    item(miOptions, "hmOptions_2007", "Font Options…"),

    heading("hmGlyph", "Glyph"),
    item(miNewglyph, "hmNewglyph_2500", "New glyph", ctrl('N')),
    separator,
    item(miSelectall, "hmSelectall_2501", "Select all", ctrl('A')),
    item(miSelectnone, "hmSelectnone_2502", "Select none", ctrlshift('A')),
    separator,
    item(miClearglyph, "hmClearglyph_2503", "Clear glyph", ctrlshift(ui::VK_DELETE)),
    item(miRestore, "hmRestore_2504", "Restore glyph"),
    item(miDecomp, "hmDecomp_2511", "Decompose glyph"),
    separator,
    item(miDeleteglyphs, "hmDelete_2505", "Delete glyphs…"),
    separator,
    item(miTopostscript, "hmTopostscript_2506", "to PostScript curves"),
    separator,
    item(miGlyphmetrics, "hmGlyphmetrics_2507", "Glyph metrics…"),
    item(miInfo, "hmInfo_2508", "Information…", ctrl('I')),
    separator,
    item(miImport, "hmImport_2509", "Import vectors…", ctrl('J')),
    item(miTrace, "hmTrace_2510", "Trace graphic…"),

    heading("hmContour", "Contour"),
    item(miReverse, "hmReverse_3000", "Reverse", ctrl('R')),
    separator,
    item(miHflip, "hm_Hflip_3001", "Horizontal flip"),
    item(miVflip, "hm_Vflip_3002", "Vertical flip"),
    separator,
    item(miDeletecontour, "hmDeletecontour_3003", "Delete contour", ctrl(ui::VK_DELETE)),

    heading("hmPoint", "Point"),
    item(miProperties, "hmProperties_3499", "Properties…", ctrl('P')),
    item(miDelete, "hmDelete_3500", "Delete", plain(ui::VK_DELETE)),
    separator,
    item(miUnlinked, "hmUnlinked_3501", "Unlinked corner curve", plain('8')),
    item(miSmooth, "hmSmooth_3502", "Smooth curve", plain('9')),
    item(miSymmetric, "hmSymmetric_3503", "Symmetric curve", plain('0')),
    separator,
    item(miSelectcontour, "hmSelectcontour_3504", "Select contour", ctrl('D')),
    item(miMove, "hmMove_3505", "Move…"),

    heading("hmGlobal", "Global"),
    item(miConverttt, "hmConverttt_4300", "Convert to TT curves"),
    item(miConvertps, "hmConvertps_4301", "Convert to PS curves"),
    separator,
    item(miEditaction, "hmEditaction_4302", "Edit Actions…", ctrl('L')),
    item(miShortcuts, "hmShortcuts_4303", "Assign shortcut keys…"),
    item(miRun, "hmRun_4304", "Run Action…"),

    heading("hmHelp", "Help"),
    item(miManual, "hmManual", "User manual (PDF)"),
    separator,
    item(miAbout, "hmAbout_4501", "About..."),
};
const int menutreesize = int(std::size(menutree));

// The pop-up's items have their own pi ids beside the Point menu's mi ids, so pointrules and
// setpointmode set both; they carry no shortcuts.
const Tmenuentry pointpopuptree[] = {
    item(piProperties, "hmProperties_CON3499", "Properties…"),
    item(piDelete, "hmDelete_CON3500", "Delete"),
    separator,
    item(piUnlinked, "hmUnlinked_CON3501", "Unlinked corner curve"),
    item(piSmooth, "hmSmooth_CON3502", "Smooth curve"),
    item(piSymmetric, "hmSymmetric_CON3503", "Symmetric curve"),
    separator,
    item(piSelectcontour, "hmSelectcontour_CON3504", "Select contour"),
    item(piMove, "hmMove_CON3505", "Move…"),
};
const int pointpopuptreesize = int(std::size(pointpopuptree));

// Indexed by menu id; the rules write it and applymenustates copies it onto the registered items.
Tmenustate menustate[menuidcount];
// Indexed 1 to 18 by tool number, as showtoolname and resetmenustates use it.
Arr1<std::string, 18> toolhints;
Tpointmodeimages pointmodeimages{23, 24, 8};
Treadoutvalues readoutvalues{};

namespace {

// The toolkit item registered for each id, null when none; entries are never deleted here.
ui::MenuItem *controls[menuidcount] = {};
// Entries of controls that are set: with none (no window) there is nothing to apply.
int controlcount = 0;

// Keeps controlcount equal to the non-null entries: replacing one item by another adds 1 - 1 = 0,
// filling an empty slot adds 1, clearing a set slot subtracts 1.
void setcontrol(int id, ui::MenuItem *control) {
  controlcount += (control != nullptr) - (controls[id] != nullptr);
  controls[id] = control;
}

// Tool order 1 to 18; resetmenustates copies entry t - 1 into toolhints[t].
const char *const designtoolhints[18] = {
    "Select", "Pen", "Corner curve", "Smooth curve", "On curve", "Off curve",
    "Glue", "Line", "Rectangle", "Ellipse", "Ruler", "Rotate",
    "Stretch", "Skew", "Freehand", "Knife", "Touch-up: smooth", "Stroke",
};

// These write only the model; nothing shows until applymenustates or applyone runs.
void setenabled(int id, bool v) { menustate[id].enabled = v; }
void setchecked(int id, bool v) { menustate[id].checked = v; }

// Copies all four fields of one id's state onto its item; an id with no item is skipped, so the
// model can be set before any window exists.
void applyone(int id) {
  ui::MenuItem *m = controls[id];
  if (!m) return;
  const Tmenustate &s = menustate[id];
  m->setcaption(s.caption);
  m->setchecked(s.checked);
  m->setenabled(s.enabled);
  m->setvisible(s.visible);
}

// Every status text goes through this; when it returns null, texts are dropped (setpanel) or read
// as empty (paneltext).
ui::StatusBar *bar() { return keptstatusbar(); }

void setpanel(int i, const std::string &text) {
  if (ui::StatusBar *b = bar()) b->setpaneltext(i, text);
}

std::string num(std::int64_t v) { return inttext(v); }
// Rounds half to even: 2.5 gives "2", 3.5 gives "4".
std::string rounded(double v) { return inttext(roundhalfeven(v)); }

bool hascurrentpoint() { return curcontour != 0 && curpoint != 0; }

// Slot of the current point, 0 when it does not name a point of the edit buffer.

}  // namespace

// Searches the main menu, then the pop-up, and returns the first entry with that id; an unknown id
// gets a static entry with id -1 and an empty caption.
const Tmenuentry &menuentry(int id) {
  for (const Tmenuentry &e : menutree)
    if (e.id == id) return e;
  for (const Tmenuentry &e : pointpopuptree)
    if (e.id == id) return e;
  static const Tmenuentry nothing{K::item, -1, "", "", none};
  return nothing;
}

// Out-of-range ids are ignored; a newly registered item takes the current state at once, so it may
// be registered before or after the rules ran.
void setmenucontrol(int id, ui::MenuItem *control) {
  if (id < 0 || id >= menuidcount) return;
  setcontrol(id, control);
  applyone(id);
}

ui::MenuItem *menucontrol(int id) { return id >= 0 && id < menuidcount ? controls[id] : nullptr; }

// Returns at once while nothing is registered; otherwise every id is visited and applyone skips
// those without an item.
void applymenustates() {
  if (controlcount == 0) return;
  for (int id = 0; id < menuidcount; ++id) applyone(id);
}

namespace {

// The point pop-up forgets its items' registrations when it goes.
class Pointpopup : public ui::PopupMenu {
 public:
  using ui::PopupMenu::PopupMenu;
  // Clears only the pop-up ids (piProperties to piMove, taken as consecutive) whose item belongs
  // to this menu, so an item registered elsewhere for the same id stays, controlcount falls by one
  // for each, and controls keeps no item of the menu being destroyed.
  ~Pointpopup() override {
    for (int id = piProperties; id <= piMove; ++id)
      if (controls[id] && controls[id]->parent() == this) setcontrol(id, nullptr);
  }
};

}  // namespace

// Each entry gets an item, separators too (caption "-"), but only real items are named and
// registered; the menu is made with the given parent.
ui::PopupMenu *buildpointpopup(ui::Control *parent) {
  auto *menu = new Pointpopup(parent);
  menu->name = "hPointPopupMenu";
  for (const Tmenuentry &e : pointpopuptree) {
    auto *m = new ui::MenuItem(menu);
    m->setcaption(e.caption);
    if (e.kind != K::item) continue;
    m->name = e.name;
    setmenucontrol(e.id, m);
  }
  return menu;
}

// ---- Status bar ----

std::string glyphstatustext(std::int32_t n) {
  if (!fontopen) return " ";
  std::string suffix;
  // The first matching case wins: an undecoded glyph shows " .", then composite, PostScript or
  // TrueType curves; for example n = 1, a decoded TT glyph, gives "Glyph #: 0    TT".
  if (!glyphbuf.decoded)
    suffix = " .";
  else if (outline.ncomponents > 0)
    suffix = "  (composite)";
  else if (outline.pscurves)
    suffix = "    PS";
  else
    suffix = "    TT";
  return "Glyph #: " + num(std::int64_t(n) - 1) + suffix;
}

void showglyphstatus(std::int32_t n) {
  if (ui::StatusBar *b = bar()) b->setpaneltext(1, glyphstatustext(n));
}

// Each later step overwrites the text of an earlier one, so the last that applies wins: a shown
// background frame beats kerning mode, which beats the point tools, which beat the drag readouts.
std::string readouttext(std::int16_t x, std::int16_t y, bool line) {
  std::string t = " ";
  const bool shift = shiftheld != 0;
  // 1. The current point, unless a handle is being pulled.
  if (hascurrentpoint() && dragmode != dmidle && dragmode != dminhandle && dragmode != dmouthandle) {
    if (int i = currentslot()) {
      TPoint p = curisnode ? outline.pt[i] : outline.pt4[i];
      t = "x=" + num(p.x) + "  y=" + num(p.y);
    }
  }
  // 2. A handle end.
  if (dragmode == dminhandle || dragmode == dmouthandle) {
    if (int i = currentslot()) {
      // A handle is stored relative to its point (pt3 for the in-handle, pt2 for the out-handle);
      // the sum is taken in 64 bits, e.g. point x 100 with handle -30 gives x=70.
      TPoint h = dragmode == dminhandle ? outline.pt3[i] : outline.pt2[i];
      t = "x=" + num(std::int64_t(outline.pt[i].x) + h.x) + "  y=" +
          num(std::int64_t(outline.pt[i].y) + h.y);
    }
  }
  // dragmode is compared with tool numbers here, besides the dm states.
  switch (dragmode) {
    case toolstretch:  // 3.
      t = "x=" + rounded(readoutvalues.xscale) + "%" + "  y=" + rounded(readoutvalues.yscale) +
          "%";
      if (!shift) t += "   SHIFT=Lock";
      break;
    case toolskew:  // 4.
      t = "x-angle =" + rounded(readoutvalues.xangle) + "  y-angle =" +
          rounded(readoutvalues.yangle);
      if (!shift) t += "   SHIFT=Lock";
      break;
    case toolstroke:  // 5.
      t = "stroke=" + rounded(readoutvalues.strokewidth);
      break;
    // The bounds are taken from the outline as it is now: the record's own are refreshed
    // only when it is stored.
    case dmorigin:  // 6.
      // AW is advance minus origin and LSB is the left bound minus origin: origin 20, advance 520,
      // left bound 70 gives AW=500 and LSB=50.
      t = "p1 @ x=" + num(outline.originx) + "  " +
          "  AW=" + num(std::int64_t(outline.advancex) - outline.originx) + "  LSB=" +
          num(std::int64_t(savedbounds(outline, outline.pscurves).left) - outline.originx);
      break;
    case toolruler: {  // 7.
      // Distances from the press position; dx 3 and dy 4 give r=5.
      std::uint16_t dx = std::uint16_t(std::llabs(std::int64_t(x) - downpos.x));
      std::uint16_t dy = std::uint16_t(std::llabs(std::int64_t(y) - downpos.y));
      t = std::string("(") + num(downpos.x) + "," + num(downpos.y) + ") to (" + num(x) + "," +
          num(y) + ")  dx=" + num(dx) + "  dy=" + num(dy) +
          "  r=" + rounded(std::sqrt(double(dx) * dx + double(dy) * dy));
      break;
    }
    case dmadvance:  // 8.
      // RSB is advance minus the right bound: advance 520, right bound 480 gives RSB=40.
      t = "p2 @ x=" + num(outline.advancex) + "  " +
          "  AW=" + num(std::int64_t(outline.advancex) - outline.originx) + "  RSB=" +
          num(std::int64_t(outline.advancex) - savedbounds(outline, outline.pscurves).right);
      break;
    case toolrotate:  // 9.
      t = "angle=" + rounded(readoutvalues.angle);
      if (!shift) t += "   SHIFT=Snap";
      break;
    case toolrectangle:  // 10.
    case toolellipse:
      // A zoom of zero would divide by nothing: the view never sets one, but the text must not
      // become "inf".
      if (zoom > 0) t = "w=" + rounded(x / zoom) + "  h=" + rounded(y / zoom);
      if (!shift) t += "   SHIFT=Lock";
      break;
    default:
      break;
  }
  // 11. The point tools, and the ruler while it does not measure.
  if ((curtool >= toolcorner && curtool <= tooloff) ||
      (curtool == toolruler && dragmode != toolruler)) {
    t = "x=" + num(x) + "  y=" + num(y);
    if (line) t += " [line]";
  }
  // 12. Kerning mode.
  if (kernmode) {
    // No listed rows gives "No kerning pairs"; a partner shows its ID and the value shown;
    // otherwise the text is blanked.
    if (kernrowcount() == 0)
      t = "No kerning pairs";
    else if (kernglyphs.partner != 0)
      t = "Kern with glyph #" + num(kernglyphs.partner) + " = " + num(kernglyphs.value);
    else
      t = " ";
  }
  // 13. The background picture's threshold.
  if (backgroundframeshown())
    t = "Grey threshold: " + num(tbmp.threshold) + " (< and > to adjust)";
  return t;
}

void showreadout(std::int16_t x, std::int16_t y, bool line) { setpanel(2, readouttext(x, y, line)); }

void clearreadout() {
  // The threshold readout stays while the background frame is shown.
  if (backgroundframeshown()) return;
  setpanel(2, " ");
}

// Goes to the same panel as the readout, with a trailing space.
void statusmessage(const std::string &text) { setpanel(2, text + " "); }

void showtoolname() {
  hovering = false;
  std::string name;
  // A tool outside 1 to 18 empties panel 3.
  if (curtool >= 1 && curtool <= 18) name = toolhints[std::size_t(curtool)];
  setpanel(3, name);
}

std::string paneltext(int i) {
  ui::StatusBar *b = bar();
  return b ? b->paneltext(i) : std::string();
}

// ---- Caption ----

std::string captiontext() {
  std::string c = versioncaption;
  // The font name is read from the default language's name records and converted from UTF-16.
  if (fontopen) c += "  -  " + utf8fromutf16(languages.names[langdefault].name[4]);
  return c;
}

void setcaption() {
  if (hwindow) hwindow->setcaption(captiontext());
}

// ---- Menus ----

namespace {

// Sets only the model; the callers apply it. The three clipboard items follow clipkind being
// nonzero.
void undorules() {
  setenabled(miUndo, undocount() > 0);
  setenabled(miRedo, redocount() > 0);
  bool clip = clipkind != 0;
  setenabled(miPaste, clip);
  setenabled(miPastemetrics, clip);
  setenabled(miClearclipboard, clip);
}

}  // namespace

void updateundomenus() {
  undorules();
  applymenustates();
}

namespace {

// Later steps override earlier ones: for a composite glyph with a selection, step 4 leaves Delete
// enabled only because of the selection, step 5 enables Delete and Move, and Properties stays
// disabled.
void pointrules() {
  static constexpr int kinds[3] = {miUnlinked, miSmooth, miSymmetric};
  static constexpr int popkinds[3] = {piUnlinked, piSmooth, piSymmetric};
  const bool current = hascurrentpoint();
  const bool selected = nselected > 0;
  auto both = [](int m, int p, bool v) {
    setenabled(m, v);
    setenabled(p, v);
  };
  // 1.-2.
  both(miProperties, piProperties, current);
  both(miDelete, piDelete, current || selected);
  for (int k = 0; k < 3; ++k) both(kinds[k], popkinds[k], current);
  both(miSelectcontour, piSelectcontour, current);
  both(miMove, piMove, current);
  // 3.
  for (int id : {miReverse, miHflip, miVflip, miDeletecontour}) setenabled(id, selected);
  // 4.
  const bool composite = outline.ncomponents > 0;
  if (composite) {
    both(miProperties, piProperties, false);
    both(miDelete, piDelete, selected);
    for (int k = 0; k < 3; ++k) both(kinds[k], popkinds[k], false);
    setenabled(miReverse, false);
    setenabled(miHflip, false);
    setenabled(miVflip, false);
  }
  // 5.
  if (selected) {
    both(miDelete, piDelete, true);
    both(miMove, piMove, true);
  }
  // 6.
  for (int k = 0; k < 3; ++k) {
    setchecked(kinds[k], false);
    setchecked(popkinds[k], false);
  }
  if (current && !composite) {
    if (int i = currentslot()) {
      int k;
      // In node mode a non-node point checks Symmetric (k 2), a smooth node Smooth (1), any other
      // node Unlinked (0); in TT mode an on-curve point checks k 0 and an off-curve point k 1,
      // which setpointmode captions "On curve" and "Off curve".
      if (pointmode == 1)
        k = !(outline.pflag[i] & pfnode) ? 2 : (outline.pflag[i] & pfsmooth) ? 1 : 0;
      else
        k = curisnode ? 0 : 1;
      setchecked(kinds[k], true);
      setchecked(popkinds[k], true);
      // 7. An end point of a contour cannot be smooth.
      bool first = curpoint == 1;
      // lastopen: the contour's last point in a contour that is not closed; first applies to any
      // contour's first point.
      bool lastopen = curpoint == outline.ccount[curcontour] && !contourclosed(outline, curcontour);
      if ((first || lastopen) && curisnode && k == 1) setenabled(piSmooth, false);
    }
  }
}

}  // namespace

void updatepointmenus() {
  pointrules();
  applymenustates();
}

// Without a font nothing happens; steps 3 and 4 run even when the mode does not change, so a call
// always rewrites captions, images and hints and drops the selection.
void setpointmode(int mode) {
  if (!fontopen) return;
  // 1.-2.
  if (mode == 1 && pointmode != 1) {
    setchecked(miNodes, true);
    setchecked(miTTpoints, false);
    pointmode = 1;
  } else if (mode == 2 && pointmode != 2) {
    setchecked(miNodes, false);
    setchecked(miTTpoints, true);
    pointmode = 2;
    // In TT mode a current point without the node flag is taken as off-curve.
    if (int i = currentslot(); i && !(outline.pflag[i] & pfnode)) curisnode = 0;
  }
  // 3.
  const bool nodes = pointmode == 1;
  for (auto [m, p] : {std::pair{miUnlinked, piUnlinked}, std::pair{miSmooth, piSmooth}}) {
    // Node mode restores the menu table's captions; TT mode renames the first two kinds, and
    // Symmetric is hidden in both menus.
    const char *caption = nodes ? menuentry(m).caption : (m == miUnlinked ? "On curve" : "Off curve");
    menustate[m].caption = caption;
    menustate[p].caption = caption;
  }
  menustate[miSymmetric].visible = nodes;
  menustate[piSymmetric].visible = nodes;
  if (nodes) {
    pointmodeimages = Tpointmodeimages{4, 5, 25};
    toolhints[toolon] = "Straight corner";
  } else {
    pointmodeimages = Tpointmodeimages{23, 24, 8};
    toolhints[toolon] = "On curve";
  }
  if (htoolbox) htoolbox->showpointmode();
  applymenustates();
  // 4.
  showtoolname();
  nselected = 0;
  clearselection(outline);
  repaintview();
}

void updateglyphmenus() {
  // 1.
  showglyphstatus(curglyph);
  // 2.
  setenabled(miBginsert, !kernmode);
  setenabled(miBgshow, tbmp.loaded && !kernmode);
  setenabled(miBgreposition, tbmp.shown && tbmp.loaded && !kernmode);
  setchecked(miPreviewfill, previewfill != 0);
  setchecked(miBgshow, tbmp.shown);
  if (!tbmp.shown) tbmp.reposition = false;
  setchecked(miBgreposition, tbmp.reposition);
  if (!outline.pscurves) {
    // 3.
    setenabled(miTopostscript, true);
    setenabled(miTTpoints, true);
    setchecked(miNodes, pointmode == 1);
    setchecked(miTTpoints, pointmode == 2);
  } else {
    // 4. A cubic glyph has nodes only. The selection goes only when the mode really switches,
    // so a selection survives the refreshes of a cubic glyph.
    setenabled(miTopostscript, false);
    setenabled(miGlyphmetrics, true);
    setenabled(miTTpoints, false);
    setchecked(miNodes, true);
    setchecked(miTTpoints, false);
    // setpointmode clears the selection, so it is called only when the mode is really TT.
    if (pointmode == 2) setpointmode(1);
    updatepointmenus();
  }
  // 5.
  if (!fontopen) {
    setenabled(miTopostscript, false);
    setenabled(miTTpoints, false);
    setenabled(miNodes, false);
  }
  applymenustates();
}

namespace {

// Enabled by enablemenus and disabled by disablemenus regardless of a font.
constexpr int alwaysenabled[] = {miNew, miOpen, miAddglyps, miPref, miAbout, miEditaction,
                                 miShortcuts};

// Enabled exactly while a font is open; Decompose glyph is set separately because it also needs a
// composite glyph.
constexpr int needfont[] = {
    miSaveas, miClose, miSaveglyps, miUndo, miRedo, miCopy, miCopyglyph, miPaste,
    miPastemetrics, miClearclipboard, miKern, miNodes, miTTpoints, miGridsize, miShowgrid,
    miSnaptogrid, miPreviewfill, miBackground, miNames, miDescription, miMetrics, miGasp,
    miOpenType, miAlign, miComposite, miOptions, miRename,
    // Glyph, except Decompose glyph
    miNewglyph, miSelectall, miSelectnone, miClearglyph, miRestore, miDeleteglyphs,
    miTopostscript, miGlyphmetrics, miInfo, miImport, miTrace,
    // Contour and Point
    miReverse, miHflip, miVflip, miDeletecontour, miProperties, miDelete, miUnlinked, miSmooth,
    miSymmetric, miSelectcontour, miMove,
    miConverttt, miConvertps, miRun};

}  // namespace

// updateglyphmenus (step 6) applies once itself; the undo and point rules then run again and the
// final apply shows everything. Without a font the Add item reads "Open (.gfs) data".
void enablemenus() {
  // 1.
  for (int id : alwaysenabled) setenabled(id, true);
  // 2.
  setcaption();
  // 3.
  setchecked(miTools, showtools != 0);
  setchecked(miMapping, showmap != 0);
  setchecked(miKern, kernmode != 0);
  setchecked(miAlign, showzones != 0);
  // 4.-5.
  const bool open = fontopen != 0;
  for (int id : needfont) setenabled(id, open);
  setenabled(miDecomp, open && outline.ncomponents > 0);
  // 6.
  if (open) updateglyphmenus();
  // 7.
  menustate[miAddglyps].caption = open ? "Add (.gfs) data" : "Open (.gfs) data";
  // The undo, clipboard, Point and Contour items enabled above show what there is to undo and
  // paste, and the current point and the selection (the window is activated far more often
  // than anything changes them).
  if (open) {
    undorules();
    pointrules();
  }
  applymenustates();
}

// Items in neither list (such as Exit, Tools, Mapping or the manual) keep their state.
void disablemenus() {
  for (int id : alwaysenabled) setenabled(id, false);
  for (int id : needfont) setenabled(id, false);
  setenabled(miDecomp, false);
  applymenustates();
}

void hidetoolwindows() {
  disablemenus();
  if (hkern) hkern->hide();
  if (hcmapwnd) hcmapwnd->hide();
  if (htoolbox) htoolbox->hide();
}

void showtoolwindows() {
  enablemenus();
  // The kerning window follows kernmode, the toolbox shows only when wanted and outside kerning
  // mode, and the map follows showmap.
  if (hkern) hkern->setvisible(kernmode != 0);
  if (htoolbox) htoolbox->setvisible(showtools && !kernmode);
  if (hcmapwnd) hcmapwnd->setvisible(showmap != 0);
}

// ---- Cursors ----

void busycursor() {}
void normalcursor() { ui::setscreencursor(ui::Cursor::normal); }
void cursorsizeall() { ui::setscreencursor(ui::Cursor::sizeall); }
void cursorarrow() { ui::setscreencursor(ui::Cursor::arrow); }
void cursoroverpoint() {}

// Every id gets default state and its table caption (empty for an id without an entry) and is
// unregistered, so controlcount returns to 0.
void resetmenustates() {
  for (int id = 0; id < menuidcount; ++id) {
    menustate[id] = Tmenustate{};
    menustate[id].caption = menuentry(id).caption;
    setcontrol(id, nullptr);
  }
  for (std::size_t t = 1; t <= 18; ++t) toolhints[t] = designtoolhints[t - 1];
  pointmodeimages = Tpointmodeimages{23, 24, 8};
  readoutvalues = Treadoutvalues{};
}

namespace {
// The model holds the design captions from the start.
[[maybe_unused]] const bool designstate = (resetmenustates(), true);
}  // namespace
