#include "scripts/svgimport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string_view>

#include "editor/outlineops.h"
#include "model/binio.h"
#include "model/numbers.h"
#include "model/tables.h"
#include "platform/xml/xmlkit.h"

const char *const svgnoshapesmessage = "The drawing holds no shapes to import.";
const char *const svgtoomanymessage =
    "The drawing has more points or contours than a glyph can hold.";

namespace {

namespace fs = std::filesystem;

// ---- Numbers ----

bool isspace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
bool isdigit(char c) { return c >= '0' && c <= '9'; }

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

// ---- Geometry ----

using P = Tsvgpoint;

P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(double k, P a) { return {k * a.x, k * a.y}; }

// x' = a x + c y + e, y' = b x + d y + f.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  P apply(P p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
};

// this then m: the matrix of m applied first.
Matrix operator*(const Matrix &l, const Matrix &r) {
  return {l.a * r.a + l.c * r.b, l.b * r.a + l.d * r.b,       l.a * r.c + l.c * r.d,
          l.b * r.c + l.d * r.d, l.a * r.e + l.c * r.f + l.e, l.b * r.e + l.d * r.f + l.f};
}

constexpr double pi = std::numbers::pi;
constexpr double radians = pi / 180.0;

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
        t = Matrix{1, 0, 0, 1, v[1], v[2]} * rot * Matrix{1, 0, 0, 1, -v[1], -v[2]};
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

// ---- The reader ----

class Reader {
 public:
  Reader(const xmlkit::Document &doc, std::int32_t upem, std::int32_t descender)
      : doc_(doc), upem_(upem), descender_(descender) {}

  std::vector<Tsvgcontour> read() {
    const xmlkit::Element &root = doc_.elements[0];
    if (root.name != "svg") refuse(Tsvgstatus::notsvg, "The file holds no SVG drawing.");
    frame(root);
    walk(0, Matrix(), true);
    if (contours_.empty()) refuse(Tsvgstatus::noshapes, svgnoshapesmessage);
    return std::move(contours_);
  }

 private:
  const xmlkit::Document &doc_;
  const std::int32_t upem_, descender_;
  Matrix place_;  // user space of the root to font units
  double framew_ = 0, frameh_ = 0;
  std::vector<Tsvgcontour> contours_;
  long points_ = 0;  // points the contours take in a record, closing points included

  // ---- Lengths ----

  enum Axis { xaxis, yaxis, otheraxis };

