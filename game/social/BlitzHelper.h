#pragma once

#include <cstdint>
#include <functional>

class BaseElement;
class Popup;
class QvString;
class Timeline;

// What the rest of the game asks about the Blitz mode.
class BlitzHelper {
 public:
  // The Blitz mode is switched off in this edition until its screens and server exist; tests and
  // the developer option --blitz switch it on to see the map's entry. Off, it is never available
  // and its tutorial never due.
  static bool isBlitzEnabled();
  static void setBlitzEnabled(bool enabled);
  // Enabled, and its tutorial shown, or pending with the network reachable.
  static bool isBlitzAvailable();
  // "PREFS_BLITZ_TUTORIAL_SHOWN".
  static bool isTutorialShown();
  // Available and its tutorial shown.
  static bool isBlitzReady();
  // Enabled, its tutorial not shown, and the level that unlocks it (1-15) open.
  static bool isTutorialPending();
  // Whether the unlocking level is open; the progress installs the answer at start-up.
  static void setTutorialUnlockedCheck(std::function<bool()> check);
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

  // The text in the Blitz frame (the frame image twice, the right one mirrored), scaled by
  // (width factor, height factor).
  static BaseElement* createFramedText(QvString* text, float widthFactor, float heightFactor);
  // Keeps its element transparent for the hold, then turns it to the colour within 0.2 s.
  static Timeline* createColorTimeline(float r, float g, float b, float a, float hold);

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
