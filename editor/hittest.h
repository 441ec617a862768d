// Node geometry and hit tests of the glyph view: which point, control point, handle, open
// contour end or segment lies under the mouse, which screen rectangle a moving point dirties,
// and how the two handles of a smooth or symmetric node follow each other.
//
// Every test but findsegment works in view pixels on positions converted with screenx and
// screeny; findsegment works in font units. All of them read the edit buffer `outline` and
// `pointmode`. A hit box of size s around (px, py) is px - s <= x <= px + s and
// py - s <= y <= py + s. Numbering as in the outline operations: c contour, n point number,
// i slot.
#pragma once

#include <cstdint>

#include "editor/curves.h"
#include "editor/outlineops.h"
#include "platform/draw/bitmap.h"
#include "platform/ui/types.h"

// Point mode of the editor: 1 nodes with cubic handles, 2 TrueType on-curve and off-curve
// points.
extern std::uint8_t pointmode;
// The mouse was over a drawn outline pixel and not over a point at the last hover test.
extern bool hovering;

bool hitnear(int x, int y, int px, int py, int s);
// Point n of contour c lies in the hit box.
bool hitnode(int x, int y, int s, int c, int n);
// The point's position when usenode is set or in node mode, else its control point.
bool hitpointorctrl(int x, int y, int s, bool usenode, int c, int n);
// Node mode, current point: 2 when its in-handle end is hit, 3 its out-handle end, else 0.
// A handle of (0, 0) is never hit.
int hithandle(int x, int y, int s);
// The first open contour whose last point (TrueType mode: its control point when it has one)
// is in the hit box; 0 when none.
int hitopenend(int x, int y, int s);
// The first point (lowest contour, then lowest point) under the mouse. Node mode: any
// position. TrueType mode: on-curve positions, then the point's control point (isnode false).
bool hittestpoint(int x, int y, int s, int &c, int &n, bool &isnode);
// The same among selected points and selected control points only.
bool hittestttpoint(int x, int y, int s, int &c, int &n, bool &isnode);
// The segment under the font position (x, y) at view scale `scale`: true with the contour c,
// the segment's first point n, the sample position written back into x and y, its split
// record and the half flag.
bool findsegment(std::int32_t &x, std::int32_t &y, Tsplitrecord &split, bool &half, int &n,
                 int &c, double scale);
// A pixel of the view bitmap; with antialiasing on, greys of the drawn outline read as black.
draw::Pixel pixelat(const draw::Bitmap &bitmap, int x, int y);
// The mouse is over a drawn outline pixel of the view bitmap and not over a point (stored in
// `hovering`).
bool hovertest(int x, int y);

// Slots of the points before and after point n (a closed contour's closing point and point 1
// are one node).
int previndex(int c, int n);
int nextindex(int c, int n);
// n steps to the point before / after; returns its slot.
int stepprevpoint(int &c, int &n);
int stepnextpoint(int &c, int &n);

// Screen rectangle of point n grown by 4; all zero when c or n is 0.
ui::Rect pointbox(int c, int n);
// Grows r to take in (x - 4, y - 4, x + 4, y + 4).
void extendscreenbox(ui::Rect &r, int x, int y);
// r grown by 6 on every side.
ui::Rect widenrect(const ui::Rect &r);
// The screen rectangle to repaint after point n of contour c moved (its neighbours' segments,
// handles and control points included).
ui::Rect pointdirtyrect(int c, int n);

// While a node with both handles is dragged: its control point and the one before it move by
// the node's movement since `lastoutline`.
void movectrlwithnode(int c, int n);
// Puts the two handles of a node on one line through it, each keeping its length; adjustin /
// adjustout say which may turn. Nothing changes when the direction has no length.
void alignhandles(TPoint &in, TPoint &out, bool adjustin, bool adjustout);
// Both handles become plus and minus half the vector from the in-handle end to the out-handle
// end (nothing when that is (0, 0)).
void equalizehandles(TPoint &in, TPoint &out);
// After the out-handle (second) / in-handle (first) of the current point (slot i) moved, the
// other handle turns opposite it.
void alignsecondhandle(int i);
void alignfirsthandle(int i);

// Start-up state of this module (tests).
void resethitteststate();
