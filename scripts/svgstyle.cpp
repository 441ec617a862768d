/*
 * Works out the painting properties of SVG elements from their presentation attributes, their
 * style attributes and style sheets. addsheet cuts a sheet into rules, each with one selector and
 * its declarations, and files each rule under its rightmost compound's id, first class, type or
 * none. rulesfor matches those buckets against one element and caches the result per element, so
 * every sheet must be added before any element's rules are first looked up. computed then keeps
 * the highest-ranked declared value for each property and applies the winners over the parent's
 * style.
 */
#include "scripts/svgstyle.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "fontfiles/words.h"

namespace {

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
  pmask,
  pclippath,
  // nprops is the count of properties and sizes the per-property arrays in computed; the values
  // above are positions in propnames.
  nprops
};

// Must list the names in the same order as Prop, since propof returns the position found here.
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
                                           "color",
                                           "mask",
                                           "clip-path"};

// Exact, case-sensitive comparison; declarations lowers names before calling it, but computed
// passes attribute names as written.
int propof(std::string_view name) {
  for (int k = 0; k < nprops; ++k)
    if (name == propnames[k]) return k;
  return -1;
}

// prop is a Prop index; value is the trimmed text with any !important removed.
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
    // Counts open parentheses so that a ';' inside url(...) or a colour function does not end the
    // declaration.
    int depth = 0;
    // Holds the opening quote character until the same one closes it, so ';' and parentheses
    // inside strings are ignored.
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
        // An unmatched ')' is ignored instead of making the depth negative.
        if (depth > 0) --depth;
      } else if (c == ';' && depth == 0) {
        break;
      }
    }
    const std::string_view d = text.substr(i, j - i);
    // Steps over the ';'; when the scan reached the end, i goes past the size and the outer loop
    // stops.
    i = j + 1;
    const std::size_t colon = d.find(':');
    if (colon == std::string_view::npos) continue;
    const int prop = propof(svglowered(trimmedtext(d.substr(0, colon))));
    if (prop < 0) continue;
    std::string_view value = trimmedtext(d.substr(colon + 1));
    bool important = false;
    // Takes the last '!', so "red ! Important" becomes value "red" with important set, since the
    // rest is trimmed and lowered first.
    const std::size_t bang = value.rfind('!');
    if (bang != std::string_view::npos &&
        svglowered(trimmedtext(value.substr(bang + 1))) == "important") {
      important = true;
      value = trimmedtext(value.substr(0, bang));
    }
    // A declaration such as "fill: !important" leaves an empty value and is dropped.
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
  // Type 1, class 100, id 10000, so "g.a > #b" scores 10101; ids outweigh classes, and classes
  // outweigh types, while a selector has fewer than 100 of the lesser kind.
  int specificity = 0;
};

// A backslash counts as a name character, so escapes are kept as written and match only names
// spelled that way.
bool identchar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || svgdigit(c) || c == '-' || c == '_' ||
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
    // The universal selector adds nothing to specificity.
    if (text[i] == '*') {
      any = true;
      ++i;
    } else {
      const std::size_t from = i;
      while (i < text.size() && identchar(text[i])) ++i;
      c.type = std::string(text.substr(from, i - from));
      // No type here leaves any false unless a class or id follows; a compound that is empty after
      // that check rejects the whole selector.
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
        // Two different ids in one compound can never match, so the selector is dropped; a
        // repeated id is kept and counted twice.
        if (!c.id.empty() && c.id != name) return std::nullopt;
        c.id = name;
        sel.specificity += 10000;
      }
      any = true;
    }
    if (!any) return std::nullopt;
    // joins[k] links parts[k] to parts[k + 1], so joins always holds one entry fewer than parts.
    if (!sel.parts.empty()) sel.joins.push_back(join);
    sel.parts.push_back(std::move(c));
    // What joins it to the next compound.
    bool space = false;
    while (i < text.size() && svgspace(text[i])) {
      space = true;
      ++i;
    }
    if (i == text.size()) break;
    if (text[i] == '>') {
      join = '>';
      ++i;
      while (i < text.size() && svgspace(text[i])) ++i;
    } else if (space) {
      join = ' ';
    } else {
      // Anything else after a compound (':', '[', '+', '~', ',') makes the selector unsupported.
      return std::nullopt;
    }
    // A trailing combinator such as "g >" is rejected.
    if (i == text.size()) return std::nullopt;
  }
  return sel;
}

