// The headless widget set, for tests: controls only hold their values, and whatever would wait
// for the user (a message box, a modal form) is answered by a script the test installs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/filedialog.h"

namespace draw {
class Bitmap;
}

namespace ui::headless {

struct Shownmessage {
  std::string text, caption;
  int flags = 0;
};

// Answers for the next message boxes, in order. A message box with no answer queued and no
// handler installed throws (so an unexpected question fails the test).
void queueanswer(int button);
void setmessagehandler(std::function<int(const Shownmessage &)> handler);
// Every message box shown since the last reset, in order.
const std::vector<Shownmessage> &messages();

// Scripts for the next modal runs, in order: each gets the form, after its onshow, and acts on
// it as the user would (fill controls, click buttons). A form the script leaves open is closed
// as by its close box. A modal run with no script throws.
void queuemodal(std::function<void(Form &)> script);

// What the user does while a long operation hands out its pending messages: runs at every
// processmessages (after the paints), until replaced or reset.
void setuserinput(std::function<void()> input);

// Scripts for the next file dialogs, in order: each gets the dialog as the program set it up
// and returns true for a chosen file (set in its filename and filterindex) or false for
// Cancel. A file dialog with no script queued throws.
void queuefiledialog(std::function<bool(FileDialog &)> script);
// Copies of the file dialogs shown since the last reset, as the program set them up.
const std::vector<FileDialog> &filedialogs();

// Exceptions the application object reported, as their texts.
const std::vector<std::string> &exceptions();

void setscreensize(int width, int height);
// Where the mouse pointer stands on the screen (0, 0 until set).
void setcursorpos(int x, int y);

// Paths handed to the desktop, and the answer the next launches get (opened by default).
const std::vector<std::string> &launches();
void setlaunchresult(Launch result);

// What the last paint of a paint box drew (empty before its first paint).
const draw::Bitmap &lastpaint(const Control &c);
// The control that has the focus, or nullptr.
Control *focusedcontrol();

// Forgets every queue, record and setting above; the screen goes back to 1280 by 1024.
void reset();

}  // namespace ui::headless
