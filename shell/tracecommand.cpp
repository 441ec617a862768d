#include "shell/tracecommand.h"

#include <cstdint>

#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/paint.h"
#include "editor/stroke.h"
#include "editor/toolstate.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "model/outline.h"
#include "model/tables.h"
#include "shell/dialogs/dlg_tracer.h"
#include "shell/editcommands.h"
#include "shell/menustates.h"

void tracecommand() {
  if (!fontopen) return;
  // A pending snapshot: it becomes the undo step only when a trace goes in.
  begindrag();
  mergenearselected(outline, pointmode);
  const std::int16_t advance = outline.advancex;
  bool applied = false;
  busycursor();
  try {
    applied = opentracer(fontInfo.sxHeight, fontInfo.sCapHeight, fontInfo.unitsperem);
  } catch (...) {
    normalcursor();
    copynodes(outline, pendingoutline);
    canceldragsnapshot();
    throw;
  }
  normalcursor();
  if (!applied) {
    // The clean-up goes too: the glyph is as it was before the command.
    copynodes(outline, pendingoutline);
    curcontour = pendingcontour;
    curpoint = pendingpoint;
    canceldragsnapshot();
    repaintview();
    return;
  }
  commitdrag();
  if (fontInfo.monospaced) outline.advancex = advance;
  dragmode = dmidle;
  // The components' contours stay as the glyph's own.
  keepcontoursonly(outline);
  outline.modified = true;
  curtool = toolselect;
  showtoolname();
  refreshafteredit();
}
