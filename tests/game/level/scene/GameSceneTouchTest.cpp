// The scene's touches on a loaded level: which finger cuts which rope, and what a tap does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/level/objects/Candy.h"
#include "game/level/objects/LwRecorder.h"
#include "game/level/objects/Rope.h"
#include "game/level/scene/GameScene.h"
#include "game/level/scene/ReplayPlayer.h"
#include "game/progress/Missions.h"
#include "tests/game/level/LoadedLevelTest.h"

namespace {

// The candy hangs in a V from two grabs; in pixels the grabs are at (200, 120) and (440, 120),
// the candy at (320, 320), so a line at y = 240 crosses both ropes.
const char* kV =
    "<grab x=\"100\" y=\"60\" length=\"120\"/><grab x=\"220\" y=\"60\" length=\"120\"/>"
    "<candy id=\"candy\" x=\"160\" y=\"160\"/>";

class FirstTouchCounter : public GameSceneDelegate {
 public:
  void onFirstTouch() override { ++count; }
  int count = 0;
};

class GameSceneTouchTest : public LoadedLevelTest {
 protected:
  void SetUp() override {
    LoadedLevelTest::SetUp();
    scene->delegate = &counter;
    load(kV);
    ASSERT_EQ(scene->getRopes().size(), 2u);
    step(30);
    scene->getRecorder()->startRecording(false);
  }
  void TearDown() override {
    scene->delegate = nullptr;
    LoadedLevelTest::TearDown();
  }
  int32_t cutRopes() const {
    int32_t cut = 0;
    for (Rope* rope : scene->getRopes()) cut += rope->isCut() ? 1 : 0;
    return cut;
  }
  // A swipe of one move from (x1, y) to (x2, y).
  void swipe(int32_t finger, float x1, float x2, float y) {
    scene->onTouchDown(x1, y, finger);
    scene->onTouchMove(x2, y, finger);
    scene->onTouchUp(x2, y, finger);
  }

  // What the recorder recorded so far (it stops recording).
  std::vector<RecordLw::Event> recorded() {
    scene->getRecorder()->finish(false);
    std::vector<RecordLw::Event> events;
    scene->getRecorder()->copyEvents(events);
    return events;
  }

  FirstTouchCounter counter;
};

// An element that takes every touch of the phases it is told to.
class Taker : public BaseElement {
 public:
  bool onTouchDown(float, float, int32_t) override { return takeDown; }
  bool onTouchMove(float, float, int32_t) override { return takeMove; }
  bool onTouchUp(float, float, int32_t) override { return takeUp; }
  bool takeDown = false, takeMove = false, takeUp = false;
};

// Playback that cuts the real ropes and steps the real world.
class ReplayOnScene : public ReplayPlayerScene {
 public:
  explicit ReplayOnScene(GameScene* scene) : scene(scene) {}
  void injectTouch(RecordLw::Event_EventType, float, float) override {}
  void stepWorld() override { scene->stepWorld(); }
  int32_t autoReplayMode() override { return 1; }
  void showTapHint(float, float) override {}
  void showSwipeHint(float, float, float) override {}
  void showEndHint() override {}
  void cutRope(RecordableObject* rope, float x, float y, int32_t segment, std::optional<float> swipeAngle) override {
    static_cast<Rope*>(rope)->cut(x, y, segment, swipeAngle);
  }
  void collectStar(RecordableObject*) override {}
  void collectFruit(RecordableObject*) override {}
  void placePower(int32_t, float, float) override {}
  GameScene* scene;
};

}  // namespace

TEST_F(GameSceneTouchTest, ARecordedCutReplaysOnTheRopeItNames) {
  step(10);
  scene->onTouchDown(150.0f, 200.0f, 0);
  scene->onTouchMove(250.0f, 200.0f, 0);
  ASSERT_TRUE(scene->getRopes()[0]->isCut());
  const Vector cutAt = scene->getRopes()[0]->getAnchor(5);
  LwRecorder* played = qvRetain(scene->getRecorder());
  played->finish(false);
  ReplayPlayer player;
  player.start(*played);
  // The same level again: the ropes take the same recorder indices, so the journal's cut names
  // the left rope again (a rope by its role, never the candy).
  load(kV);
  step(30);
  ReplayOnScene playback(scene);
  for (int32_t frame = 0; frame < 60; ++frame) player.playFrame(frame, *scene->getRecorder(), playback);
  const std::vector<Rope*>& ropes = scene->getRopes();
  ASSERT_EQ(ropes.size(), 2u);
  EXPECT_TRUE(ropes[0]->isCut());
  EXPECT_FALSE(ropes[1]->isCut());
  EXPECT_EQ(ropes[0]->recordedRole(), RecordableObject::Role::kRope);
  // The replayed cut splits the rope where the swipe cut it (before the pieces moved on).
  EXPECT_LT(std::hypot(ropes[0]->getAnchor(5).x - cutAt.x, ropes[0]->getAnchor(5).y - cutAt.y), 60.0f);
  played->release();
}

