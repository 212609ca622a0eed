// The tutorial sensor in a Box2D world: which nodes make a live sensor, the countdown the candy
// starts and resets by entering and leaving, and the end a power mode puts to it.
#include <gtest/gtest.h>

#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/TutorialSensor.h"
#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "tests/game/level/SceneObjectTestSupport.h"

namespace {

class TutorialSensorTest : public SceneObjectTest {
 protected:
  void SetUp() override {
    SceneObjectTest::SetUp();
    prefs = (new Preferences())->init();
    // The sensors made below give no shape of their own, so their area comes from this design: 40
    // units square, or 0.4 m.
    MasterGameDesign::instance().setDesign(
        U"tutorial_sensor"_qs, attributes({{"shapeType", "rectangle"}, {"width", "40"}, {"height", "40"}, {"body_type", "static"}}));
  }
  void TearDown() override {
    SceneObjectTest::TearDown();
    qvClear(prefs);
  }
  TutorialSensor* sensor(const char* tutorial = "balloons_1candy") {
    TutorialSensor* made =
        TutorialSensor::create()->initWith(scene, attributes({{"x", "100"}, {"y", "100"}, {"delay", "1"}, {"tutorial", tutorial}}));
    scene->addChild(made);
    return made;
  }
  // A candy held still at (x, y) metres, out of gravity's reach.
  b2Body* candyAt(float x, float y) {
    b2Body* body = candyBall(x, y);
    body->SetGravityScale(0);
    object(SingleBodyObject::kCandy, body);
    return body;
  }
  // Moves the body without passing through the space between. SetTransform does not wake a
  // sleeping body, and Box2D starts no contact between bodies that are not awake, hence the second
  // call.
  static void moveTo(b2Body* body, b2Vec2 at) {
    body->SetTransform(at, 0);
    body->SetAwake(true);
  }

  Preferences* prefs = nullptr;
};

TEST_F(TutorialSensorTest, OnlyTheBalloonTutorialNotYetShownIsLive) {
  struct Case {
    const char* tutorial;
    bool shown;
    bool live;
  };
  for (const Case& c : {Case{"balloons_1candy", false, true}, Case{"balloons_1candy", true, false},
                        Case{"bombs", false, false}, Case{"", false, false}}) {
    // Written before the sensor is made, because done is checked straight after creation with no
    // frame in between.
    prefs->setBool(c.shown, TUTORIAL_1CANDY_BALLOONS_SHOWN, false);
    TutorialSensor* s = sensor(c.tutorial);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kind, TutorialSensor::kKind);
    EXPECT_EQ(s->done, !c.live) << c.tutorial << " shown " << c.shown;
    EXPECT_FALSE(s->isActive()) << "nothing counts before the candy comes";
  }
}

TEST_F(TutorialSensorTest, TheCandyInsideRunsTheCountdownAndLeavingResetsIt) {
  TutorialSensor* s = sensor();
  const b2Vec2 inside = s->getBody()->GetPosition();
  ASSERT_TRUE(s->getBody()->GetFixtureList()->IsSensor()) << "nothing bounces off the area";
  // The area reaches 0.2 m from its centre, so 3 m to the side is well outside it.
  b2Body* candy = candyAt(inside.x + 3, inside.y);
  run(2);
  EXPECT_FALSE(s->isActive());

  moveTo(candy, inside);
  run(1);
  ASSERT_TRUE(s->isActive());
  run(30);
  // Thirty steps of about 0.0167 s leave roughly 0.5 of the 1 s delay. The tolerance is a little
  // over one step, so it does not matter whether the frame of entry already counts.
  EXPECT_NEAR(s->countdown, 1 - 30 * GameScene::kStepLength, 0.02f);
  EXPECT_FLOAT_EQ(candy->GetPosition().x, inside.x) << "the candy passes through";

  moveTo(candy, {inside.x + 3, inside.y});
  run(1);
  EXPECT_FALSE(s->isActive());
  EXPECT_EQ(s->countdown, TutorialSensor::kNotCounting);

  moveTo(candy, inside);
  run(1);
  EXPECT_TRUE(s->isActive());
  EXPECT_NEAR(s->countdown, 1, 0.02f) << "re-entering starts from the delay again";

  // This edition does nothing when the time is up: the countdown runs on below zero.
  bool fired = false;
  s->onTimeUp = [&fired] { fired = true; };
  // Ninety frames are about 1.5 s, which takes the countdown from 1 to about -0.5. The sensor
  // still counts as active there, so isActive cannot be a test for time left.
  run(90);
  EXPECT_FALSE(fired);
  EXPECT_LT(s->countdown, 0);
  EXPECT_TRUE(s->isActive());

  s->deactivate();
  EXPECT_FALSE(s->isActive()) << "a power mode ends it for the rest of the level";
  // Leaving and coming back is what restarted the countdown earlier, so the same moves show that
  // deactivate outlasts a reset.
  moveTo(candy, {inside.x + 3, inside.y});
  run(1);
  moveTo(candy, inside);
  run(1);
  EXPECT_FALSE(s->isActive());
}

// Calls the contact callbacks directly with a null contact, so the sensor has to decide from the
// two objects alone. A true result goes with a contact between the candy and this very sensor, and
// that is when the state changes.
TEST_F(TutorialSensorTest, OnlyTheCandyCounts) {
  TutorialSensor* s = sensor();
  SingleBodyObject* hero = object(SingleBodyObject::kChompel, candyBall(0, 0));
  EXPECT_FALSE(s->preSolve(hero, s, nullptr));
  EXPECT_FALSE(s->isActive());
  SingleBodyObject* candy = object(SingleBodyObject::kCandy, candyBall(0, 0));
  EXPECT_FALSE(s->preSolve(candy, hero, nullptr)) << "another object's contact";
  EXPECT_TRUE(s->preSolve(candy, s, nullptr));
  EXPECT_TRUE(s->isActive());
  EXPECT_TRUE(s->contactFinished(candy, s, nullptr));
  EXPECT_FALSE(s->isActive());
}

}  // namespace
