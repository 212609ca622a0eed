// The world map read from small documents: which copy, the tree, numbering, ropes, paths and the
// answers to the game.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/prefs/PreferenceKeys.h"
#include "game/map/GatesNode.h"
#include "game/map/LevelNode.h"
#include "game/map/MapDump.h"
#include "game/map/SoloObject.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/SigningSecret.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/SignedXml.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/game/map/MapTestSupport.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Pack 0: 1-1, 1-2, then a joint where the road goes on (1-3, a gate needing 5 medals, 1-4) and a
// side branch of three levels (1-21 .. 1-23) starts; 9-9 is linked by no list.
const char kBranchedMap[] =
    "<map width=\"320\"/>"
    "<level id=\"1-1\" x=\"10\" y=\"20\" children=\"1-2\"/>"
    "<level id=\"1-2\" x=\"10\" y=\"40\" children=\"p1\"/>"
    "<point id=\"p1\" x=\"10\" y=\"60\" children=\"1-3,1-21\"/>"
    "<level id=\"1-21\" x=\"30\" y=\"60\" children=\"1-22\"/>"
    "<level id=\"1-22\" x=\"50\" y=\"60\" children=\"1-23\"/>"
    "<level id=\"1-23\" x=\"70\" y=\"60\"/>"
    "<level id=\"1-3\" x=\"10\" y=\"80\" children=\"gates_1\"/>"
    "<gates id=\"gates_1\" x=\"10\" y=\"100\" medals=\"5\" children=\"1-4\"/>"
    "<level id=\"1-4\" x=\"10\" y=\"120\"/>"
    "<level id=\"9-9\"/>";

// Turns nodes back into their document ids, joined by spaces in the order given, so a tree or path
// can be compared as one string. The lookup is by pointer in the map's id table: an empty list
// gives "", and a pointer the table does not hold adds nothing.
std::string ids(const MapStructure& map, const std::vector<GraphNode*>& nodes) {
  std::string text;
  for (GraphNode* node : nodes) {
    for (const auto& [id, named] : map.getNodesById()) {
      if (named == node) text += (text.empty() ? "" : " ") + id;
    }
  }
  return text;
}

// Adds to the launched game the two places a map document is read from: a copy in the bundle
// directory and one in the caches directory. Tests that don't care which copy is used go through
// mapOf instead.
class MapStructureTest : public MapTest {
 protected:
  void writeBundleCopy(const std::string& body) const {
    Platform::makeDirectories(bundleDir.file("maps"));
    // Signed with the secret the game checks against; a copy signed with another one is passed
    // over, as the wrong-signature case below shows.
    Platform::writeFileAtomically(bundleDir.file("maps/!_MapSelectController.xml"),
                                  signXmlBody(Krel2::kConfigSigningSecret, "<map><road>" + body + "</road></map>"));
  }
  static std::string cachesCopy() {
    return QvNative::ApplicationFunctionality::getCachesPath(QvString::createWithUtf8(MapStructure::kDocumentName, -1))
        ->toStdString();
  }
};

TEST_F(MapStructureTest, ReadsTheCachesCopyElseTheBundlesAndAnEmptyMapWhenBothFail) {
  const std::string cachesBody = "<map><road><level id=\"1-1\" children=\"1-2\"/><level id=\"1-2\"/></road></map>";
  struct Case {
    const char* name;
    std::string caches;  // empty: no file
    bool bundle;
    // The value getLoadedCopy should give: 0 for the caches copy, 1 for the bundle's, -1 when
    // neither could be read.
    int32_t copy;
  };
  const Case cases[] = {
      {"a good caches copy", signXmlBody(Krel2::kConfigSigningSecret, cachesBody), true, 0},
      {"no caches copy (a fresh installation)", "", true, 1},
      {"a caches copy with a wrong signature", signXmlBody("another secret", cachesBody), true, 1},
      {"a signed caches copy that is not XML", signXmlBody(Krel2::kConfigSigningSecret, "<map><road"), true, 1},
      {"both copies missing", "", false, -1},
  };
  // Both copies are removed before each case, because a good caches copy left by the case before
  // would be taken ahead of the bundle's.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Platform::removePath(cachesCopy());
    Platform::removePath(bundleDir.file("maps"));
    if (!c.caches.empty()) Platform::writeFileAtomically(cachesCopy(), c.caches);
    if (c.bundle) writeBundleCopy("<level id=\"1-1\"/>");
    // A map of its own for each case, so the documents just written are read rather than what the
    // shared instance already holds.
    MapStructure map;
    EXPECT_EQ(map.getLoadedCopy(), c.copy);
    // The two documents differ in size, two levels in caches and one in the bundle, so the node
    // count confirms which one was really parsed.
    EXPECT_EQ(map.getAllNodes().size(), c.copy == 0 ? 2u : c.copy == 1 ? 1u : 0u);
    // The empty map holds no level, so none is its last one.
    EXPECT_EQ(map.isLastLevel(0, 0), c.copy == 1);
    EXPECT_FALSE(map.isLastLevel(0, 5));
  }
}

