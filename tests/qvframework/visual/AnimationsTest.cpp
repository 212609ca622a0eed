// Frame animations, flash animations and the pool of fire-and-forget effects.
#include <gtest/gtest.h>

#include <vector>

#include "qvframework/core/QvString.h"
#include "qvframework/visual/Action.h"
#include "qvframework/visual/ActionData.h"
#include "qvframework/visual/Animation.h"
#include "qvframework/visual/AnimationsPool.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/ParticlesBaseElement.h"
#include "qvframework/visual/SandwichElement.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/Track.h"
#include "tests/qvframework/visual/VisualTestSupport.h"

namespace {

class AnimationsTest : public VisualTest {};

struct Frame {
  float time;
  float quad;
  // Exact comparison of floats is enough, because the times and quads are stored as given and not
  // computed.
  bool operator==(const Frame& o) const { return time == o.time && quad == o.quad; }
};
std::ostream& operator<<(std::ostream& out, const Frame& f) { return out << f.quad << "@" << f.time; }

// The quads a frame timeline shows, with the time of each key frame.
std::vector<Frame> framesOf(Animation* animation, int32_t index) {
  std::vector<Frame> frames;
  // A key frame's time is the delay since the key before it, not the time since the start, so
  // equal delays repeat in the expected lists.
  Track* track = animation->getTimeline(index)->getTrack(TRACK_ACTION);
  for (int32_t i = 0; i < track->keyFrameCount(); ++i) {
    KeyFrame* key = track->keyFrameAt(i);
    // The action that sets the quad is expected to be the last of its key. A pause is appended
    // behind it, so this helper must run before setPauseAtFrame touches the timeline.
    Action* last = key->actions->objectAtIndex(key->actions->count() - 1);
    EXPECT_EQ(last->data->code, AC_SDQ);
    EXPECT_EQ(last->target, animation);
    frames.push_back({key->time, last->data->p0});
  }
  return frames;
}

TEST_F(AnimationsTest, FrameTimelinesListTheirQuads) {
  Animation* animation = Animation::createWithTexture(nullptr);
  // First 5 and last 2 count downwards: 5, 4, 3, 2.
  animation->addAnimationWithIdDelayLoopFirstLast(0, 0.1f, LOOP_NONE, 5, 2);
  animation->addAnimationWithIdDelayLoopFirstLast(1, 0.2f, LOOP_PING_PONG, 1, 3);
  animation->addAnimationDelayLoopCountSequence(0.5f, LOOP_REPLAY, 3, 7, {9, 8, 6});
  // The last quad appears twice: the extra key keeps quad 2 on screen for its own 0.1 s before the
  // timeline ends. The ping-pong timeline below has no such key.
  EXPECT_EQ(framesOf(animation, 0), (std::vector<Frame>{{0, 5}, {0.1f, 4}, {0.1f, 3}, {0.1f, 2}, {0.1f, 2}}));
  EXPECT_EQ(animation->getTimeline(0)->loopType, LOOP_NONE);
  EXPECT_EQ(framesOf(animation, 1), (std::vector<Frame>{{0, 1}, {0.2f, 2}, {0.2f, 3}}));
  EXPECT_EQ(animation->getTimeline(1)->loopType, LOOP_PING_PONG);
  // Appended after the last slot; the count cuts the list.
  EXPECT_EQ(framesOf(animation, 2), (std::vector<Frame>{{0, 7}, {0.5f, 9}, {0.5f, 8}, {0.5f, 8}}));

  // The arguments are the delay, the frame and the animation: frame 1 of animation 0.
  animation->setDelayAtFrame(0.7f, 1, 0);
  animation->setPauseAtFrame(2, 0);
  EXPECT_FLOAT_EQ(animation->getTimeline(0)->getTrack(TRACK_ACTION)->keyFrameAt(1)->time, 0.7f);
  QvArray<Action>* paused = animation->getTimeline(0)->getTrack(TRACK_ACTION)->keyFrameAt(2)->actions;
  // The pause joins the action that sets the quad instead of replacing it.
  ASSERT_EQ(paused->count(), 2);
  EXPECT_EQ(paused->objectAtIndex(1)->data->code, AC_PAT);

  // Playing shows the frames in turn, then switches to the next animation.
  animation->switchToAnimationAfter(1, 2, 0.5f);
  animation->playTimeline(2);
  EXPECT_EQ(animation->quad, 7);
  animation->update(0.3f);
  EXPECT_EQ(animation->quad, 7);
  // 0.6 s in total, past the 0.5 s delay of the second key, so quad 9 replaces 7.
  animation->update(0.3f);
  EXPECT_EQ(animation->quad, 9);
  // Brings the total to 2.1 s, beyond the three frames of 0.5 s and the 0.5 s of the switch
  // together.
  for (int i = 0; i < 5; ++i) animation->update(0.3f);
  EXPECT_TRUE(animation->isTimelinePlaying(1));
}

// The root has timeline 0, the arm has 1, and the leg has 0 and 2, so each index finds a different
// part of the tree with something to show.
TEST_F(AnimationsTest, FlashAnimationsDriveTheirTreeAndShowATimelineStart) {
  FlashAnimation* root = FlashAnimation::create();
  BaseElement* arm = element(0, 0, 10, 10, root);
  BaseElement* leg = element(0, 0, 10, 10, root);
  Timeline* rootTimeline = Timeline::createWithMaxKeyFrames(2);
  rootTimeline->addKeyFrame(0, keyFrameType(TRACK_POSITION), 0, 0);
  rootTimeline->addKeyFrame(1, keyFrameType(TRACK_POSITION), 0, 0);
  root->addTimelineAt(rootTimeline, 0);
  Timeline* wave = Timeline::createWithMaxKeyFrames(2);
  wave->addKeyFrame(0, keyFrameType(TRACK_POSITION), 40, 0);
  wave->addKeyFrame(1, keyFrameType(TRACK_POSITION), 80, 0);
  arm->addTimelineAt(wave, 1);
  Timeline* kick = Timeline::createWithMaxKeyFrames(2);
  kick->addKeyFrame(0, keyFrameType(TRACK_POSITION), 0, 5);
  leg->addTimelineAt(kick, 0);
  leg->addTimelineAt(Timeline::createWithMaxKeyFrames(1), 2);

  // The arm jumps to its first key, x = 40, without starting to play; the leg is hidden because it
  // is animated, but not at this index.
  root->showTimelineStart(1);
  EXPECT_EQ(arm->x, 40);
  EXPECT_FALSE(arm->isTimelinePlaying(1));
  EXPECT_FALSE(leg->visible);  // it has timelines, but none at 1

  // An index without timelines anywhere changes nothing.
  arm->x = 3;
  // 3 is a position that no key frame of the arm holds, so it would be lost if this call applied
  // anything.
  root->showTimelineStart(4);
  EXPECT_EQ(arm->x, 3);

  TimelineDelegate delegate;
  // Slot 1 of the root is left empty on purpose: setting the delegate must step over it, and
  // playing index 1 must still drive the children.
  root->addTimelineAt(nullptr, 1);
  root->addTimelineAt(Timeline::createWithMaxKeyFrames(1), 2);
  root->setTimelinesDelegate(&delegate);
  EXPECT_EQ(root->getTimeline(0)->delegate, &delegate);
  EXPECT_EQ(root->getTimeline(2)->delegate, &delegate);
  EXPECT_EQ(wave->delegate, nullptr);  // the children's own stay

  root->playTimeline(1);
  // Halfway through the one-second move from 40 to 80.
  root->update(0.5f);
  EXPECT_FLOAT_EQ(arm->x, 60);
  root->pauseTimeline(1);
  // Without the pause the arm would reach 70.
  root->update(0.25f);
  EXPECT_FLOAT_EQ(arm->x, 60);

  // The cast checks that the copy keeps its class and does not come back as a plain element.
  auto* copied = dynamic_cast<FlashAnimation*>(root->copy(true, true, false));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->childrenCount(), 2);
}

