// View > Background image on the headless widget set: Insert through the picture dialog (a
// picture, a damaged file, a cancelled dialog changing nothing), the menu rules of Show and
// Reposition, the threshold keys converting the picture again from its file, Escape and Preview
// fill leaving reposition mode, and closing the font dropping the picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "editor/background.h"
#include "editor/currentglyph.h"
#include "editor/paint.h"
#include "editor/view.h"
#include "mainwindowfixture.h"
#include "model/messagebox.h"
#include "pictures.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/headless.h"
#include "shell/backgroundcommands.h"
#include "shell/editcommands.h"
#include "shell/filecommands.h"
#include "shell/keyboard.h"
#include "shell/menustates.h"
#include "shell/panelmain.h"
#include "shell/vornmain.h"

namespace {

using ui::headless::messages;
using ui::headless::queueanswer;
using ui::headless::queuefiledialog;

const draw::Pixel darkpixel{187, 185, 187, 255};
const draw::Pixel whitepixel{255, 255, 255, 255};

class BackgroundCommands : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    startfont(4);
    openfont();
    zoom = 0.2;
  }
  // Picks path in the next picture dialog.
  static void choose(const std::string &path) {
    queuefiledialog([path](ui::FileDialog &d) {
      d.filename = path;
      return true;
    });
  }
  // A 200 x 100 picture, mid grey (grey value 55) in its left half, white in the right.
  std::string greypicture() {
    tree.write("grey.bmp", bmpbytes(200, 100, [](int x, int) {
                 return x < 100 ? 0x808080u : 0xFFFFFFu;
               }));
    return tree.file("grey.bmp");
  }
  void insert(const std::string &path) {
    choose(path);
    hwindow->hmInsert_1700Click(*hwindow);
  }
  void cancelinsert() {
    queuefiledialog([](ui::FileDialog &) { return false; });
    hwindow->hmInsert_1700Click(*hwindow);
  }
  int press(int key) { return hPanelMain->keydown(key, 0); }
  bool enabled(int id) { return menustate[id].enabled; }
  bool checked(int id) { return menustate[id].checked; }
};

TEST_F(BackgroundCommands, InsertShowsThePictureInTwoTonesAtTheOrigin) {
  tbmp.x = 300;
  insert(greypicture());
  EXPECT_TRUE(messages().empty());
  ASSERT_TRUE(tbmp.loaded && tbmp.shown);
  EXPECT_FALSE(tbmp.reposition);
  EXPECT_EQ(tbmp.threshold, 128);
  EXPECT_EQ(tbmp.height, 1000);
  EXPECT_EQ(tbmp.x, 0);
  EXPECT_EQ(tbmp.y, 0);
  // 200 x 100 at zoom 0.2: 1000 font units are 200 pixels, the width in proportion.
  EXPECT_EQ(tbmp.screenwidth, 400);
  EXPECT_EQ(tbmp.screenheight, 200);
  EXPECT_EQ(tbmp.source->pixel(10, 10), darkpixel);
  EXPECT_EQ(tbmp.source->pixel(150, 10), whitepixel);
  // The dialog: the picture kinds, and the picture's folder next time.
  const ui::FileDialog &d = ui::headless::filedialogs().back();
  EXPECT_EQ(d.filter,
            "Graphic (*.bmp;*.png;*.jpg;*.jpeg;*.gif)|*.bmp;*.png;*.jpg;*.jpeg;*.gif|Bitmaps "
            "(*.bmp)|*.bmp|Portable Network Graphic (*.png)|*.png|Joint Picture Expert Group "
            "(*.jpg;*.jpeg)|*.jpg;*.jpeg|Graphics Interchange Format (*.gif)|*.gif|All files "
            "(*.*)|*.*|");
  EXPECT_EQ(OpenPictureDialog1.initialdir, tree.path());
  EXPECT_TRUE(checked(miBgshow));
  EXPECT_TRUE(enabled(miBgreposition));
  // The view paints it: its left half dark, at font (0, 0).
  hPanelPaint(nullptr);
  const ui::Rect r = backgroundrect(tbmp);
  EXPECT_EQ(viewbitmap.pixel(r.left + 50, r.top + 100), darkpixel);
  EXPECT_EQ(r.left, screenx(0));
  EXPECT_EQ(r.top, screeny(0));
}

