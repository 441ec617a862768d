// Run Action, the action keys, Edit Actions, New Action and Action shortcuts on the headless
// widget set, with scripts in the test's own actions folder: a run on the current glyph and its
// undo, a failing run, a range that fails part-way and leaves the font as it was, all glyphs,
// the range checks and remembered choices of the Run Action dialog, the keys, and the files the
// dialogs manage.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "editor/currentglyph.h"
#include "editor/undo.h"
#include "glyphfixture.h"
#include "mainwindowfixture.h"
#include "model/codec.h"
#include "model/messagebox.h"
#include "model/tables.h"
#include "outlinefixture.h"
#include "platform/ui/headless.h"
#include "scripts/actions.h"
#include "shell/actioncommands.h"
#include "shell/dialogs/dlg_action.h"
#include "shell/dialogs/dlg_akeys.h"
#include "shell/dialogs/dlg_newaction.h"
#include "shell/dialogs/dlg_run.h"
#include "shell/dialogs/exchange.h"
#include "shell/editcommands.h"
#include "shell/folders.h"
#include "shell/keyboard.h"
#include "shell/mapselection.h"
#include "shell/settings.h"
#include "shell/vornmain.h"

using ui::headless::messages;
using ui::headless::queueanswer;
using ui::headless::queuemodal;

namespace {

constexpr int glyphs = 8;

class ActionCommands : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    startfont(glyphs);
    // Glyph ID i: a square whose left side stands at x = 10 i.
    for (int i = 0; i < glyphs; ++i) {
      const int x = 10 * i;
      storesimpleglyph(std::uint16_t(i), {{{x, 0}, {x, 100}, {x + 100, 100}, {x + 100, 0}}});
    }
    openfont();
    std::filesystem::create_directories(actions());
  }
  void TearDown() override {
    EXPECT_TRUE(ui::headless::exceptions().empty())
        << (ui::headless::exceptions().empty() ? "" : ui::headless::exceptions()[0]);
    MainWindowFixture::TearDown();
  }
  std::string actions() const { return settingsfolder + "/actions"; }
  void script(const std::string &name, const std::string &text) {
    tree.write(actions().substr(tree.path().size() + 1) + "/" + name + ".atn", text);
  }
  std::string file(const std::string &name) {
    return tree.read(actions().substr(tree.path().size() + 1) + "/" + name + ".atn");
  }
  bool exists(const std::string &name) {
    return std::filesystem::exists(actions() + "/" + name + ".atn");
  }
  // Runs Run Action with the dialog answered by the script.
  void runaction(std::function<void(TForm_run &)> answer) {
    queuemodal([answer](ui::Form &f) { answer(static_cast<TForm_run &>(f)); });
    runactioncommand();
  }
  static void choose(TForm_run &d, const std::string &action) {
    d.d_Aactions->widgetitemindex(d.d_Aactions->indexof(action));
  }
  // The left x of glyph ID id as stored.
  std::int32_t storedx(std::uint16_t id) {
    auto rec = std::make_unique<Tnodes>();
    auto stored = std::make_unique<Tempglyph>();
    EXPECT_TRUE(loadglyph(*rec, *stored, id, true));
    return outlinebounds(*rec).left;
  }
};

}  // namespace

TEST_F(ActionCommands, RunOnTheCurrentGlyphIsOneUndoStep) {
  script("grow", "MOVE 5 0\nCOPY");
  script("other", "MOVE 1 0");
  actiondata.mode = 0;
  runaction([](TForm_run &d) {
    choose(d, "grow");
    d.IDOk->click();
  });
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(outline.bounds.left, 5);
  EXPECT_EQ(clipkind, clipcontours);
  EXPECT_EQ(lastaction, "grow");
  EXPECT_EQ(actiondecomp, 0);
  EXPECT_EQ(undocount(), 1);
  editundo();
  EXPECT_EQ(outlinebounds(outline).left, 0);
  // The menu item and the tool button run the same command; the dialog selects the last action.
  std::string shown;
  queuemodal([&shown](ui::Form &f) {
    auto &d = static_cast<TForm_run &>(f);
    shown = d.d_Aactions->text();
    EXPECT_TRUE(d.d_Rcurrent->checked());
    EXPECT_FALSE(d.D_from->enabled());
    d.IDOk->click();
  });
  item("hmRun_4304")->click();
  EXPECT_EQ(shown, "grow");
  EXPECT_EQ(outline.bounds.left, 5);
}

