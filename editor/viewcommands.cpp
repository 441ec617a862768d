/*
 * Carries out the glyph view's point, selection and alignment zone commands on the edit buffer
 * `outline`. A point command that changes the glyph calls beginedit (one undo step) after its
 * question or dialog and before its first change, sets outline.modified, then refreshes the host's
 * menus and repaints. Dialogs are exchanged through this module's records: the command fills
 * pointdlgparams, movedlgparams or alignzonestate, calls the host's dialog, and reads the result
 * back from the same records. zonemenustate has to run before zoneedit or zonedelete, because it
 * stores the zone they act on in zoneunderclick.
 */
#include "editor/viewcommands.h"

#include <algorithm>

#include "editor/background.h"
#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/host.h"
#include "editor/nodekinds.h"
#include "editor/outlineops.h"
#include "editor/paint.h"
#include "editor/tools.h"
#include "editor/toolstate.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "model/composites_expand.h"
#include "model/messagebox.h"
#include "model/outlinebuild.h"
#include "model/tables.h"

tinfo pointdlgparams;
tinfo pointdlgresult;
tpmove movedlgparams;
tpmove movedlgwork;
std::int16_t alignzonestate[3];
int zoneunderclick = 0;

namespace {

// A spare flag bit marks the current point while the selection is deleted around it.
constexpr std::uint8_t pfmarked = 0x20;

// In node mode (1) only the node selection bits count; in the other modes a selected control point
// counts as well.
bool hasselection() { return anyselected(outline, pointmode == 1 ? selpoints : selpointsandctrl); }

// The components of a composite are expanded again after their offsets or the list changed.
void expandagain() { expandcomponents(glyphbuf, outline, curglyph, allcomponents); }

// Undo, point and glyph menus, in that order, after any change a command made.
void refreshmenus() {
  editorhost().updateundomenus();
  editorhost().updatepointmenus();
  editorhost().updateglyphmenus();
}

// ---- Alignment zones ----

tbluevalue &zones() { return psprivate.zones[zoneEditor]; }

// A stored count above 12 is taken as 12, as the paint takes it.
int zonecount() { return std::clamp<int>(zones().count, 0, int(maxalignzones)); }

// Zone i stored with its larger edge first.
void storezone(int i, std::int16_t e1, std::int16_t e2) {
  // The edges may come in either order: storezone(i, -15, 0) stores upper 0 and lower -15.
  zones().upper[std::size_t(i)] = std::max(e1, e2);
  zones().lower[std::size_t(i)] = std::min(e1, e2);
}

// The dialog marks a cancel by putting zonecancelled in the top edge, so only that slot is tested.
bool zonedialogcancelled() { return alignzonestate[1] == zonecancelled; }

void overlapmessage() { showmessagebox("Alignment zones overlap.", "Error", mbOK | mbIconWarning); }

}  // namespace

// ---- Point commands ----

void movepoints() {
  if (!fontopen) return;
  // Both records are cleared before the dialog opens, so an ok flag or offset from an earlier run
  // cannot carry over.
  movedlgparams = tpmove{};
  movedlgwork = tpmove{};
  // currentslot is 0 without a current point; then no absolute position is proposed and
  // hasabsolute stays 0.
  if (int i = currentslot()) {
    // In TrueType points mode a current control point sits in pt4, so its own position is proposed
    // rather than its node's.
    TPoint p = (pointmode == 2 && !curisnode) ? outline.pt4[i] : outline.pt[i];
    movedlgparams.absx = cut16(p.x);
    movedlgparams.absy = cut16(p.y);
    movedlgparams.hasabsolute = 1;
  }
  editorhost().movedialog();
  if (movedlgparams.ok) {
    outline.modified = true;
    // The undo step is taken here; with nudging set, moveselection's own step does nothing, and
    // clearing it afterwards lets the next arrow key start a new step.
    beginedit();
    // The move is this step: moveselection takes none of its own.
    nudging = 1;
    moveselection(movedlgwork.relx, movedlgwork.rely);
    nudging = 0;
    refreshmenus();
    invalidateview();
  }
  // Cleared again after the move, whether or not OK was pressed.
  movedlgparams = tpmove{};
  movedlgwork = tpmove{};
}

