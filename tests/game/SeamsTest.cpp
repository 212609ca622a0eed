// The stand-ins of subsystems still to come record what their callers asked of them, and end
// every flow at once so nothing waits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/ads/AdSeams.h"
#include "game/media/SeamLog.h"
#include "game/media/VideoSeams.h"
#include "game/progress/ProgressPrefs.h"
#include "game/progress/ProgressSeams.h"
#include "game/social/SocialSeams.h"
#include "game/store/InAppHelper.h"
#include "qvframework/core/RoadTrace.h"

using ::testing::ElementsAre;

namespace {

class SeamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SeamLog::clear();
    watch = RoadTrace::watch([this](const std::string& line) { traced.push_back(line); });
  }
  void TearDown() override { RoadTrace::unwatch(watch); }

  int32_t watch = 0;
  std::vector<std::string> traced;
};

TEST_F(SeamsTest, StorePurchasesFailAtOnceWithAMessage) {
  struct Buyer : InAppPurchaseDelegate {
    void purchaseSucceeded(const std::string& product) override { heard.push_back("bought " + product); }
    void purchaseFailed(const std::string& product, const std::string& error) override {
      heard.push_back("failed " + product + ": " + error);
    }
    void restoreFailed(const std::string& error) override { heard.push_back("restore failed: " + error); }
    std::vector<std::string> heard;
  } buyer;
  InAppHelper::instance()->buy("com.qvstudio.krel2.coins1", &buyer);
  InAppHelper::instance()->restorePurchases(&buyer);
  EXPECT_THAT(buyer.heard, ElementsAre(std::string("failed com.qvstudio.krel2.coins1: ") + InAppHelper::kNoStore,
                                       std::string("restore failed: ") + InAppHelper::kNoStore));
  EXPECT_THAT(SeamLog::calls(), ElementsAre("InAppHelper buy com.qvstudio.krel2.coins1", "InAppHelper restorePurchases"));
  EXPECT_THAT(traced, ElementsAre("seam InAppHelper buy com.qvstudio.krel2.coins1", "seam InAppHelper restorePurchases"));
}

TEST_F(SeamsTest, ProgressionHasNothingPending) {
  EXPECT_FALSE(DailySpinFtpConfig::isPending());
  AchievementNotifications::showPending();
  FreeSuperpowersChecker::check();
  EXPECT_THAT(SeamLog::calls(), ElementsAre("AchievementNotifications showPending", "FreeSuperpowersChecker check"));
}

TEST_F(SeamsTest, SocialServicesAnswerAtOnceLoggedOut) {
  EXPECT_FALSE(GameCenterBridge::isLoggedIn());
  EXPECT_FALSE(GameCenterBridge::isLoginRequired());
  EXPECT_EQ(ServerConfigManager::instance()->getConfig(), nullptr);
  ServerConfigManager::instance()->requestConfig();
  std::vector<bool> answers;
  UuidRequester::instance()->requestSecureId([&answers](bool success) { answers.push_back(success); });
  EXPECT_THAT(answers, ElementsAre(false));
  EXPECT_THAT(SeamLog::calls(), ElementsAre("ServerConfigManager requestConfig", "UuidRequester requestSecureId"));
}

TEST_F(SeamsTest, AdsRecordPlacementsAndShowNothing) {
  EXPECT_FALSE(isPaidBuild());
  EXPECT_TRUE(isFreeToPlayBuild());
  ExtInterstitial::AdSystem::processEvent(25);
  struct Watcher : ExternalAdsPresenterDelegate {
    void onExternalAdsPreShow(const Params& p) override { heard.push_back("pre " + std::to_string(p.kind)); }
    void onExternalAdsPostShow(const Params& p) override {
      heard.push_back("post " + std::to_string(p.kind) + " " + std::to_string(p.context));
    }
    std::vector<std::string> heard;
  } watcher;
  EXPECT_FALSE(ExternalAdsPresenter::instance()->isAnyAdAvailable());
  ExternalAdsPresenter::instance()->show(&watcher, 2, 77);
  EXPECT_THAT(watcher.heard, ElementsAre("pre 0", "post 0 77")) << "the show ends at once with nothing shown";
  EXPECT_THAT(traced, ElementsAre("ad event 25", "seam ExtInterstitial::AdSystem processEvent 25",
                                  "seam ExternalAdsPresenter show 2"));
}

TEST_F(SeamsTest, VideoKnowsNoEpisodesAndPlaysNothing) {
  EXPECT_FALSE(isVideoPlayerSupported());
  EXPECT_EQ(EpisodeListManager::instance()->indexOfEpisodeWithId("ep3"), -1);
  EXPECT_EQ(VideoPlayer::instance()->videoIdForEpisode(2), -1);
  YouTubeProxy::instance()->playVideo(0, 0, 640, 360, "https://example.org/v", 2);
  EXPECT_THAT(SeamLog::calls(), ElementsAre("EpisodeListManager indexOfEpisodeWithId ep3", "VideoPlayer videoIdForEpisode 2",
                                            "YouTubeProxy playVideo https://example.org/v 2"));
}

}  // namespace
