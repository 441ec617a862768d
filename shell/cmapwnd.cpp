/*
 * Draws and drives the character map window: one row per code of a Unicode block, per entry of a
 * code page (per lead byte on double-byte pages), or per glyph of the font or of an external glyph
 * list, as mapmode and mapblock choose. maprow turns a row number into its code, glyph, sample
 * class and name flag. Paint redraws only the rows inside the pending rectangle into a cached
 * bitmap, each with its outline at 50 pixels per em or a sample-font character. Mouse handlers
 * keep the shared selstart/selend selection and drag cmxadjust and cmyadjust. initcmap fills the
 * list for a mode, and cmapselectionchange and setmapscrollrange must follow any change of block
 * or size.
 */
#include "shell/cmapwnd.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/currentglyph.h"
#include "editor/paint.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "fontfiles/gfsglyphs.h"
#include "model/bookmarks.h"
#include "model/codec.h"
#include "model/codemaps.h"
#include "model/composites_expand.h"
#include "model/encoding.h"
#include "model/glyphnames.h"
#include "model/messagebox.h"
#include "model/names.h"
#include "model/numbers.h"
#include "model/tables.h"
#include "platform/draw/canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/viewwidget.h"
#include "shell/cmapcommands.h"
#include "shell/dialogs/dlg_map.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/launch.h"
#include "shell/glyphcommands.h"
#include "shell/glyphranges.h"
#include "shell/keyboard.h"
#include "shell/mapselection.h"
#include "shell/menustates.h"
#include "shell/settings.h"
#include "shell/utilities.h"
#include "shell/vornmain.h"

// The lead byte of the double-byte code page shown, 0 for its single-byte part and for every other
// page; it picks the table loaded and is the high byte of the Character # shown.
std::int32_t mapblockkind = 0;
// The drag running in the list: 0 none, 1 the column width (cmxadjust), 2 the row height
// (cmyadjust).
std::int32_t mapresize = 0;
// The lead byte behind each item of the lead-byte combo; Combo2Change maps item 0 ("00") straight
// to 0, so index 0 is never read.
Arr1<std::uint8_t, 128> leadbytes{};

namespace {

constexpr std::uint32_t lastcodepoint = 0x10FFFF;
constexpr int scrollbarwidth = 16;
// The list and its scroll bar start below the combos and the button row.
constexpr int listtop = 68;
const ui::Colour white = ui::rgbcolour(255, 255, 255);
const ui::Colour black = ui::rgbcolour(0, 0, 0);
const ui::Colour selectioncolour = ui::rgbcolour(0, 200, 255);
const ui::Colour samplegrey = ui::rgbcolour(170, 170, 170);
const ui::Colour textgrey = ui::rgbcolour(128, 128, 128);
// The grey of a selected row: the plain grey is hard to read on the selection colour.
const ui::Colour selectedtextgrey = ui::rgbcolour(64, 64, 64);
const ui::Colour usernameblue = ui::rgbcolour(1, 40, 255);

// While drawmapglyph maps a glyph's points: its origin line (positions count from it).
std::int32_t maporigin = 0;

bool mode(std::uint16_t m) { return mapmode == m; }

// A double-byte code page (OS/2 code page bits 17 to 21) has lead-byte tables.
bool doublebytepage(std::int32_t page) {
  // Pages count from 1; 0 and numbers past npages have no entry.
  if (page < 1 || page > std::int32_t(scripts.npages)) return false;
  const std::uint8_t bit = scripts.pages[std::uint32_t(page)].os2bit;
  return bit >= 17 && bit <= 21;
}

// Two upper-case hex digits of the low byte: 0x81 gives "81".
std::string hex2(std::uint32_t v) {
  const char *digits = "0123456789ABCDEF";
  return {digits[(v >> 4) & 15], digits[v & 15]};
}

// The table of the list shown, loaded again when something else replaced it (the name look-ups
// load other blocks' tables); the encoding module keeps the table loaded last, so this costs
// nothing when it is still there.
void loadshowntable() {
  // The glyph list mode has no table to load.
  if (mode(1))
    loadblocknames(std::uint16_t(std::clamp(mapblock, 0, 0xFFFF)));
  else if (mode(2))
    loadblocktable(std::uint16_t(std::clamp(mapblock, 0, 0xFFFF)),
                   std::uint16_t(std::clamp(mapblockkind, 0, 0xFFFF)));
}

void enablerowbuttons(Thcmapwnd &w, bool on) {
  w.hb1->setenabled(on);
  w.hb2->setenabled(on);
  w.hb3->setenabled(on);
}

// Step 6 of the rebuild: the check box shows the font's OS/2 bit of the block or code page.
void setcheckbox(Thcmapwnd &w) {
  if (mode(3)) {
    w.hcheck->setenabled(false);
    return;
  }
  // noos2bit stays when the block or page number is out of range, which leaves the box unchecked
  // and disabled.
  std::uint8_t bit = noos2bit;
  if (mode(1) && mapblock >= 1 && mapblock <= std::int32_t(scripts.nblocks))
    bit = scripts.blocks[std::uint32_t(mapblock)].os2bit;
  if (mode(2) && mapblock >= 1 && mapblock <= std::int32_t(scripts.npages))
    bit = scripts.pages[std::uint32_t(mapblock)].os2bit;
  if (bit == noos2bit) {
    w.hcheck->setchecked(false);
    w.hcheck->setenabled(false);
    return;
  }
  w.hcheck->setenabled(true);
  const auto n = std::uint16_t(mapblock);
  w.hcheck->setchecked(mode(1) ? unicoderangebit(n) : codepagebit(n));
}

// The lead-byte list of a double-byte code page: "00" and each lead byte that has a table.
// False (and the list emptied) for any other page.
bool fillleadbytes(Thcmapwnd &w) {
  // The list is emptied first, so a page without lead bytes leaves nothing behind.
  w.hcombo2->clearitems();
  if (!mode(2) || !doublebytepage(mapblock)) return false;
  w.hcombo2->additem("00");
  std::uint32_t item = 1;
  // item counts the combo items, so leadbytes[item] and combo item item name the same byte: tables
  // for 0x81 and 0x82 give the items "00", "81", "82". The loop stops early only when the array is
  // full.
  for (std::uint32_t lead = 0x81; lead <= 0xFF && item < leadbytes.size(); ++lead) {
    if (!blocktableexists(std::uint16_t(mapblock), std::uint16_t(lead))) continue;
    w.hcombo2->additem(hex2(lead));
    leadbytes[item++] = std::uint8_t(lead);
  }
  // "00" is selected, matching mapblockkind 0.
  w.hcombo2->setitemindex(0);
  return true;
}

std::int32_t listheight(const Thcmapwnd &w) { return w.hclist->height(); }

void drawsample(draw::Bitmap &picture, std::uint32_t code, std::int32_t sample) {
  // Control characters and the symbol area have no shapes of their own in a sample font.
  if (code >= 1 && code <= 0x1F) code = 0;
  if (code >= 0xF000 && code <= 0xF0FF) code = 0xE000;
  if (sample == 100) code = 0x7F;
  // The sample class picks the font when it is one of ufonts (class 100 excepted); otherwise the
  // table header's font, and font 1 when that is out of range too.
  std::int32_t font = sample >= 1 && sample <= ufonts.count && sample != 100 ? sample : blocktable.header;
  if (font < 1 || font > ufonts.count) font = 1;
  if (ufonts.count < 1) return;
  // U+0000 draws nothing, and a lone surrogate is no character.
  if (code == 0 || code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF)) return;
  draw::Font f;
  f.name = ufonts.name1[std::uint32_t(font)];
  // Half the sample font's size, at least one pixel.
  f.height = std::max(ufonts.size[std::uint32_t(font)] / 2, 1);
  f.antialias = false;
  // The code becomes a single UTF-16 unit, which is why only BMP codes reach here; the two spaces
  // are part of the text measured for centring.
  const std::string text = utf8fromutf16(std::u16string(1, char16_t(code))) + "  ";
  draw::Canvas c(picture);
  // Centred on the whole text's width, then moved 3 pixels right.
  const int x = (mapcolumnwidth() - c.textwidth(text, f)) / 2 + 3;
  c.textout(x, (picture.height() - f.height) / 2, text, f, samplegrey);
}

