#include "editor/stroke.h"

#include <cmath>
#include <memory>

#include "editor/curves.h"
#include "editor/outlineops.h"

namespace {

constexpr std::uint8_t strokedflags = pfnode | pfselected | pfctrlselected;

// The record as it was before a compound stroke, to put back when a contour does not fit. Half a
// megabyte, so it lives on the heap, allocated once.
Tnodes &strokebackup() {
  static std::unique_ptr<Tnodes> rec(new Tnodes());
  return *rec;
}

// A computed position or handle, kept within 32 bits: a stroke that reaches past the 16-bit
// range is seen by its caller's check instead of wrapping back into it.
TPoint cutpoint(std::int64_t x, std::int64_t y) { return {clamp32(x), clamp32(y)}; }

// A handle scaled by f, each coordinate rounded.
TPoint scaledhandle(TPoint h, double f) {
  return cutpoint(roundhalfeven(h.x * f), roundhalfeven(h.y * f));
}

// The contour's points as the stroke reads them: positions and handles, 1-based.
struct Tcontourcopy {
  std::vector<TPoint> pt, out, in;
};

Tcontourcopy copycontour(const Tnodes &rec, int c) {
  const int first = firstslot(rec, c), cnt = countof(rec, c);
  Tcontourcopy k;
  k.pt.assign(1, TPoint{0, 0});
  k.out = k.in = k.pt;
  for (int i = first; i < first + cnt; ++i) {
    k.pt.push_back(rec.pt[i]);
    k.out.push_back(rec.pt2[i]);
    k.in.push_back(rec.pt3[i]);
  }
  return k;
}

// Doubles an open contour back on itself, then offsets it (when w is not 0). False when the
// point limit refused either step.
bool strokeone(Tnodes &rec, int c, std::int16_t w) {
  const bool closed = contourclosed(rec, c);
  if (!closed && !appendreversed(rec, c)) return false;
  return w == 0 || strokecontour(rec, c, w, closed);
}

enum class Tstrokerun { refused, nothing, stroked };

// Strokes the contours `chosen` picks, all or nothing: a refusal puts the record back as the
// backup holds it.
template <class F>
Tstrokerun strokecontours(Tnodes &rec, std::int16_t w, F chosen) {
  Tstrokerun run = Tstrokerun::nothing;
  for (int c = 1; c <= contourcount(rec); ++c) {
    if (!validcontour(rec, c) || countof(rec, c) < 2 || !chosen(c)) continue;
    if (!strokeone(rec, c, w)) {
      copynodes(rec, strokebackup());
      return Tstrokerun::refused;
    }
    run = Tstrokerun::stroked;
  }
  return run;
}

}  // namespace

bool offsetsegment(TPoint p, TPoint q, std::int16_t w, Tsegmentoffset &out) {
  const double dx = double(std::int64_t(q.x) - p.x), dy = double(std::int64_t(q.y) - p.y);
  const double len = std::sqrt(dx * dx + dy * dy);
  Trealpoint n{0, 0};
  const bool apart = roundhalfeven(len) != 0;
  if (apart) {
    const double f = std::abs(double(w)) / (2 * len);
    n = {-dy * f, dx * f};
  }
  out.pminus = {p.x - n.x, p.y - n.y};
  out.pplus = {p.x + n.x, p.y + n.y};
  out.qminus = {q.x - n.x, q.y - n.y};
  out.qplus = {q.x + n.x, q.y + n.y};
  return apart;
}

TPoint roundpoint(Trealpoint p) { return cutpoint(roundhalfeven(p.x), roundhalfeven(p.y)); }

TPoint lineintersect(Trealpoint a1, Trealpoint a2, Trealpoint b1, Trealpoint b2) {
  const TPoint fallback = roundpoint({(a2.x + b1.x) / 2, (a2.y + b1.y) / 2});
  const double ax = a2.x - a1.x, ay = a2.y - a1.y, bx = b2.x - b1.x, by = b2.y - b1.y;
  const double d = ax * by - ay * bx;
  if ((ax == 0 && bx == 0) || d == 0) return fallback;
  const double s = ((a1.y - b1.y) * bx - (a1.x - b1.x) * by) / d;
  const double x = a1.x + double(roundhalfeven(ax * s)), y = a1.y + double(roundhalfeven(ay * s));
  if (!roundable(ax * s) || !roundable(ay * s) || !std::isfinite(x) || !std::isfinite(y))
    return fallback;
  const double rx = double(roundhalfeven(x)), ry = double(roundhalfeven(y));
  if (rx > 32000 || rx < -32000 || ry > 32000 || ry < -32000) return fallback;
  return {std::int32_t(rx), std::int32_t(ry)};
}

