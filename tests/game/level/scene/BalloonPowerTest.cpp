/*
 * Checks where a tap attaches a balloon and where the bomb marker is put. The first tests build
 * small bodies in a physics world, tap at a point in metres and compare the body and attach point
 * that come back; y grows downwards, so a top edge has the smaller y. The last test needs no
 * world: it hands the spot search a design size and a predicate, and the spot found shows the
 * order in which places were tried.
 */
#include "game/level/scene/BalloonPower.h"
#include "game/level/scene/BalloonPowerHints.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/game/level/LevelTestSupport.h"

namespace {

class BalloonPowerTest : public LevelTest {
 protected:
  void TearDown() override {
    // The fixture holds a reference to every object it made, so a test that creates one itself
    // must push it here too. They are released before the base class tears down.
    for (TestObject* object : objects) object->release();
    LevelTest::TearDown();
  }
  // A 0.4 m square of that kind centred at (x, y) metres.
  b2Body* square(int32_t kind, float x, float y, b2BodyType type = b2_dynamicBody) {
    b2BodyDef def;
    def.type = type;
    def.position.Set(x, y);
    b2Body* body = world->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(0.2f, 0.2f);
    body->CreateFixture(&box, 1.0f);
    objects.push_back(TestObject::create(world, kind, body));
    return body;
  }
  std::vector<TestObject*> objects;
};

TEST_F(BalloonPowerTest, TheTapFindsATakerAndAPointOnIt) {
  struct Case {
    const char* what;
    int32_t kind;
    b2BodyType type;
    float tapX, tapY;
    bool found;
    float x, y;  // the attach point, metres
  };
  // The square spans 0.8..1.2 in x and y.
  const Case cases[] = {
      {"inside a candy: 0.038 m below its top above the tap", SingleBodyObject::kCandy, b2_dynamicBody, 1.1f, 1.1f,
       true, 1.1f, 0.838f},
      {"inside a hero", SingleBodyObject::kChompel, b2_dynamicBody, 0.9f, 1.0f, true, 0.9f, 0.838f},
      {"beside a hero: 0.095 m inside its outline towards its centre", SingleBodyObject::kChompel, b2_dynamicBody,
       1.4f, 1.0f, true, 1.105f, 1.0f},
      {"a dynamic polygon takes one", SingleBodyObject::kGeneralPolygon, b2_dynamicBody, 1.0f, 1.0f, true, 1.0f,
       0.838f},
      {"a static polygon never does", SingleBodyObject::kGeneralPolygon, b2_staticBody, 1.0f, 1.0f, false, 0, 0},
      {"a star is no taker", SingleBodyObject::kStar, b2_dynamicBody, 1.0f, 1.0f, false, 0, 0},
      {"a booka is", SingleBodyObject::kBooka, b2_dynamicBody, 1.0f, 1.0f, true, 1.0f, 0.838f},
      {"a fireball is", SingleBodyObject::kFireball, b2_dynamicBody, 1.0f, 1.0f, true, 1.0f, 0.838f},
      {"beyond the search box", SingleBodyObject::kCandy, b2_dynamicBody, 1.6f, 1.0f, false, 0, 0},
  };
  for (const Case& c : cases) {
    b2Body* body = square(c.kind, 1.0f, 1.0f, c.type);
    const BalloonPower::AttachPoint found = BalloonPower::findAttachPoint(world, c.tapX, c.tapY, 50);
    EXPECT_EQ(found.body, c.found ? body : nullptr) << c.what;
    // A miss is checked as well: the point must then be (0, 0), not the tap or a half-computed
    // place.
    EXPECT_NEAR(found.point.x, c.x, 1e-4) << c.what;
    EXPECT_NEAR(found.point.y, c.y, 1e-4) << c.what;
    body->SetTransform(b2Vec2(100, 100), 0);  // out of the way of the next case
  }
}

TEST_F(BalloonPowerTest, ASliverBelowTheTopKeepsTheTapPoint) {
  // A thin plank: 0.038 m below its top lies outside it, so the tap point itself is used.
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set(1, 1);
  b2Body* body = world->CreateBody(&def);
  b2PolygonShape plank;
  // Half extents, so the plank spans 0.99 to 1.01 in y. Its top plus 0.038 is 1.028, past the
  // lower edge, while the tap at 1.005 is still inside.
  plank.SetAsBox(0.5f, 0.01f);
  body->CreateFixture(&plank, 1.0f);
  objects.push_back(TestObject::create(world, SingleBodyObject::kCandy, body));
  const BalloonPower::AttachPoint found = BalloonPower::findAttachPoint(world, 1.2f, 1.005f, 50);
  EXPECT_EQ(found.body, body);
  EXPECT_FLOAT_EQ(found.point.x, 1.2f);
  EXPECT_FLOAT_EQ(found.point.y, 1.005f);
}

TEST_F(BalloonPowerTest, TheNearestTakerWins) {
  // The tap at 1.3 is 0.1 m from this square's edge at 1.2 and 0.2 m from the other's at 1.5. The
  // point lies 0.095 m inside the nearer edge: 1.2 - 0.095 = 1.105.
  b2Body* near = square(SingleBodyObject::kCandy, 1.0f, 1.0f);
  square(SingleBodyObject::kCandy, 1.7f, 1.0f);
  const BalloonPower::AttachPoint found = BalloonPower::findAttachPoint(world, 1.3f, 1.0f, 50);
  EXPECT_EQ(found.body, near);
  EXPECT_NEAR(found.point.x, 1.105f, 1e-4);
}

TEST_F(BalloonPowerTest, AnEmptyWorldOrNoWorldFindsNothing) {
  EXPECT_EQ(BalloonPower::findAttachPoint(world, 1, 1, 50).body, nullptr);
  EXPECT_EQ(BalloonPower::findAttachPoint(nullptr, 1, 1, 50).body, nullptr);
}

// The bomb marker's spot: the centre of the design area, else the first ring point that passes.
TEST(BombSpotTest, CentreFirstThenTheRingsInOrder) {
  const Vector design{640, 960};
  // Rings 64 pixels apart (a fifth of the half width), every 30 degrees from the +x axis.
  struct Case {
    const char* what;
    std::function<bool(Vector)> canPlace;
    bool found;
    Vector spot;
  };
  // The predicates single out one candidate each. With x below 300, the first ring fails at 0, 30,
  // 60 and 90 degrees and passes at 120: x = 320 - 32 = 288, y = 480 + 55.425. With y above 720,
  // the third ring reaches only 480 + 192 = 672, the fourth 736. That ring is the last, so x never
  // exceeds 320 + 256 = 576.
  const Case cases[] = {
      {"the centre passes", [](Vector) { return true; }, true, {320, 480}},
      {"only the far left passes: the first ring at 180 degrees", [](Vector p) { return p.x < 260; }, true,
       {256, 480}},
      {"the first passing angle of a ring wins", [](Vector p) { return p.x < 300; }, true, {288, 535.425f}},
      {"only far below passes: the fourth ring at 90 degrees", [](Vector p) { return p.y > 720; }, true, {320, 736}},
      {"no ring reaches the half width", [](Vector p) { return p.x > 576; }, false, {0, 0}},
      {"nothing passes", [](Vector) { return false; }, false, {0, 0}},
  };
  for (const Case& c : cases) {
    Vector spot{0, 0};
    EXPECT_EQ(BalloonPower::findBombSpot(design, c.canPlace, spot), c.found) << c.what;
    EXPECT_NEAR(spot.x, c.spot.x, 1e-3) << c.what;
    EXPECT_NEAR(spot.y, c.spot.y, 1e-3) << c.what;
  }
}

}  // namespace
