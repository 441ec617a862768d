// The Edit, View and Help commands: undo and redo, copy, copy glyph, the paste decision with its
// fallbacks to contours, paste metrics, clear clipboard, the View switches, the user manual and
// File > Close. Headless.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/background.h"
#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/outlineops.h"
#include "editor/paint.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "glyphfixture.h"
#include "mainwindowfixture.h"
#include "model/messagebox.h"
#include "model/outline.h"
#include "model/tables.h"
#include "platform/ui/application.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/headless.h"
#include "shell/cmapwnd.h"
#include "shell/editcommands.h"
#include "shell/menustates.h"
#include "shell/panelmain.h"
#include "shell/settings.h"
#include "shell/toolbox.h"
#include "shell/vornmain.h"

using ui::headless::messages;
using ui::headless::queueanswer;

namespace {

// The two shapes use separate coordinate ranges, so after a paste each contour can be traced back
// to its source.
const std::vector<std::vector<TPoint>> square{{{0, 0}, {0, 100}, {100, 100}, {100, 0}}};
const std::vector<std::vector<TPoint>> triangle{{{200, 0}, {250, 80}, {300, 0}}};

// Glyph IDs of the fixture font.
enum : std::uint16_t {
  // Only the square, the triangle and the two composites are stored, so gempty and gempty2 stay
  // empty. gcount is the glyph count passed to startfont.
  gempty = 0, gsquare = 1, gtriangle = 2, gcomposite = 3, gnested = 4, gempty2 = 5,
  gcount = 6,
};

// Turns points into pairs of ints, so that whole contours can be compared and printed in
// expectations.
std::vector<std::pair<int, int>> pairs(const std::vector<TPoint> &v) {
  std::vector<std::pair<int, int>> r;
  for (TPoint p : v) r.emplace_back(p.x, p.y);
  return r;
}

// Each test gets an open font of six glyphs. gcomposite refers to gsquare. gnested refers to
// gcomposite, moved 10 units to the right.
class EditCommands : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    startfont(gcount);
    storesimpleglyph(gsquare, square);
    storesimpleglyph(gtriangle, triangle);
    storecompositeglyph(gcomposite, {{gsquare}});
    storecompositeglyph(gnested, {{gcomposite, 10, 0}});
    openfont();
  }
  // Commits the current outline to the store before switching, so edits are kept. curglyph is the
  // ID plus one. Clearing undo makes undocount() count only the steps the test takes afterwards.
  void go(std::uint16_t id) {
    commitglyph(curglyph);
    curglyph = id + 1;
    selectglyph(curglyph);
    clearundo();
  }
  // With nothing selected after go(), the glyph copy takes the whole glyph.
  void copywhole(std::uint16_t id) {
    go(id);
    editcopyglyph();
  }
  // Selects every contour and adds up the points selected in nselected.
  void selectall() {
    nselected = 0;
    for (int c = 1; c <= outline.ncontours; ++c) nselected += selectcontour(outline, c);
  }
  int componentcount() { return outline.ncomponents; }
};

}  // namespace

