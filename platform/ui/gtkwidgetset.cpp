// The GTK+ 2 widget set. Every control is placed absolutely (GtkFixed), as the forms lay
// themselves out. Every signal handler here is a trampoline: it reaches the control through
// one of the control's own event methods, which report exceptions to the application object,
// or through guarded(); no C++ exception unwinds through GTK.
#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/draw/bitmap.h"
#include "platform/ui/application.h"
#include "platform/ui/gtktesting.h"
#include "platform/ui/peer.h"

namespace ui {
namespace {

// Key under which mark() stores the owning Control pointer on a GObject; controlofwidget reads it
// back while walking up the widget tree.
constexpr const char *controlkey = "vorn-control";

// Texts handed to GTK must be UTF-8; anything else is taken as Latin-1.
std::string utf8(const std::string &s) {
  // Text that is already valid UTF-8 is returned unchanged; any other byte sequence is converted
  // byte by byte as Latin-1.
  if (g_utf8_validate(s.data(), gssize(s.size()), nullptr)) return s;
  gchar *u = g_convert(s.data(), gssize(s.size()), "UTF-8", "ISO-8859-1", nullptr, nullptr,
                       nullptr);
  // g_convert returns null when conversion fails, and the result is then an empty string rather
  // than a null pointer.
  std::string r = u ? u : "";
  g_free(u);
  return r;
}

// A file pattern that matches names in any case ("*.ttf" also finds "FONT.TTF").
std::string anycase(const std::string &pattern) {
  // Only ASCII letters are bracketed, because g_ascii_tolower and g_ascii_toupper leave every
  // other byte as it is. For example, "*.ttf" becomes "*.[tT][tT][fF]", while '*', '.', digits and
  // the bytes of multibyte UTF-8 characters are copied unchanged.
  std::string r;
  for (char c : pattern) {
    char lower = g_ascii_tolower(c), upper = g_ascii_toupper(c);
    // A character whose lower and upper forms are equal has no case. Bracketing it would only
    // lengthen the pattern.
    if (lower != upper) {
      r += '[';
      r += lower;
      r += upper;
      r += ']';
    } else {
      r += c;
    }
  }
  return r;
}

// Message texts use "\r\n" line breaks.
std::string plainlines(const std::string &s) {
  // Both "\r\n" and a lone "\r" become "\n", and an existing "\n" is kept. For example,
  // "a\r\nb\rc" becomes "a\nb\nc".
  std::string r;
  r.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      // The '\r' of a "\r\n" pair is dropped here. The following '\n' is copied on the next pass,
      // so the pair yields exactly one break.
      if (i + 1 < s.size() && s[i + 1] == '\n') continue;
      r += '\n';
    } else {
      r += s[i];
    }
  }
  return r;
}

// Converts GDK's modifier and button mask to the program's Shiftstate bits, with Mod1 taken as
// Alt. In a button event GDK reports the state from before that event, so the press and release
// handlers adjust the button bits themselves.
Shiftstate shiftof(guint state) {
  Shiftstate s = 0;
  if (state & GDK_SHIFT_MASK) s |= ssShift;
  if (state & GDK_CONTROL_MASK) s |= ssCtrl;
  if (state & GDK_MOD1_MASK) s |= ssAlt;
  if (state & GDK_BUTTON1_MASK) s |= ssLeft;
  if (state & GDK_BUTTON2_MASK) s |= ssMiddle;
  if (state & GDK_BUTTON3_MASK) s |= ssRight;
  return s;
}

// GDK numbers the buttons 1 for left, 2 for middle and 3 for right. Any other number, such as 8 or
// 9 for extra buttons, is reported as left.
Mousebutton buttonof(guint b) {
  return b == 3 ? Mousebutton::right : b == 2 ? Mousebutton::middle : Mousebutton::left;
}

// The shift-state bit of a pressed mouse button.
Shiftstate buttonshift(guint b) { return b == 3 ? ssRight : b == 2 ? ssMiddle : ssLeft; }

// Inverse of shiftof for the keyboard modifiers only. Mouse-button bits are dropped, because an
// accelerator can only use Shift, Ctrl and Alt.
GdkModifierType modsof(Shiftstate s) {
  int m = 0;
  if (s & ssShift) m |= GDK_SHIFT_MASK;
  if (s & ssCtrl) m |= GDK_CONTROL_MASK;
  if (s & ssAlt) m |= GDK_MOD1_MASK;
  return GdkModifierType(m);
}

// One pairing of a GDK keyval with the program's VK code, used in both directions by vkof and
// keyvalof.
struct Keypair {
  guint keyval;
  int vk;
};
// Several keyvals share one VK: left and right Shift/Ctrl/Alt, keypad and main Enter, and a key's
// shifted and unshifted symbols ('=' and '+', ',' and '<', '-' and '_', '.' and '>'). Lookups are
// linear and the first match wins. So keyvalof(VK_TAB) yields GDK_Tab, and keyvalof(VK_OEM_PLUS)
// yields GDK_plus.
constexpr Keypair keytable[] = {
    {GDK_BackSpace, VK_BACK},   {GDK_Tab, VK_TAB},          {GDK_ISO_Left_Tab, VK_TAB},
    {GDK_Return, VK_RETURN},    {GDK_KP_Enter, VK_RETURN},  {GDK_Shift_L, VK_SHIFT},
    {GDK_Shift_R, VK_SHIFT},    {GDK_Control_L, VK_CONTROL}, {GDK_Control_R, VK_CONTROL},
    {GDK_Alt_L, VK_MENU},       {GDK_Alt_R, VK_MENU},       {GDK_Escape, VK_ESCAPE},
    {GDK_space, VK_SPACE},      {GDK_Page_Up, VK_PRIOR},    {GDK_Page_Down, VK_NEXT},
    {GDK_End, VK_END},          {GDK_Home, VK_HOME},        {GDK_Left, VK_LEFT},
    {GDK_Up, VK_UP},            {GDK_Right, VK_RIGHT},      {GDK_Down, VK_DOWN},
    {GDK_Insert, VK_INSERT},    {GDK_Delete, VK_DELETE},    {GDK_KP_Delete, VK_DELETE},
    {GDK_KP_Multiply, VK_MULTIPLY}, {GDK_KP_Add, VK_ADD},   {GDK_KP_Subtract, VK_SUBTRACT},
    {GDK_KP_Decimal, VK_DECIMAL}, {GDK_KP_Divide, VK_DIVIDE}, {GDK_plus, VK_OEM_PLUS},
    {GDK_equal, VK_OEM_PLUS},   {GDK_comma, VK_OEM_COMMA},  {GDK_less, VK_OEM_COMMA},
    {GDK_minus, VK_OEM_MINUS},  {GDK_underscore, VK_OEM_MINUS}, {GDK_period, VK_OEM_PERIOD},
    {GDK_greater, VK_OEM_PERIOD},
};

// Ranges are tried before the table. Both letter cases give the same VK, and the Shift state
// travels separately through shiftof. For example, GDK_c and GDK_C both give VK_A + 2. A return of
// 0 means an unknown key, which the form's key handlers pass on to GTK untouched.
int vkof(guint keyval) {
  if (keyval >= GDK_a && keyval <= GDK_z) return VK_A + int(keyval - GDK_a);
  if (keyval >= GDK_A && keyval <= GDK_Z) return VK_A + int(keyval - GDK_A);
  if (keyval >= GDK_0 && keyval <= GDK_9) return VK_0 + int(keyval - GDK_0);
  if (keyval >= GDK_KP_0 && keyval <= GDK_KP_9) return VK_NUMPAD0 + int(keyval - GDK_KP_0);
  if (keyval >= GDK_F1 && keyval <= GDK_F12) return VK_F1 + int(keyval - GDK_F1);
  for (const Keypair &k : keytable)
    if (k.keyval == keyval) return k.vk;
  return 0;
}

// Letters map back to lowercase keyvals, so VK_A + 18 gives GDK_s; Shift comes from modsof. An
// unmapped VK yields 0, and then applyshortcut installs no accelerator and shortcutlabel shows
// GTK's label for keyval 0.
guint keyvalof(int vk) {
  if (vk >= VK_A && vk <= VK_Z) return GDK_a + guint(vk - VK_A);
  if (vk >= VK_0 && vk <= VK_9) return GDK_0 + guint(vk - VK_0);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return GDK_KP_0 + guint(vk - VK_NUMPAD0);
  if (vk >= VK_F1 && vk <= VK_F12) return GDK_F1 + guint(vk - VK_F1);
  for (const Keypair &k : keytable)
    if (k.vk == vk) return k.keyval;
  return 0;
}

// Widens 8-bit channels to GDK's 16-bit ones by multiplying by 257. This maps 0 to 0 and 255 to
// 65535 exactly, with 128 becoming 32896.
GdkColor gdkcolour(Colour c) {
  GdkColor g{};
  g.red = guint16(redof(c) * 257);
  g.green = guint16(greenof(c) * 257);
  g.blue = guint16(blueof(c) * 257);
  return g;
}

// clDefault removes the override: passing null to gtk_widget_modify_bg restores the style's own
// background.
void setbg(GtkWidget *w, Colour c) {
  if (c == clDefault) {
    gtk_widget_modify_bg(w, GTK_STATE_NORMAL, nullptr);
    return;
  }
  GdkColor g = gdkcolour(c);
  gtk_widget_modify_bg(w, GTK_STATE_NORMAL, &g);
}

