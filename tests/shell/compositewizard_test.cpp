// Font > Composite wizard on the headless widget set: the wizard dialog's list, set numbers and
// details texts, the command building from a script with the report after it, Cancel, the
// close box, a script gone before it could be read, and the edit buffer committed first.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "editor/currentglyph.h"
#include "editor/outlineops.h"
#include "glyphfixture.h"
#include "mainwindowfixture.h"
#include "model/codec.h"
#include "model/codemaps.h"
#include "model/messagebox.h"
#include "model/tables.h"
#include "platform/ui/headless.h"
#include "shell/dialogs/dlg_cgw.h"
#include "shell/dialogs/dlg_comp.h"
#include "shell/dialogs/dlg_info.h"
#include "shell/dialogs/exchange.h"
#include "shell/folders.h"
#include "shell/fontcommands.h"
#include "shell/menustates.h"
#include "shell/vornmain.h"

using ui::headless::messages;
using ui::headless::queueanswer;
using ui::headless::queuemodal;

namespace {

// Fixture with a four-glyph font in which glyph 2 is a 500 by 700 box mapped to U+0041 and glyph 3
// a small square at height 500 mapped to U+0300; both are stored and mapped before the font is
// opened, and the composites folder under settingsfolder is made so the tests can write script and
// set files into it.
class CompositeWizard : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    startfont(4);
    // Glyph 2 "A", glyph 3 the grave.
    storesimpleglyph(2, {{{0, 0}, {0, 700}, {500, 700}, {500, 0}}});
    storesimpleglyph(3, {{{200, 500}, {200, 600}, {300, 600}, {300, 500}}});
    assigncode(2, 0x0041);
    assigncode(3, 0x0300);
    openfont();
    std::filesystem::create_directories(folder());
  }
  void TearDown() override {
    // Any exception the headless widget set caught fails the test; the first one is streamed, and
    // the check for empty keeps it from indexing an empty list.
    EXPECT_TRUE(ui::headless::exceptions().empty())
        << (ui::headless::exceptions().empty() ? "" : ui::headless::exceptions()[0]);
    MainWindowFixture::TearDown();
  }
  std::string folder() const { return settingsfolder + "/composites"; }
  void write(const std::string &file, const std::string &text) {
    // tree.write takes a path relative to the tree's root, so the root and its separator are cut
    // from folder(); this assumes settingsfolder lies inside the tree.
    tree.write(folder().substr(tree.path().size() + 1) + "/" + file, text);
  }
  static void choose(TForm_cgw &d, const std::string &item) {
    // Selects an entry by its shown text rather than its position.
    d.d_cgall->widgetitemindex(d.d_cgall->indexof(item));
  }
};

TEST_F(CompositeWizard, ListAndSetNumbers) {
  write("accents.cwz", "00C0 = 0041 0300\n");
  write("notes.txt", "");
  write("ANSI glyphs.dat", "# ANSI\n");
  // Each case's item is either chosen and confirmed with OK, or null for Cancel, or empty so that
  // the callback presses nothing and the dialog ends as through its close box.
  const struct {
    const char *item;  // nullptr: Cancel; "": the close box
    std::int32_t set;
    const char *text;
  } cases[] = {
      {"ANSI glyphs", 2, "ANSI glyphs"},
      {"All Latin glyphs", 1, "All Latin glyphs"},
      {"accents", 3, "accents"},
      {nullptr, -1, ""},
      {"", -1, ""},
  };
  for (const auto &k : cases) {
    // Both results are reset before each case, so a value left over from the previous case cannot
    // pass the checks.
    cgwset = 0;
    cgwtext.clear();
    std::vector<std::string> items;
    // -2 is not a valid index, so a callback that never ran shows up as a failure.
    int selected = -2;
    queuemodal([&](ui::Form &f) {
      auto &d = static_cast<TForm_cgw &>(f);
      items = d.d_cgall->items();
      selected = d.d_cgall->itemindex();
      if (!k.item) {
        d.IDCancel->click();
      } else if (*k.item) {
        choose(d, k.item);
        d.IDOk->click();
      }
    });
    showcgwdialog();
    // The list stays the same in every case, and notes.txt is never in it; the set numbers still
    // differ from the list's order: All Latin glyphs is 1, ANSI glyphs is 2 and accents is 3.
    EXPECT_EQ(items, (std::vector<std::string>{"ANSI glyphs", "All Latin glyphs", "accents"}));
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(cgwset, k.set) << (k.item ? k.item : "Cancel");
    EXPECT_EQ(cgwtext, k.text);
  }
}