TEST_F(BackgroundCommands, TheFileBoxOpensWhereTheLastPictureWasElseInTheFontsFolder) {
  // Never on no folder at all (a list of recent files, where a typed name does nothing): the
  // font's folder first, then the last picture's while it is there, and where Open starts
  // when there is neither.
  auto picture = [this](const std::string &name) {
    tree.write(name, bmpbytes(20, 10, [](int, int) { return 0x808080u; }));
    return tree.file(name);
  };
  tree.write("fonts/font.ttf", "");
  setfontpath(tree.file("fonts/font.ttf"));
  OpenPictureDialog1 = ui::FileDialog(ui::FileDialog::Mode::open);
  auto shownin = [] { return ui::headless::filedialogs().back().initialdir; };
  insert(picture("pictures/grey.bmp"));
  EXPECT_EQ(shownin(), tree.file("fonts"));
  cancelinsert();
  EXPECT_EQ(shownin(), tree.file("pictures"));
  std::filesystem::remove_all(tree.file("pictures"));
  insert(picture("grey.bmp"));
  EXPECT_EQ(shownin(), tree.file("fonts"));
  setfontpath("");
  lastfontfolder = tree.file("opened");
  std::filesystem::create_directories(lastfontfolder);
  OpenPictureDialog1 = ui::FileDialog(ui::FileDialog::Mode::open);
  insert(picture("grey.bmp"));
  EXPECT_EQ(shownin(), tree.file("opened"));
  EXPECT_TRUE(tbmp.loaded);
}

TEST_F(BackgroundCommands, APathLongerThan255CharactersIsKeptWhole) {
  const std::string folder = "deep/" + std::string(120, 'a') + "/" + std::string(120, 'b');
  tree.write(folder + "/grey.bmp", bmpbytes(20, 10, [](int, int) { return 0x808080u; }));
  const std::string path = tree.file(folder + "/grey.bmp");
  ASSERT_GT(path.size(), 255u);
  insert(path);
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(tbmp.loaded);
  EXPECT_EQ(tbmp.filename, path);
}

TEST_F(BackgroundCommands, ACancelledFileBoxChangesNothing) {
  auto shownin = [] { return ui::headless::filedialogs().back().initialdir; };
  tree.write("a/font.ttf", "");
  tree.write("b/font.ttf", "");
  setfontpath(tree.file("a/font.ttf"));
  insert(greypicture());
  hwindow->hmReposition_1702Click(*hwindow);
  press(ui::VK_OEM_COMMA);
  tbmp.x = 40;
  tbmp.height = 700;
  const draw::Bitmap *source = tbmp.source.get();
  cancelinsert();
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(tbmp.loaded && tbmp.shown && tbmp.reposition);
  EXPECT_EQ(tbmp.source.get(), source);
  EXPECT_EQ(tbmp.filename, tree.file("grey.bmp"));
  EXPECT_EQ(tbmp.threshold, 123);
  EXPECT_EQ(tbmp.height, 700);
  EXPECT_EQ(tbmp.x, 40);
  EXPECT_EQ(OpenPictureDialog1.initialdir, tree.path());
  updateglyphmenus();
  EXPECT_TRUE(checked(miBgshow) && checked(miBgreposition));
  hPanelPaint(nullptr);
  const ui::Rect r = backgroundrect(tbmp);
  EXPECT_EQ(viewbitmap.pixel(r.left + 10, r.top + 10), darkpixel);

  // With no picture chosen yet, the box cancelled beside one font leaves no folder behind: the
  // next font's box opens beside that font.
  OpenPictureDialog1 = ui::FileDialog(ui::FileDialog::Mode::open);
  cancelinsert();
  EXPECT_EQ(shownin(), tree.file("a"));
  EXPECT_TRUE(OpenPictureDialog1.initialdir.empty());
  setfontpath(tree.file("b/font.ttf"));
  cancelinsert();
  EXPECT_EQ(shownin(), tree.file("b"));
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(tbmp.loaded);
}

