/*
 * Turns a picture into glyph contours and holds the tracer's state for the run. A loaded source
 * picture is cropped, and sometimes resampled, into cropped_; thresholded into filtered_;
 * stretched into job.work by preparetrace; packed into job.kitbitmap by makekitbitmap; traced by
 * the kit in runtrace; and converted by pathstooutline into a Tnodes record. The setters drop only
 * the caches their input feeds, so filterimage and preparetrace rebuild just what is missing. Zoom
 * and offset serve the crop view, and setcropfromview maps view pixels back to picture pixels
 * through them. resettracerstate puts every module global back to its start value.
 */
#include "scripts/tracer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>

#include "editor/curves.h"
#include "editor/outlineops.h"
#include "model/messagebox.h"
#include "model/outlinebuild.h"
#include "platform/draw/canvas.h"
#include "platform/draw/picture.h"

std::unique_ptr<Ttracer> tracerinstance;
Ttracerheights tracerheights;
Ttracersettings tracersettings;
double lasttracescale = 1.0;
Tnodes traceresult;

namespace {

// Rounded as the system rounds (halves to even) and kept within a bitmap side.
std::int32_t roundside(double v) {
  // Clamping in 64 bits before the cast keeps a negative or huge product from wrapping: 301 * 1.25
  // = 376.25 gives 376.
  return std::int32_t(std::clamp<std::int64_t>(roundhalfeven(v), 0, draw::maxpictureside));
}

}  // namespace

const char *const picturefilter =
    "Graphic (*.bmp;*.png;*.jpg;*.jpeg;*.gif)|*.bmp;*.png;*.jpg;*.jpeg;*.gif|Bitmaps (*.bmp)|*.bmp|"
    "Portable Network Graphic (*.png)|*.png|Joint Picture Expert Group (*.jpg;*.jpeg)|*.jpg;*.jpeg|"
    "Graphics Interchange Format (*.gif)|*.gif|All files (*.*)|*.*|";

// ---- Two-colour pictures ----

draw::Bitmap thresholdbitmap(const draw::Bitmap &src, int level, int grey, bool invert) {
  draw::Bitmap out(src.width(), src.height());
  if (out.empty()) return out;
  grey = std::clamp(grey, 0, 255);
  // Example: grey 187 gives (187, 185, 187); grey 1 gives (1, 0, 1), its green floored at 0; grey
  // 0 is pure black.
  const draw::Pixel darkpixel =
      grey == 0 ? draw::Pixel{0, 0, 0, 255}
                : draw::Pixel{std::uint8_t(grey), std::uint8_t(std::max(grey - 2, 0)),
                              std::uint8_t(grey), 255};
  const std::uint32_t dark = draw::pixelword(darkpixel);
  const std::uint32_t white = draw::pixelword(draw::Pixel{255, 255, 255, 255});
  for (int y = 0; y < src.height(); ++y) {
    const std::uint32_t *s = src.row(y);
    std::uint32_t *d = out.row(y);
    for (int x = 0; x < src.width(); ++x) {
      // A grey exactly at level counts as dark, and invert flips each choice through the
      // inequality with isdark.
      bool isdark = draw::greyvalue(draw::wordpixel(s[x])) <= level;
      d[x] = isdark != invert ? dark : white;
    }
  }
  out.changed();
  return out;
}

draw::Bitmap thresholdbitmapplain(const draw::Bitmap &src, int level, int grey) {
  return thresholdbitmap(src, level, grey, false);
}

std::unique_ptr<draw::Bitmap> loadtwotoneimage(const std::string &file, int level) {
  std::unique_ptr<draw::Bitmap> picture = draw::loadpicture(file);
  if (!picture) return nullptr;
  // Background templates always use dark grey 187 and are never inverted.
  return std::make_unique<draw::Bitmap>(thresholdbitmap(*picture, level, 187, false));
}

// ---- The kit's curves to contours ----

std::int32_t kitcoord(double v) { return clamp32(roundhalfeven(v + 0.5)); }

void tracesetinhandle(Tnodes &rec, int i, tracekit::Point c) {
  setinhandle(rec, i, TPoint{kitcoord(c.x), kitcoord(c.y)});
}

void tracesetouthandle(Tnodes &rec, int i, tracekit::Point c) {
  setouthandle(rec, i, TPoint{kitcoord(c.x), kitcoord(c.y)});
}

