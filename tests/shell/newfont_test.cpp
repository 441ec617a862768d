// File > New and Help > About on the headless widget set, the New font dialog answered by
// scripts under a fixed clock: both outline choices, the .notdef box, names 0 to 6 and the
// dates, refused blank names, the close box, the "Startup" setting written and read back, the
// save prompt's answers, and the default names a closed font leaves. The judge: a new font of
// each kind saved, accepted by ots-sanitize, read back by ttx, drawn by FreeType and shaped by
// hb-shape.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/currentglyph.h"
#include "editor/outlineops.h"
#include "editor/view.h"
#include "glyphfixture.h"
#include "mainwindowfixture.h"
#include "model/bytes.h"
#include "model/codec.h"
#include "model/codemaps.h"
#include "model/messagebox.h"
#include "model/names.h"
#include "model/tables.h"
#include "platform/ui/application.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/headless.h"
#include "shell/dialogs/dlg_about.h"
#include "shell/dialogs/dlg_names.h"
#include "shell/dialogs/dlg_new.h"
#include "shell/dialogs/exchange.h"
#include "shell/filecommands.h"
#include "shell/folders.h"
#include "shell/menustates.h"
#include "shell/newfontcommand.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/vornmain.h"

namespace fs = std::filesystem;
using ui::headless::messages;
using ui::headless::queueanswer;
using ui::headless::queuefiledialog;
using ui::headless::queuemodal;

namespace {

// 5 March 2014, 10:20:30.
const Tdatetime fixedclock{2014, 3, 3, 5, 10, 20, 30, 0};
constexpr std::int64_t fixedseconds = 3476859630;  // since 1904-01-01 00:00:00

// What the user does in the New font dialog. Empty texts leave a field as it opens.
struct Tnewanswers {
  std::string family{}, style{}, full{}, copyright{};
  int choice = -1;  // newfontps, newfonttt, or -1 to leave the radio buttons alone
  bool ok = true;   // false: the dialog is left by its close box
};

void queuenewfont(const Tnewanswers &a) {
  queuemodal([a](ui::Form &f) {
    auto &d = dynamic_cast<Tform_new &>(f);
    if (!a.family.empty()) d.D_name1->settext(a.family);
    if (!a.style.empty()) d.D_name2->settext(a.style);
    if (!a.full.empty()) d.D_name3->settext(a.full);
    if (!a.copyright.empty()) d.d_namecr->settext(a.copyright);
    if (a.choice == newfontps) d.d_nmps->setchecked(true);
    if (a.choice == newfonttt) d.d_nmtt->setchecked(true);
    if (a.ok) d.IDOk->click();
  });
}

// Glyph ID id as the store holds it.
const Tnodes &storedglyph(std::uint16_t id) {
  static auto rec = std::make_unique<Tnodes>();
  static Tempglyph stored;
  EXPECT_TRUE(loadglyph(*rec, stored, id, true));
  return *rec;
}

std::vector<std::pair<int, int>> xy(const std::vector<TPoint> &points) {
  std::vector<std::pair<int, int>> out;
  for (const TPoint &p : points) out.emplace_back(p.x, p.y);
  return out;
}

const lname &english() { return languages.names[langdefault]; }

class NewFont : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    cwd = fs::current_path();  // a successful save moves it
    setclockfortests(&fixedclock);
  }
  void TearDown() override {
    fs::current_path(cwd);
    MainWindowFixture::TearDown();
  }
  void newfont(const Tnewanswers &a) {
    queuenewfont(a);
    hwindow->NewClicked(*hwindow);
  }
  fs::path cwd;
};

}  // namespace

