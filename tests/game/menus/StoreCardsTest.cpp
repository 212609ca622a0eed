// The store's item cards on the generated bundle: what a pack's card and a customization's card
// put in their named places for the item's price, count, free units and icon.
#include <gtest/gtest.h>

#include <string>

#include "game/resources/GameStrings.h"
#include "game/resources/ResourceIds.h"
#include "game/store/InAppHelper.h"
#include "game/store/StoreElements.h"
#include "game/store/StoreVisuals.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Image.h"
#include "tests/game/menus/EconomyPopupsFixture.h"

namespace {

class StoreCardsTest : public EconomyPopupsTest {
 protected:
  void SetUp() override {
    EconomyPopupsTest::SetUp();
    resources->load({ELEMENT_STORE_F2P});
    InAppHelper::resetForTests();
  }
  void TearDown() override {
    InAppHelper::resetForTests();
    EconomyPopupsTest::TearDown();
  }
  template <class Item>
  static Item* item(const char* action, int32_t count, int32_t cost, int32_t icon) {
    auto* made = qvAutorelease(new Item());
    made->init();
    made->action = qvRetain(QvString::createWithUtf8(action, -1));
    made->count = count;
    made->cost = cost;
    made->icon = icon;
    return made;
  }
};

BaseElement* named(BaseElement* in, const char* name) { return in->getChildWithName(QvString::createWithUtf8(name, -1)); }

std::string textOf(BaseElement* in, const char* name) {
  auto* text = dynamic_cast<Text*>(named(in, name));
  return text && text->getString() ? text->getString()->toStdString() : "(none)";
}

// A pack's card by its item: the price text and its place, the count plate or the infinity mark,
// the free units, and the art's column.
TEST_F(StoreCardsTest, APacksCardShowsItsPriceCountAndFreeUnits) {
  const std::string freeOne = QvString::format(gameString(317), QvString::createWithUtf8("1", -1))->toStdString();
  struct Case {
    const char* name;
    const char* action;
    int32_t count, cost;
    bool freeUnit;
    const char* costText;
    const char* countText;
    const char* freeText;
    bool infinity;
    int32_t idle;
  } cases[] = {
      {"coins", "bombs2", 5, 90, false, "90", "x5", "(none)", false, 1},
      {"a platform price not yet known", "coins9", 120, -1, false, "(none)", "x120", "(none)", false, 9},
      {"unlimited", "bombs4", -1, 900, false, "900", "(none)", "(none)", true, 1},
      {"one free unit", "bombs3", 11, 100, true, "100", "x11", freeOne.c_str(), false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* pack = item<StoreElement>(c.action, c.count, c.cost, 25);
    // Ten for 100 in the base pack: eleven for 100 give one unit free.
    if (c.freeUnit) pack->setBaseElement(item<StoreElement>("bombs1", 10, 100, 25));
    auto* card = dynamic_cast<StoreVisualElement*>(pack->getVisual());
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->content, nullptr);
    EXPECT_EQ(card->art.idle, c.idle);
    EXPECT_EQ(textOf(card->content, "cost"), c.costText);
    // The platform's price keeps its own art while the price is not known.
    EXPECT_NE(named(card->content, c.cost == -1 ? "_real_currency" : "_price"), nullptr);
    EXPECT_EQ(named(card->content, c.cost == -1 ? "_price" : "_real_currency"), nullptr);
    EXPECT_EQ(textOf(card->content, "count"), c.countText);
    EXPECT_EQ(textOf(card->content, "freeCount"), c.freeText);
    BaseElement* infinity = named(card->content, "_infinity");
    ASSERT_NE(infinity, nullptr);
    ASSERT_EQ(infinity->childrenCount(), 1);
    auto* mark = dynamic_cast<Image*>(infinity->getChild(0));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getImageId() & 0xFFFF, c.infinity ? 24 : 21);
  }
}

// Price texts are shrunk to their box and never drawn large: a pack's at most 0.675, a
// customization's at most 0.75, however short.
TEST_F(StoreCardsTest, PriceTextsAreCapped) {
  for (const int32_t cost : {5, 123456789}) {
    SCOPED_TRACE(cost);
    auto* pack = dynamic_cast<StoreVisualElement*>(item<StoreElement>("bombs2", 5, cost, 25)->getVisual());
    auto* packPrice = dynamic_cast<Text*>(named(pack->content, "cost"));
    ASSERT_NE(packPrice, nullptr);
    EXPECT_LE(packPrice->scaleX, 0.675f + 1e-6f);
    auto* custom = dynamic_cast<StoreVisualCustom*>(item<StoreCustom>("hat2", 1, cost, 9)->getVisual());
    auto* customPrice = dynamic_cast<Text*>(named(custom->content, "price"));
    ASSERT_NE(customPrice, nullptr);
    EXPECT_LE(customPrice->scaleX, 0.75f + 1e-6f);
    if (cost == 5) {
      EXPECT_FLOAT_EQ(packPrice->scaleX, 0.675f);
      EXPECT_FLOAT_EQ(customPrice->scaleX, 0.75f);
    } else {
      EXPECT_LT(packPrice->scaleX, 0.6f);
      EXPECT_LT(customPrice->scaleX, 0.7f);
    }
  }
}

// The default items (icons 8, 13, 18) carry the default mark; the others do not.
TEST_F(StoreCardsTest, OnlyADefaultItemsCardHasTheDefaultMark) {
  for (const int32_t icon : {8, 12, 13, 14, 18}) {
    SCOPED_TRACE(icon);
    auto* card = dynamic_cast<StoreVisualCustom*>(item<StoreCustom>("candyskin2", 1, 400, icon)->getVisual());
    ASSERT_NE(card, nullptr);
    BaseElement* mark = named(card->content, "_default_customisation");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->childrenCount(), icon == 8 || icon == 13 || icon == 18 ? 1 : 0);
  }
}

}  // namespace
