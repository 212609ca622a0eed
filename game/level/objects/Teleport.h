#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/TimelineDelegate.h"

class FlashAnimation;
class LevelWorld;

// The portals of the teleport power-up, one per level scene. Turning the mode on opens a
// humming portal at the hero; a jump collapses it and flashes a second portal at the target;
// turning the mode off without a jump closes it. The scene decides whether the hero may go and
// moves it; this only shows the portals, plays their sounds and says whether a jump may start.
class Teleport : public BaseElement, public TimelineDelegate {
 public:
  enum State : int32_t { kIdle = 0, kOpen = 1, kJumping = 2, kClosing = 3 };

  // The timelines of "teleport.pb".
  enum TimelineIndex : int32_t {
    kPortalOpen = 0,
    kPortalIdle = 1,
    kPortalClose = 2,
    kDepartureFlash = 3,
    kArrivalPortal = 5,
    kArrivalFlash = 6,
    kGlowHold = 7,
    kGlowOpen = 8,
    kGlowClose = 9,
  };
  static constexpr int32_t kElement = 100;  // "teleport.pb"
  static constexpr int32_t kSoundIdle = 373;  // "teleport_idle_2", looped
  static constexpr int32_t kSoundOff = 374;
  static constexpr int32_t kSoundOn = 375;

  static Teleport* create();
  virtual Teleport* initWithScene(LevelWorld* scene);
  void dealloc() override;

  void open();
  // Pixels; false unless the portal is open.
  bool jumpTo(float x, float y);
  void close();
  void drawBack();
  void drawFront();
  // Which parts each pass draws: the portals behind the objects, flashes and glow in front.
  void showParts(bool portals);
  void update(float dt) override;
  void timelineFinished(Timeline* timeline) override;

  State state = kIdle;
  LevelWorld* scene = nullptr;  // not retained: the scene owns the teleport
  float targetX = 0, targetY = 0;
  // An open request that came while a sequence was running.
  bool reopen = false;
  // Children of this element; null when "teleport.pb" is not loaded.
  FlashAnimation* departurePortal = nullptr;
  FlashAnimation* departureFlash = nullptr;
  FlashAnimation* departureGlow = nullptr;
  FlashAnimation* arrivalPortal = nullptr;
  FlashAnimation* arrivalFlash = nullptr;

 private:
  FlashAnimation* makePart(std::initializer_list<int32_t> timelines, const char* additivePart, uint8_t blend);
  // The portal has opened: it hums.
  void opened();
  // The portal at the hero has collapsed: the hum stops and the portal at the target flashes.
  void arrive();
  void collapse();
  void finishSequence();
  void placeDeparture(float x, float y);
};