// The index after the block that opens at text[i] == '{' (nested blocks skipped).
std::size_t blockend(std::string_view text, std::size_t i) {
  // For "{a{b}c}" starting at 0 it returns 7; an unclosed block runs to the end of the text.
  int depth = 0;
  for (; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}' && --depth == 0) return i + 1;
  }
  return text.size();
}

// ---- Paint ----

// An alpha of zero in a colour written with one: #rgba, #rrggbbaa, rgba(), hsla(), or rgb() and
// hsl() with "/ alpha".
bool zeroalpha(std::string_view v) {
  // Only the alpha digits are checked: "#f000" and "#ff000000" count as zero alpha; other lengths
  // never do.
  if (!v.empty() && v[0] == '#') {
    const std::string_view h = v.substr(1);
    if (h.size() == 4) return h[3] == '0';
    if (h.size() == 8) return h[6] == '0' && h[7] == '0';
    return false;
  }
  // Takes the first '(' and the last ')', so the arguments are everything between them.
  const std::size_t open = v.find('('), close = v.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open)
    return false;
  const std::string fn = svglowered(trimmedtext(v.substr(0, open)));
  if (fn != "rgb" && fn != "rgba" && fn != "hsl" && fn != "hsla") return false;
  const std::string_view args = v.substr(open + 1, close - open - 1);
  // With "rgb(0 0 0 / 0)" the alpha is the text after the slash.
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
  // Any alpha at or below zero counts, negative ones included.
  return svgfraction(args.substr(cut + 1), a) && a <= 0;
}

// Used only for "unset": display, opacity, mask and clip-path reset to their initial values, the
// others inherit.
constexpr bool inheritedprop(int p) {
  return p != pdisplay && p != popacity && p != pmask && p != pclippath;
}

// Where a declared value stands in the cascade: its origin and importance, then the selector's
// specificity, then its order.
struct Rank {
  // The default -1 is below every real origin, so the first declared value offered for a property
  // always wins over none.
  int level =
      -1;  // 0 attribute, 1 sheet, 2 style attribute, 3 sheet !important, 4 style !important
  int specificity = 0, order = 0;
  // Ties go to the value offered later, so a later rule of the same origin and specificity wins;
  // origin outranks specificity, so a style attribute beats any normal sheet rule.
  bool operator<=(const Rank &o) const {
    if (level != o.level) return level < o.level;
    if (specificity != o.specificity) return specificity < o.specificity;
    return order <= o.order;
  }
};

// A url() reference (v trimmed, starting with it): false when it does not parse; close: where
// it ends; found: whether it names an element of the drawing (ids).
bool reference(std::string_view v, const Tsvgids &ids, std::size_t &close, bool &found) {
  // v must begin with "url(", whose four characters are skipped; close is the first ')' after it.
  close = v.find(')');
  if (close == std::string_view::npos) return false;
  std::string_view ref = trimmedtext(v.substr(4, close - 4));
  // Strips one character from each end when the reference starts with a quote.
  if (ref.size() >= 2 && (ref.front() == '"' || ref.front() == '\''))
    ref = ref.substr(1, ref.size() - 2);
  // Only a local "#id" reference that ids holds counts as found.
  found = !ref.empty() && ref[0] == '#' && ids.count(std::string(ref.substr(1))) > 0;
  return true;
}

