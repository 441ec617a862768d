// The Font menu's dialog commands: Names, Description, Metrics, Gasp hinting, Font Options,
// OpenType features and Rename font. Each does nothing without an open font, runs its dialog
// between the busy and normal cursors, and then refreshes what the dialog may have changed.
#pragma once

void fontnames();        // then the window caption (the full name) and the glyph view
void fontdescription();
void fontmetrics();      // then the glyph view
void fontgasp();         // then the glyph view
void fontoptions();
void fontopentype();
// Asks before it renames: the old names cannot be had back.
void fontrename();

// The question Rename font asks before it rewrites the names.
extern const char *const renamequestion;