namespace {

int lastslotof(const Tnodes &rec, int c) { return rec.cstart[c] + rec.ccount[c] - 1; }

// Appends a node without handles to contour c (a new contour when c is past the last).
bool appendnode(Tnodes &rec, int c, tracekit::Point p) {
  // The node gets zero handles; a curve's handles are set afterwards by the caller.
  return addpoint(rec, c, kitcoord(p.x), kitcoord(p.y), TPoint{0, 0}, TPoint{0, 0});
}

// Appends a copy of slot i (position, flag, both handles) to contour c.
bool appendcopy(Tnodes &rec, int c, int i) {
  // Slot i is read into locals before addpoint, so the values copied are those it held before the
  // append.
  TPoint p = rec.pt[i], out = rec.pt2[i], in = rec.pt3[i];
  std::uint8_t flag = rec.pflag[i];
  if (!addpoint(rec, c, p.x, p.y, TPoint{0, 0}, TPoint{0, 0})) return false;
  // The new point is the contour's last slot; addpoint got zero handles, so the copied handles and
  // flag are written over them.
  int j = lastslotof(rec, c);
  rec.pt2[j] = out;
  rec.pt3[j] = in;
  rec.pflag[j] = flag;
  return true;
}

// Reverses contour c as a scaled trace is reversed: its first and last points stay nodes.
void reversetraced(Tnodes &rec, int c) {
  // After the reversal, pfnode is ORed into the contour's first and last slots, whatever flags the
  // reversal left there.
  reversecontour(rec, c);
  rec.pflag[rec.cstart[c]] |= pfnode;
  rec.pflag[lastslotof(rec, c)] |= pfnode;
}

}  // namespace

Tconversion pathstooutline(const std::vector<tracekit::Path> &paths, Tnodes &rec,
                           std::int32_t target, std::int32_t workheight, double &scale,
                           std::int32_t xoffset) {
  Tconversion result;
  // state records the worst limit passed: 1 for segments, 2 for points, 3 for contours. A value of
  // 2 or more stops all adding, and the final value becomes the Toverflow.
  int state = 0;
  clearnodes(rec);
  rec.pscurves = true;
  // Contours are numbered from 1, matching the 1..ncontours loops below.
  int contour = 1;
  for (const tracekit::Path &path : paths) {
    if (state >= 2) break;
    // Taking one past the limit lets the test below see a cut path: 12,000 segments give n =
    // 10,001, cut to 10,000 with state 1; exactly 10,000 also sets state 1.
    int n = int(std::min<std::size_t>(path.segments.size(), maxtracesegments + 1));
    if (n == 0) continue;
    if (n >= maxtracesegments) {
      n = maxtracesegments;
      state = std::max(state, 1);
    }
    const int c = contour;
    for (int i = 0; i < n && state < 2; ++i) {
      const tracekit::Segment &s = path.segments[std::size_t(i)];
      bool added;
      // A curve adds its end c[2] as a node, with c[1] as its in-handle and c[0] as the previous
      // point's out-handle. For i == 0 that previous point is the closing one, set after the loop.
      // A corner adds c[1] and c[2] as plain nodes.
      if (s.tag == tracekit::tagcurve) {
        added = appendnode(rec, c, s.c[2]);
        if (added) {
          int last = lastslotof(rec, c);
          tracesetinhandle(rec, last, s.c[1]);
          if (i > 0) tracesetouthandle(rec, last - 1, s.c[0]);
        }
      } else {
        added = appendnode(rec, c, s.c[1]) && appendnode(rec, c, s.c[2]);
      }
      // A failed append, or the total or this contour reaching the point limit, sets state 2,
      // which ends this loop and the outer one.
      if (!added || lastslot(rec) >= maxtracepoints || rec.ccount[c] > maxtracepoints) state = 2;
    }
    if (int(rec.ncontours) < c) break;  // not even a first point fitted
    // Close the contour: a curve at the start runs from the last point to the first.
    const int first = rec.cstart[c];
    // A path that opens with a curve gives its first control to the last point as out-handle and
    // closes with a copy of the first point.
    if (path.segments[0].tag == tracekit::tagcurve) {
      tracesetouthandle(rec, lastslotof(rec, c), path.segments[0].c[0]);
      appendcopy(rec, c, first);
    }
    // After a curve start the copy already sits on the first point, so this adds nothing then.
    if (!samepoint(rec.pt[lastslotof(rec, c)], rec.pt[first])) appendcopy(rec, c, first);
    ++contour;
    // After the 999th contour the next number is 1000, so state becomes 3 and the outer loop
    // breaks at its next test.
    if (contour >= maxtracecontours) state = std::max(state, 3);
  }
  if (state > 0) rec.modified = true;
  result.overflow = Toverflow(state);

  // Bounds are taken before scaling because a scale request of 0 needs the traced height.
  rec.bounds = outlinebounds(rec);
  if (target != workheight) {
    double s = scale;
    // Example: target 700 over a traced height of 350 gives s = 2.0; a flat result keeps 1.0.
    if (s == 0) {
      int height = rec.bounds.top - rec.bounds.bottom;
      s = height != 0 ? double(target) / height : 1.0;
    }
    // A non-finite scale falls back to 1.0, and scale reports the factor actually used.
    if (!std::isfinite(s)) s = 1.0;
    scale = s;
    const Ttrans m{s, 0, 0, s};
    for (int c = 1; c <= int(rec.ncontours); ++c) {
      reversetraced(rec, c);
      transformcontour(rec, rec, c, m, TPoint{0, 0});
    }
    result.scaled = true;
  }
  // Moving by the bounds after scaling puts the lower-left corner at (0, 0): left 12 and bottom -5
  // shift by (-12, +5).
  Tbound b = outlinebounds(rec);
  moveoutline(rec, -b.left, -b.bottom);
  for (int c = 1; c <= int(rec.ncontours); ++c)
    for (int i = rec.cstart[c]; i <= lastslotof(rec, c); ++i)
      rec.pflag[i] |= pfselected | pfctrlselected;
  rec.bounds = outlinebounds(rec);
  // The sum is formed in 64 bits so right + xoffset cannot overflow before cut16.
  rec.advancex = cut16(std::int64_t(rec.bounds.right) + xoffset);
  return result;
}

