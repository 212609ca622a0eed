#include "game/progress/Missions.h"

#include <algorithm>
#include <limits>
#include <string>

#include "game/media/SeamLog.h"
#include "qvframework/core/QvClock.h"

namespace Missions {
namespace {

int64_t nowSeconds() { return static_cast<int64_t>(currentTimeSeconds()); }

}  // namespace

bool isInTimeWindow(const Mission& mission, int64_t now) { return now >= mission.startTime && now < mission.deadline; }

int64_t MissionInstance::getSecondsLeft() const {
  const int64_t left = mission_.deadline - nowSeconds();
  return left < 0 ? -1 : left;
}

bool MissionInstance::isInTimeWindow() const { return Missions::isInTimeWindow(mission_, nowSeconds()); }

Config& Config::instance() {
  static Config config;
  return config;
}

void report(int32_t eventId, int32_t value, uint32_t key0, uint32_t key1) {
  EventArgInt argument;
  argument.key[0] = key0;
  argument.key[1] = key1;
  argument.value = value;
  Manager::instance().processEvent(eventId, argument);
}

Manager& Manager::instance() {
  static Manager manager;
  return manager;
}

void Manager::processEvent(int32_t eventId, const EventArgInt& argument) {
  deliver(Event{eventId, {argument.key[0], argument.key[1]}, static_cast<double>(argument.value), false});
}

void Manager::processEvent(int32_t eventId, const EventArgFloat& argument) {
  deliver(Event{eventId, {argument.key[0], argument.key[1]}, static_cast<double>(argument.value), true});
}

namespace {

bool sameEvent(const Event& a, const Event& b) {
  return a.id == b.id && a.key[0] == b.key[0] && a.key[1] == b.key[1] && a.value == b.value && a.isFloat == b.isFloat;
}

}  // namespace

void Manager::deliver(const Event& event) {
  if (lastRecording != SeamLog::latest() || !sameEvent(event, lastRecorded)) {
    lastRecorded = event;
    lastRecording = SeamLog::record("Missions::Manager", "processEvent " + std::to_string(event.id) + " " +
                                                             (event.isFloat ? std::to_string(event.value)
                                                                            : std::to_string(static_cast<int64_t>(event.value))));
  }
  if (listener) listener(event);
}

void Manager::update() { ++updates; }

int64_t Manager::getMinSecondsLeft() const {
  int64_t least = std::numeric_limits<int64_t>::max();
  for (const MissionInstance& mission : activeMissions) least = std::min(least, mission.getSecondsLeft());
  return least;
}

void Manager::sortByStart() {
  std::stable_sort(activeMissions.begin(), activeMissions.end(), [](const MissionInstance& a, const MissionInstance& b) {
    return a.getMission().startTime < b.getMission().startTime;
  });
}

void Manager::removeDelegate(ManagerDelegate* delegate) {
  delegates.erase(std::remove(delegates.begin(), delegates.end(), delegate), delegates.end());
}

Rewards::Result Manager::collectReward(MissionInstance& mission) {
  SeamLog::record("Missions::Manager", "collectReward " + mission.getDescription());
  mission.rewarded = true;
  return Rewards::Result{};
}

void Manager::markRewardedReviewed() {
  SeamLog::record("Missions::Manager", "markRewardedReviewed");
  for (MissionInstance& mission : activeMissions) {
    if (mission.completed && mission.rewarded) mission.reviewed = true;
  }
}

}  // namespace Missions
