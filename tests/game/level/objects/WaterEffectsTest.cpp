// The looks of water and pumps: the wave strips, the swaying bubbles and the particle presets.
#include <cmath>

#include <gtest/gtest.h>

#include "game/effects/ParticlesPumpDust.h"
#include "game/effects/WaterParticles.h"
#include "game/level/objects/WaterLooks.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/visual/ImageMultiDrawer.h"
#include "tests/support/TestSupport.h"

namespace {

class WaterEffectsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fixed seed makes the random phases and particles below the same on every run, so a failure
    // can be repeated.
    QvF::Random::seed(7);
  }
};

TEST_F(WaterEffectsTest, AWaveStripSlidesAndWrapsByOneTile) {
  struct Case {
    const char* what;
    float speed;
    float xs[4];  // after each of four updates of 0.1, 0.2, 0.2 and 0.2 s
  };
  // Tiles of 100 px from a left edge at 0: the strip always covers (-100, 0].
  const Case cases[] = {{"sliding right", 250, {-75, -25, -75, -25}},
                        {"sliding left", -250, {-25, -75, -25, -75}}};
  // Sliding right, 0.1 s at 250 px/s leads from 0 to 25, past the edge, so one tile comes off and
  // x is -75. The next steps of 50 px give -25, then 25 wrapped to -75. Sliding left, -125 wraps
  // the other way to -25.
  for (const Case& c : cases) {
    XShiftTiledImage* wave = XShiftTiledImage::createWithResIDQuad(0, c.speed);
    wave->tileWidth = 100;
    wave->leftLimit = 0;
    const float steps[4] = {0.1f, 0.2f, 0.2f, 0.2f};
    for (int i = 0; i < 4; ++i) {
      wave->update(steps[i]);
      EXPECT_FLOAT_EQ(wave->x, c.xs[i]) << c.what << " after update " << i;
    }
  }
}

TEST_F(WaterEffectsTest, ABubbleSwaysAndEachCopyStartsAtItsOwnPhase) {
  HarmonicCurveImage* bubble = HarmonicCurveImage::createWithResIDQuad(0);
  bubble->update(0.1f);
  EXPECT_FLOAT_EQ(bubble->x, 0.0f);  // the sway of phase 0, then the phase moves on
  bubble->update(0.1f);
  // The first update moved the sine's argument on to 0.5, so x is 40 * 0.479, about 19.2 px.
  EXPECT_NEAR(bubble->x, 40.0f * std::sin(0.5f), 1e-4f);
  float phases[8];
  for (float& phase : phases) {
    // The cast fails if copy falls back to a plain image, which would lose the sway.
    auto* copy = dynamic_cast<HarmonicCurveImage*>(bubble->copy(true, true, false));
    ASSERT_NE(copy, nullptr);
    phase = copy->phase;
    EXPECT_GE(phase, 0.0f);
    EXPECT_LT(phase, 2.0f);
  }
  EXPECT_NE(phases[0], phases[1]);
}

TEST_F(WaterEffectsTest, PumpDustBurstsAlongItsAngleOnly) {
  ParticlesPumpDust* dust = ParticlesPumpDust::createWith(0, 0, 30.0f);
  dust->startSystemWithParticles(ParticlesPumpDust::kBurst);
  ASSERT_EQ(dust->particleCount, ParticlesPumpDust::kBurst);
  for (int32_t i = 0; i < dust->particleCount; ++i) {
    const Vector v = dust->particleAt(i).velocity;
    const float degrees = std::atan2(v.y, v.x) * 180.0f / 3.14159265f;
    // The burst may spread 20 degrees to either side, so directions from 10 to 50 degrees pass.
    EXPECT_LE(std::fabs(degrees - 30.0f), 20.0f + 1e-3f) << i;
  }
  // No emission follows the burst.
  for (int i = 0; i < 30; ++i) dust->update(1.0f / 60);
  EXPECT_LE(dust->particleCount, ParticlesPumpDust::kBurst);
  EXPECT_FALSE(dust->active);
}

// Y grows downwards, so a drop is above the splash line at 200 while its y is at most 200. There
// its alpha is the share of life left, 0.5 at half its life; below the line it is hidden but still
// alive.
TEST_F(WaterEffectsTest, SplashDropsShowOnlyAboveTheSplashAndFadeWithTheirLife) {
  WaterDropsParticles* drops = WaterDropsParticles::createWith(0, 0, -90.0f, 100, 200, 1.0f);
  ASSERT_EQ(drops->particleCount, WaterDropsParticles::kCount);
  bool sawAbove = false, sawBelow = false;
  for (int frame = 0; frame < 50; ++frame) {
    drops->update(1.0f / 60);
    for (int32_t i = 0; i < drops->particleCount; ++i) {
      const Particle& drop = drops->particleAt(i);
      // Read from the drawer, since the hiding shows in the drawn colour at the particle's own
      // index.
      const float shown = drops->drawer->colors[static_cast<std::size_t>(i)].a;
      if (drop.position.y > 200) {
        sawBelow = true;
        EXPECT_EQ(shown, 0.0f) << "drop " << i << " below the splash";
      } else {
        sawAbove = true;
        EXPECT_NEAR(shown, drop.life / WaterDropsParticles::kLife, 1e-5f) << "drop " << i;
      }
    }
  }
  // Without drops seen on both sides, one of the branches above would have checked nothing.
  EXPECT_TRUE(sawAbove && sawBelow);
}

TEST_F(WaterEffectsTest, BubblesFadeOverTheLast12PixelsBelowTheSurface) {
  struct Case {
    const char* what;
    float height;  // above the emitter; the surface offset is 50
    float alphaFactor;
  };
  // The factor is (50 - height) / 12, kept between 0 and 1: a height of 44 gives 6 / 12 = 0.5,
  // while 30 gives more than 1 and 60 less than 0, so both are cut off.
  const Case cases[] = {{"deep", 30, 1.0f}, {"at the start of the fade", 38, 1.0f}, {"half way", 44, 0.5f},
                        {"at the surface offset", 50, 0.0f}, {"above it", 60, 0.0f}};
  QvArray<BaseElement>* templates = QvArray<BaseElement>::create();
  BaseElement* holder = BaseElement::create();
  holder->addChild(BaseElement::create());
  templates->addObject(holder);
  for (const Case& c : cases) {
    ParticlesWaterBubbles* bubbles = ParticlesWaterBubbles::createWithElements(templates, false);
    bubbles->surfaceOffset = 50;
    // With no emission the system holds just the one particle started below, whose place the test
    // sets by hand.
    bubbles->emissionRate = 0;
    bubbles->startSystemWithParticles(1);
    bubbles->particles[0].position = {0, -c.height};
    bubbles->particles[0].velocity = {0, 0};
    // A step of zero time applies the fade without moving or ageing the particle.
    bubbles->update(0);
    // The fade multiplies the particle's own alpha, so that is read back instead of assumed to be
    // 1.
    const float particleAlpha = bubbles->particleAt(0).color.a;
    EXPECT_NEAR(bubbles->getChild(0)->color.a, particleAlpha * c.alphaFactor, 1e-5f) << c.what;
  }
}

}  // namespace
