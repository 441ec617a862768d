/*
 * Reads SVG attribute text into numbers, lengths, matrices and shape outlines. A Tsvgscanner
 * cursor reads numbers and flags. The length, fraction, transform and viewBox readers each run one
 * scanner over their text and return false when anything is left unparsed. readpathdata,
 * readpoints, addellipse and addrect drive a Tsvgshape through moveto, lineto, curveto, arcto and
 * close; these append segments to the contour in hand, and finish moves that contour into
 * subpaths. Each segment counts against the limit given at construction, and once the shape is
 * full readpathdata and readpoints stop reading.
 */
#include "scripts/svgpath.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "fontfiles/words.h"

namespace {

using P = Tsvgpoint;

constexpr double pi = std::numbers::pi;
// Degrees to radians, for rotate, skewX, skewY and arc angles.
constexpr double radians = pi / 180.0;

}  // namespace

std::string svglowered(std::string_view s) {
  std::string r(s);
  for (char &c : r)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return r;
}

// sign? (digits ("." digits?)? | "." digits) (("e" | "E") sign? digits)?, finite.
bool Tsvgscanner::number(double &v) {
  // The separator is consumed even when no number follows, so i can move on a false return.
  skipseparator();
  const std::size_t from = i;
  std::size_t j = i;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
  const std::size_t mantissa = j;
  while (j < s.size() && svgdigit(s[j])) ++j;
  // A digit on either side of the point is enough: "5." and ".5" read, but "." and "-." do not.
  bool digits = j > mantissa;
  if (j < s.size() && s[j] == '.') {
    const std::size_t f = ++j;
    while (j < s.size() && svgdigit(s[j])) ++j;
    digits = digits || j > f;
  }
  if (!digits) return false;
  // An exponent is taken only with digits: in "2e+x", k stops after '+' with none, so j stays
  // after "2" and only 2 is read.
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    std::size_t k = j + 1;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    const std::size_t e = k;
    while (k < s.size() && svgdigit(s[k])) ++k;
    if (k > e) j = k;  // "1em": the number ends before the unit
  }
  // from_chars reads no leading '+'; it reads the rest as the grammar has it, in any locale.
  const char *first = s.data() + from + (s[from] == '+' ? 1 : 0);
  const auto r = std::from_chars(first, s.data() + j, v, std::chars_format::general);
  // Overflowing text such as "1e999" fails here, and i moves past the number only on success.
  if (r.ec != std::errc() || r.ptr != s.data() + j || !std::isfinite(v)) return false;
  i = j;
  return true;
}

bool Tsvgscanner::flag(bool &f) {
  skipseparator();
  if (peek() != '0' && peek() != '1') return false;
  // One character is one flag, so "10" gives true now and false on the next call.
  f = s[i++] == '1';
  return true;
}

bool svgfraction(std::string_view text, double &v) {
  text = trimmedtext(text);
  Tsvgscanner sc{text};
  if (!sc.number(v)) return false;
  // With the text trimmed first, "50% " gives 0.5, while "50%x" fails at atend.
  if (sc.peek() == '%') {
    v /= 100;
    ++sc.i;
  }
  return sc.atend();
}

bool svglength(std::string_view text, Tsvgaxis axis, Tsvgviewport viewport, double &v) {
  Tsvgscanner sc{text};
  if (!sc.number(v)) return false;
  // Only trailing space is dropped, so "5 px" keeps " px" as its unit and fails; units are matched
  // case-sensitively.
  std::string_view u = text.substr(sc.i);
  while (!u.empty() && svgspace(u.back())) u.remove_suffix(1);
  const double vw = viewport.w, vh = viewport.h;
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
  else if (u == "%" && vw > 0 && vh > 0) {
    // Example: for a viewport of 300 by 400 and the other axis, whole is sqrt((90000 + 160000) /
    // 2) ≈ 353.55, so "10%" becomes 35.36.
    const double whole = axis == Tsvgaxis::x   ? vw
                         : axis == Tsvgaxis::y ? vh
                                               : std::sqrt((vw * vw + vh * vh) / 2);
    k = whole / 100;
  } else {
    return false;
  }
  v *= k;
  // A finite number scaled past range, such as "1e308in", fails here.
  return std::isfinite(v);
}

