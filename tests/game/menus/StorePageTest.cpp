// A store category page's layout on the generated bundle: rows of two cards, the room the best
// value ribbon and the sale badge take, and the section a requested subtype opens on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/menus/store/StorePage.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/play/AmountContainer.h"
#include "game/store/AmazonShoppingProvider.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/RoyalBundle.h"
#include "game/resources/ResourceIds.h"
#include "game/store/StoreCategory.h"
#include "game/store/StoreElements.h"
#include "game/store/StoreSales.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/resources/CachesPath.h"
#include "platform/FileSystem.h"
#include "qvframework/visual/Image.h"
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

// The sales page while the royal bundle is on offer: its card comes first under a spacer of no
// height, and the first offer below it keeps 30 more room above itself than the offers after it.
// With the bundle bought the section opens on the usual spacer and no offer has more room.
TEST_F(StorePageTest, TheBundleCardStandsFirstAndTheFirstOfferBelowItKeepsItsRoom) {
  const auto offer = [](int id, const char* action) {
    return "<offer id='" + std::to_string(id) + "' uniqueId='" + std::to_string(id) + "' action='" + action +
           "' cost='30' count='5' percent='x' title='T' desc='D' timestampStart='" + now(-60) + "' timestampFinish='" +
           now(3600) + "'/>";
  };
  const std::string document =
      "<store><category name='C' icon='2' type='2'><subcategory name='S' icon='5' subtype='1'>"
      "<sku action='hints1' count='3' cost='40' icon='26'/><sku action='bombs2' count='3' cost='100' icon='25'/>"
      "<sku action='balloons1' count='3' cost='100' icon='27'/></subcategory></category>"
      "<sales><sale uniqueId='701' action='balloons1' cost='50' count='5' percent='-50%' timestampStart='" + now(-60) +
      "' timestampFinish='" + now(3600) + "'/></sales><special>" + offer(31, "hints1") + offer(32, "bombs2") +
      "</special></store>";
  // The gap from each child of the page's box to the next.
  const auto gaps = [](BaseElement* box) {
    std::vector<float> between;
    for (int32_t i = 1; i < box->childrenCount(); ++i) {
      const BaseElement* above = box->getChild(i - 1);
      between.push_back(box->getChild(i)->y - (above->y + above->height));
    }
    return between;
  };

  ASSERT_TRUE(RoyalBundleElement::isOnOffer());
  const Layout onOffer = page(document, 0, true);
  BaseElement* box = onOffer.scroller->container;
  ASSERT_EQ(elements->count(), 4) << "the bundle, two offers and the sale";
  ASSERT_NE(dynamic_cast<RoyalBundleElement*>(elements->objectAtIndex(0)), nullptr);
  ASSERT_NE(dynamic_cast<StoreSpecialOffer*>(elements->objectAtIndex(1)), nullptr);
  ASSERT_NE(dynamic_cast<StoreSpecialOffer*>(elements->objectAtIndex(2)), nullptr);
  // The spacer, the bundle's card, the two offers' rows, the sale's row, the bottom spacer.
  ASSERT_EQ(box->childrenCount(), 6);
  EXPECT_FLOAT_EQ(box->getChild(0)->y, 0);
  EXPECT_FLOAT_EQ(box->getChild(0)->height, 0);
  EXPECT_EQ(box->getChild(1), elements->objectAtIndex(0)->getVisual());
  EXPECT_EQ(box->getChild(2), elements->objectAtIndex(1)->getVisual()->parent);
  EXPECT_EQ(box->getChild(3), elements->objectAtIndex(2)->getVisual()->parent);
  const std::vector<float> offered = gaps(box);
  EXPECT_FLOAT_EQ(offered[1], offered[2] + 30) << "the first offer's room below the bundle";
  EXPECT_FLOAT_EQ(offered[0], offered[2]) << "no room above the bundle's card";

  prefs->setBool(true, U"royalbundle"_qs, false);
  ASSERT_FALSE(RoyalBundleElement::isOnOffer());
  StoreSales::instance()->reset();
  const Layout bought = page(document, 0, true);
  BaseElement* plain = bought.scroller->container;
  ASSERT_EQ(elements->count(), 3);
  EXPECT_NE(dynamic_cast<StoreSpecialOffer*>(elements->objectAtIndex(0)), nullptr);
  ASSERT_EQ(plain->childrenCount(), 5);
  EXPECT_FLOAT_EQ(plain->getChild(0)->height, 25);
  const std::vector<float> without = gaps(plain);
  EXPECT_FLOAT_EQ(without[1], without[2]) << "no offer has more room without the bundle";
  EXPECT_FLOAT_EQ(without[1], offered[2]);
}

