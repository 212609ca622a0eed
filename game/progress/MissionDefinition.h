#pragma once

#include <cstdint>
#include <set>
#include <string>

// One configured mission: what it counts, its goal, its window and its reward table.
namespace Missions {

struct MissionDefinition {
  int32_t id = 0;  // also names the saved state "MISSION_<id>"
  std::string type;
  std::set<int32_t> eventIds;  // from the type (eventsOfType)
  int32_t target = 0;
  int32_t timeLimit = 0;  // seconds from the first counted event; 0 none
  int64_t start = 0;      // seconds since 1970
  int64_t end = 0;        // the deadline
  bool countKeysOnce = false;
  std::string descriptionKey;  // empty: the type's own text
  int32_t rewardTable = 0;     // 0..2
  int32_t parameter = 0;       // the finger trace counted by "cut_with_trace"
};

constexpr int32_t kRewardTables = 3;

// The events a type counts; empty for a type without a row.
std::set<int32_t> eventsOfType(const std::string& type);
// The strings-table entry of the type's default text; 0 for none.
int32_t defaultTextEntry(const std::string& type);

}  // namespace Missions
