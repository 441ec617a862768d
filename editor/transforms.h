// Rotate, Stretch and Skew of the glyph being edited about a centre, and the right-button
// sequence of the transform and stroke tools that asks for their values.
//
// A simple glyph has its selected points transformed. A composite glyph has its expanded
// contours transformed the same way and the matrix of each selected component combined with the
// transform, so it keeps its components: the offset turns about the centre and the component's
// matrix becomes M x Q (M the transform, Q the component's own), which re-expands into the
// contours transformed directly. A component whose arguments are point numbers keeps them and is
// turned about (0, 0), where the expansion places it. A product that F2Dot14 cannot hold (its
// encoded value outside -32,768..32,767, so 2.0 itself is refused) makes the editor offer to
// decompose the glyph instead; the transform itself may reach 2.0 (it is never stored).
//
// Undo: the tool sequence keeps a pending snapshot while its dialog is open; only a transform or
// stroke that was applied becomes an undo step and marks the outline modified.
#pragma once

#include <cstdint>

#include "model/outline.h"

// The values a transform or stroke dialog exchanges with its tool (filled by the tool, read and
// written by the dialog, read by the tool afterwards).
struct ttraninfo {
  bool apply;         // false unless OK succeeded
  std::int32_t tool;  // 12 rotate, 13 stretch, 14 skew, 18 stroke
  std::int32_t originx, originy;
  double value1;  // stretch x percentage, skew x angle, rotation angle, stroke width
  double value2;  // stretch y percentage, skew y angle
};
extern ttraninfo transformparams;
// The matrix of the last transform applied.
extern Ttrans lastmatrix;

// ---- The tool sequence ----

// The right button with a transform or stroke tool: selects everything when nothing is
// selected, asks the tool's dialog (through the editor host) about the centre `downpos`, and
// applies its values when the dialog was confirmed (the stroke of a composite glyph asks first
// whether to decompose it). The selection is cleared afterwards.
void transformtool(std::int32_t tool);
// The dialog's origin was typed: the centre marker moves there.
void movetransformcentre(std::int32_t x, std::int32_t y);

// ---- Operations ----

// Selects every contour and component of `outline` when nothing is selected (in `pointmode`);
// no current point then.
void selectallcontours();

// The transform of the selection of src into dst about the centre in params, returning its
// matrix. Rotate turns clockwise by value1 degrees; Stretch scales by value1 and value2 percent;
// Skew slants by the angles value1 and value2 (each first limited to -80..80, the limited value
// written back into params).
Ttrans rotateglyph(const Tnodes &src, Tnodes &dst, ttraninfo &params);
Ttrans scaleglyph(const Tnodes &src, Tnodes &dst, ttraninfo &params);
Ttrans skewglyph(const Tnodes &src, Tnodes &dst, ttraninfo &params);

// R = P x Q (rows by columns), in the order m0, m1, m2, m3 = [0][0], [0][1], [1][0], [1][1].
Ttrans matrixproduct(const Ttrans &p, const Ttrans &q);
// Clamps each entry into -2.0..2.0 (both accepted); true when any entry was outside.
bool clampmatrix(Ttrans &m);
// Every entry of m can be stored as an F2Dot14 word.
bool f2dot14matrix(const Ttrans &m);

// Component i (from 1) of rec transformed by m about the centre. False (nothing changed) when
// the transform, the product or the moved offset cannot be represented.
bool transformcomponent(Tnodes &rec, int i, const Ttrans &m, TPoint centre);

enum class Tcompositetransform {
  transformed,  // every selected component took the transform; the contours were expanded again
  decomposed,   // the user chose to decompose: the transformed contours are the glyph now
  cancelled,    // the user declined: the caller puts the glyph back as it was
};
// Transforms every selected component of rec (glyph number glyphnumber, stored form stored) and
// expands them again; the selection is then taken back from `before` (the record before the
// transform). A component that cannot take the transform asks whether to decompose the glyph.
Tcompositetransform transformcomposite(Tnodes &rec, Tempglyph &stored, std::int32_t glyphnumber,
                                       const Tnodes &before, const Ttrans &m, TPoint centre);

// Start-up state of this module (tests).
void resettransformstate();
