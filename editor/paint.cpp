/*
 * Paints the glyph editing view into an off-screen bitmap, viewbitmap, and copies it onto the
 * drawing area. hPanelPaint is the entry point. With no font open it greys the view and hides the
 * scroll bars. Otherwise it sizes the bitmap, picks the whole view or the pending rectangle as
 * paintclip, and runs paintview, which paints layers in order: background picture, zones, grid,
 * metrics, axes and metric lines, contours, then either the editing markers and rubber bands or
 * the kerning partner. The line helpers share guidecolour and arrowwidth as pen state, so callers
 * set guidecolour first; every clip test reads paintclip.
 */
#include "editor/paint.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "editor/background.h"
#include "editor/currentglyph.h"
#include "editor/curves.h"
#include "editor/hittest.h"
#include "editor/host.h"
#include "editor/nodekinds.h"
#include "editor/tools.h"
#include "editor/toolstate.h"
#include "editor/view.h"
#include "editor/viewsettings.h"
#include "model/tables.h"
#include "platform/ui/controls.h"
#include "platform/ui/viewwidget.h"

// Byte toggles, nonzero meaning on: the filled preview, the alignment zone bands, the centre
// crosshair, and (panelmode) the labels "1" and "2" beside the current point's handles.
std::uint8_t previewfill = 0;
std::uint8_t showzones = 0;
std::uint8_t showcentre = 0;
std::uint8_t panelmode = 0;

// Paint compares curtool against tool ranges (toolselect..tooloff, ..toolsmooth) to decide which
// handles and hints show.
std::int32_t curtool = toolselect;
// The press position in font units; it starts the rubber bands and is the centre of the transform
// crosshair.
TPoint downpos{0, 0};
Tsmallpoint dragpos{0, 0};
// Already in screen pixels; it is drawn without conversion.
ui::Rect marquee{};
Tsmallpoint lastmouse{0, 0};
// A contour number whose last point painthints marks once; after drawing, it sets this to -1, so
// it must be set again for each paint that should show it.
std::int16_t hoverend = 0;
// Written by painthints on every full paint: 1 while the closing hint is shown, else 0.
std::int32_t measurestate = 0;
// Line width of arrowline and arrowhead; the glue rubber band raises it to 2 and puts it back to
// 1.
std::int32_t arrowwidth = 1;
// 1-based: freehandstroke[1..freehandcount] is the stroke, and only the first maxfreehandpoints
// are drawn.
Arr1<TPoint, maxfreehandpoints> freehandstroke{};
std::int32_t freehandcount = 0;
// Nonzero draws the knife rubber band 2 pixels wide instead of 1.
std::uint8_t knifecut = 0;

// Set to 0 by 0 by freeviewbitmap and resetpaintstate, so the next paint reallocates it and
// repaints the whole view.
draw::Bitmap viewbitmap;
// The pixel area being repainted; guidehline and guidevline treat its right and bottom edges as
// outside.
ui::Rect paintclip{};
ui::Colour guidecolour = 0;
std::int64_t lastpainttime = 0;

namespace {

using ui::rgbcolour;

// Aggregate initialisation is positional, so these entries must stay in the order of Tviewcolours'
// fields.
constexpr Tviewcolours defaultcolours{
    rgbcolour(255, 255, 255),  // background
    rgbcolour(187, 187, 187),  // zone strip
    rgbcolour(166, 182, 198),  // zone band
    rgbcolour(230, 230, 240),  // grid
    rgbcolour(33, 35, 37),     // metric lines and labels
    rgbcolour(187, 187, 187),  // axes
    rgbcolour(128, 255, 128),  // advance line
    rgbcolour(255, 128, 255),  // origin line
    rgbcolour(255, 215, 51),   // transform centre
    rgbcolour(187, 187, 187),  // direction arrows, rubber bands
    rgbcolour(0, 0, 0),        // contours
    rgbcolour(80, 128, 255),   // contours of a glyph with components
    rgbcolour(64, 64, 64),     // filled preview
    rgbcolour(166, 182, 198),  // filled preview with components
    rgbcolour(80, 128, 255),   // markers
    rgbcolour(255, 255, 255),  // node marker fill
    rgbcolour(0, 0, 255),      // control point marker fill
    rgbcolour(0, 0, 0),        // node marker border
    rgbcolour(64, 64, 249),    // node marker border with components
};

constexpr ui::Colour white = rgbcolour(255, 255, 255);
constexpr ui::Colour black = 0;
constexpr ui::Colour formgrey = 0x808080;

// Integer screen point; its equality lets paintcontours see that a segment's handles sit on its
// ends in pixels.
struct Spt {
  int x, y;
  friend bool operator==(const Spt &, const Spt &) = default;
};

// Font units to view pixels through screenx and screeny.
Spt scr(TPoint p) { return {screenx(p.x), screeny(p.y)}; }

draw::Pointf pf(Spt p) { return {double(p.x), double(p.y)}; }

// A rectangle (both corners included) meets the clip.
bool meetsclip(int l, int t, int r, int b) {
  return r >= paintclip.left && l < paintclip.right && b >= paintclip.top && t < paintclip.bottom;
}

// Offsets lo and hi are both covered: with -2 and 2 the Rect runs from x-2 to x+3, a 5-pixel
// square centred on (x, y) when fillrect excludes its right and bottom edges.
void square(draw::Canvas &c, int x, int y, int lo, int hi, ui::Colour colour) {
  c.fillrect(ui::Rect{x + lo, y + lo, x + hi + 1, y + hi + 1}, colour);
}

}  // namespace

