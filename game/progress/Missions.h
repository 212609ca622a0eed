#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/progress/Rewards.h"

// The missions: the configuration's mission records and the player's active missions. (A
// first cut: the times the reminders are scheduled from; the missions themselves come with
// the progression.)
namespace Missions {

struct Mission {
  int64_t startTime = 0;  // seconds since 1970
  int64_t deadline = 0;
};

// Whether `now` lies in [startTime, deadline).
bool isInTimeWindow(const Mission& mission, int64_t now);

class MissionInstance {
 public:
  explicit MissionInstance(const Mission& mission) : mission_(mission) {}

  const Mission& getMission() const { return mission_; }
  // Seconds until the deadline; -1 once it is past.
  int64_t getSecondsLeft() const;
  bool isInTimeWindow() const;
  // The text the player reads. (The goals' texts come with the progression.)
  const std::string& getDescription() const { return description; }

  // Its goal was reached; its reward was paid; the player saw it paid in the missions list.
  bool completed = false;
  bool rewarded = false;
  bool reviewed = false;
  std::string description;

 private:
  Mission mission_;
};

class Config {
 public:
  // Built on first use, destroyed at exit.
  static Config& instance();

  std::vector<Mission> missions;
};

// The argument of a game event: a key (two words; a star's object number and level key, a
// skin index, a level and pack) and a value added to the missions' totals.
struct EventArgInt {
  uint32_t key[2] = {0, 0};
  int32_t value = 0;
};

struct EventArgFloat {
  uint32_t key[2] = {0, 0};
  float value = 0.0f;
};

// Sends an integer event under a key (0, 0 unless given).
void report(int32_t eventId, int32_t value, uint32_t key0 = 0, uint32_t key1 = 0);

// One event as a listener hears it: the value of an integer argument is converted.
struct Event {
  int32_t id = 0;
  uint32_t key[2] = {0, 0};
  double value = 0;
  bool isFloat = false;
};

// Told when the set of missions changes and when a mission is completed.
class ManagerDelegate {
 public:
  virtual ~ManagerDelegate() = default;
  virtual void onMissionsChanged() = 0;
  virtual void onMissionCompleted() = 0;
};

class Manager {
 public:
  static Manager& instance();

  // Hands a game event to every active mission. (No mission is active yet: the event is
  // recorded, "processEvent ID VALUE", once for a run of the same event with no other call
  // between, as the water sends one each frame; the missions' goals come with the progression.)
  void processEvent(int32_t eventId, const EventArgInt& argument);
  void processEvent(int32_t eventId, const EventArgFloat& argument);
  // The fewest seconds any mission has left (-1 for one past its deadline); the largest number
  // when there is no mission.
  int64_t getMinSecondsLeft() const;
  // Sorts the missions by start time, keeping the order of equal starts.
  void sortByStart();
  void addDelegate(ManagerDelegate* delegate) { delegates.push_back(delegate); }
  void removeDelegate(ManagerDelegate* delegate);

  // Pays the mission's reward and marks it rewarded. (The reward tables come with the
  // progression: the call is recorded and pays nothing yet.)
  Rewards::Result collectReward(MissionInstance& mission);
  // Every completed mission whose reward was paid counts as seen by the player.
  void markRewardedReviewed();
  // Expires and replaces missions (none exists yet, so nothing expires). It runs every frame, so
  // it is counted rather than recorded.
  void update();

  // Hears every event after the missions did (tests and traces); null for none.
  std::function<void(const Event&)> listener;
  std::vector<MissionInstance> activeMissions;
  std::vector<ManagerDelegate*> delegates;  // not retained
  int64_t updates = 0;

 private:
  void deliver(const Event& event);

  Event lastRecorded;
  uint64_t lastRecording = 0;  // SeamLog's number for it
};

}  // namespace Missions
