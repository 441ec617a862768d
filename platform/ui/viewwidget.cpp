/*
 * Two paint boxes for views. ViewBox hands its paints to ondraw and defers repaint requests made
 * while a paint runs: the painting_ flag routes them into a single queued rectangle, or the whole
 * box, which is invalidated once ondraw returns. ViewScrollBar draws itself into its own bitmap
 * from a range, a page size and a position, with arrow buttons at both ends and a thumb sized by
 * the page. Its mouse handlers step, page or drag the thumb. Only these user actions go through
 * change and fire onchange; setposition stays silent.
 */
#include "platform/ui/viewwidget.h"

#include <algorithm>
#include <cstdint>

#include "platform/draw/canvas.h"

namespace ui {

// ---------------------------------------------------------------------------------------------
// ViewBox

ViewBox::ViewBox(Control *parent) : PaintBox(parent) {
  settakesfocus(true);
  onpaint = [this](Object &sender, Canvas &canvas) { draw(sender, canvas); };
}

// A paint that starts inside a paint does not run ondraw again; it queues a whole repaint instead.
void ViewBox::draw(Object &sender, Canvas &canvas) {
  if (painting_) {  // a toolkit that paints from inside a paint: the queue takes it
    queue(nullptr);
    return;
  }
  // Guard resets painting_ even when ondraw throws.
  struct Guard {
    bool &flag;
    explicit Guard(bool &f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  };
  {
    Guard g(painting_);
    if (ondraw) ondraw(sender, canvas);
  }
  // The queue is copied and cleared before invalidatelater, which now runs with painting_ false
  // and so reaches the toolkit.
  if (queued_) {
    bool all = queuedall_;
    Rect r = queuedrect_;
    queued_ = queuedall_ = false;
    invalidatelater(all ? nullptr : &r);
  }
}

// A null or empty rectangle means the whole box. Later rectangles are merged, and once the whole
// box is queued they are ignored. Example: {0,0,10,10} then {20,5,30,15} queue {0,0,30,15}.
void ViewBox::queue(const Rect *r) {
  if (!r || r->empty())
    queuedall_ = true;
  else if (!queued_)
    queuedrect_ = *r;
  else if (!queuedall_)
    queuedrect_ = boundingrect(queuedrect_, *r);
  queued_ = true;
}

// Outside a paint, the box is marked and painted at once; inside one, the request waits in the
// queue.
void ViewBox::repaintnow(const Rect *r) {
  if (painting_) {
    queue(r);
    return;
  }
  invalidatelater(r);
  update();
}

void ViewBox::invalidatelater(const Rect *r) {
  if (painting_) {
    queue(r);
    return;
  }
  if (r && !r->empty())
    invalidaterect(*r);
  else
    invalidate();
}

// ---------------------------------------------------------------------------------------------
// ViewScrollBar

namespace {

constexpr Colour troughcolour = 0xE6E6E6;
constexpr Colour buttoncolour = 0xD2D2D2;
constexpr Colour thumbcolour = 0xA8A8A8;
constexpr Colour arrowcolour = 0x404040;
constexpr int thickness = 16;
constexpr int minthumb = 10;

}  // namespace

ViewScrollBar::ViewScrollBar(Control *parent, bool horizontal)
    : PaintBox(parent), horizontal_(horizontal) {
  settakesfocus(true);
  setbounds(0, 0, horizontal ? 100 : thickness, horizontal ? thickness : 100);
  onpaint = [this](Object &sender, Canvas &canvas) { paintbar(sender, canvas); };
  onmousedown = [this](Object &, Mousebutton b, Shiftstate, int x, int y) { press(b, x, y); };
  onmousemove = [this](Object &, Shiftstate, int x, int y) { move(x, y); };
  onmouseup = [this](Object &, Mousebutton, Shiftstate, int, int) { dragging_ = false; };
}

// A max below min is raised to min, and the position is clamped without an onchange.
void ViewScrollBar::setrange(int min, int max) {
  min_ = min;
  max_ = std::max(max, min);
  position_ = std::clamp(position_, min_, max_);
  invalidate();
}

void ViewScrollBar::setpagesize(int v) {
  pagesize_ = std::max(v, 0);
  invalidate();
}

void ViewScrollBar::setposition(int v) {
  v = std::clamp(v, min_, max_);
  if (v == position_) return;
  position_ = v;
  invalidate();
}

// Fires onchange only when the clamped value differs from the current position.
void ViewScrollBar::change(int v) {
  v = std::clamp(v, min_, max_);
  if (v == position_) return;
  position_ = v;
  invalidate();
  if (onchange) onchange(*this);
}

// The sum is formed in 64 bits so that position plus the step cannot overflow int before the
// clamp.
void ViewScrollBar::userstep(int direction) {
  change(int(std::clamp<std::int64_t>(std::int64_t(position_) + std::int64_t(direction) * smallchange_,
                                      min_, max_)));
}

void ViewScrollBar::userpage(int direction) {
  change(int(std::clamp<std::int64_t>(std::int64_t(position_) + std::int64_t(direction) * largechange_,
                                      min_, max_)));
}

void ViewScrollBar::userposition(int v) { change(v); }

// The buttons are as long as the bar is thick, capped at half its length so both fit. Example: 16
// thick and 20 long gives 10 each.
int ViewScrollBar::buttonlength() const {
  int thick = horizontal_ ? height() : width();
  return std::clamp(thick, 0, length() / 2);
}

int ViewScrollBar::track() const { return std::max(length() - 2 * buttonlength(), 0); }

// track × pagesize / (range + pagesize), with at least minthumb pixels unless the track is
// shorter. Example: track 68, range 0..90, page 10 gives 6, raised to 10.
int ViewScrollBar::thumblength() const {
  int t = track();
  std::int64_t whole = std::int64_t(max_) - min_ + pagesize_;
  std::int64_t len = whole > 0 ? std::int64_t(t) * pagesize_ / whole : t;
  return int(std::clamp<std::int64_t>(len, std::min(minthumb, t), t));
}

// Example: track 68, thumb 10, so 58 free; position 45 of 0..90 gives 29, plus a 16-pixel button,
// for a start of 45.
int ViewScrollBar::thumbstart() const {
  int free = track() - thumblength();
  std::int64_t span = std::int64_t(max_) - min_;
  std::int64_t off = span > 0 ? std::int64_t(free) * (std::int64_t(position_) - min_) / span : 0;
  return buttonlength() + int(off);
}

// The arrow buttons are tested first, then the trough on either side of the thumb. Anything else
// grabs the thumb, and the offset of the grab inside the thumb is kept.
void ViewScrollBar::press(Mousebutton b, int x, int y) {
  if (b != Mousebutton::left || !enabled()) return;
  int a = along(x, y), btn = buttonlength();
  if (a < btn) {
    userstep(-1);
  } else if (a >= length() - btn) {
    userstep(1);
  } else if (a < thumbstart()) {
    userpage(-1);
  } else if (a >= thumbstart() + thumblength()) {
    userpage(1);
  } else {
    dragging_ = true;
    dragoffset_ = a - thumbstart();
  }
}

// The inverse of thumbstart, rounded to the nearest value: with 58 free, a span of 90 and an
// offset of 29, (2610 + 29) / 58 gives 45.
void ViewScrollBar::move(int x, int y) {
  if (!dragging_) return;
  int free = track() - thumblength();
  // A thumb that fills the track cannot move, and this also keeps free out of the division.
  if (free <= 0) return;
  std::int64_t off = std::int64_t(along(x, y)) - dragoffset_ - buttonlength();
  off = std::clamp<std::int64_t>(off, 0, free);
  std::int64_t span = std::int64_t(max_) - min_;
  change(int(min_ + (off * span + free / 2) / free));
}

void ViewScrollBar::paintbar(Object &, Canvas &canvas) {
  int w = width(), h = height();
  if (w <= 0 || h <= 0) return;
  if (image_.width() != w || image_.height() != h) image_.setsize(w, h);
  {
    // The inner block ends the draw::Canvas on image_ before image_ is drawn onto canvas.
    draw::Canvas c(image_);
    c.fillrect(Rect{0, 0, w, h}, troughcolour);
    int btn = buttonlength();
    auto box = [&](int a0, int a1) {
      return horizontal_ ? Rect{a0, 0, a1, h} : Rect{0, a0, w, a1};
    };
    c.fillrect(box(0, btn), buttoncolour);
    c.fillrect(box(length() - btn, length()), buttoncolour);
    // The thumb is drawn only when the bar is enabled and the range is not empty, inset by 2
    // pixels across the bar.
    if (enabled() && max_ > min_) {
      int ts = thumbstart();
      Rect r = box(ts, ts + thumblength());
      if (horizontal_) {
        r.top += 2;
        r.bottom -= 2;
      } else {
        r.left += 2;
        r.right -= 2;
      }
      c.fillrect(r, thumbcolour);
    }
    // Arrows: small triangles pointing out of the bar.
    int thick = horizontal_ ? h : w;
    // m is the centre across the bar and s is the arrow's half size, at least 2. Example: 16 thick
    // gives m 7.5 and s 3.2.
    double m = thick / 2.0 - 0.5, s = std::max(thick / 5.0, 2.0);
    for (int end = 0; end < 2; ++end) {
      double c0 = end == 0 ? btn / 2.0 - 0.5 : length() - btn / 2.0 - 0.5;
      double dir = end == 0 ? -1 : 1;
      draw::Pointf tri[3];
      if (horizontal_) {
        tri[0] = {c0 + dir * s, m};
        tri[1] = {c0 - dir * s, m - s};
        tri[2] = {c0 - dir * s, m + s};
      } else {
        tri[0] = {m, c0 + dir * s};
        tri[1] = {m - s, c0 - dir * s};
        tri[2] = {m + s, c0 - dir * s};
      }
      if (btn > 0) c.fillpolygon(tri, 3, arrowcolour);
    }
  }
  canvas.draw(0, 0, image_);
}

}  // namespace ui
