#pragma once

#include <cstdint>

#include "game/play/HeroHats.h"
#include "game/play/PreviewElement.h"

class FlashAnimation;

// The hero as the store and the hat offers show it: the result screen's hero, breathing on its
// loop, turned to face the other way, wearing a hat.
class PreviewChompel : public PreviewElement {
 public:
  static constexpr int32_t kHeroFile = 36;  // "chompel_result.pb"
  static constexpr int32_t kIdleLoop = 4;
  static PreviewChompel* create();
  // The hat of its number (5 .. 10); any other number: the bare hero.
  PreviewChompel* initWith(int32_t hatNumber);
  // A hat the store has no number for (the hat offers'); null: the bare hero. Without the hero's
  // file loaded the preview stays empty.
  PreviewChompel* initWithHat(const HeroHats::Hat* hat);
  // Puts on the hat of its number; nothing when it is worn already.
  void setHat(int32_t hatNumber) { setNumber(hatNumber); }

  FlashAnimation* hero = nullptr;  // a child; null when its file is not loaded
  BaseElement* hatFront = nullptr;
  BaseElement* hatBack = nullptr;
  const HeroHats::Hat* hat = nullptr;

 protected:
  void rebuild() override;

 private:
  PreviewChompel* initWith(int32_t hatNumber, const HeroHats::Hat* hat);
};
