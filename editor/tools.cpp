/*
 * Routes the drawing area's mouse events. A left press first tries the background frame handles,
 * then a kerning drag in kern mode, and otherwise goes to the Select handlers or the drawing
 * tools. The right button opens the point pop-up on a hit point, opens the zone or transform
 * dialogs, or else starts a pan. The pan, kern and frame drags and the gesture share the globals
 * below: hPanelMouseMove clears them when no button is held, and resettoolstate zeroes them.
 * tooldown has to come first in a gesture, because it records the press position that the move and
 * release handlers compare against.
 */
#include "editor/tools.h"

#include <algorithm>
#include <cmath>

#include "editor/background.h"
#include "editor/contourgestures.h"
#include "editor/currentglyph.h"
#include "editor/curves.h"
#include "editor/hittest.h"
#include "editor/host.h"
#include "editor/outlineops.h"
#include "editor/tools_internal.h"
#include "editor/transforms.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "editor/viewcommands.h"
#include "editor/viewsettings.h"
#include "model/outlinebuild.h"
#include "platform/ui/controls.h"

// Set on every press, before the font check, so it holds the press even when no font is open.
TPoint lastpress{0, 0};

std::uint8_t marqueecontours = 0;
// 1 while Shift was down at the last mouse move, else 0.
std::uint16_t shiftheld = 0;
std::uint8_t nudging = 0;
// Set when a right press opens the point pop-up. While it is set, a right press does not start a
// pan; a left press or a left release clears it.
std::uint8_t popupopened = 0;
Tpanstate panstate{};
Tkerndrag kerndrag{};
Tframedrag framedrag{};

namespace tools {

// The press pixel and whether the mouse has left it. tooldrag sets moved at the first different
// pixel, and the drawing handlers ignore drags until then.
Tgesture gesture;
bool afternode = true;

// An all-zero rectangle counts as absent, so the union is not stretched out to the origin.
// tooldrag tests for the whole-view rectangle before it calls this.
ui::Rect unite(const ui::Rect &a, const ui::Rect &b) {
  if (a == ui::Rect{}) return b;
  if (b == ui::Rect{}) return a;
  return ui::boundingrect(a, b);
}

// In a TrueType outline each converted segment may add three points, so the tool asks for that
// much extra room. For example, the Ellipse's toolroom(5, 1, 4) asks for 5 + 12 = 17 points and
// one contour.
bool toolroom(int points, int contours, int conversions) {
  int growth = outline.pscurves ? 0 : 3 * conversions;
  if (!roomfor(outline, points + growth, contours)) return false;
  // The conversion writes no control point past slot 15,984: a segment ending beyond slot
  // 15,982 would stay unconverted. Every new segment must end below that, whatever the
  // growth of the ones before it.
  if (conversions > 0 && !outline.pscurves && lastslot(outline) + points + growth > 15985) return false;
  return true;
}

// Ends any drag and paints nothing, so a refused press leaves the view as it was.
ui::Rect refuse() {
  dragmode = dmidle;
  dragging = 0;
  return norepaint;
}

// The pointer in font units: past the coordinate range it stands at the range's edge, so a
// drag out there stops at the edge instead of wrapping to the other side.
std::int16_t mousefx(int x) { return clamp16(fontx(x)); }
std::int16_t mousefy(int y) { return clamp16(fonty(y)); }
// The position is clamped before it is snapped, so the snap always works on an in-range value.
std::int16_t snappedfx(int x) { return snapx(mousefx(x)); }
std::int16_t snappedfy(int y) { return snapy(mousefy(y)); }

// Returns the new point's slot, or 0 when addpoint refuses. A c past the last contour is taken as
// the last contour once the point has been added.
int appendnode(int c, std::int32_t x, std::int32_t y, TPoint in, TPoint out) {
  if (!addpoint(outline, c, x, y, in, out)) return 0;
  int nc = c > int(outline.ncontours) ? outline.ncontours : c;
  int i = pointindex(outline, nc, outline.ccount[nc]);
  // The slot may hold a control point left over from an earlier use.
  outline.pt4[i] = (outline.pflag[i] & pfctrl) ? outline.pt[i] : TPoint{0, 0};
  return i;
}

// Closes contour c by appending a copy of point 1, with its position, handles, control point and
// flags. The flags are copied after appendnode, so the new point takes the first one's role.
// Returns 0 when there is no room.
int appendfirstcopy(int c) {
  int first = pointindex(outline, c, 1);
  TPoint p = outline.pt[first], in = outline.pt3[first], out = outline.pt2[first];
  TPoint ctrl = outline.pt4[first];
  std::uint8_t flag = outline.pflag[first];
  int i = appendnode(c, p.x, p.y, in, out);
  if (i) {
    outline.pt4[i] = ctrl;
    outline.pflag[i] = flag;
  }
  return i;
}

}  // namespace tools

