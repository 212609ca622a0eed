#pragma once

#include <cstdint>
#include <vector>

// What a level needs loaded to be played, as the level controller queues it: what every level
// uses (candy, rope, hero, star, finger traces, HUD, the power-up bomb), the theme's background,
// fill, decoration and effects, and the art of the level's objects: for a level of the map (pack
// and level counted from 0) its row of the level resource table, for any other level every
// object group and the fireball's art, which no group holds.
std::vector<int32_t> levelPlayResources(int32_t themeId, int32_t pack, int32_t level);
// Every object group of the level resource table, once each.
std::vector<int32_t> allLevelObjectResources();
