// The XML kit: the tree it keeps (local names, namespaces, attributes, document order), the
// entities it never expands or loads, no network for a DTD, and its limits on size, depth and
// number of elements.
#include <gtest/gtest.h>

#include <string>

#include "platform/xml/xmlkit.h"
#include "testsupport.h"

namespace {

xmlkit::Document parsetext(const std::string &t, const xmlkit::Limits &l = xmlkit::Limits()) {
  return xmlkit::parse(t.data(), t.size(), l);
}

TEST(XmlKit, KeepsElementsAttributesAndNamespacesInDocumentOrder) {
  const xmlkit::Document d = parsetext(
      R"(<?xml version="1.0"?><!-- note --><s:svg xmlns:s="urn:s" xmlns:n="urn:n" a="1 &amp; &#x32;" n:a="other">)"
      R"(text<g><n:x/>more</g><?pi here?><p b=""/></s:svg>)");
  ASSERT_EQ(d.status, xmlkit::Status::ok) << d.error;
  ASSERT_EQ(d.elements.size(), 4u);
  const xmlkit::Element &root = d.elements[0];
  EXPECT_EQ(root.name, "svg");
  EXPECT_EQ(root.ns, "urn:s");
  ASSERT_NE(root.attribute("a"), nullptr);
  EXPECT_EQ(*root.attribute("a"), "1 & 2");
  ASSERT_EQ(root.attributes.size(), 2u);
  EXPECT_EQ(root.attributes[1].ns, "urn:n");
  EXPECT_EQ(root.attributes[1].value, "other");
  ASSERT_EQ(root.children.size(), 2u);
  const xmlkit::Element &g = d.elements[std::size_t(root.children[0])];
  EXPECT_EQ(g.name, "g");
  EXPECT_EQ(g.depth, 1);
  ASSERT_EQ(g.children.size(), 1u);
  EXPECT_EQ(d.elements[std::size_t(g.children[0])].name, "x");
  EXPECT_EQ(d.elements[std::size_t(g.children[0])].depth, 2);
  const xmlkit::Element &p = d.elements[std::size_t(root.children[1])];
  EXPECT_EQ(p.name, "p");
  ASSERT_NE(p.attribute("b"), nullptr);
  EXPECT_EQ(*p.attribute("b"), "");
  EXPECT_EQ(p.attribute("c"), nullptr);
}

TEST(XmlKit, NeverExpandsOrLoadsTheDocumentsEntities) {
  TempTree tree;
  tree.write("part.xml", "<path d='M0 0 L9 9'/>");
  tree.write("defaults.dtd", "<!ATTLIST svg injected CDATA \"yes\">");
  const std::string part = "file://" + tree.file("part.xml");
  // An internal entity stays unexpanded where it is referred to.
  xmlkit::Document d =
      parsetext(R"(<!DOCTYPE svg [<!ENTITY e "expanded">]><svg a="x&e;y">&e;</svg>)");
  ASSERT_EQ(d.status, xmlkit::Status::ok) << d.error;
  EXPECT_EQ(*d.elements[0].attribute("a"), "xy");
  // An external entity is never read: not in content, and in an attribute it is an error.
  d = parsetext("<!DOCTYPE svg [<!ENTITY x SYSTEM \"" + part + "\">]><svg>&x;</svg>");
  ASSERT_EQ(d.status, xmlkit::Status::ok) << d.error;
  EXPECT_EQ(d.elements.size(), 1u);
  d = parsetext("<!DOCTYPE svg [<!ENTITY x SYSTEM \"" + part + "\">]><svg a='&x;'/>");
  EXPECT_EQ(d.status, xmlkit::Status::malformed);
  EXPECT_NE(d.error.find("external entity"), std::string::npos) << d.error;
  // An external DTD is not loaded: no default attributes from it.
  d = parsetext("<!DOCTYPE svg SYSTEM \"file://" + tree.file("defaults.dtd") + "\"><svg/>");
  ASSERT_EQ(d.status, xmlkit::Status::ok) << d.error;
  EXPECT_EQ(d.elements[0].attribute("injected"), nullptr);
  // The public DTD vector programs name is not fetched: the document reads at once.
  d = parsetext(
      R"(<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd"><svg/>)");
  EXPECT_EQ(d.status, xmlkit::Status::ok) << d.error;
}

TEST(XmlKit, DamagedAndOversizedDocumentsAreRefused) {
  xmlkit::Limits small;
  small.maxbytes = 64;
  small.maxdepth = 3;
  small.maxelements = 5;
  const std::string laughs =
      R"(<!DOCTYPE s [<!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">)"
      R"(<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">)"
      R"(<!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;"><!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;">)"
      R"(<!ENTITY g "&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;">]>)";
  // Entities that would nest into too much text, or refer to one another in a loop, are refused
  // where they are declared, whether the document refers to them in text, in an attribute or
  // not at all.
  const std::string laughstext = laughs + "<s>&g;&g;&g;&g;&g;&g;&g;&g;</s>";
  const std::string laughsattribute = laughs + "<s a='&g;'/>";
  const std::string loop = R"(<!DOCTYPE s [<!ENTITY a "x&b;"><!ENTITY b "y&a;">]><s>&a;</s>)";
  // Nesting that stays small is read; so is a chain of declarations as long as a file allows.
  const std::string nested =
      R"(<!DOCTYPE s [<!ENTITY a "aa"><!ENTITY b "&a;&a;&a;"><!ENTITY c "&b;&a;&b;">]><s>&c;</s>)";
  std::string chain = "<!DOCTYPE s [<!ENTITY e0 \"x\">";
  for (int k = 1; k < 100000; ++k)
    chain += "<!ENTITY e" + std::to_string(k) + " \"&e" + std::to_string(k - 1) + ";\">";
  chain += "]><s/>";
  std::string libdeep;
  for (int k = 0; k < 300; ++k) libdeep += "<g>";
  for (int k = 0; k < 300; ++k) libdeep += "</g>";
  struct Case {
    std::string text;
    xmlkit::Limits limits;
    xmlkit::Status status;
  } cases[] = {
      {"", {}, xmlkit::Status::empty},
      {"\r\n  \t", {}, xmlkit::Status::empty},
      {"<?xml version='1.0'?>", {}, xmlkit::Status::malformed},
      {"not xml", {}, xmlkit::Status::malformed},
      {"<a><b></a>", {}, xmlkit::Status::malformed},
      {"<a>&undeclared;</a>", {}, xmlkit::Status::malformed},
      {std::string("<a>\0</a>", 8), {}, xmlkit::Status::malformed},
      {"\xEF\xBB\xBF<a x='\xFF\xFE'/>", {}, xmlkit::Status::malformed},
      {laughstext, {}, xmlkit::Status::entitytext},
      {laughsattribute, {}, xmlkit::Status::entitytext},
      {laughs + "<s/>", {}, xmlkit::Status::entitytext},
      {loop, {}, xmlkit::Status::entityloop},
      {R"(<!DOCTYPE s [<!ENTITY a "x&b;"><!ENTITY b "y&c;"><!ENTITY c "&a;">]><s/>)",
       {},
       xmlkit::Status::entityloop},
      {nested, {}, xmlkit::Status::ok},
      {chain, {}, xmlkit::Status::ok},
      {libdeep, {}, xmlkit::Status::toodeep},
      {"<a><b>", {}, xmlkit::Status::truncated},
      {"<a><b><c><d/></c></b></a>", small, xmlkit::Status::ok},
      {"<a><b><c><d><e/></d></c></b></a>", small, xmlkit::Status::toodeep},
      {"<a><b/><b/><b/><b/><b/></a>", small, xmlkit::Status::toomany},
      {"<a>" + std::string(64, ' ') + "</a>", small, xmlkit::Status::toolarge},
  };
  for (const Case &c : cases) {
    const xmlkit::Document d = parsetext(c.text, c.limits);
    EXPECT_EQ(d.status, c.status) << c.text.substr(0, 60) << ": " << d.error;
    if (d.status != xmlkit::Status::ok) {
      EXPECT_TRUE(d.elements.empty());
    }
  }
  // Too large is decided before the bytes are looked at.
  EXPECT_EQ(xmlkit::parse(nullptr, std::size_t(1) << 40).status, xmlkit::Status::toolarge);
  // A refusal names the line it stopped at, from the first error met.
  xmlkit::Document d = parsetext("<a>\n<b>\n</a>");
  EXPECT_EQ(d.status, xmlkit::Status::malformed);
  EXPECT_EQ(d.line, 3);
  EXPECT_NE(d.error.find("mismatch"), std::string::npos) << d.error;
  // Data that ends inside elements names the innermost left open and the line it starts on.
  d = parsetext("<a>\n<b>\n<c/>");
  EXPECT_EQ(d.status, xmlkit::Status::truncated);
  EXPECT_EQ(d.error, "b");
  EXPECT_EQ(d.line, 2);
}

TEST(XmlKit, LongValuesParentsAndTheTextOfNamedElements) {
  // An attribute as long as the document may be (past the 10 MB the library allows by itself).
  const std::string big(11 << 20, 'A');
  xmlkit::Limits limits;
  limits.textof = {"style"};
  const xmlkit::Document d = parsetext(
      "<svg><image href='" + big + "'/><style>a{}<![CDATA[b{}]]></style><g><rect/></g></svg>",
      limits);
  ASSERT_EQ(d.status, xmlkit::Status::ok) << d.error;
  ASSERT_EQ(d.elements.size(), 5u);
  EXPECT_EQ(d.elements[1].attribute("href")->size(), big.size());
  EXPECT_EQ(d.elements[2].text, "a{}b{}");
  EXPECT_EQ(d.elements[3].text, "");
  EXPECT_EQ(d.elements[0].parent, -1);
  EXPECT_EQ(d.elements[4].parent, 3);
}

}  // namespace