bool readtransform(std::string_view text, Tsvgmatrix &m) {
  Tsvgscanner sc{text};
  m = Tsvgmatrix();
  sc.skipspace();
  while (!sc.atend()) {
    std::size_t n0 = sc.i;
    while (!sc.atend() &&
           ((sc.peek() >= 'a' && sc.peek() <= 'z') || (sc.peek() >= 'A' && sc.peek() <= 'Z')))
      ++sc.i;
    const std::string_view name = text.substr(n0, sc.i - n0);
    sc.skipspace();
    // An empty or unknown name still needs its parentheses to parse; the name is checked once the
    // arguments are read.
    if (sc.peek() != '(') return false;
    ++sc.i;
    double v[6];
    int n = 0;
    sc.skipspace();
    // number skips a comma before each argument, so "1,2" and "1 2" read alike. A seventh argument
    // fails.
    while (sc.peek() != ')') {
      if (n == 6 || !sc.number(v[n])) return false;
      ++n;
      sc.skipspace();
      if (sc.atend()) return false;
    }
    ++sc.i;
    Tsvgmatrix t;
    // t starts as the default matrix, which the header's empty-list rule makes the identity; each
    // branch sets only the entries its function changes.
    if (name == "matrix" && n == 6) {
      t = Tsvgmatrix{v[0], v[1], v[2], v[3], v[4], v[5]};
    } else if (name == "translate" && (n == 1 || n == 2)) {
      t.e = v[0];
      t.f = n == 2 ? v[1] : 0;
    } else if (name == "scale" && (n == 1 || n == 2)) {
      t.a = v[0];
      t.d = n == 2 ? v[1] : v[0];
    } else if (name == "rotate" && (n == 1 || n == 3)) {
      const double r = v[0] * radians, cs = std::cos(r), sn = std::sin(r);
      const Tsvgmatrix rot{cs, sn, -sn, cs, 0, 0};
      // Translate to the centre, rotate, then translate back, so the rotation turns about (v[1],
      // v[2]).
      if (n == 3)
        t = Tsvgmatrix::translation(v[1], v[2]) * rot * Tsvgmatrix::translation(-v[1], -v[2]);
      else
        t = rot;
    } else if (name == "skewX" && n == 1) {
      t.c = std::tan(v[0] * radians);
    } else if (name == "skewY" && n == 1) {
      t.b = std::tan(v[0] * radians);
    } else {
      return false;
    }
    // Each later function multiplies on the right of the earlier ones, so the list composes in its
    // written order.
    m = m * t;
    sc.skipseparator();
  }
  return true;
}

bool readviewbox(std::string_view text, double box[4]) {
  Tsvgscanner sc{text};
  for (int k = 0; k < 4; ++k)
    if (!sc.number(box[k])) return false;
  sc.skipspace();
  return sc.atend();
}

Tsvgmatrix fittedviewbox(const double box[4], std::string_view preserveaspectratio, double x,
                         double y, double w, double h) {
  std::string_view rest = trimmedtext(preserveaspectratio);
  // rfind at 0 tests for a prefix: "defer xMinYMin" becomes "xMinYMin".
  if (rest.rfind("defer", 0) == 0) rest = trimmedtext(rest.substr(5));
  const std::size_t sp = rest.find_first_of(" \t\r\n");
  const std::string_view align = rest.substr(0, sp);
  const bool slice =
      sp != std::string_view::npos && trimmedtext(rest.substr(sp)) == std::string_view("slice");
  // Example: box 0 0 100 50 into 200 by 200 gives sx 2 and sy 4. Meet takes 2, and xMidYMid shifts
  // y by (200 - 100) * 0.5 = 50. Slice takes 4 and shifts x by (200 - 400) * 0.5 = -100.
  double sx = w / box[2], sy = h / box[3];
  double ax = 0.5, ay = 0.5;
  if (align == "none") {
    return Tsvgmatrix{sx, 0, 0, sy, x - box[0] * sx, y - box[1] * sy};
  }
  // An align such as "xMaxYMin" has 'x' at 0 and 'Y' at 4. Any other part stays at 0.5.
  if (align.size() == 8 && align[0] == 'x' && align[4] == 'Y') {
    const std::string_view xa = align.substr(1, 3), ya = align.substr(5, 3);
    ax = xa == "Min" ? 0 : xa == "Max" ? 1 : 0.5;
    ay = ya == "Min" ? 0 : ya == "Max" ? 1 : 0.5;
  }
  const double s = slice ? std::max(sx, sy) : std::min(sx, sy);
  return Tsvgmatrix{
      s, 0, 0, s, x + (w - box[2] * s) * ax - box[0] * s, y + (h - box[3] * s) * ay - box[1] * s};
}

