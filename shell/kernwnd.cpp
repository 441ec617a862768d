#include "shell/kernwnd.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "editor/background.h"
#include "editor/currentglyph.h"
#include "editor/paint.h"
#include "editor/toolstate.h"
#include "editor/view.h"
#include "model/bytes.h"
#include "model/codec.h"
#include "model/codemaps.h"
#include "model/composites_expand.h"
#include "model/encoding.h"
#include "model/messagebox.h"
#include "model/names.h"
#include "model/numbers.h"
#include "model/tables.h"
#include "platform/draw/canvas.h"
#include "platform/ui/viewwidget.h"
#include "shell/cmapwnd.h"
#include "shell/dialogs/dlg_kern.h"
#include "shell/dialogs/exchange.h"
#include "shell/folders.h"
#include "shell/keyboard.h"
#include "shell/mapselection.h"
#include "shell/menustates.h"
#include "shell/settings.h"
#include "shell/toolbox.h"
#include "shell/vornmain.h"

Tkernstate kernstate;

namespace {

constexpr ui::Colour selectioncolour = ui::rgbcolour(0, 200, 255);
constexpr ui::Colour edgecolour = ui::rgbcolour(170, 170, 170);
constexpr ui::Colour white = ui::rgbcolour(255, 255, 255);
constexpr ui::Colour black = ui::rgbcolour(0, 0, 0);
constexpr std::int16_t valuelimit = 32767;

// While the window itself changes the current glyph (a click, Add), it sets the selection
// afterwards: the kerning view's report of the glyph change leaves the selection alone.
bool windowchangesglyph = false;

const draw::Font &listfont() {
  static const draw::Font f{"Arial", 10, false, false};
  return f;
}

std::uint16_t currentglyphid() {
  return curglyph >= 1 ? static_cast<std::uint16_t>(curglyph - 1) : std::uint16_t(0);
}

int scrollposition() { return hkern ? hkern->hcScrollBar->position() : 0; }

int listheight() { return hkern ? hkern->hclistK->height() : 0; }

void repaintlist() {
  if (hkern) hkern->hclistK->invalidate();
}

// The value box shows the value shown. Setting the text runs the box's change handler, which
// finds nothing to change.
void showvalue() {
  if (hkern) hkern->heditk->settext(inttext(kernglyphs.value));
}

// The scroll range for the rows listed and the list's height; the position kept within it.
void setscrollrange() {
  if (!hkern) return;
  ui::ViewScrollBar &bar = *hkern->hcScrollBar;
  int maximum = 0;
  if (kernstate.firstpair > 0) maximum = std::max(kernrowcount() * kernrowheight() - listheight(), 0);
  bar.setrange(0, maximum);
  bar.setpagesize(listheight());
  bar.setlargechange(50);
  bar.setsmallchange(3);
}

// The pair of a listed row into kernstate; false for a row that is not listed.
bool readrow(int row) {
  if (row < 1 || row > kernrowcount()) return false;
  getkernpair(std::uint32_t(kernstate.firstpair) + std::uint32_t(row) - 1, kernstate.pair);
  return true;
}

// The partner and the value shown taken from kernstate's pair.
void showpair() {
  kernglyphs.partner = kernstate.pair.right;
  kernglyphs.value = kernstate.pair.value;
}

// The glyph view, the value box and the read-out after the pair shown changed.
void refreshshown() {
  showreadout(0, 0, false);
  loadkernpartner();
  showvalue();
  repaintview();
}

// The selected row after the list changed under it: kept when still listed, else the last
// row; none when nothing is listed.
void limitselection() {
  kernstate.selrow = static_cast<std::uint16_t>(std::min<int>(kernstate.selrow, kernrowcount()));
}

// The character code the map window's first selected row stands for (0: none), as Add offers it
// for the right character.
std::uint16_t mapselectioncode() {
  std::int32_t first, last;
  if (!hcmapwnd || !hcmapwnd->visible() || externallistshown() || !selectedrows(first, last)) return 0;
  const std::uint32_t code = maprow(first).code;
  return code <= 0xFFFF ? static_cast<std::uint16_t>(code) : std::uint16_t(0);
}

// Makes glyph ID g current through the glyph-change protocol (the edit buffer committed first).
void changeglyph(std::uint16_t g) {
  windowchangesglyph = true;
  gotoglyph(std::int32_t(g) + 1);
  windowchangesglyph = false;
}

// The text of a code's character for a row (nothing for the codes that draw no character).
std::string charactertext(std::uint16_t code) {
  if (code < 0x20 || (code >= 0xD800 && code <= 0xDFFF)) return "";
  return utf8fromutf16(std::u16string(1, char16_t(code)));
}

void loadrowglyph(std::uint16_t g) {
  loadglyph(mapoutline, mapglyphbuf, g, false);
  if (mapoutline.ncomponents > 0)
    expandcomponents(mapglyphbuf, mapoutline, std::int32_t(g) + 1, allcomponents);
}

// The path canvas's defaults draw the glyphs: a black 1-pixel stroke and a black fill.
void drawpair(draw::Bitmap &picture, const Tnodes &o, draw::Pointf (*topixel)(TPoint)) {
  draw::Canvas c(picture);
  drawoutlinepath(c, o, topixel);
}

}  // namespace