TEST_F(BackgroundCommands, APictureThatDoesNotLoadDropsThePicture) {
  tree.write("damaged.png", std::string("\x89PNG\r\n\x1a\n") + std::string(40, '\x07'));
  struct Case {
    const char *what;
    std::function<void()> choosing;
  } cases[] = {
      {"damaged", [&] { choose(tree.file("damaged.png")); }},
      {"missing", [&] { choose(tree.file("nothing-here.gif")); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    insert(greypicture());
    ASSERT_TRUE(tbmp.loaded);
    const std::size_t before = messages().size();
    c.choosing();
    queueanswer(idOK);
    hwindow->hmInsert_1700Click(*hwindow);
    ASSERT_EQ(messages().size(), before + 1);
    EXPECT_EQ(messages().back().text, "Unable to load image file.");
    EXPECT_EQ(messages().back().caption, "Error");
    EXPECT_EQ(messages().back().flags, mbOK | mbIconWarning);
    EXPECT_FALSE(tbmp.loaded || tbmp.shown);
    EXPECT_EQ(tbmp.source, nullptr);
    EXPECT_TRUE(tbmp.filename.empty());
    updateglyphmenus();
    EXPECT_FALSE(enabled(miBgshow));
    hPanelPaint(nullptr);  // nothing to draw
  }
}

TEST_F(BackgroundCommands, ShowAndRepositionFollowTheirRules) {
  // Nothing loaded: Show and Reposition are disabled and do nothing.
  updateglyphmenus();
  EXPECT_TRUE(enabled(miBginsert));
  EXPECT_FALSE(enabled(miBgshow));
  EXPECT_FALSE(enabled(miBgreposition));
  hwindow->hmShow_1701Click(*hwindow);
  EXPECT_FALSE(tbmp.shown);

  insert(greypicture());
  hwindow->hmReposition_1702Click(*hwindow);
  EXPECT_TRUE(tbmp.reposition);
  EXPECT_TRUE(checked(miBgreposition));
  EXPECT_EQ(paneltext(2), "Grey threshold: 128 (< and > to adjust)");
  // Show off also ends reposition mode and unchecks it.
  hwindow->hmShow_1701Click(*hwindow);
  EXPECT_FALSE(tbmp.shown);
  EXPECT_FALSE(tbmp.reposition);
  EXPECT_FALSE(checked(miBgshow));
  EXPECT_FALSE(checked(miBgreposition));
  EXPECT_FALSE(enabled(miBgreposition));
  EXPECT_TRUE(enabled(miBgshow));
  // Shown again after a zoom step while hidden: it is fitted to the view it now meets.
  PanelMagnify();
  EXPECT_EQ(tbmp.screenheight, 200);
  hwindow->hmShow_1701Click(*hwindow);
  EXPECT_TRUE(tbmp.shown);
  EXPECT_EQ(tbmp.screenheight, 250);

  // In kerning mode every item is disabled and does nothing.
  kernmode = 1;
  updateglyphmenus();
  EXPECT_FALSE(enabled(miBginsert));
  EXPECT_FALSE(enabled(miBgshow));
  EXPECT_FALSE(enabled(miBgreposition));
  hwindow->hmShow_1701Click(*hwindow);
  EXPECT_TRUE(tbmp.shown);
  hwindow->hmInsert_1700Click(*hwindow);  // no dialog queued: none may open
  kernmode = 0;
}

TEST_F(BackgroundCommands, TheThresholdKeysConvertThePictureAgain) {
  insert(greypicture());
  hwindow->hmReposition_1702Click(*hwindow);
  // Five commas from 128 give 103; the grey (55) stays dark.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(press(ui::VK_OEM_COMMA), 0);
  EXPECT_EQ(tbmp.threshold, 103);
  EXPECT_EQ(tbmp.source->pixel(10, 10), darkpixel);
  EXPECT_EQ(paneltext(2), "Grey threshold: 103 (< and > to adjust)");
  // Ten more give 53: the grey is now lighter than the threshold and turns white.
  for (int i = 0; i < 10; ++i) press(ui::VK_OEM_COMMA);
  EXPECT_EQ(tbmp.threshold, 53);
  EXPECT_EQ(tbmp.source->pixel(10, 10), whitepixel);
  ASSERT_NE(tbmp.scaled, nullptr);
  EXPECT_EQ(tbmp.scaled->width(), 400);
  // From 12 a comma gives 7; another leaves 7.
  tbmp.threshold = 12;
  press(ui::VK_OEM_COMMA);
  EXPECT_EQ(tbmp.threshold, 7);
  press(ui::VK_OEM_COMMA);
  EXPECT_EQ(tbmp.threshold, 7);
  // A file gone since: the picture is dropped without a word.
  std::filesystem::remove(tree.file("grey.bmp"));
  press(ui::VK_OEM_PERIOD);
  EXPECT_FALSE(tbmp.loaded);
  EXPECT_TRUE(messages().empty());
}

TEST_F(BackgroundCommands, EscapeAndPreviewFillLeaveRepositionMode) {
  insert(greypicture());
  hwindow->hmReposition_1702Click(*hwindow);
  press(ui::VK_ESCAPE);
  EXPECT_FALSE(tbmp.reposition);
  EXPECT_TRUE(tbmp.shown);
  EXPECT_NE(paneltext(2), "Grey threshold: 128 (< and > to adjust)");
  hwindow->hmReposition_1702Click(*hwindow);
  hwindow->hmPreviewfill_1507Click(*hwindow);
  EXPECT_FALSE(tbmp.reposition);
  EXPECT_FALSE(tbmp.shown);
  EXPECT_EQ(previewfill, 1);
  // Show turns the preview fill off again.
  hwindow->hmShow_1701Click(*hwindow);
  EXPECT_EQ(previewfill, 0);
}

TEST_F(BackgroundCommands, ClosingTheFontDropsThePicture) {
  insert(greypicture());
  queueanswer(idNo);
  hwindow->CloseClicked(*hwindow);
  EXPECT_EQ(fontopen, 0);
  EXPECT_FALSE(tbmp.loaded || tbmp.shown);
  EXPECT_EQ(tbmp.source, nullptr);
}

}  // namespace
