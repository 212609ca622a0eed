// The cartoons screen in the launched game: which episodes get cells, which one plays first,
// what a page load marks watched, and what leaving hands back to the screen it came from.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "game/media/EpisodeList.h"
#include "game/media/SeamLog.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/RootScreens.h"
#include "game/menus/cartoons/CartoonsController.h"
#include "game/menus/cartoons/EpisodeElement.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/text/Text.h"
#include "tests/game/GameTestSupport.h"

namespace {

using ::testing::ElementsAre;

// Numbers 1, 2 and 3 with addresses; the teaser 100 and 5 without an address are never listed.
constexpr const char* kList = R"(<root update="true"><hash value="7"/><list>
  <episode id="episode_1" number="1" url="krel2_1" image_id=""><text><en>One</en></text></episode>
  <episode id="episode_2" number="2" url="krel2_2" image_id=""><text><en>Two</en></text></episode>
  <episode id="teaser" number="100" url="krel2_100" image_id=""/>
  <episode id="episode_5" number="5" url="" image_id=""/>
  <episode id="episode_3" number="3" url="krel2_3" image_id=""><text><en>Three</en></text></episode>
</list></root>)";

QvString* key(const char* text) { return QvString::createWithUtf8(text, -1); }

class CartoonsControllerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(EpisodeListManager::instance()->parseBytes(kList, std::string(kList).size()));
    launch();
    prefs()->setBool(false, PREFS_PLAY_INTRO, false);
    prefs()->setBool(true, PREFS_INAPP_POPUP_SHOWN, false);
    frames(120);
  }
  void TearDown() override {
    EpisodeListManager::instance()->loadBundledList();
    GameTest::TearDown();
  }
  int32_t active() const { return root()->activeChildView ? root()->getChildViewIndex(root()->activeChildView) : -1; }
  // Opens the screen (through the loading screen) until it is the active one.
  // The parameters are made once the menu shows: each frame drains the autoreleased objects.
  CartoonsController* open(const std::function<QvDictionary*()>& makeParams = nullptr) {
    root()->showChildView(kMenuScreen);
    frames(120);
    QvDictionary* params = makeParams ? makeParams() : nullptr;
    EXPECT_TRUE(root()->showScreen(kCartoonsScreen, params));
    for (int i = 0; i < 600 && active() != kCartoonsScreen; ++i) frames(1);
    auto* screen = dynamic_cast<CartoonsController*>(root()->getChildView(kCartoonsScreen));
    EXPECT_NE(screen, nullptr);
    return screen;
  }
  static QvDictionary* paramsWith(std::initializer_list<std::pair<const char*, int32_t>> numbers) {
    QvDictionary* params = QvDictionary::create();
    for (const auto& [name, value] : numbers) params->setObjectForKey(QvNumber::numberWithInt(value), key(name));
    return params;
  }
  static int64_t countOf(const std::string& call) {
    const std::vector<std::string> calls = SeamLog::calls();
    return std::count(calls.begin(), calls.end(), call);
  }
  static std::vector<int32_t> listedNumbers(const CartoonsController* screen) {
    std::vector<int32_t> numbers;
    for (const auto& [id, number] : screen->cellEpisodes()) numbers.push_back(number);
    return numbers;
  }
};

TEST_F(CartoonsControllerTest, TheStripListsEpisodesWithAnAddressButNeverTheTeaser) {
  CartoonsController* screen = open();
  ASSERT_NE(screen, nullptr);
  EXPECT_THAT(listedNumbers(screen), ElementsAre(1, 2, 3));
  EXPECT_EQ(screen->cellIdOf(100), -1);
  EXPECT_EQ(screen->cellIdOf(5), -1);
  // These episodes have no picture: each cell shows its title instead.
  frames(2);
  EpisodeElement* picture = nullptr;
  BaseElement* cell = screen->cellElement(1);
  for (int32_t i = 0; cell && i < cell->childrenCount() && !picture; ++i) picture = dynamic_cast<EpisodeElement*>(cell->getChild(i));
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->showsFallbackTitle());
  EXPECT_FALSE(picture->pictureShown());
}

