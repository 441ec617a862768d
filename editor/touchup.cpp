/*
 * Touch-up edits on an outline record. touchupcommand refuses composite glyphs and empty
 * selections, takes a pending snapshot, then runs smoothoutline, straightenoutline or
 * connectcontours on the edit buffer in the current point mode. Connecting finds a matching start
 * with connectend and merges with joincontours, which renumbers contours. A change that pushes a
 * fitting glyph past the coordinate range is rolled back; any other change becomes one undo step.
 */
#include "editor/touchup.h"

#include <algorithm>
#include <vector>

#include "editor/currentglyph.h"
#include "editor/curves.h"
#include "editor/hittest.h"
#include "editor/host.h"
#include "editor/outlineops.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "model/messagebox.h"
#include "model/outlinebuild.h"

namespace {

bool has(const Tnodes &rec, int i, std::uint8_t bit) { return (rec.pflag[i] & bit) != 0; }

// Straighten, TrueType points mode: a selected point carrying a control point.
bool straightenstt(const Tnodes &rec, int i, bool all) {
  // Both bits are needed: being selected (or all) does not count unless the point carries a
  // control point.
  return (all || has(rec, i, pfctrlselected)) && has(rec, i, pfctrl);
}

TPoint scaled(TPoint v, double f) {
  return {cut16(roundhalfeven(v.x * f)), cut16(roundhalfeven(v.y * f))};
}

}  // namespace

bool nearpoint(TPoint a, TPoint b, int tolerance) { return nodedistance(a, b) < tolerance; }

void smoothhandles(TPoint a, TPoint b, TPoint c, TPoint &in, TPoint &out) {
  // Example: a (0,0), b (100,0), c (100,100) give d1 = d2 = 100 and chord (50,50); out = (50,50) ×
  // 0.375 rounds to (19,19), in = (−19,−19).
  const double d1 = nodedistance(a, b), d2 = nodedistance(b, c);
  const TPoint m1 = midpoint(a, b), m2 = midpoint(b, c);
  // The sum is zero only when all three points coincide; this also keeps the divisions below from
  // dividing by zero.
  if (d1 + d2 == 0) {
    in = out = TPoint{0, 0};
    return;
  }
  const TPoint chord{cut16(std::int64_t(m2.x) - m1.x), cut16(std::int64_t(m2.y) - m1.y)};
  out = scaled(chord, d2 / (d1 + d2) * 0.75);
  const TPoint back = scaled(chord, d1 / (d1 + d2) * 0.75);
  in = {cut16(-std::int64_t(back.x)), cut16(-std::int64_t(back.y))};
}

void smoothoutline(Tnodes &rec, int mode, bool all) {
  for (int c = 1; c <= contourcount(rec); ++c) {
    if (!validcontour(rec, c)) continue;
    const int cnt = countof(rec, c);
    const bool closed = contourclosed(rec, c);
    // The two ends of an open contour are left alone.
    for (int n = closed ? 1 : 2; n <= cnt - 1; ++n) {
      const int i = slotof(rec, c, n);
      if (!all && !has(rec, i, pfctrlselected)) continue;
      const int prev = prevpoint(rec, c, n);
      const int next = !closed && n == cnt - 1 ? slotof(rec, c, cnt) : nextpoint(rec, c, n);
      TPoint in, out;
      smoothhandles(rec.pt[prev], rec.pt[i], rec.pt[next], in, out);
      // The node stays smooth only when both handles are replaced; a handle toward an unselected
      // neighbour keeps its value.
      rec.pflag[i] |= pfsmooth;
      if (all || has(rec, prev, pfctrlselected))
        rec.pt3[i] = in;
      else
        rec.pflag[i] &= std::uint8_t(~pfsmooth);
      if (all || has(rec, next, pfctrlselected))
        rec.pt2[i] = out;
      else
        rec.pflag[i] &= std::uint8_t(~pfsmooth);
      if (closed && n == 1) {
        const int last = slotof(rec, c, cnt);
        rec.pt3[last] = rec.pt3[i];
        rec.pt2[last] = rec.pt2[i];
      }
    }
    if (mode == 2) updatecontour(rec, c);
  }
  rec.pscurves = true;
}

