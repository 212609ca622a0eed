#include "game/level/objects/MovableBodyObject.h"

#include <cmath>

#include <gtest/gtest.h>

#include "game/level/scene/GameScene.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/SmoothPath.h"
#include "tests/game/level/LevelTestSupport.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class MovableBodyObjectTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    scene = new GameScene();
    scene->init();
    // The movers live in the fixture's world, which the fixture deletes.
    delete scene->world;
    scene->world = world;
    scene->groundBody = nullptr;
  }
  void TearDown() override {
    for (MovableBodyObject* mover : movers) mover->release();
    scene->world = nullptr;
    qvClear(scene);
    LevelTest::TearDown();
  }
  // A mover with a kinematic body at the start of its path (x, y in level units).
  MovableBodyObject* make(QvDictionary* d, float x = 0, float y = 0) {
    d->addEntriesFromDictionary(attributes({{"x", std::to_string(x).c_str()}, {"y", std::to_string(y).c_str()}}));
    auto* mover = new MovableBodyObject();
    movers.push_back(mover);
    EXPECT_EQ(mover->initWithAttributes(scene, d, 0, 0), mover);
    b2BodyDef def;
    def.type = b2_kinematicBody;
    def.position.Set(x * 2 / 200, y * 2 / 200);
    mover->setBody(world->CreateBody(&def));
    return mover;
  }
  void frame(MovableBodyObject* mover) {
    mover->update(kDt);
    mover->updateMovement(kDt);
    world->Step(kDt, 8, 3);
  }
  static int dotCount(const MovableBodyObject* mover) { return mover->dots ? mover->dots->count() : 0; }

  GameScene* scene = nullptr;
  std::vector<MovableBodyObject*> movers;
};

}  // namespace

TEST(PathDots, LayoutAlongOpenAndClosedPaths) {
  const auto open = MovableBodyObject::layoutDots(100.0f, false);
  ASSERT_EQ(open.size(), 4u);  // 100 / 26 = 3.85: three dots and the end dot
  const float expectedT[] = {0.0f, 1.0f / 3, 2.0f / 3, 1.0f};
  const float expectedR[] = {0.6f, 0.6666f, 0.6666f, 0.6f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(open[i].t, expectedT[i]) << i;
    EXPECT_FLOAT_EQ(open[i].r, expectedR[i]) << i;
  }
  const auto closed = MovableBodyObject::layoutDots(100.0f, true);
  ASSERT_EQ(closed.size(), 3u);
  for (const auto& dot : closed) EXPECT_EQ(dot.r, 1.0f);
  // Dots shrink only within six of either end.
  const auto longPath = MovableBodyObject::layoutDots(26.0f * 20, false);
  ASSERT_EQ(longPath.size(), 21u);
  EXPECT_FLOAT_EQ(longPath[5].r, 0.6f + 0.0666f * 5);
  EXPECT_EQ(longPath[6].r, 1.0f);
  EXPECT_EQ(longPath[14].r, 1.0f);
  EXPECT_FLOAT_EQ(longPath[15].r, 0.6f + 0.0666f * 5);
  // A path no screen could show keeps its dots bounded, spread over the whole path.
  for (float length : {1e9f, 1e30f}) {
    const auto huge = MovableBodyObject::layoutDots(length, false);
    EXPECT_EQ(huge.size(), 5001u) << length;
    EXPECT_FLOAT_EQ(huge[2500].t, 0.5f) << length;
  }
}

TEST(PathDots, BrakeDistanceIsOneSecondOfBraking) {
  // Σ (1 - k/60)² / 60 over k = 0..59 = Σ j² / 60³ over j = 1..60 = 73810 / 216000.
  EXPECT_NEAR(MovableBodyObject::brakeDistanceFor(1000.0f, 0.2f), 1000.0f * 0.2f * 73810.0f / 216000.0f, 0.01f);
  EXPECT_EQ(MovableBodyObject::brakeDistanceFor(1000.0f, 0.0f), 0.0f);
}

