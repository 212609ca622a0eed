/*
 * Builds a row around runningWidth, the x where the next child starts. addChildAt extends it by
 * the child's unscaled width, while layout starts over from zero with scaled widths, so layout is
 * the call to make after children change scale or size.
 */
#include "qvframework/ui/HBox.h"

#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

HBox* HBox::create() { return qvAutorelease(new HBox()); }

HBox* HBox::createFromXml(XMLNode* node) {
  if (!node) return nullptr;
  const float gap = node->floatAttribute(U"offset"_qs);
  const int32_t alignment = BaseElement::parseAlignment(node->getAttribute(U"align"_qs));
  return create()->initWithOffsetAlignHeight(gap, alignment, node->floatAttribute(U"width"_qs));
}

HBox* HBox::initWithOffsetAlignHeight(float newGap, int32_t alignment, float rowHeight) {
  BaseElement::init();
  gap = newGap;
  verticalAlignment = alignment;
  height = rowHeight;
  runningWidth = 0;
  return this;
}

void HBox::addChildAt(BaseElement* child, int32_t index) {
  BaseElement::addChildAt(child, index);
  if (!child || index < 0) return;
  switch (verticalAlignment) {
    case BOTTOM: child->setAnchors(BOTTOM | LEFT, BOTTOM | LEFT); break;
    case VCENTER: child->setAnchors(VCENTER | LEFT, VCENTER | LEFT); break;
    case TOP: child->setAnchors(TOP | LEFT, TOP | LEFT); break;
    default: break;
  }
  child->x = runningWidth;
  // With gap 10, children 40 and 60 wide start at 0 and 50; runningWidth ends at 120 and the
  // width, less the trailing gap, at 110.
  runningWidth += gap + child->width;
  width = runningWidth - gap;
}

void HBox::layout() {
  runningWidth = 0;
  for (int32_t i = 0; i < childrenCount(); ++i) {
    BaseElement* child = getChild(i);
    if (!child) continue;
    // Makes up for scaling about the centre: a first child 100 wide at scale 0.5 gets x -25 and
    // shows from 0 to 50.
    child->x = runningWidth - (1 - child->scaleX) * child->width * 0.5f;
    const float shrink = (1 - child->scaleY) * child->height * 0.5f;
    if (verticalAlignment == BOTTOM) child->y += shrink;
    if (verticalAlignment == TOP) child->y -= shrink;
    runningWidth += child->scaleX * child->width + gap;
  }
  width = runningWidth - gap;
}