draw::Pointf mappixel(TPoint p) {
  // x counts from maporigin, which drawmapglyph sets just before drawing, so this mapping only
  // holds during that call.
  return draw::Pointf{double(stripx(p.x - maporigin)), double(stripy(p.y))};
}

}  // namespace

// ---- Rows ----

std::int32_t maprowheight() { return cmyadjust + 51; }
// The row picture's width; the text column starts right of it. The row height above is the picture
// band (cmyadjust + 50) plus one pixel for the separator line.
std::int32_t mapcolumnwidth() { return cmxadjust + 50; }

// The glyph list mode numbers the font's own list 1 and external lists from 2.
bool externallistshown() { return mode(3) && mapblock > 1; }

std::int32_t maprowcount(std::int32_t n, std::int32_t m) {
  // For the code page shown the count is that of the table loaded for mapblockkind, reloaded first
  // since name look-ups may have replaced it; any other request goes to mapentrycount, with modes
  // other than 2 and 3 counted as 1.
  if (m == 2 && n == mapblock && mapmode == 2) {
    loadshowntable();
    return blocktable.count;
  }
  return mapentrycount(n, m == 2 || m == 3 ? m : 1);
}

std::int32_t shownrowcount() { return maprowcount(mapblock, mapmode >= 1 && mapmode <= 3 ? mapmode : 1); }

bool selectedrows(std::int32_t &first, std::int32_t &last) {
  if (selstart < 1) return false;
  // selend below 1 stands for a single row: selstart 5 with selend 0 gives 5..5; with only 3 rows
  // last becomes 3 and the call returns false.
  first = std::min(selstart, selend < 1 ? selstart : selend);
  last = std::max(selstart, selend);
  last = std::min(last, shownrowcount());
  return first <= last;
}

Tmaprow maprow(std::int32_t r) {
  Tmaprow m;
  // Rows count from 1; a smaller number gives an empty row.
  if (r < 1) return m;
  if (mode(3)) {
    // A glyph list row is its glyph number plus one; only the font's own list gets a code, the one
    // anycodeforglyph gives.
    m.glyph = r - 1;
    if (mapblock == 1 && r <= std::int32_t(numglyphs)) m.code = anycodeforglyph(std::uint16_t(r - 1));
    return m;
  }
  loadshowntable();
  if (mode(2)) {
    // Rows past the table or past the maxpagenames arrays are empty.
    if (r > blocktable.count || r > std::int32_t(maxpagenames)) return m;
    const auto i = std::uint32_t(r);
    m.code = blocktable.unicodes[i];
    // With a lead byte the character number takes it as high byte: lead 0x81 with code 0x40 gives
    // 0x8140 = 33088.
    m.charnumber = mapblockkind != 0 ? std::uint32_t(mapblockkind) * 256 + blocktable.codes[i]
                                     : blocktable.codes[i];
    m.sample = blocktable.classes[i];
    m.hasname = !blocktable.names[i].empty();
  } else {
    if (mapblock < 1 || mapblock > std::int32_t(scripts.nblocks)) return m;
    const Tscript &b = scripts.blocks[std::uint32_t(mapblock)];
    if (r > b.count) return m;
    // A block's rows run through its codes: with first 0x0370, row 3 is U+0372.
    m.code = std::uint32_t(b.first) + std::uint32_t(r) - 1;
    // Sample class and name come from the block table only within its maxblocknames entries.
    if (r <= std::int32_t(maxblocknames)) {
      m.sample = blocktable.classes[std::uint32_t(r)];
      m.hasname = !blocktable.names[std::uint32_t(r)].empty();
    }
  }
  // Codes past U+FFFF use the look-up for any code; paintrow reads glyph 0 as no glyph mapped.
  m.glyph = m.code <= 0xFFFF ? glyphforcode(m.code) : glyphforanycode(m.code);
  return m;
}

// ---- Drawing a glyph into a row picture ----

