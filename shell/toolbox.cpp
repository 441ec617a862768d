#include "shell/toolbox.h"

Thtoolbox::Thtoolbox(ui::Form *owner) : ui::Form(nullptr, owner) {
  name = "htoolbox";
  setborderstyle(ui::Borderstyle::single);
  setformstyle(ui::Formstyle::stayontop);
  setbounds(50, 100, 300, 76);
}
