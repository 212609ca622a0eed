// The video player as drawn: an episode mid-way with its close button at the top right, and the
// pre-roll ad with the button hidden. Regenerate the goldens with KREL2_UPDATE_GOLDEN=1.
#include <gtest/gtest.h>

#include "game/media/VideoPlayerView.h"
#include "platform/Paths.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// Takes every report without a trace, so the GL tests only look at pixels and taps. The preroll
// field is the answer to each question about a pre-roll and must be set before playback starts. No
// id counts as a sponsor clip, so only an ad can hide the close button here.
struct Quiet : PlaybackDelegate {
  void onViewShown() override {}
  void onViewClosed() override {}
  void onVideoStarted(int64_t) override {}
  void onVideoProgress(int64_t, float) override {}
  void onAdStarted() override {}
  void onClosePressed() override {}
  bool shouldShowPreroll() override { return preroll; }
  bool isSponsorVideo(int64_t) const override { return false; }
  bool preroll = false;
};

class VideoPlayerViewGLTest : public GLEngineTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    Platform::setBundleDirectory(KREL2_BUNDLE_DIR);
  }
  void TearDown() override {
    Platform::setBundleDirectory("");
    QvAutoreleasePool::drainAndRelease();
    GLEngineTest::TearDown();
  }
  // The view 640 × 960 after the seconds of the clip, drawn.
  void drawAfter(VideoPlayerView* view, const std::string& clip, float seconds) {
    view->setPosition(320, 480);
    view->playWithUrls({server.url() + "/videos/" + clip + ".mp4?videoId=1"});
    // Time is simulated in steps of 1/60 second: 2.5 seconds are about 150 updates, however long
    // they really take. Drawing comes once, after the last step.
    for (float t = 0; t < seconds; t += 1.0f / 60) view->update(1.0f / 60);
    view->draw();
  }

  // The server is given this directory's path, so the directory is declared first; members are
  // destroyed in reverse, which ends the server before its directory goes.
  TempDir data;
  ServerProcess server{KREL2_SERVER, data.path()};
  Quiet delegate;
};

TEST_F(VideoPlayerViewGLTest, AnEpisodeMidwayWithItsCloseButtonThatATapCloses) {
  KREL2_REQUIRE_GL(gl);
  int closed = 0;
  VideoPlayerView* view = VideoPlayerView::createWithPlaybackDelegate(&delegate, Vector{88, 88}, [&closed] { ++closed; });
  drawAfter(view, "episode_1", 2.5f);
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_MEDIA_GOLDEN_DIR, "video_player_episode.png"));
  view->onTouchDown(320, 480, 0);
  view->onTouchUp(320, 480, 0);
  EXPECT_EQ(closed, 0) << "the picture takes taps and does nothing";
  // The view is centred on (320, 480) and 640 wide, so an 88 by 88 button at the top right covers
  // x 552 to 640 and y 0 to 88, with its middle at (596, 44).
  view->onTouchDown(596, 44, 0);
  view->onTouchUp(596, 44, 0);
  EXPECT_EQ(closed, 1) << "the close button";
}

TEST_F(VideoPlayerViewGLTest, ThePrerollHidesTheCloseButton) {
  KREL2_REQUIRE_GL(gl);
  delegate.preroll = true;
  VideoPlayerView* view = VideoPlayerView::createWithPlaybackDelegate(&delegate, Vector{88, 88}, [] {});
  view->prerollUrl = server.url() + "/videos/preroll.mp4";
  drawAfter(view, "episode_1", 1.0f);
  ASSERT_TRUE(view->isAdPlaying());
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_MEDIA_GOLDEN_DIR, "video_player_preroll.png"));
  view->close();
}

}  // namespace
