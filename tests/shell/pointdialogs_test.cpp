// The Point properties, Node properties, Move points, Glyph metrics, Alignment zone and Stem
// widths dialogs through scripted modal runs: what they show, what OK, Cancel and the title bar
// leave in their exchange records, their ranges and the linked values. Headless.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/messagebox.h"
#include "model/tables.h"
#include "platform/draw/canvas.h"
#include "platform/ui/headless.h"
#include "shell/dialogs/dlg_align.h"
#include "shell/dialogs/dlg_gmetrics.h"
#include "shell/dialogs/dlg_node.h"
#include "shell/dialogs/dlg_pmove.h"
#include "shell/dialogs/dlg_point.h"
#include "shell/dialogs/dlg_stem.h"
#include "shell/dialogs/exchange.h"
#include "testsupport.h"

using ui::headless::messages;

namespace {

// resetallstate runs both before and after each test, so a test that stops at a failed expectation
// still leaves a reset state for the next one.
class PointDialogs : public ::testing::Test {
 protected:
  void SetUp() override { resetallstate(); }
  void TearDown() override { resetallstate(); }

  // The user types into an edit that has the focus.
  static void type(ui::Edit *edit, const std::string &text) {
    // Focus comes first because the Move points test shows that an edit changed without the focus
    // drives nothing; text set without the focus would not reach the dialog's change handlers.
    edit->setfocus();
    edit->widgettext(text);
  }
  // The script is queued before the launcher is called because the launcher opens the dialog
  // modally and does not return until it closes; the headless set hands the queued script the form
  // it opens. The static_cast is unchecked, so F must be the form type that launcher shows.
  template <class F, class S>
  static void run(void (*launcher)(), S script) {
    ui::headless::queuemodal([script](ui::Form &f) { script(static_cast<F &>(f)); });
    launcher();
  }
};

// Every case starts from the same point at (100, -50) with number 3, so each result can be checked
// against those fixed values and the number must pass through the dialog unchanged.
tinfo ttpoint(bool oncurve, bool keep) {
  tinfo p{};
  p.mode = 2;
  p.x = 100;
  p.y = -50;
  p.oncurve = oncurve;
  p.keeponcurve = keep;
  p.number = 3;
  return p;
}

}  // namespace

// When keeponcurve is set, the off-curve box is disabled, so clicking it changes nothing. Typing
// 120 and then Restore brings back 100 and reports no change, so the result is compared with the
// shown point, not with the edits made on the way.
TEST_F(PointDialogs, PointPropertiesShowsThePointAndReportsWhatChanged) {
  const struct {
    const char *what;
    bool oncurve, keep;
    std::function<void(Tform_point &)> act;
    bool changed, oncurveafter;
    std::int32_t x;
  } cases[] = {
      {"nothing", true, false, [](Tform_point &) {}, false, true, 100},
      {"off the curve", true, false, [](Tform_point &d) { d.D_b2->click(); }, true, false, 100},
      {"on the curve", false, false, [](Tform_point &d) { d.D_b1->click(); }, true, true, 100},
      {"moved", true, false, [](Tform_point &d) { type(d.d_x1, "120"); }, true, true, 120},
      {"typed and restored", true, false,
       [](Tform_point &d) {
         type(d.d_x1, "120");
         d.d_restore->click();
         EXPECT_EQ(d.d_x1->text(), "100");
       },
       false, true, 100},
      {"kept on the curve", true, true, [](Tform_point &d) { d.D_b2->click(); }, false, true, 100},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    pointdlgparams = ttpoint(c.oncurve, c.keep);
    pointdlgparams.changed = true;  // cleared when the dialog shows the point
    run<Tform_point>(showpointdialog, [&](Tform_point &d) {
      EXPECT_EQ(d.caption(), "Point properties");
      EXPECT_EQ(d.d_x1->text(), "100");
      EXPECT_EQ(d.d_y1->text(), "-50");
      EXPECT_EQ(d.D_b1->checked(), c.oncurve);
      EXPECT_EQ(d.D_b2->checked(), !c.oncurve);
      EXPECT_EQ(d.D_b2->enabled(), !c.keep);
      // The point dialog has no Cancel button, so only OK or the title bar can close it.
      EXPECT_EQ(d.find("IDCancel"), nullptr);
      c.act(d);
      d.IDOk->click();
      EXPECT_FALSE(d.inmodal());
    });
    EXPECT_EQ(pointdlgresult.changed, c.changed);
    EXPECT_EQ(pointdlgresult.oncurve, c.oncurveafter);
    EXPECT_EQ(pointdlgresult.x, c.x);
    EXPECT_EQ(pointdlgresult.number, 3);
  }
  // A refused OK keeps the dialog open; its title bar then leaves nothing changed.
  pointdlgparams = ttpoint(true, false);
  // The queued answer dismisses the range message; -32767 lies below the accepted range. After the
  // refusal the focus returns to the bad edit, and the script ends without OK, so the title bar
  // closes the dialog and the off-curve click is dropped.
  ui::headless::queueanswer(idOK);
  run<Tform_point>(showpointdialog, [](Tform_point &d) {
    type(d.d_y1, "-32767");
    d.D_b2->click();
    d.IDOk->click();
    EXPECT_TRUE(d.inmodal());
    EXPECT_TRUE(d.d_y1->focused());
  });
  EXPECT_EQ(messages().back().text, "Number out of range");
  EXPECT_FALSE(pointdlgresult.changed);
  EXPECT_TRUE(pointdlgresult.oncurve);
}

