// Glyph > Import vectors with the main window started: the menu item asks for a drawing (the
// box in the folder of the last import, else the font's) and appends its shapes, selected, as
// one undo step (quadratic and clockwise in a TrueType outline, cubic and counter-clockwise in a
// cubic one, a composite decomposed after the usual message; a masked drawing with words that
// its mask is not applied); a cancelled dialog, a refused
// drawing and a glyph without room change nothing and leave no undo step. Headless.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "editor/currentglyph.h"
#include "editor/outlineops.h"
#include "editor/undo.h"
#include "glyphfixture.h"
#include "mainwindowfixture.h"
#include "model/messagebox.h"
#include "model/outlinebuild.h"
#include "model/tables.h"
#include "platform/ui/headless.h"
#include "shell/editcommands.h"
#include "shell/filecommands.h"
#include "shell/menustates.h"
#include "shell/vornmain.h"

using ui::headless::messages;

namespace {

// A circle and a square, the drawing 1000 high: on an em of 1000 with the descender at -200 the
// circle's centre lands on (500, 300).
const char *const drawing = R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1000 1000">
  <g transform="translate(500 500)"><circle r="250"/></g>
  <rect x="0" y="900" width="100" height="100"/>
</svg>)~";

class ImportVectors : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    startfont(6);
    fontInfo.descender = -200;
    storesimpleglyph(3, {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}});
    storesimpleglyph(4, {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}}, true);
    storecompositeglyph(5, {{3}});
    openfont();
    tree.write("drawing.svg", drawing);
  }
  void go(std::int32_t glyphid) {
    commitglyph(curglyph);
    curglyph = glyphid + 1;
    selectglyph(curglyph);
    clearundo();
  }
  // Glyph > Import vectors with the file chosen (empty: the dialog is cancelled).
  void import(const std::string &file) {
    const std::string path = file.empty() ? "" : tree.file(file);
    ui::headless::queuefiledialog([path](ui::FileDialog &d) {
      d.filename = path;
      return !path.empty();
    });
    hwindow->menuitems[miImport]->click();
  }
  // The glyph is exactly as the stored one: contours, points and no changes.
  void expectunchanged(int contours) {
    EXPECT_EQ(outline.ncontours, contours);
    EXPECT_FALSE(outline.modified);
    EXPECT_EQ(undocount(), 0);
  }
};

TEST_F(ImportVectors, AddsTheShapesSelectedAsOneUndoStep) {
  go(3);
  EXPECT_TRUE(hwindow->menuitems[miImport]->shortcut() == (ui::Shortcut{'J', ui::ssCtrl}));
  EXPECT_EQ(hwindow->menuitems[miImport]->caption(), "Import vectors…");
  import("drawing.svg");
  const ui::FileDialog &asked = ui::headless::filedialogs().back();
  EXPECT_EQ(asked.title, "Import vectors");
  EXPECT_NE(asked.filter.find("*.svg"), std::string::npos);
  EXPECT_TRUE(messages().empty());
  ASSERT_EQ(outline.ncontours, 3);
  EXPECT_TRUE(outline.modified);
  EXPECT_EQ(undocount(), 1);
  // The stored square stays first and unselected; the new contours are selected.
  EXPECT_FALSE(contourselected(outline, 1, selpoints));
  EXPECT_TRUE(contourselected(outline, 2, selpoints));
  EXPECT_TRUE(contourselected(outline, 3, selpoints));
  EXPECT_EQ(nselected, outline.ccount[2] + outline.ccount[3]);

  // A TrueType outline takes them quadratic: on-curve points on the circle, control points
  // between them.
  EXPECT_FALSE(outline.pscurves);
  int off = 0;
  for (const Tttpoint &p : ttpoints(outline, 2)) {
    const double r = std::hypot(p.x - 500, p.y - 300);
    if (p.on) {
      EXPECT_NEAR(r, 250, 1.5) << p.x << ", " << p.y;
    } else {
      // A control point lies outside the circle, within the square around it.
      ++off;
      EXPECT_GE(r, 249);
      EXPECT_LE(r, 250 * std::sqrt(2.0) + 1) << p.x << ", " << p.y;
    }
  }
  EXPECT_GE(off, 4);
  // Filled areas run clockwise in a TrueType glyph, as its own square does.
  double area = 0;
  const std::vector<Tttpoint> ring = ttpoints(outline, 2);
  for (std::size_t k = 0; k < ring.size(); ++k) {
    const Tttpoint &a = ring[k], &b = ring[(k + 1) % ring.size()];
    area += double(a.x) * b.y - double(b.x) * a.y;
  }
  EXPECT_LT(area, 0);
  // The view draws a quadratic contour by the handles its control points give: they agree.
  static Tnodes rebuilt;
  copynodes(rebuilt, outline);
  updatecontour(rebuilt, 2);
  for (int i = outline.cstart[2]; i < outline.cstart[2] + outline.ccount[2]; ++i) {
    EXPECT_TRUE(samepoint(outline.pt2[i], rebuilt.pt2[i])) << "out-handle of slot " << i;
    EXPECT_TRUE(samepoint(outline.pt3[i], rebuilt.pt3[i])) << "in-handle of slot " << i;
  }
  // The square at the drawing's bottom-left corner sits on the descender at x = 0.
  const Trect b = contourbounds(outline, 3);
  EXPECT_EQ(b.xmin, 0);
  EXPECT_EQ(b.ymin, -200);
  EXPECT_EQ(b.xmax, 100);
  EXPECT_EQ(b.ymax, -100);

  editundo();
  EXPECT_EQ(outline.ncontours, 1);
}

