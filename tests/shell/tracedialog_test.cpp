// Trace graphic on the headless widget set, opened the way Glyph > Trace graphic opens it: the
// dialog's layout and remembered settings, its steps, the crop view's mouse, the previews, the
// output sizes and the last trace scale, the node limits, and what the command does to the
// glyph and its undo history when a trace goes in and when none does.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/paint.h"
#include "editor/toolstate.h"
#include "editor/undo.h"
#include "glyphfixture.h"
#include "mainwindowfixture.h"
#include "model/messagebox.h"
#include "model/outlinebuild.h"
#include "model/tables.h"
#include "pictures.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "scripts/tracer.h"
#include "shell/dialogs/dlg_tracer.h"
#include "shell/filecommands.h"
#include "shell/tracecommand.h"
#include "shell/vornmain.h"

using ui::headless::messages;

namespace {

// A closed hexagon whose first two points stand 2 units apart (the clean-up merges them).
const std::vector<TPoint> hexagon{{0, 0}, {2, 0}, {300, 0}, {300, 300}, {150, 400}, {0, 300}};

// Everything of the edit buffer a command may change, as text.
std::string outlinetext(const Tnodes &r) {
  std::ostringstream s;
  s << "contours " << r.ncontours << " components " << r.ncomponents << " advance " << r.advancex
    << " modified " << r.modified << " cubic " << r.pscurves << "\n";
  for (int c = 1; c <= contourcount(r); ++c) {
    s << "contour " << c << " word " << r.cword[c] << ":";
    for (int i = r.cstart[c]; i < r.cstart[c] + r.ccount[c]; ++i)
      s << " " << r.pt[i].x << "," << r.pt[i].y << "/" << r.pt2[i].x << "," << r.pt2[i].y << "/"
        << r.pt3[i].x << "," << r.pt3[i].y << "/" << int(r.pflag[i]);
    s << "\n";
  }
  return s.str();
}

// The box of contours first..last of the edit buffer.
Trect boxof(int first, int last) {
  Trect b = contourbounds(outline, first);
  for (int c = first + 1; c <= last; ++c) b = unionrect(b, contourbounds(outline, c));
  return b;
}

using Script = std::function<void(TForm_Tracer &)>;

class TraceDialog : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    startfont(4);
    storesimpleglyph(0, {hexagon});
    storecompositeglyph(2, {{0, 40, 0}});
    openfont();
    fontInfo.sxHeight = 500;
    fontInfo.sCapHeight = 700;
  }

  // A BMP of the picture in the test's folder.
  std::string picture(const std::string &name, int w, int h,
                      const std::function<bool(int, int)> &black) {
    tree.write(name, bmpbytes(w, h, [&](int x, int y) { return black(x, y) ? 0u : 0xFFFFFFu; }));
    return tree.file(name);
  }
  // A black square of side s at (x, y) in a w x h picture.
  std::string square(const std::string &name, int w, int h, int x, int y, int s) {
    return picture(name, w, h,
                   [=](int px, int py) { return px >= x && px < x + s && py >= y && py < y + s; });
  }

  // Glyph > Trace graphic with the script acting in the dialog; false when it never showed.
  bool trace(const Script &script) {
    bool ran = false;
    ui::headless::queuemodal([&](ui::Form &f) {
      ran = true;
      script(static_cast<TForm_Tracer &>(f));
    });
    item("hmTrace_2510")->click();
    return ran;
  }

  static void choose(const std::string &path) {
    ui::headless::queuefiledialog([path](ui::FileDialog &d) {
      d.filename = path;
      return true;
    });
  }

  // The picture the next opening reloads (as after an earlier opening).
  static void lastpicture(const std::string &path) { newtracer().filename = path; }

  static void paint() { ui::application.processmessages(); }
};

Tnodes before;  // static: half a megabyte

}  // namespace

