// The Font menu's dialog commands with the main window started: each item opens its dialog
// only with a font open, Rename font asks first and renames only on Yes, and a font edited
// through every dialog and saved carries the values, as fontTools reads them back and
// ots-sanitize accepts them.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/currentglyph.h"
#include "fontdialogs.h"
#include "model/messagebox.h"
#include "model/names.h"
#include "model/tables.h"
#include "shell/dialogs/dlg_advm.h"
#include "shell/dialogs/dlg_advname.h"
#include "shell/dialogs/dlg_dadvance.h"
#include "shell/dialogs/dlg_desc.h"
#include "shell/dialogs/dlg_fontoptions.h"
#include "shell/dialogs/dlg_gasp.h"
#include "shell/dialogs/dlg_metrics.h"
#include "shell/dialogs/dlg_names.h"
#include "shell/dialogs/dlg_opentype.h"
#include "shell/dialogs/dlg_rename.h"
#include "shell/dialogs/exchange.h"
#include "shell/filecommands.h"
#include "shell/folders.h"
#include "shell/fontcommands.h"
#include "shell/menustates.h"
#include "shell/startup.h"
#include "shell/vornmain.h"

namespace fs = std::filesystem;
using ui::headless::messages;
using ui::headless::queueanswer;
using ui::headless::queuemodal;

namespace {

// Each test starts on the state that FontDialogTest resets, then starts the whole program with its
// folder root inside a temporary tree. Every test therefore begins with the main window up and no
// font open.
class FontCommands : public FontDialogTest {
 protected:
  void SetUp() override {
    FontDialogTest::SetUp();
    cwd = fs::current_path();  // a successful Save as moves it
    // The root is set, and its etc/opt/rudorodev and tmp folders are made, before startprogram
    // runs, so startup finds its folders in the tree.
    setfolderrootfortests(tree.path());
    fs::create_directories(tree.file("etc/opt/rudorodev"));
    fs::create_directories(tree.file("tmp"));
    startprogram({});
    // Every menu() call dereferences hwindow, so the test stops here if startup made no window.
    ASSERT_NE(hwindow, nullptr);
  }
  void TearDown() override {
    fs::current_path(cwd);
    FontDialogTest::TearDown();
  }
  // Answers the file dialog that opencommand shows with this path and filter index 1, then
  // requires exactly one open font.
  void openfile(const std::string &path) {
    ui::headless::queuefiledialog([path](ui::FileDialog &d) {
      d.filename = path;
      d.filterindex = 1;
      return true;
    });
    opencommand();
    ASSERT_EQ(fontopen, 1);
  }
  // Clicks the main window's item for this id, so the command runs through the same handler a
  // user's click reaches.
  void menu(int id) { hwindow->menuitems[id]->click(); }

  // The working directory from before the test, restored in TearDown so the next test starts from
  // the same place.
  fs::path cwd;
  // The folder root of the program during the test; saved fonts and ttx dumps are written here
  // too.
  TempTree tree;
};

}  // namespace

TEST_F(FontCommands, MenuItemsOpenTheirDialogs) {
  struct Item {
    int id;
    const char *caption;
  } items[] = {{miNames, "Font names"},   {miDescription, "Font description"},
               {miMetrics, "Font metrics"}, {miGasp, "Gasp hinting"},
               {miOptions, "Font options"}, {miOpenType, "OpenType"},
               {miRename, "Rename font"}};
  // Without a font the commands do nothing (no modal run is queued, so one would fail).
  for (const Item &i : items) menu(i.id);
  // A command that showed a form without a queued script would have surfaced here as a raised
  // exception.
  EXPECT_TRUE(ui::headless::exceptions().empty());

  // With a font open, each item must be enabled and must show a form with the expected caption.
  // The script only records the caption, so every dialog closes without OK.
  openfile(testdatadir() + "/fonts/basic.ttf");
  for (const Item &i : items) {
    SCOPED_TRACE(i.caption);
    EXPECT_TRUE(menustate[i.id].enabled);
    std::string shown;
    queuemodal([&](ui::Form &f) { shown = f.caption(); });
    menu(i.id);
    EXPECT_EQ(shown, i.caption);
  }
  EXPECT_TRUE(messages().empty());  // Rename closed by its title bar asks nothing
  // The caption follows a full name changed in Font names.
  queuemodal([](ui::Form &f) { typeinto(static_cast<Tform_names &>(f).D_name3, "Other Name"); });
  menu(miNames);
  // The caption is the program title, two spaces, a dash, two spaces, then the full name typed
  // into D_name3. This test's script clicks nothing after typing.
  EXPECT_EQ(hwindow->caption(), "Vorn light 3.2  -  Other Name");
}

