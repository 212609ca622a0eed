// The scene's power modes, the power-up taps and the playback of a recorded solution.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/effects/TouchableHint.h"
#include "game/effects/TutorialFinger.h"
#include "game/level/objects/Balloon.h"
#include "game/level/scene/BalloonPowerHints.h"
#include "game/level/objects/Candy.h"
#include "game/level/objects/Chompel.h"
#include "game/level/scene/FingerTraceSystem.h"
#include "game/level/objects/Fruit.h"
#include "game/level/scene/GameScene.h"
#include "game/level/model/GameState.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/effects/Curtains.h"
#include "game/level/objects/LwRecorder.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/scene/PowerUpObjects.h"
#include "game/level/objects/Rope.h"
#include "game/level/objects/Star.h"
#include "game/level/objects/Teleport.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/support/TestSupport.h"

namespace {

using Type = RecordLw::Event_EventType;

// A static ground and a dynamic box (level units: 120 x 80 pixels centred at (320, 600)) and a
// dynamic ball falling onto the ground beside it.
const char* const kLevel =
    "<map><layer name=\"Objects\">"
    "<polygon_ground x=\"20\" y=\"380\" body_type=\"static\" polygon=\"280,0,280,60,0,60\" smoothFactor=\"1\"/>"
    "<rectangle x=\"160\" y=\"300\" width=\"60\" height=\"40\" body_type=\"dynamic\" density=\"1\"/>"
    "<circle x=\"80\" y=\"100\" radius=\"20\" body_type=\"dynamic\" density=\"1\"/>"
    "</layer></map>";

// A static floor along the bottom of the screen.
const char* const kFloor = "<rectangle x=\"160\" y=\"470\" width=\"320\" height=\"20\" body_type=\"static\"/>";

// Stands in for whoever owns the scene. A test sets mode to steer playback: with 1 it runs
// straight through, with 0 the scene withdraws its replay, and with the default -1 a recorded tap
// waits for the player. Ended replays are counted in stopped.
class AutoReplay : public GameSceneDelegate {
 public:
  int32_t getAutoReplayMode() override { return mode; }
  void onReplayStopped() override { stopped += 1; }
  // Read through getAutoReplayMode() while a scene is running, so a test may change it between two
  // frames.
  int32_t mode = -1;
  int32_t stopped = 0;
};

// Gives each test a scene of kLevel with clean global state around it. Scenes and documents made
// on the way are kept in lists, so a test may point scene at a second one for the playback while
// the first stays alive until TearDown().
class ScenePowerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The design screen: objects beyond it count as gone.
    ScreenSizeMgr::instance().setDesignSize(640, 960);
    // Level files count in units of two pixels, so this screen is 320 x 480 level units: x 160 in
    // a level is x 320 in a touch.
    ScreenSizeMgr::instance().setScreenSize(640, 960);
    // The fixture holds the one reference taken here and gives it back in TearDown();
    // sharedInstance is a plain pointer to the same object.
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    GameState::instance().reset();
    // The sink captures this fixture, so TearDown() has to take it out before the fixture dies, or
    // a later trace would write into a dead vector.
    GameScene::setTraceSink([this](const std::string& line) { traces.push_back(line); });
    scene = newScene();
  }
  // The order matters: scenes go first, then the documents they were loaded from, then the
  // autorelease pool. The trace sink and the preferences are still installed during that time, so
  // a destructor that traces a line or reads a setting finds them.
  void TearDown() override {
    for (GameScene* made : scenes) made->release();
    for (XMLDocument* document : documents) document->release();
    QvAutoreleasePool::drainAndRelease();
    GameScene::setTraceSink(nullptr);
    // Cleared before the object is released, so that the shared pointer does not dangle in
    // between.
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    // The designs are global too. Without this, a later test would find those that designedLevel()
    // or an earlier test loaded.
    MasterGameDesign::instance().clear();
    GameState::instance().reset();
    EngineTest::TearDown();
  }
  // A level of these objects with the bundle's own designs.
  GameScene* designedLevel(const std::string& objects) {
    // The candy's design stands for the whole set: if it is there, the folder has been loaded in
    // this test and is not read again.
    if (!MasterGameDesign::instance().getDesign(U"candy"_qs)) {
      EXPECT_TRUE(MasterGameDesign::instance().loadFromFolder(KREL2_BUNDLE_DIR "/maps"));
    }
    return newScene("<map><layer name=\"Objects\">" + objects + "</layer></map>");
  }
  // Builds and loads a scene without making it the current one; the caller assigns the result to
  // scene. Calling it twice with the same text gives two separate worlds with the same starting
  // state, which is what the record and playback tests build on.
  GameScene* newScene(const std::string& text = kLevel) {
    GameScene* made = GameScene::create();
    // Balances the release() in TearDown(), and keeps the scene alive when the pool lets go of its
    // own reference.
    made->retain();
    scenes.push_back(made);
    XMLDocument* document = XMLDocument::create();
    document->retain();
    documents.push_back(document);
    // EXPECT and not ASSERT, because a fatal googletest assertion needs a function that returns
    // void. After a parse error the load below still runs.
    EXPECT_TRUE(document->parseBytes(text.data(), text.size()));
    // Set before the load, so the scene has its delegate from the first moment it might ask for
    // it.
    made->delegate = &delegate;
    made->loadLevel(document->root);
    return made;
  }
  void tap(float x, float y) { touch(x, y, x, y); }
  // Puts finger 0 down and lifts it with no update() in between, so the world does not move during
  // the touch.
  void touch(float downX, float downY, float upX, float upY) {
    scene->onTouchDown(downX, downY, 0);
    scene->onTouchUp(upX, upY, 0);
  }
  // Picks the trace lines that contain the text, in the order they were written. Lines pile up
  // over a whole test, over several scenes too, until a test clears traces.
  std::vector<std::string> tracedWith(const std::string& part) const {
    std::vector<std::string> found;
    for (const std::string& line : traces) {
      if (line.find(part) != std::string::npos) found.push_back(line);
    }
    return found;
  }
  GeneralPolygon* box() const { return scene->getDynamicPolygons().at(0); }

  Preferences* prefs = nullptr;
  // One delegate serves every scene of a test, so a mode set for one scene also holds for the next
  // until it is changed.
  AutoReplay delegate;
  std::vector<GameScene*> scenes;
  std::vector<XMLDocument*> documents;
  // The scene under test. It does not own a reference; the scenes list does.
  GameScene* scene = nullptr;
  std::vector<std::string> traces;
};

// One scene goes through the six modes in a row, each ended before the next begins, so state left
// over from one mode would show up in the checks of the next. No journal is parsed here, yet the
// hint mode counts as replaying: the flag follows the mode and not the presence of a solution.
TEST_F(ScenePowerTest, EachModeSetsItselfUpAndModeZeroEndsIt) {
  struct Case {
    int32_t mode;
    int32_t teleportArmed;
    Teleport::State teleport;
    bool replaying;
  };
  const Case cases[] = {
      {GameScene::kPowerNone, 0, Teleport::kIdle, false},     {GameScene::kPowerCandyRain, 0, Teleport::kIdle, false},
      {GameScene::kPowerBalloons, 0, Teleport::kIdle, false}, {GameScene::kPowerHint, 0, Teleport::kIdle, true},
      {GameScene::kPowerTeleport, 1, Teleport::kOpen, false}, {GameScene::kPowerBomb, 0, Teleport::kIdle, false},
  };
  // Each round checks the state twice, first with the mode on and then after mode zero, where
  // every flag must be back at its idle value.
  for (const Case& c : cases) {
    scene->setPowerMode(c.mode, 1);
    EXPECT_TRUE(scene->isPowerMode(c.mode)) << c.mode;
    EXPECT_EQ(scene->teleportArmed, c.teleportArmed) << c.mode;
    EXPECT_EQ(scene->getTeleport()->state, c.teleport) << c.mode;
    EXPECT_EQ(scene->isReplaying(), c.replaying) << c.mode;
    // The replay plays behind closed curtains, with the default finger trace.
    EXPECT_EQ(scene->getCurtains()->isClosed(), c.replaying) << c.mode;
    EXPECT_EQ(scene->getFingerTraces()->isReplayMode(), c.replaying) << c.mode;
    scene->setPowerMode(GameScene::kPowerNone, 0);
    EXPECT_FALSE(scene->getCurtains()->isClosed()) << c.mode;
    EXPECT_FALSE(scene->getFingerTraces()->isReplayMode()) << c.mode;
    EXPECT_TRUE(scene->isPowerMode(GameScene::kPowerNone)) << c.mode;
    EXPECT_EQ(scene->teleportArmed, 0) << c.mode;
    EXPECT_FALSE(scene->isReplaying()) << c.mode;
    // A replay can set the step length to zero while it waits for the player, so ending a mode
    // must bring the normal step back or the world would stand still.
    EXPECT_EQ(scene->stepLength, GameScene::kStepLength) << c.mode;
    // The open portal closes with the mode (at once: this test loads no element file).
    EXPECT_EQ(scene->getTeleport()->state, Teleport::kIdle) << c.mode;
  }
  EXPECT_EQ(delegate.stopped, 1);  // only the hint replay reports its end
}