TEST_F(TraceDialog, OpensAsDesignedAndRemembersItsSettingsForTheRun) {
  const struct {
    const char *name;
    int min, max, line, page, position;
  } bars[] = {{"dt_threshold", 1, 254, 5, 20, 128},
              {"dt_rescale", 10, 100, 5, 2, 50},
              {"dt_alpha", 0, 133, 5, 10, 68},
              {"dt_turd", 1, 50, 5, 10, 25}};
  ASSERT_TRUE(trace([&](TForm_Tracer &f) {
    EXPECT_EQ(f.caption(), "Trace graphic");
    EXPECT_EQ(f.clientwidth(), 709);
    EXPECT_EQ(f.clientheight(), 529);
    EXPECT_EQ(f.formstyle(), ui::Formstyle::stayontop);
    EXPECT_EQ(f.position(), ui::Position::screencenter);
    for (ui::Button *b :
         {f.dt_previous, f.dt_next, f.IDCancel, f.dt_trace, f.dt_load, f.dt_preview})
      EXPECT_EQ(b->height(), 23) << b->name;
    EXPECT_TRUE(f.dt_trace->isdefault());
    EXPECT_TRUE(f.IDCancel->iscancel());
    EXPECT_EQ(f.dt_scale->items(),
              (std::vector<std::string>{"Uppercase height", "Lowercase height",
                                        "Same scale as last trace", "EM unit height"}));
    EXPECT_EQ(f.dt_scale->itemindex(), 0);
    for (const auto &b : bars) {
      auto *t = f.findas<ui::TrackBar>(b.name);
      ASSERT_NE(t, nullptr) << b.name;
      EXPECT_EQ(t->min(), b.min) << b.name;
      EXPECT_EQ(t->max(), b.max) << b.name;
      EXPECT_EQ(t->linesize(), b.line) << b.name;
      EXPECT_EQ(t->pagesize(), b.page) << b.name;
      EXPECT_EQ(t->position(), b.position) << b.name;
    }
    EXPECT_EQ(f.dt_zoom->text(), "100%");
    EXPECT_EQ(f.dt_nodes->text(), "0");
    EXPECT_TRUE(f.dt_zoom->readonly());
    EXPECT_TRUE(f.dt_preview->enabled());  // Auto preview is off
    EXPECT_EQ(f.dt_tabs->activepageindex(), 0);
    for (ui::PaintBox *p : {f.PaintBox1, f.PaintBox2, f.PaintBox3}) {
      EXPECT_EQ(p->width(), 400);
      EXPECT_EQ(p->height(), 400);
    }
    EXPECT_EQ(newtracer().threshold(), 128);
    // The user's choices, then Cancel.
    f.dt_scale->widgetitemindex(3);
    f.dt_threshold->widgetposition(90);
    f.dt_rescale->widgetposition(100);
    f.dt_alpha->widgetposition(0);
    f.dt_turd->widgetposition(3);
    f.dt_invert->widgetchecked(true);
    f.dt_resample->widgetchecked(true);
    f.dt_shownodes->widgetchecked(true);
    f.dt_autopreview->widgetchecked(true);
    EXPECT_FALSE(f.dt_preview->enabled());
    f.IDCancel->click();
  }));
  EXPECT_TRUE(trace([&](TForm_Tracer &f) {
    EXPECT_EQ(f.dt_scale->itemindex(), 3);
    EXPECT_EQ(f.dt_threshold->position(), 90);
    EXPECT_EQ(f.dt_rescale->position(), 100);
    EXPECT_EQ(f.dt_alpha->position(), 0);
    EXPECT_EQ(f.dt_turd->position(), 3);
    EXPECT_TRUE(f.dt_invert->checked());
    EXPECT_TRUE(f.dt_resample->checked());
    EXPECT_TRUE(f.dt_shownodes->checked());
    EXPECT_TRUE(f.dt_autopreview->checked());
    EXPECT_FALSE(f.dt_preview->enabled());
    Ttracer &t = newtracer();
    EXPECT_EQ(t.threshold(), 90);
    EXPECT_TRUE(t.invert());
    EXPECT_TRUE(t.resample());
    // The input scale of the resolution bar at its ends.
    EXPECT_DOUBLE_EQ(f.GetRescale(), 1.19);
    f.dt_rescale->setposition(10);
    EXPECT_DOUBLE_EQ(f.GetRescale(), 0.29);
    // The parameters reach the engine.
    f.GetParamControls();
    EXPECT_EQ(t.params.alphamax(), 0.0);
    EXPECT_EQ(t.params.turdsize(), 3);
    // The close box keeps the settings as Cancel does.
    f.dt_threshold->widgetposition(200);
  }));
  EXPECT_EQ(tracersettings.threshold, 200);
  EXPECT_EQ(tracersettings.resolution, 10);
}

