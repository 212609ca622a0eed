/*
 * Makes the scene's listed ropes let go of a body.
 */
#include "game/level/GameScene.h"

#include "game/level/Rope.h"

void GameScene::detachBodyFromRopes(b2Body* body) {
  // Iterates over a copy, so a detach may change the rope list.
  for (Rope* rope : std::vector<Rope*>(ropes)) rope->detachBody(body);
}

void GameScene::cancelObjectRemoval(SingleBodyObject*) {}