// A power acts on the lift, at the point of the lift: the balloon touched down at (600, 100) and
// lifted at (600, 149) flies from y 149. The lift counts as a tap at 49 pixels from the touch-down
// and no longer does at 60.
TEST_F(ScenePowerTest, PowerTapsActOnTheTouchUpNearTheirTouchDown) {
  struct Case {
    const char* what;
    int32_t mode;
    float downX, downY, upX, upY;
    const char* traced;  // the power line the tap leaves, or "" for none
    // True in the two cases where the balloon is tied to a body. Loose balloons, the bomb and the
    // refused teleport leave the touch free for the rest of the scene.
    bool consumed;
  };
  // The box spans x 260..380 and y 560..640 pixels; the ground starts at y 760.
  const Case cases[] = {
      {"balloon on the box: just inside its top edge", GameScene::kPowerBalloons, 320, 600, 320, 600,
       "power balloon tied at (320.0, 567.6)", true},
      {"balloon beside the box: just inside the nearest outline", GameScene::kPowerBalloons, 430, 600, 430, 600,
       "power balloon tied at (361.0, 600.0)", true},
      {"balloon in empty space flies away", GameScene::kPowerBalloons, 600, 100, 600, 100,
       "power balloon flies away from (600.0, 100.0)", false},
      {"balloon on the static ground flies away", GameScene::kPowerBalloons, 100, 790, 100, 790,
       "power balloon flies away from (100.0, 790.0)", false},
      {"a finger lifted 60 px away places nothing", GameScene::kPowerBalloons, 320, 600, 380, 600, "", false},
      {"a finger lifted 49 px away still taps", GameScene::kPowerBalloons, 600, 100, 600, 149,
       "power balloon flies away from (600.0, 149.0)", false},
      {"bomb", GameScene::kPowerBomb, 100, 100, 100, 100, "power bomb at (100.0, 100.0)", false},
      {"teleport without a hero is refused", GameScene::kPowerTeleport, 100, 100, 100, 100,
       "power teleport to (100.0, 100.0) refused", false},
      {"no power mode", GameScene::kPowerNone, 100, 100, 100, 100, "", false},
      {"candy rain takes no taps", GameScene::kPowerCandyRain, 100, 100, 100, 100, "", false},
  };
  for (const Case& c : cases) {
    scene->setPowerMode(c.mode, 1);
    // Cleared after the mode is set, so that a line traced by the mode change itself is not taken
    // for the tap's.
    traces.clear();
    touch(c.downX, c.downY, c.upX, c.upY);
    const std::vector<std::string> lines = tracedWith("power ");
    if (*c.traced) {
      // Fatal, since the next check reads lines[0].
      ASSERT_EQ(lines.size(), 1u) << c.what;
      EXPECT_NE(lines[0].find(c.traced), std::string::npos) << c.what << ": " << lines[0];
    } else {
      // The message is built only when the check fails, that is when there is a line, so front()
      // is not called on an empty vector.
      EXPECT_TRUE(lines.empty()) << c.what << ": " << lines.front();
    }
    EXPECT_EQ(scene->isTouchConsumed(), c.consumed) << c.what;
    scene->setPowerMode(GameScene::kPowerNone, 0);
  }
}

// After a tap has tied a balloon to the box, the same finger must do nothing more. If the second
// lift were handled, it would place another balloon at the same spot.
TEST_F(ScenePowerTest, AConsumedTouchSwallowsTheRestOfTheFinger) {
  scene->setPowerMode(GameScene::kPowerBalloons, 1);
  scene->onTouchDown(320, 600, 0);
  scene->onTouchUp(320, 600, 0);
  ASSERT_TRUE(scene->isTouchConsumed());
  traces.clear();
  scene->onTouchUp(320, 600, 0);  // a second lift of the same finger
  EXPECT_TRUE(tracedWith("power ").empty());
  scene->onTouchDown(600, 100, 0);  // a new touch clears it
  EXPECT_FALSE(scene->isTouchConsumed());
}

// Runs the scene frame by frame, feeding the touches of their frame first (as levelrun does),
// and keeps every dynamic body's position after each frame.
struct TimedTouch {
  // Counted from 1 within one call of run(), not by the scene's own frame counter. In a second
  // run() on the same scene, frame 1 is again the first frame of that call.
  int32_t frame;
  Type type;
  // In pixels, as the scene's touch methods take them.
  float x, y;
};

// The positions of a frame come in a fixed order: dynamic polygons, candies, heroes. Two runs can
// be compared index by index as long as the same bodies exist on the same frames, which is why the
// callers compare the sizes first. Positions are in the physics world's metres.
std::vector<b2Vec2> run(GameScene* scene, int32_t frames, const std::vector<TimedTouch>& touches) {
  std::vector<b2Vec2> positions;
  for (int32_t frame = 1; frame <= frames; ++frame) {
    // Touches of one frame are sent in list order, so a down and an up on the same frame must be
    // listed in that order.
    for (const TimedTouch& t : touches) {
      if (t.frame != frame) continue;
      if (t.type == Type::Event_EventType_TOUCH_DOWN) scene->onTouchDown(t.x, t.y, 0);
      if (t.type == Type::Event_EventType_TOUCH_MOVE) scene->onTouchMove(t.x, t.y, 0);
      if (t.type == Type::Event_EventType_TOUCH_UP) scene->onTouchUp(t.x, t.y, 0);
    }
    // A full step is passed in each time, even while a hint holds the world. Whether the world
    // moves is then up to the scene's own stepLength.
    scene->update(GameScene::kStepLength);
    for (GeneralPolygon* polygon : scene->getDynamicPolygons()) positions.push_back(polygon->getBody()->GetPosition());
    for (Candy* candy : scene->getCandies()) positions.push_back(candy->getBody()->GetPosition());
    for (Chompel* hero : scene->getChompels()) positions.push_back(hero->getBody()->GetPosition());
  }
  return positions;
}

