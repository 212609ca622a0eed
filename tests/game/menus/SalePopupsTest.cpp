// The map's sale popups on the generated bundle and its store configuration, on the engine clock:
// the sale windows they open, the flags they set, where their buttons lead, the hat bought inside
// and the bundle popup's exit after its purchase.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/menus/Processing.h"
#include "game/menus/popups/PopupWidgets.h"
#include "game/menus/popups/SalePopups.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/ResourceIds.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "game/store/StoreSales.h"
#include "game/store/RoyalBundle.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "game/store/StoreXMLParser.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Reachability.h"
#include "qvframework/core/AlertPresenter.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "tests/game/menus/EconomyPopupsFixture.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/support/EditedStoreConfig.h"

namespace {

using ::testing::ElementsAre;
using PopupTapping::Closer;

constexpr double kDay = 86400;
constexpr double kTenOClock = 1700000000 - 1700000000 % 86400 + 10 * 3600;

// Hears where a popup leads: "store CATEGORY SUB".
class Map : public SalePopupDelegate {
 public:
  void onSalePopupOpenStore(SalePopup*, StoreHelper::CategoryType category, StoreHelper::SubCategoryType sub) override {
    heard.push_back("store " + std::to_string(category) + " " + std::to_string(sub));
  }
  std::vector<std::string> heard;
};

QvString* product(const std::string& shortKey) { return makeProductId(QvString::createWithStdString(shortKey)); }

class SalePopupsTest : public EconomyPopupsTest {
 protected:
  void SetUp() override {
    EconomyPopupsTest::SetUp();
    resources->load({ELEMENT_STORE_F2P});
    QvF::Clock::setVirtual(kTenOClock);
    StoreSales::instance()->reset();
  }
  void TearDown() override {
    StoreSales::instance()->reset();
    EconomyPopupsTest::TearDown();
  }
  // Shown, past its flight in, with the closer listening.
  template <class P>
  P* shown(P* popup) {
    EconomyPopupsTest::shown(popup, &closer);
    frames(60);
    return popup;
  }
  // The sale as the store's configuration, read now, has it (with the windows kept).
  static StoreSales::Sale* sale(int32_t id) {
    QvRef<StoreXMLParser> parser(StoreXMLParser::create());
    return StoreSales::instance()->findSaleById(id);
  }

  Closer closer;
  Map map;
};

TEST_F(SalePopupsTest, TheFingerTraceSaleRunsADayFromEachTimeThePopupIsBuilt) {
  FingertraceSalePopup::create()->initWithDelegate(&map);
  ASSERT_NE(sale(FingertraceSalePopup::kSaleId), nullptr);
  EXPECT_EQ(sale(7)->timestampStart, static_cast<int64_t>(kTenOClock));
  EXPECT_EQ(sale(7)->timestampFinish, static_cast<int64_t>(kTenOClock + kDay));
  QvF::Clock::setVirtual(kTenOClock + kDay - 1);
  EXPECT_TRUE(sale(7)->isRunning());
  QvF::Clock::setVirtual(kTenOClock + kDay);
  EXPECT_FALSE(sale(7)->isRunning());

  const double noonNextDay = kTenOClock + kDay + 2 * 3600;
  QvF::Clock::setVirtual(noonNextDay);
  FingertraceSalePopup::create()->initWithDelegate(&map);
  EXPECT_EQ(sale(7)->timestampStart, static_cast<int64_t>(noonNextDay));
  EXPECT_EQ(sale(7)->timestampFinish, static_cast<int64_t>(noonNextDay + kDay));
  EXPECT_TRUE(sale(7)->isActive());
}

struct FlagCase {
  const char* popup;
  std::function<Popup*(SalePopupDelegate*)> make;
  QvString* flag;
  bool before, after;
  int32_t sale;  // the sale whose window opens; 0: none
};

TEST_F(SalePopupsTest, EachPopupSetsItsFlagAndOpensItsSaleThePowerUpClearsItsFlag) {
  QvString* bombsFlag = QvString::format(PREFS_TARGETSALE_POWERUP_POPUP, product("bombs"));
  const FlagCase cases[] = {
      {"fingertrace", [](SalePopupDelegate* d) { return FingertraceSalePopup::create()->initWithDelegate(d); },
       PREFS_TARGETSALE_FINGERTRACE_POPUP, false, true, 7},
      {"coins", [](SalePopupDelegate* d) { return CoinsSalePopup::create()->initWithDelegate(d); },
       PREFS_TARGETSALE_COINS_POPUP, false, true, 2},
      {"hat", [](SalePopupDelegate* d) { return HatSalePopup::create()->initWithDelegate(d); },
       PREFS_TARGETSALE_HAT_POPUP, false, true, 8},
      {"bombs", [](SalePopupDelegate* d) { return PowerupSalePopup::create()->initWithDelegate(d, 5); }, bombsFlag,
       true, false, 0},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.popup);
    prefs->setBool(c.before, c.flag, false);
    Popup* popup = c.make(&map);
    EXPECT_EQ(prefs->getBool(c.flag), c.after);
    if (c.sale != 0) {
      ASSERT_NE(sale(c.sale), nullptr);
      EXPECT_TRUE(sale(c.sale)->isActive());
    }
  }
}

