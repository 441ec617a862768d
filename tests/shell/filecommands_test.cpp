// The font file commands on the headless widget set, with the main window started and every
// folder inside a temporary tree: Open (file dialog, command line, collections, failures),
// Save as (target paths, filters, the cubic refusal, failures, a declined save), and the
// "Save before closing?" answers of Open and of closing the main window; glyphs an action loads
// from a glyph data file, saved and opened again.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>

#include "editor/currentglyph.h"
#include "editor/outlineops.h"
#include "editor/paint.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "fontfiles/featurestore.h"
#include "fontfiles/fontglyphs.h"
#include "fontfiles/gfsfile.h"
#include "fontfiles/glyfreader.h"
#include "fontfiles/sfntreader.h"
#include "fontfiles/sfntwriter.h"
#include "glyphfixture.h"
#include "model/codec.h"
#include "model/messagebox.h"
#include "model/names.h"
#include "model/tables.h"
#include "platform/draw/bitmap.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/viewwidget.h"
#include "savedfont.h"
#include "scripts/actions.h"
#include "sfntbuild.h"
#include "shell/actioncommands.h"
#include "shell/cmapwnd.h"
#include "shell/dialogs/dlg_error.h"
#include "shell/dialogs/dlg_save.h"
#include "shell/dialogs/dlg_ttc.h"
#include "shell/dialogs/exchange.h"
#include "shell/filecommands.h"
#include "shell/folders.h"
#include "shell/glyphcommands.h"
#include "shell/menustates.h"
#include "shell/progress.h"
#include "shell/startup.h"
#include "shell/toolbox.h"
#include "shell/vornmain.h"
#include "testsupport.h"

namespace fs = std::filesystem;
using ui::headless::filedialogs;
using ui::headless::messages;
using ui::headless::queueanswer;
using ui::headless::queuemodal;
using ui::headless::queuefiledialog;

namespace {

std::string fontfile(const std::string &name) { return testdatadir() + "/fonts/" + name; }

// A file dialog script that picks path with the filter index.
auto choose(const std::string &path, int filter = 1) {
  return [path, filter](ui::FileDialog &d) {
    d.filename = path;
    d.filterindex = filter;
    return true;
  };
}
bool cancel(ui::FileDialog &) { return false; }

class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    cwd = fs::current_path();  // a successful Save as moves it
    setfolderrootfortests(tree.path());
    fs::create_directories(tree.file("etc/opt/rudorodev"));
    fs::create_directories(tree.file("tmp"));
    fs::create_directories(tree.file("out"));
  }
  void TearDown() override {
    fs::current_path(cwd);
    resetallstate();
  }

  void start(std::vector<std::string> args = {}) { startwith("", std::move(args)); }
  void startwith(const std::string &settings, std::vector<std::string> args = {}) {
    if (!settings.empty()) tree.write("etc/opt/rudorodev/vornconfig.ini", settings);
    startprogram(args);
    ASSERT_NE(hwindow, nullptr);
  }
  // Opens a font through File > Open with no font open.
  void openfile(const std::string &path) {
    queuefiledialog(choose(path));
    opencommand();
    ASSERT_EQ(fontopen, 1) << path;
  }
  // Everything the frame of a command restores.
  void expectrestored() {
    EXPECT_EQ(Thprogress, nullptr);
    EXPECT_TRUE(hwindow->enabled());
    EXPECT_TRUE(hcmapwnd->enabled());
    EXPECT_TRUE(htoolbox->enabled());
    EXPECT_EQ(msgshowing, 0);
  }
  std::string out(const std::string &name) { return tree.file("out/" + name); }
  // File > Open or Add (.gfs) data on a file of out/: the one message it shows.
  ui::headless::Shownmessage glyphdatamessage(const std::string &file) {
    const std::size_t shown = messages().size();
    queuefiledialog(choose(out(file)));
    queueanswer(ui::IDOK);
    hwindow->hmAddglyps_1005Click(*hwindow);
    EXPECT_EQ(messages().size(), shown + 1);
    return messages().size() > shown ? messages().back() : ui::headless::Shownmessage{};
  }

  fs::path cwd;
  TempTree tree;
};

}  // namespace

TEST(FilePaths, SaveTargetsAndKinds) {
  // A font extension typed chooses the format whatever the filter shows; without one the filter
  // (1 .ttf, 2 .otf) does.
  struct Case {
    const char *chosen;
    int filter;
    const char *target;
    bool cff;
  } cases[] = {
      {"/d/x.otf", 1, "/d/x.otf", true},         {"/d/x.otf", 2, "/d/x.otf", true},
      {"/d/x.ttf", 1, "/d/x.ttf", false},        {"/d/x.ttf", 2, "/d/x.ttf", false},
      {"/d/x.OTF", 1, "/d/x.OTF", true},         {"font.TTF", 2, "font.TTF", false},
      {"/d/font", 1, "/d/font.ttf", false},      {"/d/font", 2, "/d/font.otf", true},
      {"/d/font.abc", 1, "/d/font.ttf", false},  {"/d/font.abc", 2, "/d/font.otf", true},
      {"/d/my.font.ttf", 2, "/d/my.font.ttf", false}, {"/d/my.font.abc", 1, "/d/my.font", false},
      {"/d.otf/font", 1, "/d.otf/font.ttf", false},   {"/d.x/font", 2, "/d.x/font.otf", true},
      {"/d/font.", 1, "/d/font.ttf", false},     {"/d/.otf", 1, "/d/.ttf", false},
  };
  for (const Case &c : cases) {
    const Savetarget t = savetarget(c.chosen, c.filter);
    EXPECT_EQ(t.path, c.target) << c.chosen << " filter " << c.filter;
    EXPECT_EQ(t.cff, c.cff) << c.chosen << " filter " << c.filter;
  }

  struct Kind {
    const char *path;
    int kind;
  } kinds[] = {{"a.otf", 2}, {"a.OTF", 2}, {"a.ttf", 1}, {"a", 1}, {"a.", 1}, {"/x.o/a", 2},
               {"a.ttc", 1}};
  for (const Kind &k : kinds) EXPECT_EQ(fontkindofpath(k.path), k.kind) << k.path;

  setfontpath(std::string(300, 'a'));
  EXPECT_EQ(fontpath.size(), 255u);
}

TEST_F(FileCommands, OpenPaintsNoCurrentPoint) {
  start();
  openfile(fontfile("basic.ttf"));
  ASSERT_GT(outline.ncontours, 0);
  ASSERT_EQ(curpoint, 0);
  glyphview.panel->update();
  const draw::Bitmap &b = ui::headless::lastpaint(*glyphview.panel);
  TPoint p = outline.pt[pointindex(outline, 1, 1)];
  int x = screenx(p.x), y = screeny(p.y);
  ASSERT_TRUE(x >= 2 && y >= 2 && x + 3 < b.width() && y + 3 < b.height());
  // The current point's mark is a square of the marker colour around the node.
  const draw::Pixel marker = draw::colourtopixel(viewcolours.marker);
  EXPECT_NE(b.pixel(x - 2, y - 2), marker);
  EXPECT_NE(b.pixel(x + 3, y + 3), marker);
}

