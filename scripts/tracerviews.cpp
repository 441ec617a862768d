// The trace dialog's three views, painted by the engine into one 400 x 400 bitmap and copied
// onto the dialog's paint box.
#include <algorithm>

#include "editor/curves.h"
#include "editor/outlineops.h"
#include "platform/draw/canvas.h"
#include "scripts/tracer.h"

namespace {

constexpr ui::Colour white = ui::rgbcolour(255, 255, 255);
constexpr ui::Colour gold = ui::rgbcolour(255, 215, 51);      // the crop frame
constexpr ui::Colour border = ui::rgbcolour(107, 107, 107);   // the edge of every view
constexpr ui::Colour nodeblue = ui::rgbcolour(80, 127, 255);  // node squares
constexpr ui::Colour notice = ui::rgbcolour(80, 128, 255);    // the glyph view's marker colour

// A 1-pixel frame along the rectangle's edges, both ends of each edge included.
void frame(draw::Canvas &c, const ui::Rect &r, ui::Colour colour) {
  c.hline(r.left, r.right, r.top, colour);
  c.hline(r.left, r.right, r.bottom, colour);
  c.vline(r.left, r.top, r.bottom, colour);
  c.vline(r.right, r.top, r.bottom, colour);
}

// Each side moves outward by n pixels, so frames drawn at n = 0, 1 and 2 sit side by side as one
// thicker border.
ui::Rect grown(const ui::Rect &r, int n) {
  return ui::Rect{r.left - n, r.top - n, r.right + n, r.bottom + n};
}

// The right and bottom edges are tracerviewsize - 1 because frame draws both ends. Each painter
// draws this last, so nothing painted earlier covers it.
void edge(draw::Canvas &c) {
  frame(c, ui::Rect{0, 0, tracerviewsize - 1, tracerviewsize - 1}, border);
}

void noticetext(draw::Canvas &c, const char *text, int height) {
  c.textout(15, 15, text, draw::Font{"Sans", height, true, true}, notice);
}

}  // namespace

// The one bitmap shared by all three painters, sized on first use. Each painter fills it white
// before drawing, so nothing from the previous view survives.
draw::Bitmap &Ttracer::viewbitmap() {
  if (view_.empty()) view_.setsize(tracerviewsize, tracerviewsize);
  return view_;
}

void Ttracer::paintcropview(ui::Canvas &target, bool dragging, ui::Rect drag) {
  draw::Bitmap &view = viewbitmap();
  {
    // The canvas is scoped to this block and ends before the bitmap is copied onto target.
    draw::Canvas c(view);
    c.fillrect(ui::Rect{0, 0, tracerviewsize, tracerviewsize}, white);
    if (source_) {
      // Only the part in view is scaled: no zoomed copy of the whole picture.
      const ui::Rect part{offsetx_, offsety_, offsetx_ + tracerviewsize, offsety_ + tracerviewsize};
      // part is in zoomed coordinates. For example, with offsets 100 and 50 it takes 100..500 by
      // 50..450 of the zoomed picture.
      c.putimage(0, 0,
                 draw::resamplepart(*source_, zoomedwidth(), zoomedheight(), part,
                                    draw::Resample::simplestretch),
                 draw::Drawmode::replace);
      if (cropflag_) {
        // A source coordinate is scaled, rounded, then shifted by the scroll offset: crop left 60
        // at zoom 1.5 with offset 40 gives 90 - 40 = 50.
        auto at = [&](int v, int offset) { return int(roundhalfeven(v * zoom_)) - offset; };
        const ui::Rect r{at(crop_.left, offsetx_), at(crop_.top, offsety_),
                         at(crop_.right, offsetx_), at(crop_.bottom, offsety_)};
        frame(c, r, gold);
        frame(c, grown(r, 1), gold);
        // The result is a gold rectangle two pixels thick with a white line around its outside.
        frame(c, grown(r, 2), white);
      }
      if (dragging) {
        ui::Rect r = drag;
        // A drag can run in any direction, so its corners are put in order before framing.
        if (r.left > r.right) std::swap(r.left, r.right);
        if (r.top > r.bottom) std::swap(r.top, r.bottom);
        frame(c, r, gold);
        frame(c, grown(r, 1), white);
      }
    } else {
      noticetext(c, "No image loaded", 14);
    }
    edge(c);
  }
  target.draw(0, 0, view);
}

