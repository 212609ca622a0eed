// The level's sounds on a loaded level: contacts, rope cuts and every object's own sounds play
// through the installed sound manager, looped ones through the level's looped-sound set.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/level/scene/GameScene.h"
#include "game/level/objects/Candy.h"
#include "game/level/scene/LevelSounds.h"
#include "game/level/objects/Snail.h"
#include "game/level/objects/Teleport.h"
#include "game/level/scene/UniversalSoundGenerator.h"
#include "game/media/LoopedSounds.h"
#include "game/media/SoundMgr.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "tests/game/level/LoadedLevelTest.h"
#include "tests/game/level/RecordingSounds.h"

namespace {

class LevelSoundsTest : public LoadedLevelTest {
 protected:
  void TearDown() override {
    LoadedLevelTest::TearDown();
    clearLoopedSounds(loopedSounds());
  }
  // Loads the objects as a new level, the previous one's objects gone as between frames.
  void loadAfresh(const std::string& objects) {
    QvAutoreleasePool::drainAndRelease();
    load(objects);
  }
  // A tap at scene pixels.
  void tap(float x, float y) {
    scene->onTouchDown(x, y, 0);
    scene->onTouchUp(x, y, 0);
  }
  void swipe(float x1, float y1, float x2, float y2) {
    scene->onTouchDown(x1, y1, 0);
    scene->onTouchMove(x2, y2, 0);
    scene->onTouchUp(x2, y2, 0);
  }

  InstalledRecordingSounds sounds;
};

constexpr char kFloor[] = "<rectangle x=\"160\" y=\"440\" width=\"320\" height=\"20\" body_type=\"static\"/>";
constexpr char kHeroOnFloor[] = "<chompel id=\"chompel\" x=\"160\" y=\"408\"/>";

}  // namespace

TEST_F(LevelSoundsTest, ACandyHittingTheFloorSoundsOnce) {
  // Dropped from 1.8 m above the floor it lands at about 6 m/s: one impact of the static family.
  load(std::string(kFloor) + "<candy id=\"candy\" x=\"160\" y=\"235\"/>");
  step(120);
  int impacts = 0;
  float loudest = 0;
  for (std::size_t i = 0; i < sounds->log.size(); ++i) {
    const std::string& line = sounds->log[i];
    if (line == std::to_string(UniversalSoundGenerator::kStaticImpact[0]) ||
        line == std::to_string(UniversalSoundGenerator::kStaticImpact[1])) {
      ++impacts;
      loudest = std::max(loudest, sounds->volumes[i]);
    }
  }
  // The candy's small bounces are too soft to hear, and the landing's contacts make one sound.
  EXPECT_EQ(impacts, 1);
  EXPECT_NEAR(loudest, UniversalSoundGenerator::impactIntensity(6.0f), 0.2f);
}

TEST_F(LevelSoundsTest, TheSwooshCheckListsOnlyTheCandies) {
  // The hero, a polygon, a star's body and a body without an object are in the world, but only
  // the candy can swoosh.
  load(std::string(kFloor) + kHeroOnFloor + "<candy id=\"candy\" x=\"100\" y=\"200\"/><star x=\"240\" y=\"100\"/>");
  b2BodyDef bare;
  scene->getWorld()->CreateBody(&bare);
  LevelSounds* levelSounds = LevelSounds::create(scene);
  ASSERT_EQ(scene->getCandies().size(), 1u);
  b2Body* candy = scene->getCandies()[0]->getBody();
  candy->SetLinearVelocity({1.5f, -2.0f});
  // A list left from an earlier frame is replaced, not added to.
  std::vector<CandyMotion> candies{{&bare, {9, 9}}, {&bare, {8, 8}}};
  levelSounds->listCandies(candies);
  ASSERT_EQ(candies.size(), 1u);
  EXPECT_EQ(candies[0].body, candy);
  EXPECT_EQ(candies[0].velocity, (Vector{1.5f, -2.0f}));
}

