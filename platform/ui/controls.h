// Forms and controls. One form code runs over two widget sets: the GTK+ 2 one of the real
// program and a headless one for tests (platform/ui/headless.h). A control holds its own
// values (bounds, caption, checked state, panel texts ...); the widget set only mirrors them
// on screen and reports the user's actions back, so a form's handlers run unchanged in both.
//
// Ownership: a control belongs to its parent and is deleted with it; a top-level form belongs
// to the application object until it is released or the program ends.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/types.h"

namespace draw {
class Bitmap;
}

namespace ui {

class Peer;
class Form;
class MainMenu;
enum class Change : int;

// What a control is, for the widget sets.
enum class Kind {
  form, label, button, edit, checkbox, paintbox, statusbar, mainmenu, menuitem, progressbar,
  listbox, toolbar, toolbutton, popupmenu, memo, combobox, radiobutton, groupbox, pagecontrol,
  tabsheet, trackbar, listview, speedbutton, image,
};

// The surface a paint handler draws on: views draw into a draw::Bitmap off screen and copy it.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void draw(int x, int y, const draw::Bitmap &bitmap) = 0;
  virtual void fillrect(const Rect &r, Colour c) = 0;
  // The part of the control that needs painting.
  virtual Rect cliprect() const = 0;
};

using Mouseevent = std::function<void(Object &sender, Mousebutton, Shiftstate, int x, int y)>;
using Mousemoveevent = std::function<void(Object &sender, Shiftstate, int x, int y)>;
// delta: positive away from the user; set handled to stop further handling.
using Mousewheelevent =
    std::function<void(Object &sender, Shiftstate, int delta, int x, int y, bool &handled)>;
// A handler may set key to 0 to swallow the key.
using Keyevent = std::function<void(Object &sender, int &key, Shiftstate)>;
using Paintevent = std::function<void(Object &sender, Canvas &canvas)>;
using Closeevent = std::function<void(Object &sender, Closeaction &action)>;

class Control : public Object {
 public:
  explicit Control(Control *parent);
  ~Control() override;
  Control(const Control &) = delete;
  Control &operator=(const Control &) = delete;

  std::string name;  // the component name; find() looks controls up by it
  int tag = 0;

  Kind kind() const { return kind_; }
  Control *parent() const { return parent_; }
  const std::vector<Control *> &children() const { return children_; }
  Form *parentform();                         // the nearest form, this one included
  Form *toplevelform();                       // the window the control stands in
  Control *find(const std::string &name);     // this control or a descendant
  template <class T>
  T *findas(const std::string &n) { return dynamic_cast<T *>(find(n)); }

  // Geometry in pixels, relative to the parent's client area (top-level forms: the screen).
  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  Rect boundsrect() const { return Rect{left_, top_, left_ + width_, top_ + height_}; }
  void setbounds(int left, int top, int width, int height);
  void setleft(int v) { setbounds(v, top_, width_, height_); }
  void settop(int v) { setbounds(left_, v, width_, height_); }
  void setwidth(int v) { setbounds(left_, top_, v, height_); }
  void setheight(int v) { setbounds(left_, top_, width_, v); }
  virtual int clientwidth() const { return width_; }
  virtual int clientheight() const { return height_; }
  // Where the client area (children's coordinates) starts inside the control.
  virtual int clientleft() const { return 0; }
  virtual int clienttop() const { return 0; }
  Align align() const { return align_; }
  void setalign(Align a);
  // Size limits; 0 means none.
  void setconstraints(int minwidth, int minheight, int maxwidth, int maxheight);
  int minwidth() const { return minwidth_; }
  int minheight() const { return minheight_; }
  int maxwidth() const { return maxwidth_; }
  int maxheight() const { return maxheight_; }

  const std::string &caption() const { return caption_; }
  void setcaption(const std::string &s);
  const std::string &text() const { return caption_; }
  void settext(const std::string &s) { setcaption(s); }
  bool enabled() const { return enabled_; }
  void setenabled(bool v);
  bool visible() const { return visible_; }
  void setvisible(bool v);
  void show() { setvisible(true); }
  void hide() { setvisible(false); }
  // Visible, and every parent visible too.
  bool showing() const;
  Colour colour() const { return colour_; }
  void setcolour(Colour c);
  const std::string &hint() const { return hint_; }
  void sethint(const std::string &s);

