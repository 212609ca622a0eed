/*
 * Plays hand-made journals through a ReplayPlayer and compares the exact order of what it asks of
 * the scene. A test fills the journal with event(), start() has the recorder parse the serialized
 * bytes and gives the recorder to the player, and play() runs the frames. The fake scene writes
 * what it is told to do into one log, so steps, touches, hints and pickups can be checked against
 * each other. Events belong in the journal before start(), which works on a serialized copy.
 */
#include "game/level/scene/ReplayPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/level/objects/LwRecorder.h"
#include "game/level/objects/SingleBodyObject.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "tests/support/TestSupport.h"

namespace {

using Type = RecordLw::Event_EventType;
const std::string kSignature = "0123456789abcdef0123456789abcdef";

// A level object reduced to a name and a role. It asks for no snapshots and writes no state, as
// these tests only play back; a state applied to it becomes a line in a log that it holds by
// reference and that must outlive it.
class FakeObject : public RecordableObject {
 public:
  FakeObject(std::vector<std::string>& log, std::string name, Role role) : log(log), name(std::move(name)), role(role) {}
  // As a level object does, it leaves its recorder when it goes.
  ~FakeObject() override {
    // The tests' objects are locals of the test body, gone before TearDown releases the recorder,
    // so the recorder is still there to leave.
    if (recorder) recorder->unregisterObject(this);
  }
  bool needsSnapshot(int32_t) override { return false; }
  void writeState(ObjectState&, int32_t) override {}
  void applyState(const ObjectState& state) override {
    log.push_back("apply " + name + " " + std::to_string(static_cast<int>(state.state().x())));
  }
  Role recordedRole() const override { return role; }

  std::vector<std::string>& log;
  std::string name;
  Role role;
};

// Writes what playback does into one log, in order.
class FakeScene : public ReplayPlayerScene {
 public:
  // The type is logged as its number: in the expected logs 1 is a touch down, 2 a move and 3 a
  // touch up.
  void injectTouch(Type type, float x, float y) override { note("touch" + std::to_string(type), x, y); }
  void stepWorld() override { log.push_back("step"); }
  int32_t autoReplayMode() override { return autoReplay; }
  void showTapHint(float x, float y) override { note("tap hint", x, y); }
  void showSwipeHint(float x, float y, float) override { note("swipe hint", x, y); }
  void showEndHint() override { log.push_back("end hint"); }
  void cutRope(RecordableObject* rope, float, float, int32_t segment, std::optional<float>) override {
    log.push_back("cut " + static_cast<FakeObject*>(rope)->name + " " + std::to_string(segment));
  }
  void collectStar(RecordableObject* star) override { log.push_back("star " + static_cast<FakeObject*>(star)->name); }
  void collectFruit(RecordableObject* fruit) override { log.push_back("fruit " + static_cast<FakeObject*>(fruit)->name); }
  void placePower(int32_t mode, float x, float y) override { note("power" + std::to_string(mode), x, y); }

  // Coordinates are cut to whole numbers, as to_string on a float would write 40 as 40.000000.
  void note(const std::string& what, float x, float y) {
    log.push_back(what + " " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
  }

  std::vector<std::string> log;
  int32_t autoReplay = -1;
};

class NoHost : public LwRecorderHost {
 public:
  std::string currentMapName() override { return "none"; }
  int32_t autoReplayMode() override { return -1; }
  void askToOverrideReplay(LwRecorder*) override {}
  void hidePopup(BaseElement*) override {}
};

class ReplayPlayerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    recorder = LwRecorder::create()->initWithScene(nullptr, QvString::createWithStdString(kSignature), &host);
    journal.set_levelsignature(kSignature);
    journal.set_status(2);
  }
  void TearDown() override {
    recorder->release();
    EngineTest::TearDown();
  }

  // The journal keeps ownership of the event; the pointer is returned so that a test can add a
  // power or a parameter. The index names an object by its order of registration with the
  // recorder, from zero.
  RecordLw::Event* event(int32_t frame, Type type, float x = 0, float y = 0, int32_t index = 0) {
    RecordLw::Event* added = journal.add_events();
    added->set_frame(frame);
    added->set_type(type);
    added->set_x(x);
    added->set_y(y);
    added->set_objectindex(index);
    return added;
  }
  // Loads the journal as the level's solution and plays frames first..last.
  void start() {
    ASSERT_EQ(recorder->parseReplay(QvData::createWithStdString(journal.SerializeAsString())), 1);
    player.start(*recorder);
  }
  // A call that starts beyond the next frame leaves a gap, which is how the tests make events
  // late.
  void play(int32_t first, int32_t last) {
    for (int32_t frame = first; frame <= last; ++frame) {
      player.countDownTapHint();
      player.playFrame(frame, *recorder, scene);
    }
  }

  NoHost host;
  LwRecorder* recorder = nullptr;
  RecordLw::Journal journal;
  ReplayPlayer player;
  FakeScene scene;
};

