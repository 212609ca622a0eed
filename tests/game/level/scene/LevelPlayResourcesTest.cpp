// What levelrun (and the level controller) loads for a level: what every level uses, the theme,
// and the level's row of the art table, or every object group for a level outside the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/level/scene/LevelPlayResources.h"
#include "game/level/model/LevelTheme.h"
#include "game/resources/LevelResources.h"
#include "game/resources/ResourceCatalogue.h"

namespace {

bool holds(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

TEST(LevelPlayResourcesTest, TheRowOfTheLevelOrEveryGroup) {
  struct Case {
    int32_t theme, pack, level;
    std::vector<int32_t> present, absent;
  };
  const Case cases[] = {
      // Pack 1 level 15 (I F P): the pump button, the pump, wood, the power-up bomb; no snail, no
      // canyon background, no fireball.
      {LevelTheme::kForest, 0, 14, {121, 90, 249, 15, 85, 95, 171, 158, 160, 129, 12}, {228, 137, 7, 155, 25}},
      // Pack 6 level 1 (J N): the character introduction and the snail.
      {LevelTheme::kCandyshop, 5, 0, {142, 228, 132, 134}, {249, 121}},
      // Outside the map: every group, and the fireball and its flames.
      {LevelTheme::kCanyon, -1, -1,
       {7, 13, 28, 38, 39, 90, 102, 103, 121, 142, 168, 169, 177, 228, 248, 249, 137, 155, 157, 25, 27}, {158}},
  };
  for (const Case& c : cases) {
    const std::vector<int32_t> ids = levelPlayResources(c.theme, c.pack, c.level);
    for (int32_t id : c.present) EXPECT_TRUE(holds(ids, id)) << "pack " << c.pack << " level " << c.level << " id " << id;
    for (int32_t id : c.absent) EXPECT_FALSE(holds(ids, id)) << "pack " << c.pack << " level " << c.level << " id " << id;
    EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()).size(), ids.size()) << "each id once";
  }
}

// An element file takes its images' textures when it is read, so every atlas of the level's object
// art is loaded before its element files, whatever order the row names its groups in (the
// trigger's button before the pump button sheet it draws from, as in pack 6 level 3).
TEST(LevelPlayResourcesTest, TheObjectAtlasesComeBeforeTheirElements) {
  auto kindOf = [](int32_t id) {
    const ResourceTableEntry* entry = findResourceEntry(id);
    return entry && entry->firstVariant ? entry->firstVariant->kind : -1;
  };
  auto check = [&](int32_t pack, int32_t level, const std::vector<int32_t>& objects) {
    const std::vector<int32_t> ids = levelPlayResources(LevelTheme::kCandyshop, pack, level);
    std::ptrdiff_t lastAtlas = -1, firstElement = static_cast<std::ptrdiff_t>(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (!holds(objects, ids[i])) continue;
      const auto at = static_cast<std::ptrdiff_t>(i);
      if (kindOf(ids[i]) == RESOURCE_IMAGE) lastAtlas = std::max(lastAtlas, at);
      if (kindOf(ids[i]) == RESOURCE_ELEMENT) firstElement = std::min(firstElement, at);
    }
    EXPECT_LT(lastAtlas, firstElement) << "pack " << pack << " level " << level;
  };
  for (int32_t pack = 0; pack < kLevelPacks; ++pack) {
    for (int32_t level = 0; level < kLevelsPerPack; ++level) {
      std::vector<int32_t> row;
      for (const int32_t* id = levelResourceList(pack, level); *id != -1; ++id) row.push_back(*id);
      check(pack, level, row);
    }
  }
  check(-1, -1, allLevelObjectResources());
}

}  // namespace