// The old child stands between two siblings, so a replacement that was appended or put first would
// not be found at index 1. The new image takes over the position, the name and the child of the
// old one, and the total of three children shows that the old one is gone.
TEST_F(AnimationsTest, ReplacingAChildImageKeepsItsPlace) {
  FlashAnimation* root = FlashAnimation::create();
  element(0, 0, 1, 1, root);
  BaseElement* old = element(7, 8, 1, 1, root);
  old->setName(QvString::createWithStdString("badge"));
  element(0, 0, 1, 1, old);
  element(0, 0, 1, 1, root);
  root->replaceChildImage(QvString::createWithStdString("badge"), 12 << 16, 3);
  auto* image = dynamic_cast<Image*>(root->getChild(1));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->quad, 3);
  EXPECT_EQ(image->x, 7);
  EXPECT_EQ(image->name->toStdString(), "badge");
  EXPECT_EQ(image->childrenCount(), 1);
  EXPECT_EQ(image->parent, root);
  EXPECT_EQ(root->childrenCount(), 3);
}

// A finite timeline of the given length on a new element.
BaseElement* effect(float length, uint8_t loop, AnimationsPool* pool) {
  BaseElement* e = BaseElement::create();
  Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
  timeline->addKeyFrame(0, keyFrameType(TRACK_POSITION), 0, 0);
  timeline->addKeyFrame(length, keyFrameType(TRACK_POSITION), 1, 1);
  timeline->setLoopType(loop);
  // With -1 the looping effect has no last round: it outlives all the updates of the pool test.
  timeline->loopCount = loop == LOOP_NONE ? 0 : -1;
  // The pool hears of the end as the timeline's delegate, wherever the element hangs in a tree.
  timeline->delegate = pool;
  e->addTimelineAt(timeline, 0);
  e->playTimeline(0);
  return e;
}

