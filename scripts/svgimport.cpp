#include "scripts/svgimport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "editor/outlineops.h"
#include "fontfiles/words.h"
#include "model/binio.h"
#include "model/numbers.h"
#include "model/outlinebuild.h"
#include "model/tables.h"
#include "platform/xml/xmlkit.h"
#include "scripts/svgstroke.h"

const char *const svgnoshapesmessage = "The drawing holds no shapes to import.";
const char *const svgtoomanymessage =
    "The drawing has more points or contours than a glyph can hold.";

namespace {

namespace fs = std::filesystem;

// ---- Numbers ----

bool isspace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
bool isdigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

std::string lowered(std::string_view s) {
  std::string r(s);
  for (char &c : r) c = lower(c);
  return r;
}

// A cursor over attribute text, reading the SVG number grammar.
struct Scanner {
  std::string_view s;
  std::size_t i = 0;

  bool atend() const { return i >= s.size(); }
  char peek() const { return atend() ? '\0' : s[i]; }
  void skipspace() {
    while (!atend() && isspace(s[i])) ++i;
  }
  // White space with at most one comma in it.
  void skipseparator() {
    skipspace();
    if (peek() == ',') {
      ++i;
      skipspace();
    }
  }
  // sign? (digits ("." digits?)? | "." digits) (("e" | "E") sign? digits)?, finite.
  bool number(double &v) {
    skipseparator();
    const std::size_t from = i;
    std::size_t j = i;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const std::size_t mantissa = j;
    while (j < s.size() && isdigit(s[j])) ++j;
    bool digits = j > mantissa;
    if (j < s.size() && s[j] == '.') {
      const std::size_t f = ++j;
      while (j < s.size() && isdigit(s[j])) ++j;
      digits = digits || j > f;
    }
    if (!digits) return false;
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
      std::size_t k = j + 1;
      if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
      const std::size_t e = k;
      while (k < s.size() && isdigit(s[k])) ++k;
      if (k > e) j = k;  // "1em": the number ends before the unit
    }
    // from_chars reads no leading '+'; it reads the rest as the grammar has it, in any locale.
    const char *first = s.data() + from + (s[from] == '+' ? 1 : 0);
    const auto r = std::from_chars(first, s.data() + j, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != s.data() + j || !std::isfinite(v)) return false;
    i = j;
    return true;
  }
  // An arc flag: a single 0 or 1, which needs no separator after it.
  bool flag(bool &f) {
    skipseparator();
    if (peek() != '0' && peek() != '1') return false;
    f = s[i++] == '1';
    return true;
  }
};

// A number alone, or a percentage of 1 ("50%" is 0.5): opacities.
bool fraction(std::string_view text, double &v) {
  text = trimmedtext(text);
  Scanner sc{text};
  if (!sc.number(v)) return false;
  if (sc.peek() == '%') {
    v /= 100;
    ++sc.i;
  }
  return sc.atend();
}

// ---- Geometry ----

using P = Tsvgpoint;

bool operator==(P a, P b) { return a.x == b.x && a.y == b.y; }

// x' = a x + c y + e, y' = b x + d y + f.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  P apply(P p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  double det() const { return a * d - b * c; }
  // The most the matrix stretches a length: its largest singular value.
  double stretch() const {
    const double s = a * a + b * b + c * c + d * d, q = det();
    return std::sqrt(std::max(0.0, (s + std::sqrt(std::max(0.0, s * s - 4 * q * q))) / 2));
  }
};

// this then m: the matrix of m applied first.
Matrix operator*(const Matrix &l, const Matrix &r) {
  return {l.a * r.a + l.c * r.b, l.b * r.a + l.d * r.b,       l.a * r.c + l.c * r.d,
          l.b * r.c + l.d * r.d, l.a * r.e + l.c * r.f + l.e, l.b * r.e + l.d * r.f + l.f};
}

Matrix translation(double x, double y) { return Matrix{1, 0, 0, 1, x, y}; }

constexpr double pi = std::numbers::pi;
constexpr double radians = pi / 180.0;

Tsvgcontour transformed(const Tsvgcontour &c, const Matrix &m) {
  Tsvgcontour r = c;
  r.start = m.apply(c.start);
  for (Tsvgsegment &s : r.segments) {
    s.c1 = m.apply(s.c1);
    s.c2 = m.apply(s.c2);
    s.end = m.apply(s.end);
  }
  return r;
}

// The contour as a polygon: lines as they are, curves in pieces of a few units at most.
std::vector<P> flattened(const Tsvgcontour &c) {
  std::vector<P> poly{c.start};
  P p0 = c.start;
  for (const Tsvgsegment &s : c.segments) {
    if (s.curve) {
      const double len = std::hypot(s.c1.x - p0.x, s.c1.y - p0.y) +
                         std::hypot(s.c2.x - s.c1.x, s.c2.y - s.c1.y) +
                         std::hypot(s.end.x - s.c2.x, s.end.y - s.c2.y);
      const int n = std::clamp(int(std::ceil(len / 4)), 1, 24);
      for (int k = 1; k < n; ++k) {
        const double t = double(k) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, cc = 3 * u * t * t, d = t * t * t;
        poly.push_back({a * p0.x + b * s.c1.x + cc * s.c2.x + d * s.end.x,
                        a * p0.y + b * s.c1.y + cc * s.c2.y + d * s.end.y});
      }
    }
    poly.push_back(s.end);
    p0 = s.end;
  }
  if (poly.size() > 1 && poly.back() == poly.front()) poly.pop_back();
  return poly;
}

double polygonarea(const std::vector<P> &poly) {
  double sum = 0;
  for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
    const P a = poly[i], b = poly[(i + 1) % n];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum / 2;
}

// The winding number of the closed polygon around p.
int winding(const std::vector<P> &poly, P p) {
  int w = 0;
  for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
    const P a = poly[i], b = poly[(i + 1) % n];
    const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
    if (a.y <= p.y) {
      if (b.y > p.y && side > 0) ++w;
    } else if (b.y <= p.y && side < 0) {
      --w;
    }
  }
  return w;
}

P pointat(P p0, const Tsvgsegment &s, double t) {
  if (!s.curve) return p0 + t * (s.end - p0);
  const P c[4] = {p0, s.c1, s.c2, s.end};
  return cubicpoint(c, t);
}

// The piece of the segment from p0 between parameters t0 and t1.
Tsvgsegment part(P p0, const Tsvgsegment &s, double t0, double t1) {
  if (!s.curve) {
    const P a = pointat(p0, s, t0), b = pointat(p0, s, t1);
    return Tsvgsegment{false, a, b, b};
  }
  // Split at t1, then the first part at t0 / t1.
  const P c[4] = {p0, s.c1, s.c2, s.end};
  P left[4], rest[4], before[4], piece[4];
  splitcubic(c, t1, left, rest);
  splitcubic(left, t1 > 0 ? t0 / t1 : 0, before, piece);
  return Tsvgsegment{true, piece[1], piece[2], piece[3]};
}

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
    const Tsvgsegment piece = part(p0_, s_, t0, t1);
    const P q[4] = {pointat(p0_, s_, t0), piece.c1, piece.c2, piece.end};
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

// ---- Crossings ----
//
// A contour that crosses itself, or contours of one shape that cross one another, cannot be
// turned as wholes so that every painted area winds positively: some lobe is left winding the
// other way and cancels what lies under it. So they are cut where they cross and the pieces
// joined again, at each crossing, to the other strand's continuation (the way round that keeps
// them from crossing). The winding of every area stays what it was, and the loops that come
// out neither cross themselves nor one another, so each can be turned by itself.

// How far a curve may bow from its chord and still be taken as the chord, and how near two
// points must be to count as one, in font units.
constexpr double crossflatness = 2e-4;
constexpr double crossnear = 1e-3;
// Past these a shape keeps its contours as they are: the most crossings, and the most steps
// spent looking for them in one shape and in the whole drawing.
constexpr std::size_t maxcrossings = 1000;
constexpr long maxcrosssteps = 200000;
constexpr long maxdrawingcrosssteps = 4000000;


struct Crossfinder {
  // A piece of segment seg between parameters t0 and t1, as its four control points.
  struct Piece {
    P p[4];
    double t0, t1;
    std::size_t seg;
  };
  struct Hit {
    std::size_t a, b;  // the segments
    double ta, tb;
    P at;
  };
  std::vector<Hit> hits;
  long steps = 0, maxsteps = maxcrosssteps;
  bool overflow = false;

  static bool flat(const Piece &c) {
    const P d = c.p[3] - c.p[0];
    const double l = std::hypot(d.x, d.y);
    for (int k = 1; k < 3; ++k) {
      const P v = c.p[k] - c.p[0];
      const double off = l > 0 ? std::fabs(cross(d, v)) / l : std::hypot(v.x, v.y);
      if (off > crossflatness) return false;
      // A handle beyond the chord's ends also bows it.
      if (l > 0 && (dot(v, d) < -crossflatness * l || dot(v, d) > l * l + crossflatness * l))
        return false;
    }
    return true;
  }
  static void box(const Piece &c, double b[4]) {
    b[0] = b[2] = c.p[0].x, b[1] = b[3] = c.p[0].y;
    for (const P &q : c.p) {
      b[0] = std::min(b[0], q.x), b[1] = std::min(b[1], q.y);
      b[2] = std::max(b[2], q.x), b[3] = std::max(b[3], q.y);
    }
  }
  static void halves(const Piece &c, Piece &l, Piece &r) {
    const double tm = 0.5 * (c.t0 + c.t1);
    l = Piece{{}, c.t0, tm, c.seg};
    r = Piece{{}, tm, c.t1, c.seg};
    splitcubic(c.p, 0.5, l.p, r.p);
  }

  // Where the chords of a and b meet, within crossnear (ends lying on the other chord count).
  void chords(const Piece &a, const Piece &b) {
    const P a0 = a.p[0], b0 = b.p[0], da = a.p[3] - a0, db = b.p[3] - b0;
    const double la = std::hypot(da.x, da.y), lb = std::hypot(db.x, db.y);
    auto hit = [&](double s, double u) {
      s = std::clamp(s, 0.0, 1.0), u = std::clamp(u, 0.0, 1.0);
      hits.push_back(
          {a.seg, b.seg, a.t0 + s * (a.t1 - a.t0), b.t0 + u * (b.t1 - b.t0), a0 + s * da});
    };
    const double den = cross(da, db);
    if (la > 0 && lb > 0 && std::fabs(den) > 1e-9 * la * lb) {
      const double s = cross(b0 - a0, db) / den, u = cross(b0 - a0, da) / den;
      const double ea = crossnear / la, eb = crossnear / lb;
      if (s >= -ea && s <= 1 + ea && u >= -eb && u <= 1 + eb) hit(s, u);
      return;
    }
    // Parallel (or a point): the ends of each that lie on the other.
    auto along = [](P p, P o, P d, double l) {
      return l > 0 ? std::clamp(dot(p - o, d) / (l * l), 0.0, 1.0) : 0.0;
    };
    auto near = [](P p, P q) { return std::hypot(p.x - q.x, p.y - q.y) <= crossnear; };
    for (double s : {0.0, 1.0}) {
      const P p = a0 + s * da;
      const double u = along(p, b0, db, lb);
      if (near(p, b0 + u * db)) hit(s, u);
    }
    for (double u : {0.0, 1.0}) {
      const P p = b0 + u * db;
      const double s = along(p, a0, da, la);
      if (near(p, a0 + s * da)) hit(s, u);
    }
  }

