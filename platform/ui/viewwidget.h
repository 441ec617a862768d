// The pieces of a view the program draws itself: a drawing area that repaints a rectangle at
// once without ever painting inside its own paint, and a scroll bar drawn by the program (so it
// runs the same on every widget set). Both are paint boxes to the widget sets.
#pragma once

#include "platform/draw/bitmap.h"
#include "platform/ui/controls.h"

namespace ui {

// A drawing area; it takes the focus and so the keys. Its paint handler is ondraw (onpaint belongs to the box itself). A repaint
// asked for while ondraw runs (a menu refresh at the end of a paint may repaint the view) is
// queued and handed to the toolkit once the paint is over: the toolkit paints it later, and
// the paint is never entered twice.
class ViewBox : public PaintBox {
 public:
  explicit ViewBox(Control *parent);

  Paintevent ondraw;

  bool painting() const { return painting_; }
  // Marks the rectangle (nullptr: the whole box) and paints it now.
  void repaintnow(const Rect *r);
  // Marks the rectangle (nullptr: the whole box) for the toolkit's next paint.
  void invalidatelater(const Rect *r);

 private:
  void draw(Object &sender, Canvas &canvas);
  void queue(const Rect *r);

  bool painting_ = false;
  bool queued_ = false, queuedall_ = false;
  Rect queuedrect_{};
};

// A scroll bar drawn by the program: an arrow button at each end and a thumb in the trough
// between them; like the drawing area it takes the focus. Position runs from min to max; the thumb's length shows the page size against
// the whole range. Setting values from the program repaints the bar and does not run onchange;
// the user's actions (also callable from tests) change the position and run onchange.
class ViewScrollBar : public PaintBox {
 public:
  ViewScrollBar(Control *parent, bool horizontal);

  bool horizontal() const { return horizontal_; }
  int min() const { return min_; }
  int max() const { return max_; }
  int pagesize() const { return pagesize_; }
  int position() const { return position_; }
  int smallchange() const { return smallchange_; }
  int largechange() const { return largechange_; }
  // max below min is taken as min; the position is kept inside the range.
  void setrange(int min, int max);
  void setpagesize(int v);
  void setposition(int v);
  void setsmallchange(int v) { smallchange_ = v; }
  void setlargechange(int v) { largechange_ = v; }

  Notifyevent onchange;

  // The user's actions: a step of the arrows (-1 or +1 times the small change), a page of the
  // trough (-1 or +1 times the large change), or the thumb dragged to a position.
  void userstep(int direction);
  void userpage(int direction);
  void userposition(int v);

  // Geometry for the mouse and for tests: the arrow button's length, the thumb's first pixel
  // along the bar and its length.
  int buttonlength() const;
  int thumbstart() const;
  int thumblength() const;

 private:
  void paintbar(Object &sender, Canvas &canvas);
  void press(Mousebutton b, int x, int y);
  void move(int x, int y);
  int along(int x, int y) const { return horizontal_ ? x : y; }
  int length() const { return horizontal_ ? width() : height(); }
  int track() const;
  void change(int v);

  bool horizontal_;
  int min_ = 0, max_ = 100, pagesize_ = 0, position_ = 0, smallchange_ = 1, largechange_ = 1;
  bool dragging_ = false;
  int dragoffset_ = 0;
  draw::Bitmap image_;
};

}  // namespace ui