// Index counts from 0 within one type on one side, so gates_1 is 0 although three levels precede
// it on the road. A joint has index -1, and a node no list links has -1 for side and index.
// Numbers run through the side branch at its joint before the road goes on: 1-23 gets 5, then 1-3
// gets 6.
TEST_F(MapStructureTest, SideAndIndexCountEachTypeAndRoadApartAndSideLevelsAreNumberedFirst) {
  MapStructure& map = mapOf(kBranchedMap);
  struct Expected {
    const char* id;
    int32_t side, index, number;
  };
  const Expected expected[] = {
      {"1-1", 0, 0, 1},   {"1-2", 0, 1, 2},   {"p1", 0, -1, 0},   {"1-21", 1, 0, 3}, {"1-22", 1, 1, 4},
      {"1-23", 1, 2, 5},  {"1-3", 0, 2, 6},   {"gates_1", 0, 0, 0}, {"1-4", 0, 3, 7}, {"9-9", -1, -1, 0},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.id);
    GraphNode* node = map.getNode(e.id);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->side, e.side);
    EXPECT_EQ(node->index, e.index);
    // Only level nodes carry a number, so the type is checked before the cast; the 0 listed for p1
    // and gates_1 is never compared.
    if (node->getType() == GraphNode::kLevel) {
      EXPECT_EQ(static_cast<LevelNode*>(node)->getNumber(), e.number);
    }
  }
  // Document lengths are doubled on reading: width 320 becomes 640.
  EXPECT_EQ(map.getWidth(), 640.0f);
  EXPECT_EQ(map.getStartNode(), map.getNode("1-1"));
  EXPECT_EQ(map.getLastLevelNode(), map.getNode("1-4"));
  // The list is the numbering walk reversed, with the unlinked 9-9 in front: children stand before
  // their parents and the start node comes last.
  EXPECT_EQ(ids(map, map.getAllNodes()), "9-9 1-4 gates_1 1-3 1-23 1-22 1-21 p1 1-2 1-1");
}

TEST_F(MapStructureTest, RopesEndAtBranchesWithContextPointsOnlyOnTheMainRoadAndSideRopesFirst) {
  MapStructure& map = mapOf(kBranchedMap);
  const auto& ropes = map.getPathPoints();
  ASSERT_EQ(ropes.size(), 3u);
  // The y values alone identify the main road's points, because it runs straight down at x 10.
  // They are twice the document's, so the joint's 60 appears as 120.
  auto ys = [](const MapRope& rope) {
    std::vector<float> values;
    for (const MapPathPoint& point : rope.points) values.push_back(point.y);
    return values;
  };
  // The side branch: from the joint, no context.
  EXPECT_EQ(ropes[0].side, 1);
  EXPECT_EQ(ropes[0].before, 0);
  EXPECT_EQ(ropes[0].after, 0);
  // The four points are p1, 1-21, 1-22 and 1-23, which share one height.
  EXPECT_THAT(ys(ropes[0]), ElementsAre(120, 120, 120, 120));
  // The road up to the joint, with the next two nodes after it.
  EXPECT_EQ(ropes[1].side, 0);
  EXPECT_EQ(ropes[1].before, 0);
  EXPECT_EQ(ropes[1].after, 2);
  // The context points are part of the list: 40, 80 and 120 are the rope itself, while 160 and 200
  // are 1-3 and gates_1, the two counted by after.
  EXPECT_THAT(ys(ropes[1]), ElementsAre(40, 80, 120, 160, 200));
  // From the joint on, with the two nodes before it.
  EXPECT_EQ(ropes[2].before, 2);
  EXPECT_EQ(ropes[2].after, 0);
  EXPECT_THAT(ys(ropes[2]), ElementsAre(40, 80, 120, 160, 200, 240));
  // A rope point standing for a level carries its pack, here 0 for 1-1; the joint at position 2
  // carries -1.
  EXPECT_EQ(ropes[1].points.front().pack, 0);
  EXPECT_EQ(ropes[1].points[2].pack, -1);
}

