/*
 * Feeds the sound generator hand-made contacts and candy speeds, then checks the ids and volumes
 * that reach a recording sound service. Contacts go straight into preSolve, while candy speeds are
 * set in the fixture's body list and followed by a clock step and an update. The clock, the body
 * list and the sound log are shared with the generator by pointer, so a test changes or reads them
 * directly between calls. The generator also remembers recent hits and candy speeds, so tests that
 * run several cases must drop that memory between them.
 */
#include "game/level/scene/UniversalSoundGenerator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "game/level/physics/DeltaCollision.h"
#include "game/level/physics/LevelClock.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvRandom.h"
#include "tests/support/TestSupport.h"

namespace {

using testing::AnyOf;

struct Played {
  int32_t id;
  int32_t loops;
  float volume;
};

class RecordingSounds : public QvF::SoundService {
 public:
  // Calls are appended in order, so back() is the newest sound.
  void playSound(int32_t id, int32_t loops, float volume) override { played.push_back({id, loops, volume}); }
  void suspend() override {}
  void resume() override {}
  std::vector<Played> played;
};

// Time moves only when a test adds to it, so a memory span can be crossed by an exact number of
// frames.
class ManualClock : public LevelClock {
 public:
  double levelTime() const override { return now; }
  double now = 0.0;
};

// The world's candies, set by the test frame by frame.
class TestBodies : public BodySpeeds {
 public:
  // Replaces the whole list, so an empty bodies vector means that no candy is in the world.
  void listCandies(std::vector<CandyMotion>& candies) const override { candies = bodies; }
  std::vector<CandyMotion> bodies;
};

class UniversalSoundGeneratorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fixed seed makes the choice between the two sounds of a pair repeatable; the tests still
    // accept either one.
    QvF::Random::seed(7);
    sounds = new RecordingSounds();
    sounds->init();
    generator = UniversalSoundGenerator::create(&clock, &bodies, sounds);
    // Paired with the qvClear in TearDown, which lets go of the generator before the sound service
    // it was given.
    generator->retain();
  }
  void TearDown() override {
    qvClear(generator);
    qvClear(sounds);
    EngineTest::TearDown();
  }
  ContactSide side(const void* object, int32_t kind, Vector velocity, bool isStatic = false) {
    return ContactSide{object, kind, isStatic, velocity};
  }
  // The clock steps before the update, so the generator already sees the new time.
  void frame() {
    clock.now += 1.0 / 60;
    generator->update(1.0f / 60);
  }
  // Swooshes heard while the candy falls at the given speeds (m/s), one a frame.
  int swooshes(const std::vector<float>& speeds) {
    // Only sounds added by this call are counted, so consecutive calls can continue one speed
    // history.
    const std::size_t before = sounds->played.size();
    for (float speed : speeds) {
      // The list is rebuilt each frame, but the address of the candy stays the same and ties the
      // frames into one history.
      bodies.bodies = {{&candy, Vector{0, speed}}};
      frame();
    }
    for (std::size_t i = before; i < sounds->played.size(); ++i) {
      EXPECT_THAT(sounds->played[i].id, AnyOf(324, 325));
      EXPECT_EQ(sounds->played[i].volume, 1.0f);
    }
    return static_cast<int>(sounds->played.size() - before);
  }

  ManualClock clock;
  TestBodies bodies;
  RecordingSounds* sounds = nullptr;
  UniversalSoundGenerator* generator = nullptr;
  // Only the addresses matter: they serve as object identities, and the equal values are never
  // compared.
  const int candy = 0, hero = 0, polygon = 0, other = 0;
};

