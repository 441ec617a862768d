// The commands of the Glyph, Contour and Global menus and their tool buttons: new glyph,
// selection, clear, restore, decompose, delete glyphs from the end, to PostScript curves, glyph
// metrics, information, the contour commands (reverse, flips, delete contour or components) and
// the conversion of the whole font between cubic and quadratic curves.
//
// Each command does nothing without an open font. A command that changes the edit buffer asks
// its question first and takes its undo step after the answer (so No or Cancel leaves the
// history as it was), marks the glyph modified, then refreshes the Undo/Redo, Point and glyph
// items and repaints.
#pragma once

#include <string>

// ---- Glyph ----

// Appends an empty glyph and makes it current: loaded, its status shown, the undo history
// dropped. False, after fontfullmessage, when the font is full (nothing changed).
bool addcurrentglyph();

// Appends an empty glyph and makes it current; stops with fontfullmessage in a full font.
void newglyphcommand();
// Every contour and component selected / nothing selected.
void selectallcommand();
void selectnonecommand();
// "Erase all contours?": the glyph emptied.
void erasecommand();
// "Restore Glyph?": the glyph loaded again from the font, as one undo step.
void restorecommand();
// "Decompose composite glyph?": the components become plain contours (only for a composite).
void decomposecommand();
// Delete glyphs: the dialog's first glyph and everything after it leave the font, after a
// warning; composites referring to them become contours, their kerning pairs and codes go.
void deleteglyphscommand();
// The glyph uses cubic curves from now on.
void topostscriptcommand();
// Glyph metrics: fillglyphmetrics, the dialog, applyglyphmetrics.
void glyphmetricscommand();
// Glyph metrics after its dialog (gmetricsorig as found, gmetricswork as edited): nothing for a
// cancelled dialog (result word 2); otherwise one undo step, the metric lines as edited (a
// monospaced font keeps its common advance unless the user agrees to change it for the whole
// font) and the outline moved when its x minimum was changed.
void applyglyphmetrics();
// Fills gmetricsorig from the edit buffer (its bounds recomputed).
void fillglyphmetrics();
// Information: commits the glyph and shows glyphinfotext().
void glyphinfo();
// The information text of the current glyph (lines end with "\r\n").
std::string glyphinfotext();

// ---- Contour ----

// Each needs selected points; the contours with a selected point (in the current point mode).
void reversecommand();
// Mirrored about the centre of the first selected contour's bounds.
void flipcommand(bool horizontal);
// The selected contours deleted, or in a composite the selected components.
void deletecontourcommand();

// ---- Global ----

// Convert to TT curves (quadratic) / Convert to PS curves: the whole font after a warning.
void convertcommand(bool quadratic);

// The questions the commands ask.
extern const char *const deletequestion;
extern const char *const convertquestion;
extern const char *const monospacequestion;
