#include "scripts/svgimport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string_view>

#include "editor/outlineops.h"
#include "fontfiles/words.h"
#include "model/binio.h"
#include "model/numbers.h"
#include "model/outlinebuild.h"
#include "model/tables.h"
#include "platform/xml/xmlkit.h"
#include "scripts/svgcross.h"
#include "scripts/svgdash.h"
#include "scripts/svgpath.h"
#include "scripts/svgstroke.h"
#include "scripts/svgstyle.h"

const char *const svgnoshapesmessage = "The drawing holds no shapes to import.";
const char *const svgtoomanymessage =
    "The drawing has more points or contours than a glyph can hold.";

namespace {

namespace fs = std::filesystem;

using P = Tsvgpoint;

constexpr Tsvgaxis xaxis = Tsvgaxis::x, yaxis = Tsvgaxis::y, otheraxis = Tsvgaxis::other;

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

// ---- Elements ----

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
    const std::string tag = svglowered(trimmedtext(rest.substr(0, comma)));
    if (tag.empty()) return false;
    english = english || tag == "en" || tag.rfind("en-", 0) == 0;
    if (comma == std::string_view::npos) return english;
    rest = rest.substr(comma + 1);
  }
}

const std::string *hrefof(const xmlkit::Element &e) {
  if (const std::string *h = e.attribute("href")) return h;
  for (const xmlkit::Attribute &a : e.attributes)
    if (a.ns == xlinkns && a.name == "href") return &a.value;
  return nullptr;
}

Tsvgcontour transformed(const Tsvgcontour &c, const Tsvgmatrix &m) {
  Tsvgcontour r = c;
  r.start = m.apply(c.start);
  for (Tsvgsegment &s : r.segments) {
    s.c1 = m.apply(s.c1);
    s.c2 = m.apply(s.c2);
    s.end = m.apply(s.end);
  }
  return r;
}

// Refuses a contour that reaches beyond what a glyph holds.
void inrange(const Tsvgcontour &c) {
  bool ok = fitspoint(c.start);
  for (const Tsvgsegment &s : c.segments)
    ok = ok && fitspoint(s.c1) && fitspoint(s.c2) && fitspoint(s.end);
  if (!ok)
    refuse(Tsvgstatus::outofrange,
           "The drawing reaches beyond the coordinates a glyph can hold (-32768 to 32767 once "
           "scaled to the em).");
}