TEST_F(CartoonsControllerTest, TheFirstEpisodePlaysHalfASecondAfterTheStart) {
  const struct {
    const char* name;
    int32_t videoId;  // -1: no "videoId"
    int32_t expected;
  } cases[] = {{"no video id", -1, 1}, {"a listed episode", 3, 3}, {"the map's 0", 0, 1}, {"the teaser", 100, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CartoonsController* screen = open(c.videoId < 0 ? std::function<QvDictionary*()>() : [&] { return paramsWith({{"videoId", c.videoId}}); });
    ASSERT_NE(screen, nullptr);
    frames(40);
    EXPECT_EQ(screen->currentEpisode(), c.expected);
    EXPECT_EQ(countOf("YouTubeProxy playVideo krel2_" + std::to_string(c.expected) + " " + std::to_string(c.expected - 1)), 1);
    SeamLog::clear();
  }
}

TEST_F(CartoonsControllerTest, PressingTheCurrentEpisodeAgainDoesNothing) {
  CartoonsController* screen = open();
  ASSERT_NE(screen, nullptr);
  frames(30);
  std::vector<std::string> analytics;
  const int32_t watcher = RoadTrace::watch([&](const std::string& line) {
    if (line.find("CARTOONSEL_CARTOON_PRESSED") != std::string::npos) analytics.push_back(line);
  });
  SeamLog::clear();
  screen->onButtonPressed(screen->cellIdOf(1));
  EXPECT_EQ(countOf("YouTubeProxy close"), 0);
  EXPECT_TRUE(analytics.empty());
  screen->onButtonPressed(screen->cellIdOf(2));
  EXPECT_EQ(screen->currentEpisode(), 2);
  EXPECT_EQ(countOf("YouTubeProxy playVideo krel2_2 1"), 1);
  EXPECT_EQ(analytics.size(), 1u);
  RoadTrace::unwatch(watcher);
}

TEST_F(CartoonsControllerTest, ALoadedPageMarksItsEpisodeWatchedOnce) {
  CartoonsController* screen = open();
  ASSERT_NE(screen, nullptr);
  const int32_t shown = prefs()->getInt(CARTOON_SCREEN_SHOWN);
  EXPECT_GE(shown, 1);
  frames(30 + 30);  // the selection, then the page's load time
  EXPECT_TRUE(ProgressPrefs::isEpisodeWatched(0));
  EXPECT_FALSE(ProgressPrefs::isEpisodeWatched(1));
  EXPECT_EQ(prefs()->getInt(PREFS_TOTAL_EPISODES_WATCHED), 1);
  screen->onButtonPressed(screen->cellIdOf(2));
  frames(40);
  screen->onButtonPressed(screen->cellIdOf(1));
  frames(40);
  EXPECT_TRUE(ProgressPrefs::isEpisodeWatched(1));
  EXPECT_EQ(prefs()->getInt(PREFS_TOTAL_EPISODES_WATCHED), 2) << "episode 1 loaded twice, counted once";
  EXPECT_FALSE(screen->isPlayingVideo()) << "a page load clears the playing flag";
}

// The map opens the screen with its pending cartoon reward; leaving hands it back with whether a
// video started, so the map's reward pass can grant it.
TEST_F(CartoonsControllerTest, LeavingHandsThePendingRewardBackToTheScreenItCameFrom) {
  for (const bool watch : {false, true}) {
    SCOPED_TRACE(watch ? "after a video started" : "before any video");
    CartoonsController* screen = open([] {
      QvDictionary* params = paramsWith({{"prevView", kMapScreen}, {"pendingRewardCartoonNodeId", 4}, {"pendingRewardEnergyCartoon", 1}});
      params->setObjectForKey(key("mapSelect"), key("prevSubView"));
      return params;
    });
    ASSERT_NE(screen, nullptr);
    if (watch) frames(110);  // selection, load, playing
    EXPECT_EQ(screen->isPlayingVideo(), watch);
    screen->onButtonPressed(CartoonsController::kBackButtonId);
    frames(120);
    EXPECT_EQ(active(), kMapScreen);
    QvDictionary* back = root()->getScreenParams();
    ASSERT_NE(back, nullptr);
    auto number = [&](const char* name) {
      auto* value = dynamic_cast<QvNumber*>(back->objectForKey(key(name)));
      return value ? value->intValue() : -1;
    };
    EXPECT_EQ(number("isVideoWatched"), watch ? 1 : 0);
    EXPECT_EQ(number("pendingRewardCartoonNodeId"), 4);
    EXPECT_EQ(number("pendingRewardEnergyCartoon"), 1);
    auto* sub = dynamic_cast<QvString*>(back->objectForKey(key("prevSubView")));
    EXPECT_EQ(sub ? sub->toStdString() : "", "mapSelect");
    EXPECT_EQ(back->objectForKey(key("prevView")), nullptr);
  }
}

TEST_F(CartoonsControllerTest, WithoutAPreviousScreenBackGoesToTheMenu) {
  CartoonsController* screen = open();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->processButtonDown(QV_BASE_BUTTON_BACK));
  frames(120);
  EXPECT_EQ(active(), kMenuScreen);
}

