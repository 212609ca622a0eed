#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/visual/BaseElement.h"

// Endless backgrounds: rows of one element tiled across the mover's width, each row scrolling
// at its own constant speed and wrapping by one tile as an end comes inside.
class ParallaxElementMover : public BaseElement {
 public:
  // Initialised and autoreleased.
  static ParallaxElementMover* create();

  // A new row of the element and copies of it (with children and timelines), tiled from the
  // mover's left edge on; the copies appended to the right alone span the mover's width, so a
  // row can wrap by a tile without a gap. Tiles overlap by overlap.
  virtual void addElement(BaseElement* element, float speed, float overlap);
  // Called by the owning scene every frame.
  virtual void moveRows(float dt);

  struct Row {
    int32_t childIndex;
    float speed;  // units per second
    float overlap;
  };
  std::vector<Row> rows;
};