  // Every point where a and b meet, by halving the larger until both are flat.
  void find(const Piece &a, const Piece &b, int depth) {
    if (overflow) return;
    if (++steps > maxsteps || hits.size() > maxcrossings) {
      overflow = true;
      return;
    }
    double ba[4], bb[4];
    box(a, ba);
    box(b, bb);
    if (ba[0] > bb[2] + crossnear || bb[0] > ba[2] + crossnear || ba[1] > bb[3] + crossnear ||
        bb[1] > ba[3] + crossnear)
      return;
    const bool fa = flat(a), fb = flat(b);
    if ((fa && fb) || depth >= 40) {
      chords(a, b);
      return;
    }
    Piece l, r;
    if (!fa && (fb || ba[2] - ba[0] + ba[3] - ba[1] >= bb[2] - bb[0] + bb[3] - bb[1])) {
      halves(a, l, r);
      find(l, b, depth + 1);
      find(r, b, depth + 1);
    } else {
      halves(b, l, r);
      find(a, l, depth + 1);
      find(a, r, depth + 1);
    }
  }
};

// The closed contours cs cut where they cross and joined again into loops that cross neither
// themselves nor one another; false, loops untouched, when nothing crosses (contours may touch)
// or there are more crossings than are followed. budget: the steps left for the search, less
// those this one takes.
bool uncrossed(const std::vector<Tsvgcontour> &cs, std::vector<Tsvgcontour> &loops, long &budget) {
  // Every segment, numbered through all the contours.
  struct Seg {
    P p0;
    Tsvgsegment s;
    std::size_t contour, first, last;  // the contour's segments are first..last
  };
  std::vector<Seg> segs;
  for (std::size_t k = 0; k < cs.size(); ++k) {
    const std::size_t first = segs.size(), last = first + cs[k].segments.size() - 1;
    P p0 = cs[k].start;
    for (const Tsvgsegment &s : cs[k].segments) {
      segs.push_back({p0, s, k, first, last});
      p0 = s.end;
    }
  }
  const std::size_t n = segs.size();
  auto piece = [&](std::size_t i, double t0, double t1) {
    const Tsvgsegment p = part(segs[i].p0, segs[i].s, t0, t1);
    return Crossfinder::Piece{{pointat(segs[i].p0, segs[i].s, t0), p.c1, p.c2, p.end}, t0, t1, i};
  };
  Crossfinder finder;
  finder.maxsteps = std::min(maxcrosssteps, budget);
  std::vector<std::array<double, 4>> boxes(n);
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) {
    Crossfinder::box(piece(i, 0, 1), boxes[i].data());
    order[i] = i;
  }
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return boxes[a][0] < boxes[b][0]; });
  // A hit on the vertex two neighbouring segments share (or a curve's halves share) is no
  // crossing.
  auto shared = [&](std::size_t from, P v) {
    finder.hits.erase(std::remove_if(finder.hits.begin() + long(from), finder.hits.end(),
                                     [&](const Crossfinder::Hit &h) {
                                       return std::hypot(h.at.x - v.x, h.at.y - v.y) <= crossnear;
                                     }),
                      finder.hits.end());
  };
  for (std::size_t oi = 0; oi < n && !finder.overflow; ++oi) {
    const std::size_t i = order[oi];
    if (segs[i].s.curve) {
      // A curve can loop over itself: its halves are looked at against each other.
      const std::size_t from = finder.hits.size();
      finder.find(piece(i, 0, 0.5), piece(i, 0.5, 1), 0);
      shared(from, pointat(segs[i].p0, segs[i].s, 0.5));
      if (segs[i].first == segs[i].last) shared(from, segs[i].p0);
    }
    for (std::size_t oj = oi + 1; oj < n && !finder.overflow; ++oj) {
      const std::size_t j = order[oj];
      if (boxes[j][0] > boxes[i][2] + crossnear) break;
      if (++finder.steps > finder.maxsteps) finder.overflow = true;
      if (boxes[j][1] > boxes[i][3] + crossnear || boxes[i][1] > boxes[j][3] + crossnear) continue;
      const std::size_t from = finder.hits.size();
      finder.find(piece(i, 0, 1), piece(j, 0, 1), 0);
      const Seg &a = segs[i], &b = segs[j];
      if (a.contour == b.contour) {
        const std::size_t lo = std::min(i, j), hi = std::max(i, j);
        if (hi == lo + 1) shared(from, segs[hi].p0);
        if (lo == a.first && hi == a.last) shared(from, segs[lo].p0);
      }
    }
  }
  budget -= std::min(finder.steps, budget);
  if (finder.overflow || finder.hits.empty()) return false;

  // The points where pieces meet, points nearer than crossnear taken as one.
  std::vector<P> nodes;
  std::unordered_map<std::int64_t, std::vector<int>> grid;
  auto cell = [](double v) { return std::int64_t(std::floor(v / (2 * crossnear))); };
  auto key = [](std::int64_t x, std::int64_t y) { return x * 1000003 + y; };
  auto node = [&](P p) {
    const std::int64_t cx = cell(p.x), cy = cell(p.y);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const auto it = grid.find(key(cx + dx, cy + dy));
        if (it == grid.end()) continue;
        for (int k : it->second)
          if (std::hypot(nodes[std::size_t(k)].x - p.x, nodes[std::size_t(k)].y - p.y) <= crossnear)
            return k;
      }
    nodes.push_back(p);
    grid[key(cx, cy)].push_back(int(nodes.size() - 1));
    return int(nodes.size() - 1);
  };
  // Where each segment is cut.
  std::vector<std::vector<std::pair<double, int>>> cuts(n);
  for (const Crossfinder::Hit &h : finder.hits) {
    const int k = node(h.at);
    cuts[h.a].push_back({h.ta, k});
    cuts[h.b].push_back({h.tb, k});
  }
  struct Edge {
    int from, to;
    Tsvgsegment s;  // ending on its node
  };
  std::vector<Edge> edges;
  std::vector<int> drawn;  // the piece after each along its contour
  int firstofcontour = -1;
  for (std::size_t i = 0; i < n; ++i) {
    if (i == segs[i].first) firstofcontour = int(edges.size());
    std::vector<std::pair<double, int>> &c = cuts[i];
    std::stable_sort(c.begin(), c.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    c.insert(c.begin(), {0.0, node(segs[i].p0)});
    c.push_back({1.0, node(segs[i].s.end)});
    for (std::size_t k = 0; k + 1 < c.size(); ++k) {
      const auto [t0, from] = c[k];
      const auto [t1, to] = c[k + 1];
      Tsvgsegment s = part(segs[i].p0, segs[i].s, t0, t1);
      const P start = pointat(segs[i].p0, segs[i].s, t0);
      const double reach = std::hypot(s.c1.x - start.x, s.c1.y - start.y) +
                           std::hypot(s.c2.x - s.c1.x, s.c2.y - s.c1.y) +
                           std::hypot(s.end.x - s.c2.x, s.end.y - s.c2.y);
      if (from == to && reach <= 4 * crossnear) continue;  // a piece within one point
      s.end = nodes[std::size_t(to)];
      if (!s.curve) s.c1 = nodes[std::size_t(from)], s.c2 = s.end;
      edges.push_back({from, to, s});
      drawn.push_back(int(edges.size()));
    }
    if (i == segs[i].last && int(edges.size()) > firstofcontour) drawn.back() = firstofcontour;
  }
  if (edges.empty()) return false;

  // At each point every piece arriving goes on along a piece leaving it. Where two strands pass,
  // each goes on along the other's piece if they cross there, along its own if they only touch;
  // where more meet, arrivals and departures taken round the point pair as brackets do. Either
  // way no two pairs cross.
  std::vector<std::vector<int>> at(nodes.size());
  for (std::size_t e = 0; e < edges.size(); ++e) {
    at[std::size_t(edges[e].from)].push_back(int(e));
    // A piece from a point back to it is listed there once: it leaves it once and arrives once.
    if (edges[e].to != edges[e].from) at[std::size_t(edges[e].to)].push_back(int(e));
  }
  std::vector<int> next(edges.size(), -1);
  bool rejoined = false;
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    const P o = nodes[k];
    struct End {
      double angle;
      int edge;
      bool arrives;
    };
    std::vector<End> ends;
    for (int e : at[k]) {
      const Edge &ed = edges[std::size_t(e)];
      // The direction each piece leaves the point in (an arriving one, backwards).
      auto away = [&](std::initializer_list<P> towards) {
        for (const P &q : towards)
          if (std::hypot(q.x - o.x, q.y - o.y) > 1e-9) return std::atan2(q.y - o.y, q.x - o.x);
        return 0.0;
      };
      const P start = nodes[std::size_t(ed.from)];
      if (ed.from == int(k)) ends.push_back({away({ed.s.c1, ed.s.c2, ed.s.end}), e, false});
      if (ed.to == int(k)) ends.push_back({away({ed.s.c2, ed.s.c1, start}), e, true});
    }
    std::sort(ends.begin(), ends.end(),
              [](const End &a, const End &b) { return a.angle < b.angle; });
    if (ends.size() == 2) {
      const int in = ends[0].arrives ? ends[0].edge : ends[1].edge;
      next[std::size_t(in)] = drawn[std::size_t(in)];
      continue;
    }
    if (ends.size() == 4) {
      // The strands as drawn, and whether the ends of one part those of the other round the
      // point (ends in the same direction: they touch).
      std::size_t a[2], b[2], na = 0, nb = 0;
      const int ina =
          ends[0].arrives ? ends[0].edge : (ends[1].arrives ? ends[1].edge : ends[2].edge);
      for (std::size_t m = 0; m < 4; ++m) {
        const bool ofa =
            ends[m].arrives ? ends[m].edge == ina : ends[m].edge == drawn[std::size_t(ina)];
        (ofa ? a[na++ % 2] : b[nb++ % 2]) = m;
      }
      if (na == 2 && nb == 2) {
        bool tie = false;
        for (std::size_t x : a)
          for (std::size_t y : b) tie = tie || std::fabs(ends[x].angle - ends[y].angle) < 1e-9;
        const bool crosses = !tie && ((a[0] < b[0] && b[0] < a[1]) != (a[0] < b[1] && b[1] < a[1]));
        const int inb = ends[b[0]].arrives ? ends[b[0]].edge : ends[b[1]].edge;
        const int outa = drawn[std::size_t(ina)], outb = drawn[std::size_t(inb)];
        if (edges[std::size_t(outb)].from == int(k) && edges[std::size_t(outa)].from == int(k)) {
          next[std::size_t(ina)] = crosses ? outb : outa;
          next[std::size_t(inb)] = crosses ? outa : outb;
          rejoined = rejoined || crosses;
          continue;
        }
      }
    }
    // Start just past the lowest running count of arrivals less departures.
    int run = 0, low = 0;
    std::size_t first = 0;
    for (std::size_t m = 0; m < ends.size(); ++m) {
      run += ends[m].arrives ? 1 : -1;
      if (run < low) low = run, first = m + 1;
    }
    if (run != 0) return false;
    std::vector<int> open;
    for (std::size_t m = 0; m < ends.size(); ++m) {
      const End &e = ends[(first + m) % ends.size()];
      if (e.arrives) {
        open.push_back(e.edge);
      } else {
        if (open.empty()) return false;
        next[std::size_t(open.back())] = e.edge;
        rejoined = rejoined || drawn[std::size_t(open.back())] != e.edge;
        open.pop_back();
      }
    }
  }

  if (!rejoined) return false;  // contours that only touch stay as drawn

  std::vector<bool> used(edges.size(), false);
  std::vector<Tsvgcontour> out;
  for (std::size_t e0 = 0; e0 < edges.size(); ++e0) {
    if (used[e0]) continue;
    Tsvgcontour loop;
    loop.closed = true;
    loop.start = nodes[std::size_t(edges[e0].from)];
    // Each piece goes on along one piece and is gone on from by one, so the pieces followed
    // from e0 come back to it; if they do not, the contours stay as drawn rather than come out
    // as pieces that do not close.
    for (int e = int(e0);;) {
      used[std::size_t(e)] = true;
      loop.segments.push_back(edges[std::size_t(e)].s);
      e = next[std::size_t(e)];
      if (e == int(e0)) break;
      if (e < 0 || used[std::size_t(e)]) return false;
    }
    out.push_back(std::move(loop));
  }
  loops = std::move(out);
  return true;
}