TEST_F(TraceDialog, TheFileBoxOpensWhereTheLastPictureWasElseInTheFontsFolder) {
  tree.write("fonts/font.ttf", "");
  setfontpath(tree.file("fonts/font.ttf"));
  const std::string first = square("pictures/a.bmp", 40, 40, 10, 10, 20);
  const std::string second = square("more/b.bmp", 40, 40, 10, 10, 20);
  lastpicture("");
  std::vector<std::string> shown;
  auto load = [&shown](TForm_Tracer &f, const std::string &path) {
    choose(path);
    f.dt_load->click();
    shown.push_back(ui::headless::filedialogs().back().initialdir);
  };
  ASSERT_TRUE(trace([&](TForm_Tracer &f) {
    load(f, first);
    load(f, second);
    f.IDCancel->click();
  }));
  // Opened again: the folder of the picture it reloads.
  ASSERT_TRUE(trace([&](TForm_Tracer &f) {
    load(f, first);
    f.IDCancel->click();
  }));
  // That folder gone: the font's.
  std::filesystem::remove_all(tree.file("pictures"));
  ASSERT_TRUE(trace([&](TForm_Tracer &f) {
    load(f, second);
    f.IDCancel->click();
  }));
  EXPECT_EQ(shown, (std::vector<std::string>{tree.file("fonts"), tree.file("pictures"),
                                             tree.file("more"), tree.file("fonts")}));
}

TEST_F(TraceDialog, TheStepButtonsAndTabsMoveThroughThePages) {
  ASSERT_TRUE(trace([](TForm_Tracer &f) {
    const struct {
      std::function<void()> act;
      int page;
    } steps[] = {
        {[&] { f.dt_next->click(); }, 1},
        {[&] { f.dt_next->click(); }, 2},
        {[&] { f.dt_previous->click(); }, 1},
        {[&] { f.dt_previous->click(); }, 0},
        {[&] { f.dt_tabs->widgetactivepage(2); }, 2},
        {[&] { f.dt_tabs->widgetactivepage(0); }, 0},
    };
    for (const auto &s : steps) {
      s.act();
      EXPECT_EQ(f.dt_tabs->activepageindex(), s.page);
      EXPECT_EQ(f.dt_previous->enabled(), s.page != 0) << s.page;
      EXPECT_EQ(f.dt_next->enabled(), s.page != 2) << s.page;
    }
    f.IDCancel->click();
  }));
}

