// The main menu on the real root controller: Play's road, the store and sub-view parameters, the
// interstitial's launches, the buttons under a sub-view, the quit question; the hero's gestures,
// hints and greeting; the candy changer's cycle.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/CloudKeyValueStore.h"
#include "game/media/SeamLog.h"
#include "game/menus/CandyChanger.h"
#include "game/menus/InteractiveChompel.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/MenuController.h"
#include "game/menus/settings/SettingsController.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/store/AmazonShoppingProvider.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/menus/MenuTestFixture.h"

namespace {

using ::testing::ElementsAre;

class MenuControllerTest : public MenuTestFixture {
 protected:
  // The menu shown anew from the achievements screen with these parameters.
  MenuController* reopenMenu(QvDictionary* params) {
    if (params) qvRetain(params);  // the frames drain the autorelease pool
    root()->showChildView(11);
    frames(kSwitchFrames);
    SeamLog::clear();
    trace.clear();
    root()->showScreen(kMenuScreen, params);
    if (params) qvRelease(params);
    frames(kSwitchFrames);
    return menu();
  }
  std::vector<std::string> linesStarting(const std::string& head) const {
    std::vector<std::string> lines;
    for (const std::string& line : trace) {
      if (line.rfind(head, 0) == 0) lines.push_back(line);
    }
    return lines;
  }
  static void setState(const char* item, int32_t state) {
    PurchaseHelper::setState(makeProductId(QvString::createWithStdString(item)), state, false);
  }

};

// Play cheers once, however often it is pressed, and the map follows 0.12 s later, keeping the
// menu's music.
TEST_F(MenuControllerTest, PlayCheersOnceThenTheMapFollows) {
  MenuController* screen = launchOnMenu();
  ASSERT_NE(screen, nullptr);
  screen->onButtonPressed(MenuController::kPlay);
  screen->onButtonPressed(MenuController::kPlay);
  EXPECT_EQ(screen->hero()->currentAnimation(), InteractiveChompel::kCheer);
  frames(6);  // 0.1 s: still cheering
  EXPECT_THAT(linesStarting("screen"), ::testing::IsEmpty());
  frames(kSwitchFrames * 2);
  EXPECT_THAT(linesStarting("screen"), ElementsAre("screen 2 -> 9 aperture music kept"));
  EXPECT_THAT(linesStarting("sound 342"), ElementsAre("sound 342"));
  EXPECT_THAT(linesStarting("analytics MMENU_PLAYBT"), ElementsAre("analytics MMENU_PLAYBT_PRESSED"));
}

// "skipToTheStore" opens the store of its type directly (no store for other types) and is used
// up; "prevSubView" of the paid edition's screens suppresses it and the cloud check.
TEST_F(MenuControllerTest, ScreenParametersOpenTheStoreOfTheirType) {
  const struct {
    const char* prevSubView;  // null: none
    int32_t storeType;        // -1: none
    const char* store;        // the store's opening, null: none
    bool cloudCheck;
  } cases[] = {
      {nullptr, 3, "store open menu_button_shop 3 0", true},
      {nullptr, 4, "store open menu_button_shop 2 3", true},
      {nullptr, 5, "store open menu_button_shop 2 2", true},
      {nullptr, 8, "store open menu_button_shop 1 0", true},
      {nullptr, 7, nullptr, true},
      {nullptr, -1, nullptr, true},
      {"packSelect", 3, nullptr, false},
      {"levelSelect", -1, nullptr, false},
      {"somewhere", 3, nullptr, true},
  };
  // A cloud store whose server never answers: a conflict check due is seen done when it is cleared.
  Platform::CloudKeyValueStore::setTransport(
      [](const std::string&, const std::string&, const std::string&) { return Platform::CloudKeyValueStore::HttpAnswer(); });
  Platform::CloudKeyValueStore::configure("http://127.0.0.1:9", "family", dataDir.path());
  launchOnMenu();
  prefs()->setBool(true, PREFS_CLOUD_STORAGE_ON, false);
  const auto checkDue = [] { return QvString::createWithStdString("PREFS_CLOUD_NOTIFICATION"); };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.prevSubView ? c.prevSubView : "-") + " " + std::to_string(c.storeType));
    prefs()->setBool(true, checkDue(), false);
    QvDictionary* params = QvDictionary::create();
    if (c.prevSubView) params->setObjectForKey(QvString::createWithStdString(c.prevSubView), U"prevSubView"_qs);
    if (c.storeType >= 0) params->setObjectForKey(QvNumber::numberWithInt(c.storeType), U"skipToTheStore"_qs);
    MenuController* screen = reopenMenu(params);
    ASSERT_NE(screen, nullptr);
    bool storeOpened = false;
    for (const std::string& call : trace) storeOpened |= call.rfind("store open", 0) == 0;
    if (c.store) {
      EXPECT_TRUE(seamCalled(c.store));
    } else {
      EXPECT_FALSE(storeOpened);
    }
    EXPECT_EQ(!prefs()->getBool(checkDue()), c.cloudCheck);
    if (!c.prevSubView) { EXPECT_EQ(screen->screenParams->objectForKey(U"skipToTheStore"_qs), nullptr); }
  }
  Platform::CloudKeyValueStore::reset();
}

