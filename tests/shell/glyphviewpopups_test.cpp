// The glyph view's pop-up menus on the started main window: a right click on a point opens the
// point pop-up at the mouse pointer with the Point menu's states, and its items run the point
// commands; a right click in the zone strip opens the zone pop-up for the zone under it, whose
// items run the zone commands and the alignment zone and stem widths dialogs. Headless.
#include <gtest/gtest.h>

#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/outlineops.h"
#include "editor/paint.h"
#include "editor/tools.h"
#include "editor/toolstate.h"
#include "editor/view.h"
#include "glyphfixture.h"
#include "mainwindowfixture.h"
#include "model/messagebox.h"
#include "model/tables.h"
#include "platform/ui/headless.h"
#include "shell/dialogs/dlg_align.h"
#include "shell/dialogs/dlg_stem.h"
#include "shell/dialogs/exchange.h"
#include "shell/menustates.h"
#include "shell/panelmain.h"
#include "shell/vornmain.h"

namespace {

class Popups : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    startfont(1);
    storesimpleglyph(0,
                     {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {{300, 0}, {400, 0}, {400, 50}}});
    openfont();
    zoom = 1;
    ui::headless::setcursorpos(640, 480);
  }
  static void rightclick(int x, int y) {
    hPanelMouseDown(ui::Mousebutton::right, ui::ssRight, x, y);
    hPanelMouseUp(ui::Mousebutton::right, 0, x, y);
  }
  static ui::MenuItem *pointitem(int id) { return menucontrol(id); }
};

}  // namespace

TEST_F(Popups, ARightClickOnAPointOpensThePointPopUpAndItsItemsAct) {
  ui::PopupMenu *menu = hPanelMain->hPointPopupMenu;
  rightclick(screenx(300), screeny(0));
  EXPECT_EQ(menu->popupcount(), 1);
  EXPECT_EQ(menu->popupx(), 640);
  EXPECT_EQ(menu->popupy(), 480);
  EXPECT_EQ(curcontour, 2);
  EXPECT_EQ(curpoint, 1);
  // The items show the Point menu's states for a current point.
  for (int id : {piProperties, piDelete, piSelectcontour, piMove})
    EXPECT_TRUE(pointitem(id)->enabled()) << menuentry(id).name;
  outline.modified = false;
  pointitem(piSelectcontour)->click();
  EXPECT_TRUE(contourselected(outline, 2, selpoints));
  EXPECT_FALSE(contourselected(outline, 1, selpoints));
  EXPECT_EQ(curpoint, 0);
  EXPECT_FALSE(outline.modified);
  // Delete on the selection asks first.
  ui::headless::queueanswer(idOK);
  pointitem(piDelete)->click();
  EXPECT_EQ(outline.ncontours, 1);
  // A right click away from the points pans instead.
  rightclick(screenx(600), screeny(600));
  EXPECT_EQ(menu->popupcount(), 1);
}

TEST_F(Popups, TheZoneStripOpensTheZonePopUpForTheZoneUnderIt) {
  tbluevalue &z = psprivate.zones[zoneEditor];
  z.count = 1;
  z.upper[1] = 0;
  z.lower[1] = -20;
  showzones = 1;
  ThPanelMain &p = *hPanelMain;
  const int strip = viewsize.width - 5;
  rightclick(strip, screeny(-10));
  EXPECT_EQ(p.hHintPopupMenu->popupcount(), 1);
  EXPECT_FALSE(p.hmAdd_30->enabled());
  EXPECT_TRUE(p.hmEdit_31->enabled());
  EXPECT_TRUE(p.hmDelete_32->enabled());
  EXPECT_FALSE(p.hmDeleteall_33->enabled());
  EXPECT_TRUE(p.hmStem_34->enabled());
  // Edit runs the alignment zone dialog on the baseline zone.
  ui::headless::queuemodal([](ui::Form &f) {
    auto &d = static_cast<TForm_Align &>(f);
    EXPECT_EQ(d.caption(), "Baseline alignment zone");
    EXPECT_EQ(d.d_top->text(), "0");
    EXPECT_EQ(d.d_bottom->text(), "-20");
    d.d_bottom->widgettext("-12");
    d.IDOk->click();
  });
  p.hmEdit_31->click();
  EXPECT_EQ(z.lower[1], -12);
  // Away from every zone only Add (and the stem widths) are offered; Add makes zone 2.
  rightclick(strip, screeny(500));
  EXPECT_TRUE(p.hmAdd_30->enabled());
  EXPECT_FALSE(p.hmEdit_31->enabled());
  EXPECT_FALSE(p.hmDelete_32->enabled());
  EXPECT_TRUE(p.hmDeleteall_33->enabled());
  ui::headless::queuemodal([](ui::Form &f) {
    auto &d = static_cast<TForm_Align &>(f);
    EXPECT_EQ(d.caption(), "Alignment zone");
    d.d_top->widgettext("500");
    d.d_bottom->widgettext("520");
    d.IDOk->click();
  });
  p.hmAdd_30->click();
  EXPECT_EQ(z.count, 2);
  EXPECT_EQ(z.upper[2], 520);
  EXPECT_EQ(z.lower[2], 500);
  // Stem widths opens its dialog.
  ui::headless::queuemodal([](ui::Form &f) { EXPECT_EQ(f.caption(), "Stem widths"); });
  p.hmStem_34->click();
  EXPECT_TRUE(ui::headless::exceptions().empty());
}
