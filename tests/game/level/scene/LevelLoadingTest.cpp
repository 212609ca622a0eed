// Loading a level with the bundle's designs: the order in which objects join the scene and the
// recorder, and the numbers that name stars, balloons and triggers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/level/objects/Balloon.h"
#include "game/level/objects/Booka.h"
#include "game/level/objects/Candy.h"
#include "game/level/objects/Chompel.h"
#include "game/level/objects/Frog.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/level/objects/Gremlin.h"
#include "game/level/objects/LwRecorder.h"
#include "game/level/objects/Magnet.h"
#include "game/level/objects/Pin.h"
#include "game/level/objects/Pump.h"
#include "game/level/objects/Rope.h"
#include "game/level/objects/Star.h"
#include "game/level/objects/Teleport.h"
#include "game/level/objects/Trigger.h"
#include "game/level/objects/Water.h"
#include "game/level/scene/LevelSounds.h"
#include "game/progress/ProgressPrefs.h"
#include "qvframework/core/QvString.h"
#include "tests/game/level/LoadedLevelTest.h"

namespace {

// The kind of a level element by its class, for comparing orders.
std::string kindOf(const BaseElement* element) {
  if (dynamic_cast<const Rope*>(element)) return "rope";
  if (dynamic_cast<const GeneralPolygon*>(element)) return "polygon";
  if (dynamic_cast<const Balloon*>(element)) return "balloon";
  if (dynamic_cast<const Candy*>(element)) return "candy";
  if (dynamic_cast<const Frog*>(element)) return "frog";
  if (dynamic_cast<const Booka*>(element)) return "booka";
  if (dynamic_cast<const Gremlin*>(element)) return "gremlin";
  if (dynamic_cast<const Chompel*>(element)) return "hero";
  if (dynamic_cast<const Star*>(element)) return "star";
  if (dynamic_cast<const Trigger*>(element)) return "trigger";
  if (dynamic_cast<const Pump*>(element)) return "pump";
  if (dynamic_cast<const Magnet*>(element)) return "magnet";
  if (dynamic_cast<const Pin*>(element)) return "pin";
  if (dynamic_cast<const Teleport*>(element)) return "teleport";
  if (dynamic_cast<const Water*>(element)) return "water";
  if (dynamic_cast<const LevelSounds*>(element)) return "sounds";
  return "";
}

class LevelLoadingTest : public LoadedLevelTest {};

}  // namespace

// The file lists the objects against the scene's order; the ropes (made after every other
// object, those of the file before the grabs') take the first recorder indices, the others
// follow in the scene's fixed order, whatever the file's.
TEST_F(LevelLoadingTest, ObjectsJoinTheSceneAndTheRecorderInTheScenesOrder) {
  load(R"(<gameDesign id="level_design" location="forest"/>
    <star x="50" y="50"/>
    <chompel id="chompel" x="160" y="400"/>
    <booka id="booka" x="260" y="100"/>
    <frog x="40" y="300" path="40,0"/>
    <gremlin x="200" y="300"/>
    <balloon x="250" y="200"/>
    <candy id="candy" x="160" y="100"/>
    <circle id="disc" x="100" y="100" radius="10" body_type="dynamic" gravityScale="1"/>
    <grab x="160" y="40" length="40"/>
    <rope_instance body1_id="disc" body2_id="candy" length="30"/>)");
  ASSERT_EQ(problems(), "");
  const std::vector<std::string> expected = {"rope", "rope", "polygon", "balloon", "candy",
                                             "frog", "booka", "gremlin", "hero",    "star"};
  LwRecorder* recorder = scene->getRecorder();
  std::vector<std::string> recorded;
  for (int32_t i = 0; i < recorder->objectCount(); ++i) {
    recorded.push_back(kindOf(dynamic_cast<BaseElement*>(recorder->objectAt(i))));
  }
  EXPECT_EQ(recorded, expected);
  // The file's rope is rope 1, the grab's rope 2.
  ASSERT_EQ(scene->getRopes().size(), 2u);
  EXPECT_EQ(scene->getRopes()[0]->getBody1(), scene->getDynamicPolygons()[0]->getBody());
  // The children follow the same order (the scene offers touches to the last child first).
  std::vector<std::string> children;
  for (int32_t i = 0; i < scene->childrenCount(); ++i) {
    const std::string kind = kindOf(scene->getChild(i));
    if (!kind.empty() && kind != "rope" && kind != "teleport" && kind != "sounds") children.push_back(kind);
  }
  EXPECT_EQ(children, std::vector<std::string>(expected.begin() + 2, expected.end()));
}

