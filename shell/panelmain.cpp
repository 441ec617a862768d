#include "shell/panelmain.h"

#include "editor/tools.h"
#include "editor/view.h"
#include "platform/ui/viewwidget.h"

ThPanelMain::ThPanelMain(ui::Control *parent) : ui::Form(parent) {
  name = "hPanelMain";
  setborderstyle(ui::Borderstyle::none);
  setbounds(0, 0, 600, 350);
  // The view's grey while no font is open.
  setcolour(0x808080);
  // Rulers, scroll bars and the drawing area; the drawing area's mouse goes to the tools.
  attachglyphview(*this);
  attachmousetools(*glyphview.panel);
}
