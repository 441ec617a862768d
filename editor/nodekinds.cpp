/*
 * Node-kind commands on the current point of `outline`. In node mode, corner, smooth and symmetric
 * rewrite the point's flags and handles. In TrueType points mode they go through turncurrentpoint,
 * which swaps the point between on-curve and control point with togglepointkind. On quadratic
 * outlines each handle written becomes a control point through ctrlfromhandle or
 * ctrlfromprevhandle, and updatecontour then rebuilds implied points and handles from the control
 * points.
 */
#include "editor/nodekinds.h"

#include "editor/currentglyph.h"
#include "editor/curves.h"
#include "editor/hittest.h"
#include "editor/host.h"
#include "editor/outlineops.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "model/outlinebuild.h"

std::uint8_t curisnode = 1;
std::uint8_t dragging = 0;

namespace {

// The undo step of a command; a gesture in progress has taken its own.
void editstep() {
  if (!dragging) beginedit();
  outline.modified = true;
}

// In TrueType points mode: the current point turns between on-curve and control point.
void togglecurrent() {
  if (!roomfor(outline, 1, 0)) return;  // refused by the limits: no step, no change
  editstep();
  turncurrentpoint();
  invalidateview();
}

// ((Q + Q's out-handle) - P) / 2 for the point Q before, ((R + R's in-handle) - P) / 2 for
// the point R after: half way towards the neighbour's handle end.
TPoint towardsprev(const Tnodes &o, int c, int n, int i) {
  // Example: P = (100, 0) and Q = (0, 0) with out-handle (20, 40) give (-40, 20); the halving
  // truncates towards zero.
  int q = prevpoint(o, c, n);
  return TPoint{cut16((std::int64_t(o.pt[q].x) + o.pt2[q].x - o.pt[i].x) / 2),
                cut16((std::int64_t(o.pt[q].y) + o.pt2[q].y - o.pt[i].y) / 2)};
}

TPoint towardsnext(const Tnodes &o, int c, int n, int i) {
  int r = nextpoint(o, c, n);
  return TPoint{cut16((std::int64_t(o.pt[r].x) + o.pt3[r].x - o.pt[i].x) / 2),
                cut16((std::int64_t(o.pt[r].y) + o.pt3[r].y - o.pt[i].y) / 2)};
}

void corner() {
  if (!currentvalid()) return;
  if (pointmode == 2) {
    if (curisnode == 0) togglecurrent();
  } else if (pointmode == 1) {
    editstep();
    Tnodes &o = outline;
    int i = pointindex(o, curcontour, curpoint);
    o.pflag[i] &= std::uint8_t(~pfsmooth);
    // A point that is already a node keeps its handles and only loses the smooth flag;
    // updatecontour rebuilds a quadratic contour and leaves a cubic one as it is.
    if (!(o.pflag[i] & pfnode)) {
      o.pflag[i] |= pfnode;
    } else {
      updatecontour(o, curcontour);
    }
    invalidateview();
  }
}

void smooth() {
  if (!currentvalid()) return;
  Tnodes &o = outline;
  const int c = curcontour, n = curpoint;
  if (pointmode == 2) {
    // Only an on-curve point past point 1 that is not a closed contour's closing point turns into
    // a control point.
    bool closing = n == o.ccount[c] && contourclosed(o, c);
    if (n > 1 && curisnode == 1 && !closing) togglecurrent();
  } else if (pointmode == 1) {
    editstep();
    int i = pointindex(o, c, n);
    if (!(o.pflag[i] & pfnode)) {
      o.pflag[i] |= pfsmooth | pfnode;
    } else {
      bool hasin = !iszero(o.pt3[i]), hasout = !iszero(o.pt2[i]);
      const bool quadratic = !o.pscurves;
      TPoint in = o.pt3[i], out = o.pt2[i];
      // A missing handle is derived half way towards the neighbour's handle end. On a quadratic
      // outline with no handle at all, it is stored at once and turned into a control point.
      if (!hasin) {
        in = towardsprev(o, c, n, i);
        if (quadratic && !hasout) {
          o.pflag[prevpoint(o, c, n)] |= pfctrl;
          o.pt3[i] = in;
          ctrlfromprevhandle(o, c, n);
        }
      }
      if (!hasout) {
        out = towardsnext(o, c, n, i);
        if (quadratic && !hasin) {
          o.pflag[i] |= pfctrl;
          o.pt2[i] = out;
          ctrlfromhandle(o, c, n);
        }
      }
      if (!hasin && !hasout) hasin = hasout = true;
      // Only handles that existed may turn and be stored: a lone handle swings onto the line the
      // derived one sets, and the derived one is then dropped. With no handle at all, both derived
      // handles turn and are kept.
      alignhandles(in, out, hasin, hasout);
      if (hasin) {
        o.pt3[i] = in;
        ctrlfromprevhandle(o, c, n);
      }
      if (hasout) {
        o.pt2[i] = out;
        ctrlfromhandle(o, c, n);
      }
      if (hasin && hasout) o.pflag[i] |= pfsmooth;
      updatecontour(o, c);
    }
    invalidateview();
  }
}

}  // namespace

void equalhandles() {
  if (!currentvalid()) return;
  Tnodes &o = outline;
  const int c = curcontour, n = curpoint;
  int i = pointindex(o, c, n);
  if (iszero(o.pt3[i]) || iszero(o.pt2[i])) return;
  TPoint in = o.pt3[i], out = o.pt2[i];
  equalizehandles(in, out);
  o.pt3[i] = in;
  o.pt2[i] = out;
  // Except at point 1 of a quadratic outline, the node flag is cleared, so updatecontour puts a
  // quadratic point halfway between its two control points.
  if (!(n == 1 && !o.pscurves)) o.pflag[i] &= std::uint8_t(~pfnode);
  ctrlfromprevhandle(o, c, n);
  ctrlfromhandle(o, c, n);
  updatecontour(o, c);
}

namespace {

void symmetric() {
  if (pointmode != 1 || !currentvalid()) return;
  Tnodes &o = outline;
  const int c = curcontour, n = curpoint;
  const bool quadratic = !o.pscurves;
  editstep();
  int i = pointindex(o, c, n);
  if (iszero(o.pt3[i])) {
    o.pt3[i] = towardsprev(o, c, n, i);
    if (quadratic) {
      o.pflag[prevpoint(o, c, n)] |= pfctrl;
      ctrlfromprevhandle(o, c, n);
    }
  }
  if (iszero(o.pt2[i])) {
    o.pt2[i] = towardsnext(o, c, n, i);
    if (quadratic) {
      o.pflag[i] |= pfctrl;
      ctrlfromhandle(o, c, n);
    }
  }
  equalhandles();
  updatecontour(o, c);
  invalidateview();
}

}  // namespace

// Each command ends by refreshing the Point menu states.
void turncurrentpoint() {
  if (!roomfor(outline, 1, 0)) return;
  int c = curcontour, n = curpoint;
  bool afternode = curisnode != 0;
  // On-curve (curisnode 1) turns to control point and back; the current point follows only a
  // toggle that went through.
  if (togglepointkind(outline, c, n, afternode, !afternode)) {
    curcontour = std::uint16_t(c);
    curpoint = std::uint16_t(n);
    curisnode = afternode ? 1 : 0;
  }
  updatecontour(outline, curcontour);
}

void makecorner() {
  corner();
  editorhost().updatepointmenus();
}

void makesmooth() {
  smooth();
  editorhost().updatepointmenus();
}

void makesymmetric() {
  symmetric();
  editorhost().updatepointmenus();
}

void resetnodekindsstate() {
  curisnode = 1;
  dragging = 0;
}
