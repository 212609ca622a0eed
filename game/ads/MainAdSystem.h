#pragma once

#include <cstdint>

// The native banners' ad system. No banner exists yet: the screen events are recorded and no
// banner is ever shown.
class MainAdSystem {
 public:
  enum ScreenEvent : int32_t {
    kEventOwnInterstitial = 0,
    kEventCandyEaten = 4,
    kEventLevelPlayedAWhile = 5,
    kEventApplicationPaused = 6,
    kEventRestoreStarted = 7,
    kEventRestoreFinished = 8,
  };

  static void processEvent(int32_t event);
  // Removes the native banner and forgets its state (ads were switched off).
  static void reset();
};