// ---- Geometry ----

int kernrowheight() { return cmyadjust + 51; }

int kernrowcount() {
  if (kernstate.firstpair == 0 || nkernpairs == 0) return 0;
  const int last = std::min<int>(kernstate.lastpair, nkernpairs);
  return std::max(last - int(kernstate.firstpair) + 1, 0);
}

int kernrowat(int y) {
  const int row = (scrollposition() + y) / kernrowheight() + 1;
  return std::clamp(row, 1, std::max(kernrowcount(), 1));
}

// ---- Operations ----

void initkern() {
  if (kernstate.allpairs) {
    kernstate.firstpair = 1;
    kernstate.lastpair = nkernpairs;
  } else {
    std::uint32_t first = 0, last = 0;
    kernpairrange(currentglyphid(), first, last);
    kernstate.firstpair = static_cast<std::uint16_t>(first);
    kernstate.lastpair = static_cast<std::uint16_t>(last);
  }
  setscrollrange();
  if (hkern) hkern->hcheckK->setchecked(!kernstate.allpairs);
  // The value shown, not the pair read last (a row drawn last is no pair shown): the box's
  // change handler would otherwise make it the value shown.
  showvalue();
  if (!kernrepaint) repaintlist();
  kernrepaint = 0;
}

void storekernvalue(std::uint16_t left) {
  if (kernstate.selrow == 0 || !readrow(kernstate.selrow)) return;
  if (kernstate.pair.left != left || kernstate.pair.right != kernglyphs.partner) return;
  kernstate.pair.value = kernglyphs.value;
  setkernpair(std::uint32_t(kernstate.firstpair) + kernstate.selrow - 1, kernstate.pair);
}

void storekernvalue() { storekernvalue(currentglyphid()); }

void Closekern() {
  if (!kernmode) return;
  // What was dragged or typed is kept: leaving the mode is no reason to drop it.
  storekernvalue();
  kerndrag.active = 0;
  if (hkern) hkern->hide();
  if (showtools && htoolbox) htoolbox->show();
  kernmode = 0;
  menustate[miKern].checked = false;
  updateglyphmenus();
  clearreadout();
  repaintview();
}

void showkernselection() {
  const int h = kernrowheight();
  const int sel = kernstate.selrow;
  int position = sel > 1 ? (sel - 2) * h : (sel - 1) * h;
  if (hkern) {
    ui::ViewScrollBar &bar = *hkern->hcScrollBar;
    bar.setposition(std::clamp(position, bar.min(), bar.max()));
  }
  repaintlist();
}

void kernpresetresult(int result) {
  if (result == 1) {
    showmessagebox("Cannot open kerning data", "Error", mbOK | mbIconWarning);
    return;
  }
  initkern();
  kernstate.selrow = 0;
  repaintlist();
  showreadout(0, 0, false);
  repaintview();
  if (result == 2) showmessagebox("Kerning data problem", "Error", mbOK | mbIconWarning);
}

