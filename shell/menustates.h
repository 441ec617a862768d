// Keeping the main window's surface in step with the editor: the menu-state model (one record of
// enabled, checked, visible and caption per menu and pop-up item), the status bar panels, the
// read-out, the window caption, the point mode and the bracket that hides the floating windows
// during long work.
//
// The operations write the model; applymenustates() hands it to the menu item controls that are
// registered for each item (the main menu's, and the glyph view's point pop-up's once it has
// one). Tests read the model without any window. None of these operations changes the font or
// the edit buffer.
#pragma once

#include <cstdint>
#include <string>

#include "model/array1.h"
#include "platform/ui/types.h"

namespace ui {
class Control;
class MenuItem;
class PopupMenu;
class StatusBar;
}  // namespace ui

// Every item whose state the model keeps. The order is that of the menu tree.
enum Tmenuid : int {
  // File
  miNew, miOpen, miSaveas, miClose, miSaveglyps, miAddglyps, miExit,
  // Edit
  miUndo, miRedo, miCopy, miCopyglyph, miPaste, miPastemetrics, miClearclipboard,
  // View
  miTools, miMapping, miKern, miNodes, miTTpoints, miGridsize, miShowgrid, miSnaptogrid,
  miPreviewfill, miBackground, miBginsert, miBgshow, miBgreposition, miPref,
  // Font
  miNames, miDescription, miMetrics, miGasp, miAlign, miComposite, miOpenType, miRename,
  miOptions,
  // Glyph
  miNewglyph, miSelectall, miSelectnone, miClearglyph, miRestore, miDecomp, miDeleteglyphs,
  miTopostscript, miGlyphmetrics, miInfo, miImport, miTrace,
  // Contour
  miReverse, miHflip, miVflip, miDeletecontour,
  // Point
  miProperties, miDelete, miUnlinked, miSmooth, miSymmetric, miSelectcontour, miMove,
  // Global
  miConverttt, miConvertps, miEditaction, miShortcuts, miRun,
  // Help
  miManual, miAbout,
  // The glyph view's point pop-up
  piProperties, piDelete, piUnlinked, piSmooth, piSymmetric, piSelectcontour, piMove,
  menuidcount
};

// One entry of the menu tree, in order: a heading opens a top-level menu, a submenu opens a
// nested one that an endsubmenu closes, an item or separator stands in the menu open at that
// point.
enum class Tmenukind { heading, item, separator, submenu, endsubmenu };
struct Tmenuentry {
  Tmenukind kind;
  int id;               // Tmenuid of an item or submenu; -1 otherwise
  const char *name;     // component name
  const char *caption;  // design caption
  ui::Shortcut shortcut;
};
extern const Tmenuentry menutree[];
extern const int menutreesize;
// The point pop-up's entries, in order (items and separators).
extern const Tmenuentry pointpopuptree[];
extern const int pointpopuptreesize;

struct Tmenustate {
  bool enabled = true;
  bool checked = false;
  bool visible = true;
  std::string caption;
};
extern Tmenustate menustate[menuidcount];

// The design caption and component name of an item (the first tree entry with that id).
const Tmenuentry &menuentry(int id);

// The control that mirrors an item (nullptr: none). Registering applies the item's state.
void setmenucontrol(int id, ui::MenuItem *control);
ui::MenuItem *menucontrol(int id);
// Hands every item's state to its control.
void applymenustates();
// Builds the glyph view's point pop-up (`hPointPopupMenu`) in parent from pointpopuptree and
// registers its items; their commands are connected by the glyph view's point commands.
ui::PopupMenu *buildpointpopup(ui::Control *parent);

// The palette buttons' hints, indexed by tool (1..18). setpointmode writes the hint of
// `ToolStraight` (tool 5); the palette writes the Touch-up hint as its mode changes.
extern Arr1<std::string, 18> toolhints;
// The images of `ToolCorner`, `ToolSmooth` and `ToolOffcurve` for the point mode (the palette
// shows them).
struct Tpointmodeimages {
  int corner, smooth, offcurve;
};
extern Tpointmodeimages pointmodeimages;

// What the transform and stroke tools show in the read-out while they drag.
struct Treadoutvalues {
  double xscale, yscale;   // percent
  double xangle, yangle;   // degrees (skew)
  double angle;            // degrees (rotate)
  double strokewidth;      // font units
};
extern Treadoutvalues readoutvalues;

// ---- Status bar ----

// Panel 1: "Glyph #: " with the glyph ID and its kind; " " without a font.
void showglyphstatus(std::int32_t n);
std::string glyphstatustext(std::int32_t n);
// Panel 2: the read-out for a position (font units, or the drawn size in pixels for the
// rectangle and ellipse tools) and the line flag.
void showreadout(std::int16_t x, std::int16_t y, bool line);
std::string readouttext(std::int16_t x, std::int16_t y, bool line);
void clearreadout();
void statusmessage(const std::string &text);
// Panel 3: the hint of the current tool's palette button.
void showtoolname();
// The status bar texts (tests): panel i, or "" without a status bar.
std::string paneltext(int i);

// ---- Caption and menus ----

// "Vorn light 3.2", and while a font is open "  -  " and the font's full name.
void setcaption();
std::string captiontext();
void updateundomenus();
void updatepointmenus();
void updateglyphmenus();
void setpointmode(int mode);
// The items for a font open or closed; with a font open Undo, Redo and the clipboard items, and
// the Point and Contour items, then follow the rules of updateundomenus and updatepointmenus.
void enablemenus();
void disablemenus();
void hidetoolwindows();
void showtoolwindows();

// ---- Cursors ----

void busycursor();
void normalcursor();
// Runs a modal dialog's launcher between busycursor and normalcursor (also when it throws).
template <class F>
void withbusycursor(F &&launcher) {
  busycursor();
  try {
    launcher();
  } catch (...) {
    normalcursor();
    throw;
  }
  normalcursor();
}
void cursorsizeall();
void cursorarrow();
void cursoroverpoint();

// Start-up state: every item at its design caption, enabled, visible and unchecked; no
// controls registered.
void resetmenustates();