// A paint; nothing when the value does not parse. ids: the drawing's elements by id (paint
// servers).
std::optional<Tsvgpaint> paint(std::string_view v, const Tsvgids &ids) {
  v = trimmedtext(v);
  const std::string l = svglowered(v);
  if (l.empty()) return std::nullopt;
  // "transparent" paints nothing, the same as none.
  if (l == "none" || l == "transparent") return Tsvgpaint::none;
  if (l == "currentcolor") return Tsvgpaint::current;
  // rfind at position 0 tests whether l starts with "url(".
  if (l.rfind("url(", 0) == 0) {
    std::size_t close;
    bool found;
    // Passes v, not the lowered l, because ids keep their case.
    if (!reference(v, ids, close, found)) return std::nullopt;
    if (found) return Tsvgpaint::ink;
    // A paint server that is not there: the fallback after it, else none.
    const std::string_view fallback = trimmedtext(v.substr(close + 1));
    if (fallback.empty()) return Tsvgpaint::none;
    // "url(#gone) red" falls back to paint("red"), which is ink.
    return paint(fallback, ids);
  }
  // Colour text is not validated: any other non-empty value paints unless its alpha is zero.
  return zeroalpha(l) ? Tsvgpaint::none : Tsvgpaint::ink;
}

// Reads a declared value of property p into st; false when it does not parse.
bool apply(int p, std::string_view v, Tsvgstyle &st, const Tsvgids &ids, Tsvgviewport viewport) {
  const std::string l = svglowered(trimmedtext(v));
  const Tsvgaxis otheraxis = Tsvgaxis::other;
  double x;
  switch (p) {
    case pfill:
    case pstroke: {
      const std::optional<Tsvgpaint> ink = paint(v, ids);
      if (!ink) return false;
      (p == pfill ? st.fill : st.stroke) = *ink;
      return true;
    }
    case pcolor:
      // currentColor here is the colour inherited, which st holds already.
      if (l.empty() || l == "none") return false;
      // color keeps only whether the colour paints; currentcolor leaves the inherited answer in
      // place.
      if (l != "currentcolor") st.color = l != "transparent" && !zeroalpha(l);
      return true;
    case pstrokewidth:
      // A negative width is rejected, so the declaration is ignored and the inherited width stays.
      if (!svglength(trimmedtext(v), otheraxis, viewport, x) || x < 0) return false;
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
      // miter-clip and arcs are read as plain miter.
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
      // The limit must be a plain number of at least 1; a percentage is rejected.
      if (!svgfraction(l, x) || l.find('%') != std::string::npos || x < 1) return false;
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
      // Every value other than none is accepted and means displayed.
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
      if (!svgfraction(l, x)) return false;
      // Out-of-range opacities are clamped, so 1.5 becomes 1 and -0.2 becomes 0.
      x = std::clamp(x, 0.0, 1.0);
      (p == popacity ? st.opacity : p == pfillopacity ? st.fillopacity : st.strokeopacity) = x;
      return true;
    case pdasharray: {
      std::vector<double> d;
      if (l != "none") {
        const std::string text(trimmedtext(v));
        std::size_t i = 0;
        while (i < text.size()) {
          // Splits on commas and white space; the empty pieces left by ", " are skipped by the
          // check below.
          std::size_t j = text.find_first_of(", \t\r\n", i);
          if (j == std::string::npos) j = text.size();
          if (j > i) {
            // One negative or unreadable entry rejects the whole list.
            if (!svglength(text.substr(i, j - i), otheraxis, viewport, x) || x < 0) return false;
            d.push_back(x);
          }
          i = j + 1;
        }
        // An odd count is repeated once: "5 3 2" becomes 5 3 2 5 3 2.
        if (d.size() % 2) d.insert(d.end(), d.begin(), d.end());
        double sum = 0;
        for (double k : d) sum += k;
        if (!(sum > 0) || !std::isfinite(sum)) d.clear();  // all zero: solid
      }
      st.dashes = d;
      return true;
    }
    case pdashoffset:
      if (!svglength(trimmedtext(v), otheraxis, viewport, x)) return false;
      st.dashoffset = x;
      return true;
    case pmask:
    case pclippath: {
      // A reference to what is not in the drawing masks nothing; a clip-path shape clips.
      bool found = l.rfind("url(", 0) != 0 && p == pclippath;
      std::size_t close;
      // A url() that does not parse rejects the declaration.
      if (l.empty() || (l.rfind("url(", 0) == 0 && !reference(trimmedtext(v), ids, close, found)))
        return false;
      // Only sets the flag: none, or an unknown reference, never clears masking or clipping
      // inherited from an ancestor.
      if (l != "none" && found) (p == pmask ? st.masked : st.clipped) = true;
      return true;
    }
    default:
      return false;
  }
}

