#include "editor/view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/background.h"
#include "editor/currentglyph.h"
#include "editor/curves.h"
#include "editor/paint.h"
#include "editor/viewsettings.h"
#include "model/bytes.h"
#include "platform/draw/bitmap.h"
#include "platform/draw/canvas.h"
#include "platform/ui/viewwidget.h"

double zoom = 0.2;
std::int32_t vieworiginx = 0, vieworiginy = 0;
std::int32_t viewx = 0, viewy = 0;
Tviewsize viewsize{0, 0};
std::int32_t hscrollpos = 0, vscrollpos = 0;
std::int32_t rulersize = 0;
std::uint16_t rulerlabelwidth = 10;
std::uint16_t rulertick = 100;
std::uint8_t snaptogrid = 0;
Tstripview stripview{0, 0, 1.0};
std::int32_t pairoffset = 0;
Tscrollbar scrollbarh{0, 65535, 0, 0, 1, 1}, scrollbarv{0, 65535, 0, 0, 1, 1};
bool pendingrepaint = false;
ui::Rect pendingrect{};
Tglyphview glyphview{};

namespace {

// The rulers' own bitmaps (made on their next paint) and their repaint flags.
draw::Bitmap rulerxbitmap, rulerybitmap;
bool rulerxrepaint = false, ruleryrepaint = false;

constexpr ui::Colour rulerbackground = ui::rgbcolour(248, 248, 248);
constexpr ui::Colour rulerline = 0;  // black: the main window never sets another
constexpr ui::Colour formgrey = 0x808080;
constexpr int scrollbarthickness = 16;

// A rounded real as a 32-bit pixel or font coordinate (saturating; NaN gives 0).
std::int32_t rnd(double v) { return clamp32(roundhalfeven(v)); }

std::int32_t add32(std::int64_t a) { return clamp32(a); }

draw::Font rulerfont() { return draw::Font{"Sans", 9, false, false}; }

// The view's zoom as a divisor: never 0.
double safezoom() { return zoom > 0 && std::isfinite(zoom) ? zoom : 1.0; }

}  // namespace

// ---- Coordinates ------------------------------------------------------------------------------

std::int32_t screenx(std::int32_t x) {
  return add32(std::int64_t(vieworiginx) + viewx + roundhalfeven(double(x) * zoom));
}

std::int32_t screeny(std::int32_t y) {
  return add32(std::int64_t(vieworiginy) - viewy - roundhalfeven(double(y) * zoom));
}

double exactfontx(std::int32_t px) { return double(std::int64_t(px) - vieworiginx - viewx) / zoom; }

double exactfonty(std::int32_t py) { return double(std::int64_t(vieworiginy) - viewy - py) / zoom; }

std::int32_t fontx(std::int32_t px) { return rnd(exactfontx(px)); }

std::int32_t fonty(std::int32_t py) { return rnd(exactfonty(py)); }

ui::Rect screenrect(const Trect &r) {
  return ui::Rect{screenx(r.xmin), screeny(r.ymax), screenx(r.xmax), screeny(r.ymin)};
}

namespace {

// v snapped to the grid, then kept within [lo, hi] when that range is sound.
std::int16_t snapto(std::int16_t v, std::int32_t lo, std::int32_t hi) {
  if (!snaptogrid || gridspacing <= 0) return v;
  std::int16_t r = cut16(roundhalfeven(double(v) / gridspacing) * gridspacing);
  if (lo > hi) return r;
  return cut16(std::clamp<std::int32_t>(r, lo, hi));
}

}  // namespace

std::int16_t snapx(std::int16_t v) { return snapto(v, fontx(0), fontx(viewsize.width)); }

std::int16_t snapy(std::int16_t v) { return snapto(v, fonty(viewsize.height), fonty(0)); }

std::int32_t stripx(std::int32_t x) {
  return add32(std::int64_t(stripview.originx) + roundhalfeven(double(x) * stripview.scale));
}

std::int32_t stripy(std::int32_t y) {
  return add32(std::int64_t(stripview.originy) - roundhalfeven(double(y) * stripview.scale));
}

std::int32_t kernstripx(std::int32_t x) {
  return add32(std::int64_t(stripview.originx) +
               roundhalfeven(double(std::int64_t(x) + pairoffset) * stripview.scale));
}

std::int32_t kernstripy(std::int32_t y) { return stripy(y); }

