// The Glyph and Contour commands with the main window started: the menu items and tool buttons
// reach their commands only with a font open; delete glyphs trims kerning and code maps and turns
// referring composites into contours; flips turn about the first contour's centre; glyph metrics
// of a monospaced font; the information texts; new, clear, restore, decompose, select, reverse and
// delete contour with their undo steps; Find, Grid size and Preferences through their dialogs.
// Headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/outlineops.h"
#include "editor/toolstate.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "editor/viewsettings.h"
#include "glyphfixture.h"
#include "mainwindowfixture.h"
#include "model/codec.h"
#include "model/codemaps.h"
#include "model/kerning.h"
#include "model/messagebox.h"
#include "model/outlinebuild.h"
#include "model/tables.h"
#include "platform/ui/headless.h"
#include "shell/dialogs/dlg_delete.h"
#include "shell/dialogs/dlg_find.h"
#include "shell/dialogs/dlg_gmetrics.h"
#include "shell/dialogs/dlg_grid.h"
#include "shell/dialogs/dlg_info.h"
#include "shell/dialogs/dlg_preferences.h"
#include "shell/dialogs/exchange.h"
#include "shell/editcommands.h"
#include "shell/filecommands.h"
#include "shell/glyphcommands.h"
#include "shell/glyphranges.h"
#include "shell/menustates.h"
#include "shell/toolbox.h"
#include "shell/vornmain.h"

using ui::headless::messages;
using ui::headless::queueanswer;
using ui::headless::queuemodal;

namespace {

using Points = std::vector<std::pair<int, int>>;

Points pointsof(int c) {
  Points r;
  for (TPoint p : contourpoints(outline, c)) r.emplace_back(p.x, p.y);
  return r;
}

class GlyphCommands : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    std::filesystem::create_directories(tree.file("tmp"));
  }
  // A fixture font of the test data opened through File > Open (an open font closed unsaved).
  void openfixture(const std::string &name) {
    const std::string path = testdatadir() + "/fonts/" + name;
    ui::headless::queuefiledialog([path](ui::FileDialog &d) {
      d.filename = path;
      d.filterindex = 1;
      return true;
    });
    if (fontopen) queueanswer(idNo);
    opencommand();
    ASSERT_EQ(fontopen, 1) << name;
  }
  void menu(int id) { hwindow->menuitems[id]->click(); }
  // The contours become the selection, as a tool selects them (the menus follow).
  void select(std::initializer_list<int> contours) {
    for (int c : contours) nselected = std::uint16_t(nselected + selectcontour(outline, c));
    updatepointmenus();
  }
  void button(const char *name) { hwindow->hToolBar->findas<ui::ToolButton>(name)->click(); }
  void go(std::int32_t glyphid) {
    commitglyph(curglyph);
    curglyph = glyphid + 1;
    selectglyph(curglyph);
    clearundo();
  }
  // The caption of the next dialog, which its title bar closes.
  std::string nextdialog;
  void watchdialog() {
    queuemodal([this](ui::Form &f) { nextdialog = f.caption(); });
  }
};

// A small font: a square, a triangle, a composite of both, and an empty glyph.
class GlyphFixture : public GlyphCommands {
 protected:
  void SetUp() override {
    GlyphCommands::SetUp();
    startfont(8);
    storesimpleglyph(4, {{{-10, -7}, {5, -7}, {5, 2}, {-10, 2}},
                         {{100, 0}, {120, 0}, {120, 10}},
                         {{300, 300}, {310, 300}, {310, 310}}});
    storesimpleglyph(5, {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}});
    storesimpleglyph(6, {{{200, 0}, {250, 80}, {300, 0}}});
    storecompositeglyph(7, {{5}, {6, 10, 0}});
    openfont();
  }
};

}  // namespace

