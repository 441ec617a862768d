#include "platform/xml/xmlkit.h"

#include <libxml/entities.h>
#include <libxml/hash.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace xmlkit {

const std::string *Element::attribute(const std::string &want) const {
  for (const Attribute &a : attributes)
    if (a.ns.empty() && a.name == want) return &a.value;
  return nullptr;
}

namespace {

// No network, no external DTD, no default attributes from one, entities left as references,
// no warnings or errors written anywhere (the caller reports them). The library's fixed caps on
// the length of one text or attribute (10 MB) and on depth are lifted (HUGE): the caps of Limits,
// checked while the document is read (Guard), take their place, and they are smaller.
constexpr int parseoptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE;

std::string text(const xmlChar *s);

// Watches the parse through the library's callbacks and stops it at the first limit passed.
struct Guard {
  const Limits *limits = nullptr;
  startElementNsSAX2Func start = nullptr;
  endElementNsSAX2Func end = nullptr;
  int open = 0;      // elements open: the depth of the next one
  xmlError first{};  // the first error reported (code 0 when none), its texts copied
  std::string firstmessage, firstname;
  long elements = 0;
  std::size_t entitytext = 0;
  Status stopped = Status::ok;

  static Guard &of(void *ctx) {
    return *static_cast<Guard *>(static_cast<xmlParserCtxt *>(ctx)->_private);
  }
  static void stop(void *ctx, Status why) {
    Guard &g = of(ctx);
    if (g.stopped == Status::ok) g.stopped = why;
    xmlStopParser(static_cast<xmlParserCtxt *>(ctx));
  }
  static void startelement(void *ctx, const xmlChar *localname, const xmlChar *prefix,
                           const xmlChar *uri, int nsn, const xmlChar **ns, int natt, int ndef,
                           const xmlChar **att) {
    Guard &g = of(ctx);
    if (g.stopped != Status::ok) return;
    if (g.open > g.limits->maxdepth) return stop(ctx, Status::toodeep);
    if (++g.elements > g.limits->maxelements) return stop(ctx, Status::toomany);
    ++g.open;
    g.start(ctx, localname, prefix, uri, nsn, ns, natt, ndef, att);
  }
  static void endelement(void *ctx, const xmlChar *localname, const xmlChar *prefix,
                         const xmlChar *uri) {
    Guard &g = of(ctx);
    if (g.stopped != Status::ok) return;
    --g.open;
    g.end(ctx, localname, prefix, uri);
  }
  // The first error says what went wrong; later ones follow from it.
  static void error(void *ctx, xmlError *err) {
    if (!ctx || !err || err->level < XML_ERR_ERROR) return;
    Guard &g = of(ctx);
    if (g.first.code != 0) return;
    g.first = *err;
    g.firstmessage = text(reinterpret_cast<const xmlChar *>(err->message));
    g.firstname = text(reinterpret_cast<const xmlChar *>(err->str1));
  }
  // Every reference to an entity, nested ones included, counts its value's length.
  static xmlEntity *getentity(void *ctx, const xmlChar *name) {
    xmlEntity *e = xmlSAX2GetEntity(ctx, name);
    Guard &g = of(ctx);
    if (e && e->etype == XML_INTERNAL_GENERAL_ENTITY) {
      g.entitytext += std::size_t(std::max(e->length, 0)) + 1;
      if (g.entitytext > g.limits->maxentitytext) {
        stop(ctx, Status::entitytext);
        return nullptr;
      }
    }
    return g.stopped == Status::ok ? e : nullptr;
  }
};

struct Ctxtfree {
  void operator()(xmlParserCtxt *c) const { xmlFreeParserCtxt(c); }
};
struct Docfree {
  void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};

std::string text(const xmlChar *s) {
  return s ? std::string(reinterpret_cast<const char *>(s)) : "";
}

// The text pieces of a node list (an attribute's value, an element's direct text); references
// to the document's own entities are not expanded.
std::string textof(const xmlNode *first) {
  std::string v;
  for (const xmlNode *n = first; n; n = n->next)
    if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content)
      v += reinterpret_cast<const char *>(n->content);
  return v;
}