// Pumps join after the dynamic pieces, magnets after the pins, the water after the teleport:
// the children's order is their update order.
TEST_F(LevelLoadingTest, PumpsMagnetsAndWaterJoinAtTheirPlaces) {
  load(R"(<gameDesign id="level_design" location="forest"/>
    <water x="0" y="300" width="320" height="180"/>
    <magnet x="160" y="150"/>
    <trigger x="160" y="400"/>
    <pin x="100" y="200" pin_to_world="1"/>
    <pump x="60" y="400" angle="0"/>
    <balloon x="250" y="200"/>
    <circle x="100" y="100" radius="10" body_type="dynamic" gravityScale="1"/>)");
  ASSERT_EQ(problems(), "");
  std::vector<std::string> children;
  for (int32_t i = 0; i < scene->childrenCount(); ++i) {
    const std::string kind = kindOf(scene->getChild(i));
    if (!kind.empty()) children.push_back(kind);
  }
  const std::vector<std::string> expected = {"polygon", "pump",    "balloon",  "pin",
                                             "magnet",  "trigger", "teleport", "water", "sounds"};
  EXPECT_EQ(children, expected);
}

TEST_F(LevelLoadingTest, StarsBalloonsAndTriggersShareOneRunningNumber) {
  struct Case {
    int32_t pack, level, key;
  };
  // The key is (pack << 16) | level: a level of -1 (none) covers the pack's bits.
  const Case cases[] = {{2, 5, 0x20005}, {0, 0, 0}, {-1, -1, -1}, {3, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    scene->currentPack = c.pack;
    scene->currentLevel = c.level;
    // Gremlins take no number; a balloon past the tenth is not made and takes none either.
    std::string file = R"(<star x="50" y="50"/><gremlin x="100" y="300"/><balloon x="250" y="200"/>
      <trigger x="100" y="100"/><star x="80" y="50"/>)";
    for (int i = 0; i < 10; ++i) file += R"(<balloon x="20" y="20"/>)";
    load(file);
    ASSERT_EQ(problems(), "");
    ASSERT_EQ(scene->getStars().size(), 2u);
    ASSERT_EQ(scene->getBalloons().size(), 10u);
    ASSERT_EQ(scene->getTriggers().size(), 1u);
    const SingleBodyObject* numbered[] = {scene->getStars()[0], scene->getBalloons()[0], scene->getTriggers()[0],
                                          scene->getStars()[1], scene->getBalloons()[9]};
    const int32_t numbers[] = {1, 2, 3, 4, 13};
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(numbered[i]->startWordAsInt(0), numbers[i]) << i;
      EXPECT_EQ(numbered[i]->startWordAsInt(1), c.key) << i;
    }
  }
}