std::int32_t kernglyphx(std::int32_t x) {
  std::int64_t units = std::int64_t(x) + outline.advancex - outline.originx + kernglyphs.value;
  return add32(std::int64_t(vieworiginx) + viewx + roundhalfeven(double(units) * zoom));
}

std::int32_t kernglyphy(std::int32_t y) { return screeny(y); }

std::uint16_t realtof2dot14(double d) {
  if (!std::isfinite(d)) return 0;
  // The integer part only matters in its low two bits; keep it in range before converting.
  double ip = d >= 0 ? std::trunc(d) : std::trunc(d - 1) + 4;
  std::int64_t i = std::int64_t(std::fmod(ip, 65536.0));
  double f = std::fmod(std::fabs(d), 1.0);
  if (d < 0) f = 1 - f;
  std::int64_t sum = i * 16384 + roundhalfeven(f * 16384);
  return std::uint16_t(std::uint64_t(sum) & 0xFFFF);
}

// ---- Layout, zoom and scrolling ---------------------------------------------------------------

void getpanelsize() {
  if (glyphview.panel) {
    viewsize.width = glyphview.panel->width();
    viewsize.height = glyphview.panel->height();
  }
  vieworiginx = 0;
  vieworiginy = viewsize.height;
  viewx = rnd(viewsize.height / 2.0);
  viewy = rnd(viewsize.height / 2.0);
}

void createpanel() {
  rulersize = showrulers ? 20 : 0;
  if (ui::Form *f = glyphview.form; f && glyphview.panel) {
    int fw = f->clientwidth(), fh = f->clientheight();
    int sbw = glyphview.scrollv->width(), sbh = glyphview.scrollh->height();
    if (rulersize > 0) {
      glyphview.rulerx->setbounds(rulersize, 0, fw, rulersize);
      glyphview.rulery->setbounds(0, rulersize, rulersize, fh);
    } else {
      glyphview.rulery->setbounds(0, 0, glyphview.rulery->width(), 2);
      glyphview.rulerx->setbounds(0, 0, 2, glyphview.rulerx->height());
    }
    ui::ViewBox *p = glyphview.panel;
    p->setbounds(rulersize, rulersize, fw - sbw - rulersize, fh - sbh - rulersize);
    glyphview.scrollh->setbounds(rulersize, p->height() + rulersize, p->width() - rulersize, sbh);
    glyphview.scrollv->setbounds(p->width() + rulersize, rulersize, sbw, p->height() - rulersize);
    viewsize.width = p->width();
    viewsize.height = p->height();
  }
  freeviewbitmap();
  adjustrulers();
  doscrolls(true);
  invalidateview();
}

namespace {

void zoomstep(bool in) {
  std::int32_t cy = fonty(rnd(viewsize.height / 2.0));
  std::int32_t cx = fontx(rnd(viewsize.width / 2.0));
  zoom = in ? zoom * 1.25 : zoom / 1.25;
  viewx = add32(std::int64_t(viewx) - (std::int64_t(screenx(cx)) - rnd(viewsize.width / 2.0)));
  viewy = add32(std::int64_t(viewy) + (std::int64_t(screeny(cy)) - rnd(viewsize.height / 2.0)));
  bgzoomhook();
  adjustrulers();
  doscrolls(false);
  invalidateview();
}

void mirrorbar(ui::ViewScrollBar *bar, const Tscrollbar &s) {
  if (!bar) return;
  bar->setrange(s.min, s.max);
  bar->setpagesize(s.pagesize);
  bar->setsmallchange(s.smallchange);
  bar->setlargechange(s.largechange);
  bar->setposition(s.position);
}

}  // namespace

void PanelMagnify() {
  if (fontopen && zoom < 4.0) zoomstep(true);
}

void PanelReduce() {
  if (fontopen && zoom > 1.0 / 24) zoomstep(false);
}