void drawmapglyph(draw::Bitmap &picture, const Tnodes &o) {
  // A font without units per em has no size to draw at.
  if (fontInfo.unitsperem == 0) return;
  // One em spans 50 pixels whatever the font's units per em.
  const double scale = 50.0 / double(fontInfo.unitsperem);
  const std::int64_t advance = std::int64_t(o.advancex) - o.originx;
  // Centres the advance width in the column: 1000 units per em and an advance of 600 give 30
  // pixels, so a 50-pixel column puts the origin at 10.
  const std::int64_t origin = (std::int64_t(mapcolumnwidth()) - roundhalfeven(double(advance) * scale)) / 2;
  stripview.scale = scale;
  // Left of the picture when the advance is wider than the column.
  stripview.originx = std::int32_t(std::clamp<std::int64_t>(origin, -0x7FFFFFFF, 0x7FFFFFFF));
  // With cmyadjust 0 the baseline lies at y 46 of the 50-pixel band.
  stripview.originy = (cmyadjust + 93) / 2;
  // mappixel subtracts this, so x positions count from the outline's originx.
  maporigin = o.originx;
  draw::Canvas c(picture);
  drawoutlinepath(c, o, mappixel);
}

// ---- The window ----

Thcmapwnd::Thcmapwnd(ui::Form *owner) : ui::Form(nullptr, owner) {
  name = "hcmapwnd";
  setcaption("Character map");
  setborderstyle(ui::Borderstyle::sizetoolwin);
  setformstyle(ui::Formstyle::stayontop);
  keypreview = true;
  setbounds(860, 120, 260, 520);

  hcoptions = addbutton(this, "hcoptions", "...", 4, 4, 26, false, false);
  hcoptions->sethint("Options");
  hcombo = new ui::ComboBox(this);
  hcombo->name = "hcombo";
  hcombo->setbounds(34, 5, 200, 27);
  hcombo2 = new ui::ComboBox(this);
  hcombo2->name = "hcombo2";
  // The lead-byte combo shares the top line and stays hidden until a double-byte page is chosen.
  hcombo2->setbounds(180, 5, 54, hcombo->height());
  hcombo2->hide();
  hcoptions->setheight(hcombo->height() + 2);
  hb1 = addbutton(this, "hb1", "Map", 4, 38, 44, false, false);
  hb2 = addbutton(this, "hb2", "Unmap", 51, 38, 60, false, false);
  hb3 = addbutton(this, "hb3", "Edit", 114, 38, 44, false, false);
  hcheck = new ui::CheckBox(this);
  hcheck->name = "hcheck";
  hcheck->setcaption("active");
  hcheck->setbounds(162, 41, 62, 19);
  hclist = new ui::ViewBox(this);
  hclist->name = "hclist";
  hclist->setcolour(white);
  hcScrollBar = new ui::ViewScrollBar(this, false);
  hcScrollBar->name = "hcScrollBar";
  // Made without a parent, so the destructor deletes it separately from the children.
  OpenDialog1 = new ui::FileDialog(ui::FileDialog::Mode::open);
  buildmenus();

  hcoptions->onclick = [this](ui::Object &s) { hcoptionsClick(s); };
  hcombo->onchange = [this](ui::Object &s) { ComboChange(s); };
  hcombo2->onchange = [this](ui::Object &s) { Combo2Change(s); };
  hcheck->onclick = [this](ui::Object &s) { SetActive(s); };
  hb1->onclick = [this](ui::Object &s) { MapClick(s); };
  hb2->onclick = [this](ui::Object &s) { UnmapClick(s); };
  hb3->onclick = [this](ui::Object &s) { EditClick(s); };
  hclist->ondblclick = [this](ui::Object &s) { EditClick(s); };
  hclist->ondraw = [this](ui::Object &s, ui::Canvas &c) { Paint(s, c); };
  hclist->onmousedown = [this](ui::Object &s, ui::Mousebutton b, ui::Shiftstate ss, int x, int y) {
    MouseDown(s, b, ss, x, y);
  };
  hclist->onmousemove = [this](ui::Object &s, ui::Shiftstate ss, int x, int y) { MouseMove(s, ss, x, y); };
  hclist->onmouseup = [this](ui::Object &s, ui::Mousebutton b, ui::Shiftstate ss, int x, int y) {
    MouseUp(s, b, ss, x, y);
  };
  // Puts back the normal cursor when the pointer leaves, but not during a drag, which MouseMove
  // ends itself.
  hclist->onmouseleave = [](ui::Object &) {
    if (mapresize == 0 && ui::screencursor() != ui::Cursor::normal) ui::setscreencursor(ui::Cursor::normal);
  };
  hclist->onmousewheel = [this](ui::Object &s, ui::Shiftstate ss, int d, int x, int y, bool &h) {
    MouseWheel(s, ss, d, x, y, h);
  };
  // Scrolling repaints the whole list at once.
  hcScrollBar->onchange = [this](ui::Object &) { hclist->repaintnow(nullptr); };
  onclose = [this](ui::Object &s, ui::Closeaction &a) { FormClose(s, a); };
  onresize = [this](ui::Object &s) { FormResize(s); };
  onkeydown = [this](ui::Object &s, int &key, ui::Shiftstate ss) { FormKeyDown(s, key, ss); };
  setconstraints(230, 230, 300, 2000);
  hcScrollBar->setsmallchange(3);
  hcScrollBar->setlargechange(50);
  layout();
}

Thcmapwnd::~Thcmapwnd() {
  delete OpenDialog1;
  deletechildren();
}