// Never on the first launch; with N sessions the launches where (n - 1) mod N is 1; every later
// launch with 1; never with fewer than 1 (the remainder means nothing then).
TEST_F(MenuControllerTest, TheInterstitialWaitsForItsLaunches) {
  const struct {
    int32_t sessions;
    std::vector<int32_t> launches;  // of 1..10
  } cases[] = {
      {3, {2, 5, 8}},
      {1, {2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {2, {2, 4, 6, 8, 10}},
      {0, {}},
      {-2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sessions);
    std::vector<int32_t> launches;
    for (int32_t n = 1; n <= 10; ++n) {
      if (MenuController::isInterstitialLaunch(n, c.sessions)) launches.push_back(n);
    }
    EXPECT_EQ(launches, c.launches);
  }
}

// While settings is open the other buttons do nothing; back closes it and they work again.
TEST_F(MenuControllerTest, ASubViewBlocksTheButtonsUntilItClosesOnBack) {
  MenuController* screen = launchOnMenu();
  ASSERT_NE(screen, nullptr);
  screen->onButtonPressed(MenuController::kSettings);
  frames(kSwitchFrames);
  auto* settings = dynamic_cast<SettingsController*>(screen->getActiveChildView());
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->settingsDelegate, screen);
  for (int32_t id : {MenuController::kShop, MenuController::kCartoons, MenuController::kSettings, MenuController::kPlay}) {
    screen->onButtonPressed(id);
  }
  frames(kSwitchFrames);
  // The menu's buttons did nothing while the settings page was open.
  EXPECT_THAT(SeamLog::calls(), ::testing::IsEmpty());
  EXPECT_THAT(linesStarting("screen"), ::testing::IsEmpty());
  EXPECT_EQ(screen->getActiveChildView(), settings);
  root()->processButtonDown(QV_BASE_BUTTON_BACK);
  frames(kSwitchFrames);
  EXPECT_EQ(screen->getActiveChildView(), nullptr);
  EXPECT_EQ(screen->getChildView(MenuController::kSettingsView), nullptr);
  screen->onButtonPressed(MenuController::kShop);
  EXPECT_TRUE(seamCalled("store open menu_button_shop 5 0"));
}

// Back asks whether to quit (string 216); "no" closes the question and the menu stays.
TEST_F(MenuControllerTest, BackAsksTheQuitQuestion) {
  MenuController* screen = launchOnMenu();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->processButtonDown(QV_BASE_BUTTON_BACK));
  ASSERT_NE(screen->quitPopup(), nullptr);
  EXPECT_THAT(linesStarting("popup shown"), ::testing::SizeIs(1));
  screen->popupCustomButtonPressed(screen->quitPopup(), 2);
  frames(60);
  EXPECT_EQ(screen->quitPopup(), nullptr);
  EXPECT_EQ(root()->getChildViewIndex(root()->getActiveChildView()), kMenuScreen);
}

// The third gesture on the hero sets the Shop button bouncing, once per run.
TEST_F(MenuControllerTest, TheThirdGestureBouncesTheShopOncePerRun) {
  MenuController* screen = launchOnMenu();
  ASSERT_NE(screen, nullptr);
  screen->onChompelInteraction();
  screen->onChompelInteraction();
  EXPECT_FALSE(screen->shopButton()->bouncing);
  screen->onChompelInteraction();
  EXPECT_TRUE(screen->shopButton()->bouncing);
  screen = reopenMenu(nullptr);
  for (int i = 0; i < 3; ++i) screen->onChompelInteraction();
  EXPECT_FALSE(screen->shopButton()->bouncing);
}