TEST_F(TraceDialog, TheCropViewsMouseCropsPansAndZooms) {
  lastpicture(square("p.bmp", 800, 600, 100, 100, 200));
  ASSERT_TRUE(trace([](TForm_Tracer &f) {
    Ttracer &t = newtracer();
    ASSERT_TRUE(t.haspicture());
    using ui::Mousebutton;
    // A crop: the dragged corner is kept inside the view.
    const struct {
      int x, stored;
    } corners[] = {{450, 398}, {400, 398}, {399, 399}, {200, 200}, {0, 1}, {-5, 1}, {40000, 1}};
    for (auto c : corners) {
      f.MouseDown(Mousebutton::left, ui::ssLeft, 50, 60);
      f.MouseMove(ui::ssLeft, c.x, 20);
      EXPECT_EQ(f.dragrect.right, c.stored) << c.x;
      EXPECT_EQ(f.dragrect.bottom, 20) << c.x;
      f.MouseUp(Mousebutton::left, 0, c.x, 20);
    }
    f.MouseDown(Mousebutton::left, ui::ssLeft, 50, 60);
    f.MouseMove(ui::ssLeft, 399, 20);
    f.dopreview();
    ASSERT_GT(traceresult.ncontours, 0);
    f.MouseUp(Mousebutton::left, 0, 399, 20);
    EXPECT_FALSE(f.dragging);
    ASSERT_TRUE(t.hascrop());
    EXPECT_EQ(t.croprect(), (ui::Rect{50, 20, 399, 60}));
    EXPECT_EQ(traceresult.ncontours, 0) << "the crop dropped the preview";
    // A click without a drag removes the crop.
    f.MouseDown(Mousebutton::left, ui::ssLeft, 120, 120);
    f.MouseUp(Mousebutton::left, 0, 120, 120);
    EXPECT_FALSE(t.hascrop());

    // Panning with the right button (or Ctrl), from a press inside 1..399.
    f.MouseDown(Mousebutton::right, ui::ssRight, 0, 100);
    EXPECT_FALSE(f.panning);
    f.MouseDown(Mousebutton::right, ui::ssRight, 100, 100);
    EXPECT_TRUE(f.panning);
    f.MouseMove(ui::ssRight, 60, 80);
    EXPECT_EQ(t.offsetx(), 40);
    EXPECT_EQ(t.offsety(), 20);
    f.MouseMove(ui::ssRight, 401, 80);  // leaving the view ends the pan
    EXPECT_FALSE(f.panning);
    f.MouseMove(ui::ssRight, 0, 0);
    EXPECT_EQ(t.offsetx(), 40);
    f.MouseDown(Mousebutton::left, ui::ssLeft | ui::ssCtrl, 200, 200);
    EXPECT_TRUE(f.panning);
    EXPECT_FALSE(f.dragging);
    f.MouseMove(ui::ssLeft, 150, 150);  // Ctrl let go: no pan any more
    EXPECT_FALSE(f.panning);
    EXPECT_EQ(t.offsetx(), 40);
    f.MouseDown(Mousebutton::right, ui::ssRight, 200, 200);
    f.MouseMove(ui::ssRight, 300, 300);  // clamped at 0
    EXPECT_EQ(t.offsetx(), 0);
    f.MouseUp(Mousebutton::right, 0, 300, 300);
    EXPECT_FALSE(f.panning);

    // Zoom: the buttons, and the wheel while step 1 shows.
    f.dt_minus->click();
    EXPECT_EQ(f.dt_zoom->text(), "75%");
    f.PaintBox1->mousewheel(0, 120, 10, 10);
    EXPECT_EQ(f.dt_zoom->text(), "94%");
    f.dt_plus->click();
    EXPECT_EQ(f.dt_zoom->text(), "117%");
    f.PaintBox1->mousewheel(0, -120, 10, 10);
    EXPECT_EQ(f.dt_zoom->text(), "88%");
    f.dt_next->click();
    f.WheelUp();
    EXPECT_EQ(f.dt_zoom->text(), "88%");
    f.IDCancel->click();
  }));
}

TEST_F(TraceDialog, EverySettingOfStepsOneAndTwoDropsThePreview) {
  const std::string sq = square("sq.bmp", 100, 80, 20, 20, 40);
  const std::string broken = tree.file("broken.png");
  tree.write("broken.png", "\x89PNG\r\n\x1A\n and then nothing");
  const struct {
    const char *name;
    std::function<void(TForm_Tracer &)> change;
  } cases[] = {
      {"threshold", [](TForm_Tracer &f) { f.dt_threshold->widgetposition(60); }},
      {"resample", [](TForm_Tracer &f) { f.dt_resample->widgetchecked(true); }},
      {"crop",
       [](TForm_Tracer &f) {
         f.MouseDown(ui::Mousebutton::left, ui::ssLeft, 10, 10);
         f.MouseMove(ui::ssLeft, 70, 70);
         f.MouseUp(ui::Mousebutton::left, 0, 70, 70);
       }},
      {"load",
       [&](TForm_Tracer &f) {
         choose(sq);
         f.dt_load->click();
       }},
      {"invert", [](TForm_Tracer &f) { f.dt_invert->widgetchecked(true); }},
  };
  lastpicture(sq);
  ASSERT_TRUE(trace([&](TForm_Tracer &f) {
    f.dopreview();
    EXPECT_EQ(f.dt_nodes->text(), "9");  // 4 corners, their midpoints, the closing repeat
    for (const auto &c : cases) {
      f.dopreview();
      ASSERT_GT(traceresult.ncontours, 0) << c.name;
      c.change(f);
      EXPECT_EQ(traceresult.ncontours, 0) << c.name;
    }
    EXPECT_EQ(newtracer().threshold(), 60);
    EXPECT_TRUE(newtracer().invert());
    EXPECT_TRUE(newtracer().resample());
    // A picture that does not load: said, and the crop view has nothing to show.
    choose(broken);
    ui::headless::queueanswer(idOK);
    f.dt_load->click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "Unable to load graphic.");
    EXPECT_EQ(messages()[0].caption, "Error");
    EXPECT_EQ(messages()[0].flags, mbOK | mbIconWarning);
    EXPECT_FALSE(newtracer().haspicture());
    // A cancelled box says nothing.
    ui::headless::queuefiledialog([](ui::FileDialog &) { return false; });
    f.dt_load->click();
    EXPECT_EQ(messages().size(), 1u);
    f.IDCancel->click();
  }));
}