TEST_F(ActionCommands, AFailingRunIsShownAndUndone) {
  script("bad", "MOVE 5 0\nCLEAR\nBAD");
  actiondata.mode = 0;
  runaction([](TForm_run &d) {
    choose(d, "bad");
    queueanswer(idOK);
    d.IDOk->click();
  });
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(
      messages()[0].text,
      "Unknown command: BAD on line #3 of bad\r\nThe action was undone: nothing was changed.");
  EXPECT_EQ(messages()[0].caption, "Error");
  EXPECT_EQ(messages()[0].flags, mbOK | mbIconWarning);
  EXPECT_EQ(outline.ncontours, 1);
  EXPECT_EQ(outlinebounds(outline).left, 0);
  EXPECT_EQ(undocount(), 0);
}

namespace {

// Everything of the font a run can change: each glyph's record, directory entry and metrics,
// and the common advance.
struct Tfontstate {
  std::vector<std::vector<std::uint8_t>> records;
  std::vector<std::string> entries, metrics;
  std::uint16_t monoadvance = 0;
  bool operator==(const Tfontstate &) const = default;
};

Tfontstate fontstate() {
  Tfontstate f;
  for (std::uint32_t id = 0; id < numglyphs; ++id) {
    f.records.emplace_back();
    readrecord(id + 1, f.records.back());
    const Tglyphdata &e = glyphentry(id);
    f.entries.emplace_back(reinterpret_cast<const char *>(&e), sizeof e);
    f.metrics.emplace_back(reinterpret_cast<const char *>(&hmtx.hmetrics[id]),
                           sizeof(TlongHorMetric));
  }
  f.monoadvance = monoadvance;
  return f;
}

}  // namespace

TEST_F(ActionCommands, ARangeThatStopsLeavesTheFontAsItWas) {
  // Each glyph is moved by 100 / its left side and widened, and copied to the clipboard; glyph
  // ID 6 starts at 0, so the division fails there after glyphs 3 to 5 were stored. Glyph ID 7
  // is a composite of glyph 4, which the run has changed by then.
  storesimpleglyph(6, {{{0, 0}, {0, 10}, {10, 10}}});
  storecompositeglyph(7, {{4, 5, 5}});
  script("divide", "COPY\nSET P2 [p2+7]\nMOVE [100/xmin] 0");
  clipkind = clipempty;
  const Tfontstate before = fontstate();
  for (const bool monospaced : {false, true}) {
    SCOPED_TRACE(monospaced);
    fontInfo.monospaced = monospaced ? -1 : 0;
    actiondata.mode = 2;
    const std::size_t shown = messages().size();
    runaction([](TForm_run &d) {
      choose(d, "divide");
      d.d_Rrange->click();
      d.D_from->widgettext("3");
      d.D_to->widgettext("7");
      queueanswer(idYes);
      queueanswer(idOK);
      d.IDOk->click();
    });
    ASSERT_EQ(messages().size(), shown + 2);
    EXPECT_EQ(messages().back().text,
              "Invalid MOVE parameters: line #3 of divide\r\nThe action was undone: nothing was "
              "changed.");
    EXPECT_TRUE(fontstate() == before);
    EXPECT_EQ(clipkind, clipempty);
    EXPECT_EQ(curglyph, 7);  // the failing glyph, as stored
    EXPECT_EQ(outlinebounds(outline).left, 0);
    EXPECT_TRUE(hwindow->enabled());
  }
  // The same range without the failing glyph changes them all.
  runaction([](TForm_run &d) {
    d.D_from->widgettext("3");
    d.D_to->widgettext("5");
    queueanswer(idYes);
    d.IDOk->click();
  });
  EXPECT_EQ(storedx(3), 30 + 3);
  EXPECT_EQ(storedx(4), 40 + 2);  // 2.5 to the even 2
  EXPECT_EQ(storedx(5), 50 + 2);
  EXPECT_EQ(clipkind, clipcontours);
}

