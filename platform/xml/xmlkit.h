// The XML kit: reads an XML document from bytes into a plain tree of elements, over the XML
// library, so nothing outside this layer depends on the library's records.
//
// The reader is built for files from outside: it never reads the network, never loads an
// external DTD or entity, and never expands an entity the document declares itself (a
// reference to one is left out of the text it stands in; the five predefined entities and
// character references are read as usual). The document's size, its depth of elements and its
// number of elements are capped while it is read, and so is the text the library looks through
// to check entities that nest within one another (a "billion laughs" file stops there), so a
// hostile file costs bounded time and memory. A document that declares entities nesting into
// more text than that, or referring to one another in a loop, is refused whether it refers to
// them or not. Within the size cap any one attribute or text may be as long as the document (an
// embedded picture of several megabytes is read).
//
// Only elements and their attributes are kept, and the text directly inside the elements named
// in Limits::textof: other text, comments, processing instructions and the DTD are dropped.
// Names are local names (without their prefix); the namespace URI, when there is one, is kept
// beside each.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace xmlkit {

struct Attribute {
  std::string ns;  // namespace URI, empty for a plain attribute
  std::string name, value;
};

struct Element {
  std::string ns;
  std::string name;
  std::vector<Attribute> attributes;
  std::vector<int> children;  // indexes into Document::elements, in document order
  int parent = -1;            // the index of the parent, -1 for the root
  int depth = 0;              // 0 for the root
  std::string text;           // text and CDATA directly inside, for the names in textof

  // The value of the plain (namespace-free) attribute, or nullptr.
  const std::string *attribute(const std::string &name) const;
};

struct Limits {
  std::size_t maxbytes = std::size_t(16) << 20;
  int maxdepth = 100;  // the root is at depth 0
  int maxelements = 200000;
  // The most text the library may look through in entity values (for each reference to an
  // entity, its value's length, nested references counted each time), and the most a declared
  // entity may expand into.
  std::size_t maxentitytext = std::size_t(1) << 20;
  std::vector<std::string> textof;  // local names of the elements whose text is kept
};

enum class Status {
  ok,
  empty,       // no bytes, or nothing but white space
  toolarge,    // more than maxbytes
  malformed,   // not well-formed XML (or refused by the library's own limits)
  toodeep,     // elements nested deeper than maxdepth
  toomany,     // more than maxelements elements
  truncated,   // the data ends inside an element (error: the innermost one's name, line: where
               // it starts)
  entityloop,  // entities declared or referred to that refer to one another in a loop
  entitytext,  // entities declared or referred to nesting into more than maxentitytext of text
};

struct Document {
  Status status = Status::empty;
  // For malformed: the library's description and the line it stopped at (0 when unknown); for
  // truncated, entityloop: see Status.
  std::string error;
  int line = 0;
  std::vector<Element> elements;  // elements[0] is the root when status is ok
};

// Too large is decided by size alone, before data is looked at (data may then be null).
Document parse(const char *data, std::size_t size, const Limits &limits = Limits());

}  // namespace xmlkit
