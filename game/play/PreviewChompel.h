#pragma once

#include <cstdint>

#include "game/play/HeroHats.h"
#include "game/play/PreviewElement.h"
#include "qvframework/core/Vector.h"
#include "qvframework/visual/TimelineDelegate.h"

class FlashAnimation;

// The level's hero as the store and the hat offers show it: on the store's pedestal, breathing on
// its idle loop, turned to face the other way, wearing a hat.
class PreviewChompel : public PreviewElement, public TimelineDelegate {
 public:
  static constexpr int32_t kHeroFile = 85;  // "chompel.pb"
  static constexpr int32_t kIdle = 0, kCandyNear = 1, kCheer = 7;
  static PreviewChompel* create();
  // The hat of its number (5 .. 10); any other number: the bare hero.
  PreviewChompel* initWith(int32_t hatNumber);
  // A hat the store has no number for (the hat offers'); null: the bare hero. Without the hero's
  // file loaded only the pedestal is there.
  PreviewChompel* initWithHat(const HeroHats::Hat* hat);
  // Puts on the hat of its number; nothing when it is worn already.
  void setHat(int32_t hatNumber) { setNumber(hatNumber); }
  // Where the pedestal's centre sits against the preview's.
  static Vector pedestalOffset();
  // The cheer once, then the idle loop again.
  void playHeroTimeline();

  void draw() override;
  void timelineFinished(Timeline* timeline) override;

  FlashAnimation* hero = nullptr;  // a child; null when its file is not loaded
  BaseElement* holders[4] = {};    // hat_front, hat_back, hat_front_2, hat_back_2
  BaseElement* hatFront = nullptr; // the piece in "hat_front"; null: no hat
  const HeroHats::Hat* hat = nullptr;

 protected:
  void rebuild() override;

 private:
  PreviewChompel* initWith(int32_t hatNumber, const HeroHats::Hat* hat);
  void updateHat();
};
