#include <gtest/gtest.h>

#include <string>

#include "game/store/StoreHelper.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

namespace {

XMLNode* parse(const std::string& text) {
  XMLDocument* document = XMLDocument::create();
  document->retain();
  EXPECT_TRUE(document->parseBytes(text.data(), text.size())) << text;
  return document->root;  // the document stays for the test's process
}

std::string idOf(XMLNode* node) {
  if (node == nullptr) return "none";
  QvString* id = node->getAttribute(QvString::createWithUtf8("id", -1));
  return id ? id->toStdString() : "?";
}

TEST(StoreHelperTest, FindsTheFirstElementOfAnActionInDocumentOrderUnderCategoriesOnly) {
  XMLNode* root = parse(
      "<store>"
      "  <sales><sale action='coins2' id='sale'/></sales>"
      "  <sku action='coins2' id='top'/>"
      "  <category><sub><sku action='coins1' id='a'/><sku action='coins2' id='b'/></sub></category>"
      "  <category><sub><sku action='coins2' id='c'/></sub><sub><sku action='hat3' id='d'/></sub></category>"
      "</store>");
  struct Case {
    const char* key;
    const char* id;
  };
  for (const Case& c : {Case{"coins2", "b"}, Case{"hat3", "d"}, Case{"coins1", "a"}, Case{"coins9", "none"}}) {
    EXPECT_EQ(idOf(StoreHelper::findElementByAction(root, QvString::createWithUtf8(c.key, -1))), c.id) << c.key;
  }
  EXPECT_EQ(StoreHelper::findElementByAction(nullptr, QvString::createWithUtf8("coins2", -1)), nullptr);
  EXPECT_EQ(StoreHelper::findElementByAction(root, nullptr), nullptr);
}

}  // namespace
