// The settings store and file: the parser's rules, the writer's bytes, key order, limits and
// damaged values.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/ui/headless.h"
#include "shell/dialogs/exchange.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "testsupport.h"

namespace {

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    setfolderrootfortests(tree.path());
  }
  void TearDown() override { resetallstate(); }

  // Writes the settings file of the test tree and loads it into prefs.
  bool load(const std::string &bytes) {
    tree.write("etc/opt/rudorodev/vornconfig.ini", bytes);
    return loadprefs(1);
  }
  std::string saved() {
    EXPECT_TRUE(saveprefs(1));
    return tree.read("etc/opt/rudorodev/vornconfig.ini");
  }

  TempTree tree;
};

const char *const freshfile =
    "[PREFERENCES]\r\n"
    "Rulers=1\r\nPastemode=1\r\nMapping=1\r\nTools=1\r\nMappingmode=2\r\nTouchup=1\r\n"
    "Grid=0\r\nGridsize=100\r\nLines=1\r\nSense=5\r\nLast=\r\nDecomp=1\r\nMode=0\r\n"
    "cmxadjust=0\r\ncmyadjust=0\r\ncmadjust=1\r\nStartup=1\r\nAntialias=0\r\nToolhoriz=1\r\n"
    "Winwidth=0\r\nWinheight=0\r\nMapwidth=0\r\nMapheight=0\r\n"
    "\r\n";

}  // namespace

TEST_F(Settings, FreshFileHasEveryKeyInReadingOrder) {
  EXPECT_FALSE(loadprefs(1));  // no file: empty store, no failure shown
  EXPECT_EQ(prefs.count, 0);
  std::filesystem::create_directories(tree.file("etc/opt/rudorodev"));
  readpreferences();
  // Closing maximised with the map window hidden.
  writepreferences(true, 1280, 1024, false, 260, 520);
  EXPECT_EQ(saved(), freshfile);
  EXPECT_EQ(prefs.filename, tree.path() + "/etc/opt/rudorodev/vornconfig.ini");
}

TEST_F(Settings, ParserRulesFromTheFile) {
  struct Case {
    const char *file;
    const char *key;
    const char *expect;  // value read through readprefstring
  };
  const Case cases[] = {
      {"Sense=12\n[PREFERENCES]\n", "Sense", ""},            // before any section
      {"[preferences]\nSense=12\n", "Sense", ""},            // case matters
      {"[PREFERENCES]\nGridsize = 50\n", "Gridsize", ""},    // blanks belong to key and value
      {"[PREFERENCES]\nGridsize = 50\n", "Gridsize ", " 50"},
      {"[PREFERENCES]\nLast=a=b\n", "Last", "b"},
      {"[PREFERENCES]\r\nLast=x y\r\n", "Last", "x y"},       // CR LF
      {"[PREFERENCES]\nLast=x y", "Last", "x y"},             // no final line end
      {"[OTHER]\nLast=1=[PREFERENCES]\nLast=z\n", "Last", "z"},  // header after "="
      {"[PREFERENCES]\nLast=a=[b]=c\n", "Last", "[b]=c"},     // the last "=" before "["
      {"[PREFERENCES]\nLast=q\n[\nLast=r\n", "Last", "r"},   // unclosed "[": line ignored
      {"[PREFERENCES]\nLast=q\n[]\nLast=r\n", "Last", "q"},  // empty header: no section
      {"[PREFERENCES]\nnoequals\nLast\n", "Last", ""},
      {"[PREFERENCES] trailing\nLast=ok\n", "Last", "ok"},
      {"x[PREFERENCES]\nLast=ok\n", "Last", "ok"},
  };
  for (const Case &c : cases) {
    resetsettingsstate();
    EXPECT_TRUE(load(c.file)) << c.file;
    EXPECT_EQ(readprefstring(c.key), c.expect) << c.file;
  }
  // A NUL byte in a line ends the key there.
  resetsettingsstate();
  EXPECT_TRUE(load(std::string("[PREFERENCES]\nLa\0st=v\n", 22)));
  EXPECT_EQ(readprefstring("La"), "v");
  // ... and a value: the text after the last "=" up to its NUL stands.
  resetsettingsstate();
  EXPECT_TRUE(load(std::string("[PREFERENCES]\nLast=a\0b=c\0d\n", 27)));
  EXPECT_EQ(readprefstring("Last"), "c");
}

TEST_F(Settings, ALineOfManyEqualsSignsLoadsAtOnce) {
  // Every "=" of a damaged line once wrote the rest of the line again: minutes for this file.
  ASSERT_TRUE(load("[PREFERENCES]\nLast" + std::string(300000, '=') + "end\nSense=9\n"));
  EXPECT_EQ(readprefstring("Last"), "end");
  EXPECT_EQ(readprefinteger("Sense", 5), 9);
}

