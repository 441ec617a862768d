#include "scripts/svgstroke.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// How the outline is built. Each side of a subpath is offset on its own: the right side runs
// forward, the left side backward, caps join them on open subpaths. Read as a sum of closed
// loops, such an outline is the sum of one loop per piece of the path (its two offsets and the
// cross-sections at its ends, all through the path's points) and one per join and cap, so the
// winding is the number of these that cover a point. Each of them runs counter-clockwise:
// the cross-sections at a join pass through the path point on the inner side, the join's shape
// goes round the outer side. The one loop that would run backwards is the inner half of a
// curve bending tighter than the half width, where the offset curve folds over itself past the
// centre of curvature; there the inner side is drawn as the area the curve's normals sweep, in
// narrow quadrilaterals between normals a little apart, the part of each beyond the point where
// its two normals cross turned over so that it too runs forwards.

namespace {

using P = Tsvgpoint;

double length(P a) { return std::sqrt(a.x * a.x + a.y * a.y); }
bool iszero(P a) { return a.x == 0 && a.y == 0; }
// The left normal of a direction (y up).
P leftof(P d) { return {-d.y, d.x}; }
P unit(P a) { return (1 / length(a)) * a; }

constexpr double pi = std::numbers::pi;

struct Cubic {
  P p0, p1, p2, p3;
};

P pointat(const Cubic &c, double t) {
  const P p[4] = {c.p0, c.p1, c.p2, c.p3};
  return cubicpoint(p, t);
}
P firstderivative(const Cubic &c, double t) {
  const double u = 1 - t;
  return (3 * u * u) * (c.p1 - c.p0) + (6 * u * t) * (c.p2 - c.p1) + (3 * t * t) * (c.p3 - c.p2);
}
P secondderivative(const Cubic &c, double t) {
  return (6 * (1 - t)) * (c.p2 - 2 * c.p1 + c.p0) + (6 * t) * (c.p3 - 2 * c.p2 + c.p1);
}
// The two halves at t = 1/2.
void halves(const Cubic &c, Cubic &a, Cubic &b) {
  const P p[4] = {c.p0, c.p1, c.p2, c.p3};
  P l[4], r[4];
  splitcubic(p, 0.5, l, r);
  a = {l[0], l[1], l[2], l[3]};
  b = {r[0], r[1], r[2], r[3]};
}
// The distance from p to the segment a-b.
double segmentdistance(P p, P a, P b) {
  const P d = b - a;
  const double l = dot(d, d);
  const double t = l > 0 ? std::clamp(dot(p - a, d) / l, 0.0, 1.0) : 0;
  return length(p - a - t * d);
}

double polygonlength(const Cubic &c) {
  return length(c.p1 - c.p0) + length(c.p2 - c.p1) + length(c.p3 - c.p2);
}

// Where the stroke bends: segments of the drawing meet with its join, pieces of one curve
// (which turns there only at a cusp) with a round one.
enum class Tjointkind { drawing, round };

// A stretch of the path offset as a whole: a line, or a part of a cubic that turns little.
struct Piece {
  bool curve = false;
  Cubic c;      // a line: p0 and p3
  P din, dout;  // unit directions at its ends
  Tjointkind before = Tjointkind::drawing;
  double linelength() const { return curve ? 0 : length(c.p3 - c.p0); }
};

// A contour being drawn: segments appended from the current point.
struct Pen {
  P start, cur;
  std::vector<Tsvgsegment> segments;

