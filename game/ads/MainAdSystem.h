#pragma once

#include <cstdint>

// The native banners' ad system. (A first cut: the screen events the application sends it;
// the banners come with the ads.)
class MainAdSystem {
 public:
  enum ScreenEvent : int32_t {
    kEventApplicationPaused = 6,
    kEventRestoreStarted = 7,
    kEventRestoreFinished = 8,
  };

  static void processEvent(int32_t event);
};
