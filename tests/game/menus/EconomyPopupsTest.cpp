// The economy's popups without a GL context, on the generated bundle: the gift box's states,
// the reward pictures, the thanks and its sparkles, the out-of-energy refills and the little
// popups of level play and the store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/menus/popups/GiftPopups.h"
#include "game/menus/popups/OutOfEnergyPopup.h"
#include "game/menus/popups/StorePopups.h"
#include "game/menus/popups/ThanksPopup.h"
#include "game/ads/AdSeams.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/Rewards.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "game/store/EnergyHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvObject.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/View.h"
#include "tests/game/menus/EconomyPopupsFixture.h"
#include "tests/support/FakeAdSources.h"
#include "tests/support/TestSupport.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

constexpr float kFrame = 1.0f / 60;

// Writes down the closer's calls as words in the order they come. "close pressed" and "closed"
// stay apart, so a test can tell a popup left by its button from one that ended by itself.
class Listener : public PopupDelegate {
 public:
  void popupClosed(Popup*) override { heard.push_back("closed"); }
  void popupClosePressed(Popup*) override { heard.push_back("close pressed"); }
  void popupCustomButtonPressed(Popup*, int32_t id) override { heard.push_back("custom " + std::to_string(id)); }
  std::vector<std::string> heard;
};

// Stands for the screen behind the popup and records what it is asked to open. A store request
// keeps its category and origin, as in "store 0 map_energypopup_full".
class Screen : public EnergyPopupDelegate, public StorePopupDelegate {
 public:
  void onEnergyPopupCartoon() override { heard.push_back("cartoon"); }
  void onEnergyPopupVideo() override { heard.push_back("video"); }
  void onEnergyPopupOpenStore(StoreHelper::CategoryType category, const std::string& from) override {
    heard.push_back("store " + std::to_string(category) + " " + from);
  }
  void onStorePopupOpenStore() override { heard.push_back("coins store"); }
  std::vector<std::string> heard;
};


// ---- The gift box ---------------------------------------------------------------------------

TEST_F(EconomyPopupsTest, TheGiftIgnoresAPressWhileShowingThenOpensAndClosesOnce) {
  Listener listener;
  // Held here: the view frees the popup when it leaves, and the test looks at it afterwards.
  const QvRef<CommonGiftPopup> gift = static_cast<CommonGiftPopup*>(
      shown(ChestGiftPopup::create()->initWithReward(Rewards::kGold, 40, ""), &listener));
  gift->onButtonPressed(0);  // still flying in
  // Two frames later the box is still shut, so the early press was dropped and not kept for later.
  frames(2);
  EXPECT_FALSE(gift->opened);
  frames(60);
  EXPECT_TRUE(gift->giftBox->isTimelinePlaying(gift->idleTimeline));
  gift->onButtonPressed(0);
  EXPECT_TRUE(gift->opened);
  EXPECT_TRUE(gift->giftBox->isTimelinePlaying(1));
  EXPECT_TRUE(listener.heard.empty()) << "the closer hears the box once it has opened";
  // Two seconds at 60 frames a second, enough for the box to open and the popup to leave. The
  // exact list below would also fail on a second close.
  frames(120);
  EXPECT_THAT(listener.heard, ElementsAre("close pressed", "closed"));
  EXPECT_TRUE(gift->isMarkedForRemoval());
  EXPECT_TRUE(traced("popup closed ChestGiftPopup button 0"));
}

TEST_F(EconomyPopupsTest, AHideRequestOpensTheBoxFirstAndAnotherButtonGoesToTheCloser) {
  Listener listener;
  // A plain pointer is enough here: after the last frames only the listener is read.
  Popup* gift = shown(PowerGiftPopup::create()->initWithType(3), &listener);
  frames(60);
  gift->onButtonPressed(1);
  EXPECT_THAT(listener.heard, ElementsAre("custom 1"));
  // The other button left the box shut, so this request is what opens it; the closer hears of the
  // close only later.
  gift->hide();
  EXPECT_TRUE(static_cast<GiftPopup*>(gift)->opened);
  frames(120);
  EXPECT_THAT(listener.heard, ElementsAre("custom 1", "close pressed", "closed"));
}

