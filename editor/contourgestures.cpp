#include "editor/contourgestures.h"
#include "model/outlinebuild.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/curves.h"
#include "editor/outlineops.h"

namespace {

constexpr TPoint zero{0, 0};

// ---- Contours as point lists ----

// One point slot of a contour.
struct Tvertex {
  TPoint p, in, out, ctrl;
  std::uint8_t flag;
  std::uint16_t hint;
};
using Tpath = std::vector<Tvertex>;

Tpath readcontour(const Tnodes &rec, int c) {
  Tpath v;
  if (!validcontour(rec, c)) return v;
  int first = firstslot(rec, c);
  for (int i = first; i < first + countof(rec, c); ++i)
    v.push_back(Tvertex{rec.pt[i], rec.pt3[i], rec.pt2[i], rec.pt4[i], rec.pflag[i], rec.phint[i]});
  return v;
}

struct Tcontourout {
  Tpath path;
  std::uint16_t cword;
  bool rebuilt;  // a quadratic record derives its handles and implied points again
};

// Replaces every contour of rec by the given ones; false (rec as it was) when they do not fit.
bool writecontours(Tnodes &rec, const std::vector<Tcontourout> &contours) {
  long points = 0;
  for (const Tcontourout &k : contours) points += long(k.path.size());
  if (points > long(maxpoints) || contours.size() > maxcontours) return false;
  clearcontours(rec);
  for (const Tcontourout &k : contours) {
    if (k.path.empty()) continue;  // a contour without points (a damaged record) goes
    for (std::size_t m = 0; m < k.path.size(); ++m) {
      const Tvertex &v = k.path[m];
      int c = m == 0 ? rec.ncontours + 1 : rec.ncontours;
      addpoint(rec, c, v.p.x, v.p.y, v.in, v.out);
      int i = slotof(rec, rec.ncontours, countof(rec, rec.ncontours));
      rec.pt4[i] = v.ctrl;
      rec.pflag[i] = v.flag;
      rec.phint[i] = v.hint;
    }
    rec.cword[rec.ncontours] = k.cword;
    if (k.rebuilt) updatecontour(rec, rec.ncontours);
  }
  return true;
}

std::vector<Tcontourout> allcontours(const Tnodes &rec) {
  std::vector<Tcontourout> all;
  for (int c = 1; c <= contourcount(rec); ++c)
    all.push_back({readcontour(rec, c), rec.cword[c], false});
  return all;
}

// ---- Geometry in doubles ----

struct Dpt {
  double x, y;
};
Dpt operator+(Dpt a, Dpt b) { return {a.x + b.x, a.y + b.y}; }
Dpt operator-(Dpt a, Dpt b) { return {a.x - b.x, a.y - b.y}; }
Dpt operator*(Dpt a, double k) { return {a.x * k, a.y * k}; }
double dot(Dpt a, Dpt b) { return a.x * b.x + a.y * b.y; }
double cross(Dpt a, Dpt b) { return a.x * b.y - a.y * b.x; }
double length(Dpt a) { return std::sqrt(dot(a, a)); }
Dpt lerp(Dpt a, Dpt b, double t) { return a + (b - a) * t; }
Dpt dpt(TPoint p) { return {double(p.x), double(p.y)}; }
Dpt unit(Dpt a) {
  double l = length(a);
  return l > 0 ? a * (1 / l) : Dpt{0, 0};
}
// Rounded (halves to even) and cut to 16 bits, as every stored position is.
TPoint rounded(Dpt a) {
  return {cut16(roundhalfeven(std::clamp(a.x, -1e9, 1e9))),
          cut16(roundhalfeven(std::clamp(a.y, -1e9, 1e9)))};
}
TPoint offset(Dpt to, TPoint from) {
  TPoint t = rounded(to);
  return {cut16(std::int64_t(t.x) - from.x), cut16(std::int64_t(t.y) - from.y)};
}

// A segment: a straight line (order 1), a quadratic (2) or a cubic (3) curve.
struct Tseg {
  int order;
  Dpt q[4];
};

Dpt evalseg(const Tseg &s, double t) {
  Dpt q[4] = {s.q[0], s.q[1], s.q[2], s.q[3]};
  for (int r = s.order; r > 0; --r)
    for (int k = 0; k < r; ++k) q[k] = lerp(q[k], q[k + 1], t);
  return q[0];
}

// The two parts of s at t (de Casteljau).
void splitseg(const Tseg &s, double t, Tseg &left, Tseg &right) {
  Dpt q[4] = {s.q[0], s.q[1], s.q[2], s.q[3]};
  left.order = right.order = s.order;
  left.q[0] = q[0];
  right.q[s.order] = q[s.order];
  for (int r = s.order; r > 0; --r) {
    for (int k = 0; k < r; ++k) q[k] = lerp(q[k], q[k + 1], t);
    left.q[s.order - r + 1] = q[0];
    right.q[r - 1] = q[r - 1];
  }
}

// Segment j of a contour: from point j to point j + 1.
Tseg segmentof(const Tpath &v, std::size_t j, bool cubic) {
  const Tvertex &a = v[j], &b = v[j + 1];
  if (cubic) {
    if (iszero(a.out) && iszero(b.in)) return Tseg{1, {dpt(a.p), dpt(b.p), {}, {}}};
    return Tseg{3, {dpt(a.p), dpt(addp(a.p, a.out)), dpt(addp(b.p, b.in)), dpt(b.p)}};
  }
  if (a.flag & pfctrl) return Tseg{2, {dpt(a.p), dpt(a.ctrl), dpt(b.p), {}}};
  return Tseg{1, {dpt(a.p), dpt(b.p), {}, {}}};
}

// The contour as a polygon, each curve in short straight pieces.
std::vector<Dpt> flatten(const Tpath &v, bool cubic) {
  std::vector<Dpt> poly;
  if (v.empty()) return poly;
  poly.push_back(dpt(v[0].p));
  for (std::size_t j = 0; j + 1 < v.size(); ++j) {
    Tseg s = segmentof(v, j, cubic);
    int steps = s.order == 1 ? 1 : 32;
    for (int k = 1; k <= steps; ++k) poly.push_back(evalseg(s, double(k) / steps));
  }
  return poly;
}

// Nonzero winding of the closed polygon around m.
bool insidepolygon(const std::vector<Dpt> &poly, Dpt m) {
  int winding = 0;
  for (std::size_t k = 0; k + 1 < poly.size(); ++k) {
    Dpt a = poly[k], b = poly[k + 1];
    if (a.y <= m.y) {
      if (b.y > m.y && cross(b - a, m - a) > 0) ++winding;
    } else if (b.y <= m.y && cross(b - a, m - a) < 0) {
      --winding;
    }
  }
  return winding != 0;
}

// ---- Knife ----

// Where the line meets a contour: segment j at t (t = 0: on point j itself), at s along the line.
struct Tcrossing {
  std::size_t j;
  double t;
  double s;
  int partner = -1;    // closed contours: the crossing at the other end of the stretch inside
  std::size_t at = 0;  // the point it becomes once the curves are split
};

constexpr int kcrossingsamples = 48;

std::vector<Tcrossing> crossings(const Tpath &v, bool cubic, bool closed, Dpt a, Dpt b) {
  std::vector<Tcrossing> found;
  const Dpt d = b - a;
  const double len2 = dot(d, d);
  if (len2 < 1 || v.size() < 2) return found;
  const Dpt normal{-d.y, d.x};
  // The side of the line; a point on it counts as the positive side, so a line through a node
  // gives one crossing, and a contour touching it from the negative side two at one place.
  auto side = [&](Dpt p) { return dot(normal, p - a) >= 0; };
  const std::size_t last = v.size() - 1;
  for (std::size_t j = 0; j < last; ++j) {
    Tseg s = segmentof(v, j, cubic);
    int samples = s.order == 1 ? 1 : kcrossingsamples;
    double t0 = 0;
    bool side0 = side(s.q[0]);
    for (int k = 1; k <= samples; ++k) {
      double t1 = double(k) / samples;
      bool side1 = side(evalseg(s, t1));
      if (side1 != side0) {
        double lo = t0, hi = t1;
        for (int it = 0; it < 60; ++it) {
          double mid = (lo + hi) / 2;
          if (side(evalseg(s, mid)) == side0)
            lo = mid;
          else
            hi = mid;
        }
        double t = (lo + hi) / 2;
        Dpt x = evalseg(s, t);
        double along = dot(d, x - a) / len2;
        if (along >= 0 && along <= 1) {
          Tcrossing c{j, t, along};
          // A crossing within half a unit of a point is on the point.
          if (length(x - dpt(v[j].p)) < 0.5) {
            c.t = 0;
          } else if (length(x - dpt(v[j + 1].p)) < 0.5) {
            c.j = j + 1;
            c.t = 0;
          }
          if (closed && c.j == last) c.j = 0;
          found.push_back(c);
        }
      }
      t0 = t1;
      side0 = side1;
    }
  }
  return found;
}

// The crossings where a closed contour is cut: each stretch of the line between two successive
// crossings that runs inside the contour pairs them. Crossings of an open contour all cut,
// except at its ends.
std::vector<Tcrossing> cuts(const Tpath &v, bool cubic, bool closed, Dpt a, Dpt b) {
  std::vector<Tcrossing> all = crossings(v, cubic, closed, a, b);
  std::vector<Tcrossing> used;
  if (!closed) {
    for (const Tcrossing &c : all)
      if (!(c.t == 0 && (c.j == 0 || c.j == v.size() - 1))) used.push_back(c);
  } else {
    std::sort(all.begin(), all.end(),
              [](const Tcrossing &p, const Tcrossing &q) { return p.s < q.s; });
    std::vector<Dpt> poly = flatten(v, cubic);
    const double len = length(b - a);
    for (std::size_t k = 0; k + 1 < all.size(); ++k) {
      if ((all[k + 1].s - all[k].s) * len < 1) continue;  // a touch, not a stretch inside
      if (!insidepolygon(poly, lerp(a, b, (all[k].s + all[k + 1].s) / 2))) continue;
      Tcrossing p = all[k], q = all[k + 1];
      p.partner = int(used.size() + 1);
      q.partner = int(used.size());
      used.push_back(p);
      used.push_back(q);
      ++k;
    }
  }
  // Two cuts on one point would give an empty piece.
  for (std::size_t p = 0; p < used.size(); ++p)
    for (std::size_t q = p + 1; q < used.size(); ++q)
      if (used[p].t == 0 && used[q].t == 0 && used[p].j == used[q].j) return {};
  return used;
}

// The contour with a new point at every cut inside a segment, each curve split exactly at its
// crossing; every cut's point (`at`) is a corner node.
Tpath splitatcuts(const Tpath &v, bool cubic, bool closed, std::vector<Tcrossing> &cs) {
  Tpath w = v;
  Tpath out;
  auto makenode = [&](std::size_t m) {
    w[m].flag = std::uint8_t((w[m].flag | pfnode) & ~pfsmooth);
    // Point 1 and the closing point of a closed contour are one node.
    if (closed && m == 0) w.back().flag = std::uint8_t((w.back().flag | pfnode) & ~pfsmooth);
    if (closed && m == w.size() - 1) w[0].flag = std::uint8_t((w[0].flag | pfnode) & ~pfsmooth);
  };
  for (const Tcrossing &c : cs)
    if (c.t == 0) makenode(c.j);
  std::vector<std::size_t> newindex(w.size());
  std::vector<std::size_t> order(cs.size());
  for (std::size_t k = 0; k < cs.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](std::size_t p, std::size_t q) {
    return cs[p].j != cs[q].j ? cs[p].j < cs[q].j : cs[p].t < cs[q].t;
  });
  std::size_t next = 0;
  for (std::size_t j = 0; j < w.size(); ++j) {
    // The crossings inside segment j, in order along it.
    std::vector<std::size_t> here;
    while (next < order.size() && cs[order[next]].j == j) {
      if (cs[order[next]].t > 0) here.push_back(order[next]);
      ++next;
    }
    Tseg rest{1, {}};
    if (!here.empty() && j + 1 < w.size()) {
      rest = segmentof(w, j, cubic);
      // A split quadratic gets new control points: its ends, implied points among them, must
      // keep their places as nodes.
      if (rest.order == 2) {
        makenode(j);
        makenode(j + 1);
      }
    } else {
      here.clear();
    }
    newindex[j] = out.size();
    out.push_back(w[j]);
    double done = 0;
    for (std::size_t h : here) {
      double u = (cs[h].t - done) / (1 - done);
      done = cs[h].t;
      Tseg left, right;
      splitseg(rest, u, left, right);
      Tvertex &before = out.back();
      Tvertex x{rounded(left.q[left.order]), zero, zero, zero, pfnode, 0};
      if (rest.order == 3) {
        before.out = offset(left.q[1], before.p);
        x.in = offset(left.q[2], x.p);
        x.flag = pfnewcontour;
      } else if (rest.order == 2) {
        before.ctrl = rounded(left.q[1]);
        before.flag |= pfnode | pfctrl;
        x.flag = pfnewcontour;
        x.ctrl = rounded(right.q[1]);
      }
      out.push_back(x);
      cs[h].at = out.size() - 1;
      rest = right;
    }
    if (!here.empty() && rest.order == 3) {
      out.back().out = offset(rest.q[1], out.back().p);
      w[j + 1].in = offset(rest.q[2], w[j + 1].p);
    }
  }
  for (Tcrossing &c : cs)
    if (c.t == 0) c.at = newindex[c.j];
  if (closed) {
    // Point 1 and the closing point are one node.
    if (out.back().flag & pfnode) out[0].flag = std::uint8_t((out[0].flag | pfnode) & ~pfsmooth);
    if (cubic) out[0].in = out.back().in;
  }
  return out;
}

