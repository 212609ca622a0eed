/*
 * Checks the lookups of StoreHelper that need no loaded store: finding an element by its action in
 * a document, sorting product keys into kinds, splitting customization ids and mapping icon
 * numbers to images. The tests run tables of literal input against expected results. Some lookups
 * take the short key and others the full product id, so text() builds the first and fullId() makes
 * the second from it; mixing them up changes the answer.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/store/ProductIds.h"
#include "game/store/StoreHelper.h"
#include "qvframework/visual/Image.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

namespace {

XMLNode* parse(const std::string& text) {
  XMLDocument* document = XMLDocument::create();
  EXPECT_TRUE(document->parseBytes(text.data(), text.size())) << text;
  return document->root;  // the pool holds the document past the test
}

// A missing node gives "none" and a node without an id gives "?", so a failure message tells a
// failed search from a wrong hit.
std::string idOf(XMLNode* node) {
  if (node == nullptr) return "none";
  QvString* id = node->getAttribute(QvString::createWithUtf8("id", -1));
  return id ? id->toStdString() : "?";
}

TEST(StoreHelperTest, FindsTheFirstElementOfAnActionInDocumentOrderUnderCategoriesOnly) {
  // coins2 occurs four times. The sale and the top-level sku come first in the document but lie
  // outside a category, so the search has to pass them and stop at b, ahead of c in the second
  // category.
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

QvString* text(const char* utf8) { return QvString::createWithUtf8(utf8, -1); }

QvString* fullId(const char* shortKey) { return makeProductId(text(shortKey)); }

TEST(StoreHelperTest, ProductKeysAreSortedIntoItemKinds) {
  struct Case {
    const char* key;
    int32_t type;
    const char* kindName;
  };
  // The kind is taken from the front of the key, so teleports4 gives teleports and coins_unlim
  // gives coins. One-time and unknown keys give an empty string and not null, as the loop below
  // calls toStdString() on the result directly.
  const Case cases[] = {
      {"hints2", StoreHelper::kItemConsumable, "hints"},     {"teleports4", StoreHelper::kItemConsumable, "teleports"},
      {"coins_unlim", StoreHelper::kItemConsumable, "coins"}, {"bombs1", StoreHelper::kItemConsumable, "bombs"},
      {"itemset3", StoreHelper::kItemOneTime, ""},           {"hat7", StoreHelper::kItemOneTime, ""},
      {"key", StoreHelper::kItemUnknown, ""},                {"cr1", StoreHelper::kItemUnknown, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoreHelper::getItemType(text(c.key)), c.type) << c.key;
    EXPECT_EQ(StoreHelper::getItemKindName(text(c.key))->toStdString(), c.kindName) << c.key;
  }
  EXPECT_EQ(StoreHelper::getItemType(nullptr), StoreHelper::kItemUnknown);
}

TEST(StoreHelperTest, CustomizationIdsSplitIntoTheirKindAndNumber) {
  struct Case {
    QvString* id;
    bool customization;
    const char* kind;  // "-" when untouched
    const char* rest;
  };
  // The same hat3 is split as a full product id and refused as a short key. An item set is refused
  // too, although it is a one-time item like a hat. The rest keeps all its digits: candyskin12
  // gives 12.
  const Case cases[] = {
      {fullId("fingertrace4"), true, "fingertrace", "4"}, {fullId("hat3"), true, "hat", "3"},
      {fullId("candyskin12"), true, "candyskin", "12"},   {fullId("itemset2"), false, "-", "-"},
      {text("hat3"), false, "-", "-"},                    {fullId(""), false, "-", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id->toStdString());
    EXPECT_EQ(StoreHelper::isCustomizationId(c.id), c.customization);
    QvString* kind = text("-");
    QvString* rest = text("-");
    StoreHelper::splitCustomizationId(c.id, &kind, &rest);
    EXPECT_EQ(kind->toStdString(), c.kind);
    EXPECT_EQ(rest->toStdString(), c.rest);
  }
  EXPECT_TRUE(StoreHelper::isBlitzHat(fullId("hat6")));
  EXPECT_TRUE(StoreHelper::isBlitzHat(fullId("hat7")));
  EXPECT_FALSE(StoreHelper::isBlitzHat(fullId("hat5")));
  EXPECT_FALSE(StoreHelper::isBlitzHat(text("hat6")));
}

TEST(StoreHelperTest, IconIdsMapToTheStoreAtlasQuads) {
  struct Case {
    int32_t icon;
    int32_t quad;  // -1: no image
  };
  // The ends of a run share an offset: 8 and 12 map to 37 and 41, which is 29 more, while 13 and
  // 17 map to 32 and 36, which is 19 more. Numbers between or beyond the runs, such as 23, 33 and
  // 61, have no image.
  const Case cases[] = {{1, 98},  {7, 103}, {8, 37},   {12, 41},  {13, 32},  {17, 36},  {18, 46}, {22, 50},
                        {23, -1}, {28, 29}, {30, 31},  {33, -1},  {46, 131}, {53, 127}, {54, 99}, {57, 44},
                        {58, -1}, {60, 104}, {0, -1}, {61, -1}};
  for (const Case& c : cases) {
    // The -1 is compared as it stands, because it means no image and must not be packed into an
    // image id as if it were a quad.
    EXPECT_EQ(StoreHelper::getIconImage(c.icon), c.quad < 0 ? -1 : makeImageId(235, c.quad)) << c.icon;
  }
  EXPECT_STREQ(StoreHelper::getCategoryName(StoreHelper::kCategoryCustomization), "customization");
  EXPECT_STREQ(StoreHelper::getCategoryName(7), "");
}

}  // namespace