// Plays a level with touches, takes the journal through its serialised form and plays it in a new
// scene of the same level. Touches are journalled with the number of frames already stepped: one
// fed before the 10th update is stored as frame 9, and the playback traces it as "frame 9" too.
TEST_F(ScenePowerTest, ARecordedPlayPlaysBackOnTheSameFrames) {
  const std::vector<TimedTouch> touches = {
      {10, Type::Event_EventType_TOUCH_DOWN, 100, 100}, {11, Type::Event_EventType_TOUCH_UP, 100, 100},
      {20, Type::Event_EventType_TOUCH_DOWN, 50, 600},  {21, Type::Event_EventType_TOUCH_MOVE, 300, 600},
      {22, Type::Event_EventType_TOUCH_MOVE, 600, 600}, {23, Type::Event_EventType_TOUCH_UP, 600, 600},
  };
  constexpr int32_t kFrames = 90;
  scene->startRecording();
  const std::vector<b2Vec2> recorded = run(scene, kFrames, touches);
  const float recordedPlayTime = scene->playTime;
  // Guards the last check of the test: if the clock had not run in the play, two zeros would
  // compare equal and prove nothing.
  ASSERT_GT(recordedPlayTime, 0.0f);
  // Winning closes the recording; the journal is read after this and has status 2, the value a
  // solution must carry.
  scene->onLevelWon();
  const RecordLw::Journal& journal = scene->getRecorder()->getJournal();
  ASSERT_EQ(journal.status(), 2);
  ASSERT_EQ(journal.events_size(), static_cast<int>(touches.size()));
  EXPECT_GT(journal.snapshots_size(), 0);
  // Stamped with the frames already stepped when the touch came.
  for (std::size_t i = 0; i < touches.size(); ++i) {
    EXPECT_EQ(journal.events(static_cast<int>(i)).frame(), touches[i].frame - 1) << i;
    EXPECT_EQ(journal.events(static_cast<int>(i)).type(), touches[i].type) << i;
  }
  // Taken as bytes, so the playback depends on what survives serialising and not on objects shared
  // with the first scene.
  const std::string bytes = journal.SerializeAsString();

  scene = newScene();
  // The playback checks count lines, so those of the first play have to go.
  traces.clear();
  delegate.mode = 1;  // straight through, as the unattended solution loop plays it
  // The journal must be in the recorder before the hint mode is set, because that call starts the
  // playback.
  ASSERT_EQ(scene->getRecorder()->parseReplay(QvData::createWithStdString(bytes)), 1);
  ASSERT_TRUE(scene->isReplayAvailable());
  scene->setPowerMode(GameScene::kPowerHint, 0);
  // No touches are passed in: whatever moves the world now comes from the journal.
  const std::vector<b2Vec2> played = run(scene, kFrames, {});
  ASSERT_EQ(played.size(), recorded.size());
  for (std::size_t i = 0; i < played.size(); ++i) {
    // Compared for exact equality on purpose. A tiny difference in one step would feed into the
    // next, so a tolerance would hide a playback that has already left the recorded path.
    EXPECT_EQ(played[i].x, recorded[i].x) << i;
    EXPECT_EQ(played[i].y, recorded[i].y) << i;
  }
  const std::vector<std::string> injected = tracedWith("replay touch");
  const std::vector<std::string> expected = {
      "frame 9: replay touch down (100.0, 100.0)",  "frame 10: replay touch up (100.0, 100.0)",
      "frame 19: replay touch down (50.0, 600.0)",  "frame 20: replay touch move (300.0, 600.0)",
      "frame 21: replay touch move (600.0, 600.0)", "frame 22: replay touch up (600.0, 600.0)",
      "frame 22: replay touch up (0.0, 0.0)",  // every touch played: the finger lifts
  };
  // Six recorded touches give six lines, and the lift at (0, 0) makes the seventh.
  EXPECT_EQ(injected, expected);
  EXPECT_EQ(tracedWith("replay played every recorded touch").size(), 1u);
  // Running out of touches does not end the replay; the hint mode stays on until it is ended.
  EXPECT_TRUE(scene->isReplaying());
  // Timed from the journal's first touch, as the play was: a clock the replay never started
  // would meet every time limit.
  EXPECT_EQ(scene->playTime, recordedPlayTime);
}

// The delegate's mode is left at -1 here, so the playback stops at a recorded tap and waits for
// the player. The journal is built by hand and names no object, just a point.
TEST_F(ScenePowerTest, ARecordedTapHoldsTheWorldUntilThePlayerAnswers) {
  RecordLw::Journal journal;
  // The signature comes from the scene made in SetUp(). The cases load the same level text, so the
  // journal fits their scenes as well.
  journal.set_levelsignature(scene->getSignature()->toStdString());
  journal.set_status(2);
  // The tap on frame 30 lies beyond the 8 frames a case gets to, so the playback still has
  // something to play after the first tap is answered.
  for (int32_t frame : {5, 30}) {
    RecordLw::Event* tapEvent = journal.add_events();
    tapEvent->set_frame(frame);
    tapEvent->set_type(Type::Event_EventType_OBJECT_TAP);
    tapEvent->set_x(200);
    tapEvent->set_y(300);
  }
  struct Case {
    const char* what;
    float x, y;  // NaN: the power mode ends instead of a tap
    bool stillReplaying;
  };
  const Case cases[] = {
      {"a tap on the hint releases the world", 210, 310, true},
      {"a tap elsewhere ends the playback", 500, 500, false},
      {"leaving the mode while the hint waits ends the playback", NAN, NAN, false},
  };
  for (const Case& c : cases) {
    // A new scene for each case, since two of the three end the playback.
    scene = newScene();
    ASSERT_EQ(scene->getRecorder()->parseReplay(QvData::createWithStdString(journal.SerializeAsString())), 1);
    scene->setPowerMode(GameScene::kPowerHint, 0);
    run(scene, 10, {});
    // Ten updates were asked for, but the tap of frame 5 stops the count there and the other five
    // updates step nothing.
    EXPECT_EQ(scene->getFrameCounter(), 5) << c.what;  // held from the tap's frame on
    EXPECT_EQ(scene->stepLength, 0.0f) << c.what;
    // NaN does not compare equal to itself, so it has to be found with isnan().
    if (std::isnan(c.x)) {
      scene->setPowerMode(GameScene::kPowerNone, 0);
    } else {
      // (210, 310) is about 14 pixels from the hint at (200, 300) and answers it; (500, 500) is
      // about 360 pixels away and does not.
      tap(c.x, c.y);
    }
    EXPECT_EQ(scene->isReplaying(), c.stillReplaying) << c.what;
    EXPECT_EQ(scene->stepLength, GameScene::kStepLength) << c.what;
    // Three more updates bring the counter from 5 to 8 in every case: the world runs on whether
    // the playback goes on or has ended.
    run(scene, 3, {});
    EXPECT_EQ(scene->getFrameCounter(), 8) << c.what;
  }
}

// Mode 0 of the delegate takes an available replay away, and a later change of mode does not give
// it back to this scene.
TEST_F(ScenePowerTest, TheUnattendedLoopWithoutHintsOffersNoReplay) {
  RecordLw::Journal journal;
  journal.set_levelsignature(scene->getSignature()->toStdString());
  journal.set_status(2);
  ASSERT_EQ(scene->getRecorder()->parseReplay(QvData::createWithStdString(journal.SerializeAsString())), 1);
  // Checked first, so the answer after the next frame shows a change and not a journal that never
  // arrived.
  EXPECT_TRUE(scene->isReplayAvailable());
  delegate.mode = 0;
  // One frame is enough for the scene to act on the delegate's new answer.
  run(scene, 1, {});
  EXPECT_FALSE(scene->isReplayAvailable());
  delegate.mode = -1;
  run(scene, 1, {});
  EXPECT_FALSE(scene->isReplayAvailable());  // until the world is reset
}

// The candy hanging from a grab by one rope, the game's own designs.
const char* const kHangingCandy =
    "<map><layer name=\"Objects\"><grab x=\"160\" y=\"60\" length=\"60\"/>"
    "<candy id=\"candy\" x=\"160\" y=\"110\"/></layer></map>";

