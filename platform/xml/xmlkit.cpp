#include "platform/xml/xmlkit.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <memory>
#include <new>

namespace xmlkit {

const std::string *Element::attribute(const std::string &want) const {
  for (const Attribute &a : attributes)
    if (a.ns.empty() && a.name == want) return &a.value;
  return nullptr;
}

namespace {

// No network, no external DTD, no default attributes from one, entities left as references,
// no warnings or errors written anywhere (the caller reports them).
constexpr int parseoptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct Ctxtfree {
  void operator()(xmlParserCtxt *c) const { xmlFreeParserCtxt(c); }
};
struct Docfree {
  void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};

std::string text(const xmlChar *s) {
  return s ? std::string(reinterpret_cast<const char *>(s)) : "";
}

// The attribute's value from its text pieces; references to the document's own entities are
// not expanded.
std::string attributevalue(const xmlAttr *a) {
  std::string v;
  for (const xmlNode *n = a->children; n; n = n->next)
    if (n->type == XML_TEXT_NODE && n->content) v += reinterpret_cast<const char *>(n->content);
  return v;
}

bool onlyspace(const char *data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const char c = data[i];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

class Walker {
 public:
  Walker(Document &d, const Limits &l) : doc_(d), limits_(l) {}

  // Adds node and its element descendants; false when a limit stops the walk.
  bool add(const xmlNode *node, int depth) {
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
      e.name = text(node->name);
      if (node->ns) e.ns = text(node->ns->href);
      for (const xmlAttr *a = node->properties; a; a = a->next)
        e.attributes.push_back(
            Attribute{a->ns ? text(a->ns->href) : std::string(), text(a->name), attributevalue(a)});
    }
    for (const xmlNode *c = node->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      const int child = int(doc_.elements.size());
      if (!add(c, depth + 1)) return false;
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
  if (!ctxt) throw std::bad_alloc();
  std::unique_ptr<xmlDoc, Docfree> tree(
      xmlCtxtReadMemory(ctxt.get(), data, int(size), nullptr, nullptr, parseoptions));
  const xmlError *err = xmlCtxtGetLastError(ctxt.get());
  const bool failed = !tree || !ctxt->wellFormed || (err && err->level >= XML_ERR_ERROR);
  if (failed) {
    doc.status = Status::malformed;
    if (err) {
      doc.error = text(reinterpret_cast<const xmlChar *>(err->message));
      while (!doc.error.empty() && (doc.error.back() == '\n' || doc.error.back() == ' '))
        doc.error.pop_back();
      doc.line = err->line > 0 ? err->line : 0;
    }
    return doc;
  }
  const xmlNode *root = xmlDocGetRootElement(tree.get());
  if (!root) {
    doc.status = Status::empty;
    return doc;
  }
  doc.status = Status::ok;
  Walker w(doc, limits);
  if (!w.add(root, 0)) doc.elements.clear();
  return doc;
}

}  // namespace xmlkit
