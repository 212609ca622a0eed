#pragma once
// A copy of a level's world made with plain Box2D calls: the same bodies, fixtures and joints
// in the same state, without the game's objects, listeners or user data. Stepping it beside the
// game's frame shows what the game adds to a raw physics step.
#include <memory>

#include <box2d/box2d.h>

struct WorldCopy {
  std::unique_ptr<b2World> world;
  // Joints of a kind the game does not make (and touch joints), left out of the copy.
  int skippedJoints = 0;
};

WorldCopy copyWorld(const b2World& source);
