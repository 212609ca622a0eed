/*
 * Checks which bodies a pin joins in a Box2D world, and how a trigger switches those joints'
 * motors off. Pins and triggers are placed in level units, 100 to the metre, while planks are
 * placed in metres. The pin helper makes the joints at once, so a test sets out its planks first,
 * then makes the pin, then runs steps of 1/60 s. After that it looks at the joints, at the binding
 * drawn over them and at what the scene still holds once a plank has gone. The trigger tests share
 * the fixture and call preSolve themselves, except the last, where a falling candy causes the
 * contact.
 */
#include "game/level/objects/Pin.h"

#include <cmath>

#include <gtest/gtest.h>

#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/level/objects/Trigger.h"
#include "tests/game/progress/AchievementTestSupport.h"
#include "game/progress/Missions.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/visual/Image.h"
#include "tests/game/level/SceneObjectTestSupport.h"

namespace {

class PinTest : public SceneObjectTest {
 protected:
  // A pin of the scene at (x, y) level units with the node's other attributes; joints made.
  Pin* pin(float x, float y, std::initializer_list<std::pair<const char*, const char*>> options = {}) {
    QvDictionary* node = attributes(options);
    Attributes::setNumber(node, U"x", x);
    Attributes::setNumber(node, U"y", y);
    Pin* made = Pin::create()->initWithScene(scene, node);
    scene->addPin(made);
    scene->addChild(made);
    // The joints are made here, once, after the pin has joined the scene. A plank created after
    // this call would not be fastened, which is why the tests create their planks before they ask
    // for a pin.
    made->createJoints();
    return made;
  }
  size_t jointCount() const {
    size_t count = 0;
    // This walks the list of the whole world, so joints left over from an earlier pin would be
    // counted too. A test with several cases has to clear the world between them.
    for (const b2Joint* joint = world->GetJointList(); joint; joint = joint->GetNext()) ++count;
    return count;
  }
};

TEST_F(PinTest, WhatAPinFastens) {
  struct Case {
    const char* what;
    int planks;
    bool toWorld;
    size_t joints;
    bool holdsJoint;
  };
  const Case cases[] = {
      {"one plank", 1, false, 0, false},
      {"two planks", 2, false, 1, true},
      {"three planks", 3, false, 0, false},
      {"one plank to the world", 1, true, 1, true},
      {"two planks and the world", 2, true, 3, true},
  };
  for (const Case& c : cases) {
    std::vector<b2Body*> planks;
    // The centres lie at 1.0, 1.3 and 1.6 m, close enough to overlap. The pin sits at 100, 107.5
    // or 115 level units for one, two or three planks, that is at 1.0, 1.075 or 1.15 m, where all
    // planks of the case cover it.
    for (int i = 0; i < c.planks; ++i) planks.push_back(plank(1.0f + 0.3f * i, 1.0f, 0.5f, 0.05f));
    staticBox(1.0f, 1.0f, 0.2f, 0.2f);  // a wall under the pin is never fastened
    Pin* p = pin(100 + 15 * (c.planks - 1) / 2.0f, 100,
                 {{"pin_to_world", c.toWorld ? "1" : "0"}});
    EXPECT_EQ(jointCount(), c.joints) << c.what;
    EXPECT_EQ(p->getJoint() != nullptr, c.holdsJoint) << c.what;
    // A world pin has one world joint for each plank. With two planks that makes two, yet the
    // world counts three joints, because one more is made besides those to the level.
    EXPECT_EQ(p->getWorldJoints().size(), c.toWorld ? static_cast<size_t>(c.planks) : 0u) << c.what;
    run(1);
    ASSERT_NE(p->getView(), nullptr);
    // The view exists even when nothing was fastened; it is only hidden. The step before this lets
    // the pin bring its view up to date.
    EXPECT_EQ(p->getView()->visible, c.holdsJoint) << c.what;
    scene->removeObject(p);
    for (b2Body* body = world->GetBodyList(); body;) {
      // The next body is read before the destruction, because DestroyBody frees the body together
      // with its link in the list. The ground body stays, since it belongs to the scene and the
      // later cases need it.
      b2Body* next = body->GetNext();
      if (body != scene->getGroundBody()) world->DestroyBody(body);
      body = next;
    }
  }
}

TEST_F(PinTest, TheBoxTestIsLoose) {
  // A plank turned 45 degrees whose box covers the pin point though its shape does not.
  b2Body* turned = plank(1.0f, 1.0f, 0.5f, 0.02f, 0.7853982f);
  b2Body* other = plank(1.2f, 0.8f, 0.3f, 0.02f);
  // This guards the setup. The point lies about 0.28 m from the plank's centre, straight across
  // its long axis, so a test of the exact shape would miss the plank and the pin would find only
  // the other one.
  ASSERT_FALSE(turned->GetFixtureList()->TestPoint(b2Vec2(1.2f, 0.8f)));
  Pin* p = pin(120, 80);
  ASSERT_NE(p->getJoint(), nullptr);
  // Which plank becomes body A depends on the order in which the world reports them, so both
  // orders are accepted.
  EXPECT_TRUE((p->getJoint()->GetBodyA() == turned && p->getJoint()->GetBodyB() == other) ||
              (p->getJoint()->GetBodyA() == other && p->getJoint()->GetBodyB() == turned));
}

TEST_F(PinTest, APinnedPlankTurnsAroundItsPin) {
  b2Body* board = plank(1.5f, 1.0f, 0.5f, 0.05f);
  Pin* p = pin(125, 100, {{"pin_to_world", "1"}});  // 0.25 m left of the centre
  ASSERT_NE(p->getJoint(), nullptr);
  run(60);
  // Anchor B is the joint's point on the plank. If it is still at 1.25 m after 60 steps, the plank
  // has turned about the pin instead of sliding or falling away.
  const b2Vec2 anchor = p->getJoint()->GetAnchorB();
  EXPECT_NEAR(anchor.x, 1.25f, 0.01f);
  EXPECT_NEAR(anchor.y, 1.0f, 0.01f);
  // Its heavier right side has swung down.
  EXPECT_GT(board->GetAngle(), 0.5f);
  // The binding follows the joint.
  EXPECT_NEAR(p->getView()->x, 250.0f, 2.0f);
  EXPECT_NEAR(p->getView()->y, 200.0f, 2.0f);
}

TEST_F(PinTest, FixedRotationKeepsTheRelativeAngle) {
  b2Body* a = plank(1.0f, 1.0f, 0.5f, 0.05f, 0.3f);
  b2Body* b = plank(1.0f, 1.0f, 0.5f, 0.05f, -0.4f);
  Pin* p = pin(100, 100, {{"fixed_rotation", "1"}});
  EXPECT_EQ(p->getBindingType(), Pin::kLocked);
  run(90);
  // The planks start at 0.3 and -0.4 radians, so the difference to keep is -0.7. Only the
  // difference is checked, because the locked pair is not held to the world and may still fall and
  // turn as one piece.
  EXPECT_NEAR(b->GetAngle() - a->GetAngle(), -0.7f, 0.02f);
}

TEST_F(PinTest, BindingsAndPlatesByOptions) {
  struct Case {
    const char* what;
    // An initializer_list does not own its elements. The options are therefore written in place
    // inside the table, where their arrays live as long as the table does; a list filled from a
    // temporary elsewhere would be left dangling.
    std::initializer_list<std::pair<const char*, const char*>> options;
    int32_t binding;
    float plateAngle;  // degrees; NaN: no plates
    float plateScale;
  };
  const float none = std::nanf("");
  const Case cases[] = {
      {"plain", {}, Pin::kRotating, none, 0},
      {"fixed", {{"fixed_rotation", "1"}}, Pin::kLocked, none, 0},
      {"motor wins", {{"enable_motor", "1"}, {"fixed_rotation", "1"}, {"pin_to_world", "1"}}, Pin::kMotorized, none, 0},
      {"locked to the world: the plank's angle", {{"fixed_rotation", "1"}, {"pin_to_world", "1"}}, Pin::kLockedWorld,
       20.0f, 0.77f},
      {"explicit angle and scale",
       {{"fixed_rotation", "1"}, {"pin_to_world", "1"}, {"use_explicit_angle", "1"}, {"explicit_angle", "-35"},
        {"use_explicit_scale", "1"}, {"explicit_scale", "1.5"}},
       Pin::kLockedWorld, -35.0f, 1.5f},
      {"explicit values unused without their flags",
       {{"fixed_rotation", "1"}, {"pin_to_world", "1"}, {"explicit_angle", "-35"}, {"explicit_scale", "1.5"}},
       Pin::kLockedWorld, 20.0f, 0.77f},
  };
  for (const Case& c : cases) {
    // The 20 degrees are what the plates take over when no explicit angle is in force. The two
    // cases that expect 20 would prove nothing with a level plank.
    b2Body* board = plank(1.0f, 1.0f, 0.5f, 0.05f, PhysicsUnits::degreesToRadians(20.0f));
    Pin* p = pin(100, 100, c.options);
    EXPECT_EQ(p->getBindingType(), c.binding) << c.what;
    // NaN compares unequal even to itself, so the marker for a case without plates can only be
    // found with isnan.
    if (std::isnan(c.plateAngle)) {
      EXPECT_EQ(p->getPlate(0), nullptr) << c.what;
      EXPECT_NE(p->getView(), nullptr) << c.what;
    } else {
      // A pin locked to the world shows two plates and has no view at all, so code that handles
      // pins in general must expect a null view here.
      EXPECT_EQ(p->getView(), nullptr) << c.what;
      for (int plate = 0; plate < 2; ++plate) {
        ASSERT_NE(p->getPlate(plate), nullptr) << c.what;
        EXPECT_NEAR(p->getPlate(plate)->rotation, c.plateAngle, 1e-3f) << c.what;
        EXPECT_FLOAT_EQ(p->getPlate(plate)->scaleX, c.plateScale) << c.what;
      }
    }
    scene->removeObject(p);
    world->DestroyBody(board);
  }
}

TEST_F(PinTest, MotorGearsSpeedUpAndStopWithTheMotor) {
  // The pin goes through the centre of the wheel, so gravity has no lever to turn it and its speed
  // comes from the motor alone.
  b2Body* wheel = plank(1.0f, 1.0f, 0.3f, 0.3f);
  Pin* p = pin(100, 100, {{"pin_to_world", "1"}, {"enable_motor", "1"}, {"motor_speed", "-3"}, {"max_force", "50"}});
  ASSERT_EQ(p->getBindingType(), Pin::kMotorized);
  auto* gears = static_cast<BindingMotorized*>(p->getView());
  // The gears take only the sign of the motor speed: -3 gives -1. How fast they spin is kept apart
  // in spinSpeed, which climbs to its limit while the motor runs.
  EXPECT_EQ(gears->direction, -1.0f);
  run(45);  // 0.75 s
  EXPECT_FLOAT_EQ(gears->spinSpeed, BindingMotorized::kMaxSpin);
  EXPECT_NEAR(wheel->GetAngularVelocity(), -3.0f, 0.05f);
  EXPECT_TRUE(p->isMotorOn());
  p->stopMotor();
  EXPECT_FALSE(p->isMotorOn());
  // A motor that is switched off no longer drives the wheel, but it does not brake it either. The
  // strong damping takes the remaining spin away well within the 120 steps, or two seconds.
  wheel->SetAngularDamping(50.0f);
  run(120);
  EXPECT_NEAR(wheel->GetAngularVelocity(), 0.0f, 0.01f);
  EXPECT_FLOAT_EQ(gears->spinSpeed, 0.0f);
  // Stopping again changes nothing; a pin without joints stops nothing.
  p->stopMotor();
  pin(300, 300, {{"enable_motor", "1"}})->stopMotor();
}

TEST_F(PinTest, APieceGoneFromAWorldPinLeavesTheOthersMotorsToSwitch) {
  b2Body* a = plank(1.0f, 1.0f, 0.5f, 0.05f);
  b2Body* b = plank(1.2f, 1.0f, 0.5f, 0.05f);
  Pin* p = pin(110, 100, {{"pin_to_world", "1"}, {"enable_motor", "1"}, {"motor_speed", "2"}, {"max_force", "50"}});
  ASSERT_EQ(p->getWorldJoints().size(), 2u);
  // The joint to keep is found by its plank, which is body B of a world joint, so the test does
  // not depend on the order of the list.
  b2Joint* kept = p->getWorldJoints()[0]->GetBodyB() == b ? p->getWorldJoints()[0] : p->getWorldJoints()[1];
  world->DestroyBody(a);
  // No step has run since the body was destroyed. The pin has to drop the joint during DestroyBody
  // itself, because Box2D frees a body's joints with it and a kept pointer would dangle by the
  // time stopMotor goes through the list.
  ASSERT_EQ(p->getWorldJoints().size(), 1u);
  EXPECT_EQ(p->getWorldJoints()[0], kept);
  EXPECT_TRUE(p->isMotorOn());
  p->stopMotor();
  EXPECT_FALSE(p->isMotorOn());
}

TEST_F(PinTest, DestroyingOnePinnedPlankTakesTheOtherAndThePin) {
  b2Body* a = plank(1.0f, 1.0f, 0.5f, 0.05f);
  b2Body* b = plank(1.2f, 1.0f, 0.5f, 0.05f);
  SingleBodyObject* first = object(SingleBodyObject::kGeneralPolygon, a);
  SingleBodyObject* second = object(SingleBodyObject::kGeneralPolygon, b);
  Pin* p = pin(110, 100);
  ASSERT_NE(p->getJoint(), nullptr);
  // The step below takes these objects out of the scene, which may hold the last reference to
  // them. The extra references keep them readable for the checks and are given back at the end.
  first->retain();
  second->retain();
  p->retain();
  first->destroyBody();
  run(1);
  EXPECT_EQ(p->getJoint(), nullptr);
  EXPECT_TRUE(scene->getPins().empty());
  EXPECT_EQ(second->parent, nullptr);
  for (SingleBodyObject* object : {first, second, static_cast<SingleBodyObject*>(p)}) object->release();
}

// Removals that a removal schedules happen in the same step: the plank goes, its pin loses the
// joint and schedules itself and the other plank, and all three are gone after one update.
TEST_F(PinTest, RemovalsScheduledByARemovalHappenInTheSameStep) {
  SingleBodyObject* first = object(SingleBodyObject::kGeneralPolygon, plank(1.0f, 1.0f, 0.5f, 0.05f));
  SingleBodyObject* second = object(SingleBodyObject::kGeneralPolygon, plank(1.2f, 1.0f, 0.5f, 0.05f));
  Pin* p = pin(110, 100);
  ASSERT_NE(p->getJoint(), nullptr);
  // The first plank is held by the scene alone: its removal ends it and destroys its body.
  for (SingleBodyObject* o : {second, static_cast<SingleBodyObject*>(p)}) o->retain();
  scene->scheduleObjectRemoval(first);
  // After this step the pointer to the first plank's object is no longer valid, so the checks
  // below look only at the two objects that were retained.
  run(1);
  EXPECT_EQ(p->parent, nullptr);
  EXPECT_TRUE(scene->getPins().empty());
  EXPECT_EQ(second->parent, nullptr);
  for (SingleBodyObject* o : {second, static_cast<SingleBodyObject*>(p)}) o->release();
}

// A world pin over two planks holds a joint to the level for each; the plank that goes takes its
// own joint along, and the pin must not keep it (a trigger would switch its motor off).
TEST_F(PinTest, AWorldPinForgetsTheJointOfAPlankThatGoes) {
  SingleBodyObject* planks[2] = {object(SingleBodyObject::kGeneralPolygon, plank(1.0f, 1.0f, 0.5f, 0.05f)),
                                 object(SingleBodyObject::kGeneralPolygon, plank(1.2f, 1.0f, 0.5f, 0.05f))};
  Pin* p = pin(110, 100, {{"pin_to_world", "1"}, {"enable_motor", "1"}, {"motor_speed", "2"}, {"max_force", "50"}});
  ASSERT_EQ(p->getWorldJoints().size(), 2u);
  b2Joint* kept = p->getJoint();
  b2Body* leaving = p->getWorldJoints().front()->GetBodyB();
  // The pin's main joint is also one of its world joints. The test destroys the plank of the front
  // joint, so it must first be sure that this is not the plank of the main joint, which is
  // expected to survive.
  ASSERT_NE(leaving, kept->GetBodyB());
  for (SingleBodyObject* plankObject : planks) {
    if (plankObject->getBody() == leaving) plankObject->destroyBody();
  }
  run(1);
  ASSERT_EQ(p->getWorldJoints().size(), 1u);
  EXPECT_EQ(p->getWorldJoints().front(), kept);
  EXPECT_EQ(p->getJoint(), kept);
  // Without the world, losing one plank ends the pin and takes the other plank too. A world pin
  // still fastens what is left, so it stays as long as it has a joint.
  EXPECT_FALSE(scene->getPins().empty()) << "the pin keeps the other plank";
  EXPECT_TRUE(p->isMotorOn());
  p->stopMotor();
  EXPECT_FALSE(p->isMotorOn());
}

// Deriving from PinTest lends the pin helper to these tests. The tests of PinTest are not run a
// second time, since each TEST_F belongs to the fixture it names.
class TriggerTest : public PinTest {
 protected:
  Trigger* trigger(int32_t number = 3) {
    Trigger* made = Trigger::create()->initWithScene(scene, attributes({{"x", "100"}, {"y", "100"}}), number, 0x10002);
    scene->addTrigger(made);
    scene->addChild(made);
    return made;
  }
};

TEST_F(TriggerTest, WhatPressesIt) {
  // Kind and body type are separate columns because both decide. The wooden plank, the wall and
  // the moving platform are the same kind of object, and only the dynamic one presses.
  struct Case {
    const char* what;
    int32_t kind;
    b2BodyType type;
    bool presses;
  };
  const Case cases[] = {
      {"the candy", SingleBodyObject::kCandy, b2_dynamicBody, true},
      {"the hero", SingleBodyObject::kChompel, b2_dynamicBody, true},
      {"a wooden plank", SingleBodyObject::kGeneralPolygon, b2_dynamicBody, true},
      {"a booka", SingleBodyObject::kBooka, b2_dynamicBody, true},
      {"a rope point", SingleBodyObject::kMaterialPoint, b2_dynamicBody, false},
      {"the frog", SingleBodyObject::kFrog, b2_dynamicBody, false},
      {"a wall", SingleBodyObject::kGeneralPolygon, b2_staticBody, false},
      {"a moving platform", SingleBodyObject::kGeneralPolygon, b2_kinematicBody, false},
  };
  for (const Case& c : cases) {
    // Used elements and achievement percents are shared between cases and would carry over from
    // one to the next. The trigger is made anew as well, because one that has fired ignores later
    // presses.
    GameState::instance().getCurrentChallenge().reset();
    resetAchievementPercents();
    Trigger* t = trigger();
    b2Body* body = candyBall(3.0f, 3.0f);
    body->SetType(c.type);
    SingleBodyObject* other = object(c.kind, body);
    // The body lies at 3 m and the trigger at 1 m, so they never touch: preSolve judges the pair
    // by what it is given, and the contact may be null here.
    EXPECT_EQ(t->preSolve(t, other, nullptr), c.presses) << c.what;
    EXPECT_EQ(t->isActivated(), c.presses) << c.what;
    EXPECT_EQ((GameState::instance().getCurrentChallenge().getUsedElements() & Trigger::kElementBit) != 0, c.presses)
        << c.what;
    // Only as the first object of a pair.
    EXPECT_FALSE(t->preSolve(other, t, nullptr)) << c.what;
    // A booka's press is an achievement.
    EXPECT_EQ(acBooAlert.percent(), c.kind == SingleBodyObject::kBooka && c.presses ? 100.0f : 0.0f)
        << c.what;
    scene->removeObject(other);
  }
  // The percents outlive this test, so the last case must not leave its values behind for others.
  resetAchievementPercents();
}

// Each trigger's press is a mission event under its own number and the level key.
TEST_F(TriggerTest, EachTriggerReportsUnderItsOwnKey) {
  std::vector<Missions::Event> presses;
  Missions::Manager::instance().listener = [&](const Missions::Event& event) {
    if (event.id == 41) presses.push_back(event);
  };
  Trigger* triggers[2] = {trigger(3), trigger(4)};
  for (Trigger* t : triggers) {
    SingleBodyObject* candy = object(SingleBodyObject::kCandy, candyBall(3.0f, 3.0f));
    EXPECT_TRUE(t->preSolve(t, candy, nullptr));
  }
  // The listener refers to the local vector and the manager outlives the test. It is removed
  // before the first ASSERT, which could leave the function early with the listener still in
  // place.
  Missions::Manager::instance().listener = nullptr;
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[0].key[0], 3u);
  EXPECT_EQ(presses[1].key[0], 4u);
  for (const Missions::Event& press : presses) EXPECT_EQ(press.key[1], 0x10002u);
}

