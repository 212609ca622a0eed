/*
 * Builds the map's television button: a looping animation gets the episode picture placed in its
 * screen part and is then wrapped in a button. A press travels from the button to this element as
 * its delegate and on to the node, which decides what happens.
 */
#include "game/map/CartoonElement.h"

#include "game/map/CartoonNode.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kIdle = 1, kPress = 3, kExtra = 4;

}  // namespace

int32_t CartoonElement::screenQuadOfType(const std::string& type) {
  for (int32_t k = 1; k <= 6; ++k) {
    // "type_3" gives 76 + 3 = 79; "type_7" or an empty type falls through to -1.
    if (type == "type_" + std::to_string(k)) return 76 + k;
  }
  return -1;
}

CartoonElement* CartoonElement::create(Vector position, CartoonNode* node) {
  auto* element = new CartoonElement();
  element->initWithPos(position, node);
  return qvAutorelease(element);
}

CartoonElement* CartoonElement::initWithPos(Vector position, CartoonNode* node) {
  GraphElement::initWithPos(position);
  node_ = node;
  const QuadPlace size = quadPlace(kAtlas, kSizeQuad);
  setSize(size.width, size.height);
  FlashAnimation* television = createFilteredElementShared(kElementFile, {kIdle});
  // Without the animation file an empty animation stands in, so the button still exists and can be
  // pressed.
  if (!television) television = FlashAnimation::create();
  television->setTimelineLoopTypeRecursively(kIdle, LOOP_REPLAY);
  const int32_t quad = screenQuadOfType(node->getCartoonType());
  BaseElement* screen = television->getChildWithName(U"_screen"_qs);
  // An unknown type or an animation without the screen part leaves the television without a
  // picture.
  if (quad >= 0 && screen) {
    Image* picture = Image::createWithResIDQuad(makeImageId(kAtlas, quad));
    picture->setAnchors(CENTER, CENTER);
    screen->addChild(picture);
  }
  AnimatedButtonEx* button =
      AnimatedButtonEx::createWithAnimationAndExtraTimeline(television, nullptr, kPress, kExtra, kIdle, 0);
  button->delegate = this;
  // Scripts and the crawl tell the TV from the map's other plain buttons by it.
  button->setName(U"cartoon"_qs);
  button->setSize(width, height);
  button->setAnchors(CENTER, CENTER);
  addChild(button);
  television->setAnchors(CENTER, CENTER);
  television->playTimeline(kIdle);
  return this;
}

// The button id is ignored, since the element has one button.
void CartoonElement::onButtonPressed(int32_t) { node_->onElementPressed(); }
