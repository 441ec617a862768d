// The dialog field helpers: reading with range checks and one report per read, showing numbers
// (also under a decimal-comma locale), line-break normalising, folder listings, the exchange
// packing of glyph ranges, and the launchers of the feature error and Select font dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "fontfiles/sfntreader.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "shell/dialogs/dlg_error.h"
#include "shell/dialogs/dlg_ttc.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/fields.h"
#include "testsupport.h"

using ui::headless::messages;

namespace {

// Each test starts from reset state with a shown form that holds two edit boxes, a and b. The
// headless focus and message checks compare against these. TearDown resets again so the form and
// any queued answers do not reach the next test.
class Fields : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    form = new ui::Form();
    form->show();
    a = new ui::Edit(form);
    b = new ui::Edit(form);
  }
  void TearDown() override { resetallstate(); }

  ui::Form *form = nullptr;
  ui::Edit *a = nullptr, *b = nullptr;
};

// True only when exactly one message box was shown, with this text and caption. A read that
// reported twice, or not at all, makes it false.
bool reported() {
  return messages().size() == 1 && messages()[0].text == "Number out of range" &&
         messages()[0].caption == "Error";
}

}  // namespace

// The flag starts true, so a failed read both reports and focuses the field. The output starts at
// 7, so a failure shows up as the value left unchanged. Examples: " 5 " passes with its spaces,
// "3.5" is no integer, and "70000" lies outside even the int16 range. Each case builds its own
// form after a headless reset.
TEST_F(Fields, IntegerReadsPassOrFailWithoutWriting) {
  struct Case {
    const char *text;
    std::int16_t min, max;
    bool ok;
    std::int16_t value;  // the output afterwards (starts at 7)
  } cases[] = {
      {"12", 0, 100, true, 12},     {"-32766", -32766, 32767, true, -32766},
      {" 5 ", 0, 10, true, 5},      {"abc", 0, 10, false, 7},
      {"", 0, 10, false, 7},        {"70000", -32766, 32767, false, 7},
      {"11", 0, 10, false, 7},      {"-1", 0, 10, false, 7},
      {"3.5", 0, 10, false, 7},     {"99999999999999999999", 0, 10, false, 7},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // Clears the messages and focus of the previous case, so reported() and focusedcontrol() see
    // only this read.
    ui::headless::reset();
    form = new ui::Form();
    form->show();
    a = new ui::Edit(form);
    a->settext(c.text);
    bool ok = true;
    std::int16_t v = 7;
    ui::headless::queueanswer(ui::IDOK);
    getintfield(*a, c.min, c.max, ok, v);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(reported(), !c.ok);
    EXPECT_EQ(ui::headless::focusedcontrol() == a, !c.ok);
  }
}

// Both reads share one flag. The first failure turns it false. The second read ("95" against
// -90..90) then fails without a second report and without writing vb, so only a is reported and
// focused.
TEST_F(Fields, OnlyTheFirstBadFieldIsReportedAndFocused) {
  a->settext("abc");
  b->settext("95");
  bool ok = true;
  std::int16_t va = 1, vb = 2;
  ui::headless::queueanswer(ui::IDOK);
  getintfield(*a, 0, 10, ok, va);
  getintfield(*b, -90, 90, ok, vb);  // the italic angle: refused silently now
  EXPECT_FALSE(ok);
  EXPECT_TRUE(reported());
  EXPECT_EQ(ui::headless::focusedcontrol(), a);
  EXPECT_EQ(va, 1);
  EXPECT_EQ(vb, 2);
}

