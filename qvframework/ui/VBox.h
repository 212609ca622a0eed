#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"

class XMLNode;

// A column: children placed top to bottom with a fixed gap (negative gaps overlap them), all
// aligned to the left, the middle or the right of the column. The column is as high as its
// children and the gaps between them.
class VBox : public BaseElement {
 public:
  // Allocated and autoreleased; initWithOffsetAlignWidth sets it up.
  static VBox* create();
  // A new column from an element description: gap "offset", alignment "align" and "width".
  // Null for no node.
  static VBox* createFromXml(XMLNode* node);

  // alignment: LEFT, HCENTER or RIGHT; other values leave the children's anchors alone.
  virtual VBox* initWithOffsetAlignWidth(float gap, int32_t alignment, float columnWidth);
  // Places the children again, their scaled top edges one under another. The horizontal
  // correction of scaled left- or right-aligned children is added to their current x on every
  // call, so a second layout moves them again.
  virtual void layout();
  // Puts the child under the last one (addChild comes here too).
  void addChildAt(BaseElement* child, int32_t index) override;
  void removeAllChildren() override;

  int32_t align = HCENTER;
  float offset = 0;
  float nextY = 0;
};
