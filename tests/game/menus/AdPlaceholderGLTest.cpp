// The network ads' full-screen placeholder on the bundle's art: the served creative,
// "Advertisement", the countdown and the close button; how it ends (its time, the close button,
// the back key's way, a skipped video) and a tap on the creative.
// Regenerate the golden with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/AdPlaceholder.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/TimerQueue.h"
#include "qvframework/ui/Button.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/support/GoldenImage.h"
#include "tools/server/AdNetwork.h"

namespace {

using namespace PopupTapping;

class AdPlaceholderGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    QvF::Clock::setVirtual(1.8e9);
    QvF::TimerQueue::instance().clear();
    if (!gl.valid()) return;
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_POPUP, ELEMENT_POPUP});
  }
  void TearDown() override {
    placeholder().close(true);
    QvF::TimerQueue::instance().clear();
    QvF::Clock::setReal();
    BundleGLTest::TearDown();
  }
  static AdPlaceholder& placeholder() { return AdPlaceholder::instance(); }
  bool present(bool video, const std::string& creative = drawAdCreativePng("site-204811", 480, 320)) {
    Platform::Ads::FullScreenAd ad;
    ad.video = video;
    ad.creativePng = creative;
    return placeholder().present(
        ad, [this] { heard.push_back("clicked"); },
        [this](bool early) { heard.push_back(early ? "closed early" : "closed"); });
  }
  void later(double seconds) {
    QvF::Clock::advance(seconds);
    QvF::TimerQueue::instance().runDue(QvF::Clock::now());
    placeholder().update(static_cast<float>(seconds));
  }
  // Where a player sees it: its place is known once drawn.
  void tap(int32_t buttonId) {
    gl.beginFrame();
    placeholder().draw();
    Button* button = buttonWithId(placeholder().shownScreen(), buttonId);
    ASSERT_NE(button, nullptr);
    const float x = button->drawX + button->width / 2, y = button->drawY + button->height / 2;
    placeholder().onTouchDown(x, y, 0);
    placeholder().onTouchUp(x, y, 0);
  }
  std::vector<std::string> heard;
};

TEST_F(AdPlaceholderGLTest, ShowsTheCreativeAndCountsDownFiveSecondsThenClosesByItself) {
  KREL2_REQUIRE_GL(gl);
  ASSERT_TRUE(present(false));
  EXPECT_FALSE(present(false)) << "one ad at a time";
  later(1.2);
  gl.beginFrame();
  placeholder().draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "ad_placeholder.png"));
  tap(1);
  EXPECT_EQ(heard, std::vector<std::string>{"clicked"});
  later(3.7);
  EXPECT_TRUE(placeholder().isShown());
  later(0.2);
  EXPECT_FALSE(placeholder().isShown());
  EXPECT_EQ(heard, (std::vector<std::string>{"clicked", "closed"}));
}

TEST_F(AdPlaceholderGLTest, TheCloseButtonASkippedVideoAndACreativeThatIsNoPicture) {
  KREL2_REQUIRE_GL(gl);
  ASSERT_TRUE(present(true));
  run(placeholder().shownScreen(), 40);  // the close button's entrance
  tap(0);
  EXPECT_FALSE(placeholder().isShown());
  EXPECT_EQ(heard, std::vector<std::string>{"closed early"});

  // A skip waits for the next video: an interstitial runs its time.
  placeholder().skipNextVideo();
  ASSERT_TRUE(present(false));
  later(0.1);
  EXPECT_TRUE(placeholder().isShown());
  placeholder().close(true);
  ASSERT_TRUE(present(true));
  later(0.1);
  EXPECT_FALSE(placeholder().isShown());
  EXPECT_EQ(heard.back(), "closed early");
  // Nothing of the closed ones comes late.
  const size_t before = heard.size();
  later(6);
  EXPECT_EQ(heard.size(), before);

  EXPECT_FALSE(present(false, "not a picture"));
  EXPECT_FALSE(present(false, ""));
  EXPECT_FALSE(placeholder().isShown());
}

}  // namespace
