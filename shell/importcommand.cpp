#include "shell/importcommand.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "editor/currentglyph.h"
#include "editor/outlineops.h"
#include "editor/toolstate.h"
#include "editor/undo.h"
#include "model/messagebox.h"
#include "model/outline.h"
#include "model/outlinebuild.h"
#include "model/tables.h"
#include "scripts/svgimport.h"
#include "shell/editcommands.h"
#include "shell/filecommands.h"
#include "shell/menustates.h"

namespace {

ui::FileDialog importdialog(ui::FileDialog::Mode::open);
std::string lastimportfolder;  // where the last drawing was chosen

const char *const svgfilter = "SVG drawings (*.svg)|*.svg|All files (*.*)|*.*";

// The imported contours before they join the glyph (a record is too large for the stack).
Tnodes &importrecord() {
  static std::unique_ptr<Tnodes> rec(new Tnodes());
  return *rec;
}

void failed(const std::string &why) { showmessagebox(why, "Error", mbOK | mbIconWarning); }

}  // namespace

bool importvectorfile(const std::string &path) {
  // The font's descender as the opener reads it: below the baseline whatever its sign.
  const std::int32_t descender = -std::abs(std::int32_t(fontInfo.descender));
  const Tsvgresult r = readsvgfile(path, fontInfo.unitsperem, descender);
  if (r.status != Tsvgstatus::imported) {
    failed(r.message);
    return false;
  }
  Tnodes &rec = importrecord();
  clearnodes(rec);
  rec.pscurves = true;
  // A TrueType outline takes new contours as quadratic ones, their filled areas clockwise as
  // TrueType glyphs wind them (a cubic outline's run counter-clockwise as read).
  if (!svgtooutline(r.contours, rec, !outline.pscurves) || rec.ncontours == 0 ||
      (!outline.pscurves && !toquadratic(rec))) {
    failed(rec.ncontours == 0 ? svgnoshapesmessage : svgtoomanymessage);
    return false;
  }
  // The handles the view draws a quadratic contour by follow from its control points.
  updateoutline(rec);
  // Room in the glyph is asked before anything changes: a refusal leaves no undo step.
  int points = 0;
  for (int c = 1; c <= contourcount(rec); ++c) points += rec.ccount[c];
  if (!roomfor(outline, points, rec.ncontours)) {
    failed(svgtoomanymessage);
    return false;
  }
  if (outline.ncomponents > 0) showmessagebox("Glyph will be decomposed first", "Decompose", mbOK);
  beginedit();
  if (outline.ncomponents > 0) keepcontoursonly(outline);
  // The new contours become the selection, as pasted ones do.
  pastecontours(rec);
  outline.modified = true;
  nocurrent();
  refreshafteredit();
  // What the drawing holds that did not come in as drawn (masks, clip paths) is told, after the
  // contours are in: the user sees what they are told about.
  if (!r.notice.empty()) showmessagebox(r.notice, "Attention", mbOK | mbIconWarning);
  return true;
}

bool importvectors() {
  if (!fontopen) return false;
  importdialog.title = "Import vectors";
  importdialog.filter = svgfilter;
  importdialog.filename.clear();
  importdialog.initialdir = companionfolder(lastimportfolder);
  importdialog.filemustexist = true;
  importdialog.hidereadonly = true;
  if (!askforfile(importdialog) || importdialog.filename.empty()) return false;
  lastimportfolder = std::filesystem::path(importdialog.filename).parent_path().string();
  bool added = false;
  withbusycursor([&added] { added = importvectorfile(importdialog.filename); });
  return added;
}

void resetimportcommandstate() {
  importdialog = ui::FileDialog(ui::FileDialog::Mode::open);
  lastimportfolder.clear();
}