std::int64_t turncross(TPoint a, TPoint b, TPoint c, TPoint d) {
  const std::int64_t ux = std::int64_t(cut16(b.x)) - cut16(a.x),
                     uy = std::int64_t(cut16(b.y)) - cut16(a.y);
  const std::int64_t vx = std::int64_t(cut16(d.x)) - cut16(c.x),
                     vy = std::int64_t(cut16(d.y)) - cut16(c.y);
  return ux * vy - uy * vx;
}

TPoint extendpoint(TPoint a, TPoint b, double length) {
  const double e = nodedistance(a, b);
  if (e == 0) return b;
  return lerppoint(a, b, length / e + 1);
}

bool replacecontour(Tnodes &rec, int c, const std::vector<Tstrokepoint> &list) {
  if (!validcontour(rec, c)) return false;
  const int cnt = countof(rec, c), newcount = int(list.size());
  const int delta = newcount - cnt;
  if (delta > 0 && !growcontour(rec, c, delta)) return false;
  if (delta < 0) {
    const int from = firstslot(rec, c) + cnt;
    if (c < contourcount(rec)) {
      movepoints(rec, from, topslot(rec, 0), delta);
      for (int k = c + 1; k <= contourcount(rec); ++k)
        rec.cstart[k] = static_cast<std::uint16_t>(rec.cstart[k] + delta);
    }
    rec.ccount[c] = static_cast<std::uint16_t>(newcount);
  }
  const int first = firstslot(rec, c);
  for (int j = 0; j < newcount; ++j) {
    const int i = first + j;
    rec.pt[i] = list[std::size_t(j)].pos;
    rec.pt2[i] = list[std::size_t(j)].out;
    rec.pt3[i] = list[std::size_t(j)].in;
    rec.pt4[i] = TPoint{0, 0};
    rec.pflag[i] = strokedflags;
  }
  setnpoints(rec, lastslot(rec));
  return true;
}

