// The offer cards of the royal bundle and the special offers on the generated bundle: the price's
// scale, the picture or its stand-in, the bundle's self-purchase results, and the bundle bought
// from the out-of-energy popup through the platform store while the popup goes away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/menus/Processing.h"
#include "game/menus/popups/EconomyPopups.h"
#include "game/menus/popups/OutOfEnergyPopup.h"
#include "game/resources/ResourceIds.h"
#include "game/store/EconomyPopupMaker.h"
#include "game/store/InAppHelper.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/RoyalBundle.h"
#include "game/store/RoyalBundleVisualElement.h"
#include "game/store/StoreSales.h"
#include "platform/Alerts.h"
#include "platform/FileSystem.h"
#include "platform/PaymentQueue.h"
#include "platform/Reachability.h"
#include "qvframework/core/AlertPresenter.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "tests/game/menus/EconomyPopupsFixture.h"
#include "tests/game/menus/PopupTapping.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

QvString* product(const std::string& shortKey) { return makeProductId(QvString::createWithStdString(shortKey)); }

// An offer with a given price and, optionally, a picture file: what the card is built from.
class Offer : public RoyalBundleBase {
 public:
  static Offer* create(int32_t price, QvString* picture = nullptr) {
    auto* offer = qvAutorelease(new Offer());
    offer->init();
    offer->cost = price;
    offer->count = 1;
    offer->icon = 2;
    qvAssign(offer->action, U"hints1"_qs);
    qvAssign(offer->picture, picture);
    return offer;
  }
  void dealloc() override {
    qvClear(picture);
    RoyalBundleBase::dealloc();
  }
  QvString* getTitle() override { return U"Offer"_qs; }
  QvString* getDescription() override { return U"Something nice"_qs; }
  QvString* getPicturePath() override { return picture; }
  BaseElement* createIconElement() override { return StoreHelper::createIcon(icon); }
  void notifyDelegate() override { ++presses; }

  QvString* picture = nullptr;
  int presses = 0;

 protected:
  BaseElement* createVisual() override { return RoyalBundleVisualElement::create()->initWithElement(this, false); }
};

class OfferCardsTest : public EconomyPopupsTest {
 protected:
  void SetUp() override {
    EconomyPopupsTest::SetUp();
    resources->load({ELEMENT_STORE_F2P});
    EconomyPopupMaker::install(&EconomyPopups::instance());
    InAppHelper::resetForTests();
    InAppHelper::instance()->initPurchases();
    deliver();
  }
  void TearDown() override {
    deliver();
    InAppHelper::resetForTests();
    EconomyPopupMaker::install(nullptr);
    Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
    EconomyPopupsTest::TearDown();
  }
  // What the platform store posted to the main loop, until nothing is left.
  static void deliver() {
    while (QvF::MainThread::runPending() > 0) {
    }
  }
  static BaseElement* named(BaseElement* card, const char* name) {
    return card->getChildWithName(QvString::createWithUtf8(name, -1));
  }
  int processingLines(const char* what) const {
    return static_cast<int>(std::count(trace.begin(), trace.end(), std::string("processing ") + what));
  }
};

