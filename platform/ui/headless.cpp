// The headless widget set: no windows; controls keep their values, paint boxes paint into a
// bitmap of their size, and modal runs and message boxes are answered by the test's scripts.
#include "platform/ui/headless.h"

#include <algorithm>
#include <deque>
#include <stdexcept>

#include "platform/draw/bitmap.h"
#include "platform/ui/application.h"
#include "platform/ui/peer.h"

namespace ui::headless {
namespace {

// The test's scripted answers and recorded output live here at file scope, shared by every peer
// and by the functions below. reset() returns each one to the value it starts with.
std::deque<int> answers;
std::function<int(const Shownmessage &)> messagehandler;
std::function<void()> userinput;
std::vector<Shownmessage> shown;
std::deque<std::function<void(Form &)>> modalscripts;
std::deque<std::function<bool(FileDialog &)>> filescripts;
std::vector<FileDialog> filedialogsshown;
std::vector<std::string> reported;
std::vector<std::string> launched;
Launch launchresult = Launch::opened;
int screenw = 1280, screenh = 1024;
Point pointer{};
Control *focus = nullptr;
// Top-level forms brought to the front, most recent last; the last visible one is active.
std::vector<Form *> zorder;

// Walks zorder from the most recent form back to the first visible one. Every other active form is
// deactivated and that one is activated; with no visible form, the application goes inactive.
// Example: zorder [A, B] with B hidden activates A and deactivates B.
void activatetop() {
  Form *top = nullptr;
  for (auto it = zorder.rbegin(); it != zorder.rend(); ++it)
    if ((*it)->visible()) {
      top = *it;
      break;
    }
  for (Form *f : application.forms())
    if (f != top && f->active()) f->widgetdeactivated();
  if (top)
    top->widgetactivated();
  else
    application.setactive(false);
}

// Forwards drawing to a bitmap it only references, so it must not outlive that bitmap. The clip is
// fixed when it is built.
class Bitmapcanvas : public Canvas {
 public:
  Bitmapcanvas(draw::Bitmap &b, Rect clip) : b_(b), clip_(clip) {}
  void draw(int x, int y, const draw::Bitmap &bitmap) override { b_.draw(x, y, bitmap); }
  void fillrect(const Rect &r, Colour c) override { b_.fillrect(r, c); }
  Rect cliprect() const override { return clip_; }

 private:
  draw::Bitmap &b_;
  Rect clip_;
};

class Peer : public ui::Peer {
 public:
  // The form is taken while the control is whole: a peer goes when the control is already
  // down to its Control part, where no cast could find the form any more.
  explicit Peer(Control &c) : c_(c), form_(dynamic_cast<Form *>(&c)) {}
  // Clears the global focus and the zorder entry so that neither focusedcontrol() nor
  // activatetop() reaches a control that is gone.
  ~Peer() override {
    if (focus == &c_) focus = nullptr;
    if (form_) zorder.erase(std::remove(zorder.begin(), zorder.end(), form_), zorder.end());
  }

  // Only visible and enabled changes matter here. Hiding the active top-level form hands
  // activation to the next visible one. The focus is dropped when it sits on this control or on
  // any control inside it.
  void changed(Change what) override {
    if (what == Change::visible) {
      if (auto *f = dynamic_cast<Form *>(&c_); f && f->toplevel() && !f->visible()) {
        if (f->active()) activatetop();
      }
      if (!c_.showing() && focus && isbelow(focus)) focus = nullptr;
    }
    // A control that is disabled, or stands in one, loses the focus, as the toolkit's do.
    if (what == Change::enabled && !c_.enabled() && focus && isbelow(focus)) focus = nullptr;
  }

  // The rectangle is ignored: the whole control is repainted at the next update.
  void invalidate(const Rect *) override { dirty_ = true; }

  // dirty_ starts true, so the first update always paints.
  void update() override {
    if (dirty_) paintnow();
  }

  // Refused without any event when the control is not showing or when it or any parent is
  // disabled.
  void setfocus() override {
    if (!c_.showing()) return;
    for (const Control *c = &c_; c; c = c->parent())
      if (!c->enabled()) return;
    focus = &c_;
  }
  bool focused() const override { return focus == &c_; }

  // Only top-level forms take part. The form moves to the end of zorder, and activatetop then
  // activates it if it is visible.
  void bringtofront() override {
    auto *f = dynamic_cast<Form *>(&c_);
    if (!f || !f->toplevel()) return;
    zorder.erase(std::remove(zorder.begin(), zorder.end(), f), zorder.end());
    zorder.push_back(f);
    activatetop();
  }

  // There is no loop: the run is the next queued script, taken first in, first out. It throws
  // before the form comes to the front when no script is queued.
  void runmodal() override {
    auto *f = dynamic_cast<Form *>(&c_);
    if (!f) return;
    if (modalscripts.empty())
      throw std::logic_error("no script queued for the modal form \"" + f->name + "\"");
    // The script is popped before it runs, so a modal form it opens itself takes the script after
    // it.
    auto script = std::move(modalscripts.front());
    modalscripts.pop_front();
    bringtofront();
    script(*f);
    // A form still in its modal run is closed as by its close box.
    if (f->inmodal()) f->close();
    if (f->inmodal()) f->endmodal();  // its onclose refused: end the run as cancelled
  }