TEST_F(ReplayPlayerTest, TapsGoFirstAndHoldTheWorldUntilReleased) {
  // The journal has the move before the tap, yet the tap is taken first and its hint holds back
  // the rest of frame 30. The touch down of frame 40 stays queued throughout, so no end hint
  // follows frame 34.
  event(30, Type::Event_EventType_TOUCH_MOVE, 1, 1);
  event(30, Type::Event_EventType_OBJECT_TAP, 100, 200);
  event(30, Type::Event_EventType_TOUCH_UP, 2, 2);
  event(40, Type::Event_EventType_TOUCH_DOWN, 3, 3);
  start();
  play(30, 30);
  EXPECT_EQ(scene.log, (std::vector<std::string>{"step", "tap hint 100,200"}));
  EXPECT_TRUE(player.isWaiting());
  scene.log.clear();
  play(31, 33);  // held: no step, nothing played
  EXPECT_TRUE(scene.log.empty());
  player.release();
  play(34, 34);  // the rest of frame 30 comes late, before the step
  EXPECT_EQ(scene.log, (std::vector<std::string>{"touch2 1,1", "touch3 2,2", "step"}));
}

// A touch-up that placed a power-up places it again where it was, also when it comes late; a
// journal written before power-ups were kept plays its touch-ups as touches alone.
TEST_F(ReplayPlayerTest, ATouchUpThatPlacedAPowerUpPlacesItAgain) {
  // Events on time follow the step of their frame. So frame 10 logs step, down, up and power 5,
  // frame 11 a bare step, and frame 12 its two touches with no power. Once no touch is left to
  // play, a closing touch up at 0,0 and the end hint follow.
  event(10, Type::Event_EventType_TOUCH_DOWN, 40, 50);
  event(10, Type::Event_EventType_TOUCH_UP, 40, 50)->set_power(5);
  event(12, Type::Event_EventType_TOUCH_DOWN, 60, 70);
  event(12, Type::Event_EventType_TOUCH_UP, 60, 70);
  event(14, Type::Event_EventType_TOUCH_UP, 80, 90)->set_power(2);
  start();
  play(10, 12);
  play(15, 15);  // frame 14 comes late, before the step
  EXPECT_EQ(scene.log, (std::vector<std::string>{"step", "touch1 40,50", "touch3 40,50", "power5 40,50", "step",
                                                 "step", "touch1 60,70", "touch3 60,70", "touch3 80,90",
                                                 "power2 80,90", "step", "touch3 0,0", "end hint"}));
}

// A journal ending on a hinted touch shows its end only once the player answered: the end hint
// never takes the place of a hint the world waits for.
TEST_F(ReplayPlayerTest, TheEndWaitsForTheLastHint) {
  event(10, Type::Event_EventType_CUT_SWIPE, 50, 60);
  start();
  play(10, 12);
  // Three frames give one step, because the hint holds frames 11 and 12.
  EXPECT_EQ(scene.log, (std::vector<std::string>{"step", "swipe hint 50,60"}));
  EXPECT_EQ(player.getState(), ReplayPlayer::kPlaying);
  scene.log.clear();
  player.release();
  play(13, 13);
  EXPECT_EQ(scene.log, (std::vector<std::string>{"step", "touch3 0,0", "end hint"}));
  EXPECT_EQ(player.getState(), ReplayPlayer::kSolutionPlayed);
}

