// The character map window `Thcmapwnd`: a floating tool window beside the main window that lists
// one row per entry of a Unicode block (map mode 1), of a code page (mode 2, with the lead bytes
// of a double-byte page in a second list) or of a glyph list (mode 3: the font's own glyphs, or
// an external glyph data file). Each row shows the glyph at 50 pixels per em (or, for a
// character the font lacks, the character in the block's sample font) and four lines of text.
// The user selects rows, opens a row's glyph in the editor, maps and unmaps characters, marks
// the font as supporting the block or code page, resizes the picture column and the rows, and
// reaches the bookmarks and glyph-list commands (shell/cmapcommands.h) through its menus.
//
// Rows are counted from 1; row r's top edge lies at (r - 1) * (cmyadjust + 51) minus the scroll
// position. Every row command works on the selection cut to the rows the list has, so no
// command loads, maps or names a glyph that does not exist; a row's code maps only within
// 1..U+10FFFF (code 0 never reaches the character maps). Only the rows in view are loaded and
// drawn.
#pragma once

#include <cstdint>

#include "model/array1.h"
#include "model/outline.h"
#include "platform/draw/bitmap.h"
#include "platform/ui/controls.h"

namespace draw {
class Canvas;
}
namespace ui {
class ViewBox;
class ViewScrollBar;
class FileDialog;
}  // namespace ui

// The lead byte of the double-byte table shown (0: the page's single-byte part).
extern std::int32_t mapblockkind;
// A drag in progress: 0 none, 1 the picture column's width, 2 the row height.
extern std::int32_t mapresize;
// The lead byte of each item of the lead-byte list after the first ("00").
extern Arr1<std::uint8_t, 128> leadbytes;

// Row geometry.
std::int32_t maprowheight();       // cmyadjust + 51
std::int32_t mapcolumnwidth();     // cmxadjust + 50

// What one row stands for.
struct Tmaprow {
  std::uint32_t code = 0;        // the character (modes 1, 2) or the glyph's first code (mode 3)
  std::int32_t glyph = 0;        // glyph ID: mapped to the code (modes 1, 2; 0 none) or the row's
  std::uint32_t charnumber = 0;  // mode 2: the character's number in the code page
  std::int32_t sample = 0;       // modes 1, 2: the row's sample font (0: the table's)
  bool hasname = false;          // modes 1, 2: the loaded table names the row
};
// Row r of the list shown. For an external list the code is left 0 (it stands in the file).
Tmaprow maprow(std::int32_t r);
// The rows of entry n in a mode: the block's characters, the code page's entries (of the table
// loaded last) or the glyph list's entries.
std::int32_t maprowcount(std::int32_t n, std::int32_t mode);
// The rows of the list shown.
std::int32_t shownrowcount();
// The selection cut to the list's rows; false when nothing selected remains.
bool selectedrows(std::int32_t &first, std::int32_t &last);
// The list shown is an external glyph list (mode 3, entry 2 on).
bool externallistshown();

// Draws the outline into a row picture: 50 pixels per em, the baseline at
// (cmyadjust + 93) / 2, the advance width centred in the picture column. A font whose units per
// em is 0 draws nothing.
void drawmapglyph(draw::Bitmap &picture, const Tnodes &o);

class Thcmapwnd : public ui::Form {
 public:
  explicit Thcmapwnd(ui::Form *owner);
  ~Thcmapwnd() override;

  ui::ComboBox *hcombo, *hcombo2;
  ui::Button *hcoptions, *hb1, *hb2, *hb3;
  ui::CheckBox *hcheck;
  ui::ViewBox *hclist;
  ui::ViewScrollBar *hcScrollBar;
  ui::PopupMenu *hmglyphs, *hmexternal, *hmCmap;
  ui::MenuItem *hmCopy_80, *hmDuplicate_81, *hmPSname_82;
  ui::MenuItem *hmCopy_280, *hmTrans_281, *hmTransmap_282, *hmTransmerge_283;
  ui::MenuItem *hmCodepages, *hmUnicode, *hmGlyphlist, *hmAddbmk_8350, *hmDeletebmk_8351,
      *hmAddfont_8352, *hmDeletefont_8353;
  Arr1<ui::MenuItem *, 5> hmBmk;
  ui::FileDialog *OpenDialog1;

