// Plain value types shared by the window layer: rectangles, colours, shift states, keys and the
// enumerations of forms and controls. Nothing here depends on a toolkit.
#pragma once

#include <cstdint>
#include <functional>

namespace ui {

// Every object that can send an event: controls, forms and the application object.
class Object {
 public:
  virtual ~Object() = default;
};

using Notifyevent = std::function<void(Object &sender)>;

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  constexpr bool empty() const { return right <= left || bottom <= top; }
  friend constexpr bool operator==(const Rect &, const Rect &) = default;
};

// The smallest rectangle holding both corners' spans of a and b.
constexpr Rect boundingrect(const Rect &a, const Rect &b) {
  return Rect{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
              a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}
// r grown by n pixels on every side.
constexpr Rect inflated(const Rect &r, int n) {
  return Rect{r.left - n, r.top - n, r.right + n, r.bottom + n};
}

struct Point {
  int x = 0, y = 0;
  friend constexpr bool operator==(const Point &, const Point &) = default;
};

// A system colour as 0x00BBGGRR (red in the low byte).
using Colour = std::uint32_t;
constexpr Colour rgbcolour(int r, int g, int b) {
  return Colour(r & 0xFF) | (Colour(g & 0xFF) << 8) | (Colour(b & 0xFF) << 16);
}
constexpr int redof(Colour c) { return int(c & 0xFF); }
constexpr int greenof(Colour c) { return int((c >> 8) & 0xFF); }
constexpr int blueof(Colour c) { return int((c >> 16) & 0xFF); }
// The toolkit's own default background of a control.
constexpr Colour clDefault = 0x20000000;

// Shift state of a mouse or key event.
enum : unsigned {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64,
};
using Shiftstate = unsigned;

enum class Mousebutton { left, right, middle };

// Virtual key codes of key events and menu shortcuts. Letters and digits are their upper-case
// character codes.
enum : int {
  VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
  VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36,
  VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46,
  VK_0 = 48, VK_9 = 57, VK_A = 65, VK_Z = 90,
  VK_NUMPAD0 = 96, VK_NUMPAD9 = 105, VK_MULTIPLY = 106, VK_ADD = 107, VK_SUBTRACT = 109,
  VK_DECIMAL = 110, VK_DIVIDE = 111, VK_F1 = 112, VK_F12 = 123,
  VK_OEM_PLUS = 187, VK_OEM_COMMA = 188, VK_OEM_MINUS = 189, VK_OEM_PERIOD = 190,
};

// A menu shortcut: a key code with the shift state that must be held (0 key = none).
struct Shortcut {
  int key = 0;
  Shiftstate shift = 0;
  friend constexpr bool operator==(const Shortcut &, const Shortcut &) = default;
};

enum class Align { none, top, bottom, left, right, client };
enum class Windowstate { normal, minimized, maximized };
enum class Closeaction { none, hide, free, minimize };
enum class Borderstyle { sizeable, single, dialog, toolwindow, sizetoolwin, none };
enum class Formstyle { normal, stayontop };
enum class Position { designed, screencenter, mainformcenter };
// sizewe and sizens: the left-right and up-down sizing shapes of an edge being dragged.
enum class Cursor { normal, arrow, sizeall, wait, sizewe, sizens };

// Modal results.
enum : int { mrNone = 0, mrOK = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

}  // namespace ui