// A cut's end of a piece: a corner whose segment on the cut's side is straight.
void cutstart(Tvertex &v) {
  v.in = zero;
  v.flag = std::uint8_t((v.flag | pfnode) & ~pfsmooth);
}
void cutend(Tvertex &v) {
  v.out = zero;
  v.flag = std::uint8_t((v.flag | pfnode) & ~(pfsmooth | pfctrl));
}

// The pieces of a contour cut at cs (given as points of w, the contour split at the cuts).
std::vector<Tpath> pieces(const Tpath &w, bool closed, const std::vector<Tcrossing> &cs) {
  std::vector<Tpath> result;
  std::vector<std::size_t> at;
  for (const Tcrossing &c : cs) at.push_back(c.at);
  std::vector<std::size_t> sorted = at;
  std::sort(sorted.begin(), sorted.end());
  if (!closed) {
    std::size_t from = 0;
    sorted.push_back(w.size() - 1);
    for (std::size_t to : sorted) {
      if (to <= from) continue;
      Tpath p(w.begin() + long(from), w.begin() + long(to) + 1);
      if (from > 0) cutstart(p.front());
      if (to < w.size() - 1) cutend(p.back());
      result.push_back(p);
      from = to;
    }
    return result;
  }
  // A closed contour: its points 1 .. n - 1 as a ring; each piece runs along the ring from one
  // cut to the next, crosses along the cut to the partner, and so on until it is back.
  const std::size_t n = w.size() - 1;
  auto partnerof = [&](std::size_t point) -> std::size_t {
    for (const Tcrossing &c : cs)
      if (c.at == point) return cs[std::size_t(c.partner)].at;
    return point;
  };
  auto nextcut = [&](std::size_t point) {
    auto it = std::upper_bound(sorted.begin(), sorted.end(), point);
    return it == sorted.end() ? sorted.front() : *it;
  };
  std::vector<bool> visited(n, false);
  for (std::size_t start : sorted) {
    if (visited[start]) continue;
    Tpath p;
    std::size_t from = start;
    while (!visited[from]) {
      visited[from] = true;
      std::size_t to = nextcut(from);
      Tvertex first = w[from];
      cutstart(first);
      p.push_back(first);
      for (std::size_t m = (from + 1) % n; m != to; m = (m + 1) % n) p.push_back(w[m]);
      Tvertex end = w[to];
      if (to == 0) end.in = w[n].in;
      cutend(end);
      p.push_back(end);
      from = partnerof(to);
    }
    p.push_back(p.front());
    result.push_back(p);
  }
  return result;
}