  // Gives the control the keys when it is showing, enabled and can take them; controls that
  // never take the focus (labels, group boxes, pictures, speed buttons) ignore it.
  void setfocus();
  bool focused() const;
  virtual bool canfocus() const { return true; }
  // Marks the control (or a part) for repainting; update() paints what is marked now.
  void invalidate();
  void invalidaterect(const Rect &r);
  void update();
  void repaint() { invalidate(); update(); }

  Notifyevent onclick, ondblclick, onresize, onmouseenter, onmouseleave;
  Mouseevent onmousedown, onmouseup;
  Mousemoveevent onmousemove;
  Mousewheelevent onmousewheel;
  Keyevent onkeydown, onkeyup;

  // The user's actions as the widget sets deliver them; tests on the headless widget set call
  // them the same way. Each runs the handlers and reports any exception to the application
  // object instead of letting it escape.
  virtual void click();
  void dblclick();
  void mousedown(Mousebutton b, Shiftstate s, int x, int y);
  void mousemove(Shiftstate s, int x, int y);
  void mouseup(Mousebutton b, Shiftstate s, int x, int y);
  bool mousewheel(Shiftstate s, int delta, int x, int y);
  void mouseenter();
  void mouseleave();
  // A key pressed while this control has the focus; the form sees it first when it has
  // keypreview. Returns the key left after the handlers (0 when swallowed).
  int keydown(int key, Shiftstate s);
  int keyup(int key, Shiftstate s);

  // For the widget sets: the bounds the toolkit gave the control (no echo back to it).
  void widgetbounds(int left, int top, int width, int height);
  // For the widget sets: the user changed the text of an edit or toggled a check box.
  virtual void widgettext(const std::string &s);
  Peer *peer() const { return peer_.get(); }

 protected:
  // Each concrete control calls this at the end of its constructor.
  void createpeer(Kind k);
  void changed(Change what);
  void layoutchildren();
  // Deletes the children now; a class whose children refer back to it calls this in its own
  // destructor, while it is still whole.
  void deletechildren();
  virtual void boundschanged() {}
  virtual void visiblechanged() {}
  virtual void textchanged() {}

 private:
  void applybounds(int left, int top, int width, int height, bool echo);
  void firekey(const Keyevent &e, int &key, Shiftstate s);

  Kind kind_ = Kind::label;
  Control *parent_ = nullptr;
  std::vector<Control *> children_;
  std::unique_ptr<Peer> peer_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  int minwidth_ = 0, minheight_ = 0, maxwidth_ = 0, maxheight_ = 0;
  Align align_ = Align::none;
  std::string caption_, hint_;
  bool enabled_ = true, visible_ = true;
  Colour colour_ = clDefault;
};

class Form : public Control {
 public:
  // parent: the control the form is embedded in (nullptr: a window of its own);
  // owner: the window a floating form stays above.
  explicit Form(Control *parent = nullptr, Form *owner = nullptr);
  ~Form() override;

  Form *owner() const { return owner_; }
  bool toplevel() const { return parent() == nullptr; }
  MainMenu *menu() const { return menu_; }

  Borderstyle borderstyle() const { return borderstyle_; }
  void setborderstyle(Borderstyle b);
  Formstyle formstyle() const { return formstyle_; }
  void setformstyle(Formstyle f);
  Position position() const { return position_; }
  void setposition(Position p);
  Windowstate windowstate() const { return windowstate_; }
  void setwindowstate(Windowstate s);
  // A window whose contents are still to come stays off the screen; its visible state still
  // follows the program (the menus and the settings read it).
  bool withheld() const { return withheld_; }
  void setwithheld(bool v);
  bool keypreview = false;

  // Runs oncreate: the form's own set-up after its controls exist (createform calls it).
  void docreate();
  // Shows the window (in front) and makes it active.
  void bringtofront();
  // Closes as the window's close box does: asks onclosequery and onclose, then hides,
  // minimises, or frees the form; freeing the main form ends the application.
  void close();
  // Shows the form modally and returns its modal result once it is closed.
  int showmodal();
  bool inmodal() const { return modal_; }
  int modalresult() const { return modalresult_; }
  // A result other than mrNone ends a modal run.
  void setmodalresult(int r);
  // Deletes the form once the event being handled is over.
  void release();
  bool active() const { return active_; }