TEST_F(Settings, ValuesReadAsTheKeyTableSays) {
  ASSERT_TRUE(load(
      "[PREFERENCES]\r\nMappingmode=3\r\nGrid=2\r\nAntialias=2\r\nToolhoriz=7\r\nTools=0\r\n"
      "Decomp=65537\r\nMode=-1\r\nSense=12\r\nStartup=0\r\n"));
  readpreferences();
  EXPECT_EQ(mapmode, 1);
  EXPECT_EQ(showgrid, 1);
  EXPECT_EQ(smoothcontours, 0);
  EXPECT_EQ(toolboxhorizontal, 0);
  EXPECT_EQ(showtools, 0);
  EXPECT_EQ(actiondecomp, 1);  // low 16 bits
  EXPECT_EQ(actionmode, 65535);
  EXPECT_EQ(sensitivity, 12);
  EXPECT_EQ(newfontformat, 0);
  writepreferences(false, 801, 451, true, 260, 520);
  std::string out = saved();
  EXPECT_NE(out.find("\r\nGrid=1\r\n"), std::string::npos);
  EXPECT_NE(out.find("\r\nAntialias=0\r\n"), std::string::npos);
  EXPECT_NE(out.find("\r\nWinwidth=801\r\nWinheight=451\r\n"), std::string::npos);
  EXPECT_NE(out.find("\r\nMapwidth=260\r\nMapheight=520\r\n"), std::string::npos);
  // An existing file keeps its order; keys new to it follow in reading order.
  EXPECT_EQ(out.rfind("[PREFERENCES]\r\nMappingmode=1\r\nGrid=1\r\nAntialias=0\r\n", 0), 0u);
  EXPECT_LT(out.find("Startup=0"), out.find("Rulers=1"));
}

TEST_F(Settings, ActionSettingsAreTheActionDialogsRecord) {
  ASSERT_TRUE(load("[PREFERENCES]\r\nLast=grow\r\nDecomp=0\r\nMode=2\r\n"));
  readpreferences();
  EXPECT_EQ(actiondata.lastaction, "grow");
  EXPECT_EQ(actiondata.decomp, 0);
  EXPECT_EQ(actiondata.mode, 2);
  actiondata.lastaction = "shrink";
  actiondata.mode = 1;
  actiondata.decomp = 7;
  writepreferences(false, 801, 451, true, 260, 520);
  EXPECT_NE(saved().find("\r\nLast=shrink\r\nDecomp=7\r\nMode=1\r\n"), std::string::npos);
  // The shortcut keys are not settings: the file keeps its 23 keys.
  actiondata.keyactions[0] = "grow";
  writepreferences(false, 801, 451, true, 260, 520);
  EXPECT_EQ(saved().find("grow"), std::string::npos);
}

TEST_F(Settings, BadNumbersTakeTheDefault) {
  for (const char *v : {"", "abc", "1-2", "-", "--5", "12 ", "99999999999", "+5", "0x10"}) {
    resetsettingsstate();
    ASSERT_TRUE(load(std::string("[PREFERENCES]\nSense=") + v + "\nStartup=" + v + "\n"));
    EXPECT_EQ(readprefinteger("Startup", 1), 1) << v;
    readpreferences();
    EXPECT_EQ(sensitivity, 5) << v;
  }
  ASSERT_TRUE(load("[PREFERENCES]\nStartup=-2147483648\n"));
  EXPECT_EQ(readprefinteger("Startup", 1), -2147483647 - 1);
}

TEST_F(Settings, DamagedSizesAreKeptUsable) {
  ui::headless::setscreensize(1024, 768);
  struct Case {
    const char *line;
    std::int32_t *var;
    std::int32_t expect;
  };
  const Case cases[] = {
      {"Gridsize=0", &gridspacing, 100},   {"Gridsize=-40", &gridspacing, 100},
      {"Gridsize=7", &gridspacing, 7},     {"Sense=0", &sensitivity, 1},
      {"Sense=-3", &sensitivity, 1},       {"Sense=2147483647", &sensitivity, 100},
      {"cmyadjust=-1", &cmyadjust, 0},     {"cmyadjust=500", &cmyadjust, 100},
      {"cmyadjust=37", &cmyadjust, 37},    {"cmxadjust=-9", &cmxadjust, 0},
      {"cmxadjust=600", &cmxadjust, 600},  {"cmxadjust=99999", &cmxadjust, 1024},
  };
  for (const Case &c : cases) {
    resetsettingsstate();
    ui::headless::setscreensize(1024, 768);
    ASSERT_TRUE(load(std::string("[PREFERENCES]\n") + c.line + "\n"));
    readpreferences();
    EXPECT_EQ(*c.var, c.expect) << c.line;
  }
  resetsettingsstate();
  ui::headless::setscreensize(1024, 768);
  ASSERT_TRUE(load("[PREFERENCES]\nWinwidth=65535\nWinheight=-1\nMapwidth=65836\nMapheight=300\n"));
  Twindowprefs w = readpreferences();
  EXPECT_EQ(w.winwidth, 1024);
  EXPECT_EQ(w.winheight, 768);
  EXPECT_EQ(w.mapwidth, 300);  // low 16 bits
  EXPECT_EQ(w.mapheight, 300);
}