// A price that needs no fitting is drawn at 0.675; a long platform price, fitted to the card's
// price room at about 0.7, a fitting step smaller than it was fitted (0.625 at 0.7).
TEST_F(OfferCardsTest, ThePriceIsDrawnAFittingStepSmaller) {
  const float room = getQuadSize(makeImageId(IMAGE_STORE_F2P, RoyalBundleVisualElement::kPriceWidthQuad)).x;
  const auto widthOf = [](const std::string& text) { return Text::createWithFont(110, QvString::createWithStdString(text))->width; };
  std::string longPrice = "$";
  while (widthOf(longPrice + "9") <= room / 0.7f) longPrice += "9";
  const float fittedLong = room / widthOf(longPrice);
  ASSERT_GT(fittedLong, 0.6f);
  ASSERT_LT(fittedLong, 0.75f);
  struct Case {
    const char* name;
    int32_t cost;
    std::string platformPrice;  // the product record's text for cost -1
    float drawn;
  } cases[] = {
      {"coins", 150, "", 0.675f},
      {"a short platform price", -1, "$1.99", 0.675f},
      {"a long platform price", -1, longPrice, fittedLong - 0.075f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Offer* offer = Offer::create(c.cost);
    if (c.cost == -1) {
      qvAssign(offer->action, U"royalbundle"_qs);
      ProductData* record = InAppHelper::instance()->getProductData(product("royalbundle"));
      ASSERT_NE(record, nullptr);
      record->setText(record->priceText, QvString::createWithStdString(c.platformPrice));
    }
    BaseElement* price = named(offer->getVisual(), "cost");
    ASSERT_NE(price, nullptr);
    EXPECT_NEAR(price->scaleX, c.drawn, 0.005f);
  }
}

// With a picture path the card shows the picture when the file is one, else quad 16; the reward
// icon goes beside it. Without a path it has neither place.
TEST_F(OfferCardsTest, TheOffersPictureOrItsStandInAndTheRewardIcon) {
  const std::string picturePath = dataDir.file("offer_640x960.png");
  const std::string brokenPath = dataDir.file("broken_640x960.png");
  // Any PNG will do: one of the bundle's.
  ASSERT_TRUE(Platform::writeFileAtomically(brokenPath, "not a picture"));
  const std::string anyPng = std::string(KREL2_BUNDLE_DIR) + "/store_f2p_640_960.png";
  const auto bytes = Platform::readFile(anyPng);
  ASSERT_TRUE(bytes.has_value()) << anyPng;
  ASSERT_TRUE(Platform::writeFileAtomically(picturePath, *bytes));
  struct Case {
    const char* name;
    const std::string* path;
    bool standIn;
  } cases[] = {{"a picture", &picturePath, false}, {"a broken file", &brokenPath, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Offer* offer = Offer::create(100, QvString::createWithStdString(*c.path));
    BaseElement* card = offer->getVisual();
    BaseElement* holder = named(card, "_special_offers_img");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->childrenCount(), 1);
    auto* picture = dynamic_cast<Image*>(holder->getChild(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->quad == RoyalBundleVisualElement::kPictureFallbackQuad, c.standIn);
    if (!c.standIn) {
      EXPECT_NEAR(picture->width * picture->scaleX, holder->width, 0.5f);
    }
    BaseElement* icon = named(card, "_marker_reward_icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->childrenCount(), 1);
  }
  EXPECT_EQ(named(Offer::create(100)->getVisual(), "_special_offers_img"), nullptr);
}

TEST_F(OfferCardsTest, APressTapsAndTellsTheOffer) {
  Offer* offer = Offer::create(100);
  auto* card = dynamic_cast<RoyalBundleVisualElement*>(offer->getVisual());
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->isBundleVisual());
  card->onButtonPressed(0);
  EXPECT_EQ(offer->presses, 1);
  ASSERT_EQ(sounds.played.size(), 1u);
  EXPECT_TRUE(sounds.played[0] == 356 || sounds.played[0] == 357) << sounds.played[0];
}

// Each result of a purchase the bundle's card started hides the overlay once; only the bundle's
// own success thanks, plays the purchase sound and runs onBought; a failure is said. (The bundle
// bought comes last: bought, it is owned.)
TEST_F(OfferCardsTest, EachResultHidesTheOverlayOnceAndOnlyTheBundleThanks) {
  using Outcome = Platform::Store::PaymentOutcome;
  struct Case {
    const char* name;
    Outcome outcome;
    bool anotherProductFirst;  // a success of another product reaches the card before its own result
    bool online;
    bool thanks;
    bool message;  // the game's own message (offline)
    bool alert;    // the system's alert (online)
  } cases[] = {
      {"another product", Outcome::Cancelled, true, true, false, false, false},
      {"cancelled", Outcome::Cancelled, false, true, false, false, false},
      {"failed online", Outcome::Failed, false, true, false, false, true},
      {"failed offline", Outcome::Failed, false, false, false, true, false},
      {"the bundle bought", Outcome::Purchased, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    sounds.played.clear();
    Platform::setNetworkStatus(c.online ? Platform::NetworkStatus::ReachableViaWiFi : Platform::NetworkStatus::NotReachable);
    Platform::Store::setNextPaymentOutcome(c.outcome, 0, "declined");
    std::vector<std::string> alerts;
    Platform::setAlertBox([&alerts](const Platform::Alert& alert) -> std::optional<int32_t> {
      alerts.push_back(alert.title + ": " + alert.message);
      return 0;
    });
    RoyalBundleElement* bundle = RoyalBundleElement::create()->initWithFlag(true);
    QvRef<RoyalBundleElement> keep(bundle);
    int bought = 0;
    bundle->onBought = [&bought] { ++bought; };
    bundle->notifyDelegate();
    bundle->notifyDelegate();  // pressed again while the purchase runs: nothing more
    EXPECT_TRUE(bundle->waiting());
    EXPECT_EQ(Krel2ProcessingSupervisor::instance().count(), 1);
    if (c.anotherProductFirst) {
      bundle->purchaseSucceeded(product("coins2"));
      EXPECT_FALSE(bundle->waiting());
    }
    deliver();
    EXPECT_FALSE(bundle->waiting());
    EXPECT_EQ(Krel2ProcessingSupervisor::instance().count(), 0);
    EXPECT_EQ(processingLines("hidden"), 1);
    EXPECT_EQ(traced("popup shown ThanksPopup"), c.thanks);
    EXPECT_EQ(bought, c.thanks ? 1 : 0);
    EXPECT_EQ(std::count(sounds.played.begin(), sounds.played.end(), 365) > 0, c.thanks);
    EXPECT_EQ(traced("popup shown Krel2Popup"), c.message);
    EXPECT_EQ(alerts, c.alert ? std::vector<std::string>{"Error: declined"} : std::vector<std::string>{});
    Platform::setAlertBox(nullptr);
    EXPECT_EQ(RoyalBundleElement::isBought(), c.thanks);
    AlertPresenter::hideAllAlerts();
    bundle->onBought = nullptr;
    frames(300);
  }
}

// The out-of-energy popup of the free edition shows the bundle's card, which buys the bundle
// itself. Bought while the energy fills by time, the popup goes before the platform store answers:
// the bundle is granted once, the overlay goes, and nothing reaches the released popup or card.
TEST_F(OfferCardsTest, TheBundleBoughtFromTheEnergyPopupOutlivesThePopup) {
  emptyEnergy();
  PopupTapping::Closer closer;
  OutOfEnergyPopup* popup = OutOfEnergyPopup::create()->init();
  ASSERT_NE(popup->royalBundle, nullptr);
  shown(popup, &closer);
  frames(60);
  auto* card = dynamic_cast<RoyalBundleVisualElement*>(popup->royalBundle->getVisual());
  ASSERT_NE(card, nullptr);
  EXPECT_FLOAT_EQ(card->scaleX, RoyalBundleVisualElement::kLargeScale);
  card->onButtonPressed(0);
  EXPECT_EQ(Krel2ProcessingSupervisor::instance().count(), 1);

  EnergyHelper::refillFull();  // by time, before the store answers
  frames(120);
  EXPECT_EQ(closer.closed, 1);
  // The popup and its card are released here; the purchase still runs.
  popup = nullptr;
  card = nullptr;
  QvAutoreleasePool::drainAndRelease();

  deliver();
  frames(10);
  EXPECT_TRUE(RoyalBundleElement::isBought());
  EXPECT_EQ(PurchaseHelper::getAmount(product("hints")), 5);
  EXPECT_EQ(PurchaseHelper::getAmount(product("bombs")), 10);
  EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& line) { return line.rfind("purchase granted royalbundle", 0) == 0; }), 1);
  EXPECT_THAT(trace, Contains("popup shown ThanksPopup"));
  EXPECT_EQ(Krel2ProcessingSupervisor::instance().count(), 0);
  EXPECT_EQ(processingLines("hidden"), 1);
  frames(300);
}

// The paid edition offers no bundle, nor does the free one once it was bought.
TEST_F(OfferCardsTest, NoBundleCardOnceTheBundleIsBought) {
  ASSERT_TRUE(RoyalBundleElement::grant(true));
  EnergyHelper::reset(true);
  OutOfEnergyPopup* popup = OutOfEnergyPopup::create()->init();
  EXPECT_EQ(popup->royalBundle, nullptr);
}

}  // namespace
