#pragma once

#include "game/level/objects/SingleBodyObject.h"

// One small body of a rope's chain. It has no view; its body comes from a design entry of the
// master game design ("ropeMaterialPoint" in a level, "ropeMaterialPoint_menu" elsewhere).
class MaterialPoint : public SingleBodyObject {
 public:
  static MaterialPoint* create();
  // Null, with nothing created, when the design is missing or builds no body. Position in metres.
  MaterialPoint* initWithWorld(b2World* world, const char32_t* designName, float x, float y);
  MaterialPoint* initWithScene(LevelWorld* scene, const char32_t* designName, float x, float y);

  using SingleBodyObject::initWithScene;
  using SingleBodyObject::initWithWorld;
};
