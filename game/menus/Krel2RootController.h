#pragma once

#include <cstdint>

#include "qvframework/visual/View.h"

// The root of the whole game: owns every screen as a child view (screen changes fade through
// white; touches and the back key go to the screen shown), pauses and resumes the game
// with the application, keeps where a notification asked the game to go, and counts the
// requests for landscape orientation. (So far what the application's frame, life cycle and
// launch need of it; the screens arrive with the menus.)
class Krel2RootController : public View {
 public:
  // A launch target: where the game goes once it has started; 0 is none.
  static constexpr int32_t kNoTarget = 0;

  // A new root with a count of 1; the caller runs init and keeps it.
  static Krel2RootController* create();
  // The launch target a local notification of the kind leads to: kinds 0 and 1 go to 7, 2, 4
  // and 5 to 1, 3 to 8, 7 to 38 to 9; any other kind to none.
  static int32_t notificationToLaunchTarget(int32_t kind);

  // Also loads the strings table every screen and reminder uses.
  Krel2RootController* init() override;
  void activate() override;
  // Traces every switch of the active screen, and a switch to a screen that is not there as
  // refused.
  void showChildView(int32_t index) override;
  void returnFromChildView(View* child) override;
  // While suspended nothing at all runs, not even the screens' update.
  void update(float dt) override;

  void onApplicationPause();
  // Goes to a launch target a notification left pending.
  void onApplicationResume();
  // Asks for push notifications unless the age gate is pending or the player is restricted.
  void registerForPushIfAllowed();
  // Remembers the target; with restart, a game already running starts again from its first
  // screen, which then goes there.
  void requestLaunchTarget(int32_t target, bool restart);
  // Around the reloading of the graphics after the context came back.
  void onRestoreStarted();
  void onRestoreFinished();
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
  int32_t launchTarget = kNoTarget;
  // The screens have started (activate ran).
  bool running = false;
};
