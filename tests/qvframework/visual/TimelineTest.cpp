#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "qvframework/visual/Action.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/Track.h"
#include "tests/qvframework/visual/VisualTestSupport.h"

namespace {

// Logs what a timeline tells it: "key <index>" and "finished <state>".
class LogDelegate : public TimelineDelegate {
 public:
  void timelineReachedKeyFrame(Timeline*, KeyFrame*, int32_t index) override {
    events.push_back("key " + std::to_string(index));
  }
  void timelineFinished(Timeline* timeline) override {
    events.push_back("finished " + std::to_string(timeline->state));
    if (onFinished) onFinished(timeline);
  }
  std::vector<std::string> events;
  std::function<void(Timeline*)> onFinished;
};

// Logs the actions it receives with the time of the timeline that sent them.
class ActionLog : public BaseElement {
 public:
  static ActionLog* create() {
    auto* e = new ActionLog();
    e->init();
    return qvAutorelease(e);
  }
  bool handleAction(ActionData* data) override {
    calls.push_back(clock ? clock->time : -1);
    return BaseElement::handleAction(data);
  }
  std::vector<float> calls;
  Timeline* clock = nullptr;
};

class TimelineTest : public VisualTest {
 protected:
  // A timeline owned by `owner` (added to its slots), told to `delegate`.
  Timeline* timeline(int32_t maxKeys = 4) {
    Timeline* t = Timeline::createWithMaxKeyFrames(maxKeys);
    t->delegate = &delegate;
    owner->addTimeline(t);
    return t;
  }
  // Position 0 -> (100, 50) in 1 s, then -> (100, 150) in 0.5 s easing in.
  Timeline* twoSegments() {
    Timeline* t = timeline();
    t->addKeyFrame(0, keyFrameType(TRACK_POSITION), 0, 0);
    t->addKeyFrame(1, keyFrameType(TRACK_POSITION), 100, 50);
    t->addKeyFrame(0.5f, keyFrameType(TRACK_POSITION, TRANSITION_EASE_IN), 100, 150);
    return t;
  }
  // Position x 0 -> 10 in 1 s.
  Timeline* oneSegment(uint8_t loopType, int32_t loops) {
    Timeline* t = timeline();
    t->addKeyFrame(0, keyFrameType(TRACK_POSITION), 0, 0);
    t->addKeyFrame(1, keyFrameType(TRACK_POSITION), 10, 0);
    t->setLoopType(loopType);
    t->loopCount = loops;
    return t;
  }

  void SetUp() override {
    VisualTest::SetUp();
    owner = BaseElement::create();
  }

