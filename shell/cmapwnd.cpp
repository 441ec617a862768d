#include "shell/cmapwnd.h"

Thcmapwnd::Thcmapwnd(ui::Form *owner) : ui::Form(nullptr, owner) {
  name = "hcmapwnd";
  setborderstyle(ui::Borderstyle::sizetoolwin);
  setformstyle(ui::Formstyle::stayontop);
  setbounds(860, 120, 260, 520);
}
