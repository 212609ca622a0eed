// The world map screen on the real root controller: a level tap walks to the start hub, taps
// while the map is busy are ignored, the hub's events and the level start with its energy, the
// return with the unlock first and the energy popup after it, chests and cartoons on the way, the
// gates' medal walk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/ads/AdSeams.h"
#include "game/ads/CurtainBannerSystem.h"
#include "game/map/MoreGamesFtpElement.h"
#include "game/map/SoloObject.h"
#include "game/store/AmazonShoppingProvider.h"
#include "tests/game/ads/BannerPictures.h"
#include "qvframework/core/XmlDom.h"
#include "tests/support/FakeAdSources.h"
#include "game/map/CartoonNode.h"
#include "game/map/ChestNode.h"
#include "game/map/GraphElement.h"
#include "game/map/MapChompel.h"
#include "game/map/MapElement.h"
#include "game/map/MapSeams.h"
#include "game/map/MapStructure.h"
#include "game/media/EpisodeList.h"
#include "game/media/SeamLog.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/MapSelectController.h"
#include "game/menus/MenuController.h"
#include "game/menus/RootScreens.h"
#include "game/menus/popups/SalePopups.h"
#include "game/menus/cartoons/CartoonsController.h"
#include "game/play/StoreButton.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/AchievementsConfig.h"
#include "game/progress/LocalAchievements.h"
#include "game/progress/Missions.h"
#include "tests/game/progress/AchievementTestSupport.h"
#include "tests/game/progress/MissionTestSupport.h"
#include "game/progress/ProgressPrefs.h"
#include "game/play/BlitzButton.h"
#include "game/social/BlitzConfig.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "game/store/EnergyHelper.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "platform/Device.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Reachability.h"
#include "platform/UserDefaults.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/game/GameTestSupport.h"

namespace {

using ::testing::ElementsAre;

// A system without the platform's player view: the map opens the cartoons screen's web pages.
struct WebCartoonsSystem {
  WebCartoonsSystem() { Platform::setSystemVersion("5.1"); }
  ~WebCartoonsSystem() { Platform::setSystemVersion(before); }
  const std::string before = Platform::systemVersion();
};

// 1-1, a chest, a cartoon, 1-2, a second cartoon, 1-3.
const char kRoad[] =
    "<map><road><level id=\"1-1\" children=\"chest_1\"/><chest id=\"chest_1\" children=\"cartoon_1\"/>"
    "<cartoon id=\"cartoon_1\" children=\"1-2\"/><level id=\"1-2\" children=\"cartoon_2\"/>"
    "<cartoon id=\"cartoon_2\" children=\"1-3\"/><level id=\"1-3\"/></road></map>";

class MapSelectControllerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MenuController::resetRunFlags();
  }
  // Launched, past the menu, on the map of kRoad with the hero on 1-1 (0-based place given).
  MapSelectController* launchOnMap(int placeLevel = 0, const char* roadXml = kRoad) {
    installMap(roadXml);
    launch();
    prefs()->setBool(false, PREFS_PLAY_INTRO, false);
    prefs()->setBool(true, PREFS_INAPP_POPUP_SHOWN, false);
    prefs()->setInt(placeLevel, PREFS_CHOMPEL_PLACE_LEVEL, false);
    for (int level = 0; level <= placeLevel; ++level) ProgressPrefs::setLevelUnlocked(0, level, true);
    frames(kSwitchFrames);
    return showMap();
  }
  // The map shown anew with these screen parameters (as the cartoons screen hands back).
  MapSelectController* showMap(QvDictionary* params = nullptr) {
    QvRef<QvDictionary> keep(params);  // the frames drain the autorelease pool
    root()->showScreen(kMapScreen, params);
    frames(kSwitchFrames);
    trace.clear();
    SeamLog::clear();
    return map();
  }
  MapSelectController* map() const { return dynamic_cast<MapSelectController*>(root()->getChildView(kMapScreen)); }
  LevelNode* level(int index) const { return MapStructure::instance().getLevelNode(0, index); }
  // The map's own lines: analytics, hubs, unlocks, energy, popups, screens.
  std::vector<std::string> road() const {
    std::vector<std::string> lines;
    for (const std::string& line : trace) {
      for (const char* head : {"analytics MAP", "hub ", "node ", "energy ", "popup ", "screen "}) {
        if (line.rfind(head, 0) == 0) lines.push_back(line);
      }
    }
    return lines;
  }
  void payCartoons() const {
    for (const char* key : {"MAP_CARTOON_NODE_STATE_1", "MAP_CARTOON_NODE_STATE_2"}) {
      prefs()->setInt(CartoonNode::kRewarded, QvString::createWithStdString(key), false);
    }
  }
  // The map's more-games system holds one banner with this link and a drawn picture.
  void configureMoreGames(CurtainBannerSystem* system, int32_t id, const std::string& link) {
    ASSERT_NE(system, nullptr);
    writeBannerPicture(id, drawAdCreativePng("more-games", 400, 180));
    const std::string text = "<feeder><banner id='" + std::to_string(id) + "' type='curtain' location='map_more_games' weight='1' image_id='" +
                             std::to_string(id) + "'><url>" + link + "</url><text><en>Play now</en></text></banner></feeder>";
    QvRef<XMLDocument> document(XMLDocument::create());
    ASSERT_TRUE(document->parseBytes(text.data(), text.size()));
    system->applyConfig(document->root);
  }
  bool hubOpen() const { return map()->getChildWithName(QvString::createWithStdString("startHub")) != nullptr; }
  // Quit, and the next launch starts on fresh preferences.
  void quitForgettingPreferences() {
    quit();
    MapStructure::resetInstance();
    Platform::removePath(Platform::UserDefaults::standard().path());
    Platform::UserDefaults::resetStandard();
    forgetRunState();
  }

};

// The status bar in map mode answers to the screen; the merchandise tooltip is hidden while the
// offers do not want it; the tooltip acts as the store button.
TEST_F(MapSelectControllerTest, TheScreenHoldsItsStatusBarAndAHiddenTooltip) {
  MapSelectController* screen = launchOnMap();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->getStatusBar()->mode, StatusBar::kMap);
  EXPECT_EQ(screen->getStatusBar()->delegate, screen);
  ASSERT_NE(screen->getMerchandiseTooltip(), nullptr);
  EXPECT_FALSE(screen->getMerchandiseTooltip()->isEnabled());
  screen->onTouchElementHit(MapSelectController::kStore);
  EXPECT_THAT(road(), ElementsAre("analytics MAP_SHOP_PRESSED"));
  EXPECT_THAT(trace, ::testing::Contains("store open map_button_shop 5 0"));
}

// The tooltip follows the offer frame by frame: products for this country and the state 1 show
// it, the store's dismissal (state 2) takes it away in the next frame.
TEST_F(MapSelectControllerTest, TheTooltipComesWithTheOffersProductsAndGoesWithItsDismissal) {
  MapSelectController* screen = launchOnMap();
  ASSERT_NE(screen, nullptr);
  BaseElement* tooltip = screen->getMerchandiseTooltip();
  AmazonShoppingProvider* provider = AmazonShoppingProvider::instance();
  prefs()->setInt(1, PREFS_AMAZON_SHOPPING_SHOW_TOOLTIP, false);
  frames(1);
  EXPECT_FALSE(tooltip->isEnabled()) << "no products yet";
  amazon_shopping::ProductInfo mug;
  mug.asin = "M1";
  provider->setProducts({mug});
  frames(1);
  EXPECT_TRUE(tooltip->isEnabled());
  provider->hideTooltip();
  frames(1);
  EXPECT_FALSE(tooltip->isEnabled());
  EXPECT_EQ(prefs()->getInt(PREFS_AMAZON_SHOPPING_SHOW_TOOLTIP), 2);
  provider->setProducts({});
}

