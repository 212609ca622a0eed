/*
 * Checks how a BaseElement keeps timelines in numbered slots and runs them. The tests fill slots
 * with short position slides, start them by index, step time by calling update with chosen
 * seconds, then read the element's x, the timeline's state and the count of active timelines. The
 * slot list and the active list are separate: stopping or finishing leaves a timeline in its slot,
 * and only an update drops it from the active list. The same commands are also driven through
 * action codes, recursive calls and a helper that defers a callback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "qvframework/visual/Action.h"
#include "qvframework/visual/BaseElementHelper.h"
#include "qvframework/visual/Timeline.h"
#include "tests/qvframework/visual/VisualTestSupport.h"

namespace {

class ElementTimelinesTest : public VisualTest {
 protected:
  // x from 0 to 10 over `length` seconds.
  static Timeline* slide(float length = 1) {
    Timeline* t = Timeline::createWithMaxKeyFrames(2);
    t->addKeyFrame(0, keyFrameType(TRACK_POSITION), 0, 0);
    t->addKeyFrame(length, keyFrameType(TRACK_POSITION), 10, 0);
    return t;
  }
  // The result is handleAction's own answer, which tells whether the code was recognised, not
  // whether anything changed.
  static bool act(BaseElement* e, uint8_t code, float p0, float p1, float p2 = 0) {
    return e->handleAction(ActionData::create(code, p0, p1, p2, 0));
  }
};

TEST_F(ElementTimelinesTest, PlayingResumesRestartsOrIgnores) {
  BaseElement* e = BaseElement::create();
  Timeline* t = slide();
  EXPECT_EQ(e->addTimeline(t), 0);
  EXPECT_EQ(t->owner, e);
  e->playTimeline(0);
  // A quarter of the one-second slide gives x = 10 * 0.25 = 2.5.
  e->update(0.25f);
  EXPECT_FLOAT_EQ(e->x, 2.5f);
  EXPECT_TRUE(e->isTimelinePlaying(0));

  e->pauseTimeline(0);
  e->update(0.5f);
  EXPECT_FLOAT_EQ(e->x, 2.5f);
  EXPECT_EQ(e->activeTimelinesCount(), 1);  // a paused timeline stays listed
  EXPECT_FALSE(e->isTimelinePlaying(0));
  e->playTimeline(0);  // resumes where it stood
  // The 0.5 s spent paused does not count: 0.25 + 0.25 = 0.5 s of play, so x is 5.
  e->update(0.25f);
  EXPECT_FLOAT_EQ(e->x, 5);
  // Playing a running timeline rewinds it and applies the first key at once, with no update
  // needed.
  e->playTimeline(0);  // restarts from the beginning
  EXPECT_FLOAT_EQ(t->time, 0);
  EXPECT_FLOAT_EQ(e->x, 0);

  e->playTimeline(5);
  e->playTimeline(-1);
  // Storing null at index 3 still stretches the list to four slots, and playing that empty slot is
  // ignored just like an index out of range.
  e->addTimelineAt(nullptr, 3);
  e->playTimeline(3);
  EXPECT_EQ(e->activeTimelinesCount(), 1);
  EXPECT_EQ(e->timelinesCount(), 4);
}

TEST_F(ElementTimelinesTest, StoppingAndRemoving) {
  BaseElement* e = BaseElement::create();
  Timeline* a = slide();
  Timeline* b = slide();
  Timeline* c = slide();
  e->addTimeline(a);
  e->addTimeline(b);
  e->addTimeline(c);

  a->jumpToKeyFrame(TRACK_POSITION, 0);  // paused without ever being played
  e->stopTimelineAt(0);
  EXPECT_EQ(a->state, TIMELINE_PAUSED);  // never played: not stopped through the element

  e->playTimeline(1);
  e->stopTimelineAt(1);
  EXPECT_EQ(b->state, TIMELINE_STOPPED);
  EXPECT_EQ(e->activeTimelinesCount(), 1);
  e->update(0.1f);
  EXPECT_EQ(e->activeTimelinesCount(), 0);  // dropped at the next update

  e->playTimeline(2);
  // Slots go from [a, b, c] to [a, empty, c], so c keeps index 2. Removing by pointer closes the
  // gap instead: [a, empty] after c, [empty] after a.
  e->removeTimelineAt(1);  // leaves a hole
  EXPECT_EQ(e->getTimeline(1), nullptr);
  EXPECT_EQ(e->getTimeline(2), c);
  EXPECT_EQ(e->getTimelineIndex(c), 2);
  // Slot 1 holds null at this point, yet searching for null must not report that hole as a match.
  EXPECT_EQ(e->getTimelineIndex(nullptr), -1);
  e->removeTimeline(c);  // stops it; later slots move down (none here)
  EXPECT_EQ(c->state, TIMELINE_STOPPED);
  EXPECT_EQ(e->getTimelineIndex(c), -1);
  e->removeTimeline(a);
  EXPECT_EQ(e->timelinesCount(), 1);  // the hole moved down into slot 0
  EXPECT_EQ(e->getTimeline(0), nullptr);
}

TEST_F(ElementTimelinesTest, ActionsOnTheElement) {
  BaseElement* e = element(0, 0, 10, 10);
  for (int i = 0; i < 3; ++i) e->addTimeline(slide());

  EXPECT_TRUE(act(e, AC_SE, 0, 0));
  // The combined test is false only when all three flags are off, so one AC_SE action has to clear
  // each of them.
  EXPECT_FALSE(e->visible || e->updateable || e->hasTouchMode(BaseElement::kTouchable));
  EXPECT_TRUE(act(e, AC_SE, 0, 1));
  EXPECT_TRUE(e->isEnabled());
  EXPECT_TRUE(act(e, AC_SV, 0, 0));
  EXPECT_FALSE(e->visible);
  EXPECT_TRUE(act(e, AC_ST, 0, 0));
  EXPECT_FALSE(e->hasTouchMode(BaseElement::kTouchable));
  EXPECT_TRUE(act(e, AC_SU, 0, 0));
  EXPECT_FALSE(e->updateable);
  e->updateable = true;

  EXPECT_TRUE(act(e, AC_PLT, 0, 2.9f));  // an index is truncated
  EXPECT_TRUE(e->isTimelinePlaying(2));
  e->update(0.25f);
  EXPECT_TRUE(act(e, AC_STT, 0, 2));  // pauses, exactly as AC_PAT
  EXPECT_EQ(e->getTimeline(2)->state, TIMELINE_PAUSED);
  EXPECT_EQ(e->activeTimelinesCount(), 1);
  e->update(0.5f);
  EXPECT_TRUE(act(e, AC_PLT, 0, 2));  // resumes from its paused time
  e->update(0.25f);
  // 0.25 s before the pause plus 0.25 s after it; the 0.5 s update in between adds nothing.
  EXPECT_FLOAT_EQ(e->getTimeline(2)->time, 0.5f);
  EXPECT_TRUE(act(e, AC_PAT, 0, 2));
  EXPECT_EQ(e->getTimeline(2)->state, TIMELINE_PAUSED);

  e->playTimeline(1);
  // The parameters are slot, track and key index. Key 1 sits at the end of the slide, hence time
  // 1.
  EXPECT_TRUE(act(e, AC_JTF, 1, TRACK_POSITION, 1));
  EXPECT_FLOAT_EQ(e->getTimeline(1)->time, 1);
  EXPECT_TRUE(act(e, AC_JTF, 7, 0, 0));  // no such slot: handled, nothing happens

  EXPECT_TRUE(act(e, AC_D, 0, 0));
  EXPECT_TRUE(act(e, AC_SAP, 3, 4));
  EXPECT_EQ(e->anchor, BaseElement::CUSTOM);
  EXPECT_FLOAT_EQ(e->anchorX, 3);
  EXPECT_FLOAT_EQ(e->anchorY, 4);
  EXPECT_TRUE(act(e, AC_SRC, -5, 6));
  EXPECT_FLOAT_EQ(e->rotationCenterX, -5);
  EXPECT_FLOAT_EQ(e->rotationCenterY, 6);

  // False means the element does not handle the action at all, unlike a known code with a bad
  // index, which still answers true.
  EXPECT_FALSE(act(e, AC_SDQ, 1, 0));  // only images draw quads
  EXPECT_FALSE(act(e, 0, 0, 0));
  EXPECT_FALSE(e->handleAction(nullptr));
  // Garbage indexes from a file reach no timeline.
  EXPECT_TRUE(act(e, AC_PLT, 0, std::numeric_limits<float>::quiet_NaN()));
  // 1e30 does not fit an int32_t, and converting it is undefined in C++, so the range has to be
  // checked on the float itself.
  EXPECT_TRUE(act(e, AC_PLT, 0, 1e30f));
  EXPECT_TRUE(act(e, AC_JTF, 1, 1e30f, -1e30f));
}

TEST_F(ElementTimelinesTest, DeferredTimelineCommands) {
  BaseElement* e = BaseElement::create();
  e->addTimeline(slide());
  e->addTimelineAt(slide(), 2);  // slot 1 is empty
  std::vector<float> runs;
  // The requested index is 3, one past the last slot, and the command lands in the hole at 1. An
  // index that is already occupied, as further down, is kept and its timeline replaced.
  const int32_t index = BaseElementHelper::setDeferredTimlineCommand(e, 0.5f, e->timelinesCount(),
                                                                      [&](float count) { runs.push_back(count); });
  EXPECT_EQ(index, 1);  // the first empty slot
  e->update(1);
  EXPECT_TRUE(runs.empty());  // not played yet
  e->playTimeline(index);
  e->update(0.25f);
  EXPECT_TRUE(runs.empty());
  e->update(0.25f);
  EXPECT_EQ(runs, std::vector<float>{1});
  // The callback ran at 0.25 + 0.25 = 0.5 s; another full second must not run it again.
  e->update(1);
  EXPECT_EQ(runs.size(), 1u);
  EXPECT_EQ(e->activeTimelinesCount(), 0);

  // A running one at the given index is replaced.
  Timeline* old = e->getTimeline(2);
  e->playTimeline(2);
  std::vector<float> replaced;
  EXPECT_EQ(BaseElementHelper::setDeferredTimlineCommand(e, 0, 2, [&](float count) { replaced.push_back(count); }), 2);
  EXPECT_NE(e->getTimeline(2), old);
  EXPECT_EQ(old->state, TIMELINE_STOPPED);
  e->playTimeline(2);
  EXPECT_TRUE(replaced.empty());
  e->update(0.1f);  // no delay: the first update after playing
  EXPECT_EQ(replaced, std::vector<float>{1});
}

TEST_F(ElementTimelinesTest, RecursiveCommandsSkipIgnoringSubtrees) {
  BaseElement* root = BaseElement::create();
  BaseElement* aloof = element(0, 0, 0, 0, root);
  BaseElement* underAloof = element(0, 0, 0, 0, aloof);
  BaseElement* sibling = element(0, 0, 0, 0, root);
  aloof->ignoreParentTimelineCommands = true;
  for (BaseElement* e : {root, aloof, underAloof, sibling}) {
    e->addTimeline(slide());
    e->playTimeline(0);
  }
  // The sibling now has slots 0 to 3 while the root has only slot 0, which sets up the
  // out-of-range call below.
  sibling->addTimelineAt(slide(), 3);

  // The flag is set on aloof alone, but underAloof is spared too because the command never
  // descends past aloof.
  root->stopTimelineRecursively(0);
  EXPECT_FALSE(root->isTimelinePlaying(0));
  EXPECT_TRUE(aloof->isTimelinePlaying(0));
  EXPECT_TRUE(underAloof->isTimelinePlaying(0));
  EXPECT_FALSE(sibling->isTimelinePlaying(0));

  root->playTimelineRecursively(3);  // out of range in the root: its children still hear it
  EXPECT_TRUE(sibling->isTimelinePlaying(3));
  root->setTimelineLoopTypeRecursively(0, LOOP_REPLAY);
  EXPECT_EQ(sibling->getTimeline(0)->loopType, LOOP_REPLAY);
  EXPECT_EQ(aloof->getTimeline(0)->loopType, LOOP_NONE);
  root->pauseTimelineRecursively(3);
  EXPECT_EQ(sibling->getTimeline(3)->state, TIMELINE_PAUSED);

  // Removal is not held back by ignoreParentTimelineCommands: the loop below expects the aloof
  // subtree to be emptied as well.
  root->removeAllTimelines(true);
  for (BaseElement* e : {root, aloof, underAloof, sibling}) {
    for (int32_t i = 0; i < e->timelinesCount(); ++i) EXPECT_EQ(e->getTimeline(i), nullptr);
  }
}

TEST_F(ElementTimelinesTest, PauseResumeAndStopAll) {
  BaseElement* e = BaseElement::create();
  for (int i = 0; i < 3; ++i) e->addTimeline(slide());
  e->playAllTimelines();
  EXPECT_EQ(e->activeTimelinesCount(), 3);
  e->pauseAllTimelines();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(e->getTimeline(i)->state, TIMELINE_PAUSED);
  e->resumePausedTimelines();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(e->isTimelinePlaying(i));
  e->stopAllTimelines();
  // A step of zero seconds is enough to clear stopped timelines from the active list.
  e->update(0);
  EXPECT_EQ(e->activeTimelinesCount(), 0);
}

TEST_F(ElementTimelinesTest, UpdateDropsFinishedTimelinesButKeepsOnesPlayedAgain) {
  BaseElement* e = BaseElement::create();
  Timeline* first = slide(0.5f);
  Timeline* replayer = Timeline::createWithMaxKeyFrames(2);
  KeyFrame key;
  KeyFrame::makeSimpleAction(key, e, AC_D, 0, 0, 0);
  replayer->addKeyFrame(key);
  // This key fires at 0.5 s, the moment the slide in slot 0 ends.
  KeyFrame::makeSimpleAction(key, e, AC_PLT, 0, 0, 0.5f);  // plays the first one again
  replayer->addKeyFrame(key);
  e->addTimeline(first);
  e->addTimeline(replayer);
  e->playTimeline(0);
  // Slot 0 is started first so that it has already finished when this one's action fires within
  // the same update.
  e->playTimeline(1);

  e->update(0.5f);  // both finish; the second plays the first again after it finished
  EXPECT_EQ(replayer->state, TIMELINE_STOPPED);
  EXPECT_TRUE(e->isTimelinePlaying(0));
  EXPECT_EQ(e->activeTimelinesCount(), 1);
  e->update(0.25f);
  // The replay began from zero and took nothing from the previous step: 0.25 s of a 0.5 s slide
  // gives x = 5.
  EXPECT_FLOAT_EQ(e->x, 5);
}

}  // namespace