// ---- The trace job ----

void makekitbitmap(Ttracejob &job) {
  tracekit::Bitmap &bm = job.kitbitmap;
  const int w = job.work.width(), h = job.work.height();
  bm.w = w;
  bm.h = h;
  bm.dy = tracekit::wordsperrow(w);
  // The map is zeroed with dy words per row, so only dark pixels need setting; a negative height
  // gives an empty map.
  bm.map.assign(std::size_t(bm.dy) * std::size_t(std::max(h, 0)), 0);
  constexpr tracekit::Word topbit = tracekit::Word(1) << (tracekit::wordbits - 1);
  for (int y = 0; y < h; ++y) {
    // Kit row y reads bitmap row h - 1 - y: with h = 400, kit row 0 is the bitmap's bottom row
    // 399.
    const std::uint32_t *src = job.work.row(h - 1 - y);
    tracekit::Word *row = bm.map.data() + std::size_t(y) * std::size_t(bm.dy);
    for (int x = 0; x < w; ++x)
      if (draw::wordpixel(src[x]).red < 128)
        row[x / tracekit::wordbits] |= topbit >> (x % tracekit::wordbits);
  }
}

Ttraceoutcome runtrace(Ttracejob &job, Tnodes &result) {
  try {
    makekitbitmap(job);
    tracekit::Result r = tracekit::trace(job.params, job.kitbitmap);
    // The packed copy is released as soon as the kit returns, whatever its status.
    job.kitbitmap = tracekit::Bitmap();
    if (r.status == tracekit::Status::ok) {
      Tconversion conv = pathstooutline(r.paths, result, job.target, job.workheight,
                                        job.scalerequest, job.xoffset);
      // A scaled conversion has already reversed its contours, so only an unscaled final trace is
      // reversed here; either way a final result is reversed once.
      if (job.finaltrace && !conv.scaled)
        for (int c = 1; c <= int(result.ncontours); ++c) reversetraced(result, c);
      return Ttraceoutcome::traced;
    }
  } catch (const std::exception &) {
    job.kitbitmap = tracekit::Bitmap();
  }
  // Both a non-ok status and a thrown exception end here, so the record never keeps contours from
  // a failed trace.
  clearnodes(result);
  showmessagebox("X3", "", mbOK);
  return Ttraceoutcome::failed;
}

// ---- The engine ----

Ttracer::Ttracer() : params(tracekit::getkitdefaults()) {}

Tloadresult Ttracer::settracerimage() {
  // Freeing every cache along with the picture leaves nothing derived from the previous picture.
  freebitmaps();
  cropflag_ = false;
  crop_ = ui::Rect{};
  cropwidth_ = cropheight_ = 0;
  source_ = draw::loadpicture(filename);
  if (!source_) return Tloadresult::failed;
  sourcewidth_ = source_->width();
  sourceheight_ = source_->height();
  return Tloadresult::loaded;
}