TEST_F(FileCommands, TheRulersFollowEachOpenAndGoWithTheFont) {
  start();
  openfile(fontfile("basic.ttf"));
  ASSERT_GT(rulersize, 0);
  ui::PaintBox &rx = *glyphview.rulerx;
  auto inked = [&] {
    rx.update();
    const draw::Bitmap &b = ui::headless::lastpaint(rx);
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x) n += b.pixel(x, y) == draw::colourtopixel(0);
    return n;
  };
  // The tick of 0 runs down the ruler at the view's pixel of font 0.
  auto zerotick = [&] {
    rx.update();
    const draw::Bitmap &b = ui::headless::lastpaint(rx);
    int n = 0;
    for (int y = 1; y < b.height() - 1; ++y) n += b.pixel(screenx(0), y) == draw::colourtopixel(0);
    return n == b.height() - 2;
  };
  rx.invalidate();
  EXPECT_GT(inked(), 100);
  EXPECT_TRUE(zerotick());
  // Another font opened over a view zoomed away from the centred one.
  PanelMagnify();
  PanelMagnify();
  EXPECT_TRUE(zerotick());
  queueanswer(ui::IDNO);  // "Save before closing?"
  queueanswer(ui::IDOK);  // the glyphs the open changed
  queuefiledialog(choose(fontfile("glyphs.ttf")));
  opencommand();
  ASSERT_EQ(fontopen, 1);
  EXPECT_TRUE(zerotick());
  queueanswer(ui::IDNO);
  hwindow->CloseClicked(*hwindow);
  ASSERT_EQ(fontopen, 0);
  EXPECT_EQ(inked(), 0);
}

TEST_F(FileCommands, OpenThroughTheDialog) {
  startwith("[PREFERENCES]\r\nTools=1\r\nMapping=1\r\n");
  ASSERT_TRUE(htoolbox->visible() && hcmapwnd->visible());
  std::string folder = lastfontfolder;
  bool quietwhileasking = false;
  queuefiledialog([&](ui::FileDialog &d) {
    // While the dialog is up the floating windows stay hidden and out of the activation rules.
    quietwhileasking = msgshowing == 1 && !htoolbox->visible() && !hcmapwnd->visible();
    return choose(fontfile("basic.ttf"))(d);
  });
  opencommand();
  EXPECT_TRUE(quietwhileasking);
  EXPECT_TRUE(htoolbox->visible() && hcmapwnd->visible());
  ASSERT_EQ(filedialogs().size(), 1u);
  const ui::FileDialog &d = filedialogs()[0];
  EXPECT_EQ(d.title, "Open");
  EXPECT_EQ(d.initialdir, folder);
  EXPECT_EQ(d.filter,
            "TrueType or OpenType fonts (*.ttf *.otf *.ttc)|*.ttf;*.otf;*.ttc|TrueType or "
            "OpenType TT fonts (*.ttf *.ttc)|*.ttf;*.ttc|OpenType PS fonts (*.otf)|*.otf");
  EXPECT_EQ(d.filterindex, 1);
  EXPECT_TRUE(d.filemustexist);

  EXPECT_EQ(fontopen, 1);
  EXPECT_EQ(numglyphs, 8);
  EXPECT_EQ(curglyph, 1);
  EXPECT_EQ(curcontour, 0);
  EXPECT_EQ(curpoint, 0);
  EXPECT_EQ(fontpath, fontfile("basic.ttf"));
  EXPECT_EQ(lastfontfolder, testdatadir() + "/fonts");
  EXPECT_EQ(fontInfo.filekind, 0);
  EXPECT_EQ(fontInfo.openedmark, 1);
  EXPECT_EQ(ttcfonts.fontcount, 0);
  EXPECT_TRUE(messages().empty());
  expectrestored();
}

TEST_F(FileCommands, CancelledOpenChangesNothing) {
  start();
  std::string folder = lastfontfolder;
  queuefiledialog(cancel);
  opencommand();
  EXPECT_EQ(fontopen, 0);
  EXPECT_EQ(fontpath, "");
  EXPECT_EQ(lastfontfolder, folder);
  EXPECT_TRUE(messages().empty());
  expectrestored();
}

TEST_F(FileCommands, CommandLineFontIsOpenedOnceWithoutADialog) {
  start({fontfile("basic.ttf")});
  EXPECT_TRUE(filedialogs().empty());
  EXPECT_EQ(fontopen, 1);
  EXPECT_EQ(startupfontpath, "");
  EXPECT_EQ(hwindow->caption().rfind("Vorn light 3.2", 0), 0u);

  // The next Open asks for a file. Answering No closes the font even though the dialog is
  // then cancelled.
  showzones = 1;
  queueanswer(ui::IDNO);
  queuefiledialog(cancel);
  opencommand();
  EXPECT_EQ(filedialogs().size(), 1u);
  EXPECT_EQ(showzones, 0);
  EXPECT_EQ(fontopen, 0);
  EXPECT_EQ(numglyphs, 0);
  EXPECT_EQ(curglyph, 1);
}

TEST_F(FileCommands, CollectionFontChosenFromTheList) {
  start();
  queuefiledialog(choose(fontfile("collection.ttc")));
  std::vector<std::string> listed;
  ui::headless::queuemodal([&](ui::Form &f) {
    auto &d = static_cast<TForm_ttc &>(f);
    listed = d.d_ttclist->items();
    EXPECT_EQ(msgshowing, 1);
    d.d_ttclist->setitemindex(2);
    d.IDOk->click();
  });
  opencommand();
  EXPECT_EQ(listed.size(), 3u);
  EXPECT_EQ(ttcfonts.chosenfont, 3);
  EXPECT_EQ(fontopen, 1);
  EXPECT_EQ(numglyphs, 5);  // the third font of the collection
  EXPECT_EQ(fontInfo.filekind, 0);
  expectrestored();
}

TEST_F(FileCommands, CollectionChoiceCancelledEndsQuietly) {
  start();
  queuefiledialog(choose(fontfile("collection.ttc")));
  ui::headless::queuemodal([](ui::Form &f) { static_cast<TForm_ttc &>(f).IDCancel->click(); });
  opencommand();
  EXPECT_EQ(fontopen, 0);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(fontpath, "");
}

