#pragma once

#include <vector>

#include "qvframework/core/Vector.h"
#include "qvframework/gfx/RenderStateStack.h"

// What the rope batch needs of a rope: it rebuilds its own triangle list on draw, as vertices
// and one colour per vertex, which the batch appends as they are.
class BatchedRope {
 public:
  virtual ~BatchedRope() = default;
  virtual void draw() = 0;
  virtual const std::vector<Vector>& ropeVertices() const = 0;
  virtual const std::vector<RGBAColor>& ropeColors() const = 0;
};

// Draws every registered rope in one call per frame. Ropes register when they are made and
// leave when they die; they are not retained. One per process, never destroyed.
class RopeBatchDrawer {
 public:
  static RopeBatchDrawer& instance();

  void addRope(BatchedRope* rope);
  void removeRope(BatchedRope* rope);
  void clearBuffers();
  void drawAll();

  // In registration order.
  std::vector<BatchedRope*> ropes;
  std::vector<Vector> vertices;
  std::vector<RGBAColor> colors;

 private:
  RopeBatchDrawer() = default;
};
