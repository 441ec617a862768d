// The character map window with the main window started and the source tree's encoding tables:
// row geometry and the scroll range, clicks and Shift-clicks, Map, Unmap and Edit in each mode
// (rows past the list and code 0 touching nothing), the bookmarks, sequence names and the
// Rename glyph dialog, the glyph-list menus, and Open and Close resetting the window. Headless.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/currentglyph.h"
#include "editor/undo.h"
#include "fontfiles/gfsfile.h"
#include "glyphfixture.h"
#include "mainwindowfixture.h"
#include "model/bookmarks.h"
#include "model/codemaps.h"
#include "model/encoding.h"
#include "model/glyphnames.h"
#include "model/messagebox.h"
#include "model/tables.h"
#include "platform/ui/headless.h"
#include "platform/ui/viewwidget.h"
#include "shell/cmapcommands.h"
#include "shell/cmapwnd.h"
#include "shell/dialogs/dlg_map.h"
#include "shell/dialogs/dlg_psname.h"
#include "shell/dialogs/exchange.h"
#include "shell/editcommands.h"
#include "shell/filecommands.h"
#include "shell/glyphranges.h"
#include "shell/mapselection.h"
#include "shell/settings.h"
#include "shell/vornmain.h"

using ui::headless::messages;
using ui::headless::queueanswer;
using ui::headless::queuemodal;

namespace {

const std::vector<std::vector<TPoint>> square{{{0, 0}, {0, 100}, {100, 100}, {100, 0}}};

class MapWindow : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    usesourceencodingdata();
    rowresize = 0;
    w = hcmapwnd;
    ASSERT_NE(w, nullptr);
    // A list 350 pixels high.
    w->setbounds(w->left(), w->top(), 260, 350 + 68);
    ASSERT_EQ(w->hclist->height(), 350);
  }
  // A font of count glyphs, open, with the window showing mode m.
  void start(std::uint16_t count, std::uint16_t m) {
    startfont(count);
    openfont();
    setmapmode(m);
  }
  void choose(int entry) {
    w->hcombo->widgetitemindex(entry - 1);
    ASSERT_EQ(mapblock, entry);
  }
  void click(int y, ui::Shiftstate s = 0) { w->MouseDown(*w, ui::Mousebutton::left, s, 60, y); }
  // One external glyph list, shown.
  void showexternallist(const std::string &name, std::int32_t count, const std::string &file) {
    scripts.nglyphlists = 1;
    scripts.glyphlists[1] = Tsglyphlist{name, count, file};
    initcmap(*w);
    choose(2);
  }
  void selectrows(std::int32_t first, std::int32_t last) {
    selstart = first;
    selend = last;
  }
  // The dialog script: types name and presses OK (or the given button).
  static void rename(const std::string &name, const char *button = "IDOk") {
    queuemodal([name, button](ui::Form &f) {
      f.findas<ui::Edit>("d_psrename")->widgettext(name);
      f.findas<ui::Button>(button)->click();
    });
  }

  Thcmapwnd *w = nullptr;
};

}  // namespace