Tloadresult Ttracer::loadtracerimage(ui::FileDialog &dlg) {
  dlg.filter = picturefilter;
  dlg.picturepreview = true;
  // The last file's folder is used only when the dialog has no start folder; afterwards the start
  // folder becomes the chosen file's folder.
  if (dlg.initialdir.empty() && !filename.empty())
    dlg.initialdir = std::filesystem::path(filename).parent_path().string();
  if (!dlg.execute() || dlg.filename.empty()) return Tloadresult::cancelled;
  filename = dlg.filename;
  dlg.initialdir = std::filesystem::path(filename).parent_path().string();
  zoom_ = 1.0;
  offsetx_ = offsety_ = 0;
  return settracerimage();
}

void Ttracer::freebitmaps() {
  source_.reset();
  sourcewidth_ = sourceheight_ = 0;
  view_ = draw::Bitmap();
  cropped_ = draw::Bitmap();
  filtered_ = draw::Bitmap();
  job.work = draw::Bitmap();
  job.kitbitmap = tracekit::Bitmap();
}

std::int32_t Ttracer::zoomedwidth() const { return roundside(sourcewidth_ * zoom_); }
std::int32_t Ttracer::zoomedheight() const { return roundside(sourceheight_ * zoom_); }

void Ttracer::rezoom(double oldzoom) {
  // The offset keeps its picture position, within the zoomed size before this step.
  auto keep = [&](std::int32_t offset, std::int32_t side) {
    // The offset goes to picture pixels at the old zoom and back at the new one, rounding each
    // time. Example: offset 100, zoom 1.0 to 1.25 gives 125; for a 600-pixel side the cap is 600 -
    // 400 = 200, so 125 stays.
    std::int64_t o = roundhalfeven(double(roundhalfeven(offset / oldzoom)) * zoom_);
    std::int64_t oldsize = roundside(side * oldzoom);
    o = std::min<std::int64_t>(o, oldsize - tracerviewsize);
    return std::int32_t(std::max<std::int64_t>(o, 0));
  };
  offsetx_ = keep(offsetx_, sourcewidth_);
  offsety_ = keep(offsety_, sourceheight_);
}

double Ttracer::zoomtracerin() {
  if (!source_) return zoom_ = 1.0;
  double old = zoom_;
  // Each step adds a quarter: 1.0, 1.25, 1.5625, 1.953125, 2.44140625. Only the zoom before the
  // step is tested against 2.0.
  if (zoom_ < maxtracerzoom) zoom_ += zoom_ / 4;
  rezoom(old);
  return zoom_;
}

double Ttracer::zoomtracerout() {
  if (!source_) return zoom_ = 1.0;
  std::int32_t longer = std::max(sourcewidth_, sourceheight_);
  // Example: a 1600 x 800 picture gives a limit of 400 / 1600 = 0.25; zooming out from 1.0 goes
  // 0.75, 0.5625, and so on, never below 0.25.
  double limit = longer >= tracerviewsize ? double(tracerviewsize) / longer : 1.0;
  double old = zoom_;
  if (zoom_ > limit) zoom_ = std::max(zoom_ - zoom_ / 4, limit);
  rezoom(old);
  return zoom_;
}

void Ttracer::setviewoffset(std::int32_t x, std::int32_t y) {
  // Half the view may show past the picture's right and bottom edges, never past its left and
  // top; a picture smaller than that stays at 0.
  offsetx_ = std::clamp(x, 0, std::max(0, zoomedwidth() - tracerviewsize / 2));
  offsety_ = std::clamp(y, 0, std::max(0, zoomedheight() - tracerviewsize / 2));
}

void Ttracer::setcropfromview(ui::Rect v) {
  dropcrop();
  if (!source_) return;
  if (v.left > v.right) std::swap(v.left, v.right);
  if (v.top > v.bottom) std::swap(v.top, v.bottom);
  // The corner adds the offset and then divides by the zoom, while the size is converted on its
  // own. Example: zoom 2, offset 100, left 50 gives picture column 75.
  auto topicture = [&](double d) { return roundhalfeven(d / zoom_); };
  std::int64_t left =
      std::clamp<std::int64_t>(topicture(double(v.left) + offsetx_), 0, sourcewidth_);
  std::int64_t top =
      std::clamp<std::int64_t>(topicture(double(v.top) + offsety_), 0, sourceheight_);
  std::int64_t right =
      std::min<std::int64_t>(left + topicture(double(v.right) - v.left), sourcewidth_);
  std::int64_t bottom =
      std::min<std::int64_t>(top + topicture(double(v.bottom) - v.top), sourceheight_);
  // dropcrop ran first, so a rectangle one picture pixel across or less leaves no crop at all.
  if (left + 1 < right && top + 1 < bottom) {
    cropflag_ = true;
    crop_ = ui::Rect{int(left), int(top), int(right), int(bottom)};
  }
}

