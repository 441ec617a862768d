// The application object: title, event loop, pending messages, activation of the program as a
// whole, the release queue of forms and the last resort for exceptions. Also the program-wide
// services of the window layer: message boxes, the screen, the cursor and the desktop launch.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls.h"

namespace ui {

class Application : public Object {
 public:
  std::string title;

  // Makes the window layer ready; the GTK widget set must have been chosen before
  // (initgtk), otherwise the headless one is used.
  void initialize();
  // Runs the event loop until terminate().
  void run();
  void terminate();
  bool terminated() const { return terminated_; }
  // Hands out every pending event, so windows repaint during long work.
  void processmessages();

  Form *mainform() const { return mainform_; }
  void setmainform(Form *f) { mainform_ = f; }
  const std::vector<Form *> &forms() const { return forms_; }

  // The program became active (one of its windows has the focus) or inactive.
  bool active() const { return active_; }
  Notifyevent onactivate, ondeactivate;

  // An exception nothing caught: reported (a message box with its text, or the handler
  // below), and the program goes on.
  void handleexception(std::exception_ptr e);
  std::function<void(const std::string &what)> onexception;

  // For the widget sets and forms.
  void setactive(bool v);
  void addform(Form *f);
  void removeform(Form *f);
  void queuerelease(Form *f);
  void flushreleases();
  // Deletes every form that is left; the program calls it once the loop has ended.
  void destroyforms();
  // Puts the object back as at program start (tests).
  void reset();

 private:
  bool terminated_ = false, active_ = false;
  Form *mainform_ = nullptr;
  std::vector<Form *> forms_, releases_;
};

extern Application application;

// Runs f and reports every exception it throws to the application object. Every toolkit
// callback goes through this: an exception must never unwind through the toolkit's frames.
template <class F>
void guarded(F &&f) noexcept {
  try {
    f();
  } catch (...) {
    application.handleexception(std::current_exception());
  }
}

// Chooses the GTK+ 2 widget set (the real program). False when no display can be opened; the
// headless widget set then stays in use.
bool initgtk(int &argc, char **&argv);
bool usinggtk();

// Message box flags and results.
enum : int {
  MB_OK = 0x00, MB_OKCANCEL = 0x01, MB_YESNOCANCEL = 0x03, MB_YESNO = 0x04,
  MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
  IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7,
};
// A modal message box: text (may hold "\r\n"), window title, buttons and icon; returns the
// button pressed (closing the box counts as Cancel, or as OK/No where there is no Cancel).
int messagebox(const std::string &text, const std::string &caption, int flags);

int screenwidth();
int screenheight();
// Where the mouse pointer is on the screen (a pop-up menu opened "at the cursor" stands there).
Point cursorpos();
// The mouse cursor over every window of the program.
void setscreencursor(Cursor c);
Cursor screencursor();
// What became of a file or folder handed to the desktop.
enum class Launch {
  opened,     // a program took it
  noprogram,  // the desktop has no program for its kind of file, nor an opener to ask
  refused,    // the program or the opener could not be started
};
// Hands a file or folder to the desktop (its default viewer or file manager, else the desktop's
// opener). The path goes to the program as one argument: no shell is involved.
Launch launchdocument(const std::string &path);

}  // namespace ui