TEST_F(UniversalSoundGeneratorTest, ImpactsSoundFromAboutTwoMetresPerSecond) {
  struct Case {
    float speed;
    bool plays;
  };
  // The volume formula gives about 0.0993 at 1.97 m/s and 0.1002 at 1.98 m/s, so the cut-off lies
  // between these two. At 6.92 m/s it gives about 0.9998, just under full volume.
  for (const Case& c : {Case{2.0f, true}, Case{1.9f, false}, Case{1.97f, false}, Case{1.98f, true}, Case{6.92f, true}}) {
    sounds->played.clear();
    // All cases hit at the same point while the clock stands still, so a remembered hit would
    // silence the next one.
    generator->deltaCollision->entries.clear();
    // Half the speed each, in opposite directions: the relative speed is what counts.
    generator->preSolve({side(&candy, kSoundingCandy, {c.speed / 2, 0}), side(&hero, kSoundingHero, {-c.speed / 2, 0}), {1, 1}});
    ASSERT_EQ(sounds->played.size(), c.plays ? 1u : 0u) << c.speed;
    if (!c.plays) continue;
    EXPECT_THAT(sounds->played[0].id, AnyOf(328, 329));
    EXPECT_EQ(sounds->played[0].loops, 0);
    EXPECT_NEAR(sounds->played[0].volume, 0.013 * c.speed + 0.019 * c.speed * c.speed, 1e-5) << c.speed;
  }
  // 0.013 * 2 + 0.019 * 4 = 0.026 + 0.076 = 0.102.
  EXPECT_NEAR(UniversalSoundGenerator::impactIntensity(2.0f), 0.102f, 1e-6);
}

TEST_F(UniversalSoundGeneratorTest, TheFirstObjectChoosesTheFamily) {
  struct Case {
    const char* what;
    ContactSide a, b;
    std::vector<int32_t> family;
  };
  const Vector fast{3, 0};
  // The relative speed is 3 m/s throughout, well above the threshold. In the fourth case the
  // second polygon is the static one, yet the movable family is expected: only the flag of the
  // first object counts.
  const Case cases[] = {
      {"candy on a static polygon", side(&polygon, kSoundingPolygon, {}, true), side(&candy, kSoundingCandy, fast), {326, 327}},
      {"candy on a movable polygon", side(&polygon, kSoundingPolygon, {}, false), side(&candy, kSoundingCandy, fast), {330, 331}},
      {"two polygons, the first static", side(&polygon, kSoundingPolygon, {}, true), side(&other, kSoundingPolygon, fast), {326, 327}},
      {"two polygons, the first movable", side(&polygon, kSoundingPolygon, {}, false), side(&other, kSoundingPolygon, fast, true), {330, 331}},
      {"two candies", side(&candy, kSoundingCandy, {}), side(&other, kSoundingCandy, fast), {328, 329}},
  };
  for (const Case& c : cases) {
    sounds->played.clear();
    generator->deltaCollision->entries.clear();
    generator->preSolve({c.a, c.b, {0, 0}});
    ASSERT_EQ(sounds->played.size(), 1u) << c.what;
    EXPECT_THAT(sounds->played[0].id, AnyOf(c.family[0], c.family[1])) << c.what;
  }
  // Both of a pair are heard over many hits.
  std::set<int32_t> heard;
  // The sound log is not cleared here, so back() picks out the newest hit, while clearing the
  // entries keeps the repeats from being dropped.
  for (int i = 0; i < 40; ++i) {
    generator->deltaCollision->entries.clear();
    generator->preSolve({side(&candy, kSoundingCandy, {}), side(&hero, kSoundingHero, fast), {0, 0}});
    heard.insert(sounds->played.back().id);
  }
  EXPECT_EQ(heard, (std::set<int32_t>{328, 329}));
}

TEST_F(UniversalSoundGeneratorTest, ObjectsOfOtherKindsAreSilent) {
  // At 5 m/s the impact is fast enough to sound, so the silence comes from the kind. It is tried
  // as the second object and as the first.
  for (int32_t kind : {0, 1, 2, 5, 7, 12}) {
    generator->preSolve({side(&candy, kSoundingCandy, {5, 0}), side(&other, kind, {}), {0, 0}});
    generator->preSolve({side(&other, kind, {5, 0}), side(&hero, kSoundingHero, {}), {0, 0}});
  }
  EXPECT_TRUE(sounds->played.empty());
}