// ---- Errors ----

struct Refusal {
  Tsvgstatus status;
  std::string message;
};

[[noreturn]] void refuse(Tsvgstatus s, std::string m) { throw Refusal{s, std::move(m)}; }

[[noreturn]] void malformed(const std::string &attribute, const std::string &element) {
  refuse(Tsvgstatus::baddata, "The drawing holds a malformed " + attribute + " attribute on a <" +
                                  element + "> element.");
}

[[noreturn]] void toomany() { refuse(Tsvgstatus::toomany, svgtoomanymessage); }

// ---- Transforms ----

bool readtransform(std::string_view text, Matrix &m) {
  Scanner sc{text};
  m = Matrix();
  sc.skipspace();
  while (!sc.atend()) {
    std::size_t n0 = sc.i;
    while (!sc.atend() &&
           ((sc.peek() >= 'a' && sc.peek() <= 'z') || (sc.peek() >= 'A' && sc.peek() <= 'Z')))
      ++sc.i;
    const std::string_view name = text.substr(n0, sc.i - n0);
    sc.skipspace();
    if (sc.peek() != '(') return false;
    ++sc.i;
    double v[6];
    int n = 0;
    sc.skipspace();
    while (sc.peek() != ')') {
      if (n == 6 || !sc.number(v[n])) return false;
      ++n;
      sc.skipspace();
      if (sc.atend()) return false;
    }
    ++sc.i;
    Matrix t;
    if (name == "matrix" && n == 6) {
      t = Matrix{v[0], v[1], v[2], v[3], v[4], v[5]};
    } else if (name == "translate" && (n == 1 || n == 2)) {
      t.e = v[0];
      t.f = n == 2 ? v[1] : 0;
    } else if (name == "scale" && (n == 1 || n == 2)) {
      t.a = v[0];
      t.d = n == 2 ? v[1] : v[0];
    } else if (name == "rotate" && (n == 1 || n == 3)) {
      const double r = v[0] * radians, cs = std::cos(r), sn = std::sin(r);
      const Matrix rot{cs, sn, -sn, cs, 0, 0};
      if (n == 3)
        t = translation(v[1], v[2]) * rot * translation(-v[1], -v[2]);
      else
        t = rot;
    } else if (name == "skewX" && n == 1) {
      t.c = std::tan(v[0] * radians);
    } else if (name == "skewY" && n == 1) {
      t.b = std::tan(v[0] * radians);
    } else {
      return false;
    }
    m = m * t;
    sc.skipseparator();
  }
  return true;
}

// ---- Painting properties ----

enum Prop {
  pfill,
  pstroke,
  pstrokewidth,
  plinecap,
  plinejoin,
  pmiterlimit,
  pfillrule,
  pdisplay,
  pvisibility,
  popacity,
  pfillopacity,
  pstrokeopacity,
  pdasharray,
  pdashoffset,
  pcolor,
  nprops
};

constexpr const char *propnames[nprops] = {"fill",
                                           "stroke",
                                           "stroke-width",
                                           "stroke-linecap",
                                           "stroke-linejoin",
                                           "stroke-miterlimit",
                                           "fill-rule",
                                           "display",
                                           "visibility",
                                           "opacity",
                                           "fill-opacity",
                                           "stroke-opacity",
                                           "stroke-dasharray",
                                           "stroke-dashoffset",
                                           "color"};

int propof(std::string_view name) {
  for (int k = 0; k < nprops; ++k)
    if (name == propnames[k]) return k;
  return -1;
}

struct Declaration {
  int prop;
  std::string value;
  bool important = false;
};

// "name: value [!important]; ..." as the style attribute and a rule's block hold it; only the
// painting properties are kept.
std::vector<Declaration> declarations(std::string_view text) {
  std::vector<Declaration> out;
  std::size_t i = 0;
  while (i < text.size()) {
    // One declaration up to a ';' outside parentheses and quotes.
    std::size_t j = i;
    int depth = 0;
    char quote = 0;
    for (; j < text.size(); ++j) {
      const char c = text[j];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (depth > 0) --depth;
      } else if (c == ';' && depth == 0) {
        break;
      }
    }
    const std::string_view d = text.substr(i, j - i);
    i = j + 1;
    const std::size_t colon = d.find(':');
    if (colon == std::string_view::npos) continue;
    const int prop = propof(lowered(trimmedtext(d.substr(0, colon))));
    if (prop < 0) continue;
    std::string_view value = trimmedtext(d.substr(colon + 1));
    bool important = false;
    const std::size_t bang = value.rfind('!');
    if (bang != std::string_view::npos &&
        lowered(trimmedtext(value.substr(bang + 1))) == "important") {
      important = true;
      value = trimmedtext(value.substr(0, bang));
    }
    if (value.empty()) continue;
    out.push_back(Declaration{prop, std::string(value), important});
  }
  return out;
}

// ---- Style sheets ----

// One compound selector: a type (empty for any), classes and an id, all of which must match.
struct Compound {
  std::string type, id;
  std::vector<std::string> classes;
};

// Compounds from the left, each but the first joined to the one before by ' ' (descendant) or
// '>' (child).
struct Selector {
  std::vector<Compound> parts;
  std::vector<char> joins;
  int specificity = 0;
};

struct Rule {
  Selector selector;
  std::vector<Declaration> declarations;
  int order = 0;
};

bool identchar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isdigit(c) || c == '-' || c == '_' ||
         (unsigned char)c >= 0x80 || c == '\\';
}

// A selector of the supported kinds, or nothing (pseudo-classes, attributes, siblings...).
std::optional<Selector> selector(std::string_view text) {
  Selector sel;
  std::size_t i = 0;
  char join = 0;
  text = trimmedtext(text);
  if (text.empty()) return std::nullopt;
  while (i < text.size()) {
    Compound c;
    bool any = false;
    if (text[i] == '*') {
      any = true;
      ++i;
    } else {
      const std::size_t from = i;
      while (i < text.size() && identchar(text[i])) ++i;
      c.type = std::string(text.substr(from, i - from));
      any = !c.type.empty();
      if (any) sel.specificity += 1;
    }
    while (i < text.size() && (text[i] == '.' || text[i] == '#')) {
      const char kind = text[i++];
      const std::size_t from = i;
      while (i < text.size() && identchar(text[i])) ++i;
      if (i == from) return std::nullopt;
      const std::string name(text.substr(from, i - from));
      if (kind == '.') {
        c.classes.push_back(name);
        sel.specificity += 100;
      } else {
        if (!c.id.empty() && c.id != name) return std::nullopt;
        c.id = name;
        sel.specificity += 10000;
      }
      any = true;
    }
    if (!any) return std::nullopt;
    if (!sel.parts.empty()) sel.joins.push_back(join);
    sel.parts.push_back(std::move(c));
    // What joins it to the next compound.
    bool space = false;
    while (i < text.size() && isspace(text[i])) {
      space = true;
      ++i;
    }
    if (i == text.size()) break;
    if (text[i] == '>') {
      join = '>';
      ++i;
      while (i < text.size() && isspace(text[i])) ++i;
    } else if (space) {
      join = ' ';
    } else {
      return std::nullopt;
    }
    if (i == text.size()) return std::nullopt;
  }
  return sel;
}

// The index after the block that opens at text[i] == '{' (nested blocks skipped).
std::size_t blockend(std::string_view text, std::size_t i) {
  int depth = 0;
  for (; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}' && --depth == 0) return i + 1;
  }
  return text.size();
}

// Adds the rules of a style sheet's text to rules; at-rules (@media, @font-face, @import...) and
// selectors of other kinds are left out.
void readstylesheet(std::string text, std::vector<Rule> &rules) {
  // Comments go first; the markup comment tokens a sheet may hold are white space.
  for (std::size_t a = text.find("/*"); a != std::string::npos; a = text.find("/*", a)) {
    const std::size_t b = text.find("*/", a + 2);
    text.erase(a, b == std::string::npos ? std::string::npos : b + 2 - a);
  }
  for (const char *token : {"<!--", "-->"})
    for (std::size_t a = text.find(token); a != std::string::npos; a = text.find(token, a))
      text.replace(a, std::string_view(token).size(), " ");
  const std::string_view t = text;
  std::size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && (isspace(t[i]) || t[i] == ';' || t[i] == '}')) ++i;
    if (i >= t.size()) break;
    const std::size_t open = t.find('{', i);
    if (t[i] == '@') {
      const std::size_t semi = t.find(';', i);
      if (semi != std::string_view::npos && (open == std::string_view::npos || semi < open))
        i = semi + 1;
      else
        i = open == std::string_view::npos ? t.size() : blockend(t, open);
      continue;
    }
    if (open == std::string_view::npos) break;
    const std::size_t end = blockend(t, open);
    const std::string_view prelude = t.substr(i, open - i);
    const std::string_view block = t.substr(open + 1, std::max(end, open + 2) - open - 2);
    i = end;
    const std::vector<Declaration> decls = declarations(block);
    if (decls.empty()) continue;
    std::size_t from = 0;
    while (from <= prelude.size()) {
      std::size_t comma = prelude.find(',', from);
      if (comma == std::string_view::npos) comma = prelude.size();
      if (std::optional<Selector> s = selector(prelude.substr(from, comma - from)))
        rules.push_back(Rule{std::move(*s), decls, int(rules.size())});
      from = comma + 1;
    }
  }
}

// ---- Paint ----