// The store button (its look is in the factory's tests, on the real art) opens the store.
TEST_F(MapSelectControllerTest, TheStoreButtonIsDrawnAndOpensTheStore) {
  MapSelectController* screen = launchOnMap();
  ASSERT_NE(screen, nullptr);
  StoreButton* store = screen->getStoreButton();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->parent, screen);
  ASSERT_NE(store->getButton(), nullptr);
  EXPECT_TRUE(store->getButton()->isEnabled());
  store->getButton()->delegate->onButtonPressed(store->getButton()->buttonID);
  EXPECT_THAT(road(), ElementsAre("analytics MAP_SHOP_PRESSED"));
  EXPECT_THAT(trace, ::testing::Contains("store open map_button_shop 5 0"));
  EXPECT_EQ(store->getBadgeText(), nullptr) << "a press hides the badge";
  StoreButton::resetBadgeDismissed();
}

TEST_F(MapSelectControllerTest, ATapOnTheHerosLevelOpensTheHubAtOnce) {
  MapSelectController* screen = launchOnMap();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->getMapElement()->getHero()->getCurrentNode(), level(0));
  screen->onLevelChoose(level(0));
  EXPECT_FALSE(screen->getChompelController()->getChompel()->isMoving());
  EXPECT_TRUE(hubOpen());
  EXPECT_THAT(road(), ElementsAre("hub shown 1-1", "analytics MAP_LEVEL_PRESSED level=1"));
  EXPECT_EQ(prefs()->getInt(PREFS_CURRENT_LEVEL), 0);
}

// The hero here has no animation and lands at once; a jump is given to him by hand: his walk has
// handed out its last node as he takes off, so only the jump tells that he still moves.
TEST_F(MapSelectControllerTest, TapsWhileTheHeroJumpsAreIgnored) {
  MapSelectController* screen = launchOnMap(2);
  ASSERT_NE(screen, nullptr);
  MapChompel* hero = screen->getMapElement()->getHero();
  Timeline* jump = Timeline::createWithMaxKeyFrames(2);
  jump->addKeyFrame(0, keyFrameType(TRACK_POSITION), hero->x, hero->y);
  jump->addKeyFrame(1, keyFrameType(TRACK_POSITION), hero->x, hero->y);
  hero->removeTimelineAt(0);
  hero->addTimelineAt(jump, 0);
  hero->playTimeline(0);
  ASSERT_TRUE(hero->isMoving());
  ASSERT_TRUE(screen->getChompelController()->isFinished());
  screen->onLevelChoose(level(1));
  screen->onButtonPressed(MapSelectController::kStore);
  EXPECT_TRUE(road().empty());
  frames(90);  // landed
  ASSERT_FALSE(hero->isMoving());
  screen->onLevelChoose(level(1));
  EXPECT_THAT(road(), ::testing::Contains("analytics MAP_LEVEL_PRESSED level=2"));
}

TEST_F(MapSelectControllerTest, TapsWhileTheHubOrTheStoreIsOpenAreIgnored) {
  MapSelectController* screen = launchOnMap(2);
  ASSERT_NE(screen, nullptr);
  screen->onLevelChoose(level(2));
  // The hub.
  ASSERT_TRUE(hubOpen());
  trace.clear();
  screen->onLevelChoose(level(1));
  screen->onButtonPressed(MapSelectController::kStore);
  EXPECT_TRUE(road().empty());
  // The store.
  screen->removeChild(screen->getChildWithName(QvString::createWithStdString("startHub")));
  screen->onButtonPressed(MapSelectController::kStore);
  EXPECT_THAT(road(), ElementsAre("analytics MAP_SHOP_PRESSED"));
  EXPECT_THAT(trace, ::testing::Contains("store open map_button_shop 5 0"));
  trace.clear();
  screen->onLevelChoose(level(1));
  screen->onEnergyPressed(screen->getStatusBar(), nullptr);
  EXPECT_TRUE(road().empty());
}

// Only a start from the hub of 1-1 leads into the intro; closing the hub, turning its paper or
// choosing a tab there does not.
TEST_F(MapSelectControllerTest, OnlyAStartFromTheFirstLevelSetsTheIntro) {
  struct Case {
    int32_t event;
    bool intro;
  };
  const Case cases[] = {{BlueStartHub::kPlayClassic, true}, {BlueStartHub::kClose, false},
                        {BlueStartHub::kPaperTurned, false}, {BlueStartHub::kMedalBoardDone, false},
                        {BlueStartHub::kTabSelected + 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    MapSelectController* screen = launchOnMap();
    ASSERT_NE(screen, nullptr);
    screen->onLevelChoose(level(0));
    screen->onStartHubEvent(c.event);
    EXPECT_EQ(prefs()->getBool(PREFS_PLAY_INTRO), c.intro);
    frames(kSwitchFrames);
    quit();
    MapStructure::resetInstance();
  }
}

TEST_F(MapSelectControllerTest, PlaySpendsOneEnergyAndStartsTheLevelInItsMode) {
  MapSelectController* screen = launchOnMap();
  ASSERT_NE(screen, nullptr);
  screen->onLevelChoose(level(0));
  screen->onStartHubEvent(BlueStartHub::kPlayClassic + 1);
  EXPECT_EQ(EnergyHelper::getCurrent(), 29);
  EXPECT_EQ(root()->getPlayMode(), 1);
  frames(kSwitchFrames);
  EXPECT_EQ(root()->getActiveChildView(), root()->getChildView(kGameScreen));
  EXPECT_THAT(road(), ElementsAre("hub shown 1-1", "analytics MAP_LEVEL_PRESSED level=1",
                                  "screen 9 -> 3 white music stopped", "energy spent 29 left"));
}

// A second play while the root is still switching to the first start is refused and costs
// nothing.
TEST_F(MapSelectControllerTest, AStartDuringATransitionSpendsNothing) {
  MapSelectController* screen = launchOnMap();
  ASSERT_NE(screen, nullptr);
  QvRef<View> keep(screen);
  screen->onLevelChoose(level(0));
  screen->onStartHubEvent(BlueStartHub::kPlayClassic);
  frames(1);
  ASSERT_TRUE(root()->isTransitionInProgress());
  screen->onStartHubEvent(BlueStartHub::kPlayClassic + 1);
  EXPECT_EQ(EnergyHelper::getCurrent(), 29);
  EXPECT_EQ(root()->getPlayMode(), 1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "screen refused 9 -> 3"), 1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "energy spent 29 left"), 1);
}

// The last energy spent on 1-1; back on the map the unlock of 1-2 plays first, then the map asks
// for energy.
TEST_F(MapSelectControllerTest, BackWithNoEnergyTheUnlockPlaysBeforeTheEnergyPopup) {
  MapSelectController* screen = launchOnMap();
  ASSERT_NE(screen, nullptr);
  EnergyHelper::spend(EnergyHelper::getCurrent() - 1);
  screen->onLevelChoose(level(0));
  screen->onStartHubEvent(BlueStartHub::kPlayClassic);
  frames(kSwitchFrames);
  ASSERT_EQ(EnergyHelper::getCurrent(), 0);
  level(0)->unlockFromMap();
  trace.clear();
  root()->showScreen(kMapScreen, nullptr);
  frames(kSwitchFrames * 3);
  std::vector<std::string> lines = road();
  lines.erase(std::remove_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("analytics", 0) == 0; }),
              lines.end());
  EXPECT_THAT(lines, ElementsAre("screen 3 -> 9 white music stopped", "node unlocked 1-2", "popup shown OutOfEnergyPopup"));
}

TEST_F(MapSelectControllerTest, AClosedChestOnTheWayOpensAndTheWalkGoesOnWhenItsPopupCloses) {
  MapSelectController* screen = launchOnMap();
  ASSERT_NE(screen, nullptr);
  auto* chest = dynamic_cast<ChestNode*>(MapStructure::instance().getNode("chest_1"));
  auto* cartoon = dynamic_cast<CartoonNode*>(MapStructure::instance().getNode("cartoon_1"));
  ASSERT_TRUE(chest && cartoon);
  prefs()->setInt(2, U"MAP_CHEST_STATE_1"_qs, false);
  payCartoons();
  screen->onLevelChoose(level(1));
  EXPECT_EQ(chest->getState(), 3);
  EXPECT_TRUE(screen->getChompelController()->isFinished());
  EXPECT_FALSE(screen->getChompelController()->getChompel()->isMoving());
  chest->popupClosed(nullptr);
  frames(kSwitchFrames);
  EXPECT_EQ(screen->getMapElement()->getHero()->getCurrentNode(), level(1));
  EXPECT_TRUE(hubOpen());
}

