// Font metrics and Font description with their advanced pages on the headless widget set:
// fields refused without any partial commit, the caret and direction hints, the acting-at-once
// boxes, the weight, width and embedding lists, vendor bytes, style bits and the IBM class.
#include <cstring>
#include <string>
#include <vector>

#include "fontdialogs.h"
#include "model/encoding.h"
#include "model/tables.h"
#include "shell/dialogs/dlg_advm.h"
#include "shell/dialogs/dlg_dadvance.h"
#include "shell/dialogs/dlg_desc.h"
#include "shell/dialogs/dlg_metrics.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/launch.h"

using ui::headless::messages;
using ui::headless::queueanswer;

namespace {

// A font's values with every field the dialogs show set to something of its own.
void samplevalues() {
  // Every field gets a distinct value, so a value read into or written to the wrong field shows up
  // as a mismatch.
  Tmetrics &f = fontInfo;
  f.usWinAscent = 1900;
  f.usWinDescent = 480;
  f.unitsperem = 2048;
  f.italicAngle = 0;
  f.sCapHeight = 1450;
  f.sxHeight = 1100;
  f.underlinePosition = -170;
  f.underlineThickness = 90;
  f.ascender = 1901;
  f.descender = -483;
  f.lineGap = 67;
  f.sTypoAscender = 1556;
  f.sTypoDescender = -492;
  f.sTypoLineGap = 410;
  f.ySuperscriptXSize = 1331;
  f.ySuperscriptYSize = 1332;
  f.ySuperscriptXOffset = 3;
  f.ySuperscriptYOffset = 977;
  f.ySubscriptXSize = 1333;
  f.ySubscriptYSize = 1334;
  f.ySubscriptXOffset = 4;
  f.ySubscriptYOffset = 286;
  f.lowestRecPPEM = 9;
  f.yStrikeoutSize = 102;
  f.yStrikeoutPosition = 530;
  f.caretSlopeRise = 1;
  f.caretSlopeRun = 0;
  f.caretOffset = 5;
  f.fontDirectionHint = 2;
  f.usWidthClass = 5;
  f.usWeightClass = 400;
  // 16.16 fixed point, 1.0, which Font description shows as "1.000".
  f.fontRevision = 0x00010000;
  f.macStyle = 0;
  f.fsType = 8;
  // Shown as Sans Serif / Neo-grotesque Gothic, as IbmClassification checks.
  f.sFamilyClass = 0x0805;
  // Four bytes with no terminator; memcpy writes nothing past the array.
  std::memcpy(f.achVendID, "VORN", 4);
}

// Compares every byte of two Tmetrics, so a refused dialog is shown to have changed no field at
// all.
bool samebytes(const Tmetrics &a, const Tmetrics &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Each field is tried at and beyond its bounds. For example, d_emu accepts 16384 but refuses 15
// and 20000.
TEST_F(FontDialogTest, MetricsReadsEveryFieldOrCommitsNothing) {
  struct Case {
    const char *field, *text;
    bool accepted;
  } cases[] = {
      {"d_emu", "20000", false},   {"d_emu", "15", false},       {"d_emu", "16384", true},
      {"d_iangle", "95", false},   {"d_iangle", "-12.5", true},  {"d_as1", "-32767", false},
      {"d_as1", "-32766", true},   {"d_ulwidth", "-1", false},   {"d_ulwidth", "32767", true},
      {"d_x", "abc", false},       {"d_ulpos", "-32766", true},  {"d_caps", "40000", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    // Clears messages between cases, so onlymessage sees only this case's error.
    ui::headless::reset();
    samplevalues();
    const Tmetrics before = fontInfo;
    ui::Control *focused = nullptr;
    // A refused OK shows an error box, which takes this queued answer.
    if (!c.accepted) queueanswer(ui::IDOK);
    rundialog<Tform_metrics>(showmetricsdialog, [&](Tform_metrics &d) {
      EXPECT_EQ(d.IDOk->height(), 23);
      EXPECT_EQ(d.d_as1->text(), "1900");
      // A valid change to the first field must not be committed alone.
      typeinto(d.d_as1, "1000");
      typeinto(d.find(c.field), c.text);
      d.IDOk->click();
      // A refused field takes focus, so the focused control's name must match the case's field.
      focused = ui::headless::focusedcontrol();
      EXPECT_EQ(d.visible(), !c.accepted);
    });
    if (c.accepted) {
      EXPECT_TRUE(messages().empty());
      // The -32766 typed into d_as1 is kept as the unsigned 16-bit pattern: 65536 - 32766 = 32770
      // = 0x8002.
      EXPECT_EQ(fontInfo.usWinAscent, std::string(c.field) == "d_as1" ? 0x8002 : 1000);
    } else {
      EXPECT_TRUE(onlymessage("Number out of range"));
      EXPECT_EQ(focused != nullptr ? focused->name : "", c.field);
      EXPECT_TRUE(samebytes(fontInfo, before));
    }
  }

  struct Shown {
    std::int32_t angle;
    const char *text;
  } angles[] = {{static_cast<std::int32_t>(0xFFF38000u), "-12.500"}, {0x00018000, "1.500"}, {0, "0.000"}};
  for (const Shown &s : angles) {
    fontInfo.italicAngle = s.angle;
    rundialog<Tform_metrics>(showmetricsdialog, [&](Tform_metrics &d) {
      EXPECT_EQ(d.d_iangle->text(), s.text);
      d.IDOk->click();
    });
    EXPECT_EQ(fontInfo.italicAngle, s.angle);  // shown and read back unchanged
  }
}

TEST_F(FontDialogTest, AdvancedMetricsFieldsAndCaret) {
  samplevalues();
  // Each value goes to its own field and nowhere else.
  rundialog<Tform_advm>([] { launchdialog(form_advm); }, [](Tform_advm &d) {
    EXPECT_EQ(d.caption(), "Font metrics - advanced");
    EXPECT_EQ(d.d_sbYsize->text(), "1334");
    EXPECT_EQ(d.d_ncaroff->text(), "5");
    typeinto(d.d_sbYsize, "700");
    typeinto(d.d_nlowppem, "12");
    d.IDOk->click();
  });
  EXPECT_EQ(fontInfo.ySubscriptYSize, 700);
  EXPECT_EQ(fontInfo.ySubscriptXSize, 1333);
  EXPECT_EQ(fontInfo.ySuperscriptYSize, 1332);
  EXPECT_EQ(fontInfo.lowestRecPPEM, 12);
  EXPECT_EQ(fontInfo.caretSlopeRise, 1);  // angle 0 read back as the upright caret
  EXPECT_EQ(fontInfo.caretSlopeRun, 0);

  struct Refused {
    const char *field, *text;
  } refused[] = {{"d_nstrkpos", "-1"}, {"d_nlowppem", "32768"}, {"d_carangle", "90.1"},
                 {"d_carangle", "x"},  {"d_ncaroff", "-32767"}, {"d_gap2", "32768"}};
  for (const Refused &r : refused) {
    SCOPED_TRACE(std::string(r.field) + " " + r.text);
    ui::headless::reset();
    const Tmetrics before = fontInfo;
    queueanswer(ui::IDOK);
    rundialog<Tform_advm>([] { launchdialog(form_advm); }, [&](Tform_advm &d) {
      typeinto(d.d_as2, "1");
      typeinto(d.find(r.field), r.text);
      d.IDOk->click();
    });
    EXPECT_TRUE(onlymessage("Number out of range"));
    EXPECT_TRUE(samebytes(fontInfo, before));
  }

  // The caret angle shown for a slope, and the slope OK makes of a typed angle.
  struct Caret {
    std::int16_t rise, run;
    const char *shown;
  } carets[] = {{0, 0, "90"}, {0, 5, "-90"}, {0, -5, "90"}, {1, 0, "0"},
                {1000, 212, "-12"}, {100, -100, "45"}, {2048, 0, "0"}, {1000, 18, "-1"}};
  // The angle is shown in whole degrees, negative for a positive run. rise 1000 with run 212 is
  // about 11.97 degrees, shown as -12; run 18 is about 1.03 degrees, shown as -1. A zero rise
  // gives 90 or -90 depending on the run's sign.
  for (const Caret &c : carets) {
    SCOPED_TRACE(c.shown);
    fontInfo.caretSlopeRise = c.rise;
    fontInfo.caretSlopeRun = c.run;
    rundialog<Tform_advm>([] { launchdialog(form_advm); },
                          [&](Tform_advm &d) { EXPECT_EQ(d.d_carangle->text(), c.shown); });
  }
  rundialog<Tform_advm>([] { launchdialog(form_advm); }, [](Tform_advm &d) {
    typeinto(d.d_carangle, "-12.5");
    d.IDOk->click();
  });
  std::int16_t rise = 0, run = 0;
  // caretslope takes tenths of a degree here (-125 for -12.5), and the dialog must store exactly
  // the slope it returns.
  caretslope(-125, rise, run);
  EXPECT_EQ(fontInfo.caretSlopeRise, rise);
  EXPECT_EQ(fontInfo.caretSlopeRun, run);
}

TEST_F(FontDialogTest, DirectionHintList) {
  struct Case {
    std::int16_t stored;
    int shown;
  } cases[] = {{-2, 0}, {-1, 1}, {0, 2}, {1, 3}, {2, 4}, {3, 0}, {-3, 0}, {300, 0}};
  // The list index is the stored hint plus two for -2..2. Any other value shows index 0, so OK
  // stores 0 - 2 = -2; for example, 300 becomes -2.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored);
    fontInfo.fontDirectionHint = c.stored;
    rundialog<Tform_advm>([] { launchdialog(form_advm); }, [&](Tform_advm &d) {
      EXPECT_EQ(d.d_nfdirect->itemindex(), c.shown);
      EXPECT_EQ(d.d_nfdirect->count(), 5);
      d.IDOk->click();
    });
    EXPECT_EQ(fontInfo.fontDirectionHint, c.shown - 2);
  }
  rundialog<Tform_advm>([] { launchdialog(form_advm); }, [](Tform_advm &d) {
    EXPECT_EQ(d.d_nfdirect->items()[0], "Strong right to left & neutrals [-2]");
    d.d_nfdirect->widgetitemindex(1);
    d.IDOk->click();
  });
  // Index 1 is stored as 1 - 2 = -1.
  EXPECT_EQ(fontInfo.fontDirectionHint, -1);
}

TEST_F(FontDialogTest, AutomaticBoxesActAtOnceAndAdvancedCommitsOutliveTheMainDialog) {
  samplevalues();
  // Ticked, then Cancel: the box has already acted.
  rundialog<Tform_advm>([] { launchdialog(form_advm); }, [](Tform_advm &d) {
    EXPECT_FALSE(d.d_auto->checked());
    EXPECT_TRUE(d.d_as2->enabled());
    // The box writes automaticmetrics[0] and disables the page's fields as soon as it is clicked,
    // before any OK.
    d.d_auto->click();
    EXPECT_EQ(automaticmetrics[0], 1);
    EXPECT_FALSE(d.d_as2->enabled());
    EXPECT_FALSE(d.d_ncaroff->enabled());
    EXPECT_FALSE(d.d_nfdirect->enabled());
    d.IDCancel->click();
  });
  // Cancel does not undo the box.
  EXPECT_EQ(automaticmetrics[0], 1);
  rundialog<Tform_advm>([] { launchdialog(form_advm); }, [](Tform_advm &d) {
    EXPECT_TRUE(d.d_auto->checked());
    EXPECT_FALSE(d.d_gap1->enabled());
    d.d_auto->click();
  });  // closed by the title bar
  EXPECT_EQ(automaticmetrics[0], 0);

  // The description page's box is kept in automaticmetrics[1] instead.
  rundialog<Tform_dadvance>([] { launchdialog(form_dadvance); }, [](Tform_dadvance &d) {
    EXPECT_TRUE(d.D_pan[0]->enabled());
    d.d_auto->click();
    EXPECT_FALSE(d.D_pan[9]->enabled());
    d.IDCancel->click();
  });
  EXPECT_EQ(automaticmetrics[1], 1);

  // The advanced page confirmed, the main dialog cancelled: the advanced values stay.
  ui::headless::queuemodal([](ui::Form &f) {
    auto &d = static_cast<Tform_metrics &>(f);
    typeinto(d.d_emu, "1000");
    d.d_advanced->click();
    d.IDCancel->click();
  });
  ui::headless::queuemodal([](ui::Form &f) {
    auto &d = static_cast<Tform_advm &>(f);
    typeinto(d.d_gap1, "123");
    d.IDOk->click();
  });
  showmetricsdialog();
  EXPECT_EQ(fontInfo.lineGap, 123);
  // The units per em typed into the cancelled main dialog are dropped, while the lineGap from the
  // advanced OK stays.
  EXPECT_EQ(fontInfo.unitsperem, 2048);

  // A main dialog confirmed after its advanced page keeps both.
  ui::headless::queuemodal([](ui::Form &f) {
    auto &d = static_cast<Tform_desc &>(f);
    d.d_bold->click();
    d.d_advanced->click();
    d.IDOk->click();
  });
  ui::headless::queuemodal([](ui::Form &f) {
    auto &d = static_cast<Tform_dadvance &>(f);
    d.d_nshadow->click();
    d.IDOk->click();
  });
  showdescdialog();
  // 0x11 is bold (0x01) from the main dialog plus shadow (0x10) from its advanced page.
  EXPECT_EQ(fontInfo.macStyle, 0x11);
}

TEST_F(FontDialogTest, DescriptionLists) {
  samplevalues();
  struct Weight {
    std::uint16_t stored;
    int shown;
  } weights[] = {{1000, 8}, {900, 8}, {600, 5}, {450, 3}, {550, 5}, {150, 1},
                 {100, 0},  {50, 8},  {0, 8},   {849, 7}, {851, 8}, {65535, 8}};
  // Whole hundreds map to stored/100 - 1, e.g. 600 to 5. 849 shows 7 and 851 shows 8. Values under
  // 100 or over 900, including 0 and 65535, show the last item.
  for (const Weight &w : weights) {
    SCOPED_TRACE(w.stored);
    EXPECT_EQ(weightlistindex(w.stored), w.shown);
    fontInfo.usWeightClass = w.stored;
    rundialog<Tform_desc>(showdescdialog, [&](Tform_desc &d) {
      EXPECT_EQ(d.d_lweight->itemindex(), w.shown);
      EXPECT_EQ(d.d_weight->text(), std::to_string(w.stored));  // opening writes no weight
    });
  }
  rundialog<Tform_desc>(showdescdialog, [](Tform_desc &d) {
    EXPECT_EQ(d.d_lweight->items(),
              (std::vector<std::string>{"Thin", "Extra-light", "Light", "Normal", "Medium",
                                        "Semi-bold", "Bold", "Extra-Bold", "Black"}));
    // Picking Semi-bold writes 600 into d_weight at once, before OK.
    d.d_lweight->widgetitemindex(5);
    EXPECT_EQ(d.d_weight->text(), "600");
    d.IDOk->click();
  });
  EXPECT_EQ(fontInfo.usWeightClass, 600);

  // The width class: index + 1; one outside 1..9 selects nothing and is kept.
  struct Width {
    std::uint16_t stored;
    int shown;
    int chosen;  // -1: left alone
    std::uint16_t after;
  } widths[] = {{5, 4, -1, 5}, {1, 0, 8, 9}, {9, 8, 2, 3}, {0, -1, -1, 0}, {12, -1, -1, 12},
                {12, -1, 4, 5}};
  for (const Width &w : widths) {
    SCOPED_TRACE(w.stored);
    fontInfo.usWidthClass = w.stored;
    rundialog<Tform_desc>(showdescdialog, [&](Tform_desc &d) {
      EXPECT_EQ(d.d_lwidth->itemindex(), w.shown);
      if (w.chosen >= 0) d.d_lwidth->widgetitemindex(w.chosen);
      d.IDOk->click();
    });
    EXPECT_EQ(fontInfo.usWidthClass, w.after);
  }

  // Refused fields commit nothing, the lists and boxes included.
  for (const char *field : {"d_weight", "d_version"}) {
    SCOPED_TRACE(field);
    ui::headless::reset();
    const Tmetrics before = fontInfo;
    queueanswer(ui::IDOK);
    rundialog<Tform_desc>(showdescdialog, [&](Tform_desc &d) {
      d.d_lwidth->widgetitemindex(0);
      d.d_bold->click();
      d.d_mono->click();
      typeinto(d.find(field), std::string(field) == "d_weight" ? "1001" : "101");
      d.IDOk->click();
    });
    EXPECT_TRUE(onlymessage("Number out of range"));
    EXPECT_TRUE(samebytes(fontInfo, before));
  }

  // 0x12 has italic (0x02) plus 0x10. Ticking bold and clearing italic gives 0x11.
  fontInfo.macStyle = 0x12;
  rundialog<Tform_desc>(showdescdialog, [](Tform_desc &d) {
    EXPECT_EQ(d.d_version->text(), "1.000");
    EXPECT_FALSE(d.d_bold->checked());
    EXPECT_TRUE(d.d_italic->checked());
    typeinto(d.d_version, "2.5");
    d.d_bold->click();
    d.d_italic->click();
    d.d_mono->click();
    d.d_vername->click();
    d.IDOk->click();
  });
  // 2.5 in 16.16 fixed point is 0x00028000.
  EXPECT_EQ(fontInfo.fontRevision, 0x00028000u);
  EXPECT_EQ(fontInfo.macStyle, 0x11);  // the other bits kept
  EXPECT_EQ(fontInfo.monospaced, -1);
  EXPECT_EQ(fontInfo.versioninname, 1);
}

TEST_F(FontDialogTest, EmbeddingRules) {
  struct Case {
    std::uint16_t stored;
    int shown;
    bool nosubset, bitmaps;  // shown
    int chosen;              // -1: left alone
    bool ticknosubset, tickbitmaps;
    std::uint16_t after;
  } cases[] = {
      {0x0000, 0, false, false, -1, false, false, 0x0000},
      {0x0008, 3, false, false, 3, true, false, 0x0108},
      {0x0108, 3, true, false, 0, true, false, 0x0000},
      {0x0204, 2, false, true, -1, false, false, 0x0204},
      {0x000C, 3, false, false, -1, false, false, 0x0008},
      {0x0302, 1, false, false, -1, false, false, 0x0002},  // restricted shows neither box
      {0x0302, 1, false, false, 1, true, true, 0x0302},
      {0x0001, 0, false, false, 2, false, true, 0x0204},
  };
  // The list index comes from fsType; 0x100 shows as no-subsetting and 0x200 as bitmaps only.
  // 0x000C shows index 3 and is saved as 0x0008. A restricted font shows neither box ticked, and
  // OK then drops 0x300 unless a box is ticked again.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(embeddingindex(c.stored), c.shown);
    fontInfo.fsType = c.stored;
    rundialog<Tform_dadvance>([] { launchdialog(form_dadvance); }, [&](Tform_dadvance &d) {
      EXPECT_EQ(d.d_nembed->itemindex(), c.shown);
      EXPECT_EQ(d.d_nembedns->checked(), c.nosubset);
      EXPECT_EQ(d.d_nembedbo->checked(), c.bitmaps);
      if (c.chosen >= 0) d.d_nembed->widgetitemindex(c.chosen);
      if (c.ticknosubset) d.d_nembedns->click();
      if (c.tickbitmaps) d.d_nembedbo->click();
      d.IDOk->click();
    });
    EXPECT_EQ(fontInfo.fsType, c.after);
  }
}

TEST_F(FontDialogTest, VendorIsFourBytes) {
  struct Case {
    const char *stored;   // four bytes
    const char *shown;
    const char *typed;    // nullptr: left alone
    const char *after;    // four bytes
  } cases[] = {
      {"VORN", "VORN", nullptr, "VORN"},
      {"XXXX", "XXXX", "AB", "AB  "},
      {"XXXX", "XXXX", "ABCDEFGHI", "ABCD"},
      {"XXXX", "XXXX", "", "    "},
      {"XXXX", "XXXX", "A\xC3\xA9 B\tC", "A BC"},  // only printable ASCII counts
      {"AB\0\0", "AB", nullptr, "AB\0\0"},          // left alone: the bytes stay
      {"AB\0\0", "AB", "AB ", "AB  "},
      {"\xE9\x01Zz", "\xC3\xA9\x01Zz", nullptr, "\xE9\x01Zz"},
      {"\xE9\x01Zz", "\xC3\xA9\x01Zz", "\xC3\xA9\x01Z", "Z   "},
      {"\0BCD", "", nullptr, "\0BCD"},
  };
  // The shown text stops at the first zero byte, and a byte above 0x7F is shown as two UTF-8
  // bytes. Typed text keeps only printable ASCII, is cut to four bytes and padded with spaces. An
  // untouched field writes the stored bytes back unchanged.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shown);
    std::memcpy(fontInfo.achVendID, c.stored, 4);
    rundialog<Tform_dadvance>([] { launchdialog(form_dadvance); }, [&](Tform_dadvance &d) {
      EXPECT_EQ(d.d_nvendor->text(), c.shown);
      if (c.typed) typeinto(d.d_nvendor, c.typed);
      d.IDOk->click();
    });
    EXPECT_EQ(std::string(fontInfo.achVendID, 4), std::string(c.after, 4));
  }
}

