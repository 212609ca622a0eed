/*
 * Drives a frog through loaded levels and checks its tongue: shooting out, snapping back, becoming
 * a bridge of planks, and retracting. Each test loads a one-frog level through the fixture, may
 * add balls or a theme, then taps and runs frames and reads back state, bodies and view. Path
 * values are level units, with 2 pixels to a unit, while bodies use 200 pixels to a physics unit.
 * Achievements and the screen size are shared between tests, so they are put back after use.
 */
#include "game/level/objects/Frog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/level/model/LevelTheme.h"
#include "game/level/physics/PhysicsUnits.h"
#include "tests/game/progress/AchievementTestSupport.h"
#include "qvframework/visual/ParticlesSystem.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/game/level/CreatureTestSupport.h"
#include "tests/game/level/LevelTestSupport.h"

namespace {

// Keeps the extra balls a test adds and builds a new level for every frog, so a loop over cases
// starts each one from a closed or freshly loaded frog.
class FrogTest : public CreatureTest {
 protected:
  void TearDown() override {
    releaseObjects();
    // Achievement progress lives outside the scene, so a snapped tongue in one test would
    // otherwise still count in the next.
    resetAchievementPercents();
    CreatureTest::TearDown();
  }
  // Their bodies go while their world exists.
  void releaseObjects() {
    for (TestObject* object : objects) object->release();
    objects.clear();
  }
  // A frog at (100, 300) level units, (200, 600) pixels, in a new level.
  Frog* frog(const std::string& extra) {
    // Balls from the previous case must go before load replaces the level they were placed in.
    releaseObjects();
    load("<frog x=\"100\" y=\"300\" " + extra + "/>");
    return first<Frog>();
  }
  // Taps the frog and runs frames until its state settles or the limit passes.
  void tap(Frog* f) { EXPECT_TRUE(f->onTouchDown(200.0f, 600.0f, 0)); }
  // Places a ball of 20 pixels radius, given in pixels, that hovers because its gravity is off.
  // The fixture keeps the object and releases it; the caller must not.
  TestObject* objectAt(int32_t kind, float xPixels, float yPixels, bool sensor) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.gravityScale = 0.0f;
    def.position.Set(xPixels / 200.0f, yPixels / 200.0f);
    b2Body* body = scene->getWorld()->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.1f;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1.0f;
    fixture.isSensor = sensor;
    body->CreateFixture(&fixture);
    TestObject* object = TestObject::create(scene->getWorld(), kind, body);
    objects.push_back(object);
    return object;
  }

  std::vector<TestObject*> objects;
};