void Thcmapwnd::buildmenus() {
  auto additem = [](ui::PopupMenu *menu, const char *name, const char *caption) {
    auto *m = new ui::MenuItem(menu);
    m->name = name;
    m->setcaption(caption);
    return m;
  };
  hmglyphs = new ui::PopupMenu(this);
  hmglyphs->name = "hmglyphs";
  hmCopy_80 = additem(hmglyphs, "hmCopy_80", "Copy to clipboard");
  hmDuplicate_81 = additem(hmglyphs, "hmDuplicate_81", "Duplicate");
  additem(hmglyphs, "", "-");
  hmPSname_82 = additem(hmglyphs, "hmPSname_82", "PostScript name…");
  hmexternal = new ui::PopupMenu(this);
  hmexternal->name = "hmexternal";
  hmCopy_280 = additem(hmexternal, "hmCopy_280", "Copy to clipboard");
  additem(hmexternal, "", "-");
  hmTrans_281 = additem(hmexternal, "hmTrans_281", "Transfer");
  hmTransmap_282 = additem(hmexternal, "hmTransmap_282", "Transfer and map");
  hmTransmerge_283 = additem(hmexternal, "hmTransmerge_283", "Transfer and merge");
  hmCmap = new ui::PopupMenu(this);
  hmCmap->name = "hmCmap";
  hmCodepages = additem(hmCmap, "hmCodepages", "Code pages");
  hmUnicode = additem(hmCmap, "hmUnicode", "Unicode scripts");
  hmGlyphlist = additem(hmCmap, "hmGlyphlist", "Glyph list");
  additem(hmCmap, "", "-");
  hmAddbmk_8350 = additem(hmCmap, "hmAddbmk_8350", "Add bookmark");
  hmDeletebmk_8351 = additem(hmCmap, "hmDeletebmk_8351", "Remove bookmark");
  additem(hmCmap, "", "-");
  hmAddfont_8352 = additem(hmCmap, "hmAddfont_8352", "Add external font");
  hmDeletefont_8353 = additem(hmCmap, "hmDeletefont_8353", "Remove external font");
  additem(hmCmap, "", "-");
  // Five bookmark items, hidden until updatecmapmenu shows those in use; each lambda keeps its own
  // n.
  for (int n = 1; n <= 5; ++n) {
    const std::string nm = "hmBmk" + std::to_string(n);
    hmBmk[std::size_t(n)] = additem(hmCmap, nm.c_str(), ("Bmk" + std::to_string(n) + ":").c_str());
    hmBmk[std::size_t(n)]->hide();
    hmBmk[std::size_t(n)]->onclick = [n](ui::Object &) {
      if (fontopen) gotobookmark(n);
    };
  }
  hmCodepages->onclick = [](ui::Object &) { setmapmode(2); };
  hmUnicode->onclick = [](ui::Object &) { setmapmode(1); };
  hmGlyphlist->onclick = [](ui::Object &) { setmapmode(3); };
  hmAddbmk_8350->onclick = [](ui::Object &) {
    if (fontopen) addbookmark();
  };
  hmDeletebmk_8351->onclick = [](ui::Object &) {
    // nearestbookmark gives 0 when there is none; updatecmapmenu disables this item then.
    if (fontopen) removebookmark(nearestbookmark());
  };
  hmAddfont_8352->onclick = [](ui::Object &) { addexternalfont(); };
  hmDeletefont_8353->onclick = [](ui::Object &) { removeexternalfont(); };
  hmCopy_80->onclick = [](ui::Object &) { copyglyphtoclipboard(); };
  hmDuplicate_81->onclick = [](ui::Object &) { duplicateglyphs(); };
  hmPSname_82->onclick = [](ui::Object &) { renameglyph(); };
  hmCopy_280->onclick = [](ui::Object &) { copyexternaltoclipboard(); };
  hmTrans_281->onclick = [](ui::Object &) { transferglyphs(0, batchtransfer, "Transferring glyphs..."); };
  hmTransmap_282->onclick = [](ui::Object &) {
    transferglyphs(0, batchtransfermap, "Transferring glyphs...");
  };
  hmTransmerge_283->onclick = [](ui::Object &) { transferglyphs(1, batchtransfermap, "Merging glyphs..."); };
}

void Thcmapwnd::layout() {
  const int cw = clientwidth(), ch = clientheight();
  // The scroll bar takes the right edge; the list takes the rest of the width below listtop.
  const int barleft = std::max(cw - scrollbarwidth, 0);
  hcScrollBar->setbounds(barleft, listtop, scrollbarwidth, std::max(ch - listtop, 0));
  hclist->setbounds(0, listtop, barleft, std::max(ch - listtop, 0));
  const int comboright = barleft;
  // With lead bytes shown, hcombo shrinks to leave hcombo2's width and an 8-pixel gap; it never
  // goes below 40 pixels.
  if (hcombo2->visible()) {
    const int w2 = hcombo2->width();
    hcombo->setbounds(hcombo->left(), hcombo->top(), std::max(comboright - hcombo->left() - w2 - 8, 40),
                      hcombo->height());
    hcombo2->setbounds(hcombo->left() + hcombo->width() + 8, hcombo->top(), w2, hcombo->height());
  } else {
    hcombo->setbounds(hcombo->left(), hcombo->top(), std::max(comboright - hcombo->left(), 40),
                      hcombo->height());
  }
}

void Thcmapwnd::InvalidateRect(const ui::Rect &r) {
  // An empty rectangle such as Rect{} asks for the whole list: any pending part is dropped, so
  // Paint clips to nothing less than the list.
  if (r.bottom == r.top) {
    pending_ = false;
    hclist->repaintnow(nullptr);
    return;
  }
  if (pending_) {
    // Requests made before Paint grow one bounding rectangle: rows at 0..51 and 102..153 become
    // 0..153.
    pendingrect_ = ui::Rect{std::min(pendingrect_.left, r.left), std::min(pendingrect_.top, r.top),
                            std::max(pendingrect_.right, r.right), std::max(pendingrect_.bottom, r.bottom)};
  } else {
    pendingrect_ = r;
  }
  pending_ = true;
  // Paint clips to pendingrect_ and clears pending_.
  hclist->repaintnow(&pendingrect_);
}

void Thcmapwnd::free() {
  // Zero sizes make Paint allocate both bitmaps again; the list bitmap's size change also drops
  // any pending part, so everything is redrawn.
  listbitmap_.setsize(0, 0);
  rowpicture_.setsize(0, 0);
}

void Thcmapwnd::repaintrows(std::int32_t first, std::int32_t last) {
  if (first < 1) return;
  const std::int64_t h = maprowheight(), pos = hcScrollBar->position();
  // Rows may come in either order; the range runs from the top of the smaller to the bottom of the
  // larger, less the scroll position: rows 3..4, height 51 and position 100 give 2..104.
  const std::int64_t top = std::int64_t(std::min(first, last) - 1) * h - pos;
  const std::int64_t bottom = std::int64_t(std::max(first, last)) * h - pos;
  const std::int64_t lh = listheight(*this);
  // Rows wholly outside the list need no paint; the rest is clipped to it.
  if (bottom <= 0 || top >= lh) return;
  InvalidateRect(ui::Rect{0, int(std::max<std::int64_t>(top, 0)), hclist->width(),
                          int(std::min<std::int64_t>(bottom, lh))});
}

