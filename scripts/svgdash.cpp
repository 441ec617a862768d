#include "scripts/svgdash.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using P = Tsvgpoint;

// The length of a cubic from its control points, a close guess for a piece that bends little:
// halfway between its chord and its control polygon.
double guessedlength(const P q[4]) {
  const P c = q[3] - q[0], a = q[1] - q[0], b = q[2] - q[1], d = q[3] - q[2];
  return 0.5 * (std::hypot(c.x, c.y) + std::hypot(a.x, a.y) + std::hypot(b.x, b.y) +
                std::hypot(d.x, d.y));
}

// Lengths along one segment: how long it is, and the parameter at which it has run a given
// length, both within a tolerance (in the segment's units). A curve is halved until each piece's
// guessed length agrees with its halves' within its share of the tolerance (the shares of the
// pieces add up to no more than the whole), so the error does not grow with the curve.
class Arclength {
 public:
  Arclength(P p0, const Tsvgsegment &s, double tolerance) : p0_(p0), s_(s) {
    if (!s.curve) {
      const P d = s.end - p0;
      ends_ = {{0, 0}, {1, std::hypot(d.x, d.y)}};
      return;
    }
    const P q[4] = {p0, s.c1, s.c2, s.end};
    // A tolerance below a billionth of the curve's reach would only halve it for nothing.
    tolerance = std::max(tolerance, 1e-9 * guessedlength(q));
    ends_ = {{0, 0}};
    measure(q, 0, 1, tolerance, 0);
  }

  double length() const { return ends_.back().second; }

  // The parameter at which the segment has run the length d.
  double param(double d) const {
    if (d <= 0) return 0;
    if (d >= length()) return 1;
    const auto at = std::lower_bound(ends_.begin() + 1, ends_.end(), d,
                                     [](const auto &e, double v) { return e.second < v; });
    const auto [t0, l0] = *(at - 1);
    const auto [t1, l1] = *at;
    if (!s_.curve || !(l1 > l0)) return t0 + (t1 - t0) * (l1 > l0 ? (d - l0) / (l1 - l0) : 0);
    // Within a piece measured well enough each part of it is too: halve the share of the
    // piece until its part from the piece's start has the length wanted.
    const Tsvgsegment piece = segmentpart(p0_, s_, t0, t1);
    const P q[4] = {segmentpoint(p0_, s_, t0), piece.c1, piece.c2, piece.end};
    P before[4], after[4];
    double lo = 0, hi = 1;
    for (int k = 0; k < 40; ++k) {
      const double mid = 0.5 * (lo + hi);
      splitcubic(q, mid, before, after);
      (l0 + guessedlength(before) < d ? lo : hi) = mid;
    }
    return t0 + (t1 - t0) * 0.5 * (lo + hi);
  }

 private:
  void measure(const P q[4], double t0, double t1, double tolerance, int depth) {
    P l[4], r[4];
    splitcubic(q, 0.5, l, r);
    const double whole = guessedlength(q), halves = guessedlength(l) + guessedlength(r);
    if (std::fabs(whole - halves) <= tolerance || depth >= 24) {
      const double tm = 0.5 * (t0 + t1), at = ends_.back().second;
      ends_.push_back({tm, at + guessedlength(l)});
      ends_.push_back({t1, at + halves});
      return;
    }
    measure(l, t0, 0.5 * (t0 + t1), tolerance / 2, depth + 1);
    measure(r, 0.5 * (t0 + t1), t1, tolerance / 2, depth + 1);
  }

  P p0_;
  Tsvgsegment s_;
  // Where pieces end: the parameter, and the length run there.
  std::vector<std::pair<double, double>> ends_;
};

bool iszeroway(P d) { return d.x == 0 && d.y == 0; }

}  // namespace