void forselectedpoints(Tnodes &rec) {
  int c = 1;
  // The count is read again on every pass, because deleting points can remove the contour itself.
  while (c <= contourcount(rec)) {
    // Contour count before this contour's deletions; a drop below it tells the lambda the contour
    // is gone.
    const int contours = rec.ncontours;
    // Deletes point n's node (node) or its control point when the point has the bits; true when
    // the contour went with it.
    auto remove = [&](int n, std::uint8_t bits, bool node) {
      // Both bits must be set: selected and control point, or selected and node.
      if (!validpoint(rec, c, n) || (rec.pflag[slotof(rec, c, n)] & bits) != bits) return false;
      // pendeletepoint can change the contour and point numbers it is given (deletepoints reads
      // them back), so copies keep the loop's own c and n.
      int cc = c, nn = n;
      pendeletepoint(rec, cc, nn, node);
      if (rec.ncontours < contours) return true;
      updatecontour(rec, c);
      return false;
    };
    // Points are visited from the last to the first, so a deletion never renumbers a point still
    // to be visited.
    bool gone = false;
    // Each control point before its node: deleting the node would hand it to the point before.
    for (int n = countof(rec, c); n >= 1 && !gone; --n)
      gone = remove(n, pfctrlselected | pfctrl, false) || remove(n, pfselected | pfnode, true);
    // A contour that went leaves the next one at the same number.
    if (!gone) ++c;
  }
  // Contours left with no points are removed once, after all deletions.
  removeemptycontours(rec);
}

void deletepoints() {
  if (!fontopen) return;
  Tnodes &o = outline;
  // The selection is deleted only in modes 1 and 2; in other modes the code falls through to
  // deleting the current point.
  if (hasselection() && (pointmode == 1 || pointmode == 2)) {
    if (showmessagebox("Delete all selected points?", "Delete", mbOKCancel | mbIconQuestion) !=
        idOK)
      return;
    // The current point is followed through the deletion: a selected one goes with the
    // selection (and so do a composite's contours, made anew); another is marked to be found
    // at its new place.
    const int current = currentslot();
    // In a composite the current point goes in any case, since the components are expanded anew.
    bool goes = current != 0;
    if (current && o.ncomponents == 0) {
      // Node mode tests the whole selection bits; TrueType points mode tests the bit of the part
      // that is current, node or control point.
      const std::uint8_t f = o.pflag[current];
      goes = pointmode == 1 ? (f & pfselection) != 0
                            : (f & (curisnode ? pfselected : pfctrlselected)) != 0;
      if (!goes) o.pflag[current] |= pfmarked;
    }
    // The undo step is taken only after the question was answered OK, so a cancel leaves the
    // history as it was.
    beginedit();
    o.modified = true;
    if (o.ncomponents > 0) {
      markcomponents(o);
      // Components are deleted from the last to the first so the numbers of those still to be
      // checked do not shift; the count is capped at componentslots.
      for (int k = std::min<int>(o.ncomponents, componentslots); k >= 1; --k)
        if (o.compflag[k]) deletecomponent(o, k);
      expandagain();
    } else if (pointmode == 1) {
      deleteselection(o);
    } else {
      forselectedpoints(o);
    }
    updateoutline(o);
    // The current point is dropped and then looked for again by its mark; the outer loop stops
    // once curpoint is set.
    nocurrent();
    if (current && !goes) {
      for (int c = 1; c <= contourcount(o) && !curpoint; ++c)
        for (int i = firstslot(o, c); i < firstslot(o, c) + countof(o, c); ++i)
          if (o.pflag[i] & pfmarked) {
            o.pflag[i] &= std::uint8_t(~pfmarked);
            // A current control point went when its node carries none any more.
            if (pointmode == 2 && !curisnode && !(o.pflag[i] & pfctrl)) break;
            curcontour = std::uint16_t(c);
            curpoint = std::uint16_t(i - firstslot(o, c) + 1);
            break;
          }
    }
    nselected = 0;
    // After the selection branch the code goes on: a current point found again is deleted too,
    // below.
    clearselection(o);
    refreshmenus();
    invalidateview();
  }
  // The current point of a composite belongs to an expanded component: it is not deleted alone.
  if (!currentvalid() || o.ncomponents > 0) return;
  int c = curcontour, n = curpoint;
  beginedit();
  o.modified = true;
  // pendeletepoint reports back whether what it left current is a node, and curisnode takes that.
  if (pointmode == 2) {
    bool node = curisnode != 0;
    pendeletepoint(o, c, n, node);
    curisnode = node ? 1 : 0;
  } else {
    deletepoint(o, c, n);
  }
  // The contour may have gone with its last point, so it is updated only while it is still valid.
  if (validcontour(o, c)) updatecontour(o, c);
  curcontour = std::uint16_t(c);
  curpoint = std::uint16_t(n);
  // The current point is dropped when a contour was removed or the returned position no longer
  // names a point.
  if (removeemptycontours(o) || !currentvalid()) nocurrent();
  refreshmenus();
  invalidateview();
}