// The effects are added in a different order from the one they finish in, so removal has to follow
// the reports and not the child order. Each finished effect stays for one more update of the pool.
TEST_F(AnimationsTest, ThePoolRemovesFinishedEffectsInTheOrderTheyFinished) {
  AnimationsPool* pool = AnimationsPool::create();
  BaseElement* looping = effect(0.1f, LOOP_REPLAY, pool);
  BaseElement* late = effect(0.3f, LOOP_NONE, pool);
  BaseElement* early = effect(0.2f, LOOP_NONE, pool);
  BaseElement* stays = effect(1.0f, LOOP_NONE, pool);
  for (BaseElement* e : {looping, late, early, stays}) pool->addChild(e);
  // It reports its end to the pool although it belongs to another parent, and the pool must leave
  // it there.
  BaseElement* stranger = effect(0.1f, LOOP_NONE, pool);  // not a child of the pool
  BaseElement* elsewhere = BaseElement::create();
  elsewhere->addChild(stranger);

  pool->update(0.25f);  // early finishes
  elsewhere->update(0.25f);
  // The report comes while the pool is updating its children, so removing the effect at once would
  // change the list during its walk.
  EXPECT_EQ(pool->childrenCount(), 4);  // removed at the next update
  // The elapsed time is now 0.35 s: past the 0.3 s of late, which is still a child until the next
  // update.
  pool->update(0.1f);                    // early goes; late finishes
  ASSERT_EQ(pool->childrenCount(), 3);
  EXPECT_EQ(pool->getChild(0), looping);
  EXPECT_EQ(pool->getChild(1), late);
  EXPECT_EQ(pool->getChild(2), stays);
  // Two more seconds take stays past its end at 1.0 s and through the update that removes it,
  // while the looping effect goes on.
  for (int i = 0; i < 20; ++i) pool->update(0.1f);
  ASSERT_EQ(pool->childrenCount(), 1);
  EXPECT_EQ(pool->getChild(0), looping);
  EXPECT_EQ(elsewhere->childrenCount(), 1);

  // Two finishing in one frame both go at the next update; a particle system reports itself.
  AnimationsPool* second = AnimationsPool::create();
  BaseElement* a = effect(0.1f, LOOP_NONE, second);
  BaseElement* b = effect(0.1f, LOOP_NONE, second);
  // Never started, so it reports at its first update.
  auto* particles = qvAutorelease(new ParticlesBaseElement());
  particles->initWithElement(BaseElement::create(), 4);
  particles->delegate = second;
  // The particles stand between the two effects, so three neighbours leave in one pass and none
  // may be skipped. The cast gives the list a single element type.
  for (BaseElement* e : {a, static_cast<BaseElement*>(particles), b}) second->addChild(e);
  second->update(0.2f);
  // A step of zero length is enough to remove what finished before.
  second->update(0.0f);
  EXPECT_EQ(second->childrenCount(), 0);
}

// A sandwich holds its animation between a back and a front layer that take the animation's
// anchors and size; its copy holds copies, linked to the copy's own children.
TEST_F(AnimationsTest, ASandwichKeepsItsLayersAroundTheAnimationAndInItsCopies) {
  FlashAnimation* animation = FlashAnimation::create();
  animation->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  animation->width = 40;
  animation->height = 60;
  // Gives the copy check at the end something to count.
  animation->addTimeline(Timeline::create());
  SandwichElement* sandwich = SandwichElement::create()->initWithAnimation(animation);
  ASSERT_EQ(sandwich->childrenCount(), 3);
  const BaseElement* layers[3] = {sandwich->backLayer, sandwich->animation, sandwich->frontLayer};
  // The sandwich takes the given animation itself, not a copy of it.
  EXPECT_EQ(sandwich->animation, animation);
  for (int32_t i = 0; i < 3; ++i) {
    // The child order is back, animation, front, and the three members point at those same
    // children.
    EXPECT_EQ(sandwich->getChild(i), layers[i]) << "child " << i;
    EXPECT_EQ(layers[i]->anchor, BaseElement::CENTER);
    EXPECT_EQ(layers[i]->parentAnchor, BaseElement::CENTER);
    EXPECT_EQ(layers[i]->width, 40);
    EXPECT_EQ(layers[i]->height, 60);
  }
  auto* copied = dynamic_cast<SandwichElement*>(sandwich->copy(true, true, false));
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copied->childrenCount(), 3);
  // The members of the copy must be linked anew: pointers carried over from the source would still
  // lead to the layers of the original.
  EXPECT_EQ(copied->backLayer, copied->getChild(0));
  EXPECT_EQ(copied->animation, copied->getChild(1));
  EXPECT_EQ(copied->frontLayer, copied->getChild(2));
  EXPECT_NE(copied->animation, animation);
  // The copied animation brings its timeline along.
  EXPECT_EQ(copied->animation->timelinesCount(), 1);
}

}  // namespace
