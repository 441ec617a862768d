// The menu tree, the tool bar and the menu-state rules; the status bar's glyph panel, read-out
// and tool name; the caption; the bracket of long operations. Headless.
#include <gtest/gtest.h>

#include <set>

#include "editor/background.h"
#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/nodekinds.h"
#include "editor/paint.h"
#include "editor/tools.h"
#include "editor/toolstate.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "glyphfixture.h"
#include "mainwindowfixture.h"
#include "model/names.h"
#include "model/outline.h"
#include "model/outlinebuild.h"
#include "platform/ui/controls.h"
#include "shell/cmapwnd.h"
#include "shell/editcommands.h"
#include "shell/kernwnd.h"
#include "shell/menustates.h"
#include "shell/settings.h"
#include "shell/toolbox.h"
#include "shell/vornmain.h"

namespace {

// Fixture that adds a three-glyph font builder and two readers of the `menustate` model table. The
// tests check the controls separately, through `item()` or `hwindow->menuitems`, because the model
// and the widgets are two copies that must agree.
class Menus : public MainWindowFixture {
 protected:
  // A font of three glyphs: glyph ID 0 a square, 1 a composite of it, 2 a cubic square.
  void openthree() {
    // The glyphs are stored after `startfont` and before `openfont`, so the opened font already
    // holds all three. The tests select them by number, one above the ID: number 1 is ID 0.
    startfont(3);
    storesimpleglyph(0, {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}});
    // A composite whose one component is glyph ID 0.
    storecompositeglyph(1, {{0}});
    // The trailing `true` stores the cubic version of the square; a later test asserts
    // `outline.pscurves` once glyph number 3 is selected.
    storesimpleglyph(2, {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}}, true);
    openfont();
  }
  bool enabled(int id) { return menustate[id].enabled; }
  bool checked(int id) { return menustate[id].checked; }
};

}  // namespace

TEST_F(Menus, TreeHasEveryItemOnceWithItsCaptionAndShortcut) {
  std::set<int> seen;
  // Entries with a negative `id` are skipped. Each remaining entry must have a unique id, a
  // control found by its name, and a shortcut and caption that match the model.
  for (int i = 0; i < menutreesize; ++i) {
    const Tmenuentry &e = menutree[i];
    if (e.id < 0) continue;
    // `insert(...).second` is false for an id already seen, so a duplicate fails and names its
    // entry.
    EXPECT_TRUE(seen.insert(e.id).second) << e.name;
    ui::MenuItem *m = item(e.name);
    ASSERT_NE(m, nullptr) << e.name;
    // The control found by name must be the very object stored under its id, not merely one with
    // the same caption.
    EXPECT_EQ(m, hwindow->menuitems[e.id]);
    EXPECT_EQ(m->shortcut(), e.shortcut) << e.name;
    EXPECT_EQ(m->caption(), menustate[e.id].caption) << e.name;
  }
  // The number of distinct ids equals the constant `piProperties`, so the pop-up's ids are not
  // part of the tree.
  EXPECT_EQ(int(seen.size()), piProperties);  // every main-menu id, none of the pop-up's
  // Headings in order, and the separators of the File menu.
  std::vector<std::string> headings;
  for (ui::MenuItem *h : hwindow->headings) headings.push_back(h->caption());
  EXPECT_EQ(headings, (std::vector<std::string>{"File", "Edit", "View", "Font", "Glyph", "Contour",
                                                "Point", "Global", "Help"}));
  std::vector<std::string> file;
  // Separators are children too and read back with the caption "-".
  for (ui::Control *c : hwindow->hmFile->children()) file.push_back(c->caption());
  EXPECT_EQ(file, (std::vector<std::string>{"New…", "Open (.ttf .otf)", "-", "Save as (.ttf .otf)",
                                            "Close", "-", "Save (.gfs) data…", "Open (.gfs) data",
                                            "-", "Exit"}));
  // A few shortcuts with two modifiers, a key of its own and a digit.
  EXPECT_EQ(item("hmSaveas_1002")->shortcut(), (ui::Shortcut{'S', ui::ssCtrl | ui::ssShift}));
  // A shortcut can be a virtual key combined with two modifiers.
  EXPECT_EQ(item("hmClearglyph_2503")->shortcut(),
            (ui::Shortcut{ui::VK_DELETE, ui::ssCtrl | ui::ssShift}));
  EXPECT_EQ(item("hmSymmetric_3503")->shortcut(), (ui::Shortcut{'0', 0}));
  // The Background image submenu holds its three items.
  ASSERT_EQ(item("hmBackground_1508")->children().size(), 3u);
  EXPECT_EQ(item("hmAbout_4501")->caption(), "About Vorn light…");
}