// The rope hangs at x 320 from y 120 down to the candy at y 220. The swipe runs along y 170 and
// passes x 320 on its second move, from 300 to 400, so the cut must be journalled near (320, 170).
TEST_F(ScenePowerTest, ARopeCutBySwipeIsJournalledAndCutAgainInPlayback) {
  ASSERT_TRUE(MasterGameDesign::instance().loadFromFolder(KREL2_BUNDLE_DIR "/maps"));
  scene = newScene(kHangingCandy);
  ASSERT_EQ(scene->getRopes().size(), 1u);
  const std::vector<TimedTouch> swipe = {
      {20, Type::Event_EventType_TOUCH_DOWN, 200, 170}, {21, Type::Event_EventType_TOUCH_MOVE, 300, 170},
      {22, Type::Event_EventType_TOUCH_MOVE, 400, 170}, {23, Type::Event_EventType_TOUCH_UP, 440, 170},
  };
  scene->startRecording();
  run(scene, 80, swipe);
  // In metres, with y growing downwards: a larger value means the candy fell further.
  const float fallenTo = scene->getCandies().at(0)->getBody()->GetPosition().y;
  scene->onLevelWon();
  const RecordLw::Journal& journal = scene->getRecorder()->getJournal();
  std::vector<int32_t> types;
  for (const RecordLw::Event& event : journal.events()) types.push_back(event.type());
  // The cut waits for the end of the recording, behind the events of later frames.
  EXPECT_EQ(types, (std::vector<int32_t>{1, 2, 5, 2, 3, 6}));
  const RecordLw::Event& cut = journal.events(5);
  // The rope is the one object that can be cut here and the first the load registered, so its
  // index is 0.
  EXPECT_EQ(cut.objectindex(), 0);
  EXPECT_EQ(cut.frame(), journal.events(2).frame());
  EXPECT_NEAR(cut.x(), 320, 1);
  EXPECT_NEAR(cut.y(), 170, 1);

  const std::string bytes = journal.SerializeAsString();
  scene = newScene(kHangingCandy);
  delegate.mode = 1;
  ASSERT_EQ(scene->getRecorder()->parseReplay(QvData::createWithStdString(bytes)), 1);
  scene->setPowerMode(GameScene::kPowerHint, 0);
  // Read before the first frame of the playback, while the candy is still where the level put it.
  const float hanging = scene->getCandies().at(0)->getBody()->GetPosition().y;
  run(scene, 80, {});
  // Playback cut the rope (its swipes cut nothing while the hint plays): the candy fell as far.
  const float replayedTo = scene->getCandies().at(0)->getBody()->GetPosition().y;
  // Without this check, two candies that both stayed on their ropes would pass the comparison
  // below.
  EXPECT_GT(replayedTo, hanging + 1.0f);
  EXPECT_NEAR(replayedTo, fallenTo, 0.05f);
}

// The hint replays the journal of a play to the bit: the cut ends get the swipe's push again, and
// a snapshot of a body that is already where it says moves nothing.
TEST_F(ScenePowerTest, APlaybackMovesEveryBodyExactlyAsThePlayDid) {
  ASSERT_TRUE(MasterGameDesign::instance().loadFromFolder(KREL2_BUNDLE_DIR "/maps"));
  // Drops 20 pixels for every 100 to the side over its moves, so the push given to the cut ends
  // has both an x and a y part to reproduce.
  const std::vector<TimedTouch> slantedSwipe = {
      {20, Type::Event_EventType_TOUCH_DOWN, 200, 150}, {21, Type::Event_EventType_TOUCH_MOVE, 300, 170},
      {22, Type::Event_EventType_TOUCH_MOVE, 400, 190}, {23, Type::Event_EventType_TOUCH_UP, 440, 200},
  };
  // The tray's ropes hang at x 220 and x 460 pixels, from (170 - 60) * 2 and (170 + 60) * 2. The
  // second case's swipe along y 300 runs from x 150 to 290, so it cuts the left rope and stays
  // clear of the right one.
  const struct {
    const char* what;
    std::string level;
    std::vector<TimedTouch> touches;
  } cases[] = {
      {"a swipe cuts the rope of a swinging candy",
       "<map><layer name=\"Objects\"><grab x=\"160\" y=\"60\" length=\"60\"/>"
       "<candy id=\"candy\" x=\"190\" y=\"100\"/></layer></map>",
       slantedSwipe},
      // Moved anew to where it is, the tray's centre of mass would be computed again.
      {"a tray swings from one rope, the other cut",
       "<map><layer name=\"Objects\">"
       "<rectangle_tray id=\"tray\" x=\"170\" y=\"200\" width=\"130\" height=\"12\" body_type=\"dynamic\" density=\"1\"/>"
       "<grab x=\"110\" y=\"80\" length=\"110\" target_id=\"tray\" target_x=\"-60\" target_y=\"0\"/>"
       "<grab x=\"230\" y=\"80\" length=\"110\" target_id=\"tray\" target_x=\"60\" target_y=\"0\"/>"
       "<candy id=\"candy\" x=\"170\" y=\"178\"/></layer></map>",
       {{30, Type::Event_EventType_TOUCH_DOWN, 150, 300}, {31, Type::Event_EventType_TOUCH_MOVE, 220, 300},
        {32, Type::Event_EventType_TOUCH_MOVE, 290, 300}, {33, Type::Event_EventType_TOUCH_UP, 290, 300}}},
  };
  constexpr int32_t kFrames = 150;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scene = newScene(c.level);
    // The case before left the delegate at 1, the setting for playback.
    delegate.mode = -1;
    scene->startRecording();
    const std::vector<b2Vec2> played = run(scene, kFrames, c.touches);
    scene->onLevelWon();
    ASSERT_EQ(scene->getRecorder()->getJournal().status(), 2);
    // The snapshots are part of what is tested: without one in the journal, the case would not
    // show that applying them leaves the bodies alone.
    ASSERT_GT(scene->getRecorder()->getJournal().snapshots_size(), 0);
    const std::string bytes = scene->getRecorder()->getJournal().SerializeAsString();

    scene = newScene(c.level);
    delegate.mode = 1;
    ASSERT_EQ(scene->getRecorder()->parseReplay(QvData::createWithStdString(bytes)), 1);
    scene->setPowerMode(GameScene::kPowerHint, 0);
    const std::vector<b2Vec2> replayed = run(scene, kFrames, {});
    ASSERT_EQ(replayed.size(), played.size());
    // An empty list would match trivially, and the failure message below calls back() on both
    // lists.
    ASSERT_FALSE(played.empty());
    int32_t differing = 0;
    // Counts the positions that are not exactly equal, so that one early deviation gives one
    // failure with a number and not hundreds of lines.
    for (std::size_t i = 0; i < played.size(); ++i) differing += played[i] == replayed[i] ? 0 : 1;
    EXPECT_EQ(differing, 0) << "positions differ; the last: (" << played.back().x << ", " << played.back().y
                            << ") played, (" << replayed.back().x << ", " << replayed.back().y << ") replayed";
  }
}