TEST_F(PointDialogs, NodePropertiesShowsTheControlPointsTheNodeHas) {
  auto node = [] {
    tinfo p{};
    p.mode = 1;
    p.x = 100;
    p.y = 0;
    p.c1x = -30;
    p.c1y = 0;
    p.hasc1 = true;
    p.c2x = 0;  // proposed half way to the next point
    p.c2y = 50;
    p.hasc2 = false;
    return p;
  };
  const struct {
    const char *what;
    std::function<void(Tform_node &)> act;
    bool changed, hasc1, hasc2;
    std::int32_t c2y;
  } cases[] = {
      {"nothing", [](Tform_node &) {}, false, true, false, 0},
      {"the second box ticked", [](Tform_node &d) { d.D_b2->click(); }, true, true, true, 50},
      {"the first box unticked", [](Tform_node &d) { d.D_b1->click(); }, true, false, false, 0},
      {"ticked and unticked",
       [](Tform_node &d) {
         // Ticking and then unticking the second box returns it to its first state, so the result
         // reports no change.
         d.D_b2->click();
         d.D_b2->click();
       },
       false, true, false, 0},
      {"a handle moved", [](Tform_node &d) { type(d.d_x2, "-40"); }, true, true, false, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    pointdlgparams = node();
    run<Tform_node>(shownodedialog, [&](Tform_node &d) {
      EXPECT_EQ(d.caption(), "Node properties");
      EXPECT_EQ(d.d_x2->text(), "-30");
      EXPECT_TRUE(d.d_x2->enabled());
      EXPECT_TRUE(d.D_b1->checked());
      // The control point the node lacks shows 0, 0, disabled.
      EXPECT_EQ(d.d_y3->text(), "0");
      EXPECT_FALSE(d.d_y3->enabled());
      EXPECT_FALSE(d.D_b2->checked());
      c.act(d);
      // Once ticked, the stored control point (0, 50) shows and becomes editable. In the other
      // cases the result's c2y is 0, so a missing control point is reported as zero, not with the
      // proposed value.
      if (c.hasc2) {
        // Ticked: the stored control point shows.
        EXPECT_EQ(d.d_y3->text(), "50");
        EXPECT_TRUE(d.d_y3->enabled());
      }
      d.IDOk->click();
    });
    EXPECT_EQ(pointdlgresult.changed, c.changed);
    EXPECT_EQ(pointdlgresult.hasc1, c.hasc1);
    EXPECT_EQ(pointdlgresult.hasc2, c.hasc2);
    EXPECT_EQ(pointdlgresult.c2y, c.c2y);
  }
  // Every value in -32766..32767; a refusal changes nothing.
  pointdlgparams = node();
  // 101 is a valid x, but 32768 in d_y2 makes OK refuse the whole dialog. The title bar then
  // closes it, and x stays 100 because nothing was taken.
  ui::headless::queueanswer(idOK);
  run<Tform_node>(shownodedialog, [](Tform_node &d) {
    type(d.d_x1, "101");
    type(d.d_y2, "32768");
    d.IDOk->click();
    EXPECT_TRUE(d.inmodal());
  });
  EXPECT_FALSE(pointdlgresult.changed);
  EXPECT_EQ(pointdlgresult.x, 100);
}

TEST_F(PointDialogs, MovePointsCouplesAbsoluteAndRelativeWithoutWrapping) {
  // Several points: no absolute position; a relative offset typed is the move.
  movedlgparams = tpmove{};
  run<Tform_move>(showmovedialog, [](Tform_move &d) {
    EXPECT_EQ(d.caption(), "Move points");
    // A default tpmove describes several points, so the absolute edits show a single blank and are
    // disabled; typing a relative 25 leaves them blank.
    EXPECT_EQ(d.d_x1->text(), " ");
    EXPECT_FALSE(d.d_x1->enabled());
    EXPECT_FALSE(d.d_y1->enabled());
    type(d.d_x2, "25");
    EXPECT_EQ(d.d_x1->text(), " ");
    d.IDOk->click();
  });
  EXPECT_TRUE(movedlgparams.ok);
  EXPECT_EQ(movedlgwork.relx, 25);
  // One point at (100, 50).
  const struct {
    const char *edit, *text;
    std::int16_t absx, absy, relx, rely;
  } cases[] = {
      {"d_x1", "130", 130, 50, 30, 0},
      {"d_y2", "-10", 100, 40, 0, -10},
      {"d_x2", "32667", 32767, 50, 32667, 0},
      {"d_x2", "32668", 100, 50, 0, 0},   // the absolute position would pass 32767
      {"d_x1", "-32766", 100, 50, 0, 0},  // the relative offset would pass -32766
      {"d_y1", "abc", 100, 50, 0, 0},     // no number: ignored, silently
      {"d_y1", "40000", 100, 50, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.edit) + " " + c.text);
    // Each case traces the link from (100, 50). An absolute x of 130 gives a relative 30, and a
    // relative y of -10 gives an absolute 40. A relative 32667 reaches exactly 32767, while 32668
    // would give 32768 and is refused, leaving both pairs as they were. An absolute -32766 would
    // need a relative -32866.
    movedlgparams = tpmove{100, 50, 0, 0, 1, true};
    run<Tform_move>(showmovedialog, [&](Tform_move &d) {
      EXPECT_FALSE(movedlgparams.ok);
      EXPECT_EQ(d.d_x1->text(), "100");
      type(d.findas<ui::Edit>(c.edit), c.text);
      // The edit that was typed in keeps the text typed, even when refused; only the linked edit
      // shows the computed number.
      EXPECT_EQ(d.d_x1->text(), c.edit == std::string("d_x1") ? c.text : std::to_string(c.absx));
      EXPECT_EQ(d.d_x2->text(), c.edit == std::string("d_x2") ? c.text : std::to_string(c.relx));
      // Cancel still leaves movedlgwork holding the values computed while typing, and only ok
      // tells the caller whether to use them.
      d.IDCancel->click();
    });
    EXPECT_FALSE(movedlgparams.ok);
    EXPECT_EQ(movedlgwork.absx, c.absx);
    EXPECT_EQ(movedlgwork.absy, c.absy);
    EXPECT_EQ(movedlgwork.relx, c.relx);
    EXPECT_EQ(movedlgwork.rely, c.rely);
  }
  // None of the refused or non-numeric entries above raised a message box.
  EXPECT_TRUE(messages().empty());
  // The dialog's own refreshes, or a change in an edit without the focus, drive nothing.
  movedlgparams = tpmove{100, 50, 0, 0, 1, false};
  run<Tform_move>(showmovedialog, [](Tform_move &d) {
    d.IDOk->setfocus();
    d.d_x1->widgettext("150");
    EXPECT_EQ(d.d_x2->text(), "0");
  });
  EXPECT_EQ(movedlgwork.absx, 100);
}

