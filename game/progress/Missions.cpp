#include "game/progress/Missions.h"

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

Manager& Manager::instance() {
  static Manager manager;
  return manager;
}

void Manager::processEvent(int32_t, const EventArgInt&) {}

void Manager::processEvent(int32_t, const EventArgFloat&) {}

}  // namespace Missions
