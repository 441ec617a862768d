// The kerning window and kerning mode with the main window started, headless: the row under the
// pointer, the value box and the -/+ buttons with their limits, Delete and Escape, Add through the
// kerning dialog (a pair, an existing pair, a full list, bad input), the presets, Remove all, the
// "Current glyph" switch, the value shown kept across glyph changes and when the mode is left,
// and Open, Close and Delete glyphs leaving the mode. The kerning dialog's code fields.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/currentglyph.h"
#include "editor/tools.h"
#include "editor/view.h"
#include "glyphfixture.h"
#include "mainwindowfixture.h"
#include "model/codemaps.h"
#include "model/kerning.h"
#include "model/messagebox.h"
#include "model/numbers.h"
#include "model/codec.h"
#include "platform/draw/bitmap.h"
#include "model/tables.h"
#include "platform/ui/headless.h"
#include "platform/ui/viewwidget.h"
#include "shell/dialogs/dlg_delete.h"
#include "shell/dialogs/dlg_kern.h"
#include "shell/dialogs/exchange.h"
#include "shell/filecommands.h"
#include "shell/folders.h"
#include "shell/glyphcommands.h"
#include "shell/keyboard.h"
#include "shell/kernwnd.h"
#include "shell/menustates.h"
#include "shell/settings.h"
#include "shell/toolbox.h"
#include "shell/vornmain.h"

using ui::headless::messages;
using ui::headless::queueanswer;
using ui::headless::queuemodal;

namespace {

const std::vector<TPoint> square{{0, 0}, {0, 500}, {400, 500}, {400, 0}};

// Glyph IDs of the fixture font and their characters.
enum : std::uint16_t { gA = 1, gV = 2, gT = 3, gY = 4, gO = 5 };

class KernWindow : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    startfont(8);
    for (std::uint16_t g = 1; g < 8; ++g) storesimpleglyph(g, {square});
    const std::pair<std::uint16_t, char> codes[] = {
        {gA, 'A'}, {gV, 'V'}, {gT, 'T'}, {gY, 'Y'}, {gO, 'O'}};
    for (auto [g, c] : codes) ASSERT_TRUE(assigncode(g, std::uint32_t(c)));
    openfont();
    // The window's error messages have only OK; a question still needs its queued answer.
    ui::headless::setmessagehandler([](const ui::headless::Shownmessage &m) {
      if ((m.flags & 0x0F) != mbOK) throw std::logic_error("unexpected question: " + m.text);
      return idOK;
    });
  }
  static void pair(std::uint16_t left, std::uint16_t right, std::int16_t value) {
    Tkernpair p{left, right, value};
    addkernpair(p);
  }
  static std::int16_t valueof(std::uint16_t left, std::uint16_t right) {
    for (std::uint32_t i = 1; i <= nkernpairs; ++i) {
      Tkernpair p{};
      getkernpair(i, p);
      if (p.left == left && p.right == right) return p.value;
    }
    ADD_FAILURE() << "no pair " << left << ", " << right;
    return 0;
  }
  void kerningmode() { hwindow->menuitems[miKern]->click(); }
  static void clickrow(int y) { hkern->hclistK->mousedown(ui::Mousebutton::left, ui::ssLeft, 10, y); }
  // The kerning dialog's next run: the script acts on it.
  static void dialog(std::function<void(TForm_kern &)> script) {
    queuemodal([script](ui::Form &f) { script(static_cast<TForm_kern &>(f)); });
  }
  static void addpair(const std::string &left, const std::string &right) {
    dialog([left, right](TForm_kern &d) {
      if (d.d_left->enabled()) d.d_left->widgettext(left);
      d.d_right->widgettext(right);
      d.d_add->click();
    });
    hkern->hb1K->click();
  }
  static std::string shown() { return readouttext(0, 0, false); }
  void TearDown() override {
    EXPECT_TRUE(ui::headless::exceptions().empty());
    MainWindowFixture::TearDown();
  }
};

// The first column of the pair picture's row y whose pixel is at least half dark (-1: none).
int firstink(const draw::Bitmap &b, int y) {
  for (int x = 0; x < b.width(); ++x)
    if (b.pixel(x, y).red < 128) return x;
  return -1;
}