// Moves one property's field from one style to another, as computed needs for inherit, initial and
// parsed values.
void copyprop(int p, const Tsvgstyle &from, Tsvgstyle &to) {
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
    case pmask:
      // What is around an element masks it whatever the element's own value.
      to.masked = to.masked || from.masked;
      break;
    case pclippath:
      to.clipped = to.clipped || from.clipped;
      break;
    default:
      break;
  }
}

// ---- Matching ----

std::vector<std::string_view> classesof(const xmlkit::Element &e) {
  std::vector<std::string_view> out;
  const std::string *c = e.attribute("class");
  if (!c) return out;
  std::string_view s = *c;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && svgspace(s[i])) ++i;
    const std::size_t from = i;
    while (i < s.size() && !svgspace(s[i])) ++i;
    if (i > from) out.push_back(s.substr(from, i - from));
  }
  return out;
}

bool compoundmatches(const Compound &c, const xmlkit::Element &e) {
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
bool matches(const xmlkit::Document &doc, const Selector &s, int part, int k, int &steps) {
  const xmlkit::Element &e = doc.elements[std::size_t(k)];
  if (--steps < 0 || !compoundmatches(s.parts[std::size_t(part)], e)) return false;
  if (part == 0) return true;
  const int up = e.parent;
  if (s.joins[std::size_t(part - 1)] == '>') return up >= 0 && matches(doc, s, part - 1, up, steps);
  for (int p = up; p >= 0; p = doc.elements[std::size_t(p)].parent)
    if (matches(doc, s, part - 1, p, steps)) return true;
  return false;
}

}  // namespace

// order is the rule's index over all sheets added so far, so later sheets win ties in the cascade.
struct Tsvgcascade::Rule {
  Selector selector;
  std::vector<Declaration> declarations;
  int order = 0;
};

// One cache slot per element of the document, filled by rulesfor.
Tsvgcascade::Tsvgcascade(const xmlkit::Document &doc, const Tsvgids &ids)
    : doc_(doc),
      ids_(ids),
      matched_(doc.elements.size()),
      matchedready_(doc.elements.size(), false) {}

Tsvgcascade::~Tsvgcascade() = default;