TEST_F(GlyphFixture, ItemsAndButtonsReachTheirCommandsOnlyWithAFont) {
  struct Case {
    const char *what;
    std::function<void()> act;
    const char *question;  // the message the command asks first (answered No or Cancel)
    const char *dialog;    // or the dialog it opens (closed by its title bar)
  };
  const Case cases[] = {
      {"Clear glyph", [this] { menu(miClearglyph); }, "Erase all contours?", nullptr},
      {"Erase button", [this] { button("ButtonErase"); }, "Erase all contours?", nullptr},
      {"Restore", [this] { menu(miRestore); }, "Restore Glyph?", nullptr},
      {"Decompose", [this] { menu(miDecomp); }, "Decompose composite glyph?", nullptr},
      {"Decompose button", [this] { button("ButtonDecompose"); }, "Decompose composite glyph?",
       nullptr},
      {"Delete glyphs", [this] { menu(miDeleteglyphs); }, nullptr, "Delete glyphs"},
      {"Information", [this] { menu(miInfo); }, nullptr, "Glyph information"},
      {"Information button", [this] { button("ButtonInfo"); }, nullptr, "Glyph information"},
      {"Grid size", [this] { menu(miGridsize); }, nullptr, "Grid"},
      {"Find", [this] { button("ButtonFind"); }, nullptr, "Find glyph"},
      {"Convert to TT", [this] { menu(miConverttt); }, convertquestion, nullptr},
      {"Convert to PS", [this] { menu(miConvertps); }, convertquestion, nullptr},
  };
  // Without a font nothing asks (an unexpected question or dialog would raise).
  setfontopen(false);
  enablemenus();
  for (const Case &c : cases) c.act();
  button("ButtonAdd");
  EXPECT_EQ(numglyphs, 8);
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(ui::headless::exceptions().empty());

  setfontopen(true);
  enablemenus();
  go(7);  // the composite, for Decompose
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t shown = messages().size();
    nextdialog.clear();
    if (c.question) queueanswer(std::string(c.question) == convertquestion ? idNo : idCancel);
    if (c.dialog) watchdialog();
    c.act();
    if (c.question) {
      ASSERT_EQ(messages().size(), shown + 1);
      EXPECT_EQ(messages().back().text, c.question);
    }
    if (c.dialog) {
      EXPECT_EQ(nextdialog, c.dialog);
    }
    EXPECT_EQ(undocount(), 0);  // answered No, Cancel or closed: nothing changed
    EXPECT_EQ(outline.ncomponents, 2);
  }
  EXPECT_EQ(fontformat, formattruetype);
  // Preferences opens without a font too.
  setfontopen(false);
  watchdialog();
  menu(miPref);
  EXPECT_EQ(nextdialog, "Preferences");
  EXPECT_TRUE(ui::headless::exceptions().empty());
}

TEST_F(GlyphCommands, DeleteGlyphsTrimsKerningAndCodesAndDecomposesReferringComposites) {
  usesourceencodingdata();
  struct Case {
    const char *from;  // typed into the dialog; nullptr: the dialog is cancelled
    int answer;
    std::uint16_t count;  // glyphs afterwards
  } cases[] = {{"6", idYes, 6}, {"6", idNo, 9}, {nullptr, 0, 9}, {"4", idYes, 4}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.from ? c.from : "cancelled");
    openfixture("gfs_full.ttf");
    go(7);
    beginedit();
    queuemodal([&](ui::Form &f) {
      auto &d = static_cast<Tform_delete &>(f);
      EXPECT_EQ(d.D_from->text(), "8");  // the current glyph number (at least 4)
      EXPECT_EQ(d.D_to->text(), "9");
      if (!c.from) return;
      d.D_from->widgettext(c.from);
      d.IDOk->click();
    });
    if (c.answer) queueanswer(c.answer);
    menu(miDeleteglyphs);
    EXPECT_EQ(numglyphs, c.count);
    if (c.count == 9) {
      EXPECT_EQ(curglyph, 8);
      EXPECT_EQ(undocount(), 1);
      continue;
    }
    ASSERT_EQ(messages().back().text, deletequestion);
    EXPECT_EQ(messages().back().caption, "Attention");
    // The last glyph left is current, its history gone.
    EXPECT_EQ(curglyph, c.count);
    EXPECT_EQ(undocount(), 0);
    EXPECT_EQ(paneltext(1), "Glyph #: " + std::to_string(c.count - 1) + "    TT");
    // No pair and no code names a deleted glyph.
    for (std::uint32_t i = 1; i <= nkernpairs; ++i) {
      Tkernpair p{};
      getkernpair(i, p);
      EXPECT_LT(p.left, c.count);
      EXPECT_LT(p.right, c.count);
    }
    EXPECT_EQ(nkernpairs, c.count == 6 ? 2 : 0);  // (A, B) and (B, A) stay with B
    EXPECT_EQ(glyphforanycode(0x1F600), 0);
    EXPECT_EQ(glyphforcode(0x41), 3);
    EXPECT_EQ(glyphforcode(0xC5), c.count == 6 ? 5 : 0);
    if (c.count == 6) {
      // Aring referred to ring (ID 8): it holds the contours of A and ring now.
      EXPECT_FALSE(iscompositeglyph(5));
      go(5);
      EXPECT_EQ(outline.ncomponents, 0);
      EXPECT_EQ(outline.ncontours, 4);
    }
  }
}