TEST_F(MapWindow, RowsScrollRangeAndClicks) {
  start(4, 1);
  ASSERT_GT(scripts.nblocks, 100);
  EXPECT_EQ(w->hcombo->items()[0], "0000  Basic Latin");
  EXPECT_EQ(shownrowcount(), 128);
  EXPECT_EQ(w->hcScrollBar->max(), 128 * 51 - 350);
  // Rows 51 pixels high: 0 and 50 are row 1, 51 row 2; scrolled by 100, y = 0 is row 2.
  for (auto [y, row, pos] : std::vector<std::array<int, 3>>{{0, 1, 0}, {50, 1, 0}, {51, 2, 0}, {0, 2, 100}}) {
    w->hcScrollBar->setposition(pos);
    click(y);
    EXPECT_EQ(selstart, row) << y << " at " << pos;
    EXPECT_EQ(selend, row);
  }
  // Shift-click from the first selected row, in either direction.
  w->hcScrollBar->setposition(0);
  click(9 * 51);
  click(13 * 51, ui::ssShift);
  EXPECT_EQ(std::make_pair(selstart, selend), std::make_pair(10, 14));
  click(9 * 51);
  click(6 * 51, ui::ssShift);
  EXPECT_EQ(std::make_pair(selstart, selend), std::make_pair(7, 10));
  // Taller rows move the range; the wheel moves a quarter of the list, kept within the range.
  cmyadjust = 10;
  setmapscrollrange(*w);
  EXPECT_EQ(w->hcScrollBar->max(), 128 * 61 - 350);
  w->hcScrollBar->setposition(0);
  w->hclist->mousewheel(0, -120, 10, 10);
  EXPECT_EQ(w->hcScrollBar->position(), 87);
  w->hclist->mousewheel(0, 120, 10, 10);
  w->hclist->mousewheel(0, 120, 10, 10);
  EXPECT_EQ(w->hcScrollBar->position(), 0);
  // A 44,960-row list needs the whole 32-bit range.
  scripts.nglyphlists = 1;
  scripts.glyphlists[1] = Tsglyphlist{"big.gfs", 44960, tree.file("big.gfs")};
  EXPECT_EQ(maprowcount(2, 3), 44960);
  EXPECT_EQ(maprowcount(1, 3), 4);
}

TEST_F(MapWindow, RowDragKeepsTheAdjustmentWithinItsRange) {
  start(4, 1);
  rowresize = 1;
  w->hcScrollBar->setposition(0);
  // Nothing selected: the drag starts at the list's top edge.
  w->MouseDown(*w, ui::Mousebutton::left, 0, 100, 2);
  ASSERT_EQ(mapresize, 2);
  w->MouseMove(*w, 0, 100, 40);
  EXPECT_EQ(cmyadjust, 38);
  w->MouseMove(*w, 0, 100, 340);
  EXPECT_EQ(cmyadjust, 100);
  w->MouseUp(*w, ui::Mousebutton::left, 0, 100, 340);
  EXPECT_EQ(mapresize, 0);
  // The column follows the pointer, and never reaches past the list's width less 60.
  w->MouseDown(*w, ui::Mousebutton::left, 0, 50 + cmxadjust, 300);
  ASSERT_EQ(mapresize, 1);
  w->MouseMove(*w, 0, 120, 300);
  EXPECT_EQ(cmxadjust, 70);
  w->MouseMove(*w, 0, w->hclist->width() - 25, 300);
  EXPECT_EQ(cmxadjust, w->hclist->width() - 110);
}

TEST_F(MapWindow, MapInEachModeSkipsGlyphsBeyondTheFontAndCodeZero) {
  start(22, 1);
  // Mode 1: rows 5..7 (U+0004..U+0006) to glyphs 20, 21 and (past the font) 22.
  curglyph = 21;
  selectglyph(curglyph);
  selectrows(5, 7);
  w->MapClick(*w);
  EXPECT_EQ(glyphforcode(4), 20);
  EXPECT_EQ(glyphforcode(5), 21);
  EXPECT_EQ(glyphforcode(6), 0);

  // Mode 2, Latin 1: row 1 is code 0, which never reaches the reserved segment.
  setmapmode(2);
  ASSERT_EQ(maprow(1).code, 0u);
  curglyph = 3;
  selectrows(1, 3);
  w->MapClick(*w);
  EXPECT_EQ(glyphforcode(0), 0);
  EXPECT_EQ(codeMap.start[1], 0);
  EXPECT_EQ(codeMap.end[1], 0);
  EXPECT_EQ(codeMap.glyph[1], 0);
  EXPECT_EQ(glyphforcode(maprow(2).code), 3);
  EXPECT_EQ(glyphforcode(maprow(3).code), 4);

  // Mode 3: rows past the font map nothing, and codes past U+10FFFF are not made (glyph 21
  // keeps U+0005).
  setmapmode(3);
  selectrows(20, 30);
  queuemodal([](ui::Form &f) {
    EXPECT_EQ(f.caption(), "Map glyphs");
    f.findas<ui::Edit>("D_mapping")->widgettext("10FFFE");
    f.findas<ui::Button>("IDOk")->click();
  });
  w->MapClick(*w);
  EXPECT_EQ(glyphforanycode(0x10FFFE), 19);
  EXPECT_EQ(glyphforanycode(0x10FFFF), 20);
  EXPECT_EQ(anycodeforglyph(21), 5u);
  // One row: the dialog names its glyph ID, as the row does; Cancel maps nothing.
  selectrows(2, 2);
  queuemodal([](ui::Form &f) {
    EXPECT_EQ(f.findas<ui::Label>("maptext")->caption(), "Map glyph #1 to");
    f.findas<ui::Button>("IDCancel")->click();
  });
  w->MapClick(*w);
  EXPECT_EQ(anycodeforglyph(1), 0u);
}

