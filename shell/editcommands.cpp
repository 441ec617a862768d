/*
 * Carries out the Edit, View and Help menu commands over shared globals: the edit buffer
 * `outline`, the clipboard record `clipoutline` with its kind, glyph and font serial, and the view
 * switches and their menu checks. Copy fills the clipboard and stamps it with the current font
 * serial. Paste first asks pasteplan, which runs decide and then checks any components through
 * safecomponents and componentreaches, deciding again with contours forced when they fail.
 * editpaste calls beginedit before it changes the buffer, and each edit ends with the menu updates
 * and a repaint.
 */
#include "shell/editcommands.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "editor/background.h"
#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/outlineops.h"
#include "editor/paint.h"
#include "editor/toolstate.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "model/codec.h"
#include "model/composites_expand.h"
#include "model/messagebox.h"
#include "model/outline.h"
#include "model/outlinebuild.h"
#include "model/tables.h"
#include "platform/ui/application.h"
#include "shell/cmapwnd.h"
#include "shell/dialogs/dlg_about.h"
#include "shell/dialogs/dlg_grid.h"
#include "shell/dialogs/dlg_preferences.h"
#include "shell/dialogs/exchange.h"
#include "shell/folders.h"
#include "shell/menustates.h"
#include "shell/settings.h"
#include "shell/toolbox.h"
#include "shell/vornmain.h"

// Which of the three clip kinds the clipboard holds; clipempty makes both paste commands return at
// once.
std::uint8_t clipkind = clipempty;
// Set only by Copy glyph, as curglyph - 1, so it is a glyph ID while curglyph counts from 1.
std::uint16_t clipglyph = 0;
// Raised by newfontserial; both copy commands store it in clipfontserial, and safecomponents
// refuses components unless the two still match.
std::uint32_t fontserial = 0;
std::uint32_t clipfontserial = 0;

namespace {

// The store keeps at most this many components per glyph.
constexpr int maxstoredcomponents = 20;

// Work records of componentreaches (allocated once: a Tnodes is half a megabyte).
Tnodes &scratch() {
  // Created on first use and never freed, so each call of componentreaches reuses one record
  // instead of building one per glyph it loads.
  static auto *rec = new Tnodes();
  return *rec;
}
Tempglyph &scratchstored() {
  // The stored-glyph work record, used by componentreaches through loadglyph and by editcopy
  // through expandcomponents.
  static auto *rec = new Tempglyph();
  return *rec;
}

// The glyph IDs a paste would add as components, for the way it would take.
std::vector<std::uint16_t> addedcomponents(Tpasteway way) {
  std::vector<std::uint16_t> ids;
  // The component way adds the one glyph copied whole, and the components way adds each clipboard
  // component, counted from 1 and capped at componentslots. Contours or nothing gives an empty
  // list.
  if (way == Tpasteway::component) ids.push_back(clipglyph);
  if (way == Tpasteway::components)
    for (int i = 1; i <= clipoutline.ncomponents && i <= int(componentslots); ++i)
      ids.push_back(clipoutline.comp[std::size_t(i)].glyph.get());
  return ids;
}

// A component of the current glyph must be a glyph of this font other than itself, and must not
// lead back to it; the store takes no more than 20.
bool safecomponents(const std::vector<std::uint16_t> &ids) {
  // A clipboard from an earlier font or from a foreign file fails at once: newfontserial never
  // lets fontserial reach foreignfontserial.
  if (clipfontserial != fontserial) return false;
  // Example: 18 components already and 3 to add gives 21 > 20, so the components are refused.
  if (int(outline.ncomponents) + int(ids.size()) > maxstoredcomponents) return false;
  // With curglyph below 1 there is no current glyph ID to guard; self is curglyph - 1.
  if (curglyph < 1) return false;
  std::uint16_t self = std::uint16_t(curglyph - 1);
  for (std::uint16_t id : ids) {
    if (id >= numglyphs) return false;
    // Adding id to glyph self would make a cycle if id already reaches self, or is self.
    if (componentreaches(id, self)) return false;
  }
  return true;
}

// The paste rules, steps 2 to 5, with or without the contours fallback forced.
Tpasteplan decide(bool ascontours) {
  // The steps are numbered as in editpaste; the plan starts as nothing with no decompose.
  Tpasteplan p;
  const bool composite = outline.ncomponents > 0;
  // 2.
  if ((clipkind == clipcontours || ascontours) && composite) p.decompose = true;
  // What the glyph holds once any decomposition is done; contoursafter counts the contours present
  // before it.
  const bool compafter = composite && !p.decompose;
  const bool contoursafter = outline.ncontours > 0;
  // 3.
  if (ascontours || (!compafter && contoursafter) ||
      (clipkind == clipcontours && clipoutline.ncomponents == 0)) {
    p.way = Tpasteway::contours;
    return p;
  }
  // 4.
  if (clipkind == clipwholeglyph && clipoutline.ncomponents == 0 &&
      std::int32_t(clipglyph) != curglyph - 1) {
    p.way = Tpasteway::component;
    return p;
  }
  // 5.
  if (clipoutline.ncomponents > 0) p.way = Tpasteway::components;
  return p;
}

void repaint() { repaintview(); }


// Expands every component of the current glyph again after its component list has changed.
void reexpand() { expandcomponents(glyphbuf, outline, curglyph, allcomponents); }

}  // namespace