// An alpha of zero in a colour written with one: #rgba, #rrggbbaa, rgba(), hsla(), or rgb() and
// hsl() with "/ alpha".
bool zeroalpha(std::string_view v) {
  if (!v.empty() && v[0] == '#') {
    const std::string_view h = v.substr(1);
    if (h.size() == 4) return h[3] == '0';
    if (h.size() == 8) return h[6] == '0' && h[7] == '0';
    return false;
  }
  const std::size_t open = v.find('('), close = v.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open)
    return false;
  const std::string fn = lowered(trimmedtext(v.substr(0, open)));
  if (fn != "rgb" && fn != "rgba" && fn != "hsl" && fn != "hsla") return false;
  const std::string_view args = v.substr(open + 1, close - open - 1);
  std::size_t cut = args.find('/');
  if (cut == std::string_view::npos) {
    // Comma-separated: the fourth value.
    int commas = 0;
    cut = std::string_view::npos;
    for (std::size_t k = 0; k < args.size(); ++k)
      if (args[k] == ',' && ++commas == 3) cut = k;
    if (cut == std::string_view::npos) return false;
  }
  double a;
  return fraction(args.substr(cut + 1), a) && a <= 0;
}

// A paint: none, ink (a colour or a paint server), or the colour the color property gives where
// it is used.
enum class Paint { none, ink, current };

// The computed painting properties of an element.
struct Style {
  // Inherited.
  Paint fill = Paint::ink, stroke = Paint::none;
  bool color = true;  // the color property is ink (not transparent)
  double fillopacity = 1, strokeopacity = 1;
  double strokewidth = 1;
  Tsvgcap cap = Tsvgcap::butt;
  Tsvgjoin join = Tsvgjoin::miter;
  double miterlimit = 4;
  std::vector<double> dashes;  // on and off lengths, an even count; empty for a solid stroke
  double dashoffset = 0;
  bool evenodd = false;
  bool visible = true;
  // Not inherited.
  bool displaynone = false;
  double opacity = 1;
};

constexpr bool inheritedprop(int p) { return p != pdisplay && p != popacity; }

// Where a declared value stands in the cascade: its origin and importance, then the selector's
// specificity, then its order.
struct Rank {
  int level =
      -1;  // 0 attribute, 1 sheet, 2 style attribute, 3 sheet !important, 4 style !important
  int specificity = 0, order = 0;
  bool operator<=(const Rank &o) const {
    if (level != o.level) return level < o.level;
    if (specificity != o.specificity) return specificity < o.specificity;
    return order <= o.order;
  }
};

const char *const svgns = "http://www.w3.org/2000/svg";
const char *const xlinkns = "http://www.w3.org/1999/xlink";

// Elements the walk draws or goes into.
bool drawable(const std::string &n) {
  static const char *const names[] = {"svg",  "g",      "a",       "switch", "use",      "path",
                                      "rect", "circle", "ellipse", "line",   "polyline", "polygon"};
  for (const char *k : names)
    if (n == k) return true;
  return false;
}

// Graphics elements a switch chooses among (those it cannot draw draw nothing).
bool switchable(const std::string &n) {
  return drawable(n) || n == "text" || n == "image" || n == "foreignObject";
}

// The element's conditions hold for a switch: it asks for no extension, and a systemLanguage it
// has names English ("en", or "en-" and a region), the language of this program, among its
// comma-separated tags (an empty tag spoils the list).
bool conditionshold(const xmlkit::Element &e) {
  if (e.attribute("requiredExtensions")) return false;
  const std::string *languages = e.attribute("systemLanguage");
  if (!languages) return true;
  bool english = false;
  std::string_view rest = *languages;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string tag = lowered(trimmedtext(rest.substr(0, comma)));
    if (tag.empty()) return false;
    english = english || tag == "en" || tag.rfind("en-", 0) == 0;
    if (comma == std::string_view::npos) return english;
    rest = rest.substr(comma + 1);
  }
}

class Reader {
 public:
  // uncross: contours that cross are cut into loops that do not (see uncrossed).
  Reader(const xmlkit::Document &doc, std::int32_t upem, std::int32_t descender,
         const Tsvglimits &limits, bool uncross)
      : doc_(doc), upem_(upem), descender_(descender), limits_(limits), uncross_(uncross) {}

  // Whether some shape's contours were cut.
  bool cut() const { return cut_; }

  std::vector<Tsvgcontour> read() {
    const xmlkit::Element &root = doc_.elements[0];
    if (root.name != "svg") refuse(Tsvgstatus::notsvg, "The file holds no SVG drawing.");
    rootns_ = root.ns;
    for (std::size_t k = 0; k < doc_.elements.size(); ++k) {
      const xmlkit::Element &e = doc_.elements[k];
      if (const std::string *id = e.attribute("id")) ids_.emplace(*id, int(k));
      if (e.name == "style" && svgnamespace(e)) {
        const std::string *type = e.attribute("type");
        if (!type || trimmedtext(*type).empty() || lowered(trimmedtext(*type)) == "text/css")
          readstylesheet(e.text, rules_);
      }
    }
    indexrules();
    matched_.resize(doc_.elements.size());
    matchedready_.assign(doc_.elements.size(), false);
    frame(root);
    walk(0, place_, Style(), 0);
    if (contours_.empty()) {
      if (shapes_ == 0) refuse(Tsvgstatus::noshapes, svgnoshapesmessage);
      refuse(Tsvgstatus::noshapes,
             "The drawing paints nothing: its shapes are hidden or transparent, or have neither "
             "a stroke nor a fill with an area.");
    }
    bool remains = false;
    for (const Tsvgcontour &c : contours_) remains = remains || !roundsaway(c);
    if (!remains)
      refuse(Tsvgstatus::toosmall,
             "The drawing's shapes all round to nothing: on this em they are smaller than a "
             "unit of the font.");
    return std::move(contours_);
  }

  // True when the contour, rounded to whole units, keeps no segment (svgtooutline leaves it out).
  static bool roundsaway(const Tsvgcontour &c);

 private:
  const xmlkit::Document &doc_;
  const std::int32_t upem_, descender_;
  const Tsvglimits limits_;
  const bool uncross_;
  bool cut_ = false;
  long crosssteps_ = maxdrawingcrosssteps;  // left for finding crossings
  Matrix place_;                            // user space of the root to font units
  double framew_ = 0, frameh_ = 0;
  double vw_ = 0, vh_ = 0;  // the viewport percentages refer to
  std::vector<Tsvgcontour> contours_;
  long points_ = 0;  // points the contours take in a record, closing points included
  long shapes_ = 0;  // shape elements met
  long drawn_ = 0;   // elements walked, through references too
  std::vector<int> activeuses_;
  std::string rootns_;
  std::unordered_map<std::string, int> ids_;
  std::vector<Rule> rules_;
  // Rules by the last compound of their selector: its id, else a class, else its type, else any.
  std::unordered_map<std::string, std::vector<int>> byid_, byclass_, bytype_;
  std::vector<int> anyrules_;
  std::vector<std::vector<int>> matched_;  // per element, the rules matching it, once asked
  std::vector<bool> matchedready_;

  // SVG elements: in no namespace, SVG's, or the root's own (a vector program may declare it
  // through an entity, which is not expanded); others are another program's.
  bool svgnamespace(const xmlkit::Element &e) const {
    return e.ns.empty() || e.ns == svgns || e.ns == rootns_;
  }

  const xmlkit::Element &element(int k) const { return doc_.elements[std::size_t(k)]; }

  int idindex(const std::string &id) const {
    const auto it = ids_.find(id);
    return it == ids_.end() ? -1 : it->second;
  }

  // ---- Style ----

  void indexrules() {
    for (std::size_t k = 0; k < rules_.size(); ++k) {
      const Compound &last = rules_[k].selector.parts.back();
      if (!last.id.empty())
        byid_[last.id].push_back(int(k));
      else if (!last.classes.empty())
        byclass_[last.classes[0]].push_back(int(k));
      else if (!last.type.empty())
        bytype_[last.type].push_back(int(k));
      else
        anyrules_.push_back(int(k));
    }
  }

  static std::vector<std::string_view> classesof(const xmlkit::Element &e) {
    std::vector<std::string_view> out;
    const std::string *c = e.attribute("class");
    if (!c) return out;
    std::string_view s = *c;
    std::size_t i = 0;
    while (i < s.size()) {
      while (i < s.size() && isspace(s[i])) ++i;
      const std::size_t from = i;
      while (i < s.size() && !isspace(s[i])) ++i;
      if (i > from) out.push_back(s.substr(from, i - from));
    }
    return out;
  }

  bool compoundmatches(const Compound &c, int k) const {
    const xmlkit::Element &e = element(k);
    if (!c.type.empty() && c.type != e.name) return false;
    if (!c.id.empty()) {
      const std::string *id = e.attribute("id");
      if (!id || *id != c.id) return false;
    }
    if (!c.classes.empty()) {
      const std::vector<std::string_view> have = classesof(e);
      for (const std::string &want : c.classes)
        if (std::find(have.begin(), have.end(), want) == have.end()) return false;
    }
    return true;
  }

  // Part `part` of the selector and those before it match element k and its ancestors; steps
  // bounds the search a hostile selector could make long.
  bool matches(const Selector &s, int part, int k, int &steps) const {
    if (--steps < 0 || !compoundmatches(s.parts[std::size_t(part)], k)) return false;
    if (part == 0) return true;
    const int up = element(k).parent;
    if (s.joins[std::size_t(part - 1)] == '>') return up >= 0 && matches(s, part - 1, up, steps);
    for (int p = up; p >= 0; p = element(p).parent)
      if (matches(s, part - 1, p, steps)) return true;
    return false;
  }

  const std::vector<int> &rulesfor(int k) {
    if (matchedready_[std::size_t(k)]) return matched_[std::size_t(k)];
    std::vector<int> &out = matched_[std::size_t(k)];
    const xmlkit::Element &e = element(k);
    auto consider = [&](const std::vector<int> &candidates) {
      for (int r : candidates) {
        int steps = 10000;
        const Selector &s = rules_[std::size_t(r)].selector;
        if (std::find(out.begin(), out.end(), r) == out.end() &&
            matches(s, int(s.parts.size()) - 1, k, steps))
          out.push_back(r);
      }
    };
    if (!rules_.empty()) {
      if (const std::string *id = e.attribute("id")) {
        const auto it = byid_.find(*id);
        if (it != byid_.end()) consider(it->second);
      }
      for (std::string_view c : classesof(e)) {
        const auto it = byclass_.find(std::string(c));
        if (it != byclass_.end()) consider(it->second);
      }
      const auto it = bytype_.find(e.name);
      if (it != bytype_.end()) consider(it->second);
      consider(anyrules_);
    }
    matchedready_[std::size_t(k)] = true;
    return out;
  }

