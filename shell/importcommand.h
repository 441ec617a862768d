// Glyph > Import vectors: adds the shapes of an SVG drawing to the glyph being edited.
//
// Asks for the file (the box opens in the folder of the last import, else the font's folder),
// reads it (scripts/svgimport.h: what is read, and how it is placed: the drawing's height spans
// the em, its bottom-left corner on the descender at x = 0) and appends what it paints as new
// contours: cubic and counter-clockwise in a cubic outline, made quadratic and clockwise (as
// TrueType winds filled areas) in a TrueType one, so that under the font's nonzero fill they
// add to the glyph's own contours. The new contours come in selected, as pasted ones do; a
// composite is decomposed first after the message paste shows. One undo step. A drawing whose
// shapes are under masks or clip paths, which are not applied, comes in with them whole and a
// message (caption "Attention") saying so.
//
// Nothing changes, and no undo step is taken, when the dialog is cancelled or nothing can be
// imported: a file that cannot be read, is not an SVG drawing, is damaged or hostile, holds no
// shapes or more than the glyph takes gives a message saying why.
#pragma once

#include <string>

// The command: asks for the file, then importvectorfile; true when contours were added.
bool importvectors();
// The steps after the dialog, for the file at path; true when contours were added.
bool importvectorfile(const std::string &path);
// Start-up state of this module (tests).
void resetimportcommandstate();
