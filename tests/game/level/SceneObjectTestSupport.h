#pragma once

#include <initializer_list>
#include <utility>

#include "tests/game/level/RopeTestSupport.h"

// A rope test whose scene steps itself (world step, removals, every child's update) and owns
// a ground body, with the designs of balloons, generators and triggers in the master design.
class SceneObjectTest : public RopeTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Frames of the scene's own fixed step.
  void run(int frames);
  // A dynamic object of the kind (a candy-sized ball by default), a child of the scene.
  SingleBodyObject* object(int32_t kind, b2Body* body);
  // A plank of half sizes in metres, centred at (x, y) metres.
  b2Body* plank(float x, float y, float halfWidth, float halfHeight, float angle = 0.0f);
};