  // A length in user units: a number with an absolute unit, or a percentage of the frame.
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
    else if (u == "%" && framew_ > 0 && frameh_ > 0) {
      const double whole = axis == xaxis   ? framew_
                           : axis == yaxis ? frameh_
                                           : std::sqrt((framew_ * framew_ + frameh_ * frameh_) / 2);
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
      framew_ = box[2];
      frameh_ = box[3];
    } else {
      const std::string *w = root.attribute("width"), *h = root.attribute("height");
      double v;
      if (w && length(*w, xaxis, v)) framew_ = v;
      if (h && length(*h, yaxis, v)) frameh_ = v;
    }
    if (!(frameh_ > 0))
      refuse(Tsvgstatus::noheight,
             "The drawing has no height to scale it to the em (no viewBox and no height).");
    const double s = double(upem_) / frameh_;
    // y goes down in the drawing and up in the glyph.
    place_ = Matrix{s, 0, 0, -s, -box[0] * s, descender_ + (box[1] + frameh_) * s};
  }

  // ---- The tree ----

  void walk(int index, Matrix ctm, bool isroot) {
    const xmlkit::Element &e = doc_.elements[std::size_t(index)];
    if (const std::string *t = e.attribute("transform")) {
      Matrix m;
      if (!readtransform(*t, m)) malformed("transform", e.name);
      ctm = ctm * m;
    }
    const std::string &n = e.name;
    if (n == "svg" || n == "g" || n == "a") {
      if (n == "svg" && !isroot) ctm = ctm * nestedviewport(e);
      for (int child : e.children) walk(child, ctm, false);
      return;
    }
    const Matrix total = place_ * ctm;
    if (n == "path") {
      const std::string *d = e.attribute("d");
      if (d) pathdata(*d, total);
    } else if (n == "rect") {
      rect(e, total);
    } else if (n == "circle") {
      const double r = lengthof(e, "r", otheraxis);
      if (r > 0) ellipse(lengthof(e, "cx", xaxis), lengthof(e, "cy", yaxis), r, r, total);
    } else if (n == "ellipse") {
      const double rx = lengthof(e, "rx", xaxis), ry = lengthof(e, "ry", yaxis);
      if (rx > 0 && ry > 0)
        ellipse(lengthof(e, "cx", xaxis), lengthof(e, "cy", yaxis), rx, ry, total);
    } else if (n == "line") {
      Shape s(*this, total);
      s.moveto({lengthof(e, "x1", xaxis), lengthof(e, "y1", yaxis)});
      s.lineto({lengthof(e, "x2", xaxis), lengthof(e, "y2", yaxis)});
      s.finish();
    } else if (n == "polyline" || n == "polygon") {
      poly(e, n == "polygon", total);
    }
  }

  // A nested svg: its own origin at x, y, and its viewBox fitted into its width and height,
  // centred, the aspect kept.
  Matrix nestedviewport(const xmlkit::Element &e) const {
    Matrix m{1, 0, 0, 1, lengthof(e, "x", xaxis), lengthof(e, "y", yaxis)};
    double box[4];
    if (!viewbox(e, box) || !(box[2] > 0) || !(box[3] > 0)) return m;
    const double w = lengthof(e, "width", xaxis, box[2]), h = lengthof(e, "height", yaxis, box[3]);
    const double s = std::min(w / box[2], h / box[3]);
    const Matrix fit{
        s, 0, 0, s, (w - box[2] * s) / 2 - box[0] * s, (h - box[3] * s) / 2 - box[1] * s};
    return m * fit;
  }

  // ---- Building contours ----

  // Collects subpaths in user space and hands each, placed, to the reader.
  class Shape {
   public:
    Shape(Reader &r, const Matrix &m) : r_(r), m_(m) {}
    bool open() const { return open_; }
    P current() const { return cur_; }
    P start() const { return start_; }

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
    void close() {
      if (!open_) return;
      if (cur_.x != start_.x || cur_.y != start_.y) lineto(start_);
      c_.closed = true;
      finish();
      cur_ = start_;
    }
    // Ends the subpath in hand (a subpath without a segment draws nothing).
    void finish() {
      if (open_ && !c_.segments.empty()) r_.add(std::move(c_), m_);
      c_ = Tsvgcontour();
      open_ = false;
    }

   private:
    void segment(const Tsvgsegment &s) {
      if (!open_) moveto(cur_);
      // Each segment is a point of the record; a subpath past them all is refused early.
      if (long(c_.segments.size()) + r_.points_ >= long(maxpoints)) toomany();
      c_.segments.push_back(s);
      cur_ = s.end;
    }

    Reader &r_;
    Matrix m_;
    Tsvgcontour c_;
    P start_, cur_;
    bool open_ = false;
  };

  // Places a finished user-space contour; refuses coordinates a glyph cannot hold.
  void add(Tsvgcontour c, const Matrix &m) {
    auto place = [&](P &p) {
      p = m.apply(p);
      if (!fitspoint(p))
        refuse(Tsvgstatus::outofrange,
               "The drawing reaches beyond the coordinates a glyph can hold.");
    };
    place(c.start);
    for (Tsvgsegment &s : c.segments) {
      place(s.c1);
      place(s.c2);
      place(s.end);
    }
    points_ += long(c.segments.size()) + 1;
    if (points_ > long(maxpoints) || contours_.size() + 1 > maxcontours) toomany();
    contours_.push_back(std::move(c));
  }

  void ellipse(double cx, double cy, double rx, double ry, const Matrix &m) {
    constexpr double k = 0.5522847498307936;  // 4/3 tan(pi/8): a quarter circle's handles
    Shape s(*this, m);
    const P pts[4] = {{cx + rx, cy}, {cx, cy + ry}, {cx - rx, cy}, {cx, cy - ry}};
    s.moveto(pts[0]);
    for (int q = 0; q < 4; ++q) {
      const P a = pts[q], b = pts[(q + 1) % 4], centre{cx, cy};
      // Each handle runs along the tangent: a's towards b's side, b's back towards a's.
      s.curveto(a + k * (b - centre), b + k * (a - centre), b);
    }
    s.close();
  }

  void rect(const xmlkit::Element &e, const Matrix &m) {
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
    Shape s(*this, m);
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

  void poly(const xmlkit::Element &e, bool closed, const Matrix &m) {
    const std::string *t = e.attribute("points");
    if (!t) return;
    Scanner sc{*t};
    Shape s(*this, m);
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

  void pathdata(const std::string &d, const Matrix &m);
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

void Reader::pathdata(const std::string &d, const Matrix &m) {
  Scanner sc{d};
  Shape s(*this, m);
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

std::string xmlmessage(const xmlkit::Document &doc) {
  switch (doc.status) {
    case xmlkit::Status::empty:
      return "The file is empty.";
    case xmlkit::Status::toolarge:
      return "The file is too large to import (more than 16 MB).";
    case xmlkit::Status::toodeep:
      return "The drawing nests its elements too deeply.";
    case xmlkit::Status::toomany:
      return "The drawing has too many elements.";
    default: {
      std::string m = "The file is not a readable SVG drawing";
      if (!doc.error.empty()) m += ": " + doc.error;
      if (doc.line > 0) m += " (line " + std::to_string(doc.line) + ")";
      return m + ".";
    }
  }
}

}  // namespace

bool fitspoint(Tsvgpoint p) {
  return roundable(p.x) && roundable(p.y) && fits16(roundhalfeven(p.x)) &&
         fits16(roundhalfeven(p.y));
}

Tsvgresult readsvg(const char *data, std::size_t size, std::int32_t unitsperem,
                   std::int32_t descender) {
  Tsvgresult result;
  xmlkit::Limits limits;
  limits.maxbytes = maxsvgbytes;
  limits.maxdepth = maxsvgdepth;
  const xmlkit::Document doc = xmlkit::parse(data, size, limits);
  if (doc.status != xmlkit::Status::ok || doc.elements.empty()) {
    result.status = Tsvgstatus::notxml;
    result.message = xmlmessage(doc);
    return result;
  }
  if (unitsperem < 1) unitsperem = 1000;
  try {
    result.contours = Reader(doc, unitsperem, descender).read();
    result.status = Tsvgstatus::imported;
  } catch (const Refusal &r) {
    result.status = r.status;
    result.message = r.message;
    result.contours.clear();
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

bool svgtooutline(const std::vector<Tsvgcontour> &contours, Tnodes &rec) {
  struct Node {
    TPoint p, in, out;  // handles relative to p
  };
  auto whole = [](P p) {
    return TPoint{std::int32_t(roundhalfeven(p.x)), std::int32_t(roundhalfeven(p.y))};
  };
  auto rel = [](TPoint a, TPoint to) { return TPoint{a.x - to.x, a.y - to.y}; };
  std::vector<std::vector<Node>> built;
  long total = 0;
  for (const Tsvgcontour &c : contours) {
    std::vector<Node> nodes{Node{whole(c.start), {0, 0}, {0, 0}}};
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
        continue;
      nodes.front().in = nodes.back().in;
      nodes.back().out = nodes.front().out;
    } else if (nodes.size() < 2) {
      continue;
    }
    total += long(nodes.size());
    built.push_back(std::move(nodes));
  }
  if (total > long(maxpoints) || !roomfor(rec, int(total), int(built.size()))) return false;
  for (const std::vector<Node> &nodes : built) {
    const int c = rec.ncontours + 1;
    for (std::size_t k = 0; k < nodes.size(); ++k)
      if (!addpoint(rec, k == 0 ? c : rec.ncontours, nodes[k].p.x, nodes[k].p.y, nodes[k].in,
                    nodes[k].out))
        return false;  // roomfor said it fits
  }
  marksmooth(rec);
  return true;
}