  QvRef<BaseElement> owner;
  LogDelegate delegate;
};

TEST(EaseTransitionTest, CurvesByTransition) {
  struct Case {
    float elapsed, remaining;
    uint8_t transition;
    float expected;
  };
  const Case cases[] = {
      {1, 3, TRANSITION_LINEAR, 0.25f},       {1, 3, TRANSITION_IMMEDIATE, 1},      {1, 3, TRANSITION_EASE_IN, 0.0625f},
      {1, 3, TRANSITION_EASE_OUT, 0.4375f},   {1, 3, TRANSITION_EASE_IN_OUT, 0.125f}, {3, 1, TRANSITION_EASE_IN_OUT, 0.875f},
      {1, 3, TRANSITION_EASE_OUT_IN, 0.375f}, {3, 1, TRANSITION_EASE_OUT_IN, 0.625f}, {1, 3, TRANSITION_HOLD, 0},
      {1, 3, 9, 0.25f},                        // unknown transitions are linear
      {2, -1, TRANSITION_LINEAR, 1},           // overshot: remaining counts as 0
      {-2, 1, TRANSITION_LINEAR, 1},           // limited to 1 ...
      {-1, 3, TRANSITION_LINEAR, -0.5f},       // ... but not below
      {0, 0, TRANSITION_EASE_IN, 1},           // a segment without duration is complete, not NaN
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(easeTransition(c.elapsed, c.remaining, c.transition), c.expected)
        << c.elapsed << "/" << c.remaining << " transition " << int{c.transition};
  }
}

TEST_F(TimelineTest, PositionTrackEasesThroughItsSegments) {
  Timeline* t = twoSegments();
  owner->playTimeline(0);
  EXPECT_EQ(t->length, 1.5f);
  const struct {
    float dt, x, y;
  } steps[] = {{0.5f, 50, 25}, {0.5f, 100, 50}, {0.25f, 100, 75}, {0.25f, 100, 150}};
  for (const auto& step : steps) {
    t->update(step.dt);
    EXPECT_FLOAT_EQ(owner->x, step.x) << "at " << t->time;
    EXPECT_FLOAT_EQ(owner->y, step.y) << "at " << t->time;
  }
  EXPECT_EQ(t->state, TIMELINE_STOPPED);
  EXPECT_EQ(delegate.events, (std::vector<std::string>{"key 1", "key 2", "finished 0"}));
}

TEST_F(TimelineTest, ALongFrameCarriesItsOvershootAcrossKeyFrames) {
  Timeline* t = twoSegments();
  t->play();
  t->update(1.4f);  // 0.4 s into the second segment: eased 0.8² = 0.64
  EXPECT_FLOAT_EQ(owner->x, 100);
  EXPECT_NEAR(owner->y, 50 + 64, 1e-3);
  EXPECT_EQ(delegate.events, std::vector<std::string>{"key 1"});

  delegate.events.clear();
  t->play();
  t->update(5);  // both segments and the end in one step
  EXPECT_FLOAT_EQ(owner->y, 150);
  EXPECT_EQ(delegate.events, (std::vector<std::string>{"key 1", "key 2", "finished 0"}));
}

TEST_F(TimelineTest, TimeQuantumStepsTheEasing) {
  Timeline* t = oneSegment(LOOP_NONE, 0);
  t->timeQuantum = 0.1f;
  t->play();
  t->update(0.25f);
  EXPECT_NEAR(owner->x, 2, 1e-4);  // progress 0.2
  t->update(0.1f);
  EXPECT_NEAR(owner->x, 3, 1e-4);
}

TEST_F(TimelineTest, StoppedAndPausedTimelinesDoNotMove) {
  Timeline* t = oneSegment(LOOP_NONE, 0);
  t->update(0.5f);
  EXPECT_EQ(t->time, 0);
  t->play();
  t->update(0.25f);
  t->pause();
  t->update(0.5f);
  EXPECT_FLOAT_EQ(t->time, 0.25f);
  EXPECT_FLOAT_EQ(owner->x, 2.5f);
  t->play();  // resumes where it stood
  t->update(0.25f);
  EXPECT_FLOAT_EQ(owner->x, 5);
}

TEST_F(TimelineTest, ZeroLengthTimelineFinishesOnPlay) {
  Timeline* t = timeline();
  t->addKeyFrame(0, keyFrameType(TRACK_SCALE), 3, 4);
  t->play();
  EXPECT_EQ(t->state, TIMELINE_STOPPED);
  EXPECT_FLOAT_EQ(owner->scaleX, 3);
  EXPECT_EQ(delegate.events.back(), "finished 0");
}

TEST_F(TimelineTest, ReplayLoops) {
  Timeline* once = oneSegment(LOOP_REPLAY, 1);
  once->play();
  once->update(0.6f);
  once->update(0.6f);
  EXPECT_EQ(once->state, TIMELINE_STOPPED);
  EXPECT_EQ(delegate.events, (std::vector<std::string>{"key 1", "finished 0"}));

  delegate.events.clear();
  Timeline* endless = oneSegment(LOOP_REPLAY, -1);
  endless->play();
  for (int i = 0; i < 3; ++i) endless->update(0.6f);
  EXPECT_NEAR(endless->time, 0.8f, 1e-5);
  EXPECT_NEAR(owner->x, 8, 1e-4);
  for (int i = 0; i < 100; ++i) {
    endless->update(0.37f);
    ASSERT_LE(endless->time, endless->length);
    ASSERT_GE(endless->time, -1e-5f);  // the end is reached within 1e-6
  }
  EXPECT_EQ(endless->state, TIMELINE_PLAYING);
  EXPECT_EQ(std::count(delegate.events.begin(), delegate.events.end(), "finished 0"), 0);

  // Played again from its finish notice, it starts cleanly at 0.
  Timeline* again = oneSegment(LOOP_REPLAY, 2);
  int restarts = 0;
  delegate.onFinished = [&](Timeline* t) {
    if (restarts++ == 0) {
      t->loopCount = 1;
      t->play();
    }
  };
  again->play();
  again->update(1.25f);
  again->update(1.25f);
  EXPECT_EQ(again->state, TIMELINE_PLAYING);
  EXPECT_FLOAT_EQ(again->time, 0);
  again->update(1.25f);
  EXPECT_EQ(again->state, TIMELINE_STOPPED);
  EXPECT_EQ(restarts, 2);
}

TEST_F(TimelineTest, PingPongCountsAPassWhenItComesBack) {
  Timeline* t = oneSegment(LOOP_PING_PONG, 2);
  owner->playTimeline(owner->getTimelineIndex(t));
  const float expectedX[] = {5, 10, 5, 0, 5, 10, 5, 0};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(t->state, TIMELINE_PLAYING) << "step " << i;
    t->update(0.5f);
    EXPECT_FLOAT_EQ(owner->x, expectedX[i]) << "step " << i;
    EXPECT_EQ(t->reverse, i == 1 || i == 2 || i == 5 || i == 6) << "step " << i;
  }
  // Stopped through its owner before the delegate hears of it.
  EXPECT_EQ(t->state, TIMELINE_STOPPED);
  const std::vector<std::string> expected = {"key 1", "key 0", "key 1", "key 0", "finished 0"};
  EXPECT_EQ(delegate.events, expected);
}