// ---- Shapes ----

void Tsvgshape::moveto(P p) {
  // The previous subpath is ended first, so a move with no segment after it leaves nothing.
  finish();
  c_ = Tsvgcontour();
  c_.start = p;
  start_ = cur_ = p;
  open_ = true;
}

void Tsvgshape::close() {
  if (!open_) return;
  // A subpath with no segment gets a line of no length, so finish keeps it. One already ending at
  // its start gets no closing line.
  if (!(cur_ == start_) || c_.segments.empty()) lineto(start_);
  c_.closed = true;
  finish();
  // Relative commands after a close are measured from the subpath's start.
  cur_ = start_;
}

void Tsvgshape::finish() {
  if (open_ && !c_.segments.empty()) subpaths.push_back(std::move(c_));
  c_ = Tsvgcontour();
  open_ = false;
}

void Tsvgshape::segment(const Tsvgsegment &s) {
  if (full_) return;
  // Drawing after a close or before any move opens a subpath at the current point.
  if (!open_) moveto(cur_);
  // Each segment is a point of the record at least; a shape past them all is refused early.
  if (long(++segments_) + taken_ >= long(limit_)) {
    full_ = true;
    return;
  }
  c_.segments.push_back(s);
  cur_ = s.end;
}

// The arc from the current point to p (the endpoint form of the path data), as cubic segments
// of at most a quarter turn each.
void Tsvgshape::arcto(double rx, double ry, double angle, bool large, bool sweep, P p) {
  const P p0 = cur_;
  // Coincident ends draw nothing, not even a line.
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
  // Example: rx = ry = 1 from (0,0) to (4,0) gives x1 -2 and lambda 4, so both radii become 2. num
  // is then 0, putting the centre on the chord's midpoint: a half circle.
  if (lambda > 1) {
    const double g = std::sqrt(lambda);
    rx *= g;
    ry *= g;
  }
  const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  double co = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
  // Of the two centres that fit, this picks the one the flags ask for.
  if (large == sweep) co = -co;
  const double cx1 = co * rx * y1 / ry, cy1 = -co * ry * x1 / rx;
  const double cx = cs * cx1 - sn * cy1 + (p0.x + p.x) / 2;
  const double cy = sn * cx1 + cs * cy1 + (p0.y + p.y) / 2;
  const double t1 = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
  double dt = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - t1;
  // dt is forced to run the way sweep says, taking the long way round where needed.
  if (sweep && dt < 0) dt += 2 * pi;
  if (!sweep && dt > 0) dt -= 2 * pi;
  // Degenerate values, such as a zero den left by rounding, fall back to a straight line.
  if (!std::isfinite(dt) || !std::isfinite(cx) || !std::isfinite(cy)) {
    lineto(p);
    return;
  }
  // Example: dt of pi gives 2 pieces. The 1e-9 keeps an exact quarter turn from rounding up to 2.
  const int n = std::max(1, int(std::ceil(std::fabs(dt) / (pi / 2) - 1e-9)));
  // For a quarter turn, k is 4/3 tan(pi/8) ≈ 0.5523, the handle length relative to the radius.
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

bool readpathdata(std::string_view d, Tsvgshape &s) {
  Tsvgscanner sc{d};
  char cmd = 0;
  P lastctrl;         // the second control of the last C or S, or the control of the last Q or T
  char lastkind = 0;  // 'C' after C or S, 'Q' after Q or T
  bool started = false;
  // rel adds the current point once, so it must be read before the shape moves.
  auto pt = [&](bool rel, P &p) {
    if (!sc.number(p.x) || !sc.number(p.y)) return false;
    if (rel) p = p + s.current();
    return true;
  };
  sc.skipspace();
  // A full shape is refused: what follows is not read.
  while (!s.full()) {
    sc.skipspace();
    if (sc.atend()) break;
    const char c = sc.peek();
    // A letter sets the command; bare numbers repeat the last one, as in "L1 2 3 4".
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      cmd = c;
      ++sc.i;
    } else if (cmd == 0 || cmd == 'Z' || cmd == 'z') {
      return false;  // numbers with no command to take them
    }
    const bool rel = cmd >= 'a' && cmd <= 'z';
    // Lowercase minus 32 is its uppercase letter.
    const char up = char(rel ? cmd - 32 : cmd);
    // Path data starts with a move.
    if (!started && up != 'M') return false;
    started = true;
    char kind = 0;
    switch (up) {
      case 'M': {
        P p;
        if (!pt(rel, p)) return false;
        s.moveto(p);
        cmd = rel ? 'l' : 'L';  // pairs after the first draw lines
        break;
      }
      case 'L': {
        P p;
        if (!pt(rel, p)) return false;
        s.lineto(p);
        break;
      }
      case 'H': {
        double x = 0;
        if (!sc.number(x)) return false;
        s.lineto({rel ? s.current().x + x : x, s.current().y});
        break;
      }
      case 'V': {
        double y = 0;
        if (!sc.number(y)) return false;
        s.lineto({s.current().x, rel ? s.current().y + y : y});
        break;
      }
      case 'C': {
        P c1, c2, p;
        const P o = s.current();
        // Relative C points are read absolute, then all offset from the same start o, not from
        // each other.
        if (!pt(false, c1) || !pt(false, c2) || !pt(false, p)) return false;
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
        if (!pt(false, c2) || !pt(false, p)) return false;
        if (rel) {
          c2 = c2 + o;
          p = p + o;
        }
        // Example: current point (10,0) after a C whose second control was (8,2) gives c1 (12,-2).
        // After anything else c1 is the current point.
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
          if (!pt(false, q)) return false;
          if (rel) q = q + o;
        } else {
          q = lastkind == 'Q' ? o + (o - lastctrl) : o;
        }
        if (!pt(false, p)) return false;
        if (rel) p = p + o;
        // Controls two thirds of the way toward q: o (0,0), q (3,3), p (6,0) give (2,2) and (4,2).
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
            !sc.flag(sweep) || !pt(rel, p))
          return false;
        s.arcto(rx, ry, angle, large, sweep, p);
        break;
      }
      case 'Z':
        s.close();
        break;
      default:
        return false;
    }
    // Other commands leave kind at 0, so S and T reflect only right after their own family.
    lastkind = kind;
    sc.skipseparator();
  }
  // Keeps the last subpath, which no later move or close has ended.
  s.finish();
  return true;
}