void Ttracer::dropcrop() {
  cropflag_ = false;
  cropped_ = draw::Bitmap();
  filtered_ = draw::Bitmap();
}

void Ttracer::setthreshold(int level) {
  // Out-of-range levels are clamped rather than rejected: 0 gives 1, and 300 gives 254.
  threshold_ = std::uint8_t(std::clamp(level, 1, 254));
  dropfiltered();
}

void Ttracer::setinvert(bool v) {
  invert_ = v;
  dropfiltered();
}

void Ttracer::setresample(bool v) {
  resample_ = v;
  dropfiltered();
  // Resampling shapes the cropped bitmap too, so both caches are dropped.
  cropped_ = draw::Bitmap();
}

void Ttracer::filterimage() {
  if (!source_) return;
  dropfiltered();
  if (cropped_.empty()) {
    // With no crop set, the whole picture becomes the crop rectangle.
    if (!cropflag_) crop_ = ui::Rect{0, 0, sourcewidth_, sourceheight_};
    cropwidth_ = crop_.width();
    cropheight_ = crop_.height();
    const bool whole = crop_ == ui::Rect{0, 0, sourcewidth_, sourceheight_};
    draw::Bitmap piece;
    if (!whole) {
      piece.setsize(cropwidth_, cropheight_);
      piece.draw(-crop_.left, -crop_.top, *source_);
    }
    if (resample_ || cropheight_ >= resamplefromheight) {
      // A large picture resampled whole is read in place, not copied first.
      std::int32_t w = std::max(1, roundside(double(cropwidth_) / cropheight_ * resampleheight));
      cropped_ = draw::resample(whole ? *source_ : piece, w, resampleheight, draw::Resample::spline);
    } else if (whole) {
      cropped_.setsize(cropwidth_, cropheight_);
      cropped_.draw(0, 0, *source_);
    } else {
      cropped_ = std::move(piece);
    }
  }
  // Grey 0 makes the dark pixels pure black, so makekitbitmap's red test (below 128) sets exactly
  // them.
  filtered_ = thresholdbitmap(cropped_, threshold_, 0, invert_);
}

bool Ttracer::preparetrace(double s) {
  if (!source_) return false;
  if (filtered_.empty()) filterimage();
  if (filtered_.empty()) return false;
  // Each side is clamped to 1..INT32_MAX, so a tiny s still yields a 1-pixel side.
  auto scaled = [](double v) { return std::clamp<std::int64_t>(roundhalfeven(v), 1, INT32_MAX); };
  std::int64_t w = scaled(filtered_.width() * s), h = scaled(filtered_.height() * s);
  // Example: 400 x 300 at s = 6 is 2400 x 1800; the width cap gives h = round(1800 / 2400 * 2000)
  // = 1500 and w = 2000.
  if (w > maxworkside) {
    h = scaled(double(h) / double(w) * maxworkside);
    w = maxworkside;
  }
  if (h > maxworkside) {
    w = scaled(double(w) / double(h) * maxworkside);
    h = maxworkside;
  }
  // The crop height is taken before any resample: a 1500-high crop resampled to 400 and worked at
  // 800 gives 800 / 1500.
  inputscale_ = double(h) / cropheight_;
  job.work = draw::resample(filtered_, int(w), int(h), draw::Resample::simplestretch);
  job.workwidth = std::int32_t(w);
  job.workheight = std::int32_t(h);
  // A target equal to the work height marks a preview, so pathstooutline neither scales nor
  // reverses.
  job.target = job.workheight;
  job.scalerequest = 0;
  job.inputscale = inputscale_;
  job.xoffset = 0;
  job.params = params;
  job.finaltrace = false;
  return true;
}

// ---- Module state ----

Ttracer &newtracer() {
  // The engine is made on first use and reused after that.
  if (!tracerinstance) tracerinstance = std::make_unique<Ttracer>();
  return *tracerinstance;
}

void resettracerstate() {
  // Resetting the engine also frees its picture and every cached bitmap.
  tracerinstance.reset();
  tracerheights = Ttracerheights{};
  tracersettings = Ttracersettings{};
  lasttracescale = 1.0;
  clearnodes(traceresult);
}