TEST_F(TimelineTest, RelativeTracksAddTheStartValues) {
  owner->skewX = 7;
  Timeline* t = timeline();
  t->addKeyFrame(0, keyFrameType(TRACK_POSITION), 0, 0);
  t->addKeyFrame(1, keyFrameType(TRACK_POSITION), 10, 0);
  t->addKeyFrame(1, keyFrameType(TRACK_POSITION), 20, 5);
  t->addKeyFrame(0, keyFrameType(TRACK_SKEW), 0, 0);
  t->addKeyFrame(1, keyFrameType(TRACK_SKEW), 30, 0);
  t->getTrack(TRACK_POSITION)->relative = true;
  t->getTrack(TRACK_SKEW)->relative = true;
  t->play();
  EXPECT_FLOAT_EQ(owner->skewX, 7);  // a relative skew ignores key frames applied directly
  t->update(1);
  t->update(1);
  // The last key is applied on top of the values captured at the start of the last segment.
  EXPECT_FLOAT_EQ(owner->x, 20 + 10);
  EXPECT_FLOAT_EQ(owner->y, 5);
  EXPECT_FLOAT_EQ(owner->skewX, 30);
}

TEST_F(TimelineTest, ActionKeyFramesFireInsideAFrameStep) {
  ActionLog* target = ActionLog::create();
  Timeline* t = timeline();
  target->clock = t;
  t->addKeyFrame(0, keyFrameType(TRACK_POSITION), 0, 0);
  t->addKeyFrame(1, keyFrameType(TRACK_POSITION), 10, 0);
  KeyFrame key;
  KeyFrame::makeSimpleAction(key, target, AC_D, 0, 0, 0.3f);
  t->addKeyFrame(key);
  t->play();  // resetting a track applies its key 0 twice
  EXPECT_EQ(target->calls.size(), 2u);
  t->update(0.2f);
  EXPECT_EQ(target->calls.size(), 2u);
  t->update(0.3f);  // 0.3 lies inside the step from 0.2 to 0.5
  ASSERT_EQ(target->calls.size(), 3u);
  EXPECT_FLOAT_EQ(target->calls.back(), 0.5f);
  t->update(0.3f);
  EXPECT_EQ(target->calls.size(), 3u);
}

