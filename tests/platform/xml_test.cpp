// The XML reader: element and attribute access, child paths, whole-value
// integers, errors with their offset, and safety with hostile documents.

#include <gtest/gtest.h>

#include <string>

#include "platform/Xml.h"

namespace {

using sy::xml::Document;
using sy::xml::Node;
using sy::xml::ParseError;

// Parses text that a test expects to be well formed. A failure is recorded with the parser's
// message and offset, but the Document is still returned, because gtest's fatal ASSERT macros only
// work in functions returning void. The calling test then carries on, and its later checks may
// fail too.
Document parsed(const std::string& text) {
  Document d;
  ParseError e;
  EXPECT_TRUE(d.parse(text, e)) << e.message << " at " << e.offset;
  return d;
}

TEST(Xml, ElementsAttributesAndChildPaths) {
  Document d = parsed(
      "<?xml version=\"1.0\"?>\n"
      "<games>\n"
      "  <note>first</note>\n"
      "  <newgame icon=\"a.png\" linkto=\"one\" empty=\"\"/>\n"
      "  <newgame icon=\"b.png\" linkto=\"two\"/>\n"
      "</games>");
  EXPECT_EQ(d.root().name(), "games");
  EXPECT_EQ(d.firstNode().name(), "games");  // the declaration is not a node
  Node first = d.select("games/newgame");
  EXPECT_EQ(first.attribute("icon"), "a.png");
  EXPECT_EQ(first.attribute("linkto"), "one");
  EXPECT_EQ(d.selectAll("games/newgame").size(), 2u);
  // One note and two newgame elements make three: the line breaks and indentation between them do
  // not count as children.
  EXPECT_EQ(d.root().children().size(), 3u);
  EXPECT_EQ(d.root().children("newgame").size(), 2u);
  EXPECT_EQ(d.root().child("newgame").nextSibling().attribute("icon"), "b.png");
  EXPECT_EQ(d.root().child("note").text(), "first");
  // Missing and empty differ.
  EXPECT_TRUE(first.hasAttribute("empty"));
  // The optional keeps a present but empty value apart from a missing attribute, which gives
  // nullopt.
  EXPECT_EQ(first.findAttribute("empty"), std::optional<std::string>(""));
  EXPECT_FALSE(first.hasAttribute("name"));
  EXPECT_EQ(first.findAttribute("name"), std::nullopt);
  // Names are exact.
  EXPECT_TRUE(d.select("Games/newgame").empty());
  EXPECT_TRUE(d.select("games/newGame").empty());
  EXPECT_TRUE(d.select("").empty());
}

// The first a has no b, so a search that followed only the first match at each step would find
// nothing. select has to move on to the second a for n=1, and selectAll collects 1, 2, 3 across
// both remaining branches.
TEST(Xml, PathsTryEveryBranchInOrder) {
  Document d = parsed("<r><a/><a><b n=\"1\"/></a><a><b n=\"2\"/><b n=\"3\"/></a></r>");
  EXPECT_EQ(d.select("r/a/b").attribute("n"), "1");
  auto all = d.selectAll("r/a/b");
  // Fatal on purpose, since all[2] below would read out of range on a shorter result.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2].attribute("n"), "3");
  // A path from a node starts at its children, so r is left out here, while a path from the
  // document names the root element first.
  EXPECT_EQ(d.root().select("a/b").attribute("n"), "1");
}

TEST(Xml, EmptyHandlesChainWithoutChecks) {
  Node none;
  EXPECT_TRUE(none.empty());
  // Each step on an empty handle gives another empty handle, so a lookup chain needs only one
  // check at its end.
  EXPECT_TRUE(none.child("x").select("y/z").firstChild().nextSibling().empty());
  EXPECT_EQ(none.attribute("a"), "");
  EXPECT_EQ(none.intAttribute("a"), std::nullopt);
  EXPECT_EQ(none.text(), "");
  EXPECT_EQ(none.name(), "");
  EXPECT_FALSE(none.setText("x"));
  EXPECT_TRUE(none.children().empty());
  Document blank;
  EXPECT_TRUE(blank.root().empty());
}

TEST(Xml, IntegersOnlyFromWholeDecimalValues) {
  // nullopt marks a value that must be rejected. The smallest int is written as -2147483647 - 1
  // because the literal 2147483648 does not fit an int.
  struct Case {
    const char* value;
    std::optional<int> expect;
  } cases[] = {
      {"60", 60}, {"0", 0}, {"007", 7}, {"-3", -3}, {"+7", 7}, {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1}, {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt}, {"five", std::nullopt}, {"5five", std::nullopt},
      {" 60", std::nullopt}, {"60 ", std::nullopt}, {"6 0", std::nullopt}, {"", std::nullopt},
      {"-", std::nullopt}, {"+", std::nullopt}, {"1e3", std::nullopt}, {"0x10", std::nullopt},
      {"1.5", std::nullopt}, {"--1", std::nullopt}, {"\xd9\xa3", std::nullopt},  // ARABIC-INDIC DIGIT THREE
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("value '") + c.value + "'");
    Document d = parsed(std::string("<admob howmany=\"") + c.value + "\"/>");
    EXPECT_EQ(d.root().intAttribute("howmany"), c.expect);
    // The bare parser must agree with the attribute accessor on every value.
    EXPECT_EQ(sy::xml::parseDecimalInt(c.value), c.expect);
  }
}