// pasteascontours plays the Pastemode setting. newfontserial() after the copy makes the
// clipboard's font serial differ from the open font's, which stands for a copy from another font.
// Each case checks the chosen way and whether the current glyph must be decomposed first.
TEST_F(EditCommands, PasteDecisionTable) {
  using W = Tpasteway;
  struct Case {
    const char *what;
    std::uint16_t from;     // glyph copied whole
    std::uint16_t to;       // current glyph
    std::uint8_t pastemode;
    bool otherfont;
    W way;
    bool decompose;
  } cases[] = {
      {"whole glyph onto an empty glyph", gsquare, gempty, 0, false, W::component, false},
      {"whole glyph onto contours", gsquare, gtriangle, 0, false, W::contours, false},
      {"Pastemode 1", gsquare, gempty, 1, false, W::contours, false},
      {"composite onto an empty glyph", gcomposite, gempty, 0, false, W::components, false},
      {"composite onto a composite", gcomposite, gnested, 0, false, W::components, false},
      {"Pastemode 1 into a composite", gsquare, gcomposite, 1, false, W::contours, true},
      {"from another font", gsquare, gempty, 0, true, W::contours, false},
      {"composite from another font into a composite", gcomposite, gnested, 0, true,
       W::contours, true},
      // A glyph whose components reach the current glyph would make a cycle.
      {"composite into its own component", gcomposite, gsquare, 0, false, W::contours, false},
      {"nested composite into the glyph it uses", gnested, gcomposite, 0, false, W::contours,
       true},
      {"glyph onto itself, empty", gempty, gempty, 0, false, W::nothing, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    pasteascontours = c.pastemode;
    copywhole(c.from);
    if (c.otherfont) newfontserial();
    go(c.to);
    Tpasteplan p = pasteplan();
    EXPECT_EQ(p.way, c.way);
    EXPECT_EQ(p.decompose, c.decompose);
  }
  // Clipboard contours with no components always paste as contours.
  go(gtriangle);
  selectall();
  editcopy();
  go(gempty);
  EXPECT_EQ(pasteplan().way, W::contours);
  go(gcomposite);
  EXPECT_TRUE(pasteplan().decompose);
  // Nothing to paste without a clipboard or a font.
  editclearclipboard();
  EXPECT_EQ(pasteplan().way, W::nothing);
}

// A glyph reaches the target when the target is the glyph itself or lies anywhere down its
// component chain. gnested reaches gsquare through gcomposite, but not the other way round.
TEST_F(EditCommands, ComponentReach) {
  EXPECT_TRUE(componentreaches(gnested, gsquare));
  EXPECT_TRUE(componentreaches(gcomposite, gcomposite));
  EXPECT_FALSE(componentreaches(gsquare, gnested));
  EXPECT_FALSE(componentreaches(gtriangle, gsquare));
  // IDs beyond the font lead nowhere.
  EXPECT_FALSE(componentreaches(gcount + 5, gsquare));
}

// A whole-glyph paste adds one component with flags 3, zero offsets and 2.14 scales of 0x4000
// (1.0) on the diagonal. The square is also expanded as one contour in the outline. The paste is
// one undo step, which undo removes and redo restores.
TEST_F(EditCommands, PasteWholeGlyphAddsOneIdentityComponent) {
  copywhole(gsquare);
  go(gempty);
  editpaste();
  ASSERT_EQ(componentcount(), 1);
  const TNcomp &c = outline.comp[1];
  EXPECT_EQ(c.flags.get(), 3);
  EXPECT_EQ(c.glyph.get(), gsquare);
  EXPECT_EQ(c.dx.get(), 0);
  EXPECT_EQ(c.dy.get(), 0);
  EXPECT_EQ(c.xscale.get(), 0x4000);
  EXPECT_EQ(c.scale10.get(), 0);
  EXPECT_EQ(c.scale01.get(), 0);
  EXPECT_EQ(c.yscale.get(), 0x4000);
  EXPECT_EQ(outline.ncontours, 1);  // expanded
  EXPECT_TRUE(outline.modified);
  EXPECT_EQ(undocount(), 1);
  EXPECT_TRUE(menustate[miUndo].enabled);
  // Undo takes it back.
  editundo();
  EXPECT_EQ(componentcount(), 0);
  EXPECT_EQ(outline.ncontours, 0);
  EXPECT_TRUE(menustate[miRedo].enabled);
  editredo();
  EXPECT_EQ(componentcount(), 1);
}

// Pasting contours into a composite first shows the decompose notice. The component becomes
// contour 1 (the square). The triangle is then appended as contour 2 and is the new selection.
TEST_F(EditCommands, PasteContoursIntoACompositeDecomposesFirst) {
  go(gtriangle);
  selectall();
  editcopy();
  EXPECT_EQ(clipkind, clipcontours);
  go(gcomposite);
  queueanswer(idOK);
  editpaste();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "Glyph will be decomposed first");
  EXPECT_EQ(messages()[0].caption, "Decompose");
  EXPECT_EQ(messages()[0].flags, mbOK);
  EXPECT_EQ(componentcount(), 0);
  ASSERT_EQ(outline.ncontours, 2);  // the former component's square and the pasted triangle
  EXPECT_EQ(outline.cword[1], 0);
  EXPECT_EQ(pairs(contourpoints(outline, 1)), pairs(square[0]));
  EXPECT_EQ(pairs(contourpoints(outline, 2)), pairs(triangle[0]));
  // The pasted contour is the selection.
  EXPECT_EQ(nselected, 4);
  EXPECT_FALSE(anyselected(outline, selpoints) && (outline.pflag[1] & pfselected));
}

// Twenty pastes make 20 components. The 21st goes in after the decompose notice, so the 20 squares
// become contours and the pasted one is added, giving 21 contours and no components.
TEST_F(EditCommands, PasteNeverGivesMoreThanTwentyComponents) {
  copywhole(gsquare);
  go(gempty);
  for (int i = 0; i < 20; ++i) editpaste();
  EXPECT_EQ(componentcount(), 20);
  queueanswer(idOK);
  editpaste();  // the 21st goes in as contours, after the decompose notice
  EXPECT_EQ(componentcount(), 0);
  EXPECT_EQ(outline.ncontours, 21);
}