bool onlyspace(const char *data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const char c = data[i];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

// The entities the document declares, looked at whether it uses them or not: ok, or entityloop
// when one refers back to itself through others, or entitytext when one would expand into more
// than limit bytes of text (its value, each reference in it counted as what it expands into).
Status declaredentities(const xmlDoc *tree, std::size_t limit) {
  const xmlDtd *dtd = tree ? tree->intSubset : nullptr;
  if (!dtd || !dtd->entities) return Status::ok;
  struct Entity {
    std::size_t text = 0;     // its value less its references
    std::vector<int> refers;  // declared entities referred to, once per reference
    int state = 0;            // 0 not looked at, 1 being expanded, 2 expanded
    std::size_t expands = 0;  // at most limit + 1
  };
  std::vector<Entity> entities;
  std::vector<std::string_view> values;
  std::unordered_map<std::string_view, int> index;
  auto collect = [](void *payload, void *data, const xmlChar *name) {
    const auto *e = static_cast<const xmlEntity *>(payload);
    auto *all = static_cast<std::pair<decltype(values) *, decltype(index) *> *>(data);
    if (!e || !name || e->etype != XML_INTERNAL_GENERAL_ENTITY) return;
    const char *v = e->content ? reinterpret_cast<const char *>(e->content) : "";
    all->second->emplace(reinterpret_cast<const char *>(name), int(all->first->size()));
    all->first->push_back(v);
  };
  std::pair<decltype(values) *, decltype(index) *> all{&values, &index};
  xmlHashScan(static_cast<xmlHashTablePtr>(dtd->entities), static_cast<xmlHashScanner>(+collect),
              &all);
  entities.resize(values.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    const std::string_view v = values[k];
    for (std::size_t i = 0; i < v.size(); ++i) {
      const std::size_t semi = v[i] == '&' ? v.find(';', i + 1) : std::string_view::npos;
      const auto it =
          semi == std::string_view::npos ? index.end() : index.find(v.substr(i + 1, semi - i - 1));
      if (it == index.end()) {
        ++entities[k].text;
        continue;
      }
      entities[k].refers.push_back(it->second);
      i = semi;
    }
  }
  // Depth first without recursion: a chain of declarations may be as long as the file allows.
  for (std::size_t root = 0; root < entities.size(); ++root) {
    if (entities[root].state != 0) continue;
    std::vector<std::pair<int, std::size_t>> stack{{int(root), 0}};  // entity, next reference
    entities[root].state = 1;
    while (!stack.empty()) {
      auto &[k, next] = stack.back();
      Entity &e = entities[std::size_t(k)];
      if (next == 0) e.expands = std::min(e.text, limit + 1);
      if (next < e.refers.size()) {
        Entity &r = entities[std::size_t(e.refers[next])];
        if (r.state == 1) return Status::entityloop;
        if (r.state == 0) {
          r.state = 1;
          stack.push_back({e.refers[next], 0});
          continue;
        }
        e.expands = std::min(e.expands + r.expands, limit + 1);
        ++next;
        continue;
      }
      e.state = 2;
      if (e.expands > limit) return Status::entitytext;
      stack.pop_back();
      if (!stack.empty()) {
        auto &[up, upnext] = stack.back();
        Entity &u = entities[std::size_t(up)];
        u.expands = std::min(u.expands + e.expands, limit + 1);
        ++upnext;
      }
    }
  }
  return Status::ok;
}

class Walker {
 public:
  Walker(Document &d, const Limits &l) : doc_(d), limits_(l) {}

  // Adds node and its element descendants; false when a limit stops the walk.
  bool add(const xmlNode *node, int depth, int parent) {
    if (depth > limits_.maxdepth) {
      doc_.status = Status::toodeep;
      return false;
    }
    if (int(doc_.elements.size()) >= limits_.maxelements) {
      doc_.status = Status::toomany;
      return false;
    }
    const int self = int(doc_.elements.size());
    doc_.elements.emplace_back();
    {
      Element &e = doc_.elements.back();
      e.depth = depth;
      e.parent = parent;
      e.name = text(node->name);
      if (node->ns) e.ns = text(node->ns->href);
      for (const xmlAttr *a = node->properties; a; a = a->next)
        e.attributes.push_back(Attribute{a->ns ? text(a->ns->href) : std::string(), text(a->name),
                                         textof(a->children)});
      if (std::find(limits_.textof.begin(), limits_.textof.end(), e.name) != limits_.textof.end())
        e.text = textof(node->children);
    }
    for (const xmlNode *c = node->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      const int child = int(doc_.elements.size());
      if (!add(c, depth + 1, self)) return false;
      doc_.elements[std::size_t(self)].children.push_back(child);
    }
    return true;
  }

 private:
  Document &doc_;
  const Limits &limits_;
};

}  // namespace