TEST(Xml, MalformedTextIsAnErrorWithItsOffset) {
  // Offsets count bytes from 0. In <a><b></a> the wrong end tag opens at 6 and its name is at 8;
  // "just words" fails at 10, its length.
  struct Case {
    const char* name;
    std::string text;
    size_t offset;
  } cases[] = {
      {"mismatched end tag", "<a><b></a>", 8},
      {"empty text", "", 0},
      {"no element", "just words", 10},
      {"bad attribute", "<a x=1/>", 5},
      {"cut off", "<a/><b>", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document d;
    ParseError e;
    EXPECT_FALSE(d.parse(c.text, e));
    EXPECT_FALSE(e.message.empty());
    EXPECT_EQ(e.offset, c.offset) << e.message;
    // A failed parse leaves no partial tree, even for <a/><b>, where the first element was
    // complete.
    EXPECT_TRUE(d.root().empty());
  }
  Document d;
  ParseError e;
  // The text is 2007 bytes, over the limit of 1000 passed as the last argument.
  EXPECT_FALSE(d.parse("<a>" + std::string(2000, 'x') + "</a>", e, 1000));
  EXPECT_NE(e.message.find("longer than 1000 bytes"), std::string::npos);
}

TEST(Xml, NoEntityBeyondThePredefinedOnesIsExpanded) {
  Document d = parsed(
      "<!DOCTYPE r [\n"
      "  <!ENTITY xxe SYSTEM \"file:///etc/passwd\">\n"
      "  <!ENTITY a \"boom\">\n"
      "  <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
      "  <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
      "]>\n"
      "<r file=\"&xxe;\" laughs=\"&c;\" plain=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;\">&xxe;</r>");
  // Declared entities stay as literal references. Expanded, c would be ten b of ten a each, or 100
  // copies of boom.
  EXPECT_EQ(d.root().attribute("file"), "&xxe;");
  EXPECT_EQ(d.root().attribute("laughs"), "&c;");
  EXPECT_EQ(d.root().attribute("plain"), "&<>\"'AB");
  EXPECT_EQ(d.root().text(), "&xxe;");
  EXPECT_EQ(d.toString().find("root:"), std::string::npos);
}

TEST(Xml, TextOfNodesCanBeReplaced) {
  Document d = parsed("<list><a>one</a><b/><c><![CDATA[two]]></c></list>");
  Node a = d.root().child("a");
  EXPECT_TRUE(a.firstChild().isText());
  EXPECT_TRUE(a.setText("none"));
  EXPECT_EQ(a.text(), "none");
  EXPECT_TRUE(d.root().child("b").firstChild().empty());
  // b has no text node yet, so setText has to create one, whereas for a it replaces the existing
  // text.
  EXPECT_TRUE(d.root().child("b").setText("added"));
  EXPECT_EQ(d.root().child("c").text(), "two");
  // Node handles refer to the document's own tree, so edits made through them show up in its
  // output.
  std::string out = d.toString();
  EXPECT_NE(out.find("<a>none</a>"), std::string::npos) << out;
  EXPECT_NE(out.find("<b>added</b>"), std::string::npos) << out;
}

}  // namespace