TEST_F(Settings, StoreLimitsDropWhatDoesNotFit) {
  std::string bytes;
  for (int s = 1; s <= 60; ++s) {
    bytes += "[S" + std::to_string(s) + "]\n";
    for (int k = 1; k <= (s == 1 ? 150 : 2); ++k)
      bytes += "K" + std::to_string(k) + "=" + std::to_string(k) + "\n";
  }
  ASSERT_TRUE(load(bytes));
  EXPECT_EQ(prefs.count, maxsettingssections);
  EXPECT_EQ(prefs.sections[1].count, maxsettingskeys);
  EXPECT_EQ(findsettingskey(prefs, 1, "K100"), 100);
  EXPECT_EQ(findsettingskey(prefs, 1, "K101"), 0);
  EXPECT_EQ(findsettingssection(prefs, "S51"), 0);
  // Reading preferences cannot add their section either, and still gives the defaults.
  readpreferences();
  EXPECT_EQ(gridspacing, 100);
  EXPECT_EQ(readprefstring("Last"), "");
  EXPECT_FALSE(writesettingsstring(prefs, "S1", "K101", "x"));
  EXPECT_TRUE(writesettingsstring(prefs, "S1", "K5", "x"));
  std::string out = saved();
  EXPECT_EQ(out.find("PREFERENCES"), std::string::npos);
}

TEST_F(Settings, StoreOperations) {
  inifile s;
  initsettings(s, "f");
  EXPECT_FALSE(writesettingsstring(s, "A", "k", "1"));
  EXPECT_FALSE(writesettingsstring(s, "A", "j", "2"));
  EXPECT_TRUE(writesettingsstring(s, "A", "k", "3"));
  EXPECT_EQ(findsettingssection(s, "A"), 1);
  EXPECT_EQ(findsettingssection(s, "a"), 0);
  EXPECT_EQ(findsettingskey(s, 1, "j"), 2);
  EXPECT_EQ(findsettingskey(s, 2, "j"), 0);
  EXPECT_EQ(readsettingsstring(s, "A", "k", "d"), "3");
  EXPECT_EQ(readsettingsstring(s, "B", "k", "d"), "d");
  EXPECT_EQ(findsettingskey(s, 2, "k"), 1);  // the default was written in
  EXPECT_EQ(textfrom(std::string("ab\0cd", 5), 1), "ab");
  EXPECT_EQ(textfrom(std::string("ab\0cd", 5), 4), "cd");
  EXPECT_EQ(textfrom("abc", 4), "");
  EXPECT_EQ(textfrom("abc", 0), "abc");
  // A file name is a bounded text of 255 characters.
  initsettings(s, std::string(300, 'x'));
  EXPECT_EQ(s.filename.size(), 255u);
}

TEST_F(Settings, FilesThatCannotBeReadOrWritten) {
  // A folder where the file should be: nothing read, nothing crashes.
  std::filesystem::create_directories(tree.file("etc/opt/rudorodev/vornconfig.ini"));
  EXPECT_FALSE(loadprefs(1));
  readpreferences();
  EXPECT_EQ(sensitivity, 5);
  EXPECT_FALSE(saveprefs(1));
  // No configuration folder at all.
  setfolderrootfortests(tree.file("nowhere"));
  EXPECT_FALSE(loadprefs(1));
  EXPECT_FALSE(saveprefs(1));
}

TEST_F(Settings, AnyBytesParseWithoutHarm) {
  std::mt19937 rng(7);
  const std::string alphabet("[]=\r\n\0aP-19 ", 12);
  for (int round = 0; round < 300; ++round) {
    resetsettingsstate();
    std::string bytes;
    int n = int(rng() % 400);
    for (int i = 0; i < n; ++i)
      bytes += round % 2 ? char(rng() % 256) : alphabet[rng() % alphabet.size()];
    load(bytes);
    readpreferences();
    EXPECT_GE(gridspacing, 1);
    EXPECT_GE(sensitivity, 1);
    EXPECT_LE(sensitivity, 100);
    EXPECT_LE(prefs.count, maxsettingssections);
    saved();
  }
}