using namespace tools;

namespace {

// The frame handle under the mouse: 1 the centre mark, 2 to 5 the corners from the top-left
// clockwise; 0 none.
int framehandle(int x, int y) {
  // The centre is tested first, so on a frame small enough that the centre and a corner both lie
  // within the sensitivity, the move wins.
  ui::Rect r = backgroundrect(tbmp);
  int s = sensitivity;
  if (hitnear(x, y, (r.left + r.right) / 2, (r.top + r.bottom) / 2, s)) return 1;
  if (hitnear(x, y, r.left, r.top, s)) return 2;
  if (hitnear(x, y, r.right, r.top, s)) return 3;
  if (hitnear(x, y, r.right, r.bottom, s)) return 4;
  if (hitnear(x, y, r.left, r.bottom, s)) return 5;
  return 0;
}

// The frame is rebuilt from the saved rectangle and the total offset since the press, so a refused
// step is undone by moving back. Example: mode 3 pressed at (100, 50), mouse now at (110, 40):
// right grows by 10 and top moves up by 10.
ui::Rect framedragmove(int x, int y) {
  int dx = x - framedrag.pressx, dy = y - framedrag.pressy;
  ui::Rect r = framedrag.saved;
  switch (framedrag.mode) {
    case 1:
      r = ui::Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
      break;
    case 2:
      r.left += dx;
      r.top += dy;
      break;
    case 3:
      r.right += dx;
      r.top += dy;
      break;
    case 4:
      r.right += dx;
      r.bottom += dy;
      break;
    case 5:
      r.left += dx;
      r.bottom += dy;
      break;
  }
  // A frame narrower or lower than 8 pixels is refused: the previous one stays.
  if (r.right >= r.left + 8 && r.bottom >= r.top + 8) framedrag.current = r;
  return wholeview();
}

ui::Rect framedragend() {
  const ui::Rect &r = framedrag.current;
  tbmp.x = cut16(fontx(r.left));
  tbmp.y = cut16(fonty(r.top));
  if (framedrag.mode >= 2 && zoom > 0) {
    std::int64_t h = roundhalfeven(double(r.bottom - r.top) / zoom);
    tbmp.height = std::uint16_t(std::clamp<std::int64_t>(h, 1, 65535));
  }
  fitbackground(fonty(0), fontx(0), tbmp, zoom);
  framedrag.mode = 0;
  dragging = 0;
  return wholeview();
}

// Pixel coordinates count from 1: column 0, or anything past the width or height, is outside.
bool insideview(int x, int y) { return x >= 1 && y >= 1 && x <= viewsize.width && y <= viewsize.height; }

}  // namespace

// ---- Handle tests ----

bool hasinhandle(const Tnodes &rec, int i) { return rec.pt3[i].x != 0 || rec.pt3[i].y != 0; }

bool hasouthandle(const Tnodes &rec, int i) { return rec.pt2[i].x != 0 || rec.pt2[i].y != 0; }

bool hasbothhandles(const Tnodes &rec, int i) { return hasinhandle(rec, i) && hasouthandle(rec, i); }

// Both out-handle components must be non-zero, so a purely horizontal or vertical pair never
// counts. The widening keeps the negation from overflowing.
bool symmetrichandles(const Tnodes &rec, int i) {
  TPoint in = rec.pt3[i], out = rec.pt2[i];
  return out.x != 0 && out.y != 0 && std::int64_t(out.x) == -std::int64_t(in.x) &&
         std::int64_t(out.y) == -std::int64_t(in.y);
}

// A quadratic outline never counts, whatever its handles hold.
bool lackshandle(const Tnodes &rec, int i) {
  return rec.pscurves && (!hasinhandle(rec, i) || !hasouthandle(rec, i));
}

