// Special offers on the sales page: listed before the running sales and titled from their sale;
// a customization offered is paid in coins and worn at once, anything else is bought as a pack.
// And what the royal bundle answers the store: a platform product with no coin price.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "game/store/RoyalBundle.h"
#include "game/store/StoreCategory.h"
#include "game/store/StoreHelper.h"
#include "game/store/StoreSales.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "tests/game/store/StoreModelSupport.h"

namespace {

class SpecialOfferTest : public StoreModelTest {
 protected:
  void SetUp() override {
    StoreModelTest::SetUp();
    setClockSeconds(10000);
  }
  // A store with a hat and a hints pack, and the sales and offers of salesBody.
  XMLNode* load(const std::string& salesBody) {
    XMLNode* root = parse(
        "<store><category type='4'><subcategory><sku action='hat3' cost='900'/><sku action='hints1' count='3' "
        "cost='40'/></subcategory></category>" +
        salesBody + "</store>");
    sales()->loadFromStoreXML(root);
    return root;
  }
  static std::string special(int id, const char* action, int cost) {
    return "<offer id='" + std::to_string(id) + "' uniqueId='" + std::to_string(id) + "' action='" + action +
           "' cost='" + std::to_string(cost) + "' count='5' percent='x' title='OFFER_TITLE' desc='OFFER_DESC' "
           "timestampStart='0' timestampFinish='99999'/>";
  }
  static QvDictionary* strings() {
    QvDictionary* table = QvDictionary::create();
    table->setObjectForKey(U"A hat for you"_qs, U"OFFER_TITLE"_qs);
    return table;
  }
  static StoreSales::SpecialSale* specialById(int32_t id) {
    for (StoreSales::SpecialSale* each : *sales()->getSpecials()) {
      if (each->id == id) return each;
    }
    return nullptr;
  }
  // The sales page's special offers, in page order.
  static std::vector<StoreSpecialOffer*> offersOf(StoreSubcategory* page) {
    std::vector<StoreSpecialOffer*> offers;
    for (StoreElement* element : *page->getElements()) {
      if (auto* offer = dynamic_cast<StoreSpecialOffer*>(element)) offers.push_back(offer);
    }
    return offers;
  }
};

TEST_F(SpecialOfferTest, TheSalesPageOpensWithTheActiveOffersAndTheirSalesTexts) {
  XMLNode* root = load("<sales><sale id='1' uniqueId='1' action='hints1' cost='20' count='6' percent='x' "
                       "timestampStart='0' timestampFinish='99999'/></sales><special>" +
                       special(3, "hat3", 150) + special(4, "hints1", 30) + "</special>");
  ASSERT_NE(specialById(4), nullptr);
  specialById(4)->markBought();
  StoreSubcategory* page = StoreSubcategory::createSpecial(root, strings());
  const std::vector<StoreSpecialOffer*> offers = offersOf(page);
  ASSERT_EQ(offers.size(), 1u) << "the bought special is left out";
  EXPECT_EQ(page->getElements()->objectAtIndex(0), offers[0]) << "the offers come before the sales";
  EXPECT_EQ(page->getElements()->count(), 2) << "then the running sale's pack";
  EXPECT_EQ(offers[0]->itemType, StoreHelper::kItemOneTime);
  EXPECT_EQ(offers[0]->getCost(), 150);
  EXPECT_EQ(offers[0]->getTitle()->toStdString(), "A hat for you");
  EXPECT_EQ(offers[0]->getDescription(), nullptr) << "no string of that name";
}

// A hat offered for 150 coins: with 200 the player pays, wears it and the offer counts as bought;
// with 100 nothing changes. A hints pack offered for 30 arrives as a pack of the offer's count.
TEST_F(SpecialOfferTest, AnOfferIsPaidAndWornOrBoughtAsAPackOnlyWithTheCoins) {
  struct Case {
    const char* action;
    int32_t coins;
    bool bought;
    int32_t coinsAfter;
    int32_t hatState;
    int32_t hints;
  } cases[] = {
      {"hat3", 200, true, 50, 2, 0},
      {"hat3", 100, false, 100, 0, 0},
      {"hints1", 40, true, 10, 0, 5},
      {"hints1", 20, false, 20, 0, 0},
  };
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " with " + std::to_string(c.coins));
    ++id;
    PurchaseHelper::setState(item("hat3"), 0, false);
    PurchaseHelper::setAmount(item("hints"), 0);
    XMLNode* root = load("<special>" + special(id, c.action, c.action[0] == 'h' && c.action[1] == 'a' ? 150 : 30) +
                         "</special>");
    setCoins(c.coins);
    std::vector<StoreSpecialOffer*> offers = offersOf(StoreSubcategory::createSpecial(root, strings()));
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0]->buy(nullptr), c.bought);
    EXPECT_EQ(QvCoinsHelper::getCoins(), c.coinsAfter);
    EXPECT_EQ(PurchaseHelper::getAmount(item("hat3")), c.hatState);
    EXPECT_EQ(amountOf("hints"), c.hints);
    ASSERT_NE(specialById(id), nullptr);
    EXPECT_EQ(specialById(id)->wasBought(), c.bought);
  }
}

TEST_F(SpecialOfferTest, TheBundleIsAPlatformProductWithoutPictureOrIcon) {
  RoyalBundleElement* bundle = RoyalBundleElement::create()->initWithFlag(false);
  EXPECT_EQ(bundle->getCount(), -1);
  EXPECT_EQ(bundle->getCost(), -1);
  EXPECT_EQ(bundle->getAction()->toStdString(), "royalbundle");
  EXPECT_EQ(bundle->getPicturePath(), nullptr);
  EXPECT_EQ(bundle->createIconElement(), nullptr);
  EXPECT_FALSE(bundle->largeCard);
  EXPECT_TRUE(RoyalBundleElement::create()->initWithFlag(true)->largeCard);
}

}  // namespace
