// The presets of the level and the result screens: the rings the rays and the result stars
// start from, the stars' slowing and fading, the puffs' directions, the clover's one report.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/effects/BombParticles.h"
#include "game/effects/ChompelEatingRays.h"
#include "game/effects/CloverLeafParticles.h"
#include "game/effects/LevelParticles.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ParticleSystemDelegate.h"
#include "qvframework/visual/Timeline.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr float kPi = 3.14159265358979f;

float angleOf(Vector v) { return std::atan2(v.y, v.x); }
// The signed difference of two angles in radians, folded into (−π, π].
float angleBetween(float a, float b) { return std::remainder(a - b, 2 * kPi); }
float lengthOf(Vector v) { return std::sqrt(v.x * v.x + v.y * v.y); }

class LevelParticlesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    QvF::Random::seed(5);
  }
};

// A flash with a one-second timeline 0, as the bite's flash has.
BaseElement* flashWithTimeline(float length) {
  BaseElement* flash = BaseElement::create();
  Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
  timeline->addKeyFrame(0.0f, keyFrameType(TRACK_COLOR), 1, 1, 1, 1);
  timeline->addKeyFrame(length, keyFrameType(TRACK_COLOR), 1, 1, 1, 0);
  flash->addTimeline(timeline);
  return flash;
}

TEST_F(LevelParticlesTest, EatingRaysStartEvenlyOnTheirRingAndFlyOutwards) {
  for (int32_t n : {5, 8}) {
    ChompelEatingRays* rays = ChompelEatingRays::createAround(flashWithTimeline(1.0f));
    rays->setPosition(300, 200);
    rays->startSystemWithParticles(n);
    ASSERT_EQ(rays->particleCount, n);
    EXPECT_FLOAT_EQ(rays->duration, 1.0f);
    const float step = 2 * kPi / static_cast<float>(n);
    for (int32_t i = 0; i < n; ++i) {
      const Particle& p = rays->particleAt(i);
      const Vector offset = p.origin - Vector{300, 200};
      const float a = angleOf(offset);
      EXPECT_LE(std::fabs(angleBetween(a, static_cast<float>(i) * step)), 0.3f + 1e-4f) << "ray " << i;
      EXPECT_NEAR(lengthOf(offset), 50.0f, 6.0f + 1e-3f);
      // Emitted along its own ring angle, at 200 ± 50.
      EXPECT_NEAR(angleBetween(angleOf(p.velocity), a), 0.0f, 1e-3f);
      EXPECT_NEAR(lengthOf(p.velocity), 200.0f, 50.0f + 1e-3f);
      EXPECT_NEAR(p.life, 1.0f, 0.3f + 1e-4f);
    }
    // The emitter itself stays where its owner put it.
    EXPECT_TRUE(std::isnan(rays->sourcePosition.x));
    rays->update(0.1f);
    for (int32_t i = 0; i < rays->particleCount; ++i) {
      const Particle& p = rays->particleAt(i);
      const float along = angleOf(p.velocity) * 180.0f / kPi + 90.0f;
      EXPECT_NEAR(std::remainder(rays->getChild(i)->rotation - along, 360.0f), 0.0f, 1e-2f) << "turned along its flight";
    }
  }
}

TEST_F(LevelParticlesTest, ResultStarsLeaveTheRingAroundTheScreensCentre) {
  ParticlesResultScreenStars* stars = ParticlesResultScreenStars::createWithQuads(0, 0);
  stars->start(10);
  ASSERT_EQ(stars->particleCount, 10);
  for (int32_t i = 0; i < 10; ++i) {
    const Particle& p = stars->particleAt(i);
    const Vector offset = p.origin - Vector{320, 450};
    EXPECT_LE(lengthOf(offset), 200.0f + 1e-3f);
    // Radius may be negative (100 ± 100): the star then sits on the opposite side, flying inwards.
    const float ring = static_cast<float>(i) * 2 * kPi / 10;
    EXPECT_LE(std::fabs(angleBetween(angleOf(p.velocity), ring)), 0.05f + 1e-3f);
    EXPECT_EQ(stars->savedVelocity[static_cast<std::size_t>(i)].x, p.velocity.x);
  }
}

