// What every dialog form shares, and the launcher every dialog is opened by: create the form,
// show it modally, release it. Results travel only through the exchange records
// (shell/dialogs/exchange.h); the modal result is never read, so closing a dialog with its
// title bar leaves the cancel value its creation handler (or its caller) set.
#pragma once

#include <initializer_list>
#include <type_traits>

#include "platform/ui/application.h"
#include "platform/ui/controls.h"

// A dialog window: dialog border, stay-on-top, the given client size, centred on the screen.
void setupdialogform(ui::Form &form, int clientwidth, int clientheight);

// Every push button of the form 23 pixels high (the creation handlers do this first).
void setbuttonheights(ui::Control &form);

// A push button at the given place; isdefault: Return presses it; iscancel: Escape does.
ui::Button *addbutton(ui::Control *parent, const char *name, const char *caption, int left,
                      int top, int width, bool isdefault, bool iscancel);

// The controls the dialogs are made of, placed in their parent's client coordinates at the
// heights every dialog uses (labels 17, edits 23, check boxes and radio buttons 19, drop-down
// lists 27).
ui::Label *addlabel(ui::Control *parent, const char *name, const char *caption, int left, int top,
                    int width);
ui::Edit *addedit(ui::Control *parent, const char *name, int left, int top, int width);
// A label and the edit after it (the label's width and 4 pixels on), on one row at top.
ui::Edit *addfield(ui::Control *parent, const char *name, const char *label, int left, int top,
                   int labelwidth, int editwidth);
ui::CheckBox *addcheckbox(ui::Control *parent, const char *name, const char *caption, int left,
                          int top, int width);
ui::RadioButton *addradio(ui::Control *parent, const char *name, const char *caption, int left,
                          int top, int width);
// A drop-down list of these lines (the user chooses one; nothing chosen yet).
ui::ComboBox *addlist(ui::Control *parent, const char *name, std::initializer_list<const char *> lines,
                      int left, int top, int width);
ui::GroupBox *addgroup(ui::Control *parent, const char *name, const char *caption, int left,
                       int top, int width, int height);

// The launcher's three steps for form class T with its form variable; prepare, when given,
// acts on the created form before it is shown.
template <class T>
void launchdialog(T *&formvariable, std::type_identity_t<void (*)(T &)> prepare = nullptr) {
  formvariable = ui::createform<T>();
  T *form = formvariable;
  try {
    if (prepare) prepare(*form);
    form->showmodal();
  } catch (...) {
    form->release();
    formvariable = nullptr;
    throw;
  }
  form->release();
  formvariable = nullptr;
}
