// Draws the main window's tool bar pictures (32 by 32 PNG files, index as in the tool bar's
// table) and the pictures of the New font dialog and the About box (64 by 64) into the folder
// given as the only argument. Built and run by tools/gen-icons.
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

// The pictures of the New font dialog and the About box, 64 by 64.
struct Picture {
  const char *name;
  Draw draw;
};

// A node marker: a small square with a dark edge.
void node(cairo_t *cr, double x, double y) {
  cairo_rectangle(cr, x - 2.5, y - 2.5, 5, 5);
  rgb(cr, 1, 1, 1);
  cairo_fill_preserve(cr);
  strokewith(cr, 1.2, 0.1, 0.3, 0.8);
}

const std::vector<Picture> pictures = {
    // A new page with a glyph outline and its nodes.
    {"newfont.png",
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
    {"about.png",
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
};

// One picture of size x size pixels drawn into a PNG file.
bool drawpng(const Draw &draw, int size, const std::string &path) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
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
    if (!drawpng(icons[i], 32, std::string(argv[1]) + name)) return 1;
  }
  for (const Picture &p : pictures)
    if (!drawpng(p.draw, 64, std::string(argv[1]) + "/" + p.name)) return 1;
  return 0;
}
