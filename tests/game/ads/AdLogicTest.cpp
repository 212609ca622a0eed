// The ad decisions: which placement events show which ad, the counters behind them, and what
// the logic does when an ad ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdLogic.h"
#include "game/ads/AnalyticsSupervisor.h"
#include "game/ads/PrerollConfig.h"
#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/QvValuable.h"
#include "tests/support/TestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The banner service's game parameters as a test sets them.
struct FakeBanners : AdBannerParameters {
  int32_t period = -1, video = -1, interstitial = -1;
  // "pack-level", both from 0, that the between-levels banner takes.
  std::vector<std::string> ownBannerLevels;
  int32_t getInterstitialsPeriod() const override { return period; }
  int32_t getShowAdVideo() const override { return video; }
  int32_t getShowAdInterstitial() const override { return interstitial; }
  bool betweenLevelsBannerAccepts(int32_t pack, int32_t level) const override {
    const std::string key = std::to_string(pack) + "-" + std::to_string(level);
    for (const std::string& listed : ownBannerLevels) {
      if (listed == key) return true;
    }
    return false;
  }
};

struct FakeHost : AdLogicHost {
  int32_t playMode = 1;
  std::vector<std::string> heard;
  int32_t getPlayMode() const override { return playMode; }
  void cancelAllTouches() override { heard.push_back("touches cancelled"); }
  void onInterstitialAdFinished() override { heard.push_back("interstitial finished"); }
  void onVideoAdFinished(float value) override { heard.push_back("video finished " + std::to_string(int(value))); }
  void showOwnInterstitial() override { heard.push_back("own banner"); }
};

struct RecordingDelegate : AdDelegate {
  explicit RecordingDelegate(std::vector<std::string>* heard, bool done = true) : heard_(heard), done_(done) {}
  ~RecordingDelegate() override { heard_->push_back("delegate gone"); }
  bool onVideoShown(float value) override {
    heard_->push_back("delegate video " + std::to_string(int(value)));
    return done_;
  }
  bool onInterstitialShown() override {
    heard_->push_back("delegate interstitial");
    return done_;
  }
  std::vector<std::string>* heard_;
  bool done_;
};

class AdLogicTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    atLevel(0, 5);
    launch();
    AnalyticsSupervisor::instance()->listener = [this](const char* event, QvDictionary* parameters) {
      const auto text = [parameters](const char32_t* key) {
        auto* value = dynamic_cast<QvValuable*>(parameters->objectForKey(QvString::createWithUtf32(key, -1)));
        return value ? value->stringValue()->toStdString() : std::string("-");
      };
      analytics.push_back(std::string(event) + " " + text(U"autoad_watched") + " " + text(U"type"));
    };
  }
  void TearDown() override {
    AnalyticsSupervisor::instance()->listener = nullptr;
    Preferences::sharedInstance = nullptr;
    logic.reset();
    qvClear(prefs);
    EngineTest::TearDown();
  }
  void atLevel(int32_t pack, int32_t level) {
    prefs->setInt(pack, PREFS_CURRENT_PACK, false);
    prefs->setInt(level, PREFS_CURRENT_LEVEL, false);
  }
  // A new process: a new logic and a new session; the stored counters stay.
  void launch() {
    prefs->setInt(0, PREFS_IOS_ADS_IN_SESSION, false);
    logic = std::make_unique<MainAdLogic>(&host, &banners);
  }
  // The actions of `count` opportunities of the level-flow event.
  std::vector<int32_t> opportunities(int count, int32_t event = ExtInterstitial::AdLogic::kEventLevelFlow) {
    std::vector<int32_t> actions;
    for (int i = 0; i < count; ++i) actions.push_back(logic->whatToDo(event));
    return actions;
  }
  int32_t counter() const { return prefs->getInt(PREFS_INTERSTITIAL_ADS_COUNTER); }
  int32_t inSession() const { return prefs->getInt(PREFS_IOS_ADS_IN_SESSION); }

  Preferences* prefs = nullptr;
  FakeBanners banners;
  FakeHost host;
  // What the game's delegates heard; outlives the logic that holds them.
  std::vector<std::string> heard;
  std::unique_ptr<MainAdLogic> logic;
  std::vector<std::string> analytics;
};