void drawkernleft(draw::Bitmap &picture, const Tnodes &o, const Tempglyph &) {
  if (fontInfo.unitsperem == 0) return;
  const double scale = 50.0 / fontInfo.unitsperem;
  const std::int32_t advance = std::int32_t(o.advancex) - o.originx;
  stripview.originy = (cmyadjust + 93) / 2;
  stripview.originx =
      std::int32_t(roundhalfeven(double(cmxadjust + 50) - double(advance) * scale) / 2);
  stripview.scale = scale;
  drawpair(picture, o, [](TPoint p) {
    return draw::Pointf{double(stripx(p.x)), double(stripy(p.y))};
  });
}

void drawkernright(draw::Bitmap &picture, const Tnodes &o, const Tempglyph &) {
  if (fontInfo.unitsperem == 0) return;
  drawpair(picture, o, [](TPoint p) {
    return draw::Pointf{double(kernstripx(p.x)), double(kernstripy(p.y))};
  });
}

void viewkernmode() {
  if (!fontopen) return;
  // Chosen again, the item leaves the mode, as its check mark suggests.
  if (kernmode) {
    Closekern();
    return;
  }
  commitglyph(curglyph);
  tbmp.shown = false;
  curtool = toolselect;
  kernstate.allpairs = 1;
  initkern();
  if (hkern) hkern->show();
  if (hwindow) hwindow->invalidate();
  kerndrag.active = 0;
  menustate[miKern].checked = true;
  kernmode = 1;
  updateglyphmenus();
  kernstate.selrow = nkernpairs > 0 ? 1 : 0;
  getkernpair(kernstate.firstpair, kernstate.pair);
  showpair();
  // The selected pair is the one drawn: its left glyph becomes the current glyph.
  if (kernstate.selrow && kernstate.pair.left != currentglyphid()) {
    changeglyph(kernstate.pair.left);
    initkern();
    kernstate.selrow = static_cast<std::uint16_t>(std::min(1, kernrowcount()));
    readrow(kernstate.selrow);
    showpair();
  }
  loadkernpartner();
  if (showtools && htoolbox) htoolbox->hide();
  settool(toolselect);
  showvalue();
  repaintlist();
  showreadout(0, 0, false);
  repaintview();
}

void kernfollowed() {
  initkern();
  if (windowchangesglyph) return;
  // The row of the pair now shown becomes the selection, so that what is done to its value is
  // kept when the glyph changes again; a glyph without pairs leaves no row selected.
  std::uint32_t first = 0, last = 0;
  kernstate.selrow = 0;
  if (kernpairrange(currentglyphid(), first, last) > 0 && first >= kernstate.firstpair &&
      int(first - kernstate.firstpair) < kernrowcount()) {
    kernstate.selrow = static_cast<std::uint16_t>(first - kernstate.firstpair + 1);
    readrow(kernstate.selrow);
    showkernselection();
  }
  showvalue();
  repaintlist();
}

void kernvaluechanged() { showvalue(); }

void resetkernstate() {
  kernstate = Tkernstate{};
  windowchangesglyph = false;
}

// ---- The window ----

