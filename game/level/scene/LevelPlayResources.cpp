#include "game/level/scene/LevelPlayResources.h"

#include <algorithm>

#include "game/level/model/LevelTheme.h"
#include "game/resources/LevelResources.h"
#include "game/resources/ResourceCatalogue.h"

namespace {

// Candy, rope, grab hook, hero (and its particles), star, fruits, finger traces and HUD, the
// balloons' atlas (before the balloon element of the level's groups), the bomb of the bomb
// power-up, the teleport's portals, the tutorial hand and power-up markers ("tutor") and the
// hint's firefly: the atlases first, as an element file takes its images' textures when it is
// read.
constexpr int32_t kEveryLevel[] = {131, 227, 170, 212, 136, 229, 162, 239, 240, 171, 120, 129, 237, 241, 156,
                                   15,  93,  85,  16,  95,  30,  40,  41,  12,  100, 104, 26};
// Level objects whose art no group of the table holds: the fireball and the flames of the wood
// it burns. Loaded with every group for a level outside the map.
constexpr int32_t kObjectsOutsideTheTable[] = {155, 157, 25, 27};
// The sounds of every level: the hero, balloons, fruits, rope cuts, pulls, stretches and swings,
// stars, impacts and swooshes, the result, the power-ups and the teleport.
constexpr int32_t kLevelSounds[][2] = {{266, 284}, {294, 299}, {306, 318}, {324, 329},
                                       {349, 355}, {368, 370}, {372, 375}};

void addOnce(std::vector<int32_t>& ids, int32_t id) {
  if (id >= 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

bool isImage(int32_t id) {
  const ResourceTableEntry* entry = findResourceEntry(id);
  return entry && entry->firstVariant && entry->firstVariant->kind == RESOURCE_IMAGE;
}

// A row may name an element's group before the group of the atlas it draws from (the trigger's
// button, "H", before the pump button sheet, "I"): the atlases from `from` on go first, or the
// element would be read without their textures and draw nothing.
void atlasesFirst(std::vector<int32_t>& ids, std::size_t from) {
  std::stable_partition(ids.begin() + static_cast<std::ptrdiff_t>(from), ids.end(), isImage);
}

}  // namespace

std::vector<int32_t> allLevelObjectResources() {
  std::vector<int32_t> ids;
  for (int32_t pack = 0; pack < kLevelPacks; ++pack) {
    for (int32_t level = 0; level < kLevelsPerPack; ++level) {
      for (const int32_t* id = levelResourceList(pack, level); *id != -1; ++id) addOnce(ids, *id);
    }
  }
  atlasesFirst(ids, 0);
  return ids;
}

std::vector<int32_t> levelPlayResources(int32_t themeId, int32_t pack, int32_t level) {
  std::vector<int32_t> ids;
  for (int32_t id : kEveryLevel) addOnce(ids, id);
  for (const auto& range : kLevelSounds) {
    for (int32_t id = range[0]; id <= range[1]; ++id) addOnce(ids, id);
  }
  addOnce(ids, LevelTheme::backgroundResource(themeId));
  addOnce(ids, LevelTheme::fillResource(themeId));
  addOnce(ids, LevelTheme::decorationResource(themeId));
  addOnce(ids, LevelTheme::effectsResource(themeId));
  // Grab points of every theme may take the canyon's decorations.
  addOnce(ids, LevelTheme::decorationResource(LevelTheme::kCanyon));
  const bool onTheMap = pack >= 0 && pack < kLevelPacks && level >= 0 && level < kLevelsPerPack;
  const std::size_t objects = ids.size();
  if (onTheMap) {
    for (const int32_t* id = levelResourceList(pack, level); *id != -1; ++id) addOnce(ids, *id);
  } else {
    for (int32_t id : allLevelObjectResources()) addOnce(ids, id);
    for (int32_t id : kObjectsOutsideTheTable) addOnce(ids, id);
  }
  atlasesFirst(ids, objects);
  return ids;
}
