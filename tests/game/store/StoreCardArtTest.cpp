// The cards' art tables: a pack's by its sale, price kind and free units, a customization's by its
// state; the pack's price scale cap.
#include <gtest/gtest.h>

#include "game/store/StoreElements.h"
#include "game/store/StoreVisuals.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "tests/game/store/StoreModelSupport.h"

namespace {

class StoreCardArtTest : public StoreModelTest {};

// The element goes into the autorelease pool, so the caller holds it without owning it. The action
// string is retained by hand because the field is assigned directly and the string itself comes
// from the pool.
StoreElement* pack(int32_t count, int32_t cost) {
  auto* element = qvAutorelease(new StoreElement());
  element->init();
  element->count = count;
  element->cost = cost;
  element->action = qvRetain(QvString::createWithUtf8("bombs1", -1));
  return element;
}

// A sale running now that the element shows.
void putOnSale(StoreAbstractElement* item, int32_t cost) {
  StoreSales::Sale* sale = StoreSales::Sale::create();
  const int64_t now = static_cast<int64_t>(QvF::Clock::now());
  // Opening the window ten seconds ago and closing it in an hour keeps the sale running for the
  // whole test, whatever the clock says when it starts.
  sale->timestampStart = now - 10;
  sale->timestampFinish = now + 3600;
  sale->cost = cost;
  sale->count = 5;
  sale->boughtKey = qvRetain(QvString::createWithUtf8("SALE_UNIQUE_ID_991_BOUGHT", -1));
  item->sale = qvRetain(sale);
}

// The eight cases are the full product of sale, price kind and free units. The free-units art is
// the plain art with 1 added to its three numbers: {9, 13, 17} becomes {10, 14, 18}. A cost of -1
// selects the platform price child.
TEST_F(StoreCardArtTest, APacksArtFollowsItsSaleItsPriceKindAndItsFreeUnits) {
  struct Case {
    const char* name;
    int32_t cost;
    bool onSale, free;
    StoreCardArt art;
    const char* priceChild;
  } cases[] = {
      {"coins", 100, false, false, {1, 11, 15}, "_price"},
      {"coins, free units", 100, false, true, {2, 12, 16}, "_price"},
      {"platform price", -1, false, false, {9, 13, 17}, "_real_currency"},
      {"platform price, free units", -1, false, true, {10, 14, 18}, "_real_currency"},
      {"coins on sale", 100, true, false, {36, 38, 40}, "_price"},
      {"coins on sale, free units", 100, true, true, {37, 39, 41}, "_price"},
      {"platform price on sale", -1, true, false, {42, 44, 46}, "_real_currency"},
      {"platform price on sale, free units", -1, true, true, {43, 45, 47}, "_real_currency"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreElement* element = pack(c.free ? 10 : 3, c.cost);
    if (c.onSale) putOnSale(element, c.cost);
    // One unit costs 10 in the base pack: ten units for 90 are one free unit.
    if (c.free) {
      StoreElement* base = pack(1, 10);
      element->setBaseElement(base);
      element->cost = c.cost == -1 ? -1 : 90;
      // A running sale's cost and count replace the pack's own, so the setup is repeated on the
      // sale. With its count left at 5, the price of 90 would be for five units and leave none
      // free.
      if (c.onSale) element->sale->cost = c.cost == -1 ? -1 : 90, element->sale->count = 10;
    }
    // Starting from null makes the comparison below fail if chooseArt leaves the name unset, where
    // a name from the case before could pass.
    const char* priceChild = nullptr;
    EXPECT_EQ(StoreVisualElement::chooseArt(element, &priceChild), c.art);
    EXPECT_STREQ(priceChild, c.priceChild);
  }
}

// Ownership is decided before the sale: an owned item on sale expects the same {52, 53, 54} as an
// owned one without a sale.
TEST_F(StoreCardArtTest, ACustomizationsArtFollowsItsState) {
  struct Case {
    const char* name;
    bool owned, active, onSale;
    StoreCardArt art;
  } cases[] = {
      {"worn", true, true, false, {60, 53, 55}},
      {"owned", true, false, false, {52, 53, 54}},
      {"owned while on sale", true, false, true, {52, 53, 54}},
      {"on sale", false, false, true, {56, 57, 58}},
      {"for sale", false, false, false, {48, 49, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* custom = qvAutorelease(new StoreCustom());
    custom->init();
    custom->cost = 600;
    custom->owned = c.owned;
    custom->active = c.active;
    if (c.onSale) putOnSale(custom, 300);
    EXPECT_EQ(StoreVisualCustom::artOf(custom), c.art);
  }
}

// The values fit a scale lowered by 0.075 and then capped: 0.5 gives 0.425, 0.75 lands exactly on
// 0.675, and 1.0 would give 0.925 and is cut.
TEST_F(StoreCardArtTest, APacksPriceIsNeverDrawnAbove0675) {
  EXPECT_FLOAT_EQ(StoreVisualElement::priceScale(1.0f), 0.675f);
  EXPECT_FLOAT_EQ(StoreVisualElement::priceScale(0.75f), 0.675f);
  EXPECT_FLOAT_EQ(StoreVisualElement::priceScale(0.5f), 0.425f);
}

}  // namespace