TEST_F(TraceDialog, PreviewsFollowTheStepThreeControlsAndAutoPreviewRunsOncePerChange) {
  // A disk: corners only at curvature 0, curves at 1.33.
  lastpicture(picture("disk.bmp", 120, 120, [](int x, int y) {
    return (x - 60) * (x - 60) + (y - 60) * (y - 60) < 45 * 45;
  }));
  ASSERT_TRUE(trace([](TForm_Tracer &f) {
    Ttracer &t = newtracer();
    f.dt_tabs->widgetactivepage(2);
    // Auto preview off: moving a bar changes nothing until Preview.
    f.dt_alpha->widgetposition(0);
    paint();
    EXPECT_EQ(traceresult.ncontours, 0);
    f.dt_preview->click();
    const std::string corners = f.dt_nodes->text();
    ASSERT_NE(corners, "0");
    f.dt_alpha->widgetposition(133);
    EXPECT_EQ(f.dt_nodes->text(), corners);
    f.dt_preview->click();
    const std::string curves = f.dt_nodes->text();
    EXPECT_LT(std::stoi(curves), std::stoi(corners));
    // Auto preview on: each move makes a new preview at once.
    f.dt_autopreview->widgetchecked(true);
    f.dt_alpha->widgetposition(0);
    EXPECT_EQ(f.dt_nodes->text(), corners);

    // A result without contours (a crop of the white corner) is made once per change, not at
    // every paint. The job shows whether a new preview was prepared.
    f.MouseDown(ui::Mousebutton::left, ui::ssLeft, 0, 0);
    f.MouseMove(ui::ssLeft, 12, 12);
    f.MouseUp(ui::Mousebutton::left, 0, 12, 12);
    ASSERT_TRUE(t.hascrop());
    EXPECT_EQ(traceresult.ncontours, 0);
    paint();
    EXPECT_TRUE(f.previewmade);
    EXPECT_EQ(traceresult.ncontours, 0);
    t.job.workwidth = -7;
    for (int i = 0; i < 3; ++i) {
      f.PaintBox3->invalidate();
      paint();
    }
    EXPECT_EQ(t.job.workwidth, -7) << "previewed again without a change";
    f.dt_threshold->widgetposition(100);
    paint();
    EXPECT_NE(t.job.workwidth, -7);
    f.MouseDown(ui::Mousebutton::left, ui::ssLeft, 50, 50);
    f.MouseUp(ui::Mousebutton::left, 0, 50, 50);
    paint();
    EXPECT_GT(traceresult.ncontours, 0);
    f.IDCancel->click();
  }));
}