// A power-up placed in a play is kept on its touch-up, and the hint's playback places it again on
// that frame without spending one of the player's: every body moves as in the play.
TEST_F(ScenePowerTest, APowerUpOfAPlayIsJournalledAndPlacedAgainInPlayback) {
  // In each case the tap falls on or near what the power is meant to act on, and the tap is the
  // sole input of the play. The journal must therefore hold two events, the down and the up.
  const struct {
    const char* what;
    int32_t mode;
    std::string objects;
    float x, y;  // the tap, pixels
  } cases[] = {
      {"a balloon lifts the candy", GameScene::kPowerBalloons,
       std::string(kFloor) + "<candy id=\"candy\" x=\"160\" y=\"440\"/>", 320, 880},
      {"a bomb throws the candy and a box", GameScene::kPowerBomb,
       std::string(kFloor) + "<candy id=\"candy\" x=\"130\" y=\"440\"/>"
                             "<rectangle x=\"190\" y=\"435\" width=\"40\" height=\"30\" body_type=\"dynamic\" "
                             "density=\"1\" gravityScale=\"1\"/>",
       320, 900},
      {"a teleport moves the hero", GameScene::kPowerTeleport,
       std::string(kFloor) + "<chompel id=\"chompel\" x=\"60\" y=\"438\"/><candy id=\"candy\" x=\"250\" y=\"440\"/>",
       400, 700},
  };
  // The power-up is placed after 20 settled frames and its effect followed for 100, so the
  // playback has to hit a frame in the middle of a run.
  constexpr int32_t kBefore = 20, kAfter = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The use counter is global; it must start at zero for the check that the play used exactly
    // one.
    GameState::instance().reset();
    scene = designedLevel(c.objects);
    // Back from 1, where the playback of the previous case left it.
    delegate.mode = -1;
    scene->startRecording();
    std::vector<b2Vec2> played = run(scene, kBefore, {});
    scene->setPowerMode(c.mode, 1);
    // Down and up are both fed before the first update of this second run, so they are journalled
    // on the same frame, after the 20 frames of the first run.
    const std::vector<b2Vec2> after =
        run(scene, kAfter, {{1, Type::Event_EventType_TOUCH_DOWN, c.x, c.y}, {1, Type::Event_EventType_TOUCH_UP, c.x, c.y}});
    // Joins the two parts, so that the 120 frames of the play line up with the single run of the
    // playback.
    played.insert(played.end(), after.begin(), after.end());
    ASSERT_EQ(GameState::instance().getPowerUpsUsed(), 1);
    scene->onLevelWon();
    const RecordLw::Journal& journal = scene->getRecorder()->getJournal();
    ASSERT_EQ(journal.events_size(), 2);
    // The power belongs to the lift, where the tap acts; the touch-down carries none.
    EXPECT_FALSE(journal.events(0).has_power());
    EXPECT_EQ(journal.events(1).type(), Type::Event_EventType_TOUCH_UP);
    // The journal stores the power as the scene's mode number, so changing the kPower values would
    // change what stored journals place.
    EXPECT_EQ(journal.events(1).power(), c.mode);
    const std::string bytes = journal.SerializeAsString();

    // Reset again, so that the zero checked at the end shows that the playback itself counted no
    // use.
    GameState::instance().reset();
    scene = designedLevel(c.objects);
    delegate.mode = 1;
    ASSERT_EQ(scene->getRecorder()->parseReplay(QvData::createWithStdString(bytes)), 1);
    // The scene stays in the hint mode throughout; the power comes from the journal's event and
    // not from a second change of mode.
    scene->setPowerMode(GameScene::kPowerHint, 0);
    const std::vector<b2Vec2> replayed = run(scene, kBefore + kAfter, {});
    ASSERT_EQ(replayed.size(), played.size());
    int32_t differing = 0;
    for (std::size_t i = 0; i < played.size(); ++i) differing += played[i] == replayed[i] ? 0 : 1;
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(GameState::instance().getPowerUpsUsed(), 0);
  }
}

// Fruits a bomb knocks loose fly as bodies of their own, which no snapshot keeps: the playback
// must collect each where the play did, so that every fruit and the candy move as they did.
TEST_F(ScenePowerTest, FruitsABombScattersArePickedInPlaybackOnThePlaysFrames) {
  // Must come before the level is loaded, since it is the load that lays out the grid of fruits.
  GameState::instance().setMode(1);
  const std::string level = std::string(kFloor) + "<candy id=\"candy\" x=\"60\" y=\"440\"/>" +
                            "<rectangle x=\"20\" y=\"400\" width=\"20\" height=\"120\" body_type=\"static\"/>";
  // Extends run() to the fruits by stepping one frame at a time and reading them after each step.
  // The touches go to the first frame alone, where their frame number 1 matches; later steps get
  // an empty list.
  const auto fruitsAndCandy = [this](int32_t frames, const std::vector<TimedTouch>& touches) {
    std::vector<b2Vec2> positions;
    for (int32_t frame = 1; frame <= frames; ++frame) {
      const std::vector<b2Vec2> step = run(scene, 1, frame == 1 ? touches : std::vector<TimedTouch>{});
      positions.insert(positions.end(), step.begin(), step.end());
      for (Fruit* fruit : scene->getFruits()) positions.push_back(fruit->getBody()->GetPosition());
      // Adds the number of fruits as an extra entry, so a fruit that leaves the list on another
      // frame shows up as a difference even if the positions around it happen to agree.
      positions.push_back({static_cast<float>(scene->getFruits().size()), 0});
    }
    return positions;
  };
  constexpr int32_t kBefore = 20, kAfter = 200;
  scene = designedLevel(level);
  scene->startRecording();
  std::vector<b2Vec2> played = fruitsAndCandy(kBefore, {});
  scene->setPowerMode(GameScene::kPowerBomb, 1);
  const std::vector<b2Vec2> after = fruitsAndCandy(
      kAfter, {{1, Type::Event_EventType_TOUCH_DOWN, 300, 820}, {1, Type::Event_EventType_TOUCH_UP, 300, 820}});
  played.insert(played.end(), after.begin(), after.end());
  // A copy, because traces is cleared before the playback.
  const std::vector<std::string> playedPicks = tracedWith("fruit collected");
  // More than three picks are asked for, so the comparison below has real content and does not
  // match two empty lists.
  ASSERT_GT(playedPicks.size(), 3u);
  scene->onLevelWon();
  const std::string bytes = scene->getRecorder()->getJournal().SerializeAsString();

  // The game state is not reset in between: mode 1 has to hold so that this load lays the same
  // fruits.
  scene = designedLevel(level);
  // Cleared after the load and before the first frame, so the playback's picks are compared on
  // their own.
  traces.clear();
  delegate.mode = 1;
  ASSERT_EQ(scene->getRecorder()->parseReplay(QvData::createWithStdString(bytes)), 1);
  scene->setPowerMode(GameScene::kPowerHint, 0);
  const std::vector<b2Vec2> replayed = fruitsAndCandy(kBefore + kAfter, {});
  // Compares the whole lines in order, not just their number.
  EXPECT_EQ(tracedWith("fruit collected"), playedPicks);
  ASSERT_EQ(replayed.size(), played.size());
  int32_t differing = 0;
  for (std::size_t i = 0; i < played.size(); ++i) differing += played[i] == replayed[i] ? 0 : 1;
  EXPECT_EQ(differing, 0);
}

// The finger is placed in the middle of the hanging rope, at the very point the swipe passes. It
// has to notice the touch and fade without taking it, because the swipe must still reach the rope
// behind it.
TEST_F(ScenePowerTest, ATutorialFingerSeesTheSwipeAndLeavesTheRopeToBeCut) {
  ASSERT_TRUE(MasterGameDesign::instance().loadFromFolder(KREL2_BUNDLE_DIR "/maps"));
  scene = newScene(
      "<map><layer name=\"Objects\"><grab x=\"160\" y=\"60\" length=\"60\"/>"
      "<candy id=\"candy\" x=\"160\" y=\"110\"/>"
      "<tutorial_swipe x=\"150\" y=\"85\" delay=\"0\" angle=\"30\"/><tutorial_tap delay=\"1\" y=\"4\"/>"
      "</layer></map>");
  ASSERT_EQ(scene->getTutorialFingers().size(), 1u) << "a node without \"x\" is refused";
  // The refused node is reported once, and the rest of the level loads all the same.
  ASSERT_EQ(scene->getLoadProblems().size(), 1u);
  EXPECT_NE(scene->getLoadProblems()[0].find("<tutorial_tap> refused: no \"x\" or \"y\""), std::string::npos);
  TutorialFinger* finger = scene->getTutorialFingers()[0];
  // Twice the level's position: 150 becomes 300 and 85 becomes 170.
  EXPECT_FLOAT_EQ(finger->x, 300);
  EXPECT_FLOAT_EQ(finger->y, 170);
  EXPECT_EQ(finger->mode, TutorialFinger::kSwipe);
  EXPECT_FLOAT_EQ(finger->finger->rotation, 30);
  const float hanging = scene->getCandies().at(0)->getBody()->GetPosition().y;
  // Same swipe as in the rope test above, and the same candy and grab, so the cut can be expected
  // to work if the finger stays out of the way.
  run(scene, 80,
      {{20, Type::Event_EventType_TOUCH_DOWN, 200, 170},
       {21, Type::Event_EventType_TOUCH_MOVE, 300, 170},
       {22, Type::Event_EventType_TOUCH_MOVE, 400, 170},
       {23, Type::Event_EventType_TOUCH_UP, 440, 170}});
  EXPECT_TRUE(finger->touched);
  EXPECT_TRUE(finger->fading);
  EXPECT_GT(scene->getCandies().at(0)->getBody()->GetPosition().y, hanging + 1.0f) << "the swipe still cut the rope";
}