// Bold or regular text in a label widget (its other attributes are the toolkit's).
void setlabelbold(GtkWidget *label, bool bold) {
  if (!label || !GTK_IS_LABEL(label)) return;
  // A fresh list replaces any earlier one, so "regular" is an empty list and any bold set before
  // is gone.
  PangoAttrList *attrs = pango_attr_list_new();
  if (bold) pango_attr_list_insert(attrs, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
  gtk_label_set_attributes(GTK_LABEL(label), attrs);
  // gtk_label_set_attributes takes its own reference to the list, so this one is released.
  pango_attr_list_unref(attrs);
}

// setlabelbold puts a single weight attribute over the whole text, so the iterator's first range
// is enough. Any weight from PANGO_WEIGHT_BOLD upward counts as bold, including heavier weights.
bool labelisbold(GtkWidget *label) {
  if (!label || !GTK_IS_LABEL(label)) return false;
  PangoAttrList *attrs = gtk_label_get_attributes(GTK_LABEL(label));
  if (!attrs) return false;
  PangoAttrIterator *it = pango_attr_list_get_iterator(attrs);
  PangoAttribute *a = pango_attr_iterator_get(it, PANGO_ATTR_WEIGHT);
  bool bold = a && reinterpret_cast<PangoAttrInt *>(a)->value >= PANGO_WEIGHT_BOLD;
  pango_attr_iterator_destroy(it);
  return bold;
}

// A picture file as the toolkit decodes it, or nullptr.
GdkPixbuf *loadpicture(const std::string &path) {
  // The GError is ignored. An empty path, a missing file or an undecodable one all give null. On
  // success the caller owns one reference and must unref it.
  return path.empty() ? nullptr : gdk_pixbuf_new_from_file(path.c_str(), nullptr);
}

// The size of the picture a file dialog's preview showed last (window tests).
Rect lastpreview{};

// Forward declarations: Cairocanvas and Formpeer's focus handlers refer to these before Gtkpeer
// and the activity check are defined.
class Gtkpeer;
Gtkpeer *peerof(Control *c);
void scheduleactivitycheck();

// Wraps one expose's cairo context as the program's Canvas. It does not own the context; onexpose
// destroys it after paint returns.
class Cairocanvas : public Canvas {
 public:
  Cairocanvas(cairo_t *cr, Rect clip) : cr_(cr), clip_(clip) {}
  void draw(int x, int y, const draw::Bitmap &b) override {
    // A bitmap without a cairo surface draws nothing.
    if (!b.surfacehandle()) return;
    cairo_save(cr_);
    // SOURCE copies the bitmap's pixels, alpha included, over what is underneath instead of
    // blending with it. The save/restore pair keeps this operator and the source from leaking into
    // later calls.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr_, static_cast<cairo_surface_t *>(b.surfacehandle()), x, y);
    cairo_rectangle(cr_, x, y, b.width(), b.height());
    cairo_fill(cr_);
    cairo_restore(cr_);
  }
  void fillrect(const Rect &r, Colour c) override {
    cairo_save(cr_);
    // Colour channels of 0..255 are scaled to cairo's 0..1, so 255 gives 1.0 and 128 gives about
    // 0.502.
    cairo_set_source_rgb(cr_, redof(c) / 255.0, greenof(c) / 255.0, blueof(c) / 255.0);
    cairo_rectangle(cr_, r.left, r.top, r.width(), r.height());
    cairo_fill(cr_);
    cairo_restore(cr_);
  }
  // The exposed rectangle, so paint code can skip drawing outside it. The cairo clip set by
  // onexpose already stops anything drawn outside from showing.
  Rect cliprect() const override { return clip_; }

 private:
  cairo_t *cr_;
  Rect clip_;
};

// ---------------------------------------------------------------------------------------------

class Gtkpeer : public Peer {
 public:
  // Base of every widget peer. It holds the control, its outermost widget and a map of weakly
  // referenced GObjects whose signals carry this peer as user data.
  explicit Gtkpeer(Control &c) : c_(c) {}
  // Handlers are disconnected by matching user data equal to this, so handlers other code
  // connected to the same widgets stay. The weak pointer is removed so GTK no longer writes into
  // the map that is about to be destroyed.
  ~Gtkpeer() override {
    // No handler may reach the control while its widgets go.
    for (auto &[obj, alive] : tracked_) {
      if (!alive) continue;
      g_signal_handlers_disconnect_matched(obj, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
      g_object_remove_weak_pointer(G_OBJECT(obj), &alive);
    }
    // The outer widget is destroyed only if GTK has not already freed it; destroying it also
    // destroys the widgets it contains. count() is checked first so operator[] adds no entry.
    if (outer_ && tracked_.count(outer_) && tracked_[outer_]) gtk_widget_destroy(outer_);
  }

  Control &control() { return c_; }
  GtkWidget *outer() const { return outer_; }
  // Where child controls go (a GtkFixed), or nullptr.
  virtual GtkWidget *container() { return nullptr; }

  void changed(Change what) override {
    // A peer whose outer widget was never made, or was dropped by a rebuild, ignores changes.
    if (!outer_) return;
    // A counter rather than a flag, because these calls can nest (for example placebounds inside
    // setvisibility). Signal handlers that see it above zero drop the toolkit's echo of the
    // program's own change.
    ++updating_;
    switch (what) {
      case Change::bounds:
        placebounds();
        break;
      case Change::visible:
        setvisibility();
        break;
      case Change::enabled:
        gtk_widget_set_sensitive(outer_, c_.enabled());
        break;
      case Change::hint:
        // An empty hint passes null, which removes the tooltip instead of showing an empty one.
        gtk_widget_set_tooltip_text(outer_, c_.hint().empty() ? nullptr : utf8(c_.hint()).c_str());
        break;
      case Change::colour:
        setbg(colourwidget(), c_.colour());
        break;
      // Changes the base class does not handle go to the subclass, which applies only those it
      // cares about.
      default:
        changedmore(what);
        break;
    }
    --updating_;
  }

  // The rectangle is in the widget's own coordinates, and null means the whole widget. Only a
  // redraw is queued; the expose arrives later from the event loop.
  void invalidate(const Rect *r) override {
    GtkWidget *w = drawwidget();
    if (!w) return;
    if (r)
      gtk_widget_queue_draw_area(w, r->left, r->top, r->width(), r->height());
    else
      gtk_widget_queue_draw(w);
  }

  // Draws pending redraws at once, children included. A widget is skipped until it is realized and
  // has a GdkWindow.
  void update() override {
    GtkWidget *w = drawwidget();
    if (w && w->window) gdk_window_process_updates(w->window, TRUE);
  }

  // A widget that cannot take the focus, such as a paint box whose control does not take it, is
  // left alone instead of being forced.
  void setfocus() override {
    GtkWidget *w = focuswidget();
    if (w && gtk_widget_get_can_focus(w)) gtk_widget_grab_focus(w);
  }
  bool focused() const override {
    // const_cast because focuswidget is virtual and non-const; it only returns a pointer.
    GtkWidget *w = const_cast<Gtkpeer *>(this)->focuswidget();
    return w && gtk_widget_has_focus(w);
  }

  // What the widget shows of the control's values (window tests).
  virtual void describe(gtktesting::Valueview &) {}

 protected:
  // Puts the outer widget into the parent's container and applies every property once.
  void install(GtkWidget *outer) {
    // install must run from the most-derived constructor, after that class's own widgets exist. A
    // virtual call during construction reaches only the class being constructed, so its applyall
    // and placebounds overrides are used only from there.
    outer_ = outer;
    track(outer_);
    mark(outer_);
    // A parentless control, such as a toplevel form, is not placed. A parent whose peer offers
    // neither a GtkFixed nor a menu shell, such as a page control, leaves the widget for its own
    // peer to place.
    if (c_.parent()) {
      Gtkpeer *pp = peerof(c_.parent());
      GtkWidget *box = pp ? pp->container() : nullptr;
      if (box && GTK_IS_FIXED(box)) {
        gtk_fixed_put(GTK_FIXED(box), outer_, c_.left(), c_.top());
        // Run after gtk_fixed_put, because orderfocus takes only widgets already in this box.
        orderfocus(box);
      } else if (box && GTK_IS_MENU_SHELL(box)) {
        gtk_menu_shell_append(GTK_MENU_SHELL(box), outer_);
      }
    }
    // Setting the initial values emits the same signals a user change would; updating_ keeps them
    // from reaching the control.
    ++updating_;
    placebounds();
    gtk_widget_set_sensitive(outer_, c_.enabled());
    if (!c_.hint().empty()) gtk_widget_set_tooltip_text(outer_, utf8(c_.hint()).c_str());
    // A default colour leaves the style untouched instead of overriding it with the default.
    if (c_.colour() != clDefault) setbg(colourwidget(), c_.colour());
    applyall();
    // Visibility comes last, so the widget appears with every property already applied.
    setvisibility();
    --updating_;
  }

  // The Tab key goes through a container's controls in the order they were made (their order
  // among the parent's children), not by where they stand. This control has no peer yet.
  void orderfocus(GtkWidget *box) {
    // The whole chain is rebuilt each time a control joins the box. A child whose peer does not
    // exist yet, or whose widget lives elsewhere, is left out and joins when its own install runs.
    GList *chain = nullptr;
    for (Control *k : c_.parent()->children()) {
      // peerof would not find this peer yet, because the control gets it only after construction,
      // so this is used directly.
      Gtkpeer *kp = k == &c_ ? this : peerof(k);
      if (kp && kp->outer_ && gtk_widget_get_parent(kp->outer_) == box)
        chain = g_list_append(chain, kp->outer_);
    }
    // GTK copies the chain, so the list is freed here.
    gtk_container_set_focus_chain(GTK_CONTAINER(box), chain);
    g_list_free(chain);
  }

  // Marks a widget as belonging to this control (for key and focus look-ups).
  void mark(GtkWidget *w) { g_object_set_data(G_OBJECT(w), controlkey, &c_); }

  template <class F>
  void connect(gpointer obj, const char *signal, F handler) {
    track(obj);
    g_signal_connect(obj, signal, G_CALLBACK(handler), this);
  }
  // Keeps a weak reference, so the peer never touches a widget GTK has already freed.
  void track(gpointer obj) {
    // Each object is tracked once; connecting several signals to one widget needs only one weak
    // pointer.
    if (tracked_.count(obj)) return;
    // std::map nodes do not move when other entries are inserted or erased, so the address of this
    // value stays valid for GTK's weak pointer as long as the entry exists.
    gpointer &alive = tracked_[obj];
    alive = obj;
    g_object_add_weak_pointer(G_OBJECT(obj), &alive);
  }
  // A widget the peer destroys itself (a rebuilt menu item) is forgotten first.
  void forget(gpointer obj) {
    // Objects never tracked are ignored. A tracked object that GTK has already freed has a null
    // value, so there is nothing left to disconnect.
    auto it = tracked_.find(obj);
    if (it == tracked_.end()) return;
    if (it->second) {
      g_signal_handlers_disconnect_matched(obj, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
      g_object_remove_weak_pointer(G_OBJECT(obj), &it->second);
    }
    // Erased so the destructor does not disconnect, unweaken or destroy the object a second time.
    tracked_.erase(it);
  }

  // Moved only inside a GtkFixed; in a menu shell or with no parent only the size applies. Sizes
  // are raised to at least 1, so a zero or negative size never reaches GTK, where -1 would mean
  // the natural size.
  virtual void placebounds() {
    GtkWidget *parentbox = gtk_widget_get_parent(outer_);
    if (parentbox && GTK_IS_FIXED(parentbox))
      gtk_fixed_move(GTK_FIXED(parentbox), outer_, c_.left(), c_.top());
    gtk_widget_set_size_request(outer_, std::max(c_.width(), 1), std::max(c_.height(), 1));
  }
  virtual void setvisibility() {
    if (c_.visible())
      gtk_widget_show(outer_);
    else
      gtk_widget_hide(outer_);
  }
  // Hooks for subclasses. By default nothing more is applied and all widget roles fall to the
  // outer widget.
  virtual void applyall() {}
  virtual void changedmore(Change) {}
  virtual GtkWidget *colourwidget() { return outer_; }
  virtual GtkWidget *drawwidget() { return outer_; }
  virtual GtkWidget *focuswidget() { return outer_; }

  // The control outlives its peer in every use here; handlers reach it only through this
  // reference.
  Control &c_;
  GtkWidget *outer_ = nullptr;
  int updating_ = 0;  // >0 while the peer itself changes the widget: its signals are ignored

 private:
  std::map<gpointer, gpointer> tracked_;  // widget -> itself while alive, nullptr once freed
};

// dynamic_cast gives null for a control with no peer, or with a peer from another widget set. A
// null control gives null.
Gtkpeer *peerof(Control *c) { return c ? dynamic_cast<Gtkpeer *>(c->peer()) : nullptr; }

// The control a GTK widget belongs to (the widget or its nearest marked parent).
Control *controlofwidget(GtkWidget *w) {
  // The first marked widget on the way up wins. So a list's inner tree view, marked itself, maps
  // to the list and not to the form around it, and an unmarked inner widget maps to its nearest
  // marked ancestor.
  for (; w; w = gtk_widget_get_parent(w))
    if (auto *c = static_cast<Control *>(g_object_get_data(G_OBJECT(w), controlkey))) return c;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Forms

// A modal window (a form's modal run, a message box, a file box) is typed as a torn-off tool
// bar, not as a dialog: managers offer to minimise a dialog, and minimising one transient for
// the main window minimises the main window with it, which leaves nothing on the screen while
// the run waits for an answer. No manager offers minimising a tool bar; it keeps its title bar
// and close box.
constexpr GdkWindowTypeHint modalwindowtype = GDK_WINDOW_TYPE_HINT_TOOLBAR;

// A toplevel form is a GtkWindow holding a vbox, with the menu bar at its top and the client
// GtkFixed filling the rest. An embedded form is an event box around the GtkFixed inside its
// parent. The control's width and height are always the client area's.
class Formpeer : public Gtkpeer {
 public:
  explicit Formpeer(Form &f) : Gtkpeer(f), f_(f) {
    fixed_ = gtk_fixed_new();
    // With a GdkWindow of its own, the client area can take a background colour (setbg) and
    // receive its own expose and configure.
    gtk_fixed_set_has_window(GTK_FIXED(fixed_), TRUE);
    // Marked so that focus on an unmarked widget in the client area, or on the area itself, is
    // looked up as the form.
    mark(fixed_);
    if (f.toplevel()) {
      window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
      vbox_ = gtk_vbox_new(FALSE, 0);
      gtk_container_add(GTK_CONTAINER(window_), vbox_);
      // pack_end makes the client area the last child. A menu bar packed at the start later stands
      // above it.
      gtk_box_pack_end(GTK_BOX(vbox_), fixed_, TRUE, TRUE, 0);
      // Menu-item accelerators are registered in this group; the window it is added to handles
      // their key presses.
      accel_ = gtk_accel_group_new();
      gtk_window_add_accel_group(GTK_WINDOW(window_), accel_);
      gtk_widget_show(vbox_);
      gtk_widget_show(fixed_);
      connect(window_, "delete-event", ondelete);
      connect(window_, "configure-event", onconfigure);
      connect(window_, "focus-in-event", onfocusin);
      connect(window_, "focus-out-event", onfocusout);
      connect(window_, "window-state-event", onwindowstate);
      connect(window_, "map-event", onmap);
      // Connected after the default handler, so the GdkWindow exists when applyfunctions runs. The
      // destructor still disconnects it, because it matches handlers on window_ by user data.
      g_signal_connect_after(window_, "realize", G_CALLBACK(onrealize), this);
      connect(window_, "key-press-event", onkeypress);
      connect(window_, "key-release-event", onkeyrelease);
      connect(fixed_, "size-allocate", onallocate);
      // Structure events bring configure events for moves, and focus-change events bring focus-in
      // and focus-out.
      gtk_widget_add_events(window_, GDK_STRUCTURE_MASK | GDK_FOCUS_CHANGE_MASK);
      // The window has no parent control, so install only applies properties and does not place
      // it.
      install(window_);
    } else {
      GtkWidget *box = gtk_event_box_new();
      gtk_container_add(GTK_CONTAINER(box), fixed_);
      gtk_widget_show(fixed_);
      install(box);
    }
  }
  ~Formpeer() override {
    // The window keeps its own reference to the group; this drops the one from
    // gtk_accel_group_new. The base destructor then destroys the window.
    if (accel_) g_object_unref(accel_);
  }

  GtkWidget *container() override { return fixed_; }
  GtkWidget *vbox() { return vbox_; }
  GtkAccelGroup *accelgroup() { return accel_; }
  GtkWidget *window() { return window_; }

  void bringtofront() override {
    if (!window_) return;
    // Presenting raises and focuses the window. Stay-on-top forms are then raised again so they
    // stay over it, unless this form is one of them.
    gtk_window_present(GTK_WINDOW(window_));
    if (f_.formstyle() != Formstyle::stayontop) raisestayontop();
  }

  // Stacks the program's stay-on-top windows over its other windows, the modal ones last. A
  // window manager keeps them there itself; without one nothing does, and a window raised or
  // mapped later would cover them.
  static void raisestayontop() {
    // Two passes, non-modal first, because each gdk_window_raise puts a window on top. For
    // example, a mapped stay-on-top palette is raised first and a mapped modal dialog second,
    // which leaves the dialog over the palette. Modal windows are raised whatever their style.
    for (bool modal : {false, true})
      for (Form *f : application.forms()) {
        auto *p = dynamic_cast<Formpeer *>(f->peer());
        if (!p || !p->window_ || !gtk_widget_get_mapped(p->window_) || f->inmodal() != modal)
          continue;
        if (f->formstyle() == Formstyle::stayontop || modal)
          gdk_window_raise(gtk_widget_get_window(p->window_));
      }
  }

  void runmodal() override {
    if (!window_) return;
    // The dialog is made transient for its owner, or for the main form when it has none, but never
    // for itself.
    Form *owner = f_.owner() ? f_.owner() : application.mainform();
    Formpeer *op = owner && owner != &f_ ? dynamic_cast<Formpeer *>(owner->peer()) : nullptr;
    if (op && op->window_) gtk_window_set_transient_for(GTK_WINDOW(window_), GTK_WINDOW(op->window_));
    gtk_window_set_modal(GTK_WINDOW(window_), TRUE);
    // The window is presented but not shown here; setvisibility maps it, and it has already set
    // the modal window type if the form was in its run before mapping.
    gtk_window_present(GTK_WINDOW(window_));
    while (f_.inmodal() && !application.terminated()) gtk_main_iteration();
    // The loop has ended because the control left its modal run or the application is terminating.
    // The window stays as it is, only no longer modal.
    gtk_window_set_modal(GTK_WINDOW(window_), FALSE);
  }

 protected:
  void placebounds() override {
    if (!window_) {
      // An embedded form is placed like any child control.
      Gtkpeer::placebounds();
      return;
    }
    // The control's height is that of the client area, so a visible menu bar's requested height is
    // added to the window. For example, a 400 x 300 form with a 25-pixel menu asks for a 400 x 325
    // window.
    gtk_window_move(GTK_WINDOW(window_), c_.left(), c_.top());
    int menuh = 0;
    if (f_.menu()) {
      if (Gtkpeer *mp = peerof(f_.menu()); mp && mp->outer() && gtk_widget_get_visible(mp->outer())) {
        GtkRequisition req;
        gtk_widget_size_request(mp->outer(), &req);
        menuh = req.height;
      }
    }
    int w = std::max(c_.width(), 1), h = std::max(c_.height(), 1) + menuh;
    // Run before resizing, so the client area's own request matches the size asked for the window.
    sizeclient();
    sizelimits(menuh);
    // An unrealized window has no size to change yet, so its default size is set and the first map
    // uses it.
    if (gtk_widget_get_realized(window_))
      gtk_window_resize(GTK_WINDOW(window_), w, h);
    else
      gtk_window_set_default_size(GTK_WINDOW(window_), w, h);
  }

  void setvisibility() override {
    if (!window_) {
      Gtkpeer::setvisibility();
      return;
    }
    // A withheld form stays unmapped even when the control says it is visible.
    if (c_.visible() && !f_.withheld()) {
      if (f_.owner()) {
        if (auto *op = dynamic_cast<Formpeer *>(f_.owner()->peer()); op && op->window_)
          gtk_window_set_transient_for(GTK_WINDOW(window_), GTK_WINDOW(op->window_));
      }
      // A form shown modally is told to the manager as such before it maps (the manager reads
      // the window's type and functions then); the same form may later be shown without a run.
      if (!gtk_widget_get_mapped(window_)) {
        // The type hint is set only while unmapped, because a manager reads it at map time. Before
        // realize, there is no GdkWindow for applyfunctions, and onrealize applies them instead.
        gtk_window_set_type_hint(GTK_WINDOW(window_), windowtype());
        if (gtk_widget_get_realized(window_)) applyfunctions();
      }
      // Position and size are applied before mapping, so the window appears where the control
      // says.
      placebounds();
      gtk_widget_show(window_);
      // Maximising or minimising needs a mapped window; the state is applied after the show.
      applystate();
    } else {
      gtk_widget_hide(window_);
    }
  }

  // The size-dependent properties come from install's placebounds; this sets title, frame and
  // stay-on-top.
  void applyall() override {
    if (!window_) return;
    gtk_window_set_title(GTK_WINDOW(window_), utf8(c_.caption()).c_str());
    applyborder();
    gtk_window_set_keep_above(GTK_WINDOW(window_), f_.formstyle() == Formstyle::stayontop);
  }

  void changedmore(Change what) override {
    if (!window_) return;
    switch (what) {
      case Change::caption:
        gtk_window_set_title(GTK_WINDOW(window_), utf8(c_.caption()).c_str());
        break;
      case Change::borderstyle:
        applyborder();
        // A mapped window is also told its new frame functions, but the type hint is changed only
        // while unmapped (applyborder).
        if (gtk_widget_get_realized(window_)) applyfunctions();
        break;
      case Change::formstyle:
        gtk_window_set_keep_above(GTK_WINDOW(window_), f_.formstyle() == Formstyle::stayontop);
        break;
      case Change::windowstate:
        applystate();
        break;
      case Change::menu:
        // A menu bar added, removed, shown or hidden changes the window height that placebounds
        // adds.
        placebounds();
        break;
      default:
        break;
    }
  }

  // The client area, not the window, carries the form's background and receives its redraws.
  GtkWidget *colourwidget() override { return fixed_; }
  GtkWidget *drawwidget() override { return fixed_; }
  // For a toplevel form, the window itself stands for the form in setfocus and focused.
  GtkWidget *focuswidget() override { return window_ ? window_ : outer_; }

 private:
  // Only these two border styles let the user drag the size; every other style keeps the window at
  // the form's size.
  static bool resizable(Borderstyle b) {
    return b == Borderstyle::sizeable || b == Borderstyle::sizetoolwin;
  }

  // A window the user cannot resize takes the size its contents ask for, and the toolkit keeps
  // it there (its minimum and maximum both): the client area asks for the form's own size. A
  // resizable window's client area may shrink below its children, which are then clipped.
  void sizeclient() {
    if (resizable(f_.borderstyle()))
      gtk_widget_set_size_request(fixed_, 1, 1);
    else
      gtk_widget_set_size_request(fixed_, std::max(c_.width(), 1), std::max(c_.height(), 1));
  }

  // A resizable window's client area asks for no size of its own (sizeclient): the form's size
  // limits bound what the user may drag it to, the menu bar added to the heights.
  void sizelimits(int menuh) {
    // A limit of 0 means none. Geometry hints are set only for a resizable window with at least
    // one limit.
    const bool min = c_.minwidth() > 0 || c_.minheight() > 0;
    const bool max = c_.maxwidth() > 0 || c_.maxheight() > 0;
    if (!resizable(f_.borderstyle()) || !(min || max)) return;
    GdkGeometry g{};
    // A minimum not given becomes 1 and a maximum not given becomes G_MAXSHORT. The menu bar's
    // height is added to the heights because the hints bound the whole window. For example, a
    // minimum client height of 200 with a 25-pixel menu gives 225.
    g.min_width = std::max(c_.minwidth(), 1);
    g.min_height = std::max(c_.minheight(), 1) + menuh;
    g.max_width = c_.maxwidth() > 0 ? c_.maxwidth() : G_MAXSHORT;
    g.max_height = c_.maxheight() > 0 ? c_.maxheight() + menuh : G_MAXSHORT;
    // Only the hint kinds with a limit are flagged. A form with only a minimum width still flags
    // minimum size, with a minimum height of 1 plus the menu.
    gtk_window_set_geometry_hints(
        GTK_WINDOW(window_), nullptr, &g,
        GdkWindowHints((min ? GDK_HINT_MIN_SIZE : 0) | (max ? GDK_HINT_MAX_SIZE : 0)));
  }

  void applyborder() {
    Borderstyle b = f_.borderstyle();
    GtkWindow *w = GTK_WINDOW(window_);
    // Borderstyle::none asks for no frame at all.
    gtk_window_set_decorated(w, b != Borderstyle::none);
    gtk_window_set_resizable(w, resizable(b));
    sizeclient();
    // The same map-time rule as in setvisibility: a mapped window keeps the type it had.
    if (!gtk_widget_get_mapped(window_)) gtk_window_set_type_hint(w, windowtype());
  }

  GdkWindowTypeHint windowtype() const {
    // A form in its modal run is typed as a modal window whatever its border style.
    if (f_.inmodal()) return modalwindowtype;
    switch (f_.borderstyle()) {
      case Borderstyle::toolwindow:
      case Borderstyle::sizetoolwin:
        return GDK_WINDOW_TYPE_HINT_UTILITY;
      case Borderstyle::dialog:
        return GDK_WINDOW_TYPE_HINT_DIALOG;
      default:
        return GDK_WINDOW_TYPE_HINT_NORMAL;
    }
  }

  // What the window manager offers on the frame, told before the window is mapped (a manager
  // may read it only then): a window of fixed size offers neither resizing nor maximising, a
  // modal one no minimising.
  void applyfunctions() {
    GdkWindow *g = gtk_widget_get_window(window_);
    // Before realize there is no GdkWindow to set functions on; onrealize calls again then.
    if (!g) return;
    Borderstyle b = f_.borderstyle();
    const bool modal = f_.inmodal();
    if (resizable(b)) {
      // GDK_FUNC_ALL and GDK_DECOR_ALL with other bits name what is left out.
      gdk_window_set_functions(
          g, modal ? GdkWMFunction(GDK_FUNC_ALL | GDK_FUNC_MINIMIZE) : GDK_FUNC_ALL);
      gdk_window_set_decorations(
          g, modal ? GdkWMDecoration(GDK_DECOR_ALL | GDK_DECOR_MINIMIZE) : GDK_DECOR_ALL);
    } else {
      // A fixed-size window offers moving and closing, plus minimising when it is not modal. It
      // never offers resizing or maximising.
      const int minimise = modal ? 0 : GDK_FUNC_MINIMIZE;
      gdk_window_set_functions(g, GdkWMFunction(GDK_FUNC_MOVE | minimise | GDK_FUNC_CLOSE));
      // Managers draw the frame's buttons from the decorations asked for, not from what the
      // window can do.
      gdk_window_set_decorations(
          g, b == Borderstyle::none
                 ? GdkWMDecoration(0)
                 : GdkWMDecoration(GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU |
                                   (modal ? 0 : GDK_DECOR_MINIMIZE)));
    }
  }

  // Applies the control's window state to the mapped window. A minimised window is restored before
  // it is maximised, so a minimised form set to maximised comes back maximised.
  void applystate() {
    GtkWindow *w = GTK_WINDOW(window_);
    switch (f_.windowstate()) {
      case Windowstate::maximized:
        gtk_window_deiconify(w);
        gtk_window_maximize(w);
        break;
      case Windowstate::minimized:
        gtk_window_iconify(w);
        break;
      case Windowstate::normal:
        gtk_window_deiconify(w);
        gtk_window_unmaximize(w);
        break;
    }
  }

  static void onrealize(GtkWidget *, gpointer data) {
    // Runs once the window has its GdkWindow, which is the first moment frame functions can be
    // set.
    static_cast<Formpeer *>(data)->applyfunctions();
  }

  static gboolean onmap(GtkWidget *, GdkEvent *, gpointer data) {
    auto *p = static_cast<Formpeer *>(data);
    // A window that has just mapped could cover the stay-on-top windows, so they are raised again.
    // A stay-on-top window is kept above by its keep-above hint.
    if (p->f_.formstyle() != Formstyle::stayontop) raisestayontop();
    return FALSE;
  }

  static gboolean ondelete(GtkWidget *, GdkEvent *, gpointer data) {
    auto *p = static_cast<Formpeer *>(data);
    // guarded keeps an exception from the form's close logic from unwinding into GTK.
    guarded([&] { p->f_.close(); });
    return TRUE;  // the form decides: it hides or frees itself
  }

  // A window the program has hidden keeps the place the user left it at: a window manager
  // hands a withdrawn window back to the root window at a place of its own choosing.
  static gboolean onconfigure(GtkWidget *w, GdkEventConfigure *, gpointer data) {
    auto *p = static_cast<Formpeer *>(data);
    // Configure events from a hidden window are ignored, so its remembered position is not
    // replaced by the one a manager gives a withdrawn window.
    if (!gtk_widget_get_mapped(w)) return FALSE;
    // A maximised window stands where the manager put it (dialogs open by it); its size stays
    // the one it returns to.
    if (p->f_.windowstate() != Windowstate::minimized) {
      gint x = 0, y = 0;
      gtk_window_get_position(GTK_WINDOW(w), &x, &y);
      // Only the position is taken from here. The size stays the control's, because the client
      // size arrives through onallocate.
      p->c_.widgetbounds(x, y, p->c_.width(), p->c_.height());
    }
    return FALSE;
  }

  // The client area's allocation is the form's client size. For example, an allocation of 400 x
  // 300 sets the control's width to 400 and height to 300 at its current left and top.
  static void onallocate(GtkWidget *, GtkAllocation *a, gpointer data) {
    auto *p = static_cast<Formpeer *>(data);
    if (a->width <= 1 && a->height <= 1) return;  // not yet placed
    p->c_.widgetbounds(p->c_.left(), p->c_.top(), a->width, a->height);
  }

  static gboolean onfocusin(GtkWidget *, GdkEventFocus *, gpointer data) {
    // Gaining the focus marks the form active at once; losing it goes through the delayed
    // program-wide check.
    static_cast<Formpeer *>(data)->f_.widgetactivated();
    return FALSE;
  }

  static gboolean onfocusout(GtkWidget *, GdkEventFocus *, gpointer data) {
    static_cast<Formpeer *>(data)->f_.widgetdeactivated();
    scheduleactivitycheck();
    return FALSE;
  }

  static gboolean onwindowstate(GtkWidget *, GdkEventWindowState *e, gpointer data) {
    auto *p = static_cast<Formpeer *>(data);
    Windowstate s = Windowstate::normal;
    // Iconified is tested first, so a maximised window that is minimised reports minimised.
    if (e->new_window_state & GDK_WINDOW_STATE_ICONIFIED)
      s = Windowstate::minimized;
    else if (e->new_window_state & GDK_WINDOW_STATE_MAXIMIZED)
      s = Windowstate::maximized;
    p->f_.widgetstate(s);
    return FALSE;
  }

  static Control *focustarget(Formpeer *p) {
    // The form's current focus widget, which may be null, is mapped to its control. With no marked
    // widget focused, the form itself takes the key.
    GtkWidget *fw = gtk_window_get_focus(GTK_WINDOW(p->window_));
    Control *c = controlofwidget(fw);
    return c ? c : &p->f_;
  }

  static gboolean onkeypress(GtkWidget *, GdkEventKey *e, gpointer data) {
    auto *p = static_cast<Formpeer *>(data);
    int vk = vkof(e->keyval);
    // Keys with no VK code, such as most accented letters, are passed to GTK at once, so typing
    // into entries still works.
    if (vk == 0) return FALSE;
    // Keys are ours first; what the handlers leave goes on to menus and the focused widget.
    return focustarget(p)->keydown(vk, shiftof(e->state)) == 0;
  }

  static gboolean onkeyrelease(GtkWidget *, GdkEventKey *e, gpointer data) {
    auto *p = static_cast<Formpeer *>(data);
    int vk = vkof(e->keyval);
    if (vk == 0) return FALSE;
    // Releases follow the same rule as presses: an unmapped key goes to GTK, and a consumed one
    // stops there.
    return focustarget(p)->keyup(vk, shiftof(e->state)) == 0;
  }

  // window_, vbox_ and accel_ exist only for a toplevel form; fixed_ always exists.
  Form &f_;
  GtkWidget *window_ = nullptr, *vbox_ = nullptr, *fixed_ = nullptr;
  GtkAccelGroup *accel_ = nullptr;
};

// Whose window the window manager names active (_NET_ACTIVE_WINDOW): unknown without a window
// manager that keeps the name.
enum class Wmactive { unknown, ours, other };

// Reads the manager's record of the active window only when the manager advertises
// _NET_ACTIVE_WINDOW; otherwise the answer is unknown.
Wmactive wmactive() {
  GdkScreen *screen = gdk_screen_get_default();
  if (!gdk_x11_screen_supports_net_wm_hint(screen,
                                           gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW")))
    return Wmactive::unknown;
  // GDK returns a new reference, released below. Null means the manager names no window, which is
  // counted as another program's.
  GdkWindow *active = gdk_screen_get_active_window(screen);
  if (!active) return Wmactive::other;  // the desktop itself
  bool ours = false;
  GList *tops = gtk_window_list_toplevels();
  // gtk_window_list_toplevels lists every GTK window of the program, message and file boxes
  // included, without referencing them, so only the list is freed.
  for (GList *l = tops; l; l = l->next)
    if (gtk_widget_get_window(GTK_WIDGET(l->data)) == active) ours = true;
  g_list_free(tops);
  g_object_unref(active);
  return ours ? Wmactive::ours : Wmactive::other;
}

// Once focus has settled: the program is inactive when another program's window became active.
// Focus moving between the program's own windows (forms, file and message boxes) is no leaving:
// under a window manager a press on a window's frame or a drag of its title bar takes the focus
// from the program's windows for a moment (the manager's grab), so the manager's record of the
// active window counts as well as the focus. That record lags the focus as windows map (it can
// still name none or another program's window while one of ours already has the focus), so the
// focus counts too, and a later check that finds the program active again says so: the focus
// has arrived before the record and no further focus event would come. A menu or drop-down list
// of its own takes the focus from the window it opened on through its grab; the program stays
// active meanwhile. Every loss of focus and every change of the record schedules a check.
bool checkpending = false;

gboolean activitycheck(gpointer) {
  // Cleared first, so a focus change caused by the check itself can schedule another.
  checkpending = false;
  guarded([] {
    bool any = false;
    // A grab held by a popup window (an open menu or drop-down list) counts as the program being
    // active.
    if (GtkWidget *grab = gtk_grab_get_current()) {
      GtkWidget *top = gtk_widget_get_toplevel(grab);
      any = GTK_IS_WINDOW(top) && gtk_window_get_window_type(GTK_WINDOW(top)) == GTK_WINDOW_POPUP;
    }
    if (wmactive() == Wmactive::ours) any = true;
    GList *tops = gtk_window_list_toplevels();
    for (GList *l = tops; l; l = l->next)
      if (gtk_window_has_toplevel_focus(GTK_WINDOW(l->data))) any = true;
    g_list_free(tops);
    // Any of the three signs counts as active; none of them means another program's window or the
    // desktop has the focus.
    application.setactive(any);
  });
  // FALSE removes the idle source, so each scheduling runs the check once.
  return FALSE;
}

void scheduleactivitycheck() {
  // At most one check is pending. A burst of focus changes yields a single check once the loop
  // goes idle, after the focus has settled.
  if (checkpending) return;
  checkpending = true;
  g_idle_add(activitycheck, nullptr);
}

// The window manager names another active window: another program may have become active.
GdkFilterReturn rootfilter(GdkXEvent *xevent, GdkEvent *, gpointer) {
  // A raw X event on the root window, seen before GDK translates it.
  auto *e = static_cast<XEvent *>(xevent);
  if (e->type == PropertyNotify &&
      e->xproperty.atom == gdk_x11_get_xatom_by_name("_NET_ACTIVE_WINDOW"))
    scheduleactivitycheck();
  // The event always goes on to GDK's normal handling; the filter only watches.
  return GDK_FILTER_CONTINUE;
}

void watchactivewindow() {
  GdkWindow *root = gdk_get_default_root_window();
  // Property-change events are added to the root window's existing mask, so events other code
  // asked for are kept.
  gdk_window_set_events(root, GdkEventMask(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK));
  gdk_window_add_filter(root, rootfilter, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Simple controls

class Labelpeer : public Gtkpeer {
 public:
  // The event box has no window of its own, so the label draws on its parent's background while
  // the box holds the tooltip and size. The text sits at the top-left as the form laid it out.
  explicit Labelpeer(Label &c) : Gtkpeer(c), labelc_(c) {
    GtkWidget *box = gtk_event_box_new();
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), FALSE);
    label_ = gtk_label_new("");
    gtk_misc_set_alignment(GTK_MISC(label_), 0.0f, 0.0f);
    gtk_container_add(GTK_CONTAINER(box), label_);
    gtk_widget_show(label_);
    install(box);
  }

 protected:
  void applyall() override {
    gtk_label_set_text(GTK_LABEL(label_), utf8(c_.caption()).c_str());
    setlabelbold(label_, labelc_.bold());
  }
  void changedmore(Change what) override {
    if (what == Change::caption || what == Change::font) applyall();
  }
  void describe(gtktesting::Valueview &v) override {
    // The label's size request is the width its text needs, which can differ from the width the
    // control was given.
    v.text = gtk_label_get_text(GTK_LABEL(label_));
    v.bold = labelisbold(label_);
    GtkRequisition r;
    gtk_widget_size_request(label_, &r);
    v.textwidth = r.width;
  }

 private:
  Label &labelc_;
  GtkWidget *label_;
};

class Buttonpeer : public Gtkpeer {
 public:
  explicit Buttonpeer(Control &c) : Gtkpeer(c) {
    // The handler is connected before install, so updating_ screens out the clicked echo from the
    // initial apply.
    GtkWidget *b = gtk_button_new_with_label("");
    connect(b, "clicked", onclicked);
    install(b);
  }

 protected:
  void applyall() override {
    gtk_button_set_label(GTK_BUTTON(outer_), utf8(c_.caption()).c_str());
    // Mnemonics are off, so an underscore in a caption is shown as typed and does not underline
    // the next letter.
    gtk_button_set_use_underline(GTK_BUTTON(outer_), FALSE);
  }
  void changedmore(Change what) override {
    if (what == Change::caption) applyall();
  }

 private:
  static void onclicked(GtkButton *, gpointer data) {
    auto *p = static_cast<Buttonpeer *>(data);
    // A click the program caused itself, while updating_ is set, is not reported as the user's.
    if (!p->updating_) p->c_.click();
  }
};

class Editpeer : public Gtkpeer {
 public:
  explicit Editpeer(Edit &c) : Gtkpeer(c), edit_(c) {
    // One text line; the "changed" signal reports every edit.
    GtkWidget *e = gtk_entry_new();
    connect(e, "changed", onchanged);
    install(e);
  }

 protected:
  void applyall() override {
    settext();
    setmode();
  }
  void changedmore(Change what) override {
    if (what == Change::caption) settext();
    // A font change reaches setmode because setmode applies the edit's text colour.
    if (what == Change::readonly || what == Change::font) setmode();
  }
  void describe(gtktesting::Valueview &v) override {
    v.text = gtk_entry_get_text(GTK_ENTRY(outer_));
    v.editable = gtk_editable_get_editable(GTK_EDITABLE(outer_));
    GdkColor c = gtk_widget_get_style(outer_)->text[GTK_STATE_NORMAL];
    // 16-bit channels are cut to 8 bits, so 65535 gives 255 and 32896 gives 128.
    v.textcolour = rgbcolour(c.red >> 8, c.green >> 8, c.blue >> 8);
  }

 private:
  void settext() { gtk_entry_set_text(GTK_ENTRY(outer_), utf8(c_.caption()).c_str()); }
  void setmode() {
    // Read-only text can still be selected and copied; only editing is refused.
    gtk_editable_set_editable(GTK_EDITABLE(outer_), !edit_.readonly());
    // clDefault removes the override; any other colour sets the normal-state text colour.
    if (edit_.textcolour() == clDefault) {
      gtk_widget_modify_text(outer_, GTK_STATE_NORMAL, nullptr);
    } else {
      GdkColor g = gdkcolour(edit_.textcolour());
      gtk_widget_modify_text(outer_, GTK_STATE_NORMAL, &g);
    }
  }
  static void onchanged(GtkEditable *, gpointer data) {
    auto *p = static_cast<Editpeer *>(data);
    // The edit's full text is passed back, not the part that changed.
    if (!p->updating_) p->c_.widgettext(gtk_entry_get_text(GTK_ENTRY(p->outer_)));
  }

  Edit &edit_;
};

class Checkpeer : public Gtkpeer {
 public:
  explicit Checkpeer(CheckBox &c) : Gtkpeer(c), box_(c) {
    GtkWidget *b = gtk_check_button_new_with_label("");
    connect(b, "toggled", ontoggled);
    install(b);
  }

 protected:
  void applyall() override {
    gtk_button_set_label(GTK_BUTTON(outer_), utf8(c_.caption()).c_str());
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(outer_), box_.checked());
  }
  void changedmore(Change what) override {
    if (what == Change::caption || what == Change::checked) applyall();
  }

 private:
  static void ontoggled(GtkToggleButton *b, gpointer data) {
    auto *p = static_cast<Checkpeer *>(data);
    // Reports the toolkit's new state to the control; changes the program makes itself are
    // skipped.
    if (!p->updating_) p->box_.widgetchecked(gtk_toggle_button_get_active(b));
  }
  CheckBox &box_;
};

class Paintpeer : public Gtkpeer {
 public:
  explicit Paintpeer(PaintBox &c) : Gtkpeer(c), box_(c) {
    GtkWidget *a = gtk_drawing_area_new();
    // A drawing area receives only the events asked for, so presses, motion, wheel and crossing
    // must be requested.
    gtk_widget_add_events(a, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                 GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK |
                                 GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
    connect(a, "expose-event", onexpose);
    connect(a, "button-press-event", onpress);
    connect(a, "button-release-event", onrelease);
    connect(a, "motion-notify-event", onmotion);
    connect(a, "scroll-event", onscroll);
    connect(a, "enter-notify-event", onenter);
    connect(a, "leave-notify-event", onleave);
    install(a);
  }

 protected:
  void applyall() override { gtk_widget_set_can_focus(outer_, box_.takesfocus()); }
  void changedmore(Change what) override {
    if (what == Change::takesfocus) applyall();
  }

 private:
  static gboolean onexpose(GtkWidget *w, GdkEventExpose *e, gpointer data) {
    auto *p = static_cast<Paintpeer *>(data);
    // Clipping to the exposed region, which may be several rectangles, keeps paint from touching
    // pixels outside them. The canvas is given their bounding box.
    cairo_t *cr = gdk_cairo_create(w->window);
    gdk_cairo_region(cr, e->region);
    cairo_clip(cr);
    Cairocanvas canvas(cr, Rect{e->area.x, e->area.y, e->area.x + e->area.width,
                                e->area.y + e->area.height});
    p->box_.paint(canvas);
    cairo_destroy(cr);
    // TRUE: the area is fully handled here and nothing else draws it.
    return TRUE;
  }

  static gboolean onpress(GtkWidget *, GdkEventButton *e, gpointer data) {
    auto *p = static_cast<Paintpeer *>(data);
    // The button being pressed is added, because the state GDK reports predates this press.
    Shiftstate s = shiftof(e->state) | buttonshift(e->button);
    // GDK reports a double click as press, release, press, double-press, release. The double-press
    // becomes dblclick alone, after a second mousedown has already gone out.
    if (e->type == GDK_2BUTTON_PRESS) {
      p->c_.dblclick();
      return TRUE;
    }
    // Triple presses are dropped.
    if (e->type != GDK_BUTTON_PRESS) return TRUE;
    // The pressed button is remembered so onrelease can tell a click that began here.
    p->pressed_ = e->button;
    p->c_.mousedown(buttonof(e->button), s, int(e->x), int(e->y));
    return TRUE;
  }

  static gboolean onrelease(GtkWidget *, GdkEventButton *e, gpointer data) {
    auto *p = static_cast<Paintpeer *>(data);
    // The state predates the release and still holds the released button. All button bits are
    // cleared, so mouseup reports only the keyboard modifiers.
    Shiftstate s = (shiftof(e->state) & ~(ssLeft | ssMiddle | ssRight));
    p->c_.mouseup(buttonof(e->button), s, int(e->x), int(e->y));
    // The release point is in the box's coordinates. For example, in a 100-wide box, a press at
    // (5,5) released at (120,5) is outside and gives no click.
    bool inside = e->x >= 0 && e->y >= 0 && e->x < p->c_.width() && e->y < p->c_.height();
    // A click needs a left press recorded by onpress and a left release inside the box.
    if (e->button == 1 && p->pressed_ == 1 && inside) p->c_.click();
    p->pressed_ = 0;
    return TRUE;
  }

  static gboolean onmotion(GtkWidget *, GdkEventMotion *e, gpointer data) {
    auto *p = static_cast<Paintpeer *>(data);
    p->c_.mousemove(shiftof(e->state), int(e->x), int(e->y));
    return TRUE;
  }

  static gboolean onscroll(GtkWidget *, GdkEventScroll *e, gpointer data) {
    auto *p = static_cast<Paintpeer *>(data);
    // One wheel notch counts as 120, positive upward. Horizontal scrolling gives 0, and FALSE lets
    // the event go on to the parent.
    int delta = e->direction == GDK_SCROLL_UP ? 120 : e->direction == GDK_SCROLL_DOWN ? -120 : 0;
    if (delta == 0) return FALSE;
    // The control's answer decides whether the event stops here or goes on to the parent.
    return p->c_.mousewheel(shiftof(e->state), delta, int(e->x), int(e->y));
  }

  static gboolean onenter(GtkWidget *, GdkEventCrossing *, gpointer data) {
    static_cast<Paintpeer *>(data)->c_.mouseenter();
    return FALSE;
  }

  static gboolean onleave(GtkWidget *, GdkEventCrossing *, gpointer data) {
    static_cast<Paintpeer *>(data)->c_.mouseleave();
    return FALSE;
  }

  PaintBox &box_;
  guint pressed_ = 0;
};

class Statuspeer : public Gtkpeer {
 public:
  // Panels are frames in a horizontal box inside an event box, rebuilt whenever the set of panels
  // changes.
  explicit Statuspeer(StatusBar &c) : Gtkpeer(c), bar_(c) {
    GtkWidget *box = gtk_event_box_new();
    hbox_ = gtk_hbox_new(FALSE, 2);
    gtk_container_add(GTK_CONTAINER(box), hbox_);
    gtk_widget_show(hbox_);
    install(box);
  }

  void update() override {
    Gtkpeer::update();
    // The whole toplevel window's pending redraws, children included, are drawn at once as well,
    // so the frames and labels are drawn immediately too.
    if (GtkWidget *top = gtk_widget_get_toplevel(outer_); top && top->window)
      gdk_window_process_updates(top->window, TRUE);
  }

 protected:
  void applyall() override {
    rebuild();
    settexts();
  }
  void changedmore(Change what) override {
    if (what == Change::panels) rebuild();
    if (what == Change::panels || what == Change::paneltext) settexts();
  }

 private:
  void rebuild() {
    // Destroying a frame destroys its label, so both lists are cleared and refilled together.
    for (GtkWidget *f : frames_) gtk_widget_destroy(f);
    frames_.clear();
    labels_.clear();
    for (int i = 0; i < bar_.panelcount(); ++i) {
      GtkWidget *frame = gtk_frame_new(nullptr);
      gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
      GtkWidget *label = gtk_label_new("");
      gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.5f);
      gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
      gtk_container_add(GTK_CONTAINER(frame), label);
      bool last = i == bar_.panelcount() - 1;
      // Every panel but the last has a fixed width of at least 1; the last takes what is left. For
      // example, widths 100 and 80 with three panels give 100, 80 and the rest.
      gtk_widget_set_size_request(frame, last ? -1 : std::max(bar_.panelwidth(i), 1), -1);
      // Only the last frame expands and fills in the box.
      gtk_box_pack_start(GTK_BOX(hbox_), frame, last, last, 0);
      gtk_widget_show_all(frame);
      frames_.push_back(frame);
      labels_.push_back(label);
    }
  }
  void settexts() {
    // Text goes to as many labels as exist; labels_ is kept one per panel by rebuild.
    for (std::size_t i = 0; i < labels_.size(); ++i)
      gtk_label_set_text(GTK_LABEL(labels_[i]), utf8(bar_.paneltext(int(i))).c_str());
  }

  StatusBar &bar_;
  GtkWidget *hbox_;
  std::vector<GtkWidget *> frames_, labels_;
};

class Progresspeer : public Gtkpeer {
 public:
  explicit Progresspeer(ProgressBar &c) : Gtkpeer(c), bar_(c) { install(gtk_progress_bar_new()); }

 protected:
  void applyall() override {
    // Position as a fraction of the range. For example, min 0, max 200, position 50 gives 0.25. An
    // empty or inverted range shows 0.
    int span = bar_.max() - bar_.min();
    double f = span > 0 ? double(bar_.position() - bar_.min()) / span : 0.0;
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(outer_), f);
  }
  void changedmore(Change what) override {
    if (what == Change::progress) applyall();
  }

 private:
  ProgressBar &bar_;
};

class Memopeer : public Gtkpeer {
 public:
  explicit Memopeer(Memo &c) : Gtkpeer(c), memo_(c) {
    // The text view scrolls both ways inside a sunken scrolled window. The view is marked and
    // takes the focus, colour and text.
    GtkWidget *scroll = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_AUTOMATIC,
                                   GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroll), GTK_SHADOW_IN);
    view_ = gtk_text_view_new();
    gtk_container_add(GTK_CONTAINER(scroll), view_);
    gtk_widget_show(view_);
    mark(view_);
    // The buffer, not the view, emits "changed", so the buffer is connected and tracked.
    connect(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view_)), "changed", onchanged);
    install(scroll);
  }

 protected:
  void applyall() override {
    settext();
    setmode();
  }
  void changedmore(Change what) override {
    if (what == Change::caption) settext();
    if (what == Change::readonly) setmode();
  }
  GtkWidget *focuswidget() override { return view_; }
  GtkWidget *colourwidget() override { return view_; }

 private:
  void settext() {
    // Line breaks are made "\n" before the text reaches the buffer.
    std::string t = utf8(plainlines(memo_.caption()));
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view_)), t.data(),
                             gint(t.size()));
  }
  void setmode() {
    // Read-only also hides the text cursor.
    gtk_text_view_set_editable(GTK_TEXT_VIEW(view_), !memo_.readonly());
    gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(view_), !memo_.readonly());
    // With wrapping on, lines break between words, and inside a word that is longer than the line.
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view_),
                                memo_.wordwrap() ? GTK_WRAP_WORD_CHAR : GTK_WRAP_NONE);
  }
  static void onchanged(GtkTextBuffer *b, gpointer data) {
    auto *p = static_cast<Memopeer *>(data);
    if (p->updating_) return;
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(b, &start, &end);
    // FALSE leaves out invisible text; the control gets the whole buffer with "\n" breaks.
    gchar *t = gtk_text_buffer_get_text(b, &start, &end, FALSE);
    std::string text = t ? t : "";
    g_free(t);
    p->c_.widgettext(text);
  }

  Memo &memo_;
  GtkWidget *view_;
};

