// The full-screen own banner on the bundle's art, with the menu's and the level's two buttons:
// its picture in two screen bands, the capped first step, what a tap outside its buttons, the
// close button and the back key do, and a banner whose picture is no picture.
// Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ads/Banner.h"
#include "game/ads/InterstitialBanner.h"
#include "game/menus/InterstitialBannerButtons.h"
#include "qvframework/visual/Timeline.h"
#include "tests/game/ads/BannerPictures.h"
#include "tests/game/menus/BannerGLFixture.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/support/GoldenImage.h"

namespace {

using namespace PopupTapping;

class Listener : public InterstitialBannerDelegate {
 public:
  void onInterstitialBannerPressed(InterstitialBanner*) override { heard.push_back("pressed"); }
  void onInterstitialBannerClosePressed(InterstitialBanner*) override { heard.push_back("close pressed"); }
  void onInterstitialBannerShown(InterstitialBanner*) override { heard.push_back("shown"); }
  void onInterstitialBannerHidden(InterstitialBanner*) override { heard.push_back("hidden"); }
  Button* createActionButton(const BaseBanner* banner) override { return createInterstitialActionButton(banner); }
  Button* createCloseButton(const BaseBanner*) override { return createInterstitialCloseButton(); }
  std::vector<std::string> heard;
};

// The banner shown over the fixture's screen, reporting to the listener.
template <int32_t kWidth, int32_t kHeight>
class BannerScreenGLTest : public BannerGLFixture<kWidth, kHeight> {
 protected:
  InterstitialBanner* show() {
    InterstitialBanner* banner = InterstitialBanner::createWithBanner(bannerWithDrawnPicture(12, "lk:cartoons"), &listener);
    if (banner) this->parent->addChild(banner);
    return banner;
  }

  Listener listener;
};

using InterstitialBannerGLTest = BannerScreenGLTest<640, 960>;
using TallInterstitialBannerGLTest = BannerScreenGLTest<640, 1136>;

TEST_F(InterstitialBannerGLTest, GrowsInAtMostOneCappedStepPerFrameThenTapsOutsideTheButtonsPressIt) {
  KREL2_REQUIRE_GL(gl);
  InterstitialBanner* banner = show();
  ASSERT_NE(banner, nullptr);
  // A slow first frame (loading) moves the animation by one capped step only.
  parent->update(0.2f);
  EXPECT_FLOAT_EQ(banner->getTimeline(InterstitialBanner::kShowTimeline)->time, InterstitialBanner::kMaxStep);
  EXPECT_TRUE(banner->hasTouchMode(BaseElement::kTouchable)) << "touchable from the start of its show";
  run(parent, 40);
  EXPECT_EQ(listener.heard, std::vector<std::string>{"shown"});
  frame();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "interstitial_banner_3x2.png"));

  // The picture, away from both buttons, and then the action button itself: each one press.
  parent->onTouchDown(320, 300, 0);
  parent->onTouchUp(320, 300, 0);
  tapAtItsCentre(parent, buttonWithId(banner, InterstitialBanner::kActionButton));
  run(parent, 40);
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"shown", "pressed", "pressed"}));
}

TEST_F(InterstitialBannerGLTest, TheCloseButtonOrTheBackKeyShrinksItAwayOnce) {
  KREL2_REQUIRE_GL(gl);
  for (const bool byBack : {false, true}) {
    listener.heard.clear();
    InterstitialBanner* banner = show();
    ASSERT_NE(banner, nullptr);
    const QvRef<InterstitialBanner> keepAlive(banner);
    run(parent, 40);
    frame();
    if (byBack) {
      EXPECT_TRUE(banner->processButtonDown(QV_BASE_BUTTON_BACK));
      EXPECT_TRUE(banner->processButtonDown(QV_BASE_BUTTON_BACK));
    } else {
      tapAtItsCentre(parent, buttonWithId(banner, InterstitialBanner::kCloseButton));
    }
    EXPECT_FALSE(banner->hasTouchMode(BaseElement::kTouchable)) << "untouchable while it shrinks";
    run(parent, 40);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"shown", "close pressed", "hidden"})) << byBack;
    EXPECT_EQ(banner->parent, nullptr) << "it leaves its parent once hidden";
  }
}

TEST_F(InterstitialBannerGLTest, ABannerWithoutAPictureShowsNothing) {
  KREL2_REQUIRE_GL(gl);
  for (const std::string& picture : {std::string(), std::string("<html>404</html>")}) {
    writeBannerPicture(3, picture);
    EXPECT_EQ(InterstitialBanner::createWithBanner(BaseBanner::createWith(3, 3, "lk:cartoons", {}), &listener), nullptr);
  }
  EXPECT_EQ(InterstitialBanner::createWithBanner(nullptr, &listener), nullptr);
}

TEST_F(TallInterstitialBannerGLTest, ATallScreenFitsThePictureByWidth) {
  KREL2_REQUIRE_GL(gl);
  InterstitialBanner* banner = show();
  ASSERT_NE(banner, nullptr);
  run(parent, 40);
  frame();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 1136}, KREL2_GAME_GOLDEN_DIR, "interstitial_banner_16x9.png"));
  // 768 px wide on 640 design units.
  EXPECT_FLOAT_EQ(banner->getChild(0)->scaleX, 640.0f / 768.0f);
}

}  // namespace