// A won journal of the scene's level, to which events are added.
RecordLw::Journal solutionOf(const GameScene* scene) {
  RecordLw::Journal journal;
  // Ties the journal to the level it is played in. Make it from the scene that will parse it, or
  // from one loaded from the same level.
  journal.set_levelsignature(scene->getSignature()->toStdString());
  journal.set_status(2);
  return journal;
}

// Appends an event and returns it so the caller can set an object index on the same line. The
// journal keeps ownership. Events are expected in the order of their frames, and x and y are
// written even when left at zero.
RecordLw::Event* addEvent(RecordLw::Journal& journal, int32_t frame, Type type, float x = 0, float y = 0) {
  RecordLw::Event* event = journal.add_events();
  event->set_frame(frame);
  event->set_type(type);
  event->set_x(x);
  event->set_y(y);
  return event;
}

// The kind of the object at each recorder index; -1 for a rope.
std::vector<int32_t> recordedKinds(const LwRecorder& recorder) {
  std::vector<int32_t> kinds;
  for (int32_t i = 0; i < recorder.objectCount(); ++i) {
    // A rope is not a SingleBodyObject, so the cast gives null for it and the list gets -1.
    const auto* object = dynamic_cast<const SingleBodyObject*>(recorder.objectAt(i));
    kinds.push_back(object ? object->kind : -1);
  }
  return kinds;
}

// Journals name objects by these indices, so a change in the order the load registers them would
// make stored journals point at other objects. The level is written in a mixed order to show that
// the file's order has no say.
TEST_F(ScenePowerTest, TheJournalNamesObjectsInTheLoadsFixedOrderWhateverTheFileOrder) {
  scene = designedLevel(
      "<star x=\"40\" y=\"40\"/><helicopter x=\"260\" y=\"60\"/><chompel id=\"chompel\" x=\"160\" y=\"437\"/>"
      "<thrower x=\"60\" y=\"300\"/><gremlin x=\"260\" y=\"400\"/><booka id=\"booka\" x=\"200\" y=\"300\"/>"
      "<frog x=\"40\" y=\"420\" path=\"95,0\"/>"
      "<polygon_table id=\"table\" x=\"40\" y=\"200\" body_type=\"static\" polygon=\"0,0,100,0,100,20,0,20\"/>"
      "<snail x=\"0\" y=\"0\" attachTo=\"table\" percent=\"4\" speed=\"1\"/>"
      "<candy id=\"candy\" x=\"160\" y=\"120\"/>"
      "<balloon x=\"160\" y=\"60\" length=\"50\" target_id=\"candy\" target_x=\"0\" target_y=\"0\"/>"
      "<circle x=\"280\" y=\"100\" radius=\"10\" body_type=\"dynamic\" density=\"1\"/>"
      "<grab x=\"160\" y=\"20\" length=\"60\"/>");
  using K = SingleBodyObject;
  // The grab's rope, the balloon's rope, then the objects kind by kind.
  const std::vector<int32_t> expected = {-1,        -1,     K::kGeneralPolygon, K::kBalloon, K::kCandy,
                                         K::kSnail, K::kFrog, K::kBooka,        K::kGremlin, K::kThrower,
                                         K::kChompel, K::kHelicopter, K::kStar};
  // Thirteen entries: the ropes of the grab and the balloon, then eleven objects. The level has
  // two polygons, the static table and the dynamic circle, but a single kGeneralPolygon is
  // expected. The order within the kinds is checked as well, because the vectors are compared
  // index by index.
  EXPECT_EQ(recordedKinds(*scene->getRecorder()), expected);
}

// The same candy level is loaded with and without a gremlin, so the gremlin alone accounts for the
// difference in the flag.
TEST_F(ScenePowerTest, ALevelWithGremlinsIsRecordedOnEveryFrame) {
  struct Case {
    const char* objects;
    bool everyFrame;
  };
  const Case cases[] = {
      {"<candy id=\"candy\" x=\"160\" y=\"120\"/>", false},
      {"<candy id=\"candy\" x=\"160\" y=\"120\"/><gremlin x=\"260\" y=\"400\"/>", true},
  };
  for (const Case& c : cases) {
    scene = designedLevel(c.objects);
    scene->startRecording();
    EXPECT_TRUE(scene->getRecorder()->isRecording()) << c.objects;
    // Read after startRecording().
    EXPECT_EQ(scene->getRecorder()->recordEveryFrame, c.everyFrame) << c.objects;
  }
}

// Events that name the wrong kind of object, an object already collected or an index that does not
// exist must be passed over without stopping the playback.
TEST_F(ScenePowerTest, StarAndFruitEventsCollectWhatTheyNameWhenItIsOfTheirKind) {
  GameState::instance().setMode(1);  // the fruit challenge: a grid of fruits, and the stars go
  const std::string level =
      "<candy id=\"candy\" x=\"40\" y=\"40\"/>"
      "<star x=\"300\" y=\"40\"/><star x=\"300\" y=\"100\"/>";
  // Loaded to learn the indices of a fruit and the candy. They hold for later loads of the same
  // text because the load numbers objects in a fixed order, with the candy ahead of stars and
  // fruits.
  scene = designedLevel(level);
  ASSERT_GE(scene->getFruits().size(), 2u);
  const int32_t fruit = scene->getFruits().at(1)->recorderIndex;
  const int32_t candy = scene->getCandies().at(0)->recorderIndex;
  // Back to mode 0 before the next load, so the level keeps its stars.
  GameState::instance().setMode(0);
  scene = designedLevel(level);
  ASSERT_EQ(scene->getStars().size(), 2u);
  const int32_t star = scene->getStars().at(1)->recorderIndex;
  // Both indices must be real ones, or the events below would be ignored for a different reason
  // than the one under test.
  ASSERT_GE(star, 0);
  ASSERT_GE(candy, 0);

  RecordLw::Journal journal = solutionOf(scene);
  addEvent(journal, 3, Type::Event_EventType_STAR_COLLECTED)->set_objectindex(candy);  // not a star
  addEvent(journal, 3, Type::Event_EventType_FRUIT_COLLECTED)->set_objectindex(star);  // not a fruit
  addEvent(journal, 4, Type::Event_EventType_STAR_COLLECTED)->set_objectindex(star);
  addEvent(journal, 6, Type::Event_EventType_STAR_COLLECTED)->set_objectindex(star);  // already collected
  // Far beyond the handful of objects in this level, so it names nothing.
  addEvent(journal, 7, Type::Event_EventType_STAR_COLLECTED)->set_objectindex(9999);
  delegate.mode = 1;
  ASSERT_EQ(scene->getRecorder()->parseReplay(QvData::createWithStdString(journal.SerializeAsString())), 1);
  scene->setPowerMode(GameScene::kPowerHint, 0);
  // Ten frames cover the last event, on frame 7.
  run(scene, 10, {});
  EXPECT_FALSE(scene->getStars().at(0)->collected);
  EXPECT_TRUE(scene->getStars().at(1)->collected);
  EXPECT_EQ(GameState::instance().getStarsCollected(), 1);
  // Five events, one line: the wrong kinds, the repeat and the unknown index leave no trace.
  EXPECT_EQ(tracedWith("replay collects a star"), std::vector<std::string>{"frame 4: replay collects a star"});

  // The fruit challenge's grid is numbered after every other object, so its events find it.
  GameState::instance().reset();
  // Set after the reset and before the load, as the load depends on the mode.
  GameState::instance().setMode(1);
  scene = designedLevel(level);
  // Made anew from the current scene, so that the signature is that of the level as loaded in this
  // mode.
  journal = solutionOf(scene);
  addEvent(journal, 2, Type::Event_EventType_FRUIT_COLLECTED)->set_objectindex(fruit);
  addEvent(journal, 3, Type::Event_EventType_FRUIT_COLLECTED)->set_objectindex(fruit);
  addEvent(journal, 3, Type::Event_EventType_FRUIT_COLLECTED)->set_objectindex(candy);
  ASSERT_EQ(scene->getRecorder()->parseReplay(QvData::createWithStdString(journal.SerializeAsString())), 1);
  scene->setPowerMode(GameScene::kPowerHint, 0);
  run(scene, 5, {});
  EXPECT_TRUE(scene->getFruits().at(1)->collected);
  // Both events naming the fruit are traced, the one naming the candy is not. That the repeat does
  // not count twice shows in the sum below.
  EXPECT_EQ(tracedWith("replay collects a fruit").size(), 2u);
  // The falling candy picks the fruits it touches as in a play; each fruit counts once.
  int32_t collected = 0;
  // Counted from the fruits themselves and not given as a fixed number, since how many the candy
  // touches in five frames depends on the grid.
  for (const Fruit* each : scene->getFruits()) collected += each->collected ? 1 : 0;
  EXPECT_EQ(GameState::instance().getFruitsCollected(), collected);
}