TEST_F(KernWindow, TheRightGlyphStartsAtTheLeftAdvancePlusTheValue) {
  // 1000 units per em: 50 pixels per em, 0.05 pixels per unit. The left glyph (advance 600)
  // is centred in the 50-pixel column: origin x = round(50 - 30) div 2 = 10; the baseline at
  // 93 div 2 = 46. The right glyph's square starts at x = 0.
  draw::Bitmap picture(100, 50);
  const int y = 46 - 10;  // 200 units up, inside both squares
  for (std::int16_t value : {0, -100, 140}) {
    picture.fill(0xFFFFFF);
    loadglyph(mapoutline, mapglyphbuf, gA, false);
    drawkernleft(picture, mapoutline, mapglyphbuf);
    EXPECT_EQ(firstink(picture, y), 10);
    pairoffset = 600 + value;
    loadglyph(mapoutline, mapglyphbuf, gV, false);
    draw::Bitmap right(100, 50);
    drawkernright(right, mapoutline, mapglyphbuf);
    EXPECT_EQ(firstink(right, y), 10 + roundhalfeven((600 + value) * 0.05)) << value;
  }
  // A left glyph wider than the column starts left of the picture (its ink still shows).
  loadglyph(mapoutline, mapglyphbuf, gA, false);
  mapoutline.advancex = 1500;  // origin x = round(50 - 75) div 2 = -12
  picture.fill(0xFFFFFF);
  drawkernleft(picture, mapoutline, mapglyphbuf);
  EXPECT_EQ(firstink(picture, y), 0);
  EXPECT_EQ(picture.pixel(7, y).red, 0);
  EXPECT_EQ(picture.pixel(9, y).red, 255);
  // A font without units per em draws nothing.
  fontInfo.unitsperem = 0;
  picture.fill(0xFFFFFF);
  drawkernleft(picture, mapoutline, mapglyphbuf);
  drawkernright(picture, mapoutline, mapglyphbuf);
  EXPECT_EQ(firstink(picture, y), -1);
}

TEST_F(KernWindow, TheRowUnderThePointer) {
  for (int i = 0; i < 4; ++i) pair(gA, std::uint16_t(gV + i), std::int16_t(-10 * i));
  kerningmode();
  ASSERT_EQ(kernrowcount(), 4);
  const struct {
    int y, row;
  } cases[] = {{0, 1}, {50, 1}, {51, 2}, {102, 3}, {153, 4}, {5000, 4}};
  for (auto c : cases) EXPECT_EQ(kernrowat(c.y), c.row) << c.y;
  cmyadjust = 10;  // rows of 61 pixels
  EXPECT_EQ(kernrowat(60), 1);
  EXPECT_EQ(kernrowat(61), 2);
  cmyadjust = 0;
  // A click takes the row's pair as the pair shown.
  clickrow(110);
  EXPECT_EQ(kernstate.selrow, 3);
  EXPECT_EQ(kernglyphs.partner, gV + 2);
  EXPECT_EQ(kernglyphs.value, -20);
  EXPECT_EQ(hkern->heditk->text(), "-20");
  EXPECT_EQ(shown(), "Kern with glyph #4 = -20");
}

TEST_F(KernWindow, AnEmptyListIgnoresClicksAndSaysSo) {
  kerningmode();
  EXPECT_EQ(kernmode, 1);
  EXPECT_EQ(kernstate.selrow, 0);
  EXPECT_EQ(shown(), "No kerning pairs");
  clickrow(10);
  EXPECT_EQ(kernstate.selrow, 0);
  // "-" and "+" still change the value shown; there is no pair to store it in.
  hkern->d_plus->click();
  EXPECT_EQ(kernglyphs.value, 1);
  EXPECT_EQ(nkernpairs, 0);
}

