/*
 * Creates the level's curtains and finger traces as autoreleased objects; the traces get their
 * scene and count separately, through initWith.
 */
#include "game/play/LevelSeams.h"

Curtains* Curtains::create() {
  auto* curtains = new Curtains();
  curtains->init();
  return qvAutorelease(curtains);
}

FingerTraceSystem* FingerTraceSystem::create() { return qvAutorelease(new FingerTraceSystem()); }

FingerTraceSystem* FingerTraceSystem::initWith(GameScene* owner, int32_t count) {
  if (!BaseElement::init()) return nullptr;
  scene = owner;
  traceCount = count;
  return this;
}