// The counterpart of the test above: here the play itself writes the event that a playback would
// later act on.
TEST_F(ScenePowerTest, PickupsDuringARecordingAreJournalled) {
  // The candy falls through a star onto the ground.
  scene = designedLevel(
      std::string(kFloor) +
      "<candy id=\"candy\" x=\"160\" y=\"100\"/><star x=\"160\" y=\"200\"/>");
  scene->startRecording();
  run(scene, 120, {});
  // A collected star may already have left the list; the first half of the check also keeps at(0)
  // from being called on an empty one.
  ASSERT_TRUE(scene->getStars().empty() || scene->getStars().at(0)->collected);
  // Ends the recording before its journal is read.
  scene->onLevelWon();
  std::vector<int32_t> pickups;
  for (const RecordLw::Event& event : scene->getRecorder()->getJournal().events()) {
    if (event.type() == Type::Event_EventType_STAR_COLLECTED) pickups.push_back(event.objectindex());
  }
  // The star is the last object the load registered (after the candy).
  EXPECT_EQ(pickups, std::vector<int32_t>{1});
}

// When the hero bites, touches and taps still to come must go from the queue, while a rope cut
// stays. One event of each kind is queued to tell them apart.
TEST_F(ScenePowerTest, ABiteDropsTheRecordedTouchesStillQueued) {
  // The candy drops straight into the hero's mouth.
  scene = designedLevel(
      std::string(kFloor) +
      "<chompel id=\"chompel\" x=\"160\" y=\"437\"/><candy id=\"candy\" x=\"160\" y=\"300\"/>");
  RecordLw::Journal journal = solutionOf(scene);
  // Placed at frame 400 and later, beyond the 200 updates the loop may run, so an event that
  // leaves the queue was dropped and not played.
  addEvent(journal, 400, Type::Event_EventType_TOUCH_DOWN, 10, 10);
  addEvent(journal, 401, Type::Event_EventType_OBJECT_TAP, 10, 10);
  addEvent(journal, 402, Type::Event_EventType_ROPE_CUT)->set_objectindex(0);
  delegate.mode = 1;
  ASSERT_EQ(scene->getRecorder()->parseReplay(QvData::createWithStdString(journal.SerializeAsString())), 1);
  scene->setPowerMode(GameScene::kPowerHint, 0);
  // Setting the hint mode fills the queue; all three events are there before the first frame.
  ASSERT_EQ(scene->getReplayPlayer().queuedEvents().size(), 3u);
  Chompel* hero = scene->getChompels().at(0);
  // Stops on the frame of the bite. The limit of 200 keeps a candy that misses the mouth from
  // looping for ever, and the check below then reports it.
  for (int32_t frame = 0; frame < 200 && !hero->isEating(); ++frame) scene->update(GameScene::kStepLength);
  ASSERT_TRUE(hero->isEating());
  ASSERT_EQ(scene->getReplayPlayer().queuedEvents().size(), 1u);
  EXPECT_EQ(scene->getReplayPlayer().queuedEvents().front().type(), Type::Event_EventType_ROPE_CUT);
}

// Follows the markers through their whole life: none without being asked for, one per object that
// can take a balloon, moving with it, and leaving with it, with the mode or with the end of the
// animation.
TEST_F(ScenePowerTest, BalloonHintsMarkEveryTakerFollowItAndGoWithIt) {
  scene = designedLevel(
      std::string(kFloor) +
      "<candy id=\"candy\" x=\"60\" y=\"100\"/><booka id=\"booka\" x=\"260\" y=\"300\"/>"
      "<circle x=\"280\" y=\"100\" radius=\"10\" body_type=\"dynamic\" density=\"1\"/>"
      "<chompel id=\"chompel\" x=\"160\" y=\"437\"/>");
  Candy* candy = scene->getCandies().at(0);
  // The order here is the order in which the markers are expected, hero first, which differs from
  // the order in the level text.
  const std::vector<const BaseElement*> takers = {scene->getChompels().at(0), candy, scene->getObjectById(U"booka"_qs),
                                                  scene->getDynamicPolygons().at(0)};
  scene->setPowerMode(GameScene::kPowerBomb, 0);
  EXPECT_TRUE(scene->getPowerHints().empty());  // no marker asked for
  scene->setPowerMode(GameScene::kPowerBalloons, 1);
  // A copy of the list: hints[1] is used further down, after the scene has removed that marker
  // from its own.
  const std::vector<BaseElement*> hints = scene->getPowerHints();
  ASSERT_EQ(hints.size(), takers.size());
  for (std::size_t i = 0; i < hints.size(); ++i) {
    auto* hint = dynamic_cast<BalloonPower::Hint*>(hints[i]);
    ASSERT_NE(hint, nullptr) << i;
    EXPECT_TRUE(hint->isBoundTo(takers[i])) << i;
    EXPECT_EQ(hint->parent, scene) << i;
  }
  run(scene, 30, {});  // the candy falls: its marker goes with it
  // Exact, because the marker is expected to take over the candy's position and not to trail
  // behind it.
  EXPECT_EQ(hints[1]->x, candy->x);
  EXPECT_EQ(hints[1]->y, candy->y);
  // A removed object takes its marker along, in the same step.
  hints[1]->retain();
  // Only scheduled here; the object and its marker go during the next update.
  scene->scheduleObjectRemoval(candy);
  run(scene, 1, {});
  EXPECT_EQ(scene->getPowerHints().size(), takers.size() - 1);
  // The retain() above keeps the marker alive for this check, as its removal from the scene may
  // drop the last other reference.
  EXPECT_EQ(hints[1]->parent, nullptr);
  hints[1]->release();
  // Another mode takes every marker away.
  scene->setPowerMode(GameScene::kPowerNone, 0);
  EXPECT_TRUE(scene->getPowerHints().empty());
  // An empty list of hints does not prove that the markers were detached, so the scene's children
  // are searched as well.
  for (int32_t i = 0; i < scene->childrenCount(); ++i) {
    EXPECT_EQ(dynamic_cast<BalloonPower::Hint*>(scene->getChild(i)), nullptr);
  }
  // A marker that does not loop leaves when its animation ends.
  scene->setPowerMode(GameScene::kPowerBalloons, 0);
  // Three of the four takers are left, since the candy was removed.
  ASSERT_EQ(scene->getPowerHints().size(), takers.size() - 1);
  auto* once = static_cast<BalloonPower::Hint*>(scene->getPowerHints().front());
  // The end of the animation is signalled by hand here; the next test lets a loaded one play to
  // its end.
  once->timelineFinished(nullptr);
  run(scene, 1, {});
  EXPECT_EQ(scene->getPowerHints().size(), takers.size() - 2);
}

