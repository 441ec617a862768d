/*
 * Sizes, places and scales the one background picture record tbmp for the glyph view.
 * fitbackground turns the font height and position into a screen size and offset at a zoom, then
 * hands over to showbackground, which throws the scaled copy away and makes it again. The copy is
 * made whole when it fits maxscaledpixels; otherwise backgroundinview makes only the part in view
 * plus a margin, and makes it again only once the view leaves that part. The zoom hook and the end
 * of reposition mode act only on a picture that is loaded and shown.
 */
#include "editor/background.h"

#include <algorithm>
#include <cmath>

#include "editor/host.h"
#include "editor/toolstate.h"
#include "editor/view.h"
#include "model/numbers.h"
#include "platform/draw/canvas.h"

Tbackground tbmp;

namespace {

// Pixels of scaled picture made around the part in view, so a short scroll needs no new part.
constexpr int partmargin = 256;

// Rounds halves to even and cuts to 0..maxbackgroundside, so a negative product gives 0 and an
// overlong one the cap: a height of 1000 at zoom 0.25 gives 250.
std::int32_t side(double v) {
  return std::int32_t(std::clamp<std::int64_t>(roundhalfeven(v), 0, maxbackgroundside));
}

// The product is taken in 64 bits, since two sides near 1 << 22 would overflow 32; 2048 x 2048 is
// exactly the limit and fits.
bool wholefits(const Tbackground &rec) {
  return std::int64_t(rec.screenwidth) * rec.screenheight <= maxscaledpixels;
}

// Nearest pixels: the picture has two tones, and a zoom step onto a large picture stays a
// matter of milliseconds (the spline filter takes about seventy times as long).
void makescaled(Tbackground &rec, const ui::Rect &part) {
  // The part is given in pixels of the whole scaled picture; scaledpart keeps it so that
  // backgroundinview can tell whether the copy still covers the view.
  rec.scaled = std::make_unique<draw::Bitmap>(draw::resamplepart(
      *rec.source, rec.screenwidth, rec.screenheight, part, draw::Resample::simplestretch));
  rec.scaledpart = part;
}

bool contains(const ui::Rect &outer, const ui::Rect &inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

ui::Rect backgroundrect(const Tbackground &rec) {
  std::int32_t l = screenx(rec.x), t = screeny(rec.y);
  // The right and bottom edges are summed in 64 bits and cut to 32, as a position plus a side of
  // up to 1 << 22 may pass the 32-bit range.
  return ui::Rect{l, t, clamp32(std::int64_t(l) + rec.screenwidth),
                  clamp32(std::int64_t(t) + rec.screenheight)};
}

bool fitbackground(std::int32_t fonty0, std::int32_t fontx0, Tbackground &rec, double zoom) {
  // A zoom that is zero, negative, NaN or infinite counts as 1.
  if (!(zoom > 0) || !std::isfinite(zoom)) zoom = 1;
  rec.screenheight = side(rec.height * zoom);
  // The width follows the rounded screen height in the source's proportion: height 1000 at zoom
  // 0.5 with a 400 x 300 source gives 500 high and 500 / 300 * 400 = 666.7, so 667 wide; a source
  // height of 0 gives width 0.
  rec.screenwidth = rec.sourceheight > 0 ? side(double(rec.screenheight) / rec.sourceheight *
                                                rec.sourcewidth)
                                         : 0;
  rec.screenx = clamp32(roundhalfeven(zoom * (double(rec.x) - fontx0)));
  // Negated: a font y above fonty0 gives a smaller screen y.
  rec.screeny = clamp32(-roundhalfeven(zoom * (double(rec.y) - fonty0)));
  showbackground(rec);
  return true;
}

void showbackground(Tbackground &rec) {
  // Cleared first, so a picture with no source or an empty screen size keeps no stale copy.
  rec.scaled.reset();
  rec.scaledpart = ui::Rect{};
  if (!rec.source || rec.screenwidth <= 0 || rec.screenheight <= 0) return;
  if (wholefits(rec)) {
    makescaled(rec, ui::Rect{0, 0, rec.screenwidth, rec.screenheight});
    return;
  }
  backgroundinview(rec, viewsize.width, viewsize.height);
}

bool backgroundinview(Tbackground &rec, int width, int height) {
  if (!rec.source || rec.screenwidth <= 0 || rec.screenheight <= 0) return false;
  const ui::Rect r = backgroundrect(rec);
  // The part in view, in pixels of the whole scaled picture.
  auto within = [](std::int64_t v, std::int32_t limit) {
    return std::int32_t(std::clamp<std::int64_t>(v, 0, limit));
  };
  // The view rectangle in scaled-picture pixels, cut to the picture: with the picture's left edge
  // at -300, a view 800 wide and a screen width of 5000, columns 300..1100 are needed.
  const ui::Rect need{within(-std::int64_t(r.left), rec.screenwidth),
                      within(-std::int64_t(r.top), rec.screenheight),
                      within(std::int64_t(width) - r.left, rec.screenwidth),
                      within(std::int64_t(height) - r.top, rec.screenheight)};
  // The picture lies wholly outside the view.
  if (need.right <= need.left || need.bottom <= need.top) return false;
  if (rec.scaled && contains(rec.scaledpart, need)) return true;
  if (wholefits(rec)) {
    makescaled(rec, ui::Rect{0, 0, rec.screenwidth, rec.screenheight});
    return true;
  }
  // partmargin is added on every side and the result is cut to the picture, so columns 300..1100
  // become 44..1356.
  makescaled(rec, ui::Rect{within(std::int64_t(need.left) - partmargin, rec.screenwidth),
                           within(std::int64_t(need.top) - partmargin, rec.screenheight),
                           within(std::int64_t(need.right) + partmargin, rec.screenwidth),
                           within(std::int64_t(need.bottom) + partmargin, rec.screenheight)});
  return true;
}

void dropbackground(Tbackground &rec) {
  rec.scaled.reset();
  rec.source.reset();
  rec.scaledpart = ui::Rect{};
  rec.loaded = false;
  rec.shown = false;
  rec.reposition = false;
  // Clears the frame drag, so that no drag goes on with a picture that has been dropped.
  framedrag.mode = 0;
  if (rec.height == 0) rec.height = 1000;
  rec.filename.clear();
}

void bgzoomhook() {
  // The view's top-left pixel shows the font position (fontx(0), fonty(0)), which is the origin
  // fitbackground expects.
  if (tbmp.shown && tbmp.loaded) fitbackground(fonty(0), fontx(0), tbmp, zoom);
}

void endthresholdmode() {
  if (!(tbmp.shown && tbmp.loaded)) return;
  tbmp.reposition = false;
  editorhost().updateglyphmenus();
  editorhost().showreadout(0, 0, false);
  invalidateview();
}

void resetbackgroundstate() {
  tbmp.scaled.reset();
  tbmp.source.reset();
  tbmp = Tbackground{};
}
