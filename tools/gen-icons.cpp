// Draws the main window's tool bar pictures (32 by 32 PNG files, index as in the tool bar's
// table), the tool palette's pictures (32 by 32, "palette" + the image index: the normal
// pictures 1 to 25, each pressed one at its index + 26), the pictures of the New font dialog
// and the About box (64 by 64), the Glyph metrics dialog's picture (gmetrics.png, 192 by 160)
// and the instructions of the three steps of Trace graphic (209 wide) into the folder given as
// the only argument. Built and run by tools/gen-icons.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Draw = std::function<void(cairo_t *)>;

void rgb(cairo_t *cr, double r, double g, double b) { cairo_set_source_rgb(cr, r, g, b); }
const double pi = 3.14159265358979;

void strokewith(cairo_t *cr, double width, double r, double g, double b) {
  cairo_set_line_width(cr, width);
  rgb(cr, r, g, b);
  cairo_stroke(cr);
}

void fillstroke(cairo_t *cr, double fr, double fg, double fb) {
  rgb(cr, fr, fg, fb);
  cairo_fill_preserve(cr);
  strokewith(cr, 1.5, 0.2, 0.2, 0.25);
}

void triangle(cairo_t *cr, double x, double dir) {
  // A solid arrow head pointing left (dir -1) or right (dir +1) with its tip at x.
  cairo_move_to(cr, x, 16);
  cairo_line_to(cr, x - dir * 12, 7);
  cairo_line_to(cr, x - dir * 12, 25);
  cairo_close_path(cr);
  fillstroke(cr, 0.25, 0.5, 0.85);
}

void bar(cairo_t *cr, double x) {
  cairo_rectangle(cr, x - 2, 7, 4, 18);
  fillstroke(cr, 0.25, 0.5, 0.85);
}

void lens(cairo_t *cr) {
  cairo_arc(cr, 13, 13, 8, 0, 2 * pi);
  rgb(cr, 0.85, 0.93, 1.0);
  cairo_fill_preserve(cr);
  strokewith(cr, 2.5, 0.2, 0.2, 0.25);
  cairo_move_to(cr, 19, 19);
  cairo_line_to(cr, 28, 28);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  strokewith(cr, 4, 0.35, 0.25, 0.15);
}

void plus(cairo_t *cr, double cx, double cy, double r, double w) {
  cairo_move_to(cr, cx - r, cy);
  cairo_line_to(cr, cx + r, cy);
  cairo_move_to(cr, cx, cy - r);
  cairo_line_to(cr, cx, cy + r);
  strokewith(cr, w, 0.1, 0.55, 0.2);
}

void curvedarrow(cairo_t *cr, double dir) {
  // A half circle ending in an arrow head; dir -1 turns back to the left (undo).
  cairo_save(cr);
  if (dir > 0) {
    cairo_translate(cr, 32, 0);
    cairo_scale(cr, -1, 1);
  }
  cairo_arc(cr, 17, 18, 8, pi, 2 * pi + pi / 2);
  strokewith(cr, 3.5, 0.25, 0.5, 0.85);
  cairo_move_to(cr, 3, 18);
  cairo_line_to(cr, 15, 18);
  cairo_line_to(cr, 9, 10);
  cairo_close_path(cr);
  rgb(cr, 0.25, 0.5, 0.85);
  cairo_fill(cr);
  cairo_restore(cr);
}