void doscrolls(bool keep) {
  // The zoom is made sound before anything divides by it.
  if (!(zoom > 0) || !std::isfinite(zoom)) zoom = 1;
  std::int32_t w = viewsize.width, h = viewsize.height;
  std::int32_t step = std::clamp(rnd(w / 16.0 / zoom), 0, 65535);
  // Page sizes in 32 bits: at the smallest zoom a wide view spans more than 16 bits.
  std::int32_t pw = std::clamp(rnd(w / zoom), 0, 65535);
  std::int32_t ph = std::clamp(rnd(h / zoom), 0, 65535);
  for (Tscrollbar *s : {&scrollbarh, &scrollbarv}) {
    s->min = 0;
    s->smallchange = step;
    s->largechange = step;
  }
  scrollbarh.max = 65535 - pw;
  scrollbarv.max = 65535 - ph;
  scrollbarh.pagesize = pw;
  scrollbarv.pagesize = ph;

  std::int64_t v = std::int64_t(rnd((double(viewy) - h) / zoom)) + 32768;
  bool vclamped = v < scrollbarv.min || v > scrollbarv.max;
  vscrollpos = std::int32_t(std::clamp<std::int64_t>(v, scrollbarv.min, scrollbarv.max));
  if (vclamped || keep) viewy = add32(std::int64_t(h) - rnd((32768.0 - vscrollpos) * zoom));

  std::int64_t hp = 32768 - std::int64_t(rnd(viewx / zoom));
  bool hclamped = hp < scrollbarh.min || hp > scrollbarh.max;
  hscrollpos = std::int32_t(std::clamp<std::int64_t>(hp, scrollbarh.min, scrollbarh.max));
  if (hclamped || keep || vclamped) viewx = rnd((32768.0 - hscrollpos) * zoom);

  scrollbarv.position = vscrollpos;
  scrollbarh.position = hscrollpos;
  mirrorbar(glyphview.scrollh, scrollbarh);
  mirrorbar(glyphview.scrollv, scrollbarv);
  // A bar set by the program raises no change event here, so the rulers that event adjusts
  // follow the new pan now (centring, opening a font and panning all end here).
  adjustrulers();
}

void dothumbs() {
  scrollbarh.position = hscrollpos;
  scrollbarv.position = vscrollpos;
  if (glyphview.scrollh) glyphview.scrollh->setposition(hscrollpos);
  if (glyphview.scrollv) glyphview.scrollv->setposition(vscrollpos);
  viewy = add32(std::int64_t(viewsize.height) - rnd((32768.0 - vscrollpos) * zoom));
  viewx = rnd((32768.0 - hscrollpos) * zoom);
  invalidateview();
}

// ---- Rulers -----------------------------------------------------------------------------------

void rulerstep() {
  std::uint16_t u = std::uint16_t(std::uint64_t(roundhalfeven(rulerlabelwidth / safezoom())) & 0xFFFF);
  rulertick = u < 10 ? 10 : u < 100 ? 100 : u < 1000 ? 1000 : 10000;
}

void adjustrulers() {
  if (rulersize <= 0) return;
  // Without a font the rulers are only cleared: they show nothing while no font is open.
  if (fontopen) rulerstep();
  rulerxbitmap.setsize(0, 0);
  rulerybitmap.setsize(0, 0);
  rulerxrepaint = true;
  ruleryrepaint = true;
  if (glyphview.rulerx) glyphview.rulerx->invalidate();
  if (glyphview.rulery) glyphview.rulery->invalidate();
}

namespace {

// The first and last labelled values of a ruler: from - 2 to to + 2 ticks, in 16 bits; a range
// that wrapped around 16 bits is cut at the end the pan points away from.
void rulerrange(std::int32_t from, std::int32_t to, std::int32_t pan, std::int32_t &first,
                std::int32_t &last) {
  std::int32_t t = rulertick;
  first = cut16((std::int64_t(from) / t - 2) * t);
  last = cut16((std::int64_t(to) / t + 2) * t);
  if (last < first) {
    if (pan > 0)
      first = (-32276 / t) * t;
    else
      last = (32276 / t) * t;
  }
}

// The label width is known only once a ruler is drawn; the tick step computed before it used
// the starting guess, which crowds the labels of the very first rulers, so it is taken again.
void measurelabels(draw::Canvas &c) {
  if (rulerlabelwidth == 10) {
    rulerlabelwidth = std::uint16_t(std::clamp(c.textwidth("-32768", rulerfont()), 0, 65535));
    rulerstep();
  }
}

}  // namespace