TEST_F(KernWindow, ValueBoxAndButtonsStayWithinTheSixteenBitRange) {
  pair(gA, gV, -50);
  kerningmode();
  clickrow(5);
  const struct {
    const char *text;
    std::int16_t value;
  } cases[] = {{"-40000", -32767}, {"40000", 32767}, {" 12 ", 12},  {"abc", 12},
               {"1.5", 12},        {"", 12},         {"-", 12},     {"99999999999999", 32767},
               {"+7", 7},          {"-32768", -32767}};
  for (auto c : cases) {
    hkern->heditk->widgettext(c.text);
    EXPECT_EQ(kernglyphs.value, c.value) << c.text;
  }
  hkern->heditk->widgettext("32767");
  hkern->d_plus->click();
  EXPECT_EQ(kernglyphs.value, 32767);
  EXPECT_EQ(hkern->heditk->text(), "32767");
  hkern->heditk->widgettext("-32767");
  hkern->d_neg->click();
  EXPECT_EQ(kernglyphs.value, -32767);
  // A value from a font at -32,768 only goes up.
  kernglyphs.value = -32768;
  hkern->d_neg->click();
  EXPECT_EQ(kernglyphs.value, -32768);
  hkern->d_plus->click();
  EXPECT_EQ(kernglyphs.value, -32767);
  // Without a selected row the box changes nothing.
  kernstate.selrow = 0;
  hkern->heditk->widgettext("5");
  EXPECT_EQ(kernglyphs.value, -32767);
}

TEST_F(KernWindow, DeleteKeepsASensibleSelectionAndEscapePressesIt) {
  pair(gA, gV, -50);
  pair(gA, gT, -60);
  pair(gV, gA, -70);
  kerningmode();
  clickrow(5);
  hkern->hb2K->click();  // row 1 of three
  EXPECT_EQ(nkernpairs, 2);
  EXPECT_EQ(kernstate.selrow, 1);
  EXPECT_EQ(kernglyphs.partner, 0);
  clickrow(60);  // the last row, (V, A)
  EXPECT_EQ(curglyph, gV + 1);
  // Escape in the window presses Delete.
  EXPECT_EQ(hkern->heditk->keydown(ui::VK_ESCAPE, 0), 0);
  EXPECT_EQ(nkernpairs, 1);
  EXPECT_EQ(kernstate.selrow, 1);
  // The current glyph's list: its last pair gone while the font keeps others, no row is left.
  kernstate.selrow = 0;
  hkern->hcheckK->click();
  gotoglyph(gA + 1);
  ASSERT_EQ(kernrowcount(), 1);
  clickrow(5);
  hkern->hb2K->click();
  EXPECT_EQ(nkernpairs, 0);
  EXPECT_EQ(kernstate.selrow, 0);
  EXPECT_EQ(shown(), "No kerning pairs");
}

TEST_F(KernWindow, TheListScrollsTheSelectedRowToTheSecondPlace) {
  const std::uint16_t glyphs[] = {gA, gV, gT, gY, gO};
  for (std::uint16_t left : glyphs)
    for (std::uint16_t right : glyphs) pair(left, right, -10);  // 25 rows, 5 per left glyph
  kerningmode();
  const int h = kernrowheight();
  const int last = hkern->hcScrollBar->max();
  ASSERT_EQ(last, 25 * h - hkern->hclistK->height());
  ASSERT_LT(last, 19 * h);  // row 21 cannot come second
  const struct {
    const char *what;
    std::function<void()> move;
    int row, position;
  } cases[] = {
      {"the glyph's first pair", [] { gotoglyph(gT + 1); }, 11, 9 * h},
      {"row 1 at the top", [] { gotoglyph(gA + 1); }, 1, 0},
      {"the last rows, within the range", [] { gotoglyph(gO + 1); }, 21, last},
      {"Delete: the row before",
       [] {
         gotoglyph(gT + 1);
         hkern->hb2K->click();
       },
       10, 8 * h},
      {"Add: the new pair", [] { addpair("T", "A"); }, 11, 9 * h},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    c.move();
    EXPECT_EQ(kernstate.selrow, c.row);
    EXPECT_EQ(hkern->hcScrollBar->position(), c.position);
  }
}