void pointproperties() {
  if (!fontopen || !currentvalid()) return;
  Tnodes &o = outline;
  const int c = curcontour, n = curpoint, i = pointindex(o, c, n);
  const int last = pointindex(o, c, countof(o, c));
  const bool closed = contourclosed(o, c);
  // The view is drawn in panel mode 1 while the dialog is open; panelmode is reset on return and
  // also when the dialog throws.
  panelmode = 1;
  repaintview();
  pointdlgparams = tinfo{};
  pointdlgparams.mode = pointmode == 1 ? 1 : 2;
  // The points before and after (an open contour's ends have none on one side).
  const int prev = n > 1 ? i - 1 : (closed && countof(o, c) > 2 ? last - 1 : 0);
  const int next =
      n < countof(o, c) ? i + 1 : (closed && countof(o, c) > 2 ? firstslot(o, c) + 1 : 0);
  if (pointmode == 1) {
    TPoint in = o.pt3[i], out = o.pt2[i];
    bool hasin, hasout;
    // With PostScript curves the handles are stored and a zero handle means none; otherwise a
    // handle is read from the pfctrl flag, the in-handle from the previous point's flag.
    if (o.pscurves) {
      hasin = !iszero(in);
      hasout = !iszero(out);
    } else {
      hasin = prev && (o.pflag[prev] & pfctrl) != 0;
      hasout = (o.pflag[i] & pfctrl) != 0;
    }
    // A handle the node lacks is proposed half way to its neighbour.
    auto halfway = [&](int k) {
      // Relative to the node, truncated toward zero: node (100, 0) and neighbour (301, 41) give
      // (100, 20). With no neighbour (k = 0) the handle is (0, 0).
      return k ? TPoint{(o.pt[k].x - o.pt[i].x) / 2, (o.pt[k].y - o.pt[i].y) / 2} : TPoint{0, 0};
    };
    if (!hasin) in = halfway(prev);
    if (!hasout) out = halfway(next);
    pointdlgparams.x = o.pt[i].x;
    pointdlgparams.y = o.pt[i].y;
    pointdlgparams.c1x = in.x;
    pointdlgparams.c1y = in.y;
    pointdlgparams.c2x = out.x;
    pointdlgparams.c2y = out.y;
    pointdlgparams.hasc1 = hasin;
    pointdlgparams.hasc2 = hasout;
  } else {
    TPoint p = curisnode ? o.pt[i] : o.pt4[i];
    pointdlgparams.x = p.x;
    pointdlgparams.y = p.y;
    pointdlgparams.number = std::uint16_t(n);
    pointdlgparams.oncurve = curisnode != 0;
    // The closing point of a closed contour and its first node are held on the curve.
    pointdlgparams.keeponcurve = (n == countof(o, c) && closed) || (n == 1 && curisnode);
  }
  // The result starts as a copy so fields the dialog leaves alone come back as found; changed is
  // set only by the dialog.
  pointdlgresult = pointdlgparams;
  pointdlgresult.changed = false;
  try {
    editorhost().pointdialog();
  } catch (...) {
    panelmode = 0;
    throw;
  }
  panelmode = 0;
  const tinfo &r = pointdlgresult;
  if (r.changed) {
    beginedit();
    o.modified = true;
    const TPoint pos{r.x, r.y};
    if (pointmode == 1) {
      // Tested before the node moves: the last point is mirrored only if it matched the first one
      // before the edit.
      const bool closing = n == 1 && closed && samepoint(o.pt[last], o.pt[i]);
      o.pt[i] = pos;
      o.pt3[i] = r.hasc1 ? TPoint{r.c1x, r.c1y} : TPoint{0, 0};
      o.pt2[i] = r.hasc2 ? TPoint{r.c2x, r.c2y} : TPoint{0, 0};
      // The out-handle sets this point's pfctrl, the in-handle the previous point's, matching how
      // the flags were read above.
      o.pflag[i] = std::uint8_t((o.pflag[i] & ~pfctrl) | pfnode | (r.hasc2 ? pfctrl : 0));
      if (prev)
        o.pflag[prev] = std::uint8_t((o.pflag[prev] & ~pfctrl) | pfnode | (r.hasc1 ? pfctrl : 0));
      if (closing) {
        o.pt[last] = o.pt[i];
        o.pt3[last] = o.pt3[i];
        o.pt2[last] = o.pt2[i];
        o.pflag[last] = std::uint8_t((o.pflag[last] & ~pfctrl) | (o.pflag[i] & (pfnode | pfctrl)));
      }
      // The control points are derived again from the edited handles, the previous segment's only
      // when there is a previous point.
      if (prev) ctrlfromprevhandle(o, c, n);
      ctrlfromhandle(o, c, n);
      updatecontour(o, c);
    } else {
      if (curisnode) {
        o.pt[i] = pos;
        // Moving the first node of a closed contour moves its duplicate at the last slot too.
        if (n == 1 && closed) o.pt[last] = pos;
      } else {
        o.pt4[i] = pos;
      }
      // The on-curve state is switched only when the dialog changed it.
      if (r.oncurve != pointdlgparams.oncurve) turncurrentpoint();
      updatecontour(o, curcontour);
    }
    refreshmenus();
  }
  // Repainted even without a change, so the view leaves panel mode 1.
  invalidateview();
}