TEST_F(FontCommands, RenameAsksAndRenamesOnYes) {
  openfile(testdatadir() + "/fonts/basic.ttf");
  // The language at index 16 gets its own family name (name[1]), so each case can see whether
  // Rename keeps, empties or drops a second language.
  constexpr std::uint16_t german = 16;
  languages.used[german] = true;
  languages.names[german].name[1] = u"Test";
  struct Case {
    bool remove;
    int answer;
  } cases[] = {{false, ui::IDNO}, {false, ui::IDYES}, {true, ui::IDYES}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.remove * 10 + c.answer);
    // Messages are not reset between cases, so the count before the command shows that it asked
    // exactly one question.
    const std::size_t shown = messages().size();
    queuemodal([&](ui::Form &f) {
      auto &d = static_cast<Tform_rename &>(f);
      typeinto(d.D_name1, "New Family");
      typeinto(d.D_name2, "Light");
      typeinto(d.D_name3, "New Family Light");
      (c.remove ? d.dt_neremove : d.dt_nerename)->click();
      d.IDOk->click();
    });
    // This answer goes to the Attention question that Rename asks after its dialog's OK.
    queueanswer(c.answer);
    menu(miRename);
    ASSERT_EQ(messages().size(), shown + 1);
    EXPECT_EQ(messages().back().text, renamequestion);
    EXPECT_EQ(messages().back().caption, "Attention");
    EXPECT_EQ(messages().back().flags, mbYesNo);
    const lname &english = languages.names[langdefault];
    if (c.answer == ui::IDNO) {
      EXPECT_EQ(english.name[1], u"Vorn Test");
      EXPECT_TRUE(languages.used[german]);
      continue;
    }
    EXPECT_EQ(english.name[1], u"New Family");
    EXPECT_EQ(english.name[2], u"Light");
    // Family and subfamily are joined with spaces dropped and a hyphen between them: "New Family"
    // plus "Light" gives "NewFamily-Light".
    EXPECT_EQ(english.name[6], u"NewFamily-Light");
    EXPECT_EQ(hwindow->caption(), "Vorn light 3.2  -  New Family Light");
    EXPECT_EQ(languages.used[german], !c.remove);
    if (!c.remove) {
      EXPECT_TRUE(languages.names[german].present[1]);
      // With rename, the second language stays present and used, but its family entry is emptied
      // rather than left as "Test".
      EXPECT_EQ(languages.names[german].name[1], u"");
    }
  }
  // Cancelled: no question.
  const std::size_t shown = messages().size();
  // Cancel closes the dialog before any question is asked, so the message count must not change.
  queuemodal([](ui::Form &f) { static_cast<Tform_rename &>(f).IDCancel->click(); });
  menu(miRename);
  EXPECT_EQ(messages().size(), shown);
}