  // A paint; nothing when the value does not parse.
  std::optional<Paint> paint(std::string_view v) const {
    v = trimmedtext(v);
    const std::string l = lowered(v);
    if (l.empty()) return std::nullopt;
    if (l == "none" || l == "transparent") return Paint::none;
    if (l == "currentcolor") return Paint::current;
    if (l.rfind("url(", 0) == 0) {
      const std::size_t close = v.find(')');
      if (close == std::string_view::npos) return std::nullopt;
      std::string_view ref = trimmedtext(v.substr(4, close - 4));
      if (ref.size() >= 2 && (ref.front() == '"' || ref.front() == '\''))
        ref = ref.substr(1, ref.size() - 2);
      if (!ref.empty() && ref[0] == '#' && idindex(std::string(ref.substr(1))) >= 0)
        return Paint::ink;
      // A paint server that is not there: the fallback after it, else none.
      const std::string_view fallback = trimmedtext(v.substr(close + 1));
      if (fallback.empty()) return Paint::none;
      return paint(fallback);
    }
    return zeroalpha(l) ? Paint::none : Paint::ink;
  }

  // Reads a declared value of property p into st; false when it does not parse.
  bool apply(int p, std::string_view v, Style &st) const {
    const std::string l = lowered(trimmedtext(v));
    double x;
    switch (p) {
      case pfill:
      case pstroke: {
        const std::optional<Paint> ink = paint(v);
        if (!ink) return false;
        (p == pfill ? st.fill : st.stroke) = *ink;
        return true;
      }
      case pcolor:
        // currentColor here is the colour inherited, which st holds already.
        if (l.empty() || l == "none") return false;
        if (l != "currentcolor") st.color = l != "transparent" && !zeroalpha(l);
        return true;
      case pstrokewidth:
        if (!length(std::string(trimmedtext(v)), otheraxis, x) || x < 0) return false;
        st.strokewidth = x;
        return true;
      case plinecap:
        if (l == "butt")
          st.cap = Tsvgcap::butt;
        else if (l == "round")
          st.cap = Tsvgcap::round;
        else if (l == "square")
          st.cap = Tsvgcap::square;
        else
          return false;
        return true;
      case plinejoin:
        if (l == "miter" || l == "miter-clip" || l == "arcs")
          st.join = Tsvgjoin::miter;
        else if (l == "round")
          st.join = Tsvgjoin::round;
        else if (l == "bevel")
          st.join = Tsvgjoin::bevel;
        else
          return false;
        return true;
      case pmiterlimit:
        if (!fraction(l, x) || l.find('%') != std::string::npos || x < 1) return false;
        st.miterlimit = x;
        return true;
      case pfillrule:
        if (l == "nonzero")
          st.evenodd = false;
        else if (l == "evenodd")
          st.evenodd = true;
        else
          return false;
        return true;
      case pdisplay:
        st.displaynone = l == "none";
        return true;
      case pvisibility:
        if (l == "visible")
          st.visible = true;
        else if (l == "hidden" || l == "collapse")
          st.visible = false;
        else
          return false;
        return true;
      case popacity:
      case pfillopacity:
      case pstrokeopacity:
        if (!fraction(l, x)) return false;
        x = std::clamp(x, 0.0, 1.0);
        (p == popacity ? st.opacity : p == pfillopacity ? st.fillopacity : st.strokeopacity) = x;
        return true;
      case pdasharray: {
        std::vector<double> d;
        if (l != "none") {
          const std::string text(trimmedtext(v));
          std::size_t i = 0;
          while (i < text.size()) {
            std::size_t j = text.find_first_of(", \t\r\n", i);
            if (j == std::string::npos) j = text.size();
            if (j > i) {
              if (!length(text.substr(i, j - i), otheraxis, x) || x < 0) return false;
              d.push_back(x);
            }
            i = j + 1;
          }
          if (d.size() % 2) d.insert(d.end(), d.begin(), d.end());
          double sum = 0;
          for (double k : d) sum += k;
          if (!(sum > 0) || !std::isfinite(sum)) d.clear();  // all zero: solid
        }
        st.dashes = d;
        return true;
      }
      case pdashoffset:
        if (!length(std::string(trimmedtext(v)), otheraxis, x)) return false;
        st.dashoffset = x;
        return true;
      default:
        return false;
    }
  }

  // The element's computed style from its parent's (in the drawn tree: a use is the parent of
  // what it draws).
  Style computestyle(int k, const Style &parent) {
    const xmlkit::Element &e = element(k);
    const std::string *value[nprops] = {};
    Rank rank[nprops];
    auto offer = [&](int p, const std::string &v, Rank r) {
      if (rank[p] <= r) {
        rank[p] = r;
        value[p] = &v;
      }
    };
    for (const xmlkit::Attribute &a : e.attributes)
      if (a.ns.empty()) {
        const int p = propof(a.name);
        if (p >= 0) offer(p, a.value, Rank{0, 0, 0});
      }
    for (int r : rulesfor(k)) {
      const Rule &rule = rules_[std::size_t(r)];
      for (const Declaration &d : rule.declarations)
        offer(d.prop, d.value, Rank{d.important ? 3 : 1, rule.selector.specificity, rule.order});
    }
    std::vector<Declaration> inline_;
    if (const std::string *s = e.attribute("style")) inline_ = declarations(*s);
    for (std::size_t j = 0; j < inline_.size(); ++j)
      offer(inline_[j].prop, inline_[j].value, Rank{inline_[j].important ? 4 : 2, 0, int(j)});

    Style st = parent;
    st.displaynone = false;
    st.opacity = 1;
    const Style initial;
    for (int p = 0; p < nprops; ++p) {
      if (!value[p]) continue;
      const std::string l = lowered(trimmedtext(*value[p]));
      Style from = parent;
      if (l == "inherit") {
        copyprop(p, parent, st);
      } else if (l == "initial" || (l == "unset" && !inheritedprop(p))) {
        copyprop(p, initial, st);
      } else if (l != "unset") {
        if (!apply(p, *value[p], from)) continue;  // left out: inherited or initial stays
        copyprop(p, from, st);
      }
    }
    return st;
  }

  static void copyprop(int p, const Style &from, Style &to) {
    switch (p) {
      case pfill:
        to.fill = from.fill;
        break;
      case pstroke:
        to.stroke = from.stroke;
        break;
      case pstrokewidth:
        to.strokewidth = from.strokewidth;
        break;
      case plinecap:
        to.cap = from.cap;
        break;
      case plinejoin:
        to.join = from.join;
        break;
      case pmiterlimit:
        to.miterlimit = from.miterlimit;
        break;
      case pfillrule:
        to.evenodd = from.evenodd;
        break;
      case pdisplay:
        to.displaynone = from.displaynone;
        break;
      case pvisibility:
        to.visible = from.visible;
        break;
      case popacity:
        to.opacity = from.opacity;
        break;
      case pfillopacity:
        to.fillopacity = from.fillopacity;
        break;
      case pstrokeopacity:
        to.strokeopacity = from.strokeopacity;
        break;
      case pdasharray:
        to.dashes = from.dashes;
        break;
      case pdashoffset:
        to.dashoffset = from.dashoffset;
        break;
      case pcolor:
        to.color = from.color;
        break;
      default:
        break;
    }
  }

  // ---- Lengths ----

  enum Axis { xaxis, yaxis, otheraxis };

  // A length in user units: a number with an absolute unit, or a percentage of the viewport.
  bool length(const std::string &text, Axis axis, double &v) const {
    Scanner sc{text};
    if (!sc.number(v)) return false;
    const std::string_view unit = std::string_view(text).substr(sc.i);
    std::string_view u = unit;
    while (!u.empty() && isspace(u.back())) u.remove_suffix(1);
    double k = 1;
    if (u.empty() || u == "px")
      k = 1;
    else if (u == "in")
      k = 96;
    else if (u == "cm")
      k = 96 / 2.54;
    else if (u == "mm")
      k = 96 / 25.4;
    else if (u == "pt")
      k = 96.0 / 72;
    else if (u == "pc")
      k = 16;
    else if (u == "%" && vw_ > 0 && vh_ > 0) {
      const double whole = axis == xaxis   ? vw_
                           : axis == yaxis ? vh_
                                           : std::sqrt((vw_ * vw_ + vh_ * vh_) / 2);
      k = whole / 100;
    } else {
      return false;
    }
    v *= k;
    return std::isfinite(v);
  }

  // The attribute as a length, or fallback when it is absent.
  double lengthof(const xmlkit::Element &e, const char *name, Axis axis,
                  double fallback = 0) const {
    const std::string *t = e.attribute(name);
    if (!t) return fallback;
    double v;
    if (!length(*t, axis, v)) malformed(name, e.name);
    return v;
  }

  bool viewbox(const xmlkit::Element &e, double box[4]) const {
    const std::string *t = e.attribute("viewBox");
    if (!t) return false;
    Scanner sc{*t};
    for (int k = 0; k < 4; ++k)
      if (!sc.number(box[k])) malformed("viewBox", e.name);
    sc.skipspace();
    if (!sc.atend()) malformed("viewBox", e.name);
    return true;
  }

  // The root's viewBox, else its width and height, as the em from the descender up.
  void frame(const xmlkit::Element &root) {
    double box[4] = {0, 0, 0, 0};
    if (viewbox(root, box)) {
      if (!(box[3] > 0) || box[2] < 0)
        refuse(Tsvgstatus::noheight,
               "The drawing's viewBox has a width below zero or a height of zero or less, so it "
               "has no height to scale to the em.");
      framew_ = box[2];
      frameh_ = box[3];
    } else {
      const std::string *w = root.attribute("width"), *h = root.attribute("height");
      double v;
      vw_ = vh_ = 0;  // percentages of nothing do not parse
      if (w && length(*w, xaxis, v)) framew_ = v;
      if (!h || !length(*h, yaxis, v))
        refuse(Tsvgstatus::noheight,
               "The drawing has no height to scale it to the em: no viewBox and no height in "
               "absolute units.");
      frameh_ = v;
      if (!(frameh_ > 0))
        refuse(Tsvgstatus::noheight,
               "The drawing's height is zero or less, so it has no height to scale to the em.");
    }
    vw_ = framew_;
    vh_ = frameh_;
    const double s = double(upem_) / frameh_;
    // y goes down in the drawing and up in the glyph.
    place_ = Matrix{s, 0, 0, -s, -box[0] * s, descender_ + (box[1] + frameh_) * s};
  }

  // The viewBox of e (when it has one) fitted into x, y, w, h by its preserveAspectRatio, and
  // the viewport it gives percentages.
  Matrix viewport(const xmlkit::Element &e, double x, double y, double w, double h, double &pw,
                  double &ph) const {
    double box[4];
    pw = w;
    ph = h;
    if (!viewbox(e, box) || !(box[2] > 0) || !(box[3] > 0)) return translation(x, y);
    pw = box[2];
    ph = box[3];
    std::string par = "xMidYMid meet";
    if (const std::string *t = e.attribute("preserveAspectRatio")) par = *t;
    std::string_view rest = trimmedtext(par);
    if (rest.rfind("defer", 0) == 0) rest = trimmedtext(rest.substr(5));
    const std::size_t sp = rest.find_first_of(" \t\r\n");
    const std::string_view align = rest.substr(0, sp);
    const bool slice =
        sp != std::string_view::npos && trimmedtext(rest.substr(sp)) == std::string_view("slice");
    double sx = w / box[2], sy = h / box[3];
    double ax = 0.5, ay = 0.5;
    if (align == "none") {
      return Matrix{sx, 0, 0, sy, x - box[0] * sx, y - box[1] * sy};
    }
    if (align.size() == 8 && align[0] == 'x' && align[4] == 'Y') {
      const std::string_view xa = align.substr(1, 3), ya = align.substr(5, 3);
      ax = xa == "Min" ? 0 : xa == "Max" ? 1 : 0.5;
      ay = ya == "Min" ? 0 : ya == "Max" ? 1 : 0.5;
    }
    const double s = slice ? std::max(sx, sy) : std::min(sx, sy);
    return Matrix{
        s, 0, 0, s, x + (w - box[2] * s) * ax - box[0] * s, y + (h - box[3] * s) * ay - box[1] * s};
  }