// Whether a stroke's dashes that end on a corner turn it, as renderers draw strokes that run
// only along the axes: lines alone, each across or upright once placed (a transform that only
// scales and moves), mitered joins that reach a right angle's miter and caps that are not round.
bool squarecorners(const std::vector<Tsvgcontour> &subpaths, const Tsvgstroke &style,
                   const Tsvgmatrix &ctm) {
  if (ctm.b != 0 || ctm.c != 0 || style.join != Tsvgjoin::miter ||
      !(style.miterlimit >= std::numbers::sqrt2) || style.cap == Tsvgcap::round)
    return false;
  for (const Tsvgcontour &c : subpaths) {
    P p0 = c.start;
    for (const Tsvgsegment &s : c.segments) {
      if (s.curve || (s.end.x != p0.x && s.end.y != p0.y)) return false;
      p0 = s.end;
    }
  }
  return true;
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

// True when the contour, rounded to whole units, keeps no segment (svgtooutline leaves it out).
bool roundsaway(const Tsvgcontour &c) {
  std::vector<Node> nodes;
  return !buildnodes(c, nodes);
}

// The walk over the drawn tree: each element's transform and style, nested viewports and use
// references, and each shape's fill and stroke placed in font units and kept.
class Reader {
 public:
  // uncross: contours that cross are cut into loops that do not (see uncrossed).
  Reader(const xmlkit::Document &doc, std::int32_t upem, std::int32_t descender,
         const Tsvglimits &limits, bool uncross)
      : doc_(doc),
        upem_(upem),
        descender_(descender),
        limits_(limits),
        uncross_(uncross),
        cascade_(doc, ids_) {}

  // Whether some shape's contours were cut.
  bool cut() const { return cut_; }

  // The words on what the drawing holds that was not applied: masks and clip paths, and how
  // many of the shapes painted were under them; empty when there were none.
  std::string notice() const {
    if (undermask_ == 0) return "";
    const char *what = masks_ && clips_ ? "masks and clip paths" : masks_ ? "masks" : "clip paths";
    const char *under = masks_ && clips_ ? "them" : masks_ ? "a mask" : "a clip path";
    return std::string("The drawing's ") + what +
           " are not applied: " + std::to_string(undermask_) +
           (undermask_ == 1 ? " shape" : " shapes") + " under " + under +
           " came in whole, unmasked and unclipped.";
  }

  std::vector<Tsvgcontour> read() {
    const xmlkit::Element &root = doc_.elements[0];
    if (root.name != "svg") refuse(Tsvgstatus::notsvg, "The file holds no SVG drawing.");
    rootns_ = root.ns;
    for (std::size_t k = 0; k < doc_.elements.size(); ++k) {
      const xmlkit::Element &e = doc_.elements[k];
      if (const std::string *id = e.attribute("id")) ids_.emplace(*id, int(k));
      if (e.name == "style" && svgnamespace(e)) {
        const std::string *type = e.attribute("type");
        if (!type || trimmedtext(*type).empty() || svglowered(trimmedtext(*type)) == "text/css")
          cascade_.addsheet(e.text);
      }
    }
    frame(root);
    walk(0, place_, Tsvgstyle(), 0);
    if (contours_.empty()) {
      if (shapes_ == 0 && !hidden_) refuse(Tsvgstatus::noshapes, svgnoshapesmessage);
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

 private:
  const xmlkit::Document &doc_;
  const std::int32_t upem_, descender_;
  const Tsvglimits limits_;
  const bool uncross_;
  bool cut_ = false;
  long crosssteps_ = maxdrawingcrosssteps;  // left for finding crossings
  Tsvgmatrix place_;                        // user space of the root to font units
  double framew_ = 0, frameh_ = 0;
  Tsvgviewport viewport_;  // the viewport percentages refer to
  std::vector<Tsvgcontour> contours_;
  long points_ = 0;  // points the contours take in a record, closing points included
  long shapes_ = 0;  // shape elements met
  long drawn_ = 0;   // elements walked, through references too
  // Shapes painted under a mask or a clip path, which are not applied, and which of the two
  // there were.
  long undermask_ = 0;
  bool masks_ = false, clips_ = false;
  // Whether some shape was left out hidden or of opacity 0, and for each element whether it
  // holds a shape (1) or not (0), -1 until asked.
  bool hidden_ = false;
  std::vector<signed char> holds_;
  std::vector<int> activeuses_;
  std::string rootns_;
  Tsvgids ids_;
  Tsvgcascade cascade_;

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

  Tsvgstyle computestyle(int k, const Tsvgstyle &parent) {
    return cascade_.computed(k, parent, viewport_);
  }

  // ---- Lengths and viewports ----

  // The attribute as a length, or fallback when it is absent.
  double lengthof(const xmlkit::Element &e, const char *name, Tsvgaxis axis,
                  double fallback = 0) const {
    const std::string *t = e.attribute(name);
    if (!t) return fallback;
    double v;
    if (!svglength(*t, axis, viewport_, v)) malformed(name, e.name);
    return v;
  }

  bool viewbox(const xmlkit::Element &e, double box[4]) const {
    const std::string *t = e.attribute("viewBox");
    if (!t) return false;
    if (!readviewbox(*t, box)) malformed("viewBox", e.name);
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
      viewport_ = Tsvgviewport();  // percentages of nothing do not parse
      if (w && svglength(*w, xaxis, viewport_, v)) framew_ = v;
      if (!h || !svglength(*h, yaxis, viewport_, v))
        refuse(Tsvgstatus::noheight,
               "The drawing has no height to scale it to the em: no viewBox and no height in "
               "absolute units.");
      frameh_ = v;
      if (!(frameh_ > 0))
        refuse(Tsvgstatus::noheight,
               "The drawing's height is zero or less, so it has no height to scale to the em.");
    }
    viewport_ = Tsvgviewport{framew_, frameh_};
    const double s = double(upem_) / frameh_;
    // y goes down in the drawing and up in the glyph.
    place_ = Tsvgmatrix{s, 0, 0, -s, -box[0] * s, descender_ + (box[1] + frameh_) * s};
  }

  // The viewBox of e (when it has one) fitted into x, y, w, h by its preserveAspectRatio, and
  // the viewport it gives percentages.
  Tsvgmatrix viewport(const xmlkit::Element &e, double x, double y, double w, double h,
                      Tsvgviewport &inner) const {
    double box[4];
    inner = Tsvgviewport{w, h};
    if (!viewbox(e, box) || !(box[2] > 0) || !(box[3] > 0)) return Tsvgmatrix::translation(x, y);
    inner = Tsvgviewport{box[2], box[3]};
    const std::string *par = e.attribute("preserveAspectRatio");
    return fittedviewbox(box, par ? std::string_view(*par) : "xMidYMid meet", x, y, w, h);
  }

  // ---- The tree ----

  // Whether the element is a shape or a use, or holds one: what hiding it hides. Known once per
  // element, however often references draw it.
  bool holdsshape(int k) {
    if (holds_.empty()) holds_.assign(doc_.elements.size(), -1);
    signed char &known = holds_[std::size_t(k)];
    if (known >= 0) return known != 0;
    const xmlkit::Element &e = element(k);
    const std::string &n = e.name;
    bool holds = false;
    if (!svgnamespace(e)) {
      holds = false;
    } else if (n == "svg" || n == "g" || n == "a" || n == "switch" || n == "symbol") {
      for (int c : e.children) holds = holds || holdsshape(c);
    } else {
      holds = drawable(n);
    }
    known = holds ? 1 : 0;
    return holds;
  }

  // Notes a hidden element: the drawing then paints nothing rather than holds nothing.
  void hide(int k) {
    if (!hidden_ && shapes_ == 0) hidden_ = holdsshape(k);
  }

  void count(int depth) {
    if (++drawn_ > maxsvgdrawn)
      refuse(Tsvgstatus::badrefs,
             "The drawing's use references multiply it into more than 1,000,000 elements.");
    if (depth > maxsvgusedepth)
      refuse(Tsvgstatus::badrefs,
             "The drawing's use references nest its elements more than 200 deep.");
  }

  void children(const xmlkit::Element &e, const Tsvgmatrix &ctm, const Tsvgstyle &st, int depth) {
    for (int c : e.children) walk(c, ctm, st, depth + 1);
  }

  void walk(int index, Tsvgmatrix ctm, const Tsvgstyle &inherited, int depth) {
    const xmlkit::Element &e = element(index);
    const std::string &n = e.name;
    if (!svgnamespace(e) || !drawable(n)) return;
    count(depth);
    const Tsvgstyle st = computestyle(index, inherited);
    if (st.displaynone || st.opacity <= 0) {
      hide(index);
      return;
    }
    if (const std::string *t = e.attribute("transform")) {
      Tsvgmatrix m;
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
  void nested(const xmlkit::Element &e, const xmlkit::Element &sizer, const Tsvgmatrix &ctm,
              const Tsvgstyle &st, int depth) {
    auto size = [&](const char *name, Tsvgaxis axis) {
      if (sizer.attribute(name)) return lengthof(sizer, name, axis);
      if (e.attribute(name)) return lengthof(e, name, axis);
      return axis == xaxis ? viewport_.w : viewport_.h;
    };
    const double w = size("width", xaxis), h = size("height", yaxis);
    if (!(w > 0) || !(h > 0)) return;
    const double x = e.name == "svg" ? lengthof(e, "x", xaxis) : 0;
    const double y = e.name == "svg" ? lengthof(e, "y", yaxis) : 0;
    Tsvgviewport inner;
    const Tsvgmatrix m = ctm * viewport(e, x, y, w, h, inner);
    const Tsvgviewport outer = viewport_;
    viewport_ = inner;
    children(e, m, st, depth);
    viewport_ = outer;
  }

  void use(int index, const Tsvgmatrix &ctm, const Tsvgstyle &st, int depth) {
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
    const Tsvgmatrix m =
        ctm * Tsvgmatrix::translation(lengthof(e, "x", xaxis), lengthof(e, "y", yaxis));
    activeuses_.push_back(index);
    const xmlkit::Element &t = element(target);
    if (svgnamespace(t) && t.name == "symbol") {
      count(depth + 1);
      const Tsvgstyle ts = computestyle(target, st);
      if (ts.opacity > 0)
        nested(t, e, m, ts, depth + 1);
      else
        hide(target);
    } else if (svgnamespace(t) && t.name == "svg") {
      count(depth + 1);
      const Tsvgstyle ts = computestyle(target, st);
      if (!ts.displaynone && ts.opacity > 0) {
        Tsvgmatrix mt = m;
        if (const std::string *tr = t.attribute("transform")) {
          Tsvgmatrix k;
          if (!readtransform(*tr, k)) malformed("transform", t.name);
          mt = mt * k;
        }
        nested(t, e, mt, ts, depth + 1);
      } else {
        hide(target);
      }
    } else {
      walk(target, m, st, depth + 1);
    }
    activeuses_.pop_back();
  }

  // ---- Shapes ----

  // A shape element: its subpaths painted as its style says.
  void shape(const xmlkit::Element &e, const Tsvgmatrix &ctm, const Tsvgstyle &st) {
    const std::string &n = e.name;
    ++shapes_;
    // currentColor takes the shape's own color.
    auto ink = [&](Tsvgpaint p) {
      return p == Tsvgpaint::ink || (p == Tsvgpaint::current && st.color);
    };
    const bool fills = n != "line" && ink(st.fill) && st.fillopacity > 0 && st.visible;
    const bool strokes = ink(st.stroke) && st.strokeopacity > 0 && st.strokewidth > 0 && st.visible;
    if (!fills && !strokes) return;
    if (st.masked || st.clipped) {
      ++undermask_;
      masks_ = masks_ || st.masked;
      clips_ = clips_ || st.clipped;
    }
    Tsvgshape s(points_, limits_.points);
    if (n == "path") {
      if (const std::string *d = e.attribute("d")) {
        const bool ok = readpathdata(*d, s);
        if (s.full()) toomany();
        if (!ok) malformed("d", "path");
      }
    } else if (n == "rect") {
      const double x = lengthof(e, "x", xaxis), y = lengthof(e, "y", yaxis);
      const double w = lengthof(e, "width", xaxis), h = lengthof(e, "height", yaxis);
      if (w > 0 && h > 0) {
        // An absent radius takes the other's value.
        const double rx = e.attribute("rx") ? lengthof(e, "rx", xaxis) : -1;
        const double ry = e.attribute("ry") ? lengthof(e, "ry", yaxis) : -1;
        addrect(x, y, w, h, rx, ry, s);
      }
    } else if (n == "circle") {
      const double r = lengthof(e, "r", otheraxis);
      if (r > 0) addellipse(lengthof(e, "cx", xaxis), lengthof(e, "cy", yaxis), r, r, s);
    } else if (n == "ellipse") {
      const double rx = lengthof(e, "rx", xaxis), ry = lengthof(e, "ry", yaxis);
      if (rx > 0 && ry > 0)
        addellipse(lengthof(e, "cx", xaxis), lengthof(e, "cy", yaxis), rx, ry, s);
    } else if (n == "line") {
      s.moveto({lengthof(e, "x1", xaxis), lengthof(e, "y1", yaxis)});
      s.lineto({lengthof(e, "x2", xaxis), lengthof(e, "y2", yaxis)});
      s.finish();
    } else if (n == "polyline" || n == "polygon") {
      if (const std::string *t = e.attribute("points")) {
        const bool ok = readpoints(*t, n == "polygon", s);
        if (s.full()) toomany();
        if (!ok) malformed("points", e.name);
      }
    }
    if (s.full()) toomany();
    if (s.subpaths.empty()) return;
    if (fills) fill(s.subpaths, st.evenodd, ctm);
    if (strokes) stroke(s.subpaths, st, ctm);
  }

  // Keeps a finished contour in font units.
  void add(Tsvgcontour c) {
    points_ += long(c.segments.size()) + 1;
    if (points_ > long(limits_.points) || contours_.size() + 1 > limits_.contours) toomany();
    contours_.push_back(std::move(c));
  }

  // The fill of one shape, its contours turned so nonzero winding fills what its rule fills.
  void fill(const std::vector<Tsvgcontour> &subpaths, bool evenodd, const Tsvgmatrix &ctm) {
    std::vector<Tsvgcontour> cs;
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
    cancelcopies(cs, evenodd);
    // Contours that cross are cut into loops that do not, unless that makes more than a glyph
    // holds (they are then turned as wholes, as far as that goes).
    std::vector<Tsvgcontour> loops;
    const Tsvguncrossed made =
        uncross_ ? uncrossed(cs, evenodd, loops, crosssteps_) : Tsvguncrossed::asdrawn;
    if (made == Tsvguncrossed::loops) {
      std::size_t points = 0;
      for (const Tsvgcontour &l : loops) points += l.segments.size() + 1;
      if (contours_.size() + loops.size() <= limits_.contours &&
          std::size_t(points_) + points <= limits_.points) {
        cs = std::move(loops);
        cut_ = true;
      }
    } else if (made == Tsvguncrossed::toomany && drawnover(cs)) {
      // Turned as wholes, edges drawn over one another would paint what the rule leaves out.
      refuse(Tsvgstatus::toointricate,
             "The drawing is too intricate to import: one of its shapes draws edges over one "
             "another and crosses itself at more than 1,000 points (or in more ways than are "
             "searched).");
    }
    for (Tsvgcontour &c : turnedloops(std::move(cs), evenodd)) add(std::move(c));
  }

  // The stroke of one shape, outlined in its own coordinates and placed.
  void stroke(const std::vector<Tsvgcontour> &subpaths, const Tsvgstyle &st,
              const Tsvgmatrix &ctm) {
    const double k = ctm.stretch();
    if (!(k > 0) || !std::isfinite(k)) return;
    Tsvgstroke style;
    style.width = st.strokewidth;
    style.cap = st.cap;
    style.join = st.join;
    style.miterlimit = st.miterlimit;
    const bool mirrors = ctm.det() < 0;
    std::vector<Tsvgcontour> dashed;
    if (!st.dashes.empty() &&
        !dashedpath(
            subpaths, st.dashes, st.dashoffset, svgstroketolerance / k, limits_.contours,
            squarecorners(subpaths, style, ctm) ? Tsvgcornerend::joined : Tsvgcornerend::capped,
            dashed))
      toomany();
    for (const Tsvgcontour &c :
         strokepath(st.dashes.empty() ? subpaths : dashed, style, svgstroketolerance / k)) {
      if (c.segments.empty()) continue;
      Tsvgcontour placed = transformed(c, ctm);
      if (mirrors) placed = reversedcontour(placed);
      inrange(placed);
      add(std::move(placed));
    }
  }
};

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
      result.notice = reader.notice();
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