TEST_F(EconomyPopupsTest, RewardPicturesByKindAndTheNumberOnlyWithAnAmount) {
  for (int32_t kind = Rewards::kGold; kind <= Rewards::kHint; ++kind) {
    SCOPED_TRACE(kind);
    int32_t amount = 0;
    EXPECT_NE(CommonGiftPopup::getRewardVisual(kind, 7, "", &amount), nullptr);
    EXPECT_EQ(amount, 7);
    CommonGiftPopup* gift = CommonGiftPopup::create()->initWithReward(kind, 7, "");
    ASSERT_NE(gift, nullptr);
    // A gift with an amount idles on timeline 0 and opens on 1; the item without a number further
    // down uses 2 and 3.
    EXPECT_EQ(gift->idleTimeline, 0);
    EXPECT_EQ(gift->openTimeline, 1);
  }
  int32_t amount = 0;
  // The amount starts at 0 here, so the -1 must come from the call.
  CommonGiftPopup::getRewardVisual(Rewards::kInApp, 1, "hat2", &amount);
  EXPECT_EQ(amount, -1) << "an in-app item shows no number";
  for (int32_t kind : {0, 7}) {
    EXPECT_EQ(CommonGiftPopup::getRewardVisual(kind, 1, "", &amount), nullptr);
    EXPECT_EQ(amount, -1);
  }
  // A kind without a picture still makes a popup: the icon's holder is there but has no child.
  CommonGiftPopup* empty = CommonGiftPopup::create()->initWithReward(Rewards::kNone, 1, "");
  EXPECT_EQ(empty->giftBox->getChildWithName(U"_icon"_qs)->childrenCount(), 0) << "the box alone";

  // An amount of -1 means no number. The number's holder must still exist, only empty, and the box
  // plays its other pair of timelines.
  CommonGiftPopup* item = CommonGiftPopup::create()->initWithTitleImageAmount(U"x"_qs, BaseElement::create(), -1);
  EXPECT_EQ(item->idleTimeline, 2);
  EXPECT_EQ(item->openTimeline, 3);
  BaseElement* number = item->giftBox->getChildWithName(U"_number"_qs);
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->childrenCount(), 0);
}

TEST_F(EconomyPopupsTest, APowerGiftIsMadeForThePowerUpsTwoToFiveOnly) {
  // 1 and 6 lie just outside the accepted range; for these kinds the init returns null instead of
  // a popup.
  for (int32_t kind : {1, 6, 0}) EXPECT_EQ(PowerGiftPopup::create()->initWithType(kind), nullptr) << kind;
  for (int32_t kind = 2; kind <= 5; ++kind) {
    PowerGiftPopup* gift = PowerGiftPopup::create()->initWithType(kind);
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->getPowerupType(), kind);
    // The power gift mixes the pairs of the common gift: it idles on 2 but opens on 1.
    EXPECT_EQ(gift->idleTimeline, 2);
    EXPECT_EQ(gift->openTimeline, 1);
  }
}

// ---- The thanks -----------------------------------------------------------------------------

TEST_F(EconomyPopupsTest, TheThanksSwallowsTouchesPlaysItsSoundAndEndsWithItsAnimation) {
  Listener listener;
  // show() makes the popup, sets its closer and puts it on the view, so the fixture's shown()
  // isn't needed.
  ThanksPopup* thanks = ThanksPopup::show(&listener);
  EXPECT_THAT(sounds.played, ElementsAre(ThanksPopup::kSound));
  EXPECT_TRUE(thanks->onTouchDown(320, 480, 0));
  EXPECT_TRUE(thanks->onTouchUp(320, 480, 0));
  // The press must change nothing: the listener is still empty half a second later.
  thanks->onButtonPressed(0);
  // 30 frames are 0.5 s, just past the burst at 0.4667 s, which is frame 28.
  frames(30);
  EXPECT_EQ(thanks->particles->particleCount, ThanksParticles::kCount) << "the burst comes after 0.4667 s";
  EXPECT_TRUE(listener.heard.empty());
  frames(120);
  EXPECT_THAT(listener.heard, ElementsAre("closed"));
  // Button -1 means that no button closed it; for the same reason the closer hears no "close
  // pressed".
  EXPECT_TRUE(traced("popup closed ThanksPopup button -1"));
}