// The first cartoon not yet paid stops the walk with its question; declined, the walk goes on and
// the second one does not stop it.
TEST_F(MapSelectControllerTest, ACartoonStopsTheWalkOnceAndADeclineResumesIt) {
  MapSelectController* screen = launchOnMap();
  ASSERT_NE(screen, nullptr);
  auto* cartoon = dynamic_cast<CartoonNode*>(MapStructure::instance().getNode("cartoon_1"));
  ASSERT_NE(cartoon, nullptr);
  screen->onLevelChoose(level(2));
  EXPECT_TRUE(screen->getChompelController()->isFinished());
  EXPECT_TRUE(screen->isWalkInterrupted());
  ASSERT_NE(cartoon->getQuestionPopup(), nullptr);
  cartoon->popupCustomButtonPressed(cartoon->getQuestionPopup(), 2);
  frames(kSwitchFrames);
  EXPECT_EQ(screen->getMapElement()->getHero()->getCurrentNode(), level(2));
  EXPECT_FALSE(screen->isWalkInterrupted());
  EXPECT_TRUE(hubOpen());
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "analytics MAP_CARTOONPOPUP_EXIT"), 1);
}

// Every level the map holds has its medals: the medal walk has nowhere to go (the levels the scan
// goes on to are not on this map).
TEST_F(MapSelectControllerTest, TheMedalWalkSkipsLevelsTheMapDoesNotHold) {
  MapSelectController* screen = launchOnMap();
  ASSERT_NE(screen, nullptr);
  // Three stars are the classic medal.
  for (int l = 0; l < 3; ++l) ProgressPrefs::setStars(0, l, 3);
  screen->onGatesGetMedalsPressed(nullptr);
  EXPECT_TRUE(screen->getChompelController()->isFinished());
  EXPECT_EQ(prefs()->getInt(PREFS_CHOMPEL_PLACE_LEVEL), 0);
  // With 1-2 missing its medal the hero walks there.
  ProgressPrefs::setStars(0, 1, 2);
  screen->onGatesGetMedalsPressed(nullptr);
  EXPECT_EQ(prefs()->getInt(PREFS_CHOMPEL_PLACE_LEVEL), 1);
  frames(kSwitchFrames);
  EXPECT_EQ(screen->getMapElement()->getHero()->getCurrentNode(), level(1));
}

// The classic medal alone makes a level complete only for 1-1 to 1-4, the levels the map draws
// no other medal slots for: from 1-5 on, and in every later pack, the walk stops at a level
// missing either of the other two.
TEST_F(MapSelectControllerTest, TheMedalWalkAsksAllMedalsPastTheFirstFourLevels) {
  const char road[] =
      "<map><road><level id=\"1-1\" children=\"1-2\"/><level id=\"1-2\" children=\"1-3\"/>"
      "<level id=\"1-3\" children=\"1-4\"/><level id=\"1-4\" children=\"1-5\"/>"
      "<level id=\"1-5\" children=\"2-1\"/><level id=\"2-1\"/></road></map>";
  const std::vector<std::pair<int, int>> levels = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}};
  struct Case {
    const char* name;
    std::pair<int, int> classicOnly;
    std::pair<int, int> walkTo;  // (0, 0): no walk, the hero stays
  };
  const Case cases[] = {
      {"1-4 with the classic medal is complete", {0, 3}, {0, 0}},
      {"1-5 needs all three", {0, 4}, {0, 4}},
      {"2-1 needs all three", {1, 0}, {1, 0}},
  };
  MapSelectController* screen = launchOnMap(0, road);
  ASSERT_NE(screen, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [pack, level] : levels) {
      ProgressPrefs::setStars(pack, level, 3);  // the classic medal
      for (int kind : {1, 2}) ProgressPrefs::setMedal(pack, level, kind, c.classicOnly != std::pair{pack, level});
    }
    prefs()->setInt(0, PREFS_CHOMPEL_PLACE_PACK, false);
    prefs()->setInt(0, PREFS_CHOMPEL_PLACE_LEVEL, false);
    screen->onGatesGetMedalsPressed(nullptr);
    EXPECT_EQ(prefs()->getInt(PREFS_CHOMPEL_PLACE_PACK), c.walkTo.first);
    EXPECT_EQ(prefs()->getInt(PREFS_CHOMPEL_PLACE_LEVEL), c.walkTo.second);
    frames(kSwitchFrames);
  }
}

// Back from watched cartoons: a node's reward is paid one node a pass, a held node waits a pass,
// the energy popup's cartoon adds energy; an episode never started pays nothing.
TEST_F(MapSelectControllerTest, CartoonRewardsArePaidOneNodeAPass) {
  MapSelectController* screen = launchOnMap();
  ASSERT_NE(screen, nullptr);
  auto* first = MapStructure::instance().getCartoonNode(1);
  auto* second = MapStructure::instance().getCartoonNode(2);
  ASSERT_TRUE(first && second);
  auto back = [](bool watched, int node, bool energy) {
    QvDictionary* params = QvDictionary::create();
    params->setObjectForKey(QvNumber::numberWithUnsignedInt(watched ? 1 : 0), U"isVideoWatched"_qs);
    if (node > 0) params->setObjectForKey(QvNumber::numberWithInt(node), U"pendingRewardCartoonNodeId"_qs);
    if (energy) params->setObjectForKey(QvNumber::numberWithUnsignedInt(1), U"pendingRewardEnergyCartoon"_qs);
    return params;
  };
  auto watchedEvents = [this] { return std::count(trace.begin(), trace.end(), "analytics MAP_CARTOON_WATCHED"); };

  EnergyHelper::spend(10);
  showMap(back(false, 1, true));
  EXPECT_FALSE(first->isRewardPending());
  EXPECT_EQ(EnergyHelper::getCurrent(), 20);

  // A held node waits one pass.
  second->setRewardPending(true);
  second->setRewardHeld(true);
  map()->checkCartoonRewards();
  EXPECT_FALSE(second->isRewarded());
  EXPECT_FALSE(second->isRewardHeld());

  // Two pending: one is paid on the way back, the other at the next pass.
  showMap(back(true, 1, false));
  auto paid = [&] { return int(first->isRewarded()) + int(second->isRewarded()); };
  EXPECT_EQ(paid(), 1);
  map()->checkCartoonRewards();
  EXPECT_EQ(paid(), 2);
  EXPECT_TRUE(prefs()->getBool(U"PREFS_PLAYER_REWARDED__1"_qs));
  EXPECT_FALSE(first->isRewardPending() || second->isRewardPending());
  EXPECT_EQ(watchedEvents(), 1);

  showMap(back(true, 0, true));
  EXPECT_EQ(EnergyHelper::getCurrent(), 20 + EnergyHelper::getCartoonFromPopupReward());
}

