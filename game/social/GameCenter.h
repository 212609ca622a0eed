#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Json {
class Value;
}

// The platform achievement service's client: the device's signed-in player and its achievements
// and scores, kept by the reference server under "/scorer" (BlitzServer's address).
//
// Every report is first kept in the player's stored file ("storedAchievements2_" and the
// player's safe id), then sent one at a time; an answer of 200 takes it off the file. A report
// that fails (the service down, an error status, a time-out) stays stored and halts the sending
// until the player signs in again, in this process or the next. The best percents known are kept
// in "cachedAchievements_" and the safe id, merged with the service's list at each sign-in.
// Traced as "scorer report ID P ok|failed" and "scorer score BOARD N" (" failed" after a failure).
// Told the outcome of each authentication of the platform achievement service.
class ScorerDelegate {
 public:
  virtual ~ScorerDelegate() = default;
  virtual void onLoginChanged(bool loggedIn) = 0;
};

class GameCenter {
 public:
  struct AchievementState {
    double percent = 0;
    bool completed = false;
  };

  enum class Screen { Achievements, Leaderboards };
  // The menus draw the service's screens; the service only says which to open.
  using ScreenPresenter = std::function<void(Screen)>;
  enum class LoginAnswer { Ok, Cancel, Fail };

  // What the service needs of the game's achievement registry, which lives above it: the
  // progress installs it at start-up. Without one the registry counts none and merges nothing.
  struct Registry {
    std::function<int32_t()> count;
    // One achievement of the service's list (its percent and completed flag), merged into the
    // local progress; ids the registry does not hold are its to ignore.
    std::function<void(const std::string& id, bool completed, double percent)> merge;
  };
  static Registry& registry();

  static GameCenter* instance();

  // Authentication at start-up: a signed-in player is told at once; without one the service's
  // sign-in sheet waits for the player's answer (answerSignInSheet). Traced "scorer sheet shown".
  void authenticate();
  // The sign-in sheet's answer (or the next sheet's, when none is open): Ok signs the device's
  // player in; Cancel and Fail leave nobody signed in. Traced "scorer login ok|cancel|failed".
  void answerSignInSheet(LoginAnswer answer);
  bool isSignInSheetShown() const { return sheetShown_; }
  // Not retained; null detaches.
  void setDelegate(ScorerDelegate* delegate) { delegate_ = delegate; }

  // Signs the player in (an empty id signs out): reads its files, loads its achievements and
  // sends what is stored.
  void signIn(const std::string& playerId, const std::string& alias);
  void signOut() { signIn("", ""); }
  bool isSignedIn() const { return !playerId_.empty(); }
  const std::string& playerId() const { return playerId_; }
  const std::string& alias() const { return alias_; }

  // Signed out, or a percent that is not a number: false, nothing kept. Else keeps the better
  // percent (at most 100), queues it and answers whether this report completed it.
  bool reportAchievement(const std::string& id, double percent);
  bool reportAchievementAddPercent(const std::string& id, double addedPercent);
  // Sends the stored reports, one at a time, unless one is under way.
  void reportStoredAchievements();
  // Queues every cached achievement again (after the service lost them).
  void resendAchievementsProgress();
  // Forgets the player's achievements here and on the service.
  void resetAchievements();
  // Queues the score for the board (the better one is kept per board) and sends it.
  void reportScore(const std::string& board, int64_t value);

  // Signed in: the sheet of the player's achievements, or of the leaderboards; else nothing.
  void showAchievementsView() const;
  void showLeaderboardsView() const;
  void setScreenPresenter(ScreenPresenter presenter) { presenter_ = std::move(presenter); }

  // -1 while nobody is signed in.
  int32_t getUnlockedAchievementsCount() const;
  // The registry's achievements not completed here (all of them while nobody is signed in).
  int32_t countLockedAchievements() const;
  std::optional<AchievementState> getAchievementForIdentifier(const std::string& id) const;
  const std::map<std::string, AchievementState>& achievements() const { return cached_; }
  // The best score per leaderboard the service holds (loaded at sign-in, raised by each report
  // it takes).
  const std::map<std::string, int64_t>& scores() const { return scores_; }

  // The service's address of a player's photo, side x side; empty without a server.
  static std::string playerPhotoUrl(const std::string& playerId, int32_t side);

  std::string storedPath() const;
  std::string cachedPath() const;

 private:
  struct Stored {
    std::map<std::string, double> achievements;
    std::map<std::string, int64_t> scores;
  };

  void readFiles();
  void writeStored() const;
  void writeCached() const;
  // The service's list of the player's "achievements" or "scores", handed over when it came
  // whole and for the player still signed in.
  void loadList(const std::string& kind, std::function<void(const Json::Value& list)> take);
  void loadAchievements();
  void loadScores();
  void finishAuthentication(bool signedIn);
  void sendNext();
  std::string url(const std::string& path) const;

  std::string playerId_;
  std::string alias_;
  Stored stored_;
  std::map<std::string, AchievementState> cached_;
  std::map<std::string, int64_t> scores_;
  ScreenPresenter presenter_;
  ScorerDelegate* delegate_ = nullptr;
  bool sheetShown_ = false;
  std::optional<LoginAnswer> queuedAnswer_;
  bool sending_ = false;
  // A failure stops the sending until the next sign-in.
  bool halted_ = false;
  // Bumped by every sign-in, so that answers meant for an earlier player are dropped.
  int32_t generation_ = 0;
};