// A tree view of rows in a scrolled window with a sunken frame, as list boxes and list views
// show their rows.
GtkWidget *scrolledview(GtkWidget *view) {
  // Shared by list boxes and list views: automatic scroll bars, a sunken frame, and one selected
  // row at most.
  GtkWidget *scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_AUTOMATIC,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroll), GTK_SHADOW_IN);
  gtk_container_add(GTK_CONTAINER(scroll), view);
  gtk_widget_show(view);
  // Single selection is what lets selectedrow use gtk_tree_selection_get_selected, which works
  // only in single or browse mode.
  gtk_tree_selection_set_mode(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)),
                              GTK_SELECTION_SINGLE);
  return scroll;
}

// The selected row of a single-selection tree view, or -1.
int selectedrow(GtkTreeSelection *sel) {
  // The flat list's path has one index, the row number.
  GtkTreeModel *model = nullptr;
  GtkTreeIter it;
  int index = -1;
  if (gtk_tree_selection_get_selected(sel, &model, &it)) {
    GtkTreePath *path = gtk_tree_model_get_path(model, &it);
    index = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
  }
  return index;
}

// Where a tree view's rows stand (their first cells), in the coordinates of widget w.
std::vector<Rect> rowplaces(GtkWidget *view, GtkWidget *w) {
  // Every row is listed, including rows scrolled out of view, whose places lie outside the view.
  // With no first column the list is empty.
  std::vector<Rect> r;
  GtkTreeModel *m = gtk_tree_view_get_model(GTK_TREE_VIEW(view));
  GtkTreeViewColumn *col = gtk_tree_view_get_column(GTK_TREE_VIEW(view), 0);
  int n = m ? gtk_tree_model_iter_n_children(m, nullptr) : 0;
  for (int i = 0; i < n && col; ++i) {
    GtkTreePath *path = gtk_tree_path_new_from_indices(i, -1);
    GdkRectangle a;
    gtk_tree_view_get_background_area(GTK_TREE_VIEW(view), path, col, &a);
    gtk_tree_path_free(path);
    gint x = 0, y = 0, wx = 0, wy = 0;
    // Background areas are in the tree's bin-window coordinates. They are converted to the view's
    // widget coordinates and then to w's.
    gtk_tree_view_convert_bin_window_to_widget_coords(GTK_TREE_VIEW(view), a.x, a.y, &x, &y);
    gtk_widget_translate_coordinates(view, w, x, y, &wx, &wy);
    r.push_back(Rect{wx, wy, wx + a.width, wy + a.height});
  }
  return r;
}

