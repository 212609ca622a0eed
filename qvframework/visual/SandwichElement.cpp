/*
 * Builds a three-layer stack of children around a given element and keeps direct pointers to the
 * layers. Child order carries the meaning: it sets what is drawn behind or in front, and copying
 * finds the layers again by index.
 */
#include "qvframework/visual/SandwichElement.h"

SandwichElement* SandwichElement::create() {
  auto* sandwich = new SandwichElement();
  sandwich->init();
  return qvAutorelease(sandwich);
}

SandwichElement* SandwichElement::initWithAnimation(BaseElement* element) {
  initWithElement(element);
  animation = element;
  return this;
}

SandwichElement* SandwichElement::initWithElement(BaseElement* element) {
  init();
  // Clears earlier children so that the new layers start at index 0.
  removeAllChildren();
  backLayer = BaseElement::create();
  frontLayer = BaseElement::create();
  animation = element;
  for (BaseElement* layer : {backLayer, element, frontLayer}) {
    if (!layer) continue;
    if (element) {
      layer->anchor = element->anchor;
      layer->parentAnchor = element->parentAnchor;
      layer->width = element->width;
      layer->height = element->height;
    }
    addChild(layer);
  }
  if (element) {
    width = element->width;
    height = element->height;
  }
  return this;
}

BaseElement* SandwichElement::copy(bool withChildren, bool withTimelines, bool shareActionData) {
  SandwichElement* copied = create();
  copyInto(copied, withChildren, withTimelines, shareActionData);
  return copied;
}

void SandwichElement::copyInto(SandwichElement* target, bool withChildren, bool withTimelines,
                               bool shareActionData) const {
  // Emptied first so the copied children land at 0, 1 and 2; the pointers then refer to the
  // target's own layers, not the source's.
  target->removeAllChildren();
  copyPropertiesTo(target, withChildren, withTimelines, shareActionData);
  target->backLayer = target->getChild(0);
  target->animation = target->getChild(1);
  target->frontLayer = target->getChild(2);
}
