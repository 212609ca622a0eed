// The economy's popups drawn on the bundle's art at a fixed frame (seeded), each compared with
// its golden; each then goes the way a player leaves it.
// Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/menus/popups/GiftPopups.h"
#include "game/menus/popups/OutOfEnergyPopup.h"
#include "game/menus/popups/SalePopups.h"
#include "game/menus/popups/StorePopups.h"
#include "game/menus/popups/ThanksPopup.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/Rewards.h"
#include "game/resources/ResourceIds.h"
#include "game/store/EnergyHelper.h"
#include "game/store/InAppHelper.h"
#include "game/store/StoreSales.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/Button.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/support/GoldenImage.h"

namespace {

using namespace PopupTapping;

class EconomyPopupsGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_POPUP, IMAGE_BUTTON_ROUND, IMAGE_BUTTON_LONG,
                IMAGE_MAP_COMMON, IMAGE_MAP_ASSETS, IMAGE_STORE_F2P, IMAGE_THANKS, IMAGE_CHESTS_UNLOCK,
                IMAGE_POWER_UP, ELEMENT_BUTTON_ROUND, ELEMENT_BUTTON_LONG, ELEMENT_POPUP, ELEMENT_THANKS,
                ELEMENT_CHESTS_UNLOCK, ELEMENT_ENERGY, ELEMENT_POWER_UP, ELEMENT_STORE_ANIMATIONS_F2P,
                IMAGE_STORE_F2P_RIBBONS, ELEMENT_STORE_F2P});
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    QvF::Clock::setVirtual(1.7e9);
    EnergyHelper::reset(true);
    QvF::Random::seed(5);
    // The offer cards show the platform store's prices.
    InAppHelper::resetForTests();
    InAppHelper::instance()->initPurchases();
    while (QvF::MainThread::runPending() > 0) {
    }
  }
  void TearDown() override {
    InAppHelper::resetForTests();
    StoreSales::instance()->reset();
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    BundleGLTest::TearDown();
  }
  // The popup on a screen, shown and run for the frames, drawn and compared.
  BaseElement* shownAndDrawn(Popup* popup, int frames, const std::string& golden) {
    BaseElement* screen = centredOnScreen(popup, frames);
    gl.beginFrame();
    screen->draw();
    EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "economy_" + golden + ".png"));
    return screen;
  }

  Preferences* prefs = nullptr;
};

struct TappedCase {
  const char* golden;
  std::function<Popup*()> make;
  int frames;       // shown this long when drawn
  int32_t button;   // the button that leaves it
};

// A tap on the button: the gift box opens, then the popup goes; the others close at once.
TEST_F(EconomyPopupsGLTest, EachPopupDrawsItselfAndItsButtonLeavesIt) {
  KREL2_REQUIRE_GL(gl);
  const TappedCase cases[] = {
      {"chest_gift", [] { return ChestGiftPopup::create()->initWithReward(Rewards::kGold, 150, ""); }, 90, 0},
      {"mission_gift",
       [] {
         return MissionGiftPopup::create()->initWithRewardAndDescription(Rewards::kBomb, 3, "",
                                                                         U"Cut 100 ropes in 10 minutes"_qs);
       },
       90, 0},
      {"ads_gift", [] { return AdsGiftPopup::create()->initWithEnergyOrCoins(5, 0); }, 90, 0},
      {"power_gift_hints", [] { return PowerGiftPopup::create()->initWithType(3); }, 90, 0},
      {"store_popup", [] { return StorePopup::create()->initWithDelegate(nullptr); }, 64, 0},
      {"out_of_energy",
       [] {
         EnergyHelper::spend(EnergyHelper::getCurrent());
         return OutOfEnergyPopup::create()->init();
       },
       64, 0},
      // The map's sales on the bundle's store configuration, opened without a map.
      {"sale_fingertrace", [] { return FingertraceSalePopup::create()->initWithDelegate(nullptr); }, 64, 0},
      {"sale_coins", [] { return CoinsSalePopup::create()->initWithDelegate(nullptr); }, 64, 0},
      {"sale_hat", [] { return HatSalePopup::create()->initWithDelegate(nullptr); }, 64, 0},
      {"sale_powerup_bombs", [] { return PowerupSalePopup::create()->initWithDelegate(nullptr, 5); }, 64, 0},
      {"sale_royal_bundle", [] { return SuperiorBundlePopup::create()->initWith(); }, 64, 0},
  };
  for (const TappedCase& c : cases) {
    SCOPED_TRACE(c.golden);
    Popup* popup = c.make();
    ASSERT_NE(popup, nullptr);
    Closer closer;
    popup->delegate = &closer;
    BaseElement* screen = shownAndDrawn(popup, c.frames, c.golden);
    QvRef<BaseElement> keep(screen);
    Button* button = buttonWithId(popup, c.button);
    ASSERT_NE(button, nullptr);
    tapAtItsCentre(screen, button);
    run(screen, 128);
    EXPECT_EQ(closer.closePressed, 1);
    EXPECT_EQ(closer.closed, 1);
    EXPECT_TRUE(popup->isMarkedForRemoval());
    popup->delegate = nullptr;
  }
}

// The thanks: drawn mid-burst, deaf to touches, gone with its animation's end.
TEST_F(EconomyPopupsGLTest, TheThanksBurstsSwallowsTouchesAndEndsWithItsAnimation) {
  KREL2_REQUIRE_GL(gl);
  ThanksPopup* popup = ThanksPopup::create()->init();
  Closer closer;
  popup->delegate = &closer;
  BaseElement* screen = shownAndDrawn(popup, 64, "thanks");
  QvRef<BaseElement> keep(screen);
  EXPECT_TRUE(screen->onTouchDown(320, 480, 0));
  EXPECT_TRUE(screen->onTouchUp(320, 480, 0));
  EXPECT_EQ(closer.closed, 0);
  run(screen, 128);
  EXPECT_EQ(closer.closed, 1);
  EXPECT_TRUE(popup->isMarkedForRemoval());
}

}  // namespace
