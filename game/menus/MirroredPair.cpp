/*
 * Builds a symmetric ornament from two copies of one image, the second flipped, inside a container
 * sized to hold both halves.
 */
#include "game/menus/MirroredPair.h"

#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/Image.h"

BaseElement* createMirroredPair(int32_t imageId, float width, Image** left, Image** right) {
  BaseElement* container = BaseElement::create();
  Image* images[2] = {Image::createWithResIDQuad(imageId), Image::createWithResIDQuad(imageId)};
  const float imageWidth = images[0]->width;
  const float half = width < 0 ? imageWidth : width;
  // An image without width also gets scale 1, which avoids dividing by zero.
  const float scale = width < 0 || imageWidth <= 0 ? 1 : width / imageWidth;
  for (int32_t i = 0; i < 2; ++i) {
    Image* image = images[i];
    image->setAnchors(BaseElement::LEFT | BaseElement::VCENTER, BaseElement::LEFT | BaseElement::VCENTER);
    // A negative scaleX flips the right copy. For an image 100 wide and halves of 150 the scale is
    // 1.5, the copies' x are 25 and 175, and the container is 300 wide.
    image->scaleX = i == 0 ? scale : -scale;
    // Scaled about its centre, which sits in the middle of its half.
    image->x = half * (static_cast<float>(i) + 0.5f) - imageWidth / 2;
    container->addChild(image);
  }
  container->setSize(half * 2, images[0]->height);
  if (left) *left = images[0];
  if (right) *right = images[1];
  return container;
}
