// Inside the window layer only: the widget set's half of a control, and the widget set itself.
// A control tells its peer what changed; the peer mirrors it on screen (or, headless, keeps
// what tests need to look at).
//
// Adding a control: a class in controls.h that holds its values and calls createpeer with a
// new Kind at the end of its constructor, Change values for what the toolkit must mirror, and
// a peer class in gtkwidgetset.cpp whose signal handlers call the control's event methods
// (which report exceptions to the application object). The headless peer needs nothing new
// unless the tests must see something the control does not hold itself.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/filedialog.h"

namespace ui {

enum class Change : int {
  bounds, caption, enabled, visible, colour, hint, checked, shortcut, panels, paneltext,
  borderstyle, formstyle, windowstate, isdefault, menu,
  progress,  // a bar's or a slider's range, steps or position
  items, itemindex, readonly,
  image,  // a tool button's or a picture's file
  popup,  // a pop-up menu is to be shown
  takesfocus,  // a paint box takes the focus or not
  font,  // bold text, text colour, fixed pitch
  columns,  // a list view's columns or check boxes
  activepage,  // the page a page control shows
};

class Peer {
 public:
  virtual ~Peer() = default;
  virtual void changed(Change) {}
  virtual void invalidate(const Rect *) {}  // nullptr: the whole control
  virtual void update() {}
  virtual void setfocus() {}
  virtual bool focused() const { return false; }
  virtual void bringtofront() {}
  // Runs a modal loop for a form until its modal run ends or the application terminates.
  virtual void runmodal() {}
};

class Widgetset {
 public:
  virtual ~Widgetset() = default;
  virtual bool headless() const = 0;
  virtual std::unique_ptr<Peer> createpeer(Control &c) = 0;
  // Runs the event loop until the application terminates.
  virtual void run() = 0;
  // Hands out every pending event, then returns.
  virtual void processmessages() = 0;
  virtual int messagebox(const std::string &text, const std::string &caption, int flags) = 0;
  virtual int screenwidth() const = 0;
  virtual int screenheight() const = 0;
  // Where the mouse pointer is on the screen.
  virtual Point cursorpos() const = 0;
  virtual void setcursor(Cursor c) = 0;
  virtual Launch launch(const std::string &path) = 0;
  // Tells the user about an exception nothing caught.
  virtual void reportexception(const std::string &what) = 0;
  // A form was queued for release: the widget set deletes it once the current event is over.
  virtual void releasequeued() {}
  // Runs a common file dialog modally; true when the user chose a file (then in d.filename).
  virtual bool filedialog(FileDialog &d) = 0;
};

// The widget set in use: the GTK one once initgtk() succeeded, otherwise the headless one.
Widgetset &widgetset();
std::unique_ptr<Widgetset> makeheadlesswidgetset();
// nullptr when no display can be opened.
std::unique_ptr<Widgetset> makegtkwidgetset(int &argc, char **&argv);

}  // namespace ui
