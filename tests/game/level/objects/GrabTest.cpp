/*
 * Checks how a Grab turns the attributes of a level node into a body, a rope length and a target,
 * and how it follows the rope it ties. A test builds the grab from a node and hands attachRope a
 * held object; the rope then joins the scene and the held object is told of it. The released flag
 * is read after the update that follows a cut.
 */
#include "game/level/objects/Grab.h"

#include <gtest/gtest.h>

#include "game/level/model/MasterGameDesign.h"
#include "qvframework/core/QvString.h"
#include "tests/game/level/RopeTestSupport.h"

namespace {

// A held object that notes the rope tied to it.
class HeldObject : public SingleBodyObject {
 public:
  void onRopeAttached(Rope* rope) override { attached = rope; }
  Rope* attached = nullptr;
};

class GrabTest : public RopeTest {
 protected:
  void SetUp() override {
    RopeTest::SetUp();
    // The design has to be registered before a grab is built: with the designs cleared,
    // initWithAttributes returns null, as the end of ReadsItsNode checks.
    MasterGameDesign::instance().setDesign(U"grab"_qs, attributes({{"shapeType", "circle"}, {"radius", "5"}}));
  }
  void TearDown() override {
    // The objects go before RopeTest tears down what they were built on.
    for (SingleBodyObject* object : objects) object->release();
    objects.clear();
    RopeTest::TearDown();
  }
  Grab* grab(std::initializer_list<std::pair<const char*, const char*>> node) {
    Grab* made = Grab::create()->initWithAttributes(scene, attributes(node), nullptr);
    // Retained here to match the release in TearDown; a failed init gives null and is not
    // recorded.
    if (made) objects.push_back(qvRetain(made));
    return made;
  }
  HeldObject* held(float x, float y) {
    auto* object = new HeldObject();
    object->initWithScene(scene, 0, 0);
    object->kind = SingleBodyObject::kCandy;
    object->setBody(candyBall(x, y));
    // No retain: the reference that came with new is the one TearDown releases. The position is in
    // metres.
    objects.push_back(object);
    return object;
  }

  std::vector<SingleBodyObject*> objects;
};

}  // namespace

TEST_F(GrabTest, ReadsItsNode) {
  Grab* g = grab({{"x", "10.9"}, {"y", "50"}, {"length", "60"}, {"balloons", "2"}, {"target_x", "3.5"},
                  {"target_y", "-4"}});
  ASSERT_NE(g, nullptr);
  EXPECT_FLOAT_EQ(g->getBody()->GetPosition().x, 0.1f);  // 10 units: the fraction is dropped
  EXPECT_FLOAT_EQ(g->getBody()->GetPosition().y, 0.5f);
  // A unit is two pixels, so 60 units give 120. The target doubles too but keeps its fraction: 3.5
  // becomes 7.
  EXPECT_FLOAT_EQ(g->getLength(), 120.0f);
  EXPECT_EQ(g->balloons, 2);
  EXPECT_EQ(g->getTargetId(), "candy");
  EXPECT_FLOAT_EQ(g->getTarget().x, 7.0f);
  EXPECT_FLOAT_EQ(g->getTarget().y, -8.0f);
  EXPECT_EQ(g->kind, SingleBodyObject::kPlain);
  EXPECT_EQ(grab({{"target_id", "star2"}})->getTargetId(), "star2");
  MasterGameDesign::instance().clear();
  EXPECT_EQ(grab({{"x", "1"}}), nullptr);
}

TEST_F(GrabTest, TiesItsRopeAndLetsGoWhenCut) {
  Grab* g = grab({{"x", "100"}, {"y", "100"}, {"length", "100"}, {"target_x", "0"}, {"target_y", "-10"}});
  HeldObject* candy = held(1.0f, 1.8f);
  Rope* rope = g->attachRope(candy);
  ASSERT_NE(rope, nullptr);
  EXPECT_EQ(candy->attached, rope);
  EXPECT_EQ(scene->getRopes(), std::vector<Rope*>{rope});
  EXPECT_EQ(rope->parent, scene);
  EXPECT_EQ(rope->getBody1(), g->getBody());
  EXPECT_EQ(rope->getBody2(), candy->getBody());
  // 100 units are 200 pixels, which is 1 metre.
  EXPECT_FLOAT_EQ(rope->getLength(), 1.0f);
  // The rope ends at the target point on the candy.
  EXPECT_NEAR(rope->getAnchor(rope->getBodyCount() - 1).y, 1.8f * 200.0f - 20.0f, 1e-3f);
  BaseElement* ring = g->getView()->getChild(2);
  g->update(0.1f);
  EXPECT_FALSE(g->released);
  // The cut runs level at y 290, between the grab at y 200 and the rope's end at y 340, so it must
  // cross the rope.
  ASSERT_TRUE(rope->cutBySegment(150.0f, 290.0f, 250.0f, 290.0f));
  g->update(0.1f);
  EXPECT_TRUE(g->released);
  EXPECT_EQ(g->rope, nullptr);
  EXPECT_TRUE(ring->isTimelinePlaying(0));
}

TEST_F(GrabTest, NoRopeToAnObjectWithoutBody) {
  Grab* g = grab({{"length", "100"}});
  auto* bodiless = new HeldObject();
  bodiless->initWithScene(scene, 0, 0);
  objects.push_back(bodiless);
  EXPECT_EQ(g->attachRope(bodiless), nullptr);
  EXPECT_EQ(g->attachRope(nullptr), nullptr);
  g->update(0.1f);
  // A grab that never had a rope must not pass for one whose rope was cut.
  EXPECT_FALSE(g->released);
  EXPECT_TRUE(scene->getRopes().empty());
}

TEST_F(GrabTest, LayersShowTheirParts) {
  struct Case {
    int32_t layer;
    bool inStaticPolygon;
    bool decoration, base, ring, top;
  };
  const Case cases[] = {{0, false, true, false, false, false}, {0, true, false, false, false, false},
                        {1, false, false, true, false, false}, {2, false, false, false, true, true},
                        {2, true, false, false, true, true}};
  // One grab serves all the cases, so showLayer must also hide what the case before had shown.
  Grab* g = grab({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    g->inStaticPolygon = c.inStaticPolygon;
    g->showLayer(c.layer);
    BaseElement* view = g->getView();
    EXPECT_EQ(view->getChild(0)->visible, c.decoration);
    EXPECT_EQ(view->getChild(1)->visible, c.base);
    EXPECT_EQ(view->getChild(2)->visible, c.ring);
    EXPECT_EQ(view->getChild(3)->visible, c.top);
  }
}