TEST_F(PointDialogs, GlyphMetricsRecalculatesTheLinkedValues) {
  // Origin 0, advance 500, the outline from 50 to 450.
  const tgmetrics start{50, 450, 0, 500, 50, 50, 500, 0};
  const struct {
    int field;
    std::int32_t value;
    bool accepted;
    tgmetrics want;
  } cases[] = {
      {gmlsb, 80, true, {50, 450, -30, 500, 80, 50, 530, 0}},
      {gmwidth, 600, true, {50, 450, 0, 600, 50, 150, 600, 0}},
      {gmxmin, 60, true, {60, 460, 10, 510, 50, 50, 500, 0}},
      {gmorigin, 20, true, {50, 450, 20, 520, 30, 70, 500, 0}},
      {gmadvance, 450, true, {50, 450, 0, 450, 50, 0, 450, 0}},
      {gmrsb, 70, true, {50, 450, 0, 520, 50, 70, 520, 0}},
      {gmwidth, 0, true, {50, 450, 0, 0, 50, -450, 0, 0}},
      // What the change moves would leave its range.
      {gmxmin, 32767, false, start},
      {gmorigin, -32766, false, start},
      {gmlsb, -32766, false, start},
      {gmadvance, -1, false, start},
  };
  // Worked from the start values (origin 0, advance 500, outline 50..450). An LSB of 80 moves the
  // origin to 50 - 80 = -30, and the width becomes 500 - (-30) = 530. An xmin of 60 shifts the
  // outline, origin and advance by 10 together. A width of 0 puts the advance at 0, giving an RSB
  // of 0 - 450 = -450. An xmin of 32767 would push xmax past the range, so the call returns false
  // and every field keeps its start value.
  for (const auto &c : cases) {
    tgmetrics m = start;
    EXPECT_EQ(recalcglyphmetrics(m, c.field, c.value), c.accepted) << c.field << " " << c.value;
    const tgmetrics &w = c.want;
    EXPECT_EQ(std::vector<int>({m.xmin, m.xmax, m.origin, m.advance, m.lsb, m.rsb, m.width}),
              std::vector<int>({w.xmin, w.xmax, w.origin, w.advance, w.lsb, w.rsb, w.width}))
        << c.field << " " << c.value;
  }
}