const std::vector<Draw> icons = {
    // 0 save: a disk
    [](cairo_t *cr) {
      cairo_rectangle(cr, 4, 4, 24, 24);
      fillstroke(cr, 0.3, 0.4, 0.7);
      cairo_rectangle(cr, 9, 4, 14, 9);
      fillstroke(cr, 0.92, 0.92, 0.92);
      cairo_rectangle(cr, 8, 18, 16, 10);
      fillstroke(cr, 0.98, 0.98, 0.95);
    },
    // 1 add data: a folder with a plus
    [](cairo_t *cr) {
      cairo_move_to(cr, 3, 9);
      cairo_line_to(cr, 12, 9);
      cairo_line_to(cr, 14, 12);
      cairo_line_to(cr, 29, 12);
      cairo_line_to(cr, 29, 27);
      cairo_line_to(cr, 3, 27);
      cairo_close_path(cr);
      fillstroke(cr, 0.95, 0.8, 0.35);
      plus(cr, 16, 19.5, 5, 3);
    },
    // 2 undo, 3 redo
    [](cairo_t *cr) { curvedarrow(cr, -1); },
    [](cairo_t *cr) { curvedarrow(cr, +1); },
    // 4 new glyph: a page with a plus
    [](cairo_t *cr) {
      cairo_rectangle(cr, 7, 3, 18, 26);
      fillstroke(cr, 1, 1, 1);
      plus(cr, 16, 16, 6, 3.5);
    },
    // 5 erase: a red cross over an outline
    [](cairo_t *cr) {
      cairo_arc(cr, 16, 16, 10, 0, 2 * pi);
      strokewith(cr, 2, 0.3, 0.3, 0.35);
      cairo_move_to(cr, 8, 8);
      cairo_line_to(cr, 24, 24);
      cairo_move_to(cr, 24, 8);
      cairo_line_to(cr, 8, 24);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      strokewith(cr, 4, 0.85, 0.15, 0.15);
    },
    // 6 first, 7 previous, 8 find, 9 next, 10 last
    [](cairo_t *cr) {
      bar(cr, 8);
      triangle(cr, 11, -1);
      triangle(cr, 19, -1);
    },
    [](cairo_t *cr) { triangle(cr, 10, -1); },
    [](cairo_t *cr) { lens(cr); },
    [](cairo_t *cr) { triangle(cr, 22, +1); },
    [](cairo_t *cr) {
      triangle(cr, 13, +1);
      triangle(cr, 21, +1);
      bar(cr, 24);
    },
    // 11 centre: a target
    [](cairo_t *cr) {
      cairo_arc(cr, 16, 16, 10, 0, 2 * pi);
      strokewith(cr, 2, 0.2, 0.2, 0.25);
      cairo_arc(cr, 16, 16, 4, 0, 2 * pi);
      fillstroke(cr, 0.85, 0.2, 0.2);
      cairo_move_to(cr, 16, 2);
      cairo_line_to(cr, 16, 9);
      cairo_move_to(cr, 16, 23);
      cairo_line_to(cr, 16, 30);
      cairo_move_to(cr, 2, 16);
      cairo_line_to(cr, 9, 16);
      cairo_move_to(cr, 23, 16);
      cairo_line_to(cr, 30, 16);
      strokewith(cr, 2, 0.2, 0.2, 0.25);
    },
    // 12 reduce, 13 magnify
    [](cairo_t *cr) {
      lens(cr);
      cairo_move_to(cr, 9, 13);
      cairo_line_to(cr, 17, 13);
      strokewith(cr, 2.5, 0.8, 0.1, 0.1);
    },
    [](cairo_t *cr) {
      lens(cr);
      cairo_move_to(cr, 9, 13);
      cairo_line_to(cr, 17, 13);
      cairo_move_to(cr, 13, 9);
      cairo_line_to(cr, 13, 17);
      strokewith(cr, 2.5, 0.1, 0.55, 0.2);
    },
    // 14 trace: pixel steps becoming a curve
    [](cairo_t *cr) {
      rgb(cr, 0.15, 0.15, 0.15);
      for (int i = 0; i < 4; ++i) cairo_rectangle(cr, 3 + i * 6, 27 - (i + 1) * 6, 6, (i + 1) * 6);
      cairo_fill(cr);
      cairo_move_to(cr, 3, 26);
      cairo_curve_to(cr, 12, 25, 22, 16, 29, 3);
      strokewith(cr, 2.5, 0.9, 0.3, 0.1);
    },
    // 15 information: an "i" in a circle
    [](cairo_t *cr) {
      cairo_arc(cr, 16, 16, 12, 0, 2 * pi);
      fillstroke(cr, 0.25, 0.5, 0.85);
      rgb(cr, 1, 1, 1);
      cairo_arc(cr, 16, 9.5, 2.2, 0, 2 * pi);
      cairo_fill(cr);
      cairo_rectangle(cr, 14, 13, 4, 11);
      cairo_fill(cr);
    },
    // 16 mapping window: a grid of cells
    [](cairo_t *cr) {
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
          cairo_rectangle(cr, 4 + c * 8, 4 + r * 8, 8, 8);
          fillstroke(cr, (r + c) % 2 ? 1.0 : 0.8, (r + c) % 2 ? 1.0 : 0.9, 1.0);
        }
    },
    // 17 run action: a lightning bolt
    [](cairo_t *cr) {
      cairo_move_to(cr, 19, 2);
      cairo_line_to(cr, 7, 18);
      cairo_line_to(cr, 15, 18);
      cairo_line_to(cr, 12, 30);
      cairo_line_to(cr, 25, 13);
      cairo_line_to(cr, 17, 13);
      cairo_close_path(cr);
      fillstroke(cr, 1.0, 0.8, 0.1);
    },
};