TEST_F(FileCommands, OpenFailuresAreReportedWithTheirStage) {
  start();
  tree.write("bad.TTC", "not a collection at all");
  queuefiledialog(choose(tree.file("bad.TTC")));
  queueanswer(ui::IDOK);
  opencommand();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "Unable to open TrueType font collection.");
  EXPECT_EQ(messages()[0].caption, "Error" + std::to_string(stage));
  EXPECT_EQ(fontopen, 0);

  tree.write("bad.ttf", std::string(64, '\x01'));
  queuefiledialog(choose(tree.file("bad.ttf")));
  queueanswer(ui::IDOK);
  opencommand();
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[1].text,
            "Could not open file\r\nThis is not a TrueType or OpenType font, or its table "
            "directory is damaged.");
  EXPECT_EQ(messages()[1].caption, "Error #" + std::to_string(stage));
  EXPECT_EQ(messages()[1].flags, mbOK | mbIconWarning);
  EXPECT_EQ(fontopen, 0);

  // Each refusal says its cause in words beside its stage number.
  struct Refused {
    std::string path, text, caption;
  } refused[] = {
      {fontfile("cff_cid.otf"),
       "Could not open file\r\nThis is a CID-keyed font. Only name-keyed CFF fonts can be opened.",
       "Error #11"},
      {fontfile("cut_glyf.ttf").substr(0, fontfile("cut_glyf.ttf").size() - 4) + "-missing.ttf",
       "Could not open file\r\n" +
           fontfile("cut_glyf.ttf").substr(0, fontfile("cut_glyf.ttf").size() - 4) +
           "-missing.ttf: No such file or directory",
       "Error #9999"},
      // Fonts of other kinds, to convert first.
      {fontfile("web.woff"),
       "Could not open file\r\nThis is a WOFF web font. Convert it to .ttf or .otf first.",
       "Error #0"},
      {fontfile("web.woff2"),
       "Could not open file\r\nThis is a WOFF2 web font. Convert it to .ttf or .otf first.",
       "Error #0"},
      {fontfile("mac.dfont"),
       "Could not open file\r\nThis is a Mac resource font (.dfont). Convert it to .ttf or .otf "
       "first.",
       "Error #0"},
      {fontfile("noname.ttf"),
       "Could not open file\r\nThe font has no name table, which every font needs.", "Error #1"},
      {fontfile("em0.ttf"),
       "Could not open file\r\nThe font's units per em (head table) are 0, not within 16 to 16384.",
       "Error #6"},
      {fontfile("em20000.ttf"),
       "Could not open file\r\nThe font's units per em (head table) are 20000, not within 16 to "
       "16384.",
       "Error #6"},
  };
  for (const Refused &r : refused) {
    SCOPED_TRACE(r.path);
    const std::size_t before = messages().size();
    startupfontpath = r.path;
    queueanswer(ui::IDOK);
    opencommand();
    ASSERT_EQ(messages().size(), before + 1);
    EXPECT_EQ(messages().back().text, r.text);
    EXPECT_EQ(messages().back().caption, r.caption);
    EXPECT_EQ(fontopen, 0);
  }

  // A variable font, and a collection's variable face, are refused with a message of their own.
  for (auto [file, face] : {std::pair{"variable.ttf", 0}, {"variable.ttc", 2}}) {
    SCOPED_TRACE(file);
    const std::size_t before = messages().size();
    queuefiledialog(choose(fontfile(file)));
    if (face)
      ui::headless::queuemodal([face](ui::Form &f) {
        auto &d = static_cast<TForm_ttc &>(f);
        d.d_ttclist->setitemindex(face - 1);
        d.IDOk->click();
      });
    queueanswer(ui::IDOK);
    opencommand();
    ASSERT_EQ(messages().size(), before + 1);
    EXPECT_EQ(messages().back().text, "This is a variable font. Only static fonts can be opened.");
    EXPECT_EQ(messages().back().caption, "Error #15");
    EXPECT_EQ(fontopen, 0);
  }
  expectrestored();
}

TEST_F(FileCommands, AFontCutInsideItsGlyphDataOpensWithAWord) {
  start();
  queueanswer(ui::IDOK);
  openfile(fontfile("cut_glyf.ttf"));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text,
            "The file ends inside the glyph data.\r\n2 glyph(s) were cut short.");
  EXPECT_EQ(messages()[0].caption, "Attention");
  EXPECT_EQ(numglyphs, 6);

  // A whole font opens without a word (but the question whether to save the other one).
  queueanswer(ui::IDNO);
  openfile(fontfile("basic.ttf"));
  for (std::size_t i = 1; i < messages().size(); ++i)
    EXPECT_NE(messages()[i].caption, "Attention") << messages()[i].text;
  expectrestored();
}

TEST_F(FileCommands, CodesTheCharacterMapsCannotKeepAreNamedAtOpen) {
  // The Macintosh subtable maps A and B, which the Windows one maps otherwise or not at all.
  start();
  queueanswer(ui::IDOK);
  openfile(fontfile("cmap_macwin.ttf"));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text,
            "The font's character map (cmap) has codes a save does not keep:\r\nSubtable (1,0), "
            "format 0: 1 code(s) that the kept character map maps otherwise.\r\nSubtable (1,0), "
            "format 0: 1 code(s) not in the kept character map.");
  EXPECT_EQ(messages()[0].caption, "Attention");
  EXPECT_EQ(messages()[0].flags, mbOK | mbIconWarning);
  EXPECT_EQ(fontopen, 1);
  expectrestored();
}

TEST_F(FileCommands, CompositesOfMoreThanTwentyComponentsAreKeptAndNamedAtOpen) {
  // The ligature of 34 components (glyph ID 6) and the one of 200 dots become contours; the
  // ones of 250 and 201 dots have more components than the editor takes and the composite of
  // 25 dense glyphs would pass the point limit: they stay empty. One message says so, naming
  // them. The one of 20 dots stays a composite.
  start();
  queueanswer(ui::IDOK);
  openfile(fontfile("wide.ttf"));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text,
            "2 glyph(s) had more than 20 components and were turned into contours, which draw "
            "the same: lig34, dots200.\r\n3 glyph(s) are damaged or beyond the editor's "
            "limits and are left empty: dots250, huge, dots201.");
  EXPECT_EQ(messages()[0].caption, "Attention");
  EXPECT_EQ(messages()[0].flags, mbOK | mbIconWarning);

  // Viewed: the contours of every component (9 bars, 9 dots, 8 rings and 8 accents of two
  // contours each), the ligature's own advance. The composite holding it draws them too.
  const auto contours = [](int glyphnumber) {
    curglyph = glyphnumber;
    selectglyph(glyphnumber);
    return int(outline.ncontours);
  };
  EXPECT_EQ(contours(7), 50);
  EXPECT_EQ(outline.ncomponents, 0);
  EXPECT_EQ(outline.advancex - outline.originx, 3400);
  EXPECT_EQ(contours(6), 52);
  EXPECT_EQ(contours(10), 0);
  EXPECT_EQ(contours(12), 20);
  EXPECT_EQ(outline.ncomponents, 20);
  EXPECT_EQ(contours(13), 0);
  EXPECT_EQ(outline.ncomponents, 0);
  // Edited and saved as .ttf, that saved as .otf: opened again, nothing more to say, and the
  // same.
  contours(7);
  moveoutline(outline, 10, 0);
  outline.modified = true;
  for (const char *name : {"wide.ttf", "wide.otf"}) {
    SCOPED_TRACE(name);
    queuefiledialog(choose(out(name), name[5] == 'o' ? 2 : 1));
    ASSERT_TRUE(savecommand());
    const std::size_t shown = messages().size();
    queueanswer(ui::IDNO);  // "Save before closing?"
    openfile(out(name));
    EXPECT_EQ(messages().size(), shown + 1);
    EXPECT_EQ(contours(7), 50);
    EXPECT_EQ(outlinebounds(outline).left, 10);
    EXPECT_EQ(contours(6), 52);
  }
}

