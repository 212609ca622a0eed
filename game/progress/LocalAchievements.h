#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

class Achievement;

// The achievements on this device: which are available (from the levels unlocked, see
// Krel2AchievementsConfig), which the player has seen on the achievements screen and whose
// rewards were collected (preference flags), and the granting of those rewards.
class Krel2LocalAchievements {
 public:
  static constexpr const char* kReviewedPrefix = "PREFS_ACHIEVEMENT_REVIEWED_";
  static constexpr const char* kRewardedPrefix = "PREFS_ACHIEVEMENT_REWARDED_";

  // Made on first use: reads the configuration, then rebuilds the available set.
  static Krel2LocalAchievements* instance();
  // The instance when it has been made; null before.
  static Krel2LocalAchievements* existing();

  virtual ~Krel2LocalAchievements() = default;
  // The progress words call it whenever a level is written with its unlocked bit.
  void onLevelUnlocked(int32_t pack, int32_t level, bool notify);
  // Rebuilds the available set from the furthest unlocked level.
  virtual void reset();
  bool isAvailable(const std::string& id);
  Achievement* findAchievement(const std::string& id);
  int32_t getAvailableCount() const { return static_cast<int32_t>(available_.size()); }
  int32_t getCompletedCount();
  bool isIdCompleted(const std::string& platformId) const;
  // Achievements without an entry (registry order), then the available entries (entry order).
  void collectVisible(const std::function<void(Achievement*)>& visit);
  std::set<Achievement*> collectUnreviewed();
  std::set<Achievement*> collectUnrewarded();
  int32_t getUnseenCompletedCount();
  int32_t getUnseenNewCount() const;
  void markAllReviewed();
  // Grants the configured reward and sets the rewarded flag (committed), also without an entry.
  void giveReward(Achievement* achievement);
  bool isRewarded(const std::string& id) const;

  // Told the number of available ids when it changes.
  std::function<void(int32_t)> listener;

 private:
  Krel2LocalAchievements();
  void tellListener() const;

  std::unordered_set<std::string> available_;
  std::unordered_map<std::string, Achievement*> lookup_;
};
