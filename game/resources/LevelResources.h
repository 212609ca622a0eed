#pragma once

#include <cstdint>

// What each level needs loaded besides the common play resources: for pack and level (both
// counted from 0) a list of resource ids, at most 23.
constexpr int32_t kLevelPacks = 6;
constexpr int32_t kLevelsPerPack = 24;
constexpr int32_t kMaxLevelResources = 23;

// The level's list, ended by -1; an empty list for a pack or level outside the table.
const int32_t* levelResourceList(int32_t pack, int32_t level);
