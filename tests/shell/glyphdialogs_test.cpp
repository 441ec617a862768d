// The Grid, Map, Find, Delete glyphs, Information and Preferences dialogs through scripted modal
// runs: what each shows, the ranges OK accepts, what a refusal leaves, and the cancel values
// that Cancel and the title bar leave in the exchange records. Headless.
#include <string>

#include "editor/viewsettings.h"
#include "fontdialogs.h"
#include "model/messagebox.h"
#include "model/tables.h"
#include "shell/dialogs/dlg_delete.h"
#include "shell/dialogs/dlg_find.h"
#include "shell/dialogs/dlg_grid.h"
#include "shell/dialogs/dlg_info.h"
#include "shell/dialogs/dlg_map.h"
#include "shell/dialogs/dlg_preferences.h"
#include "shell/dialogs/exchange.h"
#include "shell/folders.h"
#include "shell/settings.h"

using ui::headless::messages;
using ui::headless::queueanswer;

namespace {

using GlyphDialogs = FontDialogTest;

// The dialog's buttons by their names.
void press(ui::Form &f, const char *button) { static_cast<ui::Button *>(f.find(button))->click(); }

}  // namespace

// Each case starts from a grid size of 50 with unitsperem 1000. An accepted text leaves its number
// in dlggridsize. A refused text (zero, above 1000, negative, not a number or empty) keeps the
// dialog open and adds one message. The Cancel pressed after it leaves 50.
TEST_F(GlyphDialogs, GridAcceptsOneToTheEmSize) {
  fontInfo.unitsperem = 1000;
  struct Case {
    const char *text;
    bool accepted;
    std::uint16_t size;  // dlggridsize afterwards
  } cases[] = {{"1", true, 1},    {"1000", true, 1000}, {"250", true, 250}, {"0", false, 50},
               {"1001", false, 50}, {"-5", false, 50},  {"abc", false, 50}, {"", false, 50}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // The size is reset before every case, so the field must show "50" each time and a refused
    // case can be recognised by 50 remaining afterwards.
    dlggridsize = 50;
    // This is the message count before the run, because each refusal must add exactly one message.
    const std::size_t shown = messages().size();
    // A refusal shows a message box, and the queued OK answer dismisses it so the headless run
    // does not wait.
    if (!c.accepted) queueanswer(idOK);
    rundialog<Tform_grid>(showgriddialog, [&](Tform_grid &d) {
      EXPECT_EQ(d.caption(), "Grid");
      EXPECT_EQ(d.D_grid->text(), "50");
      EXPECT_EQ(d.find("D_grid_label")->caption(), "Grid Size:");
      typeinto(d.D_grid, c.text);
      d.IDOk->click();
      // OK closes the dialog only when it accepts, so a refusal shows up as inmodal staying true.
      EXPECT_EQ(d.inmodal(), !c.accepted);
      // Cancel after a refusal leaves the caller's size.
      if (!c.accepted) d.IDCancel->click();
    });
    // For example, "250" leaves 250, while "1001" leaves the 50 set before the run.
    EXPECT_EQ(dlggridsize, c.size);
    EXPECT_EQ(messages().size(), shown + (c.accepted ? 0 : 1));
    if (!c.accepted) {
      EXPECT_EQ(lastmessage(), "Number out of range");
    }
  }
}

