// The paid edition's store overlay on the paid bundle: the tab a link opens and the one it
// remembers, the tab switches through the layouts' hide, the tutorials' free gifts, the purchase
// results and the green layout's choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/menus/Processing.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/menus/popups/ThanksPopup.h"
#include "game/menus/store/InAppStore.h"
#include "game/menus/store/MerchLayout.h"
#include "game/menus/store/OverlayItems.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/GameStrings.h"
#include "game/store/AmazonShoppingProvider.h"
#include "game/store/GreenLayoutDataProvider.h"
#include "game/store/InAppHelper.h"
#include "game/store/PaidGrants.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/StoreHelper.h"
#include "platform/FileSystem.h"
#include "platform/Reachability.h"
#include "qvframework/resources/CachesPath.h"
#include "qvframework/core/AlertPresenter.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButton.h"
#include "qvframework/ui/ToggleButton.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/Image.h"
#include "tests/game/menus/EconomyPopupsFixture.h"
#include "tests/game/menus/StoreProductsSupport.h"

namespace {

class InAppStoreTest : public EconomyPopupsTest {
 protected:
  void SetUp() override {
    EconomyPopupsTest::SetUp();
    resources->load({IMAGE_INAPP_STORE, IMAGE_INAPP_STORE_TABS, IMAGE_HUD, ELEMENT_INAPP_STORE});
    receiveStoreProducts();
  }
  void TearDown() override {
    qvClear(store);
    AmazonShoppingProvider::resetInstance();
    InAppHelper::resetForTests();
    EconomyPopupsTest::TearDown();
  }
  InAppStore* open(InAppStore* made) {
    qvAssign(store, made);
    run(0.4f);
    return store;
  }
  void run(float seconds) {
    for (float t = 0; t < seconds; t += EconomyPopupFrames::kFrame) {
      store->update(EconomyPopupFrames::kFrame);
      QvAutoreleasePool::drainAndRelease();
    }
  }
  template <class T>
  T* childOf() const {
    for (int32_t i = 0; i < store->childrenCount(); ++i) {
      if (auto* found = dynamic_cast<T*>(store->getChild(i))) return found;
    }
    return nullptr;
  }
  static QvString* item(const char* key) { return makeProductId(QvString::createWithUtf8(key, -1)); }
  // The texts and the atlas quads drawn under an element.
  static void collect(BaseElement* element, std::vector<std::string>* texts, std::vector<int32_t>* quads) {
    if (auto* text = dynamic_cast<Text*>(element); text && text->getString()) texts->push_back(text->getString()->toStdString());
    if (auto* picture = dynamic_cast<Image*>(element); picture && imageResourceId(picture->getImageId()) == IMAGE_INAPP_STORE) {
      quads->push_back(imageQuadIndex(picture->getImageId()));
    }
    for (int32_t i = 0; i < element->childrenCount(); ++i) {
      if (BaseElement* child = element->getChild(i)) collect(child, texts, quads);
    }
  }

