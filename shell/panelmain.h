// The glyph view form `ThPanelMain`: it fills the main window between tool bar and status bar.
// It holds the view itself (rulers, scroll bars and the drawing area) and the view's two pop-up
// menus: the point pop-up (right click on a point) and the zone pop-up (right click in the zone
// strip while the alignment zones are shown).
#pragma once

#include "platform/ui/controls.h"

class ThPanelMain : public ui::Form {
 public:
  explicit ThPanelMain(ui::Control *parent);

  ui::PopupMenu *hPointPopupMenu;
  ui::PopupMenu *hHintPopupMenu;
  ui::MenuItem *hmAdd_30, *hmEdit_31, *hmDelete_32, *hmDeleteall_33, *hmStem_34;

  void hmStem_34Click(ui::Object &sender);

 private:
  void buildzonepopup();
  void connectpointpopup();
};
