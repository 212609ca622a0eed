// The start-up screen and the loading screens over the game's test bundle (where almost nothing
// loads): versions, the card order, the waits, the first-launch popup and what each target queues.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/media/SeamLog.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/LoadingController.h"
#include "game/menus/LoadingPace.h"
#include "game/menus/LoadingView.h"
#include "game/menus/StartupController.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ScreenResourceLists.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/ui/Popup.h"
#include "tests/game/GameTestSupport.h"

namespace {

class LoadingScreensTest : public GameTest {
 protected:
  StartupController* startup() const { return dynamic_cast<StartupController*>(root()->getChildView(0)); }
  // The popup shown over the start-up screen, or null.
  Popup* popupOver(View* screen) const {
    for (int32_t i = screen ? screen->childrenCount() - 1 : -1; i >= 0; --i) {
      if (auto* popup = dynamic_cast<Popup*>(screen->getChild(i))) return popup;
    }
    return nullptr;
  }
  bool traced(const std::string& line) const { return std::find(trace.begin(), trace.end(), line) != trace.end(); }
};

TEST(StartupVersionTest, AnOlderApplicationVersionForcesTheUpdate) {
  const struct {
    const char* version;
    const char* minimum;
    bool older;
  } cases[] = {
      {"2.6", "2.6.1", true},   {"2.6", "2.6", false},  {"2.10", "2.9", false}, {"2.6.1", "2.6", false},
      {"2.6", "2.6.0", false},  // fewer components, all equal: not older
      {"2.6.0", "2.6", false},  {"1.9.9", "2.0", true}, {"3", "2.99.1", false}, {"2.5.9", "2.6.0", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StartupController::isVersionOlder(c.version, c.minimum), c.older) << c.version << " vs " << c.minimum;
  }
}

TEST(LoadingCardsTest, CardsFollowEachOtherAmongTheAllowedOnes) {
  const std::vector<int32_t> allowed{0, 3, 5};
  int32_t card = 0;
  std::vector<int32_t> shown;
  for (int i = 0; i < 4; ++i) shown.push_back(card = LoadingView::cardAfter(allowed, card));
  EXPECT_THAT(shown, ::testing::ElementsAre(3, 5, 0, 3));
  EXPECT_EQ(LoadingView::cardAfter({0}, 0), 0);
  EXPECT_EQ(LoadingView::cardAfter(allowed, 7), 0);  // the last card is no longer allowed
}

TEST_F(LoadingScreensTest, TheLoadingViewShowsTheCardsOfTheCharactersSeenInTurn) {
  launch();
  EXPECT_THAT(LoadingView::allowedCards(), ::testing::ElementsAre(0));
  prefs()->setInt((1 << 3) | (1 << 5), CHARACTER_SHOWN, false);
  EXPECT_THAT(LoadingView::allowedCards(), ::testing::ElementsAre(0, 3, 5));
  LoadingView* view = LoadingView::create();
  std::vector<int32_t> cards;
  for (int i = 0; i < 4; ++i) {
    view->start();
    cards.push_back(view->lastCard);
  }
  EXPECT_THAT(cards, ::testing::ElementsAre(3, 5, 0, 3));
}

// The start-up screen on a first launch: a tap while loading does nothing; after the logo the
// purchases warning waits for its button, which sets the preference and ends the screen; the
// next launch shows no popup.
TEST_F(LoadingScreensTest, TheFirstLaunchShowsThePurchasesWarningOnce) {
  launch();
  ASSERT_TRUE(prefs()->getBool(PREFS_IS_FIRST_LAUNCH));
  frames(2);
  ASSERT_NE(startup(), nullptr);
  EXPECT_EQ(startup()->state, StartupController::kLoading);
  startup()->onTouchElementHit(0);
  EXPECT_EQ(startup()->state, StartupController::kLoading);
  frames(60);
  ASSERT_NE(startup(), nullptr);
  Popup* popup = popupOver(startup());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->roadName(), "iap_warning");
  EXPECT_TRUE(traced("popup shown iap_warning"));
  EXPECT_TRUE(traced("startup state 1"));
  frames(60);
  EXPECT_EQ(root()->getChildViewIndex(root()->activeChildView), 0);  // still waiting
  EXPECT_FALSE(prefs()->getBool(PREFS_INAPP_POPUP_SHOWN));
  startup()->popupCustomButtonPressed(popup, 1);
  EXPECT_TRUE(prefs()->getBool(PREFS_INAPP_POPUP_SHOWN));
  EXPECT_TRUE(traced("startup state 3"));
  frames(120);
  EXPECT_EQ(root()->getChildView(0), nullptr);
  // Its closing is told once, though the screen took it away before any hide animation ended.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "popup closed iap_warning button 0"), 1);
  prefs()->save();
  quit();

