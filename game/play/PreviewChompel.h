#pragma once

#include <cstdint>

#include "game/play/HeroHats.h"
#include "qvframework/visual/BaseElement.h"

class FlashAnimation;

// The hero as the store and the hat offers show it: the result screen's hero, breathing on its
// loop, turned to face the other way, wearing a hat.
class PreviewChompel : public BaseElement {
 public:
  static constexpr int32_t kHeroFile = 36;  // "chompel_result.pb"
  static constexpr int32_t kIdleLoop = 4;
  static PreviewChompel* create();
  // hat null: the bare hero. Without the hero's file loaded the preview stays empty.
  PreviewChompel* initWithHat(const HeroHats::Hat* hat);
  // Nothing when the hat is the one worn already.
  void setHat(const HeroHats::Hat* hat);

  FlashAnimation* hero = nullptr;  // a child; null when its file is not loaded
  BaseElement* hatFront = nullptr;
  BaseElement* hatBack = nullptr;
  const HeroHats::Hat* hat = nullptr;
};
