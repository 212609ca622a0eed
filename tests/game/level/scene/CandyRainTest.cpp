// Candy rain: the scene drops candies, dropping the oldest again once there are eleven; the hero eats on and wins a
// while after the first bite, and lost rain candies make it no sadder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/effects/ChompelEatingRays.h"
#include "game/level/objects/Candy.h"
#include "game/level/objects/Chompel.h"
#include "game/level/scene/GameScene.h"
#include "tests/game/level/HeroTestSupport.h"

namespace {

// The level's own candy, resting on the floor at the left.
const char* const kLevelCandy = "<candy id=\"candy\" x=\"40\" y=\"440\"/>";
const char* const kHeroOnFloor = "<chompel id=\"chompel\" x=\"160\" y=\"437\"/>";

class CandyRainTest : public HeroTest {
 protected:
  void onCandyEaten() override { biteTimes.push_back(scene->getLevelTime()); }
  // Frames of 0.15 s of display time: a rain candy every second frame.
  void rainFrames(int n) {
    for (int i = 0; i < n && !ended; ++i) scene->update(0.15f);
  }
  std::vector<float> biteTimes;
};

TEST_F(CandyRainTest, ACandyEveryPointThreeSecondsAndTheOldestFreeOneGoesPastTen) {
  struct Case {
    const char* name;
    bool firstRainCandyCarried;
  };
  for (const Case& c : {Case{"the oldest rain candy goes", false}, Case{"a carried candy is skipped", true}}) {
    SCOPED_TRACE(c.name);
    load(kLevelCandy);
    const Candy* own = scene->getCandies().at(0);
    scene->setPowerMode(GameScene::kPowerCandyRain, 0);
    rainFrames(1);  // the first falls at once
    ASSERT_EQ(scene->getCandies().size(), 2u);
    rainFrames(1);
    EXPECT_EQ(scene->getCandies().size(), 2u) << "0.15 s later, none";
    if (c.firstRainCandyCarried) scene->getCandies()[1]->carried = true;
    rainFrames(15);  // eight more: the level's candy and nine rain candies
    ASSERT_EQ(scene->getCandies().size(), 10u);
    for (const Candy* rain : scene->getCandies()) {
      const float x = rain->getBody()->GetPosition().x * PhysicsUnits::kPixelsPerMeter;
      EXPECT_GE(x, 0.0f);
      EXPECT_LE(x, 640.0f);
      // Only the level's candy is drawn in full; the rain shows the simplified picture.
      EXPECT_EQ(rain->fullDraw(), rain == own);
    }
    ASSERT_EQ(findIn<ChompelEatingRays>(scene), nullptr);
    const std::vector<Candy*> before = scene->getCandies();
    rainFrames(2);  // the tenth rain candy brings the array to eleven: one goes with the next step
    ASSERT_EQ(scene->getCandies().size(), 11u);
    rainFrames(1);
    const std::vector<Candy*>& after = scene->getCandies();
    ASSERT_EQ(after.size(), 10u);
    EXPECT_EQ(after[0], own) << "the level's candy never goes";
    const Candy* gone = before[c.firstRainCandyCarried ? 2 : 1];
    EXPECT_EQ(std::find(after.begin(), after.end(), gone), after.end());
    if (c.firstRainCandyCarried) {
      EXPECT_NE(std::find(after.begin(), after.end(), before[1]), after.end());
    }
    // Where it went, the eating rays.
    auto* rays = findIn<ChompelEatingRays>(scene);
    ASSERT_NE(rays, nullptr);
    EXPECT_GE(rays->particleCount, ChompelEatingRays::kMinCount);
    EXPECT_EQ(std::count_if(traces.begin(), traces.end(),
                            [](const std::string& line) { return line.find("rain candy dropped") != std::string::npos; }),
              1);
    traces.clear();
  }
}

TEST_F(CandyRainTest, NoRainOutsideItsMode) {
  load(kLevelCandy);
  scene->setPowerMode(GameScene::kPowerBalloons, 0);
  rainFrames(10);
  EXPECT_EQ(scene->getCandies().size(), 1u);
}

// In the rain the win comes 2.8 s after the latest bite or 5 s after the first, whichever is
// first, never at the end of an eating animation; and a lost candy is no loss.
TEST_F(CandyRainTest, TheHeroEatsOnAndWinsAfterTheFirstBiteAtTheLatest) {
  struct Case {
    const char* name;
    int32_t stateBeforeBite;
    int bites;           // one candy onto the hero every two seconds
    bool loseACandy;     // one more falls off the screen
    float winAfterFirst; // seconds
  };
  const Case cases[] = {
      {"one bite: the delay, though the hanging eating animation ends first", Chompel::kHangingCandyNear, 1, false,
       Chompel::kEatingDelay},
      {"bites every two seconds: five seconds after the first", Chompel::kIdle, 3, false, 5.0f},
      {"a lost candy makes it no sadder", Chompel::kIdle, 1, true, Chompel::kEatingDelay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ended = false;
    biteTimes.clear();
    traces.clear();
    load(kHeroOnFloor);
    frames(40);
    scene->setPowerMode(GameScene::kPowerCandyRain, 0);
    scene->candyRainTimer = 1000.0f;  // the test drops its own candies
    hero()->state = c.stateBeforeBite;
    if (c.loseACandy) candy(320.0f, 960.0f + 40.0f + 160.0f);
    for (int bite = 0; bite < c.bites && !ended; ++bite) {
      candy(320.0f, 770.0f);
      ASSERT_TRUE(stepUntil([&] { return static_cast<int>(biteTimes.size()) == bite + 1; }, 60));
      if (bite + 1 < c.bites) frames(static_cast<int>(2.0f / GameScene::kStepLength) - 1);
    }
    frames(600);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(won);
    EXPECT_NEAR(endTime - biteTimes.front(), c.winAfterFirst, 2.5f * GameScene::kStepLength);
    EXPECT_EQ(std::count_if(traces.begin(), traces.end(),
                            [](const std::string& line) { return line.find("hero is sad") != std::string::npos; }),
              0);
  }
}

}  // namespace