// The page stand-in reports on the game clock from the call: loaded, playing, ended; a closed
// page reports nothing more.
TEST_F(CartoonsControllerTest, ThePageReportsLoadedPlayingEndedUntilClosed) {
  CartoonsController* screen = open();
  ASSERT_NE(screen, nullptr);
  frames(40);
  SeamLog::clear();
  screen->onButtonPressed(screen->cellIdOf(2));
  frames(static_cast<int>(YouTubeProxy::kEndedAfter * 60) + 5);
  EXPECT_THAT(SeamLog::calls(), ElementsAre("YouTubeProxy close", "YouTubeProxy playVideo krel2_2 1", "YouTubeProxy loaded",
                                            "YouTubeProxy playing", "YouTubeProxy ended"));
  SeamLog::clear();
  screen->onButtonPressed(screen->cellIdOf(3));
  frames(20);
  YouTubeProxy::instance()->close();
  frames(static_cast<int>(YouTubeProxy::kEndedAfter * 60));
  EXPECT_THAT(SeamLog::calls(), ElementsAre("YouTubeProxy close", "YouTubeProxy playVideo krel2_3 2", "YouTubeProxy close"));
  EXPECT_FALSE(ProgressPrefs::isEpisodeWatched(2)) << "closed before its page loaded";
}

// The page embeds the video id in its HTML and script: only an id of letters, digits, "-" and
// "_" is written and shown; the service's addresses give the text after their first "=" and
// nothing without one; anything else shows nothing and is recorded as refused.
TEST_F(CartoonsControllerTest, ThePageHoldsOnlyASafeVideoId) {
  ASSERT_NE(open(), nullptr);
  frames(40);
  const std::string page = Platform::joinPath(Platform::cachesDirectory(), YouTubeProxy::kPageName);
  const std::string site = std::string("https://") + YouTubeProxy::kServiceSite;
  const struct {
    std::string url;
    std::string id;  // empty: nothing shows
    bool refused;
  } cases[] = {
      {site + "/watch?v=Ab-9_x", "Ab-9_x", false},
      {site + "/watch?v=x=y", "", true},
      {site + "/embed/Ab9", "", true},
      {"krel2_7", "krel2_7", false},
      {"x');alert(1);//", "", true},
      {site + "/watch?v=a</script><script>alert(1)</script>", "", true},
      {"a\" onload=\"b", "", true},
      {"http://video.youku.example/v_show/1", "", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    YouTubeProxy::instance()->close();
    Platform::removePath(page);
    SeamLog::clear();
    YouTubeProxy::instance()->playVideo(100, 300, 240, 120, c.url, 1);
    EXPECT_EQ(YouTubeProxy::instance()->isShowing(), !c.id.empty()) << c.url;
    EXPECT_EQ(countOf("YouTubeProxy refused " + c.url), c.refused ? 1 : 0) << c.url;
    const std::string written = Platform::readFile(page).value_or("");
    if (c.id.empty()) {
      EXPECT_EQ(written, "") << c.url;
      continue;
    }
    EXPECT_NE(written.find("videoId: '" + c.id + "'"), std::string::npos) << written;
    EXPECT_NE(written.find("callback://ended"), std::string::npos);
  }
  YouTubeProxy::instance()->close();
}

// The page's own reports as the web view hears them (the harness's "web callback"): playing and
// ended reach the screen, a failed load closes the page; with no page shown nothing is heard.
TEST_F(CartoonsControllerTest, ThePagesCallbacksReachTheScreenAndAFailedLoadClosesIt) {
  ASSERT_NE(open(), nullptr);
  frames(40);
  ASSERT_TRUE(YouTubeProxy::instance()->isShowing());
  SeamLog::clear();
  EXPECT_TRUE(YouTubeProxy::instance()->pageCallback("playing"));
  EXPECT_TRUE(YouTubeProxy::instance()->pageCallback("ended"));
  EXPECT_FALSE(YouTubeProxy::instance()->pageCallback("paused"));
  EXPECT_TRUE(YouTubeProxy::instance()->pageCallback("failed"));
  EXPECT_FALSE(YouTubeProxy::instance()->isShowing());
  EXPECT_TRUE(YouTubeProxy::instance()->pageCallback("ended"));
  EXPECT_THAT(SeamLog::calls(), ElementsAre("YouTubeProxy playing", "YouTubeProxy ended", "YouTubeProxy failed",
                                            "YouTubeProxy close"));
}

// The playing bar runs along the bottom of the video's panel, not at the screen's edge. (The
// test bundle has no player atlas: the panel gets a rectangle of its own.)
TEST_F(CartoonsControllerTest, ThePlayingBarStaysOnTheVideosPanel) {
  ASSERT_NE(open(), nullptr);
  frames(40);  // past the screen's own selection
  YouTubeProxy::instance()->playVideo(100, 300, 240, 120, "krel2_2", 1);
  frames(static_cast<int>(YouTubeProxy::kPlayingAfter * 60) + 60);
  BaseElement* panel = YouTubeProxy::instance()->shownView();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->childrenCount(), 2);  // the bar and the page's words
  BaseElement* bar = panel->getChild(0);
  bar->calculateDrawPosition(true);
  EXPECT_GT(bar->width, 0);
  EXPECT_GT(panel->drawX, 0);
  EXPECT_GE(bar->drawX, panel->drawX);
  EXPECT_LE(bar->drawX + bar->width, panel->drawX + panel->width);
  EXPECT_FLOAT_EQ(bar->drawY + bar->height, panel->drawY + panel->height);
}