TEST_F(FrogTest, AFullTongueBecomesABridgeOfPlanks) {
  struct Case {
    const char* path;  // level units: the tongue is 2 × dx − 40 pixels long
    int32_t planks;
    float plankLength;
  };
  // The counts fit length / 80 rounded down, but at least 3: 400 gives 5, 278 gives 3 and 20 still
  // gives 3. The plank length is the whole length shared equally, as in 278 / 3 = 92.67.
  const Case cases[] = {
      {"95,0", 3, 50.0f},     // 150 pixels
      {"220,0", 5, 80.0f},    // 400 pixels
      {"140,0", 3, 80.0f},    // 240 pixels: exactly three of 80
      {"159,0", 3, 92.66667f},  // 278 pixels: not yet four
      {"30,0", 3, 6.66667f},  // 20 pixels: still three
  };
  for (const Case& c : cases) {
    Frog* f = frog(std::string("path=\"") + c.path + "\" tongueOut=\"1\"");
    ASSERT_NE(f, nullptr) << c.path;
    EXPECT_EQ(Frog::plankCount(f->getMaxLength()), c.planks) << c.path;
    ASSERT_EQ(f->getTongueBodies().size(), static_cast<std::size_t>(c.planks + 2)) << c.path;
    EXPECT_FLOAT_EQ(f->getLength(), f->getMaxLength()) << c.path;
    // Circles at both ends, then planks of equal length from the root.
    const b2Body* baseCircle = f->getTongueBodies()[0];
    const b2Body* tipCircle = f->getTongueBodies()[1];
    EXPECT_EQ(baseCircle->GetType(), b2_staticBody);
    // The root lies 40 pixels in front of the frog at 200, which is why 40 is taken off the path's
    // length. For "220,0" the tip is at 240 + 400 = 640, the same as 200 + 2 × 220.
    EXPECT_NEAR(baseCircle->GetPosition().x * 200.0f, 240.0f, 1e-3) << c.path;
    EXPECT_NEAR(tipCircle->GetPosition().x * 200.0f, 240.0f + f->getMaxLength(), 1e-2) << c.path;
    for (int32_t i = 0; i < c.planks; ++i) {
      const b2Body* plank = f->getTongueBodies()[static_cast<std::size_t>(i + 2)];
      EXPECT_EQ(plank->GetType(), b2_dynamicBody);
      // Plank i is centred half a plank past its start: with planks of 50 pixels the second one
      // sits at 240 + 1.5 × 50 = 315.
      EXPECT_NEAR(plank->GetPosition().x * 200.0f, 240.0f + (i + 0.5f) * c.plankLength, 1e-2) << c.path << " " << i;
      const b2Filter& filter = plank->GetFixtureList()->GetFilterData();
      EXPECT_EQ(filter.categoryBits, 0x0002);
      // The mask leaves out 0x0002, the planks' own category, and 0x4000, so by these bits
      // neighbouring planks do not collide with each other.
      EXPECT_EQ(filter.maskBits, 0xBFFD);
    }
    EXPECT_EQ(f->getBody(), f->getTongueBodies().back()) << "the last plank is the frog's body";
    EXPECT_TRUE(traced("bridge of " + std::to_string(c.planks) + " planks")) << c.path;
  }
}

TEST_F(FrogTest, TongueOutStartsOnlyWithTheNumberOne) {
  struct Case {
    const char* tongueOut;
    bool bridge;
  };
  for (const Case& c : {Case{"1", true}, Case{"true", false}, Case{"0", false}, Case{"", false}}) {
    Frog* f = frog(std::string("path=\"120,0\" tongueOut=\"") + c.tongueOut + "\"");
    // A bridge has at least five bodies, three planks and two circles, while a closed frog has
    // none. No frame has run yet, so the bridge must come from loading alone.
    EXPECT_EQ(f->getTongueBodies().size() >= 3, c.bridge) << c.tongueOut;
    EXPECT_EQ(f->getState(), c.bridge ? Frog::kJustExtended : Frog::kClosed) << c.tongueOut;
  }
}

// A theme noting the impact dust it is asked for.
class DustNotingTheme : public LevelTheme {
 public:
  struct Dust {
    Vector at;
    float angle, strength;
    ParticlesSystem* system;
  };
  // Passes on the base theme's particles unchanged, so the scene behaves as usual while the
  // request is noted.
  ParticlesSystem* createImpactParticles(Vector at, float angle, float strength) const override {
    ParticlesSystem* system = LevelTheme::createImpactParticles(at, angle, strength);
    dust.push_back({at, angle, strength, system});
    return system;
  }
  // Mutable because the overridden method is const yet has to record.
  mutable std::vector<Dust> dust;
};

TEST_F(FrogTest, ABridgeLandsWithTheThemesDustAtItsTip) {
  struct Case {
    const char* path;
    float angle;  // degrees: back along the tongue
  };
  // Angles grow clockwise since y points down: a tongue to the right throws dust back at 180
  // degrees, one pointing up throws it down at 90.
  for (const Case& c : {Case{"95,0", 180.0f}, Case{"0,-95", 90.0f}}) {
    Frog* f = frog(std::string("path=\"") + c.path + "\"");
    // The test keeps its own reference until after its last look at theme->dust.
    auto* theme = new DustNotingTheme();
    theme->initWithId(LevelTheme::kForest);
    scene->setTheme(theme);
    tap(f);
    frames(30);
    // Asserted first, so that a missing puff of dust cannot be mistaken for a bridge that never
    // formed.
    ASSERT_GE(f->getTongueBodies().size(), 3u) << c.path;
    ASSERT_EQ(theme->dust.size(), 1u) << c.path;
    const DustNotingTheme::Dust& dust = theme->dust[0];
    EXPECT_EQ(dust.at, f->getTip()) << c.path;
    EXPECT_NEAR(dust.angle, c.angle, 1e-3) << c.path;
    EXPECT_FLOAT_EQ(dust.strength, Frog::kBridgeDustScale);
    ASSERT_NE(dust.system, nullptr);
    EXPECT_NE(dust.system->parent, nullptr) << "shown in the scene";
    // A bridge that stays raises no more dust.
    frames(30);
    EXPECT_EQ(theme->dust.size(), 1u);
    theme->release();
  }
  // A theme without impact dust: the bridge forms all the same.
  Frog* plain = frog("path=\"95,0\"");
  auto* none = new LevelTheme();
  none->initWithId(0);
  scene->setTheme(none);
  none->release();
  tap(plain);
  frames(30);
  EXPECT_GE(plain->getTongueBodies().size(), 3u);
}

