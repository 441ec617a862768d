#include "shell/glyphranges.h"

#include <algorithm>

#include "editor/currentglyph.h"
#include "editor/outlineops.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "fontfiles/gfsglyphs.h"
#include "fontfiles/progress.h"
#include "model/codemaps.h"
#include "model/encoding.h"
#include "model/messagebox.h"
#include "model/numbers.h"
#include "model/outlinebuild.h"
#include "model/tables.h"
#include "platform/ui/application.h"
#include "shell/actioncommands.h"
#include "shell/dialogs/exchange.h"
#include "shell/mapselection.h"
#include "shell/menustates.h"
#include "shell/progress.h"
#include "shell/working.h"

std::uint8_t mergetransfer = 0;
const char *const fontfullmessage = "The font holds 65535 glyphs: no glyph can be added.";

namespace {

// A record set aside during a step: the glyph being duplicated, or the glyph read from the
// external list (half a megabyte: allocated once).
Tnodes &keptrecord() {
  static auto *rec = new Tnodes();
  return *rec;
}

bool istransfer(std::int32_t op) { return op == batchtransfer || op == batchtransfermap; }

const char *captionof(std::int32_t op) {
  if (istransfer(op)) return "Transferrng . . .";
  if (op == batchtocubic || op == batchtoquadratic) return "Converting . . .";
  return "Running Action . . .";
}

// The range of the operation, ascending and inclusive: glyph numbers, or for the transfers
// entry numbers (from 0) of the external list.
struct Trange {
  std::int32_t first, last;
};

Trange rangeof(std::int32_t op) {
  switch (op) {
    case batchtocubic:
    case batchtoquadratic:
      return {1, numglyphs};
    case batchaction:
    case batchduplicate:
      // Only glyphs of the font: glyphs appended by the run itself are not run again.
      return {std::int32_t(actiondata.rangefrom) + 1,
              std::min<std::int32_t>(std::int32_t(actiondata.rangeto) + 1, numglyphs)};
    default:
      return {std::max(selstart - 1, 0), selend - 1};
  }
}

// The external list the map window shows, or nullptr.
const Tsglyphlist *shownlist() {
  const std::int32_t k = mapblock - 1;
  if (k < 1 || k > scripts.nglyphlists) return nullptr;
  return &scripts.glyphlists[std::uint32_t(k)];
}

// The entries of the shown list that can be transferred: those the list had when it was added
// and its file still has.
std::int32_t listentries() {
  const Tsglyphlist *list = shownlist();
  if (!list) return 0;
  std::uint16_t now = 0;
  if (!gfsentrycount(list->filename, now)) return 0;
  return std::min<std::int32_t>(list->count, now);
}

// Entry g of the shown list into the kept record; false when the list has no such entry (a row
// past its end, or a file since changed) or it cannot be read: a code left over from an earlier
// read must never map or replace anything.
bool readentry(std::int32_t g, std::int32_t entries) {
  const Tsglyphlist *list = shownlist();
  if (!list || g < 0 || g >= entries || g > 0xFFFF) return false;
  Tnodes &rec = keptrecord();
  clearnodes(rec);
  std::uint16_t code = 0;
  return loadgfsglyph(rec, code, list->filename, std::uint16_t(g)) == 0;
}

// A new glyph at the end of the font becomes current; false, with the message, when the font
// is full.
bool appendglyph() {
  if (addglyph()) return true;
  showmessagebox(fontfullmessage, "Error", mbOK | mbIconWarning);
  return false;
}

enum class Tstep { unchanged, changed, stop };

Tstep tocubic() {
  outline.modified = true;
  return Tstep::changed;
}

Tstep toquad() {
  if (!outline.pscurves || outline.ncomponents > 0) return Tstep::unchanged;
  // A glyph the quadratic form cannot hold stays cubic: a later .ttf save names it.
  if (!toquadratic(outline)) return Tstep::unchanged;
  updateoutline(outline);
  outline.modified = true;
  return Tstep::changed;
}

Tstep duplicate() {
  Tnodes &kept = keptrecord();
  copynodes(kept, outline);
  if (!appendglyph()) return Tstep::stop;
  copynodes(outline, kept);
  outline.modified = true;
  return Tstep::changed;
}

// The kept record appended as a new glyph, mapped to code when it is not 0.
Tstep appendkept(std::uint32_t code) {
  if (!appendglyph()) return Tstep::stop;
  if (code != 0) assignanycode(std::uint16_t(curglyph - 1), code);
  copynodes(outline, keptrecord());
  outline.modified = true;
  return Tstep::changed;
}

Tstep transfer(std::int32_t op, std::int32_t g, std::int32_t entries) {
  if (!readentry(g, entries)) return Tstep::unchanged;
  const std::uint32_t code = op == batchtransfermap ? lastgfscode() : 0;
  if (code == 0) return appendkept(0);
  const std::uint16_t target = glyphforanycode(code);
  if (target == 0) return appendkept(code);
  curglyph = std::int32_t(target) + 1;
  selectglyph(curglyph);
  const Tnodes &kept = keptrecord();
  if (mergetransfer == 1) {
    // The contours join the glyph's own; a composite keeps its expanded contours as plain ones,
    // or storing it would keep only its components and drop what was merged.
    if (outline.ncomponents > 0) keepcontoursonly(outline);
    pasteoutline(outline, kept);
    outline.pscurves = outline.pscurves || kept.pscurves;
  } else {
    copynodes(outline, kept);
  }
  outline.modified = true;
  return Tstep::changed;
}

Tstep step(std::int32_t op, std::int32_t g, std::int32_t entries) {
  switch (op) {
    case batchtocubic:
      return tocubic();
    case batchtoquadratic:
      return toquad();
    case batchduplicate:
      return duplicate();
    case batchtransfer:
    case batchtransfermap:
      return transfer(op, g, entries);
    default:
      return Tstep::unchanged;
  }
}

}  // namespace

void batchglyphs(std::int32_t operation, const std::string &statustext) {
  if (!fontopen) return;
  if (operation == batchaction) {
    // The action run has its own loop: a failing script ends it with the script's message and
    // undoes the failing glyph.
    const Trange r = rangeof(operation);
    if (r.first <= r.last)
      runactionrange(std::uint16_t(r.first), std::uint16_t(r.last), statustext);
    return;
  }
  // 1.
  commitglyph(curglyph);
  // 2.
  Working work(captionof(operation), statustext, 0);
  lastprogress = 0;
  // 3.
  const Trange r = rangeof(operation);
  const bool transfer = istransfer(operation);
  if (transfer || r.first != r.last) clearundo();
  const std::int32_t entries = transfer ? listentries() : 0;
  // 4.
  for (std::int32_t g = r.first; g <= r.last; ++g) {
    if (!transfer) {
      selectglyph(g);
      work.setposition(r.last <= r.first
                           ? 100
                           : int(roundhalfeven(double(g - r.first) * 100.0 / (r.last - r.first))));
      disablemenus();
      ui::application.processmessages();
      curglyph = g;
    }
    const Tstep done = step(operation, g, entries);
    if (done == Tstep::changed) commitglyph(curglyph);
    if (done == Tstep::stop || progresscancelled()) break;
  }
  // 5.
  work.finish();
  statusmessage(" ");
  selectglyph(curglyph);
  showglyphstatus(curglyph);
  invalidateview();
  updateglyphmenus();
}

void resetglyphrangestate() { mergetransfer = 0; }