void drawrulerx(draw::Bitmap &bitmap) {
  if (bitmap.empty()) return;
  draw::Canvas c(bitmap);
  int w = bitmap.width(), bottom = bitmap.height() - 1;
  measurelabels(c);
  c.line(0, 0, w, 0, rulerline, true);
  c.line(0, 0, 0, bottom, rulerline, true);
  c.line(0, bottom, w, bottom, rulerline, true);
  std::int32_t first, last;
  rulerrange(fontx(0), fontx(viewsize.width), viewx, first, last);
  draw::Font f = rulerfont();
  for (std::int32_t v = first; v < last; v += rulertick) {
    std::int32_t sx = screenx(v);
    c.line(sx, 1, sx, bottom, rulerline, true);
    c.textout(sx + 2, 2, std::to_string(v), f, rulerline);
    for (int k = 1; k <= 9; ++k) {
      std::int32_t tx = screenx(rnd(v + k * rulertick / 10.0));
      int len = k == 5 ? 6 : 3;
      c.line(tx, bottom, tx, bottom - len, rulerline, true);
    }
  }
}

void drawrulery(draw::Bitmap &bitmap) {
  if (bitmap.empty()) return;
  draw::Canvas c(bitmap);
  int h = bitmap.height(), right = bitmap.width() - 1;
  measurelabels(c);
  c.line(right, 0, right, h, rulerline, true);
  c.line(0, 0, right, 0, rulerline, true);
  std::int32_t first, last;
  rulerrange(fonty(viewsize.height), fonty(0), viewy, first, last);
  draw::Font f = rulerfont();
  for (std::int32_t v = first; v < last; v += rulertick) {
    std::int32_t sy = screeny(v);
    c.line(0, sy, right, sy, rulerline, true);
    c.textout(0, sy, std::to_string(v), f, rulerline, true);
    for (int k = 1; k <= 9; ++k) {
      std::int32_t ty = screeny(rnd(v + k * rulertick / 10.0));
      int len = k == 5 ? 6 : 3;
      c.line(right, ty, right - len, ty, rulerline, true);
    }
  }
}

namespace {

void rulerpaint(ui::Canvas &canvas, ui::PaintBox *box, draw::Bitmap &bitmap, bool &flag,
                void (*drawer)(draw::Bitmap &)) {
  flag = false;
  if (!box) return;
  if (!fontopen || rulersize <= 0) {
    // No ruler: the form's grey shows where it stands.
    canvas.fillrect(ui::Rect{0, 0, box->width(), box->height()}, formgrey);
    return;
  }
  if (bitmap.empty()) {
    bitmap.setsize(box->width(), box->height());
    bitmap.fill(rulerbackground);
    drawer(bitmap);
  }
  canvas.draw(0, 0, bitmap);
}

}  // namespace

void RulerXPaint(ui::Canvas &canvas) {
  rulerpaint(canvas, glyphview.rulerx, rulerxbitmap, rulerxrepaint, drawrulerx);
}

void RulerYPaint(ui::Canvas &canvas) {
  rulerpaint(canvas, glyphview.rulery, rulerybitmap, ruleryrepaint, drawrulery);
}

// ---- Repainting -------------------------------------------------------------------------------

ui::Rect pendingpaintrect(const ui::Rect &r) {
  ui::Rect g{r.left - rulersize - 2, r.top - rulersize - 2, r.right + rulersize,
             r.bottom + rulersize};
  g.left = std::max(g.left, 0);
  g.top = std::max(g.top, 0);
  g.right = std::min(g.right, viewsize.width);
  g.bottom = std::min(g.bottom, viewsize.height);
  return g;
}

void InvalidateRect(const ui::Rect &rect) {
  ui::Rect r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
             std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
  // A zero-height rectangle asks for the whole view, whatever is pending.
  if (r.height() == 0) {
    invalidateview();
    return;
  }
  if (pendingrepaint)
    r = ui::Rect{std::min(r.left, pendingrect.left), std::min(r.top, pendingrect.top),
                 std::max(r.right, pendingrect.right), std::max(r.bottom, pendingrect.bottom)};
  if (r.width() == 0) return;
  pendingrect = r;
  pendingrepaint = true;
  if (glyphview.panel) {
    ui::Rect g = pendingpaintrect(r);
    if (g.empty()) {
      // Nothing of it is in sight: no paint will come to take it.
      pendingrepaint = false;
      return;
    }
    glyphview.panel->repaintnow(&g);
  }
}

void invalidateview() {
  // The whole view will be painted: a pending partial repaint is part of it.
  pendingrepaint = false;
  if (glyphview.panel) glyphview.panel->invalidatelater(nullptr);
}

void repaintview() {
  pendingrepaint = false;
  if (glyphview.panel) glyphview.panel->repaintnow(nullptr);
}

// ---- Event handlers ---------------------------------------------------------------------------