TEST_F(TimelineTest, ActionTrackWalksItsKeysForwards) {
  ActionLog* target = ActionLog::create();
  Timeline* t = timeline();
  target->clock = t;
  for (float time : {0.0f, 0.25f, 0.25f, 0.5f}) {
    KeyFrame key;
    KeyFrame::makeSimpleAction(key, target, AC_D, 0, 0, time);
    t->addKeyFrame(key);
  }
  t->play();
  target->calls.clear();
  t->update(0.125f);
  EXPECT_TRUE(target->calls.empty());
  t->update(0.5f);  // crosses the keys at 0.25 and 0.5
  EXPECT_EQ(target->calls.size(), 2u);
  t->update(0.5f);
  EXPECT_EQ(target->calls.size(), 3u);
  EXPECT_EQ(t->state, TIMELINE_STOPPED);
}

TEST_F(TimelineTest, FloatPointerAndCallbackTracks) {
  float a = -1, b = -1;
  std::vector<float> progress;
  std::vector<float> reached;
  Timeline* t = timeline();
  t->addKeyFrame(KeyFrame::makeFloatPointers(0, TRANSITION_LINEAR, &a, &b, 0, 5));
  t->addKeyFrame(KeyFrame::makeFloatPointers(1, TRANSITION_LINEAR, &a, &b, 10, 25));
  const auto onProgress = [&](float v) { progress.push_back(v); };
  const auto onReached = [&](float count) { reached.push_back(count); };
  t->addKeyFrame(KeyFrame::makeCallback(0, TRANSITION_LINEAR, onProgress, onReached, 2));
  t->addKeyFrame(KeyFrame::makeCallback(1, TRANSITION_LINEAR, onProgress, onReached, 10));
  t->setLoopType(LOOP_REPLAY);
  t->loopCount = 2;
  t->play();
  EXPECT_FLOAT_EQ(a, 0);
  EXPECT_FLOAT_EQ(b, 5);
  t->update(0.5f);
  EXPECT_FLOAT_EQ(a, 5);
  EXPECT_FLOAT_EQ(b, 15);
  t->update(0.5f);
  EXPECT_FLOAT_EQ(a, 0);  // the next pass starts from key 0
  // The callback value runs from the previous key's value to that plus the next key's value.
  EXPECT_EQ(progress, (std::vector<float>{7, 12}));
  EXPECT_EQ(reached, std::vector<float>{1});
  t->update(1);
  EXPECT_FLOAT_EQ(a, 10);
  EXPECT_FLOAT_EQ(b, 25);
  EXPECT_EQ(reached, (std::vector<float>{1, 2}));  // the key's own count
  EXPECT_EQ(t->state, TIMELINE_STOPPED);
}

// Tracks run in type order whatever order their first key frames came in: a callback track
// made before the position track still sees the position set in the same update.
TEST_F(TimelineTest, TracksRunInTypeOrderWhateverOrderTheyWereMadeIn) {
  std::vector<float> seen;
  const auto onProgress = [&](float) { seen.push_back(owner->x); };
  Timeline* t = timeline();
  t->addKeyFrame(KeyFrame::makeCallback(0, TRANSITION_LINEAR, onProgress, nullptr));
  t->addKeyFrame(KeyFrame::makeCallback(1, TRANSITION_LINEAR, onProgress, nullptr));
  t->addKeyFrame(0, keyFrameType(TRACK_POSITION), 0, 0);
  t->addKeyFrame(1, keyFrameType(TRACK_POSITION), 100, 0);
  t->play();
  t->update(0.25f);
  t->update(0.25f);
  EXPECT_EQ(seen, (std::vector<float>{25, 50}));
  // A copy runs its tracks too.
  QvRef<BaseElement> other(BaseElement::create());
  Timeline* copied = t->copy(other.get(), false);
  other->addTimeline(copied);
  copied->play();
  copied->update(0.5f);
  EXPECT_EQ(other->x, 50);
}

