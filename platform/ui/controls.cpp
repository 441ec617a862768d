/*
 * Implements the control tree behind the window layer. Each control joins its parent's child list
 * when built and leaves it when destroyed, and each asks the widget set for a peer that mirrors it
 * in the toolkit. Setters called by the program change a field and pass the change to the peer
 * through changed. The widget-prefixed methods are the toolkit's reports back: they update the
 * same fields without echoing them to the peer, and they run the user's handlers inside guarded.
 * Bounds flow down through applybounds and layoutchildren, and forms, page controls and tool bars
 * add their own placement on top.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ui/application.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/peer.h"

namespace ui {

// ---------------------------------------------------------------------------------------------
// Control

Control::Control(Control *parent) : parent_(parent) {
  // From here the parent owns the child: deletechildren deletes it.
  if (parent_) parent_->children_.push_back(this);
}

Control::~Control() {
  // Children go first, while this control and its peer still exist.
  deletechildren();
  peer_.reset();
  if (parent_) {
    auto &sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
}

void Control::deletechildren() {
  // A child's destructor removes it from children_.
  while (!children_.empty()) delete children_.back();
}

// The kind is stored before the widget set is asked, so the widget set can read it from the
// control while it builds the peer.
void Control::createpeer(Kind k) {
  kind_ = k;
  peer_ = widgetset().createpeer(*this);
}

// Before createpeer there is no peer, as in the constructors' setbounds calls, so the change lives
// only in the fields.
void Control::changed(Change what) {
  if (peer_) peer_->changed(what);
}

// Starts at the control itself, so a form returns itself and the nearest enclosing form wins.
Form *Control::parentform() {
  for (Control *c = this; c; c = c->parent_)
    if (auto *f = dynamic_cast<Form *>(c)) return f;
  return nullptr;
}

// Walks all the way to the root and keeps the last form it meets, so a form nested inside another
// form reports the outermost one.
Form *Control::toplevelform() {
  Form *top = nullptr;
  for (Control *c = this; c; c = c->parent_)
    if (auto *f = dynamic_cast<Form *>(c)) top = f;
  return top;
}

// Searches depth-first in child order, this control first. With duplicate names, the first match
// in that order is returned.
Control *Control::find(const std::string &n) {
  if (name == n) return this;
  for (Control *c : children_)
    if (Control *r = c->find(n)) return r;
  return nullptr;
}

void Control::setbounds(int left, int top, int width, int height) {
  applybounds(left, top, width, height, true);
}

// The peer already has these bounds, so applybounds neither echoes them back nor makes an aligned
// parent lay out again.
void Control::widgetbounds(int left, int top, int width, int height) {
  guarded([&] { applybounds(left, top, width, height, false); });
}

// Negative sizes become 0, and then each nonzero limit applies, with 0 meaning no limit. The
// maximum is applied after the minimum, so it wins when they conflict. Example: minwidth_ 300 and
// maxwidth_ 200 with width 250 gives 300 and then 200.
void Control::applybounds(int left, int top, int width, int height, bool echo) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (minwidth_ > 0) width = std::max(width, minwidth_);
  if (maxwidth_ > 0) width = std::min(width, maxwidth_);
  if (minheight_ > 0) height = std::max(height, minheight_);
  if (maxheight_ > 0) height = std::min(height, maxheight_);
  // This early return also ends the round trip in which layoutchildren sets a child, whose
  // applybounds calls the parent's layoutchildren again. On the second pass nothing moves.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  // A pure move keeps the size, and children are placed from the client area's own origin, so they
  // need no new layout.
  bool resized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (echo) changed(Change::bounds);
  if (resized) {
    layoutchildren();
    boundschanged();
    if (onresize) onresize(*this);
  }
  // An aligned control's size is partly set by its parent, so the parent lays out again and may
  // override the size just given.
  if (parent_ && align_ != Align::none && echo) parent_->layoutchildren();
}

void Control::setconstraints(int minwidth, int minheight, int maxwidth, int maxheight) {
  // Negative limits count as 0, which means no limit.
  minwidth_ = std::max(minwidth, 0);
  minheight_ = std::max(minheight, 0);
  maxwidth_ = std::max(maxwidth, 0);
  maxheight_ = std::max(maxheight, 0);
  // Reapplies the current bounds so the new limits take effect at once. It only acts when a limit
  // actually changes the size.
  setbounds(left_, top_, width_, height_);
}

void Control::setalign(Align a) {
  if (a == align_) return;
  align_ = a;
  if (parent_) parent_->layoutchildren();
}

// Aligned children share the client area: top and bottom ones first (full width), then left
// and right ones, then the client-aligned ones take what is left. Hidden children take none.
void Control::layoutchildren() {
  // l, t, r and b close in from the edges as each aligned child takes its strip. Example: in a
  // 400×300 client area, a top child of height 30 gets 0,0,400,30. A left child of width 100 then
  // gets 0,30,100,270, and a client child gets 100,30,300,270.
  int l = 0, t = 0, r = clientwidth(), b = clientheight();
  auto pass = [&](Align which) {
    for (Control *c : children_) {
      if (c->align_ != which || !c->visible_) continue;
      switch (which) {
        case Align::top:
          c->applybounds(l, t, r - l, c->height_, true);
          // height_ is read after applybounds, so the strip uses the height after the child's own
          // constraints are applied.
          t += c->height_;
          break;
        case Align::bottom:
          c->applybounds(l, b - c->height_, r - l, c->height_, true);
          b -= c->height_;
          break;
        case Align::left:
          c->applybounds(l, t, c->width_, b - t, true);
          l += c->width_;
          break;
        case Align::right:
          c->applybounds(r - c->width_, t, c->width_, b - t, true);
          r -= c->width_;
          break;
        case Align::client:
          // l, t, r and b are not moved here, so every client-aligned child gets the same
          // remaining rectangle.
          c->applybounds(l, t, r - l, b - t, true);
          break;
        case Align::none:
          break;
      }
    }
  };
  for (Align a : {Align::top, Align::bottom, Align::left, Align::right, Align::client}) pass(a);
}

void Control::setcaption(const std::string &s) {
  if (s == caption_) return;
  caption_ = s;
  // The peer is told, unlike in widgettext. Both paths run textchanged, so subclasses react the
  // same way to text from either source.
  changed(Change::caption);
  textchanged();
}

void Control::widgettext(const std::string &s) {
  guarded([&] {
    if (s == caption_) return;
    caption_ = s;
    textchanged();
  });
}

void Control::setenabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  changed(Change::enabled);
}

void Control::setvisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  changed(Change::visible);
  // Layout runs after the flag changes because layoutchildren skips hidden children. Showing or
  // hiding an aligned child gives or takes its strip.
  if (parent_ && align_ != Align::none) parent_->layoutchildren();
  visiblechanged();
}

// True only when this control and every ancestor are visible. visible_ alone is just the control's
// own flag.
bool Control::showing() const {
  for (const Control *c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void Control::setcolour(Colour c) {
  if (c == colour_) return;
  colour_ = c;
  changed(Change::colour);
}

void Control::sethint(const std::string &s) {
  if (s == hint_) return;
  hint_ = s;
  changed(Change::hint);
}

void Control::setfocus() {
  if (peer_ && canfocus()) peer_->setfocus();
}

bool Control::focused() const { return peer_ && peer_->focused(); }

void Control::invalidate() {
  // A null rectangle stands for the whole control.
  if (peer_) peer_->invalidate(nullptr);
}

void Control::invalidaterect(const Rect &r) {
  if (peer_) peer_->invalidate(&r);
}

void Control::update() {
  if (peer_) peer_->update();
}

void Control::click() {
  guarded([&] {
    // A disabled control ignores clicks, whether from the toolkit or from a program call.
    if (enabled_ && onclick) onclick(*this);
  });
}

void Control::dblclick() {
  guarded([&] {
    if (enabled_ && ondblclick) ondblclick(*this);
  });
}

void Control::mousedown(Mousebutton b, Shiftstate s, int x, int y) {
  guarded([&] {
    // The static_cast relies on Kind::paintbox being set only by PaintBox's constructor. Focus is
    // taken before the handler runs, so the clicked paint box receives the keys that follow.
    if (kind_ == Kind::paintbox && static_cast<PaintBox *>(this)->takesfocus() && !focused())
      setfocus();
    if (onmousedown) onmousedown(*this, b, s, x, y);
  });
}

void Control::mousemove(Shiftstate s, int x, int y) {
  guarded([&] {
    if (onmousemove) onmousemove(*this, s, x, y);
  });
}

void Control::mouseup(Mousebutton b, Shiftstate s, int x, int y) {
  guarded([&] {
    if (onmouseup) onmouseup(*this, b, s, x, y);
  });
}

bool Control::mousewheel(Shiftstate s, int delta, int x, int y) {
  // Starts false; the handler may set it, and the value is returned to the caller.
  bool handled = false;
  guarded([&] {
    if (onmousewheel) onmousewheel(*this, s, delta, x, y, handled);
  });
  return handled;
}

void Control::mouseenter() {
  guarded([&] {
    if (onmouseenter) onmouseenter(*this);
  });
}

void Control::mouseleave() {
  guarded([&] {
    if (onmouseleave) onmouseleave(*this);
  });
}

namespace {

// The first enabled, showing button below c with the given property.
Button *findbutton(Control *c, bool wantdefault) {
  // Depth-first in child order. A button that fails the test still has its own children searched,
  // and the first match anywhere wins.
  for (Control *k : c->children()) {
    if (auto *b = dynamic_cast<Button *>(k)) {
      if ((wantdefault ? b->isdefault() : b->iscancel()) && b->enabled() && b->showing()) return b;
    }
    if (Button *r = findbutton(k, wantdefault)) return r;
  }
  return nullptr;
}

}  // namespace

void Control::firekey(const Keyevent &e, int &key, Shiftstate s) {
  // A key already cleared to 0 by an earlier handler reaches no further handler.
  if (e && key != 0) e(*this, key, s);
}

int Control::keydown(int key, Shiftstate s) {
  guarded([&] {
    Form *top = toplevelform();
    // With keypreview set, the top-level form's handler runs before the control's. If it sets key
    // to 0, the control's handler does not run. Skipping top == this keeps a form from seeing its
    // own key twice.
    if (top && top != this && top->keypreview && top->onkeydown) top->onkeydown(*top, key, s);
    if (key != 0 && onkeydown) onkeydown(*this, key, s);
    // Return presses the dialog's default button, Escape its cancel button; a memo that takes
    // typing keeps Return as a new line. A dialog without a cancel button is closed by Escape as
    // by its close box, which leaves the values a cancel leaves.
    auto *memo = dynamic_cast<Memo *>(this);
    const bool newline = key == VK_RETURN && memo && !memo->readonly() && memo->enabled();
    // Only unmodified keys count, so Ctrl+Return does not press the default button. A key zeroed
    // by a handler fails these tests and presses nothing.
    if (top && (key == VK_RETURN || key == VK_ESCAPE) && s == 0 && !newline) {
      if (Button *b = findbutton(top, key == VK_RETURN)) {
        key = 0;
        b->click();
      } else if (key == VK_ESCAPE && top->inmodal()) {
        key = 0;
        top->close();
      }
    }
  });
  // Returns 0 when a handler or a dialog button consumed the key. After an exception, it returns
  // the key as it then stood.
  return key;
}

int Control::keyup(int key, Shiftstate s) {
  guarded([&] {
    Form *top = toplevelform();
    if (top && top != this && top->keypreview && top->onkeyup) top->onkeyup(*top, key, s);
    if (key != 0 && onkeyup) onkeyup(*this, key, s);
  });
  return key;
}

// ---------------------------------------------------------------------------------------------
// Form

Form::Form(Control *parent, Form *owner) : Control(parent), owner_(owner) {
  // A form starts hidden, as designed forms do until shown.
  setvisible(false);
  // Only top-level forms go into the application's list. A form inside another control is owned by
  // its parent.
  if (!parent) application.addform(this);
  createpeer(Kind::form);
}

Form::~Form() {
  // Children are deleted here, while the object is still a Form. In ~Control its dynamic type is
  // only Control, so a child's destructor, such as MainMenu's call to parentform, would find no
  // form.
  deletechildren();
  if (!parent()) application.removeform(this);
}

void Form::setborderstyle(Borderstyle b) {
  if (b == borderstyle_) return;
  borderstyle_ = b;
  changed(Change::borderstyle);
}

void Form::setformstyle(Formstyle f) {
  if (f == formstyle_) return;
  formstyle_ = f;
  changed(Change::formstyle);
}

void Form::setposition(Position p) {
  position_ = p;
  // Example: on a 1024×768 screen, a 400×300 form is placed at 312,234.
  if (p == Position::screencenter && toplevel())
    setbounds((screenwidth() - width()) / 2, (screenheight() - height()) / 2, width(), height());
  else if (p == Position::mainformcenter && toplevel() && application.mainform() &&
           application.mainform() != this) {
    Form *m = application.mainform();
    // Example: with the main form at 100,50 sized 800×600, a 400×300 form is placed at 300,200.
    setbounds(m->left() + (m->width() - width()) / 2, m->top() + (m->height() - height()) / 2,
              width(), height());
  }
}

void Form::setwithheld(bool v) {
  if (v == withheld_) return;
  withheld_ = v;
  changed(Change::visible);
}

void Form::setwindowstate(Windowstate s) {
  if (s == windowstate_) return;
  Windowstate old = windowstate_;
  windowstate_ = s;
  // Kept so the headless widget set can give a maximised form the screen and take it back.
  if (old == Windowstate::normal) restorebounds_ = boundsrect();
  changed(Change::windowstate);
  // The form moves its own bounds here only under the headless widget set.
  if (peer() && widgetset().headless() && toplevel()) {
    if (s == Windowstate::maximized)
      setbounds(0, 0, screenwidth(), screenheight());
    else if (s == Windowstate::normal)
      setbounds(restorebounds_.left, restorebounds_.top, restorebounds_.width(),
                restorebounds_.height());
  }
  if (onwindowstatechange) onwindowstatechange(*this);
}

void Form::widgetstate(Windowstate s) {
  guarded([&] {
    // This is the toolkit's report, so nothing is passed to the peer.
    if (s == windowstate_) return;
    if (windowstate_ == Windowstate::normal) restorebounds_ = boundsrect();
    windowstate_ = s;
    if (onwindowstatechange) onwindowstatechange(*this);
  });
}

void Form::docreate() {
  if (oncreate) oncreate(*this);
}

void Form::bringtofront() {
  setvisible(true);
  // Restores a minimized form before raising it.
  if (windowstate_ == Windowstate::minimized) setwindowstate(Windowstate::normal);
  if (peer()) peer()->bringtofront();
}

void Form::visiblechanged() {
  if (visible()) {
    if (onshow) onshow(*this);
  } else {
    if (onhide) onhide(*this);
  }
}

void Form::boundschanged() {}

void Form::close() {
  bool canclose = true;
  if (onclosequery) onclosequery(*this, canclose);
  if (!canclose) return;
  bool ismain = application.mainform() == this;
  // Default: a non-modal main form is freed and anything else is hidden. onclose may change this;
  // for example, a modal main form gets hide.
  Closeaction action = (ismain && !modal_) ? Closeaction::free : Closeaction::hide;
  if (onclose) onclose(*this, action);
  switch (action) {
    case Closeaction::none:
      return;
    case Closeaction::minimize:
      setwindowstate(Windowstate::minimized);
      return;
    case Closeaction::hide:
    case Closeaction::free:
      if (modal_) {
        // Closing without a result counts as Cancel. When setmodalresult calls close, the result
        // it set stays.
        if (modalresult_ == mrNone) modalresult_ = mrCancel;
        modal_ = false;
      }
      setvisible(false);
      if (action == Closeaction::free) {
        // Freeing the main form ends the event loop instead of deleting it, and destroyforms
        // deletes it afterwards.
        if (ismain)
          application.terminate();
        else
          release();
      }
      return;
  }
}

int Form::showmodal() {
  // Calling this again while the form's modal run is under way throws.
  if (modal_) throw std::logic_error("form " + name + " is already shown modally");
  modalresult_ = mrNone;
  modal_ = true;
  setvisible(true);
  try {
    // If the modal run throws, the modal state and visibility are undone and the exception goes on
    // to the caller.
    if (peer()) peer()->runmodal();
  } catch (...) {
    modal_ = false;
    setvisible(false);
    throw;
  }
  if (modal_) {  // the loop ended without the form ending its run (the program terminated)
    modal_ = false;
    if (modalresult_ == mrNone) modalresult_ = mrCancel;
  }
  setvisible(false);
  return modalresult_;
}

void Form::setmodalresult(int r) {
  modalresult_ = r;
  // A result other than mrNone closes a modal form at once; otherwise the value is only stored.
  if (r != mrNone && modal_) close();
}

void Form::release() {
  setvisible(false);
  // Deletion is deferred to flushreleases, so a form may release itself from its own event
  // handler. If toplevel() is false, the form is only hidden.
  if (toplevel()) application.queuerelease(this);
}

void Form::widgetactivated() {
  guarded([&] {
    // The program counts as active whenever any form is activated, even one that was already
    // active. widgetdeactivated leaves that flag alone.
    application.setactive(true);
    if (active_) return;
    active_ = true;
    if (onactivate) onactivate(*this);
  });
}

void Form::widgetdeactivated() {
  guarded([&] {
    if (!active_) return;
    active_ = false;
    if (ondeactivate) ondeactivate(*this);
  });
}

void Form::setmenu(MainMenu *m) {
  menu_ = m;
  changed(Change::menu);
}

// ---------------------------------------------------------------------------------------------
// Simple controls

Label::Label(Control *parent) : Control(parent) {
  // The default size is set before createpeer, so changed finds no peer yet and the size is held
  // only in the fields.
  setbounds(0, 0, 60, 17);
  createpeer(Kind::label);
}

void Label::setbold(bool v) {
  if (v == bold_) return;
  bold_ = v;
  changed(Change::font);
}

Button::Button(Control *parent) : Control(parent) {
  setbounds(0, 0, 75, 25);
  createpeer(Kind::button);
}

void Button::setdefault(bool v) {
  if (v == default_) return;
  default_ = v;
  changed(Change::isdefault);
}

Edit::Edit(Control *parent) : Control(parent) {
  setbounds(0, 0, 80, 23);
  createpeer(Kind::edit);
}

void Edit::textchanged() {
  if (onchange) onchange(*this);
}

void Edit::setreadonly(bool v) {
  if (v == readonly_) return;
  readonly_ = v;
  changed(Change::readonly);
}

void Edit::settextcolour(Colour c) {
  if (c == textcolour_) return;
  textcolour_ = c;
  changed(Change::font);
}

void Edit::widgettext(const std::string &s) {
  // A read-only edit ignores the toolkit's text reports, so its caption keeps the program's text.
  if (!readonly_) Control::widgettext(s);
}

CheckBox::CheckBox(Control *parent) : Control(parent) {
  setbounds(0, 0, 100, 19);
  createpeer(Kind::checkbox);
}

void CheckBox::setchecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  changed(Change::checked);
  // A change made by the program fires onchange too.
  if (onchange) onchange(*this);
}

void CheckBox::click() {
  guarded([&] {
    if (!enabled()) return;
    // setchecked fires onchange, and onclick runs after it.
    setchecked(!checked_);
    if (onclick) onclick(*this);
  });
}

// The peer already shows v, so nothing is echoed. The order onchange then onclick matches click.
void CheckBox::widgetchecked(bool v) {
  guarded([&] {
    if (v == checked_) return;
    checked_ = v;
    if (onchange) onchange(*this);
    if (onclick) onclick(*this);
  });
}

PaintBox::PaintBox(Control *parent) : Control(parent) {
  setbounds(0, 0, 100, 100);
  createpeer(Kind::paintbox);
}

void PaintBox::settakesfocus(bool v) {
  if (v == takesfocus_) return;
  takesfocus_ = v;
  changed(Change::takesfocus);
}

void PaintBox::paint(Canvas &c) {
  guarded([&] {
    if (onpaint) onpaint(*this, c);
  });
}

StatusBar::StatusBar(Control *parent) : Control(parent) {
  // Spans the parent's client width. setalign after createpeer then makes the parent lay out and
  // move the bar to the bottom.
  setbounds(0, 0, parent ? parent->clientwidth() : 100, 23);
  createpeer(Kind::statusbar);
  setalign(Align::bottom);
}

void StatusBar::addpanel(int width) {
  panels_.push_back(Statuspanel{width, std::string()});
  changed(Change::panels);
}

const std::string &StatusBar::paneltext(int i) const {
  // Static, so the empty text returned for an index out of range outlives the call.
  static const std::string none;
  return i >= 0 && i < panelcount() ? panels_[std::size_t(i)].text : none;
}

int StatusBar::panelwidth(int i) const {
  return i >= 0 && i < panelcount() ? panels_[std::size_t(i)].width : 0;
}

void StatusBar::setpaneltext(int i, const std::string &s) {
  if (i < 0 || i >= panelcount()) return;
  panels_[std::size_t(i)].text = s;
  changed(Change::paneltext);
  update();
}

MainMenu::MainMenu(Form *form) : Control(form) {
  createpeer(Kind::mainmenu);
  if (form) form->setmenu(this);
}

MainMenu::~MainMenu() {
  deletechildren();
  // Detaches only if the form still points at this menu, so a menu that has already been replaced
  // leaves the new one in place.
  if (Form *f = parentform(); f && f->menu() == this) f->setmenu(nullptr);
}

MenuItem::MenuItem(Control *parent) : Control(parent) { createpeer(Kind::menuitem); }

void MenuItem::setchecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  changed(Change::checked);
}

void MenuItem::setshortcut(Shortcut s) {
  if (s == shortcut_) return;
  shortcut_ = s;
  changed(Change::shortcut);
}

void MenuItem::click() {
  guarded([&] {
    if (enabled() && onclick) onclick(*this);
  });
}

}  // namespace ui

// ---------------------------------------------------------------------------------------------
// Progress bars, lists, choices, pages, sliders, pictures and the file dialogs

namespace ui {

void RangeControl::setrange(int min, int max) {
  // An inverted range collapses onto min. For example, setrange(10, 5) gives 10..10 and moves the
  // position to 10.
  if (max < min) max = min;
  min_ = min;
  max_ = max;
  position_ = std::clamp(position_, min_, max_);
  changed(Change::progress);
}

void RangeControl::setposition(int p) {
  if (moveposition(p)) changed(Change::progress);
}

// Returns whether the clamped value moved. setposition then tells the peer, and the toolkit path
// fires onchange instead.
bool RangeControl::moveposition(int p) {
  p = std::clamp(p, min_, max_);
  if (p == position_) return false;
  position_ = p;
  return true;
}

ProgressBar::ProgressBar(Control *parent) : RangeControl(parent, 100) {
  setbounds(0, 0, 100, 16);
  createpeer(Kind::progressbar);
}

Memo::Memo(Control *parent) : Control(parent) {
  setbounds(0, 0, 185, 90);
  createpeer(Kind::memo);
}

void Memo::setreadonly(bool v) {
  if (v == readonly_) return;
  readonly_ = v;
  changed(Change::readonly);
}

void Memo::setwordwrap(bool v) {
  if (v == wordwrap_) return;
  wordwrap_ = v;
  changed(Change::readonly);
}

void Memo::textchanged() {
  if (onchange) onchange(*this);
}

void ItemsControl::additem(const std::string &s) {
  items_.push_back(s);
  changed(Change::items);
}

void ItemsControl::clearitems() {
  items_.clear();
  // selectionchanged runs only when there was a selection to lose.
  bool had = itemindex_ != -1;
  itemindex_ = -1;
  changed(Change::items);
  if (had) selectionchanged(false);
}

int ItemsControl::indexof(const std::string &s) const {
  auto it = std::find(items_.begin(), items_.end(), s);
  return it == items_.end() ? -1 : int(it - items_.begin());
}

void ItemsControl::setitemindex(int i) {
  // Any index out of range means no selection; for example, 5 with three items becomes -1.
  if (i < 0 || i >= count()) i = -1;
  if (i == itemindex_) return;
  itemindex_ = i;
  changed(Change::itemindex);
  selectionchanged(false);
}

void ItemsControl::widgetitemindex(int i) {
  guarded([&] {
    if (i < 0 || i >= count()) i = -1;
    if (i == itemindex_) return;
    itemindex_ = i;
    // The toolkit path passes byuser true, which the combo box uses to fire onchange.
    selectionchanged(true);
  });
}

ListBox::ListBox(Control *parent) : ItemsControl(parent) {
  setbounds(0, 0, 120, 100);
  createpeer(Kind::listbox);
}

void ListBox::setfixedpitch(bool v) {
  if (v == fixedpitch_) return;
  fixedpitch_ = v;
  changed(Change::font);
}

ComboBox::ComboBox(Control *parent, Combostyle style) : ItemsControl(parent), style_(style) {
  setbounds(0, 0, 120, 27);
  createpeer(Kind::combobox);
}

// The selection moved by itself (not after a text): the text follows it, the chosen line or
// "" for none.
void ComboBox::selectionchanged(bool byuser) {
  // syncing_ makes the textchanged reached through setcaption or widgettext return at once, so the
  // selection is not recomputed from the text it just wrote. A user selection uses
  // Control::widgettext so the text is not echoed to the peer.
  if (!syncing_) {
    int i = itemindex();
    std::string t = i >= 0 ? items()[std::size_t(i)] : std::string();
    syncing_ = true;
    if (byuser)
      Control::widgettext(t);
    else
      setcaption(t);
    syncing_ = false;
  }
  if (byuser && onchange) onchange(*this);
}

// A text set by the program: the selection follows it (a drop-down list takes only a line's
// text; any other gives "" and no selection).
void ComboBox::textchanged() {
  if (syncing_) return;
  int i = indexof(caption());
  syncing_ = true;
  // A drop-down list cannot show text that is not a line. With items "a" and "b", a caption of "c"
  // becomes "" with no selection.
  if (i < 0 && style_ == Combostyle::dropdownlist) setcaption("");
  // If the index changes, selectionchanged runs, but syncing_ keeps it from rewriting the caption.
  ItemsControl::setitemindex(i);
  syncing_ = false;
}

void ComboBox::widgetitemindex(int i) {
  guarded([&] {
    if (i < 0 || i >= count()) i = -1;
    // The toolkit reports -1 while the user types into a drop-down's box: the text says it.
    if (i == itemindex() || (i < 0 && style_ == Combostyle::dropdown)) return;
    ItemsControl::widgetitemindex(i);
  });
}

void ComboBox::widgettext(const std::string &s) {
  guarded([&] {
    // Only a drop-down's typed text is taken. In the other styles the text follows the selection.
    if (style_ != Combostyle::dropdown || s == caption()) return;
    syncing_ = true;
    Control::widgettext(s);
    syncing_ = false;
    int i = indexof(s);
    if (i != itemindex()) {
      syncing_ = true;
      ItemsControl::setitemindex(i);  // the toolkit's list follows; the text stays as typed
      syncing_ = false;
    }
    // Fires for each typed change, even when the selection stays the same.
    if (onchange) onchange(*this);
  });
}

RadioButton::RadioButton(Control *parent) : Control(parent) {
  setbounds(0, 0, 100, 19);
  createpeer(Kind::radiobutton);
}

void RadioButton::setstate(bool v) {
  if (v == checked_) return;
  // Radio buttons under the same parent form one group. Each sibling that was checked is unchecked
  // first and fires its own onchange before this one does.
  if (v && parent()) {
    for (Control *c : parent()->children())
      if (auto *r = dynamic_cast<RadioButton *>(c); r && r != this) r->setstate(false);
  }
  checked_ = v;
  changed(Change::checked);
  if (onchange) onchange(*this);
}

void RadioButton::setchecked(bool v) { setstate(v); }

void RadioButton::click() {
  guarded([&] {
    // A checked radio button cannot be unchecked by a click.
    if (!enabled() || checked_) return;
    setstate(true);
    if (onclick) onclick(*this);
  });
}

void RadioButton::widgetchecked(bool v) {
  guarded([&] {
    if (v == checked_) return;
    setstate(v);
    // Only checking fires onclick; the toolkit unchecking a button fires only onchange.
    if (v && onclick) onclick(*this);
  });
}

GroupBox::GroupBox(Control *parent) : Control(parent) {
  setbounds(0, 0, 185, 105);
  createpeer(Kind::groupbox);
}

PageControl::PageControl(Control *parent) : Control(parent) {
  setbounds(0, 0, 200, 200);
  createpeer(Kind::pagecontrol);
  placepages();
}

// Sheets are deleted while this is still a PageControl, so each sheet's pagecontrol() finds it and
// pageremoved runs on a whole object.
PageControl::~PageControl() { deletechildren(); }

// Every child counts as a page. For a child that is not a TabSheet, page() returns null.
int PageControl::pagecount() const { return int(children().size()); }

TabSheet *PageControl::page(int i) const {
  if (i < 0 || i >= pagecount()) return nullptr;
  return dynamic_cast<TabSheet *>(children()[std::size_t(i)]);
}

void PageControl::showactive() {
  for (int i = 0; i < pagecount(); ++i)
    if (TabSheet *p = page(i)) p->setvisible(i == active_);
}

void PageControl::setactivepageindex(int i) {
  if (i < 0 || i >= pagecount() || i == active_) return;
  active_ = i;
  showactive();
  changed(Change::activepage);
}

void PageControl::widgetactivepage(int i) {
  guarded([&] {
    if (i < 0 || i >= pagecount() || i == active_) return;
    active_ = i;
    showactive();
    if (onchange) onchange(*this);
  });
}

void PageControl::widgetpagerect(const Rect &r) {
  guarded([&] {
    // From the first report on, placepages uses the toolkit's page rectangle instead of computing
    // its own.
    toolkitpages_ = true;
    if (r == pagerect_) return;
    pagerect_ = r;
    for (int i = 0; i < pagecount(); ++i)
      if (TabSheet *p = page(i)) p->widgetbounds(r.left, r.top, r.width(), r.height());
  });
}

void PageControl::placepages() {
  if (!toolkitpages_) {
    constexpr int side = 2, tabs = 32;
    // Without a report from the toolkit, the pages get a fixed estimate: 2 pixels at the sides and
    // 32 at the top for the tabs.
    pagerect_ = Rect{side, tabs, std::max(width() - side, side), std::max(height() - side, tabs)};
  }
  for (int i = 0; i < pagecount(); ++i)
    if (TabSheet *p = page(i))
      p->setbounds(pagerect_.left, pagerect_.top, pagerect_.width(), pagerect_.height());
}

void PageControl::boundschanged() { placepages(); }

void PageControl::pageadded(TabSheet *p) {
  p->setbounds(pagerect_.left, pagerect_.top, pagerect_.width(), pagerect_.height());
  // The first sheet added becomes the active page. The Control constructor has already appended
  // it, so its index is the last one.
  if (active_ < 0) {
    active_ = p->pageindex();
    changed(Change::activepage);
  }
  showactive();
}

// A page going away: the page after it shows (or the one before, when it was the last).
void PageControl::pageremoved(TabSheet *p) {
  int i = p->pageindex();
  if (i < 0) return;
  int n = pagecount() - 1;  // the page is still among the children
  // Example with three pages and page 2 active: removing page 2 makes page 1 active. Removing page
  // 0 while page 1 is active makes the same page active at its new index 0.
  if (i < active_ || (i == active_ && active_ == n)) --active_;
  if (n == 0) active_ = -1;
  // The page leaves the children after this; show the one that takes its place then.
  for (int k = 0; k < pagecount(); ++k) {
    TabSheet *q = page(k);
    // Pages before i keep their index and those after it move down by one, so the page that takes
    // the removed one's place shows.
    if (q && q != p) q->setvisible((k < i ? k : k - 1) == active_);
  }
  changed(Change::activepage);
}

TabSheet::TabSheet(PageControl *parent) : Control(parent) {
  createpeer(Kind::tabsheet);
  if (parent) parent->pageadded(this);
}

TabSheet::~TabSheet() {
  deletechildren();
  // This runs before ~Control takes the sheet off the children, which is why pageremoved still
  // counts it.
  if (PageControl *pc = pagecontrol()) pc->pageremoved(this);
}

PageControl *TabSheet::pagecontrol() const { return dynamic_cast<PageControl *>(parent()); }

int TabSheet::pageindex() const {
  PageControl *pc = pagecontrol();
  if (!pc) return -1;
  const auto &k = pc->children();
  auto it = std::find(k.begin(), k.end(), this);
  return it == k.end() ? -1 : int(it - k.begin());
}

TrackBar::TrackBar(Control *parent) : RangeControl(parent, 10) {
  setbounds(0, 0, 150, 25);
  createpeer(Kind::trackbar);
}

void TrackBar::setlinesize(int v) {
  // Never below 1.
  linesize_ = std::max(v, 1);
  changed(Change::progress);
}

void TrackBar::setpagesize(int v) {
  pagesize_ = std::max(v, 1);
  changed(Change::progress);
}

void TrackBar::widgetposition(int p) {
  guarded([&] {
    // onchange fires only when the clamped position actually moved.
    if (moveposition(p) && onchange) onchange(*this);
  });
}

ListView::ListView(Control *parent) : Control(parent) {
  setbounds(0, 0, 250, 150);
  createpeer(Kind::listview);
}

void ListView::setcheckboxes(bool v) {
  if (v == checkboxes_) return;
  checkboxes_ = v;
  changed(Change::columns);
}

void ListView::addcolumn(const std::string &caption, int width) {
  columns_.push_back(Listcolumn{caption, std::max(width, 1)});
  changed(Change::columns);
}

int ListView::additem(const std::string &caption, const std::vector<std::string> &subitems) {
  items_.push_back(Listitem{caption, subitems, false});
  changed(Change::items);
  // The new item's index, since items are only ever appended.
  return count() - 1;
}

void ListView::clearitems() {
  items_.clear();
  // Unlike ItemsControl::clearitems, no selection event fires here.
  itemindex_ = -1;
  changed(Change::items);
}

const Listitem &ListView::item(int i) const {
  static const Listitem none;
  // An index out of range gets a static default item, so checked() gives false for it.
  return i >= 0 && i < count() ? items_[std::size_t(i)] : none;
}

bool ListView::checked(int i) const { return item(i).checked; }

void ListView::setchecked(int i, bool v) {
  if (i < 0 || i >= count() || items_[std::size_t(i)].checked == v) return;
  items_[std::size_t(i)].checked = v;
  changed(Change::checked);
}

void ListView::setitemindex(int i) {
  if (i < 0 || i >= count()) i = -1;
  if (i == itemindex_) return;
  itemindex_ = i;
  changed(Change::itemindex);
}

void ListView::widgetchecked(int i, bool v) {
  guarded([&] {
    if (i < 0 || i >= count() || items_[std::size_t(i)].checked == v) return;
    items_[std::size_t(i)].checked = v;
    if (onchange) onchange(*this);
  });
}

void ListView::widgetitemindex(int i) {
  guarded([&] {
    if (i < 0 || i >= count()) i = -1;
    if (i == itemindex_) return;
    itemindex_ = i;
    if (onchange) onchange(*this);
  });
}

SpeedButton::SpeedButton(Control *parent) : Control(parent) {
  setbounds(0, 0, 23, 22);
  createpeer(Kind::speedbutton);
}

void SpeedButton::setbold(bool v) {
  if (v == bold_) return;
  bold_ = v;
  changed(Change::font);
}

Image::Image(Control *parent) : Control(parent) {
  setbounds(0, 0, 105, 105);
  createpeer(Kind::image);
}

void Image::setimagefile(const std::string &path) {
  if (path == imagefile_) return;
  imagefile_ = path;
  changed(Change::image);
}

bool FileDialog::execute() { return widgetset().filedialog(*this); }

std::vector<FileDialog::Filterentry> FileDialog::filterentries() const {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Splits on '|', keeping a trailing empty part. The parts pair up as description then patterns.
  // Example: "Text|*.txt; *.log|All|*" gives Text with *.txt and *.log, and All with *.
  while (start <= filter.size()) {
    std::size_t bar = filter.find('|', start);
    if (bar == std::string::npos) bar = filter.size();
    parts.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<Filterentry> r;
  // An empty filter gives no entries, even though the split above produced one empty part.
  if (filter.empty()) return r;
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    Filterentry e;
    e.description = parts[i];
    // A final description with no patterns part gets an empty pattern list.
    if (i + 1 < parts.size()) {
      const std::string &p = parts[i + 1];
      std::size_t s = 0;
      while (s <= p.size()) {
        std::size_t semi = p.find(';', s);
        if (semi == std::string::npos) semi = p.size();
        std::string one = p.substr(s, semi - s);
        while (!one.empty() && one.front() == ' ') one.erase(one.begin());
        while (!one.empty() && one.back() == ' ') one.pop_back();
        // Patterns are split on ';' and trimmed of spaces, and empty ones are dropped, so
        // "*.a;;*.b " gives two patterns.
        if (!one.empty()) e.patterns.push_back(one);
        s = semi + 1;
      }
    }
    r.push_back(std::move(e));
  }
  return r;
}

// ---------------------------------------------------------------------------------------------
// Tool bar, tool buttons, pop-up menus

ToolBar::ToolBar(Control *parent) : Control(parent) {
  setbounds(0, 0, parent ? parent->clientwidth() : 100, 26);
  createpeer(Kind::toolbar);
  setalign(Align::top);
}

void ToolBar::setbuttonsize(int width, int height) {
  buttonwidth_ = std::max(width, 1);
  buttonheight_ = std::max(height, 1);
  arrange();
}

void ToolBar::setborder(int pixels) {
  border_ = std::max(pixels, 0);
  arrange();
}

void ToolBar::setwrapping(bool v) {
  wrap_ = v;
  arrange();
}

void ToolBar::arrange() {
  int x = border_, y = border_;
  for (Control *c : children()) {
    auto *b = dynamic_cast<ToolButton *>(c);
    if (!b || !b->visible()) continue;
    int w = b->isseparator() ? 8 : buttonwidth_;
    // A button wraps only when it is not the first in its row, so a button wider than the bar
    // still gets a row. Example: bar width 100, border 2, buttons 23 wide: x runs 2, 25, 48 and
    // 71, and the next button wraps because 94 plus 23 is past 98.
    if (wrap_ && x > border_ && x + w > width() - border_) {
      x = border_;
      y += buttonheight_;
    }
    b->setbounds(x, y, w, buttonheight_);
    x += w;
  }
}

void ToolBar::boundschanged() {
  // Without wrapping, the arrangement does not depend on the bar's width.
  if (wrap_) arrange();
}

ToolButton::ToolButton(ToolBar *parent, bool separator) : Control(parent), separator_(separator) {
  createpeer(Kind::toolbutton);
  if (parent) parent->arrange();
}

void ToolButton::setimagefile(const std::string &path) {
  if (path == imagefile_) return;
  imagefile_ = path;
  changed(Change::image);
}

void ToolButton::visiblechanged() {
  // Showing or hiding a button opens or closes its gap in the row.
  if (auto *bar = dynamic_cast<ToolBar *>(parent())) bar->arrange();
}

PopupMenu::PopupMenu(Control *parent) : Control(parent) {
  setvisible(false);
  createpeer(Kind::popupmenu);
}

PopupMenu::~PopupMenu() { deletechildren(); }

void PopupMenu::popup(int x, int y) {
  // onpopup runs before the position is stored and the peer is told, so it can still change the
  // items.
  if (onpopup) onpopup(*this);
  popupx_ = x;
  popupy_ = y;
  // The counter changes on every call, so a repeated pop-up at the same point still differs from
  // the last one.
  ++popups_;
  changed(Change::popup);
}

}  // namespace ui