void Thcmapwnd::FormClose(ui::Object &, ui::Closeaction &action) {
  // Closing only hides the window; showmap and the menu check follow it.
  action = ui::Closeaction::hide;
  showmap = 0;
  menustate[miMapping].checked = false;
  applymenustates();
}

void Thcmapwnd::FormResize(ui::Object &) {
  layout();
  // After the bitmaps are dropped, cmapselectionchange with the combo unchanged only resets the
  // scroll range and layout and repaints.
  free();
  cmapselectionchange(*this);
}

void Thcmapwnd::FormKeyDown(ui::Object &, int &key, ui::Shiftstate shift) {
  // Ctrl+Y runs the main Map command; the key is cleared so nothing else handles it.
  if (key == 'Y' && (shift & ui::ssCtrl)) {
    ButtonMapClick();
    key = 0;
  }
}

void Thcmapwnd::ComboChange(ui::Object &) {
  cmapselectionchange(*this);
}

void Thcmapwnd::Combo2Change(ui::Object &) {
  if (!mode(2)) return;
  const int item = hcombo2->itemindex();
  // Item 0 and items outside the array give the single-byte part 0; any other item gives the byte
  // fillleadbytes stored for it.
  mapblockkind = item <= 0 || item >= int(leadbytes.size()) ? 0 : leadbytes[std::size_t(item)];
  loadshowntable();
  // The new table can differ in length, so the list goes back to its top and its scroll range is
  // set again.
  hcScrollBar->setposition(0);
  setmapscrollrange(*this);
  InvalidateRect(ui::Rect{});
}

void Thcmapwnd::SetActive(ui::Object &) {
  if (!fontopen) return;
  getcmapbits(*this, mapblock);
  // The symbol flag follows the top bit of ulCodePageRange1, which the line above may have just
  // set or cleared.
  fontInfo.symbolfont = (fontInfo.ulCodePageRange1 & 0x80000000u) != 0 ? 1 : 0;
}

void Thcmapwnd::MapClick(ui::Object &) {
  std::int32_t first, last;
  if (!fontopen || externallistshown() || !selectedrows(first, last)) return;
  if (mode(3)) {
    // The selected glyphs (0-based) go to the map dialog, which leaves the first code in
    // dlgmapcode; 0 means nothing is mapped.
    dlgmapcode = packglyphrange(std::uint16_t(first - 1), std::uint16_t(last - 1));
    withbusycursor(showmapdialog);
    const auto code = std::uint32_t(dlgmapcode);
    if (code == 0) return;
    // The glyph being edited is stored before the mapping changes.
    commitglyph(curglyph);
    // Consecutive codes go to consecutive glyphs: 0x41 with rows 3..5 maps glyphs 2, 3, 4 to 0x41,
    // 0x42, 0x43. Glyphs past numglyphs and codes past U+10FFFF are skipped.
    for (std::int32_t k = 0; k <= last - first; ++k) {
      const std::int32_t g = first - 1 + k;
      if (g >= std::int32_t(numglyphs) || code + std::uint32_t(k) > lastcodepoint) continue;
      assignanycode(std::uint16_t(g), code + std::uint32_t(k));
    }
  } else {
    commitglyph(curglyph);
    // In block and page modes the current glyph and those after it take the selected rows' codes
    // in order: curglyph 10 with rows 5..6 maps glyph 9 to row 5's code and glyph 10 to row 6's; a
    // row without code still uses up a glyph.
    for (std::int32_t k = 0; k <= last - first; ++k) {
      const std::int32_t g = curglyph - 1 + k;
      const std::uint32_t code = maprow(first + k).code;
      if (g < 0 || g >= std::int32_t(numglyphs) || code == 0 || code > lastcodepoint) continue;
      assignanycode(std::uint16_t(g), code);
    }
  }
  InvalidateRect(ui::Rect{});
}

void Thcmapwnd::UnmapClick(ui::Object &) {
  std::int32_t first, last;
  if (!fontopen || externallistshown() || !selectedrows(first, last)) return;
  commitglyph(curglyph);
  // Each selected row's code is mapped back to glyph 0.
  for (std::int32_t r = first; r <= last; ++r) {
    const std::uint32_t code = maprow(r).code;
    if (code == 0 || code > lastcodepoint) continue;
    assignanycode(0, code);
  }
  InvalidateRect(ui::Rect{});
}

void Thcmapwnd::EditClick(ui::Object &) {
  if (!fontopen) return;
  editcmapglyph();
  repaintview();
}

void Thcmapwnd::MouseDown(ui::Object &, ui::Mousebutton b, ui::Shiftstate s, int x, int y) {
  const std::int64_t h = maprowheight(), pos = hcScrollBar->position();
  // The row under the pointer, from 1: position 100, y 10 and height 51 give 110 / 51 = 2, so row
  // 3.
  const std::int64_t clicked = (pos + y) / h + 1;
  const auto row = std::int32_t(std::clamp<std::int64_t>(clicked, 1, 0x7FFFFFFF));
  if (b == ui::Mousebutton::right) {
    std::int32_t first, last;
    // The glyph menus open only in the glyph list mode and only on a row of the selection.
    if (!mode(3) || !selectedrows(first, last) || row < first || row > last) return;
    popuprow_ = row;
    const ui::Point p = ui::cursorpos();
    (externallistshown() ? hmexternal : hmglyphs)->popup(p.x, p.y);
    return;
  }
  if (b != ui::Mousebutton::left) return;
  // Resize hits are tried before selecting, only with rowresize on, outside kern mode and with no
  // drag running.
  if (rowresize && !kernmode && mapresize == 0) {
    // The edge is the separator below row selstart (0 without a selection); from 5 pixels above it
    // to 15 below, a press starts a row-height drag.
    const std::int64_t edge = selstart > 0 ? std::int64_t(selstart) * h - pos - 1 : 0;
    if (y > edge - 5 && y < edge + 15) {
      mapresize = 2;
      // The start height, pointer y and scroll position are kept; MouseMove measures from them.
      dragadjust_ = cmyadjust;
      dragy_ = y;
      dragscroll_ = hcScrollBar->position();
      return;
    }
    const int c = mapcolumnwidth();
    if (x > c - 5 && x < c + 5) {
      mapresize = 1;
      ui::setscreencursor(ui::Cursor::sizewe);
      return;
    }
  }
  // The old range is kept so its rows lose the highlight.
  const std::int32_t oldfirst = std::min(selstart, selend), oldlast = std::max(selstart, selend);
  // Shift-click spans from selstart to the clicked row, and selstart stays the smaller row.
  if ((s & ui::ssShift) && selstart > 0) {
    const std::int32_t anchor = selstart;
    selstart = std::min(anchor, row);
    selend = std::max(anchor, row);
  } else {
    selstart = selend = row;
  }
  repaintrows(oldfirst, oldlast);
  repaintrows(selstart, selend);
}