// With the marker's resources loaded, its animation runs for real: it is still there after 50
// frames and gone after 70.
TEST_F(ScenePowerTest, AMarkerThatDoesNotLoopLeavesWhenItsAnimationEnds) {
  GameResourcesOnBundle resources(KREL2_BUNDLE_DIR);
  // Loaded before the marker is made, so that it has an animation to play.
  resources.load({ELEMENT_TUTOR, IMAGE_TUTOR});
  scene = designedLevel(std::string(kFloor) + "<candy id=\"candy\" x=\"60\" y=\"440\"/>");
  scene->setPowerMode(GameScene::kPowerBalloons, 0);
  ASSERT_EQ(scene->getPowerHints().size(), 1u);
  run(scene, 50, {});
  EXPECT_EQ(scene->getPowerHints().size(), 1u) << "the marker still plays";
  run(scene, 20, {});
  EXPECT_TRUE(scene->getPowerHints().empty()) << "gone when its one run of the marker ended";
  // Setting the mode that is already on makes a new marker, this time a looping one.
  scene->setPowerMode(GameScene::kPowerBalloons, 1);
  // 200 frames are well over twice the length of one run, so a marker that stopped after its first
  // would be gone.
  run(scene, 200, {});
  EXPECT_EQ(scene->getPowerHints().size(), 1u) << "a looping marker stays until the mode ends";
}

// Starts with a candy at rest, ties one balloon to it and then checks the three counts that must
// stay apart: balloons in the scene, uses counted by the game state and balloons tied to this
// candy.
TEST_F(ScenePowerTest, APowerBalloonOnTheCandyLiftsItAndCountsTheUse) {
  scene = designedLevel(
      std::string(kFloor) +
      "<candy id=\"candy\" x=\"160\" y=\"440\"/>");
  Candy* candy = scene->getCandies().at(0);
  // Lets the candy settle on the floor, so that the later rise is measured from its resting
  // height.
  run(scene, 20, {});
  const float resting = candy->y;
  scene->setPowerMode(GameScene::kPowerBalloons, 1);
  tap(candy->x, candy->y);
  ASSERT_EQ(scene->getBalloons().size(), 1u);
  // Tied with the design's rope length, straight above the candy.
  const Balloon* balloon = scene->getBalloons().at(0);
  // The tie point lies 30 pixels above the candy's centre and 7.6 down again, the same inset as on
  // the box's top edge (560 + 7.6 = 567.6). The rope adds 120 upwards: for a candy at y 890 the
  // balloon is at 890 - 30 + 7.6 - 120 = 747.6.
  EXPECT_NEAR(balloon->y, candy->y - 30 + 7.6f - 120, 1.0f);
  EXPECT_EQ(GameState::instance().getBalloonsUsed(), 1);
  EXPECT_EQ(PowerUpObjects::balloonsOnCandy(*scene, candy->getBody()), 1);
  run(scene, 60, {});
  // Pixels grow downwards, so a smaller y means the candy has risen, here by more than 50.
  EXPECT_LT(candy->y, resting - 50);
  // Empty space: a loose balloon flies off and no use is counted.
  tap(600, 100);
  EXPECT_EQ(GameState::instance().getBalloonsUsed(), 1);
  EXPECT_EQ(PowerUpObjects::balloonsOnCandy(*scene, candy->getBody()), 1);
  // The candy's position is read anew for each tap, and no frame runs in between, so all four land
  // on it. With the first balloon that makes five.
  for (int i = 0; i < 4; ++i) tap(candy->x, candy->y);
  EXPECT_EQ(PowerUpObjects::balloonsOnCandy(*scene, candy->getBody()), 5);
  EXPECT_EQ(PowerUpObjects::balloonsOnCandy(*scene, scene->getGroundBody()), 0);
}

// A recorded tap is answered within a radius of its point, but on a snail also anywhere on its
// body. The hint is put on the right horn, and the tap on the left one lies too far away to be
// accepted by the radius alone.
TEST_F(ScenePowerTest, ATapHintOnASnailTakesATouchAnywhereOnIt) {
  const std::string level =
      "<polygon_table id=\"table\" x=\"40\" y=\"300\" body_type=\"static\" polygon=\"0,0,240,0,240,60,0,60\"/>"
      "<snail x=\"0\" y=\"0\" attachTo=\"table\" percent=\"10\" speed=\"0\"/>";
  // The snail's cup is 96 pixels wide: points just inside its two horns lie more than the hint's
  // radius apart.
  const auto horns = [](const b2Body* body, b2Vec2& left, b2Vec2& right) {
    float leftX = 1e9f, rightX = -1e9f;
    for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
      // The type check also makes the cast below valid, because circles and other shapes have no
      // m_vertices.
      if (fixture->IsSensor() || fixture->GetType() != b2Shape::e_polygon) continue;
      const auto* part = static_cast<const b2PolygonShape*>(fixture->GetShape());
      for (int32_t i = 0; i < part->m_count; ++i) {
        // Moves the corner 15% of the way to the part's centroid, so the point lies inside the
        // convex shape and not on its edge. A corner at x -1.0 with the centroid at 0 gives -0.85.
        const b2Vec2 inside = part->m_vertices[i] + 0.15f * (part->m_centroid - part->m_vertices[i]);
        if (inside.x < leftX) leftX = inside.x, left = inside;
        if (inside.x > rightX) rightX = inside.x, right = inside;
      }
    }
    // Up to here the points are in the body's own coordinates; the comparison of x is made before
    // the body's rotation is applied.
    left = body->GetWorldPoint(left);
    right = body->GetWorldPoint(right);
  };
  struct Case {
    const char* what;
    bool onLeftHorn;
    float dx, dy;  // pixels from the hint (or from the left horn)
    bool stillReplaying;
  };
  const Case cases[] = {
      {"within the radius", false, 60, 0, true},
      {"on the snail's other horn, beyond the radius", true, 0, 0, true},
      {"beyond the radius, off the snail", false, 0, -80, false},
  };
  for (const Case& c : cases) {
    scene = designedLevel(level);
    const SingleBodyObject* snail = nullptr;
    for (int32_t i = 0; i < scene->getRecorder()->objectCount(); ++i) {
      auto* object = dynamic_cast<const SingleBodyObject*>(scene->getRecorder()->objectAt(i));
      if (object && object->kind == SingleBodyObject::kSnail) snail = object;
    }
    ASSERT_NE(snail, nullptr);
    b2Vec2 other, hint;
    // The points are taken before any frame runs. They still fit after the four frames below
    // because the level gives the snail speed 0.
    horns(snail->getBody(), other, hint);
    // From the physics world's metres to pixels, the unit of touches and journal events.
    other *= PhysicsUnits::kPixelsPerMeter;
    hint *= PhysicsUnits::kPixelsPerMeter;
    // Makes sure the second case tests what it says: if the horns were closer, the tap on the left
    // one could pass by distance. A tap 60 pixels off is accepted and one 80 pixels off, beside
    // the snail, is not.
    ASSERT_GT((hint - other).Length(), 70.0f);
    RecordLw::Journal journal = solutionOf(scene);
    addEvent(journal, 2, Type::Event_EventType_OBJECT_TAP, hint.x, hint.y);
    // The recorded lift shares the tap's frame, so it is still waiting in the queue while the
    // world is held.
    addEvent(journal, 2, Type::Event_EventType_TOUCH_UP, hint.x, hint.y);
    ASSERT_EQ(scene->getRecorder()->parseReplay(QvData::createWithStdString(journal.SerializeAsString())), 1);
    scene->setPowerMode(GameScene::kPowerHint, 0);
    run(scene, 4, {});
    // The hint must really be holding the world, or the tap below would answer nothing.
    ASSERT_EQ(scene->stepLength, 0.0f) << c.what;
    const b2Vec2 from = c.onLeftHorn ? other : hint;
    tap(from.x + c.dx, from.y + c.dy);
    EXPECT_EQ(scene->isReplaying(), c.stillReplaying) << c.what;
    // Expected in every case: a right answer lets the playback go on, a wrong one ends it, and
    // both set the world moving again.
    EXPECT_EQ(scene->stepLength, GameScene::kStepLength) << c.what;
  }
}

}  // namespace