// The panel says "Loading video..." as the page does until the video plays: the page's report
// from the harness or the stand-in's own at its time. (Drawn: the cartoons GL golden.)
TEST_F(CartoonsControllerTest, ThePanelSaysLoadingVideoUntilTheVideoPlays) {
  ASSERT_NE(open(), nullptr);
  frames(40);  // past the screen's own selection
  const auto words = [] {
    BaseElement* panel = YouTubeProxy::instance()->shownView();
    for (int32_t i = 0; panel && i < panel->childrenCount(); ++i) {
      if (auto* text = dynamic_cast<Text*>(panel->getChild(i))) return text;
    }
    return static_cast<Text*>(nullptr);
  };
  for (const bool harness : {true, false}) {
    SCOPED_TRACE(harness ? "the harness's report" : "the stand-in's own");
    YouTubeProxy::instance()->playVideo(100, 300, 240, 120, "krel2_2", 1);
    frames(5);
    Text* loading = words();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getString()->toStdString(), "Loading video...");
    EXPECT_TRUE(loading->visible);
    if (harness) {
      YouTubeProxy::instance()->pageCallback("playing");
    } else {
      frames(static_cast<int>(YouTubeProxy::kPlayingAfter * 60) + 5);
    }
    EXPECT_FALSE(loading->visible);
  }
  YouTubeProxy::instance()->close();
}

// The "AN" badge shows on episodes not yet watched and goes when the episode's page loads.
TEST_F(CartoonsControllerTest, TheNewBadgeGoesWhenThePageLoads) {
  ProgressPrefs::setEpisodeWatched(1, true);  // episode 2
  CartoonsController* screen = open();
  ASSERT_NE(screen, nullptr);
  auto badgeShown = [&](int32_t number) {
    BaseElement* badge = screen->cellElement(number)->getChildWithName(key("AN"));
    return badge && badge->visible;
  };
  EXPECT_TRUE(badgeShown(1));
  EXPECT_FALSE(badgeShown(2));
  EXPECT_TRUE(badgeShown(3));
  frames(40 + 40);  // the selection, then the page's load time
  EXPECT_FALSE(badgeShown(1));
  EXPECT_TRUE(badgeShown(3));
}

// Around a graphics restore the page goes and the current episode is loaded again, heard again.
TEST_F(CartoonsControllerTest, ARestoreReloadsTheCurrentEpisode) {
  CartoonsController* screen = open();
  ASSERT_NE(screen, nullptr);
  frames(40);
  SeamLog::clear();
  screen->pauseVideo();
  EXPECT_FALSE(YouTubeProxy::instance()->isShowing());
  EXPECT_EQ(YouTubeProxy::instance()->delegate, nullptr);
  screen->resumeVideo();
  EXPECT_EQ(screen->currentEpisode(), 1);
  EXPECT_EQ(countOf("YouTubeProxy playVideo krel2_1 0"), 1);
  frames(40);
  EXPECT_TRUE(ProgressPrefs::isEpisodeWatched(0)) << "the reloaded page is heard";
}

TEST_F(CartoonsControllerTest, TheLoadingScreenQueuesBothListsWhenNeitherIsLoaded) {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  ASSERT_NE(resources, nullptr);
  resources->unloadResource(CartoonsController::kPlayerResource);
  resources->unloadResource(CartoonsController::kBackgroundResource);
  resources->clearQueue();
  CartoonsController::queueResources();
  EXPECT_EQ(resources->queuedCount, 2);
  resources->clearQueue();
}

// Cell ids come from a counter that never resets: cells made past 9999 still answer.
TEST_F(CartoonsControllerTest, CellsPastIdNineThousandNineHundredNinetyNineStillAnswer) {
  CartoonsController::setNextCellId(9998);
  CartoonsController* screen = open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->cellIdOf(3), 10000);
  screen->onButtonPressed(10000);
  EXPECT_EQ(screen->currentEpisode(), 3);
  screen->onButtonPressed(10001);  // no such cell
  EXPECT_EQ(screen->currentEpisode(), 3);
  CartoonsController::setNextCellId(CartoonsController::kFirstCellId);
}

}  // namespace