TEST_F(ActionCommands, AllGlyphs) {
  script("wider", "SET P2 [p2+1]\nCOPY");
  actiondata.mode = 1;
  // Declined: nothing runs.
  runaction([](TForm_run &d) {
    EXPECT_TRUE(d.d_Rall->checked());
    queueanswer(idNo);
    d.IDOk->click();
  });
  auto advance = [](std::uint16_t id) { return hmtx.hmetrics[id].advanceWidth.get(); };
  EXPECT_EQ(advance(1), 600);
  runaction([](TForm_run &d) {
    queueanswer(idYes);
    d.IDOk->click();
  });
  for (std::uint16_t id = 0; id < glyphs; ++id) EXPECT_EQ(advance(id), 601) << id;
  EXPECT_EQ(curglyph, glyphs);
  EXPECT_EQ(clipkind, clipcontours);  // the clipboard kind follows the runs
  // A range of the current glyph alone asks nothing and keeps the history.
  gotoglyph(3);
  beginedit();
  actiondata.mode = 2;
  const std::size_t shown = messages().size();
  runaction([](TForm_run &d) {
    d.D_from->widgettext("2");
    d.D_to->widgettext("2");
    d.IDOk->click();
  });
  EXPECT_EQ(messages().size(), shown);
  EXPECT_EQ(advance(2), 602);
  EXPECT_GE(undocount(), 2);
}