TEST_F(MapWindow, UnmapRemovesOnlyTheFirstCodeOfEachGlyph) {
  start(8, 3);
  assigncode(4, 0x41);
  assigncode(4, 0x61);
  assigncode(5, 0x42);
  selectrows(5, 40);  // glyphs 4..7, and rows past the font
  w->UnmapClick(*w);
  EXPECT_EQ(glyphforcode(0x41), 0);
  EXPECT_EQ(glyphforcode(0x61), 4);
  EXPECT_EQ(glyphforcode(0x42), 0);
  EXPECT_EQ(glyphforcode(0), 0);
  // Mode 1: the selected characters lose their glyphs.
  setmapmode(1);
  selectrows(0x62, 0x62);  // U+0061
  w->UnmapClick(*w);
  EXPECT_EQ(glyphforcode(0x61), 0);
}

TEST_F(MapWindow, EditOpensOrCreatesTheRowsGlyph) {
  start(6, 1);
  assigncode(4, 0x41);
  // A mapped character: its glyph becomes current.
  selectrows(0x42, 0x42);
  w->EditClick(*w);
  EXPECT_EQ(curglyph, 5);
  EXPECT_TRUE(messages().empty());
  // An unmapped one: Cancel adds nothing.
  selectrows(0x43, 0x43);
  queueanswer(idCancel);
  w->EditClick(*w);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].caption, "New glyph");
  EXPECT_EQ(numglyphs, 6);
  EXPECT_EQ(curglyph, 5);
  // OK appends a glyph mapped to the character.
  queueanswer(idOK);
  w->EditClick(*w);
  EXPECT_EQ(numglyphs, 7);
  EXPECT_EQ(curglyph, 7);
  EXPECT_EQ(glyphforcode(0x42), 6);
  EXPECT_EQ(undocount(), 0);
  // A full font refuses with its message and maps nothing.
  selectrows(0x44, 0x44);
  numglyphs = maxglyphs;
  queueanswer(idOK);
  queueanswer(idOK);
  w->EditClick(*w);
  numglyphs = 7;
  EXPECT_EQ(messages().back().text, fontfullmessage);
  EXPECT_EQ(glyphforcode(0x43), 0);
  // Rows past the block and no selection do nothing.
  const std::size_t shown = messages().size();
  selectrows(200, 200);
  w->EditClick(*w);
  selectrows(0, 0);
  w->EditClick(*w);
  EXPECT_EQ(messages().size(), shown);
  EXPECT_EQ(curglyph, 7);
}

