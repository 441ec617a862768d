/*
 * Builds the pieces shared by the dialog forms. setupdialogform gives a form its style, size and
 * centring. addbutton and the add* helpers create named child controls at fixed heights.
 * setbuttonheights, called from creation handlers, then brings every button to 23 pixels.
 */
#include "shell/dialogs/launch.h"

#include <string>

void setupdialogform(ui::Form &form, int clientwidth, int clientheight) {
  form.setborderstyle(ui::Borderstyle::dialog);
  form.setformstyle(ui::Formstyle::stayontop);
  // The left and top are kept as they are, because the screen-centre position set next decides the
  // place.
  form.setbounds(form.left(), form.top(), clientwidth, clientheight);
  form.setposition(ui::Position::screencenter);
}

void setbuttonheights(ui::Control &form) {
  for (ui::Control *c : form.children()) {
    // Recursion reaches buttons inside group boxes and other containers as well.
    if (auto *b = dynamic_cast<ui::Button *>(c)) b->setheight(23);
    setbuttonheights(*c);
  }
}

ui::Button *addbutton(ui::Control *parent, const char *name, const char *caption, int left,
                      int top, int width, bool isdefault, bool iscancel) {
  auto *b = new ui::Button(parent);
  b->name = name;
  b->setcaption(caption);
  // Buttons are created 25 pixels high. setbuttonheights in the creation handler later makes them
  // 23.
  b->setbounds(left, top, width, 25);
  b->setdefault(isdefault);
  b->setcancel(iscancel);
  return b;
}

namespace {

// Sets the name and bounds and hands back the same pointer with its own type, so callers keep the
// derived control.
template <class T>
T *placed(T *c, const char *name, int left, int top, int width, int height) {
  c->name = name;
  c->setbounds(left, top, width, height);
  return c;
}

}  // namespace

ui::Label *addlabel(ui::Control *parent, const char *name, const char *caption, int left, int top,
                    int width) {
  auto *l = placed(new ui::Label(parent), name, left, top, width, 17);
  l->setcaption(caption);
  return l;
}

ui::Edit *addedit(ui::Control *parent, const char *name, int left, int top, int width) {
  return placed(new ui::Edit(parent), name, left, top, width, 23);
}

ui::Edit *addfield(ui::Control *parent, const char *name, const char *label, int left, int top,
                   int labelwidth, int editwidth) {
  // The label is named after the edit with "_label" added. It sits 3 pixels lower so its text
  // lines up with the edit's text.
  addlabel(parent, (std::string(name) + "_label").c_str(), label, left, top + 3, labelwidth);
  return addedit(parent, name, left + labelwidth + 4, top, editwidth);
}

ui::CheckBox *addcheckbox(ui::Control *parent, const char *name, const char *caption, int left,
                          int top, int width) {
  auto *c = placed(new ui::CheckBox(parent), name, left, top, width, 19);
  c->setcaption(caption);
  return c;
}

ui::RadioButton *addradio(ui::Control *parent, const char *name, const char *caption, int left,
                          int top, int width) {
  auto *r = placed(new ui::RadioButton(parent), name, left, top, width, 19);
  r->setcaption(caption);
  return r;
}

ui::ComboBox *addlist(ui::Control *parent, const char *name, std::initializer_list<const char *> lines,
                      int left, int top, int width) {
  auto *c = placed(new ui::ComboBox(parent), name, left, top, width, 27);
  for (const char *line : lines) c->additem(line);
  return c;
}

ui::GroupBox *addgroup(ui::Control *parent, const char *name, const char *caption, int left,
                       int top, int width, int height) {
  auto *g = placed(new ui::GroupBox(parent), name, left, top, width, height);
  g->setcaption(caption);
  return g;
}
