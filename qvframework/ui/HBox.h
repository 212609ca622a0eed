#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"

class XMLNode;

// A row: children placed left to right with a fixed gap, all aligned to the top, middle or
// bottom of the row. The row is as wide as its children and the gaps between them.
class HBox : public BaseElement {
 public:
  // Allocated and autoreleased; initWithOffsetAlignHeight sets it up.
  static HBox* create();
  // A new row from an element description: gap "offset", alignment "align" and, as the row's
  // height, the attribute "width" (the descriptions were written that way). Null for no node.
  static HBox* createFromXml(XMLNode* node);

  // alignment: TOP, VCENTER or BOTTOM; other values leave the children's anchors alone.
  virtual HBox* initWithOffsetAlignHeight(float gap, int32_t alignment, float rowHeight);
  // Places the children again, their scaled left edges one after another. The vertical
  // correction for scaled children is added to their current y on every call.
  virtual void layout();
  // Puts the child at the row's right end.
  void addChildAt(BaseElement* child, int32_t index) override;

  int32_t verticalAlignment = TOP;
  float gap = 0;
  float runningWidth = 0;
};