struct ButtonCase {
  const char* popup;
  std::function<SalePopup*(SalePopupDelegate*)> make;
  std::vector<std::string> heard;  // the store the long button leads to
};

// Button 1 leads into the store (the power-ups by kind) and hides the popup; without a delegate
// it only closes.
TEST_F(SalePopupsTest, TheLongButtonLeadsToItsStorePageAndWithoutADelegateOnlyCloses) {
  auto powerup = [](int32_t kind) {
    return [kind](SalePopupDelegate* d) -> SalePopup* { return PowerupSalePopup::create()->initWithDelegate(d, kind); };
  };
  const ButtonCase cases[] = {
      {"fingertrace", [](SalePopupDelegate* d) { return FingertraceSalePopup::create()->initWithDelegate(d); }, {"store 1 0"}},
      {"coins", [](SalePopupDelegate* d) { return CoinsSalePopup::create()->initWithDelegate(d); }, {"store 0 0"}},
      {"hat", [](SalePopupDelegate* d) { return HatSalePopup::create()->initWithDelegate(d); }, {"store 1 0"}},
      {"balloons", powerup(2), {"store 2 1"}},
      {"hints", powerup(3), {"store 3 0"}},
      {"teleports", powerup(4), {"store 2 2"}},
      {"bombs", powerup(5), {"store 2 3"}},
  };
  for (const ButtonCase& c : cases) {
    for (const bool withDelegate : {true, false}) {
      SCOPED_TRACE(std::string(c.popup) + (withDelegate ? " with its map" : " alone"));
      map.heard.clear();
      closer = Closer();
      SalePopup* popup = shown(c.make(withDelegate ? &map : nullptr));
      QvRef<SalePopup> keep(popup);
      popup->onButtonPressed(SalePopup::kStoreButton);
      frames(60);
      EXPECT_EQ(map.heard, withDelegate ? c.heard : std::vector<std::string>{});
      EXPECT_EQ(closer.closed, 1);
      EXPECT_EQ(closer.closePressed, withDelegate ? 0 : 1);
      EXPECT_TRUE(popup->isMarkedForRemoval());
    }
  }
}

TEST_F(SalePopupsTest, APowerUpPopupOfAnotherKindLaysOutNothingAndLeadsNowhere) {
  PowerupSalePopup* popup = PowerupSalePopup::create()->initWithDelegate(&map, 6);
  QvRef<PowerupSalePopup> keep(popup);
  EXPECT_EQ(popup->roadName(), "PowerupSalePopup");
  EXPECT_EQ(popup->childrenCount(), 0);
  EXPECT_EQ(PowerupSalePopup::productOfKind(6), nullptr);
}

// The hat of sale 8 bought inside: the sale's price paid, the only hat worn; short of coins the
// popup leads to the coin packs.
TEST_F(SalePopupsTest, TheHatBoughtInsideIsTheOnlyHatWornAndShortOfCoinsLeadsToTheCoins) {
  PurchaseHelper::setState(product("hat2"), PurchaseHelper::kActive, false);
  PurchaseHelper::setState(product("hat5"), PurchaseHelper::kActive, false);
  setCoins(1000);
  HatSalePopup* popup = shown(HatSalePopup::create()->initWithDelegate(&map));
  QvRef<HatSalePopup> keep(popup);
  ASSERT_NE(popup->custom, nullptr);
  popup->onStoreCustomPressed(popup->custom, 0);
  EXPECT_EQ(QvCoinsHelper::getCoins(), 400);
  int32_t worn = 0;
  for (int32_t hat = 1; hat <= 7; ++hat) {
    worn += PurchaseHelper::getAmount(product("hat" + std::to_string(hat))) == PurchaseHelper::kActive;
  }
  EXPECT_EQ(worn, 1);
  EXPECT_EQ(PurchaseHelper::getAmount(product("hat3")), PurchaseHelper::kActive);
  EXPECT_EQ(PurchaseHelper::getAmount(product("hat2")), PurchaseHelper::kOwned);
  EXPECT_TRUE(map.heard.empty());

  PurchaseHelper::setState(product("hat3"), 0, false);
  StoreSales::instance()->reset();
  setCoins(100);
  HatSalePopup* short_ = shown(HatSalePopup::create()->initWithDelegate(&map));
  QvRef<HatSalePopup> keepShort(short_);
  short_->onStoreCustomPressed(short_->custom, 0);
  EXPECT_THAT(map.heard, ElementsAre("store 0 0"));
  EXPECT_EQ(QvCoinsHelper::getCoins(), 100);
  EXPECT_EQ(PurchaseHelper::getAmount(product("hat3")), 0);
}