TEST_F(PointDialogs, GlyphMetricsTypingOkCancelAndTheTitleBar) {
  const tgmetrics start{50, 450, 0, 500, 50, 50, 500, 0};
  // Typing LSB 80 moves the origin and the width; OK keeps it.
  gmetricsorig = start;
  run<Tform_gmetrics>(showgmetricsdialog, [](Tform_gmetrics &d) {
    EXPECT_EQ(d.caption(), "Glyph metrics");
    EXPECT_EQ(d.D_GMxmin->text(), "50");
    EXPECT_EQ(d.D_GMp2->text(), "500");
    type(d.D_GMlsb, "80");
    EXPECT_EQ(d.D_GMp1->text(), "-30");
    EXPECT_EQ(d.D_GMaw->text(), "530");
    d.IDOk->click();
  });
  // Result word 0 marks OK; the Cancel and title bar cases below expect 2.
  EXPECT_EQ(gmetricswork.result, 0);
  EXPECT_EQ(gmetricswork.origin, -30);
  EXPECT_EQ(gmetricswork.width, 530);
  // A lone "-" is told at once and the field falls back to its starting value; a value whose
  // consequences leave a range is told and changes nothing; Reset goes back to the start.
  gmetricsorig = start;
  // There are two answers because two message boxes come: one for the lone "-" and one for an xmin
  // of 32700, whose outline would end at 33100.
  ui::headless::queueanswer(idOK);
  ui::headless::queueanswer(idOK);
  run<Tform_gmetrics>(showgmetricsdialog, [](Tform_gmetrics &d) {
    type(d.D_GMaw, "600");
    EXPECT_EQ(d.D_GMrsb->text(), "150");
    type(d.D_GMaw, "-");
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(d.D_GMaw->text(), "500");
    EXPECT_EQ(d.D_GMrsb->text(), "50");
    type(d.D_GMxmin, "32700");
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(d.D_GMxmin->text(), "50");
    EXPECT_EQ(d.D_GMp2->text(), "500");
    // 640 is typed and then Reset is clicked, so the advance goes back to the starting 500 rather
    // than keeping the typed value.
    type(d.D_GMp2, "640");
    d.d_reset->click();
    EXPECT_EQ(d.D_GMp2->text(), "500");
    d.IDOk->click();
  });
  EXPECT_EQ(messages()[0].text, "Number out of range");
  EXPECT_EQ(gmetricswork.advance, 500);
  // Cancel and the title bar both leave the starting values with the result word 2.
  for (bool cancel : {true, false}) {
    gmetricsorig = start;
    run<Tform_gmetrics>(showgmetricsdialog, [cancel](Tform_gmetrics &d) {
      type(d.D_GMp1, "20");
      // Without the click, the script returns with the dialog still open, so the title bar closes
      // it.
      if (cancel) d.IDCancel->click();
    });
    EXPECT_EQ(gmetricswork.result, 2) << cancel;
    if (cancel) {
      EXPECT_EQ(gmetricswork.origin, 0);
    }
  }
}

