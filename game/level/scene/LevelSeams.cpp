/*
 * Makes an autoreleased Curtains; a caller keeping it must retain it.
 */
#include "game/level/scene/LevelSeams.h"

Curtains* Curtains::create() {
  auto* curtains = new Curtains();
  curtains->init();
  return qvAutorelease(curtains);
}