TEST_F(UniversalSoundGeneratorTest, AHitNearARememberedOnePlaysOnce) {
  const BeginningContact hit{side(&candy, kSoundingCandy, {4, 0}), side(&hero, kSoundingHero, {}), {1.0f, 1.0f}};
  EXPECT_EQ(generator->preSolve(hit), 0);
  BeginningContact near = hit;
  // 0.05 m still counts as the same place and 0.1 m as a new one, at 200 px to the metre.
  near.worldPoint = {1.05f, 1.0f};  // 10 px away
  generator->preSolve(near);
  EXPECT_EQ(sounds->played.size(), 1u);
  BeginningContact far = hit;
  far.worldPoint = {1.1f, 1.0f};  // 20 px away
  generator->preSolve(far);
  EXPECT_EQ(sounds->played.size(), 2u);
  // After the memory of 0.2 s the same place sounds again.
  for (int i = 0; i < 15; ++i) frame();
  // Fifteen frames move the clock by 0.25 s, past the 0.2 s for which a hit is remembered.
  generator->preSolve(hit);
  EXPECT_EQ(sounds->played.size(), 3u);
}

TEST_F(UniversalSoundGeneratorTest, ACandyThrownFromRestSwooshesOnce) {
  struct Case {
    const char* what;
    std::vector<float> speeds;
    int expected;
  };
  const std::vector<float> rest(8, 0.2f);
  std::vector<float> restThenThrown = rest;
  restThenThrown.insert(restThenThrown.end(), 20, 3.0f);
  std::vector<float> thrownTwice = restThenThrown;
  // Six frames at zero bring the candy back to rest, which makes the second throw count again.
  thrownTwice.insert(thrownTwice.end(), 6, 0.0f);
  thrownTwice.insert(thrownTwice.end(), 10, 3.0f);
  std::vector<float> slowlyFaster;
  // Reaches 3.9 m/s in steps of 0.1, so it passes 2.6 m/s without a sound: speed alone is not
  // enough, it must follow rest closely.
  for (int i = 0; i < 40; ++i) slowlyFaster.push_back(0.1f * static_cast<float>(i));
  const Case cases[] = {
      {"rest, then thrown at 3 m/s", restThenThrown, 1},
      {"thrown again after coming to rest", thrownTwice, 2},
      {"at rest", rest, 0},
      {"speeding up a little each frame", slowlyFaster, 0},
      {"just above 2.6 m/s after rest", {0, 0, 0, 0, 0, 2.65f}, 1},
      {"just below", {0, 0, 0, 0, 0, 2.55f}, 0},
      {"thrown, slowed to 2.5 m/s, fast again without coming to rest", {0, 0, 3, 3, 3, 3, 3, 3, 2.5f, 3, 3}, 1},
  };
  for (const Case& c : cases) {
    // The cases share one generator, so without an empty frame the last speeds of one case would
    // colour the next.
    bodies.bodies.clear();
    frame();  // the candy leaves the world: its history goes
    EXPECT_EQ(swooshes(c.speeds), c.expected) << c.what;
  }
}

TEST_F(UniversalSoundGeneratorTest, SteadyMotionNeverSwooshes) {
  // Once the candy has been tracked moving at 3 m/s, it stays silent however long it moves.
  swooshes(std::vector<float>(5, 3.0f));
  // The first call's own swooshes are ignored on purpose, since a candy that appears at full speed
  // may sound once while its history fills.
  EXPECT_EQ(swooshes(std::vector<float>(120, 3.0f)), 0);
}

TEST_F(UniversalSoundGeneratorTest, ACandyFastInItsSecondTrackedFrameSwooshes) {
  // The history starts as zeros: the first frame only starts tracking.
  EXPECT_EQ(swooshes({3.0f}), 0);
  // This continues the history of the call above, so it is the second tracked frame, with one fast
  // frame already behind it.
  EXPECT_EQ(swooshes({3.0f}), 1);
}

}  // namespace
