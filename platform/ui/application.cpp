/*
 * Keeps the one application object and the widget set that every program-wide service here
 * forwards to. The headless widget set is built on first use, and a successful initgtk replaces
 * it. The application object holds the top-level forms, the queue of forms waiting for release,
 * and the activation flag. Forms queued by queuerelease are deleted in flushreleases, which
 * processmessages runs after the widget set has handed out its pending events.
 */
#include "platform/ui/application.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/ui/peer.h"

namespace ui {

Application application;

namespace {

std::unique_ptr<Widgetset> current;
bool gtkchosen = false;
Cursor cursornow = Cursor::normal;

// Turns a caught exception into text: what() for a std::exception, and a fixed text for anything
// else or for a null pointer.
std::string describe(std::exception_ptr e) {
  try {
    if (e) std::rethrow_exception(e);
  } catch (const std::exception &x) {
    return x.what();
  } catch (...) {
  }
  return "Unknown exception";
}

}  // namespace

Widgetset &widgetset() {
  // Built lazily, so a service called before initgtk gets the headless widget set.
  if (!current) current = makeheadlesswidgetset();
  return *current;
}

bool initgtk(int &argc, char **&argv) {
  // Once GTK has been chosen, later calls do nothing, so the GTK widget set is built at most once.
  if (gtkchosen) return true;
  auto ws = makegtkwidgetset(argc, argv);
  if (!ws) return false;
  current = std::move(ws);
  gtkchosen = true;
  return true;
}

bool usinggtk() { return gtkchosen; }

void Application::initialize() {
  terminated_ = false;
  (void)widgetset();
}

void Application::run() {
  if (!terminated_) widgetset().run();
}

void Application::terminate() { terminated_ = true; }

void Application::processmessages() {
  widgetset().processmessages();
  flushreleases();
}

void Application::handleexception(std::exception_ptr e) {
  std::string what = describe(e);
  std::fprintf(stderr, "vorn: %s\n", what.c_str());
  // The handler or the report may throw in turn. Nothing may escape, because guarded is noexcept
  // and calls this from inside its catch block.
  try {
    if (onexception)
      onexception(what);
    else
      widgetset().reportexception(what);
  } catch (...) {
    // Reporting failed as well; the line above is all that can be done.
  }
}

void Application::setactive(bool v) {
  // A repeated report of the same state fires no handler.
  if (v == active_) return;
  active_ = v;
  guarded([&] {
    if (v && onactivate) onactivate(*this);
    if (!v && ondeactivate) ondeactivate(*this);
  });
}

void Application::addform(Form *f) { forms_.push_back(f); }

void Application::removeform(Form *f) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), f), forms_.end());
  releases_.erase(std::remove(releases_.begin(), releases_.end(), f), releases_.end());
  if (mainform_ == f) mainform_ = nullptr;
}

void Application::queuerelease(Form *f) {
  // A form is queued at most once, so flushreleases never deletes it twice.
  if (std::find(releases_.begin(), releases_.end(), f) != releases_.end()) return;
  releases_.push_back(f);
  widgetset().releasequeued();
}

void Application::flushreleases() {
  while (!releases_.empty()) {
    Form *f = releases_.front();
    // Taken off the queue before the delete, because the destructor calls removeform, which edits
    // releases_ as well.
    releases_.erase(releases_.begin());
    delete f;  // its destructor takes it off forms_
  }
}

// Each delete runs the form's destructor, and its removeform takes the form off forms_, so the
// loop below shrinks and ends.
void Application::destroyforms() {
  releases_.clear();
  while (!forms_.empty()) delete forms_.back();
  mainform_ = nullptr;
}

void Application::reset() {
  destroyforms();
  terminated_ = false;
  active_ = false;
  title.clear();
  onactivate = nullptr;
  ondeactivate = nullptr;
  onexception = nullptr;
}

int messagebox(const std::string &text, const std::string &caption, int flags) {
  return widgetset().messagebox(text, caption, flags);
}

int screenwidth() { return widgetset().screenwidth(); }
int screenheight() { return widgetset().screenheight(); }
Point cursorpos() { return widgetset().cursorpos(); }

void setscreencursor(Cursor c) {
  cursornow = c;
  widgetset().setcursor(c);
}

Cursor screencursor() { return cursornow; }

Launch launchdocument(const std::string &path) { return widgetset().launch(path); }

}  // namespace ui