TEST_F(FrogTest, AFrogFacingLeftIsMirrored) {
  struct Case {
    const char* path;
    bool mirrored;
    float rotation;
  };
  // A leftward frog is flipped and then turned by the remaining angle, so it is not upside down:
  // "-100,-100" points at -135 degrees, and the flip leaves -135 + 180 = 45. Straight up and down
  // count as not mirrored.
  const Case cases[] = {{"100,0", false, 0.0f},    {"-100,0", true, 0.0f},   {"0,-100", false, -90.0f},
                        {"0,100", false, 90.0f},   {"-100,-100", true, 45.0f}, {"100,-100", false, -45.0f}};
  for (const Case& c : cases) {
    Frog* f = frog(std::string("path=\"") + c.path + "\"");
    EXPECT_EQ(f->isMirrored(), c.mirrored) << c.path;
    EXPECT_EQ(f->getView()->scaleX, c.mirrored ? -1.0f : 1.0f) << c.path;
    EXPECT_NEAR(f->getView()->rotation, c.rotation, 1e-3) << c.path;
  }
}

TEST_F(FrogTest, AFrogWithoutAPathIsInert) {
  // No path, an empty one, a single number and text without numbers all have to end in the same
  // inert frog.
  for (const char* extra : {"", "path=\"\"", "path=\"12\"", "path=\"x,y\""}) {
    Frog* f = frog(extra);
    ASSERT_NE(f, nullptr) << extra;
    EXPECT_TRUE(f->isInert()) << extra;
    EXPECT_EQ(f->kind, SingleBodyObject::kPlain) << extra;
    EXPECT_EQ(f->getView(), nullptr) << extra;
    EXPECT_FALSE(f->onTouchDown(200.0f, 600.0f, 0)) << extra;
    frames(3);
    EXPECT_TRUE(f->getTongueBodies().empty()) << extra;
  }
}

TEST_F(FrogTest, TapsShootAndPullTheTongue) {
  Frog* f = frog("path=\"120,0\"");  // 200 pixels: four frames out at 3400 px/s
  EXPECT_FALSE(f->onTouchDown(200.0f + 78.0f, 600.0f, 0)) << "78 pixels away is too far";
  // With the refusal above, this pins the reach of a tap between 77 and 78 pixels from the frog.
  EXPECT_TRUE(f->onTouchDown(200.0f + 77.0f, 600.0f, 0));
  EXPECT_EQ(f->getState(), Frog::kExtending);
  EXPECT_NE(GameState::instance().getCurrentChallenge().getUsedElements() & Frog::kChallengeBit, 0u);
  frames(1);
  ASSERT_EQ(f->getTongueBodies().size(), 1u) << "the travelling tongue is one sensor";
  EXPECT_TRUE(f->getBody()->GetFixtureList()->IsSensor());
  // The tap is still accepted, as the helper expects, but it neither restarts nor reverses the
  // tongue.
  tap(f);  // a tap while extending changes nothing
  EXPECT_EQ(f->getState(), Frog::kExtending);
  // Three frames in all make about 3 × 56.7 = 170 of the 200 pixels, so the planks must not exist
  // yet.
  frames(2);
  EXPECT_EQ(f->getTongueBodies().size(), 1u) << "not yet at its end";
  frames(20);
  EXPECT_EQ(f->getState(), Frog::kExtended);
  // A 200-pixel tongue gets the minimum of three planks, plus the circles at both ends.
  EXPECT_EQ(f->getTongueBodies().size(), 5u);
  tap(f);
  EXPECT_EQ(f->getState(), Frog::kRetracting);
  frames(30);
  EXPECT_EQ(f->getState(), Frog::kClosed);
  EXPECT_TRUE(f->getTongueBodies().empty());
  // The frog's body was the last plank, so it must become null together with the tongue's bodies.
  EXPECT_EQ(f->getBody(), nullptr);
}

