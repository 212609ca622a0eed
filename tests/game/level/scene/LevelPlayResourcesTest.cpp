// What levelrun (and the level controller) loads for a level: what every level uses, the theme,
// and the level's row of the art table, or every object group for a level outside the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/level/scene/LevelPlayResources.h"
#include "game/level/model/LevelTheme.h"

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

}  // namespace