// The whole round trip: the map opens the cartoons screen with its pending reward, a video plays,
// back hands the reward to the map, whose pass pays it once; showing the map again pays nothing.
TEST_F(MapSelectControllerTest, ACartoonWatchedFromTheMapIsPaidOnceOnTheWayBack) {
  WebCartoonsSystem webCartoons;
  // The test bundle lists no episodes: one to play.
  constexpr char kEpisodes[] = R"(<root update="true"><hash value="1"/><list>
    <episode id="episode_1" number="1" url="krel2_1" image_id=""><text><en>One</en></text></episode></list></root>)";
  ASSERT_TRUE(EpisodeListManager::instance()->parseBytes(kEpisodes, sizeof kEpisodes - 1));
  struct BundledListBack {
    ~BundledListBack() { EpisodeListManager::instance()->loadBundledList(); }
  } bundledListBack;
  MapSelectController* screen = launchOnMap();
  ASSERT_NE(screen, nullptr);
  CartoonNode* node = MapStructure::instance().getCartoonNode(1);
  ASSERT_NE(node, nullptr);
  EnergyHelper::spend(10);
  const int32_t energyBefore = EnergyHelper::getCurrent();
  auto count = [this](const std::string& line) { return std::count(trace.begin(), trace.end(), line); };
  auto activeScreen = [this] {
    return root()->activeChildView ? root()->getChildViewIndex(root()->activeChildView) : -1;
  };
  // Watch a cartoon from its node, or from the energy popup (no node), and come back; false when
  // a screen is not reached or no video plays.
  auto watchAndComeBack = [&](CartoonNode* from) {
    if (from) map()->onCartoonWatchPressed(from);
    else map()->onEnergyPopupCartoon();
    for (int i = 0; i < 600 && activeScreen() != kCartoonsScreen; ++i) frames(1);
    auto* cartoons = dynamic_cast<CartoonsController*>(root()->getChildView(kCartoonsScreen));
    if (activeScreen() != kCartoonsScreen || !cartoons) return false;
    frames(110);  // the selection, the page's load, playing
    if (!cartoons->isPlayingVideo()) return false;
    cartoons->onButtonPressed(CartoonsController::kBackButtonId);
    for (int i = 0; i < 600 && activeScreen() != kMapScreen; ++i) frames(1);
    frames(30);
    return activeScreen() == kMapScreen;
  };

  ASSERT_TRUE(watchAndComeBack(node));
  EXPECT_TRUE(node->isRewarded());
  EXPECT_FALSE(node->isRewardPending());
  EXPECT_TRUE(prefs()->getBool(U"PREFS_PLAYER_REWARDED__1"_qs));
  EXPECT_EQ(count("analytics MAP_CARTOON_WATCHED"), 1);
  EXPECT_EQ(EnergyHelper::getCurrent(), energyBefore) << "a node's cartoon adds no energy";

  ASSERT_TRUE(watchAndComeBack(nullptr));
  const int32_t energyReward = EnergyHelper::getCartoonFromPopupReward();
  EXPECT_EQ(EnergyHelper::getCurrent(), energyBefore + energyReward);
  EXPECT_EQ(count("analytics MAP_ENERGYCARTOON_ADDED"), 1);

  // The next visit and the next pass find nothing more to pay.
  showMap();
  map()->checkCartoonRewards();
  EXPECT_EQ(count("analytics MAP_CARTOON_WATCHED"), 0);
  EXPECT_EQ(count("analytics MAP_ENERGYCARTOON_ADDED"), 0);
  EXPECT_EQ(EnergyHelper::getCurrent(), energyBefore + energyReward);
}

TEST_F(MapSelectControllerTest, TheBlitzButtonsDecisionTable) {
  struct Case {
    bool configReceived;
    int32_t minimumVersion;
    bool tutorial, identityOrNetwork;
    MapSelectController::BlitzEntry entry;
  };
  using M = MapSelectController;
  const Case cases[] = {
      {false, 2, false, true, M::kBlitzNoConfig},  {true, 3, false, true, M::kBlitzUpdate},
      {true, 1, false, true, M::kBlitzUpdate},     {true, 2, false, true, M::kBlitzOpen},
      {true, 2, false, false, M::kBlitzNoNetwork}, {false, 3, true, true, M::kBlitzOpen},
      {false, 3, true, false, M::kBlitzNoNetwork},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(M::blitzEntryFor(c.configReceived, c.minimumVersion, c.tutorial, c.identityOrNetwork), c.entry)
        << c.configReceived << " " << c.minimumVersion << " " << c.tutorial << " " << c.identityOrNetwork;
  }
}

// The Blitz button shows while Blitz is available: switched on, and its tutorial shown, or due
// (1-15 open) with the network reachable. Its tutorial overlay comes with it while the tutorial
// is due, with the tutorial match among the running ones.
TEST_F(MapSelectControllerTest, TheBlitzButtonShowsWhileBlitzIsAvailable) {
  struct Case {
    const char* name;
    bool enabled, tutorialShown, unlocked, online;
    bool button, tutorial;
  };
  const Case cases[] = {
      {"switched off", false, true, true, true, false, false},
      {"tutorial shown", true, true, false, false, true, false},
      {"tutorial due", true, false, true, true, true, true},
      {"tutorial due, offline", true, false, true, false, false, false},
      {"tutorial not yet unlocked", true, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapSelectController* screen = launchOnMap();
    ASSERT_NE(screen, nullptr);
    BlitzHelper::setBlitzEnabled(c.enabled);
    prefs()->setBool(c.tutorialShown, PREFS_BLITZ_TUTORIAL_SHOWN, false);
    ProgressPrefs::setLevelUnlocked(0, 14, c.unlocked);
    Platform::setNetworkStatus(c.online ? Platform::NetworkStatus::ReachableViaWiFi
                                        : Platform::NetworkStatus::NotReachable);
    BlitzDataProvider::instance()->setActiveGames({});
    screen = showMap();
    EXPECT_EQ(screen->getBlitzButton() != nullptr, c.button);
    EXPECT_EQ(screen->getBlitzTutorialFinger() != nullptr, c.tutorial);
    const auto& games = BlitzDataProvider::instance()->getActiveGames();
    EXPECT_EQ(games.size(), c.tutorial ? 1u : 0u);
    if (c.tutorial) {
      EXPECT_TRUE(games[0].isTutorial());
    }
    Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
    quit();
    MapStructure::resetInstance();
  }
}

// The badge: "!" while a reward waits, else the number of matches at the player's turn; the
// press reports whether a badge showed.
TEST_F(MapSelectControllerTest, TheBlitzBadgeCountsTheMatchesWaitingForThePlayer) {
  auto match = [](int32_t state, int32_t mine) {
    Blitz::Game game;
    game.state = state;
    game.me.blitzState = mine;
    return game;
  };
  using G = Blitz::Game;
  using P = Blitz::Player;
  const G myTurn = match(G::kStarted, P::kStarted), waiting = match(G::kStarted, P::kTurnDone),
          reward = match(G::kFinished, P::kTurnDone), unknown = match(G::kStarted, -1);
  struct Case {
    std::vector<G> games;
    const char* badge;  // null: no badge
  };
  const Case cases[] = {
      {{}, nullptr},
      {{waiting}, nullptr},
      {{myTurn}, "1"},
      {{myTurn, waiting, unknown}, "2"},
      {{myTurn, reward}, "!"},
  };
  MapSelectController* screen = launchOnMap();
  ASSERT_NE(screen, nullptr);
  BlitzHelper::setBlitzEnabled(true);
  prefs()->setBool(true, PREFS_BLITZ_TUTORIAL_SHOWN, false);
  screen = showMap();
  BlitzButton* button = screen->getBlitzButton();
  ASSERT_NE(button, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.badge ? c.badge : "none");
    BlitzDataProvider::instance()->setActiveGames(c.games);
    const QvString* text = button->getBadgeText();
    EXPECT_EQ(text ? text->toStdString() : std::string(), c.badge ? c.badge : "");
    EXPECT_EQ(button->hasNotification(), c.badge != nullptr);
    trace.clear();
    screen->onButtonPressed(MapSelectController::kBlitz);
    EXPECT_THAT(road(), ::testing::Contains(std::string("analytics MAP_BLITZBUTTON_PRESSED notification=") +
                                            (c.badge ? "1" : "0")));
    frames(kSwitchFrames);
  }
}

