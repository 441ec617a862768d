// What every dialog form shares, and the launcher every dialog is opened by: create the form,
// show it modally, release it. Results travel only through the exchange records
// (shell/dialogs/exchange.h); the modal result is never read, so closing a dialog with its
// title bar leaves the cancel value its creation handler (or its caller) set.
#pragma once

#include "platform/ui/application.h"
#include "platform/ui/controls.h"

// A dialog window: dialog border, stay-on-top, the given client size, centred on the screen.
void setupdialogform(ui::Form &form, int clientwidth, int clientheight);

// Every push button of the form 23 pixels high (the creation handlers do this first).
void setbuttonheights(ui::Control &form);

// A push button at the given place; isdefault: Return presses it; iscancel: Escape does.
ui::Button *addbutton(ui::Control *parent, const char *name, const char *caption, int left,
                      int top, int width, bool isdefault, bool iscancel);

// The launcher's three steps for form class T with its form variable.
template <class T>
void launchdialog(T *&formvariable) {
  formvariable = ui::createform<T>();
  T *form = formvariable;
  try {
    form->showmodal();
  } catch (...) {
    form->release();
    formvariable = nullptr;
    throw;
  }
  form->release();
  formvariable = nullptr;
}