// The live palette; setmarkercolours restores only five of its entries, resetpaintstate all of
// them.
Tviewcolours viewcolours = defaultcolours;

// The other entries keep whatever they were set to.
void setmarkercolours() {
  viewcolours.marker = defaultcolours.marker;
  viewcolours.advance = defaultcolours.advance;
  viewcolours.origin = defaultcolours.origin;
  viewcolours.compborder = defaultcolours.compborder;
  viewcolours.crosshair = defaultcolours.crosshair;
}

void freeviewbitmap() { viewbitmap.setsize(0, 0); }

// ---- Line operations --------------------------------------------------------------------------

void guidehline(draw::Canvas &c, int y) {
  if (y < paintclip.top || y >= paintclip.bottom) return;
  c.hline(paintclip.left, paintclip.right, y, guidecolour);
}

void guidevline(draw::Canvas &c, int x) {
  if (x < paintclip.left || x >= paintclip.right) return;
  c.vline(x, paintclip.top, paintclip.bottom, guidecolour);
}

// Starts at x 0 rather than at the clip's left edge, so metric lines run the full width.
void markerhline(draw::Canvas &c, int y) {
  if (y < paintclip.top || y >= paintclip.bottom) return;
  c.aaline(0, y, paintclip.right, y, guidecolour, 1);
}

// Two barbs from the tip (x2, y2), each ending 10 px back along the line and 4 px to one side.
// atan only spans -90..90 degrees, so when x2 < x1 cosine and sine are negated; vertical lines
// skip atan to avoid dividing by zero. Example: (0,0) to (10,0) gives cs 1, sn 0 and barb ends
// (0,-4) and (0,4).
void arrowhead(draw::Canvas &c, int x1, int y1, int x2, int y2) {
  double cs, sn;
  if (x2 == x1) {
    cs = 0;
    sn = y1 < y2 ? 1 : -1;
  } else {
    // The 64-bit differences cannot overflow for any pair of int coordinates.
    double a = std::atan(double(std::int64_t(y2) - y1) / double(std::int64_t(x2) - x1));
    cs = std::cos(a);
    sn = std::sin(a);
    if (x2 < x1) {
      cs = -cs;
      sn = -sn;
    }
  }
  auto r = [](double v) { return double(roundhalfeven(v)); };
  c.aaline(x2, y2, x2 + r(4 * sn) - r(10 * cs), y2 - r(4 * cs) - r(10 * sn), guidecolour,
           arrowwidth);
  c.aaline(x2, y2, x2 - r(4 * sn) - r(10 * cs), y2 + r(4 * cs) - r(10 * sn), guidecolour,
           arrowwidth);
}

void arrowline(draw::Canvas &c, int x1, int y1, int x2, int y2) {
  // A barb reaches about 10.8 px (sqrt(10² + 4²)) from the tip, so growing the line's box by 12
  // keeps every visible arrow from being skipped.
  if (!meetsclip(std::min(x1, x2) - 12, std::min(y1, y2) - 12, std::max(x1, x2) + 12,
                 std::max(y1, y2) + 12))
    return;
  c.aaline(x1, y1, x2, y2, guidecolour, arrowwidth);
  arrowhead(c, x1, y1, x2, y2);
}