  // ---- The tree ----

  void count(int depth) {
    if (++drawn_ > maxsvgdrawn)
      refuse(Tsvgstatus::badrefs,
             "The drawing's use references multiply it into more than 1,000,000 elements.");
    if (depth > maxsvgusedepth)
      refuse(Tsvgstatus::badrefs,
             "The drawing's use references nest its elements more than 200 deep.");
  }

  void children(const xmlkit::Element &e, const Matrix &ctm, const Style &st, int depth) {
    for (int c : e.children) walk(c, ctm, st, depth + 1);
  }

  void walk(int index, Matrix ctm, const Style &inherited, int depth) {
    const xmlkit::Element &e = element(index);
    const std::string &n = e.name;
    if (!svgnamespace(e) || !drawable(n)) return;
    count(depth);
    const Style st = computestyle(index, inherited);
    if (st.displaynone || st.opacity <= 0) return;
    if (const std::string *t = e.attribute("transform")) {
      Matrix m;
      if (!readtransform(*t, m)) malformed("transform", e.name);
      ctm = ctm * m;
    }
    if (n == "g" || n == "a" || (n == "svg" && depth == 0)) {
      children(e, ctm, st, depth);
    } else if (n == "svg") {
      nested(e, e, ctm, st, depth);
    } else if (n == "switch") {
      for (int c : e.children) {
        const xmlkit::Element &k = element(c);
        if (!svgnamespace(k) || !switchable(k.name) || !conditionshold(k)) continue;
        walk(c, ctm, st, depth + 1);
        break;
      }
    } else if (n == "use") {
      use(index, ctm, st, depth);
    } else {
      shape(e, ctm, st);
    }
  }

  // A nested svg or an instanced symbol: its children in its viewport, sized by sizer (itself,
  // or the use that draws it) where that gives a size, else by itself, else 100%.
  void nested(const xmlkit::Element &e, const xmlkit::Element &sizer, const Matrix &ctm,
              const Style &st, int depth) {
    auto size = [&](const char *name, Axis axis) {
      if (sizer.attribute(name)) return lengthof(sizer, name, axis);
      if (e.attribute(name)) return lengthof(e, name, axis);
      return axis == xaxis ? vw_ : vh_;
    };
    const double w = size("width", xaxis), h = size("height", yaxis);
    if (!(w > 0) || !(h > 0)) return;
    const double x = e.name == "svg" ? lengthof(e, "x", xaxis) : 0;
    const double y = e.name == "svg" ? lengthof(e, "y", yaxis) : 0;
    double pw, ph;
    const Matrix m = ctm * viewport(e, x, y, w, h, pw, ph);
    const double savew = vw_, saveh = vh_;
    vw_ = pw;
    vh_ = ph;
    children(e, m, st, depth);
    vw_ = savew;
    vh_ = saveh;
  }

  const std::string *hrefof(const xmlkit::Element &e) const {
    if (const std::string *h = e.attribute("href")) return h;
    for (const xmlkit::Attribute &a : e.attributes)
      if (a.ns == xlinkns && a.name == "href") return &a.value;
    return nullptr;
  }

  void use(int index, const Matrix &ctm, const Style &st, int depth) {
    const xmlkit::Element &e = element(index);
    const std::string *href = hrefof(e);
    if (!href) return;
    const std::string_view h = trimmedtext(*href);
    if (h.size() < 2 || h[0] != '#') return;  // another file's elements are not read
    const int target = idindex(std::string(h.substr(1)));
    if (target < 0) return;
    if (std::find(activeuses_.begin(), activeuses_.end(), index) != activeuses_.end())
      refuse(Tsvgstatus::badrefs,
             "The drawing's use references refer to one another in a loop (through the element "
             "with id \"" +
                 std::string(h.substr(1)) + "\").");
    const Matrix m = ctm * translation(lengthof(e, "x", xaxis), lengthof(e, "y", yaxis));
    activeuses_.push_back(index);
    const xmlkit::Element &t = element(target);
    if (svgnamespace(t) && t.name == "symbol") {
      count(depth + 1);
      const Style ts = computestyle(target, st);
      if (ts.opacity > 0) nested(t, e, m, ts, depth + 1);
    } else if (svgnamespace(t) && t.name == "svg") {
      count(depth + 1);
      const Style ts = computestyle(target, st);
      if (!ts.displaynone && ts.opacity > 0) {
        Matrix mt = m;
        if (const std::string *tr = t.attribute("transform")) {
          Matrix k;
          if (!readtransform(*tr, k)) malformed("transform", t.name);
          mt = mt * k;
        }
        nested(t, e, mt, ts, depth + 1);
      }
    } else {
      walk(target, m, st, depth + 1);
    }
    activeuses_.pop_back();
  }

  // ---- Building contours ----

  // Collects the subpaths of one shape in its own coordinates.
  class Shape {
   public:
    explicit Shape(Reader &r) : r_(r) {}
    P current() const { return cur_; }
    std::vector<Tsvgcontour> subpaths;

    void moveto(P p) {
      finish();
      c_ = Tsvgcontour();
      c_.start = p;
      start_ = cur_ = p;
      open_ = true;
    }
    void lineto(P p) { segment(Tsvgsegment{false, cur_, p, p}); }
    void curveto(P c1, P c2, P p) { segment(Tsvgsegment{true, c1, c2, p}); }
    // Arc from the current point, as the path data gives it.
    void arcto(double rx, double ry, double angle, bool large, bool sweep, P p);
    // A subpath closed where it starts (one without a segment gets one of no length: a stroke's
    // caps may paint it).
    void close() {
      if (!open_) return;
      if (!(cur_ == start_) || c_.segments.empty()) lineto(start_);
      c_.closed = true;
      finish();
      cur_ = start_;
    }
    // Ends the subpath in hand (a subpath without a segment draws nothing).
    void finish() {
      if (open_ && !c_.segments.empty()) subpaths.push_back(std::move(c_));
      c_ = Tsvgcontour();
      open_ = false;
    }

   private:
    void segment(const Tsvgsegment &s) {
      if (!open_) moveto(cur_);
      // Each segment is a point of the record at least; a shape past them all is refused early.
      if (long(++segments_) + r_.points_ >= long(r_.limits_.points)) toomany();
      c_.segments.push_back(s);
      cur_ = s.end;
    }

    Reader &r_;
    Tsvgcontour c_;
    P start_, cur_;
    bool open_ = false;
    std::size_t segments_ = 0;
  };

  // A shape element: its subpaths painted as its style says.
  void shape(const xmlkit::Element &e, const Matrix &ctm, const Style &st) {
    const std::string &n = e.name;
    ++shapes_;
    // currentColor takes the shape's own color.
    auto ink = [&](Paint p) { return p == Paint::ink || (p == Paint::current && st.color); };
    const bool fills = n != "line" && ink(st.fill) && st.fillopacity > 0 && st.visible;
    const bool strokes = ink(st.stroke) && st.strokeopacity > 0 && st.strokewidth > 0 && st.visible;
    if (!fills && !strokes) return;
    Shape s(*this);
    if (n == "path") {
      if (const std::string *d = e.attribute("d")) pathdata(*d, s);
    } else if (n == "rect") {
      rect(e, s);
    } else if (n == "circle") {
      const double r = lengthof(e, "r", otheraxis);
      if (r > 0) ellipse(lengthof(e, "cx", xaxis), lengthof(e, "cy", yaxis), r, r, s);
    } else if (n == "ellipse") {
      const double rx = lengthof(e, "rx", xaxis), ry = lengthof(e, "ry", yaxis);
      if (rx > 0 && ry > 0) ellipse(lengthof(e, "cx", xaxis), lengthof(e, "cy", yaxis), rx, ry, s);
    } else if (n == "line") {
      s.moveto({lengthof(e, "x1", xaxis), lengthof(e, "y1", yaxis)});
      s.lineto({lengthof(e, "x2", xaxis), lengthof(e, "y2", yaxis)});
      s.finish();
    } else if (n == "polyline" || n == "polygon") {
      poly(e, n == "polygon", s);
    }
    if (s.subpaths.empty()) return;
    if (fills) fill(s.subpaths, st.evenodd, ctm);
    if (strokes) stroke(s.subpaths, st, ctm);
  }

  // Refuses a contour that reaches beyond what a glyph holds.
  static void inrange(const Tsvgcontour &c) {
    bool ok = fitspoint(c.start);
    for (const Tsvgsegment &s : c.segments)
      ok = ok && fitspoint(s.c1) && fitspoint(s.c2) && fitspoint(s.end);
    if (!ok)
      refuse(Tsvgstatus::outofrange,
             "The drawing reaches beyond the coordinates a glyph can hold (-32768 to 32767 once "
             "scaled to the em).");
  }

  // Keeps a finished contour in font units.
  void add(Tsvgcontour c) {
    points_ += long(c.segments.size()) + 1;
    if (points_ > long(limits_.points) || contours_.size() + 1 > limits_.contours) toomany();
    contours_.push_back(std::move(c));
  }

  // The fill of one shape, its contours turned so nonzero winding fills what its rule fills.
  void fill(const std::vector<Tsvgcontour> &subpaths, bool evenodd, const Matrix &ctm) {
    std::vector<Tsvgcontour> cs;
    std::vector<std::vector<P>> polys;
    std::vector<double> areas;
    for (const Tsvgcontour &sp : subpaths) {
      Tsvgcontour c = transformed(sp, ctm);
      if (!c.closed) {
        if (!(c.segments.back().end == c.start))
          c.segments.push_back(Tsvgsegment{false, c.segments.back().end, c.start, c.start});
        c.closed = true;
      }
      inrange(c);
      cs.push_back(std::move(c));
    }
    // Contours that cross are cut into loops that do not, unless that makes more than a glyph
    // holds (they are then turned as wholes, as far as that goes).
    std::vector<Tsvgcontour> loops;
    if (uncross_ && uncrossed(cs, loops, crosssteps_)) {
      std::size_t points = 0;
      for (const Tsvgcontour &l : loops) points += l.segments.size() + 1;
      if (contours_.size() + loops.size() <= limits_.contours &&
          std::size_t(points_) + points <= limits_.points) {
        cs = std::move(loops);
        cut_ = true;
      }
    }
    std::vector<Tsvgcontour> kept;
    for (Tsvgcontour &c : cs) {
      std::vector<P> poly = flattened(c);
      const double a = polygonarea(poly);
      if (!(std::fabs(a) > 1e-3)) continue;  // no area: it paints nothing
      kept.push_back(std::move(c));
      polys.push_back(std::move(poly));
      areas.push_back(a);
    }
    const std::vector<int> turn = orientation(polys, areas, evenodd);
    for (std::size_t k = 0; k < kept.size(); ++k)
      add(turn[k] * areas[k] > 0 ? std::move(kept[k]) : reversedcontour(kept[k]));
  }