TEST_F(ActionCommands, ARangeAppliesTheScriptOnceToComposites) {
  // Glyph ID 6 holds glyphs 2 and 3, glyph 7 holds glyph 6 and glyph 4, and glyph 1 holds
  // glyph 5, which comes after it in the range; each takes its metrics from its first component
  // (use my metrics: the store gives the flag to a component whose lines are the glyph's), so
  // glyph 7 takes them from a composite. After a run over every glyph each one is drawn as
  // before with the script applied once, and its metric lines moved once: the composites are
  // expanded from their components as they were, and take the lines their first component had,
  // not those the run gave it before reaching them.
  const struct {
    const char *script;
    int xscale, dx;
    int left, right;  // how far the origin and advance lines move
    bool kept;        // the composites stay composites
  } cases[] = {
      {"MOVE 5 0", 1, 5, 0, 0, false},
      {"STRETCH 200 100", 2, 0, 0, 0, false},
      {"SET P2 [p2+1]", 1, 0, 0, 1, true},
      {"SET P1 [p1-3]\nSET AW [aw+4]", 1, 0, -3, 4, true},
      // README's sidebearings.atn: 20 units more on either side.
      {"SET F0 [rsb+20]\nSET LSB [lsb+20]\nSET RSB F0", 1, 0, -20, 20, true},
      {"SET XMIN [xmin+9]", 1, 9, 0, 0, false},
  };
  using Drawing = std::vector<std::vector<TPoint>>;
  struct Tglyph {
    Drawing drawing;
    std::int16_t originx, advancex;
    bool operator==(const Tglyph &) const = default;
  };
  auto glyph = [](int g) {
    curglyph = g;
    selectglyph(g);
    Tglyph d{{}, outline.originx, outline.advancex};
    for (int c = 1; c <= outline.ncontours; ++c) d.drawing.push_back(contourpoints(outline, c));
    return d;
  };
  auto lender = [](std::uint16_t id) {
    selectglyph(id + 1);
    return outline.ncomponents > 0 && compflagset(outline.comp[1], compmetrics);
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(k.script);
    for (int i = 0; i < glyphs; ++i) {
      const int x = 10 * i;
      storesimpleglyph(std::uint16_t(i), {{{x, 0}, {x, 100}, {x + 100, 100}, {x + 100, 0}}});
    }
    storecompositeglyph(6, {{2, 100, 0}, {3, 0, 200}});
    storecompositeglyph(7, {{6, 0, 500}, {4}});
    storecompositeglyph(1, {{5, 7, 7}});
    for (const std::uint16_t id : {1, 6, 7}) ASSERT_TRUE(lender(id)) << id;
    std::vector<Tglyph> before;
    for (int g = 1; g <= glyphs; ++g) before.push_back(glyph(g));
    script("once", k.script);
    actiondata.mode = 1;
    runaction([](TForm_run &d) {
      choose(d, "once");
      queueanswer(idYes);
      d.IDOk->click();
    });
    for (int g = 1; g <= glyphs; ++g) {
      Tglyph want = before[std::size_t(g - 1)];
      for (auto &contour : want.drawing)
        for (TPoint &p : contour) p.x = p.x * k.xscale + k.dx;
      want.originx = std::int16_t(want.originx + k.left);
      want.advancex = std::int16_t(want.advancex + k.right);
      const Tglyph got = glyph(g);
      EXPECT_EQ(got.drawing, want.drawing) << "glyph ID " << g - 1;
      EXPECT_EQ(got.originx, want.originx) << "glyph ID " << g - 1;
      EXPECT_EQ(got.advancex, want.advancex) << "glyph ID " << g - 1;
      const bool composite = g == 2 || g == 7 || g == 8;
      EXPECT_EQ(iscompositeglyph(std::uint32_t(g - 1)), composite && k.kept)
          << "glyph ID " << g - 1;
    }
  }
}

TEST_F(ActionCommands, RunDialogChecksAndRemembers) {
  script("a", "");
  script("b", "");
  lastaction = "b";
  actiondata.mode = 1;
  actiondata.rangefrom = 2;
  actiondata.rangeto = 4;
  // Shown as remembered; a bad range keeps the dialog open with one message.
  runaction([](TForm_run &d) {
    EXPECT_EQ(d.d_Aactions->text(), "b");
    EXPECT_TRUE(d.d_Rall->checked());
    EXPECT_EQ(d.D_from->text(), "2");
    EXPECT_EQ(d.D_to->text(), "4");
    d.d_Rrange->click();
    EXPECT_TRUE(d.D_to->enabled());
    struct Range {
      const char *from, *to;
    } bad[] = {{"10", "5"}, {"0", "8"}, {"-1", "3"}, {"x", "3"}};
    for (const Range &r : bad) {
      const std::size_t shown = messages().size();
      d.D_from->widgettext(r.from);
      d.D_to->widgettext(r.to);
      queueanswer(idOK);
      d.IDOk->click();
      EXPECT_TRUE(d.visible()) << r.from << " " << r.to;
      EXPECT_EQ(messages().size(), shown + 1);
      EXPECT_EQ(messages().back().text, "Number out of range");
    }
    d.IDCancel->click();
  });
  EXPECT_EQ(actiondata.mode, 1);  // Cancel puts the mode back
  EXPECT_EQ(actiondata.rangelimit, 0);
  // The close box cancels too.
  runaction([](TForm_run &d) { d.d_Rcurrent->click(); });
  EXPECT_EQ(actiondata.mode, 1);
  // A mode from a damaged settings file opens as the current glyph.
  actiondata.mode = 9;
  runaction([](TForm_run &d) {
    EXPECT_TRUE(d.d_Rcurrent->checked());
    d.d_Rrange->click();
    d.D_from->widgettext("1");
    d.D_to->widgettext("1");
    d.IDOk->click();
  });
  EXPECT_EQ(actiondata.mode, 2);
  EXPECT_EQ(actiondata.rangefrom, 1);
}