TEST_F(FontDialogTest, StyleBitsAndPanose) {
  fontInfo.fsSelection = 0x0063;  // italic, underscore, bold, regular
  fontInfo.macStyle = 0x007F;
  rundialog<Tform_dadvance>([] { launchdialog(form_dadvance); }, [](Tform_dadvance &d) {
    EXPECT_TRUE(d.d_nunder->checked());
    EXPECT_FALSE(d.d_nneg->checked());
    EXPECT_TRUE(d.d_nshadow->checked());
    d.d_nneg->click();
    d.d_nshadow->click();
    d.IDOk->click();
  });
  // Negative (0x04) was ticked and the others cleared: underscore 0x02 + negative 0x04 = 0x0006.
  EXPECT_EQ(fontInfo.fsSelection, 0x0006);  // exactly the page's bits
  EXPECT_EQ(fontInfo.macStyle, 0x0003);

  // Each digit within its own maximum; one past it refuses the whole page.
  const std::uint16_t maxima[10] = {5, 15, 11, 9, 9, 8, 11, 15, 13, 7};
  rundialog<Tform_dadvance>([] { launchdialog(form_dadvance); }, [&](Tform_dadvance &d) {
    for (int i = 0; i < 10; ++i) typeinto(d.D_pan[i], std::to_string(maxima[i]));
    d.IDOk->click();
  });
  const std::uint8_t expected[10] = {5, 15, 11, 9, 9, 8, 11, 15, 13, 7};
  EXPECT_EQ(std::memcmp(&fontInfo.panose, expected, 10), 0);
  // Each case also changes the first digit, the vendor and the underline box; one digit past its
  // maximum must keep all of them from being committed.
  for (int digit = 0; digit < 10; ++digit) {
    SCOPED_TRACE(digit);
    ui::headless::reset();
    const Tmetrics before = fontInfo;
    queueanswer(ui::IDOK);
    rundialog<Tform_dadvance>([] { launchdialog(form_dadvance); }, [&](Tform_dadvance &d) {
      typeinto(d.D_pan[0], "0");
      typeinto(d.d_nvendor, "NEW");
      d.d_nunder->click();
      typeinto(d.D_pan[digit], std::to_string(maxima[digit] + 1));
      d.IDOk->click();
    });
    EXPECT_TRUE(onlymessage("Number out of range"));
    EXPECT_TRUE(samebytes(fontInfo, before));
  }
}