  void moveto(P p) { start = cur = p; }
  // Ends the contour on its start; false when it has nothing to fill.
  bool close() {
    lineto(start);
    if (segments.size() < 2) return false;
    segments.back().end = start;
    return true;
  }
  void lineto(P p) {
    if (p.x == cur.x && p.y == cur.y) return;
    // Out along a line and straight back encloses nothing: the spike goes.
    if (!segments.empty() && !segments.back().curve) {
      const P from = segments.size() > 1 ? segments[segments.size() - 2].end : start;
      if (from.x == p.x && from.y == p.y) {
        segments.pop_back();
        cur = p;
        return;
      }
    }
    segments.push_back({false, cur, p, p});
    cur = p;
  }
  void curveto(P a, P b, P p) {
    segments.push_back({true, a, b, p});
    cur = p;
  }
  // The circular arc about centre from the current point to p, turning by angle (radians,
  // counter-clockwise positive), in cubic pieces of at most a quarter turn.
  void arcto(P centre, double angle, P p) {
    const int n = std::max(1, int(std::ceil(std::fabs(angle) / (pi / 2) - 1e-9)));
    const double step = angle / n, k = 4.0 / 3.0 * std::tan(step / 4);
    const double cs = std::cos(step), sn = std::sin(step);
    P v = cur - centre;
    for (int j = 0; j < n; ++j) {
      const P w{v.x * cs - v.y * sn, v.x * sn + v.y * cs};
      const P a = centre + v, b = j == n - 1 ? p : centre + w;
      curveto(a + k * leftof(v), b - k * leftof(w), b);
      v = w;
    }
  }
};

// The contour traced backwards, from its current point to its start.
Pen reversed(const Pen &pen) {
  Pen r;
  r.moveto(pen.cur);
  for (std::size_t i = pen.segments.size(); i-- > 0;) {
    const Tsvgsegment &s = pen.segments[i];
    const P to = i == 0 ? pen.start : pen.segments[i - 1].end;
    r.segments.push_back({s.curve, s.c2, s.c1, to});
    r.cur = to;
  }
  return r;
}

class Stroker {
 public:
  Stroker(const Tsvgstroke &style, double r, double tolerance, double tiny)
      : style_(style), r_(r), tol_(tolerance), tiny_(tiny) {
    // A limit below 1 is out of range: every corner is bevelled then.
    const double ml = std::isfinite(style.miterlimit) ? style.miterlimit : 4;
    miterlimit_ = std::max(1.0, ml);
  }

  void subpath(const Tsvgcontour &path, std::vector<Tsvgcontour> &out);

 private:
  const Tsvgstroke &style_;
  double r_, tol_, tiny_, miterlimit_;
  std::vector<Piece> pieces_;
  P last_;  // where the pieces built so far end

  // ---- The path as pieces ----

  // The direction at the start and the end: the first control point apart from the end.
  bool startdirection(const Cubic &c, P &d) const {
    return leavingdirection(c.p0, {true, c.p1, c.p2, c.p3}, tiny_ * 1e-3, d);
  }
  bool enddirection(const Cubic &c, P &d) const {
    return arrivingdirection(c.p0, {true, c.p1, c.p2, c.p3}, tiny_ * 1e-3, d);
  }

  void addline(P to, Tjointkind &kind) {
    const P d = to - last_;
    if (length(d) <= tiny_) return;
    Piece p;
    p.c = {last_, last_, to, to};
    p.din = p.dout = unit(d);
    p.before = kind;
    pieces_.push_back(p);
    last_ = to;
    kind = Tjointkind::round;
  }

  // How far the control polygon turns, in radians (a reversal counts as pi).
  double polygonturn(const Cubic &c) const {
    const double l = polygonlength(c) * 1e-9;
    double turn = 0;
    P prev{0, 0};
    bool have = false;
    for (P v : {c.p1 - c.p0, c.p2 - c.p1, c.p3 - c.p2}) {
      if (length(v) <= l) continue;
      if (have) turn += std::fabs(std::atan2(cross(prev, v), dot(prev, v)));
      prev = v;
      have = true;
    }
    return turn;
  }

  // A cubic split until each piece turns by at most a quarter turn (a circle's arcs stay whole);
  // a piece shorter than the tolerance that still turns more (about a cusp) becomes its chord.
  void addcurve(Cubic c, Tjointkind &kind, int depth) {
    c.p0 = last_;
    const double len = polygonlength(c);
    if (len <= tiny_) return;
    const double turn = polygonturn(c);
    if (turn > 0.51 * pi && depth < 40) {
      if (len <= tol_) {
        addline(c.p3, kind);
        return;
      }
      Cubic a, b;
      halves(c, a, b);
      addcurve(a, kind, depth + 1);
      addcurve(b, kind, depth + 1);
      return;
    }
    Piece p;
    if (!startdirection(c, p.din) || !enddirection(c, p.dout)) return addline(c.p3, kind);
    p.curve = true;
    p.c = c;
    p.before = kind;
    pieces_.push_back(p);
    last_ = c.p3;
    kind = Tjointkind::round;
  }