bool moveselection(std::int32_t dx, std::int32_t dy) {
  if (!fontopen) return false;
  Tnodes &o = outline;
  const bool composite = o.ncomponents > 0;
  auto step = [&] {
    // Only the first move of a series takes the undo step; later moves see nudging set.
    if (nudging) return;
    beginedit();
    o.modified = true;
    nudging = 1;
    editorhost().updateundomenus();
  };
  // A move past the coordinate range is refused before it takes a step.
  auto refused = [] {
    showmessagebox(outofrangemessage, "Error", mbOK | mbIconWarning);
    return true;
  };
  if (hasselection()) {
    // The components are marked before the range check so movefits and moveselected see their
    // points as selected.
    if (composite) markcomponents(o);
    if (!movefits(o, dx, dy, true)) return refused();
    step();
    moveselected(o, dx, dy);
    if (composite) {
      // Expansion rebuilds the component contours, losing their selection flags.
      expandagain();
      // The same components expand into the same slots: the selection comes back from before
      // the series.
      const Tnodes &was = lastoutline;
      // The flags are copied back only when the outline has the same contour count and last slot
      // as before the series; otherwise the selection comes from markcomponents alone.
      if (o.ncontours == was.ncontours && lastslot(o) == lastslot(was))
        for (int i = 1; i <= lastslot(o); ++i)
          o.pflag[i] = std::uint8_t((o.pflag[i] & ~pfselection) | (was.pflag[i] & pfselection));
      markcomponents(o);
    }
    o.modified = true;
    // Only the bounds of the moved selection are repainted, grown by 20 pixels on each side.
    InvalidateRect(ui::inflated(screenrect(selectionbounds(o)), 20));
    return true;
  }
  // In a composite the current point belongs to an expanded component and is not moved alone.
  if (!currentvalid() || composite) return false;
  const int c = curcontour, n = curpoint, i = pointindex(o, c, n);
  // In node mode the node is always moved; in TrueType points mode the node or the control point,
  // whichever is current.
  const bool movesnode = pointmode == 1 || curisnode;
  if (!slotmovefits(o, i, dx, dy, movesnode)) return refused();
  step();
  // Taken before the move so the old position is repainted together with the new one below.
  const ui::Rect before = pointdirtyrect(c, n);
  o.modified = true;
  const TPoint d{dx, dy};
  TPoint moved;
  if (movesnode) {
    const int last = pointindex(o, c, countof(o, c));
    // The first node of a closed contour moves its duplicate at the last slot as well.
    if (n == 1 && contourclosed(o, c)) o.pt[last] = addp(o.pt[last], d);
    o.pt[i] = addp(o.pt[i], d);
    moved = o.pt[i];
  } else {
    o.pt4[i] = addp(o.pt4[i], d);
    moved = o.pt4[i];
  }
  // PostScript curves have no derived points, so the contour needs no update.
  if (!o.pscurves) {
    if (pointmode == 1) {
      ctrlfromprevhandle(o, c, n);
      ctrlfromhandle(o, c, n);
    }
    // The implied points and handles follow the moved point in either mode.
    updatecontour(o, c);
  }
  InvalidateRect(ui::inflated(ui::boundingrect(before, pointdirtyrect(c, n)), 20));
  // The readout shows the moved point's new position.
  editorhost().showreadout(cut16(moved.x), cut16(moved.y), false);
  return true;
}