// Every fifth opportunity, counted across launches; a session's first ad prefers the video.
TEST_F(AdLogicTest, EveryFifthOpportunityAcrossLaunchesShowsAnAdWithTheVideoFirstInASession) {
  EXPECT_THAT(opportunities(7), ElementsAre(8, 8, 8, 8, 4, 8, 8));
  EXPECT_EQ(counter(), 2);
  launch();
  EXPECT_THAT(opportunities(8), ElementsAre(8, 8, 4, 8, 8, 8, 8, 3));
  EXPECT_EQ(inSession(), 2);
}

// The first three levels of the first pack are never counted; its fourth level and other packs are.
TEST_F(AdLogicTest, TheFirstThreeLevelsOfTheFirstPackAreNotCounted) {
  banners.period = 1;
  const struct {
    int32_t pack, level, action, counted;
  } cases[] = {{0, 0, 8, 0}, {0, 2, 8, 0}, {0, 3, 4, 1}, {1, 0, 4, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pack) + "-" + std::to_string(c.level));
    prefs->setInt(0, PREFS_IOS_ADS_IN_SESSION, false);
    atLevel(c.pack, c.level);
    EXPECT_EQ(logic->whatToDo(34), c.action);
    EXPECT_EQ(inSession(), c.counted);
  }
}

