#include "scripts/svgcross.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {

using P = Tsvgpoint;

// How far a curve may bow from its chord and still be taken as the chord, and how near two
// points must be to count as one, in font units.
constexpr double crossflatness = 2e-4;
constexpr double crossnear = 1e-3;

// The points where pieces of segments meet, found by halving the pieces until they are flat.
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

// What the edge from a to b adds to the winding number around p: +1 crossing the ray right
// of p upwards, -1 downwards, else 0 (an edge's lower end counts, its upper end not).
int windingstep(P a, P b, P p) {
  const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
  if (a.y <= p.y) return b.y > p.y && side > 0 ? 1 : 0;
  return b.y <= p.y && side < 0 ? -1 : 0;
}

// The winding number of the closed polygon around p.
int winding(const std::vector<P> &poly, P p) {
  int w = 0;
  for (std::size_t i = 0, n = poly.size(); i < n; ++i)
    w += windingstep(poly[i], poly[(i + 1) % n], p);
  return w;
}

// For each contour the way it should run (+1 positively, -1 negatively).
std::vector<int> orientation(const std::vector<std::vector<P>> &polys,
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

// A piece of a contour cut where it meets others, from one meeting point to another.
struct Edge {
  int from, to;
  Tsvgsegment s;  // ending on its node
};

// Whether segment b from q0 is drawn over segment a from p0 (within a few crossnear at its
// ends and along it): 1 running the same way, -1 the other way, 0 not.
int samesegment(P p0, const Tsvgsegment &a, P q0, const Tsvgsegment &b) {
  auto near = [](P p, P q) { return std::hypot(p.x - q.x, p.y - q.y) <= 4 * crossnear; };
  int way = 0;
  if (near(p0, q0) && near(a.end, b.end))
    way = 1;
  else if (near(p0, b.end) && near(a.end, q0))
    way = -1;
  else
    return 0;
  for (double t : {0.25, 0.5, 0.75})
    if (!near(segmentpoint(p0, a, t), segmentpoint(q0, b, way > 0 ? t : 1 - t))) return 0;
  return way;
}

// The piece a piece is drawn over (itself when it is the first drawn there), and which way
// it runs along it.
struct Overlay {
  std::size_t first;
  int way;
};

// An end of a piece at a point: the direction it leaves the point in (an arriving piece,
// backwards).
struct End {
  double angle;
  int edge;
  bool arrives;
};

// The ends of the pieces listed at point k, in order round it.
std::vector<End> endsat(const std::vector<Edge> &edges, const std::vector<P> &nodes,
                        const std::vector<int> &at, int k) {
  const P o = nodes[std::size_t(k)];
  std::vector<End> ends;
  for (int e : at) {
    const Edge &ed = edges[std::size_t(e)];
    auto away = [&](std::initializer_list<P> towards) {
      for (const P &q : towards)
        if (std::hypot(q.x - o.x, q.y - o.y) > 1e-9) return std::atan2(q.y - o.y, q.x - o.x);
      return 0.0;
    };
    const P start = nodes[std::size_t(ed.from)];
    if (ed.from == k) ends.push_back({away({ed.s.c1, ed.s.c2, ed.s.end}), e, false});
    if (ed.to == k) ends.push_back({away({ed.s.c2, ed.s.c1, start}), e, true});
  }
  std::sort(ends.begin(), ends.end(), [](const End &a, const End &b) { return a.angle < b.angle; });
  return ends;
}

// Arrivals and departures round a point paired as brackets pair, from just past the lowest
// running count of arrivals less departures, so that no two pairs cross: next of each arriving
// piece set to the piece it goes on along. False when they do not balance.
bool bracketed(const std::vector<End> &ends, std::vector<int> &next) {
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
      open.pop_back();
    }
  }
  return true;
}

// The lists of pieces at each point: a piece from a point back to it is listed there once (it
// leaves it once and arrives once).
std::vector<std::vector<int>> piecesat(const std::vector<Edge> &edges, std::size_t points) {
  std::vector<std::vector<int>> at(points);
  for (std::size_t e = 0; e < edges.size(); ++e) {
    at[std::size_t(edges[e].from)].push_back(int(e));
    if (edges[e].to != edges[e].from) at[std::size_t(edges[e].to)].push_back(int(e));
  }
  return at;
}

