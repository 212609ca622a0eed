// The level's ad steps: the continuation after the level-flow ad, the game's own banner between
// levels and the rewarded ad that refills energy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/AdSeams.h"
#include "game/ads/InterstitialBanner.h"
#include "game/media/SoundMgr.h"
#include "game/play/ResultScreen.h"
#include "game/store/EnergyHelper.h"
#include "game/menus/store/InAppStore.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/RoadTrace.h"
#include "tests/game/ads/BannerPictures.h"
#include "tests/game/menus/GameControllerTestSupport.h"
#include "tests/support/FakeAdSources.h"

namespace {

// The network logic with its decision fixed by the test (the first levels never show an ad).
struct FixedAdLogic : MainAdLogic {
  using MainAdLogic::MainAdLogic;
  int32_t whatToDo(int32_t) override { return action; }
  int32_t action = kNoAd;
};

class GameControllerAdsTest : public GameControllerTest {
 protected:
  // A video ready (not ending by itself) and the logic answering a video for every event.
  void videoOnNextEvent() {
    ads.prepare(2);
    ads.sources.rewardedVideoLooks.endAtOnce = false;
    auto logic = std::make_unique<FixedAdLogic>(root(), nullptr);
    logic->action = FixedAdLogic::kVideoOnly;
    ExtInterstitial::AdSystem::init(std::move(logic));
  }
  static MainAdLogic& logic() { return *ExtInterstitial::AdSystem::mainAdLogic(); }
  void endVideo() { ads.sources.rewardedVideo->end(); }
  bool videoShowing() const { return ads.sources.rewardedVideo && ads.sources.rewardedVideo->pendingShow != nullptr; }
  FakeAds ads;
  std::vector<std::string> linesOf(std::initializer_list<const char*> heads) const {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
      for (const char* head : heads) {
        if (line.rfind(head, 0) == 0) found.push_back(line);
      }
    }
    return found;
  }
};

