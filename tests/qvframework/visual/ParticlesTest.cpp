// Particle systems without GL: emission by bursts and rate, the duration clock, the finished
// report, scale and acceleration of the particles, and the swap-removal that keeps each record
// paired with its visual. Every run is seeded through the engine's random source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "qvframework/core/QvRandom.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/ImageMultiDrawer.h"
#include "qvframework/visual/ParticleSystemDelegate.h"
#include "qvframework/visual/Particles.h"
#include "qvframework/visual/ParticlesBaseElement.h"
#include "tests/qvframework/visual/VisualTestSupport.h"

namespace {

// As an endScale component, NaN means "not given": that axis keeps its start scale. Zero can't
// serve for this, because it is a real target that shrinks the particle to nothing.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kFrame = 1.0f / 60;

// Keeps the reporting systems in order, repeats included, so a test can count how often one system
// reported. The pointers are not owned.
class RecordingDelegate : public ParticleSystemDelegate {
 public:
  void particlesFinished(ParticlesSystem* system) override { finished.push_back(system); }
  std::vector<ParticlesSystem*> finished;
};

class ParticlesTest : public VisualTest {
 protected:
  void SetUp() override {
    VisualTest::SetUp();
    // Seeding before each test makes its random draws independent of the tests that ran earlier.
    QvF::Random::seed(7);
  }

  // Element particles copying a plain 10 x 10 element.
  static ParticlesBaseElement* elementParticles(int32_t capacity) {
    // Nothing but a size is set; the pool test later reads the width of 10 back from a copy.
    BaseElement* prototype = BaseElement::create();
    prototype->setSize(10, 10);
    auto* system = qvAutorelease(new ParticlesBaseElement());
    system->initWithElement(prototype, capacity);
    return system;
  }

  // An atlas of four 8 x 8 quads side by side (pixels never uploaded: no GL here).
  static Texture2D* atlas() {
    auto* texture = qvAutorelease((new Texture2D())->initWithPixels(nullptr, kPixelRGBA8888, 32, 8, false, true));
    texture->setQuadsCount(4);
    // Left edges at 0, 8, 16 and 24, which fill the 32 pixel width.
    for (int32_t q = 0; q < 4; ++q) texture->setQuad(QuadRect{8.0f * static_cast<float>(q), 0, 8, 8}, q);
    return texture;
  }

  // The textured counterpart of elementParticles. Its visuals are entries in the drawer's arrays,
  // where the other system has child elements.
  static Particles* quadParticles(int32_t capacity) {
    auto* system = qvAutorelease(new Particles());
    system->initWithTexture(atlas(), capacity);
    return system;
  }