TEST_F(MovableBodyObjectTest, LevelKeys) {
  struct Case {
    const char* name;
    const char* path;
    const char* cyclePath;
    const char* startOnContact;
    const char* showPath;
    int32_t mode, pendingMode;
    bool showsPath;
  };
  const Case cases[] = {
      {"open", "0,0,50,0", "0", "0", "1", MovableBodyObject::kShuttle, 0, true},
      {"closed", "0,0,50,0,50,50,0,50", "1", nullptr, "2", MovableBodyObject::kCycle, 0, true},
      {"waits for its trigger", "0,0,50,0", nullptr, "1", "true", 0, MovableBodyObject::kShuttle, false},
      {"\"true\" is no number", "0,0,50,0", "true", "true", nullptr, MovableBodyObject::kShuttle, 0, false},
      {"empty path", "", "1", "1", "1", 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvDictionary* d = attributes({{"path", c.path}, {"speed", "1"}, {"smoothFactor", "3"}, {"normalizeShape", "true"}});
    if (c.cyclePath) d->addEntriesFromDictionary(attributes({{"cyclePath", c.cyclePath}}));
    if (c.startOnContact) d->addEntriesFromDictionary(attributes({{"startOnContact", c.startOnContact}}));
    if (c.showPath) d->addEntriesFromDictionary(attributes({{"showPath", c.showPath}}));
    MovableBodyObject* mover = make(d);
    EXPECT_EQ(mover->mode, c.mode);
    EXPECT_EQ(mover->pendingMode, c.pendingMode);
    EXPECT_EQ(mover->showPath, c.showsPath);
    // The level's smoothing and centring never apply to a movement path.
    EXPECT_EQ(static_cast<QvString*>(d->objectForKey(U"smoothFactor"_qs))->toStdString(), "10");
    EXPECT_EQ(static_cast<QvString*>(d->objectForKey(U"normalizeShape"_qs))->toStdString(), "false");
    if (c.mode == 0 && c.pendingMode == 0) {
      EXPECT_EQ(dotCount(mover), 0);
      EXPECT_EQ(mover->path, nullptr);
      mover->drawPath();
    } else {
      const float length = mover->pathLength();
      EXPECT_FLOAT_EQ(mover->speed, 100.0f / length);
      const bool closed = c.mode == MovableBodyObject::kCycle;
      EXPECT_EQ(dotCount(mover), static_cast<int>(length / 26) + (closed ? 0 : 1));
    }
  }
}

TEST_F(MovableBodyObjectTest, OpenPathEasesInCruisesBrakesAndTurns) {
  // 1000 pixels at 200 pixels a second.
  MovableBodyObject* mover = make(attributes({{"path", "0,0,500,0"}, {"speed", "2"}}), 100, 100);
  ASSERT_EQ(mover->mode, MovableBodyObject::kShuttle);
  ASSERT_NEAR(mover->pathLength(), 1000.0f, 1e-3f);
  b2Body* body = mover->getBody();

  frame(mover);
  EXPECT_NEAR(body->GetLinearVelocity().x, 0.0f, 1e-4f);  // starts at rest at the first point
  int frames = 1;
  while (mover->easePhase == MovableBodyObject::kAccelerating && frames < 200) frame(mover), ++frames;
  EXPECT_NEAR(frames, 61, 1);  // a second of easing in
  EXPECT_NEAR(body->GetLinearVelocity().x, 1.0f, 0.05f);  // 200 px/s

  while (mover->easePhase == MovableBodyObject::kCruising && frames < 2000) frame(mover), ++frames;
  ASSERT_EQ(mover->easePhase, MovableBodyObject::kBraking);
  EXPECT_NEAR(1000.0f * (1.0f - mover->t), mover->brakeDistance, 5.0f);

  while (mover->direction == 1 && frames < 2000) frame(mover), ++frames;
  EXPECT_EQ(mover->direction, -1);
  EXPECT_EQ(mover->easePhase, MovableBodyObject::kAccelerating);
  // It turns at the last point, nearly at rest.
  EXPECT_NEAR(body->GetPosition().x * 200.0f, 200.0f + 1000.0f, 15.0f);
  EXPECT_NEAR(body->GetPosition().y * 200.0f, 200.0f, 1.0f);
  frame(mover);
  EXPECT_LT(body->GetLinearVelocity().x, 0.0f);
}

TEST_F(MovableBodyObjectTest, ClosedPathGoesRoundAtConstantSpeed) {
  MovableBodyObject* mover =
      make(attributes({{"path", "0,0,50,0,50,50,0,50"}, {"cyclePath", "1"}, {"speed", "1"}}), 0, 0);
  ASSERT_EQ(mover->mode, MovableBodyObject::kCycle);
  const float length = mover->pathLength();
  b2Body* body = mover->getBody();
  frame(mover);
  // speed x length along the spline's tangent: 100 px/s where the tangent has unit length.
  EXPECT_NEAR(mover->t, 100.0f / length * kDt, 1e-6f);
  const Vector expected = mover->path->getSpline().getTangent(mover->t) * (100.0f / 200.0f);
  EXPECT_NEAR(body->GetLinearVelocity().x, expected.x, 1e-5f);
  EXPECT_NEAR(body->GetLinearVelocity().y, expected.y, 1e-5f);
  const int lap = static_cast<int>(std::lround(length / 100.0f / kDt));
  float farthest = 0;
  for (int i = 1; i < lap; ++i) {
    frame(mover);
    farthest = std::max(farthest, body->GetPosition().Length() * 200.0f);
    ASSERT_GE(mover->t, 0.0f);
    ASSERT_LE(mover->t, 1.0f);
  }
  // Round once and back where it began.
  EXPECT_GT(farthest, 100.0f);
  EXPECT_NEAR(body->GetPosition().x * 200.0f, 0.0f, 8.0f);
  EXPECT_NEAR(body->GetPosition().y * 200.0f, 0.0f, 8.0f);
}

TEST_F(MovableBodyObjectTest, WaitsForItsTrigger) {
  MovableBodyObject* mover = make(attributes({{"path", "0,0,100,0"}, {"speed", "1"}, {"startOnContact", "1"}}));
  for (int i = 0; i < 10; ++i) frame(mover);
  EXPECT_EQ(mover->getBody()->GetLinearVelocity(), b2Vec2(0, 0));
  mover->startPendingMovement();
  for (int i = 0; i < 30; ++i) frame(mover);
  EXPECT_GT(mover->getBody()->GetLinearVelocity().x, 0.0f);
}