Thkern::Thkern(ui::Form *owner) : ui::Form(nullptr, owner) {
  name = "hkern";
  setcaption("Kerning");
  setborderstyle(ui::Borderstyle::sizetoolwin);
  setformstyle(ui::Formstyle::stayontop);
  setcolour(ui::rgbcolour(220, 220, 220));
  setbounds(860, 120, 248, 447);
  setconstraints(230, 230, 400, 0);

  auto stepbutton = [this](const char *name, const char *caption, int left) {
    auto *b = new ui::SpeedButton(this);
    b->name = name;
    b->setcaption(caption);
    b->setbold(true);
    b->setbounds(left, 16, 18, 22);
    return b;
  };
  d_neg = stepbutton("d_neg", "-", 10);
  d_neg->onclick = [this](ui::Object &s) { d_negClick(s); };

  heditk = new ui::Edit(this);
  heditk->name = "heditk";
  heditk->setbounds(29, 16, 56, 22);
  heditk->onchange = [this](ui::Object &s) { heditkChange(s); };

  d_plus = stepbutton("d_plus", "+", 86);
  d_plus->onclick = [this](ui::Object &s) { d_plusClick(s); };

  hcheckK = new ui::CheckBox(this);
  hcheckK->name = "hcheckK";
  hcheckK->setcaption("Current glyph");
  // Wider than designed (107): the toolkit's font needs it for the whole caption.
  hcheckK->setbounds(124, 20, 120, 18);
  hcheckK->onchange = [this](ui::Object &s) { hcheckKChange(s); };

  hb2K = new ui::Button(this);
  hb2K->name = "hb2K";
  hb2K->setcaption("Delete");
  hb2K->setbounds(10, 56, 56, 23);
  // Escape presses it.
  hb2K->setcancel(true);
  hb2K->onclick = [this](ui::Object &s) { hb2KClick(s); };

  hb1K = new ui::Button(this);
  hb1K->name = "hb1K";
  hb1K->setcaption("Add");
  hb1K->setbounds(74, 56, 46, 23);
  hb1K->onclick = [this](ui::Object &s) { hb1KClick(s); };

  hclistK = new ui::PaintBox(this);
  hclistK->name = "hclistK";
  hclistK->setcolour(white);
  hclistK->setbounds(0, 96, 209, 320);
  hclistK->onpaint = [this](ui::Object &s, ui::Canvas &c) { ListPaint(s, c); };
  hclistK->onmousedown = [this](ui::Object &s, ui::Mousebutton b, ui::Shiftstate ss, int x,
                                int y) { ListMouseDown(s, b, ss, x, y); };
  hclistK->onmousewheel = [this](ui::Object &, ui::Shiftstate, int delta, int, int, bool &handled) {
    if (delta < 0)
      WheelDown();
    else
      WheelUp();
    handled = true;
  };

  hcScrollBar = new ui::ViewScrollBar(this, false);
  hcScrollBar->name = "hcScrollBar";
  hcScrollBar->setbounds(208, 96, 13, 318);
  hcScrollBar->onchange = [this](ui::Object &s) { Scroll(s); };

  oncreate = [this](ui::Object &s) { FormCreate(s); };
  onclose = [this](ui::Object &s, ui::Closeaction &a) { FormClose(s, a); };
  onresize = [this](ui::Object &s) { FormResize(s); };
}

void Thkern::FormCreate(ui::Object &) {
  kernrepaint = 0;
  FormResize(*this);
}

void Thkern::FormClose(ui::Object &, ui::Closeaction &action) {
  action = ui::Closeaction::hide;
  Closekern();
}

void Thkern::FormResize(ui::Object &) {
  const int w = clientwidth(), h = clientheight();
  const int barwidth = hcScrollBar->width(), top = hcScrollBar->top();
  hcScrollBar->setbounds(w - barwidth, top, barwidth, std::max(h - top, 0));
  hclistK->setbounds(0, hclistK->top(), std::max(w - barwidth, 0), std::max(h - hclistK->top(), 0));
  listbitmap.setsize(0, 0);
  pairpicture.setsize(0, 0);
  if (this == hkern) setscrollrange();
}

