// Operations on an editable outline (Tnodes): indices and stepping, selection queries,
// rectangles and bounds, moving and transforming, inserting and deleting points, contours and
// components, the quadratic model (control points, implied points, pen steps, conversion from
// cubic segments), reversing, selection and copy. What the font readers and the composite
// expansion build records with (room, appending points, paste and merge, transforming one
// contour, clearing the selection) is in model/outlinebuild.h.
//
// Every operation takes the record it works on; the edit buffer `outline` is the usual one, but
// scripts run the same operations on the clipboard. Contours are walked by cstart and ccount,
// never by npoints, which counts two extra slots after a cubic load.
//
// Limits: an operation that adds points or contours first asks roomfor(); an addition that would
// pass 16,000 points (counted up to the last slot in use) or 1,000 contours is refused and
// leaves the record as it was. Compound operations are all or nothing.
//
// Numbering: c is a contour number (1-based), n a point number within its contour (1-based),
// i a slot index into the point arrays (point n of contour c is slot cstart[c] + n - 1).
#pragma once

#include <cstdint>

#include "model/outline.h"

// Selection modes of contourselected and anyselected: 1 tests the point bit only, 2 the
// control point bit too.
enum : int { selpoints = 1, selpointsandctrl = 2 };

// The record's structure (slots, validcontour, validpoint, lastslot, the flag tests isnode,
// hasctrlpoint and issmooth, samepoint, contourclosed, deletecontour, removeemptycontours and
// flagsfromhandles) and its bounds are kept by model/outline.h: the glyph record codec needs
// them too.

// ---- Indices and stepping ----

// Slot of point n of contour c.
int pointindex(const Tnodes &rec, int c, int n);

// Point numbers one step back and forward, treating a closed contour's closing point and
// point 1 as one node: before point 1 comes point ccount - 1, after point ccount - 1 comes
// point 1. They never leave the contour: a contour of fewer than two points steps onto its
// first point.
int prevnumber(const Tnodes &rec, int c, int n);
int nextnumber(const Tnodes &rec, int c, int n);

// Slots of the point before and after point n (the two stepping rules above).
int prevpoint(const Tnodes &rec, int c, int n);
int nextpoint(const Tnodes &rec, int c, int n);
// Slot of point n + 1 while n is below ccount; at the last point, point 2 when the contour is
// closed (and has a point 2), else the last point itself.
int nextpointindex(const Tnodes &rec, int c, int n);

// Some point of contour c has bit 0x01, or (mode 2) bit 0x02.
bool contourselected(const Tnodes &rec, int c, int mode);
bool anyselected(const Tnodes &rec, int mode);

// ---- Rectangles and bounds ----

// Trect with its operations, contourbounds, contourboundsnoimplied and outlinebounds come with
// model/outline.h.

// Union of contourbounds of every contour holding a selected point or control point.
Trect selectionbounds(const Tnodes &rec);

// ---- Moving and transforming ----

// A move by (dx, dy) keeps every coordinate it moves within -32,768..32,767 (outline.h): the
// component offsets of a composite (the selected ones with selectedonly), else the points with
// their handle ends (cubic) and the control points (quadratic), every one or the selected ones.
bool movefits(const Tnodes &rec, std::int32_t dx, std::int32_t dy, bool selectedonly);
// The same for slot i alone: its point with its handle ends (cubic) when node is set, else its
// control point.
bool slotmovefits(const Tnodes &rec, int i, std::int32_t dx, std::int32_t dy, bool node);
// Composite: the offsets of the selected components; otherwise selected points and selected
// control points. Then updateoutline. False (nothing changed) when the move does not fit.
bool moveselected(Tnodes &rec, std::int32_t dx, std::int32_t dy);
// Composite: every component offset; otherwise every point and control point. False (nothing
// changed) when the move does not fit.
bool moveoutline(Tnodes &rec, std::int32_t dx, std::int32_t dy);

// Selected points (with their handles) and selected control points, at the slots of dst's
// contours, read from src.
void transformoutline(const Tnodes &src, Tnodes &dst, const Ttrans &m, TPoint centre);

// ---- Handles and control points ----

