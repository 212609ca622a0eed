/*
 * Drives a booka through small loaded levels and checks its life from idling, through the fright,
 * to its removal from the scene. A fright comes either from contact with a hero while frames run
 * or from a direct scare(); the tests then read the leap's velocity, the state, the ropes and the
 * scene's contents. The fixture keeps one hero at a time and lets go of it before a level is
 * loaded or torn down. Random draws come from one shared source, so tests that depend on them seed
 * it themselves.
 */
#include "game/level/objects/Booka.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/level/objects/Chompel.h"
#include "game/level/model/GameState.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/ObjectState.h"
#include "game/level/model/Challenge.h"
#include "game/level/objects/Rope.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/Timeline.h"
#include "tests/game/level/CreatureTestSupport.h"
#include "tests/game/level/LevelTestSupport.h"

namespace {

// Positions are in level units of two pixels: (160, 200) is pixel (320, 400), which is why a hero
// at (320, 480) is 80 pixels lower.
const std::string kBooka =
    "<booka id=\"b\" x=\"160\" y=\"200\" radius=\"14\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>";

class BookaTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    // The level nodes here give a radius but no shape, so the circle has to come from the design,
    // set before a booka is loaded.
    MasterGameDesign::instance().setDesign(U"booka"_qs, attributes({{"shapeType", "circle"}}));
    // The hero looks up its hat among the player's purchases.
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    // As the root controller's activation does before any level: making a device secret draws
    // from the random source that a seeded flight uses.
    PurchaseHelper::forgetDeviceSecret();
    PurchaseHelper::init();
  }
  void TearDown() override {
    // The hero was initialised with this scene, so it goes before the base class tears down.
    releaseHero();
    CreatureTest::TearDown();
    // The shared pointer is cleared before the object is released, so it never points at freed
    // preferences.
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
  }
  void releaseHero() { qvClear(hero); }
  // A rope of 100 pixels from a hook at (hookX, 1) metres to the booka, as the level ties it.
  Rope* ropeTo(Booka* b, float hookX) {
    MasterGameDesign& designs = MasterGameDesign::instance();
    designs.setDesign(U"rope_design"_qs, attributes({{"bone_length", "25"}, {"stretch_hertz", "3"}}));
    QvDictionary* point = attributes({{"shapeType", "circle"}, {"radius", "2"}, {"body_type", "dynamic"},
                                      {"density", "1"}, {"gravityScale", "1"}});
    designs.setDesign(U"ropeMaterialPoint"_qs, point);
    designs.setDesign(U"ropeMaterialPoint_menu"_qs, point);
    // A default body definition is static, so the hook stays put under the rope's pull.
    b2BodyDef def;
    def.position.Set(hookX, 1.0f);
    b2Body* hook = scene->getWorld()->CreateBody(&def);
    std::string problem;
    Rope* rope = Rope::create()->initWithScene(scene, hook, b->getBody(), 100.0f, {}, {}, &problem);
    EXPECT_NE(rope, nullptr) << problem;
    if (!rope) return nullptr;
    scene->addChild(rope);
    scene->getRopes().push_back(rope);
    b->onRopeAttached(rope);
    return rope;
  }
  // Each call loads a fresh level, so a booka returned earlier must not be used afterwards.
  Booka* booka(const std::string& nodes = kBooka) {
    releaseHero();
    load(nodes);
    return first<Booka>();
  }
  // A hero that stays where it is put: a static ball of 40 pixels, at (x, y) pixels. The hero
  // claims the meeting and frightens the booka.
  void heroAt(float xPixels, float yPixels) {
    MasterGameDesign::instance().setDesign(U"chompel"_qs, attributes({{"shapeType", "circle"}, {"radius", "20"}}));
    // Halved because nodes use level units: pixel 480 becomes y 240.
    const std::string x = std::to_string(xPixels / 2.0f), y = std::to_string(yPixels / 2.0f);
    hero = Chompel::create()->init(scene, attributes({{"x", x.c_str()}, {"y", y.c_str()}, {"body_type", "static"}}));
    ASSERT_NE(hero, nullptr);
    hero->retain();
  }
  // The leap's direction in degrees, from the velocity just after the fright.
  static float leapDegrees(const Booka* b) {
    // The y axis points down, so an upward leap has a negative angle: (0, -1) gives -90 degrees.
    const b2Vec2 v = b->getBody()->GetLinearVelocity();
    return std::atan2(v.y, v.x) * 57.2957795f;
  }

  Chompel* hero = nullptr;
  Preferences* prefs = nullptr;
};