  // For each contour the way it should run (+1 positively, -1 negatively).
  static std::vector<int> orientation(const std::vector<std::vector<P>> &polys,
                                      const std::vector<double> &areas, bool evenodd) {
    const std::size_t n = polys.size();
    std::vector<int> turn(n, 1);
    if (n < 2) return turn;
    struct Box {
      double x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    for (const std::vector<P> &poly : polys) {
      Box b{poly[0].x, poly[0].y, poly[0].x, poly[0].y};
      for (const P &p : poly) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
      }
      boxes.push_back(b);
    }
    for (std::size_t k = 0; k < n; ++k) {
      const std::vector<P> &poly = polys[k];
      const int d = areas[k] > 0 ? 1 : -1;
      // Points of the contour itself: midpoints of a few of its edges, spread along it.
      const std::size_t m = poly.size(), samples = std::min<std::size_t>(5, m);
      int votes = 0;
      for (std::size_t j = 0; j < samples; ++j) {
        const std::size_t i = (j * m) / samples;
        const P p = 0.5 * (poly[i] + poly[(i + 1) % m]);
        int w = 0;  // the winding of the shape's other contours there
        for (std::size_t o = 0; o < n; ++o) {
          if (o == k) continue;
          const Box &b = boxes[o];
          if (p.x < b.x0 || p.x > b.x1 || p.y < b.y0 || p.y > b.y1) continue;
          w += winding(polys[o], p);
        }
        // The area just inside the contour winds w + d, just outside w.
        if (evenodd)
          votes += (w + d) % 2 != 0 ? 1 : -1;
        else
          votes += std::abs(w + d) - std::abs(w);
      }
      turn[k] = votes >= 0 ? 1 : -1;
    }
    return turn;
  }

  // The stroke of one shape, outlined in its own coordinates and placed.
  void stroke(const std::vector<Tsvgcontour> &subpaths, const Style &st, const Matrix &ctm) {
    const double k = ctm.stretch();
    if (!(k > 0) || !std::isfinite(k)) return;
    Tsvgstroke style;
    style.width = st.strokewidth;
    style.cap = st.cap;
    style.join = st.join;
    style.miterlimit = st.miterlimit;
    const bool mirrors = ctm.det() < 0;
    const std::vector<Tsvgcontour> dashed =
        st.dashes.empty() ? std::vector<Tsvgcontour>()
                          : dash(subpaths, st.dashes, st.dashoffset, svgstroketolerance / k);
    for (const Tsvgcontour &c :
         strokepath(st.dashes.empty() ? subpaths : dashed, style, svgstroketolerance / k)) {
      if (c.segments.empty()) continue;
      Tsvgcontour placed = transformed(c, ctm);
      if (mirrors) placed = reversedcontour(placed);
      inrange(placed);
      add(std::move(placed));
    }
  }

  // The dashes of the subpaths as open subpaths of their own, the pattern running on along each
  // subpath from the offset, lengths measured within tolerance along each subpath; more dashes
  // than a glyph has contours are refused.
  std::vector<Tsvgcontour> dash(const std::vector<Tsvgcontour> &subpaths,
                                const std::vector<double> &pattern, double offset,
                                double tolerance) const {
    double total = 0;
    for (double d : pattern) total += d;
    std::vector<Tsvgcontour> out;
    for (const Tsvgcontour &sp : subpaths) {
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
      Tsvgcontour piece;
      bool started = false;
      auto finish = [&]() {
        if (started && !piece.segments.empty()) out.push_back(std::move(piece));
        piece = Tsvgcontour();
        started = false;
        if (out.size() > limits_.contours) toomany();
      };
      // The tolerance shared among the segments by their reach.
      std::vector<double> reach;
      double whole = 0;
      P p0 = sp.start;
      for (const Tsvgsegment &s : sp.segments) {
        const P q[4] = {p0, s.curve ? s.c1 : p0, s.curve ? s.c2 : s.end, s.end};
        reach.push_back(guessedlength(q));
        whole += reach.back();
        p0 = s.end;
      }
      p0 = sp.start;
      for (std::size_t k = 0; k < sp.segments.size(); ++k) {
        const Tsvgsegment &s = sp.segments[k];
        const Arclength along(p0, s, whole > 0 ? tolerance * reach[k] / whole : tolerance);
        const double len = along.length();
        double d = 0;
        while (true) {
          const double step = std::min(left, len - d);
          // On: the piece along it (a dash of no length is a dot the caps may paint).
          if (i % 2 == 0 && (step > 0 || pattern[i] == 0)) {
            const double t0 = along.param(d), t1 = along.param(d + step);
            if (!started) {
              piece.start = pointat(p0, s, t0);
              started = true;
            }
            piece.segments.push_back(part(p0, s, t0, t1));
          }
          d += step;
          left -= step;
          if (left > 1e-12 * total) break;  // the segment ends inside this entry
          if (i % 2 == 0) finish();
          i = (i + 1) % pattern.size();
          left = pattern[i];
          if (d >= len && left > 0) break;
        }
        p0 = s.end;
      }
      finish();
    }
    return out;
  }

  void ellipse(double cx, double cy, double rx, double ry, Shape &s) {
    constexpr double k = 0.5522847498307936;  // 4/3 tan(pi/8): a quarter circle's handles
    const P pts[4] = {{cx + rx, cy}, {cx, cy + ry}, {cx - rx, cy}, {cx, cy - ry}};
    s.moveto(pts[0]);
    for (int q = 0; q < 4; ++q) {
      const P a = pts[q], b = pts[(q + 1) % 4], centre{cx, cy};
      // Each handle runs along the tangent: a's towards b's side, b's back towards a's.
      s.curveto(a + k * (b - centre), b + k * (a - centre), b);
    }
    s.close();
  }

  void rect(const xmlkit::Element &e, Shape &s) {
    const double x = lengthof(e, "x", xaxis), y = lengthof(e, "y", yaxis);
    const double w = lengthof(e, "width", xaxis), h = lengthof(e, "height", yaxis);
    if (!(w > 0) || !(h > 0)) return;
    const std::string *trx = e.attribute("rx"), *try_ = e.attribute("ry");
    double rx = trx ? lengthof(e, "rx", xaxis) : -1, ry = try_ ? lengthof(e, "ry", yaxis) : -1;
    // A missing or negative radius takes the other's value.
    if (rx < 0) rx = ry;
    if (ry < 0) ry = rx;
    rx = std::clamp(rx, 0.0, w / 2);
    ry = std::clamp(ry, 0.0, h / 2);
    if (rx == 0 || ry == 0) {
      s.moveto({x, y});
      s.lineto({x + w, y});
      s.lineto({x + w, y + h});
      s.lineto({x, y + h});
      s.close();
      return;
    }
    s.moveto({x + rx, y});
    s.lineto({x + w - rx, y});
    s.arcto(rx, ry, 0, false, true, {x + w, y + ry});
    s.lineto({x + w, y + h - ry});
    s.arcto(rx, ry, 0, false, true, {x + w - rx, y + h});
    s.lineto({x + rx, y + h});
    s.arcto(rx, ry, 0, false, true, {x, y + h - ry});
    s.lineto({x, y + ry});
    s.arcto(rx, ry, 0, false, true, {x + rx, y});
    s.close();
  }

  void poly(const xmlkit::Element &e, bool closed, Shape &s) {
    const std::string *t = e.attribute("points");
    if (!t) return;
    Scanner sc{*t};
    bool first = true;
    sc.skipspace();
    while (!sc.atend()) {
      P p;
      if (!sc.number(p.x) || !sc.number(p.y)) malformed("points", e.name);
      if (first)
        s.moveto(p);
      else
        s.lineto(p);
      first = false;
      sc.skipseparator();
    }
    if (closed)
      s.close();
    else
      s.finish();
  }

  void pathdata(const std::string &d, Shape &s);
};

// The arc from the current point to p (the endpoint form of the path data), as cubic segments
// of at most a quarter turn each.
void Reader::Shape::arcto(double rx, double ry, double angle, bool large, bool sweep, P p) {
  const P p0 = cur_;
  if (p0.x == p.x && p0.y == p.y) return;
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  if (rx == 0 || ry == 0) {
    lineto(p);
    return;
  }
  const double phi = std::fmod(angle, 360.0) * radians, cs = std::cos(phi), sn = std::sin(phi);
  // The ends in the ellipse's own axes, about the chord's midpoint.
  const double dx = (p0.x - p.x) / 2, dy = (p0.y - p.y) / 2;
  const double x1 = cs * dx + sn * dy, y1 = -sn * dx + cs * dy;
  // Radii too small to reach are scaled up until they just do.
  const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  if (lambda > 1) {
    const double g = std::sqrt(lambda);
    rx *= g;
    ry *= g;
  }
  const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  double co = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
  if (large == sweep) co = -co;
  const double cx1 = co * rx * y1 / ry, cy1 = -co * ry * x1 / rx;
  const double cx = cs * cx1 - sn * cy1 + (p0.x + p.x) / 2;
  const double cy = sn * cx1 + cs * cy1 + (p0.y + p.y) / 2;
  const double t1 = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
  double dt = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - t1;
  if (sweep && dt < 0) dt += 2 * pi;
  if (!sweep && dt > 0) dt -= 2 * pi;
  if (!std::isfinite(dt) || !std::isfinite(cx) || !std::isfinite(cy)) {
    lineto(p);
    return;
  }
  const int n = std::max(1, int(std::ceil(std::fabs(dt) / (pi / 2) - 1e-9)));
  const double step = dt / n, k = 4.0 / 3.0 * std::tan(step / 4);
  auto on = [&](double t) {
    return P{cx + rx * std::cos(t) * cs - ry * std::sin(t) * sn,
             cy + rx * std::cos(t) * sn + ry * std::sin(t) * cs};
  };
  auto tangent = [&](double t) {
    return P{-rx * std::sin(t) * cs - ry * std::cos(t) * sn,
             -rx * std::sin(t) * sn + ry * std::cos(t) * cs};
  };
  double t = t1;
  for (int j = 0; j < n; ++j) {
    const double u = t + step;
    const P a = on(t);
    // The last piece ends exactly where the path data says.
    const P b = j == n - 1 ? p : on(u);
    curveto(a + k * tangent(t), b - k * tangent(u), b);
    t = u;
  }
}