// Each text goes through all four getters with the flag false. "40000" fits a uint16 but is above
// the word maximum of 30000. Every output keeps its 5, and no message is shown over the whole
// loop.
TEST_F(Fields, QuietReadsNeverWriteAFailedField) {
  // A flag that starts false reads silently; an out-of-range number is not written either.
  struct Case {
    const char *text;
  } cases[] = {{"70000"}, {"-70000"}, {"40000"}, {"x"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    a->settext(c.text);
    bool ok = false;
    std::int16_t i = 5;
    std::uint16_t w = 5;
    std::int32_t l = 5;
    std::int16_t r = 5;
    getintfield(*a, -32766, 32767, ok, i);
    getwordfield(*a, 0, 30000, ok, w);
    getlongfield(*a, -30000, 30000, ok, l);
    getrealfield(*a, -3000, 3000, ok, r);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(l, 5);
    EXPECT_EQ(r, 5);
    EXPECT_FALSE(ok);
  }
  EXPECT_TRUE(messages().empty());
}

// The flag is never set back to true here, so these reads run silently. A successful read writes
// its value but leaves the flag false. A failed read keeps the previous output: 40000 keeps 65535,
// -1 keeps 9, and 4294967296 (one past 32 bits) keeps 0xFFFFFFFF.
TEST_F(Fields, UnsignedAndLongReads) {
  bool ok = false;
  std::uint16_t w = 0;
  a->settext("65535");
  getwordfield(*a, 0, 65535, ok, w);
  EXPECT_EQ(w, 65535);
  a->settext("40000");
  getwordfield(*a, 50000, 65535, ok, w);  // unsigned comparison: below the minimum
  EXPECT_EQ(w, 65535);

  std::uint32_t lw = 9;
  a->settext("-1");
  getlongwordfield(*a, 0, 0xFFFFFFFFu, ok, lw);  // negative: below any minimum
  EXPECT_EQ(lw, 9u);
  a->settext("4294967295");
  getlongwordfield(*a, 0, 0xFFFFFFFFu, ok, lw);
  EXPECT_EQ(lw, 0xFFFFFFFFu);
  a->settext("4294967296");
  getlongwordfield(*a, 0, 0xFFFFFFFFu, ok, lw);
  EXPECT_EQ(lw, 0xFFFFFFFFu);

  std::int32_t l = 0;
  a->settext("-2147483648");
  getlongfield(*a, INT32_MIN, INT32_MAX, ok, l);
  EXPECT_EQ(l, INT32_MIN);
  EXPECT_FALSE(ok);  // the failures above left it false, silently
  EXPECT_TRUE(messages().empty());
}

// getppemfield takes the value before the flag. The accepted range is 1 to 65535, so "0", "-1" and
// "65536" keep 3. The loop's flag starts false and so reports nothing. The final read with the
// flag true shows the single report for "0".
TEST_F(Fields, PpemAcceptsOneToMax) {
  struct Case {
    const char *text;
    bool ok;
    std::uint16_t value;
  } cases[] = {{"1", true, 1},      {"65535", true, 65535}, {"0", false, 3},
               {"-1", false, 3},    {"65536", false, 3},    {"32768", true, 32768}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    a->settext(c.text);
    bool ok = false;
    std::uint16_t v = 3;
    getppemfield(*a, v, ok);
    EXPECT_EQ(v, c.value);
  }
  bool ok = true;
  std::uint16_t v = 3;
  a->settext("0");
  ui::headless::queueanswer(ui::IDOK);
  getppemfield(*a, v, ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(reported());
}

// Reals are read as tenths: "12.5" gives 125 and ".5" gives 5. "0.25" gives 2 while "0.35" gives
// 4, so these two halves land on the even tenth. Fixed values are 16.16. For example, "-1.25"
// gives -81920, which is 0xFFFEC000, and "1.5" gives 0x00018000.
TEST_F(Fields, RealAndFixedReads) {
  struct Real {
    const char *text;
    std::int16_t tenths;
  } reals[] = {{"12.5", 125}, {"-0.5", -5}, {".5", 5}, {"0.25", 2}, {"0.35", 4}, {"7", 70},
               {"-3276.7", -32767}};
  for (const Real &r : reals) {
    SCOPED_TRACE(r.text);
    a->settext(r.text);
    bool ok = true;
    std::int16_t v = 0;
    getrealfield(*a, -32767, 32767, ok, v);
    EXPECT_TRUE(ok);
    EXPECT_EQ(v, r.tenths);
  }
  struct Fixed {
    const char *text;
    std::uint32_t value;
  } fixeds[] = {{"-0.5", 0xFFFF8000u}, {"1.5", 0x00018000u}, {"-12", 0xFFF40000u},
                {"2.25", 0x00024000u}, {"-1.25", 0xFFFEC000u}, {"0", 0}};
  for (const Fixed &f : fixeds) {
    SCOPED_TRACE(f.text);
    a->settext(f.text);
    bool ok = true;
    std::int32_t v = 0;
    getfixedfield(*a, -90, 90, ok, v);
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::uint32_t(v), f.value);
  }
  // The range check applies to the whole part; commas are no decimal separators here.
  for (const char *bad : {"95", "-90.9x", "1,5", "nan", "inf"}) {
    SCOPED_TRACE(bad);
    a->settext(bad);
    bool ok = false;
    std::int32_t v = 77;
    getfixedfield(*a, -90, 90, ok, v);
    EXPECT_EQ(v, 77);
    std::int16_t r = 77;
    getrealfield(*a, -900, 900, ok, r);
    EXPECT_EQ(r, 77);
  }
}

// Tenths are shown with no trailing ".0" and no leading zero: 120 gives "12", 5 gives ".5", and
// -32768 gives "-3276.8". Fixed values are shown with three decimals. Both 0x00010001 (1 +
// 1/65536) and 0x0000FFFF (65535/65536) round to "1.000".
TEST_F(Fields, ShowingNumbers) {
  struct Real {
    std::int16_t tenths;
    const char *text;
  } reals[] = {{0, "0"}, {125, "12.5"}, {120, "12"}, {100, "10"}, {5, ".5"}, {-5, "-.5"},
               {-120, "-12"}, {-32768, "-3276.8"}};
  for (const Real &r : reals) {
    setrealfield(*a, r.tenths);
    EXPECT_EQ(a->text(), r.text);
  }
  struct Fixed {
    std::uint32_t value;
    const char *text;
  } fixeds[] = {{0x00018000u, "1.500"}, {0xFFFF8000u, "-0.500"}, {0, "0.000"},
                {0xFFF40000u, "-12.000"}, {0x00010001u, "1.000"}, {0x0000FFFFu, "1.000"}};
  for (const Fixed &f : fixeds) {
    setfixedfield(*a, std::int32_t(f.value));
    EXPECT_EQ(a->text(), f.text);
  }
  setwordfield(*a, 65535);
  EXPECT_EQ(a->text(), "65535");
  setintfield(*a, -32768);
  EXPECT_EQ(a->text(), "-32768");
  setlongfield(*a, INT32_MIN);
  EXPECT_EQ(a->text(), "-2147483648");
}

// Showing and reading happen inside the scope of a locale whose decimal point is a comma. The
// results are checked after the scope ends, and both still use a dot. The test is skipped where no
// such locale can be built.
TEST_F(Fields, DecimalCommaLocaleChangesNothing) {
  std::string fixedtext, realtext;
  bool ok = true;
  std::int16_t tenths = 0;
  std::int32_t fixed = 0;
  {
    DecimalCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "cannot build a decimal-comma locale";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    setfixedfield(*a, std::int32_t(0xFFFF8000u));
    fixedtext = a->text();
    setrealfield(*a, 125);
    realtext = a->text();
    a->settext("12.5");
    getrealfield(*a, 0, 1000, ok, tenths);
    a->settext("1.5");
    getfixedfield(*a, 0, 10, ok, fixed);
  }
  EXPECT_EQ(fixedtext, "-0.500");
  EXPECT_EQ(realtext, "12.5");
  EXPECT_TRUE(ok);
  EXPECT_EQ(tenths, 125);
  EXPECT_EQ(fixed, 0x00018000);
}

TEST(DialogHelpers, NormalizeLineBreaks) {
  EXPECT_EQ(normalizelinebreaks(u"first\r\nsecond"), u"first second");
  // Three break characters give two spaces here, so a CR/LF pair counts as one break. Other text,
  // including non-ASCII characters, passes unchanged.
  EXPECT_EQ(normalizelinebreaks(u"\n\r\r"), u"  ");
  EXPECT_EQ(normalizelinebreaks(u"plain \u00e9"), u"plain \u00e9");
}

// Of the six files, only "a.atn" and "bold.atn" are listed, and they are shown without the
// extension. Names that start with a dot and names that only contain ".atn" are left out. The
// items are sorted before comparing. A missing folder returns 0 and leaves the list's two items in
// place.
TEST(DialogHelpers, ListFiles) {
  resetallstate();
  TempTree tree;
  for (const char *n : {"a.atn", "bold.atn", ".hidden.atn", "other.cwz", "x.atn.bak", ".atn"})
    tree.write(std::string("actions/") + n, "");
  ui::Form *form = new ui::Form();
  auto *list = new ui::ListBox(form);
  EXPECT_EQ(listfiles(*list, tree.file("actions"), ".atn"), 2);
  std::vector<std::string> items = list->items();
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, (std::vector<std::string>{"a", "bold"}));
  EXPECT_EQ(listfiles(*list, tree.file("none"), ".atn"), 0);
  EXPECT_EQ(list->count(), 2);
  resetallstate();
}