// Barbs at both ends: arrowline puts one at (x2, y2), the second call one at (x1, y1).
void dimensionline(draw::Canvas &c, int x1, int y1, int x2, int y2) {
  arrowline(c, x1, y1, x2, y2);
  arrowhead(c, x2, y2, x1, y1);
}

// ---- Markers ----------------------------------------------------------------------------------

void drawnodemark(draw::Canvas &c, int x, int y, ui::Colour fill) {
  square(c, x, y, -2, 2, viewcolours.nodeborder);
  square(c, x, y, -1, 1, fill);
}

void drawcompnodemark(draw::Canvas &c, int x, int y, ui::Colour fill) {
  square(c, x, y, -2, 2, viewcolours.compborder);
  square(c, x, y, -1, 1, fill);
}

void drawselectedmark(draw::Canvas &c, int x, int y) { square(c, x, y, -2, 2, viewcolours.marker); }

// Six pixels across, one more than the other marks, with a white inside.
void drawcurrentmark(draw::Canvas &c, int x, int y) {
  c.fillrect(ui::Rect{x - 2, y - 2, x + 4, y + 4}, viewcolours.marker);
  c.fillrect(ui::Rect{x - 1, y - 1, x + 3, y + 3}, white);
}

void drawhandlemark(draw::Canvas &c, int x, int y) { square(c, x, y, -2, 2, viewcolours.marker); }

// Seven pixels across, larger than a node mark.
void drawctrlmark(draw::Canvas &c, int x, int y) { square(c, x, y, -3, 3, viewcolours.marker); }

// While dragged the white inside is left out, so the mark shows solid.
void drawadvancehandle(draw::Canvas &c, int x, int y, bool dragged) {
  square(c, x, y, -2, 2, viewcolours.advance);
  if (!dragged) square(c, x, y, -1, 1, white);
}

void draworiginhandle(draw::Canvas &c, int x, int y, bool dragged) {
  square(c, x, y, -2, 2, viewcolours.origin);
  if (!dragged) square(c, x, y, -1, 1, white);
}

void drawsmallcross(draw::Canvas &c, int x, int y) {
  c.hline(x - 3, x + 3, y, viewcolours.marker);
  c.vline(x, y - 3, y + 3, viewcolours.marker);
}

void drawcross(draw::Canvas &c, int x, int y) {
  c.hline(x - 4, x + 4, y, viewcolours.marker);
  c.vline(x, y - 4, y + 4, viewcolours.marker);
}

// A 60-pixel cross with a circle of radius 15, in guidecolour.
void drawcrosshair(draw::Canvas &c, int x, int y) {
  c.line(x - 30, y, x + 30, y, guidecolour, true);
  c.line(x, y - 30, x, y + 30, guidecolour, true);
  c.ellipse(x, y, 15, 15, guidecolour, 1);
}

void drawimageframe(draw::Canvas &c, const ui::Rect &r, ui::Colour colour) {
  draw::Pointf p[4] = {{double(r.left), double(r.top)},
                       {double(r.right), double(r.top)},
                       {double(r.right), double(r.bottom)},
                       {double(r.left), double(r.bottom)}};
  c.aapolyline(p, 4, colour, 1, true);
}

// Each segment from slot i to i+1 is a cubic whose control points are pt2[i] (out-handle) and
// pt3[i+1] (in-handle), both offsets added to their point. Contours of two points or fewer are
// skipped, and so is any whose slots do not all fall within 1..pointslots; the loop stops at
// maxcontours. Stroke and fill use the canvas's current path settings.
void drawoutlinepath(draw::Canvas &c, const Tnodes &o, draw::Pointf (*topixel)(TPoint p)) {
  c.beginpath();
  for (int cc = 1; cc <= std::min<int>(o.ncontours, maxcontours); ++cc) {
    int cnt = o.ccount[cc], first = o.cstart[cc];
    if (cnt <= 2 || first < 1 || first + cnt - 1 > int(pointslots)) continue;
    c.moveto(topixel(o.pt[first]));
    for (int i = first; i < first + cnt - 1; ++i)
      c.curveto(topixel(addp(o.pt[i], o.pt2[i])), topixel(addp(o.pt[i + 1], o.pt3[i + 1])),
                topixel(o.pt[i + 1]));
  }
  c.closepath();
  c.strokepath();
  c.fillpath();
}

void drawkernpartner(draw::Canvas &c, const Tnodes &partner, const Tempglyph &) {
  // The partner is placed through kernglyphx and kernglyphy instead of the view's own mapping.
  drawoutlinepath(c, partner, [](TPoint p) {
    return draw::Pointf{double(kernglyphx(p.x)), double(kernglyphy(p.y))};
  });
}