class RecordingHeroDelegate : public InteractiveChompelDelegate {
 public:
  void onChompelPlay() override { ++plays; }
  void onChompelInteraction() override { ++interactions; }
  int plays = 0;
  int interactions = 0;
};

// Each gesture of the table: its key, its reaction, its sound and its analytics name; a tap
// outside the zones only counts as an interaction.
TEST_F(MenuControllerTest, EachGestureSetsItsKeyPlaysItsReactionAndIsLogged) {
  launch();
  const struct {
    int32_t kind, direction, zone;
    const char* key;  // null: none
    int32_t animation;
    const char* sound;
    const char* type;
  } cases[] = {
      {Gesture::kTap, -1, 0, "TUTORIAL_TAP_PIPKA_ACTION_DONE", 8, "sound 341", "tap_pipka"},
      {Gesture::kTap, -1, 1, "TUTORIAL_TAP_BLINK_ACTION_DONE", 9, "sound 334", "tap_blink"},
      {Gesture::kTap, -1, 2, "TUTORIAL_TAP_LICK_ACTION_DONE", 3, "sound 338", "tap_lick"},
      {Gesture::kTap, -1, 3, "TUTORIAL_TAP_ARMS_ACTION_DONE", 2, "sound 333", "tap_arms"},
      {Gesture::kSwipe, Gesture::kUp, -1, "TUTORIAL_SWIPE_UP_ACTION_DONE", 0, "sound 337", "swipe_up"},
      {Gesture::kSwipe, Gesture::kDown, 2, "TUTORIAL_SWIPE_DOWN_ACTION_DONE", 1, "sound 344", "swipe_down"},
      {Gesture::kSwipe, Gesture::kLeft, -1, "TUTORIAL_SWIPE_LEFT_ACTION_DONE", 10, "sound 343", "swipe_left"},
      {Gesture::kSwipe, Gesture::kRight, -1, "TUTORIAL_SWIPE_RIGHT_ACTION_DONE", 11, "sound 343", "swipe_right"},
      {Gesture::kLongPress, Gesture::kUp, -1, "TUTORIAL_SWIPE_MUR_ACTION_DONE", 13, nullptr, "swipe_mur"},
      {Gesture::kTap, -1, -1, nullptr, 13, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type ? c.type : "outside");
    RecordingHeroDelegate delegate;
    InteractiveChompel::resetGreeting();
    InteractiveChompel::createWithDelegate(nullptr);  // the run's greeting is spent
    InteractiveChompel* hero = InteractiveChompel::createWithDelegate(&delegate);
    trace.clear();
    hero->onGestureRecognized(c.kind, c.direction, c.zone);
    EXPECT_EQ(delegate.interactions, 1);
    EXPECT_EQ(hero->currentAnimation(), c.animation);
    if (c.key) { EXPECT_TRUE(prefs()->getBool(QvString::createWithStdString(c.key))); }
    std::vector<std::string> sounds = linesStarting("sound");
    EXPECT_EQ(sounds, c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
    const std::vector<std::string> events = linesStarting("analytics MMENU_CHOMPEL_PLAYING");
    EXPECT_EQ(events, c.type ? std::vector<std::string>{std::string("analytics MMENU_CHOMPEL_PLAYING type=") + c.type}
                             : std::vector<std::string>{});
  }
}

// Hints go to the first gesture not yet done, 2.5 s after the hero was last touched; none once
// all nine are done.
TEST_F(MenuControllerTest, HintsShowTheFirstUndoneGestureAndNoneWhenAllAreDone) {
  launch();
  const struct {
    int32_t undone;  // ordinal left undone, -1 none, 9 all
    int32_t hint;
  } cases[] = {{9, 0}, {4, 3}, {3, 4}, {8, 8}, {-1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.undone);
    for (int32_t i = 0; i < InteractiveChompel::kGestureCount; ++i) {
      prefs()->setBool(c.undone != 9 && i != c.undone, InteractiveChompel::gestureKey(i), false);
    }
    InteractiveChompel* hero = InteractiveChompel::createWithDelegate(nullptr);
    hero->update(2.4f);
    EXPECT_EQ(hero->hintShown(), -1);
    hero->update(0.2f);
    EXPECT_EQ(hero->hintShown(), c.hint);
  }
}

// The first hero of the run greets (and says hello 0.4 s later); the next ones start idle.
TEST_F(MenuControllerTest, OnlyTheFirstMenuOfTheRunGreets) {
  launch();
  InteractiveChompel::resetGreeting();
  InteractiveChompel* first = InteractiveChompel::createWithDelegate(nullptr);
  EXPECT_EQ(first->currentAnimation(), InteractiveChompel::kGreeting);
  trace.clear();
  for (int i = 0; i < 30; ++i) first->update(1.0f / 60);
  EXPECT_THAT(linesStarting("sound"), ElementsAre("sound 336"));
  InteractiveChompel* second = InteractiveChompel::createWithDelegate(nullptr);
  EXPECT_EQ(second->currentAnimation(), InteractiveChompel::kIdle);
}

class RecordingCandyDelegate : public CandyChangerDelegate {
 public:
  void onCandyChanged() override { ++storeOpenings; }
  int storeOpenings = 0;
};

// Owning skins 1, 3 and 5 with 3 worn, taps go 3 -> 5 -> 1 -> 3; a tap during the pop does nothing;
// owning only the first, every tap opens the store after its sound and event.
TEST_F(MenuControllerTest, CandyTapsCycleTheOwnedSkinsAndFallBackToTheStore) {
  launch();
  setState("candyskin1", CandyChanger::kStateOwned);
  setState("candyskin2", 0);
  setState("candyskin3", CandyChanger::kStateActive);
  setState("candyskin4", 0);
  setState("candyskin5", CandyChanger::kStateOwned);
  RecordingCandyDelegate delegate;
  CandyChanger* candy = CandyChanger::createWithDelegate(&delegate);
  auto worn = [candy] { return candy->currentSkin()->toStdString(); };
  auto product = [](const char* key) { return makeProductId(QvString::createWithStdString(key))->toStdString(); };
  EXPECT_EQ(worn(), product("candyskin3"));
  trace.clear();
  for (const char* next : {"candyskin5", "candyskin1", "candyskin3"}) {
    candy->tapped();
    EXPECT_EQ(worn(), product(next));
    EXPECT_TRUE(candy->isBusy());
    candy->tapped();  // during the pop
    EXPECT_EQ(worn(), product(next));
    candy->update(0.45f);
    EXPECT_FALSE(candy->isBusy());
  }
  EXPECT_EQ(linesStarting("analytics MMENU_CANDY_PRESSED").size(), 3u);
  EXPECT_EQ(linesStarting("sound 35").size(), 3u);
  EXPECT_EQ(delegate.storeOpenings, 0);

  setState("candyskin3", 0);
  setState("candyskin5", 0);
  setState("candyskin1", CandyChanger::kStateActive);
  candy->update(0.45f);
  trace.clear();
  candy->tapped();
  candy->tapped();
  EXPECT_EQ(delegate.storeOpenings, 2);
  EXPECT_EQ(linesStarting("analytics MMENU_CANDY_PRESSED").size(), 2u);
  EXPECT_EQ(worn(), product("candyskin1"));
}

// The red skin, outside the tap cycle, gives way to the first owned skin of the five.
TEST_F(MenuControllerTest, TheRedCandyGivesWayToTheFirstOwnedSkin) {
  launch();
  for (const char* key : {"candyskin1", "candyskin2", "candyskin3", "candyskin4", "candyskin5"}) setState(key, 0);
  setState("candyskin4", CandyChanger::kStateOwned);
  setState("candyskin2", CandyChanger::kStateOwned);
  setState("candyskinred", CandyChanger::kStateActive);
  QvString* red = makeProductId(QvString::createWithStdString("candyskinred"));
  EXPECT_EQ(CandyChanger::nextSkin(red)->toStdString(), makeProductId(U"candyskin2"_qs)->toStdString());
}

// Promo links: the cartoon player screen (this system has the platform's player view), the two
// store overlays, and for every link but the cartoons the shop-event preferences.
TEST_F(MenuControllerTest, LinksOpenTheCartoonsOrAStoreOverlay) {
  const struct {
    const char* link;
    const char* seam;   // null: none
    int32_t screen;     // the screen after, -1: the menu stays
    bool shopEvents;
  } cases[] = {
      {"lk:cartoons", nullptr, kPlayerScreen, false},
      {"lk:blueshop", "InAppStore initWith 0 3 0", -1, true},
      {"lk:greenshop", "InAppStore initWith 1 7 0", -1, true},
      {"lk:somewhere", nullptr, -1, true},
  };
  launchOnMenu();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    MenuController* screen = reopenMenu(nullptr);
    prefs()->removeKey(ANLTCS_SHOP_EVENTS_from, false);
    screen->handleLink(c.link);
    frames(kSwitchFrames);
    if (c.seam) { EXPECT_TRUE(seamCalled(c.seam)); }
    EXPECT_EQ(screen->overlay != nullptr, c.seam != nullptr);
    const int32_t active = root()->getChildViewIndex(root()->getActiveChildView());
    EXPECT_EQ(active, c.screen < 0 ? kMenuScreen : c.screen);
    QvString* from = prefs()->getString(ANLTCS_SHOP_EVENTS_from);
    EXPECT_EQ(from ? from->toStdString() : std::string(), c.shopEvents ? "mmenu" : "");
  }
}