// Selects row i (none for -1) and puts the cursor on it.
void selectrow(GtkWidget *view, int i) {
  GtkTreeSelection *sel = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
  // -1 clears the selection.
  if (i < 0) {
    gtk_tree_selection_unselect_all(sel);
    return;
  }
  GtkTreePath *path = gtk_tree_path_new_from_indices(i, -1);
  gtk_tree_selection_select_path(sel, path);
  // The cursor is moved as well, so arrow keys continue from the selected row. FALSE starts no
  // editing.
  gtk_tree_view_set_cursor(GTK_TREE_VIEW(view), path, nullptr, FALSE);
  gtk_tree_path_free(path);
}

class Listpeer : public Gtkpeer {
 public:
  explicit Listpeer(ListBox &c) : Gtkpeer(c), list_(c) {
    store_ = gtk_list_store_new(1, G_TYPE_STRING);
    // The model has one text column per row, shown in one column without a header.
    view_ = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store_));
    g_object_unref(store_);  // the view keeps it
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view_), FALSE);
    cell_ = gtk_cell_renderer_text_new();
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view_), -1, "", cell_, "text", 0,
                                                nullptr);
    GtkWidget *scroll = scrolledview(view_);
    mark(view_);
    connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(view_)), "changed", onselection);
    connect(view_, "row-activated", onactivated);
    install(scroll);
  }

 protected:
  void applyall() override {
    setfont();
    // Refilling under updating_ emits selection changes the control never sees. The control's
    // index is reapplied after filling.
    fill();
    selectrow(view_, list_.itemindex());
  }
  void changedmore(Change what) override {
    if (what == Change::items) applyall();
    if (what == Change::itemindex) selectrow(view_, list_.itemindex());
    if (what == Change::font) setfont();
  }
  GtkWidget *focuswidget() override { return view_; }
  void describe(gtktesting::Valueview &v) override {
    v.index = selectedrow(gtk_tree_view_get_selection(GTK_TREE_VIEW(view_)));
    GtkTreeIter it;
    GtkTreeModel *m = GTK_TREE_MODEL(store_);
    for (bool ok = gtk_tree_model_get_iter_first(m, &it); ok; ok = gtk_tree_model_iter_next(m, &it)) {
      gchar *t = nullptr;
      gtk_tree_model_get(m, &it, 0, &t, -1);
      v.lines.push_back(t ? t : "");
      g_free(t);
    }
    gchar *family = nullptr;
    gboolean set = FALSE;
    g_object_get(cell_, "family", &family, "family-set", &set, nullptr);
    // Fixed pitch is read from the renderer's family, and counts only when "Monospace" is set
    // explicitly.
    v.fixedpitch = set && family && std::strcmp(family, "Monospace") == 0;
    g_free(family);
    v.places = rowplaces(view_, outer_);
  }

 private:
  void setfont() {
    if (list_.fixedpitch())
      g_object_set(cell_, "family", "Monospace", "family-set", TRUE, nullptr);
    else
      g_object_set(cell_, "family-set", FALSE, nullptr);
    // Column widths are recomputed for the new font.
    gtk_tree_view_columns_autosize(GTK_TREE_VIEW(view_));
  }
  void fill() {
    gtk_list_store_clear(store_);
    for (const std::string &s : list_.items()) {
      GtkTreeIter it;
      gtk_list_store_append(store_, &it);
      gtk_list_store_set(store_, &it, 0, utf8(s).c_str(), -1);
    }
  }
  static void onselection(GtkTreeSelection *sel, gpointer data) {
    auto *p = static_cast<Listpeer *>(data);
    // A cleared selection is reported as -1.
    if (!p->updating_) p->list_.widgetitemindex(selectedrow(sel));
  }
  static void onactivated(GtkTreeView *, GtkTreePath *, GtkTreeViewColumn *, gpointer data) {
    // The tree view reports a row double-click, or Enter on a row, as row-activated.
    static_cast<Listpeer *>(data)->c_.dblclick();
  }

  ListBox &list_;
  GtkListStore *store_;
  GtkWidget *view_;
  GtkCellRenderer *cell_;
};