TEST_F(ReplayPlayerTest, NearbyTapsShareAHint) {
  struct Case {
    const char* name;
    float secondX;
    int32_t autoReplay;
    int hints;
  };
  // The taps are 20 frames apart in each case, so distance decides between the first two: at 40 px
  // they share a hint, at 80 px they do not. The third repeats the 80 px with autoReplayMode 1,
  // where no hint is shown.
  const Case cases[] = {
      {"40 px apart", 140, -1, 1},
      {"80 px apart", 180, -1, 2},
      {"unattended loop with hints", 180, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear_events();
    scene.log.clear();
    scene.autoReplay = c.autoReplay;
    // The cases share one fixture, so the player starts anew along with the journal and the log; a
    // tap remembered from the case before could otherwise change the count.
    player = ReplayPlayer();
    event(10, Type::Event_EventType_OBJECT_TAP, 100, 100);
    event(30, Type::Event_EventType_OBJECT_TAP, c.secondX, 100);
    event(31, Type::Event_EventType_TOUCH_DOWN, 0, 0);
    start();
    for (int32_t frame = 10; frame <= 31; ++frame) {
      play(frame, frame);
      // Releasing after each frame keeps the first tap's hold from delaying the second tap past
      // its frame.
      player.release();
    }
    EXPECT_EQ(std::count_if(scene.log.begin(), scene.log.end(),
                            [](const std::string& line) { return line.rfind("tap hint", 0) == 0; }),
              c.hints);
  }
}

TEST_F(ReplayPlayerTest, EventsNamingTheWrongObjectAreSkipped) {
  std::vector<std::string> applied;
  FakeObject rope(applied, "rope", RecordableObject::Role::kRope);
  FakeObject star(applied, "star", RecordableObject::Role::kStar);
  FakeObject fruit(applied, "fruit", RecordableObject::Role::kFruit);
  FakeObject removed(applied, "removed", RecordableObject::Role::kRope);
  // Registration numbers the rope 0, the star 1, the fruit 2 and the removed rope 3, which the
  // events below refer to. Index 3 then names an object that has left, and -1 and 99 lie outside
  // the list.
  recorder->registerObject(&rope);
  recorder->registerObject(&star);
  recorder->registerObject(&fruit);
  recorder->registerObject(&removed);
  recorder->unregisterObject(&removed);
  event(5, Type::Event_EventType_ROPE_CUT, 0, 0, 1)->set_param(3);  // names the star
  event(5, Type::Event_EventType_ROPE_CUT, 0, 0, 0)->set_param(3);
  event(5, Type::Event_EventType_ROPE_CUT, 0, 0, 3);                // removed
  event(5, Type::Event_EventType_STAR_COLLECTED, 0, 0, 2);          // names the fruit
  event(5, Type::Event_EventType_STAR_COLLECTED, 0, 0, 1);
  event(5, Type::Event_EventType_FRUIT_COLLECTED, 0, 0, -1);
  event(5, Type::Event_EventType_FRUIT_COLLECTED, 0, 0, 99);
  event(5, Type::Event_EventType_FRUIT_COLLECTED, 0, 0, 2);
  start();
  // Two frames are needed: the star is collected in its own frame 5, while the fruit waits for the
  // step of frame 6.
  play(5, 6);
  // No recorded touch: the solution counts as played at once. A pickup, stamped during the step
  // that made it, is due after the next one.
  EXPECT_EQ(scene.log, (std::vector<std::string>{"step", "cut rope 3", "star star", "touch3 0,0", "end hint", "step",
                                                 "fruit fruit"}));
}

TEST_F(ReplayPlayerTest, SnapshotsApplyAfterTheStepAndBeforeTheFramesEvents) {
  // The candy writes into the scene's log, so its applied state shows up in order among the steps
  // and touches.
  std::vector<std::string>& log = scene.log;
  FakeObject candy(log, "candy", RecordableObject::Role::kOther);
  recorder->registerObject(&candy);
  RecordLw::Snapshot* snapshot = journal.add_snapshots();
  snapshot->set_frame(120);
  RecordLw::ObjectState* state = snapshot->add_objects();
  state->set_objectindex(0);
  state->mutable_state()->set_x(7);
  snapshot->add_objects()->set_objectindex(5);  // outside the list
  event(119, Type::Event_EventType_TOUCH_DOWN, 1, 1);
  event(120, Type::Event_EventType_TOUCH_MOVE, 2, 2);
  event(121, Type::Event_EventType_TOUCH_UP, 3, 3);
  start();
  play(120, 121);
  EXPECT_EQ(log, (std::vector<std::string>{"touch1 1,1", "step", "apply candy 7", "touch2 2,2", "step", "touch3 3,3",
                                           "touch3 0,0", "end hint"}));
  EXPECT_EQ(player.getState(), ReplayPlayer::kSolutionPlayed);
  log.clear();
  // The end is announced once, so the frame after it is a bare step.
  play(122, 122);
  EXPECT_EQ(log, (std::vector<std::string>{"step"}));
}

TEST_F(ReplayPlayerTest, LateHintsAreDroppedAndABiteEndsTheTouches) {
  std::vector<std::string> applied;
  FakeObject fruit(applied, "fruit", RecordableObject::Role::kFruit);
  FakeObject star(applied, "star", RecordableObject::Role::kStar);
  recorder->registerObject(&fruit);
  recorder->registerObject(&star);
  // At frame 4 the late tap and swipe bring neither a hint nor a hold, and the late star leaves no
  // line. The fruit of frame 2 is still collected, ahead of the step, because its turn was already
  // due at frame 3.
  event(3, Type::Event_EventType_OBJECT_TAP, 5, 5);
  event(3, Type::Event_EventType_CUT_SWIPE, 5, 5);
  event(3, Type::Event_EventType_STAR_COLLECTED, 0, 0, 1);
  event(2, Type::Event_EventType_FRUIT_COLLECTED, 0, 0, 0);  // due after the step of frame 3
  event(9, Type::Event_EventType_TOUCH_DOWN, 5, 5);
  event(9, Type::Event_EventType_FRUIT_COLLECTED, 0, 0, 0);
  start();
  play(4, 4);  // frame 3 is already past
  EXPECT_EQ(scene.log, (std::vector<std::string>{"fruit fruit", "step"}));
  // Two events of frame 9 are left here; the touch goes and the fruit stays. With no touch to wait
  // for, the solution ends at frame 5 although the fruit is still queued.
  player.removeTouches();
  ASSERT_EQ(player.queuedEvents().size(), 1u);
  scene.log.clear();
  play(5, 5);
  EXPECT_EQ(scene.log, (std::vector<std::string>{"step", "touch3 0,0", "end hint"}));
}

}  // namespace