TEST_F(GlyphFixture, FlipsTurnSelectedContoursAboutTheFirstOnesCentre) {
  // The first contour's bounds run from -10 to 5 and from -7 to 2: both sums are -5, so the centre
  // is (-2, -2), halved toward zero.
  const Points c1{{-10, -7}, {5, -7}, {5, 2}, {-10, 2}}, c2{{100, 0}, {120, 0}, {120, 10}};
  const Points c3{{300, 300}, {310, 300}, {310, 310}};
  auto flipped = [](const Points &p, bool horizontal) {
    Points r;
    for (auto [x, y] : p) r.emplace_back(horizontal ? -4 - x : x, horizontal ? y : -4 - y);
    return r;
  };
  for (bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    go(4);
    curcontour = 1;
    curpoint = 1;
    select({1, 2});
    menu(horizontal ? miHflip : miVflip);
    EXPECT_EQ(pointsof(1), flipped(c1, horizontal));
    EXPECT_EQ(pointsof(2), flipped(c2, horizontal));
    EXPECT_EQ(pointsof(3), c3);  // not selected
    EXPECT_EQ(undocount(), 1);
    EXPECT_TRUE(outline.modified);
    EXPECT_EQ(curcontour, 0);
    editundo();
    EXPECT_EQ(pointsof(1), c1);
  }
  // Without a selection nothing happens.
  go(4);
  menu(miHflip);
  EXPECT_EQ(undocount(), 0);
  EXPECT_EQ(pointsof(1), c1);
  // Nor in a composite, whose expanded contours are not what is stored.
  go(7);
  const Points expanded = pointsof(1);
  select({1, 2});
  for (int item : {miHflip, miVflip, miReverse}) menu(item);
  EXPECT_EQ(undocount(), 0);
  EXPECT_EQ(pointsof(1), expanded);
}

TEST_F(GlyphFixture, AFlipPastTheCoordinateRangeIsRefusedAndChangesNothing) {
  // The first contour moved far out: the second turns about its centre, to twice the distance.
  struct Case {
    bool horizontal;
    std::int32_t shift;  // of the first contour along the flipped axis
    bool refused;
  };
  const Case cases[] = {
      {true, 32000, true}, {false, 32000, true}, {true, -32000, true}, {true, 16000, false}};
  for (const Case &k : cases) {
    SCOPED_TRACE(std::to_string(k.horizontal) + " " + std::to_string(k.shift));
    go(4);
    select({1});
    ASSERT_TRUE(moveselected(outline, k.horizontal ? k.shift : 0, k.horizontal ? 0 : k.shift));
    clearselection(outline);
    nselected = 0;
    select({1, 2});
    const Points c1 = pointsof(1), c2 = pointsof(2);
    const std::size_t shown = messages().size();
    menu(k.horizontal ? miHflip : miVflip);
    EXPECT_EQ(pointsof(1) == c1 && pointsof(2) == c2, k.refused);
    EXPECT_EQ(undocount(), k.refused ? 0 : 1);
    if (k.refused) {
      ASSERT_EQ(messages().size(), shown + 1);
      EXPECT_EQ(messages().back().text, outofrangemessage);
    }
    EXPECT_TRUE(outlinefits(outline));
    // The next case starts from the glyph as it was.
    if (!k.refused) editundo();
    clearselection(outline);
    nselected = 0;
    select({1});
    ASSERT_TRUE(moveselected(outline, k.horizontal ? -k.shift : 0, k.horizontal ? 0 : -k.shift));
  }
}