TEST(ChangedGlyphsText, CountsEveryGlyphAndNamesTheFirstFive) {
  // Glyphs of no name or code are labelled by glyph ID.
  resetallstate();
  struct Case {
    std::vector<std::uint16_t> flattened, dropped;
    std::string text;
  } cases[] = {
      {{}, {}, ""},
      {{7},
       {},
       "1 glyph(s) had more than 20 components and were turned into contours, which "
       "draw the same: glyph7."},
      {{1, 2, 3, 4, 5},
       {9},
       "5 glyph(s) had more than 20 components and were turned into contours, which draw the "
       "same: glyph1, glyph2, glyph3, glyph4, glyph5.\r\n1 glyph(s) are damaged or beyond the "
       "editor's limits and are left empty: glyph9."},
      {{},
       {1, 2, 3, 4, 5, 6, 7, 8},
       "8 glyph(s) are damaged or beyond the editor's limits and are left empty: glyph1, glyph2, "
       "glyph3, glyph4, glyph5 and 3 more."},
      {{10, 11, 12, 13, 14, 15},
       {},
       "6 glyph(s) had more than 20 components and were turned into contours, which draw the "
       "same: glyph10, glyph11, glyph12, glyph13, glyph14 and 1 more."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    flattenedglyphs = c.flattened;
    droppedglyphs = c.dropped;
    EXPECT_EQ(changedglyphstext(), c.text);
  }
  flattenedglyphs.clear();
  droppedglyphs.clear();
}

TEST_F(FileCommands, SaveAsWritesTheChosenTarget) {
  start();
  openfile(fontfile("basic.ttf"));
  queuefiledialog(choose(out("copy"), 1));  // no extension typed: filter 1 writes a .ttf
  EXPECT_TRUE(savecommand());
  ASSERT_EQ(filedialogs().size(), 2u);
  const ui::FileDialog &d = filedialogs()[1];
  EXPECT_EQ(d.title, "Save");
  EXPECT_EQ(d.initialdir, testdatadir() + "/fonts");
  EXPECT_EQ(d.filename, "basic");
  EXPECT_EQ(d.filter, "TrueType font (*.ttf)|*.ttf|OpenType PS font (*.otf)|*.otf");
  EXPECT_EQ(d.filterindex, 1);
  EXPECT_FALSE(d.overwriteprompt);
  EXPECT_TRUE(d.pathmustexist);

  EXPECT_TRUE(fs::exists(out("copy.ttf")));
  EXPECT_EQ(fontpath, out("copy.ttf"));
  EXPECT_EQ(fs::current_path(), fs::path(tree.file("out")));
  EXPECT_EQ(saveascff, 0);
  EXPECT_EQ(fontopen, 1);
  EXPECT_EQ(curglyph, 1);
  EXPECT_TRUE(messages().empty());
  expectrestored();
  std::string cmd = "ots-sanitize '" + out("copy.ttf") + "' >/dev/null 2>&1";
  if (std::system("command -v ots-sanitize >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "ots-sanitize rejects the saved font";
  }

  // The next Save dialog starts in the folder of the file last saved, on its name.
  queuefiledialog(cancel);
  EXPECT_FALSE(savecommand());
  EXPECT_EQ(filedialogs()[2].initialdir, tree.file("out"));
  EXPECT_EQ(filedialogs()[2].filename, "copy");
}

// Tables of the font opened that a save cannot keep once glyphs were added are named in a word
// after the save, which goes on; with the glyphs as they were, nothing is said.
TEST_F(FileCommands, SaveAsNamesTheTablesItLeftOutAfterSaving) {
  start();
  openfile(fontfile("keep_tables.ttf"));
  queuefiledialog(choose(out("same.ttf"), 1));
  EXPECT_TRUE(savecommand());
  EXPECT_TRUE(messages().empty());
  EXPECT_NE(readsavedfont(out("same.ttf")).find("morx"), nullptr);

  newglyphcommand();
  queuefiledialog(choose(out("added.ttf"), 1));
  queueanswer(ui::IDOK);
  EXPECT_TRUE(savecommand());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text,
            "Glyphs were added or removed since the font was opened: its tables SVG, kerx and "
            "morx, which refer to glyphs by number, were left out.");
  EXPECT_EQ(messages()[0].caption, "Attention");
  EXPECT_EQ(messages()[0].flags, mbOK | mbIconWarning);
  const Tsavedfont f = readsavedfont(out("added.ttf"));
  EXPECT_EQ(f.find("morx"), nullptr);
  for (const char *tag : {"STAT", "FFTM"})
    EXPECT_NE(f.find(tag), nullptr) << tag << ", which refers to no glyph, stays";
  EXPECT_EQ(fontpath, out("added.ttf"));
  expectrestored();
}

// A name typed with .otf while the filter shows .ttf is written as typed, with CFF outlines.
TEST_F(FileCommands, SaveAsTakesTheFormatOfTheExtensionTyped) {
  start();
  openfile(fontfile("basic.ttf"));
  queuefiledialog(choose(out("typed.otf"), 1));
  EXPECT_TRUE(savecommand());
  EXPECT_EQ(saveascff, 1);
  EXPECT_EQ(fontpath, out("typed.otf"));
  EXPECT_FALSE(fs::exists(out("typed.ttf")));
  EXPECT_EQ(fontInfo.filekind, 1);
  const std::string cmd = "/usr/bin/python3 -c \"import sys; from fontTools.ttLib import TTFont; "
                          "f = TTFont(sys.argv[1]); sys.exit(0 if 'CFF ' in f and 'glyf' not "
                          "in f else 1)\" '" + out("typed.otf") + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << "fontTools finds no CFF outlines in typed.otf";
}

// The file really written is the one asked about: "ps1" typed with the .otf filter names
// ps1.otf. No keeps the file and brings the box back; Yes replaces it.
TEST_F(FileCommands, SaveAsAsksBeforeReplacingTheFileWritten) {
  start();
  openfile(fontfile("basic.ttf"));
  fs::create_directories(tree.file("out"));
  tree.write("out/ps1.otf", "an earlier font");
  tree.write("out/ps1.ttf", "the .ttf is not the one written");
  const std::size_t asked = filedialogs().size();
  queuefiledialog(choose(out("ps1"), 2));
  queueanswer(ui::IDNO);
  queuefiledialog(cancel);
  EXPECT_FALSE(savecommand());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text,
            "A file named \"ps1.otf\" already exists.  Do you want to replace it?\r\nThe file "
            "already exists in \"out\".  Replacing it will overwrite its contents.");
  EXPECT_EQ(messages()[0].flags, mbYesNo | mbIconQuestion);
  EXPECT_EQ(filedialogs().size(), asked + 2);
  EXPECT_EQ(tree.read("out/ps1.otf"), "an earlier font");
  EXPECT_EQ(fontpath, fontfile("basic.ttf"));
  expectrestored();

  queuefiledialog(choose(out("ps1"), 2));
  queueanswer(ui::IDYES);
  EXPECT_TRUE(savecommand());
  EXPECT_EQ(messages().size(), 2u);
  EXPECT_EQ(fontpath, out("ps1.otf"));
  EXPECT_NE(tree.read("out/ps1.otf"), "an earlier font");
  EXPECT_EQ(tree.read("out/ps1.ttf"), "the .ttf is not the one written");
}