// ---- Freehand ----

// A position on whole font units, as the record keeps it.
Dpt onunits(Dpt a) { return dpt(rounded(a)); }

// A fitted cubic with the stroke points it covers and its end tangents (zero at a corner, whose
// handle is free).
struct Tpiece {
  Tseg seg;
  int first, last;
  Dpt t1, t2;
};

struct Tfit {
  std::vector<Dpt> pts;  // the stroke smoothed, which the curves are fitted to
  std::vector<Dpt> raw;  // the same points as drawn, which they must keep near
  double tolerance2;     // how far (squared) the curves may pass from the smoothed points
  double rawallow2;      // and from the points drawn
  std::vector<Tpiece> pieces;
};

// The normal equations of a small least-squares fit: each unknown moves a sample along its
// column vector; the residual is what the samples still lack.
struct Tleastsquares {
  explicit Tleastsquares(int unknowns)
      : m(unknowns),
        a(std::size_t(unknowns), std::vector<double>(std::size_t(unknowns), 0.0)),
        rhs(std::size_t(unknowns), 0.0) {}
  void add(const Dpt *col, Dpt residual) {
    for (std::size_t i = 0; i < std::size_t(m); ++i) {
      rhs[i] += dot(col[i], residual);
      for (std::size_t j = 0; j < std::size_t(m); ++j) a[i][j] += dot(col[i], col[j]);
    }
  }
  // Gaussian elimination with partial pivoting; false when the system is singular.
  bool solve(std::vector<double> &z) {
    const std::size_t n = std::size_t(m);
    double scale = 0;
    for (std::size_t i = 0; i < n; ++i) scale = std::max(scale, std::fabs(a[i][i]));
    for (std::size_t c = 0; c < n; ++c) {
      std::size_t pivot = c;
      for (std::size_t r = c + 1; r < n; ++r)
        if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
      if (!(std::fabs(a[pivot][c]) > 1e-12 * std::max(1.0, scale))) return false;
      std::swap(a[c], a[pivot]);
      std::swap(rhs[c], rhs[pivot]);
      for (std::size_t r = c + 1; r < n; ++r) {
        const double f = a[r][c] / a[c][c];
        for (std::size_t j = c; j < n; ++j) a[r][j] -= f * a[c][j];
        rhs[r] -= f * rhs[c];
      }
    }
    z.assign(n, 0.0);
    for (std::size_t i = n; i-- > 0;) {
      double v = rhs[i];
      for (std::size_t j = i + 1; j < n; ++j) v -= a[i][j] * z[j];
      z[i] = v / a[i][i];
    }
    return true;
  }
  int m;
  std::vector<std::vector<double>> a;
  std::vector<double> rhs;
};

// Least-squares cubic from p0 to p3 through pts[first..last] at the parameters u (Schneider's
// method), its handles on whole units. An end tangent of length zero leaves that end's handle
// free (a corner, where the stroke's direction is the least sure); any other keeps the handle
// along it, as a smooth join needs.
Tseg fitbezier(const std::vector<Dpt> &p, int first, int last, const std::vector<double> &u, Dpt p0,
               Dpt p3, Dpt t1, Dpt t2) {
  const bool free1 = length(t1) == 0, free2 = length(t2) == 0;
  // The unknowns: the handle's length along a given tangent, or both of a free handle's
  // coordinates.
  const int n1 = free1 ? 2 : 1, m = n1 + (free2 ? 2 : 1);
  Tleastsquares ls(m);
  for (int k = first; k <= last; ++k) {
    const double t = u[std::size_t(k - first)], s = 1 - t;
    const double b0 = s * s * s, b1 = 3 * t * s * s, b2 = 3 * t * t * s, b3 = t * t * t;
    Dpt col[4];
    if (free1) {
      col[0] = {b1, 0};
      col[1] = {0, b1};
    } else {
      col[0] = t1 * b1;
    }
    if (free2) {
      col[n1] = {b2, 0};
      col[n1 + 1] = {0, b2};
    } else {
      col[n1] = t2 * b2;
    }
    ls.add(col, p[std::size_t(k)] - (p0 * (b0 + b1) + p3 * (b2 + b3)));
  }
  std::vector<double> z;
  const bool solved = ls.solve(z);
  // A handle pointing backwards along its tangent, or reaching farther than the stroke it
  // covers runs, is no fit of it: both handles then take a third of the chord.
  double run = 0;
  for (int k = first; k < last; ++k) run += length(p[std::size_t(k + 1)] - p[std::size_t(k)]);
  const double seglen = length(p3 - p0), eps = 1e-6 * seglen;
  Dpt h1{}, h2{};
  bool usable = solved;
  if (solved) {
    h1 = free1 ? Dpt{z[0], z[1]} : t1 * z[0];
    h2 = free2 ? Dpt{z[std::size_t(n1)], z[std::size_t(n1) + 1]} : t2 * z[std::size_t(n1)];
    const bool backwards = (!free1 && z[0] < eps) || (!free2 && z[std::size_t(n1)] < eps);
    usable = !backwards && length(h1) <= run && length(h2) <= run;
  }
  if (!usable) {
    const Dpt chord = unit(p3 - p0);
    h1 = (free1 ? chord : t1) * (seglen / 3);
    h2 = (free2 ? chord * -1 : t2) * (seglen / 3);
  }
  return Tseg{3, {p0, onunits(p0 + h1), onunits(p3 + h2), p3}};
}