// ---- The tool palette ----

// Outline parts of the palette pictures: a dark contour line, a node marker (a small square),
// a control point (a small circle) and a handle line.
void contourline(cairo_t *cr) { strokewith(cr, 2, 0.15, 0.15, 0.2); }

void nodemark(cairo_t *cr, double x, double y, bool filled) {
  cairo_rectangle(cr, x - 2.5, y - 2.5, 5, 5);
  rgb(cr, filled ? 0.15 : 1, filled ? 0.35 : 1, filled ? 0.85 : 1);
  cairo_fill_preserve(cr);
  strokewith(cr, 1.2, 0.1, 0.25, 0.7);
}

void ctrlmark(cairo_t *cr, double x, double y) {
  cairo_arc(cr, x, y, 2.6, 0, 2 * pi);
  rgb(cr, 1, 1, 1);
  cairo_fill_preserve(cr);
  strokewith(cr, 1.2, 0.8, 0.2, 0.2);
}

void handleline(cairo_t *cr, double x1, double y1, double x2, double y2) {
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  strokewith(cr, 1, 0.35, 0.5, 0.95);
}

void dashedline(cairo_t *cr, double x1, double y1, double x2, double y2) {
  const double dash[] = {2, 2};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  strokewith(cr, 1, 0.45, 0.45, 0.5);
  cairo_set_dash(cr, nullptr, 0, 0);
}

// A corner curve: a curve arriving at a node and a straight line leaving it at an angle.
void cornercurve(cairo_t *cr, bool quadratic) {
  cairo_move_to(cr, 4, 26);
  cairo_curve_to(cr, 6, 12, 12, 6, 18, 8);
  cairo_line_to(cr, 28, 26);
  contourline(cr);
  if (quadratic) {
    dashedline(cr, 4, 26, 6, 8);
    dashedline(cr, 6, 8, 18, 8);
    ctrlmark(cr, 6, 8);
  } else {
    handleline(cr, 18, 8, 11, 6);
    handleline(cr, 18, 8, 25, 3);
  }
  nodemark(cr, 18, 8, true);
}

// A smooth curve: a curve passing through a node whose two handles lie on one line.
void smoothcurve(cairo_t *cr, bool quadratic) {
  cairo_move_to(cr, 3, 26);
  cairo_curve_to(cr, 6, 12, 10, 9, 16, 9);
  cairo_curve_to(cr, 22, 9, 26, 12, 29, 26);
  contourline(cr);
  if (quadratic) {
    dashedline(cr, 3, 26, 8, 9);
    dashedline(cr, 8, 9, 24, 9);
    dashedline(cr, 24, 9, 29, 26);
    ctrlmark(cr, 8, 9);
    ctrlmark(cr, 24, 9);
  } else {
    handleline(cr, 7, 9, 25, 9);
    ctrlmark(cr, 7, 9);
    ctrlmark(cr, 25, 9);
  }
  cairo_arc(cr, 16, 9, 3, 0, 2 * pi);
  rgb(cr, 0.15, 0.35, 0.85);
  cairo_fill(cr);
}

// An off-curve point pulling a curve towards it; faint where the tool cannot be chosen.
void offcurve(cairo_t *cr, double alpha) {
  cairo_push_group(cr);
  cairo_move_to(cr, 4, 26);
  cairo_curve_to(cr, 10, 10, 22, 10, 28, 26);
  contourline(cr);
  dashedline(cr, 4, 26, 16, 5);
  dashedline(cr, 16, 5, 28, 26);
  nodemark(cr, 4, 26, false);
  nodemark(cr, 28, 26, false);
  ctrlmark(cr, 16, 5);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha);
}