TEST_F(Menus, ToolBarButtonsInOrderWithHints) {
  ui::ToolBar *bar = hwindow->hToolBar;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->height(), 38);
  std::vector<std::string> hints;
  // The running position starts at 4. Each visible button must sit where the widths of the visible
  // buttons before it end, so a hidden button takes no room. `ButtonDecompose` is the only one
  // allowed to be hidden.
  int x = 4;
  for (ui::Control *c : bar->children()) {
    auto *b = dynamic_cast<ui::ToolButton *>(c);
    ASSERT_NE(b, nullptr);
    if (!b->visible()) {
      EXPECT_EQ(b->name, "ButtonDecompose");
      continue;
    }
    EXPECT_EQ(b->left(), x);
    x += b->width();
    // Separators have no hint, so 19 hints means 19 visible buttons that are not separators.
    if (!b->isseparator()) hints.push_back(b->hint());
  }
  EXPECT_EQ(hints.front(), "Save font (.otf, .ttf)");
  EXPECT_EQ(hints.size(), 19u);
  EXPECT_EQ(hints[12], "Centre glyph view");
  auto *find = bar->findas<ui::ToolButton>("ButtonFind");
  ASSERT_NE(find, nullptr);
  // The icon path is built under the data folder, which the fixture places inside the temporary
  // tree.
  EXPECT_EQ(find->imagefile(), tree.path() + "/opt/rudorodev/icons/toolbar08.png");
}

TEST_F(Menus, WithoutAFont) {
  // Activation is what recomputes the menu states here; no font is open.
  hwindow->widgetactivated();
  for (int id : {miNew, miOpen, miAddglyps, miPref, miAbout, miEditaction, miShortcuts, miExit,
                 miTools, miMapping, miManual})
    EXPECT_TRUE(enabled(id)) << menuentry(id).name;
  for (int id : {miSaveas, miClose, miUndo, miPaste, miKern, miNodes, miTTpoints, miDecomp,
                 miNewglyph, miReverse, miProperties, miRun, miTopostscript, miBackground})
    EXPECT_FALSE(enabled(id)) << menuentry(id).name;
  EXPECT_EQ(menustate[miAddglyps].caption, "Open (.gfs) data");
  EXPECT_EQ(item("hmAddglyps_1005")->caption(), "Open (.gfs) data");
  EXPECT_FALSE(item("hmClose_1003")->enabled());
  // With no font the glyph panel shows a single space, not an empty string.
  EXPECT_EQ(paneltext(1), " ");
  EXPECT_EQ(hwindow->caption(), "Vorn light 3.2");
}

TEST_F(Menus, FontOpenCaptionAndGlyphPanel) {
  startfont(3);
  storesimpleglyph(0, {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}});
  // The caption takes the name stored at index 4 of the default language's names and appends it
  // after "  -  ".
  languages.names[langdefault].name[4] = u"Test Sans Bold";
  openfont();
  EXPECT_EQ(hwindow->caption(), "Vorn light 3.2  -  Test Sans Bold");
  // Once a font is open, the same item changes its caption from "Open" to "Add".
  EXPECT_EQ(menustate[miAddglyps].caption, "Add (.gfs) data");
  EXPECT_TRUE(item("hmClose_1003")->enabled());
  // Decompose is off because glyph ID 0 is a simple outline.
  EXPECT_FALSE(enabled(miDecomp));
  EXPECT_EQ(paneltext(1), "Glyph #: 0    TT");
}

