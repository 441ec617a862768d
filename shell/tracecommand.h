// Glyph > Trace graphic: traces a picture into the glyph being edited.
//
// Before the dialog opens, points closer than 3 units are merged in the selected contours (the
// clean-up a trace asks for). When the dialog appends a trace, that clean-up and the trace are
// one undo step, the glyph stops being a composite (its components' contours stay as its own),
// is marked modified and uses cubic curves, and the Select tool is chosen. When no trace is
// appended (Cancel, the close box, a trace that adds nothing), the glyph, its undo history and
// its modified mark stay exactly as they were.
#pragma once

void tracecommand();