TEST_F(FileCommands, CubicGlyphsRefuseTrueTypeOutput) {
  // Empty glyphs made cubic (as an action over all glyphs leaves them) have nothing to
  // convert: the refusal names the first glyph that holds curves, and without it the .ttf is
  // saved with them empty.
  start();
  openfile(fontfile("basic.ttf"));
  storesimpleglyph(1, {}, true);
  storesimpleglyph(2, {}, true);
  storesimpleglyph(3, {{{100, 0}, {100, 500}, {400, 500}, {400, 0}}}, true);
  queuefiledialog(choose(out("cubic"), 1));
  queueanswer(ui::IDOK);
  EXPECT_FALSE(savecommand());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text,
            "This font contains glyph(s) with PostScript curves.\r\nTo save as a TrueType font "
            "you must first convert all glyphs to TrueType curves.\r\nUse \"Convert to TT "
            "curves\" from the \"Global\" menu.\r\nThe first is glyph 3 (uni0041).");
  EXPECT_EQ(messages()[0].caption, "Attention");
  EXPECT_FALSE(fs::exists(out("cubic.ttf")));
  EXPECT_EQ(fontpath, fontfile("basic.ttf"));
  expectrestored();

  storesimpleglyph(3, {{{100, 0}, {100, 500}, {400, 500}, {400, 0}}});
  queuefiledialog(choose(out("cubic"), 1));
  EXPECT_TRUE(savecommand());
  EXPECT_EQ(messages().size(), 1u);
  const Sfnttables saved = parsesfnt(readbytes(out("cubic.ttf")));
  const std::string loca = saved.get("loca");
  const bool longoffsets = getbe16(saved.get("head"), 50) == 1;
  const auto at = [&](std::size_t id) {
    return longoffsets ? getbe32(loca, 4 * id) : 2u * getbe16(loca, 2 * id);
  };
  for (std::size_t id : {1, 2}) EXPECT_EQ(at(id), at(id + 1)) << id;  // empty glyphs
  EXPECT_GT(at(4), at(3));
}

