/*
 * Stacks children in a column by keeping nextY, the top of the next free place, as a running
 * total. Adding a child places it there at its unscaled height; layout() starts again from 0 and
 * counts the scale, so it is the call to make after children have been scaled.
 */
#include "qvframework/ui/VBox.h"

#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

VBox* VBox::create() { return qvAutorelease(new VBox()); }

VBox* VBox::createFromXml(XMLNode* node) {
  if (!node) return nullptr;
  const float gap = node->floatAttribute(U"offset"_qs);
  const int32_t alignment = BaseElement::parseAlignment(node->getAttribute(U"align"_qs));
  return create()->initWithOffsetAlignWidth(gap, alignment, node->floatAttribute(U"width"_qs));
}

VBox* VBox::initWithOffsetAlignWidth(float gap, int32_t alignment, float columnWidth) {
  BaseElement::init();
  offset = gap;
  align = alignment;
  width = columnWidth;
  nextY = 0;
  return this;
}

void VBox::addChildAt(BaseElement* child, int32_t index) {
  BaseElement::addChildAt(child, index);
  if (!child || index < 0) return;
  switch (align) {
    case RIGHT: child->setAnchors(RIGHT | TOP, RIGHT | TOP); break;
    case HCENTER: child->setAnchors(HCENTER | TOP, HCENTER | TOP); break;
    case LEFT: child->setAnchors(LEFT | TOP, LEFT | TOP); break;
    default: break;
  }
  // The place depends on nextY and not on index. With a gap of 5, heights 30 and 20 give y 0 and
  // 35, nextY 60 and a column height of 55, without the gap after the last child.
  child->y = nextY;
  nextY += child->height + offset;
  height = nextY - offset;
}

void VBox::removeAllChildren() {
  BaseElement::removeAllChildren();
  nextY = 0;
}

void VBox::layout() {
  nextY = 0;
  for (int32_t i = 0; i < childrenCount(); ++i) {
    BaseElement* child = getChild(i);
    if (!child) continue;
    // Scaling is taken about the child's middle. At height 40 and scale 0.5 the visible top lies
    // 10 below y, so y is set 10 higher and the column advances by 20 plus the gap.
    child->y = nextY - (1 - child->scaleY) * child->height * 0.5f;
    if (align == LEFT || align == RIGHT) child->x -= (1 - child->scaleX) * child->width * 0.5f;
    nextY += child->height * child->scaleY + offset;
  }
  height = nextY - offset;
}