  trace.clear();
  launch();
  frames(120);
  EXPECT_FALSE(traced("popup shown iap_warning"));
  EXPECT_EQ(root()->getChildView(0), nullptr);
}

// A minimum version above the application's stops at the forced update: no logo, no landing.
TEST_F(LoadingScreensTest, AForcedUpdateStopsTheStartUpScreen) {
  launch();
  prefs()->setString(QvString::createWithStdString("99.0"), PREFS_MIN_GAME_VERSION, false);
  root()->showChildView(0);
  frames(180);
  ASSERT_NE(startup(), nullptr);
  EXPECT_TRUE(startup()->forceUpdate);
  EXPECT_EQ(startup()->state, StartupController::kLoading);
  Popup* popup = popupOver(startup());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->roadName(), "force_update");
}

// Nothing to load is 100 % at once (and a resource that cannot load counts as done): the card
// still waits half a second and the screen only then shows its target.
TEST_F(LoadingScreensTest, APreloadedTargetStillWaitsHalfASecond) {
  launch();
  prefs()->setBool(true, PREFS_INAPP_POPUP_SHOWN, false);
  frames(120);
  ResourceMgr* resources = Krel2ResourceMgr::running();
  resources->clearQueue();
  EXPECT_EQ(resources->getLoadingPercent(), 100.0f);
  auto* loading = dynamic_cast<LoadingController*>(root()->getChildView(4));
  ASSERT_NE(loading, nullptr);
  root()->showScreen(7, nullptr);  // queues nothing of its own yet
  int waited = 0;
  while (root()->activeChildView != loading && waited < 60) {
    frames(1);
    ++waited;
  }
  ASSERT_EQ(root()->activeChildView, loading);
  EXPECT_EQ(loading->getProgress(), 100);
  int frameCount = 0;
  while (root()->getChildViewIndex(root()->activeChildView) == 4 && frameCount < 120) {
    frames(1);
    ++frameCount;
  }
  EXPECT_GE(frameCount, 30);  // half a second at 60 frames a second
  EXPECT_EQ(root()->getChildViewIndex(root()->activeChildView), 7);
}

// The map's switch queues the map lists and asks the Blitz provider to sync without waiting on it.
TEST_F(LoadingScreensTest, TheMapTargetSyncsBlitzAndQueuesTheMapLists) {
  launch();
  ResourceMgr* resources = Krel2ResourceMgr::running();
  resources->clearQueue();
  // Once the tutorial was played a sync of a registered device asks for the lists.
  prefs()->setBool(true, PREFS_BLITZ_TUTORIAL_SHOWN, false);
  prefs()->setString(U"0123456789abcdef0123456789abcdef"_qs, PREFS_USER_ID, false);
  std::vector<std::string> asked;
  const int32_t watcher = RoadTrace::watch([&asked](const std::string& line) { asked.push_back(line); });
  LoadingController::queueResourcesOf(9);
  RoadTrace::unwatch(watcher);
  EXPECT_THAT(asked, ::testing::Contains("blitz request /background"));
  const int32_t mapIds = static_cast<int32_t>(ScreenResourceLists::map().size()) - 1;
  EXPECT_GE(resources->queuedCount, mapIds);
  resources->clearQueue();
  LoadingController::queueResourcesOf(2);
  const int32_t menuQueued = resources->queuedCount;
  EXPECT_GE(menuQueued, static_cast<int32_t>(ScreenResourceLists::mainMenu().size()) - 1);
  resources->clearQueue();
  LoadingController::queueResourcesOf(6);
  EXPECT_EQ(resources->queuedCount, 0);
}

// Real-time runs sleep 50 ms a waiting frame and trace the sleep; runs on the virtual clock never
// sleep, so their traces stay the same from run to run.
TEST_F(LoadingScreensTest, OnlyRealTimeRunsSleepWhileWaiting) {
  static int slept = 0;
  slept = 0;
  std::vector<std::string> lines;
  const int32_t watcher = RoadTrace::watch([&lines](const std::string& line) { lines.push_back(line); });
  LoadingPace::setSleeper([](int32_t ms) { slept += ms; });
  LoadingPace::waitFrame(nullptr);
  EXPECT_EQ(slept, 0);
  EXPECT_TRUE(lines.empty());
  const double now = QvF::Clock::now();
  QvF::Clock::setReal();
  LoadingPace::waitFrame(nullptr);
  QvF::Clock::setVirtual(now);
  LoadingPace::setSleeper(nullptr);
  RoadTrace::unwatch(watcher);
  EXPECT_EQ(slept, 50);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("loading wait ", 0), 0u) << lines[0];
}

}  // namespace