bool dashedpath(const std::vector<Tsvgcontour> &subpaths, const std::vector<double> &pattern,
                double offset, double tolerance, std::size_t maxdashes, Tsvgcornerend corners,
                std::vector<Tsvgcontour> &out) {
  double total = 0;
  for (double d : pattern) total += d;
  // Lengths this near count as equal: a dash ending this near a corner ends on it.
  const double exact = 1e-9 * total;
  for (const Tsvgcontour &sp : subpaths) {
    const std::size_t n = sp.segments.size();
    std::vector<P> starts(n);
    for (std::size_t k = 0; k < n; ++k) starts[k] = k ? sp.segments[k - 1].end : sp.start;
    // The way the path runs into the end of segment k, and out of its start (zero: nowhere).
    auto arriving = [&](std::size_t k) {
      P d;
      return arrivingdirection(starts[k], sp.segments[k], 0, d) ? d : P{};
    };
    auto leaving = [&](std::size_t k) {
      P d;
      return leavingdirection(starts[k], sp.segments[k], 0, d) ? d : P{};
    };
    std::size_t i = 0;
    double pos = std::fmod(offset, total);
    if (pos < 0) pos += total;
    // The entry the offset lands in; one it lands on the start of is drawn, even a dash of no
    // length.
    while (pos > 0 && pos >= pattern[i]) {
      pos -= pattern[i];
      i = (i + 1) % pattern.size();
    }
    double left = pattern[i] - pos;  // of the pattern entry i
    // A closed subpath whose first dash starts at its start: that dash goes on from its last
    // one, if that runs to the end, round the corner there.
    const bool onatstart = i % 2 == 0;
    const std::size_t firstdash = out.size();
    Tsvgcontour piece;
    bool started = false;
    bool endsatend = false;  // the dash in hand ends exactly where the closed subpath does
    // Ends the dash in hand; false when it is one too many.
    auto finish = [&]() {
      if (started && !piece.segments.empty()) out.push_back(std::move(piece));
      piece = Tsvgcontour();
      started = false;
      return out.size() <= maxdashes;
    };
    // The tolerance shared among the segments by their reach.
    std::vector<double> reach;
    double whole = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const Tsvgsegment &s = sp.segments[k];
      const P q[4] = {starts[k], s.curve ? s.c1 : starts[k], s.curve ? s.c2 : s.end, s.end};
      reach.push_back(guessedlength(q));
      whole += reach.back();
    }
    for (std::size_t k = 0; k < n; ++k) {
      const Tsvgsegment &s = sp.segments[k];
      const P p0 = starts[k];
      const Arclength along(p0, s, whole > 0 ? tolerance * reach[k] / whole : tolerance);
      const double len = along.length();
      double d = 0;
      while (true) {
        const double step = std::min(left, len - d);
        // On: the piece along it (a dash of no length is a dot the caps may paint).
        if (i % 2 == 0 && (step > 0 || pattern[i] == 0)) {
          const double t0 = along.param(d), t1 = along.param(d + step);
          if (!started) {
            piece.start = segmentpoint(p0, s, t0);
            started = true;
            if (d == 0 && k > 0) {
              // Starting on a corner, the dash turns it with the path's join.
              piece.enter = arriving(k - 1);
            } else if (step == 0) {
              // A dot is turned the way the path runs.
              P way;
              if (t0 < 1 ? leavingdirection(piece.start, segmentpart(p0, s, t0, 1), 0, way)
                         : arrivingdirection(p0, s, 0, way))
                piece.enter = piece.leave = way;
            }
          }
          piece.segments.push_back(segmentpart(p0, s, t0, t1));
        }
        d += step;
        left -= step;
        if (len - d <= exact) d = len;
        if (left > exact) break;  // the segment ends inside this entry
        if (i % 2 == 0 && started && d >= len) {
          // A dash ending on a corner: on a closed subpath's last one it stays in hand to meet
          // the first dash; elsewhere it turns the corner where corners are joined.
          if (k + 1 == n && sp.closed) {
            endsatend = true;
          } else {
            if (corners == Tsvgcornerend::joined && k + 1 < n && iszeroway(piece.leave))
              piece.leave = leaving(k + 1);
            if (!finish()) return false;
          }
        } else if (i % 2 == 0 && !finish()) {
          return false;
        }
        i = (i + 1) % pattern.size();
        left = pattern[i];
        if (d >= len && left > 0) break;
      }
    }
    // The pattern turning on exactly where the subpath ends.
    const bool onatend = whole > 0 && i % 2 == 0 && !started;
    if (whole == 0) {
      // A subpath without length is a point the caps may paint, where the pattern is on.
      if (onatstart && out.size() == firstdash) out.push_back(sp);
      piece = Tsvgcontour();
      started = false;
    } else if (sp.closed && onatstart && started) {
      if (out.size() == firstdash) {
        out.push_back(sp);  // one dash all round: the subpath as it is, closed
      } else {
        Tsvgcontour &first = out[firstdash];
        piece.segments.insert(piece.segments.end(), first.segments.begin(), first.segments.end());
        piece.leave = first.leave;
        first = std::move(piece);
      }
      piece = Tsvgcontour();
      started = false;
    } else if (sp.closed && onatstart && onatend && out.size() > firstdash) {
      // The first dash starts where the last gap ends: it turns the corner from the last segment.
      out[firstdash].enter = arriving(n - 1);
    } else if (onatend) {
      // A dash that starts where the subpath ends has no length: a dot the caps may paint.
      const P end = sp.segments.back().end, way = arriving(n - 1);
      out.push_back(Tsvgcontour{end, {Tsvgsegment{false, end, end, end}}, false, way, way});
    } else if (endsatend && started && corners == Tsvgcornerend::joined && iszeroway(piece.leave)) {
      // The last dash ends on the closing corner and goes round it.
      piece.leave = leaving(0);
    }
    if (!finish()) return false;
  }
  return true;
}