TEST_F(GlyphFixture, GlyphMetricsMoveTheOutlineAndKeepAMonospacedAdvanceUnlessAgreed) {
  struct Case {
    bool monospaced;
    std::int16_t xmin, advance;  // as edited (origin stays 0)
    std::uint16_t result;        // 2: cancelled
    int answer;                  // to the monospace question; 0: none asked
    std::int16_t advanceafter;
    std::int32_t firstx;         // x of the first point afterwards
  } cases[] = {
      {true, 0, 700, 0, idNo, 600, 0},    {true, 0, 700, 0, idYes, 700, 0},
      {false, 0, 700, 0, 0, 700, 0},      {true, 50, 600, 0, 0, 600, 50},
      {true, 50, 700, 2, 0, 600, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.xmin) + " " + std::to_string(c.advance) + " " +
                 std::to_string(c.answer));
    fontInfo.monospaced = c.monospaced;
    monoadvance = 600;
    go(5);
    fillglyphmetrics();
    EXPECT_EQ(gmetricsorig.xmin, 0);
    EXPECT_EQ(gmetricsorig.xmax, 100);
    EXPECT_EQ(gmetricsorig.rsb, 500);
    EXPECT_EQ(gmetricsorig.width, 600);
    EXPECT_EQ(gmetricsorig.result, 0);
    gmetricswork = gmetricsorig;
    gmetricswork.xmin = c.xmin;
    gmetricswork.advance = c.advance;
    gmetricswork.result = c.result;
    const std::size_t shown = messages().size();
    if (c.answer) queueanswer(c.answer);
    applyglyphmetrics();
    EXPECT_EQ(messages().size(), shown + (c.answer ? 1 : 0));
    if (c.answer) {
      EXPECT_EQ(messages().back().text, monospacequestion);
    }
    EXPECT_EQ(outline.advancex, c.advanceafter);
    EXPECT_EQ(outline.pt[1].x, c.firstx);
    EXPECT_EQ(undocount(), c.result == 2 ? 0 : 1);
    editundo();  // the font's advance as it was for the next case
  }
}

TEST_F(GlyphFixture, PointItemsAndGlyphMetricsReachTheGlyphViewsCommands) {
  // The dialogs open on the current point; Select contour selects without marking the glyph
  // modified; Delete removes the current point as one undo step.
  go(5);
  curcontour = 1;
  curpoint = 2;
  updatepointmenus();
  const struct {
    int item;
    const char *dialog;
  } dialogs[] = {{miProperties, "Point properties"}, {miMove, "Move points"}};
  for (const auto &d : dialogs) {
    SCOPED_TRACE(d.dialog);
    nextdialog.clear();
    watchdialog();
    menu(d.item);
    EXPECT_EQ(nextdialog, d.dialog);
  }
  menu(miSelectcontour);
  EXPECT_EQ(nselected, 5);
  EXPECT_FALSE(outline.modified);
  EXPECT_EQ(curpoint, 0);
  menu(miSelectnone);
  curcontour = 1;
  curpoint = 2;
  updatepointmenus();
  menu(miDelete);
  EXPECT_EQ(pointsof(1), (Points{{0, 0}, {100, 100}, {100, 0}}));
  EXPECT_EQ(undocount(), 1);

  // Glyph metrics: the dialog shows the glyph's values, and its result applies.
  go(5);
  queuemodal([](ui::Form &f) {
    auto &d = static_cast<Tform_gmetrics &>(f);
    EXPECT_EQ(d.D_GMrsb->text(), "500");
    d.D_GMxmin->setfocus();
    d.D_GMxmin->widgettext("30");
    d.IDOk->click();
  });
  menu(miGlyphmetrics);
  EXPECT_EQ(outline.pt[1].x, 30);
  EXPECT_EQ(outline.advancex, 630);
  EXPECT_EQ(undocount(), 1);
}

