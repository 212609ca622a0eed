/*
 * Checks how a game object stays tied to its Box2D body: position and angle copied to the element,
 * the free and off-screen tests, replay snapshots written and applied, and water parameters
 * derived from a design. Each test builds bodies in the fixture's world, wraps them with make()
 * and asks the object about them, stepping the world only where contacts or motion matter. Lengths
 * are metres in the world and pixels on the element, at 200 pixels per metre, with y growing
 * downward. The screen manager and the game design are shared singletons, so the fixture restores
 * the first and clears the second after each test.
 */
#include "game/level/objects/SingleBodyObject.h"

#include <gtest/gtest.h>

#include "game/level/objects/LwRecorder.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/physics/Box2DCompat.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/game/level/LevelTestSupport.h"

namespace {

// Fixes the screen at 640 x 960 pixels with no offset, so that the pixel limits in the cases hold
// whatever the real screen is.
class SingleBodyObjectTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    ScreenSizeMgr& screen = ScreenSizeMgr::instance();
    savedOffset = screen.offset;
    savedSize = screen.extendedSize;
    screen.offset = {0, 0};
    screen.extendedSize = {640, 960};
  }
  void TearDown() override {
    // The objects are released before the base class tears down, and the design is cleared so that
    // a water design set by one test does not reach the next.
    for (TestObject* object : objects) object->release();
    ScreenSizeMgr::instance().offset = savedOffset;
    ScreenSizeMgr::instance().extendedSize = savedSize;
    MasterGameDesign::instance().clear();
    LevelTest::TearDown();
  }
  // The fixture keeps the reference and releases it in TearDown, so tests must not release what
  // they get here. The body may be null.
  TestObject* make(int32_t kind, b2Body* body) {
    objects.push_back(TestObject::create(world, kind, body));
    return objects.back();
  }
  // Half a second of simulation. Box2D creates and updates contacts only while stepping, so a test
  // that depends on touching has to call this first.
  void settle() {
    for (int i = 0; i < 30; ++i) world->Step(1.0f / 60.0f, 8, 3);
  }

  std::vector<TestObject*> objects;
  Vector savedOffset, savedSize;
};

}  // namespace

