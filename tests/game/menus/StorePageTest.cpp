// A store category page's layout on the generated bundle: rows of two cards, the room the best
// value ribbon and the sale badge take, and the section a requested subtype opens on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/menus/store/StorePage.h"
#include "game/play/AmountContainer.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/resources/ResourceIds.h"
#include "game/store/StoreCategory.h"
#include "game/store/StoreElements.h"
#include "game/store/StoreSales.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/HBox.h"
#include "tests/game/menus/EconomyPopupsFixture.h"

namespace {

// The page's rows and scroll area.
struct Layout {
  std::vector<HBox*> rows;
  float height = 0;
  CategoryScrollableContainer* scroller = nullptr;
};

class StorePageTest : public EconomyPopupsTest {
 protected:
  void SetUp() override {
    EconomyPopupsTest::SetUp();
    resources->load({IMAGE_STORE_F2P_RIBBONS, IMAGE_HUD, ELEMENT_HUD, ELEMENT_STORE_F2P});
    StoreSales::instance()->reset();
    elements = QvArray<StoreElement>::newArray();
    customs = QvArray<StoreCustom>::newArray();
  }
  void TearDown() override {
    qvClear(elements);
    qvClear(customs);
    StoreSales::instance()->reset();
    EconomyPopupsTest::TearDown();
  }
  // The page of the document's last category (or of its sales), its sales loaded first.
  Layout page(const std::string& document, int32_t subtype = 0, bool sales = false) {
    XMLDocument* parsed = XMLDocument::create();
    EXPECT_TRUE(parsed->parseBytes(document.data(), document.size())) << document;
    XMLNode* root = parsed->root;
    StoreSales::instance()->loadFromStoreXML(root);
    XMLNode* categoryNode = nullptr;
    for (XMLNode* child : *root->children) {
      if (child->name && child->name->toStdString() == "category") categoryNode = child;
    }
    StoreCategory* category =
        sales ? StoreCategory::createSpecial(root, nullptr) : StoreCategory::createWithXMLNode(root, categoryNode, nullptr);
    CategoryView* shown = StorePage::createView(category, view, nullptr, subtype, elements, customs);
    Layout layout;
    for (int32_t i = 0; i < shown->childrenCount(); ++i) {
      if (auto* scroller = dynamic_cast<CategoryScrollableContainer*>(shown->getChild(i))) layout.scroller = scroller;
    }
    EXPECT_NE(layout.scroller, nullptr);
    if (!layout.scroller) return layout;
    BaseElement* box = layout.scroller->container;
    layout.height = box->height;
    for (int32_t i = 0; i < box->childrenCount(); ++i) {
      if (auto* row = dynamic_cast<HBox*>(box->getChild(i))) layout.rows.push_back(row);
    }
    return layout;
  }

  QvArray<StoreElement>* elements = nullptr;
  QvArray<StoreCustom>* customs = nullptr;
};

std::string now(int64_t offset) { return std::to_string(static_cast<int64_t>(QvF::Clock::now()) + offset); }

// Four items of one section; "best" marks best values by position (0-based), "sale" puts a sale
// on the item at that position (-1 none).
std::string section(const std::vector<std::string>& actions, int32_t type, const std::vector<int>& best, int sale) {
  std::string text = "<store><category name='C' icon='2' type='" + std::to_string(type) + "'><subcategory name='S' icon='5' subtype='1'>";
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const bool isBest = std::find(best.begin(), best.end(), static_cast<int>(i)) != best.end();
    text += "<sku action='" + actions[i] + "' count='" + std::to_string(i + 1) + "' cost='" + std::to_string(100 * (i + 1)) +
            "' icon='25'" + (isBest ? " best_value='true'" : "") + "/>";
  }
  text += "</subcategory></category>";
  if (sale >= 0) {
    text += "<sales><sale uniqueId='501' action='" + actions[sale] + "' cost='50' count='9' percent='-50%' timestampStart='" + now(-60) +
            "' timestampFinish='" + now(3600) + "'/></sales>";
  }
  return text + "</store>";
}