void pastecontours(const Tnodes &from) {
  clearselection(outline);
  // Contours are numbered from 1, so the new ones run from before + 1 up to the new count.
  const int before = contourcount(outline);
  const int added = pasteoutline(outline, from);
  // The pasted contours become the selection.
  for (int c = before + 1; c <= contourcount(outline); ++c)
    for (int n = 1; n <= outline.ccount[c]; ++n)
      outline.pflag[pointindex(outline, c, n)] |= pfselected;
  // The count from pasteoutline is clamped so that it fits nselected's 16 bits.
  nselected = std::uint16_t(std::min(added, 65535));
}

void newfontserial() {
  // Skips foreignfontserial by wrapping to 0, so no open font ever takes the serial of a foreign
  // clipboard.
  if (++fontserial == foreignfontserial) fontserial = 0;
}

// Depth-first walk over the component graph from glyph from, with a seen flag per glyph, so shared
// or cyclic components are loaded at most once. A glyph with no components is never loaded. Each
// composite is read into the scratch record, and its components are tested against target before
// they are queued. IDs at or above numglyphs are skipped.
bool componentreaches(std::uint16_t from, std::uint16_t target) {
  if (from == target) return true;
  std::vector<bool> seen(std::size_t(numglyphs) + 1, false);
  std::vector<std::uint16_t> todo{from};
  while (!todo.empty()) {
    std::uint16_t g = todo.back();
    todo.pop_back();
    if (g >= numglyphs || seen[g]) continue;
    seen[g] = true;
    if (glyphcomponentcount(g) == 0) continue;
    Tnodes &rec = scratch();
    loadglyph(rec, scratchstored(), g, false);
    // At most componentslots components are read, even when the record counts more.
    for (int i = 1; i <= rec.ncomponents && i <= int(componentslots); ++i) {
      std::uint16_t c = rec.comp[std::size_t(i)].glyph.get();
      if (c == target) return true;
      if (c < numglyphs && !seen[c]) todo.push_back(c);
    }
  }
  return false;
}

Tpasteplan pasteplan() {
  if (!fontopen || clipkind == clipempty) return Tpasteplan{};
  // pasteascontours == 1 forces the contours way from the start.
  Tpasteplan p = decide(pasteascontours == 1);
  if (p.way == Tpasteway::component || p.way == Tpasteway::components) {
    // When safecomponents refuses the components, the plan is decided again with contours forced,
    // which can also set decompose.
    if (!safecomponents(addedcomponents(p.way))) p = decide(true);
  }
  return p;
}

void refreshafteredit() {
  updateundomenus();
  updatepointmenus();
  updateglyphmenus();
  repaint();
}

// ---- Edit ----

void editundo() {
  if (!fontopen) return;
  // undoedit runs only while steps are left, but the menus and the view are refreshed either way.
  if (undocount() > 0) undoedit();
  updateundomenus();
  updatepointmenus();
  repaint();
  updateglyphmenus();
}

void editredo() {
  if (!fontopen) return;
  if (redocount() > 0) redoedit();
  updateundomenus();
  updatepointmenus();
  repaint();
  updateglyphmenus();
}