// The touch-up wand: a stick with a star at its tip, over the outline it mends.
void wand(cairo_t *cr) {
  cairo_move_to(cr, 28, 30);
  cairo_line_to(cr, 18, 20);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  strokewith(cr, 3, 0.45, 0.3, 0.15);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (int k = 0; k < 10; ++k) {
    double a = -pi / 2 + k * pi / 5, r = k % 2 ? 2.2 : 5.5;
    double x = 15 + r * std::cos(a), y = 17 + r * std::sin(a);
    if (k == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  fillstroke(cr, 1.0, 0.85, 0.15);
}

// Two arrows pointing away from each other along a line through (cx, cy).
void doublearrow(cairo_t *cr, double x1, double y1, double x2, double y2) {
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  strokewith(cr, 1.5, 0.8, 0.2, 0.2);
  for (int end = 0; end < 2; ++end) {
    double tx = end ? x2 : x1, ty = end ? y2 : y1, fx = end ? x1 : x2, fy = end ? y1 : y2;
    double a = std::atan2(ty - fy, tx - fx);
    cairo_move_to(cr, tx, ty);
    cairo_line_to(cr, tx - 5 * std::cos(a - 0.5), ty - 5 * std::sin(a - 0.5));
    cairo_line_to(cr, tx - 5 * std::cos(a + 0.5), ty - 5 * std::sin(a + 0.5));
    cairo_close_path(cr);
    rgb(cr, 0.8, 0.2, 0.2);
    cairo_fill(cr);
  }
}

// Index = the image number of the palette buttons; numbers no button shows are empty.
const std::vector<Draw> paletteicons = {
    nullptr,
    // 1 Select: the arrow pointer
    [](cairo_t *cr) {
      cairo_move_to(cr, 9, 4);
      cairo_line_to(cr, 9, 25);
      cairo_line_to(cr, 14, 20);
      cairo_line_to(cr, 18, 28);
      cairo_line_to(cr, 21, 27);
      cairo_line_to(cr, 17, 19);
      cairo_line_to(cr, 24, 19);
      cairo_close_path(cr);
      fillstroke(cr, 1, 1, 1);
    },
    // 2 Freehand: a pencil trailing a wavy line
    [](cairo_t *cr) {
      cairo_move_to(cr, 3, 24);
      cairo_curve_to(cr, 7, 14, 10, 30, 14, 22);
      cairo_curve_to(cr, 16, 18, 18, 20, 19, 17);
      contourline(cr);
      cairo_move_to(cr, 19, 17);
      cairo_line_to(cr, 27, 5);
      cairo_line_to(cr, 30, 7);
      cairo_line_to(cr, 22, 19);
      cairo_close_path(cr);
      fillstroke(cr, 1.0, 0.8, 0.2);
    },
    nullptr,
    // 4 Corner curve, 5 Smooth curve (nodes)
    [](cairo_t *cr) { cornercurve(cr, false); },
    [](cairo_t *cr) { smoothcurve(cr, false); },
    // 6 Pen: a nib
    [](cairo_t *cr) {
      cairo_move_to(cr, 16, 30);
      cairo_line_to(cr, 8, 14);
      cairo_line_to(cr, 11, 4);
      cairo_line_to(cr, 21, 4);
      cairo_line_to(cr, 24, 14);
      cairo_close_path(cr);
      fillstroke(cr, 0.3, 0.35, 0.45);
      cairo_move_to(cr, 16, 30);
      cairo_line_to(cr, 16, 17);
      strokewith(cr, 1.2, 1, 1, 1);
      cairo_arc(cr, 16, 15, 2, 0, 2 * pi);
      rgb(cr, 1, 1, 1);
      cairo_fill(cr);
    },
    // 7 On curve: two lines meeting at a node on the outline
    [](cairo_t *cr) {
      cairo_move_to(cr, 4, 27);
      cairo_line_to(cr, 16, 8);
      cairo_line_to(cr, 28, 27);
      contourline(cr);
      nodemark(cr, 16, 8, true);
    },
    // 8 Off curve
    [](cairo_t *cr) { offcurve(cr, 1.0); },
    // 9 Glue: two open ends brought together
    [](cairo_t *cr) {
      cairo_move_to(cr, 3, 8);
      cairo_curve_to(cr, 10, 8, 13, 12, 14, 18);
      cairo_move_to(cr, 29, 8);
      cairo_curve_to(cr, 22, 8, 19, 12, 18, 18);
      contourline(cr);
      nodemark(cr, 14, 18, false);
      nodemark(cr, 18, 18, false);
      cairo_move_to(cr, 11, 27);
      cairo_line_to(cr, 14, 23);
      cairo_move_to(cr, 21, 27);
      cairo_line_to(cr, 18, 23);
      strokewith(cr, 2, 0.1, 0.55, 0.2);
    },
    // 10 Line
    [](cairo_t *cr) {
      cairo_move_to(cr, 5, 27);
      cairo_line_to(cr, 27, 5);
      contourline(cr);
      nodemark(cr, 5, 27, true);
      nodemark(cr, 27, 5, true);
    },
    // 11 Rectangle
    [](cairo_t *cr) {
      cairo_rectangle(cr, 5, 8, 22, 17);
      contourline(cr);
      nodemark(cr, 5, 8, true);
      nodemark(cr, 27, 8, true);
      nodemark(cr, 27, 25, true);
      nodemark(cr, 5, 25, true);
    },
    // 12 Ellipse
    [](cairo_t *cr) {
      cairo_save(cr);
      cairo_translate(cr, 16, 16);
      cairo_scale(cr, 12, 9);
      cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
      cairo_restore(cr);
      contourline(cr);
      nodemark(cr, 16, 7, true);
      nodemark(cr, 28, 16, true);
      nodemark(cr, 16, 25, true);
      nodemark(cr, 4, 16, true);
    },
    // 13 Ruler: a ruler with ticks
    [](cairo_t *cr) {
      cairo_save(cr);
      cairo_translate(cr, 16, 16);
      cairo_rotate(cr, -pi / 4);
      cairo_rectangle(cr, -14, -5, 28, 10);
      fillstroke(cr, 1.0, 0.9, 0.55);
      for (int k = -10; k <= 10; k += 4) {
        cairo_move_to(cr, k, -5);
        cairo_line_to(cr, k, k % 8 == 2 || k % 8 == -6 ? 1 : -1);
      }
      strokewith(cr, 1, 0.2, 0.2, 0.25);
      cairo_restore(cr);
    },
    // 14 Rotate: an arrow turning about a centre
    [](cairo_t *cr) {
      cairo_arc(cr, 16, 16, 10, -pi * 0.9, pi * 0.55);
      strokewith(cr, 2.5, 0.25, 0.5, 0.85);
      double a = pi * 0.55, x = 16 + 10 * std::cos(a), y = 16 + 10 * std::sin(a);
      cairo_move_to(cr, x - 6, y - 3);
      cairo_line_to(cr, x + 3, y + 3);
      cairo_line_to(cr, x + 2, y - 7);
      cairo_close_path(cr);
      rgb(cr, 0.25, 0.5, 0.85);
      cairo_fill(cr);
      plus(cr, 16, 16, 3, 1.5);
    },
    // 15 Stretch: a square pulled wider and taller
    [](cairo_t *cr) {
      cairo_rectangle(cr, 10, 10, 12, 12);
      fillstroke(cr, 0.85, 0.93, 1.0);
      doublearrow(cr, 2, 16, 30, 16);
      doublearrow(cr, 16, 2, 16, 30);
    },
    // 16 Skew: a square slanted into a parallelogram
    [](cairo_t *cr) {
      cairo_rectangle(cr, 6, 8, 16, 16);
      const double dash[] = {2, 2};
      cairo_set_dash(cr, dash, 2, 0);
      strokewith(cr, 1, 0.45, 0.45, 0.5);
      cairo_set_dash(cr, nullptr, 0, 0);
      cairo_move_to(cr, 6, 24);
      cairo_line_to(cr, 22, 24);
      cairo_line_to(cr, 28, 8);
      cairo_line_to(cr, 12, 8);
      cairo_close_path(cr);
      fillstroke(cr, 0.85, 0.93, 1.0);
    },
    // 17 Knife: a blade across a line
    [](cairo_t *cr) {
      cairo_move_to(cr, 2, 22);
      cairo_line_to(cr, 30, 22);
      contourline(cr);
      cairo_move_to(cr, 8, 28);
      cairo_line_to(cr, 24, 4);
      cairo_line_to(cr, 26, 8);
      cairo_line_to(cr, 13, 28);
      cairo_close_path(cr);
      fillstroke(cr, 0.85, 0.87, 0.9);
      cairo_move_to(cr, 24, 4);
      cairo_line_to(cr, 29, 2);
      strokewith(cr, 3, 0.35, 0.25, 0.15);
    },
    nullptr,
    // 19 Stroke: a centre line and the outline around it
    [](cairo_t *cr) {
      cairo_move_to(cr, 4, 24);
      cairo_curve_to(cr, 10, 6, 22, 6, 28, 24);
      cairo_set_line_width(cr, 9);
      rgb(cr, 0.2, 0.2, 0.25);
      cairo_stroke_preserve(cr);
      cairo_set_line_width(cr, 6);
      rgb(cr, 0.85, 0.93, 1.0);
      cairo_stroke_preserve(cr);
      const double dash[] = {2, 2};
      cairo_set_dash(cr, dash, 2, 0);
      strokewith(cr, 1, 0.8, 0.2, 0.2);
      cairo_set_dash(cr, nullptr, 0, 0);
    },
    // 20 Touch-up smooth: the wand over a smooth curve
    [](cairo_t *cr) {
      cairo_move_to(cr, 2, 10);
      cairo_curve_to(cr, 6, 2, 12, 4, 12, 9);
      contourline(cr);
      wand(cr);
    },
    // 21 Touch-up straighten: the wand over a straight line
    [](cairo_t *cr) {
      cairo_move_to(cr, 4, 13);
      cairo_line_to(cr, 13, 4);
      contourline(cr);
      nodemark(cr, 4, 13, false);
      nodemark(cr, 13, 4, false);
      wand(cr);
    },
    // 22 Touch-up connect: the wand over two ends joined
    [](cairo_t *cr) {
      cairo_move_to(cr, 3, 5);
      cairo_line_to(cr, 8, 11);
      cairo_line_to(cr, 13, 5);
      contourline(cr);
      nodemark(cr, 8, 11, true);
      wand(cr);
    },
    // 23 Corner curve, 24 Smooth curve (TrueType points)
    [](cairo_t *cr) { cornercurve(cr, true); },
    [](cairo_t *cr) { smoothcurve(cr, true); },
    // 25 Off curve while it cannot be chosen (nodes)
    [](cairo_t *cr) { offcurve(cr, 0.3); },
};

// A pressed button: a sunken blue tile behind the picture.
void pressedtile(cairo_t *cr) {
  cairo_rectangle(cr, 0.5, 0.5, 31, 31);
  rgb(cr, 0.8, 0.87, 0.98);
  cairo_fill_preserve(cr);
  strokewith(cr, 1, 0.3, 0.42, 0.7);
}

// ---- The Glyph metrics dialog's picture ----

// A horizontal measure between x1 and x2 at y: a line with an arrow head at each end and its
// name centred below.
void measure(cairo_t *cr, double x1, double x2, double y, const char *name) {
  cairo_move_to(cr, x1, y);
  cairo_line_to(cr, x2, y);
  strokewith(cr, 1, 0.2, 0.2, 0.25);
  for (double dir : {1.0, -1.0}) {
    double x = dir > 0 ? x1 : x2;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + dir * 5, y - 3);
    cairo_line_to(cr, x + dir * 5, y + 3);
    cairo_close_path(cr);
    rgb(cr, 0.2, 0.2, 0.25);
    cairo_fill(cr);
  }
  cairo_text_extents_t e;
  cairo_text_extents(cr, name, &e);
  cairo_move_to(cr, (x1 + x2) / 2 - e.x_advance / 2, y + 13);
  cairo_show_text(cr, name);
}

void label(cairo_t *cr, double cx, double y, const char *text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  cairo_move_to(cr, cx - e.x_advance / 2, y);
  cairo_show_text(cr, text);
}

void metricspicture(cairo_t *cr) {
  const double p1 = 30, p2 = 162, xmin = 58, xmax = 134, base = 104, top = 44;
  cairo_rectangle(cr, 0.5, 0.5, 191, 159);
  rgb(cr, 1, 1, 1);
  cairo_fill_preserve(cr);
  strokewith(cr, 1, 0.6, 0.6, 0.65);
  // The baseline, the two metric lines and the outline's left edge.
  cairo_move_to(cr, 8, base + 0.5);
  cairo_line_to(cr, 184, base + 0.5);
  strokewith(cr, 1, 0.7, 0.7, 0.72);
  cairo_move_to(cr, p1 + 0.5, 24);
  cairo_line_to(cr, p1 + 0.5, 146);
  strokewith(cr, 2, 0.9, 0.3, 0.9);
  cairo_move_to(cr, p2 + 0.5, 24);
  cairo_line_to(cr, p2 + 0.5, 146);
  strokewith(cr, 2, 0.2, 0.7, 0.2);
  const double dash[] = {3, 2};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_move_to(cr, xmin + 0.5, 24);
  cairo_line_to(cr, xmin + 0.5, base);
  strokewith(cr, 1, 0.3, 0.3, 0.35);
  cairo_set_dash(cr, nullptr, 0, 0);
  // A glyph: a stem with an arch, like an "n".
  cairo_move_to(cr, xmin, base);
  cairo_line_to(cr, xmin, top);
  cairo_line_to(cr, xmin + 16, top);
  cairo_line_to(cr, xmin + 16, top + 8);
  cairo_curve_to(cr, xmin + 26, top - 4, xmax, top - 6, xmax, top + 20);
  cairo_line_to(cr, xmax, base);
  cairo_line_to(cr, xmax - 16, base);
  cairo_line_to(cr, xmax - 16, top + 22);
  cairo_curve_to(cr, xmax - 16, top + 8, xmin + 22, top + 10, xmin + 16, top + 24);
  cairo_line_to(cr, xmin + 16, base);
  cairo_close_path(cr);
  fillstroke(cr, 0.82, 0.86, 0.95);
  cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 10);
  rgb(cr, 0.2, 0.2, 0.25);
  label(cr, p1, 17, "p1");
  label(cr, xmin + 4, 17, "Xmin");
  label(cr, p2, 17, "p2");
  measure(cr, p1 + 1, xmin, 116, "LSB");
  measure(cr, xmax, p2, 116, "RSB");
  measure(cr, p1 + 1, p2, 138, "AW");
}