TEST_F(EconomyPopupsTest, TheSparklesFadeAsTheyAge) {
  // The four points fit pow(2t / d, 0.4) - 0.3 held between 0 and 1. At t = 0 that gives -0.3,
  // held to 0; at half of d it gives 1 - 0.3 = 0.7; at d it gives about 1.02, held to 1.
  const float d = 1.2f;
  EXPECT_FLOAT_EQ(ThanksParticles::fadeOf(0, d), 0);
  EXPECT_NEAR(ThanksParticles::fadeOf(d / 2, d), 0.7f, 1e-5);
  EXPECT_FLOAT_EQ(ThanksParticles::fadeOf(d, d), 1);
  // A quarter of d, 0.3 s, gives 0.5 to the power 0.4, about 0.758, less 0.3: about 0.458.
  EXPECT_NEAR(ThanksParticles::fadeOf(d / 4, d), std::pow(0.5f, 0.4f) - 0.3f, 1e-5);
}

// ---- Out of energy --------------------------------------------------------------------------

TEST_F(EconomyPopupsTest, TheFullRefillSpendsFiveHundredOrSendsToTheStore) {
  // One purse and its outcome: the coins left, whether the energy is full, and what the screen was
  // asked to open.
  struct Case {
    int32_t coins;
    int32_t coinsAfter;
    bool full;
    std::vector<std::string> heard;
  };
  // The two sides of the price: with 499 nothing is spent and the store opens, while 500 pays
  // exactly and leaves 0.
  const Case cases[] = {
      {499, 499, false, {"store 0 map_energypopup_full"}},
      {500, 0, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    // Energy and coins are set anew for each case, so no case depends on the one before.
    EnergyHelper::reset(true);
    emptyEnergy();
    setCoins(c.coins);
    Screen screen;
    OutOfEnergyPopup* popup = OutOfEnergyPopup::create()->init();
    // The popup has two listeners: this one takes requests for the store or a video, and the
    // closer given to shown() hears the popup leave.
    popup->energyDelegate = &screen;
    Listener listener;
    shown(popup, &listener);
    frames(60);
    popup->onButtonPressed(OutOfEnergyPopup::kButtonFullRefill);
    EXPECT_EQ(QvCoinsHelper::getCoins(), c.coinsAfter);
    EXPECT_EQ(EnergyHelper::isFull(), c.full);
    EXPECT_EQ(screen.heard, c.heard);
    // The thanks appears only when the refill was paid for.
    EXPECT_EQ(traced("popup shown ThanksPopup"), c.full);
    // The screen and the listener die with this pass of the loop, so the popup must be gone before
    // it ends. The 200 frames also let the thanks play out.
    popup->closeAtOnce();
    frames(200);
    // traced() searches all lines kept so far, so the next case must start with none.
    trace.clear();
  }
}

TEST_F(EconomyPopupsTest, TheHalfRefillAddsHalfThePool) {
  // An odd pool shows the rounding: half of 35 is 17 in whole numbers, and the energy starts from
  // 0.
  prefs->setInt(35, ENERGY_MAX_POOL, false);
  emptyEnergy();
  setCoins(300);
  OutOfEnergyPopup* popup = OutOfEnergyPopup::create()->init();
  shown(popup, nullptr);
  // No frame has run since the popup was shown: unlike the gift box, it takes the press at once.
  popup->onButtonPressed(OutOfEnergyPopup::kButtonHalfRefill);
  EXPECT_EQ(EnergyHelper::getCurrent(), 17);
  EXPECT_EQ(QvCoinsHelper::getCoins(), 0);
}

TEST_F(EconomyPopupsTest, FilledByTimeItClosesFilledByItselfItWaitsForTheThanks) {
  emptyEnergy();
  Listener listener;
  OutOfEnergyPopup* byTime = OutOfEnergyPopup::create()->init();
  shown(byTime, &listener);
  frames(60);
  // The energy fills from outside the popup, as it would with time. The popup then leaves by
  // itself, without a "close pressed".
  EnergyHelper::refillFull();
  frames(60);
  EXPECT_THAT(listener.heard, ElementsAre("closed"));

  // The first half left the energy full, so it is emptied again before the second popup is made.
  emptyEnergy();
  setCoins(500);
  Listener own;
  OutOfEnergyPopup* bought = OutOfEnergyPopup::create()->init();
  shown(bought, &own);
  frames(60);
  bought->onButtonPressed(OutOfEnergyPopup::kButtonFullRefill);
  // Half a second: the energy is already full, yet a popup that did the filling itself must not
  // leave as the first one did.
  frames(30);
  EXPECT_TRUE(own.heard.empty()) << "the popup stays while the thanks plays";
  EXPECT_FALSE(bought->isMarkedForRemoval());
  frames(150);
  EXPECT_THAT(own.heard, ElementsAre("closed"));
}

TEST_F(EconomyPopupsTest, TheCountdownShowsOnlyBelowThePool) {
  OutOfEnergyPopup* full = OutOfEnergyPopup::create()->init();
  EXPECT_EQ(full->countdownHolder->childrenCount(), 0);
  // This popup was never shown and no frame runs, so the new countdown comes from the energy
  // change itself.
  EnergyHelper::spendOne();
  EXPECT_EQ(full->countdownHolder->childrenCount(), 1) << "an energy change rebuilds the countdown";
  OutOfEnergyPopup* low = OutOfEnergyPopup::create()->init();
  EXPECT_EQ(low->countdownHolder->childrenCount(), 1);
}

TEST_F(EconomyPopupsTest, WithoutAVideoTheNoVideoMessageShowsInstead) {
  emptyEnergy();
  Screen screen;
  OutOfEnergyPopup* popup = OutOfEnergyPopup::create()->init();
  popup->energyDelegate = &screen;
  shown(popup, nullptr);
  frames(60);
  popup->onButtonPressed(OutOfEnergyPopup::kButtonVideo);
  EXPECT_TRUE(screen.heard.empty());
  EXPECT_THAT(trace, Contains("popup shown Krel2Popup"));
  // The ads are made only now, so the press above found no video. Kind 2 offers a video, and the
  // same popup then passes the request on to its screen.
  FakeAds ads;
  ads.start(2, nullptr);
  popup->onButtonPressed(OutOfEnergyPopup::kButtonVideo);
  EXPECT_THAT(screen.heard, ElementsAre("video"));
}

// ---- Level play and the store -----------------------------------------------------------------

TEST_F(EconomyPopupsTest, APowerUpPlaysItsOwnTimelineAndClosesAtItsEnd) {
  // Indexed by kind: kind 4 plays timeline 5, while kinds 0 and 6, outside the range, have none.
  const int32_t timelines[] = {-1, 1, 0, 2, 5, 4, -1};
  for (int32_t kind = 0; kind <= 6; ++kind) EXPECT_EQ(PowerupPopup::timelineOfKind(kind), timelines[kind]) << kind;
  Listener listener;
  const QvRef<PowerupPopup> popup = PowerupPopup::create()->initWithType(4);  // looked at after it left
  popup->delegate = &listener;
  // Added straight to the view and not through shown(), so the closer is set by hand above.
  view->addChild(popup);
  EXPECT_TRUE(popup->animation->isTimelinePlaying(5));
  frames(90);
  EXPECT_THAT(listener.heard, ElementsAre("closed"));
  EXPECT_TRUE(popup->isMarkedForRemoval());
}

TEST_F(EconomyPopupsTest, TheStorePopupPlaysItsSoundAndItsButtonOpensTheStoreThenCloses) {
  Screen screen;
  Listener listener;
  const QvRef<StorePopup> popup = StorePopup::create()->initWithDelegate(&screen);  // looked at after it left
  // Checked before the popup is shown: the sound comes with the init.
  EXPECT_THAT(sounds.played, ElementsAre(StorePopup::kSound));
  shown(popup, &listener);
  frames(60);
  popup->onButtonPressed(StorePopup::kButtonOpenStore);
  // The screen is asked within the press itself; the popup closes during the frames that follow.
  EXPECT_THAT(screen.heard, ElementsAre("coins store"));
  frames(60);
  EXPECT_THAT(listener.heard, Contains("closed"));
  EXPECT_TRUE(popup->isMarkedForRemoval());
}

}  // namespace