  InAppStore* store = nullptr;
};

struct Closer : InAppStoreClosedDelegate {
  void onInAppStoreClosed(InAppStore*) override { ++closed; }
  int32_t closed = 0;
};

// "lk:greenshop" shows the green layout; closing keeps that tab, so the next opening without
// arguments starts on it, on the customization row the preferences hold.
TEST_F(InAppStoreTest, TheGreenLinkOpensTheGreenTabAndALaterOpeningStartsThere) {
  open(InAppStore::createForLink("lk:greenshop"));
  EXPECT_EQ(store->tab, InAppStore::kGreenTab);
  EXPECT_TRUE(store->greenLayout->isEnabled());
  EXPECT_FALSE(store->blueLayout->isEnabled());
  EXPECT_EQ(store->greenLayout->row, 7);
  Closer closer;
  store->closedDelegate = &closer;
  EXPECT_TRUE(store->processButtonDown(QV_BASE_BUTTON_BACK));
  EXPECT_EQ(closer.closed, 0) << "told once the hide has run";
  run(0.5f);
  EXPECT_EQ(closer.closed, 1);
  EXPECT_TRUE(store->isMarkedForRemoval());
  EXPECT_EQ(prefs->getInt(PREFS_STORE_LAST_TAB), 1);

  prefs->setInt(5, PREFS_STORE_LAST_CUSTOMIZATION_PRODUCT, false);
  open(InAppStore::create()->init());
  EXPECT_EQ(store->tab, InAppStore::kGreenTab);
  EXPECT_TRUE(store->greenLayout->isEnabled());
  EXPECT_EQ(store->greenLayout->row, 5);
}

// A picker switches tabs only when its layout's hide has ended; the merchandise tab is not there.
TEST_F(InAppStoreTest, TabsSwitchThroughTheHideAnimations) {
  open(InAppStore::createForLink("lk:blueshop"));
  store->blueLayout->onButtonPressed(StoreLayout::kOtherLayoutButton);
  EXPECT_EQ(store->tab, InAppStore::kBlueTab) << "the blue layout is still hiding";
  run(0.3f);
  EXPECT_EQ(store->tab, InAppStore::kGreenTab);
  EXPECT_TRUE(store->greenLayout->isEnabled());
  EXPECT_FALSE(store->blueLayout->isEnabled());
  store->switchTab(InAppStore::kMerchTab);
  EXPECT_EQ(store->tab, InAppStore::kGreenTab);
  store->greenLayout->onButtonPressed(StoreLayout::kOtherLayoutButton);
  run(0.3f);
  EXPECT_EQ(store->tab, InAppStore::kBlueTab);
  EXPECT_TRUE(store->blueLayout->isEnabled());
}

// The tutorials' first pack is free: the amount grows without any platform purchase, the card
// says so, and the thanks come the next frame; in level play the gift is remembered.
TEST_F(InAppStoreTest, TheTutorialGiftsNeedNoPurchase) {
  struct Case {
    int32_t type, row;
    const char* amount;
    int32_t count;
    const char* passedKey;
  };
  for (const Case& c : {Case{InAppStore::kBalloonsTutorial, 1, "balloons", 10, "TUTORIAL_1CANDY_BALLOONS_SHOWN"},
                        Case{InAppStore::kHintsTutorial, 2, "hints", 3, "PREFS_HINTS_GIFT_PASSED"}}) {
    SCOPED_TRACE(c.amount);
    const int32_t before = PurchaseHelper::getAmount(item(c.amount));
    open(InAppStore::create()->initWith(InAppStore::kBlueTab, c.row, c.type));
    ASSERT_NE(store->hint, nullptr);
    const std::string free = gameString(197)->toStdString();
    bool freeShown = false;
    std::function<void(BaseElement*)> visit = [&](BaseElement* e) {
      if (auto* text = dynamic_cast<Text*>(e); text && text->getString() && text->getString()->toStdString() == free) {
        freeShown = true;
      }
      for (int32_t i = 0; i < e->childrenCount(); ++i) visit(e->getChild(i));
    };
    visit(store->blueLayout->items);
    EXPECT_TRUE(freeShown);
    store->onBlueLayoutEvent(3);
    EXPECT_EQ(PurchaseHelper::getAmount(item(c.amount)), before + c.count);
    EXPECT_EQ(store->processingOverlay, nullptr) << "no platform purchase";
    EXPECT_EQ(childOf<ThanksPopup>(), nullptr);
    run(EconomyPopupFrames::kFrame);
    EXPECT_NE(childOf<ThanksPopup>(), nullptr);
    EXPECT_FALSE(prefs->getBool(QvString::createWithUtf8(c.passedKey, -1))) << "not in level play";
  }
}

// A success rebuilds and thanks the next frame; a cancel and a failure thank nobody; offline the
// failure is said by string 105 on the overlay, online by the system's alert.
TEST_F(InAppStoreTest, PurchaseResultsAreShownOnTheOverlay) {
  open(InAppStore::createForLink("lk:blueshop"));
  store->purchaseSucceeded(item("pubundle2"));
  run(EconomyPopupFrames::kFrame);
  EXPECT_NE(childOf<ThanksPopup>(), nullptr);
  struct Case {
    bool online;
    bool alert, message;
  };
  for (const Case& c : {Case{true, true, false}, Case{false, false, true}}) {
    SCOPED_TRACE(c.online ? "online" : "offline");
    open(InAppStore::createForLink("lk:blueshop"));
    Platform::setNetworkStatus(c.online ? Platform::NetworkStatus::ReachableViaWiFi
                                        : Platform::NetworkStatus::NotReachable);
    const int32_t alerts = AlertPresenter::shownCount();
    store->onBlueLayoutEvent(3);  // the first bundle, through the platform store
    ASSERT_NE(store->processingOverlay, nullptr);
    EXPECT_EQ(childOf<Processing>(), store->processingOverlay);
    store->purchaseCancelled(item("pubundle1"));
    EXPECT_EQ(store->processingOverlay, nullptr);
    store->purchaseFailed(item("bm1"), U"declined"_qs);
    run(0.2f);
    EXPECT_EQ(childOf<ThanksPopup>(), nullptr);
    EXPECT_EQ(AlertPresenter::shownCount() > alerts, c.alert);
    EXPECT_EQ(childOf<Krel2Popup>() != nullptr, c.message);
    if (Krel2Popup* message = childOf<Krel2Popup>()) {
      std::vector<std::string> texts;
      std::vector<int32_t> quads;
      collect(message, &texts, &quads);
      // The message's lines, spaces aside, make string 105.
      const auto squeezed = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text;
      };
      std::string shown;
      for (const std::string& line : texts) shown += squeezed(line);
      EXPECT_NE(shown.find(squeezed(gameString(105)->toStdString())), std::string::npos) << shown;
    }
    AlertPresenter::hideAllAlerts();
  }
  Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
}