// Four packs, the second a best value and the third on sale: rows (1, 2) and (3, 4); the first
// row moves down 20 and is 20 higher for the ribbon, and the page grows 20 for it and 20 for the
// badge. Four customizations with two best values make the ribbon's room once.
TEST_F(StorePageTest, TheRibbonAndTheBadgeTakeTheirRoomOnce) {
  const std::vector<std::string> packs = {"bombs1", "bombs2", "bombs3", "bombs4"};
  const Layout plain = page(section(packs, 2, {}, -1));
  const Layout marked = page(section(packs, 2, {1}, 2));
  ASSERT_EQ(plain.rows.size(), 2u);
  ASSERT_EQ(marked.rows.size(), 2u);
  EXPECT_EQ(marked.rows[0]->childrenCount(), 2);
  EXPECT_EQ(marked.rows[1]->childrenCount(), 2);
  EXPECT_FLOAT_EQ(marked.rows[0]->y, plain.rows[0]->y + 20);
  EXPECT_FLOAT_EQ(marked.rows[0]->height, plain.rows[0]->height + 20);
  EXPECT_FLOAT_EQ(marked.rows[1]->y, plain.rows[1]->y + 20);
  EXPECT_FLOAT_EQ(marked.rows[1]->height, plain.rows[1]->height);
  EXPECT_FLOAT_EQ(marked.height, plain.height + 40);

  const std::vector<std::string> hats = {"hat2", "hat3", "hat4", "hat5"};
  const Layout plainHats = page(section(hats, 4, {}, -1));
  const Layout twoBest = page(section(hats, 4, {0, 2}, -1));
  ASSERT_EQ(twoBest.rows.size(), 2u);
  EXPECT_FLOAT_EQ(twoBest.rows[0]->y, plainHats.rows[0]->y + 20);
  EXPECT_FLOAT_EQ(twoBest.rows[1]->y, plainHats.rows[1]->y + 20);
  EXPECT_FLOAT_EQ(twoBest.rows[1]->height, plainHats.rows[1]->height);
  EXPECT_FLOAT_EQ(twoBest.height, plainHats.height + 20);
}

// A requested subtype opens the page on its section's header; none opens it at the top.
TEST_F(StorePageTest, ARequestedSubtypeOpensOnItsSection) {
  const std::string document =
      "<store><category name='C' icon='60' type='4'>"
      "<subcategory name='Hats' icon='8' subtype='1'><sku action='hat2' cost='100' icon='9'/><sku action='hat3' cost='200' icon='10'/>"
      "<sku action='hat4' cost='300' icon='11'/></subcategory>"
      "<subcategory name='Skins' icon='13' subtype='2'><sku action='candyskin2' cost='400' icon='14'/></subcategory>"
      "</category></store>";
  const Layout top = page(document);
  EXPECT_FLOAT_EQ(top.scroller->startOffset, 0);
  const Layout skins = page(document, 2);
  ASSERT_EQ(customs->count(), 4);
  BaseElement* header = customs->objectAtIndex(3)->header;
  ASSERT_NE(header, nullptr);
  EXPECT_GT(header->y, 0);
  EXPECT_FLOAT_EQ(skins.scroller->startOffset, header->y);
}

// The bar's amounts follow the item counters at once: a purchase on the page shows in its button
// and only there.
TEST_F(StorePageTest, ThePowerupBarFollowsTheAmountsAtOnce) {
  BaseElement* bar = BaseElement::create();
  QvRef<BaseElement> keep(bar);
  StorePage::createPowerupsBar(bar, nullptr);
  const auto amount = [bar](int32_t id) -> std::string {
    for (int32_t i = 0; i < bar->childrenCount(); ++i) {
      auto* button = dynamic_cast<Button*>(bar->getChild(i));
      if (!button || button->buttonID != id) continue;
      auto* badge = dynamic_cast<AmountContainer*>(button->getChildWithName(U"amount"_qs));
      return badge && badge->amountText && badge->amountText->getString() ? badge->amountText->getString()->toStdString() : "(none)";
    }
    return "(no button)";
  };
  EXPECT_EQ(amount(StorePage::kBombsButton), "0");
  PurchaseHelper::increment(makeProductId(U"bombs"_qs), 3, true);
  EXPECT_EQ(amount(StorePage::kBombsButton), "3");
  EXPECT_EQ(amount(StorePage::kHintsButton), "0");
  PurchaseHelper::increment(makeProductId(U"hints"_qs), 2, true);
  EXPECT_EQ(amount(StorePage::kHintsButton), "2");
  EXPECT_EQ(amount(StorePage::kBombsButton), "3");
}

// The sales page pairs a pack's card with a customization's taller card in one row: the row is as
// tall as the taller card, and what follows starts below it.
TEST_F(StorePageTest, ARowIsAsTallAsItsTallestCard) {
  const std::string document =
      "<store><category name='C' icon='2' type='2'><subcategory name='S' icon='5' subtype='1'>"
      "<sku action='bombs2' count='3' cost='100' icon='25'/><sku action='hat3' cost='1200' icon='10'/></subcategory></category>"
      "<sales><sale uniqueId='601' action='bombs2' cost='50' count='5' percent='-50%' timestampStart='" + now(-60) +
      "' timestampFinish='" + now(3600) + "'/><sale uniqueId='602' action='hat3' cost='600' percent='-50%' timestampStart='" +
      now(-60) + "' timestampFinish='" + now(3600) + "'/></sales></store>";
  const Layout sales = page(document, 0, true);
  ASSERT_EQ(customs->count(), 1);
  ASSERT_EQ(sales.rows.size(), 1u);
  HBox* row = sales.rows[0];
  ASSERT_EQ(row->childrenCount(), 2);
  const float pack = row->getChild(0)->height, custom = row->getChild(1)->height;
  ASSERT_GT(custom, pack);
  EXPECT_FLOAT_EQ(row->height, custom);
  EXPECT_GE(sales.height, row->y + row->height + 50);
}

}  // namespace