void Ttracer::paintfilterview(ui::Canvas &target) {
  draw::Bitmap &view = viewbitmap();
  // The filtered image is made on demand, only when a picture is loaded and no filtered copy
  // exists yet.
  if (source_ && filtered_.empty()) filterimage();
  {
    draw::Canvas c(view);
    c.fillrect(ui::Rect{0, 0, tracerviewsize, tracerviewsize}, white);
    if (source_ && !filtered_.empty()) {
      // The longer side fills the view, the other keeps the aspect.
      const int fw = filtered_.width(), fh = filtered_.height();
      auto shorter = [](int s, int l) {
        return std::max(1, int(roundhalfeven(double(s) / l * tracerviewsize)));
      };
      // For example, an 800 x 400 result gives w = 400 and h = round(400 / 800 * 400) = 200. The
      // max with 1 keeps a very thin side at one pixel or more.
      const int w = fw >= fh ? tracerviewsize : shorter(fw, fh);
      const int h = fw >= fh ? shorter(fh, fw) : tracerviewsize;
      c.putimage(0, 0, draw::resample(filtered_, w, h, draw::Resample::simplestretch),
                 draw::Drawmode::replace);
    }
    edge(c);
  }
  target.draw(0, 0, view);
}

void Ttracer::painttraceview(ui::Canvas &target, const Tnodes &rec, bool shownodes) {
  draw::Bitmap &view = viewbitmap();
  {
    draw::Canvas c(view);
    c.fillrect(ui::Rect{0, 0, tracerviewsize, tracerviewsize}, white);
    if (source_ && rec.ncontours > 0) {
      const Tbound b = outlinebounds(rec);
      const int height = b.top - b.bottom, width = b.right - b.left;
      // A flat or single-point result has no size to fit: it is drawn unscaled.
      const int longer = height > width ? height : width;
      // The longer side maps to tracerviewsize: a longer side of 800 gives a scale of 0.5.
      const double scale = longer > 0 ? double(tracerviewsize) / longer : 1.0;
      // x is scaled as it stands, and y is flipped against height so that up is up. With height
      // 800 and scale 0.5, the point (100, 600) lands at (50, 100).
      auto at = [&](TPoint p) {
        return draw::Pointf{double(roundhalfeven(p.x * scale)),
                            double(roundhalfeven((height - double(p.y)) * scale))};
      };
      // pt2 and pt3 hold control points as offsets from their node. The segment into node i uses
      // the previous node's pt2 and node i's pt3.
      auto plus = [](TPoint p, TPoint d) { return TPoint{p.x + d.x, p.y + d.y}; };
      c.beginpath();
      // Contours are numbered from 1; any contour that fails validcontour is skipped in both
      // passes.
      for (int k = 1; k <= int(rec.ncontours); ++k) {
        if (!validcontour(rec, k)) continue;
        const int first = rec.cstart[k], last = first + rec.ccount[k] - 1;
        c.moveto(at(rec.pt[first]));
        for (int i = first + 1; i <= last; ++i)
          c.curveto(at(plus(rec.pt[i - 1], rec.pt2[i - 1])), at(plus(rec.pt[i], rec.pt3[i])),
                    at(rec.pt[i]));
        c.closepath();
      }
      c.strokepath();
      c.fillpath();
      if (shownodes) {
        for (int k = 1; k <= int(rec.ncontours); ++k) {
          if (!validcontour(rec, k)) continue;
          for (int i = rec.cstart[k]; i < rec.cstart[k] + rec.ccount[k]; ++i) {
            draw::Pointf p = at(rec.pt[i]);
            const int x = int(p.x), y = int(p.y);
            // A 5 x 5 square centred on the node, truncated to whole pixels.
            c.fillrect(ui::Rect{x - 2, y - 2, x + 2, y + 2}, nodeblue);
          }
        }
      }
      // A set modified flag marks the preview as incomplete with a warning across the top.
      if (rec.modified) noticetext(c, "TOO MANY NODES - PREVIEW INCOMPLETE", 18);
    }
    edge(c);
  }
  target.draw(0, 0, view);
}
