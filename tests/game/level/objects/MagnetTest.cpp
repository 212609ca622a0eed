// Magnets: the switch, the pull on the candy, the candy's damping and levitation, and a candy
// that goes while a magnet pulls it.
#include "game/level/objects/Magnet.h"

#include <cmath>

#include <gtest/gtest.h>

#include "game/level/objects/Candy.h"
#include "game/level/physics/Attributes.h"
#include "tests/game/progress/AchievementTestSupport.h"
#include "qvframework/core/QvDictionary.h"
#include "tests/game/level/ActingTestSupport.h"

namespace {

class MagnetTest : public ActingTest {
 protected:
  Magnet* magnet(std::size_t i = 0) const { return scene->getActingObjects().getMagnets().at(i); }
  Candy* candy() const { return scene->getCandies().at(0); }
  static std::string magnetAt(float x, float y, const std::string& more = "") {
    return "<magnet x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" " + more + "/>";
  }
  void tap(Magnet* which) { ASSERT_TRUE(which->onTouchDown(which->x, which->y, 0)); }
};

TEST_F(MagnetTest, TheSwitchAnswersWithin95PixelsOfThePointBehindTheMagnet) {
  struct Case {
    const char* what;
    float angle;       // the magnet's, degrees
    float dx, dy;      // the touch, from the switch point, pixels
    bool switches;
  };
  // Unturned, the magnet's back is 25 px below its centre; turned 90 degrees, 25 px left of it.
  const Case cases[] = {
      {"94 px below the back", 0, 0, 94, true},
      {"96 px below the back, though on the picture's edge", 0, 0, 96, false},
      {"94 px up from the back (69 px above the centre)", 0, 0, -94, true},
      {"96 px up from the back", 0, 0, -96, false},
      {"turned: 94 px left of its back", 90, -94, 0, true},
      {"turned: 96 px left of its back", 90, -96, 0, false},
  };
  for (const Case& c : cases) {
    load(magnetAt(160, 200, "angle=\"" + std::to_string(c.angle) + "\""));
    Magnet* m = magnet();
    const float back = (c.angle + 90.0f) * 0.017453292f;
    const float switchX = m->x + 25.0f * std::cos(back), switchY = m->y + 25.0f * std::sin(back);
    EXPECT_EQ(m->onTouchDown(switchX + c.dx, switchY + c.dy, 0), c.switches) << c.what;
    EXPECT_EQ(m->isOn(), c.switches) << c.what;
  }
}

TEST_F(MagnetTest, ATapOnTheSceneSwitchesAndTheAnimationFollows) {
  load("<candy id=\"candy\" x=\"160\" y=\"400\"/>" + magnetAt(160, 150));
  Magnet* m = magnet();
  scene->onTouchDown(320, 310, 0);
  scene->onTouchUp(320, 310, 0);
  EXPECT_TRUE(m->isOn());
  EXPECT_EQ(candy()->magnetCount, 1);
  EXPECT_EQ(sounds->count(Candy::kSoundMagnetOn), 1);
  EXPECT_TRUE(m->getAnimation()->isTimelinePlaying(Magnet::kSwitchingOn));
  step(25);  // the switching-on animation (0.3 s) hands over to the looping one
  EXPECT_TRUE(m->getAnimation()->isTimelinePlaying(Magnet::kOn));
  scene->onTouchDown(320, 310, 0);
  scene->onTouchUp(320, 310, 0);
  EXPECT_FALSE(m->isOn());
  EXPECT_EQ(candy()->magnetCount, 0);
  EXPECT_EQ(sounds->count(Candy::kSoundMagnetOff), 1);
  step(25);
  EXPECT_TRUE(m->getAnimation()->isTimelinePlaying(Magnet::kOff));
  EXPECT_EQ(traced("magnet at (320.0, 300.0) on"), 1);
}

TEST_F(MagnetTest, ThePullIsTheSameNearAndFar) {
  // The candy falls freely from y 800 px; a sensor magnet straight above it, 20 or 600 px away.
  struct Case {
    const char* what;
    float magnetY;  // level units
    bool on;
  };
  const Case cases[] = {{"off", 390, false}, {"20 px above", 390, true}, {"600 px above", 100, true}};
  float velocities[3] = {};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    load("<candy id=\"candy\" x=\"160\" y=\"400\"/>" + magnetAt(160, cases[i].magnetY, "isSensor=\"true\""));
    if (cases[i].on) tap(magnet());
    step(4);
    EXPECT_NEAR(candy()->getBody()->GetLinearVelocity().x, 0.0f, 1e-6f) << cases[i].what;
    velocities[i] = candy()->getBody()->GetLinearVelocity().y;
  }
  EXPECT_GT(velocities[0], 0.0f);  // falling
  EXPECT_LT(velocities[1], 0.0f);  // the pull beats the candy's weight
  EXPECT_FLOAT_EQ(velocities[1], velocities[2]);
}