TEST_F(BookaTest, TouchingTheHeroFrightensIt) {
  // A floor under the hero: only a ghost falls through it.
  Booka* b = booka(kBooka + "<rectangle x=\"160\" y=\"290\" width=\"300\" height=\"10\" body_type=\"static\"/>");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->kind, SingleBodyObject::kBooka);
  EXPECT_GE(b->getIdleTimer(), 4.0f);
  EXPECT_LT(b->getIdleTimer(), 11.0f);
  heroAt(320.0f, 480.0f);  // 80 pixels below it
  // Stays -1 until the first frame that finds the booka frightened, so a fall that misses the hero
  // fails the assertion below.
  int32_t frightFrame = -1;
  for (int i = 0; i < 60 && frightFrame < 0; ++i) {
    frames(1);
    if (b->isFrightened()) frightFrame = i;
  }
  ASSERT_GE(frightFrame, 0) << "it fell onto the hero";
  EXPECT_EQ(b->getState(), Booka::kFrightened);
  EXPECT_EQ(b->kind, SingleBodyObject::kPlain) << "no longer a booka for throwers and helicopters";
  EXPECT_TRUE(b->getBody()->GetFixtureList()->IsSensor());
  EXPECT_NE(GameState::instance().getCurrentChallenge().getUsedElements() & Booka::kChallengeBit, 0u);
  EXPECT_TRUE(traced("booka frightened"));
  // As a ghost it falls through the hero and the floor, and out of the level.
  frames(300);
  EXPECT_TRUE(traced("booka leaves"));
  EXPECT_EQ(first<Booka>(), nullptr) << "removed from the scene";
}

TEST_F(BookaTest, TheLeapIsUpwardWithinTwentyDegreesOfVertical) {
  std::vector<float> angles;
  for (uint32_t seed = 0; seed < 40; ++seed) {
    Booka* b = booka();
    // Seeded after the load, so the leap does not depend on numbers drawn while the level was
    // built.
    QvF::Random::seed(seed);
    b->scare();
    const float degrees = leapDegrees(b);
    // Straight up is -90, so twenty degrees either way gives -110 to -70; the small margin absorbs
    // float rounding.
    EXPECT_GE(degrees, -110.0f - 1e-3f) << seed;
    EXPECT_LE(degrees, -70.0f + 1e-3f) << seed;
    const b2Vec2 v = b->getBody()->GetLinearVelocity();
    // From rest, speed is impulse over mass: a mass of 0.05 would leap at 2.2.
    EXPECT_NEAR(v.Length(), 0.11f / b->getBody()->GetMass(), 1e-4) << "the impulse from rest";
    EXPECT_NEAR(std::round(degrees), degrees, 1e-3) << "whole degrees";
    angles.push_back(degrees);
  }
  // A leap at one fixed angle would pass every check above; this one demands that the seed changes
  // it.
  EXPECT_NE(*std::min_element(angles.begin(), angles.end()), *std::max_element(angles.begin(), angles.end()));
}

TEST_F(BookaTest, TheSameSeedGivesTheSameFlight) {
  auto flight = [this](uint32_t seed) {
    // Seeded before the load here, so draws made while building the level repeat too.
    QvF::Random::seed(seed);
    Booka* b = booka();
    heroAt(320.0f, 480.0f);
    std::vector<b2Vec2> path;
    for (int i = 0; i < 90; ++i) {
      frames(1);
      // Once the booka has left the scene its pointer is no longer read, so the path's length also
      // records when it left.
      if (first<Booka>()) path.push_back(b->getBody()->GetPosition());
    }
    return path;
  };
  const std::vector<b2Vec2> one = flight(7), two = flight(7);
  ASSERT_EQ(one.size(), two.size());
  for (std::size_t i = 0; i < one.size(); ++i) {
    // Exact equality on purpose: a repeated flight must match to the last bit, not merely come
    // close.
    EXPECT_EQ(one[i].x, two[i].x) << i;
    EXPECT_EQ(one[i].y, two[i].y) << i;
  }
}