TEST_F(CompositeWizard, DetailsTexts) {
  // Kept lines are those starting with # after leading spaces are trimmed, with trailing spaces
  // also cut and \r\n added to each. Lines that are only "#" or "# " and lines without # are
  // dropped, which gives "# ANSI glyphs\r\n#  indented\r\n#x\r\n".
  write("ANSI glyphs.dat", "# ANSI glyphs\r\n#\r\n  #  indented  \r\nnot shown\r\n# \r\n#x");
  write("All Latin glyphs.dat", "no comment lines\n");
  // The length 48 keeps the embedded NUL and the bytes after it, so the leading binary bytes and
  // the text after the NUL both reach the reader.
  write("accents.cwz", std::string("\x01\xFF\0 not a comment\n# Accents\n00C0 = 0041 0300 # after\n", 48));
  write("ANSI glyphs.cwz", "# the script, not the set\n");
  const struct {
    int index;
    const char *item;
    const char *details;
  } cases[] = {
      {0, "ANSI glyphs", "# ANSI glyphs\r\n#  indented\r\n#x\r\n"},
      {1, "All Latin glyphs", "No info available"},
      {2, "accents", "# Accents\r\n"},
      {2, "ANSI glyphs", "# the script, not the set\r\n"},
      {3, "missing", "No info available"},
      {2, "../composites/accents", "No info available"},
  };
  // Index 2 reads the .cwz script and index 0 the .dat set, so the same name "ANSI glyphs" gives
  // different texts; a missing file and a name that climbs out of the folder both give "No info
  // available".
  for (const auto &k : cases) EXPECT_EQ(cgwdetails(k.index, k.item), k.details) << k.item;
  // The Details button shows the chosen item's in the viewer, with its View files button.
  std::vector<std::string> viewer;
  queuemodal([&viewer](ui::Form &f) {
    auto &d = static_cast<TForm_cgw &>(f);
    choose(d, "accents");
    // The viewer's script is queued from inside the wizard's callback, so it is waiting when
    // Details opens the nested dialog.
    queuemodal([&viewer](ui::Form &v) {
      auto &info = static_cast<Tform_info &>(v);
      viewer = {info.caption(), info.D_info->caption(), info.hview->visible() ? "View files" : ""};
      info.IDOk->click();
    });
    d.d_sdetails->click();
    d.IDCancel->click();
  });
  showcgwdialog();
  EXPECT_EQ(viewer, (std::vector<std::string>{"View details for: accents", "# Accents\r\n",
                                              "View files"}));
  EXPECT_EQ(cgwset, -1);
}

TEST_F(CompositeWizard, BuildsTheChosenScriptAndReports) {
  // 00C0 is built once and then counted as present on its repeat, while 00C1 needs U+0301, which
  // the font lacks: 1 made, 1 present and 1 missing out of 3.
  write("accents.cwz", "00C0 = 0041 0300\n00C1 = 0041 0301\n00C0 = 0041 0300\n");
  std::vector<std::string> report;
  queuemodal([](ui::Form &f) {
    auto &d = static_cast<TForm_cgw &>(f);
    choose(d, "accents");
    d.IDOk->click();
  });
  queuemodal([&report](ui::Form &f) {
    auto &d = static_cast<TForm_comp &>(f);
    report = {d.caption(), d.d_made->caption(), d.d_present->caption(), d.d_missing->caption(),
              d.d_missing2->caption()};
    d.IDOk->click();
  });
  // Runs the wizard through the Font menu item instead of calling the command directly.
  item("hmComposite_2005")->click();
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(report, (std::vector<std::string>{"Wizard complete", "1 out of 3 glyphs made.",
                                              "1 already present.", "1 unable to be created due",
                                              "to missing components."}));
  EXPECT_EQ(numglyphs, 5);
  EXPECT_EQ(glyphforcode(0x00C0), 4);
  EXPECT_EQ(curglyph, 5);
  EXPECT_EQ(outline.ncomponents, 2);
  EXPECT_EQ(hwindow->hStatusBar->paneltext(1), "Glyph #: 4  (composite)");
}

