#include "game/level/GameScene.h"

void GameScene::detachBodyFromRopes(b2Body*) {}

void GameScene::cancelObjectRemoval(SingleBodyObject*) {}
