/*
 * Plays levels with stars and fruits and checks what taking them does to the score, the sounds,
 * the missions and the journal. Some tests let a candy fall or put the hero on a star and step the
 * scene; others call collect or preSolve directly to choose who takes the item. A taken star or
 * fruit stays in the scene while its effect plays and leaves afterwards, so when the lists are
 * read matters. Mode 1 is set before load, because the fruits are laid out while the level loads.
 */
#include "game/level/objects/Star.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/level/objects/Fruit.h"
#include "game/level/objects/LwRecorder.h"
#include "qvframework/visual/Timeline.h"
#include "tests/game/level/HeroTestSupport.h"
#include "tests/game/level/RecordingSounds.h"

namespace {

constexpr int32_t kMissionStar = 1, kMissionMovingStar = 2;
constexpr int32_t kMissionFruitCollected = 32, kMissionFruitPickedByHero = 33, kMissionFruitAfterBomb = 34;

class StarTest : public HeroTest {
 protected:
  Star* star(std::size_t index) const { return index < scene->getStars().size() ? scene->getStars()[index] : nullptr; }
};

TEST_F(StarTest, CandyTakesTheStarsOnItsWayAndTheHeroCheers) {
  // Three stars in a column above the hero; the candy falls through them into its mouth.
  load("<star x=\"160\" y=\"150\"/><star x=\"160\" y=\"230\"/><star x=\"160\" y=\"310\"/>"
       "<chompel id=\"chompel\" x=\"160\" y=\"437\"/>");
  ASSERT_EQ(scene->getStars().size(), 3u);
  frames(40);
  // The candy is placed in pixels: (320, 200) is (160, 100) in the map's units, 50 units above the
  // first star.
  candy(320.0f, 200.0f);
  frames(600);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(won);
  EXPECT_EQ(GameState::instance().getStarsCollected(), 3);
  EXPECT_EQ(hero()->starsSeen, 3);
  EXPECT_EQ(Star::collectedInLevel, 3);
  // Each star left the scene when its sparkle ended.
  EXPECT_TRUE(scene->getStars().empty());
}

// Each catch chimes one step higher up to the third; a level loaded again starts low again.
TEST_F(StarTest, CatchSoundsRiseToTheThirdAndStartAgainInTheNextLevel) {
  InstalledRecordingSounds sounds;
  const std::string column = "<star x=\"160\" y=\"120\"/><star x=\"160\" y=\"180\"/><star x=\"160\" y=\"240\"/>"
                             "<star x=\"160\" y=\"300\"/>";
  load(column);
  candy(320.0f, 160.0f);
  frames(60);
  std::vector<std::string> chimes;
  for (const std::string& line : sounds->log) {
    // Other sounds may be in the log, so only the three chimes are kept. Four stars then give 316,
    // 317, 318 and 318 again, as the step stops rising at the third.
    if (line == "316" || line == "317" || line == "318") chimes.push_back(line);
  }
  EXPECT_EQ(chimes, (std::vector<std::string>{"316", "317", "318", "318"})) << sounds->all();
  sounds->log.clear();
  load(column);
  candy(320.0f, 160.0f);
  // Long enough for the first star, 40 units below the candy's start, and too short for the third,
  // so 318 here would mean the count had carried over.
  frames(20);
  EXPECT_TRUE(sounds->heardInOrder({"316"})) << sounds->all();
  EXPECT_FALSE(sounds->heardInOrder({"318"})) << sounds->all();
}

TEST_F(StarTest, TheHeroTakesAStarWithoutCheering) {
  load("<star x=\"160\" y=\"437\"/><chompel id=\"chompel\" x=\"160\" y=\"437\"/>");
  frames(2);
  EXPECT_EQ(GameState::instance().getStarsCollected(), 1);
  EXPECT_EQ(hero()->starsSeen, 0);
  // A star that has been taken is still listed while its sparkle plays, so code that walks the
  // stars has to look at collected.
  ASSERT_NE(star(0), nullptr);
  EXPECT_TRUE(star(0)->collected);
  EXPECT_TRUE(stepUntil([&] { return scene->getStars().empty(); }, 120)) << "the sparkle ends and the star goes";
  // Loading again counts the catch sounds from the first.
  load("<star x=\"100\" y=\"100\"/>");
  EXPECT_EQ(Star::collectedInLevel, 0);
}

TEST_F(StarTest, NeighbouringStarsPulseAThirdOfACycleApart) {
  // The phase depends on how many stars were made before, so the count is set to 0 first. For a
  // cycle of 3 s the pulses then start at 0, 1 and 2 s and the twinkle timers at 19.99, 18.99 and
  // 17.99. No frame is run before the checks.
  Star::createdCount = 0;
  load("<star x=\"60\" y=\"100\"/><star x=\"160\" y=\"100\"/><star x=\"260\" y=\"100\"/>");
  const float cycle = star(0)->picture->getTimeline(0)->calculateLength();
  ASSERT_GT(cycle, 0.0f);
  for (std::size_t i = 0; i < 3; ++i) {
    Timeline* pulse = star(i)->pulse->getTimeline(0);
    ASSERT_NE(pulse, nullptr);
    EXPECT_NEAR(pulse->time, cycle * static_cast<float>(i) / 3.0f, 1e-4f) << "star " << i;
    EXPECT_NEAR(star(i)->twinkleTimer, 19.99f - cycle * static_cast<float>(i) / 3.0f, 1e-4f);
  }
}

// A star on a path moves with it: back and forth on an open path, round and round on a closed one.
TEST_F(StarTest, StarsTravelAlongTheirPaths) {
  struct Case {
    const char* name;
    const char* node;
    int32_t mode;
  };
  const Case cases[] = {
      {"open", "<star x=\"100\" y=\"100\" path=\"0,0,100,0\" speed=\"2\"/>", MovableBodyObject::kShuttle},
      {"closed", "<star x=\"100\" y=\"100\" path=\"0,0,100,0,100,100,0,100\" cyclePath=\"1\" speed=\"2\"/>",
       MovableBodyObject::kCycle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.node);
    Star* moving = star(0);
    ASSERT_NE(moving, nullptr);
    EXPECT_TRUE(moving->moving);
    EXPECT_EQ(moving->mode, c.mode);
    const b2Vec2 start = moving->getBody()->GetPosition();
    float farthest = 0.0f;
    // The greatest distance is kept, not the last one, because a star that shuttles or goes round
    // may be back near its start when the loop ends.
    for (int i = 0; i < 240; ++i) {
      scene->update(GameScene::kStepLength);
      farthest = std::max(farthest, (moving->getBody()->GetPosition() - start).Length());
    }
    EXPECT_GT(farthest * PhysicsUnits::kPixelsPerMeter, 60.0f);
  }
  load("<star x=\"100\" y=\"100\"/>");
  EXPECT_FALSE(star(0)->moving);
}

TEST_F(StarTest, FruitModeHasAGridOfFruitsAndNoStars) {
  GameState::instance().setMode(1);
  // A wall over the left part of the screen takes the places of the fruits inside it.
  load("<star x=\"160\" y=\"100\"/><rectangle x=\"40\" y=\"240\" width=\"80\" height=\"480\"/>");
  const auto& fruits = scene->getFruits();
  EXPECT_GT(fruits.size(), 0u);
  EXPECT_LT(fruits.size(), static_cast<std::size_t>(Fruit::kColumns * Fruit::kRows));
  for (const Fruit* fruit : fruits) {
    EXPECT_FALSE(fruit->x < 160.0f && fruit->y < 960.0f) << "a fruit inside the wall at " << fruit->x << ", " << fruit->y;
  }
  EXPECT_EQ(scene->getStars().size(), 1u);
  // Loading still creates the star in this mode; the first step of the scene takes it out.
  frames(1);
  EXPECT_TRUE(scene->getStars().empty());
}

TEST_F(StarTest, CandyPicksAFruitOnceAndTheFruitGoes) {
  GameState::instance().setMode(1);
  load("");
  ASSERT_FALSE(scene->getFruits().empty());
  Fruit* fruit = scene->getFruits().back();
  const std::size_t before = scene->getFruits().size();
  candy(fruit->x, fruit->y - 60.0f);
  ASSERT_TRUE(stepUntil([&] { return GameState::instance().getFruitsCollected() >= 1; }, 120));
  // The candy may touch more than one fruit on its way, so the events are held against the count
  // instead of against 1.
  EXPECT_EQ(static_cast<int32_t>(missions(kMissionFruitCollected).size()), GameState::instance().getFruitsCollected());
  EXPECT_TRUE(missions(kMissionFruitPickedByHero).empty()) << "the candy picked it";
  // The burst comes out of the fruit when its animation ends.
  FruitParticles* burst = nullptr;
  // The condition assigns as it tests: burst keeps the particles found under the fruit, and the
  // wait goes on while that is null.
  ASSERT_TRUE(stepUntil([&] { return (burst = findIn<FruitParticles>(fruit)) != nullptr; }, 120));
  ASSERT_GT(burst->particleCount, 0);
  EXPECT_NEAR(burst->particleAt(0).origin.x, fruit->x, 1.0f);
  EXPECT_NEAR(burst->particleAt(0).origin.y, fruit->y, 1.0f);
  EXPECT_TRUE(stepUntil([&] { return scene->getFruits().size() < before; }, 240)) << "removed after its burst";
  EXPECT_GE(GameState::instance().getFruitsCollected(), 1);
  GameState::instance().setMode(0);
}

// Missions count distinct stars by their number in the level and the level's key; moving stars
// count once more. The journal names each star by its recorder index.
TEST_F(StarTest, StarsReportThemselvesToMissionsAndTheJournal) {
  // The level key is made of these two, the pack in the upper 16 bits and the level below: (2 <<
  // 16) | 5 is 131077.
  scene->currentPack = 2;
  scene->currentLevel = 5;
  load("<star x=\"160\" y=\"150\"/><star x=\"60\" y=\"150\" path=\"0,0,100,0\" speed=\"2\"/>");
  ASSERT_EQ(scene->getStars().size(), 2u);
  Star* still = star(0);
  Star* moving = star(1);
  scene->startRecording();
  still->collect(false);
  // The argument says whether the star was taken in water, so only this star counts towards
  // acSeaStars10.
  moving->collect(true);
  const std::vector<Missions::Event> taken = missions(kMissionStar);
  ASSERT_EQ(taken.size(), 2u);
  const uint32_t levelKey = (2u << 16) | 5u;
  EXPECT_EQ(taken[0].key[0], 1u);
  EXPECT_EQ(taken[0].key[1], levelKey);
  EXPECT_EQ(taken[1].key[0], 2u);
  const std::vector<Missions::Event> movingTaken = missions(kMissionMovingStar);
  ASSERT_EQ(movingTaken.size(), 1u);
  EXPECT_EQ(movingTaken[0].key[0], 2u);
  EXPECT_FLOAT_EQ(acSeaStars10.percent(), 10.0f) << "one of them in water";
  // Events wait in the recorder until flushed; without this the journal could be read before the
  // two stars are in it.
  scene->getRecorder()->flushPendingEvents();
  std::vector<int32_t> recorded;
  for (const RecordLw::Event& event : scene->getRecorder()->getJournal().events()) {
    if (event.type() == RecordLw::Event_EventType_STAR_COLLECTED) recorded.push_back(event.objectindex());
  }
  EXPECT_EQ(recorded, (std::vector<int32_t>{still->recorderIndex, moving->recorderIndex}));
  EXPECT_GE(still->recorderIndex, 0);
}

TEST_F(StarTest, FruitMissionsSayWhoPickedItAndWhetherABombLoosenedIt) {
  struct Case {
    const char* name;
    bool byHero;
    bool loosened;
  };
  const Case cases[] = {{"the candy", false, false}, {"the hero", true, false}, {"the candy after a bomb", false, true}};
  GameState::instance().setMode(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    missionEvents.clear();
    load("<chompel id=\"chompel\" x=\"160\" y=\"437\"/>");
    ASSERT_FALSE(scene->getFruits().empty());
    Fruit* fruit = scene->getFruits().front();
    if (c.loosened) fruit->makeDynamic();
    // The cast gives both arms of the choice one type, since hero() and candy() return pointers to
    // different classes.
    SingleBodyObject* picker = c.byHero ? static_cast<SingleBodyObject*>(hero()) : candy(320.0f, 100.0f);
    EXPECT_TRUE(fruit->preSolve(picker, fruit, nullptr));
    // A touching pair can be reported again in later steps, so the fruit has to remember that it
    // was picked; otherwise one fruit would count twice. The contact is null here, so this path
    // must do without it.
    EXPECT_TRUE(fruit->preSolve(picker, fruit, nullptr)) << "a second contact is taken, and counts nothing";
    EXPECT_EQ(missions(kMissionFruitCollected).size(), 1u);
    EXPECT_EQ(missions(kMissionFruitPickedByHero).size(), c.byHero ? 1u : 0u);
    EXPECT_EQ(missions(kMissionFruitAfterBomb).size(), c.loosened ? 1u : 0u);
  }
  GameState::instance().setMode(0);
}

}  // namespace