TEST_F(TriggerTest, FiresOnceAndSwitchesOffEveryMotor) {
  b2Body* wheel = plank(1.0f, 1.0f, 0.3f, 0.3f);
  b2Body* arm = plank(3.0f, 1.0f, 0.3f, 0.3f);
  Pin* first = pin(100, 100, {{"pin_to_world", "1"}, {"enable_motor", "1"}, {"motor_speed", "2"}, {"max_force", "50"}});
  Pin* second = pin(300, 100, {{"pin_to_world", "1"}, {"enable_motor", "1"}, {"motor_speed", "2"}, {"max_force", "50"}});
  // This pin lies over nothing and so has no joint. The trigger goes over it together with the two
  // motorized pins and must cope with that.
  Pin* plain = pin(500, 500);  // no joint
  Trigger* t = trigger();
  SingleBodyObject* candy = object(SingleBodyObject::kCandy, candyBall(3.0f, 3.0f));
  SingleBodyObject* plank2 = object(SingleBodyObject::kGeneralPolygon, plank(3.0f, 3.5f, 0.1f, 0.1f));
  EXPECT_TRUE(t->preSolve(t, candy, nullptr));
  EXPECT_FALSE(first->isMotorOn());
  EXPECT_FALSE(second->isMotorOn());
  EXPECT_EQ(plain->getJoint(), nullptr);
  // A second press makes nothing happen and leaves the contact to the others.
  first->getJoint()->EnableMotor(true);
  EXPECT_FALSE(t->preSolve(t, plank2, nullptr));
  EXPECT_TRUE(first->isMotorOn());
  (void)wheel;
  (void)arm;
}

TEST_F(TriggerTest, ACandyFallingOnItPressesIt) {
  b2Body* wheel = plank(1.0f, 0.5f, 0.2f, 0.2f);
  Pin* motor = pin(100, 50, {{"pin_to_world", "1"}, {"enable_motor", "1"}, {"motor_speed", "2"}, {"max_force", "50"}});
  Trigger* t = trigger();
  object(SingleBodyObject::kCandy, candyBall(1.0f, 0.8f));
  // Half a second is enough for the candy to drop from 0.8 m to the trigger at 1 m, y pointing
  // down. Here the physics step itself has to call preSolve, with a real contact.
  run(30);
  EXPECT_TRUE(t->isActivated());
  EXPECT_FALSE(motor->isMotorOn());
  (void)wheel;
}

}  // namespace