// A press the embedded item reports with another value does nothing.
TEST_F(SalePopupsTest, TheEmbeddedItemActsOnlyOnItsPress) {
  setCoins(1000);
  HatSalePopup* popup = shown(HatSalePopup::create()->initWithDelegate(&map));
  QvRef<HatSalePopup> keep(popup);
  popup->onStoreCustomPressed(popup->custom, 1);
  frames(60);
  EXPECT_EQ(QvCoinsHelper::getCoins(), 1000);
  EXPECT_FALSE(popup->isMarkedForRemoval());
}

TEST_F(SalePopupsTest, TheBundlePopupHidesItselfALittleAfterItsPurchase) {
  SuperiorBundlePopup* popup = shown(SuperiorBundlePopup::create()->initWith());
  QvRef<SuperiorBundlePopup> keep(popup);
  EXPECT_EQ(popup->roadName(), "SuperiorBundlePopup");
  ASSERT_NE(popup->bundle, nullptr);
  popup->bundle->purchaseSucceeded(product("royalbundle"));
  frames(static_cast<int>(SuperiorBundlePopup::kHideDelay * 60) - 6);
  EXPECT_EQ(closer.closed, 0);
  EXPECT_FALSE(popup->inTransition);
  frames(90);
  EXPECT_EQ(closer.closed, 1);
  EXPECT_TRUE(popup->isMarkedForRemoval());
}

}  // namespace

