#pragma once

#include <cstdint>
#include <functional>

class Popup;

// What the rest of the game asks about the Blitz mode. (A first cut: whether it can be played,
// which the server configuration and the social login decide once they exist; until then it
// cannot, and its tutorial is never due.)
class BlitzHelper {
 public:
  static bool isBlitzAvailable();
  static void setBlitzAvailable(bool available);
  // "PREFS_BLITZ_TUTORIAL_SHOWN".
  static bool isTutorialShown();
  // Available and its tutorial shown.
  static bool isBlitzReady();
  static bool isTutorialPending() { return false; }
  // Coins one match costs.
  static int32_t getGameCost() { return 45; }
  // The "blitzHat" popup of the first Blitz hat earned and not announced yet; null when none.
  // (No hat is earned before the Blitz games exist: recorded, null.)
  static Popup* createHatPopup();
  // Nobody can log in here: recorded, nothing shown.
  static void showLoginRequiredPopup();

  // A Blitz push the player opened the game from: opens the Blitz mode through the opener, only
  // when the mode is available and its tutorial was shown. (The Blitz screen installs the
  // opener once it exists; until then nothing opens.)
  static void handleBlitzPush();
  static void setBlitzPushOpener(std::function<void()> opener);

  // The Blitz wins ("PREFS_BLITZ_TIMES_WON") and who hears of a change. (The Blitz game reports
  // its wins through setTimesWon once it exists.)
  class TimesWonChangedDelegate {
   public:
    virtual ~TimesWonChangedDelegate() = default;
    virtual void blitzTimesWonChanged(int32_t wins) = 0;
  };
  static int32_t getTimesWon();
  static void setTimesWon(int32_t wins);
  static void addTimesWonDelegate(TimesWonChangedDelegate* delegate);
  static void removeTimesWonDelegate(TimesWonChangedDelegate* delegate);
};