// Both halves read back unsigned. Values above the int16 range, such as 40000 and 32768, survive
// the packing unchanged.
TEST(DialogHelpers, GlyphRangesPackUnsigned) {
  std::int32_t v = packglyphrange(3, 65535);
  EXPECT_EQ(rangefirst(v), 3);
  EXPECT_EQ(rangelast(v), 65535);
  v = packglyphrange(40000, 32768);
  EXPECT_EQ(rangefirst(v), 40000);
  EXPECT_EQ(rangelast(v), 32768);
}

// Each case first sets the result to 7, so the check proves that the dialog wrote it. OK and
// Return give 0. Cancel, Escape and closing by the title bar give 1. After each run the global
// Form_error is null and the form is released.
TEST(DialogLaunchers, FeatureErrorDialog) {
  resetallstate();
  featureerrortext = "line 3: unknown glyph\r\nIgnore and continue saving?";
  struct Case {
    const char *action;
    std::uint16_t result;
  } cases[] = {{"ignore", 0}, {"cancel", 1}, {"titlebar", 1}, {"escape", 1}, {"return", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.action);
    featureerrorresult = 7;
    std::string shown;
    // The script runs while the dialog is modal: it records the shown text, checks the form's
    // look, then acts.
    ui::headless::queuemodal([&](ui::Form &f) {
      auto &d = static_cast<TForm_error &>(f);
      shown = d.D_info->caption();
      EXPECT_EQ(d.caption(), "OpenType feature error");
      EXPECT_EQ(d.formstyle(), ui::Formstyle::stayontop);
      EXPECT_EQ(d.IDOk->height(), 23);
      EXPECT_TRUE(d.IDOk->isdefault());
      std::string a = c.action;
      if (a == "ignore") d.IDOk->click();
      if (a == "cancel") d.IDCancel->click();
      if (a == "escape") d.D_info->keydown(ui::VK_ESCAPE, 0);
      if (a == "return") d.D_info->keydown(ui::VK_RETURN, 0);
      // "titlebar": the script leaves the form open; the run closes it as its close box does.
    });
    showerrordialog();
    EXPECT_EQ(shown, featureerrortext);
    EXPECT_EQ(featureerrorresult, c.result);
    EXPECT_EQ(Form_error, nullptr);
    ui::application.flushreleases();
    EXPECT_TRUE(ui::application.forms().empty());  // released after its run
  }
  resetallstate();
}