TEST_F(LevelSoundsTest, EveryObjectSoundsWhereItActs) {
  struct Case {
    const char* what;
    std::string level;
    std::function<void()> act;
    std::vector<std::string> heard;  // in this order
  };
  const Case cases[] = {
      {"a cut rope snaps (the short cut: a candy's weight is no strain)",
       "<grab x=\"160\" y=\"60\" length=\"60\"/><candy id=\"candy\" x=\"160\" y=\"120\"/>",
       [this] {
         step(60);
         swipe(220.0f, 180.0f, 420.0f, 180.0f);
       },
       {"308|309"}},
      {"a tapped balloon pops", "<balloon x=\"160\" y=\"200\"/>", [this] { tap(320.0f, 400.0f); },
       {"294|295|296"}},
      {"the candy falling through a star rings it, and the hero chomps it",
       std::string(kFloor) + kHeroOnFloor + "<star x=\"160\" y=\"250\"/><candy id=\"candy\" x=\"160\" y=\"200\"/>",
       [this] { step(180); }, {"316", "268"}},
      {"a frog opens its mouth, then closes it", "<frog x=\"100\" y=\"300\" path=\"120,0\"/>",
       [this] {
         tap(200.0f, 600.0f);
         step(30);
         tap(200.0f, 600.0f);
       },
       {"255|256", "257|258"}},
      {"a snail starts and stops",
       "<rectangle id=\"block\" x=\"160\" y=\"350\" width=\"200\" height=\"100\" body_type=\"static\"/>"
       "<snail x=\"0\" y=\"0\" attachTo=\"block\" speed=\"1\"/>",
       [this] {
         step(1);
         const Snail* snail = nullptr;
         for (int32_t i = 0; i < scene->childrenCount() && !snail; ++i) {
           snail = dynamic_cast<const Snail*>(scene->getChild(i));
         }
         ASSERT_NE(snail, nullptr);
         const float x = snail->x, y = snail->y - Snail::kViewLift;  // it starts upright on the top
         tap(x, y);
         step(10);
         tap(x, y);
       },
       {"286", "285"}},
      {"a booka dropping onto the hero takes fright", std::string(kFloor) + kHeroOnFloor +
       "<booka id=\"booka\" x=\"160\" y=\"330\"/>", [this] { step(60); }, {"251"}},
      {"a tapped gremlin multiplies", std::string(kFloor) + "<gremlin x=\"160\" y=\"400\"/>",
       [this] {
         step(30);
         tap(320.0f, 800.0f);
       },
       {"259|260|261"}},
      {"a helicopter hums from the start and catches the candy",
       std::string(kFloor) + "<candy id=\"candy\" x=\"60\" y=\"230\"/>"
                             "<helicopter x=\"60\" y=\"315\" path=\"0,0,200,0\" speed=\"1\" startOnContact=\"1\"/>",
       [this] { step(60); }, {"262 looped", "263|264"}},
      {"a thrower catches the candy and throws it off with a swoosh",
       std::string(kFloor) + "<thrower x=\"160\" y=\"300\"/><candy id=\"candy\" x=\"160\" y=\"250\"/>",
       [this] {
         step(60);
         tap(320.0f, 600.0f);
         step(5);
       },
       {"287|288", "289|290", "324|325"}},
      {"the teleport mode opens a humming portal at the hero and leaving it closes the portal",
       std::string(kFloor) + kHeroOnFloor,
       [this] {
         scene->setPowerMode(GameScene::kPowerTeleport, 1);
         step(40);
         scene->setPowerMode(GameScene::kPowerNone, 1);
       },
       {"375", "373 looped", "stop 373"}},
  };
  for (const Case& c : cases) {
    sounds->log.clear();
    loadAfresh(c.level);
    ASSERT_TRUE(problems().empty()) << c.what << ": " << problems();
    c.act();
    EXPECT_TRUE(sounds->heardInOrder(c.heard)) << c.what << " heard " << sounds->all() << [&] { std::string t; for (auto& l : traces) t += l + "\n"; return t; }();
  }
}

TEST_F(LevelSoundsTest, TheLevelsLoopedSoundsLastUntilItIsCleared) {
  // Two helicopters hum as one; clearing the level forgets the hum and stops every effect, so
  // the next level's first helicopter starts it afresh.
  const std::string twoHelicopters = "<helicopter x=\"60\" y=\"100\"/><helicopter x=\"200\" y=\"100\"/>";
  loadAfresh(twoHelicopters);
  EXPECT_EQ(std::count(sounds->log.begin(), sounds->log.end(), "262 looped"), 1) << sounds->all();
  EXPECT_EQ(loopedSounds(), LoopedSoundSet{262});
  sounds->log.clear();
  loadAfresh("<candy id=\"candy\" x=\"160\" y=\"120\"/>");
  EXPECT_TRUE(loopedSounds().empty());
  EXPECT_TRUE(sounds->heardInOrder({"stop all"})) << sounds->all();
  EXPECT_FALSE(sounds->heardInOrder({"262 looped"})) << sounds->all();
  sounds->log.clear();
  loadAfresh(twoHelicopters);
  EXPECT_TRUE(sounds->heardInOrder({"stop all", "262 looped"})) << sounds->all();
}

TEST_F(LevelSoundsTest, ATeleportWithoutItsElementFileSoundsEveryStepAtOnce) {
  loadAfresh(std::string(kFloor) + kHeroOnFloor);
  Teleport* teleport = scene->getTeleport();
  ASSERT_NE(teleport, nullptr);
  ASSERT_EQ(teleport->departurePortal, nullptr) << "this scene loads no element files";
  sounds->log.clear();
  teleport->open();
  ASSERT_TRUE(teleport->jumpTo(100, 100));
  EXPECT_EQ(sounds->log, (std::vector<std::string>{"375", "373 looped", "stop 373", "374"}));
  EXPECT_EQ(teleport->state, Teleport::kIdle);
  EXPECT_TRUE(loopedSounds().empty()) << "no hum outlives the jump";
}
