/*
 * Wraps the tracing library in three steps. Params owns a copy of the library's parameter record,
 * seeded from its defaults. trace checks the caller's bitmap, lends its words to the library in
 * place, and copies the library's path list into a Result before the library's state is freed.
 * kitversion gives the library's version text, or an empty string when the library gives none.
 */
#include "platform/trace/tracekit.h"

#include <potracelib.h>

#include <cstdint>
#include <type_traits>

namespace tracekit {

static_assert(std::is_same_v<Word, potrace_word>,
              "the bitmap must be packed in the library's word");
// trace copies the library's tags into Segment::tag unchanged, so the numbers must agree.
static_assert(tagcurve == POTRACE_CURVETO && tagcorner == POTRACE_CORNER);

namespace {

struct Statefree {
  void operator()(potrace_state_t *s) const { potrace_state_free(s); }
};

}  // namespace

// The defaults are copied into this object's own record and the library's copy freed at once; a
// null default is treated as failed allocation.
Params::Params() : p_(std::make_unique<potrace_param_s>()) {
  potrace_param_t *d = potrace_param_default();
  if (!d) throw std::bad_alloc();
  *p_ = *d;
  potrace_param_free(d);
}

Params::~Params() = default;

Params::Params(const Params &o) : p_(std::make_unique<potrace_param_s>(*o.p_)) {}

Params &Params::operator=(const Params &o) {
  *p_ = *o.p_;
  return *this;
}

int Params::turdsize() const { return p_->turdsize; }
void Params::setturdsize(int v) { p_->turdsize = v; }
double Params::alphamax() const { return p_->alphamax; }
void Params::setalphamax(double v) { p_->alphamax = v; }

Params getkitdefaults() { return Params(); }

Result trace(const Params &params, const Bitmap &bitmap) {
  Result r;
  // For example, w = 65 with 64-bit words needs dy of at least 2; the size product is taken in 64
  // bits so a large dy * h cannot wrap.
  if (bitmap.w < 1 || bitmap.h < 1 || bitmap.dy < wordsperrow(bitmap.w) ||
      std::uint64_t(bitmap.map.size()) < std::uint64_t(bitmap.dy) * std::uint64_t(bitmap.h))
    return r;
  potrace_bitmap_t bm;
  bm.w = bitmap.w;
  bm.h = bitmap.h;
  bm.dy = bitmap.dy;
  bm.map = const_cast<potrace_word *>(bitmap.map.data());  // the library only reads it
  std::unique_ptr<potrace_state_t, Statefree> state(potrace_trace(&params.record(), &bm));
  if (!state) return r;
  // A stopped trace gives no paths at all, not the part it reached.
  if (state->status != POTRACE_STATUS_OK) {
    r.status = Status::incomplete;
    return r;
  }
  for (const potrace_path_t *p = state->plist; p; p = p->next) {
    Path path;
    path.area = p->area;
    path.outer = p->sign == '+';
    const potrace_curve_t &c = p->curve;
    // A path without segments, or with missing arrays, is still added, with an empty segment list.
    if (c.n > 0 && c.tag && c.c) {
      path.segments.resize(std::size_t(c.n));
      for (int i = 0; i < c.n; ++i) {
        Segment &s = path.segments[std::size_t(i)];
        s.tag = c.tag[i];
        for (int k = 0; k < 3; ++k) s.c[k] = Point{c.c[i][k].x, c.c[i][k].y};
      }
    }
    r.paths.push_back(std::move(path));
  }
  r.status = Status::ok;
  return r;
}

std::string kitversion() {
  const char *v = potrace_version();
  return v ? v : "";
}

}  // namespace tracekit
