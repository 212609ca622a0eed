// The full-screen video player over the reference server's clips: sessions one address each, the
// queue's round, the pre-roll ad and the close button, the pause and the reports on closing.
#include "game/media/VideoPlayerView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "qvframework/core/RoadTrace.h"
#include "qvframework/visual/View.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

using ::testing::ElementsAre;

constexpr float kStep = 1.0f / 60;

// Records the reports; sponsor ids and pre-roll answers are set by each case.
struct Delegate : PlaybackDelegate {
  void onViewShown() override { heard.push_back("shown"); }
  void onViewClosed() override { heard.push_back("closed"); }
  void onVideoStarted(int64_t id) override { heard.push_back("started " + std::to_string(id)); }
  void onVideoProgress(int64_t id, float fraction) override {
    heard.push_back("progress " + std::to_string(id));
    fractions.push_back(fraction);
  }
  void onAdStarted() override { heard.push_back("ad"); }
  void onClosePressed() override { heard.push_back("close pressed"); }
  // Each question uses up one answer: with prerolls at 1 the first is yes and all later ones no.
  // At 0 the count just goes negative and the answer stays no.
  bool shouldShowPreroll() override { return prerolls-- > 0; }
  bool isSponsorVideo(int64_t id) const override { return id == sponsorId; }
  std::vector<std::string> heard;
  std::vector<float> fractions;
  int prerolls = 0;
  int64_t sponsorId = -1;
};

class VideoPlayerViewTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(server.running());
    host = View::create();
    host->retain();
    // Searching backwards from position 0 can only match at the start of the line, so this keeps
    // the lines beginning with "video " and drops the rest of the trace.
    watcher = RoadTrace::watch([this](const std::string& line) {
      if (line.rfind("video ", 0) == 0) traced.push_back(line);
    });
  }
  void TearDown() override {
    // The watcher's lambda holds this fixture, so it goes first; whatever closing the view traces
    // below is no longer recorded.
    RoadTrace::unwatch(watcher);
    if (view) view->close();
    qvClear(view);
    host->release();
    EngineTest::TearDown();
  }
  std::string clip(const std::string& name, int64_t id) const {
    return server.url() + "/videos/" + name + ".mp4?videoId=" + std::to_string(id);
  }
  // The fixture keeps its own reference, so the tests can still question the view after it has
  // closed. Playing comes last because it can end the view within the call: an address that does
  // not play has already run the close block when this returns. The pre-roll address has to be in
  // place by then too.
  void open(const std::vector<std::string>& urls, bool withPreroll = false) {
    view = VideoPlayerView::createWithPlaybackDelegate(&delegate, Vector{88, 88}, [this] { ++closeBlocks; });
    view->retain();
    if (withPreroll) view->prerollUrl = server.url() + "/videos/preroll.mp4";
    host->addChild(view);
    view->playWithUrls(urls);
  }
  void run(float seconds) {
    // The half step taken off the limit absorbs the rounding of the summed floats, so one second
    // gives 60 updates and not a stray 61st. Only the host is updated; the view gets its time as
    // the host's child.
    for (float t = 0; t < seconds - kStep / 2; t += kStep) host->update(kStep);
  }

  TempDir data;
  ServerProcess server{KREL2_SERVER, data.path()};
  View* host = nullptr;
  VideoPlayerView* view = nullptr;
  Delegate delegate;
  int closeBlocks = 0;
  std::vector<std::string> traced;
  int32_t watcher = 0;
};

TEST_F(VideoPlayerViewTest, OneAddressPlaysOnceAndTheViewClosesAtItsEnd) {
  open({clip("sponsor", 7)});
  EXPECT_THAT(delegate.heard, ElementsAre("started 7"));
  EXPECT_TRUE(view->isCloseButtonShown());
  run(2.0f);
  EXPECT_EQ(closeBlocks, 0);
  EXPECT_GT(view->movie()->picturesShown(), 20);
  // The sponsor clip lasts about three seconds, so it is still running at 2.0 and over by 3.5.
  // Progress is then reported twice, once for the end of the session and once for the closing of
  // the view.
  run(1.5f);
  EXPECT_EQ(closeBlocks, 1);
  EXPECT_THAT(delegate.heard, ElementsAre("started 7", "progress 7", "progress 7"));
  EXPECT_FLOAT_EQ(delegate.fractions.front(), 1.0f) << "played to its end";
  EXPECT_THAT(traced, ElementsAre("video started 7", "video progress 7 1.00", "video progress 7 1.00", "video closed"));
  run(1.0f);
  EXPECT_EQ(closeBlocks, 1) << "once";
}

// Seven seconds cover both clips and reach the second round. Each clip reports its progress once,
// since the view does not close between sessions.
TEST_F(VideoPlayerViewTest, TwoAddressesPlayInTurnAndStartAgainAfterTheLast) {
  open({clip("sponsor", 1), clip("preroll", 2)});
  run(7.0f);
  EXPECT_THAT(delegate.heard, ElementsAre("started 1", "progress 1", "started 2", "progress 2", "started 1"));
  EXPECT_EQ(closeBlocks, 0);
}

