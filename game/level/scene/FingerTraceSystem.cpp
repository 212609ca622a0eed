#include "game/level/scene/FingerTraceSystem.h"

#include <cmath>
#include <type_traits>

#include "game/effects/FingerTraceLooks.h"
#include "game/effects/TraceParticles.h"
#include "game/level/objects/Balloon.h"
#include "game/level/objects/Rope.h"
#include "game/level/scene/GameScene.h"
#include "game/store/ProductIds.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/resources/ResourceMgr.h"

namespace {

QvString* productOfLook(int32_t keyIndex) {
  return makeProductId(QvString::createWithStdString(kFingerTraceKeys[keyIndex]));
}

// The firefly of the hint replays: the element file's hovering glow, shown through the fade.
BaseElement* createFirefly() {
  BaseElement* firefly = createElementFromResource(FingerTraceSystem::kFireflyElement, 1);
  if (!firefly) firefly = BaseElement::create();
  firefly->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  firefly->setTimelineLoopTypeRecursively(0, 1);
  firefly->playTimelineRecursively(0);
  if (BaseElement* glow = firefly->getChildWithName(U"add_glow"_qs)) glow->blendMode = GLState::kBlendAdditive;
  // The insect itself: the file's hint passes show it through their own timelines only.
  if (BaseElement* body = firefly->getChildWithName(U"_container"_qs)) body->visible = true;
  firefly->setTranslate(0, 0);
  firefly->color = RGBAColor{1, 1, 1, 0};
  firefly->setScale(0, 0);
  firefly->passColorToChildren = true;
  return firefly;
}

static_assert(std::is_same_v<decltype(&ClassicFingerTrace::update), void (FingerTrace::*)(float)>,
              "the classic look's traces are passed by while waiting: their update must stay the base one");

}  // namespace

FingerTraceSystem* FingerTraceSystem::create() { return new FingerTraceSystem(); }

FingerTraceSystem* FingerTraceSystem::initWith(GameScene* owner, int32_t count) {
  BaseElement::init();
  scene = owner;
  traceCount = count;
  // Classic until the first swipe asks for the chosen look (see chooseActiveLook).
  rebuildTraces(0);
  firefly = createFirefly();
  addChild(firefly);
  fireflyParticles = FireflyParticles::createFollowing(firefly);
  addChild(fireflyParticles);
  firefly->setEnabled(false);
  fireflyParticles->setEnabled(false);
  ropes = &scene->getRopes();
  PurchaseHelper::addStateChangedDelegate(this);
  return this;
}

void FingerTraceSystem::dealloc() {
  releaseTraces();
  PurchaseHelper::removeStateChangedDelegate(this);
  BaseElement::dealloc();
}

int32_t FingerTraceSystem::activeLook() {
  // A scene played without the player's preferences (the level tools) has no store items.
  if (!Preferences::sharedInstance) return 0;
  for (int32_t i = 0; i < kFingerTraceKeyCount; ++i) {
    if (PurchaseHelper::getAmount(productOfLook(i)) == PurchaseHelper::kActive) return i;
  }
  return 0;
}

void FingerTraceSystem::releaseTraces() {
  for (FingerTrace* trace : traces) trace->release();
  traces.clear();
}

void FingerTraceSystem::rebuildTraces(int32_t keyIndex) {
  releaseTraces();
  look = keyIndex;
  for (int32_t i = 0; i < traceCount; ++i) traces.push_back(qvRetain(createFingerTraceOfLook(keyIndex)));
}

void FingerTraceSystem::chooseActiveLook() {
  if (lookChosen) return;
  lookChosen = true;
  rebuildTraces(activeLook());
}

int32_t FingerTraceSystem::traceSegment(int32_t index, float x0, float y0, float x1, float y1) {
  if (index < 0 || index >= traceCount) return 0;
  if (!replayMode) chooseActiveLook();
  traces[static_cast<std::size_t>(index)]->addSegment(x0, y0, x1, y1);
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
  firefly->setPosition(x1, y1);
  firefly->rotation = traceDegrees(y1 - y0, x1 - x0) + 90;
  return count;
}

void FingerTraceSystem::finishAllTraces() {
  for (FingerTrace* trace : traces) trace->finish();
}

void FingerTraceSystem::setReplayMode(bool on) {
  replayMode = on;
  firefly->setEnabled(on);
  fireflyParticles->setEnabled(on);
  // The chosen look comes back with the player's next swipe.
  rebuildTraces(0);
  lookChosen = false;
}

bool FingerTraceSystem::onTouchDown(float x, float y, int32_t) {
  touching = true;
  firefly->setPosition(x, y);
  fireflyParticles->setPosition(x, y);
  fireflyParticles->startSystemWithParticles(0);
  return false;
}

bool FingerTraceSystem::onTouchMove(float x, float y, int32_t index) {
  if (!touching) onTouchDown(x, y, index);
  return false;
}

bool FingerTraceSystem::onTouchUp(float, float, int32_t) {
  touching = false;
  fireflyParticles->stopSystem();
  fireflyParticles->resetSystem();
  return false;
}

void FingerTraceSystem::purchaseStateChanged(const QvString* product, int32_t state) {
  if (state != PurchaseHelper::kActive || !product) return;
  for (int32_t i = 0; i < kFingerTraceKeyCount; ++i) {
    if (productOfLook(i)->isEqualToString(product)) {
      rebuildTraces(i);
      lookChosen = true;
      return;
    }
  }
}

void FingerTraceSystem::update(float dt) {
  // A waiting trace of the classic look (the default, and every replay's) is passed by without a
  // call: its update is the base one, which would change nothing.
  for (FingerTrace* trace : traces) {
    if (look == 0 && trace->isWaiting()) continue;
    trace->update(dt);
  }
  // The children: the firefly (while enabled) and then its sparks. The firefly turns with the
  // swipe only for the frame it moved in.
  BaseElement::update(dt);
  if (firefly->updateable) firefly->rotation = 0;
  // The firefly's fade and growth go by update, not by time, and are not clamped: the scale can
  // end a little below 0, which draws nothing.
  if (touching) {
    if (firefly->color.a < 1) firefly->color.a += kGrowAlpha;
    if (firefly->scaleX < 1) firefly->setScale(firefly->scaleX + kGrowScale, firefly->scaleY + kGrowScale);
  } else {
    if (firefly->color.a > 0) firefly->color.a -= kFadeAlpha;
    if (firefly->scaleX > 0) firefly->setScale(firefly->scaleX - kShrinkScale, firefly->scaleY - kShrinkScale);
  }
}

void FingerTraceSystem::draw() {
  if (!visible) return;
  for (FingerTrace* trace : traces) trace->draw();
  if (!firefly->visible) return;
  if (firefly->scaleX > 0 && firefly->color.a > 0) firefly->draw();
  fireflyParticles->draw();
}