// A hat equipped through the store goes on at once (the bare head for "hat1") with the head
// reaction; other products leave the hero alone. The merchandise tooltip stays hidden without
// offers and opens the shop like its button.
TEST_F(MenuControllerTest, AHatFromTheStoreGoesOnAndTheTooltipActsAsTheShop) {
  MenuController* screen = launchOnMenu();
  ASSERT_NE(screen, nullptr);
  screen->hero()->resumeIdle();
  screen->purchaseStateChanged(makeProductId(U"candyskin2"_qs), CandyChanger::kStateActive);
  EXPECT_EQ(screen->hero()->currentAnimation(), InteractiveChompel::kIdle);
  screen->purchaseStateChanged(makeProductId(U"hat1"_qs), 1);
  EXPECT_EQ(screen->hero()->currentAnimation(), InteractiveChompel::kIdle);
  screen->purchaseStateChanged(makeProductId(U"hat1"_qs), CandyChanger::kStateActive);
  EXPECT_EQ(screen->hero()->currentAnimation(), InteractiveChompel::kHead);

  ASSERT_NE(screen->merchandiseTooltip(), nullptr);
  EXPECT_FALSE(screen->merchandiseTooltip()->isEnabled());
  screen->onTouchElementHit(MenuController::kShop);
  EXPECT_TRUE(seamCalled("store open menu_button_shop 5 0"));
}

