#include "game/level/scene/FingerTraceSystem.h"

#include "game/effects/FingerTrace.h"
#include "game/level/objects/Balloon.h"
#include "game/level/scene/GameScene.h"
#include "game/level/objects/Rope.h"

FingerTraceSystem* FingerTraceSystem::create() { return new FingerTraceSystem(); }

FingerTraceSystem* FingerTraceSystem::initWith(GameScene* owner, int32_t count) {
  BaseElement::init();
  scene = owner;
  traceCount = count;
  for (int32_t i = 0; i < traceCount; ++i) traces.push_back(qvRetain(FingerTrace::create()));
  ropes = &scene->getRopes();
  return this;
}

void FingerTraceSystem::dealloc() {
  for (FingerTrace* trace : traces) trace->release();
  traces.clear();
  BaseElement::dealloc();
}

int32_t FingerTraceSystem::traceSegment(int32_t index, float x0, float y0, float x1, float y1) {
  if (index < 0 || index >= traceCount) return 0;
  traces[index]->addSegment(x0, y0, x1, y1);
  int32_t count = 0;
  // A cut rope may leave the list (it removes itself after its fade): walk a copy.
  const std::vector<Rope*> current = *ropes;
  for (Rope* rope : current) {
    if (rope->cutBySegment(x0, y0, x1, y1)) ++count;
  }
  // A popped balloon stays listed until its end animation is over: it answers false by then.
  const std::vector<Balloon*> balloons = scene->getBalloons();
  for (Balloon* balloon : balloons) {
    if (balloon->popIfCrossed(x0, y0, x1, y1)) ++count;
  }
  return count;
}

void FingerTraceSystem::finishAllTraces() {
  for (FingerTrace* trace : traces) trace->finish();
}

void FingerTraceSystem::update(float dt) {
  BaseElement::update(dt);
  for (FingerTrace* trace : traces) trace->update(dt);
}

void FingerTraceSystem::draw() {
  if (!visible) return;
  for (FingerTrace* trace : traces) trace->draw();
}
