/*
 * Builds a scene that steps itself on top of the rope fixture, with helpers that make bodies and
 * objects in it. SetUp lets the base fixture make the world and the scene first, then adds a
 * ground body and the designs. TearDown empties the scene before the base fixture finishes, so the
 * two must keep this nesting.
 */
#include "tests/game/level/SceneObjectTestSupport.h"

#include "game/level/model/MasterGameDesign.h"
#include "qvframework/core/QvString.h"

void SceneObjectTest::SetUp() {
  RopeTest::SetUp();
  b2BodyDef ground;
  // A default b2BodyDef is static and sits at the origin; with no fixture, the ground collides
  // with nothing.
  scene->groundBody = world->CreateBody(&ground);
  MasterGameDesign& design = MasterGameDesign::instance();
  design.setDesign(U"balloon"_qs, attributes({{"shapeType", "circle"}, {"radius", "20"}, {"body_type", "dynamic"},
                                              {"density", "0.3"}, {"gravityScale", "-5"}, {"linearDamping", "0.8"}}));
  design.setDesign(U"balloon_design"_qs, attributes({{"stratosphere_y", "240"}, {"stratosphere_koeff", "0.1"},
                                                     {"stratosphere_damping_koeff", "4"}, {"default_length", "120"}}));
  design.setDesign(U"balloonGenerator"_qs,
                   attributes({{"shapeType", "circle"}, {"radius", "28"}, {"isSensor", "true"}}));
  design.setDesign(U"trigger"_qs, attributes({{"shapeType", "rectangle"}, {"width", "36"}, {"height", "10"}}));
}

void SceneObjectTest::TearDown() {
  // The scene's objects go before the test's world, which the fixture deletes itself.
  b2World* own = scene->world;
  scene->world = nullptr;
  scene->clearLevel();
  scene->world = own;
  RopeTest::TearDown();
}

void SceneObjectTest::run(int frames) {
  for (int i = 0; i < frames; ++i) scene->update(GameScene::kStepLength);
}

SingleBodyObject* SceneObjectTest::object(int32_t kind, b2Body* body) {
  TestObject* made = TestObject::create(world, kind, body);
  made->scene = scene;
  scene->addChild(made);
  // The scene's child list holds the object from here, so the caller gets a borrowed pointer and
  // must not release it.
  made->release();
  return made;
}

b2Body* SceneObjectTest::plank(float x, float y, float halfWidth, float halfHeight, float angle) {
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set(x, y);
  def.angle = angle;
  b2Body* body = world->CreateBody(&def);
  b2PolygonShape box;
  box.SetAsBox(halfWidth, halfHeight);
  // SetAsBox takes half sizes, so at density 1 the mass is 4 * halfWidth * halfHeight: 0.5 by 0.1
  // gives 0.2 kg.
  body->CreateFixture(&box, 1.0f);
  return body;
}