// Where a press leads, over the server configuration, the identity and the network: a message
// on the map, the update popup (whose button opens the store page), or the Blitz screen. The
// tutorial skips the configuration's checks.
TEST_F(MapSelectControllerTest, ABlitzPressLeadsWhereTheConfigurationIdentityAndNetworkSay) {
  struct Case {
    const char* name;
    bool tutorial, received;
    int32_t minimumVersion;
    const char* identity;
    bool online;
    const char* outcome;  // "message", "update" or "blitz"
  };
  const Case cases[] = {
      {"no configuration", false, false, 2, "", true, "message"},
      {"server wants version 3", false, true, 3, "", true, "update"},
      {"server wants version 1", false, true, 1, "", true, "update"},
      {"all set", false, true, 2, "", true, "blitz"},
      {"no network, no identity", false, true, 2, "", false, "message"},
      {"no network, a nickname", false, true, 2, "3:Nick", false, "blitz"},
      {"no network, a Facebook identity logged out", false, true, 2, "1:Ann", false, "message"},
      {"no network, a malformed identity", false, true, 2, "Nick", false, "message"},
      {"tutorial, server wants version 3", true, true, 3, "", true, "blitz"},
      {"tutorial, no configuration, a nickname", true, false, 0, "3:Nick", true, "blitz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapSelectController* screen = launchOnMap();
    ASSERT_NE(screen, nullptr);
    BlitzHelper::setBlitzEnabled(true);
    prefs()->setBool(!c.tutorial, PREFS_BLITZ_TUTORIAL_SHOWN, false);
    ProgressPrefs::setLevelUnlocked(0, 14, true);
    BlitzConfig::instance().received = c.received;
    BlitzConfig::instance().minimumVersion = c.minimumVersion;
    prefs()->setString(QvString::createWithStdString(c.identity), PREFS_BLITZ_AUTH_KEY, false);
    screen = showMap();
    ASSERT_NE(screen->getBlitzButton(), nullptr);
    Platform::setNetworkStatus(c.online ? Platform::NetworkStatus::ReachableViaWiFi
                                        : Platform::NetworkStatus::NotReachable);
    screen->onButtonPressed(MapSelectController::kBlitz);
    frames(kSwitchFrames);
    const std::string outcome = std::string(c.outcome);
    const bool switched = std::any_of(trace.begin(), trace.end(),
                                      [](const std::string& l) { return l.rfind("screen 9 -> 10", 0) == 0; });
    EXPECT_EQ(switched, outcome == "blitz");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "popup shown Krel2Popup"), outcome == "message" ? 1 : 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "popup shown blitz_update"), outcome == "update" ? 1 : 0);
    // (Blitz opened, the map is gone.)
    auto* update = outcome == "update" ? dynamic_cast<Popup*>(screen->getChildWithName(U"blitz_update"_qs)) : nullptr;
    EXPECT_EQ(update != nullptr, outcome == "update");
    if (update) {
      std::vector<std::string> opened;
      Platform::setLogSink([&opened](const std::string& line) {
        if (line.rfind("open ", 0) == 0) opened.push_back(line);
      });
      screen->popupCustomButtonPressed(update, 0);
      Platform::setLogSink({});
      EXPECT_EQ(opened.size(), 1u) << "the button opens the store page";
    }
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "analytics BLITZTUTOR_BLITZ_PRESSED"), c.tutorial ? 1 : 0);
    Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
    quit();
    MapStructure::resetInstance();
  }
}

// While the tutorial is due the map is dimmed and only the Blitz holder takes touches (the
// taps themselves are in the headless road); the back key does nothing. The press opens Blitz,
// takes the finger away and gives the map its touches back.
TEST_F(MapSelectControllerTest, TheBlitzTutorialLeavesOnlyTheBlitzButtonToTouch) {
  MapSelectController* screen = launchOnMap(1);
  ASSERT_NE(screen, nullptr);
  BlitzHelper::setBlitzEnabled(true);
  ProgressPrefs::setLevelUnlocked(0, 14, true);
  screen = showMap();
  BaseElement* holder = screen->getBlitzHolder();
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(screen->getBlitzTutorialFinger(), nullptr);
  BaseElement* dim = holder->getChild(0);
  ASSERT_NE(dim, nullptr);
  EXPECT_FLOAT_EQ(dim->color.a, 0.5f);
  EXPECT_EQ(dim->width, ScreenSizeMgr::instance().extendedSize.x);
  EXPECT_EQ(dim->height, ScreenSizeMgr::instance().extendedSize.y);
  EXPECT_FLOAT_EQ(screen->getBlitzTutorialFinger()->color.a, 1);

  const auto touchable = [](const BaseElement* e) { return (e->touchFlags & BaseElement::kTouchable) != 0; };
  const auto touchableChildren = [&] {
    std::vector<const BaseElement*> found;
    for (int32_t i = 0; i < screen->childrenCount(); ++i) {
      if (screen->getChild(i) && touchable(screen->getChild(i))) found.push_back(screen->getChild(i));
    }
    return found;
  };
  EXPECT_THAT(touchableChildren(), ElementsAre(holder));
  trace.clear();
  screen->processButtonDown(QV_BASE_BUTTON_BACK);
  frames(kSwitchFrames);
  EXPECT_TRUE(road().empty());

  screen->onButtonPressed(MapSelectController::kBlitz);
  EXPECT_EQ(screen->getBlitzTutorialFinger(), nullptr);
  EXPECT_TRUE(touchable(screen->getStoreButton()));
  EXPECT_TRUE(touchable(screen->getMapElement()));
  frames(kSwitchFrames);
  EXPECT_THAT(road(), ::testing::Contains(::testing::StartsWith("screen 9 -> 10")));
  EXPECT_THAT(trace, ::testing::Contains("analytics BLITZTUTOR_BLITZ_PRESSED"));
}