bool readpoints(std::string_view text, bool closed, Tsvgshape &s) {
  Tsvgscanner sc{text};
  bool first = true;
  sc.skipspace();
  // An odd count of numbers fails on the missing y. Empty text draws nothing, and close on no
  // subpath does nothing.
  while (!sc.atend() && !s.full()) {
    P p;
    if (!sc.number(p.x) || !sc.number(p.y)) return false;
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
  return true;
}

void addellipse(double cx, double cy, double rx, double ry, Tsvgshape &s) {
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

void addrect(double x, double y, double w, double h, double rx, double ry, Tsvgshape &s) {
  // A missing or negative radius takes the other's value.
  if (rx < 0) rx = ry;
  if (ry < 0) ry = rx;
  // Example: a 10-wide rectangle with rx 8 gets rx 5. Two negative radii clamp to 0 and give
  // square corners.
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
  // Each corner is a quarter of the ellipse: small arc, sweep set, from the end of one side to the
  // start of the next.
  s.arcto(rx, ry, 0, false, true, {x + w, y + ry});
  s.lineto({x + w, y + h - ry});
  s.arcto(rx, ry, 0, false, true, {x + w - rx, y + h});
  s.lineto({x + rx, y + h});
  s.arcto(rx, ry, 0, false, true, {x, y + h - ry});
  s.lineto({x, y + ry});
  s.arcto(rx, ry, 0, false, true, {x + rx, y});
  s.close();
}