TEST_F(SingleBodyObjectTest, BodyPointsBackAndElementFollows) {
  b2Body* body = dynamicCircle(1.0f, 0.5f, 0.1f);
  // The body is turned before make() because the element's place and angle are checked before any
  // update(): 1 m gives 200 pixels and pi/2 gives 90 degrees.
  body->SetTransform(body->GetPosition(), b2_pi / 2);
  TestObject* object = make(4, body);
  EXPECT_EQ(Box2DCompat::getUserData(body), object);
  EXPECT_FLOAT_EQ(object->x, 200.0f);
  EXPECT_FLOAT_EQ(object->y, 100.0f);
  EXPECT_FLOAT_EQ(object->rotation, 90.0f);
  world->Step(1.0f / 60.0f, 8, 3);
  // Stepping moves only the body; update() then brings the element to it.
  object->update(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(object->y, body->GetPosition().y * 200.0f);
}

TEST_F(SingleBodyObjectTest, FreeUnlessJoinedOrTouchingSomethingElse) {
  struct Case {
    const char* name;
    int32_t otherKind;  // -1: the other body has no owner
    bool free;
  };
  const Case cases[] = {{"candy", 4, true},           {"rope point", 2, true},  {"booka", 11, true},
                        {"plain object", 0, true},    {"polygon", 3, false},   {"star sensor", 7, false},
                        {"ground without owner", -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b2Body* candyBody = dynamicCircle(0.0f, 0.0f, 0.1f);
    TestObject* candy = make(4, candyBody);
    // The box lies just under the candy, so settling brings the two into contact.
    b2Body* other = staticBox(0.0f, 0.2f, 0.5f, 0.1f);
    if (c.otherKind >= 0) make(c.otherKind, other);
    settle();
    EXPECT_EQ(candy->isFree(), c.free);
    // Clean the world for the next case.
    for (b2Body* b = world->GetBodyList(); b;) {
      // The next body is read first, since destroying b also ends its place in the list. An owned
      // body goes through its owner, which stays in the objects list until TearDown and must not
      // be left holding a destroyed body.
      b2Body* next = b->GetNext();
      if (auto* owner = static_cast<SingleBodyObject*>(Box2DCompat::getUserData(b))) owner->destroyBody();
      else world->DestroyBody(b);
      b = next;
    }
  }
}

TEST_F(SingleBodyObjectTest, JointMakesItNotFree) {
  b2Body* candyBody = dynamicCircle(0.0f, 0.0f, 0.1f);
  TestObject* candy = make(4, candyBody);
  EXPECT_TRUE(candy->isFree());
  // The anchor is a metre away and the world is not stepped, so no contact plays a part: the joint
  // alone changes the answer.
  b2Body* anchor = staticBox(0.0f, -1.0f, 0.05f, 0.05f);
  b2DistanceJointDef def;
  def.Initialize(anchor, candyBody, anchor->GetPosition(), candyBody->GetPosition());
  world->CreateJoint(&def);
  EXPECT_FALSE(candy->isFree());
}

TEST_F(SingleBodyObjectTest, OutOfScreen) {
  struct Case {
    const char* name;
    float x, y;
    bool inWater;
    float speed;
    bool out;
  };
  // The plain limit is 150 pixels past an edge: 960 + 151 is out, -150 is not. An object at rest
  // in water is already out at 100 pixels past the left or right edge, but not below the bottom,
  // and moving at 0.5 m/s keeps it in.
  const Case cases[] = {
      {"inside", 320, 480, false, 0, false},
      {"100 px left, dry", -100, 480, false, 0, false},
      {"100 px left, in water at rest", -100, 480, true, 0, true},
      {"100 px left, in water moving", -100, 480, true, 0.5f, false},
      {"100 px right of the right edge, in water at rest", 740, 480, true, 0, true},
      {"100 px below, in water at rest", 320, 1060, true, 0, false},
      {"151 px below", 320, 960 + 151, false, 0, true},
      {"151 px left", -151, 480, false, 0, true},
      {"150 px above", 320, -150, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b2Body* body = dynamicCircle(c.x / 200.0f, c.y / 200.0f, 0.1f);
    body->SetLinearVelocity(b2Vec2(c.speed, 0));
    TestObject* object = make(4, body);
    if (c.inWater) object->onEnterWater();
    EXPECT_EQ(object->isOutOfScreen(0.0f), c.out);
  }
}

TEST_F(SingleBodyObjectTest, OutOfScreenFollowsTheScreenOffset) {
  ScreenSizeMgr::instance().offset = {64, 0};
  ScreenSizeMgr::instance().extendedSize = {768, 960};
  // Were the offset ignored, -200 would lie 200 pixels past the edge and count as out.
  TestObject* object = make(4, dynamicCircle(-200.0f / 200.0f, 2.4f, 0.1f));
  // The visible area starts at -64: 136 px beyond it is within the 150 px slack.
  EXPECT_FALSE(object->isOutOfScreen(0.0f));
  // The negative argument narrows the slack enough for the same 136 pixels to be out.
  EXPECT_TRUE(object->isOutOfScreen(-20.0f));
}

TEST_F(SingleBodyObjectTest, Snapshots) {
  b2Body* body = dynamicCircle(0.0f, 0.0f, 0.1f);
  TestObject* object = make(4, body);
  // An object that has written nothing yet needs a snapshot at once.
  EXPECT_TRUE(object->needsSnapshot(1));
  ObjectState state;
  // This write is the baseline for the cases below: frames count from 10, so 69 is 59 frames
  // later, and movement is measured from the origin at angle 0.
  object->writeState(state, 10);
  ASSERT_TRUE(state.has_state());
  // A coordinate of 0 is still written, so a reader can tell it from a missing one.
  EXPECT_TRUE(state.state().has_x());
  EXPECT_EQ(state.state().x(), 0.0f);
  EXPECT_FALSE(state.state().has_velocityx());

  struct Case {
    const char* name;
    b2Vec2 position;
    float angle;
    int32_t frame;
    bool needed;
  };
  // Time, distance or turn is enough alone. Distance counts on either axis and in both directions,
  // with the limit between 0.4 and 0.6 m; the turn limit lies between 0.157 rad (9 degrees) and
  // 0.192 rad (11 degrees), whatever its sign.
  const Case cases[] = {
      {"still, 59 frames later", {0, 0}, 0, 69, false},
      {"still, 60 frames later", {0, 0}, 0, 70, true},
      {"moved 0.4 m, 59 frames later", {0.4f, 0}, 0, 69, false},
      {"moved 0.6 m along y", {0, 0.6f}, 0, 11, true},
      {"moved 0.6 m back along x", {-0.6f, 0}, 0, 11, true},
      {"turned 9 degrees", {0, 0}, 0.157f, 11, false},
      {"turned 11 degrees", {0, 0}, -0.192f, 11, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    body->SetTransform(c.position, c.angle);
    EXPECT_EQ(object->needsSnapshot(c.frame), c.needed);
  }
}

TEST_F(SingleBodyObjectTest, ForcedSnapshotKeepsVelocitiesAndAppliesBack) {
  b2Body* body = dynamicCircle(0.5f, 0.25f, 0.1f);
  body->SetTransform(body->GetPosition(), 0.3f);
  body->SetLinearVelocity(b2Vec2(1.0f, -2.0f));
  body->SetAngularVelocity(0.7f);
  TestObject* object = make(4, body);
  LwRecorder* recorder = LwRecorder::create();
  // Velocities are left out of an ordinary snapshot; this flag on the object's recorder adds them.
  recorder->forceSnapshot = true;
  object->recorder = recorder;
  ObjectState state;
  object->writeState(state, 5);
  // The recorder is detached before its release, so the object never points to a recorder that may
  // be gone.
  object->recorder = nullptr;
  recorder->release();
  ASSERT_TRUE(state.state().has_velocityx() && state.state().has_velocityy() && state.state().has_angularvelocity());

  // Everything the snapshot holds is changed first, so that the checks below can pass only if
  // applyState() restores it.
  body->SetTransform(b2Vec2(3, 3), 1.0f);
  body->SetLinearVelocity(b2Vec2(0, 0));
  body->SetAngularVelocity(0);
  object->applyState(state);
  EXPECT_EQ(body->GetPosition(), b2Vec2(0.5f, 0.25f));
  EXPECT_FLOAT_EQ(body->GetAngle(), 0.3f);
  EXPECT_EQ(body->GetLinearVelocity(), b2Vec2(1.0f, -2.0f));
  EXPECT_FLOAT_EQ(body->GetAngularVelocity(), 0.7f);

  // A state with only part of the position moves nothing; one without a physical part neither.
  ObjectState partial;
  partial.mutable_state()->set_x(9.0f);
  object->applyState(partial);
  object->applyState(ObjectState());
  EXPECT_EQ(body->GetPosition(), b2Vec2(0.5f, 0.25f));
}

// A replay true to its play meets each snapshot where the body already is: moved there anew,
// the body would lose the broad-phase box its last step swept, and the replay would drift.
TEST_F(SingleBodyObjectTest, ASnapshotOfWhereTheBodyIsLeavesItUntouched) {
  b2Body* body = dynamicCircle(0.5f, 0.25f, 0.1f);
  TestObject* object = make(4, body);
  for (int i = 0; i < 10; ++i) world->Step(1.0f / 60.0f, 8, 3);
  ObjectState state;
  object->writeState(state, 10);
  // After a step Box2D keeps a box around both the start and the end of the motion, so a falling
  // circle of radius 0.1 m has one taller than 0.2 m. SetTransform() would shrink it to the
  // circle's present place.
  const b2AABB swept = body->GetFixtureList()->GetAABB(0);
  const b2Vec2 centre = body->GetWorldCenter();
  ASSERT_GT(swept.upperBound.y - swept.lowerBound.y, 0.2f + 1e-4f) << "the last step swept the box along the fall";
  object->applyState(state);
  const b2AABB after = body->GetFixtureList()->GetAABB(0);
  // Compared exactly, since even a rewrite of the same position would show here as a smaller box.
  EXPECT_EQ(after.lowerBound, swept.lowerBound);
  EXPECT_EQ(after.upperBound, swept.upperBound);
  EXPECT_EQ(body->GetWorldCenter(), centre);
}

TEST_F(SingleBodyObjectTest, WithoutABodyNothingHappens) {
  TestObject* object = make(4, nullptr);
  // With a body the first call would answer true; without one there is nothing to record.
  EXPECT_FALSE(object->needsSnapshot(1));
  ObjectState state;
  object->writeState(state, 1);
  EXPECT_FALSE(state.has_state());
  state.mutable_state()->set_x(1.0f);
  object->applyState(state);
  object->update(0.1f);
  object->destroyBody();
  EXPECT_EQ(object->x, 0.0f);
  EXPECT_FALSE(object->isFree());
}

namespace {

// A design with one value for water to scale, one to replace and one to leave alone.
class DesignedObject : public TestObject {
 public:
  QvDictionary* getDesignDictionary() override {
    return attributes({{"gravityScale", "2"}, {"linearDamping", "0.1"}, {"density", "3"}});
  }
};

}  // namespace

TEST_F(SingleBodyObjectTest, WaterParameters) {
  TestObject* plain = make(4, nullptr);
  EXPECT_EQ(plain->applyWaterParameters(), nullptr);

  MasterGameDesign::instance().setDesign(
      U"water_design"_qs,
      attributes({{"gravity_multiplier", "0.25"}, {"water_damping", "4"}, {"water_angular_damping", "1.5"}}));
  // make() builds plain test objects, so this one is initialised by hand and added to the list for
  // TearDown to release.
  auto* designed = new DesignedObject();
  designed->initWithWorld(world, 0, 0);
  objects.push_back(designed);
  QvDictionary* water = designed->applyWaterParameters();
  ASSERT_NE(water, nullptr);
  auto value = [&](const char32_t* key) {
    return static_cast<QvString*>(water->objectForKey(QvString::createWithUtf32(key, -1)))->floatValue();
  };
  // Gravity is multiplied, 2 x 0.25 = 0.5, while the damping of 0.1 is replaced by 4. Angular
  // damping, absent from the design, is added, and density passes through unchanged.
  EXPECT_FLOAT_EQ(value(U"gravityScale"), 0.5f);
  EXPECT_FLOAT_EQ(value(U"linearDamping"), 4.0f);
  EXPECT_FLOAT_EQ(value(U"angularDamping"), 1.5f);
  EXPECT_FLOAT_EQ(value(U"density"), 3.0f);
}