TEST_F(TraceDialog, TheOutputSizeAndTheLastTraceScale) {
  // A 100-pixel square: traced with corners only, so its box is its contour's.
  lastpicture(square("sq.bmp", 200, 200, 50, 50, 100));
  const struct {
    const char *name;
    int index;
    std::int16_t xheight, capsheight;
    int height;        // of the traced contours, font units
    double lastscale;  // font units a picture pixel afterwards; 0: as it was
  } cases[] = {
      {"same scale before any: a unit a pixel", 2, 500, 700, 100, 0},
      {"caps height", 0, 500, 700, 700, 7.0},
      {"same scale as that", 2, 500, 700, 700, 0},
      {"x height", 1, 500, 700, 500, 5.0},
      {"a negative x height: em", 1, -20, 700, 1000, 10.0},
      {"em", 3, 500, 700, 1000, 10.0},
      {"no x height: em", 1, 0, 700, 1000, 10.0},
      {"nothing chosen: caps height", -1, 500, 700, 700, 7.0},
      // The work bitmap is 138 high (0.69 x 200), the square 68 of it: not scaled at all.
      {"caps at the work height", 0, 500, 138, 68, 0.69},
      {"same scale as that", 2, 500, 138, 68, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    fontInfo.sxHeight = c.xheight;
    fontInfo.sCapHeight = c.capsheight;
    const double lastbefore = lasttracescale;
    const int first = outline.ncontours + 1;
    ASSERT_TRUE(trace([&](TForm_Tracer &f) {
      f.dt_alpha->setposition(0);
      f.dt_scale->setitemindex(c.index);
      f.dt_trace->click();
    }));
    ASSERT_EQ(int(outline.ncontours), first) << "one contour added";
    const Trect b = boxof(first, first);
    EXPECT_NEAR(b.ymax - b.ymin, c.height, 1);
    EXPECT_NEAR(b.xmax - b.xmin, c.height, 1);
    if (c.lastscale == 0)
      EXPECT_EQ(lasttracescale, lastbefore);
    else
      EXPECT_NEAR(lasttracescale, c.lastscale,
                  c.lastscale * 0.03);  // the square's 100 px, resampled
  }
}

TEST_F(TraceDialog, TooManyNodesKeepsTheDialogOpenAndAddsNothing) {
  // 1,600 dots: more contours than a trace may have.
  const std::string dots =
      picture("dots.bmp", 320, 320, [](int x, int y) { return x % 8 < 4 && y % 8 < 4; });
  const std::string sq = square("sq.bmp", 100, 100, 30, 30, 40);
  lastpicture(dots);
  copynodes(before, outline);
  ui::headless::queueanswer(idOK);
  ASSERT_TRUE(trace([&](TForm_Tracer &f) {
    f.dt_turd->setposition(1);
    f.dt_rescale->setposition(100);
    f.dopreview();
    EXPECT_GT(std::stoi(f.dt_nodes->text()), 1500);
    EXPECT_EQ(f.dt_nodes->textcolour(), ui::rgbcolour(255, 0, 0));
    f.dt_trace->click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "Trace contains too many nodes.");
    EXPECT_EQ(messages()[0].caption, "Error");
    EXPECT_EQ(messages()[0].flags, mbOK | mbIconWarning);
    EXPECT_TRUE(f.inmodal()) << "the dialog stays open";
    EXPECT_EQ(f.dt_turd->position(), 1);
    // A small picture fits, and the count is black again.
    choose(sq);
    f.dt_load->click();
    f.dopreview();
    EXPECT_EQ(f.dt_nodes->textcolour(), ui::rgbcolour(0, 0, 0));
    f.IDCancel->click();
  }));
  EXPECT_EQ(outlinetext(outline), outlinetext(before));

  // A trace the glyph has no room for: the edit buffer already holds 995 contours.
  lastpicture(
      picture("row.bmp", 200, 30, [](int x, int y) { return x % 20 < 10 && y > 10 && y < 20; }));
  for (int c = 0; c < 994; ++c)
    for (int k = 0; k < 3; ++k)
      addpoint(outline, outline.ncontours + (k ? 0 : 1), k * 10, c, {}, {});
  copynodes(before, outline);
  ui::headless::queueanswer(idOK);
  ASSERT_TRUE(trace([&](TForm_Tracer &f) {
    f.dt_trace->click();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text, "Trace contains too many nodes.");
    EXPECT_TRUE(f.inmodal());
    f.IDCancel->click();
  }));
  EXPECT_EQ(outlinetext(outline), outlinetext(before));
}