TEST_F(KernWindow, AddSelectsTheNewOrTheExistingPair) {
  pair(gA, gV, -50);
  pair(gT, gO, -30);
  kerningmode();
  gotoglyph(gT + 1);
  // The dialog offers the current glyph's character on the left, the map window's nothing.
  dialog([](TForm_kern &d) {
    EXPECT_EQ(d.d_left->text(), "T");
    EXPECT_TRUE(d.d_left->enabled());
    EXPECT_EQ(d.d_right->text(), "");
    d.d_right->widgettext("0059");  // Y
    d.d_add->click();
  });
  hkern->hb1K->click();
  EXPECT_EQ(nkernpairs, 3);
  EXPECT_EQ(kernstate.selrow, 2);  // (A,V) (T,Y) (T,O)
  EXPECT_EQ(kernglyphs.partner, gY);
  EXPECT_EQ(kernglyphs.value, 0);

  // An existing pair of another left glyph: that glyph becomes current, its stored value shown.
  addpair("A", "V");
  EXPECT_EQ(nkernpairs, 3);
  EXPECT_EQ(curglyph, gA + 1);
  EXPECT_EQ(kernstate.selrow, 1);
  EXPECT_EQ(kernglyphs.value, -50);
  EXPECT_EQ(hkern->heditk->text(), "-50");

  // "Current glyph" listing a glyph without pairs: the new pair is row 1.
  gotoglyph(gO + 1);
  hkern->hcheckK->click();
  EXPECT_EQ(kernrowcount(), 0);
  // The left character is fixed to the glyph listed, not to the pair read last (A's).
  dialog([](TForm_kern &d) {
    EXPECT_FALSE(d.d_left->enabled());
    EXPECT_EQ(d.d_left->text(), "O");
    d.d_right->widgettext("A");
    d.d_add->click();
  });
  hkern->hb1K->click();
  EXPECT_EQ(valueof(gO, gA), 0);
  EXPECT_EQ(kernrowcount(), 1);
  EXPECT_EQ(kernstate.selrow, 1);
}

TEST_F(KernWindow, AddRefusesBadInputAndAFullList) {
  pair(gA, gV, -50);
  kerningmode();
  clickrow(5);
  const struct {
    const char *left, *right, *message;
  } cases[] = {
      {"A", "", "Invalid input value"},
      {"4f", "V", "Invalid input value"},  // two digits read as no code
      {"B", "V", "There is no glyph mapped to unicode 0042"},
      {"B", "C", "There is no glyph mapped to unicode 0042"},
      {"A", "0043", "There is no glyph mapped to unicode 0043"},
  };
  for (auto c : cases) {
    addpair(c.left, c.right);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().text, c.message) << c.left << " " << c.right;
    EXPECT_EQ(nkernpairs, 1);
  }
  // A full list: said so, nothing changes.
  for (std::uint32_t i = nkernpairs; i < maxkernpairs; ++i)
    pair(std::uint16_t(100 + i / 60000), std::uint16_t(i % 60000), 1);
  ASSERT_EQ(nkernpairs, maxkernpairs);
  kernglyphs.value = -44;
  addpair("A", "T");
  EXPECT_EQ(messages().back().text, "The font already has the most kerning pairs it can hold (65535)");
  EXPECT_EQ(kernstate.selrow, 1);
  EXPECT_EQ(kernglyphs.partner, gV);
  EXPECT_EQ(valueof(gA, gV), -44);  // Add stored the value shown first
}

TEST_F(KernWindow, CancelWithTheLeftCharacterFixedAddsNothing) {
  pair(gA, gV, -50);
  gotoglyph(gA + 1);
  kerningmode();
  hkern->hcheckK->click();
  clickrow(5);
  dialog([](TForm_kern &d) {
    EXPECT_FALSE(d.d_left->enabled());
    EXPECT_EQ(d.d_left->text(), "A");
    d.d_right->widgettext("T");
    d.IDCancel->click();
  });
  hkern->hb1K->click();
  EXPECT_EQ(nkernpairs, 1);
  // The title bar's close box reports no choice either.
  dialog([](TForm_kern &d) { d.close(); });
  hkern->hb1K->click();
  EXPECT_EQ(nkernpairs, 1);
}