  Notifyevent oncreate, onshow, onhide, onactivate, ondeactivate, onwindowstatechange;
  std::function<void(Object &sender, bool &canclose)> onclosequery;
  Closeevent onclose;

  // For the widget sets.
  void widgetactivated();
  void widgetdeactivated();
  void widgetstate(Windowstate s);
  void setmenu(MainMenu *m);
  void endmodal() { modal_ = false; }

 protected:
  void boundschanged() override;
  void visiblechanged() override;

 private:
  Form *owner_;
  MainMenu *menu_ = nullptr;
  Borderstyle borderstyle_ = Borderstyle::sizeable;
  Formstyle formstyle_ = Formstyle::normal;
  Position position_ = Position::designed;
  Windowstate windowstate_ = Windowstate::normal;
  bool modal_ = false, active_ = false, withheld_ = false;
  int modalresult_ = mrNone;
  Rect restorebounds_{};
};

// Creates a form, then runs its oncreate handler (the form's own set-up).
template <class T, class... A>
T *createform(A &&...args) {
  T *f = new T(std::forward<A>(args)...);
  f->docreate();
  return f;
}

// A line of text (several lines where the text holds "\n"), in the toolkit's font or its bold
// face.
class Label : public Control {
 public:
  explicit Label(Control *parent);
  bool bold() const { return bold_; }
  void setbold(bool v);
  bool canfocus() const override { return false; }

 private:
  bool bold_ = false;
};

class Button : public Control {
 public:
  explicit Button(Control *parent);
  // Return presses the default button of a dialog, Escape its cancel button.
  bool isdefault() const { return default_; }
  void setdefault(bool v);
  bool iscancel() const { return cancel_; }
  void setcancel(bool v) { cancel_ = v; }

 private:
  bool default_ = false, cancel_ = false;
};

// A box of one line of text the user types.
class Edit : public Control {
 public:
  explicit Edit(Control *parent);
  // Runs whenever the text changes, set by the program or typed by the user.
  Notifyevent onchange;
  // A read-only edit shows a text the user can select and copy but not change; it still takes
  // the focus (and so its place in the tab order).
  bool readonly() const { return readonly_; }
  void setreadonly(bool v);
  // The colour of the text; clDefault: the toolkit's.
  Colour textcolour() const { return textcolour_; }
  void settextcolour(Colour c);
  // The user's typing; a read-only edit takes none.
  void widgettext(const std::string &s) override;

 protected:
  void textchanged() override;

 private:
  bool readonly_ = false;
  Colour textcolour_ = clDefault;
};

class CheckBox : public Control {
 public:
  explicit CheckBox(Control *parent);
  bool checked() const { return checked_; }
  void setchecked(bool v);  // runs onchange when the state changes
  Notifyevent onchange;
  void click() override;  // toggles, as the user's click does
  void widgetchecked(bool v);  // for the widget sets: the user toggled the box

 private:
  bool checked_ = false;
};

class PaintBox : public Control {
 public:
  explicit PaintBox(Control *parent);
  Paintevent onpaint;
  // For the widget sets: runs onpaint on a canvas (exceptions go to the application).
  void paint(Canvas &c);
  // A box the user works in with the keys takes the focus (and its keys) when it is pressed;
  // others never take it.
  bool takesfocus() const { return takesfocus_; }
  void settakesfocus(bool v);
  bool canfocus() const override { return takesfocus_; }

 private:
  bool takesfocus_ = false;
};

struct Statuspanel {
  int width = 50;
  std::string text;
};

class StatusBar : public Control {
 public:
  explicit StatusBar(Control *parent);  // aligned to the bottom, 23 pixels high
  int panelcount() const { return int(panels_.size()); }
  void addpanel(int width);
  const std::string &paneltext(int i) const;
  int panelwidth(int i) const;
  // Sets a panel's text and redraws the status bar at once. Indices outside do nothing.
  void setpaneltext(int i, const std::string &s);

 private:
  std::vector<Statuspanel> panels_;
};

// The menu bar of a form. Menu items are its children (and their children).
class MainMenu : public Control {
 public:
  explicit MainMenu(Form *form);
  ~MainMenu() override;
};

