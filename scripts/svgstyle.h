// Painting properties of a drawing's elements: what each element's fill, stroke and visibility
// compute to from presentation attributes, style attributes and <style> sheets.
//
// Properties: fill, stroke, stroke-width, stroke-linecap, stroke-linejoin, stroke-miterlimit,
// stroke-dasharray, stroke-dashoffset, fill-rule, display, visibility, opacity, fill-opacity,
// stroke-opacity and color, and whether mask and clip-path apply; other properties are passed
// over. All are inherited but display, opacity, mask and clip-path (what is around an element
// masks or clips it all the same). A value that does not parse is left out, as a browser leaves it,
// and the inherited or initial value stays; inherit, initial and unset mean what they mean in CSS.
//
// Sheets: rules whose selectors are element, class, id and universal selectors, compound and
// joined by descendant or child combinators; a selector of any other kind (pseudo-classes,
// attributes, siblings) is passed over with its rule, and so are at-rules and comments, and the
// markup comment tokens are white space. Where declarations of one property compete the winner
// is, in rising order: presentation attribute, sheet, style attribute, sheet !important, style
// !important; then the more specific selector (ids before classes before types); then the
// later. Matching one selector against one element takes at most 10,000 steps, so a hostile
// sheet costs bounded time; an element's matching rules are found once.
//
// Paint: none, transparent and a colour whose alpha is written as 0 are none; currentColor is
// the element's color; a reference to a paint server is ink when the drawing has an element of
// that id, else its fallback, else none; any other value is ink (the glyph has one colour).
// Lengths (stroke-width, dashes, dash offset) take units and percentages of the viewport in
// force; an odd dash list is repeated to an even one, and one that sums to zero is solid.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/xml/xmlkit.h"
#include "scripts/svgpath.h"
#include "scripts/svgstroke.h"

// A paint: none, ink (a colour or a paint server), or the colour the color property gives where
// it is used.
enum class Tsvgpaint { none, ink, current };

// The computed painting properties of an element.
struct Tsvgstyle {
  // Inherited.
  Tsvgpaint fill = Tsvgpaint::ink, stroke = Tsvgpaint::none;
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
  // Under a mask or a clip path: the element's own mask or clip-path, or one of an element
  // around it in the drawn tree, names an element of the drawing (a clip-path shape counts).
  bool masked = false, clipped = false;
};

// The drawing's elements by id: indexes into the document's elements.
using Tsvgids = std::unordered_map<std::string, int>;

// The style sheets of one document and the cascade over its elements.
class Tsvgcascade {
 public:
  // ids: the document's elements by id, which paint references are looked up in; both must
  // outlive the cascade.
  Tsvgcascade(const xmlkit::Document &doc, const Tsvgids &ids);
  ~Tsvgcascade();

  // Adds the rules of a style sheet's text, after those of the sheets before it. Sheets are
  // added before any style is computed.
  void addsheet(std::string text);

  // The computed style of element k from its parent's (in the drawn tree: a use is the parent of
  // what it draws), percentages taken of viewport.
  Tsvgstyle computed(int k, const Tsvgstyle &parent, Tsvgviewport viewport);

 private:
  struct Rule;
  const std::vector<int> &rulesfor(int k);

  const xmlkit::Document &doc_;
  const Tsvgids &ids_;
  std::vector<Rule> rules_;
  // Rules by the last compound of their selector: its id, else a class, else its type, else any.
  std::unordered_map<std::string, std::vector<int>> byid_, byclass_, bytype_;
  std::vector<int> anyrules_;
  std::vector<std::vector<int>> matched_;  // per element, the rules matching it, once asked
  std::vector<bool> matchedready_;
};