// Rows in columns under a header: column 0 of the store is the check mark, then one text
// column per list-view column (at least one).
class Listviewpeer : public Gtkpeer {
 public:
  // The model and columns come from rebuild, through install's applyall.
  explicit Listviewpeer(ListView &c) : Gtkpeer(c), list_(c) {
    view_ = gtk_tree_view_new();
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view_), TRUE);
    GtkWidget *scroll = scrolledview(view_);
    mark(view_);
    connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(view_)), "changed", onselection);
    connect(view_, "row-activated", onactivated);
    connect(view_, "button-press-event", onpress);
    connect(view_, "key-press-event", onkey);
    install(scroll);
  }

 protected:
  void applyall() override { rebuild(); }
  void changedmore(Change what) override {
    // A change of columns remakes the store and the columns; items alone only refill.
    if (what == Change::columns) rebuild();
    if (what == Change::items) {
      fill();
      selectrow(view_, list_.itemindex());
    }
    if (what == Change::checked) setchecks();
    if (what == Change::itemindex) selectrow(view_, list_.itemindex());
  }
  GtkWidget *focuswidget() override { return view_; }
  void describe(gtktesting::Valueview &v) override {
    v.index = selectedrow(gtk_tree_view_get_selection(GTK_TREE_VIEW(view_)));
    GtkTreeModel *m = gtk_tree_view_get_model(GTK_TREE_VIEW(view_));
    GtkTreeIter it;
    for (bool ok = m && gtk_tree_model_get_iter_first(m, &it); ok;
         ok = gtk_tree_model_iter_next(m, &it)) {
      gboolean on = FALSE;
      gchar *t = nullptr;
      // Store column 0 is the check mark and column 1 the caption; further columns are not read.
      gtk_tree_model_get(m, &it, 0, &on, 1, &t, -1);
      v.checks.push_back(on);
      v.lines.push_back(t ? t : "");
      g_free(t);
    }
    GList *cols = gtk_tree_view_get_columns(GTK_TREE_VIEW(view_));
    for (GList *k = cols; k; k = k->next) {
      const gchar *title = gtk_tree_view_column_get_title(GTK_TREE_VIEW_COLUMN(k->data));
      v.headers.push_back(title ? title : "");
    }
    g_list_free(cols);
    // The boxes count as shown when the first column's toggle renderer is visible.
    v.checkboxes = toggle_ && gtk_cell_renderer_get_visible(toggle_);
    v.places = rowplaces(view_, outer_);
  }

 private:
  // At least one text column, so a list view without columns still shows captions.
  int textcolumns() const { return std::max<int>(int(list_.columns().size()), 1); }

  void rebuild() {
    while (GtkTreeViewColumn *col = gtk_tree_view_get_column(GTK_TREE_VIEW(view_), 0))
      gtk_tree_view_remove_column(GTK_TREE_VIEW(view_), col);
    // The old toggle renderer goes away with its column, so it is forgotten first and later only
    // the new one is tracked.
    if (toggle_) forget(toggle_);
    toggle_ = nullptr;
    // Store types are one boolean followed by the text columns. For example, three list-view
    // columns give {boolean, string, string, string}.
    std::vector<GType> types(std::size_t(textcolumns()) + 1, G_TYPE_STRING);
    types[0] = G_TYPE_BOOLEAN;
    store_ = gtk_list_store_newv(gint(types.size()), types.data());
    // The view takes its own reference to the new store and drops the old store.
    gtk_tree_view_set_model(GTK_TREE_VIEW(view_), GTK_TREE_MODEL(store_));
    g_object_unref(store_);  // the view keeps it
    for (int i = 0; i < textcolumns(); ++i) {
      GtkTreeViewColumn *col = gtk_tree_view_column_new();
      const Listcolumn *lc =
          i < int(list_.columns().size()) ? &list_.columns()[std::size_t(i)] : nullptr;
      gtk_tree_view_column_set_title(col, lc ? utf8(lc->caption).c_str() : "");
      gtk_tree_view_column_set_sizing(col, GTK_TREE_VIEW_COLUMN_FIXED);
      // Fixed sizing with the column's width, or 50 pixels for the one column a list view without
      // columns gets.
      gtk_tree_view_column_set_fixed_width(col, lc ? lc->width : 50);
      gtk_tree_view_column_set_resizable(col, TRUE);
      if (i == 0) {
        // The check box stands before the caption, in the first column.
        // The toolkit would report a toggle for a click anywhere in the column: the peer
        // toggles a row itself, on a click on its box or the Space key. (The box stays
        // activatable, else it is drawn greyed.)
        toggle_ = gtk_cell_renderer_toggle_new();
        // The renderer exists in every build; only its visibility follows checkboxes().
        gtk_cell_renderer_set_visible(toggle_, list_.checkboxes());
        gtk_tree_view_column_pack_start(col, toggle_, FALSE);
        gtk_tree_view_column_add_attribute(col, toggle_, "active", 0);
        track(toggle_);
      }
      GtkCellRenderer *text = gtk_cell_renderer_text_new();
      gtk_tree_view_column_pack_start(col, text, TRUE);
      // Text column i shows store column i + 1, after the check mark.
      gtk_tree_view_column_add_attribute(col, text, "text", i + 1);
      gtk_tree_view_append_column(GTK_TREE_VIEW(view_), col);
    }
    fill();
    selectrow(view_, list_.itemindex());
  }

  void fill() {
    gtk_list_store_clear(store_);
    for (int r = 0; r < list_.count(); ++r) {
      const Listitem &item = list_.item(r);
      GtkTreeIter it;
      gtk_list_store_append(store_, &it);
      // The caption goes to store column 1, and subitem k to column k + 2.
      gtk_list_store_set(store_, &it, 0, gboolean(item.checked), 1, utf8(item.caption).c_str(), -1);
      // Subitems beyond the text columns are ignored; columns without a subitem stay empty. For
      // example, with three columns and one subitem, column 2 shows subitems[0] and column 3 stays
      // blank.
      for (int i = 1; i < textcolumns() && std::size_t(i - 1) < item.subitems.size(); ++i)
        gtk_list_store_set(store_, &it, i + 1, utf8(item.subitems[std::size_t(i - 1)]).c_str(), -1);
    }
  }

  void setchecks() {
    GtkTreeIter it;
    GtkTreeModel *m = GTK_TREE_MODEL(store_);
    int r = 0;
    // Rows and control items are walked in the same order; only the check column is written.
    for (bool ok = gtk_tree_model_get_iter_first(m, &it); ok;
         ok = gtk_tree_model_iter_next(m, &it), ++r)
      gtk_list_store_set(store_, &it, 0, gboolean(list_.checked(r)), -1);
  }

  void toggle(int r) {
    // The control is told first, as a user change. The store then shows whatever the control now
    // holds, so a change the control refuses leaves the box as it was.
    list_.widgetchecked(r, !list_.checked(r));
    ++updating_;
    setchecks();
    --updating_;
  }
  // A press on a row's check box toggles it; the row is selected as by any press.
  static gboolean onpress(GtkWidget *w, GdkEventButton *e, gpointer data) {
    auto *p = static_cast<Listviewpeer *>(data);
    // Only a single left press in the row area, not the headers, with boxes shown.
    if (e->type != GDK_BUTTON_PRESS || e->button != 1 || !p->list_.checkboxes() ||
        e->window != gtk_tree_view_get_bin_window(GTK_TREE_VIEW(w)))
      return FALSE;
    GtkTreePath *path = nullptr;
    GtkTreeViewColumn *col = nullptr;
    gint cellx = 0, celly = 0;
    // Gives the row, the column and the press's x inside that cell. A press below the last row
    // finds no row.
    if (!gtk_tree_view_get_path_at_pos(GTK_TREE_VIEW(w), int(e->x), int(e->y), &path, &col, &cellx,
                                       &celly))
      return FALSE;
    int r = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    gint start = 0, width = 0;
    // The toggle's start and width inside the first column bound the box. For example, start 0 and
    // width 16 toggle a press at cellx 10 but not at cellx 30.
    if (col == gtk_tree_view_get_column(GTK_TREE_VIEW(w), 0) &&
        gtk_tree_view_column_cell_get_position(col, p->toggle_, &start, &width) &&
        cellx >= start && cellx < start + width)
      p->toggle(r);
    // FALSE lets the tree view go on to select the row.
    return FALSE;
  }
  static gboolean onkey(GtkWidget *w, GdkEventKey *e, gpointer data) {
    auto *p = static_cast<Listviewpeer *>(data);
    // Only Space with boxes shown; other keys go to the tree view.
    if (e->keyval != GDK_space || !p->list_.checkboxes()) return FALSE;
    GtkTreePath *path = nullptr;
    gtk_tree_view_get_cursor(GTK_TREE_VIEW(w), &path, nullptr);
    if (!path) return FALSE;
    p->toggle(gtk_tree_path_get_indices(path)[0]);
    gtk_tree_path_free(path);
    // TRUE keeps the tree view's own Space binding from also acting on the row.
    return TRUE;
  }
  static void onselection(GtkTreeSelection *sel, gpointer data) {
    auto *p = static_cast<Listviewpeer *>(data);
    if (!p->updating_) p->list_.widgetitemindex(selectedrow(sel));
  }
  static void onactivated(GtkTreeView *, GtkTreePath *, GtkTreeViewColumn *, gpointer data) {
    static_cast<Listviewpeer *>(data)->c_.dblclick();
  }

  ListView &list_;
  GtkWidget *view_;
  GtkListStore *store_ = nullptr;
  GtkCellRenderer *toggle_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Choices: drop-down lists, radio buttons, sliders

class Combopeer : public Gtkpeer {
 public:
  explicit Combopeer(ComboBox &c) : Gtkpeer(c), combo_(c) {
    // Only the dropdown style has a text box; any other style gets a plain list of choices.
    bool typed = c.style() == Combostyle::dropdown;
    GtkWidget *w = typed ? gtk_combo_box_text_new_with_entry() : gtk_combo_box_text_new();
    if (typed) {
      // The text box is the combo's child; it is marked and connected so typing reaches the
      // control.
      entry_ = gtk_bin_get_child(GTK_BIN(w));
      mark(entry_);
      connect(entry_, "changed", ontyped);
      // One stop of the Tab key, the text box: the button beside it drops the lines down for
      // the mouse (the keys have Alt+Down).
      gtk_container_forall(
          GTK_CONTAINER(w),
          [](GtkWidget *k, gpointer) {
            // forall also reaches internal children, which foreach skips; the drop-down button is
            // one of them.
            if (GTK_IS_TOGGLE_BUTTON(k)) gtk_widget_set_can_focus(k, FALSE);
          },
          nullptr);
    }
    // "changed" reports a newly chosen line, or -1 when none is active.
    connect(w, "changed", onchosen);
    install(w);
  }

  void setfocus() override {
    // The toolkit hands the focus on to the combo's button or its text box.
    if (outer_) gtk_widget_grab_focus(outer_);
  }
  bool focused() const override {
    GtkWidget *top = gtk_widget_get_toplevel(outer_);
    GtkWidget *f = top && GTK_IS_WINDOW(top) ? gtk_window_get_focus(GTK_WINDOW(top)) : nullptr;
    // The focus must lie on the combo or inside it, and its window must hold the toplevel focus.
    return f && (f == outer_ || gtk_widget_is_ancestor(f, outer_)) &&
           gtk_window_has_toplevel_focus(GTK_WINDOW(top));
  }

 protected:
  void applyall() override {
    fill();
    select();
  }
  void changedmore(Change what) override {
    if (what == Change::items) applyall();
    if (what == Change::itemindex || what == Change::caption) select();
  }
  // With a text box the box takes the focus; otherwise the combo does.
  GtkWidget *focuswidget() override { return entry_ ? entry_ : outer_; }
  void describe(gtktesting::Valueview &v) override {
    v.index = gtk_combo_box_get_active(GTK_COMBO_BOX(outer_));
    GtkTreeModel *m = gtk_combo_box_get_model(GTK_COMBO_BOX(outer_));
    GtkTreeIter it;
    for (bool ok = gtk_tree_model_get_iter_first(m, &it); ok; ok = gtk_tree_model_iter_next(m, &it)) {
      gchar *t = nullptr;
      gtk_tree_model_get(m, &it, 0, &t, -1);
      v.lines.push_back(t ? t : "");
      g_free(t);
    }
    if (entry_) {
      v.text = gtk_entry_get_text(GTK_ENTRY(entry_));
      v.editable = true;
    } else if (v.index >= 0 && std::size_t(v.index) < v.lines.size()) {
      v.text = v.lines[std::size_t(v.index)];
    }
  }

 private:
  void fill() {
    // gtk_combo_box_text keeps a GtkListStore as its model, so clearing the store empties the
    // lines.
    gtk_list_store_clear(GTK_LIST_STORE(gtk_combo_box_get_model(GTK_COMBO_BOX(outer_))));
    for (const std::string &s : combo_.items())
      gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(outer_), utf8(s).c_str());
  }
  void select() {
    // An index of -1 chooses no line.
    gtk_combo_box_set_active(GTK_COMBO_BOX(outer_), combo_.itemindex());
    if (entry_) {
      std::string t = utf8(combo_.caption());
      // The text is set only when it differs, so the user's typing is not replaced by an equal
      // copy and the changed signal is not emitted for nothing.
      if (t != gtk_entry_get_text(GTK_ENTRY(entry_))) gtk_entry_set_text(GTK_ENTRY(entry_), t.c_str());
    }
  }
  static void onchosen(GtkComboBox *w, gpointer data) {
    auto *p = static_cast<Combopeer *>(data);
    // Passes the toolkit's active line, -1 for none, to the control.
    if (!p->updating_) p->combo_.widgetitemindex(gtk_combo_box_get_active(w));
  }
  static void ontyped(GtkEditable *, gpointer data) {
    auto *p = static_cast<Combopeer *>(data);
    if (!p->updating_) p->combo_.widgettext(gtk_entry_get_text(GTK_ENTRY(p->entry_)));
  }

  ComboBox &combo_;
  GtkWidget *entry_ = nullptr;
};

// Radio buttons of one parent share a toolkit group, which also holds a button that is never
// shown: it is the one checked while the control has none checked, as a toolkit group always
// has one.
class Radiopeer : public Gtkpeer {
 public:
  // The group is keyed by the parent control, so every radio button of one parent shares it.
  explicit Radiopeer(RadioButton &c) : Gtkpeer(c), radio_(c), group_(c.parent()) {
    Group &g = groups()[group_];
    if (!g.none) {
      g.none = gtk_radio_button_new(nullptr);
      // The hidden button is never put in a container. ref_sink turns its floating reference into
      // one the group owns.
      g_object_ref_sink(g.none);
    }
    ++g.members;
    // Joining from the hidden button puts the new button in the shared group. GTK makes the first
    // button of a group its active one, so the hidden button stays checked until another is set.
    GtkWidget *b = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(g.none), "");
    connect(b, "toggled", ontoggled);
    connect(b, "focus", onfocus);
    install(b);
  }
  ~Radiopeer() override {
    auto it = groups().find(group_);
    // The last member's peer destroys the hidden button and releases the group's reference.
    if (it != groups().end() && --it->second.members == 0) {
      gtk_widget_destroy(it->second.none);
      g_object_unref(it->second.none);
      groups().erase(it);
    }
  }

 protected:
  void applyall() override {
    gtk_button_set_label(GTK_BUTTON(outer_), utf8(c_.caption()).c_str());
    gtk_button_set_use_underline(GTK_BUTTON(outer_), FALSE);
    // Caption changes reapply the checked state too, through applyall.
    setstate();
  }
  void changedmore(Change what) override {
    if (what == Change::caption) applyall();
    if (what == Change::checked) setstate();
  }
  void describe(gtktesting::Valueview &v) override {
    v.checked = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(outer_));
    v.text = gtk_button_get_label(GTK_BUTTON(outer_));
  }

 private:
  struct Group {
    GtkWidget *none = nullptr;
    int members = 0;
  };
  // One map for all radio peers, created on first use; entries live until the group's last peer
  // goes.
  static std::map<Control *, Group> &groups() {
    static std::map<Control *, Group> g;
    return g;
  }
  // While a peer mirrors a state the toolkit toggles other buttons of the group too.
  static int &mirroring() {
    static int m = 0;
    return m;
  }

  void setstate() {
    // Setting one button of a group toggles others as well. The counter silences every peer's
    // handler, not just this one's.
    ++mirroring();
    bool on = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(outer_));
    // GTK refuses to turn off an active radio button directly. Unchecking is done by activating
    // the hidden button instead.
    if (radio_.checked() && !on) {
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(outer_), TRUE);
    } else if (!radio_.checked() && on) {
      auto it = groups().find(group_);
      if (it != groups().end())
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(it->second.none), TRUE);
    }
    --mirroring();
  }
  static void ontoggled(GtkToggleButton *b, gpointer data) {
    auto *p = static_cast<Radiopeer *>(data);
    // A user's choice toggles two buttons: the old one reports false and the new one true.
    if (!p->updating_ && !mirroring()) p->radio_.widgetchecked(gtk_toggle_button_get_active(b));
  }
  // The Tab key stops at a group's checked button only; with none checked the toolkit would
  // pass the whole group by, so the group's first button that can take the focus takes it.
  static gboolean onfocus(GtkWidget *w, GtkDirectionType dir, gpointer data) {
    auto *p = static_cast<Radiopeer *>(data);
    // A button that already has the focus, or focus moved by arrows, is left to GTK.
    if (gtk_widget_is_focus(w) || (dir != GTK_DIR_TAB_FORWARD && dir != GTK_DIR_TAB_BACKWARD))
      return FALSE;
    RadioButton *first = nullptr;
    if (Control *parent = p->c_.parent()) {
      // The walk follows the parent's child order, the same order as the Tab chain.
      for (Control *k : parent->children()) {
        auto *r = dynamic_cast<RadioButton *>(k);
        if (!r) continue;
        if (r->checked()) return FALSE;
        // A disabled or hidden button cannot take the focus, so the first enabled, showing one is
        // picked.
        if (!first && r->enabled() && r->showing()) first = r;
      }
    }
    // Only the picked button takes the focus; every other button in the group lets Tab pass.
    if (first != &p->radio_) return FALSE;
    gtk_widget_grab_focus(w);
    return TRUE;
  }

  RadioButton &radio_;
  Control *group_;
};

class Trackpeer : public Gtkpeer {
 public:
  explicit Trackpeer(TrackBar &c) : Gtkpeer(c), track_(c) {
    // The range 0..10 is replaced by applyall.
    GtkWidget *w = gtk_hscale_new_with_range(0, 10, 1);
    gtk_scale_set_draw_value(GTK_SCALE(w), FALSE);
    gtk_scale_set_digits(GTK_SCALE(w), 0);
    connect(w, "value-changed", onvalue);
    install(w);
  }

