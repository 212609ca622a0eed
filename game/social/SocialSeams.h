#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/media/SeamPopup.h"
#include "game/media/SeamView.h"
#include "game/social/BlitzGame.h"
#include "game/social/ServerConfigManager.h"
#include "qvframework/visual/BaseElement.h"

class QvString;
class XMLNode;

// Stand-ins for the social services: nobody is logged in and no server answers; whatever asks
// hears its answer at once.

class ScorerDelegate;

// The platform achievement service as the game calls it (GameCenter answers): signed in when
// the device has a player (--scorer-player) or the sign-in sheet signed one in.
class GameCenterBridge {
 public:
  // A system from "4.1" on and none of the oldest devices (legacy classes 1, 2 and 5).
  static bool isAvailable();
  static bool isLoggedIn();
  static bool isLoginRequired() { return false; }
  static void showLoginPrompt() {}
  // Authenticates (the sign-in sheet when nobody is signed in) and sets the scorer values the
  // achievements test: type 1, state 4.
  static void init();
  static bool isInitialised();
  static void setDelegate(ScorerDelegate* delegate);
  static int32_t scorerType();
  static int32_t scorerState();
  static bool canShowAchievementNotification() { return true; }
  // Signed out: false. Signed in: keeps the best percent for the id and sends it; true when this
  // report is the one that takes it to 100.
  static bool reportAchievement(const std::string& platformId, double percent);
  // The service takes no separate completion, and the other scorer kind has no service here.
  static bool reportAchievementCompleted(const std::string&) { return false; }
  static bool reportAchievementOther(const std::string&, double) { return false; }
  // The player's completed achievements; 0 when nobody is signed in.
  static int32_t getUnlockedAchievementsCount();
  // The game's achievements less the completed ones.
  static int32_t countLockedAchievements();
  // Signed in: the board's best is kept and sent ("scorer score ID N"), again after a failure.
  static void reportScore(int64_t score, const std::string& leaderboardId);
  static void showAchievements();
  static void showLeaderboards();
};

// The rate-me request: the platform's alert with its title, text and three answers; no store
// review exists here, so every answer dismisses it.
namespace ReviewRequest {
// Recorded as "ReviewRequest show"; onDismissed runs at once.
void show(QvString* title, QvString* text, QvString* rate, QvString* later, QvString* never,
          const std::function<void()>& onDismissed);
}  // namespace ReviewRequest