// Largest squared distance of pts[first..last] from the curve at their parameters, and where.
double maxerror(const std::vector<Dpt> &p, int first, int last, const Tseg &s,
                const std::vector<double> &u, int &split) {
  double worst = 0;
  split = (first + last) / 2;
  for (int k = first + 1; k < last; ++k) {
    Dpt d = evalseg(s, u[std::size_t(k - first)]) - p[std::size_t(k)];
    double e = dot(d, d);
    if (e >= worst) {
      worst = e;
      split = k;
    }
  }
  return worst;
}

// The points k of the smoothed stroke and of the stroke as drawn, first to last, keep as near
// the curve as they may, each measured from the curve point nearest it, found from its smoothed
// point's parameter.
bool keepsnear(const Tfit &f, int first, int last, const Tseg &s, const std::vector<double> &u) {
  const Tseg d1{2, {(s.q[1] - s.q[0]) * 3, (s.q[2] - s.q[1]) * 3, (s.q[3] - s.q[2]) * 3, {}}};
  const Tseg d2{1, {(d1.q[1] - d1.q[0]) * 2, (d1.q[2] - d1.q[1]) * 2, {}, {}}};
  for (int k = first; k <= last; ++k)
    for (bool drawn : {false, true}) {
      const Dpt m = (drawn ? f.raw : f.pts)[std::size_t(k)];
      double t = u[std::size_t(k - first)];
      for (int it = 0; it < 3; ++it) {
        const Dpt q = evalseg(s, t) - m, q1 = evalseg(d1, t), q2 = evalseg(d2, t);
        const double den = dot(q1, q1) + dot(q, q2);
        if (!(std::fabs(den) > 1e-12)) break;
        t = std::clamp(t - dot(q, q1) / den, 0.0, 1.0);
      }
      const Dpt d = evalseg(s, t) - m;
      if (dot(d, d) > (drawn ? f.rawallow2 : f.tolerance2)) return false;
    }
  return true;
}

// The same for a polygon.
bool keepsnear(const Tfit &f, int first, int last, const std::vector<Dpt> &poly) {
  for (bool drawn : {false, true}) {
    const double allow2 = drawn ? f.rawallow2 : f.tolerance2;
    std::size_t near = 0;  // the stroke runs along the polygon: its last near edge is tried first
    for (int k = first; k <= last; ++k) {
      const Dpt m = (drawn ? f.raw : f.pts)[std::size_t(k)];
      bool found = false;
      for (std::size_t step = 0; step + 1 < poly.size() && !found; ++step) {
        const std::size_t j = (near + step) % (poly.size() - 1);
        const Dpt a = poly[j], e = poly[j + 1] - a;
        const double l2 = dot(e, e);
        const double t = l2 > 0 ? std::clamp(dot(m - a, e) / l2, 0.0, 1.0) : 0;
        const Dpt d = a + e * t - m;
        if (dot(d, d) <= allow2) {
          found = true;
          near = j;
        }
      }
      if (!found) return false;
    }
  }
  return true;
}

// Every point of the polygon lies as near the smoothed stroke pts[first..last] as the stroke
// must lie near it: a curve that keeps near every point of the stroke may still loop away
// between them.
bool followsstroke(const Tfit &f, int first, int last, const std::vector<Dpt> &poly) {
  for (const Dpt &m : poly) {
    bool found = false;
    for (int k = first; k < last && !found; ++k) {
      const Dpt a = f.pts[std::size_t(k)], e = f.pts[std::size_t(k) + 1] - a;
      const double l2 = dot(e, e);
      const double t = l2 > 0 ? std::clamp(dot(m - a, e) / l2, 0.0, 1.0) : 0;
      const Dpt d = a + e * t - m;
      found = dot(d, d) <= f.tolerance2;
    }
    if (!found) return false;
  }
  return true;
}

// One Newton step towards the parameter of the curve point nearest each sample.
void reparameterize(const std::vector<Dpt> &p, int first, const Tseg &s, std::vector<double> &u) {
  Tseg d1{2, {(s.q[1] - s.q[0]) * 3, (s.q[2] - s.q[1]) * 3, (s.q[3] - s.q[2]) * 3, {}}};
  Tseg d2{1, {(d1.q[1] - d1.q[0]) * 2, (d1.q[2] - d1.q[1]) * 2, {}, {}}};
  for (std::size_t k = 0; k < u.size(); ++k) {
    double t = u[k];
    Dpt q = evalseg(s, t) - p[std::size_t(first) + k], q1 = evalseg(d1, t), q2 = evalseg(d2, t);
    double den = dot(q1, q1) + dot(q, q2);
    if (std::fabs(den) > 1e-12) u[k] = std::clamp(t - dot(q, q1) / den, 0.0, 1.0);
  }
}

// The direction along the stroke from point k towards point k + step (step 1 or -1), taken a
// few units away so that the mouse's jitter does not turn it.
Dpt tangentat(const std::vector<Dpt> &p, int k, int step, int first, int last, double reach) {
  int m = k + step;
  while (m + step >= first && m + step <= last &&
         length(p[std::size_t(m)] - p[std::size_t(k)]) < reach)
    m += step;
  return unit(p[std::size_t(m)] - p[std::size_t(k)]);
}

// pts[first..last] by their length along the stroke, from 0 to 1; false when they do not move.
bool chordparameters(const std::vector<Dpt> &p, int first, int last, std::vector<double> &u) {
  u.assign(std::size_t(last - first + 1), 0.0);
  for (int k = first + 1; k <= last; ++k)
    u[std::size_t(k - first)] =
        u[std::size_t(k - first - 1)] + length(p[std::size_t(k)] - p[std::size_t(k - 1)]);
  const double total = u.back();
  if (!(total > 0)) return false;
  for (double &t : u) t /= total;
  return true;
}