// A point that already has an in-handle gives 3 and one with an out-handle gives 2. Otherwise the
// mouse's angle is compared with the angles to the previous and next points, with the differences
// folded into 0 to 180. For example, a previous point at 350 degrees and the mouse at 10 degrees
// differ by 20, not 340.
int pickhandle(const Tnodes &rec, int c, int n, std::int32_t x, std::int32_t y) {
  int i = pointindex(rec, c, n);
  if (hasinhandle(rec, i)) return 3;
  if (hasouthandle(rec, i)) return 2;
  // The next point along the contour: point n + 1 while there is one (an open contour does not
  // wrap to its start), point 2 after the closing point.
  TPoint p = rec.pt[i], prev = rec.pt[prevpoint(rec, c, n)], next = rec.pt[nextpointindex(rec, c, n)];
  auto angle = [&](std::int64_t tx, std::int64_t ty) { return vectorangle(cut16(tx - p.x), cut16(ty - p.y)); };
  int aprev = angle(prev.x, prev.y), anext = angle(next.x, next.y), amouse = angle(x, y);
  int dprev = std::abs(amouse - aprev), dnext = std::abs(amouse - anext);
  if (dprev > 180) dprev = 360 - dprev;
  if (dnext > 180) dnext = 360 - dnext;
  return dprev < dnext ? 2 : 3;
}

void selectcontourends(Tnodes &rec, int c) {
  if (!validcontour(rec, c) || rec.ccount[c] < 1) return;
  int first = pointindex(rec, c, 1), last = pointindex(rec, c, rec.ccount[c]);
  constexpr std::uint8_t both = pfselected | pfctrlselected;
  // One end carrying only one of the two bits leaves both ends as they were.
  if ((rec.pflag[first] & both) == both || (rec.pflag[last] & both) == both) {
    rec.pflag[first] |= both;
    rec.pflag[last] |= both;
  }
}

// Only the first and last points of each contour are tried, in contour order, and the current
// point itself is skipped. The first joinable hit within sensitivity wins. Without a current
// point, nothing is found.
bool gluetarget(int x, int y, int &c, int &n) {
  if (!currentvalid()) return false;
  for (int k = 1; k <= contourcount(outline); ++k) {
    if (!validcontour(outline, k)) continue;
    for (int m : {1, int(outline.ccount[k])}) {
      if (k == curcontour && m == curpoint) continue;
      if (canglue(outline, curcontour, curpoint, k, m) && hitnode(x, y, sensitivity, k, m)) {
        c = k;
        n = m;
        return true;
      }
    }
  }
  return false;
}

// ---- Tool handlers ----

ui::Rect tooldown(int x, int y, ui::Shiftstate shift) {
  popupopened = 0;
  nudging = 0;
  hovering = false;
  gesture = Tgesture{x, y, false};
  // Frame handles are tested before the font check, so the background frame can be adjusted with
  // no font open.
  if (backgroundframeshown()) {
    if (int m = framehandle(x, y)) {
      framedrag.mode = m;
      framedrag.saved = framedrag.current = backgroundrect(tbmp);
      framedrag.pressx = x;
      framedrag.pressy = y;
      dragging = 1;
      return norepaint;
    }
  }
  if (!fontopen || curtool < 1) return norepaint;
  downpos = TPoint{fontx(x), fonty(y)};
  if (curtool == toolselect) return selectdown(x, y, shift);
  return drawdown(x, y, shift);
}

ui::Rect tooldrag(int x, int y, ui::Shiftstate shift) {
  if (framedrag.mode) return framedragmove(x, y);
  // Positions outside 1 to 32,767 are stored as 0 so they fit in 16 bits.
  lastmouse = Tsmallpoint{std::int16_t(x > 32767 || x < 1 ? 0 : x), std::int16_t(y > 32767 || y < 1 ? 0 : y)};
  ui::Rect r = norepaint;
  if (panstate.active) {
    // Both are taken from the view origin at the press plus the total pixel offset. The y
    // difference is reversed because font y runs upward, and the 64-bit sum keeps large offsets
    // from overflowing before the cut.
    viewx = std::int32_t(std::int64_t(panstate.viewx) + x - panstate.pressx);
    viewy = std::int32_t(std::int64_t(panstate.pressy) + panstate.viewy - y);
    if (!insideview(x, y)) panstate.active = 0;
    r = wholeview();
  }
  if (!fontopen) return r;
  if ((curtool >= toolpen && curtool <= tooloff) || curtool == toolline) {
    int s = sensitivity;
    if (currentvalid() && hitnode(x, y, s + 1, curcontour, 1)) r = wholeview();
    if (dragmode == dmidle) {
      // A move that hits nothing leaves -1 in place; any hit replaces it, and so does a miss when
      // the old value is not -1.
      int h = hitopenend(x, y, s + 1);
      if (h != 0 || hoverend != -1) hoverend = std::int16_t(h);
    }
  }
  // Set before the dispatch, so the tool handlers see the first real movement in this same move.
  if (x != gesture.pressx || y != gesture.pressy) gesture.moved = true;
  ui::Rect t = curtool == toolselect ? selectdrag(x, y, shift) : drawdrag(x, y, shift);
  // A whole-view repaint wins; otherwise the two rectangles are united, and norepaint on either
  // side is ignored.
  if (r == wholeview() || t == wholeview()) return wholeview();
  return t == norepaint ? r : (r == norepaint ? t : unite(r, t));
}