TEST_F(NewFont, EachOutlineChoiceMakesItsFontWithTheNotdefBox) {
  struct Case {
    int choice;
    std::uint16_t unitsperem;
    std::int32_t format;
    std::uint8_t filekind;
    bool cubic;
    std::vector<std::pair<int, int>> outer, inner;  // without the closing repeat
  } cases[] = {
      {newfonttt, 2048, formattruetype, 0, false,
       {{100, -360}, {100, 1444}, {1126, 1444}, {1126, -360}},
       {{217, -248}, {1012, -248}, {1012, 1329}, {217, 1329}}},
      {newfontps, 1000, formatcff, 1, true,
       {{50, -120}, {50, 720}, {550, 720}, {550, -120}},
       {{100, -70}, {500, -70}, {500, 670}, {100, 670}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.unitsperem);
    // The second New meets an open font: No to the save prompt.
    if (fontopen) queueanswer(idNo);
    newfont({.choice = c.choice});
    ASSERT_EQ(fontopen, 1);
    EXPECT_EQ(numglyphs, 4);
    EXPECT_EQ(fontInfo.unitsperem, c.unitsperem);
    EXPECT_EQ(fontformat, c.format);
    EXPECT_EQ(fontInfo.filekind, c.filekind);
    EXPECT_EQ(newfontformat, c.format);
    EXPECT_EQ(curglyph, 4);
    EXPECT_EQ(curcontour, 0);
    EXPECT_EQ(outline.pscurves, c.cubic);
    EXPECT_EQ(fontpath, "MyFont.ttf");
    EXPECT_EQ(saveentire, 1);
    EXPECT_EQ(automaticmetrics[0], 1);
    EXPECT_EQ(automaticmetrics[1], 1);
    EXPECT_EQ(fontInfo.ulCodePageRange1 & 1, 1u);  // Latin 1
    EXPECT_TRUE(menustate[miSaveas].enabled);
    EXPECT_TRUE(menustate[miMapping].checked);
    EXPECT_EQ(showmap, 1);
    EXPECT_EQ(hwindow->caption(), "Vorn light 3.2  -  My Font");
    // The .notdef: two closed contours of on-curve points; the others empty.
    const Tnodes &notdef = storedglyph(0);
    ASSERT_EQ(notdef.ncontours, 2);
    EXPECT_EQ(notdef.pscurves, c.cubic);
    EXPECT_EQ(xy(contourpoints(notdef, 1)), c.outer);
    EXPECT_EQ(xy(contourpoints(notdef, 2)), c.inner);
    // Straight sides: TrueType points on the curve, cubic nodes without handles.
    for (int k = 1; k <= 2; ++k)
      for (int n = 1; n <= int(notdef.ccount[k]); ++n) {
        const int i = pointindex(notdef, k, n);
        if (c.cubic) {
          EXPECT_TRUE(iszero(notdef.pt2[i]) && iszero(notdef.pt3[i])) << k << "." << n;
        } else {
          EXPECT_EQ(notdef.pflag[i] & (pfnode | pfctrl), pfnode) << k << "." << n;
        }
      }
    EXPECT_EQ(glyphentry(0).glyf.xMin.get(), c.outer[0].first);
    EXPECT_EQ(glyphentry(0).glyf.yMax.get(), c.outer[1].second);
    for (std::uint16_t id = 1; id < 4; ++id) EXPECT_EQ(storedglyph(id).ncontours, 0) << id;
    // Space is glyph ID 3.
    EXPECT_EQ(glyphforcode(32), 3);
  }
}

TEST_F(NewFont, NamesAndDatesComeFromTheDialog) {
  newfont({.family = "My Font",
           .style = "Bold Italic",
           .full = "My Font Bold Italic",
           .copyright = "First line\nSecond line"});
  EXPECT_EQ(english().name[0], u"First line Second line");
  EXPECT_EQ(english().name[1], u"My Font");
  EXPECT_EQ(english().name[2], u"Bold Italic");
  EXPECT_EQ(english().name[3], u"My Font-Bold Italic-2014:3:5");
  EXPECT_EQ(english().name[4], u"My Font Bold Italic");
  EXPECT_EQ(english().name[5], u"Version 1.000");
  EXPECT_EQ(english().name[6], u"MyFont-BoldItalic");
  for (int id = 7; id < int(languagenameids); ++id) EXPECT_TRUE(english().name[id].empty()) << id;
  EXPECT_TRUE(languages.used[langdefault]);
  EXPECT_TRUE(languages.used[langmacintosh]);
  EXPECT_FALSE(languages.used[langunicode]);
  for (bool follows : languages.names[langmacintosh].present) EXPECT_TRUE(follows);
  EXPECT_EQ(fontInfo.created, fixedseconds);
  EXPECT_EQ(defaultfamily, "My Font");
  EXPECT_EQ(defaultstyle, "Regular");
  EXPECT_EQ(defaultfullname, "My Font");
}

TEST_F(NewFont, TheDialogOpensWithTheDefaultsAndRefusesBlankNames) {
  newfontformat = formattruetype;
  struct Field {
    ui::Edit *Tform_new::*edit;
  } fields[] = {{&Tform_new::D_name1}, {&Tform_new::D_name2}, {&Tform_new::D_name3}};
  for (const Field &f : fields) {
    if (fontopen) queueanswer(idNo);
    queueanswer(idOK);
    queuemodal([&f](ui::Form &form) {
      auto &d = dynamic_cast<Tform_new &>(form);
      EXPECT_EQ(d.caption(), "New font");
      EXPECT_EQ(d.D_name1->text(), "My Font");
      EXPECT_EQ(d.D_name2->text(), "Regular");
      EXPECT_EQ(d.D_name3->text(), "My Font");
      EXPECT_EQ(d.d_namecr->text(), "\xC2\xA9" "2014 Vorn light 3.2 user");
      EXPECT_TRUE(d.d_nmtt->checked());  // as the "Startup" setting says
      EXPECT_FALSE(d.d_nmps->checked());
      EXPECT_EQ(d.IDOk->height(), 22);
      // Only blanks: refused, and the dialog stays.
      (d.*f.edit)->settext("   ");
      d.d_nmps->setchecked(true);
      d.IDOk->click();
      EXPECT_TRUE(d.visible());
      (d.*f.edit)->settext(" Spaced ");
      d.IDOk->click();
      EXPECT_FALSE(d.visible());
    });
    const std::size_t before = messages().size();
    hwindow->NewClicked(*hwindow);
    ASSERT_EQ(messages().size(), before + 1 + (before > 0 ? 1 : 0));
    EXPECT_EQ(messages().back().text, "Fill Blank Fields");
    EXPECT_EQ(messages().back().caption, "Error");
    EXPECT_EQ(messages().back().flags, mbOK | mbIconWarning);
    // The names are taken as typed, blanks and all.
    const std::u16string *names[] = {&english().name[1], &english().name[2], &english().name[4]};
    EXPECT_EQ(*names[&f - fields], u" Spaced ");
    EXPECT_EQ(fontformat, formatcff);
    newfontformat = formattruetype;
  }
}

TEST_F(NewFont, TheCloseBoxMakesTheDefaultFontOfTheSetting) {
  newfontformat = formattruetype;
  // PostScript chosen and OK refused for a blank name, then the close box: nothing was
  // confirmed.
  queueanswer(idOK);
  queuemodal([](ui::Form &f) {
    auto &d = dynamic_cast<Tform_new &>(f);
    d.d_namecr->settext("typed but not confirmed");
    d.d_nmps->setchecked(true);
    d.D_name1->settext("");
    d.IDOk->click();
    d.D_name1->settext("Typed");
  });
  hwindow->NewClicked(*hwindow);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(fontformat, formattruetype);
  EXPECT_EQ(fontInfo.unitsperem, 2048);
  EXPECT_EQ(english().name[1], u"My Font");
  EXPECT_EQ(english().name[2], u"Regular");
  EXPECT_EQ(english().name[4], u"My Font");
  EXPECT_EQ(english().name[6], u"MyFont-Regular");
  EXPECT_TRUE(english().name[0].empty());
  buildnamerecords();
  for (std::uint16_t i = 1; i <= nnames; ++i) EXPECT_NE(nameTable.records[i].nameID.get(), 0);
}

TEST_F(NewFont, TheStartupSettingIsWrittenAndOfferedNextTime) {
  for (int choice : {newfontps, newfonttt}) {
    SCOPED_TRACE(choice);
    if (fontopen) queueanswer(idNo);
    newfont({.choice = choice});
    queueanswer(idNo);
    hwindow->close();
    ASSERT_TRUE(ui::application.terminated());
    const std::string settings = tree.read("etc/opt/rudorodev/vornconfig.ini");
    EXPECT_NE(settings.find(choice == newfontps ? "\r\nStartup=1\r\n" : "\r\nStartup=0\r\n"),
              std::string::npos);
    // A new run reads it back: the dialog offers that choice, and its close box makes it.
    resetallstate();
    setfolderrootfortests(tree.path());
    setclockfortests(&fixedclock);
    startprogram({});
    ASSERT_NE(hwindow, nullptr);
    bool offered = false;
    queuemodal([&](ui::Form &f) {
      offered = dynamic_cast<Tform_new &>(f).d_nmps->checked() == (choice == newfontps);
    });
    hwindow->NewClicked(*hwindow);
    EXPECT_TRUE(offered);
    EXPECT_EQ(fontInfo.unitsperem, choice == newfontps ? 1000 : 2048);
  }
}

TEST_F(NewFont, TheSavePromptDecidesWhetherTheOpenFontGoes) {
  struct Case {
    const char *what;
    std::function<void()> answer;
    bool replaced;
  } cases[] = {
      {"cancel", [] { queueanswer(idCancel); }, false},
      {"yes, but the save is cancelled",
       [] {
         queueanswer(idYes);
         queuefiledialog([](ui::FileDialog &) { return false; });
       },
       false},
      {"no", [] { queueanswer(idNo); }, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    startfont(6);
    storesimpleglyph(1, {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}});
    openfont();
    setfontpath(tree.file("open.ttf"));
    const std::string before = glyphrecordbytes(1);
    c.answer();
    if (c.replaced) queuenewfont({});
    hwindow->NewClicked(*hwindow);
    EXPECT_EQ(fontopen, 1);
    if (c.replaced) {
      EXPECT_EQ(numglyphs, 4);
      EXPECT_EQ(fontpath, "MyFont.ttf");
    } else {
      EXPECT_EQ(numglyphs, 6);
      EXPECT_EQ(fontpath, tree.file("open.ttf"));
      EXPECT_EQ(glyphrecordbytes(1), before);
      EXPECT_EQ(curglyph, 1);
    }
  }
}

TEST_F(NewFont, AClosedFontLeavesBlankDefaultNamesThatNeverPutANulIntoANameRecord) {
  newfont({});
  queueanswer(idNo);
  hwindow->CloseClicked(*hwindow);
  EXPECT_EQ(defaultfamily, " ");
  EXPECT_EQ(defaultstyle, " ");
  EXPECT_EQ(defaultfullname, " ");
  // Another font whose English names are all emptied in Font names: the defaults stand in.
  startfont(4);
  openfont();
  queuemodal([](ui::Form &f) {
    auto &d = dynamic_cast<Tform_names &>(f);
    for (ui::Edit *e : {d.D_name1, d.D_name2, d.D_name3}) e->settext("");
    d.IDOk->click();
  });
  shownamesdialog();
  EXPECT_EQ(english().name[1], u" ");
  EXPECT_EQ(english().name[2], u" ");
  EXPECT_EQ(english().name[4], u" ");
  buildnamerecords();
  ASSERT_GT(nnames, 0);
  for (std::uint16_t i = 1; i <= nnames; ++i)
    EXPECT_EQ(nameTable.strings[i].text().find(u'\0'), std::u16string::npos)
        << "name ID " << nameTable.records[i].nameID.get();
}

TEST_F(NewFont, AboutShowsTheBuildTextFirst) {
  std::string shown;
  queuemodal([&](ui::Form &f) {
    auto &d = dynamic_cast<Tform_about &>(f);
    EXPECT_EQ(d.caption(), "About");
    EXPECT_TRUE(d.Memo1->readonly());
    shown = d.Memo1->text();
    d.IDOK->click();
    EXPECT_FALSE(d.visible());
  });
  hwindow->menuitems[miAbout]->click();  // also without a font
  // The processor named is the one the program was built for (a 64-bit PC build said i386).
#if defined(__x86_64__)
  EXPECT_EQ(shown.rfind("Build: 3.2.007x   Linux x86_64\r\n", 0), 0u) << shown;
#else
  EXPECT_EQ(shown.rfind("Build: 3.2.007x   Linux ", 0), 0u) << shown;
#endif
  EXPECT_EQ(menustate[miAbout].caption, "About Vorn light\xE2\x80\xA6");
}

// The judge: each kind saved, then read by tools no one here wrote.
TEST_F(NewFont, SavedNewFontsPassTheOutsideJudges) {
  if (std::system("command -v ttx >/dev/null 2>&1") != 0) GTEST_SKIP() << "ttx is not installed";
  struct Case {
    int choice;
    const char *file;
    int filter;
    const char *unitsperem;
    FT_Pos box[4];  // xmin, ymin, xmax, ymax of the .notdef
  } cases[] = {
      {newfonttt, "judged.ttf", 1, "2048", {100, -360, 1126, 1444}},
      {newfontps, "judged.otf", 2, "1000", {50, -120, 550, 720}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    if (fontopen) queueanswer(idNo);
    newfont({.family = "Judge Sans", .style = "Bold Italic", .full = "Judge Sans Bold Italic",
             .choice = c.choice});
    const std::string out = tree.file(c.file);
    queuefiledialog([&](ui::FileDialog &d) {
      d.filename = out;
      d.filterindex = c.filter;
      return true;
    });
    ASSERT_TRUE(savecommand());
    ASSERT_TRUE(fs::exists(out));

    EXPECT_TRUE(otsclean(out));

    int status = 0;
    const std::string ttx =
        runcommand("ttx -q -t head -t maxp -t name -o - '" + out + "' 2>/dev/null", status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(ttx.find("<unitsPerEm value=\"" + std::string(c.unitsperem) + "\"/>"),
              std::string::npos);
    EXPECT_NE(ttx.find("<numGlyphs value=\"4\"/>"), std::string::npos);
    EXPECT_NE(ttx.find("<created value=\"Wed Mar  5 10:20:30 2014\"/>"), std::string::npos);
    EXPECT_EQ(ttxnamerecord(ttx, 1, "0x409"), "Judge Sans");
    EXPECT_EQ(ttxnamerecord(ttx, 2, "0x409"), "Bold Italic");
    EXPECT_EQ(ttxnamerecord(ttx, 3, "0x409"), "Judge Sans-Bold Italic-2014:3:5");
    EXPECT_EQ(ttxnamerecord(ttx, 4, "0x409"), "Judge Sans Bold Italic");
    EXPECT_EQ(ttxnamerecord(ttx, 5, "0x409"), "Version 1.000");
    EXPECT_EQ(ttxnamerecord(ttx, 6, "0x409"), "JudgeSans-BoldItalic");
    EXPECT_EQ(ttxnamerecord(ttx, 0, "0x409"), "\xC2\xA9" "2014 Vorn light 3.2 user");

    // FreeType: the .notdef is the box, in font units.
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, out.c_str(), 0, &face), 0);
    EXPECT_EQ(face->num_glyphs, 4);
    ASSERT_EQ(FT_Load_Glyph(face, 0, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    EXPECT_EQ(face->glyph->outline.n_contours, 2);
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    EXPECT_EQ(box.xMin, c.box[0]);
    EXPECT_EQ(box.yMin, c.box[1]);
    EXPECT_EQ(box.xMax, c.box[2]);
    EXPECT_EQ(box.yMax, c.box[3]);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    // HarfBuzz maps a space to glyph ID 3.
    const std::string shaped =
        runcommand("hb-shape --no-glyph-names --no-positions '" + out + "' ' '", status);
    EXPECT_EQ(shaped, "[3=0]\n");  // glyph ID 3, cluster 0
  }
}
