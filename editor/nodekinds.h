// Node kinds of the current point: an unlinked corner, a smooth curve point whose handles lie on
// one line, or a symmetric curve point whose handles are equal and opposite; in TrueType points
// mode the same commands turn the current point between on-curve and off-curve.
//
// The commands work on the current point (curcontour, curpoint) of `outline`, take their undo
// step (none while a gesture, which has its own, is in progress), mark the outline modified and
// repaint the view when they changed it.
#pragma once

#include <cstdint>

// In TrueType points mode: 1 when the current point is the on-curve point itself, 0 when it is
// its control point.
extern std::uint8_t curisnode;
// A mouse gesture is in progress.
extern std::uint8_t dragging;

// Point > Unlinked corner curve (TrueType points: the control point becomes on-curve).
void makecorner();
// Point > Smooth curve (TrueType points: the on-curve point becomes a control point).
void makesmooth();
// Point > Symmetric curve.
void makesymmetric();
// Equal and opposite handles on the current point.
void equalhandles();
// TrueType points mode, without an undo step of its own: the current point turns from on-curve
// to control point or back (the current point follows it); nothing when the point limit is
// reached.
void turncurrentpoint();

// Start-up state of this module (tests).
void resetnodekindsstate();