// Only the hero, throwers, bookas, candies and polygons are found by their id (ropes, grabs,
// balloons and snails name their objects so); an empty id enters nothing.
TEST_F(LevelLoadingTest, OnlyTheKindsRopesTieToAreFoundById) {
  load(R"(<chompel id="chompel" x="160" y="400"/><thrower id="thrower" x="60" y="300"/>
    <booka id="booka" x="260" y="100"/><candy id="candy" x="160" y="100"/>
    <rectangle id="wall" x="160" y="460" width="300" height="10" body_type="static"/>
    <star id="star" x="50" y="50"/><grab id="grab" x="160" y="40" length="40"/>
    <balloon id="balloon" x="250" y="200"/><gremlin id="gremlin" x="200" y="300"/>
    <trigger id="trigger" x="100" y="100"/><helicopter id="helicopter" x="100" y="200"/>
    <circle id="" x="10" y="10" radius="5"/>)");
  ASSERT_EQ(problems(), "");
  struct Case {
    const char* id;
    bool found;
  };
  const Case cases[] = {{"chompel", true}, {"thrower", true}, {"booka", true},    {"candy", true},
                        {"wall", true},    {"star", false},   {"grab", false},    {"balloon", false},
                        {"gremlin", false}, {"trigger", false}, {"helicopter", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(scene->getObjectById(QvString::createWithStdString(c.id)) != nullptr, c.found) << c.id;
  EXPECT_EQ(scene->getObjectById(U"candy"_qs), scene->getCandies()[0]);
  EXPECT_EQ(scene->getObjectById(nullptr), nullptr);
}

// A position no level has (not a number, or hundreds of metres away) would break the physics
// of everything tied to the object: the node is refused, naming it, and the level loads on.
TEST_F(LevelLoadingTest, PositionsOutOfReachAreRefusedNamingTheNode) {
  struct Case {
    const char* node;
    const char* problem;
  };
  const Case cases[] = {
      {R"(<grab x="1111111110111111111111111111111" y="60" length="60"/>)", "node 1 <grab> refused: \"x\" 1111111110111111111111111111111 is out of range"},
      {R"(<candy id="candy" x="160" y="nan"/>)", "node 1 <candy> refused: \"y\" nan is out of range"},
      {R"(<star x="-inf" y="10"/>)", "node 1 <star> refused: \"x\" -inf"},
      {R"(<chompel id="chompel" x="100001" y="10"/>)", "node 1 <chompel> refused: \"x\" 100001"},
      {R"(<circle x="1e9" y="10" radius="5"/>)", "node 1 <circle> refused: \"x\" 1e9"},
  };
  for (const Case& c : cases) {
    load(std::string(c.node) + R"(<candy id="candy2" x="160" y="100"/>)");
    ASSERT_EQ(scene->getLoadProblems().size(), 1u) << c.node;
    EXPECT_NE(scene->getLoadProblems()[0].find(c.problem), std::string::npos) << scene->getLoadProblems()[0];
    EXPECT_EQ(scene->getObjectById(U"candy2"_qs) != nullptr, true) << "the level loads on";
    step(3);
  }
  // Far but not out of reach.
  load(R"(<star x="-5000" y="99999"/>)");
  EXPECT_EQ(problems(), "");
}

std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Counts that would take seconds per frame (each balloon, object and rope link is a body) are
// refused, said once, and the level loads on. A grab of length 2000 has a rope of 200 links.
TEST_F(LevelLoadingTest, CountsBeyondTheLevelsBoundsAreRefusedNamingTheNode) {
  struct Case {
    const char* name;
    std::string nodes;
    const char* problem;  // empty: none
  };
  const Case cases[] = {
      {"a thousand balloons on a grab", R"(<grab x="160" y="40" length="50" balloons="1000"/>)",
       "node 1 <grab> refused: \"balloons\" 1000 is out of range (0..10)"},
      {"balloons beyond any whole number", R"(<balloonGenerator x="160" y="40" balloons="1e300"/>)",
       "node 1 <balloonGenerator> refused: \"balloons\" 1e300 is out of range"},
      {"no number of balloons", R"(<grab x="160" y="40" length="50" balloons="nan"/>)", "\"balloons\" nan"},
      {"ten balloons on a grab", R"(<grab x="160" y="40" length="50" balloons="10"/>)", ""},
      {"a hundred and one objects", repeat(R"(<circle x="50" y="50" radius="5" body_type="dynamic"/>)", 101),
       "node 101 <circle> refused: more than 100 objects in the level"},
      {"a thousand objects, said once", repeat(R"(<star x="50" y="50"/>)", 1000), "node 101 <star> refused"},
      {"a thousand rope links", repeat(R"(<grab x="160" y="40" length="2000"/>)", 5), ""},
      {"a thousand and two hundred", repeat(R"(<grab x="160" y="40" length="2000"/>)", 6),
       "node 6 <grab> refused: its rope links would pass the level's 1000"},
      {"balloons' ropes count", R"(<grab x="160" y="40" length="2000" balloons="5"/>)",
       "node 1 <grab> refused: its rope links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.nodes + R"(<candy id="candy" x="160" y="100"/>)");
    if (c.problem[0] == 0) {
      EXPECT_EQ(problems(), "");
    } else {
      ASSERT_EQ(scene->getLoadProblems().size(), 1u) << problems();
      EXPECT_NE(scene->getLoadProblems()[0].find(c.problem), std::string::npos) << problems();
    }
    step(2);
  }
}

// In the game's own play (play mode 1, a level of the map) the level challenge learns whether
// the medal of the mode being played is already held.
TEST_F(LevelLoadingTest, TheLevelChallengeKnowsAMedalAlreadyHeld) {
  struct Case {
    const char* name;
    int32_t playMode, pack, level, mode;
    bool already;
  };
  const Case cases[] = {
      {"the challenge medal held", 1, 1, 4, 2, true},
      {"the classic medal not held", 1, 1, 4, 0, false},
      {"another level", 1, 1, 5, 2, false},
      {"outside the game's play", 0, 1, 4, 2, false},
      {"no level of the map", 1, -1, 4, 2, false},
  };
  ProgressPrefs::setMedal(1, 4, 2, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Challenge::levelChallenge.setAlreadyCompleted(true);  // whatever the last level left
    GameState::instance().setMode(c.mode);
    scene->playMode = c.playMode;
    scene->currentPack = c.pack;
    scene->currentLevel = c.level;
    load("");
    EXPECT_EQ(Challenge::levelChallenge.wasAlreadyCompleted(), c.already);
  }
  ProgressPrefs::setMedal(1, 4, 2, false);
  GameState::instance().setMode(0);
}

// Only the scene's making lets the hero greet (the first hero takes the greeting, a restart
// has none), and the very first level of the map opens with falling leaves instead.
TEST_F(LevelLoadingTest, TheHeroGreetsOncePerSceneButNotInTheFirstLevel) {
  struct Case {
    int32_t playMode, pack, level;
    bool greets;
  };
  const Case cases[] = {{1, 0, 0, false}, {1, 0, 1, true}, {1, 1, 0, true}, {0, 0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.playMode) + " " + std::to_string(c.pack) + " " + std::to_string(c.level));
    GameScene* fresh = GameScene::create();
    fresh->retain();
    fresh->playMode = c.playMode;
    fresh->currentPack = c.pack;
    fresh->currentLevel = c.level;
    XMLDocument* document = XMLDocument::create();
    const std::string empty = R"(<map><layer name="Objects"/></map>)";
    ASSERT_TRUE(document->parseBytes(empty.data(), empty.size()));
    fresh->loadLevel(document->root);
    EXPECT_EQ(fresh->heroGreets, c.greets);
    fresh->release();
  }
  load(R"(<chompel id="chompel" x="160" y="400"/>)");
  EXPECT_FALSE(scene->heroGreets);
  load("");
  EXPECT_FALSE(scene->heroGreets);
}

// The level's challenge nodes fill the level and fruit challenges; every load starts them over
// and asks for three stars in classic play.
TEST_F(LevelLoadingTest, ChallengeNodesSetTheLevelsConditions) {
  load(R"(<challenge maxRopes="2" forbiddenElements="frog"/><fruit_challenge minFruits="40" gift="bomb"/>)");
  EXPECT_EQ(Challenge::levelChallenge.maxRopes, 2);
  EXPECT_EQ(Challenge::levelChallenge.forbiddenElements, 8u);
  EXPECT_EQ(Challenge::fruitChallenge.minFruits, 40);
  EXPECT_EQ(Challenge::fruitChallenge.gift, Challenge::kGiftBomb);
  EXPECT_EQ(Challenge::starsChallenge.desiredStars, 3);
  load("");
  EXPECT_FALSE(Challenge::levelChallenge.hasConditions());
  EXPECT_FALSE(Challenge::fruitChallenge.hasConditions());
  EXPECT_EQ(Challenge::starsChallenge.desiredStars, 3);
}
