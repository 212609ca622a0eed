/*
 * Checks the XML tree that XMLDocument builds from bytes: names, attributes, text and child order,
 * the lookups on its nodes, and the input it has to refuse. Most tests go through one helper that
 * wraps the text in a data object, parses it with a new document and returns the root, or null on
 * refusal. Tests of failure and reuse hold the document itself, since they also check that a
 * failed parse leaves no root behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "tests/support/TestSupport.h"

namespace {

class XmlDomTest : public EngineTest {
 protected:
  // Returns a borrowed node: the document from create() is not retained here, so the tree is to be
  // used within the test, before any pool drain.
  XMLNode* parse(const std::string& xml) {
    XMLDocument* document = XMLDocument::create();
    if (!document->parseData(QvData::createWithStdString(xml))) return nullptr;
    return document->root;
  }
  // Turns a null string into visible text, so a missing name or value fails a comparison instead
  // of crashing the test.
  static std::string str(const QvString* s) { return s ? s->toStdString() : "<null>"; }
};

TEST_F(XmlDomTest, TreeKeepsNamesAttributesChildOrderAndTextAsWritten) {
  XMLNode* root = parse(
      "<?xml version=\"1.0\"?>\n"
      "<level name=\"Box &amp; rope\" pack=\"2\">"
      "<!-- dropped -->first<candy x=\"10\"/><star/>  last piece\n kept  <rope/></level>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(str(root->name), "level");
  EXPECT_EQ(str(root->getAttribute(U"name"_qs)), "Box & rope");
  EXPECT_EQ(root->getAttributes()->count(), 2);
  std::vector<std::string> children;
  // The loop sees elements only: the comment and the text pieces between them do not become
  // children.
  for (XMLNode* child : *root->getChildren()) children.push_back(str(child->name));
  EXPECT_EQ(children, (std::vector<std::string>{"candy", "star", "rope"}));
  EXPECT_EQ(str(root->text), "  last piece\n kept  ") << "the last text piece wins, spaces kept";
  // An element without text has a null text, not an empty string.
  EXPECT_EQ(root->getChildren()->objectAtIndex(1)->text, nullptr);
}

TEST_F(XmlDomTest, AttributeReadersFollowTheirExactRules) {
  XMLNode* node = parse("<n i=\"42\" neg=\"-7\" f=\"2.5\" t=\"true\" T=\"True\" u=\"TRUE\" one=\"1\" empty=\"\"/>");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->intAttribute(U"i"_qs), 42);
  EXPECT_EQ(node->intAttribute(U"neg"_qs), -7);
  EXPECT_FLOAT_EQ(node->floatAttribute(U"f"_qs), 2.5f);
  EXPECT_TRUE(node->boolAttribute(U"t"_qs));
  // Only the exact lower-case "true" counts. Other spellings, "1", an empty value and a missing
  // attribute all read as false.
  for (const char32_t* name : {U"T", U"u", U"one", U"empty", U"absent"}) {
    EXPECT_FALSE(node->boolAttribute(QvString::createWithUtf32(name, -1)));
  }
  // Missing numbers read as zero, so only hasAttribute can tell an absent attribute from a stored
  // 0. It also reports an attribute whose value is empty.
  EXPECT_EQ(node->intAttribute(U"absent"_qs), 0);
  EXPECT_EQ(node->floatAttribute(U"absent"_qs), 0.0f);
  EXPECT_FALSE(node->hasAttribute(U"absent"_qs));
  EXPECT_TRUE(node->hasAttribute(U"empty"_qs));
  node->setAttribute("i", "43");
  EXPECT_EQ(node->intAttribute(U"i"_qs), 43);
}

TEST_F(XmlDomTest, FindChildSearchesSubtreesBeforeLaterSiblingsOnlyWhenRecursive) {
  XMLNode* root = parse("<r><a><deep/><target id=\"1\"/></a><target id=\"2\"/></r>");
  ASSERT_NE(root, nullptr);
  // The plain search looks at direct children only and finds id 2. The recursive one finishes the
  // subtree of the first child before moving on, so it meets id 1 first.
  EXPECT_EQ(root->findChild(U"target"_qs, false)->intAttribute(U"id"_qs), 2);
  EXPECT_EQ(root->findChild(U"target"_qs, true)->intAttribute(U"id"_qs), 1);
  EXPECT_EQ(root->findChild(U"deep"_qs, false), nullptr);
  EXPECT_NE(root->findChild(U"deep"_qs, true), nullptr);
  EXPECT_EQ(root->findChild(U"none"_qs, true), nullptr);
}

TEST_F(XmlDomTest, BadInputFailsWithoutARoot) {
  // Puts the inner text at the bottom of depth nested elements, which are closed again, so apart
  // from that text the result is well formed and only its depth can be at fault.
  auto nestedTo = [](int depth, const std::string& inner) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) open += "<a>", close += "</a>";
    return open + inner + close;
  };
  // The zero-byte row gives its length, 10, because a string built from the literal alone would
  // end at the zero and lose the closing tag.
  struct Case {
    const char* what;
    std::string xml;
  } cases[] = {
      {"empty", ""},
      {"blank", "   \n"},
      {"unclosed", "<a><b></a>"},
      {"text only", "just words"},
      {"truncated attribute", "<a x=\"1"},
      {"nesting deeper than any document of ours", nestedTo(200000, "")},
      {"large nesting the scan cannot read", nestedTo(200000, "\xE2")},
      // The parser steps over a whole multi-byte character: these would make it read past the end.
      {"text cut inside a two-byte character", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><s>caf\xC3"},
      {"text cut inside a four-byte character", "<strings><s id=\"1\">\xF0\x9F\x98"},
      {"zero byte inside a three-byte character", std::string("<a>\xE2\x82\0</a>", 10)},
      {"name cut inside a character", "<a\xE2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    XMLDocument* document = XMLDocument::create();
    EXPECT_FALSE(document->parseData(QvData::createWithStdString(c.xml)));
    // Callers may test either the result or the root; both have to show the failure.
    EXPECT_EQ(document->root, nullptr);
  }
  XMLDocument* document = XMLDocument::create();
  EXPECT_FALSE(document->parseData(nullptr));
}

TEST_F(XmlDomTest, SmallTextInOtherEncodingsStillParses) {
  // These are single-byte accented letters, not valid UTF-8, and no declaration says otherwise.
  // Only the presence of text is checked, not how its bytes are read.
  XMLNode* root = parse("<a>\xE9t\xE9</a>");
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root->text, nullptr);
}

TEST_F(XmlDomTest, NestingUpToTheLimitParses) {
  auto nestedTo = [](int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) open += "<a>", close += "</a>";
    return open + close;
  };
  // The limit is inclusive: kMaxDepth levels parse and one more is refused. Both depths come from
  // the constant, so the test follows a change of it.
  EXPECT_NE(parse(nestedTo(XMLDocument::kMaxDepth)), nullptr);
  EXPECT_EQ(parse(nestedTo(XMLDocument::kMaxDepth + 1)), nullptr);
}

TEST_F(XmlDomTest, ParsingAgainReplacesTheTree) {
  XMLDocument* document = XMLDocument::create();
  ASSERT_TRUE(document->parseData(QvData::createWithStdString("<one/>")));
  ASSERT_TRUE(document->parseData(QvData::createWithStdString("<two/>")));
  EXPECT_EQ(str(document->root->name), "two");
  // A failed parse also discards the earlier tree: the root becomes null and does not stay at
  // "two".
  EXPECT_FALSE(document->parseData(QvData::createWithStdString("<broken")));
  EXPECT_EQ(document->root, nullptr);
}

}  // namespace
