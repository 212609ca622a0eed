// The paid edition's daily spin drawn on the paid bundle's art: the butterflies hovering over the
// board, then the won prize and the others revealed after a tap on butterfly 2.
// Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <string>

#include "game/menus/daily/DailySpin.h"
#include "game/progress/DailySpinConfig.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvRandom.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/support/GoldenImage.h"

namespace {

// Draws the daily spin at two moments and compares each frame with a stored picture. Set-up
// installs fresh preferences and fixes the clock, the random seed and the three prizes, so that
// repeated runs draw the same frames. The test steps the spin through time, draws it, taps a
// butterfly, steps again and draws the reveal. Tear-down lets go of the spin before the
// preferences and resets the shared configuration.
class DailySpinGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    // Without GL the set-up ends here with spin and prefs still null, and the test body skips
    // itself.
    if (!gl.valid()) return;
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_DAILY_SPIN, IMAGE_INAPP_STORE, ELEMENT_DAILY_SPIN});
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    QvF::Clock::setVirtual(1.7e9);
    QvF::Random::seed(5);
    DailySpinConfig::instance()->prizes = {{DailySpinConfig::kBalloons, 4, 1, 1},
                                           {DailySpinConfig::kCandyRain, 2, 1, 1},
                                           {DailySpinConfig::kHints, 7, 1, 1}};
    DailySpinConfig::instance()->totalProbab = 3;
  }
  void TearDown() override {
    qvClear(spin);
    *DailySpinConfig::instance() = DailySpinConfig();
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    BundleGLTest::TearDown();
  }
  void run(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) {
      spin->update(1.0f / 60);
      // Drained after each step, as a frame loop would, so temporary objects do not pile up over
      // some 360 steps of run(6).
      QvAutoreleasePool::drainAndRelease();
    }
  }
  void drawnAs(const std::string& golden) {
    gl.beginFrame();
    spin->draw();
    EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "daily_spin_" + golden + ".png"));
  }

  Preferences* prefs = nullptr;
  DailySpin* spin = nullptr;
};

TEST_F(DailySpinGLTest, TheButterfliesHoverThenTheTappedOneShowsTheWinner) {
  if (!gl.valid()) GTEST_SKIP() << "no headless GL";
  qvAssign(spin, DailySpin::create()->initWith(nullptr));
  run(6);
  drawnAs("hovering");
  spin->butterflyClicked(spin->butterflyAt(2));
  run(1.6f);
  drawnAs("revealed");
}

}  // namespace