  static void run(ParticlesSystem* system, float seconds, float dt = kFrame) {
    // Stopping half a step early absorbs the rounding that builds up in t. For 0.05 s in steps of
    // 0.01 the bound is 0.045, which gives five updates even if the sum lands slightly below 0.05.
    for (float t = 0; t < seconds - dt / 2; t += dt) system->update(dt);
  }
};

TEST_F(ParticlesTest, EmissionFollowsBurstRateAndDuration) {
  struct Case {
    const char* name;
    float rate;
    float duration;
    int32_t burst;
    float seconds;
    // A range, since rounding in the summed frame times can shift an emission across the last
    // frame. Rate 10 for 2 s should give 20, so 19 to 21 pass; a burst of 4 plus 10 x 1 s gives
    // 14, so 13 to 15.
    int32_t minCount, maxCount;
    bool activeAfter;
  };
  const Case cases[] = {
      {"rate 0 emits only the burst", 0, ParticlesSystem::kEndless, 5, 3, 5, 5, true},
      {"duration 2 at rate 10 emits about 20 and stops", 10, 2, 0, 3, 19, 21, false},
      {"endless at rate 10 keeps emitting", 10, ParticlesSystem::kEndless, 0, 3, 29, 31, true},
      {"a burst adds to the rate", 10, 1, 4, 2, 13, 15, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticlesBaseElement* system = elementParticles(100);
    system->emissionRate = c.rate;
    system->duration = c.duration;
    system->life = 100;  // none dies, so the count is what was emitted
    EXPECT_TRUE(system->startSystemWithParticles(c.burst));
    run(system, c.seconds);
    EXPECT_GE(system->particleCount, c.minCount);
    EXPECT_LE(system->particleCount, c.maxCount);
    EXPECT_EQ(system->active, c.activeAfter);
    // One child element for each live particle, with no spare or missing ones.
    EXPECT_EQ(system->childrenCount(), system->particleCount);
  }
}

TEST_F(ParticlesTest, BurstsStopAtTheCapacity) {
  // Just below, at and just above the capacity of 8, then far beyond it.
  for (int32_t burst : {7, 8, 9, 1000}) {
    SCOPED_TRACE(burst);
    Particles* system = quadParticles(8);
    system->life = 1;
    // A burst larger than the capacity is cut short, not refused: the start still succeeds and the
    // system stays active.
    EXPECT_TRUE(system->startSystemWithParticles(burst));
    EXPECT_EQ(system->particleCount, std::min(burst, 8));
    EXPECT_TRUE(system->active);
    EXPECT_EQ(system->isFull(), burst >= 8);
  }
}

TEST_F(ParticlesTest, AFullSystemResumesAndCatchesUp) {
  ParticlesBaseElement* system = elementParticles(5);
  system->emissionRate = 20;  // one every 0.05 s
  system->duration = ParticlesSystem::kEndless;
  system->life = 0.5f;
  system->startSystemWithParticles(5);  // all born together, all die together
  run(system, 0.3f, 0.01f);
  // Full: nothing is added, the unspent time piles up.
  EXPECT_EQ(system->particleCount, 5);
  // The counter holds time in seconds. After 0.3 s without a free place, about 0.3 has gathered,
  // worth six particles at 0.05 s each.
  EXPECT_GT(system->emitCounter, 0.25f);
  // Caps the wait, so a system that never loses its particles fails the next check instead of
  // looping forever.
  int frames = 0;
  while (system->particleCount == 5 && frames++ < 100) system->update(0.01f);
  // Down from 5 to 0 in one update, despite the waiting backlog: emission has its turn before the
  // dead are removed, so the free places are filled at the next update.
  ASSERT_EQ(system->particleCount, 0);
  // The backlog refills every free place in one update, and no more than that.
  system->update(0.01f);
  EXPECT_EQ(system->particleCount, 5);
  EXPECT_EQ(system->childrenCount(), 5);
  // About 0.5 s had gathered and five particles used 0.25 s of it. More than one 0.05 s interval
  // is left, so it was the lack of places, not of time, that stopped the emission.
  EXPECT_GT(system->emitCounter, 0.05f);
}

TEST_F(ParticlesTest, TheDelegateHearsOfAFinishedSystemAtEveryUpdate) {
  RecordingDelegate delegate;
  // Never started: finished at its very first update.
  Particles* idle = quadParticles(4);
  idle->delegate = &delegate;
  idle->update(kFrame);
  idle->update(kFrame);
  // Two updates, two entries: the report is repeated, so a delegate must cope with hearing about
  // the same system again.
  EXPECT_EQ(delegate.finished, (std::vector<ParticlesSystem*>{idle, idle}));

  // Started: not while it emits or particles live; then at every update.
  delegate.finished.clear();
  Particles* burst = quadParticles(4);
  burst->delegate = &delegate;
  burst->life = 0.1f;
  // Shorter than the life of 0.1 s, which leaves a stretch where emission has ended but particles
  // are still alive.
  burst->duration = 0.05f;
  burst->startSystemWithParticles(3);
  run(burst, 0.1f, 0.01f);
  // Being inactive is not enough for a report. The system stopped emitting at about 0.05 s, yet
  // the delegate stayed silent while the three particles lived on.
  EXPECT_TRUE(delegate.finished.empty());
  EXPECT_FALSE(burst->active);
  run(burst, 0.05f, 0.01f);
  EXPECT_EQ(burst->particleCount, 0);
  // The number is remembered, not fixed, because rounding decides in which update the particles
  // die. What must hold is at least one report by now and exactly one more for the next update.
  const std::size_t reports = delegate.finished.size();
  EXPECT_GE(reports, 1u);
  burst->update(kFrame);
  EXPECT_EQ(delegate.finished.size(), reports + 1);

  // Without a delegate, nothing to tell.
  Particles* quiet = quadParticles(4);
  quiet->update(kFrame);
  EXPECT_EQ(delegate.finished.size(), reports + 1);
}

TEST_F(ParticlesTest, EndScaleDecidesHowTheScaleChanges) {
  struct Case {
    const char* name;
    Vector endScale;
    Vector earlierEndScale;  // of a particle that lived in the same record before
    Vector expectedAtHalfLife;
  };
  // Start scale 2 and life 1 s, read at 0.5 s, halfway to the end scale: towards 0 gives 1,
  // towards 4 gives 3, and an axis that is not given stays at 2.
  const Case cases[] = {
      {"not given keeps the start scale", {kNaN, kNaN}, {kNaN, kNaN}, {2, 2}},
      {"zero shrinks to nothing at the end", {0, 0}, {kNaN, kNaN}, {1, 1}},
      {"per axis", {4, 0}, {kNaN, kNaN}, {3, 1}},
      {"not given after a shrinking particle in the record", {kNaN, kNaN}, {0, 0}, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Particles* system = quadParticles(1);
    system->life = 1;
    system->startScale = {2, 2};
    // The first start leaves its scale change in the only record, which the second start then
    // reuses. In the last case, a leftover shrink towards 0 would show as 1 instead of 2.
    system->endScale = c.earlierEndScale;
    system->startSystemWithParticles(1);
    system->endScale = c.endScale;
    system->startSystemWithParticles(1);
    system->update(0.5f);
    EXPECT_NEAR(system->particleAt(0).scale.x, c.expectedAtHalfLife.x, 1e-4);
    EXPECT_NEAR(system->particleAt(0).scale.y, c.expectedAtHalfLife.y, 1e-4);
  }
}

TEST_F(ParticlesTest, RadialAndTangentialAccelerationPointAwayFromTheOrigin) {
  // Expected velocities are the start speed along +x plus one second of acceleration: radial 10 +
  // 50 = 60 on x, tangential 30 on y, which points down the screen.
  struct Case {
    const char* name;
    float speed;
    float radial, tangential;
    Vector expectedVelocityAfterOneSecond;
  };
  // Angle 0: the particle starts moving right along +x from the origin.
  const Case cases[] = {
      {"at the origin nothing pulls", 0, 50, 30, {0, 0}},
      {"radial pushes outwards", 10, 50, 0, {60, 0}},
      {"tangential turns it clockwise on screen", 10, 0, 30, {10, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Particles* system = quadParticles(1);
    system->life = 10;
    system->speed = c.speed;
    system->radialAccel = c.radial;
    system->tangentialAccel = c.tangential;
    system->sourcePosition = {100, 100};
    system->startSystemWithParticles(1);
    // A first tiny step moves it off the origin (or not, at speed 0).
    system->update(1e-3f);
    const Vector v0 = system->particleAt(0).velocity;
    system->update(1);
    const Vector v = system->particleAt(0).velocity;
    // Taking the difference from v0 leaves out whatever the tiny step already added, up to 50 x
    // 0.001 = 0.05. Adding the start speed back makes the result comparable with the table.
    EXPECT_NEAR(v.x - v0.x + c.speed, c.expectedVelocityAfterOneSecond.x, 0.1);
    EXPECT_NEAR(v.y - v0.y, c.expectedVelocityAfterOneSecond.y, 0.1);
    if (c.speed == 0) {
      // Compared exactly: the particle must not drift at all, and a NaN from scaling a zero-length
      // offset would fail here too.
      EXPECT_EQ(system->particleAt(0).position, (Vector{100, 100}));
    }
  }
}

TEST_F(ParticlesTest, RemovingAParticleMovesTheLastOneWithItsVisualIntoItsPlace) {
  // First, middle and last of the five particles.
  for (int32_t dead : {0, 2, 4}) {
    SCOPED_TRACE(dead);
    Particles* quads = quadParticles(8);
    ParticlesBaseElement* elements = elementParticles(8);
    for (ParticlesSystem* system : std::initializer_list<ParticlesSystem*>{quads, elements}) {
      system->life = 5;
      // The variances make the records differ in life, direction and colour, so a wrong record
      // moved into the gap would be noticed. Lives near 5 s easily outlast the 0.1 s update.
      system->lifeVariance = 1;
      system->speed = 20;
      system->angleVariance = 180;
      system->startColor = {0.5f, 0.5f, 0.5f, 1};
      system->startColorVariance = {0.5f, 0.5f, 0.5f, 0};
      system->startSystemWithParticles(5);
      system->update(0.1f);
    }
    // Copies, not references, because the removal below rewrites these arrays. For the element
    // system the pointer is kept, since there the child object itself must move.
    const Particle lastRecord = quads->particleAt(4);
    const Quad lastVertices = quads->drawer->vertexQuads[4];
    const Quad lastTexCoords = quads->drawer->texCoordQuads[4];
    const RGBAColor lastColor = quads->drawer->colors[4];
    BaseElement* lastElement = elements->getChild(4);
    // Ending the life by hand and updating by 0 removes this particle without ageing or moving the
    // others, so the comparisons below can ask for exact equality.
    quads->particles[static_cast<std::size_t>(dead)].life = 0;
    elements->particles[static_cast<std::size_t>(dead)].life = 0;
    quads->update(0);
    elements->update(0);

    ASSERT_EQ(quads->particleCount, 4);
    ASSERT_EQ(elements->particleCount, 4);
    ASSERT_EQ(elements->childrenCount(), 4);
    if (dead == 4) continue;  // the last one simply goes
    EXPECT_EQ(quads->particleAt(dead).position, lastRecord.position);
    EXPECT_EQ(quads->particleAt(dead).life, lastRecord.life);
    // Vertices, texture coordinates and colours sit in separate arrays, and each must follow the
    // record. If one were left behind, the survivor would be drawn with the dead particle's data.
    EXPECT_EQ(quads->drawer->vertexQuads[dead].topLeft, lastVertices.topLeft);
    EXPECT_EQ(quads->drawer->vertexQuads[dead].bottomRight, lastVertices.bottomRight);
    EXPECT_EQ(quads->drawer->texCoordQuads[dead].topRight, lastTexCoords.topRight);
    EXPECT_EQ(quads->drawer->colors[dead].r, lastColor.r);
    // Element particles: the last element now shows the moved record, at its position.
    EXPECT_EQ(elements->getChild(dead), lastElement);
    // Child index and record index must keep matching, or later updates would move the wrong
    // element.
    EXPECT_EQ(lastElement->getPosition(), elements->particleAt(dead).position);
  }
}

TEST_F(ParticlesTest, ARestartLeavesNoStaleElementParticles) {
  struct Case {
    int32_t first, second;
  };
  // Fewer, equally many, more, and none on the second start. The sums stay within the capacity of
  // 8, so the initial pool can supply both starts.
  for (const Case& c : {Case{6, 2}, Case{3, 3}, Case{2, 6}, Case{4, 0}}) {
    SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
    ParticlesBaseElement* system = elementParticles(8);
    system->life = 5;
    system->startSystemWithParticles(c.first);
    std::vector<BaseElement*> earlier;
    for (int32_t i = 0; i < system->childrenCount(); ++i) earlier.push_back(system->getChild(i));
    system->startSystemWithParticles(c.second);
    // Exactly the second burst: children left from the first would raise the count, with no record
    // to move them.
    ASSERT_EQ(system->childrenCount(), c.second);
    for (int32_t i = 0; i < system->childrenCount(); ++i) {
      ASSERT_NE(system->getChild(i), nullptr);
      // The new children must be other objects than the earlier ones, not the old elements kept in
      // place.
      EXPECT_EQ(std::count(earlier.begin(), earlier.end(), system->getChild(i)), 0);
      EXPECT_EQ(system->getChild(i)->parent, system);
    }
  }
}

TEST_F(ParticlesTest, ElementParticlesComeFromThePoolThenFromCopies) {
  ParticlesBaseElement* system = elementParticles(3);
  // The pool is filled to the capacity during initialisation, before anything is emitted.
  EXPECT_EQ(system->pooledCount(), 3);
  system->life = 1;
  system->startSystemWithParticles(3);
  EXPECT_EQ(system->pooledCount(), 0);
  // Past the life of 1 s, so the three pooled elements have been used and their particles are gone
  // before the next start.
  run(system, 1.1f, 0.1f);
  system->startSystemWithParticles(2);  // copies of the prototype now
  ASSERT_EQ(system->childrenCount(), 2);
  EXPECT_EQ(system->getChild(0)->width, 10);

  // An empty prototype list emits nothing rather than copying what is not there.
  auto* empty = qvAutorelease(new ParticlesBaseElement());
  empty->initWithElements(QvArray<BaseElement>::create(), 4);
  empty->emissionRate = 10;
  empty->duration = ParticlesSystem::kEndless;
  // Tries both ways of emitting: the burst of 3 here, and then the rate, which has about ten
  // particles due within the second.
  empty->startSystemWithParticles(3);
  run(empty, 1);
  EXPECT_EQ(empty->particleCount, 0);
}

TEST_F(ParticlesTest, SeededRunsRepeatExactly) {
  const auto simulate = [](uint64_t seed) {
    QvF::Random::seed(seed);
    Particles* system = quadParticles(50);
    system->life = 2;
    system->lifeVariance = 1;
    system->speed = 40;
    system->speedVariance = 20;
    system->angleVariance = 180;
    system->positionVariance = {10, 10};
    system->startScaleVariance = {0.5f, 0.5f};
    // Lets the x and y scales vary separately, which is why both go into the compared state.
    system->uniformScaleVariance = false;
    system->emissionRate = 30;
    // 30 a second for 1 s plus the burst of 10 makes about 40, below the capacity of 50, so the
    // limit does not shape the result.
    system->duration = 1;
    system->startSystemWithParticles(10);
    run(system, 1.5f);
    std::vector<float> state;
    for (int32_t i = 0; i < system->particleCount; ++i) {
      const Particle& p = system->particleAt(i);
      state.insert(state.end(), {p.position.x, p.position.y, p.scale.x, p.scale.y, p.life, p.width});
    }
    return state;
  };
  const std::vector<float> first = simulate(11);
  // Without this, two empty results would count as a perfect repeat.
  EXPECT_FALSE(first.empty());
  // Exact float equality is right here, since the same seed and the same steps perform the same
  // arithmetic. The other seed then shows that the random draws do reach the state.
  EXPECT_EQ(first, simulate(11));
  EXPECT_NE(first, simulate(12));
}

TEST_F(ParticlesTest, SystemsTakeNoTouches) {
  // Both kinds are checked because they are set up through different init methods.
  EXPECT_FALSE(quadParticles(2)->hasTouchMode(BaseElement::kTouchable));
  EXPECT_FALSE(elementParticles(2)->hasTouchMode(BaseElement::kTouchable));
}

}  // namespace