// Font names are stored from index 1. The chosen number is the list index plus one. Cancel, a
// title bar close (even with an item selected) and OK with no selection (-1) all give 0.
TEST(DialogLaunchers, SelectFontReturnsTheChosenNumber) {
  resetallstate();
  ttcfonts.fontcount = 3;
  ttcfonts.fontnames[1] = "One";
  ttcfonts.fontnames[2] = "Two";
  ttcfonts.fontnames[3] = "Three";
  for (int pick : {0, 1, 2}) {
    ui::headless::queuemodal([&](ui::Form &f) {
      auto &d = static_cast<TForm_ttc &>(f);
      EXPECT_EQ(d.caption(), "Select font");
      EXPECT_EQ(d.d_ttclist->items(), (std::vector<std::string>{"One", "Two", "Three"}));
      EXPECT_EQ(d.d_ttclist->itemindex(), 0);  // the first is preselected
      d.d_ttclist->setitemindex(pick);
      d.IDOk->click();
    });
    showttcdialog();
    EXPECT_EQ(ttcfonts.chosenfont, pick + 1);
  }
  ui::headless::queuemodal([](ui::Form &f) { static_cast<TForm_ttc &>(f).IDCancel->click(); });
  showttcdialog();
  EXPECT_EQ(ttcfonts.chosenfont, 0);
  ui::headless::queuemodal([](ui::Form &f) {
    static_cast<TForm_ttc &>(f).d_ttclist->setitemindex(2);  // then the title bar closes it
  });
  showttcdialog();
  EXPECT_EQ(ttcfonts.chosenfont, 0);
  ui::headless::queuemodal([](ui::Form &f) {
    static_cast<TForm_ttc &>(f).d_ttclist->setitemindex(-1);
    static_cast<TForm_ttc &>(f).IDOk->click();
  });
  showttcdialog();
  EXPECT_EQ(ttcfonts.chosenfont, 0);
  resetallstate();
}