 protected:
  void applyall() override {
    GtkAdjustment *a = gtk_range_get_adjustment(GTK_RANGE(outer_));
    // The page size is 0, because a GTK range can reach only upper minus the page size. With 0,
    // the maximum itself is reachable.
    gtk_adjustment_configure(a, track_.position(), track_.min(), track_.max(), track_.linesize(),
                             track_.pagesize(), 0);
  }
  void changedmore(Change what) override {
    if (what == Change::progress) applyall();
  }
  void describe(gtktesting::Valueview &v) override {
    GtkAdjustment *a = gtk_range_get_adjustment(GTK_RANGE(outer_));
    // Values are doubles in GTK and are rounded to the nearest integer.
    v.position = int(std::lround(gtk_adjustment_get_value(a)));
    v.min = int(std::lround(gtk_adjustment_get_lower(a)));
    v.max = int(std::lround(gtk_adjustment_get_upper(a)));
  }

 private:
  static void onvalue(GtkRange *r, gpointer data) {
    auto *p = static_cast<Trackpeer *>(data);
    if (!p->updating_) p->track_.widgetposition(int(std::lround(gtk_range_get_value(r))));
  }

  TrackBar &track_;
};

// ---------------------------------------------------------------------------------------------
// Containers: group boxes and page controls

// A frame with its caption over the whole control, and the client area (a fixed container)
// inside it where the group box's client area starts.
class Groupboxpeer : public Gtkpeer {
 public:
  // A GtkFixed holds a frame over the whole control and a client GtkFixed offset by
  // GroupBox::border and GroupBox::captionheight. Children go into the client one.
  explicit Groupboxpeer(GroupBox &c) : Gtkpeer(c) {
    GtkWidget *box = gtk_fixed_new();
    frame_ = gtk_frame_new("");
    gtk_fixed_put(GTK_FIXED(box), frame_, 0, 0);
    gtk_widget_show(frame_);
    client_ = gtk_fixed_new();
    gtk_fixed_put(GTK_FIXED(box), client_, GroupBox::border, GroupBox::captionheight);
    gtk_widget_show(client_);
    mark(client_);
    install(box);
  }
  GtkWidget *container() override { return client_; }

 protected:
  void placebounds() override {
    Gtkpeer::placebounds();
    // The frame covers the whole control and the client area its client size, each at least 1.
    gtk_widget_set_size_request(frame_, std::max(c_.width(), 1), std::max(c_.height(), 1));
    gtk_widget_set_size_request(client_, std::max(c_.clientwidth(), 1),
                                std::max(c_.clientheight(), 1));
  }
  void applyall() override {
    // An empty caption passes null, which removes the label so the frame's line runs unbroken.
    gtk_frame_set_label(GTK_FRAME(frame_), c_.caption().empty() ? nullptr : utf8(c_.caption()).c_str());
  }
  void changedmore(Change what) override {
    if (what == Change::caption) applyall();
  }
  void describe(gtktesting::Valueview &v) override {
    const gchar *t = gtk_frame_get_label(GTK_FRAME(frame_));
    v.text = t ? t : "";
  }

 private:
  GtkWidget *frame_, *client_;
};

class Pagecontrolpeer : public Gtkpeer {
 public:
  explicit Pagecontrolpeer(PageControl &c) : Gtkpeer(c), pages_(c) {
    GtkWidget *nb = gtk_notebook_new();
    // Tabs that do not fit get scroll arrows instead of widening the notebook.
    gtk_notebook_set_scrollable(GTK_NOTEBOOK(nb), TRUE);
    connect(nb, "switch-page", onswitch);
    install(nb);
  }

  // For the pages: adds and removes them without a page-change event.
  void addpage(GtkWidget *page, GtkWidget *label) {
    // Appending can make the new page current and emit switch-page. The counter hides that, and
    // showactive then shows the control's page.
    ++updating_;
    gtk_notebook_append_page(GTK_NOTEBOOK(outer_), page, label);
    showactive();
    --updating_;
  }
  void removepage(GtkWidget *page) {
    ++updating_;
    // Destroying the page removes it from the notebook; the page switch this may cause is not
    // reported.
    gtk_widget_destroy(page);
    --updating_;
  }
  void showactive() {
    ++updating_;
    // An active index of -1 leaves the notebook's current page as it is.
    if (pages_.activepageindex() >= 0)
      gtk_notebook_set_current_page(GTK_NOTEBOOK(outer_), pages_.activepageindex());
    --updating_;
  }
  PageControl &pages() { return pages_; }

 protected:
  void changedmore(Change what) override {
    if (what == Change::activepage) showactive();
  }
  void describe(gtktesting::Valueview &v) override {
    GtkNotebook *nb = GTK_NOTEBOOK(outer_);
    v.index = gtk_notebook_get_current_page(nb);
    for (int i = 0; i < gtk_notebook_get_n_pages(nb); ++i) {
      GtkWidget *label = gtk_notebook_get_tab_label(nb, gtk_notebook_get_nth_page(nb, i));
      v.lines.push_back(label && GTK_IS_LABEL(label) ? gtk_label_get_text(GTK_LABEL(label)) : "");
      gint x = 0, y = 0;
      if (label && gtk_widget_translate_coordinates(label, outer_, 0, 0, &x, &y))
        v.places.push_back(Rect{x, y, x + label->allocation.width, y + label->allocation.height});
    }
  }

 private:
  static void onswitch(GtkNotebook *, gpointer, guint page, gpointer data) {
    auto *p = static_cast<Pagecontrolpeer *>(data);
    // The page number is passed to the control as its new active page.
    if (!p->updating_) p->pages_.widgetactivepage(int(page));
  }

  PageControl &pages_;
};

// A page: a fixed container the notebook shows and sizes; it tells the page control where the
// toolkit put it.
class Tabsheetpeer : public Gtkpeer {
 public:
  explicit Tabsheetpeer(TabSheet &c) : Gtkpeer(c) {
    // The page is a GtkFixed. install does not place it, because the page control's peer offers no
    // container; addpage appends it with its tab label.
    GtkWidget *page = gtk_fixed_new();
    label_ = gtk_label_new("");
    connect(page, "size-allocate", onallocate);
    install(page);
    if (Pagecontrolpeer *pp = notebookpeer()) pp->addpage(page, label_);
  }
  ~Tabsheetpeer() override {
    Pagecontrolpeer *pp = notebookpeer();
    // A page never installed, or one whose notebook has gone, has nothing to remove.
    if (!pp || !outer_) return;
    // Forgotten before destruction, so the base destructor neither disconnects nor destroys it
    // again.
    forget(outer_);
    pp->removepage(outer_);
    outer_ = nullptr;
    // The page is no longer whole here; its page control is, unless it goes too.
    if (dynamic_cast<PageControl *>(c_.parent())) pp->showactive();
  }
  GtkWidget *container() override { return outer_; }

 protected:
  // The notebook sizes its pages; a 1 x 1 request keeps the page from widening it.
  void placebounds() override { gtk_widget_set_size_request(outer_, 1, 1); }
  // The notebook shows its current page; a hidden page would lose its tab.
  void setvisibility() override { gtk_widget_show(outer_); }
  void applyall() override { gtk_label_set_text(GTK_LABEL(label_), utf8(c_.caption()).c_str()); }
  void changedmore(Change what) override {
    if (what == Change::caption) applyall();
  }

 private:
  Pagecontrolpeer *notebookpeer() {
    return dynamic_cast<Pagecontrolpeer *>(peerof(c_.parent()));
  }
  static void onallocate(GtkWidget *w, GtkAllocation *, gpointer data) {
    auto *p = static_cast<Tabsheetpeer *>(data);
    Pagecontrolpeer *pp = p->notebookpeer();
    // A width of 1 or less means the page has not been allocated yet.
    if (!pp || !pp->outer() || w->allocation.width <= 1) return;
    gint x = 0, y = 0;
    // The first allocation comes before the windows exist, when translating fails; neither the
    // notebook nor the page has a window of its own, so their allocations share one origin.
    if (!gtk_widget_translate_coordinates(w, pp->outer(), 0, 0, &x, &y)) {
      // A page with its own window has its allocation relative to that window, which cannot be
      // compared with the notebook's.
      if (gtk_widget_get_has_window(w)) return;
      x = w->allocation.x;
      y = w->allocation.y;
      // A notebook with its own window already gives its children allocations relative to itself.
      // Without one, its own offset is subtracted. For example, a notebook at (10,20) and a page
      // at (12,50) give (2,30).
      if (!gtk_widget_get_has_window(pp->outer())) {
        x -= pp->outer()->allocation.x;
        y -= pp->outer()->allocation.y;
      }
    }
    pp->pages().widgetpagerect(Rect{x, y, x + w->allocation.width, y + w->allocation.height});
  }

  GtkWidget *label_;
};

// ---------------------------------------------------------------------------------------------
// Speed buttons and pictures

class Speedpeer : public Gtkpeer {
 public:
  explicit Speedpeer(SpeedButton &c) : Gtkpeer(c), button_(c) {
    GtkWidget *b = gtk_button_new_with_label("");
    // A speed button never takes the focus, so clicking it leaves the focus where it was.
    gtk_widget_set_can_focus(b, FALSE);
    // A small button: its caption fills it, with no room kept for a focus ring.
    static bool styled = false;
    // The rc style is parsed once per process and reaches each speed button through its widget
    // name.
    if (!styled) {
      gtk_rc_parse_string(
          "style \"vorn-speedbutton\" { GtkButton::inner-border = { 0, 0, 0, 0 } "
          "GtkWidget::focus-line-width = 0 GtkWidget::focus-padding = 0 }\n"
          "widget \"*.vorn-speedbutton\" style \"vorn-speedbutton\"\n");
      styled = true;
    }
    gtk_widget_set_name(b, "vorn-speedbutton");
    connect(b, "clicked", onclicked);
    install(b);
  }

 protected:
  void applyall() override {
    gtk_button_set_label(GTK_BUTTON(outer_), utf8(c_.caption()).c_str());
    gtk_button_set_use_underline(GTK_BUTTON(outer_), FALSE);
    // The caption's label is the button's child; its weight follows the control's bold setting.
    setlabelbold(gtk_bin_get_child(GTK_BIN(outer_)), button_.bold());
  }
  void changedmore(Change what) override {
    if (what == Change::caption || what == Change::font) applyall();
  }
  void describe(gtktesting::Valueview &v) override {
    v.text = gtk_button_get_label(GTK_BUTTON(outer_));
    v.bold = labelisbold(gtk_bin_get_child(GTK_BIN(outer_)));
  }

 private:
  static void onclicked(GtkButton *, gpointer data) {
    auto *p = static_cast<Speedpeer *>(data);
    if (!p->updating_) p->c_.click();
  }

  SpeedButton &button_;
};

class Imagepeer : public Gtkpeer {
 public:
  explicit Imagepeer(Image &c) : Gtkpeer(c), image_(c) {
    GtkWidget *box = gtk_event_box_new();
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), FALSE);
    picture_ = gtk_image_new();
    gtk_misc_set_alignment(GTK_MISC(picture_), 0.0f, 0.0f);
    gtk_container_add(GTK_CONTAINER(box), picture_);
    gtk_widget_show(picture_);
    install(box);
  }

 protected:
  void applyall() override {
    // A missing, empty or undecodable file clears the picture.
    if (GdkPixbuf *pb = loadpicture(image_.imagefile())) {
      gtk_image_set_from_pixbuf(GTK_IMAGE(picture_), pb);
      // The image keeps its own reference to the pixbuf.
      g_object_unref(pb);
    } else {
      gtk_image_clear(GTK_IMAGE(picture_));
    }
  }
  void changedmore(Change what) override {
    if (what == Change::image) applyall();
  }
  void describe(gtktesting::Valueview &v) override {
    // Only a pixbuf counts as a shown picture; a cleared image leaves 0 x 0.
    if (gtk_image_get_storage_type(GTK_IMAGE(picture_)) != GTK_IMAGE_PIXBUF) return;
    GdkPixbuf *pb = gtk_image_get_pixbuf(GTK_IMAGE(picture_));
    v.imagewidth = gdk_pixbuf_get_width(pb);
    v.imageheight = gdk_pixbuf_get_height(pb);
  }

 private:
  Image &image_;
  GtkWidget *picture_;
};

// ---------------------------------------------------------------------------------------------
// Tool bars and pop-up menus

class Toolbarpeer : public Gtkpeer {
 public:
  explicit Toolbarpeer(Control &c) : Gtkpeer(c) {
    // Buttons go into a GtkFixed inside an event box, and the event box reports the pointer
    // entering the bar.
    GtkWidget *box = gtk_event_box_new();
    fixed_ = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(box), fixed_);
    gtk_widget_show(fixed_);
    mark(fixed_);
    // The bar's bottom edge line.
    edge_ = gtk_hseparator_new();
    gtk_fixed_put(GTK_FIXED(fixed_), edge_, 0, 0);
    gtk_widget_show(edge_);
    gtk_widget_add_events(box, GDK_ENTER_NOTIFY_MASK);
    connect(box, "enter-notify-event", onenter);
    install(box);
  }
  GtkWidget *container() override { return fixed_; }

 protected:
  void placebounds() override {
    Gtkpeer::placebounds();
    // A 2-pixel line along the bottom edge. For example, a 30-pixel bar puts it at y 28; a bar
    // lower than 2 puts it at 0.
    gtk_fixed_move(GTK_FIXED(fixed_), edge_, 0, std::max(c_.height() - 2, 0));
    gtk_widget_set_size_request(edge_, std::max(c_.width(), 1), 2);
  }

 private:
  // Coming back from a button to the bar itself is no entering.
  static gboolean onenter(GtkWidget *, GdkEventCrossing *e, gpointer data) {
    // INFERIOR crossings come from a child, such as the pointer leaving a button back onto the
    // bar.
    if (e->detail != GDK_NOTIFY_INFERIOR) static_cast<Toolbarpeer *>(data)->c_.mouseenter();
    return FALSE;
  }

  GtkWidget *fixed_;
  GtkWidget *edge_;
};

class Toolbuttonpeer : public Gtkpeer {
 public:
  explicit Toolbuttonpeer(ToolButton &b) : Gtkpeer(b), button_(b) {
    GtkWidget *w;
    if (b.isseparator()) {
      // A separator is a vertical line with no handlers.
      w = gtk_vseparator_new();
    } else {
      w = gtk_button_new();
      gtk_button_set_relief(GTK_BUTTON(w), GTK_RELIEF_NONE);
      // The picture fills the button: no frame, padding or focus ring around it.
      static bool styled = false;
      if (!styled) {
        gtk_rc_parse_string(
            "style \"vorn-toolbutton\" { xthickness = 0 ythickness = 0 "
            "GtkButton::inner-border = { 0, 0, 0, 0 } GtkWidget::focus-line-width = 0 "
            "GtkWidget::focus-padding = 0 }\n"
            "widget \"*.vorn-toolbutton\" style \"vorn-toolbutton\"\n");
        styled = true;
      }
      gtk_widget_set_name(w, "vorn-toolbutton");
      // A tool button never takes the focus: keys stay with the window and its view.
      gtk_widget_set_can_focus(w, FALSE);
      connect(w, "clicked", onclicked);
      connect(w, "button-press-event", onpress);
    }
    install(w);
  }

 protected:
  void applyall() override { setimage(); }
  void changedmore(Change what) override {
    if (what == Change::image) setimage();
  }

 private:
  void setimage() {
    if (button_.isseparator()) return;
    GtkWidget *image = nullptr;
    if (!button_.imagefile().empty()) {
      // A file that fails to load leaves the button without a picture.
      if (GdkPixbuf *pb = gdk_pixbuf_new_from_file(button_.imagefile().c_str(), nullptr)) {
        image = gtk_image_new_from_pixbuf(pb);
        g_object_unref(pb);
      }
    }
    if (GtkWidget *old = gtk_bin_get_child(GTK_BIN(outer_)))
      gtk_container_remove(GTK_CONTAINER(outer_), old);
    if (image) {
      gtk_container_add(GTK_CONTAINER(outer_), image);
      gtk_widget_show(image);
    }
  }
  static void onclicked(GtkButton *, gpointer data) {
    auto *p = static_cast<Toolbuttonpeer *>(data);
    if (!p->updating_) p->c_.click();
  }
  // Every press is reported; the button goes on to handle the left one (its click).
  static gboolean onpress(GtkWidget *, GdkEventButton *e, gpointer data) {
    auto *p = static_cast<Toolbuttonpeer *>(data);
    // Double and triple presses do not reach mousedown a second time.
    if (e->type != GDK_BUTTON_PRESS) return FALSE;
    p->c_.mousedown(buttonof(e->button), shiftof(e->state) | buttonshift(e->button), int(e->x),
                    int(e->y));
    // FALSE lets the button handle the press and produce its click for the left button.
    return FALSE;
  }

  ToolButton &button_;
};

class Popuppeer : public Gtkpeer {
 public:
  explicit Popuppeer(PopupMenu &m) : Gtkpeer(m), menu_(m) {
    // A GtkMenu belongs to its own toplevel; the peer's destructor destroys it.
    outer_ = gtk_menu_new();
    // No install call: a popup menu stands in no parent and is shown only on request. Its items
    // are appended through container().
    track(outer_);
    mark(outer_);
  }
  GtkWidget *container() override { return outer_; }

