#include "game/level/objects/Chompel.h"
#include "tests/game/progress/AchievementTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/effects/ChompelEatingRays.h"
#include "game/level/objects/Balloon.h"
#include "game/level/objects/Booka.h"
#include "game/level/objects/CandyElement.h"
#include "game/level/objects/ElementFiles.h"
#include "game/level/objects/Rope.h"
#include "game/level/objects/Star.h"
#include "game/level/objects/Thrower.h"
#include "game/level/scene/IntroObjects.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/Timeline.h"
#include "tests/game/level/HeroTestSupport.h"

namespace {

// The hero stands on the floor in the middle of the screen (level units).
const char* const kHeroOnFloor = "<chompel id=\"chompel\" x=\"160\" y=\"437\"/>";

class ChompelTest : public HeroTest {
 protected:
  void onCandyEaten() override { biteTimes.push_back(scene->getLevelTime()); }
  float animationLength(int32_t index) const {
    Timeline* timeline = hero()->animation->getTimeline(index);
    return timeline ? timeline->calculateLength() : 0.0f;
  }
  // The hero's states in the order it went through them.
  std::vector<int32_t> statesUntil(int limit) {
    std::vector<int32_t> seen{hero()->state};
    for (int i = 0; i < limit && !ended; ++i) {
      scene->update(GameScene::kStepLength);
      if (hero()->state != seen.back()) seen.push_back(hero()->state);
    }
    return seen;
  }
  void settle() { frames(40); }
  template <class T>
  std::vector<T*> all() const {
    std::vector<T*> found;
    for (int32_t i = 0; i < scene->childrenCount(); ++i) {
      if (T* object = dynamic_cast<T*>(scene->getChild(i))) found.push_back(object);
    }
    return found;
  }

  std::vector<float> biteTimes;
};

// The hero's poses are drawn centred in a frame as tall as its box, and the whole view is shifted
// by a fixed amount: every animation must start with the figure shifted back onto the body, or
// the hero hovers over its ledge (or sinks into it).
TEST_F(ChompelTest, EveryAnimationStartsWithTheFigureOnItsBody) {
  load(kHeroOnFloor);
  ASSERT_NE(hero(), nullptr);
  FlashAnimation* view = hero()->animation;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->translateX, Chompel::kViewShiftX);
  EXPECT_EQ(view->translateY, Chompel::kViewShiftY);
  BaseElement* figure = view->getChildWithName(U"hero"_qs);
  ASSERT_NE(figure, nullptr);
  ASSERT_GT(view->timelinesCount(), 0);
  for (int32_t index = 0; index < view->timelinesCount(); ++index) {
    if (!view->getTimeline(index)) continue;
    view->showTimelineStart(index);
    EXPECT_FLOAT_EQ(figure->x + view->translateX, 0.0f) << "animation " << index;
    EXPECT_FLOAT_EQ(figure->y + view->translateY, 0.0f) << "animation " << index;
  }
}

TEST_F(ChompelTest, NoticesOpensItsMouthAndEatsTheFallingCandy) {
  load(kHeroOnFloor);
  ASSERT_NE(hero(), nullptr);
  settle();
  ASSERT_EQ(hero()->state, Chompel::kIdle);
  candy(320.0f, 560.0f);
  const std::vector<int32_t> states = statesUntil(600);
  const std::vector<int32_t> expected = {Chompel::kIdle, Chompel::kCandyNear, Chompel::kEating};
  EXPECT_EQ(std::vector<int32_t>(states.begin(), states.begin() + std::min<std::size_t>(3, states.size())), expected);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(won);
  ASSERT_EQ(biteTimes.size(), 1u);
  EXPECT_TRUE(hero()->isEating());
}