// The loops the pieces make, each going on along next; false when some do not close.
bool followed(const std::vector<Edge> &edges, const std::vector<P> &nodes,
              const std::vector<int> &next, std::vector<Tsvgcontour> &loops) {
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

// The outline of what the fill rule fills, from the pieces of contours cut where they meet,
// some drawn over others: each piece kept, once, where the rule fills one side of it and not
// the other (the pieces drawn over it counted in, those running the other way less), run with
// the filled side on its left, and the pieces kept joined into loops; toomany when the winding
// takes more steps than the budget holds, asdrawn when the pieces do not join up.
Tsvguncrossed outlined(const std::vector<Edge> &edges, const std::vector<Overlay> &overlays,
                       const std::vector<P> &nodes, bool evenodd, std::vector<Tsvgcontour> &loops,
                       long &budget) {
  const std::size_t n = edges.size();
  std::vector<int> net(n, 0);
  for (std::size_t e = 0; e < n; ++e) net[overlays[e].first] += overlays[e].way;
  // The pieces as polylines, each line of one counted as often as the piece is drawn, sorted
  // into bands across y so that the winding at a point looks at few of them.
  struct Line {
    P a, b;
    int weight;
  };
  std::vector<std::vector<P>> polys(n);
  std::vector<Line> lines;
  double y0 = HUGE_VAL, y1 = -HUGE_VAL;
  for (std::size_t e = 0; e < n; ++e) {
    if (overlays[e].first != e) continue;
    const Edge &ed = edges[e];
    std::vector<P> &poly = polys[e];
    poly = flattened(Tsvgcontour{nodes[std::size_t(ed.from)], {ed.s}, false});
    if (!(poly.back() == ed.s.end)) poly.push_back(ed.s.end);
    if (net[e] == 0) continue;
    for (std::size_t k = 0; k + 1 < poly.size(); ++k) {
      lines.push_back({poly[k], poly[k + 1], net[e]});
      y0 = std::min({y0, poly[k].y, poly[k + 1].y});
      y1 = std::max({y1, poly[k].y, poly[k + 1].y});
    }
  }
  const std::size_t nbands =
      std::clamp<std::size_t>(std::size_t(std::sqrt(double(lines.size()))), 1, 4096);
  const double height = y1 > y0 ? (y1 - y0) / double(nbands) : 1;
  auto band = [&](double y) {
    return std::min(nbands - 1, std::size_t(std::max(0.0, (y - y0) / height)));
  };
  std::vector<std::vector<std::size_t>> bands(nbands);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const double lo = std::min(lines[k].a.y, lines[k].b.y),
                 hi = std::max(lines[k].a.y, lines[k].b.y);
    for (std::size_t b = band(lo), last = band(hi); b <= last; ++b) bands[b].push_back(k);
  }
  long steps = 0;
  auto windingat = [&](P p) {
    int w = 0;
    if (p.y < y0 || p.y > y1) return w;
    const std::vector<std::size_t> &near = bands[band(p.y)];
    steps += long(near.size());
    for (std::size_t k : near) w += lines[k].weight * windingstep(lines[k].a, lines[k].b, p);
    return w;
  };
  auto inside = [&](int w) { return evenodd ? w % 2 != 0 : w != 0; };
  const long limit = budget;
  std::vector<Edge> kept;
  for (std::size_t e = 0; e < n && steps <= limit; ++e) {
    if (overlays[e].first != e || net[e] == 0) continue;  // drawn both ways alike: it cancels
    // The winding just left of the middle of the piece, and just right, where it counts less.
    const std::vector<P> &poly = polys[e];
    const std::size_t m = (poly.size() - 1) / 2;
    const P d = poly[m + 1] - poly[m];
    const double l = std::hypot(d.x, d.y);
    if (!(l > 0)) continue;
    const int left = windingat(0.5 * (poly[m] + poly[m + 1]) + (1e-5 / l) * P{-d.y, d.x});
    const bool filled = inside(left);
    if (filled == inside(left - net[e])) continue;
    const Edge &ed = edges[e];
    if (filled)
      kept.push_back(ed);
    else
      kept.push_back({ed.to, ed.from, {ed.s.curve, ed.s.c2, ed.s.c1, nodes[std::size_t(ed.from)]}});
  }
  budget -= std::min(steps, budget);
  if (steps > limit) return Tsvguncrossed::toomany;
  const std::vector<std::vector<int>> at = piecesat(kept, nodes.size());
  std::vector<int> next(kept.size(), -1);
  for (std::size_t k = 0; k < nodes.size(); ++k)
    if (!at[k].empty() && !bracketed(endsat(kept, nodes, at[k], int(k)), next))
      return Tsvguncrossed::asdrawn;
  return followed(kept, nodes, next, loops) ? Tsvguncrossed::loops : Tsvguncrossed::asdrawn;
}

}  // namespace