// The tooltip over the Shop button follows the offer frame by frame: the frame the provider has
// products here and the state is 1 it shows, the frame the store's dismissal sets 2 it goes.
TEST_F(MenuControllerTest, TheTooltipComesWithTheOffersProductsAndGoesWithItsDismissal) {
  MenuController* screen = launchOnMenu();
  ASSERT_NE(screen, nullptr);
  BaseElement* tooltip = screen->merchandiseTooltip();
  ASSERT_NE(tooltip, nullptr);
  AmazonShoppingProvider* provider = AmazonShoppingProvider::instance();
  std::vector<std::string> lines;
  const int32_t watcher = RoadTrace::watch([&](const std::string& line) {
    if (line.rfind("merchandise tooltip", 0) == 0) lines.push_back(line);
  });
  prefs()->setInt(0, PREFS_AMAZON_SHOPPING_SHOW_TOOLTIP, false);
  amazon_shopping::ProductInfo cap;
  cap.asin = "C1";
  provider->setProducts({cap});
  frames(1);
  EXPECT_FALSE(tooltip->isEnabled()) << "state 0: the offer was never announced";
  prefs()->setInt(1, PREFS_AMAZON_SHOPPING_SHOW_TOOLTIP, false);
  frames(1);
  EXPECT_TRUE(tooltip->isEnabled());
  provider->hideTooltip();
  frames(1);
  EXPECT_FALSE(tooltip->isEnabled());
  prefs()->setInt(1, PREFS_AMAZON_SHOPPING_SHOW_TOOLTIP, false);
  provider->setProducts({});
  frames(1);
  EXPECT_FALSE(tooltip->isEnabled()) << "no products";
  RoadTrace::unwatch(watcher);
  EXPECT_EQ(lines, (std::vector<std::string>{"merchandise tooltip shown", "merchandise tooltip hidden"}));
}

}  // namespace
