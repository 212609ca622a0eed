/*
 * Turns lists of atlas quads into timelines whose key frames tell this image which quad to draw.
 * The public add forms work out the quad list and all end in addFrameTimeline, which builds the
 * timeline and stores it in a slot. The editing calls then find a timeline by slot, and most reach
 * a single key frame through frameAt, so they come after the add call and do nothing when the slot
 * is empty.
 */
#include "qvframework/visual/Animation.h"

#include <cstdlib>

#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/Action.h"
#include "qvframework/visual/ActionData.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/Track.h"

Animation* Animation::createWithTexture(Texture2D* texture) { return createInitialised<Animation>(texture); }

Animation* Animation::createFromElementData(XMLNode* node) {
  if (!node) return nullptr;
  Animation* animation = createWithTexture(textureOfResource(node->intAttribute(U"src"_qs)));
  if (node->hasAttribute(U"quadToDraw"_qs)) animation->setDrawQuad(node->intAttribute(U"quadToDraw"_qs));
  return animation;
}

BaseElement* Animation::copy(bool withChildren, bool withTimelines, bool shareActionData) {
  Animation* copied = createWithTexture(texture);
  copyInto(this, copied, withChildren, withTimelines, shareActionData);
  return copied;
}

void Animation::addFrameTimeline(int32_t index, float delay, int32_t loop, const std::vector<int32_t>& quads) {
  if (quads.empty() || index < 0) return;
  // Two places beyond the quads: one for the closing hold and one for a key frame added later, as
  // switchToAnimationAfter does.
  Timeline* timeline = Timeline::createWithMaxKeyFrames(static_cast<int32_t>(quads.size()) + 2);
  KeyFrame key;
  for (std::size_t i = 0; i < quads.size(); ++i) {
    // Key times count from the previous key, so the first quad shows at once and each later one a
    // delay after it.
    KeyFrame::makeSimpleAction(key, this, AC_SDQ, static_cast<float>(quads[i]), 0, i == 0 ? 0 : delay);
    timeline->addKeyFrame(key);
  }
  // The last frame shows for a whole delay before the timeline ends or starts again.
  if (loop == LOOP_NONE || loop == LOOP_REPLAY) {
    // The key still carries the last quad, so just its time changes. Three quads with a delay of
    // 0.1 show at 0, 0.1 and 0.2, and the run lasts 0.3.
    key.time = delay;
    timeline->addKeyFrame(key);
  }
  if (loop != LOOP_NONE) timeline->setLoopType(static_cast<uint8_t>(loop));
  addTimelineAt(timeline, index);
}

void Animation::addAnimationWithIdDelayLoopCountFirstLast(int32_t index, float delay, int32_t loop, int32_t count,
                                                          int32_t first, int32_t last) {
  std::vector<int32_t> quads;
  // Here last gives only the direction; count decides how many quads there are. A count of 0 or
  // less leaves the list empty, and no timeline is added.
  const int32_t step = first < last ? 1 : -1;
  for (int32_t i = 0; i < count; ++i) quads.push_back(first + i * step);
  addFrameTimeline(index, delay, loop, quads);
}

void Animation::addAnimationWithIdDelayLoopCountList(int32_t index, float delay, int32_t loop, int32_t count,
                                                     int32_t first, const std::vector<int32_t>& further) {
  // The first quad is shown whatever count says, and count caps the total: 3 with first 5 and
  // further 6, 7, 8 gives 5, 6, 7. A shorter list simply gives fewer frames.
  std::vector<int32_t> quads{first};
  for (std::size_t i = 0; i < further.size() && static_cast<int32_t>(quads.size()) < count; ++i) {
    quads.push_back(further[i]);
  }
  addFrameTimeline(index, delay, loop, quads);
}

void Animation::addAnimationWithIdDelayLoopFirstLast(int32_t index, float delay, int32_t loop, int32_t first,
                                                     int32_t last) {
  // Both ends are included: 7 to 4 gives a count of 4 and the quads 7, 6, 5, 4.
  addAnimationWithIdDelayLoopCountFirstLast(index, delay, loop, std::abs(last - first) + 1, first, last);
}

void Animation::addAnimationDelayLoopFirstLast(float delay, int32_t loop, int32_t first, int32_t last) {
  addAnimationWithIdDelayLoopFirstLast(timelinesCount(), delay, loop, first, last);
}

void Animation::addAnimationWithIdDelayLoopCountSequence(int32_t index, float delay, int32_t loop, int32_t count,
                                                         int32_t first, const std::vector<int32_t>& further) {
  addAnimationWithIdDelayLoopCountList(index, delay, loop, count, first, further);
}

void Animation::addAnimationDelayLoopCountSequence(float delay, int32_t loop, int32_t count, int32_t first,
                                                   const std::vector<int32_t>& further) {
  addAnimationWithIdDelayLoopCountList(timelinesCount(), delay, loop, count, first, further);
}

KeyFrame* Animation::frameAt(int32_t index, int32_t frame) const {
  Timeline* timeline = getTimeline(index);
  Track* track = timeline ? timeline->getTrack(TRACK_ACTION) : nullptr;
  return track ? track->keyFrameAt(frame) : nullptr;
}

void Animation::addActionToFrame(uint8_t code, BaseElement* target, int32_t p0, int32_t p1, int32_t frame,
                                 int32_t index) {
  KeyFrame* key = frameAt(index, frame);
  if (key && key->actions) {
    // Added behind the actions the key already has, such as the one that sets the quad.
    key->actions->addObject(Action::create(target, code, static_cast<float>(p0), static_cast<float>(p1), 0, 0));
  }
}

void Animation::setPauseAtFrame(int32_t frame, int32_t index) { addActionToFrame(AC_PAT, this, 0, 0, frame, index); }

void Animation::setDelayAtFrame(float delay, int32_t frame, int32_t index) {
  // This is the wait before the frame appears, not the time it stays. To hold frame 2 longer, set
  // the delay of frame 3.
  if (KeyFrame* key = frameAt(index, frame)) key->time = delay;
}

void Animation::switchToAnimationAfter(int32_t nextIndex, int32_t index, float delay) {
  Timeline* timeline = getTimeline(index);
  if (!timeline) return;
  KeyFrame key;
  // The key goes after the closing hold if there is one, so the waits add up: a hold of 0.1 and a
  // delay of 0.5 switch 0.6 seconds after the last quad appears. The timeline index travels in p1,
  // where AC_PLT reads it.
  KeyFrame::makeSimpleAction(key, this, AC_PLT, 0, static_cast<float>(nextIndex), delay);
  timeline->addKeyFrame(key);
}

void Animation::jumpToFrame(int32_t index, int32_t frame) {
  if (Timeline* timeline = getTimeline(index)) timeline->jumpToKeyFrame(TRACK_ACTION, frame);
}
