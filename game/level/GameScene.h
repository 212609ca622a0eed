#pragma once

#include <box2d/box2d.h>

#include "qvframework/visual/BaseElement.h"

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

  b2World* world = nullptr;
};