TEST_F(MapWindow, BookmarkSlots) {
  start(4, 1);
  w->hcScrollBar->setposition(510);
  EXPECT_EQ(addbookmark(), 5);
  EXPECT_EQ(bookmarks[5].toprow, 10);
  EXPECT_EQ(bookmarks[5].caption, ">Basic Latin");
  choose(3);
  w->hcScrollBar->setposition(0);
  EXPECT_EQ(addbookmark(), 4);
  // Slots 1 and 5 in use: the next takes 4.
  removebookmark(4);
  EXPECT_EQ(addbookmark(), 4);
  removebookmark(4);
  EXPECT_EQ(addbookmark(), 4);
  removebookmark(4);
  bookmarks[1] = Tbookmark{1, 2, 0, 0, ">Latin-1 Supplement", "", true};
  ++nbookmarks;
  EXPECT_EQ(addbookmark(), 4);
  // Going back to the first: block 1 at 10 rows of 50 pixels.
  setmapmode(2);
  gotobookmark(5);
  EXPECT_EQ(mapmode, 1);
  EXPECT_EQ(mapblock, 1);
  EXPECT_EQ(w->hcScrollBar->position(), 500);
  EXPECT_EQ(nearestbookmark(), 5);
  gotobookmark(4);
  EXPECT_EQ(mapblock, 3);
  EXPECT_EQ(w->hcombo->itemindex(), 2);
  EXPECT_EQ(shownrowcount(), scripts.blocks[3].count);
  // Five in use: no sixth, and the menu says so.
  addbookmark();
  addbookmark();
  EXPECT_EQ(nbookmarks, 5);
  EXPECT_EQ(addbookmark(), 0);
  updatecmapmenu();
  EXPECT_FALSE(w->hmAddbmk_8350->enabled());
  EXPECT_TRUE(w->hmBmk[5]->visible());
  EXPECT_EQ(w->hmBmk[5]->caption(), ">Basic Latin");
  // Remove bookmark takes the nearest of the list shown.
  gotobookmark(5);
  w->hcScrollBar->setposition(51 * 12);
  removebookmark(nearestbookmark());
  EXPECT_FALSE(bookmarks[5].inuse);
}

TEST_F(MapWindow, ExternalListBookmarkDroppedWhenTheListIsGone) {
  start(4, 3);
  showexternallist("other.gfs", 3, tree.file("other.gfs"));
  EXPECT_FALSE(w->hb3->enabled());
  EXPECT_EQ(addbookmark(), 5);
  EXPECT_EQ(bookmarks[5].caption, ">other.gfs");
  setmapmode(1);
  EXPECT_EQ(addbookmark(), 4);
  scripts.nglyphlists = 0;
  gotobookmark(5);
  EXPECT_FALSE(bookmarks[5].inuse);
  EXPECT_EQ(mapmode, 3);
  EXPECT_EQ(mapblock, 1);
  EXPECT_TRUE(bookmarks[4].inuse);
}