void Thcmapwnd::MouseMove(ui::Object &, ui::Shiftstate, int x, int y) {
  if (!rowresize || kernmode) return;
  const int lw = hclist->width(), lh = hclist->height();
  if (mapresize != 0) {
    // Leaving the list, or entering its 20 rightmost pixels, ends the drag.
    if (x < 1 || x > lw - 20 || y < 1 || y > lh) {
      mapresize = 0;
      ui::setscreencursor(ui::Cursor::normal);
      return;
    }
    if (mapresize == 1) {
      // The column follows the pointer (cmxadjust = x - 50, not below 0) but leaves 60 pixels for
      // text: list width 240 and x 200 give 150, capped at 130, a 180-pixel column.
      std::int32_t v = std::max(x - 50, 0);
      if (v + 50 > lw - 60) v = std::max(lw - 110, 0);
      cmxadjust = v;
    } else {
      // The new adjustment is the start one plus the vertical drag distance, kept within 0..100.
      const std::int32_t v = std::clamp(dragadjust_ + (y - dragy_), 0, 100);
      const std::int64_t above = std::max(selstart, 1) - 1;
      // Every row above the selection grows by the same amount, so the position moves by that
      // growth times those rows and the selected row stays under the pointer: selstart 11 and
      // growth 4 give +40.
      const std::int64_t newpos = std::int64_t(dragscroll_) + above * (v - dragadjust_);
      // A move needing a negative position is ignored.
      if (newpos < 0) return;
      cmyadjust = v;
      // The range is set first so the new position is checked against the new maximum.
      setmapscrollrange(*this);
      hcScrollBar->setposition(int(std::min<std::int64_t>(newpos, hcScrollBar->max())));
    }
    // Row pictures change size, so the bitmaps are dropped before the full repaint.
    free();
    InvalidateRect(ui::Rect{});
    return;
  }
  const int c = mapcolumnwidth();
  const std::int64_t edge =
      std::int64_t(std::max(selstart, 0)) * maprowheight() - hcScrollBar->position() - 1;
  // Without a drag the cursor shows which edge a press would grab.
  ui::Cursor shape = ui::Cursor::normal;
  if (x > c - 5 && x < c + 15 && y > 15 && y < lh - 15)
    shape = ui::Cursor::sizewe;
  else if (selstart > 0 && y > edge - 5 && y < edge + 15 && x > 15 && x < lw - 15)
    shape = ui::Cursor::sizens;
  if (ui::screencursor() != shape) ui::setscreencursor(shape);
}

void Thcmapwnd::MouseUp(ui::Object &, ui::Mousebutton, ui::Shiftstate, int, int) {
  if (mapresize != 0) ui::setscreencursor(ui::Cursor::normal);
  mapresize = 0;
}

void Thcmapwnd::MouseWheel(ui::Object &, ui::Shiftstate, int delta, int, int, bool &handled) {
  handled = true;
  // Each wheel event scrolls a quarter of the list height, up for a positive delta, whatever the
  // delta's size.
  const int step = listheight(*this) / 4;
  const int pos = hcScrollBar->position() + (delta > 0 ? -step : step);
  hcScrollBar->setposition(std::clamp(pos, 0, hcScrollBar->max()));
  InvalidateRect(ui::Rect{});
}

void Thcmapwnd::hcoptionsClick(ui::Object &) {
  if (!fontopen) return;
  // Checks, enabled items and bookmark captions are brought up to date before the menu shows.
  updatecmapmenu();
  const ui::Point p = ui::cursorpos();
  hmCmap->popup(p.x, p.y);
}

// ---- Painting ----

void Thcmapwnd::rowpicture(std::int32_t row, const Tmaprow &m, std::uint32_t &code, std::int32_t &status) {
  code = m.code;
  status = 0;
  // In block and page modes a code without glyph, or any row while no font is open, shows the
  // sample-font character.
  if (!mode(3) && (!fontopen || (m.glyph == 0 && m.code != 0))) {
    drawsample(rowpicture_, m.code, m.sample);
    return;
  }
  clearnodes(mapoutline);
  if (externallistshown()) {
    // External list k is combo item k + 1: mapblock 2 reads glyphlists[1].
    const std::uint32_t k = std::uint32_t(mapblock - 1);
    if (k > scripts.nglyphlists || row - 1 > 0xFFFF) return;
    std::uint16_t low = 0;
    status = loadgfsglyph(mapoutline, low, scripts.glyphlists[k].filename, std::uint16_t(row - 1));
    // A nonzero status writes "Sflag: " and the status less 100 in the row, with no outline.
    if (status != 0) {
      draw::Canvas c(rowpicture_);
      c.textout(5, 5, "Sflag: " + std::to_string(status - 100), draw::Font{"Arial", 10, false, false}, black);
      return;
    }
    // Only entries within glyphlistsize take a code, the one lastgfscode gives after the load.
    code = row - 1 < glyphlistsize(mapblock) ? lastgfscode() : 0;
  } else {
    if (!fontopen || m.glyph < 0 || m.glyph >= std::int32_t(numglyphs)) return;
    loadglyph(mapoutline, mapglyphbuf, std::uint32_t(m.glyph), false);
    // Components are expanded so composites show their full shape.
    if (mapoutline.ncomponents > 0)
      expandcomponents(mapglyphbuf, mapoutline, m.glyph + 1, allcomponents);
  }
  drawmapglyph(rowpicture_, mapoutline);
}