// A path counts as backwards as soon as it climbs towards the start, even if it then goes down
// again: 1-22 to 1-4 climbs to p1 first. A node to itself is a path of one, and nodes with no
// common branch give an empty path.
TEST_F(MapStructureTest, PathsGoStraightDownOrClimbToTheBranchAndBack) {
  MapStructure& map = mapOf(kBranchedMap);
  struct Case {
    const char* from;
    const char* to;
    const char* path;
    bool backwards;
  };
  const Case cases[] = {
      {"1-22", "1-4", "1-22 1-21 p1 1-3 gates_1 1-4", true},
      {"1-1", "1-23", "1-1 1-2 p1 1-21 1-22 1-23", false},
      {"1-4", "1-2", "1-4 gates_1 1-3 p1 1-2", true},
      {"1-3", "1-3", "1-3", false},
      {"1-1", "9-9", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    // Starts as the opposite of the expected answer, so the check fails unless the call writes the
    // flag, also for an empty path.
    bool backwards = !c.backwards;
    EXPECT_EQ(ids(map, map.getPathFromNodeToNode(map.getNode(c.from), map.getNode(c.to), &backwards)), c.path);
    EXPECT_EQ(backwards, c.backwards);
  }
}

TEST_F(MapStructureTest, TheNextLevelStopsAtAClosedGate) {
  MapStructure& map = mapOf(kBranchedMap);
  // Neither 7 is a possible answer here, so stale values would show.
  int32_t pack = 7, level = 7;
  EXPECT_TRUE(map.getNextLevel(0, 0, &pack, &level));
  EXPECT_EQ(pack, 0);
  EXPECT_EQ(level, 1);
  // Level 2 is 1-3, followed by gates_1, which needs 5 medals while none is won. The call then
  // reports failure and sets both results to -1.
  EXPECT_FALSE(map.getNextLevel(0, 2, &pack, &level));
  EXPECT_EQ(pack, -1);
  EXPECT_EQ(level, -1);
  // Past the joint the road goes on to 1-3, not into the side branch.
  EXPECT_TRUE(map.getNextLevel(0, 1, &pack, &level));
  EXPECT_EQ(level, 2);
  EXPECT_TRUE(map.isLastLevel(0, 3));
  // 1-23 ends the side branch, but the last level is the one that ends the main road.
  EXPECT_FALSE(map.isLastLevel(0, 22));
  // Packs and levels count from 0 in calls and from 1 in ids, so 0 and 20 mean 1-21.
  EXPECT_EQ(map.getLevelNode(0, 20), map.getNode("1-21"));
  EXPECT_EQ(map.getLevelNode(8, 8)->side, -1);
  Preferences::sharedInstance->setInt(0, PREFS_CURRENT_PACK, false);
  Preferences::sharedInstance->setInt(21, PREFS_CURRENT_LEVEL, false);
  EXPECT_EQ(map.getCurrentLevelNode(), map.getNode("1-22"));
}

TEST_F(MapStructureTest, AWonLevelUnlocksTheRoadAndCountsOnlyFirstWinsOnTheMainRoad) {
  MapStructure& map = mapOf(kBranchedMap);
  Preferences* prefs = Preferences::sharedInstance;
  // The win count below rises only if the next level was still locked, so the test needs a fresh
  // progress to start from.
  ASSERT_FALSE(ProgressPrefs::isLevelUnlocked(0, 1));
  EXPECT_FALSE(map.isNextNodeUnlocked(0, 0));
  map.unlockLevel(0, 0);
  EXPECT_TRUE(ProgressPrefs::isLevelUnlocked(0, 1));
  EXPECT_TRUE(map.isNextNodeUnlocked(0, 0));
  // State 1 means unlocked with its opening still waiting in the queue; 2 means the opening has
  // been shown.
  EXPECT_EQ(map.getLevelNode(0, 1)->getState(), 1);
  EXPECT_EQ(prefs->getInt(GENERAL_LEVELS_WON), 1);
  // Won again: the next level is open already.
  map.unlockLevel(0, 0);
  EXPECT_EQ(prefs->getInt(GENERAL_LEVELS_WON), 1);
  // Through the joint: both roads open; a side level's win is never counted.
  map.unlockLevel(0, 1);
  EXPECT_TRUE(ProgressPrefs::isLevelUnlocked(0, 2));
  EXPECT_TRUE(ProgressPrefs::isLevelUnlocked(0, 20));
  map.unlockLevel(0, 20);
  EXPECT_TRUE(ProgressPrefs::isLevelUnlocked(0, 21));
  // The two counted wins are 1-1 and 1-2; the win on 1-21 opened 1-22 without adding to them.
  EXPECT_EQ(prefs->getInt(GENERAL_LEVELS_WON), 2);
  // The queue shows the openings one after another.
  ProcessingQueue::instance()->start();
  EXPECT_EQ(map.getLevelNode(0, 1)->getState(), 2);
  EXPECT_EQ(map.getLevelNode(0, 21)->getState(), 2);
  // A level the map does not hold unlocks nothing, and nothing breaks.
  map.unlockLevel(5, 5);
}

TEST_F(MapStructureTest, LevelStatesLastOverARestartAndAPendingOpeningIsNotPlayedAgain) {
  mapOf(kBranchedMap).unlockLevel(0, 0);
  EXPECT_EQ(MapStructure::instance().getLevelNode(0, 1)->getState(), 1);
  // Dropping the instance makes the next instance() call build the map again from the document and
  // the stored states, as a new start would.
  MapStructure::resetInstance();
  // The pending 1 comes back as 2, so the level is simply open after the restart.
  EXPECT_EQ(MapStructure::instance().getLevelNode(0, 1)->getState(), 2);
  EXPECT_EQ(MapStructure::instance().getLevelNode(0, 0)->getState(), 2);
  EXPECT_EQ(MapStructure::instance().getLevelNode(0, 2)->getState(), 0);
  MapStructure::instance().resetAllNodeStates();
  // The stored key uses the zero-based pack and level, so 0-1 is level 1-2; the reset removes the
  // entry instead of writing 0 to it.
  EXPECT_FALSE(Preferences::sharedInstance->isCached(QvString::createWithStdString("MAP_LEVEL_STATE_0-1")));
}

TEST_F(MapStructureTest, BadDocumentsFollowTheRulesAndTheDumpNamesEachProblem) {
  MapStructure& map = mapOf(
      "<level id=\"1-1\" children=\"1-2, 1-3,nowhere\"/>"
      "<level id=\"1-2\" x=\"ten\" children=\"1-1\"/>"
      "<level id=\"1-3\" children=\"p\"/>"
      "<point id=\"p\" x=\"1\"/><point id=\"p\" x=\"2\" children=\"1-2\"/>"
      "<unknown id=\"1-9\"/><group><level id=\"1-8\"/></group>");
  // " 1-3" keeps its space and names no node; the later "p" replaces the earlier; 1-2 stays
  // under 1-1 (no loop, no second parent).
  EXPECT_EQ(ids(map, map.getStartNode()->getChildren()), "1-2");
  // 4 is twice the later p's x of 2; the earlier p would have given 2.
  EXPECT_EQ(map.getNode("p")->x, 4.0f);
  EXPECT_TRUE(map.getNode("p")->getChildren().empty());
  EXPECT_TRUE(map.getNode("1-2")->getChildren().empty());
  // The node exists, but the only list meant to name it failed to match, so it belongs to no road.
  EXPECT_EQ(map.getNode("1-3")->side, -1);
  // An unknown element makes no node, and a level nested inside another element is not read.
  EXPECT_EQ(map.getNode("1-9"), nullptr);
  EXPECT_EQ(map.getNode("1-8"), nullptr);
  const std::string dump = dumpMap(map);
  EXPECT_THAT(dump, HasSubstr("note: node 1-1: child \" 1-3\" names no node"));
  EXPECT_THAT(dump, HasSubstr("note: node 1-1: child \"nowhere\" names no node"));
  EXPECT_THAT(dump, HasSubstr("note: node 1-2: a coordinate is not a number"));
  EXPECT_THAT(dump, HasSubstr("note: duplicate id p"));
  EXPECT_THAT(dump, HasSubstr("note: node 1-2: child 1-1 would close a loop"));
  EXPECT_THAT(dump, HasSubstr("note: node p: child 1-2 already has a parent"));
  // A missing coordinate counts as 0, and the refused children are absent from the printed list.
  EXPECT_THAT(dump, HasSubstr("node 1-1 level side 0 index 0 number 1 at 0,0 children 1-2\n"));
  EXPECT_EQ(dumpPath(map, "1-2", "1-1"), "path 1-2 -> 1-1 (backwards): 1-2 1-1\n");
  EXPECT_EQ(dumpPath(map, "1-2", "zz"), "path 1-2 -> zz: zz names no node\n");
}

// A node past either end of the map keeps the document's place and is named once.
TEST_F(MapStructureTest, ANodeOutsideTheMapsWidthStaysWhereTheDocumentPutsItAndIsNamedOnce) {
  MapStructure& map = mapOf(
      "<map width=\"100\"/>"
      "<level id=\"1-1\" x=\"0\" y=\"5\" children=\"1-2\"/>"
      "<level id=\"1-2\" x=\"100\" y=\"5\" children=\"1-3\"/>"
      "<level id=\"1-3\" x=\"150\" y=\"5\" children=\"p\"/>"
      "<point id=\"p\" x=\"-5\" y=\"5\"/>");
  EXPECT_EQ(map.getNode("1-3")->x, 300.0f);
  // The position used for drawing agrees with x; it is not clamped to the width.
  EXPECT_EQ(map.getNode("1-3")->getElementPosition().x, 300.0f);
  EXPECT_EQ(map.getNode("p")->x, -10.0f);
  // Only the notes about width are gathered, so exact matching also proves that each node is named
  // once. The bounds themselves are inside: 1-1 at 0 and 1-2 at 200, the doubled width, get no
  // note.
  std::vector<std::string> outside;
  for (const std::string& note : map.getDocumentNotes()) {
    if (note.find("outside the map's width") != std::string::npos) outside.push_back(note);
  }
  EXPECT_THAT(outside, ElementsAre("node 1-3: x 300 lies outside the map's width 200; drawn there all the same",
                                   "node p: x -10 lies outside the map's width 200; drawn there all the same"));
  EXPECT_THAT(dumpMap(map), HasSubstr("note: node 1-3: x 300 lies outside the map's width 200"));
}

TEST_F(MapStructureTest, SoloItemsStandAtTwiceTheirPlaceAndTellTheirKind) {
  MapStructure& map = mapOf("<level id=\"1-1\"/><soloAds x=\"100\" y=\"50\"/><missions x=\"3\"/><soloApps/>");
  const auto& solos = map.getSoloObjects();
  ASSERT_EQ(solos.size(), 3u);
  EXPECT_EQ(solos[0]->x, 200.0f);
  // The height is doubled like x, 50 to 100, and then shifted by the screen's vertical offset; x
  // gets no such shift.
  EXPECT_EQ(solos[0]->y, 100.0f + ScreenSizeMgr::instance().offset.y);
  struct Recorder : SoloObjectDelegate {
    void onSoloObjectPressed(SoloObject*, int32_t kind) override { kinds.push_back(kind); }
    std::vector<int32_t> kinds;
  } recorder;
  solos[0]->onPressed();  // no delegate: nothing
  for (const auto& solo : solos) {
    solo->setDelegate(&recorder);
    solo->onPressed();
  }
  // Items keep document order, and the kind comes from the element name: soloAds 0, soloApps 1,
  // missions 2.
  EXPECT_THAT(recorder.kinds, ElementsAre(0, 2, 1));
}

}  // namespace
