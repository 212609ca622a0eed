#pragma once

#include <cstdint>
#include <deque>

#include "qvframework/visual/ParticlesSystem.h"

// Particles that are copies of prototype elements (any element tree): child i of the system
// shows particle i. Copies for the first emissions are made in advance into a pool.
class ParticlesBaseElement : public ParticlesSystem {
 public:
  // One prototype, a deep copy of the element.
  virtual ParticlesBaseElement* initWithElement(BaseElement* prototype, int32_t capacity);
  // A deep copy of every element of the array as prototypes.
  virtual ParticlesBaseElement* initWithElements(QvArray<BaseElement>* elements, int32_t capacity);

  // Also gives the system an empty children array of the capacity.
  ParticlesSystem* initWithTotalParticles(int32_t capacity) override;
  void dealloc() override;
  void draw() override;
  // False, too, when there is no prototype to copy.
  bool addParticle() override;
  void initParticle(Particle& particle) override;
  void updateQuadWithParticle(const Particle& particle, int32_t index) override;
  void removeQuadAt(const Particle& particle, int32_t index) override;

  // n copies of random prototypes at the back of the pool.
  void fillPool(int32_t n);
  // The pool's back copy, else a new copy of a random prototype; autoreleased.
  BaseElement* takeElement();
  int32_t pooledCount() const { return static_cast<int32_t>(pool.size()); }

  int32_t prototypeCount = 0;
  QvArray<BaseElement>* prototypes = nullptr;
  // Retained copies.
  std::deque<BaseElement*> pool;
  // Draws the particle elements inside one quad batch.
  bool batched = false;

 private:
  BaseElement* copyRandomPrototype();
};