// The pictures of the dialogs.
struct Picture {
  const char *name;
  int width, height;
  Draw draw;
};

// A node marker: a small square with a dark edge.
void node(cairo_t *cr, double x, double y) {
  cairo_rectangle(cr, x - 2.5, y - 2.5, 5, 5);
  rgb(cr, 1, 1, 1);
  cairo_fill_preserve(cr);
  strokewith(cr, 1.2, 0.1, 0.3, 0.8);
}

// A step of Trace graphic: a note with the step's number and title, then its lines.
Draw tracestep(int number, const char *title, std::vector<const char *> lines, double height) {
  return [=](cairo_t *cr) {
    cairo_rectangle(cr, 0.5, 0.5, 208, height - 1);
    rgb(cr, 1, 0.98, 0.86);
    cairo_fill_preserve(cr);
    strokewith(cr, 1, 0.75, 0.7, 0.5);
    cairo_arc(cr, 18, 18, 11, 0, 2 * pi);
    rgb(cr, 0.25, 0.5, 0.85);
    cairo_fill(cr);
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 14);
    const std::string digit = std::to_string(number);
    cairo_text_extents_t e;
    cairo_text_extents(cr, digit.c_str(), &e);
    rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 18 - e.x_bearing - e.width / 2, 18 - e.y_bearing - e.height / 2);
    cairo_show_text(cr, digit.c_str());
    rgb(cr, 0.15, 0.15, 0.2);
    cairo_move_to(cr, 36, 23);
    cairo_show_text(cr, title);
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    double y = 50;
    for (const char *line : lines) {
      cairo_move_to(cr, 9, y);
      cairo_show_text(cr, line);
      y += 16;
    }
  };
}

