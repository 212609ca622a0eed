#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/social/BlitzGame.h"

class AnimatedButtonEx;
class BaseElement;
class ButtonDelegate;
class FacebookPlayer;
class Popup;
class QvString;
class Timeline;

// What the rest of the game asks about the Blitz mode.
class BlitzHelper {
 public:
  // What the Blitz rules need of the store and the progress, installed by them at start-up.
  struct Economy {
    std::function<int32_t(int32_t score)> coinsForScore;
    std::function<int32_t()> activeHatId;
    // The NonConsumableState of the item of a short key ("hat6"), and its setter.
    std::function<int32_t(const std::string& shortKey)> itemState;
    std::function<void(const std::string& shortKey, int32_t state)> setItemState;
    // Credits coins won in Blitz (not committed).
    std::function<void(int32_t coins)> payCoins;
  };
  static Economy& economy();

  // The status tests that sort matches into lists.
  static bool isMyTurn(const Blitz::Game& game);
  static bool isWaitingForOpponent(const Blitz::Game& game);
  static bool isRewardPending(const Blitz::Game& game);
  static bool isArchived(const Blitz::Game& game);
  static bool isActive(const Blitz::Game& game) {
    return isMyTurn(game) || isWaitingForOpponent(game) || isRewardPending(game);
  }

  // The level draw over "blitz_maps.xml" (one name per group, none repeating the one before);
  // empty without the file. Draws through the engine's random source.
  static std::vector<std::string> blitzRandomMaps();
  static std::vector<Blitz::Level> blitzLevels();
  static std::vector<Blitz::Level> blitzTutorialMaps();
  // Where "blitz_maps.xml" is read; tests point it elsewhere.
  static void setMapsFile(const std::string& path);

  // The Blitz mode is on in this edition; tests switch it off to see the map without its entry.
  // Off, it is never available and its tutorial never due.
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
  static int32_t getWinsForHat6() { return 10; }
  static int32_t getWinsForHat7() { return 25; }
  // Removes the tutorial match, gives the first win to a player without one, and marks the
  // tutorial shown (committed).
  static void onTutorialFinished();
  // What the Blitz rules show through the screens, installed by them at start-up.
  struct Screens {
    // Switches to the Blitz screen the way a push asks (by the screen showing).
    std::function<void()> routePush;
    // Offline, the game's message of string 105; else the platform's alert 104 / 302.
    std::function<void()> showConnectionProblem;
    // The "blitzHat" popup of a hat id.
    std::function<Popup*(int32_t hatId)> createHatPopup;
  };
  static Screens& screens();
  // The "blitzHat" popup of the first Blitz hat (9, then 10) earned and not announced yet, which
  // is then marked announced; null when none is due.
  static Popup* createHatPopup();
  static void showConnectionProblemPopup();
  static void showLoginRequiredPopup() { showConnectionProblemPopup(); }

  // A Blitz push the player opened the game from: routed by the screens, only when the mode is
  // available and its tutorial was shown.
  static void handleBlitzPush();
  // The match's result for the player's friends, through the system's share sheet (the text and
  // its link); nothing where the system has none.
  static void shareBlitzResult(const std::string& text, const std::string& link);

  // The text in the Blitz frame (the frame image twice, the right one mirrored), scaled by
  // (width factor, height factor).
  static BaseElement* createFramedText(QvString* text, float widthFactor, float heightFactor);
  // Keeps its element transparent for the hold, then turns it to the colour within 0.2 s.
  static Timeline* createColorTimeline(float r, float g, float b, float a, float hold);

  // The avatar of a Blitz player: the bot's picture, the social network's picture, else the
  // picture of the player's hat named "default" (a screen reads that name as "no picture").
  static BaseElement* createPlayerAvatar(const Blitz::Player& player);
  // The logged-in social player's avatar; null when nobody is logged in.
  static BaseElement* createLocalPlayerAvatar();
  // The player's name in the small font; the fallback when no name is known.
  static BaseElement* createPlayerName(const Blitz::Player& player, QvString* fallback);
  // The social friend whose progress carries the player id; null when none or logged out.
  static FacebookPlayer* findFacebookFriendById(int64_t playerId);
  // By the known player id, else by the player's social account.
  static FacebookPlayer* findFacebookFriend(const Blitz::Player& player);
  // The friend's game speaks a Blitz protocol of 2 or more.
  static bool canChallengeFriend(const FacebookPlayer* friendPlayer);
  // Equal known player ids, a common social account, or the same social friend behind both.
  static bool isSameOpponent(const Blitz::Player& a, const Blitz::Player& b);
  // A finished match offers a rematch: not the tutorial, no running match against the same
  // opponent, and the opponent (when a friend) visible and able to play.
  static bool canRematch(const Blitz::Game& finished, const std::vector<Blitz::Game>& active);

  // The list rows, 600 x 100 buttons over the panels of the Blitz element file.
  static AnimatedButtonEx* createFriendEntry(BaseElement* avatar, BaseElement* name, bool enabled,
                                             BaseElement** textArea = nullptr);
  static AnimatedButtonEx* createRandomOpponentEntry(BaseElement* avatar, BaseElement* name);
  // wins < 0: no wins shown.
  static AnimatedButtonEx* createOpponentEntry(BaseElement* avatar, BaseElement* name, bool enabled, int32_t wins);
  // Null friend: an empty button.
  static AnimatedButtonEx* createSocialFriendEntry(FacebookPlayer* friendPlayer);
  static AnimatedButtonEx* createInviteEntry();
  // A running match; a reward-pending row hands back its panel (the idle animation's element).
  static AnimatedButtonEx* createActiveGameEntry(const Blitz::Game& game, BaseElement** idleElement = nullptr);
  // A finished match, with a rematch button (buttonId, delegate) when a rematch is allowed.
  static BaseElement* createHistoryEntry(const Blitz::Game& game, int32_t buttonId, ButtonDelegate* delegate);
  // The two buttons of the screens' top, each as large as its drawn panel.
  static constexpr float kTopButtonWidth = 600, kTopButtonHeight = 150;
  static AnimatedButtonEx* createNewBlitzButton();
  static AnimatedButtonEx* createFacebookLoginButton();

  // The Blitz wins ("PREFS_BLITZ_TIMES_WON") and who hears of a change. (The Blitz game reports
  // its wins through setTimesWon once it exists.)
  class TimesWonChangedDelegate {
   public:
    virtual ~TimesWonChangedDelegate() = default;
    virtual void blitzTimesWonChanged(int32_t wins) = 0;
  };
  static int32_t getTimesWon();
  // Stores the wins (not committed), grants or takes the Blitz hats at their thresholds ("hat1"
  // worn again when a taken hat was worn) and tells every listener.
  static void setTimesWon(int32_t wins);
  static void incrementTimesWon() { setTimesWon(getTimesWon() + 1); }
  // "PREFS_BLITZ_TIMES_PLAYED": every turn reply.
  static int32_t getTimesPlayed();
  static void addTimesWonDelegate(TimesWonChangedDelegate* delegate);
  static void removeTimesWonDelegate(TimesWonChangedDelegate* delegate);

 private:
  static void tellTimesWonChanged(int32_t wins);
};
