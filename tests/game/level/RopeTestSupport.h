#pragma once

#include <vector>

#include <box2d/box2d.h>

#include "game/level/scene/GameScene.h"
#include "game/level/objects/Rope.h"
#include "tests/game/level/LevelTestSupport.h"

// A level test with the rope designs in the master design, a scene around the world and the
// ropes it made, stepped as the scene steps: one fixed step, then every rope's update.
class RopeTest : public LevelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // "bone_length" in level units (25: links of 0.25 m), "stretch_hertz" in Hz.
  void setRopeDesign(const char* boneLength, const char* stretchHertz);
  // A rope of the scene from body1 to body2; null when it was refused.
  Rope* makeRope(b2Body* body1, b2Body* body2, float lengthPixels, Vector shift1 = {}, Vector shift2 = {});
  void step(int frames);
  // A candy-sized ball (0.15 m, density 1).
  b2Body* candyBall(float x, float y) { return dynamicCircle(x, y, 0.15f); }
  b2Body* hook(float x, float y) { return staticBox(x, y, 0.05f, 0.05f); }

  GameScene* scene = nullptr;
  std::vector<Rope*> made;
};