  // The way a closed subpath turns (+1 counter-clockwise, -1 clockwise) when it has no hole
  // within the tolerance: when it is convex (it turns once round, always the same way) and lies
  // within a disc of the half width (and half the tolerance), so that every point inside it is
  // within that of it (a ray from the point meets the curve before it leaves the disc). 0 when
  // that is not certain.
  int solidturn() const {
    double total = 0;
    int sign = 0;
    auto agree = [&sign](double turn) {
      const int s = turn > 0 ? 1 : -1;
      if (sign == 0) sign = s;
      return s == sign;
    };
    std::vector<P> samples;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
      const Piece &p = pieces_[i], &q = pieces_[i ? i - 1 : pieces_.size() - 1];
      if (!p.curve) return 0;
      const double corner = std::atan2(cross(q.dout, p.din), dot(q.dout, p.din));
      const double bend = std::atan2(cross(p.din, p.dout), dot(p.din, p.dout));
      if ((std::fabs(corner) > 1e-9 && !agree(corner)) || !agree(bend)) return 0;
      total += corner + bend;
      for (int k = 0; k < 32; ++k) {
        const double t = k / 32.0;
        if (sign * cross(firstderivative(p.c, t), secondderivative(p.c, t)) < 0) return 0;
        samples.push_back(pointat(p.c, t));
      }
    }
    if (std::fabs(total - sign * 2 * pi) > 0.1) return 0;
    P lo = samples[0], hi = samples[0];
    for (P p : samples) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const P centre = 0.5 * (lo + hi);
    double reach = 0;
    for (P p : samples) reach = std::max(reach, length(p - centre));
    // Between samples a piece of a quarter turn bulges by at most a few ten-thousandths more.
    return reach * 1.0004 <= r_ + tol_ / 2 ? sign : 0;
  }

  // ---- One side ----

  // side: +1 the left offset, -1 the right one.
  P offsetpoint(P at, P d, double side) const { return at + (side * r_) * leftof(d); }

  // From the offset of the direction a at v to the offset of b: round the outer side with the
  // joint's shape, through v on the inner side. prevline and nextline are the lengths of the
  // straight pieces on either side (0 for a curve): when both reach past the corner, the inner
  // side may cut straight across, since both pieces cover the triangle it cuts off.
  void joint(Pen &pen, P v, P a, P b, Tjointkind kind, double side, double prevline,
             double nextline) const {
    const P to = offsetpoint(v, b, side);
    if (length(to - pen.cur) <= tiny_) return;
    const double cr = cross(a, b), dt = dot(a, b);
    // A full reversal turns left: the right side goes round the end.
    const double turn = cr == 0 && dt < 0 ? pi : std::atan2(cr, dt);
    if (side * turn > 0) {
      const double reach = r_ * std::fabs(std::sin(turn));
      if (dt <= 0 || prevline < reach || nextline < reach) pen.lineto(v);
      pen.lineto(to);
      return;
    }
    const Tsvgjoin join = kind == Tjointkind::round ? Tsvgjoin::round : style_.join;
    const double halfcos = std::sqrt(std::max(0.0, (1 + dt) / 2));  // cos(turn / 2)
    if (join == Tsvgjoin::miter && halfcos * miterlimit_ >= 1 && halfcos > 0) {
      pen.lineto(v + (side * r_ / (1 + dt)) * (leftof(a) + leftof(b)));
    } else if (join == Tsvgjoin::round && r_ * (1 - halfcos) > tol_ / 4) {
      pen.arcto(v, turn, to);
      return;
    }
    pen.lineto(to);
  }

  // Signed curvature (left turns positive) times the half width, the largest on side.
  double tightness(const Cubic &c, double side) const {
    const double l = polygonlength(c) * 1e-6;
    double most = -1;
    for (int k = 0; k <= 16; ++k) {
      const double t = k / 16.0;
      const P d1 = firstderivative(c, t);
      const double speed = length(d1);
      if (speed <= l) continue;
      most =
          std::max(most, side * r_ * cross(d1, secondderivative(c, t)) / (speed * speed * speed));
    }
    return most;
  }