// A tool bar at the top of a form: a row of tool buttons and separators, laid out left to
// right from its left border with buttons of one size. Hidden buttons take no room. A wrapping
// bar starts a new row below (one button height down) where the next button would pass its
// right border. onmouseenter runs when the pointer comes onto the bar (not when it moves
// between buttons).
class ToolBar : public Control {
 public:
  explicit ToolBar(Control *parent);  // aligned to the top
  int buttonwidth() const { return buttonwidth_; }
  int buttonheight() const { return buttonheight_; }
  void setbuttonsize(int width, int height);
  int border() const { return border_; }
  void setborder(int pixels);
  bool wrapping() const { return wrap_; }
  void setwrapping(bool v);
  // Places the buttons; the buttons call it when they come, go or change visibility, and a
  // wrapping bar when its width changes.
  void arrange();

 protected:
  void boundschanged() override;

 private:
  int buttonwidth_ = 23, buttonheight_ = 22, border_ = 0;
  bool wrap_ = false;
};

// A button of a tool bar: a picture (a PNG file; none when it is empty or cannot be read) with
// its hint as the tool tip, or a separator. A tool button never takes the focus. Every press
// of a mouse button on it runs onmousedown (the right button too, which clicks nothing);
// onclick runs for a left click.
class ToolButton : public Control {
 public:
  explicit ToolButton(ToolBar *parent, bool separator = false);
  bool isseparator() const { return separator_; }
  const std::string &imagefile() const { return imagefile_; }
  void setimagefile(const std::string &path);
  bool canfocus() const override { return false; }

 protected:
  void visiblechanged() override;

 private:
  bool separator_;
  std::string imagefile_;
};

// A pop-up menu: its items (MenuItem children) appear at a screen position on popup().
class PopupMenu : public Control {
 public:
  explicit PopupMenu(Control *parent);
  ~PopupMenu() override;
  // Shows the menu with its top-left corner at the screen position.
  void popup(int x, int y);
  int popupx() const { return popupx_; }
  int popupy() const { return popupy_; }
  int popupcount() const { return popups_; }  // how often it was shown (tests)
  Notifyevent onpopup;                         // runs before the menu shows

 private:
  int popupx_ = 0, popupy_ = 0, popups_ = 0;
};

class MenuItem : public Control {
 public:
  explicit MenuItem(Control *parent);  // a MainMenu or another MenuItem
  bool checked() const { return checked_; }
  void setchecked(bool v);
  Shortcut shortcut() const { return shortcut_; }
  void setshortcut(Shortcut s);
  bool isseparator() const { return caption() == "-"; }
  void click() override;  // runs onclick when the item is enabled

 private:
  bool checked_ = false;
  Shortcut shortcut_;
};


// A bar showing how far a long operation has come.
// A position among the whole numbers min..max: a progress bar's or a slider's.
class RangeControl : public Control {
 public:
  int min() const { return min_; }
  int max() const { return max_; }
  int position() const { return position_; }
  // max below min is taken as min; the position is kept inside the range.
  void setrange(int min, int max);
  // Kept inside the range.
  void setposition(int p);

 protected:
  RangeControl(Control *parent, int max) : Control(parent), max_(max) {}
  // Moves the position without telling the widget set (it moved there); false when it stays.
  bool moveposition(int p);

 private:
  int min_ = 0, max_, position_ = 0;
};

class ProgressBar : public RangeControl {
 public:
  explicit ProgressBar(Control *parent);
  bool smooth = true;
};

// A text of several lines ("\r\n" or "\n" between them) with scroll bars; the text is the
// control's caption.
class Memo : public Control {
 public:
  explicit Memo(Control *parent);
  bool readonly() const { return readonly_; }
  void setreadonly(bool v);
  bool wordwrap() const { return wordwrap_; }
  void setwordwrap(bool v);
  // Runs whenever the text changes, set by the program or typed by the user.
  Notifyevent onchange;

 protected:
  void textchanged() override;

 private:
  bool readonly_ = false, wordwrap_ = true;
};