TEST_F(GlyphCommands, InformationTexts) {
  usesourceencodingdata();
  const std::string tail = "\r\n\r\nP1 (magenta): 0\r\nP2 (green): 500\r\nAdvance width: 500\r\n";
  struct Case {
    const char *font;
    std::uint16_t glyph;
    bool edited;  // a point moved first
    std::string text;
  } cases[] = {
      {"gfs_full.ttf", 3, false,
       "Glyph index: 3\r\nType: TrueType\r\nContours: 2\r\nTotal nodes: 7\r\n\r\n"
       "TrueType hinting: 3 bytes" +
           tail +
           "Left side bearing: 0\r\nRight side bearing: 0\r\nX minimum: 0\r\nX maximum: 500\r\n"
           "Y minimum: 0\r\nY maximum: 700\r\n\r\nMapping to unicode: \r\n"
           "0041   A  (Basic Latin)\r\n"},
      {"gfs_full.ttf", 3, true, "TrueType hinting: removed\r\n"},
      {"gfs_full.ttf", 5, false,
       "Glyph index: 5\r\nType: composite\r\nComponents: 2\r\n1. glyph index: 3\r\n"
       "2. glyph index: 8\r\n\r\nTrueType hinting: none" +
           tail +
           "Left side bearing: 0\r\nRight side bearing: 0\r\nX minimum: 0\r\nX maximum: 500\r\n"
           "Y minimum: 0\r\nY maximum: 900\r\n\r\nMapping to unicode: \r\n"
           "00C5   Aring  (Latin-1 Supplement)\r\n"},
      {"gfs_full.ttf", 6, false, "\r\n\r\nMapping: none\r\nPostScript name: A.alt\r\n"},
      // Saved without a name of its own, it is named by its glyph ID.
      {"gfs_full.ttf", 8, false, "\r\n\r\nMapping: none\r\nPostScript name: glyph8\r\n"},
      {"gfs_full.ttf", 0, false, "\r\n\r\nMapping: none\r\nPostScript name: .notdef\r\n"},
      {"gfs_full.ttf", 7, false, "\r\nMapping to unicode: \r\n1F600   smile  (Unicode plane 1)\r\n"},
      {"cff_cases.otf", 12, false,
       "Glyph index: 12\r\nType: PostScript\r\nContours: 1\r\nTotal nodes: 7\r\n\r\n"
       "PostScript hinting: hstemhm vstemhm \r\n\r\nP1 (magenta): 0\r\nP2 (green): 500\r\n"
       "Advance width: 500\r\nLeft side bearing: 0\r\nRight side bearing: 400\r\nX minimum: 0\r\n"
       "X maximum: 100\r\nY minimum: 0\r\nY maximum: 100\r\n\r\nMapping: none\r\n"
       "PostScript name: glyph12\r\n"},
      {"cff_cases.otf", 12, true, "PostScript hinting: removed\r\n"},
      {"cff_cases.otf", 14, false, "PostScript hinting: hstem \r\n"},
      {"cff_cases.otf", 8, false, "PostScript hinting: flex \r\n"},
      {"cff_cases.otf", 2, false, "PostScript hinting: none\r\n"},
  };
  ui::headless::setmessagehandler([](const ui::headless::Shownmessage &m) {
    return m.text == "Save before closing?" ? idNo : idOK;  // and the reader's "Not implemented"
  });
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.glyph) + (c.edited ? " edited" : ""));
    openfixture(c.font);
    go(c.glyph);
    if (c.edited) {
      beginedit();
      outline.pt[outline.cstart[1]].x += 1;
      outline.modified = true;
    }
    std::string shown;
    queuemodal([&](ui::Form &f) { shown = static_cast<Tform_info &>(f).D_info->text(); });
    menu(miInfo);
    EXPECT_EQ(shown, infotext);
    if (c.text.rfind("Glyph index", 0) == 0) {
      EXPECT_EQ(shown, c.text);
    } else {
      EXPECT_NE(shown.find(c.text), std::string::npos) << shown;
    }
  }
}

TEST_F(GlyphFixture, NewGlyphAppendsAnEmptyGlyphUnlessTheFontIsFull) {
  go(5);
  beginedit();
  menu(miNewglyph);
  EXPECT_EQ(numglyphs, 9);
  EXPECT_EQ(curglyph, 9);
  EXPECT_EQ(outline.ncontours, 0);
  EXPECT_EQ(undocount(), 0);
  EXPECT_EQ(anycodeforglyph(8), 0u);
  EXPECT_EQ(paneltext(1).substr(0, 11), "Glyph #: 8 ");

  numglyphs = maxglyphs;  // as a full font counts
  queueanswer(idOK);
  menu(miNewglyph);
  EXPECT_EQ(numglyphs, maxglyphs);
  EXPECT_EQ(curglyph, 9);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, fontfullmessage);
  numglyphs = 9;
}

TEST_F(GlyphFixture, ClearRestoreAndDecomposeAreUndoSteps) {
  go(4);
  queueanswer(idCancel);
  menu(miClearglyph);
  EXPECT_EQ(outline.ncontours, 3);
  queueanswer(idOK);
  menu(miClearglyph);
  EXPECT_EQ(outline.ncontours, 0);
  EXPECT_TRUE(outline.modified);
  EXPECT_EQ(undocount(), 1);
  // Restore loads the stored glyph again, itself an undo step.
  queueanswer(idOK);
  menu(miRestore);
  EXPECT_EQ(outline.ncontours, 3);
  EXPECT_EQ(undocount(), 2);
  editundo();
  EXPECT_EQ(outline.ncontours, 0);

  // Decompose: the composite's contours become its own.
  go(7);
  EXPECT_TRUE(menustate[miDecomp].enabled);
  queueanswer(idOK);
  menu(miDecomp);
  EXPECT_EQ(outline.ncomponents, 0);
  EXPECT_EQ(outline.ncontours, 2);
  EXPECT_EQ(outline.cword[1], 0);
  EXPECT_FALSE(menustate[miDecomp].enabled);
  EXPECT_EQ(paneltext(1), "Glyph #: 7    TT");
  commitglyph(curglyph);
  EXPECT_FALSE(iscompositeglyph(7));
  editundo();
  EXPECT_EQ(outline.ncomponents, 2);
  // A plain glyph: nothing asked.
  go(5);
  decomposecommand();
  EXPECT_EQ(messages().size(), 4u);
}

