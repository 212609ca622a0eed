/*
 * Draws a row of bullets by moving two shared images along it and drawing one of them for each
 * bullet. initWithImages must run first, since it makes the images and derives the bar's size from
 * them; draw then picks the active image at activeIndex.
 */
#include "qvframework/ui/BulletBar.h"

#include <algorithm>

#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/visual/Image.h"

BulletBar* BulletBar::create() { return qvAutorelease(new BulletBar()); }

BulletBar* BulletBar::initWithImages(int32_t activeImageId, int32_t inactiveImageId, float bulletSpacing, int32_t count) {
  BaseElement::init();
  qvAssign(activeImage, Image::createWithResIDQuad(activeImageId));
  qvAssign(inactiveImage, Image::createWithResIDQuad(inactiveImageId));
  activeImage->setAnchor(CENTER);
  inactiveImage->setAnchor(CENTER);
  spacing = bulletSpacing;
  initialSpacing = bulletSpacing;
  bulletCount = count;
  activeIndex = 0;
  height = std::max(activeImage->height, inactiveImage->height);
  // One active bullet plus count - 1 inactive ones, each with a gap: widths 20 and 10, spacing 5
  // and count 4 give 20 + 3 * 15 = 65.
  width = activeImage->width + static_cast<float>(count - 1) * (spacing + inactiveImage->width);
  return this;
}

void BulletBar::dealloc() {
  qvClear(activeImage);
  qvClear(inactiveImage);
  BaseElement::dealloc();
}

void BulletBar::draw() {
  preDraw();
  if (activeImage && inactiveImage) {
    // One explicit batch needs one texture; bullets from two atlases go through the frame's
    // automatic batching instead.
    const bool batch = activeImage->texture == inactiveImage->texture;
    if (batch) beginQuadBatch();
    float left = drawX;
    for (int32_t i = firstIndex; i < bulletCount; ++i) {
      Image* bullet = i == activeIndex ? activeImage : inactiveImage;
      // The images are anchored at their centre, hence the half width.
      bullet->setPosition(left + bullet->width / 2, drawY + height / 2);
      bullet->draw();
      left += bullet->width + spacing;
    }
    if (batch) endQuadBatch();
  }
  postDraw();
}