Tsvguncrossed uncrossed(const std::vector<Tsvgcontour> &cs, bool evenodd,
                        std::vector<Tsvgcontour> &loops, long &budget) {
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
    const Tsvgsegment p = segmentpart(segs[i].p0, segs[i].s, t0, t1);
    return Crossfinder::Piece{
        {segmentpoint(segs[i].p0, segs[i].s, t0), p.c1, p.c2, p.end}, t0, t1, i};
  };
  Crossfinder finder;
  bool overlaid = false;  // some segments are drawn over one another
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
      shared(from, segmentpoint(segs[i].p0, segs[i].s, 0.5));
      if (segs[i].first == segs[i].last) shared(from, segs[i].p0);
    }
    for (std::size_t oj = oi + 1; oj < n && !finder.overflow; ++oj) {
      const std::size_t j = order[oj];
      if (boxes[j][0] > boxes[i][2] + crossnear) break;
      if (++finder.steps > finder.maxsteps) finder.overflow = true;
      if (boxes[j][1] > boxes[i][3] + crossnear || boxes[i][1] > boxes[j][3] + crossnear) continue;
      // Two segments drawn over one another meet all along: halving them would only find
      // crossings by the thousand. They stay whole and are told apart below as pieces that
      // coincide.
      if (samesegment(segs[i].p0, segs[i].s, segs[j].p0, segs[j].s) != 0) {
        overlaid = true;
        continue;
      }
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
  if (finder.overflow) return Tsvguncrossed::toomany;
  if (finder.hits.empty() && !overlaid) return Tsvguncrossed::asdrawn;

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
      Tsvgsegment s = segmentpart(segs[i].p0, segs[i].s, t0, t1);
      const P start = segmentpoint(segs[i].p0, segs[i].s, t0);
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
  if (edges.empty()) return Tsvguncrossed::asdrawn;

  // Pieces drawn over one another (between the same two points, along the same line or curve)
  // add up or cancel as the fill rule says, which no rejoining of strands can show: the
  // outline of what the rule fills is then traced instead.
  {
    std::unordered_map<std::int64_t, std::vector<std::size_t>> bypair;
    std::vector<Overlay> overlays(edges.size());
    for (std::size_t e = 0; e < edges.size(); ++e) {
      const int lo = std::min(edges[e].from, edges[e].to),
                hi = std::max(edges[e].from, edges[e].to);
      std::vector<std::size_t> &same = bypair[std::int64_t(lo) * std::int64_t(nodes.size()) + hi];
      overlays[e] = {e, 1};
      for (std::size_t f : same) {
        const int way = samesegment(nodes[std::size_t(edges[f].from)], edges[f].s,
                                    nodes[std::size_t(edges[e].from)], edges[e].s);
        if (way == 0) continue;
        overlays[e] = {f, way};
        overlaid = true;
        break;
      }
      if (overlays[e].first == e) same.push_back(e);
    }
    if (overlaid) return outlined(edges, overlays, nodes, evenodd, loops, budget);
  }

  // At each point every piece arriving goes on along a piece leaving it. Where two strands pass,
  // each goes on along the other's piece if they cross there, along its own if they only touch;
  // where more meet, arrivals and departures taken round the point pair as brackets do. Either
  // way no two pairs cross.
  const std::vector<std::vector<int>> at = piecesat(edges, nodes.size());
  std::vector<int> next(edges.size(), -1);
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    const std::vector<End> ends = endsat(edges, nodes, at[k], int(k));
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
          continue;
        }
      }
    }
    if (!bracketed(ends, next)) return Tsvguncrossed::asdrawn;
  }

  // Contours that only touch stay as drawn.
  bool rejoined = false;
  for (std::size_t e = 0; e < edges.size(); ++e) rejoined = rejoined || next[e] != drawn[e];
  if (!rejoined) return Tsvguncrossed::asdrawn;
  return followed(edges, nodes, next, loops) ? Tsvguncrossed::loops : Tsvguncrossed::asdrawn;
}

std::vector<Tsvgcontour> turnedloops(std::vector<Tsvgcontour> cs, bool evenodd) {
  std::vector<Tsvgcontour> kept;
  std::vector<std::vector<P>> polys;
  std::vector<double> areas;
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
    if (!(turn[k] * areas[k] > 0)) kept[k] = reversedcontour(kept[k]);
  return kept;
}

namespace {

// A contour's points in order (a line by its end alone, its controls lying on its ends), for
// telling copies apart.
std::vector<double> pointsof(const Tsvgcontour &c) {
  std::vector<double> v{c.start.x, c.start.y};
  for (const Tsvgsegment &s : c.segments) {
    v.push_back(s.curve ? 1 : 0);
    if (s.curve) v.insert(v.end(), {s.c1.x, s.c1.y, s.c2.x, s.c2.y});
    v.insert(v.end(), {s.end.x, s.end.y});
  }
  return v;
}

}  // namespace