const std::vector<Picture> pictures = {
    // A new page with a glyph outline and its nodes.
    {"newfont.png", 64, 64,
     [](cairo_t *cr) {
       cairo_move_to(cr, 10, 4);
       cairo_line_to(cr, 44, 4);
       cairo_line_to(cr, 56, 16);
       cairo_line_to(cr, 56, 60);
       cairo_line_to(cr, 10, 60);
       cairo_close_path(cr);
       fillstroke(cr, 1, 1, 1);
       cairo_move_to(cr, 44, 4);
       cairo_line_to(cr, 44, 16);
       cairo_line_to(cr, 56, 16);
       strokewith(cr, 1.5, 0.2, 0.2, 0.25);
       const double a[][2] = {{18, 52}, {30, 18}, {36, 18}, {48, 52}};
       cairo_move_to(cr, a[0][0], a[0][1]);
       for (int i = 1; i < 4; ++i) cairo_line_to(cr, a[i][0], a[i][1]);
       cairo_move_to(cr, 23, 40);
       cairo_line_to(cr, 43, 40);
       strokewith(cr, 2, 0.15, 0.15, 0.2);
       for (const auto &p : a) node(cr, p[0], p[1]);
       node(cr, 23, 40);
       node(cr, 43, 40);
     }},
    // A letter V drawn as a curve between its nodes and handles, on a blue tile.
    {"about.png", 64, 64,
     [](cairo_t *cr) {
       cairo_move_to(cr, 14, 2);
       cairo_line_to(cr, 50, 2);
       cairo_curve_to(cr, 57, 2, 62, 7, 62, 14);
       cairo_line_to(cr, 62, 50);
       cairo_curve_to(cr, 62, 57, 57, 62, 50, 62);
       cairo_line_to(cr, 14, 62);
       cairo_curve_to(cr, 7, 62, 2, 57, 2, 50);
       cairo_line_to(cr, 2, 14);
       cairo_curve_to(cr, 2, 7, 7, 2, 14, 2);
       cairo_close_path(cr);
       fillstroke(cr, 0.25, 0.5, 0.85);
       cairo_move_to(cr, 14, 14);
       cairo_curve_to(cr, 22, 30, 28, 42, 32, 52);
       cairo_curve_to(cr, 36, 42, 42, 30, 50, 14);
       cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
       strokewith(cr, 5, 1, 1, 1);
       cairo_move_to(cr, 32, 52);
       cairo_line_to(cr, 24, 34);
       cairo_move_to(cr, 32, 52);
       cairo_line_to(cr, 40, 34);
       strokewith(cr, 1, 1, 0.85, 0.2);
       node(cr, 14, 14);
       node(cr, 32, 52);
       node(cr, 50, 14);
     }},
    {"tracestep1.png", 209, 178,
     tracestep(1, "Load and crop",
               {"Load graphic: choose a picture.", "Left-drag: crop a smaller part.",
                "Right-drag: move about.", "- and + or the wheel: zoom.",
                "Next: more options.", "Trace: trace it at any time."},
               178)},
    {"tracestep2.png", 209, 178,
     tracestep(2, "Black and white",
               {"The slider chooses which colours", "become black and which white.", "",
                "Resample improves pictures of", "a low resolution."},
               178)},
    {"tracestep3.png", 209, 78,
     tracestep(3, "Trace",
               {"Set the parameters for the best", "trace with the lowest node count."}, 78)},
};