  // The largest distance of the cubic o from the offset of c, found by projecting points of o
  // onto c.
  double offseterror(const Cubic &c, const Cubic &o, double side) const {
    double worst = 0;
    for (double u : {0.15, 0.35, 0.5, 0.65, 0.85}) {
      const P x = pointat(o, u);
      double t = u;
      for (int it = 0; it < 6; ++it) {
        const P b = pointat(c, t) - x, d1 = firstderivative(c, t);
        const double f = dot(b, d1), fp = dot(d1, d1) + dot(b, secondderivative(c, t));
        if (!(fp > 0)) break;
        t = std::clamp(t - f / fp, 0.0, 1.0);
      }
      const P b = x - pointat(c, t);
      // A point on the other side lies as far off as the half width and its distance together.
      const double off =
          side * cross(firstderivative(c, t), b) < 0 ? r_ + length(b) : std::fabs(length(b) - r_);
      worst = std::max(worst, off);
    }
    return worst;
  }

  // The offset of a cubic piece on side, from the pen's point (the offset of its start).
  void offsetcurve(Pen &pen, const Cubic &c, double side, int depth) const {
    P din, dout;
    if (!startdirection(c, din) || !enddirection(c, dout)) return;
    // However short the piece, its offset may be long: a piece about a cusp turns round it at
    // the half width.
    const bool canhalve = depth < 10;
    if (tightness(c, side) >= 0.9) {
      if (canhalve && polygonlength(c) > r_) return halve(pen, c, side, depth);
      return sweep(pen, c, din, dout, side);
    }
    // Ends and end directions of the offset, handle lengths chosen to pass through its middle.
    const P o0 = pen.cur, o3 = offsetpoint(c.p3, dout, side);
    const P mid = offsetpoint(pointat(c, 0.5), unit(firstderivative(c, 0.5)), side);
    const P want = (8.0 / 3.0) * (mid - 0.5 * (o0 + o3));
    const double det = -cross(din, dout);
    double a = -1, b = -1;
    if (std::fabs(det) > 1e-6) {
      a = -cross(want, dout) / det;
      b = cross(din, want) / det;
    }
    const double chord = length(o3 - o0);
    if (!(a >= 0 && b >= 0 && a <= 2 * chord && b <= 2 * chord)) {
      // Nearly straight: the handles scaled with the chord.
      const double f = chord / std::max(length(c.p3 - c.p0), tiny_);
      a = length(c.p1 - c.p0) * f;
      b = length(c.p3 - c.p2) * f;
    }
    const Cubic o{o0, o0 + a * din, o3 - b * dout, o3};
    if (canhalve && offseterror(c, o, side) > tol_) return halve(pen, c, side, depth);
    pen.curveto(o.p1, o.p2, o.p3);
  }

  void halve(Pen &pen, const Cubic &c, double side, int depth) const {
    Cubic a, b;
    halves(c, a, b);
    offsetcurve(pen, a, side, depth + 1);
    offsetcurve(pen, b, side, depth + 1);
  }

  // A point of a curve and its offset on side.
  struct Spoke {
    P on, off;
  };
  Spoke spoke(const Cubic &c, double t, P din, P dout, double side) const {
    P d = t <= 0 ? din : t >= 1 ? dout : firstderivative(c, t);
    d = length(d) > 0 ? unit(d) : din;
    const P on = pointat(c, t);
    return {on, offsetpoint(on, d, side)};
  }

  // Where the spokes a and b cross, if they do.
  static bool crossing(const Spoke &a, const Spoke &b, P &x) {
    const P ea = a.off - a.on, eb = b.off - b.on, ab = b.on - a.on;
    const double den = cross(ea, eb);
    if (den == 0) return false;
    const double alpha = cross(ab, eb) / den, beta = cross(ab, ea) / den;
    x = a.on + alpha * ea;
    return alpha > 0 && alpha < 1 && beta > 0 && beta < 1;
  }

  // The spokes after a up to b, close enough that the straight line between their outer ends
  // stays within the tolerance of the offset, and, where they cross, the spokes between pass
  // within it of the crossing. (Between the curve and the line joining the spokes' inner ends
  // the other side's sweep fills in.)
  void spokes(const Cubic &c, double t0, const Spoke &a, double t1, const Spoke &b, P din, P dout,
              double side, int depth, std::vector<Spoke> &out) const {
    P x;
    const bool crossed = crossing(a, b, x);
    bool close = true;
    for (double f : {0.25, 0.5, 0.75}) {
      const Spoke m = spoke(c, t0 + f * (t1 - t0), din, dout, side);
      close = close && segmentdistance(m.off, a.off, b.off) <= tol_ &&
              (!crossed || segmentdistance(x, m.on, m.off) <= tol_);
    }
    if (!close && depth < 12) {
      const double tm = (t0 + t1) / 2;
      const Spoke m = spoke(c, tm, din, dout, side);
      spokes(c, t0, a, tm, m, din, dout, side, depth + 1, out);
      spokes(c, tm, m, t1, b, din, dout, side, depth + 1, out);
      return;
    }
    out.push_back(b);
  }

