#include "game/map/GraphElement.h"

#include "qvframework/core/ResourceLookup.h"
#include "qvframework/gfx/Texture2D.h"

QuadPlace quadPlace(int32_t atlas, int32_t quad) {
  auto* texture = dynamic_cast<Texture2D*>(getResource(atlas));
  if (!texture || quad < 0 || quad >= texture->quadsCount) return {};
  const auto index = static_cast<std::size_t>(quad);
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