  // Repaints part of the list: a rectangle of zero height the whole list; otherwise the
  // rectangle, joined with one still pending, now.
  void InvalidateRect(const ui::Rect &r);
  // Drops the list bitmap and the row picture (made again at the next paint).
  void free();
  // The list as last drawn (tests).
  const draw::Bitmap &listbitmap() const { return listbitmap_; }
  // The right-clicked row of the last glyph menu (Copy to clipboard takes it).
  std::int32_t popuprow() const { return popuprow_; }

  void FormClose(ui::Object &sender, ui::Closeaction &action);
  void FormResize(ui::Object &sender);
  void FormKeyDown(ui::Object &sender, int &key, ui::Shiftstate shift);
  void ComboChange(ui::Object &sender);
  void Combo2Change(ui::Object &sender);
  void SetActive(ui::Object &sender);
  void MapClick(ui::Object &sender);
  void UnmapClick(ui::Object &sender);
  void EditClick(ui::Object &sender);
  void MouseDown(ui::Object &sender, ui::Mousebutton b, ui::Shiftstate s, int x, int y);
  void MouseMove(ui::Object &sender, ui::Shiftstate s, int x, int y);
  void MouseUp(ui::Object &sender, ui::Mousebutton b, ui::Shiftstate s, int x, int y);
  void MouseWheel(ui::Object &sender, ui::Shiftstate s, int delta, int x, int y, bool &handled);
  void Paint(ui::Object &sender, ui::Canvas &canvas);
  void hcoptionsClick(ui::Object &sender);

  // Lays out the list, the scroll bar and the two lists for the window's size.
  void layout();

 private:
  void buildmenus();
  void paintrow(draw::Canvas &c, std::int32_t row, std::int32_t top);
  void rowpicture(std::int32_t row, const Tmaprow &m, std::uint32_t &code, std::int32_t &status);
  void repaintrows(std::int32_t first, std::int32_t last);

  draw::Bitmap listbitmap_, rowpicture_;
  bool pending_ = false;
  ui::Rect pendingrect_{};
  std::int32_t popuprow_ = 0;
  // A row drag: the row adjustment, pointer and scroll position when it started.
  std::int32_t dragadjust_ = 0, dragy_ = 0, dragscroll_ = 0;
};

// ---- Operations over the window (each does nothing without it) ----

// Rebuilds the lists for mapmode: called at start-up, after Open, on mode changes and by the
// bookmarks.
void initcmap(Thcmapwnd &w);
// While the window is to be shown: clears the selection; in mode 3 returns to the font's own
// list and scrolls to the top.
void resetcmap(Thcmapwnd &w);
// Applies the list chooser's item.
void cmapselectionchange(Thcmapwnd &w);
// Writes the check box's state into the font's OS/2 bit of block or code page n.
void getcmapbits(Thcmapwnd &w, std::int32_t n);
// Opens the first selected row's glyph in the editor, or offers to create it.
void editcmapglyph();
// The options menu's checks, enabled items and bookmark items.
void updatecmapmenu();
// Map mode steps 1 -> 2 -> 3 -> 1 with list 1 and nothing selected (Ctrl+Y, the tool button).
void nextmapmode();
// Chooses a map mode from the options menu: list 1, nothing selected, rebuilt and reset.
void setmapmode(std::uint16_t mode);
// The scroll range for the rows shown and the list's height; the position is kept within it.
void setmapscrollrange(Thcmapwnd &w);
// Repaints the list (nothing without the window).
void repaintcmap();
// The window rebuilt (initcmap), reset first when asked; a hidden window too, so that showing it
// again shows the list as it now is.
void rebuildcmap(bool reset);