TEST_F(TraceDialog, NoTraceLeavesTheGlyphAndItsHistoryAlone) {
  // The hexagon selected (so the clean-up would merge its near points), an undo and a redo step.
  outline.modified = false;
  beginedit();
  outline.pt[outline.cstart[1] + 3].x = 310;
  beginedit();
  undoedit();
  for (int i = outline.cstart[1]; i < outline.cstart[1] + outline.ccount[1]; ++i)
    outline.pflag[i] |= pfselected | pfctrlselected;
  nselected = outline.ccount[1];
  copynodes(before, outline);
  const int undos = undocount(), redos = redocount();
  ASSERT_EQ(undos, 1);
  ASSERT_EQ(redos, 1);
  const std::string sq = square("sq.bmp", 100, 100, 30, 30, 40);
  const std::string white = picture("white.bmp", 50, 50, [](int, int) { return false; });
  const struct {
    const char *name;
    Script script;
  } cases[] = {
      {"Cancel after a preview",
       [&](TForm_Tracer &f) {
         choose(sq);
         f.dt_load->click();
         f.dopreview();
         f.IDCancel->click();
       }},
      {"the close box", [&](TForm_Tracer &) {}},
      {"Trace without a picture",
       [&](TForm_Tracer &f) {
         newtracer().freebitmaps();
         newtracer().filename.clear();
         f.dt_trace->click();
         EXPECT_FALSE(f.inmodal());
       }},
      {"Trace of a white picture",
       [&](TForm_Tracer &f) {
         choose(white);
         f.dt_load->click();
         f.dt_trace->click();
         EXPECT_FALSE(f.inmodal());
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(trace(c.script));
    EXPECT_EQ(outlinetext(outline), outlinetext(before));
    EXPECT_EQ(undocount(), undos);
    EXPECT_EQ(redocount(), redos);
    EXPECT_FALSE(pendingundo);
  }
  EXPECT_TRUE(messages().empty());
}

TEST_F(TraceDialog, ATraceIsOneUndoStepWithTheCleanUpAndEndsTheComposite) {
  // The composite glyph: the hexagon moved 40 right, as one component.
  commitglyph(curglyph);
  curglyph = 3;
  selectglyph(3);
  clearundo();
  ASSERT_EQ(outline.ncomponents, 1);
  ASSERT_EQ(outline.ncontours, 1);
  ASSERT_FALSE(outline.pscurves);
  for (int i = outline.cstart[1]; i < outline.cstart[1] + outline.ccount[1]; ++i)
    outline.pflag[i] |= pfselected;
  nselected = outline.ccount[1];
  const int hexpoints = outline.ccount[1];
  copynodes(before, outline);
  curtool = toolline;

  // A ring, chosen through the picture box; Next, Next, Trace from the tool bar's button.
  const std::string ring = picture("ring.bmp", 160, 160, [](int x, int y) {
    const int d = (x - 80) * (x - 80) + (y - 80) * (y - 80);
    return d < 60 * 60 && d >= 30 * 30;
  });
  bool ran = false;
  ui::headless::queuemodal([&](ui::Form &form) {
    ran = true;
    auto &f = static_cast<TForm_Tracer &>(form);
    choose(ring);
    f.dt_load->click();
    f.dt_next->click();
    f.dt_next->click();
    f.dt_trace->click();
  });
  hwindow->findas<ui::ToolButton>("ButtonTrace")->click();
  ASSERT_TRUE(ran);
  EXPECT_EQ(ui::headless::filedialogs().back().filterentries()[0].description,
            "Graphic (*.bmp;*.png;*.jpg;*.jpeg;*.gif)");

  ASSERT_EQ(outline.ncontours, 3);
  EXPECT_EQ(outline.ncomponents, 0);
  EXPECT_EQ(outline.cword[1], 0);
  EXPECT_TRUE(outline.pscurves);
  EXPECT_TRUE(outline.modified);
  EXPECT_EQ(outline.ccount[1], hexpoints - 1) << "the near points merged";
  // The ring at the caps height: two contours of opposite direction, with curves.
  const Trect b = boxof(2, 3);
  EXPECT_NEAR(b.ymax - b.ymin, 700, 1);
  EXPECT_LT(contourarea2(outline, 2) * contourarea2(outline, 3), 0);
  bool handles = false;
  for (int i = outline.cstart[2]; i < outline.cstart[2] + outline.ccount[2]; ++i)
    handles = handles || outline.pt2[i].x || outline.pt2[i].y;
  EXPECT_TRUE(handles);
  EXPECT_EQ(curtool, toolselect);
  EXPECT_EQ(dragmode, dmidle);
  EXPECT_EQ(undocount(), 1);

  // One step back to the composite as it was.
  item("hmUndo_1199")->click();
  EXPECT_EQ(outlinetext(outline), outlinetext(before));

  // The next opening shows the same picture, uncropped, with the settings of this one.
  ASSERT_TRUE(trace([&](TForm_Tracer &f) {
    EXPECT_TRUE(newtracer().haspicture());
    EXPECT_EQ(newtracer().filename, ring);
    EXPECT_FALSE(newtracer().hascrop());
    EXPECT_EQ(traceresult.ncontours, 0);
    f.IDCancel->click();
  }));
}