TEST_F(ActionCommands, TheMapSelectionOfTheFontsGlyphsIsTheRangeOffered) {
  script("a", "");
  struct Case {
    std::uint16_t mode;
    std::int32_t block, first, last;  // the map window's list and selected rows
    const char *from, *to;            // the range the dialog shows
  } cases[] = {
      {3, 1, 3, 5, "2", "4"},  // the font's own glyphs: rows less one
      {3, 1, 6, 99, "5", "7"}, // cut to the highest glyph ID
      {3, 1, 0, 0, "1", "2"},  // no selection: the remembered range
      {3, 2, 3, 5, "1", "2"},  // an external list's rows are no glyphs of the font
      {1, 1, 3, 5, "1", "2"},  // Unicode blocks
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.block) + " " +
                 std::to_string(c.first));
    actiondata.mode = 2;
    actiondata.rangefrom = 1;
    actiondata.rangeto = 2;
    mapmode = c.mode;
    mapblock = c.block;
    selstart = c.first;
    selend = c.last;
    runaction([&c](TForm_run &d) {
      EXPECT_EQ(d.D_from->text(), c.from);
      EXPECT_EQ(d.D_to->text(), c.to);
      d.IDCancel->click();
    });
  }
}

TEST_F(ActionCommands, ActionKeys) {
  script("nudge", "MOVE 0 3");
  script("broken", "MOVE 0 3\nMOVE");
  actiondata.keyactions[2] = " nudge ";
  actiondata.keyactions[3] = "broken";
  int key = ui::VK_F1 + 3;  // F4: action key 3
  KeyDown(key, 0);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(outline.bounds.bottom, 3);
  EXPECT_EQ(actiondata.rangefrom, 0);
  key = ui::VK_F1 + 4;  // F5 runs a failing action: shown and undone
  queueanswer(idOK);
  KeyDown(key, 0);
  EXPECT_EQ(outline.bounds.bottom, 3);
  EXPECT_EQ(
      messages().back().text,
      "Invalid MOVE parameters: line #2 of broken\r\nThe action was undone: nothing was changed.");
  key = ui::VK_F1 + 1;  // F2: nothing assigned
  KeyDown(key, 0);
  EXPECT_EQ(outline.bounds.bottom, 3);
  EXPECT_EQ(undocount(), 1);
  editundo();
  EXPECT_EQ(outlinebounds(outline).bottom, 0);
  // Without a font the keys do nothing.
  setfontopen(false);
  runkeyaction(3);
  EXPECT_EQ(outlinebounds(outline).bottom, 0);
}

TEST_F(ActionCommands, ShortcutsDialog) {
  script("one", "");
  script("two", "");
  actiondata.keyactions[0] = "two";
  actiondata.keyactions[2] = "one";
  actiondata.keyactions[4] = "gone";
  queuemodal([](ui::Form &f) {
    auto &d = static_cast<TForm_akeys &>(f);
    EXPECT_EQ(d.d_ak[0]->text(), "two");
    EXPECT_EQ(d.d_ak[1]->text(), notassigned);
    EXPECT_EQ(d.d_ak[4]->itemindex(), -1);
    EXPECT_EQ(d.d_ak[6]->count(), 3);
    d.d_ak[2]->widgetitemindex(0);
    d.d_ak[6]->widgetitemindex(d.d_ak[6]->indexof("one"));
    d.IDOk->click();
  });
  item("hmShortcuts_4303")->click();
  EXPECT_EQ(actiondata.keyactions[0], "two");
  EXPECT_EQ(actiondata.keyactions[2], "");
  EXPECT_EQ(actiondata.keyactions[4], "");
  EXPECT_EQ(actiondata.keyactions[6], "one");
  // The close box changes nothing.
  queuemodal([](ui::Form &f) { static_cast<TForm_akeys &>(f).d_ak[0]->widgetitemindex(0); });
  shortcutscommand();
  EXPECT_EQ(actiondata.keyactions[0], "two");
}

