#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QvString;

// One of the game's achievements: its progress is a percent kept in the preferences and reported
// to the game service; a report that completes it announces it with a banner. The 31 of the game
// are the globals below, registered in this order at start-up.
class Achievement {
 public:
  enum Kind : int32_t { kOneShot = 0, kSteps = 2, kPackStars = 3 };

  // initWith: appends the achievement to the registry.
  Achievement(const char* shortId, int32_t titleEntry, Kind kind, int32_t total, int32_t icon);
  Achievement(const Achievement&) = delete;
  Achievement& operator=(const Achievement&) = delete;

  // Every registered achievement, in registration order.
  static const std::vector<Achievement*>& registry();
  // Kept for the root controller's start-up call: the registry exists from the first use.
  static void initRegistry(int32_t unused);
  // The registered achievement with this short or platform id; null for none.
  static Achievement* findByShortId(const std::string& shortId);
  static Achievement* findByPlatformId(const std::string& platformId);

  const std::string& shortId() const { return shortId_; }
  // The service's identifier: the short id as a product of the alternative prefix.
  std::string platformId() const;
  Kind kind() const { return kind_; }
  int32_t total() const { return total_; }
  // A quad of the banner icons (resource 207).
  int32_t icon() const { return icon_; }
  QvString* getTitle() const;
  QvString* getDescription() const;

  // The stored percent, 0..100: a damaged value (not a number, negative) reads as 0, said once.
  static double loadPercent(const std::string& platformId);
  // Stores it without committing.
  static void savePercent(const std::string& platformId, double percent);
  double percent() const { return loadPercent(platformId()); }

  void unlock();
  void setSteps(int32_t steps);
  void addSteps(int32_t steps);
  // Stores the percent (at most 100) and reports it; a report that completes it pushes a banner.
  void reportPercent(double percent);
  // Completed as the service's scorer state says (never with this game's values).
  bool isCompleted() const;
  // The service's progress merged into the stored one: only ever raised; nothing reported.
  void mergeWithGameCenter(bool completed, double steps);
  // Platform id -> percent of every registered achievement above 0.
  static std::map<std::string, double> collectProgress();
  // Announces the achievement with this platform id again; nothing when none has it.
  static void resendAchievementById(const std::string& platformId);
  // Lets the platform service count the registry and merge its list into it (at start-up).
  static void installInScorer();

 private:
  static constexpr int32_t kScorerDirect = 3, kScorerOther = 2, kScorerStateCompleted = 5;
  void storeAndAnnounce(double percent, bool announce);

  std::string shortId_;
  int32_t titleEntry_;
  Kind kind_;
  int32_t icon_;
  int32_t total_;
};

extern Achievement acForestCompleted, acSandCompleted, acJunkyardCompleted, acParkCompleted, acUndergroundCompleted,
    acMarketCompleted, acBakeryCompleted;
extern Achievement acForestPerfect, acSandPerfect, acJunkyardPerfect, acParkPerfect, acUndergroundPerfect,
    acMarketPerfect, acBakeryPerfect;
extern Achievement acRopes200, acAir10, acCuriosity, acMissions100, acCatch10, acBaloons100, acSeaStars10, acTipTongue,
    acBlues100, acLevitation, acCreepyFlight, acBooAlert, acSlowSteady, acRichCrop, acRoundupOfFriends,
    acVictoriousCombo, acTurnTheTables;