void ScrollBarHChange() {
  if (glyphview.scrollh) hscrollpos = glyphview.scrollh->position();
  dothumbs();
  adjustrulers();
}

void ScrollBarVChange() {
  if (glyphview.scrollv) vscrollpos = glyphview.scrollv->position();
  dothumbs();
  adjustrulers();
}

void handlekeypress(char key) {
  if (key == '+')
    PanelMagnify();
  else if (key == '-')
    PanelReduce();
}

void MouseWheelUp() { PanelMagnify(); }

void MouseWheelDown() { PanelReduce(); }

void PanelResize() { createpanel(); }

namespace {

// The drawing area of the view: it forgets the controls when the form deletes them (the
// drawing area is made first, so it goes last).
class Viewpanel : public ui::ViewBox {
 public:
  explicit Viewpanel(ui::Control *parent) : ui::ViewBox(parent) {}
  ~Viewpanel() override {
    if (glyphview.panel == this) glyphview = Tglyphview{};
  }
};

// The view's own keys. The numeric keypad's + and - belong to the main window, which sees
// every key first; only the main keyboard's characters zoom here.
void viewkey(int &key, ui::Shiftstate s) {
  if (key == ui::VK_OEM_PLUS && (s & ui::ssShift))
    handlekeypress('+');
  else if (key == ui::VK_OEM_MINUS && !(s & ui::ssShift))
    handlekeypress('-');
}

}  // namespace

void attachglyphview(ui::Form &form) {
  glyphview = Tglyphview{};
  glyphview.form = &form;
  form.setcolour(formgrey);
  rulerxbitmap.setsize(0, 0);
  rulerybitmap.setsize(0, 0);

  auto *panel = new Viewpanel(&form);
  panel->name = "hPanel";
  panel->ondraw = [](ui::Object &, ui::Canvas &canvas) { hPanelPaint(&canvas); };
  panel->onmousewheel = [](ui::Object &, ui::Shiftstate, int delta, int, int, bool &handled) {
    if (delta > 0)
      MouseWheelUp();
    else if (delta < 0)
      MouseWheelDown();
    handled = true;
  };
  panel->onkeydown = [](ui::Object &, int &key, ui::Shiftstate s) { viewkey(key, s); };

  auto *sbh = new ui::ViewScrollBar(&form, true);
  sbh->name = "ScrollBarH";
  sbh->setheight(scrollbarthickness);
  sbh->onchange = [](ui::Object &) { ScrollBarHChange(); };
  sbh->onkeydown = [](ui::Object &, int &key, ui::Shiftstate s) { viewkey(key, s); };
  auto *sbv = new ui::ViewScrollBar(&form, false);
  sbv->name = "ScrollBarV";
  sbv->setwidth(scrollbarthickness);
  sbv->onchange = [](ui::Object &) { ScrollBarVChange(); };
  sbv->onkeydown = [](ui::Object &, int &key, ui::Shiftstate s) { viewkey(key, s); };

  auto *rx = new ui::PaintBox(&form);
  rx->name = "prulerx";
  rx->onpaint = [](ui::Object &, ui::Canvas &canvas) { RulerXPaint(canvas); };
  auto *ry = new ui::PaintBox(&form);
  ry->name = "prulery";
  ry->onpaint = [](ui::Object &, ui::Canvas &canvas) { RulerYPaint(canvas); };

  glyphview.panel = panel;
  glyphview.scrollh = sbh;
  glyphview.scrollv = sbv;
  glyphview.rulerx = rx;
  glyphview.rulery = ry;
  form.onresize = [](ui::Object &) { PanelResize(); };
  createpanel();
}

void freeglyphview() { freeviewbitmap(); }

void resetviewstate() {
  zoom = 0.2;
  vieworiginx = vieworiginy = 0;
  viewx = viewy = 0;
  viewsize = Tviewsize{0, 0};
  hscrollpos = vscrollpos = 0;
  rulersize = 0;
  rulerlabelwidth = 10;
  rulertick = 100;
  snaptogrid = 0;
  stripview = Tstripview{0, 0, 1.0};
  pairoffset = 0;
  scrollbarh = scrollbarv = Tscrollbar{0, 65535, 0, 0, 1, 1};
  pendingrepaint = false;
  pendingrect = ui::Rect{};
  glyphview = Tglyphview{};
  rulerxbitmap.setsize(0, 0);
  rulerybitmap.setsize(0, 0);
  rulerxrepaint = ruleryrepaint = false;
}