void Reader::pathdata(const std::string &d, Shape &s) {
  Scanner sc{d};
  char cmd = 0;
  P lastctrl;         // the second control of the last C or S, or the control of the last Q or T
  char lastkind = 0;  // 'C' after C or S, 'Q' after Q or T
  bool started = false;
  auto bad = [&]() { malformed("d", "path"); };
  auto pt = [&](bool rel, P &p) {
    if (!sc.number(p.x) || !sc.number(p.y)) bad();
    if (rel) p = p + s.current();
  };
  sc.skipspace();
  while (true) {
    sc.skipspace();
    if (sc.atend()) break;
    const char c = sc.peek();
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      cmd = c;
      ++sc.i;
    } else if (cmd == 0 || cmd == 'Z' || cmd == 'z') {
      bad();  // numbers with no command to take them
    }
    const bool rel = cmd >= 'a' && cmd <= 'z';
    const char up = char(rel ? cmd - 32 : cmd);
    // Path data starts with a move.
    if (!started && up != 'M') bad();
    started = true;
    char kind = 0;
    switch (up) {
      case 'M': {
        P p;
        pt(rel, p);
        s.moveto(p);
        cmd = rel ? 'l' : 'L';  // pairs after the first draw lines
        break;
      }
      case 'L': {
        P p;
        pt(rel, p);
        s.lineto(p);
        break;
      }
      case 'H': {
        double x = 0;
        if (!sc.number(x)) bad();
        s.lineto({rel ? s.current().x + x : x, s.current().y});
        break;
      }
      case 'V': {
        double y = 0;
        if (!sc.number(y)) bad();
        s.lineto({s.current().x, rel ? s.current().y + y : y});
        break;
      }
      case 'C': {
        P c1, c2, p;
        const P o = s.current();
        pt(false, c1);
        pt(false, c2);
        pt(false, p);
        if (rel) {
          c1 = c1 + o;
          c2 = c2 + o;
          p = p + o;
        }
        s.curveto(c1, c2, p);
        lastctrl = c2;
        kind = 'C';
        break;
      }
      case 'S': {
        P c2, p;
        const P o = s.current();
        pt(false, c2);
        pt(false, p);
        if (rel) {
          c2 = c2 + o;
          p = p + o;
        }
        const P c1 = lastkind == 'C' ? o + (o - lastctrl) : o;
        s.curveto(c1, c2, p);
        lastctrl = c2;
        kind = 'C';
        break;
      }
      case 'Q':
      case 'T': {
        P q, p;
        const P o = s.current();
        if (up == 'Q') {
          pt(false, q);
          if (rel) q = q + o;
        } else {
          q = lastkind == 'Q' ? o + (o - lastctrl) : o;
        }
        pt(false, p);
        if (rel) p = p + o;
        s.curveto(o + (2.0 / 3.0) * (q - o), p + (2.0 / 3.0) * (q - p), p);
        lastctrl = q;
        kind = 'Q';
        break;
      }
      case 'A': {
        double rx = 0, ry = 0, angle = 0;
        bool large = false, sweep = false;
        P p;
        if (!sc.number(rx) || !sc.number(ry) || !sc.number(angle) || !sc.flag(large) ||
            !sc.flag(sweep))
          bad();
        pt(rel, p);
        s.arcto(rx, ry, angle, large, sweep, p);
        break;
      }
      case 'Z':
        s.close();
        break;
      default:
        bad();
    }
    lastkind = kind;
    sc.skipseparator();
  }
  s.finish();
}

// ---- Records ----

// A node of a record's contour: handles relative to p.
struct Node {
  TPoint p, in, out;
};

// The contour's nodes once rounded (segments that round to nothing dropped); false when nothing
// of it is left.
bool buildnodes(const Tsvgcontour &c, std::vector<Node> &nodes) {
  auto whole = [](P p) {
    return TPoint{std::int32_t(roundhalfeven(p.x)), std::int32_t(roundhalfeven(p.y))};
  };
  auto rel = [](TPoint a, TPoint to) { return TPoint{a.x - to.x, a.y - to.y}; };
  nodes.assign(1, Node{whole(c.start), {0, 0}, {0, 0}});
  for (const Tsvgsegment &s : c.segments) {
    const TPoint end = whole(s.end);
    Node &from = nodes.back();
    if (!s.curve) {
      // A line that rounding shrank to nothing adds no point.
      if (samepoint(end, from.p)) continue;
      nodes.push_back(Node{end, {0, 0}, {0, 0}});
      continue;
    }
    const TPoint c1 = whole(s.c1), c2 = whole(s.c2);
    if (samepoint(end, from.p) && samepoint(c1, from.p) && samepoint(c2, from.p)) continue;
    from.out = rel(c1, from.p);
    nodes.push_back(Node{end, rel(c2, end), {0, 0}});
  }
  if (c.closed) {
    // The closing point repeats the first: it takes the last segment's in-handle, which the
    // first point shares, and the first point's out-handle.
    if (!samepoint(nodes.back().p, nodes.front().p))
      nodes.push_back(Node{nodes.front().p, {0, 0}, {0, 0}});
    // A closed contour of a single point encloses nothing.
    if (nodes.size() < 2 ||
        (nodes.size() == 2 && iszero(nodes.front().out) && iszero(nodes.back().in)))
      return false;
    nodes.front().in = nodes.back().in;
    nodes.back().out = nodes.front().out;
    return true;
  }
  return nodes.size() >= 2;
}

bool Reader::roundsaway(const Tsvgcontour &c) {
  std::vector<Node> nodes;
  return !buildnodes(c, nodes);
}

std::string xmlmessage(const xmlkit::Document &doc) {
  switch (doc.status) {
    case xmlkit::Status::empty:
      return "The file is empty.";
    case xmlkit::Status::toolarge:
      return "The file is larger than 16 MB, the most a drawing to import may take.";
    case xmlkit::Status::toodeep:
      return "The drawing nests its elements too deeply (more than " + std::to_string(maxsvgdepth) +
             " levels).";
    case xmlkit::Status::toomany:
      return "The drawing has too many elements (more than 200,000).";
    case xmlkit::Status::truncated:
      return "The file ends before the drawing does: the <" + doc.error +
             "> element begun on line " + std::to_string(doc.line) + " is never closed.";
    case xmlkit::Status::entityloop:
      return "The drawing declares entities that refer to one another in a loop.";
    case xmlkit::Status::entitytext:
      return "The drawing declares entities nested within one another that would make more than "
             "1 MB of text.";
    default: {
      std::string m = "The file is not a readable SVG drawing";
      if (!doc.error.empty()) m += ": " + doc.error;
      // The library's own text may name the line already.
      if (doc.line > 0 && doc.error.find(" line ") == std::string::npos)
        m += " (line " + std::to_string(doc.line) + ")";
      return m + ".";
    }
  }
}

}  // namespace

Tsvgpoint cubicpoint(const Tsvgpoint p[4], double t) {
  const double u = 1 - t;
  return (u * u * u) * p[0] + (3 * u * u * t) * p[1] + (3 * u * t * t) * p[2] + (t * t * t) * p[3];
}

void splitcubic(const Tsvgpoint p[4], double t, Tsvgpoint left[4], Tsvgpoint right[4]) {
  // (1 - t) a + t b: exact halves at t = 1/2.
  const auto mix = [t](Tsvgpoint a, Tsvgpoint b) { return (1 - t) * a + t * b; };
  const Tsvgpoint m01 = mix(p[0], p[1]), m12 = mix(p[1], p[2]), m23 = mix(p[2], p[3]);
  const Tsvgpoint m012 = mix(m01, m12), m123 = mix(m12, m23), mid = mix(m012, m123);
  left[0] = p[0], left[1] = m01, left[2] = m012, left[3] = mid;
  right[0] = mid, right[1] = m123, right[2] = m23, right[3] = p[3];
}

bool fitspoint(Tsvgpoint p) {
  return roundable(p.x) && roundable(p.y) && fits16(roundhalfeven(p.x)) &&
         fits16(roundhalfeven(p.y));
}

Tsvgcontour reversedcontour(const Tsvgcontour &c) {
  Tsvgcontour r;
  r.closed = c.closed;
  r.start = c.segments.empty() ? c.start : c.segments.back().end;
  r.segments.reserve(c.segments.size());
  for (std::size_t k = c.segments.size(); k-- > 0;) {
    const Tsvgsegment &s = c.segments[k];
    const P from = k == 0 ? c.start : c.segments[k - 1].end;
    r.segments.push_back(s.curve ? Tsvgsegment{true, s.c2, s.c1, from}
                                 : Tsvgsegment{false, s.end, from, from});
  }
  return r;
}

double contourarea(const Tsvgcontour &c) { return polygonarea(flattened(c)); }

Tsvgresult readsvg(const char *data, std::size_t size, std::int32_t unitsperem,
                   std::int32_t descender, const Tsvglimits &limits) {
  Tsvgresult result;
  xmlkit::Limits xl;
  xl.maxbytes = maxsvgbytes;
  xl.maxdepth = maxsvgdepth;
  xl.textof = {"style"};
  const xmlkit::Document doc = xmlkit::parse(data, size, xl);
  if (doc.status != xmlkit::Status::ok || doc.elements.empty()) {
    result.status = Tsvgstatus::notxml;
    result.message = xmlmessage(doc);
    return result;
  }
  if (unitsperem < 1) unitsperem = 1000;
  // Cut contours take more room: a drawing that fits a glyph only as drawn is read again uncut.
  for (const bool uncross : {true, false}) {
    Reader reader(doc, unitsperem, descender, limits, uncross);
    try {
      result.contours = reader.read();
      result.status = Tsvgstatus::imported;
      result.message.clear();
      break;
    } catch (const Refusal &r) {
      result.status = r.status;
      result.message = r.message;
      result.contours.clear();
      if (r.status != Tsvgstatus::toomany || !reader.cut()) break;
    }
  }
  return result;
}

Tsvgresult readsvgfile(const std::string &path, std::int32_t unitsperem, std::int32_t descender) {
  Tsvgresult result;
  result.status = Tsvgstatus::notxml;
  std::error_code ec;
  // The size first: a huge file is refused before it is read.
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || !fs::is_regular_file(path, ec)) {
    result.message = "Unable to read the file.";
    return result;
  }
  if (size > maxsvgbytes) return readsvg(nullptr, maxsvgbytes + 1, unitsperem, descender);
  InputFile file;
  if (!file.open(path)) {
    result.message = "Unable to read the file.";
    return result;
  }
  return readsvg(reinterpret_cast<const char *>(file.data()), file.size(), unitsperem, descender);
}

bool svgtooutline(const std::vector<Tsvgcontour> &contours, Tnodes &rec, bool clockwise) {
  std::vector<std::vector<Node>> built;
  long total = 0;
  std::vector<Node> nodes;
  for (const Tsvgcontour &c : contours) {
    if (!buildnodes(clockwise ? reversedcontour(c) : c, nodes)) continue;
    total += long(nodes.size());
    built.push_back(nodes);
  }
  if (total > long(maxpoints) || !roomfor(rec, int(total), int(built.size()))) return false;
  for (const std::vector<Node> &ns : built) {
    const int c = rec.ncontours + 1;
    for (std::size_t k = 0; k < ns.size(); ++k)
      if (!addpoint(rec, k == 0 ? c : rec.ncontours, ns[k].p.x, ns[k].p.y, ns[k].in, ns[k].out))
        return false;  // roomfor said it fits
  }
  marksmooth(rec);
  return true;
}
