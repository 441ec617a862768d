// The glyph view's commands: on the current point or the selection (Properties, Delete, Select
// contour, Move, also reached from the main window's Point menu), the arrow-key nudges, the
// alignment zones of the zone strip, the double click that switches the background picture's
// frame, and the mouse leaving the view.
//
// The commands work on the edit buffer `outline` and report through the editor host, which runs
// their dialogs over the exchange records below and shows the view's pop-up menus. Every
// command does nothing without an open font; the point commands nothing without a current point
// or a selection. A cancelled dialog (or a No to a question) changes nothing.
#pragma once

#include <cstdint>

#include "model/outline.h"

// ---- Exchange records of the point, node, move and alignment zone dialogs ----
//
// The command fills what the dialog reads, the host runs the dialog, the command reads the
// result. A dialog closed by its title bar leaves the cancel value.

// A point or node as the Point / Node properties dialogs show it. In mode 1 control point 1 is
// the node's in-handle and control point 2 its out-handle, both relative to the node.
struct tinfo {
  std::int32_t unusedx, unusedy;  // not used by the dialogs
  std::int32_t x, y;              // position
  std::int32_t c1x, c1y;          // control point 1
  std::int32_t c2x, c2y;          // control point 2
  std::uint8_t unusedbyte;
  std::uint16_t mode;  // 1 node with cubic control points, 2 TrueType point
  bool oncurve;
  std::uint16_t number;  // the point's number within its contour (set by the caller)
  bool changed;          // OK found a difference
  bool hasc1, hasc2;
  bool keeponcurve;  // the TrueType point must stay on the curve
};

// Move points.
struct tpmove {
  std::int16_t absx, absy;   // absolute position
  std::int16_t relx, rely;   // relative offset
  std::uint8_t hasabsolute;  // 1 when one point is moved: an absolute position means something
  bool ok;                   // cleared at opening, set only by OK
};

extern tinfo pointdlgparams;  // the point or node as the command found it
extern tinfo pointdlgresult;  // copy at opening, then the edited values
extern tpmove movedlgparams;
extern tpmove movedlgwork;
// Alignment zone: zone number (1 = the baseline zone), top, bottom; top and bottom
// `zonecancelled` after a cancelled dialog.
extern std::int16_t alignzonestate[3];
inline constexpr std::int16_t zonecancelled = 0x7FFF;

// ---- Point commands ----

// Move points: the Move dialog for the current point (its position proposed) or the selection;
// OK moves by the relative offset as one undo step.
void movepoints();
// Delete: the selection (after asking "Delete all selected points?"), then the current point
// where it stands after that (nothing more when the selection took it).
void deletepoints();
// TrueType points mode: deletes every selected control point (bit 0x02) and every selected node
// (bit 0x01) of the record, each control point before its node; then the empty contours go.
void forselectedpoints(Tnodes &rec);
// Properties: the node dialog (node mode) or the point dialog (TrueType points mode) for the
// current point; its changes as one undo step.
void pointproperties();
// Moves the selection, or without one the current point, by (dx, dy) font units. A series of
// moves takes one undo step: `nudging` is set by the first and cleared by the next mouse press.
// False when there was nothing to move. A move past the coordinate range changes nothing and
// shows outofrangemessage.
bool moveselection(std::int32_t dx, std::int32_t dy);
// Select contour: the current point's contour becomes the selection (with its components in a
// composite) and there is no current point. The glyph's modified flag stays as it was.
void selectcurrentcontour();
// Sets bits 0x03 on every point of the record strictly inside the rectangle (font units; the
// corners may come in any order).
void selectpointsinrect(Tnodes &rec, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                        std::int32_t y2);

// ---- Alignment zones (zone set 5 of psprivate) ----

// The zone pop-up for a click at pixel row y of the view: the zone under it (0: none; a later
// zone wins where two overlap on screen) and the items' enabled states.
struct Tzonemenu {
  int zone;
  bool add, edit, remove, removeall;
};
Tzonemenu zonemenustate(int y);
// The zone the last zone pop-up was opened on (the Edit and Delete items act on it).
extern int zoneunderclick;
// The zone with edges e1, e2 would overlap a stored zone other than zone skip (touching counts).
bool zonesoverlap(std::int16_t e1, std::int16_t e2, int skip);
void zoneadd();
void zoneedit();
void zonedelete();
void zonedeleteall();

// ---- View events ----

// A double click with the Select tool inside the shown background picture switches its frame.
void PanelDblClick();
// The mouse left the view: the cursor is restored and a pan ends.
void HMouseRelease();

// Start-up state of this module (tests).
void resetviewcommandstate();
