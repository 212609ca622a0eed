/*
 * Places map elements, labels them with numbers, looks up atlas quads and splits drawing into two
 * passes. Subclasses call initWithPos first and then add their looks. For each pass
 * drawSelectedChild changes the children's visible flags, draws the owner and puts the flags back,
 * so one tree serves both.
 */
#include "game/map/GraphElement.h"

#include <string>
#include <vector>

#include "qvframework/core/ResourceLookup.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/text/Text.h"

QuadPlace quadPlace(int32_t atlas, int32_t quad) {
  auto* texture = dynamic_cast<Texture2D*>(getResource(atlas));
  if (!texture || quad < 0 || quad >= texture->quadsCount) return {};
  const auto index = static_cast<std::size_t>(quad);
  // A quad without a stored offset is placed at the origin of its frame.
  const Vector offset = index < texture->quadOffsets.size() ? texture->quadOffsets[index] : Vector{};
  const QuadRect& rect = texture->quadRects[index];
  return {offset.x, offset.y, rect.width, rect.height};
}

GraphElement* GraphElement::createAt(Vector position) {
  auto* element = new GraphElement();
  element->initWithPos(position);
  return qvAutorelease(element);
}

GraphElement* GraphElement::initWithPos(Vector position) {
  BaseElement::init();
  setAnchors(CENTER, LEFT | TOP);
  setPosition(position.x, position.y);
  return this;
}

void GraphElement::writeNumber(BaseElement* part, int32_t value) {
  Text* number = Text::createWithFont(kNumberFont, QvString::createWithStdString(std::to_string(value)));
  number->setAnchors(CENTER, CENTER);
  // A text 80 wide in a part 40 wide gets scale 0.5; a narrower text keeps its size.
  if (number->width > part->width && part->width > 0) number->setScale(part->width / number->width);
  part->addChild(number);
}

void TwoPassDrawing::drawSelectedChild(BaseElement* owner, BaseElement* animation, int32_t selected, bool secondPass) {
  const int32_t count = animation ? animation->childrenCount() : 0;
  if (count == 0) {
    // With no children to split, the owner is drawn in the first pass alone, not twice.
    if (!secondPass) owner->draw();
    return;
  }
  std::vector<bool> shown;
  for (int32_t i = 0; i < count; ++i) {
    BaseElement* child = animation->getChild(i);
    shown.push_back(child->visible);
    // The second pass shows the selected child even if it was hidden; an index of -1 selects none.
    child->visible = secondPass ? i == selected : child->visible && i != selected;
  }
  owner->draw();
  for (int32_t i = 0; i < count; ++i) animation->getChild(i)->visible = shown[static_cast<std::size_t>(i)];
}