// Each case selects a glyph number and expects its ID in the panel. For example, number 2 shows
// "Glyph #: 1", marked as a composite. TT and PS follow the curve kind, and an undecoded buffer
// gives " ." instead.
TEST_F(Menus, GlyphPanelKinds) {
  openthree();
  struct Case {
    int glyph;
    bool decoded;
    const char *text;
  } cases[] = {
      {1, true, "Glyph #: 0    TT"},
      {2, true, "Glyph #: 1  (composite)"},
      {3, true, "Glyph #: 2    PS"},
      {1, false, "Glyph #: 0 ."},
  };
  for (const Case &c : cases) {
    selectglyph(c.glyph);
    // `decoded` is set after `selectglyph`, so the case's value is the one `glyphstatustext`
    // reads.
    glyphbuf.decoded = c.decoded;
    EXPECT_EQ(glyphstatustext(c.glyph), c.text);
  }
  // A composite that also has cubic curves still reads as a composite.
  selectglyph(2);
  // A composite is reported as a composite even when its outline is flagged as having cubic
  // curves.
  outline.pscurves = true;
  EXPECT_EQ(glyphstatustext(2), "Glyph #: 1  (composite)");
  setfontopen(false);
  EXPECT_EQ(glyphstatustext(2), " ");
}

// The columns are the expected enabled states of the properties, delete, point-kind,
// select-contour, move and reverse items. On a simple glyph, a selection without a current point
// enables delete, move and reverse but not properties or kinds. A composite never enables
// properties, kinds or reverse.
TEST_F(Menus, PointAndContourItems) {
  openthree();
  struct Case {
    const char *what;
    int glyph;
    bool current, selected;
    bool props, del, kinds, selcontour, move, reverse;
  } cases[] = {
      {"nothing", 1, false, false, false, false, false, false, false, false},
      {"current point", 1, true, false, true, true, true, true, true, false},
      {"selection only", 1, false, true, false, true, false, false, true, true},
      {"both", 1, true, true, true, true, true, true, true, true},
      {"composite, current", 2, true, false, false, false, false, true, true, false},
      {"composite, selection", 2, false, true, false, true, false, false, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    selectglyph(c.glyph);
    // "Current" means contour 1, point 2; "selected" means three selected points.
    curcontour = c.current ? 1 : 0;
    curpoint = c.current ? 2 : 0;
    nselected = c.selected ? 3 : 0;
    updatepointmenus();
    EXPECT_EQ(enabled(miProperties), c.props);
    // Each pop-up item follows its main-menu counterpart.
    EXPECT_EQ(enabled(piProperties), c.props);
    EXPECT_EQ(enabled(miDelete), c.del);
    EXPECT_EQ(enabled(piDelete), c.del);
    EXPECT_EQ(enabled(miUnlinked), c.kinds);
    EXPECT_EQ(enabled(piSymmetric), c.kinds);
    EXPECT_EQ(enabled(miSelectcontour), c.selcontour);
    EXPECT_EQ(enabled(miMove), c.move);
    EXPECT_EQ(enabled(piMove), c.move);
    EXPECT_EQ(enabled(miReverse), c.reverse);
    EXPECT_EQ(enabled(miHflip), c.reverse);
    // Delete contour depends on the selection alone, on composites too.
    EXPECT_EQ(enabled(miDeletecontour), c.selected);
    // The control mirrors the model.
    EXPECT_EQ(item("hmMove_3505")->enabled(), c.move);
  }
}

TEST_F(Menus, PointKindCheckAndCaptions) {
  openthree();
  selectglyph(1);
  curcontour = 1;
  curpoint = 2;
  // The flag slot the cases write for the current point, contour 1 point 2.
  const int slot = 2;
  struct Case {
    int mode;
    std::uint8_t flag;
    std::uint8_t isnode;
    int checkedid;
  } cases[] = {
      {1, pfnode, 1, miUnlinked},
      {1, pfnode | pfsmooth, 1, miSmooth},
      {1, 0, 1, miSymmetric},
      {2, pfnode, 1, miUnlinked},
      {2, pfnode, 0, miSmooth},
  };
  for (const Case &c : cases) {
    setpointmode(c.mode);
    // The current point is set again after each `setpointmode`, before the refresh reads it.
    curcontour = 1;
    curpoint = 2;
    outline.pflag[slot] = c.flag;
    curisnode = c.isnode;
    updatepointmenus();
    for (int id : {miUnlinked, miSmooth, miSymmetric})
      EXPECT_EQ(checked(id), id == c.checkedid) << c.mode << " " << int(c.flag);
    // This maps a main-menu kind id to its pop-up id by offset. It relies on the three kind ids
    // lying in the same order in both ranges, for example `miSmooth` to `piSmooth`.
    EXPECT_EQ(checked(c.checkedid - miUnlinked + piUnlinked), true);
  }
  setpointmode(2);
  EXPECT_EQ(menustate[miUnlinked].caption, "On curve");
  EXPECT_EQ(menustate[piSmooth].caption, "Off curve");
  EXPECT_FALSE(menustate[miSymmetric].visible);
  EXPECT_FALSE(item("hmSymmetric_3503")->visible());
  EXPECT_EQ(toolhints[toolon], "On curve");
  EXPECT_TRUE(checked(miTTpoints));
  EXPECT_EQ(nselected, 0);
  setpointmode(1);
  EXPECT_EQ(item("hmUnlinked_3501")->caption(), "Unlinked corner curve");
  EXPECT_TRUE(menustate[piSymmetric].visible);
  EXPECT_EQ(toolhints[toolon], "Straight corner");
  EXPECT_TRUE(checked(miNodes));
  EXPECT_FALSE(checked(miTTpoints));
  // Without a font the point mode stays.
  setfontopen(false);
  setpointmode(2);
  EXPECT_EQ(pointmode, 1);
}

TEST_F(Menus, EndPointCannotBeMadeSmoothInThePopUp) {
  openthree();
  setpointmode(1);
  selectglyph(1);
  curcontour = 1;
  // Point 1 of the contour, made a smooth node. The pop-up refuses Smooth for it while the main
  // menu still offers it; point 2 with the same flags gets Smooth back.
  curpoint = 1;
  curisnode = 1;
  outline.pflag[1] = pfnode | pfsmooth;
  updatepointmenus();
  EXPECT_FALSE(enabled(piSmooth));
  EXPECT_TRUE(enabled(miSmooth));
  curpoint = 2;
  outline.pflag[2] = pfnode | pfsmooth;
  updatepointmenus();
  EXPECT_TRUE(enabled(piSmooth));
}

TEST_F(Menus, CubicGlyphSwitchesToNodesAndKeepsItsSelection) {
  openthree();
  selectglyph(3);
  ASSERT_TRUE(outline.pscurves);
  // Forcing TT-point mode on a cubic glyph, which the first refresh must undo.
  pointmode = 2;  // as after Ctrl+T
  nselected = 2;
  updateglyphmenus();
  EXPECT_EQ(pointmode, 1);
  EXPECT_TRUE(checked(miNodes));
  EXPECT_FALSE(checked(miTTpoints));
  EXPECT_FALSE(enabled(miTTpoints));
  EXPECT_FALSE(enabled(miTopostscript));
  EXPECT_EQ(nselected, 0);  // the mode switched
  // Later refreshes of the same glyph leave a new selection alone.
  nselected = 4;
  updateglyphmenus();
  updateglyphmenus();
  EXPECT_EQ(nselected, 4);
  // A quadratic glyph: TT points and "to PostScript curves" come back.
  selectglyph(1);
  updateglyphmenus();
  EXPECT_TRUE(enabled(miTTpoints));
  EXPECT_TRUE(enabled(miTopostscript));
}

TEST_F(Menus, BackgroundItemsFollowThePicture) {
  openthree();
  tbmp.loaded = true;
  tbmp.shown = false;
  // Reposition mode is requested while the picture is hidden; the refresh disables the item and
  // clears the flag.
  tbmp.reposition = true;
  updateglyphmenus();
  EXPECT_TRUE(enabled(miBgshow));
  EXPECT_FALSE(enabled(miBgreposition));
  EXPECT_FALSE(tbmp.reposition);  // not shown: no reposition mode
  tbmp.shown = true;
  // In kerning mode even a loaded, shown picture has Insert and Show disabled.
  kernmode = 1;
  updateglyphmenus();
  EXPECT_FALSE(enabled(miBginsert));
  EXPECT_FALSE(enabled(miBgshow));
  // `kernmode` is shared global state read by the menu refreshes, so it is switched back off.
  kernmode = 0;
}

TEST_F(Menus, UndoRedoAndClipboardItems) {
  openthree();
  updateundomenus();
  EXPECT_FALSE(enabled(miUndo));
  EXPECT_FALSE(enabled(miPaste));
  // One edit gives one undo step and nothing to redo. Clipboard contents of kind `clipcontours`
  // enable Paste, Paste metrics and Clear clipboard.
  beginedit();
  clipkind = clipcontours;
  updateundomenus();
  EXPECT_TRUE(enabled(miUndo));
  EXPECT_FALSE(enabled(miRedo));
  EXPECT_TRUE(enabled(miPaste));
  EXPECT_TRUE(enabled(miClearclipboard));
  EXPECT_TRUE(item("hmPastemetrics_1204")->enabled());
}

TEST_F(Menus, ActivatingTheWindowKeepsTheUndoClipboardAndPointStates) {
  openthree();  // glyph number 1: the quadratic square
  const int items[] = {miUndo, miRedo, miPaste, miPastemetrics, miClearclipboard, miProperties,
                       miUnlinked, miMove, miReverse, miDeletecontour};
  // Two passes: first with everything empty, expecting all listed items off, then with everything
  // filled, expecting all of them on.
  for (bool filled : {false, true}) {
    clearundo();
    clipkind = clipempty;
    curcontour = curpoint = 0;
    nselected = 0;
    clearselection(outline);
    if (filled) {
      // Two edits with one undone leave one undo and one redo, so both items qualify.
      beginedit();
      beginedit();
      undoedit();
      clipkind = clipcontours;
      curcontour = 1;
      curpoint = 2;
      // `selectcontour` returns how many points it selected, and that count becomes `nselected`.
      nselected = std::uint16_t(selectcontour(outline, 1));
    }
    // A deactivate–activate round must recompute the same states from the model and push them into
    // the controls.
    hwindow->widgetdeactivated();
    hwindow->widgetactivated();
    for (int id : items) {
      EXPECT_EQ(enabled(id), filled) << id;
      EXPECT_EQ(hwindow->menuitems[id]->enabled(), filled) << id;
    }
  }
}

TEST_F(Menus, PointKindItemsActOnTheCurrentNode) {
  openthree();
  selectglyph(3);  // the cubic square
  setpointmode(1);
  curcontour = 1;
  curpoint = 2;
  updatepointmenus();
  // The flag index of contour 1 point 2, which each click below changes.
  const int i = pointindex(outline, 1, 2);
  struct Step {
    const char *item;
    int checks;  // the kind item checked afterwards
    bool node, smooth;
  } steps[] = {
      {"hmSmooth_3502", miSmooth, true, true},
      {"hmSymmetric_3503", miSymmetric, false, true},  // the smooth mark stays
      {"hmUnlinked_3501", miUnlinked, true, false},
  };
  int n = 0;
  for (const Step &s : steps) {
    item(s.item)->click();
    EXPECT_EQ((outline.pflag[i] & pfnode) != 0, s.node) << s.item;
    EXPECT_EQ((outline.pflag[i] & pfsmooth) != 0, s.smooth) << s.item;
    EXPECT_TRUE(checked(s.checks)) << s.item;
    EXPECT_EQ(undocount(), ++n) << s.item;
    EXPECT_TRUE(enabled(miUndo)) << s.item;
  }
  // The symmetric step gave the corner handles, equal and opposite.
  EXPECT_EQ(outline.pt2[i].x, -outline.pt3[i].x);
  EXPECT_EQ(outline.pt2[i].y, -outline.pt3[i].y);
  EXPECT_TRUE(outline.pt2[i].x != 0 || outline.pt2[i].y != 0);
}

TEST_F(Menus, DecomposeNeedsComponents) {
  openthree();
  selectglyph(2);
  // `enablemenus` enables Decompose for the composite, number 2, and not for the simple square,
  // number 1.
  enablemenus();
  EXPECT_TRUE(enabled(miDecomp));
  selectglyph(1);
  enablemenus();
  EXPECT_FALSE(enabled(miDecomp));
}

TEST_F(Menus, ReadOutFollowsADragAndKeepsWhereItEnded) {
  // At zoom 1 the mouse point (120, 385) reads as y = 500 − 385 = 115.
  openthree();  // glyph number 1: the square (0,0)-(100,100), advance 600
  curtool = toolselect;
  zoom = 1;
  vieworiginx = 0;
  viewx = 0;
  vieworiginy = 500;
  viewy = 0;  // font (x, y) at pixel (x, 500 - y)
  using ui::Mousebutton;
  // A node from (100, 100) to (140, 130).
  hPanelMouseDown(Mousebutton::left, ui::ssLeft, 100, 400);
  hPanelMouseMove(ui::ssLeft, 120, 385);
  EXPECT_EQ(paneltext(2), "x=120  y=115");
  hPanelMouseMove(ui::ssLeft, 140, 370);
  hPanelMouseUp(Mousebutton::left, 0, 140, 370);
  EXPECT_EQ(paneltext(2), "x=140  y=130");
  // The origin line, taken by its handle at the top, to x = 30 and then -20.
  hPanelMouseDown(Mousebutton::left, ui::ssLeft, 0, 2);
  hPanelMouseMove(ui::ssLeft, 30, 2);
  // The origin moved to x = 30 gives AW = 600 − 30 = 570 and LSB = 0 − 30 = −30. At −20 the same
  // sums give 620 and 20.
  EXPECT_EQ(paneltext(2), "p1 @ x=30    AW=570  LSB=-30");
  hPanelMouseMove(ui::ssLeft, -20, 2);
  hPanelMouseUp(Mousebutton::left, 0, -20, 2);
  EXPECT_EQ(paneltext(2), "p1 @ x=-20    AW=620  LSB=20");
  // The advance line likewise.
  hPanelMouseDown(Mousebutton::left, ui::ssLeft, 600, 2);
  hPanelMouseMove(ui::ssLeft, 650, 2);
  hPanelMouseUp(Mousebutton::left, 0, 650, 2);
  // The advance is measured from the moved origin: 650 − (−20) = 670. RSB = 650 − 140 uses the
  // node's new position from the first drag, so the earlier edits persist.
  EXPECT_EQ(paneltext(2), "p2 @ x=650    AW=670  RSB=510");
}

TEST_F(Menus, ReadOut) {
  openthree();
  selectglyph(1);
  struct Case {
    const char *what;
    std::int16_t dragmode;
    int tool;
    std::uint16_t shift;
    std::int16_t x, y;
    bool line;
    const char *text;
  } cases[] = {
      {"ruler", toolruler, toolruler, 0, 40, 20, false,
       "(100,100) to (40,20)  dx=60  dy=80  r=100"},
      {"ruler, not measuring", 0, toolruler, 0, 7, -3, false, "x=7  y=-3"},
      {"point tool with line", 0, toolcorner, 0, 5, 6, true, "x=5  y=6 [line]"},
      {"scale, halves to even", toolstretch, toolstretch, 0, 0, 0, false,
       "x=2%  y=4%   SHIFT=Lock"},
      {"scale with Shift", toolstretch, toolstretch, 1, 0, 0, false, "x=2%  y=4%"},
      {"skew", toolskew, toolskew, 0, 0, 0, false, "x-angle =-2  y-angle =0   SHIFT=Lock"},
      {"rotate", toolrotate, toolrotate, 0, 0, 0, false, "angle=12   SHIFT=Snap"},
      {"stroke", toolstroke, toolstroke, 0, 0, 0, false, "stroke=40"},
      {"rectangle", toolrectangle, toolrectangle, 1, 25, 11, false, "w=50  h=22"},
      {"origin line", dmorigin, toolselect, 0, 0, 0, false, "p1 @ x=0    AW=600  LSB=0"},
      {"advance line", dmadvance, toolselect, 0, 0, 0, false, "p2 @ x=600    AW=600  RSB=500"},
      {"idle select", 0, toolselect, 0, 1, 1, false, " "},
  };
  downpos = TPoint{100, 100};
  readoutvalues = Treadoutvalues{2.5, 3.5, -2.5, 0.4, 11.5, 40.2};
  zoom = 0.5;
  for (const Case &c : cases) {
    dragmode = c.dragmode;
    curtool = c.tool;
    shiftheld = c.shift;
    EXPECT_EQ(readouttext(c.x, c.y, c.line), c.text) << c.what;
  }
  // The current point while dragging it, and a handle end.
  curtool = toolselect;
  curcontour = 1;
  curpoint = 2;
  curisnode = 1;
  dragmode = dmmovepoint;
  // While the current point is dragged, the readout shows the point itself, (0, 100).
  EXPECT_EQ(readouttext(0, 0, false), "x=0  y=100");
  // The handle end is the point plus its `pt3` offset: (0 − 10, 100 + 5).
  outline.pt3[2] = TPoint{-10, 5};
  dragmode = dminhandle;
  EXPECT_EQ(readouttext(0, 0, false), "x=-10  y=105");
  // Kerning mode and the threshold read-out come last.
  dragmode = 0;
  // In kerning mode the kerning readout comes before the usual ones.
  kernmode = 1;
  EXPECT_EQ(readouttext(0, 0, false), "No kerning pairs");
  Tkernpair pair{1, 7, -40};
  addkernpair(pair);
  kernstate.firstpair = kernstate.lastpair = 1;
  kernglyphs = Tkernglyphs{7, -40};
  EXPECT_EQ(readouttext(0, 0, false), "Kern with glyph #7 = -40");
  // A partner of 0 shows a blank readout.
  kernglyphs.partner = 0;  // a deleted pair leaves no partner shown
  EXPECT_EQ(readouttext(0, 0, false), " ");
  kernmode = 0;
  tbmp.loaded = tbmp.shown = tbmp.reposition = true;
  tbmp.threshold = 130;
  EXPECT_EQ(readouttext(0, 0, false), "Grey threshold: 130 (< and > to adjust)");
  showreadout(0, 0, false);
  // While repositioning, `clearreadout` leaves the threshold text in place; once reposition is
  // off, it blanks the panel.
  clearreadout();  // the threshold read-out stays
  EXPECT_EQ(paneltext(2), "Grey threshold: 130 (< and > to adjust)");
  tbmp.reposition = false;
  clearreadout();
  EXPECT_EQ(paneltext(2), " ");
  statusmessage("Saving . . .");
  // A status message is shown with a trailing space.
  EXPECT_EQ(paneltext(2), "Saving . . . ");
}

TEST_F(Menus, ToolNameAndHoverFlag) {
  curtool = toolellipse;
  hovering = true;
  // Showing the tool name also clears `hovering`; tool 0 leaves the panel empty.
  showtoolname();
  EXPECT_EQ(paneltext(3), "Ellipse");
  EXPECT_FALSE(hovering);
  curtool = 0;
  showtoolname();
  EXPECT_EQ(paneltext(3), "");
}

TEST_F(Menus, LongOperationBracket) {
  openthree();
  showtools = 1;
  showmap = 1;
  htoolbox->show();
  hcmapwnd->show();
  // Hiding brackets a long operation: all three floating windows go, and file and glyph commands
  // such as New, Save as and Decompose are disabled.
  hidetoolwindows();
  EXPECT_FALSE(htoolbox->visible());
  EXPECT_FALSE(hcmapwnd->visible());
  EXPECT_FALSE(hkern->visible());
  for (int id : {miNew, miOpen, miAbout, miSaveas, miNewglyph, miDecomp})
    EXPECT_FALSE(enabled(id)) << menuentry(id).name;
  // Showing again brings back the windows that `showtools` and `showmap` ask for and re-enables
  // the commands.
  showtoolwindows();
  EXPECT_TRUE(htoolbox->visible());
  EXPECT_TRUE(hcmapwnd->visible());
  EXPECT_TRUE(enabled(miNew));
  EXPECT_TRUE(enabled(miSaveas));
  // In kerning mode the kerning window takes the palette's place.
  kernmode = 1;
  // In kerning mode the kerning window is shown instead of the palette, and the Kern item is
  // checked.
  showtoolwindows();
  EXPECT_TRUE(hkern->visible());
  EXPECT_FALSE(htoolbox->visible());
  EXPECT_TRUE(checked(miKern));
  kernmode = 0;
}

TEST_F(Menus, PointPopUpMirrorsItsItems) {
  openthree();
  // Builds the pop-up, and `menucontrol` then reaches its items. The third child is a separator.
  ui::PopupMenu *pop = buildpointpopup(hwindow);
  ASSERT_EQ(pop->children().size(), 9u);
  EXPECT_EQ(pop->name, "hPointPopupMenu");
  EXPECT_EQ(menucontrol(piMove)->name, "hmMove_CON3505");
  EXPECT_TRUE(pop->children()[2]->caption() == "-");
  curcontour = 0;
  curpoint = 0;
  nselected = 0;
  updatepointmenus();
  EXPECT_FALSE(menucontrol(piProperties)->enabled());
  // Mode 2 renames and hides the pop-up items as it does the main menu's.
  setpointmode(2);
  EXPECT_EQ(menucontrol(piUnlinked)->caption(), "On curve");
  EXPECT_FALSE(menucontrol(piSymmetric)->visible());
  pop->popup(30, 40);
  EXPECT_EQ(pop->popupcount(), 1);
  // Deleting the pop-up unregisters its controls, so `menucontrol` returns null and a later
  // `updatepointmenus` must cope with nothing to reach.
  delete pop;
  EXPECT_EQ(menucontrol(piMove), nullptr);
  updatepointmenus();  // nothing left to reach
}