// The offers after the unlocks, over preference fixtures: the chain's first success is shown,
// each offer only once (the offers shown visit after visit until none is left); the bundle offer
// follows an automatic ad watched in this run while ads are on.
TEST_F(MapSelectControllerTest, TheOffersChainShowsTheFirstThatAppliesOnce) {
  struct Case {
    const char* name;
    std::function<void(Krel2Preferences*, Krel2RootController*)> fixture;
    std::vector<std::string> offers;
  };
  auto won = [](int count) {
    for (int l = 0; l < count; ++l) {
      ProgressPrefs::setLevelStatus(l / 24, l % 24, ProgressPrefs::getLevelStatus(l / 24, l % 24) | 2);
    }
  };
  // An automatic ad watched in this run, or none.
  auto adWatched = [](bool watched) {
    if (watched) ExtInterstitial::AdSystem::mainAdLogic()->onAdShown(2);
  };
  const Case cases[] = {
      {"nothing due", [](Krel2Preferences*, Krel2RootController*) {}, {}},
      {"an automatic ad watched", [&](Krel2Preferences*, Krel2RootController*) { adWatched(true); },
       {"SuperiorBundlePopup"}},
      {"an automatic ad watched, 9 won",
       [&](Krel2Preferences*, Krel2RootController*) {
         adWatched(true);
         won(9);
       },
       {"SuperiorBundlePopup", "facebook"}},
      {"no automatic ad watched", [&](Krel2Preferences*, Krel2RootController*) { adWatched(false); }, {}},
      {"an automatic ad watched, ads off",
       [&](Krel2Preferences* p, Krel2RootController*) {
         adWatched(true);
         p->setBool(true, PREFS_AD_DISABLED, false);
       },
       {}},
      {"9 won", [&](Krel2Preferences*, Krel2RootController*) { won(9); }, {"facebook"}},
      {"9 won, logged in once",
       [&](Krel2Preferences* p, Krel2RootController*) {
         won(9);
         p->setBool(true, PREFS_FACEBOOK_FIRST_TIME_LOGIN, false);
       },
       {}},
      {"energy empty at launch", [](Krel2Preferences*, Krel2RootController* r) { r->energyEmptyAtLaunch = true; },
       {"HatSalePopup"}},
      {"energy empty at launch, hat3 owned",
       [](Krel2Preferences*, Krel2RootController* r) {
         r->energyEmptyAtLaunch = true;
         PurchaseHelper::setState(makeProductId(U"hat3"_qs), PurchaseHelper::kOwned, false);
       },
       {}},
      {"18 won", [&](Krel2Preferences*, Krel2RootController*) { won(18); }, {"facebook"}},
      {"19 won", [&](Krel2Preferences*, Krel2RootController*) { won(19); }, {"facebook", "FingertraceSalePopup"}},
      {"19 won, fingertrace2 owned",
       [&](Krel2Preferences*, Krel2RootController*) {
         won(19);
         PurchaseHelper::setState(makeProductId(U"fingertrace2"_qs), PurchaseHelper::kOwned, false);
       },
       {"facebook"}},
      {"48 won", [&](Krel2Preferences*, Krel2RootController*) { won(48); }, {"facebook", "FingertraceSalePopup"}},
      {"49 won", [&](Krel2Preferences*, Krel2RootController*) { won(49); },
       {"facebook", "FingertraceSalePopup", "CoinsSalePopup"}},
      {"49 won, coins bought once",
       [&](Krel2Preferences*, Krel2RootController*) {
         won(49);
         QvCoinsHelper::increment(120, true, "test");
       },
       {"facebook", "FingertraceSalePopup"}},
      {"gift due",
       [](Krel2Preferences* p, Krel2RootController*) {
         p->setDouble(currentTimeSeconds() - 1, PREFS_TARGETSALE_USER_GIVEUP_GIFT_TIMESTAMP, false);
       },
       {"CommonGiftPopup"}},
      {"gift not yet due",
       [](Krel2Preferences* p, Krel2RootController*) {
         p->setDouble(currentTimeSeconds() + 60, PREFS_TARGETSALE_USER_GIVEUP_GIFT_TIMESTAMP, false);
       },
       {}},
      {"balloons and bombs ran out",
       [](Krel2Preferences* p, Krel2RootController*) {
         for (int kind : {2, 5}) {
           QvString* product = PowerupSalePopup::productOfKind(kind);
           PurchaseHelper::increment(product, 1, true);
           PurchaseHelper::consume(product, 1);
           p->setInt(1, QvString::format("%1_USED", product), false);
         }
       },
       {"PowerupSalePopup", "PowerupSalePopup"}},
      {"bombs never used, or used with one left",
       [](Krel2Preferences* p, Krel2RootController*) {
         QvString* bombs = PowerupSalePopup::productOfKind(5);
         p->setBool(true, QvString::format(PREFS_TARGETSALE_POWERUP_POPUP, bombs), false);
         QvString* balloons = PowerupSalePopup::productOfKind(2);
         p->setBool(true, QvString::format(PREFS_TARGETSALE_POWERUP_POPUP, balloons), false);
         PurchaseHelper::increment(balloons, 2, true);
         PurchaseHelper::consume(balloons, 1);
         p->setInt(1, QvString::format("%1_USED", balloons), false);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapSelectController* screen = launchOnMap();
    ASSERT_NE(screen, nullptr);
    MapSelectController::resetRunFlags();
    c.fixture(prefs(), root());
    const int32_t teleports = PurchaseHelper::getAmount(PowerupSalePopup::productOfKind(4));
    std::vector<std::string> offers;
    while (offers.size() < 5 && screen->tryToShowSomePopup()) {
      offers.push_back(screen->getCurrentPopup()->name->toStdString());
      Popup* shown = screen->getCurrentPopup();
      shown->parent->removeChild(shown);
    }
    EXPECT_EQ(offers, c.offers);
    if (c.offers == std::vector<std::string>{"CommonGiftPopup"}) {
      EXPECT_EQ(PurchaseHelper::getAmount(PowerupSalePopup::productOfKind(4)), teleports + 3);
    }
    quitForgettingPreferences();
  }
  MapSelectController::resetRunFlags();
}

// The sale popups the chain shows answer through the map under their own names: the close button
// logs the offer closed, the long button logs it pressed and opens the store where it leads.
TEST_F(MapSelectControllerTest, TheSaleOffersAnswersAreLoggedUnderThePopupsNames) {
  struct Case {
    const char* popup;
    std::function<void(Krel2Preferences*, Krel2RootController*)> fixture;
    std::string closed, pressed, store;
  };
  // Levels won, past the social connect offer.
  auto won = [](Krel2Preferences* p, int count) {
    p->setBool(true, PREFS_TARGETSALE_FACEBOOK_POPUP, false);
    for (int l = 0; l < count; ++l) {
      ProgressPrefs::setLevelStatus(l / 24, l % 24, ProgressPrefs::getLevelStatus(l / 24, l % 24) | 2);
    }
  };
  const Case cases[] = {
      {"HatSalePopup", [](Krel2Preferences*, Krel2RootController* r) { r->energyEmptyAtLaunch = true; },
       "analytics CUSTOM_ENERGYWAITING_CLOSED times=1", "analytics CUSTOM_ENERGYWAITING_PRESSED times=1",
       "store open map_salepopup 1 0"},
      {"FingertraceSalePopup", [&](Krel2Preferences* p, Krel2RootController*) { won(p, 19); },
       "analytics CUSTOM_20LEVELSALE_CLOSED", "analytics CUSTOM_20LEVELSALE_PRESSED", "store open map_salepopup 1 0"},
      {"CoinsSalePopup",
       [&](Krel2Preferences* p, Krel2RootController*) {
         won(p, 49);
         p->setBool(true, PREFS_TARGETSALE_FINGERTRACE_POPUP, false);
       },
       "analytics CUSTOM_50LEVELSALE_CLOSED", "analytics CUSTOM_50LEVELSALE_PRESSED", "store open map_salepopup 0 0"},
      {"PowerupSalePopup",
       [](Krel2Preferences* p, Krel2RootController*) {
         QvString* bombs = PowerupSalePopup::productOfKind(5);
         PurchaseHelper::increment(bombs, 1, true);
         PurchaseHelper::consume(bombs, 1);
         p->setInt(1, QvString::format("%1_USED", bombs), false);
       },
       "analytics CUSTOM_PUFINISHED_CLOSED times=1", "analytics CUSTOM_PUFINISHED_PRESSED times=1",
       "store open map_salepopup 2 3"},
  };
  for (const Case& c : cases) {
    for (const int32_t button : {0, 1}) {
      SCOPED_TRACE(std::string(c.popup) + " button " + std::to_string(button));
      MapSelectController* screen = launchOnMap();
      ASSERT_NE(screen, nullptr);
      MapSelectController::resetRunFlags();
      c.fixture(prefs(), root());
      ASSERT_TRUE(screen->tryToShowSomePopup());
      Popup* popup = screen->getCurrentPopup();
      ASSERT_EQ(popup->name->toStdString(), c.popup);
      frames(60);  // past its flight in
      trace.clear();
      popup->onButtonPressed(button);
      frames(60);
      const bool pressed = button == 1;
      EXPECT_EQ(std::count(trace.begin(), trace.end(), c.closed), pressed ? 0 : 1);
      EXPECT_EQ(std::count(trace.begin(), trace.end(), c.pressed), pressed ? 1 : 0);
      EXPECT_EQ(std::count(trace.begin(), trace.end(), c.store), pressed ? 1 : 0);
      quitForgettingPreferences();
    }
  }
  MapSelectController::resetRunFlags();
}

// Completed missions pay their rewards on the map's first frame, one gift popup at a time in the
// order the missions started (not the list's order); closing the last gift opens the missions
// list (a mission is still open), and closing that marks the paid missions as seen, so they
// leave the list.
TEST_F(MapSelectControllerTest, MissionRewardsShowOneAfterAnotherThenTheMissionsList) {
  installMap(kRoad);
  launch();
  prefs()->setBool(false, PREFS_PLAY_INTRO, false);
  prefs()->setBool(true, PREFS_INAPP_POPUP_SHOWN, false);
  const int64_t now = Missions::nowSeconds();
  const struct {
    int32_t id;
    int64_t start;
    const char* state;
  } list[] = {{3, 300, R"({})"}, {1, 100, R"({"completed":1})"}, {2, 100, R"({"completed":1})"}};
  for (const auto& m : list) {
    prefs()->setString(QvString::createWithUtf8(m.state, -1),
                       QvString::createWithStdString(Missions::MissionInstance::stateKey(m.id)), false);
    addActiveMission(missionDefinition(m.id, now - 1000 + m.start, now + 1000));
  }
  frames(kSwitchFrames);
  root()->showScreen(kMapScreen, nullptr);
  for (int shown = 0; shown < 3; ++shown) {
    frames(kSwitchFrames);
    Popup* popup = dynamic_cast<Popup*>(map()->getChildWithName(U"MissionGiftPopup"_qs));
    if (!popup) break;
    popup->setName(U"MissionGiftPopup shown"_qs);
    popup->hide();
  }
  std::vector<std::string> collected;
  for (const std::string& line : trace) {
    if (line.find(" collected ") != std::string::npos) collected.push_back(line.substr(0, line.find(" collected ")));
  }
  EXPECT_THAT(collected, ElementsAre("mission 1", "mission 2"));
  auto* list2 = dynamic_cast<Popup*>(map()->getChildWithName(U"MissionPopup"_qs));
  ASSERT_NE(list2, nullptr) << "the missions list follows the last gift";
  list2->hide();
  frames(kSwitchFrames);
  ASSERT_EQ(Missions::Manager::instance().missions.size(), 1u) << "the reviewed rewarded missions leave the list";
  EXPECT_EQ(Missions::Manager::instance().missions[0]->getDefinition().id, 3);
}

// The missions board opens the missions list while a mission is open; the application spot opens
// the more-games popup once a banner of the map's more-games system has its picture; both wait
// while the hub is open.
TEST_F(MapSelectControllerTest, SoloItemsOpenWhatTheirKindAsksFor) {
  MapSelectController* screen = launchOnMap();
  ASSERT_NE(screen, nullptr);
  const std::string withSolos = std::string(kRoad).insert(std::string(kRoad).find("</road>"),
                                                          "<soloApps x=\"10\" y=\"10\"/><missions x=\"20\" y=\"10\"/>");
  installMap(withSolos);
  MapStructure::resetInstance();
  screen = showMap();
  const auto& solos = MapStructure::instance().getSoloObjects();
  ASSERT_EQ(solos.size(), 2u);
  CurtainBannerSystem* banners = solos[0]->bannerSystem();
  ASSERT_NE(banners, nullptr);
  const struct {
    std::size_t solo;
    int32_t kind;
    std::vector<std::string> popups;
  } cases[] = {{1, 2, {}},
               {1, 2, {"popup shown MissionPopup"}},
               {0, 1, {}},
               {0, 1, {"analytics MAP_BANNER_SHOWN banner_id=5", "popup shown MoreGamesFtpElement"}}};
  for (const auto& c : cases) {
    // No mission: the board opens nothing; one open mission: the list.
    if (&c == &cases[1]) addActiveMission(missionDefinition(7, Missions::nowSeconds() - 10, Missions::nowSeconds() + 1000));
    // No banner: no popup; a banner with its picture: the popup.
    if (&c == &cases[3]) configureMoreGames(banners, 5, "lk:cartoons");
    SCOPED_TRACE(&c - cases);
    trace.clear();
    screen->onSoloObjectPressed(solos[c.solo].get(), c.kind);
    EXPECT_EQ(road(), c.popups);
    for (const char* name : {"MissionPopup", "MoreGamesFtpElement"}) {
      if (auto* shown = dynamic_cast<Popup*>(screen->getChildWithName(QvString::createWithUtf8(name, -1)))) {
        screen->removeChild(shown);
      }
    }
  }
  screen->onLevelChoose(level(0));
  ASSERT_TRUE(hubOpen());
  trace.clear();
  screen->onSoloObjectPressed(solos[1].get(), 2);
  screen->onSoloObjectPressed(solos[0].get(), 1);
  EXPECT_TRUE(road().empty());
}

// The application spot stands on the map only once level 1-17 is won while a banner of the map's
// more-games system has its picture.
TEST_F(MapSelectControllerTest, TheApplicationSpotNeedsABannerWithAPictureAndLevelSeventeenWon) {
  const std::string withApps =
      std::string(kRoad).insert(std::string(kRoad).find("</road>"), "<soloApps x=\"10\" y=\"10\"/>");
  launchOnMap(0, withApps.c_str());
  const struct {
    bool picture;
    bool won;
    bool placed;
  } cases[] = {{true, false, false}, {false, true, false}, {true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    MapStructure::resetInstance();
    SoloObject* spot = MapStructure::instance().getSoloObjects().at(0).get();
    configureMoreGames(spot->bannerSystem(), 5, "lk:cartoons");
    if (!c.picture) writeBannerPicture(5, "not a picture");
    if (c.won) ProgressPrefs::onLevelWon(0, SoloObject::kAppSpotLevel);
    ASSERT_NE(showMap(), nullptr);
    EXPECT_EQ(spot->getElement()->parent != nullptr, c.placed);
  }
}

// The more-games popup's go button: "lk:cartoons" leads to the cartoons screen, web and store
// links leave through the opener, any other link is refused; each press is reported.
TEST_F(MapSelectControllerTest, TheMoreGamesPopupsGoButtonFollowsItsLink) {
  const WebCartoonsSystem web;
  const struct {
    const char* link;
    std::vector<std::string> lines;
  } cases[] = {
      {"lk:cartoons", {"screen 9 -> 7", "analytics MAP_BANNER_PRESSED banner_id=5"}},
      {"https://example.com/game", {"banner link opened more games https://example.com/game",
                                    "analytics MAP_BANNER_PRESSED banner_id=5"}},
      {"file:///etc/passwd", {"banner link refused more games file:///etc/passwd",
                              "analytics MAP_BANNER_PRESSED banner_id=5"}},
      {"javascript:alert(1)", {"banner link refused more games javascript:alert(1)",
                               "analytics MAP_BANNER_PRESSED banner_id=5"}},
      {"lk:blueshop", {"banner link refused more games lk:blueshop", "analytics MAP_BANNER_PRESSED banner_id=5"}},
  };
  const std::string withApps =
      std::string(kRoad).insert(std::string(kRoad).find("</road>"), "<soloApps x=\"10\" y=\"10\"/>");
  launchOnMap(0, withApps.c_str());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    MapSelectController* screen = showMap();
    ASSERT_NE(screen, nullptr);
    SoloObject* spot = MapStructure::instance().getSoloObjects().at(0).get();
    configureMoreGames(spot->bannerSystem(), 5, c.link);
    screen->onSoloObjectPressed(spot, 1);
    auto* popup = dynamic_cast<MoreGamesFtpElement*>(screen->getChildWithName(U"MoreGamesFtpElement"_qs));
    ASSERT_NE(popup, nullptr);
    frames(kSwitchFrames);
    trace.clear();
    popup->onButtonPressed(MoreGamesFtpElement::kGoButton);
    frames(kSwitchFrames);
    std::vector<std::string> lines;
    for (const std::string& line : trace) {
      if (line.rfind("banner link", 0) == 0 || line.rfind("analytics MAP_BANNER", 0) == 0) lines.push_back(line);
      if (line.rfind("screen 9 -> 7", 0) == 0) lines.push_back("screen 9 -> 7");
    }
    EXPECT_EQ(lines, c.lines);
    // Leaving for the cartoons freed the map and its popup; on the map the popup still stands.
    const bool leftTheMap = std::find(lines.begin(), lines.end(), "screen 9 -> 7") != lines.end();
    if (!leftTheMap && popup->parent) popup->parent->removeChild(popup);
  }
}

// The ad spot's offer over fake ad sources: a video pays the video amount only when watched to
// the end, an interstitial pays the banner amount without that check, no ad leaves the no-video
// popup; every ad shown is counted and logged with the coins it was for.
TEST_F(MapSelectControllerTest, TheAdSpotsOfferPaysWhatTheAdEarned) {
  const struct {
    const char* name;
    int32_t kinds;
    bool skipped;
    int32_t shownKind;  // 0 none
    int32_t coinsPaid;
    int32_t counted;
    std::vector<std::string> analytics;
  } cases[] = {
      {"video skipped", 2, true, 2, 0, 1,
       {"analytics MAP_ADSPOPUP_SHOWN", "analytics MAP_ADSPOPUP_PRESSED", "analytics MAP_AD_WATCHED coins_earned=70"}},
      {"video watched", 2, false, 2, 70, 1,
       {"analytics MAP_ADSPOPUP_SHOWN", "analytics MAP_ADSPOPUP_PRESSED", "analytics MAP_AD_WATCHED coins_earned=70"}},
      {"both ready: the video", 3, false, 2, 70, 1,
       {"analytics MAP_ADSPOPUP_SHOWN", "analytics MAP_ADSPOPUP_PRESSED", "analytics MAP_AD_WATCHED coins_earned=70"}},
      {"interstitial", 1, false, 1, 25, 1,
       {"analytics MAP_ADSPOPUP_SHOWN", "analytics MAP_ADSPOPUP_PRESSED", "analytics MAP_AD_WATCHED coins_earned=25"}},
      {"no ad", 0, false, 0, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeAds ads;
    ads.prepare(c.kinds, c.skipped);
    MapSelectController* screen = launchOnMap();
    ASSERT_NE(screen, nullptr);
    const int32_t coins = QvCoinsHelper::getCoins();
    screen->onSoloObjectPressed(nullptr, 0);
    if (c.kinds != 0) {
      ASSERT_NE(screen->getVideoOfferPopup(), nullptr);
      screen->popupCustomButtonPressed(screen->getVideoOfferPopup(), 2);
      EXPECT_EQ(screen->getVideoOfferPopup(), nullptr) << "an answered offer is gone";
    }
    EXPECT_EQ(QvCoinsHelper::getCoins() - coins, c.coinsPaid);
    EXPECT_EQ(prefs()->getInt(PREFS_ADS_VIDEO_WATCHED), c.counted);
    EXPECT_EQ(ads.shownKinds(), c.shownKind);
    std::vector<std::string> analytics;
    for (const std::string& line : road()) {
      if (line.rfind("analytics", 0) == 0) analytics.push_back(line);
    }
    EXPECT_EQ(analytics, c.analytics);
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& l) { return l.rfind("popup shown", 0) == 0; }),
              c.kinds != 0 ? 2 : 1)
        << "the offer and the gift or the not-completed popup; the no-video popup";
    quit();
    MapStructure::resetInstance();
  }
}

