#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/core/Vector.h"
#include "qvframework/gfx/RenderStateStack.h"

class BaseElement;

// What the trail drawer needs of a candy's skin: it rebuilds its trail triangles on demand,
// as vertices and one colour per vertex.
class TrailSkin {
 public:
  virtual ~TrailSkin() = default;
  virtual void buildGeometry() = 0;
  virtual const std::vector<Vector>& trailVertices() const = 0;
  virtual const std::vector<RGBAColor>& trailColors() const = 0;
};

// What the trail drawer needs of a candy.
class TrailCandy {
 public:
  virtual ~TrailCandy() = default;
  virtual Vector candyPosition() const = 0;
  // 0 to 5: with 0 and 1 the first candy is drawn fully and the others simplified; with 2 to 5
  // all are drawn simplified.
  virtual int32_t skinKind() const = 0;
  // Above 0 the overlay element is shown at the candy.
  virtual int32_t overlayCounter() const = 0;
  virtual BaseElement* overlayElement() const = 0;
  virtual bool fullDraw() const = 0;
  virtual TrailSkin* getSkinElement() = 0;
  // simplified skips the skin's stencil passes, so the body can join an open quad batch.
  virtual void drawSimplified(bool simplified) = 0;
};

// Whether a candy at the position is near enough to the visible area to draw: 300 units of
// margin beyond it on every side.
bool isCandyOnScreen(Vector position);

// All candies' trails in one additive call, the first candy's overlay, then the bodies in one
// quad batch.
void drawCandyTrails(const std::vector<TrailCandy*>& candies);