// One cubic through pts[first..last], from and to their nodes on whole units, with the given end
// tangents: true when it keeps near the stroke, else split is where it strays most.
bool fitone(const Tfit &f, int first, int last, Dpt t1, Dpt t2, Tseg &s, int &split) {
  const std::vector<Dpt> &p = f.pts;
  const Dpt p0 = onunits(p[std::size_t(first)]), p3 = onunits(p[std::size_t(last)]);
  split = (first + last) / 2;
  std::vector<double> u;
  if (!chordparameters(p, first, last, u)) {
    s = Tseg{3, {p0, p0, p3, p3}};
    return true;
  }
  s = fitbezier(p, first, last, u, p0, p3, t1, t2);
  double err = maxerror(p, first, last, s, u, split);
  bool fits = keepsnear(f, first, last, s, u);
  for (int it = 0; it < 6 && !fits && err <= 16 * f.tolerance2; ++it) {
    reparameterize(p, first, s, u);
    s = fitbezier(p, first, last, u, p0, p3, t1, t2);
    err = maxerror(p, first, last, s, u, split);
    fits = keepsnear(f, first, last, s, u);
  }
  return fits;
}

void fitcubics(Tfit &f, int first, int last, Dpt t1, Dpt t2, double reach, int depth) {
  const std::vector<Dpt> &p = f.pts;
  Tseg s;
  int split = 0;
  if (last - first == 1 || depth > 40) {
    Dpt p0 = onunits(p[std::size_t(first)]), p3 = onunits(p[std::size_t(last)]);
    double d = length(p3 - p0) / 3;
    f.pieces.push_back(
        Tpiece{Tseg{3, {p0, onunits(p0 + t1 * d), onunits(p3 + t2 * d), p3}}, first, last, t1, t2});
    return;
  }
  if (fitone(f, first, last, t1, t2, s, split)) {
    f.pieces.push_back(Tpiece{s, first, last, t1, t2});
    return;
  }
  split = std::clamp(split, first + 1, last - 1);
  Dpt centre = unit(tangentat(p, split, -1, first, last, reach) -
                    tangentat(p, split, 1, first, last, reach));
  if (length(centre) == 0) centre = unit(p[std::size_t(split - 1)] - p[std::size_t(split + 1)]);
  fitcubics(f, first, split, t1, centre, reach, depth + 1);
  fitcubics(f, split, last, centre * -1, t2, reach, depth + 1);
}

// The splits are made where the fit strayed most, not where it needs them: neighbouring pieces
// of one run (from piece `from` on) become one wherever a single cubic still keeps within the
// tolerance.
void mergepieces(Tfit &f, std::size_t from) {
  // Each attempt either joins two pieces or moves on: at most twice as many as there are pieces.
  for (std::size_t k = from; k + 1 < f.pieces.size();) {
    const Tpiece a = f.pieces[k], b = f.pieces[k + 1];
    Tseg s;
    int split = 0;
    if (fitone(f, a.first, b.last, a.t1, b.t2, s, split)) {
      f.pieces[k] = Tpiece{s, a.first, b.last, a.t1, b.t2};
      f.pieces.erase(f.pieces.begin() + long(k) + 1);  // and the joined piece tries its next
    } else {
      ++k;
    }
  }
}

// A side between two corners that the straight line between them follows near enough.
bool straightside(const Tfit &f, const Tpiece &pc) {
  return length(pc.t1) == 0 && length(pc.t2) == 0 &&
         keepsnear(f, pc.first, pc.last, std::vector<Dpt>{pc.seg.q[0], pc.seg.q[3]});
}

// A run of quadratic pieces from p0 to p3 with the control points q, each pair of them with an
// implied on-curve point halfway between: the point at s (0 to the number of pieces) and its
// first two derivatives.
void evalrun(const std::vector<Dpt> &q, Dpt p0, Dpt p3, double s, Dpt &at, Dpt &d1, Dpt &d2) {
  const std::size_t n = q.size();
  const std::size_t j = std::min(std::size_t(std::max(0.0, std::floor(s))), n - 1);
  const double v = s - double(j), w = 1 - v;
  const Dpt a = j == 0 ? p0 : (q[j - 1] + q[j]) * 0.5, c = q[j];
  const Dpt b = j + 1 == n ? p3 : (q[j] + q[j + 1]) * 0.5;
  at = a * (w * w) + c * (2 * v * w) + b * (v * v);
  d1 = (c - a) * (2 * w) + (b - c) * (2 * v);
  d2 = (a - c * 2 + b) * 2;
}

// The least-squares control points of a run of n quadratic pieces through pts[first..last] at
// the parameters s (0 to n), from p0 to p3; the first and last control points stay on the end
// tangents that are given (a smooth join), a free end's may go anywhere. False when no such run
// follows the stroke forwards.
bool fitrun(const std::vector<Dpt> &p, int first, int last, const std::vector<double> &s,
            std::size_t n, Dpt p0, Dpt p3, Dpt t1, Dpt t2, std::vector<Dpt> &q) {
  const bool free1 = length(t1) == 0, free2 = length(t2) == 0;
  q.assign(n, Dpt{0, 0});
  if (n == 1 && !free1 && !free2) {
    // One piece between two tangents: its control point is where they meet, ahead of both ends.
    const double den = cross(t1, t2);
    if (std::fabs(den) < 1e-9) return false;
    const double a = cross(p3 - p0, t2) / den, b = cross(p3 - p0, t1) / den;
    if (!(a > 0) || !(b > 0)) return false;
    q[0] = p0 + t1 * a;
    return true;
  }
  // Each control point: a base and either one unknown along a tangent or two free coordinates.
  std::vector<Dpt> base(n, Dpt{0, 0}), dir(n, Dpt{0, 0});
  std::vector<int> index(n, 0);
  int m = 0;
  for (std::size_t i = 0; i < n; ++i) {
    index[i] = m;
    if (i == 0 && !free1) {
      base[i] = p0;
      dir[i] = t1;
    } else if (i + 1 == n && !free2) {
      base[i] = p3;
      dir[i] = t2;
    }
    m += length(dir[i]) > 0 ? 1 : 2;
  }
  Tleastsquares ls(m);
  std::vector<Dpt> col(static_cast<std::size_t>(m));
  std::vector<double> weight(n);
  for (int k = first; k <= last; ++k) {
    const double at = s[std::size_t(k - first)];
    const std::size_t j = std::min(std::size_t(std::max(0.0, std::floor(at))), n - 1);
    const double v = at - double(j), w = 1 - v;
    std::fill(weight.begin(), weight.end(), 0.0);
    Dpt fixed{0, 0};
    if (j == 0) {
      fixed = fixed + p0 * (w * w);
    } else {
      weight[j - 1] += w * w / 2;
      weight[j] += w * w / 2;
    }
    weight[j] += 2 * v * w;
    if (j + 1 == n) {
      fixed = fixed + p3 * (v * v);
    } else {
      weight[j] += v * v / 2;
      weight[j + 1] += v * v / 2;
    }
    std::fill(col.begin(), col.end(), Dpt{0, 0});
    for (std::size_t i = 0; i < n; ++i) {
      fixed = fixed + base[i] * weight[i];
      const std::size_t c = std::size_t(index[i]);
      if (length(dir[i]) > 0) {
        col[c] = dir[i] * weight[i];
      } else {
        col[c] = {weight[i], 0};
        col[c + 1] = {0, weight[i]};
      }
    }
    ls.add(col.data(), p[std::size_t(k)] - fixed);
  }
  std::vector<double> z;
  if (!ls.solve(z)) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t c = std::size_t(index[i]);
    if (length(dir[i]) > 0) {
      if (!(z[c] > 0)) return false;
      q[i] = base[i] + dir[i] * z[c];
    } else {
      q[i] = {z[c], z[c + 1]};
    }
  }
  return true;
}