TEST_F(CompositeWizard, CancelAndNoFontChangeNothing) {
  write("accents.cwz", "00C0 = 0041 0300\n");
  // Cancel still clears the point and contour selection, as the checks below show.
  curpoint = 1;
  curcontour = 1;
  queuemodal([](ui::Form &f) { static_cast<TForm_cgw &>(f).IDCancel->click(); });
  fontcompositewizard();
  EXPECT_EQ(numglyphs, 4);
  EXPECT_EQ(curpoint, 0);
  EXPECT_EQ(curcontour, 0);
  queuemodal([](ui::Form &) {});  // the close box
  fontcompositewizard();
  EXPECT_EQ(numglyphs, 4);
  setfontopen(false);
  fontcompositewizard();  // no dialog: none is queued
  EXPECT_EQ(numglyphs, 4);
}

TEST_F(CompositeWizard, AScriptGoneBeforeItIsRead) {
  write("accents.cwz", "00C0 = 0041 0300\n");
  std::vector<std::string> report;
  queuemodal([this](ui::Form &f) {
    auto &d = static_cast<TForm_cgw &>(f);
    choose(d, "accents");
    // The script is removed after it is chosen but before OK, so the read fails; the queued answer
    // closes the warning, and the report then shows all zeros.
    std::filesystem::remove(folder() + "/accents.cwz");
    queueanswer(idOK);
    d.IDOk->click();
  });
  queuemodal([&report](ui::Form &f) {
    auto &d = static_cast<TForm_comp &>(f);
    report = {d.d_made->caption(), d.d_present->caption(), d.d_missing->caption()};
  });
  fontcompositewizard();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "Could not read .cwz file.");
  EXPECT_EQ(messages()[0].flags, mbOK | mbIconWarning);
  EXPECT_EQ(report, (std::vector<std::string>{"0 out of 0 glyphs made.", "0 already present.",
                                              "0 unable to create due to missing components."}));
  EXPECT_EQ(numglyphs, 4);
}

TEST_F(CompositeWizard, TheMarkSitsOnTheGlyphAsEdited) {
  write("accents.cwz", "00C0 = 0041 0300\n");
  // curglyph counts from 1, so this is the "A", glyph 2, raised by 100 units in the edit buffer
  // only.
  curglyph = 3;  // A, edited 100 units higher and not yet stored
  selectglyph(curglyph);
  moveoutline(outline, 0, 100);
  outline.modified = true;
  queuemodal([](ui::Form &f) {
    auto &d = static_cast<TForm_cgw &>(f);
    choose(d, "accents");
    d.IDOk->click();
  });
  queuemodal([](ui::Form &) {});
  fontcompositewizard();
  auto rec = std::make_unique<Tnodes>();
  auto stored = std::make_unique<Tempglyph>();
  ASSERT_TRUE(loadglyph(*rec, *stored, glyphforcode(0x00C0), false));
  ASSERT_EQ(rec->ncomponents, 2);
  // The mark sits above the edited A: its top at 700 + 100 = 800, less the grave's bottom at 500,
  // plus 50, gives 350, so the unsaved edit was committed before the wizard read glyph 2.
  EXPECT_EQ(rec->comp[2].dy, 800 - 500 + 50);
}

}  // namespace