TEST_F(FontCommands, SavedFontCarriesEveryDialogsValues) {
  openfile(testdatadir() + "/fonts/basic.ttf");
  // Both automatic boxes start off, so the advanced pages' fields stay enabled for the scripts
  // below.
  EXPECT_EQ(automaticmetrics[0], 0);
  EXPECT_EQ(automaticmetrics[1], 0);

  // Scripts are taken in the order forms open. d_advanced opens the advanced page at once, so the
  // second script runs and returns before this script's OK.
  queuemodal([](ui::Form &f) {
    auto &d = static_cast<Tform_metrics &>(f);
    typeinto(d.d_as1, "1900");
    typeinto(d.d_des1, "500");
    typeinto(d.d_iangle, "-12.5");
    typeinto(d.d_caps, "700");
    typeinto(d.d_x, "500");
    typeinto(d.d_ulpos, "-150");
    typeinto(d.d_ulwidth, "60");
    d.d_advanced->click();
    d.IDOk->click();
  });
  queuemodal([](ui::Form &f) {
    auto &d = static_cast<Tform_advm &>(f);
    typeinto(d.d_as2, "950");
    typeinto(d.d_des2, "-260");
    typeinto(d.d_as3, "810");
    typeinto(d.d_des3, "-190");
    typeinto(d.d_gap1, "11");
    typeinto(d.d_gap2, "22");
    typeinto(d.d_spXsize, "601");
    typeinto(d.d_spYsize, "602");
    typeinto(d.d_spXoff, "3");
    typeinto(d.d_spYoff, "404");
    typeinto(d.d_sbXsize, "605");
    typeinto(d.d_sbYsize, "606");
    typeinto(d.d_sbXoff, "-7");
    typeinto(d.d_sbYoff, "108");
    typeinto(d.d_nlowppem, "7");
    typeinto(d.d_nstrksize, "55");
    typeinto(d.d_nstrkpos, "300");
    typeinto(d.d_carangle, "0");
    typeinto(d.d_ncaroff, "3");
    // List index 3 is stored as 3 - 2 = 1, which is the fontDirectionHint value expected in head.
    d.d_nfdirect->widgetitemindex(3);
    d.IDOk->click();
  });
  menu(miMetrics);

  queuemodal([](ui::Form &f) {
    auto &d = static_cast<Tform_desc &>(f);
    // Width index 2 is stored as usWidthClass 3 (index + 1), and weight index 5 as 600.
    d.d_lwidth->widgetitemindex(2);
    d.d_lweight->widgetitemindex(5);
    typeinto(d.d_version, "2.5");
    d.d_bold->click();
    d.d_italic->click();
    // With d_vername ticked, the version 2.5 also appears in name ID 5 as "Version 2.500".
    d.d_vername->click();
    d.d_advanced->click();
    d.IDOk->click();
  });
  queuemodal([](ui::Form &f) {
    auto &d = static_cast<Tform_dadvance &>(f);
    const char *digits[10] = {"2", "11", "7", "3", "3", "8", "4", "2", "2", "4"};
    for (int i = 0; i < 10; ++i) typeinto(d.D_pan[i], digits[i]);
    // Two letters are padded with spaces to four bytes, giving "AB  " in achVendID.
    typeinto(d.d_nvendor, "AB");
    d.d_nembed->widgetitemindex(3);
    d.d_nembedns->click();
    d.d_nunder->click();
    d.d_nstrike->click();
    d.d_nshadow->click();
    // Class index 7 with subclass 2 is saved as sFamilyClass 0x0802, the 2050 expected below.
    d.d_nibmclass->widgetitemindex(7);  // Sans Serif
    d.d_nibmsub->widgetitemindex(2);    // Humanist
    d.IDOk->click();
  });
  menu(miDescription);

  queuemodal([](ui::Form &f) {
    auto &d = static_cast<Tform_names &>(f);
    typeinto(d.D_name1, "Judge Sans");
    typeinto(d.D_name2, "Bold Italic");
    typeinto(d.D_name3, "Judge Sans Bold Italic");
    // The expected record for ID 0 has a space where this line break was typed.
    typeinto(d.d_namecr, "(c) 2024\nSomeone");
    // n_adv opens the advanced-names form at once, so the designer is filled while English (US) is
    // still chosen; only after that does the list move to German.
    d.n_adv->click();
    d.d_namelist->widgetitemindex(15);  // German(Standard)
    d.d_len->click();
    typeinto(d.D_name1, "Richter Sans");
    d.d_n2->click();  // the subfamily follows English (US)
    d.IDOk->click();
  });
  queuemodal([](ui::Form &f) {
    auto &d = static_cast<Tform_advname &>(f);
    typeinto(d.D_aname[5], "Someone");  // designer, ID 9
    d.IDOk->click();
  });
  menu(miNames);

  queuemodal([](ui::Form &f) {
    auto &d = static_cast<Tform_gasp &>(f);
    // The added 12 ppem range must appear between the 8 and 65535 ranges in the saved gasp table.
    typeinto(d.d_gsppem, "12");
    d.d_gsentry->widgetitemindex(1);
    d.d_gsrange->widgetitemindex(1);
    d.d_gsadd->click();
    d.IDOk->click();
  });
  menu(miGasp);

  queuemodal([](ui::Form &f) {
    auto &d = static_cast<Tform_fontoptions &>(f);
    // Kerning starts ticked for this font. Unticking it must leave the saved font without a kern
    // table.
    EXPECT_TRUE(d.d_Rkern->checked());
    d.d_Rkern->click();
    d.IDOk->click();
  });
  menu(miOptions);

  const std::string out = tree.file("judged.ttf");
  ui::headless::queuefiledialog([out](ui::FileDialog &d) {
    d.filename = out;
    d.filterindex = 1;
    return true;
  });
  // A successful Save as moves the working directory, which is why the fixture restores it.
  ASSERT_TRUE(savecommand());
  ASSERT_TRUE(fs::exists(out));

  // ots-sanitize runs only when it is on the PATH; exit status 0 means it accepted the file.
  if (std::system("command -v ots-sanitize >/dev/null 2>&1") == 0) {
    std::string cmd = "ots-sanitize '" + out + "' /dev/null >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "ots-sanitize rejects the saved font";
  }
  const std::string dump = tree.file("judged.ttx");
  std::string cmd = "ttx -q -t OS/2 -t head -t hhea -t post -t name -t gasp -t kern -o '" + dump +
                    "' '" + out + "' 2>/dev/null";
  // Everything above has already run, so a missing ttx skips only the read-back checks.
  if (std::system("command -v ttx >/dev/null 2>&1") != 0) GTEST_SKIP() << "ttx is not installed";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(dump);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string ttx = ss.str();

  // Each line must appear verbatim in the fontTools dump. The values trace back to the scripts:
  // for example, usWinAscent 1900 comes from d_as1, hhea ascent 950 from d_as2 and sTypoAscender
  // 810 from d_as3.
  const char *expected[] = {
      // head
      "<fontRevision value=\"2.5\"/>", "<macStyle value=\"00000000 00110111\"/>",
      "<lowestRecPPEM value=\"7\"/>", "<fontDirectionHint value=\"1\"/>",
      // hhea
      "<ascent value=\"950\"/>", "<descent value=\"-260\"/>", "<lineGap value=\"11\"/>",
      "<caretSlopeRise value=\"1\"/>", "<caretSlopeRun value=\"0\"/>", "<caretOffset value=\"3\"/>",
      // OS/2
      "<usWeightClass value=\"600\"/>", "<usWidthClass value=\"3\"/>",
      "<fsType value=\"00000001 00001000\"/>", "<ySubscriptXSize value=\"605\"/>",
      "<ySubscriptYSize value=\"606\"/>", "<ySubscriptXOffset value=\"-7\"/>",
      "<ySubscriptYOffset value=\"108\"/>", "<ySuperscriptXSize value=\"601\"/>",
      "<ySuperscriptYSize value=\"602\"/>", "<ySuperscriptXOffset value=\"3\"/>",
      "<ySuperscriptYOffset value=\"404\"/>", "<yStrikeoutSize value=\"55\"/>",
      "<yStrikeoutPosition value=\"300\"/>", "<sFamilyClass value=\"2050\"/>",
      "<bFamilyType value=\"2\"/>", "<bSerifStyle value=\"11\"/>", "<bXHeight value=\"4\"/>",
      "<achVendID value=\"AB  \"/>", "<fsSelection value=\"00000000 00110011\"/>",
      "<sTypoAscender value=\"810\"/>", "<sTypoDescender value=\"-190\"/>",
      "<sTypoLineGap value=\"22\"/>", "<usWinAscent value=\"1900\"/>",
      "<usWinDescent value=\"500\"/>", "<sxHeight value=\"500\"/>", "<sCapHeight value=\"700\"/>",
      // post
      "<italicAngle value=\"-12.5\"/>", "<underlinePosition value=\"-150\"/>",
      "<underlineThickness value=\"60\"/>",
      // gasp
      "<gaspRange rangeMaxPPEM=\"8\" rangeGaspBehavior=\"2\"/>",
      "<gaspRange rangeMaxPPEM=\"12\" rangeGaspBehavior=\"5\"/>",
      "<gaspRange rangeMaxPPEM=\"65535\" rangeGaspBehavior=\"3\"/>",
  };
  for (const char *e : expected) EXPECT_NE(ttx.find(e), std::string::npos) << e;
  EXPECT_EQ(ttx.find("<kern>"), std::string::npos) << "kerning was left out in Font options";

  // Records are picked by name ID and Windows language ID: 0x409 is English (US) and 0x407 is
  // German.
  EXPECT_EQ(ttxnamerecord(ttx, 0, "0x409"), "(c) 2024 Someone");
  EXPECT_EQ(ttxnamerecord(ttx, 1, "0x409"), "Judge Sans");
  EXPECT_EQ(ttxnamerecord(ttx, 2, "0x409"), "Bold Italic");
  EXPECT_EQ(ttxnamerecord(ttx, 4, "0x409"), "Judge Sans Bold Italic");
  EXPECT_EQ(ttxnamerecord(ttx, 5, "0x409"), "Version 2.500");
  EXPECT_EQ(ttxnamerecord(ttx, 9, "0x409"), "Someone");
  EXPECT_EQ(ttxnamerecord(ttx, 1, "0x407"), "Richter Sans");
  EXPECT_EQ(ttxnamerecord(ttx, 2, "0x407"), "Bold Italic");  // follows English (US)
}

