/*
 * Tests ropes in a scene that shares the fixture's Box2D world. SetUp swaps that world in and
 * registers the rope designs, makeRope creates ropes between two bodies, and step moves the world
 * and then the ropes without running the scene's own update. The world has one owner, the fixture,
 * which decides the order of TearDown.
 */
#include "tests/game/level/RopeTestSupport.h"

#include "game/level/model/MasterGameDesign.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"

void RopeTest::SetUp() {
  LevelTest::SetUp();
  scene = new GameScene();
  scene->init();
  // The test's world replaces the scene's own.
  delete scene->world;
  scene->world = world;
  // The old ground body died with the scene's own world, so the pointer would dangle.
  scene->groundBody = nullptr;
  setRopeDesign("25", "3");
  QvDictionary* point = attributes({{"shapeType", "circle"}, {"radius", "2"}, {"body_type", "dynamic"},
                                    {"density", "1"}, {"gravityScale", "1"}});
  MasterGameDesign::instance().setDesign(U"ropeMaterialPoint_menu"_qs, point);
  MasterGameDesign::instance().setDesign(U"ropeMaterialPoint"_qs, point);
}

void RopeTest::TearDown() {
  for (Rope* rope : made) rope->release();
  made.clear();
  // The ropes and their points die with the pool: before the scene their cut points know and
  // before the world.
  QvAutoreleasePool::drainAndRelease();
  // Cleared so that releasing the scene cannot delete a world that LevelTest::TearDown deletes
  // again.
  scene->world = nullptr;  // the test's world, deleted by the fixture
  scene->release();
  MasterGameDesign::instance().clear();
  LevelTest::TearDown();
}

void RopeTest::setRopeDesign(const char* boneLength, const char* stretchHertz) {
  MasterGameDesign::instance().setDesign(U"rope_design"_qs,
                                         attributes({{"bone_length", boneLength}, {"stretch_hertz", stretchHertz}}));
}

Rope* RopeTest::makeRope(b2Body* body1, b2Body* body2, float lengthPixels, Vector shift1, Vector shift2) {
  Rope* rope = Rope::create()->initWithScene(scene, body1, body2, lengthPixels, shift1, shift2);
  if (!rope) return nullptr;
  // This reference belongs to made and is released in TearDown; the scene's list gets the bare
  // pointer.
  rope->retain();
  made.push_back(rope);
  scene->getRopes().push_back(rope);
  return rope;
}

void RopeTest::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    world->Step(PhysicsUnits::kStep, PhysicsUnits::kVelocityIterations, PhysicsUnits::kPositionIterations);
    // Ropes update after the world step, so they see the positions of the current frame.
    for (Rope* rope : made) rope->update(PhysicsUnits::kStep);
  }
}