TEST_F(GlyphFixture, SelectReverseAndDeleteContours) {
  go(4);
  menu(miSelectall);
  EXPECT_EQ(nselected, 5 + 4 + 4);  // every point, closing points included
  EXPECT_TRUE(menustate[miDeletecontour].enabled);
  menu(miSelectnone);
  EXPECT_EQ(nselected, 0);
  EXPECT_FALSE(anyselected(outline, selpointsandctrl));

  // Reverse: only the selected contour turns round.
  const std::int64_t a1 = contourarea2(outline, 1), a2 = contourarea2(outline, 2);
  select({2});
  menu(miReverse);
  EXPECT_EQ(contourarea2(outline, 1), a1);
  EXPECT_EQ(contourarea2(outline, 2), -a2);
  EXPECT_EQ(undocount(), 1);
  editundo();

  // Delete contour: the selected contours go.
  go(4);
  select({1, 3});
  menu(miDeletecontour);
  ASSERT_EQ(outline.ncontours, 1);
  EXPECT_EQ(pointsof(1), (Points{{100, 0}, {120, 0}, {120, 10}}));
  EXPECT_EQ(nselected, 0);

  // In a composite only the selected components go.
  go(7);
  select({2});
  markcomponents(outline);
  menu(miDeletecontour);
  ASSERT_EQ(outline.ncomponents, 1);
  EXPECT_EQ(outline.comp[1].glyph.get(), 5);
  EXPECT_EQ(outline.ncontours, 1);
  EXPECT_EQ(pointsof(1), (Points{{0, 0}, {0, 100}, {100, 100}, {100, 0}}));
}

TEST_F(GlyphFixture, ToPostScriptCurves) {
  go(5);
  ASSERT_FALSE(outline.pscurves);
  EXPECT_TRUE(menustate[miTopostscript].enabled);
  curtool = toolpen;
  menu(miTopostscript);
  EXPECT_EQ(curtool, toolselect);
  EXPECT_TRUE(outline.pscurves);
  EXPECT_TRUE(outline.modified);
  EXPECT_EQ(pointmode, 1);
  EXPECT_FALSE(menustate[miTopostscript].enabled);
  EXPECT_EQ(undocount(), 1);
  commitglyph(curglyph);
  EXPECT_EQ(glyphrecordbytes(5)[0], char(recordcubic));
}

TEST_F(GlyphFixture, FindGridSizeAndPreferencesThroughTheirDialogs) {
  // Find: glyph index 6.
  findkind = 1;
  queuemodal([](ui::Form &f) {
    auto &d = static_cast<Tform_find &>(f);
    d.d_add->widgettext("6");
    d.IDOk->click();
  });
  int key = 'F';
  hwindow->FormKeyDown(*hwindow, key, ui::ssCtrl);
  EXPECT_EQ(curglyph, 7);

  // Grid size: the size OK leaves is taken, Cancel leaves it.
  for (const char *text : {"250", ""}) {
    queuemodal([text](ui::Form &f) {
      auto &d = static_cast<Tform_grid &>(f);
      EXPECT_EQ(d.D_grid->text(), "100");
      if (!*text) return d.IDCancel->click();
      d.D_grid->widgettext(text);
      d.IDOk->click();
    });
    gridspacing = 100;
    menu(miGridsize);
    EXPECT_EQ(gridspacing, *text ? 250 : 100);
  }

  // Preferences: rulers switched off lay the glyph view out without them; the palette takes
  // the orientation chosen.
  ASSERT_EQ(rulersize, 20);
  for (bool horizontal : {true, false}) {
    queuemodal([horizontal](ui::Form &f) {
      auto &d = static_cast<Tform_preferences &>(f);
      d.d_rulers->widgetchecked(false);
      d.d_enhoriz->widgetchecked(horizontal);
      d.IDOk->click();
    });
    menu(miPref);
    EXPECT_EQ(showrulers, 0);
    EXPECT_EQ(rulersize, 0);
    EXPECT_EQ(htoolbox->width() > htoolbox->height(), horizontal);
  }
}