// One picture of width x height pixels drawn into a PNG file.
bool drawpng(const Draw &draw, int width, int height, const std::string &path) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t *cr = cairo_create(s);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  draw(cr);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen-icons <folder>\n");
    return 2;
  }
  for (std::size_t i = 0; i < icons.size(); ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "/toolbar%02zu.png", i);
    if (!drawpng(icons[i], 32, 32, std::string(argv[1]) + name)) return 1;
  }
  for (std::size_t i = 1; i < paletteicons.size(); ++i) {
    const Draw &icon = paletteicons[i];
    if (!icon) continue;
    char name[64];
    std::snprintf(name, sizeof name, "/palette%02zu.png", i);
    if (!drawpng(icon, 32, 32, std::string(argv[1]) + name)) return 1;
    std::snprintf(name, sizeof name, "/palette%02zu.png", i + 26);
    const Draw pressed = [&icon](cairo_t *cr) {
      pressedtile(cr);
      icon(cr);
    };
    if (!drawpng(pressed, 32, 32, std::string(argv[1]) + name)) return 1;
  }
  for (const Picture &p : pictures)
    if (!drawpng(p.draw, p.width, p.height, std::string(argv[1]) + "/" + p.name)) return 1;
  if (!drawpng(metricspicture, 192, 160, std::string(argv[1]) + "/gmetrics.png")) return 1;
  return 0;
}