TEST_F(FileCommands, SaveFailureKeepsTheFontAndTellsTheStage) {
  start();
  openfile(fontfile("basic.ttf"));
  queuefiledialog(choose(tree.file("missing/folder/x.ttf"), 1));
  queueanswer(ui::IDOK);
  EXPECT_FALSE(savecommand());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "Could not save file here. Try a different directory.\r\n" +
                                    tree.file("missing/folder/x.ttf") +
                                    ": No such file or directory");
  EXPECT_EQ(messages()[0].caption, "Error 0");
  EXPECT_EQ(fontpath, fontfile("basic.ttf"));
  EXPECT_EQ(fontopen, 1);

  // A write that fails halfway (the file may grow no larger than 512 bytes here, as a full disk
  // would stop it) names the file and the system's reason; the target is left as it was.
  tree.write("out/small.ttf", "the user's file");
  queuefiledialog(choose(out("small.ttf"), 1));
  queueanswer(ui::IDYES);
  queueanswer(ui::IDOK);
  struct rlimit was {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
  struct rlimit small = was;
  small.rlim_cur = 512;
  void (*oldhandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = savecommand();
  ::setrlimit(RLIMIT_FSIZE, &was);
  std::signal(SIGXFSZ, oldhandler);
  EXPECT_FALSE(saved);
  ASSERT_EQ(messages().size(), 3u);  // the question before replacing it, the failure
  EXPECT_EQ(messages()[2].text, "Could not save file.\r\n" + out("small.ttf") + ": File too large");
  EXPECT_EQ(messages()[2].caption.substr(0, 6), "Error ");
  EXPECT_EQ(tree.read("out/small.ttf"), "the user's file");
  expectrestored();
}

namespace {
bool declineafterfeatureerrors() { return false; }

// What the feature compiler finds while the save runs: the working frame is up.
struct Duringsave {
  bool progressup = false, mainenabled = true, toolsshown = true;
  std::string caption, status;
} duringsave;

std::int32_t compileandlook(std::uint16_t) {
  duringsave.progressup = Thprogress != nullptr && Thprogress->visible();
  duringsave.caption = Thprogress ? Thprogress->caption() : "";
  duringsave.mainenabled = hwindow->enabled();
  duringsave.toolsshown = htoolbox->visible() || hcmapwnd->visible();
  duringsave.status = paneltext(2);
  return 1;  // one file with errors
}
}  // namespace

TEST_F(FileCommands, DeclinedSaveIsNotRecordedAsSaved) {
  start();
  openfile(fontfile("basic.ttf"));
  fontInfo.featureoption = 1;
  fontInfo.layoutkeep = keepall;
  Tlayoutcompiler saved = layoutcompiler;
  layoutcompiler.clearfeaturefiles = [] {};
  layoutcompiler.hasfeaturefiles = [] { return true; };
  layoutcompiler.resetcounters = [] {};
  layoutcompiler.compilefeatures = compileandlook;
  layoutcompiler.renumberlookupglyphs = [](int) {};
  layoutcompiler.hasgdefclasses = [] { return false; };
  layoutcompiler.renumberclasses = [] {};
  layoutcompiler.continueaftererrors = declineafterfeatureerrors;
  layoutcompiler.gsublookups = [] { return std::uint32_t(0); };
  layoutcompiler.gposlookups = [] { return std::uint32_t(0); };
  layoutcompiler.writegdef = [](OutputFile &) { return std::uint32_t(0); };
  layoutcompiler.writelayout = [](OutputFile &, int) { return std::uint32_t(0); };

  queuefiledialog(choose(out("declined.ttf"), 1));
  bool result = savecommand();
  layoutcompiler = saved;
  EXPECT_FALSE(result);
  EXPECT_TRUE(duringsave.progressup);
  EXPECT_EQ(duringsave.caption, "Saving . . .");
  EXPECT_FALSE(duringsave.mainenabled);
  EXPECT_FALSE(duringsave.toolsshown);
  EXPECT_EQ(duringsave.status, "Saving . . . ");
  EXPECT_FALSE(fs::exists(out("declined.ttf")));
  EXPECT_EQ(fontpath, fontfile("basic.ttf"));
  EXPECT_TRUE(messages().empty());
  expectrestored();
}

TEST_F(FileCommands, FeatureErrorsAskWhetherToGoOn) {
  start();
  openfile(fontfile("basic.ttf"));
  fs::create_directories(settingsfolder + "/opentype");
  {
    std::ofstream f(settingsfolder + "/opentype/ss.feax", std::ios::binary);
    // Glyphs named as this test's glyph list (none) and the font know them.
    f << "languagesystem DFLT dflt\nfeature salt {\nsub uni0041 from A.alt uni0042\nbogus line\n}\n";
  }
  struct Case {
    const char *answer;
    bool written;
  } cases[] = {{"Ignore", true}, {"Cancel", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    clearfeaturefiles();
    otsettings.count = 1;
    std::memcpy(otsettings.otname[1], "ss", 2);
    fontInfo.featureoption = 1;
    fontInfo.layoutkeep = static_cast<std::uint8_t>(fontInfo.layoutkeep | keepwrite);
    const std::string target = out(std::string(c.answer) + ".ttf");
    std::string shown;
    queuefiledialog(choose(target, 1));
    ui::headless::queuemodal([&](ui::Form &f) {
      auto &d = static_cast<TForm_error &>(f);
      shown = d.D_info->caption();
      (std::string(c.answer) == "Ignore" ? d.IDOk : d.IDCancel)->click();
    });
    EXPECT_EQ(savecommand(), c.written);
    EXPECT_EQ(shown, "ss:\r\nInvalid command: bogus line\r\n\r\n\r\nIgnore and continue saving?");
    EXPECT_EQ(fs::exists(target), c.written);
    EXPECT_TRUE(messages().empty());
    expectrestored();
    if (c.written) {
      EXPECT_TRUE(otsclean(target));
      EXPECT_NE(readsavedfont(target).find("GSUB"), nullptr) << "the rules that compiled are saved";
    }
  }
}

TEST_F(FileCommands, SavePromptOfOpen) {
  start();
  openfile(fontfile("basic.ttf"));

  // Cancel: nothing changes, no file dialog.
  queueanswer(ui::IDCANCEL);
  opencommand();
  EXPECT_EQ(fontopen, 1);
  EXPECT_EQ(filedialogs().size(), 1u);
  EXPECT_EQ(messages().back().text, "Save before closing?");
  EXPECT_EQ(messages().back().caption, "Close");
  EXPECT_EQ(messages().back().flags, mbYesNoCancel | mbIconQuestion);

  // Yes, and the Save dialog cancelled: the font stays open and Open goes no further.
  queueanswer(ui::IDYES);
  queuefiledialog(cancel);
  opencommand();
  EXPECT_EQ(fontopen, 1);
  EXPECT_EQ(numglyphs, 8);
  EXPECT_EQ(filedialogs().size(), 2u);
  EXPECT_EQ(filedialogs().back().title, "Save");

  // Yes and saved: the font closes and the chosen one opens.
  queueanswer(ui::IDYES);
  queuefiledialog(choose(out("saved.ttf"), 1));
  queuefiledialog(choose(fontfile("collection.ttc")));
  ui::headless::queuemodal([](ui::Form &f) { static_cast<TForm_ttc &>(f).IDOk->click(); });
  opencommand();
  EXPECT_TRUE(fs::exists(out("saved.ttf")));
  EXPECT_EQ(saveentire, 0);
  EXPECT_EQ(savewholefont, 1);
  EXPECT_EQ(fontopen, 1);
  EXPECT_EQ(numglyphs, 3);  // the first font of the collection
  expectrestored();
}

TEST_F(FileCommands, ClosingTheMainWindowWithAFailedSaveKeepsIt) {
  start();
  openfile(fontfile("basic.ttf"));
  queueanswer(ui::IDYES);
  queuefiledialog(cancel);
  hwindow->close();
  EXPECT_FALSE(ui::application.terminated());
  EXPECT_EQ(fontopen, 1);
  EXPECT_FALSE(fs::exists(tree.file("etc/opt/rudorodev/vornconfig.ini")));

  queueanswer(ui::IDYES);
  queuefiledialog(choose(out("last.ttf"), 1));
  hwindow->close();
  EXPECT_TRUE(ui::application.terminated());
  EXPECT_TRUE(fs::exists(out("last.ttf")));
}

TEST_F(FileCommands, AnExceptionWhileSavingIsReportedAndEverythingRestored) {
  start();
  openfile(fontfile("basic.ttf"));
  fontInfo.featureoption = 1;
  fontInfo.layoutkeep = keepall;
  Tlayoutcompiler saved = layoutcompiler;
  layoutcompiler.clearfeaturefiles = [] {};
  layoutcompiler.hasfeaturefiles = [] { return true; };
  layoutcompiler.resetcounters = [] {};
  layoutcompiler.compilefeatures = [](std::uint16_t) -> std::int32_t {
    throw std::runtime_error("compiler broke");
  };
  layoutcompiler.renumberlookupglyphs = [](int) {};
  layoutcompiler.hasgdefclasses = [] { return false; };
  layoutcompiler.renumberclasses = [] {};
  layoutcompiler.continueaftererrors = declineafterfeatureerrors;
  layoutcompiler.gsublookups = [] { return std::uint32_t(0); };
  layoutcompiler.gposlookups = [] { return std::uint32_t(0); };
  layoutcompiler.writegdef = [](OutputFile &) { return std::uint32_t(0); };
  layoutcompiler.writelayout = [](OutputFile &, int) { return std::uint32_t(0); };

  queuefiledialog(choose(out("broken.ttf"), 1));
  queueanswer(ui::IDOK);
  bool result = savecommand();
  layoutcompiler = saved;
  EXPECT_FALSE(result);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "Unable to save\r\ncompiler broke");
  EXPECT_EQ(messages()[0].caption, "Error" + std::to_string(stage));
  EXPECT_EQ(fontpath, fontfile("basic.ttf"));
  EXPECT_EQ(fontopen, 1);
  expectrestored();
  EXPECT_TRUE(menustate[miOpen].enabled);
}

// ---- Glyph data files ----

namespace {

// The glyph data save dialog's script: what it shows when it opens, then the user's choice.
struct Savechoice {
  bool range = false;  // tick "Save glyphs ... only"
  std::string from, to;
  bool ok = true;      // OK, else Cancel
};

void scriptsavedialog(const Savechoice &choice, bool *allticked = nullptr) {
  queuemodal([choice, allticked](ui::Form &f) {
    auto &d = static_cast<TForm_Save &>(f);
    if (allticked) *allticked = d.d_all->checked() && !d.d_range->checked() && !d.D_from->enabled();
    if (choice.range) {
      d.d_range->click();
      d.D_from->settext(choice.from);
      d.D_to->settext(choice.to);
    }
    if (choice.ok)
      d.IDOk->click();
    else
      d.IDCancel->click();
  });
}

std::string readfile(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::uint16_t gfsentries(const std::string &path) {
  std::string b = readfile(path);
  return b.size() >= 18 ? std::uint16_t(std::uint8_t(b[16]) | std::uint8_t(b[17]) << 8) : 0;
}

}  // namespace

TEST(FilePaths, GlyphDataTargets) {
  EXPECT_EQ(gfstargetpath("/d/x"), "/d/x.gfs");
  EXPECT_EQ(gfstargetpath("/d/x.GFS"), "/d/x.GFS");
  EXPECT_EQ(gfstargetpath("/d/a.ttf"), "/d/a.ttf.gfs");
  EXPECT_EQ(gfstargetpath("/d.gfs/a"), "/d.gfs/a.gfs");
}

TEST_F(FileCommands, SaveGlyphDataOfTheWholeFontOrARange) {
  start();
  openfile(fontfile("basic.ttf"));
  bool allticked = false;
  scriptsavedialog({}, &allticked);
  queuefiledialog([&](ui::FileDialog &d) {
    EXPECT_EQ(d.title, "Save");
    EXPECT_EQ(d.filter, "Glyph data (*.gfs)|*.gfs");
    // Nothing is being saved while the box is open.
    EXPECT_EQ(paneltext(2).find("Saving"), std::string::npos);
    EXPECT_EQ(d.filename, "basic");
    return choose(out("whole"))(d);
  });
  hwindow->hmSaveglyps_1004Click(*hwindow);
  EXPECT_TRUE(allticked);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(gfsentries(out("whole.gfs")), numglyphs);
  EXPECT_EQ(fontpath, out("whole.gfs"));
  expectrestored();

  // Glyph IDs 2 to 6: the composite Aring (glyph 6) is left out.
  scriptsavedialog({.range = true, .from = "2", .to = "6"});
  queuefiledialog(choose(out("part.GFS")));
  hwindow->hmSaveglyps_1004Click(*hwindow);
  EXPECT_EQ(gfsentries(out("part.GFS")), 4);  // 2..6 without the composite Aring
  EXPECT_EQ(rangefrom, 2);
  EXPECT_EQ(rangeto, 6);
  EXPECT_EQ(savewholefont, 0);
  EXPECT_EQ(fontopen, 1);
}

// Save (.gfs) data of the whole font names in the Attention box what the file does not hold:
// the class kerning of kern_mixed.ttf (the file keeps its pairs) and a name record beyond the
// 65,535 bytes of a name table's strings (records of IDs 30 to 32 with texts of 30,000 bytes
// each, the last starting at byte 60,000). A glyph set says nothing.
TEST_F(FileCommands, SaveGlyphDataNamesWhatTheFileDoesNotHold) {
  Sfnttables font = parsesfnt(readbytes(fontfile("kern_mixed.ttf")));
  std::string name = be16s(0) + be16s(3) + be16s(6 + 12 * 3);
  for (std::uint32_t id = 30; id <= 32; ++id)
    name += be16s(3) + be16s(1) + be16s(0x409) + be16s(id) + be16s(30000) +
            be16s((id - 30) * 30000);
  for (const char letter : {'k', 'l', 'm'})
    for (int i = 0; i < 15000; ++i) name += std::string{'\0', letter};
  font.set("name", name);
  tree.write("out/source.ttf", buildsfnt(font));
  start();
  openfile(out("source.ttf"));

  scriptsavedialog({});
  queuefiledialog(choose(out("whole")));
  queueanswer(ui::IDOK);
  hwindow->hmSaveglyps_1004Click(*hwindow);
  ASSERT_EQ(messages().size(), 1u);
  const ui::headless::Shownmessage &m = messages()[0];
  EXPECT_EQ(m.caption, "Attention");
  EXPECT_EQ(m.flags, mbOK | mbIconWarning);
  EXPECT_EQ(m.text.substr(0, m.text.find("\r\n")),
            "The class kerning of the font opened (in its kern table) was left out: a glyph data "
            "file keeps kerning pairs only. Its kerning pairs are saved.");
  EXPECT_NE(m.text.find("\r\n"), std::string::npos);
  EXPECT_NE(m.text.find("(name ID 32)"), std::string::npos) << m.text;
  EXPECT_EQ(fontpath, out("whole.gfs"));
  expectrestored();

  scriptsavedialog({.range = true, .from = "1", .to = "3"});
  queuefiledialog(choose(out("part")));
  hwindow->hmSaveglyps_1004Click(*hwindow);
  EXPECT_EQ(messages().size(), 1u);
  EXPECT_EQ(gfsentries(out("part.gfs")), 3);
}

TEST_F(FileCommands, ABadRangeKeepsTheDialogAndCancelSavesNothing) {
  start();
  openfile(fontfile("basic.ttf"));
  const std::size_t asked = filedialogs().size();
  int shown = 0;
  queuemodal([&](ui::Form &f) {
    auto &d = static_cast<TForm_Save &>(f);
    d.d_range->click();
    EXPECT_EQ(saveentire, 0);
    EXPECT_TRUE(d.D_from->enabled());
    d.D_from->settext("5");
    d.D_to->settext("4");  // To must be at least From
    queueanswer(ui::IDOK);
    d.IDOk->click();
    shown = int(messages().size());
    EXPECT_TRUE(d.visible());
    d.IDCancel->click();
  });
  hwindow->hmSaveglyps_1004Click(*hwindow);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(messages()[0].text, "Number out of range");
  EXPECT_EQ(saveconfirmed, 0);
  EXPECT_EQ(filedialogs().size(), asked);
  // The title bar closes it as Cancel does.
  queuemodal([](ui::Form &) {});
  hwindow->hmSaveglyps_1004Click(*hwindow);
  EXPECT_EQ(filedialogs().size(), asked);
  // A folder that does not exist.
  scriptsavedialog({});
  queuefiledialog(choose(tree.file("missing/x")));
  queueanswer(ui::IDOK);
  hwindow->hmSaveglyps_1004Click(*hwindow);
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[1].text,
            "Could not save file\r\n" + tree.file("missing/x.gfs") + ": No such file or directory");
  EXPECT_EQ(messages()[1].caption, "Error");
  EXPECT_EQ(fontpath, fontfile("basic.ttf"));
  expectrestored();
}

TEST_F(FileCommands, GlyphDataOpensAsTheFontOrIsAdded) {
  start();
  openfile(fontfile("basic.ttf"));
  const std::uint16_t glyphs = numglyphs;
  scriptsavedialog({});
  queuefiledialog(choose(out("font")));
  hwindow->hmSaveglyps_1004Click(*hwindow);
  scriptsavedialog({.range = true, .from = "3", .to = "4"});
  queuefiledialog(choose(out("set")));
  hwindow->hmSaveglyps_1004Click(*hwindow);
  queueanswer(ui::IDNO);  // "Save before closing?"
  hwindow->CloseClicked(*hwindow);
  ASSERT_EQ(fontopen, 0);

  // No font open: the menu item opens the file as the font.
  const std::size_t shown = messages().size();
  EXPECT_EQ(menustate[miAddglyps].caption, "Open (.gfs) data");
  queuefiledialog([&](ui::FileDialog &d) {
    EXPECT_EQ(d.title, "Open");
    EXPECT_EQ(d.filter, "Glyph data (*.gfs)|*.gfs");
    return choose(out("font.gfs"))(d);
  });
  hwindow->hmAddglyps_1005Click(*hwindow);
  ASSERT_EQ(fontopen, 1);
  EXPECT_EQ(numglyphs, glyphs);
  // The caption names the font (basic.ttf has no full name: the separator shows it counts).
  EXPECT_EQ(hwindow->caption(), "Vorn light 3.2  -  " + utf8fromutf16(languages.names[1].name[4]));
  EXPECT_EQ(curglyph, 1);
  EXPECT_EQ(saveentire, 1);
  EXPECT_EQ(fontpath, out("font.gfs"));
  EXPECT_EQ(menustate[miAddglyps].caption, "Add (.gfs) data");
  EXPECT_EQ(messages().size(), shown);
  expectrestored();

  // A font open: a glyph set is added and its last glyph becomes current.
  queuefiledialog(choose(out("set.gfs")));
  hwindow->hmAddglyps_1005Click(*hwindow);
  EXPECT_EQ(numglyphs, glyphs + 2);
  EXPECT_EQ(curglyph, numglyphs);
  EXPECT_EQ(messages().size(), shown);
}

TEST_F(FileCommands, GlyphDataNamesTheCompositesItLeavesEmpty) {
  // basic.ttf with a pair of composites leading back to each other (glyphs 8 and 9) and one
  // using a glyph past the last (10), kept as a whole font; the last alone as a glyph set.
  start();
  openfile(fontfile("basic.ttf"));
  for (int i = 0; i < 3; ++i) {
    appendemptyglyph();
    ++numglyphs;
  }
  putcompositerecord(8, {makecomponent(9, 0, 0, 0x0002)});
  putcompositerecord(9, {makecomponent(8, 0, 0, 0x0002)});
  putcompositerecord(10, {makecomponent(3, 0, 0, 0x0002), makecomponent(300, 0, 0, 0x0002)});
  ASSERT_TRUE(writegfsfile(out("font.gfs"), 0, numglyphs - 1u, true));
  ASSERT_TRUE(writegfsfile(out("range.gfs"), 10, 10, true));
  std::string set = readfile(out("range.gfs"));
  std::memset(set.data() + 22, 0xFF, 4);  // a glyph set
  tree.write("out/set.gfs", set);
  queueanswer(ui::IDNO);  // "Save before closing?"
  hwindow->CloseClicked(*hwindow);
  ASSERT_EQ(fontopen, 0);

  // Opened, and added to it: the glyph set's composite becomes glyph 11.
  struct Case {
    const char *file;
    std::string message;
  } cases[] = {
      {"font.gfs",
       "3 glyph(s) are damaged or beyond the editor's limits and are left empty: glyph8, glyph9, "
       "glyph10."},
      {"set.gfs",
       "1 glyph(s) are damaged or beyond the editor's limits and are left empty: glyph11."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    const ui::headless::Shownmessage m = glyphdatamessage(c.file);
    EXPECT_EQ(m.text, c.message);
    EXPECT_EQ(m.caption, "Attention");
    EXPECT_EQ(m.flags, mbOK | mbIconWarning);
    EXPECT_EQ(fontopen, 1);
    expectrestored();
  }
  EXPECT_EQ(numglyphs, 12);
  EXPECT_EQ(glyphentry(11).componentcount, 0);
}

TEST_F(FileCommands, GlyphDataThatCannotBeOpenedIsReported) {
  start();
  openfile(fontfile("basic.ttf"));
  scriptsavedialog({});
  queuefiledialog(choose(out("font")));
  hwindow->hmSaveglyps_1004Click(*hwindow);
  scriptsavedialog({.range = true, .from = "1", .to = "2"});
  queuefiledialog(choose(out("set")));
  hwindow->hmSaveglyps_1004Click(*hwindow);
  std::string damaged = readfile(out("font.gfs"));
  damaged.resize(damaged.size() / 2);
  tree.write("out/damaged.gfs", damaged);
  tree.write("out/other.gfs", "something else");

  struct Case {
    bool fontopen;
    const char *file;
    std::string message;
  } cases[] = {
      {true, "font.gfs",
       "This .gfs file contains a complete font.\n\rClose the current font before opening."},
      {true, "other.gfs", "Could not open file\r\nIt is not a glyph data file, or it is damaged."},
      {false, "set.gfs",
       "This .gfs file contains a partial font.\n\rThis can only be added to an open font."},
      {false, "damaged.gfs", "Exception\r\nglyph data file: a glyph entry runs past the file"},
      {false, "missing.gfs",
       "Could not open file\r\n" + out("missing.gfs") + ": No such file or directory"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    if (!c.fontopen && fontopen) {
      queueanswer(ui::IDNO);
      hwindow->CloseClicked(*hwindow);
    }
    const std::uint16_t glyphs = numglyphs;
    const ui::headless::Shownmessage m = glyphdatamessage(c.file);
    EXPECT_EQ(m.text, c.message);
    EXPECT_EQ(m.caption, "Error");
    EXPECT_EQ(m.flags, mbOK | mbIconWarning);
    EXPECT_EQ(fontopen, c.fontopen ? 1 : 0);
    if (c.fontopen) {
      EXPECT_EQ(numglyphs, glyphs);
    }
    expectrestored();
  }
}

namespace {

// The contours of glyph ID id of the open font as stored: each point's position and kind.
std::vector<std::vector<std::tuple<int, int, int>>> storedcontours(std::uint32_t id) {
  auto rec = std::make_unique<Tnodes>();
  auto form = std::make_unique<Tempglyph>();
  EXPECT_TRUE(loadglyph(*rec, *form, id, false)) << id;
  std::vector<std::vector<std::tuple<int, int, int>>> out;
  for (int c = 1; c <= rec->ncontours; ++c) {
    out.emplace_back();
    for (int i = rec->cstart[c]; i < rec->cstart[c] + rec->ccount[c]; ++i)
      out.back().emplace_back(rec->pt[i].x, rec->pt[i].y, rec->pflag[i] & (pfnode | pfctrl));
  }
  return out;
}

}  // namespace

TEST_F(FileCommands, GlyphsLoadedByAnActionAreSavedAsTheGlyphDataHoldsThem) {
  // A glyph set saved from a hinted CFF font, each entry taken by LOAD in an action into a CFF
  // and a TrueType font, which are then saved as .otf and opened again: every glyph is the
  // source's own, contour for contour and point for point.
  const std::string cff = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";
  const char *const targets[] = {cff.c_str(),
                                 "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"};
  constexpr int entries = 24;  // glyph IDs 1 to 24: a CFF font has no composites to leave out
  start();
  // The second target's save replaces the first one's file.
  ui::headless::setmessagehandler([](const ui::headless::Shownmessage &m) {
    if (m.text.find("already exists") != std::string::npos) return ui::IDYES;
    return m.text == "Save before closing?" ? ui::IDNO : ui::IDOK;
  });
  openfile(cff);
  std::vector<std::vector<std::vector<std::tuple<int, int, int>>>> source;
  for (int k = 0; k < entries; ++k) source.push_back(storedcontours(std::uint32_t(k + 1)));
  scriptsavedialog({.range = true, .from = "1", .to = std::to_string(entries)});
  queuefiledialog(choose(out("set")));
  hwindow->hmSaveglyps_1004Click(*hwindow);
  ASSERT_EQ(gfsentries(out("set.gfs")), entries);
  fs::create_directories(settingsfolder + "/actions");
  fs::copy_file(out("set.gfs"), settingsfolder + "/actions/set.gfs");
  for (const char *target : targets) {
    SCOPED_TRACE(target);
    hwindow->CloseClicked(*hwindow);
    openfile(target);
    actiondata.lastaction = "load";
    // Runs "LOAD set.gfs entry" over glyph numbers first..last.
    auto load = [&](int entry, int first, int last) {
      std::ofstream(settingsfolder + "/actions/load.atn") << "LOAD set.gfs " << entry << "\n";
      return runactionrange(std::uint16_t(first), std::uint16_t(last), "Running load....");
    };
    // Each entry k alone into glyph ID k, then entry 3 over a range of three glyphs.
    for (int k = 0; k < entries; ++k) ASSERT_EQ(load(k, k + 1, k + 1), actiondone) << actionmessage;
    ASSERT_EQ(load(3, entries + 1, entries + 3), actiondone) << actionmessage;
    queuefiledialog(choose(out("loaded"), 2));
    ASSERT_TRUE(savecommand());
    hwindow->CloseClicked(*hwindow);
    openfile(out("loaded.otf"));
    for (int k = 0; k < entries; ++k)
      EXPECT_EQ(storedcontours(std::uint32_t(k)), source[std::size_t(k)]) << k;
    for (int k = entries; k < entries + 3; ++k)
      EXPECT_EQ(storedcontours(std::uint32_t(k)), source[3]) << k;
  }
}
