#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"

class Image;

// A row of page bullets; the bullet of the current page shows the active image.
class BulletBar : public BaseElement {
 public:
  static BulletBar* create();
  // A bar is only made with its images: the plain init gives none.
  BulletBar* init() override { return nullptr; }
  void dealloc() override;
  void draw() override;

  virtual BulletBar* initWithImages(int32_t activeImageId, int32_t inactiveImageId, float bulletSpacing, int32_t count);
  virtual void setActiveIndex(int32_t index) { activeIndex = index; }

  Image* inactiveImage = nullptr;
  Image* activeImage = nullptr;
  float spacing = 0;
  int32_t activeIndex = 0;
  int32_t bulletCount = 0;
  int32_t firstIndex = 0;
  float initialSpacing = 0;
};