bool straightenoutline(Tnodes &rec, int mode, bool all) {
  if (mode == 2) {
    // Every selected on-curve point with a control point gains an on-curve point after it.
    int added = 0;
    for (int c = 1; c <= contourcount(rec); ++c) {
      if (!validcontour(rec, c)) continue;
      for (int i = firstslot(rec, c); i < firstslot(rec, c) + countof(rec, c); ++i)
        if (straightenstt(rec, i, all) && has(rec, i, pfnode)) ++added;
    }
    if (!roomfor(rec, added, 0)) return false;
  }
  for (int c = 1; c <= contourcount(rec); ++c) {
    if (!validcontour(rec, c)) continue;
    for (int n = 1; n <= countof(rec, c); ++n) {
      const int i = slotof(rec, c, n);
      if (mode == 2 && straightenstt(rec, i, all)) {
        const TPoint ctrl = rec.pt4[i];
        if (!has(rec, i, pfnode)) {
          rec.pt[i] = ctrl;
          rec.pflag[i] = std::uint8_t((rec.pflag[i] | pfnode) & ~pfctrl);
        } else {
          rec.pflag[i] &= std::uint8_t(~pfctrl);
          int cc = c, nn = n;
          bool afternode = false;
          // The node loses its control point and gains a node at the control's position; n follows
          // nn so the loop resumes after the insertion.
          penaddnode(rec, cc, nn, afternode, ctrl.x, ctrl.y);
          n = nn;
        }
      } else if (mode == 1 && (all || has(rec, i, pfselected))) {
        const int prev = prevpoint(rec, c, n), next = nextpoint(rec, c, n);
        // A segment is straightened only when both its ends are selected: prev's out-handle and
        // i's in-handle are zeroed.
        if (all || has(rec, prev, pfselected)) {
          rec.pt2[prev] = TPoint{0, 0};
          rec.pt3[i] = TPoint{0, 0};
          rec.pflag[prev] = std::uint8_t((rec.pflag[prev] | pfnode) & ~pfctrl);
          rec.pflag[i] |= pfnode;
        }
        if (all || has(rec, next, pfselected)) {
          rec.pt2[i] = TPoint{0, 0};
          rec.pt3[next] = TPoint{0, 0};
          ctrlfromhandle(rec, c, n);
          rec.pflag[i] = std::uint8_t((rec.pflag[i] | pfnode) & ~pfctrl);
        }
      }
    }
    if (mode == 2) updatecontour(rec, c);
  }
  return true;
}

int joincontours(Tnodes &rec, int c, int k) {
  if (!validcontour(rec, c) || !validcontour(rec, k) || countof(rec, c) < 1) return c;
  if (k == c) {
    // k = c closes c: its last slot takes the first point's position, flag and out-handle.
    const int first = firstslot(rec, c), last = slotof(rec, c, countof(rec, c));
    rec.pt[last] = rec.pt[first];
    rec.pflag[last] = rec.pflag[first];
    rec.pt2[last] = rec.pt2[first];
    return c;
  }
  // Contour k is taken out first, so the join never needs more room than the record has.
  const int m = countof(rec, k), from = firstslot(rec, k);
  std::vector<TPoint> pt, ctrl, out, in;
  std::vector<std::uint8_t> flag;
  for (int i = from; i < from + m; ++i) {
    pt.push_back(rec.pt[i]);
    ctrl.push_back(rec.pt4[i]);
    out.push_back(rec.pt2[i]);
    in.push_back(rec.pt3[i]);
    flag.push_back(rec.pflag[i]);
  }
  deletecontour(rec, k);
  // Deleting an earlier contour moves c down by one number.
  if (k < c) --c;
  const int oldlast = slotof(rec, c, countof(rec, c));
  // Grows by m − 1 because k's first point overwrites c's last slot: c with 5 points and k with 3
  // ends with 7.
  growcontour(rec, c, m - 1);
  for (int j = 0; j < m; ++j) {
    const int i = oldlast + j;
    const auto s = std::size_t(j);
    rec.pt[i] = pt[s];
    rec.pt4[i] = ctrl[s];
    rec.pt2[i] = out[s];
    rec.pflag[i] = flag[s];
    // The old last point keeps its in-handle.
    if (j > 0) rec.pt3[i] = in[s];
  }
  return c;
}