TEST_F(TimelineTest, JumpingToAKeyFrame) {
  Timeline* t = twoSegments();
  t->jumpToKeyFrame(TRACK_POSITION, 1);
  EXPECT_EQ(t->state, TIMELINE_PAUSED);  // a stopped timeline only becomes paused
  EXPECT_EQ(t->time, 0);

  t->stop();
  t->play();
  t->update(0.25f);
  t->jumpToKeyFrame(TRACK_POSITION, 1);
  EXPECT_FLOAT_EQ(t->time, 1);
  EXPECT_FLOAT_EQ(owner->x, 100);
  t->jumpToKeyFrame(TRACK_POSITION, 7);  // beyond the last key: the end
  EXPECT_EQ(t->state, TIMELINE_STOPPED);
  t->jumpToKeyFrame(TRACK_SKEW, 0);  // no such track
  t->jumpToKeyFrame(99, 0);
}

TEST_F(TimelineTest, FinishCallbackRunsAfterTheDelegate) {
  Timeline* t = oneSegment(LOOP_NONE, 0);
  t->finishCallback = [this](Timeline*) { delegate.events.push_back("callback"); };
  t->play();
  t->update(2);
  EXPECT_EQ(delegate.events, (std::vector<std::string>{"key 1", "finished 0", "callback"}));
}

TEST_F(TimelineTest, CopiesAimActionsAtTheNewTarget) {
  Timeline* t = timeline();
  t->timeQuantum = 0.5f;
  t->setLoopType(LOOP_PING_PONG);
  t->loopCount = 3;
  KeyFrame key;
  KeyFrame::makeSimpleAction(key, owner, AC_SV, 0, 0, 0);
  t->addKeyFrame(key);
  t->addKeyFrame(0, keyFrameType(TRACK_ROTATION), 5);
  t->addKeyFrame(1, keyFrameType(TRACK_ROTATION, TRANSITION_EASE_OUT), 50);
  t->getTrack(TRACK_ROTATION)->relative = true;
  BaseElement* other = BaseElement::create();

  for (bool share : {false, true}) {
    SCOPED_TRACE(share);
    Timeline* copied = t->copy(other, share);
    EXPECT_EQ(copied->timeQuantum, 0.5f);
    EXPECT_EQ(copied->loopType, LOOP_PING_PONG);
    EXPECT_EQ(copied->loopCount, -1);  // not copied
    EXPECT_EQ(copied->delegate, nullptr);
    const Track* rotation = copied->getTrack(TRACK_ROTATION);
    ASSERT_NE(rotation, nullptr);
    EXPECT_TRUE(rotation->relative);
    EXPECT_EQ(rotation->keyFrames[1].transition, TRANSITION_EASE_OUT);
    EXPECT_FLOAT_EQ(rotation->keyFrames[1].values[0], 50);
    const Action* original = t->getTrack(TRACK_ACTION)->keyFrames[0].actions->objectAtIndex(0);
    const Action* action = copied->getTrack(TRACK_ACTION)->keyFrames[0].actions->objectAtIndex(0);
    EXPECT_EQ(action->target, other);
    EXPECT_EQ(action->data == original->data, share);
    EXPECT_EQ(action->data->code, AC_SV);
  }
}

}  // namespace