void Thcmapwnd::paintrow(draw::Canvas &c, std::int32_t row, std::int32_t top) {
  const int lw = listbitmap_.width();
  const std::int32_t band = cmyadjust + 50;
  const bool selected = selstart > 0 && row >= std::min(selstart, selend) && row <= std::max(selstart, selend);
  const ui::Colour back = selected ? selectioncolour : white;
  rowpicture_.fill(back);
  c.fillrect(ui::Rect{0, top, lw, top + band}, back);
  // Rows past the list's end are blank apart from their separator.
  if (row > shownrowcount()) {
    c.hline(0, lw - 1, top + band, black);
    return;
  }
  const Tmaprow m = maprow(row);
  std::uint32_t code = m.code;
  std::int32_t status = 0;
  rowpicture(row, m, code, status);
  c.putimage(0, top, rowpicture_, draw::Drawmode::replace);

  const draw::Font font{"Arial", 10, false, false};
  const int x = mapcolumnwidth();
  const std::int32_t g = m.glyph;
  const bool own = mode(3) && !externallistshown();
  // A glyph-list glyph without code (glyph 0 excepted) is unmapped and a block or page code
  // without glyph is missing; both show their glyph number in grey.
  const bool unmapped = mode(3) && code == 0 && g > 0;
  const bool missing = !mode(3) && g == 0 && code > 0;
  const ui::Colour grey = selected ? selectedtextgrey : textgrey;
  c.textout(x, top + 1, "Glyph: " + std::to_string(g), font, unmapped || missing ? grey : black);
  // The character number shows only in code page mode, when it is nonzero or the code is 0xF000.
  if (mode(2) && (m.charnumber != 0 || code == 0xF000))
    c.textout(x, top + 13, "Character #: " + std::to_string(m.charnumber), font, black);
  if (!unmapped) c.textout(x, top + 24, "Unicode: " + codehex(code), font, black);
  std::string name;
  ui::Colour colour = black;
  // Block and page rows show the table's name, else the glyph's user name in blue, else ".notdef"
  // for code 0 or "uni" and the code in hex.
  if (!mode(3)) {
    if (m.hasname) {
      name = blocktable.names[std::uint32_t(row)];
    } else if (g != 0 && !glyphusername(std::uint16_t(g)).empty()) {
      name = glyphusername(std::uint16_t(g));
      colour = usernameblue;
    } else {
      name = code == 0 ? ".notdef" : "uni" + codehex(code);
    }
  } else if (unmapped) {
    if (own && g < std::int32_t(numglyphs) && !glyphusername(std::uint16_t(g)).empty()) {
      name = glyphusername(std::uint16_t(g));
      colour = usernameblue;
    } else {
      name = "glyph" + std::to_string(g);
    }
  } else {
    name = own ? glyphname(std::uint16_t(g), code) : codeglyphname(code);
    // Blue when namesource reports a user name after the look-up above.
    if (namesource == namefromuser) colour = usernameblue;
  }
  c.textout(x, top + 35, name, font, colour);
  c.hline(0, lw - 1, top + band, black);
}

void Thcmapwnd::Paint(ui::Object &, ui::Canvas &canvas) {
  const int lw = hclist->width(), lh = hclist->height();
  if (lw <= 0 || lh <= 0) return;
  // A new list size means a new white bitmap and no pending part, so all rows are drawn.
  if (listbitmap_.width() != lw || listbitmap_.height() != lh) {
    listbitmap_.setsize(lw, lh);
    listbitmap_.fill(white);
    pending_ = false;
  }
  const int pw = std::max(mapcolumnwidth(), 1), ph = cmyadjust + 50;
  if (rowpicture_.width() != pw || rowpicture_.height() != ph) rowpicture_.setsize(pw, ph);
  ui::Rect clip{0, 0, lw, lh};
  // The pending rectangle, cut to the list, becomes the clip and is used up here.
  if (pending_) {
    clip = ui::Rect{std::max(pendingrect_.left, 0), std::max(pendingrect_.top, 0),
                    std::min(pendingrect_.right, lw), std::min(pendingrect_.bottom, lh)};
    pending_ = false;
  }
  {
    draw::Canvas c(listbitmap_);
    c.setclip(clip);
    loadshowntable();
    const std::int64_t h = maprowheight(), pos = hcScrollBar->position();
    // The first row touching the clip's top, then rows until one starts at or below its bottom:
    // position 100 and clip top 0 with height 51 start at row 2, drawn from y -49.
    const std::int64_t firstrow = (pos + clip.top) / h + 1;
    for (std::int64_t r = firstrow;; ++r) {
      const std::int64_t top = (r - 1) * h - pos;
      if (top >= clip.bottom || r > 0x7FFFFFFF) break;
      paintrow(c, std::int32_t(r), std::int32_t(top));
    }
    c.setclip(ui::Rect{0, 0, lw, lh});
    c.hline(0, lw - 1, 0, samplegrey);
    c.hline(0, lw - 1, lh - 1, samplegrey);
    c.vline(0, 0, lh - 1, samplegrey);
  }
  // The whole cached bitmap is copied, so parts outside the clip keep their last drawing.
  canvas.draw(0, 0, listbitmap_);
}

// ---- Operations ----

void setmapscrollrange(Thcmapwnd &w) {
  // The maximum is all rows' height less the view: 128 rows of 51 in a 400-pixel list give 6128,
  // and a list shorter than the view gives 0.
  const std::int64_t total = std::int64_t(shownrowcount()) * maprowheight() - listheight(w);
  const int max = int(std::clamp<std::int64_t>(total, 0, 0x7FFFFFFF));
  w.hcScrollBar->setpagesize(listheight(w));
  w.hcScrollBar->setrange(0, max);
}