TEST_F(VideoPlayerViewTest, AnAddressThatDoesNotPlayEndsItsSessionAtOnce) {
  open({server.url() + "/videos/missing.mp4?videoId=9"});
  EXPECT_EQ(closeBlocks, 1);
  EXPECT_THAT(delegate.heard, ElementsAre("started 9", "progress 9"));
}

TEST_F(VideoPlayerViewTest, ThePrerollHidesTheCloseButtonUntilItIsOverAndSponsorClipsKeepItHidden) {
  delegate.prerolls = 1;
  delegate.sponsorId = 2;
  open({clip("sponsor", 1), clip("sponsor", 2)}, true);
  EXPECT_THAT(delegate.heard, ElementsAre("started 1", "ad"));
  EXPECT_TRUE(view->isAdPlaying());
  EXPECT_FALSE(view->isCloseButtonShown()) << "during the ad";
  // The ad is over by 3.2 seconds and video 1 follows without a second start report. At 6.2
  // seconds the sponsor clip, video 2, is playing; at 9.2 video 1 is back, with no ad this time
  // because the single pre-roll answer is spent.
  run(3.2f);
  EXPECT_FALSE(view->isAdPlaying());
  EXPECT_TRUE(view->isCloseButtonShown()) << "the video after its ad";
  EXPECT_THAT(traced, ElementsAre("video started 1", "video ad started", "video ad completed"));
  run(3.0f);
  EXPECT_EQ(view->currentVideoId(), 2);
  EXPECT_FALSE(view->isCloseButtonShown()) << "a sponsor clip";
  run(3.0f);
  EXPECT_EQ(view->currentVideoId(), 1);
  EXPECT_TRUE(view->isCloseButtonShown()) << "back once the sponsor clip is over";
}

TEST_F(VideoPlayerViewTest, AnAddressWithoutAVideoIdStartsVideoZero) {
  // A missing videoId and an empty one both give 0. The second address also keeps the view open
  // after the first clip, so the next session can be seen to start with 0 as well.
  open({server.url() + "/videos/sponsor.mp4", server.url() + "/videos/sponsor.mp4?videoId="});
  EXPECT_THAT(delegate.heard, ElementsAre("started 0"));
  EXPECT_EQ(view->currentVideoId(), 0);
  run(3.2f);
  EXPECT_THAT(delegate.heard, ElementsAre("started 0", "progress 0", "started 0"));
}

TEST_F(VideoPlayerViewTest, AnAdPausedWhileAwayGoesOnWhenTheGameIsBack) {
  delegate.prerolls = 1;
  open({clip("sponsor", 1)}, true);
  run(1.0f);
  view->pauseBySystem();
  const double pausedAt = view->movie()->movieTime();
  run(1.0f);
  // The host keeps updating the view for a whole second, yet the movie time must not move at all,
  // hence the exact comparison.
  EXPECT_DOUBLE_EQ(view->movie()->movieTime(), pausedAt);
  view->resumeFromBackground();
  run(0.5f);
  EXPECT_GT(view->movie()->movieTime(), pausedAt);
  EXPECT_TRUE(view->isAdPlaying());
}

TEST_F(VideoPlayerViewTest, TheCloseButtonReportsHowFarTheVideoGot) {
  open({clip("sponsor", 4), clip("preroll", 5)});
  run(1.5f);
  view->closeButtonClicked();
  // The press is reported before the progress, and the progress comes once here, not twice as when
  // a lone clip runs out. At 1.5 of about 3 seconds the fraction is near 0.5; the tolerance leaves
  // room for the clip's exact length.
  EXPECT_THAT(delegate.heard, ElementsAre("started 4", "close pressed", "progress 4"));
  EXPECT_NEAR(delegate.fractions.back(), 0.5f, 0.05f);
  EXPECT_EQ(closeBlocks, 1);
  EXPECT_EQ(view->movie(), nullptr);
  view->closeButtonClicked();
  EXPECT_EQ(closeBlocks, 1) << "closed once";
}

// The key has to match in full, so videoIdx is passed over, and an empty value does not end the
// search. The last case is 2^64 - 1, which has all 64 bits set and reads as -1 once signed.
TEST(VideoIdFromUrlTest, TheFirstVideoIdWithAValueCounts) {
  const std::pair<const char*, int64_t> cases[] = {
      {"http://h/v.mp4?videoId=12&x=1", 12},
      {"http://h/v.mp4?x=1&videoId=&videoId=5", 5},
      {"http://h/v.mp4?videoIdx=3&videoId=4", 4},
      {"http://h/v.mp4?x=videoId", 0},
      {"http://h/v.mp4", 0},
      {"http://h/v.mp4?videoId=18446744073709551615", -1},  // above 2^63: its bits, unsigned
  };
  for (const auto& [url, id] : cases) EXPECT_EQ(VideoPlayerView::getVideoIdFromUrl(url), id) << url;
}

}  // namespace