// For a quadratic outline: the control points of the fewest quadratic pieces (at most a dozen)
// from the node at the start of pc to the one at its end that keep as near the stroke as a cubic
// must, on whole units, with the implied points between them where the record puts them; fits
// tells whether they do. pc's cubic itself is not used: it may stand for several.
std::vector<TPoint> quadraticrun(const Tfit &f, const Tpiece &pc, bool &fits) {
  const Dpt p0 = pc.seg.q[0], p3 = pc.seg.q[3];
  fits = false;
  std::vector<double> u;
  if (!chordparameters(f.pts, pc.first, pc.last, u)) return {};
  std::vector<TPoint> best;
  for (std::size_t n = 1; n <= 12; ++n) {
    std::vector<double> s(u.size());
    for (std::size_t k = 0; k < u.size(); ++k) s[k] = u[k] * double(n);
    std::vector<Dpt> q;
    bool solved = false;
    for (int pass = 0; pass < 4; ++pass) {
      if (!fitrun(f.pts, pc.first, pc.last, s, n, p0, p3, pc.t1, pc.t2, q)) break;
      solved = true;
      // Each sample's parameter moves towards the run's point nearest it.
      for (std::size_t k = 0; k < s.size(); ++k) {
        Dpt at, d1, d2;
        evalrun(q, p0, p3, s[k], at, d1, d2);
        const Dpt r = at - f.pts[std::size_t(pc.first) + k];
        const double den = dot(d1, d1) + dot(r, d2);
        if (std::fabs(den) > 1e-12) s[k] = std::clamp(s[k] - dot(r, d1) / den, 0.0, double(n));
      }
    }
    if (!solved) continue;
    std::vector<TPoint> ctrl;
    for (const Dpt &c : q) ctrl.push_back(rounded(c));
    // The run as the record will hold it.
    std::vector<Dpt> poly{p0};
    for (std::size_t j = 0; j < n; ++j) {
      const Dpt a = poly.back(), c = dpt(ctrl[j]);
      const Dpt b = j + 1 == n ? p3 : dpt(impliedpoint(ctrl[j], ctrl[j + 1]));
      for (int k = 1; k <= 12; ++k) {
        const double t = k / 12.0;
        poly.push_back(lerp(lerp(a, c, t), lerp(c, b, t), t));
      }
    }
    best = ctrl;
    fits = keepsnear(f, pc.first, pc.last, poly) && followsstroke(f, pc.first, pc.last, poly);
    if (fits) break;
  }
  return best;
}

// The quadratic pieces for one cubic piece: a run as above, or where none keeps as near, the
// cubic turned quadratic as the other drawing tools turn theirs (its control points, with an
// implied point between two of them).
std::vector<TPoint> quadraticpiece(const Tfit &f, const Tpiece &pc) {
  bool fits = false;
  std::vector<TPoint> run = quadraticrun(f, pc, fits);
  if (fits) return run;
  const Tquadlist list = cubictoquads(Tcubic{rounded(pc.seg.q[0]), rounded(pc.seg.q[1]),
                                             rounded(pc.seg.q[2]), rounded(pc.seg.q[3])});
  run.clear();
  for (int j = 2; j < list.count; ++j)
    if (!samepoint(list.pts[j], list.pts[1]) && !samepoint(list.pts[j], list.pts[list.count]))
      run.push_back(list.pts[j]);
  return run;
}

// The line nearest the points (least squares across it): through their mean, along dir. False
// when they give no direction.
bool fitline(const std::vector<Dpt> &q, Dpt &mid, Dpt &dir) {
  mid = {0, 0};
  for (const Dpt &a : q) mid = mid + a;
  mid = mid * (1.0 / double(q.size()));
  double sxx = 0, sxy = 0, syy = 0;
  for (const Dpt &a : q) {
    const Dpt d = a - mid;
    sxx += d.x * d.x;
    sxy += d.x * d.y;
    syy += d.y * d.y;
  }
  if (!(sxx + syy > 0)) return false;
  const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
  dir = {std::cos(angle), std::sin(angle)};
  return true;
}

// The turn of the stroke at point k over `span` of its length on either side, as the cosine of
// the angle between the way in and the way out (1 straight on, -1 turning back). Cyclic.
// At most `reach` points are looked at on either side.
double turnat(const std::vector<Dpt> &p, std::size_t k, double span, std::size_t reach) {
  const std::size_t n = p.size();
  std::size_t a = k, b = k;
  for (std::size_t steps = 0; steps < reach && length(p[k] - p[a]) < span; ++steps)
    a = (a + n - 1) % n;
  for (std::size_t steps = 0; steps < reach && length(p[b] - p[k]) < span; ++steps) b = (b + 1) % n;
  Dpt in = unit(p[k] - p[a]), out = unit(p[b] - p[k]);
  if (length(in) == 0 || length(out) == 0) return 1;
  return dot(in, out);
}

// ---- Glue ----

bool isopen(const Tnodes &rec, int c) {
  return validcontour(rec, c) && countof(rec, c) >= 2 && !contourclosed(rec, c);
}

}  // namespace

// ---- Freehand ----