// The merchandise page of a provider with two products: a card each, the first waiting for its
// picture with a spinner until the provider reports it, the second showing its picture at once.
// INFO opens the product with a tap and "SHOP_INFO_PRESSED"; BUY opens it and logs
// "SHOP_PURCHASE_PRESSED" without a sound of its own; an id no card gave does nothing.
TEST_F(StorePageTest, MerchandiseCardsWaitForTheirPictureAndTheirButtonsOpenTheProduct) {
  // Any PNG will do: one of the bundle's.
  const auto png = Platform::readFile(std::string(KREL2_BUNDLE_DIR) + "/store_f2p_640_960.png");
  ASSERT_TRUE(png.has_value());
  ASSERT_TRUE(Platform::writeFileAtomically(cachesPathForName(U"picture_b"_qs)->toStdString(), *png));
  amazon_shopping::ProductInfo waiting{"A1", "Plush hero", "https://example.invalid/a1", 999, "USD", "$9.99", false, "", "", 640, 960};
  amazon_shopping::ProductInfo pictured{"B2", "Mug", "https://example.invalid/b2", 500, "USD", "$5.00", false, "picture_b", "", 640, 960};
  AmazonShoppingProvider* provider = AmazonShoppingProvider::instance();
  provider->setProducts({waiting, pictured});

  XMLDocument* parsed = XMLDocument::create();
  const std::string document = "<store><category name='M' icon='65' type='6'/></store>";
  ASSERT_TRUE(parsed->parseBytes(document.data(), document.size()));
  StoreCategory* category = StoreCategory::createWithXMLNode(parsed->root, parsed->root->children->objectAtIndex(0), nullptr);
  std::vector<std::string> opened;
  CategoryView* shown = StorePage::createView(category, view, nullptr, 0, elements, customs, {},
                                              [&opened](const amazon_shopping::ProductInfo& product) { opened.push_back(product.asin); });
  EXPECT_EQ(prefs->getInt(PREFS_AMAZON_SHOPPING_SHOW_TOOLTIP), 2) << "the tooltip is not shown again";
  BaseElement* box = nullptr;
  MerchCards* merch = nullptr;
  for (int32_t i = 0; i < shown->childrenCount(); ++i) {
    if (auto* scroller = dynamic_cast<CategoryScrollableContainer*>(shown->getChild(i))) box = scroller->container;
    if (auto* cards = dynamic_cast<MerchCards*>(shown->getChild(i))) merch = cards;
  }
  ASSERT_NE(box, nullptr);
  ASSERT_NE(merch, nullptr);
  // Two cards and the bottom spacer, the first card below the page's 35.
  ASSERT_EQ(box->childrenCount(), 3);
  EXPECT_FLOAT_EQ(box->getChild(0)->y, 35);
  const auto frameOf = [](BaseElement* card) {
    BaseElement* holder = card->getChildWithName(U"_special_offers_img_1"_qs);
    return holder && holder->childrenCount() == 1 ? holder->getChild(0) : nullptr;
  };
  const auto pictureIn = [](BaseElement* frame) -> Image* {
    return frame && frame->childrenCount() == 1 ? dynamic_cast<Image*>(frame->getChild(0)) : nullptr;
  };
  BaseElement* first = frameOf(box->getChild(0));
  BaseElement* second = frameOf(box->getChild(1));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(pictureIn(first), nullptr) << "a spinner waits";
  EXPECT_EQ(first->childrenCount(), 2) << "the spinner and its listener";
  ASSERT_NE(pictureIn(second), nullptr);
  EXPECT_NEAR(pictureIn(second)->height * pictureIn(second)->scaleY, second->height, 0.5f) << "a tall picture fits the height";

  // Another product's picture, or this one's record without a picture, leaves the spinner.
  amazon_shopping::ProductInfo other = pictured;
  other.asin = "C3";
  amazon_shopping::Service* service = amazon_shopping::Service::instance();
  provider->onProductUpdated(service, other);
  provider->onProductUpdated(service, waiting);
  EXPECT_EQ(pictureIn(first), nullptr);
  waiting.imageLocalFile = "picture_b";
  provider->onProductUpdated(service, waiting);
  ASSERT_NE(pictureIn(first), nullptr) << "the picture replaces the spinner";

  const auto buttonOf = [](BaseElement* card, const char* holder) -> Button* {
    BaseElement* place = card->getChildWithName(QvString::createWithUtf8(holder, -1));
    return place && place->childrenCount() > 0 ? dynamic_cast<Button*>(place->getChild(0)) : nullptr;
  };
  Button* info = buttonOf(box->getChild(0), "_info_1");
  Button* buy = buttonOf(box->getChild(1), "_btn");
  ASSERT_NE(info, nullptr);
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ(info->name->toStdString(), "INFO");
  EXPECT_EQ(buy->name->toStdString(), "BUY");
  EXPECT_NE(info->buttonID, buy->buttonID);
  EXPECT_EQ(info->delegate, merch);
  EXPECT_EQ(buy->delegate, merch);

  trace.clear();
  sounds.played.clear();
  merch->onButtonPressed(info->buttonID);
  EXPECT_EQ(opened, std::vector<std::string>{"A1"});
  EXPECT_TRUE(traced("analytics SHOP_INFO_PRESSED"));
  ASSERT_EQ(sounds.played.size(), 1u);
  EXPECT_TRUE(sounds.played[0] == 356 || sounds.played[0] == 357);

  trace.clear();
  sounds.played.clear();
  merch->onButtonPressed(buy->buttonID);
  EXPECT_EQ(opened, (std::vector<std::string>{"A1", "B2"}));
  const auto logged = std::find_if(trace.begin(), trace.end(), [](const std::string& line) { return line.rfind("analytics SHOP_PURCHASE_PRESSED", 0) == 0; });
  ASSERT_NE(logged, trace.end());
  for (const char* parameter : {" screen=merchandise", " sale=0", " type=merchandise"}) EXPECT_NE(logged->find(parameter), std::string::npos) << *logged;
  EXPECT_TRUE(sounds.played.empty());

  merch->onButtonPressed(std::max(info->buttonID, buy->buttonID) + 100);
  EXPECT_EQ(opened.size(), 2u);
  provider->setProducts({});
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
