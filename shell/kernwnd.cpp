#include "shell/kernwnd.h"

Thkern::Thkern(ui::Form *owner) : ui::Form(nullptr, owner) {
  name = "hkern";
  setborderstyle(ui::Borderstyle::sizetoolwin);
  setformstyle(ui::Formstyle::stayontop);
  setbounds(860, 120, 300, 520);
}