// A position track moves the owner on a shorter path inside its segments than the general one a
// float-pointer track takes: over looping timelines, the same key frames give the same floats
// on both, frame after frame, across segment ends, turns and long frames.
TEST_F(TimelineTest, PropertyTracksMatchTheGeneralPathOverLoops) {
  struct Loop {
    uint8_t loopType;
    int32_t loops;
    float dt;
    std::vector<float> times;  // of the three key frames (the first is the delay)
    std::vector<uint8_t> transitions;
  };
  const std::vector<Loop> loops = {
      {LOOP_PING_PONG, -1, 1.0f / 60, {0, 3, 2.5f}, {TRANSITION_EASE_IN_OUT, TRANSITION_EASE_IN_OUT, TRANSITION_LINEAR}},
      {LOOP_PING_PONG, 3, 0.05f, {0.2f, 0.7f, 0}, {TRANSITION_LINEAR, TRANSITION_EASE_OUT, TRANSITION_EASE_IN}},
      {LOOP_REPLAY, -1, 1.0f / 60, {0, 1.3f, 0.9f}, {TRANSITION_LINEAR, TRANSITION_EASE_OUT_IN, TRANSITION_HOLD}},
      {LOOP_REPLAY, 6, 0.07f, {0, 0.5f, 0.25f}, {TRANSITION_EASE_IN, TRANSITION_EASE_IN_OUT, TRANSITION_IMMEDIATE}},
      {LOOP_NONE, 0, 0.1f, {0.3f, 1, 1}, {TRANSITION_LINEAR, TRANSITION_EASE_IN, TRANSITION_EASE_OUT}},
  };
  const float xs[3] = {-40, 120.5f, 7.25f};
  const float ys[3] = {3, -0.125f, 260};
  for (std::size_t n = 0; n < loops.size(); ++n) {
    const Loop& loop = loops[n];
    SCOPED_TRACE("loop " + std::to_string(n));
    float a = 0, b = 0;
    Timeline* t = timeline();
    for (int32_t k = 0; k < 3; ++k) {
      t->addKeyFrame(KeyFrame::make(loop.times[k], keyFrameType(TRACK_POSITION, loop.transitions[k]), xs[k], ys[k]));
      t->addKeyFrame(KeyFrame::makeFloatPointers(loop.times[k], loop.transitions[k], &a, &b, xs[k], ys[k]));
    }
    t->setLoopType(loop.loopType);
    t->loopCount = loop.loops;
    t->play();
    std::vector<float> seen;
    for (int32_t frame = 0; frame < 2000 && t->state == TIMELINE_PLAYING; ++frame) {
      t->update(loop.dt);
      ASSERT_EQ(owner->x, a) << "frame " << frame;
      ASSERT_EQ(owner->y, b) << "frame " << frame;
      seen.push_back(owner->x);
    }
    // The run moved through its segments rather than standing still.
    std::sort(seen.begin(), seen.end());
    EXPECT_GE(std::unique(seen.begin(), seen.end()) - seen.begin(), 10);
    EXPECT_LT(seen.front(), 0);
    EXPECT_GT(seen.back(), 50);
    t->stop();
  }
}

