#pragma once

#include <cstdint>

#include "qvframework/visual/View.h"

// The root of the whole game: owns every screen as a child view, pauses and resumes the game
// with the application and counts the requests for landscape orientation. (So far what the
// application's frame and life cycle need of it; the screens arrive with the menus.)
class Krel2RootController : public View {
 public:
  // A new root with a count of 1; the caller runs init and keeps it.
  static Krel2RootController* create();

  Krel2RootController* init() override;
  void activate() override;
  // While suspended nothing at all runs, not even the screens' update.
  void update(float dt) override;

  void onApplicationPause();
  void onApplicationResume();
  void allowLandscape();
  void disallowLandscape();

  int32_t getPlayMode() const { return playMode; }
  void setPlayMode(int32_t mode) { playMode = mode; }

  // Set from the application's resign-active step until its become-active step.
  bool suspended = false;
  // Set by a pause, cleared by the next frame update.
  bool returningFromPause = false;
  int32_t landscapeCounter = 0;
  int32_t playMode = 0;
};