int connectend(Tnodes &rec, int c, TPoint p, int tolerance) {
  // Contours are tried in number order and the first match wins; c itself is allowed, which closes
  // it.
  for (int k = 1; k <= contourcount(rec); ++k) {
    if (!validcontour(rec, k) || countof(rec, k) < 1) continue;
    // Only open contours are joined: a closed one has no end to continue from.
    if (k != c && contourclosed(rec, k)) continue;
    const int first = firstslot(rec, k);
    if (has(rec, first, pfselected) && nearpoint(rec.pt[first], p, tolerance))
      return joincontours(rec, c, k);
  }
  return 0;
}

bool connectcontours(Tnodes &rec, int tolerance) {
  bool joined = false;
  for (int c = 1; c <= contourcount(rec); ++c) {
    if (!validcontour(rec, c) || countof(rec, c) < 2 || contourclosed(rec, c)) continue;
    const int last = slotof(rec, c, countof(rec, c));
    if (!has(rec, last, pfselected)) continue;
    // The loop resumes after the joined contour's new number, so its new last point is not tried
    // again in this pass.
    if (int now = connectend(rec, c, rec.pt[last], tolerance)) {
      joined = true;
      c = now;
    }
  }
  return joined;
}

int touchuptolerance() {
  // Example: zoom 2 gives 8/2 = 4, tolerance 6; zoom 0.5 gives 16 + 2 = 18; a zoom of 0 or below
  // gives 32767 + 2.
  const double units = zoom > 0 ? 8.0 / zoom : 32767.0;
  return int(std::min<std::int64_t>(roundhalfeven(units), 32767)) + 2;
}

void touchupcommand(std::int32_t mode) {
  if (!fontopen) return;
  Tnodes &o = outline;
  if (o.ncomponents > 0) {
    showmessagebox("Cannot touch-up composite glyphs - decompose first.", "Error",
                   mbOK | mbIconWarning);
    return;
  }
  if (!anyselected(o, pointmode == 1 ? selpoints : selpointsandctrl)) {
    showmessagebox("No points selected.", "Error", mbOK | mbIconWarning);
  } else {
    // A pending snapshot: it becomes the undo step only when the operation changed the glyph.
    begindrag();
    // Measured before the edit: a glyph already outside the range is not refused for staying
    // there.
    const bool fitted = outlinefits(o);
    bool changed = false;
    switch (mode) {
      case touchupsmooth:
        smoothoutline(o, pointmode, false);
        changed = true;
        break;
      case touchupstraighten:
        changed = straightenoutline(o, pointmode, false);
        break;
      case touchupconnect:
        changed = connectcontours(o, touchuptolerance());
        // The contours were joined and numbered anew.
        if (changed) curcontour = curpoint = 0;
        break;
      default:
        break;
    }
    // Smoothing a node near the edge can reach a handle past the coordinate range: refused, the
    // glyph and its selection as they were.
    if (changed && fitted && !outlinefits(o)) {
      // Puts back the record kept in lastoutline and the current contour and point from before.
      copynodes(o, lastoutline);
      curcontour = lastcontour;
      curpoint = lastpoint;
      canceldragsnapshot();
      showmessagebox(outofrangemessage, "Error", mbOK | mbIconWarning);
      return;
    }
    if (changed) {
      commitdrag();
      o.modified = true;
    } else {
      canceldragsnapshot();
    }
  }
  // Reached also after the no-selection message, so every case past the composite check clears the
  // selection.
  nselected = 0;
  clearselection(o);
  if (!currentvalid()) curcontour = curpoint = 0;
  editorhost().updateundomenus();
  editorhost().updateglyphmenus();
  editorhost().updatepointmenus();
  invalidateview();
}