// The level is won by the first of: 2.8 s after the bite, the end of the eating animation.
TEST_F(ChompelTest, WinComesAtTheFirstOfTheDelayAndTheEatingAnimation) {
  struct Case {
    const char* name;
    int32_t stateBeforeBite;
    int32_t eatingState;
    std::vector<int32_t> animations;  // the bite's animations; their lengths summed, or none: the delay
  };
  const Case cases[] = {
      {"standing: the eating animation outlasts the delay", Chompel::kIdle, Chompel::kEating, {}},
      {"hanging: the eating animation ends first", Chompel::kHangingCandyNear, Chompel::kHangingEating,
       {Chompel::kAnimHangingCandyAway, Chompel::kAnimHangingEat}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ended = false;
    biteTimes.clear();
    load(kHeroOnFloor);
    settle();
    hero()->state = c.stateBeforeBite;
    candy(320.0f, 770.0f);
    frames(400);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(won);
    ASSERT_EQ(biteTimes.size(), 1u);
    float expected = 2.8f;  // seconds after the bite
    if (!c.animations.empty()) {
      expected = 0.0f;
      for (int32_t index : c.animations) expected += animationLength(index);
      ASSERT_LT(expected, Chompel::kEatingDelay) << "the animation should end before the delay";
    } else {
      ASSERT_GT(animationLength(Chompel::kAnimCandyAway) + animationLength(Chompel::kAnimEat), Chompel::kEatingDelay);
    }
    EXPECT_EQ(hero()->state, c.eatingState);
    EXPECT_NEAR(endTime - biteTimes[0], expected, 2.5f * GameScene::kStepLength);
  }
}

TEST_F(ChompelTest, EachBiteRestartsTheDelay) {
  load(kHeroOnFloor);
  settle();
  candy(320.0f, 770.0f);
  ASSERT_TRUE(stepUntil([&] { return biteTimes.size() == 1; }, 120));
  frames(60);  // a second later, another candy
  ASSERT_FALSE(ended);
  candy(320.0f, 770.0f);
  frames(400);
  ASSERT_EQ(biteTimes.size(), 2u);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(won);
  EXPECT_NEAR(endTime - biteTimes[1], 2.8f, 1.5f * GameScene::kStepLength);
}

// Near within 150 px, away beyond 170 px, nothing in between: one switch each way.
TEST_F(ChompelTest, CandyPassingByTurnsTheHeroOnceEachWay) {
  load(kHeroOnFloor);
  settle();
  Candy* passing = candy(320.0f, 300.0f);
  passing->getBody()->SetGravityScale(0.0f);
  struct Step {
    float distance;  // pixels, straight above the hero
    int32_t state;
  };
  const Step steps[] = {{300, Chompel::kIdle},      {160, Chompel::kIdle},      {140, Chompel::kCandyNear},
                        {100, Chompel::kCandyNear}, {160, Chompel::kCandyNear}, {180, Chompel::kIdle}};
  const b2Vec2 heroAt = hero()->getBody()->GetPosition();
  for (const Step& step : steps) {
    passing->getBody()->SetTransform(heroAt - b2Vec2(0.0f, step.distance / PhysicsUnits::kPixelsPerMeter), 0.0f);
    passing->getBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    frames(1);
    EXPECT_EQ(hero()->state, step.state) << "at " << step.distance << " px";
  }
  // The candy went away: the hero settles and stands idle again.
  EXPECT_TRUE(hero()->isPlaying(Chompel::kAnimCandyAway));
  EXPECT_TRUE(stepUntil([&] { return hero()->state == Chompel::kCandyGone; }, 120));
  EXPECT_TRUE(stepUntil([&] { return hero()->state == Chompel::kIdle; }, 120));
  EXPECT_TRUE(biteTimes.empty());
  EXPECT_FALSE(ended);
}

TEST_F(ChompelTest, CandyLostOffScreenMakesTheHeroSadAndTheSadAnimationLoses) {
  load(kHeroOnFloor);
  settle();
  // Below the screen by more than the margin (and the object base's slack).
  Candy* lost = candy(320.0f, 960.0f + 40.0f + 160.0f);
  frames(1);
  EXPECT_EQ(hero()->state, Chompel::kSad);
  const float sadAt = scene->getLevelTime();
  frames(2);
  EXPECT_LT(scene->getChildren()->indexOfObject(lost), 0) << "the candy is removed";
  EXPECT_FALSE(ended);
  frames(400);
  ASSERT_TRUE(ended);
  EXPECT_FALSE(won);
  // After the anticipation squash, the whole sad animation.
  EXPECT_GE(endTime - sadAt, animationLength(Chompel::kAnimSad));
  EXPECT_LE(endTime - sadAt, animationLength(Chompel::kAnimSad) + 0.125f + 3 * GameScene::kStepLength);
}

TEST_F(ChompelTest, ASecondLostCandyChangesNothing) {
  load(kHeroOnFloor);
  settle();
  candy(320.0f, 960.0f + 40.0f + 160.0f);
  frames(10);
  candy(320.0f, 960.0f + 40.0f + 160.0f);
  frames(400);
  const auto sad = std::count_if(traces.begin(), traces.end(),
                                 [](const std::string& line) { return line.find("hero is sad") != std::string::npos; });
  EXPECT_EQ(sad, 1);
  EXPECT_EQ(std::count_if(traces.begin(), traces.end(),
                          [](const std::string& line) { return line.find("candy left the screen") != std::string::npos; }),
            2);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(won);
}

TEST_F(ChompelTest, LeavingTheScreenLosesAtOnce) {
  struct Case {
    const char* name;
    const char* hero;
    bool losesAtOnce;
  };
  const Case cases[] = {
      {"far left", "<chompel id=\"chompel\" x=\"-200\" y=\"200\" gravityScale=\"0\"/>", true},
      {"below", "<chompel id=\"chompel\" x=\"160\" y=\"700\" gravityScale=\"0\"/>", true},
      {"just inside the margin", "<chompel id=\"chompel\" x=\"-30\" y=\"200\" gravityScale=\"0\"/>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ended = false;
    load(c.hero);
    frames(1);
    EXPECT_EQ(ended, c.losesAtOnce);
    if (c.losesAtOnce) {
      EXPECT_FALSE(won);
    }
  }
}

// Two candies: the level reports one outcome, and a bite decides it (the win is kept at the bite),
// whatever the celebration brings after it.
TEST_F(ChompelTest, TheLevelEndsOnceWhateverFollowsTheFirstOutcome) {
  struct Outcomes : GameStateDelegate {
    int wins = 0, losses = 0;
    void onWin() override { ++wins; }
    void onLose() override { ++losses; }
  };
  enum After { kBite, kWin };
  enum Then { kCandyLost, kHeroLeaves };
  struct Case {
    const char* name;
    After after;
    Then then;
    bool won;
  };
  const Case cases[] = {
      {"bite, then the other candy is lost", kBite, kCandyLost, true},
      {"bite, then the hero leaves the screen", kBite, kHeroLeaves, true},
      {"won, then the other candy is lost", kWin, kCandyLost, true},
      {"won, then the hero leaves the screen", kWin, kHeroLeaves, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcomes outcomes;
    GameState::instance().addDelegate(&outcomes);
    biteTimes.clear();
    load(kHeroOnFloor);
    settle();
    candy(320.0f, 560.0f);
    ASSERT_TRUE(stepUntil([&] { return !biteTimes.empty(); }, 120));
    if (c.after == kWin) { ASSERT_TRUE(stepUntil([&] { return outcomes.wins == 1; }, 400)); }
    if (c.then == kCandyLost) {
      candy(320.0f, 960.0f + 40.0f + 160.0f);
    } else {
      hero()->getBody()->SetTransform(b2Vec2(-2.0f, 1.0f), 0.0f);
      hero()->getBody()->SetGravityScale(0.0f);
    }
    for (int i = 0; i < 600; ++i) scene->update(GameScene::kStepLength);
    GameState::instance().removeDelegate(&outcomes);
    EXPECT_EQ(outcomes.wins + outcomes.losses, 1);
    EXPECT_EQ(outcomes.wins, c.won ? 1 : 0);
  }
}

TEST_F(ChompelTest, WithoutAHeroALostCandyStays) {
  load("");
  Candy* lost = candy(320.0f, 960.0f + 40.0f + 160.0f);
  lost->getBody()->SetGravityScale(0.0f);
  frames(3);
  EXPECT_NE(lost->getBody(), nullptr);
  EXPECT_FALSE(ended);
}

TEST_F(ChompelTest, HatsFillTheirHolders) {
  resources->load({Chompel::kHeroImage});
  load(kHeroOnFloor);
  struct Case {
    const char* hat;
    int front, back, front2, back2;
  };
  const Case cases[] = {{"hat1", 0, 0, 0, 0}, {"hat2", 1, 1, 1, 1}, {"hat3", 1, 1, 1, 1},
                        {"hat4", 1, 0, 1, 0}, {"hatred", 1, 0, 1, 0}, {"candyskin1", 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hat);
    hero()->setHat(QvString::createWithStdString(c.hat));
    const int counts[4] = {c.front, c.back, c.front2, c.back2};
    for (int i = 0; i < 4; ++i) {
      ASSERT_NE(hero()->hatHolders[i], nullptr);
      EXPECT_EQ(hero()->hatHolders[i]->childrenCount(), counts[i]) << "holder " << i;
    }
  }
  // Wearing another hat in the store shows it at once.
  hero()->setHat(U"hat1"_qs);
  PurchaseHelper::setState(makeProductId(U"hat5"_qs), PurchaseHelper::kActive, false);
  EXPECT_EQ(hero()->hatHolders[0]->childrenCount(), 1);
  EXPECT_EQ(hero()->hatHolders[1]->childrenCount(), 0);
}

// A bite reports itself under the candy's skin; only a hero free in the air makes an air bite.
TEST_F(ChompelTest, BitesReportTheirMissionsAndAirBitesOnlyWhenFree) {
  struct Case {
    const char* name;
    const char* hero;
    float candyY;
    bool free;
  };
  const Case cases[] = {
      {"standing on the floor", kHeroOnFloor, 770.0f, false},
      {"floating in the air", "<chompel id=\"chompel\" x=\"160\" y=\"200\" gravityScale=\"0\"/>", 300.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ended = false;
    missionEvents.clear();
    resetAchievementPercents();
    load(c.hero);
    settle();
    candy(320.0f, c.candyY);
    ASSERT_TRUE(stepUntil([&] { return !missions(Chompel::kMissionBite).empty(); }, 120));
    const std::vector<Missions::Event> bites = missions(Chompel::kMissionBite);
    ASSERT_EQ(bites.size(), 1u);
    EXPECT_EQ(bites[0].key[0], static_cast<uint32_t>(CandyElement::kClassic));
    EXPECT_EQ(bites[0].value, 1.0);
    EXPECT_EQ(missions(Chompel::kMissionBiteFree).size(), c.free ? 1u : 0u);
    EXPECT_FLOAT_EQ(acAir10.percent(), c.free ? 10.0f : 0.0f);
    // The bite's flash is thrown out as rays around the hero.
    auto* rays = findIn<ChompelEatingRays>(scene);
    ASSERT_NE(rays, nullptr);
    EXPECT_GE(rays->particleCount, ChompelEatingRays::kMinCount);
    EXPECT_LE(rays->particleCount, ChompelEatingRays::kMaxCount);
  }
}

TEST_F(ChompelTest, TheBalloonsOfAnEatenCandyFlyAway) {
  load(kHeroOnFloor);
  settle();
  // Thrown down into the mouth before its balloon's slack rope can hold it back.
  Candy* thrown = candy(320.0f, 770.0f);
  Balloon* balloon = Balloon::createAttached(scene, 320.0f, 770.0f, 100.0f, 0.0f, thrown->getBody(), false, false);
  ASSERT_NE(balloon, nullptr);
  ASSERT_TRUE(balloon->isAlive());
  thrown->getBody()->SetLinearVelocity(b2Vec2(0.0f, 5.0f));
  ASSERT_TRUE(stepUntil([&] { return !missions(Chompel::kMissionBite).empty(); }, 30));
  // The request made in the world step is carried out by the balloon's update after it.
  EXPECT_FALSE(balloon->isAlive());
  EXPECT_FALSE(balloon->flyAwayRequested);
}

TEST_F(ChompelTest, LeavingTheScreenOnABalloonIsAMission) {
  for (bool withBalloon : {false, true}) {
    SCOPED_TRACE(withBalloon ? "carried by a balloon" : "on its own");
    ended = false;
    missionEvents.clear();
    load("<chompel id=\"chompel\" x=\"160\" y=\"60\" gravityScale=\"-1\"/>");
    if (withBalloon) {
      ASSERT_NE(Balloon::createAttached(scene, hero()->x, hero()->y, 80.0f, 0.0f, hero()->getBody(), false, false),
                nullptr);
    }
    ASSERT_TRUE(stepUntil([&] { return ended; }, 300));
    EXPECT_FALSE(won);
    EXPECT_EQ(missions(Chompel::kMissionCarriedOffByBalloon).size(), withBalloon ? 1u : 0u);
  }
}

TEST_F(ChompelTest, WaterReportsItsMissions) {
  load(kHeroOnFloor);
  hero()->onEnterWater();
  hero()->onLeaveWater();
  hero()->onEnterWater();
  EXPECT_EQ(missions(Chompel::kMissionFirstInWater).size(), 1u) << "only the first time";
  frames(3);
  const std::vector<Missions::Event> time = missions(Chompel::kMissionTimeInWater);
  ASSERT_EQ(time.size(), 3u);
  EXPECT_TRUE(time[0].isFloat);
  EXPECT_NEAR(time[0].value, GameScene::kStepLength, 1e-6);
  EXPECT_TRUE(missions(Chompel::kMissionBelowScreenInWater).empty()) << "it stands on the screen";
  hero()->onLeaveWater();
  frames(1);
  EXPECT_EQ(missions(Chompel::kMissionTimeInWater).size(), 3u);
}

// A booka falling onto the hero: it takes fright, the hero is scared and jumps away from it.
TEST_F(ChompelTest, ABookaScaresTheHeroWhichJumpsAwayFromIt) {
  load(std::string(kHeroOnFloor) + "<booka x=\"150\" y=\"300\"/>");
  std::vector<Booka*> bookas = all<Booka>();
  ASSERT_EQ(bookas.size(), 1u);
  Booka* booka = bookas[0];
  ASSERT_TRUE(stepUntil([&] { return booka->isFrightened(); }, 120)) << "it fell onto the hero";
  EXPECT_EQ(hero()->state, Chompel::kScared);
  EXPECT_TRUE(hero()->isPlaying(Chompel::kAnimScared));
  EXPECT_FALSE((acCreepyFlight.percent() >= 100)) << "the hero stands on the floor";
  ASSERT_TRUE(stepUntil([&] { return hero()->isPlaying(Chompel::kAnimBooJump); }, 120));
  EXPECT_EQ(hero()->state, Chompel::kLanded);
  EXPECT_EQ(hero()->mirrored, 0) << "the booka was on its left";
  const b2Vec2 v = hero()->getBody()->GetLinearVelocity();
  EXPECT_GT(v.x, 0.0f) << "away from the booka";
  EXPECT_LT(v.y, 0.0f) << "upward";
}

TEST_F(ChompelTest, WhatABookaScareDoesByState) {
  struct Case {
    const char* name;
    int32_t before;
    int32_t after;
    int32_t animation;  // -1: none checked
  };
  const Case cases[] = {
      {"idle: scared", Chompel::kIdle, Chompel::kScared, Chompel::kAnimScared},
      {"held: scared but still held", Chompel::kHeld, Chompel::kHeld, Chompel::kAnimScared},
      {"eating: jumps at once and eats on", Chompel::kEating, Chompel::kLandedEating, Chompel::kAnimLandedEat},
      {"sad: only the sound", Chompel::kSad, Chompel::kSad, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(kHeroOnFloor);
    settle();
    hero()->state = c.before;
    hero()->scareByBooka(hero()->getBody()->GetPosition() + b2Vec2(0.1f, 0.0f));
    EXPECT_EQ(hero()->state, c.after);
    if (c.animation >= 0) {
      EXPECT_TRUE(hero()->isPlaying(c.animation));
    }
  }
}

TEST_F(ChompelTest, ASecondBookaWithinTheCooldownIsIgnored) {
  load(std::string(kHeroOnFloor) + "<booka x=\"100\" y=\"100\" gravityScale=\"0\"/><booka x=\"220\" y=\"100\" gravityScale=\"0\"/>");
  std::vector<Booka*> bookas = all<Booka>();
  ASSERT_EQ(bookas.size(), 2u);
  EXPECT_TRUE(hero()->preSolve(hero(), bookas[0], nullptr));
  EXPECT_TRUE(bookas[0]->isFrightened());
  EXPECT_FALSE(hero()->preSolve(hero(), bookas[1], nullptr)) << "within 0.15 s";
  EXPECT_FALSE(bookas[1]->isFrightened());
  frames(10);
  EXPECT_TRUE(hero()->preSolve(hero(), bookas[1], nullptr));
  EXPECT_TRUE(bookas[1]->isFrightened());
}

// A touch closer than 50 px to the standing hero plays an idle extra, unless the player is
// placing balloons.
TEST_F(ChompelTest, TouchesNearTheHeroPlayAnIdleExtra) {
  struct Case {
    const char* name;
    float distance;  // pixels, straight above the hero
    int32_t powerMode;
    bool extra;
  };
  const Case cases[] = {
      {"49 px", 49.0f, GameScene::kPowerNone, true},
      {"exactly 50 px", 50.0f, GameScene::kPowerNone, false},
      {"placing balloons", 20.0f, GameScene::kPowerBalloons, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(kHeroOnFloor);
    settle();
    ASSERT_EQ(hero()->state, Chompel::kIdle);
    scene->powerMode = c.powerMode;
    EXPECT_FALSE(hero()->onTouchDown(hero()->x, hero()->y - c.distance, 0)) << "never takes the touch";
    const bool extra = hero()->pendingAnimation == Chompel::kAnimIdleExtra1 || hero()->isPlaying(Chompel::kAnimIdleExtra2);
    EXPECT_EQ(extra, c.extra);
    scene->powerMode = GameScene::kPowerNone;
  }
}

TEST_F(ChompelTest, EveryAnimationTheBehaviourWaitsForEnds) {
  load(kHeroOnFloor);
  for (int32_t index = 0; index < Chompel::kAuthoredAnimations; ++index) {
    EXPECT_GT(animationLength(index), 0.0f) << "timeline " << index;
  }
}

// The hero may go where its outline (shrunk to 0.55) overlaps nothing but collectables.
TEST_F(ChompelTest, TeleportTargetsAreRefusedOnlyWhereSomethingSolidStands) {
  // A block of 80 x 80 pixels spanning x 80..160, y 360..440; a star at (480, 200).
  load(std::string(kHeroOnFloor) + "<rectangle x=\"60\" y=\"200\" width=\"40\" height=\"40\"/>" +
       "<star x=\"240\" y=\"100\"/>");
  settle();
  Candy* floating = candy(500.0f, 600.0f);
  floating->getBody()->SetGravityScale(0.0f);
  struct Case {
    const char* what;
    float x, y;  // pixels
    bool allowed;
  };
  // The shrunk outline reaches 26.4 pixels left and right of the target.
  const Case cases[] = {
      {"open air", 320, 400, true},
      {"inside the floor", 320, 930, false},
      {"inside the block", 120, 400, false},
      {"30 pixels beside the block", 190, 400, true},
      {"20 pixels beside the block", 180, 400, false},
      {"on a star", 480, 200, true},
      {"on a candy", 500, 600, true},
  };
  for (const Case& c : cases) {
    const b2Vec2 target(c.x / PhysicsUnits::kPixelsPerMeter, c.y / PhysicsUnits::kPixelsPerMeter);
    EXPECT_EQ(hero()->canTeleportTo(target), c.allowed) << c.what;
  }
  hero()->state = Chompel::kSad;
  EXPECT_FALSE(hero()->canTeleportTo(b2Vec2(1.6f, 2.0f)));
}

TEST_F(ChompelTest, TeleportLetsGoShrinksMovesAndGrows) {
  // A balloon tied to the hero: the teleport lets go of its rope.
  load(std::string(kHeroOnFloor) +
       "<balloon x=\"160\" y=\"380\" length=\"30\" target_id=\"chompel\" target_x=\"0\" target_y=\"0\"/>");
  settle();
  b2Body* body = hero()->getBody();
  ASSERT_EQ(scene->getRopes().size(), 1u);
  const Rope* rope = scene->getRopes().at(0);
  ASSERT_EQ(rope->getBody2(), body);
  const b2Vec2 start = body->GetPosition();
  const b2Vec2 target = start + b2Vec2(0.8f, 0.0f);  // on the floor further right
  ASSERT_TRUE(hero()->canTeleportTo(target));
  hero()->teleportTo(target);
  EXPECT_EQ(hero()->state, Chompel::kTeleporting);
  EXPECT_NE(rope->getBody2(), body);
  // It shrinks where it stands, then appears at the target, upright, with a little hop.
  ASSERT_TRUE(stepUntil([&] { return (body->GetPosition() - start).Length() > 0.5f; }, 60));
  EXPECT_EQ(body->GetPosition(), target);
  EXPECT_EQ(body->GetAngle(), 0.0f);
  EXPECT_EQ(body->GetLinearVelocity(), b2Vec2(0.0f, -0.75f));
  EXPECT_TRUE(body->IsAwake());
  EXPECT_EQ(hero()->state, Chompel::kTeleporting);
  EXPECT_TRUE(hero()->isPlaying(hero()->generatedIndex(Chompel::kGrow)));
  // Grown back, it stands idle where it arrived.
  ASSERT_TRUE(stepUntil([&] { return hero()->state != Chompel::kTeleporting; }, 60));
  EXPECT_EQ(hero()->state, Chompel::kIdle);
  EXPECT_NEAR(body->GetPosition().x, target.x, 0.01f);
}

// A thrower holding the hero lets it go: the hero arrives free.
TEST_F(ChompelTest, TeleportTakesTheHeroOutOfAThrower) {
  load("<thrower x=\"160\" y=\"300\"/><chompel id=\"chompel\" x=\"160\" y=\"240\"/>");
  ASSERT_EQ(scene->getThrowers().size(), 1u);
  Thrower* thrower = scene->getThrowers().at(0);
  ASSERT_TRUE(stepUntil([&] { return thrower->held == hero(); }, 120));
  ASSERT_EQ(hero()->holder, thrower);
  b2Body* body = hero()->getBody();
  ASSERT_NE(body->GetJointList(), nullptr);
  const b2Vec2 target(2.4f, 4.37f);  // on the floor, well right of the thrower
  ASSERT_TRUE(hero()->canTeleportTo(target));
  hero()->teleportTo(target);
  EXPECT_EQ(thrower->held, nullptr);
  EXPECT_EQ(hero()->holder, nullptr);
  EXPECT_EQ(hero()->state, Chompel::kTeleporting);
  ASSERT_TRUE(stepUntil([&] { return hero()->state != Chompel::kTeleporting; }, 90));
  EXPECT_EQ(body->GetJointList(), nullptr);
  frames(60);
  EXPECT_NEAR(body->GetPosition().x, target.x, 0.05f);
}

}  // namespace

// Every pose of the hero, in a level and hanging in the intro, is drawn one texel a point, give
// or take its squash: a pose cut small and stretched up shows blurred. Every pose has one size,
// which fills most of the hero's frame (a hat piece or the lone eye shown as a pose would jump).
TEST_F(ChompelTest, EveryPoseIsDrawnAtItsOwnSizeFillingTheFrame) {
  resources->load({Chompel::kHeroImage, IntroChompel::kElements});
  for (int32_t file : {Chompel::kAnimationResource, IntroChompel::kElements}) {
    auto* animation = dynamic_cast<FlashAnimation*>(ElementFiles::tree(file, 1));
    ASSERT_NE(animation, nullptr) << file;
    auto* body = dynamic_cast<Image*>(animation->getChildWithName(U"body"_qs));
    ASSERT_NE(body, nullptr) << file;
    const Vector poseSize = getQuadSize(makeImageId(Chompel::kHeroImage, body->quad));
    EXPECT_GE(poseSize.x, 0.6f * animation->width) << file;
    EXPECT_LE(poseSize.x, animation->width) << file;
    for (int32_t index = 0; index < animation->timelinesCount(); ++index) {
      SCOPED_TRACE("file " + std::to_string(file) + ", animation " + std::to_string(index));
      animation->stopAllTimelines();
      animation->playTimeline(index);
      const float length = animation->getTimeline(index)->calculateLength();
      for (float t = 0; t <= length; t += GameScene::kStepLength) {
        float scaleX = 1, scaleY = 1;
        for (BaseElement* e = body; e; e = e->parent) {
          scaleX *= e->scaleX;
          scaleY *= e->scaleY;
        }
        ASSERT_NEAR(std::fabs(scaleX), 1.0f, 0.1f) << "at " << t << " s, pose " << body->quad;
        ASSERT_NEAR(std::fabs(scaleY), 1.0f, 0.1f) << "at " << t << " s, pose " << body->quad;
        const Vector size = getQuadSize(makeImageId(Chompel::kHeroImage, body->quad));
        ASSERT_EQ(size.x, poseSize.x) << "at " << t << " s, pose " << body->quad;
        ASSERT_EQ(size.y, poseSize.y) << "at " << t << " s, pose " << body->quad;
        animation->update(GameScene::kStepLength);
      }
    }
  }
}