  // The side of a curve too tight to offset: the area its normals sweep, between spokes a
  // little apart. Where two spokes cross (past the centre of curvature) the part beyond the
  // crossing is turned over, so that it adds to the winding like the part before it.
  void sweep(Pen &pen, const Cubic &c, P din, P dout, double side) const {
    std::vector<Spoke> v{spoke(c, 0, din, dout, side)};
    spokes(c, 0, v[0], 1, spoke(c, 1, din, dout, side), din, dout, side, 0, v);
    for (std::size_t j = 0; j + 1 < v.size(); ++j) {
      const Spoke &a = v[j], &b = v[j + 1];
      P x;
      pen.lineto(a.on);
      if (crossing(a, b, x)) {
        pen.lineto(x);
        pen.lineto(b.off);
        pen.lineto(a.off);
        pen.lineto(x);
      } else {
        pen.lineto(a.off);
        pen.lineto(b.off);
      }
      pen.lineto(b.on);
    }
    pen.lineto(v.back().off);
  }

  // The whole side of the pieces, with the joint at the start when the subpath is closed. An
  // open subpath going on past its ends (enter, leave not zero) turns the corners there too.
  Pen offsetside(double side, bool closed, P enter, P leave) const {
    Pen pen;
    const Piece &first = pieces_.front(), &last = pieces_.back();
    const bool entered = !closed && !iszero(enter);
    pen.moveto(offsetpoint(first.c.p0, entered ? enter : first.din, side));
    if (entered)
      joint(pen, first.c.p0, enter, first.din, Tjointkind::drawing, side, 0, first.linelength());
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
      const Piece &p = pieces_[i];
      if (i > 0) {
        const Piece &q = pieces_[i - 1];
        joint(pen, p.c.p0, q.dout, p.din, p.before, side, q.linelength(), p.linelength());
      }
      if (p.curve)
        offsetcurve(pen, p.c, side, 0);
      else
        pen.lineto(offsetpoint(p.c.p3, p.dout, side));
    }
    if (closed)
      joint(pen, first.c.p0, last.dout, first.din, Tjointkind::drawing, side, last.linelength(),
            first.linelength());
    else if (!iszero(leave))
      joint(pen, last.c.p3, last.dout, leave, Tjointkind::drawing, side, last.linelength(), 0);
    return pen;
  }

  // The cap at v of a subpath running in direction d, from the pen's point (the right side)
  // to the left side.
  void cap(Pen &pen, P v, P d) const {
    const P left = offsetpoint(v, d, 1);
    if (style_.cap == Tsvgcap::round) {
      pen.arcto(v, pi, left);
    } else if (style_.cap == Tsvgcap::square) {
      pen.lineto(pen.cur + r_ * d);
      pen.lineto(left + r_ * d);
    }
    pen.lineto(left);
  }

  // A subpath without length: a dot or a square, turned to d.
  void point(P v, P d, std::vector<Tsvgcontour> &out) const {
    if (style_.cap == Tsvgcap::butt) return;
    Pen pen;
    pen.moveto(offsetpoint(v, d, -1));
    cap(pen, v, d);
    cap(pen, v, -1 * d);
    if (pen.close()) out.push_back({pen.start, pen.segments, true});
  }
};