// The text lines of a list box or a drop-down list, of which one is selected (or none: -1).
// The program's changes of the lines or of the selection run no event.
class ItemsControl : public Control {
 public:
  const std::vector<std::string> &items() const { return items_; }
  void additem(const std::string &s);
  // Removes every line; nothing is selected afterwards.
  void clearitems();
  int count() const { return int(items_.size()); }
  // The first line equal to s, or -1.
  int indexof(const std::string &s) const;
  int itemindex() const { return itemindex_; }
  // -1 or an index outside the list selects nothing.
  void setitemindex(int i);
  // For the widget sets: the user selected a line (-1: none).
  virtual void widgetitemindex(int i);

 protected:
  explicit ItemsControl(Control *parent) : Control(parent) {}
  // After the selection changed; byuser: the user's choice.
  virtual void selectionchanged(bool byuser) { (void)byuser; }

 private:
  std::vector<std::string> items_;
  int itemindex_ = -1;
};

// A list of text lines of which the user selects one (or none: index -1).
class ListBox : public ItemsControl {
 public:
  explicit ListBox(Control *parent);
  bool showhint = false;
  // The lines in a fixed-pitch (monospace) font, so blanks line up columns.
  bool fixedpitch() const { return fixedpitch_; }
  void setfixedpitch(bool v);

 private:
  bool fixedpitch_ = false;
};

enum class Combostyle {
  dropdownlist,  // the user only chooses one of the lines
  dropdown,      // the user may also type a text of his own
};

// A drop-down list: one line shows, the others drop down for the user to choose from.
// dropdownlist: the text is the chosen line ("" when none is); setting a text chooses the line
// equal to it, or none. dropdown: the text stands in a box the user types into; choosing a
// line puts it there, and the selection follows the text (the first line equal to it, or none).
// onchange runs for the user's choice and typing only; the program's changes run nothing.
class ComboBox : public ItemsControl {
 public:
  explicit ComboBox(Control *parent, Combostyle style = Combostyle::dropdownlist);
  Combostyle style() const { return style_; }
  Notifyevent onchange;

  // For the widget sets (and tests, as the user): a line chosen, a text typed (dropdown only).
  void widgetitemindex(int i) override;
  void widgettext(const std::string &s) override;

 protected:
  void selectionchanged(bool byuser) override;
  void textchanged() override;

 private:
  Combostyle style_;
  bool syncing_ = false;
};

// A radio button. Among the radio buttons of one parent (a form, a group box, a page) at most
// one is checked: none at first, or after the program unchecks the checked one; checking one
// unchecks the others. onchange runs for every button whose state changed, by the program or
// the user (the one unchecked first); onclick runs when the user checks one.
class RadioButton : public Control {
 public:
  explicit RadioButton(Control *parent);
  bool checked() const { return checked_; }
  void setchecked(bool v);
  Notifyevent onchange;
  // Checks it, as the user's click does (nothing when disabled).
  void click() override;
  // For the widget sets: the user's click changed the button's state.
  void widgetchecked(bool v);

 private:
  void setstate(bool v);
  bool checked_ = false;
};

// A frame with a caption around a group of controls; radio buttons inside it form one group.
// Its children stand in its client area: 2 pixels in from the left, right and bottom edges and
// 20 pixels below the top edge, where the caption is.
class GroupBox : public Control {
 public:
  explicit GroupBox(Control *parent);
  static constexpr int border = 2, captionheight = 20;
  int clientleft() const override { return border; }
  int clienttop() const override { return captionheight; }
  int clientwidth() const override { return std::max(width() - 2 * border, 0); }
  int clientheight() const override { return std::max(height() - captionheight - border, 0); }
  bool canfocus() const override { return false; }
};

class TabSheet;

// Pages with a row of tabs along the top; one page shows at a time. The pages are its TabSheet
// children, in the order of their tabs; each covers the page area (pagerect), where its own
// children stand. The page shown is visible, the others hidden (their controls are not
// showing and cannot have the focus). The program's choice of page runs no event; onchange
// runs when the user chooses a tab.
class PageControl : public Control {
 public:
  explicit PageControl(Control *parent);
  ~PageControl() override;
  int pagecount() const;
  TabSheet *page(int i) const;  // nullptr outside
  int activepageindex() const { return active_; }  // -1 while there are no pages
  TabSheet *activepage() const { return page(active_); }
  // An index outside the pages does nothing.
  void setactivepageindex(int i);
  // The page area in the control's coordinates: below the tabs, inside the frame. The GTK widget
  // set reports where the toolkit put the pages; until it does (and on the headless widget
  // set), 2 pixels at the sides and bottom and 32 for the tabs, as the toolkit's own look has
  // them.
  Rect pagerect() const { return pagerect_; }
  Notifyevent onchange;