Document parse(const char *data, std::size_t size, const Limits &limits) {
  Document doc;
  // The size alone decides too large, so a caller may refuse a file before reading it.
  if (size > limits.maxbytes || size > std::size_t(INT_MAX)) {
    doc.status = Status::toolarge;
    return doc;
  }
  if (!data || size == 0 || onlyspace(data, size)) {
    doc.status = Status::empty;
    return doc;
  }
  std::unique_ptr<xmlParserCtxt, Ctxtfree> ctxt(xmlNewParserCtxt());
  if (!ctxt || !ctxt->sax) throw std::bad_alloc();
  Guard guard;
  guard.limits = &limits;
  guard.start = ctxt->sax->startElementNs;
  guard.end = ctxt->sax->endElementNs;
  ctxt->_private = &guard;
  ctxt->sax->startElementNs = Guard::startelement;
  ctxt->sax->endElementNs = Guard::endelement;
  ctxt->sax->getEntity = Guard::getentity;
  ctxt->sax->serror = Guard::error;
  std::unique_ptr<xmlDoc, Docfree> tree(
      xmlCtxtReadMemory(ctxt.get(), data, int(size), nullptr, nullptr, parseoptions));
  if (guard.stopped != Status::ok) {
    doc.status = guard.stopped;
    return doc;
  }
  const xmlError *last = xmlCtxtGetLastError(ctxt.get());
  const bool failed = !tree || !ctxt->wellFormed || (last && last->level >= XML_ERR_ERROR);
  if (failed) {
    doc.status = Status::malformed;
    const xmlError *err = guard.first.code != 0 ? &guard.first : last;
    if (err) {
      doc.error = guard.first.code != 0 ? guard.firstmessage
                                        : text(reinterpret_cast<const xmlChar *>(err->message));
      while (!doc.error.empty() && (doc.error.back() == '\n' || doc.error.back() == ' '))
        doc.error.pop_back();
      doc.line = err->line > 0 ? err->line : 0;
      const std::string name = guard.first.code != 0
                                   ? guard.firstname
                                   : text(reinterpret_cast<const xmlChar *>(err->str1));
      // A NUL byte also ends the library's data early: that file is damaged, not cut short.
      if (err->code == XML_ERR_TAG_NOT_FINISHED && !name.empty() && !std::memchr(data, 0, size)) {
        doc.status = Status::truncated;
        doc.error = name;
        doc.line = err->int1 > 0 ? err->int1 : 0;
      } else if (err->code == XML_ERR_ENTITY_LOOP) {
        doc.status = Status::entityloop;
      }
    }
    return doc;
  }
  const xmlNode *root = xmlDocGetRootElement(tree.get());
  if (!root) {
    doc.status = Status::empty;
    return doc;
  }
  doc.status = declaredentities(tree.get(), limits.maxentitytext);
  if (doc.status != Status::ok) return doc;
  Walker w(doc, limits);
  if (!w.add(root, 0, -1)) doc.elements.clear();
  return doc;
}

}  // namespace xmlkit
