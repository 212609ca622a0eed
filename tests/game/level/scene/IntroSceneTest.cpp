// The intro's balloon scene on the bundle's game design: the swipe that cuts the hero loose and
// ends the intro once, the fixed step whatever the frame time, and touches it cannot keep.
#include "game/level/scene/IntroScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/Rope.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/level/scene/IntroObjects.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/RoadTrace.h"
#include "tests/support/TestSupport.h"

namespace {

class IntroSceneTest : public EngineTest, public IntroSceneDelegate {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(MasterGameDesign::instance().loadFromFolder(KREL2_BUNDLE_DIR "/maps"));
    watcher = RoadTrace::watch([this](const std::string& line) { traces.push_back(line); });
    scene = IntroScene::create();
    scene->retain();
    scene->introDelegate = this;
  }
  void TearDown() override {
    scene->release();
    QvAutoreleasePool::drainAndRelease();
    RoadTrace::unwatch(watcher);
    MasterGameDesign::instance().clear();
    EngineTest::TearDown();
  }
  void onIntroFinished() override { ++finishes; }

  void frames(int count, float dt = 1.0f / 60) {
    for (int i = 0; i < count; ++i) scene->update(dt);
  }
  // The middle of the rope's middle link, in scene pixels.
  Vector ropeMiddle() const {
    Rope* rope = scene->getRope();
    const int32_t middle = rope->getBodyCount() / 2;
    const Vector a = rope->getAnchor(middle - 1), b = rope->getAnchor(middle);
    return Vector{(a.x + b.x) / 2, (a.y + b.y) / 2};
  }
  // A finger sweeping sideways at height y in moves of 30 pixels.
  void swipe(float fromX, float toX, float y, int32_t finger = 0) {
    scene->onTouchDown(fromX, y, finger);
    for (float x = fromX + 30; x <= toX; x += 30) {
      scene->onTouchMove(x, y, finger);
      frames(1);
    }
    scene->onTouchUp(toX, y, finger);
  }
  int count(const std::string& line) const {
    int n = 0;
    for (const std::string& traced : traces) n += traced == line;
    return n;
  }

  IntroScene* scene = nullptr;
  int finishes = 0;
  int32_t watcher = -1;
  std::vector<std::string> traces;
};

TEST_F(IntroSceneTest, ASwipeAcrossTheRopeLetsTheHeroFallAndEndsTheIntroOnce) {
  frames(60);
  ASSERT_EQ(scene->getRope()->getPieceCount(), 1);
  const Vector middle = ropeMiddle();
  swipe(middle.x - 150, middle.x + 150, middle.y);
  EXPECT_EQ(scene->getRope()->getPieceCount(), 2);
  EXPECT_EQ(count("intro rope cut"), 1);
  // The hero falls two screens (about 0.9 s at 10 m/s²); it goes on falling afterwards.
  frames(600);
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(count("intro finished"), 1);
  EXPECT_TRUE(scene->getHero()->leavesShown);
  EXPECT_GT(scene->getHero()->y, 2 * 960);
  // A second swipe over the cut rope changes nothing.
  swipe(middle.x - 150, middle.x + 150, middle.y);
  EXPECT_EQ(count("intro rope cut"), 1);
  EXPECT_EQ(finishes, 1);
}

TEST_F(IntroSceneTest, WithoutASwipeTheHeroHangsAndTheIntroNeverEnds) {
  frames(60 * 60);
  EXPECT_EQ(finishes, 0);
  EXPECT_FALSE(scene->getHero()->leavesShown);
  EXPECT_EQ(scene->getRope()->getPieceCount(), 1);
  // Taps and swipes that miss the rope do not end it either.
  swipe(20, 200, 100);
  scene->onTouchDown(320, 480, 0);
  scene->onTouchUp(320, 480, 0);
  frames(600);
  EXPECT_EQ(finishes, 0);
  EXPECT_EQ(count("intro rope cut"), 0);
}