// The wording follows from the packed range: packglyphrange(7, 7) names the single glyph #7, while
// a range from 5 to 40000 switches to the plural caption and "first glyph".
TEST_F(GlyphDialogs, MapShowsItsGlyphsAndReadsACodePoint) {
  // One glyph or a run.
  dlgmapcode = packglyphrange(7, 7);
  // The callback presses no button, so this run ends through the title bar.
  rundialog<Tform_map>(showmapdialog, [](Tform_map &d) {
    EXPECT_EQ(d.caption(), "Map glyph");
    EXPECT_EQ(d.maptext->caption(), "Map glyph #7 to");
    EXPECT_EQ(d.maptext1->caption(), "unicode:");
  });
  EXPECT_EQ(dlgmapcode, 0);  // the title bar: cancelled, not the packed glyph range
  dlgmapcode = packglyphrange(5, 40000);
  rundialog<Tform_map>(showmapdialog, [](Tform_map &d) {
    EXPECT_EQ(d.caption(), "Map glyphs");
    EXPECT_EQ(d.maptext->caption(), "Map first glyph to");
    d.IDCancel->click();
  });
  EXPECT_EQ(dlgmapcode, 0);

  struct Case {
    const char *text;
    bool accepted;
    std::int32_t code;
  } cases[] = {{"00e9", true, 0xE9},     {"20AC", true, 0x20AC},   {"10FFFF", true, 0x10FFFF},
               {"1F600", true, 0x1F600}, {"0", true, 0},           {"zz", false, 0},
               {"110000", false, 0},     {"FFFFFFFF", false, 0},   {"-41", false, 0},
               {"", false, 0},           {"123456789", false, 0}};
  // Codes are read as hexadecimal and accepted from 0 up to 10FFFF. "110000" is one past that
  // limit, "FFFFFFFF" and "123456789" are too large, and "zz", "-41" and the empty text are not
  // hex digits.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    dlgmapcode = packglyphrange(3, 3);
    const std::size_t shown = messages().size();
    if (!c.accepted) queueanswer(idOK);
    rundialog<Tform_map>(showmapdialog, [&](Tform_map &d) {
      typeinto(d.D_mapping, c.text);
      d.IDOk->click();
      EXPECT_EQ(d.inmodal(), !c.accepted);
      if (!c.accepted) {
        // A refusal has already set dlgmapcode to 0 while the dialog is still open, so the Cancel
        // that follows also leaves 0.
        EXPECT_EQ(dlgmapcode, 0);
        d.IDCancel->click();
      }
    });
    EXPECT_EQ(dlgmapcode, c.code);
    ASSERT_EQ(messages().size(), shown + (c.accepted ? 0 : 1));
    if (!c.accepted) {
      EXPECT_EQ(messages().back().text, "Enter a unicode code point in hexadecimal.");
      EXPECT_EQ(messages().back().caption, "Error");
      // The refusal is a warning box with only an OK button, which is why the single queued idOK
      // answers it.
      EXPECT_EQ(messages().back().flags, mbOK | mbIconWarning);
    }
  }
}

// Find shows no message for any case: text it cannot read gives dlgvalue -1 instead. Kind 2 takes
// a single typed character as its code (the UTF-8 é gives 233) or a number; a number up to 255
// gives that value, while "256" gives -1 and findnumber still receives 256. Kind 4 puts the name
// into findname with value 0.
TEST_F(GlyphDialogs, FindReadsEachKindAndNeverRefuses) {
  struct Case {
    std::int32_t kind;
    const char *text;
    std::int32_t value, number;
    const char *name;
  } cases[] = {
      {1, "12", 12, 12, ""},           {1, "abc", -1, 0, ""},
      {1, "-2", -1, -2, ""},           {2, "A", 65, 65, ""},
      {2, "\xC3\xA9", 233, 233, ""},   {2, "\xF0\x9F\x98\x80", 0x1F600, 0x1F600, ""},
      {2, "300", -1, 300, ""},         {2, "65", 65, 65, ""},
      {2, "255", 255, 255, ""},        {2, "256", -1, 256, ""},  // the last code a number may give
      {2, "\xC4\x80", 256, 256, ""},                             // a typed character may be any
      {3, "20AC", 0x20AC, 0x20AC, ""}, {3, "zz", -1, 0, ""},
      {4, "Aring", 0, 0, "Aring"},     {4, "", -1, 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.text);
    // These seeds differ from every expected result, so each field checked afterwards must have
    // been written by the run; for example, findname "old" must become the case's name or empty.
    findkind = c.kind;
    findnumber = 0;
    findname = "old";
    rundialog<Tform_find>(showfinddialog, [&](Tform_find &d) {
      EXPECT_EQ(d.caption(), "Find glyph");
      // The list index is the kind minus one, so kind 1 selects the first item.
      EXPECT_EQ(d.D_encoding->itemindex(), c.kind - 1);
      // dlgvalue already reads -2 while the dialog is open, the same value that Cancel and the
      // title bar leave.
      EXPECT_EQ(dlgvalue, -2);
      // Typing goes into the text box at once.
      EXPECT_EQ(ui::headless::focusedcontrol(), d.d_add);
      typeinto(d.d_add, c.text);
      d.IDOk->click();
      EXPECT_FALSE(d.inmodal());
    });
    EXPECT_EQ(dlgvalue, c.value);
    EXPECT_EQ(findnumber, c.number);
    EXPECT_EQ(findname, c.name);
  }
  EXPECT_TRUE(messages().empty());

  // The list sets the kind at once, and it stays for the next opening; Cancel and the title
  // bar leave -2.
  findkind = 1;
  rundialog<Tform_find>(showfinddialog, [](Tform_find &d) {
    EXPECT_EQ(d.D_encoding->items(), (std::vector<std::string>{"Glyph index", "ASCII character",
                                                               "Unicode (hex)", "PostScript name"}));
    // Picking the third item sets findkind to 3 at once, and the Cancel that follows does not undo
    // it.
    d.D_encoding->widgetitemindex(2);
    EXPECT_EQ(findkind, 3);
    d.IDCancel->click();
  });
  EXPECT_EQ(dlgvalue, -2);
  rundialog<Tform_find>(showfinddialog, [](Tform_find &d) {
    // The second opening shows index 2 because findkind was kept. Typing without pressing a button
    // ends through the title bar, which leaves -2.
    EXPECT_EQ(d.D_encoding->itemindex(), 2);
    typeinto(d.d_add, "41");
  });
  EXPECT_EQ(dlgvalue, -2);
}