namespace {

// The coins popup embeds the pack of sale 2 at its sale count, bought for the popup's source.
TEST_F(SalePopupsTest, TheCoinsPopupEmbedsThePackOfSaleTwoAtItsSaleCount) {
  CoinsSalePopup* popup = shown(CoinsSalePopup::create()->initWithDelegate(&map));
  QvRef<CoinsSalePopup> keep(popup);
  ASSERT_NE(popup->element, nullptr);
  EXPECT_TRUE(popup->element->getAction()->isEqualToString(U"coins2"_qs));
  EXPECT_EQ(popup->element->getCount(), 180);
  EXPECT_STREQ(popup->element->coinsSource, CoinsSalePopup::kCoinsSource);
}

// What the platform store answered reaches the popup after the catalogue granted it: the popup
// credits nothing itself (another pack's payment adds nothing here either), thanks and goes.
TEST_F(SalePopupsTest, TheCoinsPopupThanksForAnyPurchaseWithoutCreditingItAgain) {
  for (const char* bought : {"coins2", "coins3"}) {
    SCOPED_TRACE(bought);
    closer = Closer();
    trace.clear();
    sounds.played.clear();
    setCoins(50);
    CoinsSalePopup* popup = shown(CoinsSalePopup::create()->initWithDelegate(&map));
    QvRef<CoinsSalePopup> keep(popup);
    Krel2ProcessingSupervisor::instance().show();
    popup->purchaseSucceeded(product(bought));
    frames(60);
    EXPECT_EQ(QvCoinsHelper::getCoins(), 50);
    EXPECT_TRUE(traced("popup shown ThanksPopup"));
    EXPECT_THAT(sounds.played, ::testing::Contains(CoinsSalePopup::kPurchaseSound));
    EXPECT_EQ(closer.closed, 1);
    EXPECT_EQ(Krel2ProcessingSupervisor::instance().count(), 0);
    frames(240);  // the thanks ends
  }
}

// A purchase that cannot go through (no platform store here) is said, by the system's alert when
// the network is there, else by the game's message; the overlay goes and the popup stays.
TEST_F(SalePopupsTest, AFailedCoinsPurchaseIsSaidAndThePopupStaysOpen) {
  for (const bool online : {true, false}) {
    SCOPED_TRACE(online ? "online" : "offline");
    Platform::setNetworkStatus(online ? Platform::NetworkStatus::ReachableViaWiFi : Platform::NetworkStatus::NotReachable);
    trace.clear();
    const int32_t alerts = AlertPresenter::shownCount();
    CoinsSalePopup* popup = shown(CoinsSalePopup::create()->initWithDelegate(&map));
    QvRef<CoinsSalePopup> keep(popup);
    popup->onStoreElementPressed(popup->element, 0);
    frames(30);
    EXPECT_EQ(Krel2ProcessingSupervisor::instance().count(), 0);
    EXPECT_EQ(AlertPresenter::shownCount() > alerts, online);
    EXPECT_EQ(traced("popup shown Krel2Popup"), !online);
    EXPECT_FALSE(popup->isMarkedForRemoval());
    EXPECT_FALSE(popup->inTransition);
    AlertPresenter::hideAllAlerts();
    popup->purchaseCancelled(product("coins2"));
    EXPECT_EQ(Krel2ProcessingSupervisor::instance().count(), 0);
  }
  Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
}

// The bundle's store configuration with a text replaced, as the content server's copy in the caches.
void cacheStoreConfigWith(const std::string& from, const std::string& to) {
  const std::string edited = editedStoreConfig(KREL2_BUNDLE_DIR, from, to);
  ASSERT_NE(edited, "") << from;
  ASSERT_TRUE(Platform::writeFileAtomically(Platform::joinPath(Platform::cachesDirectory(), "store.xml"), edited));
}

// Whether element or one of its descendants passes test.
bool holds(BaseElement* element, const std::function<bool(BaseElement*)>& test) {
  if (!element) return false;
  if (test(element)) return true;
  for (int32_t i = 0; i < element->childrenCount(); ++i) {
    if (holds(element->getChild(i), test)) return true;
  }
  return false;
}

// The picture a popup without an item of its own shows.
bool holdsPlaceholder(BaseElement* popup) {
  return holds(popup, [](BaseElement* element) {
    auto* box = dynamic_cast<RectangleElement*>(element);
    const RGBAColor expected = StoreHelper::rgb(208, 231, 247);
    return box && box->width == SalePopup::kPlaceholderSide && box->height == SalePopup::kPlaceholderSide &&
           box->ownColor.r == expected.r && box->ownColor.g == expected.g && box->ownColor.b == expected.b &&
           box->ownColor.a == 1;
  });
}

// A popup made with an image id shows that image as its picture; -1 leaves it the placeholder.
TEST_F(SalePopupsTest, APictureGivenByImageIdIsThatImageAndNoneIsThePlaceholder) {
  constexpr int32_t kBombsQuad = 25;
  for (const int32_t imageId : {-1, makeImageId(PopupWidgets::kStore, kBombsQuad)}) {
    SCOPED_TRACE(imageId);
    FingertraceSalePopup* popup = FingertraceSalePopup::create();
    QvRef<FingertraceSalePopup> keep(popup);
    popup->initWithTextsAndImageId(&map, U"Title"_qs, U"Text"_qs, U"Go"_qs, imageId);
    EXPECT_EQ(holdsPlaceholder(popup), imageId == -1);
    EXPECT_EQ(holds(popup,
                    [](BaseElement* element) {
                      auto* image = dynamic_cast<Image*>(element);
                      return image && image->texture == textureOfResource(PopupWidgets::kStore) && image->quad == kBombsQuad;
                    }),
              imageId != -1);
  }
}

// A configuration without sale 2, and one whose sale 8 names an item it does not sell: the coins
// and hat popups show the placeholder, hold no item, and a buy press pays nothing and starts no
// purchase.
TEST_F(SalePopupsTest, WithoutItsSaleOrItsItemAPopupShowsThePlaceholderAndBuysNothing) {
  const struct {
    const char* name;
    std::string from, to;
    std::function<SalePopup*(SalePopupDelegate*)> make;
  } cases[] = {
      {"coins without sale 2", "<sale id=\"2\"", "<sale id=\"92\"",
       [](SalePopupDelegate* d) -> SalePopup* { return CoinsSalePopup::create()->initWithDelegate(d); }},
      {"hat of sale 8 not sold", "action=\"hat3\" cost=\"600\"", "action=\"hat9\" cost=\"600\"",
       [](SalePopupDelegate* d) -> SalePopup* { return HatSalePopup::create()->initWithDelegate(d); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StoreSales::instance()->reset();
    cacheStoreConfigWith(c.from, c.to);
    setCoins(5000);
    trace.clear();
    SalePopup* popup = shown(c.make(&map));
    QvRef<SalePopup> keep(popup);
    if (auto* coins = dynamic_cast<CoinsSalePopup*>(popup)) EXPECT_EQ(coins->element, nullptr);
    if (auto* hat = dynamic_cast<HatSalePopup*>(popup)) EXPECT_EQ(hat->custom, nullptr);
    EXPECT_TRUE(holdsPlaceholder(popup));
    popup->onButtonPressed(SalePopup::kBuyInsideButton);
    frames(30);
    EXPECT_EQ(QvCoinsHelper::getCoins(), 5000);
    EXPECT_EQ(Krel2ProcessingSupervisor::instance().count(), 0);
    EXPECT_TRUE(map.heard.empty());
    for (const std::string& line : trace) EXPECT_EQ(line.rfind("store payment", 0), std::string::npos) << line;
    frames(60);
  }
}

}  // namespace