// gnested reaches gsquare, so pasting it into gsquare as a component would form a cycle. It is
// pasted as contours instead: the square's own contour plus the one from the nested chain.
TEST_F(EditCommands, PasteIntoItselfThroughNestingPastesContours) {
  copywhole(gnested);
  go(gsquare);
  editpaste();
  EXPECT_EQ(componentcount(), 0);
  EXPECT_EQ(outline.ncontours, 2);  // its own square and the nested composite's square
  commitglyph(curglyph);
  // The store still holds a plain glyph: nothing refers to itself.
  EXPECT_EQ(glyphcomponentcount(gsquare), 0);
}

// Copy with no selection leaves the clipboard as it was: the whole triangle copied before.
TEST_F(EditCommands, CopyNeedsASelection) {
  copywhole(gtriangle);
  go(gsquare);
  editcopy();  // nothing selected
  EXPECT_EQ(clipkind, clipwholeglyph);
  EXPECT_EQ(clipglyph, gtriangle);
  EXPECT_EQ(clipoutline.ncontours, 1);
  EXPECT_EQ(pairs(contourpoints(clipoutline, 1)), pairs(triangle[0]));
}

// With every contour of gnested selected, the clipboard keeps its component and that component's
// expanded contour. The contour's first point is at x 10, the square's 0 plus the offset of 10.
// Pasted into an empty glyph, it comes back as a component with that offset.
TEST_F(EditCommands, CopyFromACompositeTakesItsMarkedComponents) {
  go(gnested);
  selectall();
  editcopy();
  EXPECT_EQ(clipkind, clipcontours);
  ASSERT_EQ(clipoutline.ncomponents, 1);
  EXPECT_EQ(clipoutline.comp[1].glyph.get(), gcomposite);
  ASSERT_EQ(clipoutline.ncontours, 1);  // expanded from the component
  EXPECT_EQ(clipoutline.pt[1].x, 10);
  // Into an empty glyph these components are added as components.
  go(gempty);
  EXPECT_EQ(pasteplan().way, Tpasteway::components);
  editpaste();
  ASSERT_EQ(componentcount(), 1);
  EXPECT_EQ(outline.comp[1].dx.get(), 10);
}

// Paste metrics copies the advance and the origin as one undo step. Without a font it does
// nothing, while Clear clipboard still empties the clipboard and disables Paste.
TEST_F(EditCommands, PasteMetricsAndClearClipboard) {
  go(gsquare);
  outline.advancex = 750;
  outline.originx = -20;
  editcopyglyph();
  go(gtriangle);
  editpastemetrics();
  EXPECT_EQ(outline.advancex, 750);
  EXPECT_EQ(outline.originx, -20);
  EXPECT_EQ(undocount(), 1);
  // Clear clipboard works without a font too.
  setfontopen(false);
  editclearclipboard();
  EXPECT_EQ(clipkind, clipempty);
  EXPECT_FALSE(menustate[miPaste].enabled);
  editpastemetrics();  // nothing without a font
}

// Closing keeps the clipboard, but its font serial no longer matches, so a later paste cannot
// refer to the copied glyph as a component.
TEST_F(EditCommands, ClipboardSurvivesClose) {
  copywhole(gsquare);
  queueanswer(idNo);
  hwindow->menuitems[miClose]->click();
  EXPECT_EQ(fontopen, 0);
  EXPECT_EQ(clipkind, clipwholeglyph);
  EXPECT_NE(clipfontserial, fontserial);
}

TEST_F(EditCommands, ClipboardFromAnotherOpenedFontPastesContours) {
  copywhole(gsquare);
  queueanswer(idNo);  // no save of the fixture font
  ui::headless::queuefiledialog([](ui::FileDialog &d) {
    d.filename = testdatadir() + "/fonts/basic.ttf";
    return true;
  });
  hwindow->menuitems[miOpen]->click();
  ASSERT_EQ(fontopen, 1);
  EXPECT_EQ(clipkind, clipwholeglyph);
  EXPECT_NE(clipfontserial, fontserial);
  // Whatever the current glyph holds, the copied glyph is never referred to as a component.
  Tpasteplan p = pasteplan();
  EXPECT_EQ(p.way, Tpasteway::contours);
}

// Answering No closes without saving and resets the editor: no glyphs, current glyph 1, a grey
// panel, and the glyph data item back to Open. The second part rebuilds the fixture within the
// same test to check that Cancel keeps the font.
TEST_F(EditCommands, CloseAnsweredNo) {
  beginedit();
  queueanswer(idNo);
  hwindow->menuitems[miClose]->click();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "Save before closing?");
  EXPECT_EQ(fontopen, 0);
  EXPECT_EQ(undocount(), 0);
  EXPECT_EQ(numglyphs, 0);
  EXPECT_EQ(curglyph, 1);
  EXPECT_EQ(hPanelMain->colour(), 0x808080u);
  EXPECT_EQ(menustate[miAddglyps].caption, "Open (.gfs) data");
  EXPECT_FALSE(menustate[miClose].enabled);
  // Cancel keeps everything.
  resetallstate();
  SetUp();
  queueanswer(idCancel);
  hwindow->menuitems[miClose]->click();
  EXPECT_EQ(fontopen, 1);
  EXPECT_EQ(numglyphs, gcount);
}