// Three ropes in one swipe are a mission at its touch-up; the next touch-down starts counting
// afresh, so a tap after it is no second one.
TEST_F(GameSceneTouchTest, ThreeRopesInOneSwipeCountOnceUntilTheNextTouchDown) {
  std::vector<int32_t> events;
  Missions::Manager::instance().listener = [&](const Missions::Event& event) {
    if (event.id == 21) events.push_back(event.id);
  };
  load(std::string(kV) + "<grab x=\"160\" y=\"60\" length=\"100\"/>");
  ASSERT_EQ(scene->getRopes().size(), 3u);
  step(30);
  swipe(0, 60.0f, 580.0f, 240.0f);
  EXPECT_EQ(cutRopes(), 3);
  EXPECT_EQ(events.size(), 1u);
  swipe(0, 320.0f, 321.0f, 900.0f);  // a tap far from any rope
  EXPECT_EQ(events.size(), 1u);
  Missions::Manager::instance().listener = nullptr;
}

TEST_F(GameSceneTouchTest, OneSegmentAcrossTwoRopesCutsBoth) {
  const int32_t ropesBefore = GameState::instance().getCurrentChallenge().getRopesCut();
  // A fast swipe: one sample on each side of the V, nothing in between.
  swipe(0, 60.0f, 580.0f, 240.0f);
  EXPECT_EQ(cutRopes(), 2);
  EXPECT_EQ(scene->getRopesCutTotal(), 2);
  EXPECT_EQ(GameState::instance().getCurrentChallenge().getRopesCut(), ropesBefore + 2);
  bool said = false;
  for (const std::string& line : traces) said = said || line.find("finger 0 cut 2") != std::string::npos;
  EXPECT_TRUE(said);
  // The cut and the swipe are in the recording.
  int cuts = 0, swipes = 0;
  for (const RecordLw::Event& event : recorded()) {
    cuts += event.type() == RecordLw::Event::ROPE_CUT;
    swipes += event.type() == RecordLw::Event::CUT_SWIPE;
  }
  EXPECT_EQ(cuts, 2);
  EXPECT_EQ(swipes, 1);
  // Nothing holds the candy: it falls.
  const float y = scene->getCandies()[0]->getBody()->GetPosition().y;
  step(30);
  EXPECT_GT(scene->getCandies()[0]->getBody()->GetPosition().y, y + 0.3f);
}