TEST(NamedCharacter, NextNamesOfASequence) {
  resetallstate();
  const struct {
    const char *name, *next;
  } cases[] = {
      {"a.sc", "b.sc"},         {"y.alt", "z.alt"},     {"z.alt", ""},   {"A.sc", "B.sc"},
      {"Y.x.y", "Z.x.y"},       {"eight.alt", "nine.alt"}, {"zero.", "one."}, {"nine.alt", ""},
      {"a", ""},                {"ab.sc", ""},          {".sc", ""},     {"1.sc", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(namedcharacter(0, c.name), c.next) << c.name;
}

TEST_F(MapWindow, RenameASelectionNamesASequence) {
  start(12, 3);
  assigncode(2, 0x41);
  selectrows(5, 7);  // glyphs 4, 5, 6
  queuemodal([](ui::Form &f) {
    EXPECT_EQ(psname, "glyph4");
    EXPECT_EQ(f.findas<ui::Edit>("d_psrename")->text(), "glyph4");
    f.findas<ui::Edit>("d_psrename")->widgettext("a.sc");
    f.findas<ui::Button>("IDOk")->click();
  });
  renameglyph();
  EXPECT_EQ(glyphusername(4), "a.sc");
  EXPECT_EQ(glyphusername(5), "b.sc");
  EXPECT_EQ(glyphusername(6), "c.sc");

  // y.alt runs out after z.alt; the third keeps its name.
  selectrows(8, 10);
  setglyphusername(9, "keep");
  rename("y.alt");
  renameglyph();
  EXPECT_EQ(glyphusername(7), "y.alt");
  EXPECT_EQ(glyphusername(8), "z.alt");
  EXPECT_EQ(glyphusername(9), "keep");

  // A name another glyph bears ends the sequence.
  setglyphusername(10, "nine.x");
  selectrows(10, 11);
  rename("eight.x");
  renameglyph();
  EXPECT_EQ(glyphusername(9), "eight.x");
  EXPECT_EQ(glyphusername(10), "nine.x");

  // Cancel and an unchanged name change nothing; Default drops the own name.
  selectrows(5, 5);
  rename("other", "IDCancel");
  renameglyph();
  EXPECT_EQ(glyphusername(4), "a.sc");
  rename("a.sc");
  renameglyph();
  EXPECT_EQ(glyphusername(5), "b.sc");
  rename("", "d_psdefault");
  renameglyph();
  EXPECT_EQ(glyphusername(4), "");

  // The dialog's refusals keep it open with the starting name.
  selectrows(5, 5);
  for (int i = 0; i < 6; ++i) queueanswer(idOK);
  queuemodal([](ui::Form &f) {
    for (const char *bad : {"1abc", ".notdef", "a b", "B", "b.sc", "abcdefghijklmnopqrstuvwxyz123456"}) {
      f.findas<ui::Edit>("d_psrename")->widgettext(bad);
      f.findas<ui::Button>("IDOk")->click();
      EXPECT_TRUE(f.visible()) << bad;
      EXPECT_EQ(psname, "glyph4") << bad;
    }
    f.findas<ui::Edit>("d_psrename")->widgettext("uni0041");
    f.findas<ui::Button>("IDOk")->click();
    EXPECT_FALSE(f.visible());
  });
  renameglyph();
  ASSERT_EQ(messages().size(), 6u);
  EXPECT_EQ(messages()[0].text, invalidglyphnamemessage);
  EXPECT_EQ(messages()[3].text, "That is a standard PostScript name for different character.");
  EXPECT_EQ(messages()[4].text, "That PostScript name is already in use.");
  EXPECT_EQ(glyphusername(4), "uni0041");

  // A mapped glyph proposes its name for its code; its own standard name is accepted though a
  // standard name, and changes nothing.
  selectrows(3, 3);
  const std::size_t shown = messages().size();
  queuemodal([](ui::Form &f) {
    EXPECT_EQ(psdefaultname, "A");
    EXPECT_EQ(f.findas<ui::Edit>("d_psrename")->text(), "A");
    f.findas<ui::Edit>("d_psrename")->widgettext("A");
    f.findas<ui::Button>("IDOk")->click();
  });
  renameglyph();
  EXPECT_EQ(messages().size(), shown);
  EXPECT_EQ(glyphusername(2), "");
}

TEST_F(MapWindow, AGlyphNamedByItsCodeTakesNoOtherName) {
  start(12, 3);
  assigncode(2, 0x27);    // quotesingle
  assigncode(3, 0xE000);  // a private-use code the block tables do not name
  const std::string told =
      "The name of this glyph follows its character code: quotesingle.\n\rUnmap the glyph to give it a "
      "name of its own.";
  // Told, nothing stored, the map still shows the code's name, and the name stays free.
  selectrows(3, 4);
  queueanswer(idOK);
  rename("a.sc");
  renameglyph();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, told);
  EXPECT_EQ(messages()[0].caption, "Rename glyph");
  EXPECT_EQ(glyphusername(2), "");
  EXPECT_EQ(glyphusername(3), "");
  EXPECT_EQ(glyphname(2, 0x27), "quotesingle");
  selectrows(6, 6);
  rename("a.sc");
  renameglyph();
  EXPECT_EQ(glyphusername(5), "a.sc");
  EXPECT_EQ(messages().size(), 1u);
  // A code the block tables leave unnamed takes the glyph's own name.
  selectrows(4, 4);
  rename("logo");
  renameglyph();
  EXPECT_EQ(glyphusername(3), "logo");
  EXPECT_EQ(glyphname(3, 0xE000), "logo");
  EXPECT_EQ(messages().size(), 1u);
}

TEST_F(MapWindow, ASequenceStoppedEarlySaysWhereAndWhy) {
  start(12, 3);
  assigncode(8, 0x41);
  setglyphusername(11, "c.alt");
  struct Case {
    std::int32_t first, last;
    const char *name, *message;
    std::vector<std::string> names;  // of glyphs first - 1 .. last - 1 afterwards
  } cases[] = {
      {2, 5, "a.alt", "Naming stopped at glyph 3: the name c.alt is already in use.", {"a.alt", "b.alt", "", ""}},
      {7, 10, "x.sc", "Naming stopped at glyph 8: its name follows its character code.", {"x.sc", "y.sc", "", ""}},
      {10, 12, "y.ss01", "", {"y.ss01", "z.ss01", "c.alt"}},  // the sequence ran out: nothing to say
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t shown = messages().size();
    selectrows(c.first, c.last);
    if (*c.message) queueanswer(idOK);
    rename(c.name);
    renameglyph();
    if (*c.message) {
      ASSERT_EQ(messages().size(), shown + 1);
      EXPECT_EQ(messages().back().text, c.message);
      EXPECT_EQ(messages().back().caption, "Rename glyph");
    } else {
      EXPECT_EQ(messages().size(), shown);
    }
    for (std::int32_t r = c.first; r <= c.last; ++r)
      EXPECT_EQ(glyphusername(std::uint16_t(r - 1)), c.names[std::size_t(r - c.first)]) << r;
  }
}

TEST(GlyphNames, ValidGlyphNames) {
  for (const char *good : {"a", "A.sc", "uni0041", "f_f_i", "z9", "abcdefghijklmnopqrstuvwxyz12345"})
    EXPECT_TRUE(validglyphname(good)) << good;
  for (const char *bad : {"", "1abc", ".notdef", "_a", "a-b", "a b", "é", "abcdefghijklmnopqrstuvwxyz123456"})
    EXPECT_FALSE(validglyphname(bad)) << bad;
}

TEST_F(MapWindow, GlyphMenusCopyAndDuplicateTheSelection) {
  start(6, 3);
  storesimpleglyph(4, square);
  // The glyph menu opens only on a row within the selection.
  selectrows(5, 9);
  w->MouseDown(*w, ui::Mousebutton::right, 0, 60, 3 * 51 + 10);
  EXPECT_EQ(w->hmglyphs->popupcount(), 0);
  w->MouseDown(*w, ui::Mousebutton::right, 0, 60, 4 * 51 + 10);
  EXPECT_EQ(w->hmglyphs->popupcount(), 1);
  w->hmCopy_80->click();
  EXPECT_EQ(clipkind, clipwholeglyph);
  EXPECT_EQ(clipglyph, 4);
  EXPECT_EQ(clipfontserial, fontserial);
  EXPECT_EQ(clipoutline.ncontours, 1);
  EXPECT_EQ(std::make_pair(selstart, selend), std::make_pair(5, 5));
  EXPECT_EQ(curglyph, 1);

  // Duplicate takes the selection cut to the font: glyphs 4 and 5 only.
  selectrows(5, 9);
  queueanswer(idNo);
  w->hmDuplicate_81->click();
  EXPECT_EQ(numglyphs, 6);
  queueanswer(idYes);
  w->hmDuplicate_81->click();
  EXPECT_EQ(numglyphs, 8);
  EXPECT_EQ(shownrowcount(), 8);
  EXPECT_EQ(anycodeforglyph(6), 0u);
  // The copies' rows are highlighted, not the originals'.
  EXPECT_EQ(std::make_pair(selstart, selend), std::make_pair(7, 8));
}

TEST_F(MapWindow, ExternalListCopyBelongsToNoOpenFont) {
  // A glyph data file of the font's glyphs, listed as an external list.
  start(6, 3);
  storesimpleglyph(4, square);
  assigncode(4, 0x41);
  const std::string list = tree.file("list.gfs");
  ASSERT_TRUE(writegfsfile(list, 0, numglyphs - 1, true));
  showexternallist("list.gfs", 6, list);
  selectrows(5, 5);
  w->hmCopy_280->click();
  EXPECT_EQ(clipkind, clipcontours);
  EXPECT_EQ(clipfontserial, foreignfontserial);
  EXPECT_EQ(clipoutline.ncontours, 1);
  // A row past the list's entries changes nothing.
  editclearclipboard();
  selectrows(7, 7);
  w->hmCopy_280->click();
  EXPECT_EQ(clipkind, clipempty);
  // Transfer and map: the selection cut to the list.
  selectrows(5, 20);
  w->hmTransmap_282->click();
  EXPECT_EQ(std::make_pair(selstart, selend), std::make_pair(5, 6));
  EXPECT_EQ(numglyphs, 7);
  // The external list is painted with the codes stored in its file.
  w->InvalidateRect(ui::Rect{});
  EXPECT_FALSE(ui::headless::lastpaint(*w->hclist).empty());
}

TEST_F(MapWindow, OpenAndCloseResetTheWindow) {
  start(4, 3);
  showexternallist("other.gfs", 3, tree.file("other.gfs"));
  addbookmark();
  setmapmode(1);
  addbookmark();
  setmapmode(3);
  w->hcScrollBar->setposition(51);
  addbookmark();
  selectrows(2, 3);
  ASSERT_EQ(nbookmarks, 3);
  closefont();
  EXPECT_EQ(nbookmarks, 1);
  EXPECT_EQ(bookmarks[4].mode, 1);
  EXPECT_EQ(selstart, 0);
  EXPECT_EQ(mapblock, 1);
  EXPECT_EQ(w->hcScrollBar->position(), 0);
  EXPECT_EQ(w->hcScrollBar->max(), 0);

  std::filesystem::create_directories(tree.file("tmp"));
  ui::headless::queuefiledialog([this](ui::FileDialog &d) {
    d.filename = testdatadir() + "/fonts/basic.ttf";
    d.filterindex = 1;
    return true;
  });
  selectrows(2, 2);
  opencommand();
  ASSERT_EQ(fontopen, 1);
  EXPECT_EQ(mapblock, 1);
  EXPECT_EQ(shownrowcount(), numglyphs);
  EXPECT_EQ(w->hcScrollBar->max(), std::max(numglyphs * 51 - 350, 0));
}

TEST_F(MapWindow, CloseBoxHidesAndCtrlYStepsTheModes) {
  start(4, 1);
  w->close();
  EXPECT_FALSE(w->visible());
  EXPECT_EQ(showmap, 0);
  // Ctrl+Y shows the hidden window first, then steps 1 -> 2 -> 3 -> 1.
  EXPECT_EQ(w->keydown('Y', ui::ssCtrl), 0);
  EXPECT_TRUE(w->visible());
  EXPECT_EQ(mapmode, 1);
  for (std::uint16_t m : {2, 3, 1}) {
    w->keydown('Y', ui::ssCtrl);
    EXPECT_EQ(mapmode, m);
    EXPECT_EQ(mapblock, 1);
  }
  EXPECT_EQ(w->hcombo->count(), int(scripts.nblocks));
  // The check box writes the block's OS/2 bit.
  choose(2);
  ASSERT_TRUE(w->hcheck->enabled());
  const bool before = unicoderangebit(2);
  w->hcheck->click();
  EXPECT_NE(unicoderangebit(2), before);
}