std::vector<Tfreehandnode> fitfreehand(const Tfreehandpoint *stroke, int count, double tolerance,
                                       double cornerspan, bool quadratic) {
  std::vector<Tfreehandnode> nodes;
  if (stroke == nullptr || count < 3 || !(tolerance > 0) || !(cornerspan >= 0)) return nodes;
  // The stroke as drawn, closed: every point drawn and points between them a third of the
  // tolerance apart (farther apart for a very long stroke at a close zoom).
  std::vector<Dpt> raw;
  for (int k = 0; k <= count; ++k) {
    const Tfreehandpoint &sp = stroke[k % count];
    if (!std::isfinite(sp.x) || !std::isfinite(sp.y)) return nodes;
    const Dpt q{sp.x, sp.y};
    if (raw.empty() || length(q - raw.back()) > 1e-6) raw.push_back(q);
  }
  double total = 0;
  for (std::size_t k = 0; k + 1 < raw.size(); ++k) total += length(raw[k + 1] - raw[k]);
  const double spacing = std::max(tolerance / 3, total / 50000);
  std::vector<Dpt> p;
  std::vector<bool> mousepoint;  // a point the mouse gave, not one between two of them
  for (std::size_t k = 0; k + 1 < raw.size(); ++k) {
    const double l = length(raw[k + 1] - raw[k]);
    const int steps = int(std::min(std::ceil(l / spacing), 50000.0));
    for (int j = 0; j < steps; ++j) {
      p.push_back(lerp(raw[k], raw[k + 1], double(j) / steps));
      mousepoint.push_back(j == 0);
    }
  }
  // A stroke enclosing less than a few square tolerances encloses nothing.
  double area = 0;
  for (std::size_t k = 0; k < p.size(); ++k) area += cross(p[k], p[(k + 1) % p.size()]);
  if (std::fabs(area) / 2 < 4 * tolerance * tolerance) return nodes;

  // Corners: where the stroke turns by more than 60 degrees, the sharpest of each bend.
  const std::size_t n = p.size();
  std::vector<double> turn(n);
  // A corner is looked for within the stroke length of a few spans (a scribble may stay within a
  // span of one place for a long way).
  const std::size_t window =
      std::min<std::size_t>(n / 4, std::size_t(4 * cornerspan / spacing) + 1);
  for (std::size_t k = 0; k < n; ++k) turn[k] = turnat(p, k, cornerspan, window);
  constexpr double cornercos = 0.5;
  std::vector<std::size_t> corners;
  for (std::size_t k = 0; k < n; ++k) {
    // A turn that a stroke twice as long around it does not make is the hand's jitter.
    if (turn[k] > cornercos || turnat(p, k, 2 * cornerspan, 2 * window) > cornercos) continue;
    bool sharpest = true;
    for (int step : {-1, 1}) {
      std::size_t m = k;
      for (std::size_t steps = 0; sharpest && steps < window; ++steps) {
        m = (m + n + std::size_t(step)) % n;
        if (m == k || length(p[m] - p[k]) >= cornerspan) break;
        if (turn[m] < turn[k] || (turn[m] == turn[k] && m < k)) sharpest = false;
      }
    }
    if (sharpest) corners.push_back(k);
  }
  std::vector<bool> corner(n, false);
  for (std::size_t k : corners) corner[k] = true;
  // The fit keeps near the stroke as drawn but follows it smoothed: each point the mean of those
  // within `radius` of it along the stroke, never across a corner, so that neither the
  // whole-pixel steps nor the jitter of the mouse pass for the shape.
  const std::vector<Dpt> drawn = p;
  const std::size_t steplimit = std::min<std::size_t>(n / 4, 8 * window);
  auto smooth = [&](double radius) {
    for (std::size_t k = 0; k < n; ++k) {
      if (corner[k]) continue;
      Dpt sum = drawn[k];
      int used = 1;
      for (std::size_t step : {n - 1, std::size_t(1)}) {
        std::size_t m = k;
        for (std::size_t r = 0; r < steplimit; ++r) {
          m = (m + step) % n;
          if (length(drawn[m] - drawn[k]) > radius) break;
          sum = sum + drawn[m];
          ++used;
          if (corner[m]) break;
        }
      }
      p[k] = sum * (1.0 / used);
    }
  };
  smooth(cornerspan / 1.5);
  // How far the points the mouse gave stray from the smoothed stroke, as a root mean square.
  const std::size_t around = std::min(n / 2, window + 2);
  double shake = 0;
  int shakes = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (!mousepoint[k]) continue;
    double off = length(drawn[k] - p[k]);
    for (std::size_t r = 0; r < around && off > 0; ++r)
      for (std::size_t j : {(k + r) % n, (k + n - r - 1) % n}) {
        const Dpt a = p[j], e = p[(j + 1) % n] - a, m = drawn[k];
        const double l2 = dot(e, e);
        const double t = l2 > 0 ? std::clamp(dot(m - a, e) / l2, 0.0, 1.0) : 0;
        off = std::min(off, length(a + e * t - m));
      }
    shake += off * off;
    ++shakes;
  }
  shake = shakes > 0 ? std::sqrt(shake / shakes) : 0;
  // How far the curve may pass from the smoothed stroke: the tolerance; and from the points
  // drawn: the same, or where the hand shook more than a mouse's jitter of a pixel, more as it
  // shook more. A hand that shook more is smoothed over a longer stretch.
  // (A mouse's jitter of a pixel strays by about a third of the tolerance of a pixel and a half.)
  const double rawallowed = std::max(tolerance, tolerance * std::pow(3 * shake / tolerance, 1.5));
  if (rawallowed > tolerance) smooth(cornerspan / 1.5 * std::pow(rawallowed / tolerance, 2));
  // The mouse rounds a corner off and jitters at it: the corner goes towards where its two
  // sides, as lines fitted to the stroke a little away from it, meet, by at most half of how far
  // the curve may pass from the points drawn (the stroke near it must stay that near; a curved
  // side gives no true meeting point).
  for (std::size_t k : corners) {
    Dpt mid[2], dir[2];
    bool found = true;
    for (int side = 0; side < 2 && found; ++side) {
      const std::size_t step = side == 0 ? n - 1 : 1;
      std::vector<Dpt> q;
      std::size_t m = k;
      for (std::size_t r = 0; r < std::min(n / 2, 40 * window); ++r) {
        m = (m + step) % n;
        const double d = length(p[m] - p[k]);
        if (d > 5 * cornerspan || corner[m]) break;
        if (d >= cornerspan) q.push_back(p[m]);
      }
      found = q.size() >= 3 && fitline(q, mid[side], dir[side]);
    }
    const double den = found ? cross(dir[0], dir[1]) : 0;
    if (std::fabs(den) < 0.5) continue;  // sides within 30 degrees of each other
    const Dpt meet = mid[0] + dir[0] * (cross(mid[1] - mid[0], dir[1]) / den);
    const double away = length(meet - p[k]);
    if (away > cornerspan / 2) continue;
    const double limit = rawallowed / 2;
    p[k] = away <= limit ? meet : p[k] + unit(meet - p[k]) * limit;
  }
  // The loop starts on a corner; without one, anywhere, with a smooth join there.
  const std::size_t start = corners.empty() ? 0 : corners.front();
  // Nodes and control points lie on whole units: no curve keeps closer than their rounding
  // allows.
  Tfit f{{}, {}, std::pow(tolerance + 0.5, 2), std::pow(rawallowed + 0.5, 2), {}};
  for (std::size_t k = 0; k <= n; ++k) {
    f.pts.push_back(p[(start + k) % n]);
    f.raw.push_back(drawn[(start + k) % n]);
  }
  const double reach = std::max(2 * tolerance, cornerspan);
  const Dpt freeend{0, 0};
  if (corners.empty()) {
    Dpt t = unit(tangentat(f.pts, 0, 1, 0, int(n), reach) -
                 tangentat(f.pts, int(n), -1, 0, int(n), reach));
    if (length(t) == 0) return nodes;
    fitcubics(f, 0, int(n), t, t * -1, reach, 0);
    mergepieces(f, 0);
  } else {
    std::vector<int> breaks;
    for (std::size_t k : corners) breaks.push_back(int((k + n - start) % n));
    std::sort(breaks.begin(), breaks.end());
    breaks.push_back(int(n));
    for (std::size_t b = 0; b + 1 < breaks.size(); ++b) {
      int first = breaks[b], last = breaks[b + 1];
      if (last <= first) continue;
      // A corner's handles are free: the direction a few jittered pixels give is too unsure
      // to hold a long side to.
      std::size_t from = f.pieces.size();
      fitcubics(f, first, last, freeend, freeend, reach, 0);
      mergepieces(f, from);
    }
  }
  if (f.pieces.size() < 2) return nodes;
  const std::size_t s = f.pieces.size();
  std::vector<bool> straight(s);
  for (std::size_t k = 0; k < s; ++k) straight[k] = straightside(f, f.pieces[k]);
  if (!quadratic) {
    // The nodes on whole units, the handles from them; the last node closes on the first.
    for (std::size_t k = 0; k <= s; ++k) {
      const std::size_t a = k % s, b = (k + s - 1) % s;
      const Tseg &after = f.pieces[a].seg, &before = f.pieces[b].seg;
      const TPoint at = rounded(after.q[0]);
      nodes.push_back(Tfreehandnode{at, straight[b] ? zero : offset(before.q[2], at),
                                    straight[a] ? zero : offset(after.q[1], at)});
    }
    return nodes;
  }
  // Quadratic: from corner to corner (round the whole loop when it has none) one run of
  // quadratic pieces where so few keep as near, else a run for each cubic. Each cubic would end on
  // a node: a smooth run needs none.
  for (std::size_t a = 0; a < s;) {
    std::size_t b = a + 1;
    while (b < s && length(f.pieces[b].t1) > 0) ++b;
    const Tpiece &head = f.pieces[a], &tail = f.pieces[b - 1];
    const Tpiece whole{Tseg{3, {head.seg.q[0], {}, {}, tail.seg.q[3]}}, head.first, tail.last,
                       head.t1, tail.t2};
    bool fits = false;
    std::vector<TPoint> run;
    if (b - a > 1 || !straight[a]) run = quadraticrun(f, whole, fits);
    if (fits || (b - a == 1 && straight[a])) {
      nodes.push_back(Tfreehandnode{rounded(head.seg.q[0]), zero, zero, run});
    } else {
      for (std::size_t k = a; k < b; ++k)
        nodes.push_back(
            Tfreehandnode{rounded(f.pieces[k].seg.q[0]), zero, zero,
                          straight[k] ? std::vector<TPoint>{} : quadraticpiece(f, f.pieces[k])});
    }
    a = b;
  }
  nodes.push_back(Tfreehandnode{nodes.front().p, zero, zero});
  return nodes;
}