TEST_F(GameSceneTouchTest, WhichTouchesCut) {
  struct Case {
    const char* name;
    void (*touch)(GameScene* scene);
    int32_t cut;
  };
  const Case cases[] = {
      {"a swipe on the left rope", [](GameScene* s) {
         s->onTouchDown(150.0f, 200.0f, 0);
         s->onTouchMove(250.0f, 200.0f, 0);
       }, 1},
      {"a move without a touch-down", [](GameScene* s) { s->onTouchMove(250.0f, 200.0f, 3); }, 0},
      {"a move after its own touch-up", [](GameScene* s) {
         s->onTouchDown(150.0f, 200.0f, 1);
         s->onTouchUp(150.0f, 200.0f, 1);
         s->onTouchMove(250.0f, 200.0f, 1);
       }, 0},
      {"finger 9 still cuts", [](GameScene* s) {
         s->onTouchDown(150.0f, 200.0f, 9);
         s->onTouchMove(250.0f, 200.0f, 9);
       }, 1},
      {"finger 12 has no trace and cuts nothing", [](GameScene* s) {
         s->onTouchDown(150.0f, 200.0f, 12);
         s->onTouchMove(250.0f, 200.0f, 12);
       }, 0},
      {"object touches blocked", [](GameScene* s) {
         s->objectTouchesBlocked = true;
         s->onTouchDown(150.0f, 200.0f, 0);
         s->onTouchMove(250.0f, 200.0f, 0);
         s->objectTouchesBlocked = false;
       }, 0},
      {"a hint replay swallows the player's swipe", [](GameScene* s) {
         s->replaying = true;
         s->onTouchDown(150.0f, 200.0f, 0);
         s->onTouchMove(250.0f, 200.0f, 0);
         s->replaying = false;
       }, 0},
      {"nor does the replay's own finger cut while hints are shown", [](GameScene* s) {
         s->replaying = true;
         s->injectedTouch = true;
         s->onTouchDown(150.0f, 200.0f, 0);
         s->onTouchMove(250.0f, 200.0f, 0);
         s->injectedTouch = false;
         s->replaying = false;
       }, 0},
      {"a replay without hints cuts with its own finger", [](GameScene* s) {
         s->replaying = true;
         s->replayHintsAllowed = false;
         s->injectedTouch = true;
         s->onTouchDown(150.0f, 200.0f, 0);
         s->onTouchMove(250.0f, 200.0f, 0);
         s->injectedTouch = false;
         s->replaying = false;
       }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(kV);
    step(30);
    c.touch(scene);
    EXPECT_EQ(cutRopes(), c.cut);
    EXPECT_EQ(scene->getRopesCutTotal(), c.cut);
  }
}

TEST_F(GameSceneTouchTest, AnObjectThatTakesTheTouchKeepsItFromTheRopes) {
  Taker* taker = new Taker();
  taker->init();
  scene->addChild(taker);
  taker->release();
  taker->takeMove = true;
  scene->onTouchDown(150.0f, 200.0f, 0);
  scene->onTouchMove(250.0f, 200.0f, 0);
  EXPECT_EQ(cutRopes(), 0);
  // Let go, the same swipe cuts.
  taker->takeMove = false;
  scene->onTouchDown(150.0f, 200.0f, 0);
  scene->onTouchMove(250.0f, 200.0f, 0);
  EXPECT_EQ(cutRopes(), 1);
  // A touch-down the object takes is recorded as a tap at the object.
  taker->takeDown = true;
  scene->onTouchDown(10.0f, 10.0f, 0);
  bool tapped = false;
  for (const RecordLw::Event& event : recorded()) tapped = tapped || event.type() == RecordLw::Event::OBJECT_TAP;
  EXPECT_TRUE(tapped);
}

TEST_F(GameSceneTouchTest, TheFirstTouchOrMoveStartsThePlayTime) {
  EXPECT_FALSE(scene->playTimeRunning);
  scene->onTouchMove(10.0f, 10.0f, 0);
  EXPECT_TRUE(scene->playTimeRunning);
  scene->onTouchDown(10.0f, 10.0f, 0);
  scene->onTouchUp(10.0f, 10.0f, 0);
  EXPECT_EQ(counter.count, 1);
  step(10);
  EXPECT_GT(scene->playTime, 0.0f);
}

// During a hint's replay the journal plays: its first touch starts the play time, the player's
// touches (which only wait) do not.
TEST_F(GameSceneTouchTest, DuringAReplayTheJournalsFirstTouchStartsThePlayTime) {
  scene->replaying = true;
  scene->onTouchDown(10.0f, 10.0f, 0);
  scene->onTouchMove(20.0f, 10.0f, 0);
  EXPECT_FALSE(scene->playTimeRunning);
  scene->injectedTouch = true;
  scene->onTouchDown(10.0f, 10.0f, 0);
  scene->injectedTouch = false;
  EXPECT_TRUE(scene->playTimeRunning);
  EXPECT_EQ(counter.count, 1);
  scene->replaying = false;
}

// A tap (a touch-up within 50 pixels of its touch-down) in a power mode places the power-up,
// unless an object took the touch-up; blocked object touches and fingers without a trace still
// tap.
TEST_F(GameSceneTouchTest, WhatATapDoesInAPowerMode) {
  struct Case {
    const char* name;
    float upX;
    int32_t finger;
    bool blocked, objectTakesUp;
    bool placed;
  };
  const Case cases[] = {
      {"a tap on the candy", 320.0f, 0, false, false, true},
      {"49 pixels on is still a tap", 369.0f, 0, false, false, true},
      {"50 pixels on is a swipe", 370.0f, 0, false, false, false},
      {"object touches blocked", 320.0f, 0, true, false, true},
      {"finger 12", 320.0f, 12, false, false, true},
      {"an object takes the touch-up", 320.0f, 0, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(kV);
    step(30);
    Taker* taker = new Taker();
    taker->init();
    taker->takeUp = c.objectTakesUp;
    scene->addChild(taker);
    taker->release();
    scene->setPowerMode(GameScene::kPowerBalloons, 1);
    scene->objectTouchesBlocked = c.blocked;
    traces.clear();
    scene->onTouchDown(320.0f, 320.0f, c.finger);
    scene->onTouchUp(c.upX, 320.0f, c.finger);
    scene->objectTouchesBlocked = false;
    bool placed = false;
    for (const std::string& line : traces) placed = placed || line.find("power balloon") != std::string::npos;
    EXPECT_EQ(placed, c.placed);
    scene->setPowerMode(GameScene::kPowerNone, 0);
  }
}