TEST_F(FontCommands, AdvancedNamesEditTheIDsOfTheirLabelsInARealFont) {
  // A system font with a full set of name records; the test is skipped where it is absent.
  const std::string source = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!fs::exists(source)) GTEST_SKIP() << source << " is not installed";
  openfile(source);
  // The edit beside a label of the page.
  auto field = [](ui::Form &f, const std::string &label) -> ui::Edit * {
    for (int i = 1; i <= 18; ++i) {
      const std::string name = "D_aname" + std::to_string(i);
      auto *l = f.findas<ui::Label>(name + "_label");
      if (l && l->caption() == label) return f.findas<ui::Edit>(name);
    }
    ADD_FAILURE() << "no field " << label;
    return nullptr;
  };
  // The Names script only opens the advanced page and adds no OK of its own.
  queuemodal([](ui::Form &f) { static_cast<Tform_names &>(f).n_adv->click(); });
  queuemodal([&field](ui::Form &f) {
    // Asserting first makes the script return before any null field is dereferenced.
    ASSERT_NE(field(f, "Preferred family:"), nullptr);
    EXPECT_EQ(field(f, "Preferred family:")->text(), "DejaVu Sans");
    EXPECT_EQ(field(f, "Preferred subfamily:")->text(), "Book");
    typeinto(field(f, "Preferred family:"), "Judge Family");
    typeinto(field(f, "Sample text:"), "Judge sample");
    typeinto(field(f, "WWS subfamily:"), "Judge WWS");
    static_cast<Tform_advname &>(f).IDOk->click();
  });
  menu(miNames);

  const std::string out = tree.file("names.ttf");
  ui::headless::queuefiledialog([out](ui::FileDialog &d) {
    d.filename = out;
    d.filterindex = 1;
    return true;
  });
  ASSERT_TRUE(savecommand());
  if (std::system("command -v ttx >/dev/null 2>&1") != 0) GTEST_SKIP() << "ttx is not installed";
  const std::string dump = tree.file("names.ttx");
  const std::string cmd = "ttx -q -t name -o '" + dump + "' '" + out + "' 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(dump);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string ttx = ss.str();
  EXPECT_EQ(ttxnamerecord(ttx, 16, "0x409"), "Judge Family");
  // ID 17 was only read, so it must keep the font's "Book".
  EXPECT_EQ(ttxnamerecord(ttx, 17, "0x409"), "Book");
  EXPECT_EQ(ttxnamerecord(ttx, 19, "0x409"), "Judge sample");
  EXPECT_EQ(ttxnamerecord(ttx, 22, "0x409"), "Judge WWS");
  EXPECT_EQ(ttx.find("nameID=\"15\""), std::string::npos) << "a name written to the reserved ID 15";
}
