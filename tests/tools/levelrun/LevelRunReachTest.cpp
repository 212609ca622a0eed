// levelrun --reach: what play alone reaches on a world map, walked on small map documents.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/map/MapTestSupport.h"
#include "tools/levelrun/LevelRunReach.h"

using ::testing::Contains;

namespace {

// 1-1 and 1-2, then a joint: the main road goes on through gates_1 to 1-3, a side branch through
// gates_2 to 1-4.
std::string roadWithGates(int mainMedals, int sideMedals) {
  return "<map width=\"320\"/>"
         "<level id=\"1-1\" x=\"10\" y=\"20\" children=\"1-2\"/>"
         "<level id=\"1-2\" x=\"10\" y=\"40\" children=\"p1\"/>"
         "<point id=\"p1\" x=\"10\" y=\"60\" children=\"gates_1,gates_2\"/>"
         "<gates id=\"gates_1\" x=\"10\" y=\"80\" medals=\"" + std::to_string(mainMedals) + "\" children=\"1-3\"/>"
         "<gates id=\"gates_2\" x=\"40\" y=\"60\" medals=\"" + std::to_string(sideMedals) + "\" children=\"1-4\"/>"
         "<level id=\"1-3\" x=\"10\" y=\"100\"/>"
         "<level id=\"1-4\" x=\"60\" y=\"60\"/>";
}

// The first pack's first `count` levels: the first played in all three modes (three medals), the
// others in the classic one.
std::vector<LevelRunListed> firstPack(int count) {
  std::vector<LevelRunListed> levels;
  for (int index = 0; index < count; ++index) {
    levels.push_back({0, index, "1_0" + std::to_string(index + 1) + ".xml", index == 0 ? std::vector<int32_t>{0, 1, 2}
                                                                                    : std::vector<int32_t>{0}});
  }
  return levels;
}

class LevelRunReachTest : public MapTest {};

TEST_F(LevelRunReachTest, WalksTheMapAsPlayAloneCan) {
  struct Case {
    const char* name;
    int mainMedals, sideMedals, listed;
    int levels, medals;
    std::vector<std::string> waitOnly, problems;
  };
  // Before the joint play wins 4 medals (3 + 1); each level past it one more.
  const Case cases[] = {
      {"every gate opens by the medals before it", 4, 4, 4, 4, 6, {}, {}},
      {"a side gate opens by medals won past a main-road gate", 4, 5, 4, 4, 6, {}, {}},
      {"a side gate asking more than the whole map gives never opens", 4, 7, 4, 3, 5, {},
       {"gates_2 on a side branch asks 7 medals; play wins 5 without it", "level 1-4 cannot be reached from the first level"}},
      {"a main-road gate asking more than lies before it opens by its wait", 6, 4, 4, 4, 6,
       {"gates_1 asks 6 medals; play before it wins 5"}, {}},
      {"a listed level without a node", 4, 4, 5, 4, 6, {}, {"level 1-5 (1_05.xml) has no node on the map"}},
      {"a node without a level stops the road", 4, 4, 3, 3, 5, {}, {"node 1-4 names no level of the map lists"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MapReach reach = reachMap(mapOf(roadWithGates(c.mainMedals, c.sideMedals)), firstPack(c.listed));
    EXPECT_EQ(reach.levels, c.levels);
    EXPECT_EQ(reach.medals, c.medals);
    EXPECT_EQ(reach.waitOnly, c.waitOnly);
    EXPECT_EQ(reach.problems, c.problems);
  }
}

// Once the lists hold every level of the game, a gate that opens by its wait alone is a fault of
// the map: the gates' medals are set for the whole game.
TEST_F(LevelRunReachTest, AWaitOnlyGateIsAProblemOnceTheGameIsWhole) {
  std::vector<LevelRunListed> levels = firstPack(4);
  for (int pack = 1; pack < 6; ++pack) {
    for (int index = 0; index < 24; ++index) levels.push_back({pack, index, "", {0}});
  }
  for (int index = 4; index < 24; ++index) levels.push_back({0, index, "", {0}});
  ASSERT_EQ(levels.size(), 144u);
  const MapReach reach = reachMap(mapOf(roadWithGates(6, 4)), levels);
  ASSERT_EQ(reach.waitOnly.size(), 1u);
  EXPECT_THAT(reach.problems, Contains("gates_1 asks 6 medals; play before it wins 5: it opens by its wait alone"));
}

}  // namespace