void Thkern::ListPaint(ui::Object &, ui::Canvas &canvas) {
  if (kernrepaint) initkern();
  const int w = hclistK->width(), hl = hclistK->height();
  const int column = cmxadjust + 50, band = cmyadjust + 50, h = kernrowheight();
  if (listbitmap.width() != w || listbitmap.height() != hl) listbitmap.setsize(w, hl);
  if (pairpicture.empty()) pairpicture.setsize(2 * column, band);
  if (listbitmap.empty()) return;
  listbitmap.fill(white);
  draw::Canvas list(listbitmap);
  int t = -scrollposition();
  const int rows = this == hkern ? kernrowcount() : 0;
  if (rows > 0) {
    for (int r = 1; r <= rows; ++r, t += h) {
      if (!(t > -band && t < hl)) continue;
      pairpicture.fill(white);
      if (r == kernstate.selrow) {
        pairpicture.fill(selectioncolour);
        list.fillrect(ui::Rect{0, t, w, t + band}, selectioncolour);
      }
      readrow(r);
      const Tkernpair pair = kernstate.pair;
      const std::uint16_t leftcode = codeforglyph(pair.left);
      const std::uint16_t rightcode = codeforglyph(pair.right);
      loadrowglyph(pair.left);
      drawkernleft(pairpicture, mapoutline, mapglyphbuf);
      pairoffset = std::int32_t(mapoutline.advancex) - mapoutline.originx + pair.value;
      loadrowglyph(pair.right);
      drawkernright(pairpicture, mapoutline, mapglyphbuf);
      list.putimage(0, t, pairpicture, draw::Drawmode::replace);
      const int x = cmxadjust + 100;
      list.textout(x, t + 1, "Glyphs: " + inttext(pair.left) + " + " + inttext(pair.right),
                   listfont(), black);
      list.textout(x, t + 13, "Ucode left: " + codehextext(leftcode), listfont(), black);
      list.textout(x, t + 24, "Ucode right: " + codehextext(rightcode), listfont(), black);
      list.textout(x, t + 35, charactertext(leftcode) + charactertext(rightcode), listfont(),
                   black);
      list.hline(0, w - 1, t + band, black);
    }
  } else {
    list.textout(10, 10, kernstate.allpairs ? "No kerning pairs" : "No kerning pairs for this glyph",
                 listfont(), black);
  }
  list.hline(0, w - 1, 0, edgecolour);
  list.hline(0, w - 1, hl - 1, edgecolour);
  list.vline(0, 0, hl - 1, edgecolour);
  list.flush();
  canvas.draw(0, 0, listbitmap);
}

void Thkern::ListMouseDown(ui::Object &, ui::Mousebutton, ui::Shiftstate, int, int y) {
  if (kernrowcount() == 0) return;
  if (kernstate.selrow) storekernvalue();
  const int row = kernrowat(y);
  kernstate.selrow = static_cast<std::uint16_t>(row);
  repaintlist();
  readrow(row);
  showpair();
  if (kernstate.pair.left != currentglyphid()) {
    changeglyph(kernstate.pair.left);
    initkern();
    kernstate.selrow = static_cast<std::uint16_t>(std::min(row, kernrowcount()));
    readrow(kernstate.selrow);
    showpair();
  }
  refreshshown();
}

void Thkern::Scroll(ui::Object &) { repaintlist(); }

void Thkern::WheelDown() {
  const int step = hclistK->height() / 4;
  hcScrollBar->setposition(std::min(hcScrollBar->position() + step, hcScrollBar->max()));
  repaintlist();
}

void Thkern::WheelUp() {
  const int step = hclistK->height() / 4;
  hcScrollBar->setposition(std::max(hcScrollBar->position() - step, 0));
  repaintlist();
}

void Thkern::d_negClick(ui::Object &) {
  // The value box's limits: "-" stops at -32,767.
  if (kernglyphs.value > -valuelimit) --kernglyphs.value;
  showreadout(0, 0, false);
  showvalue();
  repaintview();
}

void Thkern::d_plusClick(ui::Object &) {
  if (kernglyphs.value < valuelimit) ++kernglyphs.value;
  showreadout(0, 0, false);
  showvalue();
  repaintview();
}

void Thkern::heditkChange(ui::Object &) {
  if (kernstate.selrow == 0) return;
  // A decimal integer, blanks around it allowed; any other text is ignored. Digits beyond the
  // 16-bit range only push the number to the limit.
  const std::string &text = heditk->text();
  std::size_t i = text.find_first_not_of(" \t");
  std::size_t end = text.find_last_not_of(" \t");
  if (i == std::string::npos) return;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  if (i > end) return;
  std::int64_t n = 0;
  for (; i <= end; ++i) {
    if (text[i] < '0' || text[i] > '9') return;
    n = std::min<std::int64_t>(n * 10 + (text[i] - '0'), 1000000);
  }
  if (negative) n = -n;
  if (n == kernglyphs.value) return;
  kernglyphs.value = static_cast<std::int16_t>(std::clamp<std::int64_t>(n, -valuelimit, valuelimit));
  showreadout(0, 0, false);
  repaintview();
}