// The handle of slot i holds an absolute position: make it an offset from the point.
void relativeinhandle(Tnodes &rec, int i);
void relativeouthandle(Tnodes &rec, int i);
// The handle of slot i points at the given position.
void setinhandle(Tnodes &rec, int i, TPoint position);
void setouthandle(Tnodes &rec, int i, TPoint position);
// Quadratic: the control point of point n from its out-handle.
void ctrlfromhandle(Tnodes &rec, int c, int n);
// Quadratic: the control point before point n from its in-handle. Cubic, point 1 of a closed
// contour: the closing point takes point 1's in-handle.
void ctrlfromprevhandle(Tnodes &rec, int c, int n);
// Quadratic: rebuilds implied positions and the cubic handles of contour c from the control
// points. Nothing in cubic mode.
void updatecontour(Tnodes &rec, int c);
// Where updatecontour puts the implied point between the control points `before` and `own`:
// halfway, in 16-bit arithmetic with the half truncated.
TPoint impliedpoint(TPoint before, TPoint own);
void updateoutline(Tnodes &rec);
// Quadratic: after the implied point n was dragged, brings the run of implied points around it
// back in line.
void updateimpliedrun(Tnodes &rec, int c, int n);

// ---- Adding, inserting, deleting ----

// Opens n slots at the end of contour c; they keep what they held.
bool growcontour(Tnodes &rec, int c, int n);
// Puts a new point after point n of contour c (appends at the end or past the last contour).
bool insertpoint(Tnodes &rec, int c, int n, std::int32_t x, std::int32_t y, TPoint in, TPoint out);
// Gives the last point of contour c the control point (x, y), or appends an implied point
// carrying it when the last point has one already.
bool addctrlpoint(Tnodes &rec, int c, std::int32_t x, std::int32_t y);

// Quadratic pen steps on the current point (c, n). afternode is true when the last step placed
// an on-curve point. false when a limit refused the step (nothing changed).
bool penaddctrl(Tnodes &rec, int &c, int &n, bool &afternode, std::int32_t x, std::int32_t y);
bool penaddnode(Tnodes &rec, int &c, int &n, bool &afternode, std::int32_t x, std::int32_t y);
void pendeletepoint(Tnodes &rec, int &c, int &n, bool &afternode);
// Turns the current point from on-curve to off-curve or back; afternode then takes newafternode.
bool togglepointkind(Tnodes &rec, int &c, int &n, bool &afternode, bool newafternode);

// Deletes point n of contour c; the caller's current point moves to the point before (c and n
// become 0 when the contour goes).
void deletepoint(Tnodes &rec, int &c, int &n);
// Deletes every point with bit 0x01 or 0x02, then removeemptycontours; true when contours went.
bool deleteselection(Tnodes &rec);
void deletecomponent(Tnodes &rec, int n);
// Decomposes: the components' expanded contours become the glyph's own (no component list, no
// contour marked as a component's).
void keepcontoursonly(Tnodes &rec);

// Turns contour c into a closed loop running out along the contour and back.
bool appendreversed(Tnodes &rec, int c);
void reversecontour(Tnodes &rec, int c);

// Quadratic: replaces the cubic segment ending at point n, the last point of contour c, by
// quadratic pieces. Returns the number of points the segment now spans, 0 when nothing changed.
int cubictoquad(Tnodes &rec, int c, int n);
// Rebuilds the record as a quadratic outline. false (record as it was) when a limit stops it.
bool toquadratic(Tnodes &rec);

// ---- Selection ----

// Selects every point of contour c; returns the number of points flagged.
int selectcontour(Tnodes &rec, int c);
// Selects the contours of the marked components (clearing every other point flag but 0x80 and
// 0x40); returns the number of points flagged.
int selectcomponents(Tnodes &rec);
// Marks the components whose contours hold a selected point.
void markcomponents(Tnodes &rec);
// Smooth flags from the handles.
void marksmooth(Tnodes &rec);

// ---- Clipboard ----

// dst becomes the selected runs of src's contours. false (dst empty) when they do not fit.
bool copyselection(Tnodes &dst, const Tnodes &src);