TEST_F(AdLogicTest, ThePeriodComesFromTheBannerServiceWithFiveForNoneOrBelowOne) {
  const struct {
    int32_t period;
    std::vector<int32_t> actions;
  } cases[] = {
      {-1, {8, 8, 8, 8, 4, 8}}, {0, {8, 8, 8, 8, 4, 8}}, {-7, {8, 8, 8, 8, 4, 8}},
      {1, {4, 3, 3, 3, 3, 3}},  {2, {8, 4, 8, 3, 8, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period);
    banners.period = c.period;
    prefs->setInt(0, PREFS_INTERSTITIAL_ADS_COUNTER, false);
    launch();
    EXPECT_THAT(opportunities(6), ElementsAreArray(c.actions));
  }
}

// A switch the service never sent counts as on; both off show nothing, yet both counters move.
TEST_F(AdLogicTest, TheVideoAndInterstitialSwitchesChooseTheAd) {
  banners.period = 1;
  const struct {
    int32_t interstitial, video;
    std::vector<int32_t> actions;
  } cases[] = {
      {-1, -1, {4, 3}}, {1, 1, {4, 3}}, {1, 0, {3, 3}}, {0, 1, {1, 1}}, {0, -1, {1, 1}}, {0, 0, {8, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.interstitial) + "/" + std::to_string(c.video));
    banners.interstitial = c.interstitial;
    banners.video = c.video;
    launch();
    EXPECT_THAT(opportunities(2), ElementsAreArray(c.actions));
    EXPECT_EQ(inSession(), 2);
    EXPECT_EQ(counter(), 0);
  }
}

// Only events 29 to 34 are opportunities; the others leave the counter alone.
TEST_F(AdLogicTest, OnlyTheLevelEventsAreOpportunities) {
  banners.period = 1;
  for (int32_t event : {21, 22, 25, 27, 28, 35}) {
    EXPECT_EQ(logic->whatToDo(event), 8) << event;
  }
  EXPECT_EQ(inSession(), 0);
  for (int32_t event : {29, 30, 31, 32, 33, 34}) {
    EXPECT_NE(logic->whatToDo(event), 8) << event;
  }
  EXPECT_EQ(inSession(), 6);
}

// Event 29 at a level the between-levels banner takes shows the own banner and counts nothing;
// elsewhere, or not from the map, it is an opportunity like the others.
TEST_F(AdLogicTest, BetweenLevelsAtAListedLevelTheOwnBannerShowsWithoutCounting) {
  banners.period = 1;
  banners.ownBannerLevels = {"0-5"};
  EXPECT_EQ(logic->whatToDo(29), 5);
  EXPECT_EQ(inSession(), 0);
  EXPECT_EQ(logic->whatToDo(34), 4) << "only event 29 asks the banner";
  host.playMode = 2;
  EXPECT_EQ(logic->whatToDo(29), 3);
  host.playMode = 1;
  atLevel(0, 6);
  EXPECT_EQ(logic->whatToDo(29), 3);
  EXPECT_EQ(inSession(), 3);
}

// Ads off: nothing counts, only the base rule's own banner; the next launch's plain logic agrees.
TEST_F(AdLogicTest, WithAdsOffOnlyTheOwnBannerRemains) {
  banners.period = 1;
  banners.ownBannerLevels = {"0-5"};
  logic->disableAds();
  EXPECT_TRUE(prefs->getBool(PREFS_AD_DISABLED));
  VantorqAdLogic plain(&host, &banners);
  for (ExtInterstitial::AdLogic* asked : {static_cast<ExtInterstitial::AdLogic*>(logic.get()),
                                          static_cast<ExtInterstitial::AdLogic*>(&plain)}) {
    for (int32_t event : {21, 27, 30, 31, 34}) EXPECT_EQ(asked->whatToDo(event), 8) << event;
    EXPECT_EQ(asked->whatToDo(29), 5);
  }
  EXPECT_EQ(inSession(), 0);
  EXPECT_EQ(counter(), 0);
  plain.showOwnInterstitial();
  EXPECT_THAT(host.heard, ElementsAre("own banner"));
}

// An ad's end: touches cancelled, the presenter told, the game's delegate told and dropped when
// it is done; automatic ads are counted and logged, ads a screen asked for are not.
TEST_F(AdLogicTest, TheEndOfAnAdTellsTheHostTheDelegateAndCountsAutomaticAds) {
  logic->setGameAdDelegate(std::make_unique<RecordingDelegate>(&heard));
  logic->onVideoFinished(100.0f);
  EXPECT_THAT(host.heard, ElementsAre("touches cancelled", "video finished 100"));
  EXPECT_THAT(heard, ElementsAre("delegate video 100", "delegate gone"));
  EXPECT_FALSE(logic->hasGameAdDelegate());
  EXPECT_TRUE(logic->getAutoAdShown());
  EXPECT_TRUE(logic->getFlag());

  heard.clear();
  logic->setGameAdDelegate(std::make_unique<RecordingDelegate>(&heard, false));
  logic->presenterRequested = true;
  logic->onInterstitialFinished();
  EXPECT_THAT(heard, ElementsAre("delegate interstitial")) << "not done: kept";
  EXPECT_TRUE(logic->hasGameAdDelegate());
  EXPECT_FALSE(logic->presenterRequested);
  logic->onInterstitialFinished();
  EXPECT_EQ(prefs->getInt(PREFS_COUNTER_AUTOADS), 2);
  EXPECT_THAT(analytics, ElementsAre("MAP_AUTOAD_WATCHED 1 video", "MAP_AUTOAD_WATCHED 2 interstitial"));
}

TEST_F(AdLogicTest, AFreshLogicHasSeenNoAutomaticAd) { EXPECT_FALSE(logic->getAutoAdShown()); }

TEST(PrerollConfigTest, TheReplysTextsGiveThePrerollSettings) {
  const auto parsed = [](const char* json) {
    Json::Value value;
    Json::Reader().parse(json, value);
    return PrerollConfig::parse(value);
  };
  const struct {
    const char* json;
    bool show;
    int32_t first, limit, frequency;
  } cases[] = {
      {R"({"ads_show":"Preroll","ads_frequency":"3"})", true, 0, 0, 3},
      {R"({"ads_show":"Off","ads_first_video":"2","ads_serving_limit":"10x","ads_frequency":"abc"})", false, 2, 10, 0},
      {R"({"ads_show":"preroll","ads_frequency":"99999999999"})", false, 0, 0, INT32_MAX},
      {R"({"ads_show":["Preroll"],"ads_frequency":{"a":1}})", false, 0, 0, 0},
      {R"(null)", false, 0, 0, 0},
      {R"([1,2])", false, 0, 0, 0},
      {R"("Preroll")", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const PrerollConfig config = parsed(c.json);
    EXPECT_EQ(config.show, c.show);
    EXPECT_EQ(config.firstVideo, c.first);
    EXPECT_EQ(config.servingLimit, c.limit);
    EXPECT_EQ(config.frequency, c.frequency);
  }
}

}  // namespace
