#pragma once

#include "qvframework/visual/BaseElement.h"

class GameScene;

// The teleport every level makes at load. (A first cut: it shows nothing and moves nothing
// until the teleport power-up is built.)
class Teleport : public BaseElement {
 public:
  static Teleport* create();
  virtual Teleport* initWithScene(GameScene* scene);
  void drawBack() {}
  void drawFront() {}

  GameScene* scene = nullptr;
};