// With the royal bundle bought the ad spot opens the cartoons instead of an ad; the energy
// popup's ad pays energy.
TEST_F(MapSelectControllerTest, TheAdSpotOpensTheCartoonsForABundleOwnerAndTheEnergyAdPaysEnergy) {
  WebCartoonsSystem webCartoons;
  FakeAds ads;
  ads.prepare(2);
  MapSelectController* screen = launchOnMap();
  ASSERT_NE(screen, nullptr);
  EnergyHelper::spend(10);
  const int32_t energy = EnergyHelper::getCurrent();
  screen->onEnergyPopupVideo();
  EXPECT_EQ(EnergyHelper::getCurrent(), energy + 5);
  // The video shown, the next one waits for the reload timer.
  EXPECT_FALSE(ExternalAdsPresenter::instance()->isAnyAdAvailable());
  screen->onEnergyPopupVideo();
  EXPECT_EQ(EnergyHelper::getCurrent(), energy + 5) << "no ad, no energy";

  prefs()->setBool(true, U"royalbundle"_qs, false);
  trace.clear();
  screen->onSoloObjectPressed(nullptr, 0);
  EXPECT_EQ(screen->getVideoOfferPopup(), nullptr);
  frames(kSwitchFrames);
  EXPECT_EQ(root()->getActiveChildView(), root()->getChildView(kCartoonsScreen));
  auto* cartoons = root()->getChildView(kCartoonsScreen);
  ASSERT_NE(cartoons, nullptr);
}