void initcmap(Thcmapwnd &w) {
  // Every rebuild starts at block 1 and the single-byte part; an unknown mode becomes Unicode
  // scripts.
  mapblock = 1;
  mapblockkind = 0;
  if (mapmode < 1 || mapmode > 3) mapmode = 1;
  enablerowbuttons(w, true);
  w.hcombo->clearitems();
  if (mode(1)) {
    // Combo item k - 1 is block k, shown as its first code and name.
    for (std::uint32_t b = 1; b <= scripts.nblocks; ++b)
      w.hcombo->additem(codehex(scripts.blocks[b].first) + "  " + scripts.blocks[b].name);
    if (scripts.nblocks == 0) w.hcombo->additem("Scripts not found - reinstall");
    loadblocknames(1);
  } else if (mode(2)) {
    if (fontInfo.symbolfont) mapblock = 3;
    for (std::uint32_t p = 1; p <= scripts.npages; ++p) w.hcombo->additem(scripts.pages[p].name);
    if (scripts.npages == 0) w.hcombo->additem("Pages not found - reinstall");
    loadblocktable(std::uint16_t(mapblock), std::uint16_t(mapblockkind));
  } else {
    w.hcombo->additem("Glyph List");
    // External lists follow the font's own "Glyph List" item, so an item index plus one is
    // mapblock.
    for (std::uint32_t k = 1; k <= scripts.nglyphlists; ++k)
      w.hcombo->additem("External: " + scripts.glyphlists[k].name);
    if (mapblock > 1) enablerowbuttons(w, false);
  }
  // cmapselectionchange compares the combo against this item to see a change of block.
  w.hcombo->setitemindex(mapblock - 1);
  setcheckbox(w);
  fillleadbytes(w);
  w.hcombo2->hide();
  w.layout();
  w.hcScrollBar->setposition(0);
  setmapscrollrange(w);
  w.InvalidateRect(ui::Rect{});
}

void resetcmap(Thcmapwnd &w) {
  // Nothing happens while the map is hidden.
  if (!showmap) return;
  selstart = selend = 0;
  // The glyph list returns to the font's own list with its row buttons enabled.
  if (mode(3)) {
    mapblock = 1;
    w.hcombo->setitemindex(0);
    enablerowbuttons(w, true);
    w.hcScrollBar->setposition(0);
    setmapscrollrange(w);
  }
  w.InvalidateRect(ui::Rect{});
}

void cmapselectionchange(Thcmapwnd &w) {
  const int item = w.hcombo->itemindex();
  // Only a different item clears the selection and scroll; the same item, as after a resize, keeps
  // them.
  if (item >= 0 && item + 1 != mapblock) {
    selstart = selend = 0;
    mapblock = item + 1;
    if (mode(3)) {
      // Row buttons work only on the font's own list.
      enablerowbuttons(w, mapblock == 1);
    } else if (mode(1)) {
      loadblocknames(std::uint16_t(mapblock));
      setcheckbox(w);
    } else {
      // A new page starts at its single-byte part; the lead-byte combo shows only for double-byte
      // pages.
      mapblockkind = 0;
      loadblocktable(std::uint16_t(mapblock), 0);
      setcheckbox(w);
      const bool leads = fillleadbytes(w);
      w.hcombo2->setvisible(leads);
      w.hcombo2->setenabled(leads);
    }
    w.hcScrollBar->setposition(0);
  }
  // Always run: the count, the layout for hcombo2's visibility and a repaint.
  setmapscrollrange(w);
  w.layout();
  w.InvalidateRect(ui::Rect{});
}

void getcmapbits(Thcmapwnd &w, std::int32_t n) {
  // Numbers outside 1..0xFFFF are ignored.
  if (n < 1 || n > 0xFFFF) return;
  if (mode(1)) setunicoderangebit(std::uint16_t(n), w.hcheck->checked());
  if (mode(2)) setcodepagebit(std::uint16_t(n), w.hcheck->checked());
}

void editcmapglyph() {
  std::int32_t first, last;
  if (!fontopen || externallistshown() || !selectedrows(first, last)) return;
  const Tmaprow m = maprow(first);
  if (m.glyph >= std::int32_t(numglyphs)) return;
  commitglyph(curglyph);
  // Glyph list rows, mapped codes and code 0 select the row's glyph; curglyph counts from 1, and
  // undo starts empty for it.
  if (mode(3) || m.glyph != 0 || m.code == 0) {
    curglyph = m.glyph + 1;
    selectglyph(curglyph);
    showglyphstatus(curglyph);
    clearundo();
  } else {
    const int answer =
        showmessagebox("No glyph is mapped to this character.\n\rCreate a new glyph mapped to this character?",
                       "New glyph", mbOKCancel | mbIconQuestion);
    // A code without glyph offers a new glyph; when it is added it takes the row's code, if within
    // U+10FFFF.
    if (answer != idOK || !addcurrentglyph()) return;
    commitglyph(curglyph);
    if (m.code <= lastcodepoint) assignanycode(std::uint16_t(curglyph - 1), m.code);
  }
  repaintcmap();
}

void updatecmapmenu() {
  Thcmapwnd *w = hcmapwnd;
  if (!w) return;
  w->hmUnicode->setchecked(mode(1));
  w->hmCodepages->setchecked(mode(2));
  w->hmGlyphlist->setchecked(mode(3));
  // Adding is offered while fewer than maxbookmarks are in use.
  w->hmAddbmk_8350->setenabled(nbookmarks < maxbookmarks);
  w->hmDeletebmk_8351->setenabled(nearestbookmark() != 0);
  w->hmDeletefont_8353->setenabled(externallistshown());
  for (std::uint32_t n = 1; n <= std::uint32_t(maxbookmarks); ++n) {
    w->hmBmk[n]->setvisible(bookmarks[n].inuse);
    if (bookmarks[n].inuse) w->hmBmk[n]->setcaption(bookmarks[n].caption);
  }
}

void setmapmode(std::uint16_t m) {
  mapmode = m;
  mapblock = 1;
  // Mode, block and selection are set even without a window, so it opens in that state.
  selstart = selend = 0;
  if (!hcmapwnd) return;
  initcmap(*hcmapwnd);
  resetcmap(*hcmapwnd);
}

// Cycles 1, 2, 3, 1; any mode of 3 or more goes to 1.
void nextmapmode() { setmapmode(std::uint16_t(mapmode >= 3 ? 1 : mapmode + 1)); }

void repaintcmap() {
  if (hcmapwnd) hcmapwnd->InvalidateRect(ui::Rect{});
}

void rebuildcmap(bool reset) {
  if (!hcmapwnd) return;
  // With reset the selection is cleared and the list scrolled to its top before the rebuild;
  // initcmap itself always returns to block 1.
  if (reset) {
    resetcmap(*hcmapwnd);
    hcmapwnd->hcScrollBar->setposition(0);
  }
  initcmap(*hcmapwnd);
}