// The hero swings under the basket on the rope's length, well above the bottom of the screen
// where the art puts the meadow: design units are the bodies' metres times 200.
TEST_F(IntroSceneTest, TheHeroHangsUnderTheBasketOnTheScreen) {
  const b2Vec2 basket = scene->getAerostat()->getBasketBody()->GetPosition();
  const float basketX = basket.x * PhysicsUnits::kPixelsPerMeter, basketY = basket.y * PhysicsUnits::kPixelsPerMeter;
  EXPECT_FLOAT_EQ(basketX, Aerostat::kBasketX);
  EXPECT_FLOAT_EQ(basketY, Aerostat::kBasketY);
  const IntroChompel* hero = scene->getHero();
  EXPECT_FLOAT_EQ(hero->x, basketX + 90);
  EXPECT_FLOAT_EQ(hero->y, basketY + 200);
  // Over ten seconds of swinging: held by the rope (which gives a little when it is pulled
  // taut), never off the screen, and swinging about the basket.
  float sumX = 0, lowest = 0, highest = 960, reach = 0;
  const int count = 600;
  for (int i = 0; i < count; ++i) {
    frames(1);
    sumX += hero->x;
    lowest = std::max(lowest, hero->y);
    highest = std::min(highest, hero->y);
    const b2Vec2 tie = hero->getRopeBody()->GetPosition();
    reach = std::max(reach, std::hypot(tie.x * 200 - basketX, tie.y * 200 - basketY));
  }
  EXPECT_LT(reach, 200 * 1.25f);
  EXPECT_NEAR(sumX / count, basketX, 30);
  EXPECT_GT(highest, basketY + 60);
  EXPECT_LT(lowest, 900);
}

// Whatever the frame time, a frame is one world step: a free body falls by the same amount per
// frame, and the balloon's sway follows the frame time.
TEST_F(IntroSceneTest, EveryFrameIsOneWorldStepWhateverItsTime) {
  for (float dt : {1.0f / 120, 1.0f / 20}) {
    SCOPED_TRACE(dt);
    b2BodyDef definition;
    definition.type = b2_dynamicBody;
    b2Body* probe = scene->getWorld()->CreateBody(&definition);
    b2MassData mass{1, b2Vec2(0, 0), 1};
    probe->SetMassData(&mass);
    const float swayedFor = scene->getAerostat()->elapsed;
    frames(30, dt);
    EXPECT_NEAR(probe->GetLinearVelocity().y, 30 * PhysicsUnits::kGravityY * IntroScene::kStepLength, 1e-4);
    EXPECT_NEAR(scene->getAerostat()->elapsed - swayedFor, 30 * dt, 1e-4);
    scene->getWorld()->DestroyBody(probe);
  }
}

// Only ten fingers have a place to keep their last position: others are ignored, and never cut.
TEST_F(IntroSceneTest, TouchesBeyondTheTenthFingerAreIgnored) {
  frames(60);
  const Vector middle = ropeMiddle();
  for (int32_t finger : {-1, 10, 11, 1000}) {
    SCOPED_TRACE(finger);
    EXPECT_FALSE(scene->onTouchDown(middle.x - 150, middle.y, finger));
    EXPECT_FALSE(scene->onTouchMove(middle.x + 150, middle.y, finger));
    EXPECT_FALSE(scene->onTouchUp(middle.x + 150, middle.y, finger));
  }
  frames(1);
  EXPECT_EQ(scene->getRope()->getPieceCount(), 1);
  // The last finger that has a place cuts.
  swipe(middle.x - 150, middle.x + 150, ropeMiddle().y, 9);
  EXPECT_EQ(scene->getRope()->getPieceCount(), 2);
}

// Two fingers keep their own last positions: one finger's move never joins the other's.
TEST_F(IntroSceneTest, EachFingerTracesFromItsOwnLastPosition) {
  frames(60);
  const Vector middle = ropeMiddle();
  // Finger 0 rests left of the rope, finger 1 goes down and moves on the right of it.
  scene->onTouchDown(middle.x - 150, middle.y, 0);
  scene->onTouchDown(middle.x + 60, middle.y, 1);
  scene->onTouchMove(middle.x + 150, middle.y, 1);
  frames(1);
  EXPECT_EQ(scene->getRope()->getPieceCount(), 1);
  // Finger 0 crosses it.
  scene->onTouchMove(middle.x + 20, ropeMiddle().y, 0);
  EXPECT_EQ(scene->getRope()->getPieceCount(), 2);
}

}  // namespace
