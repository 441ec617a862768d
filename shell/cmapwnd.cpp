#include "shell/cmapwnd.h"

Thcmapwnd::Thcmapwnd(ui::Form *owner) : ui::Form(nullptr, owner) {
  name = "hcmapwnd";
  setborderstyle(ui::Borderstyle::sizetoolwin);
  setformstyle(ui::Formstyle::stayontop);
  setbounds(860, 120, 260, 520);
  // Nothing to show yet: the window stays off the screen while View > Mapping, Ctrl+Y and the
  // settings keep its shown state.
  setwithheld(true);
}