 protected:
  // Position and visibility come only from the popup request.
  void placebounds() override {}
  void setvisibility() override {}
  void changedmore(Change what) override {
    if (what == Change::popup)
      gtk_menu_popup(GTK_MENU(outer_), nullptr, nullptr, position, this, 0,
                     gtk_get_current_event_time());
  }

 private:
  static void position(GtkMenu *, gint *x, gint *y, gboolean *pushin, gpointer data) {
    auto *p = static_cast<Popuppeer *>(data);
    *x = p->menu_.popupx();
    *y = p->menu_.popupy();
    *pushin = TRUE;
  }

  PopupMenu &menu_;
};

// ---------------------------------------------------------------------------------------------
// Menus

class Menubarpeer : public Gtkpeer {
 public:
  explicit Menubarpeer(MainMenu &m) : Gtkpeer(m) {
    GtkWidget *bar = gtk_menu_bar_new();
    outer_ = bar;
    track(bar);
    mark(bar);
    if (auto *fp = dynamic_cast<Formpeer *>(peerof(m.parent())); fp && fp->vbox()) {
      // The bar goes to the start of the form's vbox and is moved to the first place, so it stands
      // above the client area. A parent that is not a toplevel form leaves it unparented.
      gtk_box_pack_start(GTK_BOX(fp->vbox()), bar, FALSE, FALSE, 0);
      gtk_box_reorder_child(GTK_BOX(fp->vbox()), bar, 0);
    }
    gtk_widget_show(bar);
  }
  GtkWidget *container() override { return outer_; }

 protected:
  // The form's vbox sizes the bar; Formpeer::placebounds adds its height to the window.
  void placebounds() override {}
};

class Menuitempeer : public Gtkpeer {
 public:
  explicit Menuitempeer(MenuItem &m) : Gtkpeer(m), item_(m) {
    // With no shell, build installs the item, which appends it to its parent's menu shell.
    build(nullptr);
  }

  // The submenu, made when the first child item arrives.
  GtkWidget *container() override {
    if (!submenu_) {
      submenu_ = gtk_menu_new();
      // The submenu uses the toplevel form's accelerator group, so shortcuts of items inside it
      // show and work.
      if (auto *fp = dynamic_cast<Formpeer *>(peerof(item_.toplevelform())); fp && fp->accelgroup())
        gtk_menu_set_accel_group(GTK_MENU(submenu_), fp->accelgroup());
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(outer_), submenu_);
    }
    return submenu_;
  }

 protected:
  void placebounds() override {}
  void setvisibility() override {
    if (item_.visible())
      gtk_widget_show(outer_);
    else
      gtk_widget_hide(outer_);
  }
  void applyall() override {
    // A separator has no label; only a check item has a mark.
    if (!GTK_IS_SEPARATOR_MENU_ITEM(outer_))
      gtk_menu_item_set_label(GTK_MENU_ITEM(outer_), utf8(item_.caption()).c_str());
    if (GTK_IS_CHECK_MENU_ITEM(outer_))
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(outer_), item_.checked());
    applyshortcut();
  }
  void changedmore(Change what) override {
    bool wantsep = item_.isseparator();
    // Once an item is a check item it stays one even when unchecked, so toggling the mark does not
    // swap widgets back and forth. For example, checking a plain item rebuilds it as a check item,
    // and unchecking it later only clears the mark.
    bool wantcheck = !wantsep && (item_.checked() || GTK_IS_CHECK_MENU_ITEM(outer_));
    if (wantsep != bool(GTK_IS_SEPARATOR_MENU_ITEM(outer_)) ||
        wantcheck != bool(GTK_IS_CHECK_MENU_ITEM(outer_))) {
      rebuild();
      // A rebuild applies every property, so nothing more is done.
      return;
    }
    if (what == Change::caption || what == Change::checked || what == Change::shortcut)
      applyall();
  }

 private:
  // With a shell, the new widget replaces the old one at the same position. Properties are applied
  // under updating_ here, because install would place it a second time.
  void build(GtkWidget *shell, int position = -1) {
    GtkWidget *w;
    if (item_.isseparator())
      w = gtk_separator_menu_item_new();
    else if (item_.checked())
      w = gtk_check_menu_item_new_with_label("");
    else
      w = gtk_menu_item_new_with_label("");
    connect(w, "activate", onactivate);
    if (shell) {
      outer_ = w;
      // Already tracked by connect; track ignores the duplicate.
      track(w);
      mark(w);
      // A position of -1 appends.
      gtk_menu_shell_insert(GTK_MENU_SHELL(shell), w, position);
      ++updating_;
      gtk_widget_set_sensitive(w, item_.enabled());
      applyall();
      setvisibility();
      --updating_;
    } else {
      install(w);
    }
  }

  // A separator, a plain item and a check item are different GTK widgets: swap in place.
  void rebuild() {
    // The item's shell, a menu bar or menu, is kept for reinserting the replacement.
    GtkWidget *shell = gtk_widget_get_parent(outer_);
    GtkWidget *sub = submenu_;
    if (sub) {
      // The extra reference and detaching keep the submenu alive while the old item is destroyed.
      g_object_ref(sub);
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(outer_), nullptr);
    }
    int position = -1;
    if (shell) {
      GList *kids = gtk_container_get_children(GTK_CONTAINER(shell));
      // The item's place among its siblings, so the new widget takes the same one.
      position = g_list_index(kids, outer_);
      g_list_free(kids);
    }
    // The accelerator is tied to the old widget and is removed while that widget still exists.
    removeaccel();
    forget(outer_);
    gtk_widget_destroy(outer_);
    outer_ = nullptr;
    // A replacement is built only when the old item stood in a shell.
    if (shell) build(shell, position);
    if (sub && outer_) {
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(outer_), sub);
      // The new item holds the submenu now; the reference taken above is dropped.
      g_object_unref(sub);
    }
  }

  GtkAccelGroup *accelgroup() {
    // The accelerator group belongs to the item's toplevel form; there is none without a form
    // peer.
    auto *fp = dynamic_cast<Formpeer *>(peerof(item_.toplevelform()));
    return fp ? fp->accelgroup() : nullptr;
  }

  void removeaccel() {
    if (accelkey_ && accelgroup())
      gtk_widget_remove_accelerator(outer_, accelgroup(), accelkey_, accelmods_);
    accelkey_ = 0;
  }

  void applyshortcut() {
    removeaccel();
    Shortcut s = item_.shortcut();
    // The shortcut key is translated to a GDK keyval and its modifiers, so Ctrl with VK_A + 18
    // gives GDK_s with Control. A key that does not map installs no accelerator.
    guint kv = s.key ? keyvalof(s.key) : 0;
    GtkAccelGroup *g = accelgroup();
    if (!kv || !g || GTK_IS_SEPARATOR_MENU_ITEM(outer_)) return;
    accelkey_ = kv;
    accelmods_ = modsof(s.shift);
    // GTK_ACCEL_VISIBLE makes the menu show the shortcut beside the caption.
    gtk_widget_add_accelerator(outer_, "activate", g, accelkey_, accelmods_, GTK_ACCEL_VISIBLE);
  }

  static void onactivate(GtkMenuItem *w, gpointer data) {
    auto *p = static_cast<Menuitempeer *>(data);
    if (p->updating_) return;
    // The item's check mark is the program's to set, not the toolkit's.
    if (GTK_IS_CHECK_MENU_ITEM(w)) {
      ++p->updating_;
      // GTK has already flipped the mark on activation; it is set back to the control's value
      // before the click is reported.
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(w), p->item_.checked());
      --p->updating_;
    }
    p->item_.click();
  }

  MenuItem &item_;
  GtkWidget *submenu_ = nullptr;
  guint accelkey_ = 0;
  GdkModifierType accelmods_ = GdkModifierType(0);
};

// ---------------------------------------------------------------------------------------------

class Widgets : public Widgetset {
 public:
  // This widget set puts real windows on screen.
  bool headless() const override { return false; }

  std::unique_ptr<Peer> createpeer(Control &c) override {
    // Each control kind gets its peer class; a value not listed gives no peer.
    switch (c.kind()) {
      case Kind::form:
        return std::make_unique<Formpeer>(static_cast<Form &>(c));
      case Kind::label:
        return std::make_unique<Labelpeer>(static_cast<Label &>(c));
      case Kind::button:
        return std::make_unique<Buttonpeer>(c);
      case Kind::edit:
        return std::make_unique<Editpeer>(static_cast<Edit &>(c));
      case Kind::checkbox:
        return std::make_unique<Checkpeer>(static_cast<CheckBox &>(c));
      case Kind::paintbox:
        return std::make_unique<Paintpeer>(static_cast<PaintBox &>(c));
      case Kind::statusbar:
        return std::make_unique<Statuspeer>(static_cast<StatusBar &>(c));
      case Kind::mainmenu:
        return std::make_unique<Menubarpeer>(static_cast<MainMenu &>(c));
      case Kind::menuitem:
        return std::make_unique<Menuitempeer>(static_cast<MenuItem &>(c));
      case Kind::progressbar:
        return std::make_unique<Progresspeer>(static_cast<ProgressBar &>(c));
      case Kind::toolbar:
        return std::make_unique<Toolbarpeer>(c);
      case Kind::toolbutton:
        return std::make_unique<Toolbuttonpeer>(static_cast<ToolButton &>(c));
      case Kind::popupmenu:
        return std::make_unique<Popuppeer>(static_cast<PopupMenu &>(c));
      case Kind::listbox:
        return std::make_unique<Listpeer>(static_cast<ListBox &>(c));
      case Kind::memo:
        return std::make_unique<Memopeer>(static_cast<Memo &>(c));
      case Kind::combobox:
        return std::make_unique<Combopeer>(static_cast<ComboBox &>(c));
      case Kind::radiobutton:
        return std::make_unique<Radiopeer>(static_cast<RadioButton &>(c));
      case Kind::groupbox:
        return std::make_unique<Groupboxpeer>(static_cast<GroupBox &>(c));
      case Kind::pagecontrol:
        return std::make_unique<Pagecontrolpeer>(static_cast<PageControl &>(c));
      case Kind::tabsheet:
        return std::make_unique<Tabsheetpeer>(static_cast<TabSheet &>(c));
      case Kind::trackbar:
        return std::make_unique<Trackpeer>(static_cast<TrackBar &>(c));
      case Kind::listview:
        return std::make_unique<Listviewpeer>(static_cast<ListView &>(c));
      case Kind::speedbutton:
        return std::make_unique<Speedpeer>(static_cast<SpeedButton &>(c));
      case Kind::image:
        return std::make_unique<Imagepeer>(static_cast<Image &>(c));
    }
    return nullptr;
  }

  void run() override {
    while (!application.terminated()) {
      // Blocks until an event arrives. After each one, releases the application queued are carried
      // out.
      gtk_main_iteration();
      application.flushreleases();
    }
  }

  void processmessages() override {
    while (gtk_events_pending() && !application.terminated()) gtk_main_iteration_do(FALSE);
  }

  void releasequeued() override {
    // Wakes the loop so the release happens even when no other event follows.
    g_idle_add([](gpointer) -> gboolean { return FALSE; }, nullptr);
  }