// Ads off: the continuation first, then the ads hear the event; no ad: the event, then the
// continuation; an ad: the level waits, frozen, until the frame after the ad ended. Whatever
// event the caller names, the ads hear the level-flow event 34.
TEST_F(GameControllerAdsTest, TheContinuationRunsAtOnceWithoutAnAdAndOnTheFrameAfterAnAdEnded) {
  const struct {
    const char* name;
    bool adsOff, adShows;
    std::vector<std::string> atOnce;
  } cases[] = {
      {"ads off", true, false, {"continued", "ad event 34"}},
      {"no ad", false, false, {"ad event 34", "continued"}},
      {"an ad", false, true, {"ad event 34"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prefs()->setBool(c.adsOff, PREFS_AD_DISABLED, false);
    if (c.adShows) videoOnNextEvent();
    lines.clear();
    level->processAdEventAndContinue(7, [] { RoadTrace::line("continued"); });
    EXPECT_EQ(linesOf({"ad event", "continued"}), c.atOnce);
    if (!c.adShows) continue;
    EXPECT_TRUE(level->isModalShown());
    const int32_t frame = level->getScene()->getFrameCounter();
    frames(5);
    EXPECT_EQ(level->getScene()->getFrameCounter(), frame);
    endVideo();
    // Never inside the ad logic's call.
    EXPECT_EQ(linesOf({"continued"}).size(), 0u);
    EXPECT_TRUE(level->hasContinuation());
    frames(1);
    EXPECT_EQ(linesOf({"continued"}).size(), 1u);
    EXPECT_FALSE(level->hasContinuation());
    EXPECT_FALSE(level->isModalShown());
  }
}

TEST_F(GameControllerAdsTest, TheSoundsHoldStillWhileAnAdIsUp) {
  auto* sounds = dynamic_cast<SoundMgr*>(QvF::installedSoundService());
  ASSERT_NE(sounds, nullptr);
  videoOnNextEvent();
  level->processAdEventAndContinue(GameController::kLevelFlowAdEvent, nullptr);
  EXPECT_TRUE(sounds->paused);
  endVideo();
  frames(1);
  EXPECT_FALSE(sounds->paused);
}

TEST_F(GameControllerAdsTest, ALossDuringAnAdRestartsOnlyOnTheFrameAfterTheAdClosed) {
  videoOnNextEvent();
  GameState::instance().lose();
  frames(3);
  EXPECT_TRUE(traced("level lost 1-1"));
  EXPECT_FALSE(traced("restart 1-1 reason 4"));
  EXPECT_TRUE(videoShowing());
  endVideo();
  frames(3);
  EXPECT_EQ(linesOf({"level ", "restart"}),
            (std::vector<std::string>{"level lost 1-1", "restart 1-1 reason 4", "level start 1-1 mode 0 reason 0"}));
}

// The ad logic that outlives the level screen hands nothing to it.
TEST_F(GameControllerAdsTest, AnAdThatEndsAfterTheLevelScreenIsGoneRunsNothing) {
  videoOnNextEvent();
  level->processAdEventAndContinue(GameController::kLevelFlowAdEvent, [] { RoadTrace::line("continued"); });
  ASSERT_TRUE(logic().hasGameAdDelegate());
  quit();
  EXPECT_FALSE(logic().hasGameAdDelegate());
  endVideo();
  EXPECT_FALSE(traced("continued"));
}

// A skipped video pays nothing and says so; a full video pays the video reward, a banner the
// banner reward; an ad that never showed pays nothing.
TEST_F(GameControllerAdsTest, TheRewardedAdPaysEnergyOnlyForAFinishedVideoOrABanner) {
  const struct {
    const char* name;
    int32_t kind;
    float watched;
    int32_t paid;
  } cases[] = {
      {"a skipped video", 2, 0.0f, 0},
      {"a whole video", 2, 100.0f, EnergyHelper::getVideoAdReward()},
      {"a banner", 1, 1.0f, EnergyHelper::getBannerAdReward()},
      {"nothing shown", 0, 0.0f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Room in the pool for any reward.
    ASSERT_TRUE(EnergyHelper::spend(EnergyHelper::getCurrent() - 5));
    const int32_t energy = EnergyHelper::getCurrent();
    ExternalAdsPresenterDelegate::Params params;
    params.kind = c.kind;
    params.value = c.watched;
    level->onExternalAdsPreShow(params);
    level->onExternalAdsPostShow(params);
    EXPECT_EQ(EnergyHelper::getCurrent() - energy, c.paid);
    EXPECT_EQ(linesOf({"ad energy"}).back(),
              c.paid > 0 ? "ad energy paid " + std::to_string(c.paid)
                         : "ad energy refused: watched " + std::to_string(static_cast<int>(c.watched)) + " %");
  }
  // No ad source has an ad: the button does nothing.
  lines.clear();
  level->onWatchAdForEnergy();
  EXPECT_TRUE(linesOf({"ad energy"}).empty());
}

// The out-of-energy popup's ad button shows an available ad and pays for it; without an ad, or
// from its cartoon button (no cartoons during a level), nothing happens.
TEST_F(GameControllerAdsTest, TheEnergyPopupsAdButtonPaysEnergyForAnAvailableAd) {
  const struct {
    const char* name;
    int32_t adKinds;
    bool cartoon;
    int32_t paid;
  } cases[] = {
      {"a video", 2, false, EnergyHelper::getVideoAdReward()},
      {"a video or a banner", 3, false, EnergyHelper::getVideoAdReward()},
      {"a banner", 1, false, EnergyHelper::getBannerAdReward()},
      {"no ad", 0, false, 0},
      {"the cartoon button", 2, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(EnergyHelper::spend(EnergyHelper::getCurrent() - 5));
    const int32_t energy = EnergyHelper::getCurrent();
    ads.start(c.adKinds, root());
    lines.clear();
    EnergyPopupDelegate* asked = level;
    if (c.cartoon) {
      asked->onEnergyPopupCartoon();
    } else {
      asked->onEnergyPopupVideo();
    }
    EXPECT_EQ(EnergyHelper::getCurrent() - energy, c.paid);
    EXPECT_EQ(linesOf({"ad energy"}).size(), c.paid > 0 ? 1u : 0u);
    EXPECT_EQ(root()->activeChildView, level);
  }
}

// The own banner closed after the result's next goes on to the next level; closed over the
// pause screen it leaves the level frozen; closed in play it lets the level go on.
TEST_F(GameControllerAdsTest, TheOwnBannerClosingGoesOnAsTheLevelWas) {
  InterstitialBanner* banner = InterstitialBanner::createWithBanner(bannerWithDrawnPicture(7, "https://example.com"), level);
  ASSERT_NE(banner, nullptr);

  level->setAdShown();
  GameState::instance().win();
  level->onResultScreenEvent(ResultScreen::kNext);
  EXPECT_FALSE(traced("screen 3 -> 5 immediate"));
  level->onInterstitialBannerShown(banner);
  EXPECT_EQ(prefs()->getInt(INTERSTITIAL_TIMES_SHOWN), 1);
  EXPECT_EQ(linesOf({"analytics LEVWONSCR_INTERSTITIAL_SHOWN"}).size(), 1u);
  EXPECT_NE(linesOf({"analytics LEVWONSCR_INTERSTITIAL_SHOWN"}).front().find("banner_id=7"), std::string::npos);
  level->onInterstitialBannerHidden(banner);
  frames(kSwitchFrames);
  EXPECT_EQ(root()->activeChildView, root()->getChildView(kMapScreen));
}

// The ad logic asks for the own banner, but the between-levels system has none to give (no
// feeder configuration, or none for this level): the result's Next that waited for the banner's
// close goes on at the next frame instead of waiting for ever.
TEST_F(GameControllerAdsTest, ANextThatWaitsForTheOwnBannerGoesOnWhenNoBannerIsGiven) {
  level->setAdShown();
  GameState::instance().win();
  level->onResultScreenEvent(ResultScreen::kNext);
  frames(kSwitchFrames);
  EXPECT_EQ(root()->activeChildView, root()->getChildView(kMapScreen));
}

TEST_F(GameControllerAdsTest, TheOwnBannerClosedOverThePauseScreenLeavesTheLevelFrozen) {
  InterstitialBanner* banner = InterstitialBanner::createWithBanner(bannerWithDrawnPicture(7, "https://example.com"), level);
  ASSERT_NE(banner, nullptr);
  const struct {
    const char* name;
    bool paused;
  } cases[] = {{"in play", false}, {"over the pause screen", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.paused) GameState::instance().pause();
    level->onInterstitialBannerShown(banner);
    EXPECT_TRUE(level->isModalShown());
    EXPECT_FALSE(level->getScene()->touchFlags & BaseElement::kTouchable);
    level->onInterstitialBannerHidden(banner);
    EXPECT_TRUE(level->getScene()->touchFlags & BaseElement::kTouchable);
    EXPECT_EQ(level->isModalShown(), c.paused);
  }
}

// A banner's shop link opens the store overlay and notes where the shopping started.
TEST_F(GameControllerAdsTest, ABannersShopLinkOpensTheStoreOverlay) {
  InterstitialBanner* banner = InterstitialBanner::createWithBanner(bannerWithDrawnPicture(7, "lk:greenshop"), level);
  ASSERT_NE(banner, nullptr);
  level->onInterstitialBannerPressed(banner);
  EXPECT_NE(dynamic_cast<InAppStore*>(level->overlay), nullptr);
  EXPECT_EQ(prefs()->getInt(INTERSTITIAL_TIMES_CLICKED), 1);
  EXPECT_EQ(prefs()->getString(ANLTCS_SHOP_EVENTS_from)->toStdString(), "levmenu");
  EXPECT_EQ(prefs()->getInt(ANLTCS_SHOP_EVENTS_box), 1);
  EXPECT_EQ(prefs()->getInt(ANLTCS_SHOP_EVENTS_level), 1);
}

// A link from the feeder that is neither the web nor the store opens nothing; the press still counts.
TEST_F(GameControllerAdsTest, ABannersLinkToAFileOrAScriptOpensNothing) {
  for (const char* link : {"file:///etc/passwd", "javascript:alert(1)"}) {
    InterstitialBanner* banner = InterstitialBanner::createWithBanner(bannerWithDrawnPicture(7, link), level);
    ASSERT_NE(banner, nullptr);
    level->onInterstitialBannerPressed(banner);
    EXPECT_TRUE(traced(std::string("banner link refused interstitial ") + link));
    EXPECT_EQ(level->overlay, nullptr);
  }
  EXPECT_EQ(prefs()->getInt(INTERSTITIAL_TIMES_CLICKED), 2);
}

}  // namespace
