// The Font menu's dialog commands: Names, Description, Metrics, Gasp hinting, Font Options,
// OpenType features, Composite wizard and Rename font. Each does nothing without an open font, runs its dialog
// between the busy and normal cursors, and then refreshes what the dialog may have changed.
#pragma once

void fontnames();        // then the window caption (the full name) and the glyph view
void fontdescription();
void fontmetrics();      // then the glyph view
void fontgasp();         // then the glyph view
void fontoptions();
void fontopentype();
// Composite wizard: the set chosen in the wizard dialog is built (the edit buffer committed
// first, so the marks are placed against the glyphs as edited), then the report shows.
void fontcompositewizard();
// Asks before it renames: the old names cannot be had back.
void fontrename();

// The question Rename font asks before it rewrites the names.
extern const char *const renamequestion;
