/*
 * Wraps an animation as the middle of three children that share its anchors and size, and returns
 * the autoreleased wrapper.
 */
#include "game/level/SandwichElement.h"

SandwichElement* SandwichElement::createWithAnimation(BaseElement* animation) {
  auto* sandwich = new SandwichElement();
  sandwich->init();
  sandwich->setAnchors(animation->anchor, animation->parentAnchor);
  sandwich->setSize(animation->width, animation->height);
  sandwich->backLayer = BaseElement::create();
  sandwich->animation = animation;
  sandwich->frontLayer = BaseElement::create();
  // The order of adding is the drawing order: back layer, animation, front layer.
  for (BaseElement* layer : {sandwich->backLayer, animation, sandwich->frontLayer}) {
    layer->setAnchors(animation->anchor, animation->parentAnchor);
    layer->setSize(animation->width, animation->height);
    sandwich->addChild(layer);
  }
  return qvAutorelease(sandwich);
}