bool strokecontour(Tnodes &rec, int c, std::int16_t w, bool closed) {
  if (!validcontour(rec, c) || countof(rec, c) < 2) return false;
  const Tcontourcopy k = copycontour(rec, c);
  const int cnt = countof(rec, c);
  const double aw = std::abs(double(w)), limit = 1.4 * aw;
  const std::int64_t spike = cut16(roundhalfeven(limit));
  const int half = (cnt - 1) / 2;
  // The offset contour, and for each of its points the node it comes from.
  std::vector<Tstrokepoint> offset, source;
  for (int n = 1; n <= cnt - 1; ++n) {
    const TPoint p = k.pt[std::size_t(n)], in = k.in[std::size_t(n)], out = k.out[std::size_t(n)];
    const auto before = std::size_t(prevnumber(rec, c, n)),
               after = std::size_t(nextnumber(rec, c, n));
    // The tangent points: the node's own handle, else the neighbour's handle towards it.
    const TPoint a = iszero(in) ? addp(k.pt[before], k.out[before]) : addp(p, in);
    const TPoint b = iszero(out) ? addp(k.pt[after], k.in[after]) : addp(p, out);
    Tsegmentoffset inline_, outline_;
    offsetsegment(a, p, w, inline_);
    offsetsegment(p, b, w, outline_);
    const bool left = w >= 0;
    const Trealpoint a1 = left ? inline_.pplus : inline_.pminus;
    const Trealpoint p1 = left ? inline_.qplus : inline_.qminus;
    const Trealpoint p2 = left ? outline_.pplus : outline_.pminus;
    const Trealpoint b2 = left ? outline_.qplus : outline_.qminus;
    // The two ends of a doubled-back path, each visited twice.
    int endkind = 0;
    if (!closed) {
      if (n == 1) endkind = 1;
      if (n == cnt - 1) endkind = 2;
      if (n == half) endkind = 3;
      if (n == half + 1) endkind = 4;
    }
    TPoint j = lineintersect(a1, p1, p2, b2);
    const double d = nodedistance(j, p);
    const std::int64_t t = turncross(a, p, b, p);
    if (d > double(spike) && endkind == 0 && std::int64_t(w) * t > 0) {
      // The mitre would reach too far on the outer side of the turn: the corner is cut by two
      // points, one on each offset line.
      const TPoint j1 = extendpoint(roundpoint(a1), roundpoint(p1), double(spike));
      offset.push_back({j1, TPoint{0, 0}, in});
      source.push_back({p, TPoint{0, 0}, in});
      const TPoint j2 = extendpoint(roundpoint(b2), roundpoint(p2), double(spike));
      offset.push_back({j2, out, TPoint{0, 0}});
      source.push_back({p, out, TPoint{0, 0}});
      continue;
    }
    Tstrokepoint e{j, out, in};
    if (d > limit) {
      e.pos = lerppoint(p, j, limit / d);
      e.out = scaledhandle(out, aw / d);
      e.in = scaledhandle(in, aw / d);
    }
    if (endkind == 1 || endkind == 4) e.pos = roundpoint(p2);
    if (endkind == 2 || endkind == 3) e.pos = roundpoint(p1);
    offset.push_back(e);
    source.push_back({p, out, in});
  }
  offset.push_back(offset.front());
  source.push_back(source.front());
  // The handles follow the change of chord length between neighbouring points.
  for (std::size_t j = 0; j + 1 < offset.size(); ++j) {
    const double da = nodedistance(offset[j].pos, offset[j + 1].pos);
    const double ds = nodedistance(source[j].pos, source[j + 1].pos);
    if (da == 0 || ds == 0) continue;
    if (!iszero(source[j].out)) offset[j].out = scaledhandle(offset[j].out, da / ds);
    if (!iszero(source[j + 1].in)) offset[j + 1].in = scaledhandle(offset[j + 1].in, da / ds);
  }
  offset.back().out = offset.front().out;
  return replacecontour(rec, c, offset);
}

bool strokeselection(Tnodes &rec, std::int16_t w, int mode) {
  if (rec.ncomponents > 0) return false;
  copynodes(strokebackup(), rec);
  auto selected = [&](int c) { return contourselected(rec, c, mode); };
  if (strokecontours(rec, w, selected) != Tstrokerun::stroked) return false;
  rec.pscurves = true;
  marksmooth(rec);
  return true;
}

bool strokeoutline(Tnodes &rec, std::int16_t w, int mode, bool all) {
  if (rec.ncomponents > 0) return false;
  copynodes(strokebackup(), rec);
  const bool merged = mergenearselected(rec, mode);
  auto chosen = [&](int c) { return all || contourselected(rec, c, mode); };
  switch (strokecontours(rec, w, chosen)) {
    case Tstrokerun::refused:
      return false;
    case Tstrokerun::nothing:
      return merged;
    case Tstrokerun::stroked:
      break;
  }
  rec.pscurves = true;
  return true;
}

bool mergenearpoints(Tnodes &rec, int c) {
  if (!validcontour(rec, c) || countof(rec, c) <= 4) return false;
  bool merged = false;
  int n = 1;
  while (n <= countof(rec, c) - 1) {
    const int cnt = countof(rec, c), i = slotof(rec, c, n);
    if (nodedistance(rec.pt[i], rec.pt[i + 1]) >= 3 || cnt <= 4) {
      ++n;
      continue;
    }
    rec.pt2[i] = rec.pt2[i + 1];
    if (n == cnt - 1)
      rec.pt[i] = rec.pt[i + 1];
    else if (n > 1)
      rec.pt[i] = midpoint(rec.pt[i], rec.pt[i + 1]);
    int cc = c, nn = n + 1;
    deletepoint(rec, cc, nn);
    merged = true;
  }
  return merged;
}

bool mergenearselected(Tnodes &rec, int mode) {
  bool merged = false;
  for (int c = 1; c <= contourcount(rec); ++c)
    if (contourselected(rec, c, mode) && mergenearpoints(rec, c)) merged = true;
  return merged;
}
