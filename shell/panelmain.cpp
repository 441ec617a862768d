#include "shell/panelmain.h"

ThPanelMain::ThPanelMain(ui::Control *parent) : ui::Form(parent) {
  name = "hPanelMain";
  setborderstyle(ui::Borderstyle::none);
  setbounds(0, 0, 600, 350);
  // The view's grey while no font is open.
  setcolour(0x808080);
}