// The blue tab of the shown row does nothing; another row comes after the hero's hide.
TEST_F(InAppStoreTest, BlueRowTabsChangeTheRowAfterTheHeroHides) {
  open(InAppStore::createForLink("lk:blueshop"));
  BlueLayout* blue = store->blueLayout;
  BaseElement* items = blue->items;
  blue->onButtonPressed(3 + 3);
  run(0.5f);
  EXPECT_EQ(blue->row, 3);
  EXPECT_EQ(blue->items, items) << "the shown row is not rebuilt";
  blue->onButtonPressed(3 + 1);
  EXPECT_EQ(blue->items, items);
  run(0.5f);
  EXPECT_EQ(blue->row, 1);
  EXPECT_NE(blue->items, items);
}

// An item not owned only moves the choice (the preview then offers it); an owned set is dressed
// whole and reported as a set dressed.
TEST_F(InAppStoreTest, GreenItemsAreChosenOrDressed) {
  for (const char* key : {"hat1", "candyskin1", "fingertrace1", "hat3", "candyskin3", "fingertrace3"}) {
    PurchaseHelper::setState(item(key), key[std::string(key).size() - 1] == '1' ? 2 : 1, false);
  }
  struct Recorder : GreenLayoutDelegate {
    void onGreenLayoutEvent(int32_t event) override { events.push_back(event); }
    std::vector<int32_t> events;
  } recorder;
  open(InAppStore::createForLink("lk:greenshop"));
  GreenLayout* green = store->greenLayout;
  green->delegate = &recorder;
  EXPECT_EQ(green->column, 7) << "set 4 while it is not owned";
  green->onButtonPressed(26 + 1);  // set 2: not owned
  run(0.3f);
  EXPECT_EQ(green->column, 5);
  EXPECT_EQ(green->model->getState(7, 5), PurchaseHelper::kNotOwned);
  EXPECT_NE(StoreHelper::namedChild(green->previewPanel, "price"), nullptr);
  green->onButtonPressed(26 + 2);  // set 3: owned
  run(0.3f);
  EXPECT_EQ(recorder.events, std::vector<int32_t>({6, 6}));
  EXPECT_EQ(green->model->getState(7, 6), PurchaseHelper::kActive);
  for (int32_t row : {4, 5, 6}) {
    EXPECT_EQ(green->model->getState(row, 6), PurchaseHelper::kActive) << row;
    EXPECT_EQ(green->model->getState(row, 4), PurchaseHelper::kOwned) << row;
  }
  EXPECT_EQ(StoreHelper::namedChild(green->previewPanel, "price"), nullptr);
}

// A pack card shows the platform store's price and count, and the rotating shine in their place
// while the store has sent no product data.
TEST_F(InAppStoreTest, APackCardShowsItsPriceOrTheShineWithoutProductData) {
  for (const bool loaded : {true, false}) {
    SCOPED_TRACE(loaded ? "loaded" : "no product data");
    std::vector<std::string> texts;
    std::vector<int32_t> quads;
    collect(OverlayItems::createBluePackItem(item("bm3"), 29, 12, 9, nullptr, loaded, OverlayItems::kNoGift), &texts,
            &quads);
    const bool shine = std::count(quads.begin(), quads.end(), 116) == 1;
    EXPECT_EQ(shine, !loaded);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "$9.99"), loaded ? 1 : 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "150"), loaded ? 1 : 0);
  }
}