TEST_F(PointDialogs, AlignmentZoneEdgesAndTheirCancelValue) {
  const struct {
    std::int16_t zone;
    const char *caption, *top;
    bool accepted;
  } cases[] = {
      {1, "Baseline alignment zone", "10", true},
      {2, "Alignment zone", "32766", true},
      {2, "Alignment zone", "32767", false},
      {3, "Alignment zone", "-32767", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.top);
    // Slot 0 picks the zone and the caption (1 gives the baseline caption); slots 1 and 2 hold the
    // top and bottom edges shown in the two edits.
    alignzonestate[0] = c.zone;
    alignzonestate[1] = 500;
    alignzonestate[2] = 480;
    if (!c.accepted) ui::headless::queueanswer(idOK);
    run<TForm_Align>(showaligndialog, [&](TForm_Align &d) {
      EXPECT_EQ(d.caption(), c.caption);
      // A window manager's title bar shows the caption whole: its bold text beside the frame's
      // icon and buttons (four of 16 pixels).
      draw::Bitmap b(1, 1);
      draw::Canvas canvas(b);
      EXPECT_LE(canvas.textwidth(c.caption, draw::Font{"Sans", 12, true, true}) + 64, d.width());
      EXPECT_EQ(d.d_top->text(), "500");
      EXPECT_EQ(d.d_bottom->text(), "480");
      // While it is open the record reads as cancelled.
      EXPECT_EQ(alignzonestate[1], zonecancelled);
      d.d_top->widgettext(c.top);
      d.IDOk->click();
      EXPECT_EQ(d.inmodal(), !c.accepted);
      // After a refused edge, Cancel writes zonecancelled into both edge slots, overwriting the
      // 480 the bottom held.
      if (!c.accepted) d.IDCancel->click();
    });
    if (c.accepted) {
      EXPECT_EQ(alignzonestate[1], std::stoi(c.top));
      EXPECT_EQ(alignzonestate[2], 480);
    } else {
      EXPECT_EQ(alignzonestate[1], zonecancelled);
      EXPECT_EQ(alignzonestate[2], zonecancelled);
    }
  }
  // The title bar cancels.
  alignzonestate[1] = 5;
  run<TForm_Align>(showaligndialog, [](TForm_Align &) {});
  EXPECT_EQ(alignzonestate[1], zonecancelled);
}