  int messagebox(const std::string &text, const std::string &caption, int flags) override {
    // The low four bits choose the buttons and the next four the icon. For example, MB_YESNO |
    // MB_ICONQUESTION gives a question box with Yes and No.
    int buttons = flags & 0x0F, icon = flags & 0xF0;
    GtkMessageType type = icon == MB_ICONQUESTION      ? GTK_MESSAGE_QUESTION
                          : icon == MB_ICONWARNING     ? GTK_MESSAGE_WARNING
                          : icon == MB_ICONINFORMATION ? GTK_MESSAGE_INFO
                                                       : GTK_MESSAGE_OTHER;
    // The box stands above the program's active window, or its main window, or no window when
    // neither is visible.
    GtkWindow *parent = activewindow();
    GtkWidget *d = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s",
                                          utf8(plainlines(text)).c_str());
    gtk_window_set_title(GTK_WINDOW(d), utf8(caption).c_str());
    gtk_window_set_keep_above(GTK_WINDOW(d), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(d), modalwindowtype);
    gtk_window_set_position(GTK_WINDOW(d), GTK_WIN_POS_CENTER);
    // The answer used when the box is closed without a button: Cancel or No where the box has one,
    // otherwise OK.
    int closed = IDOK;
    switch (buttons) {
      case MB_OKCANCEL:
        gtk_dialog_add_buttons(GTK_DIALOG(d), "OK", IDOK, "Cancel", IDCANCEL, nullptr);
        gtk_dialog_set_default_response(GTK_DIALOG(d), IDOK);
        closed = IDCANCEL;
        break;
      case MB_YESNO:
        gtk_dialog_add_buttons(GTK_DIALOG(d), "Yes", IDYES, "No", IDNO, nullptr);
        gtk_dialog_set_default_response(GTK_DIALOG(d), IDYES);
        closed = IDNO;
        break;
      case MB_YESNOCANCEL:
        gtk_dialog_add_buttons(GTK_DIALOG(d), "Yes", IDYES, "No", IDNO, "Cancel", IDCANCEL,
                               nullptr);
        gtk_dialog_set_default_response(GTK_DIALOG(d), IDYES);
        closed = IDCANCEL;
        break;
      default:
        gtk_dialog_add_buttons(GTK_DIALOG(d), "OK", IDOK, nullptr);
        gtk_dialog_set_default_response(GTK_DIALOG(d), IDOK);
        break;
    }
    int r = gtk_dialog_run(GTK_DIALOG(d));
    gtk_widget_destroy(d);
    // Button responses are the positive ID values. A closed box gives GTK's negative response and
    // is reported as closed. For example, a Yes/No box dismissed by its close box answers IDNO.
    return r > 0 ? r : closed;
  }

  bool filedialog(FileDialog &d) override {
    bool save = d.mode == FileDialog::Mode::save;
    GtkWindow *parent = activewindow();
    // An empty title falls back to "Open" or "Save" by mode.
    const std::string title = d.title.empty() ? (save ? "Save" : "Open") : d.title;
    GtkWidget *dlg = gtk_file_chooser_dialog_new(
        utf8(title).c_str(), parent,
        save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, GTK_STOCK_CANCEL,
        GTK_RESPONSE_CANCEL, save ? GTK_STOCK_SAVE : GTK_STOCK_OPEN, GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser *fc = GTK_FILE_CHOOSER(dlg);
    gtk_dialog_set_default_response(GTK_DIALOG(dlg), GTK_RESPONSE_ACCEPT);
    gtk_window_set_keep_above(GTK_WINDOW(dlg), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(dlg), modalwindowtype);
    // With overwriteprompt, the chooser asks before accepting an existing file in save mode.
    gtk_file_chooser_set_do_overwrite_confirmation(fc, d.overwriteprompt);
    // Only files on the local file system can be chosen, so the result is always a local path.
    gtk_file_chooser_set_local_only(fc, TRUE);
    if (d.picturepreview) {
      GtkWidget *preview = gtk_image_new();
      // The preview area is square: previewsize plus 8 pixels, 168 in all.
      gtk_widget_set_size_request(preview, previewsize + 8, previewsize + 8);
      gtk_file_chooser_set_preview_widget(fc, preview);  // the chooser takes it
      gtk_file_chooser_set_use_preview_label(fc, FALSE);
      // Both signals refresh the preview: the cursor moving and the selection changing.
      g_signal_connect(fc, "update-preview", G_CALLBACK(updatepreview), preview);
      g_signal_connect(fc, "selection-changed", G_CALLBACK(updatepreview), preview);
    }
    // A starting folder that does not exist, or is not a directory, is ignored.
    if (!d.initialdir.empty() && g_file_test(d.initialdir.c_str(), G_FILE_TEST_IS_DIR))
      gtk_file_chooser_set_current_folder(fc, d.initialdir.c_str());
    if (!d.filename.empty()) {
      if (save) {
        // Saving offers only the file's name; the folder comes from initialdir or the chooser's
        // default.
        gchar *base = g_path_get_basename(d.filename.c_str());
        gtk_file_chooser_set_current_name(fc, base);
        g_free(base);
      } else if (g_file_test(d.filename.c_str(), G_FILE_TEST_EXISTS)) {
        gtk_file_chooser_set_filename(fc, d.filename.c_str());
      }
    }
    // Kept in the order added, so a 1-based filterindex can be mapped to a filter and back.
    std::vector<GtkFileFilter *> filters;
    for (const auto &e : d.filterentries()) {
      GtkFileFilter *f = gtk_file_filter_new();
      gtk_file_filter_set_name(f, utf8(e.description).c_str());
      // Patterns match in any case, so "*.ttf" also lists "FONT.TTF".
      for (const std::string &p : e.patterns) gtk_file_filter_add_pattern(f, anycase(p).c_str());
      gtk_file_chooser_add_filter(fc, f);  // the chooser takes the floating reference
      filters.push_back(f);
    }
    // An index out of range keeps the chooser's default filter. For example, with filters
    // "Fonts|*.ttf|All|*", index 2 picks "All".
    if (d.filterindex >= 1 && d.filterindex <= int(filters.size()))
      gtk_file_chooser_set_filter(fc, filters[std::size_t(d.filterindex - 1)]);
    bool chosen = false;
    // A rejected choice runs the dialog again with the choice still shown; only Cancel or closing
    // ends the loop without a file.
    while (gtk_dialog_run(GTK_DIALOG(dlg)) == GTK_RESPONSE_ACCEPT) {
      gchar *name = gtk_file_chooser_get_filename(fc);
      std::string path = name ? name : "";
      g_free(name);
      // An accept without a file name, such as a folder with no file, leaves the dialog open.
      if (path.empty()) continue;
      // filemustexist needs a regular file, so a directory or missing file is refused.
      if (d.filemustexist && !g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) continue;
      // pathmustexist needs the chosen file's folder to exist as a directory.
      if (d.pathmustexist) {
        gchar *dir = g_path_get_dirname(path.c_str());
        bool ok = g_file_test(dir, G_FILE_TEST_IS_DIR);
        g_free(dir);
        if (!ok) continue;
      }
      d.filename = path;
      // The filter the user ended on is mapped back to its 1-based index. A filter not in the list
      // leaves the index as it was.
      GtkFileFilter *now = gtk_file_chooser_get_filter(fc);
      for (std::size_t i = 0; i < filters.size(); ++i)
        if (filters[i] == now) d.filterindex = int(i + 1);
      chosen = true;
      break;
    }
    // The filters went with the chooser, which owned them.
    gtk_widget_destroy(dlg);
    return chosen;
  }

  int screenwidth() const override { return gdk_screen_width(); }
  int screenheight() const override { return gdk_screen_height(); }
  Point cursorpos() const override {
    gint x = 0, y = 0;
    // The pointer position on its screen's root window.
    gdk_display_get_pointer(gdk_display_get_default(), nullptr, &x, &y, nullptr);
    return Point{x, y};
  }

  void setcursor(Cursor c) override {
    // Cursor::normal stays null, and setting null makes each window take its parent's cursor
    // again.
    GdkCursor *cur = nullptr;
    switch (c) {
      case Cursor::normal:
        break;
      case Cursor::arrow:
        cur = gdk_cursor_new(GDK_LEFT_PTR);
        break;
      case Cursor::sizeall:
        cur = gdk_cursor_new(GDK_FLEUR);
        break;
      case Cursor::wait:
        cur = gdk_cursor_new(GDK_WATCH);
        break;
      case Cursor::sizewe:
        cur = gdk_cursor_new(GDK_SB_H_DOUBLE_ARROW);
        break;
      case Cursor::sizens:
        cur = gdk_cursor_new(GDK_SB_V_DOUBLE_ARROW);
        break;
    }
    for (Form *f : application.forms()) {
      auto *p = dynamic_cast<Formpeer *>(f->peer());
      // Only forms whose windows are realized get the cursor.
      if (p && p->window() && p->window()->window) setcursortree(p->window(), cur);
    }
    // The windows keep their own references to the cursor.
    if (cur) gdk_cursor_unref(cur);
    // The request goes to the X server at once, so the cursor changes even when the program is
    // about to be busy.
    gdk_flush();
  }

  Launch launch(const std::string &path) override {
    // The program registered for the file's kind (found from its content, so the manual's own
    // extension does not matter) is asked for first, so that a desktop without one is told
    // apart from a program that failed to start.
    GFile *file = g_file_new_for_path(path.c_str());
    // Null when no program is registered for the file's kind; the errors are not kept.
    GAppInfo *app = g_file_query_default_handler(file, nullptr, nullptr);
    Launch result = Launch::noprogram;
    if (app) {
      // A one-element list on the stack, enough for g_app_info_launch, which only reads it.
      GList files{file, nullptr, nullptr};
      GdkAppLaunchContext *context = gdk_app_launch_context_new();
      bool ok = g_app_info_launch(app, &files, G_APP_LAUNCH_CONTEXT(context), nullptr);
      g_object_unref(context);
      g_object_unref(app);
      // Opened means the program was started; it says nothing about whether the program read the
      // file.
      result = ok ? Launch::opened : Launch::refused;
    } else if (gchar *opener = g_find_program_in_path("xdg-open")) {
      // No registered program: the desktop's opener may still know one. The path goes to it
      // as one argument.
      gchar *argv[] = {opener, const_cast<gchar *>(path.c_str()), nullptr};
      // xdg-open is started with its full path from g_find_program_in_path and the file's path.
      // The program does not wait for it.
      bool ok = g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr,
                              nullptr);
      g_free(opener);
      result = ok ? Launch::opened : Launch::refused;
    }
    g_object_unref(file);
    return result;
  }

  void reportexception(const std::string &what) override {
    // A warning box titled with the application's title, or "Error" when it has none.
    messagebox(what, application.title.empty() ? "Error" : application.title, MB_ICONWARNING);
  }

 private:
  // The longest side, in pixels, of a picture shown in the file chooser's preview.
  static constexpr int previewsize = 160;

  // The picture under the file chooser's cursor, scaled down to the preview's size; no
  // preview for a file that is not a picture.
  static void updatepreview(GtkFileChooser *fc, gpointer data) {
    // The GtkImage connected as the signals' user data in filedialog.
    GtkWidget *preview = static_cast<GtkWidget *>(data);
    gchar *name = gtk_file_chooser_get_preview_filename(fc);
    // A file chosen without moving the cursor (the name the dialog starts with) is previewed too.
    if (!name) name = gtk_file_chooser_get_filename(fc);
    GdkPixbuf *pb = nullptr;
    if (name && g_file_test(name, G_FILE_TEST_IS_REGULAR)) {
      if (GdkPixbuf *whole = gdk_pixbuf_new_from_file(name, nullptr)) {
        int w = gdk_pixbuf_get_width(whole), h = gdk_pixbuf_get_height(whole);
        // Pictures are only ever scaled down. For example, 800 x 600 scales by 0.2 to 160 x 120,
        // while 100 x 50 stays as it is.
        double scale = std::min(1.0, double(previewsize) / std::max(w, h));
        // Each side is at least 1 pixel. For example, 2000 x 5 scales by 0.08 to 160 x 1 instead
        // of 0 high.
        pb = gdk_pixbuf_scale_simple(whole, std::max(1, int(w * scale)), std::max(1, int(h * scale)),
                                     GDK_INTERP_BILINEAR);
        g_object_unref(whole);
      }
    }
    g_free(name);
    gtk_image_set_from_pixbuf(GTK_IMAGE(preview), pb);
    // The preview panel shows only while there is a picture; other files hide it.
    gtk_file_chooser_set_preview_widget_active(fc, pb != nullptr);
    // Recorded for the window tests; non-pictures record an empty rectangle.
    lastpreview = pb ? Rect{0, 0, gdk_pixbuf_get_width(pb), gdk_pixbuf_get_height(pb)} : Rect{};
    if (pb) g_object_unref(pb);
  }

  // The active window of the program, or else its main window: where dialogs stand above.
  static GtkWindow *activewindow() {
    GtkWindow *parent = nullptr;
    for (Form *f : application.forms()) {
      auto *p = dynamic_cast<Formpeer *>(f->peer());
      if (!p || !p->window() || !f->visible()) continue;
      // Among visible forms, an active one is taken; the main form is used only while nothing else
      // is found. If several are active, the last in the application's list wins.
      if (f->active() || (!parent && f == application.mainform()))
        parent = GTK_WINDOW(p->window());
    }
    return parent;
  }

  // Every window of the toplevel: drawing areas have windows of their own.
  static void setcursortree(GtkWidget *w, GdkCursor *cur) {
    // Only widgets with a window of their own are set, such as drawing areas; windowless widgets
    // show their window's cursor.
    if (w->window && gtk_widget_get_has_window(w)) gdk_window_set_cursor(w->window, cur);
    if (GTK_IS_CONTAINER(w)) {
      GList *kids = gtk_container_get_children(GTK_CONTAINER(w));
      for (GList *k = kids; k; k = k->next) setcursortree(GTK_WIDGET(k->data), cur);
      g_list_free(kids);
    }
  }
};

}  // namespace

// The file boxes add every file chosen to the toolkit's list of recently used files, whose
// manager writes the list into the user's data folder when it changes. The program keeps no such
// list: the manager's change handler does nothing.
static void keepnorecentlist(GtkRecentManager *) {}

std::unique_ptr<Widgetset> makegtkwidgetset(int &argc, char **&argv) {
  // Without a usable display GTK cannot start; null lets the caller fall back.
  if (!gtk_init_check(&argc, &argv)) return nullptr;
  // The handler is replaced on the class, so every recent-file manager in the process uses it.
  GTK_RECENT_MANAGER_GET_CLASS(gtk_recent_manager_get_default())->changed = keepnorecentlist;
  // Watching starts once GTK is up, so a change of the active window by the manager schedules an
  // activity check.
  watchactivewindow();
  return std::make_unique<Widgets>();
}

}  // namespace ui

namespace ui::gtktesting {

bool senddelete(Form &form) {
  auto *p = dynamic_cast<Formpeer *>(form.peer());
  // A delete event needs the window's GdkWindow, which exists only once the window is realized.
  if (!p || !p->window() || !gtk_widget_get_realized(p->window())) return false;
  GdkEvent *e = gdk_event_new(GDK_DELETE);
  // The event owns a reference to its window, which gdk_event_free releases.
  e->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(p->window())));
  // Marked as sent, as an event from a client rather than the server.
  e->any.send_event = TRUE;
  gdk_event_put(e);  // the queue keeps a copy
  gdk_event_free(e);
  return true;
}

Menuitemview describemenuitem(MenuItem &item) {
  Menuitemview v;
  auto *p = dynamic_cast<Gtkpeer *>(item.peer());
  GtkWidget *w = p ? p->outer() : nullptr;
  // A control whose peer has no menu item, or no peer at all, is reported as not found.
  if (!w || !GTK_IS_MENU_ITEM(w)) return v;
  v.found = true;
  v.separator = GTK_IS_SEPARATOR_MENU_ITEM(w);
  v.sensitive = gtk_widget_get_sensitive(w);
  v.visible = gtk_widget_get_visible(w);
  v.checkitem = GTK_IS_CHECK_MENU_ITEM(w);
  v.active = v.checkitem && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(w));
  GtkWidget *label = gtk_bin_get_child(GTK_BIN(w));
  if (label && GTK_IS_LABEL(label)) v.label = gtk_label_get_text(GTK_LABEL(label));
  if (label && GTK_IS_ACCEL_LABEL(label)) {
    // Refetching makes the label recompute its accelerator text from the current accelerators.
    gtk_accel_label_refetch(GTK_ACCEL_LABEL(label));
    // The toolkit pads the text it draws after the label; only the text itself counts.
    std::string a = GTK_ACCEL_LABEL(label)->accel_string ? GTK_ACCEL_LABEL(label)->accel_string : "";
    // Leading spaces are cut. A string of only spaces becomes empty, because npos erases to the
    // end.
    a.erase(0, a.find_first_not_of(' '));
    v.accel = a;
  }
  return v;
}

std::string shortcutlabel(Shortcut s) {
  if (!s.key) return "";
  // GTK formats the keyval and modifiers as the menus display them. For example, Ctrl with VK_A +
  // 18 becomes "Ctrl+S".
  gchar *l = gtk_accelerator_get_label(keyvalof(s.key), modsof(s.shift));
  std::string r = l ? l : "";
  g_free(l);
  return r;
}

Toolbuttonview describetoolbutton(ToolButton &button) {
  Toolbuttonview v;
  auto *p = dynamic_cast<Gtkpeer *>(button.peer());
  GtkWidget *w = p ? p->outer() : nullptr;
  if (!w) return v;
  v.found = true;
  v.visible = gtk_widget_get_visible(w);
  // A copy owned by the caller, freed once stored.
  if (gchar *t = gtk_widget_get_tooltip_text(w)) {
    v.tooltip = t;
    g_free(t);
  }
  if (GTK_IS_BIN(w)) {
    GtkWidget *child = gtk_bin_get_child(GTK_BIN(w));
    // A picture counts only as a pixbuf image in the button; a separator has no child.
    v.hasimage = child && GTK_IS_IMAGE(child) &&
                 gtk_image_get_storage_type(GTK_IMAGE(child)) == GTK_IMAGE_PIXBUF;
  }
  return v;
}

bool ismapped(Form &form) {
  auto *p = dynamic_cast<Formpeer *>(form.peer());
  // Mapped is GTK's view: the window has been mapped to the screen.
  return p && p->window() && gtk_widget_get_mapped(p->window());
}

unsigned long windowid(Form &form) {
  auto *p = dynamic_cast<Formpeer *>(form.peer());
  if (!p || !p->window() || !gtk_widget_get_realized(p->window())) return 0;
  // The X id of the window's GdkWindow, usable with X tools outside GTK.
  return GDK_WINDOW_XID(gtk_widget_get_window(p->window()));
}

Controlview describecontrol(Control &control) {
  Controlview v;
  auto *p = dynamic_cast<Gtkpeer *>(control.peer());
  Form *top = control.toplevelform();
  auto *fp = top ? dynamic_cast<Formpeer *>(top->peer()) : nullptr;
  GtkWidget *w = p ? p->outer() : nullptr;
  // Controls outside a form with a client area, or without a widget, are not found.
  if (!w || !fp || !fp->container()) return v;
  v.found = true;
  v.mapped = gtk_widget_get_mapped(w);
  gint x = 0, y = 0;
  // The rectangle is in the toplevel form's client-area coordinates, below the menu bar. An
  // unmapped control keeps an empty rectangle.
  if (v.mapped && gtk_widget_translate_coordinates(w, fp->container(), 0, 0, &x, &y))
    v.bounds = Rect{x, y, x + w->allocation.width, y + w->allocation.height};
  return v;
}

Rect screenrect(Control &control) {
  auto *p = dynamic_cast<Gtkpeer *>(control.peer());
  GtkWidget *w = p ? p->outer() : nullptr;
  if (!w || !gtk_widget_get_mapped(w) || !w->window) return Rect{};
  gint ox = 0, oy = 0;
  // gdk_window_get_origin gives the window's place in root, or screen, coordinates.
  gdk_window_get_origin(w->window, &ox, &oy);
  // A widget without a window of its own has its allocation in its parent window's space.
  if (!gtk_widget_get_has_window(w)) {
    ox += w->allocation.x;
    oy += w->allocation.y;
  }
  // For example, a windowless button at allocation (10,20) in a window whose origin is (100,200)
  // covers (110,220) onward.
  return Rect{ox, oy, ox + w->allocation.width, oy + w->allocation.height};
}

Valueview describevalue(Control &control) {
  Valueview v;
  auto *p = dynamic_cast<Gtkpeer *>(control.peer());
  GtkWidget *w = p ? p->outer() : nullptr;
  if (!w) return v;
  v.found = true;
  v.sensitive = gtk_widget_is_sensitive(w);
  v.visible = gtk_widget_get_visible(w);
  v.canfocus = gtk_widget_get_can_focus(w);
  // A container that cannot take the focus itself, such as a scrolled window around a list view,
  // counts as focusable when a direct child can.
  if (GTK_IS_CONTAINER(w) && !v.canfocus) {
    // A focusable widget inside: the view of a list, the button of a drop-down.
    GList *kids = gtk_container_get_children(GTK_CONTAINER(w));
    for (GList *k = kids; k; k = k->next)
      if (gtk_widget_get_can_focus(GTK_WIDGET(k->data))) v.canfocus = true;
    g_list_free(kids);
    // The combo's button is internal, which gtk_container_get_children does not list, so a combo
    // always counts as focusable.
    if (GTK_IS_COMBO_BOX(w)) v.canfocus = true;  // its button is internal
  }
  // Each peer adds the values its kind shows.
  p->describe(v);
  return v;
}

Rect lastpicturepreview() { return lastpreview; }

namespace {

GtkWidget *shownmessagebox() {
  GtkWidget *found = nullptr;
  GList *tops = gtk_window_list_toplevels();
  // The first mapped message dialog among the program's windows.
  for (GList *t = tops; t && !found; t = t->next)
    if (GTK_IS_MESSAGE_DIALOG(t->data) && gtk_widget_get_mapped(GTK_WIDGET(t->data)))
      found = GTK_WIDGET(t->data);
  g_list_free(tops);
  return found;
}

}  // namespace

Messageview describemessagebox() {
  Messageview v;
  GtkWidget *d = shownmessagebox();
  if (!d) return v;
  v.found = true;
  if (const gchar *title = gtk_window_get_title(GTK_WINDOW(d))) v.title = title;
  gchar *text = nullptr;
  // The "text" property is the box's main text, copied for the caller and freed here.
  g_object_get(d, "text", &text, nullptr);
  if (text) v.text = text;
  g_free(text);
  return v;
}

bool answermessagebox(int result) {
  GtkWidget *d = shownmessagebox();
  if (!d) return false;
  // The response ends gtk_dialog_run in messagebox with this result. A positive ID is returned as
  // the answer.
  gtk_dialog_response(GTK_DIALOG(d), result);
  return true;
}

void every(int ms, std::function<bool()> tick) {
  // The function lives on the heap for as long as the timeout source does; the destroy notify
  // deletes it.
  auto *f = new std::function<bool()>(std::move(tick));
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, guint(ms),
      [](gpointer data) -> gboolean {
        bool again = false;
        // An exception from tick is reported by guarded and leaves again false, which stops the
        // timer.
        guarded([&] { again = (*static_cast<std::function<bool()> *>(data))(); });
        // FALSE removes the source, which deletes the function; TRUE keeps it firing every ms
        // milliseconds.
        return again;
      },
      f, [](gpointer data) { delete static_cast<std::function<bool()> *>(data); });
}

}  // namespace ui::gtktesting
