/*
 * Creates autoreleased teleports and ties them to a scene.
 */
#include "game/level/Teleport.h"

Teleport* Teleport::create() { return qvAutorelease(new Teleport()); }

Teleport* Teleport::initWithScene(GameScene* owner) {
  if (!BaseElement::init()) return nullptr;
  // A plain pointer: the scene is not retained.
  scene = owner;
  return this;
}