// ---- The paint --------------------------------------------------------------------------------

namespace {

// A 13-pixel strip down the right edge, then one full-width band per zone of the editor's zone
// set.
void paintzones(draw::Canvas &c) {
  const int w = viewsize.width, h = viewsize.height;
  c.fillrect(ui::Rect{w - 13, 0, w, h}, viewcolours.zonestrip);
  const tbluevalue &z = psprivate.zones[zoneEditor];
  // The count can come from a file.
  int count = std::clamp<int>(z.count, 0, int(maxalignzones));
  for (int i = 1; i <= count; ++i) {
    int top = screeny(z.upper[i]), bottom = screeny(z.lower[i]);
    // A zone whose edges land on the same pixel row still shows as a band 2 pixels tall.
    if (bottom - top < 2) bottom = top + 2;
    c.fillrect(ui::Rect{0, top, w, bottom}, viewcolours.zone);
  }
}

// k0..k1 are grid line numbers covering the clip plus one line beyond each side. Example: spacing
// 50 and a clip spanning font x -120..380 gives k0 = round(-2.4) - 1 = -3 and k1 = round(7.6) + 1
// = 9.
void paintgrid(draw::Canvas &c) {
  if (gridspacing <= 0) return;
  guidecolour = viewcolours.grid;
  const double g = gridspacing;
  std::int64_t k0 = roundhalfeven(fontx(paintclip.left) / g) - 1;
  std::int64_t k1 = roundhalfeven(fontx(paintclip.right) / g) + 1;
  // Lines closer than a pixel apart cannot be told apart; a grid that dense is not drawn.
  constexpr std::int64_t maxlines = 1 << 20;
  if (k1 - k0 <= maxlines)
    for (std::int64_t k = k0; k <= k1; ++k) guidevline(c, screenx(clamp32(k * gridspacing)));
  // The clip's bottom edge gives the lower font y, so it sets k0 here.
  k0 = roundhalfeven(fonty(paintclip.bottom) / g) - 1;
  k1 = roundhalfeven(fonty(paintclip.top) / g) + 1;
  if (k1 - k0 <= maxlines)
    for (std::int64_t k = k0; k <= k1; ++k) guidehline(c, screeny(clamp32(k * gridspacing)));
}

// Dashed lines at ascent and minus descent, and at x height and caps height when these are
// nonzero, each with its label 10 pixels above.
void paintmetrics(draw::Canvas &c) {
  const draw::Font f{"Sans", 9, false, smoothcontours != 0};
  c.setpenstyle(draw::Penstyle::dash);
  guidecolour = viewcolours.metric;
  auto metric = [&](int value, const char *label) {
    int y = screeny(value);
    markerhline(c, y);
    if (meetsclip(0, y - 10, paintclip.right, y + 2)) c.textout(2, y - 10, label, f, guidecolour);
  };
  metric(fontInfo.usWinAscent, "ascent");
  metric(-int(fontInfo.usWinDescent), "descent");
  if (fontInfo.sxHeight != 0) metric(fontInfo.sxHeight, "x height");
  if (fontInfo.sCapHeight != 0) metric(fontInfo.sCapHeight, "caps height");
  // Solid again, so the lines painted afterwards are not dashed.
  c.setpenstyle(draw::Penstyle::solid);
}

// Filled: one path for every contour of three or more points, stroked 2 px and filled. Outline:
// each contour gets a direction arrow from its first to its second point, then each segment is
// drawn alone, straight when both handles sit on its ends in pixels, otherwise flattened into a
// polyline.
void paintcontours(draw::Canvas &c, bool filled, bool partial) {
  const Tnodes &o = outline;
  const ui::Colour colour = o.ncomponents > 0 ? viewcolours.compcontour : viewcolours.contour;
  const bool smooth = smoothcontours != 0;
  std::vector<draw::Pointf> flat;
  if (filled) c.beginpath();
  for (int cc = 1; cc <= o.ncontours; ++cc) {
    const int cnt = o.ccount[cc], first = o.cstart[cc];
    if (cnt < 1) continue;
    Spt p0 = scr(o.pt[first]);
    if (!filled && cnt > 1) {
      guidecolour = viewcolours.rubberband;
      Spt p1 = scr(o.pt[first + 1]);
      arrowline(c, p0.x, p0.y, p1.x, p1.y);
    }
    if (filled) {
      if (cnt <= 2) continue;
      c.moveto(pf(p0));
    }
    Spt p = p0;
    for (int i = first; i < first + cnt - 1; ++i) {
      Spt c1 = scr(addp(o.pt[i], o.pt2[i]));
      Spt c2 = scr(addp(o.pt[i + 1], o.pt3[i + 1]));
      Spt q = scr(o.pt[i + 1]);
      if (filled) {
        c.curveto(pf(c1), pf(c2), pf(q));
        p = q;
        continue;
      }
      if (partial) {
        // A cubic stays inside its four control points' hull, so when their box, grown by a pixel,
        // misses the clip the segment can be skipped.
        int l = std::min({p.x, c1.x, c2.x, q.x}), r = std::max({p.x, c1.x, c2.x, q.x});
        int t = std::min({p.y, c1.y, c2.y, q.y}), b = std::max({p.y, c1.y, c2.y, q.y});
        if (!meetsclip(l - 1, t - 1, r + 1, b + 1)) {
          p = q;
          continue;
        }
      }
      if (c1 == p && c2 == q) {
        if (smooth)
          c.aaline(p.x, p.y, q.x, q.y, colour, 1);
        else
          c.line(p.x, p.y, q.x, q.y, colour, false);
      } else {
        draw::flattencubic(pf(p), pf(c1), pf(c2), pf(q), flat);
        if (smooth) {
          c.aapolyline(flat, colour, 1);
        } else {
          for (std::size_t k = 1; k < flat.size(); ++k)
            c.line(int(roundhalfeven(flat[k - 1].x)), int(roundhalfeven(flat[k - 1].y)),
                   int(roundhalfeven(flat[k].x)), int(roundhalfeven(flat[k].y)), colour, false);
        }
      }
      p = q;
    }
  }
  if (filled) {
    c.closepath();
    c.setpathwidth(2);
    c.setpathstroke(colour);
    c.strokepath();
    c.setpathfill(o.ncomponents > 0 ? viewcolours.compfill : viewcolours.fill);
    c.fillpath();
  }
}

// Cubic mode (pointmode 1) marks each point at pt, as selected when either selection bit is set.
// Quadratic mode marks on-curve points at pt and control points at pt4, each by its own selection
// bit. Marks more than 4 pixels outside the clip are skipped.
void paintmarkers(draw::Canvas &c) {
  const Tnodes &o = outline;
  const bool current = currentvalid();
  const bool comps = o.ncomponents > 0;
  auto nodemark = [&](Spt s, ui::Colour fill) {
    if (comps)
      drawcompnodemark(c, s.x, s.y, fill);
    else
      drawnodemark(c, s.x, s.y, fill);
  };
  auto near = [&](Spt s) { return meetsclip(s.x - 4, s.y - 4, s.x + 4, s.y + 4); };

  // TrueType control lines of a current control point.
  if (current && pointmode == 2 && nselected == 0 &&
      (curtool == toolselect || curtool == tooloff) && curisnode == 0) {
    // Shown only for a current control point with nothing selected, under the select or off tool:
    // lines from the point to its control point pt4 and on to the next point. At the contour's
    // last point the second line returns to the point itself and gets no cross.
    int n = pointindex(o, curcontour, curpoint);
    Spt sn = scr(o.pt[n]), sk = scr(o.pt4[n]), sm = sn;
    if (curpoint != o.ccount[curcontour]) {
      sm = scr(o.pt[nextpointindex(o, curcontour, curpoint)]);
      drawsmallcross(c, sm.x, sm.y);
    }
    c.aaline(sn.x, sn.y, sk.x, sk.y, viewcolours.marker, 1);
    c.aaline(sk.x, sk.y, sm.x, sm.y, viewcolours.marker, 1);
    drawsmallcross(c, sn.x, sn.y);
  }

  // Every point, and in TrueType mode every control point.
  for (int cc = 1; cc <= o.ncontours; ++cc) {
    const int cnt = o.ccount[cc], first = o.cstart[cc];
    for (int i = first; i < first + cnt; ++i) {
      const std::uint8_t f = o.pflag[i];
      if (pointmode == 1) {
        Spt s = scr(o.pt[i]);
        if (!near(s)) continue;
        if (f & (pfselected | pfctrlselected))
          drawselectedmark(c, s.x, s.y);
        else
          nodemark(s, viewcolours.nodefill);
      } else {
        if (f & pfnode) {
          Spt s = scr(o.pt[i]);
          if (near(s)) {
            if (f & pfselected)
              drawselectedmark(c, s.x, s.y);
            else
              nodemark(s, viewcolours.nodefill);
          }
        }
        if (f & pfctrl) {
          Spt s = scr(o.pt4[i]);
          if (near(s)) {
            if (f & pfctrlselected)
              drawselectedmark(c, s.x, s.y);
            else
              nodemark(s, viewcolours.ctrlfill);
          }
        }
      }
    }
  }
}

void painthints(draw::Canvas &c) {
  const Tnodes &o = outline;
  // The open end under the mouse, once.
  if (hoverend > 0) {
    // In quadratic mode a last point carrying a control point is marked at that control point.
    if (hoverend <= o.ncontours && o.ccount[hoverend] >= 1) {
      int i = pointindex(o, hoverend, o.ccount[hoverend]);
      Spt s = scr(pointmode == 2 && (o.pflag[i] & pfctrl) ? o.pt4[i] : o.pt[i]);
      drawcurrentmark(c, s.x, s.y);
    }
    hoverend = -1;
  }
  // The closing hint: the mouse over the first point of the contour being drawn.
  measurestate = 0;
  // The closing hint: the current point ends its contour, the mouse lies within sensitivity + 1 of
  // the contour's point 1, no handle is being dragged, and the tool is select..off or the line
  // tool.
  if (currentvalid() && curpoint == o.ccount[curcontour] &&
      hitnode(lastmouse.x, lastmouse.y, sensitivity + 1, curcontour, 1) && dragmode != dminhandle &&
      dragmode != dmouthandle &&
      ((curtool >= toolselect && curtool <= tooloff) || curtool == toolline)) {
    Spt s = scr(o.pt[pointindex(o, curcontour, 1)]);
    drawcurrentmark(c, s.x, s.y);
    measurestate = 1;
  }
}

void paintcurrent(draw::Canvas &c) {
  const Tnodes &o = outline;
  if (!currentvalid()) return;
  // Cubic mode draws the current point's handle lines even for zero handles, but a handle mark
  // only for a nonzero offset.
  const int i = pointindex(o, curcontour, curpoint);
  const Spt n = scr(o.pt[i]);
  if (pointmode == 1) {
    if (nselected == 0 && curtool >= toolselect && curtool <= toolsmooth) {
      Spt in = scr(addp(o.pt[i], o.pt3[i])), out = scr(addp(o.pt[i], o.pt2[i]));
      c.aaline(n.x, n.y, in.x, in.y, viewcolours.marker, 1);
      c.aaline(n.x, n.y, out.x, out.y, viewcolours.marker, 1);
      if (!iszero(o.pt3[i])) drawhandlemark(c, in.x, in.y);
      if (!iszero(o.pt2[i])) drawhandlemark(c, out.x, out.y);
      if (panelmode) {
        const draw::Font f{"Sans", 8, false, true};
        c.textout(in.x - 7, in.y - 8, "1", f, viewcolours.marker);
        c.textout(out.x - 7, out.y - 8, "2", f, viewcolours.marker);
      }
    }
    // True while a handle of a cubic outline is being pulled with the mouse still within
    // sensitivity of its point; the point then looks selected.
    bool pulling = (dragmode == dminhandle || (dragmode == dmouthandle && dragging)) &&
                   o.pscurves && hitnear(lastmouse.x, lastmouse.y, n.x, n.y, sensitivity);
    if (pulling || dragmode == dmpullhandle)
      drawselectedmark(c, n.x, n.y);
    else
      drawcurrentmark(c, n.x, n.y);
  } else if (pointmode == 2 && nselected == 0) {
    if (curisnode) {
      drawcurrentmark(c, n.x, n.y);
    } else {
      Spt k = scr(o.pt4[i]);
      drawctrlmark(c, k.x, k.y);
    }
  }
}

void paintrubberbands(draw::Canvas &c) {
  const Spt down = scr(downpos), drag = scr(TPoint{dragpos.x, dragpos.y});
  // dragmode is compared with tool constants as well as drag modes, so a rectangle, ellipse, line,
  // ruler, knife, freehand or glue drag picks its own rubber band here.
  switch (dragmode) {
    case dmmarquee:
    case toolrectangle:
    case toolellipse: {
      const ui::Rect &m = marquee;
      // The right and bottom corners are pulled in by 1 so the outline stays inside the marquee's
      // exclusive edges.
      draw::Pointf p[4] = {{double(m.left), double(m.top)},
                           {double(m.right) - 1, double(m.top)},
                           {double(m.right) - 1, double(m.bottom) - 1},
                           {double(m.left), double(m.bottom) - 1}};
      c.aapolyline(p, 4, viewcolours.rubberband, 1, true);
      break;
    }
    case toolline:
      if (dragging) c.aaline(down.x, down.y, drag.x, drag.y, viewcolours.rubberband, 1);
      break;
    case toolruler:
      if (dragging) {
        guidecolour = viewcolours.marker;
        dimensionline(c, down.x, down.y, drag.x, drag.y);
      }
      break;
    case toolknife:
      if (dragging) {
        c.aaline(down.x, down.y, drag.x, drag.y, viewcolours.marker, knifecut ? 2 : 1);
        drawcross(c, down.x, down.y);
        drawcross(c, drag.x, drag.y);
      }
      break;
    case toolfreehand:
      if (dragging && freehandcount > 1) {
        int count = std::min<int>(freehandcount, maxfreehandpoints);
        Spt a = scr(freehandstroke[1]);
        for (int k = 2; k <= count; ++k) {
          Spt b = scr(freehandstroke[k]);
          c.line(a.x, a.y, b.x, b.y, black, true);
          a = b;
        }
      }
      break;
    case toolglue:
      if (dragging) {
        int hc = 0, hn = 0;
        // When the mouse is over a glue target, the current point and the target point are marked
        // and the arrow is drawn 2 pixels wide.
        if (gluetarget(lastmouse.x, lastmouse.y, hc, hn)) {
          const Tnodes &o = outline;
          Spt a = scr(o.pt[pointindex(o, curcontour, curpoint)]);
          Spt b = scr(o.pt[pointindex(o, hc, hn)]);
          drawselectedmark(c, a.x, a.y);
          drawselectedmark(c, b.x, b.y);
          arrowwidth = 2;
        }
        guidecolour = viewcolours.marker;
        arrowline(c, down.x, down.y, drag.x, drag.y);
        arrowwidth = 1;
      }
      break;
    default:
      break;
  }
}

// The background picture's frame with its diagonals, corner and centre handles; during a frame
// drag the dragged rectangle first.
void paintframe(draw::Canvas &c) {
  // Frame plus both diagonals.
  auto framed = [&](const ui::Rect &r, ui::Colour colour) {
    drawimageframe(c, r, colour);
    c.aaline(r.left, r.top, r.right, r.bottom, colour, 1);
    c.aaline(r.right, r.top, r.left, r.bottom, colour, 1);
  };
  // The dragged rectangle goes first, so the picture's own frame is drawn over it.
  if (framedrag.mode != 0) framed(framedrag.current, viewcolours.rubberband);
  const ui::Rect r = backgroundrect(tbmp);
  framed(r, viewcolours.crosshair);
  drawcurrentmark(c, r.left, r.top);
  drawcurrentmark(c, r.right, r.top);
  drawcurrentmark(c, r.right, r.bottom);
  drawcurrentmark(c, r.left, r.bottom);
  drawselectedmark(c, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void paintkerning(draw::Canvas &c) {
  // Nothing without a kerning partner; otherwise its outline, then its advance and origin lines.
  if (kernglyphs.partner == 0) return;
  drawkernpartner(c, kernoutline, kernglyphbuf);
  guidecolour = viewcolours.advance;
  guidevline(c, kernglyphx(kernoutline.advancex));
  guidecolour = viewcolours.origin;
  // The origin line moves one pixel right when the kerning value is 0.
  guidevline(c, kernglyphx(kernoutline.originx) + (kernglyphs.value == 0 ? 1 : 0));
}

// Everything the view shows, into the view bitmap.
void paintview(draw::Canvas &c, bool partial) {
  const Tnodes &o = outline;
  const bool filled = previewfill || kernmode;

  c.fillrect(paintclip, viewcolours.background);
  if (tbmp.loaded && tbmp.shown && backgroundinview(tbmp, c.width(), c.height())) {
    const ui::Rect r = backgroundrect(tbmp);
    c.putimage(r.left + tbmp.scaledpart.left, r.top + tbmp.scaledpart.top, *tbmp.scaled,
               draw::Drawmode::replace, 255);
  }
  if (showzones) paintzones(c);
  if (showgrid) paintgrid(c);
  if (showlines) paintmetrics(c);
  guidecolour = viewcolours.axis;
  guidevline(c, screenx(0));
  guidehline(c, screeny(0));
  guidecolour = viewcolours.advance;
  guidevline(c, screenx(o.advancex));
  guidecolour = viewcolours.origin;
  guidevline(c, screenx(o.originx));
  if (!kernmode) {
    // The advance and origin handles sit 4 pixels below the view's top.
    drawadvancehandle(c, screenx(o.advancex), 4, dragmode == dmadvance);
    draworiginhandle(c, screenx(o.originx), 4, dragmode == dmorigin);
  }
  if (showcentre || dragmode == toolrotate || dragmode == toolstretch || dragmode == toolskew ||
      dragmode == toolstroke) {
    // The transform tools take their centre from the press (downpos), which their dialogs
    // show while they are open.
    guidecolour = viewcolours.crosshair;
    Spt s = scr(downpos);
    drawcrosshair(c, s.x, s.y);
  }
  paintcontours(c, filled, partial);
  if (!kernmode) {
    paintmarkers(c);
    painthints(c);
    paintcurrent(c);
    if (backgroundframeshown()) paintframe(c);
    paintrubberbands(c);
  } else {
    paintkerning(c);
  }
}

}  // namespace

// When no font is open, the drawing area is filled grey over the panel's size, or the view's size
// when there is no panel.
void hPanelPaint(ui::Canvas *target) {
  // No font: a plain grey view without scroll bars.
  if (!fontopen) {
    if (glyphview.form) glyphview.form->setcolour(formgrey);
    if (glyphview.scrollh) glyphview.scrollh->hide();
    if (glyphview.scrollv) glyphview.scrollv->hide();
    if (target) {
      int w = glyphview.panel ? glyphview.panel->width() : viewsize.width;
      int h = glyphview.panel ? glyphview.panel->height() : viewsize.height;
      target->fillrect(ui::Rect{0, 0, w, h}, formgrey);
    }
    return;
  }
  // A font is open: the scroll bars are back.
  if (glyphview.scrollh && !glyphview.scrollh->visible()) {
    glyphview.scrollh->show();
    if (glyphview.scrollv) glyphview.scrollv->show();
    if (glyphview.form) glyphview.form->setcolour(ui::clDefault);
  }
  const auto start = std::chrono::steady_clock::now();

  // The bitmap (made when missing) and the area to repaint.
  paintclip = ui::Rect{0, 0, viewsize.width, viewsize.height};
  // A new or resized bitmap holds nothing usable, so pendingrepaint is cleared and the whole view
  // is painted.
  if (viewbitmap.empty() || viewbitmap.width() != viewsize.width ||
      viewbitmap.height() != viewsize.height) {
    pendingrepaint = false;
    viewbitmap.setsize(viewsize.width, viewsize.height);
  }
  const bool partial = pendingrepaint;
  if (partial) paintclip = pendingpaintrect(pendingrect);
  // An empty pending rectangle paints nothing, but the bitmap is still copied out below.
  if (!paintclip.empty()) {
    draw::Canvas c(viewbitmap);
    c.setclip(paintclip);
    paintview(c, partial);
  }

  // The bitmap goes onto the drawing area, its top-left pixel on the area's.
  pendingrepaint = false;
  if (target) target->draw(0, 0, viewbitmap);

  // How long it took, and the menu states.
  lastpainttime = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  Teditorhost &host = editorhost();
  host.showpainttime(lastpainttime);
  // A refresh that repaints the view is queued by the drawing area until this paint is over.
  host.updatepointmenus();
  host.enablemenus();
  host.updateglyphmenus();
  host.updateundomenus();
  host.updatepointmenus();
}

// Also drops the bitmap, so the next paint rebuilds it in full. freehandstroke keeps its points,
// but with freehandcount 0 none is drawn.
void resetpaintstate() {
  previewfill = 0;
  showzones = 0;
  showcentre = 0;
  panelmode = 0;
  curtool = toolselect;
  downpos = TPoint{0, 0};
  dragpos = Tsmallpoint{0, 0};
  marquee = ui::Rect{};
  lastmouse = Tsmallpoint{0, 0};
  hoverend = 0;
  measurestate = 0;
  arrowwidth = 1;
  freehandcount = 0;
  knifecut = 0;
  viewbitmap.setsize(0, 0);
  paintclip = ui::Rect{};
  guidecolour = 0;
  viewcolours = defaultcolours;
  lastpainttime = 0;
}