TEST_F(LevelParticlesTest, ResultStarsSlowDownWithAgeAndFadeInTheLastThird) {
  ParticlesResultScreenStars* stars = ParticlesResultScreenStars::createWithQuads(0, 0);
  stars->start(6);
  const Vector saved = stars->savedVelocity[0];
  stars->update(0.5f);
  // Half their life gone: eased out to 0.75 of the start velocity, full colour.
  EXPECT_NEAR(stars->particleAt(0).velocity.x, saved.x * 0.75f, 1e-2f);
  EXPECT_NEAR(stars->particleAt(0).color.a, 0.75f, 1e-4f);
  stars->update(0.45f);
  // 0.45 s left of 1.4: inside the last third, the colour is the factor times 0.45 / (1.4 / 3).
  const float factor = 1.0f - 0.05f * 0.05f;
  EXPECT_NEAR(stars->particleAt(0).color.a, factor * 0.45f / (1.4f / 3), 1e-3f);
  EXPECT_NEAR(stars->particleAt(0).color.r, factor * 0.45f / (1.4f / 3), 1e-3f);
}

TEST_F(LevelParticlesTest, ResultStarsRestartClean) {
  ParticlesResultScreenStars* stars = ParticlesResultScreenStars::createWithQuads(0, 0);
  stars->start(35);
  stars->update(1.2f);
  stars->start(4);
  EXPECT_EQ(stars->particleCount, 4);
  EXPECT_FLOAT_EQ(stars->remainingTime, ParticlesResultScreenStars::kDuration);
  EXPECT_FLOAT_EQ(stars->elapsed, 0.0f);
  EXPECT_TRUE(stars->active);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_LE(std::fabs(angleBetween(angleOf(stars->particleAt(i).velocity), static_cast<float>(i) * kPi / 2)), 0.051f);
  }
}

// When a star dies, the last one takes its slot: its saved velocity must come with it, or it
// would fly on with the dead star's.
TEST_F(LevelParticlesTest, AResultStarKeepsItsOwnVelocityWhenTheSlotsCompact) {
  ParticlesResultScreenStars* stars = ParticlesResultScreenStars::createWithQuads(0, 0);
  stars->start(8);
  stars->particles[2].life = 0;  // removed at the next step
  const Vector lastSaved = stars->savedVelocity[7];
  stars->update(0.01f);
  ASSERT_EQ(stars->particleCount, 7);
  EXPECT_EQ(stars->savedVelocity[2].x, lastSaved.x);
  EXPECT_EQ(stars->savedVelocity[2].y, lastSaved.y);
  EXPECT_NEAR(angleBetween(angleOf(stars->particleAt(2).velocity), angleOf(lastSaved)), 0.0f, 1e-4f);
}

