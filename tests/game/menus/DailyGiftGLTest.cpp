// The daily gift calendar drawn on the bundle's art at fixed frames, compared with its goldens:
// the first day lit, the big prize's day, the bonus notice of a worn skin, the look of a banner
// pack.
// Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/DailyBannerSystem.h"
#include "game/menus/daily/DailySpinFtp.h"
#include "game/resources/ResourceIds.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/game/menus/DailyBannerPackFixture.h"
#include "tests/support/GoldenImage.h"

namespace {

// Each test hangs a calendar under a plain 640x960 root, steps it by fixed sixtieths of a second
// so that a given frame count gives the same pose, and compares the drawing with its golden. The
// end callback counts into done, which shows that the calendar finished once.
class DailyGiftGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    // Without a context neither the bundle nor the preferences are set up, so every test starts
    // with KREL2_REQUIRE_GL.
    if (!gl.valid()) return;
    // Images come before the element files, which take their textures when they are read.
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_DAILY_SPIN_F2P, IMAGE_DAILY_SPIN_F2P_BGR, IMAGE_STORE_F2P, IMAGE_CUSTOMIZE_MARKERS, IMAGE_HUD,
                IMAGE_BUTTON_LONG, ELEMENT_BUTTON_LONG, ELEMENT_NUMBERS_F2P, ELEMENT_DAILY_SPIN_F2P,
                ELEMENT_DAILY_SPIN_CUSTOMIZABLE, ELEMENT_CANDY_GIFT_F2P, ELEMENT_HUD});
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
  }
  void TearDown() override {
    qvClear(screen);
    // The banner system outlives a test: an offer left in it could give the next calendar the
    // pack's look.
    DailyBannerSystem::resetInstance();
    DailyBannerSystem::setPackStore(nullptr);
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    BundleGLTest::TearDown();
  }
  // The rewards are indexed by day from zero: day 1 is two bombs, day 4 the big prize. The
  // returned calendar belongs to the root, so use it only until the next call or the teardown.
  DailySpinFtp* calendar(int32_t day) {
    const std::vector<Rewards::Result> rewards = {
        {Rewards::kGold, 50, ""}, {Rewards::kBomb, 2, ""}, {Rewards::kGold, 100, ""}, {Rewards::kBalloons, 3, ""},
        {Rewards::kTeleport, 4, ""}};
    qvClear(screen);
    screen = BaseElement::create();
    // run() drains the autorelease pool after each frame, so the root needs a reference held here.
    screen->retain();
    screen->setSize(640, 960);
    DailySpinFtp* shown = DailySpinFtp::create()->initWithDay(day, rewards, [](const Rewards::Result&, bool) {},
                                                             [this] { ++done; });
    shown->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    screen->addChild(shown);
    return shown;
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) {
      screen->update(1.0f / 60);
      QvAutoreleasePool::drainAndRelease();
    }
  }
  // Frames until the cards have appeared one after another and today is lit (at most two seconds).
  bool lit(DailySpinFtp* shown) {
    for (int i = 0; i < 120 && !shown->isClaimable(); ++i) run(1);
    return shown->isClaimable();
  }
  bool drawnAs(const std::string& golden) {
    gl.beginFrame();
    screen->draw();
    return matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "daily_gift_" + golden + ".png");
  }

  Preferences* prefs = nullptr;
  BaseElement* screen = nullptr;  // retained
  int done = 0;
};

TEST_F(DailyGiftGLTest, TheCalendarLightsTodayAndItsClaimEndsIt) {
  KREL2_REQUIRE_GL(gl);
  struct Case {
    int32_t day;
    const char* golden;
  };
  for (const Case& c : {Case{0, "day0"}, Case{4, "day4"}}) {
    SCOPED_TRACE(c.golden);
    // Both cases share one fixture; without the reset the second would end with done at 2.
    done = 0;
    DailySpinFtp* shown = calendar(c.day);
    ASSERT_TRUE(lit(shown));
    // Half a second past the lighting up, so the golden shows today's markers in their loop.
    run(30);
    EXPECT_TRUE(drawnAs(c.golden));
    shown->onButtonPressed(DailySpinFtp::kClaimButton);
    run(300);
    EXPECT_EQ(done, 1);
  }
}

TEST_F(DailyGiftGLTest, AWornSkinShowsItsBonusNotice) {
  KREL2_REQUIRE_GL(gl);
  PurchaseHelper::setState(makeProductId(U"candyskin5"_qs), PurchaseHelper::kActive, false);
  DailySpinFtp* shown = calendar(1);
  ASSERT_TRUE(lit(shown));
  shown->onButtonPressed(DailySpinFtp::kClaimButton);
  // A tap is ignored while the panel still comes in, so wait for the waiting state and not just
  // for the notice to show.
  for (int i = 0; i < 120 && !shown->isNoticeWaiting(); ++i) run(1);
  ASSERT_TRUE(shown->isNoticeWaiting());
  EXPECT_TRUE(drawnAs("bonus"));
  shown->onTouchDown(320, 480, 0);
  run(120);
  EXPECT_EQ(done, 1);
}

TEST_F(DailyGiftGLTest, AReadyBannerPackGivesTheCalendarItsLook) {
  KREL2_REQUIRE_GL(gl);
  DailySpinFtp::installBannerPackStore();
  // The archive and the offer must name the same pack, here 12; the 4 is only the banner's id.
  // Both are in place before the calendar is built, which then reports itself as promo.
  ASSERT_TRUE(DailyBannerPack::write(DailySpinFtp::getBannerPackPath(12)->toStdString()));
  ASSERT_TRUE(DailyBannerPack::offerBanner(4, 12));
  DailySpinFtp* shown = calendar(2);
  ASSERT_TRUE(shown->isPromo());
  ASSERT_TRUE(lit(shown));
  run(30);
  EXPECT_TRUE(drawnAs("promo"));
  shown->onButtonPressed(DailySpinFtp::kClaimButton);
  run(300);
  EXPECT_EQ(done, 1);
}

}  // namespace
