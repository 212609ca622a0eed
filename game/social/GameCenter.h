#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// The platform achievement service's client: the device's signed-in player and its achievements
// and scores, kept by the reference server under "/scorer" (BlitzServer's address).
//
// Every report is first kept in the player's stored file ("storedAchievements2_" and the
// player's safe id), then sent one at a time; an answer of 200 takes it off the file. A report
// that fails (the service down, an error status, a time-out) stays stored and halts the sending
// until the player signs in again, in this process or the next. The best percents known are kept
// in "cachedAchievements_" and the safe id, merged with the service's list at each sign-in.
// Traced as "scorer report ID P ok|failed" and "scorer score BOARD N" (" failed" after a failure).
class GameCenter {
 public:
  struct AchievementState {
    double percent = 0;
    bool completed = false;
  };

  static GameCenter* instance();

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

  int32_t getUnlockedAchievementsCount() const;
  std::optional<AchievementState> getAchievementForIdentifier(const std::string& id) const;
  const std::map<std::string, AchievementState>& achievements() const { return cached_; }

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
  void loadAchievements();
  void sendNext();
  std::string url(const std::string& path) const;

  std::string playerId_;
  std::string alias_;
  Stored stored_;
  std::map<std::string, AchievementState> cached_;
  bool sending_ = false;
  // A failure stops the sending until the next sign-in.
  bool halted_ = false;
  // Bumped by every sign-in, so that answers meant for an earlier player are dropped.
  int32_t generation_ = 0;
};
