// Writes the short user manual as a PDF document to the path given as the only argument. Built
// and run by tools/gen-manual; the result is committed as data/manual/Ravaroridavav.ido.
#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One line of the manual. In main, style 2 is set at 20 points bold, style 1 at 14 points bold
// with 10 extra points above it, and style 0 at 10.5 points normal.
struct Line {
  int style;  // 0 text, 1 heading, 2 title
  const char *text;
};

// Entries are laid out in order, one printed line each, with no wrapping, so each text must fit
// the page width by itself. An empty text still takes a line's height, which leaves a blank gap.
const std::vector<Line> manual = {
    {2, "Vorn light 3.2 - User manual"},
    {0, ""},
    {0, "Vorn light edits TrueType (.ttf) and OpenType (.otf) fonts one glyph at a time."},
    {0, "Nothing is written to a file until you save the font."},
    {1, "Opening and saving"},
    {0, "File > Open (.ttf .otf) opens a font, or one font of a .ttc collection."},
    {0, "File > Save as (.ttf .otf) writes the font; choose .otf for PostScript curves."},
    {0, "File > Save (.gfs) data and Add (.gfs) data keep whole fonts or sets of glyphs"},
    {0, "in the editor's own glyph data files."},
    {0, "File > Close asks whether to save the font first."},
    {1, "The main window"},
    {0, "The tool bar holds Save, glyph data, Undo and Redo, New glyph, Erase, the glyph"},
    {0, "navigation buttons (first, previous, find, next, last), Centre, Reduce and Magnify,"},
    {0, "Trace, Information, the mapping window's mode and Run Action."},
    {0, "The status bar shows the glyph number and its kind (TT quadratic, PS cubic or"},
    {0, "composite), the position read-out of the current tool, and the tool's name."},
    {1, "Editing"},
    {0, "Pick a tool in the tool palette (View > Tools) and work in the glyph view."},
    {0, "View > Nodes shows nodes with cubic handles; View > TT points shows TrueType"},
    {0, "on-curve and off-curve points. Ctrl+T switches between the two."},
    {0, "Edit > Copy copies the selected contours, Copy glyph the whole glyph. Paste adds"},
    {0, "contours, or refers to a copied glyph as a component when the glyph is empty."},
    {0, "Paste metrics takes over the copied glyph's origin and advance width."},
    {1, "Keys"},
    {0, "Home, End, Page Up, Page Down    first, last, previous and next glyph"},
    {0, "Ctrl+F                           find a glyph"},
    {0, "Ctrl+Y                           show the mapping window, then change its mode"},
    {0, "Ctrl+T                           nodes or TrueType points"},
    {0, "Escape or Enter                  drop the current point and the selection"},
    {0, "Arrow keys (Shift: ten times)    move the selection"},
    {0, "Keypad + and -                   magnify and reduce the glyph view"},
    {0, "F2 to F8                         run the actions assigned to keys 1 to 7"},
    {1, "Preferences"},
    {0, "View > Preferences keeps its settings in /etc/opt/rudorodev/vornconfig.ini."},
    {0, "Actions, composite wizard scripts and feature files live in /var/opt/Vorn32."},
};

}  // namespace

// Returns 2 on a wrong argument count, 1 when the PDF surface ends in a failed status, and 0
// otherwise.
int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen-manual <file>\n");
    return 2;
  }
  // Each line starts at the left margin, and a new page begins when a line would reach into the
  // bottom margin.
  const double width = 595, height = 842, margin = 60;  // A4 in points
  cairo_surface_t *s = cairo_pdf_surface_create(argv[1], width, height);
  cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, "Vorn light 3.2 - User manual");
  cairo_t *cr = cairo_create(s);
  // y is the top of the next line's box; its baseline is drawn at y + size.
  double y = margin;
  for (const Line &l : manual) {
    double size = l.style == 2 ? 20 : l.style == 1 ? 14 : 10.5;
    // The heading gap is added before the page check, so a heading that no longer fits moves whole
    // to the next page.
    if (l.style == 1) y += 10;
    // The bottom limit is 842 - 60 = 782. For example, a 10.5 point line still fits while y is at
    // most 771.5; past that the page is shown and y restarts at 60.
    if (y + size > height - margin) {
      cairo_show_page(cr);
      y = margin;
    }
    // A text line holding three spaces in a row is a key table row. It is set in monospace so its
    // padded columns line up.
    const bool mono = l.style == 0 && std::string(l.text).find("   ") != std::string::npos;
    cairo_select_font_face(cr, mono ? "monospace" : "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           l.style ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, margin, y + size);
    cairo_show_text(cr, l.text);
    // Lines advance by 1.5 times the font size, for example 15.75 points for body text and 21 for
    // headings.
    y += size * 1.5;
  }
  cairo_destroy(cr);
  // Finishing writes out the document before the status is read, so a failed write shows up in the
  // check that follows.
  cairo_surface_finish(s);
  bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok ? 0 : 1;
}