void Thkern::hcheckKChange(ui::Object &) {
  // The window's own setting of the box (initkern) changes nothing.
  const std::uint8_t all = hcheckK->checked() ? 0 : 1;
  if (all == kernstate.allpairs) return;
  storekernvalue();
  kernstate.allpairs = all;
  initkern();
  kernstate.selrow = kernrowcount() > 0 ? 1 : 0;
  repaintlist();
}

void Thkern::hb2KClick(ui::Object &) {
  if (kernstate.selrow == 0 || int(kernstate.selrow) > kernrowcount()) return;
  deletekernpair(std::uint32_t(kernstate.firstpair) + kernstate.selrow - 1);
  initkern();
  kernglyphs.partner = 0;
  kernstate.selrow = static_cast<std::uint16_t>(kernstate.selrow > 1 ? kernstate.selrow - 1 : 1);
  limitselection();
  showkernselection();
  showreadout(0, 0, false);
  repaintview();
}

void Thkern::hb1KClick(ui::Object &) {
  storekernvalue();
  kernright = mapselectioncode();
  const std::uint16_t current = currentglyphid();
  if (kernstate.allpairs) {
    kernaction = 0;
    kernleft = codeforglyph(current);
  } else {
    // The list holds the current glyph's pairs only: its character is the left one. (The pair
    // read last may be another glyph's: a glyph without pairs lists none to read.)
    kernaction = current == 0 ? 0 : 1;
    kernleft = codeforglyph(current);
  }
  withbusycursor(showkerndialog);

  switch (kernaction) {
    case 2:
      if (showmessagebox("Add all standard kerning pairs?", "Add kerning",
                         mbYesNo | mbIconQuestion) == idYes)
        kernpresetresult(loadkerningpreset(0, datafolder, "standard.dat"));
      return;
    case 3: {
      const std::uint16_t c = codeforglyph(current);
      if (current == 0 || c == 0) return;
      if (showmessagebox("Add standard kerning pairs that begin with unicode " + codehextext(c) + "?",
                         "Add kerning", mbYesNo | mbIconQuestion) == idYes)
        kernpresetresult(loadkerningpreset(current, datafolder, "standard.dat"));
      return;
    }
    case 4:
      if (showmessagebox("Remove all kerning pairs from this font?", "Delete all",
                         mbYesNo | mbIconQuestion) != idYes)
        return;
      clearkernpairs();
      kernstate.selrow = kernstate.firstpair = kernstate.lastpair = 0;
      kernglyphs.partner = 0;
      kernstate.pair = Tkernpair{0, 0, 0};
      initkern();
      repaintlist();
      showreadout(0, 0, false);
      repaintview();
      return;
    case 1:
      break;
    default:
      return;
  }

  if (kernleft == 0 || kernright == 0) {
    showmessagebox("Invalid input value", "Error", mbOK | mbIconWarning);
    return;
  }
  const std::uint16_t left = glyphforcode(kernleft), right = glyphforcode(kernright);
  if (left == 0 || right == 0) {
    showmessagebox("There is no glyph mapped to unicode " + codehextext(left == 0 ? kernleft : kernright),
                   "Error", mbOK | mbIconWarning);
    return;
  }
  Tkernpair pair{left, right, 0};
  const std::uint32_t index = addkernpair(pair);
  if (index == 0) {
    // A full list takes no pair: the selection and the pair shown stay as they were.
    showmessagebox("The font already has the most kerning pairs it can hold (" +
                       inttext(maxkernpairs) + ")",
                   "Error", mbOK | mbIconWarning);
    return;
  }
  kernstate.pair = pair;
  showpair();
  if (left != current) {
    // The new pair's index may now name another row: nothing is to be stored on the way.
    kernstate.selrow = 0;
    changeglyph(left);
    kernstate.pair = pair;
    showpair();
  }
  initkern();
  kernstate.selrow = static_cast<std::uint16_t>(int(index) - kernstate.firstpair + 1);
  limitselection();
  showkernselection();
  refreshshown();
}