  // For the widget sets: the user chose a tab; the toolkit placed the pages.
  void widgetactivepage(int i);
  void widgetpagerect(const Rect &r);

  // For the pages.
  void pageadded(TabSheet *p);
  void pageremoved(TabSheet *p);

 protected:
  void boundschanged() override;

 private:
  void showactive();
  void placepages();
  int active_ = -1;
  bool toolkitpages_ = false;  // the widget set reports the page area
  Rect pagerect_{};
};

// A page of a page control; its caption is the tab's text.
class TabSheet : public Control {
 public:
  explicit TabSheet(PageControl *parent);
  ~TabSheet() override;
  PageControl *pagecontrol() const;
  int pageindex() const;
  bool canfocus() const override { return false; }
};

// A horizontal slider over the whole numbers min..max (0..10 at first). The arrow keys move
// it by linesize, Page Up and Page Down (and a click beside the knob) by pagesize. The
// program's changes run no event; onchange runs for every position the user moves it to.
class TrackBar : public RangeControl {
 public:
  explicit TrackBar(Control *parent);
  int linesize() const { return linesize_; }
  int pagesize() const { return pagesize_; }
  void setlinesize(int v);
  void setpagesize(int v);
  Notifyevent onchange;
  // For the widget sets (and tests, as the user): the knob moved to p (kept inside the range).
  void widgetposition(int p);

 private:
  int linesize_ = 1, pagesize_ = 2;
};

struct Listcolumn {
  std::string caption;
  int width = 50;
};

struct Listitem {
  std::string caption;                // the first column
  std::vector<std::string> subitems;  // the next columns, in order
  bool checked = false;
};

// Rows of text in columns under a header line: each row has a caption (the first column) and
// sub-items (the next columns), and with checkboxes set a check box before its caption. One
// row is selected, or none (-1). The program's changes run no event; onchange runs when the
// user ticks or unticks a row or selects one.
class ListView : public Control {
 public:
  explicit ListView(Control *parent);
  bool checkboxes() const { return checkboxes_; }
  void setcheckboxes(bool v);
  const std::vector<Listcolumn> &columns() const { return columns_; }
  void addcolumn(const std::string &caption, int width);

  // Returns the new row's index.
  int additem(const std::string &caption, const std::vector<std::string> &subitems = {});
  // Removes every row; nothing is selected afterwards.
  void clearitems();
  int count() const { return int(items_.size()); }
  const Listitem &item(int i) const;  // an empty row outside
  // Rows outside read unchecked, and setting them does nothing.
  bool checked(int i) const;
  void setchecked(int i, bool v);
  int itemindex() const { return itemindex_; }
  // -1 or an index outside the rows selects nothing.
  void setitemindex(int i);
  Notifyevent onchange;

  // For the widget sets (and tests, as the user): a row ticked or unticked, a row selected.
  void widgetchecked(int i, bool v);
  void widgetitemindex(int i);

 private:
  bool checkboxes_ = false;
  std::vector<Listcolumn> columns_;
  std::vector<Listitem> items_;
  int itemindex_ = -1;
};

// A small push button that never takes the focus, so the keys stay with the control that has
// it (a value box beside "-" and "+" buttons); its caption may be bold. onclick runs when the
// user presses it.
class SpeedButton : public Control {
 public:
  explicit SpeedButton(Control *parent);
  bool bold() const { return bold_; }
  void setbold(bool v);
  bool canfocus() const override { return false; }

 private:
  bool bold_ = false;
};

// A picture from a file (PNG, BMP, JPEG or GIF), drawn unscaled from the control's top-left
// corner and cut off at its edges; nothing shows when the file is missing or cannot be read.
class Image : public Control {
 public:
  explicit Image(Control *parent);
  const std::string &imagefile() const { return imagefile_; }
  void setimagefile(const std::string &path);
  bool canfocus() const override { return false; }

 private:
  std::string imagefile_;
};

}  // namespace ui