ui::Rect toolup(int x, int y) {
  if (framedrag.mode) return framedragend();
  ui::Rect r = curtool == toolselect ? selectup(x, y) : drawup(x, y);
  editorhost().updatepointmenus();
  dragging = 0;
  return r;
}

// ---- Mouse events ----

void hPanelMouseDown(ui::Mousebutton button, ui::Shiftstate shift, int x, int y) {
  lastpress = TPoint{x, y};
  if (!fontopen) return;
  panstate.active = 0;
  editorhost().setcursor(Tviewcursor::normal);
  if (button == ui::Mousebutton::right) {
    hPanelRightMouseDown(shift, x, y);
    return;
  }
  if (button != ui::Mousebutton::left) return;
  // kerndrag.value keeps the value at the press, so each move works from the total offset rather
  // than step by step.
  if (kernmode && kernglyphs.partner != 0) {
    kerndrag.active = 1;
    kerndrag.value = kernglyphs.value;
    // The partner is dragged sideways; the cursor set has no west-east shape, so it stays.
    panstate.viewx = viewx;
    panstate.viewy = viewy;
    panstate.pressx = x;
    panstate.pressy = y;
    // Here downpos is in pixels, not font units, because the kern move measures pixel distance
    // from it.
    downpos = TPoint{x, y};
    return;
  }
  ui::Rect r = tooldown(x, y, shift);
  if (!(r == norepaint)) InvalidateRect(r);
}

void hPanelMouseMove(ui::Shiftstate shift, int x, int y) {
  if (!fontopen) return;
  if (!(shift & (ui::ssLeft | ui::ssRight))) {
    // The release went elsewhere: whatever was held ends here.
    panstate.active = 0;
    dragging = 0;
    kerndrag.active = 0;
    framedrag.mode = 0;
  }
  shiftheld = (shift & ui::ssShift) ? 1 : 0;
  if (kerndrag.active) {
    if (!insideview(x, y)) {
      kerndrag.active = 0;
      return;
    }
    // A drag to the left lowers the value by pixels over zoom. For example, pressed at x 300, now
    // at 280, zoom 2: d is 10 and the value drops by 10.
    double d = zoom > 0 ? double(std::int64_t(downpos.x) - x) / zoom : 0.0;
    // Kept within what the value box takes: a long drag must not wrap round to the other sign.
    kernglyphs.value = static_cast<std::int16_t>(
        std::clamp<std::int64_t>(kerndrag.value - roundhalfeven(d), -32767, 32767));
    editorhost().kernvaluechanged();
    editorhost().showreadout(mousefx(x), mousefy(y), false);
    invalidateview();
    return;
  }
  // Read before tooldrag, which ends the pan when the pointer leaves the view, so the scrollbars
  // still follow that last move.
  bool panning = panstate.active != 0;
  ui::Rect r = tooldrag(x, y, shift);
  if (measurestate == 1 || hoverend != 0) r = wholeview();
  if (!(r == norepaint)) InvalidateRect(r);
  if (panning) doscrolls(false);
}