// The puffs fly around their given direction only, the blast all around.
TEST_F(LevelParticlesTest, PuffsAndBlastsFlyWithinTheirAngles) {
  struct Case {
    const char* name;
    ParticlesSystem* system;
    float angle, spread, speed, speedSpread;  // degrees, pixels per second
  };
  const std::vector<Case> cases{
      {"gremlin", GremlinParticles::createWith(makeImageId(168, 2), -30), -30, 100, 400, 85},
      {"bomb", BombParticles::createAt(10, 20), 0, 180, 1000, 200},
      {"leaves behind", LeavesDownBackParticles::initWithImages(makeImageId(1, 0), makeImageId(1, 1)), 90, 90, 320, 50},
      {"leaves in front", LeavesDownFrontParticles::initWithImages(makeImageId(1, 0), makeImageId(1, 1)), 90, 0, 520,
       50},
  };
  for (const Case& c : cases) {
    c.system->startSystemWithParticles(c.system->capacity);
    ASSERT_GT(c.system->particleCount, 0) << c.name;
    for (int32_t i = 0; i < c.system->particleCount; ++i) {
      const Particle& p = c.system->particleAt(i);
      const float off = std::fabs(angleBetween(angleOf(p.velocity), c.angle * kPi / 180)) * 180 / kPi;
      EXPECT_LE(off, c.spread + 1e-2f) << c.name;
      EXPECT_NEAR(lengthOf(p.velocity), c.speed, c.speedSpread + 1e-2f) << c.name;
    }
  }
  EXPECT_EQ(cases[0].system->capacity, 5);
  EXPECT_EQ(cases[1].system->capacity, 8);
  EXPECT_EQ(cases[2].system->capacity, 6);
  EXPECT_EQ(cases[3].system->capacity, 3);
}

// The gremlin's puff and the bomb's blast end grey and shrunk to nothing with their life.
TEST_F(LevelParticlesTest, PuffsEndGreyAndShrunk) {
  GremlinParticles* dust = GremlinParticles::createWith(makeImageId(168, 2), 0);
  dust->startSystemWithParticles(GremlinParticles::kCount);
  const float startScale = dust->particleAt(0).scale.x;
  dust->update(0.57f);
  ASSERT_EQ(dust->particleCount, GremlinParticles::kCount);
  EXPECT_NEAR(dust->particleAt(0).color.a, 1.0f - 0.3f * 0.95f, 1e-3f);
  EXPECT_NEAR(dust->particleAt(0).scale.x, startScale * 0.05f, 1e-3f);
  EXPECT_FALSE(dust->batched);
}

class CountingDelegate : public ParticleSystemDelegate {
 public:
  void particlesFinished(ParticlesSystem* system) override {
    ++calls;
    lastSystem = system;
  }
  int32_t calls = 0;
  ParticlesSystem* lastSystem = reinterpret_cast<ParticlesSystem*>(1);
};

TEST_F(LevelParticlesTest, CloverLeavesReportOnceAfterTheSlowestLeaf) {
  CountingDelegate listener;
  CloverLeafParticles* clover = CloverLeafParticles::initWithDelegate(&listener);
  clover->start();
  float slowest = 0;
  for (const auto& leaf : clover->leaves) {
    EXPECT_GE(leaf.flightTime, 0.5f);
    EXPECT_LE(leaf.flightTime, 0.8f);
    slowest = std::max(slowest, leaf.flightTime);
  }
  float clock = 0;
  while (clock + 0.01f < slowest - 0.001f) {
    clover->update(0.01f);
    clock += 0.01f;
    ASSERT_EQ(listener.calls, 0) << "reported at " << clock << " before the slowest leaf (" << slowest << ")";
  }
  for (int32_t i = 0; i < 50; ++i) clover->update(0.01f);
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(listener.lastSystem, nullptr);
  // A second flight reports again, once.
  clover->start();
  for (int32_t i = 0; i < 100; ++i) clover->update(0.01f);
  EXPECT_EQ(listener.calls, 2);
}

TEST_F(LevelParticlesTest, ACloverLeafFollowsItsArcAndFades) {
  BaseElement* leaf = BaseElement::create();
  const CloverLeafParticles::LeafPath path{120, -120, -45};
  CloverLeafParticles::placeLeaf(*leaf, path, 0.5f, 4.0f, 110.0f);
  EXPECT_FLOAT_EQ(leaf->x, -60.0f);
  EXPECT_FLOAT_EQ(leaf->y, -120.0f * (2.0f - 0.25f * 16.0f * 0.25f));
  EXPECT_FLOAT_EQ(leaf->rotation, -45.0f - 55.0f);
  EXPECT_FLOAT_EQ(leaf->color.a, 0.5f);
}

}  // namespace