TEST_F(KernWindow, PresetsAndRemoveAll) {
  const std::string folder = datafolder + "/kerning";
  std::filesystem::create_directories(folder);
  auto preset = [&](const std::string &text) {
    std::ofstream(folder + "/standard.dat", std::ios::binary) << text;
  };
  pair(gA, gV, -50);
  kerningmode();
  // All pairs: a new pair gets 0, an existing one keeps its value; a code without a glyph is
  // skipped.
  preset("A   :V   . A V\r\n0041:0054. A T\nT   :0042. T B\nV   :O   .\n");
  dialog([](TForm_kern &d) { d.d_addall->click(); });
  queueanswer(idYes);
  hkern->hb1K->click();
  EXPECT_EQ(messages().back().text, "Add all standard kerning pairs?");
  EXPECT_EQ(nkernpairs, 3);
  EXPECT_EQ(valueof(gA, gV), -50);
  EXPECT_EQ(valueof(gA, gT), 0);
  EXPECT_EQ(valueof(gV, gO), 0);
  EXPECT_EQ(kernstate.selrow, 0);

  // The current glyph's pairs only; a bad line keeps those before it and says so.
  gotoglyph(gT + 1);
  preset("T   :O   .\nV   :A   .\nT   ;Y   .\nT   :Y   .\n");
  dialog([](TForm_kern &d) { d.d_addcur->click(); });
  queueanswer(idYes);
  hkern->hb1K->click();
  const auto &m = messages();
  ASSERT_GE(m.size(), 2u);
  EXPECT_EQ(m[m.size() - 2].text, "Add standard kerning pairs that begin with unicode 0054?");
  EXPECT_EQ(m.back().text, "Kerning data problem");
  EXPECT_EQ(nkernpairs, 4);
  EXPECT_EQ(valueof(gT, gO), 0);

  // No file.
  std::filesystem::remove(folder + "/standard.dat");
  dialog([](TForm_kern &d) { d.d_addall->click(); });
  queueanswer(idYes);
  hkern->hb1K->click();
  EXPECT_EQ(messages().back().text, "Cannot open kerning data");
  EXPECT_EQ(nkernpairs, 4);

  // Answered No: nothing.
  dialog([](TForm_kern &d) { d.d_kdelete->click(); });
  queueanswer(idNo);
  hkern->hb1K->click();
  EXPECT_EQ(nkernpairs, 4);
  dialog([](TForm_kern &d) { d.d_kdelete->click(); });
  queueanswer(idYes);
  hkern->hb1K->click();
  EXPECT_EQ(messages().back().text, "Remove all kerning pairs from this font?");
  EXPECT_EQ(nkernpairs, 0);
  EXPECT_EQ(fontInfo.tableKeepFlags[keepkerning], 0);
  EXPECT_EQ(kernstate.selrow, 0);
  EXPECT_EQ(kernglyphs.partner, 0);
  EXPECT_EQ(shown(), "No kerning pairs");
}

TEST_F(KernWindow, TheCurrentGlyphSwitchStoresFirstAndSelectsRowOne) {
  pair(gA, gV, -50);
  pair(gV, gA, -20);
  pair(gV, gO, -10);
  kerningmode();
  clickrow(60);  // (V, A): glyph V becomes current
  ASSERT_EQ(curglyph, gV + 1);
  hkern->d_neg->click();
  hkern->hcheckK->click();
  EXPECT_EQ(valueof(gV, gA), -21);
  EXPECT_EQ(kernstate.allpairs, 0);
  EXPECT_EQ(kernrowcount(), 2);
  EXPECT_EQ(kernstate.selrow, 1);
  EXPECT_EQ(kernglyphs.partner, gA);
  hkern->hcheckK->click();
  EXPECT_EQ(kernstate.allpairs, 1);
  EXPECT_EQ(kernrowcount(), 3);
  EXPECT_EQ(kernstate.selrow, 1);
  EXPECT_EQ(kernglyphs.partner, gA);  // the partner shown stays
}