// At-rules (@media, @font-face, @import...) and selectors of other kinds are left out.
void Tsvgcascade::addsheet(std::string text) {
  const std::size_t first = rules_.size();
  // Comments go first; the markup comment tokens a sheet may hold are white space.
  for (std::size_t a = text.find("/*"); a != std::string::npos; a = text.find("/*", a)) {
    const std::size_t b = text.find("*/", a + 2);
    text.erase(a, b == std::string::npos ? std::string::npos : b + 2 - a);
  }
  for (const char *token : {"<!--", "-->"})
    for (std::size_t a = text.find(token); a != std::string::npos; a = text.find(token, a))
      std::fill_n(text.begin() + std::ptrdiff_t(a), std::string_view(token).size(), ' ');
  const std::string_view t = text;
  std::size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && (svgspace(t[i]) || t[i] == ';' || t[i] == '}')) ++i;
    if (i >= t.size()) break;
    const std::size_t open = t.find('{', i);
    if (t[i] == '@') {
      // An at-rule ends at a ';' before any '{' (as @import does); otherwise its whole block is
      // skipped, nested rules included.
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
    // The max keeps the length from going below zero when an unclosed '{' is the sheet's last
    // character.
    const std::string_view block = t.substr(open + 1, std::max(end, open + 2) - open - 2);
    i = end;
    const std::vector<Declaration> decls = declarations(block);
    // Rules with no painting declarations are not stored.
    if (decls.empty()) continue;
    std::size_t from = 0;
    // The <= takes the piece after the last comma too; each comma-separated selector becomes its
    // own rule, and one that is not supported is dropped without dropping the others.
    while (from <= prelude.size()) {
      std::size_t comma = prelude.find(',', from);
      if (comma == std::string_view::npos) comma = prelude.size();
      if (std::optional<Selector> s = selector(prelude.substr(from, comma - from)))
        rules_.push_back(Rule{std::move(*s), decls, int(rules_.size())});
      from = comma + 1;
    }
  }
  // Each new rule goes into exactly one bucket, chosen by its rightmost compound: id, else first
  // class, else type, else the any list.
  for (std::size_t k = first; k < rules_.size(); ++k) {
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

// The result is cached, so a sheet added after the first call for an element is not seen for that
// element.
const std::vector<int> &Tsvgcascade::rulesfor(int k) {
  if (matchedready_[std::size_t(k)]) return matched_[std::size_t(k)];
  std::vector<int> &out = matched_[std::size_t(k)];
  const xmlkit::Element &e = doc_.elements[std::size_t(k)];
  auto consider = [&](const std::vector<int> &candidates) {
    for (int r : candidates) {
      // Each candidate rule gets its own budget of steps.
      int steps = 10000;
      const Selector &s = rules_[std::size_t(r)].selector;
      // The check skips a rule already taken, as happens for class="a a", which looks up the same
      // bucket twice.
      if (std::find(out.begin(), out.end(), r) == out.end() &&
          matches(doc_, s, int(s.parts.size()) - 1, k, steps))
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

Tsvgstyle Tsvgcascade::computed(int k, const Tsvgstyle &parent, Tsvgviewport viewport) {
  const xmlkit::Element &e = doc_.elements[std::size_t(k)];
  const std::string *value[nprops] = {};
  Rank rank[nprops];
  auto offer = [&](int p, const std::string &v, Rank r) {
    if (rank[p] <= r) {
      rank[p] = r;
      value[p] = &v;
    }
  };
  // Presentation attributes without a namespace rank lowest, so any sheet rule for the property
  // overrides them.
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
  // value holds pointers into these strings, so inline_ must stay unchanged until the loop below
  // ends.
  std::vector<Declaration> inline_;
  if (const std::string *s = e.attribute("style")) inline_ = declarations(*s);
  for (std::size_t j = 0; j < inline_.size(); ++j)
    offer(inline_[j].prop, inline_[j].value, Rank{inline_[j].important ? 4 : 2, 0, int(j)});

  // Starting from the parent carries the inherited properties; display and opacity are reset
  // because they do not inherit.
  Tsvgstyle st = parent;
  st.displaynone = false;
  st.opacity = 1;
  const Tsvgstyle initial;
  for (int p = 0; p < nprops; ++p) {
    if (!value[p]) continue;
    const std::string l = svglowered(trimmedtext(*value[p]));
    // apply writes into this copy, so a value that fails to parse leaves st untouched; on success
    // copyprop moves only property p. With "stroke-width: -1" the parent's width stays.
    Tsvgstyle from = parent;
    if (l == "inherit") {
      copyprop(p, parent, st);
    } else if (l == "initial" || (l == "unset" && !inheritedprop(p))) {
      copyprop(p, initial, st);
    } else if (l != "unset") {
      if (!apply(p, *value[p], from, ids_, viewport))
        continue;  // left out: inherited or initial stays
      copyprop(p, from, st);
    }
  }
  return st;
}