// The range is 12 to 30 and D_to is disabled, so only the start can change. The start is accepted
// from 4 up to 30, and "3", "31", "-4" and "x" are refused.
TEST_F(GlyphDialogs, DeleteAcceptsFourToTheGlyphCount) {
  struct Case {
    const char *text;
    bool accepted;
  } cases[] = {{"4", true}, {"30", true}, {"12", true}, {"3", false},
               {"31", false}, {"-4", false}, {"x", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    rangefrom = 12;
    rangeto = 30;
    const std::size_t shown = messages().size();
    if (!c.accepted) queueanswer(idOK);
    rundialog<Tform_delete>(showdeletedialog, [&](Tform_delete &d) {
      EXPECT_EQ(d.caption(), "Delete glyphs");
      EXPECT_EQ(d.D_from->text(), "12");
      EXPECT_EQ(d.D_to->text(), "30");
      EXPECT_FALSE(d.D_to->enabled());
      EXPECT_EQ(d.d_rangelabel->caption(), "Delete glyphs in range");
      EXPECT_EQ(d.d_endnote->caption(), "(only from the end of glyph list)");
      typeinto(d.D_from, c.text);
      d.IDOk->click();
      EXPECT_EQ(d.inmodal(), !c.accepted);
      if (!c.accepted) {
        // During a refusal dlgvalue is already -1, so the Cancel that follows leaves -1 as well.
        EXPECT_EQ(dlgvalue, -1);
        d.IDCancel->click();
      }
    });
    // std::stoi is reached only for accepted cases, and all of their texts are plain digits.
    EXPECT_EQ(dlgvalue, c.accepted ? std::stoi(c.text) : -1);
    EXPECT_EQ(messages().size(), shown + (c.accepted ? 0 : 1));
  }
  // The value 7 must be overwritten with -1 by a title-bar close, which shows that the dialog
  // writes the cancel value itself.
  dlgvalue = 7;
  rundialog<Tform_delete>(showdeletedialog, [](Tform_delete &) {});
  EXPECT_EQ(dlgvalue, -1);  // the title bar
}

TEST_F(GlyphDialogs, InformationShowsItsTextAndTheDetailsViewer) {
  // The CRLF line ends must appear unchanged in the read-only box.
  infotext = "Glyph index: 3\r\nType: TrueType\r\n";
  rundialog<Tform_info>(showinfodialog, [](Tform_info &d) {
    EXPECT_EQ(d.caption(), "Glyph information");
    EXPECT_EQ(d.D_info->text(), infotext);
    EXPECT_TRUE(d.D_info->readonly());
    EXPECT_FALSE(d.hview->visible());
    EXPECT_EQ(d.hview->caption(), "View files");
    d.IDOk->click();
    EXPECT_FALSE(d.inmodal());
  });
  // The View files button launches settingsfolder joined with "composites"; the name "accents"
  // appears only in the caption.
  settingsfolder = "/var/opt/Vorn32";
  // showdetailsdialog runs its own modal, so the script is queued before the call instead of being
  // passed to rundialog.
  ui::headless::queuemodal([](ui::Form &f) {
    auto &d = static_cast<Tform_info &>(f);
    EXPECT_EQ(d.caption(), "View details for: accents");
    EXPECT_TRUE(d.hview->visible());
    d.hview->click();
  });
  showdetailsdialog("accents", true);
  ASSERT_EQ(ui::headless::launches().size(), 1u);
  EXPECT_EQ(ui::headless::launches()[0], "/var/opt/Vorn32/composites");
}

TEST_F(GlyphDialogs, PreferencesShowAndStoreTheSettings) {
  // A fresh installation.
  rundialog<Tform_preferences>(showpreferencesdialog, [](Tform_preferences &d) {
    EXPECT_EQ(d.caption(), "Preferences");
    // On a fresh installation the slider spans 3 to 7 and sits at 5.
    EXPECT_EQ(d.d_sens->min(), 3);
    EXPECT_EQ(d.d_sens->max(), 7);
    EXPECT_EQ(d.d_sens->position(), 5);
    EXPECT_EQ(d.d_editgroup->caption(), "Edit window");
    EXPECT_EQ(d.d_mapgroup->caption(), "Mapping window");
    EXPECT_EQ(d.d_toolgroup->caption(), "Toolbox");
    EXPECT_FALSE(d.d_pastemode->checked());  // Pastemode 1: paste inserts contours
    // The lines box mirrors whatever showlines holds, with any nonzero value meaning checked.
    EXPECT_EQ(d.d_lines->checked(), showlines != 0);
    d.IDCancel->click();
  });

  // Each entry ties a check box, through a member pointer, to the setting byte it shows. inverse
  // marks the box that appears checked when its byte is 0.
  struct Setting {
    ui::CheckBox *Tform_preferences::*box;
    std::uint8_t *variable;
    bool inverse;
  } settings[] = {{&Tform_preferences::d_rulers, &showrulers, false},
                  {&Tform_preferences::d_lines, &showlines, false},
                  {&Tform_preferences::d_antialias, &smoothcontours, false},
                  {&Tform_preferences::d_pastemode, &pasteascontours, true},
                  {&Tform_preferences::d_enresize, &rowresize, false},
                  {&Tform_preferences::d_enhoriz, &toolboxhorizontal, false}};
  // Both start values are run so every box is toggled in both directions. With start 0, a plain
  // box starts unchecked and OK stores 1. The inverse box starts checked, is unchecked by the
  // toggle, and also stores 1. Either way OK stores 1 - start.
  for (std::uint8_t start : {0, 1}) {
    SCOPED_TRACE(int(start));
    sensitivity = 4;
    for (const Setting &s : settings) *s.variable = start;
    // Cancel (and the title bar) keep them; OK stores the toggled boxes and the slider.
    for (const char *button : {"IDCancel", "", "IDOk"}) {
      rundialog<Tform_preferences>(showpreferencesdialog, [&](Tform_preferences &d) {
        EXPECT_EQ(d.d_sens->position(), 4);
        for (const Setting &s : settings) {
          EXPECT_EQ((d.*s.box)->checked(), (start != 0) != s.inverse);
          (d.*s.box)->widgetchecked(!(d.*s.box)->checked());
        }
        d.d_sens->widgetposition(7);
        // press looks the button up by its name through Form::find.
        if (*button) press(d, button);
      });
      const bool ok = std::string(button) == "IDOk";
      // The slider moved to 7 is stored only on OK; otherwise sensitivity stays at 4.
      EXPECT_EQ(sensitivity, ok ? 7 : 4);
      for (const Setting &s : settings) EXPECT_EQ(*s.variable, ok ? 1 - start : start);
    }
  }
}