TEST_F(KernWindow, AValueDraggedThenPageDownIsStoredInItsPair) {
  pair(gA, gV, -50);
  pair(gV, gA, -20);
  pair(gT, gO, -30);
  gotoglyph(gA + 1);
  kerningmode();
  EXPECT_EQ(curtool, 1);
  EXPECT_FALSE(htoolbox->visible());
  EXPECT_TRUE(hkern->visible());
  ASSERT_EQ(kernglyphs.partner, gV);
  // The partner dragged 100 pixels right.
  const int x = viewsize.width / 2, y = viewsize.height / 2;
  hPanelMouseDown(ui::Mousebutton::left, ui::ssLeft, x, y);
  hPanelMouseMove(ui::ssLeft, x + 100, y);
  hPanelMouseUp(ui::Mousebutton::left, 0, x + 100, y);
  const std::int16_t dragged = kernglyphs.value;
  ASSERT_NE(dragged, -50);
  EXPECT_EQ(hkern->heditk->text(), std::to_string(dragged));
  nextglyph();  // glyph V: its first pair (V, A) is shown and selected
  EXPECT_EQ(valueof(gA, gV), dragged);
  EXPECT_EQ(kernglyphs.partner, gA);
  EXPECT_EQ(kernglyphs.value, -20);
  EXPECT_EQ(kernstate.selrow, 2);
  // A paint of the list leaves the value shown alone.
  hkern->hclistK->repaint();
  EXPECT_EQ(kernglyphs.value, -20);
  EXPECT_EQ(hkern->heditk->text(), "-20");
  hkern->d_plus->click();
  nextglyph();  // glyph T
  EXPECT_EQ(valueof(gV, gA), -19);
  EXPECT_EQ(kernglyphs.partner, gO);
  // A glyph without pairs keeps the partner; nothing done there lands in another pair.
  nextglyph();  // glyph Y
  EXPECT_EQ(kernstate.selrow, 0);
  hkern->d_plus->click();
  previousglyph();
  EXPECT_EQ(valueof(gT, gO), -30);
  // Leaving the mode keeps a value changed last.
  hkern->d_neg->click();
  hkern->close();
  EXPECT_EQ(kernmode, 0);
  EXPECT_EQ(valueof(gT, gO), -31);
  EXPECT_FALSE(hkern->visible());
  EXPECT_TRUE(htoolbox->visible() == (showtools != 0));
  EXPECT_FALSE(menustate[miKern].checked);
}

TEST_F(KernWindow, ChoosingKerningModeAgainLeavesIt) {
  pair(gA, gV, -50);
  showtools = 1;
  kerningmode();
  EXPECT_TRUE(menustate[miKern].checked);
  EXPECT_FALSE(htoolbox->visible());
  kerningmode();
  EXPECT_EQ(kernmode, 0);
  EXPECT_FALSE(hkern->visible());
  EXPECT_TRUE(htoolbox->visible());
  EXPECT_EQ(shown(), " ");
}

// The mode opens on the first pair, drawn as it is: its left glyph beside its right one, even
// when another glyph was current.
TEST_F(KernWindow, KerningModeDrawsTheSelectedPairFromTheStart) {
  pair(gT, gO, -70);
  pair(gV, gA, -40);
  gotoglyph(gY + 1);
  kerningmode();
  Tkernpair first{};
  getkernpair(1, first);
  EXPECT_EQ(kernstate.selrow, 1);
  EXPECT_EQ(curglyph, first.left + 1);
  EXPECT_EQ(kernglyphs.partner, first.right);
  EXPECT_EQ(kernglyphs.value, first.value);
  EXPECT_EQ(kernoutline.ncontours, 1);
}

TEST_F(KernWindow, OpenCloseAndDeleteGlyphsLeaveKerningMode) {
  pair(gA, gV, -50);
  pair(gA, gO, -40);
  // Delete glyphs from ID 6 on: the mode is left before the pairs go, the value shown kept.
  gotoglyph(gA + 1);
  kerningmode();
  hkern->d_neg->click();
  queuemodal([](ui::Form &f) {
    auto &d = static_cast<Tform_delete &>(f);
    d.D_from->widgettext("6");
    d.IDOk->click();
  });
  queueanswer(idYes);
  hwindow->menuitems[miDeleteglyphs]->click();
  EXPECT_EQ(numglyphs, 6);
  EXPECT_EQ(kernmode, 0);
  EXPECT_FALSE(hkern->visible());
  EXPECT_EQ(valueof(gA, gV), -51);

  // Close, answered No.
  kerningmode();
  ASSERT_EQ(kernmode, 1);
  queueanswer(idNo);
  hwindow->menuitems[miClose]->click();
  EXPECT_EQ(fontopen, 0);
  EXPECT_EQ(kernmode, 0);
  EXPECT_FALSE(hkern->visible());

  // Open: the open font is offered for saving and closed, kerning mode left first.
  openfont();
  kerningmode();
  ASSERT_EQ(kernmode, 1);
  ui::headless::queuefiledialog([](ui::FileDialog &) { return false; });
  queueanswer(idNo);
  hwindow->menuitems[miOpen]->click();
  EXPECT_EQ(kernmode, 0);
  EXPECT_FALSE(hkern->visible());
}