TEST_F(PointDialogs, StemListsParseIntoIncreasingListsWithoutDuplicates) {
  const struct {
    const char *text;
    bool valid;
    std::int32_t standard;
    std::vector<std::int32_t> list;
  } cases[] = {
      {"80 82 85", true, 80, {80, 82, 85}},
      {"80 70", true, 80, {70, 80}},
      {"0", true, 0, {}},
      {"0 0", true, 0, {}},
      {"80 85 82", true, 80, {80, 82, 85}},
      {"80 80 82", true, 80, {80, 82}},
      {"2023", true, 2023, {2023}},
      {"1 2 3 4 5 6 7 8 9 10 11 12", true, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13", false, 0, {}},
      {"80  82", false, 0, {}},
      {"80 ", false, 0, {}},
      {" 80", false, 0, {}},
      {"", false, 0, {}},
      {"2024", false, 0, {}},
      {"-5", false, 0, {}},
      {"8x", false, 0, {}},
  };
  for (const auto &c : cases) {
    // The sentinels -1 and count 3 prove that a refused line writes neither the standard nor the
    // list.
    std::int32_t standard = -1;
    tdeltastore list{};
    list.count = 3;
    EXPECT_EQ(parsestemlist(c.text, standard, list), c.valid) << c.text;
    if (!c.valid) {
      EXPECT_EQ(standard, -1) << c.text;
      EXPECT_EQ(list.count, 3) << c.text;
      continue;
    }
    EXPECT_EQ(standard, c.standard) << c.text;
    std::vector<std::int32_t> got;
    // The list is 1-based: values[1] to values[count]. The cases show the values sorted ascending
    // with duplicates dropped. A lone "0" gives an empty list. 2023 is the largest value and
    // twelve the most values accepted. Only single spaces between numbers are allowed.
    for (int i = 1; i <= list.count; ++i) got.push_back(list.values[std::size_t(i)]);
    EXPECT_EQ(got, c.list) << c.text;
  }
  tdeltastore list{};
  list.count = 2;
  list.values[1] = 70;
  list.values[2] = 80;
  // The standard width comes first and is not repeated: from the list {70, 80} with standard 80,
  // the text is "80 70".
  EXPECT_EQ(showstemlist(80, list), "80 70");
}

TEST_F(PointDialogs, StemWidthsWriteOnlyWhenBothLinesAreValid) {
  psprivate.StdHW = 80;
  psprivate.StemSnapH.count = 2;
  psprivate.StemSnapH.values[1] = 70;
  psprivate.StemSnapH.values[2] = 80;
  psprivate.StdVW = 90;
  psprivate.ForceBold = 1;
  const tccdstore before = psprivate;
  // The answer dismisses "Invalid entry.", raised by the double space in "90  95". The valid
  // horizontal line is not written either, so StdHW and StemSnapH keep their old values.
  ui::headless::queueanswer(idOK);
  run<TForm_stem>(showstemdialog, [](TForm_stem &d) {
    EXPECT_EQ(d.caption(), "Stem widths");
    EXPECT_EQ(d.d_hstem->text(), "80 70");
    EXPECT_EQ(d.d_vstem->text(), "90");
    EXPECT_TRUE(d.d_forcebold->checked());
    d.d_hstem->widgettext("60 65");
    d.d_vstem->widgettext("90  95");
    d.IDOk->click();
    EXPECT_TRUE(d.inmodal());
    d.IDCancel->click();
  });
  EXPECT_EQ(messages().back().text, "Invalid entry.");
  EXPECT_EQ(messages().back().caption, "Error");
  EXPECT_EQ(psprivate.StdHW, before.StdHW);
  EXPECT_EQ(psprivate.StemSnapH.values[1], 70);
  // A vertical line of "0" sets StdVW to 0 with an empty StemSnapV. The click turns ForceBold from
  // 1 to 0.
  run<TForm_stem>(showstemdialog, [](TForm_stem &d) {
    d.d_hstem->widgettext("60 65");
    d.d_vstem->widgettext("0");
    d.d_forcebold->click();
    d.IDOk->click();
  });
  EXPECT_EQ(psprivate.StdHW, 60);
  EXPECT_EQ(psprivate.StemSnapH.count, 2);
  EXPECT_EQ(psprivate.StemSnapH.values[1], 60);
  EXPECT_EQ(psprivate.StemSnapH.values[2], 65);
  EXPECT_EQ(psprivate.StdVW, 0);
  EXPECT_EQ(psprivate.StemSnapV.count, 0);
  EXPECT_EQ(psprivate.ForceBold, 0);
}