TEST_F(ActionCommands, EditActionsKeepsTheFilesAsTheyWere) {
  script("crlf", "MOVE 1 0\r\nMOVE 2 0\r\nMOVE 3 0");
  script("lf", "SHOW 1\n\nSHOW 2\n");
  script("third", "");
  actiondata.currentaction = "crlf";
  queuemodal([this](ui::Form &f) {
    auto &d = static_cast<TForm_action &>(f);
    EXPECT_EQ(d.d_Ascript->text(), "MOVE 1 0\r\nMOVE 2 0\r\nMOVE 3 0");
    // Lines typed in the memo come back with the file's own line ends, one at the end.
    d.d_Ascript->widgettext("MOVE 1 0\nMOVE 9 0\nMOVE 3 0");
    d.d_Aactions->widgetitemindex(d.d_Aactions->indexof("lf"));
    EXPECT_EQ(file("crlf"), "MOVE 1 0\r\nMOVE 9 0\r\nMOVE 3 0\r\n");
    EXPECT_EQ(d.d_Ascript->text(), "SHOW 1\n\nSHOW 2\n");
    EXPECT_EQ(actiondata.currentaction, "lf");
    d.IDOk->click();
  });
  item("hmEditaction_4302")->click();
  EXPECT_EQ(file("lf"), "SHOW 1\n\nSHOW 2\n");
  // Saved again and again, nothing grows.
  for (int i = 0; i < 3; ++i) {
    queuemodal([](ui::Form &f) { static_cast<TForm_action &>(f).IDOk->click(); });
    editactionscommand();
  }
  EXPECT_EQ(file("lf"), "SHOW 1\n\nSHOW 2\n");
  // The close box writes nothing.
  queuemodal([](ui::Form &f) { static_cast<TForm_action &>(f).d_Ascript->widgettext("changed"); });
  editactionscommand();
  EXPECT_EQ(file("lf"), "SHOW 1\n\nSHOW 2\n");
  // An action that cannot be read shows nothing and is never written.
  std::filesystem::create_directories(actions() + "/folder.atn");
  actiondata.currentaction = "folder";
  queuemodal([](ui::Form &f) {
    auto &d = static_cast<TForm_action &>(f);
    EXPECT_EQ(d.d_Aactions->text(), "folder");
    EXPECT_EQ(d.d_Ascript->text(), "");
    EXPECT_EQ(d.shownaction, "");
    d.d_Ascript->widgettext("text");
    d.IDOk->click();
  });
  editactionscommand();
  EXPECT_TRUE(std::filesystem::is_directory(actions() + "/folder.atn"));
}

TEST_F(ActionCommands, EditActionsSavesThroughALinkAndKeepsIt) {
  tree.write("elsewhere/linked.atn", "MOVE 1 0\n");
  std::filesystem::create_symlink(tree.file("elsewhere/linked.atn"), actions() + "/linked.atn");
  actiondata.currentaction = "linked";
  queuemodal([](ui::Form &f) {
    auto &d = static_cast<TForm_action &>(f);
    EXPECT_EQ(d.d_Ascript->text(), "MOVE 1 0\n");
    d.d_Ascript->widgettext("MOVE 2 0");
    d.IDOk->click();
  });
  editactionscommand();
  EXPECT_TRUE(std::filesystem::is_symlink(actions() + "/linked.atn"));
  EXPECT_EQ(tree.read("elsewhere/linked.atn"), "MOVE 2 0\n");
}

