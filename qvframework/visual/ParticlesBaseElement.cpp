/*
 * Shows each live particle as a child element, keeping child i in step with record i as particles
 * are born, moved and removed. Prototypes are copied at init and further copies of them wait in a
 * retained pool; a birth takes one from there or makes a new one, and the children array then
 * holds it. A dead particle's element is dropped, not put back into the pool.
 */
#include "qvframework/visual/ParticlesBaseElement.h"

#include <cmath>

#include "qvframework/core/QvRandom.h"
#include "qvframework/gfx/GLPrimitives.h"

namespace {
constexpr float kRadiansToDegrees = 180.0f / 3.14159265358979f;
}

ParticlesSystem* ParticlesBaseElement::initWithTotalParticles(int32_t n) {
  ParticlesSystem::initWithTotalParticles(n);
  auto* fresh = new QvArray<BaseElement>();
  fresh->initWithCapacity(capacity);
  qvRelease(children);
  children = fresh;
  return this;
}

ParticlesBaseElement* ParticlesBaseElement::initWithElement(BaseElement* prototype, int32_t n) {
  QvArray<BaseElement>* one = QvArray<BaseElement>::create();
  if (prototype) one->addObject(prototype);
  return initWithElements(one, n);
}

ParticlesBaseElement* ParticlesBaseElement::initWithElements(QvArray<BaseElement>* elements, int32_t n) {
  initWithTotalParticles(n);
  qvClear(prototypes);
  prototypes = QvArray<BaseElement>::newArray();
  if (elements) {
    for (BaseElement* element : *elements) {
      // The prototypes are copies, so later changes to the caller's elements do not reach the
      // particles.
      if (element) prototypes->addObject(element->copy(true, true, false));
    }
  }
  prototypeCount = prototypes->count();
  // Needs prototypeCount, set just above: with no prototypes the first copy is null and the pool
  // stays empty.
  fillPool(capacity);
  return this;
}

void ParticlesBaseElement::dealloc() {
  for (BaseElement* element : pool) element->release();
  pool.clear();
  qvClear(prototypes);
  ParticlesSystem::dealloc();
}

BaseElement* ParticlesBaseElement::copyRandomPrototype() {
  if (prototypeCount <= 0) return nullptr;
  const auto pick = static_cast<int32_t>(QvF::Random::uniform(static_cast<uint32_t>(prototypeCount)));
  BaseElement* element = prototypes->objectAtIndex(pick)->copy(true, true, false);
  // Set by hand because the element enters children through setObjectAtIndex, not addChild.
  element->parent = this;
  return element;
}

void ParticlesBaseElement::fillPool(int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    BaseElement* element = copyRandomPrototype();
    if (!element) return;
    element->retain();
    pool.push_back(element);
  }
}

BaseElement* ParticlesBaseElement::takeElement() {
  if (pool.empty()) return copyRandomPrototype();
  BaseElement* element = pool.back();
  pool.pop_back();
  // Hands the pool's own reference to autorelease, so the element lives on until children holds
  // it.
  return qvAutorelease(element);
}

bool ParticlesBaseElement::addParticle() {
  // Must come before the base call: initParticle uses the taken element without a null check.
  if (pool.empty() && prototypeCount <= 0) return false;
  return ParticlesSystem::addParticle();
}

void ParticlesBaseElement::initParticle(Particle& particle) {
  BaseElement* element = takeElement();
  children->setObjectAtIndex(element, particleCount);
  ParticlesSystem::initParticle(particle);
  particle.width = element->width;
  particle.height = element->height;
}

void ParticlesBaseElement::updateQuadWithParticle(const Particle& p, int32_t index) {
  BaseElement* element = getChild(index);
  // A particle element that marked itself for removal has left its slot already.
  if (!element) return;
  element->rotation = p.rotation * kRadiansToDegrees;
  element->setPosition(p.position.x, p.position.y);
  element->color = p.color;
  element->scaleX = p.scale.x;
  element->scaleY = p.scale.y;
}

void ParticlesBaseElement::removeQuadAt(const Particle&, int32_t index) {
  const int32_t last = particleCount - 1;
  // Example: with 4 live particles and index 1 dying, child 3 is put into slot 1 and the loop
  // below then removes slot 3.
  if (index < last) children->setObjectAtIndex(getChild(last), index);
  // Everything from the last live slot on goes, so the children are exactly the live particles.
  while (children->lastIndex >= last && children->lastIndex >= 0) children->removeObjectAtIndex(children->lastIndex);
}

void ParticlesBaseElement::draw() {
  if (!batched) {
    BaseElement::draw();
    return;
  }
  beginQuadBatch();
  BaseElement::draw();
  endQuadBatch();
}