TEST_F(FontDialogTest, IbmClassification) {
  struct Case {
    std::uint16_t stored;
    const char *classtext, *subtext;
    int chooseclass, choosesub;  // -1: left alone
    std::uint16_t after;
  } cases[] = {
      {0x0805, "Sans Serif", "Neo-grotesque Gothic", -1, -1, 0x0805},
      {0x080F, "Sans Serif", "Miscellaneous", -1, -1, 0x080F},
      {0x0807, "Sans Serif", "No Classification", -1, -1, 0x0800},  // subclass 7 not listed
      {0x0603, "No Classification", "No Classification", -1, -1, 0x0000},
      {0x1201, "No Classification", "No Classification", -1, -1, 0x0000},
      {0xFF01, "No Classification", "No Classification", -1, -1, 0x0000},
      {0x0C06, "Symbolic", "Oldstyle Serif", -1, -1, 0x0C06},
      {0x0C06, "Symbolic", "Oldstyle Serif", 9, -1, 0x0A00},  // Scripts, its first subclass
      {0x0000, "No Classification", "No Classification", 3, 2, 0x0302},
  };
  // An unlisted subclass is saved as 0 (0x0807 becomes 0x0800). An unlisted class, such as 6, 0x12
  // or 0xFF, is saved as 0x0000. The class list has 11 entries, so index 9 stands for class 10.
  // Choosing a class resets the subclass list to its first item.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored);
    fontInfo.sFamilyClass = static_cast<std::int16_t>(c.stored);
    rundialog<Tform_dadvance>([] { launchdialog(form_dadvance); }, [&](Tform_dadvance &d) {
      EXPECT_EQ(d.d_nibmclass->count(), 11);
      EXPECT_EQ(d.d_nibmclass->text(), c.classtext);
      EXPECT_EQ(d.d_nibmsub->text(), c.subtext);
      if (c.chooseclass >= 0) {
        d.d_nibmclass->widgetitemindex(c.chooseclass);
        EXPECT_EQ(d.d_nibmsub->itemindex(), 0);
      }
      if (c.choosesub >= 0) d.d_nibmsub->widgetitemindex(c.choosesub);
      d.IDOk->click();
    });
    EXPECT_EQ(static_cast<std::uint16_t>(fontInfo.sFamilyClass), c.after);
  }
  fontInfo.sFamilyClass = 0x0300;
  // The subclass names are matched exactly, including the trailing space in "Script ".
  rundialog<Tform_dadvance>([] { launchdialog(form_dadvance); }, [](Tform_dadvance &d) {
    EXPECT_EQ(d.d_nibmsub->items(),
              (std::vector<std::string>{"No Classification", "Italian", "Script ", "Miscellaneous"}));
  });
}
