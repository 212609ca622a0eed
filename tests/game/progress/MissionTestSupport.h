/*
 * Builds mission definitions, installs them as the configuration and puts running missions
 * straight into the manager, for tests that need no server reply or file.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/progress/Missions.h"

// Definitions and active missions for tests.
inline Missions::MissionDefinition missionDefinition(int32_t id, int64_t start, int64_t end,
                                                     const std::string& type = "rope_cut", int32_t target = 1) {
  Missions::MissionDefinition definition;
  definition.id = id;
  definition.type = type;
  definition.eventIds = Missions::eventsOfType(type);
  definition.target = target;
  definition.start = start;
  definition.end = end;
  return definition;
}

// Makes the definitions the configured ones.
inline void configureMissions(const std::vector<Missions::MissionDefinition>& definitions) {
  // A fresh content replaces the whole configuration, reward tables included.
  Missions::Config::Content content;
  content.definitions = definitions;
  Missions::Config::instance().setContent(content);
}

inline Missions::MissionInstance& addActiveMission(const Missions::MissionDefinition& definition) {
  auto& missions = Missions::Manager::instance().missions;
  missions.push_back(Missions::MissionInstance::create(definition));
  // The list holds pointers, so the reference survives later additions, though not the mission's
  // removal.
  return *missions.back();
}