TEST_F(BookaTest, ItLeavesWhenTheFrightEndsOrWhenOffScreen) {
  struct Case {
    const char* what;
    bool frightEnds;
    float y;  // level units
  };
  for (const Case& c : {Case{"fright ends", true, 200.0f}, Case{"off screen", false, 700.0f}}) {
    // A static body keeps its place, so the first case cannot drift off screen and the second is
    // out from the start.
    Booka* b = booka("<booka x=\"160\" y=\"" + std::to_string(c.y) + "\" radius=\"14\" body_type=\"static\"/>");
    ASSERT_NE(b, nullptr) << c.what;
    if (c.frightEnds) {
      b->scare();
      // The end of the fright is reported by hand with a throwaway timeline, which spares playing
      // the animation.
      b->timelineFinished(Timeline::createWithMaxKeyFrames(1));
      EXPECT_EQ(b->getState(), Booka::kLeaving);
    }
    frames(1);
    // The state turns to removed one frame before the scene is checked for its absence; the booka
    // is not read after that second frame.
    EXPECT_EQ(b->getState(), Booka::kRemoved) << c.what;
    frames(1);
    EXPECT_EQ(first<Booka>(), nullptr) << c.what;
  }
}

TEST_F(BookaTest, SnapshotsStopApplyingOnceFrightened) {
  Booka* b = booka();
  ObjectState state;
  state.mutable_state()->set_x(0.5f);
  state.mutable_state()->set_y(0.5f);
  state.mutable_state()->set_angle(0.0f);
  b->applyState(state);
  EXPECT_FLOAT_EQ(b->getBody()->GetPosition().x, 0.5f);
  b->scare();
  state.mutable_state()->set_x(1.5f);
  b->applyState(state);
  // No frame runs after scare(), so the leap has not moved the body yet and only the second
  // snapshot could have changed x.
  EXPECT_FLOAT_EQ(b->getBody()->GetPosition().x, 0.5f);
}

TEST_F(BookaTest, TheRopeFaceShowsWhileARopeHolds) {
  Booka* b = booka();
  EXPECT_FALSE(b->getRopeOverlay()->visible);
  // The hooks sit at 1.0 and 2.2 m, 0.6 m to either side of the booka at 1.6 m.
  Rope* ropes[2] = {ropeTo(b, 1.0f), ropeTo(b, 2.2f)};
  EXPECT_TRUE(b->getRopeOverlay()->visible);
  EXPECT_FALSE(b->onRopeCut(ropes[0]));
  EXPECT_EQ(b->getRopes().size(), 1u);
  // Timeline 0 is the fade, and it must wait for the last rope: with two ropes, the first cut
  // leaves one and starts nothing.
  EXPECT_FALSE(b->getRopeOverlay()->isTimelinePlaying(0)) << "one rope still holds it";
  EXPECT_FALSE(b->onRopeCut(ropes[1]));
  EXPECT_TRUE(b->getRopeOverlay()->isTimelinePlaying(0)) << "the face fades";
  EXPECT_FLOAT_EQ(b->getRopeOverlay()->getTimeline(0)->calculateLength(), 0.5f);
}

TEST_F(BookaTest, TheFrightLetsGoOfEveryRope) {
  Booka* b = booka();
  Rope* ropes[2] = {ropeTo(b, 1.0f), ropeTo(b, 2.2f)};
  for (Rope* rope : ropes) ASSERT_EQ(rope->getBody2(), b->getBody());
  b->scare();
  // One frame passes before the check, so it holds whether the ropes are freed at once or during
  // the next update.
  frames(1);
  for (Rope* rope : ropes) EXPECT_NE(rope->getBody2(), b->getBody()) << "the rope hangs from its hook alone";
}

}  // namespace