TEST_F(FrogTest, TheTravellingTongueSnapsBackFromSolidObjectsOnly) {
  struct Case {
    int32_t kind;
    bool sensor;
    bool snaps;
    bool achievement;
  };
  // Snapping needs a solid object that is not a frog, and only the candy also earns the
  // achievement. The star is let through as a sensor, the frog by its kind although it is solid.
  const Case cases[] = {
      {SingleBodyObject::kCandy, false, true, true},
      {SingleBodyObject::kPlain, false, true, false},
      {SingleBodyObject::kStar, true, false, false},
      {SingleBodyObject::kFrog, false, false, false},
  };
  for (const Case& c : cases) {
    Frog* f = frog("path=\"220,0\"");  // tongue from x 240 to 640
    objectAt(c.kind, 400.0f, 600.0f, c.sensor);
    tap(f);
    int32_t snappedAt = -1;
    // Runs one frame at a time to stop as soon as the tongue turns back, before it can close. The
    // full 400 pixels take about eight frames, so twenty also cover the cases that do not snap.
    for (int i = 0; i < 20 && snappedAt < 0; ++i) {
      frames(1);
      if (f->getState() == Frog::kRetracting) snappedAt = i;
    }
    EXPECT_EQ(snappedAt >= 0, c.snaps) << c.kind;
    if (c.snaps) {
      EXPECT_LT(f->getLength(), f->getMaxLength()) << c.kind;
    } else {
      EXPECT_EQ(f->getState(), Frog::kExtended) << c.kind;
    }
    EXPECT_EQ((acTipTongue.percent() >= 100), c.achievement) << c.kind;
    // Clears the candy's achievement, or the following cases would see it as their own.
    resetAchievementPercents();
  }
}

TEST_F(FrogTest, TheCandyRestsOnTheBridge) {
  Frog* f = frog("path=\"220,0\" tongueOut=\"1\"");
  // Starts over the middle of the bridge, 60 pixels above its line, and falls only once gravity is
  // switched on below.
  TestObject* ball = objectAt(SingleBodyObject::kCandy, 440.0f, 540.0f, false);
  ball->getBody()->SetGravityScale(1.0f);
  frames(120);
  EXPECT_EQ(f->getState(), Frog::kExtended);
  const float restY = ball->getBody()->GetPosition().y * 200.0f;
  EXPECT_LT(restY, 600.0f) << "held above the tongue line";
  // Bounds the rest from above too: with a radius of 20 pixels, a centre higher than 560 would
  // mean the ball is not lying on the planks.
  EXPECT_GT(restY, 560.0f) << "resting on it";
}

TEST_F(FrogTest, TheBandsSoftEdgesAreThinnerOnTheLargestScreens) {
  struct Case {
    float width, height;
    float ratio;
  };
  // Only 1536 x 2048 gets the thin edge; 768 x 1024 has the same proportions and keeps 0.2, so
  // size decides and not shape.
  const Case cases[] = {{640, 960, 0.2f}, {768, 1024, 0.2f}, {1536, 2048, 0.08f}, {320, 480, 0.2f}};
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  for (const Case& c : cases) {
    screen.setScreenSize(static_cast<int32_t>(c.width), static_cast<int32_t>(c.height));
    EXPECT_EQ(Frog::softEdgeRatio(), c.ratio) << c.width << " x " << c.height;
  }
  // The screen manager is a singleton, so the last case's size would otherwise carry over into
  // later tests.
  screen.setScreenSize(640, 960);
}

}  // namespace