TEST_F(ActionCommands, EditActionsDeletesAndCreates) {
  for (const char *n : {"a", "b", "c"}) script(n, n);
  actiondata.currentaction = "gone";
  queuemodal([this](ui::Form &f) {
    auto &d = static_cast<TForm_action &>(f);
    const std::vector<std::string> listed = d.d_Aactions->items();
    ASSERT_EQ(listed.size(), 3u);
    // A remembered action that is missing selects the second item.
    EXPECT_EQ(d.d_Aactions->itemindex(), 1);
    EXPECT_EQ(d.d_Ascript->text(), listed[1]);
    // Delete answered No keeps the file; Yes removes it and shows the second remaining one.
    queueanswer(idNo);
    d.d_Adelete->click();
    EXPECT_TRUE(exists(listed[1]));
    queueanswer(idYes);
    d.d_Adelete->click();
    EXPECT_FALSE(exists(listed[1]));
    ASSERT_EQ(d.d_Aactions->count(), 2);
    EXPECT_EQ(d.d_Aactions->itemindex(), 1);
    EXPECT_EQ(d.d_Ascript->text(), d.d_Aactions->text());
    // New: refused names, then an existing name overwritten after the question.
    for (const char *name : {"   ", ".hidden", "sub/x", "tab\there", "../up"}) {
      queuemodal([name](ui::Form &g) {
        auto &n = static_cast<TForm_newaction &>(g);
        n.d_Aname->widgettext(name);
        queueanswer(idOK);
        n.IDOk->click();
        EXPECT_TRUE(n.visible());
        n.IDCancel->click();
      });
      d.d_Anew->click();
      EXPECT_EQ(messages().back().text, "Invalid name") << name;
    }
    const std::string kept = d.d_Aactions->text();
    queuemodal([&kept](ui::Form &g) {
      auto &n = static_cast<TForm_newaction &>(g);
      n.d_Aname->widgettext(" " + kept + " ");
      queueanswer(idNo);
      n.IDOk->click();
      EXPECT_TRUE(n.visible());
      queueanswer(idYes);
      n.IDOk->click();
    });
    d.d_Ascript->widgettext("edited");
    d.d_Anew->click();
    EXPECT_EQ(messages().back().text, "Action already exists.\n\rOverwrite?");
    EXPECT_EQ(file(kept), "");
    EXPECT_EQ(d.d_Aactions->text(), kept);
    // A new name: its empty file, selected and shown.
    queuemodal([](ui::Form &g) {
      auto &n = static_cast<TForm_newaction &>(g);
      n.d_Aname->widgettext("fresh one");
      n.IDOk->click();
    });
    d.d_Anew->click();
    EXPECT_TRUE(exists("fresh one"));
    EXPECT_EQ(d.d_Aactions->text(), "fresh one");
    EXPECT_EQ(actiondata.currentaction, "fresh one");
    d.d_Ascript->widgettext("MOVE 1 1");
    d.IDOk->click();
  });
  editactionscommand();
  EXPECT_EQ(file("fresh one"), "MOVE 1 1\n");
  // Deleting the last action leaves nothing shown: OK then writes no file back.
  for (const auto &e : std::filesystem::directory_iterator(actions()))
    std::filesystem::remove(e.path());
  script("only", "x");
  queuemodal([this](ui::Form &f) {
    auto &d = static_cast<TForm_action &>(f);
    EXPECT_EQ(d.d_Aactions->text(), "only");
    queueanswer(idYes);
    d.d_Adelete->click();
    EXPECT_EQ(d.d_Aactions->count(), 0);
    d.IDOk->click();
  });
  editactionscommand();
  EXPECT_FALSE(exists("only"));
}

TEST_F(ActionCommands, DialogsNeedAFont) {
  setfontopen(false);
  editactionscommand();
  shortcutscommand();
  runactioncommand();  // no dialog is queued: none may open
  EXPECT_TRUE(ui::headless::exceptions().empty());
}