void cancelcopies(std::vector<Tsvgcontour> &cs, bool evenodd) {
  // Each contour as the lesser of its points and its reversed points, and which way it runs.
  struct Key {
    std::vector<double> points;
    bool forward;
    std::size_t index;
  };
  std::vector<Key> keys;
  for (std::size_t k = 0; k < cs.size(); ++k) {
    std::vector<double> f = pointsof(cs[k]), r = pointsof(reversedcontour(cs[k]));
    const bool forward = f <= r;
    keys.push_back({forward ? std::move(f) : std::move(r), forward, k});
  }
  std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
    return a.points != b.points ? a.points < b.points : a.index < b.index;
  });
  std::vector<bool> keep(cs.size(), true);
  for (std::size_t a = 0, b = 0; a < keys.size(); a = b) {
    std::size_t ways[2] = {0, 0};
    for (b = a; b < keys.size() && keys[b].points == keys[a].points; ++b) ++ways[keys[b].forward];
    if (b - a < 2) continue;
    // The copies left: the first when an odd number are drawn (even-odd); else the first of
    // those running the way more run, when they are not as many both ways (nonzero).
    std::size_t kept = keys.size();
    for (std::size_t k = a; k < b && kept == keys.size(); ++k)
      if (evenodd ? (b - a) % 2 != 0 : ways[keys[k].forward] > ways[!keys[k].forward]) kept = k;
    for (std::size_t k = a; k < b; ++k) keep[keys[k].index] = k == kept;
  }
  std::vector<Tsvgcontour> left;
  for (std::size_t k = 0; k < cs.size(); ++k)
    if (keep[k]) left.push_back(std::move(cs[k]));
  cs = std::move(left);
}

bool drawnover(const std::vector<Tsvgcontour> &cs) {
  // Lines by the line they lie on (its direction, one way round, and its distance from the
  // origin, each to a hair) and where along it they start; curves by their ends.
  struct Line {
    long long angle, offset;
    double from, to;
  };
  struct Curve {
    long long ends[4];
    P p0;
    Tsvgsegment s;
  };
  std::vector<Line> lines;
  std::vector<Curve> curves;
  auto hair = [](double v, double unit) { return std::llround(v / unit); };
  for (const Tsvgcontour &c : cs) {
    P p0 = c.start;
    for (const Tsvgsegment &s : c.segments) {
      if (s.curve) {
        // The ends in order, so that a curve drawn back along another meets it.
        P a = p0, b = s.end;
        if (std::make_pair(b.x, b.y) < std::make_pair(a.x, a.y)) std::swap(a, b);
        curves.push_back({{hair(a.x, crossnear), hair(a.y, crossnear), hair(b.x, crossnear),
                           hair(b.y, crossnear)},
                          p0,
                          s});
      } else {
        P d = s.end - p0;
        const double l = std::hypot(d.x, d.y);
        if (l > crossnear) {
          d = (1 / l) * d;
          if (d.x < 0 || (d.x == 0 && d.y < 0)) d = -1 * d;
          const double u = dot(p0, d), v = dot(s.end, d);
          lines.push_back({hair(std::atan2(d.y, d.x), 1e-9), hair(cross(d, p0), crossnear),
                           std::min(u, v), std::max(u, v)});
        }
      }
      p0 = s.end;
    }
  }
  std::sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) {
    return std::tie(a.angle, a.offset, a.from) < std::tie(b.angle, b.offset, b.from);
  });
  double reach = 0;  // the farthest the lines on this line so far go
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const bool same =
        k > 0 && lines[k].angle == lines[k - 1].angle && lines[k].offset == lines[k - 1].offset;
    if (same && lines[k].from < reach - crossnear) return true;
    reach = same ? std::max(reach, lines[k].to) : lines[k].to;
  }
  std::sort(curves.begin(), curves.end(), [](const Curve &a, const Curve &b) {
    return std::lexicographical_compare(a.ends, a.ends + 4, b.ends, b.ends + 4);
  });
  for (std::size_t a = 0, b = 0; a < curves.size(); a = b) {
    b = a + 1;
    while (b < curves.size() && std::equal(curves[a].ends, curves[a].ends + 4, curves[b].ends)) ++b;
    for (std::size_t i = a; i < b; ++i)
      for (std::size_t j = i + 1; j < b; ++j)
        if (samesegment(curves[i].p0, curves[i].s, curves[j].p0, curves[j].s) != 0) return true;
  }
  return false;
}