void Stroker::subpath(const Tsvgcontour &path, std::vector<Tsvgcontour> &out) {
  pieces_.clear();
  last_ = path.start;
  Tjointkind kind = Tjointkind::drawing;
  for (const Tsvgsegment &s : path.segments) {
    if (s.curve)
      addcurve({last_, s.c1, s.c2, s.end}, kind, 0);
    else
      addline(s.end, kind);
    kind = Tjointkind::drawing;
  }
  if (path.closed) addline(path.start, kind);
  if (pieces_.empty()) {
    // Turned the way its path runs there, else to the farthest point the subpath reaches,
    // when it reaches any.
    P d{1, 0}, far = !iszero(path.enter) ? path.enter : path.leave;
    if (iszero(far))
      for (const Tsvgsegment &s : path.segments)
        for (P p : {s.c1, s.c2, s.end})
          if (length(p - path.start) > length(far)) far = p - path.start;
    if (length(far) > 0) d = unit(far);
    return point(path.start, d, out);
  }
  const bool closed = path.closed;
  if (closed) {
    // A small round dot: its outer side alone.
    if (const int turn = solidturn()) {
      Pen outer = turn > 0 ? offsetside(-1, true, {}, {}) : reversed(offsetside(1, true, {}, {}));
      if (outer.close()) out.push_back({outer.start, outer.segments, true});
      return;
    }
  }
  Pen right = offsetside(-1, closed, path.enter, path.leave),
      left = reversed(offsetside(1, closed, path.enter, path.leave));
  if (closed) {
    if (right.close()) out.push_back({right.start, right.segments, true});
    if (left.close()) out.push_back({left.start, left.segments, true});
    return;
  }
  // The caps face the way the path goes on past the ends, round the corners there.
  cap(right, pieces_.back().c.p3, iszero(path.leave) ? pieces_.back().dout : path.leave);
  right.lineto(left.start);
  right.segments.insert(right.segments.end(), left.segments.begin(), left.segments.end());
  right.cur = left.cur;
  cap(right, pieces_.front().c.p0, -1 * (iszero(path.enter) ? pieces_.front().din : path.enter));
  if (right.close()) out.push_back({right.start, right.segments, true});
}

bool finite(P p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

std::vector<Tsvgcontour> strokepath(const std::vector<Tsvgcontour> &path, const Tsvgstroke &style,
                                    double tolerance) {
  std::vector<Tsvgcontour> out;
  if (!(style.width > 0) || !std::isfinite(style.width)) return out;
  // The work is done about the middle of the drawing, scaled by a power of two (exact) so that
  // its extent is near 1024: no product of coordinates overflows and the small distances below
  // which points count as one scale with it.
  double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
  auto grow = [&](P p) {
    lo[0] = std::min(lo[0], p.x), hi[0] = std::max(hi[0], p.x);
    lo[1] = std::min(lo[1], p.y), hi[1] = std::max(hi[1], p.y);
  };
  std::vector<const Tsvgcontour *> usable;
  for (const Tsvgcontour &c : path) {
    bool ok = finite(c.start);
    for (const Tsvgsegment &s : c.segments)
      ok = ok && finite(s.c1) && finite(s.c2) && finite(s.end);
    if (!ok) continue;
    usable.push_back(&c);
    grow(c.start);
    for (const Tsvgsegment &s : c.segments) grow(s.c1), grow(s.c2), grow(s.end);
  }
  if (usable.empty()) return out;
  const P centre{lo[0] / 2 + hi[0] / 2, lo[1] / 2 + hi[1] / 2};
  const double extent = std::max({hi[0] / 2 - lo[0] / 2, hi[1] / 2 - lo[1] / 2, style.width / 2});
  int e = 0;
  std::frexp(extent, &e);
  const double in = std::ldexp(1.0, 10 - e), back = std::ldexp(1.0, e - 10);
  auto inward = [&](P p) { return in * (p - centre); };
  const double r = in * style.width / 2;
  double tol = std::isfinite(tolerance) && tolerance > 0 ? in * tolerance : r / 16;
  // Finer than a millionth of the extent is no finer to see, only more points.
  tol = std::clamp(tol, 1e-3, std::max(r, 1e-3));
  Stroker stroker(style, r, tol, 1e-9 * 1024);
  for (const Tsvgcontour *c : usable) {
    // Directions stay as they are: the scaling is uniform.
    Tsvgcontour local{inward(c->start), {}, c->closed, c->enter, c->leave};
    for (const Tsvgsegment &s : c->segments)
      local.segments.push_back({s.curve, inward(s.c1), inward(s.c2), inward(s.end)});
    std::vector<Tsvgcontour> made;
    stroker.subpath(local, made);
    for (Tsvgcontour &m : made) {
      auto outward = [&](P p) { return back * p + centre; };
      m.start = outward(m.start);
      bool ok = finite(m.start);
      for (Tsvgsegment &s : m.segments) {
        s.c1 = outward(s.c1), s.c2 = outward(s.c2), s.end = outward(s.end);
        ok = ok && finite(s.c1) && finite(s.c2) && finite(s.end);
      }
      if (ok) out.push_back(std::move(m));
    }
  }
  return out;
}