// With the platform's player view, a node whose video is not among the playlists held says so
// and asks for the playlists again; the map stays.
TEST_F(MapSelectControllerTest, ANodesVideoNotHeldIsAskedForAgainAndTheMapStays) {
  const std::string node1 = "<cartoon id=\"cartoon_1\"";
  const std::string withVideo = std::string(kRoad).replace(std::string(kRoad).find(node1), node1.size(),
                                                           "<cartoon bcov_id=\"3035697670001\" id=\"cartoon_1\"");
  MapSelectController* screen = launchOnMap(0, withVideo.c_str());
  ASSERT_NE(screen, nullptr);
  CartoonNode* node = MapStructure::instance().getCartoonNode(1);
  ASSERT_NE(node, nullptr);
  ASSERT_NE(node->getVideoId(), 0);
  trace.clear();
  map()->onCartoonWatchPressed(node);
  frames(kSwitchFrames);
  EXPECT_EQ(root()->getActiveChildView(), root()->getChildView(kMapScreen));
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "popup shown Krel2Popup"), 1);
  EXPECT_EQ(root()->getChildView(kPlayerScreen), nullptr);
}

// A finished game plays the outro when the map opens, then the game-completed popup with the
// menu music; the next visit plays nothing.
TEST_F(MapSelectControllerTest, AFinishedGamePlaysTheOutroOnce) {
  MapSelectController* screen = launchOnMap();
  ASSERT_NE(screen, nullptr);
  trace.clear();
  SeamLog::clear();
  ProgressPrefs::setShouldPlayOutro(true);
  root()->showScreen(kMapScreen, nullptr);
  frames(kSwitchFrames * 2);
  std::vector<std::string> movies;
  for (const std::string& line : trace) {
    if (line.rfind("movie ", 0) == 0) movies.push_back(line);
  }
  EXPECT_THAT(movies, ElementsAre("movie play outro_640_960.mp4", "movie finished outro_640_960.mp4"));
  EXPECT_FALSE(ProgressPrefs::isGameFinished());
  EXPECT_THAT(trace, ::testing::Contains("popup shown Krel2Popup"));
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "sound 361"), 2) << "the map's music, again after the movie";

  trace.clear();
  SeamLog::clear();
  root()->showScreen(kMapScreen, nullptr);
  frames(kSwitchFrames * 2);
  EXPECT_THAT(trace, ::testing::Not(::testing::Contains("movie play outro_640_960.mp4")));
}

TEST_F(MapSelectControllerTest, BackLeadsToTheMenu) {
  MapSelectController* screen = launchOnMap();
  ASSERT_NE(screen, nullptr);
  screen->processButtonDown(QV_BASE_BUTTON_BACK);
  frames(kSwitchFrames);
  EXPECT_EQ(root()->getActiveChildView(), root()->getChildView(kMenuScreen));
}

}  // namespace

// The achievements button shows only while the configuration has entries; its badge while an
// available achievement is new to the player or complete and not yet seen on its screen.
TEST_F(MapSelectControllerTest, TheAchievementsButtonShowsWithEntriesAndBadgesWhatIsUnseen) {
  resetAchievementPercents();
  Krel2AchievementsConfig::Entry later;
  later.id = "acBaloons100";
  later.pack = 1;
  Krel2AchievementsConfig::instance().setEntries({});
  const auto button = [this]() -> Button* {
    for (int32_t i = 0; i < map()->childrenCount(); ++i) {
      auto* found = dynamic_cast<Button*>(map()->getChild(i));
      if (found && found->buttonID == MapSelectController::kAchievements) return found;
    }
    return nullptr;
  };
  const auto badged = [&button] { return button()->getChild(Button::kUp)->childrenCount() > 0; };
  launchOnMap();
  EXPECT_EQ(button(), nullptr) << "no entries";
  Krel2AchievementsConfig::instance().setEntries({later});
  showMap();
  ASSERT_NE(button(), nullptr);
  EXPECT_TRUE(badged()) << "every available achievement is new";
  Krel2LocalAchievements::instance()->markAllReviewed();
  showMap();
  EXPECT_FALSE(badged());
  acBaloons100.unlock();
  showMap();
  EXPECT_FALSE(badged()) << "complete but not yet available";
  acTipTongue.unlock();
  showMap();
  EXPECT_TRUE(badged()) << "complete and not yet seen";
  Krel2AchievementsConfig::instance().setEntries({});
  resetAchievementPercents();
}