void hPanelMouseUp(ui::Mousebutton button, ui::Shiftstate, int x, int y) {
  if (!fontopen) return;
  // A right release, or any release during a pan, ends the pan and refits the background through
  // hPanelRightMouseUp.
  if (panstate.active || button == ui::Mousebutton::right) {
    panstate.active = 0;
    editorhost().setcursor(Tviewcursor::normal);
    adjustrulers();
    hPanelRightMouseUp();
    return;
  }
  if (kernmode) {
    kerndrag.active = 0;
    return;
  }
  if (button != ui::Mousebutton::left) return;
  panstate.active = 0;
  popupopened = 0;
  hovering = false;
  // A click without movement leaves no undo step.
  canceldragsnapshot();
  if (dragmode == dmorigin || dragmode == dmadvance) {
    // The read-out keeps the line's final place: taken while the mode still names the line
    // (once idle it would be blank).
    editorhost().showreadout(mousefx(x), mousefy(y), false);
    dragmode = dmidle;
    dragging = 0;
    invalidateview();
    return;
  }
  toolup(x, y);
  dragging = 0;
  // The gesture is over: the read-out shows where it left things.
  editorhost().showreadout(mousefx(x), mousefy(y), false);
  invalidateview();
}

void hPanelRightMouseDown(ui::Shiftstate, int x, int y) {
  if (!fontopen) return;
  nudging = 0;
  downpos = TPoint{fontx(x), fonty(y)};
  // The zone menu takes the 14-pixel strip at the view's right edge.
  if (showzones && x > viewsize.width - 14) {
    editorhost().zonepopup(zonemenustate(y));
    return;
  }
  if (curtool == toolrotate || curtool == toolstretch || curtool == toolskew || curtool == toolstroke) {
    // The tool's dialog about this point; the tool stays current.
    transformtool(curtool);
    return;
  }
  int c = 0, n = 0;
  bool isnode = true;
  // A point is hit only when no drag is under way.
  if (!dragging && hittestpoint(x, y, sensitivity, c, n, isnode)) {
    bool hadcurrent = currentvalid();
    curcontour = std::uint16_t(c);
    curpoint = std::uint16_t(n);
    curisnode = isnode ? 1 : 0;
    dragmode = dmmovepoint;
    // Without a previous current point and with a selection: if the pressed point is selected
    // under the active point mode (both bits when pointmode is 1), the pop-up acts on the
    // selection; otherwise the selection is dropped.
    if (!hadcurrent && nselected > 0) {
      int i = pointindex(outline, c, n);
      std::uint8_t bit = pointmode == 1 ? std::uint8_t(pfselected | pfctrlselected)
                                        : std::uint8_t(isnode ? pfselected : pfctrlselected);
      if (outline.pflag[i] & bit) {
        // The pop-up then acts on the selection.
        nocurrent();
      } else {
        clearselection(outline);
        nselected = 0;
      }
    }
    editorhost().updatepointmenus();
    editorhost().showreadout(mousefx(x), mousefy(y), false);
    invalidateview();
    popupopened = 1;
    editorhost().pointpopup();
    return;
  }
  // A pan starts only when no pop-up was opened since the last left press or release.
  if (!popupopened) {
    editorhost().setcursor(Tviewcursor::sizeall);
    panstate.active = 1;
    panstate.viewx = viewx;
    panstate.viewy = viewy;
    panstate.pressx = x;
    panstate.pressy = y;
    downpos = TPoint{x, y};
  }
}

void hPanelRightMouseUp() {
  editorhost().setcursor(Tviewcursor::normal);
  doscrolls(false);
  // After a pan, a loaded and shown background is refitted to the moved view.
  if (tbmp.loaded && tbmp.shown) {
    fitbackground(fonty(0), fontx(0), tbmp, zoom);
    invalidateview();
  }
}

void attachmousetools(ui::Control &panel) {
  panel.ondblclick = [](ui::Object &) { PanelDblClick(); };
  panel.onmouseleave = [](ui::Object &) { HMouseRelease(); };
  panel.onmousedown = [](ui::Object &, ui::Mousebutton b, ui::Shiftstate s, int x, int y) {
    hPanelMouseDown(b, s, x, y);
  };
  panel.onmousemove = [](ui::Object &, ui::Shiftstate s, int x, int y) { hPanelMouseMove(s, x, y); };
  panel.onmouseup = [](ui::Object &, ui::Mousebutton b, ui::Shiftstate s, int x, int y) {
    hPanelMouseUp(b, s, x, y);
  };
}

// Returns every shared gesture field to its starting value, with afternode back to true, as it
// starts.
void resettoolstate() {
  marqueecontours = 0;
  shiftheld = 0;
  nudging = 0;
  popupopened = 0;
  panstate = {};
  kerndrag = {};
  framedrag = {};
  gesture = Tgesture{};
  afternode = true;
  lastpress = TPoint{0, 0};
}
