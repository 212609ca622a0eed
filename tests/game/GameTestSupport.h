#pragma once

#include <string>
#include <vector>

#include "game/Krel2Application.h"
#include "platform/LocalNotifications.h"
#include "tests/support/TestSupport.h"

class Krel2Preferences;
class Krel2RootController;

// A game test: temporary data, a bundle holding a small strings table whose entry N reads
// "Text N", the local time zone UTC and the clock stopped at a given moment. The game's
// process-wide state (map gates, missions, Blitz availability, the pending launch target) starts
// empty.
class GameTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Moves the stopped clock: "2024-05-01T21:00:00Z".
  static void setClock(const std::string& isoTime);
  // Starts the game as the host does (launch options first), 640 x 960.
  Krel2Application* launch();
  // Ends the game without the host's life-cycle calls.
  void quit();
  // Runs count frames of 1/60 s through the application.
  void frames(int count) {
    for (int i = 0; i < count; ++i) app->update(1.0f / 60);
  }
  // Long enough for any screen switch: both transitions and the loading screen's half-second wait.
  static constexpr int kSwitchFrames = 120;
  // A first pack of empty levels in the bundle's maps (SetUp installs it).
  void installEmptyLevels() const;
  // Copies a stored-preferences fixture of tests/game/fixtures into the data directory.
  void installStore(const std::string& fixtureName) const;
  // A signed world map document with this body in the caches folder, read at the map's next use.
  static void installMap(const std::string& body);
  // installMap of a road of levels 1-1 .. 1-5, each followed by a gate ("gates_1" ..
  // "gates_4") that opens with 100 medals or after a wait of 10 hours.
  static void installGatesRoad();
  static constexpr int64_t kGateWaitSeconds = 36000;
  // The gate of the road opened.
  void openGate(int gate) const;
  // The level before the gate won and the gate's wait started so that `left` seconds remain.
  void startGateWait(int gate, int64_t left) const;
  // The scheduled notifications, one "KIND FIRE-TIME TEXT" line each, by fire time.
  static std::vector<std::string> schedule();

  // What a run holds in memory of the device secret and the progress words, forgotten as a new
  // run starts.
  static void forgetRunState();

  Krel2Preferences* prefs() const;
  Krel2RootController* root() const;

  TempDir bundleDir;
  Krel2Application* app = nullptr;
  // The trace's lines since SetUp.
  std::vector<std::string> trace;

 private:
  int32_t traceWatcher_ = -1;
  std::string savedTimeZone_;
  bool hadTimeZone_ = false;
};

// "2024-05-01T21:00:00Z" as seconds since 1970.
double isoSeconds(const std::string& isoTime);
