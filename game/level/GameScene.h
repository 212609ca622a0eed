#pragma once

#include <vector>

#include <box2d/box2d.h>

#include "qvframework/visual/BaseElement.h"

class Rope;
class SingleBodyObject;

// The level scene as the level objects see it: the world they live in, the ropes that must let
// go of a body before it is destroyed, and the removals queued for after the step. (A first
// cut: loading, stepping, drawing and the rope list come with the scene itself.)
class GameScene : public BaseElement {
 public:
  b2World* getWorld() const { return world; }
  // Every rope of the scene lets go of the body.
  virtual void detachBodyFromRopes(b2Body* body);
  // Drops a removal of the object that waits for the end of the step.
  virtual void cancelObjectRemoval(SingleBodyObject* object);
  // The level's ropes in load order (not retained: each rope's parent element holds it).
  std::vector<Rope*>& getRopes() { return ropes; }
  // A hint replay is showing the solution: swipes must not cut.
  virtual bool isReplayingHints() const { return false; }

  b2World* world = nullptr;
  std::vector<Rope*> ropes;
};