// A timeline's update takes quiet steps where no track calls out: they must leave everything as
// the tracks' own full updates do. Twin timelines run frame by frame, one through update, the
// other through each track's full update, forwards from the start and backwards from the end,
// across delays (idle tracks), running and firing action segments, and easings.
TEST_F(TimelineTest, QuietStepsMatchTheTracksFullUpdates) {
  struct Twin {
    QvRef<ActionLog> owner;
    QvRef<Timeline> timeline;
    LogDelegate told;
    std::vector<float> progress;
  };
  // With one action key, the action track's whole span lies inside one frame's step.
  const auto build = [](Twin& twin, bool oneActionKey) {
    twin.owner = ActionLog::create();
    Timeline* t = Timeline::createWithMaxKeyFrames(4);
    twin.timeline = t;
    t->delegate = &twin.told;
    twin.owner->clock = t;
    twin.owner->addTimeline(t);
    t->addKeyFrame(0.2f, keyFrameType(TRACK_POSITION), -40, 3);
    t->addKeyFrame(1.1f, keyFrameType(TRACK_POSITION, TRANSITION_EASE_IN_OUT), 120.5f, -0.125f);
    t->addKeyFrame(0.7f, keyFrameType(TRACK_POSITION, TRANSITION_EASE_OUT), 7.25f, 260);
    t->addKeyFrame(0.5f, keyFrameType(TRACK_COLOR), 1, 1, 1, 0);
    t->addKeyFrame(0.9f, keyFrameType(TRACK_COLOR, TRANSITION_EASE_IN), 0.25f, 0.5f, 1, 1);
    t->addKeyFrame(0, keyFrameType(TRACK_ROTATION), 0);  // keeps the pass long
    t->addKeyFrame(4, keyFrameType(TRACK_ROTATION, TRANSITION_EASE_OUT_IN), 90);
    t->addKeyFrame(0.3f, keyFrameType(TRACK_SCALE), 2, 2);  // one key: idle after it
    for (float time : oneActionKey ? std::vector<float>{1.23f} : std::vector<float>{0.4f, 0.6f, 0.35f, 1.2f}) {
      KeyFrame key;
      KeyFrame::makeSimpleAction(key, twin.owner.get(), AC_D, 0, 0, time);
      t->addKeyFrame(key);
    }
    const auto onProgress = [&twin](float v) { twin.progress.push_back(v); };
    t->addKeyFrame(KeyFrame::makeCallback(1.5f, TRANSITION_LINEAR, onProgress, nullptr, 1));
    t->addKeyFrame(KeyFrame::makeCallback(0.5f, TRANSITION_LINEAR, onProgress, nullptr, 3));
  };
  for (const bool oneActionKey : {false, true}) {
    for (const bool backwards : {false, true}) {
      for (const float dt : {1.0f / 60, 0.07f}) {
        SCOPED_TRACE(std::string(backwards ? "backwards" : "forwards") + " dt " + std::to_string(dt) +
                     (oneActionKey ? " one action key" : ""));
        Twin quiet, full;
        build(quiet, oneActionKey);
        build(full, oneActionKey);
        for (Twin* twin : {&quiet, &full}) {
          Timeline* t = twin->timeline.get();
          t->length = t->calculateLength();
          t->state = TIMELINE_PLAYING;
          t->reverse = backwards;
          t->time = backwards ? t->length : 0;
        }
        Timeline* q = quiet.timeline.get();
        Timeline* f = full.timeline.get();
        // Up to just short of the pass's end, which only the update sees.
        const auto frames = static_cast<int32_t>((q->length - 0.1f) / dt);
        int32_t frame = 0;
        for (; frame < frames; ++frame) {
          q->update(dt);
          f->time = backwards ? f->time - dt : f->time + dt;
          for (int32_t type = 0; type < TRACK_TYPE_COUNT; ++type) {
            Track* track = f->getTrack(type);
            if (!track) continue;
            if (type == TRACK_ACTION) {
              track->updateAction(dt);
            } else {
              track->updateInterpolated(dt);
            }
          }
          const BaseElement& a = *quiet.owner;
          const BaseElement& b = *full.owner;
          ASSERT_EQ(q->time, f->time) << "frame " << frame;
          ASSERT_EQ(a.x, b.x) << "frame " << frame;
          ASSERT_EQ(a.y, b.y) << "frame " << frame;
          ASSERT_EQ(a.rotation, b.rotation) << "frame " << frame;
          ASSERT_EQ(a.scaleX, b.scaleX) << "frame " << frame;
          ASSERT_EQ(a.color.r, b.color.r) << "frame " << frame;
          ASSERT_EQ(a.color.g, b.color.g) << "frame " << frame;
          ASSERT_EQ(a.color.a, b.color.a) << "frame " << frame;
          ASSERT_EQ(quiet.owner->calls, full.owner->calls) << "frame " << frame;
          ASSERT_EQ(quiet.told.events, full.told.events) << "frame " << frame;
          ASSERT_EQ(quiet.progress, full.progress) << "frame " << frame;
        }
        // The run crossed key frames and fired actions rather than standing still.
        EXPECT_GT(frame, 40);
        EXPECT_GE(quiet.owner->calls.size(), oneActionKey ? 1u : 3u);
        EXPECT_GE(quiet.told.events.size(), 4u);
        EXPECT_FALSE(quiet.progress.empty());
      }
    }
  }
}