// The red set is the grid's sixth item: chosen, it offers the red bundle; once the bundle is
// granted the set shows owned, and dressing it wears the red hat, candy skin and finger trace.
TEST_F(InAppStoreTest, TheRedSetIsOfferedBoughtAndDressedFromItsColumn) {
  for (const char* key : {"hat1", "candyskin1", "fingertrace1"}) PurchaseHelper::setState(item(key), 2, false);
  open(InAppStore::createForLink("lk:greenshop"));
  GreenLayout* green = store->greenLayout;
  green->onButtonPressed(26 + 5);
  run(0.3f);
  EXPECT_EQ(green->column, 9);
  ASSERT_NE(StoreHelper::namedChild(green->previewPanel, "price"), nullptr);
  std::vector<std::string> texts;
  std::vector<int32_t> quads;
  collect(green->previewPanel, &texts, &quads);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "$9.99"), 1) << "the red bundle's price";
  store->onGreenLayoutEvent(GreenLayout::kBuyButton);
  EXPECT_NE(store->processingOverlay, nullptr);

  ASSERT_TRUE(PaidGrants::grant("itemsetred", 1, false));
  store->purchaseSucceeded(item("itemsetred"));
  for (const char* key : {"hatred", "candyskinred", "fingertracered", "itemsetred1"}) {
    EXPECT_EQ(PurchaseHelper::getAmount(item(key)), PurchaseHelper::kActive) << key;
  }
  for (const char* key : {"hat1", "candyskin1", "fingertrace1"}) {
    EXPECT_EQ(PurchaseHelper::getAmount(item(key)), PurchaseHelper::kOwned) << key;
  }
  EXPECT_EQ(PurchaseHelper::getAmount(item("hat6")), PurchaseHelper::kNotOwned) << "not the red column's hat";
  EXPECT_EQ(green->model->getState(7, 9), PurchaseHelper::kActive);
  EXPECT_EQ(StoreHelper::namedChild(green->previewPanel, "price"), nullptr);
}

// ---- The merchandise page ------------------------------------------------------------------------

const amazon_shopping::ProductInfo kPlush{"A1", "Plush hero", "https://example.invalid/a1", 999, "USD", "$9.99",
                                          false, "", "", 640, 960};
const amazon_shopping::ProductInfo kMug{"B2", "Mug", "https://example.invalid/b2", 500, "USD", "$5.00",
                                        false, "", "", 640, 960};

struct MerchRecorder : MerchLayoutDelegate {
  void onMerchLayoutEvent(int32_t event) override { events.push_back(event); }
  void onMerchProductPressed(MerchElement* card) override { pressed.push_back(card->getProduct().asin); }
  std::vector<int32_t> events;
  std::vector<std::string> pressed;
};

// The list is a spacer, a card per product in the provider's order, and the spacer again.
TEST_F(InAppStoreTest, TheMerchandiseListHoldsACardPerProductBetweenTwoSpacers) {
  for (const auto& products : {std::vector<amazon_shopping::ProductInfo>{},
                               std::vector<amazon_shopping::ProductInfo>{kPlush, kMug}}) {
    SCOPED_TRACE(products.size());
    AmazonShoppingProvider::instance()->setProducts(products);
    QvRef<MerchLayout> page(MerchLayout::create()->init());
    ASSERT_EQ(page->list->childrenCount(), static_cast<int32_t>(products.size()) + 2);
    for (int32_t i : {0, page->list->childrenCount() - 1}) {
      EXPECT_EQ(dynamic_cast<MerchElement*>(page->list->getChild(i)), nullptr) << "a spacer";
    }
    for (int32_t i = 0; i < static_cast<int32_t>(products.size()); ++i) {
      auto* card = dynamic_cast<MerchElement*>(page->list->getChild(i + 1));
      ASSERT_NE(card, nullptr);
      EXPECT_EQ(card->getIndex(), i);
      EXPECT_EQ(card->getProduct().asin, products[i].asin);
    }
  }
}