TEST_F(MagnetTest, TheCandysDampingComesBackOnlyWhenEveryMagnetIsOff) {
  QvDictionary* design = QvDictionary::createWithDictionary(MasterGameDesign::instance().getDesign(U"candy"_qs));
  Attributes::setNumber(design, U"linearDamping", 0.4f);
  MasterGameDesign::instance().setDesign(U"candy"_qs, design);
  load("<candy id=\"candy\" x=\"160\" y=\"240\" />" + magnetAt(40, 100) + magnetAt(280, 100));
  struct Case {
    const char* what;
    int magnet;
    int count;
    float damping;
  };
  const Case cases[] = {
      {"first on", 0, 1, 3.0f},
      {"second on", 1, 2, 3.0f},
      {"first off, the second still pulls", 0, 1, 3.0f},
      {"second off: the candy's own damping", 1, 0, 0.4f},
  };
  EXPECT_FLOAT_EQ(candy()->designLinearDamping, 0.4f);
  for (const Case& c : cases) {
    tap(magnet(static_cast<std::size_t>(c.magnet)));
    step(1);
    EXPECT_EQ(candy()->magnetCount, c.count) << c.what;
    EXPECT_FLOAT_EQ(candy()->getBody()->GetLinearDamping(), c.damping) << c.what;
  }
}

TEST_F(MagnetTest, AMagnetThatIsOffStillTurnsItsFaceToTheCandy) {
  load("<candy id=\"candy\" x=\"160\" y=\"240\"/>" + magnetAt(160, 100, "angle=\"20\""));
  struct Case {
    const char* what;
    float dx, dy;    // the candy from the magnet, metres
    float angle;     // the magnet's, radians: its local -y points at the candy
  };
  const float pi = 3.14159265f;
  const Case cases[] = {
      {"below", 0.0f, 1.0f, pi}, {"right", 1.0f, 0.0f, pi / 2}, {"above", 0.0f, -1.0f, 0.0f}, {"left", -1.0f, 0.0f, 3 * pi / 2}};
  b2Body* ball = candy()->getBody();
  ball->SetGravityScale(0.0f);
  for (const Case& c : cases) {
    ball->SetTransform(magnet()->getBody()->GetPosition() + b2Vec2(c.dx, c.dy), 0.0f);
    step(1);
    const float turned = magnet()->getBody()->GetAngle();
    EXPECT_NEAR(std::remainder(turned - c.angle, 2 * pi), 0.0f, 1e-4f) << c.what;
    const b2Vec2 face = magnet()->getBody()->GetWorldVector(b2Vec2(0.0f, -1.0f));
    EXPECT_NEAR(face.x, c.dx, 1e-4f) << c.what;
    EXPECT_NEAR(face.y, c.dy, 1e-4f) << c.what;
  }
  EXPECT_FALSE(magnet()->isOn());
}

TEST_F(MagnetTest, ACandyThatGoesWhileAMagnetPullsItLeavesTheMagnetWorking) {
  load("<candy id=\"candy\" x=\"160\" y=\"400\"/>" + magnetAt(160, 150));
  Magnet* m = magnet();
  tap(m);
  step(5);
  scene->removeObject(candy());
  EXPECT_TRUE(scene->getCandies().empty());
  const float angle = m->getBody()->GetAngle();
  step(5);
  EXPECT_EQ(m->getBody()->GetAngle(), angle);  // nothing to turn to
  tap(m);
  EXPECT_FALSE(m->isOn());
  tap(m);
  step(5);
  EXPECT_TRUE(m->isOn());
}

TEST_F(MagnetTest, LevitationCountsOnlyAfterAMagnetPulledTheCandy) {
  resetAchievementPercents();
  struct Case {
    const char* what;
    bool pulled;
    bool onTheFloor;
    bool unlocked;
  };
  const Case cases[] = {
      {"never pulled: the timer never runs", false, false, false},
      {"pulled, then floating free for 10 s", true, false, true},
      {"pulled, then resting on the floor", true, true, false},
  };
  for (const Case& c : cases) {
    resetAchievementPercents();
    load("<candy id=\"candy\" x=\"160\" y=\"300\"/>" + magnetAt(20, 20) +
         (c.onTheFloor ? "<rectangle x=\"160\" y=\"330\" width=\"300\" height=\"20\" body_type=\"static\"/>" : ""));
    EXPECT_EQ(candy()->levitationTimer, -1.0f) << c.what;
    if (c.pulled) {
      tap(magnet());
      tap(magnet());
    }
    EXPECT_EQ(candy()->levitationTimer, c.pulled ? 0.0f : -1.0f) << c.what;
    if (!c.onTheFloor) candy()->getBody()->SetGravityScale(0.0f);
    step(610);
    EXPECT_EQ((acLevitation.percent() >= 100), c.unlocked) << c.what;
  }
  resetAchievementPercents();
}

}  // namespace