TEST_F(ImportVectors, ACubicOutlineKeepsTheCurvesCubic) {
  go(4);
  ASSERT_TRUE(outline.pscurves);
  import("drawing.svg");
  ASSERT_EQ(outline.ncontours, 3);
  EXPECT_TRUE(outline.pscurves);
  // The circle: four quarters and the closing point, each node with its handles, running
  // counter-clockwise.
  EXPECT_EQ(outline.ccount[2], 5);
  const int first = outline.cstart[2];
  EXPECT_TRUE(samepoint(outline.pt[first], TPoint{750, 300}));
  EXPECT_TRUE(samepoint(outline.pt2[first], TPoint{0, 138}));
}

TEST_F(ImportVectors, TheFileBoxOpensWhereTheLastDrawingWasElseInTheFontsFolder) {
  go(3);
  tree.write("drawings/other.svg", drawing);
  tree.write("fonts/font.ttf", "");
  setfontpath(tree.file("fonts/font.ttf"));
  import("drawings/other.svg");
  EXPECT_EQ(ui::headless::filedialogs().back().initialdir, tree.file("fonts"));
  go(3);
  import("drawing.svg");
  EXPECT_EQ(ui::headless::filedialogs().back().initialdir, tree.file("drawings"));
  // A cancelled box keeps the folder.
  import("");
  EXPECT_EQ(ui::headless::filedialogs().back().initialdir,
            std::filesystem::path(tree.file("drawing.svg")).parent_path().string());
}

TEST_F(ImportVectors, ACompositeIsDecomposedFirst) {
  go(5);
  ASSERT_GT(outline.ncomponents, 0);
  ui::headless::queueanswer(idOK);
  import("drawing.svg");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "Glyph will be decomposed first");
  EXPECT_EQ(outline.ncomponents, 0);
  EXPECT_EQ(outline.ncontours, 3);
  EXPECT_EQ(outline.cword[1], 0);
  EXPECT_EQ(undocount(), 1);
}

TEST_F(ImportVectors, AMaskedDrawingComesInWholeAndSaysSo) {
  // The mask is not applied: the square comes in whole, and the words come after it did.
  tree.write("masked.svg",
             "<svg viewBox='0 0 24 24'><mask id='m'><path fill='#fff' d='M4 4h16v16H4z'/></mask>"
             "<path d='M0 0h24v24H0z' mask='url(#m)'/></svg>");
  go(3);
  ui::headless::queueanswer(idOK);
  import("masked.svg");
  EXPECT_EQ(outline.ncontours, 2);
  EXPECT_EQ(undocount(), 1);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].caption, "Attention");
  EXPECT_EQ(messages()[0].text,
            "The drawing's masks are not applied: 1 shape under a mask came in whole, unmasked "
            "and unclipped.");
}

TEST_F(ImportVectors, NothingImportedChangesNothing) {
  tree.write("empty.svg", "");
  tree.write("broken.svg", "<svg viewBox='0 0 9 9'><path d='M0 0 L5 5'");
  tree.write("noshapes.svg", "<svg viewBox='0 0 9 9'><defs><circle r='3'/></defs></svg>");
  tree.write("invisible.svg", "<svg viewBox='0 0 9 9'><path d='M0 0h9v9H0z' fill='none'/></svg>");
  tree.write("outside.svg", "<svg viewBox='0 0 9 9'><path d='M0 0 L5000 5 L0 5'/></svg>");
  struct Case {
    const char *file, *says;
  } cases[] = {
      {"", nullptr},
      {"missing.svg", "Unable to read the file."},
      {"empty.svg", "The file is empty."},
      {"broken.svg", "not a readable SVG drawing"},
      {"noshapes.svg", "no shapes"},
      {"invisible.svg", "paints nothing"},
      {"outside.svg", "beyond"},
  };
  ui::headless::setmessagehandler([](const ui::headless::Shownmessage &) { return idOK; });
  for (const Case &c : cases) {
    go(3);
    const std::size_t shown = messages().size();
    import(c.file);
    expectunchanged(1);
    if (!c.says) {
      EXPECT_EQ(messages().size(), shown);
      continue;
    }
    ASSERT_EQ(messages().size(), shown + 1) << c.file;
    EXPECT_EQ(messages().back().caption, "Error");
    EXPECT_NE(messages().back().text.find(c.says), std::string::npos) << messages().back().text;
  }
  // A glyph without room for the drawing: the message, and the glyph as it was.
  go(3);
  while (roomfor(outline, 3, 1)) addpoint(outline, 1, 0, 0, {}, {});
  outline.modified = false;
  const int points = outline.ccount[1];
  import("drawing.svg");
  expectunchanged(1);
  EXPECT_EQ(outline.ccount[1], points);
  EXPECT_NE(messages().back().text.find("more points"), std::string::npos);
}

}  // namespace