void selectcurrentcontour() {
  if (!fontopen || !currentvalid()) return;
  Tnodes &o = outline;
  // The same count as Ctrl+click and Select all: the points flagged, never 0 for a contour.
  nselected = std::uint16_t(selectcontour(o, curcontour));
  dragmode = dmidle;
  if (o.ncomponents > 0) {
    markcomponents(o);
    // In a composite the selection grows to whole components and the count is theirs.
    nselected = std::uint16_t(selectcomponents(o));
  }
  // The current point is dropped, so the commands on it fall back to the selection.
  nocurrent();
  editorhost().updatepointmenus();
  editorhost().updateglyphmenus();
  invalidateview();
}

void selectpointsinrect(Tnodes &rec, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                        std::int32_t y2) {
  // The corners are sorted first, so any two opposite corners give the same rectangle.
  const std::int32_t left = std::min(x1, x2), right = std::max(x1, x2);
  const std::int32_t bottom = std::min(y1, y2), top = std::max(y1, y2);
  for (int c = 1; c <= contourcount(rec); ++c) {
    if (!validcontour(rec, c)) continue;
    for (int i = firstslot(rec, c); i < firstslot(rec, c) + countof(rec, c); ++i) {
      const TPoint p = rec.pt[i];
      // Strict comparisons: a point on an edge is not selected, and a rectangle of zero width or
      // height selects nothing.
      if (p.x > left && p.x < right && p.y > bottom && p.y < top) rec.pflag[i] |= pfselection;
    }
  }
}

// ---- Alignment zones ----

Tzonemenu zonemenustate(int y) {
  // Every item starts enabled and no zone is found; the checks below disable items.
  Tzonemenu m{0, true, true, true, true};
  const int count = zonecount();
  if (count == 0) m.removeall = false;
  for (int i = 1; i <= count; ++i) {
    std::int32_t top = screeny(zones().upper[std::size_t(i)]);
    std::int32_t bottom = screeny(zones().lower[std::size_t(i)]);
    // Thin zones are about 6 pixels high.
    if (bottom - top < 6) {
      top -= (6 - (bottom - top)) / 2;
      bottom += (6 - (bottom - top)) / 2;
    }
    // There is no break: a later zone that also covers y replaces an earlier one.
    if (top <= y && y <= bottom) m.zone = i;
  }
  if (m.zone == 0) {
    m.edit = false;
    m.remove = false;
  } else {
    m.add = false;
  }
  // With the click on zone 1, Delete all is disabled as well.
  if (m.zone == 1) m.removeall = false;
  // Stored so the Edit and Delete items act on this zone.
  zoneunderclick = m.zone;
  return m;
}

bool zonesoverlap(std::int16_t e1, std::int16_t e2, int skip) {
  const std::int16_t lo = std::min(e1, e2), hi = std::max(e1, e2);
  for (int i = 1; i <= zonecount(); ++i) {
    if (i == skip) continue;
    const std::int16_t e = zones().upper[std::size_t(i)], f = zones().lower[std::size_t(i)];
    // New top inside a stored zone, or a stored top or bottom inside the new zone: together these
    // catch every overlap. Example: stored zone 0 to -15, new zone 10 to 0 gives hi 10, lo 0, and
    // 10 >= 0 >= 0 reports the touch.
    if ((e >= hi && hi >= f) || (hi >= e && e >= lo) || (hi >= f && f >= lo)) return true;
  }
  return false;
}