// ---- Knife ----

bool knifewouldcut(const Tnodes &rec, TPoint a, TPoint b) {
  for (int c = 1; c <= contourcount(rec); ++c) {
    if (!validcontour(rec, c) || countof(rec, c) < 2) continue;
    Tpath v = readcontour(rec, c);
    if (!cuts(v, rec.pscurves, contourclosed(rec, c), dpt(a), dpt(b)).empty()) return true;
  }
  return false;
}

bool cutoutline(Tnodes &rec, TPoint a, TPoint b) {
  std::vector<Tcontourout> result;
  bool cut = false;
  for (int c = 1; c <= contourcount(rec); ++c) {
    Tpath v = readcontour(rec, c);
    const bool closed = contourclosed(rec, c);
    std::vector<Tcrossing> cs;
    if (validcontour(rec, c) && countof(rec, c) >= 2)
      cs = cuts(v, rec.pscurves, closed, dpt(a), dpt(b));
    if (cs.empty()) {
      result.push_back({v, rec.cword[c], false});
      continue;
    }
    cut = true;
    Tpath w = splitatcuts(v, rec.pscurves, closed, cs);
    for (Tpath &piece : pieces(w, closed, cs))
      result.push_back({piece, rec.cword[c], !rec.pscurves});
  }
  if (!cut) return false;
  return writecontours(rec, result);
}

// ---- Glue ----

bool openendpoint(const Tnodes &rec, int c, int n) {
  return isopen(rec, c) && (n == 1 || n == countof(rec, c));
}

bool canglue(const Tnodes &rec, int c1, int n1, int c2, int n2) {
  if (!openendpoint(rec, c1, n1) || !openendpoint(rec, c2, n2)) return false;
  if (c1 != c2) return true;
  return n1 != n2 && countof(rec, c1) >= 3;
}

bool glueends(Tnodes &rec, int c1, int n1, int c2, int n2, int &joined) {
  if (!canglue(rec, c1, n1, c2, n2)) return false;
  std::vector<Tcontourout> all = allcontours(rec);
  const bool quadratic = !rec.pscurves;
  if (c1 == c2) {
    // The two ends of one contour: the dragged end goes onto the other, and the contour closes
    // there as a closed contour does, its last point repeating its first.
    Tpath &v = all[std::size_t(c1 - 1)].path;
    if (n1 == 1)
      v.front().p = v.back().p;
    else
      v.back().p = v.front().p;
    v.front().in = v.back().in;
    v.back().out = v.front().out;
    v.back().ctrl = v.front().ctrl;
    v.front().flag |= pfnode;
    v.back().flag = v.front().flag;
    all[std::size_t(c1 - 1)].rebuilt = quadratic;
    joined = c1;
    return writecontours(rec, all);
  }
  Tpath a = all[std::size_t(c1 - 1)].path, b = all[std::size_t(c2 - 1)].path;
  // The dragged end last in its contour, the other end first in its own: reversed in place as
  // Contour > Reverse does it.
  auto reversed = [&](int c) {
    reversecontour(rec, c);
    Tpath r = readcontour(rec, c);
    reversecontour(rec, c);
    return r;
  };
  if (n1 == 1) a = reversed(c1);
  if (n2 != 1) b = reversed(c2);
  Tvertex join = b.front();
  join.in = a.back().in;
  join.flag = std::uint8_t((join.flag | pfnode) & ~pfsmooth);
  Tpath j(a.begin(), a.end() - 1);
  j.push_back(join);
  j.insert(j.end(), b.begin() + 1, b.end());
  const int keep = std::min(c1, c2), drop = std::max(c1, c2);
  all[std::size_t(keep - 1)] = Tcontourout{j, all[std::size_t(c1 - 1)].cword, quadratic};
  all.erase(all.begin() + (drop - 1));
  joined = keep;
  return writecontours(rec, all);
}
