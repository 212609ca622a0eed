#pragma once

#include <cstdint>

#include "qvframework/core/Vector.h"
#include "qvframework/visual/BaseElement.h"

// The picture of a map node: centred on the node's position in map coordinates. A plain joint's
// element draws nothing; the node kinds add their looks.
// Where a quad of an atlas sits in its frame (offset and size, points); empty when the atlas
// is not loaded or has no such quad.
struct QuadPlace {
  float x = 0, y = 0, width = 0, height = 0;
  Vector centre() const { return {x + width / 2, y + height / 2}; }
};
QuadPlace quadPlace(int32_t atlas, int32_t quad);

class GraphElement : public BaseElement {
 public:
  static constexpr int32_t kNumberFont = 106;

  static GraphElement* createAt(Vector position);
  virtual GraphElement* initWithPos(Vector position);

 protected:
  // Writes value in the big font, centred in part and narrowed to the part's width.
  static void writeNumber(BaseElement* part, int32_t value);
};

// A map element the map draws in two passes: the first inside the quad batch of the node
// layers, the second (texts, avatars, other textures) after it.
class TwoPassDrawing {
 public:
  virtual ~TwoPassDrawing() = default;
  virtual void drawOnlySelected(bool secondPass) = 0;

 protected:
  // Draws owner with only the animation's child at selected (second pass), or with every
  // visible child but that one (first pass); the children's visibility is restored after.
  static void drawSelectedChild(BaseElement* owner, BaseElement* animation, int32_t selected, bool secondPass);
};