void editcopy() {
  if (!fontopen) return;
  // With no points or control points selected, the clipboard keeps what it held.
  if (!anyselected(outline, selpointsandctrl)) return;
  Tnodes &clip = clipoutline;
  if (outline.ncomponents == 0) {
    // When copyselection fails, the function returns before the clip kind and serial are set, so
    // they stay as they were.
    if (!copyselection(clip, outline)) return;  // more than the clipboard can hold
  } else {
    // A composite glyph copies the components that markcomponents flagged instead, then expands
    // them into clip through the scratch record.
    clearnodes(clip);
    markcomponents(outline);
    for (int i = 1; i <= outline.ncomponents && i <= int(componentslots); ++i) {
      if (!outline.compflag[std::size_t(i)]) continue;
      clip.comp[++clip.ncomponents] = outline.comp[std::size_t(i)];
    }
    expandcomponents(scratchstored(), clip, curglyph, allcomponents);
  }
  // The metrics go along for Paste metrics.
  clip.originx = outline.originx;
  clip.advancex = outline.advancex;
  clip.pscurves = outline.pscurves;
  // A copy of components is also kind clipcontours; decide tells the two apart by
  // clipoutline.ncomponents.
  clipkind = clipcontours;
  clipfontserial = fontserial;
  updateundomenus();
}

void editcopyglyph() {
  if (!fontopen) return;
  // Copies the whole edit buffer whatever is selected; clipglyph remembers the glyph for a
  // one-component paste.
  copynodes(clipoutline, outline);
  clipkind = clipwholeglyph;
  clipglyph = std::uint16_t(curglyph - 1);
  clipfontserial = fontserial;
  updateundomenus();
}

void editpaste() {
  if (!fontopen || clipkind == clipempty) return;
  // The plan is taken from the buffer as it is, before beginedit and any change.
  Tpasteplan plan = pasteplan();
  // 1.
  beginedit();
  outline.modified = true;
  // A clipboard with PostScript curves switches the glyph to them; nothing here switches it back.
  if (clipoutline.pscurves && !outline.pscurves) {
    outline.pscurves = true;
    updateglyphmenus();
  }
  // 2.
  if (plan.decompose) {
    // The message only informs the user; keepcontoursonly then drops the glyph's components.
    showmessagebox("Glyph will be decomposed first", "Decompose", mbOK);
    keepcontoursonly(outline);
  }
  switch (plan.way) {
    case Tpasteway::contours:  // 3.
      pastecontours(clipoutline);
      break;
    case Tpasteway::component: {  // 4.
      TNcomp &c = outline.comp[++outline.ncomponents];
      // Zeroed first, so every field not set below stays zero.
      zerobytes(c);
      c.flags = compwords | compxy;
      c.glyph = clipglyph;
      c.xscale = 0x4000;
      c.yscale = 0x4000;
      reexpand();
      break;
    }
    case Tpasteway::components:  // 5.
      // No count check here: pasteplan chose this way only after safecomponents kept the total
      // within 20.
      for (int i = 1; i <= clipoutline.ncomponents; ++i)
        outline.comp[++outline.ncomponents] = clipoutline.comp[std::size_t(i)];
      reexpand();
      break;
    case Tpasteway::nothing:
      break;
  }
  // 6.
  refreshafteredit();
}

void editpastemetrics() {
  // Takes only the origin and the advance from either clip kind, after beginedit.
  if (!fontopen || clipkind == clipempty) return;
  beginedit();
  outline.modified = true;
  outline.originx = clipoutline.originx;
  outline.advancex = clipoutline.advancex;
  refreshafteredit();
}

void editclearclipboard() {
  // Only the kind is reset. The record and the serials stay, but no paste reads them while the
  // kind is empty.
  clipkind = clipempty;
  updateundomenus();
}

// ---- View ----

namespace {

// View > Tools and View > Mapping: the window's state becomes normal, then it is shown or
// hidden with its item and setting.
void togglefloating(ui::Form *w, std::uint8_t &setting, int item) {
  if (!w) return;
  // The state is set to normal before the visibility test, and the setting records the new
  // visibility.
  w->setwindowstate(ui::Windowstate::normal);
  if (!w->visible()) {
    w->show();
    setting = 1;
  } else {
    w->hide();
    setting = 0;
  }
  // The menu check mirrors the setting, then applymenustates pushes the menu states out.
  menustate[item].checked = setting != 0;
  applymenustates();
}

}  // namespace