// A card waits with the shine; another product's picture leaves it so; its own first picture
// replaces the shine, and a second notification for it is ignored.
TEST_F(InAppStoreTest, AMerchandiseCardTakesOnlyItsOwnFirstPicture) {
  const auto png = Platform::readFile(std::string(KREL2_BUNDLE_DIR) + "/store_f2p_640_960.png");
  ASSERT_TRUE(png.has_value());
  for (const char* name : {"picture_a", "picture_b"}) {
    ASSERT_TRUE(Platform::writeFileAtomically(cachesPathForName(QvString::createWithUtf8(name, -1))->toStdString(), *png));
  }
  AmazonShoppingProvider* provider = AmazonShoppingProvider::instance();
  provider->setProducts({kPlush, kMug});
  QvRef<MerchElement> card(MerchElement::create()->initWithProduct(kPlush, 0));
  const auto shows = [&card] {
    std::vector<std::string> texts;
    std::vector<int32_t> quads;
    for (int32_t i = 0; i < card->pictureHolder->childrenCount(); ++i) collect(card->pictureHolder->getChild(i), &texts, &quads);
    return quads;
  };
  EXPECT_EQ(shows(), std::vector<int32_t>{116}) << "the shine";
  amazon_shopping::ProductInfo other = kMug;
  other.imageLocalFile = "picture_b";
  provider->onProductUpdated(amazon_shopping::Service::instance(), other);
  EXPECT_EQ(card->getProduct().imageLocalFile, "");
  EXPECT_EQ(shows(), std::vector<int32_t>{116});
  amazon_shopping::ProductInfo own = kPlush;
  own.imageLocalFile = "picture_a";
  provider->onProductUpdated(amazon_shopping::Service::instance(), own);
  EXPECT_EQ(card->getProduct().imageLocalFile, "picture_a");
  EXPECT_TRUE(shows().empty()) << "the picture, not the shine";
  ASSERT_EQ(card->pictureHolder->childrenCount(), 1);
  BaseElement* picture = card->pictureHolder->getChild(0);
  own.imageLocalFile = "picture_b";
  provider->onProductUpdated(amazon_shopping::Service::instance(), own);
  EXPECT_EQ(card->getProduct().imageLocalFile, "picture_a");
  EXPECT_EQ(card->pictureHolder->getChild(0), picture);
}

// A tab reports once the page's 0.1 s hide has run, the close button at once; a card's press goes
// to the store.
TEST_F(InAppStoreTest, MerchandiseTabsReportAfterTheHideAndCloseAtOnce) {
  AmazonShoppingProvider::instance()->setProducts({kPlush});
  MerchRecorder recorder;
  QvRef<MerchLayout> page(MerchLayout::create()->init());
  page->setDelegate(&recorder);
  page->show();
  const auto advance = [&page](float seconds) {
    for (float t = 0; t < seconds; t += EconomyPopupFrames::kFrame) page->update(EconomyPopupFrames::kFrame);
  };
  advance(0.2f);
  page->onButtonPressed(MerchLayout::kGreenTabButton);
  advance(0.08f);
  EXPECT_TRUE(recorder.events.empty()) << "still hiding";
  advance(0.05f);
  EXPECT_EQ(recorder.events, std::vector<int32_t>{1});
  EXPECT_FALSE(page->isEnabled());
  page->onButtonPressed(MerchLayout::kCloseButton);
  EXPECT_EQ(recorder.events, std::vector<int32_t>({1, 0}));
  auto* card = dynamic_cast<MerchElement*>(page->list->getChild(1));
  ASSERT_NE(card, nullptr);
  card->onButtonPressed(-1);
  EXPECT_EQ(recorder.pressed, std::vector<std::string>{"A1"});
}

// Without offers there is no page to switch to; with them the blue layout's picker leads there and
// the page's tabs lead back; during a tutorial the page stays shut.
TEST_F(InAppStoreTest, TheMerchandiseTabOpensOnlyWithOffersAndNeverDuringATutorial) {
  open(InAppStore::createForLink("lk:blueshop"));
  EXPECT_EQ(store->merchLayout, nullptr);
  store->switchTab(InAppStore::kMerchTab);
  EXPECT_EQ(store->tab, InAppStore::kBlueTab);

  AmazonShoppingProvider::instance()->setProducts({kPlush, kMug});
  open(InAppStore::createForLink("lk:blueshop"));
  ASSERT_NE(store->merchLayout, nullptr);
  EXPECT_FALSE(store->merchLayout->isEnabled());
  ASSERT_NE(store->blueLayout->merchTabButton, nullptr);
  store->blueLayout->onButtonPressed(StoreLayout::kMerchButton);
  run(0.3f);
  EXPECT_EQ(store->tab, InAppStore::kMerchTab);
  EXPECT_TRUE(store->merchLayout->isEnabled());
  EXPECT_FALSE(store->blueLayout->isEnabled());
  store->merchLayout->onButtonPressed(MerchLayout::kGreenTabButton);
  run(0.3f);
  EXPECT_EQ(store->tab, InAppStore::kGreenTab);
  EXPECT_TRUE(store->greenLayout->isEnabled());
  EXPECT_FALSE(store->merchLayout->isEnabled());

  open(InAppStore::create()->initWith(InAppStore::kBlueTab, 1, InAppStore::kBalloonsTutorial));
  store->switchTab(InAppStore::kMerchTab);
  EXPECT_EQ(store->tab, InAppStore::kBlueTab);
}

}  // namespace