  const draw::Bitmap &painted() const { return painted_; }

 private:
  // True when c is this control or lies anywhere inside it.
  bool isbelow(Control *c) const {
    for (; c; c = c->parent())
      if (c == &c_) return true;
    return false;
  }

  // dirty_ is cleared first, so a paint that invalidates its own control is marked again for the
  // next update. Controls other than paint boxes only lose the mark. The bitmap is resized to the
  // box each time, and the clip covers all of it.
  void paintnow() {
    dirty_ = false;
    auto *pb = dynamic_cast<PaintBox *>(&c_);
    if (!pb) return;
    painted_.setsize(pb->width(), pb->height());
    Bitmapcanvas canvas(painted_, Rect{0, 0, pb->width(), pb->height()});
    pb->paint(canvas);
  }

  Control &c_;
  Form *form_;
  bool dirty_ = true;
  draw::Bitmap painted_;
};

class Widgets : public Widgetset {
 public:
  bool headless() const override { return true; }
  std::unique_ptr<ui::Peer> createpeer(Control &c) override { return std::make_unique<Peer>(c); }
  // No event loop runs: releases are flushed and the call returns at once.
  void run() override { application.flushreleases(); }
  void processmessages() override {
    // What the toolkit would paint now: every marked paint box that is showing.
    for (Form *f : application.forms()) paintmarked(f);
    // What the user did meanwhile.
    if (userinput) {
      // A copy, because the input may replace userinput, which would destroy the function while it
      // runs.
      auto input = userinput;  // it may install another
      input();
    }
  }
  // The message is recorded before it is answered, so messages() lists it even when this throws.
  // Queued answers win over the handler.
  int messagebox(const std::string &text, const std::string &caption, int flags) override {
    Shownmessage m{text, caption, flags};
    shown.push_back(m);
    if (!answers.empty()) {
      int a = answers.front();
      answers.pop_front();
      return a;
    }
    if (messagehandler) return messagehandler(m);
    throw std::logic_error("no answer queued for the message box \"" + text + "\"");
  }
  bool filedialog(FileDialog &d) override {
    // A copy is kept before the script edits d, so filedialogs() shows the dialog as it was set
    // up.
    filedialogsshown.push_back(d);
    if (filescripts.empty())
      throw std::logic_error("no script queued for the file dialog \"" + d.title + "\"");
    auto script = std::move(filescripts.front());
    filescripts.pop_front();
    return script(d);
  }
  int screenwidth() const override { return screenw; }
  int screenheight() const override { return screenh; }
  Point cursorpos() const override { return pointer; }
  void setcursor(Cursor) override {}
  Launch launch(const std::string &path) override {
    launched.push_back(path);
    return launchresult;
  }
  void reportexception(const std::string &what) override { reported.push_back(what); }

 private:
  // A control that is not showing stops the walk, so paint boxes inside hidden parents are never
  // painted.
  void paintmarked(Control *c) {
    if (!c->showing()) return;
    if (c->kind() == Kind::paintbox) c->update();
    for (Control *k : c->children()) paintmarked(k);
  }
};

}  // namespace

void queueanswer(int button) { answers.push_back(button); }
void setmessagehandler(std::function<int(const Shownmessage &)> handler) {
  messagehandler = std::move(handler);
}
const std::vector<Shownmessage> &messages() { return shown; }
void setuserinput(std::function<void()> input) { userinput = std::move(input); }
void queuemodal(std::function<void(Form &)> script) { modalscripts.push_back(std::move(script)); }
void queuefiledialog(std::function<bool(FileDialog &)> script) {
  filescripts.push_back(std::move(script));
}
const std::vector<FileDialog> &filedialogs() { return filedialogsshown; }
const std::vector<std::string> &exceptions() { return reported; }
void setscreensize(int width, int height) {
  screenw = width;
  screenh = height;
}
void setcursorpos(int x, int y) { pointer = Point{x, y}; }
const std::vector<std::string> &launches() { return launched; }
void setlaunchresult(Launch result) { launchresult = result; }

// Controls without a headless peer get the same empty bitmap.
const draw::Bitmap &lastpaint(const Control &c) {
  static const draw::Bitmap none;
  if (auto *p = dynamic_cast<const Peer *>(c.peer())) return p->painted();
  return none;
}

Control *focusedcontrol() { return focus; }

void reset() {
  application.reset();
  answers.clear();
  messagehandler = nullptr;
  userinput = nullptr;
  shown.clear();
  modalscripts.clear();
  filescripts.clear();
  filedialogsshown.clear();
  reported.clear();
  launched.clear();
  launchresult = Launch::opened;
  screenw = 1280;
  screenh = 1024;
  pointer = Point{};
  focus = nullptr;
  zorder.clear();
}

}  // namespace ui::headless

namespace ui {
std::unique_ptr<Widgetset> makeheadlesswidgetset() {
  return std::make_unique<headless::Widgets>();
}
}  // namespace ui
