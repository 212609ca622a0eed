#pragma once

#include <cstdint>

#include "game/menus/Krel2View.h"

// The root controller's screens by their index among its child views.
enum RootScreenIndex : int32_t {
  kStartupScreen = 0,
  kAgeGateScreen = 1,
  kMenuScreen = 2,
  kGameScreen = 3,
  kLoadingScreen = 4,
  kCompassLoadingScreen = 5,
  kMapPickerScreen = 6,
  kCartoonsScreen = 7,
  kPlayerScreen = 8,
  kMapScreen = 9,
  kBlitzScreen = 10,
  kAchievementsScreen = 11,
  kRootScreenCount = 12
};

// What the root asks of the level screen (3).
class LevelScreen : public Krel2View {
 public:
  virtual void requestPause() { pauseRequested = true; }
  virtual bool isResultScreenVisible() const { return false; }
  // Pauses the running level (the application left the front).
  virtual void pauseLevel() { levelPaused = true; }
  // After the graphics came back.
  virtual void regenerateSceneBuffers() {}

  bool pauseRequested = false;
  bool levelPaused = false;
};

// Every screen of the root is made through this table; a screen still to come is a stand-in
// that shows its number's colour and names itself in the seam log when shown.
namespace RootScreens {

struct Entry {
  const char* name;
  // Created only when its index is empty, never removed by the root (3 to 6).
  bool persistent;
  // A new screen, initialised with the root as parent; the caller keeps the one reference.
  View* (*create)(View* root);
};

// Null outside 0..11.
const Entry* entry(int32_t index);

}  // namespace RootScreens