// The first Tools click shows the toolbox, brings it back from minimized and checks the item. The
// second click hides it. Mapping also toggles with no font open.
TEST_F(EditCommands, ToolsAndMappingToggleTheirWindows) {
  htoolbox->hide();
  showtools = 0;
  htoolbox->setwindowstate(ui::Windowstate::minimized);
  hwindow->menuitems[miTools]->click();
  EXPECT_TRUE(htoolbox->visible());
  EXPECT_EQ(htoolbox->windowstate(), ui::Windowstate::normal);
  EXPECT_EQ(showtools, 1);
  EXPECT_TRUE(hwindow->menuitems[miTools]->checked());
  hwindow->menuitems[miTools]->click();
  EXPECT_FALSE(htoolbox->visible());
  EXPECT_EQ(showtools, 0);
  EXPECT_FALSE(menustate[miTools].checked);

  hcmapwnd->hide();
  showmap = 0;
  setfontopen(false);  // also without a font
  viewmapping();
  EXPECT_TRUE(hcmapwnd->visible());
  EXPECT_EQ(showmap, 1);
  EXPECT_TRUE(menustate[miMapping].checked);
}

// Preview fill also clears tbmp.shown. TrueType points sets point mode 2 and renames the Unlinked
// item to "On curve". Nodes sets mode 1. With no font, the grid and zone switches keep their
// values.
TEST_F(EditCommands, ViewSwitches) {
  showgrid = 0;
  hwindow->menuitems[miShowgrid]->click();
  EXPECT_EQ(showgrid, 1);
  EXPECT_TRUE(menustate[miShowgrid].checked);
  snaptogrid = 0;
  viewsnaptogrid();
  EXPECT_EQ(snaptogrid, 1);
  EXPECT_TRUE(menustate[miSnaptogrid].checked);
  tbmp.shown = true;
  previewfill = 0;
  viewpreviewfill();
  EXPECT_EQ(previewfill, 1);
  EXPECT_FALSE(tbmp.shown);
  EXPECT_TRUE(menustate[miPreviewfill].checked);
  viewttpoints();
  EXPECT_EQ(pointmode, 2);
  EXPECT_TRUE(menustate[miTTpoints].checked);
  EXPECT_EQ(menustate[miUnlinked].caption, "On curve");
  viewnodes();
  EXPECT_EQ(pointmode, 1);
  EXPECT_TRUE(menustate[miNodes].checked);
  showzones = 0;
  hwindow->menuitems[miAlign]->click();
  EXPECT_EQ(showzones, 1);
  EXPECT_TRUE(menustate[miAlign].checked);
  // Without a font nothing changes.
  setfontopen(false);
  viewshowgrid();
  EXPECT_EQ(showgrid, 1);
  fontalignmentzones();
  EXPECT_EQ(showzones, 1);
}

// A missing manual gives one warning that names the path and launches nothing. Once the file
// exists, it is launched with no message. Each launch failure adds a warning with its own reason,
// so three messages are shown in total.
TEST_F(EditCommands, UserManual) {
  setfontopen(false);
  const std::string path = tree.path() + "/opt/rudorodev/Ravaroridavav.ido";
  EXPECT_EQ(manualpath(), path);
  queueanswer(idOK);
  hwindow->menuitems[miManual]->click();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "Unable to open " + path + "\r\nThe manual file is missing.");
  EXPECT_EQ(messages()[0].caption, "Error");
  EXPECT_EQ(messages()[0].flags, mbOK | mbIconWarning);
  EXPECT_TRUE(ui::headless::launches().empty());

  tree.write("opt/rudorodev/Ravaroridavav.ido", "%PDF-1.4\n");
  helpmanual();
  ASSERT_EQ(ui::headless::launches().size(), 1u);
  EXPECT_EQ(ui::headless::launches()[0], path);
  EXPECT_EQ(messages().size(), 1u);
  // What the desktop lacked is named.
  const struct {
    ui::Launch result;
    const char *reason;
  } failures[] = {
      {ui::Launch::noprogram, "No program to open PDF files is installed."},
      {ui::Launch::refused, "The program to open PDF files could not be started."},
  };
  for (const auto &f : failures) {
    ui::headless::setlaunchresult(f.result);
    queueanswer(idOK);
    helpmanual();
    EXPECT_EQ(messages().back().text, "Unable to open " + path + "\r\n" + f.reason);
    EXPECT_EQ(messages().back().caption, "Error");
  }
  EXPECT_EQ(messages().size(), 3u);
}
