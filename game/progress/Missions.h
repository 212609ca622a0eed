#pragma once

#include <cstdint>
#include <vector>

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

 private:
  Mission mission_;
};

class Config {
 public:
  // Built on first use, destroyed at exit.
  static Config& instance();

  std::vector<Mission> missions;
};

class Manager {
 public:
  static Manager& instance();

  std::vector<MissionInstance> activeMissions;
};

}  // namespace Missions
