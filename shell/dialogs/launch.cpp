#include "shell/dialogs/launch.h"

void setupdialogform(ui::Form &form, int clientwidth, int clientheight) {
  form.setborderstyle(ui::Borderstyle::dialog);
  form.setformstyle(ui::Formstyle::stayontop);
  form.setbounds(form.left(), form.top(), clientwidth, clientheight);
  form.setposition(ui::Position::screencenter);
}

void setbuttonheights(ui::Control &form) {
  for (ui::Control *c : form.children()) {
    if (auto *b = dynamic_cast<ui::Button *>(c)) b->setheight(23);
    setbuttonheights(*c);
  }
}

ui::Button *addbutton(ui::Control *parent, const char *name, const char *caption, int left,
                      int top, int width, bool isdefault, bool iscancel) {
  auto *b = new ui::Button(parent);
  b->name = name;
  b->setcaption(caption);
  b->setbounds(left, top, width, 25);
  b->setdefault(isdefault);
  b->setcancel(iscancel);
  return b;
}