void viewtools() {
  if (!htoolbox) return;
  togglefloating(htoolbox, showtools, miTools);
  // Once Tools is shown, the select tool becomes current.
  if (htoolbox->visible()) settool(toolselect);
}

void viewmapping() { togglefloating(hcmapwnd, showmap, miMapping); }

void viewnodes() {
  if (!fontopen) return;
  // With no tool current, the select tool is taken; then point mode 1 with an emptied selection.
  if (curtool == tooloff) settool(toolselect);
  setpointmode(1);
  clearselection(outline);
  updatepointmenus();
  repaint();
}

void viewttpoints() {
  if (!fontopen) return;
  // Pen, Corner curve, Smooth curve and Glue draw nodes with handles.
  if (curtool == toolpen || curtool == toolcorner || curtool == toolsmooth || curtool == toolglue)
    settool(toolselect);
  setpointmode(2);
  clearselection(outline);
  updatepointmenus();
  repaint();
}

void viewshowgrid() {
  if (!fontopen) return;
  // Each switch flips between 0 and 1, and its menu check follows.
  showgrid = showgrid ? 0 : 1;
  menustate[miShowgrid].checked = showgrid != 0;
  applymenustates();
  repaint();
}

void viewsnaptogrid() {
  if (!fontopen) return;
  snaptogrid = snaptogrid ? 0 : 1;
  menustate[miSnaptogrid].checked = snaptogrid != 0;
  applymenustates();
}

void viewpreviewfill() {
  if (!fontopen) return;
  endthresholdmode();
  tbmp.shown = false;
  previewfill = previewfill ? 0 : 1;
  updateglyphmenus();
  repaint();
}

void viewgridsize() {
  if (!fontopen) return;
  // The spacing is clamped into the dialog's 16-bit field; for example, 70000 shows as 65535. A 0
  // left by the dialog keeps the old spacing.
  dlggridsize = static_cast<std::uint16_t>(std::clamp<std::int32_t>(gridspacing, 0, 65535));
  busycursor();
  showgriddialog();
  normalcursor();
  if (dlggridsize == 0) return;
  gridspacing = dlggridsize;
  if (showgrid) repaint();
}

void viewpreferences() {
  // The dialog leaves the map mode alone, so the map window keeps its list.
  const std::uint8_t wasrulers = showrulers;
  busycursor();
  showpreferencesdialog();
  normalcursor();
  // Only a change of showrulers rebuilds the panel; the toolbox is resized for its orientation
  // setting every time.
  if (showrulers != wasrulers) createpanel();
  repaint();
  if (htoolbox) {
    htoolbox->setsize(toolboxhorizontal != 0);
    htoolbox->invalidate();
  }
}

void fontalignmentzones() {
  if (!fontopen) return;
  // Flips the zones and their menu check, then repaints.
  showzones = showzones ? 0 : 1;
  menustate[miAlign].checked = showzones != 0;
  applymenustates();
  // The alignment zone dialog (TForm_Align) is offered here once it exists.
  repaint();
}

// ---- Help ----

std::string manualpath() {
  // lexically_normal tidies doubled separators and dot parts without touching the disk.
  return std::filesystem::path(datafolder + "/" + "Ravaroridavav.ido").lexically_normal().string();
}

void helpmanual() {
  std::string path = manualpath();
  std::error_code ec;
  // The desktop's opener may accept a path it cannot show: a missing manual is told here. The
  // second line tells the user what to install.
  std::string reason;
  // A launch that opens the document returns with no message; each other result picks the second
  // line of the box.
  if (!std::filesystem::is_regular_file(path, ec)) {
    reason = "The manual file is missing.";
  } else {
    switch (ui::launchdocument(path)) {
      case ui::Launch::opened:
        return;
      case ui::Launch::noprogram:
        reason = "No program to open PDF files is installed.";
        break;
      case ui::Launch::refused:
        reason = "The program to open PDF files could not be started.";
        break;
    }
  }
  showmessagebox("Unable to open " + path + "\r\n" + reason, "Error", mbOK | mbIconWarning);
}

void helpabout() {
  busycursor();
  showaboutdialog();
  normalcursor();
}

void reseteditcommandstate() {
  // Back to the start-up state; the clipboard record itself is not cleared.
  clipkind = clipempty;
  clipglyph = 0;
  fontserial = 0;
  clipfontserial = 0;
}