TEST(KernDialog, CodeFieldsReadBackWhatTheyShow) {
  const struct {
    const char *text;
    std::uint16_t code;
  } cases[] = {{"A", 65}, {"004f", 0x4F}, {"004F", 0x4F}, {" 004F ", 0x4F}, {"4f", 0},
               {"00g1", 0}, {"", 0},     {"  ", 0},       {"AB", 0},        {"\xC3\xA9", 0xE9},
               {"\xF0\x9F\x98\x80", 0},  {"12345", 0},    {"0", '0'}};
  for (auto c : cases) EXPECT_EQ(readcodefield(c.text), c.code) << c.text;
  EXPECT_EQ(codefieldtext(0), "");
  EXPECT_EQ(codefieldtext(0x20), "0020");
  EXPECT_EQ(codefieldtext('A'), "A");
  EXPECT_EQ(codefieldtext(0x7F), "007F");
  for (std::uint32_t c = 1; c <= 0xFFFF; ++c)
    ASSERT_EQ(readcodefield(codefieldtext(std::uint16_t(c))), c) << c;
}

}  // namespace

namespace {

// The pen position at which the second glyph of text is drawn by hb-shape (its offset
// included), or -1 when the output cannot be read.
int secondglyphposition(const std::string &font, const std::string &text) {
  int status = 0;
  const std::string out =
      runcommand("hb-shape --output-format=json '" + font + "' '" + text + "' 2>/dev/null", status);
  if (status != 0) return -1;
  auto number = [&out](const std::string &key, std::size_t from, std::size_t &at) {
    at = out.find("\"" + key + "\":", from);
    if (at == std::string::npos) return 0;
    return std::atoi(out.c_str() + at + key.size() + 3);
  };
  std::size_t at = 0;
  const int advance = number("ax", 0, at);
  if (at == std::string::npos) return -1;
  const int offset = number("dx", at, at);
  if (at == std::string::npos) return -1;
  return advance + offset;
}

// A pair added and given its value in kerning mode, the font saved at once (the value only shown,
// not yet stored by any glyph change): the saved kern table holds it and HarfBuzz applies it. The
// source font has no GPOS, so the kern table is what shapes.
TEST_F(KernWindow, AKernedPairSavedShapesInHarfBuzz) {
  if (std::system("command -v ttx >/dev/null 2>&1 && command -v hb-shape >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "ttx or hb-shape is not installed";
  std::filesystem::create_directories(tree.file("tmp"));
  const std::string source = testdatadir() + "/fonts/basic.ttf";
  ui::headless::queuefiledialog([source](ui::FileDialog &d) {
    d.filename = source;
    d.filterindex = 1;
    return true;
  });
  queueanswer(idNo);
  opencommand();
  ASSERT_EQ(fontopen, 1);
  ASSERT_EQ(secondglyphposition(source, "BC"), 500);  // no pair yet

  kerningmode();
  addpair("B", "C");
  ASSERT_EQ(kernglyphs.value, 0);
  hkern->heditk->widgettext("-70");
  ASSERT_EQ(kernglyphs.value, -70);
  const std::string out = tree.file("kerned.ttf");
  ui::headless::queuefiledialog([out](ui::FileDialog &d) {
    d.filename = out;
    d.filterindex = 1;
    return true;
  });
  ASSERT_TRUE(savecommand());
  EXPECT_TRUE(otsclean(out));

  int status = 0;
  const std::string ttx = runcommand("ttx -q -t kern -o - '" + out + "' 2>/dev/null", status);
  ASSERT_EQ(status, 0);
  EXPECT_NE(ttx.find("<pair l=\"B\" r=\"C\" v=\"-70\"/>"), std::string::npos) << ttx;
  EXPECT_NE(ttx.find("<pair l=\"A\" r=\"B\" v=\"-40\"/>"), std::string::npos) << ttx;
  EXPECT_EQ(secondglyphposition(out, "BC"), 430);
  EXPECT_EQ(secondglyphposition(out, "AB"), 460);
}

}  // namespace