void zoneadd() {
  if (!fontopen) return;
  const int count = zonecount();
  if (count >= int(maxalignzones)) {
    showmessagebox("Too many alignment zones.", "Error", mbOK | mbIconWarning);
  } else {
    // The dialog gets the new zone's number with both edges 0.
    alignzonestate[0] = std::int16_t(count + 1);
    alignzonestate[1] = 0;
    alignzonestate[2] = 0;
    editorhost().aligndialog();
    if (!zonedialogcancelled()) {
      // skip 0 matches no zone, so the new zone is checked against all of them.
      if (zonesoverlap(alignzonestate[1], alignzonestate[2], 0)) {
        overlapmessage();
      } else {
        // The count is raised to the new zone's number before its edges are stored at that index.
        zones().count = std::int16_t(count + 1);
        storezone(count + 1, alignzonestate[1], alignzonestate[2]);
      }
    }
  }
  invalidateview();
}

void zoneedit() {
  if (!fontopen) return;
  const int i = zoneunderclick;
  // zoneunderclick can be 0 or stale; only a number within the current count is edited.
  if (i >= 1 && i <= zonecount()) {
    alignzonestate[0] = std::int16_t(i);
    alignzonestate[1] = zones().upper[std::size_t(i)];
    alignzonestate[2] = zones().lower[std::size_t(i)];
    editorhost().aligndialog();
    if (!zonedialogcancelled()) {
      // The edited zone is skipped, so keeping its own edges is no overlap.
      if (zonesoverlap(alignzonestate[1], alignzonestate[2], i))
        overlapmessage();
      else
        storezone(i, alignzonestate[1], alignzonestate[2]);
    }
  }
  invalidateview();
}

void zonedelete() {
  if (!fontopen) return;
  const int i = zoneunderclick, count = zonecount();
  // The question is asked for zone 1 as well, but only zones from 2 on are removed.
  if (i >= 1 && i <= count &&
      showmessagebox("Delete zone?", "Delete zone", mbYesNo | mbIconQuestion) == idYes && i >= 2) {
    // The baseline zone (zone 1) is never deleted.
    for (int k = i; k < count; ++k) {
      // Zones after the deleted one move down one place; the freed last place is then set to 0.
      zones().upper[std::size_t(k)] = zones().upper[std::size_t(k + 1)];
      zones().lower[std::size_t(k)] = zones().lower[std::size_t(k + 1)];
    }
    zones().upper[std::size_t(count)] = 0;
    zones().lower[std::size_t(count)] = 0;
    zones().count = std::int16_t(count - 1);
    zoneunderclick = 0;
  }
  invalidateview();
}

void zonedeleteall() {
  if (!fontopen) return;
  if (showmessagebox("Delete all alignment zones?", "Delete all", mbYesNo | mbIconQuestion) ==
      idYes) {
    // Unlike Delete, this removes zone 1 too.
    zones().count = 0;
    zones().upper = {};
    zones().lower = {};
    zoneunderclick = 0;
  }
  invalidateview();
}

// ---- View events ----

void PanelDblClick() {
  if (!fontopen || curtool != toolselect || !tbmp.loaded || !tbmp.shown) return;
  // The picture's pixel rectangle: its font position on screen, plus its on-screen size.
  const int l = screenx(tbmp.x), t = screeny(tbmp.y);
  const int r = l + tbmp.screenwidth, b = t + tbmp.screenheight;
  // Only a press strictly inside the picture counts.
  if (lastpress.x <= l || lastpress.x >= r || lastpress.y <= t || lastpress.y >= b) return;
  // The frame state switches on each double click.
  tbmp.reposition = !tbmp.reposition;
  editorhost().updateglyphmenus();
  editorhost().showreadout(0, 0, false);
  invalidateview();
}

void HMouseRelease() {
  editorhost().setcursor(Tviewcursor::normal);
  // Ending the pan here stops a drag that left the view from going on.
  panstate.active = 0;
}

void resetviewcommandstate() {
  // Every exchange record and zone state back to zero.
  pointdlgparams = tinfo{};
  pointdlgresult = tinfo{};
  movedlgparams = tpmove{};
  movedlgwork = tpmove{};
  alignzonestate[0] = alignzonestate[1] = alignzonestate[2] = 0;
  zoneunderclick = 0;
}
